/*
 * Converts between the raw forms found in audio tags and the program's values: big-endian and
 * sync-safe numbers, 8-bit and UTF-16 texts, number pairs, ratings and dates. It also holds
 * helpers for copying and saving files. No state is kept between calls except in the stream passed
 * in: the Read methods start at its current position and move it on, so calls must follow the
 * order of the bytes. A number or date part that was not given travels as -1 and is tested for
 * when the value is turned back into text. PrepareFileForWrite and RestoreFileAttributes belong
 * together around a save.
 */
#include "tags/VXAAudioFileHelperUnit.h"

#include "platform/MessageBoxService.h"
#include "tags/TagLibrarySettings.h"
#include "tags/VXADateHelperUnit.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString FromUtf16Bytes(const QByteArray &Bytes, bool BigEndian)
{
  // Halving drops an odd last byte, so the loop below reads whole two-byte units only. Surrogate
  // pairs stay as the two units they came as.
  const qsizetype N = Bytes.size() / 2;
  QString S(N, Qt::Uninitialized);
  const uchar *P = reinterpret_cast<const uchar *>(Bytes.constData());
  QChar *D = S.data();
  for (qsizetype i = 0; i < N; ++i)
    D[i] = QChar(BigEndian ? char16_t(P[2 * i] << 8 | P[2 * i + 1]) : char16_t(P[2 * i + 1] << 8 | P[2 * i]));
  return S;
}

QString TrimRight(const QString &S)
{
  qsizetype L = S.size();
  while (L > 0 && S.at(L - 1).unicode() <= ' ')
    --L;
  return S.left(L);
}

} // namespace

quint32 TVXAAudioFileHelper::BigEndianToInt(const uchar *B)
{
  // The casts come before the shifts because a uchar is promoted to signed int, and a first byte
  // of 0x80 or more would then reach the sign bit.
  return quint32(B[0]) << 24 | quint32(B[1]) << 16 | quint32(B[2]) << 8 | B[3];
}

quint32 TVXAAudioFileHelper::SyncSafeToInt(const uchar *B)
{
  // Each byte carries seven bits, so the weights are 2^21, 2^14, 2^7 and 1. The bytes 00 00 02 01
  // give 2 * 128 + 1 = 257.
  return quint32(B[0]) * (1u << 21) + quint32(B[1]) * (1u << 14) + quint32(B[2]) * (1u << 7) + B[3];
}

// Between two files the bytes are copied inside the kernel, as cp does, without passing through
// this process; false when the file systems do not allow it and nothing was copied.
static bool CopyFileRange(QIODevice &In, QIODevice &Out, qint64 From, qint64 To)
{
  auto *in = qobject_cast<QFileDevice *>(&In);
  auto *out = qobject_cast<QFileDevice *>(&Out);
  // Only devices with a real file handle can take this path; a QBuffer fails the cast. Out is
  // flushed first because the kernel writes straight to the file, and bytes still waiting in Qt's
  // buffer would be missing before the copied ones.
  if (!in || !out || in->handle() < 0 || out->handle() < 0 || !out->flush())
    return false;
  const qint64 start = out->pos();
  loff_t from = From;
  loff_t to = start;
  while (from < To) {
    // Both offsets are passed by pointer, so the kernel advances from and to and leaves the
    // handles' own positions alone. One call may copy less than asked, hence the loop; an
    // interrupted call is simply repeated.
    const ssize_t n = ::copy_file_range(in->handle(), &from, out->handle(), &to, size_t(To - from), 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
  }
  // No progress at all is the sign for CopyRange to fall back to its buffered loop.
  if (from == From)
    return false;
  // The devices learn where the copy left them; what is left over goes through the buffer.
  if (!out->seek(start + (from - From)) || !In.seek(from))
    return false;
  // The rest may enter CopyFileRange again when it is still 64 KiB or more. That ends, because a
  // round without progress returns false and the buffered loop takes over.
  return from == To || TVXAAudioFileHelper::CopyRange(In, Out, from, To);
}

bool TVXAAudioFileHelper::CopyRange(QIODevice &In, QIODevice &Out, qint64 From, qint64 To)
{
  // Below 64 KiB the buffered loop does the work directly. The bytes land at Out's current
  // position in either case.
  if (To - From >= 65536 && CopyFileRange(In, Out, From, To))
    return true;
  if (!In.seek(From))
    return false;
  for (qint64 left = To - From; left > 0;) {
    const QByteArray chunk = In.read(qMin<qint64>(left, 1 << 20));
    // An empty chunk means that In ended before To or failed. Without this test left would never
    // shrink and the loop would not end.
    if (chunk.isEmpty() || Out.write(chunk) != chunk.size())
      return false;
    left -= chunk.size();
  }
  return true;
}

QByteArray TVXAAudioFileHelper::ReadBytes(QIODevice &Stream, qint64 Count)
{
  if (Count <= 0)
    return {};
  // Cutting Count to what the stream holds keeps a damaged length field from asking for a huge
  // buffer: a claimed 2 GB with 100 bytes left reads 100 bytes.
  const qint64 N = std::min(Count, Remaining(Stream));
  if (N <= 0)
    return {};
  return Stream.read(N);
}

qint64 TVXAAudioFileHelper::Remaining(const QIODevice &Stream)
{
  // A position beyond the end counts as nothing left, not as a negative number.
  return std::max<qint64>(0, Stream.size() - Stream.pos());
}

static void Read4(QIODevice &Stream, uchar *B)
{
  // Clearing first gives short reads a defined result: if only 12 34 (hex) is left, the callers
  // get 12 34 00 00. The result of the read can therefore be ignored.
  B[0] = B[1] = B[2] = B[3] = 0;
  Stream.read(reinterpret_cast<char *>(B), 4);
}

quint32 TVXAAudioFileHelper::ReadBigEndianInt(QIODevice &Stream)
{
  uchar B[4];
  Read4(Stream, B);
  return BigEndianToInt(B);
}

quint32 TVXAAudioFileHelper::ReadBigEndianInt24(QIODevice &Stream)
{
  uchar B[3] = {0, 0, 0};
  Stream.read(reinterpret_cast<char *>(B), 3);
  return quint32(B[0]) << 16 | quint32(B[1]) << 8 | B[2];
}

quint32 TVXAAudioFileHelper::ReadBigEndianIntAndId(QIODevice &Stream, QString &Id)
{
  uchar B[4];
  Read4(Stream, B);
  // The same four bytes serve as identifier and as number, so a caller can test for a marker and
  // otherwise use the value without seeking back. The explicit length keeps zero bytes in Id,
  // which is therefore four characters long even at the stream's end.
  Id = QString::fromLatin1(reinterpret_cast<const char *>(B), 4);
  return BigEndianToInt(B);
}

quint32 TVXAAudioFileHelper::ReadSyncSafeIntAndId(QIODevice &Stream, QString &Id)
{
  uchar B[4];
  Read4(Stream, B);
  Id = QString::fromLatin1(reinterpret_cast<const char *>(B), 4);
  return SyncSafeToInt(B);
}

void TVXAAudioFileHelper::WriteBigEndianInt(QIODevice &Stream, quint32 V)
{
  const char B[4] = {char(V >> 24), char(V >> 16), char(V >> 8), char(V)};
  Stream.write(B, 4);
}

void TVXAAudioFileHelper::WriteSyncSafeInt(QIODevice &Stream, quint32 V)
{
  // Four times seven bits hold values up to 2^28 - 1; higher bits are dropped. 257 is written as
  // 00 00 02 01, which SyncSafeToInt turns back into 257.
  const char B[4] = {char((V >> 21) & 0x7F), char((V >> 14) & 0x7F), char((V >> 7) & 0x7F), char(V & 0x7F)};
  Stream.write(B, 4);
}

std::array<bool, 8> TVXAAudioFileHelper::ByteToBits(quint8 Byte)
{
  std::array<bool, 8> Bits{};
  for (int i = 0; i < 8; ++i)
    Bits[i] = (Byte >> i) & 1;
  return Bits;
}

QString TVXAAudioFileHelper::ReadText(QIODevice &Stream, qint64 Count)
{
  QByteArray B = ReadBytes(Stream, Count);
  // Padding keeps the text Count characters long even when the stream ends early, so fixed
  // positions in it stay valid. Nothing is trimmed here.
  if (Count > 0 && B.size() < Count)
    B.append(QByteArray(Count - B.size(), '\0'));
  return QString::fromLatin1(B);
}

QString TVXAAudioFileHelper::ReadTerminatedText(QIODevice &Stream)
{
  QByteArray B;
  char C;
  // The zero byte is consumed, which leaves the stream at the start of whatever follows. The end
  // of the stream ends the text as well.
  while (Stream.getChar(&C) && C != '\0')
    B.append(C);
  return TrimRight(QString::fromLatin1(B));
}

QString TVXAAudioFileHelper::ReadWideText(QIODevice &Stream, qint64 Count)
{
  if (Count < 2)
    return {};
  const QByteArray Bom = ReadBytes(Stream, 2);
  // Two bytes of Count went to the possible byte order mark, and the rest is rounded down to whole
  // units. With a Count of 7 this reads 4 bytes and leaves the last one in the stream.
  const QByteArray Units = ReadBytes(Stream, ((Count - 2) / 2) * 2);
  const bool BigEndian = Bom.size() == 2 && uchar(Bom[0]) == 0xFE && uchar(Bom[1]) == 0xFF;
  const bool HasBom = Bom.size() == 2 && (BigEndian || (uchar(Bom[0]) == 0xFF && uchar(Bom[1]) == 0xFE));
  // Without a mark the first two bytes are text and are put back in front, and the text is taken
  // as little-endian. FE FF 00 41 and 41 00 both give "A".
  return TrimText(FromUtf16Bytes(HasBom ? Units : Bom + Units, BigEndian));
}

QString TVXAAudioFileHelper::ReadTerminatedWideText(QIODevice &Stream)
{
  QString S;
  char U[2];
  // Units are read as little-endian until a zero unit; half a unit at the stream's end also ends
  // the text.
  while (Stream.read(U, 2) == 2) {
    const char16_t C = char16_t(uchar(U[1]) << 8 | uchar(U[0]));
    if (C == 0)
      break;
    if (C != 0xFEFF)
      S += QChar(C);
  }
  return TrimRight(S);
}

bool TVXAAudioFileHelper::IsEmptyWideText(QIODevice &Stream)
{
  // Peeking leaves the position alone, so the caller can still read the text afterwards. The
  // pattern is a little-endian byte order mark followed directly by the zero unit.
  const QByteArray B = Stream.peek(4);
  return B.size() == 4 && uchar(B[0]) == 0xFF && uchar(B[1]) == 0xFE && B[2] == 0 && B[3] == 0;
}

void TVXAAudioFileHelper::WriteTerminator(QIODevice &Stream) { Stream.putChar('\0'); }

int TVXAAudioFileHelper::TerminatedTextSize(const QString &Text)
{
  // A text holding just a zero character counts as empty, so only the terminator is counted.
  // Otherwise it is one byte per character plus the terminator: "abc" takes 4.
  if (Text.isEmpty() || (Text.size() == 1 && Text.at(0).unicode() == 0))
    return 1;
  return int(Text.size()) + 1;
}

QString TVXAAudioFileHelper::UTF8ToWide(const QByteArray &Utf8) { return QString::fromUtf8(Utf8); }

QByteArray TVXAAudioFileHelper::WideToUTF8(const QString &Text) { return Text.toUtf8(); }

QString TVXAAudioFileHelper::FormatPaddedNumber(qint64 Value, int Width)
{
  // The sign is added after padding and is not part of Width: -5 with a width of 3 gives "-005".
  // Numbers longer than Width are not cut.
  QString S = QString::number(std::abs(Value)).rightJustified(Width, QLatin1Char('0'));
  return Value < 0 ? QLatin1Char('-') + S : S;
}

QString TVXAAudioFileHelper::FormatTextLength(const QString &Text, int Width)
{
  return FormatPaddedNumber(Text.size(), Width);
}

int TVXAAudioFileHelper::StrToIntDef(const QString &Text, int Default)
{
  // Most numbers asked of a tag are not there.
  if (Text.isEmpty())
    return Default;
  bool Ok = false;
  // The whole trimmed text must be a number in int range: " 12 " gives 12, while "12a" or an
  // overflowing number gives Default.
  const int V = Text.trimmed().toInt(&Ok);
  return Ok ? V : Default;
}

QString TVXAAudioFileHelper::TrimText(const QString &Text)
{
  qsizetype B = 0, E = Text.size();
  while (B < E && Text.at(B).unicode() <= ' ')
    ++B;
  // The bound E > B stops the second loop when the text is all blanks, which then yields an empty
  // text.
  while (E > B && Text.at(E - 1).unicode() <= ' ')
    --E;
  return (B == 0 && E == Text.size()) ? Text : Text.mid(B, E - B);
}

TTagNumberPair TVXAAudioFileHelper::SplitNumberPair(const QString &Text)
{
  TTagNumberPair P;
  if (Text.isEmpty())
    return P;
  // "3/12" gives 3 and 12, "/12" gives -1 and 12, and "3" leaves Count at -1. A part that is no
  // number also becomes -1.
  const qsizetype Slash = Text.indexOf(QLatin1Char('/'));
  if (Slash < 0) {
    P.Number = StrToIntDef(Text, -1);
  } else {
    P.Number = StrToIntDef(Text.left(Slash), -1);
    P.Count = StrToIntDef(Text.mid(Slash + 1), -1);
  }
  return P;
}

QString TVXAAudioFileHelper::NumberPairToText(const TTagNumberPair &P)
{
  if (P.Number <= 0 && P.Count <= 0)
    return {};
  QString S = P.Number > 0 ? QString::number(P.Number) : QString();
  // A count without a number needs a placeholder: -1 and 12 become "-1/12", which SplitNumberPair
  // reads back as the same pair. Zero is treated like a missing part.
  if (P.Count > 0)
    S = (S.isEmpty() ? QStringLiteral("-1") : S) + QLatin1Char('/') + QString::number(P.Count);
  return S;
}

QString TVXAAudioFileHelper::NormalizeBPM(const QString &AText)
{
  if (AText.isEmpty())
    return {};
  // The result has three characters: "90" becomes "090" and "128.00" becomes "128".
  const QString Text = AText.left(6);
  switch (Text.size()) {
  case 1: return QStringLiteral("00") + Text;
  case 2: return QLatin1Char('0') + Text;
  case 3: return Text;
  default: return Text.left(3);
  }
}

// The five steps spread over the byte range: 1 star is 51, 3 are 153 and 5 are 255. Anything
// outside 1 to 5 means no rating.
int TVXAAudioFileHelper::RatingToByte(int Stars) { return (Stars >= 1 && Stars <= 5) ? Stars * 51 : 0; }

QString TVXAAudioFileHelper::RatingTextToByteText(const QString &Text)
{
  return QString::number(RatingToByte(StrToIntDef(Text, 0) & 0xFF));
}

QString TVXAAudioFileHelper::ZeroSeparatedToLines(const QString &Text)
{
  QStringList Lines = Text.split(QChar(0));
  QString S = Lines.join(QStringLiteral("\r\n"));
  qsizetype L = S.size();
  // A closing zero leaves an empty last entry, and so a dangling line break, which this loop
  // removes with other trailing blanks: "a", zero, "b", zero becomes two lines.
  while (L > 0 && (S.at(L - 1).unicode() <= ' '))
    --L;
  return S.left(L);
}

QString TVXAAudioFileHelper::ToXMLCData(const QString &Text)
{
  // The value ends up in a script string of the report page: backslashes, quotes and line breaks
  // are escaped for that string, and "]]>" is split so a file name cannot close the section.
  QString S = Text;
  // Backslashes must be doubled before the other replacements, or the backslashes these put in
  // would be doubled too.
  S.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  S.replace(QLatin1Char('\r'), QLatin1String("\\r"));
  S.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  S.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
  S = QStringLiteral("<![CDATA[%1]]>").arg(S);
  S.replace(QLatin1Char('\''), QLatin1String("\\'"));
  return S;
}

QString TVXAAudioFileHelper::ToSafeFileName(const QString &FileName)
{
  const qsizetype Slash = FileName.lastIndexOf(QLatin1Char('/'));
  // Only the part after the last slash is cleaned; the folder is returned as given. Without a
  // slash the index is -1, so the whole text is the name and the folder part is empty.
  QString Name = FileName.mid(Slash + 1);
  for (QChar &C : Name) {
    const char16_t U = C.unicode();
    // Control characters and U+0080 to U+00FF become underscores, while characters above that
    // range stay.
    if ((U >= 128 && U <= 255) || U == '/' || U < 32)
      C = QLatin1Char('_');
  }
  // These two names would mean a folder instead of a file.
  if (Name == QLatin1String(".") || Name == QLatin1String(".."))
    Name = QStringLiteral("_");
  return FileName.left(Slash + 1) + Name;
}

TVXAFeaturedArtistRecord TVXAAudioFileHelper::SplitFeaturedArtist(const QString &Text)
{
  TVXAFeaturedArtistRecord R;
  // Only the first bar separates: "with|A|B" gives the prefix "with" and the artists "A|B". A text
  // without a bar gets the default prefix, so JoinFeaturedArtist does not return it unchanged.
  const qsizetype Bar = Text.indexOf(QLatin1Char('|'));
  if (Bar >= 0) {
    R.Prefix = Text.left(Bar);
    R.Artists = Text.mid(Bar + 1);
  } else {
    R.Prefix = QStringLiteral("feat.");
    R.Artists = Text;
  }
  // Without artists the prefix is dropped too, so the record equals a default one.
  if (R.Artists.isEmpty())
    R.Prefix.clear();
  return R;
}

QString TVXAAudioFileHelper::JoinFeaturedArtist(const TVXAFeaturedArtistRecord &Rec)
{
  if (Rec.Artists.isEmpty())
    return {};
  return Rec.Prefix + QLatin1Char('|') + Rec.Artists;
}

TTagDateTime TVXAAudioFileHelper::TextToDate(const QString &Text)
{
  // Most tags hold no date for most of the dates asked for: an empty text is no date at all.
  if (Text.isEmpty())
    return TTagDateTime();
  TVXADateHelperClass H;
  H.SplitDateText(Text);
  auto Num = [](const QString &S) {
    bool Ok = false;
    const int V = S.toInt(&Ok);
    // toInt would also accept a sign, so the first character must be a digit: "-3" counts as not
    // given. "2004-03" ends up as 2004, 3 and four times -1.
    return (Ok && !S.isEmpty() && S.at(0).isDigit()) ? V : -1;
  };
  return {Num(H.YearText), Num(H.MonthText), Num(H.DayText), Num(H.HourText), Num(H.MinuteText), Num(H.SecondText)};
}

bool TVXAAudioFileHelper::DateIsEmpty(const TTagDateTime &D) { return !(D.Year > 0 || D.Month > 0 || D.Day > 0); }

bool TVXAAudioFileHelper::DateHasMonthOrDay(const TTagDateTime &D) { return !(D.Month == -1 && D.Day == -1); }

bool TVXAAudioFileHelper::DateHasTime(const TTagDateTime &D)
{
  // All three parts are needed. "2004-03-07T08:05" has no seconds, so DateToText leaves its time
  // out, while DateToISOText fills in 00.
  return !(D.Hour == -1 || D.Minute == -1 || D.Second == -1);
}

static QString Two(int V) { return TVXAAudioFileHelper::FormatPaddedNumber(V, 2); }

QString TVXAAudioFileHelper::DateToText(const TTagDateTime &D, bool WithTime)
{
  if (DateIsEmpty(D))
    return {};
  QString S = QString::number(D.Year);
  if (DateHasMonthOrDay(D))
    S = QStringLiteral("%1-%2-%3").arg(S, Two(D.Month), Two(D.Day));
  if (WithTime && DateHasTime(D))
    S = QStringLiteral("%1 %2:%3:%4").arg(S, Two(D.Hour), Two(D.Minute), Two(D.Second));
  return S;
}

QString TVXAAudioFileHelper::DateToISOText(const TTagDateTime &D)
{
  if (D.Year <= 0)
    return {};
  QString S = FormatPaddedNumber(D.Year, 4);
  // Month and day are written together or not at all: 2004 with month 3 and no day stays "2004".
  if (D.Month > 0 && D.Day > 0)
    S += QStringLiteral("-%1-%2").arg(Two(D.Month), Two(D.Day));
  if (D.Hour > 0)
    S += QStringLiteral("T%1:%2:%3").arg(Two(D.Hour), Two(std::max(D.Minute, 0)), Two(std::max(D.Second, 0)));
  return S;
}

TTagDateTime TVXAAudioFileHelper::GetCurrentDateTime()
{
  const QDateTime Now = QDateTime::currentDateTime();
  return {Now.date().year(), Now.date().month(),  Now.date().day(),
          Now.time().hour(), Now.time().minute(), Now.time().second()};
}

qint64 TVXAAudioFileHelper::GetFileSize(const QString &FileName)
{
  const QFileInfo Info(FileName);
  // A missing file and a folder give 0, just as an empty file does.
  return Info.isFile() ? Info.size() : 0;
}

static QString WriteProtectedMessage(const QString &FileName)
{
  return QStringLiteral("Couldn't save file:\r\r%1\r\rThie file is write protected.\r\rPossible reasons for "
                        "this is that the file might be placed on an CD-ROM")
      .arg(FileName);
}

bool TVXAAudioFileHelper::PrepareFileForWrite(const QString &FileName, bool &WasReadOnly, bool &WasHidden)
{
  WasReadOnly = false;
  WasHidden = false; // Linux files have no hidden attribute.
  const QFileDevice::Permissions P = QFile::permissions(FileName);
  // Only the owner's write bit decides. WasReadOnly turns true only after the bit was really
  // added, so the caller knows whether there is something to restore.
  if (!(P & QFileDevice::WriteOwner)) {
    if (!QFile::setPermissions(FileName, P | QFileDevice::WriteOwner | QFileDevice::WriteUser)) {
      MessageDlg(WriteProtectedMessage(FileName), mtError, mbOK);
      return false;
    }
    WasReadOnly = true;
  }
  return true;
}

void TVXAAudioFileHelper::RestoreFileAttributes(const QString &FileName, bool /*Hidden*/)
{
  // The earlier state is not looked up: write permission is taken from everyone. Call this only
  // after PrepareFileForWrite has reported WasReadOnly.
  const QFileDevice::Permissions P = QFile::permissions(FileName);
  QFile::setPermissions(FileName, P & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
                                        QFileDevice::WriteOther));
}

int TVXAAudioFileHelper::CheckFreeDiskSpace(const QString &FileName, qint64 RequiredBytes)
{
  if (FileName.isEmpty())
    return mrOk;
  // One statvfs of the file's folder: the volume's mount point is looked up only for the message.
  struct statvfs Volume = {};
  // When the volume cannot be queried the save goes on; a failed query is not taken for a full
  // disk.
  if (::statvfs(QFile::encodeName(QFileInfo(FileName).absolutePath()).constData(), &Volume) != 0)
    return mrOk;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Exactly RequiredBytes
  // free is still too little, as the test below asks for more.
  const qint64 Free = qint64(Volume.f_bavail) * qint64(Volume.f_frsize);
  if (Free > RequiredBytes)
    return mrOk;
  const QStorageInfo Storage(QFileInfo(FileName).absolutePath());
  const QString Text =
      QStringLiteral("There is to few bytes free available on Volume %1\r\rThe drive has %2 bytes free,\rand at "
                     "least %3 bytes was required.\r\rLumora also needs at least 10Mb of free\rdisc space to work "
                     "with.\r\rThe current work could not be saved.")
          .arg(Storage.rootPath(), QString::number(Free), QString::number(RequiredBytes));
  return MessageDlg(Text, mtError, mbCancel | mbAbort | mbRetry);
}

QString TVXAAudioFileHelper::GetTempFolder() { return TagLibrarySettings().TempFolder(); }

bool TVXAAudioFileHelper::IsOwnTXXXDescription(const QString &Description)
{
  static const char *const Own[] = {"#Lumora2 ReleaseType",  "#Lumora AlbumID",
                                    "#Lumora Rating",        "#Lumora Comment",
                                    "#Lumora2 PartOfSeries", "#Lumora2 MixTag",
                                    "#Lumora2 AlbumArtist",  "#Lumora Multiple Artists",
                                    "#Lumora Obscure",       "#Lumora Album Artist Sort Order"};
  for (const char *D : Own)
    if (Description == QLatin1String(D))
      return true;
  return false;
}
