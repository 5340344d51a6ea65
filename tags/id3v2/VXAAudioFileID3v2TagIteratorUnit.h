#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2FramesUnit.h"

// Walks the frames of an ID3v2 tag and keeps one list per frame kind looked up often. The lists
// refer to frames of the tag's list; they are valid after a load or RebuildFrameLists.
class TID3v2TagIterator : public TAbstractTagIterator
{
public:
  using TAbstractTagIterator::TAbstractTagIterator;

  void ClearLists();
  void RebuildFrameLists();

  // The first user text whose description matches once both are upper-cased.
  TVXAID3v2TXXXWXXXField *FindTXXX(const QString &Description) const;
  TVXAID3v2TXXXWXXXField *FindTXXX(QLatin1StringView Description) const;
  void AddTXXX(TVXAID3v2TXXXWXXXField *F) { TXXXFrames << F; }
  TVXAID3v2TXXXWXXXField *GetTXXX(int Index) const { return TXXXFrames.value(Index); }
  int GetTXXXCount() const { return int(TXXXFrames.size()); }
  void AddWXXX(TVXAID3v2TXXXWXXXField *F) { WXXXFrames << F; }

  TVXAID3v2CommentField *FindComment(const QString &Description) const;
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
};
