#pragma once

// The chart of the artists played most in the last 90, 180 or 360 days or over all time (page kinds 15 to 18).

#include "infobrowser/charts/ChartRenderClassUnit.h"

class TThreeMonthChartByArtist : public TChartRenderClass
{
public:
  TThreeMonthChartByArtist(const QString &Charset, TAdoConnection *Connection,
                           const IDatabaseSession *Session = nullptr)
      : TChartRenderClass(TChartItem::Artist, Charset, Connection, Session)
  {}

  static void RenderXML(const IDatabaseSession &Session, int Days, const QString &TempFolder, QString &Xml,
                        const QString &Charset);
};
