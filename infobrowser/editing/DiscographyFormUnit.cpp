/*
 * Edits an artist's albums in memory and writes them to the database only after OK. LoadAlbums
 * reads the rows into FEntries, and addRow and updateRow mirror them in FModel at the same row
 * numbers; a proxy sorts what the view shows, so a view row must pass through sourceRow before it
 * indexes FEntries. Adding and editing go through a second dialog that fills a TDiscographyEntry,
 * whose Changed flag marks it for saving, while the ids of deleted albums collect in FRemoved.
 * SaveDiscography then stores the changed entries and deletes the removed albums. Entries with
 * Tracks above 0 belong to the collection and are shown but not changed here.
 */
#include "infobrowser/editing/DiscographyFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "platform/AdoDataSet.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace DiscographyFormUnit_cpp {

// Holds the raw value beside the displayed text, so that a year or a type sorts by its number and
// not by its digits or name.
constexpr int kSortRole = Qt::UserRole + 1;

// An empty function means the file dialog; AddUpdatePicture tests it at each call.
std::function<QString(QWidget *)> &pictureChooser()
{
  static std::function<QString(QWidget *)> chooser;
  return chooser;
}

// Text columns compare as the program's lists do; the others as numbers.
class TDiscographySortProxy : public QSortFilterProxyModel
{
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
  // Both sides come from kSortRole, which updateRow fills. An empty year or type is stored as 0
  // and so sorts before the others in ascending order.
  bool lessThan(const QModelIndex &Left, const QModelIndex &Right) const override
  {
    const QVariant a = Left.data(kSortRole), b = Right.data(kSortRole);
    if (Left.column() == TDiscographyForm::dcName || Left.column() == TDiscographyForm::dcLabel) {
      const QString x = a.toString(), y = b.toString();
      // Without the global object the comparison falls back to the locale's order, so sorting
      // still works.
      return (L2Global() ? L2Global()->CompareTextForLists(x, y) : x.localeAwareCompare(y)) < 0;
    }
    return a.toLongLong() < b.toLongLong();
  }
};

// Shared by every discography dialog. The constructor enables the download action by it and
// DownloadInformation calls it.
TDiscographyForm::TArtistLookup &discographyLookup()
{
  static TDiscographyForm::TArtistLookup lookup;
  return lookup;
}

} // namespace DiscographyFormUnit_cpp

using namespace DiscographyFormUnit_cpp;

// ============================================================================ the entry dialog

void TEditDiscographyItemForm::SetPictureChooser(std::function<QString(QWidget *)> Chooser)
{
  pictureChooser() = std::move(Chooser);
}

TEditDiscographyItemForm::TEditDiscographyItemForm(bool Edit, const QStringList &AlbumNames,
                                                   const QStringList &PublisherNames, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("EditDiscographyItemForm"))
{
  resize(470, 330);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  auto *columns = new QHBoxLayout;
  auto *properties = new QGroupBox(QStringLiteral(" Album Properties "), this);
  auto *form = new QFormLayout(properties);
  FAlbumComboBox = new QComboBox(properties);
  FAlbumComboBox->setObjectName(QStringLiteral("AlbumComboBox"));
  FAlbumComboBox->setEditable(true);
  // Long stored names do not widen the dialog.
  FAlbumComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FAlbumComboBox->setMinimumContentsLength(24);
  FAlbumComboBox->setInsertPolicy(QComboBox::NoInsert);
  FAlbumComboBox->addItems(AlbumNames);
  // Adding items to an empty combo box selects the first one; this clears the field again, so that
  // a new entry does not start with somebody else's album name.
  FAlbumComboBox->setCurrentText(QString());
  FLabelComboBox = new QComboBox(properties);
  FLabelComboBox->setObjectName(QStringLiteral("LabelComboBox"));
  FLabelComboBox->setEditable(true);
  // Long stored names do not widen the dialog.
  FLabelComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FLabelComboBox->setMinimumContentsLength(24);
  FLabelComboBox->setInsertPolicy(QComboBox::NoInsert);
  FLabelComboBox->addItems(PublisherNames);
  FLabelComboBox->setCurrentText(QString());
  FYear = new TVXASpinEditXP(properties);
  FYear->setObjectName(QStringLiteral("YearVXASpinEditXP"));
  // 0 stands for an unknown year: SetEntry maps anything not positive to it and the list shows it
  // as blank.
  FYear->SetMinValue(0);
  FYear->SetMaxValue(9999);
  // The field lays out its edit and arrows itself: the form gets its whole size.
  FYear->setFixedSize(80, 22);
  FReleaseType = new QComboBox(properties);
  FReleaseType->setObjectName(QStringLiteral("ReleaseTypeComboBoxEx"));
  FReleaseType->setMaxVisibleItems(10);
  form->addRow(QStringLiteral("Album"), FAlbumComboBox);
  form->addRow(QStringLiteral("Publisher"), FLabelComboBox);
  form->addRow(QStringLiteral("Release Year"), FYear);
  form->addRow(QStringLiteral("Release Type"), FReleaseType);
  columns->addWidget(properties, 1);
  auto *pictureBox = new QGroupBox(QStringLiteral(" Album Picture "), this);
  auto *picture = new QVBoxLayout(pictureBox);
  FAlbumImage = new QLabel(pictureBox);
  FAlbumImage->setObjectName(QStringLiteral("AlbumImage"));
  FAlbumImage->setFixedSize(128, 128);
  FAlbumImage->setFrameShape(QFrame::StyledPanel);
  FAlbumImage->setAlignment(Qt::AlignCenter);
  picture->addWidget(FAlbumImage);
  auto *add = new QPushButton(QStringLiteral("Add/Update"), pictureBox);
  add->setObjectName(QStringLiteral("AddUpdateButton"));
  auto *remove = new QPushButton(QStringLiteral("Remove"), pictureBox);
  remove->setObjectName(QStringLiteral("RemoveButton"));
  auto *pictureButtons = new QHBoxLayout;
  pictureButtons->addWidget(add);
  pictureButtons->addWidget(remove);
  picture->addLayout(pictureButtons);
  columns->addWidget(pictureBox);
  layout->addLayout(columns, 1);
  QPushButton *ok = nullptr, *cancel = nullptr;
  layout->addLayout(MakeOKCancelRow(this, ok, cancel));
  connect(add, &QPushButton::clicked, this, &TEditDiscographyItemForm::AddUpdatePicture);
  connect(remove, &QPushButton::clicked, this, &TEditDiscographyItemForm::RemovePicture);
  // editingFinished comes on Enter or when the field loses focus, so the text is corrected once
  // typing is done and not at each key.
  connect(FAlbumComboBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { autoCorrect(FAlbumComboBox); });
  connect(FLabelComboBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { autoCorrect(FLabelComboBox); });
  FillReleaseTypes();
  DialogCreated();
  const QString title = QStringLiteral("zzz Discography")
                            .replace(QLatin1String("zzz"), Edit ? QStringLiteral("Edit") : QStringLiteral("Add"));
  setWindowTitle(title);
  TopHeaderPanel()->SetTitle(title);
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Enter the properties for the discography item"));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("You can add or update a picture by clicking the \"Add/Update\" button"));
  resize(520, 330);
}

// Builds the list so that an item's index is the release type number, which SetEntry and TakeEntry
// rely on. "Album\r\nSingle\r\n" splits into "Album", "Single" and an empty line; the empty line
// goes, a blank is put in front and becomes the none text, leaving none = 0, Album = 1, Single =
// 2.
void TEditDiscographyItemForm::FillReleaseTypes()
{
  FReleaseType->clear();
  QStringList types = TReleaseTypeFields::GetListText().split(QLatin1Char('\n'));
  for (QString &type : types)
    if (type.endsWith(QLatin1Char('\r')))
      type.chop(1);
  // Only trailing empty lines go, as removing one from the middle would shift the numbers after
  // it. One line is always kept, so an empty list text still ends up with the none entry.
  while (types.size() > 1 && types.last().isEmpty())
    types.removeLast();
  // A list text that already begins with an empty line has its place for type 0, so nothing is put
  // in front and the numbers stay right.
  if (types.isEmpty() || !types.first().isEmpty())
    types.prepend(QString());
  types[0] = TReleaseTypeFields::GetNoneText();
  FReleaseType->addItems(types);
  FReleaseType->setCurrentIndex(0);
}

void TEditDiscographyItemForm::SetEntry(const TDiscographyEntry &Entry)
{
  FYear->SetValue(Entry.ReleaseYear > 0 ? Entry.ReleaseYear : 0);
  FAlbumComboBox->setCurrentText(Entry.AlbumName);
  FLabelComboBox->setCurrentText(Entry.Label);
  // A type number past the end of the list shows as none instead of leaving the box without a
  // selection.
  FReleaseType->setCurrentIndex(Entry.ReleaseType < FReleaseType->count() ? Entry.ReleaseType : 0);
  FPicture = Entry.HasPicture ? Entry.Picture : QByteArray();
  showPicture();
}

// Called after OK only. It overwrites the fields the dialog shows and leaves AlbumId, Tracks and
// Hidden as the caller had them, so an edited entry keeps its identity.
void TEditDiscographyItemForm::TakeEntry(TDiscographyEntry &Entry) const
{
  Entry.ReleaseYear = FYear->Value();
  Entry.AlbumName = FAlbumComboBox->currentText();
  Entry.Label = FLabelComboBox->currentText();
  // currentIndex is -1 when nothing is selected; without the lower limit the cast would turn that
  // into 255.
  Entry.ReleaseType = quint8(qMax(0, FReleaseType->currentIndex()));
  // Set on every OK, even if no field differs, since SaveDiscography skips entries without it.
  Entry.Changed = true;
  // A chosen file wins over an earlier removal, and with neither the path stays as it was.
  if (!FChosenFile.isEmpty())
    Entry.PicturePath = FChosenFile;
  else if (FPictureRemoved)
    Entry.PicturePath.clear();
  // The stored bytes stay as they were unless a picture was chosen or removed here.
  Entry.HasPicture = !FPicture.isEmpty();
  Entry.Picture = FPicture;
}

// Turns the chosen file into a small JPEG held in FPicture. The members are set only at the end,
// so a cancelled choice, an unreadable file or a failed encoding leaves the previous picture in
// place.
void TEditDiscographyItemForm::AddUpdatePicture()
{
  const QString file =
      pictureChooser() ? pictureChooser()(this)
                       : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("All Pictures (*.bmp *.png *.jpg *.jpeg *.gif)"));
  if (file.isEmpty())
    return;
  QImageReader reader(file);
  const QImage image = reader.read();
  if (image.isNull()) {
    qDebug("E: %s, Class: %s, File: %s", qUtf8Printable(reader.errorString()), "QImageReader", qUtf8Printable(file));
    return;
  }
  // RGB888 drops the alpha channel, which JPEG cannot store. The image is fitted into 128 x 128
  // with its proportions kept: 600 x 300 becomes 128 x 64, and a smaller image is enlarged the
  // same way.
  const QImage fitted =
      image.convertToFormat(QImage::Format_RGB888).scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!fitted.save(&buffer, "JPEG", 80))
    return;
  FPicture = bytes;
  // The path of the original file is kept beside the reduced bytes; TakeEntry stores it as
  // PicturePath.
  FChosenFile = file;
  FPictureRemoved = false;
  showPicture();
}

void TEditDiscographyItemForm::RemovePicture()
{
  FPicture.clear();
  // Has to be cleared as well, because TakeEntry looks at the chosen file before the removed flag
  // and would otherwise store its path.
  FChosenFile.clear();
  // Tells a removal from an entry whose picture was simply not touched; only the removal clears
  // the stored path.
  FPictureRemoved = true;
  showPicture();
}

// Bytes that cannot be decoded leave the label blank but stay in FPicture, so looking at an entry
// does not lose its data.
void TEditDiscographyItemForm::showPicture()
{
  QPixmap pixmap;
  if (!FPicture.isEmpty() && pixmap.loadFromData(FPicture))
    FAlbumImage->setPixmap(pixmap);
  else
    FAlbumImage->clear();
}

void TEditDiscographyItemForm::autoCorrect(QComboBox *Box)
{
  if (!L2Global())
    return;
  QString text;
  L2Global()->ApplyAutoCorrect(L2Global()->Settings().GetUseCapitalizer(), Box->currentText(), text, false);
  // Setting the text moves the cursor to the end and clears the undo history, so it is done only
  // when the correction changed something.
  if (text != Box->currentText())
    Box->setCurrentText(text);
}

// Returns the dialog's result code. Entry is written only on OK, so after a cancel the caller's
// entry is untouched.
int TEditDiscographyItemForm::AddItem(TDiscographyEntry &Entry, const QStringList &AlbumNames,
                                      const QStringList &PublisherNames, QWidget *Parent)
{
  TEditDiscographyItemForm form(false, AlbumNames, PublisherNames, Parent);
  const int result = form.exec();
  if (result == QDialog::Accepted)
    form.TakeEntry(Entry);
  return result;
}

int TEditDiscographyItemForm::EditItem(TDiscographyEntry &Entry, const QStringList &AlbumNames,
                                       const QStringList &PublisherNames, QWidget *Parent)
{
  TEditDiscographyItemForm form(true, AlbumNames, PublisherNames, Parent);
  // Must come before exec, and after the constructor has filled the release types, since the type
  // is selected by its index in that list.
  form.SetEntry(Entry);
  const int result = form.exec();
  if (result == QDialog::Accepted)
    form.TakeEntry(Entry);
  return result;
}

// ============================================================================ the discography

TDiscographyForm::TDiscographyForm(TMIBDataModule &Data, int ArtistID, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("DiscographyForm")), FData(Data), FArtistID(ArtistID)
{
  resize(720, 460);
  FArtistName = Data.GetArtistName(ArtistID);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  auto *toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FAdd = toolbar->addAction(QStringLiteral("&Add..."), this, &TDiscographyForm::AddEntry);
  FAdd->setObjectName(QStringLiteral("actAdd"));
  FEdit = toolbar->addAction(QStringLiteral("&Edit..."), this, &TDiscographyForm::EditEntry);
  FEdit->setObjectName(QStringLiteral("actEdit"));
  FDelete = toolbar->addAction(QStringLiteral("&Remove"), this, &TDiscographyForm::DeleteEntries);
  FDelete->setObjectName(QStringLiteral("actDelete"));
  auto *spacer = new QWidget(toolbar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar->addWidget(spacer);
  FDownload = toolbar->addAction(QStringLiteral("&Download Information"), this, &TDiscographyForm::DownloadInformation);
  FDownload->setObjectName(QStringLiteral("DownloadAction"));
  // Decided once, when the dialog is built: a lookup set later does not enable the action in a
  // dialog already open.
  FDownload->setEnabled(bool(discographyLookup()));
  layout->addWidget(toolbar);
  FModel = new QStandardItemModel(0, 5, this);
  FModel->setHorizontalHeaderLabels({QStringLiteral("Year"), QStringLiteral("Name"), QStringLiteral("Label"),
                                     QStringLiteral("Type"), QStringLiteral("Picture")});
  FProxy = new TDiscographySortProxy(this);
  FProxy->setSourceModel(FModel);
  FList = new QTreeView(this);
  FList->setObjectName(QStringLiteral("VST"));
  // The view works on the proxy, so its indexes carry sorted row numbers and not those of FModel
  // or FEntries.
  FList->setModel(FProxy);
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setSortingEnabled(true);
  // Section -1 means no sort column: the rows appear in the order they were loaded until a header
  // is clicked.
  FList->header()->setSortIndicator(-1, Qt::AscendingOrder);
  FList->setColumnWidth(dcYear, 60);
  FList->setColumnWidth(dcName, 200);
  FList->setColumnWidth(dcLabel, 130);
  FList->setColumnWidth(dcType, 114);
  FList->setColumnWidth(dcPicture, 45);
  layout->addWidget(FList, 1);
  QPushButton *ok = nullptr, *cancel = nullptr;
  layout->addLayout(MakeOKCancelRow(this, ok, cancel));
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TDiscographyForm::updateActions);
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TDiscographyForm::updateActions);
  // Takes the action's state as its test, so a double click on an album of the collection does
  // nothing.
  connect(FList, &QTreeView::doubleClicked, this, [this] {
    if (FEdit->isEnabled())
      EditEntry();
  });
  DialogCreated();
  setWindowTitle(QStringLiteral("Discography"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Discography"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("Edit the Discography for albums that don't exist in your collection."));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral(
      "Note: Discography editing for albums in your collection (shown colored gray) is handled by the Tag Editors."));
  LoadAlbums();
  updateActions();
}

TDiscographyForm::~TDiscographyForm() = default;

// Nothing entered in the dialog reaches the database before this point, so a cancel discards
// additions, edits and removals together. True means that OK was pressed; an entry that could not
// be stored is reported by SaveDiscography.
bool TDiscographyForm::EditDiscography(TMIBDataModule &Data, int ArtistID, QWidget *Parent)
{
  TDiscographyForm form(Data, ArtistID, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.SaveDiscography();
  return true;
}

void TDiscographyForm::SetArtistInformationLookup(TArtistLookup Lookup) { discographyLookup() = std::move(Lookup); }

// Runs the lookup for the artist, reads the list again and lays the user's pending work over it.
// When there is no lookup or it returns false, the list stays as it is.
void TDiscographyForm::DownloadInformation()
{
  const TArtistLookup &lookup = discographyLookup();
  if (!lookup || !lookup(FArtistName))
    return;
  // The stored rows come again, once each; what the user added, edited or removed here stays so.
  QList<std::shared_ptr<TDiscographyEntry>> added;
  // Keyed by album id to find the reloaded row of each edit. New entries all have id 0 and could
  // not be told apart by key, hence the separate list.
  QHash<int, std::shared_ptr<TDiscographyEntry>> edited;
  for (const auto &entry : std::as_const(FEntries)) {
    if (entry->AlbumId == 0)
      added << entry;
    else if (entry->Changed)
      edited.insert(entry->AlbumId, entry);
  }
  // Clears FEntries; the pending entries survive because the two containers above share ownership
  // of them.
  LoadAlbums();
  // Runs from the end, so that removing a row does not shift those still to be visited.
  for (int row = int(FEntries.size()) - 1; row >= 0; --row) {
    const int id = FEntries.at(row)->AlbumId;
    // The album is still stored, as deletion waits for SaveDiscography, so the reload brings it
    // back and it has to be taken out again. Its id stays in FRemoved.
    if (FRemoved.contains(id)) {
      FEntries.removeAt(row);
      FModel->removeRow(row);
    } else if (const auto kept = edited.value(id); kept && FEntries.at(row)->Tracks == 0) {
      // The edited entry replaces the reloaded one only if the album has no tracks now; one that
      // has become part of the collection keeps its stored values.
      FEntries[row] = kept;
      updateRow(row);
    }
  }
  for (const auto &entry : std::as_const(added))
    addRow(entry);
  updateActions();
}

// Replaces all rows with the stored ones, dropping pending changes, so DownloadInformation must
// set them aside first. Fields are read by position and depend on the column order of
// OpenDiscography. Changed is not set here, which is why loaded rows are not written back unless
// edited.
void TDiscographyForm::LoadAlbums()
{
  FModel->removeRows(0, FModel->rowCount());
  FEntries.clear();
  TAdoDataSet data(FData.MainConnection());
  TMIBDataModule::OpenDiscography(data, FArtistName);
  for (; !data.Eof(); data.Next()) {
    auto entry = std::make_shared<TDiscographyEntry>();
    entry->AlbumId = data.Field(0).toInt();
    entry->AlbumName = data.Field(1).toString();
    entry->ReleaseYear = data.Field(2).toInt();
    entry->ReleaseType = quint8(data.Field(3).toInt());
    entry->Label = data.Field(4).toString();
    entry->Tracks = data.Field(5).toInt();
    // Tested on the field itself, since toByteArray gives an empty array for null as well.
    entry->HasPicture = !data.Field(6).isNull();
    entry->Picture = data.Field(6).toByteArray();
    entry->PicturePath = data.Field(7).toString();
    entry->Hidden = data.Field(8).toInt() != 0;
    addRow(entry);
  }
}

// Appends to the model and to FEntries together, which keeps their row numbers equal. The entry
// must be in FEntries before updateRow, which reads it from there.
void TDiscographyForm::addRow(const std::shared_ptr<TDiscographyEntry> &Entry)
{
  QList<QStandardItem *> items;
  for (int column = 0; column < 5; ++column)
    items << new QStandardItem;
  FModel->appendRow(items);
  FEntries << Entry;
  updateRow(FModel->rowCount() - 1);
}

// Takes a row of FModel, not of the view. Both arrays follow the column order: a year of 0 is
// shown as an empty text but sorted as 0, and a picture shows "yes" and sorts as 1.
void TDiscographyForm::updateRow(int SourceRow)
{
  const TDiscographyEntry &entry = *FEntries.at(SourceRow);
  const QString texts[] = {entry.ReleaseYear > 0 ? QString::number(entry.ReleaseYear) : QString(), entry.AlbumName,
                           entry.Label,
                           entry.ReleaseType ? TReleaseTypeFields::GetReleaseTypeText(entry.ReleaseType) : QString(),
                           entry.HasPicture ? QStringLiteral("yes") : QString()};
  const QVariant sorts[] = {entry.ReleaseYear, entry.AlbumName, entry.Label, int(entry.ReleaseType),
                            entry.HasPicture ? 1 : 0};
  for (int column = 0; column < 5; ++column) {
    QStandardItem *item = FModel->item(SourceRow, column);
    item->setText(texts[column]);
    item->setData(sorts[column], kSortRole);
    if (entry.Tracks > 0)
      item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  }
}

// Translates a view index into the row of FModel and FEntries; -1 when there is no such row, which
// callers must check before indexing.
int TDiscographyForm::sourceRow(const QModelIndex &Index) const
{
  return Index.isValid() ? FProxy->mapToSource(Index).row() : -1;
}

// Row counts as displayed, after sorting. Null when the row does not exist; the pointer stays
// owned by FEntries and is valid only while the entry remains there.
TDiscographyEntry *TDiscographyForm::EntryAt(int Row) const
{
  const int source = sourceRow(FProxy->index(Row, 0));
  return source >= 0 ? FEntries.at(source).get() : nullptr;
}

void TDiscographyForm::SelectRows(const QList<int> &Rows)
{
  FList->selectionModel()->clearSelection();
  for (int row : Rows)
    FList->selectionModel()->select(FProxy->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The current row is set as well, because updateActions and EditEntry go by it; NoUpdate keeps
  // this from altering the selection just made.
  if (!Rows.isEmpty())
    FList->selectionModel()->setCurrentIndex(FProxy->index(Rows.first(), 0), QItemSelectionModel::NoUpdate);
  updateActions();
}

// Only the current row decides, and it must also be selected: after a Ctrl+click that deselects
// it, it is still current but both actions go off.
void TDiscographyForm::updateActions()
{
  const int source = sourceRow(FList->currentIndex());
  const bool editable = source >= 0 &&
                        FList->selectionModel()->isRowSelected(FList->currentIndex().row(), QModelIndex()) &&
                        FEntries.at(source)->Tracks == 0;
  FEdit->setEnabled(editable);
  FDelete->setEnabled(editable);
}

void TDiscographyForm::loadNameLists()
{
  // Every album and publisher name of the collection: read when an entry dialog first needs them.
  if (FNameListsLoaded)
    return;
  // Kinds 1 and 3 are lkAlbum and lkPublisher of TAbstractHTMLEditForm::TLinkKind.
  FAlbumNames = MIBEditHtml::ValueLines(FData, 1);
  FPublisherNames = MIBEditHtml::ValueLines(FData, 3);
  FNameListsLoaded = true;
}

void TDiscographyForm::AddEntry()
{
  TDiscographyEntry entry;
  loadNameLists();
  if (TEditDiscographyItemForm::AddItem(entry, FAlbumNames, FPublisherNames, this) != QDialog::Accepted)
    return;
  // Id 0 marks an entry that is not stored yet: SaveDiscography adds it instead of updating, and
  // DeleteEntries has no id to remember for it.
  entry.AlbumId = 0;
  entry.Hidden = false;
  entry.Changed = true;
  addRow(std::make_shared<TDiscographyEntry>(entry));
}

void TDiscographyForm::EditEntry()
{
  const int source = sourceRow(FList->currentIndex());
  if (source < 0 || FEntries.at(source)->Tracks > 0)
    return;
  // The dialog works on a copy, which is written back only on OK.
  TDiscographyEntry entry = *FEntries.at(source);
  loadNameLists();
  if (TEditDiscographyItemForm::EditItem(entry, FAlbumNames, FPublisherNames, this) != QDialog::Accepted)
    return;
  *FEntries[source] = entry;
  updateRow(source);
}

// Removes the selected rows from the list at once, while the stored albums are deleted only on
// saving. The selection may include albums of the collection, as the action looks at the current
// row alone; those are deselected and kept.
void TDiscographyForm::DeleteEntries()
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedRows()) {
    const int source = sourceRow(index);
    if (FEntries.at(source)->Tracks > 0) {
      FList->selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
      continue;
    }
    rows << source;
  }
  // Highest row first, since each removal moves the rows below it up: with rows 2 and 5, removing
  // 2 first would turn 5 into 4.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int source : rows) {
    // An entry added in this session was never stored, so dropping it from the list is enough.
    if (FEntries.at(source)->AlbumId != 0)
      FRemoved << FEntries.at(source)->AlbumId;
    FEntries.removeAt(source);
    FModel->removeRow(source);
  }
  updateActions();
}

// Writes the pending work: changed entries first, then the removed albums. Each entry has its own
// try block, so one that fails is reported with its id, name and row and the following ones are
// still stored.
void TDiscographyForm::SaveDiscography()
{
  for (int i = 0; i < FEntries.size(); ++i) {
    const TDiscographyEntry &entry = *FEntries.at(i);
    // The albums of the collection belong to the tag editors; untouched rows stay as stored.
    if (entry.Tracks > 0 || !entry.Changed)
      continue;
    try {
      // A null pointer tells the data module that the entry has no picture.
      const QByteArray *picture = entry.HasPicture ? &entry.Picture : nullptr;
      if (entry.AlbumId != 0)
        FData.UpdateAlbum(entry.AlbumId, entry.ReleaseYear, entry.AlbumName, entry.Label, entry.ReleaseType,
                          entry.Hidden, picture, entry.PicturePath, true);
      else
        FData.AddAlbum(FArtistName, entry.ReleaseYear, entry.AlbumName, entry.Label, entry.ReleaseType, false, picture,
                       entry.PicturePath, true);
    } catch (const std::exception &error) {
      QMessageBox::warning(this, windowTitle(),
                           QStringLiteral("Message: %1. Class: %2 - AlbumID: %3, AlbumName: %4. I: %5")
                               .arg(QString::fromUtf8(error.what()), QStringLiteral("std::exception"))
                               .arg(entry.AlbumId)
                               .arg(entry.AlbumName)
                               .arg(i));
    }
  }
  // Removed albums left FEntries when they were deleted from the list, so none of them was updated
  // in the loop above.
  for (int id : FRemoved)
    FData.DeleteAlbum(id);
  FRemoved.clear();
}
