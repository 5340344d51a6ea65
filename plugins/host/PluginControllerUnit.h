#pragma once

// The information plug-in host: finds the plug-ins of its folder and runs the five kinds of lookup
// through them, in the order the user keeps per kind. Everything runs on the GUI thread, one
// lookup at a time (there is one result file).

#include "plugins/host/AbstractPluginUnit.h"
#include "plugins/PluginTypesHelperUnit.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Writes album, artist and lyrics answers into the library.
class IPluginResultWriter
{
public:
  virtual ~IPluginResultWriter() = default;
  virtual void ApplyAlbumResult(const QString &Text, int AlbumID, TAlbumInformationResult &Result) = 0;
  virtual void ApplyArtistResult(const QString &Text, const QString &ArtistName, TArtistInformationResult &Result) = 0;
  virtual void ApplyLyricsResult(const QString &Text, int DetailID, QString &Lyrics) = 0;
};

class TPluginController
{
public:
  // Arguments: the command line, whose switch LOG_STARTUP journals every plug-in's properties.
  explicit TPluginController(const QString &PluginFolder, const QStringList &Arguments = QCoreApplication::arguments());
  ~TPluginController();
  TPluginController(const TPluginController &) = delete;
  TPluginController &operator=(const TPluginController &) = delete;

  // Not owned; without one, album, artist and lyrics answers are not applied.
  void SetResultWriter(IPluginResultWriter *Writer) { FWriter = Writer; }

  QString PluginFolder() const { return FPluginFolder; }
  void ScanPlugins();
  int GetPluginCount() const { return int(FPlugins.size()); }
  TAbstractPlugin *GetPlugin(int Index) const;
  // The first plug-in whose full file name (display name) contains Name, ignoring case; -1 for
  // none and for an empty Name.
  int IndexOfFileName(const QString &Name) const;
  int IndexOfName(const QString &Name) const;

  void QueryAlbumInformation(const QString &Artist, const QString &Album, int AlbumID, TAlbumInformationResult &Result);
  void QueryArtistInformation(const QString &SearchArtist, const QString &Artist, TArtistInformationResult &Result);
  void QueryLyrics(const QString &Artist, const QString &Title, int DetailID, TLyricsInformationResult &Result);
  void QueryTrackInformation(const QString &Artist, const QString &Album, const TTrackInputInformation &Input,
                             TTrackInformationResult &Result);
  void QueryAudioCD(TAudioCDResult &Result);
  void QueryAudioCDFromAll(const QString &Drive, TAudioCDResult &Result);

  // The file names of the plug-ins "in_*", "bass.so" and "libmusicbrainz.so" belong to other
  // programs' libraries.
  static bool IsForeignLibraryName(const QString &FileName);

private:
  template <typename Call> QString askInOrder(const QString &List, Call &&Lookup);

  QString FPluginFolder;
  bool FLogStartup;
  std::vector<std::unique_ptr<TAbstractPlugin>> FPlugins;
  IPluginResultWriter *FWriter = nullptr;
};
