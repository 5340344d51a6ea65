/*
 * Holds tag changes that wait to be written in a vector, mirrored by a JSON file and a folder of
 * copied tag files. Jobs arrive singly or as the numbered group of a background write-back; both
 * go in at the end, so the vector stays in sequence order. Public methods that touch the jobs take
 * FLock, and methods ending in Locked expect it held, since one thread must not lock a std::mutex
 * twice. A removed job hands its copies to a waiting list, and these are deleted once the shorter
 * list is on disk. Loading sorts and renumbers the saved jobs, and separates those of an
 * unfinished write-back from those the user is asked about.
 */
#include "database/tagjobs/PendingJobListUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace {

const QString KStoreName = QStringLiteral("PendingJobs.json");
const QString KTagFolderName = QStringLiteral("PendingTags/");

// The numbers of a file's stamp as decimal texts: nanosecond times and inodes pass the 53 bits a
// JSON number keeps.
QJsonObject StampToJson(const LumoraFileOps::TFileStamp &Stamp)
{
  return {{QStringLiteral("Device"), QString::number(Stamp.Device)},
          {QStringLiteral("Inode"), QString::number(Stamp.Inode)},
          {QStringLiteral("Size"), QString::number(Stamp.Size)},
          {QStringLiteral("ModifiedNs"), QString::number(Stamp.ModifiedNs)}};
}

// Unknown unless every number is there.
LumoraFileOps::TFileStamp StampFromJson(const QJsonValue &Value)
{
  const QJsonObject Object = Value.toObject();
  bool Ok[4] = {};
  LumoraFileOps::TFileStamp Stamp;
  Stamp.Device = Object.value(QStringLiteral("Device")).toString().toULongLong(&Ok[0]);
  Stamp.Inode = Object.value(QStringLiteral("Inode")).toString().toULongLong(&Ok[1]);
  Stamp.Size = Object.value(QStringLiteral("Size")).toString().toLongLong(&Ok[2]);
  Stamp.ModifiedNs = Object.value(QStringLiteral("ModifiedNs")).toString().toLongLong(&Ok[3]);
  // A missing key reads as an empty text, which fails the conversion, so an entry without a stamp
  // comes out unknown rather than as a file of size 0.
  if (!(Ok[0] && Ok[1] && Ok[2] && Ok[3]) || Stamp.Size < 0)
    return {};
  return Stamp;
}

QJsonValue ValueToJson(const QVariant &Value)
{
  // Three shapes keep the type across a restart: null for no value, an object with "text" for a
  // string, and an object with "int" for everything else. QVariant(-1) becomes {"int": -1}.
  if (!Value.isValid() || Value.isNull())
    return QJsonValue(QJsonValue::Null);
  if (Value.typeId() == QMetaType::QString)
    return QJsonObject{{QStringLiteral("text"), Value.toString()}};
  return QJsonObject{{QStringLiteral("int"), Value.toLongLong()}};
}

QVariant ValueFromJson(const QJsonValue &Json)
{
  // A JSON null turns into an empty object here, so both tests below fail and an invalid QVariant
  // comes back, which is what was saved.
  const QJsonObject Object = Json.toObject();
  if (Object.contains(QStringLiteral("text")))
    return Object.value(QStringLiteral("text")).toString();
  // Narrowed to int on purpose of type: a value saved as {"int": -1} returns as a QVariant holding
  // an int, not a 64-bit number.
  if (Object.contains(QStringLiteral("int")))
    return static_cast<int>(Object.value(QStringLiteral("int")).toInteger());
  return QVariant();
}

} // namespace

TPendingJobList::TPendingJobList(const QString &Folder)
    : FFolder(LumoraPaths::WithSlash(Folder.isEmpty() ? LumoraPaths::UserDataFolder() : Folder))
{
  // Runs in the body because it needs FFolder and FNextSequence already set up.
  Load();
}

QString TPendingJobList::GetStoreFileName() const { return FFolder + KStoreName; }

QString TPendingJobList::GetTagFileFolder() const { return FFolder + KTagFolderName; }

// The caller holds FLock. Kind, value kind and exact file name together identify a job, and
// PutLocked keeps at most one job for each such combination. The index is good only until the
// vector next changes.
int TPendingJobList::IndexOfJobLocked(quint8 Kind, const QString &FileName, quint8 ValueKind) const
{
  for (size_t I = 0; I < FItems.size(); ++I) {
    const TPendingJobItem &Item = FItems[I];
    if (Item.Kind == Kind && Item.ValueKind == ValueKind && Item.FileName == FileName)
      return static_cast<int>(I);
  }
  return -1;
}

// Compares the folder of File with the list's own folder, so only direct children count. This test
// guards deletion: a job may still name a caller's file when copying failed, and such a file must
// not be removed along with the job.
bool TPendingJobList::IsKeptFile(const QString &File) const
{
  return !File.isEmpty() && QFileInfo(File).absolutePath() == QFileInfo(GetTagFileFolder()).absolutePath();
}

// Copies Source under a fresh GUID name. If the folder or the copy cannot be made, the job falls
// back on the caller's own file, so the change is still queued but depends on that file staying in
// place.
QString TPendingJobList::KeepTagFile(const QString &Source, const QString &Extension) const
{
  // Missing parts of a change set stay missing; a file that is already one of ours (a job given
  // back after a failed attempt) is taken over as it is.
  if (Source.isEmpty() || !QFileInfo::exists(Source) || IsKeptFile(Source))
    return Source;
  const QString Folder = GetTagFileFolder();
  if (!QDir().mkpath(Folder)) {
    LogMessage(QStringLiteral("Pending jobs: cannot create ") + Folder, llWarning);
    return Source;
  }
  const QString Target = Folder + TVXAClassHelper::NewGUIDString() + Extension;
  if (!LumoraFileOps::CopyNoReplace(Source, Target)) {
    LogMessage(QStringLiteral("Pending jobs: cannot keep a copy of ") + Source, llWarning);
    return Source;
  }
  return Target;
}

void TPendingJobList::RemoveKeptFilesLocked(const TPendingJobItem &Item) const
{
  // Removed once the list on disk no longer names them: a list a kill leaves behind never names
  // a tag file that is gone.
  for (const QString &File : {Item.ID3v2TagFile, Item.ID3v1TagFile, Item.Lyrics3TagFile})
    if (IsKeptFile(File))
      FUnnamedFiles << File;
}

// Copies the tag files first, then puts the job into the list and saves, so the saved list names
// copies that exist. The whole sequence runs under the lock, so no other thread sees a job half
// built.
void TPendingJobList::AddJob(quint8 Kind, const QString &FileName, const QString &ID3v2TagFile,
                             const QString &ID3v1TagFile, const QString &Lyrics3TagFile, const QVariant &Value,
                             quint8 ValueKind, const QString &ItemID, quint8 KeepExistingFields, qint32 DetailID,
                             const LumoraFileOps::TFileStamp &Loaded)
{
  std::lock_guard Guard(FLock);
  TPendingJobItem Item;
  Item.Kind = Kind;
  Item.FileName = FileName;
  Item.ID3v2TagFile = KeepTagFile(ID3v2TagFile, QStringLiteral(".ID32"));
  Item.ID3v1TagFile = KeepTagFile(ID3v1TagFile, QStringLiteral(".ID31"));
  Item.Lyrics3TagFile = KeepTagFile(Lyrics3TagFile, QStringLiteral(".L3"));
  Item.Value = Value;
  Item.ValueKind = ValueKind;
  // Value and counter jobs carry no change set: each gets an identifier of its own.
  Item.ItemID = Kind == pjkApplyTags ? ItemID : TVXAClassHelper::NewGUIDString();
  Item.KeepExistingFields = KeepExistingFields;
  Item.DetailID = DetailID;
  // Value and counter jobs keep an unknown stamp; they carry no change set made for one particular
  // file.
  if (Kind == pjkApplyTags)
    Item.Loaded = Loaded.Known() ? Loaded : LumoraFileOps::FileStampOf(FileName);
  Item.TimeStamp = QDateTime::currentDateTime();
  Item.Sequence = FNextSequence++;

  PutLocked(std::move(Item));
  SaveLocked();
}

// The caller holds FLock and has given Item the newest sequence number, because it is appended
// without sorting. With A (1) and B (2) queued, a new job for A numbered 3 leaves B (2), A (3).
void TPendingJobList::PutLocked(TPendingJobItem &&Item)
{
  const int Existing = IndexOfJobLocked(Item.Kind, Item.FileName, Item.ValueKind);
  if (Existing >= 0) {
    // Copied out before the erase, which destroys the element. The names the new job shares are
    // then blanked in this copy, and blank names are skipped when its files are marked for
    // removal.
    TPendingJobItem Old = FItems[Existing];
    FItems.erase(FItems.begin() + Existing);
    // Files the new job took over stay.
    for (QString *File : {&Old.ID3v2TagFile, &Old.ID3v1TagFile, &Old.Lyrics3TagFile})
      if (*File == Item.ID3v2TagFile || *File == Item.ID3v1TagFile || *File == Item.Lyrics3TagFile)
        File->clear();
    RemoveKeptFilesLocked(Old);
  }
  // Jobs are applied in the order they were made, whatever their kind, so that a later edit of a
  // file is never overwritten by an older one.
  FItems.push_back(std::move(Item));
}

// Registers the whole group under one number with a single save at the end. An apply-tags job with
// value kind 0 already queued for the same file is replaced, and if Items names a file twice the
// later entry wins.
quint64 TPendingJobList::AddWriteBackJobs(const std::vector<TPendingJobItem> &Items)
{
  std::lock_guard Guard(FLock);
  // A number no job of an earlier run carries.
  quint64 WriteBack = quint64(QDateTime::currentMSecsSinceEpoch()) << 8;
  // The clock in milliseconds times 256 is the starting point; each queued number pushes the
  // result at least one higher. If the clock was set back and a job still carries W, the new group
  // gets W + 1 or more. Deferred jobs carry 0 and have no effect.
  for (const TPendingJobItem &Item : FItems)
    WriteBack = std::max(WriteBack, Item.WriteBack + 1);
  const QString Folder = GetTagFileFolder();
  if (!Items.empty() && !LumoraFileOps::MakePrivatePath(Folder))
    LogMessage(QStringLiteral("Pending jobs: cannot create ") + Folder, llWarning);
  // Copied without a flush each: the folder is flushed once, before the list names the copies.
  const auto keep = [&](const QString &Source, const QString &Extension) {
    // Differs from KeepTagFile in one case: a tag file that does not exist gives an empty name
    // here, where KeepTagFile keeps the name.
    if (Source.isEmpty() || !QFileInfo::exists(Source) || IsKeptFile(Source))
      return QFileInfo::exists(Source) ? Source : QString();
    const QString Target = Folder + TVXAClassHelper::NewGUIDString() + Extension;
    QString Error;
    if (LumoraFileOps::CopyNoReplace(Source, Target, false, &Error))
      return Target;
    LogMessage(QStringLiteral("Pending jobs: cannot keep a copy of %1: %2").arg(Source, Error), llWarning);
    return Source;
  };
  for (const TPendingJobItem &Given : Items) {
    TPendingJobItem Item = Given;
    // These three fields are fixed whatever the caller passed, so that the jobs share the identity
    // PutLocked replaces by and WrittenByWriteBack can find them.
    Item.Kind = pjkApplyTags;
    Item.ValueKind = 0;
    Item.Value = -1;
    Item.ID3v2TagFile = keep(Given.ID3v2TagFile, QStringLiteral(".ID32"));
    Item.ID3v1TagFile = keep(Given.ID3v1TagFile, QStringLiteral(".ID31"));
    Item.Lyrics3TagFile = keep(Given.Lyrics3TagFile, QStringLiteral(".L3"));
    if (!Item.Loaded.Known())
      Item.Loaded = LumoraFileOps::FileStampOf(Item.FileName);
    Item.TimeStamp = QDateTime::currentDateTime();
    Item.Sequence = FNextSequence++;
    // The given item may be a copy of a restored job. Clearing the flag keeps it out of the
    // question put to the user at start-up.
    Item.FromLastSession = false;
    Item.WriteBack = WriteBack;
    PutLocked(std::move(Item));
  }
  LumoraFileOps::FlushFileSystemOf(Folder);
  SaveLocked();
  return WriteBack;
}

// Collects the jobs without the lock, since the overload it ends in takes it. The ID3v1 and
// Lyrics3 files may be missing: that overload blanks their names. The answer 0 means nothing was
// registered, and no group ever has that number.
quint64 TPendingJobList::AddWriteBackJobs(const TToolFileList &List)
{
  std::vector<TPendingJobItem> Jobs;
  for (int I = 0; I < List.GetCount(); ++I) {
    const QString TagFile = List.GetID3v2BackupFile(I);
    if (!List.GetExists(I) || !QFileInfo::exists(TagFile))
      continue;
    TPendingJobItem Job;
    Job.FileName = List.GetFileName(I);
    Job.ID3v2TagFile = TagFile;
    Job.ID3v1TagFile = List.GetID3v1BackupFile(I);
    Job.Lyrics3TagFile = List.GetLyrics3BackupFile(I);
    Job.ItemID = List.GetItemID(I);
    Job.KeepExistingFields = List.GetKeepExistingFields(I) ? 1 : 0;
    Job.DetailID = List.GetDatabaseID(I);
    Job.Loaded = List.GetExpected(I);
    Jobs.push_back(std::move(Job));
  }
  return Jobs.empty() ? 0 : AddWriteBackJobs(Jobs);
}

// Matches on the group number too. If the user queued a newer change for the same file meanwhile,
// that job replaced this one and carries 0, so it is not found and stays.
void TPendingJobList::WrittenByWriteBack(quint64 WriteBack, const QString &FileName)
{
  std::lock_guard Guard(FLock);
  const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const TPendingJobItem &Item) {
    return Item.WriteBack == WriteBack && Item.Kind == pjkApplyTags && Item.FileName == FileName;
  });
  if (it == FItems.end())
    return;
  RemoveKeptFilesLocked(*it);
  FItems.erase(it);
  // Only marked, not saved, so a long write-back does not rewrite the store for every file. After
  // a kill before the next Flush, the store still names the job and its tag files still exist, so
  // the file is simply written once more.
  FDirty = true;
}

void TPendingJobList::Flush()
{
  std::lock_guard Guard(FLock);
  if (FDirty)
    SaveLocked();
}

// WriteBack must be a number that AddWriteBackJobs answered for a real group. 0 is the mark of
// jobs deferred on their own, and passing it would select all of those.
void TPendingJobList::EndWriteBack(quint64 WriteBack)
{
  std::lock_guard Guard(FLock);
  for (auto It = FItems.begin(); It != FItems.end();) {
    if (It->WriteBack == WriteBack) {
      RemoveKeptFilesLocked(*It);
      It = FItems.erase(It);
      FDirty = true;
    } else {
      ++It;
    }
  }
  // Also true when no job was left to remove but WrittenByWriteBack took some out since the last
  // save.
  if (FDirty)
    SaveLocked();
}

// Goes by the group number alone and does not know the run a job came from. Called after this run
// has registered a write-back, it would return those jobs as well, so it belongs before the first
// one.
std::vector<TPendingJobItem> TPendingJobList::InterruptedWriteBackJobs() const
{
  std::lock_guard Guard(FLock);
  std::vector<TPendingJobItem> Jobs;
  std::copy_if(FItems.begin(), FItems.end(), std::back_inserter(Jobs),
               [](const TPendingJobItem &Item) { return Item.WriteBack != 0 && Item.Kind == pjkApplyTags; });
  return Jobs;
}

int TPendingJobList::GetCount() const
{
  std::lock_guard Guard(FLock);
  return static_cast<int>(FItems.size());
}

int TPendingJobList::GetDeferredCount() const
{
  std::lock_guard Guard(FLock);
  return static_cast<int>(
      std::count_if(FItems.begin(), FItems.end(), [](const TPendingJobItem &Item) { return Item.WriteBack == 0; }));
}

std::optional<TPendingJobItem> TPendingJobList::GetJob(int Index) const
{
  std::lock_guard Guard(FLock);
  // Checked under the lock, because the count a caller read earlier may be out of date by now.
  if (Index < 0 || Index >= static_cast<int>(FItems.size()))
    return std::nullopt;
  return FItems[Index];
}

std::optional<TPendingJobItem> TPendingJobList::GetFirstJob() const { return GetJob(0); }

// Removes whatever is in front at this moment. Another thread may have replaced the job
// GetFirstJob answered; to remove exactly the job that was written, DeleteJob goes by its number.
void TPendingJobList::DeleteFirstJob()
{
  std::lock_guard Guard(FLock);
  if (FItems.empty())
    return;
  RemoveKeptFilesLocked(FItems.front());
  FItems.erase(FItems.begin());
  SaveLocked();
}

// Numbers are not reused within a run, and a replaced job gets a new one. A caller that wrote
// number 5 while the user queued a newer change as 9 gets false, and job 9 stays queued.
bool TPendingJobList::DeleteJob(quint64 Sequence)
{
  std::lock_guard Guard(FLock);
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [Sequence](const TPendingJobItem &Item) { return Item.Sequence == Sequence; });
  if (it == FItems.end())
    return false;
  RemoveKeptFilesLocked(*it);
  FItems.erase(it);
  SaveLocked();
  return true;
}

void TPendingJobList::Clear()
{
  std::lock_guard Guard(FLock);
  for (const TPendingJobItem &Item : FItems)
    RemoveKeptFilesLocked(Item);
  // With no items left, the save below removes the store file instead of writing an empty list.
  FItems.clear();
  SaveLocked();
}

int TPendingJobList::IndexOfJob(quint8 Kind, const QString &FileName, quint8 ValueKind) const
{
  std::lock_guard Guard(FLock);
  return IndexOfJobLocked(Kind, FileName, ValueKind);
}

bool TPendingJobList::ContainsFile(const QString &FileName) const
{
  std::lock_guard Guard(FLock);
  return std::any_of(FItems.begin(), FItems.end(),
                     [&](const TPendingJobItem &Item) { return Item.FileName == FileName; });
}

bool TPendingJobList::ContainsAnyFile(const QStringList &Files) const
{
  std::lock_guard Guard(FLock);
  return std::any_of(FItems.begin(), FItems.end(),
                     [&](const TPendingJobItem &Item) { return Files.contains(Item.FileName, Qt::CaseInsensitive); });
}

QString TPendingJobList::GetDescription() const
{
  std::lock_guard Guard(FLock);
  QString Text;
  // Points into FItems, which is sound because the lock is held to the end. Only neighbours are
  // compared: jobs for A, A, B, A give three lines, and the first A decides the wording of its
  // line.
  const QString *Previous = nullptr;
  for (const TPendingJobItem &Item : FItems) {
    if (Previous && *Previous == Item.FileName)
      continue;
    Previous = &Item.FileName;
    switch (Item.Kind) {
    case pjkApplyTags: Text += QStringLiteral("Apply Tags: %1\r\n").arg(Item.FileName); break;
    case pjkUpdateValue: Text += QStringLiteral("Update Value: %1\r\n").arg(Item.FileName); break;
    case pjkUpdatePCNT: Text += QStringLiteral("Update PCNT: %1\r\n").arg(Item.FileName); break;
    default: break;
    }
  }
  if (Text.isEmpty())
    return QStringLiteral("No pending jobs");
  return QStringLiteral("Pending Jobs:\r\n--------------------------\r\n") + Text;
}

int TPendingJobList::GetLastSessionCount() const
{
  std::lock_guard Guard(FLock);
  return static_cast<int>(
      std::count_if(FItems.begin(), FItems.end(), [](const TPendingJobItem &Item) { return Item.FromLastSession; }));
}

// The flag is not stored. A job kept here but still waiting when the program ends is loaded as a
// last-session job again and offered once more.
void TPendingJobList::ResolveLastSessionJobs(bool Keep)
{
  std::lock_guard Guard(FLock);
  for (auto It = FItems.begin(); It != FItems.end();) {
    if (!It->FromLastSession) {
      ++It;
    } else if (Keep) {
      It->FromLastSession = false;
      ++It;
    } else {
      RemoveKeptFilesLocked(*It);
      It = FItems.erase(It);
    }
  }
  SaveLocked();
}

// Writes the complete list each time. It is const because FDirty and FUnnamedFiles are mutable;
// the caller holds FLock.
void TPendingJobList::SaveLocked() const
{
  FDirty = false;
  const QString FileName = GetStoreFileName();
  // Called only after the store on disk has changed. If saving fails, the names stay collected and
  // are removed after a later save that succeeds.
  const auto removeUnnamed = [this] {
    for (const QString &File : std::as_const(FUnnamedFiles))
      QFile::remove(File);
    FUnnamedFiles.clear();
  };
  // An empty list is represented by no store file. A store that was never there counts as success,
  // so the collected tag files can go at once.
  if (FItems.empty()) {
    if (QFileInfo::exists(FileName) && !QFile::remove(FileName))
      LogMessage(QStringLiteral("Pending jobs: cannot remove ") + FileName, llWarning);
    else
      removeUnnamed();
    return;
  }
  QJsonArray Jobs;
  for (const TPendingJobItem &Item : FItems) {
    QJsonObject Job{
        {QStringLiteral("FileName"), Item.FileName},
        {QStringLiteral("ID3v2TagFile"), Item.ID3v2TagFile},
        {QStringLiteral("ID3v1TagFile"), Item.ID3v1TagFile},
        {QStringLiteral("Kind"), Item.Kind},
        {QStringLiteral("ValueKind"), Item.ValueKind},
        {QStringLiteral("Lyrics3TagFile"), Item.Lyrics3TagFile},
        {QStringLiteral("Value"), ValueToJson(Item.Value)},
        {QStringLiteral("ItemID"), Item.ItemID},
        {QStringLiteral("KeepExistingFields"), Item.KeepExistingFields},
        {QStringLiteral("DetailID"), Item.DetailID},
        {QStringLiteral("TimeStamp"), Item.TimeStamp.toString(Qt::ISODateWithMs)},
        {QStringLiteral("Sequence"), static_cast<qint64>(Item.Sequence)},
        {QStringLiteral("WriteBack"), static_cast<qint64>(Item.WriteBack)},
    };
    // An unknown stamp is left out, and the missing key is read back as unknown.
    if (Item.Loaded.Known())
      Job.insert(QStringLiteral("Loaded"), StampToJson(Item.Loaded));
    Jobs.append(Job);
  }
  const QByteArray Data =
      QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("jobs"), Jobs}}).toJson();
  if (!QDir().mkpath(FFolder) || !LumoraFileOps::ReplaceFileContents(FileName, Data))
    LogMessage(QStringLiteral("Pending jobs: cannot save ") + FileName, llWarning);
  else
    removeUnnamed();
}

// A missing store is the ordinary case and gives no message. One that cannot be read or parsed is
// logged, and the list starts empty.
void TPendingJobList::Load()
{
  std::lock_guard Guard(FLock);
  QFile File(GetStoreFileName());
  if (!File.exists())
    return;
  if (!File.open(QIODevice::ReadOnly)) {
    LogMessage(QStringLiteral("Pending jobs: cannot read ") + File.fileName(), llWarning);
    return;
  }
  QJsonParseError Error;
  const QJsonDocument Document = QJsonDocument::fromJson(File.readAll(), &Error);
  if (Error.error != QJsonParseError::NoError) {
    LogMessage(QStringLiteral("Pending jobs: %1 is damaged (%2)").arg(File.fileName(), Error.errorString()), llWarning);
    return;
  }
  for (const QJsonValue &Value : Document.object().value(QStringLiteral("jobs")).toArray()) {
    const QJsonObject Job = Value.toObject();
    TPendingJobItem Item;
    Item.FileName = Job.value(QStringLiteral("FileName")).toString();
    Item.Kind = static_cast<quint8>(Job.value(QStringLiteral("Kind")).toInt());
    // A missing or non-numeric Kind reads as 0 and drops the entry here; the other entries are
    // still loaded.
    if (Item.FileName.isEmpty() || Item.Kind < pjkApplyTags || Item.Kind > pjkUpdatePCNT)
      continue;
    Item.ID3v2TagFile = Job.value(QStringLiteral("ID3v2TagFile")).toString();
    Item.ID3v1TagFile = Job.value(QStringLiteral("ID3v1TagFile")).toString();
    Item.ValueKind = static_cast<quint8>(Job.value(QStringLiteral("ValueKind")).toInt());
    Item.Lyrics3TagFile = Job.value(QStringLiteral("Lyrics3TagFile")).toString();
    Item.Value = ValueFromJson(Job.value(QStringLiteral("Value")));
    Item.ItemID = Job.value(QStringLiteral("ItemID")).toString();
    Item.KeepExistingFields = static_cast<quint8>(Job.value(QStringLiteral("KeepExistingFields")).toInt());
    Item.DetailID = Job.value(QStringLiteral("DetailID")).toInt(-1);
    Item.TimeStamp = QDateTime::fromString(Job.value(QStringLiteral("TimeStamp")).toString(), Qt::ISODateWithMs);
    Item.Sequence = static_cast<quint64>(Job.value(QStringLiteral("Sequence")).toInteger());
    // A group number counts only for apply-tags jobs. The other kinds are reset to 0 and so end up
    // among the jobs the user is asked about.
    Item.WriteBack =
        Item.Kind == pjkApplyTags ? static_cast<quint64>(Job.value(QStringLiteral("WriteBack")).toInteger()) : 0;
    if (Item.Kind == pjkApplyTags)
      Item.Loaded = StampFromJson(Job.value(QStringLiteral("Loaded")));
    // An interrupted write-back is finished without a question; the rest is offered.
    Item.FromLastSession = Item.WriteBack == 0;
    FItems.push_back(std::move(Item));
  }
  // The sort is stable, so entries with equal numbers keep the order of the file.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TPendingJobItem &A, const TPendingJobItem &B) { return A.Sequence < B.Sequence; });
  // Renumbered from 1 without gaps: 7, 12, 40 become 1, 2, 3 and the next new job gets 4. Without
  // this, new jobs could receive numbers that restored ones already carry, and DeleteJob would
  // find the wrong one.
  for (TPendingJobItem &Item : FItems)
    Item.Sequence = FNextSequence++;
}

TPendingJobList &GetPendingJobList()
{
  // C++ makes the construction of a local static safe against two threads arriving together; the
  // store is read during that first call.
  static TPendingJobList List;
  return List;
}

int OfferPendingJobsOfLastSession()
{
  TPendingJobList &List = GetPendingJobList();
  const int Count = List.GetLastSessionCount();
  if (Count == 0)
    return 0;
  // The description is inserted last. Were another arg to follow, a file name containing a text
  // like %1 would be taken for a place marker.
  const QString Text =
      QStringLiteral("%1 tag change(s) of the last session have not been written into their files yet.\r\n\r\n"
                     "%2\r\n\r\nKeep them and write them as soon as the files are free? "
                     "(No discards them.)")
          .arg(Count)
          .arg(List.GetDescription());
  // No lock is held while the question is open, so other threads may go on adding jobs. Those lack
  // the last-session flag, and the answer does not touch them.
  const bool Keep = MessageDlg(Text, mtConfirmation, mbYes | mbNo, mrYes) == mrYes;
  List.ResolveLastSessionJobs(Keep);
  LogMessage(QStringLiteral("Pending jobs of the last session %1: %2")
                 .arg(Keep ? QStringLiteral("kept") : QStringLiteral("discarded"))
                 .arg(Count));
  return Keep ? Count : 0;
}
