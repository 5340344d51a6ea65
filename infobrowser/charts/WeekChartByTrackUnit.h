#pragma once

// The chart of the tracks played most in the day, week, month or year that holds a date (page kinds 29, 32, 35, 38).

#include "infobrowser/charts/ChartRenderClassUnit.h"

class TWeekChartByTrack : public TChartRenderClass
{
public:
  TWeekChartByTrack(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr)
      : TChartRenderClass(TChartItem::Track, Charset, Connection, Session)
  {}

  static void RenderXML(const IDatabaseSession &Session, int Date, const QString &TempFolder, QString &Xml, int Period,
                        const QString &Charset);
};
