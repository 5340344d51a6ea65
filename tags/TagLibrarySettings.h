#pragma once

#include <QString>

// What the tag library takes from the application's options. The library reads them only through
// this interface; the application installs an implementation over its settings store, and without
// one the defaults below apply (headless use, tests).
class ITagLibrarySettings
{
public:
  virtual ~ITagLibrarySettings() = default;

  // Preferences "True ID3v23": write version 2.3 strictly.
  virtual bool TrueID3v23() const { return false; }
  // Preferences "Compatible Mode": "00" appended to written BPM texts.
  virtual bool CompatibleMode() const { return false; }
  // Preferences "Save MMJB rating": the rating also as a MusicMatch preference comment.
  virtual bool SaveMMJBRating() const { return false; }
  // Preferences "Write iTunes Tags": the compilation frame "TCMP".
  virtual bool WriteITunesTags() const { return false; }
  // Preferences\Cache "PadSize": the size a written ID3v2 tag is padded up to.
  virtual int PadSize() const { return 2048; }
  // Preferences "Write ID3v2.4".
  virtual bool WriteID3v24() const { return false; }
  // Drop sort-order frames equal to their plain frame when writing.
  virtual bool DropEqualSortOrders() const { return false; }
  // The application's temporary folder, ending with "/".
  virtual QString TempFolder() const;
};

// The installed settings (the caller keeps ownership); nullptr restores the defaults.
void InstallTagLibrarySettings(ITagLibrarySettings *Settings);
const ITagLibrarySettings &TagLibrarySettings();
