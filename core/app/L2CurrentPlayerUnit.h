#pragma once

// The least that the layers below the playback subsystem know of a player: what the application
// object forwards to it. The players derive from this through the tag library's view of them.
class IL2Player
{
public:
  virtual ~IL2Player() = default;
  // True for the built-in player.
  virtual bool IsInternalPlayer() const { return false; }
  // The ReplayGain factor of the file that now plays; only the built-in player uses it.
  virtual void SetReplayGainFactor(double /*Factor*/) {}
  // Starts an outside player that does not run yet; true when it had to start it.
  virtual bool EnsureStarted() { return false; }
};

// The one current player of the process (not owned); nullptr when there is none. Safe to read
// from any thread; written on the main thread.
IL2Player *L2CurrentPlayer();
void SetL2CurrentPlayer(IL2Player *Player);
