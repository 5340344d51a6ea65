/*
 * Answers reads of a tag's properties by finding a frame through the tag iterator, taking its text
 * and converting it where the property is a number, date or list. Text frames are looked up by id;
 * user texts and comments are looked up by description in the iterator's lists, which must be up
 * to date with the tag. Macros make the getters that need one look-up, some of them from the
 * shared frame table, and the rest are written out below. No result is kept here, so a getter
 * asked twice searches twice.
 */
#include "tags/id3v2/VXAAudioFileID3v2PropertyGetterUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"

using H = TVXAAudioFileHelper;
using Getter = TVXAAudioFileID3v2PropertyGetter;

// Keeps the NUL characters between values, which GetInvolvedPeople and GetMusicianCredits need to
// split them. A missing frame is a null pointer, which fails both casts and gives an empty text,
// as does a frame of another class.
QString Getter::RawFrameText(const TFrameId &Id) const
{
  TVXAAbstractTagField *F = It()->FindFrame(Id);
  if (auto *T = dynamic_cast<TVXAID3v2TextField *>(F))
    return T->Content;
  if (auto *W = dynamic_cast<TVXAID3v2WebField *>(F))
    return W->URL;
  return {};
}

QString Getter::FrameText(const TFrameId &Id) const
{
  QString text = RawFrameText(Id);
  // Most frames asked for are not there.
  if (!text.isEmpty())
    text.replace(QChar(0), QLatin1Char('/'));
  return text;
}

// The replacement works on a copy, so the frame keeps its NULs: "A", NUL, "B" is shown as "A/B"
// but saved unchanged.
QString Getter::UserText(QLatin1StringView Description) const
{
  auto *U = It()->FindTXXX(Description);
  return U ? QString(U->Content).replace(QChar(0), QLatin1Char('/')) : QString();
}

// Unlike UserText, leaves any NUL in the content as it is.
QString Getter::CommentText(QLatin1StringView Description) const
{
  auto *C = It()->FindComment(Description);
  return C ? C->Content : QString();
}

// Properties answered by one look-up without conversion.
#define LUMORA_FRAME_GETTER(Name, Id)                                                                                  \
  QString Getter::Get##Name() { return FrameText(Id); }
#define LUMORA_USER_GETTER(Name, Desc)                                                                                 \
  QString Getter::Get##Name() { return UserText(Desc); }
#define LUMORA_COMMENT_GETTER(Name, Desc)                                                                              \
  QString Getter::Get##Name() { return CommentText(Desc); }

// The descriptions are the keys the values are stored under, matched without regard to letter
// case; a changed literal no longer finds values in existing tags.
LUMORA_USER_GETTER(Comment, "#Lumora Comment")
LUMORA_USER_GETTER(FeaturedArtist, "#Lumora Featured Artist")
LUMORA_USER_GETTER(AlbumArtist, "#Lumora2 AlbumArtist")
LUMORA_COMMENT_GETTER(Biography, "MusicMatch_Bio")
LUMORA_COMMENT_GETTER(Preference, "MusicMatch_Preference")
LUMORA_COMMENT_GETTER(Situation, "MusicMatch_Situation")
LUMORA_COMMENT_GETTER(Tempo, "MusicMatch_Tempo")
LUMORA_USER_GETTER(PartOfSeries, "#Lumora2 PartOfSeries")
LUMORA_USER_GETTER(Subtracks, "#Lumora2 MixTag")
LUMORA_USER_GETTER(AlbumGUID, "#Lumora AlbumID")
LUMORA_USER_GETTER(AlbumArtistSortOrder, "#Lumora Album Artist Sort Order")
LUMORA_USER_GETTER(CustomField1, "#Lumora Custom Field 1")
LUMORA_USER_GETTER(CustomField2, "#Lumora Custom Field 2")
LUMORA_USER_GETTER(CustomField3, "#Lumora Custom Field 3")
LUMORA_USER_GETTER(CustomField4, "#Lumora Custom Field 4")
LUMORA_USER_GETTER(CustomField5, "#Lumora Custom Field 5")
LUMORA_COMMENT_GETTER(CatalogNumber, "Catalog Number")
LUMORA_USER_GETTER(MultipleArtists, "#Lumora Multiple Artists")

// The frames of the table whose property reads their text as it stands, or as a date.
#define LUMORA_ID3V2_FRAME(V22, V23, V24, Family, Flags, Property, Value) LUMORA_ID3V2_GETTER_##Value(Property, V24)
#define LUMORA_ID3V2_GETTER_Plain LUMORA_FRAME_GETTER
#define LUMORA_ID3V2_GETTER_Url LUMORA_FRAME_GETTER
#define LUMORA_ID3V2_GETTER_Converted(Name, Id)
#define LUMORA_ID3V2_GETTER_Lines(Name, Id)
#define LUMORA_ID3V2_GETTER_None(Name, Id)
#define LUMORA_ID3V2_GETTER_Date(Name, Id)                                                                             \
  TTagDateTime Getter::Get##Name() { return H::TextToDate(FrameText(Id)); }
#define LUMORA_ID3V2_GETTER_ConvertedDate(Name, Id)
#include "tags/id3v2frames/ID3v2FrameTable.def"
#undef LUMORA_ID3V2_GETTER_Plain
#undef LUMORA_ID3V2_GETTER_Url
#undef LUMORA_ID3V2_GETTER_Converted
#undef LUMORA_ID3V2_GETTER_Lines
#undef LUMORA_ID3V2_GETTER_None
#undef LUMORA_ID3V2_GETTER_Date
#undef LUMORA_ID3V2_GETTER_ConvertedDate

#undef LUMORA_FRAME_GETTER
#undef LUMORA_USER_GETTER
#undef LUMORA_COMMENT_GETTER

QString Getter::GetGenre()
{
  const QString G = FrameText("TCON");
  // GenreText gets several values already joined by "/", as FrameText returns them.
  return G.isEmpty() ? G : TID3v2TagHelper::GenreText(G);
}

QString Getter::GetLyrics()
{
  // An index past the end of the list gives null, so a tag without lyrics needs no count check.
  auto *L = It()->GetUSLT(0);
  return L ? L->Content : QString();
}

QString Getter::GetBPM() { return H::NormalizeBPM(FrameText("TBPM")); }

QString Getter::GetMood()
{
  const QString M = FrameText("TMOO");
  // The reader turns a user text "MOOD" into this comment, unless the tag already holds one.
  return M.isEmpty() ? CommentText("MusicMatch_Mood") : M;
}

// After a load without id3RawLoad, SplitTrackDisc has already cut a "1-05" down to "05" and, if
// there was no "TPOS", added one with "1".
int Getter::GetTrackNumber() { return H::SplitNumberPair(FrameText("TRCK")).Number; }
int Getter::GetTrackCount() { return H::SplitNumberPair(FrameText("TRCK")).Count; }
int Getter::GetDiscNumber() { return H::SplitNumberPair(FrameText("TPOS")).Number; }
int Getter::GetDiscCount() { return H::SplitNumberPair(FrameText("TPOS")).Count; }

int Getter::GetRating()
{
  // Only the first rating frame counts. The result is its byte, 0 to 255, and 0 also stands for no
  // frame.
  auto *P = It()->GetPOPM(0);
  return P ? P->Rating : 0;
}

int Getter::GetObscure() { return H::StrToIntDef(UserText("#Lumora Obscure"), 0); }

// Only the low byte is kept, as WriteCompilationFlag does: 264 gives 8.
int Getter::GetReleaseType() { return H::StrToIntDef(UserText("#Lumora2 ReleaseType"), 0) & 0xFF; }

int Getter::GetQuality()
{
  static const std::pair<const char *, int> Words[] = {
      {"Excellent copy", 5}, {"Very good copy", 4}, {"Good copy", 3}, {"Fair copy", 2}, {"Poor copy", 1}};
  const QString Q = CommentText("Songs-DB_Preference");
  // The whole text must match, letter case included: "good copy" gives 0.
  for (const auto &[W, V] : Words)
    if (Q == QLatin1String(W))
      return V;
  return 0;
}

QString Getter::GetMedia()
{
  const QString M = FrameText("TMED");
  return M.isEmpty() ? M : TID3v2TagHelper::MediaText(M);
}

// Uses the raw text because FrameText would turn the separators into "/", the same as a slash
// inside a name.
QString Getter::GetInvolvedPeople() { return H::ZeroSeparatedToLines(RawFrameText("TIPL")); }
QString Getter::GetMusicianCredits() { return H::ZeroSeparatedToLines(RawFrameText("TMCL")); }

TTagDateTime Getter::GetRecordingYear()
{
  const QString T = FrameText("TDRC");
  // An empty "TDRC" falls back to "TYER" just as a missing one does.
  return H::TextToDate(T.isEmpty() ? FrameText("TYER") : T);
}
