/*
 * Turns one query on the collection into a finished chart picture. ProduceChart picks the year or
 * bar producer, which reads the rows into a count list and fills FContent with title, axis texts,
 * legend and entries; draw then paints from FContent and the current style colours, and save
 * writes the file. The steps must run in that order, because draw relies on what the producers
 * guarantee: at least one entry for bars, and at least two different years in rising order for the
 * line. FContent, FPictureFile and FProduced describe the last call and are overwritten by the
 * next one.
 */
#include "infobrowser/charts/ChartProducerFormUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "platform/AdoDataSet.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/look/XPThemeColorsUnit.h"

#include <QFontMetrics>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace ChartProducerForm {

QString chartText(int Index) { return L2TranslationEngine().GetCategoryString(QStringLiteral("Chart"), Index); }

const QColor kSilver(0xC0, 0xC0, 0xC0);

// Sizes are in pixels, not points, so that the text keeps its proportion to the fixed picture size
// whatever the screen resolution is. The style hint asks for another sans serif font where Tahoma
// is not installed.
QFont tahoma(int PixelSize, bool Bold)
{
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(PixelSize);
  font.setBold(Bold);
  return font;
}

// A step of 1, 2 or 5 times a power of ten that divides 0..Maximum into at most about eight parts.
qint64 niceStep(qint64 Maximum)
{
  // Tries 1, 2, 5, 10, 20, 50 and so on, and takes the first step that fits. For 30 the quotients
  // are 30, 15 and 6, so the step is 5. The division drops the remainder, so 17 gives a step of 2
  // (17 / 2 = 8) although the rounded axis then has nine parts. A Maximum of 0 gives 1, so the
  // result is never 0 and the callers' loops advance.
  qint64 step = 1;
  for (;;) {
    for (const int factor : {1, 2, 5})
      if (Maximum / (step * factor) <= 8)
        return step * factor;
    step *= 10;
  }
}

// The bars' colours, one per bar as the bar chart has them.
const QColor kBarColors[] = {QColor(0x00, 0x80, 0x00), QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xC8, 0x00),
                             QColor(0x00, 0x64, 0xC8), QColor(0xC8, 0x00, 0xC8), QColor(0x00, 0xB4, 0xB4),
                             QColor(0x80, 0x40, 0x00), QColor(0x80, 0x80, 0x80), QColor(0x64, 0x64, 0xFF),
                             QColor(0xFF, 0x80, 0x40), QColor(0x40, 0x80, 0x40), QColor(0xB4, 0x64, 0x96),
                             QColor(0x96, 0x96, 0x00), QColor(0x00, 0x40, 0x80), QColor(0xFF, 0x64, 0x64)};

QString percentText(qint64 Value, qint64 Total)
{
  // Rounds to two decimals, so 1 of 3 becomes 33.33. A Total of 0 gives 0 instead of a division by
  // zero.
  const double percent = Total > 0 ? 100.0 * double(Value) / double(Total) : 0.0;
  return Format(QStringLiteral("%g %%"), {std::round(percent * 100.0) / 100.0});
}

} // namespace ChartProducerForm

using namespace ChartProducerForm;

// ---- The producer

TChartProducerForm::TChartProducerForm(TAdoConnection *Connection, const QString &TempFolder)
    : FConnection(Connection), FTempFolder(TempFolder)
{
  // newPictureFile joins folder and name without a separator, so the slash is added here. An empty
  // folder stays empty, because that is the sign for the program's temporary folder.
  if (!FTempFolder.isEmpty() && !FTempFolder.endsWith(QLatin1Char('/')))
    FTempFolder += QLatin1Char('/');
}

TAdoConnection &TChartProducerForm::connection() const
{
  // Without a connection of its own the producer looks the collection up again on each call and
  // keeps nothing, so it does not hold on to a connection between pictures. The exception thrown
  // when there is none ends in ProduceChart's handler and becomes a logged warning.
  if (FConnection)
    return *FConnection;
  TL2Global *global = L2Global();
  if (!global || !global->GetMIBDataModule())
    throw std::runtime_error("no collection database is open");
  return global->GetMIBDataModule()->MainConnection();
}

QString TChartProducerForm::newPictureFile() const
{
  if (FTempFolder.isEmpty() && L2Global())
    return L2Global()->GetTempFileName(QStringLiteral("jpg"), QStringLiteral("mib_"));
  // The GUID gives each picture a new name, so a picture still shown is not overwritten by the
  // next one.
  return FTempFolder + QStringLiteral("mib_") + TVXAClassHelper::NewGUIDString() + QStringLiteral(".jpg");
}

QString TChartProducerForm::ChartGetLegendText(int Year, qint64 Count)
{
  return Format(QStringLiteral("%g: %g %s"), {Year, Count, chartText(1)});
}

QString TChartProducerForm::ChartGetLegendTextGenreStyle(const QString &Name, qint64 Value)
{
  return Format(QStringLiteral("%s: %g tracks"), {Name, Value});
}

bool TChartProducerForm::ProduceChart(quint8 Mode, const QString &Key, QString &PictureFile, const QString &Caption)
{
  // The results are reset before anything can fail, so a failed call cannot hand out the file or
  // the content of the previous picture.
  FPictureFile.clear();
  FProduced = false;
  FContent = TChartContent();
  try {
    // A mode outside these four runs no query and leaves FProduced false; the caller gets false
    // and an empty file name without a warning in the log.
    if (Mode == cmGenreYears || Mode == cmLabelYears)
      FProduced = produceYearChart(Mode, Key);
    else if (Mode == cmStyleGenres || Mode == cmCategoryStyles)
      FProduced = produceBarChart(Mode, Key, Caption);
    // FContent is complete at this point and stays readable through Content() even when drawing or
    // saving fails afterwards.
    if (FProduced) {
      QImage image(kWidth, kHeight, QImage::Format_RGB32);
      draw(image);
      FProduced = save(image);
    }
  } catch (const std::exception &e) {
    // A missing connection, a failed query or an unwritable file that throws a std::exception ends
    // here, so the page is still shown, just without its picture.
    LogMessage(
        QStringLiteral("The statistics picture of %1 could not be made: %2").arg(Key, QString::fromUtf8(e.what())),
        llWarning);
    FProduced = false;
  }
  if (!FProduced)
    FPictureFile.clear();
  PictureFile = FPictureFile;
  return FProduced;
}

QString TChartProducerForm::YearChartQuery(quint8 Mode) { return TMIBDataModule::YearChartQuery(Mode == cmGenreYears); }

bool TChartProducerForm::produceYearChart(quint8 Mode, const QString &Key)
{
  const QString titleFormat = chartText(Mode == cmGenreYears ? 2 : 4);
  TAdoDataSet data(connection());
  data.Open(YearChartQuery(Mode), {Key});
  // The list adds up rows that carry the same year, so each year becomes one point on the line.
  TYearList years;
  for (; !data.Eof(); data.Next())
    years.Add(data.Field(0).toInt(), data.Field(1).toInt());
  // Two different years are the minimum, because draw divides by the distance between the last and
  // the first year, which would be 0 for a single one. FContent has not been filled yet, so it
  // stays empty in this case.
  if (years.Count() < 2)
    return false;
  FContent.LeftAxisTitle = chartText(5);
  FContent.BottomAxisTitle = chartText(6);
  FContent.Total = years.Total();
  FContent.Title = Format(titleFormat, {Key, FContent.Total});
  std::vector<TChartYearItem> points;
  for (int i = 0; i < years.Count(); ++i)
    points.push_back(years.Items(i));
  // The list keeps the order in which the years were added. draw takes the first and last entries
  // as the ends of the year axis and joins the points in order, so they have to rise by year.
  std::sort(points.begin(), points.end(),
            [](const TChartYearItem &A, const TChartYearItem &B) { return A.Year < B.Year; });
  for (const TChartYearItem &point : points) {
    FContent.Entries.append({QString::number(point.Year), point.Count});
    FContent.Legend << ChartGetLegendText(point.Year, point.Count);
  }
  return true;
}

bool TChartProducerForm::produceBarChart(quint8 Mode, const QString &Key, const QString &Caption)
{
  const QString titleFormat = chartText(Mode == cmStyleGenres ? 7 : 8);
  bool isNumber = false;
  // The key arrives as text but the statement is given a number. A key that does not parse is
  // bound as -1 instead of the 0 that toLongLong returns on failure.
  const qint64 id = Key.trimmed().toLongLong(&isNumber);
  TAdoConnection &main = connection();
  // SQL Server gets its own form of the statement; every other engine gets the common one.
  const bool byAlias = main.Engine() == TAdoEngine::SqlServer;
  TAdoDataSet data(main);
  data.Open(TMIBDataModule::BarChartQuery(Mode == cmStyleGenres, byAlias), {isNumber ? id : qint64(-1)});
  TNameValueList names;
  for (; !data.Eof(); data.Next())
    names.Add(data.Field(0).toString(), data.Field(1).toLongLong());
  if (names.Count() == 0)
    return false;
  FContent.BarChart = true;
  // The total is taken over all names before the list is cut to kMaxBars. With 20 names the 15
  // bars therefore show their true shares, and their marks add up to less than 100 %.
  FContent.Total = names.Total();
  FContent.Title = Format(titleFormat, {Caption});
  FContent.LeftAxisTitle = chartText(Mode == cmStyleGenres ? 9 : 10);
  FContent.BottomAxisTitle = chartText(5);
  // The rows come with the largest count first: the picture shows the main names of the style or
  // category, the largest at the top.
  for (int i = 0; i < names.Count() && FContent.Entries.size() < kMaxBars; ++i) {
    const TNameValueItem &item = names.Items(i);
    FContent.Entries.append({item.Name, item.Value});
    FContent.Legend << ChartGetLegendTextGenreStyle(item.Name, item.Value);
  }
  return true;
}

// Works from the outside in: title, legend, plot area, axis titles, then the data. The order
// matters for the geometry, since the plot starts below the title, ends left of the legend and
// leaves room for the labels measured before it.
void TChartProducerForm::draw(QImage &Image) const
{
  const TLumoraStyleManager &styles = GetLumoraStyleManager();
  QPainter painter(&Image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient background(0, 0, 0, kHeight);
  background.setColorAt(0, ToQColor(styles.HeaderColor));
  background.setColorAt(1, ToQColor(styles.HeaderEndColor));
  painter.fillRect(Image.rect(), background);

  const QFont titleFont = tahoma(13, true);
  const QFont axisTitleFont = tahoma(11, true);
  const QFont textFont = tahoma(11, false);
  const QFontMetrics titleMetrics(titleFont);
  const QFontMetrics axisMetrics(axisTitleFont);
  const QFontMetrics textMetrics(textFont);

  painter.setPen(Qt::black);
  painter.setFont(titleFont);
  const QRect titleRect(8, 6, kWidth - 16, titleMetrics.height());
  // A title too long for the picture is cut with an ellipsis instead of running over the edges.
  painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                   titleMetrics.elidedText(FContent.Title, Qt::ElideRight, titleRect.width()));

  // The legend on the right, one entry per value with dotted silver lines between the entries.
  int legendWidth = 0;
  for (const QString &text : FContent.Legend)
    legendWidth = std::max(legendWidth, textMetrics.horizontalAdvance(text));
  // The extra 28 pixels hold the colour marker, its gaps and the right margin. The cap of a third
  // of the picture, 213 pixels, keeps long names from squeezing the plot; longer texts are elided
  // below.
  legendWidth = std::min(legendWidth + 28, kWidth / 3);
  const int rowHeight = textMetrics.height() + 4;
  const int legendHeight = rowHeight * int(FContent.Legend.size()) + 6;
  // The box is centred vertically but never starts closer than 12 pixels below the title, and its
  // height is limited to the space that is left.
  const QRect legend(kWidth - legendWidth - 10, std::max(titleRect.bottom() + 12, (kHeight - legendHeight) / 2),
                     legendWidth, std::min(legendHeight, kHeight - titleRect.bottom() - 24));
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(legend);
  painter.setFont(textFont);
  for (int i = 0; i < FContent.Legend.size(); ++i) {
    const int top = legend.top() + 3 + i * rowHeight;
    // A long list of years may not fit the box. Only whole rows are drawn and the rest are left
    // out; the line itself still shows all the years.
    if (top + rowHeight > legend.bottom() + 1)
      break;
    // The colour depends on the index alone, and the bars below use the same formula, so row i of
    // the legend always matches bar i. There are as many colours as kMaxBars allows bars; the
    // modulo only matters if that limit is raised.
    const QColor marker = FContent.BarChart ? kBarColors[i % std::size(kBarColors)] : QColor(Qt::red);
    painter.fillRect(QRect(legend.left() + 5, top + rowHeight / 2 - 4, 10, 8), marker);
    painter.setPen(Qt::black);
    painter.drawText(QRect(legend.left() + 20, top, legend.width() - 24, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     textMetrics.elidedText(FContent.Legend.at(i), Qt::ElideRight, legend.width() - 24));
    if (i > 0) {
      painter.setPen(QPen(kSilver, 1, Qt::DotLine));
      painter.drawLine(legend.left() + 2, top, legend.right() - 2, top);
    }
  }

  // The plot area with its silver wall.
  qint64 maximum = 0;
  for (const TChartContent::TEntry &entry : FContent.Entries)
    maximum = std::max(maximum, entry.Value);
  // Bars leave room at their ends for their percentage marks.
  const qint64 scale = std::max<qint64>(FContent.BarChart ? maximum + maximum / 5 + 1 : maximum, 1);
  // For bars with a maximum of 100 the scale is 100 + 20 + 1 = 121, the step is 20 (121 / 20 = 6)
  // and the axis ends at 140, the next multiple of the step. The scale is at least 1, so the end
  // of the axis is never 0 and can be divided by.
  const qint64 step = niceStep(scale);
  const qint64 top = ((scale + step - 1) / step) * step;
  // The end of the axis has the most digits of all its numbers, so measuring it is enough for
  // them. Bars also need room for their names, up to 150 pixels.
  int labelWidth = textMetrics.horizontalAdvance(QString::number(top));
  if (FContent.BarChart)
    for (const TChartContent::TEntry &entry : FContent.Entries)
      labelWidth = std::max(labelWidth, textMetrics.horizontalAdvance(entry.Label));
  labelWidth = std::min(labelWidth, 150);
  const QRect plot(QPoint(axisMetrics.height() + labelWidth + 16, titleRect.bottom() + 14),
                   QPoint(legend.left() - 16, kHeight - axisMetrics.height() - textMetrics.height() - 20));
  painter.setPen(Qt::black);
  painter.setBrush(kSilver);
  painter.drawRect(plot);

  painter.setFont(axisTitleFont);
  painter.drawText(QRect(plot.left(), kHeight - axisMetrics.height() - 6, plot.width(), axisMetrics.height()),
                   Qt::AlignCenter, FContent.BottomAxisTitle);
  // The left title is turned to read upwards. With the origin moved to the middle of the plot's
  // height, a rectangle as wide as the plot is high is centred on it. The painter is restored
  // afterwards, or everything drawn later would be turned too.
  painter.save();
  painter.translate(6, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), axisMetrics.height()), Qt::AlignCenter,
                   FContent.LeftAxisTitle);
  painter.restore();
  painter.setFont(textFont);

  // Both functions map 0..top onto the full plot area. Pixel rows count downwards, so the vertical
  // one subtracts from the bottom edge: 0 lies on the bottom and top on the upper edge.
  const auto valueToX = [&](qint64 Value) { return plot.left() + double(plot.width()) * double(Value) / double(top); };
  const auto valueToY = [&](qint64 Value) {
    return plot.bottom() - double(plot.height()) * double(Value) / double(top);
  };
  if (FContent.BarChart) {
    // Values along the bottom, names along the left, the first entry at the top.
    for (qint64 v = 0; v <= top; v += step) {
      const int x = int(valueToX(v));
      painter.setPen(Qt::black);
      painter.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
      painter.drawText(QRect(x - 40, plot.bottom() + 5, 80, textMetrics.height()), Qt::AlignHCenter,
                       QString::number(v));
    }
    const int count = int(FContent.Entries.size());
    // Each bar gets an equal slot of the height and fills the middle 70 % of it, with 15 % left
    // free above and below. count is at least 1, because produceBarChart refuses an empty list.
    const double slot = double(plot.height()) / count;
    const qint64 total = std::max<qint64>(1, FContent.Total);
    for (int i = 0; i < count; ++i) {
      const TChartContent::TEntry &entry = FContent.Entries.at(i);
      const QRectF bar(plot.left(), plot.top() + i * slot + slot * 0.15, valueToX(entry.Value) - plot.left(),
                       slot * 0.7);
      const QColor colour = kBarColors[i % std::size(kBarColors)];
      QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
      fill.setColorAt(0, colour.lighter(160));
      fill.setColorAt(1, colour);
      painter.setPen(Qt::black);
      painter.setBrush(fill);
      painter.drawRect(bar);
      painter.drawText(QRectF(plot.left() - labelWidth - 8, bar.top() - 4, labelWidth + 4, bar.height() + 8),
                       Qt::AlignRight | Qt::AlignVCenter,
                       textMetrics.elidedText(entry.Label, Qt::ElideRight, labelWidth));
      // The mark: the bar's share of all tracks of the style or category, drawn or not.
      const QString mark = percentText(entry.Value, total);
      const int markWidth = textMetrics.horizontalAdvance(mark) + 6;
      QRectF markRect(bar.right() + 4, bar.center().y() - textMetrics.height() / 2.0, markWidth, textMetrics.height());
      // The mark of a long bar can still reach past the plot despite the reserved room; it is then
      // moved back inside and may cover the end of its bar.
      if (markRect.right() > plot.right())
        markRect.moveRight(plot.right() - 2);
      painter.setBrush(QColor(0xFF, 0xFF, 0xE1));
      painter.drawRect(markRect);
      painter.drawText(markRect, Qt::AlignCenter, mark);
    }
  } else {
    // The labels are the years written as text by produceYearChart, so they convert back without
    // loss.
    const int first = FContent.Entries.first().Label.toInt();
    const int last = FContent.Entries.last().Label.toInt();
    const auto yearToX = [&](int Year) {
      // Ten pixels stay free on both sides so that the first and last points do not sit on the
      // border. For 1990 to 2010 the year 2000 falls exactly in the middle.
      return plot.left() + 10 + double(plot.width() - 20) * (Year - first) / double(last - first);
    };
    for (qint64 v = 0; v <= top; v += step) {
      const int y = int(valueToY(v));
      painter.setPen(Qt::black);
      painter.drawLine(plot.left() - 4, y, plot.left(), y);
      painter.drawText(
          QRect(plot.left() - labelWidth - 8, y - textMetrics.height() / 2, labelWidth + 2, textMetrics.height()),
          Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    const qint64 yearStep = niceStep(std::max(1, last - first));
    // The marks lie on multiples of the step, not on the first year. For 1993 to 2013 the step is
    // 5, the loop starts at 1990, skips it as too early and marks 1995, 2000, 2005 and 2010.
    for (qint64 year = (first / yearStep) * yearStep; year <= last; year += yearStep) {
      if (year < first)
        continue;
      const int x = int(yearToX(int(year)));
      painter.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
      painter.drawText(QRect(x - 40, plot.bottom() + 5, 80, textMetrics.height()), Qt::AlignHCenter,
                       QString::number(year));
    }
    QPainterPath line;
    for (int i = 0; i < FContent.Entries.size(); ++i) {
      const QPointF point(yearToX(FContent.Entries.at(i).Label.toInt()), valueToY(FContent.Entries.at(i).Value));
      if (i == 0)
        line.moveTo(point);
      else
        line.lineTo(point);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawPath(line);
    // The squares are drawn in a second pass, so they lie on top of the finished line.
    for (int i = 0; i < FContent.Entries.size(); ++i) {
      const QPointF point(yearToX(FContent.Entries.at(i).Label.toInt()), valueToY(FContent.Entries.at(i).Value));
      painter.fillRect(QRectF(point.x() - 2, point.y() - 2, 4, 4), Qt::red);
    }
  }
}

bool TChartProducerForm::save(const QImage &Image)
{
  const QString file = newPictureFile();
  // QSaveFile writes to a temporary file and puts it under the final name only on commit, so a
  // failure never leaves half a picture there.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly))
    throw std::runtime_error(QStringLiteral("%1 could not be created: %2").arg(file, out.errorString()).toStdString());
  QImageWriter writer(&out, "jpeg");
  writer.setQuality(100);
  if (!writer.write(Image) || !out.commit())
    throw std::runtime_error(
        QStringLiteral("%1 could not be written: %2").arg(file, writer.errorString()).toStdString());
  // Set only after a successful commit, so the member never names a file that was not written.
  FPictureFile = file;
  return true;
}

TChartProducerForm &GetChartProducerForm()
{
  // Built with the default arguments, so it stores no connection and looks one up for each
  // picture.
  static TChartProducerForm form;
  return form;
}
