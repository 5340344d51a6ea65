#pragma once

// The sections that several information pages carry in the same form: the definition text, the
// artist list with its overflow list, the sample lists with their exported pictures, the share of
// all tracks and the active years.

#include "database/DatabaseSqlHelpers.h"
#include "infobrowser/AbstractRenderClassUnit.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <span>
#include <thread>
#include <vector>

class TAdoDataSet;

// One row of a sample list; Picture empty when the row has no picture data.
struct TMIBSampleRow
{
  QString Name;
  QString Id;
  QByteArray Picture;
  // The picture file's name in the temporary folder (the list's own naming).
  QString FileName;
};

class TMIBPageSections
{
public:
  TMIBPageSections() = delete;

  // A: the Definition element holding the stored HTML (cleaned) in a CDATA section.
  static void WriteDefinition(QStringList &Lines, const QString &Html);

  // B: rows of (count, artist name, artist id), at most 2000; the first 51 go into Artists, the
  // rest into AdditionalArtists.
  static void WriteArtistList(QStringList &Lines, TAdoDataSet &Rows);
  static constexpr int kArtistsShown = 51;
  static constexpr int kArtistsRead = 2000;

  // C: the list element with one empty Child element (name, id, picture) per row, pictures
  // written into Folder; at most five rows.
  static void WriteSampleList(QStringList &Lines, const QString &Element, const QString &Child,
                              const QList<TMIBSampleRow> &Rows, const QString &Folder);

  // D: the share of PageCount in AllCount as the percent attribute's text.
  static QString PercentText(qint64 PageCount, qint64 AllCount);

  // E: the start and end texts of the active years from the smallest and largest release and
  // recording years; a missing value is 99999 for a smallest and -1 for a largest.
  static QPair<QString, QString> ActiveYears(int MinRelease, int MaxRelease, int MinRecording, int MaxRecording);

  // The picture file name of a sample list: "mib_" + Key + Part + "mib_pic.jpg".
  static QString PictureName(const QString &Key, const QString &Part)
  {
    return QStringLiteral("mib_") + Key + Part + QStringLiteral("mib_pic.jpg");
  }
};

// A genre's style and the style's category; empty names and ids -1 when it has none.
struct TGenrePlace
{
  QString Style;
  QString Category;
  qint64 StyleId = -1;
  qint64 CategoryId = -1;
};

// The common ground of the collection pages (start, search, statistics, genre tree, label,
// country and year): the page's lines, its temporary folder and the section writers run on the
// renderer's own connection.
class TMIBPageRenderClass : public TAbstractRenderClass
{
public:
  TMIBPageRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session,
                      TRenderConnection Use = TRenderConnection::Alone);

  void SetTempFolder(const QString &Folder) { FTempFolder = Folder; }
  // Whether names are read and ordered by their sort forms (the session's UseSortOrder).
  bool UseSortOrder = false;

protected:
  using TAbstractRenderClass::Open;
  // A statement of a page's data unit, with its bound values; QueryScalar as Scalar.
  void Open(TAdoDataSet &Data, const TSqlCondition &Query);
  QVariant QueryScalar(const TSqlCondition &Query, const QVariant &Default = QVariant());
  static QString Esc(const QVariant &Value);
  // A statement of the two forms: "SELECT TOP n" for SQL Server, a closing LIMIT for the others.
  QString Top(const QString &Sql) const;
  // The section D text for the page's own count statement.
  QString Percent(const QString &CountSql, const QVariantList &Params);
  // The section E texts over the tracks that From and Where select (Where on tblDetail's years).
  QPair<QString, QString> ActiveYears(const QString &From, const QString &Where, const QVariantList &Params);
  // The section E texts from the statement of the four years (as PageSectionsSql::ActiveYears).
  QPair<QString, QString> ActiveYears(const TSqlCondition &Query);
  // Section C rows of a list whose pictures are named by position with Part; an album's name is
  // its artist (ArtistColumn), " - " and its name, an artist's its name (ArtistColumn -1).
  static QList<TMIBSampleRow> SampleRows(TAdoDataSet &Data, int IdColumn, int NameColumn, int PictureColumn,
                                         int ArtistColumn, const QString &Part);
  // Section B from a statement of (count, name, id) rows.
  void ArtistList(const QString &Sql, const QVariantList &Params);
  TGenrePlace ReadGenrePlace(const QString &Genre);
  // The page's text once its last line is written.
  QString Page() const { return TMIBHelper::JoinLines(FLines); }
  // A page whose sections were written side by side: waits for the threads, raises the first
  // failure, then puts the header and the root element Root around the sections in order.
  static QString JoinSideBySide(std::vector<std::thread> &Threads, std::span<const std::exception_ptr> Failures,
                                const QString &Header, const QString &Root, std::span<const QStringList> Sections);
  // A track's file as a "/" path, and whether it exists on disk.
  static QString TrackFile(const QVariant &Path, const QVariant &FileName);
  static bool TrackExists(const QVariant &Path, const QVariant &FileName);
  static int RatingValue(const QVariant &Value);
  // The column of the current row; no value when the dataset stands at its end.
  static QVariant Cell(const TAdoDataSet &Data, int Column);

  QStringList FLines;
  QString FTempFolder;
};
