// The savers of the formats whose native tag is built anew from an ID3v2 tag (held in memory, or
// in a temporary tag file) laid over the file's old tags: FLAC, Ogg Vorbis, WAV, WMA, MP4 and APEv2.
#include "audiofile/VXAAudioFileSaverUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFilePropertySources.h"
#include "audiofile/base/VXAFileStreamUnit.h"
#include "audiofile/base/VXASafeRewriteUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "platform/FileOps.h"
#include "tags/TagLibrarySettings.h"
#include "tags/ape/APEv2Keys.h"
#include "tags/asf/ASFKeys.h"
#include "tags/m4a/M4AKeys.h"
#include "tags/riff/RIFFInfoKeys.h"
#include "tags/vorbis/VorbisCommentKeys.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

using H = TVXAAudioFileHelper;

namespace {

enum TForm { fText, fCustom, fFeatured, fTrack, fDisc, fNumber, fDate, fBPM };

struct TKeyRow
{
  int Slot;
  TForm Form;
  const char *ASF;
  const char *APE;
  const char16_t *M4A;
  const char *Vorbis;
  const char *RIFF;
};

// clang-format off
// The properties each save writes, and how; each format's key comes from its table in tags/
// (nullptr where a format has none).
#define R(Name, Form)                                                                             \
  {ps##Name, Form, ASFKeys::Key(ps##Name), APEv2Keys::Key(ps##Name), M4AKeys::Atom(ps##Name),     \
   VorbisCommentKeys::Key(ps##Name), RIFFInfoKeys::SavedKey(ps##Name)},
constexpr TKeyRow KeyTable[] = {
    R(Artist, fText)
    R(Title, fText)
    // ISRC and catalogue number also go into APEv2 and MP4 files, whose old values the program
    // would otherwise delete as its own keys on every save.
    R(ISRC, fText)
    R(Album, fText)
    R(Comment, fText)
    R(Genre, fText)
    R(Lyrics, fText)
    R(FeaturedArtist, fFeatured)
    R(Subtitle, fText)
    R(AlbumArtist, fText)
    R(Remixer, fText)
    R(ArtistSortOrder, fText)
    R(AlbumSortOrder, fText)
    R(TitleSortOrder, fText)
    R(BandOrchestra, fText)
    R(Biography, fText)
    R(BPM, fBPM)
    R(Composer, fText)
    R(Conductor, fText)
    R(Copyright, fText)
    R(EncodedBy, fText)
    R(Lyricist, fText)
    R(Mood, fText)
    R(OriginalFilename, fText)
    R(Preference, fText)
    R(Publisher, fText)
    R(Situation, fText)
    R(Studio, fText)
    R(Tempo, fText)
    R(OriginalAlbum, fText)
    R(OriginalArtist, fText)
    R(ArtistURL, fText)
    R(AudioFileURL, fText)
    R(OriginalLyricist, fText)
    R(Language, fText)
    R(PartOfSeries, fText)
    R(Subtracks, fText)
    R(TrackNumber, fTrack)
    R(DiscNumber, fDisc)
    R(Rating, fNumber)
    R(Obscure, fNumber)
    R(ReleaseType, fNumber)
    R(Quality, fNumber)
    R(SetSubtitle, fText)
    R(AlbumGUID, fText)
    R(Media, fText)
    R(EncoderSettings, fText)
    R(AlbumArtistSortOrder, fText)
    R(CustomField1, fCustom)
    R(CustomField2, fCustom)
    R(CustomField3, fCustom)
    R(CustomField4, fCustom)
    R(CustomField5, fCustom)
    R(ContentGroup, fText)
    R(CommercialURL, fText)
    R(RadioStationURL, fText)
    R(PublisherURL, fText)
    R(InvolvedPeople, fText)
    R(MusicianCredits, fText)
    R(FileOwner, fText)
    R(ProducedNotice, fText)
    R(CatalogNumber, fText)
    R(MultipleArtists, fText)
    R(OriginalReleaseYear, fDate)
    R(RecordingYear, fDate)
    R(TaggingTime, fDate)
    R(ReleaseYear, fDate)
};
#undef R
// clang-format on

bool SaveTaggingTime() { return TagLibrarySettings().SaveTaggingTime(); }

void RequireTagFile(const QString &ID3v2File)
{
  // A lost temporary tag file must never turn into a save that empties every tag.
  if (!QFileInfo::exists(ID3v2File))
    throw EVXAAudioFile(QStringLiteral("Temporary tag file not found (%1)").arg(ID3v2File));
}

// An item carried over from the old tag, binary items byte for byte.
TVXAAPE2TextField *CopyAPEv2Item(TVXAAPE2TextField &Item)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  Item.SaveToStream(buffer);
  buffer.close();
  buffer.open(QIODevice::ReadOnly);
  auto *copy = new TVXAAPE2TextField(Item.Key);
  copy->LoadFromStream(buffer);
  return copy;
}

} // namespace

// The property as the savers write it (text forms; numbers in decimal, 0 included).
static QString PropertyText(const TVXAAudioFile &S, const TKeyRow &Row)
{
  switch (Row.Form) {
  case fFeatured: {
    const TVXAFeaturedArtistRecord rec = S.GetFeaturedArtist();
    return rec.Artists.isEmpty() ? QString() : H::JoinFeaturedArtist(rec);
  }
  case fTrack: return H::NumberPairToText({S.GetTrackNumber(), S.GetTrackCount()});
  case fDisc: return H::NumberPairToText({S.GetDiscNumber(), S.GetDiscCount()});
  case fNumber:
    switch (Row.Slot) {
    case psRating: return QString::number(S.GetRating());
    case psObscure: return QString::number(S.GetObscure());
    case psReleaseType: return QString::number(S.GetReleaseType());
    default: return QString::number(S.GetQuality());
    }
  case fDate:
    switch (Row.Slot) {
    case psOriginalReleaseYear: return H::DateToISOText(S.GetOriginalReleaseYear());
    case psRecordingYear: return H::DateToISOText(S.GetRecordingYear());
    case psTaggingTime: return H::DateToISOText(S.GetTaggingTime());
    default: return H::DateToISOText(S.GetReleaseYear());
    }
  case fCustom:
    switch (Row.Slot) {
    case psCustomField1: return S.GetCustomField1();
    case psCustomField2: return S.GetCustomField2();
    case psCustomField3: return S.GetCustomField3();
    case psCustomField4: return S.GetCustomField4();
    default: return S.GetCustomField5();
    }
  default: break;
  }
  // Every other row is a trimmed text property, answered by the priority of the source.
  return S.Properties().TextProperty(Row.Slot);
}

// Whether a row is written at all in a format that honours the subtracks and tagging-time rules.
static bool RowWanted(const TKeyRow &Row, bool WriteSubtracks)
{
  if (Row.Slot == psSubtracks && !WriteSubtracks)
    return false;
  if (Row.Slot == psTaggingTime && !SaveTaggingTime())
    return false;
  return true;
}

static QString KeyText(const char *Key) { return QString::fromLatin1(Key); }
static QString KeyText(const char16_t *Key) { return QString::fromUtf16(Key); }

// One format's keys of KeyTable's rows as texts, made once (null where a row has none). The keys
// of a format differ from each other, letter case ignored, and none is "RATING", the one other key
// the Vorbis comments get from a row.
template <auto Column> const std::array<QString, std::size(KeyTable)> &KeysOf()
{
  static const std::array<QString, std::size(KeyTable)> keys = [] {
    std::array<QString, std::size(KeyTable)> made;
    for (size_t i = 0; i < made.size(); ++i)
      if (const auto *key = KeyTable[i].*Column)
        made[i] = KeyText(key);
    for (size_t i = 0; i < made.size(); ++i) {
      Q_ASSERT(made[i].isNull() || !SameTagKey(made[i], QLatin1StringView("RATING")));
      for (size_t j = i + 1; j < made.size(); ++j)
        Q_ASSERT(made[i].isNull() || made[j].isNull() || !SameTagKey(made[i], made[j]));
    }
    return made;
  }();
  return keys;
}

void TVXAAudioFileSaver::MapPropertiesToVorbisComments(TVXAAudioFileVorbisCommentTag &NewTag,
                                                       const TVXAAudioFile &Source, bool WriteSubtracks, bool IsFLAC)
{
  const auto &keys = KeysOf<&TKeyRow::Vorbis>();
  // The rows' keys differ from each other and from "RATING", the one other key a row may add: a
  // row's key is looked for among the fields the tag held before the first row only.
  const qsizetype before = NewTag.Fields.size();
  // The plain texts at once: the tags that answer them are found once for all.
  std::array<int, std::size(KeyTable)> plainSlots{};
  std::array<QString, std::size(KeyTable)> texts;
  size_t plain = 0;
  for (const TKeyRow &row : KeyTable)
    if (row.Vorbis && row.Form == fText && RowWanted(row, WriteSubtracks))
      plainSlots[plain++] = row.Slot;
  Source.GetTextProperties(std::span(plainSlots.data(), plain), std::span(texts.data(), plain));
  size_t next = 0;
  for (size_t i = 0; i < std::size(KeyTable); ++i) {
    const TKeyRow &row = KeyTable[i];
    if (!row.Vorbis || !RowWanted(row, WriteSubtracks))
      continue;
    QString value = row.Form == fText ? std::move(texts[next++]) : PropertyText(Source, row);
    if (row.Form == fNumber)
      value = TVXAAudioFile::NumberText(value.toInt());
    NewTag.SetFieldTextAmong(keys[i], value, before);
  }
  if (IsFLAC) {
    const TID3v2TagIterator *it = Source.GetID3v2Iterator();
    for (int i = 0; i < it->GetPictureCount(); ++i) {
      const TVXAID3v2AttachedPictureField *picture = it->GetPicture(i);
      NewTag.AddPicture(picture->PictureType, picture->MIMEType, picture->Description, picture->GetImage());
    }
  }
}

void TVXAAudioFileSaver::MapPropertiesToRIFFInfo(TVXAWavTag &NewTag, const TVXAAudioFile &Source, bool WriteSubtracks)
{
  for (const TKeyRow &row : KeyTable) {
    if (!row.RIFF || (row.Slot == psSubtracks && !WriteSubtracks))
      continue;
    NewTag.SetFieldText(QString::fromLatin1(row.RIFF), PropertyText(Source, row));
  }
  // The ids ffmpeg and most players read for the track ("IPRT" is TagLib's) and the date.
  const QString track = Source.GetTrackNumber() > 0 ? QString::number(Source.GetTrackNumber()) : QString();
  NewTag.SetFieldText(QStringLiteral("ITRK"), track);
  NewTag.SetFieldText(QStringLiteral("IPRT"), track);
  if (H::DateIsEmpty(Source.GetReleaseYear()))
    NewTag.SetFieldText(QLatin1String(RIFFInfoKeys::Key(psReleaseYear)), H::DateToISOText(Source.GetRecordingYear()));
}

void TVXAAudioFileSaver::MapPropertiesToM4A(TM4ATag &NewTag, const TVXAAudioFile &Source, bool WriteSubtracks)
{
  // The program keeps a tempo in three digits and reads a tempo of 0 and "no compilation" as no
  // value, yet other programs show them: while the program's value is the one it read from them,
  // they stay as the file held them.
  int oldTempo = -1;
  bool notCompilation = false;
  for (const TVXAAbstractTagField *field : NewTag.Fields) {
    if (const auto *number = dynamic_cast<const TVXAM4AInt16Field *>(field);
        number && number->Key == M4AKeys::AtomName(psBPM))
      oldTempo = number->Value;
    if (const auto *flag = dynamic_cast<const TVXAM4ABooleanField *>(field))
      notCompilation = notCompilation || (flag->Key == QLatin1String("cpil") && !flag->Value);
  }
  NewTag.RemoveKnownAtoms();
  if (WriteSubtracks)
    NewTag.RemoveSubtracks();
  const auto &keys = KeysOf<&TKeyRow::M4A>();
  for (size_t i = 0; i < std::size(KeyTable); ++i) {
    const TKeyRow &row = KeyTable[i];
    if (!row.M4A || (row.Slot == psSubtracks && !WriteSubtracks))
      continue;
    const QString &key = keys[i];
    switch (row.Form) {
    case fTrack:
    case fDisc: {
      const TTagNumberPair pair = row.Form == fTrack ? TTagNumberPair{Source.GetTrackNumber(), Source.GetTrackCount()}
                                                     : TTagNumberPair{Source.GetDiscNumber(), Source.GetDiscCount()};
      if (pair.Number > 0 || pair.Count > 0)
        NewTag.AddTrackNumber(key, pair);
      break;
    }
    case fNumber:
    case fBPM: {
      const int value = row.Form == fBPM ? H::StrToIntDef(Source.GetBPM(), 0) : PropertyText(Source, row).toInt();
      if (row.Form == fBPM && oldTempo >= 0 && value == H::StrToIntDef(H::NormalizeBPM(QString::number(oldTempo)), 0))
        NewTag.AddInt16(key, oldTempo);
      else if (value > 0)
        NewTag.AddInt16(key, value);
      break;
    }
    default:
      if (const QString value = PropertyText(Source, row); !value.isEmpty())
        NewTag.AddText(key, value);
      break;
    }
  }
  const quint8 releaseType = Source.GetReleaseType();
  if (releaseType == 5 || releaseType == 6 || releaseType == 8)
    NewTag.AddBoolean(QStringLiteral("cpil"), true);
  else if (notCompilation)
    NewTag.AddBoolean(QStringLiteral("cpil"), false);
  const TID3v2TagIterator *it = Source.GetID3v2Iterator();
  for (int i = 0; i < it->GetPictureCount(); ++i) {
    const TVXAID3v2AttachedPictureField *picture = it->GetPicture(i);
    NewTag.AddPicture(QStringLiteral("covr"), picture->MIMEType, picture->GetImage());
  }
}

// ---- Savers

// A field name in capitals, as QString::toUpper gives it: most names are ASCII, which needs no
// look into Unicode's case tables.
static QString UpperKey(const QString &Key)
{
  bool lower = false;
  for (const QChar c : Key) {
    if (c.unicode() >= 0x80)
      return Key.toUpper();
    lower = lower || (c >= u'a' && c <= u'z');
  }
  if (!lower)
    return Key;
  QString upper(Key.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < Key.size(); ++i) {
    const char16_t c = Key[i].unicode();
    upper[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
  }
  return upper;
}

// The Vorbis comments of a FLAC or Ogg Vorbis file built anew: the old fields that are kept, then
// every property of the ID3v2 tag laid over the file. The old fields come from Loaded when it
// still describes the file, else from the file. Gives whether the file had an ID3v1 tag.
static bool BuildVorbisComments(const QString &Target, const QByteArray &ID3v2Image, bool WriteSubtracks, bool IsFLAC,
                                TVXAAudioFileVorbisCommentTag &NewTag, const TVXAAudioFile *Loaded, bool TagOfLoaded)
{
  TVXAAudioFile source(false, false);
  NewTag.SetFLACMode(IsFLAC);
  if (Loaded)
    source.LoadNativeTagsOf(*Loaded);
  else
    source.LoadFromFile(Target);
  if (!(IsFLAC ? source.FLACFile->Valid : source.OggFile->Valid))
    throw EVXAAudioFile(
        QStringLiteral("%1 is no %2 file").arg(Target, IsFLAC ? QStringLiteral("FLAC") : QStringLiteral("Ogg Vorbis")));
  const bool hasID3v1 = source.ID3v1Tag->Present;
  // Every value of a field that holds several, and the one the reader shows, by key.
  QMap<QString, QStringList> oldValues;
  QMap<QString, QString> shownValues;
  if (source.GetExistingTags().VorbisComment) {
    NewTag.Vendor = source.VorbisCommentTag->Vendor;
    for (TVXAAbstractTagField *field : source.VorbisCommentTag->Fields) {
      auto *comment = dynamic_cast<TVXAVorbisCommentField *>(field);
      if (!comment)
        continue;
      oldValues[UpperKey(comment->Key)].append(comment->Text);
      if (WriteSubtracks || TVXAVorbisCommentField::IsPreservedField(comment->Key))
        NewTag.SetFieldText(comment->Key, comment->Text);
    }
  }
  // Only a field of several values asks what the reader showed of it, and is given them all
  // back below; most files have none.
  const bool severalValues =
      std::any_of(oldValues.cbegin(), oldValues.cend(), [](const QStringList &Values) { return Values.size() >= 2; });
  if (severalValues) {
    const auto &keys = KeysOf<&TKeyRow::Vorbis>();
    for (size_t i = 0; i < std::size(KeyTable); ++i)
      if (KeyTable[i].Vorbis)
        if (const auto old = oldValues.constFind(keys[i]); old != oldValues.constEnd() && old->size() >= 2)
          shownValues[old.key()] = PropertyText(source, KeyTable[i]);
  }
  if (!WriteSubtracks)
    source.FrameEditor().ClearTags(false, false, false, true, false);
  if (TagOfLoaded && Loaded)
    source.OverlayID3v2TagOf(*Loaded, Target + QStringLiteral(".ID32"));
  else
    source.OverlayID3v2Image(ID3v2Image, Target + QStringLiteral(".ID32"));
  TVXAAudioFileSaver::MapPropertiesToVorbisComments(NewTag, source, WriteSubtracks, IsFLAC);
  // The properties hold one value each: a field whose property was left as it was keeps all of
  // its values, in their order.
  if (!severalValues)
    return hasID3v1;
  const QList<TVXAAbstractTagField *> fields = NewTag.Fields;
  for (TVXAAbstractTagField *field : fields) {
    auto *comment = dynamic_cast<TVXAVorbisCommentField *>(field);
    if (!comment)
      continue;
    const QString key = UpperKey(comment->Key);
    const QStringList old = oldValues.take(key);
    const auto shown = shownValues.constFind(key);
    if (old.size() < 2 || (shown != shownValues.constEnd() && comment->Text != *shown))
      continue;
    comment->Text = old.first();
    for (qsizetype i = 1; i < old.size(); ++i) {
      auto *extra = new TVXAVorbisCommentField(comment->Key);
      extra->Text = old[i];
      NewTag.Fields.append(extra);
    }
  }
  return hasID3v1;
}

void TVXAAudioFileSaver::SaveFLACFile(const QString &Target, const QString &ID3v2File, bool WriteSubtracks)
{
  RequireTagFile(ID3v2File);
  SaveFLACFileFromImage(Target, VXASafeRewrite::ReadWholeFile(ID3v2File), WriteSubtracks);
}

void TVXAAudioFileSaver::SaveFLACFileFromImage(const QString &Target, const QByteArray &ID3v2Image, bool WriteSubtracks,
                                               const TVXAAudioFile *Loaded, bool TagOfLoaded)
{
  TVXAAudioFileVorbisCommentTag newTag;
  const bool hasID3v1 = BuildVorbisComments(Target, ID3v2Image, WriteSubtracks, true, newTag, Loaded, TagOfLoaded);
  FFile.FLACFile->SaveComment(Target, newTag, hasID3v1, Loaded ? Loaded->FLACFile.get() : nullptr);
}

void TVXAAudioFileSaver::SaveOggFile(const QString &Target, const QString &ID3v2File, bool WriteSubtracks)
{
  RequireTagFile(ID3v2File);
  SaveOggFileFromImage(Target, VXASafeRewrite::ReadWholeFile(ID3v2File), WriteSubtracks);
}

void TVXAAudioFileSaver::SaveOggFileFromImage(const QString &Target, const QByteArray &ID3v2Image, bool WriteSubtracks,
                                              const TVXAAudioFile *Loaded, bool TagOfLoaded)
{
  TVXAAudioFileVorbisCommentTag newTag;
  BuildVorbisComments(Target, ID3v2Image, WriteSubtracks, false, newTag, Loaded, TagOfLoaded);
  QString error;
  if (!FFile.OggFile->SaveComment(Target, newTag, &error, Loaded ? Loaded->OggFile.get() : nullptr))
    throw EVXAAudioFile(QStringLiteral("Could not write the comments of %1: %2").arg(Target, error));
}

void TVXAAudioFileSaver::SaveWAVFile(const QString &Target, const QString &ID3v2File, bool WriteSubtracks)
{
  RequireTagFile(ID3v2File);
  SaveWAVFileFromImage(Target, VXASafeRewrite::ReadWholeFile(ID3v2File), WriteSubtracks);
}

void TVXAAudioFileSaver::SaveWAVFileFromImage(const QString &Target, const QByteArray &ID3v2Image, bool WriteSubtracks)
{
  TVXAAudioFile source(false, false);
  TVXAWavTag newTag;
  source.LoadFromFile(Target);
  if (source.GetExistingTags().RIFFInfo)
    for (TVXAAbstractTagField *field : source.WavTag->Fields)
      if (auto *chunk = dynamic_cast<TVXAWAVCommentField *>(field);
          chunk && (WriteSubtracks || chunk->IsForeignChunk()))
        newTag.SetFieldText(chunk->Key, chunk->Text);
  source.OverlayID3v2Image(ID3v2Image, Target + QStringLiteral(".ID32"));
  if (TNumericValueUpdate::Active())
    source.FrameEditor().DeleteNumericRIFFFields();
  MapPropertiesToRIFFInfo(newTag, source, WriteSubtracks);
  TVXAWAVFile::RewriteWithInfo(Target, newTag, ID3v2Image);
}

void TVXAAudioFileSaver::SaveWMAFile(const QString &Target, const QString &ID3v2File)
{
  RequireTagFile(ID3v2File);
  SaveWMAFileFromImage(Target, VXASafeRewrite::ReadWholeFile(ID3v2File));
}

void TVXAAudioFileSaver::SaveWMAFileFromImage(const QString &Target, const QByteArray &ID3v2Image)
{
  TDurvanelManaged attributes;
  TVXAAudioFile source(false, false);
  source.OverlayID3v2Image(ID3v2Image, Target + QStringLiteral(".ID32"));
  if (!attributes.LoadFromFile(Target))
    throw EVXAAudioFile(QStringLiteral("Could not read the attributes of %1").arg(Target));
  const bool hasReleaseYear = attributes.HasAttribute(QLatin1String(ASFKeys::OldReleaseYearKey));
  for (const TKeyRow &row : KeyTable) {
    if (row.Slot == psTaggingTime && !SaveTaggingTime())
      continue;
    // The writer drops every track-number attribute first; a cleared number must not put an empty
    // one back, which readers take for a set number.
    const QString text = PropertyText(source, row);
    if (text.isEmpty() && row.Form == fTrack)
      attributes.DeleteAttributes(QString::fromLatin1(row.ASF));
    else
      attributes.SetValue(QString::fromLatin1(row.ASF), text);
  }
  if (hasReleaseYear)
    attributes.SetValue(QLatin1String(ASFKeys::OldReleaseYearKey), H::DateToISOText(source.GetReleaseYear()));
  attributes.RemovePictures();
  const TID3v2TagIterator *it = source.GetID3v2Iterator();
  for (int i = 0; i < it->GetPictureCount(); ++i)
    attributes.AddPicture(*it->GetPicture(i));
  attributes.SaveToFile(Target);
}

void TVXAAudioFileSaver::SaveAPEv2File(const QString &Target, const QString &ID3v1File, const QString &ID3v2File,
                                       const QString &APEv2File, bool WriteSubtracks)
{
  RequireTagFile(ID3v2File);
  TVXAAudioFile source(false, false);
  TVXAAPEv2Tag newTag;
  source.LoadFromFile(Target);
  if (source.GetExistingTags().APEv2)
    for (TVXAAbstractTagField *field : source.APEv2Tag->Fields)
      if (auto *item = dynamic_cast<TVXAAPE2TextField *>(field); item && (WriteSubtracks || item->IsForeignItem()))
        newTag.Fields.append(CopyAPEv2Item(*item));
  if (!WriteSubtracks)
    source.FrameEditor().ClearTags(true, false, true, false, false);
  source.LoadFromFile(ID3v2File, TLoadMode::Overlay);
  for (const TKeyRow &row : KeyTable)
    if (row.APE && RowWanted(row, WriteSubtracks))
      newTag.SetFieldText(QString::fromLatin1(row.APE), PropertyText(source, row));

  QFile tagFile(APEv2File);
  if (!tagFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || tagFile.write(newTag.ToBytes()) < 0)
    throw EVXAAudioFile(QStringLiteral("Could not write %1: %2").arg(APEv2File, tagFile.errorString()));
  tagFile.close();
  TVXAAudioFile writer(false, false);
  writer.OverrideReadOnly = FFile.OverrideReadOnly;
  writer.LoadFromFile(Target);
  writer.Writer().WriteAPEv2IntoFile(Target, ID3v1File, APEv2File, ID3v2File);
}

void TVXAAudioFileSaver::SaveM4AFile(const QString &Target, const QString &ID3v2File, bool WriteSubtracks)
{
  RequireTagFile(ID3v2File);
  SaveM4AFileFromImage(Target, VXASafeRewrite::ReadWholeFile(ID3v2File), WriteSubtracks);
}

void TVXAAudioFileSaver::SaveM4AFileFromImage(const QString &Target, const QByteArray &ID3v2Image, bool WriteSubtracks,
                                              const TVXAAudioFile *TagOf)
{
  TM4ATag tag;
  // The atoms are read once: the old tag is taken from them, and the new one written through them
  // (from the file a save holds open, read where it holds it).
  QFile stream;
  struct stat look = {};
  const int held = LumoraFileOps::TExpectedFile::HeldFor(Target, &look);
  if (held < 0 && !LumoraFileOps::OpenForReading(stream, Target))
    throw EVXAAudioFile(QStringLiteral("Could not open %1: %2").arg(Target, stream.errorString()));
  TM4AFile reader;
  reader.SetReadChunkOffsets(true);
  {
    // The atoms' many small reads and seeks go through the load's cache, over the same open file.
    TVXAFileStream atoms;
    const int fd = held >= 0 ? -1 : ::fcntl(stream.handle(), F_DUPFD_CLOEXEC, 0);
    const bool cached = held >= 0 ? atoms.OpenHeld(held, look) : fd >= 0 && atoms.OpenDescriptor(fd);
    QIODevice *const source = cached ? static_cast<QIODevice *>(&atoms) : &stream;
    reader.LoadFromStream(*source, Target, 0);
    if (const TM4AAtom *meta = reader.FindMetaAtom())
      tag.LoadFromStream(*source, Target, meta->Position + 8);
  }
  TVXAAudioFile source(false, false);
  if (TagOf)
    source.OverlayID3v2TagOf(*TagOf, Target + QStringLiteral(".ID32"));
  else
    source.OverlayID3v2Image(ID3v2Image, Target + QStringLiteral(".ID32"));
  MapPropertiesToM4A(tag, source, WriteSubtracks);
  QString error;
  if (!TM4AFile::WriteMetaAtom(stream, reader, Target, tag, &error))
    throw EVXAAudioFile(QStringLiteral("Error writing M4A file %1: %2")
                            .arg(Target, error.isEmpty() ? QString::fromLocal8Bit(std::strerror(EIO)) : error));
}
