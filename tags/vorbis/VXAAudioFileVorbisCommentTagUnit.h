#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagTypesUnit.h"
#include "tags/vorbis/VXAVorbisCommentIteratorUnit.h"

#include <QList>

// The Vorbis comment list of an Ogg Vorbis or FLAC file, with the pictures of a FLAC file.
class TVXAAudioFileVorbisCommentTag : public TVXAAbstractTagClass
{
public:
  TVXAAudioFileVorbisCommentTag();

  QString GetVersionText() const override { return QStringLiteral("N/A"); }
  // The comment list without packet header and framing bit: a FLAC VORBIS_COMMENT body.
  qint64 GetSize() const override;
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset,
                      TSeekOrigin Origin = TSeekOrigin::Beginning) override;
  // Ogg: 03 "vorbis" and the comment list (no framing bit); FLAC: the comment list alone.
  void SaveToStream(QIODevice &Stream) override;
  // The value of the last comment with this key.
  QString GetFieldText(const QString &Key) const override;
  int GetFieldValue(const QString &) const override { return -1; }
  bool IsEmpty() const override { return false; }

  TVorbisCommentTagIterator *CommentIterator() const
  {
    return static_cast<TVorbisCommentTagIterator *>(Iterator.get());
  }

  void Clear();
  void SetFieldText(const QString &Key, const QString &Value);
  // As SetFieldText, for a caller that knows no field after the first Among can hold Key (it
  // added only fields of other keys since): a tag built from every property then looks through
  // the fields it started with, not through each one it added.
  void SetFieldTextAmong(const QString &Key, const QString &Value, qsizetype Among);
  void ClearValues();
  void SetFLACMode(bool Value);
  void NormalizeFieldKey(TVXAVorbisCommentField &Field) const;
  void CopyRatingToOwnRating();
  void CopyOwnRatingToRating();
  bool HasPageMarkerField() const;
  // Reads the comments of an Ogg Vorbis file from its reassembled comment packet, however many
  // pages it spans. Failures are swallowed: the tag keeps what it had.
  void LoadThroughVcedit(const QString &FileName);
  // Reads the comment list of a complete comment packet (03 "vorbis" ...).
  void LoadFromCommentPacket(const QByteArray &Packet);
  // Pictures at the PICTURE block bodies the FLAC reader noted (Lengths bound each read).
  void LoadPictures(QIODevice &Stream, const QList<qint64> &Positions, const QList<qint64> &Lengths = {});
  TFLACPicture *AddPicture(int PictureType, const QString &MimeType, const QString &Description,
                           const QByteArray &Data);
  void SavePictures(QIODevice &Stream);

  QString Vendor;
  qint32 VendorLength = 0;
  qint32 CommentCount = 0;
  bool FLACMode = false;
  qint64 EndPosition = 0;

  static inline const QString OggVendor = QStringLiteral("Xiph.Org libVorbis I 20020717");
  static inline const QString FLACVendor = QStringLiteral("reference libFLAC 1.1.0 20030126");
};
