// Database tag files of TManagementDataModule: the values of a track row as an ID3v2 tag file, and
// track rows rewritten from such a file.

#include "audiofile/VXAAudioFileUnit.h"
#include "core/journal/LoggerUnit.h"
#include "database/LyricsRowsUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>
#include <QUuid>

using namespace ManagementSql;

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

// One row with the names of its library and volume; a track whose volume or library row is
// missing is not found.
const char kTrackWithLibrary[] =
    "SELECT tblLibraries.LibraryName, tblVolumes.VolumeName, tblDetail.* FROM (tblLibraries INNER JOIN tblVolumes ON "
    "tblLibraries.library_id = tblVolumes.library_id) INNER JOIN tblDetail ON tblVolumes.volume_id = "
    "tblDetail.volume_id "
    "WHERE tblDetail.detail_id=?";

struct TTagColumn
{
  const char *Column;
  bool (*Missing)(const TVXAAudioFile &);
  void (*Set)(TVXAAudioFile &, const QVariant &);
};

int NumberOrNone(const QVariant &Value) { return Value.isNull() || Value.toInt() <= 0 ? -1 : Value.toInt(); }

TTagDateTime YearDate(const QVariant &Value)
{
  TTagDateTime date;
  if (!Value.isNull() && Value.toInt() > 0) {
    date.Year = Value.toInt();
    date.Month = date.Day = date.Hour = date.Minute = date.Second = 0;
  }
  return date;
}

#define TAG_TEXT(Column, Name)                                                                                         \
  {                                                                                                                    \
    Column, [](const TVXAAudioFile &A) { return A.Get##Name().isEmpty(); },                                            \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(V.toString()); }                                         \
  }
#define TAG_NUMBER(Column, Name)                                                                                       \
  {                                                                                                                    \
    Column, [](const TVXAAudioFile &A) { return A.Get##Name() < 1; },                                                  \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(NumberOrNone(V)); }                                      \
  }
#define TAG_RATING(Column, Name)                                                                                       \
  {                                                                                                                    \
    Column, [](const TVXAAudioFile &A) { return A.Get##Name() < 1; },                                                  \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(V.toInt()); }                                            \
  }
#define TAG_BYTE(Column, Name)                                                                                         \
  {                                                                                                                    \
    Column, [](const TVXAAudioFile &A) { return A.Get##Name() == 0; },                                                 \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(static_cast<quint8>(V.toInt())); }                       \
  }
#define TAG_YEAR(Column, Name)                                                                                         \
  {                                                                                                                    \
    Column, [](const TVXAAudioFile &A) { return A.Get##Name().Year < 1; },                                             \
        [](TVXAAudioFile &A, const QVariant &V) { A.Set##Name(YearDate(V)); }                                          \
  }

const TTagColumn kTagColumns[] = {
    TAG_RATING("rating", Rating),
    TAG_TEXT("artist", Artist),
    TAG_TEXT("title", Title),
    TAG_TEXT("subtitle", Subtitle),
    TAG_TEXT("album", Album),
    TAG_TEXT("remix", Remixer),
    TAG_YEAR("recyear", RecordingYear),
    {"bpm", [](const TVXAAudioFile &A) { return A.GetBPM().isEmpty(); },
     [](TVXAAudioFile &A, const QVariant &V) { A.SetBPM(V.toInt() > 0 ? QString::number(V.toInt()) : QString()); }},
    TAG_TEXT("genre", Genre),
    TAG_NUMBER("current_track", TrackNumber),
    TAG_NUMBER("total_tracks", TrackCount),
    TAG_NUMBER("current_cd", DiscNumber),
    TAG_NUMBER("total_cds", DiscCount),
    TAG_TEXT("tempo", Tempo),
    TAG_TEXT("mood", Mood),
    TAG_TEXT("preference", Preference),
    TAG_TEXT("situation", Situation),
    TAG_TEXT("artistsortorder", ArtistSortOrder),
    TAG_TEXT("titlesortorder", TitleSortOrder),
    TAG_TEXT("albumsortorder", AlbumSortOrder),
    TAG_TEXT("comment", Comment),
    TAG_TEXT("composer", Composer),
    TAG_TEXT("copyright", Copyright),
    TAG_TEXT("encoded_by", EncodedBy),
    TAG_TEXT("media", Media),
    TAG_TEXT("produced", ProducedNotice),
    TAG_TEXT("publisher", Publisher),
    TAG_YEAR("relyear", ReleaseYear),
    TAG_TEXT("software_settings", EncoderSettings),
    TAG_TEXT("lyricist", Lyricist),
    TAG_TEXT("AlbumSubtitle", SetSubtitle),
    TAG_TEXT("lang", Language),
    TAG_TEXT("org_artist", OriginalArtist),
    TAG_TEXT("org_title", OriginalAlbum),
    TAG_TEXT("org_lyricist", OriginalLyricist),
    TAG_YEAR("orgyear", OriginalReleaseYear),
    TAG_TEXT("band_orch", BandOrchestra),
    TAG_TEXT("conductor", Conductor),
    {"releasetype", [](const TVXAAudioFile &A) { return A.GetReleaseType() == 0; },
     [](TVXAAudioFile &A, const QVariant &V) { A.SetReleaseType(V.toInt()); }},
    TAG_BYTE("Quality", Quality),
    TAG_TEXT("PartOfSeries", PartOfSeries),
    TAG_TEXT("AlbumArtist", AlbumArtist),
    TAG_TEXT("grouping", ContentGroup),
    TAG_TEXT("catalog_id", CatalogNumber),
    TAG_TEXT("isrc", ISRC),
    TAG_TEXT("FileOwner", FileOwner),
    TAG_RATING("Obscure", Obscure),
    TAG_TEXT("AlbumArtistSortOrder", AlbumArtistSortOrder),
};

#undef TAG_TEXT
#undef TAG_NUMBER
#undef TAG_RATING
#undef TAG_BYTE
#undef TAG_YEAR

} // namespace

void TManagementDataModule::ForEachTagColumn(TAdoDataSet &Row, TVXAAudioFile &AudioFile, bool OnlyMissing)
{
  for (const TTagColumn &column : kTagColumns)
    if (!OnlyMissing || column.Missing(AudioFile))
      column.Set(AudioFile, Row.FieldByName(QLatin1String(column.Column)));
}

QString TManagementDataModule::GetTrackArtistsText(int DetailId)
{
  const TGuard guard(FLock);
  TMultipleArtists artists;
  TAdoDataSet data(Connection());
  data.Open(QStringLiteral("SELECT ArtistFunction, artist, ArtistSortOrder FROM tblArtist_x_Detail WHERE Detail_ID=? "
                           "ORDER BY OrderNumber"),
            {DetailId});
  for (; !data.Eof(); data.Next())
    artists.AddArtist(data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toString());
  return artists.GetStoredText();
}

void TManagementDataModule::WriteDatabaseTagFile(const QString &TagFileName, int DetailId, bool WithLyrics,
                                                 const QString &SourceFileName)
{
  const TGuard guard(FLock);
  TVXAAudioFile audioFile(false, false);
  if (!SourceFileName.isEmpty() && QFileInfo::exists(SourceFileName))
    audioFile.LoadFromFile(SourceFileName);
  audioFile.SetKeepID3v24Frames(FHooks.CompatibleMode && FHooks.CompatibleMode());
  TAdoConnection &c = Connection();
  {
    TAdoDataSet row(c);
    row.Open(QLatin1String(kTrackWithLibrary), {DetailId});
    if (!row.Eof())
      ForEachTagColumn(row, audioFile, false);
  }
  audioFile.SetMultipleArtists(GetTrackArtistsText(DetailId));
  if (WithLyrics) {
    const QString lyrics = GetLyricsOn(c, DetailId);
    if (!lyrics.trimmed().isEmpty())
      audioFile.SetLyrics(lyrics);
  }
  audioFile.TagImages().SaveID3v2TagToFile(TagFileName);
}

QString TManagementDataModule::LoadDatabaseTagsIntoFile(TVXAAudioFile &AudioFile, int DetailId, bool WithLyrics,
                                                        const QString &TagFileName)
{
  const TGuard guard(FLock);
  const QString tagFile = !TagFileName.isEmpty() ? TagFileName
                                                 : FHooks.TempFolder + QUuid::createUuid().toString(QUuid::WithBraces) +
                                                       QStringLiteral(".ID32");
  WriteDatabaseTagFile(tagFile, DetailId, WithLyrics, AudioFile.FileName);
  AudioFile.LoadFromFile(tagFile, TLoadMode::Overlay);
  return tagFile;
}

void TManagementDataModule::FillMissingTagsFromDatabase(TVXAAudioFile &AudioFile, int DetailId, bool WithLyrics)
{
  const TGuard guard(FLock);
  TAdoConnection &c = Connection();
  {
    TAdoDataSet row(c);
    row.Open(QLatin1String(kTrackWithLibrary), {DetailId});
    if (row.Eof())
      return;
    ForEachTagColumn(row, AudioFile, true);
  }
  if (AudioFile.GetMultipleArtists().isEmpty())
    AudioFile.SetMultipleArtists(GetTrackArtistsText(DetailId));
  if (WithLyrics && AudioFile.GetLyrics().isEmpty()) {
    const QString lyrics = GetLyricsOn(c, DetailId);
    if (!lyrics.trimmed().isEmpty())
      AudioFile.SetLyrics(lyrics);
  }
}

bool TManagementDataModule::UpdateFileDetailsFromTagFile(const QString &FileName, const QString &TagFileName,
                                                         bool RequireTagFile, bool WriteTagFlags, QString &ErrorText,
                                                         bool TagCleared)
{
  const TGuard guard(FLock);
  ErrorText.clear();
  const bool tagExists = !TagFileName.isEmpty() && QFileInfo::exists(TagFileName);
  if (!tagExists && RequireTagFile)
    return true;
  // A tag file that was never written or was cleaned away must not empty every tag column.
  if (!tagExists && !TagCleared) {
    ErrorText = QStringLiteral("The tag file %1 of %2 is missing.").arg(TagFileName, FileName);
    LogMessage(ErrorText, llError);
    return false;
  }
  try {
    TAdoDataSet data(Connection());
    const auto [folder, name] = SplitFileName(FileName);
    data.Open(QStringLiteral("SELECT * FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
    data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
    if (data.Eof())
      return true;
    const qint32 fileDate = TVXAAbstractFile::FileDateOf(FileName);
    for (; !data.Eof(); data.Next()) {
      TVXAAudioFile audioFile(false, false);
      data.Edit();
      const int detailId = data.AsInteger(QStringLiteral("detail_id"));
      try {
        if (tagExists)
          audioFile.LoadFromFile(TagFileName);
        SetDatabaseData(data, audioFile, fileDate, WriteTagFlags, FileName, detailId);
      } catch (const std::exception &e) {
        ErrorText =
            QStringLiteral("SetDatabaseDataError: ") + ExceptionClassName(e) + QLatin1Char(' ') + ExceptionMessage(e);
        LogMessage(ErrorText, llError);
      }
      data.Post();
    }
  } catch (const std::exception &e) {
    // What the user must act on (a server away, text the tables cannot hold, a full disk) stops
    // the whole change, before any file is written.
    if (const auto *ado = dynamic_cast<const EAdoError *>(&e); ado && ado->Kind() != TAdoErrorKind::Other)
      throw;
    ErrorText = QStringLiteral("UpdateFileDetailsFromTagFile: ") + ExceptionClassName(e) + QLatin1Char(' ') +
                ExceptionMessage(e);
    LogMessage(ErrorText, llError);
  }
  return ErrorText.isEmpty();
}

void TManagementDataModule::UpdateDetailFromTagFile(int DetailId, const QString &TagFileName, qint32 FileTimestamp)
{
  const TGuard guard(FLock);
  if (TagFileName.isEmpty() || !QFileInfo::exists(TagFileName))
    return;
  TAdoDataSet data(Connection());
  data.Open(QLatin1String(kTrackWithLibrary), {DetailId});
  data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
  TVXAAudioFile audioFile(false, false);
  data.Edit();
  audioFile.LoadFromFile(TagFileName);
  SetDatabaseData(data, audioFile, FileTimestamp, false, QString(), DetailId);
  data.Post();
}
