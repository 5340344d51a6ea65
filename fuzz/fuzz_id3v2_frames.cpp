// Every ID3v2 frame parser over any data: the first byte picks the frame class.
#include "FuzzSupport.h"

#include "tags/id3v2/VXAAudioFileID3v2FramesUnit.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  if (Size < 1)
    return 0;
  const QByteArray Body(reinterpret_cast<const char *>(Data + 1), qsizetype(Size - 1));
  std::unique_ptr<TVXAID3v2BaseTagField> F;
  switch (Data[0] % 11) {
  case 0: F = std::make_unique<TVXAID3v2TextField>(QStringLiteral("TIT2")); break;
  case 1: F = std::make_unique<TVXAID3v2TextField>(QStringLiteral("TBPM")); break;
  case 2: F = std::make_unique<TVXAID3v2WebField>(QStringLiteral("WOAR")); break;
  case 3: F = std::make_unique<TVXAID3v2PCNTField>(QStringLiteral("PCNT")); break;
  case 4: F = std::make_unique<TVXAID3v2POPMField>(QStringLiteral("POPM")); break;
  case 5: F = std::make_unique<TVXAID3v2TXXXWXXXField>(QStringLiteral("TXXX")); break;
  case 6: F = std::make_unique<TVXAID3v2TXXXWXXXField>(QStringLiteral("WXXX")); break;
  case 7: F = std::make_unique<TVXAID3v2CommentField>(QStringLiteral("COMM")); break;
  case 8: F = std::make_unique<TVXAID3v2USLTField>(QStringLiteral("USLT")); break;
  case 9: F = std::make_unique<TVXAID3v2AttachedPictureField>(QStringLiteral("APIC")); break;
  default: {
    auto P = std::make_unique<TVXAID3v2AttachedPictureField>(QStringLiteral("APIC"));
    P->ReadDataV22(Body);
    (void)P->BuildData(0);
    return 0;
  }
  }
  F->ReadData(Body);
  (void)F->GetDebugText();
  for (TID3v2Options O : {TID3v2Options(0), TID3v2Options(id3WriteV24 | id3CompatibleMode)}) {
    const QByteArray Out = F->BuildData(O);
    F->ReadData(Out);
  }
  return 0;
}
