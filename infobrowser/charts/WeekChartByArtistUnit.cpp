/*
 * Writes the artist chart of the period around a day number, with a short-lived renderer passed to
 * a lambda.
 */
#include "infobrowser/charts/WeekChartByArtistUnit.h"

void TWeekChartByArtist::RenderXML(const IDatabaseSession &Session, int Date, const QString &TempFolder, QString &Xml,
                                   int Period, const QString &Charset)
{
  RenderChartWith<TWeekChartByArtist>(
      Session, TempFolder, Charset, [&](TWeekChartByArtist &Renderer) { Renderer.WritePeriodXML(Date, Period, Xml); });
}
