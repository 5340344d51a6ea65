#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// Decoding an audio file of any format GStreamer knows into interleaved 32-bit float samples,
// block by block. The decoder runs "uridecodebin ! audioconvert ! appsink" on the calling thread;
// one decoder may be used from any thread, several decoders at once.

enum class TGstDecodeError {
  None = 0,
  InitFailed,          // GStreamer could not be initialised
  OutOfMemory,         // an element or buffer could not be made
  OpenFailed,          // the file is missing or cannot be read
  FormatNotRecognised, // not an audio file GStreamer can take apart
  CodecMissing,        // the audio codec has no decoder installed
  SampleFormat,        // the decoded samples cannot be converted to float
  Aborted,             // the abort flag was set or the block callback said stop
  Other,
};

struct TGstAudioFormat
{
  int SampleRate = 0;
  int Channels = 0;
  // Length in nanoseconds; -1 while unknown. During decoding it is the demuxer's figure (an
  // estimate for some MP3 files); in the result of a file decoded to its end it is the length of
  // the decoded samples.
  std::int64_t DurationNs = -1;
};

struct TGstDecodeResult
{
  TGstDecodeError Code = TGstDecodeError::None;
  // GStreamer's own message (with its debug detail) when Code is not None.
  QString Text;
  TGstAudioFormat Format;
  // Frames (samples per channel) handed to the callback.
  std::int64_t FramesDecoded = 0;

  bool Ok() const { return Code == TGstDecodeError::None; }
};

// Receives one block: Frames × Format.Channels interleaved samples in [-1, 1]. The format is the
// same for every block of one file. Returning false stops decoding (the result is Aborted).
using TGstBlockCallback = std::function<bool(const TGstAudioFormat &Format, const float *Samples, std::int64_t Frames)>;

class TGstDecoder
{
public:
  // Initialises GStreamer once per process; false (with the reason in *Error) when it cannot.
  static bool Initialise(QString *Error = nullptr);

  // Decodes FileName (a local path) from start to end. Abort, when given, is polled between
  // blocks and at least every 100 ms while waiting for data. A Target with a sample rate and a
  // channel count resamples and remixes the stream to them (a CD's 44.1 kHz stereo, say).
  static TGstDecodeResult DecodeFile(const QString &FileName, const TGstBlockCallback &OnBlock,
                                     const std::atomic<bool> *Abort = nullptr, const TGstAudioFormat *Target = nullptr);

  // A short English text for an error code, for callers that show no GStreamer detail.
  static QString ErrorText(TGstDecodeError Code);
};
