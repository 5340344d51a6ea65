/*
 * Plays a current track or stream on an engine with several decks and carries it over to the next
 * one, with or without a crossfade. Two items take turns as active and inactive: the song timer
 * watches the active one, PreloadNextTrack opens the follower on the other, and SwitchToNextTrack
 * frees the old deck and swaps the roles. A fade at the end of a track swaps them when it is done;
 * a fade the user asked for swaps them at once, with FadingOut marking the old track as still
 * sounding. Positions are kept in bytes here, while the engine counts frames.
 */
#include "player/BassPlayerUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/cdio/CDAudioReader.h"
#include "player/ShoutcastSourceUnit.h"
#include "player/engine/PlayerClockUnit.h"

#include <gst/gst.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Shared by all players and read when the output is opened, so a change has no effect on an output
// already open.
std::atomic<bool> GEqualizerUnavailable{false};

// Rounds to whole frames before multiplying, so the result falls on a frame boundary. Negative
// times become 0, which SetTrackPoints relies on for short tracks.
qint64 SecondsToBytes(double Seconds)
{
  return qMax<qint64>(0, std::llround(Seconds * kEngineRate)) * kEngineBytesPerFrame;
}

double BytesToSeconds(qint64 Bytes) { return static_cast<double>(Bytes / kEngineBytesPerFrame) / kEngineRate; }

// Looks the names up in GStreamer's registry and stops at the first hit. The lookup returns a
// reference that has to be given back. The calls here are made only when VersionOK is true.
bool HasDecoder(std::initializer_list<const char *> Names)
{
  for (const char *name : Names) {
    if (GstElementFactory *factory = gst_element_factory_find(name)) {
      gst_object_unref(factory);
      return true;
    }
  }
  return false;
}

bool HasAACDecoder() { return HasDecoder({"avdec_aac", "faad", "fdkaacdec"}); }
bool HasALACDecoder() { return HasDecoder({"avdec_alac"}); }

TRegLumora *Settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

// A file, or a track of the audio CD in a drive ("<drive>/TrackNN.cda"), which is no file.
bool SourceExists(const QString &FileName)
{
  return QFile::exists(FileName) || CDDriveAccess::ParseTrackLocator(FileName);
}

// Any failure, exceptions included, gives the neutral factor 1.0, so unreadable tags never keep a
// file from playing.
double ReplayGainOfFile(const QString &FileName)
{
  try {
    TVXAAudioFile file;
    if (file.LoadFromFile(FileName))
      return file.GetReplayGainFactor();
  } catch (...) {}
  return 1.0;
}

} // namespace

void TBassPlayer::SetEqualizerUnavailable(bool Unavailable) { GEqualizerUnavailable = Unavailable; }

TBassPlayer::TBassPlayer(TPlayerClock *Clock, std::unique_ptr<TAudioOutput> Output) : TAbstractPlayer(Clock)
{
  SongTimer = std::make_unique<TPlayerTimer>(this->Clock(), 350, [this] { OnInternalSongTimer(); });
  SongTimer->SetEnabled(true);
  FExtensions = {"*.MP3", "*.MP2", "*.OGG", "*.FLA", "*.FLAC", "*.MPC", "*.MP+"};
  VersionOK = TAudioEngine::GStreamerAvailable();
  if (VersionOK && HasAACDecoder()) {
    FExtensions << "*.M4A"
                << "*.MP4"
                << "*.M4P";
    LogMessage(QStringLiteral("BASS_AAC found - format registered"), llInfo);
  } else {
    LogMessage(QStringLiteral("BASS_AAC not found - format not registered"), llInfo);
  }
  FExtensions << "*.WMA"
              << "*.WMF"
              << "*.APE"
              << "*.CDA"
              << "*.WAV"
              << "*.WAVE";
  State = psStopped;
  TRegLumora *settings = Settings();
  Volume = settings ? qBound(0, settings->GetPlayerVolume(), 255) : 127;
  UseCrossfader = settings ? settings->GetBASSUseCrossfader() : true;
  CrossfadeLength = static_cast<quint8>(settings ? settings->GetBASSCrossfadeInterval() : 6);
  // The main window sets the start again whenever it applies the settings.
  CrossfadeStart = static_cast<quint8>(settings ? settings->GetBASSCrossfadeStart() : 10);
  // An output handed in by the caller takes the place of the GStreamer one, and the device and
  // buffer settings are then not read.
  if (!Output) {
    Output = std::make_unique<TGstAudioOutput>(
        this->Clock(), TGstAudioOutput::SinkForDevice(settings ? settings->GetBASSSoundDevice() : -1),
        settings ? settings->GetBASSBuffer() : 500);
  }
  FEngine = std::make_unique<TAudioEngine>(this->Clock(), std::move(Output));
  // The three handlers answer the end of a deck, the end of a volume slide and a new stream title.
  // Each compares the deck with the items as they are now, because the roles may have swapped
  // since the notice was asked for; a deck that matches no case is ignored.
  FEngine->SetNotices(TAudioEngine::TNotices{[this](int Deck) {
                                               if (FadingOut && Deck == InactiveStream().Stream)
                                                 DropFadedOutTrack();
                                               else if (Deck == ActiveStream().Stream ||
                                                        Deck == InactiveStream().Stream)
                                                 PlayEndSync();
                                             },
                                             [this](int Deck) {
                                               // During a fade the user asked for, the rising track
                                               // is already the active one, and the end of its
                                               // slide only clears away the old track. In a fade at
                                               // the end of a track it is still the inactive one,
                                               // and the switch follows now.
                                               if (FadingOut && Deck == ActiveStream().Stream)
                                                 DropFadedOutTrack();
                                               else if (Deck == InactiveStream().Stream)
                                                 FadeInDoneSync();
                                             },
                                             [this](int Deck, const QString &Title) {
                                               if (Deck == ActiveStream().Stream)
                                                 StreamTitleReceived(Title);
                                             }});
}

TBassPlayer::~TBassPlayer()
{
  // The order matters: the timer's callback uses this object and the engine, and the Shoutcast
  // source was built on a reference to the engine. Both go first, the engine last.
  SongTimer.reset();
  FShoutcast.reset();
  if (TRegLumora *settings = Settings())
    settings->SetPlayerVolume(GetVolumeToStore());
  FEngine.reset();
}

void TBassPlayer::Log(const QString &Text) const
{
  if (TL2Global *global = L2Global())
    global->AddPlayerLogLine(Text);
}

void TBassPlayer::Initialize(QObject *MainWindow)
{
  Window = MainWindow;
  FShoutcast.reset();
  openOutput();
}

// Called by Initialize and again by Play as long as no output has opened. On failure the reason
// stays in FOutputProblem, and nothing below the Initialized test is set up.
void TBassPlayer::openOutput()
{
  if (VersionOK) {
    QString error;
    Initialized = FEngine->Initialise(&error);
    FOutputProblem = Initialized ? QString() : error;
    if (Initialized) {
      LogMessage(HasAACDecoder() ? QStringLiteral("BASS_AAC found and loaded") : QStringLiteral("BASS_AAC not found"),
                 llInfo);
      LogMessage(HasALACDecoder() ? QStringLiteral("BASS_ALAC found and loaded")
                                  : QStringLiteral("BASS_ALAC not found"),
                 llInfo);
      TRegLumora *settings = Settings();
      if (settings && settings->GetBASSLoadSHOUTCast())
        FShoutcast = std::make_unique<TShoutcastSource>(*FEngine);
    } else {
      LogMessage(QStringLiteral("The sound output could not be opened: ") + error, llWarning);
    }
  }
  if (!Initialized)
    return;
  EqualizerAvailable = !GEqualizerUnavailable;
  BandCount = EqualizerAvailable ? kEqualizerBandCount : 0;
  BandGains.fill(0);
  // SetVolume ignores calls until Initialized is true, so the volume read in the constructor
  // reaches the engine only here.
  SetVolume(Volume);
  TRegLumora *settings = Settings();
  EqualizerOn = settings ? settings->GetEqualizer() : false;
  LoadEqualizerSettings();
}

bool TBassPlayer::CanPlay(const QString &FileName) const
{
  // The list holds upper-case patterns, so "song.flac" is looked up as "*.FLAC". A name without a
  // suffix is never playable.
  const QString suffix = QFileInfo(FileName).suffix();
  return !suffix.isEmpty() && FExtensions.contains(QStringLiteral("*.") + suffix.toUpper());
}

// ---- Loading and starting

// Length, preload point and end point of a file's deck. A file whose length the decoder does not
// know yet gets neither point; they are set once the length is known. The length is read once: the
// decoder may learn it between two reads, and a length taken as known but read as unknown (0) would
// put both points at the start and fade into the next track at once.
void TBassPlayer::SetTrackPoints(TBassAudioItem &Item)
{
  const qint64 frames = FEngine->Length(Item.Stream);
  Item.Length = qMax<qint64>(0, frames) * kEngineBytesPerFrame;
  // A negative length means the decoder does not know it yet. Item.Length is then 0, and
  // LengthKnown is what tells this from an empty file.
  Item.LengthKnown = frames >= 0;
  const double length = BytesToSeconds(Item.Length);
  if (UseCrossfader) {
    // With a start of 10, a track of 180 s gets its preload point at 170 s. Tracks under 12 s are
    // joined without a fade. CannotCrossfade belongs to the player and not to the item, so loading
    // the incoming track also settles how it is joined.
    if (length >= 12) {
      Item.CrossfadePoint = SecondsToBytes(length - CrossfadeStart);
      CannotCrossfade = false;
    } else {
      CannotCrossfade = true;
    }
  }
  if (!UseCrossfader || CannotCrossfade) {
    // SecondsToBytes keeps the point at 0 for tracks shorter than the preload time.
    const double s = length - 6;
    // Without a fade, a track of 180 s is preloaded at 173.9 s.
    Item.CrossfadePoint = SecondsToBytes(s <= 0.1 ? s - 0.2 : s - 0.1);
  }
  // Takes whichever of the two lies nearer the end, 0.1 s or 1024 bytes before it.
  Item.EndPoint = qMax(SecondsToBytes(length - 0.1), Item.Length - 1024);
}

void TBassPlayer::LoadNewSong(TBassAudioItem &Item, const QString &FileName)
{
  // Stays set until the item has been started. A deck that ends meanwhile does not switch into a
  // half-loaded item: HandlePlayEndSync queues the switch instead.
  Loading = true;
  Log(QStringLiteral("[LoadNewSong]: ") + FileName);
  Item.NextPreloaded = false;
  if (Item.Stream) {
    FEngine->Free(Item.Stream);
    Item.Stream = 0;
  }
  QString error;
  if (Item.IsURL) {
    Item.FileName = FileName;
    if (FileName.toLower().contains(QLatin1String("mms://"))) {
      Log(QStringLiteral("No source for mms streams: ") + FileName);
      Item.Stream = 0;
    } else {
      Item.Stream = FEngine->Open(FileName, true, &error);
    }
    // A stream has no end to prepare for, so it gets no points and a neutral gain.
    Item.CrossfadePoint = 0;
    Item.Length = 0;
    Item.ReplayGain = 1.0;
    StreamLoaded = Item.Stream != 0;
    if (StreamLoaded) {
      // Clears the equalizer before SetUpStream, which switches it on again with the current bands
      // if it is enabled.
      ClearEqualizerHandles(&Item);
      SetUpStream(Item);
    }
  } else {
    StreamLoaded = false;
    Item.FileName = FileName;
    SetGainStage(false, &Item);
    RemovePluginLink(Item);
    PrescanStreams = TLumoraSession::GetSession()->BASSAccurateVBR();
    Item.Stream = FEngine->Open(FileName, false, &error);
    StreamLoaded = Item.Stream != 0;
    if (StreamLoaded) {
      Item.ReplayGain = ReplayGainOfFile(FileName);
      ClearEqualizerHandles(&Item);
      SetUpStream(Item);
      // With the crossfader off SetTrackPoints leaves this flag alone, so the value of an earlier
      // track is cleared here first.
      if (&Item == &ActiveStream())
        CannotCrossfade = false;
      SetTrackPoints(Item);
    }
  }
  if (!StreamLoaded && !error.isEmpty())
    Log(QStringLiteral("Could not open ") + FileName + QStringLiteral(": ") + error);
}

void TBassPlayer::StartPlay(TBassAudioItem &Item)
{
  // Arms the item again: SwitchFlag marks a track whose switch has been carried out, and the end
  // of this one has yet to be handled.
  Item.SwitchFlag = false;
  Log(QStringLiteral("SwitchFlag set: ") + Item.FileName);
  if (Item.IsURL) {
    if (Item.Stream && FEngine->Play(Item.Stream, true)) {
      // Title notices move from the active deck to the new one; the active item may be this very
      // item or the stream that is about to be replaced.
      TBassAudioItem &active = ActiveStream();
      if (active.MetaSync) {
        FEngine->SetTitleNotice(active.Stream, false);
        active.MetaSync = false;
      }
      FEngine->SetTitleNotice(Item.Stream, true);
      Item.MetaSync = true;
      State = psPlaying;
      const QString title = FEngine->CurrentTitle(Item.Stream);
      TLumoraSession::GetSession()->SetStreamTitle(title.isEmpty() ? QStringLiteral("<No Metadata Recived>")
                                                                   : title.left(255));
    } else {
      State = psStopped;
    }
  } else {
    Log(QStringLiteral("[StartPlay]: ") + Item.FileName);
    if (Item.Stream && FEngine->Play(Item.Stream, true)) {
      // An end notice is asked for files only. A stream that dries up is caught by the stall
      // checks of the song timer.
      FEngine->SetEndNotice(Item.Stream, true);
      Item.EndSync = true;
      State = psPlaying;
    } else {
      State = psStopped;
    }
  }
  Loading = false;
}

void TBassPlayer::Play(const QString &FileName)
{
  TAbstractPlayer::Play(FileName);
  // An output that did not answer at the start may have answered since.
  if (!Initialized && VersionOK)
    openOutput();
  if (!Initialized)
    return;
  if (UseCrossfader && TLumoraSession::GetSession()->BASSCrossfadeOnDoubleclick() &&
      (State == psPlaying || State == psPaused)) {
    // The chosen track is the current one at once (for the queue, the strip and the desktop) while
    // what played fades out behind it. A choice made during a fade is carried out the same way:
    // the track that was fading in for the end of the current one was not asked for and goes.
    if (!TVXAClassHelper::IsStreamURL(FileName) && !(SourceExists(FileName) && CanPlay(FileName)))
      return;
    if (Crossfading && !FadingOut)
      DropIncomingTrack();
    // Stays true while the new track is announced; BeginNewTrack clears it after FirePlayEnd and
    // DoTrackChange.
    CrossfadeByPlay = true;
    FadeLengthOverride = CrossfadeLength;
    SkipTo(FileName);
    return;
  }
  const bool isStream = TVXAClassHelper::IsStreamURL(FileName);
  ActiveStream().IsURL = isStream;
  IsStreamPlaying = isStream;
  // Stop announces a state change of its own, so listeners see the player stopped before the new
  // track is announced.
  if (State == psPlaying || State == psPaused)
    Stop();
  FreeStreams();
  if (isStream || (SourceExists(FileName) && CanPlay(FileName))) {
    // While the file loads, length, position and volume are reported as 0; StartPlay then sets
    // playing or stopped.
    State = psNoFile;
    CurrentFile = FileName;
    // Set again because FreeStreams went back to item 0, which may not be the item that was active
    // above.
    ActiveStream().IsURL = isStream;
    LoadNewSong(ActiveStream(), FileName);
    StartPlay(ActiveStream());
    DoTrackChange();
    FireStateChange();
    // A copy-protected file opens but does not play: the user is told why.
    if (State != psPlaying && TVXAClassHelper::IsWMAFile(FileName)) {
      TVXAAudioFile file;
      if (file.LoadFromFile(FileName) && file.IsProtected())
        MessageDlg(GetMiscString(357), mtInformation, mbOK, mrOk);
    }
  }
}

// Empties both items and makes item 0 the active one. State, CurrentFile and Crossfading are left
// to the caller.
void TBassPlayer::FreeStreams()
{
  SetGainStage(false, &ActiveStream());
  for (TBassAudioItem &item : FItems) {
    if (item.Stream)
      FEngine->Free(item.Stream);
    item.Stream = 0;
    item.EndSync = item.MetaSync = item.SlideSync = false;
    item.NextPreloaded = false;
    item.FileName.clear();
  }
  ActiveIndex = 0;
  FadingOut = false;
}

void TBassPlayer::Stop()
{
  if (StreamLoaded) {
    SetGainStage(false, &ActiveStream());
    RemovePluginLink(ActiveStream());
  }
  CurrentFile.clear();
  FreeStreams();
  State = psStopped;
  Crossfading = false;
  FireStateChange();
}

void TBassPlayer::TogglePause()
{
  if (State == psPlaying) {
    FEngine->Pause(ActiveStream().Stream);
    // During a crossfade both decks sound, so both have to be paused and resumed together;
    // otherwise the other track would play on alone.
    if (Crossfading)
      FEngine->Pause(InactiveStream().Stream);
    State = psPaused;
  } else if (State == psPaused) {
    FEngine->Play(ActiveStream().Stream, false);
    if (Crossfading)
      FEngine->Play(InactiveStream().Stream, false);
    State = psPlaying;
  } else {
    return;
  }
  FireStateChange();
}

int TBassPlayer::GetLengthMs() const
{
  if (State == psNoFile || !ActiveStream().Stream)
    return 0;
  const qint64 frames = FEngine->Length(ActiveStream().Stream);
  // An unknown length is reported as 0, the same as no track.
  return frames < 0 ? 0 : static_cast<int>(std::llround(frames * 1000.0 / kEngineRate));
}

int TBassPlayer::GetLength() const { return GetLengthMs() / 1000; }

int TBassPlayer::GetPosition() const
{
  if (State == psNoFile || !ActiveStream().Stream)
    return 0;
  const qint64 frames = qMax<qint64>(0, FEngine->Position(ActiveStream().Stream));
  // Rounded to milliseconds first and then cut to whole seconds: 59.9996 s gives 60, 59.9 s gives
  // 59.
  return static_cast<int>(std::llround(frames * 1000.0 / kEngineRate)) / 1000;
}

void TBassPlayer::SetPosition(int Seconds)
{
  // Seeking is refused during a crossfade, as both slides were measured from the old position.
  if (Crossfading || !Initialized || !ActiveStream().Stream)
    return;
  const qint64 lengthMs = GetLengthMs();
  qint64 targetMs = static_cast<qint64>(Seconds) * 1000;
  // A target past the end is ignored, not clamped. With an unknown length, counted as 0 here, only
  // a seek to the start gets through.
  if (targetMs > lengthMs)
    return;
  // Leaves at least 2 s to play so that a fade still has room: in a track of 200 s a seek to 199 s
  // lands at 198 s.
  if (UseCrossfader && targetMs > lengthMs - 2000)
    targetMs = qMax<qint64>(0, lengthMs - 2000);
  const qint64 frame = targetMs * kEngineRate / 1000;
  FEngine->SetPosition(ActiveStream().Stream, frame);
  // The seek may have jumped past the preload point, so it is tested at once instead of at the
  // next tick.
  TestIfNextSongShouldBePreloaded(frame * kEngineBytesPerFrame);
}

int TBassPlayer::GetVolume() const { return Initialized && State != psNoFile ? Volume : 0; }

void TBassPlayer::SetVolume(int NewVolume)
{
  if (!Initialized)
    return;
  Volume = qBound(0, NewVolume, 255);
  FEngine->SetGlobalVolume(Volume);
}

void TBassPlayer::FadeOutAndStop()
{
  if (ActiveStream().Stream)
    FEngine->SlideVolume(ActiveStream().Stream, -2, 500);
  // Blocks the caller for as long as the slide lasts, so the fade has run its course on return.
  Clock().SleepMs(500);
  CurrentFile.clear();
}

// ---- The song timer and the switch

void TBassPlayer::OnInternalSongTimer()
{
  if (State != psPlaying && State != psPaused)
    return;
  TBassAudioItem &active = ActiveStream();
  PreviousPosition = Position;
  Position = qMax<qint64>(0, FEngine->Position(active.Stream)) * kEngineBytesPerFrame;
  // A position that does not move counts as a stall only while playing; a paused track resets the
  // count. With a StallValue of 4 the thirteenth unchanged tick in a row switches.
  if (State == psPlaying && Position == PreviousPosition) {
    ++StallCount;
    if (StallCount > 3 * TLumoraSession::GetSession()->StallValue()) {
      Log(QStringLiteral("Player was stalled at a static position"));
      StallCount = 0;
      SwitchToNextTrack();
      return;
    }
  } else {
    // Only an unbroken stall counts: buffering pauses spread over a stream do not add up.
    StallCount = 0;
  }
  // A stall the engine reports itself needs no counting and switches at once.
  if (active.Stream && FEngine->Activity(active.Stream) == TDeckActivity::Stalled) {
    Log(QStringLiteral("Player was stalled"));
    SwitchToNextTrack();
    return;
  }
  // While the next track is not preloaded, the timer only looks for the preload point. Once it is,
  // a crossfade is finished by its slide notice and needs nothing here; only a follower waiting
  // without a fade is started by the position test below.
  if ((UseCrossfader && !CannotCrossfade) || !active.NextPreloaded) {
    if (!active.NextPreloaded)
      TestIfNextSongShouldBePreloaded(Position);
  } else {
    const qint64 length = active.Stream ? FEngine->Length(active.Stream) : -1;
    if (length < 0 || Position >= active.EndPoint || Position >= active.Length - 1024) {
      Log(QStringLiteral("[OnInternalSongTimer: SwitchToNextTrack]"));
      // The end notice of the deck and this timer can both find the same end; SwitchFlag keeps the
      // second one from switching again.
      if (active.SwitchFlag)
        Log(QStringLiteral("[OnInternalSongTimer: SwitchToNextTrack - already handled]"));
      else
        SwitchToNextTrack();
    }
  }
}

void TBassPlayer::TestIfNextSongShouldBePreloaded(qint64 BytePosition)
{
  TBassAudioItem &active = ActiveStream();
  // A stream has no length and therefore no preload point; its follower is loaded when a switch is
  // asked for.
  if (active.IsURL || !active.Stream)
    return;
  const TDeckActivity activity = FEngine->Activity(active.Stream);
  const bool stalled = activity == TDeckActivity::Stalled;
  if (!active.LengthKnown) {
    // Until the length is known there is no preload point: the end of the file switches tracks.
    SetTrackPoints(active);
    if (!active.LengthKnown && !stalled)
      return;
  }
  if ((activity == TDeckActivity::Playing && BytePosition >= active.CrossfadePoint) || stalled) {
    // A stalled deck will not reach its preload point, so it is stopped and the next track is
    // fetched right away.
    if (stalled)
      FEngine->Stop(active.Stream);
    Log(QStringLiteral("[TestIfNextSongShouldBePreloaded: true]"));
    SwitchDirection = 1;
    QString next;
    if (TL2Global *global = L2Global())
      global->GetNextQueueFile(next);
    // Stays empty when the queue has nothing more, which PreloadNextTrack takes as the last track.
    NextFile = next;
    PreloadNextTrack(NextFile);
  }
}

void TBassPlayer::PreloadNextTrack(const QString &FileName)
{
  Log(QStringLiteral("[PreloadNextTrack]"));
  // The inactive item is taken for the next track: what still fades out there goes first.
  if (FadingOut)
    DropFadedOutTrack();
  TBassAudioItem &active = ActiveStream();
  if (UseCrossfader && !CannotCrossfade && !active.IsURL) {
    const double remaining = (GetLengthMs() - FEngine->Position(active.Stream) * 1000.0 / kEngineRate) / 1000.0;
    if (remaining < 1) {
      CannotCrossfade = true;
      Log(QStringLiteral("Unable to crossfade: ") + QString::number(remaining));
    } else {
      Log(QStringLiteral("Possible to crossfade: ") + QString::number(remaining));
    }
  }
  // The remaining time of a stream is unknown, so it cannot rule out a fade.
  if (active.IsURL && UseCrossfader)
    CannotCrossfade = false;
  NextFile = FileName;
  LastTrack = TVXAClassHelper::IsStreamURL(FileName) ? false : (FileName.isEmpty() || !SourceExists(FileName));
  // NextPreloaded stays false, so later ticks ask the queue again while the track plays on, and a
  // file queued late is still found.
  if (LastTrack) {
    Log(QStringLiteral("PreloadNextTrack: Last Track"));
    return;
  }
  TBassAudioItem &inactive = InactiveStream();
  inactive.IsURL = TVXAClassHelper::IsStreamURL(FileName);
  LoadNewSong(inactive, FileName);
  // Muted before it starts, so nothing is heard of it until the fade raises it or the switch sets
  // full volume.
  FEngine->SetVolume(inactive.Stream, 0);
  StartPlay(inactive);
  active.NextPreloaded = true;
  if (!UseCrossfader || CannotCrossfade)
    PrepareNextTrackWithoutCrossfade();
  else
    PrepareNextTrackWithCrossfade();
  // The override holds for a single fade; the next one goes back to CrossfadeLength.
  FadeLengthOverride = 0;
  Loading = false;
  // Carries out the switch that an end notice asked for while the track was loading.
  if (SwitchQueued) {
    Log(QStringLiteral("SwitchToNext queued"));
    SwitchQueued = false;
    SwitchToNextTrack();
  }
}

void TBassPlayer::SkipTo(const QString &FileName)
{
  Log(QStringLiteral("[SkipTo]"));
  PreloadNextTrack(FileName);
  if (!Crossfading) {
    // Nothing to fade (no next track, or too little of this one left): the switch comes now.
    if (!ActiveStream().SwitchFlag && State == psPlaying)
      SwitchToNextTrack();
    return;
  }
  makeIncomingCurrent();
}

// Swaps the roles at the start of the fade, not at its end, so the incoming track becomes the
// current one while the old one fades out as the inactive item. Needs a running crossfade.
void TBassPlayer::makeIncomingCurrent()
{
  // Marked before the swap, while the outgoing track is still the active item. The timer is off
  // during the change so that no tick compares positions of different tracks; BeginNewTrack turns
  // it on again.
  ActiveStream().SwitchFlag = true;
  FadingOut = true;
  SongTimer->SetEnabled(false);
  ActiveIndex = 1 - ActiveIndex;
  CurrentFile = NextFile;
  BeginNewTrack();
}

// Turns a running end-of-track fade into one whose incoming track is current at once. Without a
// fade, or once the roles are swapped, it does nothing.
void TBassPlayer::TakeIncomingTrack()
{
  if (!Crossfading || FadingOut)
    return;
  Log(QStringLiteral("[TakeIncomingTrack]"));
  makeIncomingCurrent();
}

// The gain stage is looked up through the deck, so it has to be switched off before the deck is
// freed and Stream becomes 0.
void TBassPlayer::freeItem(TBassAudioItem &Item)
{
  if (Item.Stream) {
    FEngine->Stop(Item.Stream);
    SetGainStage(false, &Item);
    FEngine->Free(Item.Stream);
  }
  Item.Stream = 0;
  Item.EndSync = Item.MetaSync = Item.SlideSync = false;
  Item.NextPreloaded = false;
  Item.FileName.clear();
}

void TBassPlayer::DropIncomingTrack()
{
  if (!Crossfading || FadingOut)
    return;
  Log(QStringLiteral("[DropIncomingTrack]"));
  freeItem(InactiveStream());
  // Lets the timer or a new request preload a follower again for the track that remains.
  ActiveStream().NextPreloaded = false;
  NextFile.clear();
  Crossfading = false;
}

// The common end of both kinds of switch. The roles must already be swapped and CurrentFile taken
// from NextFile, because NextFile is cleared here.
void TBassPlayer::BeginNewTrack()
{
  IsStreamPlaying = ActiveStream().IsURL;
  NextFile.clear();
  ResetPlayCounters();
  Log(QString());
  // Reset before the timer is enabled, or the first tick would measure the new track against the
  // old position.
  Position = PreviousPosition = 0;
  StallCount = 0;
  SongTimer->SetEnabled(true);
  FirePlayEnd();
  DoTrackChange();
  CrossfadeByPlay = false;
}

// Ends a fade the user asked for, either because its slide is done or because a new request needs
// the inactive item. The roles were swapped when the fade began, so only the old track is cleared
// away.
void TBassPlayer::DropFadedOutTrack()
{
  Log(QStringLiteral("[DropFadedOutTrack]"));
  TBassAudioItem &active = ActiveStream();
  // Withdraws the slide notice first. The rise may still be running, and its end would otherwise
  // be taken for that of a later fade.
  if (active.SlideSync) {
    FEngine->SetSlideNotice(active.Stream, false);
    active.SlideSync = false;
  }
  // Dropped before its end (a new request), the track fading in goes on rising from where it is.
  if (!FEngine->IsSliding(active.Stream))
    FEngine->SetVolume(active.Stream, 255);
  freeItem(InactiveStream());
  FadingOut = false;
  Crossfading = false;
}

void TBassPlayer::PrepareNextTrackWithoutCrossfade()
{
  Log(QStringLiteral("[PrepareNextTrackWithoutCrossfade]"));
  TBassAudioItem &inactive = InactiveStream();
  // StartPlay has already set the deck going, muted. It is paused and rewound so that the switch
  // can start it from the beginning without loading.
  FEngine->Pause(inactive.Stream);
  FEngine->SetPosition(inactive.Stream, 0);
}

void TBassPlayer::PrepareNextTrackWithCrossfade()
{
  Log(QStringLiteral("[PrepareNextTrackWithCrossfade]"));
  TBassAudioItem &active = ActiveStream();
  TBassAudioItem &inactive = InactiveStream();
  double seconds = CrossfadeLength;
  if (!active.IsURL) {
    const double x = FadeLengthOverride != 0 ? FadeLengthOverride : CrossfadeLength;
    const double remaining = (GetLengthMs() - FEngine->Position(active.Stream) * 1000.0 / kEngineRate) / 1000.0;
    // A fade never outlasts the track: with 6 s wanted and 3.4 s left it takes 3 s, with 40 s left
    // the full 6 s.
    seconds = x > remaining ? std::round(remaining) : x;
  }
  const int ms = static_cast<int>(seconds * 1000);
  Log(QStringLiteral("FadeTime: ") + QString::number(ms));
  // Only the rising deck reports the end of its slide, so a fade is finished once and not twice.
  FEngine->SetSlideNotice(inactive.Stream, true);
  inactive.SlideSync = true;
  FEngine->SlideVolume(inactive.Stream, 255, ms);
  FEngine->SlideVolume(active.Stream, 0, ms);
  Crossfading = true;
}

// Ends the active track and makes the inactive item current, loading a file first if none is
// ready. It runs at the end of a fade, at the end of a track without one, on a stall and on a skip
// that cannot fade.
void TBassPlayer::SwitchToNextTrack()
{
  Log(QStringLiteral("[SwitchToNextTrack]"));
  if (FadingOut)
    DropFadedOutTrack();
  SongTimer->SetEnabled(false);
  TBassAudioItem &active = ActiveStream();
  TBassAudioItem &inactive = InactiveStream();
  active.SwitchFlag = true;
  Log(QStringLiteral("SwitchFlag set: ") + active.FileName);
  // If the switch comes before the slide is done, its notice has to be withdrawn, or the end of
  // the slide would cause another switch.
  if (inactive.SlideSync) {
    FEngine->SetSlideNotice(inactive.Stream, false);
    inactive.SlideSync = false;
  }
  if (!LastTrack) {
    // Three cases: the follower already sounds in a fade and only needs full volume; it waits
    // paused and is started from the beginning; or nothing usable is loaded, and the file is
    // fetched now.
    if (inactive.Stream && FEngine->Activity(inactive.Stream) == TDeckActivity::Playing) {
      FEngine->SetVolume(inactive.Stream, 255);
    } else if (inactive.FileName == NextFile && active.NextPreloaded) {
      FEngine->SetVolume(inactive.Stream, 255);
      FEngine->Play(inactive.Stream, true);
      Log(QStringLiteral("Force started InactiveStream: ") + inactive.FileName);
    } else {
      // Asks the queue only when no file was chosen beforehand, so a requested track keeps its
      // precedence.
      if (NextFile.isEmpty()) {
        SwitchDirection = 1;
        if (TL2Global *global = L2Global())
          global->GetNextQueueFile(NextFile);
      }
      Log(QStringLiteral("Force load next song: ") + NextFile);
      inactive.IsURL = TVXAClassHelper::IsStreamURL(NextFile);
      LoadNewSong(inactive, NextFile);
      FEngine->SetVolume(inactive.Stream, 255);
      StartPlay(inactive);
    }
  }
  Log(QStringLiteral("BASS_ChannelStop(ActiveStream.Stream): ") + active.FileName);
  FEngine->Stop(active.Stream);
  Log(QStringLiteral("BASS_StreamFree(ActiveStream.Stream): ") + active.FileName);
  SetGainStage(false, &active);
  FEngine->Free(active.Stream);
  // With Stream at 0, a late notice for the freed deck no longer matches this item.
  active.Stream = 0;
  active.EndSync = active.MetaSync = active.SlideSync = false;
  InternalEndNotification();
}

void TBassPlayer::InternalEndNotification()
{
  Log(QStringLiteral("[InternalEndNotification]"));
  ActiveIndex = 1 - ActiveIndex;
  CurrentFile = NextFile;
  TBassAudioItem &old = InactiveStream();
  // Indexed by the numeric value of TDeckActivity, so the order of the texts has to follow that
  // type. SwitchToNextTrack has set Stream to 0 by now, which picks the first entry.
  static const char *const kStates[] = {"Old: Stopped: ", "Old: Playing: ", "Old: Stalled: ", "Old: Paused: "};
  const int activity = old.Stream ? static_cast<int>(FEngine->Activity(old.Stream)) : 0;
  Log(QString::fromLatin1(kStates[activity]) + old.FileName);
  old.FileName.clear();
  Crossfading = false;
  BeginNewTrack();
}

void TBassPlayer::PlayEndSync()
{
  Log(QStringLiteral("[PlayEndSync]"));
  Log(QStringLiteral("ActiveFile: ") + ActiveStream().FileName);
  Log(QStringLiteral("InactiveFile: ") + InactiveStream().FileName);
  HandlePlayEndSync();
}

// Decides what the end of a deck means. When a fade is possible and the follower is preloaded,
// none of the branches applies and nothing is done: the slide notice of that fade makes the
// switch.
void TBassPlayer::HandlePlayEndSync()
{
  Log(QStringLiteral("[HandlePlayEndSync]"));
  if (Loading) {
    Log(QStringLiteral("Queue switch next"));
    SwitchQueued = true;
  } else if (ActiveStream().SwitchFlag) {
    Log(QStringLiteral("Already switched: ") + ActiveStream().FileName);
  } else if (!UseCrossfader || CannotCrossfade) {
    Log(QStringLiteral("Switch to next track"));
    SwitchToNextTrack();
  } else if (!ActiveStream().NextPreloaded) {
    Log(QStringLiteral("Switch to next track (xfade)"));
    SwitchDirection = 1;
    SwitchToNextTrack();
  }
}

void TBassPlayer::FadeInDoneSync()
{
  Log(QStringLiteral("[FadeInDoneSync]"));
  SwitchToNextTrack();
}

QString TBassPlayer::ParseStreamMetadata(const QByteArray &Metadata)
{
  QString title;
  const int at = Metadata.indexOf("StreamTitle=");
  if (at >= 0) {
    // Skips the 12 characters of the key and the opening quote. In "StreamTitle='Artist - Song';"
    // the title starts at 13, the semicolon is at 27 and the closing quote at 26, which leaves 13
    // characters.
    const int start = at + 13;
    const int semicolon = Metadata.indexOf(';', start);
    const int end = semicolon >= 0 ? semicolon - 1 : Metadata.size() - 1;
    title = QString::fromUtf8(Metadata.mid(start, qMax(0, end - start)));
  } else {
    // The other form is a list of entries separated by zero bytes and closed by an empty one;
    // "TITLE=Song" gives "Song".
    for (const QByteArray &text : Metadata.split('\0')) {
      if (text.isEmpty())
        break;
      if (text.toUpper().contains("TITLE=")) {
        title = QString::fromUtf8(text.mid(6));
        break;
      }
    }
  }
  return title.left(255);
}

void TBassPlayer::StreamTitleReceived(const QString &Title)
{
  const QString title = Title.left(255);
  TLumoraSession::GetSession()->SetStreamTitle(title);
  if (OnStreamTitle)
    OnStreamTitle(title);
}

// ---- Sound processing

double TBassPlayer::itemGain(const TBassAudioItem &Item) const
{
  // A replay gain of exactly 1.0 counts as none, and only then does the preamp apply, with the
  // equalizer on. With a preamp of 1.2, a track at 1.0 plays at 1.2, while one at 0.8 stays at
  // 0.8.
  return Item.ReplayGain == 1.0 && EqualizerOn ? PreampFactor : Item.ReplayGain;
}

void TBassPlayer::updateGain(TBassAudioItem &Item)
{
  if (TDeckProcessing *proc = FEngine->Processing(Item.Stream))
    proc->GainFactor.store(itemGain(Item));
}

void TBassPlayer::SetUpStream(TBassAudioItem &Item)
{
  // Files get the gain stage with or without the equalizer, since it carries their replay gain; a
  // stream gets it only together with the equalizer.
  if (!Item.IsURL)
    AddPluginLink(Item);
  if (EqualizerOn) {
    SetGainStage(true, &Item);
    ApplyEqualizer(&Item);
  } else if (!Item.IsURL) {
    SetGainStage(true, &Item);
  }
  updateGain(Item);
}

void TBassPlayer::SetGainStage(bool On, TBassAudioItem *Item)
{
  if (!EqualizerAvailable)
    return;
  // A null Item stands for the active one, here as in ApplyEqualizer and ClearEqualizerHandles.
  TBassAudioItem &item = Item ? *Item : ActiveStream();
  TDeckProcessing *proc = FEngine->Processing(item.Stream);
  if (!proc) {
    item.GainDSP = false;
    return;
  }
  proc->GainStageOn = On;
  item.GainDSP = On;
  if (On)
    updateGain(item);
}

void TBassPlayer::ApplyEqualizer(TBassAudioItem *Item)
{
  if (!EqualizerAvailable)
    return;
  TBassAudioItem &item = Item ? *Item : ActiveStream();
  TDeckProcessing *proc = FEngine->Processing(item.Stream);
  if (!proc)
    return;
  // All bands are set before the equalizer is switched on, so it does not start with old gains.
  for (int band = 0; band < kEqualizerBandCount; ++band)
    proc->Equalizer.SetGain(band, BandGains[static_cast<std::size_t>(band)]);
  proc->EqualizerOn = true;
}

void TBassPlayer::RemoveEqualizer()
{
  if (TDeckProcessing *proc = FEngine->Processing(ActiveStream().Stream))
    proc->EqualizerOn = false;
}

void TBassPlayer::ClearEqualizerHandles(TBassAudioItem *Item)
{
  if (!EqualizerAvailable)
    return;
  TBassAudioItem &item = Item ? *Item : ActiveStream();
  if (TDeckProcessing *proc = FEngine->Processing(item.Stream)) {
    proc->EqualizerOn = false;
    proc->Equalizer.Reset();
  }
}

void TBassPlayer::SetEqualizerEnabled(bool On)
{
  // Set before the gain is worked out below, because itemGain reads it. The gain stage stays on
  // even when the equalizer goes off, as replay gain needs it.
  EqualizerOn = On;
  SetGainStage(true);
  if (On) {
    ApplyEqualizer();
  } else {
    RemoveEqualizer();
    ClearEqualizerHandles();
  }
  updateGain(ActiveStream());
}

// Takes the equalizer off the active deck but leaves EqualizerOn as it is, so the next track
// loaded gets it again if it was enabled.
void TBassPlayer::DisableEqualizer()
{
  RemoveEqualizer();
  ClearEqualizerHandles();
}

bool TBassPlayer::SetBandGain(int Band, float GainDb)
{
  if (!EqualizerAvailable || Band < 0 || Band >= BandCount)
    return false;
  const float gain = qBound(-15.0F, GainDb, 15.0F);
  // Remembered even when the answer is false: that only means no running equalizer took the value,
  // and the next ApplyEqualizer will use it.
  BandGains[static_cast<std::size_t>(Band)] = gain;
  TDeckProcessing *proc = FEngine->Processing(ActiveStream().Stream);
  if (!proc || !proc->EqualizerOn)
    return false;
  if (std::fabs(proc->Equalizer.Gain(Band) - gain) <= 0.001F)
    return true;
  proc->Equalizer.SetGain(Band, gain);
  return true;
}

void TBassPlayer::SetPreamp(double Factor)
{
  PreampFactor = Factor;
  if (Initialized)
    updateGain(ActiveStream());
}

void TBassPlayer::SetReplayGainFactor(double Factor)
{
  ReplayGainFactor = Factor;
  if (!Initialized)
    return;
  // Replaces the factor read from the file for the active track; loading another file into the
  // item sets it anew.
  ActiveStream().ReplayGain = Factor;
  updateGain(ActiveStream());
}

void TBassPlayer::LoadEqualizerSettings()
{
  TRegLumora *settings = Settings();
  const QString text = settings ? settings->GetEqualizerSettings() : QString();
  if (text.isEmpty()) {
    BandGains.fill(0);
    SetPreamp(1.0);
    return;
  }
  QStringList lines = text.split(QLatin1Char('\n'));
  // The settings hold one number per line, and the count of 11 below decides whether there is a
  // preamp. A closing line break would add an empty twelfth line, so blank lines at the end go
  // first.
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
    lines.removeLast();
  std::vector<quint8> values;
  for (const QString &line : lines) {
    bool ok = false;
    const int value = line.trimmed().toInt(&ok, 10);
    values.push_back(static_cast<quint8>(ok ? value : 0));
  }
  // The numbers are slider positions counted from the top: 0 is +15 dB, 15 is 0 dB and 30 is -15
  // dB. With fewer lines than bands, the remaining bands keep their gains.
  for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(kEqualizerBandCount); ++i)
    BandGains[i] = static_cast<float>(15 - values[i]);
  if (values.size() == 11)
    SetPreamp(TVXAClassHelper::PreampPositionToFactor(values[10]));
}

// The flag can be true only when openOutput has made a Shoutcast source; SetPluginSongTitle sends
// a title only while the active item carries it.
void TBassPlayer::AddPluginLink(TBassAudioItem &Item) { Item.PluginDSP = FShoutcast != nullptr; }
void TBassPlayer::RemovePluginLink(TBassAudioItem &Item) { Item.PluginDSP = false; }

void TBassPlayer::StartPlugin()
{
  if (FShoutcast)
    FShoutcast->Start();
}

void TBassPlayer::SetPluginSongTitle(const QString &Title)
{
  if (FShoutcast && ActiveStream().PluginDSP)
    FShoutcast->SetSongTitle(Title);
}
