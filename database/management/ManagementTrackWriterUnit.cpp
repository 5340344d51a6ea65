// The track-row writer of the management data module: one loaded audio file onto one tblDetail row.

#include "database/management/ManagementTrackWriterUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/StepLogUnit.h"
#include "database/LyricsRowsUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/ManagementSql.h"
#include "platform/AdoDataSet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace ManagementSql;

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

// A date without a year gives 0, and so does a negative year.
int YearOf(const TTagDateTime &Date) { return Date.Year > 0 ? Date.Year : 0; }

// Each format keeps its pictures behind its own iterator, so the file type picks which one to ask.
// A null iterator or a type not listed counts as no pictures.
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
  // A count outside 0 to 65535 is taken as unusable and becomes 0 rather than the nearest limit:
  // 65535 stays, 65536 gives 0.
  return count < 0 || count > 65535 ? 0 : count;
}

} // namespace

// Replaces the value of a column that is already there and keeps its position, otherwise appends.
// Names compare case-sensitively, so "Album_ID" and "album_id" would be two columns. A
// QLatin1String does not own its characters, so pass a literal or text that outlives this object.
void TTrackColumns::Set(QLatin1String Column, const QVariant &Value)
{
  for (size_t i = 0; i < FNames.size(); ++i)
    if (FNames[i] == Column) {
      FValues[qsizetype(i)] = Value;
      return;
    }
  FNames.push_back(Column);
  FValues.append(Value);
}

// Names and marks are built in step, so value i belongs to mark i. With the columns artist and
// title, the result for tblDetail is "INSERT INTO tblDetail (artist, title) VALUES (?, ?)".
QString TTrackColumns::InsertStatement(const QString &Table) const
{
  QString names;
  QString marks;
  for (const QLatin1String &name : FNames) {
    if (!names.isEmpty()) {
      names += QStringLiteral(", ");
      marks += QStringLiteral(", ");
    }
    names += name;
    marks += QLatin1Char('?');
  }
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Table, names, marks);
}

// The order has to match as well as the names, because a cached statement binds its values by
// position. The same columns in another order count as different.
bool TTrackColumns::HasColumns(const QList<QByteArray> &Names) const
{
  if (static_cast<size_t>(Names.size()) != FNames.size())
    return false;
  for (size_t i = 0; i < FNames.size(); ++i)
    if (QLatin1String(Names[qsizetype(i)]) != FNames[i])
      return false;
  return true;
}

// Copies the characters, so the list can be kept in the statement cache after these columns and
// their texts are gone.
QList<QByteArray> TTrackColumns::Columns() const
{
  QList<QByteArray> names;
  names.reserve(static_cast<qsizetype>(FNames.size()));
  for (const QLatin1String &name : FNames)
    names << QByteArray(name.data(), name.size());
  return names;
}

// Returns an empty name when the optional hook is unset or says no, or when there is no log
// folder. Callers switch their step log off on an empty name.
QString TManagementTrackWriter::StepLogFile(const char *Name) const
{
  const bool logging = FModule.FHooks.StartupLogging && FModule.FHooks.StartupLogging();
  return logging && !FModule.FHooks.LogFolder.isEmpty() ? QDir(FModule.FHooks.LogFolder).filePath(QLatin1String(Name))
                                                        : QString();
}

// The data set must stand on the track's row in edit mode, and the caller posts it. The side rows
// (comments, lyrics, subtracks, artists) go to the database at once, while the fields of the row
// itself wait for that Post. A DetailId of -1 is ignored.
void TManagementTrackWriter::SetDatabaseData(TAdoDataSet &DataSet, TVXAAudioFile &AudioFile, qint32 FileTimestamp,
                                             bool WriteTagFlags, const QString &FileName, int DetailId)
{
  if (DetailId == -1)
    return;
  const TGuard guard(FModule.Lock());
  const QString logFile = StepLogFile("setdbdata-log.txt");
  TStepLog log(logFile, !logFile.isEmpty());
  log.Add(QStringLiteral("SetDatabaseData"));
  int mixmaster = 0;
  // The data set may come from a statement without this column; the old value then counts as 0.
  if (!DataSet.Eof() && DataSet.FieldIndex(QStringLiteral("mixmaster")) >= 0)
    mixmaster = DataSet.FieldByName(QStringLiteral("mixmaster")).toInt();
  TTrackColumns columns;
  // Has to run before WriteTrackSideRows: it fills FMultipleArtists, which that method writes as
  // the track's artist rows. Both get the old mixmaster value, so that they reach the same
  // decision about subtracks.
  FillTrackColumns(columns, AudioFile, FileTimestamp, WriteTagFlags, FileName, mixmaster, log);
  WriteTrackSideRows(DataSet.Connection(), AudioFile, FileName, DetailId, mixmaster, false, log);
  for (qsizetype i = 0; i < columns.Count(); ++i)
    DataSet.SetField(columns.Column(i), columns.Value(i));
}

int TManagementTrackWriter::InsertTrackRow(TAdoConnection &Connection, TVXAAudioFile &AudioFile,
                                           const QString &FileName,
                                           const std::function<void(TTrackColumns &Columns)> &Complete,
                                           int *NewDetailId)
{
  const TGuard guard(FModule.Lock());
  const QString logFile = StepLogFile("setdbdata-log.txt");
  TStepLog log(logFile, !logFile.isEmpty());
  log.Add(QStringLiteral("SetDatabaseData"));
  TTrackColumns columns;
  // A new row has no earlier state: timestamp 0 means the date is taken from the file, the tag
  // flags are written, and the old mixmaster is 0.
  FillTrackColumns(columns, AudioFile, 0, true, FileName, 0, log);
  // The caller's chance to add or replace columns, before the statement is chosen by the column
  // names.
  if (Complete)
    Complete(columns);
  return InsertTrackColumns(Connection, AudioFile, FileName, columns, NewDetailId, log);
}

// The part of an insert that can run ahead of InsertPreparedTrackRow, without the lock. It leaves
// the shared FMultipleArtists alone, keeps the artists in Row, and is told Offline instead of
// asking the module. The step log is off here.
void TManagementTrackWriter::PrepareTrackRow(TPreparedTrackRow &Row, TVXAAudioFile &AudioFile, const QString &FileName,
                                             bool Offline) const
{
  TStepLog none(QString(), false);
  ReadTrackColumns(Row.Columns, Row.Artists, AudioFile, 0, true, FileName, 0, Offline, none);
}

int TManagementTrackWriter::InsertPreparedTrackRow(TAdoConnection &Connection, TVXAAudioFile &AudioFile,
                                                   const QString &FileName, TPreparedTrackRow &Row, int *NewDetailId)
{
  const TGuard guard(FModule.Lock());
  TStepLog none(QString(), false);
  // Moves the artists out of Row, so a prepared row is good for one insert. Together with the next
  // call this makes up for the work on shared state that PrepareTrackRow leaves out.
  FMultipleArtists = std::move(Row.Artists);
  TakeUpTrackArtist(FMultipleArtists, AudioFile);
  return InsertTrackColumns(Connection, AudioFile, FileName, Row.Columns, NewDetailId, none, &Row.Bound);
}

int TManagementTrackWriter::InsertTrackColumns(TAdoConnection &Connection, TVXAAudioFile &AudioFile,
                                               const QString &FileName, const TTrackColumns &Columns, int *NewDetailId,
                                               TStepLog &Log, const TAdoBoundValues *Bound)
{
  // Rows differ in their columns: offline there is no "pics", and a tag file brings no
  // "songlength" or "bitrate". One statement is therefore kept per column set and found again by
  // comparing the names.
  auto insert = std::find_if(FTrackInserts.cbegin(), FTrackInserts.cend(),
                             [&Columns](const auto &Known) { return Columns.HasColumns(Known.first); });
  if (insert == FTrackInserts.cend()) {
    // Caps the cache: when a 17th column set arrives, all 16 statements are dropped and rebuilt as
    // they are needed.
    if (FTrackInserts.size() >= 16)
      FTrackInserts.clear();
    FTrackInserts.emplace_back(Columns.Columns(), Columns.InsertStatement(QStringLiteral("tblDetail")));
    // Fetched after the append, since adding to the container can invalidate iterators taken
    // earlier.
    insert = std::prev(FTrackInserts.cend());
  }
  // Values encoded on a reading thread are the ones to bind while the columns are still those.
  const QString table = QStringLiteral("tblDetail");
  const int detailId = static_cast<int>(Bound != nullptr && Bound->Holds(Connection.Engine(), Columns.Values())
                                            ? Connection.InsertEncodedAndGetKey(insert->second, *Bound, table)
                                            : Connection.InsertAndGetKey(insert->second, Columns.Values(), table));
  // Handed out before the side rows are written, so a caller still learns the key if one of those
  // statements throws and can pass it to RemoveNewTrackRow.
  if (NewDetailId != nullptr)
    *NewDetailId = detailId;
  WriteTrackSideRows(Connection, AudioFile, FileName, detailId, 0, true, Log);
  return detailId;
}

// Takes back what InsertTrackColumns wrote for a track: comments, lyrics, artist links, the rows
// that name it as their parent, and last the track itself.
void TManagementTrackWriter::RemoveNewTrackRow(TAdoConnection &Connection, int DetailId)
{
  const TGuard guard(FModule.Lock());
  // The rows that hang off the track first, for the engines that check their keys.
  for (const QString &sql : {QStringLiteral("DELETE FROM tblComments WHERE detail_id = ?"),
                             QStringLiteral("DELETE FROM tblLyrics WHERE detail_id = ?"),
                             QStringLiteral("DELETE FROM tblArtist_x_Detail WHERE detail_id = ?"),
                             QStringLiteral("DELETE FROM tblDetail WHERE parent_detail_id = ?"),
                             QStringLiteral("DELETE FROM tblDetail WHERE detail_id = ?")})
    Connection.Execute(sql, {DetailId});
}

// Joins the two halves that prepared rows run apart: reading the columns, then taking the artist
// into the module's shared state. FMultipleArtists holds this track's artists until the next track
// is read.
void TManagementTrackWriter::FillTrackColumns(TTrackColumns &Columns, TVXAAudioFile &AudioFile, qint32 FileTimestamp,
                                              bool WriteTagFlags, const QString &FileName, int OldMixmaster,
                                              TStepLog &Log)
{
  ReadTrackColumns(Columns, FMultipleArtists, AudioFile, FileTimestamp, WriteTagFlags, FileName, OldMixmaster,
                   FModule.IsOffline(), Log);
  TakeUpTrackArtist(FMultipleArtists, AudioFile);
}

// Works on state shared through the module, so it belongs under the lock that the public callers
// hold. The artist text is queued for each track, even when there is neither a picture nor a
// biography to remember.
void TManagementTrackWriter::TakeUpTrackArtist(const TMultipleArtists &Artists, TVXAAudioFile &AudioFile)
{
  FModule.QueueOnce(Artists.GetDisplayText());
  const QString biography = AudioFile.GetBiography();
  const int pictureIndex = AudioFile.FindArtistPictureIndex();
  if (pictureIndex == -1 && biography.isEmpty())
    return;
  // Stays empty when there is no picture, no ID3v2 tag, or the picture could not be saved; the
  // biography is remembered all the same. Clearing it after a failed save keeps the name of an
  // unwritten file out of the cache.
  QString pictureFile;
  if (pictureIndex != -1)
    if (const TID3v2TagIterator *it = AudioFile.GetID3v2Iterator())
      if (const TVXAID3v2AttachedPictureField *picture = it->GetPicture(pictureIndex))
        if (!picture->SaveToFile(FModule.FHooks.TempFolder, pictureIndex, false, QStringLiteral("te_"), pictureFile))
          pictureFile.clear();
  FModule.BiographyCache().Remember(AudioFile.GetArtist(), pictureFile, biography);
}

// Changes only Columns, Artists and the log, and runs no SQL, which is what lets PrepareTrackRow
// use it without the lock. Some columns are added only on a condition; a column left out keeps its
// stored value in an update and is absent from an INSERT.
void TManagementTrackWriter::ReadTrackColumns(TTrackColumns &Columns, TMultipleArtists &Artists,
                                              TVXAAudioFile &AudioFile, qint32 FileTimestamp, bool WriteTagFlags,
                                              const QString &FileName, int OldMixmaster, bool Offline,
                                              TStepLog &Log) const
{
  // A row has some eighty columns.
  Columns.Reserve(Columns.Count() + 96);
  // An empty text is stored as an empty text, not as NULL. Each column is set once here.
  auto set = [&Columns](const char *Column, const QVariant &Value) {
    // Only texts pass through NotNullText. Other values go in as they are, so the null integer
    // used for "no rating" still reaches the row as NULL.
    Columns.Append(Column, Value.typeId() == QMetaType::QString ? QVariant(NotNullText(Value.toString())) : Value);
  };

  const TVXAAbstractFile &reader = AudioFile.GetStreamInfo();
  // The file the reader has just read needs no second look.
  const bool exists = !FileName.isEmpty() && (reader.FileName == FileName || QFileInfo::exists(FileName));
  const int format = AudioFile.FileType;
  // An unknown format is treated like a tag file, so an object that was not loaded from audio does
  // not overwrite the stored length, bitrate and gains.
  const bool tagFile = format == aftUnknown || format == aftID3v2TagFile || format == aftLyrics3TagFile;
  Log.Add(QStringLiteral("U1"));
  if (WriteTagFlags)
    set("tags", static_cast<int>(AudioFile.GetTagFlags()));
  // A tag file's reader measured the tag file, not the audio file the row describes.
  if (exists)
    set("filesize", !reader.FileName.isEmpty() && !tagFile ? reader.Size : TVXAClassHelper::GetFileSize(FileName));
  Log.Add(QStringLiteral("U2"));
  if (!tagFile) {
    set("songlength", reader.SongLength);
    set("vbr_cbr", reader.IsVBR() ? 1 : 0);
    set("bitrate", reader.Bitrate);
    set("frequency", reader.Frequency);
    set("track_gain", AudioFile.GetTrackReplayGain());
    set("album_gain", AudioFile.GetAlbumReplayGain());
  }
  // Offline the column is left out instead of set to 0, so an update keeps the known picture
  // count.
  if (!Offline)
    set("pics", PictureCount(AudioFile));
  Log.Add(QStringLiteral("U3"));

  // Must come before the display text, the sort order fallback and TotalArtists, which are all
  // taken from this list.
  Artists.LoadFromString(AudioFile.GetArtist(), AudioFile.GetArtistSortOrder(), AudioFile.GetMultipleArtists());
  const QString displayArtist = Artists.GetDisplayText();
  set("artist", displayArtist);
  Log.Add(QStringLiteral("U4"));

  // The texts that the row holds as the tags give them.
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...)                   \
  if constexpr (sizeof(Column) > 1)                                                                                    \
    set(Column, AudioFile.Get##Property());
#include "core/TrackFieldTable.def"

  const QString title = AudioFile.GetTitle();
  const QString album = AudioFile.GetAlbum();
  set("recyear", YearOf(AudioFile.GetRecordingYear()));
  set("bpm", BpmNumber(AudioFile.GetBPM()));
  set("Current_Track", AudioFile.GetTrackNumber());
  set("Total_Tracks", AudioFile.GetTrackCount());
  set("Current_CD", AudioFile.GetDiscNumber());
  set("Total_CDs", AudioFile.GetDiscCount());

  // The first source that applies wins: the caller's timestamp, the date the reader noted, the
  // date of the file on disk, and finally the current time.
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
  Log.Add(QStringLiteral("U5"));

  // A missing sort order falls back to the plain text: a title "Blue" without one is stored with
  // the titlesortorder "Blue". GetTitleBySortOrder searches that column and so finds such tracks
  // too.
  const QString artistSortOrder = AudioFile.GetArtistSortOrder();
  const QString titleSortOrder = AudioFile.GetTitleSortOrder();
  const QString albumSortOrder = AudioFile.GetAlbumSortOrder();
  set("artistsortorder", artistSortOrder.isEmpty() ? displayArtist : artistSortOrder);
  set("titlesortorder", titleSortOrder.isEmpty() ? title : titleSortOrder);
  set("albumsortorder", albumSortOrder.isEmpty() ? album : albumSortOrder);

  QString comment = AudioFile.GetComment();
  const bool nativeComments = AudioFile.HasNativeID3v2Comments();
  // The first native ID3v2 comment stands in only when the ordinary comment is empty.
  if (comment.isEmpty() && nativeComments)
    comment = AudioFile.GetFirstNativeComment();
  set("comment", comment);

  set("relyear", YearOf(AudioFile.GetListedReleaseYear()));
  set("orgyear", YearOf(AudioFile.GetOriginalReleaseYear()));

  // Only 1 to 255 is a rating. A 0 or a 300 is stored as NULL, typed as an integer, so "not rated"
  // stays apart from the lowest rating.
  const int rating = AudioFile.GetRating();
  set("rating", rating >= 1 && rating <= 255 ? QVariant(rating) : QVariant(QMetaType::fromType<int>()));

  set("Quality", static_cast<int>(AudioFile.GetQuality()));
  set("releasetype", static_cast<int>(AudioFile.GetReleaseType()));
  set("Obscure", AudioFile.GetObscure());
  Log.Add(QStringLiteral("U6"));

  set("HasMultipleComments", nativeComments ? 1 : 0);
  const QString subtracks = AudioFile.GetSubtracks();
  // Old value 1 without subtracks gives 0; old value 0 with subtracks and a file name gives 1;
  // otherwise the value stays. WriteTrackSideRows repeats these tests to delete or insert the
  // subtrack rows, so change both together or the flag and the rows will disagree.
  int mixmaster = OldMixmaster;
  if (mixmaster == 1 && subtracks.isEmpty())
    mixmaster = 0;
  if (!FileName.isEmpty() && !subtracks.isEmpty() && mixmaster == 0)
    mixmaster = 1;
  set("mixmaster", mixmaster);
  set("TotalArtists", Artists.GetCount());
}

// Expects FMultipleArtists to hold the artists of this very track. NewRow skips the clean-up of
// old rows, which a row inserted a moment ago cannot have.
void TManagementTrackWriter::WriteTrackSideRows(TAdoConnection &Connection, TVXAAudioFile &AudioFile,
                                                const QString &FileName, int DetailId, int OldMixmaster, bool NewRow,
                                                TStepLog &Log)
{
  TAdoConnection &c = Connection;
  // The old comments go first; otherwise each update would add the file's comments to them once
  // more.
  if (!NewRow)
    FModule.DeleteTrackComments(DetailId, &c);
  Log.Add(QStringLiteral("U7"));
  if (AudioFile.HasNativeID3v2Comments())
    HandleMultipleComments(AudioFile, DetailId, &c);
  Log.Add(QStringLiteral("U8"));

  UpdateLyricsOn(c, DetailId, AudioFile.GetLyrics(), QString(), NewRow);
  Log.Add(QStringLiteral("U9"));

  const QString subtracks = AudioFile.GetSubtracks();
  int mixmaster = OldMixmaster;
  // The track had subtracks and the tag no longer lists any, so their rows go. The block below
  // cannot run after this one, since it needs a non-empty list.
  if (mixmaster == 1 && subtracks.isEmpty()) {
    Log.Add(QStringLiteral("U10"));
    mixmaster = 0;
    FModule.DeleteSubtrackRows(DetailId, &c);
    Log.Add(QStringLiteral("U10.1"));
  }
  // Runs only on the change from 0 to 1. A track already marked 1 keeps its present subtrack rows,
  // even if the list in the tag differs.
  if (!FileName.isEmpty() && !subtracks.isEmpty() && mixmaster == 0) {
    Log.Add(QStringLiteral("U11"));
    FModule.InsertSubtrackRows(DetailId, subtracks, &c);
    Log.Add(QStringLiteral("U11.1"));
  }

  Log.Add(QStringLiteral("U12"));
  FModule.WriteTrackArtists(DetailId, FMultipleArtists, &c, !NewRow);
  Log.Add(QStringLiteral("U12.1"));
}

void TManagementTrackWriter::HandleMultipleComments(TVXAAudioFile &AudioFile, int DetailId, TAdoConnection *Connection)
{
  const TGuard guard(FModule.Lock());
  const TID3v2TagIterator *it = AudioFile.GetID3v2Iterator();
  if (it == nullptr)
    return;
  // A text of its own, which the connection knows again at once, row after row.
  static const QString sql =
      QString::fromLatin1("INSERT INTO tblComments (CommentName, CommentContent, detail_id) VALUES (?, ?, ?)");
  // Uses the connection handed in, so the comments go over the same connection as the track row
  // they refer to.
  TAdoCommand insert(FModule.Use(Connection));
  for (int i = 0; i < it->GetCommentCount(); ++i) {
    const TVXAID3v2CommentField *field = it->GetComment(i);
    // Comments that are not native are skipped and get no row.
    if (field == nullptr || !field->IsNative())
      continue;
    // A comment the database refuses is logged and skipped; the remaining comments and the track
    // itself still go in.
    try {
      // Trimmed before it is cut, so outer blanks do not use up the 128 characters: a trimmed
      // description of 130 characters loses its last two. The content is not shortened.
      insert.Execute(sql, {field->Description.trimmed().left(128), field->Content.trimmed(), DetailId});
    } catch (const EAdoError &) {
      LogMessage(QStringLiteral("HandleMultipleComments: cnt: %1. desc: %2, cont: %3")
                     .arg(it->GetCommentCount())
                     .arg(field->Description, field->Content),
                 llInfo, true);
    }
  }
}

// Reads the file's own tags, not a tag file, into each row stored under its path and name.
// ErrorText stays empty on success and when no row matches; after several failures it holds the
// last one.
void TManagementTrackWriter::DBUpdateMP3DetailByFilename(const QString &FileName, QString &ErrorText)
{
  const TGuard guard(FModule.Lock());
  ErrorText.clear();
  const QString logFile = StepLogFile("updatedb-log.txt");
  TStepLog log(logFile, !logFile.isEmpty());
  log.Add(QStringLiteral("DBUpdateMP3DetailByFilename"));
  TAdoDataSet data(FModule.Connection());
  log.Add(QStringLiteral("Created dataset"));
  const auto [folder, name] = SplitFileName(FileName);
  data.Open(QStringLiteral("SELECT * FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
  data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
  log.Add(QStringLiteral("Opened"));
  // Without a row nothing changes, so the method leaves before the announcement at its end.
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
      // Loaded anew for each row, inside the try: a file that cannot be read skips
      // SetDatabaseData, so neither the fields nor the side rows are touched.
      audioFile.LoadFromFile(FileName);
      log.Add(QStringLiteral("After load from file"));
      // Timestamp 0 takes the date from the file just loaded, and true refreshes the stored tag
      // flags.
      SetDatabaseData(data, audioFile, 0, true, FileName, detailId);
    } catch (const std::exception &e) {
      const QString text = ExceptionClassName(e) + QLatin1Char(' ') + ExceptionMessage(e);
      ErrorText = QStringLiteral("SetDatabaseDataError: ") + text;
      LogMessage(ErrorText, llError);
      log.Add(QStringLiteral("Exception: ") + text);
    }
    log.Add(QStringLiteral("Before post"));
    // Posted after a failure too, so the edit is closed before the loop moves to the next row.
    data.Post();
    log.Add(QStringLiteral("Before Next"));
  }
  log.Add(QStringLiteral("Close log"));
  // The row holds what the file holds now, or kept its values where the file could not be read.
  ChangeAnnouncements::TracksChanged();
}
