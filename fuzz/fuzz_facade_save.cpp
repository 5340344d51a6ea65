// The save path of every format over any bytes: the input is written to a file whose extension
// the first byte chooses, loaded, given new values (some outside the Basic Multilingual Plane),
// saved and loaded again. A save that reports success must leave a file that loads.
#include "FuzzSupport.h"

#include "audiofile/VXAAudioFileUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  static const char *const extensions[] = {".mp3", ".ogg", ".flac", ".mpc", ".ape", ".m4a", ".wav", ".wma"};
  if (Size == 0)
    return 0;
  static QTemporaryDir folder;
  const QString name = folder.path() + QStringLiteral("/save") + QLatin1String(extensions[Data[0] % 8]);
  {
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<const char *>(Data + 1), qint64(Size - 1));
  }
  const QString title = QStringLiteral("T\u00EDtulo \U0001D11E");
  try {
    TVXAAudioFile facade;
    if (!facade.LoadFromFile(name))
      return 0;
    facade.MergeTagsIntoID3v2();
    facade.SetTitle(title);
    facade.SetArtist(QStringLiteral("\u0425\u0443\u0434\u043E\u0436\u043D\u0438\u043A"));
    facade.SetTrackNumber(7);
    if (!facade.SaveToFile())
      return 0;
    TVXAAudioFile again;
    if (!again.LoadFromFile(name))
      std::abort();
    (void)again.GetTitle();
  } catch (const std::exception &) {}
  return 0;
}
