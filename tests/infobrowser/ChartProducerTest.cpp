// The statistics pictures of the genre, label, style and category pages: real JPEG files of
// 640 x 480 (checked with ImageMagick's identify), their titles and legends, the largest counts of a
// style, and the cases that give no picture, on SQLite and on the scratch MariaDB.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "core/text/FormatUnit.h"
#include "infobrowser/charts/ChartProducerFormUnit.h"

#include <QDir>
#include <QFileInfo>

namespace ChartProducerTest_cpp {

namespace {

// Expected titles are looked up by index in the Chart category instead of being spelled out, so
// the tests do not depend on the wording.
QString chartText(int Index) { return L2TranslationEngine().GetCategoryString(QStringLiteral("Chart"), Index); }

// Tests fill the collection with AddTracks, AddStyle and AddGenre, let Producer draw a chart, then
// look at it from two sides: the JPEG file through Identify, and the titles, entries and legend
// through Content(). Each test has its own temporary folder below Folder, so TempFiles shows what
// the producer left there.
class ChartProducerTest : public InfoBrowserEngineFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserEngineFixture::SetUp();
    if (IsSkipped())
      return;
    // Has to come before the first chart, because the tests compare its titles with the texts that
    // chartText finds.
    TNativeTexts::Install();
    // Kept with the closing slash, which the path comparison in the year chart test relies on.
    Temp = Folder + QStringLiteral("/temp/");
    QDir().mkpath(Temp);
    Producer = std::make_unique<TChartProducerForm>(Main.get(), Temp);
  }

  // Inserts Count tracks that differ in file name only. Fields holds the column values they share,
  // such as genre and relyear.
  void AddTracks(int Count, const QVariantMap &Fields)
  {
    // The running number makes names unique across calls, which i alone would not, since it starts
    // at 0 each time. Calls for 3 and then 5 tracks give t1_0, t2_1, t3_2, t4_0 and so on.
    for (int i = 0; i < Count; ++i)
      AddTrack(QStringLiteral("/music/"), QStringLiteral("t%1_%2.mp3").arg(++FTrackNumber).arg(i), -1, Fields);
  }
  // Styles and categories are rows of the same table: a category is a row that others name as
  // their parent. A negative ParentId is stored as NULL, and the new row's key is returned.
  int AddStyle(const QString &Name, int ParentId = -1)
  {
    return int(Main->InsertAndGetKey(
        QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)"),
        {Name, ParentId < 0 ? QVariant() : QVariant(ParentId)}, QStringLiteral("tblGenreStyles")));
  }
  // Ties the genre to a style and then adds its tracks, which refer to the genre by name. All of
  // them get the year 2000, as only their number matters for the bar charts.
  void AddGenre(const QString &Name, int StyleId, int Tracks)
  {
    Main->Execute(QStringLiteral("INSERT INTO tblGenres (GenreName, genre_style_id) VALUES (?, ?)"), {Name, StyleId});
    AddTracks(Tracks, {{QStringLiteral("genre"), Name}, {QStringLiteral("relyear"), 2000}});
  }

  // "JPEG 640x480 100" for a JPEG of quality 100. ImageMagick reads braces in a name as its own
  // syntax, so it gets a copy under a plain name.
  QString Identify(const QString &File) const
  {
    const QString copy = Folder + QStringLiteral("/identify.jpg");
    // QFile::copy does not overwrite an existing file, so the copy of an earlier call has to go
    // first.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(File, copy)) << File.toStdString();
    QByteArray out, err;
    // A fatal assertion cannot be used in a function that returns a value. If the program fails,
    // the text returned is also unlikely to match, and the caller's comparison reports it too.
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("identify"),
                                       {QStringLiteral("-format"), QStringLiteral("%m %wx%h %Q"), copy}, &out, &err),
              0)
        << err.toStdString();
    return QString::fromUtf8(out).trimmed();
  }
  // A copy in the build folder, to be looked at.
  static void KeepForViewing(const QString &File, const QString &Name)
  {
    const QString copy = lumora::test::BinaryDir() + QLatin1Char('/') + Name;
    // Removed first for the same reason as in Identify. A failed copy is ignored, since no test
    // depends on it.
    QFile::remove(copy);
    QFile::copy(File, copy);
  }
  QStringList TempFiles() const { return QDir(Temp).entryList(QDir::Files, QDir::Name); }

  QString Temp;
  // Made in SetUp after the skip check, so it stays null in a skipped test. It is given the
  // connection as a plain pointer.
  std::unique_ptr<TChartProducerForm> Producer;

private:
  // Counts over the whole test and is never reset, which keeps the file names of AddTracks apart.
  int FTrackNumber = 0;
};

TEST_P(ChartProducerTest, YearChartsOfAGenreAndALabelAreJpegPicturesWithTitleAndLegend)
{
  // The genre chart must count 3 + 5 = 8 tracks, leaving out the two of year 0. The label chart
  // must count 5 + 4 = 9, taking in the Dub tracks of the same label. The apostrophe in the label
  // name also has to survive the query.
  AddTracks(3, {{QStringLiteral("genre"), QStringLiteral("Trip-Hop")}, {QStringLiteral("relyear"), 1999}});
  AddTracks(5, {{QStringLiteral("genre"), QStringLiteral("Trip-Hop")},
                {QStringLiteral("relyear"), 2001},
                {QStringLiteral("publisher"), QStringLiteral("Mo'Wax")}});
  AddTracks(2, {{QStringLiteral("genre"), QStringLiteral("Trip-Hop")}, {QStringLiteral("relyear"), 0}});
  AddTracks(4, {{QStringLiteral("genre"), QStringLiteral("Dub")},
                {QStringLiteral("relyear"), 1999},
                {QStringLiteral("publisher"), QStringLiteral("Mo'Wax")}});

  QString picture;
  // Fatal on failure, because the checks that follow read the file named by picture.
  ASSERT_TRUE(Producer->ProduceChart(TChartProducerForm::cmGenreYears, QStringLiteral("Trip-Hop"), picture));
  EXPECT_EQ(picture, Producer->PictureFile());
  EXPECT_TRUE(Producer->Produced());
  EXPECT_EQ(QFileInfo(picture).absolutePath() + QLatin1Char('/'), Temp);
  EXPECT_TRUE(QFileInfo(picture).fileName().startsWith(QLatin1String("mib_{"))) << picture.toStdString();
  EXPECT_TRUE(picture.endsWith(QLatin1String("}.jpg"))) << picture.toStdString();
  EXPECT_EQ(Identify(picture), QStringLiteral("JPEG 640x480 100"));
  KeepForViewing(picture, QStringLiteral("chart-genre-years.jpg"));
  // Read before the next ProduceChart, as Content() tells of the latest chart.
  const TChartContent &genre = Producer->Content();
  EXPECT_FALSE(genre.BarChart);
  EXPECT_EQ(genre.Title, Format(chartText(2), {QStringLiteral("Trip-Hop"), 8}));
  // The comparison above would also hold if the text were empty on both sides. This makes sure
  // that the name and the total really appear.
  EXPECT_TRUE(genre.Title.contains(QLatin1String("Trip-Hop")) && genre.Title.contains(QLatin1String("8")));
  // One line per year with its track count. Year 0 has no line of its own.
  EXPECT_EQ(genre.Legend,
            QStringList({QStringLiteral("1999: 3 ") + chartText(1), QStringLiteral("2001: 5 ") + chartText(1)}));
  EXPECT_EQ(genre.LeftAxisTitle, chartText(5));
  EXPECT_EQ(genre.BottomAxisTitle, chartText(6));

  // A second picture of the same genre is a file of its own; the first stays.
  QString second;
  ASSERT_TRUE(Producer->ProduceChart(TChartProducerForm::cmGenreYears, QStringLiteral("Trip-Hop"), second));
  // Each picture gets a new name, so a page that still shows the first one is not disturbed.
  EXPECT_NE(second, picture);
  EXPECT_TRUE(QFileInfo::exists(picture));
  EXPECT_EQ(TempFiles().size(), 2) << TempFiles().join(' ').toStdString();

  // The label's tracks of every genre, the years in ascending order.
  QString label;
  ASSERT_TRUE(Producer->ProduceChart(TChartProducerForm::cmLabelYears, QStringLiteral("Mo'Wax"), label));
  EXPECT_EQ(Identify(label), QStringLiteral("JPEG 640x480 100"));
  EXPECT_EQ(Producer->Content().Title, Format(chartText(4), {QStringLiteral("Mo'Wax"), 9}));
  EXPECT_EQ(Producer->Content().Legend,
            QStringList({QStringLiteral("1999: 4 ") + chartText(1), QStringLiteral("2001: 5 ") + chartText(1)}));
}

TEST_P(ChartProducerTest, NothingToDrawGivesNoPictureAndAnEmptyName)
{
  // Ska has two years only when the Trojan tracks are counted in: 1980 and 1981. Trojan itself has
  // just 1981, and Polka has nothing but year 0.
  AddTracks(4, {{QStringLiteral("genre"), QStringLiteral("Ska")}, {QStringLiteral("relyear"), 1980}});
  AddTracks(3, {{QStringLiteral("genre"), QStringLiteral("Polka")}, {QStringLiteral("relyear"), 0}});
  AddTracks(2, {{QStringLiteral("genre"), QStringLiteral("Ska")},
                {QStringLiteral("relyear"), 1981},
                {QStringLiteral("publisher"), QStringLiteral("Trojan")}});
  const int emptyStyle = AddStyle(QStringLiteral("Empty style"));
  // Has no parent and no children, so there are no styles to draw for it.
  const int category = AddStyle(QStringLiteral("Category without styles"));

  // Why is printed when a case fails and names the reason for which no picture is expected.
  const struct
  {
    quint8 Mode;
    QString Key;
    const char *Why;
  } cases[] = {
      {TChartProducerForm::cmGenreYears, QStringLiteral("Polka"), "every track of release year 0"},
      {TChartProducerForm::cmLabelYears, QStringLiteral("Trojan"), "a single year"},
      {TChartProducerForm::cmGenreYears, QStringLiteral("No such genre"), "no tracks"},
      {TChartProducerForm::cmGenreYears, QStringLiteral("Ska' OR '1'='1"), "a key is a value, never SQL"},
      {TChartProducerForm::cmStyleGenres, QStringLiteral("abc"), "a style id that is no number"},
      {TChartProducerForm::cmStyleGenres, QString::number(emptyStyle), "a style without tracks"},
      {TChartProducerForm::cmCategoryStyles, QString::number(category), "a category without styles"},
      {2, QStringLiteral("Ska"), "no chart of that mode"},
  };
  for (const auto &c : cases) {
    // Filled beforehand, so the check below shows that a failed call empties the name rather than
    // leaving it alone.
    QString picture = QStringLiteral("left over");
    EXPECT_FALSE(Producer->ProduceChart(c.Mode, c.Key, picture, QStringLiteral("Caption"))) << c.Why;
    EXPECT_TRUE(picture.isEmpty()) << c.Why;
    EXPECT_TRUE(Producer->PictureFile().isEmpty()) << c.Why;
    EXPECT_FALSE(Producer->Produced()) << c.Why;
  }
  // A refused chart must not leave a file behind, not even an empty one.
  EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();

  // Two years of a genre are enough.
  QString picture;
  EXPECT_TRUE(Producer->ProduceChart(TChartProducerForm::cmGenreYears, QStringLiteral("Ska"), picture));
}

TEST_P(ChartProducerTest, AStyleOfTwentyGenresShowsTheFifteenLargestWithTheLargestAtTheTop)
{
  // The genres below hold 1 to 20 tracks, each number once, so every bar has a definite place and
  // no ties arise.
  const int style = AddStyle(QStringLiteral("Electronic"));
  // Genre 01 has one track, genre 20 twenty; the rows arrive in no helpful order.
  for (const int n : {7, 3, 20, 1, 12, 18, 5, 9, 14, 2, 16, 11, 19, 4, 8, 13, 6, 17, 10, 15})
    AddGenre(QStringLiteral("Genre %1").arg(n, 2, 10, QLatin1Char('0')), style, n);
  // With 40 tracks this genre would take the first place if genres of other styles were let in.
  AddGenre(QStringLiteral("Elsewhere"), AddStyle(QStringLiteral("Other style")), 40);

  QString picture;
  ASSERT_TRUE(Producer->ProduceChart(TChartProducerForm::cmStyleGenres, QString::number(style), picture,
                                     QStringLiteral("Electronic")));
  EXPECT_EQ(Identify(picture), QStringLiteral("JPEG 640x480 100"));
  KeepForViewing(picture, QStringLiteral("chart-style-genres.jpg"));
  const TChartContent &content = Producer->Content();
  EXPECT_TRUE(content.BarChart);
  EXPECT_EQ(content.Title, Format(chartText(7), {QStringLiteral("Electronic")}));
  EXPECT_EQ(content.LeftAxisTitle, chartText(9));
  EXPECT_EQ(content.BottomAxisTitle, chartText(5));
  // The total covers all twenty genres, 1 + 2 + ... + 20 = 210, not only the bars shown, which add
  // up to 195.
  EXPECT_EQ(content.Total, 210);
  // Fatal on a wrong size, as the loop and the legend checks rely on the entries being there.
  ASSERT_EQ(content.Entries.size(), TChartProducerForm::kMaxBars);
  for (int i = 0; i < content.Entries.size(); ++i) {
    // Largest first: entry 0 is genre 20 with 20 tracks, entry 14 is genre 06 with 6. The name is
    // padded to two digits, as it was when the genres were added.
    const int expected = 20 - i;
    EXPECT_EQ(content.Entries.at(i).Label, QStringLiteral("Genre %1").arg(expected, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(content.Entries.at(i).Value, expected);
  }
  EXPECT_EQ(content.Legend.first(), QStringLiteral("Genre 20: 20 tracks"));
  EXPECT_EQ(content.Legend.last(), QStringLiteral("Genre 06: 6 tracks"));
}

TEST_P(ChartProducerTest, ACategoryShowsItsStylesByTheirTracks)
{
  // The category is the parent of Rock and Jazz. The genres hang on the styles, so their tracks
  // reach the category over two steps.
  const int category = AddStyle(QStringLiteral("Popular"));
  const int rock = AddStyle(QStringLiteral("Rock"), category);
  const int jazz = AddStyle(QStringLiteral("Jazz"), category);
  // Rock wins by its sum, 2 + 3 = 5 against 4, although Bebop is the largest single genre in the
  // category.
  AddGenre(QStringLiteral("Hard Rock"), rock, 2);
  AddGenre(QStringLiteral("Punk"), rock, 3);
  AddGenre(QStringLiteral("Bebop"), jazz, 4);
  // Belongs to a style outside the category; its 9 tracks would come first if they were counted.
  AddGenre(QStringLiteral("Outside"), AddStyle(QStringLiteral("Unrelated")), 9);

  QString picture;
  ASSERT_TRUE(Producer->ProduceChart(TChartProducerForm::cmCategoryStyles, QString::number(category), picture,
                                     QStringLiteral("Popular")));
  EXPECT_EQ(Identify(picture), QStringLiteral("JPEG 640x480 100"));
  const TChartContent &content = Producer->Content();
  EXPECT_EQ(content.Title, Format(chartText(8), {QStringLiteral("Popular")}));
  EXPECT_EQ(content.LeftAxisTitle, chartText(10));
  EXPECT_EQ(content.Legend, QStringList({QStringLiteral("Rock: 5 tracks"), QStringLiteral("Jazz: 4 tracks")}));
}

LUMORA_INSTANTIATE_ENGINES(ChartProducerTest);

} // namespace

} // namespace ChartProducerTest_cpp
