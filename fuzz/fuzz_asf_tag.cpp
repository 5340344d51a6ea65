// The ASF/WMA attributes read from the header object in memory, over any bytes.
#include "FuzzSupport.h"

#include "tags/asf/VXAAudioFileASFTagUnit.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  QBuffer Stream;
  Stream.setData(reinterpret_cast<const char *>(Data), qsizetype(Size));
  Stream.open(QIODevice::ReadOnly);
  TVXAAudioFileASFTag Tag;
  Tag.LoadFromStream(Stream, QStringLiteral("fuzz.wma"), 0, TSeekOrigin::Beginning);
  (void)Tag.PropertyGetter->GetRating();
  (void)Tag.PropertyGetter->GetReleaseYear();
  return 0;
}
