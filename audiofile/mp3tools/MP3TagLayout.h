#pragma once

#include <QIODevice>

// Where the tags of an MPEG file lie around its audio: the ID3v2 tag in front, APEv2, Lyrics3v2
// and ID3v1 behind.
struct TMP3TagLayout
{
  qint64 FileSize = 0;
  qint64 ID3v2Size = 0;
  bool HasID3v1 = false;
  qint64 APEv2Size = 0;
  bool APEv2HeaderMissing = false;
  qint64 Lyrics3Size = 0;

  qint64 AudioStart() const { return ID3v2Size; }
  qint64 AudioEnd() const { return FileSize - (HasID3v1 ? 128 : 0) - APEv2Size - Lyrics3Size; }

  static TMP3TagLayout Read(QIODevice &Stream);
};
