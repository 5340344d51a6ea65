#include "core/text/L2ValueListsUnit.h"

#include "core/text/L2TranslationUnit.h"

#include <stdexcept>

namespace {

const QStringList kEnglishRatings = {"No Rating", "Terrible",      "Bad",    "Below Poor",
                                     "Poor",      "Below Good",    "Good",   "Below Very Good",
                                     "Very Good", "Below Awesome", "Awesome"};
const QStringList kEnglishPopularity = {"No Popularity", "Very Famous",      "Famous", "Below Famous",
                                        "Well Known",    "Below Well Known", "Known",  "Below Known",
                                        "Obscure",       "Below Obscure",    "Unknown"};
const QStringList kEnglishPictureTypes = {"Other",
                                          "File Icon (32x32)",
                                          "Other File Icon",
                                          "Cover (Front)",
                                          "Cover (Back)",
                                          "Leaflet Page",
                                          "Media",
                                          "Lead Artist",
                                          "Artist",
                                          "Conductor",
                                          "Band/Orchestra",
                                          "Composer",
                                          "Lyricist",
                                          "Recording Location",
                                          "During Recording",
                                          "During Performance",
                                          "Video Screen Capture",
                                          "Bright Coloured Fish",
                                          "Illustration",
                                          "Band Logo",
                                          "Publisher Logo"};

// Texts addressed by their index attribute, First .. First + Count - 1.
QStringList indexedTexts(const char *Category, int First, int Count)
{
  QStringList texts;
  for (int i = 0; i < Count; ++i)
    texts << L2TranslationEngine().GetCategoryString(QString::fromLatin1(Category), First + i);
  return texts;
}

} // namespace

QString TValueList::GetText(int Position) const
{
  if (Position < 0 || Position >= FList.size())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Position) + ")");
  return FList.at(Position);
}

void TValueList::AddCategoryItems(const QString &Category, const QStringList &Fallback)
{
  const IL2TranslationEngine &engine = L2TranslationEngine();
  const int count = engine.GetCategoryCount(Category);
  if (count <= 0) {
    FList << Fallback;
    return;
  }
  for (int i = 0; i < count; ++i)
    FList << engine.GetCategoryItem(Category, i);
}

TRatingFields::TRatingFields() { AddCategoryItems(QStringLiteral("ListRatings"), kEnglishRatings); }

QString TRatingFields::GetListText() { return TRatingFields().ListText(); }

TReleaseTypeFields::TReleaseTypeFields() { FList << QString() << indexedTexts("Release Types", 2, 12); }

QString TReleaseTypeFields::GetListText() { return TReleaseTypeFields().ListText(); }

QString TReleaseTypeFields::GetReleaseTypeText(int Code) { return TReleaseTypeFields().GetText(Code); }

QString TReleaseTypeFields::GetNoneText()
{
  const IL2TranslationEngine &engine = L2TranslationEngine();
  const QString text = engine.Loaded() ? engine.GetCategoryString(QStringLiteral("Release Types"), 1) : QString();
  return text.isEmpty() ? QStringLiteral("No Release Type") : text;
}

int TReleaseTypeFields::GetCount() { return TReleaseTypeFields().Count(); }

TQualityTypeFields::TQualityTypeFields() { FList << QString() << indexedTexts("Custom View", 31, 5); }

QString TQualityTypeFields::GetListText() { return TQualityTypeFields().ListText(); }

QString TQualityTypeFields::GetQualityText(int Code, bool AllowEmpty)
{
  QString text;
  if (Code >= 0 && Code <= 5)
    text = TQualityTypeFields().GetText(Code);
  if (text.isEmpty() && !AllowEmpty)
    text = QStringLiteral("<No Quality>");
  return text;
}

TObscureTypeFields::TObscureTypeFields()
{
  const int count = L2TranslationEngine().GetCategoryCount(QStringLiteral("Obscure"));
  if (count <= 0)
    FList << kEnglishPopularity;
  else
    FList << indexedTexts("Obscure", 1, count);
}

QString TObscureTypeFields::GetListText() { return TObscureTypeFields().ListText(); }

QString TObscureTypeFields::GetObscureText(int Code) { return TObscureTypeFields().GetText(Code); }

int TObscureTypeFields::GetCount() { return TObscureTypeFields().Count(); }

TPictureTypeList::TPictureTypeList() { AddCategoryItems(QStringLiteral("PictureFormats"), kEnglishPictureTypes); }

QString TPictureTypeList::GetListText() { return TPictureTypeList().ListText(); }
