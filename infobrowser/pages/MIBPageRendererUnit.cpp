// The page entry points of the information browser.

#include "infobrowser/pages/MIBPageRendererUnit.h"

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

// Turns a page key into an id, ignoring surrounding blanks. Text that is not entirely a decimal
// number, or that exceeds 64 bits, gives -1: " 42 " becomes 42, while "4x" and blank text become
// -1. Zero and negative numbers pass unchanged.
qint64 IdOrNone(const QString &Text)
{
  bool ok = false;
  const qint64 id = Text.trimmed().toLongLong(&ok);
  return ok ? id : -1;
}

} // namespace

void TMIBPageRenderer::RenderArtistPage(const QString &ArtistName, const QString &StatisticsPicture, QString &XML)
{
  TArtistRenderClass::GetArtistXML(FModule.Session(), ArtistName, FModule.TempFolder(), XML, FModule.Charset(),
                                   StatisticsPicture);
}

// The key is handed on as text; nothing is parsed here.
void TMIBPageRenderer::RenderAlbumPage(const QString &AlbumKey, QString &XML)
{
  TAlbumRenderClass::GetAlbumXML(FModule.Session(), AlbumKey, FModule.TempFolder(), XML, FModule.Charset());
}

void TMIBPageRenderer::RenderGenrePage(const QString &Genre, const QString &StatisticsPicture, QString &XML)
{
  TGenreRenderClass::RenderXML(FModule.Session(), Genre, FModule.TempFolder(), XML, FModule.Charset(),
                               StatisticsPicture);
}

void TMIBPageRenderer::RenderYearPage(const QString &Year, QString &XML)
{
  TYearRenderClass::RenderXML(FModule.Session(), Year, FModule.TempFolder(), XML, FModule.Charset());
}

// Label pages are rendered by the publisher class, which receives the label's name as its key.
void TMIBPageRenderer::RenderLabelPage(const QString &LabelName, const QString &StatisticsPicture, QString &XML)
{
  TPublisherRenderClass::RenderXML(FModule.Session(), LabelName, FModule.TempFolder(), XML, FModule.Charset(),
                                   StatisticsPicture);
}

// The only entry point that queries the database itself: the country class needs an id besides the
// name, so the id is looked up first and both are passed on.
void TMIBPageRenderer::RenderCountryPage(const QString &CountryName, QString &XML)
{
  int id = -1;
  {
    // The block releases the lookup's connection before rendering starts; the page is then read
    // through the session, not through this connection.
    std::unique_ptr<TAdoConnection> own = TDatabaseCommandHelper::CreateConnection(FModule.Session(), ilReadCommitted);
    id = TMIBDataModule::FindCountryID(*own, CountryName);
  }
  TCountryRenderClass::RenderXML(FModule.Session(), CountryName, FModule.TempFolder(), XML, FModule.Charset(), id);
}

// Takes no temporary folder, unlike most of the pages. Flags is passed on unchanged.
void TMIBPageRenderer::RenderSearchPage(const QString &SearchText, int Flags, QString &XML)
{
  TSearchRenderClass::RenderXML(FModule.Session(), SearchText, Flags, XML, FModule.Charset());
}

// Folder and charset come before the result here, whereas the pages above pass the result between
// them. Both are texts, so an exchange of the two may go unnoticed by the compiler.
void TMIBPageRenderer::RenderStartPage(QString &XML)
{
  TStartRenderClass::RenderXML(FModule.Session(), FModule.TempFolder(), FModule.Charset(), XML);
}

void TMIBPageRenderer::RenderStatisticsPage(QString &XML)
{
  TStatisticsRenderClass::RenderXML(FModule.Session(), FModule.TempFolder(), FModule.Charset(), XML);
}

// The key is passed twice, as text and as a number, and the style class uses only the number. A
// key that is not a number asks for style -1, and the page is still rendered.
void TMIBPageRenderer::RenderGenreStylePage(const QString &StyleID, const QString &StatisticsPicture, QString &XML)
{
  TGenreStyleRenderClass::RenderXML(FModule.Session(), StyleID, FModule.TempFolder(), XML, FModule.Charset(),
                                    StatisticsPicture, IdOrNone(StyleID));
}

// Works as for the style page: the text form is ignored by the category class, and an unreadable
// key becomes category -1.
void TMIBPageRenderer::RenderGenreCategoryPage(const QString &CategoryID, const QString &StatisticsPicture,
                                               QString &XML)
{
  TGenreCategoryRenderClass::RenderXML(FModule.Session(), CategoryID, FModule.TempFolder(), XML, FModule.Charset(),
                                       StatisticsPicture, IdOrNone(CategoryID));
}

// The overview has no pictures, so no temporary folder is passed.
void TMIBPageRenderer::RenderGenreOverviewPage(QString &XML)
{
  TGenreOverviewRenderClass::RenderXML(FModule.Session(), FModule.Charset(), XML);
}

void TMIBPageRenderer::RenderTrackPage(int DetailID, QString &XML)
{
  TTrackRenderClass::RenderXML(FModule.Session(), DetailID, FModule.TempFolder(), XML, FModule.Charset());
}

// Defines one chart method per row of the list in the header. The row RenderArtistChart90Days, for
// example, becomes a method that calls TThreeMonthChartByArtist::RenderXML with 90 as its second
// argument. Each class in the list must therefore offer a static RenderXML taking its arguments in
// this order.
#define LUMORA_DEFINE_DAYS_CHART(Name, Class, Days)                                                                    \
  void TMIBPageRenderer::Name(QString &XML)                                                                            \
  {                                                                                                                    \
    Class::RenderXML(FModule.Session(), Days, FModule.TempFolder(), XML, FModule.Charset());                           \
  }
// The declarations are expanded from the same list, so a row added there yields both the
// declaration and the definition. The period charts below work alike, except that the date comes
// second and the period follows the result.
LUMORA_MIB_DAYS_CHARTS(LUMORA_DEFINE_DAYS_CHART)
#undef LUMORA_DEFINE_DAYS_CHART

#define LUMORA_DEFINE_PERIOD_CHART(Name, Class, Period)                                                                \
  void TMIBPageRenderer::Name(int Date, QString &XML)                                                                  \
  {                                                                                                                    \
    Class::RenderXML(FModule.Session(), Date, FModule.TempFolder(), XML, Period, FModule.Charset());                   \
  }
LUMORA_MIB_PERIOD_CHARTS(LUMORA_DEFINE_PERIOD_CHART)
#undef LUMORA_DEFINE_PERIOD_CHART
