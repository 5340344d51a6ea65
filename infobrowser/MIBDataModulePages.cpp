// The page entry points of the information data module.

#include "infobrowser/MIBDataModuleUnit.h"

#include "database/connection/DatabaseCommandHelperUnit.h"
#include "infobrowser/charts/AlbumChartRenderClassUnit.h"
#include "infobrowser/pages/AlbumRenderClassUnit.h"
#include "infobrowser/pages/ArtistRenderClassUnit.h"
#include "infobrowser/pages/CountryRenderClassUnit.h"
#include "infobrowser/pages/GenreCategoryRenderUnit.h"
#include "infobrowser/pages/GenreOverviewRenderUnit.h"
#include "infobrowser/pages/GenreRenderClassUnit.h"
#include "infobrowser/pages/GenreStyleRenderClassUnit.h"
#include "infobrowser/pages/PublisherRenderClassUnit.h"
#include "infobrowser/pages/SearchRenderClassUnit.h"
#include "infobrowser/pages/StartRenderClassUnit.h"
#include "infobrowser/pages/StatisticsRenderUnit.h"
#include "infobrowser/charts/ThreeMonthChartByArtistUnit.h"
#include "infobrowser/charts/TrackChartRenderClassUnit.h"
#include "infobrowser/pages/TrackRenderClassUnit.h"
#include "infobrowser/charts/WeekChartByAlbumUnit.h"
#include "infobrowser/charts/WeekChartByArtistUnit.h"
#include "infobrowser/charts/WeekChartByTrackUnit.h"
#include "infobrowser/pages/YearRenderClassUnit.h"
#include "platform/AdoConnection.h"

namespace {

// The whole text must be a decimal number: " 12 " gives 12, while "12a" and an empty text give -1.
qint64 IdOrNone(const QString &Text)
{
  bool ok = false;
  const qint64 id = Text.trimmed().toLongLong(&ok);
  return ok ? id : -1;
}

} // namespace

// Like the other page methods, this only gathers what the module holds (session, temp folder,
// charset) and lets the render class fill XML. FSession is passed on rather than FMain, so the
// module's own connection is not handed to the page.
void TMIBDataModule::RenderArtistPage(const QString &ArtistName, const QString &StatisticsPicture, QString &XML)
{
  TArtistRenderClass::GetArtistXML(FSession, ArtistName, FHooks.TempFolder, XML, FHooks.Charset, StatisticsPicture);
}

void TMIBDataModule::RenderAlbumPage(const QString &AlbumKey, QString &XML)
{
  TAlbumRenderClass::GetAlbumXML(FSession, AlbumKey, FHooks.TempFolder, XML, FHooks.Charset);
}

void TMIBDataModule::RenderGenrePage(const QString &Genre, const QString &StatisticsPicture, QString &XML)
{
  TGenreRenderClass::RenderXML(FSession, Genre, FHooks.TempFolder, XML, FHooks.Charset, StatisticsPicture);
}

// Year travels as text and is not checked or converted here.
void TMIBDataModule::RenderYearPage(const QString &Year, QString &XML)
{
  TYearRenderClass::RenderXML(FSession, Year, FHooks.TempFolder, XML, FHooks.Charset);
}

void TMIBDataModule::RenderLabelPage(const QString &LabelName, const QString &StatisticsPicture, QString &XML)
{
  TPublisherRenderClass::RenderXML(FSession, LabelName, FHooks.TempFolder, XML, FHooks.Charset, StatisticsPicture);
}

int TMIBDataModule::FindCountryID(TAdoConnection &Connection, const QString &CountryName)
{
  // Looks only, where GetCountryID would insert a missing country; showing a page must not add
  // rows. An invalid QVariant also counts as null, so both "no row" and a NULL give -1. With
  // several rows of one name the lowest id is taken.
  const QVariant id = Connection.ExecuteScalar(
      QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName=? ORDER BY Country_ID"),
      {NotNull(CountryName)});
  return id.isNull() ? -1 : id.toInt();
}

void TMIBDataModule::RenderCountryPage(const QString &CountryName, QString &XML)
{
  // The page needs the id besides the name, so it is looked up first; an unknown country is still
  // rendered, with -1.
  int id = -1;
  {
    // A separate read-committed connection for this one lookup. The inner block destroys it before
    // RenderXML starts, so it is not held open while the page is built.
    std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FSession, ilReadCommitted);
    id = FindCountryID(*own, CountryName);
  }
  TCountryRenderClass::RenderXML(FSession, CountryName, FHooks.TempFolder, XML, FHooks.Charset, id);
}

void TMIBDataModule::RenderSearchPage(const QString &SearchText, int Flags, QString &XML)
{
  // Takes no temp folder, unlike most pages here. Flags is handed on as it comes.
  TSearchRenderClass::RenderXML(FSession, SearchText, Flags, XML, FHooks.Charset);
}

void TMIBDataModule::RenderStartPage(QString &XML)
{
  // Mind the argument order: here and in the statistics page the charset stands before XML, while
  // the artist, album and genre pages take XML first. Charset and temp folder are adjacent, so
  // swapped arguments can be easy to miss.
  TStartRenderClass::RenderXML(FSession, FHooks.TempFolder, FHooks.Charset, XML);
}

void TMIBDataModule::RenderStatisticsPage(QString &XML)
{
  TStatisticsRenderClass::RenderXML(FSession, FHooks.TempFolder, FHooks.Charset, XML);
}

void TMIBDataModule::RenderGenreStylePage(const QString &StyleID, const QString &StatisticsPicture, QString &XML)
{
  // StyleID goes in twice, as the text given and as a number. A text that is no number still
  // reaches the class, with -1 as its id.
  TGenreStyleRenderClass::RenderXML(FSession, StyleID, FHooks.TempFolder, XML, FHooks.Charset, StatisticsPicture,
                                    IdOrNone(StyleID));
}

void TMIBDataModule::RenderGenreCategoryPage(const QString &CategoryID, const QString &StatisticsPicture, QString &XML)
{
  // The same double hand-over as for a style page, with the category's id.
  TGenreCategoryRenderClass::RenderXML(FSession, CategoryID, FHooks.TempFolder, XML, FHooks.Charset, StatisticsPicture,
                                       IdOrNone(CategoryID));
}

void TMIBDataModule::RenderGenreOverviewPage(QString &XML)
{
  // Needs neither an id nor a temp folder, since the overview is not about one entry.
  TGenreOverviewRenderClass::RenderXML(FSession, FHooks.Charset, XML);
}

void TMIBDataModule::RenderTrackPage(int DetailID, QString &XML)
{
  TTrackRenderClass::RenderXML(FSession, DetailID, FHooks.TempFolder, XML, FHooks.Charset);
}

// Pattern for one chart method over a number of days: Name is the method, Class the renderer and
// Days a fixed argument.
#define LUMORA_DEFINE_DAYS_CHART(Name, Class, Days)                                                                    \
  void TMIBDataModule::Name(QString &XML) { Class::RenderXML(FSession, Days, FHooks.TempFolder, XML, FHooks.Charset); }
// The list macro receives the pattern as its argument, so a chart is added in the list and not
// here. The pattern is undefined right after use. Period charts work alike, but their methods also
// take a Date and the pattern supplies Period.
LUMORA_MIB_DAYS_CHARTS(LUMORA_DEFINE_DAYS_CHART)
#undef LUMORA_DEFINE_DAYS_CHART

#define LUMORA_DEFINE_PERIOD_CHART(Name, Class, Period)                                                                \
  void TMIBDataModule::Name(int Date, QString &XML)                                                                    \
  {                                                                                                                    \
    Class::RenderXML(FSession, Date, FHooks.TempFolder, XML, Period, FHooks.Charset);                                  \
  }
LUMORA_MIB_PERIOD_CHARTS(LUMORA_DEFINE_PERIOD_CHART)
#undef LUMORA_DEFINE_PERIOD_CHART
