// Every menu of the running program, walked as a user meets it with a track selected: each entry
// says what it does in a caption of its own, no menu offers one entry twice, an enabled entry has
// code behind it, and every command of the action list that has code is offered in some menu.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionTableUnit.h"

#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>
#include <QTreeView>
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
    toolkit += qobject_cast<const QMenu *>(holder)        ? menu
               : qobject_cast<const QMenuBar *>(holder)   ? bar
               : qobject_cast<const QToolBar *>(holder)   ? toolbar
               : qobject_cast<const QWidget *>(holder)    ? widget
                                                          : 0;
  return Connections(Action) > toolkit;
}

// The caption as shown: "&&" is an ampersand, a single "&" marks the access key.
QString Caption(const QAction *Action)
{
  QString text = Action->text();
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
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

// Commands of the action list that no menu offers by design, and why.
const char *const kOfferedElsewhere[] = {
  "TrayVolumeUpAction", "TrayVolumeDownAction",          // the tray icon's mouse wheel
  "StopAddThreadAction", "StopSynchronizeThreadAction",  // the status bar's "Cancel" while a job runs
  "ExecActionScriptAction",                              // runs the script entry the caller picked
  "actApplyFrontCover",                                  // the cover manager's and browsers' picture choice
  "actDeleteFiles",                                      // run by "Recycle Bin (Remove)"
  "SortingActionAFEAction",                              // run by "Track List Sorting..." in the file browser
  "MIBEditBiographyAction",                              // the information browser's "Edit Artist Info..."
  "actLaunchDefaultApp",                                 // the track list's double click
  "AddToNewPlaylistAPAction", "AddToNewPlaylistIPAction", // the queue's and the player panel's menus
};

} // namespace

TEST(MenuWalkEndToEnd, EveryMenuEntryHasItsOwnCaptionAppearsOnceAndRunsCodeAndEveryCommandIsOffered)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("menu-walk-e2e");
  const QString root = scratch + "/music";
  QJsonArray tracks;
  for (int i = 1; i <= 3; ++i)
    tracks.append(QJsonArray{root + QStringLiteral("/Walker/%1.mp3").arg(i), "Walker", "Walk Album",
                             QStringLiteral("Walk %1").arg(i), QString::number(i)});
  MakeTaggedFiles(tracks);
  AddToCollection(collection, root, scratch, 3);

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
      EXPECT_TRUE(shownMenus.contains(QString::fromLatin1(menu).replace("&&", "&"))) << menu << " in " << shownMenus.join(", ").toStdString();
    // The views' context menus.
    QStringList contextMenus;
    for (QMenu *menu : Form.findChildren<QMenu *>())
      if (menu->objectName().endsWith(QLatin1String("PopupMenu"))) {
        contextMenus << menu->objectName();
        walk.Menu(menu, menu->objectName(), true);
      }
    for (const char *menu : {"ListviewTBXPopupMenu", "HeaderTBXPopupMenu", "FBPopupMenu", "MIBTBXPopupMenu"})
      EXPECT_TRUE(contextMenus.contains(QLatin1String(menu))) << menu << " in " << contextMenus.join(", ").toStdString();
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
          EXPECT_TRUE(action->menu()->grab().save(BinaryDir() + "/track-list-context-menu-" + Caption(action) + ".png"));
          action->menu()->hide();
        }
      context->hide();
    } else {
      ADD_FAILURE() << "no context menu in the track list";
    }
  });
}
