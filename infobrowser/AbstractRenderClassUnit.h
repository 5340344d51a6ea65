#pragma once

// The base of the information page renderers and the rules by which they write page XML: a list
// of text lines joined by CR LF, values escaped with TVXAClassHelper::XMLEncode, stored HTML
// cleaned and wrapped in CDATA, unknown years empty, flags as "1"/"0" or "-1"/"0".

#include "database/DatabaseEnvironment.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TAdoConnection;
class TAdoDataSet;

// A year of the year lists and the number of items counted for it.
class TYearItem
{
public:
  qint32 Year = 0;
  qint32 Count = 0;
};

class TMIBHelper
{
public:
  TMIBHelper() = delete;

  static int MaxInt(int A, int B) { return A > B ? A : B; }
  static int MinInt(int A, int B) { return A < B ? A : B; }
  static void FormatDuration(bool ShowHours, bool ShowDays, QString &Text, qint64 Seconds);
  // For SQL Server patterns only; SQLite and MySQL take bound patterns escaped with
  // EscapeLikeLiteral.
  static QString EscapeLikeBracket(const QString &Text);
  // One of the eleven stored rating steps.
  static quint8 RoundRating(quint8 Rating);

  // ---- Value forms of the page XML
  // A year of 0 or -1 (or none) is unknown and written empty.
  static QString YearText(const QVariant &Year);
  // The Boolean-to-text form of the "%s" flag positions.
  static QString FlagText(bool Value) { return Value ? QStringLiteral("-1") : QStringLiteral("0"); }
  // Minutes and seconds below an hour, hours from an hour on; empty for no value.
  static QString DurationText(const QVariant &Seconds);
  // Stored HTML as a CDATA section: cleaned first, and any "]]>" split across two sections.
  static QString HtmlCData(const QString &Html);
  static QString CData(const QString &Text);
  // Joins the lines with CR LF.
  static QString JoinLines(const QStringList &Lines) { return Lines.join(QStringLiteral("\r\n")); }
  // Writes the bytes to Folder + Name through a temporary file and a rename; returns the full
  // name, empty when it could not be written.
  static QString WritePictureFile(const QString &Folder, const QString &Name, const QByteArray &Bytes);
  // Text in the charset that its XML declaration or META line names when the text fits it; else
  // UTF-8, and the declaration in Text is changed to say so.
  static QByteArray EncodeDeclared(QString &Text);
};

// How a renderer without a handed-in connection uses the one it opens: alone, or as one of the
// several connections that read the parts of one page at the same time.
enum class TRenderConnection : quint8 { Alone, SideBySide };

class TAbstractRenderClass
{
public:
  // The page cache of each side-by-side connection of the file database, in KiB. Those connections
  // read the same file at once, whose pages the system's file cache already holds once for all of
  // them; six of the default 32 MB each took a whole-collection page 136 MB past what the program
  // held before, where 4 MB each renders it as fast.
  static constexpr int kSideBySideCacheKilobytes = 4096;

  // A handed-in Connection is used and never closed; without one the renderer opens its own
  // (read committed) from the session's open database and closes it when it goes.
  TAbstractRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session,
                       TRenderConnection Use = TRenderConnection::Alone);
  virtual ~TAbstractRenderClass();
  TAbstractRenderClass(const TAbstractRenderClass &) = delete;
  TAbstractRenderClass &operator=(const TAbstractRenderClass &) = delete;

  bool OwnsConnection() const { return FOwnConnection != nullptr; }
  TAdoConnection &Connection() const { return *FConnection; }
  const QString &Charset() const { return FCharset; }
  // The database type of the connection (1 the file database, 2 SQL Server, 3 MySQL).
  int DatabaseType() const { return FDatabaseType; }

  // When set, every query of the page is appended with its values (the benchmark replays them).
  QList<QPair<QString, QVariantList>> *StatementLog = nullptr;

  // The random picks of the pages (the start page's picks, the featured genre) come from one
  // generator shared by every renderer: an index from 0 to Count - 1, each equally likely.
  // Seeded from the system's entropy; SeedRandom makes the picks repeatable.
  static int DrawIndex(int Count);
  static void SeedRandom(quint32 Seed);

protected:
  QString Header() const;
  void Open(TAdoDataSet &Data, const QString &Sql, const QVariantList &Params = {});
  // The first column of the statement's first row; Default when it gives no row or NULL.
  QVariant Scalar(const QString &Sql, const QVariantList &Params = {}, const QVariant &Default = QVariant());

private:
  QString FCharset;
  std::unique_ptr<TAdoConnection> FOwnConnection;
  TAdoConnection *FConnection = nullptr;
  int FDatabaseType = 1;
};
