/*
 * Keeps the process's current player in one atomic pointer, null until set.
 */
#include "core/app/L2CurrentPlayerUnit.h"

#include <atomic>

namespace {
std::atomic<IL2Player *> GPlayer{nullptr};
}

IL2Player *L2CurrentPlayer() { return GPlayer.load(); }
void SetL2CurrentPlayer(IL2Player *Player) { GPlayer.store(Player); }
