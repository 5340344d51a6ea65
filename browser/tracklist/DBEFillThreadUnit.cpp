/*
 * A worker thread runs the statement of a track list and turns its rows into TInfoStruct records,
 * handed over in growing batches by signals. The run opens its own connection and then takes one
 * of three ways: reading row by row, drawing random ids and looking them up, or reading sort keys
 * first and then the rows chosen from them. The drawing way may decline, and the key pass then
 * does the work. Cancelling works through one stop flag that the loops poll, and the end signal
 * follows a read, a cancel or a caught error alike.
 */
#include "browser/tracklist/DBEFillThreadUnit.h"

#include "browser/tracklist/DBEContainerUnit.h"
#include "core/TrackQueryColumns.h"

#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

// Positions of the fill statement's columns.
enum TTrackColumn : int {
  // Enumerators must be constant expressions, so each place is worked out from its name while
  // compiling. Rows are later read by these numbers alone, so a statement has to give its columns
  // in the order of that list.
  tcLibrary = LumoraTrackQuery::PlaceOf("LibraryName"),
  tcVolume = LumoraTrackQuery::PlaceOf("VolumeName"),
  tcRating = LumoraTrackQuery::PlaceOf("rating"),
  tcPath = LumoraTrackQuery::PlaceOf("path"),
  tcFileName = LumoraTrackQuery::PlaceOf("filename"),
  tcArtist = LumoraTrackQuery::PlaceOf("artist"),
  tcTitle = LumoraTrackQuery::PlaceOf("title"),
  tcSubtitle = LumoraTrackQuery::PlaceOf("subtitle"),
  tcAlbum = LumoraTrackQuery::PlaceOf("album"),
  tcRemix = LumoraTrackQuery::PlaceOf("remix"),
  tcRecYear = LumoraTrackQuery::PlaceOf("recyear"),
  tcLength = LumoraTrackQuery::PlaceOf("songlength"),
  tcSize = LumoraTrackQuery::PlaceOf("filesize"),
  tcBPM = LumoraTrackQuery::PlaceOf("bpm"),
  tcGenre = LumoraTrackQuery::PlaceOf("genre"),
  tcTags = LumoraTrackQuery::PlaceOf("tags"),
  tcTrack = LumoraTrackQuery::PlaceOf("current_track"),
  tcTrackCount = LumoraTrackQuery::PlaceOf("total_tracks"),
  tcDisc = LumoraTrackQuery::PlaceOf("current_cd"),
  tcDiscCount = LumoraTrackQuery::PlaceOf("total_cds"),
  tcVbr = LumoraTrackQuery::PlaceOf("vbr_cbr"),
  tcBitrate = LumoraTrackQuery::PlaceOf("bitrate"),
  tcFrequency = LumoraTrackQuery::PlaceOf("frequency"),
  tcTempo = LumoraTrackQuery::PlaceOf("tempo"),
  tcMood = LumoraTrackQuery::PlaceOf("mood"),
  tcPreference = LumoraTrackQuery::PlaceOf("preference"),
  tcSituation = LumoraTrackQuery::PlaceOf("situation"),
  tcArtistSort = LumoraTrackQuery::PlaceOf("artistsortorder"),
  tcTitleSort = LumoraTrackQuery::PlaceOf("titlesortorder"),
  tcAlbumSort = LumoraTrackQuery::PlaceOf("albumsortorder"),
  tcItemType = LumoraTrackQuery::PlaceOf("ItemType"),
  tcComment = LumoraTrackQuery::PlaceOf("comment"),
  tcComposer = LumoraTrackQuery::PlaceOf("composer"),
  tcCopyright = LumoraTrackQuery::PlaceOf("copyright"),
  tcEncodedBy = LumoraTrackQuery::PlaceOf("encoded_by"),
  tcMedia = LumoraTrackQuery::PlaceOf("media"),
  tcProduced = LumoraTrackQuery::PlaceOf("produced"),
  tcPublisher = LumoraTrackQuery::PlaceOf("publisher"),
  tcRelYear = LumoraTrackQuery::PlaceOf("relyear"),
  tcSoftware = LumoraTrackQuery::PlaceOf("software_settings"),
  tcLyricist = LumoraTrackQuery::PlaceOf("lyricist"),
  tcAlbumSubtitle = LumoraTrackQuery::PlaceOf("AlbumSubtitle"),
  tcLanguage = LumoraTrackQuery::PlaceOf("lang"),
  tcOrgArtist = LumoraTrackQuery::PlaceOf("org_artist"),
  tcOrgTitle = LumoraTrackQuery::PlaceOf("org_title"),
  tcOrgLyricist = LumoraTrackQuery::PlaceOf("org_lyricist"),
  tcOrgYear = LumoraTrackQuery::PlaceOf("orgyear"),
  tcPictures = LumoraTrackQuery::PlaceOf("pics"),
  tcBandOrch = LumoraTrackQuery::PlaceOf("band_orch"),
  tcConductor = LumoraTrackQuery::PlaceOf("conductor"),
  tcFileDate = LumoraTrackQuery::PlaceOf("file_timestamp"),
  tcMixMaster = LumoraTrackQuery::PlaceOf("mixmaster"),
  tcReleaseType = LumoraTrackQuery::PlaceOf("releasetype"),
  tcQuality = LumoraTrackQuery::PlaceOf("Quality"),
  tcPartOfSeries = LumoraTrackQuery::PlaceOf("PartOfSeries"),
  tcAlbumArtist = LumoraTrackQuery::PlaceOf("AlbumArtist"),
  tcDetailID = LumoraTrackQuery::PlaceOf("detail_id"),
  tcVolumeID = LumoraTrackQuery::PlaceOf("volume_id"),
  tcAlbumID = LumoraTrackQuery::PlaceOf("album_id"),
  tcMultipleComments = LumoraTrackQuery::PlaceOf("HasMultipleComments"),
  tcGrouping = LumoraTrackQuery::PlaceOf("grouping"),
  tcCatalog = LumoraTrackQuery::PlaceOf("catalog_id"),
  tcAddedDate = LumoraTrackQuery::PlaceOf("AddedDate"),
  tcISRC = LumoraTrackQuery::PlaceOf("isrc"),
  tcLastPlayed = LumoraTrackQuery::PlaceOf("LastPlayed"),
  tcPlayCounter = LumoraTrackQuery::PlaceOf("PlayCounter"),
  tcTotalArtists = LumoraTrackQuery::PlaceOf("TotalArtists"),
  tcFileOwner = LumoraTrackQuery::PlaceOf("FileOwner"),
  tcObscure = LumoraTrackQuery::PlaceOf("Obscure"),
  tcAlbumArtistSort = LumoraTrackQuery::PlaceOf("AlbumArtistSortOrder"),
  tcTrackGain = LumoraTrackQuery::PlaceOf("track_gain"),
  tcAlbumGain = LumoraTrackQuery::PlaceOf("album_gain"),
  // Used as the least width of a result. A statement may append columns of its own behind these,
  // such as the played date, which is looked up by name.
  tcColumnCount = LumoraTrackQuery::kColumnCount
};

// A view of the row the data set stands on. It keeps a reference, so the data set must outlive it,
// and moving to the next row changes what it returns. NULL reads as 0 or as an empty text.
struct TRow
{
  const TAdoDataSet &Data;
  QVariant operator[](int Column) const { return Data.Field(Column); }
  QString Text(int Column) const { return Data.Field(Column).toString(); }
  int Int(int Column) const { return Data.Field(Column).toInt(); }
  double Real(int Column) const { return Data.Field(Column).toDouble(); }
};

using TTexts = std::array<QString, itTextCount>;

// Copies columns into text fields by pairs of field and column. A NULL leaves the field as it was,
// and one column may feed several fields, as the sub-tracks do with artist and title.
void ReadTexts(TTexts &Texts, const TRow &Row, std::initializer_list<std::pair<TInfoText, int>> Map)
{
  for (const auto &[field, column] : Map) {
    const QVariant value = Row[column];
    if (!value.isNull())
      Texts[field] = value.toString();
  }
}

quint8 Rating(const TRow &Row, int RatingOverride)
{
  // An override of -1 means the row's own value. That value is clamped before the cast, because a
  // quint8 would wrap: 256 would become 0 instead of 255.
  return quint8(RatingOverride != -1 ? RatingOverride : std::clamp(Row.Int(tcRating), 0, 255));
}

double DayNumber(const QVariant &Value)
{
  // NULL becomes 0. A value that reads as a number is taken as a day number already, so 45000.5
  // stays as it is; anything else is converted as a date and time.
  if (Value.isNull())
    return 0;
  bool number = false;
  const double day = Value.toDouble(&number);
  return number ? day : DateTimeToDayNumber(AdoValueToDateTime(Value));
}

// The statement's text to stand in a FROM clause: without its closing semicolon.
QString Subquery(const TSqlCondition &Sql)
{
  QString text = Sql.Text().trimmed();
  if (text.endsWith(QLatin1Char(';')))
    text.chop(1);
  return text;
}

// Where the statement's last ORDER BY at the outer level starts, -1 when it has none that may go:
// one followed by a placeholder, a parenthesis, LIMIT or OFFSET, or a text with comments, stays.
qsizetype DroppableOrderBy(const QString &Text)
{
  // The scan below does not understand comments, where a quote or a bracket would mislead it. The
  // same marks inside a quoted text also end the search, which costs no more than an ORDER BY that
  // stays.
  if (Text.contains(QLatin1String("--")) || Text.contains(QLatin1String("/*")))
    return -1;
  qsizetype found = -1;
  int depth = 0;
  // Matches a whole word in either case. Letters, digits and underscores on both sides rule a
  // match out, so neither BORDER nor order_id counts as ORDER.
  const auto wordAt = [&Text](qsizetype At, QLatin1String Word) {
    if (At + Word.size() > Text.size() ||
        QStringView(Text).mid(At, Word.size()).compare(Word, Qt::CaseInsensitive) != 0)
      return false;
    const bool startOk = At == 0 || !(Text.at(At - 1).isLetterOrNumber() || Text.at(At - 1) == QLatin1Char('_'));
    const qsizetype end = At + Word.size();
    const bool endOk = end == Text.size() || !(Text.at(end).isLetterOrNumber() || Text.at(end) == QLatin1Char('_'));
    return startOk && endOk;
  };
  // Set once something follows the ORDER BY that forbids cutting there, and cleared when a later
  // ORDER BY takes its place. "SELECT a FROM t ORDER BY a" gives the position of ORDER, and with "
  // LIMIT 5" behind it the result is -1.
  bool tailBlocked = false;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      // Quoted runs are jumped over whole, so words and brackets inside names and literals do not
      // count. An unclosed quote makes the rest unreadable and gives up.
      const qsizetype close = Text.indexOf(c, i + 1);
      if (close < 0)
        return -1;
      i = close; // a doubled quote is two quoted runs side by side
      continue;
    }
    if (c == QLatin1Char('(')) {
      ++depth;
      tailBlocked = found >= 0 || tailBlocked;
    } else if (c == QLatin1Char(')')) {
      --depth;
      tailBlocked = found >= 0 || tailBlocked;
    } else if (c == QLatin1Char('?') || c == QLatin1Char('[')) {
      // Cutting off a placeholder would leave more values than the remaining text has places for.
      tailBlocked = found >= 0 || tailBlocked;
    } else if (depth == 0 && (wordAt(i, QLatin1String("LIMIT")) || wordAt(i, QLatin1String("OFFSET")))) {
      tailBlocked = true;
    } else if (depth == 0 && wordAt(i, QLatin1String("ORDER"))) {
      // At least one space has to stand between ORDER and BY. The last match at depth 0 wins, so
      // the ORDER BY of a subquery is not taken.
      qsizetype next = i + 5;
      while (next < Text.size() && Text.at(next).isSpace())
        ++next;
      if (next > i + 5 && wordAt(next, QLatin1String("BY"))) {
        found = i;
        tailBlocked = false;
      }
    }
  }
  return found >= 0 && !tailBlocked ? found : -1;
}

// A negative column means that the statement has no such column; the record then carries 0.
double Played(const TRow &Row, int PlayedColumn) { return PlayedColumn < 0 ? 0 : DayNumber(Row[PlayedColumn]); }

} // namespace

// Wraps the statement as a subquery and counts its rows, without the ORDER BY where that may go,
// since sorting does not change the count. "SELECT a FROM t WHERE b=? ORDER BY a;" becomes "SELECT
// COUNT(*) FROM (SELECT a FROM t WHERE b=?) lumora_fill". The values are passed on whole because a
// tail with a placeholder is not cut.
TSqlCondition FillCountStatement(const TSqlCondition &Sql)
{
  QString text = Subquery(Sql);
  if (const qsizetype order = DroppableOrderBy(text); order > 0)
    text = text.left(order).trimmed();
  return TSqlCondition(QStringLiteral("SELECT COUNT(*) FROM (%1) lumora_fill").arg(text), Sql.Values());
}

// Rewrites the statement so that only the listed columns are fetched. It knows only statements
// that begin with the standard column list; any other comes back unchanged, which is slower but
// gives the same keys.
TSqlCondition LimitKeyStatement(const TSqlCondition &Sql, const std::vector<int> &Columns)
{
  const QString columns = TVXADBEContainer::TrackColumns();
  const QString head = QStringLiteral("SELECT ") + columns;
  const QString &text = Sql.Text();
  if (!text.startsWith(head, Qt::CaseInsensitive))
    return Sql;
  const QStringView rest = QStringView(text).mid(head.size());
  // The list must end here. Without this test a longer name that merely begins like the last
  // column would be cut in the middle.
  if (!rest.startsWith(QLatin1Char(',')) && !rest.startsWith(QLatin1Char(' ')))
    return Sql;
  // Every column stays in its place, so that the keys are read by position as from the whole
  // statement; those the pass does not read are NULL, which the engine need not fetch.
  QStringList names = columns.split(QStringLiteral(", "));
  for (int i = 0; i < names.size(); ++i)
    if (std::find(Columns.begin(), Columns.end(), i) == Columns.end())
      names[i] = QStringLiteral("NULL");
  return TSqlCondition(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + rest.toString(), Sql.Values());
}

// Minutes run on past 59 instead of turning into hours: 3725 seconds give 62:05. Negative lengths
// show as 00:00.
QString FormatLengthWithoutHours(int Seconds)
{
  if (Seconds < 0)
    Seconds = 0;
  return QStringLiteral("%1:%2").arg(Seconds / 60, 2, 10, QLatin1Char('0')).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

bool IsItemAvailable(const TInfoStruct &Info)
{
  // These item types count as available without a look at the disk. For the rest an empty path
  // means unavailable, and otherwise the file itself is looked for, which costs a disk access per
  // row.
  if (Info.ItemType == 4 || Info.ItemType == 8 || Info.ItemType == 10 || Info.ItemType >= 12)
    return true;
  const QString path = Info.Text(itPath);
  if (path.isEmpty())
    return false;
  return QFileInfo::exists(path + QLatin1Char('/') + Info.Text(itFileName));
}

// Fills a whole record from the current row. The texts are gathered in a local array, completed
// with those derived from other fields, and assigned to the record in one go near the end.
void ReadTrackRecord(const TAdoDataSet &Data, int PlayedColumn, int RatingOverride, int BrowseMode, TInfoStruct &Info)
{
  const TRow row{Data};
  TTexts texts;
  ReadTexts(texts, row,
            {{itLibraryName, tcLibrary},
             {itVolumeName, tcVolume},
             {itPath, tcPath},
             {itFileName, tcFileName},
             {itBandOrch, tcBandOrch},
             {itConductor, tcConductor},
             {itArtist, tcArtist},
             {itTitle, tcTitle},
             {itSubtitle, tcSubtitle},
             {itAlbum, tcAlbum},
             {itRemix, tcRemix},
             {itBPM, tcBPM},
             {itGenre, tcGenre},
             {itTempo, tcTempo},
             {itMood, tcMood},
             {itPreference, tcPreference},
             {itSituation, tcSituation},
             {itAlbumSortOrder, tcAlbumSort},
             {itArtistSortOrder, tcArtistSort},
             {itTitleSortOrder, tcTitleSort},
             {itComment, tcComment},
             {itComposer, tcComposer},
             {itCopyright, tcCopyright},
             {itEncodedBy, tcEncodedBy},
             {itMedia, tcMedia},
             {itProduced, tcProduced},
             {itPublisher, tcPublisher},
             {itSoftwareSettings, tcSoftware},
             {itLyricist, tcLyricist},
             {itAlbumSubtitle, tcAlbumSubtitle},
             {itLanguage, tcLanguage},
             {itOrgArtist, tcOrgArtist},
             {itOrgTitle, tcOrgTitle},
             {itOrgLyricist, tcOrgLyricist},
             {itGrouping, tcGrouping},
             {itCatalogID, tcCatalog},
             {itPartOfSeries, tcPartOfSeries},
             {itAlbumArtist, tcAlbumArtist},
             {itISRC, tcISRC},
             {itFileOwner, tcFileOwner},
             {itAddedDate, tcAddedDate}});
  Info.DetailID = row.Int(tcDetailID);
  Info.HasMultipleComments = row.Int(tcMultipleComments) != 0;
  // The format comes from the file name alone; the file is not opened.
  const QString fileName = texts[itFileName];
  Info.AudioFormat = TVXAClassHelper::GetAudioFileType(fileName);
  texts[itFormatName] = TVXAClassHelper::GetAudioFormatName(fileName);
  Info.AlbumID = row.Int(tcAlbumID);
  Info.ItemType = quint8(row.Int(tcItemType));
  Info.TagFlags = quint8(row.Int(tcTags));
  Info.FileDate = row.Int(tcFileDate);
  Info.VolumeID = row.Int(tcVolumeID);
  Info.RecYear = row.Int(tcRecYear);
  Info.Length = row.Int(tcLength);
  texts[itLengthText] = FormatLengthWithoutHours(Info.Length);
  Info.FileSize = row[tcSize].toLongLong();
  Info.TrackNumber = row.Int(tcTrack);
  Info.TrackCount = row.Int(tcTrackCount);
  Info.DiscNumber = row.Int(tcDisc);
  Info.DiscCount = row.Int(tcDiscCount);
  Info.EncodingMode = quint8(row.Int(tcVbr));
  Info.Bitrate = row.Int(tcBitrate);
  Info.Frequency = row.Int(tcFrequency);
  Info.OrgYear = row.Int(tcOrgYear);
  Info.RelYear = row.Int(tcRelYear);
  Info.PictureCount = row.Int(tcPictures);
  Info.MixMaster = row.Int(tcMixMaster);
  Info.SubtrackRow = 0;
  Info.ReleaseType = quint8(row.Int(tcReleaseType));
  Info.Quality = quint8(row.Int(tcQuality));
  const QString albumArtistSort = row.Text(tcAlbumArtistSort);
  // Without a sort name of its own the album artist sorts under its plain name. This needs the
  // album artist text, which was read above.
  texts[itAlbumArtistSortOrder] = albumArtistSort.isEmpty() ? texts[itAlbumArtist] : albumArtistSort;
  Info.Obscure = row.Int(tcObscure);
  Info.TrackGain = row.Real(tcTrackGain);
  Info.AlbumGain = row.Real(tcAlbumGain);
  Info.LastPlayed = DayNumber(row[tcLastPlayed]);
  Info.Played = Played(row, PlayedColumn);
  Info.PlayCounter = row.Int(tcPlayCounter);
  Info.Rating = Rating(row, RatingOverride);
  // One original artist, title or lyricist, or an original year above 0, is enough to mark the
  // track as a cover.
  Info.IsCover = !texts[itOrgArtist].isEmpty() || !texts[itOrgTitle].isEmpty() || !texts[itOrgLyricist].isEmpty() ||
                 Info.OrgYear > 0;
  // Has to come after the last derived text and before the availability check, which reads the
  // path and the file name back from the record.
  Info.AssignTexts(texts.data());
  // Browse modes 1 and 2 fix the answer as available or unavailable and so spare the disk access;
  // in other modes each row is checked.
  Info.Available = BrowseMode == 1 ? 1 : BrowseMode == 2 ? 0 : quint8(IsItemAvailable(Info));
}

// Reads the smaller set of fields a sub-track row has. Path, file name, album and availability are
// not touched and keep what the record came with. The sort texts are filled from artist and title
// themselves, not from the sort columns.
void ReadSubtrackRecord(const TAdoDataSet &Data, int PlayedColumn, int RatingOverride, TInfoStruct &Info)
{
  const TRow row{Data};
  TTexts texts;
  ReadTexts(texts, row,
            {{itBandOrch, tcBandOrch},
             {itConductor, tcConductor},
             {itArtist, tcArtist},
             {itArtistSortOrder, tcArtist},
             {itTitle, tcTitle},
             {itTitleSortOrder, tcTitle},
             {itSubtitle, tcSubtitle},
             {itRemix, tcRemix},
             {itBPM, tcBPM},
             {itGenre, tcGenre},
             {itTempo, tcTempo},
             {itMood, tcMood},
             {itPreference, tcPreference},
             {itSituation, tcSituation},
             {itComposer, tcComposer},
             {itLyricist, tcLyricist}});
  Info.DetailID = row.Int(tcDetailID);
  Info.Length = row.Int(tcLength);
  const int s = std::max(0, Info.Length);
  // Unlike the rows of whole files, sub-tracks above 3600 seconds show hours: 3725 gives 01:02:05.
  texts[itLengthText] = s > 3600 ? QStringLiteral("%1:%2:%3")
                                       .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                       .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(s % 60, 2, 10, QLatin1Char('0'))
                                 : FormatLengthWithoutHours(s);
  Info.AssignTexts(texts.data());
  Info.TrackNumber = row.Int(tcTrack);
  Info.TrackCount = row.Int(tcTrackCount);
  Info.DiscNumber = row.Int(tcDisc);
  Info.DiscCount = row.Int(tcDiscCount);
  Info.RelYear = row.Int(tcRelYear);
  Info.LastPlayed = DayNumber(row[tcLastPlayed]);
  Info.Obscure = row.Int(tcObscure);
  Info.Played = Played(row, PlayedColumn);
  Info.PlayCounter = row.Int(tcPlayCounter);
  Info.MixMaster = 1;
  // Marks the record as a sub-track; ReadTrackRecord writes 0 here.
  Info.SubtrackRow = 1;
  Info.Rating = Rating(row, RatingOverride);
}

// Names the columns the key pass has to fetch. It must follow the same cases as ReadLimitKey: a
// column read there but not listed here would arrive as NULL, and rows would be sorted or summed
// by zeros. The detail id is always included, since the chosen rows are fetched by it.
std::vector<int> LimitKeyColumns(const TQueryLimiter &Limit)
{
  std::vector<int> columns{tcDetailID};
  switch (Limit.SelectBy) {
  case 1:
  case 2: columns.push_back(tcRating); break;
  case 3: columns.push_back(tcArtist); break;
  case 4: columns.push_back(tcAlbum); break;
  case 5: columns.push_back(tcTitle); break;
  case 6: columns.push_back(tcGenre); break;
  case 7:
  case 8: columns.push_back(tcLastPlayed); break;
  case 9:
  case 10: columns.push_back(tcAddedDate); break;
  case 11:
  case 12: columns.push_back(tcPlayCounter); break;
  default: break;
  }
  // The kind counts only while the limit is in use, whereas the order by SelectBy is prepared
  // regardless.
  switch (Limit.Use ? Limit.Kind : 0) {
  case 2:
  case 3: columns.insert(columns.end(), {tcPath, tcFileName}); break;
  case 4:
  case 5: columns.push_back(tcLength); break;
  case 6:
  case 7: columns.push_back(tcSize); break;
  default: break;
  }
  return columns;
}

// Fills just the key fields that the order and the kind of limit need and leaves the others at
// their defaults, which keeps the keys small when every row of a large collection has one.
void ReadLimitKey(const TAdoDataSet &Data, const TQueryLimiter &Limit, int RatingOverride, TLimitKey &Key)
{
  const TRow row{Data};
  Key.DetailID = row.Int(tcDetailID);
  switch (Limit.SelectBy) {
  case 1:
  case 2: Key.Rating = Rating(row, RatingOverride); break;
  case 3: Key.SortText = row.Text(tcArtist); break;
  case 4: Key.SortText = row.Text(tcAlbum); break;
  case 5: Key.SortText = row.Text(tcTitle); break;
  case 6: Key.SortText = row.Text(tcGenre); break;
  case 7:
  case 8: Key.LastPlayed = DayNumber(row[tcLastPlayed]); break;
  case 9:
  case 10: Key.AddedDate = DayNumber(row[tcAddedDate]); break;
  case 11:
  case 12: Key.PlayCounter = row.Int(tcPlayCounter); break;
  default: break;
  }
  switch (Limit.Use ? Limit.Kind : 0) {
  case 2:
  case 3: Key.File = row.Text(tcPath) + QLatin1Char('/') + row.Text(tcFileName); break;
  case 4:
  case 5: Key.Length = row.Int(tcLength); break;
  case 6:
  case 7: Key.FileSize = row[tcSize].toLongLong(); break;
  default: break;
  }
}

// Returns places in Keys, not ids, in the order the rows are to be shown. It first orders all
// places by SelectBy, then walks them and takes rows until the limit is met. An unknown SelectBy
// keeps the order of the statement.
std::vector<size_t> ChooseLimitedRows(const std::vector<TLimitKey> &Keys, const TQueryLimiter &Limit, quint64 Seed,
                                      const std::atomic_bool &Stop)
{
  std::vector<size_t> rows(Keys.size());
  std::iota(rows.begin(), rows.end(), size_t(0));
  const auto sortBy = [&](auto Less) {
    // Stable, so rows with equal keys stay in the order the statement gave them.
    std::stable_sort(rows.begin(), rows.end(), [&](size_t A, size_t B) { return Less(Keys[A], Keys[B]); });
  };
  const auto text = [](const TLimitKey &A, const TLimitKey &B) {
    return A.SortText.compare(B.SortText, Qt::CaseInsensitive) < 0;
  };
  const auto number = [](auto Get, bool Descending) {
    return [Get, Descending](const TLimitKey &A, const TLimitKey &B) {
      // Descending swaps the operands instead of negating the result: a negated comparison would
      // call equal keys smaller than each other, which the sort does not allow.
      return Descending ? Get(B) < Get(A) : Get(A) < Get(B);
    };
  };
  const auto rating = [](const TLimitKey &K) { return int(K.Rating); };
  const auto lastPlayed = [](const TLimitKey &K) { return K.LastPlayed; };
  const auto added = [](const TLimitKey &K) { return K.AddedDate; };
  const auto counter = [](const TLimitKey &K) { return K.PlayCounter; };
  switch (Limit.SelectBy) {
  case 1: sortBy(number(rating, true)); break;
  case 2: sortBy(number(rating, false)); break;
  case 3:
  case 4:
  case 5:
  case 6: sortBy(text); break;
  case 7: sortBy(number(lastPlayed, true)); break;
  case 8: sortBy(number(lastPlayed, false)); break;
  case 9: sortBy(number(added, true)); break;
  case 10: sortBy(number(added, false)); break;
  case 11: sortBy(number(counter, true)); break;
  case 12: sortBy(number(counter, false)); break;
  case 13: {
    // The order depends on the seed and the number of rows alone, so the same seed over the same
    // rows repeats it.
    std::mt19937_64 generator(Seed);
    std::shuffle(rows.begin(), rows.end(), generator);
    break;
  }
  default: break;
  }

  const int kind = Limit.Use ? Limit.Kind : 0;
  // Lengths are summed in seconds, so a value of 30 becomes 1800 for kind 4 and 108000 for kind 5.
  // Sizes keep the value and scale each row's part instead.
  double amount = Limit.Value;
  if (kind == 4)
    amount *= 60;
  else if (kind == 5)
    amount *= 3600;
  double sum = 0;
  std::vector<size_t> taken;
  for (const size_t row : rows) {
    // Kinds 2 and 3 ask the disk for each row, so a cancel has to get through here as well. The
    // rows taken so far are returned.
    if (Stop)
      break;
    const TLimitKey &key = Keys[row];
    bool take = true;
    switch (kind) {
    case 1:
      take = int(taken.size()) < Limit.Value;
      if (!take)
        return taken;
      break;
    case 2:
    case 3: {
      const bool exists = QFileInfo::exists(key.File);
      // Kind 2 keeps the files that exist and kind 3 those that do not. The limit's value plays no
      // part in either.
      take = kind == 2 ? exists : !exists;
      break;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
      const double part =
          kind <= 5 ? double(key.Length) : double(key.FileSize) / (kind == 6 ? 1048576.0 : 1048576000.0);
      // A row that does not fit is passed over, not the end of the list, so a shorter one behind
      // it may still get in. With 600 seconds and lengths 250, 400 and 200, the first is taken,
      // the second would reach 650 and is skipped, and the third brings the sum to 450.
      take = sum + part < amount;
      if (take)
        sum += part;
      break;
    }
    default: break;
    }
    if (take)
      taken.push_back(row);
    if (kind >= 4 && sum >= amount)
      break;
  }
  return taken;
}

// Draws ids from First to Last without repetition, asks Probe which of them belong to the list,
// and collects those until there are Count. An empty result means that drawing does not pay or was
// stopped, and the caller has to choose another way. The ids come back in the order drawn, which
// is already random.
std::optional<std::vector<qint64>> DrawRandomIds(qint64 First, qint64 Last, int Count, quint64 Seed,
                                                 const TIdProbe &Probe, const std::atomic_bool &Stop)
{
  // Below this many ids reading every row takes a few milliseconds, and there the choice stays the
  // shuffle of the rows as read.
  constexpr qint64 kSmallestRange = 4096;
  constexpr qint64 kLargestRange = qint64(1) << 40;
  constexpr qint64 kRound = 1000;
  // With both ends held within 2 to the power of 40, the range and the estimates below stay far
  // from the limits of 64 bits.
  if (Count <= 0 || Last < First || First < -kLargestRange || Last > kLargestRange)
    return std::nullopt;
  const qint64 range = Last - First + 1;
  if (range < std::max(kSmallestRange, 4 * qint64(Count)))
    return std::nullopt;
  // At most a quarter of the range is drawn. Beyond that so few ids match that reading every row
  // is the better way, and repeated draws would become frequent.
  const qint64 budget = range / 4;
  std::mt19937_64 generator(Seed);
  std::uniform_int_distribution<qint64> pick(First, Last);
  std::unordered_set<qint64> drawn;
  std::vector<qint64> chosen;
  chosen.reserve(size_t(Count));
  qint64 found = 0;
  while (qint64(chosen.size()) < Count) {
    if (Stop)
      return std::nullopt;
    const qint64 tried = qint64(drawn.size());
    const qint64 need = Count - qint64(chosen.size());
    // The share of wanted ids among those drawn so far tells how many more draws the rest takes.
    qint64 expected = need;
    if (tried > 0) {
      // A first round without a hit gives no share to reckon with, so the attempt ends.
      if (found == 0)
        return std::nullopt;
      // For 100 wanted ids the first round draws 100 + 12 + 8 = 120. If 60 of them match, 40 are
      // left, and at that share they need 40 * 120 / 60 = 80 more draws; the next round then takes
      // 80 + 10 + 8 = 98.
      expected = qint64(std::ceil(double(need) * double(tried) / double(found)));
      if (tried + expected > budget)
        return std::nullopt;
    }
    // The extra eighth and the 8 on top make up for an unlucky round, so that a further query for
    // a few last ids is seldom needed.
    const qint64 size = std::min({kRound, expected + expected / 8 + 8, budget - tried});
    if (size <= 0)
      return std::nullopt;
    // Drawing again what was drawn before is skipped: the ids come as a random permutation of the
    // range, so the wanted ones among them do too, whatever share of the range they are.
    std::vector<qint64> ids;
    ids.reserve(size_t(size));
    // This ends because no more than a quarter of the range has been drawn, so at least three of
    // four picks are new.
    while (qint64(ids.size()) < size)
      if (const qint64 id = pick(generator); drawn.insert(id).second)
        ids.push_back(id);
    const std::optional<std::vector<bool>> taken = Probe(ids);
    // The answer has to hold one flag for each id, in the same order.
    if (!taken || taken->size() != ids.size())
      return std::nullopt;
    for (size_t i = 0; i < ids.size(); ++i) {
      if (!(*taken)[i])
        continue;
      ++found;
      // Hits beyond Count are dropped from the end, in drawing order, so the choice stays random.
      if (qint64(chosen.size()) < Count)
        chosen.push_back(ids[i]);
    }
  }
  return chosen;
}

TDBEWorkerThread::TDBEWorkerThread(TDBEFillRequest Request, QObject *Parent)
    : QThread(Parent), FRequest(std::move(Request))
{
  // Batches cross from the worker to another thread through queued signals, and Qt can store only
  // registered types for those. The static runs the registration once for all workers.
  static const int registered = qRegisterMetaType<TTrackBatchPtr>();
  (void)registered;
}

// Emits the batch when it is full or when Force is set, and starts a new one. An empty batch is
// not sent even when forced, so a list without rows gives no progress signal either.
void TDBEWorkerThread::hand(TTrackBatchPtr &Batch, int Count, int Total, bool Force)
{
  if (!Batch || Batch->Records.empty())
    return;
  if (!Force && int(Batch->Records.size()) < FBatchSize)
    return;
  // Each batch handed over doubles the size of the next up to the largest. The first rows thus
  // show quickly, and a long list does not flood the receiver with small signals.
  FBatchSize = std::min(FBatchSize * 2, kFillLargestBatch);
  emit RowsReady(std::move(Batch));
  emit Progress(Count, Total);
  // The receiver now holds the old batch, perhaps in another thread, so the worker must not write
  // to it again.
  Batch = std::make_shared<TTrackBatch>();
}

// Errors are caught here because an exception must not leave a thread's run function. Ended is
// emitted after success, cancel and caught errors, so the receiver can wait for it.
void TDBEWorkerThread::run()
{
  bool failed = false;
  QString message;
  TAdoErrorKind kind = TAdoErrorKind::Other;
  // What the user reads names the collection: the messages of a server away, a locked, damaged or
  // full collection do so already.
  const auto named = [this](const QString &Reason) {
    return QStringLiteral("The track list could not be read from the music collection %1: %2")
        .arg(DescribeAdoDatabase(FRequest.Connection), Reason);
  };
  try {
    // Opened inside run and therefore in the worker thread, and closed at the end of the block
    // before Ended is emitted.
    TAdoConnection connection(FRequest.Connection);
    readAll(connection);
  } catch (const EAdoError &error) {
    failed = true;
    kind = error.Kind();
    message = kind == TAdoErrorKind::Other ? named(error.Message()) : error.Message();
  } catch (const std::exception &error) {
    failed = true;
    message = named(QString::fromUtf8(error.what()));
  }
  emit Ended(failed, message, int(kind));
}

void TDBEWorkerThread::readAll(TAdoConnection &Connection)
{
  FRequest.Sql.CheckPlaceholders();
  // Only a whole-list fill is limited. Kind 0 with an order set also goes this way: nothing is cut
  // off, but the rows have to be sorted before the first one can be shown.
  const bool limited = FRequest.Mode == 1 && FRequest.Limit.Use && FRequest.Limit.Kind <= 7 &&
                       (FRequest.Limit.Kind != 0 || FRequest.Limit.SelectBy != 0);
  // The row count for the progress window runs beside the read on a connection of its own, so
  // that neither the first rows nor the rest wait for it; until it is known the window shows the
  // rows so far, and a statement that cannot be counted keeps showing them.
  std::atomic_int total{0};
  std::thread counter;
  // True when no separate count is needed: a limited list knows its total once it has chosen, and
  // modes 2 and 3 go without one.
  const bool counted = limited || !(FRequest.Mode == 1 || FRequest.Mode == 4);
  const auto countRows = [this, &total] {
    try {
      TAdoConnection connection(FRequest.Connection);
      const TSqlCondition count = FillCountStatement(FRequest.Sql);
      // Written by the counting thread while the read goes on, which is why the total is atomic.
      total = connection.ExecuteScalar(count.Text(), count.Values()).toInt();
    } catch (const std::exception &) {
      total = 0;
    }
  };
  // Waits for the counting thread on each way out, exceptions included. It is declared after the
  // total and the thread, so it is destroyed before them: the thread still writes to the total,
  // and destroying a thread that was not joined ends the program.
  struct TJoin
  {
    std::thread &Thread;
    ~TJoin()
    {
      if (Thread.joinable())
        Thread.join();
    }
  } join{counter};
  TTrackBatchPtr batch = std::make_shared<TTrackBatch>();
  int count = 0;
  // Tried first for a random choice by count. When it returns false it has handed over nothing and
  // left the batch and the count alone, so the reading below starts afresh.
  if (limited && FRequest.Limit.SelectBy == 13 && FRequest.Limit.Kind == 1 && readDrawn(Connection, batch, count)) {
    hand(batch, count, count, true);
    return;
  }
  TAdoDataSet data(Connection);
  // The keys of a limited list are read from every row: the statement fetches only them.
  const TSqlCondition first = limited ? LimitKeyStatement(FRequest.Sql, LimitKeyColumns(FRequest.Limit)) : FRequest.Sql;
  if (limited)
    data.SetColumnsToRead(LimitKeyColumns(FRequest.Limit));
  data.Open(first.Text(), first.Values());
  // Reading by position needs at least the known columns. This is checked before the first row,
  // and the error reaches the user through run.
  if (data.FieldCount() < tcColumnCount)
    throw EAdoError(QStringLiteral("The statement of the track list gives %1 columns, not %2.")
                        .arg(data.FieldCount())
                        .arg(int(tcColumnCount)));
  emit Opened();
  // Started only once the statement has opened, so one that fails does not set off a count.
  if (!counted)
    counter = std::thread(countRows);
  // The played date sits under a different name depending on the mode. It is searched by name
  // because it is not one of the fixed columns.
  const int played = data.FieldIndex(FRequest.Mode == 1 ? QStringLiteral("PlayedDate") : QStringLiteral("Played"));

  if (limited) {
    readLimited(Connection, data, batch, count);
  } else {
    for (; !data.Eof() && !FStop; data.Next()) {
      TInfoStruct info;
      if (FRequest.Mode == 3)
        ReadSubtrackRecord(data, played, FRequest.RatingOverride, info);
      else
        ReadTrackRecord(data, played, FRequest.RatingOverride, FRequest.BrowseMode, info);
      batch->Records.push_back(std::move(info));
      // The count may not be known yet, or may be lower than what has been read since; the larger
      // of the two keeps the total from falling below the rows shown.
      hand(batch, ++count, std::max(total.load(), count), false);
    }
  }
  // Sends the last, partly filled batch. After a cancel this still delivers the rows read until
  // then.
  hand(batch, count, std::max(total.load(), count), true);
}

// Picks a random selection without reading the whole list. Returns true when the rows were handed
// over or the fill was cancelled, and false when readLimited has to do it. Nothing is put in the
// batch before the choice is complete, so a false leaves no traces.
bool TDBEWorkerThread::readDrawn(TAdoConnection &Connection, TTrackBatchPtr &Batch, int &Count)
{
  // Only the program's own track statements, whose detail id is the key of tblDetail: the ids are
  // drawn from the table's range and the statement is asked for the rows of those it gives.
  const QString head = QStringLiteral("SELECT ") + TVXADBEContainer::TrackColumns() + QStringLiteral(" FROM ");
  if (!FRequest.Sql.Text().startsWith(head, Qt::CaseInsensitive))
    return false;
  QString statement = Subquery(FRequest.Sql);
  // The order of the statement is not the order shown; an engine need not sort what it filters.
  if (const qsizetype order = DroppableOrderBy(statement); order > 0)
    statement = statement.left(order).trimmed();
  const bool sqlite = Connection.Engine() == TAdoEngine::SQLite;
  const QVariantList values = FRequest.Sql.Values();
  // The probe already reads whole rows, so the chosen ones need no second query. Records that
  // match but are not chosen stay here unused.
  std::unordered_map<qint64, TInfoStruct> records;
  // The plan is looked at once, in the first round and for SQLite only; later rounds differ just
  // in their ids.
  bool planChecked = !sqlite;
  const TIdProbe ask = [&](const std::vector<qint64> &Ids) -> std::optional<std::vector<bool>> {
    // The drawn ids are numbers of our own, written into the text: no limit on placeholders.
    QStringList list;
    list.reserve(qsizetype(Ids.size()));
    std::unordered_map<qint64, size_t> place;
    place.reserve(Ids.size());
    for (size_t i = 0; i < Ids.size(); ++i) {
      // For the ids 7 and 9 the SQLite text holds VALUES (7),(9), and the other one holds IN
      // (7,9).
      list << QString::number(Ids[i]);
      place.emplace(Ids[i], i);
    }
    // SQLite's planner goes by its statistics, which may date from a much smaller collection and
    // then find scanning the tracks cheaper than a thousand lookups: the ids joined first (a CROSS
    // JOIN keeps its left side outside) make each row a lookup by the key whatever they say.
    const QString text =
        sqlite ? QStringLiteral("SELECT lumora_fill.* FROM (VALUES (%1)) lumora_ids CROSS JOIN (%2) lumora_fill "
                                "WHERE lumora_fill.detail_id = lumora_ids.column1")
                     .arg(list.join(QStringLiteral("),(")), statement)
               : QStringLiteral("SELECT * FROM (%1) lumora_fill WHERE lumora_fill.detail_id IN (%2)")
                     .arg(statement, list.join(QLatin1Char(',')));
    try {
      if (!planChecked) {
        // Each round must find its rows by the key: a statement that the engine would run whole
        // for every round (a subquery over the tracks, a LIMIT) is read once instead.
        TAdoDataSet plan(Connection);
        plan.Open(QStringLiteral("EXPLAIN QUERY PLAN ") + text, values);
        bool byKey = false;
        for (; !plan.Eof(); plan.Next()) {
          // The last column of SQLite's query plan is the description of the step.
          const QString step = plan.Field(plan.FieldCount() - 1).toString();
          if (step.startsWith(QLatin1String("SCAN tblDetail"), Qt::CaseInsensitive))
            return std::nullopt;
          byKey = byKey || (step.startsWith(QLatin1String("SEARCH tblDetail "), Qt::CaseInsensitive) &&
                            step.contains(QLatin1String("rowid=?"), Qt::CaseInsensitive));
        }
        // A plan with neither a scan of the table nor a lookup by its key proves nothing, so it is
        // treated like a scan.
        if (!byKey)
          return std::nullopt;
        planChecked = true;
      }
      TAdoDataSet data(Connection);
      data.Open(text, values);
      if (data.FieldCount() < tcColumnCount)
        return std::nullopt;
      const int played = data.FieldIndex(QStringLiteral("PlayedDate"));
      // Ids without a row, and ids whose row the statement's conditions shut out, stay false. Gaps
      // in the numbering therefore only lower the share of hits.
      std::vector<bool> taken(Ids.size(), false);
      for (; !data.Eof() && !FStop; data.Next()) {
        const auto at = place.find(data.Field(tcDetailID).toLongLong());
        // A track the statement gives twice: its rows are chosen by their places instead.
        if (at == place.end() || taken[at->second])
          return std::nullopt;
        taken[at->second] = true;
        ReadTrackRecord(data, played, FRequest.RatingOverride, FRequest.BrowseMode, records[at->first]);
      }
      return taken;
    } catch (const EAdoError &) {
      // An engine that rejects the built query does not fail the fill; the slower way is tried
      // instead.
      return std::nullopt;
    }
  };
  std::optional<std::vector<qint64>> chosen;
  try {
    const QString range = QStringLiteral("SELECT MIN(Detail_ID), MAX(Detail_ID) FROM tblDetail");
    TAdoDataSet bounds(Connection);
    bounds.Open(range);
    // MIN and MAX over an empty table give one row of NULLs, from which no range can be formed.
    if (bounds.Eof() || bounds.Field(0).isNull())
      return false;
    chosen = DrawRandomIds(bounds.Field(0).toLongLong(), bounds.Field(1).toLongLong(), FRequest.Limit.Value,
                           FRequest.RandomSeed, ask, FStop);
  } catch (const EAdoError &) {
    return false;
  }
  // Must be tested before the choice: a cancelled draw also comes back empty, and a false here
  // would start reading the whole list after the user has cancelled.
  if (FStop)
    return true; // cancelled: nothing more is read
  if (!chosen)
    return false;
  // Sent only now because after a false readAll opens a statement and sends the signal itself.
  emit Opened();
  const int total = int(chosen->size());
  for (const qint64 id : *chosen) {
    if (FStop)
      break;
    // The record can be moved out because no id is drawn twice.
    Batch->Records.push_back(std::move(records[id]));
    hand(Batch, ++Count, total, false);
  }
  return true;
}

void TDBEWorkerThread::readLimited(TAdoConnection &Connection, TAdoDataSet &Data, TTrackBatchPtr &Batch, int &Count)
{
  // The keys of every row first, then the whole rows of only the chosen ones, asked for by their
  // detail ids; a statement that names a detail id twice is read again whole instead. A random
  // choice by count needs nothing of a row but its place and its id: only the ids are kept, four
  // bytes a row instead of a whole key, and the places are shuffled as the keys would be.
  const bool randomCount = FRequest.Limit.SelectBy == 13 && FRequest.Limit.Kind == 1;
  std::vector<TLimitKey> keys;
  std::vector<int> ids;
  bool unique = true;
  const QString idName = Data.FieldName(tcDetailID);
  // A second column with the name of the id column would make the name ambiguous in the query by
  // id. Such a statement is read by position.
  for (int i = 0; i < Data.FieldCount(); ++i)
    unique =
        unique && !idName.isEmpty() && (i == tcDetailID || Data.FieldName(i).compare(idName, Qt::CaseInsensitive) != 0);
  for (; !Data.Eof() && !FStop; Data.Next()) {
    if (randomCount) {
      ids.push_back(Data.Field(tcDetailID).toInt());
      continue;
    }
    TLimitKey key;
    ReadLimitKey(Data, FRequest.Limit, FRequest.RatingOverride, key);
    ids.push_back(key.DetailID);
    keys.push_back(std::move(key));
  }
  // The key pass is finished before further statements run on the same connection.
  Data.Close();
  if (FStop)
    return;
  std::vector<size_t> chosen;
  if (randomCount) {
    // All places are shuffled and the first ones kept: with 5 rows and a limit of 3, the first 3
    // of the shuffled places. Generator and seed are used as in ChooseLimitedRows, so both choose
    // alike.
    chosen.resize(ids.size());
    std::iota(chosen.begin(), chosen.end(), size_t(0));
    std::mt19937_64 generator(FRequest.RandomSeed);
    std::shuffle(chosen.begin(), chosen.end(), generator);
    // A negative limit would turn into a huge number as size_t and keep every row; it is raised to
    // 0 first.
    chosen.resize(std::min(chosen.size(), size_t(std::max(FRequest.Limit.Value, 0))));
  } else {
    chosen = ChooseLimitedRows(keys, FRequest.Limit, FRequest.RandomSeed, FStop);
  }
  std::vector<int> chosenIds(chosen.size());
  // Has to happen before the sort below. Until then ids[n] belongs to row n, and sorting destroys
  // that link.
  std::transform(chosen.begin(), chosen.end(), chosenIds.begin(), [&ids](size_t Row) { return ids[Row]; });
  if (unique) {
    // Sorting brings equal ids together, so one pass over neighbours finds any duplicate.
    std::sort(ids.begin(), ids.end());
    unique = std::adjacent_find(ids.begin(), ids.end()) == ids.end();
  }
  // One slot for each chosen row in display order. Both readers write straight into the slots, so
  // the order in which the database returns the rows does not matter.
  std::vector<TInfoStruct> records(chosen.size());
  // If the read by id breaks off, some slots may be filled already; the read by position starts
  // over and writes them again.
  if (!(unique && readChosenById(Connection, idName, chosenIds, records)) && !FStop)
    readChosenByPosition(Connection, chosen, records);
  const int total = int(records.size());
  for (TInfoStruct &info : records) {
    // After a cancel some records may still be empty, and these must not reach the list.
    if (FStop)
      return;
    Batch->Records.push_back(std::move(info));
    hand(Batch, ++Count, total, false);
  }
}

// Fetches the chosen rows in groups by their ids. Returns false as soon as the answer does not
// match the ids one to one, and the caller then reads by position. The ids must be free of
// duplicates.
bool TDBEWorkerThread::readChosenById(TAdoConnection &Connection, const QString &IdName, const std::vector<int> &Ids,
                                      std::vector<TInfoStruct> &Records)
{
  // Databases cap the number of placeholders in a statement, so long lists are split: 1200 ids
  // make three queries of 500, 500 and 200.
  constexpr size_t kChunk = 500;
  QHash<int, size_t> place;
  place.reserve(qsizetype(Ids.size()));
  for (size_t i = 0; i < Ids.size(); ++i)
    place.insert(Ids[i], i);
  std::vector<bool> done(Ids.size(), false);
  // The name is quoted with backticks, and a backtick within it is doubled. Both parts go into one
  // arg call, so a %2 inside the statement's own text is not replaced by mistake.
  const QString head =
      QStringLiteral("SELECT * FROM (%1) lumora_fill WHERE lumora_fill.`%2` IN (")
          .arg(Subquery(FRequest.Sql), QString(IdName).replace(QLatin1Char('`'), QStringLiteral("``")));
  try {
    for (size_t from = 0; from < Ids.size() && !FStop; from += kChunk) {
      const size_t to = std::min(Ids.size(), from + kChunk);
      // The statement's own values come first because its placeholders stand before those of the
      // IN list.
      QVariantList values = FRequest.Sql.Values();
      QString text = head;
      for (size_t i = from; i < to; ++i) {
        text += i == from ? QStringLiteral("?") : QStringLiteral(",?");
        values << Ids[i];
      }
      text += QLatin1Char(')');
      TAdoDataSet data(Connection);
      data.Open(text, values);
      if (data.FieldCount() < tcColumnCount)
        return false;
      const int played = data.FieldIndex(QStringLiteral("PlayedDate"));
      for (; !data.Eof() && !FStop; data.Next()) {
        const auto at = place.constFind(data.Field(tcDetailID).toInt());
        // An id that was not asked for, or one that comes a second time, shows that ids do not
        // identify the rows of this statement.
        if (at == place.constEnd() || done[*at])
          return false;
        ReadTrackRecord(data, played, FRequest.RatingOverride, FRequest.BrowseMode, Records[*at]);
        done[*at] = true;
      }
    }
  } catch (const EAdoError &) {
    return false;
  }
  // An id without a row, for example a track deleted since the keys were read, also counts as a
  // failure. A cancel returns true, as there is nothing left to read in another way.
  return FStop || std::all_of(done.begin(), done.end(), [](bool D) { return D; });
}

// Runs the statement once more as it stands and picks the chosen rows by counting. This relies on
// both runs giving the rows in the same order, since the places come from the key pass.
void TDBEWorkerThread::readChosenByPosition(TAdoConnection &Connection, const std::vector<size_t> &Chosen,
                                            std::vector<TInfoStruct> &Records)
{
  QHash<size_t, size_t> place;
  // Maps a row's place in the statement to its place in the list. With Chosen holding 4 and 0, row
  // 4 goes to Records[0] and row 0 to Records[1].
  for (size_t i = 0; i < Chosen.size(); ++i)
    place.insert(Chosen[i], i);
  TAdoDataSet data(Connection);
  data.Open(FRequest.Sql.Text(), FRequest.Sql.Values());
  const int played = data.FieldIndex(QStringLiteral("PlayedDate"));
  // The counter has to advance with each row, chosen or not. Rows that were not chosen are passed
  // over without building a record.
  for (size_t row = 0; !data.Eof() && !FStop; data.Next(), ++row)
    if (const auto at = place.constFind(row); at != place.constEnd())
      ReadTrackRecord(data, played, FRequest.RatingOverride, FRequest.BrowseMode, Records[*at]);
}
