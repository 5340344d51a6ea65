// Every page of the tagging, file, database, plug-in and player settings, shown as the Options
// dialog shows them, saved as a picture into the build folder.

#include "OptionsPageTestSupport.h"

#include "core/app/AutoCorrectManagerUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "shell/dialogs/options/AddFilesPageUnit.h"
#include "shell/dialogs/options/AutoCorrectPageUnit.h"
#include "shell/dialogs/options/CapitalizerPageUnit.h"
#include "shell/dialogs/options/DatabasePageUnit.h"
#include "shell/dialogs/options/FileRenameWizardPageUnit.h"
#include "shell/dialogs/options/FilenameToTagPageUnit.h"
#include "shell/dialogs/options/InternalPlayerPageUnit.h"
#include "shell/dialogs/options/MP3AnalyzerPageUnit.h"
#include "shell/dialogs/options/ArtistPicturesPageUnit.h"
#include "shell/dialogs/options/DownloadedPicturesPageUnit.h"
#include "shell/dialogs/options/PicturesRootPageUnit.h"
#include "shell/dialogs/options/PlayerPageUnit.h"
#include "shell/dialogs/options/PlaylistsPageUnit.h"
#include "shell/dialogs/options/PluginsPageUnit.h"
#include "shell/dialogs/options/SynchronizePageUnit.h"
#include "shell/dialogs/options/TagEditorPageUnit.h"
#include "shell/dialogs/options/WordReplacerPageUnit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QKeyEvent>
#include <QTimer>

namespace OptionsPageScreenshotsTest_cpp {

using namespace lumora::test;

// Puts settings pages into a stack of fixed size and saves a picture of each, then does the same
// for the two replacement dialogs while they are open. The pictures are for people to look at and
// are compared with nothing; the checks cover that a page has a sensible height, that its picture
// could be written and that the dialogs hand back what was entered. Pages are filled by
// LoadSettings from sample data before they are shown. This class gives the plug-in page one entry
// to list, and its actions do nothing.
class TNoPlugins : public IOptionsPlugins
{
public:
  int Count() const override { return 1; }
  TLumoraGeneralPluginImplEx Properties(int) const override
  {
    TLumoraGeneralPluginImplEx p;
    p.Name = "CD Information";
    p.Version = "2007.0.0.1";
    p.AudioCD = true;
    return p;
  }
  void Configure(int) override {}
  void Refresh() override {}
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class OptionsPageScreenshots : public OptionsPageFixture
{};

TEST_F(OptionsPageScreenshots, EveryPageIsShownWithItsSettings)
{
  // The program's own translation of the pages' texts.
  InstallShellServices();
  // Comes after the shell services, so that the fixture's Messages is the service in place while
  // the pages load.
  InstallMessageBoxService(&Messages);
  TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
  // Declared before the stack, which owns the pages once they are added: locals are destroyed in
  // reverse order, so the pages go before the manager they were given.
  TAutoCorrectManager manager;
  // Sample entries, here and in the folder table, keep the lists from being empty in the pictures.
  manager.AddReplaceItem("dj", "DJ", true);
  manager.SetCapitalizationMode(acmWords);
  Collection->Execute("INSERT INTO tblAutoSyncPaths (path, volume_id) VALUES ('/music/Incoming', 1)");
  Settings().SetBASSSoundDevice(-1);
  QStackedWidget stack;
  stack.resize(620, 640);
  const QString replacements = Folder + "CharacterReplacement.xml";
  const std::vector<TOptionsPage *> pages = {
      new TDownloadedPicturesPage(State, Settings()),
      new TWordReplacerPage(State, manager),
      new TCapitalizerPage(State, manager, nullptr),
      new TFilenameToTagPage(State, Settings()),
      new TTagEditorPage(State, Settings()),
      new TFileRenameWizardPage(State, Settings(), replacements),
      new TAddFilesPage(State, Settings(), false),
      new TMP3AnalyzerPage(State, Settings()),
      new TSynchronizePage(State, Settings(), L2Global()->Session(), *Collection, nullptr),
      new TPluginsPage(State, std::make_shared<TNoPlugins>()),
      new TDatabasePage(State, Settings(), *System, [] { return false; }),
      new TAutoCorrectPage(State, Settings()),
      new TPlayerPage(State, Settings(), {}),
      new TPlaylistsPage(State, Settings()),
      new TPicturesRootPage(State, Settings(), *System),
      new TArtistPicturesPage(State, Settings()),
      new TInternalPlayerPage(State, Settings(), {"Built-in Audio Analog Stereo"}),
  };
  for (TOptionsPage *page : pages) {
    page->LoadSettings();
    // The stack becomes the parent of the page and deletes it, so the plain pointers in the list
    // need no delete.
    stack.addWidget(page);
  }
  stack.show();
  for (TOptionsPage *page : pages) {
    SCOPED_TRACE(page->objectName().toStdString());
    stack.setCurrentWidget(page);
    // Lets the page just brought to the front be laid out and painted before it is grabbed.
    QApplication::processEvents();
    const QString file =
        BinaryDir() + QStringLiteral("/options-page-%1-%2.png").arg(page->PageIndex()).arg(page->objectName());
    const QImage shot = stack.grab().toImage();
    EXPECT_TRUE(shot.save(file));
    // A widget without a layout reports a height of -1, so a page that was never built up fails
    // here even though its picture can be saved.
    EXPECT_GE(page->sizeHint().height(), 100);
  }
}

TEST_F(OptionsPageScreenshots, TheReplacementDialogAsksForBothTexts)
{
  const TOptionsPrompts prompts = TOptionsPrompts::Defaults();
  QString original = "dj", replacement = "DJ";
  bool word = true;
  bool shown = false;
  // EditPair does not return until its dialog closes, so the work on the dialog is queued
  // beforehand and runs inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    QWidget *dialog = QApplication::activeModalWidget();
    // A failed ASSERT leaves just this lambda, not the test; shown then stays false and is checked
    // after the call.
    ASSERT_TRUE(dialog);
    shown = true;
    dialog->grab().save(BinaryDir() + "/options-replacement-dialog.png");
    dialog->findChild<QLineEdit *>("ReplaceEdit")->setText("D.J.");
    // The dialog is known here only as a QWidget, so its accept slot is called by name.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_TRUE(prompts.EditPair(nullptr, "Edit Word", original, replacement, &word));
  EXPECT_TRUE(shown);
  // Only the replacement was edited; the original and the whole-word choice must come back as they
  // went in.
  EXPECT_EQ(original, "dj");
  EXPECT_EQ(replacement, "D.J.");
  EXPECT_TRUE(word);

  // The replacement characters: one character each.
  QString character = "?", by = "_";
  QTimer::singleShot(0, [&] {
    QWidget *dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    dialog->grab().save(BinaryDir() + "/options-character-dialog.png");
    auto *edit = dialog->findChild<QLineEdit *>("ReplacementEdit");
    // The edit opens with "_" in it, which would take up the single place and keep the typed
    // characters out.
    edit->clear();
    // Typed key by key, as a user would: "-" fills the one place and "=" is turned away, so the
    // answer is "-".
    for (const char *typed : {"-", "="}) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
      QApplication::sendEvent(edit, &key);
    }
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_TRUE(prompts.EditCharacters(nullptr, character, by));
  EXPECT_EQ(by, "-");
}

} // namespace OptionsPageScreenshotsTest_cpp
