#pragma once

// Play data (rating, play counter, last play and play history) carried between collections: the
// "lmm-syncdata" file the export writes and the import reads, and the matching of its items to
// the tracks of another collection.

#include <QDate>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

class TAdoConnection;
class TLumoraDataModule;
class TToolFileList;

// One item of the file or one candidate track of the collection.
struct TCompareItem
{
  int DetailId = -1;
  int Rating = 0;
  QString FileName; // the full file name
  QString Artist, Title, Album;
  int SongLength = 0;
  qint64 FileSize = 0;
  int Vbr = 0, Bitrate = 0, Frequency = 0;
  int PlayCounter = 0;
  double LastPlayed = 0;
};

// One row of the import's list: an item of the file and the track it was matched to.
struct TPlayDataImportNode
{
  int DetailId = -1;
  QString FileName, MatchedFileName;
  QString SongInfo, MatchedSongInfo;
  quint8 CurrentRating = 0, NewRating = 0;
  int CurrentPlayCounter = 0, NewPlayCounter = 0;
  double CurrentLastPlayed = 0, NewLastPlayed = 0;
  bool Update = false;
  bool Unmatched = false;
  QString History; // the item's history day numbers, each followed by "|"
  bool Identical = false;
  qint64 FileSize = 0, MatchedFileSize = 0;
  QString Title;
  int SongLength = 0, MatchedSongLength = 0;
  // Unmatched x 4 + Identical: matched rows to change first, then identical ones, then unmatched.
  int SortKey() const { return (Unmatched ? 4 : 0) + (Identical ? 1 : 0); }
};

namespace PlayDataExchange {

// The export types, in the order of the dialog's list.
enum TExportType {
  etToday,
  etYesterdayAndToday,
  etLastWeek,
  etSpecificWeek,
  etLastMonth,
  etLastThreeMonths,
  etLastSixMonths,
  etSpecificMonth,
  etLastYear,
  etAllFiles
};
QStringList ExportTypeCaptions();

// Four characters: the first letter upper-cased, then up to three digits padded with "0".
QString Soundex(const QString &Text);
// "%s - %s" of artist and title, with " from " and the album when there is one.
QString SongInfo(const QString &Artist, const QString &Title, const QString &Album);
// The name after the last folder separator ("/", or the backslash of files made on Windows).
QString FileNamePart(const QString &FileName);

// The WHERE clause of the export, its day bounds bound: Today and Picked are the program's day
// numbers and dates, Offset the days by which the program's day numbers exceed the engine's.
QString BuildExportFilter(int ExportType, int DatabaseType, int Today, int Offset, const QDate &Picked,
                          QVariantList &Values);
// The history block (CR LF after each line) and one item line of the file.
QString BuildHistoryXml(const QList<double> &Days);
QString BuildItemText(const TCompareItem &Item, const QString &History);
// Writes the file: the opening line, one line per track the filter selects, the closing line. The
// closing line is written also when reading a row fails; the error is raised afterwards. A file
// that cannot be written raises with its name.
void ExportPlayData(TAdoConnection &Connection, const QString &Filter, const QVariantList &Values,
                    const QString &FileName);

// The candidate that matches Item, by the rules on sizes, file names, artists and titles; an item
// with DetailId -1 when none does.
TCompareItem FindMatchingTrack(const TCompareItem &Item, const std::vector<TCompareItem> &Candidates);
// A row for Item with its match (DetailId -1: none), Update and Identical decided.
TPlayDataImportNode MakeImportNode(const TCompareItem &Item, const QString &History, const TCompareItem &Match);

// The file's items matched against the collection's tracks of the same length, vbr, bitrate and
// frequency (sub-tracks left out); nothing when the file cannot be read or its
// root has no id "lmm-syncdata". Progress is told every 32 items.
using TProgress = std::function<void(int Index, int Total)>;
std::vector<TPlayDataImportNode> LoadImportFile(const QString &FileName, TAdoConnection &Connection,
                                                const TProgress &Progress = {});
// Reads a day number written with "." or ","; Ok false when it is no number.
double ReadDayNumber(const QString &Text, bool *Ok = nullptr);

// Writes the rows marked for update into the collection (rating, play counter, last play and
// the history days not stored yet) and, with UpdateTags, prepares the files' new rating and play
// counter as tag files of Files, whose list the caller hands to the tag writer.
void ApplyImport(TLumoraDataModule &Collection, const std::vector<TPlayDataImportNode> &Rows, int Offset,
                 bool UpdateTags, TToolFileList &Files);

} // namespace PlayDataExchange
