#pragma once

// The chart of the albums played most in the last 90, 180 or 360 days or over all time (page kinds 19 to 22).

#include "infobrowser/charts/ChartRenderClassUnit.h"

class TAlbumChartByArtist : public TChartRenderClass
{
public:
  TAlbumChartByArtist(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr)
      : TChartRenderClass(TChartItem::Album, Charset, Connection, Session)
  {}

  static void RenderXML(const IDatabaseSession &Session, int Days, const QString &TempFolder, QString &Xml,
                        const QString &Charset);
};
