#pragma once

#include "core/seams/HookSetUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QDateTime>
#include <QList>
#include <QRect>

#include <functional>

class QFontMetrics;
class QPushButton;
class QTreeWidget;

// One recommendation of the tips window.
struct TStartupInfoItem
{
  QString Title;
  QString Explanation;
  QString LinkText;
  quint8 Kind = 0;
  quint8 CanBeDisabled = 0;
};

// "Tips and Recommendations": what the start finds worth telling (the file database's size, a
// backup, the update check), each with a link that acts on it; most can be switched off.
class TStartupInfoForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // What the links do; unset members do nothing.
  struct THooks
  {
    std::function<void()> Backup;
    std::function<void()> UpdateCheck;
    std::function<void(int Topic)> HelpTopic;
    LUMORA_HOOKS(THooks, Backup, UpdateCheck, HelpTopic)
  };
  static void SetHooks(THooks Hooks);

  // The tips that apply now, in their order; the track count is asked only when it matters.
  // Listing the update reminder moves "NextUpdateCheck" 30 days on.
  static QList<TStartupInfoItem> CollectTips(const std::function<int()> &TrackCount, const QDateTime &Now);
  // Collects the tips and shows the window when there is one.
  static void Execute(QWidget *Owner = nullptr);

  TStartupInfoForm(QList<TStartupInfoItem> Items, QWidget *Owner = nullptr);

  // The link of a row drawn in Row: its text at (left + 28, bottom - 20), as wide as the text.
  static QRect LinkRect(const QRect &Row, const QFontMetrics &Metrics, const QString &LinkText);
  const QList<TStartupInfoItem> &Items() const { return FItems; }
  // Runs the link of the tip at Index.
  void FollowLink(int Index);
  void DisableWarningButtonClick();

  QTreeWidget *VDT;
  QPushButton *OKButton;
  QPushButton *DisableWarningButton;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void focusChanged();
  int linkAt(const QPoint &Position) const;
  QList<TStartupInfoItem> FItems;
  int FPressedLink = -1;
};
