/*
 * Writes the XML sections that several pages have in common and gives their renderers the helpers
 * to fill them. TMIBPageSections holds no state and turns rows and numbers into lines or texts;
 * TMIBPageRenderClass runs statements on its connection and passes the results there. Open and
 * QueryScalar unpack a TSqlCondition into text and values for the base class. ArtistList adds to
 * FLines, whereas JoinSideBySide builds a page from separate line lists that were filled on
 * threads.
 */
#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "infobrowser/pagedata/PageSectionsSql.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

void TMIBPageSections::WriteDefinition(QStringList &Lines, const QString &Html)
{
  Lines << QStringLiteral("<Definition>") + TMIBHelper::HtmlCData(Html) + QStringLiteral("</Definition>");
}

// Reads on from the dataset's current row and leaves it after the last row written. Without rows
// the result is an empty Artists element.
void TMIBPageSections::WriteArtistList(QStringList &Lines, TAdoDataSet &Rows)
{
  Lines << QStringLiteral("<Artists>");
  int written = 0;
  bool overflow = false;
  for (; !Rows.Eof() && written < kArtistsRead; Rows.Next()) {
    // Tested before the row is written, so the second element opens only when a 52nd row exists;
    // with exactly 51 rows there is no AdditionalArtists at all.
    if (written == kArtistsShown) {
      Lines << QStringLiteral("</Artists>") << QStringLiteral("<AdditionalArtists>");
      overflow = true;
    }
    Lines << QStringLiteral("  <Artist name=\"%1\" id=\"%2\" num=\"%3\"/>")
                 .arg(TVXAClassHelper::XMLEncode(Rows.Field(1).toString()))
                 .arg(Rows.Field(2).toLongLong())
                 .arg(Rows.Field(0).toLongLong());
    ++written;
  }
  // Just one of the two elements is open here, and overflow tells which.
  Lines << (overflow ? QStringLiteral("</AdditionalArtists>") : QStringLiteral("</Artists>"));
}

void TMIBPageSections::WriteSampleList(QStringList &Lines, const QString &Element, const QString &Child,
                                       const QList<TMIBSampleRow> &Rows, const QString &Folder)
{
  Lines << QLatin1Char('<') + Element + QLatin1Char('>');
  for (qsizetype i = 0; i < Rows.size() && i < 5; ++i) {
    const TMIBSampleRow &row = Rows.at(i);
    // A row without picture data writes no file and gets an empty picture attribute.
    const QString picture =
        row.Picture.isEmpty() ? QString() : TMIBHelper::WritePictureFile(Folder, row.FileName, row.Picture);
    Lines << QStringLiteral("  <%1 name=\"%2\" id=\"%3\" picture=\"%4\"/>")
                 .arg(Child, TVXAClassHelper::XMLEncode(row.Name), TVXAClassHelper::XMLEncode(row.Id),
                      TVXAClassHelper::XMLEncode(picture));
  }
  Lines << QStringLiteral("</") + Element + QLatin1Char('>');
}

// Examples: 1 of 3 gives 33%, 1 of 20 gives 5%, 1 of 800 gives 0.13% and 999 of 1000 gives 99.9%.
// The early returns also keep zero and negative numbers away from the division and the logarithm
// below.
QString TMIBPageSections::PercentText(qint64 PageCount, qint64 AllCount)
{
  if (AllCount <= 0)
    return QStringLiteral("N/A");
  if (PageCount == AllCount)
    return QStringLiteral("100%");
  if (PageCount <= 0)
    return QStringLiteral("0%");
  const double value = double(PageCount) * 100.0 / double(AllCount);
  // Two significant digits in plain notation; one more each time the rounding would reach 100.
  const int magnitude = int(std::floor(std::log10(value)));
  // For 99.9 the magnitude is 1, so two digits mean no decimals and round to 100; the next turn
  // allows one decimal and keeps 99.9. The limit of 12 ends the loop for a value that reaches 100
  // at every rounding, such as a count above the whole.
  for (int digits = 2;; ++digits) {
    const int decimals = std::max(0, digits - 1 - magnitude);
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    if (rounded < 100.0 || digits >= 12) {
      QString text = QLocale().toString(rounded, 'f', decimals);
      const QString point = QLocale().decimalPoint();
      // Only decimals are trimmed, as in 5.0 to 5; without this test a whole number such as 50
      // would lose its own zero. The point is the locale's, since the text was made with it.
      if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
          text.chop(1);
        if (text.endsWith(point))
          text.chop(point.size());
      }
      return text + QLatin1Char('%');
    }
  }
}

// Release years 1975 to 1999 without recording years (99999 and -1) give 1975 and 1999. With no
// years at all both texts are empty.
QPair<QString, QString> TMIBPageSections::ActiveYears(int MinRelease, int MaxRelease, int MinRecording,
                                                      int MaxRecording)
{
  const QString start = QString::number(TMIBHelper::MinInt(MinRelease, MinRecording));
  QString end = QString::number(TMIBHelper::MaxInt(MaxRelease, MaxRecording));
  // A single year is shown as a start without an end.
  if (start == end)
    end.clear();
  const auto shown = [](const QString &Text) {
    return Text == QLatin1String("0") || Text == QLatin1String("-1") || Text == QLatin1String("99999") ? QString()
                                                                                                       : Text;
  };
  return {shown(start), shown(end)};
}

// ---- TMIBPageRenderClass

TMIBPageRenderClass::TMIBPageRenderClass(const QString &Charset, TAdoConnection *Connection,
                                         const IDatabaseSession *Session, TRenderConnection Use)
    : TAbstractRenderClass(Charset, Connection, Session, Use)
{}

QString TMIBPageRenderClass::Esc(const QVariant &Value)
{
  // A NULL number reads as 0 on some drivers; it is written empty.
  return Value.isNull() ? QString() : TVXAClassHelper::XMLEncode(Value.toString());
}

QString TMIBPageRenderClass::Top(const QString &Sql) const { return AdaptSelectTop(DatabaseType(), Sql); }

// Skips the page's own count when there are no tracks; PercentText then answers N/A.
QString TMIBPageRenderClass::Percent(const QString &CountSql, const QVariantList &Params)
{
  const qint64 all = QueryScalar(PageSectionsSql::AllTracksCount(), 0).toLongLong();
  const qint64 own = all > 0 ? Scalar(CountSql, Params, 0).toLongLong() : 0;
  return TMIBPageSections::PercentText(own, all);
}

QPair<QString, QString> TMIBPageRenderClass::ActiveYears(const QString &From, const QString &Where,
                                                         const QVariantList &Params)
{
  return ActiveYears(PageSectionsSql::ActiveYears(From, Where, Params));
}

QPair<QString, QString> TMIBPageRenderClass::ActiveYears(const TSqlCondition &Query)
{
  TAdoDataSet data(Connection());
  Open(data, Query);
  // MIN and MAX over no usable years give NULL, which becomes the missing value that
  // TMIBPageSections::ActiveYears expects: 99999 for columns 0 and 2, -1 for columns 1 and 3.
  const auto value = [&data](int Column, int Default) {
    return data.Eof() || data.Field(Column).isNull() ? Default : data.Field(Column).toInt();
  };
  return TMIBPageSections::ActiveYears(value(0, 99999), value(1, -1), value(2, 99999), value(3, -1));
}

void TMIBPageRenderClass::ArtistList(const QString &Sql, const QVariantList &Params)
{
  TAdoDataSet data(Connection());
  Open(data, Top(Sql), Params);
  TMIBPageSections::WriteArtistList(FLines, data);
}

// A path D:\Music with the name CD1\a.mp3 becomes D:/Music/CD1/a.mp3. An empty path gets no slash,
// which would otherwise turn the name into one starting at the root.
QString TMIBPageRenderClass::TrackFile(const QVariant &Path, const QVariant &FileName)
{
  QString path = Path.toString();
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  QString file = path + FileName.toString();
  return file.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool TMIBPageRenderClass::TrackExists(const QVariant &Path, const QVariant &FileName)
{
  return !FileName.toString().isEmpty() && QFileInfo(TrackFile(Path, FileName)).isFile();
}

// Keeps the low eight bits, so -1 is passed on as 255 and a NULL, read as 0, as 0.
int TMIBPageRenderClass::RatingValue(const QVariant &Value)
{
  return TVXAClassHelper::ByteToRatingValue(quint8(Value.toInt() & 0xFF));
}

// Takes the first row, that of the lowest genre id. Without a row the defaults stay, with both ids
// -1; this also covers a style that has no category, because the statement joins both.
TGenrePlace TMIBPageRenderClass::ReadGenrePlace(const QString &Genre)
{
  TAdoDataSet data(Connection());
  Open(data, PageSectionsSql::GenrePlace(Genre));
  if (data.Eof())
    return {};
  return {data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toLongLong(), data.Field(3).toLongLong()};
}

void TMIBPageRenderClass::Open(TAdoDataSet &Data, const TSqlCondition &Query)
{
  TAbstractRenderClass::Open(Data, Query.Text(), Query.Values());
}

QVariant TMIBPageRenderClass::QueryScalar(const TSqlCondition &Query, const QVariant &Default)
{
  return Scalar(Query.Text(), Query.Values(), Default);
}

QVariant TMIBPageRenderClass::Cell(const TAdoDataSet &Data, int Column)
{
  return Data.Eof() ? QVariant() : Data.Field(Column);
}

// The row's position, taken before it is appended, makes the file name: the first row with Part x
// gets mib_0xmib_pic.jpg. Lists that share a folder need different Parts, or their pictures would
// overwrite each other.
QList<TMIBSampleRow> TMIBPageRenderClass::SampleRows(TAdoDataSet &Data, int IdColumn, int NameColumn, int PictureColumn,
                                                     int ArtistColumn, const QString &Part)
{
  QList<TMIBSampleRow> rows;
  for (; !Data.Eof() && rows.size() < 5; Data.Next())
    rows.append({ArtistColumn < 0
                     ? Data.Field(NameColumn).toString()
                     : Data.Field(ArtistColumn).toString() + QStringLiteral(" - ") + Data.Field(NameColumn).toString(),
                 Data.Field(IdColumn).toString(), Data.Field(PictureColumn).toByteArray(),
                 TMIBPageSections::PictureName(QString::number(rows.size()), Part)});
  return rows;
}

QString TMIBPageRenderClass::JoinSideBySide(std::vector<std::thread> &Threads,
                                            std::span<const std::exception_ptr> Failures, const QString &Header,
                                            const QString &Root, std::span<const QStringList> Sections)
{
  // All threads are joined before anything is read or thrown: until then they may still be writing
  // sections or failures, and destroying a joinable std::thread ends the program.
  for (std::thread &thread : Threads)
    thread.join();
  // The first failure in the span's order is raised, not the earliest in time; later ones are
  // dropped.
  for (const std::exception_ptr &failure : Failures)
    if (failure)
      std::rethrow_exception(failure);
  QStringList lines = {Header, QLatin1Char('<') + Root + QLatin1Char('>')};
  for (const QStringList &section : Sections)
    lines << section;
  lines << QStringLiteral("</") + Root + QLatin1Char('>');
  return TMIBHelper::JoinLines(lines);
}
