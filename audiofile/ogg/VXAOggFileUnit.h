#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "tags/vorbis/OggCommentRewriter.h"

#include <QByteArray>

class TVXAAudioFileVorbisCommentTag;

// Stream properties of an Ogg Vorbis file and the rewrite of its comment header.
class TVXAAudioFileOGGVorbisFile : public TVXAAbstractFile
{
public:
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset) override;
  bool IsVBR() const override { return true; }
  QString GetFormatName() const override { return QStringLiteral("OGG"); }

  // The granule position of the stream's last page, 0 when none is found.
  qint64 GetSamples(QIODevice &Stream) const;
  // Writes Comment as the file's comment header. The Ogg stream may start behind a leading
  // ID3v2 tag, which is kept. Gives false, leaving the file as it was, when the file cannot be
  // rewritten.
  // False, with the reason in Error (when given), when the comments could not be written.
  // Loaded, when given, is this file as it was loaded and still stands on the disk: its header
  // packets are not read again.
  bool SaveComment(const QString &FileName, TVXAAudioFileVorbisCommentTag &Comment, QString *Error = nullptr,
                   const TVXAAudioFileOGGVorbisFile *Loaded = nullptr);
  // The comment list as a stream for the comment tag, wherever its pages lie; the tag loads it
  // at offset 7. Empty when no comment header was found.
  QByteArray CommentPacket;
  // The three header packets as the load found them, where HeadersKnown says it did.
  OggCommentRewriter::THeaderPackets Headers;
  bool HeadersKnown = false;

  qint64 FileSize = 0;
  qint64 Samples = 0;
  qint64 StartOffset = 0;
  qint64 SecondPagePosition = 0;
  qint64 CommentEndPosition = 0;
  qint64 SampleCount = 0;
  // File position of the comment list's vendor length, -1 when no comment header was found.
  qint64 CommentPosition = -1;
  // The comment header runs over more than the second page: load the tag from CommentPacket.
  bool CommentSpansPages = false;
  qint32 Serial = 0;
  quint32 NominalBitrate = 0;
};
