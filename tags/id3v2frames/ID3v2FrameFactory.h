#pragma once

#include "tags/id3v2frames/ID3v2FrameTable.h"
#include "tags/id3v2frames/VXAAudioFileID3v2FramesUnit.h"

#include <memory>

namespace ID3v2FrameFactory {
// The frame object that parses and writes a frame of this family, held under Key.
std::unique_ptr<TVXAID3v2BaseTagField> Create(TID3v2FrameFamily Family, const QString &Key);
// The same for a row of the frame table.
inline std::unique_ptr<TVXAID3v2BaseTagField> Create(const TID3v2FrameKind &Kind)
{
  return Create(Kind.Family, QString(Kind.Key()));
}
} // namespace ID3v2FrameFactory
