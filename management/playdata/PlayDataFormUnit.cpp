/*
 * Runs the play data dialog: a list model over the rows of an import file, and the form that
 * fills, edits and applies them. Choosing a file makes PlayDataExchange read and match it, and the
 * resulting rows live in the model, where the action box and the track picker change them in
 * place. OK passes through done() to RunAction, which either exports the tracks of the chosen
 * period or writes the model's rows into the collection. File, track, date and tag steps go
 * through hooks, with Qt dialogs, the track form or the system date standing in for several unset
 * ones.
 */
#include "management/playdata/PlayDataFormUnit.h"

#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/FolderSql.h"
#include "database/management/ManagementDialogSql.h"
#include "management/collection/SelectDBTrackFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace playdataform {

// Indexed by column number, so the order must agree with the cases in data(). Columns 4 and 5 have
// a caption here but no display text there, since they are drawn as images.
const char *const kColumns[] = {"Filename",       "Matched Filename", "Song Information",    "Matched Song Information",
                                "Current Rating", "New Rating",       "Current Playcounter", "New Playcounter",
                                "Action",         "Current Filesize", "Matched Filesize",    "Current Length",
                                "Matched Length"};

// The rating's image, or its stars as text where the images are not loaded.
QVariant ratingImage(quint8 Rating)
{
  // The stored rating byte is first turned into a position in the image list.
  const int index = TVXAClassHelper::ByteToRatingValue(Rating);
  // Both the resource module and the range are checked, because the module can be null and the
  // index can fall outside the loaded images.
  if (const TResourceDataModule *resources = ResourceDataModule();
      resources && index >= 0 && index < resources->RatingPngImageList.size())
    return resources->RatingPngImageList.at(index);
  // An empty variant leaves the cell without a picture; the tooltip still gives the rating as a
  // number.
  return {};
}

} // namespace playdataform

// ============================================================================ the list

void TPlayDataImportModel::SetRows(std::vector<TPlayDataImportNode> Rows)
{
  // The reset brackets the replacement and the sort, so views drop their old indexes and never see
  // a half-ordered list.
  beginResetModel();
  FRows = std::move(Rows);
  // Stable, so rows with an equal key keep the order in which they were loaded. A matched row with
  // changes has key 0, a matched identical one 1 and an unmatched one at least 4, which puts the
  // rows that need attention on top.
  std::stable_sort(FRows.begin(), FRows.end(), [](const TPlayDataImportNode &A, const TPlayDataImportNode &B) {
    return TVXAClassHelper::CompareIntegers(A.SortKey(), B.SortKey()) < 0;
  });
  endResetModel();
}

// Reports the whole row, since one change to a node can alter its background, its action text and
// several matched columns at once.
void TPlayDataImportModel::RowChanged(int Index) { emit dataChanged(index(Index, 0), index(Index, kColumnCount - 1)); }

void TPlayDataImportModel::SetShowPath(bool Value)
{
  FShowPath = Value;
  // Only the display changes; the rows keep their full names. An empty list is skipped because it
  // has no last row to build an index from.
  if (!FRows.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

// Counted afresh on each call, so the result follows rows that selectTrack has matched by hand
// since loading.
int TPlayDataImportModel::UnmatchedCount() const
{
  return int(std::count_if(FRows.begin(), FRows.end(), [](const TPlayDataImportNode &Row) { return Row.Unmatched; }));
}

QVariant TPlayDataImportModel::data(const QModelIndex &Index, int Role) const
{
  // Rejects the invalid root index and rows past the end before the vector is accessed.
  if (!Index.isValid() || Index.row() >= rowCount())
    return {};
  const TPlayDataImportNode &row = FRows[size_t(Index.row())];
  const bool matched = !row.Unmatched;
  // The first state that applies decides the colour: unmatched, then identical, then marked for
  // update. A matched row that differs but is set to Leave gets no colour.
  if (Role == Qt::BackgroundRole) {
    if (row.Unmatched)
      return QColor(255, 239, 239);
    if (row.Identical)
      return QColor(239, 239, 239);
    if (row.Update)
      return QColor(239, 255, 239);
    return {};
  }
  if (Role == Qt::DecorationRole) {
    // Without a match there is no current rating, so 0 is passed. The new rating comes from the
    // file and is shown either way.
    if (Index.column() == 4)
      return playdataform::ratingImage(matched ? row.CurrentRating : 0);
    if (Index.column() == 5)
      return playdataform::ratingImage(row.NewRating);
    return {};
  }
  // Gives the plain rating byte, which the image cannot show exactly.
  if (Role == Qt::ToolTipRole && (Index.column() == 4 || Index.column() == 5))
    return QString::number(Index.column() == 4 ? row.CurrentRating : row.NewRating);
  if (Role != Qt::DisplayRole)
    return {};
  // Shortens the name at display time only, for example from "/music/a.mp3" to "a.mp3" when paths
  // are hidden.
  const auto name = [this](const QString &File) { return FShowPath ? File : PlayDataExchange::FileNamePart(File); };
  switch (Index.column()) {
  case 0: return name(row.FileName);
  case 1: return matched ? name(row.MatchedFileName) : QStringLiteral("(Track not found)");
  case 2: return row.SongInfo;
  case 3: return matched ? row.MatchedSongInfo : QString();
  case 6: return row.CurrentPlayCounter;
  // Both branches are wrapped in QVariant because a number and an empty string share no common
  // type. The matched columns stay blank for an unmatched row, so its defaults are not mistaken
  // for real values.
  case 7: return matched ? QVariant(row.NewPlayCounter) : QVariant(QString());
  case 8: return matched ? (row.Update ? QStringLiteral("Update") : QStringLiteral("Leave")) : QString();
  case 9: return TVXAClassHelper::FormatSize(row.FileSize, true);
  case 10: return matched ? TVXAClassHelper::FormatSize(row.MatchedFileSize, true) : QString();
  case 11: return TVXAClassHelper::FormatDuration(false, row.SongLength);
  case 12: return matched ? TVXAClassHelper::FormatDuration(false, row.MatchedSongLength) : QString();
  default: return {};
  }
}

QVariant TPlayDataImportModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  // The section check protects the caption array, so kColumnCount must not exceed its 13 entries.
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= kColumnCount)
    return {};
  return QString::fromLatin1(playdataform::kColumns[Section]);
}

// ============================================================================ the dialog

TExportImportPlayDataForm::TExportImportPlayDataForm(TLumoraDataModule &Collection, THooks Hooks, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("ExportImportPlayDataForm")), FCollection(Collection),
      FHooks(std::move(Hooks))
{
  setWindowTitle(QStringLiteral("Export/Import Playdata"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Export/Import Playdata"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("Export/Import playdata to share this data between multiple databases"));
  resize(900, 600);

  FExportRadio = new QRadioButton(QStringLiteral("Export Playdata To File"), this);
  FExportRadio->setObjectName(QStringLiteral("ExportToFileRadioButton"));
  FExportRadio->setChecked(true);
  FImportRadio = new QRadioButton(QStringLiteral("Import Playdata From File"), this);
  FImportRadio->setObjectName(QStringLiteral("ImportFromFileRadioButton"));
  FExportTypeLabel = new QLabel(QStringLiteral("Export type:"), this);
  FExportTypeLabel->setObjectName(QStringLiteral("ExportTypeLabel"));
  FExportType = new QComboBox(this);
  FExportType->setObjectName(QStringLiteral("ExportTypeComboBox"));
  FExportType->addItems(PlayDataExchange::ExportTypeCaptions());
  FDatePicker = new QDateEdit(QDate::currentDate(), this);
  FDatePicker->setObjectName(QStringLiteral("DateTimePicker"));
  FDatePicker->setCalendarPopup(true);
  FFileLabel = new QLabel(QStringLiteral("Selected file"), this);
  FFileLabel->setObjectName(QStringLiteral("SelectedFileLabel"));
  FFileName = new QLineEdit(this);
  FFileName->setObjectName(QStringLiteral("FilenameEdit"));
  FBrowse = new QPushButton(QStringLiteral("Browse..."), this);
  FBrowse->setObjectName(QStringLiteral("BrowseButton"));
  FUpdateTags = new QCheckBox(QStringLiteral("Update Tags"), this);
  FUpdateTags->setObjectName(QStringLiteral("UpdateTagsCheckBox"));
  FUpdateTags->setChecked(true);
  FShowPath = new QCheckBox(QStringLiteral("Show Path"), this);
  FShowPath->setObjectName(QStringLiteral("ShowPathCheckBox"));
  FShowPath->setChecked(true);
  FActionLabel = new QLabel(QStringLiteral("Selected Action:"), this);
  FActionLabel->setObjectName(QStringLiteral("ActionLabel"));
  FActionBox = new QComboBox(this);
  FActionBox->setObjectName(QStringLiteral("ActionComboBox"));
  FActionBox->addItems({QStringLiteral("Update"), QStringLiteral("Leave")});
  FSelectTracks = new QAction(QStringLiteral("Select Track..."), this);
  FSelectTracks->setObjectName(QStringLiteral("SelectTracksAction"));
  FSelectTracks->setEnabled(false);
  FSelectButton = new QPushButton(FSelectTracks->text(), this);
  FSelectButton->setObjectName(QStringLiteral("Button1"));
  FSelectButton->setEnabled(false);
  // The action holds the enabled state and the button copies it on every change. Code should
  // therefore enable or disable FSelectTracks and leave the button alone.
  connect(FSelectTracks, &QAction::changed, FSelectButton,
          [this] { FSelectButton->setEnabled(FSelectTracks->isEnabled()); });
  connect(FSelectButton, &QPushButton::clicked, FSelectTracks, &QAction::trigger);
  FModel = new TPlayDataImportModel(this);
  FList = new QTreeView(this);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setModel(FModel);
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setAllColumnsShowFocus(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->header()->setStretchLastSection(false);
  FItemsLabel = new QLabel(QStringLiteral("Number of items: 0"), this);
  FItemsLabel->setObjectName(QStringLiteral("ItemsLabel"));
  FUnmatchedLabel = new QLabel(QStringLiteral("Number of unmatched items: 0"), this);
  FUnmatchedLabel->setObjectName(QStringLiteral("MatchedItemsLabel"));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOk = buttons->button(QDialogButtonBox::Ok);
  FOk->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 70, 8, 6);
  auto *grid = new QGridLayout;
  grid->addWidget(FExportRadio, 0, 0);
  grid->addWidget(FExportTypeLabel, 0, 1);
  grid->addWidget(FExportType, 0, 2);
  grid->addWidget(FDatePicker, 0, 3);
  grid->addWidget(FImportRadio, 1, 0);
  grid->addWidget(FFileLabel, 1, 1);
  grid->addWidget(FFileName, 1, 2);
  grid->addWidget(FBrowse, 1, 3);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  auto *options = new QHBoxLayout;
  options->addWidget(FUpdateTags);
  options->addWidget(FShowPath);
  options->addStretch(1);
  options->addWidget(FActionLabel);
  options->addWidget(FActionBox);
  options->addWidget(FSelectButton);
  layout->addLayout(options);
  layout->addWidget(FList, 1);
  auto *counts = new QHBoxLayout;
  counts->addWidget(FItemsLabel);
  counts->addSpacing(24);
  counts->addWidget(FUnmatchedLabel);
  counts->addStretch(1);
  layout->addLayout(counts);
  layout->addSpacing(10);
  layout->addWidget(buttons);

  // The two radio buttons share a parent and exclude each other, so the export button toggles on a
  // switch in either direction and one connection is enough.
  connect(FExportRadio, &QRadioButton::toggled, this, [this] { radioChanged(); });
  connect(FExportType, &QComboBox::currentIndexChanged, this, [this] { exportTypeChanged(); });
  connect(FBrowse, &QPushButton::clicked, this, [this] { browse(); });
  connect(FShowPath, &QCheckBox::toggled, FModel, &TPlayDataImportModel::SetShowPath);
  // The selection model exists only once the view has its model, so this must come after setModel.
  // Setting another model later would replace it and lose this connection.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { listChanged(); });
  // Uses activated, which fires only on a user's choice. With currentIndexChanged, listChanged
  // would trigger actionChanged whenever it shows the current row's state, and so overwrite the
  // other selected rows.
  connect(FActionBox, &QComboBox::activated, this, [this] { actionChanged(); });
  connect(FSelectTracks, &QAction::triggered, this, [this] { selectTrack(); });
  connect(FList, &QTreeView::doubleClicked, this, [this] { selectTrack(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The radio button and the list of types were set before their signals were connected, so the
  // starting state is worked out by hand here.
  radioChanged();
  exportTypeChanged();
  DialogCreated();
}

// Modal: returns only after the dialog has closed, so the references held by the form need to last
// just for this call.
void TExportImportPlayDataForm::Execute(TLumoraDataModule &Collection, THooks Hooks, QWidget *Parent)
{
  TExportImportPlayDataForm form(Collection, std::move(Hooks), Parent);
  form.exec();
}

// Both accept() and reject() end here, which makes it the one place to do the work before closing.
// Cancel goes straight to the base class and changes nothing in the collection.
void TExportImportPlayDataForm::done(int Result)
{
  // OK runs the chosen direction; the dialog stays open when it cannot.
  if (Result == QDialog::Accepted && !RunAction())
    return;
  TDialogBaseForm::done(Result);
}

void TExportImportPlayDataForm::radioChanged()
{
  const bool exporting = FExportRadio->isChecked();
  FExportTypeLabel->setEnabled(exporting);
  FExportType->setEnabled(exporting);
  FDatePicker->setEnabled(exporting);
  for (QWidget *control : std::initializer_list<QWidget *>{FList, FFileLabel, FFileName, FBrowse, FUpdateTags,
                                                           FShowPath, FActionLabel, FActionBox})
    control->setEnabled(!exporting);
  // Import mode alone is not enough for picking a track; a current row is needed too, so
  // listChanged decides.
  if (exporting)
    FSelectTracks->setEnabled(false);
  else
    listChanged();
}

void TExportImportPlayDataForm::exportTypeChanged()
{
  // The box lists its captions in the order of TExportType, so its index can be compared with the
  // enum directly. Only the specific week and month need a date.
  const int type = FExportType->currentIndex();
  FDatePicker->setVisible(type == PlayDataExchange::etSpecificWeek || type == PlayDataExchange::etSpecificMonth);
}

void TExportImportPlayDataForm::browse()
{
  const QString file = FHooks.AskOpenFile
                           ? FHooks.AskOpenFile()
                           : QFileDialog::getOpenFileName(this, QStringLiteral("Open"), FFileName->text(),
                                                          QStringLiteral("XML files (*.xml)"));
  // An empty name means the choice was cancelled; the earlier file name and its rows stay as they
  // are.
  if (file.isEmpty())
    return;
  FFileName->setText(file);
  LoadImportFile(file);
}

void TExportImportPlayDataForm::LoadImportFile(const QString &FileName)
{
  std::vector<TPlayDataImportNode> rows;
  bool shown = false;
  QString failure;
  try {
    // The progress window is opened by the first report, when the total is known. A load that
    // never reports opens none, and the flag records whether there is one to close.
    rows = PlayDataExchange::LoadImportFile(FileName, FCollection.DBEConnection(), [&shown](int Index, int Total) {
      if (!shown) {
        TNewProgressForm::ShowProgressForm(Total, 5, false, {});
        shown = true;
      }
      TNewProgressForm::UpdateProgressForm(QStringLiteral("Reading item %1 of %2").arg(Index).arg(Total), Index, Total,
                                           QString());
    });
  } catch (const std::exception &error) {
    // The message is kept until the progress window is closed and the list is refreshed, so the
    // error box does not appear on top of a stale state.
    failure = QString::fromUtf8(error.what());
  }
  if (shown)
    TNewProgressForm::CloseProgressForm();
  // After a failure rows is still empty, so this clears the list and no rows of an earlier file
  // can be applied by mistake.
  FModel->SetRows(std::move(rows));
  FItemsLabel->setText(QStringLiteral("Number of items: %1").arg(FModel->rowCount()));
  FUnmatchedLabel->setText(QStringLiteral("Number of unmatched items: %1").arg(FModel->UnmatchedCount()));
  for (int column = 0; column < TPlayDataImportModel::kColumnCount; ++column)
    FList->resizeColumnToContents(column);
  // A model reset clears the current row without emitting currentChanged, so the track action has
  // to be updated explicitly.
  listChanged();
  if (!failure.isEmpty())
    MessageDlg(failure, mtError, mbOK);
}

QList<int> TExportImportPlayDataForm::selectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedRows())
    rows << index.row();
  // The selection comes in no dependable order; sorting makes the first entry the topmost selected
  // row, which selectTrack relies on.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TExportImportPlayDataForm::listChanged()
{
  const QModelIndex current = FList->currentIndex();
  // The list keeps its current row while export is chosen, so the mode is tested as well.
  const bool focused = current.isValid() && FImportRadio->isChecked();
  FSelectTracks->setEnabled(focused);
  // Index 0 is "Update" and 1 is "Leave", in the order the constructor added them; actionChanged
  // reads them the same way.
  if (focused)
    FActionBox->setCurrentIndex(FModel->Row(current.row()).Update ? 0 : 1);
}

void TExportImportPlayDataForm::actionChanged()
{
  const bool update = FActionBox->currentIndex() == 0;
  for (int row : selectedRows()) {
    TPlayDataImportNode &node = FModel->Row(row);
    // An unmatched row has no track to write to, so it cannot be marked until selectTrack gives it
    // one.
    if (node.Unmatched)
      continue;
    node.Update = update;
    FModel->RowChanged(row);
  }
}

void TExportImportPlayDataForm::selectTrack()
{
  QList<int> rows = selectedRows();
  // A row can be current without being selected; it then serves as the target.
  if (rows.isEmpty() && FList->currentIndex().isValid())
    rows << FList->currentIndex().row();
  if (rows.isEmpty())
    return;
  // One picked track belongs to one item, so of several selected rows only the topmost is changed.
  const int index = rows.first();
  // Refers to the row inside the model, so the rows must not be replaced before RowChanged below.
  TPlayDataImportNode &node = FModel->Row(index);
  const int id = FHooks.SelectTrack ? FHooks.SelectTrack(node.Title)
                                    : TSelectDBTrackForm::SelectTrack(FCollection, node.Title, 72, this);
  // A negative id means that no track was picked.
  if (id < 0)
    return;
  const ManagementDialogSql::TMatchedTrack track =
      ManagementDialogSql::ReadMatchedTrack(FCollection.DBEConnection(), id);
  // The node is touched only after the track has been read, so leaving early here keeps the
  // previous match whole.
  if (!track.Found)
    return;
  node.DetailId = id;
  // Keeps the low byte to fit the field: 255 stays 255, while 300 would become 44.
  node.CurrentRating = quint8(track.Rating & 0xFF);
  node.MatchedFileName = FolderSql::StoredFileName(track.Path, track.FileName);
  node.CurrentPlayCounter = track.PlayCounter;
  node.MatchedSongInfo = PlayDataExchange::SongInfo(track.Artist, track.Title, track.Album);
  node.MatchedFileSize = track.FileSize;
  node.MatchedSongLength = track.SongLength;
  // Clearing this flag makes data() fill the matched columns and lets actionChanged act on the
  // row. The new rating and play counter remain those of the file.
  node.Unmatched = false;
  node.Update = true;
  // Repaints the row where it stands. Sorting happens only in SetRows, so the row does not jump
  // away after being matched.
  FModel->RowChanged(index);
}

// False keeps the dialog open and is returned only when the import has no existing file to name.
bool TExportImportPlayDataForm::RunAction()
{
  if (FExportRadio->isChecked()) {
    ExportPlayData();
    return true;
  }
  const QString file = FFileName->text().trimmed();
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    MessageDlg(QStringLiteral("Please select a import file."), mtInformation, mbOK);
    return false;
  }
  ApplyImport();
  return true;
}

void TExportImportPlayDataForm::ExportPlayData()
{
  const QString file =
      FHooks.AskSaveFile ? FHooks.AskSaveFile(QStringLiteral("xmldata.xml"))
                         : QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), QStringLiteral("xmldata.xml"),
                                                        QStringLiteral("XML files (*.xml)"));
  if (file.isEmpty())
    return;
  // Day numbers count from 30 December 1899, so 1 January 1900 is day 2. A hook can supply the day
  // instead.
  const int today = FHooks.Today ? FHooks.Today() : int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  // The filter builder takes the database type as a number: 2 for SQL Server, 3 for MySQL and 1
  // for every other engine.
  int engine = 1;
  switch (FCollection.DBEConnection().Engine()) {
  case TAdoEngine::SqlServer: engine = 2; break;
  case TAdoEngine::MySQL: engine = 3; break;
  default: break;
  }
  // Filled by BuildExportFilter with the day bounds its clause refers to, so the filter and these
  // values must be passed on together.
  QVariantList values;
  const QString filter = PlayDataExchange::BuildExportFilter(FExportType->currentIndex(), engine, today,
                                                             FHooks.DateOffset, FDatePicker->date(), values);
  // Override cursors stack up, so each way out must restore exactly once. The error path does so
  // before its message, which would otherwise show under a wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    PlayDataExchange::ExportPlayData(FCollection.DBEConnection(), filter, values, file);
  } catch (const std::exception &error) {
    QApplication::restoreOverrideCursor();
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
    return;
  }
  QApplication::restoreOverrideCursor();
}

// Works from the rows in the list, including the actions and tracks chosen there, and does not
// read the file again.
void TExportImportPlayDataForm::ApplyImport()
{
  TToolFileList files;
  try {
    // All rows are handed over; those not marked for update are passed over there. The files whose
    // tags need the new values are collected in the list declared above.
    PlayDataExchange::ApplyImport(FCollection, FModel->Rows(), FHooks.DateOffset, FUpdateTags->isChecked(), files);
  } catch (const std::exception &error) {
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
    // Leaving here means that a failed import never reaches the tag writer.
    return;
  }
  // Tags are written last, after the collection has been updated, and only if a hook for it is
  // set.
  if (FHooks.ApplyPreparedTags)
    FHooks.ApplyPreparedTags(files);
}
