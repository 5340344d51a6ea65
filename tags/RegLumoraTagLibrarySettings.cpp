/*
 * Forwards each preference to the settings store or to the session at the moment of the call and
 * keeps no copy. WriteID3v24 and DropEqualSortOrders are not overridden, so they keep the false of
 * ITagLibrarySettings.
 */
#include "tags/RegLumoraTagLibrarySettings.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"

namespace {

// Before the application object exists (and after it is gone) the store's defaults apply.
template <typename T> T FromStore(T (TRegLumora::*Getter)(), T Default)
{
  // T is deduced from both arguments, so Default must have exactly the getter's return type.
  TL2Global *global = L2Global();
  return global ? (global->Settings().*Getter)() : Default;
}

} // namespace

bool TRegLumoraTagLibrarySettings::TrueID3v23() const { return FromStore(&TRegLumora::GetTrueID3v23, false); }
// Without the global object this gives true, as WriteITunesTags does, while the base class answers
// false for both.
bool TRegLumoraTagLibrarySettings::CompatibleMode() const { return FromStore(&TRegLumora::GetCompatibleMode, true); }
bool TRegLumoraTagLibrarySettings::SaveMMJBRating() const { return FromStore(&TRegLumora::GetSaveMMJBRating, false); }
bool TRegLumoraTagLibrarySettings::WriteITunesTags() const { return FromStore(&TRegLumora::GetWriteITunesTags, true); }
int TRegLumoraTagLibrarySettings::PadSize() const { return FromStore(&TRegLumora::GetPadSize, 2048); }
bool TRegLumoraTagLibrarySettings::OverrideReadonly() const { return TLumoraSession::GetSession()->OverrideReadonly(); }
bool TRegLumoraTagLibrarySettings::UseAPE2() const { return TLumoraSession::GetSession()->UseAPE2(); }
bool TRegLumoraTagLibrarySettings::SaveTaggingTime() const { return TLumoraSession::GetSession()->SaveTDTG(); }
int TRegLumoraTagLibrarySettings::ReplayGainMode() const { return TLumoraSession::GetSession()->BASSReplayGainMode(); }

QString TRegLumoraTagLibrarySettings::TempFolder() const
{
  TL2Global *global = L2Global();
  // The qualified name calls the base version directly; an unqualified call would recurse
  // endlessly.
  return global ? global->GetTempFolder() : ITagLibrarySettings::TempFolder();
}
