// The MP4 atom walk over any bytes, the metadata atom it finds, and a write and second read of
// that tag.
#include "FuzzSupport.h"

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "audiofile/m4a/VXAM4AAtomUnit.h"
#include "audiofile/m4a/VXAM4AFileUnit.h"
#include "tags/m4a/VXAM4ATagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  TM4AFile File;
  File.SetReadChunkOffsets(true);
  File.LoadFromStream(In.Buffer, QString(), 0);
  (void)File.IsMediaDataBeforeMovie();
  TM4ATag Tag;
  if (const TM4AAtom *Meta = File.FindMetaAtom())
    Tag.LoadFromStream(In.Buffer, QString(), Meta->Position + 8);
  (void)File.ReuseFreeMeta();
  (void)Tag.PropertyGetter->GetTrackNumber();
  (void)Tag.PropertyGetter->GetRating();
  QByteArray Out = WriteTo([&](QIODevice &S) { Tag.SaveToStream(S); });
  QBuffer Again(&Out);
  Again.open(QIODevice::ReadOnly);
  TM4ATag Back;
  Back.LoadFromStream(Again, QString(), 8);
  return 0;
}
