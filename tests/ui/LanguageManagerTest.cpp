/*
 * Exercises how the active translation file is chosen, how a language's name is read, and the
 * lookups for column kinds and captions. Translation files are written to temporary folders, and
 * the chosen path is compared with what the setting store holds afterwards, first in memory, then
 * in the user's settings. The caption tests treat three parallel lists as one table, joined by row
 * number to the fields in kTrackPageFields.
 */
#include "core/settings/RegLumoraUnit.h"
#include "ui/translation/LanguageManagerUnit.h"
#include "ui/translation/TranslationClassUnit.h"
#include "ui/trees/VXATreeHelperUnit.h"

#include "TestEnvironment.h"
#include "TrackFieldRows.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string_view>

namespace {

// A read with nothing stored returns false and leaves FileName untouched, so "no value yet"
// differs from an empty value.
struct TMemorySettingStore : ILanguageSettingStore
{
  bool Exists = false;
  QString Value;
  int Writes = 0;
  bool ReadActiveLanguageFile(QString &FileName) override
  {
    if (Exists)
      FileName = Value;
    return Exists;
  }
  void WriteActiveLanguageFile(const QString &FileName) override
  {
    Exists = true;
    Value = FileName;
    ++Writes;
  }
};

// Replaces an existing file and returns the joined path, which the tests compare as text. Leaving
// the scope closes the file, so its content is written before the caller uses it.
QString writeFile(const QString &folder, const QString &name, const QByteArray &content)
{
  QDir().mkpath(folder);
  QFile file(folder + "/" + name);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  return file.fileName();
}

} // namespace

TEST(LanguageManager, ActiveLanguageFileDefaultsToTheNativeFileAndStoresIt)
{
  const QString program = lumora::test::MakeTempDir("program") + "/";
  const QString native = writeFile(program + "languages", "native.xml", "<l/>");
  EXPECT_EQ(TLanguageManager::GetNativeLanguageFile(program), native);
  EXPECT_FALSE(native.contains("//"));

  TMemorySettingStore store;
  EXPECT_EQ(TLanguageManager::GetActiveLanguageFile(program, &store), native);
  EXPECT_EQ(store.Value, native);
  EXPECT_EQ(store.Writes, 1);

  const QString german = writeFile(program + "languages", "deutsch.xml", "<l/>");
  store.Value = german;
  EXPECT_EQ(TLanguageManager::GetActiveLanguageFile(program, &store), german);

  // A stored name whose file is missing yields the native file without a write, so Writes stays at
  // 1 from the first lookup.
  QFile::remove(german);
  EXPECT_EQ(TLanguageManager::GetActiveLanguageFile(program, &store), native);
  EXPECT_EQ(store.Value, german) << "the setting keeps the deleted name";
  EXPECT_EQ(store.Writes, 1);

  EXPECT_EQ(TLanguageManager::GetActiveLanguageFile(program, nullptr), native);

  // The native file, recognised whatever its case, needs no loading and gives an empty name. The
  // other path comes back unchanged although its file was deleted above.
  EXPECT_EQ(TLanguageManager::GetLanguageFileToLoad(program + "languages/NATIVE.XML"), "");
  EXPECT_EQ(TLanguageManager::GetLanguageFileToLoad(german), german);
}

TEST(LanguageManager, LanguageNameIsTheThirdMetadataElement)
{
  const QString folder = lumora::test::MakeTempDir("names");
  // Position decides: in the second case the language element comes second, right after name, so
  // the result is empty. Truncated text and a missing metadata element also give an empty name.
  const struct
  {
    // The literals break after \xA7 because a hex escape takes every hex digit that follows, and
    // the "a" of "ais" is one.
    const char *Content;
    const char *Name;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumora>\n  <metadata>\n    <name>N</name>\n"
       "    <author>A</author>\n    <language>Fran\xC3\xA7"
       "ais</language>\n  </metadata>\n</lumora>\n",
       "Fran\xC3\xA7"
       "ais"},
      {"<lumora><metadata><name>N</name><language>too early</language></metadata></lumora>", ""},
      {"<lumora><metadata><name>N</name>", ""},
      {"<lumora/>", ""},
  };
  int n = 0;
  for (const auto &c : cases) {
    const QString file = writeFile(folder, QString("l%1.xml").arg(++n), c.Content);
    EXPECT_EQ(TLanguageManager::GetLanguageName(file), QString::fromUtf8(c.Name)) << c.Content;
  }
  EXPECT_EQ(TLanguageManager::GetLanguageName(folder + "/missing.xml"), "");
}

// Ids match whatever their case, but the prefix counts: cn_artist is kind 1 and artist is 0, the
// result for unknown ids.
TEST(ColumnKinds, EveryKindAndUnknownIds)
{
  const struct
  {
    const char *Id;
    quint8 Kind;
  } cases[] = {
      {"cn_artist", 1},      {"cn_Grouping", 1},   {"cn_grouping", 1}, {"CN_ISRC", 1},   {"cn_albumartist", 1},
      {"cn_recyear", 2},     {"cn_LastPlayed", 2}, {"cn_relyear", 2},  {"cn_rating", 3}, {"cn_quality", 4},
      {"cn_releasetype", 5}, {"cn_length", 6},     {"cn_obscure", 7},  {"cn_volume", 0}, {"", 0},
      {"artist", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TVXATreeHelper::GetColumnKind(c.Id), c.Kind) << c.Id;
}

TEST(ColumnCaptions, RowsStayAligned)
{
  const TTranslationClass t;
  // Sizes are asserted first because the rows below are read by index, up to 57. The spot checks
  // catch a row added to or dropped from one list alone.
  ASSERT_EQ(t.Captions.size(), 58);
  ASSERT_EQ(t.LowerCaptions.size(), 58);
  ASSERT_EQ(t.Keys.size(), 58);
  EXPECT_EQ(t.Captions[9], "Band/Orchestra");
  EXPECT_EQ(t.Keys[9], "band_orch");
  EXPECT_EQ(t.LowerCaptions[34], "number of pics.");
  EXPECT_EQ(t.LowerCaptions[42], "filesize");
  EXPECT_EQ(t.LowerCaptions[47], "artist sort order");
  EXPECT_EQ(t.Keys[49], "titlesortorder");
  EXPECT_EQ(t.Keys[13], "");
  EXPECT_EQ(t.Captions[57], "Encoding Date");
  EXPECT_EQ(t.YearKeys, QStringList({"recyear", "relyear"}));
}

// Each caption row that the table gives a field holds that field's key, and every other key
// belongs to a row that is no track field; the year keys are the keys of the fields holding a year.
TEST(ColumnCaptions, EveryFieldsKeyIsAtItsCaptionRow)
{
  using lumora::test::kTrackPageFields;
  using lumora::test::TTrackPageRow;
  const TTranslationClass t;
  // Maps a caption row to the field that claimed it; emplace refuses a second claim, and the
  // message then names both fields.
  std::map<int, const char *> owners;
  QStringList years;
  for (const TTrackPageRow &row : kTrackPageFields) {
    if (row.Standard < 0) {
      EXPECT_STREQ(row.Key, "") << row.Id << ": a key for no caption row";
      continue;
    }
    ASSERT_LT(row.Standard, t.Keys.size()) << row.Id;
    EXPECT_TRUE(owners.emplace(row.Standard, row.Id).second) << row.Id << " and " << owners[row.Standard];
    EXPECT_EQ(t.Keys[row.Standard], QLatin1String(row.Key)) << row.Id;
    if (std::string_view(row.FillAs) == "Year")
      years << QLatin1String(row.Key);
  }
  // Keys of caption rows that belong to no track field. A new key of that sort must be added here,
  // or the loop reports its row.
  const QStringList others = {"vbr_cbr", "featured_artist", "pics", "tags"};
  for (int i = 0; i < t.Keys.size(); ++i) {
    if (!t.Keys[i].isEmpty() && !owners.count(i)) {
      EXPECT_TRUE(others.contains(t.Keys[i]))
          << "row " << i << " has the key " << t.Keys[i].toStdString() << ", which names no field";
    }
  }
  // List comparison respects order, so the table must name the field keyed recyear before the one
  // keyed relyear.
  EXPECT_EQ(t.YearKeys, years);
  // A caption row that shows a field's grid caption is that field's row.
  for (const TTrackPageRow &row : kTrackPageFields) {
    if (*row.Caption && t.Captions.contains(QLatin1String(row.Caption))) {
      EXPECT_EQ(row.Standard, t.Captions.indexOf(QLatin1String(row.Caption))) << row.Id;
    }
  }
}

TEST(LanguageManager, ActiveLanguageFileLivesInTheUsersSettings)
{
  const QString program = lumora::test::MakeTempDir("program-reg") + "/";
  const QString native = writeFile(program + "languages", "native.xml", "<l/>");
  const QString key = REG_ROOT + "Preferences";
  TRegLumora settings;
  TRegLumoraLanguageSettingStore store(settings);
  QString value;
  EXPECT_FALSE(store.ReadActiveLanguageFile(value));
  EXPECT_EQ(TLanguageManager::GetActiveLanguageFile(program, &store), native);
  // Reading around the store, with "unset" as the fallback, proves that the choice reached the
  // settings themselves.
  EXPECT_EQ(settings.ReadStringSetting(key, "Active Language File", "unset"), native);

  settings.WriteStringSetting(key, "Active Language File", program + "languages/gone.xml");
  EXPECT_EQ(TLanguageManager::GetActiveLanguageFile(program, &store), native);
  EXPECT_EQ(settings.ReadStringSetting(key, "Active Language File", "unset"), program + "languages/gone.xml");
}
