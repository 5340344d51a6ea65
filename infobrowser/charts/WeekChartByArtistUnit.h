#pragma once

// The chart of the artists played most in the day, week, month or year that holds a date (page kinds 27, 30, 33, 36).

#include "infobrowser/charts/ChartRenderClassUnit.h"

class TWeekChartByArtist : public TChartRenderClass
{
public:
  TWeekChartByArtist(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr)
      : TChartRenderClass(TChartItem::Artist, Charset, Connection, Session)
  {}

  static void RenderXML(const IDatabaseSession &Session, int Date, const QString &TempFolder, QString &Xml, int Period,
                        const QString &Charset);
};
