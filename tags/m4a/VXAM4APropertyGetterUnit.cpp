#include "tags/m4a/VXAM4APropertyGetterUnit.h"

#include "tags/GenreObjectUnit.h"
#include "tags/m4a/VXAM4ATypesUnit.h"

namespace {
using Helper = TVXAAudioFileHelper;
} // namespace

QString TVXAAudioFileM4APropertyGetter::GetText(const QString &Name) const
{
  auto *field = dynamic_cast<TVXAM4ATextField *>(Iterator->FindField(Name));
  return field ? field->Text : QString();
}

int TVXAAudioFileM4APropertyGetter::GetInt(const QString &Name) const
{
  auto *field = dynamic_cast<TVXAM4AInt16Field *>(Iterator->FindField(Name));
  return field ? field->Value : -1;
}

bool TVXAAudioFileM4APropertyGetter::GetBoolean(const QString &Name) const
{
  auto *field = dynamic_cast<TVXAM4ABooleanField *>(Iterator->FindField(Name));
  return field && field->Value;
}

TTagNumberPair TVXAAudioFileM4APropertyGetter::GetNumberPair(const QString &Name) const
{
  auto *field = dynamic_cast<TVXAM4ATrackNumberField *>(Iterator->FindField(Name));
  return field ? TTagNumberPair{field->Number, field->Count} : TTagNumberPair{};
}

// clang-format off
#define LUMORA_M4A_TEXT_PROPERTIES(X)                                                             \
  X(Artist, u"\u00A9ART") X(Title, u"\u00A9nam") X(ISRC, u"ISRC") X(Album, u"\u00A9alb")          \
  X(Comment, u"\u00A9cmt") X(Lyrics, u"\u00A9lyr") X(FeaturedArtist, u"feat") \
  X(Subtitle, u"tit3") X(Remixer, u"remx") X(ArtistSortOrder, u"arso") X(AlbumSortOrder, u"also") \
  X(TitleSortOrder, u"tiso") X(BandOrchestra, u"orch") X(Biography, u"biog")                      \
  X(Composer, u"\u00A9wrt") X(Conductor, u"cond") X(Copyright, u"\u00A9cpy")                      \
  X(EncodedBy, u"\u00A9enc") X(Lyricist, u"lyrt") X(Mood, u"mood") X(OriginalFilename, u"orfn")   \
  X(Preference, u"pref") X(Publisher, u"labl") X(Situation, u"situ") X(Studio, u"stud")           \
  X(Tempo, u"temp") X(OriginalAlbum, u"otit") X(OriginalArtist, u"\u00A9ope")                     \
  X(ArtistURL, u"aurl") X(AudioFileURL, u"surl") X(OriginalLyricist, u"olyr")                     \
  X(Language, u"mlng") X(PartOfSeries, u"pose") X(Subtracks, u"sutr") X(SetSubtitle, u"astt")     \
  X(AlbumGUID, u"agui") X(Media, u"tmed") X(EncoderSettings, u"\u00A9too")                        \
  X(AlbumArtistSortOrder, u"aaso") X(CustomField1, u"lcf1") X(CustomField2, u"lcf2")              \
  X(CustomField3, u"lcf3") X(CustomField4, u"lcf4") X(CustomField5, u"lcf5")                      \
  X(ContentGroup, u"\u00A9grp") X(CommercialURL, u"curl") X(RadioStationURL, u"rurl")             \
  X(PublisherURL, u"purl") X(FileOwner, u"owne") X(ProducedNotice, u"pron")                       \
  X(CatalogNumber, u"cat#") X(MultipleArtists, u"muar")

#define LUMORA_DEFINE_TEXT_GETTER(Name, Atom)                                                     \
  QString TVXAAudioFileM4APropertyGetter::Get##Name() { return GetText(QStringLiteral(Atom)); }
LUMORA_M4A_TEXT_PROPERTIES(LUMORA_DEFINE_TEXT_GETTER)
#undef LUMORA_DEFINE_TEXT_GETTER
// clang-format on

QString TVXAAudioFileM4APropertyGetter::GetGenre()
{
  const QString text = GetText(QStringLiteral(u"\u00A9gen"));
  if (!text.isEmpty())
    return text;
  // Older files store the genre as its ID3v1 number plus one.
  const int code = GetInt(QStringLiteral("gnre"));
  return code >= 1 && code - 1 <= TGenreObject::LastIndex ? TGenreObject::GetName(code - 1) : QString();
}
QString TVXAAudioFileM4APropertyGetter::GetAlbumArtist()
{
  const QString text = GetText(QStringLiteral("aART"));
  return text.isEmpty() ? GetText(QStringLiteral("alba")) : text;
}
QString TVXAAudioFileM4APropertyGetter::GetBPM()
{
  const int bpm = GetInt(QStringLiteral("tmpo"));
  return bpm == -1 ? QString() : QString::number(bpm);
}
QString TVXAAudioFileM4APropertyGetter::GetInvolvedPeople()
{
  return Helper::ZeroSeparatedToLines(GetText(QStringLiteral("tipl")));
}
QString TVXAAudioFileM4APropertyGetter::GetMusicianCredits()
{
  return Helper::ZeroSeparatedToLines(GetText(QStringLiteral("tmcl")));
}
int TVXAAudioFileM4APropertyGetter::GetTrackNumber() { return GetNumberPair(QStringLiteral("trkn")).Number; }
int TVXAAudioFileM4APropertyGetter::GetTrackCount() { return GetNumberPair(QStringLiteral("trkn")).Count; }
int TVXAAudioFileM4APropertyGetter::GetDiscNumber() { return GetNumberPair(QStringLiteral("disk")).Number; }
int TVXAAudioFileM4APropertyGetter::GetDiscCount() { return GetNumberPair(QStringLiteral("disk")).Count; }
int TVXAAudioFileM4APropertyGetter::GetRating()
{
  const int v = GetInt(QStringLiteral("rati"));
  return v >= 1 && v <= 5 ? v * 51 : v;
}
int TVXAAudioFileM4APropertyGetter::GetObscure() { return GetInt(QStringLiteral("obsc")); }
int TVXAAudioFileM4APropertyGetter::GetReleaseType()
{
  const int type = GetInt(QStringLiteral("rtyp"));
  if (type > 0)
    return quint8(type);
  return GetBoolean(QStringLiteral("cpil")) ? 8 : 0;
}
int TVXAAudioFileM4APropertyGetter::GetQuality() { return quint8(qMax(0, GetInt(QStringLiteral("qual")))); }
TTagDateTime TVXAAudioFileM4APropertyGetter::GetOriginalReleaseYear()
{
  return Helper::TextToDate(GetText(QStringLiteral("oyer")));
}
TTagDateTime TVXAAudioFileM4APropertyGetter::GetRecordingYear()
{
  return Helper::TextToDate(GetText(QStringLiteral(u"\u00A9day")));
}
// M4A files hold no tagging time.
TTagDateTime TVXAAudioFileM4APropertyGetter::GetTaggingTime() { return TTagDateTime(); }
TTagDateTime TVXAAudioFileM4APropertyGetter::GetReleaseYear()
{
  return Helper::TextToDate(GetText(QStringLiteral("rely")));
}
