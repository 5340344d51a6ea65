#include "tags/vorbis/VXAAudioFileVorbisCommentPropertyGetterUnit.h"

#include <initializer_list>

namespace {

using Helper = TVXAAudioFileHelper;

} // namespace

QString TVXAAudioFileVorbisCommentPropertyGetter::GetText(const QString &Key) const
{
  auto *field = dynamic_cast<TVXAAbstractTextField *>(Iterator->FindField(Key));
  return field ? field->Text : QString();
}

// The keys of the properties are ASCII literals: looked up as they stand, without a QString made
// of each for every property a save reads.
QString TVXAAudioFileVorbisCommentPropertyGetter::GetText(QLatin1StringView Key) const
{
  auto *field = dynamic_cast<TVXAAbstractTextField *>(Iterator->FindField(Key));
  return field ? field->Text : QString();
}

TTagNumberPair TVXAAudioFileVorbisCommentPropertyGetter::GetNumberPair(const QString &Key) const
{
  auto *field = dynamic_cast<TVXAAbstractTextField *>(Iterator->FindField(Key));
  return field ? Helper::SplitNumberPair(field->Text) : TTagNumberPair{};
}

// clang-format off
// Text properties: the first of the keys that gives a non-empty text.
#define LUMORA_VORBIS_TEXT_PROPERTIES(X)                                                          \
  X(Artist, "ARTIST") X(Title, "TITLE") X(ISRC, "ISRC") X(Album, "ALBUM") X(Comment, "COMMENT")   \
  X(Genre, "GENRE") X(Lyrics, "LYRICS") X(FeaturedArtist, "L2_FEAT_ARTIST") X(Subtitle, "PART")   \
  X(AlbumArtist, "ALBUM_ARTIST", "L2_ALBUM_ARTIST", "WM/ALBUMARTIST")                              \
  X(Remixer, "VERSION", "INTERPRETED, REMIXED, OR OTHERWISE MODIFIED BY")                          \
  X(ArtistSortOrder, "L2_ARSO") X(AlbumSortOrder, "L2_ASO") X(TitleSortOrder, "L2_TSO")           \
  X(BandOrchestra, "ENSEMBLE") X(Biography, "L2_BIO") X(Composer, "COMPOSER")                     \
  X(Conductor, "CONDUCTOR") X(Copyright, "COPYRIGHT") X(EncodedBy, "ENCODED-BY", "ENCODED BY")    \
  X(Lyricist, "LYRICIST") X(Mood, "MOOD") X(OriginalFilename, "L2_ORIGINAL_FILENAME")             \
  X(Preference, "L2_PREFERENCE") X(Publisher, "PUBLISHER", "ORGANIZATION")                        \
  X(Situation, "L2_SITUATION") X(Studio, "LOCATION") X(Tempo, "L2_TEMPO")                         \
  X(OriginalAlbum, "L2_ORIGINAL_TITLE") X(OriginalArtist, "L2_ORIGINAL_ARTIST")                   \
  X(ArtistURL, "L2_ARTIST_URL") X(AudioFileURL, "L2_AUDIO_FILE_URL")                              \
  X(OriginalLyricist, "L2_ORIGINAL_LYRICIST") X(Language, "L2_LANGUAGE")                          \
  X(PartOfSeries, "L2_PART_OF_SERIES") X(Subtracks, "L2_SUBTRACKS")                               \
  X(SetSubtitle, "L2_ALBUM_SUBTITLE") X(AlbumGUID, "L2_ALBUM_GUID")                               \
  X(Media, "SOURCEMEDIA", "SOURCE") X(EncoderSettings, "ENCODING")                                \
  X(AlbumArtistSortOrder, "L2_ALBUM_ARTIST_SORT_ORDER") X(CustomField1, "L2_CUSTOM_1")            \
  X(CustomField2, "L2_CUSTOM_2") X(CustomField3, "L2_CUSTOM_3") X(CustomField4, "L2_CUSTOM_4")    \
  X(CustomField5, "L2_CUSTOM_5") X(ContentGroup, "L2_CONTENTGROUPDESCRIPTION")                    \
  X(CommercialURL, "L2_COMMERCIAL_URL") X(RadioStationURL, "L2_RADIOSTATIONURL")                  \
  X(PublisherURL, "L2_PUBLISHERURL") X(FileOwner, "L2_FILEOWNER")                                 \
  X(ProducedNotice, "L2_PRODUCEDNOTICE") X(CatalogNumber, "LABELNO")                              \
  X(MultipleArtists, "L2_MULTIPLE_ARTISTS")

#define LUMORA_DEFINE_TEXT_GETTER(Name, ...)                                                      \
  QString TVXAAudioFileVorbisCommentPropertyGetter::Get##Name() {                                 \
    for (const char *key : {__VA_ARGS__}) {                                                       \
      const QString text = GetText(QLatin1String(key));                                           \
      if (!text.isEmpty())                                                                        \
        return text;                                                                              \
    }                                                                                             \
    return QString();                                                                             \
  }
LUMORA_VORBIS_TEXT_PROPERTIES(LUMORA_DEFINE_TEXT_GETTER)
#undef LUMORA_DEFINE_TEXT_GETTER
// clang-format on

QString TVXAAudioFileVorbisCommentPropertyGetter::GetBPM()
{
  return Helper::NormalizeBPM(GetText(QStringLiteral("BPM")));
}
QString TVXAAudioFileVorbisCommentPropertyGetter::GetInvolvedPeople()
{
  return Helper::ZeroSeparatedToLines(GetText(QStringLiteral("L2_TIPL")));
}
QString TVXAAudioFileVorbisCommentPropertyGetter::GetMusicianCredits()
{
  return Helper::ZeroSeparatedToLines(GetText(QStringLiteral("L2_TMCL")));
}

int TVXAAudioFileVorbisCommentPropertyGetter::GetTrackNumber()
{
  return GetNumberPair(QStringLiteral("TRACKNUMBER")).Number;
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetTrackCount()
{
  return GetNumberPair(QStringLiteral("TRACKNUMBER")).Count;
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetDiscNumber()
{
  return GetNumberPair(QStringLiteral("DISCNUMBER")).Number;
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetDiscCount()
{
  return GetNumberPair(QStringLiteral("DISCNUMBER")).Count;
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetRating()
{
  return Helper::StrToIntDef(GetText(QStringLiteral("L2_RATING")), -1);
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetObscure()
{
  return Helper::StrToIntDef(GetText(QStringLiteral("L2_OBSCURE")), -1);
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetReleaseType()
{
  return quint8(Helper::StrToIntDef(GetText(QStringLiteral("L2_RELEASE_TYPE")), 0));
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetQuality()
{
  return quint8(Helper::StrToIntDef(GetText(QStringLiteral("L2_QUALITY")), 0));
}

TTagDateTime TVXAAudioFileVorbisCommentPropertyGetter::GetOriginalReleaseYear()
{
  return Helper::TextToDate(GetText(QStringLiteral("L2_ORIGINAL_DATE")));
}
TTagDateTime TVXAAudioFileVorbisCommentPropertyGetter::GetRecordingYear()
{
  return Helper::TextToDate(GetText(QStringLiteral("DATE")));
}
TTagDateTime TVXAAudioFileVorbisCommentPropertyGetter::GetTaggingTime()
{
  return Helper::TextToDate(GetText(QStringLiteral("L2_TAGGING_TIME")));
}
TTagDateTime TVXAAudioFileVorbisCommentPropertyGetter::GetReleaseYear()
{
  return Helper::TextToDate(GetText(QStringLiteral("L2_RELEASE_YEAR")));
}
