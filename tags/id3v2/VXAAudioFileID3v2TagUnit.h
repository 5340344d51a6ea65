#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/id3v2frames/ID3v2FrameTable.h"
#include "tags/id3v2frames/VXAAudioFileID3v2FramesUnit.h"
#include "tags/id3v2frames/VXAAudioFileID3v2HeaderUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagIteratorUnit.h"

#include <functional>
#include <map>

// The ID3v2 tag: reads versions 2.2 to 2.4 tolerantly, writes 2.3 or 2.4 padded to PaddedSize.
class TVXAAudioFileID3v2TagClass : public TVXAAbstractTagClass
{
public:
  TVXAAudioFileID3v2TagClass();
  ~TVXAAudioFileID3v2TagClass() override;

  QString GetVersionText() const override;
  qint64 GetSize() const override { return Present ? Header.GetTotalSize() : 0; }
  // Raises EVXAAudioFile when the frames cannot be decoded; the frames read so far remain.
  void LoadFromStream(QIODevice &Stream, const QString &FileName = QString(), qint64 Offset = 0,
                      TSeekOrigin Origin = TSeekOrigin::Beginning) override;
  void SaveToStream(QIODevice &Stream) override;
  // What a write does to the frames before it writes them: the conventions kept on every write and
  // the order of the pictures. SaveToStream takes these steps itself; taking them again changes
  // nothing.
  void PrepareFramesForWrite();
  // Whether reading back the bytes SaveToStream writes would give every frame as it is held here
  // (trimmed): a version 2.4 write of text, user text and picture frames whose texts are ISO-8859-1
  // without zero characters, none of which the reader converts. Asked after PrepareFramesForWrite.
  bool ReadsBackAsHeld() const;
  // Makes this tag what LoadFromStream of Writer's written bytes would (FileName the name of that
  // read), without making the bytes; Writer ReadsBackAsHeld. The pictures share Writer's images.
  void LoadAsWrittenBy(const TVXAAudioFileID3v2TagClass &Writer, const QString &FileName);
  QString GetFieldText(const QString &Key) const override;
  int GetFieldValue(const QString &) const override { return -1; }
  bool IsEmpty() const override { return false; }

  TID3v2TagIterator *GetID3v2Iterator() const { return static_cast<TID3v2TagIterator *>(Iterator.get()); }

  // Reads a tag header at the stream's position: true when valid, with the tag's whole size.
  static bool Detect(QIODevice &Stream, qint64 &TotalSize);
  // The first frame whose key equals Id exactly.
  TVXAID3v2BaseTagField *FindFrame(const QString &Id) const;
  qint64 GetFramesSize();
  void AddFrame(TVXAID3v2BaseTagField *Frame) { Fields.append(Frame); }
  void Clear();
  void SetPaddedSize(qint64 ASize) { PaddedSize = ASize; }
  quint64 GetPlayCounter() const;
  // -1 adds one play.
  void SetPlayCounter(qint64 Value);
  void DeleteComments(bool OnlyNative);
  void DeletePlayCounters();
  void DeletePictures();
  void DeletePrivateFrames();
  void DeleteAllTXXX();
  void DeleteTXXX(const QString &Description);
  void DeleteCommentTXXX();
  void DeleteRatingTXXX();

  // Conventions kept after reading and before writing.
  void SituationToComment();
  void MergeFeaturedArtist();
  void RatingFromTXXX();
  void RatingFromMusicMatchPreference();
  void NormalizeRating();
  void SplitTrackDisc();
  void WriteMusicMatchRating();
  void ClearEqualSortOrders();
  void WriteCompilationFlag();
  void ClearMusicMatchPreference();
  static int RatingWordToByte(const QString &Word);
  static QString RatingToWord(int Rating);
  // The step (0, 25, 51 ... 255) nearest to a rating.
  static int NearestRatingStep(int Rating);

  // Sets or adds a text frame.
  TVXAID3v2TextField *SetTextFrame(const QString &Id, const QString &Text);
  TVXAID3v2TXXXWXXXField *AddTXXXFrame(const QString &Description, const QString &Content);
  TVXAID3v2CommentField *AddCommentFrame(const QString &Description, const QString &Content,
                                         const QString &Language = QStringLiteral("ENG"));
  TVXAID3v2POPMField *AddPOPMFrame(quint8 Rating);

  int VersionMajor = 0;
  int VersionRevision = 0;
  TInternalID3v2TagHeader Header;
  TID3v2Options Options = 0;
  bool DropUnsupportedFrames = false;
  // Reads only the head of each picture frame (type, MIME type, description): the image is read
  // from the file when it is used. A reader that looks at the tags alone needs no picture bytes.
  bool SkipPictureData = false;
  qint64 PaddedSize = 2048;
  bool OnlyHeaderWritten = false;

private:
  void LoadTag(QIODevice &Stream, const QString &FileName, qint64 Start, bool WithoutImages);
  // The conventions a read keeps once it has the frames (unless it reads them raw).
  void KeepReadConventions();
  qint64 ReadWithoutImages(QIODevice &Stream, QByteArray &TagBytes);
  void ReadFramesV23(QIODevice &Buf, qint64 End);
  void ReadFramesV22(QIODevice &Buf, qint64 End);
  // A version 2.3/2.4 frame, once its header is known to be one: by the rule of its row of the
  // frame table, else by the class of its family.
  struct TFrameRead;
  struct TV23Date;
  void ReadFrameV23(const TFrameRead &R, const TID3v2FrameKind &Kind, TV23Date &Date);
  void ReadPictureFrame(const TFrameRead &R);
  void ReadUserTextFrame(const TFrameRead &R);
  void ReadUnknownFrame(const TFrameRead &R);
  QByteArray Payload(const TFrameRead &R) const;
  TVXAID3v2BaseTagField *Load(const TFrameRead &R, TVXAID3v2BaseTagField *F) const;
  void DeleteWhere(const std::function<bool(TVXAAbstractTagField *)> &Match);
  void OrderPictures();

  // While a tag is read without its images: where each picture's data starts in the tag (its
  // offset in the tag's bytes) and how many of its bytes were read; the file and where the tag
  // starts in it.
  std::map<qint64, qint64> FUnreadImages;
  QString FLoadedFile;
  qint64 FTagStart = 0;
};
