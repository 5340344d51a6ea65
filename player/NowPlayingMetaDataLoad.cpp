// How the now-playing metadata gets a track: from its audio file or its row in the collection,
// again after the collection changed, and a cue sheet's entry.

#include "player/NowPlayingMetaDataUnit.h"

#include "audiofile/VXAAbstractFileUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/ManagementSql.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "player/AbstractPlayerUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include <QFileInfo>

#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "player/NowPlayingMetaDataHelpers.h"

using namespace nowplayingmeta;

// ---------------------------------------------------------------------------- filling

void TNowPlayingMetaDataManager::fillFromAudioFile(TNowPlayingData &Data, TVXAAudioFile &AudioFile,
                                                   bool WithStream) const
{
  Data.Subtracks = AudioFile.GetSubtracks();
  Data.Artist = AudioFile.GetArtist();
  Data.Title = AudioFile.GetTitle();
  Data.Subtitle = AudioFile.GetSubtitle();
  Data.Remixer = AudioFile.GetRemixer();
  Data.Album = AudioFile.GetAlbum();
  Data.Comment = AudioFile.GetComment();
  Data.AlbumSubtitle = AudioFile.GetSetSubtitle();
  // A year that is not above zero becomes -1, so a tag without a year (0) reads as unknown, as a
  // NULL year from the collection does.
  Data.ReleaseYear = yearOf(AudioFile.GetReleaseYear());
  Data.RecordingYear = yearOf(AudioFile.GetRecordingYear());
  // Clamped before narrowing to a byte: 300 would otherwise wrap to 44 and -1 to 255.
  Data.Rating = quint8(qBound(0, AudioFile.GetRating(), 255));
  Data.QualityCaption = TQualityTypeFields::GetQualityText(AudioFile.GetQuality(), true);
  Data.PopularityCaption = obscureCaption(quint8(qBound(0, AudioFile.GetObscure(), 255)));
  Data.ReleaseType = AudioFile.GetReleaseType();
  Data.TotalDiscs = AudioFile.GetDiscCount();
  Data.Publisher = AudioFile.GetPublisher();
  Data.Composer = AudioFile.GetComposer();
  Data.Lyricist = AudioFile.GetLyricist();
  Data.Conductor = AudioFile.GetConductor();
  Data.ProducedNotice = AudioFile.GetProducedNotice();
  Data.Copyright = AudioFile.GetCopyright();
  Data.Lyrics = AudioFile.GetLyrics();
  Data.TotalTracks = AudioFile.GetTrackCount();
  Data.TrackNumber = AudioFile.GetTrackNumber();
  Data.Genre = AudioFile.GetGenre();
  Data.GainFactor = AudioFile.GetReplayGainFactor();
  // Without the stream, the format, bit rate, VBR and length fields of Data stay as they were;
  // LoadFromFile relies on this when it refills the current track.
  if (WithStream) {
    try {
      const TVXAAbstractFile &stream = AudioFile.GetStreamInfo();
      // Set first, because the test below compares the stream's text with it. "FLAC" with the text
      // "FLAC 16 bit" stays as it is, while "MPEG" with "Layer III" becomes "MPEG Layer III".
      Data.FormatName = stream.GetFormatName();
      // Most readers' texts already begin with the format's name ("MPEG 1 (Layer III)", "FLAC"):
      // the name is put in front only where it is not there.
      Data.FormatText = stream.Format.startsWith(Data.FormatName, Qt::CaseInsensitive)
                            ? stream.Format.trimmed()
                            : (Data.FormatName + QLatin1Char(' ') + stream.Format).trimmed();
      Data.VBR = stream.IsVBR();
      Data.Bitrate = stream.Bitrate;
      Data.Length = stream.SongLength;
    } catch (const std::exception &) {
      // A file whose stream could not be read keeps the empty stream fields.
    }
  }
}

// Builds a track from its collection row without touching FData. DetailId only selects the row;
// QueueDetailId is what the result carries. Throws when no collection is open, and leaves PageFile
// and DocumentFile for the caller to fill.
TNowPlayingData TNowPlayingMetaDataManager::readDatabaseRow(const QString &FileName, int DetailId, int QueueDetailId,
                                                            const QString &TemplateFolder) const
{
  TNowPlayingData data;
  data.FileName = FileName;
  data.XSLFile = TemplateFolder + QStringLiteral("ear.xsl");
  // Declared before the data set that uses it, so the data set is destroyed first on return.
  std::unique_ptr<TAdoConnection> connection = FHost->OpenConnection();
  if (!connection)
    throw std::runtime_error("no collection database is open");
  TAdoDataSet row(*connection);
  // Without an id the row is sought by folder and file name, bound in the order of the two
  // placeholders.
  if (DetailId == -1) {
    const auto [folder, name] = ManagementSql::SplitFileName(FileName);
    row.Open(kRowColumns + QStringLiteral("WHERE (path=?) AND (filename=?)"), {folder, name});
  } else {
    row.Open(kRowColumns + QStringLiteral("WHERE detail_id = ?"), {DetailId});
  }
  // No matching row is not an error: the texts and numbers keep their defaults, and the format
  // below is still filled.
  if (!row.Eof()) {
    // The field numbers are positions in kRowColumns, from 0 for artist to 20 for vbr_cbr. A
    // column inserted there shifts every number after it here.
    data.Artist = row.Field(0).toString();
    data.Title = row.Field(1).toString();
    data.Subtitle = row.Field(2).toString();
    data.Remixer = row.Field(3).toString();
    data.Album = row.Field(4).toString();
    data.AlbumSubtitle = row.Field(5).toString();
    data.ReleaseYear = intOf(row.Field(6), -1);
    data.RecordingYear = intOf(row.Field(7), -1);
    data.Rating = quint8(qBound(0, intOf(row.Field(8), 0), 255));
    data.QualityCaption = TQualityTypeFields::GetQualityText(intOf(row.Field(9), 0), true);
    data.ReleaseType = quint8(qBound(0, intOf(row.Field(10), 0), 255));
    data.TotalDiscs = intOf(row.Field(11), -1);
    data.Publisher = row.Field(12).toString();
    data.TotalTracks = intOf(row.Field(13), -1);
    data.TrackNumber = intOf(row.Field(14), -1);
    data.Length = intOf(row.Field(15), 0);
    data.Genre = row.Field(16).toString();
    data.PopularityCaption = obscureCaption(quint8(qBound(0, intOf(row.Field(17), 0), 255)));
    data.Comment = row.Field(18).toString();
  }
  data.VBR = false;
  if (QFileInfo(FileName).suffix().compare(QLatin1String("cda"), Qt::CaseInsensitive) == 0) {
    data.Bitrate = 1411;
    data.FormatText = QStringLiteral("CD Audio");
  } else {
    // A file the program cannot decode itself: its type, and the bit rate the collection knows.
    data.FormatName = QStringLiteral("Windows Media Audio");
    data.FormatText = data.FormatName;
    // Tested again because this runs whether or not a row was found; without one there are no
    // fields to read.
    data.Bitrate = row.Eof() ? 0 : intOf(row.Field(19), 0);
    data.VBR = !row.Eof() && intOf(row.Field(20), 0) != 0;
  }
  // The row has no gain column, so the factor is fixed here.
  data.GainFactor = 1.0;
  data.DetailId = QueueDetailId;
  return data;
}

// Reads a track into a value of its own and leaves FData alone; FinishTrack publishes it. An
// exception from the collection read passes through to the caller.
TNowPlayingData TNowPlayingMetaDataManager::ReadTrack(const QString &FileName, TVXAAudioFile *AudioFile,
                                                      int QueueDetailId, bool WMASupported,
                                                      const QString &TemplateFolder) const
{
  TNowPlayingData data;
  data.FileName = FileName;
  const QFileInfo info(FileName);
  const QString extension = info.suffix().toLower();
  // Comes before the choice of reader, so a vanished file never causes a collection query. A
  // folder or an empty name also ends here, with Missing set and the name kept.
  if (!info.isFile()) {
    emptyFields(data);
    data.XSLFile = TemplateFolder + QStringLiteral("nofile.xsl");
    return data;
  }
  if (extension == QLatin1String("cda") || (extension == QLatin1String("wma") && !WMASupported))
    return readDatabaseRow(FileName, QueueDetailId, QueueDetailId, TemplateFolder);
  // Declared outside the branch because audio may point to it until the fields are copied.
  TVXAAudioFile own;
  TVXAAudioFile *audio = AudioFile;
  // A file handed in by the caller is used as already loaded and is not read from disk again.
  if (!audio) {
    own.LoadFromFile(FileName, TLoadMode::Replace);
    audio = &own;
  }
  data.XSLFile = TemplateFolder + QStringLiteral("ear.xsl");
  fillFromAudioFile(data, *audio, true);
  data.DetailId = QueueDetailId;
  return data;
}

// Only makes up a name and creates no file. The fresh GUID keeps a new page from overwriting one
// that is still shown.
QString TNowPlayingMetaDataManager::newPageFile()
{
  return FHost->TempFolder() + QStringLiteral("ear_") + TVXAClassHelper::NewGUIDString() + QStringLiteral(".html");
}

QString TNowPlayingMetaDataManager::documentFile()
{
  const QString fallback = FHost->TempFolder() + QStringLiteral("ear.xml");
  QMutexLocker lock(&FLock);
  // The fallback is taken only once. If WriteEmptyEarXML had to move on to, say, ear03.xml, that
  // name is returned from then on.
  if (FData.DocumentFile.isEmpty())
    FData.DocumentFile = fallback;
  return FData.DocumentFile;
}

// Makes a read track the current one: gain, collection id, page name and style sheet are settled
// on a copy, which then replaces FData as a whole.
void TNowPlayingMetaDataManager::FinishTrack(const TNowPlayingData &Read)
{
  const QString templateFolder = FHost->TemplateFolder();
  TNowPlayingData data = Read;
  if (!data.Missing)
    FHost->SetReplayGain(data.GainFactor);
  // Replaces the queue's id from ReadTrack with the one looked up by file name; the choice of
  // style sheet below depends on it.
  data.DetailId = FHost->DetailIdByFileName(data.FileName);
  data.PageFile = newPageFile();
  TAbstractPlayer *player = FHost->Player();
  bool writeEmpty = data.Missing;
  // A paused track is still the one the page is about (it is read again while paused when the
  // collection or its album's picture changes).
  if (!player || !(player->IsPlaying() || player->IsPaused())) {
    // Outranks the other cases: with nothing playing or paused, even a track known to the
    // collection gets this sheet. A missing file needs no branch, as ReadTrack already gave it the
    // same one.
    data.XSLFile = templateFolder + QStringLiteral("nofile.xsl");
    writeEmpty = true;
  } else if (data.DetailId == -1 && !data.Missing) {
    data.XSLFile = templateFolder + QStringLiteral("notindatabase.xsl");
    writeEmpty = true;
  }
  data.DocumentFile = documentFile();
  {
    QMutexLocker lock(&FLock);
    FData = data;
  }
  // Must follow the assignment to FData: when the document is locked, WriteEmptyEarXML stores
  // another name in FData.DocumentFile, which a later assignment would overwrite.
  if (writeEmpty)
    WriteEmptyEarXML(data.DocumentFile);
}

void TNowPlayingMetaDataManager::LoadTrack(const QString &FileName, TVXAAudioFile *AudioFile)
{
  FinishTrack(
      ReadTrack(FileName, AudioFile, FHost->QueueCurrentDetailId(), FHost->WMASupported(), FHost->TemplateFolder()));
}

// Reads the tags again for the current track while its page, style sheet and document names stay.
// A missing file empties the other fields and leaves the gain set in the player alone.
void TNowPlayingMetaDataManager::LoadFromFile(const QString &FileName)
{
  if (!QFileInfo(FileName).isFile()) {
    QMutexLocker lock(&FLock);
    const TNowPlayingData kept = FData;
    emptyFields(FData);
    FData.FileName = kept.FileName;
    FData.XSLFile = kept.XSLFile;
    FData.PageFile = kept.PageFile;
    FData.DocumentFile = kept.DocumentFile;
    return;
  }
  // Loaded before the lock is taken, so others waiting for FData do not wait for the disk.
  FAudioFile->LoadFromFile(FileName, TLoadMode::Replace);
  double gain = 1.0;
  {
    QMutexLocker lock(&FLock);
    FData.Missing = false;
    fillFromAudioFile(FData, *FAudioFile, false);
    // Copied out so that the host is called after the lock is released.
    gain = FData.GainFactor;
  }
  FHost->SetReplayGain(gain);
}

void TNowPlayingMetaDataManager::LoadFromDatabase(const QString &FileName, int DetailId)
{
  TNowPlayingData data = readDatabaseRow(FileName, DetailId, FHost->QueueCurrentDetailId(), FHost->TemplateFolder());
  data.DocumentFile = documentFile();
  {
    QMutexLocker lock(&FLock);
    // The row read sets no page name, so the present one is carried over under the same lock that
    // replaces the data.
    data.PageFile = FData.PageFile;
    FData = data;
  }
  FHost->SetReplayGain(1.0);
}

// Returns false and leaves FData unchanged when the track has no id or name, or when the read
// throws.
bool TNowPlayingMetaDataManager::RefreshTextsFromDatabase()
{
  QString file;
  int id = -1;
  {
    // Only the key is copied under the lock; the query runs without it.
    QMutexLocker lock(&FLock);
    file = FData.FileName;
    id = FData.DetailId;
  }
  if (id == -1 || file.isEmpty())
    return false;
  TNowPlayingData read;
  try {
    read = readDatabaseRow(file, id, FHost->QueueCurrentDetailId(), FHost->TemplateFolder());
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("RefreshTextsFromDatabase: ") + QString::fromUtf8(Error.what()), llError);
    return false;
  }
  QMutexLocker lock(&FLock);
  // Copied field by field because the row read also sets a format text and a gain of 1.0, which
  // must not replace those read from the audio file.
  FData.Artist = read.Artist;
  FData.Title = read.Title;
  FData.Subtitle = read.Subtitle;
  FData.Remixer = read.Remixer;
  FData.Album = read.Album;
  FData.AlbumSubtitle = read.AlbumSubtitle;
  FData.ReleaseYear = read.ReleaseYear;
  FData.RecordingYear = read.RecordingYear;
  FData.Rating = read.Rating;
  FData.Genre = read.Genre;
  return true;
}

void TNowPlayingMetaDataManager::AlbumPictureChanged(int AlbumId)
{
  const int id = GetDetailId();
  QString picture;
  // The host is asked only when both ids are known; the picture it returns is not needed here,
  // just the album's id.
  if (id != -1 && AlbumId != -1 && FHost->AlbumOfTrack(id, picture) == AlbumId)
    UpdateNowPlayingMetaData();
}

// Lays a cue entry's fields over the current track; those not set here, such as album and
// publisher, stay as the whole file's. A negative index or no player changes nothing.
void TNowPlayingMetaDataManager::LoadCuePoint(int Index)
{
  TAbstractPlayer *player = FHost->Player();
  if (Index < 0 || !player)
    return;
  TCUEPointsHandler &cues = player->CueHandler();
  const QString page = newPageFile();
  const QString xsl = FHost->TemplateFolder() + QStringLiteral("ear.xsl");
  {
    QMutexLocker lock(&FLock);
    FData.Missing = false;
    FData.XSLFile = xsl;
    FData.Artist = cues.GetArtist(Index);
    FData.Title = cues.GetTitle(Index);
    FData.Subtitle = cues.GetSubtitle(Index);
    FData.Remixer = cues.GetRemix(Index);
    FData.ReleaseYear = cues.GetReleaseYear(Index);
    FData.Rating = cues.GetRating(Index);
    FData.TotalTracks = cues.GetCount();
    // The index counts from 0 and the track number from 1: index 0 of 12 entries shows as track 1
    // of 12.
    FData.TrackNumber = Index + 1;
    FData.Length = cues.GetLength(Index);
    FData.Genre = cues.GetGenre(Index);
    FData.PageFile = page;
  }
  // Called after the block because it takes the lock itself and copies FData, new page name
  // included. If a page is already being made, it only notes the request, and
  // RefreshNowPlayingInfo runs again when that one ends.
  startInfoWorker(Index, true);
}
