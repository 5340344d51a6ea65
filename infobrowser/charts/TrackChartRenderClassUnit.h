#pragma once

// The chart of the tracks played most in the last 90, 180 or 360 days, or over all time by their stored play counters (page kinds 23 to 26).

#include "infobrowser/charts/ChartRenderClassUnit.h"

class TTrackChartClass : public TChartRenderClass
{
public:
  TTrackChartClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr)
      : TChartRenderClass(TChartItem::Track, Charset, Connection, Session)
  {}

  static void RenderXML(const IDatabaseSession &Session, int Days, const QString &TempFolder, QString &Xml,
                        const QString &Charset);
};
