// The menus show a command disabled while it has nothing to act on (an empty queue, a value the
// selected track lacks, no category shown) and enabled again once they close, so that keys and
// buttons still reach the command; "Get Support" always opens a page.

#include "CollectionTestSupport.h"
#include "TestEnvironment.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// The entry of Menu with that caption (access keys left out), after the menu has opened.
QAction *WorkEntry(QMenu &Menu, const QString &Caption)
{
  emit Menu.aboutToShow();
  for (QAction *action : Menu.actions())
    if (action->text().remove(QLatin1Char('&')) == QString(Caption).remove(QLatin1Char('&')))
      return action;
  ADD_FAILURE() << "no entry " << Caption.toStdString() << " in " << Menu.title().toStdString();
  static QAction missing;
  return &missing;
}

QMenu &WorkSubmenu(QMenu &Menu, const QString &Caption)
{
  QMenu *submenu = WorkEntry(Menu, Caption)->menu();
  static QMenu none;
  if (!submenu)
    ADD_FAILURE() << Caption.toStdString() << " is no submenu";
  return submenu ? *submenu : none;
}

class TSupportLinkCatcher : public QObject
{
  Q_OBJECT
public:
  QList<QUrl> Opened;
public slots:
  void open(const QUrl &Url) { Opened << Url; }
};

} // namespace

TEST(MenuWorkStateEndToEnd, EntriesWithNothingToActOnAreDisabledWhileTheirMenuIsOpen)
{
  const QString collection = StartedCollection();
  const QString scratch = MakeTempDir("menu-work-e2e");
  // Tagged with artist, album, title and track only: no genre, no year.
  QJsonArray tracks;
  tracks.append(QJsonArray{scratch + "/music/Worker/1.mp3", "Worker", "Worker Album", "Worker 1", "1"});
  MakeTaggedFiles(tracks);
  AddToCollection(collection, scratch + "/music", scratch, 1);
  InstallProgramSeams({"lumorastudio"});

  Start([&](TLumoraMainForm &Form) {
    TDatabaseBrowserFileListView *list = Form.DatabaseList();
    ASSERT_TRUE(list);
    TVXADBEContainer &container = *list->Container();
    NotifyLumoraEvent<TLumoraBrowserEventManager>(160, QStringLiteral("tblDetail.artist = 'Worker'"), nullptr);
    container.WaitForFill();
    QCoreApplication::processEvents();
    ASSERT_EQ(container.GetTotalCount(), 1);
    list->Tree()->setFocus();
    list->Tree()->selectionModel()->select(container.Model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();

    auto *bar = Form.findChild<QMenuBar *>(QStringLiteral("MainMenuBar"));
    ASSERT_TRUE(bar);
    const auto mainMenu = [bar](const char *Name) -> QMenu * {
      for (QAction *top : bar->actions())
        if (top->menu() && top->menu()->objectName() == QLatin1String(Name))
          return top->menu();
      return nullptr;
    };
    QMenu *player = mainMenu("PlayerMenu"), *help = mainMenu("HelpMenu");
    ASSERT_TRUE(player && help);
    TActionDataModule &module = *Form.ActionDataModule();

    // The queue is empty and nothing plays: no transport command has anything to do; the volume has.
    struct TCase
    {
      const char *Caption;
      bool EmptyQueue, OneStoppedEntry;
    };
    const TCase transport[] = {{"Play", false, true},
                               {"Pause", false, false},
                               {"Stop", false, false},
                               {"Previous", false, false},
                               {"Next", false, true},
                               {"5 sec Backwards", false, false},
                               {"5 sec Forwards", false, false},
                               {"Increase Volume", true, true}};
    for (const TCase &entry : transport)
      EXPECT_EQ(WorkEntry(*player, entry.Caption)->isEnabled(), entry.EmptyQueue)
          << entry.Caption << " with an empty queue";
    emit player->aboutToHide();
    EXPECT_TRUE(module.FindAction(QStringLiteral("PlayAction"))->isEnabled())
        << "Play stays disabled after the menu closed";

    // One track in the queue, stopped: it can be played, not paused; nothing comes before it.
    module.FindAction(QStringLiteral("EnqueueAction"))->trigger();
    QCoreApplication::processEvents();
    for (const TCase &entry : transport)
      EXPECT_EQ(WorkEntry(*player, entry.Caption)->isEnabled(), entry.OneStoppedEntry)
          << entry.Caption << " with one entry";
    QMenu &system = WorkSubmenu(*player, "Lumora Music Manager 2007");
    EXPECT_TRUE(WorkEntry(system, "Play")->isEnabled());
    EXPECT_FALSE(WorkEntry(system, "Pause")->isEnabled());
    emit system.aboutToHide();
    emit player->aboutToHide();

    // The track list's menu: the values the track has and those it lacks.
    auto *context = list->findChild<QMenu *>(QStringLiteral("ListviewTBXPopupMenu"));
    ASSERT_TRUE(context);
    QMenu &browse = WorkSubmenu(*context, "Browse && Search");
    QMenu &library = WorkSubmenu(browse, "Browse in Music Library");
    EXPECT_TRUE(WorkEntry(library, "Browse Artist in Music Library")->isEnabled());
    EXPECT_FALSE(WorkEntry(library, "Browse Genre in Music Library")->isEnabled());
    EXPECT_FALSE(WorkEntry(library, "Browse Release Year in Music Library")->isEnabled());
    QMenu &search = WorkSubmenu(browse, "Search");
    EXPECT_TRUE(WorkEntry(search, "Search for Album")->isEnabled());
    EXPECT_FALSE(WorkEntry(search, "Search for Genre")->isEnabled());
    // A year is searched as it is, none finding the tracks without one.
    EXPECT_TRUE(WorkEntry(search, "Search for Release Year")->isEnabled());
    QMenu &tags = WorkSubmenu(*context, "Tags");
    EXPECT_FALSE(WorkEntry(tags, "Reset Play Counter")->isEnabled()) << "the track was never played";
    QMenu &quality = WorkSubmenu(tags, "Set Quality");
    EXPECT_FALSE(WorkEntry(quality, "None")->isEnabled()) << "the track has no quality already";
    EXPECT_TRUE(WorkEntry(quality, "Poor")->isEnabled());
    QMenu &sendTo = WorkSubmenu(*context, "Send To");
    EXPECT_FALSE(WorkEntry(sendTo, "No Category (Remove)")->isEnabled()) << "no category is shown";
    EXPECT_TRUE(WorkEntry(sendTo, "User Folder (Copy)")->isEnabled());
    for (QMenu *menu : {&library, &search, &quality, &tags, &sendTo})
      emit menu->aboutToHide();
    EXPECT_TRUE(module.FindAction(QStringLiteral("FindGenreInMLAction"))->isEnabled());
    EXPECT_TRUE(module.FindAction(QStringLiteral("RemoveFromCategoryAction"))->isEnabled());

    // Without an address of the edition's own, "Get Support" opens the maker's support pages.
    TSupportLinkCatcher links;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &links, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &links, "open");
    WorkEntry(*help, "Get Support")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(links.Opened.size(), 1);
    EXPECT_TRUE(links.Opened.first().path().endsWith(QLatin1String("/support/")))
        << links.Opened.first().toString().toStdString();
  });
}

#include "MenuWorkStateEndToEndTest.moc"
