#pragma once

// A two-track audio disc as image files: tracks of 03:28:00 and 03:30:00, as a cue sheet with its
// (sparse) BIN file and as a cdrdao TOC file over the same data.

#include "TestEnvironment.h"

#include <QFile>

namespace plugintest {

struct TDiscImage
{
  QString Folder, Cue, Toc;
};

inline TDiscImage MakeDiscImage()
{
  TDiscImage image;
  image.Folder = lumora::test::MakeTempDir(QStringLiteral("disc"));
  QFile data(image.Folder + QStringLiteral("/disc.bin"));
  if (data.open(QIODevice::WriteOnly))
    data.resize(qint64(15600 + 15750) * 2352);
  data.close();
  image.Cue = image.Folder + QStringLiteral("/disc.cue");
  lumora::test::WriteFile(image.Cue, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                     "  TRACK 02 AUDIO\n    INDEX 01 03:28:00\n");
  image.Toc = image.Folder + QStringLiteral("/disc.toc");
  // libcdio's cdrdao driver finds the data file from the working folder, so its path is absolute.
  const QString bin = image.Folder + QStringLiteral("/disc.bin");
  lumora::test::WriteFile(image.Toc, QStringLiteral("CD_DA\nTRACK AUDIO\nFILE \"%1\" 0 03:28:00\n"
                                                    "TRACK AUDIO\nFILE \"%1\" 03:28:00 03:30:00\n")
                                         .arg(bin)
                                         .toUtf8());
  return image;
}

// The image drives for the code under test.
class TImageDrives
{
public:
  explicit TImageDrives(const QString &Devices) { qputenv("LUMORA_CD_DEVICES", Devices.toUtf8()); }
  ~TImageDrives() { qunsetenv("LUMORA_CD_DEVICES"); }
};

// An entry of the disc as a cddb.cgi read answers it.
inline QByteArray DiscEntry(const QByteArray &Extt0 = "A note")
{
  return "210 rock 0501a202 CD database entry follows (until terminating `.')\r\n"
         "# xmcd\r\n#\r\n# Track frame offsets:\r\n#       150\r\n#       15750\r\n#\r\n"
         "# Disc length: 420 seconds\r\n#\r\n# Revision: 3\r\n#\r\n"
         "DISCID=0501a202\r\nDTITLE=Test Artist / Test Album\r\nDYEAR=1999\r\nDGENRE=Rock\r\n"
         "TTITLE0=First Song\r\nTTITLE1=Second Song\r\nEXTD=\r\nEXTT0=" +
         Extt0 + "\r\nEXTT1=\r\nPLAYORDER=\r\n.\r\n";
}

} // namespace plugintest
