/*
 * Fills the now-playing queue from database queries, playlists, container rows, loose files and
 * stream addresses, plays its current entry and records what was played. Rows are brought to
 * display form and reach FQueue through putEntry; where a method checks outsideMode(), files go by
 * name to the outside player's list instead. Enqueue methods mostly return the index at which
 * playing may start, or -1, and announce the change with a browser event, leaving the playing to
 * the caller. Limited queries share readLimitedRows, and random picks share FRandom. Plays are
 * recorded on worker threads that report back through historyFinished.
 */
#include "playlists/LumoraPLSDataModuleUnit.h"

#include "viewkit/query/QueryLimiterUnit.h"
#include "core/EventCodes.h"
#include "core/TrackQueryColumns.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/types/IntegerListUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/history/AddToHistoryThreadUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "playlists/SmartPlaylistManagerUnit.h"
#include "playlists/files/LumoraPlaylistFileUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PlaylistIOUnit.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

namespace {

const QString kUnsupported =
    QStringLiteral("The selected music format is not supported.\rPress F1 for more information.");

// The value goes through text, so only a whole number counts: "128" gives 128, while "127.5", an
// empty text and NULL give -1.
int BpmOf(const QVariant &Value)
{
  bool ok = false;
  const int bpm = Value.toString().trimmed().toInt(&ok);
  return ok ? bpm : -1;
}

QString DisplayTitle(const QString &Title, const QString &Subtitle, const QString &Remix)
{
  return TVXAClassHelper::AppendBracketedAndParenthesized(Title, Subtitle, Remix);
}

QString DisplayAlbum(const QString &Album, const QString &AlbumSubtitle)
{
  return TVXAClassHelper::AppendBracketed(Album, AlbumSubtitle);
}

// Positions in the full track query of the columns an entry is made of.
enum TFullTrackColumn : int {
  // Enumerators need constant expressions, so each name is looked up while compiling. The
  // positions hold only for rows selected with FullTrackColumns().
  fcRating = LumoraTrackQuery::PlaceOf("rating"),
  fcPath = LumoraTrackQuery::PlaceOf("path"),
  fcFileName = LumoraTrackQuery::PlaceOf("filename"),
  fcArtist = LumoraTrackQuery::PlaceOf("artist"),
  fcTitle = LumoraTrackQuery::PlaceOf("title"),
  fcSubtitle = LumoraTrackQuery::PlaceOf("subtitle"),
  fcAlbum = LumoraTrackQuery::PlaceOf("album"),
  fcRemix = LumoraTrackQuery::PlaceOf("remix"),
  fcSongLength = LumoraTrackQuery::PlaceOf("songlength"),
  fcFileSize = LumoraTrackQuery::PlaceOf("filesize"),
  fcBpm = LumoraTrackQuery::PlaceOf("bpm"),
  fcGenre = LumoraTrackQuery::PlaceOf("genre"),
  fcAlbumSubtitle = LumoraTrackQuery::PlaceOf("AlbumSubtitle"),
  fcDetailId = LumoraTrackQuery::PlaceOf("detail_id"),
  fcAddedDate = LumoraTrackQuery::PlaceOf("AddedDate"),
  fcLastPlayed = LumoraTrackQuery::PlaceOf("LastPlayed"),
  fcPlayCounter = LumoraTrackQuery::PlaceOf("PlayCounter"),
};

// Positions in the full track query of the columns a query result is written from.
enum : int {
  // Written out by hand and counted from 0, so qcPath = 3 is the fourth column. A change to the
  // column order of the full track query must be repeated here and in FillPlaylistFromSmartQuery,
  // which uses the bare numbers.
  qcPath = 3,
  qcFileName = 4,
  qcArtist = 5,
  qcTitle = 6,
  qcSubtitle = 7,
  qcAlbum = 8,
  qcRemix = 9,
  qcSongLength = 11,
  qcCurrentTrack = 16,
  qcTotalTracks = 17,
  qcBitrate = 21,
  qcDetailId = 56,
};

} // namespace

// One track as readTrack fills it, with title and album already in display form. For an id that is
// not found these defaults remain, so FileName is empty.
struct TLumoraPLSDataModule::TTrack
{
  QString FileName;
  QString Artist, Title, Album, Genre;
  int SongLength = 0;
  quint8 Rating = 0;
  int Bpm = -1;
};

// ============================================================================ construction

TLumoraPLSDataModule::TLumoraPLSDataModule(TLumoraDataModule &Collection, TLumoraSession &Session,
                                           TPLSDataModuleHooks Hooks, bool LoadRecent)
    : FCollection(Collection), FSession(Session), FHooks(std::move(Hooks))
{
  // A Seed hook makes the shuffles and random picks repeatable; otherwise the clock seeds them.
  FRandom.seed(FHooks.Seed ? FHooks.Seed()
                           : static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch()));
  FQueue.SetSession(&FSession);
  // The queue gets the address of the module's generator, so FRandom must outlive the queue's use
  // of it, and draws made through either one advance the same sequence.
  FQueue.SetRandomGenerator(&FRandom);
  FQueue.SetDetailIdLookup([this](const QString &FileName) { return FCollection.GetDetailIdByFileName(FileName); });
  FDatabasePlaylists = std::make_unique<TPLSDatabasePlaylists>(FCollection, FSession, FHooks, FRandom);
  FDatabasePlaylists->EnsureNowPlayingPlaylist();
  // Comes last, when the queue already has its session, generator and id lookup.
  if (LoadRecent)
    LoadRecentPlaylist();
}

TLumoraPLSDataModule::~TLumoraPLSDataModule()
{
  // A play being recorded finishes its transaction; its report has no one to go to.
  for (TAddToHistoryThread *worker : findChildren<TAddToHistoryThread *>()) {
    // Disconnected first, so that historyFinished cannot run on a module being destroyed. The wait
    // is needed because the workers are children: the QObject destructor deletes them next, and
    // deleting a running QThread ends the program.
    worker->disconnect(this);
    worker->wait();
  }
}

TAdoConnection &TLumoraPLSDataModule::connection() { return FCollection.DBEConnection(); }

bool TLumoraPLSDataModule::outsideMode() const { return OutsidePlayerMode(FSession); }

QString TLumoraPLSDataModule::TrackFileName(const QString &Path, const QString &Name)
{
  // A missing track has no file at all: "/" would name one that exists.
  if (Path.isEmpty() && Name.isEmpty())
    return QString();
  // "/music" and "/music/" both give "/music/a.mp3" for the name "a.mp3".
  return Path.endsWith(QLatin1Char('/')) ? Path + Name : Path + QLatin1Char('/') + Name;
}

const QString &TLumoraPLSDataModule::FullTrackColumns()
{
  // Built once and kept. The added space is needed because plsTrackQueryWith puts FROM directly
  // after the columns.
  static const QString columns = TrackQueryColumns() + QLatin1Char(' ');
  return columns;
}

namespace {

// The tracks of a condition with the given columns, over the joins the condition may name.
TSqlCondition plsTrackQueryWith(const QString &Columns, const TSqlCondition &Condition)
{
  // The inner joins leave out a track that lacks its album, volume or library row. WHERE is
  // written in any case, so Condition must not be empty; its bound values travel along with its
  // text.
  return QStringLiteral("SELECT ") + Columns +
         QStringLiteral("FROM tblAlbums INNER JOIN ((tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = "
                        "tblVolumes.Library_ID) INNER JOIN tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID) ON "
                        "tblAlbums.Album_ID = tblDetail.Album_ID WHERE ") +
         Condition;
}

// What the limiter chooses by, in this order: the id, then the fields of TLimiterRow.
const QString kPlsLimiterColumns = QStringLiteral(
    "tblDetail.detail_id, tblDetail.path, tblDetail.filename, tblDetail.songlength, tblDetail.filesize, "
    "tblDetail.rating, "
    "tblDetail.artist, tblDetail.album, tblDetail.title, tblDetail.genre, tblDetail.LastPlayed, tblDetail.AddedDate, "
    "tblDetail.PlayCounter ");
// Ids of taken rows read whole in one statement.
constexpr int kPlsRowsPerRead = 500;

} // namespace

// Rows of this query, and only these, may be read with the fc and qc positions. Queries with a
// column list of their own, such as the one in readTrack, count their fields separately.
TSqlCondition TLumoraPLSDataModule::FullTrackQuery(const TSqlCondition &Condition)
{
  return plsTrackQueryWith(FullTrackColumns(), Condition);
}

// ============================================================================ common rules

int TLumoraPLSDataModule::insertPosition(int AfterIndex) const
{
  // With AfterIndex 4 the result is 5. With -1 it is the place after the current entry, 3 for
  // current index 2, or the end of the queue when nothing is current. From -1 upwards the result
  // is never negative, so it cannot be mistaken for the -1 that means "append" elsewhere.
  if (AfterIndex != -1)
    return AfterIndex + 1;
  const int current = FQueue.GetCurrentIndex();
  return current < 0 ? FQueue.GetCount() : current + 1;
}

bool TLumoraPLSDataModule::playerAccepts(const QString &FileName)
{
  // Without a player no file is accepted, so callers that check here add nothing to the queue.
  const TPlayerGuardView *player = GetCurrentPlayer();
  return player && player->CanPlay(FileName);
}

void TLumoraPLSDataModule::refuse(const QString &FileName)
{
  Q_UNUSED(FileName);
  // The text is the same for every file. A hook takes the place of the dialog, which lets the
  // module run without showing one.
  if (FHooks.ShowUnsupported)
    FHooks.ShowUnsupported(kUnsupported);
  else
    DSAMessageDlg(kUnsupported, mtConfirmation, mbOK, 0, mrOk);
}

void TLumoraPLSDataModule::notify(LumoraEvent::TEventCode Code)
{
  NotifyLumoraEvent<TLumoraBrowserEventManager>(Code, -1, nullptr);
}

void TLumoraPLSDataModule::putEntry(int Position, int DetailId, const QString &FileName, int SongLength,
                                    const QString &Artist, const QString &Title, quint8 Rating, int Bpm,
                                    const QString &Album, const QString &Genre)
{
  // Any position outside the queue appends. With 5 entries, -1, 5 and 9 all append, while 2
  // inserts before the third entry. Callers can therefore count positions upwards without checking
  // the end.
  if (Position < 0 || Position >= FQueue.GetCount())
    FQueue.AddEntry(DetailId, FileName, SongLength, Artist, Title, Rating, Bpm, Album, Genre);
  else
    FQueue.InsertEntry(Position, DetailId, FileName, SongLength, Artist, Title, Rating, Bpm, Album, Genre);
}

void TLumoraPLSDataModule::putRow(int Position, const TInfoStruct &Record, const QString &FileName)
{
  // The file name comes separately because a child row is queued with its parent's record and the
  // parent's file.
  putEntry(Position, Record.DetailID, FileName, Record.Length, Record.Text(itArtist),
           DisplayTitle(Record.Text(itTitle), Record.Text(itSubtitle), Record.Text(itRemix)), Record.Rating,
           BpmOf(Record.Text(itBPM)), DisplayAlbum(Record.Text(itAlbum), Record.Text(itAlbumSubtitle)),
           Record.Text(itGenre));
}

// Field hides where the row lives: the current row of an open data set or a stored list of values.
// Either way the columns must be those of the full track query.
int TLumoraPLSDataModule::putFullTrackRow(int Position, const std::function<QVariant(int)> &Field,
                                          const QString &FileName)
{
  putEntry(Position, Field(fcDetailId).toInt(), FileName, Field(fcSongLength).toInt(), Field(fcArtist).toString(),
           DisplayTitle(Field(fcTitle).toString(), Field(fcSubtitle).toString(), Field(fcRemix).toString()),
           quint8(Field(fcRating).toInt() & 0xFF), BpmOf(Field(fcBpm)),
           DisplayAlbum(Field(fcAlbum).toString(), Field(fcAlbumSubtitle).toString()), Field(fcGenre).toString());
  // Works out where the entry landed, after the count has grown. With 5 entries before the call,
  // -1 and 9 both give 5, and 2 gives 2.
  return Position < 0 || Position >= FQueue.GetCount() - 1 ? FQueue.GetCount() - 1 : Position;
}

std::vector<int> TLumoraPLSDataModule::readLimitedRows(const TSqlCondition &Condition, const TQueryLimiter &Limiter,
                                                       std::vector<QVariantList> &Rows)
{
  // The limiter chooses on a few columns of every row; only the rows it takes are read whole, so
  // that a limit of 50 over a large collection does not carry every column of every track.
  std::vector<TLimiterRow> keys;
  // ids and keys grow together, so ids[r] belongs to keys[r]. The limiter answers in these row
  // numbers.
  std::vector<qint64> ids;
  {
    TAdoDataSet data(connection());
    const TSqlCondition query = plsTrackQueryWith(kPlsLimiterColumns, Condition);
    data.Open(query.Text(), query.Values());
    for (; !data.Eof(); data.Next()) {
      ids.push_back(data.Field(0).toLongLong());
      TLimiterRow &key = keys.emplace_back();
      // The field numbers follow kPlsLimiterColumns, where 0 is the id; a column added in the
      // middle there shifts all the ones after it.
      key.FileName = TrackFileName(data.Field(1).toString(), data.Field(2).toString());
      key.SongLength = data.Field(3).toLongLong();
      key.FileSize = data.Field(4).toLongLong();
      key.Rating = data.Field(5).toInt();
      key.Artist = data.Field(6).toString();
      key.Album = data.Field(7).toString();
      key.Title = data.Field(8).toString();
      key.Genre = data.Field(9).toString();
      key.LastPlayed = data.Field(10).toDouble();
      key.AddedDate = data.Field(11).toDouble();
      key.PlayCounter = data.Field(12).toLongLong();
    }
  }
  // The result holds row numbers in the limiter's order, not ids. That order must survive the
  // second read, which is why the rows below are put into numbered slots.
  std::vector<int> taken = SelectLimitedRows(keys, Limiter, &QueueFileExists, FRandom);
  // One slot for each row of the first read. Slots that are not taken stay empty, so callers must
  // go by the returned numbers and not walk Rows itself.
  Rows.assign(keys.size(), QVariantList());
  QHash<qint64, int> positions;
  positions.reserve(qsizetype(taken.size()));
  // An IN list returns its rows in no promised order; this map leads from an id back to its slot.
  for (const int r : taken)
    positions.insert(ids[size_t(r)], r);
  // Blocks keep the number of bound values per statement limited: 1200 taken rows are read as 500,
  // 500 and 200.
  for (size_t first = 0; first < taken.size(); first += kPlsRowsPerRead) {
    const size_t last = std::min(taken.size(), first + kPlsRowsPerRead);
    QString marks;
    QVariantList values;
    for (size_t i = first; i < last; ++i) {
      marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
      // Each value is added together with its question mark, so the two stay equal in number and
      // order.
      values << ids[size_t(taken[i])];
    }
    TAdoDataSet data(connection());
    const TSqlCondition query =
        FullTrackQuery(TSqlCondition(QStringLiteral("tblDetail.detail_id IN (%1)").arg(marks), values));
    data.Open(query.Text(), query.Values());
    const int columns = data.FieldCount();
    for (; !data.Eof(); data.Next()) {
      const int r = positions.value(data.Field(fcDetailId).toLongLong(), -1);
      if (r < 0)
        continue;
      QVariantList &row = Rows[size_t(r)];
      row.reserve(columns);
      for (int c = 0; c < columns; ++c)
        row << data.Field(c);
    }
  }
  // A track deleted between the two reads is left out.
  taken.erase(std::remove_if(taken.begin(), taken.end(), [&Rows](int R) { return Rows[size_t(R)].isEmpty(); }),
              taken.end());
  // Numbers into Rows in the order to use them; empty when the condition matched nothing or the
  // limiter took nothing.
  return taken;
}

bool TLumoraPLSDataModule::readTrack(int DetailId, TTrack &Track)
{
  TAdoDataSet data(connection());
  data.Open(QStringLiteral("SELECT path, filename, artist, title, songlength, subtitle, remix, rating, bpm, album, "
                           "AlbumSubtitle, genre FROM tblDetail WHERE detail_id = ?"),
            {DetailId});
  // Reset before the check for a row, so that a caller who reuses one TTrack in a loop does not
  // see the previous track when an id is missing.
  Track = TTrack();
  if (data.Eof())
    return false;
  // Fields are counted in the order of the SELECT above, where songlength (4) stands between title
  // (3) and subtitle (5).
  Track.FileName = TrackFileName(data.Field(0).toString(), data.Field(1).toString());
  Track.Artist = data.Field(2).toString();
  Track.Title = DisplayTitle(data.Field(3).toString(), data.Field(5).toString(), data.Field(6).toString());
  Track.SongLength = data.Field(4).toInt();
  Track.Rating = quint8(data.Field(7).toInt() & 0xFF);
  Track.Bpm = BpmOf(data.Field(8));
  Track.Album = DisplayAlbum(data.Field(9).toString(), data.Field(10).toString());
  Track.Genre = data.Field(11).toString();
  return true;
}

// ============================================================================ playing

void TLumoraPLSDataModule::ClearNowPlaying()
{
  // Only one of the two lists is cleared: in outside mode the module's own queue keeps its
  // entries.
  if (outsideMode()) {
    GetOutsidePlayerList()->ClearPlaylist();
    return;
  }
  FQueue.Clear();
  FQueue.ResetCurrentIndex();
}

void TLumoraPLSDataModule::PlayCurrentEntry(bool Skip)
{
  // Goes through the reasons not to play in order: outside player, no current entry, tagged file,
  // missing file, unsupported format. Only then is the player started. Skip tells that the user or
  // the player moved on, so running off the queue means stop and not a start from the top.
  TPlayerGuardView *player = GetCurrentPlayer();
  if (outsideMode()) {
    const bool clear = FHooks.ClearPlaylistOnPlay && FHooks.ClearPlaylistOnPlay();
    const int position = FSession.WinampPlayPosition();
    // A play position below zero, meaning none, becomes entry 0.
    GetOutsidePlayerList()->PlayPlaylistEntry(clear && position < 0 ? 0 : std::max(position, 0));
    notify(BrowserEvent::evPlaylistPlaying);
    return;
  }
  if (!FQueue.GetCurrentEntry()) {
    // Nothing is current: after a skip, or with an empty queue, playback stops; otherwise it
    // begins with the first entry.
    if (Skip || FQueue.GetCount() == 0) {
      if (player)
        player->Stop();
      return;
    }
    FQueue.SetCurrentIndex(0);
  }
  TPLSEntryItem *entry = FQueue.GetCurrentEntry();
  if (!entry)
    return;
  const QString tagged = FHooks.TaggedFileName ? FHooks.TaggedFileName() : QString();
  // The one file named by the hook is not played; the user gets a message and the queue keeps its
  // current index.
  if (!tagged.isEmpty() && entry->FileName == tagged) {
    const QString text = FHooks.MiscString ? FHooks.MiscString(344) : QString();
    if (FHooks.ShowInformation)
      FHooks.ShowInformation(text);
    else
      MessageDlg(text, mtInformation, mbOK);
    return;
  }
  // A stream has no local file, so both the existence check and the format check are left out for
  // it.
  const bool stream = TNowPlayingList::IsStreamAddress(entry->FileName);
  if (!stream && !entry->FileName.isEmpty() && !QueueFileExists(entry->FileName)) {
    // The flag is cleared before the message and the event, so whoever handles the event finds the
    // entry marked as missing.
    entry->Available = false;
    LogMessage(QStringLiteral("PlayCurrentEntry: missing file ") + entry->FileName, llWarning);
    const QString text = MissingQueueFileText(entry->FileName);
    if (FHooks.ShowInformation)
      FHooks.ShowInformation(text);
    else
      MessageDlg(text, mtWarning, mbOK);
    notify(BrowserEvent::evPlaylistPlaying);
    return;
  }
  if (!stream && !playerAccepts(entry->FileName)) {
    refuse(entry->FileName);
    return;
  }
  if (entry->DetailId == -1 && entry->FileName.isEmpty())
    return;
  // Only a stream can get here without a player, since playerAccepts has already turned files away
  // in that case.
  if (!player)
    return;
  player->Play(entry->FileName);
  // A start that failed leaves no entry current, so the queue does not show a silent entry as
  // playing. The check has to follow Play, whose outcome it reads.
  if (!player->IsPlaying())
    FQueue.SetCurrentIndex(-1);
  else if (Skip)
    player->ActivationNotice();
  notify(BrowserEvent::evPlaylistPlaying);
}

void TLumoraPLSDataModule::RefreshQueueFromDatabase()
{
  QList<int> ids;
  // Entries without a track (-1) have nothing to read, and a track queued several times is asked
  // for once.
  for (int i = 0; i < FQueue.GetCount(); ++i)
    if (const int id = FQueue.GetEntry(i).DetailId; id != -1 && !ids.contains(id))
      ids << id;
  QHash<int, TPLSEntryItem::TTrackTexts> read;
  try {
    // Read in blocks like the rows in readLimitedRows: 1200 ids take three statements.
    for (qsizetype first = 0; first < ids.size(); first += kPlsRowsPerRead) {
      QString marks;
      QVariantList values;
      for (const int id : ids.mid(first, kPlsRowsPerRead)) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        values << id;
      }
      TAdoDataSet data(connection());
      const TSqlCondition query =
          FullTrackQuery(TSqlCondition(QStringLiteral("tblDetail.detail_id IN (%1)").arg(marks), values));
      data.Open(query.Text(), query.Values());
      for (; !data.Eof(); data.Next()) {
        // Keyed by id, so every entry of the same track gets the same texts whatever order the
        // rows arrive in.
        TPLSEntryItem::TTrackTexts &texts = read[data.Field(fcDetailId).toInt()];
        texts.FileName = TrackFileName(data.Field(fcPath).toString(), data.Field(fcFileName).toString());
        texts.SongLength = data.Field(fcSongLength).toInt();
        texts.Artist = data.Field(fcArtist).toString();
        texts.Title = DisplayTitle(data.Field(fcTitle).toString(), data.Field(fcSubtitle).toString(),
                                   data.Field(fcRemix).toString());
        texts.Rating = quint8(data.Field(fcRating).toInt() & 0xFF);
        texts.Bpm = BpmOf(data.Field(fcBpm));
        texts.Album = DisplayAlbum(data.Field(fcAlbum).toString(), data.Field(fcAlbumSubtitle).toString());
        texts.Genre = data.Field(fcGenre).toString();
      }
    }
  } catch (const std::exception &Error) {
    // The queue keeps what it showed; only the availability of its files is checked again.
    LogMessage(QStringLiteral("RefreshQueue: ") + QString::fromUtf8(Error.what()), llError);
    // Blocks read before the error are thrown away too; keeping them would refresh some entries
    // and leave others old.
    read.clear();
  }
  FQueue.RefreshEntries(true, [&read](int DetailId, TPLSEntryItem::TTrackTexts &Texts) {
    const auto found = read.constFind(DetailId);
    // No row for this id: the track has left the collection, or the read failed and the map was
    // emptied.
    if (found == read.constEnd())
      return false;
    Texts = *found;
    return true;
  });
}

void TLumoraPLSDataModule::PlayEntryAt(int Index)
{
  // The index goes first, because PlayCurrentEntry takes its entry from the queue. evQueuePlaying
  // follows even when that entry could not be played.
  FQueue.SetCurrentIndex(Index);
  PlayCurrentEntry(false);
  notify(BrowserEvent::evQueuePlaying);
}

// ============================================================================ file lists

int TLumoraPLSDataModule::EnqueueContainerFiles(const IQueueRowSource &Container, bool SelectedOnly, bool FromFocused,
                                                const void *StartNode)
{
  const std::vector<TQueueRow> rows = Container.QueueRows(SelectedOnly);
  // The start row is StartNode if given, else the focused row when all rows are taken and
  // FromFocused is set. With neither, the first row that is really added becomes the start.
  const void *startRow = StartNode ? StartNode : (!SelectedOnly && FromFocused ? Container.FocusedQueueRow() : nullptr);
  const bool firstIsStart = !StartNode && !(!SelectedOnly && FromFocused);
  QSet<const void *> parentsTaken;
  int start = -1;
  bool added = false;
  for (const TQueueRow &row : rows) {
    // A child row stands for its parent's file, so it is queued with the parent's record, and only
    // once however many children of that parent are listed.
    const bool child = row.ParentRecord != nullptr;
    const TInfoStruct &record = child ? *row.ParentRecord : *row.Record;
    const QString &file = child ? row.ParentFileName : row.FileName;
    if (child) {
      if (parentsTaken.contains(row.ParentRecord))
        continue;
      parentsTaken.insert(row.ParentRecord);
    }
    // In the first case a refused or missing file passes the role on to the next row. In the
    // second only the named row qualifies, so start stays -1 if that row is not added.
    const bool isStart = firstIsStart ? !added && start == -1 : row.Node == startRow;
    if (outsideMode()) {
      IOutsidePlayerList &outside = *GetOutsidePlayerList();
      // Read before the file is enqueued, so it is the index the new entry will have.
      const int position = outside.GetPlaylistLength();
      // An outside player is not asked about formats; here only the file's existence counts.
      if (!QueueFileExists(file))
        continue;
      outside.EnqueueFile(file);
      if (isStart && start == -1)
        start = position;
      added = true;
      continue;
    }
    if (!playerAccepts(file)) {
      refuse(file);
      continue;
    }
    putRow(-1, record, file);
    if (isStart && start == -1)
      start = FQueue.GetCount() - 1;
    added = true;
  }
  // The view must follow whenever something was added, even when the start row was not.
  if (added && !outsideMode())
    notify(BrowserEvent::evQueueChanged);
  // May be -1 although entries were added, when the wanted start row was not among them.
  return start;
}

int TLumoraPLSDataModule::InsertContainerSelection(const IQueueRowSource &Container, int AfterIndex,
                                                   bool StartAtActivated)
{
  // Fixed once before the loop. k counts accepted rows only, so the block has no gaps: with p = 3
  // and the second of three rows refused, the others land at 3 and 4.
  const int p = insertPosition(AfterIndex);
  const QString activated = FSession.ActivatedFileNode();
  int start = -1;
  int k = 0;
  for (const TQueueRow &row : Container.QueueRows(true)) {
    const TInfoStruct &record = *row.Record;
    if (!playerAccepts(row.FileName)) {
      // Rows of item type 1 and rows without a file are passed over without a message.
      if (record.ItemType != 1 && !row.FileName.isEmpty())
        refuse(row.FileName);
      continue;
    }
    putRow(p + k, record, row.FileName);
    // With StartAtActivated the start is the row of the activated file, otherwise the first row
    // inserted.
    if (start == -1 && (!StartAtActivated || row.FileName == activated))
      start = p + k;
    ++k;
  }
  if (k == 0)
    return -1;
  // The activated file was not inserted, so playing starts with the first entry of the block.
  if (StartAtActivated && start == -1)
    start = p;
  notify(BrowserEvent::evQueueChanged);
  return start;
}

void TLumoraPLSDataModule::InsertContainerTracks(const IQueueRowSource &Container, int Index, bool AllRows)
{
  // Compared by file name, so several children of one file, or the same file listed twice, give
  // one entry.
  QSet<QString> taken;
  int k = 0;
  for (const TQueueRow &row : AllRows ? Container.AllQueueRows() : Container.QueueRows(true)) {
    const bool child = row.ParentRecord != nullptr;
    const TInfoStruct &record = child ? *row.ParentRecord : *row.Record;
    const QString &file = child ? row.ParentFileName : row.FileName;
    if (taken.contains(file))
      continue;
    taken.insert(file);
    // -1 appends each row; any other index moves on with k, which keeps the rows in their order.
    // Neither the player nor the disk is asked here and no event is sent, so announcing the change
    // is up to the caller.
    putRow(Index == -1 ? -1 : Index + k, record, file);
    ++k;
  }
}

// ============================================================================ tracks

int TLumoraPLSDataModule::EnqueueTrack(int DetailId, bool &Exists, bool Notify, bool InsertAfterCurrent)
{
  // Taken before anything is added, while the current index still describes the old queue.
  const int p = InsertAfterCurrent ? insertPosition(-1) : -1;
  int start = p;
  TTrack track;
  readTrack(DetailId, track);
  // readTrack's result is not needed: an unknown id leaves an empty file name. Exists tells the
  // caller that the file, and not something else, was the reason for -1.
  Exists = QueueFileExists(track.FileName);
  if (!Exists)
    return -1;
  // An outside list only takes files at its end, so InsertAfterCurrent has no effect here, and no
  // queue event is sent.
  if (outsideMode()) {
    IOutsidePlayerList &outside = *GetOutsidePlayerList();
    start = outside.GetPlaylistLength();
    outside.EnqueueFile(track.FileName);
    return start;
  }
  // The format is not checked at this point; PlayCurrentEntry refuses an unsupported file when its
  // turn comes.
  putEntry(p, DetailId, track.FileName, track.SongLength, track.Artist, track.Title, track.Rating, track.Bpm,
           track.Album, track.Genre);
  if (start == -1)
    start = FQueue.GetCount() - 1;
  if (Notify)
    notify(BrowserEvent::evQueueChanged);
  return start;
}

int TLumoraPLSDataModule::InsertTracks(const TIntegerList &DetailIds, int AfterIndex)
{
  // Later ids go to p + k, behind the ones already inserted, so the list keeps its order in the
  // queue.
  const int p = insertPosition(AfterIndex);
  int start = -1;
  int k = 0;
  TTrack track;
  for (int i = 0; i < DetailIds.GetCount(); ++i) {
    const int id = DetailIds.Get(i);
    readTrack(id, track);
    if (!QueueFileExists(track.FileName))
      continue;
    if (outsideMode()) {
      IOutsidePlayerList &outside = *GetOutsidePlayerList();
      // The outside list's length before the first file is the index of that file. k stays 0 on
      // this path, so the queue event below is not sent.
      if (start == -1)
        start = outside.GetPlaylistLength();
      outside.EnqueueFile(track.FileName);
      continue;
    }
    if (!playerAccepts(track.FileName)) {
      refuse(track.FileName);
      continue;
    }
    putEntry(p + k, id, track.FileName, track.SongLength, track.Artist, track.Title, track.Rating, track.Bpm,
             track.Album, track.Genre);
    if (start == -1)
      start = p + k;
    ++k;
  }
  if (k > 0)
    notify(BrowserEvent::evQueueChanged);
  return start;
}

int TLumoraPLSDataModule::InsertTrackAfter(int DetailId, int AfterIndex)
{
  TTrack track;
  readTrack(DetailId, track);
  if (!QueueFileExists(track.FileName))
    return -1;
  const int p = insertPosition(AfterIndex);
  if (!playerAccepts(track.FileName)) {
    refuse(track.FileName);
    return -1;
  }
  putEntry(p, DetailId, track.FileName, track.SongLength, track.Artist, track.Title, track.Rating, track.Bpm,
           track.Album, track.Genre);
  notify(BrowserEvent::evQueueChanged);
  // The position may lie past the end: AfterIndex 20 in a queue of 5 gives p = 21, the entry is
  // appended at 5, and 5 is returned.
  return std::min(p, FQueue.GetCount() - 1);
}

int TLumoraPLSDataModule::EnqueueFileWithInfo(const QString &FileName, const QString &Artist, const QString &Title,
                                              const QString &Subtitle, const QString &Remix, int SongLength,
                                              quint8 Rating, int Bpm, const QString &Album,
                                              const QString &AlbumSubtitle, const QString &Genre, bool Notify,
                                              bool InsertAfterCurrent)
{
  const int p = InsertAfterCurrent ? insertPosition(-1) : -1;
  int start = p;
  if (!playerAccepts(FileName)) {
    refuse(FileName);
    return -1;
  }
  // Ties the entry to its track when the collection knows the file, while the texts shown remain
  // those of the caller.
  const int detailId = FCollection.GetDetailIdByFileName(FileName);
  putEntry(p, detailId, FileName, SongLength, Artist, DisplayTitle(Title, Subtitle, Remix), Rating, Bpm,
           DisplayAlbum(Album, AlbumSubtitle), Genre);
  // Counted after the entry went in, so an appended entry gives the last index.
  if (start == -1 || start >= FQueue.GetCount())
    start = p < 0 ? FQueue.GetCount() - 1 : std::min(p, FQueue.GetCount() - 1);
  if (Notify)
    notify(BrowserEvent::evQueueChanged);
  return start;
}

int TLumoraPLSDataModule::AddFileEntry(const QString &FileName, const QString &Artist, bool InsertAfterCurrent,
                                       bool NotInDatabase, const QString &Genre, const QString &SetSubtitle,
                                       const QString &Album, int BPM, int Rating, int Length, const QString &Remixer,
                                       const QString &Subtitle, const QString &Title)
{
  Q_UNUSED(NotInDatabase);
  // Only the order of the arguments changes: Remixer goes in as the remix and SetSubtitle as the
  // album's subtitle. The rating is cut to its low byte. NotInDatabase is not needed, since
  // EnqueueFileWithInfo looks the file up itself.
  return EnqueueFileWithInfo(FileName, Artist, Title, Subtitle, Remixer, Length, quint8(Rating & 0xFF), BPM, Album,
                             SetSubtitle, Genre, true, InsertAfterCurrent);
}

int TLumoraPLSDataModule::EnqueueAlbum(int AlbumId, int InsertIndex)
{
  TAdoDataSet data(connection());
  const TSqlCondition query = FullTrackQuery(TSqlCondition(QStringLiteral("tblDetail.album_id = ?"), {AlbumId}));
  data.Open(query.Text(), query.Values());
  int start = -1;
  int k = 0;
  for (; !data.Eof(); data.Next()) {
    const QString file = TrackFileName(data.Field(fcPath).toString(), data.Field(fcFileName).toString());
    // Tracks without a file are left out and do not advance k, so the album fills consecutive
    // positions.
    if (!QueueFileExists(file))
      continue;
    const int index = putFullTrackRow(
        InsertIndex == -1 ? -1 : InsertIndex + k, [&data](int C) { return data.Field(C); }, file);
    if (start == -1)
      start = index;
    ++k;
  }
  // Sent even when no track was added; -1 as the result tells the caller so.
  notify(BrowserEvent::evQueueChanged);
  return start;
}

int TLumoraPLSDataModule::LoadPlaylistToNowPlaying(int PlaylistId, bool InsertAfterCurrent)
{
  const int p = InsertAfterCurrent ? insertPosition(-1) : -1;
  TAdoDataSet data(connection());
  // order_id gives the order stored in the playlist, and the inner join drops entries whose track
  // is no longer in tblDetail.
  data.Open(QStringLiteral("SELECT tblEntries.detail_id, tblDetail.path, tblDetail.filename, tblDetail.songlength, "
                           "tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.Rating, "
                           "tblDetail.bpm, tblDetail.album, tblDetail.albumSubtitle, tblDetail.genre FROM tblDetail "
                           "INNER JOIN tblEntries ON tblDetail.Detail_ID = tblEntries.detail_id WHERE "
                           "tblEntries.playlist_id = ? ORDER BY tblEntries.order_id"),
            {PlaylistId});
  int start = -1;
  int k = 0;
  const bool outside = outsideMode();
  // Remembered before the loop, because the outside list may already hold entries.
  const int outsideBefore = outside ? GetOutsidePlayerList()->GetPlaylistLength() : 0;
  for (; !data.Eof(); data.Next()) {
    const QString file = TrackFileName(data.Field(1).toString(), data.Field(2).toString());
    if (outside) {
      // Only the outside list is spared missing files. The queue takes them, and PlayCurrentEntry
      // reports them when they are reached.
      if (QueueFileExists(file))
        GetOutsidePlayerList()->EnqueueFile(file);
      continue;
    }
    const int position = p == -1 ? -1 : p + k;
    putEntry(position, data.Field(0).toInt(), file, data.Field(3).toInt(), data.Field(4).toString(),
             DisplayTitle(data.Field(5).toString(), data.Field(6).toString(), data.Field(7).toString()),
             quint8(data.Field(8).toInt() & 0xFF), BpmOf(data.Field(9)),
             DisplayAlbum(data.Field(10).toString(), data.Field(11).toString()), data.Field(12).toString());
    if (start == -1)
      start = position == -1 || position >= FQueue.GetCount() ? FQueue.GetCount() - 1 : position;
    ++k;
  }
  if (outside) {
    const bool clear = FHooks.ClearPlaylistOnPlay && FHooks.ClearPlaylistOnPlay();
    const int length = GetOutsidePlayerList()->GetPlaylistLength();
    // With 10 entries before and 14 after, playing starts at 10, or at 0 when the list is cleared
    // on play. An unchanged length means that nothing was added and gives -1.
    start = length > outsideBefore ? (clear ? 0 : outsideBefore) : -1;
  }
  notify(BrowserEvent::evQueueChanged);
  return start;
}

int TLumoraPLSDataModule::EnqueueStream(const QString &Address, const QString &Title, int InsertIndex)
{
  QString title = Title;
  // "host/radio/live" becomes "live". Without a slash lastIndexOf gives -1, so the cut begins at 0
  // and the whole address is the title.
  if (title.isEmpty())
    title = Address.mid(Address.lastIndexOf(QLatin1Char('/')) + 1);
  // A stream has no track in the collection, hence id -1, and no known length, hence 0.
  putEntry(InsertIndex, -1, Address, 0, QString(), title, 0, 0, QString(), QString());
  notify(BrowserEvent::evQueueChanged);
  // The count already includes the new entry, so an index past the end gives the last position.
  return InsertIndex < 0 || InsertIndex >= FQueue.GetCount() ? FQueue.GetCount() - 1 : InsertIndex;
}

int TLumoraPLSDataModule::EnqueueAudioFile(const QString &FileName, int InsertIndex)
{
  if (!playerAccepts(FileName)) {
    refuse(FileName);
    return -1;
  }
  const int detailId = FCollection.GetDetailIdByFileName(FileName);
  TTrack track;
  // A file known to the collection shows its stored texts. Any other, or one whose track cannot be
  // read, shows its name without the last extension: "a.b.mp3" becomes "a.b".
  if (detailId > 0 && readTrack(detailId, track))
    putEntry(InsertIndex, detailId, FileName, track.SongLength, track.Artist, track.Title, track.Rating, track.Bpm,
             track.Album, track.Genre);
  else
    putEntry(InsertIndex, -1, FileName, 0, QString(), QFileInfo(FileName).completeBaseName(), 0, 0, QString(),
             QString());
  notify(BrowserEvent::evQueueChanged);
  return InsertIndex < 0 || InsertIndex >= FQueue.GetCount() ? FQueue.GetCount() - 1 : InsertIndex;
}

int TLumoraPLSDataModule::EnqueueWebradio(int WebradioId)
{
  const std::unique_ptr<TPlaylistItem> channel = GetWebradio(WebradioId);
  // The item's Name holds the address and its Comment the title. An id without a channel adds
  // nothing.
  return channel ? EnqueueStream(channel->Name, channel->Comment, -1) : -1;
}

int TLumoraPLSDataModule::EnqueueQueryResult(const TSqlCondition &Sql, const TQueryLimiter &Limiter,
                                             bool InsertAfterCurrent)
{
  const int p = InsertAfterCurrent ? insertPosition(-1) : -1;
  std::vector<QVariantList> rows;
  // The rows are in memory once this returns, so the queue is filled without a data set open.
  const std::vector<int> taken = readLimitedRows(Sql, Limiter, rows);
  int start = -1;
  int k = 0;
  // Follows the limiter's order through taken; untaken slots of rows are empty and must not be
  // indexed.
  for (const int r : taken) {
    const QVariantList &row = rows[size_t(r)];
    const QString file = TrackFileName(row[fcPath].toString(), row[fcFileName].toString());
    const int index = putFullTrackRow(
        p == -1 ? -1 : p + k, [&row](int C) { return row.value(C); }, file);
    if (start == -1)
      start = index;
    ++k;
  }
  notify(BrowserEvent::evQueueChanged);
  return start;
}

int TLumoraPLSDataModule::EnqueueTracksByQuery(const TSqlCondition &Text, int Count, bool IsCompleteQuery)
{
  TAdoDataSet data(connection());
  const TSqlCondition query = IsCompleteQuery ? Text : FullTrackQuery(Text);
  data.Open(query.Text(), query.Values());
  // A complete query may list its columns in any order, so the id is found by name. If it has no
  // such column, no track is added.
  const int idColumn = IsCompleteQuery ? data.FieldIndex(QStringLiteral("detail_id")) : int(fcDetailId);
  int added = 0;
  // A Count of 0 or less means no limit. Tracks whose file is missing do not count, so later rows
  // take their place.
  for (; !data.Eof() && (Count <= 0 || added < Count); data.Next()) {
    bool exists = false;
    // Enqueued without an event each; one event after the loop covers them all.
    if (idColumn >= 0 && EnqueueTrack(data.Field(idColumn).toInt(), exists, false, false) >= 0)
      ++added;
  }
  if (added > 0)
    notify(BrowserEvent::evQueueChanged);
  return added;
}

// ============================================================================ play history

void TLumoraPLSDataModule::RecordPlayedTrack()
{
  // No new worker is started while the program is closing.
  if (FSession.Closing())
    return;
  int id = -1;
  TPlayerGuardView *player = GetCurrentPlayer();
  if (outsideMode()) {
    id = FQueue.GetCurrentDetailId();
  } else {
    // The queue's own id comes first, then the hook, then a lookup by the file that the player has
    // open; each is tried only if the one before gave -1.
    id = FQueue.GetCurrentDetailId();
    if (id == -1 && FHooks.NowPlayingTrackId)
      id = FHooks.NowPlayingTrackId();
    if (id == -1 && player && !player->GetFileName().isEmpty())
      id = FCollection.GetDetailIdByFileName(player->GetFileName());
  }
  // With cue points loaded the play belongs to a subtrack. Subtracks are asked for from 1, the cue
  // index counts from 0: index 0 asks for subtrack 1.
  if (id != -1 && player && player->CuePointsLoaded())
    id = FCollection.GetSubtrackDetailId(id, player->CurrentCueIndex() + 1);
  FLastRecordedTrack = id;
  if (id == -1)
    return;
  // The worker gets the connection's settings, not the open connection, which stays with this
  // thread. As a child of the module it is found by the destructor.
  auto *worker = new TAddToHistoryThread(id, connection().Info(), this);
  // Raised here and lowered in historyFinished, both on the main thread, so the counter needs no
  // lock.
  ++FHistoryRunning;
  // finished is delivered on the main thread, where this module lives.
  connect(worker, &QThread::finished, this, [this, worker] { historyFinished(worker); });
  // Started after the connect, so that even a very short run cannot finish unnoticed.
  worker->start();
}

void TLumoraPLSDataModule::historyFinished(QObject *Worker)
{
  auto *worker = static_cast<TAddToHistoryThread *>(Worker);
  // finished is emitted shortly before the thread has really ended; waiting makes sure of the end
  // before the results are read and the worker is deleted.
  worker->wait();
  if (worker->Success()) {
    const QDateTime played = worker->LastPlayed();
    const double day = DateTimeToDayNumber(played);
    const int whole = int(day);
    // Splits the day number into whole days and seconds: 45000.25 gives 45000 and 21600. Rounding
    // is needed because the fraction may come out slightly below the full second.
    TPlaycounterChanger changer(worker->DetailId(), worker->PlayCounter(), whole,
                                int(std::lround((day - whole) * 86400.0)));
    // changer is a local, so receivers may use the pointer only during this call.
    NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evPlayData, -1, &changer);
  } else {
    FQueue.ForgetCurrentDetailId();
  }
  FLastRecordedTrack = -1;
  --FHistoryRunning;
  // Deleted from the event loop and not here, since this runs in answer to the worker's own
  // signal.
  worker->deleteLater();
}

// ============================================================================ recent.xml

QString TLumoraPLSDataModule::GetRecentPlaylistFileName() const
{
  // Joined without a separator, so UserDataFolder has to end with one.
  return FHooks.UserDataFolder + QStringLiteral("recent.xml");
}

void TLumoraPLSDataModule::SaveRecentPlaylist()
{
  TLumoraPlaylistFile file;
  file.SetName(QStringLiteral("Recent Playlist"));
  file.Reserve(FQueue.GetCount());
  for (int i = 0; i < FQueue.GetCount(); ++i) {
    const TPLSEntryItem &entry = FQueue.GetEntry(i);
    // The order differs from the queue's AddEntry, and title stands before artist; with
    // neighbouring texts a swap would still compile.
    file.AddEntry(entry.FileName, entry.DetailId, entry.Genre, entry.Album, entry.Bpm, entry.Rating, entry.SongLength,
                  entry.Title, entry.Artist);
  }
  QString charset = FSession.CharSet();
  // The character set written to the file when the session names none.
  if (charset.isEmpty())
    charset = QStringLiteral("ISO-8859-1");
  file.SaveToFile(GetRecentPlaylistFileName(), charset);
}

void TLumoraPLSDataModule::LoadRecentPlaylist()
{
  const QString name = GetRecentPlaylistFileName();
  // No saved list yet: the queue stays empty and nothing is logged.
  if (!QFileInfo::exists(name))
    return;
  TLumoraPlaylistFile file;
  try {
    file.LoadFromFile(name);
  } catch (const std::exception &error) {
    // The queue starts empty; the next save writes a good file.
    LogMessage(QString::fromUtf8(error.what()), llError);
    return;
  }
  // Runs only after the whole file was read, so a damaged file cannot leave half a queue.
  for (int i = 0; i < file.GetCount(); ++i) {
    const TLumoraPlaylistEntry &entry = file.GetEntry(i);
    // Entries go in as saved: their files are not checked and no event is sent while the module is
    // being built.
    FQueue.AddEntry(entry.DbId, entry.File, entry.Length, entry.Artist, entry.Title, entry.Rating, entry.Bpm,
                    entry.Album, entry.Genre);
  }
}

// ============================================================================ playlists

void TLumoraPLSDataModule::AddPlayingTrackToPlaylist(int PlaylistId)
{
  // When the hook is set its answer is final; -1 from it does not fall back to the queue.
  const int id = FHooks.NowPlayingTrackId ? FHooks.NowPlayingTrackId() : FQueue.GetCurrentDetailId();
  if (id == -1)
    return;
  // The next order id puts the track at the end of the playlist.
  FDatabasePlaylists->AddPlaylistEntry(PlaylistId, id, FDatabasePlaylists->GetNextOrderId(PlaylistId));
}

void TLumoraPLSDataModule::FillPlaylistFromSmartQuery(const TSqlCondition &Query, const TQueryLimiter &Limiter,
                                                      bool ExtendedFormat, TPlaylistIOClass &Writer)
{
  std::vector<QVariantList> rows;
  for (const int r : readLimitedRows(Query, Limiter, rows)) {
    const QVariantList &row = rows[size_t(r)];
    // 3 and 4 are the path and file name, the same places as qcPath and qcFileName; 5, 6 and 11
    // below are artist, title and length.
    const QString file = TrackFileName(row.value(3).toString(), row.value(4).toString());
    // The extended format writes "Artist - Title" and the length; the plain one leaves the title
    // empty and the length 0.
    const QString title =
        ExtendedFormat ? row.value(5).toString() + QStringLiteral(" - ") + row.value(6).toString() : QString();
    Writer.AddEntry(file, title, ExtendedFormat ? row.value(11).toInt() : 0);
  }
}

// ============================================================================ query results

void TLumoraPLSDataModule::ExportQueryResult(const TSqlCondition &Sql, const TQueryLimiter &Limiter,
                                             const QString &NamingMask, TPlaylistIOClass &PlaylistFile)
{
  // The target is emptied first, so it ends up with this result alone; FillPlaylistFromSmartQuery,
  // in contrast, adds to what the writer holds.
  PlaylistFile.Clear();
  std::vector<QVariantList> rows;
  for (const int r : readLimitedRows(Sql, Limiter, rows)) {
    const QVariantList &row = rows[size_t(r)];
    // Gathers the raw columns for the naming mask. The subtitle and remix stay separate here, so
    // the mask decides where they appear.
    TPlaylistExportData data;
    data.Path = row.value(qcPath).toString();
    data.FileName = row.value(qcFileName).toString();
    data.Artist = row.value(qcArtist).toString();
    data.Title = row.value(qcTitle).toString();
    data.Subtitle = row.value(qcSubtitle).toString();
    data.Album = row.value(qcAlbum).toString();
    data.Remix = row.value(qcRemix).toString();
    data.CurrentTrack = row.value(qcCurrentTrack).toString();
    data.TotalTracks = row.value(qcTotalTracks).toString();
    data.Bitrate = row.value(qcBitrate).toString();
    data.SongLength = row.value(qcSongLength).toInt();
    PlaylistFile.AddEntry(TrackFileName(data.Path, data.FileName), TVXAClassHelper::ApplyNamingMask(data, NamingMask),
                          data.SongLength);
  }
}

void TLumoraPLSDataModule::GetQueryResultFiles(const TSqlCondition &Sql, const TQueryLimiter &Limiter,
                                               QStringList &List)
{
  std::vector<QVariantList> rows;
  // Files are appended in the limiter's order; what List held before stays.
  for (const int r : readLimitedRows(Sql, Limiter, rows))
    List << TrackFileName(rows[size_t(r)].value(qcPath).toString(), rows[size_t(r)].value(qcFileName).toString());
}

void TLumoraPLSDataModule::GetSmartPlaylistSQL(const QString &TemplateFile, TQueryLimiter &Limiter, TSqlCondition &Sql)
{
  QString subtracks, where;
  // One call fills both the limiter and the condition, so the two belong to the same template and
  // should be used together.
  TSmartPlaylistManager::GetWhereClauses(TemplateFile, subtracks, where, Limiter);
  // The condition alone: the query operations wrap it in the full track query.
  Sql = TSqlCondition(where);
}

void TLumoraPLSDataModule::GetSmartPlaylistFiles(const QString &TemplateFile, QStringList &List)
{
  TQueryLimiter limiter;
  TSqlCondition sql;
  GetSmartPlaylistSQL(TemplateFile, limiter, sql);
  // An empty condition would leave the full track query with a bare WHERE, so the list stays as it
  // was.
  if (!sql.IsEmpty())
    GetQueryResultFiles(sql, limiter, List);
}

int TLumoraPLSDataModule::EnqueueRandomTracks(const TSqlCondition &Condition, int MaxCount, bool IsFullQuery)
{
  // The rows are read once; a random pick shuffles their positions instead of locating rows.
  std::vector<int> ids;
  // A full query may have any columns, so only its ids are kept and EnqueueTrack reads each track.
  // A condition yields the full columns, so whole rows are kept and need no second read.
  std::vector<QVariantList> rows;
  {
    TAdoDataSet data(connection());
    const TSqlCondition query = IsFullQuery ? Condition : FullTrackQuery(Condition);
    data.Open(query.Text(), query.Values());
    const int idColumn = IsFullQuery ? data.FieldIndex(QStringLiteral("detail_id")) : int(qcDetailId);
    for (; !data.Eof(); data.Next()) {
      if (IsFullQuery) {
        if (idColumn >= 0)
          ids.push_back(data.Field(idColumn).toInt());
        continue;
      }
      QVariantList &row = rows.emplace_back();
      for (int c = 0; c < data.FieldCount(); ++c)
        row << data.Field(c);
    }
  }
  const int count = int(IsFullQuery ? ids.size() : rows.size());
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // Shuffled only when there are more rows than wanted; otherwise all of them are taken in the
  // query's order.
  if (MaxCount < count)
    std::shuffle(order.begin(), order.end(), FRandom);
  int added = 0;
  for (const int r : order) {
    // The limit counts tracks added, not rows tried: with 100 rows and MaxCount 10, a missing file
    // is made up for by the next row in the shuffled order.
    if (MaxCount < count && added >= MaxCount)
      break;
    if (IsFullQuery) {
      bool exists = false;
      if (EnqueueTrack(ids[size_t(r)], exists, false, false) >= 0 && exists)
        ++added;
      continue;
    }
    const QVariantList &row = rows[size_t(r)];
    const QString file = TrackFileName(row.value(qcPath).toString(), row.value(qcFileName).toString());
    if (!QueueFileExists(file))
      continue;
    putFullTrackRow(
        -1, [&row](int C) { return row.value(C); }, file);
    ++added;
  }
  // One event for the whole pick, sent even if nothing was added.
  notify(BrowserEvent::evQueuePlaying);
  return added;
}

namespace {

int RandomRowValue(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params, std::mt19937 &Random)
{
  std::vector<int> ids;
  TAdoDataSet data(Connection);
  data.Open(Sql, Params);
  for (; !data.Eof(); data.Next())
    ids.push_back(data.Field(0).toInt());
  // Checked before the draw, because size() - 1 would wrap round for an empty list.
  if (ids.empty())
    return -1;
  // Both ends of the range are included, so each row is equally likely; -1 above stands for no
  // rows.
  return ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(Random)];
}

} // namespace

int TLumoraPLSDataModule::GetRandomAlbumId(int MinAverageRating)
{
  // -1 asks for any album, including those without an average rating, which the comparison in the
  // other query would leave out.
  return MinAverageRating == -1
             ? RandomRowValue(connection(), QStringLiteral("SELECT album_id FROM tblAlbums"), {}, FRandom)
             : RandomRowValue(connection(), QStringLiteral("SELECT album_id FROM tblAlbums WHERE AvgRating >= ?"),
                              {MinAverageRating}, FRandom);
}

int TLumoraPLSDataModule::GetRandomArtistId()
{
  // Draws from the artist table alone, each artist with the same chance however many tracks they
  // have; -1 if the table is empty.
  return RandomRowValue(connection(), QStringLiteral("SELECT artist_id FROM tblArtists"), {}, FRandom);
}
