#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// "Template Editor": one user-defined filename-to-tag template, typed or put together from the
// codes menu.
class TFN2TEditorForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TFN2TEditorForm(QWidget *Parent = nullptr);

  // The modal result (1 after OK, when Template becomes the edited text).
  static int Execute(QString &Template, QWidget *Parent = nullptr);

  // Inserts the item's text at the caret (in front at 0) and puts the caret behind it.
  void CodeClickHandler(QAction *Item);

  QLineEdit *TemplateEdit() const { return FEdit; }
  QToolButton *CodesButton() const { return FCodes; }
  QMenu *CodesPopupMenu() const { return FMenu; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }

private:
  QLineEdit *FEdit;
  QToolButton *FCodes;
  QMenu *FMenu;
  QPushButton *FOK, *FCancel;
  int FCaret = 0;
};
