// The main window's menus as a user opens them after the start: every item has a caption of its
// own, none is offered twice in one menu, and each main menu is saved as a picture.

#include "CollectionTestSupport.h"

#include "TrackListSupport.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "shell/LumoraCompositionRootUnit.h"

#include <QAction>
#include <QKeySequence>
#include <QMap>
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
      const bool wide = action->shortcutContext() == Qt::WindowShortcut || action->shortcutContext() == Qt::ApplicationShortcut;
      const QString name = action->objectName() + " of " + (action->parent() ? action->parent()->objectName() : QString());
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
