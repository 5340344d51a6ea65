/*
 * Sets one value, such as a genre, rating or track number, in the tags of many audio files. Two
 * routes share the same preparation, which merges a file's tags into ID3v2 and then sets the
 * value. The direct route writes each file at once and can read its database row back. The list
 * route leaves the audio file alone: it saves the change set into the tag files of a tool-file
 * list and updates the row from there. A failure to prepare or write one file is logged and the
 * loop goes on with the next. The database module is a shared pointer that may be null, in which
 * case the row updates are left out.
 */
#include "database/tagjobs/TagUpdateManagerUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tags/TagLibrarySettings.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <initializer_list>

namespace {

// Atomic because it may be set on one thread and read on another. Each run loads it once and uses
// that pointer to its end; nothing here deletes it.
std::atomic<TManagementDataModule *> GModule{nullptr};

// The rules of the value writers; the tag preferences come from the tag library's settings.
struct TValueSettings
{
  bool AutoSetSortOrder = true;
  bool WMASupport = false;
  QString SortWords;
};

// Read once at the start of a run, so one change of settings midway does not treat files of the
// same run differently. Without a global object, the sort order default of true stands.
TValueSettings ReadSettings()
{
  TValueSettings s;
  if (TL2Global *global = L2Global())
    s.AutoSetSortOrder = global->Settings().GetAutoSetSortOrder();
  s.WMASupport = TLumoraSession::GetSession()->WMASupport();
  s.SortWords = TLumoraSession::GetSession()->AutoSortWordList();
  return s;
}

bool OneOf(TAudioFileType Type, std::initializer_list<TAudioFileType> Types)
{
  for (TAudioFileType t : Types)
    if (t == Type)
      return true;
  return false;
}

bool IsCDTrack(const QString &FileName) { return FileName.endsWith(QStringLiteral(".cda"), Qt::CaseInsensitive); }

// The numbers are compared with the tvk constants, so renumbering those requires changing this
// list too. It decides what clearing a value writes and what WriteFile passes to
// TNumericValueUpdate.
bool IsNumericKind(quint8 Kind)
{
  for (int k : {4, 5, 6, 9, 12, 13, 14, 16, 21})
    if (k == Kind)
      return true;
  return false;
}

// Date is a copy of the file's present date. Only its year is exchanged, so a date in May 1998 set
// to 2001 stays in May.
void SetYear(TTagDateTime Date, int Year, void (TVXAAudioFile::*Setter)(const TTagDateTime &), TVXAAudioFile &File)
{
  Date.Year = Year;
  (File.*Setter)(Date);
}

// Sets the value in the merged tag. Ex: the differences of the tool-file-list writer.
void SetValue(TVXAAudioFile &File, const QVariant &Value, quint8 Kind, bool Ex, const TValueSettings &Settings,
              int TrackNumber = -1, int TrackCount = -1)
{
  // Both readings are made whatever the kind. A text that is no number reads as 0, so a numeric
  // kind given such a text sets 0.
  const QString text = Value.toString();
  const int number = Value.toInt();
  const auto sortName = [&](const QString &Name) { return TVXAClassHelper::MakeSortName(Name, Settings.SortWords); };
  switch (Kind) {
  case tvkGenre: File.SetGenre(text); break;
  case tvkArtist:
    File.SetArtist(text);
    if (Settings.AutoSetSortOrder)
      File.SetArtistSortOrder(sortName(text));
    // Only the list route empties the multiple artists; a direct write leaves them as they were.
    if (Ex)
      File.SetMultipleArtists(QString());
    break;
  case tvkAlbum: {
    // The translated text number 140 counts as no album. It becomes an empty name, so neither the
    // album nor its sort name is made from that text.
    const QString album = text == GetMiscString(140) ? QString() : text;
    File.SetAlbum(album);
    if (Settings.AutoSetSortOrder)
      File.SetAlbumSortOrder(sortName(album));
    break;
  }
  case tvkRecordingYear:
  case tvkRecordingYear2: SetYear(File.GetRecordingYear(), number, &TVXAAudioFile::SetRecordingYear, File); break;
  case tvkReleaseYear: SetYear(File.GetReleaseYear(), number, &TVXAAudioFile::SetReleaseYear, File); break;
  case tvkRating: File.SetRating(number); break;
  case tvkReleaseType: File.SetReleaseType(number); break;
  case tvkFrontCover: File.GetID3v2Iterator()->SetFrontCover(text); break;
  case tvkMood: File.SetMood(text); break;
  case tvkQuality: File.SetQuality(quint8(number)); break;
  case tvkTitle:
    File.SetTitle(text);
    if (Settings.AutoSetSortOrder)
      File.SetTitleSortOrder(sortName(text));
    break;
  case tvkClearComments:
    // The three clearing kinds act on an empty text alone. Any other text, even "0", leaves the
    // tag as it is.
    if (text.isEmpty()) {
      File.FrameEditor().DeleteComments(true);
      if (File.GetID3v2Iterator()->FindTXXX(QStringLiteral("#Lumora Comment")))
        File.SetComment(QString());
      File.FrameEditor().ClearID3v1Comment();
    }
    break;
  case tvkClearTrack:
    if (text.isEmpty()) {
      File.SetTrackNumber(-1);
      File.SetTrackCount(-1);
      File.FrameEditor().ClearID3v1Track();
    }
    break;
  case tvkNumbering:
    // Value plays no part here. The number comes from the file's position in the run, and a count
    // of -1 is passed when none is wanted.
    File.SetTrackNumber(TrackNumber);
    File.SetTrackCount(TrackCount);
    break;
  case tvkClearDisc:
    if (text.isEmpty()) {
      File.SetDiscNumber(-1);
      File.SetDiscCount(-1);
    }
    break;
  case tvkPublisher: File.SetPublisher(text); break;
  case tvkArtistSortOrder: File.SetArtistSortOrder(text); break;
  case tvkTitleSortOrder: File.SetTitleSortOrder(text); break;
  case tvkAlbumSortOrder: File.SetAlbumSortOrder(text); break;
  case tvkObscure: File.SetObscure(number); break;
  case tvkPlayCounter: File.FrameEditor().SetPlayCounter(-1); break;
  default: break;
  }
}

// Loads nothing: File holds the file's tags. Merges them into the ID3v2 tag and sets the value.
void PrepareValue(TVXAAudioFile &File, const QVariant &Value, quint8 Kind, bool Ex, const TValueSettings &Settings,
                  int TrackNumber = -1, int TrackCount = -1)
{
  // MPEG files too: the ID3v1 tag file is rebuilt from the ID3v2 tag, which must hold what only
  // the ID3v1, APEv2 or Lyrics3 tag had.
  File.FrameEditor().CopyAllPropertiesToID3v2();
  File.MergeTagsIntoID3v2();
  // Set after the merge, so that nothing copied over from the older tags can replace the new
  // value.
  SetValue(File, Value, Kind, Ex, Settings, TrackNumber, TrackCount);
  if (TagLibrarySettings().SaveTaggingTime()) {
    // Taken once, so the date and the time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    File.SetTaggingTime({now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                         now.time().minute(), now.time().second()});
  }
  // The change set is padded to the preferred size whatever room the file's own tag had.
  File.SetID3v2PaddedSize(TagLibrarySettings().PadSize());
}

// The change set of the merged tag: the ID3v2 tag, and the ID3v1 and Lyrics3v2 tags the file has.
TTagImages ChangeSetImages(TVXAAudioFile &File, quint8 Kind, const QVariant &Value)
{
  TTagImages images;
  images.ID3v2 = File.TagImages().ID3v2TagImage();
  // ID3v1 and Lyrics3 images are made only for tags the file already has; the empty optional tells
  // the callers there is none.
  const TTagPresence tags = File.GetExistingTags();
  // The second argument is true only when the release year is being set to 0. A release year of
  // 1998, or a rating of 0, gives false.
  if (tags.ID3v1)
    images.ID3v1 = File.TagImages().ID3v1TagImage(false, Kind == tvkReleaseYear && Value.toInt() == 0);
  if (tags.Lyrics3)
    images.Lyrics3 = File.TagImages().Lyrics3TagImage();
  return images;
}

// The change set saved as files; the names of tags it lacks are cleared.
TTemporaryTagFiles SaveChangeSet(TVXAAudioFile &File, quint8 Kind, const QVariant &Value, TTemporaryTagFiles Names)
{
  // Names comes in with all three file names and goes back with those of absent tags blank. The
  // caller must use the returned names, not the ones it passed.
  const TTagImages images = ChangeSetImages(File, Kind, Value);
  const auto save = [](const std::optional<QByteArray> &Image, QString &Name) {
    if (!Image) {
      Name.clear();
      return;
    }
    QFile file(Name);
    // A short write counts as a failure just like a file that cannot be opened, because a
    // truncated tag image must not be applied. The exception ends up in the caller's per-file
    // handler.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*Image) != Image->size())
      throw EVXAAudioFile(QStringLiteral("Could not write %1: %2").arg(Name, file.errorString()));
  };
  save(images.ID3v2, Names.ID3v2File);
  save(images.ID3v1, Names.ID3v1File);
  save(images.Lyrics3, Names.Lyrics3File);
  return Names;
}

// Writes the prepared tag of the loaded file into it: held in memory where the file's writer takes
// it so, else through a change set of files that nobody applies later.
bool WriteFile(TVXAAudioFile &File, const QString &FileName, quint8 Kind, const QVariant &Value)
{
  // For a rating in a FLAC file the writer is told to keep the existing fields. The list route
  // records the same decision with SetKeepExistingFields, so a change to one belongs in the other.
  const bool keep = File.FileType == aftFLAC && Kind == tvkRating;
  // A named local, so that it lives until the function returns and spans both ways of writing
  // below. An unnamed temporary would end on this line.
  const TNumericValueUpdate numeric(IsNumericKind(Kind));
  if (TTagWriteBack::TakesTagImages(FileName))
    return TThrededTagUpdateManager::ApplyTagImagesToFile(FileName, ChangeSetImages(File, Kind, Value), &File,
                                                          TagLibrarySettings().OverrideReadonly(), keep, true);
  // One GUID serves all three names and keeps runs on different threads from sharing temporary
  // files.
  const QString base = LumoraPaths::PrivateTempFolder() + TVXAClassHelper::NewGUIDString();
  const TTemporaryTagFiles files =
      SaveChangeSet(File, Kind, Value,
                    {base + QStringLiteral(".ID32"), base + QStringLiteral(".ID31"), base + QStringLiteral(".L32")});
  const bool ok =
      TThrededTagUpdateManager::ApplyTagsToFile(FileName, files.ID3v2File, files.ID3v1File, files.Lyrics3File, -1,
                                                TagLibrarySettings().OverrideReadonly(), nullptr, keep, true, nullptr);
  // Nobody applies these later: a failed write leaves no change set behind.
  if (!ok)
    for (const QString &tagFile : {files.ID3v2File, files.ID3v1File, files.Lyrics3File})
      if (!tagFile.isEmpty())
        QFile::remove(tagFile);
  return ok;
}

// One busy file is enough to stop the whole run, and the user is told why. Running jobs are asked
// about first, if a hook for that is set; then the pending list, where deferred and write-back
// jobs both count. Only one message is shown.
bool FilesAreBusy(const QStringList &Files)
{
  const TTagJobHooks hooks = GetTagJobHooks();
  int message = 0;
  if (hooks.IsAnyFileInRunningJobs && hooks.IsAnyFileInRunningJobs(Files))
    message = 238;
  else if (GetPendingJobList().ContainsAnyFile(Files))
    message = 239;
  if (message == 0)
    return false;
  MessageDlg(GetMiscString(message), mtInformation, mbOK, mrOk);
  return true;
}

// Opens the progress display when built and closes it when destroyed, so it also goes away if an
// exception leaves the run. The hooks are copied once, so opening, stepping and closing use the
// same set. Without an open hook the steps do nothing.
class TProgress
{
public:
  TProgress(bool Show, int Count, quint8 Kind) : FHooks(GetTagJobHooks()), FShown(Show && FHooks.ProgressOpen)
  {
    if (FShown)
      FHooks.ProgressOpen(Count, Kind == tvkRating ? 15 : 2);
  }
  ~TProgress()
  {
    if (FShown && FHooks.ProgressClose)
      FHooks.ProgressClose();
  }
  void Step(const QString &FileName)
  {
    if (FShown && FHooks.ProgressStep)
      FHooks.ProgressStep(FileName);
  }

private:
  TTagJobHooks FHooks;
  bool FShown;
};

// What happens with a file's database row after a successful write: Off leaves it alone, Swallow
// logs an error and goes on, Raise logs it and ends the run with an exception.
enum class TReadBack { Off, Swallow, Raise };

// One value per file (Values parallel to Files, or one for all); Numbering gives track numbers by
// position. Result: some file written and none failed.
bool RunValueWriter(const QStringList &Files, const QList<QVariant> &Values, quint8 Kind, TReadBack ReadBack,
                    bool ShowProgress, bool SkipBusyCheck, int StartNumber = 0, bool WithCount = false)
{
  // Nothing to do is answered with false, before any message or progress appears.
  if (Files.isEmpty())
    return false;
  if (!SkipBusyCheck && FilesAreBusy(Files))
    return false;
  const TValueSettings settings = ReadSettings();
  TManagementDataModule *module = GModule.load();
  TProgress progress(ShowProgress, int(Files.size()), Kind);
  bool written = false, failed = false, rowsRead = false;
  // However the loop ends (a read-back that raises), the rows read back are announced once.
  TChangeBatch batch;
  // Holds a reference, so it sees the final state of rowsRead. Locals are destroyed in reverse
  // order: the announcement is made while the batch declared before it is still open, and the
  // progress display closes after both.
  const struct TAnnounce
  {
    const bool &Rows;
    ~TAnnounce()
    {
      if (Rows)
        ChangeAnnouncements::TracksChanged();
    }
  } announce{rowsRead};
  for (qsizetype i = 0; i < Files.size(); ++i) {
    const QString &file = Files[i];
    // A single value serves all files. Otherwise each file takes the value at its own position,
    // and one beyond the end of Values gets an invalid QVariant.
    const QVariant value = Values.size() == 1 ? Values.first() : Values.value(i);
    if (QFileInfo::exists(file) && TTagUpdateManager::TakesKind(file, Kind)) {
      // Such a file is skipped and counts neither as written nor as failed, so a run made up only
      // of these answers false.
      if (Kind == tvkNumbering && TVXAAudioFile::FileTypeOfName(file) == aftWMA && !settings.WMASupport) {
        if (TL2Global *global = L2Global())
          global->ShowDurvanelMissing();
      } else {
        bool ok = false;
        try {
          TVXAAudioFile audio;
          audio.LoadFromFile(file);
          // Numbers follow the position in Files, not the files actually written. Starting at 5
          // with three files gives 5, 6, 7 and a count of 3; if the second is missing, the others
          // still get 5 and 7.
          PrepareValue(audio, value, Kind, false, settings, StartNumber + int(i), WithCount ? int(Files.size()) : -1);
          ok = WriteFile(audio, file, Kind, value);
        } catch (const std::exception &E) {
          LogMessage(
              QStringLiteral("Could not apply tags to file: %1. Message: %2").arg(file, QString::fromUtf8(E.what())),
              llError);
        }
        (ok ? written : failed) = true;
        // Outside the try block above, so that the exception of TReadBack::Raise leaves the
        // function instead of being logged as a failed write.
        if (ok && module && ReadBack != TReadBack::Off) {
          QString error;
          module->DBUpdateMP3DetailByFilename(file, error);
          // Set before the error is examined, so that a run ended by the exception below still
          // announces its rows.
          rowsRead = true;
          if (!error.isEmpty()) {
            LogMessage(QStringLiteral("Could not update the row of file: %1. Message: %2").arg(file, error), llWarning);
            if (ReadBack == TReadBack::Raise)
              throw EVXAAudioFile(error);
          }
          // Refreshing artists and genres is left out after each file for numbering and quality.
          // Their batch callers use Raise, which refreshes once after the loop.
          if (Kind != tvkNumbering && Kind != tvkQuality)
            module->UpdateArtistsAndGenres(false);
        }
      }
    }
    // Skipped and failed files count as a step too, so the display reaches the number it was
    // opened with.
    progress.Step(file);
  }
  if (module && ReadBack == TReadBack::Raise)
    module->UpdateArtistsAndGenres(false);
  // Two files written and one skipped give true; two written and one failed give false; all
  // skipped give false.
  return written && !failed;
}

} // namespace

// Null makes later runs work without the database. A run in progress keeps the pointer it loaded
// at its start, so the module must outlive it.
void SetTagUpdateDataModule(TManagementDataModule *Module) { GModule.store(Module); }

// Decides by the type derived from the file name. Front cover and numbering have shorter lists of
// formats and are answered first, so the range test after them does not affect them.
bool TTagUpdateManager::TakesKind(const QString &FileName, quint8 ValueKind)
{
  const TAudioFileType type = TVXAAudioFile::FileTypeOfName(FileName);
  if (ValueKind == tvkFrontCover)
    return OneOf(type, {aftFLAC, aftMP4, aftWMA, aftMPEG});
  if (ValueKind == tvkNumbering)
    return OneOf(type, {aftFLAC, aftMP4, aftWMA, aftMPEG, aftOggVorbis, aftMusepack});
  if (ValueKind == 0 || ValueKind >= tvkPlayCounter)
    return false;
  return OneOf(type, {aftFLAC, aftMP4, aftWMA, aftMPEG, aftOggVorbis, aftMonkey, aftWAV, aftMusepack});
}

// The list route has its own rules: no numbering, the play counter for MPEG files only, and CD
// tracks for ordinary kinds, since their tags can come from the database.
bool TTagUpdateManagerEx::TakesKind(const QString &FileName, quint8 ValueKind)
{
  const TAudioFileType type = TVXAAudioFile::FileTypeOfName(FileName);
  if (ValueKind == tvkFrontCover)
    return OneOf(type, {aftFLAC, aftMP4, aftWMA, aftMPEG});
  if (ValueKind == tvkPlayCounter)
    return type == aftMPEG;
  if (ValueKind == 0 || ValueKind == tvkNumbering || ValueKind > tvkPlayCounter)
    return false;
  return IsCDTrack(FileName) ||
         OneOf(type, {aftFLAC, aftMP4, aftWMA, aftMPEG, aftOggVorbis, aftMonkey, aftWAV, aftMusepack});
}

bool TTagUpdateManager::SetValueForFiles(const QStringList &Files, const QVariant &Value, quint8 ValueKind,
                                         bool UpdateDatabase, bool ShowProgress, bool SkipBusyCheck)
{
  // Numbering needs a start number and positions, which this call cannot pass on; NumberFiles does
  // it.
  if (ValueKind == tvkNumbering)
    return false;
  return RunValueWriter(Files, {Value}, ValueKind, UpdateDatabase ? TReadBack::Swallow : TReadBack::Off, ShowProgress,
                        SkipBusyCheck);
}

bool TTagUpdateManager::SetValueForFile(const QString &FileName, const QVariant &Value, quint8 ValueKind,
                                        bool UpdateDatabase, bool Silent)
{
  // Silent hides only the progress display. The busy check still runs and may show its message.
  return SetValueForFiles({FileName}, Value, ValueKind, UpdateDatabase, !Silent, false);
}

// Clearing track and disc is exempt from the 0 because SetValue acts on those kinds only for an
// empty text, and a 0 would read as "0" and change nothing.
bool TTagUpdateManager::ClearValueForFiles(const QStringList &Files, quint8 ValueKind)
{
  // Every numeric kind clears to 0: an empty text is no number.
  const QVariant value = IsNumericKind(ValueKind) && ValueKind != tvkClearTrack && ValueKind != tvkClearDisc
                             ? QVariant(0)
                             : QVariant(QString());
  return SetValueForFiles(Files, value, ValueKind, true, true, false);
}

// Files without a quality of their own get 0: three files with the single quality 2 become 2, 0,
// 0. Filling the list to full length matters, since RunValueWriter would apply a lone value to all
// three.
bool TTagUpdateManager::SetQualityForFiles(const QStringList &Files, const QList<int> &Qualities)
{
  QList<QVariant> values;
  for (qsizetype i = 0; i < Files.size(); ++i)
    values << QVariant(Qualities.value(i));
  return RunValueWriter(Files, values, tvkQuality, TReadBack::Raise, true, false);
}

bool TTagUpdateManager::NumberFiles(const QStringList &Files, int StartNumber, bool WithCount)
{
  return RunValueWriter(Files, {QVariant()}, tvkNumbering, TReadBack::Raise, true, false, StartNumber, WithCount);
}

void TTagUpdateManagerEx::SetValueForFileList(TToolFileList &FileList, const QVariant &Value, quint8 ValueKind,
                                              bool ShowProgress)
{
  if (FileList.GetCount() == 0)
    return;
  const TValueSettings settings = ReadSettings();
  const TListValue value{Value, ValueKind, settings.AutoSetSortOrder, settings.SortWords};
  TManagementDataModule *module = GModule.load();
  TProgress progress(ShowProgress, FileList.GetCount(), ValueKind);
  bool rowsChanged = false;
  for (int i = 0; i < FileList.GetCount(); ++i) {
    const QString file = FileList.GetFileName(i);
    const bool cd = IsCDTrack(file);
    // A CD track need not exist as a file, but its tags come from its database row, so it is
    // passed over when there is no module.
    if ((FileList.GetExists(i) || cd) && TakesKind(file, ValueKind) && (!cd || module)) {
      try {
        if (cd) {
          // The same steps as PrepareListItem, except that the tags are loaded from the row
          // instead of the file.
          TVXAAudioFile audio;
          module->LoadDatabaseTagsIntoFile(audio, FileList.GetDatabaseID(i), false);
          PrepareValue(audio, Value, ValueKind, true, settings);
          SaveChangeSet(
              audio, ValueKind, Value,
              {FileList.GetID3v2BackupFile(i), FileList.GetID3v1BackupFile(i), FileList.GetLyrics3BackupFile(i)});
          FileList.SetKeepExistingFields(i, audio.FileType == aftFLAC && ValueKind == tvkRating);
        } else {
          PrepareListItem(FileList, i, value);
        }
        // An item with database number -1 has no row to update; its change set is prepared all the
        // same.
        if (module && FileList.GetDatabaseID(i) != -1) {
          try {
            // Reads the tag file just saved, so it has to come after the preparation. If it fails,
            // only a warning is logged: the change set stays ready and the loop continues.
            module->UpdateDetailFromTagFile(FileList.GetDatabaseID(i), FileList.GetID3v2BackupFile(i),
                                            TVXAClassHelper::DateTimeToFileDate(QFileInfo(file).lastModified()));
            rowsChanged = true;
          } catch (const std::exception &E) {
            LogMessage(QStringLiteral("Could not update the row of file: %1. Message: %2")
                           .arg(file, QString::fromUtf8(E.what())),
                       llWarning);
          }
        }
      } catch (const std::exception &E) {
        LogMessage(QStringLiteral("Could not prepare the tags of file: %1. Message: %2")
                       .arg(file, QString::fromUtf8(E.what())),
                   llError);
      }
    }
    progress.Step(file);
  }
  // Done once after the loop, whether or not a row changed; the announcement below depends on a
  // row having been updated.
  if (module)
    module->UpdateArtistsAndGenres(false);
  if (rowsChanged)
    ChangeAnnouncements::TracksChanged();
}

// Takes the settings along with the value, so that items can be prepared later without asking the
// global object or the session again.
TListValue TTagUpdateManagerEx::ListValue(const QVariant &Value, quint8 ValueKind)
{
  const TValueSettings settings = ReadSettings();
  return {Value, ValueKind, settings.AutoSetSortOrder, settings.SortWords};
}

// CD tracks are refused here because PrepareListItem loads from a file and has no access to the
// database.
bool TTagUpdateManagerEx::PreparesListItem(const TToolFileList &FileList, int Index, quint8 ValueKind)
{
  const QString file = FileList.GetFileName(Index);
  return FileList.GetExists(Index) && !IsCDTrack(file) && TakesKind(file, ValueKind);
}

// Expects an item that PreparesListItem accepts. Loading or saving may throw, and the caller has
// to catch it; the flag for keeping fields is set last, so it changes only once the change set is
// complete.
void TTagUpdateManagerEx::PrepareListItem(TToolFileList &FileList, int Index, const TListValue &Value)
{
  // WMASupport keeps its default, as only numbering looks at it and this route does not take that
  // kind.
  TValueSettings settings;
  settings.AutoSetSortOrder = Value.AutoSetSortOrder;
  settings.SortWords = Value.SortWords;
  TVXAAudioFile audio;
  audio.LoadFromFile(FileList.GetFileName(Index));
  PrepareValue(audio, Value.Value, Value.Kind, true, settings);
  SaveChangeSet(
      audio, Value.Kind, Value.Value,
      {FileList.GetID3v2BackupFile(Index), FileList.GetID3v1BackupFile(Index), FileList.GetLyrics3BackupFile(Index)});
  FileList.SetKeepExistingFields(Index, audio.FileType == aftFLAC && Value.Kind == tvkRating);
}

std::function<bool(TToolFileList &, int)> TTagUpdateManagerEx::ListPreparation(const TListValue &Value)
{
  // Value is captured as a copy, so the function may be called after the caller's own value is
  // gone. False means the item does not take this kind; a preparation that fails leaves as an
  // exception.
  return [Value](TToolFileList &List, int Index) {
    if (!PreparesListItem(List, Index, Value.Kind))
      return false;
    PrepareListItem(List, Index, Value);
    return true;
  };
}
