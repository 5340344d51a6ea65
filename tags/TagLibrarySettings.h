#pragma once

// What the tag library (tags/ and audiofile/) asks of the layers above it. The program installs
// every one of these at start-up (shell/program/LumoraCompositionRootUnit.h).

#include <QString>

#include <functional>

// What the tag library takes from the application's options: every preference it follows is
// answered here and nowhere else. The application installs an implementation over its settings
// store and session, and without one the defaults below apply (headless use, tests).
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
  // Cache "Override Readonly": read-only files are made writable for a save.
  virtual bool OverrideReadonly() const { return false; }
  // Preferences "Use APE2": MP3 files get their tags as APEv2.
  virtual bool UseAPE2() const { return false; }
  // Preferences "Save TDTG": saves stamp the tagging time.
  virtual bool SaveTaggingTime() const { return false; }
  // Preferences "BASS ReplayGain Mode": 1 track gain, 2 album gain, anything else none.
  virtual int ReplayGainMode() const { return 0; }
  // The application's temporary folder, ending with "/".
  virtual QString TempFolder() const;
};

// The installed settings (the caller keeps ownership); nullptr restores the defaults.
void InstallTagLibrarySettings(ITagLibrarySettings *Settings);
bool TagLibrarySettingsInstalled();
const ITagLibrarySettings &TagLibrarySettings();

namespace WMASupport {
// The notice the user can switch off, shown while WMA support is off; unset: a journal line.
void InstallUnavailableNotice(std::function<void()> Notice);
bool UnavailableNoticeInstalled();
} // namespace WMASupport
