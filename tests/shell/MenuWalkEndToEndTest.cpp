// Every menu of the running program, walked as a user meets it with a track selected: each entry
// says what it does in a caption of its own, no menu offers one entry twice, an enabled entry has
// code behind it, and every command of the action list that has code is offered in some menu.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionTableUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "ui/views/ViewManagerUnit.h"

#include <QActionGroup>
#include <QTextEdit>
#include <QToolButton>
#include <QTabWidget>
#include <QStackedWidget>
#include <QPushButton>
#include <QPointer>
#include <QLineEdit>
#include <QLabel>
#include <QComboBox>
#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QHeaderView>
#include <QTimer>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QToolBar>
#include <QTreeView>
#include <QWebEngineView>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// The toolkit tells whether a signal has receivers only to the object itself.
struct TReceivers : QObject
{
  static int Of(const QObject *Object, const char *Signal) { return (Object->*(&TReceivers::receivers))(Signal); }
};

int Connections(const QAction *Action)
{
  return TReceivers::Of(Action, SIGNAL(triggered(bool))) + TReceivers::Of(Action, SIGNAL(toggled(bool)));
}

// The connections the toolkit itself makes when an action joins a widget of that kind (a menu
// listens to its entries), measured on a fresh action.
template <typename TContainer> int ToolkitConnections()
{
  TContainer container;
  QAction probe;
  container.addAction(&probe);
  return Connections(&probe);
}

// Code behind the action: a connection beyond those its menus and tool bars made.
bool HasCode(const QAction *Action)
{
  static const int menu = ToolkitConnections<QMenu>(), bar = ToolkitConnections<QMenuBar>(),
                   toolbar = ToolkitConnections<QToolBar>(), widget = ToolkitConnections<QWidget>();
  int toolkit = 0;
  for (const QObject *holder : Action->associatedObjects())
    toolkit += qobject_cast<const QMenu *>(holder)      ? menu
               : qobject_cast<const QMenuBar *>(holder) ? bar
               : qobject_cast<const QToolBar *>(holder) ? toolbar
               : qobject_cast<const QWidget *>(holder)  ? widget
                                                        : 0;
  return Connections(Action) > toolkit;
}

// The caption as shown: "&&" is an ampersand, a single "&" marks the access key.
QString Caption(const QAction *Action)
{
  QString text = Action->text();
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
      .remove(QLatin1Char('&'))
      .replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text.trimmed();
}

struct TWalk
{
  QStringList Faults;
  QSet<const QAction *> Offered;

  // Path names the menu in the faults.
  void Menu(QMenu *Menu, const QString &Path, bool Check)
  {
    // What a menu fills as it opens is there when a user looks.
    emit Menu->aboutToShow();
    QSet<const QAction *> seen;
    QSet<QString> captions;
    static const QRegularExpression internalName(QStringLiteral("^[A-Za-z0-9]+(Action|Item)$"));
    for (QAction *action : Menu->actions()) {
      if (action->isSeparator())
        continue;
      Offered.insert(action);
      const bool shown = action->isVisible();
      const QString caption = Caption(action);
      const QString where = Path + QStringLiteral(" > ") + (caption.isEmpty() ? action->objectName() : caption);
      if (Check && shown) {
        if (caption.isEmpty() && !qobject_cast<QWidgetAction *>(action))
          Faults << where + QStringLiteral(": no caption");
        else if (caption == action->objectName() || internalName.match(caption).hasMatch() ||
                 caption == QLatin1String("<not found>"))
          Faults << where + QStringLiteral(": internal name as caption");
        if (seen.contains(action))
          Faults << where + QStringLiteral(": the same entry twice");
        else if (!caption.isEmpty() && captions.contains(caption))
          Faults << where + QStringLiteral(": two entries of that caption");
        seen.insert(action);
        captions.insert(caption);
        if (!action->menu() && action->isEnabled() && !qobject_cast<QWidgetAction *>(action) && !HasCode(action))
          Faults << where + QStringLiteral(": enabled without code (") + action->objectName() + QLatin1Char(')');
      }
      if (action->menu())
        this->Menu(action->menu(), where, Check && shown);
    }
  }
};

// Three tracks of Artist in the collection, in a new scratch folder; answers their files.
QStringList AddArtistTracks(const QString &Collection, const QString &ScratchName, const QString &Artist)
{
  const QString scratch = MakeTempDir(ScratchName);
  const QString root = scratch + "/music";
  QJsonArray tracks;
  QStringList files;
  for (int i = 1; i <= 3; ++i) {
    files << root + QStringLiteral("/%1/%2.mp3").arg(Artist).arg(i);
    tracks.append(QJsonArray{files.last(), Artist, Artist + " Album", QStringLiteral("%1 %2").arg(Artist).arg(i),
                             QString::number(i)});
  }
  MakeTaggedFiles(tracks);
  AddToCollection(Collection, root, scratch, 3);
  return files;
}

// Commands of the action list that no menu offers by design, and why.
const char *const kOfferedElsewhere[] = {
    "TrayVolumeUpAction",
    "TrayVolumeDownAction", // the tray icon's mouse wheel
    "StopAddThreadAction",
    "StopSynchronizeThreadAction", // the status bar's "Cancel" while a job runs
    "ExecActionScriptAction",      // runs the script entry the caller picked
    "actApplyFrontCover",          // the cover manager's and browsers' picture choice
    "actDeleteFiles",              // run by "Recycle Bin (Remove)"
    "SortingActionAFEAction",      // run by "Track List Sorting..." in the file browser
    "MIBEditBiographyAction",      // the information browser's "Edit Artist Info..."
    "TagEditorMIBAction",
    "FileListTaggerMIBAction", // the information browser's album commands
    "MIBEditAlbumReviewAction",
    "MIBEditGenreDefinitionAction", // and its pages' other Edit commands
    "MIBEditDiscographyAction",
    "MIBEditLabelProfileAction",
    "MIBEditGenreStyleDefinitionAction",
    "MIBEditGenreCategoryDefinitionAction", // the remote control's
    "actLaunchDefaultApp",                  // the track list's double click
    "AddToNewPlaylistAPAction",
    "AddToNewPlaylistIPAction", // the queue's and the player panel's menus
};

} // namespace

TEST(MenuWalkEndToEnd, EveryMenuEntryHasItsOwnCaptionAppearsOnceAndRunsCodeAndEveryCommandIsOffered)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  AddArtistTracks(collection, "menu-walk-e2e", "Walker");
  // The windows and desktop services as the program installs them before its start.
  InstallProgramSeams({"lumorastudio"});

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TDatabaseBrowserFileListView *list = Form.DatabaseList();
    ASSERT_TRUE(list);
    NotifyLumoraEvent<TLumoraBrowserEventManager>(160, QStringLiteral("tblDetail.artist = 'Walker'"), nullptr);
    TVXADBEContainer &container = *list->Container();
    container.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(container.GetTotalCount(), 3);
    list->Tree()->setFocus();
    list->Tree()->selectionModel()->select(container.Model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();

    auto *bar = Form.findChild<QMenuBar *>(QStringLiteral("MainMenuBar"));
    ASSERT_TRUE(bar);
    TWalk walk;
    QStringList shownMenus;
    for (QAction *top : bar->actions())
      if (top->menu()) {
        if (top->isVisible())
          shownMenus << Caption(top);
        // The information browser's menus take their place in the bar only while it is shown.
        walk.Menu(top->menu(), Caption(top), top->isVisible());
      }
    for (const char *menu : {"File", "View", "Tags", "Playlists", "Browse && Search", "Player", "Tools", "Help"})
      EXPECT_EQ(shownMenus.count(QString::fromLatin1(menu).replace("&&", "&")), 1) << menu;
    for (const char *menu : {"File", "View", "Tags", "Playlists", "Browse && Search", "Player", "Tools", "Help"})
      EXPECT_TRUE(shownMenus.contains(QString::fromLatin1(menu).replace("&&", "&")))
          << menu << " in " << shownMenus.join(", ").toStdString();
    // The views' context menus.
    QStringList contextMenus;
    for (QMenu *menu : Form.findChildren<QMenu *>())
      if (menu->objectName().endsWith(QLatin1String("PopupMenu"))) {
        contextMenus << menu->objectName();
        walk.Menu(menu, menu->objectName(), true);
      }
    for (const char *menu : {"ListviewTBXPopupMenu", "HeaderTBXPopupMenu", "FBPopupMenu", "MIBTBXPopupMenu"})
      EXPECT_TRUE(contextMenus.contains(QLatin1String(menu)))
          << menu << " in " << contextMenus.join(", ").toStdString();
    EXPECT_TRUE(walk.Faults.isEmpty()) << walk.Faults.join('\n').toStdString();

    // Every command with code is offered in some menu (or where the table above says).
    TActionDataModule *module = Form.ActionDataModule();
    ASSERT_TRUE(module);
    QStringList unoffered;
    for (const TActionEntry &entry : kActionTable) {
      QAction *action = module->FindAction(QLatin1String(entry.Name));
      if (!action || entry.Owner == hoNone || !HasCode(action) || !action->isVisible() ||
          std::any_of(std::begin(kOfferedElsewhere), std::end(kOfferedElsewhere),
                      [&entry](const char *Name) { return qstrcmp(Name, entry.Name) == 0; }))
        continue;
      if (!walk.Offered.contains(action))
        unoffered << QLatin1String(entry.Name);
    }
    EXPECT_TRUE(unoffered.isEmpty()) << unoffered.join(", ").toStdString();
    // Every command that has an owner has its code in the started program, also those that only
    // pages, views and the remote control run by name.
    QStringList without;
    for (const TActionEntry &entry : kActionTable)
      if (QAction *action = module->FindAction(QLatin1String(entry.Name));
          action && entry.Owner != hoNone && action->isVisible() && !HasCode(action))
        without << QLatin1String(entry.Name);
    EXPECT_TRUE(without.isEmpty()) << without.join(", ").toStdString();

    // With the information browser shown its pages' menus stand in the bar instead of the track
    // commands' ones, never beside them.
    const auto shownCount = [bar](const QString &Caption_) {
      int count = 0;
      for (QAction *top : bar->actions())
        count += top->menu() && top->isVisible() && Caption(top) == Caption_;
      return count;
    };
    if (QAction *information = Form.BrowserFrame()->ViewAction(5)) {
      information->trigger();
      QCoreApplication::processEvents();
      EXPECT_EQ(shownCount("Browse & Search"), 1);
      EXPECT_EQ(shownCount("Playlists"), Form.BrowserFrame()->GetActiveSubViewNumber() == 5 ? 0 : 1);
      Form.BrowserFrame()->ViewAction(2)->trigger();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(shownCount("Browse & Search"), 1);
    EXPECT_EQ(shownCount("Playlists"), 1);

    // What the user sees of the menus.
    for (QAction *top : bar->actions())
      if (top->menu() && top->isVisible()) {
        QMenu *menu = top->menu();
        menu->popup(Form.mapToGlobal(QPoint(10, 30)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(menu->grab().save(BinaryDir() + "/main-menu-" + menu->objectName() + ".png"));
        menu->hide();
      }
    if (auto *context = list->findChild<QMenu *>(QStringLiteral("ListviewTBXPopupMenu"))) {
      context->popup(Form.mapToGlobal(QPoint(200, 200)));
      QCoreApplication::processEvents();
      EXPECT_TRUE(context->grab().save(BinaryDir() + "/track-list-context-menu.png"));
      for (QAction *action : context->actions())
        if (action->menu() && (Caption(action) == "Tags" || Caption(action) == "Playlists")) {
          action->menu()->popup(Form.mapToGlobal(QPoint(400, 200)));
          QCoreApplication::processEvents();
          EXPECT_TRUE(
              action->menu()->grab().save(BinaryDir() + "/track-list-context-menu-" + Caption(action) + ".png"));
          action->menu()->hide();
        }
      context->hide();
    } else {
      ADD_FAILURE() << "no context menu in the track list";
    }
  });
}

namespace {

// Says no to every question (cancel where there is one): a command's question is its effect, and
// nothing the walk runs may remove or overwrite what the next command needs.
class TRefusingMessageBoxService : public IMessageBoxService
{
public:
  TRefusingMessageBoxService() : FPrevious(InstalledMessageBoxService()) { InstallMessageBoxService(this); }
  ~TRefusingMessageBoxService() override { InstallMessageBoxService(FPrevious); }
  int MessageDlg(const QString &, TMsgDlgType, TMsgDlgButtons Buttons, int) override
  {
    ++Asked;
    return (Buttons & mbCancel) ? mrCancel : (Buttons & mbNo) ? mrNo : mrOk;
  }
  int Asked = 0;

private:
  IMessageBoxService *FPrevious;
};

// Opens the desktop's handler of a link: here, counts it.
class TLinkCatcher : public QObject
{
  Q_OBJECT
public:
  int Opened = 0;
public slots:
  void open(const QUrl &) { ++Opened; }
};

// What a command can change that a user sees.
struct TState
{
  QStringList Values;
  bool operator==(const TState &Other) const { return Values == Other.Values; }
};

QString Stamp(const QString &File)
{
  // The program's safe saves keep a file's modification date: a new file in its place shows by
  // its change time.
  const QFileInfo info(File);
  return QString::number(info.size()) + QLatin1Char('@') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
         QLatin1Char('/') + QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

} // namespace

namespace {

// How the menus are run: with a track selected or none, and what is done with each window a
// command opens before it is closed again.
struct TMenuRun
{
  bool Select = true;
  std::function<void(QWidget *Window, const std::function<TState()> &State)> OnWindow;
  // The entries that did nothing, by their menu path.
  QStringList Idle;
  int Ran = 0;
};

// Every enabled entry of the main menus and of the track list's menu, run once each.
void RunEveryMenuEntry(TMenuRun &Run)
{
  const QString collection = StartedCollection();
  const QStringList files = AddArtistTracks(collection, "menu-run-e2e", "Runner");
  // The desktop's opener of documents and links as the program installs it, so that the handlers
  // below count what a command opens.
  InstallProgramSeams({"lumorastudio"});

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TDatabaseBrowserFileListView *list = Form.DatabaseList();
    ASSERT_TRUE(list);
    TVXADBEContainer &container = *list->Container();
    // The tracks by artist first, then by their rows: a command may remove the artist's name.
    QString tracks = QStringLiteral("tblDetail.artist = 'Runner'");
    const auto showTracks = [&] {
      // A command may have shown another view (the information browser, the file browser).
      TLumoraBrowserViewFrame &shown = *Form.BrowserFrame();
      if (GlobalViewManager().GetActiveViewName() != QLatin1String("LumoraBrowserViewFrame") ||
          shown.GetActiveSubViewNumber() != 2 || shown.GetActiveFileListKind() != 1) {
        if (QAction *library = shown.ViewAction(2))
          library->trigger();
        if (QAction *details = Form.ActionDataModule()->ViewDetailsAction())
          details->trigger();
        QCoreApplication::processEvents();
      }
      NotifyLumoraEvent<TLumoraBrowserEventManager>(160, tracks, nullptr);
      container.WaitForFill();
      QCoreApplication::processEvents();
      // As a user who clicked into the track list: the window active, the list focused.
      QApplication::setActiveWindow(&Form);
      list->Tree()->setFocus();
      if (Run.Select)
        list->Tree()->selectionModel()->select(container.Model()->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      else
        list->Tree()->selectionModel()->clear();
      QCoreApplication::processEvents();
    };
    showTracks();
    ASSERT_EQ(container.GetTotalCount(), 3);
    QStringList rows;
    for (int i = 0; i < container.Model()->TopCount(); ++i)
      rows << QString::number(container.Model()->Top(i)->Info.DetailID);
    tracks = QStringLiteral("tblDetail.Detail_ID IN (%1)").arg(rows.join(QLatin1Char(',')));

    TRefusingMessageBoxService questions;
    TLinkCatcher links;
    for (const char *scheme : {"http", "https", "file", "mailto"})
      QDesktopServices::setUrlHandler(QLatin1String(scheme), &links, "open");
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    TNowPlayingList *queue = nullptr;
    if (TLumoraDataModules *modules = TLumoraDataModules::Get(); modules && modules->Playlists())
      queue = &modules->Playlists()->GetNowPlayingList();
    // Reading the tracks again is what some commands do (Refresh).
    int fills = 0;
    QObject::connect(&container, &TVXADBEContainer::FillEnded, &frame, [&fills] { ++fills; });
    for (QAbstractItemView *view : Form.findChildren<QAbstractItemView *>())
      if (view->model())
        QObject::connect(view->model(), &QAbstractItemModel::modelReset, &frame, [&fills] { ++fills; });
    const auto state = [&] {
      TState now;
      TAbstractPlayer *player = TPlayerHost::Get() ? TPlayerHost::Get()->Player() : nullptr;
      QString playing;
      if (player)
        player->GetFileName(playing);
      now.Values << Stamp(collection) << Stamp(collection + "-wal") << GlobalViewManager().GetActiveViewName()
                 << QString::number(frame.GetActiveSubViewNumber()) << QString::number(frame.GetActiveFileListKind())
                 << QString::number(container.GetTotalCount()) << QString::number(container.GetSelectedCount())
                 << QString::number(queue ? queue->GetCount() : -1)
                 << (player ? QStringLiteral("%1 %2 %3 %4")
                                  .arg(player->GetState())
                                  .arg(player->GetVolume())
                                  .arg(player->GetPosition())
                                  .arg(playing)
                            : QString())
                 << QApplication::clipboard()->text() << QString::number(questions.Asked)
                 << QString::number(links.Opened)
                 << QStringLiteral("%1 %2 %3 %4").arg(Form.x()).arg(Form.y()).arg(Form.width()).arg(Form.height());
      for (const QString &file : files)
        now.Values << Stamp(file);
      for (QAction *action : Form.ActionDataModule()->Actions() + frame.actions())
        if (action->isCheckable())
          now.Values << QString::number(action->isChecked());
      now.Values << QString::number(fills);
      // Files a command writes besides the tracks (the column layouts, copies in the user
      // folder), and the track list's column widths.
      TRegLumora &settings = L2Global()->Settings();
      for (const QString &folder : {QFileInfo(container.ColumnFile()).path(), settings.GetUserFolder()})
        if (!folder.isEmpty() && folder != QLatin1String("."))
          for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files))
            now.Values << entry.fileName() + QLatin1Char(' ') + Stamp(entry.filePath());
      for (int i = 0; i < list->Tree()->header()->count(); ++i)
        now.Values << QString::number(list->Tree()->header()->sectionSize(i));
      // The order of the rows (moving the selection up or down).
      QStringList order;
      for (int row = 0; row < container.Model()->TopCount(); ++row)
        order << QString::number(container.Model()->Top(row)->Info.DetailID);
      now.Values << order.join(QLatin1Char(','));
      return now;
    };

    // Whatever window a command opens is closed again, and counts as its effect.
    int windows = 0;
    QWidget *const mainWindow = &Form;
    const auto visibleWindows = [mainWindow] {
      QSet<QWidget *> shown;
      for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != mainWindow && !qobject_cast<QMenu *>(window))
          shown.insert(window);
      return shown;
    };
    QSet<QWidget *> windowsBefore;
    QHash<QWidget *, int> closeTries;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget *window = QApplication::activeModalWidget();
      if (!window) {
        const QSet<QWidget *> opened = visibleWindows() - windowsBefore;
        window = opened.isEmpty() ? nullptr : *opened.begin();
      }
      if (!window)
        return;
      // A window asked to close may ask a question of its own: the close runs outside this timer
      // (which fires again only once its handler returned), and a window that still stands after
      // the question was refused is hidden, which ends its modal loop without another question.
      const int tries = closeTries[window]++;
      if (tries == 0)
        ++windows;
      if (tries == 0 && Run.OnWindow && !qobject_cast<QMessageBox *>(window))
        Run.OnWindow(window, state);
      if (qEnvironmentVariableIsSet("LUMORA_TEST_TRACE_MENUS"))
        fprintf(stderr, "  closes %s %s\n", window->metaObject()->className(), qPrintable(window->objectName()));
      QMetaObject::invokeMethod(
          window,
          [window, tries] {
            if (tries > 0)
              window->hide();
            else if (auto *dialog = qobject_cast<QDialog *>(window))
              dialog->reject();
            else
              window->close();
          },
          Qt::QueuedConnection);
    });

    // Commands that end the program, and the toolkit's own entries.
    const QSet<QString> notRun = {"ExitAction", "AddCustomItemsAction"};
    // LUMORA_TEST_MENU_RUN may name the menus to run, as path prefixes separated by commas
    // ("Tools,track list > Send To"); unset or "1" runs them all.
    QStringList only = qEnvironmentVariable("LUMORA_TEST_MENU_RUN").split(QLatin1Char(','), Qt::SkipEmptyParts);
    only.removeAll(QStringLiteral("1"));
    const auto chosen = [&only](const QString &Where) {
      return only.isEmpty() ||
             std::any_of(only.cbegin(), only.cend(), [&](const QString &Prefix) { return Where.startsWith(Prefix); });
    };
    // The commands that change tags run after those that read them (browse by the artist, search
    // for the genre), each pass in menu order.
    const auto changesTags = [](const QString &Where) {
      return Where.startsWith(QLatin1String("Tags > ")) || Where.contains(QLatin1String(" > Tags > "));
    };
    bool tagPass = false;
    QStringList idle;
    QSet<QAction *> ran;
    std::function<void(QMenu *, const QString &)> run = [&](QMenu *Menu, const QString &Path) {
      // The menu opens again before each entry, as a user opens it for each command: what it
      // shows enabled follows what the commands before changed (a menu filled as it opens is
      // filled the same way, place by place).
      for (int place = 0;; ++place) {
        emit Menu->aboutToHide();
        emit Menu->aboutToShow();
        if (place >= Menu->actions().size())
          break;
        QAction *action = Menu->actions().at(place);
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
          continue;
        const QString where = Path + " > " + Caption(action);
        if (action->menu()) {
          run(action->menu(), where);
          continue;
        }
        // The checked choice of a group is what is shown already.
        const bool currentChoice = action->isChecked() && action->actionGroup() && action->actionGroup()->isExclusive();
        if (ran.contains(action) || notRun.contains(action->objectName()) || qobject_cast<QWidgetAction *>(action) ||
            !chosen(where) || changesTags(where) != tagPass || currentChoice)
          continue;
        ran.insert(action);
        if (qEnvironmentVariableIsSet("LUMORA_TEST_TRACE_MENUS"))
          fprintf(stderr, "menu run: %s\n", qPrintable(where));
        showTracks();
        // The menu as it opens on the tracks shown again (a command before may have selected
        // them all): what it greys then is not run.
        emit Menu->aboutToHide();
        emit Menu->aboutToShow();
        if (!action->isEnabled() || !action->isVisible())
          continue;
        if (qEnvironmentVariableIsSet("LUMORA_TEST_TRACE_MENUS"))
          fprintf(stderr, "  state %s\n", qPrintable(state().Values.mid(0, 12).join(QLatin1Char('|'))));
        const TState before = state();
        windowsBefore = visibleWindows();
        const int windowsSeen = windows;
        closeTries.clear();
        closer.start();
        action->trigger();
        for (int i = 0; i < 5; ++i)
          QCoreApplication::processEvents();
        closer.stop();
        container.WaitForFill();
        QCoreApplication::processEvents();
        const QSet<QWidget *> opened = visibleWindows() - windowsBefore;
        // Hidden, not closed: with the closer stopped, a question on closing would wait for ever.
        for (QWidget *window : opened)
          window->hide();
        // Some effects come a moment later (the player takes up a file on its own thread).
        QElapsedTimer settle;
        settle.start();
        while (windows == windowsSeen && opened.isEmpty() && state() == before && settle.elapsed() < 1000) {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
          QThread::msleep(5);
        }
        if (windows == windowsSeen && opened.isEmpty() && state() == before)
          idle << where + " (" + action->objectName() + ")";
      }
      emit Menu->aboutToHide();
    };
    auto *bar = Form.findChild<QMenuBar *>(QStringLiteral("MainMenuBar"));
    ASSERT_TRUE(bar);
    for (tagPass = false;; tagPass = true) {
      for (QAction *top : bar->actions())
        if (top->menu() && top->isVisible())
          run(top->menu(), Caption(top));
      if (auto *context = list->findChild<QMenu *>(QStringLiteral("ListviewTBXPopupMenu")))
        run(context, "track list");
      if (tagPass)
        break;
    }
    for (const char *scheme : {"http", "https", "file", "mailto"})
      QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    Run.Ran = int(ran.size());
    Run.Idle = idle;
  });
}

} // namespace

// Every enabled entry of the main menus and of the track list's menu, run once each with a track
// selected, changes something a user sees.
TEST(MenuWalkEndToEnd, EveryEnabledEntryOfTheMainMenusAndTheTrackListMenuDoesSomething)
{
  TMenuRun run;
  RunEveryMenuEntry(run);
  EXPECT_GT(run.Ran, qEnvironmentVariableIsSet("LUMORA_TEST_MENU_RUN") ? 0 : 100);
  EXPECT_TRUE(run.Idle.isEmpty()) << run.Idle.size() << " entries did nothing:\n" << run.Idle.join('\n').toStdString();
}

namespace {

// What a window shows: its widgets' texts, choices, counts and visibility.
QStringList WindowState(QWidget *Window)
{
  QStringList values{QString::number(Window->isVisible())};
  for (QWidget *widget : Window->findChildren<QWidget *>()) {
    QString value = QString::number(widget->isVisible()) + QString::number(widget->isEnabled());
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
      value += button->text() + QString::number(button->isChecked());
    else if (auto *label = qobject_cast<QLabel *>(widget))
      value += label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
      value += edit->text();
    else if (auto *box = qobject_cast<QComboBox *>(widget))
      value += box->currentText() + QString::number(box->count());
    else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
      value +=
          QString::number(view->model() ? view->model()->rowCount() : -1) + QString::number(view->currentIndex().row());
      // What the rows show and whether they are ticked or chosen, the first ones.
      if (QAbstractItemModel *model = view->model())
        for (int row = 0; row < std::min(model->rowCount(), 100); ++row) {
          const QModelIndex index = model->index(row, 0);
          value += model->data(index).toString() + model->data(index, Qt::CheckStateRole).toString() +
                   QString::number(view->selectionModel() && view->selectionModel()->isSelected(index));
        }
    } else if (auto *text = qobject_cast<QTextEdit *>(widget))
      value += QString::number(text->toPlainText().size());
    else if (auto *page = qobject_cast<QWebEngineView *>(widget))
      value += page->url().toString();
    else if (auto *tabs = qobject_cast<QTabWidget *>(widget))
      value += QString::number(tabs->currentIndex());
    else if (auto *stack = qobject_cast<QStackedWidget *>(widget))
      value += QString::number(stack->currentIndex());
    values << value;
  }
  return values;
}

// Presses each enabled button of a window a command opened, once, and notes those that change
// nothing in the window nor in the program, open no window and ask nothing. The windows a button
// opens are answered as the menu run answers those of the commands: closed again. The buttons
// that close the window come last and are not pressed: closing is what they do.
struct TWindowSweep
{
  QStringList Idle;
  QStringList Swept;
  int Pressed = 0;

  void Run(QWidget *Window, const std::function<TState()> &State)
  {
    const QString title = Window->windowTitle().isEmpty() ? Window->objectName() : Window->windowTitle();
    if (Swept.contains(title))
      return;
    Swept << title;
    static const QSet<QString> closing = {"OK", "Cancel", "Close", "Finish", "Yes", "No", "Hide", "Exit", "Quit"};
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton *button : Window->findChildren<QAbstractButton *>())
      if ((qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)) &&
          !closing.contains(Caption(button)))
        buttons << button;
    int nested = 0;
    QHash<QWidget *, int> tries;
    const QSet<QWidget *> before = TopWindows();
    QTimer inner;
    inner.setInterval(20);
    QObject::connect(&inner, &QTimer::timeout, [&] {
      if (QWidget *popup = QApplication::activePopupWidget()) {
        ++nested;
        popup->close();
        return;
      }
      QWidget *modal = QApplication::activeModalWidget();
      if (!modal || modal == Window || Window->isAncestorOf(modal)) {
        // A window that waits in a loop of its own without being modal.
        const QSet<QWidget *> opened = TopWindows() - before - QSet<QWidget *>{Window};
        modal = opened.isEmpty() ? nullptr : *opened.begin();
      }
      if (modal && modal != Window && !Window->isAncestorOf(modal)) {
        // A window freed and another made at its address is a new window.
        if (!tries.contains(modal))
          QObject::connect(modal, &QObject::destroyed, &inner, [&tries, modal] { tries.remove(modal); });
        // As the menu run closes its windows: a window still there after one try is hidden.
        const int tried = tries[modal]++;
        nested += tried == 0;
        QMetaObject::invokeMethod(
            modal,
            [modal, tried] {
              if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && tried == 0)
                dialog->reject();
              else
                modal->hide();
            },
            Qt::QueuedConnection);
      }
    });
    for (const QPointer<QAbstractButton> &button : std::as_const(buttons)) {
      if (!button || !Window->isVisible() || !button->isVisible() || !button->isEnabled())
        continue;
      const QString path = title + QStringLiteral(" > ") + Caption(button);
      const QString where = path + QStringLiteral(" (") + button->objectName() + QLatin1Char(')');
      if (qEnvironmentVariableIsSet("LUMORA_TEST_TRACE_MENUS"))
        fprintf(stderr, "  presses %s\n", qPrintable(where));
      const QStringList shown = WindowState(Window);
      const TState program = State();
      const int nestedBefore = nested;
      ++Pressed;
      inner.start();
      button->click();
      for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
      const auto changed = [&] {
        return nested != nestedBefore || !Window->isVisible() || WindowState(Window) != shown ||
               !(State() == program) || TopWindows() != before;
      };
      QElapsedTimer settle;
      settle.start();
      while (!changed() && settle.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
      }
      inner.stop();
      // A window a button opened beside this one goes again.
      for (QWidget *opened : TopWindows() - before)
        opened->hide();
      // A second press, given more time: what a loaded machine shows late is no fault.
      if (!changed() && nested == nestedBefore && button && button->isVisible() && button->isEnabled()) {
        inner.start();
        button->click();
        settle.restart();
        while (!changed() && settle.elapsed() < 3000) {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
          QThread::msleep(5);
        }
        inner.stop();
        for (QWidget *opened : TopWindows() - before)
          opened->hide();
      }
      if (!changed() && nested == nestedBefore)
        Idle << where;
    }
  }

  static QString Caption(const QAbstractButton *Button)
  {
    QString text = Button->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (const auto *tool = qobject_cast<const QToolButton *>(Button);
        text.trimmed().isEmpty() && tool && tool->defaultAction())
      text = tool->defaultAction()->text().remove(QLatin1Char('&'));
    return text.trimmed().isEmpty() ? Button->toolTip() : text.trimmed();
  }

  static QSet<QWidget *> TopWindows()
  {
    QSet<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window->isVisible() && !qobject_cast<QMenu *>(window) && window->windowType() != Qt::ToolTip)
        shown.insert(window);
    return shown;
  }
};

} // namespace

// With nothing selected an entry that cannot act is greyed: each enabled one does something.
TEST(MenuRunWithoutSelectionEndToEnd, EveryEnabledEntryDoesSomethingWithNothingSelected)
{
  TMenuRun run;
  run.Select = false;
  RunEveryMenuEntry(run);
  EXPECT_GT(run.Ran, qEnvironmentVariableIsSet("LUMORA_TEST_MENU_RUN") ? 0 : 50);
  const QStringList &idle = run.Idle;
  EXPECT_TRUE(idle.isEmpty()) << idle.size() << " entries did nothing with nothing selected:\n"
                              << idle.join('\n').toStdString();
}

// Each enabled button of the windows the menus open does something once pressed.
TEST(MenuWindowSweepEndToEnd, EveryEnabledButtonOfTheWindowsTheMenusOpenDoesSomething)
{
  TWindowSweep sweep;
  TMenuRun run;
  run.OnWindow = [&sweep](QWidget *Window, const std::function<TState()> &State) { sweep.Run(Window, State); };
  RunEveryMenuEntry(run);
  EXPECT_GT(sweep.Swept.size(), qEnvironmentVariableIsSet("LUMORA_TEST_MENU_RUN") ? 0 : 20)
      << sweep.Swept.join(", ").toStdString();
  const QStringList &idle = sweep.Idle;
  EXPECT_TRUE(idle.isEmpty()) << idle.size() << " of " << sweep.Pressed << " buttons did nothing:\n"
                              << idle.join('\n').toStdString();
}

#include "MenuWalkEndToEndTest.moc"
