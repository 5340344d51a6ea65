#include "tags/riff/VXAWavTagUnit.h"

#include "platform/AnsiCodec.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/KeyedPropertyGetter.h"
#include "tags/LittleEndianStream.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

const char *const kNumericIds[] = {"ICRD", "TRKN", "IRTD", "DISC", "RELT", "IBPM", "OBSC", "RECY", "QUAL"};

const char *const kManagedIds[] = {"INAM", "IPRD", "TRKN", "IART", "ICMS", "ICMT", "IGNR", "ICRD", "ISTD", "ICOP",
                                   "ISRC", "CATN", "IMED", "ITCH", "ISFT", "IMUS", "IWRI", "COND", "BAOR", "PAOS",
                                   "IRTD", "SUBT", "ALSU", "FTAR", "DISC", "IBPM", "MOOD", "SITU", "PREF", "TMPO",
                                   "RELT", "ALBS", "ARTS", "TITS", "BIOG", "OWNE", "IAAR", "SBTR", "LYRI", "ORFN",
                                   "ORTI", "ORAR", "WART", "WAFL", "ILNG", "OLYR", "TDTG", "QUAL", "ORGY", "ALBI",
                                   "WCOM", "CGDE", "IPRO", "WPUB", "WRST", "TIPL", "TMCL"};

const char *const kDeletedNumericIds[] = {"ICRD", "IRTD", "RELT", "QUAL", "RECY", "TRKN", "DISC", "OBSC"};

using C = TKeyConversion;
const TKeyedPropertyTable kWavProperties = {{
    {"IART", C::Text},      {"INAM", C::Text},       {"ISRC", C::Text},      {"IPRD", C::Text},
    {"ICMT", C::Text},      {"IGNR", C::Text},       {"LYRI", C::Text},      {"FTAR", C::Text},
    {"SUBT", C::Text},      {"IAAR", C::Text},       {"REMX", C::Text},      {"ARTS", C::Text},
    {"ALBS", C::Text},      {"TITS", C::Text},       {"BAOR", C::Text},      {"BIOG", C::Text},
    {"IBPM", C::BPM},       {"IMUS", C::Text},       {"COND", C::Text},      {"ICOP", C::Text},
    {"ITCH", C::Text},      {"IWRI", C::Text},       {"MOOD", C::Text},      {"ORFN", C::Text},
    {"PREF", C::Text},      {"ICMS", C::Text},       {"SITU", C::Text},      {"ISTD", C::Text},
    {"TMPO", C::Text},      {"ORTI", C::Text},       {"ORAR", C::Text},      {"WART", C::Text},
    {"WAFL", C::Text},      {"OLYR", C::Text},       {"ILNG", C::Text},      {"PAOS", C::Text},
    {"SBTR", C::Text},      {"TRKN", C::PairNumber}, {"TRKN", C::PairCount}, {"DISC", C::PairNumber},
    {"DISC", C::PairCount}, {"IRTD", C::Decimal},    {"OBSC", C::Decimal},   {"RELT", C::Byte},
    {"QUAL", C::Byte},      {"ALSU", C::Text},       {"ALBI", C::Text},      {"IMED", C::Text},
    {"ISFT", C::Text},      {"AARS", C::Text},       {"LCF1", C::Text},      {"LCF2", C::Text},
    {"LCF3", C::Text},      {"LCF4", C::Text},       {"LCF5", C::Text},      {"CGDE", C::Text},
    {"WCOM", C::Text},      {"WRST", C::Text},       {"WPUB", C::Text},      {"TIPL", C::Lines},
    {"TMCL", C::Lines},     {"OWNE", C::Text},       {"IPRO", C::Text},      {"CATN", C::Text},
    {"MART", C::Text},      {"ORGY", C::Date},       {"RECY", C::Date},      {"TDTG", C::Date},
    {"ICRD", C::Date},
}};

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
    return count > 0 || TKeyedPropertyGetter::GetTrackNumber() > 0 ? count : OtherTrack().Count;
  }

private:
  // The track as other programs keep it: "ITRK", or "IPRT" as ffmpeg and TagLib write it.
  TTagNumberPair OtherTrack() const
  {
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

template <size_t N> bool Contains(const char *const (&List)[N], const QString &Key)
{
  return std::any_of(std::begin(List), std::end(List), [&](const char *k) { return Key == QLatin1String(k); });
}

} // namespace

// --- TVXAWAVCommentField --------------------------------------------------------------------

bool TVXAWAVCommentField::Exists() const
{
  if (Text.isEmpty())
    return false;
  return !Contains(kNumericIds, Key) || Text != QLatin1String("0");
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
  const qint64 room = qMax<qint64>(0, Limit - Stream.pos());
  const QByteArray data = LittleEndian::ReadBytes(Stream, qMin(size, room));
  Text = TVXAAudioFileHelper::TrimText(
      DecodeInfoText(data.left(data.indexOf('\0') < 0 ? data.size() : data.indexOf('\0'))));
}

qint64 TVXAWAVCommentField::ChunkSize() const
{
  const qint64 length = EncodeInfoText(Text).size();
  return 9 + length + (length % 2 == 0 ? 1 : 0);
}

void TVXAWAVCommentField::SaveToStream(QIODevice &Stream)
{
  const QByteArray text = EncodeInfoText(Text);
  QByteArray out = Key.toLatin1().leftJustified(4, ' ', true);
  LittleEndian::AppendU32(out, quint32(text.size() + 1));
  out += text;
  out += '\0';
  if (text.size() % 2 == 0)
    out += '\0';
  Stream.write(out);
}

QString TVXAWAVCommentField::GetXMLLine() const
{
  if (Key.compare(QLatin1String("SBTR"), Qt::CaseInsensitive) == 0)
    return TagXMLLines::SubtracksLine(Key, Text);
  if (Key.compare(QLatin1String("LYRI"), Qt::CaseInsensitive) == 0)
    return Exists() ? TagXMLLines::LyricsLine(Key, Text) : QString();
  return TVXAAbstractTextField::GetXMLLine();
}

bool TVXAWAVCommentField::IsForeignChunk() const
{
  return Key.compare(QLatin1String("SBTR"), Qt::CaseInsensitive) == 0 || !Contains(kManagedIds, Key);
}

// --- TVXAWavTag -----------------------------------------------------------------------------

TVXAWavTag::TVXAWavTag()
{
  Iterator = std::make_unique<TAbstractTagIterator>(&Fields);
  PropertyGetter = std::make_unique<TVXAWavPropertyGetter>(Iterator.get());
}

qint64 TVXAWavTag::GetSize() const
{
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
  while (Stream.pos() < Stream.size() && Stream.pos() != last && Stream.pos() < listEnd - 1) {
    last = Stream.pos();
    auto field = std::make_unique<TVXAWAVCommentField>(QString());
    field->LoadFromStream(Stream, listEnd);
    if (field->Key == QLatin1String("cue ") || field->Key == QLatin1String("LIST"))
      return;
    if (field->Key.toLower().contains(QLatin1String("smp"))) {
      Stream.seek(qMin(listEnd, Stream.size()));
      return;
    }
    if (!field->Key.isEmpty())
      Fields.append(field.release());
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
  for (const char *id : kDeletedNumericIds)
    DeleteField(QString::fromLatin1(id));
}
