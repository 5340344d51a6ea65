/*
 * Clicks through the add-music wizard with counting actions and a scripted message box, checking
 * which clicks run an action, open the menu or just show a message. It also covers the hover tips
 * and the check box whose state ends up in the settings.
 */
#include "ManagementUiFixture.h"

#include "core/settings/RegLumoraUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(AddMusicWizardTest, ButtonsRunTheirActionsAndImportOnlyOpensItsMenu)
{
  QAction addFiles(QStringLiteral("add")), rip(QStringLiteral("rip")), mm(QStringLiteral("mm"));
  int added = 0, ripped = 0;
  QObject::connect(&addFiles, &QAction::triggered, [&] { ++added; });
  QObject::connect(&rip, &QAction::triggered, [&] { ++ripped; });
  TAddMusicWizardActions actions;
  actions.AddFiles = &addFiles;
  actions.CDRip = &rip;
  actions.ImportMM = &mm;
  bool mediaMonkey = false;
  actions.MediaMonkeyAvailable = [&] { return mediaMonkey; };
  TScriptedMessageBoxService answers;
  {
    // The wizard has a scope of its own, so it is destroyed before the setting is read at the end.
    TAddMusicWizardForm wizard(nullptr, actions);
    wizard.Button(1)->click();
    wizard.Button(4)->click();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(ripped, 1);

    // Import Database: the click opens the importers' menu and starts nothing.
    QMenu *menu = wizard.ImportMenu();
    for (const bool present : {false, true}) {
      mediaMonkey = present;
      // Queued before the click, so that it runs as soon as events are processed with the menu
      // open; a menu that waits in its own event loop would otherwise hold up the test.
      QTimer::singleShot(0, menu, [menu] { menu->close(); });
      wizard.Button(5)->click();
      EXPECT_EQ(ripped, 1);
      // Availability changes between the two clicks, so the action's state has to be asked for
      // anew each time the menu opens.
      EXPECT_EQ(mm.isEnabled(), present);
    }
    EXPECT_EQ(menu->actions().size(), 3);

    // An action of a later part of the program says so.
    wizard.Button(2)->click();
    ASSERT_EQ(answers.Asked().size(), 1);
    EXPECT_TRUE(answers.Asked()[0].contains(QStringLiteral("not available yet")));

    // Sent straight to the button, so the tip can be tested without moving a real pointer.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(wizard.Button(3), &enter);
    EXPECT_FALSE(wizard.TipLabel()->text().isEmpty());
    QCoreApplication::sendEvent(wizard.Button(3), &leave);
    EXPECT_TRUE(wizard.TipLabel()->text().isEmpty());
    wizard.ShowGuideCheck()->setChecked(false);
  }
  EXPECT_FALSE(ManagementForms::Settings().GetShowQuickGuide());
}
