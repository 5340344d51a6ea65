#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TPropertyEditLink;

// The clipboard as the people editor reaches it.
namespace IPLClipboard {
QString Text();
void SetText(const QString &Text);
} // namespace IPLClipboard

// Edits a list of involved people or musician credits: one row per role (or instrument) and name.
// The list's text form alternates role and name lines.
class TIPLMCLEditForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  enum TMode { mdInvolvedPeople = 1, mdMusicianCredits = 2 };
  // The picture an incomplete row shows.
  static constexpr int kIncompleteRowImage = 188;

  explicit TIPLMCLEditForm(TMode Mode, QWidget *Parent = nullptr);
  ~TIPLMCLEditForm() override;

  // The modal result; on OK (1) Text takes the complete rows and their roles and names are
  // remembered for the drop-down lists. Ready: runs once the dialog is shown (tests drive it).
  static int ExecuteInvolvedPeople(QString &Text);
  static int ExecuteMusicianCredits(QString &Text);

  void SetListText(const QString &Text);
  QString GetListText() const;
  bool IsRowComplete(const QTreeWidgetItem *Node) const;
  void UpdateOKButton();
  void AddToContentCache() const;
  // The picture of a row's first cell: kIncompleteRowImage or -1.
  int ImageIndexOf(const QTreeWidgetItem *Node) const;

  QTreeWidget *VST() const { return FTree; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QAction *AddAction() const { return FAddAction; }
  QAction *RemoveAction() const { return FRemoveAction; }
  QAction *UpAction() const { return FUpAction; }
  QAction *DownAction() const { return FDownAction; }
  QAction *LoadAction() const { return FLoadAction; }
  QAction *CopyAction() const { return FCopyAction; }
  QAction *PasteAction() const { return FPasteAction; }
  QAction *CutAction() const { return FCutAction; }
  TPropertyEditLink *EditLink() const { return FLink.get(); }
  // Where "Load..." reads from; by default the open dialog.
  void SetFileChooser(std::function<QString()> Chooser) { FChooseFile = std::move(Chooser); }

  // Opens the editor of the focused cell, filled with Text when it is not null.
  void StartEdit(const QString &Text = QString());

protected:
  bool event(QEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  static int execute(TMode Mode, QString &Text);
  void addRow(const QString &Role, const QString &Name);
  void endEdit(int Move);
  void cancelEdit();
  void afterEdit();
  void liftShortcuts(bool Lift);
  void repaintRows();
  void focusChanged();
  void moveFocused(int Delta);
  void loadFromFile();
  void copyCell(bool Cut);
  void paste();
  bool gridKey(QKeyEvent *Event);

  TMode FMode;
  QTreeWidget *FTree;
  QLabel *FEmptyText;
  QToolBar *FToolBar;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  QAction *FAddAction, *FRemoveAction, *FUpAction, *FDownAction, *FLoadAction, *FCopyAction, *FPasteAction, *FCutAction;
  std::unique_ptr<TPropertyEditLink> FLink;
  std::function<QString()> FChooseFile;
};
