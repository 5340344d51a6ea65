#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"

#include <QList>

class TVXAAudioFileVorbisCommentTag;

// Stream properties of a FLAC file and the rewrite of its metadata blocks.
class TVXAAudioFileFLACFile : public TVXAAbstractFile
{
public:
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset) override;
  bool IsVBR() const override { return true; }
  QString GetFormatName() const override { return QStringLiteral("FLAC"); }

  // Writes the file anew with Comment's comments and pictures; raises EVXAAudioFile when the file
  // is no FLAC file or the new blocks do not fit the format. A leading ID3v2 tag and, with
  // HasID3v1, the trailing ID3v1 tag are kept. Loaded, when given, is this file as it was loaded
  // and still stands on the disk (held open by the save): its blocks are not read again.
  void SaveComment(const QString &FileName, TVXAAudioFileVorbisCommentTag &Comment, bool HasID3v1,
                   const TVXAAudioFileFLACFile *Loaded = nullptr);

  enum TBlockType : quint8 { btStreamInfo = 0, btPadding = 1, btVorbisComment = 4, btPicture = 6 };

  qint64 TotalSamples = 0;
  qint64 CommentPosition = -1;
  qint64 CommentLength = 0;
  // The VORBIS_COMMENT block's body as the file holds it, so that a save parses the old comments
  // again without reading the file.
  QByteArray CommentBlock;
  QList<qint64> PictureBlockPositions;
  QList<qint64> PictureBlockLengths;
  bool IsFLAC = false;

  // The metadata blocks as the load walked them, where LayoutKnown says it walked them from the
  // start a save takes (behind a leading ID3v2 tag): each header's place, type, length and last
  // flag, and the bodies a save keeps as they stand (stream info, seek table, cue sheet and the
  // like; no picture, padding or comment, whose first one is CommentBlock).
  struct TBlock
  {
    quint8 Type = 0;
    bool Last = false;
    qint64 Length = 0;
    QByteArray Body;
  };
  QList<TBlock> Blocks;
  qint64 LayoutStart = 0;
  bool LayoutKnown = false;
};
