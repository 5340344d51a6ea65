/*
 * Checks that the translation engine picks the right text from a native and a German XML file and
 * writes it into Qt widgets. The fixture tests start with both files loaded, while the load tests
 * write small XML files to disk and load the same engine several times. Lookups are tested on the
 * engine alone first, then through TranslateForm and TranslateFrame, which match widgets by object
 * name. The fallback to the native file works per index for category strings, per category for
 * counts and items, and per section for forms. Many expected texts come from the fixture files, so
 * the two must change together.
 */
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"
#include "core/journal/LoggerUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using lumora::test::FixturePath;

namespace {

QString nativeFixture() { return FixturePath("ui/native.xml"); }
QString germanFixture() { return FixturePath("ui/deutsch.xml"); }

// The QFile closes on return, so the content is on disk when the caller gets the path. EXPECT is
// used because ASSERT returns without a value and doesn't compile in a function that returns one.
QString writeFile(const QString &name, const QByteArray &content)
{
  const QString path = lumora::test::MakeTempDir("lang") + "/" + name;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  return path;
}

// googletest builds a new object, and so a new engine, for every test: nothing one test loads or
// translates is seen by the next.
class TranslationEngineTest : public ::testing::Test
{
protected:
  // An exception from the load is reported as a failure of the test, whose body is then skipped.
  void SetUp() override { Engine.LoadTranslation(nativeFixture(), germanFixture()); }
  TLumoraTranslationEngine Engine;
};

} // namespace

TEST_F(TranslationEngineTest, CategoryTextsFallBackPerIndexToTheNativeFile)
{
  EXPECT_TRUE(Engine.Loaded());
  // Index 8 is found in the German file, 7 comes from the native one, and 1234 is in neither and
  // gives the marker text. Blanks around a text belong to it, and -1 is an index like the others.
  EXPECT_EQ(Engine.GetMiscString(8), "Acht");
  EXPECT_EQ(Engine.GetMiscString(7), "Native seven");
  EXPECT_EQ(Engine.GetMiscString(9), " mit Leerraum ");
  EXPECT_EQ(Engine.GetMiscString(-1), "Ohne Nummer");
  EXPECT_EQ(Engine.GetMiscString(1234), "<not found>");
  EXPECT_EQ(Engine.GetCategoryString("OnlyNative", 2), "Second native");
  EXPECT_EQ(Engine.GetCategoryString("Nowhere", 1), "<not found>");
  EXPECT_EQ(Engine.GetFRWString(1), "Native rename text");
  EXPECT_EQ(Engine.GetFRWString(2), "<not found>");
}

TEST_F(TranslationEngineTest, WholeCategoriesComeFromOneFile)
{
  // The language file's "Misc Strings" has three texts: the native ones are not added in.
  EXPECT_EQ(Engine.GetCategoryCount("Misc Strings"), 3);
  EXPECT_EQ(Engine.GetCategoryCount("OnlyNative"), 2);
  // An unknown category gives -1 and not 0, so it can be told from one that is there; a loop from
  // 0 up to the count simply doesn't run.
  EXPECT_EQ(Engine.GetCategoryCount("Nowhere"), -1);
  // GetCategoryItem counts positions from 0, GetCategoryString goes by the stored index.
  // "OnlyNative" has two texts: position 0 is "Only in native", while index 2 still finds "Second
  // native". A position past the end gives an empty string, not the marker.
  EXPECT_EQ(Engine.GetCategoryItem("Colours", 1), QString::fromUtf8("GRÜN"));
  EXPECT_EQ(Engine.GetCategoryItem("OnlyNative", 0), "Only in native");
  EXPECT_EQ(Engine.GetCategoryItem("Colours", 2), "");
  EXPECT_EQ(Engine.GetCategoryItem("Nowhere", 0), "");
  // The search ignores case, also for the umlaut: "grün" finds "GRÜN" at position 1.
  EXPECT_EQ(Engine.IndexOfCategoryText("Colours", QString::fromUtf8("grün")), 1);
  EXPECT_EQ(Engine.IndexOfCategoryText("Colours", "Blau"), -1);
  EXPECT_EQ(Engine.IndexOfCategoryText("Nowhere", "Rot"), -1);
}

TEST_F(TranslationEngineTest, ComponentPropertiesAndHeader)
{
  EXPECT_EQ(Engine.LanguageManager().Language, "Deutsch");
  EXPECT_EQ(Engine.NativeManager().Name, "Native");
  EXPECT_EQ(Engine.GetComponentProperty("TestForm", "FileAction", "Hint"), QString::fromUtf8("Öffnet eine Datei"));
  // Property names compare exactly: "hint" doesn't find "Hint".
  EXPECT_EQ(Engine.GetComponentProperty("TestForm", "FileAction", "hint"), "");
  EXPECT_EQ(Engine.GetComponentProperty("TestForm", "OkButton", "Caption"), "")
      << "the language file has the section, so the native entry is not consulted";
  EXPECT_EQ(Engine.GetComponentProperty("OnlyNativeForm", "InfoLabel", "Caption"), "Native label");
}

TEST(TranslationEngineLoad, MissingNativeFileFailsAndBrokenLanguageFileFallsBack)
{
  TLumoraTranslationEngine engine;
  // The try block is spelled out because the message is checked too. FAIL leaves the test at once
  // if nothing was thrown.
  try {
    engine.LoadTranslation("/nonexistent/native.xml", QString());
    FAIL() << "no error raised";
  } catch (const ETranslationError &e) {
    EXPECT_STREQ(e.what(), "File not found: /nonexistent/native.xml");
  }
  EXPECT_FALSE(engine.Loaded());

  // The closing root tag is left off on purpose. Written as it stands, this is the truncated file;
  // with "</l>" appended it is complete, so the DTD case has just its document type as a reason to
  // be refused.
  const QByteArray header = "<l><metadata><name>x</name></metadata><categories><c name=\"Misc Strings\">"
                            "<s index=\"7\">broken</s></c></categories>";
  const QStringList broken = {
      writeFile("truncated.xml", header),
      writeFile("nometadata.xml", "<l><categories><c name=\"Misc Strings\"><s index=\"7\">x</s></c></categories></l>"),
      writeFile("dtd.xml", "<!DOCTYPE l [<!ENTITY e \"boom\">]>" + header + "</l>"),
  };
  for (const QString &file : broken) {
    // Each broken file has its own text for index 7. Getting "Native seven" shows that nothing of
    // a refused file is kept, not even the part before the error.
    engine.LoadTranslation(nativeFixture(), file);
    EXPECT_TRUE(engine.Loaded()) << file.toStdString();
    EXPECT_EQ(engine.GetMiscString(7), "Native seven") << file.toStdString();
  }
  // The manager by itself throws for a file without metadata. The engine is what turns that error
  // into a fallback to the native texts.
  EXPECT_THROW(TRTTranslationManager().LoadFromFile(broken[1]), ETranslationError);

  // A missing language file counts like a broken one; a missing native file, above, is an error.
  engine.LoadTranslation(nativeFixture(), "/nonexistent/deutsch.xml");
  EXPECT_TRUE(engine.Loaded());
  EXPECT_EQ(engine.GetMiscString(8), "Native eight");
}

TEST(TranslationEngineLoad, AFileChangedOnDiskIsReadAgainAtTheNextLoad)
{
  // The path stays the same through the whole test and just the text at index 7 changes, so an
  // engine that remembered files by name alone would return an old text.
  const auto language = [](const QByteArray &Seven) {
    return "<l><metadata><name>n</name></metadata><categories><c name=\"Misc Strings\"><s index=\"7\">" + Seven +
           "</s></c></categories></l>";
  };
  const QString file = writeFile("changing.xml", language("first"));
  // ASSERT works here because the lambda returns nothing, but it leaves the lambda and not the
  // test. The file is closed when the lambda ends, before the next load reads it.
  const auto rewrite = [&](const QByteArray &Content) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(Content);
  };
  TLumoraTranslationEngine engine;
  engine.LoadTranslation(nativeFixture(), file);
  EXPECT_EQ(engine.GetMiscString(7), "first");

  rewrite(language("second"));
  engine.LoadTranslation(nativeFixture(), file);
  EXPECT_EQ(engine.GetMiscString(7), "second");

  // The last good content, "second", must not survive a load that fails.
  rewrite("<l><metadata>");
  engine.LoadTranslation(nativeFixture(), file);
  EXPECT_EQ(engine.GetMiscString(7), "Native seven") << "a file broken since the last load no longer counts";

  // One failed load doesn't bar the file: once it can be read again, its texts are back.
  rewrite(language("mended"));
  engine.LoadTranslation(nativeFixture(), file);
  EXPECT_EQ(engine.GetMiscString(7), "mended");

  QFile::remove(file);
  engine.LoadTranslation(nativeFixture(), file);
  EXPECT_EQ(engine.GetMiscString(7), "Native seven");
}

namespace {

// A window as a dialog of the program builds it: every translatable child named.
struct TTestWindow
{
  // Qt's parent links make Window the owner of the widgets, so the raw pointers below stay valid
  // as long as the struct does. The texts set here are the compiled ones that must remain wherever
  // no translation applies.
  TTestWindow()
  {
    Window.setObjectName("TestForm");
    Window.setWindowTitle("Built-in title");
    Action = new QAction("Open", &Window);
    Action->setObjectName("FileAction");
    FileButton = new QToolButton(&Window);
    FileButton->setObjectName("FileButton");
    // From here on the button takes its text from the action and follows its changes, which makes
    // the order of translation visible in the result.
    FileButton->setDefaultAction(Action);
    Ok = new QPushButton("OK", &Window);
    Ok->setObjectName("OkButton");
    Title = new QLabel("Title", &Window);
    Title->setObjectName("TitleLabel");
    Status = new QLabel("Ready", &Window);
    Status->setObjectName("StatusLabel");
    Old = new QLabel("Old", &Window);
    Old->setObjectName("OldLabel");
    Kind = new QComboBox(&Window);
    Kind->setObjectName("KindCombo");
    Kind->addItems({"One", "Two"});
    // The user data shows later whether items were renamed in place or replaced: new items would
    // have lost the 42.
    Kind->setItemData(0, 42);
    Fields = new QComboBox(&Window);
    Fields->setObjectName("FieldCombo");
    Fields->addItems({"a", "b", "c"});
    Tree = new QTreeWidget(&Window);
    Tree->setObjectName("TrackTree");
    Tree->setHeaderLabels({"1", "2", "3", "4", "5"});
    Tabs = new QTabWidget(&Window);
    // The page gets its parent from addTab. Its own object name is what the tab's caption is found
    // by; the tab widget has no name here.
    auto *page = new QWidget;
    page->setObjectName("GeneralPage");
    Tabs->addTab(page, "General");
    Edit = new QLineEdit("typed by the user", &Window);
    Edit->setObjectName("NameEdit");
  }

  QDialog Window;
  QAction *Action;
  QToolButton *FileButton;
  QPushButton *Ok;
  QLabel *Title, *Status, *Old;
  QComboBox *Kind, *Fields;
  QTreeWidget *Tree;
  QTabWidget *Tabs;
  QLineEdit *Edit;
};

} // namespace

TEST_F(TranslationEngineTest, TranslateFormSetsEveryKindOfText)
{
  TTestWindow w;
  Engine.TranslateForm(&w.Window);

  EXPECT_EQ(w.Window.windowTitle(), "Testfenster");
  EXPECT_EQ(w.Window.toolTip(), "Fensterhinweis");
  // Blanks around a caption are kept, as they are in category strings.
  EXPECT_EQ(w.Title->text(), "  Titel  ");
  EXPECT_EQ(w.Title->toolTip(), "Hinweis zum Titel");
  EXPECT_EQ(w.Action->text(), QString::fromUtf8("Datei öffnen"));
  EXPECT_EQ(w.Action->toolTip(), QString::fromUtf8("Öffnet eine Datei"));
  // The button follows its action, which is translated first; its own entry has the last word.
  EXPECT_EQ(w.FileButton->text(), "Eigener Knopf");
  EXPECT_EQ(w.Old->text(), "Alte Schreibweise");
  EXPECT_EQ(w.Tabs->tabText(0), "Allgemein");

  // The window has two items and the translation three: the first ones are renamed and the third
  // is added.
  ASSERT_EQ(w.Kind->count(), 3);
  EXPECT_EQ(w.Kind->itemText(0), "Eins");
  EXPECT_EQ(w.Kind->itemText(2), "Drei");
  EXPECT_EQ(w.Kind->itemData(0).toInt(), 42);

  // The translation names three of the five columns, so the last two keep their compiled "4" and
  // "5".
  const QStringList header = {"Künstler", "Titel", "Album", "4", "5"};
  for (int i = 0; i < header.size(); ++i)
    EXPECT_EQ(w.Tree->headerItem()->text(i), header[i]) << i;
  // Item 1 is translated, while the entry for item 2 is refused and "c" stays. The journal test
  // below expects the message for that index.
  EXPECT_EQ(w.Fields->itemText(1), "Feld B");
  EXPECT_EQ(w.Fields->itemText(2), "c");

  // Missing entry: the compiled text stays, the native file's entry is not used.
  EXPECT_EQ(w.Ok->text(), "OK");
}

TEST_F(TranslationEngineTest, OnlyTranslatablePropertiesAreSet)
{
  TTestWindow w;
  Engine.TranslateForm(&w.Window);
  EXPECT_TRUE(w.Edit->isEnabled());
  // isHidden is asked because the window is never shown: isVisible would be false whether or not
  // the translation had hidden the edit.
  EXPECT_FALSE(w.Edit->isHidden());
  EXPECT_EQ(w.Edit->text(), "typed by the user");
  EXPECT_EQ(w.Edit->placeholderText(), "Name eingeben");
  // A caption with element content is refused; the entry's other properties still apply.
  EXPECT_EQ(w.Status->text(), "Ready");
  EXPECT_EQ(w.Status->toolTip(), "Statushinweis");
}

TEST_F(TranslationEngineTest, EveryRefusedEntryIsLoggedOnce)
{
  // The fixture has loaded its files by now, so the journal gets the messages of the translation
  // and none from that load.
  CreateJournal(false);
  {
    TTestWindow w;
    Engine.TranslateForm(&w.Window);
  }
  // The name is fetched while the journal still exists; the file is read after FreeJournal has
  // closed it.
  const QString journal = GetJournalFileName();
  FreeJournal();
  QFile file(journal);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << journal.toStdString();
  QStringList refused;
  for (const QString &line : QString::fromUtf8(file.readAll()).split('\n'))
    if (line.contains("Translation: ") || line.contains("ItemsEx translation"))
      refused.append(line);
  const std::string all = refused.join('\n').toStdString();
  // Four lines in all, together with the four different messages found below, mean that each was
  // logged exactly once.
  ASSERT_EQ(refused.size(), 4) << all;
  for (const char *expected :
       {"\"Enabled\" is not a translatable property", "\"Visible\" is not a translatable property",
        "\"Caption\" holds elements", "Exception: ItemsEx translation: FieldCombo. Index: 2"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected;
}

TEST_F(TranslationEngineTest, SectionsFallBackWholeAndFramesKeepTheirOwnCaption)
{
  QWidget nativeOnly;
  nativeOnly.setObjectName("OnlyNativeForm");
  auto *label = new QLabel("compiled", &nativeOnly);
  label->setObjectName("InfoLabel");
  Engine.TranslateForm(&nativeOnly);
  EXPECT_EQ(nativeOnly.windowTitle(), "From Native");
  EXPECT_EQ(label->text(), "Native label");

  QWidget frame;
  frame.setObjectName("SomeFrame");
  frame.setWindowTitle("Frame");
  auto *next = new QPushButton("Next", &frame);
  next->setObjectName("NextButton");
  // The section name is passed in and differs from the frame's object name. The button is
  // translated from "WizardPages", but the frame's own title is left alone.
  Engine.TranslateFrame(&frame, "WizardPages");
  EXPECT_EQ(next->text(), "Weiter");
  EXPECT_EQ(frame.windowTitle(), "Frame");

  QWidget unknown;
  unknown.setObjectName("NoSuchForm");
  unknown.setWindowTitle("Untouched");
  Engine.TranslateForm(&unknown);
  EXPECT_EQ(unknown.windowTitle(), "Untouched");
}

TEST(TranslationEngineWidgets, ListsMenusAndTablesOfEveryKind)
{
  // The lengths differ from the widgets below on purpose: two texts for four rows, three for one
  // row, three for two tabs and two for three columns.
  const QString language = writeFile("lists.xml", R"(<l><metadata><name>n</name><author>a</author>
    <language>Lists</language><modified>m</modified></metadata><forms><form name="ListForm"><objects>
    <object name="Shrink"><attributes><items><i>x</i><i>y</i></items></attributes></object>
    <object name="Grow"><attributes><items><i>1</i><i>2</i><i>3</i></items></attributes></object>
    <object name="Notes"><attributes><items><i>first line</i><i>second line</i></items></attributes></object>
    <object name="Bar"><attributes><items><i>Tab A</i><i>Tab B</i><i>Tab C</i></items></attributes></object>
    <object name="FileMenu"><attributes><Caption>&amp;Datei</Caption></attributes></object>
    <object name="Box"><attributes><Caption>Gruppe</Caption><Hint>Gruppenhinweis</Hint></attributes></object>
    <object name="Grid"><attributes><columns><c>Spalte 1</c><c>Spalte 2</c></columns></attributes></object>
    </objects></form></forms></l>)");
  TLumoraTranslationEngine engine;
  engine.LoadTranslation(nativeFixture(), language);

  QWidget window;
  window.setObjectName("ListForm");
  auto *shrink = new QListWidget(&window);
  shrink->setObjectName("Shrink");
  shrink->addItems({"a", "b", "c", "d"});
  auto *grow = new QListWidget(&window);
  grow->setObjectName("Grow");
  grow->addItem("only");
  auto *notes = new QPlainTextEdit("old", &window);
  notes->setObjectName("Notes");
  auto *bar = new QTabBar(&window);
  bar->setObjectName("Bar");
  bar->addTab("one");
  bar->addTab("two");
  auto *menu = new QMenu("&File", &window);
  menu->setObjectName("FileMenu");
  auto *box = new QGroupBox("Group", &window);
  box->setObjectName("Box");
  QStandardItemModel model(0, 3);
  auto *grid = new QTableView(&window);
  grid->setObjectName("Grid");
  grid->setModel(&model);

  engine.TranslateForm(&window);

  // A list widget takes the length of its translation, in both directions: four rows become two,
  // and one becomes three.
  ASSERT_EQ(shrink->count(), 2);
  EXPECT_EQ(shrink->item(1)->text(), "y");
  ASSERT_EQ(grow->count(), 3);
  EXPECT_EQ(grow->item(2)->text(), "3");
  EXPECT_EQ(notes->toPlainText(), "first line\nsecond line");
  // Tabs are renamed but none are added, so "Tab C" is left out.
  ASSERT_EQ(bar->count(), 2);
  EXPECT_EQ(bar->tabText(1), "Tab B");
  EXPECT_EQ(menu->title(), "&Datei");
  EXPECT_EQ(menu->menuAction()->text(), "&Datei");
  EXPECT_EQ(box->title(), "Gruppe");
  EXPECT_EQ(box->toolTip(), "Gruppenhinweis");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Spalte 2");
  // No text exists for the third column, so the model answers with its default header, the column
  // number counted from 1.
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "3");
}
