/*
 * Checks how lists of tag actions are written as XML scripts, read back, edited and described,
 * without changing an audio file. Actions go into a TL2ActionManager, are saved to a temporary
 * folder or built as text, and the loaded list is compared value by value. The built-in scripts
 * serve as reference bytes for the writer. The last test turns to the tables that tie action codes
 * to captions and setters. The tests share one translation engine, which is why the texts are
 * loaded again before each of them.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/files/TemplateParserUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "tagtools/adjust/TagActionModelUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "RenameTestFiles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QString scriptFolder() { return lumora::test::MakeTempDir(QStringLiteral("actionscripts")); }

// Param2 comes last here because it has a default value, so the order differs from the struct,
// where it follows Param1 directly.
TTagActionObject action(quint8 Type, quint8 Field1, quint8 Field2, quint8 DeleteField, const QString &Param1,
                        quint8 DeleteType, quint8 ExecTool, const QString &Param2 = QString())
{
  return {Type, Field1, Field2, DeleteField, Param1, Param2, DeleteType, ExecTool};
}

TL2ActionManager loaded(const QByteArray &Text)
{
  TL2ActionManager list;
  list.LoadFromText(Text);
  return list;
}

// %1 is the root element, %2 the container and %3 the actions. The foreign id and the XML comment
// are there to show that loading passes over both.
const char kOneSwitch[] =
    "<?xml version=\"1.0\"?>\r\n<%1 id=\"other\">\r\n<%2>\r\n<!-- kept out -->\r\n%3</%2>\r\n</%1>\r\n";

QByteArray script(const QString &Root, const QString &Container, const QString &Actions)
{
  // The three values are put in with one arg() call, so a percent sign inside Actions would not be
  // taken for a placeholder.
  return QString::fromLatin1(kOneSwitch).arg(Root, Container, Actions).toLatin1();
}

class ActionScripts : public ::testing::Test
{
protected:
  // The empty language file name leaves the built-in texts in force, which the descriptions
  // expected below, such as "Delete all tags", depend on.
  void SetUp() override { renametest::StartProgram(); }
};

} // namespace

// Each built-in script must match, byte for byte, what SaveToFile writes for the action in the
// table. A change to the writer's spacing, element order or line ends therefore shows up here.
TEST_F(ActionScripts, BuiltinScriptsAreWhatSavingTheirActionWrites)
{
  struct TBuiltin
  {
    const char *Resource;
    const char *Name;
    TTagActionObject Action;
  };
  // The bytes an action type may not need still count, because they are written to the script:
  // most rows carry 255 twice, while "Artist - Title" carries 0 and 203.
  const TBuiltin builtins[] = {
      {"COPY1TO2", "copy1to2", action(8, 239, 232, 1, QStringLiteral("Overwrite"), 255, 255)},
      {"COPY2TO1", "copy2to1", action(7, 239, 232, 1, QString(), 255, 255)},
      {"S_ALBUM_ALBUMSUBTITLE", "Album - Albumsubtitle", action(6, 4, 5, 1, QString(), 255, 255)},
      {"S_ARTIST_ALBUM", "artist-album", action(6, 1, 4, 1, QString(), 255, 255)},
      {"S_ARTIST_TITLE", "Artist - Title", action(6, 1, 2, 0, QString(), 0, 203)},
      {"S_COMMENT_REMIX", "comment-remix", action(6, 39, 6, 1, QString(), 255, 255)},
      {"S_COMMENT_TITLE", "comment-title", action(6, 39, 2, 1, QString(), 255, 255)},
      {"S_RECY_RELY", "s_recy_rely", action(6, 41, 42, 0, QString(), 16, 205)},
      {"S_TITLE_ALBUM", "title-album", action(6, 2, 4, 1, QString(), 255, 255)},
      {"S_TITLE_REMIX", "title-remix", action(6, 2, 6, 1, QString(), 255, 255)},
      {"S_TITLE_SUBTITLE", "title-subtitle", action(6, 2, 3, 1, QString(), 255, 255)},
  };
  const QString folder = scriptFolder();
  for (const TBuiltin &builtin : builtins) {
    SCOPED_TRACE(builtin.Resource);
    TL2ActionManager list;
    list.AddAction(builtin.Action);
    const QString file = folder + QLatin1Char('/') + QLatin1String(builtin.Resource) + QStringLiteral(".xml");
    list.SaveToFile(file, QString::fromLatin1(builtin.Name));
    const QByteArray resource = BuiltinActionScriptText(QString::fromLatin1(builtin.Resource));
    // Stops before the load below, since an empty text would give no action 0 to look at.
    ASSERT_FALSE(resource.isEmpty());
    EXPECT_EQ(lumora::test::ReadFile(file), resource);
    EXPECT_EQ(loaded(resource).GetAction(0)->ActionType, builtin.Action.ActionType);
  }
  EXPECT_TRUE(BuiltinActionScriptText(QStringLiteral("S_ARTIST_TITLE"))
                  .startsWith("<?xml version=\"1.0\"?>\r\n<template id=\"#Lumora2_action_file\" name=\"Artist - "
                              "Title\" version=\"1.0\">\r\n"
                              "<Actions>\r\n<Action type=\"6\">\r\n  <Param1 value=\"\"/>\r\n"));
}

TEST_F(ActionScripts, SavesAsciiAndLoadsBackEveryValue)
{
  TL2ActionManager list;
  // Mixes a letter outside ASCII, markup characters and both kinds of quotes, so that each has to
  // survive the escaping in an attribute value.
  list.AddAction(action(1, 250, 7, 63, QStringLiteral("\u00e9 & <x>"), 201, 99, QStringLiteral("\"quoted\" 'x' @")));
  list.AddAction(action(9, 41, 42, 0, QString(), 6, 255));
  list.AddAction(action(3, 0, 0, 0, QStringLiteral("line\u0001break"), 4, 0));
  const QString file = scriptFolder() + QStringLiteral("/round.xml");
  list.SaveToFile(file, QStringLiteral("Caf\u00e9 & Bar"));

  const QByteArray bytes = lumora::test::ReadFile(file);
  // Without the cast to uchar, a byte above 127 would be negative where char is signed, and would
  // pass the test.
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 128; }));
  EXPECT_TRUE(bytes.endsWith("</template>\r\n"));
  // Equal counts mean that no line feed stands without its carriage return.
  EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
  // U+00E9 is 233 in decimal, hence the character reference &#233; in a file that holds ASCII
  // only.
  EXPECT_TRUE(bytes.contains("name=\"Caf&#233; &amp; Bar\""));
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);

  QString description, version;
  ASSERT_TRUE(TTemplateParser::ReadTemplateHeader(file, QStringLiteral("#Lumora2_action_file"), description, version));
  EXPECT_EQ(description, QStringLiteral("Caf\u00e9 & Bar"));

  TL2ActionManager back;
  back.LoadFromFile(file);
  ASSERT_EQ(back.GetCount(), 3);
  // The casts reduce both sides to TTagActionObject, so the values of the action are what is
  // compared.
  EXPECT_EQ(static_cast<TTagActionObject &>(*back.GetAction(0)), static_cast<TTagActionObject &>(*list.GetAction(0)));
  EXPECT_EQ(static_cast<TTagActionObject &>(*back.GetAction(1)), static_cast<TTagActionObject &>(*list.GetAction(1)));
  // Control characters are dropped on the way out.
  EXPECT_EQ(back.GetAction(2)->Param1, QStringLiteral("linebreak"));
}

TEST_F(ActionScripts, LoadingTakesThePlaceOfElementsNotTheirNames)
{
  // Field elements are found by name whatever their case. The unknown one is skipped, and
  // DeleteType without a value reads as 0, like the elements that are not there at all.
  const QString switchAction =
      QStringLiteral("<Action type=\"6\">\r\n  <tagfield1 value=\"1\"/>\r\n  <TAGFIELD2 value=\"2\"/>\r\n"
                     "  <Unknown value=\"9\"/>\r\n  <DeleteType/>\r\n</Action>\r\n");
  const TL2ActionManager other = loaded(script(QStringLiteral("scripts"), QStringLiteral("list"), switchAction));
  ASSERT_EQ(other.GetCount(), 1);
  EXPECT_EQ(static_cast<TTagActionObject &>(*other.GetAction(0)), action(6, 1, 2, 0, QString(), 0, 0));

  // Numbers are cut to one byte: 256 becomes 0, -1 becomes 255 and 300 becomes 300 - 256 = 44. The
  // action without a type is left out, so two of three remain. An action of type 0 is kept on
  // loading, although AddAction refuses one.
  const TL2ActionManager wrapped = loaded(
      script(QStringLiteral("template"), QStringLiteral("Actions"),
             QStringLiteral("<Action type=\"256\"/>\r\n<Action type=\"-1\"><DeleteTagField value=\"300\"/></Action>\r\n"
                            "<Action><Param1 value=\"no type\"/></Action>\r\n")));
  ASSERT_EQ(wrapped.GetCount(), 2);
  EXPECT_EQ(wrapped.GetAction(0)->ActionType, 0);
  EXPECT_EQ(wrapped.GetAction(1)->ActionType, 255);
  EXPECT_EQ(wrapped.GetAction(1)->DeleteTagField, 44);

  // XML that is not well formed gives an empty list and no exception, unlike a type that is no
  // number, which throws further down.
  EXPECT_EQ(loaded("<template><Actions><Action type=\"6\"></Actions>").GetCount(), 0);
  TL2ActionManager missing;
  // Put in first to show that loading a file that does not exist also clears what the list held
  // before.
  missing.AddAction(action(5, 0, 0, 0, QString(), 0, 0));
  missing.LoadFromFile(scriptFolder() + QStringLiteral("/none.xml"));
  EXPECT_EQ(missing.GetCount(), 0);

  TL2ActionManager broken;
  EXPECT_THROW(broken.LoadFromText(script(
                   QStringLiteral("template"), QStringLiteral("Actions"),
                   QStringLiteral("<Action type=\"5\"/>\r\n<Action type=\"five\"/>\r\n<Action type=\"4\"/>\r\n"))),
               EActionScriptError);
  // Actions are added while the script is read, so the one before the bad type stays in the list
  // and the one after it is never reached.
  ASSERT_EQ(broken.GetCount(), 1);
  EXPECT_EQ(broken.GetAction(0)->ActionType, 5);
}

TEST_F(ActionScripts, ListEditing)
{
  TL2ActionManager list;
  // Type 0 means no action: AddAction drops it, and ReplaceAction below leaves the old entry in
  // its place.
  list.AddAction(action(0, 1, 2, 0, QStringLiteral("ignored"), 0, 0));
  EXPECT_EQ(list.GetCount(), 0);
  list.AddAction(action(4, 0, 0, 0, QString(), 0, 0));
  list.AddAction(action(5, 0, 0, 0, QString(), 0, 0));
  list.ReplaceAction(action(0, 0, 0, 0, QString(), 0, 0), 0);
  EXPECT_EQ(list.GetAction(0)->ActionType, 4);
  // The types go from 4, 5 to 5, 4, and MoveUp(1) brings them back to 4, 5.
  list.MoveDown(0);
  EXPECT_EQ(list.GetAction(0)->ActionType, 5);
  list.MoveUp(1);
  EXPECT_EQ(list.GetAction(0)->ActionType, 4);
  EXPECT_EQ(list.GetAction(0)->GetDescription(), QStringLiteral("Delete all tags"));
  list.ReplaceAction(action(6, 1, 2, 0, QString(), 0, 0), 1);
  EXPECT_EQ(list.GetAction(1)->GetDescription(), QStringLiteral("Switch Artist with Title"));
  list.DeleteAction(0);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(ActionScripts, CodesKeepTheirMeaningWhateverTheLanguageFileLacks)
{
  // A translation that leaves out the text of Artist: Title keeps its code, Artist falls back.
  const QString language = scriptFolder() + QStringLiteral("/partial.xml");
  // The text index is the field code plus one: index 3 is the caption of code 2, and index 1
  // belongs to code 0. Index 2, the caption of code 1, is the one left out.
  lumora::test::WriteFile(language,
                          "<?xml version=\"1.0\" "
                          "encoding=\"UTF-8\"?>\n<lumoralanguage><metadata><name>Partial</name></metadata><categories>"
                          "<category name=\"ActionManagerTagFields\">"
                          "<text index=\"1\">[Feld]</text><text index=\"3\">Titel</text><text index=\"5\">Album</text>"
                          "</category></categories></lumoralanguage>\n");
  TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  engine.LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml", language);
  const TTagFieldsActionList fields;
  EXPECT_EQ(fields.GetCaption(2), QStringLiteral("Titel"));
  EXPECT_EQ(fields.IndexOfCaption(QStringLiteral("Titel")), 2);
  // One more than the number of fields, because code 0 has an entry of its own.
  EXPECT_EQ(fields.GetCount(), kTagFieldCount + 1);
  const QString artist = fields.GetCaption(1);
  EXPECT_EQ(fields.IndexOfCaption(artist), 1);
  // An unknown caption gives code 0, the entry that stands for no field, and a code past the end
  // gives an empty caption.
  EXPECT_EQ(fields.IndexOfCaption(QStringLiteral("nothing")), 0);
  EXPECT_EQ(fields.GetCaption(kTagFieldCount + 1), QString());
  EXPECT_EQ(TagFieldEntry(1)->Set, &TVXAAudioFile::SetArtist);
  EXPECT_EQ(TagFieldEntry(2)->Set, &TVXAAudioFile::SetTitle);
  // Codes without a field give a null pointer, so a caller has to test the entry before using its
  // setter.
  EXPECT_EQ(TagFieldEntry(0), nullptr);
  EXPECT_EQ(TagFieldEntry(45), nullptr);
  EXPECT_EQ(DeleteFieldEntry(64), nullptr);
  // The engine is a single shared instance, so the partial language would otherwise stay loaded
  // after this test.
  engine.LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
}
