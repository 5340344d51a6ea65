#pragma once

#include "audiofile/VXAAbstractFileUnit.h"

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
  // HasID3v1, the trailing ID3v1 tag are kept.
  void SaveComment(const QString &FileName, TVXAAudioFileVorbisCommentTag &Comment, bool HasID3v1);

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
};
