// The tagging, file, database, plug-in and player pages as the program makes them: over its own
// settings, databases and template folders.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "shell/dialogs/options/OptionsPageSetUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"
#include "tagtools/FRWTemplateUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace OptionsPageSetEndToEndTest_cpp {

using namespace lumora::test;

// Starts the whole program on fresh state and builds its option pages over the live settings.
// Values put into the settings beforehand must show in the controls, and one changed check box
// must reach the settings once the pages save. The pages share one state object and one host
// widget, so controls are found by object name through the host.
TEST(OptionsPageSetEndToEnd, ThePagesLoadAndSaveTheProgramsOwnStores)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  Start([](TLumoraMainForm &Form) {
    TRegLumora &settings = L2Global()->Settings();
    settings.SetSaveL32(false);
    settings.SetRemainingFilesToMove("jpg,gif");
    L2Global()->Session().SetAutoSyncInterval(30);
    TOptionsDialogState state;
    QWidget host(&Form);
    std::vector<TOptionsPage *> pages = CreateTaggingFilePlayerPages(state, &host);
    QList<int> indices;
    for (TOptionsPage *page : pages) {
      indices << page->PageIndex();
      page->LoadSettings();
    }
    // Sorted so that the comparison does not depend on the order in which the pages are created.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, QList<int>({4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19, 21, 23, 26, 27, 29}));
    EXPECT_EQ(host.findChild<QLineEdit *>("FRWFileTypesEdit")->text(), "jpg,gif");
    EXPECT_EQ(host.findChild<QComboBox *>("AutoSyncComboBox")->currentText(), "30");
    host.findChild<QCheckBox *>("TESaveL32CheckBox")->setChecked(true);
    // Pages save in ascending page index, a fixed order whatever the creation order was.
    std::sort(pages.begin(), pages.end(),
              [](TOptionsPage *A, TOptionsPage *B) { return A->PageIndex() < B->PageIndex(); });
    for (TOptionsPage *page : pages)
      page->SaveSettings();
    // Only this value was changed in a control; the two below must survive the round trip
    // untouched.
    EXPECT_TRUE(settings.GetSaveL32());
    EXPECT_EQ(settings.GetRemainingFilesToMove(), "jpg,gif");
    EXPECT_EQ(settings.GetAutoSyncInterval(), 30);
    // The replacement characters are written where the rename wizard reads them.
    EXPECT_TRUE(QFileInfo::exists(L2Global()->GetFileRenameTemplateFolder() + "CharacterReplacement.xml"));
    TParseObject parse;
    parse.LoadCharacterReplacements();
    // Nothing was entered, so the file just written must read back as an empty list.
    EXPECT_TRUE(parse.FromTexts.isEmpty());
    EXPECT_FALSE(state.TablesChanged);
  });
}

} // namespace OptionsPageSetEndToEndTest_cpp
