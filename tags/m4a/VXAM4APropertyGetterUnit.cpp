/*
 * Answers tag properties by looking up their atoms in the tag's fields and turning the stored
 * values into the form the program uses. The getters pass an atom name, mostly taken from M4AKeys,
 * to one of four typed lookups and convert the result where the stored form differs. Nothing is
 * cached, so a getter sees the fields as they stand at the call. A missing atom is not an error:
 * each lookup has its own value for it, and the fallbacks to other atoms rest on these values.
 */
#include "tags/m4a/VXAM4APropertyGetterUnit.h"

#include "tags/GenreObjectUnit.h"
#include "tags/m4a/M4AKeys.h"
#include "tags/m4a/VXAM4ATypesUnit.h"

namespace {
using Helper = TVXAAudioFileHelper;

const QString &PropertyAtom(TPropertySlot Slot) { return M4AKeys::AtomName(Slot); }
} // namespace

QString TVXAAudioFileM4APropertyGetter::GetText(const QString &Name) const
{
  // The cast gives null both for a missing field and for one of another class, so an atom loaded
  // as a different kind reads as empty text.
  auto *field = dynamic_cast<TVXAM4ATextField *>(Iterator->FindField(Name));
  return field ? field->Text : QString();
}

int TVXAAudioFileM4APropertyGetter::GetInt(const QString &Name) const
{
  auto *field = dynamic_cast<TVXAM4AInt16Field *>(Iterator->FindField(Name));
  // -1 means "no value" and is also what TVXAM4AInt16Field holds after reading a body too short
  // for a number; 0 is a stored value.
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
// The properties that are their atom's text as it stands.
#define LUMORA_M4A_TEXT_PROPERTIES(X) \
  X(Artist) X(Title) X(ISRC) X(Album) X(Comment) X(Lyrics) X(FeaturedArtist) X(Subtitle) \
  X(Remixer) X(ArtistSortOrder) X(AlbumSortOrder) X(TitleSortOrder) X(BandOrchestra) \
  X(Biography) X(Composer) X(Conductor) X(Copyright) X(EncodedBy) X(Lyricist) X(Mood) \
  X(OriginalFilename) X(Preference) X(Publisher) X(Situation) X(Studio) X(Tempo) \
  X(OriginalAlbum) X(OriginalArtist) X(ArtistURL) X(AudioFileURL) X(OriginalLyricist) \
  X(Language) X(PartOfSeries) X(Subtracks) X(SetSubtitle) X(AlbumGUID) X(Media) \
  X(EncoderSettings) X(AlbumArtistSortOrder) X(CustomField1) X(CustomField2) X(CustomField3) \
  X(CustomField4) X(CustomField5) X(ContentGroup) X(CommercialURL) X(RadioStationURL) \
  X(PublisherURL) X(FileOwner) X(ProducedNotice) X(CatalogNumber) X(MultipleArtists)

// A property whose text needs converting must stay out of the list above, or its hand-written
// getter below would be a second definition of the same method.
#define LUMORA_DEFINE_TEXT_GETTER(Name)                                                           \
  QString TVXAAudioFileM4APropertyGetter::Get##Name() { return GetText(PropertyAtom(ps##Name)); }
LUMORA_M4A_TEXT_PROPERTIES(LUMORA_DEFINE_TEXT_GETTER)
#undef LUMORA_DEFINE_TEXT_GETTER
// clang-format on

QString TVXAAudioFileM4APropertyGetter::GetGenre()
{
  const QString text = GetText(PropertyAtom(psGenre));
  if (!text.isEmpty())
    return text;
  // Older files store the genre as its ID3v1 number plus one.
  const int code = GetInt(QStringLiteral("gnre"));
  // The lower bound rejects 0 as well as the -1 of a missing atom. A stored 18 gives GetName(17),
  // and a number past the end of the list gives an empty genre.
  return code >= 1 && code - 1 <= TGenreObject::LastIndex ? TGenreObject::GetName(code - 1) : QString();
}
QString TVXAAudioFileM4APropertyGetter::GetAlbumArtist()
{
  const QString text = GetText(PropertyAtom(psAlbumArtist));
  return text.isEmpty() ? GetText(QStringLiteral("alba")) : text;
}
QString TVXAAudioFileM4APropertyGetter::GetBPM()
{
  const int bpm = GetInt(PropertyAtom(psBPM));
  return bpm == -1 ? QString() : QString::number(bpm);
}
QString TVXAAudioFileM4APropertyGetter::GetInvolvedPeople()
{
  return Helper::ZeroSeparatedToLines(GetText(PropertyAtom(psInvolvedPeople)));
}
QString TVXAAudioFileM4APropertyGetter::GetMusicianCredits()
{
  return Helper::ZeroSeparatedToLines(GetText(PropertyAtom(psMusicianCredits)));
}
int TVXAAudioFileM4APropertyGetter::GetTrackNumber() { return GetNumberPair(PropertyAtom(psTrackNumber)).Number; }
int TVXAAudioFileM4APropertyGetter::GetTrackCount() { return GetNumberPair(PropertyAtom(psTrackNumber)).Count; }
int TVXAAudioFileM4APropertyGetter::GetDiscNumber() { return GetNumberPair(PropertyAtom(psDiscNumber)).Number; }
int TVXAAudioFileM4APropertyGetter::GetDiscCount() { return GetNumberPair(PropertyAtom(psDiscNumber)).Count; }
int TVXAAudioFileM4APropertyGetter::GetRating()
{
  const int v = GetInt(PropertyAtom(psRating));
  // 1 to 5 are spread over 51 to 255, so 3 gives 153. Other values, the -1 for no rating among
  // them, pass unchanged.
  return v >= 1 && v <= 5 ? v * 51 : v;
}
int TVXAAudioFileM4APropertyGetter::GetObscure() { return GetInt(PropertyAtom(psObscure)); }
int TVXAAudioFileM4APropertyGetter::GetReleaseType()
{
  const int type = GetInt(PropertyAtom(psReleaseType));
  // A missing type (-1) and a stored 0 both fall through to the compilation flag, which counts as
  // type 8.
  if (type > 0)
    return quint8(type);
  return GetBoolean(QStringLiteral("cpil")) ? 8 : 0;
}
// Without the lower bound the -1 of a missing atom would turn into 255 in the cast to quint8; this
// way it gives 0.
int TVXAAudioFileM4APropertyGetter::GetQuality() { return quint8(qMax(0, GetInt(PropertyAtom(psQuality)))); }
TTagDateTime TVXAAudioFileM4APropertyGetter::GetOriginalReleaseYear()
{
  return Helper::TextToDate(GetText(PropertyAtom(psOriginalReleaseYear)));
}
TTagDateTime TVXAAudioFileM4APropertyGetter::GetRecordingYear()
{
  return Helper::TextToDate(GetText(PropertyAtom(psRecordingYear)));
}
// M4A files hold no tagging time.
TTagDateTime TVXAAudioFileM4APropertyGetter::GetTaggingTime() { return TTagDateTime(); }
TTagDateTime TVXAAudioFileM4APropertyGetter::GetReleaseYear()
{
  return Helper::TextToDate(GetText(PropertyAtom(psReleaseYear)));
}
