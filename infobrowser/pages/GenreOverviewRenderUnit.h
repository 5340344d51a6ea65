#pragma once

// The genre overview (page kind 13): the categories, their styles and the genres that tracks use,
// and every genre that belongs to no style.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

class TGenreOverviewRenderClass : public TMIBPageRenderClass
{
public:
  TGenreOverviewRenderClass(const QString &Charset, TAdoConnection *Connection,
                            const IDatabaseSession *Session = nullptr);

  void WriteXML(QString &Xml);
  static void RenderXML(const IDatabaseSession &Session, const QString &Charset, QString &Xml);
};
