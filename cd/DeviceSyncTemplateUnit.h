#pragma once

// A device synchronisation set kept as a template file ("#lumora_device_sync"): which playlists,
// smart playlists and folders go to which device folder, and the values a portable-device
// destination needs. The synchronisation uses the device and the items; every other value is read
// and written back unchanged.

#include "tagtools/FRWTemplateUnit.h"

#include <QList>
#include <QString>

#include <stdexcept>

// A template file that lacks an attribute it must have, or cannot be written.
class EDeviceSyncTemplate : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

enum TDeviceItemType : quint8 { ditPlaylist = 1, ditSmartPlaylist = 2, ditFolder = 3 };

struct TDeviceItem
{
  quint8 Type = 0;
  qint32 ID = 0;       // the playlist's database id for a playlist, else 0
  QString FileName;    // playlist name, smart-playlist template file or folder
  QString Description; // the shown name; a smart playlist's name without ".xml"
};

class TDeviceSyncTemplate
{
public:
  inline static const QString kTemplateId = QStringLiteral("#lumora_device_sync");

  QString Version;
  QString Description;
  QString FileName;
  QString DeviceName;
  QString DevicePath;
  bool Saved = false;
  quint8 SyncMode = 0;
  QString Serial;
  bool DeleteItems = false;
  quint8 EncodingMode = 0;
  bool UseFlacGain = false;
  quint8 LamePreset = 0;
  quint8 FlacCompression = 0;
  quint8 OggQuality = 0;
  bool UseMP3Gain = false;
  bool UseOggGain = false;
  QString LameCustom;
  bool UseTranscoding = false;
  bool MP3GainTrackGain = false;
  bool OggGainTrackGain = false;
  bool MP3GainVerbose = false;
  bool OggGainVerbose = false;
  bool FlacGainVerbose = false;
  bool TransferImages = false;
  bool TransferThumbs = false;
  QString DestObjectID;
  QString DestName;
  TFRW_TemplateHandling DirFields;

  void AddItem(quint8 Type, qint32 ID, const QString &FileName, const QString &Description);
  void ClearItems() { FItems.clear(); }
  int ItemCount() const { return int(FItems.size()); }
  const TDeviceItem &GetItem(int Index) const { return FItems.at(Index); }
  const QList<TDeviceItem> &Items() const { return FItems; }

  void SetDeviceName(const QString &Value) { DeviceName = Value; }
  void SetDevicePath(const QString &Value) { DevicePath = Value; }
  void SetSaved(bool Value) { Saved = Value; }
  // The device is forgotten; the items stay.
  void Reset();

  // A missing file resets the device and keeps the items; a file that is not well formed empties
  // the items and leaves the rest; another kind of template empties the items and resets the
  // device. Raises EDeviceSyncTemplate for a missing required attribute (what was read before it
  // keeps its new value).
  void LoadFromFile(const QString &FileName);
  // Writes the template through a temporary file; raises EDeviceSyncTemplate when it cannot.
  void SaveToFile(const QString &FileName, const QString &Description);
  // The text SaveToFile writes.
  QByteArray FileBytes(const QString &Description) const;

  void SetTranscodingDefaults();

private:
  QList<TDeviceItem> FItems;
};
