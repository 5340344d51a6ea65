/*
 * Hands WritePeriodXML a track renderer bound to the session, so that Date and Period choose the
 * plays counted into the caller's Xml.
 */
#include "infobrowser/charts/WeekChartByTrackUnit.h"

void TWeekChartByTrack::RenderXML(const IDatabaseSession &Session, int Date, const QString &TempFolder, QString &Xml,
                                  int Period, const QString &Charset)
{
  RenderChartWith<TWeekChartByTrack>(Session, TempFolder, Charset,
                                     [&](TWeekChartByTrack &Renderer) { Renderer.WritePeriodXML(Date, Period, Xml); });
}
