#include "tags/id3v2/VXAAudioFileID3v2TagIteratorUnit.h"

#include <typeinfo>

void TID3v2TagIterator::ClearLists()
{
  Pictures.clear();
  Comments.clear();
  POPMFrames.clear();
  TXXXFrames.clear();
  USLTFrames.clear();
  WXXXFrames.clear();
}

void TID3v2TagIterator::RebuildFrameLists()
{
  ClearLists();
  for (TVXAAbstractTagField *F : *Fields)
    AddFrame(F);
}

void TID3v2TagIterator::AddFrame(TVXAAbstractTagField *F)
{
  // Every change of a tag sorts all of its frames again. The classes the lists hold are final, so
  // a frame's own type says which list takes it: a cast would walk the class names for each.
  if (!F)
    return;
  const std::type_info &type = typeid(*F);
  if (type == typeid(TVXAID3v2TextField) || type == typeid(TVXAID3v2WebField))
    return;
  if (type == typeid(TVXAID3v2AttachedPictureField))
    Pictures << static_cast<TVXAID3v2AttachedPictureField *>(F);
  else if (type == typeid(TVXAID3v2POPMField))
    POPMFrames << static_cast<TVXAID3v2POPMField *>(F);
  else if (type == typeid(TVXAID3v2CommentField))
    Comments << static_cast<TVXAID3v2CommentField *>(F);
  else if (type == typeid(TVXAID3v2USLTField))
    USLTFrames << static_cast<TVXAID3v2USLTField *>(F);
  else if (type == typeid(TVXAID3v2TXXXWXXXField)) {
    auto *U = static_cast<TVXAID3v2TXXXWXXXField *>(F);
    if (U->Key == QLatin1String("TXXX"))
      TXXXFrames << U;
    else if (U->Key == QLatin1String("WXXX"))
      WXXXFrames << U;
  }
}

namespace VXAAudioFileID3v2TagIterator {

// A frame's id as TFrameId::Pack makes it; 0 for an id the index cannot hold (a character beyond
// ASCII may match an ASCII one once letter case is ignored).
quint32 PackedKey(const QString &Key)
{
  if (Key.size() != 4)
    return 0;
  char bytes[4];
  for (qsizetype i = 0; i < 4; ++i) {
    const char16_t c = Key.at(i).unicode();
    if (c >= 0x80)
      return 0;
    bytes[i] = char(c);
  }
  return TID3v2TagIterator::TFrameId::Pack(bytes, 4);
}

template <typename TText> bool IsAscii(const TText &Text)
{
  for (qsizetype i = 0; i < Text.size(); ++i)
    if (Text.at(i).unicode() >= 0x80)
      return false;
  return true;
}

char16_t AsciiUpper(char16_t C) { return C >= u'a' && C <= u'z' ? char16_t(C - (u'a' - u'A')) : C; }

// Equal once both are upper-cased, for texts of ASCII characters only.
template <typename TText> bool SameAsciiUpper(const QString &A, const TText &B)
{
  if (A.size() != B.size())
    return false;
  for (qsizetype i = 0; i < A.size(); ++i)
    if (AsciiUpper(A.at(i).unicode()) != AsciiUpper(B.at(i).unicode()))
      return false;
  return true;
}

// Descriptions match when their upper-case forms do. ASCII ones (nearly all) compare in place;
// others are upper-cased, as a character beyond ASCII may upper-case to ASCII ones.
template <typename TText>
TVXAID3v2TXXXWXXXField *FindUserText(const QList<TVXAID3v2TXXXWXXXField *> &Frames, const TText &Description)
{
  if (Frames.isEmpty())
    return nullptr;
  const bool asciiKey = IsAscii(Description);
  QString upperKey;
  bool upperMade = false;
  for (TVXAID3v2TXXXWXXXField *F : Frames) {
    if (asciiKey && IsAscii(F->Description)) {
      if (SameAsciiUpper(F->Description, Description))
        return F;
      continue;
    }
    if (!upperMade) {
      upperKey = QString(Description).toUpper();
      upperMade = true;
    }
    if (F->Description.toUpper() == upperKey)
      return F;
  }
  return nullptr;
}

} // namespace VXAAudioFileID3v2TagIterator

TVXAID3v2TXXXWXXXField *TID3v2TagIterator::FindTXXX(const QString &Description) const
{
  return VXAAudioFileID3v2TagIterator::FindUserText(TXXXFrames, Description);
}

TVXAID3v2TXXXWXXXField *TID3v2TagIterator::FindTXXX(QLatin1StringView Description) const
{
  return VXAAudioFileID3v2TagIterator::FindUserText(TXXXFrames, Description);
}

TVXAID3v2CommentField *TID3v2TagIterator::FindComment(const QString &Description) const
{
  for (TVXAID3v2CommentField *F : Comments)
    if (F->Description.compare(Description, Qt::CaseInsensitive) == 0)
      return F;
  return nullptr;
}

TVXAID3v2CommentField *TID3v2TagIterator::FindComment(QLatin1StringView Description) const
{
  for (TVXAID3v2CommentField *F : Comments)
    if (F->Description.compare(Description, Qt::CaseInsensitive) == 0)
      return F;
  return nullptr;
}

TVXAAbstractTagField *TID3v2TagIterator::FindFrame(const TFrameId &Id) const
{
  if (!FIndexed || !Id.Packed)
    return FindField(Id.Text);
  for (const TIndexedFrame &F : FFrameIndex)
    if (F.Id == Id.Packed)
      return F.Field;
  return nullptr;
}

TID3v2TagIterator::TFrameIndex::TFrameIndex(TID3v2TagIterator *AIterator) : FIterator(AIterator)
{
  FIterator->FFrameIndex.clear();
  FIterator->FFrameIndex.reserve(FIterator->Fields->size());
  for (TVXAAbstractTagField *F : *FIterator->Fields) {
    const quint32 packed = VXAAudioFileID3v2TagIterator::PackedKey(F->Key);
    // An id the index cannot hold: every look-up walks the frames, as without an index.
    if (!packed) {
      FIterator->FFrameIndex.clear();
      return;
    }
    FIterator->FFrameIndex.append({packed, F});
  }
  FIterator->FIndexed = true;
}

TID3v2TagIterator::TFrameIndex::~TFrameIndex()
{
  FIterator->FIndexed = false;
  FIterator->FFrameIndex.clear();
}

int TID3v2TagIterator::GetNativeCommentCount() const
{
  int N = 0;
  for (TVXAID3v2CommentField *F : Comments)
    N += F->IsNative();
  return N;
}

int TID3v2TagIterator::FindPictureByType(int PictureType) const
{
  for (int i = 0; i < Pictures.size(); ++i)
    if (Pictures[i]->PictureType == PictureType)
      return i;
  return -1;
}

int TID3v2TagIterator::FindPicture(int PictureType, const QString &Description) const
{
  for (int i = 0; i < Pictures.size(); ++i)
    if (Pictures[i]->PictureType == PictureType &&
        Pictures[i]->Description.compare(Description, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TID3v2TagIterator::SetFrontCover(const QString &FileName)
{
  const int I = FindPictureByType(3);
  if (I >= 0) {
    Pictures[I]->LoadFromFile(FileName);
    return;
  }
  auto *P = new TVXAID3v2AttachedPictureField(QStringLiteral("APIC"));
  P->PictureType = 3;
  P->Description = QStringLiteral("Autocreated");
  P->LoadFromFile(FileName);
  Fields->append(P);
  Pictures << P;
}
