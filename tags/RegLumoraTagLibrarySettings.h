#pragma once

// The tag preferences of the program's settings store and session: the one object that answers the
// tag library. The options the user changes during a run live in the session, the others are read
// from the store when asked, so a change reaches the next save without a restart.

#include "tags/TagLibrarySettings.h"

class TRegLumoraTagLibrarySettings : public ITagLibrarySettings
{
public:
  bool TrueID3v23() const override;
  bool CompatibleMode() const override;
  bool SaveMMJBRating() const override;
  bool WriteITunesTags() const override;
  int PadSize() const override;
  bool OverrideReadonly() const override;
  bool UseAPE2() const override;
  bool SaveTaggingTime() const override;
  int ReplayGainMode() const override;
  QString TempFolder() const override;
};
