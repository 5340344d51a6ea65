/*
 * Launches external programs on the files the user has focused or selected, with placeholders in
 * the stored parameters filled in. A menu click or the default-application command first gathers
 * the files, then ExpandAppLink turns program, parameters and files into a TAppLinkPlan without
 * starting anything, and runPlan carries that plan out. Tags are fetched through a callback, so a
 * file is opened only when a parameter asks for one of its tags. Menu items carry program and
 * parameters as their data, which ties the filling of the menus to the click handler.
 */
#include "shell/actions/AppLinkActionsUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/Process.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"

#include <QAction>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace ActionHelpers;

namespace AppLinkActionsUnit_cpp {

// These four are matched case-sensitively, unlike the single-file placeholders in
// expandFileFields. The refresh marker has no closing "%", so one contains() test finds both of
// its spellings.
const QString kFiles = QStringLiteral("%files%");
const QString kEachFile = QStringLiteral("%wafiles%");
const QString kWait = QStringLiteral("%wait%");
const QString kRefresh = QStringLiteral("%refresh");

// Removes the run markers from one argument; the dialog spells the refresh marker "%refresh%",
// older entries "%refresh", and neither leaves a "%" behind.
QString withoutMarkers(QString Argument)
{
  Argument.remove(QStringLiteral("%refresh%"));
  Argument.remove(kRefresh);
  Argument.remove(kWait);
  return Argument;
}

// Every placeholder of the focused file replaced in one pass, so that a value that itself looks
// like a placeholder stays as it is.
QString expandFileFields(const QString &Argument, const QString &File, const std::function<TAppLinkTags()> &Tags,
                         std::optional<TAppLinkTags> &Read)
{
  // The closing "%" belongs to the pattern, so "%artist_encoded%" cannot stop matching at
  // "artist"; the shorter alternative fails and the longer one is tried.
  static const QRegularExpression placeholder(
      QStringLiteral("%(filename|directory|artist|album|title|artist_encoded|album_encoded|title_encoded)%"),
      QRegularExpression::CaseInsensitiveOption);
  QString result;
  qsizetype done = 0;
  for (auto it = placeholder.globalMatch(Argument); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // Copies the text between the previous placeholder and this one. For "-t=%title%" this adds
    // "-t=", then the value follows, and the return adds whatever is left after the last match.
    result += Argument.mid(done, match.capturedStart() - done);
    done = match.capturedEnd();
    const QString name = match.captured(1).toLower();
    if (name == QLatin1String("filename")) {
      result += QFileInfo(File).fileName();
      continue;
    }
    if (name == QLatin1String("directory")) {
      result += File.isEmpty() ? QString() : QFileInfo(File).absolutePath();
      continue;
    }
    // Without a tag callback the placeholder goes to the program exactly as it was written, not as
    // an empty string.
    if (!Tags) {
      result += match.captured(0);
      continue;
    }
    // Read belongs to the caller and is shared by all arguments of one expansion, so several tag
    // placeholders cost a single read of the file.
    if (!Read)
      Read = Tags();
    // Cuts the suffix off: "album_encoded" gives "album", which picks the value, while the full
    // name decides below whether it is URL-encoded.
    const QString field = name.section(QLatin1Char('_'), 0, 0);
    const QString value = field == QLatin1String("artist")  ? Read->Artist
                          : field == QLatin1String("album") ? Read->Album
                                                            : Read->Title;
    result += name.endsWith(QLatin1String("_encoded")) ? TVXAClassHelper::URLEncode(value, true) : value;
  }
  return result + Argument.mid(done);
}

} // namespace AppLinkActionsUnit_cpp

using namespace AppLinkActionsUnit_cpp;

// The menus have no parent widget, so the unique_ptrs are their only owners.
TAppLinkActions::TAppLinkActions(TActionDataModule &Module)
    : FModule(Module), FMenu(std::make_unique<QMenu>(QStringLiteral("External Applications"))),
      FToolbarMenu(std::make_unique<QMenu>(QStringLiteral("External Applications")))
{
  FMenu->setObjectName(QStringLiteral("AppLinkMenu"));
  FToolbarMenu->setObjectName(QStringLiteral("AppsToolbarPopupMenu"));
}

TAppLinkActions::~TAppLinkActions() = default;

// The menus are the context objects of the lambdas and are owned by this object, so the captured
// this does not outlive its use. Opening either menu refills both.
void TAppLinkActions::Connect()
{
  FModule.SetHandler(QStringLiteral("actLaunchDefaultApp"), [this] { LaunchDefaultAppAction(); });
  // The menus show what the table holds whenever they open.
  QObject::connect(FMenu.get(), &QMenu::aboutToShow, FMenu.get(),
                   [this] { FillAppLinkMenus(FMenu.get(), FToolbarMenu.get()); });
  QObject::connect(FToolbarMenu.get(), &QMenu::aboutToShow, FToolbarMenu.get(),
                   [this] { FillAppLinkMenus(FMenu.get(), FToolbarMenu.get()); });
}

// ============================================================================ expansion

TAppLinkPlan TAppLinkActions::ExpandAppLink(const QString &Program, const QString &Parameters, const QStringList &Files,
                                            const QString &FocusedFile, const std::function<TAppLinkTags()> &Tags)
{
  // Handles the parameters in a fixed order of precedence: "%wafiles%", then "%files%", then the
  // single-file placeholders. Only the first kind found is expanded, and the others stay in the
  // arguments as literal text. With a.mp3 and b.mp3, "-i %wafiles%" gives two runs, "-i a.mp3" and
  // "-i b.mp3", whereas "-i %files%" gives one run with the three arguments "-i", "a.mp3" and
  // "b.mp3".
  TAppLinkPlan plan;
  plan.Refresh = Parameters.contains(kRefresh);
  // Refreshing implies waiting, because the files can only be read back once the program has
  // finished changing them.
  plan.Wait = plan.Refresh || Parameters.contains(kWait);
  QStringList arguments;
  // Splitting comes before any file name is inserted, so a path with spaces stays one argument.
  for (const QString &argument : LumoraProcess::SplitArguments(Parameters)) {
    const QString kept = withoutMarkers(argument);
    // An argument that was only a marker is gone; one the user left empty on purpose stays.
    if (!kept.isEmpty() || argument.isEmpty())
      arguments << kept;
  }
  if (arguments.isEmpty()) {
    // Parameters that held nothing but markers also end here. Wait and Refresh keep their values,
    // but no file is listed for reading again.
    plan.Runs.push_back({Program, {}});
    return plan;
  }
  const auto any = [&arguments](const QString &Placeholder) {
    return std::any_of(arguments.begin(), arguments.end(), [&](const QString &A) { return A.contains(Placeholder); });
  };
  if (any(kEachFile)) {
    // With no files the plan has no runs and nothing is started.
    for (const QString &file : Files) {
      QStringList each;
      for (const QString &argument : arguments)
        each << QString(argument).replace(kEachFile, file);
      plan.Runs.push_back({Program, each});
    }
    // A run per file re-reads nothing, as it always did.
    plan.Refresh = false;
    return plan;
  }
  if (any(kFiles)) {
    QStringList expanded;
    for (const QString &argument : arguments) {
      if (!argument.contains(kFiles)) {
        expanded << argument;
        continue;
      }
      // The whole argument is repeated per file, text around the placeholder included:
      // "/add:%files%" becomes "/add:a.mp3" and "/add:b.mp3". With no files the argument
      // disappears, yet the program still runs once.
      for (const QString &file : Files)
        expanded << QString(argument).replace(kFiles, file);
    }
    plan.Runs.push_back({Program, expanded});
    plan.FilesToReread = Files;
    return plan;
  }
  std::optional<TAppLinkTags> read;
  QStringList expanded;
  for (const QString &argument : arguments)
    expanded << expandFileFields(argument, FocusedFile, Tags, read);
  plan.Runs.push_back({Program, expanded});
  if (!FocusedFile.isEmpty())
    plan.FilesToReread = {FocusedFile};
  return plan;
}

// Does not pass std::exception on: a file that cannot be loaded gives empty tags, and the
// placeholders then expand to nothing.
TAppLinkTags TAppLinkActions::ReadTags(const QString &FileName)
{
  TAppLinkTags tags;
  try {
    TVXAAudioFile audio;
    if (!FileName.isEmpty() && audio.LoadFromFile(FileName)) {
      tags.Artist = audio.GetArtist();
      tags.Album = audio.GetAlbum();
      tags.Title = audio.GetTitle();
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Reading the tags of %1: %2").arg(FileName, QString::fromUtf8(Error.what())), llWarning);
  }
  return tags;
}

// ============================================================================ running

QString TAppLinkActions::focusedFile() const
{
  if (FModule.IsFileBrowserActive()) {
    IActionSubView *browser = FModule.GetFileBrowserFrame();
    return browser ? browser->FocusedFile() : QString();
  }
  TVXAContainer *container = FModule.GetBrowserContainer();
  return container ? container->GetSelectedFileName() : QString();
}

QStringList TAppLinkActions::selectedFiles() const
{
  if (FModule.IsFileBrowserActive()) {
    IActionSubView *browser = FModule.GetFileBrowserFrame();
    return browser ? browser->SelectedAudioFiles() : QStringList();
  }
  return FModule.GetSelectedFiles(false);
}

void TAppLinkActions::runPlan(const TAppLinkPlan &Plan)
{
  for (const TAppLinkPlan::TRun &run : Plan.Runs) {
    LogMessage(QStringLiteral("Exec app: ") + run.Program + QLatin1Char(' ') + run.Arguments.join(QLatin1Char(' ')),
               llInfo, true);
    // The two calls report a failed start differently, one with false and the other with -1; both
    // are brought to one bool here.
    const bool started = Plan.Wait ? LumoraProcess::RunWhileProcessingEvents(run.Program, run.Arguments)
                                   : LumoraProcess::RunAndWait(run.Program, run.Arguments, false) != -1;
    if (!started) {
      showInformation(
          QStringLiteral("The program %1 could not be started.").arg(QDir::toNativeSeparators(run.Program)));
      // The first program that fails to start ends the plan. Later runs are dropped, so a
      // "%wafiles%" link shows one message instead of one per file, and nothing is read again.
      return;
    }
  }
  if (Plan.Refresh && modules()) {
    // The rows read back reach the views once, when the artists have followed them.
    TChangeBatch announced;
    TManagementDataModule &management = modules()->Management();
    for (const QString &file : Plan.FilesToReread) {
      QString error;
      management.DBUpdateMP3DetailByFilename(file, error);
      // A file that cannot be read again is only logged, so the remaining files still get their
      // turn.
      if (!error.isEmpty())
        LogMessage(QStringLiteral("Reading %1 again: %2").arg(file, error), llWarning);
    }
    management.UpdateArtistsAndGenres(false);
  }
}

void TAppLinkActions::RunAppLink(const QString &Program, const QString &Parameters)
{
  if (!FModule.CheckPartyModeAccess())
    return;
  const QString focused = focusedFile();
  // The focused file is determined once and copied into the callback, so the tags come from the
  // same file whose name is inserted.
  runPlan(ExpandAppLink(Program, Parameters, selectedFiles(), focused, [focused] { return ReadTags(focused); }));
}

void TAppLinkActions::AppLinkItemClick(QAction *Item)
{
  if (!Item)
    return;
  const QStringList app = Item->data().toStringList();
  // Expects the pair that addAppItems stores, program first and parameters second; an action with
  // any other data is ignored.
  if (app.size() == 2)
    RunAppLink(app.at(0), app.at(1));
}

// False covers both missing modules and no default application, so callers need no separate check
// for the modules.
bool TAppLinkActions::readDefaultApp(QString &Program, QString &Parameters) const
{
  if (!modules())
    return false;
  return modules()->System().GetDefaultAppLink(Program, Parameters);
}

void TAppLinkActions::LaunchDefaultApplication()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  QString file;
  if (FModule.IsThumbnailViewActive() && FModule.GetThumbnailBrowserFileList())
    file = FModule.GetThumbnailBrowserFileList()->FocusedFile();
  else
    file = focusedFile();
  QString program, parameters;
  if (file.isEmpty() || !readDefaultApp(program, parameters))
    return;
  // The one file stands for every file placeholder; tags are not read here.
  TAppLinkPlan plan = ExpandAppLink(program, parameters, {file}, file, {});
  // Cleared only after the expansion, so a "%refresh%" in the parameters still makes the launch
  // wait although nothing is read back.
  plan.Refresh = false;
  runPlan(plan);
}

void TAppLinkActions::LaunchDefaultAppAction()
{
  if (!FModule.CheckPartyModeAccess())
    return;
  QString program, parameters;
  const bool hasDefault = readDefaultApp(program, parameters);
  // The toolbar menu is otherwise filled only when it opens, so it has to be refilled before its
  // entries are counted below.
  FillAppLinkMenus(FMenu.get(), FToolbarMenu.get());
  // The drop-down holds more than its "Settings..." item and separator when an application exists.
  if (hasDefault && FToolbarMenu->actions().size() > 2) {
    LaunchDefaultApplication();
    return;
  }
  // The start page has to be set before the trigger, because trigger() runs directly connected
  // handlers before it returns.
  FModule.SetOptionsStartPage(4);
  if (QAction *settings = FModule.FindAction(QStringLiteral("actSettings")))
    settings->trigger();
}

// ============================================================================ menus

void TAppLinkActions::addAppItems(QMenu *Menu, bool WithIcons)
{
  if (!modules())
    return;
  QFileIconProvider icons;
  for (const TStandardDatabaseDataModule::TAppLink &link : modules()->System().GetAppLinks()) {
    const QString &path = link.Path;
    const QString &parameters = link.Parameters;
    // An "&" of the name is shown, not taken for a shortcut mark.
    QAction *item = Menu->addAction(QString(link.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setStatusTip(path + QLatin1Char('|') + parameters);
    item->setToolTip(item->statusTip());
    // Program and parameters apart: a "|" in a file name cannot confuse them.
    item->setData(QStringList{path, parameters});
    if (WithIcons)
      item->setIcon(icons.icon(QFileInfo(path)));
    // The item is the sender, so the connection ends with it and the captured pointer is not used
    // after clear() has deleted the item.
    QObject::connect(item, &QAction::triggered, Menu, [this, item] { AppLinkItemClick(item); });
  }
}

void TAppLinkActions::FillAppLinkMenus(QMenu *Menu, QMenu *ToolbarMenu)
{
  for (QMenu *menu : {Menu, ToolbarMenu}) {
    if (!menu)
      continue;
    // QMenu::clear() deletes the actions the menu owns, here the items made by addAppItems, and
    // merely detaches an action that belongs to another object. That lets one settings action
    // appear in both menus through every refill.
    menu->clear();
    if (QAction *settings = FModule.FindAction(QStringLiteral("ExtAppsSettingsAction")))
      menu->addAction(settings);
    menu->addSeparator();
    addAppItems(menu, true);
  }
}

// Adds applications only, without the settings entry and separator, so the submenu stays empty
// when none are stored.
void TAppLinkActions::FillAppLinkSubmenu(QMenu *Menu)
{
  if (!Menu)
    return;
  Menu->clear();
  addAppItems(Menu, true);
}
