#pragma once

#include "player/outside/MprisRemoteUnit.h"
#include "viewkit/NowPlayingListUnit.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// The remote control of the outside player of "Player Type" 4 through its MPRIS 2 service. The
// functions are the transport and list commands the program sends; the component reports changes of
// play state, current track and list length. It looks at the player as soon as the player announces
// a change of its properties, and every 100 ms when it cannot hear those announcements (every second
// otherwise, for a player that changes without saying so). Its list is the player's TrackList, so it
// is also the play queue of Winamp mode when the player has one.
class TWinAmpCtr : public QObject, public IOutsidePlayerList
{
  Q_OBJECT
public:
  enum TPlayState : quint8 { psStop, psPlay, psPause, psReserved };
  enum TPlaySequence : quint8 { psqNext, psqRandom };
  using TNotify = std::function<void()>;

  explicit TWinAmpCtr(TMprisRemote Remote);
  ~TWinAmpCtr() override;

  TMprisRemote &Remote() { return FRemote; }

  // ---- The commands
  bool WinampIsRunning() const { return FRemote.IsRunning(); }
  bool WinampStart() const { return FRemote.Start(); }
  bool WinampHasTrackList() const { return FRemote.HasTrackList(); }
  // 1 playing, 3 paused, 0 stopped (also without a player).
  int WinampGetPlayState() const;
  int WinampGetPosition() const;    // ms
  int WinampGetTrackLength() const; // seconds
  void WinampSeek(int Ms) const;
  void WinampSetPlaylistPos(int Position) const;
  void WinampSetVolume(int Volume) const; // 0..255
  int WinampGetVolume() const;
  int WinampGetPlaylistPos() const; // 0-based; 0 when none, as the track number reads 1
  int WinampGetTrackNumber() const { return WinampGetPlaylistPos() + 1; }
  bool WinampGetShuffle() const;
  void WinampSetShuffle(bool Value) const;
  void WinampPrevious() const;
  void WinampNext() const;
  void WinampStop() const;
  // Resumes when paused, else (re)starts the current entry; only with entries in the list.
  void WinampPlay() const;
  void WinampUnpause() const;
  void WinampPause() const;
  // Adds the file and plays it; without a TrackList the player opens it in place of its current one,
  // and returns at once: the watch follows the player until it plays the file (see SetOnOpened).
  void WinampPlayFile(const QString &FileName) const;
  // The file of entry Number (1-based); false when there is none.
  bool WinampGetPlaylistFile(int Number, QString &FileName) const;
  // The file the player plays now; empty when none.
  QString GetCurrentFile() const;

  // ---- The outside list of Winamp mode
  void ClearPlaylist() override;
  void EnqueueFile(const QString &FileName) override;
  int GetPlaylistLength() override;
  int GetPlaylistPosition() override;
  QString GetPlaylistFile(int Position) override;
  void PlayPlaylistEntry(int Position) override;

  // ---- The watch
  TPlayState PlayState() const;
  void SetPlayState(TPlayState State) const;
  void ResetTrack() { FLastTrackNumber = -1; }
  void Poll();
  // The time between two looks at the player, announcements aside.
  int PollInterval() const { return FPollTimer.interval(); }
  void SetPollInterval(int Ms) { FPollTimer.setInterval(Ms); }
  bool HearsAnnouncements() const { return FHearsAnnouncements; }
  void SetOnPlayChange(TNotify Handler) { FOnPlayChange = std::move(Handler); }
  void SetOnTrackChange(TNotify Handler) { FOnTrackChange = std::move(Handler); }
  void SetOnListChange(TNotify Handler) { FOnListChange = std::move(Handler); }
  // A player without a track list that was handed a file: told once the player has loaded it and
  // reports it playing.
  void SetOnOpened(TNotify Handler) { FOnOpened = std::move(Handler); }
  // A file handed to a player without a track list is not yet loaded, or not yet reported playing.
  bool IsOpening() const { return !FOpening.isEmpty(); }
  // What PlayPlaylistEntry tells the Winamp player: before, the entry's file, after.
  void SetEntryChangeHooks(TNotify Begin, std::function<void(const QString &)> EntryFile, TNotify End);

private Q_SLOTS:
  void propertiesChanged(const QString &Interface, const QVariantMap &Changed, const QStringList &Invalidated);

private:
  QStringList tracks() const { return FRemote.Tracks(); }
  // The next step of a file handed to a player without a track list, as the player reports it.
  void advanceOpening();

  TMprisRemote FRemote;
  QTimer FPollTimer;
  // Several announcements of one change make one look.
  QTimer FAnnouncedPoll;
  bool FHearsAnnouncements = false;
  int FLastListLength = 0;
  TPlayState FLastPlayState = psStop;
  int FLastTrackNumber = 0;
  QString FLastTrackFile;
  // The file handed to a player without a track list, until the player reports it playing.
  enum class TOpenStep : quint8 { Loading, Pausing, Resuming };
  QString FOpening;
  TOpenStep FOpenStep = TOpenStep::Loading;
  int FOpenNudges = 0;
  QElapsedTimer FOpenedAt;
  TNotify FOnPlayChange, FOnTrackChange, FOnListChange, FOnOpened;
  TNotify FBeginEntry, FEndEntry;
  std::function<void(const QString &)> FEntryFile;
};
