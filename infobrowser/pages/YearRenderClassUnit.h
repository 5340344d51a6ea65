#pragma once

// The year page (page kind 4): the year's share of the collection, the artists who recorded or
// released in it, the artists formed or disbanded in it and five sample albums.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

class TYearRenderClass : public TMIBPageRenderClass
{
public:
  TYearRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  // Year is the page key; a key that is not a whole number gives the page named "N/A" with empty lists.
  void WriteXML(const QString &Year, QString &Xml);
  static void RenderXML(const IDatabaseSession &Session, const QString &Year, const QString &TempFolder, QString &Xml,
                        const QString &Charset);
};
