// The main window's menus as a user opens them after the start: every item has a caption of its
// own, none is offered twice in one menu, and each main menu is saved as a picture.

#include "CollectionTestSupport.h"

#include "TrackListSupport.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "shell/LumoraCompositionRootUnit.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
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
  const QString collection = StartedCollection();
  AddOneTrack(collection, "menus-e2e", "Gale Point/North Road/01.mp3", {"Gale Point", "North Road", "North Road song 1", "1"});
  InstallProgramSeams({"lumorastudio"});
  Start([](TLumoraMainForm &Form) {
    TDatabaseBrowserFileListView &list = *Form.DatabaseList();
    ASSERT_EQ(ListTracks(Form, "tblDetail.artist = 'Gale Point'").GetTotalCount(), 1);
    SelectRows(list, {0});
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
  ResetProgramState();
}

} // namespace MainMenusEndToEndTest_cpp
