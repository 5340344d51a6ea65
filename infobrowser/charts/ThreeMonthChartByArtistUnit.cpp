/*
 * Renders the artist chart over a span of days: RenderChartWith prepares the renderer and
 * WriteDaysXML fills the caller's Xml.
 */
#include "infobrowser/charts/ThreeMonthChartByArtistUnit.h"

void TThreeMonthChartByArtist::RenderXML(const IDatabaseSession &Session, int Days, const QString &TempFolder,
                                         QString &Xml, const QString &Charset)
{
  RenderChartWith<TThreeMonthChartByArtist>(
      Session, TempFolder, Charset, [&](TThreeMonthChartByArtist &Renderer) { Renderer.WriteDaysXML(Days, Xml); });
}
