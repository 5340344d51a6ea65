/*
 * Writes the track chart for a span of days into the caller's Xml, through a renderer that lives
 * only for this call.
 */
#include "infobrowser/charts/TrackChartRenderClassUnit.h"

void TTrackChartClass::RenderXML(const IDatabaseSession &Session, int Days, const QString &TempFolder, QString &Xml,
                                 const QString &Charset)
{
  RenderChartWith<TTrackChartClass>(Session, TempFolder, Charset,
                                    [&](TTrackChartClass &Renderer) { Renderer.WriteDaysXML(Days, Xml); });
}
