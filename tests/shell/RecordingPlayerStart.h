#pragma once

// The program started with a recording player in place of its own.

#include "CollectionTestSupport.h"
#include "RecordingPlayer.h"

namespace lumora::test {

// Runs Script in the started program; the player the main window made is the recording one, on
// Clock (the system clock when none is given).
inline void StartWithRecordingPlayer(const std::function<void(TLumoraMainForm &, TRecordingPlayer &)> &Script,
                                     TPlayerClock *Clock = nullptr)
{
  TRecordingPlayer *player = nullptr;
  Start(
      [&](TLumoraMainForm &Form) {
        ASSERT_TRUE(player);
        Script(Form, *player);
      },
      [&](int) -> std::unique_ptr<TAbstractPlayer> {
        auto made = std::make_unique<TRecordingPlayer>(Clock);
        player = made.get();
        return made;
      });
}

} // namespace lumora::test
