// The main window's menus as a user opens them after the start: every item has a caption of its
// own, none is offered twice in one menu, and each main menu is saved as a picture.

#include "CollectionTestSupport.h"

#include "TrackListSupport.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QKeySequence>
#include <QMap>
#include <functional>
#include <iterator>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

namespace MainMenusEndToEndTest_cpp {

using namespace lumora::test;

namespace {

// The problems of one menu and its submenus, each "menu > item: what is wrong".
void checkMenu(QMenu &Menu, const QString &Path, QStringList &Problems)
{
  // Object names of actions ("TrayVolumeUpAction", "actSettings") are no captions.
  static const QRegularExpression internalName(QStringLiteral("^(act[A-Z0-9]\\w*|\\w+Action)$"));
  QStringList captions;
  for (QAction *action : Menu.actions()) {
    if (action->isSeparator() || !action->isVisible())
      continue;
    const QString caption = action->text();
    if (caption.isEmpty() || caption == action->objectName() || internalName.match(caption).hasMatch())
      Problems << Path + " > " + caption + ": an internal name as its caption";
    if (caption.contains(QLatin1String("<not found>")))
      Problems << Path + " > " + caption + ": a text the language file lacks";
    if (captions.contains(caption))
      Problems << Path + " > " + caption + ": twice in the menu";
    captions << caption;
    if (QMenu *sub = action->menu())
      checkMenu(*sub, Path + " > " + QString(caption).remove('&'), Problems);
  }
}

// Starts the program with one track of Artist in the collection, listed and selected.
void startWithOneSelectedTrack(const char *Scratch, const QString &Artist,
                               const std::function<void(TLumoraMainForm &, TVXADBEContainer &)> &Script)
{
  const QString collection = StartedCollection();
  AddOneTrack(collection, Scratch, Artist + "/Old Mill/01.mp3", {Artist, "Old Mill", "Old Mill song 1", "1"});
  InstallProgramSeams({"lumorastudio"});
  Start([&](TLumoraMainForm &Form) {
    TVXADBEContainer &container = ListTracks(Form, "tblDetail.artist = '" + Artist + "'");
    ASSERT_EQ(container.GetTotalCount(), 1);
    SelectRows(*Form.DatabaseList(), {0});
    Script(Form, container);
  });
  ResetProgramState();
}

} // namespace

TEST(MainMenusEndToEnd, EveryItemHasACaptionOfItsOwnAndNoneIsOfferedTwice)
{
  StartedCollection();
  InstallProgramSeams({"lumorastudio"});
  Start([](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    auto *bar = Form.BrowserFrame()->findChild<QMenuBar *>(QStringLiteral("MainMenuBar"));
    ASSERT_TRUE(bar);
    QStringList problems, shown;
    for (QAction *entry : bar->actions()) {
      QMenu *menu = entry->menu();
      if (!menu || !entry->isVisible())
        continue;
      const QString name = QString(entry->text()).remove('&');
      shown << name;
      // The menu fills itself as it opens.
      emit menu->aboutToShow();
      checkMenu(*menu, name, problems);
      menu->popup(Form.mapToGlobal(QPoint(0, 0)));
      QCoreApplication::processEvents();
      menu->grab().save(BinaryDir() + "/main-menu-" + QString(name).remove(' ').toLower() + ".png");
      menu->close();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_GE(shown.size(), 5) << shown.join(", ").toStdString();
  });
  ResetProgramState();
}

TEST(MainMenusEndToEnd, TheTrackListsContextMenuOnASelectedTrackNamesEachItemOnce)
{
  startWithOneSelectedTrack("menus-e2e", "Gale Point", [](TLumoraMainForm &Form, TVXADBEContainer &) {
    TDatabaseBrowserFileListView &list = *Form.DatabaseList();
    QMenu &menu = *list.ContextMenu();
    emit menu.aboutToShow();
    QStringList problems;
    checkMenu(menu, "Track list", problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    // The batch removals of fields and of whole tags are in the Tags submenu.
    for (const auto &[name, count] : {std::pair{"RemoveFieldsMenu", 9}, std::pair{"RemoveTagsMenu", 7}}) {
      auto *sub = menu.findChild<QMenu *>(name);
      ASSERT_TRUE(sub) << name;
      EXPECT_EQ(sub->actions().size(), count) << name;
    }
    menu.popup(list.Tree()->viewport()->mapToGlobal(QPoint(40, 20)));
    QCoreApplication::processEvents();
    menu.grab().save(BinaryDir() + "/track-list-context-menu.png");
    menu.close();
  });
}

TEST(MainMenusEndToEnd, TheCommandToolbarOffersTheTagEditorsAndThePlaylistToolsBrowseAndApplicationMenus)
{
  startWithOneSelectedTrack("toolbar-e2e", "Keel Harbour", [](TLumoraMainForm &Form, TVXADBEContainer &) {
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    QToolBar &bar = *frame.CommandToolbar();
    QStringList buttons;
    QStringList problems;
    for (QAction *action : bar.actions()) {
      if (action->isSeparator() || !action->isVisible())
        continue;
      buttons << action->objectName();
      if (QMenu *menu = action->menu()) {
        emit menu->aboutToShow();
        checkMenu(*menu, action->text(), problems);
        if (menu->actions().isEmpty())
          problems << action->text() + ": an empty menu";
      }
    }
    EXPECT_EQ(
        buttons.mid(buttons.indexOf("EditTagsSpTBXItem")),
        QStringList({"EditTagsSpTBXItem", "EditTagsSmSpTBXItem", "PlaylistsSpTBXSubmenuItem", "PlaySMPSpTBXSubmenuItem",
                     "ToolsToolbarTBXSubmenuItem", "BrowseAndSearchTBTBXSubmenuItem", "ApplicationsSpTBXSubmenuItem"}));
    // A collection without smart playlists offers none to play.
    problems.removeAll("Play Smart Playlist: an empty menu");
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    bar.grab().save(BinaryDir() + "/command-toolbar.png");
    // The tools button opens its menu at once.
    QAction *tools = nullptr;
    for (QAction *action : bar.actions())
      if (action->objectName() == "ToolsToolbarTBXSubmenuItem")
        tools = action;
    ASSERT_TRUE(tools);
    tools->menu()->popup(bar.mapToGlobal(bar.widgetForAction(tools)->geometry().bottomLeft()));
    QCoreApplication::processEvents();
    tools->menu()->grab().save(BinaryDir() + "/command-toolbar-tools.png");
    tools->menu()->close();
    const auto entries = [](QMenu *Menu) {
      emit Menu->aboutToShow();
      QStringList names;
      for (QAction *action : Menu->actions())
        names << (action->objectName().isEmpty() ? action->text() : action->objectName());
      return names;
    };
    EXPECT_TRUE(entries(tools->menu()).contains("actMPEGAnalyzer"));

    // The information browser: the buttons and submenus are its page's.
    frame.ViewAction(5)->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame.IsInformationBrowserActive());
    const QStringList pageTools = entries(tools->menu());
    EXPECT_TRUE(pageTools.contains("MIBManageGenresAction")) << pageTools.join(", ").toStdString();
    EXPECT_FALSE(pageTools.contains("actMPEGAnalyzer"));
    QAction *editTags = nullptr;
    for (QAction *action : bar.actions())
      if (action->objectName() == "EditTagsSpTBXItem")
        editTags = action;
    ASSERT_TRUE(editTags);
    QAction *pageEdit = frame.View("MIBBrowserFileList")->findChild<QAction *>("EditAlbumTagsAction");
    ASSERT_TRUE(pageEdit);
    EXPECT_EQ(editTags->isEnabled(), pageEdit->isEnabled());
    for (QAction *action : bar.actions()) {
      if (action->objectName() == "PlaylistsSpTBXSubmenuItem" ||
          action->objectName() == "ApplicationsSpTBXSubmenuItem") {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
      }
    }
    bar.grab().save(BinaryDir() + "/command-toolbar-information-browser.png");
    frame.ViewAction(2)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(editTags->isEnabled());
  });
}

// With no track selected, the searches for the same value as the selected track's are offered
// disabled, each of them; with one selected, enabled.
TEST(MainMenusEndToEnd, TheSearchesForTheSameValueWaitForASelectedTrack)
{
  startWithOneSelectedTrack("find-same-e2e", "Rook Hollow", [](TLumoraMainForm &Form, TVXADBEContainer &container) {
    TActionDataModule &module = *Form.ActionDataModule();
    QMenu *browse = Form.BrowserFrame()->MainMenu("BrowseMenu");
    ASSERT_TRUE(browse);
    const char *const searches[] = {"FindMoreFromArtistAction",      "FindMoreFromSameAlbumAction",
                                    "FindMoreFromSameTitleAction",   "FindMoreFromSameGenreAction",
                                    "FindMoreFromSameFolderAction",  "FindMoreFromSameRecYearAction",
                                    "FindMoreFromSameRelYearAction", "FindSimiliarArtistsAction"};
    const auto offered = [&] {
      emit browse->aboutToShow();
      QStringList enabled;
      for (const char *name : searches)
        if (module.FindAction(QLatin1String(name))->isEnabled())
          enabled << name;
      emit browse->aboutToHide();
      return enabled;
    };
    // The track has no genre: that search alone has nothing to look for.
    QStringList all;
    for (const char *name : searches)
      if (QLatin1String(name) != QLatin1String("FindMoreFromSameGenreAction"))
        all << name;
    EXPECT_EQ(offered().join(", ").toStdString(), all.join(", ").toStdString());
    container.ClearSelection();
    QCoreApplication::processEvents();
    EXPECT_EQ(offered().join(", ").toStdString(), "");
    browse->popup(Form.mapToGlobal(QPoint(200, 20)));
    QCoreApplication::processEvents();
    browse->grab().save(BinaryDir() + "/browse-menu-nothing-selected.png");
    browse->close();
  });
}

// A command with nothing to do in the shown state is offered disabled, and one that belongs to
// another view is not offered at all.
TEST(MainMenusEndToEnd, ACommandWithNothingToDoIsOfferedDisabledAndAnotherViewsCommandIsHidden)
{
  startWithOneSelectedTrack("menus-state-e2e", "Low Moor", [](TLumoraMainForm &Form, TVXADBEContainer &container) {
    TActionDataModule &module = *Form.ActionDataModule();
    // Each menu offering the command opens (the main menu's and the track list's); answers whether
    // it is offered enabled then.
    const auto enabledAsOpened = [&module](const char *Name) {
      QAction *action = module.FindAction(QLatin1String(Name));
      int menus = 0;
      for (QObject *holder : action->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder)) {
          emit menu->aboutToShow();
          ++menus;
        }
      EXPECT_GE(menus, 2) << Name;
      return action->isEnabled();
    };
    // Never played, and no category node chosen.
    EXPECT_FALSE(enabledAsOpened("ResetPlayCounterAction"));
    EXPECT_FALSE(enabledAsOpened("RemoveFromCategoryAction"));
    container.UpdatePlayData(container.Model()->Top(0)->Info.DetailID, 3, 46000.5);
    EXPECT_TRUE(enabledAsOpened("ResetPlayCounterAction"));

    const auto visible = [&module](const char *Name) { return module.FindAction(QLatin1String(Name))->isVisible(); };
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    frame.ViewAction(2)->trigger();
    EXPECT_TRUE(visible("AddToCategoryAction"));
    EXPECT_TRUE(visible("RemoveFromCategoryAction"));
    EXPECT_FALSE(visible("LoadAlbumPictureFromTagsAction"));
    frame.ViewAction(1)->trigger();
    EXPECT_FALSE(visible("AddToCategoryAction"));
    EXPECT_FALSE(visible("RemoveFromCategoryAction"));
    EXPECT_TRUE(visible("LoadAlbumPictureFromTagsAction"));
    // Choosing the shown view again keeps it chosen.
    frame.ViewAction(1)->trigger();
    EXPECT_TRUE(frame.ViewAction(1)->isChecked());
    EXPECT_EQ(frame.GetActiveSubViewNumber(), 1);
  });
}

// A key that two commands of the main window claim at once does nothing at all (Qt calls it
// ambiguous and runs neither): a key of the whole window belongs to one command, and a list's own
// command never takes the key of a window command (the window's command hands itself to the list
// that has the focus).
TEST(MainMenusEndToEnd, NoKeyIsClaimedByTwoCommandsOfTheWindow)
{
  StartedCollection();
  InstallProgramSeams({"lumorastudio"});
  Start([](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    QMap<QString, QStringList> window, local;
    for (QAction *action : Form.findChildren<QAction *>()) {
      // On a widget of the window, or in a menu of it (a menu is a window of its own).
      bool inWindow = false;
      for (QObject *owner : action->associatedObjects())
        if (auto *widget = qobject_cast<QWidget *>(owner)) {
          const QWidget *host = qobject_cast<QMenu *>(widget) ? widget->parentWidget() : widget;
          inWindow = inWindow || (host && host->window() == &Form);
        }
      if (!inWindow)
        continue;
      const bool wide =
          action->shortcutContext() == Qt::WindowShortcut || action->shortcutContext() == Qt::ApplicationShortcut;
      const QString name =
          action->objectName() + " of " + (action->parent() ? action->parent()->objectName() : QString());
      for (const QKeySequence &key : action->shortcuts())
        if (!key.isEmpty())
          (wide ? window : local)[key.toString()] << name;
    }
    QStringList problems;
    for (auto claim = window.cbegin(); claim != window.cend(); ++claim)
      if (claim.value().size() > 1 || local.contains(claim.key()))
        problems << claim.key() + ": " + (claim.value() + local.value(claim.key())).join(", ");
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
  });
}

} // namespace MainMenusEndToEndTest_cpp
