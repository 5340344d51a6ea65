/*
 * Creates the program's commands as QAction objects from kActionTable and connects them to their
 * handlers, some written here and the rest in helper objects, one per topic. The object name is
 * the link between the table, the handlers, the menus and the icons, so the actions must exist
 * before anything is attached to them. Handlers reach the visible lists through the FViews
 * callbacks, which may be unset or yield null. Commands that need protection pass the party-mode
 * check or RunGuards first. Menu entries that stand for a value leave it as pending with the batch
 * tag helper and then trigger the shared command.
 */
#include "shell/actions/ActionDataModuleUnit.h"

#include "shell/ExceptionNotifyUnit.h"

#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/dialogs/FileListSortFormUnit.h"
#include "browser/dialogs/SelectColumnsDialogBaseFormUnit.h"
#include "browser/tracklist/ColumnTemplatesUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/actions/ActionHelpersUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/BatchTagActionsUnit.h"
#include "shell/actions/BrowseActionsUnit.h"
#include "shell/actions/CategoryActionsUnit.h"
#include "shell/actions/FileOperationActionsUnit.h"
#include "shell/actions/HelpWebActionsUnit.h"
#include "shell/actions/FindSameActionsUnit.h"
#include "shell/actions/PendingJobActionsUnit.h"
#include "shell/actions/PlayerActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "shell/actions/QueryActionsUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ThemeIconsUnit.h"

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QSet>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace ActionHelpers;

namespace {

// The module built last; its constructor sets this at the very end, so Get() does not return a
// module whose handlers are still being connected.
TActionDataModule *GModule = nullptr;

// A function-local static, created at the first call. While it is empty, CheckPartyModeAccess
// falls back to AskPartyModePassword.
TPartyModePasswordRequest &passwordRequest()
{
  static TPartyModePasswordRequest request;
  return request;
}

// Message numbers from two different lists: kAddingRunning and kJobRunning go to
// GetActionDMString, kTagWriterRunning and kNothingToSelect to GetMiscString. A number passed to
// the other call would fetch an unrelated text.
enum : int { kAddingRunning = 4, kJobRunning = 3, kTagWriterRunning = 382, kNothingToSelect = 63 };

// Key of the dynamic property in which the constructor stores a command's category and from which
// Category() reads it.
const char *const kCategoryProperty = "lumoraCategory";

// Icons of the commands the window shows in its tool bars.
struct TActionIcon
{
  const char *Name;
  const char *Icon;
};
// A name that FindAction does not know is skipped without a message, so a command renamed in the
// table has to be renamed here too or it loses its icon.
constexpr TActionIcon kIcons[] = {
    {"ViewDetailsAction", "view-list"},
    {"ViewThumbnailsAction", "view-grid"},
    {"ViewFBAction", "folder"},
    {"InternalPlayerAction", "audio-x-generic"},
    {"RemoveDelegateAction", "edit-delete"},
    {"SendToRecycleBinAction", "user-trash"},
    {"AddFilesWizardAction", "list-add"},
    {"actSettings", "preferences-system"},
    {"SelectAllAction", "edit-select-all"},
    {"CopyFilesAction", "edit-copy"},
    {"ExitAction", "application-exit"},
};

} // namespace

// Owns the helper objects and the value menus, and keeps their types out of the header. The menus
// need an owner here because they have no parent and QAction::setMenu does not take ownership.
// Members are destroyed in reverse order, so the menus outlive the helpers.
struct TActionDataModule::TParts
{
  std::unique_ptr<QMenu> RatingMenu;
  std::vector<std::unique_ptr<QMenu>> ValueMenus;
  std::unique_ptr<TBatchTagActions> BatchTags;
  std::unique_ptr<TPendingJobActions> PendingJobs;
  std::unique_ptr<TCategoryActions> Categories;
  std::unique_ptr<TFindSameActions> FindSame;
  std::unique_ptr<TTagEditorActions> TagEditors;
  std::unique_ptr<TPlayerActions> Player;
  std::unique_ptr<TBrowseActions> Browse;
  std::unique_ptr<TQueryActions> Queries;
  std::unique_ptr<TFileOperationActions> FileOperations;
  std::unique_ptr<TAppLinkActions> AppLinks;
  std::unique_ptr<THelpWebActions> HelpWeb;
  std::unique_ptr<TToolLauncherActions> ToolLaunchers;
  std::unique_ptr<TPlaylistMenuActions> PlaylistMenus;
};

// The order matters: first all actions, then icons and translation, then the handlers. Each
// command starts disabled and is enabled by SetHandler or forwardTo, or by hand as
// InternalPlayerAction is, so one that nobody connects stays greyed out.
TActionDataModule::TActionDataModule(QObject *Owner) : QObject(Owner), FParts(new TParts)
{
  setObjectName(QStringLiteral("ActionDataModule"));
  for (const TActionEntry &entry : kActionTable) {
    auto *action = new QAction(QString::fromUtf8(entry.Caption), this);
    action->setObjectName(QLatin1String(entry.Name));
    action->setProperty(kCategoryProperty, QString::fromUtf8(entry.Category));
    // Portable text means the table's key names, such as "Ctrl", are read the same way whatever
    // the language of the desktop.
    const QKeySequence shortcut(QLatin1String(entry.Shortcut), QKeySequence::PortableText);
    if (!shortcut.isEmpty()) {
      QList<QKeySequence> keys{shortcut};
      // "Enter" is the keypad key; the main keyboard's Return runs the command as well.
      if (QLatin1String(entry.Shortcut).endsWith(QLatin1String("Enter")))
        keys << QKeySequence(
            QString::fromLatin1(entry.Shortcut).replace(QLatin1String("Enter"), QLatin1String("Return")));
      action->setShortcuts(keys);
    }
    action->setVisible(!entry.Hidden);
    action->setEnabled(false);
    FActions << action;
    // If a name occurs twice in the table, the first entry keeps the place in the index, which is
    // also the one the linear search in FindAction would meet first.
    if (!FActionsByName.contains(action->objectName()))
      FActionsByName.insert(action->objectName(), action);
  }
  for (const TActionIcon &icon : kIcons)
    if (QAction *action = FindAction(QLatin1String(icon.Name)))
      action->setIcon(ThemeIcon(QLatin1String(icon.Icon)));
  // Its handler stays; the command is not offered.
  FindAction(QStringLiteral("ReportsAction"))->setVisible(false);
  if (TLumoraSession *current = TLumoraSession::GetSession())
    current->SetActionAlbumItem(nullptr);
  TLumoraTranslationEngine::GetInstance().TranslateFrame(this, QStringLiteral("ActionDM"));
  if (TRegLumora::ReadBuildType() == 3)
    FindAction(QStringLiteral("TellAFriendAction"))->setVisible(false);

  connectOwnHandlers();
  connectJobHandlers();
  GModule = this;
}

// The pointer is cleared only when it still names this module, since a newer one may have taken
// its place. The jobs end in the destructor's body because members and child objects, the actions
// among them, are destroyed after it.
TActionDataModule::~TActionDataModule()
{
  if (GModule == this)
    GModule = nullptr;
  // The jobs end before the commands they report to.
  EndJobs();
}

// The destructor calls this too, so when it has been called before, both helpers are asked to end
// a second time and have to cope with that.
void TActionDataModule::EndJobs()
{
  if (FAddSync)
    FAddSync->EndJobs();
  if (FTagWriteBack)
    FTagWriteBack->EndWriter();
}

TActionDataModule *TActionDataModule::Get() { return GModule; }

// The request is kept outside the object, so it applies to whichever module asks. Passing an empty
// function brings back the built-in dialog.
void TActionDataModule::SetPartyModePasswordRequest(TPartyModePasswordRequest Request)
{
  passwordRequest() = std::move(Request);
}

QString TActionDataModule::Category(const QAction *Action)
{
  return Action ? Action->property(kCategoryProperty).toString() : QString();
}

// The index is tried first, and its hit is checked against the action's present name because an
// object name can change after indexing. The linear search then covers such renamed actions.
// Unknown names give null; several callers here use the result untested, so the names they pass
// must stay in kActionTable.
QAction *TActionDataModule::FindAction(const QString &Name) const
{
  const auto known = FActionsByName.constFind(Name);
  if (known != FActionsByName.constEnd() && (*known)->objectName() == Name)
    return *known;
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  // The script menu stands in the views' menus like a command.
  if (FParts->TagEditors && FParts->TagEditors->ActionScriptMenu() &&
      Name == FParts->TagEditors->ActionScriptMenu()->menuAction()->objectName())
    return FParts->TagEditors->ActionScriptMenu()->menuAction();
  return nullptr;
}

// An unknown name is ignored. Connections add up: a second handler for the same command runs after
// the first and does not replace it. The module is the context object, so the connection ends with
// it. Enabling the action here is what makes a connected command available.
void TActionDataModule::SetHandler(const QString &Name, std::function<void()> Handler)
{
  QAction *action = FindAction(Name);
  if (!action)
    return;
  // The command's boundary: what it throws is told to the user here, before it could pass
  // through the signal code of the toolkit.
  connect(action, &QAction::triggered, this, [Handler = std::move(Handler)] {
    try {
      Handler();
    } catch (const std::exception &Error) {
      NotifyHandledException(Error);
    } catch (...) {
      NotifyUnknownException();
    }
  });
  action->setEnabled(true);
}

// ============================================================================ own handlers

void TActionDataModule::connectOwnHandlers()
{
  QAction *details = ViewDetailsAction();
  QAction *thumbnails = ViewThumbnailsAction();
  details->setCheckable(true);
  thumbnails->setCheckable(true);
  // The View menu marks the list that is shown: the details, the thumbnails or the file browser.
  ViewFBAction()->setCheckable(true);
  // An action group is exclusive by default, so checking one of the three views unchecks the
  // others.
  auto *kinds = new QActionGroup(this);
  kinds->addAction(details);
  kinds->addAction(thumbnails);
  kinds->addAction(ViewFBAction());
  // The setting is changed before the event goes out, so a listener that reads it already gets the
  // new mode. The thumbnail command below keeps the same order.
  SetHandler(QStringLiteral("ViewDetailsAction"), [] {
    L2Global()->Settings().SetThumbnailMode(false);
    fireBrowserEvent(evShowDetails);
  });
  SetHandler(QStringLiteral("ViewThumbnailsAction"), [] {
    L2Global()->Settings().SetThumbnailMode(true);
    fireBrowserEvent(evShowThumbnails);
  });
  SetHandler(QStringLiteral("ViewFBAction"), [] { fireBrowserEvent(evShowFileBrowser); });
  // The main window shows and hides its player panel with it.
  InternalPlayerAction()->setCheckable(true);
  // No handler is set for it here, so SetHandler does not enable it and it has to be done by hand.
  InternalPlayerAction()->setEnabled(true);

  SetHandler(QStringLiteral("RemoveDelegateAction"), [this] { removeDelegate(); });
  // The three forwarded commands are gated, so the party-mode check comes before the target is
  // triggered; if it is refused, the target does not run.
  forwardTo(QStringLiteral("SendToRecycleBinAction"), QStringLiteral("actDeleteFiles"), true);
  forwardTo(QStringLiteral("CopyFilesAction"), QStringLiteral("actCopyFiles"), true);
  forwardTo(QStringLiteral("MoveFilesAction"), QStringLiteral("actMoveFiles"), true);

  // Selecting never changes data: no party-mode gate.
  selectionCommand("SelectAllAction", "SelectAllAction", "SelectAllAction", [](TVXAContainer &Container) {
    if (Container.GetTotalCount() == 0)
      showInformation(GetMiscString(kNothingToSelect));
    else
      Container.SelectAllVisible();
  });
  selectionCommand("SelectNoneAction", "ClearSelectionAction", "ClearSelectionAction",
                   [](TVXAContainer &Container) { Container.ClearSelection(); });
  selectionCommand("SelectInvertedAction", "InvertSelectionAction", "InvertSelectionAction",
                   [](TVXAContainer &Container) { Container.InvertSelection(); });
  // Both view names are null, so DispatchToActiveView passes over the play queue and the file
  // browser, and the command works on the browser's container even while one of those is active.
  selectionCommand("SelectUnavailableAction", nullptr, nullptr, [](TVXAContainer &Container) {
    Container.SelectUnavailable();
    if (Container.GetSelectedCount() == 0)
      showInformation(QStringLiteral("No track of this list is unavailable: every file is where the collection "
                                     "says it is."));
  });
  // Only ordered lists (the play queue, a playlist) take the new order.
  selectionCommand("MoveUpAction", "MoveUpAction", nullptr,
                   [](TVXAContainer &Container) { Container.MoveSelectionUp(); });
  selectionCommand("MoveDownAction", "MoveDownAction", nullptr,
                   [](TVXAContainer &Container) { Container.MoveSelectionDown(); });
  SetHandler(QStringLiteral("actAutoFitColumns"), [this] {
    if (CheckPartyModeAccess())
      if (TVXAContainer *container = GetBrowserContainer())
        container->AutoFitColumns();
  });
  SetHandler(QStringLiteral("actSaveColumns"), [this] {
    if (CheckPartyModeAccess())
      if (TVXAContainer *container = GetBrowserContainer())
        container->SaveColumns();
  });
  SetHandler(QStringLiteral("actLoadColumns"), [this] { loadColumnsAction(); });
  SetHandler(QStringLiteral("actConfigureColumns"), [this] { configureColumnsAction(); });
  // The file browser sorts by keys of its own, so its command takes over there. Otherwise the
  // dialog opens for the current container, and the list is sorted again only when the dialog was
  // confirmed and there is a list.
  SetHandler(QStringLiteral("SortingAction"), [this] {
    if (IsFileBrowserActive()) {
      FindAction(QStringLiteral("SortingActionAFEAction"))->trigger();
      return;
    }
    TVXAContainer *container = GetBrowserContainer();
    if (TFileListSortForm::Execute(container, QApplication::activeWindow()) && container)
      container->ReloadSortOrder();
  });
  // The file browser's list reads its keys from the settings when it is shown again.
  SetHandler(QStringLiteral("SortingActionAFEAction"),
             [] { TFileListSortForm::Execute(nullptr, QApplication::activeWindow()); });
  SetHandler(QStringLiteral("actSaveColumnsAs"), [this] {
    if (!CheckPartyModeAccess())
      return;
    TVXAContainer *container = GetBrowserContainer();
    QString file, description;
    // Without a track list there is no kind to save, and the dialog shows nothing.
    if (TSaveWizardTemplateDialogForm::ExecuteSave(container ? wtkColumnsDBE : wtkNone, file, QString(), description) !=
            1 ||
        !container)
      return;
    // The file is written before the setting names it. Should SaveColumns throw, the setting keeps
    // the old file and the exception ends in the catch blocks of SetHandler.
    container->SaveColumns(file, description);
    TRegLumora().SetColumnFile(file);
  });
}

// The file browser has a dialog of its own and is asked to open it. For a track list the work goes
// through the column file: pending changes are saved, the dialog edits a template, and the list is
// rebuilt from the resulting file. Cancelling leaves the list and the settings as they were, apart
// from that first save.
void TActionDataModule::configureColumnsAction()
{
  if (!CheckPartyModeAccess())
    return;
  if (IsFileBrowserActive()) {
    if (IActionSubView *browser = GetFileBrowserFrame())
      if (QAction *own = browser->OwnAction(QStringLiteral("ConfigureColumnsAction")))
        own->trigger();
    return;
  }
  TVXAContainer *container = GetBrowserContainer();
  if (!container)
    return;
  // The dialog is given the file's name and not the live columns, so unsaved changes must be on
  // disk before it opens; the rebuild at the end would lose them as well.
  if (container->ColumnsChanged())
    container->SaveColumns();
  QString file;
  try {
    // Opening the dialog and saving its template both lie inside the try block. A template error
    // is shown and ends the command before a setting or the list has been touched.
    TSelectColumnsDialogBaseForm dialog(QApplication::activeWindow(), 2, container->ColumnFile());
    if (dialog.exec() != QDialog::Accepted)
      return;
    dialog.SaveTemplate(dialog.TemplateName());
    file = dialog.FileName();
  } catch (const EColumnTemplateError &Error) {
    MessageDlg(QString::fromStdString(Error.what()), mtError, mbOK);
    return;
  }
  // The sub-views that keep a column file of their own remember the new one.
  static const struct
  {
    int SubView;
    void (TRegLumora::*Setter)(const QString &);
  } kColumnSettings[] = {{1, &TRegLumora::SetAlbumBrowserColumnsFile},
                         {2, &TRegLumora::SetMusicLibraryColumnsFile},
                         {3, &TRegLumora::SetSimpleSearchColumnsFile},
                         {4, &TRegLumora::SetPlaylistBrowserColumnsFile},
                         {6, &TRegLumora::SetArtistBrowserColumnsFile}};
  // The active sub-view picks the setting: 3, for instance, stores the file through
  // SetSimpleSearchColumnsFile. A number without an entry, such as 0 when there is no global
  // object, changes no setting, but the list on screen still takes the new columns.
  const int subView = L2Global() ? L2Global()->GetActiveBrowserSubView() : 0;
  for (const auto &entry : kColumnSettings)
    if (entry.SubView == subView)
      (TRegLumora().*entry.Setter)(file);
  container->CreateColumnsFromFile(file);
}

// Copies the chosen template over the column file the list already uses, so the file keeps its
// name and no setting has to change. While the file browser is active, the copy goes to
// "FileBrowser.xml" in the template folder instead.
void TActionDataModule::loadColumnsAction()
{
  if (!CheckPartyModeAccess())
    return;
  TVXAContainer *container = GetBrowserContainer();
  if (!container)
    return;
  const bool fileBrowser = IsFileBrowserActive();
  QString chosen, description;
  if (TSaveWizardTemplateDialogForm::ExecuteLoad(fileBrowser ? wtkColumns : wtkColumnsDBE, chosen, QString(),
                                                 description) != 1)
    return;
  const QString target = fileBrowser && L2Global()
                             ? QDir(L2Global()->GetColumnsTemplateFolder()).filePath(QStringLiteral("FileBrowser.xml"))
                             : container->ColumnFile();
  // Canonical paths resolve links and relative parts, so choosing the very file in use is noticed
  // and nothing is copied. A target that does not exist yet has an empty canonical path, differs
  // from the chosen file and is therefore created.
  if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
    // The copy lands beside the target first: a failed copy leaves the current columns whole.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a part file left behind by an interrupted run would
    // make each later load fail.
    QFile::remove(part);
    // With an error code, rename reports a failure instead of throwing. The comma expression in
    // the condition runs it and then tests the code, and the || before it means it runs only after
    // a successful copy. Unlike QFile::rename, it replaces an existing target.
    std::error_code replaced;
    if (!QFile::copy(chosen, part) ||
        (std::filesystem::rename(part.toStdString(), target.toStdString(), replaced), bool(replaced))) {
      QFile::remove(part);
      MessageDlg(
          QStringLiteral("The columns could not be loaded: \"%1\" could not be copied to \"%2\".").arg(chosen, target),
          mtError, mbOK);
      return;
    }
  }
  container->CreateColumnsFromFile(container->ColumnFile());
}

// FTagWriteBack comes first because the batch tag and pending job helpers are constructed with a
// reference to it. The menus come last: their entries hand values to BatchTags, and they are
// attached to actions already in the table. Each entry stores its value and then triggers the
// shared command, so a value has one path whichever menu it came from.
void TActionDataModule::connectJobHandlers()
{
  FTagWriteBack = new TTagWriteBackActions(this);
  FParts->BatchTags = std::make_unique<TBatchTagActions>(*this, *FTagWriteBack);
  FParts->BatchTags->Connect();
  FAddSync = new TAddSyncActions(*this, this);
  FAddSync->Connect();
  FParts->PendingJobs = std::make_unique<TPendingJobActions>(*this, *FTagWriteBack);
  FParts->PendingJobs->Connect();
  FParts->Categories = std::make_unique<TCategoryActions>(*this);
  FParts->Categories->Connect();
  FParts->FindSame = std::make_unique<TFindSameActions>(*this);
  FParts->FindSame->Connect();
  FParts->Browse = std::make_unique<TBrowseActions>(*this);
  FParts->Browse->Connect();
  FParts->Queries = std::make_unique<TQueryActions>(*this);
  FParts->Queries->Connect();
  FParts->TagEditors = std::make_unique<TTagEditorActions>(*this);
  FParts->TagEditors->Connect();
  FParts->Player = std::make_unique<TPlayerActions>(*this);
  FParts->Player->Connect();
  FParts->FileOperations = std::make_unique<TFileOperationActions>(*this);
  FParts->FileOperations->Connect();
  FParts->AppLinks = std::make_unique<TAppLinkActions>(*this);
  FParts->AppLinks->Connect();
  FParts->HelpWeb = std::make_unique<THelpWebActions>(*this);
  FParts->HelpWeb->Connect();
  FParts->ToolLaunchers = std::make_unique<TToolLauncherActions>(*this);
  FParts->ToolLaunchers->Connect();
  FParts->PlaylistMenus = std::make_unique<TPlaylistMenuActions>(*this);
  FParts->PlaylistMenus->Connect();

  QAction *rating = FindAction(QStringLiteral("SetRatingAction"));
  rating->setText(QStringLiteral("Set Rating"));
  FParts->RatingMenu = std::make_unique<QMenu>(QStringLiteral("Set Rating"));
  FParts->RatingMenu->setObjectName(QStringLiteral("SetRatingMenu"));
  // Ratings are stored as bytes: each star is 51.
  for (int stars = 0; stars <= 5; ++stars) {
    QAction *entry = FParts->RatingMenu->addAction(
        stars == 0 ? QStringLiteral("No Rating")
                   : QStringLiteral("%1 %2").arg(stars).arg(stars == 1 ? "Star" : "Stars"));
    entry->setObjectName(QStringLiteral("SetRating%1Action").arg(stars));
    connect(entry, &QAction::triggered, this, [this, stars] {
      // Three stars give 3 * 51 = 153 and five give 255, the largest byte. The value must be set
      // before the trigger, because triggering runs the command's handlers at once.
      FParts->BatchTags->SetPendingValue(TBatchTagActions::bvRating, stars * 51);
      FindAction(QStringLiteral("SetRatingAction"))->trigger();
    });
  }
  // The action only refers to the menu; FParts keeps it alive.
  rating->setMenu(FParts->RatingMenu.get());

  // Release type and quality: one entry per coded value, the code being the entry's place.
  struct TValueMenu
  {
    const char *Action, *Caption, *Menu;
    TBatchTagActions::TValue Value;
    QString (*List)();
  };
  const TValueMenu valueMenus[] = {
      {"SetReleaseTypeAction", "Set Release Type", "SetReleaseTypeMenu", TBatchTagActions::bvReleaseType,
       &TReleaseTypeFields::GetListText},
      {"actSetQuality", "Set Quality", "SetQualityMenu", TBatchTagActions::bvQuality, &TQualityTypeFields::GetListText},
  };
  for (const TValueMenu &entry : valueMenus) {
    QAction *action = FindAction(QLatin1String(entry.Action));
    action->setText(QLatin1String(entry.Caption));
    // This is a reference to an element of the vector, and the next emplace_back may move the
    // elements. It is used only within this pass, and the lambdas below capture the action
    // instead.
    auto &menu = FParts->ValueMenus.emplace_back(std::make_unique<QMenu>(QLatin1String(entry.Caption)));
    menu->setObjectName(QLatin1String(entry.Menu));
    const QStringList captions = entry.List().split(QStringLiteral("\r\n"));
    // The position in the list is the stored code, so an empty caption keeps its place and is
    // shown as "None"; leaving it out would shift the code of each entry after it. The code also
    // ends the object name, where FollowTrackMenus reads it back for the quality menu.
    for (qsizetype code = 0; code < captions.size(); ++code) {
      QAction *item = menu->addAction(captions.at(code).isEmpty() ? QStringLiteral("None") : captions.at(code));
      item->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(entry.Menu)).arg(code));
      // The value is copied into the lambda because the table it comes from is local to this
      // method and gone by the time a user clicks.
      connect(item, &QAction::triggered, this, [this, action, value = entry.Value, code] {
        FParts->BatchTags->SetPendingValue(value, int(code));
        action->trigger();
      });
    }
    action->setMenu(menu.get());
  }

  // Popularity: levels 1 (very famous) to 10 (unknown), stored as the rating byte of the level.
  static const char *const kPopularityLevels[] = {"No Popularity", "Very Famous",      "Famous", "Below Famous",
                                                  "Well Known",    "Below Well Known", "Known",  "Below Known",
                                                  "Obscure",       "Below Obscure",    "Unknown"};
  QAction *obscure = FindAction(QStringLiteral("SetObscureAction"));
  obscure->setText(QStringLiteral("Set Popularity"));
  auto &popularity = FParts->ValueMenus.emplace_back(std::make_unique<QMenu>(QStringLiteral("Set Popularity")));
  popularity->setObjectName(QStringLiteral("SetPopularityMenu"));
  // Steps 1 to 10 are their own levels and step 11 gives 11 % 11 = 0. The level, not the step,
  // picks the caption and ends the object name.
  for (int step = 1; step <= 11; ++step) {
    const int level = step % 11; // "No Popularity" comes last
    QAction *item = popularity->addAction(QLatin1String(kPopularityLevels[level]));
    item->setObjectName(QStringLiteral("SetPopularityMenu%1").arg(level));
    connect(item, &QAction::triggered, this, [this, obscure, level] {
      FParts->BatchTags->SetPendingValue(TBatchTagActions::bvObscure, TVXAClassHelper::RatingToByte(level));
      obscure->trigger();
    });
  }
  obscure->setMenu(popularity.get());
}

// Runs another command in place of the named one. It connects directly and not through SetHandler,
// which would enable the command regardless of the target. If either name is unknown, nothing is
// connected.
void TActionDataModule::forwardTo(const QString &Name, const QString &Target, bool Gated)
{
  QAction *action = FindAction(Name);
  QAction *target = FindAction(Target);
  if (!action || !target)
    return;
  connect(action, &QAction::triggered, this, [this, target, Gated] {
    if (Gated && !CheckPartyModeAccess())
      return;
    target->trigger();
  });
  // A forwarding command is offered exactly when the command it runs is.
  action->setEnabled(target->isEnabled());
  // The target may get its handler, and so become enabled, only after this call:
  // connectOwnHandlers runs before connectJobHandlers. The signal passes on that change and later
  // ones.
  connect(target, &QAction::enabledChanged, action, &QAction::setEnabled);
}

// Gives a command to the active view when that view has an action for it, and otherwise applies
// OnContainer to the browser's track list, if there is one. The names are captured as bare
// pointers, so they must be string literals or text that lives as long as the module.
void TActionDataModule::selectionCommand(const char *Name, const char *NowPlaying, const char *FileBrowser,
                                         const std::function<void(TVXAContainer &)> &OnContainer)
{
  SetHandler(QLatin1String(Name), [this, NowPlaying, FileBrowser, OnContainer] {
    if (DispatchToActiveView(NowPlaying, FileBrowser, nullptr) != dtBrowserContainer)
      return;
    if (TVXAContainer *container = GetBrowserContainer())
      OnContainer(*container);
  });
}

void TActionDataModule::removeDelegate()
{
  // Removing tracks or files is what party mode protects.
  if (!CheckPartyModeAccess())
    return;
  // The file browser removes through an action of its own, so the method ends here even if that
  // action is not found; falling through would delete from the track list behind it.
  if (session().FileBrowserActive()) {
    if (IActionSubView *browser = GetFileBrowserFrame())
      if (QAction *remove = browser->OwnAction(QStringLiteral("RemoveAction")))
        remove->trigger();
    return;
  }
  if (!FViews.ActiveSubView || !FViews.ActiveSubView())
    return; // the browser view frame is not the shown top view
  // With the focus in the tree, the command means the tree's entry. This has to be tested before
  // DeleteSelected, or the tracks selected in the list would go instead.
  if (IsDatabaseTreeFocused()) {
    if (FViews.DatabaseListRemoveAction)
      if (QAction *remove = FViews.DatabaseListRemoveAction())
        remove->trigger();
    return;
  }
  FViews.ActiveSubView()->DeleteSelected();
}

// ============================================================================ guards

bool TActionDataModule::CheckPartyModeAccess() const
{
  // No answer is remembered: while party mode is on, each call asks again. A command that checks
  // for itself and then runs another that checks too would ask the user twice.
  if (!session().PartyMode())
    return true;
  QWidget *parent = QApplication::activeWindow();
  return passwordRequest() ? passwordRequest()(parent) : AskPartyModePassword(parent);
}

bool TActionDataModule::RunGuards(unsigned Guards) const { return RunGuards(Guards, TJobConflicts()); }

// Guards is a set of bits, and only the checks whose bit is set are made. They run in a fixed
// order and the first refusal ends the method, so the user gets one message from here, not
// several. The selection comes last and is asked for only when nothing else stands in the way.
bool TActionDataModule::RunGuards(unsigned Guards, const TJobConflicts &Jobs) const
{
  if ((Guards & gdPartyMode) && !CheckPartyModeAccess())
    return false;
  if ((Guards & gdAdding) && session().AddingFiles()) {
    showInformation(TLumoraTranslationEngine::GetInstance().GetActionDMString(kAddingRunning));
    return false;
  }
  if ((Guards & gdTagWriter) && session().ApplyingTags()) {
    showInformation(GetMiscString(kTagWriterRunning));
    return false;
  }
  // Without the global object no job can be asked about and this check lets the command pass,
  // whereas the selection check below refuses in the same case.
  if ((Guards & gdJobs) && L2Global() &&
      L2Global()->IsJobRunning(Jobs.Any, Jobs.Adding, Jobs.Synchronising, Jobs.Kind4, Jobs.TagWriting)) {
    showInformation(TLumoraTranslationEngine::GetInstance().GetActionDMString(kJobRunning));
    return false;
  }
  if ((Guards & gdSelection) && (!L2Global() || !L2Global()->EnsureFilesSelected(true, true, true, true)))
    return false;
  return true;
}

// ============================================================================ views

bool TActionDataModule::IsThumbnailViewActive() const
{
  return session().ActiveFileListName() == QLatin1String("ThumbnailsFileList") || session().ThumbnailMode();
}

bool TActionDataModule::IsFileBrowserActive() const
{
  return session().ActiveFileListName() == QLatin1String("FBFileList") || session().FileBrowserActive();
}

bool TActionDataModule::IsDatabaseTreeFocused() const
{
  // Walks from the focused widget up through its parents, so the focus in anything inside the tree
  // counts. With no focused widget the loop does not run and the answer is false.
  const QWidget *focused = QApplication::focusWidget();
  // The tree's viewport takes the focus for the tree.
  for (; focused; focused = focused->parentWidget())
    if (focused->objectName() == QLatin1String("VSTDBE"))
      return true;
  return false;
}

// Lets a command that is started without a selection work on the whole visible list. A selection
// that exists is left alone. While the tree has the focus, the choice is left to
// EnsureFilesSelected and the list is not touched.
void TActionDataModule::EnsureSelection() const
{
  if (IsDatabaseTreeFocused()) {
    if (L2Global())
      L2Global()->EnsureFilesSelected(true, true, true, true);
    return;
  }
  if (TVXAContainer *container = GetBrowserContainer())
    if (!container->GetFirstSelectedNode())
      container->SelectAllVisible();
}

// Offers commands only while they have something to do. The judge lambda answers two questions:
// its return value says whether it knows the command's name, and HasWork says whether the command
// would find work now. Commands it does not know are left out and keep their state.
void TActionDataModule::FollowTrackMenus()
{
  // Commands that stop without a value of the focused track, or without what the selection or
  // the settings give them to work on.
  const auto judge = [this](const QString &Name, const TInfoStruct *Track, bool &HasWork) {
    // Commands whose only object is the track list's selection. The queue and the file browser
    // answer some of them themselves, with a choice of their own not known here.
    static const QSet<QString> selectionOnly = {"CopyToUserFolderAction",
                                                "RemoveDelegateAction",
                                                "SelectNoneAction",
                                                "FindAlbumInMLAction",
                                                "BrowseArtistInArtistBrowserAction",
                                                "BrowseAlbumInAlbumBrowserAction",
                                                "BrowseThisArtistAction",
                                                "BrowseThisAlbumAction",
                                                "BrowseThisTitleAction",
                                                "BrowseThisGenreAction",
                                                "BrowseThisYearAction",
                                                "BrowseThisRecYearAction",
                                                "BrowseThisPublisherAction",
                                                "PlayFileListAction",
                                                "EnqueueAction",
                                                "PlayNextAction",
                                                "TagExaminerAction"};
    // False also when there is no container or when the queue or the file browser is active: there
    // the selection is not known, and the command should rather stay available than be wrongly
    // greyed out.
    const auto nothingSelected = [this] {
      const TVXAContainer *container = GetBrowserContainer();
      return container && session().ActiveFileListName() != QLatin1String("NowPlayingFrame") &&
             !IsFileBrowserActive() && container->GetSelectedCount() == 0;
    };
    const bool selectionWork = !selectionOnly.contains(Name) || !nothingSelected();
    // The two helpers are asked in turn whether the name is theirs, with an empty record standing
    // in when there is no track. They judge only the track's values, so a missing track or an
    // empty selection is added here as a further reason for having no work.
    if (TBrowseActions::HasValueFor(Name, Track ? *Track : TInfoStruct(), HasWork) ||
        TFindSameActions::HasValueFor(Name, Track ? *Track : TInfoStruct(), HasWork)) {
      HasWork = HasWork && Track && selectionWork;
      return true;
    }
    TVXAContainer *container = GetBrowserContainer();
    const QList<TTrackNode *> selected = container ? container->SelectedNodes() : QList<TTrackNode *>();
    const auto anySelected = [&selected](const std::function<bool(const TInfoStruct &)> &Test) {
      return std::any_of(selected.cbegin(), selected.cend(),
                         [&Test](const TTrackNode *Node) { return Test(Node->Info); });
    };
    // Only nodes without a parent are counted, because Row is compared with the number of
    // top-level rows below.
    const auto anyRow = [&selected](const std::function<bool(int)> &Test) {
      return std::any_of(selected.cbegin(), selected.cend(),
                         [&Test](const TTrackNode *Node) { return !Node->Parent && Test(Node->Row); });
    };
    static const QString quality = QStringLiteral("SetQualityMenu");
    // The entry's code is the tail of its name: "SetQualityMenu3" has work as long as some
    // selected track has a quality other than 3. With nothing selected there is none.
    if (Name.startsWith(quality)) {
      const int code = Name.mid(quality.size()).toInt();
      HasWork = anySelected([code](const TInfoStruct &T) { return T.Quality != code; });
    } else if (Name == QLatin1String("ResetPlayCounterAction")) {
      HasWork = anySelected([](const TInfoStruct &T) { return T.PlayCounter > 0 || T.LastPlayed != 0; });
    } else if (Name == QLatin1String("RemoveFromCategoryAction")) {
      HasWork = L2Global() && L2Global()->GetCurrentCategoryId() != -1;
    } else if (Name == QLatin1String("MoveUpAction") || Name == QLatin1String("MoveDownAction")) {
      // A move needs a selected row with a place to go.
      const bool up = Name == QLatin1String("MoveUpAction");
      const int rows = container ? container->Model()->TopCount() : 0;
      // With five rows, row 0 can only move down (0 < 4) and row 4 only up. One selected row that
      // can move is enough.
      HasWork = !session().FileBrowserActive() && anyRow([up, rows](int Row) { return up ? Row > 0 : Row < rows - 1; });
    } else if (Name == QLatin1String("CopyToUserFolderAction")) {
      HasWork = L2Global() && !L2Global()->Settings().GetUserFolder().isEmpty() && selectionWork;
    } else if (selectionOnly.contains(Name)) {
      HasWork = selectionWork;
    } else {
      return false;
    }
    return true;
  };
  // This pass only finds out which names judge knows, so it passes no track and drops the work
  // result. The value menus must be filled by now, as their entries are collected from them; the
  // rating menu is kept apart and its entries are not among the candidates.
  QList<QAction *> judged;
  QList<QAction *> candidates = FActions;
  for (const auto &menu : FParts->ValueMenus)
    candidates << menu->actions();
  for (QAction *action : candidates)
    if (bool work = false; judge(action->objectName(), nullptr, work))
      judged << action;
  // The track is fetched anew at each call, so the answer follows the focus. The lambda takes a
  // copy of judge, which is a local variable here.
  ActionHelpers::ShowWorkWhileOpen(judged, [this, judge](const QAction &Entry, bool &HasWork) {
    return judge(Entry.objectName(), GetFocusedTrackItem(), HasWork);
  });
}

// A selected child node stands for the track of its parent. If the container names no item for the
// selected node, the first row of the list serves instead; with nothing selected the result is
// null. The pointer leads into the list's own nodes, so it should not be kept once the list may
// have changed.
const TInfoStruct *TActionDataModule::GetFocusedTrackItem() const
{
  TVXAContainer *container = GetBrowserContainer();
  if (!container)
    return nullptr;
  const TTrackNode *node = container->GetFirstSelectedNode();
  if (!node)
    return nullptr;
  const TInfoStruct *item = node->Parent ? &node->Parent->Info : container->GetFirstSelectedItem();
  if (!item && container->Model()->TopCount() > 0)
    item = &container->Model()->Top(0)->Info;
  return item;
}

QStringList TActionDataModule::GetSelectedFiles(bool OnlyExisting) const
{
  QStringList files;
  if (TVXAContainer *container = GetBrowserContainer())
    container->GetSelectedFiles(files, OnlyExisting, false);
  return files;
}

// The view is asked for at each call and not stored, since it can come and go. An unset callback
// gives null just as a missing view does, so callers need a single test; the three getters below
// work alike.
IActionSubView *TActionDataModule::GetFileBrowserFrame() const
{
  return FViews.FileBrowserFrame ? FViews.FileBrowserFrame() : nullptr;
}

IActionSubView *TActionDataModule::GetNowPlayingFrame() const
{
  return FViews.NowPlayingFrame ? FViews.NowPlayingFrame() : nullptr;
}

IActionSubView *TActionDataModule::GetThumbnailBrowserFileList() const
{
  return FViews.ThumbnailBrowserFileList ? FViews.ThumbnailBrowserFileList() : nullptr;
}

TVXAContainer *TActionDataModule::GetBrowserContainer() const
{
  return FViews.BrowserContainer ? FViews.BrowserContainer() : nullptr;
}

QString TActionDataModule::GetCurrentTagJobFile() const
{
  return FTagWriteBack ? FTagWriteBack->CurrentFileName() : QString();
}

// Tries the play queue, the file browser and the thumbnails in that order, and a null name leaves
// that view out. An empty queue is passed over as well. The result names the view that was chosen,
// even when it has no action of that name and nothing ran; dtBrowserContainer tells the caller to
// do the work on the track list itself.
TActionDataModule::TDispatchTarget TActionDataModule::DispatchToActiveView(const char *NowPlayingAction,
                                                                           const char *FileBrowserAction,
                                                                           const char *ThumbnailAction) const
{
  const auto run = [](IActionSubView *View, const char *Name) {
    if (QAction *action = View->OwnAction(QLatin1String(Name)))
      action->trigger();
  };
  if (NowPlayingAction && session().ActiveFileListName() == QLatin1String("NowPlayingFrame"))
    if (IActionSubView *frame = GetNowPlayingFrame(); frame && frame->EntryCount() > 0) {
      run(frame, NowPlayingAction);
      return dtNowPlaying;
    }
  if (FileBrowserAction && IsFileBrowserActive())
    if (IActionSubView *browser = GetFileBrowserFrame()) {
      run(browser, FileBrowserAction);
      return dtFileBrowser;
    }
  if (ThumbnailAction && IsThumbnailViewActive())
    if (IActionSubView *thumbnails = GetThumbnailBrowserFileList()) {
      run(thumbnails, ThumbnailAction);
      return dtThumbnails;
    }
  return dtBrowserContainer;
}

// ============================================================================ party-mode form

bool AskPartyModePassword(QWidget *Parent)
{
  QDialog form(Parent);
  form.setObjectName(QStringLiteral("PartyModePasswordForm"));
  form.setWindowTitle(QStringLiteral("Partymode Password Request"));
  auto *layout = new QVBoxLayout(&form);
  auto *title = new QLabel(QStringLiteral("<b>Partymode Password Request</b>"), &form);
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Enter the password to allow the command to execute"), &form));
  layout->addWidget(new QLabel(QStringLiteral("Password"), &form));
  auto *password = new QLineEdit(&form);
  password->setObjectName(QStringLiteral("PasswordEdit"));
  password->setEchoMode(QLineEdit::Password);
  layout->addWidget(password);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
  layout->addWidget(buttons);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  ok->setText(QStringLiteral("OK"));
  ok->setDefault(true);
  // OK stays off until the entry has been verified, and each edit switches it off again, so a
  // verdict on an earlier text cannot be used for the present one.
  ok->setEnabled(false);
  // The stored value is a slow hash: the entry is checked once typing pauses, so keys do not lag.
  auto *check = new QTimer(&form);
  check->setObjectName(QStringLiteral("PasswordCheckTimer"));
  check->setSingleShot(true);
  check->setInterval(250);
  // Without the global object there is no stored password to compare with, and only an empty entry
  // passes.
  const auto verify = [password] {
    return L2Global() ? L2Global()->Settings().VerifyPartyModePassword(password->text()) : password->text().isEmpty();
  };
  QObject::connect(check, &QTimer::timeout, ok, [ok, verify] { ok->setEnabled(verify()); });
  QObject::connect(password, &QLineEdit::textChanged, ok, [ok, check] {
    ok->setEnabled(false);
    check->start();
  });
  check->start(0);
  // The text is verified once more at this moment, so closing with Accepted depends on the entry
  // itself and not on the state of the button.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &form, [&form, verify] {
    if (verify())
      form.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
  return form.exec() == QDialog::Accepted;
}

// The constructor fills the parts through connectJobHandlers, so this reference and those below
// hold for the rest of the module's life. While that method is still running, a helper must not
// ask for one that is created after it, as its pointer is still null.
TBatchTagActions &TActionDataModule::BatchTags() const { return *FParts->BatchTags; }

TPendingJobActions &TActionDataModule::PendingJobs() const { return *FParts->PendingJobs; }

TCategoryActions &TActionDataModule::Categories() const { return *FParts->Categories; }

TTagEditorActions &TActionDataModule::TagEditors() const { return *FParts->TagEditors; }

TPlayerActions &TActionDataModule::PlayerCommands() const { return *FParts->Player; }

TBrowseActions &TActionDataModule::BrowseCommands() const { return *FParts->Browse; }

TFileOperationActions &TActionDataModule::FileOperations() const { return *FParts->FileOperations; }

TAppLinkActions &TActionDataModule::AppLinks() const { return *FParts->AppLinks; }

TToolLauncherActions &TActionDataModule::ToolLaunchers() const { return *FParts->ToolLaunchers; }

TPlaylistMenuActions &TActionDataModule::PlaylistMenus() const { return *FParts->PlaylistMenus; }

QMenu *TActionDataModule::RatingMenu() const { return FParts->RatingMenu.get(); }
