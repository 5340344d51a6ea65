/*
 * Finds the tempo of an audio file by passing each decoded block to SoundTouch's detector.
 * DetectBPM turns the setting into a range and runs a manager with it; Detect keeps the raw tempo
 * in DetectedBPM and returns it folded into that range.
 */
#include "audiofile/mp3tools/BPMDetectUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/gst/GstDecoderUnit.h"

#include <BPMDetect.h>

#include <exception>
#include <memory>
#include <vector>

TBASSBPMManager::TBASSBPMManager(int ALowestBPM, int AHighestBPM) : LowestBPM(ALowestBPM), HighestBPM(AHighestBPM) {}

void TBASSBPMManager::RangeOf(int MinBPMSetting, int &Lowest, int &Highest)
{
  Lowest = Highest = 0;
  switch (MinBPMSetting) {
  case 50:
    Lowest = 45;
    Highest = 160;
    break;
  case 80:
    Lowest = 45;
    Highest = 200;
    break;
  case 120:
    Lowest = 45;
    Highest = 245;
    break;
  default: break;
  }
}

double TBASSBPMManager::FoldIntoRange(double Tempo, int Lowest, int Highest)
{
  // The range must span an octave, or halving could jump past it: 180 in 100 to 150 would go to 90
  // and back to 180. In 45 to 200, 300 becomes 150 and 30 becomes 60.
  if (Tempo <= 0 || Lowest <= 0 || Highest < 2 * Lowest)
    return Tempo;
  while (Tempo > Highest)
    Tempo /= 2;
  while (Tempo < Lowest)
    Tempo *= 2;
  return Tempo;
}

double TBASSBPMManager::Detect(const QString &FileName, const std::atomic_bool *Cancel)
{
  DetectedBPM = 0;
  // Created at the first block, which brings the channel count and sample rate; still null
  // afterwards means no audio arrived.
  std::unique_ptr<soundtouch::BPMDetect> detector;
  std::vector<float> block;
  const TGstDecodeResult result = TGstDecoder::DecodeFile(
      FileName,
      [&](const TGstAudioFormat &Format, const float *Samples, std::int64_t Frames) {
        if (!detector)
          detector = std::make_unique<soundtouch::BPMDetect>(Format.Channels, Format.SampleRate);
        // The detector may change the samples it is given.
        block.assign(Samples, Samples + Frames * Format.Channels);
        // Counts frames, not floats: 300 stereo frames are 600 values in the block.
        detector->inputSamples(block.data(), int(Frames));
        return true;
      },
      Cancel);
  // Tested before the result, so a cancelled run is not logged as a failure.
  if (Cancel && Cancel->load())
    return 0;
  if (!result.Ok() || !detector) {
    LogMessage(QStringLiteral("BPM detection: ") + FileName + QStringLiteral(": ") +
                   (result.Text.isEmpty() ? TGstDecoder::ErrorText(result.Code) : result.Text),
               llInfo, true);
    return 0;
  }
  DetectedBPM = detector->getBpm();
  return FoldIntoRange(DetectedBPM, LowestBPM, HighestBPM);
}

double DetectBPM(const QString &FileName, int MinBPMSetting, const std::atomic_bool *Cancel)
{
  int lowest = 0, highest = 0;
  TBASSBPMManager::RangeOf(MinBPMSetting, lowest, highest);
  try {
    TBASSBPMManager manager(lowest, highest);
    return manager.Detect(FileName, Cancel);
  } catch (const std::exception &) {
    return 0;
  }
}
