/*
 * Maps each frame family to a newly made, empty frame object that the caller owns; it never
 * returns null.
 */
#include "tags/id3v2frames/ID3v2FrameFactory.h"

namespace ID3v2FrameFactory {

std::unique_ptr<TVXAID3v2BaseTagField> Create(TID3v2FrameFamily Family, const QString &Key)
{
  using F = TID3v2FrameFamily;
  switch (Family) {
  case F::Text: return std::make_unique<TVXAID3v2TextField>(Key);
  case F::Url: return std::make_unique<TVXAID3v2WebField>(Key);
  // The family itself is not passed on, so the object can tell a text from an address only by its
  // Key.
  case F::UserText:
  case F::UserUrl: return std::make_unique<TVXAID3v2TXXXWXXXField>(Key);
  case F::Comment: return std::make_unique<TVXAID3v2CommentField>(Key);
  case F::Lyrics: return std::make_unique<TVXAID3v2USLTField>(Key);
  case F::Picture: return std::make_unique<TVXAID3v2AttachedPictureField>(Key);
  case F::Popularimeter: return std::make_unique<TVXAID3v2POPMField>(Key);
  case F::PlayCounter: return std::make_unique<TVXAID3v2PCNTField>(Key);
  case F::Binary:
  case F::Unparsed: return std::make_unique<TVXAID3v2UndefinedField>(Key);
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new family lacks a case.
  return std::make_unique<TVXAID3v2UndefinedField>(Key);
}

} // namespace ID3v2FrameFactory
