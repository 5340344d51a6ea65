/*
 * Lets the user choose, create, open, rename and remove known databases, maintain the one in use,
 * and import into or export from the open collection. Three lists, one per engine, are filled from
 * the known rows of the system module. A selection is copied into the FChosen fields, Activate
 * tries a connection with them, done() stores the engine type, and ApplySelection writes the rest
 * after the dialog has returned. New and Open fill the same fields through chooseAndClose. The
 * imports instead end by closing the dialog as rejected, so no new choice is applied.
 */
#include "management/manager/DatabaseManagementFormUnit.h"

#include "browser/dialogs/RemoveItemsFormUnit.h"
#include "core/EventCodes.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/events/LumoraBaseEventManagerClassUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/management/ManagementDialogSql.h"
#include "database/SQLServerToolsUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "management/adding/AddFilesContext.h"
#include "management/jobs/ConvertDatabaseThreadUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "management/jobs/ImportMIBThreadUnit.h"
#include "management/ManagementFormsUnit.h"
#include "management/manager/MIBImportDialogFormUnit.h"
#include "management/adding/PlayerImportersUnit.h"
#include "management/databases/ServerDatabaseFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace DatabaseManagementFormUnit {

// Data roles kept on column 0 of a row. The file list sets the id alone; the server lists also
// keep port, user and stored server name, because the visible text can hold a fallback instead of
// the stored value.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kPortRole = Qt::UserRole + 2;
constexpr int kUserRole = Qt::UserRole + 3;
constexpr int kPathRole = Qt::UserRole + 4;

using ManagementForms::ErrorMessage;
using ManagementForms::TWaitCursor;

// Can be null, so the callers test the result before they use it.
TLumoraSession *session() { return TLumoraSession::GetSession(); }

} // namespace DatabaseManagementFormUnit

using namespace DatabaseManagementFormUnit;

// Builds the actions first, then the tool bar, the three pages and the buttons, and fills the
// lists last. The order matters: updateRemove and pageChanged look the actions up by object name
// and use the result without a null test, so the actions must exist before either of them runs.
TDatabaseManagementForm::TDatabaseManagementForm(TDatabaseManagementContext Context, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("DatabaseManagementForm")), FContext(std::move(Context))
{
  setWindowTitle(QStringLiteral("Database Management"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Database Management"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("This tool enables you to manage your Lumora Music Manager database(s)"));
  resize(720, 480);
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);

  // Makes an action and records it in FActions, where Action() finds it by its object name. A null
  // Slot means that the caller connects the action itself, as the tab-dependent and the server
  // actions do.
  auto makeAction = [this](const char *Name, const QString &Caption, void (TDatabaseManagementForm::*Slot)()) {
    auto *action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    if (Slot)
      connect(action, &QAction::triggered, this, Slot);
    FActions << action;
    return action;
  };
  // Gives a handler that looks at the current tab when it is triggered, not when it is built. The
  // pages are added in the order of TList, so the tab index converts directly: the file page calls
  // the method without an argument, the two server pages pass their list on.
  auto byTab = [this](void (TDatabaseManagementForm::*Access)(), void (TDatabaseManagementForm::*Server)(TList)) {
    return [this, Access, Server] {
      const int tab = FPages->currentIndex();
      if (tab == lAccess)
        (this->*Access)();
      else
        (this->*Server)(TList(tab));
    };
  };
  QAction *tbNew = makeAction("TBNewDatabaseAction", QStringLiteral("New..."), nullptr);
  tbNew->setToolTip(QStringLiteral("New Database"));
  connect(tbNew, &QAction::triggered, this,
          byTab(&TDatabaseManagementForm::NewDatabase, &TDatabaseManagementForm::NewServerDatabase));
  QAction *tbOpen = makeAction("TBOpenDBAction", QStringLiteral("Open..."), nullptr);
  tbOpen->setToolTip(QStringLiteral("Open Database"));
  connect(tbOpen, &QAction::triggered, this,
          byTab(&TDatabaseManagementForm::OpenDatabase, &TDatabaseManagementForm::OpenServerDatabase));
  QAction *tbRemove = makeAction("TBRemoveAction", QStringLiteral("Remove"), nullptr);
  tbRemove->setToolTip(QStringLiteral("Remove database"));
  // Nothing is selected yet; updateRemove switches this on once a row is chosen that is not the
  // running database.
  tbRemove->setEnabled(false);
  connect(tbRemove, &QAction::triggered, this,
          byTab(&TDatabaseManagementForm::RemoveDatabase, &TDatabaseManagementForm::RemoveServerDatabase));
  QAction *newAccess = makeAction("NewDatabaseAction", QStringLiteral("New..."), &TDatabaseManagementForm::NewDatabase);
  QAction *openAccess =
      makeAction("OpenDatabaseAction", QStringLiteral("Open..."), &TDatabaseManagementForm::OpenDatabase);
  QAction *deleteAccess =
      makeAction("DeleteDatabaseAction", QStringLiteral("Remove"), &TDatabaseManagementForm::RemoveDatabase);
  QAction *renameAccess =
      makeAction("RenameDatabaseAction", QStringLiteral("Rename"), &TDatabaseManagementForm::RenameDatabase);
  deleteAccess->setEnabled(false);
  renameAccess->setEnabled(false);
  QAction *removeMSDE = makeAction("RemoveMSDEDatabaseAction", QStringLiteral("Remove"), nullptr);
  connect(removeMSDE, &QAction::triggered, this, [this] { RemoveServerDatabase(lMSDE); });
  QAction *removeMySQL = makeAction("RemoveMySQLDatabaseAction", QStringLiteral("Remove"), nullptr);
  connect(removeMySQL, &QAction::triggered, this, [this] { RemoveServerDatabase(lMySQL); });
  QAction *compress = makeAction("CompressDatabaseAction", QStringLiteral("Compress Database"),
                                 &TDatabaseManagementForm::CompressDatabase);
  QAction *housekeep =
      makeAction("HousekeepAction", QStringLiteral("Housekeep Database"), &TDatabaseManagementForm::HousekeepDatabase);
  QAction *optimize = makeAction("OptimizeMSSQLAction", QStringLiteral("Optimize Database"),
                                 &TDatabaseManagementForm::OptimizeDatabase);

  auto *toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("ToolBar"));
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolBar->addAction(tbNew);
  toolBar->addAction(tbOpen);
  // Also sets FListImportMenu, which the file list's own menu needs further down, so this call has
  // to come before that menu is put together.
  buildImportExportMenus(toolBar);
  auto *tools = new QMenu(QStringLiteral("Tools"), this);
  tools->setObjectName(QStringLiteral("ToolsMenu"));
  tools->setToolTip(QStringLiteral("Tools"));
  tools->addAction(compress);
  tools->addAction(housekeep);
  tools->addAction(optimize);
  auto *toolsButton = new QToolButton(toolBar);
  toolsButton->setText(QStringLiteral("Tools"));
  toolsButton->setMenu(tools);
  toolsButton->setPopupMode(QToolButton::InstantPopup);
  toolBar->addWidget(toolsButton);
  toolBar->addSeparator();
  toolBar->addAction(tbRemove);
  layout->addWidget(toolBar);

  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl"));
  const char *names[3] = {"LV", "LVMSDE", "LVMySQL"};
  const QStringList columns[3] = {
      {QStringLiteral("Filename"), QStringLiteral("Path"), QStringLiteral("Last Accessed"), QStringLiteral("Size")},
      {QStringLiteral("Database Name"), QStringLiteral("Servername"), QStringLiteral("Last Accessed")},
      {QStringLiteral("Database Name"), QStringLiteral("Servername"), QStringLiteral("Port"),
       QStringLiteral("Last Accessed")}};
  const QString captions[3] = {QStringLiteral("Access Databases"), QStringLiteral("MSDE/SQL Server Databases"),
                               QStringLiteral("MySQL Databases")};
  const QString labels[3] = {
      QString(), QStringLiteral("MSDE/MS SQL Server: ") + ManagementForms::Settings().GetDatabaseServerName(),
      QStringLiteral("MySQL Server: ")};
  // Index i is the page index, the FLists index and the TList value at once. A page inserted
  // elsewhere would break byTab, updateRemove and the type numbers derived from the list.
  for (int i = 0; i < 3; ++i) {
    auto *page = new QWidget(FPages);
    auto *pageLayout = new QVBoxLayout(page);
    if (!labels[i].isEmpty())
      pageLayout->addWidget(new QLabel(labels[i], page));
    auto *list = new QTreeWidget(page);
    list->setObjectName(QLatin1String(names[i]));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns[i]);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Long folders are cut short rather than pushing the dates and sizes out of sight.
    list->header()->setStretchLastSection(false);
    // Column 1 is the folder in the file list and the server in the other two; it takes up the
    // space the remaining columns leave.
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    list->setTextElideMode(Qt::ElideMiddle);
    pageLayout->addWidget(list);
    FLists[i] = list;
    FPages->addTab(page, captions[i]);
    const TList which = TList(i);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, which] { selectionChanged(which); });
    // A double click is select and activate in one. It is ignored on the running database, for
    // which selectionChanged has already set FChosenType to 0.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, which] {
      QTreeWidgetItem *item = FLists[which]->currentItem();
      if (!item || !item->isSelected() ||
          (isCurrent(which) && FLists[which]->indexOfTopLevelItem(item) == FActiveRow[which]))
        return;
      // Engine types count from 1 and lists from 0, so the file list (0) gives type 1, SQL Server
      // (1) gives type 2 and MySQL (2) gives type 3.
      ManagementForms::Settings().SetDatabaseType(which + 1);
      if (TLumoraSession *s = session())
        s->SetDatabaseType(quint8(which + 1));
      Activate();
    });
  }
  // The file list's own menu: New, Open, Import (iTunes), Remove, Rename.
  FLists[lAccess]->setContextMenuPolicy(Qt::ActionsContextMenu);
  const auto separator = [this] {
    auto *line = new QAction(this);
    line->setSeparator(true);
    return line;
  };
  // The import entry is the action of a submenu built in buildImportExportMenus; the other entries
  // are the file actions themselves, so their enabled state follows updateRemove here too.
  FLists[lAccess]->addActions({newAccess, separator(), openAccess, FListImportMenu->menuAction(), separator(),
                               deleteAccess, separator(), renameAccess});
  layout->addWidget(FPages, 1);

  auto *buttons = new QDialogButtonBox(this);
  FOK = buttons->addButton(QStringLiteral("Activate"), QDialogButtonBox::AcceptRole);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setEnabled(false);
  buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  connect(FOK, &QPushButton::clicked, this, &TDatabaseManagementForm::Activate);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  FillLists();
  // Type 1 opens page 0, type 3 opens page 2 and type 2 opens page 1. The two flags hold the
  // engine in use for the life of the dialog; when both are false, isCurrent takes the file list
  // as the current one.
  const int type = ManagementForms::Settings().GetDatabaseType();
  FMSSQLCurrent = type == 2;
  FMySQLCurrent = type == 3;
  FPages->setCurrentIndex(type == 1 ? 0 : type == 3 ? 2 : 1);
  // Connected after the start page is set and then called once by hand. Connected earlier, a start
  // on the MySQL page would run the handler twice and, without a driver, show its message twice.
  connect(FPages, &QTabWidget::currentChanged, this, &TDatabaseManagementForm::pageChanged);
  pageChanged();
  DialogCreated();
}

// Linear search by object name. An unknown name gives null, and the callers here use the result
// directly, so renaming an action means changing the lookups too.
QAction *TDatabaseManagementForm::Action(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// Tells whether a list belongs to the engine in use, not whether a row is active. Callers combine
// it with FActiveRow: a row counts as the running database when both agree.
bool TDatabaseManagementForm::isCurrent(TList Which) const
{
  return Which == lMSDE ? FMSSQLCurrent : Which == lMySQL ? FMySQLCurrent : !FMSSQLCurrent && !FMySQLCurrent;
}

// Clears and rebuilds all three lists, which drops the selections and frees the old items.
// Pointers to rows taken before this call must not be used after it.
void TDatabaseManagementForm::FillLists()
{
  fillAccess();
  fillServer(lMSDE);
  fillServer(lMySQL);
}

namespace DatabaseManagementFormUnit {

// The ten most recently used rows of one stored type (0 file databases), newest first.
QList<TKnownDatabase> recentRows(TStandardDatabaseDataModule &System, int StoredType)
{
  // StoredType is not the engine type of the settings: the callers ask for 0 for files, 1 for SQL
  // Server and 3 for MySQL, while the settings use 1, 2 and 3.
  QList<TKnownDatabase> rows;
  for (const TKnownDatabase &row : System.GetKnownDatabases())
    if (row.StoredType == StoredType)
      rows << row;
  // The stable sort keeps rows with the same time in the order the system module gave them, so the
  // list does not reshuffle between two fills.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TKnownDatabase &A, const TKnownDatabase &B) { return A.LastTime > B.LastTime; });
  // mid() copes with fewer than ten rows and then returns what there is.
  return rows.mid(0, 10);
}

// A file that does not exist counts as size 0, so the column gets a text in that case as well.
QString fileSizeText(const QString &FileName)
{
  const QFileInfo info(FileName);
  return TVXAClassHelper::FormatSize(info.exists() ? info.size() : 0, true);
}

// Adds a slash only where the folder lacks one: "/music" and "/music/" both give "/music/a.sqlite"
// for "a.sqlite". The result is also compared as text with stored paths, so the one form matters.
QString joinPath(const QString &Folder, const QString &File)
{
  return Folder.endsWith(QLatin1Char('/')) ? Folder + File : Folder + QLatin1Char('/') + File;
}

// The file dialogs start in the user's data folder; a new file gets the extension ".sqlite".
QString askFile(QWidget *Parent, bool Save, const QString &Caption, const QString &Filter)
{
  // Returns an empty string when the user cancels or selects nothing, which the callers take as a
  // sign to stop. Save decides whether a name that does not exist yet is accepted.
  QFileDialog dialog(Parent, Caption, TRegLumora::GetUserDataFolder(), Filter);
  dialog.setObjectName(Save ? QStringLiteral("NewDatabaseDialog") : QStringLiteral("OpenDatabaseDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("sqlite"));
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                 : QString();
}

} // namespace DatabaseManagementFormUnit

// Shows the known database files that still exist. The ten newest rows are picked before the
// missing files are skipped, so with three of those ten gone the list shows seven; older rows do
// not move up.
void TDatabaseManagementForm::fillAccess()
{
  QTreeWidget *list = FLists[lAccess];
  list->clear();
  // -1 stands for no active row. No row has this index, so the comparisons with FActiveRow then
  // match nothing.
  FActiveRow[lAccess] = -1;
  if (!FContext.System)
    return;
  for (const TKnownDatabase &row : recentRows(*FContext.System, 0)) {
    const QString file = joinPath(row.Path, row.FileName);
    if (!QFileInfo(file).isFile())
      continue;
    auto *item =
        new QTreeWidgetItem(list, {row.FileName, row.Path,
                                   QLocale::system().toString(row.LastTime, QLocale::ShortFormat), fileSizeText(file)});
    item->setData(0, kIdRole, row.Id);
    // The index is read back from the list instead of being counted in the loop, because skipped
    // files would put a counter out of step with the rows.
    if (row.Active)
      FActiveRow[lAccess] = list->indexOfTopLevelItem(item);
  }
  setBold(lAccess);
}

// Fills one of the server lists. Here the active row is found by comparing name and server with
// the settings, whereas the file list goes by the Active mark of the row.
void TDatabaseManagementForm::fillServer(TList Which)
{
  QTreeWidget *list = FLists[Which];
  list->clear();
  FActiveRow[Which] = -1;
  if (!FContext.System)
    return;
  TRegLumora &settings = ManagementForms::Settings();
  for (const TKnownDatabase &row : recentRows(*FContext.System, Which == lMSDE ? 1 : 3)) {
    // A row without a server name is shown with a local one: the machine's host name for SQL
    // Server, "localhost" for MySQL. The stored, possibly empty name stays in kPathRole, since the
    // entry must later be found under it.
    const QString server = !row.Path.isEmpty() ? row.Path
                           : Which == lMSDE    ? QSysInfo::machineHostName()
                                               : QStringLiteral("localhost");
    const QString when = QLocale::system().toString(row.LastTime, QLocale::ShortFormat);
    auto *item = new QTreeWidgetItem(
        list, Which == lMSDE ? QStringList{row.FileName, server, when}
                             : QStringList{row.FileName, server,
                                           row.Port > 0 ? QString::number(row.Port) : QStringLiteral("3306"), when});
    item->setData(0, kIdRole, row.Id);
    // A port of 0 or less becomes 3306 here as well as in the visible column, so a later
    // connection uses the number the user saw.
    item->setData(0, kPortRole, row.Port > 0 ? row.Port : 3306);
    item->setData(0, kUserRole, row.User);
    item->setData(0, kPathRole, row.Path);
    if (row.FileName == settings.GetDatabaseName() && row.Path == settings.GetDatabaseServerName())
      FActiveRow[Which] = list->indexOfTopLevelItem(item);
  }
  setBold(Which);
}

// Sets the font on every row, not just on the active one, so that a row loses its bold face when
// it is no longer the active one.
void TDatabaseManagementForm::setBold(TList Which)
{
  QTreeWidget *list = FLists[Which];
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = list->topLevelItem(i);
    for (int c = 0; c < item->columnCount(); ++c) {
      QFont font = item->font(c);
      font.setBold(isCurrent(Which) && i == FActiveRow[Which]);
      item->setFont(c, font);
    }
  }
}

// In a list of another engine any selected row may be removed, even one marked active there, since
// that database is not running. In the current engine's list the active row is refused.
bool TDatabaseManagementForm::canRemove(TList Which) const
{
  // A chosen database that is not the one in use.
  const QTreeWidget *list = FLists[Which];
  const QList<QTreeWidgetItem *> selected = list->selectedItems();
  if (selected.isEmpty())
    return false;
  return !isCurrent(Which) || list->indexOfTopLevelItem(selected.first()) != FActiveRow[Which];
}

// The tool bar's Remove follows the visible page; the others follow their own list whatever page
// is shown. Call it after each change of page or selection.
void TDatabaseManagementForm::updateRemove()
{
  Action(QStringLiteral("TBRemoveAction"))->setEnabled(canRemove(TList(FPages->currentIndex())));
  Action(QStringLiteral("DeleteDatabaseAction"))->setEnabled(canRemove(lAccess));
  Action(QStringLiteral("RenameDatabaseAction"))->setEnabled(canRemove(lAccess));
  Action(QStringLiteral("RemoveMSDEDatabaseAction"))->setEnabled(canRemove(lMSDE));
  Action(QStringLiteral("RemoveMySQLDatabaseAction"))->setEnabled(canRemove(lMySQL));
}

// Compress depends on the page that is shown, Optimize on the engine in use, so Optimize stays
// available on other pages while SQL Server is the current engine. The MySQL page also checks for
// the driver, and the result is not needed there: the message is the purpose.
void TDatabaseManagementForm::pageChanged()
{
  updateRemove();
  Action(QStringLiteral("CompressDatabaseAction"))->setEnabled(FPages->currentIndex() == lAccess);
  Action(QStringLiteral("OptimizeMSSQLAction"))->setEnabled(FMSSQLCurrent);
  if (FPages->currentIndex() == lMySQL)
    mySqlSupported();
}

// Shows the message itself before it returns false, so callers just stop and add no message of
// their own.
bool TDatabaseManagementForm::mySqlSupported()
{
  if (AdoDriverAvailable(TAdoEngine::MySQL))
    return true;
  MessageDlg(GetMiscString(297).replace(QStringLiteral("%s"), QStringLiteral("Not installed")), mtError, mbOK);
  return false;
}

// Copies the selected row into the FChosen fields that Activate and ApplySelection work with. At
// most one list keeps a selection once a new database is chosen, so the fields and the visible
// selection agree.
void TDatabaseManagementForm::selectionChanged(TList Which)
{
  QTreeWidget *list = FLists[Which];
  QTreeWidgetItem *item = list->selectedItems().isEmpty() ? nullptr : list->selectedItems().first();
  const bool notActive = item && list->indexOfTopLevelItem(item) != FActiveRow[Which];
  updateRemove();
  if (item) {
    // The active database of the engine in use is the running one: choosing it again does nothing.
    if (isCurrent(Which) && !notActive) {
      FOK->setEnabled(false);
      // Type 0 means "nothing chosen": Activate returns at once and done() leaves the stored
      // engine type alone.
      FChosenType = 0;
      return;
    }
    FChosenId = item->data(0, kIdRole).toInt();
    // The password is not read for a mere selection. Clearing it drops the one of the previous
    // row, and Activate fetches the right one through FChosenId when it is needed.
    FChosenPassword.clear();
    if (Which == lAccess) {
      // For a file the name is the full path, for a server database just the database name; the
      // users of FChosenName tell the two apart by the type.
      FChosenName = joinPath(item->text(1), item->text(0));
      FChosenType = 1;
      FChosenServer.clear();
      FChosenUser.clear();
      FChosenPort = 0;
    } else {
      FChosenName = item->text(0);
      FChosenServer = item->text(1);
      FChosenUser = item->data(0, kUserRole).toString();
      FChosenPort = Which == lMySQL ? item->data(0, kPortRole).toInt() : 0;
      FChosenType = Which == lMSDE ? 2 : 3;
    }
    for (int other = 0; other < 3; ++other)
      if (other != Which) {
        // Without the blocker each cleared list would call this method again for its own, now
        // empty, selection.
        const QSignalBlocker block(FLists[other]);
        FLists[other]->clearSelection();
      }
    // Needed a second time, because the lists just cleared may have had their Remove actions
    // enabled by the first call.
    updateRemove();
  }
  FOK->setEnabled(item != nullptr);
}

// Used after a rename, a removal or a cancelled rename. A refilled list has lost its selection, so
// the button goes off even though the FChosen fields still hold the old row.
void TDatabaseManagementForm::updateActivate()
{
  bool any = false;
  for (QTreeWidget *list : FLists)
    any = any || !list->selectedItems().isEmpty();
  FOK->setEnabled(any && FChosenType != 0);
  updateRemove();
}

// Looks the password up by the row's id at the moment of use instead of keeping it in the list. A
// null item or a missing system module gives an empty string.
QString TDatabaseManagementForm::rowPassword(QTreeWidgetItem *Item) const
{
  return Item && FContext.System ? FContext.System->GetKnownDatabasePassword(Item->data(0, kIdRole).toInt())
                                 : QString();
}

// Opens and closes a trial connection before the dialog is allowed to close. If it fails, the
// message is shown, the dialog stays open and nothing is stored by this method.
void TDatabaseManagementForm::Activate()
{
  if (FChosenType == 0)
    return;
  // File databases are left out, and so is a choice with an id of -1, which has no known row to
  // read from. A password that is already set is kept.
  if (FChosenType != 1 && FChosenId >= 0 && FChosenPassword.isEmpty() && FContext.System)
    FChosenPassword = FContext.System->GetKnownDatabasePassword(FChosenId);
  try {
    TWaitCursor wait;
    // The name is passed both as file name and as database name, so one call serves all three
    // engines.
    TAdoConnection connection(TDatabaseConnection::BuildConnectionInfo(
        FChosenType, FChosenName, FChosenName, FChosenServer, FChosenUser, FChosenPassword, FChosenPort));
    connection.Open();
    connection.Close();
  } catch (const std::exception &Error) {
    // The wait cursor object was declared inside the try block, so it is already destroyed when
    // this message appears.
    MessageDlg(QStringLiteral("Error connecting to the selected server.\r\rMessage:\r%1").arg(ErrorMessage(Error)),
               mtError, mbOK);
    return;
  }
  FCloseWithOK = true;
  accept();
}

// accept() and reject() both end here. FCloseWithOK decides the final result, not the argument
// alone: once it is set, even a call with Rejected closes the dialog as accepted.
void TDatabaseManagementForm::done(int Result)
{
  if (Result == QDialog::Accepted)
    FCloseWithOK = true;
  // The type is stored before the dialog returns because ApplySelection reads it back from the
  // settings to decide which values to write. Type 0 fails the range test and changes nothing.
  if (FCloseWithOK && FChosenType >= 1 && FChosenType <= 3) {
    ManagementForms::Settings().SetDatabaseType(FChosenType);
    if (TLumoraSession *s = session())
      s->SetDatabaseType(quint8(FChosenType));
  }
  QDialog::done(FCloseWithOK ? QDialog::Accepted : QDialog::Rejected);
}

// Runs after an accepted dialog and relies on done() having stored the engine type. It writes the
// chosen database to the settings and registers it as the active one.
void TDatabaseManagementForm::ApplySelection()
{
  if (FChosenName.isEmpty() || !FContext.System)
    return;
  TRegLumora &settings = ManagementForms::Settings();
  const int type = settings.GetDatabaseType();
  // A file needs just its path; server, user, password and port are registered as empty or 0, and
  // the server settings keep their former values.
  if (type == 1) {
    settings.SetRecentDatabase(FChosenName);
    FContext.System->RegisterActiveDatabase(FChosenName, 1, QString(), QString(), QString(), 0);
    return;
  }
  // A second chance to read the password for a known row, in case it is still empty; databases
  // that were just created or opened have the id -1 and keep what their dialog gave.
  if (FChosenPassword.isEmpty() && FChosenId >= 0)
    FChosenPassword = FContext.System->GetKnownDatabasePassword(FChosenId);
  settings.SetDatabaseName(FChosenName);
  settings.SetDatabaseServerName(FChosenServer);
  settings.SetDatabaseUserName(FChosenUser);
  settings.SetDatabasePassword(FChosenPassword);
  // The port setting belongs to MySQL. For SQL Server it is left untouched and 0 is registered
  // instead.
  if (type == 3)
    settings.SetDatabasePort(FChosenPort);
  FContext.System->RegisterActiveDatabase(FChosenName, type, FChosenServer, FChosenUser, FChosenPassword,
                                          type == 3 ? FChosenPort : 0);
}

// The dialog lives on the stack and is still alive when ApplySelection reads its fields. Nothing
// is applied after a cancel. Without a parent the active window takes that part.
int TDatabaseManagementForm::Execute(TDatabaseManagementContext Context, QWidget *Parent)
{
  TDatabaseManagementForm form(std::move(Context), Parent ? Parent : QApplication::activeWindow());
  const int result = form.exec() == QDialog::Accepted ? mrOk : mrCancel;
  if (result == mrOk)
    form.ApplySelection();
  return result;
}

// The common end of New and Open for all engines. It skips Activate and its trial connection: the
// caller has already created the database or checked that it can be opened. The id -1 passed by
// the callers marks a choice that did not come from a list row.
void TDatabaseManagementForm::chooseAndClose(int Type, const QString &Name, const QString &Server, const QString &User,
                                             int Port, int Id, const QString &Password)
{
  if (FContext.System)
    FContext.System->RegisterActiveDatabase(Name, Type, Server, User, Password, Port);
  FillLists();
  FChosenType = Type;
  FChosenName = Name;
  FChosenServer = Server;
  FChosenUser = User;
  FChosenPort = Port;
  FChosenId = Id;
  FChosenPassword = Password;
  FCloseWithOK = true;
  accept();
}

// Asks for a file, creates the database and closes the dialog with it as the choice. The hooks in
// FContext, where set, replace the file dialog and the creation.
void TDatabaseManagementForm::NewDatabase()
{
  TRegLumora &settings = ManagementForms::Settings();
  QString file = FContext.AskNewFile
                     ? FContext.AskNewFile(TRegLumora::GetUserDataFolder())
                     : askFile(this, true, QStringLiteral("Select location and name for the new databae"),
                               QStringLiteral("Database Files (*.sqlite)"));
  if (file.isEmpty())
    return;
  // A name without an extension, such as "Jazz", becomes "Jazz.sqlite"; a name that has one is
  // kept. The file dialog adds the suffix too, but a name from the hook may come without it.
  if (QFileInfo(file).suffix().isEmpty())
    file += QStringLiteral(".sqlite");
  // Must come before the removal below, which would otherwise delete the file the settings name as
  // the recent database.
  if (file == settings.GetRecentDatabase()) {
    MessageDlg(GetMiscString(294), mtInformation, mbOK);
    return;
  }
  // Clears away an existing file of this name, so that the creation starts from nothing. The
  // result is not needed: usually there is no such file.
  QFile::remove(file);
  bool made = false;
  if (FContext.CreateDatabaseFile)
    made = FContext.CreateDatabaseFile(file);
  else {
    TDatabaseManagementDataModule module;
    module.UserDataFolder = TRegLumora::GetUserDataFolder();
    made = module.CreateNewDatabase(file);
  }
  if (!made) {
    MessageDlg(QStringLiteral("The database %1 could not be created.").arg(file), mtError, mbOK);
    return;
  }
  chooseAndClose(1, file, QString(), QString(), 0, -1, QString());
}

void TDatabaseManagementForm::OpenDatabase()
{
  const QString file = FContext.AskOpenFile ? FContext.AskOpenFile(TRegLumora::GetUserDataFolder())
                                            : askFile(this, false, QStringLiteral("Select Database"),
                                                      QStringLiteral("Databases (*.sqlite)"));
  // A cancelled dialog stops before the version check, so no connection is tried with an empty
  // name. For type 1 the file is what counts; database name and server are just filled in.
  if (file.isEmpty() ||
      !CheckDBVersionProceed(1, file, QStringLiteral("Lumora"), QStringLiteral("localhost"), {}, {}, 0))
    return;
  chooseAndClose(1, file, QString(), QString(), 0, -1, QString());
}

// Opens the database briefly to read its schema version. It returns true for "2.30" without asking
// and otherwise asks the user. It upgrades nothing itself; the result just says whether the caller
// may go on.
bool TDatabaseManagementForm::CheckDBVersionProceed(int Type, const QString &FileName, const QString &DatabaseName,
                                                    const QString &Server, const QString &User, const QString &Password,
                                                    int Port)
{
  QString version;
  try {
    TAdoConnection connection(
        TDatabaseConnection::BuildConnectionInfo(Type, FileName, DatabaseName, Server, User, Password, Port));
    connection.Open();
    version = ManagementDialogSql::SchemaVersion(connection);
    connection.Close();
  } catch (const std::exception &Error) {
    // Server databases come without a file name, so the message names the database instead. The
    // failure has then been reported, and callers return without a word.
    MessageDlg(QStringLiteral("%1\r\n%2").arg(FileName.isEmpty() ? DatabaseName : FileName, ErrorMessage(Error)),
               mtError, mbOK);
    return false;
  }
  if (version == QLatin1String("2.30"))
    return true;
  return MessageDlg(
             QStringLiteral(
                 "Upgrade database\r\n\r\nThe database you are opening must be upgraded to be able to \r\nuse it with "
                 "this version of Lumora Music Manager.\r\nWould you like to upgrade the database now?\r\n\r\nNote:\r\n"
                 "Once upgraded, the database will not work with older versions \r\nof Lumora Music Manager."),
             mtConfirmation, mbYes | mbNo) != mrNo;
}

// Replaces the extension of the answer with ".sqlite". For "Jazz.mdb" the suffix has 3 characters,
// so 8 - 3 - 1 = 4 are kept and the result is "Jazz.sqlite"; "Jazz" gives the same. Invalid
// characters become "_" at the end, when the name is complete.
QString TDatabaseManagementForm::RenamedFileName(const QString &Answer)
{
  const QFileInfo info(Answer);
  const QString base = info.suffix().isEmpty() ? Answer : Answer.left(Answer.size() - info.suffix().size() - 1);
  return TVXAClassHelper::ReplaceInvalidFileNameChars(base + QStringLiteral(".sqlite"), QStringLiteral("_"));
}

// Renames the file on disk first and then the places that refer to it. The running database cannot
// get here through the menu, since canRemove disables the action for it.
void TDatabaseManagementForm::RenameDatabase()
{
  QTreeWidget *list = FLists[lAccess];
  QTreeWidgetItem *item = list->currentItem();
  if (!item || !item->isSelected() || !FContext.System)
    return;
  const QString oldFile = joinPath(item->text(1), item->text(0));
  const QString proposed = QFileInfo(item->text(0)).completeBaseName();
  QString answer;
  bool ok = false;
  if (FContext.AskNewName)
    ok = FContext.AskNewName(proposed, answer);
  else
    answer = QInputDialog::getText(this, GetMiscString(90), GetMiscString(5), QLineEdit::Normal, proposed, &ok);
  if (!ok || answer.isEmpty()) {
    updateActivate();
    return;
  }
  const QString newFile = joinPath(item->text(1), RenamedFileName(answer));
  // The tests run from left to right, so the rename is tried only for a different name that is not
  // taken. If one of them fails, the known list and the settings keep the old name, which still
  // matches the file.
  if (newFile != oldFile && !QFileInfo::exists(newFile) && QFile::rename(oldFile, newFile)) {
    FContext.System->MoveDatabaseEntry(oldFile, newFile);
    // The recent database can be this file even while a server engine is in use, so the setting
    // has to follow the rename.
    if (ManagementForms::Settings().GetRecentDatabase() == oldFile)
      ManagementForms::Settings().SetRecentDatabase(newFile);
    fillAccess();
  }
  updateActivate();
}

// Takes the entry off the list and, if the user wants it, deletes the file as well. The dialog
// gets databaseOnly as true, and the file is touched only if it comes back false.
void TDatabaseManagementForm::RemoveDatabase()
{
  QTreeWidgetItem *item = FLists[lAccess]->currentItem();
  if (!item || !item->isSelected() || !FContext.System)
    return;
  bool databaseOnly = true;
  if (TRemoveItemsForm::ExecuteForDatabase(databaseOnly, this) != mrOk)
    return;
  // Built before the list is refilled, because fillAccess destroys the item it is read from.
  const QString file = joinPath(item->text(1), item->text(0));
  FContext.System->UnregisterDatabase(item->text(0), item->text(1), 1);
  if (!databaseOnly)
    QFile::remove(file);
  fillAccess();
  updateActivate();
}

// The distinct server names in the order of the list, as suggestions for the server dialogs. They
// are the displayed names, so a row stored without a server contributes its local fallback.
QStringList TDatabaseManagementForm::knownServers(TList Which) const
{
  QStringList servers;
  for (int i = 0; i < FLists[Which]->topLevelItemCount(); ++i)
    if (const QString server = FLists[Which]->topLevelItem(i)->text(1); !servers.contains(server))
      servers << server;
  return servers;
}

// No version check here, unlike in OpenServerDatabase: the database comes from the dialog for new
// ones. The port is passed on for MySQL and is 0 for SQL Server.
void TDatabaseManagementForm::NewServerDatabase(TList Which)
{
  if (Which == lMySQL && !mySqlSupported())
    return;
  TServerDatabaseChoice choice;
  const int result = Which == lMySQL ? TNewMySQLForm::Execute(knownServers(Which), choice, this)
                                     : TNewSQLServerForm::Execute(knownServers(Which), choice, this);
  if (result != mrOk)
    return;
  chooseAndClose(Which == lMySQL ? 3 : 2, choice.DatabaseName, choice.Server, choice.User,
                 Which == lMySQL ? choice.Port : 0, -1, choice.Password);
}

void TDatabaseManagementForm::OpenServerDatabase(TList Which)
{
  if (Which == lMySQL && !mySqlSupported())
    return;
  TServerDatabaseChoice choice;
  const int result = Which == lMySQL ? TOpenMySQLDatabaseForm::Execute(knownServers(Which), choice, this)
                                     : TOpenMSDEDatabaseForm::Execute(knownServers(Which), choice, this);
  const int type = Which == lMySQL ? 3 : 2;
  // The order matters: the version check connects with the values of the dialog, which count only
  // after it was confirmed with mrOk.
  if (result != mrOk || !CheckDBVersionProceed(type, QString(), choice.DatabaseName, choice.Server, choice.User,
                                               choice.Password, type == 3 ? choice.Port : 0))
    return;
  chooseAndClose(type, choice.DatabaseName, choice.Server, choice.User, type == 3 ? choice.Port : 0, -1,
                 choice.Password);
}

// When the database itself is to go too, it is dropped on the server before the entry is taken off
// the list. If the drop fails, the method returns early and the entry stays, so the user can try
// again.
void TDatabaseManagementForm::RemoveServerDatabase(TList Which)
{
  QTreeWidgetItem *item = FLists[Which]->currentItem();
  if (!item || !item->isSelected() || !FContext.System)
    return;
  bool databaseOnly = true;
  if (TRemoveItemsForm::ExecuteForServerDatabase(databaseOnly, this) != mrOk)
    return;
  const int type = Which == lMySQL ? 3 : 2;
  const QString name = item->text(0);
  // The stored server name, which may be empty, identifies the entry; the displayed one in column
  // 1 is what the connection uses.
  const QString storedServer = item->data(0, kPathRole).toString();
  if (!databaseOnly) {
    try {
      const QString user = item->data(0, kUserRole).toString();
      // Connects to the server without naming a database, because SQL Server refuses to drop a
      // database that a connection is using.
      TAdoConnection server(TDatabaseConnection::BuildConnectionInfo(type, QString(), QString(), item->text(1), user,
                                                                     rowPassword(item),
                                                                     type == 3 ? item->data(0, kPortRole).toInt() : 0));
      server.Open();
      server.Execute(ServerDatabaseSql::DropDatabaseSql(type == 3 ? TAdoEngine::MySQL : TAdoEngine::SqlServer, name));
      server.Close();
    } catch (const std::exception &Error) {
      MessageDlg(QStringLiteral("Error removing database from server:\r\n") + ErrorMessage(Error), mtError, mbOK);
      updateActivate();
      return;
    }
  }
  FContext.System->UnregisterDatabase(storedServer, name, type);
  // Destroys the item; name and storedServer were copied out of it before.
  fillServer(Which);
  updateActivate();
}

// Does nothing when either the session or the settings say SQL Server, or when the recent file is
// not set or no longer exists.
void TDatabaseManagementForm::CompressDatabase()
{
  if (TLumoraSession *s = session(); s && s->DatabaseType() == 2)
    return;
  if (ManagementForms::Settings().GetDatabaseType() == 2)
    return;
  const QString source = ManagementForms::Settings().GetRecentDatabase();
  if (source.isEmpty() || !QFileInfo::exists(source))
    return;
  TWaitCursor wait;
  // The collection's own connection is closed first, so that it does not hold the file while it is
  // being compacted.
  if (FContext.Collection)
    FContext.Collection->DBEConnection().Close();
  if (!TLumoraDataModule::CompactDatabaseFile(source)) {
    // Removes what a failed run may leave beside the database: for "music.sqlite" that is
    // "music.sqlite1".
    QFile::remove(source + QStringLiteral("1"));
    MessageDlg(QStringLiteral("The database %1 could not be compacted; it is left as it was.").arg(source), mtError,
               mbOK);
  }
}

// Removes empty albums first and unused entries second. Both steps are in one try block, so an
// error in the first skips the second. A module that is not there is passed over.
void TDatabaseManagementForm::HousekeepDatabase()
{
  TWaitCursor wait;
  try {
    if (FContext.Management)
      FContext.Management->DeleteEmptyAlbums(false);
    if (FContext.Collection)
      FContext.Collection->PurgeUnusedEntries();
  } catch (const std::exception &Error) {
    MessageDlg(ErrorMessage(Error), mtError, mbOK);
  }
}

// Runs the optimizing statements on the SQL Server database in use. It needs a marked active row,
// not just the right engine: the row can be missing when the database is not among those listed.
void TDatabaseManagementForm::OptimizeDatabase()
{
  if (!FMSSQLCurrent || FActiveRow[lMSDE] < 0)
    return;
  // The active row was found by comparing it with the settings, so this name and the connection
  // built from the settings below mean the same database.
  const QString name = FLists[lMSDE]->topLevelItem(FActiveRow[lMSDE])->text(0);
  try {
    TWaitCursor wait;
    TRegLumora &settings = ManagementForms::Settings();
    TAdoConnection connection(TDatabaseConnection::BuildConnectionInfo(
        2, QString(), settings.GetDatabaseName(), settings.GetDatabaseServerName(), settings.GetDatabaseUserName(),
        settings.GetDatabasePassword(), 0));
    connection.Open();
    // Checked on the open connection before the progress window appears, so there is no window to
    // close on this way out.
    if (IsSQLServer2000(connection, false)) {
      MessageDlg(GetMiscString(356), mtInformation, mbOK);
      return;
    }
    // The table of each statement, in the order they run, on the shared progress window.
    const QStringList tables = ServerDatabaseSql::SqlServerOptimizedTables();
    TNewProgressForm::ShowProgressForm(6, 31, false, {});
    // Closes the progress window from a destructor, so it goes away after the last statement and
    // also when one throws. In that case it is closed before the error message below is shown.
    struct TCloseProgress
    {
      ~TCloseProgress() { TNewProgressForm::CloseProgressForm(); }
    } closeProgress;
    int position = 0;
    for (const QString &statement : ServerDatabaseSql::SqlServerOptimizeStatements(name)) {
      // Statement and table name are paired by position alone, so both lists must have the same
      // order and there must be a name for each statement. The first pass shows step 1, the table
      // at index 0. The total of 6 is fixed here and does not follow the list.
      TNewProgressForm::UpdateProgressForm(QStringLiteral("Optimizing ") + tables.at(position), position + 1, 6,
                                           QString());
      ++position;
      // An optional hook that sees each statement just before it is executed.
      if (OptimizeStep)
        OptimizeStep(statement);
      // Execute blocks this thread, so pending events are handled first to let the progress window
      // show the new text.
      QCoreApplication::processEvents();
      connection.Execute(statement);
    }
  } catch (const std::exception &Error) {
    MessageDlg(ErrorMessage(Error), mtError, mbOK);
  }
}

// ============================================================================ imports and export

void TDatabaseManagementForm::buildImportExportMenus(QToolBar *ToolBar)
{
  // The counterpart of makeAction for menu entries. Recording the action in FActions is what lets
  // Action() find the media player import by name further down.
  const auto add = [this](QMenu *Menu, const char *Name, const QString &Caption, std::function<void()> Run) {
    auto *action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    connect(action, &QAction::triggered, this, std::move(Run));
    FActions << action;
    Menu->addAction(action);
    return action;
  };
  // Wraps a player's import function. The three pointers are tested when the action is triggered,
  // because they are dereferenced to build the import's context.
  const auto players = [this](void (*Import)(const TAddFilesContext &, QWidget *)) {
    return [this, Import] {
      if (FContext.Collection && FContext.Management && FContext.Session)
        Import({*FContext.Collection, *FContext.Management, *FContext.Session}, this);
    };
  };
  auto *import = new QMenu(QStringLiteral("Import"), this);
  import->setObjectName(QStringLiteral("ImportMenu"));
  import->setToolTip(QStringLiteral("Import data to the active Database"));
  add(import, "ImportLumora2005Action", QStringLiteral("Import Lumora Music Manager Access database"),
      [this] { ImportOldDatabase(1); });
  add(import, "ImportMSDE2005Action", QStringLiteral("Import Lumora Music Manager MSDE/MS SQL database"),
      [this] { ImportOldDatabase(2); });
  add(import, "ImportMySQLAction", QStringLiteral("Import Lumora MySQL database"), [this] { ImportOldDatabase(3); });
  add(import, "ImportMIBAction", QStringLiteral("Import Music Information Browser data..."),
      [this] { ImportInformationData(); });
  import->addSeparator();
  QAction *itunes = add(import, "ImportItunesAction", QStringLiteral("Import iTunes database"),
                        players(&TItunesImportManager::ChooseAndImport));
  add(import, "ImportWMPAction", QStringLiteral("Import Windows Media Player (version 9 or higher) database"),
      players(&TWMPImportManager::Import));
  QAction *monkey = add(import, "ImportMMDBAction", QStringLiteral("Import MediaMonkey v2.x database"),
                        players(&TMMImportManager::Import));
  // Whether this import is available is asked each time the menu opens, not once at the start, so
  // the entry reflects the state at that moment.
  connect(import, &QMenu::aboutToShow, this,
          [this, monkey] { monkey->setEnabled(FContext.Session && TMMImportManager::IsAvailable()); });
  auto *exportMenu = new QMenu(QStringLiteral("Export"), this);
  exportMenu->setObjectName(QStringLiteral("ExportMenu"));
  exportMenu->setToolTip(QStringLiteral("Export data from the active Database"));
  add(exportMenu, "ExportMIBAction", QStringLiteral("Export Music Information Browser data..."),
      [this] { ExportInformationData(); });
  // Without an open collection there is nothing to import into or export from; the other players'
  // imports also need its session.
  const bool open = FContext.Collection && FContext.Management;
  for (QAction *action : import->actions() + exportMenu->actions())
    action->setEnabled(open);
  for (QAction *action : {itunes, monkey, Action(QStringLiteral("ImportWMPAction"))})
    action->setEnabled(open && FContext.Session);
  for (QMenu *menu : {import, exportMenu}) {
    auto *button = new QToolButton(ToolBar);
    button->setText(menu->title());
    button->setObjectName(menu->objectName() + QStringLiteral("Button"));
    button->setToolTip(menu->toolTip());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    ToolBar->addWidget(button);
  }
  // The file list's own menu offers the iTunes import.
  auto *listImport = new QMenu(QStringLiteral("Import"), this);
  // The same action object as in the tool bar's menu, so both entries share one handler and one
  // enabled state.
  listImport->addAction(itunes);
  FListImportMenu = listImport;
}

// Asks before importing into a collection that already has tracks; with 0 tracks it agrees
// silently. If the count cannot be read, it shows the error and returns false, so the import does
// not start. FContext.Collection must not be null, which the caller tests first.
bool TDatabaseManagementForm::collectionEmptyOrAgreed()
{
  int tracks = 0;
  try {
    tracks = ManagementDialogSql::TrackCount(FContext.Collection->DBEConnection());
  } catch (const std::exception &Error) {
    MessageDlg(ErrorMessage(Error), mtError, mbOK);
    return false;
  }
  return tracks == 0 || MessageDlg(QStringLiteral("Database not empty\r\n\r\n") + GetMiscString(296), mtConfirmation,
                                   mbYes | mbNo) != mrNo;
}

// Tells the browser that its data was replaced and then closes the dialog. Clearing both fields
// before reject() matters: done() would otherwise turn the result into accepted and store an
// engine type, and Execute would apply a selection made before the import.
void TDatabaseManagementForm::importsDone()
{
  for (const quint8 code : {BrowserEvent::evDatabaseReplaced, BrowserEvent::evDatabaseClosed, BrowserEvent::evRefresh})
    NotifyLumoraEvent<TLumoraBrowserEventManager>(code, -1, nullptr);
  FCloseWithOK = false;
  FChosenType = 0;
  reject();
}

// Converts an older database into the open collection. SourceType is 1 for a file, 2 for SQL
// Server and 3 for MySQL. The source must not be the database in use, which each branch checks in
// its own way before the conversion starts.
void TDatabaseManagementForm::ImportOldDatabase(int SourceType)
{
  // Evaluated from left to right: the collection test protects collectionEmptyOrAgreed, which uses
  // the pointer, and the driver is checked before the user is asked about existing tracks.
  if (!FContext.Collection || (SourceType == 3 && !mySqlSupported()) || !collectionEmptyOrAgreed())
    return;
  TRegLumora &settings = ManagementForms::Settings();
  const int current = settings.GetDatabaseType();
  TDatabaseManagementDataModule::TSource source;
  source.SourceType = SourceType;
  // The picked file is never changed: the conversion reads a copy of it.
  std::unique_ptr<QTemporaryDir> copyFolder;
  if (SourceType == 1) {
    const QString file = FContext.AskImportExportFile
                             ? FContext.AskImportExportFile(QStringLiteral("Select Database"))
                             : askFile(this, false, QStringLiteral("Select Database"),
                                       QStringLiteral("Lumora v2005 Databases (*.mdb);;Databases (*.sqlite)"));
    if (file.isEmpty())
      return;
    // The file the collection is open on, whatever the settings say.
    const QString open = FContext.Collection->DBEConnection().Info().FileName;
    // Canonical paths resolve links and ".." parts, so the same file is recognised even when it
    // was picked by another route.
    const QString picked = QFileInfo(file).canonicalFilePath();
    if ((current == 1 && picked == QFileInfo(settings.GetRecentDatabase()).canonicalFilePath()) ||
        (!open.isEmpty() && picked == QFileInfo(open).canonicalFilePath())) {
      MessageDlg(GetMiscString(295), mtError, mbOK);
      return;
    }
    // The X characters are a template that QTemporaryDir replaces with random ones. The copy gets
    // a new unique name but keeps its extension, so "old.mdb" still ends in ".mdb".
    copyFolder = std::make_unique<QTemporaryDir>(settings.GetTemporaryPath() + QStringLiteral("import-XXXXXX"));
    const QString copy =
        copyFolder->filePath(TVXAClassHelper::NewGUIDString() + QLatin1Char('.') + QFileInfo(file).suffix());
    // The folder is tested first; a copy is tried only into a folder that was really created.
    if (!copyFolder->isValid() || !QFile::copy(file, copy)) {
      MessageDlg(
          QStringLiteral("The database %1 could not be copied for the import.").arg(QDir::toNativeSeparators(file)),
          mtError, mbOK);
      return;
    }
    source.ServerOrFile = copy;
  } else {
    TServerDatabaseChoice choice;
    const TList list = SourceType == 3 ? lMySQL : lMSDE;
    const int result = SourceType == 3 ? TOpenMySQLDatabaseForm::Execute(knownServers(list), choice, this)
                                       : TOpenMSDEDatabaseForm::Execute(knownServers(list), choice, this);
    if (result != mrOk)
      return;
    // Server and name decide whether it is the same database. The port counts for MySQL alone,
    // where two servers can run on one host.
    const bool same = current == (SourceType == 3 ? 3 : 2) && choice.Server == settings.GetDatabaseServerName() &&
                      choice.DatabaseName == settings.GetDatabaseName() &&
                      (SourceType != 3 || choice.Port == settings.GetDatabasePort());
    if (same) {
      MessageDlg(GetMiscString(295), mtError, mbOK);
      return;
    }
    // Reads the schema version of the source, so an unreachable database or a refused upgrade
    // question stops the import before the conversion begins.
    if (!CheckDBVersionProceed(SourceType, QString(), choice.DatabaseName, choice.Server, choice.User, choice.Password,
                               SourceType == 3 ? choice.Port : 0))
      return;
    source.ServerOrFile = choice.Server;
    source.DatabaseName = choice.DatabaseName;
    source.Port = SourceType == 3 ? choice.Port : 0;
    source.UserName = choice.User;
    source.Password = choice.Password;
  }
  // The conversion gets the connection settings of the collection, not its open connection.
  // Whatever it reports, importsDone follows and closes the dialog.
  TConvert2005DBWorkerThread::Run(FContext.Collection->DBEConnection().Info(), FContext.Management, source, this);
  importsDone();
}

// The dialog fills in both the file and the options for what to import. This path does not count
// tracks first, unlike ImportOldDatabase.
void TDatabaseManagementForm::ImportInformationData()
{
  if (!FContext.Collection)
    return;
  QString file;
  TMIBImportOptions options;
  if (TMIBImportDialogForm::Execute(file, options, this) != QDialog::Accepted)
    return;
  TImportMIBWorkerThread::Run(FContext.Collection->DBEConnection().Info(), FContext.Management, file, options, false,
                              this);
  importsDone();
}

// Writes the information data of the open collection to an XML file. Nothing in the collection is
// replaced, so no event is sent and the dialog stays open.
void TDatabaseManagementForm::ExportInformationData()
{
  if (!FContext.Collection)
    return;
  QString file =
      FContext.AskImportExportFile
          ? FContext.AskImportExportFile(QStringLiteral("Select location and name for the new databae"))
          : QFileDialog::getSaveFileName(this, QStringLiteral("Select location and name for the new databae"),
                                         TRegLumora::GetUserDataFolder(), QStringLiteral("XML Files (*.xml)"));
  if (file.isEmpty())
    return;
  // "backup" becomes "backup.xml"; a name with an extension of its own is left alone.
  if (QFileInfo(file).suffix().isEmpty())
    file += QStringLiteral(".xml");
  try {
    TWaitCursor wait;
    // Works on the collection's own open connection, so it exports the database that is open and
    // not a row selected in the lists.
    TDatabaseManagementDataModule module(&FContext.Collection->DBEConnection(), FContext.Management);
    module.ExportMIBData(file);
  } catch (const std::exception &Error) {
    MessageDlg(QStringLiteral("The information data could not be written to %1:\r\n%2")
                   .arg(QDir::toNativeSeparators(file), ErrorMessage(Error)),
               mtError, mbOK);
  }
}
