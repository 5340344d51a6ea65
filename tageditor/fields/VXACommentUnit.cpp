/*
 * Keeps a file's comments as rows of a two-column tree and edits one at a time in a modal form.
 * setRow stores the full description and text in each row's data, and sorting, editing and
 * comparing read that data, not the shortened text on screen. The state is a comparison of two
 * strings: Content() joins the rows as they are now, FLoadedText holds the same join from the last
 * load. After a load's rows are added, MarkLoaded has to run, or they count as a change.
 */
#include "tageditor/fields/VXACommentUnit.h"

#include "ui/dialogs/DialogButtonsUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds a column's full text. The display text of column 1 is cut by ShownText, so saving or
// editing from it would lose everything after the first line.
constexpr int kTextRole = Qt::UserRole;

// Rows compare by the sorted column's text in the user's locale, letter case counting.
class TCommentItem : public QTreeWidgetItem
{
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem &Other) const override
  {
    // An item outside a tree has no sort column to ask for, so column 0 stands in.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    // Comparing the stored text rather than the shown one keeps comments with equal first lines in
    // order by what follows.
    return QString::localeAwareCompare(data(column, kTextRole).toString(), Other.data(column, kTextRole).toString()) <
           0;
  }
};

} // namespace

TCOMMEditForm::TCOMMEditForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("COMMEditForm"));
  setWindowTitle(QStringLiteral("Comment"));
  auto *group = new QGroupBox(QStringLiteral(" Comment "), this);
  FDescriptionEdit = new QLineEdit(group);
  FDescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  FContentMemo = new QPlainTextEdit(group);
  FContentMemo->setObjectName(QStringLiteral("ContentMemo"));
  FWarningImage = new QLabel(group);
  FWarningImage->setObjectName(QStringLiteral("WarningImage"));
  FWarningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FWarningLabel = new QLabel(QStringLiteral("A comment with this description already exists."), group);
  FWarningLabel->setObjectName(QStringLiteral("WarningLabel"));
  auto *warning = new QHBoxLayout;
  warning->addWidget(FWarningImage);
  warning->addWidget(FWarningLabel, 1);
  auto *form = new QFormLayout(group);
  form->addRow(QStringLiteral("Description:"), FDescriptionEdit);
  form->addRow(QString(), warning);
  form->addRow(QStringLiteral("Content:"), FContentMemo);
  QHBoxLayout *buttons = MakeOKCancelRow(this, FOKButton, FCancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  // Both fields feed one handler, since the OK button depends on the two together.
  connect(FDescriptionEdit, &QLineEdit::textChanged, this, &TCOMMEditForm::changeHandler);
  connect(FContentMemo, &QPlainTextEdit::textChanged, this, &TCOMMEditForm::changeHandler);
  resize(400, 260);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

// OK needs a description that is not in use and a content that is not blank after trimming. Case
// is ignored: with "Note" in use, "note" shows the warning and disables OK.
void TCOMMEditForm::changeHandler()
{
  const bool used = FUsedDescriptions.contains(FDescriptionEdit->text(), Qt::CaseInsensitive);
  FWarningImage->setVisible(used);
  FWarningLabel->setVisible(used);
  FOKButton->setEnabled(!used && !TVXAAudioFileHelper::TrimText(FContentMemo->toPlainText()).isEmpty());
}

int TCOMMEditForm::Execute(const QString &Description, const QString &Content, const QString &UsedDescriptions,
                           QString &NewDescription, QString &NewContent, QWidget *Parent)
{
  NewDescription.clear();
  NewContent.clear();
  TCOMMEditForm form(Parent);
  // Splitting an empty string gives a list with one empty entry, which would make an empty
  // description count as used. The list must be filled before the texts are set, as setting them
  // can already run changeHandler.
  if (!UsedDescriptions.isEmpty())
    form.FUsedDescriptions = UsedDescriptions.split(QRegularExpression(QStringLiteral("\r\n|\n")));
  form.FDescriptionEdit->setText(Description);
  form.FContentMemo->setPlainText(Content);
  // QLineEdit sends no textChanged when its text stays the same, as with an empty description, so
  // the warning and the OK button get their first state here.
  form.changeHandler();
  // Anything but acceptance, closing the window included, becomes 2, and the output strings stay
  // cleared.
  const int result = form.exec() == 1 ? 1 : 2;
  if (result == 1) {
    NewDescription = form.FDescriptionEdit->text();
    NewContent = TVXAAudioFileHelper::TrimText(form.FContentMemo->toPlainText());
  }
  return result;
}

TVXAComment::TVXAComment(QWidget *Parent) : TVXAListControl(Parent)
{
  FTree->setColumnCount(2);
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  FTree->setHeaderLabels({texts.GetMiscString(317), texts.GetMiscString(318)});
  FTree->header()->resizeSection(0, 100);
  FTree->header()->resizeSection(1, 250);
  FTree->header()->setSectionsClickable(true);
  FTree->header()->setSortIndicatorShown(true);
  // A header click reaches sortBy, which keeps the column and direction and moves the indicator
  // itself.
  connect(FTree->header(), &QHeaderView::sectionClicked, this, &TVXAComment::sortBy);
  UpdateStateColor();
}

// "one\r\ntwo" gives "one(...)". A break at the very end counts too, so "one\n" also gives
// "one(...)"; text without a break is returned whole.
QString TVXAComment::ShownText(const QString &Text)
{
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  const qsizetype at = Text.indexOf(lineBreak);
  return at < 0 ? Text : Text.left(at) + QStringLiteral("(...)");
}

// Writes display text and stored data together for both columns; changing just one of them would
// let the screen and Content() drift apart.
void TVXAComment::setRow(QTreeWidgetItem *Row, const QString &Description, const QString &Text)
{
  Row->setText(0, Description);
  Row->setData(0, kTextRole, Description);
  Row->setText(1, ShownText(Text));
  Row->setData(1, kTextRole, Text);
}

void TVXAComment::AddComment(const QString &Description, const QString &Text)
{
  // Built with the tree as parent, the item is inserted at once and owned by the tree.
  setRow(new TCommentItem(FTree), Description, Text);
  UpdateStateColor();
}

void TVXAComment::Clear()
{
  if (!Locked())
    FTree->clear();
  UpdateStateColor();
}

void TVXAComment::BeginLoad()
{
  // A locked list keeps its rows, so it keeps its old reference as well and goes on being compared
  // with the file it came from.
  if (!Locked())
    FLoadedText = Content();
  UpdateStateColor();
}

// Takes the rows as they stand for unchanged, whatever the lock. It does not repaint; the colour
// follows at the next UpdateStateColor.
void TVXAComment::MarkLoaded() { FLoadedText = Content(); }

QString TVXAComment::CurrentDescription() const
{
  return CurrentItem() ? CurrentItem()->data(0, kTextRole).toString() : QString();
}

QString TVXAComment::CurrentText() const
{
  return CurrentItem() ? CurrentItem()->data(1, kTextRole).toString() : QString();
}

void TVXAComment::Add()
{
  QString description, text;
  if (TCOMMEditForm::Execute({}, {}, GetUnselectedDescriptions(), description, text, this) == 1)
    AddComment(description, text);
  UpdateStateColor();
}

// Edits the first selected row. Being selected, it is missing from the used descriptions, so a
// comment can keep its own description without being refused.
void TVXAComment::Edit()
{
  const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
  if (selected.isEmpty())
    return;
  QTreeWidgetItem *row = selected.first();
  QString description, text;
  if (TCOMMEditForm::Execute(row->data(0, kTextRole).toString(), row->data(1, kTextRole).toString(),
                             GetUnselectedDescriptions(), description, text, this) == 1)
    setRow(row, description, text);
  UpdateStateColor();
}

void TVXAComment::Remove()
{
  // Deleting an item takes it out of its tree, and selectedItems() returned a separate list, so
  // the loop is not disturbed. An empty selection deletes nothing.
  qDeleteAll(FTree->selectedItems());
  UpdateStateColor();
}

QString TVXAComment::GetUnselectedDescriptions() const
{
  QString descriptions;
  for (int i = 0; i < RowCount(); ++i)
    if (!FTree->topLevelItem(i)->isSelected())
      descriptions += FTree->topLevelItem(i)->data(0, kTextRole).toString() + QStringLiteral("\r\n");
  // Cuts the line break after the last entry, which Execute would otherwise split into an extra
  // empty description: "a\r\nb\r\n" becomes "a\r\nb".
  while (!descriptions.isEmpty() && descriptions.back().unicode() <= ' ')
    descriptions.chop(1);
  return descriptions;
}

// Joins the rows in their present order, so the order is part of the compared value. Rows a/x and
// b/y give "a|xb|y".
QString TVXAComment::Content() const
{
  QString content;
  for (int i = 0; i < RowCount(); ++i)
    content += FTree->topLevelItem(i)->data(0, kTextRole).toString() + QLatin1Char('|') +
               FTree->topLevelItem(i)->data(1, kTextRole).toString();
  return content;
}

bool TVXAComment::State() const { return Content() != FLoadedText; }

void TVXAComment::sortBy(int Column)
{
  // The order has to be worked out before FSortColumn is overwritten. FSortColumn starts at -1, so
  // a first click on column 1 sorts ascending, a second descending, a third ascending again;
  // another column starts ascending.
  FSortOrder = Column == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  FSortColumn = Column;
  FTree->sortItems(Column, FSortOrder);
  FTree->header()->setSortIndicator(Column, FSortOrder);
}

bool TVXAComment::listKey(QKeyEvent *Event)
{
  // Insert counts as handled even when mayAdd refuses, so the key goes no further.
  if (Event->key() == Qt::Key_Insert) {
    if (mayAdd())
      Add();
  } else if (Event->key() == Qt::Key_Delete) {
    Remove();
  } else {
    return false;
  }
  return true;
}

void TVXAComment::listDoubleClick(QTreeWidgetItem *)
{
  // The selection decides, not the item passed in: with a row selected it is edited, otherwise a
  // new comment is offered.
  if (!FTree->selectedItems().isEmpty())
    Edit();
  else if (mayAdd())
    Add();
}
