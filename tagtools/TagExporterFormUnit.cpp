/*
 * Shows source and destination files in two lists side by side and, once the dialog is accepted,
 * copies the tags of each source onto the destination in the same row. Adding a source also adds
 * an empty destination row, which is filled by browsing, by picking files or by a folder scan;
 * rows can be moved until the pairs line up. The full paths live in the item data of the two
 * trees, so the widgets themselves are the model. ExportTags walks the rows and gives each usable
 * pair to exportPair, which goes through temporary tag files. Library data follows only when a
 * management module was given: the file's record after each pair, artists, genres and albums once
 * at the end.
 */
#include "tagtools/TagExporterFormUnit.h"

#include "tagtools/TagDeleteManagerUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "platform/MessageBoxService.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tagexporterformunit {

// The full path of a row, kept in column 0 because the visible text is only the file name.
constexpr int kFileRole = Qt::UserRole + 1;
// The number a source row and its destination row are given together. It travels with the item
// when MoveRow shifts it. DeleteSelectedSources matches on it, whereas ExportTags pairs by row
// position.
constexpr int kPairRole = Qt::UserRole + 2;
// Used for the size hint of the rows in both lists and for the browse button, so that the button
// cannot make destination rows taller than source rows.
constexpr int kRowHeight = 22;

// Turns the session's semicolon list into Qt's filter syntax, which separates patterns by spaces:
// "*.mp3;*.ogg;" becomes "Audio files (*.mp3 *.ogg);;All files (*)". The space left by a final
// semicolon is trimmed. Without a session or a mask, only the "All files" entry is offered.
QString fileDialogFilter()
{
  const QString mask = L2Global() ? L2Global()->Session().GetSupportedFileMask() : QString();
  return mask.isEmpty() ? QStringLiteral("All files (*)")
                        : QStringLiteral("Audio files (%1);;All files (*)")
                              .arg(QString(mask).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed());
}

// The mask for folder scans, ending in a semicolon in each case: "*.mp3;*.ogg" becomes
// "*.mp3;*.ogg;", and a mask that already ends in one is passed on unchanged. A fixed list stands
// in when there is no mask.
QString scanMask()
{
  const QString mask = L2Global() ? L2Global()->Session().GetSupportedFileMask() : QString();
  return mask.isEmpty()                    ? QStringLiteral("*.mp3;*.ogg;*.flac;*.wma;")
         : mask.endsWith(QLatin1Char(';')) ? mask
                                           : mask + QLatin1Char(';');
}

QStringList scanFolder(QWidget *Parent)
{
  const QString folder = QFileDialog::getExistingDirectory(Parent);
  // A cancelled dialog gives an empty folder name; the empty list returned then makes the callers
  // add nothing.
  if (folder.isEmpty())
    return {};
  TRecursiveScan scan;
  scan.ScanFolder(folder, scanMask());
  return scan.Files;
}

} // namespace tagexporterformunit

using namespace tagexporterformunit;

// The order matters here: the lists must exist before the toolbars and scroll links that use them,
// and the toolbars before UpdateActions, which looks up their actions by name and uses them
// without a null check.
TTagExporterForm::TTagExporterForm(TManagementDataModule *Management, TLumoraDataModule *Collection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("TagExporterForm")), FManagement(Management), FCollection(Collection)
{
  setWindowTitle(QStringLiteral("Export/Import Tags"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Export/Import Tags"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the source and destination files"));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("The tag contents from the source  files will be transcoded to the destination files"));
  resize(1000, 480);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  auto *lists = new QHBoxLayout;
  const auto makeList = [this](const char *Name, const QString &Title) {
    auto *list = new QTreeWidget(this);
    list->setObjectName(QString::fromLatin1(Name));
    list->setHeaderLabels({Title, QString()});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view then measures one row and uses its height for the rest, so rows must not differ in
    // height; addRow sees to that with its size hint.
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    list->header()->resizeSection(1, 28);
    // Both signals are needed because the current row and the selection can change separately:
    // Remove and Clear Selected depend on the selection, the Move actions and Browse on the
    // current row.
    connect(list, &QTreeWidget::itemSelectionChanged, this, &TTagExporterForm::UpdateActions);
    connect(list, &QTreeWidget::currentItemChanged, this, &TTagExporterForm::UpdateActions);
    return list;
  };
  FSources = makeList("VST", QStringLiteral("Source Files"));
  FDestinations = makeList("VSTDestination", QStringLiteral("Destination Files"));
  // Both lists are built with two columns, but only destination rows carry a browse button in the
  // second.
  FSources->setColumnHidden(1, true);
  // The two lists scroll as one, so that a pair stays side by side.
  const auto follow = [this](QTreeWidget *Other) {
    return [this, Other](int Value) {
      // Setting the other scroll bar emits its own valueChanged, which would come straight back
      // here. If that bar has a shorter range, its clamped value would pull the first list back
      // while the user scrolls it.
      if (FScrolling)
        return;
      FScrolling = true;
      Other->verticalScrollBar()->setValue(Value);
      FScrolling = false;
    };
  };
  connect(FSources->verticalScrollBar(), &QScrollBar::valueChanged, this, follow(FDestinations));
  connect(FDestinations->verticalScrollBar(), &QScrollBar::valueChanged, this, follow(FSources));

  const auto toolbar =
      [this](std::initializer_list<std::tuple<const char *, const char *, const char *, std::function<void()>>> Items) {
        auto *bar = new QToolBar(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const auto &[name, caption, hint, run] : Items) {
          QAction *a = bar->addAction(QString::fromLatin1(caption));
          a->setObjectName(QString::fromLatin1(name));
          // An empty hint leaves the tooltip unset, and Qt then shows the action's caption
          // instead.
          if (*hint)
            a->setToolTip(QString::fromLatin1(hint));
          // The connection keeps its own copy of the function, since the list of items is gone
          // once the toolbar is built.
          connect(a, &QAction::triggered, this, run);
        }
        return bar;
      };
  auto *left = new QVBoxLayout, *right = new QVBoxLayout;
  left->addWidget(toolbar({
      {"AddFilesAction", "Add Source Files...", "Add one or more source files",
       [this] {
         for (const QString &file : QFileDialog::getOpenFileNames(this, QString(), QString(), fileDialogFilter()))
           AddSourceFile(file);
       }},
      {"AddFolderAction", "Add Directory...", "Add a directory recursively",
       [this] {
         for (const QString &file : scanFolder(this))
           AddSourceFile(file);
       }},
      {"DeleteAction", "Remove", "Remove Source Files", [this] { DeleteSelectedSources(); }},
      {"SourceMoveUpAction", "Move Up", "", [this] { MoveRow(FSources, -1); }},
      {"SourceMoveDownAction", "Move Down", "", [this] { MoveRow(FSources, 1); }},
  }));
  left->addWidget(FSources, 1);
  right->addWidget(toolbar({
      {"AddDestinationFilesAction", "Add Destination Files", "Add destination files",
       [this] { AddDestinationFiles(QFileDialog::getOpenFileNames(this, QString(), QString(), fileDialogFilter())); }},
      {"AddDestFolderAction", "Add Directory...", "Add a directory with destination files recursively",
       [this] { AddDestinationFiles(scanFolder(this)); }},
      {"SelectDestFileAction", "Browse...", "Browse for destination file",
       [this] {
         // Works on the current row, not on the selection; the "..." button in a row reaches the
         // same method with its own item.
         if (QTreeWidgetItem *item = FDestinations->currentItem())
           browseDestination(item);
       }},
      {"ClearDestItemsAction", "Clear Selected", "", [this] { ClearSelectedDestinations(); }},
      {"DestMoveUpAction", "Move Up", "", [this] { MoveRow(FDestinations, -1); }},
      {"DestMoveDownAction", "Move Down", "", [this] { MoveRow(FDestinations, 1); }},
  }));
  right->addWidget(FDestinations, 1);
  lists->addLayout(left, 1);
  lists->addLayout(right, 1);
  layout->addLayout(lists, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // OK only closes the dialog with Accepted. The copying is started by Execute afterwards, so code
  // that runs the dialog in another way has to call ExportTags itself.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateActions();
  DialogCreated();
}

// The form lives on the stack and outlasts exec(), so its lists can still be read by ExportTags
// after the window has closed.
void TTagExporterForm::Execute(const QStringList &InitialFiles, TManagementDataModule *Management,
                               TLumoraDataModule *Collection, QWidget *Parent)
{
  TTagExporterForm form(Management, Collection, Parent);
  form.AddSelectedFiles(InitialFiles);
  if (form.exec() == QDialog::Accepted)
    form.ExportTags();
}

void TTagExporterForm::AddSelectedFiles(const QStringList &Files)
{
  if (L2Global() && L2Global()->IsInformationBrowserActive())
    return;
  // Files that no longer exist or are of an unsupported type are passed over without a message.
  // The check is made here and not in AddSourceFile, so files picked by hand do not go through it.
  for (const QString &file : Files)
    if (QFileInfo::exists(file) && TVXAClassHelper::IsSupportedAudioFile(file))
      AddSourceFile(file);
}

// Searches child objects at any depth, which is how actions owned by the toolbars are found. The
// result is null for an unknown name, so the names in UpdateActions must match the object names
// given in the constructor.
QAction *TTagExporterForm::Action(const QString &Name) const { return findChild<QAction *>(Name); }

QTreeWidgetItem *TTagExporterForm::addRow(QTreeWidget *List, const QString &FileName, int Pair)
{
  // Constructing the item with the list as parent appends it as the last top-level row.
  auto *item = new QTreeWidgetItem(List);
  // One height in both lists, so that each pair stands on one line.
  item->setSizeHint(0, QSize(0, kRowHeight));
  item->setData(0, kPairRole, Pair);
  setRowFile(item, FileName);
  return item;
}

// Stored path, visible name and tooltip are changed together here so that they cannot drift apart.
// An empty FileName empties the row but keeps it in place.
void TTagExporterForm::setRowFile(QTreeWidgetItem *Item, const QString &FileName)
{
  Item->setData(0, kFileRole, FileName);
  Item->setText(0, QFileInfo(FileName).fileName());
  Item->setToolTip(0, FileName);
}

// The item must already be in FDestinations, as setItemWidget works on an item's place in its
// tree. The tree owns the button, and the click handler holds the item pointer, so a button must
// not outlive its row.
void TTagExporterForm::addDestinationButton(QTreeWidgetItem *Item)
{
  auto *button = new QToolButton(FDestinations);
  button->setObjectName(QStringLiteral("BrowseButton"));
  button->setText(QStringLiteral("..."));
  button->setToolTip(QStringLiteral("Browse for destination file"));
  button->setAutoRaise(true);
  button->setFixedSize(24, kRowHeight);
  connect(button, &QToolButton::clicked, this, [this, Item] { browseDestination(Item); });
  FDestinations->setItemWidget(Item, 1, button);
}

void TTagExporterForm::AddSourceFile(const QString &FileName)
{
  const int pair = FSources->topLevelItemCount() + 1;
  addRow(FSources, FileName, pair);
  addDestinationButton(addRow(FDestinations, QString(), pair));
  repaintRows(FSources);
  repaintRows(FDestinations);
  UpdateActions();
}

// Filling overwrites names already there, and files beyond the last row are dropped, because only
// AddSourceFile creates rows. With 6 rows, rows 4 and 2 selected and 5 files, the start goes from
// 6 to 4 to 2, files land in rows 2 to 5 and the fifth is left out. With no selection it starts at
// row 0.
void TTagExporterForm::AddDestinationFiles(const QStringList &Files)
{
  int row = 0;
  if (const QList<QTreeWidgetItem *> selected = FDestinations->selectedItems(); !selected.isEmpty()) {
    row = FDestinations->topLevelItemCount();
    // The selection is not promised to come in row order, so the smallest index is searched for.
    for (QTreeWidgetItem *item : selected)
      row = std::min(row, FDestinations->indexOfTopLevelItem(item));
  }
  for (const QString &file : Files) {
    if (row >= FDestinations->topLevelItemCount())
      break;
    SetDestinationFile(row++, file);
  }
}

void TTagExporterForm::SetDestinationFile(int Row, const QString &FileName)
{
  if (QTreeWidgetItem *item = FDestinations->topLevelItem(Row))
    setRowFile(item, FileName);
}

void TTagExporterForm::browseDestination(QTreeWidgetItem *Item)
{
  const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), fileDialogFilter());
  // Cancelling keeps the file the row already had.
  if (!file.isEmpty())
    setRowFile(Item, file);
}

void TTagExporterForm::DeleteSelectedSources()
{
  const QList<QTreeWidgetItem *> selected = FSources->selectedItems();
  for (QTreeWidgetItem *source : selected) {
    const int pair = source->data(0, kPairRole).toInt();
    for (int i = 0; i < FDestinations->topLevelItemCount(); ++i)
      if (FDestinations->topLevelItem(i)->data(0, kPairRole).toInt() == pair) {
        delete FDestinations->takeTopLevelItem(i);
        break;
      }
  }
  // The source items are deleted only after the loop, which still reads their pair numbers.
  // Deleting an item also takes it out of its tree.
  qDeleteAll(selected);
  repaintRows(FSources);
  repaintRows(FDestinations);
  UpdateActions();
}

void TTagExporterForm::ClearSelectedDestinations()
{
  // Rows are emptied, not removed, so the rows below keep their position beside their sources;
  // ExportTags skips rows without a destination.
  for (QTreeWidgetItem *item : FDestinations->selectedItems())
    setRowFile(item, QString());
}

void TTagExporterForm::MoveRow(QTreeWidget *List, int Delta)
{
  QTreeWidgetItem *item = List->currentItem();
  if (!item)
    return;
  const int row = List->indexOfTopLevelItem(item), target = row + Delta;
  // Moving past either end does nothing: row 0 with Delta -1 gives target -1.
  if (target < 0 || target >= List->topLevelItemCount())
    return;
  // The row widget (the browse button) goes with the row: it is made again for the moved item.
  List->takeTopLevelItem(row);
  List->insertTopLevelItem(target, item);
  if (List == FDestinations)
    addDestinationButton(item);
  // Taking the item out made another row current. Setting it again lets repeated Move Up or Move
  // Down clicks carry on with the same file.
  List->setCurrentItem(item);
  repaintRows(List);
  UpdateActions();
}

// The colour is stored in the item and moves with it, so the stripes have to be set anew after
// rows are added, removed or moved. Rows 0, 2, 4 get the base colour, rows 1, 3, 5 the alternate
// one.
void TTagExporterForm::repaintRows(QTreeWidget *List)
{
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    List->topLevelItem(i)->setBackground(0, i % 2 == 1 ? palette().alternateBase() : palette().base());
}

void TTagExporterForm::UpdateActions()
{
  const auto moves = [this](QTreeWidget *List, const char *Up, const char *Down) {
    QTreeWidgetItem *item = List->currentItem();
    // Without a current item the row is -1, which fails both tests below and disables both moves.
    // In a list of one row, row 0 fails them too.
    const int row = item ? List->indexOfTopLevelItem(item) : -1;
    Action(QString::fromLatin1(Up))->setEnabled(row > 0);
    Action(QString::fromLatin1(Down))->setEnabled(row >= 0 && row < List->topLevelItemCount() - 1);
  };
  moves(FSources, "SourceMoveUpAction", "SourceMoveDownAction");
  moves(FDestinations, "DestMoveUpAction", "DestMoveDownAction");
  Action(QStringLiteral("DeleteAction"))->setEnabled(!FSources->selectedItems().isEmpty());
  Action(QStringLiteral("ClearDestItemsAction"))->setEnabled(!FDestinations->selectedItems().isEmpty());
  // Browse chooses the file of the focused destination row.
  Action(QStringLiteral("SelectDestFileAction"))->setEnabled(FDestinations->currentItem() != nullptr);
}

// A row outside the list gives an empty string, the same answer as for a row without a file.
QString TTagExporterForm::SourceFile(int Row) const
{
  const QTreeWidgetItem *item = FSources->topLevelItem(Row);
  return item ? item->data(0, kFileRole).toString() : QString();
}

QString TTagExporterForm::DestinationFile(int Row) const
{
  const QTreeWidgetItem *item = FDestinations->topLevelItem(Row);
  return item ? item->data(0, kFileRole).toString() : QString();
}

// Returns true once the destination has its new tags. A source that cannot be read throws, which
// leaves the loop in ExportTags, while a failed write returns false and lets the next pair go
// ahead.
bool TTagExporterForm::exportPair(const QString &Source, const QString &Destination)
{
  TVXAAudioFile source;
  if (!source.LoadFromFile(Source))
    throw EVXAAudioFile(QStringLiteral("The file could not be read: %1").arg(Source));
  // Files other than MPEG first get their properties copied to ID3v2, the form in which the tags
  // are handed over below. Pictures need a separate step for FLAC and WMA; other types, such as
  // OGG, get the property copy alone.
  if (!TVXAClassHelper::IsMPEGFile(Source)) {
    source.FrameEditor().CopyAllPropertiesToID3v2();
    const QString suffix = QFileInfo(Source).suffix().toLower();
    if (suffix == QLatin1String("flac"))
      source.FrameEditor().CopyVorbisPicturesToID3v2();
    else if (suffix == QLatin1String("wma"))
      source.FrameEditor().CopyASFPicturesToID3v2();
  }
  // Read before the lyrics are set below. It decides twice: which tag files are saved, and which
  // tags the destination has to lose at the end.
  const TTagPresence tags = source.GetExistingTags();
  // The Lyrics3v2 tag file takes its lyrics from the ID3v2 values: lyrics an MP3 holds only in its
  // Lyrics3v2 tag would otherwise be lost on the way.
  if (tags.Lyrics3)
    if (const QString lyrics = source.GetLyrics(); !lyrics.isEmpty())
      source.SetLyrics(lyrics);
  TL2Global *global = L2Global();
  // The ID3v2 file is always asked for; an empty path stands for a tag the source does not have.
  // This has to come after the conversion and the lyrics step, whose results it saves. L2Global()
  // must exist by now, as it supplies the paths and the read-only setting.
  const TSavedTagFiles saved(source, global->GetTempID3v2BackupFile(),
                             tags.ID3v1 ? global->GetTempID3v1BackupFile() : QString(),
                             tags.Lyrics3 ? global->GetTempLyrics3BackupFile() : QString());

  // The destination's old tags are replaced by the one write below and only by it: a failed
  // write leaves them as they were.
  const int detailId = FCollection ? FCollection->GetDetailIdByFileName(Destination) : -1;
  if (!TThrededTagUpdateManager::ApplyTagsToFile(
          Destination, saved.ID3v2, saved.ID3v1, saved.Lyrics3, detailId, global->Session().OverrideReadonly(),
          FManagement ? &FManagement->Connection() : nullptr, false, true, nullptr))
    return false;
  // What the source has none of goes from the destination only once its new tags are in.
  TVXAAudioFile written;
  if (!written.LoadFromFile(Destination))
    return false;
  const TTagPresence left = written.GetExistingTags();
  // Example: the source has ID3v1 but no Lyrics3 tag and the destination still holds both. The
  // first condition is false and the second true, so the call is made with only the Lyrics3 flag
  // set. When the source has both kinds, the file is not touched again.
  if ((left.ID3v1 && !tags.ID3v1) || (left.Lyrics3 && !tags.Lyrics3))
    TVXAAudioFileWriter::RemoveTagsFromFile(Destination, false, left.ID3v1 && !tags.ID3v1,
                                            left.Lyrics3 && !tags.Lyrics3, false, false);
  if (FManagement) {
    QString error;
    FManagement->DBUpdateMP3DetailByFilename(Destination, error);
    // A database error is only logged: the file itself has already been changed, so the pair still
    // counts as written.
    if (!error.isEmpty())
      LogMessage(error);
  }
  return true;
}

QStringList TTagExporterForm::ExportTags()
{
  const int count = FSources->topLevelItemCount();
  QStringList written;
  TNewProgressForm::ShowProgressForm(count, 2, false, {});
  struct TFinish
  {
    TTagExporterForm *Form;
    QStringList &Written;
    // Placed in a destructor so that it runs both after a full pass and after one cut short by an
    // exception. The progress form is closed first, and regrouping is skipped when there is no
    // management module or nothing was written.
    ~TFinish()
    {
      TNewProgressForm::CloseProgressForm();
      if (!Form->FManagement || Written.isEmpty())
        return;
      Form->FManagement->UpdateArtistsAndGenres(false);
      QString error;
      TAlbumDetailUpdateDataModule(*Form->FManagement).RegroupAlbums(Written, false, &error);
      if (!error.isEmpty())
        LogMessage(error);
    }
  };
  // The rows read back from the destinations reach the views once, when the albums have followed.
  TChangeBatch announced;
  // Must be declared after the batch: locals are destroyed in reverse order, so the regrouping in
  // TFinish still happens while the batch is open.
  TFinish finish{this, written};
  try {
    // Pairs are formed by row position alone, and the second bound stops the loop at the end of
    // the shorter list.
    for (int n = 0; n < count && n < FDestinations->topLevelItemCount(); ++n) {
      const QString source = SourceFile(n), destination = DestinationFile(n);
      // Comes before the check for a usable destination, so skipped rows count as progress too and
      // the last row reaches the full count.
      TNewProgressForm::UpdateProgressForm(QFileInfo(source).fileName(), n + 1, count, QString());
      // The loop runs in the GUI thread; without this the progress form would not repaint between
      // files.
      QApplication::processEvents();
      if (destination.isEmpty() || !QFileInfo::exists(destination))
        continue;
      // A pair that returns false is left out of the result, and with it out of the album
      // regrouping.
      if (exportPair(source, destination))
        written << destination;
    }
  } catch (const std::exception &error) {
    // The exception ends the run, so later rows are not tried. Destinations finished before it
    // keep their new tags.
    LogMessage(QStringLiteral("Export/Import Tags stopped: %1").arg(QString::fromUtf8(error.what())), llError);
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
  }
  return written;
}
