#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace player_test {

// A tone file made once per build with gst-launch-1.0: Frequency Hz at Amplitude (0..1 of full
// scale), stereo 44100 Hz, exactly Seconds long. Format: "flac", "wav" or "mp3". Tags (FLAC only)
// are NAME=value texts.
QString ToneFile(const QString &Name, double Frequency, double Amplitude, double Seconds,
                 const QString &Format = QStringLiteral("flac"), const QStringList &Tags = {});

// Pink noise as a constant-bitrate MP3 with no tag and no frame-count header, like many ripped
// files: its decoder learns the length only after reading a few frames.
QString BareNoiseMp3File(const QString &Name, double Seconds);

// Several tones of one amplitude added up, as a WAV file.
QString MultiToneFile(const QString &Name, const std::vector<double> &Frequencies, double Amplitude, double Seconds);

// The left channel of a 16-bit stereo WAV file.
std::vector<short> ReadWavLeft(const QString &FileName);

// Amplitude (0..32768 scale) of Frequency in Samples[From, From + Count) at 44100 Hz.
double ToneLevel(const std::vector<short> &Samples, long From, long Count, double Frequency);
// Largest absolute sample in the range.
int PeakLevel(const std::vector<short> &Samples, long From, long Count);

// A GStreamer sink element, "lumorahangingsink" (registered by the first call), whose first change
// from its initial state does not return until ReleaseHangingSink: a sound server that never
// answers. Every later one is released at once.
void RegisterHangingSink();
void ReleaseHangingSink();
// The sink is being held.
bool HangingSinkHeld();

} // namespace player_test
