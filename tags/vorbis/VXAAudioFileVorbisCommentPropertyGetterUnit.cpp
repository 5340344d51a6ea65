/*
 * Gives the properties of a Vorbis comment tag as text, numbers and dates, each looked up by key
 * through Iterator at the time of the call. VorbisKey turns a property slot into its key, GetText
 * or GetNumberPair fetches the field, and the getters convert its text. A missing field counts as
 * empty text, so each getter's result for an absent property follows from its fallback or from
 * what its conversion makes of an empty string.
 */
#include "tags/vorbis/VXAAudioFileVorbisCommentPropertyGetterUnit.h"

#include "tags/vorbis/VorbisCommentKeys.h"

#include <initializer_list>

namespace {

using Helper = TVXAAudioFileHelper;

QLatin1StringView VorbisKey(TPropertySlot Slot) { return QLatin1StringView(VorbisCommentKeys::Key(Slot)); }

} // namespace

QString TVXAAudioFileVorbisCommentPropertyGetter::GetText(const QString &Key) const
{
  // The cast gives null both for a missing field and for one that is not a text field, so either
  // reads as empty text.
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
  // A missing field gives a value-initialized pair, without a call to SplitNumberPair.
  auto *field = dynamic_cast<TVXAAbstractTextField *>(Iterator->FindField(Key));
  return field ? Helper::SplitNumberPair(field->Text) : TTagNumberPair{};
}

// clang-format off
// Text properties: the first of the property's key and older or other programs' keys that gives a
// non-empty text.
#define LUMORA_VORBIS_TEXT_PROPERTIES(X) \
  X(Artist) X(Title) X(ISRC) X(Album) X(Comment) X(Genre) X(Lyrics) X(FeaturedArtist) \
  X(Subtitle) X(AlbumArtist, "L2_ALBUM_ARTIST", "WM/ALBUMARTIST") \
  X(Remixer, "INTERPRETED, REMIXED, OR OTHERWISE MODIFIED BY") X(ArtistSortOrder) \
  X(AlbumSortOrder) X(TitleSortOrder) X(BandOrchestra) X(Biography) X(Composer) X(Conductor) \
  X(Copyright) X(EncodedBy, "ENCODED BY") X(Lyricist) X(OriginalFilename) X(Preference) \
  X(Publisher, "ORGANIZATION") X(Situation) X(Studio) X(Tempo) X(OriginalAlbum) \
  X(OriginalArtist) X(ArtistURL) X(AudioFileURL) X(OriginalLyricist) X(Language) \
  X(PartOfSeries) X(Subtracks) X(SetSubtitle) X(AlbumGUID) X(Media, "SOURCE") \
  X(EncoderSettings) X(AlbumArtistSortOrder) X(CustomField1) X(CustomField2) X(CustomField3) \
  X(CustomField4) X(CustomField5) X(ContentGroup) X(CommercialURL) X(RadioStationURL) \
  X(PublisherURL) X(FileOwner) X(ProducedNotice) X(CatalogNumber) X(MultipleArtists)

// Defines one getter per list entry. X(AlbumArtist, ...) becomes GetAlbumArtist, which tries the
// key of psAlbumArtist, then "L2_ALBUM_ARTIST", then "WM/ALBUMARTIST", and returns the first
// non-empty text; an empty field does not stop the search. __VA_OPT__ adds the comma only when
// further keys follow, so X(Artist) loops over a single key. A new entry needs both a slot named
// ps plus its name and a getter declared in the class.
#define LUMORA_DEFINE_TEXT_GETTER(Name, ...)                                                      \
  QString TVXAAudioFileVorbisCommentPropertyGetter::Get##Name() {                                 \
    for (const char *key : {VorbisCommentKeys::Key(ps##Name) __VA_OPT__(,) __VA_ARGS__}) {        \
      const QString text = GetText(QLatin1String(key));                                           \
      if (!text.isEmpty())                                                                        \
        return text;                                                                              \
    }                                                                                             \
    return QString();                                                                             \
  }
LUMORA_VORBIS_TEXT_PROPERTIES(LUMORA_DEFINE_TEXT_GETTER)
#undef LUMORA_DEFINE_TEXT_GETTER
// clang-format on

QString TVXAAudioFileVorbisCommentPropertyGetter::GetMood()
{
  // Mood is read under a key constant of its own, not through VorbisKey, and so stays out of the
  // list above.
  return GetText(QLatin1String(VorbisCommentKeys::LoadedMoodKey));
}

QString TVXAAudioFileVorbisCommentPropertyGetter::GetBPM() { return Helper::NormalizeBPM(GetText(VorbisKey(psBPM))); }
QString TVXAAudioFileVorbisCommentPropertyGetter::GetInvolvedPeople()
{
  return Helper::ZeroSeparatedToLines(GetText(VorbisKey(psInvolvedPeople)));
}
QString TVXAAudioFileVorbisCommentPropertyGetter::GetMusicianCredits()
{
  return Helper::ZeroSeparatedToLines(GetText(VorbisKey(psMusicianCredits)));
}

int TVXAAudioFileVorbisCommentPropertyGetter::GetTrackNumber()
{
  // Number and count are two halves of one field: GetTrackCount splits the same text again and
  // looks up no separate field for the total. The disc getters work alike.
  return GetNumberPair(VorbisKey(psTrackNumber)).Number;
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetTrackCount() { return GetNumberPair(VorbisKey(psTrackNumber)).Count; }
int TVXAAudioFileVorbisCommentPropertyGetter::GetDiscNumber() { return GetNumberPair(VorbisKey(psDiscNumber)).Number; }
int TVXAAudioFileVorbisCommentPropertyGetter::GetDiscCount() { return GetNumberPair(VorbisKey(psDiscNumber)).Count; }
int TVXAAudioFileVorbisCommentPropertyGetter::GetRating()
{
  // The fallback of -1 keeps a missing rating apart from a stored 0; GetObscure does the same.
  return Helper::StrToIntDef(GetText(VorbisKey(psRating)), -1);
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetObscure()
{
  return Helper::StrToIntDef(GetText(VorbisKey(psObscure)), -1);
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetReleaseType()
{
  // Here a missing value reads as 0, the same as a stored 0. The cast keeps the low eight bits, so
  // the result lies in 0 to 255: a stored 258 gives 2. GetQuality follows the same rule.
  return quint8(Helper::StrToIntDef(GetText(VorbisKey(psReleaseType)), 0));
}
int TVXAAudioFileVorbisCommentPropertyGetter::GetQuality()
{
  return quint8(Helper::StrToIntDef(GetText(VorbisKey(psQuality)), 0));
}

TTagDateTime TVXAAudioFileVorbisCommentPropertyGetter::GetOriginalReleaseYear()
{
  // The four date getters differ only in their slot; TextToDate also receives the empty text of a
  // missing field and decides what date that gives.
  return Helper::TextToDate(GetText(VorbisKey(psOriginalReleaseYear)));
}
TTagDateTime TVXAAudioFileVorbisCommentPropertyGetter::GetRecordingYear()
{
  return Helper::TextToDate(GetText(VorbisKey(psRecordingYear)));
}
TTagDateTime TVXAAudioFileVorbisCommentPropertyGetter::GetTaggingTime()
{
  return Helper::TextToDate(GetText(VorbisKey(psTaggingTime)));
}
TTagDateTime TVXAAudioFileVorbisCommentPropertyGetter::GetReleaseYear()
{
  return Helper::TextToDate(GetText(VorbisKey(psReleaseYear)));
}
