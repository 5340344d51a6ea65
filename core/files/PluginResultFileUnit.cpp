/*
 * Carries one text from a writer to a reader through the file that FileName names, the only state
 * these functions share. Write settles line ends and encoding, fills a temporary file and renames
 * it into place; Read checks the opened file, decodes it by its declaration and restores the line
 * ends. The empty answer is an ordinary text sent the same way, and IsEmpty recognises it by
 * reading it back.
 */
#include "core/files/PluginResultFileUnit.h"

#include "platform/Paths.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PluginResultFile {

namespace {

// Checked before Read sizes its buffer from the file's length, so it also bounds the memory taken.
constexpr qint64 kMaxAnswerSize = 16 * 1024 * 1024;
// Write looks for the encoding part of this text letter by letter, so the two spellings must
// change together.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

bool FitsLatin1(const QString &Text)
{
  for (const QChar ch : Text)
    if (ch.unicode() > 0xFF)
      return false;
  return true;
}

// Blanks and control characters at both ends.
QString TrimControls(const QString &Text)
{
  qsizetype first = 0, last = Text.size();
  while (first < last && Text.at(first).unicode() <= 32)
    ++first;
  while (last > first && Text.at(last - 1).unicode() <= 32)
    --last;
  return Text.mid(first, last - first);
}

} // namespace

QString FileName() { return LumoraPaths::PrivateTempFolder() + QStringLiteral("lmm-pluginresult.xml"); }

QString EmptyAnswer() { return kDeclaration + QStringLiteral("\r\n<xmldata>\r\n</xmldata>\r\n"); }

bool Write(const QString &Text)
{
  QString lines = Text;
  // All line ends become LF first; expanding at once would turn an existing CR LF into CR CR LF.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  if (!lines.endsWith(QStringLiteral("\r\n")))
    lines += QStringLiteral("\r\n");
  QByteArray data;
  if (FitsLatin1(lines)) {
    data = lines.toLatin1();
  } else {
    // Read decodes by the declaration, so it has to change along with the bytes.
    lines.replace(QStringLiteral("encoding=\"ISO-8859-1\""), QStringLiteral("encoding=\"UTF-8\""));
    data = lines.toUtf8();
  }
  // Created exclusively beside the result file and renamed over its name: whatever lies there
  // (a link included) is replaced, never written through.
  const QString target = FileName();
  // mkostemp writes the chosen name into this buffer, which rename and unlink use later. The file
  // is in the target's folder because rename cannot cross file systems.
  QByteArray pattern = QFile::encodeName(target + QStringLiteral(".XXXXXX"));
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0)
    return false;
  qsizetype done = 0;
  // A write may take only part of the data, so the loop goes on from where it stopped.
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
    if (n <= 0)
      break;
    done += n;
  }
  // Flushed before the rename, so the final name is not given to data that has yet to reach the
  // disk.
  const bool written = done == data.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(pattern.constData(), QFile::encodeName(target).constData()) != 0) {
    ::unlink(pattern.constData());
    // Only the temporary file is removed; an earlier answer stays in place.
    return false;
  }
  return true;
}

bool WriteEmpty() { return Write(EmptyAnswer()); }

QString Read()
{
  const QByteArray name = QFile::encodeName(FileName());
  // O_NONBLOCK keeps the open from waiting for a writer if a named pipe lies there.
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return {};
  struct stat st = {};
  QByteArray data;
  // The open descriptor is examined, not the name, so the file checked is the one read even if
  // another is renamed over it meanwhile.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size <= kMaxAnswerSize) {
    data.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < data.size()) {
      const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
      if (n <= 0)
        break;
      done += n;
    }
    // A file that shrank since fstat leaves no padding behind.
    data.truncate(done);
  }
  ::close(fd);
  // The declaration says how the bytes are meant; ISO-8859-1 unless it names UTF-8.
  static const QRegularExpression utf8(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']utf-8[\"']"),
                                       QRegularExpression::CaseInsensitiveOption);
  // ISO-8859-1 gives every byte a character, so the head can be searched before the encoding is
  // known.
  const QString head = QString::fromLatin1(data.left(200));
  QString text = utf8.match(head).hasMatch() ? QString::fromUtf8(data) : QString::fromLatin1(data);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Drops the one line end that Write ensures: "a" written comes back as "a".
  if (text.endsWith(QLatin1Char('\n')))
    text.chop(1);
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void Remove() { ::unlink(QFile::encodeName(FileName()).constData()); }

// Both sides are trimmed because Read has dropped the final line end that EmptyAnswer still has.
bool IsEmptyAnswer(const QString &Text) { return TrimControls(Text) == TrimControls(EmptyAnswer()); }

bool IsEmpty()
{
  const QString text = Read();
  return text.isEmpty() || IsEmptyAnswer(text);
}

} // namespace PluginResultFile
