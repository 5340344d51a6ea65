/*
 * Checks what the tag formats share: matching field keys, looking fields up, telling empty fields
 * from set ones, and turning genre, media and language codes into names. Small subclasses fill in
 * the abstract members with stubs, so the base classes can run without a file. One table of key
 * pairs drives both the comparison itself and the look-ups, which holds the two to the same rule.
 */
#include "tags/GenreObjectUnit.h"
#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/id3v2frames/VXAAudioFileID3v2HeaderUnit.h"

#include <gtest/gtest.h>

namespace {

class TTestText : public TVXAAbstractTextField
{
public:
  using TVXAAbstractTextField::TVXAAbstractTextField;
  void LoadFromStream(QIODevice &) override {}
  void SaveToStream(QIODevice &) override {}
  QString ClassName() const override { return "TTestText"; }
};

class TTestValue : public TVXAAbstractValueField
{
public:
  using TVXAAbstractValueField::TVXAAbstractValueField;
  void LoadFromStream(QIODevice &) override {}
  void SaveToStream(QIODevice &) override {}
  QString ClassName() const override { return "TTestValue"; }
};

class TTestTag : public TVXAAbstractTagClass
{
public:
  // The iterator gets the address of Fields, not a copy, so it also sees fields added after
  // construction.
  TTestTag() { Iterator = std::make_unique<TAbstractTagIterator>(&Fields); }
  QString GetVersionText() const override { return {}; }
  qint64 GetSize() const override { return 0; }
  void LoadFromStream(QIODevice &, const QString &, qint64, TSeekOrigin) override {}
  void SaveToStream(QIODevice &) override {}
  QString GetFieldText(const QString &) const override { return {}; }
  int GetFieldValue(const QString &) const override { return -1; }
  bool IsEmpty() const override { return false; }
};

} // namespace

namespace {

struct TKeyCase
{
  // Both texts are UTF-8. B must also fit Latin-1, since it is compared in that form too. The
  // Kelvin sign, which folds to k, therefore stands on the A side.
  const char *A;
  const char *B;
  bool Same;
};

// Keys that match and keys that do not, by letter case, length and characters beyond ASCII, also
// in their last character.
const TKeyCase kKeyCases[] = {
    {"TIT2", "tit2", true},
    {"TIT2", "TIT2", true},
    {"TIT2", "TIT3", false},
    {"TIT2", "TIT", false},
    {"TIT", "TIT2", false},
    {"", "", true},
    {"@", "`", false},
    {"[", "{", false},
    {"Ünïcode", "üNÏCODE", true},
    {"Ünïcode", "Unicode", false},
    {"ÉTÉ", "été", true},
    {"x\xc3\xa9", "x\xc3\xa8", false},
    {"TIT\xc3\xa9", "tit\xc3\x89", true},
    {"MAR\xe2\x84\xaa", "mark", true},
    {"TPE1", "TPE2", false},
    {"TPE1", "UPE1", false},
    {"A", "a", true},
    {"A", "B", false},
};

} // namespace

// Keys match whatever their letter case, also beyond ASCII, and only at their full length.
TEST(TagBase, SameKeyIgnoresLetterCase)
{
  // The pair @ and backquote differs by 0x20, just as A and a do, and so does the pair of opening
  // brackets. They must stay different, so ignoring that bit for every character would be wrong.
  for (const auto &c : kKeyCases) {
    const QString a = QString::fromUtf8(c.A);
    const QString b = QString::fromUtf8(c.B);
    EXPECT_EQ(SameTagKey(a, b), c.Same) << c.A << " / " << c.B;
    EXPECT_EQ(SameTagKey(b, a), c.Same) << c.B << " / " << c.A;
    // The Latin-1 view holds no bytes of its own, so the array needs a name to outlive it.
    const QByteArray latin1 = b.toLatin1();
    EXPECT_EQ(SameTagKey(a, QLatin1StringView(latin1)), c.Same) << c.A << " / Latin-1 " << c.B;
  }
}

// Every look-up of a field by its key finds what SameTagKey matches, and nothing else.
TEST(TagBase, LookUpsFindTheKeysThatMatch)
{
  for (const auto &c : kKeyCases) {
    const QString a = QString::fromUtf8(c.A);
    const QString b = QString::fromUtf8(c.B);
    TTestTag Tag;
    // A field that matches none of the keys stands first, so a hit has index 1 and cannot come
    // from simply returning the first field.
    auto *other = new TTestText("OTHER");
    auto *field = new TTestText(a);
    Tag.Fields << other << field;
    TVXAAbstractTagField *const expected = c.Same ? field : nullptr;
    EXPECT_EQ(Tag.FindField(b), expected) << c.A << " / " << c.B;
    EXPECT_EQ(Tag.IndexOfField(b), c.Same ? 1 : -1) << c.A << " / " << c.B;
    EXPECT_EQ(Tag.GetIterator()->FindField(b), expected) << c.A << " / " << c.B;
    const QByteArray latin1 = b.toLatin1();
    // A key beyond Latin-1 would arrive with question marks in it, so it is not looked up in this
    // form.
    if (QString::fromLatin1(latin1) == b) {
      EXPECT_EQ(Tag.GetIterator()->FindField(QLatin1StringView(latin1)), expected) << c.A << " / Latin-1 " << c.B;
    }
  }
}

TEST(TagBase, KeysAndIterator)
{
  TTestTag Tag;
  auto *A = new TTestText("TIT2");
  A->Text = "first";
  auto *B = new TTestText("tit2");
  B->Text = "second";
  auto *V = new TTestValue("Year");
  Tag.Fields << A << B << V;
  // Two fields have keys that differ only in letter case; the earlier one wins.
  EXPECT_EQ(Tag.FindField("Tit2"), A);
  EXPECT_EQ(Tag.IndexOfField("tIT2"), 0);
  EXPECT_EQ(Tag.FindField("TIT"), nullptr);
  EXPECT_EQ(Tag.IndexOfField("TIT22"), -1);
  EXPECT_EQ(Tag.GetIterator()->FindField("YEAR"), V);
  EXPECT_EQ(Tag.GetIterator()->FindField(QLatin1StringView("tit2")), A);
  EXPECT_EQ(Tag.GetIterator()->FindField(QLatin1StringView("YEA")), nullptr);

  // A fresh iterator walks from the first field even when First() was not called.
  TAbstractTagIterator It(&Tag.Fields);
  ASSERT_TRUE(It.HasNext());
  EXPECT_EQ(It.Next(), A);
  // Next has already passed A, so without this rewind the loop would count 2.
  It.First();
  int Walked = 0;
  while (It.HasNext())
    Walked += It.Next() != nullptr;
  EXPECT_EQ(Walked, 3);
}

TEST(TagBase, FieldExistenceAndLines)
{
  TTestText T("tit2");
  EXPECT_FALSE(T.Exists());
  EXPECT_EQ(T.GetXMLLine(), "");
  // The XML line escapes the text and puts the key in capitals; the debug line shows both as they
  // are.
  T.Text = "a<b&\"";
  EXPECT_EQ(T.GetXMLLine(), "  <TagField name=\"TIT2\" content=\"a&lt;b&amp;&quot;\"/>");
  EXPECT_EQ(T.GetDebugText(), "Key: tit2, Content: a<b&\", Class: TTestText, Exists: True");
  TTestValue V("Year");
  // Both 0 and -1 count as no value, so neither gives an XML line.
  for (int Value : {0, -1}) {
    V.SetValue(Value);
    EXPECT_FALSE(V.Exists());
    EXPECT_EQ(V.GetXMLLine(), "");
  }
  // The digits in front of the x are not taken on their own: the whole text fails and gives -1.
  V.SetValueFromText("19x9");
  EXPECT_EQ(V.Value, -1);
  V.SetValueFromText("1999");
  EXPECT_EQ(V.GetXMLLine(), "  <TagField name=\"YEAR\" content=\"1999\"/>");
  TTestTag Empty;
  EXPECT_FALSE(Empty.IsEmpty());
}

TEST(GenreTables, GenreText)
{
  // A number in brackets becomes its genre name, and text behind it is added unless it says the
  // same. 300 gives the name of genre 44, as 300 - 256 = 44; 200 has no name and gives an empty
  // text. The codes RX and CR stay as they are.
  const char *Cases[][2] = {{"(17)", "Rock"},
                            {"(17)(20)", "Rock, Alternative"},
                            {"(17)Rock", "Rock"},
                            {"(17)Hard Rock", "Rock, Hard Rock"},
                            {"Rock", "Rock"},
                            {"(300)", "Space"},
                            {"(200)", ""},
                            {"(RX)", "RX"},
                            {"(CR)Cover", "CR, Cover"},
                            {"", ""}};
  for (const auto &C : Cases)
    EXPECT_EQ(TID3v2TagHelper::GenreText(QString::fromLatin1(C[0])), QString::fromLatin1(C[1])) << C[0];
}

TEST(GenreTables, Lookups)
{
  EXPECT_EQ(TGenreObject::IndexOf("rock"), 17);
  // 255 means not found. The names run from 0 to 147, so 148 gives an empty text.
  EXPECT_EQ(TGenreObject::IndexOf(""), 255);
  EXPECT_EQ(TGenreObject::IndexOf("Not A Genre"), 255);
  EXPECT_EQ(TGenreObject::GetName(147), "Synthpop");
  EXPECT_EQ(TGenreObject::GetName(148), "");
  QStringList Names;
  TGenreObject::GetNames(Names);
  EXPECT_EQ(Names.size(), 148);
  EXPECT_EQ(TMediaObject::CodeIndex("cd/dd"), 7);
  EXPECT_EQ(TMediaObject::CodeIndex("XX"), 255);
  EXPECT_EQ(TMediaObject::GetName(65), "Reel (Type IV cassette (metal))");
  EXPECT_EQ(TID3v2TagHelper::MediaText("(CD/DD)"), "CD (DDD)");
  EXPECT_EQ(TID3v2TagHelper::MediaText("Vinyl"), "Vinyl");
  TLANObject::GetLanguageNames(Names);
  EXPECT_GT(Names.size(), 400);
  EXPECT_TRUE(Names.contains("English"));
  EXPECT_TRUE(Names.contains("Zulu"));
}
