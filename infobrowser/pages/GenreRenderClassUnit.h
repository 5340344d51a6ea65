#pragma once

// The genre page (page kind 3): a genre's place in the genre tree, its share of all tracks, its
// years, its definition, its artists, five sample artists and the other genres of its style.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

class TGenreRenderClass : public TMIBPageRenderClass
{
public:
  TGenreRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  void WriteXML(const QString &GenreName, const QString &StatisticsPicture, QString &Xml);
  static void RenderXML(const IDatabaseSession &Session, const QString &GenreName, const QString &TempFolder,
                        QString &Xml, const QString &Charset, const QString &StatisticsPicture);
};
