/*
 * Measures the tags from the outside inwards: each trailing tag is looked for at the place where
 * the tags behind it begin, so the order of the reads matters.
 */
#include "audiofile/mp3tools/MP3TagLayout.h"

#include "tags/ape/VXAAPEv2TagUnit.h"
#include "tags/id3v1/VXAAudioFileID3v1TagUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagUnit.h"
#include "tags/lyrics3/VXALyrics3v2TagUnit.h"

TMP3TagLayout TMP3TagLayout::Read(QIODevice &Stream)
{
  TMP3TagLayout layout;
  layout.FileSize = Stream.size();
  if (Stream.seek(0))
    TVXAAudioFileID3v2TagClass::Detect(Stream, layout.ID3v2Size);
  if (layout.ID3v2Size > layout.FileSize)
    layout.ID3v2Size = layout.FileSize;

  TVXAID3v1Tag id3v1;
  id3v1.LoadFromStream(Stream);
  layout.HasID3v1 = id3v1.Present;
  const qint64 id3v1Size = layout.HasID3v1 ? 128 : 0;

  TVXALyrics3v2Tag lyrics3;
  // The offset counts back from the end: -128 with an ID3v1 tag, otherwise 0.
  lyrics3.LoadFromStream(Stream, QString(), -id3v1Size, TSeekOrigin::End);
  layout.Lyrics3Size = lyrics3.GetSize();

  TVXAAPEv2Tag ape;
  // With ID3v1 and a Lyrics3 tag of 200 bytes the APEv2 tag is expected to end at -328.
  ape.LoadFromStream(Stream, QString(), -id3v1Size - layout.Lyrics3Size, TSeekOrigin::End);
  layout.APEv2Size = ape.GetSize();
  layout.APEv2HeaderMissing = ape.HeaderMissing;

  // Trailing tags that claim more than the audio leaves are not believed.
  if (layout.AudioEnd() < layout.ID3v2Size) {
    // The two tags with a stated size are dropped first; ID3v1 goes too if the audio would still
    // end before it starts.
    layout.APEv2Size = layout.Lyrics3Size = 0;
    if (layout.AudioEnd() < layout.ID3v2Size)
      layout.HasID3v1 = false;
  }
  return layout;
}
