/*
 * Lets the user edit an artist's other names, members or groups as text with one name per line,
 * and pick artists or albums from lists. TRelationEditForm loads the lines in its constructor;
 * after OK, EditRelations has them saved by deleting the old relations and adding each line anew
 * in one transaction. TLinkSelectForm shows a searchable list and hands back the text of the
 * current row. TLinkAlbumSelectForm reuses its tree, OK button and row handling for albums read
 * from the database, and returns the ID from a hidden column.
 */
#include "infobrowser/editing/RelationEditFormUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QCollator>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace RelationEditFormUnit_cpp {

// Ties an edit mode to its texts and relation types. Type and Reverse are passed on as a pair:
// members go with member-of and the other way round, while rtAKA is its own reverse.
struct TRelationMode
{
  int Mode;
  // The first of three consecutive numbers: 191 stands for 191, 192 and 193.
  int Caption; // misc strings: caption and title, info line, extra line
  int Type;
  int Reverse;
};

constexpr TRelationMode kRelationModes[] = {
    {TRelationEditForm::rmAKA, 188, rtAKA, rtAKA},
    {TRelationEditForm::rmMembers, 191, rtGroupMembers, rtMemberOf},
    {TRelationEditForm::rmMemberOf, 194, rtMemberOf, rtGroupMembers},
};

// An unknown mode gets the first row, so the returned reference is valid in any case.
const TRelationMode &relationMode(int Mode)
{
  for (const TRelationMode &mode : kRelationModes)
    if (mode.Mode == Mode)
      return mode;
  return kRelationModes[0];
}

// OK is an output: TLinkSelectForm keeps the button to enable and disable it later.
QDialogButtonBox *addOkCancel(QDialog *Dialog, QVBoxLayout *Layout, QPushButton *&OK)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
  OK = buttons->button(QDialogButtonBox::Ok);
  OK->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
  Layout->addWidget(buttons);
  return buttons;
}

// The link list's incremental search: the typed text (keys within the application's key interval
// add up) matches the first row whose text agrees with it over the shorter of the two lengths,
// ignoring case; a row with empty text never matches.
class TLinkSearchTree : public QTreeView
{
public:
  using QTreeView::QTreeView;
  // False turns typed search off altogether, because keyboardSearch then returns without calling
  // the QTreeView version.
  bool SearchEnabled = true;

  void keyboardSearch(const QString &Search) override
  {
    if (!SearchEnabled || Search.isEmpty() || !model())
      return;
    // The timer is invalid before the first key. "b" and "e" in quick succession search for "be";
    // an "s" after a longer pause searches for "s" alone.
    if (!FTyped.isValid() || FTyped.elapsed() > QApplication::keyboardInputInterval())
      FSearch.clear();
    // Restarted on each key, so the interval counts from the last key and not from the start of
    // the word.
    FTyped.start();
    FSearch += Search;
    const int row = MatchingRow(*model(), FSearch);
    // Without a match the current row stays, and the typed text is kept for the next key.
    if (row >= 0) {
      const QModelIndex index = model()->index(row, 0);
      setCurrentIndex(index);
      scrollTo(index);
    }
  }

  static int MatchingRow(const QAbstractItemModel &Model, const QString &Typed)
  {
    for (int row = 0; row < Model.rowCount(); ++row) {
      const QString text = Model.index(row, 0).data().toString();
      // Typed "beatles" is held against a row "Bea" over 3 characters and matches, so an earlier
      // short row wins over a later full one.
      const qsizetype length = std::min(text.size(), Typed.size());
      // A blank row would otherwise be compared over 0 characters and match any input.
      if (!text.isEmpty() &&
          QStringView(text).left(length).compare(QStringView(Typed).left(length), Qt::CaseInsensitive) == 0)
        return row;
    }
    return -1;
  }

private:
  QString FSearch;
  QElapsedTimer FTyped;
};

} // namespace RelationEditFormUnit_cpp

using namespace RelationEditFormUnit_cpp;

// Runs Work in its own transaction, or inside one already open on Connection, whose commit and
// rollback then stay with whoever began it. An exception from Work reaches the caller either way.
void RunMIBEditTransaction(TAdoConnection &Connection, const std::function<void()> &Work)
{
  const bool own = !Connection.InTransaction();
  // Begun outside the try, so a failing BeginTrans does not lead to a rollback of a transaction
  // that never started.
  if (own)
    Connection.BeginTrans();
  try {
    Work();
    if (own)
      Connection.CommitTrans();
  } catch (...) {
    if (own)
      Connection.RollbackTrans();
    throw;
  }
}

TRelationEditForm::TRelationEditForm(TMIBDataModule &Data, int ArtistID, int Mode, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("RelationEditForm")), FData(Data), FArtistID(ArtistID), FMode(Mode)
{
  auto *layout = new QVBoxLayout(this);
  // Below the header panel, which spans the dialog's top.
  layout->setContentsMargins(8, 72, 8, 8);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("EditMemo"));
  layout->addWidget(FMemo);
  auto *row = new QHBoxLayout;
  FLinkButton = new QPushButton(QStringLiteral("Get Artist..."), this);
  FLinkButton->setObjectName(QStringLiteral("LinkButton"));
  connect(FLinkButton, &QPushButton::clicked, this, [this] { getArtist(); });
  row->addWidget(FLinkButton);
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(BottomBevel());
  QPushButton *ok = nullptr;
  addOkCancel(this, layout, ok);
  resize(560, 380);
  DialogCreated();
  LoadRelations();
}

// Saving happens after exec has returned, when the dialog is already closed. An exception from it
// goes to the caller, so Accepted is returned only once the relations are stored.
int TRelationEditForm::EditRelations(TMIBDataModule &Data, int ArtistID, int Mode, QWidget *Parent)
{
  TRelationEditForm form(Data, ArtistID, Mode, Parent);
  const int result = form.exec();
  if (result == QDialog::Accepted)
    form.SaveRelations();
  return result;
}

int TRelationEditForm::EditAKAs(TMIBDataModule &Data, int ArtistID, QWidget *Parent)
{
  return EditRelations(Data, ArtistID, rmAKA, Parent);
}
int TRelationEditForm::EditMembers(TMIBDataModule &Data, int ArtistID, QWidget *Parent)
{
  return EditRelations(Data, ArtistID, rmMembers, Parent);
}
int TRelationEditForm::EditMemberOf(TMIBDataModule &Data, int ArtistID, QWidget *Parent)
{
  return EditRelations(Data, ArtistID, rmMemberOf, Parent);
}

void TRelationEditForm::LoadRelations()
{
  const TRelationMode &mode = relationMode(FMode);
  setWindowTitle(GetMiscString(mode.Caption));
  TopHeaderPanel()->SetTitle(windowTitle());
  TopHeaderPanel()->SetInfoCaption(GetMiscString(mode.Caption + 1));
  TopHeaderPanel()->SetExtraCaption(GetMiscString(mode.Caption + 2));
  QString text;
  if (FMode == rmAKA)
    FData.GetAKAList(FArtistID, text);
  else if (FMode == rmMembers)
    FData.GetMemberList(FArtistID, text);
  else
    FData.GetMemberOfList(FArtistID, text);
  // Accepts both line endings and drops blank lines, so the memo starts with one name per line.
  QStringList names;
  for (const QString &name : text.split(QRegularExpression(QStringLiteral("\r?\n"))))
    if (!name.isEmpty())
      names << name;
  FMemo->setPlainText(names.join(QLatin1Char('\n')));
}

void TRelationEditForm::SaveRelations()
{
  const TRelationMode &mode = relationMode(FMode);
  RunMIBEditTransaction(FData.MainConnection(), [&] {
    // The whole list is replaced: a line the user removed loses its relation, and an empty memo
    // clears them all. The transaction keeps the old list if adding a name fails halfway.
    FData.DeleteRelations(FArtistID, mode.Type, mode.Reverse);
    for (const QString &line : FMemo->toPlainText().split(QLatin1Char('\n')))
      if (!line.isEmpty())
        FData.AddRelation(FArtistID, line, mode.Type, mode.Reverse);
  });
}

void TRelationEditForm::getArtist()
{
  QString items;
  FData.GetValueList(0, items);
  QString chosen;
  // A blank row can be accepted as well, hence the second test.
  if (TLinkSelectForm::SelectLink(items, QString(), chosen, this) && !chosen.isEmpty()) {
    QString text = FMemo->toPlainText();
    // The choice must start its own line: "Anna" plus "Bob" gives two lines, and a text already
    // ending in a line break gets no second one.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
      text += QLatin1Char('\n');
    FMemo->setPlainText(text + chosen);
  }
}

TLinkSelectForm::TLinkSelectForm(QWidget *Parent, const QString &Name) : TDialogBaseForm(Parent, Name)
{
  setWindowTitle(QStringLiteral("Select Link"));
  TopHeaderPanel()->SetTitle(windowTitle());
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Choose the entry the link points to."));
  auto *layout = new QVBoxLayout(this);
  // Below the header panel, which spans the dialog's top.
  layout->setContentsMargins(8, 72, 8, 8);
  FModel = new QStandardItemModel(this);
  FTree = new TLinkSearchTree(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setModel(FModel);
  FTree->setRootIsDecorated(false);
  FTree->setHeaderHidden(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setUniformRowHeights(true);
  layout->addWidget(FTree);
  layout->addWidget(BottomBevel());
  addOkCancel(this, layout, FOK);
  // Has to follow setModel, which gives the tree a new selection model; a connection to the
  // earlier one would miss the changes.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateOK(); });
  // A double click counts as OK, under the same condition as the button.
  connect(FTree, &QTreeView::doubleClicked, this, [this] {
    if (FOK->isEnabled())
      accept();
  });
  resize(360, 420);
  updateOK();
}

bool TLinkSelectForm::SelectLink(const QString &ItemsText, const QString &Preselect, QString &Selected, QWidget *Parent)
{
  // Cleared first, so after Cancel the caller finds an empty string and not an earlier choice.
  Selected.clear();
  TLinkSelectForm form(Parent);
  form.DialogCreated();
  form.LoadItems(ItemsText, Preselect.trimmed());
  if (form.exec() != QDialog::Accepted)
    return false;
  Selected = form.FocusedText();
  return true;
}

void TLinkSelectForm::LoadItems(const QString &ItemsText, const QString &Preselect)
{
  FModel->clear();
  QStringList lines = ItemsText.split(QRegularExpression(QStringLiteral("\r?\n")));
  // "A\nB\n" splits into "A", "B" and an empty end piece, which is no entry. Blank lines further
  // up stay as rows, and an empty text gives no rows at all.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  int preselected = -1;
  for (const QString &line : lines) {
    FModel->appendRow(new QStandardItem(line));
    // The first match wins and case is ignored, so "abba" finds "ABBA"; -1 means that nothing is
    // preselected.
    if (preselected < 0 && !Preselect.isEmpty() && collator.compare(line, Preselect) == 0)
      preselected = FModel->rowCount() - 1;
  }
  selectRow(preselected);
}

// A negative Row selects nothing. updateOK is called in that case too, because no change of the
// current row may follow to trigger it.
void TLinkSelectForm::selectRow(int Row)
{
  if (Row >= 0) {
    const QModelIndex index = FModel->index(Row, 0);
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  }
  updateOK();
}

// Tests the same current index that FocusedText reads, so an enabled button means there is a row
// to return.
void TLinkSelectForm::updateOK() { FOK->setEnabled(FTree->currentIndex().isValid()); }

// Only the row of the current index counts: with a cell in column 1 current, Column 2 still gives
// that row's third cell. Without a current row the result is a null string.
QString TLinkSelectForm::FocusedText(int Column) const
{
  const QModelIndex current = FTree->currentIndex();
  if (!current.isValid())
    return QString();
  return FModel->index(current.row(), Column).data().toString();
}

TLinkAlbumSelectForm::TLinkAlbumSelectForm(TAdoConnection &Connection, QWidget *Parent)
    : TLinkSelectForm(Parent, QStringLiteral("LinkAlbumSelectForm")), FConnection(Connection)
{
  setWindowTitle(QStringLiteral("Select Album"));
  // The cast holds because the base constructor creates FTree as a TLinkSearchTree.
  static_cast<TLinkSearchTree *>(FTree)->SearchEnabled = false;
  TopHeaderPanel()->SetTitle(windowTitle());
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Choose the album of your collection the link points to."));
  FTree->setHeaderHidden(false);
  resize(520, 420);
}

bool TLinkAlbumSelectForm::SelectAlbum(TAdoConnection &Connection, const QString &ItemsText, const QString &Preselect,
                                       QString &AlbumID, QWidget *Parent)
{
  AlbumID.clear();
  TLinkAlbumSelectForm form(Connection, Parent);
  form.DialogCreated();
  form.LoadAlbums(ItemsText, Preselect.trimmed());
  if (form.exec() != QDialog::Accepted)
    return false;
  // Column 2 holds the ID, which LoadAlbums fills and hides.
  AlbumID = form.FocusedText(2);
  return true;
}

// The items text is ignored, as the rows come from OpenLinkableAlbums; its fields 0 to 2 become
// name, album artist and ID.
void TLinkAlbumSelectForm::LoadAlbums(const QString &, const QString &Preselect)
{
  FModel->clear();
  // Set after clear, which removes the header labels along with the rows.
  FModel->setHorizontalHeaderLabels({QStringLiteral("Album"), QStringLiteral("Album Artist"), QStringLiteral("ID")});
  TAdoDataSet data(FConnection);
  TMIBDataModule::OpenLinkableAlbums(data);
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  int preselected = -1;
  for (; !data.Eof(); data.Next()) {
    const QString name = data.Field(0).toString();
    FModel->appendRow({new QStandardItem(name), new QStandardItem(data.Field(1).toString()),
                       new QStandardItem(data.Field(2).toString())});
    if (preselected < 0 && !Preselect.isEmpty() && collator.compare(name, Preselect) == 0)
      preselected = FModel->rowCount() - 1;
  }
  // Hidden only in the view; the model keeps the column, so FocusedText can still read it. The
  // columns must exist by now, which the header labels ensure even without albums.
  FTree->setColumnHidden(2, true);
  FTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  selectRow(preselected);
}
