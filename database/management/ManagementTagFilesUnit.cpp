// Database tag files of the management data module: the values of a track row as an ID3v2 tag file,
// and track rows rewritten from such a file.

#include "database/management/ManagementTagFilesUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/journal/LoggerUnit.h"
#include "database/LyricsRowsUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/management/TagFileColumns.h"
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

using LumoraTagFile::kTagColumns;
using LumoraTagFile::TTagColumn;

} // namespace

// Row must stand on a record that has each column of the table, which is why kTrackWithLibrary
// selects tblDetail.* besides the library and volume names. With OnlyMissing, a column is set only
// where its own Missing test says the audio file has no value.
void TManagementTagFiles::ForEachTagColumn(TAdoDataSet &Row, TVXAAudioFile &AudioFile, bool OnlyMissing)
{
  for (const TTagColumn &column : kTagColumns)
    if (!OnlyMissing || column.Missing(AudioFile))
      column.Set(AudioFile, Row.FieldByName(QLatin1String(column.Column)));
}

// The artists are added in OrderNumber order, which the stored text then follows.
// WriteDatabaseTagFile and FillMissingTagsFromDatabase call this with the lock already held; that
// works because the mutex is recursive.
QString TManagementTagFiles::GetTrackArtistsText(int DetailId)
{
  const TGuard guard(FModule.Lock());
  TMultipleArtists artists;
  TAdoDataSet data(FModule.Connection());
  data.Open(QStringLiteral("SELECT ArtistFunction, artist, ArtistSortOrder FROM tblArtist_x_Detail WHERE Detail_ID=? "
                           "ORDER BY OrderNumber"),
            {DetailId});
  for (; !data.Eof(); data.Next())
    artists.AddArtist(data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toString());
  return artists.GetStoredText();
}

void TManagementTagFiles::WriteDatabaseTagFile(const QString &TagFileName, int DetailId, bool WithLyrics,
                                               const QString &SourceFileName)
{
  const TGuard guard(FModule.Lock());
  TVXAAudioFile audioFile(false, false);
  // The source file is loaded first and the database values are laid over it, so where both have a
  // value the database wins. Without an existing source file the tag starts out empty.
  if (!SourceFileName.isEmpty() && QFileInfo::exists(SourceFileName))
    audioFile.LoadFromFile(SourceFileName);
  // The hook is optional, so it is tested before it is called; unset counts as false.
  audioFile.SetKeepID3v24Frames(FModule.FHooks.CompatibleMode && FModule.FHooks.CompatibleMode());
  TAdoConnection &c = FModule.Connection();
  {
    // The block closes the row before the artists and lyrics are read over the same connection.
    TAdoDataSet row(c);
    row.Open(QLatin1String(kTrackWithLibrary), {DetailId});
    // A track that is not found does not stop the method: the tag file is still written, with what
    // the source file gave.
    if (!row.Eof())
      ForEachTagColumn(row, audioFile, false);
  }
  audioFile.SetMultipleArtists(GetTrackArtistsText(DetailId));
  if (WithLyrics) {
    // Blank lyrics in the database are not set, so lyrics loaded from the source file stay in the
    // tag.
    const QString lyrics = GetLyricsOn(c, DetailId);
    if (!lyrics.trimmed().isEmpty())
      audioFile.SetLyrics(lyrics);
  }
  audioFile.TagImages().SaveID3v2TagToFile(TagFileName);
}

// The values travel from the database into a tag file and from there over AudioFile. The tag file
// remains on disk after the call, and the returned name is what the caller needs to use or delete
// it.
QString TManagementTagFiles::LoadDatabaseTagsIntoFile(TVXAAudioFile &AudioFile, int DetailId, bool WithLyrics,
                                                      const QString &TagFileName)
{
  const TGuard guard(FModule.Lock());
  // A new UUID keeps the names of several calls apart. The folder and the name are joined without
  // a separator, so TempFolder must end with one.
  const QString tagFile =
      !TagFileName.isEmpty()
          ? TagFileName
          : FModule.FHooks.TempFolder + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".ID32");
  WriteDatabaseTagFile(tagFile, DetailId, WithLyrics, AudioFile.FileName);
  AudioFile.LoadFromFile(tagFile, TLoadMode::Overlay);
  return tagFile;
}

// Changes only the object in memory and saves nothing. A track that is not found leaves AudioFile
// untouched, artists and lyrics included.
void TManagementTagFiles::FillMissingTagsFromDatabase(TVXAAudioFile &AudioFile, int DetailId, bool WithLyrics)
{
  const TGuard guard(FModule.Lock());
  TAdoConnection &c = FModule.Connection();
  {
    TAdoDataSet row(c);
    row.Open(QLatin1String(kTrackWithLibrary), {DetailId});
    if (row.Eof())
      return;
    ForEachTagColumn(row, AudioFile, true);
  }
  // The artist list and the lyrics do not come from the row read above, so each has its own test
  // for being missing.
  if (AudioFile.GetMultipleArtists().isEmpty())
    AudioFile.SetMultipleArtists(GetTrackArtistsText(DetailId));
  if (WithLyrics && AudioFile.GetLyrics().isEmpty()) {
    const QString lyrics = GetLyricsOn(c, DetailId);
    if (!lyrics.trimmed().isEmpty())
      AudioFile.SetLyrics(lyrics);
  }
}

bool TManagementTagFiles::UpdateFileDetailsFromTagFile(const QString &FileName, const QString &TagFileName,
                                                       bool RequireTagFile, bool WriteTagFlags, QString &ErrorText,
                                                       bool TagCleared)
{
  const TGuard guard(FModule.Lock());
  ErrorText.clear();
  const bool tagExists = !TagFileName.isEmpty() && QFileInfo::exists(TagFileName);
  // With RequireTagFile a missing tag file means there is nothing to do: the rows stay as they are
  // and the call succeeds, whatever TagCleared says.
  if (!tagExists && RequireTagFile)
    return true;
  // A tag file that was never written or was cleaned away must not empty every tag column.
  if (!tagExists && !TagCleared) {
    ErrorText = QStringLiteral("The tag file %1 of %2 is missing.").arg(TagFileName, FileName);
    LogMessage(ErrorText, llError);
    return false;
  }
  try {
    TAdoDataSet data(FModule.Connection());
    const auto [folder, name] = SplitFileName(FileName);
    data.Open(QStringLiteral("SELECT * FROM tblDetail WHERE path=? AND filename=?"), {folder, name});
    data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
    // A file without a row in the collection is a success, not an error.
    if (data.Eof())
      return true;
    // The date of the audio file itself is read once and used for each row that shares this path
    // and name.
    const qint32 fileDate = TVXAAbstractFile::FileDateOf(FileName);
    for (; !data.Eof(); data.Next()) {
      TVXAAudioFile audioFile(false, false);
      data.Edit();
      const int detailId = data.AsInteger(QStringLiteral("detail_id"));
      try {
        // When the tag was cleared, audioFile stays unloaded and SetDatabaseData writes its empty
        // values into the row.
        if (tagExists)
          audioFile.LoadFromFile(TagFileName);
        FModule.SetDatabaseData(data, audioFile, fileDate, WriteTagFlags, FileName, detailId);
      } catch (const std::exception &e) {
        // A failing row is logged and the loop goes on with the next. ErrorText then holds the
        // last failure, so the log is the place to find earlier ones.
        ErrorText =
            QStringLiteral("SetDatabaseDataError: ") + ExceptionClassName(e) + QLatin1Char(' ') + ExceptionMessage(e);
        LogMessage(ErrorText, llError);
      }
      // Also runs after a failure, to end the edit begun above before Next moves on.
      // SetDatabaseData fills the fields as its last step, so an error before that leaves the
      // row's values as they were.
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
  // One failed row is enough for false, even though other rows may have been rewritten.
  return ErrorText.isEmpty();
}

// Does nothing when the tag file is missing. Exceptions are not caught here and reach the caller.
void TManagementTagFiles::UpdateDetailFromTagFile(int DetailId, const QString &TagFileName, qint32 FileTimestamp)
{
  const TGuard guard(FModule.Lock());
  if (TagFileName.isEmpty() || !QFileInfo::exists(TagFileName))
    return;
  TAdoDataSet data(FModule.Connection());
  data.Open(QLatin1String(kTrackWithLibrary), {DetailId});
  // The statement joins three tables, so the data set is told which one to update and by which
  // key.
  data.SetUpdateTarget(QStringLiteral("tblDetail"), QStringLiteral("Detail_ID"));
  TVXAAudioFile audioFile(false, false);
  data.Edit();
  audioFile.LoadFromFile(TagFileName);
  // False keeps the stored tag flags. The empty file name keeps the stored file size and prevents
  // subtrack rows from being inserted, as both need the name of the audio file.
  FModule.SetDatabaseData(data, audioFile, FileTimestamp, false, QString(), DetailId);
  data.Post();
}
