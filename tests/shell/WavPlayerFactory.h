#pragma once

// Players for the running program that play into a WAV file on a test clock: the built-in player
// ("Player Type" 1) only.

#include "player/BassPlayerUnit.h"
#include "player/PlayerManagerUnit.h"
#include "player/engine/AudioEngineUnit.h"
#include "player/engine/PlayerClockUnit.h"

#include <QString>

namespace lumora::test {

inline TPlayerManager::TPlayerFactory WavPlayerFactory(TVirtualPlayerClock &Clock, const QString &WavFile)
{
  return [&Clock, WavFile](int Type) -> std::unique_ptr<TAbstractPlayer> {
    if (Type != 1)
      return nullptr;
    return std::make_unique<TBassPlayer>(
        &Clock, std::make_unique<TGstAudioOutput>(Clock, "wavenc ! filesink location=\"" + WavFile + "\"", 500));
  };
}

} // namespace lumora::test
