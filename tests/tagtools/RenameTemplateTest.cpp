/*
 * Checks how rename templates are written to XML and read back, byte for byte where the format
 * matters, and how older versions of the format are converted on loading. The tests write into the
 * program's own template folder, which the fixture asks for after starting the program. Load puts
 * a text into a file there and returns the template read from it, while the saving tests use
 * TFRW_TemplateHandling directly and have xmllint confirm the output. The last test covers the
 * character replacements, a separate file in the same folder that TParseObject reads.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tagtools/FRWTemplateUnit.h"
#include "tagtools/TagToolTextHelpersUnit.h"

#include "RenameTestFiles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class RenameTemplate : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { renametest::StartProgram(); }
  static QString Folder() { return L2Global()->GetFileRenameTemplateFolder(); }
  // Takes the display name as it stands in the XML; limit, padding and empty text keep their
  // defaults.
  static TFRW_Field Field(const char *Name, const QString &Prefix = {}, const QString &Suffix = {})
  {
    TFRW_Field field;
    field.Name = QLatin1String(Name);
    field.Prefix = Prefix;
    field.Suffix = Suffix;
    return field;
  }
  // Each call overwrites the same fixture.xml and reads it with a new handling object, so nothing
  // carries over from the call before. An exception from loading reaches the test.
  static TFRW_Template Load(const QByteArray &Text)
  {
    const QString file = Folder() + QStringLiteral("fixture.xml");
    lumora::test::WriteFile(file, Text);
    TFRW_TemplateHandling handling;
    handling.LoadFromFile(file);
    return handling.Template;
  }
};

TEST_F(RenameTemplate, TextHelpers)
{
  EXPECT_EQ(SecondsToTimeString(59, false), QStringLiteral("00:59"));
  // Without hours the minutes run past 59: 3725 = 62 * 60 + 5.
  EXPECT_EQ(SecondsToTimeString(3725, false), QStringLiteral("62:05"));
  EXPECT_EQ(SecondsToTimeString(3600, true), QStringLiteral("01:00:00"));
  EXPECT_EQ(EscapeXMLAttribute(QStringLiteral("a&b")), QStringLiteral("a&amp;b"));
  // Angle brackets are escaped twice: < becomes &lt; and its & then becomes &amp;. The references
  // for space and @ keep a single &, so they must be put in after that step.
  EXPECT_EQ(EscapeXMLAttribute(QStringLiteral("<x> @")), QStringLiteral("&amp;lt;x&amp;gt;&#32;&#64;"));
  // Undoes the level that is left once the XML reader has decoded the attribute: the file's
  // &amp;lt; arrives here as &lt; and becomes <.
  EXPECT_EQ(UnescapeXMLAttribute(QStringLiteral("&lt;x&gt;&#32;&#64;&quot;")), QStringLiteral("<x> @\""));
}

TEST_F(RenameTemplate, SavesTheLinesOfTheFormatAndReadsThemBack)
{
  TFRW_TemplateHandling handling;
  TFRW_Template &t = handling.Template;
  t.Name = QStringLiteral("<Best> & Co");
  TFRW_Field artist = Field("Artist", QStringLiteral("@"), QStringLiteral("\u00e9"));
  artist.LimitLength = 3;
  t.FileFields = {artist, Field("Title")};
  t.DirFields = {{Field("Genre")}, {Field("Album Artist")}, {Field("Album", QStringLiteral("("), QStringLiteral(")"))}};
  t.DestinationDir = QStringLiteral("/music/Out/");
  t.RenameMode = 1;
  // The second argument is the index, from zero, of a folder level to leave out: 1 drops Album
  // Artist from the file. With -1 all are written.
  ASSERT_TRUE(handling.SaveToFile(QStringLiteral("Best"), 1));
  const QString file = Folder() + QStringLiteral("Best.xml");
  // The lines end in CR LF. The accented letter is written as &#233;, and the rename mode is
  // stored one higher than in memory, so 1 appears as 2.
  const QByteArray expected =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
      "<template id=\"#Lumora2_rename_template\" name=\"&amp;lt;Best&amp;gt;&#32;&amp;&#32;Co\" version=\"2.5\">\r\n"
      "<filefields>\r\n"
      "<field name=\"Artist\" prefix=\"&#64;\" suffix=\"&#233;\" emptytext=\"\" limitlength=\"3\" "
      "paddinglength=\"0\"/>\r\n"
      "<field name=\"Title\" prefix=\"\" suffix=\"\" emptytext=\"\" limitlength=\"0\" paddinglength=\"0\"/>\r\n"
      "</filefields>\r\n"
      "<dirfields>\r\n"
      "<dir>\r\n"
      "<field name=\"Genre\" prefix=\"\" suffix=\"\" emptytext=\"\" limitlength=\"0\" paddinglength=\"0\"/>\r\n"
      "</dir>\r\n"
      "<dir>\r\n"
      "<field name=\"Album\" prefix=\"(\" suffix=\")\" emptytext=\"\" limitlength=\"0\" paddinglength=\"0\"/>\r\n"
      "</dir>\r\n"
      "</dirfields>\r\n"
      "<options>\r\n"
      "<option name=\"destination_dir\" value=\"/music/Out/\"/>\r\n"
      "<option name=\"rename_mode\" value=\"2\"/>\r\n"
      "</options>\r\n"
      "</template>\r\n";
  EXPECT_EQ(lumora::test::ReadFile(file), expected);
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);

  TFRW_TemplateHandling read;
  read.LoadFromFile(file);
  TFRW_Template want = t;
  // The file carries the format's version whatever the template in memory said, so the expected
  // copy needs it before the two can be equal.
  want.Version = QStringLiteral("2.5");
  want.DirFields.removeAt(1);
  EXPECT_EQ(read.Template, want);

  QString dirs;
  // All three levels are still there: leaving one out while saving changed the file, not the
  // template in memory.
  handling.GetDirFieldsXML(-1, dirs);
  EXPECT_TRUE(dirs.startsWith(QStringLiteral("<dirfields>\r\n<dir>\r\n")));
  EXPECT_EQ(dirs.count(QStringLiteral("<dir>")), 3);
  EXPECT_TRUE(dirs.endsWith(QStringLiteral("</dirfields>\r\n")));
}

TEST_F(RenameTemplate, NamesBeyondLatin1AreWrittenAsUtf8)
{
  // The first name fits into ISO-8859-1. The Greek capital omega, U+03A9, doesn't, and that one
  // letter switches the whole file to UTF-8.
  for (const QString &name : {QStringLiteral("Caf\u00e9"), QStringLiteral("Caf\u00e9 \u03a9")}) {
    TFRW_TemplateHandling handling;
    handling.Template.Name = name;
    handling.Template.DestinationDir = QStringLiteral("/m/\u00e9/");
    handling.Template.FileFields = {Field("Title")};
    ASSERT_TRUE(handling.SaveToFile(QStringLiteral("Cafe.XML"), -1));
    // The extension is added even though the given name already ends in .XML.
    const QString file = Folder() + QStringLiteral("Cafe.XML.xml");
    const bool wide = name.contains(QChar(0x03a9));
    EXPECT_EQ(lumora::test::ReadFile(file).startsWith(wide ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                           : "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
              true);
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
    TFRW_TemplateHandling read;
    read.LoadFromFile(file);
    EXPECT_EQ(read.Template.Name, name);
    // The accented letter in the folder must survive under both encodings.
    EXPECT_EQ(read.Template.DestinationDir, QStringLiteral("/m/\u00e9/"));
  }
}

TEST_F(RenameTemplate, OlderVersionsLoadAsTheyWereMeant)
{
  // Builds a version 1.0 file with the given options placed first. Their order is the caller's,
  // and it matters, as the calls below show.
  const auto v10 = [](const char *Options) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><template id=\"#Lumora2_rename_template\" "
                      "name=\"Old\" version=\"1.0\"><options>") +
           Options +
           "<option name=\"pad_numbers\" value=\"1\"/></options><filefields>"
           "<field description=\"Track Number\" name=\"ignored\" prefix=\"\" suffix=\" \" emptytext=\"\" "
           "limitlength=\"0\"/>"
           "</filefields><dirfields><dir><field name=\"Album\" prefix=\"\" suffix=\"\" emptytext=\"\" "
           "limitlength=\"2\"/></dir>"
           "</dirfields></template>";
  };
  // A copy_method of 1 is turned into a rename mode on the spot, by what has been read so far:
  // after use_folders it gives 2, before it 0. A copy_method of 0 gives 1.
  TFRW_Template before =
      Load(v10("<option name=\"use_folders\" value=\"1\"/><option name=\"copy_method\" value=\"1\"/>"));
  EXPECT_EQ(before.RenameMode, 2);
  EXPECT_TRUE(before.UseFolders);
  ASSERT_EQ(before.FileFields.size(), 1);
  // Version 1.0 names a field by its description; the name attribute is there to prove that it is
  // passed over.
  EXPECT_EQ(before.FileFields[0].Name, QStringLiteral("Track Number"));
  // Comes from the pad_numbers option, which holds for the file as a whole; the field itself has
  // no padding attribute.
  EXPECT_EQ(before.FileFields[0].PaddingLength, 1);
  EXPECT_TRUE(before.FileFields[0].Pad);
  ASSERT_EQ(before.DirFields.size(), 1);
  EXPECT_EQ(before.DirFields[0][0].LimitLength, 2);
  EXPECT_EQ(
      Load(v10("<option name=\"copy_method\" value=\"1\"/><option name=\"use_folders\" value=\"1\"/>")).RenameMode, 0);
  EXPECT_EQ(Load(v10("<option name=\"copy_method\" value=\"0\"/>")).RenameMode, 1);

  const TFRW_Template v20 = Load("<template id=\"#Lumora2_rename_template\" name=\"Two\" version=\"2.0\"><filefields>"
                                 "<field name=\"Track Number\" prefix=\"\" suffix=\"\" emptytext=\"\" "
                                 "limitlength=\"0\" padzero=\"2\"/></filefields>"
                                 "<dirfields/><options><option name=\"rename_mode\" value=\"2\"/>"
                                 "<option name=\"destination_dir\" value=\"%lmm_root%\"/></options></template>");
  ASSERT_EQ(v20.FileFields.size(), 1);
  // In version 2.0 the padding stands in padzero, on the field itself.
  EXPECT_EQ(v20.FileFields[0].PaddingLength, 2);
  EXPECT_TRUE(v20.FileFields[0].Pad);
  // Stored as 2, one higher than in memory, as in the current format.
  EXPECT_EQ(v20.RenameMode, 1);
  EXPECT_EQ(v20.DestinationDir, TVXAClassHelper::GetMyMusicFolder() + QStringLiteral("Lumora Music Manager 2007/"));
  // The expanded folder exists once the template is loaded, so it can be used as a destination at
  // once.
  EXPECT_TRUE(QFileInfo(v20.DestinationDir).isDir());
  // The token is matched by case: in capitals it stays as it is.
  EXPECT_EQ(TFRW_TemplateHandling::ExpandRootFolderToken(QStringLiteral("%LMM_ROOT%/x")),
            QStringLiteral("%LMM_ROOT%/x"));

  const TFRW_Template v21 =
      Load("<template id=\"#Lumora2_rename_template\" name=\"a&amp;amp;lt;b\" version=\"2.1\">"
           "<filefields><field name=\"Title\" prefix=\"\" suffix=\"\" emptytext=\"\" limitlength=\"0\" "
           "paddinglength=\"0\"/></filefields></template>");
  // Two levels are taken off, not three: the XML reader turns the stored name into a&amp;lt;b, and
  // unescaping gives a&lt;b. Replacing &amp; before &lt; would go one too far and give a<b.
  EXPECT_EQ(v21.Name, QStringLiteral("a&lt;b"));
  EXPECT_EQ(v21.Version, QStringLiteral("2.1"));
  // The name and version of a 2.1 file are taken over, its fields are not.
  EXPECT_TRUE(v21.FileFields.isEmpty());
}

TEST_F(RenameTemplate, BrokenFilesRaiseAndMissingOnesChangeNothing)
{
  const QString file = Folder() + QStringLiteral("foreign.xml");
  lumora::test::WriteFile(file, "<template id=\"#l2_columns_afe\" name=\"x\" version=\"2.5\"/>");
  TFRW_TemplateHandling handling;
  handling.Template.Name = QStringLiteral("kept");
  // Written out instead of EXPECT_THROW because the message is checked too.
  try {
    handling.LoadFromFile(file);
    ADD_FAILURE() << "a foreign template loaded";
  } catch (const EFRWTemplate &e) {
    EXPECT_STREQ(e.what(), "Invalid Template ID");
  }
  lumora::test::WriteFile(file, "<template id=\"#Lumora2_rename_template\" name=\"x\" version=\"2.5\"><filefields>"
                                "<field name=\"Title\" prefix=\"\" suffix=\"\" emptytext=\"\" limitlength=\"many\" "
                                "paddinglength=\"0\"/></filefields></template>");
  // A limit that isn't a number raises the same exception type as a foreign id, so a caller needs
  // one handler.
  EXPECT_THROW(handling.LoadFromFile(file), EFRWTemplate);
  lumora::test::WriteFile(file,
                          "<!DOCTYPE t [<!ENTITY e \"x\">]><template id=\"#Lumora2_rename_template\" name=\"&e;\"/>");
  EXPECT_THROW(handling.LoadFromFile(file), EFRWTemplate);
  // Set again, because the failed loads above may have changed the template.
  handling.Template.Name = QStringLiteral("kept");
  // A file that doesn't exist is no error: nothing is raised and the template stays as it was.
  handling.LoadFromFile(Folder() + QStringLiteral("missing.xml"));
  EXPECT_EQ(handling.Template.Name, QStringLiteral("kept"));
}

TEST_F(RenameTemplate, CharacterReplacementsOfTheirOwnKindOnly)
{
  const QString file = Folder() + QStringLiteral("CharacterReplacement.xml");
  // Writes a file with two fixed pairs, so that id and version alone decide whether they load. The
  // doubled &amp;amp; ends up as a plain &.
  const auto write = [&](const char *Id, const char *Version) {
    lumora::test::WriteFile(
        file, QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"") + Id + "\" version=\"" +
                  Version +
                  "\">\r\n<characters>\r\n<character original=\"/\" replacement=\"&amp;amp;\"/>\r\n"
                  "<character original=\":\" replacement=\"&#32;-\"/>\r\n</characters>\r\n</template>\r\n");
  };
  // One object serves all three loads, so the empty lists below also show that a refused file
  // clears the pairs loaded earlier.
  TParseObject parse;
  write("#lumora_character_replacements", "1.0");
  parse.LoadCharacterReplacements();
  EXPECT_EQ(parse.FromTexts, QStringList({QStringLiteral("/"), QStringLiteral(":")}));
  EXPECT_EQ(parse.ToTexts, QStringList({QStringLiteral("&"), QStringLiteral(" -")}));
  // The slash becomes & and the colon becomes a space and a dash; the space that followed the
  // colon stays, which gives " - ".
  EXPECT_EQ(parse.ReplaceCharacters(QStringLiteral("AC/DC: Live")), QStringLiteral("AC&DC - Live"));
  write("#lumora_other", "1.0");
  parse.LoadCharacterReplacements();
  EXPECT_TRUE(parse.FromTexts.isEmpty());
  // The right id with another version is refused as well.
  write("#lumora_character_replacements", "2.0");
  parse.LoadCharacterReplacements();
  EXPECT_TRUE(parse.FromTexts.isEmpty());
  // The file lies in the program's own folder, where a later load would find it.
  QFile::remove(file);
}

} // namespace
