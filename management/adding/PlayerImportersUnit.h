#pragma once

// Taking over the library of another player: its tracks are read from the library file, each
// track's tag values go into a prepared ID3v2 tag file (the cache file), and the adding job adds
// them to one volume the user picks, with the stream values the library gives. The audio files
// themselves are never opened for writing.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "core/types/L2DataTypesUnit.h"

class QWidget;
class QXmlStreamReader;
struct TAddFilesContext;

// Reports of the importers' long steps: text, position, maximum.
using TImportProgress = std::function<void(const QString &Text, int Position, int Max)>;

struct TITunesItem
{
  QString Name, Artist, Composer, Album, Grouping, Genre;
  int Size = 0, TotalTime = 0, DiscNumber = 0, DiscCount = 0, TrackNumber = 0, TrackCount = 0, Year = 0, BPM = 0,
      BitRate = 0, SampleRate = 0;
  QString Comments;
  int Rating = 0;
  bool Compilation = false;
  QString Location, CacheFile;
  int FormatCode = 0;
};

struct TMMImportItem
{
  QString Artist, Album, Title, Path;
  int Year = 0;
  QString Genre;
  int FileLength = 0, SongLength = 0, Rating = 0, Bitrate = 0, SamplingFrequency = 0;
  bool VBR = false;
  int BPM = 0, PlayCounter = 0;
  double LastTimePlayed = 0;
  QString CacheFile;
  int FormatCode = 0;
};

// The cache files and added-item records of a list of tracks, for the adding job.
struct TImportedTracks
{
  QStringList CacheFiles;
  TAddCustomItemList Items;
};

class TITunesImporter
{
public:
  // Reads the library (only MPEG tracks are kept) and writes the cache files.
  explicit TITunesImporter(const QString &FileName, TImportProgress Progress = {});
  ~TITunesImporter();

  // The user's music folder + "iTunes/".
  static QString GetDefaultFolder();
  // A library Location as a file name: the URL's path percent-decoded as UTF-8; Windows paths
  // keep their drive and use "/".
  static QString LocationToFileName(const QString &Location);
  static int MapRating(int Rating);

  int Count() const { return static_cast<int>(FItems.size()); }
  const TITunesItem &GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  // Values of a type the importer does not read, "key text" each.
  const QStringList &Unhandled() const { return FUnhandled; }
  TImportedTracks Tracks() const;

private:
  void ReadLibrary(const QString &FileName);
  void ReadTrack(QXmlStreamReader &Xml);
  void WriteCacheFiles();

  TImportProgress FProgress;
  std::vector<TITunesItem> FItems;
  QStringList FUnhandled;
};

class TMMImporter
{
public:
  explicit TMMImporter(TImportProgress Progress = {});
  ~TMMImporter();

  // "MediaMonkey/MediaMonkey.mdb" in the user's music folder.
  static QString DatabaseFile();
  static int MapRating(int Rating);
  // Reads the database through mdbtools and writes the cache files; raises std::runtime_error.
  void ReadDatabase(const QString &FileName);

  int Count() const { return static_cast<int>(FItems.size()); }
  const TMMImportItem &GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  TImportedTracks Tracks() const;

private:
  void WriteCacheFiles();

  TImportProgress FProgress;
  std::vector<TMMImportItem> FItems;
};

// The whole imports: the volume is asked for first ("Select Volume"); without one "Misc Strings"
// 298 is shown and nothing is read.
class TItunesImportManager
{
public:
  static void Import(const TAddFilesContext &Context, const QString &FileName, QWidget *Parent = nullptr);
  // Asks for the library file in GetDefaultFolder and imports it.
  static void ChooseAndImport(const TAddFilesContext &Context, QWidget *Parent = nullptr);
};

class TWMPImportManager
{
public:
  // Windows Media Player keeps no library here: the user is told so (numbered text 299).
  static void Import(const TAddFilesContext &Context, QWidget *Parent = nullptr);
};

class TMMImportManager
{
public:
  static bool IsAvailable();
  static void Import(const TAddFilesContext &Context, QWidget *Parent = nullptr);
};

// The volume the imported tracks go to; -1 after telling the user that none was chosen.
int ChooseImportVolume(const TAddFilesContext &Context, QWidget *Parent);
// Adds the tracks to the volume behind the adding job's progress window.
void AddImportedTracks(const TAddFilesContext &Context, quint8 Mode, const TImportedTracks &Tracks, int VolumeId,
                       QWidget *Parent);

struct TAddMusicWizardActions;
class QObject;
// The three "Import Database" actions of the Add Music Wizard, owned by Owner.
void AddPlayerImportActions(TAddMusicWizardActions &Actions, const TAddFilesContext &Context, QObject *Owner,
                            QWidget *Parent);
