// Every ID3v2 frame parser over any data: the first byte picks a row of the frame table, whose
// family's class reads the rest under the row's id (one more value: the version 2.2 picture layout).
#include "FuzzSupport.h"

#include "tags/id3v2frames/ID3v2FrameFactory.h"
#include "tags/id3v2frames/ID3v2FrameTable.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  if (Size < 1)
    return 0;
  const QByteArray Body(reinterpret_cast<const char *>(Data + 1), qsizetype(Size - 1));
  const auto Kinds = ID3v2Frames::All();
  const size_t Pick = Data[0] % (Kinds.size() + 1);
  if (Pick == Kinds.size()) {
    TVXAID3v2AttachedPictureField P(QStringLiteral("APIC"));
    P.ReadDataV22(Body);
    (void)P.BuildData(0);
    return 0;
  }
  const std::unique_ptr<TVXAID3v2BaseTagField> F = ID3v2FrameFactory::Create(Kinds[Pick]);
  F->ReadData(Body);
  (void)F->GetDebugText();
  for (TID3v2Options O : {TID3v2Options(0), TID3v2Options(id3WriteV24 | id3CompatibleMode)}) {
    const QByteArray Out = F->BuildData(O);
    F->ReadData(Out);
  }
  return 0;
}
