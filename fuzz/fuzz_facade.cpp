// The audio-file facade over any bytes: the input is written to a file whose extension the first
// byte chooses, loaded, and every getter is asked.
#include "FuzzSupport.h"

#include "audiofile/VXAAudioFileUnit.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  static const char *const extensions[] = {".mp3", ".ogg", ".flac", ".mpc", ".ape", ".m4a", ".wav", ".id32"};
  if (Size == 0)
    return 0;
  static const QString folder = QDir::tempPath();
  // The first byte modulo 8 picks the extension, so 10 gives ".flac"; the divisor has to equal the
  // number of table entries.
  const QString name = folder + QStringLiteral("/fuzz_facade") + QLatin1String(extensions[Data[0] % 8]);
  {
    // The enclosing scope closes the file, which flushes it, before the facade opens it by name.
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    // The selector byte is left out, so an input of one byte makes an empty file.
    file.write(reinterpret_cast<const char *>(Data + 1), qint64(Size - 1));
  }
  try {
    TVXAAudioFile facade;
    // The result is not tested, so the getters also run on a facade whose load has failed.
    facade.LoadFromFile(name);
    qint64 sink = facade.GetTagFlags() + facade.GetAudioSize() + facade.GetStreamInfo().SongLength;
// The property lists expand this once per name, so a text property added to them is asked here
// too.
#define LUMORA_FUZZ_TEXT(Name) sink += facade.Get##Name().size();
    LUMORA_FACADE_TEXT_PROPERTIES(LUMORA_FUZZ_TEXT)
    LUMORA_FACADE_CUSTOM_PROPERTIES(LUMORA_FUZZ_TEXT)
#undef LUMORA_FUZZ_TEXT
#define LUMORA_FUZZ_VALUE(Name) sink += facade.Get##Name();
    LUMORA_FACADE_NUMBER_PROPERTIES(LUMORA_FUZZ_VALUE)
    LUMORA_FACADE_RATING_PROPERTIES(LUMORA_FUZZ_VALUE)
    LUMORA_FACADE_BYTE_PROPERTIES(LUMORA_FUZZ_VALUE)
#undef LUMORA_FUZZ_VALUE
#define LUMORA_FUZZ_DATE(Name) sink += facade.Get##Name().Year;
    LUMORA_FACADE_DATE_PROPERTIES(LUMORA_FUZZ_DATE)
#undef LUMORA_FUZZ_DATE
    sink += qint64(facade.GetTrackReplayGain()) + facade.GetFeaturedArtist().Artists.size();
    if (sink == 42)
      facade.MergeTagsIntoID3v2();
  } catch (const std::exception &) {}
  return 0;
}
