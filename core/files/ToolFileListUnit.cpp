/*
 * Keeps an ordered list of files for a tool, each item owned by the list and held by pointer, so a
 * reference to one stays good while others are added. AddFile is the guarded way in, with its
 * duplicate and WMA tests; AddItem, InsertItem and AddList take what they are given. A set of name
 * and database id pairs speeds up the duplicate test: additions keep it up to date while it is
 * valid, and it is dropped when items may have been renamed or removed. What depends on the
 * application comes through one host shared by all lists.
 */
#include "core/files/ToolFileListUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "platform/Paths.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// Any member may be empty, and calling an empty std::function throws, so each is tested before its
// call.
TToolFileListHost GHost;

// The volume fields and the expected file stamp are not parameters and keep their defaults until a
// setter fills them.
std::unique_ptr<TFileListItemEx> makeItem(const QString &OldFileName, const QString &FileName, bool KeepExistingFields,
                                          bool Exists, bool Processed, qint32 DatabaseID, const QString &ID)
{
  auto item = std::make_unique<TFileListItemEx>();
  item->OldFileName = OldFileName;
  item->FileName = FileName;
  item->KeepExistingFields = KeepExistingFields;
  item->Exists = Exists;
  item->Processed = Processed;
  item->DatabaseID = DatabaseID;
  item->ID = ID;
  return item;
}

} // namespace

// Lists that already exist keep the temporary folder they read when they were made, but ask the
// new host about WMA from their next AddFile on.
void InstallToolFileListHost(TToolFileListHost Host) { GHost = std::move(Host); }

TToolFileList::TToolFileList()
{
  // Read once per list. The backup file names append the item's ID directly to this text, so it
  // has to end with its separator.
  const std::optional<QString> temp = GHost.TempFolder ? GHost.TempFolder() : std::nullopt;
  FTempFolder = temp ? *temp : LumoraPaths::PrivateTempFolder();
}

// Change a name or id through the reference before the next AddFile: that call rebuilds the index,
// and a later change through an old reference would not reach it.
TFileListItemEx &TToolFileList::GetItem(int Index)
{
  if (Index < 0 || Index >= GetCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  // The caller may change the item's name or id.
  dropIndex();
  return *FItems[static_cast<size_t>(Index)];
}

const TFileListItemEx &TToolFileList::GetItem(int Index) const
{
  if (Index < 0 || Index >= GetCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  return *FItems[static_cast<size_t>(Index)];
}

void TToolFileList::indexItem(const TFileListItemEx &Item)
{
  // Nothing is lost while the index is invalid, as ensureIndex collects every item from the list
  // itself.
  if (FIndexValid)
    FIndex.insert({Item.FileName, Item.DatabaseID});
}

void TToolFileList::ensureIndex()
{
  if (FIndexValid)
    return;
  FIndex.clear();
  FIndex.reserve(static_cast<qsizetype>(FItems.size()));
  for (const auto &item : FItems)
    FIndex.insert({item->FileName, item->DatabaseID});
  FIndexValid = true;
}

bool TToolFileList::HasFile(const QString &FileName, qint32 DatabaseID) const
{
  if (FIndexValid)
    return FIndex.contains({FileName, DatabaseID});
  // A const method cannot rebuild the index, so without a valid one it walks the list and gives
  // the same answer.
  for (const auto &item : FItems)
    if (item->FileName == FileName && item->DatabaseID == DatabaseID)
      return true;
  return false;
}

// A duplicate is dropped silently before the WMA test. The item gets a new GUID, and Exists tells
// whether the file was there at this moment.
void TToolFileList::AddFile(const QString &FileName, qint32 DatabaseID, bool KeepExistingFields)
{
  ensureIndex();
  if (HasFile(FileName, DatabaseID))
    return;
  const std::optional<bool> wma = GHost.WMASupported ? GHost.WMASupported() : std::nullopt;
  // Refused only on a definite "no"; while the host gives no answer, WMA files are taken like
  // others.
  if (wma && !*wma && TVXAClassHelper::IsWMAFile(FileName)) {
    if (!FWMAWarningShown && GHost.ShowWMAMissing)
      GHost.ShowWMAMissing();
    // One warning per list until Clear, however many WMA files follow.
    FWMAWarningShown = true;
    return;
  }
  FItems.push_back(makeItem(QString(), FileName, KeepExistingFields, QFileInfo::exists(FileName), false, DatabaseID,
                            TVXAClassHelper::NewGUIDString()));
  indexItem(*FItems.back());
}

void TToolFileList::AddItem(const QString &OldFileName, const QString &FileName, bool KeepExistingFields, bool Exists,
                            bool Processed, qint32 DatabaseID, const QString &ID)
{
  FItems.push_back(makeItem(OldFileName, FileName, KeepExistingFields, Exists, Processed, DatabaseID, ID));
  indexItem(*FItems.back());
}

void TToolFileList::InsertItem(int Position, const QString &OldFileName, const QString &FileName,
                               bool KeepExistingFields, bool Exists, bool Processed, qint32 DatabaseID,
                               const QString &ID)
{
  // Position may equal the count, which appends. The index holds no positions, so moving the later
  // items does not make it stale.
  if (Position < 0 || Position > GetCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Position) + ")");
  FItems.insert(FItems.begin() + Position,
                makeItem(OldFileName, FileName, KeepExistingFields, Exists, Processed, DatabaseID, ID));
  indexItem(*FItems[static_cast<size_t>(Position)]);
}

void TToolFileList::Clear()
{
  FItems.clear();
  dropIndex();
  FWMAWarningShown = false;
}

void TToolFileList::Assign(const TToolFileList &Source, bool OnlyProcessed)
{
  dropIndex();
  // Assigning a list to itself must not reach the clear() below, which would destroy the source
  // before it is copied; unprocessed items are removed in place instead.
  if (&Source == this) {
    if (OnlyProcessed)
      std::erase_if(FItems, [](const auto &item) { return !item->Processed; });
    return;
  }
  FItems.clear();
  // Full copies, ID included, so the items of both lists name the same backup files where their
  // temporary folders agree. The folder and the warning flag of this list stay as they were.
  for (const auto &item : Source.FItems)
    if (!OnlyProcessed || item->Processed)
      FItems.push_back(std::make_unique<TFileListItemEx>(*item));
}

void TToolFileList::AddList(const TToolFileList &Source)
{
  // The count is fixed beforehand because a list added to itself grows with every step and the
  // loop would never end. Indexes are used since growth invalidates iterators.
  const size_t count = Source.FItems.size(); // Source may be this list
  for (size_t i = 0; i < count; ++i) {
    FItems.push_back(std::make_unique<TFileListItemEx>(*Source.FItems[i]));
    indexItem(*FItems.back());
  }
}

QString TToolFileList::GetFilePath(int Index) const
{
  const QString name = GetFileName(Index);
  // For "/a/b.mp3" the last slash is at 2, so three characters are kept: "/a/". Without a slash,
  // -1 + 1 gives an empty text.
  return name.left(name.lastIndexOf('/') + 1);
}

void TToolFileList::SetFileNames(int Index, const QString &OldFileName, const QString &NewFileName)
{
  TFileListItemEx &item = GetItem(Index); // drops the index
  item.OldFileName = OldFileName;
  item.FileName = NewFileName;
}

// The first exact match, or -1. Items from AddFile have an empty old name, so an empty Text finds
// the first of those.
int TToolFileList::IndexOfOldFileName(const QString &Text) const
{
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->OldFileName == Text)
      return i;
  return -1;
}

QString TToolFileList::GetFileNamesText() const
{
  QStringList names;
  for (const auto &item : FItems)
    names << item->FileName;
  return names.join(QStringLiteral("\r\n"));
}

QString TToolFileList::GetDatabaseIDsText() const
{
  QStringList ids;
  // In list order, with -1 for items that have kept the default id.
  for (const auto &item : FItems)
    ids << QString::number(item->DatabaseID);
  return ids.join(',');
}
