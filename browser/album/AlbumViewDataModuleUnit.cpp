/*
 * Builds the album query, keeps the resulting rows in FAlbums and serves their thumbnails,
 * pictures and edits from the collection database. AlbumQuery picks one of three SQL shapes,
 * LoadAlbums runs it on a separate connection, and FillAlbumItem turns rows into items by column
 * position. GetCachedThumbnail answers from FCache or starts a single loader thread, whose result
 * comes back through thumbnailLoadDone. Code that replaces the list, the connection or a stored
 * picture first calls WaitForThumbnailLoad, because a late result would put stale data into the
 * cache.
 */
#include "browser/album/AlbumViewDataModuleUnit.h"

#include "browser/album/AlbumBrowserTemplateUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/Locale.h"
#include "platform/MessageBoxService.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace AlbumViewDataModuleUnit_cpp {

// FillAlbumItem reads these by position, so a new column changes it and kAlbumColumnCount as well.
// The last column says whether a picture is stored without fetching the picture itself, which
// keeps the list query small.
const char kAlbumColumns[] =
    "tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, tblAlbums.TotalLength, "
    "tblAlbums.TotalSize, tblAlbums.AlbumPicturePath, tblAlbums.AvgRating, tblAlbums.Releasetype, tblAlbums.TotalCDs, "
    "tblAlbums.AlbumSortorder, tblAlbums.AlbumSubtitle, tblAlbums.ReleaseYear, tblAlbums.PartOfSeries, "
    "tblAlbums.LendOutDate, "
    "tblAlbums.LendOutTo, tblAlbums.ThumbSize, tblAlbums.AlbumLabel, tblAlbums.ArtistSortOrder, tblAlbums.AddedDate, "
    "CASE WHEN tblAlbums.AlbumPicture IS NULL THEN 0 ELSE 1 END";
// The album's columns above, in that order; the grouping value follows them.
constexpr int kAlbumColumnCount = 21;

// The one grouping value that joins two texts; each engine spells the concatenation its own way.
const char kLibraryVolume[] = "tblLibraries.LibraryName + '/' + tblVolumes.VolumeName";

// Day 0 of the stored day numbers: 2 is 1 January 1900 and 45000 is 15 March 2023. LendOutAlbum
// writes with the same origin that dayOf reads with.
const QDate kDayZero(1899, 12, 30);

// A date column as a whole day number, NULL or a date-time, as the engines return it.
QDate dayOf(const QVariant &Value)
{
  if (Value.isNull() || !Value.isValid())
    return {};
  if (Value.typeId() == QMetaType::QDateTime || Value.typeId() == QMetaType::QDate)
    return Value.toDate();
  // The time of day is cut off: 45000.75 gives the same date as 45000. Text that is not a number
  // gives an invalid date.
  bool ok = false;
  const double day = Value.toDouble(&ok);
  return ok ? kDayZero.addDays(qint64(day)) : QDate();
}

} // namespace AlbumViewDataModuleUnit_cpp

using namespace AlbumViewDataModuleUnit_cpp;

TAlbumViewDataModule::TAlbumViewDataModule() = default;

TAlbumViewDataModule::~TAlbumViewDataModule()
{
  // A QThread must not be destroyed while it runs, so the load is cancelled and waited for before
  // the delete.
  if (FLoader) {
    FLoader->Cancel();
    FLoader->wait();
    delete FLoader;
  }
}

TAdoConnection &TAlbumViewDataModule::connection() const
{
  // Methods that go through here throw when no collection is set; those that must not throw catch
  // it or test FCollection first.
  if (!FCollection)
    throw std::runtime_error("The album view has no collection database.");
  return FCollection->DBEConnection();
}

// ============================================================================ thumbnails from files

QByteArray TAlbumViewDataModule::ThumbnailOf(const QString &PictureFile, int Quality, QString *Problem)
{
  // An empty result has two meanings, told apart by Problem: filled in when the picture is too
  // large, left empty when it is tiny, unreadable or cannot be encoded.
  if (Problem)
    Problem->clear();
  QImageReader reader(PictureFile);
  const QSize size = reader.size();
  const QByteArray format = reader.format().toLower();
  // Multiplied in 64 bits, since 50000 x 50000 pixels exceed an int. A size the reader cannot tell
  // becomes -1, which passes both checks below and leaves the judgement to the one after decoding.
  const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : -1;
  if (pixels >= 0 && pixels <= 24)
    return {};
  // The size is checked before decoding, so that a huge picture is never loaded whole.
  if (pixels > MaxPicturePixels && format != "bmp") {
    if (Problem)
      *Problem = QStringLiteral("\"%1\" (%2 x %3 pixels)").arg(PictureFile).arg(size.width()).arg(size.height());
    return {};
  }
  // A JPEG larger than the thumbnail is decoded at a half, a quarter or an eighth of its size
  // (libjpeg scales while it decodes), as long as that is still larger than the thumbnail: a
  // fraction of the work, and the thumbnail is scaled down from it as before.
  if (format == "jpeg" && size.isValid()) {
    int divisor = 1;
    // With a longer side of five times ThumbnailSize, a half and a quarter are still larger than
    // the thumbnail but an eighth is not, so the divisor stops at 4.
    while (divisor < 8 && std::max(size.width(), size.height()) / (divisor * 2) > ThumbnailSize)
      divisor *= 2;
    // Rounded up, so that a narrow picture does not shrink to a side of 0: 1001 pixels at a
    // quarter become 251, and 3 become 1.
    if (divisor > 1)
      reader.setScaledSize(QSize((size.width() + divisor - 1) / divisor, (size.height() + divisor - 1) / divisor));
  }
  QImage image;
  // The pixel count is tested again on the decoded image, because the size may have been unknown
  // before.
  if (!reader.read(&image) || qint64(image.width()) * image.height() <= 24)
    return {};
  QImage thumbnail;
  TVXAClassHelperGui::StretchGraphicToBitmap(image.convertToFormat(QImage::Format_RGB32), thumbnail, false,
                                             ThumbnailSize, ThumbnailSize, true, false);
  QByteArray stream;
  QBuffer buffer(&stream);
  buffer.open(QIODevice::WriteOnly);
  if (!thumbnail.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", std::clamp(Quality, 0, 100)))
    return {};
  return stream;
}

void TAlbumViewDataModule::MakeThumbnail(const QString &PictureFile, QByteArray &PictureStream, int Quality,
                                         bool *Refused)
{
  QString problem;
  // A refusal is handed back through Refused without a log entry or a message; MakeAlbumThumbnail
  // is the variant that reports it.
  PictureStream = ThumbnailOf(PictureFile, Quality, &problem);
  if (Refused)
    *Refused = !problem.isEmpty();
}

void TAlbumViewDataModule::MakeAlbumThumbnail(const QString &PictureFile, QByteArray &PictureStream, bool *Refused)
{
  QString problem;
  // Uses the module's own Quality() and reports a picture that is too large. A file that cannot be
  // read leaves the stream empty without a report.
  PictureStream = ThumbnailOf(PictureFile, Quality(), &problem);
  if (Refused)
    *Refused = !problem.isEmpty();
  if (!problem.isEmpty())
    ReportPictureProblem(problem);
}

void TAlbumViewDataModule::ReportPictureProblem(const QString &Text)
{
  QString text = GetMiscString(242);
  if (text.isEmpty())
    text = QStringLiteral("The picture is too large for an album thumbnail.");
  // The log entry is written in either case; FPictureMessages decides only about the message box.
  LogMessage(text + QStringLiteral(" ") + Text, llWarning);
  if (FPictureMessages)
    MessageDlg(text + QStringLiteral("\n") + Text, mtError, mbOK);
}

bool TAlbumViewDataModule::SetAlbumPictureFromFile(TAdoConnection &Connection, const QString &PictureFile, int AlbumID,
                                                   bool Overwrite)
{
  const bool stored = storeAlbumPicture(Connection, PictureFile, AlbumID, Overwrite);
  // After the store is no longer busy: a view that hears of it at once reads the new thumbnail.
  if (stored)
    ChangeAnnouncements::AlbumPictureStored(AlbumID, false);
  return stored;
}

bool TAlbumViewDataModule::storeAlbumPicture(TAdoConnection &Connection, const QString &PictureFile, int AlbumID,
                                             bool Overwrite)
{
  // A load still running may have read the old picture. It is ended here, so that its result
  // cannot enter the cache after the invalidation below.
  WaitForThumbnailLoad();
  FBusy = true;
  // Clears the flag on each way out, the early return and exceptions included. If it stayed set,
  // GetCachedThumbnail would go on answering null.
  struct TUnbusy
  {
    bool &Flag;
    ~TUnbusy() { Flag = false; }
  } unbusy{FBusy};
  QByteArray thumbnail;
  bool refused = false;
  MakeAlbumThumbnail(PictureFile, thumbnail, &refused);
  if (thumbnail.isEmpty())
    return false;
  bool stored = false;
  try {
    const QVariant old =
        Connection.ExecuteScalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {AlbumID});
    // Without Overwrite a picture already in the database is kept. An update that touches no row,
    // as for an unknown album, counts as not stored.
    if (Overwrite || old.toByteArray().isEmpty())
      stored = Connection.Execute(
                   QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ?, AlbumPicturePath = ? WHERE Album_ID = ?"),
                   {thumbnail, PictureFile, AlbumID}) > 0;
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Album picture of %1 from \"%2\": %3")
                   .arg(AlbumID)
                   .arg(PictureFile, QString::fromLocal8Bit(Error.what())),
               llWarning);
    stored = false;
  }
  // GetCachedThumbnail gives up early on NoPicture, so the mark must go or the new picture would
  // not be loaded. The loop does not stop at the first match, because a list grouped by a track
  // column can hold an album more than once.
  if (stored)
    for (auto &item : FAlbums)
      if (item->AlbumID == AlbumID)
        item->NoPicture = false;
  InvalidateThumbnail(AlbumID);
  return stored;
}

// ============================================================================ the album list

void TAlbumViewDataModule::AssignConnection()
{
  // The wait comes first: a result from the previous database would otherwise be cached under an
  // ID that may belong to another album in the new one.
  WaitForThumbnailLoad();
  FAlbums.clear();
  FCache.Clear();
  ++FConnectionSerial;
}

// Queries here are written with the + of SQL Server. MySQL would add the texts as numbers and
// SQLite joins with ||, so the library and volume expression is swapped for the engine's own form;
// other text passes unchanged.
QString TAlbumViewDataModule::EngineSql(TAdoEngine Engine, const QString &Text)
{
  QString joined;
  switch (Engine) {
  case TAdoEngine::MySQL:
    joined = QStringLiteral("CONCAT(tblLibraries.LibraryName, '/', tblVolumes.VolumeName)");
    break;
  case TAdoEngine::SqlServer: return Text;
  default: joined = QStringLiteral("tblLibraries.LibraryName || '/' || tblVolumes.VolumeName"); break;
  }
  return QString(Text).replace(QLatin1String(kLibraryVolume), joined, Qt::CaseInsensitive);
}

TSqlCondition TAlbumViewDataModule::AlbumQuery(TAdoEngine Engine, const TSqlCondition &Where, const QString &OrderBy,
                                               const QString &Grouping)
{
  // The grouping becomes part of the SQL text and cannot be a bound value, so a text that
  // CheckedGroupingValue does not accept ends in an exception instead of a query.
  const QString group = Grouping.isEmpty() ? QString() : TAlbumBrowserTemplate::CheckedGroupingValue(Grouping);
  if (!Grouping.isEmpty() && group.isEmpty())
    throw std::invalid_argument("The album grouping is not one of the known album fields.");
  const QString order = OrderBy.toLower();
  QString extra;
  const struct
  {
    const char *Name, *Column;
  } extras[] = {{"tbldetail.path", ", tblDetail.path"},
                {"tbldetail.genre", ", tblDetail.genre"},
                {"tbldetail.bitrate", ", tblDetail.bitrate"},
                {"tbldetail.artist", ", tblDetail.artist"},
                {"tblvolumes.volumename", ", tblLibraries.LibraryName + '/' + tblVolumes.VolumeName"}};
  // The extra column is found from the ORDER BY, not from Grouping. There is no break, so at most
  // one column is taken, the last one in the table that occurs: an order by path and genre selects
  // genre.
  for (const auto &candidate : extras)
    if (order.contains(QLatin1String(candidate.Name)))
      extra = QLatin1String(candidate.Column);
  if (extra.isEmpty()) {
    // Nothing of the tracks is selected or ordered by: each album once, without a DISTINCT over
    // every joined track (a third of the time on a large collection). The tracks only decide which
    // albums pass.
    QString inner;
    TDatabaseFromHelper::BuildFromClause(Where.Text(), true, inner);
    // A TSqlCondition carries its bound values with its text, so appending Where keeps
    // placeholders and values in step.
    TSqlCondition tracks = QStringLiteral("SELECT tblDetail.Album_ID ") + inner;
    if (!Where.IsEmpty())
      tracks += QStringLiteral(" WHERE ") + Where.Parenthesized();
    // A grouping by an album column is read beside the album's columns.
    const QString groupColumn = group.isEmpty() ? QString() : QStringLiteral(", ") + group;
    return QStringLiteral("SELECT ") + QLatin1String(kAlbumColumns) + groupColumn +
           QStringLiteral(" FROM tblAlbums WHERE (tblAlbums.TotalItems > 0) AND tblAlbums.Album_ID IN (") + tracks +
           QStringLiteral(") ") + EngineSql(Engine, OrderBy);
  }
  // A track column beside the album's (the grouping; the sort fields are album columns): each
  // album's distinct values are read from its tracks once, and the album's own columns joined to
  // them by key, instead of a DISTINCT over the album columns of every track. The derived table
  // takes the name of the tracks table, so that the ORDER BY names its column as it is. SQLite
  // only: MariaDB takes twice as long for the derived table as for its own DISTINCT.
  static const QRegularExpression trackColumn(QStringLiteral("^, tblDetail\\.([a-z]+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
  // Matches one plain track column: ", tblDetail.genre" captures "genre". The library and volume
  // expression does not match and goes to the general query at the end.
  const QRegularExpressionMatch single = trackColumn.match(extra);
  static const QRegularExpression otherTables(QStringLiteral("tbldetail\\.|tblvolumes\\.|tbllibraries\\."));
  // What remains of the order after taking out the extra column must name no other track, volume
  // or library column, since the derived table offers just Album_ID and that one column. An order
  // by genre and album name qualifies; one by path and genre does not, as path remains.
  QString orderRest = order;
  orderRest.remove(extra.mid(2).toLower());
  if (Engine == TAdoEngine::SQLite && single.hasMatch() && !orderRest.contains(otherTables)) {
    QString inner;
    // Album_ID is added to the text so that the tracks table is named even when Where is empty.
    TDatabaseFromHelper::BuildFromClause(Where.Text() + QStringLiteral(" tblDetail.Album_ID"), true, inner);
    // The alias keeps the bare column name. As the derived table is called tblDetail too,
    // tblDetail.genre outside it refers to this column.
    TSqlCondition tracks = QStringLiteral("SELECT DISTINCT tblDetail.Album_ID, ") + extra.mid(2) +
                           QStringLiteral(" AS ") + single.captured(1) + QLatin1Char(' ') + inner;
    if (!Where.IsEmpty())
      tracks += QStringLiteral(" WHERE ") + Where.Parenthesized();
    // An album appears once per distinct value: with tracks in Rock and in Jazz it gives two rows.
    return QStringLiteral("SELECT ") + QLatin1String(kAlbumColumns) + extra +
           QStringLiteral(" FROM tblAlbums INNER JOIN (") + tracks +
           QStringLiteral(") tblDetail ON tblDetail.Album_ID = tblAlbums.Album_ID WHERE (tblAlbums.TotalItems > 0) ") +
           EngineSql(Engine, OrderBy);
  }
  // Where is put in parentheses so that an OR inside it cannot bypass the TotalItems test: "t AND
  // a OR b" would let b pass on its own.
  const TSqlCondition where = Where.IsEmpty()
                                  ? TSqlCondition(QStringLiteral("WHERE (tblAlbums.TotalItems > 0) "))
                                  : QStringLiteral("WHERE (tblAlbums.TotalItems > 0) AND ") + Where.Parenthesized();
  QString from;
  // The condition, the order and the extra column are passed together, because a table named in
  // just one of them still has to be joined.
  TDatabaseFromHelper::BuildFromClause(
      where.Text() + QLatin1Char(' ') + OrderBy + QLatin1Char(' ') + extra + QStringLiteral(" tblAlbums"), true, from);
  // DISTINCT folds the row per joined track back to one per album and extra value. SQL Server
  // accepts an ORDER BY column here only if it is selected too, so the extra column and the order
  // go through the same EngineSql translation.
  return QStringLiteral("SELECT DISTINCT ") + QLatin1String(kAlbumColumns) + QLatin1Char(' ') +
         EngineSql(Engine, extra) + QLatin1Char(' ') + from + QLatin1Char(' ') + where + QStringLiteral(" ") +
         EngineSql(Engine, OrderBy);
}

void TAlbumViewDataModule::LoadAlbums(const TSqlCondition &Where, const QString &OrderBy, const QString &Grouping)
{
  // Item pointers obtained earlier are invalid after this call, as the list is emptied before the
  // query runs. If the query throws, the list stays empty.
  WaitForThumbnailLoad();
  FAlbums.clear();
  FLastFilter = Where;
  TAdoConnection &main = connection();
  // A connection of its own, so that the album query holds no locks on the main one.
  TAdoConnection own(main.Info());
  own.Open();
  const TSqlCondition sql = AlbumQuery(own.Engine(), Where, OrderBy, Grouping);
  TAdoDataSet rows(own);
  rows.Open(sql.Text(), sql.Values());
  // The column after the album's own: the grouping (a track column, or the album column asked for).
  const bool grouped = !Grouping.isEmpty() && rows.FieldCount() > kAlbumColumnCount;
  int index = 0;
  for (; !rows.Eof(); rows.Next()) {
    auto item = std::make_unique<TDBAlbumItem>();
    FillAlbumItem(rows, *item, index++);
    // The album columns take fields 0 to 20, so the grouping value is field 21. An extra column
    // that is there just for sorting is not stored.
    if (grouped)
      item->GroupValue = rows.Field(kAlbumColumnCount);
    FAlbums.push_back(std::move(item));
  }
}

void TAlbumViewDataModule::FillAlbumItem(const TAdoDataSet &Rows, TDBAlbumItem &Item, int Index)
{
  Item.AlbumID = Rows.Field(0).toInt();
  Item.AlbumName = Rows.Field(1).toString();
  // An album without a name gets a substitute text. This comes before the sort order is filled in,
  // so that such an album also sorts under that text.
  if (Item.AlbumName.isEmpty() && L2Global())
    Item.AlbumName = L2Global()->EmptyToUnknownAlbum(Item.AlbumName);
  Item.AlbumArtist = Rows.Field(2).toString();
  Item.TotalItems = Rows.Field(3).toInt();
  Item.TotalLength = Rows.Field(4).toInt();
  Item.TotalSize = Rows.Field(5).toInt();
  Item.SetPicturePath(Rows.Field(6).toString());
  // A cover taken from the tags is stored without a picture file: the stored picture counts.
  Item.NoPicture = Item.PicturePath.isEmpty() && Rows.Field(20).toInt() == 0;
  Item.AvgRating = quint8(Rows.Field(7).toInt());
  Item.ReleaseType = quint8(Rows.Field(8).toInt());
  // A missing CD count means one CD; a stored 0 stays 0.
  Item.TotalCDs = Rows.Field(9).toString().isEmpty() ? 1 : qint16(Rows.Field(9).toInt());
  Item.AlbumSortOrder = Rows.Field(10).toString();
  if (Item.AlbumSortOrder.isEmpty())
    Item.AlbumSortOrder = Item.AlbumName;
  Item.Subtitle = Rows.Field(11).toString();
  Item.ReleaseYear = Rows.Field(12).toInt();
  Item.PartOfSeries = Rows.Field(13).toString();
  // An album that is not lent out has no loan date (not day 0).
  const QDate lent = dayOf(Rows.Field(14));
  Item.LendOutDateText = lent.isValid() ? lent.toString(LumoraLocale::ShortDateFormat()) : QString();
  Item.LendOutTo = Rows.Field(15).toString();
  Item.ThumbSize = quint8(Rows.Field(16).toInt());
  Item.AlbumLabel = Rows.Field(17).toString();
  Item.ArtistSortOrder = Rows.Field(18).toString();
  // An artist without a sort form sorts under the name as shown.
  if (Item.ArtistSortOrder.isEmpty())
    Item.ArtistSortOrder = Item.AlbumArtist;
  Item.AddedDate = AdoValueToDateTime(Rows.Field(19));
  Item.Index = Index;
}

void TAlbumViewDataModule::AppendAlbum(int AlbumID)
{
  TAdoDataSet rows(connection());
  rows.Open(QStringLiteral("SELECT ") + QLatin1String(kAlbumColumns) +
                QStringLiteral(" FROM tblAlbums WHERE tblAlbums.Album_ID = ?"),
            {AlbumID});
  if (rows.Eof())
    return;
  auto item = std::make_unique<TDBAlbumItem>();
  // Count() before the append is the position the new item will have, which keeps Index equal to
  // it. An unknown album returns earlier and leaves the list alone.
  FillAlbumItem(rows, *item, Count());
  FAlbums.push_back(std::move(item));
}

void TAlbumViewDataModule::LoadAlbumItem(TDBAlbumItem &Item)
{
  TAdoDataSet rows(connection());
  rows.Open(QStringLiteral("SELECT ") + QLatin1String(kAlbumColumns) +
                QStringLiteral(" FROM tblAlbums WHERE tblAlbums.Album_ID = ?"),
            {Item.AlbumID});
  // An album that is gone leaves the item as it was. Index becomes 0, so an item that belongs to
  // the list would lose its position here; ReloadAlbumValues passes the old one on.
  if (!rows.Eof())
    FillAlbumItem(rows, Item, 0);
}

void TAlbumViewDataModule::ReloadAlbumValues()
{
  if (FAlbums.empty())
    return;
  // Values are refreshed in place by one pass over the table with a lookup per row, instead of a
  // query per item. Pointers to the items, their order and their GroupValue survive; a listed
  // album missing from the table keeps its old values.
  QHash<int, TDBAlbumItem *> listed;
  listed.reserve(qsizetype(FAlbums.size()));
  for (const auto &item : FAlbums)
    listed.insert(item->AlbumID, item.get());
  TAdoDataSet rows(connection());
  rows.Open(QStringLiteral("SELECT ") + QLatin1String(kAlbumColumns) + QStringLiteral(" FROM tblAlbums"));
  for (; !rows.Eof(); rows.Next())
    if (TDBAlbumItem *item = listed.value(rows.Field(0).toInt()))
      FillAlbumItem(rows, *item, item->Index);
}

int TAlbumViewDataModule::IndexOfAlbum(int AlbumID) const
{
  for (int i = 0; i < Count(); ++i)
    if (FAlbums[size_t(i)]->AlbumID == AlbumID)
      return i;
  return -1;
}

void TAlbumViewDataModule::RemoveAlbumItem(int AlbumID)
{
  const int index = IndexOfAlbum(AlbumID);
  // Destroys the item, so pointers to it end here. The items behind it move up one place, and
  // their stored Index is not changed.
  if (index >= 0)
    FAlbums.erase(FAlbums.begin() + index);
}

// ============================================================================ thumbnails

void TAlbumViewDataModule::SetCacheCapacity(int Count) { FCache.SetDesktopCapacity(Count); }

void TAlbumViewDataModule::SetTileSize(int Size) { FCache.SetTileSize(Size); }

const TLumoraImageCacheController::TItem *TAlbumViewDataModule::GetCachedThumbnail(TDBAlbumItem &Item,
                                                                                   bool LoadIfMissing)
{
  // Null can mean that a picture is being stored, that the album has none, or that it is not
  // loaded yet. A caller draws its placeholder in each case and may ask again later.
  if (FBusy || Item.NoPicture)
    return nullptr;
  if (const TLumoraImageCacheController::TItem *cached = FCache.Find(Item.AlbumID))
    return cached;
  if (LoadIfMissing)
    startThumbnailLoad(Item);
  return nullptr;
}

void TAlbumViewDataModule::startThumbnailLoad(const TDBAlbumItem &Item)
{
  // One load at a time: a request during a load is repeated by the view's next paint.
  if (FLoader || !FCollection)
    return;
  // The thread is given the connection settings and the album ID, not the connection object or the
  // item, so the list may change while it runs.
  FLoader = new TLumoraGetSingleThumbnailThread(connection().Info(), Item.AlbumID);
  // Queued, so that the result is handled in this object's thread. FAlbums and FCache are used
  // without a lock and must not be touched from the loader.
  connect(FLoader, &QThread::finished, this, &TAlbumViewDataModule::thumbnailLoadDone, Qt::QueuedConnection);
  ++FLoadsStarted;
  FLoader->start(QThread::HighPriority);
}

void TAlbumViewDataModule::thumbnailLoadDone()
{
  // WaitForThumbnailLoad may already have dealt with the loader by a direct call; the queued
  // signal then arrives here with nothing left to do.
  if (!FLoader)
    return;
  std::unique_ptr<TLumoraGetSingleThumbnailThread> loader(FLoader);
  // Cleared before the callback at the end, so that a view repainting from it can start the next
  // load. The local pointer frees the thread on each return.
  FLoader = nullptr;
  // The finished signal is sent shortly before the thread has really ended, and deleting it needs
  // the end.
  loader->wait();
  // A cancelled result is dropped uncached, so a later request loads the thumbnail again.
  if (loader->Cancelled())
    return;
  const int album = loader->AlbumID();
  // An empty stream marks the album as having no picture; otherwise the view would ask for it
  // again at each paint.
  if (loader->Stream().isEmpty())
    for (auto &item : FAlbums)
      if (item->AlbumID == album)
        item->NoPicture = true;
  FCache.Add(album, loader->Stream());
  if (OnThumbnailLoaded)
    OnThumbnailLoaded();
}

void TAlbumViewDataModule::WaitForThumbnailLoad()
{
  if (!FLoader)
    return;
  FLoader->Cancel();
  FLoader->wait();
  // Called directly, because the queued signal would not arrive before the event loop runs, and
  // the caller needs the loader gone now.
  thumbnailLoadDone();
}

void TAlbumViewDataModule::ReloadThumbnail(int AlbumID)
{
  WaitForThumbnailLoad();
  InvalidateThumbnail(AlbumID);
  // Read on the calling thread, so the new thumbnail is in the cache when this returns. The old
  // entry was dropped first and stays dropped if the query throws.
  FCache.Add(AlbumID,
             connection()
                 .ExecuteScalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id=?"), {AlbumID})
                 .toByteArray());
}

// ============================================================================ pictures for others

void TAlbumViewDataModule::SaveAlbumPictureToFile(int AlbumID, QString &FileName)
{
  try {
    WaitForThumbnailLoad();
    const QByteArray picture =
        connection()
            .ExecuteScalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id=?"), {AlbumID})
            .toByteArray();
    QFile file(FileName);
    // FileName is both input and answer: it comes back empty when nothing was written. NewOnly
    // makes the open fail on an existing file, so that one is not overwritten.
    if (picture.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(picture) != picture.size()) {
      // The file is open here only if this call created it, as after a short write. A file that
      // existed before failed to open and is therefore not removed.
      if (file.isOpen()) {
        file.close();
        file.remove();
      }
      FileName.clear();
    }
  } catch (const std::exception &) {
    FileName.clear();
  }
}

QImage TAlbumViewDataModule::LoadAlbumPictureImage(int AlbumID)
{
  try {
    WaitForThumbnailLoad();
    // An album without a picture gives a null image, the same answer as a database error, so
    // callers need just one test.
    return QImage::fromData(
        connection()
            .ExecuteScalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id=?"), {AlbumID})
            .toByteArray());
  } catch (const std::exception &) {
    return {};
  }
}

void TAlbumViewDataModule::GetAlbumFiles(QStringList &Files, int AlbumID)
{
  Files.clear();
  TAdoDataSet rows(connection());
  rows.Open(QStringLiteral("SELECT path, filename FROM tblDetail WHERE album_id=?"), {AlbumID});
  for (; !rows.Eof(); rows.Next()) {
    QString path = rows.Field(0).toString();
    // Folders may be stored with or without the final slash: "/music/a" and "/music/a/" both give
    // "/music/a/b.mp3".
    if (!path.endsWith(QLatin1Char('/')))
      path += QLatin1Char('/');
    Files << path + rows.Field(1).toString();
  }
}

int TAlbumViewDataModule::GetReleaseYear(int AlbumID)
{
  TAdoDataSet rows(connection());
  rows.Open(QStringLiteral("SELECT ReleaseYear FROM tblAlbums WHERE Album_ID=?"), {AlbumID});
  // -1 means that the album does not exist; an album with no year stored gives 0.
  return rows.Eof() ? -1 : rows.Field(0).toInt();
}

QString TAlbumViewDataModule::GetAlbumReview(int AlbumID)
{
  return FCollection ? FCollection->GetAlbumReview(AlbumID) : QString();
}

QStringList TAlbumViewDataModule::GetAlbumGenres(int AlbumID)
{
  if (!FCollection)
    return {};
  // Genres come as one text with a line each. Empty parts are skipped, so that an album without
  // genres gives an empty list and not a list holding one empty text.
  return FCollection->GetAlbumGenres(AlbumID).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TAlbumViewDataModule::AppendAlbumTracks(int AlbumID, QStringList &Lines)
{
  // A handler that is set replaces the output below completely.
  if (AlbumTracksXML) {
    AlbumTracksXML(AlbumID, Lines);
    return;
  }
  // Names and paths may contain characters that XML reserves: "Rock & Roll" must be written as
  // "Rock &amp; Roll". The numbers below need no encoding.
  const auto e = [](const QVariant &Value) { return TVXAClassHelper::XMLEncode(Value.toString()); };
  TAdoDataSet rows(connection());
  rows.Open(
      QStringLiteral(
          "SELECT Detail_ID, path, filename, artist, title, songlength, genre, relyear, recyear, rating, Current_CD "
          "FROM tblDetail WHERE album_id=? ORDER BY Current_CD, Current_Track, filename"),
      {AlbumID});
  QStringList cds, tracks;
  for (; !rows.Eof(); rows.Next()) {
    // The query sorts by CD, so the list of CDs comes out in ascending order without duplicates. A
    // track with no CD number counts as CD 0.
    const QString cd = QString::number(rows.Field(10).toInt());
    if (!cds.contains(cd))
      cds << cd;
    QString path = rows.Field(1).toString();
    if (!path.endsWith(QLatin1Char('/')))
      path += QLatin1Char('/');
    const QString file = path + rows.Field(2).toString();
    tracks << QStringLiteral("<Track value=\"%1\" cd=\"%2\">").arg(rows.Field(0).toInt()).arg(cd)
           << QStringLiteral("  <DBID>%1</DBID>").arg(rows.Field(0).toInt())
           << QStringLiteral("  <Filename>%1</Filename>").arg(e(file))
           << QStringLiteral("  <Available>%1</Available>").arg(QFile::exists(file) ? 1 : 0)
           << QStringLiteral("  <Artist>%1</Artist>").arg(e(rows.Field(3)))
           << QStringLiteral("  <Title>%1</Title>").arg(e(rows.Field(4)))
           << QStringLiteral("  <Songlength>%1</Songlength>")
                  .arg(e(TVXAClassHelper::FormatDuration(false, rows.Field(5).toLongLong())))
           << QStringLiteral("  <Genre>%1</Genre>").arg(e(rows.Field(6)))
           << QStringLiteral("  <ReleaseYear>%1</ReleaseYear>").arg(rows.Field(7).toInt())
           << QStringLiteral("  <RecordingYear>%1</RecordingYear>").arg(rows.Field(8).toInt())
           << QStringLiteral("  <Rating>%1</Rating>")
                  .arg(TVXAClassHelper::ByteToRatingValue(quint8(rows.Field(9).toInt())))
           << QStringLiteral("</Track>");
  }
  // The CDs stand before the tracks but are known only once the tracks have been read, which is
  // why both are collected first.
  Lines << QStringLiteral("<CDS>");
  for (const QString &cd : cds)
    Lines << QStringLiteral("  <CD value=\"%1\" subtitle=\"\"/>").arg(cd);
  Lines << QStringLiteral("</CDS>") << QStringLiteral("<Tracks>") << tracks << QStringLiteral("</Tracks>");
}

// ============================================================================ edits

void TAlbumViewDataModule::RemoveAlbumPicture(int AlbumID)
{
  // A running load could otherwise bring the removed picture back into the cache after the
  // invalidation.
  WaitForThumbnailLoad();
  connection().Execute(
      QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = ? WHERE Album_ID=?"),
      {QString(QLatin1String("")), AlbumID});
  InvalidateThumbnail(AlbumID);
  // Announced once database and cache agree, so that a listener that reads at once finds the
  // picture gone. The true marks a removal; a stored picture is announced with false.
  ChangeAnnouncements::AlbumPictureStored(AlbumID, true);
}

void TAlbumViewDataModule::RenameAlbum(int AlbumID, const QString &NewName)
{
  // The name is kept with the tracks and with the album, and both must change together. An
  // exception in either update skips the commit. The loaded list keeps the old name until its
  // values are read again.
  TAdoTransaction transaction(connection());
  connection().Execute(QStringLiteral("UPDATE tblDetail SET album = ? WHERE album_id = ?"), {NewName, AlbumID});
  connection().Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = ? WHERE Album_ID = ?"), {NewName, AlbumID});
  transaction.Commit();
}

void TAlbumViewDataModule::DeleteAlbum(int AlbumID)
{
  WaitForThumbnailLoad();
  // The tracks go before the album they refer to, so that no track is left pointing at a deleted
  // album in between.
  connection().Execute(QStringLiteral("DELETE FROM tblDetail WHERE album_id = ?"), {AlbumID});
  connection().Execute(QStringLiteral("DELETE FROM tblAlbums WHERE Album_ID = ?"), {AlbumID});
  // The item stays in the list until RemoveAlbumItem is called; the mark keeps the view from
  // loading a thumbnail for it meanwhile.
  for (auto &item : FAlbums)
    if (item->AlbumID == AlbumID)
      item->NoPicture = true;
  InvalidateThumbnail(AlbumID);
}

void TAlbumViewDataModule::LendOutAlbum(int AlbumID, const QString &LendTo)
{
  // The date is stored as a whole day number, 45000 for 15 March 2023, which dayOf turns back into
  // a date.
  connection().Execute(QStringLiteral("UPDATE tblAlbums SET LendOutDate = ?, LendOutTo = ? WHERE album_id = ?"),
                       {kDayZero.daysTo(QDate::currentDate()), LendTo, AlbumID});
}

void TAlbumViewDataModule::ClearLoan(int AlbumID)
{
  // NULL and not 0, because dayOf would read 0 as a real date, 30 December 1899, and the album
  // would seem to be lent out.
  connection().Execute(QStringLiteral("UPDATE tblAlbums SET LendOutDate = NULL, LendOutTo = '' WHERE album_id = ?"),
                       {AlbumID});
}

// ---- The statements of the album windows

void TAlbumViewDataModule::OpenAlbumSummary(TAdoDataSet &Data, int AlbumID)
{
  Data.Open(QStringLiteral(
                "SELECT albumName, AlbumArtist, TotalLength, AlbumPicture, TotalItems, AlbumSubtitle, ReleaseYear, "
                "TotalCDs FROM tblAlbums WHERE album_ID = ?"),
            {AlbumID});
}

void TAlbumViewDataModule::OpenAlbumTracks(TAdoDataSet &Data, int AlbumID)
{
  Data.Open(QStringLiteral("SELECT path, filename, current_track, artist, title FROM tblDetail WHERE album_ID = ? "
                           "ORDER BY current_track"),
            {AlbumID});
}

void TAlbumViewDataModule::OpenAlbumsWithTracks(TAdoDataSet &Data)
{
  // The join leaves out albums without tracks, and DISTINCT reduces an album with twelve tracks
  // from twelve rows to one.
  Data.Open(QStringLiteral(
      "SELECT DISTINCT tblAlbums.album_ID, tblAlbums.albumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, "
      "tblAlbums.TotalLength FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.album_ID = tblDetail.album_id "
      "ORDER BY tblAlbums.albumName"));
}

int TAlbumViewDataModule::GetAverageRating(TAdoConnection &Connection, int AlbumID)
{
  // A rating that is NULL reads as 0.
  return Connection.ExecuteScalar(QStringLiteral("SELECT AvgRating FROM tblAlbums WHERE Album_ID = ?"), {AlbumID})
      .toInt();
}

QString TAlbumViewDataModule::AlbumDetailsQuery(const QStringList &Ids, bool UseSortOrder)
{
  // The IDs are joined into the text as they are, so the caller must pass plain numbers, and at
  // least one, since not every engine accepts an empty IN list. Rows come back by ascending ID and
  // not in the order given: 7 and 3 return as 3, 7. The artist column keeps its position with
  // either sort setting.
  return QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumPicturePath, %1, tblAlbums.Releasetype, "
                        "tblAlbums.AvgRating, tblAlbums.ReleaseYear, tblAlbums.AlbumLabel, tblAlbums.TotalCDs "
                        "FROM tblAlbums WHERE album_id IN (%2) ORDER BY album_id ASC")
      .arg(UseSortOrder ? QStringLiteral("tblAlbums.ArtistSortOrder") : QStringLiteral("tblAlbums.AlbumArtist"),
           Ids.join(QLatin1Char(',')));
}
