#include "tags/id3v2/VXAAudioFileID3v2PropertyGetterUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"

using H = TVXAAudioFileHelper;
using Getter = TVXAAudioFileID3v2PropertyGetter;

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

QString Getter::UserText(QLatin1StringView Description) const
{
  auto *U = It()->FindTXXX(Description);
  return U ? QString(U->Content).replace(QChar(0), QLatin1Char('/')) : QString();
}

QString Getter::CommentText(QLatin1StringView Description) const
{
  auto *C = It()->FindComment(Description);
  return C ? C->Content : QString();
}

// Properties answered by one look-up without conversion.
#define LUMORA_FRAME_GETTER(Name, Id) \
  QString Getter::Get##Name() { return FrameText(Id); }
#define LUMORA_USER_GETTER(Name, Desc) \
  QString Getter::Get##Name() { return UserText(Desc); }
#define LUMORA_COMMENT_GETTER(Name, Desc) \
  QString Getter::Get##Name() { return CommentText(Desc); }

LUMORA_FRAME_GETTER(Artist, "TPE1")
LUMORA_FRAME_GETTER(Title, "TIT2")
LUMORA_FRAME_GETTER(ISRC, "TSRC")
LUMORA_FRAME_GETTER(Album, "TALB")
LUMORA_USER_GETTER(Comment, "#Lumora Comment")
LUMORA_USER_GETTER(FeaturedArtist, "#Lumora Featured Artist")
LUMORA_FRAME_GETTER(Subtitle, "TIT3")
LUMORA_USER_GETTER(AlbumArtist, "#Lumora2 AlbumArtist")
LUMORA_FRAME_GETTER(Remixer, "TPE4")
LUMORA_FRAME_GETTER(ArtistSortOrder, "TSOP")
LUMORA_FRAME_GETTER(AlbumSortOrder, "TSOA")
LUMORA_FRAME_GETTER(TitleSortOrder, "TSOT")
LUMORA_FRAME_GETTER(BandOrchestra, "TPE2")
LUMORA_COMMENT_GETTER(Biography, "MusicMatch_Bio")
LUMORA_FRAME_GETTER(Composer, "TCOM")
LUMORA_FRAME_GETTER(Conductor, "TPE3")
LUMORA_FRAME_GETTER(Copyright, "TCOP")
LUMORA_FRAME_GETTER(EncodedBy, "TENC")
LUMORA_FRAME_GETTER(Lyricist, "TEXT")
LUMORA_FRAME_GETTER(OriginalFilename, "TOFN")
LUMORA_COMMENT_GETTER(Preference, "MusicMatch_Preference")
LUMORA_FRAME_GETTER(Publisher, "TPUB")
LUMORA_COMMENT_GETTER(Situation, "MusicMatch_Situation")
LUMORA_FRAME_GETTER(Studio, "TSTU")
LUMORA_COMMENT_GETTER(Tempo, "MusicMatch_Tempo")
LUMORA_FRAME_GETTER(OriginalAlbum, "TOAL")
LUMORA_FRAME_GETTER(OriginalArtist, "TOPE")
LUMORA_FRAME_GETTER(ArtistURL, "WOAR")
LUMORA_FRAME_GETTER(AudioFileURL, "WOAF")
LUMORA_FRAME_GETTER(OriginalLyricist, "TOLY")
LUMORA_FRAME_GETTER(Language, "TLAN")
LUMORA_USER_GETTER(PartOfSeries, "#Lumora2 PartOfSeries")
LUMORA_USER_GETTER(Subtracks, "#Lumora2 MixTag")
LUMORA_FRAME_GETTER(SetSubtitle, "TSST")
LUMORA_USER_GETTER(AlbumGUID, "#Lumora AlbumID")
LUMORA_FRAME_GETTER(EncoderSettings, "TSSE")
LUMORA_USER_GETTER(AlbumArtistSortOrder, "#Lumora Album Artist Sort Order")
LUMORA_USER_GETTER(CustomField1, "#Lumora Custom Field 1")
LUMORA_USER_GETTER(CustomField2, "#Lumora Custom Field 2")
LUMORA_USER_GETTER(CustomField3, "#Lumora Custom Field 3")
LUMORA_USER_GETTER(CustomField4, "#Lumora Custom Field 4")
LUMORA_USER_GETTER(CustomField5, "#Lumora Custom Field 5")
LUMORA_FRAME_GETTER(ContentGroup, "TIT1")
LUMORA_FRAME_GETTER(CommercialURL, "WCOM")
LUMORA_FRAME_GETTER(RadioStationURL, "WORS")
LUMORA_FRAME_GETTER(PublisherURL, "WPUB")
LUMORA_FRAME_GETTER(FileOwner, "TOWN")
LUMORA_FRAME_GETTER(ProducedNotice, "TPRO")
LUMORA_COMMENT_GETTER(CatalogNumber, "Catalog Number")
LUMORA_USER_GETTER(MultipleArtists, "#Lumora Multiple Artists")

#undef LUMORA_FRAME_GETTER
#undef LUMORA_USER_GETTER
#undef LUMORA_COMMENT_GETTER

QString Getter::GetGenre()
{
  const QString G = FrameText("TCON");
  return G.isEmpty() ? G : TID3v2TagHelper::GenreText(G);
}

QString Getter::GetLyrics()
{
  auto *L = It()->GetUSLT(0);
  return L ? L->Content : QString();
}

QString Getter::GetBPM() { return H::NormalizeBPM(FrameText("TBPM")); }

QString Getter::GetMood()
{
  const QString M = FrameText("TMOO");
  return M.isEmpty() ? CommentText("MusicMatch_Mood") : M;
}

int Getter::GetTrackNumber() { return H::SplitNumberPair(FrameText("TRCK")).Number; }
int Getter::GetTrackCount() { return H::SplitNumberPair(FrameText("TRCK")).Count; }
int Getter::GetDiscNumber() { return H::SplitNumberPair(FrameText("TPOS")).Number; }
int Getter::GetDiscCount() { return H::SplitNumberPair(FrameText("TPOS")).Count; }

int Getter::GetRating()
{
  auto *P = It()->GetPOPM(0);
  return P ? P->Rating : 0;
}

int Getter::GetObscure() { return H::StrToIntDef(UserText("#Lumora Obscure"), 0); }

int Getter::GetReleaseType() { return H::StrToIntDef(UserText("#Lumora2 ReleaseType"), 0) & 0xFF; }

int Getter::GetQuality()
{
  static const std::pair<const char *, int> Words[] = {
      {"Excellent copy", 5}, {"Very good copy", 4}, {"Good copy", 3}, {"Fair copy", 2}, {"Poor copy", 1}};
  const QString Q = CommentText("Songs-DB_Preference");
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

QString Getter::GetInvolvedPeople() { return H::ZeroSeparatedToLines(RawFrameText("TIPL")); }
QString Getter::GetMusicianCredits() { return H::ZeroSeparatedToLines(RawFrameText("TMCL")); }

TTagDateTime Getter::GetOriginalReleaseYear() { return H::TextToDate(FrameText("TDOR")); }

TTagDateTime Getter::GetRecordingYear()
{
  const QString T = FrameText("TDRC");
  return H::TextToDate(T.isEmpty() ? FrameText("TYER") : T);
}

TTagDateTime Getter::GetTaggingTime() { return H::TextToDate(FrameText("TDTG")); }
TTagDateTime Getter::GetReleaseYear() { return H::TextToDate(FrameText("TDRL")); }
