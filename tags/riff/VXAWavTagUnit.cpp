/*
 * Turns the text sub-chunks of a RIFF INFO list into fields and back, and answers property queries
 * from them. Loading walks the list chunk by chunk up to the length set through SetListSize, so
 * that call has to come first. Size and saving both skip fields whose Exists() is false and must
 * agree byte for byte. The key table decides which chunks hold numbers and which are carried over
 * as foreign.
 */
#include "tags/riff/VXAWavTagUnit.h"

#include "platform/AnsiCodec.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/KeyedPropertyGetter.h"
#include "tags/LittleEndianStream.h"
#include "tags/riff/RIFFInfoKeys.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

const TKeyedPropertyTable kWavProperties = {{
#define LUMORA_RIFF_KEY(Property, Key, Conversion, Kept, Number, Save) {Key, TKeyConversion::Conversion},
#include "tags/riff/RIFFInfoKeys.def"
}};

// Whether a row's chunk id stood in an earlier row already (a number pair's two properties).
bool RepeatsChunk(const RIFFInfoKeys::TRow &Row)
{
  // The search ends at the address of Row, so Row must be an element of Rows itself; a copy would
  // make the range invalid.
  return std::any_of(RIFFInfoKeys::Rows, &Row,
                     [&](const RIFFInfoKeys::TRow &Other) { return std::strcmp(Other.Key, Row.Key) == 0; });
}

bool IsChunkOf(const QString &Key, TPropertySlot Slot)
{
  return Key.compare(QLatin1String(RIFFInfoKeys::Key(Slot)), Qt::CaseInsensitive) == 0;
}

// Ids are compared case-sensitively here, unlike in IsChunkOf.
template <typename TTest> bool AnyRowWithChunk(const QString &Key, TTest Test)
{
  return std::any_of(std::begin(RIFFInfoKeys::Rows), std::end(RIFFInfoKeys::Rows),
                     [&](const RIFFInfoKeys::TRow &Row) { return Test(Row) && Key == QLatin1String(Row.Key); });
}

class TVXAWavPropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TVXAWavPropertyGetter(TAbstractTagIterator *AIterator) : TKeyedPropertyGetter(AIterator, kWavProperties) {}

  int GetTrackNumber() override
  {
    const int n = TKeyedPropertyGetter::GetTrackNumber();
    return n > 0 ? n : OtherTrack().Number;
  }

  int GetTrackCount() override
  {
    const int count = TKeyedPropertyGetter::GetTrackCount();
    // A tag with its own track number keeps its own count, even if that is missing, so number and
    // count never come from different chunks.
    return count > 0 || TKeyedPropertyGetter::GetTrackNumber() > 0 ? count : OtherTrack().Count;
  }

private:
  // The track as other programs keep it: "ITRK", or "IPRT" as ffmpeg and TagLib write it.
  TTagNumberPair OtherTrack() const
  {
    // The first id with a number above 0 wins; a pair holding only a count is passed over.
    for (const char *id : {"ITRK", "IPRT"}) {
      const TTagNumberPair pair = TVXAAudioFileHelper::SplitNumberPair(FieldText(QLatin1String(id)));
      if (pair.Number > 0)
        return pair;
    }
    return {-1, -1};
  }
};

// INFO text has no declared encoding. It is written as UTF-8, which ffmpeg (and with it most
// players), GStreamer and TagLib show as typed; it is read as UTF-8 when its bytes are UTF-8, else
// in the 8-bit code page older programs wrote (text in the code page with letters beyond ASCII is
// next to never valid UTF-8).
QString DecodeInfoText(const QByteArray &Data)
{
  // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as ASCII.
  // A lone E9 is invalid UTF-8 and falls through to the code page, while C3 A9 decodes as one
  // letter.
  const bool ascii = std::all_of(Data.begin(), Data.end(), [](char c) { return uchar(c) < 0x80; });
  if (!ascii) {
    // Stateless: a lead byte at the end is an error, not the start of more text to come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(Data);
    if (!utf8.hasError())
      return text;
  }
  return AnsiCodec::ToUnicode(Data);
}

QByteArray EncodeInfoText(const QString &Text) { return Text.toUtf8(); }

} // namespace

// --- TVXAWAVCommentField --------------------------------------------------------------------

bool TVXAWAVCommentField::Exists() const
{
  if (Text.isEmpty())
    return false;
  // A plain "0" in a number chunk counts as absent, so it is neither sized nor saved; "0" in a
  // text chunk stays.
  const bool numeric =
      AnyRowWithChunk(Key, [](const RIFFInfoKeys::TRow &Row) { return Row.Numeric != RIFFInfoKeys::Text; });
  return !numeric || Text != QLatin1String("0");
}

void TVXAWAVCommentField::LoadFromStream(QIODevice &Stream) { LoadFromStream(Stream, Stream.size()); }

void TVXAWAVCommentField::LoadFromStream(QIODevice &Stream, qint64 Limit)
{
  const QByteArray head = LittleEndian::ReadBytes(Stream, 8);
  Key = QString::fromLatin1(head.left(4));
  Text.clear();
  if (head.size() < 8)
    return;
  const qint64 size = LittleEndian::ToU32(head.constData() + 4);
  // Limit is a stream position, not a length: with Limit 1000 and the stream at 900, a declared
  // size of 500 is cut to 100 bytes.
  const qint64 room = qMax<qint64>(0, Limit - Stream.pos());
  const QByteArray data = LittleEndian::ReadBytes(Stream, qMin(size, room));
  Text = TVXAAudioFileHelper::TrimText(
      DecodeInfoText(data.left(data.indexOf('\0') < 0 ? data.size() : data.indexOf('\0'))));
}

qint64 TVXAWAVCommentField::ChunkSize() const
{
  const qint64 length = EncodeInfoText(Text).size();
  // The 9 is the 8-byte header plus the terminator; an even text length needs a pad byte. Texts of
  // 4 and of 5 bytes both take 14. Lengths are of the encoded bytes, not characters.
  return 9 + length + (length % 2 == 0 ? 1 : 0);
}

void TVXAWAVCommentField::SaveToStream(QIODevice &Stream)
{
  const QByteArray text = EncodeInfoText(Text);
  QByteArray out = Key.toLatin1().leftJustified(4, ' ', true);
  // The stored size counts the terminator but not the pad byte.
  LittleEndian::AppendU32(out, quint32(text.size() + 1));
  out += text;
  out += '\0';
  if (text.size() % 2 == 0)
    out += '\0';
  Stream.write(out);
}

QString TVXAWAVCommentField::GetXMLLine() const
{
  if (IsChunkOf(Key, psSubtracks))
    return TagXMLLines::SubtracksLine(Key, Text);
  if (IsChunkOf(Key, psLyrics))
    return Exists() ? TagXMLLines::LyricsLine(Key, Text) : QString();
  return TVXAAbstractTextField::GetXMLLine();
}

bool TVXAWAVCommentField::IsForeignChunk() const
{
  // The subtracks chunk is foreign whatever its row says; other chunks are foreign unless a
  // Managed row names them.
  return IsChunkOf(Key, psSubtracks) ||
         !AnyRowWithChunk(Key, [](const RIFFInfoKeys::TRow &Row) { return Row.Kept == RIFFInfoKeys::Managed; });
}

// --- TVXAWavTag -----------------------------------------------------------------------------

TVXAWavTag::TVXAWavTag()
{
  // The getter takes the iterator's raw pointer, so the iterator is created first.
  Iterator = std::make_unique<TAbstractTagIterator>(&Fields);
  PropertyGetter = std::make_unique<TVXAWavPropertyGetter>(Iterator.get());
}

qint64 TVXAWavTag::GetSize() const
{
  // The 4 bytes are the "INFO" identifier. The cast below is unchecked, so Fields may hold nothing
  // but TVXAWAVCommentField.
  qint64 size = 4;
  for (TVXAAbstractTagField *f : Fields)
    if (f->Exists())
      size += static_cast<TVXAWAVCommentField *>(f)->ChunkSize();
  return size;
}

void TVXAWavTag::LoadFromStream(QIODevice &Stream, const QString &, qint64 Offset, TSeekOrigin Origin)
{
  ClearFieldList();
  qint64 start = Offset;
  if (Origin == TSeekOrigin::Current)
    start += Stream.pos();
  else if (Origin == TSeekOrigin::End)
    start += Stream.size();
  if (start < 0 || !Stream.seek(start))
    return;
  const qint64 listEnd = start + FListLength;
  qint64 last = -1;
  // Stops when a pass makes no progress, or when fewer than two bytes of the list remain.
  while (Stream.pos() < Stream.size() && Stream.pos() != last && Stream.pos() < listEnd - 1) {
    last = Stream.pos();
    auto field = std::make_unique<TVXAWAVCommentField>(QString());
    field->LoadFromStream(Stream, listEnd);
    if (field->Key == QLatin1String("cue ") || field->Key == QLatin1String("LIST"))
      return;
    // An id containing "smp" in any case ends the list; the fields read before it are kept.
    if (field->Key.toLower().contains(QLatin1String("smp"))) {
      Stream.seek(qMin(listEnd, Stream.size()));
      return;
    }
    if (!field->Key.isEmpty())
      Fields.append(field.release());
    // The pad byte is detected rather than computed from the size: a zero is skipped, anything
    // else is put back as the start of the next id, so unpadded chunks load too.
    char pad = 0;
    if (Stream.getChar(&pad) && pad != '\0')
      Stream.seek(Stream.pos() - 1);
  }
}

void TVXAWavTag::SaveToStream(QIODevice &Stream)
{
  for (TVXAAbstractTagField *f : Fields)
    if (f->Exists())
      f->SaveToStream(Stream);
}

void TVXAWavTag::SetFieldText(const QString &Key, const QString &Text)
{
  // Setting an empty text keeps the field in the list, but it is no longer saved.
  if (auto *f = dynamic_cast<TVXAWAVCommentField *>(FindField(Key))) {
    f->Text = Text;
    return;
  }
  auto *f = new TVXAWAVCommentField(Key);
  f->Text = Text;
  Fields.append(f);
}

void TVXAWavTag::DeleteField(const QString &Key)
{
  const int index = IndexOfField(Key);
  if (index >= 0)
    DeleteField(index);
}

void TVXAWavTag::DeleteNumericFields()
{
  // KeptNumber rows survive. The row is taken by reference because RepeatsChunk relies on its
  // address.
  for (const RIFFInfoKeys::TRow &row : RIFFInfoKeys::Rows)
    if (row.Numeric == RIFFInfoKeys::Number && !RepeatsChunk(row))
      DeleteField(QString::fromLatin1(row.Key));
}
