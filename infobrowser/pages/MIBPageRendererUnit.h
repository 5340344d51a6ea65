/*
 * Offers one method per page or chart, each filling XML by calling a static method of the class
 * that renders it. The chart methods are not written out: two macro lists name them with their
 * class and fixed argument, and are expanded once here for the declarations and once in the source
 * file for the definitions. The renderer keeps no page state of its own, only a reference to the
 * data module, from which it takes session, temporary folder and charset at each call.
 */
#pragma once

#include <QString>

// A declaration is enough here, as the class only stores a reference; the source file includes the
// full type.
class TMIBDataModule;

// The chart entry points: name, render class, fixed argument (days, or the period of a date).
#define LUMORA_MIB_DAYS_CHARTS(X)                                                                                      \
  X(RenderArtistChart90Days, TThreeMonthChartByArtist, 90)                                                             \
  X(RenderArtistChart180Days, TThreeMonthChartByArtist, 180)                                                           \
  X(RenderArtistChart360Days, TThreeMonthChartByArtist, 360)                                                           \
  X(RenderArtistChartAllTime, TThreeMonthChartByArtist, -1)                                                            \
  X(RenderAlbumChart90Days, TAlbumChartByArtist, 90)                                                                   \
  X(RenderAlbumChart180Days, TAlbumChartByArtist, 180)                                                                 \
  X(RenderAlbumChart360Days, TAlbumChartByArtist, 360)                                                                 \
  X(RenderAlbumChartAllTime, TAlbumChartByArtist, -1)                                                                  \
  X(RenderTrackChart90Days, TTrackChartClass, 90)                                                                      \
  X(RenderTrackChart180Days, TTrackChartClass, 180)                                                                    \
  X(RenderTrackChart360Days, TTrackChartClass, 360)                                                                    \
  X(RenderTrackChartAllTime, TTrackChartClass, -1)
// Each class serves four periods, told apart by the last number: 1 for the day, 2 the week, 3 the
// month and 4 the year charts. The date is not part of the list, because the caller supplies it at
// each call.
#define LUMORA_MIB_PERIOD_CHARTS(X)                                                                                    \
  X(RenderDayArtistChart, TWeekChartByArtist, 1)                                                                       \
  X(RenderDayAlbumChart, TWeekChartByAlbum, 1)                                                                         \
  X(RenderDayTrackChart, TWeekChartByTrack, 1)                                                                         \
  X(RenderWeekArtistChart, TWeekChartByArtist, 2)                                                                      \
  X(RenderWeekAlbumChart, TWeekChartByAlbum, 2)                                                                        \
  X(RenderWeekTrackChart, TWeekChartByTrack, 2)                                                                        \
  X(RenderMonthArtistChart, TWeekChartByArtist, 3)                                                                     \
  X(RenderMonthAlbumChart, TWeekChartByAlbum, 3)                                                                       \
  X(RenderMonthTrackChart, TWeekChartByTrack, 3)                                                                       \
  X(RenderYearArtistChart, TWeekChartByArtist, 4)                                                                      \
  X(RenderYearAlbumChart, TWeekChartByAlbum, 4)                                                                        \
  X(RenderYearTrackChart, TWeekChartByTrack, 4)

// The information browser's page entry points: the page XML of each page kind, rendered over the
// data module's session with its temporary folder and its pages' declared encoding.
class TMIBPageRenderer
{
public:
  // Only the reference is stored, so the module must outlive the renderer and must not be a
  // temporary.
  explicit TMIBPageRenderer(const TMIBDataModule &Module) : FModule(Module) {}

  // They run on the page worker: every page is read over connections of its own, and a page request
  // never writes the database.
  void RenderArtistPage(const QString &ArtistName, const QString &StatisticsPicture, QString &XML);
  void RenderAlbumPage(const QString &AlbumKey, QString &XML);
  void RenderGenrePage(const QString &Genre, const QString &StatisticsPicture, QString &XML);
  // The year is passed as text and is not checked here.
  void RenderYearPage(const QString &Year, QString &XML);
  void RenderLabelPage(const QString &LabelName, const QString &StatisticsPicture, QString &XML);
  // A country without a row renders the page of country id -1.
  void RenderCountryPage(const QString &CountryName, QString &XML);
  // The search text and the flags both reach the search class as given.
  void RenderSearchPage(const QString &SearchText, int Flags, QString &XML);
  void RenderStartPage(QString &XML);
  void RenderStatisticsPage(QString &XML);
  // StyleID must be a decimal number in text form; other text is rendered as style -1 instead of
  // being refused.
  void RenderGenreStylePage(const QString &StyleID, const QString &StatisticsPicture, QString &XML);
  // CategoryID follows the same rule as StyleID, with -1 for text that is not a number.
  void RenderGenreCategoryPage(const QString &CategoryID, const QString &StatisticsPicture, QString &XML);
  void RenderGenreOverviewPage(QString &XML);
  // Takes a number, unlike the album page, whose key is text.
  void RenderTrackPage(int DetailID, QString &XML);
// Class and Days are not used in the declaration, but the macro must accept them because the list
// passes three arguments per row.
#define LUMORA_DECLARE_DAYS_CHART(Name, Class, Days) void Name(QString &XML);
  LUMORA_MIB_DAYS_CHARTS(LUMORA_DECLARE_DAYS_CHART)
#undef LUMORA_DECLARE_DAYS_CHART
#define LUMORA_DECLARE_PERIOD_CHART(Name, Class, Period) void Name(int Date, QString &XML);
  LUMORA_MIB_PERIOD_CHARTS(LUMORA_DECLARE_PERIOD_CHART)
#undef LUMORA_DECLARE_PERIOD_CHART

private:
  // The values are read from the module anew at each call, so a renderer kept for longer follows
  // later changes in the module. The reference member also means that a renderer can be copied but
  // not assigned.
  const TMIBDataModule &FModule;
};
