#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class TVXAHeaderPanel;

// The copy and paste keys of a dialog or wizard as a whole (the keys of a grid's table copy and
// paste), pressed where no control takes them: 1 copy, 2 paste, 0 neither.
int DialogClipboardKey(const QKeyEvent *Event);

// The base of every dialog: a header panel at the top and a bevel above the buttons, styled and
// translated when created. A descendant builds its own controls in its constructor and then calls
// DialogCreated(), which styles and translates the whole dialog by its objectName; a dialog shown
// without that call gets it before it first appears.
class TDialogBaseForm : public QDialog
{
  Q_OBJECT

public:
  explicit TDialogBaseForm(QWidget *Parent = nullptr, const QString &Name = QStringLiteral("DialogBaseForm"));

  TVXAHeaderPanel *TopHeaderPanel() const { return FTopHeaderPanel; }
  QFrame *BottomBevel() const { return FBottomBevel; }

protected:
  void DialogCreated();
  // The window's copy (1) and paste (2) commands; empty unless a descendant has something to copy.
  virtual void DialogHook1() {}
  virtual void DialogHook2() {}
  void showEvent(QShowEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

private:
  TVXAHeaderPanel *FTopHeaderPanel;
  QFrame *FBottomBevel;
  bool FCreated = false;
};
