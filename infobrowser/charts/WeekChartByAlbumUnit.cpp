/*
 * Writes the album chart of the period around a day number into Xml; the renderer is built, used
 * and dropped within RenderChartWith.
 */
#include "infobrowser/charts/WeekChartByAlbumUnit.h"

void TWeekChartByAlbum::RenderXML(const IDatabaseSession &Session, int Date, const QString &TempFolder, QString &Xml,
                                  int Period, const QString &Charset)
{
  RenderChartWith<TWeekChartByAlbum>(Session, TempFolder, Charset,
                                     [&](TWeekChartByAlbum &Renderer) { Renderer.WritePeriodXML(Date, Period, Xml); });
}
