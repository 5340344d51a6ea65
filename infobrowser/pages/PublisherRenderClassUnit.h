#pragma once

// The label page (page kind 5): the label's profile, web address and picture, its albums, five
// sample albums and the artists of its tracks.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

class TPublisherRenderClass : public TMIBPageRenderClass
{
public:
  TPublisherRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  void WriteXML(const QString &LabelName, const QString &StatisticsPicture, QString &Xml);
  static void RenderXML(const IDatabaseSession &Session, const QString &LabelName, const QString &TempFolder,
                        QString &Xml, const QString &Charset, const QString &StatisticsPicture);
};
