#pragma once

// The records of a lookup's outcome and the settings helpers of the information plug-ins.

#include <QString>

struct TAlbumInformationResult
{
  QString PictureFile;
  QString Review;
};

struct TArtistInformationResult
{
  QString PictureFile;
  QString Biography;
  QString Aliases; // comma-separated
};

struct TLyricsInformationResult
{
  QString Lyrics;
};

struct TTrackInformationResult
{
  QString Text;
};

struct TAudioCDResult
{
  QString Text;
};

struct TTrackInputInformation
{
  QString TrackLengths; // whole seconds joined with "|"
  QString FileNames;    // joined with "|"
};

struct TAlbumDetails
{
  bool Picture = false;
  bool Review = false;
};

struct TArtistDetails
{
  bool Picture = false;
  bool Information = false;
  bool Relations = false;
  bool Discography = false;
};

class TPluginTypesHelper
{
public:
  static QString GetResultFileName();
  static QString ReadResultFile();
  static void DeleteResultFile();
  static bool IsResultEmpty();

  // Preferences "Plugins Album Details" ("1" picture, "2" review) and "Plugins Artist Details"
  // ("1" picture, "2" information, "3" relations, "4" discography); all off without settings.
  static TAlbumDetails GetAlbumDetails();
  static TArtistDetails GetArtistDetails();
  static QString AlbumDetailsText(const TAlbumDetails &Details);
  static QString ArtistDetailsText(const TArtistDetails &Details);
};
