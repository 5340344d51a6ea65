// The grid's traffic with files and the collection: rows filled from audio files (or, for an
// item whose file is not there, from the collection), rows written into tags, the spreadsheet
// apply, and rows added to the collection as new items.

#include "tageditor/grid/DataEnterFrameFilesUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tageditor/grid/TagApplyGuardsUnit.h"
#include "tags/KeyedPropertyGetter.h"
#include "tags/TagLibrarySettings.h"
#include "ui/dialogs/FormSettingsUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <stdexcept>

namespace DataEnterFrameFiles {

using H = TVXAClassHelper;

QString errorText(const std::exception &Error) { return QString::fromUtf8(Error.what()); }

// The pending tag holds every property of the file, so that the writer loses nothing.
void copyFileTagsToID3v2(TVXAAudioFile &Audio, const QString &FileName)
{
  Audio.FrameEditor().CopyAllPropertiesToID3v2();
  Audio.MergeTagsIntoID3v2();
  if (TVXAClassHelper::IsFLACFile(FileName))
    Audio.FrameEditor().CopyVorbisPicturesToID3v2();
  else if (TVXAClassHelper::IsWMAFile(FileName))
    Audio.FrameEditor().CopyASFPicturesToID3v2();
}

} // namespace DataEnterFrameFiles

using namespace DataEnterFrameFiles;

TDataEnterFrameFiles::TDataEnterFrameFiles(TDataEnterFrame &Frame) : FFrame(Frame) {}

void TDataEnterFrameFiles::SetCollection(TManagementDataModule *Module, TAlbumDetailUpdateDataModule *AlbumUpdate)
{
  FManagement = Module;
  FAlbumUpdate = AlbumUpdate;
}

void TDataEnterFrameFiles::SetTagWriterPause(std::function<void()> Suspend, std::function<void()> Resume)
{
  FSuspendWriter = std::move(Suspend);
  FResumeWriter = std::move(Resume);
}

bool TDataEnterFrameFiles::isDatabaseItem(int Item) const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return !FFrame.FFileList->GetExists(Item) || H::IsCDTrackFile(FFrame.FFileList->GetFileName(Item)) ||
         (session && session->OfflineMode());
}

// ---------------------------------------------------------------------------- loading

void TDataEnterFrameFiles::LoadFilesIntoRows(TToolFileList &Files)
{
  FFrame.EndCellEdit();
  FFrame.FFileList = &Files;
  if (FFrame.RowCount() < Files.GetCount())
    FFrame.FModel->AppendRows(Files.GetCount() - FFrame.RowCount());
  const QList<int> selected = FFrame.selectedRows();
  QList<QPair<int, int>> pairs; // item, row
  if (selected.size() >= 2) {
    for (const int row : selected)
      if (row < Files.GetCount())
        pairs.append({row, row});
  } else {
    for (int i = 0; i < Files.GetCount() && i < FFrame.RowCount(); ++i)
      pairs.append({i, i});
  }
  // A load that takes a moment shows its progress from then on, and the window stays responsive
  // between two files; a quick one is over before a progress window would have been seen.
  struct TLoadProgress
  {
    bool Wanted, Shown = false;
    explicit TLoadProgress(int Count) : Wanted(Count > 1) {}
    ~TLoadProgress()
    {
      if (Shown)
        TNewProgressForm::CloseProgressForm();
    }
  } progress(static_cast<int>(pairs.size()));
  // The window is brought up to date a few times a second, not at every file.
  QElapsedTimer shown;
  shown.start();
  const int count = static_cast<int>(pairs.size());
  // The view hears of the cells once, when all are in.
  struct TQuietModel
  {
    TDataEnterModel *Model;
    explicit TQuietModel(TDataEnterModel *Quiet) : Model(Quiet) { Model->blockSignals(true); }
    ~TQuietModel()
    {
      Model->blockSignals(false);
      Model->AllCellsChanged();
    }
  } quiet(FFrame.FModel);
  for (int i = 0; i < count; ++i) {
    const auto &[item, row] = pairs.at(i);
    if (progress.Wanted && shown.elapsed() >= (progress.Shown ? 100 : 250)) {
      if (!progress.Shown)
        TNewProgressForm::ShowProgressForm(count, 6, false, {});
      progress.Shown = true;
      shown.restart();
      TNewProgressForm::UpdateProgressForm(
          Files.GetFileName(item), i + 1, count,
          Format(TLumoraTranslationEngine::GetInstance().GetMiscString(8), {i + 1, count}));
      QCoreApplication::processEvents();
    }
    LoadFileIntoRow(item, row);
  }
}

namespace DataEnterFrameFiles {

struct TTextSource
{
  const char *Id;
  int Slot; // of the facade's text property
};

constexpr TTextSource kTextSources[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...) {Id, ps##Property},
#include "core/TrackFieldTable.def"
    {"cn_comment", psComment},
    {"cn_albumsortorder", psAlbumSortOrder},
    {"cn_titlesortorder", psTitleSortOrder},
};

// The facade reads these together only as trimmed texts (its custom fields follow other rules).
constexpr bool isFacadeText(int Slot)
{
#define LUMORA_TEXT_SLOT(Name) ps##Name,
  constexpr int texts[] = {LUMORA_FACADE_TEXT_PROPERTIES(LUMORA_TEXT_SLOT)};
#undef LUMORA_TEXT_SLOT
  for (const int text : texts)
    if (text == Slot)
      return true;
  return false;
}
static_assert(std::all_of(std::begin(kTextSources), std::end(kTextSources),
                          [](const TTextSource &S) { return isFacadeText(S.Slot); }));
// Read with the columns' texts, after them.
constexpr int kRowTextSlots[] = {psArtist, psArtistSortOrder, psMultipleArtists};

struct TNumberSource
{
  const char *Id;
  int (*Get)(const TVXAAudioFile &Audio);
};

constexpr TNumberSource kNumberSources[] = {
    {"cn_obscure", [](const TVXAAudioFile &A) { return int(A.GetObscure()); }},
    {"cn_recyear", [](const TVXAAudioFile &A) { return int(A.GetRecordingYear().Year); }},
    // As the collection lists it: the recording year of a file with no release date of its own.
    {"cn_relyear", [](const TVXAAudioFile &A) { return int(A.GetListedReleaseYear().Year); }},
    {"cn_orgyear", [](const TVXAAudioFile &A) { return int(A.GetOriginalReleaseYear().Year); }},
    {"cn_currenttrack", [](const TVXAAudioFile &A) { return A.GetTrackNumber(); }},
    {"cn_totaltracks", [](const TVXAAudioFile &A) { return A.GetTrackCount(); }},
    {"cn_currentcd", [](const TVXAAudioFile &A) { return A.GetDiscNumber(); }},
    {"cn_totalcds", [](const TVXAAudioFile &A) { return A.GetDiscCount(); }},
    {"cn_bpm",
     [](const TVXAAudioFile &A) {
       const QString bpm = A.GetBPM();
       return bpm.isEmpty() ? 0 : bpm.trimmed().toInt();
     }},
    {"cn_rating", [](const TVXAAudioFile &A) { return int(A.GetRating()); }},
    {"cn_releasetype", [](const TVXAAudioFile &A) { return int(A.GetReleaseType()); }},
    {"cn_quality", [](const TVXAAudioFile &A) { return int(A.GetQuality()); }},
    {"cn_length", [](const TVXAAudioFile &A) { return int(A.GetStreamInfo().SongLength); }},
};

} // namespace DataEnterFrameFiles

const TDataEnterFrameFiles::TLoadColumns &TDataEnterFrameFiles::loadColumns()
{
  if (FLoadColumns)
    return *FLoadColumns;
  auto columns = std::make_unique<TLoadColumns>();
  for (const TTextSource &source : kTextSources)
    if (const int column = FFrame.IndexOfColumn(QLatin1String(source.Id)); column >= 0) {
      columns->Texts.append(column);
      columns->TextSlots.append(source.Slot);
    }
  for (const int slot : kRowTextSlots)
    columns->TextSlots.append(slot);
  for (const TNumberSource &source : kNumberSources)
    if (const int column = FFrame.IndexOfColumn(QLatin1String(source.Id)); column >= 0)
      columns->Numbers.append({column, source.Get});
  columns->Artist = FFrame.IndexOfColumn(QStringLiteral("cn_artist"));
  columns->ArtistSortOrder = FFrame.IndexOfColumn(QStringLiteral("cn_artistsortorder"));
  FLoadColumns = std::move(columns);
  return *FLoadColumns;
}

void TDataEnterFrameFiles::LoadFileIntoRow(int Item, int Row)
{
  if (!FFrame.FFileList || Item < 0 || Item >= FFrame.FFileList->GetCount() || Row < 0 || Row >= FFrame.RowCount())
    return;
  const QString file = FFrame.FFileList->GetFileName(Item);
  TVXAAudioFile audio;
  if (isDatabaseItem(Item)) {
    if (!FManagement || FFrame.FFileList->GetDatabaseID(Item) < 0)
      throw std::runtime_error(
          QStringLiteral("%1 is not available and the collection does not list it").arg(file).toStdString());
    QFile::remove(FManagement->LoadDatabaseTagsIntoFile(audio, FFrame.FFileList->GetDatabaseID(Item), false));
  } else if (!audio.LoadFromFile(file)) {
    throw std::runtime_error(QStringLiteral("%1 could not be read").arg(file).toStdString());
  }
  // Some sixty properties are asked of the tag, which does not change meanwhile.
  const TID3v2TagIterator::TFrameIndex frames(audio.GetID3v2Iterator());
  // A value is read from the file only when the grid has a column for it.
  // Empty texts and numbers below 1 leave the cell empty.
  const TLoadColumns &columns = loadColumns();
  QVarLengthArray<QString, 48> texts(columns.TextSlots.size());
  audio.GetTextProperties(columns.TextSlots, texts);
  const qsizetype shown = columns.Texts.size();
  for (qsizetype i = 0; i < shown; ++i)
    if (!texts[i].isEmpty())
      FFrame.FModel->SetCell(Row, columns.Texts.at(i), std::move(texts[i]));
  const QString artist = texts[shown], artistSortOrder = texts[shown + 1], multipleArtists = texts[shown + 2];
  if (columns.Artist >= 0 && !artist.isEmpty())
    FFrame.FModel->SetCell(Row, columns.Artist, artist);
  if (columns.ArtistSortOrder >= 0 && !artistSortOrder.isEmpty())
    FFrame.FModel->SetCell(Row, columns.ArtistSortOrder, artistSortOrder);
  for (const auto &[column, get] : columns.Numbers)
    if (const int value = get(audio); value >= 1)
      FFrame.FModel->SetCell(Row, column, value);

  TMultipleArtists artists;
  artists.LoadFromString(artist, artistSortOrder, multipleArtists);
  FFrame.FModel->SetCell(Row, kMultipleArtistsCell, artists.IsMultiple());
  if (artists.IsMultiple())
    FFrame.SetCellText(QStringLiteral("cn_artist"), artists.GetDisplayText(), false, Row);
  FFrame.FModel->SetCell(Row, kArtistsCell, artists.GetStoredText());
}

// ---------------------------------------------------------------------------- the spreadsheet apply

void TDataEnterFrameFiles::applyRow(int Row, const QString &FileName)
{
  const int item = Row;
  const qint32 id = FFrame.FFileList->GetDatabaseID(item);
  const QString tagFile = FFrame.FFileList->GetID3v2BackupFile(item);
  const bool database = isDatabaseItem(item);
  TVXAAudioFile audio;
  if (database) {
    // The collection's values first, so that what the grid has no column for is kept.
    if (!FManagement || id < 0)
      throw std::runtime_error(
          QStringLiteral("%1 is not available and the collection does not list it").arg(FileName).toStdString());
    QFile::remove(FManagement->LoadDatabaseTagsIntoFile(audio, id, true));
  } else if (!audio.LoadFromFile(FileName)) {
    throw std::runtime_error(QStringLiteral("%1 could not be read").arg(FileName).toStdString());
  }
  const TTagPresence existing = audio.GetExistingTags();
  copyFileTagsToID3v2(audio, FileName);
  TAddCustomDBItemHelper record;
  WriteRowToAudioFile(Row, audio, false, TLockedFields{}, record);
  // A subtrack list edited for the file goes into its tag.
  TJobList &jobs = GetJobList();
  if (const int job = jobs.IndexOfJob(jkSubtrack, FileName); job >= 0) {
    TVXAAudioFile subtracks;
    if (subtracks.LoadFromFile(jobs.GetItem(job).Info))
      audio.SetSubtracks(subtracks.GetSubtracks());
    jobs.RemoveJob(jkSubtrack, FileName);
  }
  audio.SetID3v2PaddedSize(TagLibrarySettings().PadSize());
  try {
    audio.TagImages().SaveID3v2TagToFile(tagFile);
    if (existing.ID3v1 || FFrame.SaveID3v1Action->isChecked())
      audio.TagImages().SaveID3v1TagToFile(FFrame.FFileList->GetID3v1BackupFile(item), false, false);
    else
      QFile::remove(FFrame.FFileList->GetID3v1BackupFile(item));
    if (existing.Lyrics3 || FFrame.SaveLyrics3Action->isChecked())
      audio.TagImages().SaveLyrics3TagToFile(FFrame.FFileList->GetLyrics3BackupFile(item));
    else
      QFile::remove(FFrame.FFileList->GetLyrics3BackupFile(item));
    // The pending tag is the whole tag: the writer replaces the file's fields with it.
    FFrame.FFileList->SetKeepExistingFields(item, false);
    FFrame.FFileList->SetProcessed(item, !database);
    if (database)
      FManagement->UpdateDetailFromTagFile(id, tagFile, H::DateTimeToFileDate(QFileInfo(FileName).lastModified()));
    else if (QString error; !FManagement->UpdateFileDetailsFromTagFile(FileName, tagFile, true, false, error))
      throw std::runtime_error(error.toStdString());
  } catch (const std::exception &Error) {
    // This row's tags stay as they were; the other rows go on.
    FFrame.FFileList->SetProcessed(item, false);
    const QString message = QStringLiteral("The tags of %1 could not be saved: %2").arg(FileName, errorText(Error));
    LogMessage(message, llError);
    MessageDlg(message, mtInformation, mbOK);
  }
}

void TDataEnterFrameFiles::SaveToTagBackupFiles(const TLockedFields &LockedFields, TToolFileList *Files)
{
  FFrame.EndCellEdit();
  TToolFileList *list = Files ? Files : FFrame.FFileList;
  if (!list)
    return;
  int item = 0;
  for (int row = 0; row < FFrame.RowCount() && item < list->GetCount(); ++row) {
    if (FFrame.FMode == demCDRip && !FFrame.FModel->IsChecked(row))
      continue;
    const QString file = list->GetFileName(item);
    const QString tagFile = list->GetID3v2BackupFile(item);
    try {
      // What the item holds so far: its pending tag, else its file, else the collection's values.
      TVXAAudioFile audio;
      if (QFileInfo::exists(tagFile)) {
        if (!audio.LoadFromFile(tagFile))
          throw std::runtime_error(QStringLiteral("%1 could not be read").arg(tagFile).toStdString());
      } else if (FFrame.FMode == demCDRip) {
        // A CD track holds no tags: the row's values are all there is.
      } else if (QFileInfo::exists(file)) {
        if (!audio.LoadFromFile(file))
          throw std::runtime_error(QStringLiteral("%1 could not be read").arg(file).toStdString());
        copyFileTagsToID3v2(audio, file);
      } else {
        const int id = list->GetDatabaseID(item);
        if (!FManagement || id < 0)
          throw std::runtime_error(
              QStringLiteral("%1 is not available and the collection does not list it").arg(file).toStdString());
        QFile::remove(FManagement->LoadDatabaseTagsIntoFile(audio, id, true));
      }
      audio.SetID3v2PaddedSize(TagLibrarySettings().PadSize());
      audio.FrameEditor().ClearTags(true, true, false, false, false);
      TAddCustomDBItemHelper record;
      WriteRowToAudioFile(row, audio, true, LockedFields, record);
      audio.TagImages().SaveID3v2TagToFile(tagFile);
      if (FFrame.SaveID3v1Action->isChecked())
        audio.TagImages().SaveID3v1TagToFile(list->GetID3v1BackupFile(item), false, false);
      if (FFrame.SaveLyrics3Action->isChecked())
        audio.TagImages().SaveLyrics3TagToFile(list->GetLyrics3BackupFile(item));
    } catch (const std::exception &Error) {
      const QString message = QStringLiteral("The tags of %1 could not be saved: %2").arg(file, errorText(Error));
      LogMessage(message, llError);
      MessageDlg(message, mtInformation, mbOK);
    }
    ++item;
  }
}

bool TDataEnterFrameFiles::ApplyToFiles()
{
  FFrame.EndCellEdit();
  if (!FFrame.FFileList || !FManagement)
    return false;
  const int count = std::min(FFrame.RowCount(), FFrame.FFileList->GetCount());
  TLumoraSession *session = TLumoraSession::GetSession();
  TTagApplySession applying;
  TTagWriterPause pause(FSuspendWriter, FResumeWriter, session && session->ApplyingTags());
  TAdoConnection &connection = FManagement->Connection();
  TTagApplyProgress progress(nullptr, count);
  quint64 registered = 0;
  // The rows rewritten here and the albums regrouped after them reach the views once.
  TChangeBatch announced;
  try {
    connection.BeginTrans();
    for (int row = 0; row < count; ++row) {
      const QString file = FFrame.FFileList->GetFileName(row);
      TNewProgressForm::StepProgressForm(file);
      applyRow(row, file);
    }
    // The new tags are kept on disk as pending jobs before the rows show them: an end of the
    // program before they are written into the files leaves them to the next start.
    registered = GetPendingJobList().AddWriteBackJobs(*FFrame.FFileList);
    connection.CommitTrans();
    // This grid's own transaction holds the rows: they are announced after its commit.
    ChangeAnnouncements::TracksChanged();
  } catch (const std::exception &Error) {
    // Nothing of the rolled-back rows took place.
    announced.Discard();
    if (connection.InTransaction())
      connection.RollbackTrans();
    if (registered)
      GetPendingJobList().EndWriteBack(registered);
    for (int i = 0; i < FFrame.FFileList->GetCount(); ++i)
      FFrame.FFileList->SetProcessed(i, false);
    pause.End();
    progress.Close();
    applying.End();
    const QString message = QStringLiteral("The tags were not applied: %1").arg(errorText(Error));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  pause.End();
  try {
    FManagement->UpdateArtistsAndGenres(false);
    QStringList names;
    for (int i = 0; i < FFrame.FFileList->GetCount(); ++i)
      names << FFrame.FFileList->GetFileName(i);
    if (FAlbumUpdate)
      FAlbumUpdate->RegroupAlbums(names, true);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Spreadsheet tag editor: regrouping albums: ") + errorText(Error), llError);
  }
  return true;
}

// ---------------------------------------------------------------------------- into tags

void TDataEnterFrameFiles::WriteRowToAudioFile(int Row, TVXAAudioFile &AudioFile, bool KeepMode,
                                               const TLockedFields &LockedFields, TAddCustomDBItemHelper &Record) const
{
  const auto text = [&](const char *Id) { return FFrame.GetCellText(QLatin1String(Id), Row); };
  const auto number = [&](const char *Id) { return FFrame.GetCellInteger(QLatin1String(Id), Row); };
  // A cell without value: the setters take -1 for "no number".
  const auto countOf = [&](const char *Id) { return number(Id) >= 1 ? number(Id) : -1; };

  // The texts of the track-field table as the grid holds them; the displayed artist and the
  // comment are derived in the track row but edited here as plain texts. In keep mode a locked or
  // empty cell leaves the file's value; the sort orders follow below.
  struct TTextField
  {
    const char *Id;
    int Lock;
    void (TVXAAudioFile::*Set)(const QString &);
  };
  static const TTextField texts[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...)                   \
  {Id, Lock, &TVXAAudioFile::Set##Property},
#include "core/TrackFieldTable.def"
      {"cn_artist", 11, &TVXAAudioFile::SetArtist},
      {"cn_comment", 0, &TVXAAudioFile::SetComment},
  };
  // A field whose column the grid lacks keeps the file's value.
  const auto has = [this](const char *Id) { return FFrame.IndexOfColumn(QLatin1String(Id)) >= 0; };
  for (const TTextField &field : texts) {
    if (field.Set == &TVXAAudioFile::SetAlbumArtistSortOrder || !has(field.Id))
      continue;
    const QString value = text(field.Id);
    if (field.Lock < 0 || !KeepMode || (!LockedFields[static_cast<size_t>(field.Lock)] && !value.isEmpty()))
      (AudioFile.*field.Set)(value);
  }

  if (has("cn_artist") && (!KeepMode || !LockedFields[11])) {
    TMultipleArtists artists;
    artists.LoadFromString(text("cn_artist"), text("cn_artist"), FFrame.FModel->Cell(Row, kArtistsCell).toString());
    AudioFile.SetMultipleArtists(artists.IsMultiple() ? artists.GetStoredText() : QString());
  }

  struct TSortOrder
  {
    const char *Id;
    QString (TVXAAudioFile::*Source)() const;
    void (TVXAAudioFile::*Set)(const QString &);
  };
  static const TSortOrder sortOrders[] = {
      {"cn_artistsortorder", &TVXAAudioFile::GetArtist, &TVXAAudioFile::SetArtistSortOrder},
      {"cn_albumsortorder", &TVXAAudioFile::GetAlbum, &TVXAAudioFile::SetAlbumSortOrder},
      {"cn_albumartistsortorder", &TVXAAudioFile::GetAlbumArtist, &TVXAAudioFile::SetAlbumArtistSortOrder},
      {"cn_titlesortorder", &TVXAAudioFile::GetTitle, &TVXAAudioFile::SetTitleSortOrder},
  };
  for (const TSortOrder &field : sortOrders) {
    if (FFrame.IndexOfColumn(QLatin1String(field.Id)) >= 0)
      (AudioFile.*field.Set)(text(field.Id));
    else if (FFrame.AutoSortOrderAction->isChecked())
      (AudioFile.*field.Set)(H::MakeSortName((AudioFile.*field.Source)(), FormSettings().GetAutoSortWordList()));
  }

  // A year keeps the month and day the file's date of that field has.
  const auto date = [](int Year, const TTagDateTime &Current) {
    TTagDateTime d;
    d.Year = Year;
    d.Month = Current.Month;
    d.Day = Current.Day;
    d.Hour = d.Minute = d.Second = 0;
    return d;
  };
  // A release year that only repeats the recording year the file was listed by is no date of its
  // own: it is not written, and the collection goes on listing the recording year.
  const bool ownRelease = !TVXAAudioFileHelper::DateIsEmpty(AudioFile.GetReleaseYear());
  const int listedRelease = AudioFile.GetListedReleaseYear().Year > 0 ? AudioFile.GetListedReleaseYear().Year : -1;
  if (has("cn_recyear"))
    AudioFile.SetRecordingYear(date(number("cn_recyear"), AudioFile.GetRecordingYear()));
  if (has("cn_orgyear"))
    AudioFile.SetOriginalReleaseYear(date(number("cn_orgyear"), AudioFile.GetOriginalReleaseYear()));
  if (has("cn_relyear") && (!KeepMode || (!LockedFields[2] && number("cn_relyear") != -1)) &&
      (ownRelease || number("cn_relyear") != listedRelease))
    AudioFile.SetReleaseYear(date(number("cn_relyear"), AudioFile.GetReleaseYear()));

  if (!(LockedFields[1] && FFrame.FMode != demFiles)) {
    if (has("cn_currenttrack"))
      AudioFile.SetTrackNumber(countOf("cn_currenttrack"));
    if (has("cn_totaltracks"))
      AudioFile.SetTrackCount(countOf("cn_totaltracks"));
  }
  if (has("cn_currentcd"))
    AudioFile.SetDiscNumber(countOf("cn_currentcd"));
  if (has("cn_totalcds"))
    AudioFile.SetDiscCount(countOf("cn_totalcds"));

  const int bpm = number("cn_bpm");
  if (has("cn_bpm")) {
    if (!KeepMode)
      AudioFile.SetBPM(bpm >= 1 ? QString::number(bpm) : QString());
    else if (!LockedFields[7] && bpm >= 1)
      AudioFile.SetBPM(QString::number(bpm));
  }

  if (has("cn_obscure"))
    AudioFile.SetObscure(std::max(number("cn_obscure"), 0));
  if (has("cn_rating"))
    AudioFile.SetRating(std::clamp(number("cn_rating"), 0, 255));
  if (has("cn_quality"))
    AudioFile.SetQuality(static_cast<quint8>(std::clamp(number("cn_quality"), 0, 255)));
  if (has("cn_releasetype"))
    AudioFile.SetReleaseType(std::max(number("cn_releasetype"), 0));

  const QString path = text("cn_path");
  const QString name = text("cn_filename");
  Record.FileName = path.isEmpty() ? name : LumoraPaths::WithSlash(path) + name;
  Record.SongLength = std::max(number("cn_length"), 0);
  if (FFrame.FMode == demAudioCDItems) {
    Record.Bitrate = 1411;
    Record.Frequency = 44100;
  } else {
    // A grid without these columns stores no bitrate rather than -1.
    Record.Bitrate = std::max(number("cn_bitrate"), 0);
    Record.Frequency = std::max(number("cn_frequency"), 0);
  }
}

std::optional<TAddFilesResult>
TDataEnterFrameFiles::AddRowsToDatabase(TManagementDataModule &Module, int VolumeId,
                                        std::function<void(const TAddFilesResult &)> OnFinished)
{
  FFrame.EndCellEdit();
  if (FFrame.RowCount() == 0)
    return std::nullopt;
  TVXAAudioFile audioFile;
  TAddCustomDBItemHelper record;
  const TLockedFields none{};
  QStringList tagFiles;
  TAddCustomItemList items;
  const QString tempFolder =
      L2Global() ? L2Global()->GetTempFolder() : LumoraPaths::WithSlash(LumoraPaths::PrivateTempFolder());
  try {
    for (int row = 0; row < FFrame.RowCount(); ++row) {
      audioFile.FrameEditor().ClearTags(true, true, true, true, true);
      WriteRowToAudioFile(row, audioFile, true, none, record);
      items.emplace_back(record);
      const QString tagFile = tempFolder + TL2Global::NewGUIDString() + QStringLiteral(".ID32");
      audioFile.TagImages().SaveID3v2TagToFile(tagFile);
      tagFiles << tagFile;
    }
  } catch (...) {
    for (const QString &file : std::as_const(tagFiles))
      QFile::remove(file);
    throw;
  }
  return Module.AddGridRowsToDatabase(tagFiles, items, FFrame.FMode == demCustomItems, VolumeId, std::move(OnFinished));
}
