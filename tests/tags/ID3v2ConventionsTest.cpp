/*
 * Feeds small hand-built tags through Load and Save and compares what the property getter, the
 * frame list or the saved bytes then show. The cases cover values that are changed on the way in
 * (ratings, disc and track in one text, artists) and frames that are added, dropped or reordered
 * on the way out. The frame index tests take the getter's answers without an index as the
 * reference and ask again while one exists. CompilationFlag installs settings that reach beyond
 * the tag under test, so it has to remove them again before it ends.
 */
#include "ID3v2TestSupport.h"

#include "tags/TagLibrarySettings.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <gtest/gtest.h>

using namespace id3test;

namespace {

// The first zero byte says ISO-8859-1 and the second ends the description. Both arguments are C
// strings, so neither can carry a zero of its own.
QByteArray Txxx(const char *Desc, const char *Content)
{
  return Frame("TXXX", QByteArray(1, 0) + Desc + QByteArray(1, 0) + Content);
}

// The language has no terminator: it is read as three bytes, and a Lang of another length would
// shift the start of the description.
QByteArray Comm(const char *Desc, const char *Content, const char *Lang = "eng")
{
  return Frame("COMM", QByteArray(1, 0) + Lang + Desc + QByteArray(1, 0) + Content);
}

// The explicit length 4 keeps the zero that ends the e-mail; without it the rating byte would be
// read as part of the address. No play counter follows the rating.
QByteArray Popm(int Rating) { return Frame("POPM", QByteArray("x@y\0", 4) + char(Rating)); }

int Rating(TVXAAudioFileID3v2TagClass &Tag) { return Tag.PropertyGetter->GetRating(); }

// Changes this one answer and leaves the rest to the defaults of the interface.
class TWriteITunes : public ITagLibrarySettings
{
public:
  bool WriteITunesTags() const override { return true; }
};

} // namespace

TEST(ID3v2Conventions, RatingsAfterReading)
{
  struct Case
  {
    const char *Name;
    QByteArray Frames;
    int Rating;
  };
  // Ratings snap to the nearest step: 64 lies 13 above 51 but 12 below 76, so it becomes 76. A
  // user text beats POPM: 60 alone lies nearer to 51, so a result of 153 shows that the text 150
  // was used. The stars text counts in fifths of 255, so 4 gives 4 * 51 = 204. The MusicMatch word
  // ranks last and counts when there is no POPM.
  const Case Cases[] = {
      {"step kept", Popm(204), 204},
      {"200 to nearest", Popm(200), 204},
      {"199 to nearest", Popm(199), 204},
      {"64 stays near 51... 64 is nearer to 76", Popm(64), 76},
      {"1 rounds to 0", Popm(1), 0},
      {"standard 196 (4 stars elsewhere)", Popm(196), 204},
      {"user text overrides, then nearest", Txxx("#Lumora Rating", "150") + Popm(60), 153},
      {"user text 148", Txxx("#Lumora Rating", "148") + Popm(60), 153},
      {"stars user text", Txxx("#Lumora2 Rating", "4"), 204},
      {"no POPM, MusicMatch word in lower case", Comm("MusicMatch_Preference", "fair"), 102},
      {"MusicMatch ignored when a POPM exists", Comm("MusicMatch_Preference", "excellent") + Popm(51), 51},
      {"user text that is no number keeps POPM", Txxx("#Lumora Rating", "x") + Popm(102), 102},
  };
  for (const Case &C : Cases) {
    TVXAAudioFileID3v2TagClass Tag;
    // The helper is named with its namespace because the local variable Tag hides the function of
    // the same name.
    Load(Tag, id3test::Tag(C.Frames));
    EXPECT_EQ(Rating(Tag), C.Rating) << C.Name;
  }
  // A raw load leaves the stored byte alone: 200 stays 200, where the default load above makes it
  // 204.
  TVXAAudioFileID3v2TagClass Raw;
  Load(Raw, id3test::Tag(Popm(200)), id3RawLoad);
  EXPECT_EQ(Rating(Raw), 200);
}

TEST(ID3v2Conventions, MusicMatchRatingRoundTrip)
{
  // Every step that the words can hold reads back as itself.
  for (int R : {25, 51, 102, 153, 204, 255}) {
    // The tag starts with a POPM frame and no comment, so the comment found in Back was made from
    // the rating.
    TVXAAudioFileID3v2TagClass Tag;
    Tag.AddPOPMFrame(quint8(R));
    Tag.Options = id3SaveMusicMatchRating;
    const QByteArray Out = Save(Tag);
    TVXAAudioFileID3v2TagClass Back;
    Load(Back, Out);
    auto *C = Back.GetID3v2Iterator()->FindComment("MusicMatch_Preference");
    // Ends the test on a missing comment, because the next checks dereference C.
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->Language, "XXX");
    EXPECT_EQ(TVXAAudioFileID3v2TagClass::RatingWordToByte(C->Content), R) << R;
  }
  EXPECT_EQ(TVXAAudioFileID3v2TagClass::RatingToWord(102), "FAIR");
  // The byte must match a step exactly: 102 has a word, while 100 gives an empty text and is not
  // rounded to 102.
  EXPECT_EQ(TVXAAudioFileID3v2TagClass::RatingToWord(100), "");
}

// Loading splits a track text of the form disc-track, and folds the featured artist's user text
// into the artists.
TEST(ID3v2Conventions, OtherConversions)
{
  TVXAAudioFileID3v2TagClass Tag;
  Load(Tag, id3test::Tag(Text("TRCK", "1-05") + Text("TPE1", "Main") + Txxx("#Lumora Featured Artist", "feat.|Guest") +
                         Txxx("SITUATION", "Party") + Txxx("MOOD", "Calm")));
  auto *G = Tag.PropertyGetter.get();
  // "1-05" is cut at the hyphen: the track keeps its leading zero as "05", and the disc becomes a
  // TPOS frame that the tag did not have.
  EXPECT_EQ(FrameText(Tag, "TRCK"), "05");
  EXPECT_EQ(FrameText(Tag, "TPOS"), "1");
  // The featured artist is appended to TPE1 in the multiple-artist form, which starts with its own
  // separator. The separate property is empty afterwards, so the guest is not reported twice.
  EXPECT_EQ(G->GetMultipleArtists(), "|Main|feat.|Guest");
  EXPECT_EQ(G->GetFeaturedArtist(), "");
  EXPECT_EQ(G->GetSituation(), "Party");
  EXPECT_EQ(G->GetMood(), "Calm");

  // A disc number already present wins: TPOS stays 2 although the track text says disc 1, and the
  // track is still cut to "05".
  TVXAAudioFileID3v2TagClass WithDisc;
  Load(WithDisc, id3test::Tag(Text("TRCK", "1-05") + Text("TPOS", "2")));
  EXPECT_EQ(FrameText(WithDisc, "TPOS"), "2");
  EXPECT_EQ(FrameText(WithDisc, "TRCK"), "05");

  // TSOP matches TPE1 apart from letter case and is dropped as redundant. TSOA has no equal album
  // text beside it and must stay.
  TVXAAudioFileID3v2TagClass Sorts;
  Sorts.SetTextFrame("TPE1", "The Band");
  Sorts.SetTextFrame("TSOP", "the band");
  Sorts.SetTextFrame("TSOA", "Other");
  Sorts.Options = id3DropEqualSortOrders | id3WriteV24;
  const QByteArray Out = Save(Sorts);
  EXPECT_FALSE(Out.contains("TSOP"));
  EXPECT_TRUE(Out.contains("TSOA"));
}

TEST(ID3v2Conventions, CompilationFlag)
{
  // Settings is a local object, so the installed pointer must be cleared before the test returns.
  // The checks in the loop are EXPECT and not ASSERT, so a failure there still reaches that reset.
  TWriteITunes Settings;
  InstallTagLibrarySettings(&Settings);
  for (auto [Type, Written] : {std::pair{"8", true}, std::pair{"3", false}}) {
    TVXAAudioFileID3v2TagClass Tag;
    // Both cases load a tag that already has TCMP set to 1. Release type 3 therefore shows that
    // saving takes a stale flag out, and not just that none is added.
    Load(Tag, id3test::Tag(Txxx("#Lumora2 ReleaseType", Type) + Text("TCMP", "1")));
    const QByteArray Out = Save(Tag);
    EXPECT_EQ(Out.contains(Text("TCMP", "1")), Written) << Type;
  }
  InstallTagLibrarySettings(nullptr);
  // With no settings installed, release type 8 alone does not bring a TCMP frame into the output.
  TVXAAudioFileID3v2TagClass Off;
  Load(Off, id3test::Tag(Txxx("#Lumora2 ReleaseType", "8")));
  EXPECT_FALSE(Save(Off).contains("TCMP"));
}

// The album id is left out although it has a value; the rating, release type and POPM here hold
// zero, which means nothing to store. The title keeps the tag from being empty.
TEST(ID3v2Conventions, OwnFramesNotWritten)
{
  TVXAAudioFileID3v2TagClass Tag;
  Load(Tag, id3test::Tag(Text("TIT2", "t") + Txxx("#Lumora2 AlbumID", "{X}") + Txxx("#Lumora Rating", "0") +
                         Txxx("#Lumora2 ReleaseType", "0") + Popm(0)));
  const QByteArray Out = Save(Tag);
  EXPECT_FALSE(Out.contains("AlbumID"));
  EXPECT_FALSE(Out.contains("TXXX"));
  EXPECT_FALSE(Out.contains("POPM"));
}

// One tag with a frame for each kind of conversion the getter makes. A missing number gives -1, a
// missing text an empty string and a missing rating 0.
TEST(ID3v2Getter, Properties)
{
  TVXAAudioFileID3v2TagClass Tag;
  Load(Tag, id3test::Tag(Text("TRCK", "7/12") + Text("TIT2", "Song") + Text("TBPM", "95") + Text("TCON", "(17)") +
                         Text("TYER", "1998") + Comm("Songs-DB_Preference", "excellent copy") +
                         Comm("Catalog Number", "CAT-1") + Txxx("#Lumora2 ReleaseType", "300") +
                         Txxx("#Lumora Obscure", "x") + Text("TMED", "(CD/DD)") +
                         Frame("TIPL", QByteArray("\0a\0b\0c\0d", 9)) + Frame("WOAR", "http://a/") +
                         Frame("USLT", QByteArray(1, 0) + "eng" + QByteArray(1, 0) + "la")));
  auto *G = Tag.PropertyGetter.get();
  EXPECT_EQ(G->GetTrackNumber(), 7);
  EXPECT_EQ(G->GetTrackCount(), 12);
  EXPECT_EQ(G->GetDiscNumber(), -1);
  EXPECT_EQ(G->GetDiscCount(), -1);
  EXPECT_EQ(G->GetTitle(), "Song");
  // Padded to three digits, so 95 becomes 095.
  EXPECT_EQ(G->GetBPM(), "095");
  EXPECT_EQ(G->GetGenre(), "Rock");
  // Parts of the date that the frame does not give are -1, not 0 or 1.
  EXPECT_EQ(G->GetRecordingYear(), (TTagDateTime{1998, -1, -1, -1, -1, -1}));
  EXPECT_EQ(G->GetQuality(), 0);
  EXPECT_EQ(G->GetCatalogNumber(), "CAT-1");
  // The value is kept in eight bits: 300 - 256 = 44.
  EXPECT_EQ(G->GetReleaseType(), 44);
  // A text that is no number counts as 0.
  EXPECT_EQ(G->GetObscure(), 0);
  EXPECT_EQ(G->GetMedia(), "CD (DDD)");
  // The zeros between the entries become line breaks. The ninth byte of the sample is the
  // literal's own terminator, and it leaves no empty line at the end.
  EXPECT_EQ(G->GetInvolvedPeople(), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(G->GetArtistURL(), "http://a/");
  EXPECT_EQ(G->GetLyrics(), "la");
  EXPECT_EQ(G->GetRating(), 0);
  EXPECT_EQ(G->GetArtist(), "");

  // After a 2.3 write the year frame is keyed "TYER" and still answers.
  TVXAAudioFileID3v2TagClass W;
  W.SetTextFrame("TDRC", "2001");
  Save(W);
  EXPECT_EQ(W.PropertyGetter->GetRecordingYear().Year, 2001);

  // Without a slash there is no track count. A tempo of 1200 is read as 12 and then padded to 012.
  TVXAAudioFileID3v2TagClass T2;
  Load(T2, id3test::Tag(Text("TRCK", "7") + Text("TBPM", "1200")));
  EXPECT_EQ(T2.PropertyGetter->GetTrackCount(), -1);
  EXPECT_EQ(T2.PropertyGetter->GetBPM(), "012");
}

TEST(ID3v2Getter, UserTextsMatchTheirDescriptionInAnyLetterCase)
{
  // The sharp s is written as \xdf in a literal of its own, because a hex escape takes in every
  // hex digit after it and would swallow the e.
  TVXAAudioFileID3v2TagClass Tag;
  // The last description upper-cases to ASCII letters ("STRASSE").
  Load(Tag, id3test::Tag(Txxx("#LUMORA2 partofseries", "Part") + Txxx("Other", "o") +
                         Txxx("Stra\xdf"
                              "e",
                              "street")));
  EXPECT_EQ(Tag.PropertyGetter->GetPartOfSeries(), "Part");
  const TID3v2TagIterator *It = Tag.GetID3v2Iterator();
  // A null Content means that no frame may be found, which differs from finding one with an empty
  // text. "Othe" shows that a mere beginning of a description is no match, and the empty
  // description must not match either.
  struct TCase
  {
    QString Description;
    const char *Content;
  };
  for (const TCase &c : {TCase{"#lumora2 PartOfSeries", "Part"}, TCase{"OTHER", "o"}, TCase{"STRASSE", "street"},
                         TCase{QString::fromUtf8("STRA\xc3\x9f"
                                                 "E"),
                               "street"},
                         TCase{"Othe", nullptr}, TCase{"", nullptr}}) {
    const TVXAID3v2TXXXWXXXField *F = It->FindTXXX(c.Description);
    if (!c.Content) {
      EXPECT_EQ(F, nullptr) << c.Description.toStdString();
      continue;
    }
    ASSERT_NE(F, nullptr) << c.Description.toStdString();
    EXPECT_EQ(F->Content, QLatin1String(c.Content)) << c.Description.toStdString();
  }
}

namespace {

// The overloads let one macro print every kind of property: the return type of the getter picks
// the function.
QString PropertyText(const QString &Text) { return Text; }
QString PropertyText(int Value) { return QString::number(Value); }
// Missing parts show up as -1, so a bare year 1998 reads "1998--1--1 -1:-1:-1" and differs from a
// full date.
QString PropertyText(const TTagDateTime &D)
{
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(D.Year)
      .arg(D.Month)
      .arg(D.Day)
      .arg(D.Hour)
      .arg(D.Minute)
      .arg(D.Second);
}

// Every property the getter answers, in slot order.
QStringList AllProperties(TVXAAudioFileAbstractPropertyGetter *G)
{
  QStringList texts;
// The name is put in front of the value, as in "Title=First", so a failed comparison names the
// property and two properties with equal values cannot be mistaken for each other.
#define LUMORA_PROPERTY_TEXT(Name, Kind) texts << QStringLiteral(#Name "=") + PropertyText(G->Get##Name());
  LUMORA_TAG_PROPERTIES(LUMORA_PROPERTY_TEXT)
#undef LUMORA_PROPERTY_TEXT
  return texts;
}

} // namespace

TEST(ID3v2Getter, TheFrameIndexAnswersEveryPropertyAsTheWalkOverTheFramesDoes)
{
  // Two TIT2 frames are there on purpose: an index that kept the later one would answer
  // differently from the walk.
  const QByteArray frames =
      Text("TIT2", "First") + Text("TIT2", "Second") + Text("TPE1", "Band") + Text("TRCK", "3/9") +
      Text("TPOS", "1/2") + Text("TCON", "(17)") + Text("TDRC", "2001-05-17") + Text("TMOO", "Calm") +
      Text("TBPM", "120") + Text("TMED", "(CD/DD)") + Comm("Catalog Number", "CAT-1") +
      Comm("Songs-DB_Preference", "Good copy") + Txxx("#Lumora Obscure", "3") + Txxx("#Lumora2 ReleaseType", "4") +
      Popm(153) + Frame("TIPL", QByteArray("\0a\0b", 5)) + Frame("WOAR", "http://a/") +
      Frame("USLT", QByteArray(1, 0) + "eng" + QByteArray(1, 0) + "la");
  TVXAAudioFileID3v2TagClass Tag;
  Load(Tag, id3test::Tag(frames, 4));
  // A frame keyed in lower case is found in any letter case, with or without the index.
  Tag.SetTextFrame(QStringLiteral("tcom"), QStringLiteral("Writer"));
  // Taken before an index exists, so this is the answer of the plain walk that the later lists are
  // held against.
  const QStringList walked = AllProperties(Tag.PropertyGetter.get());
  EXPECT_TRUE(walked.contains("Title=First")) << "the first of two frames answers";
  EXPECT_TRUE(walked.contains("Composer=Writer"));
  {
    // The index is not called directly; its lifetime is what counts. The braces end it before the
    // last comparison, which shows that the getter does not go on using it.
    const TID3v2TagIterator::TFrameIndex index(Tag.GetID3v2Iterator());
    EXPECT_EQ(AllProperties(Tag.PropertyGetter.get()), walked);
  }
  EXPECT_EQ(AllProperties(Tag.PropertyGetter.get()), walked) << "after the index is let go";

  // A key the index cannot hold (beyond ASCII, or not four characters) leaves every look-up to the
  // walk, which still finds the rest.
  for (const QString &odd : {QString::fromUtf8("TP\xc3\x89"
                                               "1"),
                             QStringLiteral("TT2")}) {
    TVXAAudioFileID3v2TagClass Other;
    Load(Other, id3test::Tag(frames, 4));
    Other.SetTextFrame(odd, QStringLiteral("odd"));
    // This list must be taken before the index is made, or the comparison would hold the index
    // against itself.
    const QStringList plain = AllProperties(Other.PropertyGetter.get());
    const TID3v2TagIterator::TFrameIndex index(Other.GetID3v2Iterator());
    EXPECT_EQ(AllProperties(Other.PropertyGetter.get()), plain) << odd.toStdString();
  }
}

// A saved tag holds the front cover as its first picture, the "other" picture behind it, and every
// other picture in the order it had.
TEST(ID3v2Conventions, FrontCoverIsTheFirstPictureSaved)
{
  // Types is the order of adding and Saved the order after loading again. In {5, 4, 3} the cover 3
  // moves to the front while 5 stays ahead of 4.
  struct TCase
  {
    QList<int> Types;
    QList<int> Saved;
  };
  const TCase cases[] = {
      {{4, 0, 3}, {3, 0, 4}}, {{3, 4}, {3, 4}}, {{4, 0}, {0, 4}}, {{5, 4, 3}, {3, 5, 4}}, {{6}, {6}},
  };
  for (const TCase &c : cases) {
    TVXAAudioFileID3v2TagClass Tag;
    Tag.SetTextFrame("TIT2", "Title");
    for (int type : c.Types) {
      auto *Pic = new TVXAID3v2AttachedPictureField(QStringLiteral("APIC"));
      Pic->MIMEType = "image/jpeg";
      Pic->PictureType = quint8(type);
      Pic->Description = QString::number(type);
      // The fill letter follows from the type, so type 3 is filled with 'd'. After the reordering
      // this tells whether the data moved together with its type.
      Pic->Data = QByteArray(100, char('a' + type));
      Tag.AddFrame(Pic);
    }
    // The frames were added one by one, so the iterator's lists are brought up to date before the
    // save.
    Tag.GetID3v2Iterator()->RebuildFrameLists();
    TVXAAudioFileID3v2TagClass Again;
    Load(Again, Save(Tag));
    QList<int> saved;
    for (const TVXAID3v2AttachedPictureField *P : Again.GetID3v2Iterator()->Pictures) {
      saved << P->PictureType;
      EXPECT_EQ(P->Data, QByteArray(100, char('a' + P->PictureType)));
    }
    EXPECT_EQ(saved, c.Saved) << ::testing::PrintToString(c.Types);
  }
}
