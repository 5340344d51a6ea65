#include "browser/tracklist/DBEFillThreadUnit.h"

#include "core/VXAClassHelperUnit.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <random>

namespace {

// Positions of the fill statement's columns.
enum TTrackColumn : int {
  tcLibrary, tcVolume, tcRating, tcPath, tcFileName, tcArtist, tcTitle, tcSubtitle, tcAlbum, tcRemix, tcRecYear,
  tcLength, tcSize, tcBPM, tcGenre, tcTags, tcTrack, tcTrackCount, tcDisc, tcDiscCount, tcVbr, tcBitrate,
  tcFrequency, tcTempo, tcMood, tcPreference, tcSituation, tcArtistSort, tcTitleSort, tcAlbumSort, tcItemType,
  tcComment, tcComposer, tcCopyright, tcEncodedBy, tcMedia, tcProduced, tcPublisher, tcRelYear, tcSoftware,
  tcLyricist, tcAlbumSubtitle, tcLanguage, tcOrgArtist, tcOrgTitle, tcOrgLyricist, tcOrgYear, tcPictures,
  tcBandOrch, tcConductor, tcFileDate, tcMixMaster, tcReleaseType, tcQuality, tcPartOfSeries, tcAlbumArtist,
  tcDetailID, tcVolumeID, tcAlbumID, tcMultipleComments, tcGrouping, tcCatalog, tcAddedDate, tcISRC, tcLastPlayed,
  tcPlayCounter, tcTotalArtists, tcFileOwner, tcObscure, tcAlbumArtistSort, tcTrackGain, tcAlbumGain,
  tcColumnCount
};
static_assert(tcColumnCount == 72);

struct TRow
{
  const TAdoDataSet &Data;
  QVariant operator[](int Column) const { return Data.Field(Column); }
  QString Text(int Column) const { return Data.Field(Column).toString(); }
  int Int(int Column) const { return Data.Field(Column).toInt(); }
  double Real(int Column) const { return Data.Field(Column).toDouble(); }
};

using TTexts = std::array<QString, itTextCount>;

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
  return quint8(RatingOverride != -1 ? RatingOverride : std::clamp(Row.Int(tcRating), 0, 255));
}

double DayNumber(const QVariant &Value)
{
  if (Value.isNull())
    return 0;
  bool number = false;
  const double day = Value.toDouble(&number);
  return number ? day : DateTimeToDayNumber(AdoValueToDateTime(Value));
}

double Played(const TRow &Row, int PlayedColumn) { return PlayedColumn < 0 ? 0 : DayNumber(Row[PlayedColumn]); }

} // namespace

QString FormatLengthWithoutHours(int Seconds)
{
  if (Seconds < 0)
    Seconds = 0;
  return QStringLiteral("%1:%2").arg(Seconds / 60, 2, 10, QLatin1Char('0')).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

bool IsItemAvailable(const TInfoStruct &Info)
{
  if (Info.ItemType == 4 || Info.ItemType == 8 || Info.ItemType == 10 || Info.ItemType >= 12)
    return true;
  const QString path = Info.Text(itPath);
  if (path.isEmpty())
    return false;
  return QFileInfo::exists(path + QLatin1Char('/') + Info.Text(itFileName));
}

void ReadTrackRecord(const TAdoDataSet &Data, int PlayedColumn, int RatingOverride, int BrowseMode, TInfoStruct &Info)
{
  const TRow row{Data};
  TTexts texts;
  ReadTexts(texts, row,
           {{itLibraryName, tcLibrary}, {itVolumeName, tcVolume}, {itPath, tcPath}, {itFileName, tcFileName},
            {itBandOrch, tcBandOrch}, {itConductor, tcConductor}, {itArtist, tcArtist}, {itTitle, tcTitle},
            {itSubtitle, tcSubtitle}, {itAlbum, tcAlbum}, {itRemix, tcRemix}, {itBPM, tcBPM}, {itGenre, tcGenre},
            {itTempo, tcTempo}, {itMood, tcMood}, {itPreference, tcPreference}, {itSituation, tcSituation},
            {itAlbumSortOrder, tcAlbumSort}, {itArtistSortOrder, tcArtistSort}, {itTitleSortOrder, tcTitleSort},
            {itComment, tcComment}, {itComposer, tcComposer}, {itCopyright, tcCopyright}, {itEncodedBy, tcEncodedBy},
            {itMedia, tcMedia}, {itProduced, tcProduced}, {itPublisher, tcPublisher},
            {itSoftwareSettings, tcSoftware}, {itLyricist, tcLyricist}, {itAlbumSubtitle, tcAlbumSubtitle},
            {itLanguage, tcLanguage}, {itOrgArtist, tcOrgArtist}, {itOrgTitle, tcOrgTitle},
            {itOrgLyricist, tcOrgLyricist}, {itGrouping, tcGrouping}, {itCatalogID, tcCatalog},
            {itPartOfSeries, tcPartOfSeries}, {itAlbumArtist, tcAlbumArtist}, {itISRC, tcISRC},
            {itFileOwner, tcFileOwner}, {itAddedDate, tcAddedDate}});
  Info.DetailID = row.Int(tcDetailID);
  Info.HasMultipleComments = row.Int(tcMultipleComments) != 0;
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
  texts[itAlbumArtistSortOrder] = albumArtistSort.isEmpty() ? texts[itAlbumArtist] : albumArtistSort;
  Info.Obscure = row.Int(tcObscure);
  Info.TrackGain = row.Real(tcTrackGain);
  Info.AlbumGain = row.Real(tcAlbumGain);
  Info.LastPlayed = DayNumber(row[tcLastPlayed]);
  Info.Played = Played(row, PlayedColumn);
  Info.PlayCounter = row.Int(tcPlayCounter);
  Info.Rating = Rating(row, RatingOverride);
  Info.IsCover = !texts[itOrgArtist].isEmpty() || !texts[itOrgTitle].isEmpty() || !texts[itOrgLyricist].isEmpty() ||
                 Info.OrgYear > 0;
  Info.AssignTexts(texts.data());
  Info.Available = BrowseMode == 1 ? 1 : BrowseMode == 2 ? 0 : quint8(IsItemAvailable(Info));
}

void ReadSubtrackRecord(const TAdoDataSet &Data, int PlayedColumn, int RatingOverride, TInfoStruct &Info)
{
  const TRow row{Data};
  TTexts texts;
  ReadTexts(texts, row,
           {{itBandOrch, tcBandOrch}, {itConductor, tcConductor}, {itArtist, tcArtist}, {itArtistSortOrder, tcArtist},
            {itTitle, tcTitle}, {itTitleSortOrder, tcTitle}, {itSubtitle, tcSubtitle}, {itRemix, tcRemix},
            {itBPM, tcBPM}, {itGenre, tcGenre}, {itTempo, tcTempo}, {itMood, tcMood}, {itPreference, tcPreference},
            {itSituation, tcSituation}, {itComposer, tcComposer}, {itLyricist, tcLyricist}});
  Info.DetailID = row.Int(tcDetailID);
  Info.Length = row.Int(tcLength);
  const int s = std::max(0, Info.Length);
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
  Info.SubtrackRow = 1;
  Info.Rating = Rating(row, RatingOverride);
}

std::vector<TInfoStruct> ApplySelectionLimit(std::vector<TLimitRow> Rows, const TQueryLimiter &Limit, quint64 Seed,
                                             const std::atomic_bool &Stop)
{
  const int order = Limit.SelectBy;
  const auto text = [](TInfoText Field) {
    return [Field](const TLimitRow &A, const TLimitRow &B) {
      return A.Info.Text(Field).compare(B.Info.Text(Field), Qt::CaseInsensitive) < 0;
    };
  };
  const auto number = [](auto Get, bool Descending) {
    return [Get, Descending](const TLimitRow &A, const TLimitRow &B) {
      return Descending ? Get(B) < Get(A) : Get(A) < Get(B);
    };
  };
  const auto rating = [](const TLimitRow &R) { return int(R.Info.Rating); };
  const auto lastPlayed = [](const TLimitRow &R) { return R.Info.LastPlayed; };
  const auto added = [](const TLimitRow &R) { return R.AddedDate; };
  const auto counter = [](const TLimitRow &R) { return R.Info.PlayCounter; };
  switch (order) {
  case 1: std::stable_sort(Rows.begin(), Rows.end(), number(rating, true)); break;
  case 2: std::stable_sort(Rows.begin(), Rows.end(), number(rating, false)); break;
  case 3: std::stable_sort(Rows.begin(), Rows.end(), text(itArtist)); break;
  case 4: std::stable_sort(Rows.begin(), Rows.end(), text(itAlbum)); break;
  case 5: std::stable_sort(Rows.begin(), Rows.end(), text(itTitle)); break;
  case 6: std::stable_sort(Rows.begin(), Rows.end(), text(itGenre)); break;
  case 7: std::stable_sort(Rows.begin(), Rows.end(), number(lastPlayed, true)); break;
  case 8: std::stable_sort(Rows.begin(), Rows.end(), number(lastPlayed, false)); break;
  case 9: std::stable_sort(Rows.begin(), Rows.end(), number(added, true)); break;
  case 10: std::stable_sort(Rows.begin(), Rows.end(), number(added, false)); break;
  case 11: std::stable_sort(Rows.begin(), Rows.end(), number(counter, true)); break;
  case 12: std::stable_sort(Rows.begin(), Rows.end(), number(counter, false)); break;
  case 13: {
    std::mt19937_64 generator(Seed);
    std::shuffle(Rows.begin(), Rows.end(), generator);
    break;
  }
  default: break;
  }

  const int kind = Limit.Use ? Limit.Kind : 0;
  double amount = Limit.Value;
  if (kind == 4)
    amount *= 60;
  else if (kind == 5)
    amount *= 3600;
  double sum = 0;
  std::vector<TInfoStruct> taken;
  for (TLimitRow &row : Rows) {
    if (Stop)
      break;
    const TInfoStruct &info = row.Info;
    bool take = true;
    switch (kind) {
    case 1:
      take = int(taken.size()) < Limit.Value;
      if (!take)
        return taken;
      break;
    case 2:
    case 3: {
      const bool exists = QFileInfo::exists(info.Text(itPath) + QLatin1Char('/') + info.Text(itFileName));
      take = kind == 2 ? exists : !exists;
      break;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
      const double part = kind <= 5 ? double(info.Length) : double(info.FileSize) / (kind == 6 ? 1048576.0 : 1048576000.0);
      take = sum + part < amount;
      if (take)
        sum += part;
      break;
    }
    default: break;
    }
    if (take)
      taken.push_back(std::move(row.Info));
    if (kind >= 4 && sum >= amount)
      break;
  }
  return taken;
}

TDBEWorkerThread::TDBEWorkerThread(TDBEFillRequest Request, QObject *Parent) : QThread(Parent), FRequest(std::move(Request))
{
  static const int registered = qRegisterMetaType<TTrackBatchPtr>();
  (void)registered;
}

void TDBEWorkerThread::hand(TTrackBatchPtr &Batch, int Count, int Total, bool Force)
{
  if (!Batch || Batch->Records.empty())
    return;
  if (!Force && int(Batch->Records.size()) < kFillBatchSize)
    return;
  emit RowsReady(std::move(Batch));
  emit Progress(Count, Total);
  Batch = std::make_shared<TTrackBatch>();
}

void TDBEWorkerThread::run()
{
  bool failed = false;
  QString message;
  try {
    TAdoConnection connection(FRequest.Connection);
    readAll(connection);
  } catch (const EAdoError &error) {
    failed = true;
    message = error.Message();
  } catch (const std::exception &error) {
    failed = true;
    message = QString::fromUtf8(error.what());
  }
  emit Ended(failed, message);
}

void TDBEWorkerThread::readAll(TAdoConnection &Connection)
{
  FRequest.Sql.CheckPlaceholders();
  const bool limited = FRequest.Mode == 1 && FRequest.Limit.Use && FRequest.Limit.Kind <= 7 &&
                       (FRequest.Limit.Kind != 0 || FRequest.Limit.SelectBy != 0);
  int total = 0;
  // The row count for the progress window, asked once the first batch is on its way so that it
  // does not delay the first rows; a statement that cannot be counted shows the rows so far.
  bool counted = limited || !(FRequest.Mode == 1 || FRequest.Mode == 4);
  const auto countRows = [&] {
    counted = true;
    QString sql = FRequest.Sql.Text().trimmed();
    if (sql.endsWith(QLatin1Char(';')))
      sql.chop(1);
    try {
      total = Connection.ExecuteScalar(QStringLiteral("SELECT COUNT(*) FROM (%1) lumora_fill").arg(sql), FRequest.Sql.Values()).toInt();
    } catch (const EAdoError &) {
      total = 0;
    }
  };
  TAdoDataSet data(Connection);
  data.Open(FRequest.Sql.Text(), FRequest.Sql.Values());
  if (data.FieldCount() < tcColumnCount)
    throw EAdoError(QStringLiteral("The statement of the track list gives %1 columns, not %2.").arg(data.FieldCount()).arg(int(tcColumnCount)));
  emit Opened();
  const int played = data.FieldIndex(FRequest.Mode == 1 ? QStringLiteral("PlayedDate") : QStringLiteral("Played"));

  TTrackBatchPtr batch = std::make_shared<TTrackBatch>();
  int count = 0;
  if (limited) {
    std::vector<TLimitRow> rows;
    for (; !data.Eof() && !FStop; data.Next()) {
      TLimitRow row;
      ReadTrackRecord(data, played, FRequest.RatingOverride, FRequest.BrowseMode, row.Info);
      row.AddedDate = DayNumber(data.Field(tcAddedDate));
      rows.push_back(std::move(row));
    }
    std::vector<TInfoStruct> taken = ApplySelectionLimit(std::move(rows), FRequest.Limit, FRequest.RandomSeed, FStop);
    total = int(taken.size());
    for (TInfoStruct &info : taken) {
      batch->Records.push_back(std::move(info));
      hand(batch, ++count, total, false);
    }
  } else {
    for (; !data.Eof() && !FStop; data.Next()) {
      TInfoStruct info;
      if (FRequest.Mode == 3)
        ReadSubtrackRecord(data, played, FRequest.RatingOverride, info);
      else
        ReadTrackRecord(data, played, FRequest.RatingOverride, FRequest.BrowseMode, info);
      batch->Records.push_back(std::move(info));
      hand(batch, ++count, std::max(total, count), false);
      if (!counted && count == kFillBatchSize)
        countRows();
    }
  }
  hand(batch, count, std::max(total, count), true);
}
