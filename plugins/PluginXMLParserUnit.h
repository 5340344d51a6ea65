/*
 * Holds the parsed answer as a tree that the parser owns: one artist, a list of relations and a
 * list of albums, which in turn own their tracks. Callers construct the parser, call Parse() once
 * and then read through the index functions. The pointers they get belong to the tree and end with
 * it.
 */
#pragma once

// The reader of information plug-in answers: the object tree of one result file.

#include "platform/xml/XmlDocument.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TTrackItem
{
public:
  explicit TTrackItem(bool UseCapitalizer) : FUseCapitalizer(UseCapitalizer) {}
  bool UseCapitalizer() const { return FUseCapitalizer; }

  int Number = 0;
  // -1 stands for a value that was not given or could not be read; Number and Length use 0
  // instead.
  int Disc = -1;
  int RecordingYear = -1;
  int Length = 0;
  QString Title, SortName, Artist, Composer, Language, Genre, Bpm, Remix, Subtitle, Media, Lyrics, Comment;

private:
  bool FUseCapitalizer;
};

class TAlbumItem
{
public:
  QString Name, Artist, SortName, CdDrive, PictureFile, ReleaseDate, Label, CatalogNumber, Composer, Review;
  int CurrentCd = -1;
  int TotalCds = -1;
  int ReleaseYear = -1;
  int ReleaseType = 0;
  QStringList Moods, Styles;
  std::vector<std::unique_ptr<TTrackItem>> Tracks;

  int TrackCount() const { return int(Tracks.size()); }
  // Returns nullptr for an index outside 0 to TrackCount() - 1.
  TTrackItem *Track(int Index) const;
};

class TRelationItem
{
public:
  QString Name;
  quint8 RelationType = 0;
};

class TArtistItem
{
public:
  QString Name;
  bool IsGroup = false;
  // Set when an artistinfo element was found, even if it held no usable field.
  bool HasInformation = false;
  QString SortName, PictureFile;
  int FormedYear = -1;
  QString FormedDate;
  int DisbandedYear = -1;
  QString DisbandedDate, BornName, HomeCountry, Biography;
  QStringList Aliases, Urls;
};

class TPluginXMLParser
{
public:
  // A text that is not well-formed XML leaves the tree empty; nothing is raised.
  explicit TPluginXMLParser(const QString &XmlText);
  // Meant for a single call: a second one would append the albums and relations again, as nothing
  // is cleared first.
  void Parse();

  const TArtistItem &Artist() const { return FArtist; }
  int AlbumCount() const { return int(FAlbums.size()); }
  TAlbumItem *Album(int Index) const;
  int RelationCount() const { return int(FRelations.size()); }
  TRelationItem *Relation(int Index) const;

private:
  void parseArtistInfo(const LumoraXml::TXmlElement &Info);
  void parseRelations(const LumoraXml::TXmlElement &List);
  void parseAlbum(const LumoraXml::TXmlElement &Element);
  void parseTracks(TAlbumItem &Album, const LumoraXml::TXmlElement &Tracks);

  LumoraXml::TXmlDocument FDocument;
  bool FUseCapitalizer = false;
  TArtistItem FArtist;
  std::vector<std::unique_ptr<TAlbumItem>> FAlbums;
  std::vector<std::unique_ptr<TRelationItem>> FRelations;
};
