/*
 * Edits one template in a modal dialog. The line edit reports its caret moves into FCaret, and a
 * click in the codes menu inserts the entry's code there. Execute wraps the whole exchange.
 */
#include "tagtools/filename/FN2TEditorFormUnit.h"

#include "platform/MessageBoxService.h"
#include "tagtools/filename/FN2TFrameUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TFN2TEditorForm::TFN2TEditorForm(QWidget *Parent) : TDialogBaseForm(Parent, QStringLiteral("FN2TEditorForm"))
{
  setWindowTitle(QStringLiteral("Template Editor"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Template Editor"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Edit the user defined Filename To Tag Template"));
  resize(460, 170);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Template:"), this));
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("TemplateEdit"));
  row->addWidget(FEdit, 1);
  // False asks for the short list of codes. The menu is a child of the button, and FMenu only
  // points to it.
  FCodes = CreateFN2TCodesButton(this, false);
  FMenu = FCodes->menu();
  row->addWidget(FCodes);
  layout->addLayout(row);
  layout->addStretch(1);
  layout->addLayout(MakeOKCancelRow(this, FOK, FCancel));
  connect(FMenu, &QMenu::triggered, this, &TFN2TEditorForm::CodeClickHandler);
  // The caret as it was when the edit lost the focus to the codes button.
  connect(FEdit, &QLineEdit::cursorPositionChanged, this, [this](int, int Now) { FCaret = Now; });
  DialogCreated();
}

void TFN2TEditorForm::CodeClickHandler(QAction *Item)
{
  // Entries without data, such as the title of the Symbols submenu, insert nothing.
  if (Item && Item->data().isValid())
    InsertFN2TCode(*FEdit, FCaret, Item->data().toString());
}

int TFN2TEditorForm::Execute(QString &Template, QWidget *Parent)
{
  TFN2TEditorForm form(Parent);
  // Setting the text moves the caret to its end, so a code chosen at once is appended.
  form.FEdit->setText(Template);
  const int result = form.exec();
  // The form edits a copy, so Cancel leaves Template as it was.
  if (result == mrOk)
    Template = form.FEdit->text();
  return result;
}
