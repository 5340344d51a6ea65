/*
 * Renders the album chart on a renderer made for this one call; Xml is filled through the
 * reference the lambda captures.
 */
#include "infobrowser/charts/AlbumChartRenderClassUnit.h"

void TAlbumChartByArtist::RenderXML(const IDatabaseSession &Session, int Days, const QString &TempFolder, QString &Xml,
                                    const QString &Charset)
{
  RenderChartWith<TAlbumChartByArtist>(Session, TempFolder, Charset,
                                       [&](TAlbumChartByArtist &Renderer) { Renderer.WriteDaysXML(Days, Xml); });
}
