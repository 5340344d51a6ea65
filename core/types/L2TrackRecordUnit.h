#pragma once

#include <QString>

// The records of the track lists: kept apart from the other shared data types, which most of the
// program includes, so that a change here rebuilds only what uses track lists.

// The texts of a track-list record, in the record's order.
enum TInfoText : quint8 {
  itLibraryName,
  itVolumeName,
  itFormatName,
  itEncoder,
  itFileName,
  itLengthText,
  itPlaylistID,
  itAlbumArtist,
  itPartOfSeries,
  itTaggingTime,
  itStudio,
  itArtistSortOrder,
  itAlbumSortOrder,
  itTitleSortOrder,
  itAlbum,
  itArtist,
  itBandOrch,
  itBPM,
  itComment,
  itComposer,
  itConductor,
  itCopyright,
  itEncodedBy,
  itGenre,
  itLanguage,
  itLyricist,
  itMedia,
  itMood,
  itSpareText,
  itOrgArtist,
  itOrgTitle,
  itOrgLyricist,
  itPath,
  itProduced,
  itPublisher,
  itPreference,
  itRemix,
  itSituation,
  itAlbumSubtitle,
  itSoftwareSettings,
  itSubtitle,
  itTempo,
  itTitle,
  itGrouping,
  itCatalogID,
  itISRC,
  itFileOwner,
  itAddedDate,
  itAlbumArtistSortOrder,
  itTextCount
};

// The numbers of a track-list record.
struct TInfoNumbers
{
  double LastPlayed = 0; // date-time, 0 none
  double Played = 0;     // date-time of one history entry, 0 none
  double TrackGain = 0;  // dB
  double AlbumGain = 0;  // dB
  qint64 FileSize = 0;   // bytes
  qint32 VolumeID = 0;
  qint32 Bitrate = 0;   // kbit/s
  qint32 Frequency = 0; // Hz
  qint32 Length = 0;    // seconds
  qint32 FileDate = 0;  // DOS date-time, 0 none, -1 unreadable
  qint32 OrderID = 0;
  qint32 PlayCounter = 0;
  qint32 OrgYear = 0;
  qint32 PictureCount = 0;
  qint32 RecYear = 0;
  qint32 RelYear = 0;
  qint32 DiscNumber = 0;
  qint32 DiscCount = 0;
  qint32 TrackNumber = 0;
  qint32 TrackCount = 0;
  qint32 AlbumID = 0;     // -1 in the file browser
  qint32 Obscure = 0;     // 0-255
  qint32 DetailID = 0;    // file browser: -1 not in the database, -2 not an audio file
  qint32 MixMaster = 0;   // 1 for a file with subtracks and for its subtrack rows
  quint8 AudioFormat = 0; // TAudioFileType
  quint8 ChannelMode = 0;
  quint8 ItemType = 0;
  quint8 TagFlags = 0;
  quint8 Available = 0;
  quint8 EncodingMode = 0; // 0 CBR, 1 VBR
  quint8 Quality = 0;
  quint8 ReleaseType = 0;
  quint8 Rating = 0; // 0-255
  quint8 HasMultipleComments = 0;
  quint8 SubtrackRow = 0;
  quint8 IsCover = 0;
  quint8 NotAudio = 0;
};

// The record of one row of a track list. A list holds up to a few hundred thousand of them, and
// most of their texts are empty: only the texts that are set take room, and equal texts handed
// in as one QString share their characters.
struct TInfoStruct : TInfoNumbers
{
  TInfoStruct() = default;
  TInfoStruct(const TInfoStruct &Other);
  TInfoStruct(TInfoStruct &&Other) noexcept;
  TInfoStruct &operator=(TInfoStruct Other) noexcept;
  ~TInfoStruct();

  QString Text(TInfoText Field) const;
  void SetText(TInfoText Field, const QString &Value);
  // Every text at once, one per field in field order (itTextCount of them): the fills of large
  // lists set a record's texts with one allocation.
  void AssignTexts(QString *Values);

private:
  int slot(TInfoText Field) const;
  quint64 FTextMask = 0;
  QString *FTexts = nullptr; // one per bit of FTextMask, in field order
};

// Item types of a track-list row: audio files with stream properties, and items without a file.
inline bool IsAudioItemType(int ItemType)
{
  return ItemType == 0 || ItemType == 1 || ItemType == 2 || ItemType == 5 || ItemType == 6 || ItemType == 7 ||
         ItemType == 9 || ItemType == 11;
}
inline bool IsFilelessItemType(int ItemType) { return ItemType == 4 || ItemType == 10 || ItemType >= 12; }

// Statistics of a track list's selection.
struct TSelectionStruct
{
  qint32 SelectedCount = 0;
  qint64 TotalSize = 0;
  QString TotalLength; // "%.2d:%.2d:%.2d"
  qint32 AverageBitrate = 0;
  qint64 AverageSize = 0;
  QString AverageLength; // "N/A" when nothing is selected
  double AverageRating = 0;
};
