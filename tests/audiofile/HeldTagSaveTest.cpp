// A FLAC, Ogg Vorbis or MP4 save takes the values of its new tag from the facade's ID3v2 tag as
// reading the tag's bytes back would give them. Where the frames come back as they are held, the
// save takes them from the facade without making the bytes; everywhere else it still goes through
// them. Each row holds a value that the write or the read of those bytes changes (trims, splits,
// joins, converts or renames): the file saved either way must be the same, byte for byte.
#include "FacadeTestSupport.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "tags/TagLibrarySettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace HeldTagSaveTest_cpp {

using namespace FacadeTest;

namespace {

// One instance covers both saves of a row. The flags default to off, so a row that names no
// setting runs with all three false.
struct TSettings : ITagLibrarySettings
{
  bool V23 = false;
  bool ITunes = false;
  bool MusicMatch = false;
  bool TrueID3v23() const override { return V23; }
  bool WriteITunesTags() const override { return ITunes; }
  bool SaveMMJBRating() const override { return MusicMatch; }
};

using TEdit = std::function<void(TVXAAudioFile &)>;

// The rows fill this by position, so the order of the trailing flags matters: V23, ITunes,
// MusicMatch, WriteSubtracks. A row that needs only the last one must spell out the three before
// it, as "subtracks, written" does with false, false, false, true.
struct TRow
{
  const char *Name;
  // Whether the save takes the tag from the facade (else through its bytes).
  bool Held;
  TEdit Edit;
  bool V23 = false;
  bool ITunes = false;
  bool MusicMatch = false;
  bool WriteSubtracks = false;
};

// Writes the frame straight into the ID3v2 tag instead of using one of the facade's setters, so a
// row can choose the frame id and the raw text, zero characters included.
void Frame(TVXAAudioFile &F, const char *Id, const QString &Text)
{
  F.ID3v2Tag->SetTextFrame(QString::fromLatin1(Id), Text);
}

// A frame already held under the same description is deleted first, so the row's text does not end
// up beside an older one.
void UserText(TVXAAudioFile &F, const QString &Description, const QString &Text)
{
  F.ID3v2Tag->DeleteTXXX(Description);
  F.ID3v2Tag->AddTXXXFrame(Description, Text);
}

// Only the first bytes look like a picture format; the 200 bytes after them are filler. The rows
// need a recognisable start and some length, not a picture that decodes.
QByteArray Image(const QByteArray &Head) { return Head + QByteArray(200, '\x11'); }

// Each row is checked twice: the files must match, and the route taken must be the one given in
// Held. A change that moves a value from one route to the other fails here even when the bytes
// still agree.
const TRow Rows[] = {
    {"blanks around a title", true, [](TVXAAudioFile &F) { Frame(F, "TIT2", QStringLiteral("  Spaced Title \t\n")); }},
    {"a long ISO-8859-1 title", true,
     [](TVXAAudioFile &F) { F.SetTitle(QString(20000, QLatin1Char('g')) + QStringLiteral("\u00e9")); }},
    {"ISO-8859-1 beyond ASCII", true,
     [](TVXAAudioFile &F) { F.SetArtist(QStringLiteral("Caf\u00e9 \u00d1and\u00fa \u00ff\u00a0x")); }},
    {"letters beyond ISO-8859-1", false,
     [](TVXAAudioFile &F) { F.SetArtist(QStringLiteral("\u0414\u043c\u0438\u0442\u0440\u0438\u0439 ")); }},
    {"a byte-order mark in a text", false, [](TVXAAudioFile &F) { Frame(F, "TALB", QStringLiteral("\ufeffAlbum")); }},
    {"several values in one frame", false,
     [](TVXAAudioFile &F) { Frame(F, "TPE1", QStringLiteral("One") + QChar(0) + QStringLiteral(" Two ")); }},
    {"several values in a version 2.3 tag", false,
     [](TVXAAudioFile &F) { Frame(F, "TCOM", QStringLiteral("A") + QChar(0) + QStringLiteral("B")); }, true},
    {"a genre by its number", true, [](TVXAAudioFile &F) { Frame(F, "TCON", QStringLiteral("(13)")); }},
    {"track and disc pairs", true,
     [](TVXAAudioFile &F) {
       F.SetTrackNumber(3);
       F.SetTrackCount(12);
       F.SetDiscNumber(1);
       F.SetDiscCount(2);
     }},
    {"a disc in the track frame", true, [](TVXAAudioFile &F) { Frame(F, "TRCK", QStringLiteral("2-5")); }},
    {"a full recording date", true, [](TVXAAudioFile &F) { Frame(F, "TDRC", QStringLiteral("2001-02-03T04:05")); }},
    {"dates of a version 2.3 tag", false,
     [](TVXAAudioFile &F) {
       // -1 marks a part that is not given: the recording date stops at the minute, the release
       // date at the day.
       F.SetRecordingYear(TTagDateTime{2001, 2, 3, 4, 5, -1});
       F.SetReleaseYear(TTagDateTime{1999, 12, 31, -1, -1, -1});
     },
     true},
    {"a custom field with blanks", true,
     [](TVXAAudioFile &F) { UserText(F, QStringLiteral("#Lumora Custom Field 1"), QStringLiteral("  custom \t")); }},
    {"a user text with blanks in its description", true,
     [](TVXAAudioFile &F) { UserText(F, QStringLiteral(" #Lumora Custom Field 2 "), QStringLiteral("two")); }},
    {"user texts the reader turns into comments", false,
     [](TVXAAudioFile &F) {
       // The second description has blanks around it, so the row also covers a name that matches
       // only once trimmed.
       UserText(F, QStringLiteral("MOOD"), QStringLiteral("calm"));
       UserText(F, QStringLiteral(" SITUATION "), QStringLiteral("party"));
     }},
    {"an old rating user text", false,
     [](TVXAAudioFile &F) { UserText(F, QStringLiteral("#Lumora2 Rating"), QStringLiteral("4")); }},
    {"a featured artist", true,
     [](TVXAAudioFile &F) { UserText(F, QStringLiteral("#Lumora Featured Artist"), QStringLiteral("Guest")); }},
    {"a compilation with iTunes tags", true, [](TVXAAudioFile &F) { F.SetReleaseType(8); }, false, true},
    {"a rating, also as a MusicMatch preference", false, [](TVXAAudioFile &F) { F.SetRating(204); }, false, false,
     true},
    {"a comment in another language", false,
     [](TVXAAudioFile &F) {
       F.ID3v2Tag->AddCommentFrame(QStringLiteral("Note"), QStringLiteral(" text "), QStringLiteral("DEU"));
       F.SetComment(QStringLiteral("A comment"));
     }},
    {"lyrics", false, [](TVXAAudioFile &F) { F.SetLyrics(QStringLiteral("la la\r\nla")); }},
    {"a tempo", false, [](TVXAAudioFile &F) { F.SetBPM(QStringLiteral("1200")); }},
    {"an address", false, [](TVXAAudioFile &F) { F.SetArtistURL(QStringLiteral("http://example.org/a")); }},
    {"a sort order equal to its title", true,
     [](TVXAAudioFile &F) {
       // The two texts differ in case only, so they are equal just when case is ignored.
       F.SetTitle(QStringLiteral("Same Title"));
       F.SetTitleSortOrder(QStringLiteral("same title"));
     }},
    {"a picture with blanks in its description", true,
     [](TVXAAudioFile &F) {
       F.FrameEditor().SetID3v2Picture(20, QStringLiteral(" back "), QStringLiteral("image/png"), Image("\x89PNG"));
     }},
    {"a picture of another kind than its MIME type says", false,
     [](TVXAAudioFile &F) {
       // The data starts like a BMP while the MIME type says JPEG, so the two disagree.
       F.FrameEditor().SetID3v2Picture(4, QString(), QStringLiteral("image/jpeg"), Image("BM"));
     }},
    {"a picture type beyond 20", false,
     [](TVXAAudioFile &F) {
       // ID3v2 defines picture types 0 to 20. The row above with type 20 holds the last valid one,
       // and this one lies outside the range.
       F.FrameEditor().SetID3v2Picture(25, QString(), QStringLiteral("image/png"), Image("\x89PNG"));
     }},
    {"subtracks, written", true, [](TVXAAudioFile &F) { F.SetSubtracks(QStringLiteral("<mix> a </mix>")); }, false,
     false, false, true},
    {"no frames at all", true, [](TVXAAudioFile &F) { F.ID3v2Tag->Clear(); }},
    {"no frames at all, with subtracks written", true, [](TVXAAudioFile &F) { F.ID3v2Tag->Clear(); }, false, false,
     false, true},
};

// Where two files' bytes first differ (the shorter one's end included), -1 when they do not.
qsizetype FirstDifference(const QByteArray &A, const QByteArray &B)
{
  // When the common part agrees, its length is the answer unless the sizes match too: "abc"
  // against "abcd" gives 3, and two equal files give -1.
  const qsizetype common = std::min(A.size(), B.size());
  for (qsizetype i = 0; i < common; ++i)
    if (A[i] != B[i])
      return i;
  return A.size() == B.size() ? -1 : common;
}

// The fixture loaded, merged and edited as the tag editors do.
void Prepare(TVXAAudioFile &File, const QString &Name, const TRow &Row)
{
  // The merge comes before the edit, so the row changes a tag that already holds the fixture's own
  // values and the merge cannot alter what the row has set.
  ASSERT_TRUE(File.LoadFromFile(Name));
  File.MergeTagsIntoID3v2();
  Row.Edit(File);
}

} // namespace

TEST(HeldTagSave, GivesTheFileOfASaveThroughTheTagsBytes)
{
  for (const char *fixture : {"tagged.flac", "tagged.ogg", "tagged.m4a"}) {
    for (const TRow &row : Rows) {
      SCOPED_TRACE(std::string(fixture) + ": " + row.Name);
      // Both saves must run under the same settings, so they are installed before the first file
      // is loaded and taken out only after the second save. The installed pointer refers to this
      // local object, which ends with the iteration.
      TSettings settings;
      settings.V23 = row.V23;
      settings.ITunes = row.ITunes;
      settings.MusicMatch = row.MusicMatch;
      InstallTagLibrarySettings(&settings);
      const QString throughBytes = CopyOfFixture(QString::fromLatin1(fixture));
      const QString held = CopyOfFixture(QString::fromLatin1(fixture));

      TVXAAudioFile bytes;
      Prepare(bytes, throughBytes, row);
      // The first save goes through the bytes: without an argument SaveTagImages must deliver the
      // ID3v2 image, which the next line makes sure of before it is written back.
      TTagImages images = bytes.TagImages().SaveTagImages();
      ASSERT_TRUE(images.ID3v2.has_value());
      TTagWriteBackRequest request;
      request.FileName = throughBytes;
      request.OverrideReadOnly = bytes.OverrideReadOnly;
      request.WriteSubtracks = row.WriteSubtracks;
      request.Images = &images;
      // The request holds plain pointers to images and bytes, so both have to live until
      // ApplyTagsToFile returns.
      request.Loaded = &bytes;
      QString error;
      ASSERT_TRUE(TTagWriteBack::ApplyTagsToFile(request, &error)) << error.toStdString();

      TVXAAudioFile facade;
      Prepare(facade, held, row);
      // Passing true lets the tag stay in the facade, and ID3v2InFacade tells whether it did.
      // SaveToFile does not report its route, so it is asked for here, on the edited facade just
      // before the save.
      EXPECT_EQ(facade.TagImages().SaveTagImages(true).ID3v2InFacade, row.Held);
      ASSERT_TRUE(facade.SaveToFile(&error, row.WriteSubtracks)) << error.toStdString();
      InstallTagLibrarySettings(nullptr);

      // Comparing an offset instead of the two arrays makes a failure print where the files part,
      // not their whole content.
      EXPECT_EQ(FirstDifference(ReadAll(held), ReadAll(throughBytes)), -1);
    }
  }
}

} // namespace HeldTagSaveTest_cpp
