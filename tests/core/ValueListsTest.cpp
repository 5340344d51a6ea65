/*
 * Checks where the fixed value lists for ratings, release types, obscurity, picture types and
 * quality get their captions. A fake language engine is installed as a service for each test, and
 * the lists read from it through the static interface. Some lists address a category by position
 * and fall back to English names; others use the index stored with each text and show a marker if
 * it is missing.
 */
#include "core/text/L2TranslationUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/seams/CoreSeams.h"

#include <QHash>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A language given as categories of (index, text) pairs, in file order.
class TFakeEngine : public IL2TranslationEngine
{
public:
  // A list of pairs keeps both the order and the index, as a text can be asked for by either.
  QHash<QString, QList<QPair<int, QString>>> Categories;

  void LoadTranslation(const QString &, const QString &) override {}
  bool Loaded() const override { return true; }
  QString GetCategoryString(const QString &Category, int Index) const override
  {
    for (const auto &[index, text] : Categories.value(Category))
      if (index == Index)
        return text;
    return QStringLiteral("<not found>");
  }
  int GetCategoryCount(const QString &Category) const override
  {
    // -1 marks a missing category, as distinct from an empty one with 0 entries.
    return Categories.contains(Category) ? int(Categories.value(Category).size()) : -1;
  }
  QString GetCategoryItem(const QString &Category, int Position) const override
  {
    // QList::value gives an empty pair for a position out of range, so the text is empty then.
    return Categories.value(Category).value(Position).second;
  }
};

class ValueListsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TL2UiServices services;
    // The services hold a pointer to a member of this fixture, so TearDown has to replace them
    // before the fixture is destroyed.
    services.TranslationEngine = &FEngine;
    InstallL2UiServices(services);
  }
  void TearDown() override { InstallL2UiServices({}); }
  TFakeEngine FEngine;
};

} // namespace

TEST_F(ValueListsTest, ALanguageWithoutTheCategoriesFallsBackToTheEnglishNames)
{
  // Neither the language nor the built-in file has the categories addressed by position.
  TRatingFields ratings;
  ASSERT_EQ(ratings.Count(), 11);
  EXPECT_EQ(ratings.GetText(0), "No Rating");
  EXPECT_EQ(ratings.GetText(10), "Awesome");
  EXPECT_EQ(TObscureTypeFields::GetObscureText(8), "Obscure");
  EXPECT_EQ(TPictureTypeList().GetText(3), "Cover (Front)");
  // Texts addressed by index keep their marker.
  EXPECT_EQ(TReleaseTypeFields::GetCount(), 13);
  EXPECT_EQ(TReleaseTypeFields::GetReleaseTypeText(0), "");
  EXPECT_EQ(TReleaseTypeFields::GetReleaseTypeText(5), "<not found>");
}

TEST_F(ValueListsTest, CaptionsComeFromTheLanguageByPositionOrByIndex)
{
  FEngine.Categories["ListRatings"] = {{0, "Keine"}, {1, "Schrecklich"}};
  FEngine.Categories["Release Types"] = {{2, "Single"}, {3, "Album"}, {13, "DVD"}};
  FEngine.Categories["Custom View"] = {{31, "Schlecht"}, {35, "Ausgezeichnet"}};
  FEngine.Categories["Obscure"] = {{1, "Keine Angabe"}, {2, "Sehr bekannt"}, {3, "Bekannt"}};
  EXPECT_EQ(TRatingFields::GetListText(), "Keine\r\nSchrecklich");
  EXPECT_EQ(TReleaseTypeFields::GetReleaseTypeText(1), "Single");
  // The stored index is the type plus one: 12 reads index 13. Type 3 reads index 4, which this
  // language lacks.
  EXPECT_EQ(TReleaseTypeFields::GetReleaseTypeText(12), "DVD");
  EXPECT_EQ(TReleaseTypeFields::GetReleaseTypeText(3), "<not found>");
  EXPECT_EQ(TObscureTypeFields::GetCount(), 3);
  // Read by position, so 2 is the third entry, although its own index is 3.
  EXPECT_EQ(TObscureTypeFields::GetObscureText(2), "Bekannt");
  EXPECT_THROW(TObscureTypeFields::GetObscureText(3), std::out_of_range);
  EXPECT_THROW(TRatingFields().GetText(-1), std::out_of_range);

  struct Case
  {
    int Code;
    bool AllowEmpty;
    const char *Text;
  };
  // Codes 1 to 5 read index 30 + code, so 5 gives 35. The other codes tried, -1, 0 and 7, give the
  // placeholder, or empty text if that is allowed.
  for (const Case &c : {Case{0, false, "<No Quality>"}, Case{0, true, ""}, Case{7, false, "<No Quality>"},
                        Case{-1, true, ""}, Case{1, false, "Schlecht"}, Case{5, true, "Ausgezeichnet"}})
    EXPECT_EQ(TQualityTypeFields::GetQualityText(c.Code, c.AllowEmpty), c.Text) << c.Code;
}
