#pragma once

// One loaded information plug-in library.

#include "plugins/LumoraPluginApi.h"

#include <QLibrary>
#include <QString>

#include <memory>

struct TLumoraGeneralPluginImplEx
{
  QString Name, Version, Helper;
  bool AlbumInfo = false;
  bool ArtistInfo = false;
  bool Lyrics = false;
  bool TrackInfo = false;
  bool Configure = false;
  bool AudioCD = false;
};

class TAbstractPlugin
{
public:
  // The plug-in of FileName, or nullptr (journalled) when the file is no loadable library, has no
  // version export or a version of another program generation, or could be changed by another user.
  // LogStartup journals the plug-in's properties.
  static std::unique_ptr<TAbstractPlugin> Open(const QString &FileName, bool LogStartup);
  ~TAbstractPlugin();
  TAbstractPlugin(const TAbstractPlugin &) = delete;
  TAbstractPlugin &operator=(const TAbstractPlugin &) = delete;

  QString FileName() const { return FFileName; }
  QString GetName() const { return FProperties.Name; }
  const TLumoraGeneralPluginImplEx &Properties() const { return FProperties; }
  bool Busy() const { return FBusy; }
  void SetBusy(bool Value) { FBusy = Value; }
  bool ConfigureSucceeded();

  // Text is the raw answer (the result file's text) or stays empty.
  void QueryAlbum(const QString &PicturePath, const QString &Artist, const QString &Album, QString &Text);
  void QueryArtist(const QString &PicturePath, const QString &Artist, QString &Text);
  void QueryLyrics(const QString &Artist, const QString &Title, QString &Text);
  void QueryTracks(const QString &TrackLengths, const QString &FileNames, const QString &Artist, const QString &Album,
                   QString &Text);
  void QueryAudioCD(const QString &Drive, bool Quiet, QString &Text);

  // The major number of a "2007.0.0.1" version text; -1 when it is none.
  static int MajorVersion(const char *VersionText);

private:
  explicit TAbstractPlugin(const QString &FileName);
  bool load(bool LogStartup);
  template <typename Call> void lookup(bool Bound, int ExceptionCode, bool Quiet, QString &Text, Call &&Export);

  QString FFileName;
  QLibrary FLibrary;
  TLumoraGeneralPluginImplEx FProperties;
  TGetAlbumInfo FGetAlbumInfo = nullptr;
  TGetArtistInfo FGetArtistInfo = nullptr;
  TGetLyrics FGetLyrics = nullptr;
  TGetTrackInfo FGetTrackInfo = nullptr;
  TGetAudioCDInfo FGetAudioCDInfo = nullptr;
  TConfigurePlugin FConfigurePlugin = nullptr;
  bool FBusy = false;
};
