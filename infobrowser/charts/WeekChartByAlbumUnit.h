#pragma once

// The chart of the albums played most in the day, week, month or year that holds a date (page kinds 28, 31, 34, 37).

#include "infobrowser/charts/ChartRenderClassUnit.h"

class TWeekChartByAlbum : public TChartRenderClass
{
public:
  TWeekChartByAlbum(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr)
      : TChartRenderClass(TChartItem::Album, Charset, Connection, Session)
  {}

  static void RenderXML(const IDatabaseSession &Session, int Date, const QString &TempFolder, QString &Xml, int Period,
                        const QString &Charset);
};
