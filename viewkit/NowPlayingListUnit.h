#pragma once

// The play queue: the in-memory list of tracks that the built-in players work through. It knows
// nothing of windows or tables; the playlist data module fills it, and recent.xml keeps it from
// one run to the next. Everything here runs on the main thread.

#include <QString>

#include <functional>
#include <memory>
#include <random>
#include <vector>

class TIntegerList;
class TLumoraSession;

// One entry of the queue. One file may stand in the queue several times: EntryId is the only
// identity of an entry.
class TPLSEntryItem
{
public:
  void SetDetailId(int Value) { DetailId = Value; }
  void SetFileName(const QString &Value) { FileName = Value; }
  void SetSongLength(int Value) { SongLength = Value; }
  void SetArtist(const QString &Value) { Artist = Value; }
  void SetTitle(const QString &Value) { Title = Value; }
  void SetEntryId(const QString &Value) { EntryId = Value; }
  void SetAvailable(bool Value) { Available = Value; }
  void SetRating(quint8 Value) { Rating = Value; }
  void SetGenre(const QString &Value) { Genre = Value; }
  void SetBpm(int Value) { Bpm = Value; }
  void SetAlbum(const QString &Value) { Album = Value; }
  // Every field, EntryId included: the copy is the same entry.
  void Assign(const TPLSEntryItem &Source) { *this = Source; }
  // Looks at the file again and, with FromDatabase, reads the track's texts anew through Reader.
  struct TTrackTexts
  {
    int SongLength = 0;
    QString Artist, Title, Genre, Album;
    quint8 Rating = 0;
    int Bpm = -1;
    QString FileName; // the track's file as the collection has it now; empty keeps the entry's
  };
  using TTrackReader = std::function<bool(int DetailId, TTrackTexts &Texts)>;
  void Refresh(bool FromDatabase, const TTrackReader &Reader = {});

  int DetailId = -1;  // -1: a stream, a file outside the collection, a track removed since
  QString FileName;   // full path or stream address
  int SongLength = 0; // seconds
  QString Artist;
  QString Title;
  QString EntryId;
  bool Available = false;
  quint8 Rating = 0;
  QString Genre;
  int Bpm = 0;
  QString Album;
};

// What the queue asks of an outside player whose own list is the queue (Winamp mode).
class IOutsidePlayerList;

class TNowPlayingList
{
public:
  TNowPlayingList();
  virtual ~TNowPlayingList();
  TNowPlayingList(const TNowPlayingList &) = delete;
  TNowPlayingList &operator=(const TNowPlayingList &) = delete;

  // The session whose flags the queue reads and writes; the process's session when none is set.
  void SetSession(TLumoraSession *Session) { FSession = Session; }
  TLumoraSession &GetSession() const { return session(); }
  // The generator of Shuffle; the process-wide one when none is set.
  void SetRandomGenerator(std::mt19937 *Generator) { FRandom = Generator; }
  // The track id of a file name, for the current track of an outside player.
  void SetDetailIdLookup(std::function<int(const QString &FileName)> Lookup) { FDetailIdOf = std::move(Lookup); }

  void AddEntry(int DetailId, const QString &FileName, int SongLength, const QString &Artist, const QString &Title,
                quint8 Rating, int Bpm, const QString &Album, const QString &Genre);
  // Before position Index; Index = count appends.
  void InsertEntry(int Index, int DetailId, const QString &FileName, int SongLength, const QString &Artist,
                   const QString &Title, quint8 Rating, int Bpm, const QString &Album, const QString &Genre);
  void AddEntryCopy(const TPLSEntryItem &Entry);
  int AddEntryObject(std::unique_ptr<TPLSEntryItem> Entry);
  void Clear();

  int GetCount() const { return int(FEntries.size()); }
  // The empty placeholder entry when Index is out of range; never null.
  TPLSEntryItem &GetEntry(int Index);
  // nullptr when none is current.
  TPLSEntryItem *GetCurrentEntry();
  int GetCurrentIndex() const { return FCurrentIndex; }
  void ResetCurrentIndex();
  // An index past the end makes entry 0 current; -1 none. With an outside player the index is
  // the position in the outside player's list, and the queue is not touched.
  void SetCurrentIndex(int Index);
  void MoveToFirst() { SetCurrentIndex(0); }
  // Skips unavailable entries without looking at their files, marks files that vanished
  // unavailable; no entry is current when none is found.
  void MoveNext();
  void MovePrevious();
  int GetCurrentDetailId();
  // The file the player goes on with when a track ends (see the session's wrapped and ended flags).
  QString GetNextFileName();
  QString GetPreviousFileName();
  int GetNextIndex() const;
  int GetPreviousIndex() const;
  int IndexOfEntryId(const QString &EntryId) const;
  void DeleteEntry(const QString &EntryId);
  void SetCurrentEntry(const TPLSEntryItem *Entry);
  // Entries of removed tracks keep their place with track id -1.
  void ForgetDetailIds(const TIntegerList &DetailIds);
  void ForgetCurrentDetailId();
  void RefreshEntries(bool FromDatabase, const TPLSEntryItem::TTrackReader &Reader = {});
  // A uniform shuffle; the current entry moves to the top and stays current.
  void Shuffle();
  void SetGenreOfFile(const QString &FileName, const QString &Genre);
  void SetRatingOfFile(const QString &FileName, quint8 Rating);
  // "hh:mm:ss", the hours at least two digits.
  QString GetTotalLengthText() const;

  // A stream address is always available and never looked for on disk.
  static bool IsStreamAddress(const QString &FileName);

private:
  TLumoraSession &session() const;
  bool outsideMode() const;
  // The first playable position from CurrentIndex + Step in that direction, marking vanished
  // files unavailable; -1 when there is none.
  int scan(int Step);
  std::unique_ptr<TPLSEntryItem> makeEntry(int DetailId, const QString &FileName, int SongLength, const QString &Artist,
                                           const QString &Title, quint8 Rating, int Bpm, const QString &Album,
                                           const QString &Genre) const;

  TPLSEntryItem FPlaceholder;
  std::vector<std::unique_ptr<TPLSEntryItem>> FEntries;
  int FCurrentIndex = -1;
  TLumoraSession *FSession = nullptr;
  std::mt19937 *FRandom = nullptr;
  std::function<int(const QString &)> FDetailIdOf;
};

// The outside player's own list, when such a player is installed and chosen (Winamp mode).
class IOutsidePlayerList
{
public:
  virtual ~IOutsidePlayerList() = default;
  virtual void ClearPlaylist() = 0;
  // Appends an existing file; a missing one is not handed over.
  virtual void EnqueueFile(const QString &FileName) = 0;
  virtual int GetPlaylistLength() = 0;
  // 0-based; -1 when none.
  virtual int GetPlaylistPosition() = 0;
  // The file at a 0-based position; empty when there is none.
  virtual QString GetPlaylistFile(int Position) = 0;
  virtual void PlayPlaylistEntry(int Position) = 0;
};

// The installed outside player (not owned); nullptr when none.
IOutsidePlayerList *GetOutsidePlayerList();
void InstallOutsidePlayerList(IOutsidePlayerList *List);
// Whether the outside player's list is the queue: the session's Winamp-mode flag with one installed.
bool OutsidePlayerMode(const TLumoraSession &Session);

// Whether a queue entry's file is there to be played: a name, and a regular file by it.
bool QueueFileExists(const QString &FileName);
// What the user is told when an entry to be played has no file by its name.
QString MissingQueueFileText(const QString &FileName);

// The process-wide generator of the shuffles, seeded from the clock on first use.
std::mt19937 &PlaylistRandomGenerator();
