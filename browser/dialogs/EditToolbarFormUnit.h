#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QListWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;

// The command list of the customiser: commands are dragged from it onto the tool bar, and
// buttons dragged off the tool bar are dropped on it.
class TToolbarCommandList : public QListWidget
{
  Q_OBJECT

public:
  using QListWidget::QListWidget;

signals:
  void ButtonDropped(const QString &Name);

protected:
  QMimeData *mimeData(const QList<QListWidgetItem *> &Items) const override;
  QStringList mimeTypes() const override;
  void dragEnterEvent(QDragEnterEvent *Event) override;
  void dragMoveEvent(QDragMoveEvent *Event) override;
  void dropEvent(QDropEvent *Event) override;
};

// "Customize Main Toolbar": commands are added to and removed from the tool bar by drag and drop,
// "Show Text" of the selected command is stored at once, and the five tool-bar options are stored
// by Close only.
class TEditToolbarForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // The mime types of a command dragged from the list and of a button dragged off the tool bar;
  // both carry the action's object name.
  static const char *const CommandMime;
  static const char *const ButtonMime;

  TEditToolbarForm(QToolBar *Toolbar, const QList<QAction *> &Commands, QWidget *Parent = nullptr);
  ~TEditToolbarForm() override;

  // The name a command is stored under in ToolbarButtons: its caption without accelerator marks
  // and trailing dots; empty for a separator or an action without a caption.
  static QString CommandName(const QAction *Action);
  // Applies the tool-bar options to Toolbar: small (16) or normal (24) icons, and the display
  // mode (0 selective text on the right by the ToolbarButtons values, 1 no text, 2 text).
  static void ApplyLook(QToolBar *Toolbar, bool SmallIcons, int TextMode);

  QTabWidget *PageControl() const { return FTabs; }
  TToolbarCommandList *Commands() const { return FCommands; }
  QCheckBox *ShowTextCheckBox() const { return FShowText; }
  QCheckBox *SmallIconsCheckBox() const { return FSmallIcons; }
  QCheckBox *ShowMainCheckBox() const { return FShowMain; }
  QCheckBox *ShowSearchCheckBox() const { return FShowSearch; }
  QCheckBox *ShowNavigationCheckBox() const { return FShowNavigation; }
  QComboBox *TextOptionsComboBox() const { return FTextOptions; }
  QPushButton *CloseButton() const { return FClose; }

  // The command of the selected list entry; null when none.
  QAction *SelectedCommand() const;
  // Puts the command before the button at Pos of the tool bar (at the end past the last button).
  void InsertCommand(const QString &Name, const QPoint &Pos);
  // Takes the command's button off the tool bar.
  void RemoveButton(const QString &Name);
  void CloseButtonClick();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QAction *findCommand(const QString &Name) const;
  void commandSelected();
  void showTextClicked(bool Checked);
  void watchButtons();
  void applyLive();

  QToolBar *FToolbar;
  QList<QAction *> FCommandActions;
  bool FFilling = true;
  bool FAcceptedDrops = false;
  QToolButton *FPressed = nullptr;
  QPoint FPressPos;
  QTabWidget *FTabs;
  TToolbarCommandList *FCommands;
  QCheckBox *FShowText;
  QCheckBox *FSmallIcons;
  QCheckBox *FShowMain;
  QCheckBox *FShowSearch;
  QCheckBox *FShowNavigation;
  QComboBox *FTextOptions;
  QPushButton *FClose;
};
