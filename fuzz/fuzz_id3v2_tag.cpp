// The ID3v2 reader over any bytes; what it read is written again and read back.
#include "FuzzSupport.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  TVXAAudioFileID3v2TagClass Tag;
  // The lowest bit of the last byte switches this option; the byte still belongs to the tag data
  // as well.
  Tag.DropUnsupportedFrames = Size > 0 && (Data[Size - 1] & 1);
  try {
    Tag.LoadFromStream(In.Buffer, "fuzz", 0, TSeekOrigin::Beginning);
  } catch (const EVXAAudioFile &) {
    // Input that the reader refuses with its own exception type is an ordinary end of the run.
    return 0;
  }
  for (TVXAAbstractTagField *F : Tag.Fields) {
    (void)F->GetDebugText();
    if (!dynamic_cast<TVXAID3v2AttachedPictureField *>(F))
      (void)F->GetXMLLine();
  }
#define LUMORA_CALL_GETTER(Name, Kind) (void)Tag.PropertyGetter->Get##Name();
  LUMORA_TAG_PROPERTIES(LUMORA_CALL_GETTER)
#undef LUMORA_CALL_GETTER
  Tag.Options = (Size > 1 && (Data[Size - 2] & 1)) ? id3WriteV24 : 0;
  QByteArray Out = WriteTo([&](QIODevice &S) { Tag.SaveToStream(S); });
  QBuffer Back(&Out);
  Back.open(QIODevice::ReadOnly);
  TVXAAudioFileID3v2TagClass Again;
  // This read stands outside the try, so an exception over the tag just written leaves the
  // function and counts as a crash.
  Again.LoadFromStream(Back, "fuzz", 0, TSeekOrigin::Beginning);
  return 0;
}
