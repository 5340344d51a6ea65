/*
 * Feeds rename templates with the tags of small audio files and compares the file names and folder
 * paths that come out. The files are made once for the suite and shared; Build loads one of them,
 * hands its values to a TParseObject and only then builds both texts. F describes one template
 * field, found by the display name that the parser gives its placeholder. The last test guards the
 * names that this lookup depends on.
 */
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "tagtools/FRWTemplateUnit.h"

#include "RenameTestFiles.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace PlaceholderParserTest_cpp {

namespace {

// A field by its placeholder, named as the parser names it.
TFRW_Field F(const char *Placeholder, const QString &Prefix = {}, const QString &Suffix = {}, const QString &Empty = {},
             int Limit = 0, int Padding = 0)
{
  const TFRWParserObject parser;
  TFRW_Field field;
  // A template stores the display name and not the placeholder, so asking the parser keeps the
  // cases free of captions.
  field.Name = parser.GetDisplayName(QLatin1String(Placeholder));
  field.Prefix = Prefix;
  field.Suffix = Suffix;
  field.EmptyText = Empty;
  // Zero means no limit, and a padding of zero adds nothing.
  field.LimitLength = Limit;
  field.PaddingLength = Padding;
  return field;
}

class PlaceholderParser : public ::testing::Test
{
protected:
  // The cases depend on these exact tags: solo has no artist, untagged has nothing, and loop has
  // an artist that reads like a placeholder.
  static void SetUpTestSuite()
  {
    renametest::StartProgram();
    Folder = lumora::test::MakeTempDir(QStringLiteral("parser"));
    renametest::MakeFiles(
        Folder,
        {{Folder + "/metal.mp3",
          {{"artist", "Metallica"}, {"title", "One"}, {"album", "Greatest Hits..."}, {"track", "7"}, {"rating", 178}}},
         {Folder + "/solo.mp3", {{"title", "Solo"}, {"track", "123"}}},
         {Folder + "/untagged.mp3", {}},
         {Folder + "/loop.mp3", {{"artist", "FIELD_ALBUM_MAIN"}, {"album", "Live"}}},
         {Folder + "/acdc.flac", {{"artist", "AC/DC"}, {"title", ".."}, {"album", "a:b"}}}});
    // The time is set last, because writing the tags would change it again. setFileTime needs the
    // file to be open.
    QFile file(Folder + "/metal.mp3");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8)), QFileDevice::FileModificationTime));
  }
  // The new file name and folder path of a file under a template.
  static std::pair<QString, QString> Build(const char *Name, const TFRW_NodeInfo &FileFields,
                                           const QList<TFRW_NodeInfo> &Levels = {})
  {
    TFRW_Template tpl;
    tpl.FileFields = FileFields;
    tpl.DirFields = Levels;
    TParseObject parse;
    TVXAAudioFile audio;
    const QString file = Folder + QLatin1Char('/') + QLatin1String(Name);
    EXPECT_TRUE(audio.LoadFromFile(file));
    // Must come before the two build calls, which work on the values stored here. The 1 is the
    // running number that the iterator field shows as 01.
    parse.SetFieldValues(audio, file, 1);
    return {parse.BuildFileName(tpl), parse.BuildFolderPath(tpl)};
  }
  static QString Folder;
};
QString PlaceholderParser::Folder;

TEST_F(PlaceholderParser, BuildsNamesAndFoldersFromTags)
{
  const QString dash = QStringLiteral(" - ");
  const struct
  {
    const char *File;
    // Padding is the number of zeros put before a single digit, so the least width is one more:
    // track 7 becomes 07 with 1 and 007 with 2, while 123 already has three digits. FIELD_TRACK
    // ignores it and stays 7. A limit cuts the value but not the empty text: Metallica with 3
    // gives Met, Nobody stays whole.
    TFRW_NodeInfo Fields;
    QList<TFRW_NodeInfo> Levels;
    QString Name;
    // Each level that remains ends in a slash, the last one too. No levels, or only empty ones,
    // give an empty path.
    QString Path;
  } cases[] = {
      // An empty value drops its prefix and suffix, unless it has an empty text.
      {"solo.mp3", {F("FIELD_ARTIST_MAIN", "[", "]"), F("FIELD_TITLE_MAIN")}, {}, "Solo", ""},
      {"solo.mp3", {F("FIELD_ARTIST_MAIN", "[", "]", "Unknown"), F("FIELD_TITLE_MAIN")}, {}, "[Unknown]Solo", ""},
      // For the track and disc numbers an empty text of 0 or 00 counts as absent.
      {"untagged.mp3", {F("FIELD_CURRENT_TRACK", "#", " ", "0"), F("FIELD_TITLE_MAIN", "", "", "x")}, {}, "x", ""},
      {"untagged.mp3", {F("FIELD_CURRENT_TRACK", "#", " ", "00"), F("FIELD_TITLE_MAIN", "", "", "x")}, {}, "x", ""},
      {"untagged.mp3",
       {F("FIELD_CURRENT_TRACK", "#", " ", "none"), F("FIELD_TITLE_MAIN", "", "", "x")},
       {},
       "#none x",
       ""},
      {"untagged.mp3", {F("FIELD_TITLE_MAIN")}, {}, "", ""},
      // Limits and padding.
      {"metal.mp3", {F("FIELD_ARTIST_MAIN", "", "", "", 3)}, {}, "Met", ""},
      {"solo.mp3", {F("FIELD_ARTIST_MAIN", "", "", "Nobody", 3)}, {}, "Nobody", ""},
      {"metal.mp3", {F("FIELD_CURRENT_TRACK", "", "", "", 0, 1)}, {}, "07", ""},
      {"metal.mp3", {F("FIELD_CURRENT_TRACK", "", "", "", 0, 2)}, {}, "007", ""},
      {"solo.mp3", {F("FIELD_CURRENT_TRACK", "", "", "", 0, 2)}, {}, "123", ""},
      {"metal.mp3", {F("FIELD_TRACK", "", "", "", 0, 2)}, {}, "7", ""},
      // Artist - Title without an artist gives the title alone.
      {"solo.mp3", {F("FIELD_ARTIST_MAIN", "", dash), F("FIELD_TITLE_MAIN")}, {}, "Solo", ""},
      {"metal.mp3", {F("FIELD_ARTIST_MAIN", "", dash), F("FIELD_TITLE_MAIN")}, {}, "Metallica - One", ""},
      // Trailing dots leave a level; an absent level gives no folder.
      {"metal.mp3",
       {F("FIELD_TITLE_MAIN")},
       {{F("FIELD_ALBUM_MAIN")}, {F("FIELD_GENRE")}, {F("FIELD_ARTIST_MAIN")}},
       "One",
       "Greatest Hits/Metallica/"},
      // A value that holds a placeholder's name is not read again.
      {"loop.mp3", {F("FIELD_ARTIST_MAIN", "", dash), F("FIELD_ALBUM_MAIN")}, {}, "FIELD_ALBUM_MAIN - Live", ""},
      // Values never make path components or the levels "." and "..".
      {"acdc.flac",
       {F("FIELD_ARTIST_MAIN", "", dash), F("FIELD_ALBUM_MAIN")},
       {{F("FIELD_ARTIST_MAIN")}, {F("FIELD_TITLE_MAIN")}, {F("FIELD_ALBUM_MAIN")}},
       "AC_DC - a_b",
       "AC_DC/a_b/"},
  };
  // The expected name goes into the message because several cases share a file.
  for (const auto &c : cases) {
    const auto [name, path] = Build(c.File, c.Fields, c.Levels);
    EXPECT_EQ(name, c.Name) << c.File << " " << c.Name.toStdString();
    EXPECT_EQ(path, c.Path) << c.File << " " << c.Name.toStdString();
  }
}

TEST_F(PlaceholderParser, NumbersAndDatesFollowTheLocale)
{
  // A default-constructed QLocale is the current default, kept here to be put back.
  const QLocale before;
  const struct
  {
    const char *Locale;
    QString Rating;
    // The file's time is 5 March 2024, 06:07:08: month first in en_US, day first in de_DE, with
    // underscores where a file name can't have colons. The stored rating of 178 reads as 3.5 with
    // the locale's decimal sign.
    QString Date;
  } locales[] = {{"en_US", "3.5", "03-05-2024 06_07_08"}, {"de_DE", "3,5", "05-03-2024 06_07_08"}};
  // The checks in this loop are not fatal, so the default locale is restored below even when one
  // fails. An ASSERT would leave it changed for later tests.
  for (const auto &l : locales) {
    QLocale::setDefault(QLocale(QLatin1String(l.Locale)));
    EXPECT_EQ(Build("metal.mp3", {F("FIELD_RATING_VALUE")}).first, l.Rating) << l.Locale;
    EXPECT_EQ(Build("metal.mp3", {F("FIELD_FILE_DATE")}).first, l.Date) << l.Locale;
  }
  QLocale::setDefault(before);
  EXPECT_EQ(
      Build("metal.mp3", {F("FIELD_FORMAT", "", " "), F("FIELD_FREQUENCY", "", " "), F("FIELD_ENCODING_TYPE")}).first,
      QStringLiteral("MPEG 44100 CBR"));
  EXPECT_EQ(Build("metal.mp3", {F("FIELD_FILENAME"), F("FIELD_ITERATOR", "-", "", "", 0, 1)}).first,
            QStringLiteral("metal-01"));
}

TEST_F(PlaceholderParser, EveryPlaceholderHasItsNativeName)
{
  const TFRWParserObject parser;
  // A placeholder added to or taken from the parser must change this number too.
  ASSERT_EQ(parser.Count(), 67);
  QStringList names;
  for (int i = 0; i < parser.Count(); ++i) {
    EXPECT_FALSE(parser.Field(i).DisplayName.isEmpty()) << parser.Field(i).Placeholder.toStdString();
    // An entry can have a text that isn't empty and still have no name: this is the marker for it.
    EXPECT_NE(parser.Field(i).DisplayName, QStringLiteral("<not found>")) << parser.Field(i).Placeholder.toStdString();
    names << parser.Field(i).DisplayName;
  }
  // Fields are looked up by display name alone, so two placeholders with the same name could not
  // be told apart in a template.
  names.removeDuplicates();
  EXPECT_EQ(names.size(), parser.Count());
}

} // namespace

} // namespace PlaceholderParserTest_cpp
