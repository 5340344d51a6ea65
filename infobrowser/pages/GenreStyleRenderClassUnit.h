#pragma once

// The genre style page (page kind 11): a style with its category, definition and genres, a
// featured genre with five sample albums, and five highlight albums of the style. The featured
// genre and the highlights are written the same way on the genre category page.

#include "infobrowser/pagedata/MIBPageSectionsUnit.h"

#include <QList>

class TGenreTreeRenderClass : public TMIBPageRenderClass
{
public:
  using TMIBPageRenderClass::TMIBPageRenderClass;

protected:
  // The genre and its id written on the page, in writing order.
  void WriteGenre(const QVariant &Id, const QVariant &Name, const QString &Indent);
  // featured-genre (a genre of the page's list drawn at random, with five sample albums) when
  // the list is not empty, then AlbumHighlights from the page's statement; PicturePart names the
  // pictures ("_stylealbum_", "_categoryalbum_").
  void WriteFeaturedAndHighlights(const QString &HighlightSql, qint64 Id, const QString &PicturePart);
  QString Definition(qint64 Id);

  QList<qint64> FGenres;

private:
  QByteArray AlbumPicture(const QVariant &AlbumId);
};

class TGenreStyleRenderClass : public TGenreTreeRenderClass
{
public:
  TGenreStyleRenderClass(const QString &Charset, TAdoConnection *Connection, const IDatabaseSession *Session = nullptr);

  void WriteXML(qint64 StyleId, const QString &StatisticsPicture, QString &Xml);
  // StyleKey is the page's key as text; StyleId decides the page.
  static void RenderXML(const IDatabaseSession &Session, const QString &StyleKey, const QString &TempFolder,
                        QString &Xml, const QString &Charset, const QString &StatisticsPicture, qint64 StyleId);
};
