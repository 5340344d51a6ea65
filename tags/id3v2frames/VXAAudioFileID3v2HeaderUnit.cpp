/*
 * Reads and writes the ID3v2 tag header and frame headers, gives frames their common load and save
 * path, and answers questions about frame ids from the frame table. A frame is built from its
 * header, which supplies key and size; LoadFromStream then passes that many bytes to the frame's
 * ReadData. Saving runs the other way: BuildData comes first, because the header must state the
 * data's length. The option flags select the size format and the id on writing. The display texts
 * for genre and media and the removal of unsynchronisation also live here.
 */
#include "tags/id3v2frames/VXAAudioFileID3v2HeaderUnit.h"

#include <algorithm>

#include "tags/GenreObjectUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/id3v2frames/ID3v2FrameTable.h"

#include <QSet>

using H = TVXAAudioFileHelper;

void TInternalID3v2TagHeader::Read(QIODevice &Stream)
{
  // Without the "ID3" mark only Found and SizeTooLarge are updated; the other fields keep their
  // earlier values, so check Found first.
  SizeTooLarge = false;
  const qint64 Start = Stream.pos();
  const QByteArray B = H::ReadBytes(Stream, 10);
  Found = B.size() >= 3 && B.startsWith("ID3");
  if (!Found)
    return;
  // The mark is there but the header is cut off. Flagging the size makes IsValid fail while Found
  // stays true.
  if (B.size() < 10) {
    Size = 0;
    SizeTooLarge = true;
    return;
  }
  const uchar *P = reinterpret_cast<const uchar *>(B.constData());
  MajorVersion = P[3];
  Revision = P[4];
  const quint8 Flags = P[5];
  Unsynchronisation = Flags & 0x80;
  ExtendedHeader = Flags & 0x40;
  Experimental = Flags & 0x20;
  Footer = Flags & 0x1D;
  // Each of the four bytes carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257. The ten header
  // bytes are not included.
  Size = H::SyncSafeToInt(P + 6);
  // A size larger than what the stream holds from the header on is dropped, so GetTotalSize then
  // reports just the ten header bytes.
  if (Size > Stream.size() - Start) {
    Size = 0;
    SizeTooLarge = true;
  }
}

void TInternalID3v2TagHeader::Write(QIODevice &Stream) const
{
  const char B[6] = {'I',
                     'D',
                     '3',
                     char(MajorVersion),
                     char(Revision),
                     char(128 * Unsynchronisation + 64 * ExtendedHeader + 32 * Experimental + 16 * Footer)};
  Stream.write(B, 6);
  // Size starts out as -1, which must not reach the unsigned conversion.
  H::WriteSyncSafeInt(Stream, quint32(std::max<qint64>(0, Size)));
}

// Call this before Write, so that version and flags match the frames being written. ASize excludes
// the ten header bytes, as GetTotalSize adds them.
void TInternalID3v2TagHeader::PrepareForWrite(qint64 ASize, TID3v2Options Options)
{
  Size = ASize;
  MajorVersion = (Options & id3WriteV24) ? 4 : 3;
  Revision = 0;
  Unsynchronisation = ExtendedHeader = Experimental = Footer = false;
}

void TInternalID3v2ExtendedHeader::Skip(QIODevice &Stream, int MajorVersion)
{
  const qint64 Start = Stream.pos();
  const QByteArray B = H::ReadBytes(Stream, 4);
  if (B.size() < 4)
    return;
  const uchar *P = reinterpret_cast<const uchar *>(B.constData());
  // The 2.4 size is sync-safe and counts its own four bytes; the 2.3 size is a plain number that
  // leaves them out. A ten-byte extended header therefore says 10 in version 2.4 and 6 in version
  // 2.3.
  const qint64 Skip = MajorVersion >= 4 ? qint64(H::SyncSafeToInt(P)) : 4 + qint64(H::BigEndianToInt(P));
  // The target stays between the end of the size field and the end of the stream, so a wrong size
  // can neither move backwards nor run past the data.
  Stream.seek(std::min(Stream.size(), Start + std::max<qint64>(Skip, 4)));
}

void TID3v22FrameHeader::Read(QIODevice &Stream)
{
  Id = H::ReadText(Stream, 3);
  Size = H::ReadBigEndianInt24(Stream);
}

void TID3v2FrameHeader::Read(QIODevice &Stream, TID3v2Options Options, int MajorVersion)
{
  // The whole header in one read; what lies past the end of the stream reads as zero bytes.
  uchar B[10] = {};
  Stream.read(reinterpret_cast<char *>(B), 10);
  Id = QString::fromLatin1(reinterpret_cast<const char *>(B), 4);
  SizeText = QString::fromLatin1(reinterpret_cast<const char *>(B + 4), 4);
  // The option, not MajorVersion, picks the size format. The bytes 00 00 02 01 mean 257 as
  // sync-safe and 513 as a plain number.
  Size = (Options & id3V24Sizes) ? H::SyncSafeToInt(B + 4) : H::BigEndianToInt(B + 4);
  const uchar *F = B + 8;
  const auto Status = H::ByteToBits(quint8(F[0]));
  const auto Format = H::ByteToBits(quint8(F[1]));
  // The same flags stand at different bits: a format byte of 0x08 means compressed in version 2.4,
  // where version 2.3 uses 0x80.
  if (MajorVersion >= 4) {
    TagAlterPreservation = Status[6];
    FileAlterPreservation = Status[5];
    ReadOnly = Status[4];
    Grouped = Format[6];
    Compressed = Format[3];
    Encrypted = Format[2];
    Unsynchronised = Format[1];
    DataLengthIndicator = Format[0];
  } else {
    TagAlterPreservation = Status[7];
    FileAlterPreservation = Status[6];
    ReadOnly = Status[5];
    Compressed = Format[7];
    Encrypted = Format[6];
    Grouped = Format[5];
    // Set explicitly, so that a header object used for several frames does not carry these over.
    Unsynchronised = DataLengthIndicator = false;
  }
}

TVXAID3v2BaseTagField::TVXAID3v2BaseTagField(const TID3v2FrameHeader &Header, const QString &AKey)
    : TVXAAbstractTagField(AKey.isEmpty() ? Header.Id : AKey), Size(Header.Size)
{}

// Without a key of its own the frame gets the translated id, which is empty when the table does
// not know the 2.2 id.
TVXAID3v2BaseTagField::TVXAID3v2BaseTagField(const TID3v22FrameHeader &Header, const QString &AKey)
    : TVXAAbstractTagField(AKey.isEmpty() ? TID3v2TagHelper::V22ToV24Id(Header.Id) : AKey), Size(Header.Size)
{}

void TVXAID3v2BaseTagField::LoadFromStream(QIODevice &Stream)
{
  // The position must be taken before the read moves the stream.
  Position = Stream.pos();
  ReadData(H::ReadBytes(Stream, Size));
}

QString TVXAID3v2BaseTagField::GetDebugText() const
{
  return QStringLiteral("Key: %1, Class: %2, Exists: %3").arg(Key, ClassName(), TagText::BoolText(Exists()));
}

QString TVXAID3v2BaseTagField::GetXMLLine() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\"/>").arg(TagText::XMLEncode(Key));
}

void TVXAID3v2BaseTagField::WriteFrameHeader(QIODevice &Stream, TID3v2Options Options, qint64 DataSize)
{
  Size = DataSize;
  QByteArray Id = WriteKey(Options).toLatin1();
  Stream.write(Id);
  if (Options & id3WriteV24)
    H::WriteSyncSafeInt(Stream, quint32(Size));
  else
    H::WriteBigEndianInt(Stream, quint32(Size));
  // The length is given because the text form of write would stop at the first zero and write
  // nothing.
  Stream.write("\0\0", 2);
}

void TVXAID3v2BaseTagField::SaveToStream(QIODevice &Stream, TID3v2Options Options)
{
  // The data is built before the header, which needs its length.
  const QByteArray Data = BuildData(Options);
  WriteFrameHeader(Stream, Options, Data.size());
  Stream.write(Data);
}

namespace {

using namespace ID3v2FrameFlag;

// The set is built on the first call and then shared. Its ids are in capitals, which the lookups
// below rely on.
const QSet<QString> &KnownSet()
{
  static const QSet<QString> Set = [] {
    QStringList L;
    TID3v2TagHelper::GetKnownFrameIds(L);
    QSet<QString> S;
    for (const QString &Id : L)
      S.insert(Id.toUpper());
    return S;
  }();
  return Set;
}

} // namespace

QString TID3v2TagHelper::V22ToV24Id(const QString &Id)
{
  const TID3v2FrameKind *K = ID3v2Frames::FindV22(Id);
  return K ? QString(K->Key()) : QString();
}

bool TID3v2TagHelper::IsV22TextFrame(const QString &Id)
{
  const TID3v2FrameKind *K = ID3v2Frames::FindV22(Id);
  return K && K->Family == TID3v2FrameFamily::Text;
}

bool TID3v2TagHelper::IsTextFrame(const QString &Id)
{
  // A 2.3 spelling ("TYER") is read into its 2.4 frame, not as a text frame of its own.
  const TID3v2FrameKind *K = ID3v2Frames::Find(Id);
  return K && K->Family == TID3v2FrameFamily::Text && K->V24 == Id && K->ReadAsItself();
}

bool TID3v2TagHelper::IsWebFrame(const QString &Id)
{
  const TID3v2FrameKind *K = ID3v2Frames::Find(Id);
  return K && K->Family == TID3v2FrameFamily::Url;
}

bool TID3v2TagHelper::IsDroppableFrame(const QString &Id)
{
  const TID3v2FrameKind *K = ID3v2Frames::Find(Id);
  return K && K->Has(Droppable);
}

bool TID3v2TagHelper::IsExperimentalFrame(const QString &Id)
{
  return !Id.isEmpty() && (Id[0] == QLatin1Char('X') || Id[0] == QLatin1Char('Y') || Id[0] == QLatin1Char('Z'));
}

void TID3v2TagHelper::GetKnownFrameIds(QStringList &List)
{
  List.clear();
  for (const TID3v2FrameKind &K : ID3v2Frames::All()) {
    if (K.Has(Known))
      List << QString(K.Key());
    if (K.Has(KnownV23))
      List << QString(K.V23);
  }
}

// Wider than IsKnownFrameId: it also accepts ids that the table reads as themselves without
// listing them as known.
bool TID3v2TagHelper::IsReadFrameId(const QString &Id)
{
  if (IsKnownFrameId(Id))
    return true;
  const TID3v2FrameKind *K = ID3v2Frames::Find(Id);
  return K && K->ReadAsItself();
}

bool TID3v2TagHelper::IsStoredFrameId(const char *Id)
{
  // Stored ids are four capitals or digits, and so is every id the set knows.
  for (int i = 0; i < 4; ++i)
    if (!((Id[i] >= 'A' && Id[i] <= 'Z') || (Id[i] >= '0' && Id[i] <= '9')))
      return false;
  return KnownSet().contains(QString::fromLatin1(Id, 4));
}

bool TID3v2TagHelper::IsKnownFrameId(const QString &Id)
{
  const QSet<QString> &Known = KnownSet();
  if (Known.contains(Id))
    return true;
  // Capitals are tried only after the exact lookup fails, and a second lookup is made only if they
  // change the id.
  const QString Upper = Id.toUpper();
  return Upper != Id && Known.contains(Upper);
}

// Resolves "(17)" references and bare numbers to genre names. "(17)(18)" gives "Rock, Techno",
// while "(17)Rock" gives a single "Rock", because text that repeats the resolved name replaces it.
QString TID3v2TagHelper::GenreText(const QString &Text)
{
  QString Result;
  QString S = Text;
  if (S.startsWith(QLatin1Char('('))) {
    while (S.contains(QLatin1Char('('))) {
      S.remove(0, 1);
      const qsizetype Close = S.indexOf(QLatin1Char(')'));
      // An unclosed parenthesis ends the search, and the remainder is kept as plain text.
      if (Close < 0) {
        Result += S + QStringLiteral(", ");
        S.clear();
        break;
      }
      const QString Ref = S.left(Close);
      bool Ok = false;
      const int N = Ref.toInt(&Ok);
      // Text in parentheses that is no number is shown as it stands; a number is cut to its low
      // byte before the lookup.
      Result += (Ok ? TGenreObject::GetName(N & 0xFF) : Ref) + QStringLiteral(", ");
      S.remove(0, Close + 1);
    }
  } else {
    // Version 2.4 refers to the table by a bare number.
    bool Number = false;
    // Longer texts cannot be an index and are not converted. A number outside the table is shown
    // as stored.
    const int N = S.size() <= 3 ? S.toInt(&Number) : -1;
    Result = Number && N >= 0 && N <= TGenreObject::LastIndex ? TGenreObject::GetName(N) : S;
    S.clear();
  }
  if (!S.isEmpty()) {
    // The commas are removed from a copy, so that "Rock, " can be compared with a following
    // "Rock".
    QString Plain = Result;
    Plain.remove(QLatin1Char(','));
    if (Plain.trimmed() == S)
      Result = S;
    else
      Result += S + QStringLiteral(", ");
  }
  // Trimming comes first, since each entry ends in a comma and a blank and the check looks for the
  // comma.
  Result = Result.trimmed();
  if (Result.endsWith(QLatin1Char(',')))
    Result.chop(1);
  return Result;
}

QString TID3v2TagHelper::MediaText(const QString &Text)
{
  // "(CD/DD)" style references of version 2.3 show the table's name; anything else as stored.
  if (Text.startsWith(QLatin1Char('('))) {
    const qsizetype Close = Text.indexOf(QLatin1Char(')'));
    if (Close > 0) {
      const quint8 I = TMediaObject::CodeIndex(Text.mid(1, Close - 1));
      // 255 means that the code is not in the table; the text is then returned unchanged,
      // parentheses included.
      if (I != 255) {
        const QString Rest = Text.mid(Close + 1).trimmed();
        return Rest.isEmpty() ? TMediaObject::GetName(I) : TMediaObject::GetName(I) + QLatin1Char(' ') + Rest;
      }
    }
  }
  return Text;
}

QByteArray ID3v2Deunsynchronise(const QByteArray &Data)
{
  // Without an FF byte nothing can change, so the data is returned without a rebuild.
  if (!Data.contains('\xFF'))
    return Data;
  QByteArray Out;
  Out.reserve(Data.size());
  const qsizetype N = Data.size();
  for (qsizetype i = 0; i < N; ++i) {
    Out.append(Data[i]);
    // Only the one zero after an FF is dropped: FF 00 00 becomes FF 00. Skipping it at once keeps
    // it from being examined again.
    if (uchar(Data[i]) == 0xFF && i + 1 < N && Data[i + 1] == 0)
      ++i;
  }
  return Out;
}
