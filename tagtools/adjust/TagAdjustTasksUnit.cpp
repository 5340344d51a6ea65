/*
 * Carries out one tag-adjust action over a list of audio files. TTagAdjustTask::Execute picks the
 * task by action type; most tasks load the files one by one, change the tags in memory, save them
 * into temporary tag files and let writeBack put those into the audio file and refresh its library
 * row. Deleting whole tags is left to TTagDeleteManager instead. A file that fails is noted in the
 * shared TTagAdjustRun and the loop goes on. After most actions commonEnding regroups the albums
 * once for the whole list. The two functions at the end run a script of such actions from a file.
 */
#include "tagtools/adjust/TagAdjustTasksUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "platform/FileOps.h"
#include "tagtools/TagDeleteManagerUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QDateTime>
#include <QFile>

namespace {

// Null while there is no global object. Callers have their own fallback for that: no sort order,
// no tagging time, a padding of 2048.
TRegLumora *settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

// One field's value as a task moves it: a date whole, anything else as text.
struct TFieldValue
{
  // Tells which of the two members below holds the value; the other one stays at its default.
  bool IsDate = false;
  TTagDateTime Date;
  QString Text;
};

TTagDateTime yearOnly(int Year)
{
  // Zero is also what toInt gives for text that is no number, so such text ends as an empty date.
  if (Year <= 0)
    return {};
  TTagDateTime date;
  date.Year = Year;
  return date;
}

TFieldValue readField(const TVXAAudioFile &File, const TTagFieldEntry &Field)
{
  TFieldValue value;
  value.IsDate = Field.IsDate();
  // The table entry holds pointers to member functions; a date field is read through GetDate so
  // that month and day are not lost on the way to another date field.
  if (value.IsDate)
    value.Date = (File.*Field.GetDate)();
  else
    value.Text = (File.*Field.Get)();
  return value;
}

QString adjustYearText(const TTagDateTime &Date) { return QString::number(Date.Year > 0 ? Date.Year : 0); }

void writeField(TVXAAudioFile &File, const TTagFieldEntry &Field, const TFieldValue &Value)
{
  // The target decides the form. A date of 2004-05-01 goes into a text field as "2004" and an
  // empty date as "0". Text goes into a date field by its year: " 1999 " gives 1999, while
  // "1999-05-01" is no number as a whole and empties the field.
  if (!Field.IsDate())
    (File.*Field.Set)(Value.IsDate ? adjustYearText(Value.Date) : Value.Text);
  else if (Value.IsDate)
    (File.*Field.SetDate)(Value.Date.Year > 0 ? Value.Date : TTagDateTime{});
  else
    (File.*Field.SetDate)(yearOnly(Value.Text.trimmed().toInt()));
}

// Writes into Artist, Title or Album also set their sort order while "Auto Set Sort Order" is on.
void setSortOrderOf(TVXAAudioFile &File, int Code, const QString &Value)
{
  TRegLumora *store = settings();
  if (!store || !store->GetAutoSetSortOrder())
    return;
  const QString sortName = TVXAClassHelper::MakeSortName(Value, store->GetAutoSortWordList());
  // Fields other than these three have no sort order here, so any code may be passed in.
  switch (Code) {
  case kTagFieldArtist: File.SetArtistSortOrder(sortName); break;
  case kTagFieldTitle: File.SetTitleSortOrder(sortName); break;
  case kTagFieldAlbum: File.SetAlbumSortOrder(sortName); break;
  default: break;
  }
}

void stampTaggingTime(TVXAAudioFile &File)
{
  // TDTG is a frame of ID3v2.4, so nothing is stamped while strict ID3v2.3 is set, even with the
  // TDTG setting on.
  TRegLumora *store = settings();
  if (!store || store->GetTrueID3v23() || !store->GetSaveTDTG())
    return;
  // The clock is read once, so date and time belong to the same moment even around midnight.
  const QDateTime now = QDateTime::currentDateTime();
  File.SetTaggingTime({now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                       now.time().second()});
}

void progressOfFile(int Index, int Count)
{
  // Index counts from 0 and the display from 1: index 0 of 3 files shows "Processing file 1/3".
  TNewProgressForm::UpdateProgressForm(Format(QStringLiteral("Processing file %d/%d"), {Index + 1, Count}), Index + 1,
                                       Count, QString());
}

void refreshRow(TTagAdjustRun &Run, const QString &FileName)
{
  // A run without a library changes only the files. Database errors are logged but do not put the
  // file on the failed list.
  if (!Run.Management)
    return;
  QString error;
  Run.Management->DBUpdateMP3DetailByFilename(FileName, error);
  if (!error.isEmpty())
    LogMessage(error);
}

void commonEnding(TTagAdjustRun &Run, const QStringList &Files)
{
  if (!Run.Management)
    return;
  // Runs once per action and not per file, after the rows were refreshed, because the regrouping
  // works on the whole list.
  Run.Management->UpdateArtistsAndGenres(false);
  QString error;
  TAlbumDetailUpdateDataModule(*Run.Management).RegroupAlbums(Files, false, &error);
  if (!error.isEmpty())
    LogMessage(error);
}

// Writes the tag files into the audio file through the write guard; the tag files are gone
// afterwards whether or not the write succeeded.
void writeBack(TTagAdjustRun &Run, const QString &FileName, const QString &ID3v2File, const QString &ID3v1File)
{
  const bool overrideReadOnly = L2Global() && L2Global()->Session().OverrideReadonly();
  TSaveErrorList errors;
  bool busy = false;
  const bool written =
      TThrededTagUpdateManager::ApplyTagsToFile(FileName, ID3v2File, ID3v1File, QString(), -1, overrideReadOnly,
                                                nullptr, !TVXAClassHelper::IsMPEGFile(FileName), true, &errors, &busy);
  if (!written) {
    // A busy file outranks the collected errors, of which only the first is reported. The reason
    // stays empty when neither is there.
    Run.Fail(FileName, busy ? QStringLiteral("the file is in use or cannot be written")
                            : (errors.empty() ? QString() : errors.front().ExceptionMessage));
    // An empty name stands for a tag that was not saved, as changeEveryFile passes for a file
    // without ID3v1.
    for (const QString &file : {ID3v2File, ID3v1File})
      if (!file.isEmpty())
        QFile::remove(file);
  }
  // The row is refreshed after a failed write too.
  refreshRow(Run, FileName);
}

// The loop every loading task shares: a file that does not load is reported and passed over.
template <typename Change> void forEachLoadedFile(const QStringList &Files, TTagAdjustRun &Run, Change &&Step)
{
  TVXAAudioFile file(false, false);
  const int count = int(Files.size());
  for (int i = 0; i < count; ++i) {
    progressOfFile(i, count);
    const QString &name = Files.at(i);
    // The guard covers both loading and Step, so an exception costs one file and the rest of the
    // list still runs.
    try {
      if (!file.LoadFromFile(name)) {
        Run.Fail(name, QStringLiteral("the file cannot be read"));
        continue;
      }
      // Step is a callable of its own: a return inside it ends the work on this file only, like
      // continue.
      Step(file, name);
    } catch (const std::exception &error) {
      Run.Fail(name, QString::fromUtf8(error.what()));
    }
  }
}

// Tasks 1, 2, 5, 6 and 9: the ID3v2 object is the working copy of every tag of the file.
template <typename Change> void changeEveryFile(const QStringList &Files, TTagAdjustRun &Run, Change &&ChangeTags)
{
  forEachLoadedFile(Files, Run, [&](TVXAAudioFile &File, const QString &Name) {
    // Must come first: the ID3v2 tag is what gets saved below, so the properties have to be in it
    // before ChangeTags works on them.
    File.FrameEditor().CopyAllPropertiesToID3v2();
    TRegLumora *store = settings();
    File.SetKeepID3v24Frames(store && store->GetCompatibleMode());
    File.SetID3v2PaddedSize(store ? store->GetPadSize() : 2048);
    stampTaggingTime(File);
    // Runs after the stamp and the options and before the save, so the action has the last word on
    // what is written.
    ChangeTags(File);
    const QString id3v2 = L2Global()->GetTempID3v2BackupFile();
    File.TagImages().SaveID3v2TagToFile(id3v2);
    // Stays empty unless the file already has an ID3v1 tag, so writeBack gets no ID3v1 file for
    // the others.
    QString id3v1;
    if (File.GetExistingTags().ID3v1) {
      id3v1 = L2Global()->GetTempID3v1BackupFile();
      File.TagImages().SaveID3v1TagToFile(id3v1, false, false);
    }
    writeBack(Run, Name, id3v2, id3v1);
  });
}

void capitalize(TVXAAudioFile &File)
{
  TID3v2TagIterator *it = File.GetID3v2Iterator();
  it->First();
  const auto corrected = [](const QString &Text) {
    if (Text.isEmpty())
      return Text;
    QString result = Text;
    // The result starts as a copy of the text, so it holds the old text if the correction leaves
    // it alone.
    L2Global()->ApplyAutoCorrect(true, Text, result, false);
    return result;
  };
  while (it->HasNext()) {
    TVXAAbstractTagField *field = it->Next();
    // Content is changed in place. Fields of neither kind, such as pictures, pass through
    // untouched.
    if (auto *user = dynamic_cast<TVXAID3v2TXXXWXXXField *>(field))
      user->Content = corrected(user->Content);
    else if (auto *text = dynamic_cast<TVXAID3v2TextField *>(field))
      text->Content = corrected(text->Content);
  }
}

// Tasks 7 and 8: only MPEG files carry both ID3 tags.
void copyBetweenID3Tags(const QStringList &Files, TTagAdjustRun &Run, bool ToID3v1, bool Overwrite)
{
  forEachLoadedFile(Files, Run, [&](TVXAAudioFile &File, const QString &Name) {
    // A file passed over here is not a failure: it is neither written nor reported.
    if (!File.UsesID3v2Tag() || File.FileType != aftMPEG)
      return;
    if (ToID3v1)
      File.FrameEditor().FillID3v1FromProperties(Overwrite);
    else
      File.FrameEditor().CopyID3v1ToID3v2(Overwrite);
    stampTaggingTime(File);
    // One unique base name ties the two tag files of this audio file together. Unlike
    // changeEveryFile, this task hands over both tags every time.
    const QString base = L2Global()->GetTempFolder() + TL2Global::NewGUIDString();
    File.TagImages().SaveID3v2TagToFile(base + QStringLiteral(".ID32"));
    File.TagImages().SaveID3v1TagToFile(base + QStringLiteral(".ID31"), true, false);
    writeBack(Run, Name, base + QStringLiteral(".ID32"), base + QStringLiteral(".ID31"));
  });
}

TTagDeleteChoices deleteChoices(const TTagActionObject &Action)
{
  // The action's DeleteType counts only when a single tag is deleted. A type outside the list
  // below chooses nothing.
  if (Action.ActionType == tatDeleteAllTags)
    return TTagDeleteChoices::All();
  TTagDeleteChoices choices;
  switch (Action.DeleteType) {
  case tdtID3v1: choices.ID3v1 = true; break;
  case tdtID3v2: choices.ID3v2 = true; break;
  case tdtLyrics3: choices.Lyrics3 = true; break;
  case tdtAPEv2: choices.APEv2 = true; break;
  case tdtVorbis: choices.Vorbis = true; break;
  case tdtWMA: choices.WMA = true; break;
  default: break;
  }
  return choices;
}

} // namespace

void TTagAdjustRun::Fail(const QString &FileName, const QString &Reason)
{
  // The two lists grow together, so a file and its reason share one index. Reason may be empty and
  // is added all the same.
  LogMessage(QStringLiteral("Tag adjusting left %1 unchanged: %2").arg(FileName, Reason));
  FailedFiles << FileName;
  FailureReasons << Reason;
}

QString TagFieldText(const TVXAAudioFile &File, int Code)
{
  // An unknown code gives an empty string, which differs from the "0" of an empty date.
  const TTagFieldEntry *field = TagFieldEntry(Code);
  if (!field)
    return {};
  const TFieldValue value = readField(File, *field);
  return value.IsDate ? adjustYearText(value.Date) : value.Text;
}

void SetTagFieldText(TVXAAudioFile &File, int Code, const QString &Value)
{
  // The value is passed as text even for a date field; writeField then takes the year from it.
  // Unknown codes change nothing.
  if (const TTagFieldEntry *field = TagFieldEntry(Code))
    writeField(File, *field, TFieldValue{false, {}, Value});
}

void CopyTagField(TVXAAudioFile &File, int From, int To)
{
  const TTagFieldEntry *source = TagFieldEntry(From);
  const TTagFieldEntry *target = TagFieldEntry(To);
  if (source && target)
    writeField(File, *target, readField(File, *source));
}

void TTagAdjustTask::Execute(const QStringList &Files, const TTagActionObject &Action, TTagAdjustRun &Run)
{
  // Cases that end with break go on to commonEnding; those that return skip it.
  switch (Action.ActionType) {
  case tatAddModify:
    changeEveryFile(Files, Run, [&](TVXAAudioFile &File) { SetTagFieldText(File, Action.TagField1, Action.Param1); });
    break;
  case tatDeleteField:
    changeEveryFile(Files, Run, [&](TVXAAudioFile &File) {
      if (const TDeleteFieldEntry *field = DeleteFieldEntry(Action.DeleteTagField))
        field->Apply(File);
    });
    break;
  case tatDeleteTag:
  case tatDeleteAllTags: {
    const QStringList failed =
        TTagDeleteManager::DeleteTagsFromList(Files, deleteChoices(Action), true, false, Run.Management);
    // The delete manager returns only the names of the failed files, hence the empty reason.
    for (const QString &file : failed)
      Run.Fail(file, QString());
    break;
  }
  case tatCapitalize:
    changeEveryFile(Files, Run, capitalize);
    // Capitalizing changes no artist, genre or album of the library.
    return;
  case tatSwitch:
    changeEveryFile(Files, Run, [&](TVXAAudioFile &File) {
      const TTagFieldEntry *a = TagFieldEntry(Action.TagField1);
      const TTagFieldEntry *b = TagFieldEntry(Action.TagField2);
      // This return leaves only the lambda; changeEveryFile still saves the tags and writes the
      // file.
      if (!a || !b)
        return;
      // Both values are read before either is written, or the second write would give the first
      // field its own value back. Switching a date 2004-05-01 with the text "Live" puts "2004"
      // into the text field and empties the date.
      const TFieldValue first = readField(File, *a);
      const TFieldValue second = readField(File, *b);
      writeField(File, *b, first);
      writeField(File, *a, second);
      // The values are read back after both writes, so each sort order follows what its field
      // holds now.
      setSortOrderOf(File, Action.TagField2, TagFieldText(File, Action.TagField2));
      setSortOrderOf(File, Action.TagField1, TagFieldText(File, Action.TagField1));
    });
    break;
  case tatCopyID3v2ToID3v1:
  case tatCopyID3v1ToID3v2:
    // Param1 serves as a flag here: any text in it means overwrite, an empty one means keep.
    copyBetweenID3Tags(Files, Run, Action.ActionType == tatCopyID3v2ToID3v1, !Action.Param1.isEmpty());
    break;
  case tatCopyField:
    changeEveryFile(Files, Run, [&](TVXAAudioFile &File) { CopyTagField(File, Action.TagField1, Action.TagField2); });
    break;
  default: return;
  }
  commonEnding(Run, Files);
}

QStringList RunActionScriptFile(const QString &ScriptFile, const QString &FileListText,
                                TManagementDataModule *Management)
{
  // The list lives for this call only. Nothing is caught here, so an exception from loading
  // reaches the caller.
  TL2ActionManager actions;
  actions.LoadFromFile(ScriptFile);
  return actions.Execute(FileListText, Management);
}

QStringList RunBuiltinActionScript(const QString &Resource, const QString &FileListText,
                                   TManagementDataModule *Management)
{
  // The name is fixed, so each call replaces the script of the call before.
  const QString script = L2Global()->GetTempFolder() + QStringLiteral("~acm.xml");
  // Without this stop, a failed write could run an older script still lying at that path.
  if (!LumoraFileOps::ReplaceFileContents(script, BuiltinActionScriptText(Resource)))
    throw EActionScriptError(QStringLiteral("The action script %1 could not be written.").arg(script));
  return RunActionScriptFile(script, FileListText, Management);
}
