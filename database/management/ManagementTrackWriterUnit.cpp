// The track-row writer of TManagementDataModule: one loaded audio file onto one tblDetail row.

#include "audiofile/VXAAudioFileUnit.h"
#include "core/LoggerUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "database/StepLogUnit.h"
#include "database/LyricsRowsUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSqlUnit.h"
#include "platform/AdoDataSet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace ManagementSql;

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

int YearOf(const TTagDateTime &Date)
{
  return Date.Year > 0 ? Date.Year : 0;
}

int PictureCount(const TVXAAudioFile &File)
{
  int count = 0;
  switch (File.FileType) {
  case aftMPEG:
  case aftID3v2TagFile:
    if (const TID3v2TagIterator *it = File.GetID3v2Iterator())
      count = it->GetPictureCount();
    break;
  case aftFLAC:
    if (const TVorbisCommentTagIterator *it = File.GetVorbisCommentIterator())
      count = it->GetPictureCount();
    break;
  case aftWMA:
    if (const TWMATagIterator *it = File.GetASFIterator())
      count = it->GetPictureCount();
    break;
  case aftMP4:
    if (const TM4ATagIterator *it = File.GetM4AIterator())
      count = it->GetPictureCount();
    break;
  default: break;
  }
  return count < 0 || count > 65535 ? 0 : count;
}

} // namespace

void TManagementDataModule::SetDatabaseData(TAdoDataSet &DataSet, TVXAAudioFile &AudioFile, qint32 FileTimestamp,
                                            bool WriteTagFlags, const QString &FileName, int DetailId)
{
  if (DetailId == -1)
    return;
  const TGuard guard(FLock);
  TAdoConnection &c = DataSet.Connection();
  const bool logging = FHooks.StartupLogging && FHooks.StartupLogging();
  TStepLog log(FHooks.LogFolder.isEmpty() ? QString() : QDir(FHooks.LogFolder).filePath(QStringLiteral("setdbdata-log.txt")),
               logging);
  // An empty text is stored as an empty text, not as NULL.
  auto set = [&DataSet](const char *Column, const QVariant &Value) {
    DataSet.SetField(QLatin1String(Column), Value.typeId() == QMetaType::QString ? QVariant(NotNullText(Value.toString())) : Value);
  };

  log.Add(QStringLiteral("SetDatabaseData"));
  const bool exists = !FileName.isEmpty() && QFileInfo::exists(FileName);
  const TVXAAbstractFile &reader = AudioFile.GetStreamInfo();
  const int format = AudioFile.FileType;
  const bool tagFile = format == aftUnknown || format == aftID3v2TagFile || format == aftLyrics3TagFile;
  log.Add(QStringLiteral("U1"));
  if (WriteTagFlags)
    set("tags", static_cast<int>(AudioFile.GetTagFlags()));
  // A tag file's reader measured the tag file, not the audio file the row describes.
  if (exists)
    set("filesize", !reader.FileName.isEmpty() && !tagFile ? reader.Size : TVXAClassHelper::GetFileSize(FileName));
  log.Add(QStringLiteral("U2"));
  if (!tagFile) {
    set("songlength", reader.SongLength);
    set("vbr_cbr", reader.IsVBR() ? 1 : 0);
    set("bitrate", reader.Bitrate);
    set("frequency", reader.Frequency);
    set("track_gain", AudioFile.GetTrackReplayGain());
    set("album_gain", AudioFile.GetAlbumReplayGain());
  }
  if (!(FHooks.IsOffline && FHooks.IsOffline()))
    set("pics", PictureCount(AudioFile));
  log.Add(QStringLiteral("U3"));

  FMultipleArtists.LoadFromString(AudioFile.GetArtist(), AudioFile.GetArtistSortOrder(), AudioFile.GetMultipleArtists());
  const QString displayArtist = FMultipleArtists.GetDisplayText();
  set("artist", displayArtist);
  QueueOnce(displayArtist);

  const QString biography = AudioFile.GetBiography();
  const int pictureIndex = AudioFile.FindArtistPictureIndex();
  if (pictureIndex != -1 || !biography.isEmpty()) {
    QString pictureFile;
    if (pictureIndex != -1)
      if (const TID3v2TagIterator *it = AudioFile.GetID3v2Iterator())
        if (const TVXAID3v2AttachedPictureField *picture = it->GetPicture(pictureIndex))
          if (!picture->SaveToFile(FHooks.TempFolder, pictureIndex, false, QStringLiteral("te_"), pictureFile))
            pictureFile.clear();
    FBiographyCache.Remember(AudioFile.GetArtist(), pictureFile, biography);
  }
  log.Add(QStringLiteral("U4"));

  const QString title = AudioFile.GetTitle();
  const QString album = AudioFile.GetAlbum();
  set("title", title);
  set("album", album);
  set("subtitle", AudioFile.GetSubtitle());
  set("remix", AudioFile.GetRemixer());
  set("recyear", YearOf(AudioFile.GetRecordingYear()));
  set("bpm", BpmNumber(AudioFile.GetBPM()));
  set("genre", AudioFile.GetGenre());
  set("Current_Track", AudioFile.GetTrackNumber());
  set("Total_Tracks", AudioFile.GetTrackCount());
  set("Current_CD", AudioFile.GetDiscNumber());
  set("Total_CDs", AudioFile.GetDiscCount());
  set("tempo", AudioFile.GetTempo());
  set("mood", AudioFile.GetMood());
  set("preference", AudioFile.GetPreference());
  set("situation", AudioFile.GetSituation());

  qint32 timestamp = FileTimestamp;
  if (timestamp == 0) {
    if (!reader.FileName.isEmpty())
      timestamp = reader.FileAge;
    else if (exists)
      timestamp = TVXAAbstractFile::FileDateOf(FileName);
    else
      timestamp = TVXAClassHelper::DateTimeToFileDate(QDateTime::currentDateTime());
  }
  set("file_timestamp", timestamp);
  set("AlbumArtist", AudioFile.GetAlbumArtist());
  log.Add(QStringLiteral("U5"));

  const QString artistSortOrder = AudioFile.GetArtistSortOrder();
  const QString titleSortOrder = AudioFile.GetTitleSortOrder();
  const QString albumSortOrder = AudioFile.GetAlbumSortOrder();
  set("artistsortorder", artistSortOrder.isEmpty() ? displayArtist : artistSortOrder);
  set("titlesortorder", titleSortOrder.isEmpty() ? title : titleSortOrder);
  set("albumsortorder", albumSortOrder.isEmpty() ? album : albumSortOrder);

  QString comment = AudioFile.GetComment();
  const bool nativeComments = AudioFile.HasNativeID3v2Comments();
  if (comment.isEmpty() && nativeComments)
    comment = AudioFile.GetFirstNativeComment();
  set("comment", comment);

  set("composer", AudioFile.GetComposer());
  set("copyright", AudioFile.GetCopyright());
  set("encoded_by", AudioFile.GetEncodedBy());
  set("media", AudioFile.GetMedia());
  set("produced", AudioFile.GetProducedNotice());
  set("publisher", AudioFile.GetPublisher());
  set("band_orch", AudioFile.GetBandOrchestra());
  set("conductor", AudioFile.GetConductor());
  set("relyear", YearOf(AudioFile.GetReleaseYear()));
  set("software_settings", AudioFile.GetEncoderSettings());
  set("lyricist", AudioFile.GetLyricist());
  set("AlbumSubtitle", AudioFile.GetSetSubtitle());
  set("lang", AudioFile.GetLanguage());
  set("org_artist", AudioFile.GetOriginalArtist());
  set("org_title", AudioFile.GetOriginalAlbum());
  set("org_lyricist", AudioFile.GetOriginalLyricist());
  set("orgyear", YearOf(AudioFile.GetOriginalReleaseYear()));

  const int rating = AudioFile.GetRating();
  set("rating", rating >= 1 && rating <= 255 ? QVariant(rating) : QVariant(QMetaType::fromType<int>()));

  set("Quality", static_cast<int>(AudioFile.GetQuality()));
  set("PartOfSeries", AudioFile.GetPartOfSeries());
  set("releasetype", static_cast<int>(AudioFile.GetReleaseType()));
  set("grouping", AudioFile.GetContentGroup());
  set("catalog_id", AudioFile.GetCatalogNumber());
  set("isrc", AudioFile.GetISRC());
  set("FileOwner", AudioFile.GetFileOwner());
  set("Obscure", AudioFile.GetObscure());
  set("AlbumArtistSortOrder", AudioFile.GetAlbumArtistSortOrder());
  log.Add(QStringLiteral("U6"));

  DeleteTrackComments(DetailId, &c);
  log.Add(QStringLiteral("U7"));
  set("HasMultipleComments", nativeComments ? 1 : 0);
  if (nativeComments)
    HandleMultipleComments(AudioFile, DetailId, &c);
  log.Add(QStringLiteral("U8"));

  UpdateLyricsOn(c, DetailId, AudioFile.GetLyrics());
  log.Add(QStringLiteral("U9"));

  const QString subtracks = AudioFile.GetSubtracks();
  int mixmaster = 0;
  if (!DataSet.Eof() && DataSet.FieldIndex(QStringLiteral("mixmaster")) >= 0)
    mixmaster = DataSet.FieldByName(QStringLiteral("mixmaster")).toInt();
  if (mixmaster == 1 && subtracks.isEmpty()) {
    log.Add(QStringLiteral("U10"));
    mixmaster = 0;
    DeleteSubtrackRows(DetailId, &c);
    log.Add(QStringLiteral("U10.1"));
  }
  if (!FileName.isEmpty() && !subtracks.isEmpty() && mixmaster == 0) {
    mixmaster = 1;
    log.Add(QStringLiteral("U11"));
    InsertSubtrackRows(DetailId, subtracks, &c);
    log.Add(QStringLiteral("U11.1"));
  }
  set("mixmaster", mixmaster);

  set("TotalArtists", FMultipleArtists.GetCount());
  log.Add(QStringLiteral("U12"));
  WriteTrackArtists(DetailId, FMultipleArtists, &c, true);
  log.Add(QStringLiteral("U12.1"));
}

void TManagementDataModule::HandleMultipleComments(TVXAAudioFile &AudioFile, int DetailId, TAdoConnection *Connection)
{
  const TGuard guard(FLock);
  const TID3v2TagIterator *it = AudioFile.GetID3v2Iterator();
  if (it == nullptr)
    return;
  TAdoCommand insert(Use(Connection));
  for (int i = 0; i < it->GetCommentCount(); ++i) {
    const TVXAID3v2CommentField *field = it->GetComment(i);
    if (field == nullptr || !field->IsNative())
      continue;
    try {
      insert.Execute(QStringLiteral("INSERT INTO tblComments (CommentName, CommentContent, detail_id) VALUES (?, ?, ?)"),
                     {field->Description.trimmed().left(128), field->Content.trimmed(), DetailId});
    } catch (const EAdoError &) {
      LogMessage(QStringLiteral("HandleMultipleComments: cnt: %1. desc: %2, cont: %3")
                   .arg(it->GetCommentCount())
                   .arg(field->Description, field->Content),
                 llInfo, true);
    }
  }
}

void TManagementDataModule::DBUpdateMP3DetailByFilename(const QString &FileName, QString &ErrorText)
{
  const TGuard guard(FLock);
  ErrorText.clear();
  const bool logging = FHooks.StartupLogging && FHooks.StartupLogging();
  TStepLog log(FHooks.LogFolder.isEmpty() ? QString() : QDir(FHooks.LogFolder).filePath(QStringLiteral("updatedb-log.txt")),
               logging);
  log.Add(QStringLiteral("DBUpdateMP3DetailByFilename"));
  TAdoDataSet data(Connection());
  log.Add(QStringLiteral("Created dataset"));
  const auto [folder, name] = SplitFileName(FileName);
  data.Open(QStringLiteral("SELECT * FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
  data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
  log.Add(QStringLiteral("Opened"));
  if (data.Eof())
    return;
  log.Add(QStringLiteral("Is not empty"));
  TVXAAudioFile audioFile(false, false);
  for (; !data.Eof(); data.Next()) {
    data.Edit();
    log.Add(QStringLiteral("Opened for edit mode"));
    const int detailId = data.AsInteger(QStringLiteral("detail_id"));
    try {
      log.Add(QStringLiteral("Before load from file"));
      audioFile.LoadFromFile(FileName);
      log.Add(QStringLiteral("After load from file"));
      SetDatabaseData(data, audioFile, 0, true, FileName, detailId);
    } catch (const std::exception &e) {
      const QString text = ExceptionClassName(e) + QLatin1Char(' ') + ExceptionMessage(e);
      ErrorText = QStringLiteral("SetDatabaseDataError: ") + text;
      LogMessage(ErrorText, llError);
      log.Add(QStringLiteral("Exception: ") + text);
    }
    log.Add(QStringLiteral("Before post"));
    data.Post();
    log.Add(QStringLiteral("Before Next"));
  }
  log.Add(QStringLiteral("Close log"));
}
