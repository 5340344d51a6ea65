/*
 * Counts the time a track is really heard, raises the submission and played events from it, and
 * moves the volume in steps for fades and suspensions. The 500 ms timer drives TimerTick, and
 * measure turns its half-second counts into seconds of the file or of the current cue point.
 * SuspendPlayback saves position, name and counters, fades out and stops; ResumePlayback starts
 * the track again, puts them back and fades in. FadeTarget carries the volume from the fade-out to
 * the fade-in, so the two belong together.
 */
#include "player/base/AbstractPlayerUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "player/engine/PlayerClockUnit.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// A fade-in whose player does not follow the volume gives up after this many 20 ms ticks.
constexpr int kFadeTickLimit = 40;

// Seconds of listening after which a track counts as played, whatever its length; 60 without a
// session or with an interval that is not positive.
int PlayCounterInterval()
{
  TLumoraSession *session = TLumoraSession::GetSession();
  const int interval = session ? session->PlaycounterUpdateInterval() : 0;
  return interval > 0 ? interval : 60;
}

} // namespace

TPlayerClock &DefaultPlayerClock()
{
  static TSystemPlayerClock clock;
  return clock;
}

TAbstractPlayer::TAbstractPlayer(TPlayerClock *Clock) : FClock(Clock ? Clock : &DefaultPlayerClock())
{
  Timer = std::make_unique<TPlayerTimer>(*FClock, 500, [this] { TimerTick(); });
  Timer->SetEnabled(true);
  FadeTimer = std::make_unique<TPlayerTimer>(*FClock, 20, [this] { FadeTimerTick(); });
}

TAbstractPlayer::~TAbstractPlayer()
{
  // A player that is still the current one withdraws itself, so that GetCurrentPlayer does not
  // lead to a destroyed object.
  if (GetCurrentPlayer() == this)
    InstallCurrentPlayer(nullptr);
  // Both timers call back into this object, so they go before the members their ticks use.
  FadeTimer.reset();
  Timer.reset();
}

QString TAbstractPlayer::GetFileName() const
{
  QString name;
  GetFileName(name);
  return name;
}

void TAbstractPlayer::Play(const QString & /*FileName*/) { ResetPlayCounters(); }
void TAbstractPlayer::PlaySingleFile(const QString & /*FileName*/) { ResetPlayCounters(); }

void TAbstractPlayer::Mute()
{
  MutedVolume = GetVolume();
  SetVolume(0);
  Muted = true;
}

void TAbstractPlayer::Unmute()
{
  Muted = false;
  SetVolume(MutedVolume);
}

void TAbstractPlayer::ResumeIfPaused()
{
  if (GetState() == psPaused)
    TogglePause();
}

void TAbstractPlayer::ResetPlayCounters()
{
  StoppedByUser = false;
  Ticks = 0;
  Submitted = false;
  Counted = false;
  CueTicks = 0;
  HasCuePoints = false;
}

void TAbstractPlayer::RestartCueCounting(int Value)
{
  // Value is in half-second ticks, not seconds. Ticks is left alone, so the count for the whole
  // file goes on.
  CueTicks = Value;
  Submitted = false;
  Counted = false;
}

void TAbstractPlayer::measure(int &Played, int &Length) const
{
  if (HasCuePoints) {
    // Two ticks make one second. Between or after the cue points the index is -1 and the length
    // becomes 0.
    Played = CueTicks / 2;
    const int index = GetCurrentCueIndex();
    Length = index == -1 ? 0 : FCueHandler.GetLength(index);
  } else {
    Played = static_cast<int>(Ticks / 2);
    Length = GetLength();
  }
}

int TAbstractPlayer::SecondsToSubmission() const
{
  if (Submitted)
    return -1;
  if (GetLength() < 30)
    return 0;
  int played = 0;
  int length = 0;
  measure(played, length);
  // A 300 s track heard for 100 s gives 150 - 100 = 50. From 480 s on the limit of 240 s applies
  // instead of half the length.
  return qMin(length / 2, 240) - played;
}

void TAbstractPlayer::TimerTick()
{
  // Only ticks during playback count, so pauses add nothing, and a jump in the track does not
  // count as listening.
  if (!IsPlaying())
    return;
  ++Ticks;
  ++CueTicks;
  int played = 0;
  int length = 0;
  measure(played, length);
  if (!Submitted && !IsStream() && length > 30 && (played >= 240 || played >= length / 2)) {
    // The flag is set before the event, so the handler already sees the track as submitted. A 200
    // s track gets here after 100 s, which is 200 ticks.
    Submitted = true;
    fire(FOnSubmissionPoint);
  }
  // Measured again because the submission handler may have changed the counters or the track.
  measure(played, length);
  // A length of 0 (unknown, or outside every cue point) lets only the listening interval count,
  // so half a second of an unknown track is not a play.
  if (!Counted && !IsStream() && (played >= PlayCounterInterval() || (length > 0 && played >= length / 2))) {
    Counted = true;
    fire(FOnPlayedPoint);
  }
  fire(FOnTimer);
}

int TAbstractPlayer::GetCurrentCueIndex() const
{
  if (FCueHandler.Text().isEmpty())
    return -1;
  const int p = GetPosition();
  // A position on a border belongs to the earlier cue point, as the search runs from the front.
  // With ends at 100 and 250, position 100 gives 0, 101 gives 1 and 251 gives -1.
  if (p >= 0 && p <= FCueHandler.GetEnd(0))
    return 0;
  for (int i = 1; i < FCueHandler.GetCount(); ++i)
    if (FCueHandler.GetEnd(i - 1) <= p && p <= FCueHandler.GetEnd(i))
      return i;
  return -1;
}

void TAbstractPlayer::FadeOut()
{
  const int start = GetVolume();
  // FadeSteps is a double, so the step keeps its fraction, and level is rounded only when it is
  // handed over; rounding errors do not add up. A volume of 200 falls by 10 in each of 20 steps.
  const double step = start / FadeSteps;
  double level = start;
  // A player whose volume does not follow stops the fade after its steps, not never.
  for (int i = 0; i < static_cast<int>(FadeSteps) && GetVolume() > 0; ++i) {
    level -= step;
    SetVolume(qMax(0, static_cast<int>(std::lround(level))));
    // The caller is held for the length of the fade, about 400 ms with 20 steps.
    FClock->SleepMs(20);
  }
  if (GetVolume() > 0)
    SetVolume(0);
}

void TAbstractPlayer::FadeIn()
{
  // FadeTarget, FadeStep and FadeLevel must be set beforehand, as FadeInToLevel does. With a
  // target of 200 the call returns once the volume reaches 100, and the timer does the rest.
  FadeTicks = 0;
  FadeTimer->SetEnabled(true);
  // The fade timer would finish the fade by itself; here the first half is waited for, within
  // the same limit the timer has.
  while (FadeTimer->Enabled() && GetVolume() < FadeTarget / 2 && FadeTicks < kFadeTickLimit) {
    FClock->SleepMs(20);
    FadeTimerTick();
  }
}

void TAbstractPlayer::FadeTimerTick()
{
  ++FadeTicks;
  if (GetVolume() < FadeTarget && FadeTicks < kFadeTickLimit) {
    FadeLevel += FadeStep;
    SetVolume(static_cast<int>(std::lround(FadeLevel)));
  } else {
    // The closing tick sets the exact target, whatever rounding or the tick limit left behind.
    // With target 200 and step 10, the 20th tick reaches 200 and the 21st ends the fade.
    SetVolume(FadeTarget);
    Fading = false;
    FadeTimer->SetEnabled(false);
  }
}

void TAbstractPlayer::FadeOutToSilence()
{
  FadeSteps = 20.0;
  // Must be read before FadeOut lowers the volume; it is the level FadeInToLevel returns to.
  // Fading stays set until the last tick of the fade-in, so GetVolumeToStore does not report the
  // silence in between.
  FadeTarget = GetVolume();
  FadeOut();
  SetVolume(0);
  Fading = true;
}

void TAbstractPlayer::FadeInToLevel()
{
  FadeSteps = 20.0;
  FadeStep = FadeTarget / FadeSteps;
  FadeLevel = 0;
  FadeIn();
}

int TAbstractPlayer::SinkVolumeFromPactl(const QString &Output, bool *Found)
{
  // "Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: 32768 /  50% / -18.06 dB" or
  // "Volume: mono: 65536 / 100% / 0.00 dB"; a server over 100% is taken as 100%.
  static const QRegularExpression channel(QStringLiteral("([A-Za-z-]+):\\s*(\\d+)\\s*/"));
  const qsizetype start = Output.indexOf(QLatin1String("Volume:"));
  if (Found)
    *Found = false;
  if (start < 0)
    return 0;
  const QString line = Output.mid(start + 7).section(QLatin1Char('\n'), 0, 0);
  QList<qint64> levels;
  // Capping at 65535 keeps the result within a byte: two full channels give 131070 >> 9 = 255,
  // where 65536 each would give 256.
  for (auto match = channel.globalMatch(line); match.hasNext();)
    levels << std::min<qint64>(match.next().captured(2).toLongLong(), 65535);
  if (levels.isEmpty())
    return 0;
  if (Found)
    *Found = true;
  // The channels are taken in the order printed, and those after the second are ignored. 65536 and
  // 32768 become (65535 + 32768) >> 9 = 191.
  const qint64 left = levels.first(), right = levels.size() > 1 ? levels.at(1) : left;
  return int(std::clamp<qint64>((left + right) >> 9, 0, 255));
}

int TAbstractPlayer::GetWaveOutVolume()
{
  // Reset first, so each early return below leaves "no output" behind. The call blocks while pactl
  // starts and runs, up to 2 s for each.
  WaveOutDevice = -1;
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), {QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
  if (!pactl.waitForStarted(2000))
    return 0;
  if (!pactl.waitForFinished(2000)) {
    pactl.kill();
    // Gives the killed process time to end before its QProcess is destroyed.
    pactl.waitForFinished(500);
    return 0;
  }
  if (pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
    return 0;
  bool found = false;
  const int volume = SinkVolumeFromPactl(QString::fromLocal8Bit(pactl.readAllStandardOutput()), &found);
  if (found)
    WaveOutDevice = 0;
  return volume;
}

int TAbstractPlayer::GetVolumeToStore() const
{
  // A mute wins over a suspension or fade, because FadeTarget taken while muted would be 0.
  if (Muted)
    return MutedVolume;
  if (Suspended || Fading)
    return FadeTarget;
  return Volume;
}

void TAbstractPlayer::SuspendPlayback()
{
  const TPlayerState state = GetState();
  // With nothing playing or paused, Suspended stays false, and a later ResumePlayback returns at
  // once.
  if (state != psPlaying && state != psPaused)
    return;
  SavedPosition = GetPosition();
  // Stop forgets the file; the resume without a new name reopens this one.
  SavedFileName = GetFileName();
  // Saved because starting the file again resets the counters; without this the same listening
  // could be submitted and counted twice.
  SavedCounters = TSavedCounters{Ticks, Counted, Submitted, CueTicks, HasCuePoints};
  FadeOutToSilence();
  Stop();
  Suspended = true;
}

void TAbstractPlayer::ResumePlayback(bool KeepPlaying, const QString &FileName)
{
  if (!Suspended)
    return;
  // Silence before playback starts, so the fade-in rises from 0 and the jump to the saved position
  // is not heard.
  SetVolume(0);
  TLumoraSession *session = TLumoraSession::GetSession();
  auto restore = [this] {
    Ticks = SavedCounters.Ticks;
    Counted = SavedCounters.Counted;
    Submitted = SavedCounters.Submitted;
    CueTicks = SavedCounters.CueTicks;
    HasCuePoints = SavedCounters.HasCuePoints;
  };
  if (session && session->WinampPlayer()) {
    RestartCurrent();
    restore();
    WaitForPlayback();
    SetPosition(SavedPosition);
  } else {
    // The caller's name comes first, for a file that was renamed meanwhile, then the player's own,
    // then the one saved before Stop.
    QString name = FileName.isEmpty() ? GetFileName() : FileName;
    if (name.isEmpty())
      name = SavedFileName;
    Play(name);
    WaitForPlayback();
    SetPosition(SavedPosition);
    // Has to follow Play, which zeroes the counters through ResetPlayCounters.
    restore();
  }
  FadeInToLevel();
  // Cleared only after the fade-in call, so until then GetVolumeToStore answers with FadeTarget.
  Suspended = false;
  if (!KeepPlaying)
    TogglePause();
}

QString TAbstractPlayer::FormatPlayTime(int Seconds, bool WithHours)
{
  // 3725 s gives "01:02:05" with hours and "62:05" without, where the minutes simply run past 59.
  if (WithHours)
    return QString::asprintf("%.2d:%.2d:%.2d", Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
  return QString::asprintf("%.2d:%.2d", Seconds / 60, Seconds % 60);
}

QString TAbstractPlayer::GetTimeText() const
{
  if (GetState() == psNoFile)
    return QString();
  const int position = GetPosition();
  const int length = GetLength();
  QString text = FormatPlayTime(position, position > 3599) + QLatin1Char('/') + FormatPlayTime(length, length >= 3600);
  // Without hours the length is three characters shorter, the width of "hh:", and the spaces make
  // up for it.
  if (length < 3600)
    text += QStringLiteral("   ");
  return text;
}

QString TAbstractPlayer::GetPositionText() const
{
  if (GetState() == psNoFile)
    return QString();
  const int position = GetPosition();
  QString text = FormatPlayTime(position, position > 3599);
  if (position < 3600)
    text += QStringLiteral("   ");
  return text;
}

QString TAbstractPlayer::GetRemainingText() const
{
  if (GetState() == psNoFile)
    return QString();
  const int length = GetLength();
  const int remaining = length - GetPosition();
  // At 50 s of a 200 s track this gives "-02:30/03:20", and the padding follows.
  QString text = QLatin1Char('-') + FormatPlayTime(remaining, remaining >= 3600) + QLatin1Char('/') +
                 FormatPlayTime(length, length >= 3600);
  if (length < 3600)
    text += QStringLiteral("   ");
  return text;
}

QString TAbstractPlayer::GetTimeTextFor(int Seconds) const
{
  // Seconds need not be the playing position; unlike GetTimeText there is no check for a loaded
  // file and no padding.
  const int length = GetLength();
  return FormatPlayTime(Seconds, Seconds > 3599) + QLatin1Char('/') + FormatPlayTime(length, length >= 3600);
}

QString TAbstractPlayer::GetRemainingTextFor(int Seconds) const
{
  const int length = GetLength();
  const int remaining = length - Seconds;
  return QLatin1Char('-') + FormatPlayTime(remaining, remaining >= 3600) + QLatin1Char('/') +
         FormatPlayTime(length, length >= 3600);
}

QString TAbstractPlayer::GetPositionTimeStamp() const
{
  return QLatin1Char('[') + FormatPlayTime(GetPosition(), false) + QLatin1Char(']');
}
