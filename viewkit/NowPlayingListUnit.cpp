/*
 * Holds the play queue as heap-allocated entries plus one current index, and walks it forwards or
 * backwards past entries that cannot be played. The moves and the file-name look-ahead go through
 * scan(), which tests the disk and marks vanished files, while GetNextIndex and GetPreviousIndex
 * do plain position arithmetic. Entries are found again by EntryId, so the current one can be
 * followed through a reorder. When an outside player is installed and the session selects it,
 * SetCurrentIndex and GetCurrentDetailId work on that player's list instead. The session also
 * receives the wrapped and ended flags that GetNextFileName sets.
 */
#include "viewkit/NowPlayingListUnit.h"

#include "core/types/IntegerListUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

IOutsidePlayerList *GOutsideList = nullptr;

} // namespace

// A directory of that name answers false. The disk is asked anew on each call, so the answer can
// change between two calls.
bool QueueFileExists(const QString &FileName) { return !FileName.isEmpty() && QFileInfo(FileName).isFile(); }

QString MissingQueueFileText(const QString &FileName)
{
  return QStringLiteral(
             "The file \"%1\" cannot be played: it is not there (it was renamed, moved or deleted outside the "
             "program, or its drive is not mounted).")
      .arg(QDir::toNativeSeparators(FileName));
}

IOutsidePlayerList *GetOutsidePlayerList() { return GOutsideList; }
void InstallOutsidePlayerList(IOutsidePlayerList *List) { GOutsideList = List; }
// The pointer is tested along with the flag, so code that runs after a true answer may use
// GOutsideList without a null check, as GetCurrentDetailId does.
bool OutsidePlayerMode(const TLumoraSession &Session) { return GOutsideList && Session.WinampPlayer(); }

std::mt19937 &PlaylistRandomGenerator()
{
  // One generator state is shared by its callers: a second shuffle continues the number sequence
  // instead of seeding it again.
  static std::mt19937 generator(static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch()));
  return generator;
}

// ============================================================================ TPLSEntryItem

void TPLSEntryItem::Refresh(bool FromDatabase, const TTrackReader &Reader)
{
  // A stream has no file to look for and returns here, so its texts are left alone even with
  // FromDatabase.
  if (TNowPlayingList::IsStreamAddress(FileName)) {
    Available = true;
    return;
  }
  // Set before the database is considered, so an entry without a track id, or one whose read
  // fails, still gets a fresh availability.
  Available = QueueFileExists(FileName);
  if (DetailId == -1 || !FromDatabase || !Reader)
    return;
  TTrackTexts texts;
  if (!Reader(DetailId, texts))
    return;
  // The collection may know the file under a new path; availability was worked out for the old one
  // and has to be tested again.
  if (!texts.FileName.isEmpty() && texts.FileName != FileName) {
    FileName = texts.FileName;
    Available = QueueFileExists(FileName);
  }
  // The texts are taken over even when empty. DetailId and EntryId stay, so the entry keeps its
  // identity.
  SongLength = texts.SongLength;
  Artist = texts.Artist;
  Title = texts.Title;
  Rating = texts.Rating;
  Genre = texts.Genre;
  Bpm = texts.Bpm;
  Album = texts.Album;
}

// ============================================================================ TNowPlayingList

TNowPlayingList::TNowPlayingList() = default;
TNowPlayingList::~TNowPlayingList() = default;

bool TNowPlayingList::IsStreamAddress(const QString &FileName) { return TVXAClassHelper::IsStreamURL(FileName); }

// Resolved on each call, so a session set later takes effect at once.
TLumoraSession &TNowPlayingList::session() const { return FSession ? *FSession : *TLumoraSession::GetSession(); }

bool TNowPlayingList::outsideMode() const { return OutsidePlayerMode(session()); }

std::unique_ptr<TPLSEntryItem> TNowPlayingList::makeEntry(int DetailId, const QString &FileName, int SongLength,
                                                          const QString &Artist, const QString &Title, quint8 Rating,
                                                          int Bpm, const QString &Album, const QString &Genre) const
{
  auto entry = std::make_unique<TPLSEntryItem>();
  entry->DetailId = DetailId;
  entry->FileName = FileName;
  entry->SongLength = SongLength;
  entry->Artist = Artist;
  entry->Rating = Rating;
  entry->Bpm = Bpm;
  entry->Album = Album;
  entry->Genre = Genre;
  // Without a title the part after the last slash serves: "D:/music/a.mp3" gives "a.mp3". With no
  // slash lastIndexOf answers -1, and mid(0) keeps the whole name.
  entry->Title = Title.isEmpty() ? FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1) : Title;
  entry->EntryId = TVXAClassHelper::NewGUIDString();
  entry->Available = IsStreamAddress(FileName) || QueueFileExists(FileName);
  return entry;
}

void TNowPlayingList::AddEntry(int DetailId, const QString &FileName, int SongLength, const QString &Artist,
                               const QString &Title, quint8 Rating, int Bpm, const QString &Album, const QString &Genre)
{
  FEntries.push_back(makeEntry(DetailId, FileName, SongLength, Artist, Title, Rating, Bpm, Album, Genre));
}

void TNowPlayingList::InsertEntry(int Index, int DetailId, const QString &FileName, int SongLength,
                                  const QString &Artist, const QString &Title, quint8 Rating, int Bpm,
                                  const QString &Album, const QString &Genre)
{
  // With 3 entries, -5 becomes 0 and 99 becomes 3, which appends; the iterator below thus stays in
  // range.
  const int at = std::clamp(Index, 0, GetCount());
  FEntries.insert(FEntries.begin() + at,
                  makeEntry(DetailId, FileName, SongLength, Artist, Title, Rating, Bpm, Album, Genre));
}

void TNowPlayingList::AddEntryCopy(const TPLSEntryItem &Entry)
{
  auto copy = std::make_unique<TPLSEntryItem>();
  copy->Assign(Entry);
  FEntries.push_back(std::move(copy));
}

int TNowPlayingList::AddEntryObject(std::unique_ptr<TPLSEntryItem> Entry)
{
  FEntries.push_back(std::move(Entry));
  return GetCount() - 1;
}

void TNowPlayingList::Clear()
{
  FEntries.clear();
  FCurrentIndex = -1;
}

TPLSEntryItem &TNowPlayingList::GetEntry(int Index)
{
  if (Index < 0 || Index >= GetCount()) {
    // Callers may have written into it; it must read as the empty entry every time.
    FPlaceholder = TPLSEntryItem();
    return FPlaceholder;
  }
  return *FEntries[size_t(Index)];
}

// The pointer is to the entry itself, not to its slot, so it survives reordering and growth of the
// vector but not the entry's removal.
TPLSEntryItem *TNowPlayingList::GetCurrentEntry()
{
  return FCurrentIndex >= 0 && FCurrentIndex < GetCount() ? FEntries[size_t(FCurrentIndex)].get() : nullptr;
}

void TNowPlayingList::ResetCurrentIndex() { FCurrentIndex = FEntries.empty() ? -1 : 0; }

void TNowPlayingList::SetCurrentIndex(int Index)
{
  if (outsideMode()) {
    // The queue operations hand out the outside list's own positions in this mode.
    session().SetWinampPlayPosition(Index < 0 ? 0 : Index);
    return;
  }
  // With 3 entries, 5 selects 0, 2 selects 2 and -4 selects none. In an empty queue 0 is already
  // past the end, and the reset gives -1.
  if (Index > GetCount() - 1)
    ResetCurrentIndex();
  else
    FCurrentIndex = Index < 0 ? -1 : Index;
}

// Starts one step beyond the current entry, so with none current a forward scan begins at 0 and a
// backward one finds nothing. FCurrentIndex is left as it is; moving is up to the caller.
int TNowPlayingList::scan(int Step)
{
  for (int p = FCurrentIndex + Step; p >= 0 && p < GetCount(); p += Step) {
    TPLSEntryItem &entry = *FEntries[size_t(p)];
    // An entry once marked is passed over until a refresh finds its file again.
    if (!entry.Available)
      continue;
    if (IsStreamAddress(entry.FileName) || QueueFileExists(entry.FileName))
      return p;
    entry.Available = false;
  }
  return -1;
}

// Does not wrap at the end, whatever the session's enqueue mode; wrapping is worked out only in
// GetNextFileName.
void TNowPlayingList::MoveNext()
{
  const int p = scan(1);
  if (p < 0)
    FCurrentIndex = -1;
  else
    SetCurrentIndex(p);
}

void TNowPlayingList::MovePrevious()
{
  const int p = scan(-1);
  if (p < 0)
    FCurrentIndex = -1;
  else
    SetCurrentIndex(p);
}

int TNowPlayingList::GetCurrentDetailId()
{
  if (outsideMode()) {
    const int position = GOutsideList->GetPlaylistPosition();
    const QString file = GOutsideList->GetPlaylistFile(position < 0 ? 0 : position);
    // An empty file name or an unset lookup counts as no track; calling an empty std::function
    // would throw.
    return file.isEmpty() || !FDetailIdOf ? -1 : FDetailIdOf(file);
  }
  const TPLSEntryItem *current = GetCurrentEntry();
  return current ? current->DetailId : -1;
}

QString TNowPlayingList::GetNextFileName()
{
  TLumoraSession &state = session();
  // Both flags are cleared first, so that they describe this call and not an earlier one.
  state.SetQueueWrapped(false);
  state.SetQueueEnded(false);
  // True on the last entry, and also for an empty queue, where 0 == -1 + 1.
  if (GetCount() == FCurrentIndex + 1) {
    if (state.AutoEnqueueMode() != 2) {
      state.SetQueueEnded(true);
      return QString();
    }
    state.SetQueueWrapped(true);
    // Repeat starts again at the first entry that can be played, not at a missing file.
    const int saved = FCurrentIndex;
    // Scanning from -1 covers the whole queue, the current entry included, so a queue of one track
    // repeats itself. The index is put back because this method only looks ahead.
    FCurrentIndex = -1;
    const int p = scan(1);
    FCurrentIndex = saved;
    return p < 0 ? QString() : FEntries[size_t(p)]->FileName;
  }
  const int p = scan(1);
  return p < 0 ? QString() : FEntries[size_t(p)]->FileName;
}

QString TNowPlayingList::GetPreviousFileName()
{
  const int p = scan(-1);
  return p < 0 ? QString() : FEntries[size_t(p)]->FileName;
}

// Goes by position alone: with 3 entries, index 0 gives 1 and index 2 gives -1, whether or not the
// file is there.
int TNowPlayingList::GetNextIndex() const { return GetCount() == FCurrentIndex + 1 ? -1 : FCurrentIndex + 1; }

int TNowPlayingList::GetPreviousIndex() const { return FCurrentIndex > 0 ? FCurrentIndex - 1 : -1; }

// The first match wins, which matters when AddEntryCopy has put an entry in beside its original.
int TNowPlayingList::IndexOfEntryId(const QString &EntryId) const
{
  for (int i = 0; i < GetCount(); ++i)
    if (FEntries[size_t(i)]->EntryId == EntryId)
      return i;
  return -1;
}

void TNowPlayingList::DeleteEntry(const QString &EntryId)
{
  const int index = IndexOfEntryId(EntryId);
  if (index >= 0)
    FEntries.erase(FEntries.begin() + index);
}

// Matches by id, so Entry may be a copy held elsewhere; an id not in the queue leaves none
// current.
void TNowPlayingList::SetCurrentEntry(const TPLSEntryItem *Entry)
{
  FCurrentIndex = Entry ? IndexOfEntryId(Entry->EntryId) : -1;
}

void TNowPlayingList::ForgetDetailIds(const TIntegerList &DetailIds)
{
  for (auto &entry : FEntries)
    if (entry->DetailId != -1 && DetailIds.IndexOf(entry->DetailId) >= 0)
      entry->DetailId = -1;
}

void TNowPlayingList::ForgetCurrentDetailId()
{
  if (TPLSEntryItem *current = GetCurrentEntry())
    current->DetailId = -1;
}

void TNowPlayingList::RefreshEntries(bool FromDatabase, const TPLSEntryItem::TTrackReader &Reader)
{
  for (auto &entry : FEntries)
    entry->Refresh(FromDatabase, Reader);
}

void TNowPlayingList::Shuffle()
{
  // Held as a pointer because the index means nothing once the entries are swapped.
  const TPLSEntryItem *current = GetCurrentEntry();
  std::mt19937 &random = FRandom ? *FRandom : PlaylistRandomGenerator();
  // Fisher-Yates: every order equally likely, in linear time.
  for (size_t k = FEntries.size(); k > 1; --k) {
    // Both bounds are inclusive; k - 1 lets an entry stay where it is, which a uniform shuffle
    // needs.
    std::uniform_int_distribution<size_t> pick(0, k - 1);
    std::swap(FEntries[k - 1], FEntries[pick(random)]);
  }
  if (current) {
    const int at = IndexOfEntryId(current->EntryId);
    // Moves one entry to the front and keeps the order of the rest: A B C with C current becomes C
    // A B.
    std::rotate(FEntries.begin(), FEntries.begin() + at, FEntries.begin() + at + 1);
  }
  SetCurrentEntry(current);
}

// Changes every entry of that file, since one file may be queued several times. The names must
// match exactly, case included.
void TNowPlayingList::SetGenreOfFile(const QString &FileName, const QString &Genre)
{
  for (auto &entry : FEntries)
    if (entry->FileName == FileName)
      entry->Genre = Genre;
}

void TNowPlayingList::SetRatingOfFile(const QString &FileName, quint8 Rating)
{
  for (auto &entry : FEntries)
    if (entry->FileName == FileName)
      entry->Rating = Rating;
}

QString TNowPlayingList::GetTotalLengthText() const
{
  qint64 total = 0;
  for (const auto &entry : FEntries)
    total += entry->SongLength;
  // 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "01:02:05". Hours are not
  // cut at 24 or 99.
  return QStringLiteral("%1:%2:%3")
      .arg(total / 3600, 2, 10, QLatin1Char('0'))
      .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(total % 60, 2, 10, QLatin1Char('0'));
}
