/*
 * Shows the files of one folder in a tree and runs the file commands on them: tools, queueing,
 * moving, copying and deleting. A folder arrives by event or by ShowStoredFilesUnder;
 * readKnownFiles then maps the stored paths to track ids, and showFolderFiles hands that map to
 * the container and scans the disk. The map must be read before the scan, and it later supplies
 * the ids for tools, deletion and selection events. Commands are actions made once in
 * buildActions, and most collect their files through PrepareToolFiles. Services and settings may
 * be absent, in which case a default applies or the command does nothing.
 */
#include "browser/album/FBFileListUnit.h"

#include "core/EventCodes.h"
#include "browser/dialogs/SelectColumnsDialogBaseFormUnit.h"
#include "browser/tracklist/AFEContainerUnit.h"
#include "browser/tracklist/ColumnTemplateMenuUnit.h"
#include "browser/tracklist/TrackListColumnFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoDataSet.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

namespace FBFileListUnit_cpp {

// Text numbers. The three summary patterns go to GetMiscCountString together with the row count,
// the others to GetMiscString.
enum : int {
  kFileListNoSelection = 58,
  kFileListOneSelected = 59,
  kFileListSeveralSelected = 60,
  kPendingJobs = 236,
  kCopyCaption = 270,
  kMoveCaption = 271,
};
const int kFindFolder = 69;

// Null while there is no global object, so callers test it and bring their own default.
TRegLumora *fileListSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }
// Dereferences the session without a test: it has to exist before the list is used.
TLumoraSession &fileListSession() { return *TLumoraSession::GetSession(); }

QString withDelimiter(const QString &Folder)
{
  // Empty means "no folder" to the callers and must not turn into "/".
  if (Folder.isEmpty())
    return Folder;
  QString folder = QDir::fromNativeSeparators(Folder);
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString withoutDelimiter(const QString &Folder)
{
  // The length test keeps the root "/" whole; "/music/" becomes "/music".
  return Folder.size() > 1 && Folder.endsWith(QLatin1Char('/')) ? Folder.left(Folder.size() - 1) : Folder;
}

// The folder tree: incremental search matches the beginning of the text in the sort column.
class TFBTreeView : public QTreeView
{
public:
  TFBTreeView(QWidget *Parent, std::function<int()> SortColumn) : QTreeView(Parent), FSortColumn(std::move(SortColumn))
  {}

  // While the list's files are dragged, a folder of the music library that they are dropped on
  // takes the list's selection (and moves it with the list's own rules) instead of plain files.
  void startDrag(Qt::DropActions Supported) override
  {
    // The base call returns only when the drag has ended, so the flag covers exactly the time of
    // the drag.
    TLumoraSession::GetSession()->SetFileBrowserDragging(true);
    QTreeView::startDrag(Supported);
    TLumoraSession::GetSession()->SetFileBrowserDragging(false);
  }

  void keyboardSearch(const QString &Search) override
  {
    if (Search.isEmpty() || !model())
      return;
    const int column = FSortColumn ? FSortColumn() : -1;
    // Without a sorted column there is no text to compare with, and the key is ignored.
    if (column < 0 || column >= model()->columnCount())
      return;
    // Keys that follow each other within the timeout extend the search text, "a" then "b"
    // searching for "ab"; after a longer pause a new text begins. The clock is invalid before the
    // first key.
    if (!FClock.isValid() || FClock.elapsed() > TFBFileList::kIncrementalSearchTimeout)
      FTyped.clear();
    FClock.start();
    FTyped += Search;
    // From the last hit (the current row) down to the end, then from the top: the rows shown.
    QModelIndex start =
        currentIndex().isValid() ? currentIndex().siblingAtColumn(0) : model()->index(0, 0, rootIndex());
    // The current row is tested first, so a longer text stays on its hit as long as that still
    // matches. Column 0 is used throughout because the end of the round is found by comparing
    // indexes.
    QModelIndex row = start;
    while (row.isValid()) {
      const QString text = row.siblingAtColumn(column).data(Qt::DisplayRole).toString();
      if (!text.isEmpty() && text.startsWith(FTyped, Qt::CaseInsensitive)) {
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(row);
        return;
      }
      // indexBelow follows the rows as displayed, so children of collapsed rows are not searched.
      row = indexBelow(row);
      if (!row.isValid())
        row = model()->index(0, 0, rootIndex());
      // Back at the starting row: no displayed row matches, and the selection stays as it was.
      if (row == start)
        break;
    }
  }

private:
  std::function<int()> FSortColumn;
  QString FTyped;
  QElapsedTimer FClock;
};

} // namespace FBFileListUnit_cpp

using namespace FBFileListUnit_cpp;

TFBFileList::TFBFileList(TServices Services) : FServices(std::move(Services))
{
  setObjectName(QStringLiteral("FBFileList"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The container is created from the tree and so does not exist yet; the function looks it up at
  // each search and gives -1 until then.
  FTree = new TFBTreeView(this, [this] { return FContainer ? FContainer->SortColumn() : -1; });
  FTree->setObjectName(QStringLiteral("VSTAFE"));
  layout->addWidget(FTree);
  FContainer = std::make_unique<TVXAAFEContainer>(FTree);
  FTree->setIndentation(18);
  FTree->setRootIsDecorated(true);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  FTree->installEventFilter(this);
  // Connected after the container is made, because a tree view has no selection model before it
  // has a model.
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFBFileList::selectionChanged);
  connect(FTree, &QTreeView::doubleClicked, this, [this] { DoubleClick(); });
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &Pos) { FPopupMenu->popup(FTree->viewport()->mapToGlobal(Pos)); });
  buildActions();
  UpdateSettings();
}

TFBFileList::~TFBFileList()
{
  // The container saves changed columns into its file while the tree still exists.
  FContainer.reset();
}

QAction *TFBFileList::FindAction(const QString &Name) const
{
  // A linear search by object name; an unknown name gives nullptr.
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// Creates the list's own actions first, since the menus then fetch them by name through
// FindAction. The same QAction can stand in several menus, as TagEditorAction does.
void TFBFileList::buildActions()
{
  const auto add = [this](const char *Name, const QString &Caption, const std::function<void()> &Run) {
    auto *action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    // Together with addAction on this frame, this makes a shortcut work while the tree or another
    // child has the focus, and not elsewhere in the window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, Run);
    addAction(action);
    FActions << action;
    return action;
  };
  // Commands that change files, tags or the database ask for party-mode access first.
  const auto guarded = [this](std::function<void()> Run) {
    return [this, Run] {
      // An unset PartyModeAccess counts as permission. The question is asked at each trigger, not
      // when the action is built.
      if (!FServices.PartyModeAccess || FServices.PartyModeAccess())
        Run();
    };
  };
  add("EnqueueAction", QStringLiteral("Enqueue and Play"), [this] { Enqueue(true, false); });
  add("EnqueueNextAction", QStringLiteral("Enqueue Next"), [this] { Enqueue(false, false); });
  add("EnqueueLastAction", QStringLiteral("Enqueue Last"), [this] { Enqueue(false, true); });
  add("AddToDatabaseAction", QStringLiteral("Add to Database"),
      guarded([this] { RunTool(QStringLiteral("AddToDatabase")); }));
  add("TagExaminerAction", QStringLiteral("Examine Tags..."), [this] { RunTool(QStringLiteral("TagExaminer")); });
  add("TagEditorAction", QStringLiteral("Edit Tags..."), guarded([this] { RunTool(QStringLiteral("TagEditor")); }));
  add("TagEditorSmAction", QStringLiteral("Edit Tags (Spreadsheet mode)..."),
      guarded([this] { RunTool(QStringLiteral("TagEditorSm")); }));
  add("FileRenameWizardAction", QStringLiteral("File Rename Wizard..."),
      guarded([this] { RunTool(QStringLiteral("FileRenameWizard")); }));
  add("MP3AnalyzerAction", QStringLiteral("MP3 Analyzer..."), [this] { RunTool(QStringLiteral("MP3Analyzer")); });
  QAction *remove = add("DeleteAction", QStringLiteral("Remove"), guarded([this] { DeleteFiles(); }));
  remove->setShortcut(QKeySequence::Delete);
  add("OpenAction", QStringLiteral("Open..."), [this] { OpenFocused(); });
  add("BrowsePathInMLAction", QStringLiteral("Browse Folder In Music Library"), [this] { BrowsePathInMusicLibrary(); });
  add("SelectAllAction", QStringLiteral("Select All"), [this] { FContainer->SelectAllVisible(); });
  add("ClearSelectionAction", QStringLiteral("Clear Selection"), [this] { FContainer->ClearSelection(); });
  add("InvertSelectionAction", QStringLiteral("Invert Selection"), [this] { FContainer->InvertSelection(); });
  add("MoveUpAction", QStringLiteral("Move Up"), [this] { FContainer->MoveSelectionUp(); });
  add("MoveDownAction", QStringLiteral("Move Down"), [this] { FContainer->MoveSelectionDown(); });
  add("AutoFitColumnsAction", QStringLiteral("Auto-Fit Columns"), [this] { FContainer->AutoFitColumns(); });
  add("ConfigureColumnsAction", QStringLiteral("Change Columns..."), [this] { configureColumns(); });
  add("DoubleClickAction", QString(), [this] { DoubleClick(); });

  const auto own = [this](const char *Name) { return FindAction(QLatin1String(Name)); };
  const auto shared = [this](const char *Name) -> QAction * {
    // Gives nullptr without the service or for a name it does not supply; the menu entry is then
    // left out.
    return FServices.ListAction ? FServices.ListAction(QLatin1String(Name)) : nullptr;
  };
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("FBPopupMenu"));
  FPopupMenu->addAction(own("AddToDatabaseAction"));
  FPopupMenu->addSeparator();
  QMenu *tags = FPopupMenu->addMenu(QStringLiteral("Tags"));
  tags->addAction(own("TagEditorAction"));
  tags->addAction(own("TagEditorSmAction"));
  tags->addAction(own("TagExaminerAction"));
  QMenu *tools = FPopupMenu->addMenu(QStringLiteral("Tools"));
  tools->addAction(own("TagEditorAction"));
  tools->addAction(own("FileRenameWizardAction"));
  tools->addAction(own("MP3AnalyzerAction"));
  QMenu *enqueue = FPopupMenu->addMenu(QStringLiteral("Enqueue to Active Playlist"));
  enqueue->setObjectName(QStringLiteral("EnqueueSubmenu"));
  enqueue->addAction(own("EnqueueAction"));
  enqueue->addAction(own("EnqueueNextAction"));
  enqueue->addAction(own("EnqueueLastAction"));
  // Visibility is decided at each opening, so a change of player shows without rebuilding the
  // menu.
  connect(enqueue, &QMenu::aboutToShow, this,
          [this] { FindAction(QStringLiteral("EnqueueNextAction"))->setVisible(!fileListSession().WinampPlayer()); });
  QMenu *select = FPopupMenu->addMenu(QStringLiteral("Select"));
  select->addAction(own("SelectAllAction"));
  select->addAction(own("ClearSelectionAction"));
  select->addAction(own("InvertSelectionAction"));
  // The outside programs the collection lists now, run on the selected files.
  QMenu *applications = FPopupMenu->addMenu(QStringLiteral("External Applications"));
  applications->setObjectName(QStringLiteral("SMExtAppsTBXSubmenuItem"));
  // Filled as the menu opens, and offered only when the collection lists an application.
  connect(FPopupMenu, &QMenu::aboutToShow, this, [this, applications] {
    if (FServices.FillAppLinkSubmenu)
      FServices.FillAppLinkSubmenu(applications);
    applications->menuAction()->setEnabled(!applications->isEmpty());
  });
  FPopupMenu->addSeparator();
  const std::pair<const char *, int> transfers[] = {{"actCopyFiles", kCopyCaption}, {"actMoveFiles", kMoveCaption}};
  for (const auto &[name, caption] : transfers)
    if (QAction *action = shared(name)) {
      // A separate entry with its own caption that passes its trigger on, so the shared action
      // keeps the text it has elsewhere.
      QAction *item = FPopupMenu->addAction(GetMiscString(caption));
      connect(item, &QAction::triggered, action, &QAction::trigger);
    }
  FPopupMenu->addAction(own("DeleteAction"));
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(own("BrowsePathInMLAction"));
  FPopupMenu->addAction(own("MoveUpAction"));
  FPopupMenu->addAction(own("MoveDownAction"));
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(own("OpenAction"));
  if (QAction *properties = shared("PropertiesAction"))
    FPopupMenu->addAction(properties);
  auto *header = new QMenu(this);
  header->setObjectName(QStringLiteral("FBHeaderPopupMenu"));
  FColumnsMenu = header->addMenu(QStringLiteral("Columns"));
  connect(FColumnsMenu, &QMenu::aboutToShow, this, &TFBFileList::fillColumnsMenu);
  header->addAction(own("AutoFitColumnsAction"));
  if (QAction *sorting = shared("SortingAction"))
    header->addAction(sorting);
  FTree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree->header(), &QWidget::customContextMenuRequested, this,
          [this, header](const QPoint &Pos) { header->popup(FTree->header()->mapToGlobal(Pos)); });
}

void TFBFileList::ensureColumns()
{
  // The column file is read (and brought up to date) when the list is first used.
  if (FColumnsLoaded)
    return;
  // Set before reading, so a column file that fails is logged once and not tried again at every
  // use.
  FColumnsLoaded = true;
  const QString columns = fileListSettings() ? fileListSettings()->GetFileBrowserColumnsFile() : QString();
  if (!columns.isEmpty())
    EnsureColumnsFile(columns);
  try {
    TRegLumora *store = fileListSettings();
    // Without settings the columns are not auto-fitted and italics are on.
    FContainer->CreateWithParamsFile(store && store->GetAutofitColumns(), !store || store->GetItalicize(), columns);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("The file browser's columns could not be read from %1: %2")
                   .arg(columns, QString::fromLocal8Bit(Error.what())),
               llWarning);
  }
}

void TFBFileList::showEvent(QShowEvent *Event)
{
  ensureColumns();
  TLumoraAbstractBrowserSubViewFrame::showEvent(Event);
}

void TFBFileList::UpdateSettings()
{
  FMasks.clear();
  TRegLumora *store = fileListSettings();
  const QString extensions = store ? store->GetFBExtensions() : QStringLiteral("cue,sfv,nfo,jpg");
  // Spaces around an extension are dropped and blank entries skipped: "cue, ,jpg" gives *.cue and
  // *.jpg.
  for (const QString &extension : extensions.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!extension.trimmed().isEmpty())
      FMasks << QStringLiteral("*.") + extension.trimmed();
  FContainer->ClearIconCache();
  const TColor colour = fileListSettings() ? fileListSettings()->GetFBNotInDBColor() : 255;
  FContainer->SetNotInDatabaseColor(
      QColor(TVXAClassHelper::RedOf(colour), TVXAClassHelper::GreenOf(colour), TVXAClassHelper::BlueOf(colour)));
  // Scans again so that new masks and colours take effect; the map of stored files is used as it
  // was last read.
  if (!FFolder.isEmpty())
    showFolderFiles(false);
}

// ============================================================================ the folder

void TFBFileList::readKnownFiles(bool Recursive)
{
  FKnownFiles.clear();
  if (!FServices.Collection || FFolder.isEmpty())
    return;
  const QString folder = withoutDelimiter(FFolder);
  try {
    TAdoDataSet rows(FServices.Collection->DBEConnection());
    const TSqlCondition query = TLumoraDataModule::FolderTracksQuery(folder, Recursive);
    rows.Open(query.Text(), query.Values());
    // The key is folder, slash and file name: D:/Music and a.mp3 with id 7 give D:/Music/a.mp3 for
    // 7. Lookups use the node's file name, so both have to be spelled alike.
    for (; !rows.Eof(); rows.Next())
      FKnownFiles.insert(rows.Field(1).toString() + QLatin1Char('/') + rows.Field(2).toString(), rows.Field(0).toInt());
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("The stored files of %1 could not be read: %2")
                   .arg(folder, QString::fromLocal8Bit(Error.what())),
               llWarning);
  }
}

// Lists a whole folder branch; the map has to be read recursively as well, or files in subfolders
// would count as not stored.
void TFBFileList::ShowStoredFilesUnder(const QString &Folder)
{
  FFolder = withDelimiter(Folder);
  readKnownFiles(true);
  showFolderFiles(true);
}

// Fills the tree from FFolder using the map readKnownFiles left behind. Callers that change the
// folder, or the files in it, read the map first.
void TFBFileList::showFolderFiles(bool Recursive)
{
  // Before the main window is complete the call has no effect, not even on the one-time sort flag.
  if (!fileListSession().MainFormBuilt())
    return;
  ensureColumns();
  // While this is set, eventFilter does not turn F5 into another refresh.
  FBusy = true;
  FContainer->SetRecursive(Recursive);
  FContainer->SetKnownFiles(FKnownFiles);
  // The request to keep the sort order holds for one fill and is then used up.
  if (FKeepCurrentSort)
    FContainer->SetKeepSort(true);
  FKeepCurrentSort = false;
  // No folder or a bare root empties the list instead of scanning a whole drive.
  if (FFolder.isEmpty() || FFolder == QLatin1String("/") || FFolder == QLatin1String("\\")) {
    FContainer->ClearList();
  } else {
    TL2Global::ShowStatusText(L2TranslationEngine().GetCategoryString(QStringLiteral("AudioBrowser"), 1), 0, -1);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The result is true for a cancelled scan, after which the list is emptied, so a partial
    // folder is not shown as if it were complete.
    const bool cancelled = FContainer->ScanFolder(withoutDelimiter(FFolder), FMasks);
    if (cancelled)
      FContainer->ClearList();
    else
      FContainer->FillFromScan(!ProgressWindow);
    QGuiApplication::restoreOverrideCursor();
    TL2Global::ShowStatusText(QString(), 0, -1);
  }
  // The recursive mode belongs to this fill alone and is switched off for whatever uses the
  // container next.
  FContainer->SetRecursive(false);
  FBusy = false;
  UpdateSelectionSummary();
}

void TFBFileList::SetKeepCurrentSort(bool Flag) { FKeepCurrentSort = Flag; }
void TFBFileList::Resort() { FContainer->RestoreSortOrder(true); }

// ============================================================================ selection

int TFBFileList::GetSelectedCount() const { return FContainer->GetSelectedCount(); }

QString TFBFileList::GetFocusedFileName() const
{
  // "Focused" here means the first selected node, not the tree's current row; without a selection
  // the name is empty.
  const TTrackNode *node = FContainer->GetFirstSelectedNode();
  return node ? TVXAContainer::GetNodeFileName(node) : QString();
}

QStringList TFBFileList::GetSelectedAudioFiles() const
{
  QStringList files;
  for (const TTrackNode *node : FContainer->SelectedNodes()) {
    const QString file = TVXAContainer::GetNodeFileName(node);
    // A file reached through several selected rows is listed once, and unsupported types are left
    // out.
    if (TVXAClassHelper::IsSupportedAudioFile(file) && !files.contains(file))
      files << file;
  }
  return files;
}

// Gives -1 both when nothing is selected and when the file is not in the map.
int TFBFileList::GetFocusedDetailId() const { return FKnownFiles.value(GetFocusedFileName(), -1); }

void TFBFileList::selectionChanged()
{
  const QString focused = GetFocusedFileName();
  // An empty selection is reported as a normal change with an empty name; only an existing name
  // missing from the map is announced as not in the database.
  if (focused.isEmpty() || FKnownFiles.contains(focused))
    FireBrowserEvent(BrowserEvent::evTrackSelectionChanged, focused);
  else
    FireBrowserEvent(BrowserEvent::evNotInDatabase, focused);
  UpdateSelectionSummary();
}

void TFBFileList::UpdateSelectionSummary()
{
  const int rows = FContainer->GetVisibleCount();
  int selected = FContainer->GetSelectedCount();
  const TTrackNode *first = FContainer->GetFirstSelectedNode();
  // When the first selected row is a sub-track, the summary uses the text for no selection.
  if (first && first->Parent)
    selected = 0;
  if (selected == 0) {
    FSummary = Format(GetMiscCountString(kFileListNoSelection, rows), {rows});
  } else if (selected == 1) {
    const TInfoStruct &info = first->Info;
    FSummary = Format(GetMiscCountString(kFileListOneSelected, rows),
                      {rows, info.Text(itFileName), TVXAClassHelper::FormatSize(info.FileSize, true),
                       info.Text(itLengthText), info.Bitrate});
  } else {
    TSelectionStruct summary;
    FContainer->GetSelectionSummary(summary);
    FSummary = Format(GetMiscCountString(kFileListSeveralSelected, rows),
                      {rows, TVXAClassHelper::FormatSize(summary.TotalSize, true), summary.TotalLength,
                       summary.AverageBitrate, TVXAClassHelper::FormatSize(summary.AverageSize, true)});
  }
  TL2Global::ShowStatusText(FSummary, 3, -1);
}

// ============================================================================ tools and the queue

bool TFBFileList::PrepareToolFiles(bool CheckJobs, TToolFileList &Files)
{
  FAborted = false;
  // With nothing selected the command takes all visible rows, unless the setting turns this off.
  if (FContainer->GetSelectedCount() == 0 && (!fileListSettings() || fileListSettings()->GetAutoSelectItems()))
    FContainer->SelectAllVisible();
  Files.Clear();
  for (const TTrackNode *node : FContainer->SelectedNodes()) {
    const QString file = TVXAContainer::GetNodeFileName(node);
    if (QFileInfo::exists(file) && TVXAClassHelper::IsSupportedAudioFile(file))
      Files.AddFile(file, FKnownFiles.value(file, -1), true);
  }
  if (!CheckJobs || !L2Global())
    return true;
  for (int i = 0; i < Files.GetCount(); ++i) {
    const QString file = Files.GetFileName(i);
    // A file in the job list ends the command without a question.
    if (L2Global()->IsFileInJobList(file, true)) {
      FAborted = true;
      return false;
    }
    // A file with pending jobs leads to a question: No stops the command, Yes runs the jobs now
    // and goes on with the next file.
    if (L2Global()->IsFileInPendingJobs(file, false)) {
      if (MessageDlg(Format(GetMiscString(kPendingJobs), {file}), mtConfirmation, mbYes | mbNo, mrYes) != mrYes) {
        FAborted = true;
        return false;
      }
      if (FServices.RunPendingJobs)
        FServices.RunPendingJobs();
    }
  }
  return true;
}

void TFBFileList::RunTool(const QString &Tool)
{
  TToolFileList files;
  if (!PrepareToolFiles(true, files))
    return;
  // Adding to the database has a service of its own that also needs the folder, so it returns
  // before the general tool call.
  if (Tool == QLatin1String("AddToDatabase")) {
    if (FServices.AddToDatabase)
      FServices.AddToDatabase(withoutDelimiter(FFolder), files);
    return;
  }
  if (FServices.RunTool)
    FServices.RunTool(Tool, files);
  // Renaming changes paths, so both the map and the list are read again; the old keys would no
  // longer match.
  if (Tool == QLatin1String("FileRenameWizard")) {
    readKnownFiles(false);
    showFolderFiles(false);
  }
}

// Puts the files at the end of the queue or directly after the current entry, and optionally
// starts playing. FPlayFile, set by DoubleClick, names the file to start with and is cleared on
// each way out.
void TFBFileList::Enqueue(bool Play, bool AtEnd)
{
  TToolFileList files;
  // Without the job check the result is always true, so only the number of files matters below.
  PrepareToolFiles(false, files);
  TPLSDataModule *queue = FServices.Queue ? FServices.Queue : GetPLSDataModule();
  if (!queue || files.GetCount() == 0) {
    FPlayFile.clear();
    return;
  }
  // Reached only when there are files to add, so an empty selection does not cost the user the
  // present queue.
  if (Play && fileListSettings() && fileListSettings()->GetClearPlaylistOnPlay())
    queue->ClearNowPlaying();
  int first = -1;
  int start = -1;
  if (AtEnd) {
    for (int i = 0; i < files.GetCount(); ++i) {
      const int index = queue->EnqueueAudioFile(files.GetFileName(i), -1);
      if (first < 0)
        first = index;
      if (files.GetFileName(i) == FPlayFile)
        start = index;
    }
  } else {
    // After the playing entry, in list order.
    int after = queue->GetNowPlayingList().GetCurrentIndex();
    for (int i = 0; i < files.GetCount(); ++i) {
      // With entry 3 current, the first file is asked for at 4; once the queue returns 4, the next
      // goes to 5. Without a current entry -1 is passed, as when adding at the end.
      const int index = queue->EnqueueAudioFile(files.GetFileName(i), after < 0 ? -1 : after + 1);
      // A refused file leaves the insert position alone, so the following one takes its place.
      if (index < 0)
        continue;
      if (first < 0)
        first = index;
      if (files.GetFileName(i) == FPlayFile)
        start = index;
      after = index;
    }
  }
  if (first >= 0)
    FireBrowserEvent(BrowserEvent::evQueueChanged);
  // Playing starts at the file that was double-clicked, or at the first one added when that file
  // is not among them.
  if (Play && first >= 0)
    queue->PlayEntryAt(start >= 0 ? start : first);
  FPlayFile.clear();
}

void TFBFileList::DoubleClick()
{
  FPlayFile.clear();
  // Without settings a double click enqueues and plays, which is action 2.
  const int action = fileListSettings() ? fileListSettings()->GetDoubleClickAction() : 2;
  const QString focused = GetFocusedFileName();
  // With "transfer all files" the clicked name is remembered before all rows are selected, since
  // afterwards the first selected row is no longer the clicked one. Action 5 keeps the selection
  // as it is.
  if (fileListSettings() && fileListSettings()->GetTransferAllFiles() && action != 5 && !focused.isEmpty()) {
    fileListSession().SetActivatedFileNode(focused);
    FPlayFile = focused;
    FContainer->SelectAllVisible();
  } else {
    fileListSession().SetActivatedFileNode(QString());
  }
  switch (action) {
  case 0: RunTool(QStringLiteral("MP3Analyzer")); break;
  case 1:
    // These two cases call RunTool directly and not through their actions, so the party-mode
    // question is repeated here.
    if (!FServices.PartyModeAccess || FServices.PartyModeAccess())
      RunTool(QStringLiteral("TagEditor"));
    break;
  case 2: Enqueue(true, false); break;
  case 5:
    if (FServices.LaunchDefaultApplication)
      FServices.LaunchDefaultApplication();
    break;
  case 6:
    if (!FServices.PartyModeAccess || FServices.PartyModeAccess())
      RunTool(QStringLiteral("FileRenameWizard"));
    break;
  default: break;
  }
  // The activated file is valid only during the action above and is taken back for every case.
  fileListSession().SetActivatedFileNode(QString());
}

// ============================================================================ files

void TFBFileList::MoveSelectedFilesTo(const QString &TargetFolder)
{
  // Moving is refused with a message while files are being added.
  if (fileListSession().AddingFiles()) {
    MessageDlg(L2TranslationEngine().GetCategoryString(QStringLiteral("ActionDM"), 4), mtInformation, mbOK, mrOk);
    return;
  }
  if (!FServices.MoveFiles)
    return;
  FServices.MoveFiles(GetSelectedAudioFiles(), TargetFolder);
  // The moved files leave the folder shown.
  readKnownFiles(false);
  showFolderFiles(false);
}

void TFBFileList::CopySelectedFilesTo(const QString &TargetFolder)
{
  if (FServices.CopyFiles)
    FServices.CopyFiles(GetSelectedAudioFiles(), TargetFolder);
}

// Goes through the action and not straight to DeleteFiles, so the party-mode question is asked.
void TFBFileList::DeleteSelected() { FindAction(QStringLiteral("DeleteAction"))->trigger(); }

// Moves the selected files to the trash, then removes their database tracks and rows. Files that
// cannot be moved keep both and are reported at the end.
void TFBFileList::DeleteFiles()
{
  if (FContainer->GetTotalCount() == 0)
    return;
  QList<TTrackNode *> selected;
  QStringList files;
  for (TTrackNode *node : FContainer->SelectedNodes()) {
    if (node->Parent)
      continue; // a sub-track is part of its file
    const QString file = TVXAContainer::GetNodeFileName(node);
    // Checked on the disk: rows whose file is missing, and folders, are passed over.
    if (QFileInfo(file).isFile()) {
      // The two lists grow together, so files[i] is the file of selected[i] in the loop below.
      selected << node;
      files << file;
    }
  }
  if (files.isEmpty())
    return;
  const bool confirmed =
      FServices.AskDelete
          ? FServices.AskDelete(files.size())
          : MessageDlg(QStringLiteral("Do you want to move the %1 selected files to the trash?").arg(files.size()),
                       mtConfirmation, mbYes | mbNo, mrYes) == mrYes;
  if (!confirmed)
    return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  FBusy = true;
  QList<TTrackNode *> gone;
  QStringList ids;
  QStringList kept;
  for (int i = 0; i < files.size(); ++i) {
    if (!LumoraFileOps::MoveToTrash(files[i])) {
      kept << files[i];
      continue;
    }
    gone << selected[i];
    // A file that is not stored yields -1 and adds no id, but its row still goes.
    if (const int id = FKnownFiles.value(files[i], -1); id > 0)
      ids << QString::number(id);
    FKnownFiles.remove(files[i]);
  }
  // Only the rows of files that are in the trash now leave the database and the list.
  if (!ids.isEmpty() && FServices.Collection)
    FServices.Collection->DeleteTracks(ids.join(QLatin1Char(',')));
  // Rows are removed in one step after the loop, so the collected node pointers stay usable until
  // then.
  FContainer->Model()->RemoveNodes(gone);
  FBusy = false;
  QGuiApplication::restoreOverrideCursor();
  UpdateSelectionSummary();
  // Reported only after the busy flag and the wait cursor are reset, because the message box waits
  // for the user.
  if (!kept.isEmpty()) {
    for (const QString &file : kept)
      LogMessage(QStringLiteral("Could not move to the trash: ") + file, llWarning);
    MessageDlg(QStringLiteral("These files could not be moved to the trash and stay where they are:\n") +
                   kept.join(QLatin1Char('\n')),
               mtError, mbOK, mrOk);
  }
}

void TFBFileList::OpenFocused()
{
  const QString file = GetFocusedFileName();
  if (!file.isEmpty())
    TL2Global::ShellOpen(file);
}

void TFBFileList::BrowsePathInMusicLibrary()
{
  if (FFolder.isEmpty())
    return;
  // The library is brought up first, then asked to find the folder.
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowMusicLibrary, -1, nullptr);
  TMusicLibraryFinder finder(kFindFolder, withoutDelimiter(FFolder));
  // The finder lives on the stack and is passed by address, so a receiver may use it only during
  // this call.
  FireBrowserEvent(BrowserEvent::evLocateInLibrary, -1, &finder);
}

void TFBFileList::fillColumnsMenu()
{
  // The menu is filled anew at each opening. Clearing does not delete the configure action,
  // because this frame owns it and not the menu.
  FColumnsMenu->clear();
  FColumnsMenu->addAction(FindAction(QStringLiteral("ConfigureColumnsAction")));
  FColumnsMenu->addSeparator();
  AddColumnTemplateItems(FColumnsMenu, wtkColumns, FContainer->ColumnFile(), [this](const QString &File) {
    if (fileListSettings())
      fileListSettings()->SetFileBrowserColumnsFile(File);
    FContainer->CreateColumnsFromFile(File);
  });
}

void TFBFileList::configureColumns()
{
  ensureColumns();
  // The dialog works on the column file, so changes made in the header are written there first;
  // otherwise it would show the former layout.
  if (FContainer->ColumnsChanged())
    FContainer->SaveColumns();
  QString file;
  try {
    TSelectColumnsDialogBaseForm dialog(this, 1, FContainer->ColumnFile());
    // Cancelling leaves the settings and the columns in use untouched.
    if (dialog.exec() != QDialog::Accepted)
      return;
    dialog.SaveTemplate(dialog.TemplateName());
    // The name is read after saving and is then both remembered in the settings and loaded into
    // the tree.
    file = dialog.FileName();
  } catch (const std::exception &Error) {
    MessageDlg(QString::fromLocal8Bit(Error.what()), mtError, mbOK, mrOk);
    return;
  }
  if (fileListSettings())
    fileListSettings()->SetFileBrowserColumnsFile(file);
  FContainer->CreateColumnsFromFile(file);
}

// ============================================================================ events

void TFBFileList::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  switch (Code) {
  case BrowserEvent::evPlayingRating:
    if (FServices.PlayingFile)
      FContainer->SetPlayingFileRating(FServices.PlayingFile(), quint8(Value.toInt()));
    break;
  case BrowserEvent::evDatabaseClosed:
    FContainer->ClearList();
    FireBrowserEvent(BrowserEvent::evThumbnailsFilled);
    UpdateSelectionSummary();
    break;
  case BrowserEvent::evFileBrowserFilesMoved:
    readKnownFiles(false);
    showFolderFiles(false);
    break;
  case BrowserEvent::evShowFolder:
    // The sender's type, not the event code, asks for the recursive list. A null sender fails the
    // cast and gets the plain folder.
    if (dynamic_cast<const TStoredFilesUnderRequest *>(Sender)) {
      ShowStoredFilesUnder(Value.toString());
      break;
    }
    FFolder = withDelimiter(Value.toString());
    readKnownFiles(false);
    showFolderFiles(false);
    break;
  default: break;
  }
}

bool TFBFileList::eventFilter(QObject *Watched, QEvent *Event)
{
  // Only notes which file list is active; the event still goes on to the tree.
  if (Watched == FTree && Event->type() == QEvent::FocusIn)
    fileListSession().SetActiveFileListName(QStringLiteral("FBFileList"));
  if (Watched == FTree && Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    // During a fill or while the container is reading, F5 is not taken here and passes on as an
    // ordinary key.
    if (key->key() == Qt::Key_F5 && !FBusy && !FContainer->IsReading()) {
      FireBrowserEvent(BrowserEvent::evRefresh);
      return true;
    }
    // Enter does the same as a double click. Returning true keeps the key from the tree, which
    // would otherwise handle it as well.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && FContainer->GetSelectedCount() > 0) {
      DoubleClick();
      return true;
    }
  }
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}
