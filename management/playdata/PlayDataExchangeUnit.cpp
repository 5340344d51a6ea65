/*
 * Carries ratings, play counters and play histories between collections through an XML file. For
 * the export, BuildExportFilter makes the WHERE clause with its values, and ExportPlayData writes
 * the tracks it selects. For the import, LoadImportFile reads the items, pairs each with a track
 * through FindMatchingTrack and turns the pair into a row with a proposed Update mark; it changes
 * nothing in the database. ApplyImport then stores the marked rows in one transaction and prepares
 * tag files after the commit. Dates travel as day numbers counted from 1899-12-30, where 0 stands
 * for no date.
 */
#include "management/playdata/PlayDataExchangeUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <tuple>
#include <stdexcept>

namespace PlayDataExchange {

namespace {

// Largest difference in bytes, inclusive, between two files taken for the same track: for an item
// of 5,000,000 bytes, 5,002,048 still matches and 5,002,049 does not.
constexpr qint64 kSizeSlack = 2048;
// The wider limit for tracks with equal titles whose artists only sound alike.
constexpr qint64 kSimilarArtistSizeSlack = 8192;

// readTrack takes these columns by position, so a new one belongs at the end. The text ends in a
// space because the WHERE clause is appended directly.
const QString kTrackColumns = QStringLiteral("SELECT rating, filename, artist, title, album, songlength, filesize, "
                                             "vbr_cbr, bitrate, frequency, playcounter, lastplayed, detail_id , path "
                                             "FROM tblDetail ");

// A stored date-time of any engine as the program's day number; 0 for none.
double dayNumberOf(const QVariant &Value)
{
  if (Value.isNull())
    return 0;
  bool ok = false;
  // Text is kept off the numeric path even if it converts to a number; it goes through
  // AdoValueToDateTime, as real date-times do.
  const double number = Value.toDouble(&ok);
  if (ok && Value.typeId() != QMetaType::QDateTime && Value.typeId() != QMetaType::QString)
    return number;
  const QDateTime time = AdoValueToDateTime(Value);
  return time.isValid() ? DateTimeToDayNumber(time) : 0;
}

// The positions follow kTrackColumns. The full name is put together from two columns, path (13)
// and filename (1).
TCompareItem readTrack(const TAdoDataSet &Rows)
{
  TCompareItem item;
  item.Rating = Rows.Field(0).toInt();
  item.FileName = FolderSql::StoredFileName(Rows.Field(13).toString(), Rows.Field(1).toString());
  item.Artist = Rows.Field(2).toString();
  item.Title = Rows.Field(3).toString();
  item.Album = Rows.Field(4).toString();
  item.SongLength = Rows.Field(5).toInt();
  item.FileSize = Rows.Field(6).toLongLong();
  item.Vbr = Rows.Field(7).toInt();
  item.Bitrate = Rows.Field(8).toInt();
  item.Frequency = Rows.Field(9).toInt();
  item.PlayCounter = Rows.Field(10).toInt();
  item.LastPlayed = dayNumberOf(Rows.Field(11));
  item.DetailId = Rows.Field(12).toInt();
  return item;
}

bool sameText(const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) == 0; }
bool similarText(const QString &A, const QString &B) { return Soundex(A.toLower()) == Soundex(B.toLower()); }
bool within(qint64 A, qint64 B, qint64 Slack) { return std::abs(A - B) <= Slack; }

// The engine's integer day of the last play.
QString engineDay(int DatabaseType)
{
  // The other branches count days from 1899-12-30, but SQL Server's day 0 is 1900-01-01, so the
  // same date is two lower there. BuildExportFilter subtracts its Offset from the compared values
  // to bridge such a difference. The cast drops the time of day: 45000.75 counts as day 45000.
  switch (DatabaseType) {
  case 2: return QStringLiteral("Cast(Convert(Float, tblDetail.LastPlayed) AS INT)");
  case 3: return QStringLiteral("datediff(tblDetail.LastPlayed, '1899-12-30')");
  default:
    // The file database stores day numbers.
    return QStringLiteral("CAST(tblDetail.LastPlayed AS INTEGER)");
  }
}

// 1899-12-30 itself is day 0, so 1900-01-01 is day 2.
int dayOf(const QDate &Date) { return int(QDate(1899, 12, 30).daysTo(Date)); }

} // namespace

// The captions stand in the order of the cases in BuildExportFilter; "All files" corresponds to
// its default branch.
QStringList ExportTypeCaptions()
{
  return {QStringLiteral("Files played today"),
          QStringLiteral("Files played yesterday and today"),
          QStringLiteral("Files played the last week"),
          QStringLiteral("Files played a specific week"),
          QStringLiteral("Files played the last month"),
          QStringLiteral("Files played the last three months"),
          QStringLiteral("Files played the last six months"),
          QStringLiteral("Files played a specific month"),
          QStringLiteral("Files played the last year"),
          QStringLiteral("All files")};
}

// Reduces a text to its first letter and three digits, so that similar sounding words compare
// equal: "Smith" and "Smyth" both give "S530". An empty text gives an empty code, which equals
// only that of another empty text.
QString Soundex(const QString &Text)
{
  // A..Z; 0 separates (vowels, Y), 9 is passed over without separating (H, W).
  static const char kCodes[] = "01230129022455012623019202";
  if (Text.isEmpty())
    return QString();
  QString result(Text.at(0).toUpper());
  const auto codeOf = [](QChar C) -> char {
    const char16_t u = C.unicode();
    if (u >= 'a' && u <= 'z')
      return kCodes[u - 'a'];
    if (u >= 'A' && u <= 'Z')
      return kCodes[u - 'A'];
    // Characters outside A to Z, such as spaces, digits and accented letters, separate like
    // vowels.
    return '0';
  };
  // Starting with the first letter's own code keeps a second letter of the same code from being
  // counted: in "Pfister" the f adds nothing, and the result is "P236".
  char last = codeOf(Text.at(0));
  for (qsizetype i = 1; i < Text.size() && result.size() < 4; ++i) {
    const char code = codeOf(Text.at(i));
    // Leaving last unchanged lets equal codes on both sides of an H or W merge: in "Ashcraft" the
    // c repeats the s, which gives "A261".
    if (code == '9')
      continue;
    if (code != '0' && code != last)
      result += QLatin1Char(code);
    // A separator is remembered too, so an equal code after a vowel counts again: the k of
    // "Tymczak" is added after the a, for "T522".
    last = code;
  }
  while (result.size() < 4)
    result += QLatin1Char('0');
  return result;
}

QString FileNamePart(const QString &FileName)
{
  // Both separators are accepted whatever the platform, since an imported name may come from
  // another system. Without a separator the position is -1 and the whole name is returned.
  const qsizetype at = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
  return FileName.mid(at + 1);
}

QString SongInfo(const QString &Artist, const QString &Title, const QString &Album)
{
  QString text = Format(QStringLiteral("%s - %s"), {Artist, Title});
  if (!Album.isEmpty())
    text += QStringLiteral(" from ") + Album;
  return text;
}

// Returns a complete WHERE clause and fills Values with one entry for each "?" in it, in order;
// the two must be passed on together. Today is a day number. Tracks without a file name are left
// out in each case, and those without a last play fail every date condition because a comparison
// with NULL is not true.
QString BuildExportFilter(int ExportType, int DatabaseType, int Today, int Offset, const QDate &Picked,
                          QVariantList &Values)
{
  Values.clear();
  const QString day = engineDay(DatabaseType);
  QString condition;
  // There is no upper limit, so the range includes today: atLeast(7) covers today and the seven
  // days before it.
  const auto atLeast = [&](int Days) {
    condition = QStringLiteral("(%1 >= ?)").arg(day);
    Values << Today - Days - Offset;
  };
  const auto between = [&](const QDate &First, const QDate &Last) {
    condition = QStringLiteral("(%1 BETWEEN ? AND ?)").arg(day);
    Values << dayOf(First) - Offset << dayOf(Last) - Offset;
  };
  switch (ExportType) {
  case etToday:
    condition = QStringLiteral("(%1 = ?)").arg(day);
    Values << Today - Offset;
    break;
  case etYesterdayAndToday: atLeast(1); break;
  case etLastWeek: atLeast(7); break;
  // dayOfWeek is 1 for Monday and 7 for Sunday, so a picked Wednesday goes back two days and a
  // Sunday six. BETWEEN includes both ends, hence the 6 added for the last day.
  case etSpecificWeek: {
    // Weeks run Monday to Sunday.
    const QDate monday = Picked.addDays(1 - Picked.dayOfWeek());
    between(monday, monday.addDays(6));
    break;
  }
  // Goes back by the length of the current month, not of the previous one: 31 days on 10 March.
  case etLastMonth: atLeast(QDate(1899, 12, 30).addDays(Today).daysInMonth()); break;
  case etLastThreeMonths: atLeast(90); break;
  case etLastSixMonths: atLeast(180); break;
  case etSpecificMonth: {
    const QDate first(Picked.year(), Picked.month(), 1);
    // The first day is counted already, so 28 days are added for a February of 29.
    between(first, first.addDays(first.daysInMonth() - 1));
    break;
  }
  case etLastYear: atLeast(360); break;
  default: break;
  }
  return condition.isEmpty() ? QStringLiteral("WHERE filename <> ''")
                             : QStringLiteral("WHERE ") + condition + QStringLiteral(" AND filename <> ''");
}

QString BuildHistoryXml(const QList<double> &Days)
{
  QString text = QStringLiteral("  <history>\r\n");
  for (double day : Days)
    text += Format(QStringLiteral("    <item>%g</item>\r\n"), {day});
  return text + QStringLiteral("  </history>\r\n");
}

// History is inserted as it is because it is already XML from BuildHistoryXml; the other texts are
// encoded here. The arguments must stay in the order of the placeholders.
QString BuildItemText(const TCompareItem &Item, const QString &History)
{
  const auto enc = [](const QString &Text) { return TVXAClassHelper::XMLEncode(Text); };
  return Format(
      QStringLiteral(
          "<item>\r  <rating>%d</rating>\r  <filename>%s</filename>\r  <artist>%s</artist>\r  <title>%s</title>\r  "
          "<album>%s</album>\r  <songlength>%d</songlength>\r  <filesize>%d</filesize>\r  <vbr>%d</vbr>\r  "
          "<bitrate>%d</bitrate>\r  <frequency>%d</frequency>\r  <playcounter>%d</playcounter>\r  "
          "<lastplayed>%g</lastplayed>\r  %s\r</item>"),
      {Item.Rating, enc(Item.FileName), enc(Item.Artist), enc(Item.Title), enc(Item.Album), Item.SongLength,
       Item.FileSize, Item.Vbr, Item.Bitrate, Item.Frequency, Item.PlayCounter, Item.LastPlayed, History});
}

// Builds the whole text in memory and writes it in one go. Throws if the file cannot be written,
// and also after a successful write if reading the tracks broke off, so an exception does not mean
// that there is no file.
void ExportPlayData(TAdoConnection &Connection, const QString &Filter, const QVariantList &Values,
                    const QString &FileName)
{
  QString text = QStringLiteral("<items id=\"lmm-syncdata\">\r\n");
  QString failure;
  try {
    TAdoDataSet rows(Connection);
    rows.Open(kTrackColumns + Filter, Values);
    TAdoDataSet history(Connection);
    for (; !rows.Eof(); rows.Next()) {
      const TCompareItem item = readTrack(rows);
      QList<double> days;
      // A second data set is needed because the track rows are still being read; it is closed and
      // opened again for each track.
      history.Open(QStringLiteral("SELECT PlayedDate FROM tblHistory WHERE detail_id=?"), {item.DetailId});
      for (; !history.Eof(); history.Next())
        days << dayNumberOf(history.Field(0));
      history.Close();
      text += BuildItemText(item, BuildHistoryXml(days)) + QStringLiteral("\r\n");
    }
  } catch (const std::exception &error) {
    // The items read so far are kept; the error is reported once the file is complete.
    failure = QString::fromUtf8(error.what());
  }
  text += QStringLiteral("</items>\r\n");
  // QSaveFile replaces an existing file only on commit, so a failed write leaves the earlier
  // export intact.
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) < 0 || !file.commit())
    throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, file.errorString()).toStdString());
  if (!failure.isEmpty())
    throw std::runtime_error(QStringLiteral("The export to \"%1\" stopped: %2").arg(FileName, failure).toStdString());
}

// The candidates must already agree with the item in song length, VBR mark, bitrate and frequency,
// as LoadImportFile groups them; only names, titles and sizes are compared here. Without a match
// an untouched TCompareItem comes back, which MakeImportNode tells by its negative DetailId.
TCompareItem FindMatchingTrack(const TCompareItem &Item, const std::vector<TCompareItem> &Candidates)
{
  TCompareItem match;
  // A sole candidate is judged by its size alone, so a renamed or retagged file is still found.
  if (Candidates.size() == 1) {
    if (within(Candidates.front().FileSize, Item.FileSize, kSizeSlack))
      match = Candidates.front();
    return match;
  }
  // A track stored under the item's own full name is the item: album folders commonly hold
  // files named alike ("01.mp3"), and the name alone would take the first of them.
  for (const TCompareItem &candidate : Candidates)
    if (candidate.FileName == Item.FileName && within(candidate.FileSize, Item.FileSize, kSizeSlack))
      return candidate;
  const QString itemName = FileNamePart(Item.FileName);
  // A match by artist and title does not end the search: a later candidate can replace it, so the
  // last one wins. An equal file name does end it, whether or not the size fits.
  for (const TCompareItem &candidate : Candidates) {
    if (sameText(FileNamePart(candidate.FileName), itemName)) {
      if (within(candidate.FileSize, Item.FileSize, kSizeSlack))
        match = candidate;
      break;
    }
    const bool equalTitles = sameText(candidate.Title, Item.Title);
    if (sameText(candidate.Artist, Item.Artist)) {
      if (equalTitles ? within(candidate.FileSize, Item.FileSize, kSizeSlack)
                      : similarText(candidate.Title, Item.Title))
        match = candidate;
    } else if (Soundex(candidate.Artist) == Soundex(Item.Artist)) {
      // Equal titles are confirmed by the size, here with the wider limit; differing titles have
      // to sound alike instead.
      if (equalTitles ? within(candidate.FileSize, Item.FileSize, kSimilarArtistSizeSlack)
                      : similarText(candidate.Title, Item.Title))
        match = candidate;
    }
  }
  return match;
}

// Puts the values from the file (New...) beside those of the collection (Current..., Matched...)
// and proposes whether to take them over. An unmatched item returns early, before its empty Match
// could be copied in.
TPlayDataImportNode MakeImportNode(const TCompareItem &Item, const QString &History, const TCompareItem &Match)
{
  TPlayDataImportNode node;
  node.NewRating = quint8(Item.Rating & 0xFF);
  node.FileName = Item.FileName;
  node.NewPlayCounter = Item.PlayCounter;
  node.NewLastPlayed = Item.LastPlayed;
  node.History = History;
  node.SongLength = Item.SongLength;
  node.FileSize = Item.FileSize;
  node.Title = Item.Title;
  node.SongInfo = SongInfo(Item.Artist, Item.Title, Item.Album);
  if (Match.DetailId < 0) {
    node.Unmatched = true;
    return node;
  }
  node.DetailId = Match.DetailId;
  node.MatchedFileName = Match.FileName;
  node.MatchedSongInfo = SongInfo(Match.Artist, Match.Title, Match.Album);
  node.CurrentRating = quint8(Match.Rating & 0xFF);
  node.CurrentPlayCounter = Match.PlayCounter;
  node.CurrentLastPlayed = Match.LastPlayed;
  node.MatchedFileSize = Match.FileSize;
  node.MatchedSongLength = Match.SongLength;
  // The last play has no part in the comparison: rows with equal rating and counter are identical
  // even if their dates differ. As an example, rating 3 to 5 with the counter going from 10 to 8
  // is not proposed, while 3 to 5 with an unchanged counter is.
  const bool sameRating = node.NewRating == node.CurrentRating;
  const bool sameCounter = node.NewPlayCounter == node.CurrentPlayCounter;
  node.Identical = sameRating && sameCounter;
  // Only what goes up without anything going down is proposed.
  if (node.Identical)
    node.Update = false;
  else if (sameCounter)
    node.Update = node.NewRating > node.CurrentRating;
  else if (sameRating)
    node.Update = node.NewPlayCounter > node.CurrentPlayCounter;
  else
    node.Update = node.NewRating > node.CurrentRating && node.NewPlayCounter > node.CurrentPlayCounter;
  return node;
}

// Accepts a decimal comma as well as a point: "45000,5" gives 45000.5. Text that is no number
// gives 0, which only Ok, if passed, tells from a real 0.
double ReadDayNumber(const QString &Text, bool *Ok)
{
  QString text = Text.trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (Ok)
    *Ok = ok;
  return ok ? value : 0;
}

// Returns no rows if the file cannot be opened, does not carry the expected id or is not
// well-formed XML. An unreadable last play throws instead.
std::vector<TPlayDataImportNode> LoadImportFile(const QString &FileName, TAdoConnection &Connection,
                                                const TProgress &Progress)
{
  // Read as a stream: a file of a large collection is larger than the DOM reader takes. The
  // whole file is read before any item is matched, so that a damaged file gives no rows.
  struct TRawItem
  {
    QList<std::pair<QString, QString>> Fields;
    QStringList History;
  };
  std::vector<TPlayDataImportNode> rows;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return rows;
  QXmlStreamReader reader(&file);
  if (!reader.readNextStartElement() || reader.attributes().value(QLatin1String("id")) != QLatin1String("lmm-syncdata"))
    return rows;
  std::vector<TRawItem> items;
  while (reader.readNextStartElement()) {
    TRawItem &item = items.emplace_back();
    // readNextStartElement returns false at the end of the enclosing element, so each nested loop
    // stops at its own level.
    while (reader.readNextStartElement()) {
      const QString name = reader.name().toString();
      if (name == QLatin1String("history")) {
        item.History.clear();
        while (reader.readNextStartElement())
          item.History << reader.readElementText(QXmlStreamReader::IncludeChildElements);
      } else {
        // Fields are kept as text in file order; when a name occurs twice, the later value
        // overwrites the earlier one during conversion below.
        item.Fields.append({name, reader.readElementText(QXmlStreamReader::IncludeChildElements)});
      }
    }
  }
  if (reader.hasError())
    return rows;
  // The candidates of every item at once, grouped by what a candidate must share with its item
  // (in the order of the table, as one query per item would give them): one pass over the
  // tracks instead of one search per item.
  std::map<std::tuple<int, int, int, int>, std::vector<TCompareItem>> candidates;
  if (!items.empty()) {
    TAdoDataSet tracks(Connection);
    // Only tracks without a parent can be matched; the others never become candidates.
    tracks.Open(kTrackColumns + QStringLiteral("WHERE (parent_detail_id is null)"));
    for (; !tracks.Eof(); tracks.Next()) {
      TCompareItem track = readTrack(tracks);
      candidates[{track.SongLength, track.Vbr, track.Bitrate, track.Frequency}].push_back(std::move(track));
    }
  }
  // An item without a group gets this shared empty list. Looking up with find rather than the
  // index operator adds no empty groups to the map.
  static const std::vector<TCompareItem> kNone;
  const int total = int(items.size());
  rows.reserve(items.size());
  for (int index = 0; index < total; ++index) {
    if (Progress && index % 32 == 0)
      Progress(index, total);
    TCompareItem item;
    for (const auto &[name, text] : items[size_t(index)].Fields) {
      if (name == QLatin1String("rating"))
        item.Rating = text.trimmed().toInt();
      else if (name == QLatin1String("songlength"))
        item.SongLength = text.trimmed().toInt();
      else if (name == QLatin1String("filesize"))
        item.FileSize = text.trimmed().toLongLong();
      else if (name == QLatin1String("vbr"))
        item.Vbr = text.trimmed().toInt();
      else if (name == QLatin1String("bitrate"))
        item.Bitrate = text.trimmed().toInt();
      else if (name == QLatin1String("frequency"))
        item.Frequency = text.trimmed().toInt();
      else if (name == QLatin1String("playcounter"))
        item.PlayCounter = text.trimmed().toInt();
      else if (name == QLatin1String("filename"))
        item.FileName = text;
      else if (name == QLatin1String("artist"))
        item.Artist = text;
      else if (name == QLatin1String("title"))
        item.Title = text;
      else if (name == QLatin1String("album"))
        item.Album = text;
      else if (name == QLatin1String("lastplayed")) {
        bool ok = false;
        item.LastPlayed = ReadDayNumber(text, &ok);
        // One bad date stops the import as a whole, even an empty one. The other numbers are more
        // lenient: text that does not convert becomes 0.
        if (!ok)
          throw std::runtime_error(QStringLiteral("\"%1\", item %2: the last play \"%3\" is not a number.")
                                       .arg(FileName)
                                       .arg(index + 1)
                                       .arg(text)
                                       .toStdString());
      }
    }
    // Each day is followed by a bar, so 45000 and 45001.5 become "45000|45001.5|". ApplyImport
    // splits this again and passes over the empty last part, which reads as 0.
    QString history;
    for (const QString &day : items[size_t(index)].History)
      history += day + QLatin1Char('|');
    const auto found = candidates.find({item.SongLength, item.Vbr, item.Bitrate, item.Frequency});
    rows.push_back(
        MakeImportNode(item, history, FindMatchingTrack(item, found == candidates.end() ? kNone : found->second)));
  }
  return rows;
}

// Stores the rows marked Update that have a matched track. The tag work comes second, from the
// list gathered on the way, so that it covers only rows whose database changes are committed.
void ApplyImport(TLumoraDataModule &Collection, const std::vector<TPlayDataImportNode> &Rows, int Offset,
                 bool UpdateTags, TToolFileList &Files)
{
  TAdoConnection &connection = Collection.DBEConnection();
  // All rows or none: a failure leaves the collection as it was.
  TAdoTransaction transaction(connection);
  // The pointers refer to elements of Rows, which stays unchanged for the whole call.
  std::vector<const TPlayDataImportNode *> tagged;
  for (const TPlayDataImportNode &row : Rows) {
    if (!row.Update || row.Unmatched || row.DetailId < 0)
      continue;
    // A track deleted since the file was read is passed over.
    if (connection.Execute(
            QStringLiteral("UPDATE tblDetail SET rating = ?, playcounter = ?, lastplayed = ? WHERE detail_id = ?"),
            {int(row.NewRating), row.NewPlayCounter, DayNumberToDateTime(row.NewLastPlayed), row.DetailId}) <= 0)
      continue;
    for (const QString &part : row.History.split(QLatin1Char('|'))) {
      const double day = ReadDayNumber(part);
      if (day == 0)
        continue;
      // Offset turns the file's day into the one stored: with an Offset of 2, day 45000 is looked
      // up and added as 44998. The check keeps a repeated import from doubling the history.
      if (!Collection.HistoryEntryExists(row.DetailId, day - Offset))
        Collection.AddHistoryEntry(row.DetailId, day - Offset);
    }
    if (UpdateTags && QFileInfo::exists(row.MatchedFileName))
      tagged.push_back(&row);
  }
  transaction.Commit();
  for (const TPlayDataImportNode *row : tagged) {
    Files.AddFile(row->MatchedFileName, row->DetailId, true);
    // The backup file names are asked for by index, and the file just added is taken to be the
    // last in the list.
    const int index = Files.GetCount() - 1;
    TVXAAudioFile file;
    if (!file.LoadFromFile(row->MatchedFileName))
      continue;
    const TTagPresence tags = file.GetExistingTags();
    file.SetRating(row->NewRating);
    file.FrameEditor().SetPlayCounter(row->NewPlayCounter);
    // The new tags go to the backup files named by the list, not into the audio file here. ID3v2
    // is written in any case, ID3v1 and Lyrics3 only where the file already has such a tag.
    file.TagImages().SaveID3v2TagToFile(Files.GetID3v2BackupFile(index));
    if (tags.ID3v1)
      file.TagImages().SaveID3v1TagToFile(Files.GetID3v1BackupFile(index), false, false);
    if (tags.Lyrics3)
      file.TagImages().SaveLyrics3TagToFile(Files.GetLyrics3BackupFile(index));
  }
}

} // namespace PlayDataExchange
