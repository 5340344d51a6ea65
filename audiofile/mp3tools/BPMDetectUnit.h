#pragma once

#include <QString>

#include <atomic>

// The tempo of an audio file in beats per minute: the file is decoded with GStreamer and its beats
// found by SoundTouch's detector; the result is folded into the search range that the setting
// Preferences "Min BPM" names.
class TBASSBPMManager
{
public:
  // Lowest and highest tempo of the search range; both 0 for no range.
  TBASSBPMManager(int LowestBPM = 0, int HighestBPM = 0);

  // 0 when nothing could be detected, or when Cancel was set while the file was decoded.
  double Detect(const QString &FileName, const std::atomic_bool *Cancel = nullptr);

  // The range of a "Min BPM" value: 50 gives 45 to 160, 80 gives 45 to 200, 120 gives 45 to 245;
  // other values give no range.
  static void RangeOf(int MinBPMSetting, int &Lowest, int &Highest);
  // Halves or doubles Tempo until it lies in the range (unchanged without one).
  static double FoldIntoRange(double Tempo, int Lowest, int Highest);

  int LowestBPM = 0;
  int HighestBPM = 0;
  double DetectedBPM = 0;
};

// The callers pass the setting Preferences "Min BPM"; any failure gives 0.
double DetectBPM(const QString &FileName, int MinBPMSetting, const std::atomic_bool *Cancel = nullptr);
