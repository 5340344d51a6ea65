/*
 * Puts a newly built Xing frame in front of the first audio frame of an MP3 file. RunFix has the
 * checker walk the stream, derives the range to replace and the frame offsets, gets the frame from
 * BuildXingFrame and hands everything to the rewrite step. The public entry points differ in
 * whether an old quality value may be carried over.
 */
#include "audiofile/mp3tools/VBRFixUnit.h"

#include "audiofile/mp3tools/MP3FileRewrite.h"
#include "audiofile/mp3tools/MPEGCheckerUnit.h"
#include "audiofile/mpeg/MPEGFrameHeader.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// Identifier, flags, frame count, byte count, 100 table entries and quality: 120 bytes, the last
// field starting at offset 116.
constexpr int kXingFieldsSize = 4 + 4 + 4 + 4 + 100 + 4;
constexpr qint32 kUnknownQuality = 48;

void PutBigEndian(QByteArray &Bytes, int Offset, quint32 Value)
{
  for (int i = 0; i < 4; ++i)
    Bytes[Offset + i] = char((Value >> (24 - 8 * i)) & 0xFF);
}

// Failures up to the rewrite return before the file is changed, with the reason in Error when the
// caller supplied one.
bool RunFix(const QString &FileName, bool CreateBackup, bool KeepQuality, QString *Error)
{
  TVBRFix fix(FileName, CreateBackup);
  TMPEGCheckerObject checker;
  QString quality;
  try {
    checker.Analyze(FileName, nullptr, quality, false);
  } catch (const EVXAAudioFile &e) {
    if (Error)
      *Error = e.Message();
    return false;
  }
  if (checker.FramePositions.isEmpty()) {
    if (Error)
      *Error = QStringLiteral("No MPEG audio frames found.");
    return false;
  }
  const qint64 firstAudio = checker.FramePositions.first();
  const TMPEGFrame &first = checker.FirstFrame;
  // An old Xing frame, misplaced or not, goes whole: the new frame takes its place.
  const qint64 head = first.XingFound ? qMin(first.FilePosition, firstAudio) : firstAudio;
  fix.AudioStart = head;
  fix.BytesToSkip = firstAudio - head;

  QList<qint64> positions;
  positions.reserve(checker.FramePositions.size());
  // Offsets become relative to the first audio frame, because BuildXingFrame adds the length of
  // the new frame itself.
  for (qint64 p : checker.FramePositions)
    positions.append(p - firstAudio);
  // The header of the first audio frame, as it stands in the file.
  QByteArray header;
  {
    QFile file(FileName);
    if (file.open(QIODevice::ReadOnly) && file.seek(firstAudio))
      header = file.read(4);
  }
  // This one test covers a failed open, a failed seek and a short read, since header stays empty
  // or incomplete in each case.
  if (header.size() != 4) {
    if (Error)
      *Error = QStringLiteral("Error reading MPEG data. To few bytes read.");
    return false;
  }
  const qint32 xingQuality =
      KeepQuality && first.XingFound && first.XingHasQuality ? first.XingQuality : kUnknownQuality;
  const QByteArray frame =
      TVBRFix::BuildXingFrame(reinterpret_cast<const quint8 *>(header.constData()), xingQuality,
                              checker.AudioEnd - firstAudio, qint32(checker.FramePositions.size()), positions);
  if (frame.isEmpty()) {
    if (Error)
      *Error = QStringLiteral("No Xing frame fits this stream.");
    return false;
  }
  // Comes after the last check that can refuse the file, so a refused file gets no backup.
  if (CreateBackup)
    MP3FileRewrite::CreateBackup(FileName);
  return MP3FileRewrite::Rewrite(FileName, head, frame, firstAudio, Error);
}

} // namespace

TVBRFix::TVBRFix(const QString &AFileName, bool ACreateBackup) : FileName(AFileName), CreateBackup(ACreateBackup) {}

bool TVBRFix::ReplaceBrokenHeader(const QString &FileName, bool CreateBackup, QString *Error)
{
  return RunFix(FileName, CreateBackup, false, Error);
}

bool TVBRFix::WriteNewHeader(const QString &FileName, bool CreateBackup, QString *Error)
{
  return RunFix(FileName, CreateBackup, true, Error);
}

bool TVBRFix::Run(QString *Error) { return RunFix(FileName, CreateBackup, true, Error); }

QByteArray TVBRFix::BuildXingFrame(const quint8 *Header, qint32 Quality, qint64 AudioSize, qint32 Frames,
                                   const QList<qint64> &FramePositions)
{
  // Keeps the version, sample rate and channel mode but clears the padding bit and sets the bit
  // that means no CRC follows. The side info then starts right after the 4 header bytes, as the
  // offsets below assume.
  quint8 h[4] = {0xFF, quint8((Header[1] & 0xFE) | 0x01), quint8(Header[2] & 0x0C), Header[3]};
  // Layer III only: the Xing header is a Layer III convention.
  h[1] = quint8((h[1] & 0xF9) | 0x02);
  const TMPEGFrameInfo source = MPEGFrameHeader::Decode(h);
  const bool mono = source.ModeID == 3;
  const int sideInfo = source.VersionID == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const int needed = 4 + sideInfo + kXingFieldsSize;
  int length = 0;
  // For MPEG 1 stereo at 44.1 kHz, 4 + 32 + 120 = 156 bytes are needed. The rates 32 and 40 kbit/s
  // give 104 and 130 bytes; 48 gives exactly 156 and is taken.
  for (int index = 1; index < 15; ++index) {
    h[2] = quint8((index << 4) | (h[2] & 0x0C));
    const TMPEGFrameInfo candidate = MPEGFrameHeader::Decode(h);
    if (!MPEGFrameHeader::IsFrameHeader(h) || MPEGFrameHeader::SampleRate(candidate) == 0)
      return {};
    length = MPEGFrameHeader::FrameLength(candidate);
    if (length >= needed)
      break;
    length = 0;
  }
  if (length == 0)
    return {};

  QByteArray frame(length, '\0');
  std::memcpy(frame.data(), h, 4);
  int at = 4 + sideInfo;
  std::memcpy(frame.data() + at, "Xing", 4);
  PutBigEndian(frame, at + 4, 0x0F);
  // The new frame counts itself, here and in the byte total.
  PutBigEndian(frame, at + 8, quint32(Frames + 1));
  const qint64 total = AudioSize + length;
  PutBigEndian(frame, at + 12, quint32(total));
  const qint64 allFrames = qint64(Frames) + 1;
  // Entry i is the place of the frame at i percent of the count, in 256ths of the total size. With
  // 999 audio frames of 417 bytes and a new frame of 156, entry 50 means index 500, thus
  // FramePositions[499]: 208239 * 256 / 416739 gives 127. Index 0 is the new frame, hence the
  // index - 1.
  for (int i = 0; i < 100; ++i) {
    const qint64 index = i * allFrames / 100;
    const qint64 position = index == 0 || FramePositions.isEmpty()
                                ? 0
                                : length + FramePositions.at(qMin<qint64>(index - 1, FramePositions.size() - 1));
    const qint64 entry = total > 0 ? position * 256 / total : 0;
    frame[at + 16 + i] = char(std::clamp<qint64>(entry, 0, 255));
  }
  PutBigEndian(frame, at + 116, quint32(Quality));
  return frame;
}
