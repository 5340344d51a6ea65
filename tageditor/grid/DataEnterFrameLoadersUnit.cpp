// The grid's other sources of rows: an information plug-in's result, the table of contents of an
// audio CD, the subtracks of one long file, cue sheets (both ways) and text files of file names.

#include "tageditor/grid/DataEnterFrameLoadersUnit.h"

#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameToolsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "cddb/CddbUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "database/management/SubtrackManagerUnit.h"
#include "plugins/PluginXMLParserUnit.h"
#include "tagtools/subtracks/SubtrackImportUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <stdexcept>

namespace DataEnterFrameLoaders {

// LoadCueLists, SaveCueSheet and LoadFileNameList report a failed file through this exception, so
// their callers have to catch it. toStdString encodes the message as UTF-8, and what() has to be
// decoded the same way for file names with accents to survive.
void throwLoadError(const QString &Text) { throw std::runtime_error(Text.toStdString()); }

// The BPM of a text, 0 when it is no number.
int bpmOf(const QString &Text)
{
  // Only a whole number counts: " 128 " gives 128, while "128.5" or an empty text fails the
  // conversion and gives 0.
  bool ok = false;
  const int value = Text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// A value between double quotes in a cue sheet: a double quote would end it early.
QString cueQuoted(const QString &Text)
{
  // An empty title or performer is written as "n/a", so the cue line still carries a value. A
  // double quote becomes two single ones: 12" Mix turns into 12'' Mix.
  QString value = Text.isEmpty() ? QStringLiteral("n/a") : Text;
  value.replace(QLatin1Char('"'), QStringLiteral("''"));
  // Cue sheets are read line by line, so a line break inside a value would split the command.
  // Dropping the carriage return first makes a CR LF pair end up as one space, not two.
  value.remove(QLatin1Char('\r'));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return QLatin1Char('"') + value + QLatin1Char('"');
}

// The type word of a cue sheet's FILE line.
QString cueFileType(const QString &AudioFile)
{
  // Only the part after the last dot counts, in lower case, so "Side.A.AIFF" is compared as
  // "aiff".
  const QString suffix = QFileInfo(AudioFile).suffix().toLower();
  if (suffix == QLatin1String("mp3"))
    return QStringLiteral("MP3");
  if (suffix == QLatin1String("wav"))
    return QStringLiteral("WAVE");
  if (suffix == QLatin1String("aif") || suffix == QLatin1String("aiff"))
    return QStringLiteral("AIFF");
  // Any other suffix, such as flac, and a name without one end up here.
  return QStringLiteral("BINARY");
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to a
// scope also restores the cursor when throwLoadError leaves the function early.
class TWaitCursor
{
public:
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time in its own destructor.
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace DataEnterFrameLoaders

using namespace DataEnterFrameLoaders;

TDataEnterFrameLoaders::TDataEnterFrameLoaders(TDataEnterFrame &Frame) : FFrame(Frame) {}

TDataEnterFrameLoaders::~TDataEnterFrameLoaders() = default;

// Rows go from the end, so the remaining ones keep their index and content. Going from 5 rows to 3
// removes rows 4 and 3 and then appends none; going from 3 to 5 skips the loop and appends 2.
void TDataEnterFrameLoaders::setRowCountTo(int Count)
{
  // With a negative Count the loop below would not stop at an empty grid and would ask for row -1
  // to be removed.
  Count = std::max(Count, 0);
  while (FFrame.RowCount() > Count)
    FFrame.FModel->RemoveRowAt(FFrame.RowCount() - 1);
  FFrame.FModel->AppendRows(Count - FFrame.RowCount());
}

// The result says whether there was a text and a visible column for it, not whether the cell
// changed: it is also true when a filled cell was kept because Overwrite is off.
bool TDataEnterFrameLoaders::SetCellTextIfEmpty(const QString &FieldId, const QString &Text, bool Overwrite, int Row)
{
  // An empty text never clears a cell, not even with Overwrite.
  if (Text.isEmpty())
    return false;
  const int column = FFrame.IndexOfColumn(FieldId);
  if (column < 0 || FFrame.FGrid->isColumnHidden(column))
    return false;
  if (Overwrite || FFrame.FModel->Cell(Row, column).toString().isEmpty())
    FFrame.FModel->SetCell(Row, column, Text);
  return true;
}

// There is no overwrite switch here as there is for texts: LoadPluginResult hands its numbers on
// whatever the user's overwrite setting says.
bool TDataEnterFrameLoaders::SetVisibleCellInteger(const QString &FieldId, int Value, int Row)
{
  return FFrame.SetCellInteger(FieldId, Value, true, Row);
}

// LoadPluginResult reads both switches and does not reset them, so they also hold for later loads.
// ForceOverwrite can only turn overwriting on; when it is false, the stored setting decides.
void TDataEnterFrameLoaders::SetPluginLoadSwitches(bool ForceOverwrite, bool KeepRows)
{
  FForceOverwrite = ForceOverwrite;
  FKeepRows = KeepRows;
}

// ---------------------------------------------------------------------------- plug-in results

bool TDataEnterFrameLoaders::LoadPluginResult(const QString &ResultXml, TToolFileList *FileList, bool LoadFiles)
{
  FFrame.EndCellEdit();
  // The snapshot has to come before the first change to the rows, and after the open cell edit has
  // ended.
  FFrame.TakeSnapshot();
  const bool overwrite = FForceOverwrite || TRegLumora().GetPluginsOverwriteMode();
  FFrame.FFileList = FileList;

  TPluginXMLParser parser(ResultXml);
  parser.Parse();
  // One album means one row per track; several albums mean one row per album, filled from its
  // first track. A single album of 12 tracks asks for 12 rows, three albums ask for 3.
  const bool albumMode = parser.AlbumCount() == 1;
  int rowTarget = FFrame.RowCount();
  if (!FKeepRows && parser.AlbumCount() > 0) {
    rowTarget = albumMode ? parser.Album(0)->TrackCount() : parser.AlbumCount();
    // Row i belongs to item i of the list, so tracks without a file get no row: 12 tracks and 10
    // files give 10 rows.
    if (albumMode && FileList)
      rowTarget = std::min(rowTarget, FileList->GetCount());
    setRowCountTo(rowTarget);
  }
  if (FileList && LoadFiles) {
    // The files are loaded before the plug-in's values, so that without overwriting a text from
    // the file wins over the plug-in's. Loading makes one row per file, which is why the count is
    // set again afterwards: with 8 tracks and 10 files, the last 2 rows go.
    FFrame.Files().LoadFilesIntoRows(*FileList);
    if (!FKeepRows && parser.AlbumCount() > 0)
      setRowCountTo(rowTarget);
  }

  if (parser.AlbumCount() > 0) {
    QList<int> rows = FFrame.selectedRows();
    // Two or more selected rows limit the load to them; a single selected row counts as no
    // selection and the whole grid is filled.
    if (rows.size() < 2) {
      rows.clear();
      for (int row = 0; row < FFrame.RowCount(); ++row)
        rows << row;
    }
    const bool cdRows = FFrame.FMode == demAudioCDItems || FFrame.FMode == demCDRip;
    for (int i = 0; i < rows.size(); ++i) {
      const int row = rows.at(i);
      // i is the position among the rows to fill, not the grid row. If rows 4 and 6 are the ones
      // to fill, they get the first and second track of a single album, or the first two albums.
      TAlbumItem *album = albumMode ? parser.Album(0) : parser.Album(i);
      if (!album)
        continue;
      const TTrackItem *track = album->Track(albumMode ? i : 0);
      if (!track)
        continue;
      if (cdRows) {
        FFrame.SetCellInteger(QStringLiteral("cn_length"), track->Length, false, row);
        QString drive = album->CdDrive;
        // Trailing slashes go, so "/dev/sr0/" becomes "/dev/sr0"; the size check keeps a lone "/"
        // from becoming empty.
        while (drive.size() > 1 && drive.endsWith(QLatin1Char('/')))
          drive.chop(1);
        FFrame.SetCellText(QStringLiteral("cn_path"), drive, false, row);
        FFrame.SetCellText(QStringLiteral("cn_filename"),
                           QStringLiteral("track%1.cda").arg(i + 1, 2, 10, QLatin1Char('0')), false, row);
      }
      const auto text = [&](const char *Id, const QString &Value) {
        return SetCellTextIfEmpty(QLatin1String(Id), Value, overwrite, row);
      };
      const auto number = [&](const char *Id, int Value) { SetVisibleCellInteger(QLatin1String(Id), Value, row); };
      if (text("cn_title", track->Title)) {
        FFrame.FModel->SetCell(row, kMultipleArtistsCell, false);
        FFrame.FModel->SetCell(row, kArtistsCell, QString());
      }
      text("cn_artist", track->Artist);
      text("cn_genre", track->Genre);
      number("cn_currenttrack", track->Number);
      text("cn_language", track->Language);
      number("cn_bpm", bpmOf(track->Bpm));
      text("cn_subtitle", track->Subtitle);
      text("cn_remix", track->Remix);
      text("cn_comment", track->Comment);
      text("cn_titlesortorder", track->SortName);
      number("cn_recyear", track->RecordingYear);
      text("cn_media", track->Media);
      text("cn_album", album->Name);
      text("cn_publisher", album->Label);
      number("cn_releasetype", album->ReleaseType);
      number("cn_totaltracks", album->TrackCount());
      // The track's own composer comes first; the album's stands in only when the track has none.
      text("cn_composer", FFrame.FTools->CorrectedText(track->Composer.isEmpty() ? album->Composer : track->Composer));
      if (album->CurrentCd != 1 && album->TotalCds != 1) {
        number("cn_currentcd", album->CurrentCd);
        number("cn_totalcds", album->TotalCds);
      }
      // Written after the album's CD number, so a disc given for the track itself wins. A negative
      // Disc means that none was given.
      if (track->Disc >= 0)
        number("cn_currentcd", track->Disc);
      number("cn_relyear", album->ReleaseYear);
      text("cn_albumartist", album->Artist);
      text("cn_albumsortorder", album->SortName);
      text("cn_CatalogID", album->CatalogNumber);
    }
    for (int row = 0; row < FFrame.RowCount(); ++row)
      FFrame.cellEdited(row, 0);
  }
  FFrame.FModel->AllCellsChanged();
  FFrame.updateEmptyHint();
  // True when the result has no album or its first album has no track. The count is tested first,
  // so Album(0) is not touched for an empty result.
  return parser.AlbumCount() == 0 || parser.Album(0)->TrackCount() == 0;
}

// ---------------------------------------------------------------------------- audio CDs

void TDataEnterFrameLoaders::LoadAudioCDTracks(int DriveIndex, bool WithCheckBoxes)
{
  FFrame.EndCellEdit();
  FFrame.FModel->ClearRows();
  // Without a TCddb at hand one is made on the first load. FOwnCddb keeps it alive, so FCddb stays
  // valid for the next load and the drive need not be selected again.
  if (!FCddb) {
    FOwnCddb = std::make_unique<TCddb>();
    FOwnCddb->InternalTOCRetrieve = true;
    FCddb = FOwnCddb.get();
  }
  if (FCddb->CurrentDriveIndex() != DriveIndex || FCddb->DriveList.Count == 0)
    FCddb->SelectDrive(DriveIndex);
  // The selection is checked by reading the index back. If the drive did not become current, the
  // device name stays empty, the track count below becomes 0 and the grid stays without rows.
  FCDDrive = FCddb->CurrentDriveIndex() == DriveIndex ? FCddb->CurrentDriveDevice() : QString();
  const TTOC &toc = FCddb->GetCDInfo().TOC;
  // An audio CD holds at most 99 tracks, which also fits the two digits of the file names below.
  const int count = FCDDrive.isEmpty() ? 0 : std::clamp(toc.TrackCount, 0, 99);
  FFrame.FModel->SetCheckable(WithCheckBoxes);
  FFrame.FModel->AppendRows(count);
  const auto seconds = [](const TTOCEntry &Entry) { return Entry.Minute * 60 + Entry.Second; };
  for (int t = 1; t <= count; ++t) {
    const int row = t - 1;
    const int start = seconds(toc.Tracks[t - 1]);
    // A track ends where the next begins, and the last one at the lead-out. Tracks is counted from
    // 0 and t from 1, so Tracks[t] is already the next track. A start at 0:02 and a next start at
    // 4:10 give 250 - 2 = 248 seconds.
    const int end = t == count ? seconds(toc.LeadOut) : seconds(toc.Tracks[t]);
    FFrame.SetCellInteger(QStringLiteral("cn_length"), end - start, false, row);
    FFrame.SetCellInteger(QStringLiteral("cn_currenttrack"), t, false, row);
    FFrame.SetCellInteger(QStringLiteral("cn_totaltracks"), count, false, row);
    FFrame.SetCellText(QStringLiteral("cn_path"), FCDDrive, false, row);
    FFrame.SetCellText(QStringLiteral("cn_filename"), QStringLiteral("track%1.cda").arg(t, 2, 10, QLatin1Char('0')),
                       false, row);
  }
  FFrame.FModel->AllCellsChanged();
  FFrame.updateEmptyHint();
}

// ---------------------------------------------------------------------------- subtracks

void TDataEnterFrameLoaders::LoadSubtracks(const TSubtrackManager &Manager, const QList<int> &Ids)
{
  FFrame.EndCellEdit();
  // Rows already in the grid are reused, not cleared, so cells that the loop below does not write
  // keep their content.
  setRowCountTo(Manager.GetCount());
  for (int row = 0; row < Manager.GetCount(); ++row) {
    const TSubtrack &sub = Manager.GetSubtrack(row);
    const auto text = [&](const char *Id, const QString &Value) {
      FFrame.SetCellText(QLatin1String(Id), Value, false, row);
    };
    const auto number = [&](const char *Id, int Value) { FFrame.SetCellInteger(QLatin1String(Id), Value, false, row); };
    // GetSubtracks walks the same table in the other direction, so a text added to it is both
    // loaded and read back.
    for (const TSubtrackText &t : kSubtrackTexts)
      text(t.Id, sub.*t.Member);
    number("cn_currentcd", sub.CurrentCD);
    number("cn_totalcds", sub.TotalCD);
    number("cn_relyear", sub.ReleaseYear);
    number("cn_bpm", bpmOf(sub.BPM));
    number("cn_length", sub.SongLength);
    number("cn_rating", sub.Rating);
    number("cn_recyear", sub.RecordingYear);
    number("cn_obscure", sub.Obscure);
    // The id travels with the row and comes back as Tag in GetSubtracks. Rows beyond the end of
    // Ids get 0.
    FFrame.FModel->SetCell(row, kRowIdCell, row < Ids.size() ? Ids.at(row) : 0);
    TMultipleArtists artists;
    artists.LoadFromString(sub.Artist, sub.Artist, sub.MultipleArtists);
    FFrame.FModel->SetCell(row, kMultipleArtistsCell, artists.IsMultiple());
    if (artists.IsMultiple())
      text("cn_artist", artists.GetDisplayText());
    // The stored form is kept beside the display text. GetSubtracks returns it only while the
    // multiple-artists flag of the row is set.
    FFrame.FModel->SetCell(row, kArtistsCell, sub.MultipleArtists);
  }
  FFrame.FModel->AllCellsChanged();
  FFrame.updateEmptyHint();
}

// Appends one entry per row and does not clear List first, so a caller that wants only the grid's
// rows passes an empty list.
void TDataEnterFrameLoaders::GetSubtracks(QList<TSubtrack> &List) const
{
  for (int row = 0; row < FFrame.RowCount(); ++row) {
    TSubtrack sub;
    const auto text = [&](const char *Id) { return FFrame.GetCellText(QLatin1String(Id), row); };
    const auto number = [&](const char *Id) { return FFrame.GetCellInteger(QLatin1String(Id), row); };
    for (const TSubtrackText &t : kSubtrackTexts)
      sub.*t.Member = text(t.Id);
    sub.CurrentCD = number("cn_currentcd");
    sub.TotalCD = number("cn_totalcds");
    sub.ReleaseYear = number("cn_relyear");
    sub.RecordingYear = number("cn_recyear");
    // An empty or missing BPM stays empty rather than becoming "-1".
    const int bpm = number("cn_bpm");
    // A BPM of 0 also becomes an empty text, which mirrors LoadSubtracks, where bpmOf turns an
    // empty text into 0.
    sub.BPM = bpm > 0 ? QString::number(bpm) : QString();
    sub.SongLength = std::max(number("cn_length"), 0);
    // A missing rating column is no rating, not the low byte of -1.
    sub.Rating = quint8(std::max(number("cn_rating"), 0) & 0xFF);
    sub.MultipleArtists = FFrame.FModel->Cell(row, kMultipleArtistsCell).toBool()
                              ? FFrame.FModel->Cell(row, kArtistsCell).toString()
                              : QString();
    sub.Tag = FFrame.FModel->Cell(row, kRowIdCell).toInt();
    sub.Obscure = std::max(number("cn_obscure"), 0);
    List.append(sub);
  }
}

// ---------------------------------------------------------------------------- cue sheets

int TDataEnterFrameLoaders::CueTimeSeconds(const QString &Time)
{
  // Only minutes and seconds count; the frames after the second colon are ignored: "03:25:40"
  // gives 3 * 60 + 25 = 205. Minutes may exceed 59.
  const QStringList parts = Time.trimmed().split(QLatin1Char(':'));
  const auto part = [&](int Index) {
    bool ok = false;
    const int value = Index < parts.size() ? parts.at(Index).toInt(&ok) : 0;
    // A missing, unreadable or negative part counts as 0, so "4" is 240 seconds and an empty text
    // is 0.
    return ok && value >= 0 ? value : 0;
  };
  return part(0) * 60 + part(1);
}

// IndexTimes alone decides the number of rows; shorter lists of performers or titles leave the
// remaining cells unset. The sheet has no lengths, so they are worked out from neighbouring start
// times and, for the last track, from the audio file.
void TDataEnterFrameLoaders::LoadCueLists(const QStringList &IndexTimes, const QStringList &Performers,
                                          const QString &AudioFile, const QStringList &Titles)
{
  FFrame.EndCellEdit();
  FFrame.FModel->ClearRows();
  // Without this return, IndexTimes.last() further down would be called on an empty list.
  if (IndexTimes.isEmpty()) {
    FFrame.updateEmptyHint();
    return;
  }
  FFrame.FModel->AppendRows(int(IndexTimes.size()));
  for (int row = 0; row < IndexTimes.size(); ++row) {
    if (row < Performers.size())
      FFrame.SetCellText(QStringLiteral("cn_artist"), Performers.at(row), false, row);
    if (row < Titles.size())
      FFrame.SetCellText(QStringLiteral("cn_title"), Titles.at(row), false, row);
    // Each start time closes the row before it: 00:00, 03:25 and 07:00 give 205 seconds for row 0
    // and 215 for row 1, while row 2 waits for the audio file.
    if (row > 0)
      FFrame.SetCellInteger(QStringLiteral("cn_length"),
                            CueTimeSeconds(IndexTimes.at(row)) - CueTimeSeconds(IndexTimes.at(row - 1)), false,
                            row - 1);
  }
  // The grid is refreshed before the audio file is opened, because a failed read throws. The rows
  // then stay visible, with just the last length not set.
  FFrame.FModel->AllCellsChanged();
  FFrame.updateEmptyHint();
  TVXAAudioFile audio;
  if (!audio.LoadFromFile(AudioFile))
    throwLoadError(QStringLiteral("%1 could not be read").arg(AudioFile));
  // The last track runs to the end of the audio: a file of 600 seconds with a last start at 07:00
  // leaves 600 - 420 = 180.
  FFrame.SetCellInteger(QStringLiteral("cn_length"),
                        audio.GetStreamInfo().SongLength - CueTimeSeconds(IndexTimes.last()), false,
                        FFrame.RowCount() - 1);
  FFrame.FModel->AllCellsChanged();
}

void TDataEnterFrameLoaders::SaveCueSheet(const QString &CueFile, const QString &AudioFile) const
{
  // Only the file name goes in, without its folder, so the sheet finds the audio when both lie in
  // the same folder.
  QString text =
      QStringLiteral("FILE %1 %2\r\n").arg(cueQuoted(QFileInfo(AudioFile).fileName()), cueFileType(AudioFile));
  for (int row = 0; row < FFrame.RowCount(); ++row) {
    // Start times are not stored but summed from the lengths of the rows above, so an unset length
    // moves the following tracks forward.
    const int offset = GetStartOffset(row);
    text += QStringLiteral("  TRACK %1 AUDIO\r\n").arg(row + 1, 2, 10, QLatin1Char('0'));
    text += QStringLiteral("    TITLE %1\r\n").arg(cueQuoted(FFrame.GetCellText(QStringLiteral("cn_title"), row)));
    text += QStringLiteral("    PERFORMER %1\r\n").arg(cueQuoted(FFrame.GetCellText(QStringLiteral("cn_artist"), row)));
    // Lengths are whole seconds, so the frames are always 00: an offset of 205 becomes 03:25:00.
    // Two digits are a minimum, and 6000 seconds give 100:00:00.
    text += QStringLiteral("    INDEX 01 %1:%2:00\r\n")
                .arg(offset / 60, 2, 10, QLatin1Char('0'))
                .arg(offset % 60, 2, 10, QLatin1Char('0'));
  }
  // QSaveFile replaces the target only in commit, so a failed open or write leaves an existing cue
  // sheet as it was.
  QSaveFile file(CueFile);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
    throwLoadError(QStringLiteral("%1 could not be written: %2").arg(CueFile, file.errorString()));
}

// ---------------------------------------------------------------------------- file-name lists

void TDataEnterFrameLoaders::LoadFileNameList(const QString &TextFile)
{
  FFrame.EndCellEdit();
  TWaitCursor wait;
  QFile file(TextFile);
  // The file is opened and read before the rows are cleared, so the grid keeps its content when
  // the file cannot be opened.
  if (!file.open(QIODevice::ReadOnly))
    throwLoadError(QStringLiteral("%1 could not be read: %2").arg(TextFile, file.errorString()));
  QString text = QString::fromUtf8(file.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // A closing line break yields one empty entry too many: "a", "b" and a final break split into
  // three parts. An empty file also ends with no rows this way, while blank lines in the middle
  // keep their row.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast(); // the end of the last line
  FFrame.FModel->ClearRows();
  FFrame.FModel->AppendRows(int(lines.size()));
  for (int row = 0; row < lines.size(); ++row) {
    const QString name = SubtrackNameOfLine(lines.at(row));
    TSubtrack fields;
    if (!MatchSubtrackName(name, fields)) {
      // No file-name template fits: the name is the title.
      FFrame.SetCellText(QStringLiteral("cn_title"), name, false, row);
      continue;
    }
    FFrame.SetCellText(QStringLiteral("cn_artist"), fields.Artist, false, row);
    FFrame.SetCellText(QStringLiteral("cn_title"), fields.Title, false, row);
    FFrame.SetCellText(QStringLiteral("cn_subtitle"), fields.Subtitle, false, row);
    FFrame.SetCellText(QStringLiteral("cn_remix"), fields.Remix, false, row);
    FFrame.SetCellInteger(QStringLiteral("cn_currentcd"), fields.CurrentCD, false, row);
    FFrame.SetCellInteger(QStringLiteral("cn_totalcds"), fields.TotalCD, false, row);
    FFrame.SetCellInteger(QStringLiteral("cn_relyear"), fields.ReleaseYear, false, row);
    FFrame.SetCellInteger(QStringLiteral("cn_bpm"), bpmOf(fields.BPM), false, row);
  }
  FFrame.FModel->AllCellsChanged();
  FFrame.updateEmptyHint();
}

// ---------------------------------------------------------------------------- lengths

int TDataEnterFrameLoaders::GetStartOffset(int Row) const
{
  // Adds up the rows before Row, without Row itself; an empty or negative length counts as 0.
  // Lengths of 200, -1 and 180 give row 2 an offset of 200, and a Row past the end gives the total
  // of 380.
  int offset = 0;
  for (int row = 0; row < Row && row < FFrame.RowCount(); ++row)
    offset += std::max(FFrame.GetCellInteger(QStringLiteral("cn_length"), row), 0);
  return offset;
}

void TDataEnterFrameLoaders::SetFocusedLength(int Seconds)
{
  if (FFrame.focusedRow() < 0)
    return;
  FFrame.SetCellInteger(QStringLiteral("cn_length"), Seconds, false, FFrame.focusedRow());
  FFrame.FGrid->viewport()->update();
}

void TDataEnterFrameLoaders::FixLastLength()
{
  if (FFrame.IndexOfColumn(QStringLiteral("cn_length")) < 0 || FFrame.RowCount() == 0)
    return;
  const int last = FFrame.RowCount() - 1;
  // A length that is already there is kept; only a missing or zero one is worked out.
  if (FFrame.GetCellInteger(QStringLiteral("cn_length"), last) > 0)
    return;
  const int sum = GetStartOffset(last);
  // A sum of 0 means a single row or no known lengths above, and the last length is then left
  // alone. Otherwise it gets the remainder: with FTotalLength 600 and a sum of 420, that is 180.
  // FTotalLength has to be set before this call.
  if (sum > 0)
    FFrame.SetCellInteger(QStringLiteral("cn_length"), FTotalLength - sum, false, last);
  FFrame.FGrid->viewport()->update();
}
