/*
 * Checks the shipped translation files against the program's own sources. Source text is searched
 * with regular expressions for calls that name a text by literal category and index, and each use
 * found is looked up in native.xml. A missing category or index therefore fails here, with the
 * name of the source that asks for it. The search itself is tested on a small sample.
 */
#include "ui/translation/LanguageManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kSourceDir = lumora::test::SourceDir();

QString languagesFolder() { return kSourceDir + "/resources/languages"; }

struct TTextUse
{
  QString Category;
  int Index; // -1: the category as a whole
  bool operator==(const TTextUse &) const = default;
};

// The texts a source asks for by a literal category and index: the category getters, the
// "FRW Strings" getter, and the calls that name a category.
QList<TTextUse> collectTextUses(const QString &source)
{
  static const QHash<QString, QString> getters = [] {
    QHash<QString, QString> map;
// Turns a getter and category pair into a map entry, so getters added to
// LUMORA_TRANSLATION_CATEGORIES are searched for without a change here.
#define LUMORA_LIST_GETTER(getter, category) map.insert(QStringLiteral(#getter), QStringLiteral(category));
    LUMORA_TRANSLATION_CATEGORIES(LUMORA_LIST_GETTER)
#undef LUMORA_LIST_GETTER
    map.insert(QStringLiteral("GetFRWString"), QString::fromLatin1(kFRWStringsCategory));
    return map;
  }();
  // The digits must be followed by a comma or closing parenthesis, so GetMiscString(140) matches,
  // while GetMiscString(Index) and a sum such as GetMiscString(140 + n) do not.
  static const QRegularExpression getterCall(QStringLiteral(R"(\b(Get\w+String)\s*\(\s*(\d+)\s*[,)])"));
  // The "re" delimiter is needed because the pattern contains a parenthesis followed by a quote,
  // which would end a plain raw string. The name may be wrapped in QStringLiteral or
  // QLatin1String, and the index is optional.
  static const QRegularExpression categoryCall(QStringLiteral(
      R"re(\b(GetCategoryString|GetCategoryCount|GetCategoryItem|IndexOfCategoryText)\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*)?"([^"]+)"\s*\)?\s*(?:,\s*(\d+)\s*[,)])?)re"));
  QList<TTextUse> uses;
  for (auto it = getterCall.globalMatch(source); it.hasNext();) {
    const auto m = it.next();
    if (getters.contains(m.captured(1)))
      uses.append({getters.value(m.captured(1)), m.captured(2).toInt()});
  }
  for (auto it = categoryCall.globalMatch(source); it.hasNext();) {
    const auto m = it.next();
    // A number counts as a text index for GetCategoryString alone. The other calls, and a
    // GetCategoryString whose index is no literal, give -1, so their category is still checked.
    const bool indexed = m.captured(1) == QLatin1String("GetCategoryString") && !m.captured(3).isEmpty();
    uses.append({m.captured(2), indexed ? m.captured(3).toInt() : -1});
  }
  return uses;
}

} // namespace

TEST(NativeLanguageFile, EveryShippedLanguageFileIsWellFormed)
{
  const QStringList files = QDir(languagesFolder()).entryList({"*.xml"}, QDir::Files);
  ASSERT_TRUE(files.contains("native.xml"));
  for (const QString &name : files) {
    QByteArray err;
    // Needs the xmllint program; an exit code of 0 means the file parsed, and --nonet keeps it
    // from fetching anything over the network.
    EXPECT_EQ(
        lumora::test::RunProgram("xmllint", {"--noout", "--nonet", languagesFolder() + "/" + name}, nullptr, &err), 0)
        << name.toStdString() << ": " << err.toStdString();
  }
  TLumoraTranslationEngine engine;
  engine.LoadTranslation(TLanguageManager::GetNativeLanguageFile(kSourceDir + "/resources"), QString());
  EXPECT_EQ(TLanguageManager::GetLanguageName(languagesFolder() + "/native.xml"), "English");
  EXPECT_EQ(engine.GetCategoryCount("Release Types"), 13);
}

TEST(NativeLanguageFile, UsesAreFoundInSources)
{
  const QString source = R"(
    Text = Engine.GetMiscString(140) + engine->GetStartupString( 9 );
    auto n = Engine.GetCategoryCount(QStringLiteral("ListRatings"));
    Engine.GetCategoryString("Release Types", 13); Engine.GetFRWString(2);
    Engine.GetMiscString(Index); // not a literal: the caller's own test covers it
    QString GetMiscString(int Index) const;
  )";
  // Getter calls are collected before category calls, so "FRW Strings" precedes "ListRatings"
  // although it comes later in the sample.
  const QList<TTextUse> expected = {
      {"Misc Strings", 140}, {"Startup", 9}, {"FRW Strings", 2}, {"ListRatings", -1}, {"Release Types", 13}};
  EXPECT_EQ(collectTextUses(source), expected);
}

TEST(NativeLanguageFile, HoldsEveryTextTheProgramAsksFor)
{
  TRTTranslationManager native;
  native.LoadFromFile(languagesFolder() + "/native.xml");
  int checked = 0;
  QStringList files;
  for (const QString &folder : QDir(kSourceDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // The tests contain sample calls, such as the text above, that are no requests by the program.
    if (folder == "tests" || folder == "resources" || folder.startsWith("build"))
      continue;
    QDirIterator it(kSourceDir + "/" + folder, {"*.cpp", "*.h", "*.inc"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      files.append(it.next());
  }
  for (const QString &path : files) {
    const QString relative = QDir(kSourceDir).relativeFilePath(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    for (const TTextUse &use : collectTextUses(QString::fromUtf8(file.readAll()))) {
      ++checked;
      const TRTStringCategory *category = native.FindCategory(use.Category);
      // Has to stop the test, because the category is dereferenced below.
      ASSERT_NE(category, nullptr) << relative.toStdString() << " asks for the category " << use.Category.toStdString();
      if (use.Index >= 0) {
        EXPECT_NE(category->Find(use.Index), nullptr)
            << relative.toStdString() << " asks for " << use.Category.toStdString() << " " << use.Index;
      }
    }
  }
  RecordProperty("TextsChecked", checked);
}
