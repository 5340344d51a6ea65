#include "audiofile/base/VXAFileStreamUnit.h"

#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace FileStreamTest_cpp {

// Reads in the orders the readers make them. An MP3: a header, a whole tag (large enough to bypass
// the cache), the audio frame right behind it (from the read-ahead), a jump back, the tail, a read
// past the end, a read inside what was read straight past the cache. A FLAC file: the block
// headers up to a jump over a picture, back to the comment block, then the picture across both
// cached pieces, the tail, and the start again. Every read must return exactly the file's bytes.
TEST(FileStream, ReadsMatchTheFileWhateverTheCacheHolds)
{
  QByteArray content(70000, '\0');
  for (int i = 0; i < content.size(); ++i)
    content[i] = char((i * 7919) >> 3);
  const QString path = lumora::test::MakeTempDir("stream") + "/data.bin";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  struct TRead
  {
    qint64 At, Length;
  };
  const std::vector<std::vector<TRead>> orders = {
      {{0, 10},
       {10, 40000},
       {40010, 100},
       {40110, 5000},
       {200, 9000},
       {69990, 10},
       {60000, 9000},
       {65000, 8192},
       {69000, 5000},
       {1000, 20000},
       {10, 40000},
       {2000, 50}},
      {{0, 10},
       {4, 4},
       {300, 4},
       {31045, 4},
       {31049, 200},
       {86, 200},
       {304, 30741},
       {69872, 128},
       {0, 4},
       {31000, 9000},
       {120, 4}},
  };
  for (const std::vector<TRead> &order : orders) {
    TVXAFileStream stream;
    ASSERT_TRUE(stream.OpenFile(path));
    ASSERT_EQ(stream.size(), content.size());
    for (const TRead &r : order) {
      SCOPED_TRACE(testing::Message() << r.At << " + " << r.Length);
      ASSERT_TRUE(stream.seek(r.At));
      const QByteArray got = stream.read(r.Length);
      EXPECT_EQ(got, content.mid(r.At, r.Length));
    }
  }
}

} // namespace FileStreamTest_cpp
