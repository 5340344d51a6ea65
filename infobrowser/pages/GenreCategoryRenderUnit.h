#pragma once

// The genre category page (page kind 12): a category with its definition, its styles and their
// genres that tracks use, a featured genre with five sample albums, and five highlight albums.

#include "infobrowser/pages/GenreStyleRenderClassUnit.h"

class TGenreCategoryRenderClass : public TGenreTreeRenderClass
{
public:
  TGenreCategoryRenderClass(const QString &Charset, TAdoConnection *Connection,
                            const IDatabaseSession *Session = nullptr);

  void WriteXML(qint64 CategoryId, const QString &StatisticsPicture, QString &Xml);
  static void RenderXML(const IDatabaseSession &Session, const QString &CategoryKey, const QString &TempFolder,
                        QString &Xml, const QString &Charset, const QString &StatisticsPicture, qint64 CategoryId);
};
