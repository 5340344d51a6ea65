#pragma once

// The statistics pictures of the genre, label, genre style and genre category pages: a line chart of
// the tracks per release year of a genre or a label, or a horizontal bar chart of the tracks per
// genre of a style or per style of a category. Drawn off screen into a 640 x 480 picture and saved
// as a JPEG ("mib_" + GUID + ".jpg") in the private temporary folder, so that the page view's
// clean-up before the next page removes it. Main thread only, on the collection's main connection.

#include <QList>
#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>
#include <vector>

class QImage;
class TAdoConnection;

struct TChartYearItem
{
  qint64 Count = 0;
  int Year = 0;
};

struct TNameValueItem
{
  qint64 Value = 0;
  QString Name;
};

// Counts by key in the order of the first addition; keys compare exactly (names with case).
template <class TItem, auto KeyField, auto CountField> class TChartCountList
{
public:
  using TKey = std::remove_cvref_t<decltype(std::declval<TItem>().*KeyField)>;

  // Adds Count to the item of Key, or appends a new item.
  void Add(const TKey &Key, qint64 Count)
  {
    for (TItem &item : FItems)
      if (item.*KeyField == Key) {
        item.*CountField += Count;
        return;
      }
    TItem item;
    item.*KeyField = Key;
    item.*CountField = Count;
    FItems.push_back(item);
  }
  const TItem *Find(const TKey &Key) const
  {
    for (const TItem &item : FItems)
      if (item.*KeyField == Key)
        return &item;
    return nullptr;
  }
  int Count() const { return int(FItems.size()); }
  const TItem &Items(int Index) const { return FItems.at(std::size_t(Index)); }
  qint64 Total() const
  {
    qint64 total = 0;
    for (const TItem &item : FItems)
      total += item.*CountField;
    return total;
  }

private:
  std::vector<TItem> FItems;
};

using TYearList = TChartCountList<TChartYearItem, &TChartYearItem::Year, &TChartYearItem::Count>;
using TNameValueList = TChartCountList<TNameValueItem, &TNameValueItem::Name, &TNameValueItem::Value>;

// What the last picture shows, in drawing order: the points from the first year on, the bars from
// the top down.
struct TChartContent
{
  struct TEntry
  {
    QString Label;
    qint64 Value = 0;
  };
  QString Title;
  QString LeftAxisTitle;
  QString BottomAxisTitle;
  QStringList Legend;
  QList<TEntry> Entries;
  // The tracks of every year or name, also of those left out of a bar chart.
  qint64 Total = 0;
  bool BarChart = false;
};

class TChartProducerForm
{
public:
  enum TMode : quint8 { cmGenreYears = 1, cmLabelYears = 3, cmStyleGenres = 4, cmCategoryStyles = 5 };
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  // A bar chart shows the names with the most tracks, at most this many.
  static constexpr int kMaxBars = 15;

  // Connection: the collection's main connection; nullptr takes the information data module's at
  // each picture. TempFolder: where the pictures go; empty takes the program's temporary folder.
  explicit TChartProducerForm(TAdoConnection *Connection = nullptr, const QString &TempFolder = QString());

  // Mode 1: release years of the genre Key; 3: of the label Key; 4: genres of the style with the id
  // Key; 5: styles of the category with the id Key. Caption names the style or category in the
  // title of modes 4 and 5. PictureFile is the new JPEG, or empty when there was nothing to draw (a
  // year chart of fewer than two years, a bar chart without rows) or drawing or saving failed.
  bool ProduceChart(quint8 Mode, const QString &Key, QString &PictureFile, const QString &Caption = QString());

  const QString &PictureFile() const { return FPictureFile; }
  bool Produced() const { return FProduced; }
  const TChartContent &Content() const { return FContent; }

  // The statement of a year chart (modes 1 and 3), its one value the genre or label.
  static QString YearChartQuery(quint8 Mode);

  // The legend texts of one point of the line chart and of one bar.
  static QString ChartGetLegendText(int Year, qint64 Count);
  static QString ChartGetLegendTextGenreStyle(const QString &Name, qint64 Value);

private:
  bool produceYearChart(quint8 Mode, const QString &Key);
  bool produceBarChart(quint8 Mode, const QString &Key, const QString &Caption);
  TAdoConnection &connection() const;
  QString newPictureFile() const;
  void draw(QImage &Image) const;
  bool save(const QImage &Image);

  TAdoConnection *FConnection;
  QString FTempFolder;
  QString FPictureFile;
  bool FProduced = false;
  TChartContent FContent;
};

// The one producer of the program, made on first use over the information data module's connection
// and the program's temporary folder.
TChartProducerForm &GetChartProducerForm();
