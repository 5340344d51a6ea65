#pragma once

#include <QString>

class TAudioEngine;

// The built-in stream source: the player's mixed output, encoded as MP3, sent to the configured
// Icecast/SHOUTcast server while it runs. A server that refuses it leaves playback alone and
// writes one journal line.
class TShoutcastSource
{
public:
  explicit TShoutcastSource(TAudioEngine &Engine);
  ~TShoutcastSource();
  TShoutcastSource(const TShoutcastSource &) = delete;
  TShoutcastSource &operator=(const TShoutcastSource &) = delete;

  bool Start();
  void Stop();
  bool Running() const { return FPipeline != nullptr; }
  void SetSongTitle(const QString &Title);

private:
  void write(const qint16 *Samples, qint64 Frames);

  TAudioEngine &FEngine;
  struct _GstElement *FPipeline = nullptr;
  struct _GstElement *FSource = nullptr;
  qint64 FWritten = 0;
  bool FFailed = false;
};
