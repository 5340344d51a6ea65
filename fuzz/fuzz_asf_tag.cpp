// The ASF/WMA attributes read by file name through TagLib, over any bytes written to a file.
#include "FuzzSupport.h"

#include "tags/asf/VXAAudioFileASFTagUnit.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  static const QString Path = QDir::temp().filePath(QStringLiteral("lumora-fuzz-asf-%1.wma").arg(getpid()));
  {
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    F.write(reinterpret_cast<const char *>(Data), qint64(Size));
  }
  TVXAAudioFileASFTag Tag;
  QBuffer Unused;
  Tag.LoadFromStream(Unused, Path, 0, TSeekOrigin::Beginning);
  (void)Tag.PropertyGetter->GetRating();
  (void)Tag.PropertyGetter->GetReleaseYear();
  return 0;
}
