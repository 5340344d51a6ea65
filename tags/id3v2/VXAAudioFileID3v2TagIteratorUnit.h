#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/id3v2frames/VXAAudioFileID3v2FramesUnit.h"

#include <QVarLengthArray>

// Walks the frames of an ID3v2 tag and keeps one list per frame kind looked up often. The lists
// refer to frames of the tag's list; they are valid after a load or RebuildFrameLists.
class TID3v2TagIterator : public TAbstractTagIterator
{
public:
  using TAbstractTagIterator::TAbstractTagIterator;

  void ClearLists();
  void RebuildFrameLists();
  // Puts one frame of the tag's list, added after the others, into the list of its kind.
  void AddFrame(TVXAAbstractTagField *F);

  // A frame id written in the code: its text and, made when compiled, its four characters as one
  // number, upper case, a byte each.
  struct TFrameId
  {
    template <size_t N> consteval TFrameId(const char (&Id)[N]) : Text(Id, N - 1), Packed(Pack(Id, N - 1)) {}
    QLatin1StringView Text;
    quint32 Packed;

    // 0 unless the id is four ASCII characters without NUL.
    static constexpr quint32 Pack(const char *Id, qsizetype Size)
    {
      if (Size != 4)
        return 0;
      quint32 packed = 0;
      for (qsizetype i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(Id[i]);
        if (c == 0 || c >= 0x80)
          return 0;
        packed = (packed << 8) | (c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
      }
      return packed;
    }
  };
  // The first frame whose id equals Id (letter case ignored), as FindField finds it; from the
  // frame index while a TFrameIndex is held.
  TVXAAbstractTagField *FindFrame(const TFrameId &Id) const;

  // A reader that asks many properties of a tag holds one while it asks: the frames' ids are put
  // into an index in one walk, and each look-up by id compares numbers instead of texts. The tag
  // must not change while it is held.
  class TFrameIndex
  {
  public:
    explicit TFrameIndex(TID3v2TagIterator *AIterator);
    ~TFrameIndex();
    TFrameIndex(const TFrameIndex &) = delete;
    TFrameIndex &operator=(const TFrameIndex &) = delete;

  private:
    TID3v2TagIterator *FIterator;
  };

  // The first user text whose description matches once both are upper-cased.
  TVXAID3v2TXXXWXXXField *FindTXXX(const QString &Description) const;
  TVXAID3v2TXXXWXXXField *FindTXXX(QLatin1StringView Description) const;
  void AddTXXX(TVXAID3v2TXXXWXXXField *F) { TXXXFrames << F; }
  TVXAID3v2TXXXWXXXField *GetTXXX(int Index) const { return TXXXFrames.value(Index); }
  int GetTXXXCount() const { return int(TXXXFrames.size()); }
  void AddWXXX(TVXAID3v2TXXXWXXXField *F) { WXXXFrames << F; }

  TVXAID3v2CommentField *FindComment(const QString &Description) const;
  TVXAID3v2CommentField *FindComment(QLatin1StringView Description) const;
  void AddComment(TVXAID3v2CommentField *F) { Comments << F; }
  TVXAID3v2CommentField *GetComment(int Index) const { return Comments.value(Index); }
  int GetCommentCount() const { return int(Comments.size()); }
  int GetNativeCommentCount() const;

  void AddPicture(TVXAID3v2AttachedPictureField *F) { Pictures << F; }
  TVXAID3v2AttachedPictureField *GetPicture(int Index) const { return Pictures.value(Index); }
  int GetPictureCount() const { return int(Pictures.size()); }
  int FindPictureByType(int PictureType) const;
  int FindPicture(int PictureType, const QString &Description) const;
  // Loads the front cover from a file, adding a picture frame when the tag has none.
  void SetFrontCover(const QString &FileName);

  void AddUSLT(TVXAID3v2USLTField *F) { USLTFrames << F; }
  TVXAID3v2USLTField *GetUSLT(int Index) const { return USLTFrames.value(Index); }
  int GetUSLTCount() const { return int(USLTFrames.size()); }
  void AddPOPM(TVXAID3v2POPMField *F) { POPMFrames << F; }
  TVXAID3v2POPMField *GetPOPM(int Index) const { return POPMFrames.value(Index); }
  int GetPOPMCount() const { return int(POPMFrames.size()); }

  void SetConvertedV23Frames(bool Value) { ConvertedV23Frames = Value; }

  QList<TVXAID3v2AttachedPictureField *> Pictures;
  QList<TVXAID3v2CommentField *> Comments;
  QList<TVXAID3v2POPMField *> POPMFrames;
  QList<TVXAID3v2TXXXWXXXField *> TXXXFrames;
  QList<TVXAID3v2USLTField *> USLTFrames;
  QList<TVXAID3v2TXXXWXXXField *> WXXXFrames;
  bool ConvertedV23Frames = false;

private:
  struct TIndexedFrame
  {
    quint32 Id; // the four characters, upper case, one a byte
    TVXAAbstractTagField *Field;
  };
  // In the frames' order; used only while FIndexed.
  QVarLengthArray<TIndexedFrame, 16> FFrameIndex;
  bool FIndexed = false;
};
