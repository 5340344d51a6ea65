/*
 * Reads a checksum list and compares each listed file with its expected CRC-32. Load fills four
 * parallel lists, one entry per accepted line, and Verify walks them by a common index, hashing
 * through FileCRC32 and recording the outcome in States. The overall State is settled after a
 * complete pass over a list that is not empty.
 */
#include "audiofile/mp3tools/SFVCheckerUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace SFVChecker {

namespace {

constexpr qint64 kHashBlock = 65536;

// Each entry is the effect of one byte on the CRC, low bit first. Entry 128 shifts down to 1 in
// seven rounds, and the eighth turns it into 0xEDB88320.
constexpr std::array<quint32, 256> MakeTable()
{
  std::array<quint32, 256> table{};
  for (quint32 i = 0; i < 256; ++i) {
    quint32 c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<quint32, 256> kTable = MakeTable();

} // namespace

// Inverts the value on entry and again on return, so a result can be passed back in with the next
// block. Start with 0; an empty input returns the CRC unchanged.
quint32 UpdateCRC32(quint32 CRC, const char *Data, qint64 Size)
{
  quint32 c = ~CRC;
  for (qint64 i = 0; i < Size; ++i)
    c = kTable[(c ^ quint8(Data[i])) & 0xFF] ^ (c >> 8);
  return ~c;
}

QString FileCRC32(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  quint32 crc = 0;
  for (;;) {
    const QByteArray block = file.read(kHashBlock);
    if (block.isEmpty())
      break;
    crc = UpdateCRC32(crc, block.constData(), block.size());
  }
  // Padded to eight digits to match the width of the listed values: 0x1F gives "0000001F", and an
  // empty file gives "00000000".
  return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace SFVChecker

bool TSFVList::Load(const QString &FileName)
{
  SFVFile = FileName;
  State = lsUnchecked;
  Files.clear();
  ExpectedCRCs.clear();
  States.clear();
  Outside.clear();
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QString folder = QFileInfo(FileName).absolutePath();
  // The closing slash keeps a sibling such as "/a/music2" from matching the folder "/a/music".
  const QString canonicalFolder = QDir(folder).canonicalPath() + QLatin1Char('/');
  static const QRegularExpression lineEnds(QStringLiteral("\r\n|\n|\r"));
  const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(lineEnds);
  for (const QString &line : lines) {
    // Ten characters are the minimum: a name of one, a separator and eight CRC digits. "song.mp3
    // 1A2B3C4D" has 17, so the name is the first 8.
    if (line.contains(QLatin1Char(';')) || line.trimmed().isEmpty() || line.size() < 10)
      continue;
    QString name = line.left(line.size() - 9);
    // SFV files made on Windows name sub-folders with backslashes.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    const QFileInfo info(path);
    // Links are resolved before the folder test, so a link that leads out of the tree counts as
    // outside. A missing file has no canonical path and keeps its cleaned one.
    const QString canonical = info.exists() ? info.canonicalFilePath() : path;
    Files << canonical;
    ExpectedCRCs << line.right(8);
    States << fsUnchecked;
    Outside << !canonical.startsWith(canonicalFolder);
  }
  return true;
}

void TSFVList::Verify(bool CheckOutside, const std::function<bool(int)> &OnFile)
{
  bool allGood = true;
  for (int i = 0; i < Files.size(); ++i) {
    const QString &file = Files.at(i);
    const bool allowed = CheckOutside || !Outside.at(i);
    if (allowed && QFileInfo(file).isFile()) {
      const QString crc = SFVChecker::FileCRC32(file);
      // A file that cannot be opened yields an empty CRC, which differs from the expected text and
      // so counts as an error.
      States[i] = crc.compare(ExpectedCRCs.at(i), Qt::CaseInsensitive) == 0 ? fsGood : fsError;
    } else {
      States[i] = fsNotFound;
    }
    allGood = allGood && States[i] == fsGood;
    // Stopping here keeps the file states set so far and leaves the list's State as it was.
    if (OnFile && !OnFile(i))
      return;
  }
  if (!Files.isEmpty())
    State = allGood ? lsGood : lsErrors;
}

QString TSFVList::StateText(quint8 FileState)
{
  static const char *const texts[] = {"Unchecked", "Good", "Error", "Not Found"};
  return QLatin1String(FileState < 4 ? texts[FileState] : texts[0]);
}
