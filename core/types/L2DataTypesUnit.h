#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// Small carriers that travel with events (as the sender object) and between windows and workers.
// The creator frees them; a listener that needs the values after the event copies them.

// Application event 25.
class TInfoPopupHelper : public TLumoraEventObject
{
public:
  TInfoPopupHelper(const QString &Caption, const QString &Message) : Caption(Caption), Message(Message) {}
  QString Caption;
  QString Message;
};

// Application event 12. Text has every "&" doubled, so a status bar shows it as it stands.
class TStatusBarUpdater : public TLumoraEventObject
{
public:
  TStatusBarUpdater(int PanelIndex, const QString &Text, int ImageIndex)
      : PanelIndex(PanelIndex), Text(Text), ImageIndex(ImageIndex)
  {}
  int PanelIndex;
  QString Text;
  int ImageIndex;
};

// Browser event 86, preceded by application event 17. While one exists, the session's find-more
// flag is on.
class TFindMoreFromSameHelper : public TLumoraEventObject
{
public:
  TFindMoreFromSameHelper(int Kind, const QString &Value);
  ~TFindMoreFromSameHelper() override;
  TFindMoreFromSameHelper(const TFindMoreFromSameHelper &) = delete;
  TFindMoreFromSameHelper &operator=(const TFindMoreFromSameHelper &) = delete;
  QString Value; // the value the other items share
  int Kind;      // 1, 2, 5, 7 or 8
};

// Browser event 87, preceded by application event 16.
class TMusicLibraryFinder : public TLumoraEventObject
{
public:
  TMusicLibraryFinder(int Kind, const QString &Value) : Kind(Kind), Value(Value) {}
  int Kind; // a level id of the music-library tree
  QString Value;
};

// Browser event 175. The search text is a value the receiver binds to its query, never SQL;
// Exact asks for an exact match instead of a containing one.
class TMIBSearchHelper : public TLumoraEventObject
{
public:
  TMIBSearchHelper(const QString &SearchText, int Kind, bool Exact = false)
      : SearchText(SearchText), Kind(Kind), Exact(Exact)
  {}
  QString SearchText;
  int Kind;
  bool Exact;
};

// Browser event 177, preceded by browser event 100.
class TBrowseMIBType : public TLumoraEventObject
{
public:
  TBrowseMIBType(const QVariant &Value, int Kind) : Value(Value), Kind(Kind) {}
  QVariant Value;
  QVariant Kind;
};

// Browser events 81, 89 and 91 (91 with the old name).
class TNewLibraryItem : public TLumoraEventObject
{
public:
  TNewLibraryItem(const QString &LibraryName, int LibraryID) : LibraryName(LibraryName), LibraryID(LibraryID) {}
  QString LibraryName;
  int LibraryID;
  QString OldName;
  int IconIndex = 0;
};

// Browser events 82, 90 and 92 (92 with the old name).
class TNewVolumeItem : public TLumoraEventObject
{
public:
  TNewVolumeItem(const QString &VolumeName, const QString &LibraryName, int VolumeID, int IconIndex, int LibraryID)
      : VolumeName(VolumeName), LibraryName(LibraryName), VolumeID(VolumeID), IconIndex(IconIndex), LibraryID(LibraryID)
  {}
  QString VolumeName;
  QString LibraryName;
  int VolumeID;
  int IconIndex;
  int LibraryID;
  QString OldName;
};

// Browser event 97: four integers of the play-queue record being played.
class TPlaycounterChanger : public TLumoraEventObject
{
public:
  TPlaycounterChanger(int Value1, int Value2, int Value3, int Value4) : Values{Value1, Value2, Value3, Value4} {}
  int Values[4];
};

// Browser event evAlbumPictureChanged's sender: the album item whose picture changed (or none: the
// event's value is the album's id) and the flags of the thumbnail views: [0] the album browser and
// [1] the thumbnail list have already redrawn it, [2] the picture was removed.
class TThumbnailUpdateEvent : public TLumoraEventObject
{
public:
  TThumbnailUpdateEvent(TLumoraEventObject *Item, quint8 Flag1, quint8 Flag2, quint8 Flag3)
      : Item(Item), Flags{Flag1, Flag2, Flag3}
  {}
  TLumoraEventObject *Item; // not owned
  quint8 Flags[3];
};

// A file the tag writer could not save.
struct TSaveErrorItem
{
  QString ExceptionMessage;
  QString ExceptionClass;
  QString FileName;
  QString ErrorReport;
};

// One file's result of the MP3 analysis.
struct TMPEGAnalyzeItem
{
  quint8 Quality = 0; // 1 good, 2 medium, 3 poor, 4 bad, 0 none of them
  QString AnalysisXML;
  bool BadLeadingData = false;
  bool BadVBR = false;
  int SyncErrors = 0;
  bool Incomplete = false;
  int BitrateDistributionIndex = 0;
  bool BadPicture = false;
  int AudioStart = 0;
  int CalculatedBitrate = 0;
  bool NullFile = false;
  bool DamagedAPEv2 = false;
  int AudioSize = 0;
  bool BrokenXing = false;
  bool VBR = false;
};

// One row of the MP3 analyzer window.
struct TMPEGNode : TMPEGAnalyzeItem
{
  QString FileName;
};

// One album of the album lists of the thumbnail and cover views.
class TAlbumTrackListItem : public TLumoraEventObject
{
public:
  int AlbumID = -1;
  QString AlbumName;
  quint8 ReleaseType = 0;
  QString AlbumArtist;
  quint8 AverageRating = 0;
  int ReleaseYear = 0;
  QString Label;
  int TotalCDs = 0;
  QString PicturePath;
  QString FolderPath;

  // The album's name, with " (" + subtitle + ")" behind it when it has one.
  void SetAlbumName(const QString &Name, const QString &Subtitle);
  // First letter upper case; the unknown-artist text when empty.
  void SetAlbumArtist(const QString &Artist);
};

// The values of one track for the naming mask of exported playlists.
struct TPlaylistExportData
{
  QString Path;
  QString FileName;
  QString Artist;
  QString Title;
  QString Subtitle;
  QString Album;
  QString Remix;
  QString CurrentTrack;
  QString TotalTracks;
  QString Bitrate;
  int SongLength = 0;
};

// A saved query ready to run: the conditions as the query controller built them, the readable
// text and the limiter. Running them is the query layer's job, which checks what it runs.
struct TExecQueryObject : TLumoraEventObject
{
  QString TrackCondition;
  QString SubtrackCondition;
  QString QueryText;
  int Limiter[3] = {0, 0, 0};
};

// A folder chosen for adding or synchronising files.
struct TFileVolumeItem
{
  QString Path;
  int VolumeID = -1;
  bool IncludeSubfolders = false;
};

class TFileVolumeList
{
public:
  void Clear();
  int GetCount() const;
  // Raises std::out_of_range outside the list.
  TFileVolumeItem &GetItem(int Index);
  const TFileVolumeItem &GetItem(int Index) const { return const_cast<TFileVolumeList *>(this)->GetItem(Index); }
  void Add(const QString &Path, int VolumeID, bool IncludeSubfolders);
  void Assign(const TFileVolumeList &Other);
  // The folder part of every item's path, once each.
  void GetFolders(QStringList &List) const;
  // The same, reduced to the innermost folders.
  void GetInnermostFolders(QStringList &List) const;
  // The volume of the first item whose folder holds Path or lies inside it (folders compared as
  // cleaned absolute paths ending in "/"). When no item gives a volume, DefaultVolumeID, or the
  // collection's default volume when that is -1; NewVolume then becomes true.
  int FindVolumeID(const QString &Path, int DefaultVolumeID, bool &NewVolume) const;
  void RemoveUnknownVolumes();
  void SortByVolume();
  // "%.2d %s" per item.
  QString GetListText() const;

private:
  std::vector<TFileVolumeItem> FItems;
};

// What the adding job stores of an item that is not an audio file of its own (a grid row, an
// imported track) besides the tags of its tag file.
struct TAddCustomDBItemHelper
{
  QString FileName;   // path and name to store
  int SongLength = 0; // seconds
  int Bitrate = 0;
  int Frequency = 0;
  int Reserved1 = 0;
  int Reserved2 = 0;
  int ItemType = 0; // the item type of imported tracks
  quint8 VBR = 0;
};

class TAddCustomHelperItemClass
{
public:
  TAddCustomHelperItemClass() = default;
  explicit TAddCustomHelperItemClass(const TAddCustomDBItemHelper &Item) : Item(Item) {}
  TAddCustomDBItemHelper Item;
};

using TAddCustomItemList = std::vector<TAddCustomHelperItemClass>;
