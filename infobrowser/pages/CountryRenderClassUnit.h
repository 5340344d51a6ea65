#pragma once

// The country page (page kind 6): the country's share of the collection, its artists, five
// sample artists with pictures and its labels.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

class TCountryRenderClass : public TMIBPageRenderClass
{
public:
  TCountryRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  void WriteXML(const QString &CountryName, qint64 CountryId, QString &Xml);
  static void RenderXML(const IDatabaseSession &Session, const QString &CountryName, const QString &TempFolder,
                        QString &Xml, const QString &Charset, qint64 CountryId);
};
