/*
 * Turns an Access database into SQLite tables by running the mdbtools programs and reading what
 * they print. ReadAccessFileIntoSqlite takes the table names from the caller or from mdb-tables,
 * then sends each table through RunTool, which returns the complete output, and ParseCsv, which
 * turns it into typed rows. The first parsed row supplies the column names and the later ones
 * become inserts. All tables are written in one transaction with the commit as the last statement,
 * so an exception on the way leaves it uncommitted.
 */
#include "management/jobs/AccessFileReaderUnit.h"

#include "platform/AdoConnection.h"

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTime>

#include <stdexcept>

// ---- Access files through mdbtools

namespace {

// Blocks until the program ends and returns its whole standard output. File only serves the error
// text; the path the program opens has to be in Arguments as well.
QByteArray RunTool(const QString &Program, const QStringList &Arguments, const QString &File)
{
  QProcess process;
  process.start(Program, Arguments);
  if (!process.waitForStarted(30000))
    throw std::runtime_error(
        QStringLiteral("\"%1\" could not be read: %2 is not installed (mdbtools).").arg(File, Program).toStdString());
  QByteArray out;
  // Output is collected every 100 ms while the program runs, and once more after the loop for what
  // arrived last.
  while (!process.waitForFinished(100))
    out += process.readAllStandardOutput();
  out += process.readAllStandardOutput();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error(QStringLiteral("\"%1\" could not be read by %2: %3")
                                 .arg(File, Program, QString::fromUtf8(process.readAllStandardError()).trimmed())
                                 .toStdString());
  return out;
}

// mdb-export's CSV: "," between fields, text in double quotes (doubled inside, line breaks
// allowed); an unquoted empty field is NULL.
QList<QVariantList> ParseCsv(const QString &Text)
{
  // At most 18 digits, which fit a 64-bit integer; a longer whole number matches no pattern and
  // stays text.
  static const QRegularExpression integer(QStringLiteral("^-?\\d{1,18}$"));
  static const QRegularExpression real(QStringLiteral("^-?\\d+\\.\\d+(?:[eE][-+]?\\d+)?$"));
  // The time is optional: its missing groups convert to 0, so a plain date counts as midnight.
  static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d)(?: (\\d\\d):(\\d\\d):(\\d\\d))?$"));
  QList<QVariantList> rows;
  QVariantList row;
  QString field;
  bool quoted = false, inQuotes = false, any = false;
  const auto endField = [&] {
    QVariant value;
    // A quoted field is never read as a number: "12" in quotes stays text, and "" is an empty
    // string, not NULL.
    if (quoted) {
      const auto m = date.match(field);
      if (m.hasMatch())
        value =
            DateTimeToDayNumber(QDateTime(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                                          QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())));
      else
        value = field;
    } else if (field.isEmpty()) {
      value = QVariant();
    } else if (integer.match(field).hasMatch()) {
      value = field.toLongLong();
    } else if (real.match(field).hasMatch()) {
      value = field.toDouble();
    } else {
      value = field;
    }
    row << value;
    field.clear();
    quoted = false;
  };
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar ch = Text.at(i);
    if (inQuotes) {
      if (ch == QLatin1Char('"')) {
        if (i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('"')) {
          field += ch;
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        field += ch;
      }
      continue;
    }
    any = true;
    if (ch == QLatin1Char('"')) {
      inQuotes = quoted = true;
    } else if (ch == QLatin1Char(',')) {
      endField();
    } else if (ch == QLatin1Char('\n')) {
      endField();
      rows << row;
      row.clear();
      any = false;
    } else if (ch != QLatin1Char('\r')) {
      field += ch;
    }
  }
  // Takes in a last line without a line break: for "1,2" the 1 is already in row and the 2 still
  // in field. After a closing line break both tests fail, so no extra row appears.
  if (any || !row.isEmpty()) {
    endField();
    rows << row;
  }
  return rows;
}

} // namespace

void ReadAccessFileIntoSqlite(const QString &AccessFile, const QString &SqliteFile, const QStringList &Tables)
{
  QStringList tables = Tables;
  if (tables.isEmpty())
    tables = QString::fromUtf8(RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), AccessFile}, AccessFile))
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = SqliteFile;
  info.CreateIfMissing = true;
  TAdoConnection target(info);
  TAdoTransaction transaction(target);
  for (QString table : tables) {
    table = table.trimmed();
    if (table.isEmpty() || table.startsWith(QLatin1String("MSys")))
      continue;
    // Names come from the file: only plain identifiers reach the statements, quoted.
    const QString quotedTable = QuoteIdentifier(TAdoEngine::SQLite, table);
    // The two date formats have to agree with the date pattern in ParseCsv, or dates would be
    // stored as text.
    const QList<QVariantList> rows = ParseCsv(QString::fromUtf8(
        RunTool(QStringLiteral("mdb-export"),
                {QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-D"), QStringLiteral("%Y-%m-%d"),
                 QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), AccessFile, table},
                AccessFile)));
    // Only a table without any output is skipped; one with just its header line is still created,
    // empty.
    if (rows.isEmpty())
      continue;
    QStringList columns, marks;
    for (const QVariant &name : rows.first()) {
      columns << QuoteIdentifier(TAdoEngine::SQLite, name.toString());
      marks << QStringLiteral("?");
    }
    // The columns get no type, so SQLite keeps each value in the type ParseCsv gave it.
    target.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedTable, columns.join(QStringLiteral(", "))));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedTable, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Pictures come as hexadecimal text.
    QList<int> pictures;
    // Chosen by the end of the column name: LabelPicture is decoded to bytes, LabelPicturePath
    // stays text.
    for (int i = 0; i < rows.first().size(); ++i)
      if (rows.first().at(i).toString().endsWith(QLatin1String("Picture"), Qt::CaseInsensitive))
        pictures << i;
    for (qsizetype r = 1; r < rows.size(); ++r) {
      QVariantList values = rows.at(r);
      for (int i : std::as_const(pictures))
        if (i < values.size() && !values.at(i).isNull())
          values[i] = QByteArray::fromHex(values.at(i).toString().toLatin1());
      // Row 0 is the header, so r is the number of the data row, counted from 1.
      if (values.size() != columns.size())
        throw std::runtime_error(QStringLiteral("\"%1\": row %2 of table %3 does not match its columns.")
                                     .arg(AccessFile)
                                     .arg(r)
                                     .arg(table)
                                     .toStdString());
      target.Execute(insert, values);
    }
  }
  transaction.Commit();
}
