/*
 * Reads an APEv2 tag from its end backwards and writes it anew. LoadFromStream finds the footer,
 * checks the header if one is announced, and turns the items between them into fields in the
 * shared Fields list. The property getter works on that same list through the iterator, and the
 * SetFieldText and GetFieldText methods change or read it directly. ToBytes puts the existing
 * fields between a fresh header and footer. Values that are not text are held as raw bytes and go
 * back out unchanged until SetText replaces them.
 */
#include "tags/ape/VXAAPEv2TagUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/KeyedPropertyGetter.h"
#include "tags/LittleEndianStream.h"
#include "tags/ape/APEv2Keys.h"

#include <QBuffer>

#include <algorithm>

namespace {

// Header and footer have the same size and layout.
constexpr int kFooterSize = 32;
constexpr quint32 kHasHeader = 0x80000000u;
constexpr quint32 kIsHeader = 0x20000000u;
// The type sits in bits 1 and 2 of the item flags; zero there means UTF-8 text.
constexpr quint32 kItemTypeMask = 0x6u;
const char kPreamble[] = "APETAGEX";

// Keys the program treats as its own beside those of its properties (exact letter case): keys
// older versions wrote and keys of values other programs keep.
const char *const kOtherManagedKeys[] = {"Debut Album",
                                         "Publicationright",
                                         "EAN/UPC",
                                         "ISBN",
                                         "Catalog",
                                         "Record Date",
                                         "ISRC",
                                         "MP3GAIN_ALBUM_MINMAX",
                                         "REPLAYGAIN_TRACK_GAIN",
                                         "REPLAYGAIN_TRACK_PEAK",
                                         "REPLAYGAIN_ALBUM_GAIN",
                                         "REPLAYGAIN_ALBUM_PEAK"};

// Known keys that are carried over although the program manages them; the subtrack list besides.
const char *const kAlwaysForeign[] = {"Debut Album", "Publicationright", "EAN/UPC", "ISBN"};

// Expanded from the same list as APEv2Keys::Rows, so both have the same row order. The assertion
// beside Rows checks that this is the slot order.
const TKeyedPropertyTable kApeProperties = {{
#define LUMORA_APEV2_KEY(Property, Key, Conversion, Kept) {Key, TKeyConversion::Conversion},
#include "tags/ape/APEv2Keys.def"
}};

class TVXAAudioFileAPEv2PropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TVXAAudioFileAPEv2PropertyGetter(TAbstractTagIterator *AIterator)
      : TKeyedPropertyGetter(AIterator, kApeProperties)
  {}

  // Tags written by older versions keep the recording date as "Record Date".
  TTagDateTime GetRecordingYear() override
  {
    const QString year = FieldText(QLatin1String(APEv2Keys::Key(psRecordingYear)));
    return TVXAAudioFileHelper::TextToDate(year.isEmpty() ? FieldText(QStringLiteral("Record Date")) : year);
  }
};

bool IsOneOf(const QString &Key, const char *const *List, size_t Count, Qt::CaseSensitivity Cs)
{
  return std::any_of(List, List + Count, [&](const char *k) { return Key.compare(QLatin1String(k), Cs) == 0; });
}

bool IsManagedKey(const QString &Key)
{
  // Rows marked Carried do not count as managed. Letter case matters: "isrc" is not "ISRC" and is
  // treated as a foreign key.
  return std::any_of(std::begin(APEv2Keys::Rows), std::end(APEv2Keys::Rows),
                     [&](const APEv2Keys::TRow &Row) {
                       return Row.Kept == APEv2Keys::Managed && Key == QLatin1String(Row.Key);
                     }) ||
         IsOneOf(Key, kOtherManagedKeys, std::size(kOtherManagedKeys), Qt::CaseSensitive);
}

bool IsKeyOf(const QString &Key, TPropertySlot Slot, Qt::CaseSensitivity Cs = Qt::CaseSensitive)
{
  return Key.compare(QLatin1String(APEv2Keys::Key(Slot)), Cs) == 0;
}

struct TApeBlock
{
  quint32 Version = 0, Size = 0, Count = 0, Flags = 0;
};

bool ParseBlock(const QByteArray &Bytes, TApeBlock &Block)
{
  // The size test also catches short reads, so the fixed offsets below stay inside the bytes.
  // ReadAt returns nothing for a bad position, which ends here as well.
  if (Bytes.size() != kFooterSize || !Bytes.startsWith(kPreamble))
    return false;
  const char *p = Bytes.constData();
  Block.Version = LittleEndian::ToU32(p + 8);
  Block.Size = LittleEndian::ToU32(p + 12);
  Block.Count = LittleEndian::ToU32(p + 16);
  Block.Flags = LittleEndian::ToU32(p + 20);
  return true;
}

QByteArray ReadAt(QIODevice &Stream, qint64 Position, qint64 Count)
{
  if (Position < 0 || !Stream.seek(Position))
    return {};
  return LittleEndian::ReadBytes(Stream, Count);
}

void AppendBlock(QByteArray &Out, quint32 Size, quint32 Count, quint32 Flags)
{
  // The length is given because the array also holds a terminating zero. 8 bytes of preamble, four
  // numbers of 4 and 8 zero bytes make the 32 of kFooterSize.
  Out.append(kPreamble, 8);
  LittleEndian::AppendU32(Out, 2000);
  LittleEndian::AppendU32(Out, Size);
  LittleEndian::AppendU32(Out, Count);
  LittleEndian::AppendU32(Out, Flags);
  Out.append(8, '\0');
}

} // namespace

// --- TVXAAPE2TextField ----------------------------------------------------------------------

bool TVXAAPE2TextField::Exists() const
{
  // Raw values are judged by their bytes; Text is only a readable copy of them.
  if (FRaw)
    return !FRawValue.isEmpty();
  // For these keys "0" stands for no value, so such an item is not written.
  if (IsKeyOf(Key, psReleaseType) || IsKeyOf(Key, psQuality) || IsKeyOf(Key, psRating))
    return Text != QLatin1String("0");
  return !Text.isEmpty();
}

void TVXAAPE2TextField::SetText(const QString &AText)
{
  // The raw state must go first, or ValueBytes would keep returning the old bytes and the new text
  // would never be saved.
  FRaw = false;
  FRawValue.clear();
  ItemFlags = 0;
  Text = AText;
}

void TVXAAPE2TextField::LoadFromStream(QIODevice &Stream)
{
  // Complete stays false until the whole value has been read, so each early return reports a
  // broken item. The tag's loader relies on this to stop.
  Complete = false;
  FRaw = false;
  FRawValue.clear();
  Text.clear();
  const QByteArray head = LittleEndian::ReadBytes(Stream, 8);
  if (head.size() < 8)
    return;
  ValueSize = qint32(LittleEndian::ToU32(head.constData()));
  ItemFlags = qint32(LittleEndian::ToU32(head.constData() + 4));
  // The key runs up to its zero byte, and must end inside what the stream holds.
  QByteArray key;
  char c = 0;
  bool terminated = false;
  while (Stream.getChar(&c)) {
    if (c == '\0') {
      terminated = true;
      break;
    }
    key.append(c);
  }
  if (!terminated)
    return;
  Key = QString::fromLatin1(key).trimmed();
  // The size is taken as unsigned: 0xFFFFFFFF means 4294967295 bytes and not -1. Such an item
  // simply comes out incomplete.
  const qint64 wanted = quint32(ValueSize);
  const QByteArray value = LittleEndian::ReadBytes(Stream, wanted);
  Complete = value.size() == wanted;

  // Non-text items and cover art keep their exact bytes, because a pass through UTF-8 decoding
  // could replace some of them.
  if ((quint32(ItemFlags) & kItemTypeMask) != 0 || Key.compare(QLatin1String("coverart"), Qt::CaseInsensitive) == 0) {
    FRaw = true;
    FRawValue = value;
    Text = QString::fromLatin1(value);
    return;
  }
  if (Key == QLatin1String("IMAGE"))
    return;
  QByteArray joined = value;
  // Several values in one item are separated by zero bytes: "A", zero, "B" becomes "A, B". When
  // saved, the item is one text with the comma in it. Replacing before decoding is possible
  // because no multi-byte UTF-8 character contains a zero byte.
  joined.replace(QByteArray(1, '\0'), QByteArrayLiteral(", "));
  Text = TVXAAudioFileHelper::UTF8ToWide(joined);
}

QByteArray TVXAAPE2TextField::ValueBytes() const
{
  if (FRaw)
    return FRawValue;
  if (Key == QLatin1String("IMAGE"))
    return Text.toLatin1();
  return TVXAAudioFileHelper::WideToUTF8(Text);
}

// The 9 are 4 bytes of size, 4 of flags and the zero after the key. "Title" with the text "Abba"
// takes 5 + 4 + 9 = 18, which must match what SaveToStream writes.
qint64 TVXAAPE2TextField::GetSize() const { return Key.toLatin1().size() + ValueBytes().size() + 9; }

void TVXAAPE2TextField::SaveToStream(QIODevice &Stream)
{
  const QByteArray value = ValueBytes();
  QByteArray out;
  // The size counts encoded bytes and not characters: a single "é" is written with size 2.
  LittleEndian::AppendU32(out, quint32(value.size()));
  LittleEndian::AppendU32(out, WrittenFlags());
  out.append(Key.toLatin1());
  out.append('\0');
  out.append(value);
  Stream.write(out);
}

QString TVXAAPE2TextField::GetXMLLine() const
{
  // These keys are matched in any letter case, as the lists of IsForeignItem are. Lyrics without a
  // value give no line.
  if (IsKeyOf(Key, psSubtracks, Qt::CaseInsensitive))
    return TagXMLLines::SubtracksLine(Key, Text);
  if (IsKeyOf(Key, psLyrics, Qt::CaseInsensitive))
    return Exists() ? TagXMLLines::LyricsLine(Key, Text) : QString();
  return TVXAAbstractTextField::GetXMLLine();
}

bool TVXAAPE2TextField::IsForeignItem() const
{
  // This test comes before IsManagedKey because some gain keys are in the managed list too and
  // would otherwise not be carried over.
  if (Key.contains(QLatin1String("MP3GAIN_")) || Key.contains(QLatin1String("REPLAYGAIN_")))
    return true;
  if (IsOneOf(Key, kAlwaysForeign, std::size(kAlwaysForeign), Qt::CaseInsensitive) ||
      IsKeyOf(Key, psSubtracks, Qt::CaseInsensitive))
    return true;
  return !IsManagedKey(Key);
}

// --- TVXAAPEv2Tag ---------------------------------------------------------------------------

TVXAAPEv2Tag::TVXAAPEv2Tag()
{
  // The iterator points at Fields and the getter at the iterator, so they are created in this
  // order.
  Iterator = std::make_unique<TAbstractTagIterator>(&Fields);
  PropertyGetter = std::make_unique<TVXAAudioFileAPEv2PropertyGetter>(Iterator.get());
}

QString TVXAAPEv2Tag::GetVersionText() const { return QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor); }

// As in the tag itself, the size covers items and footer but not the 32 bytes of a header.
qint64 TVXAAPEv2Tag::GetSize() const { return Present ? TagSize : 0; }

void TVXAAPEv2Tag::LoadFromStream(QIODevice &Stream, const QString &, qint64 Offset, TSeekOrigin Origin)
{
  // Everything found earlier is cleared before the first check, so a load that fails leaves no
  // fields behind and Present false.
  ClearFieldList();
  Present = false;
  TagOffset = -1;
  FoundFooter = HasHeader = HeaderMissing = false;
  ItemCount = TagSize = 0;

  // Offset marks the end of the tag, not its start. In a stream of 1000 bytes, -128 from the End
  // gives 872, and the footer is looked for at 840.
  qint64 end = Offset;
  if (Origin == TSeekOrigin::Current)
    end += Stream.pos();
  else if (Origin == TSeekOrigin::End)
    end += Stream.size();
  if (end < kFooterSize || end > Stream.size())
    return;

  TApeBlock footer;
  if (!ParseBlock(ReadAt(Stream, end - kFooterSize, kFooterSize), footer))
    return;
  FoundFooter = true;
  // The size covers the items and the footer; one that reaches before the stream's start is no tag.
  if (footer.Size < quint32(kFooterSize) || qint64(footer.Size) > end)
    return;

  TApeBlock used = footer;
  const qint64 itemsEnd = end - kFooterSize;
  // With end at 1000 and a size of 232 the items run from 768 to 968, and a header would start at
  // 736.
  qint64 itemsStart = end - footer.Size;
  HasHeader = (footer.Flags & kHasHeader) != 0;
  if (HasHeader) {
    TApeBlock header;
    if (!ParseBlock(ReadAt(Stream, itemsStart - kFooterSize, kFooterSize), header)) {
      // A footer that announces a header which is not there makes the load fail. FoundFooter and
      // HeaderMissing stay set, so the caller can tell this from no tag at all.
      HeaderMissing = true;
      return;
    }
    TagOffset = itemsStart - kFooterSize;
    // Version, size and count now come from the header, but the item positions still rest on the
    // footer's size.
    used = header;
  } else {
    TagOffset = itemsStart;
  }
  // Version 1000 tags have no header; their footer tells the version just as well.
  if (used.Version == 1000)
    VersionMajor = 1;
  else if (used.Version == 2000)
    VersionMajor = 2;
  VersionMinor = 0;
  // The fields are signed, so larger values are capped instead of turning negative.
  TagSize = qint32(qMin<quint32>(used.Size, 0x7FFFFFFF));
  ItemCount = qint32(qMin<quint32>(used.Count, 0x7FFFFFFF));

  // Items are read from the tag's own bytes only, whatever the count and value sizes say.
  QByteArray body = ReadAt(Stream, itemsStart, itemsEnd - itemsStart);
  QBuffer buffer(&body);
  buffer.open(QIODevice::ReadOnly);
  // A count that is too high ends with the buffer; one that is too low leaves the remaining bytes
  // unread.
  for (quint32 i = 0; i < used.Count && !buffer.atEnd(); ++i) {
    auto field = std::make_unique<TVXAAPE2TextField>(QString());
    field->LoadFromStream(buffer);
    // Neither key nor value could be read, so there is nothing to keep. An item with a key but a
    // cut-off value is still added below, and then reading stops because the next item's start is
    // unknown.
    if (field->Key.isEmpty() && !field->Complete)
      break;
    // Read before release(), after which the pointer is null.
    const bool complete = field->Complete;
    Fields.append(field.release());
    if (!complete)
      break;
  }
  Present = true;
}

QByteArray TVXAAPEv2Tag::ToBytes() const
{
  QByteArray items;
  QBuffer buffer(&items);
  buffer.open(QIODevice::WriteOnly);
  quint32 count = 0;
  for (TVXAAbstractTagField *f : Fields) {
    // Skipped fields must not be counted either, as the count has to match the items written.
    if (!f->Exists())
      continue;
    f->SaveToStream(buffer);
    ++count;
  }
  buffer.close();
  // One item of 18 bytes gives a size of 50, while the whole tag takes 82 bytes with the header.
  const quint32 size = quint32(items.size() + kFooterSize);
  QByteArray out;
  // Header and footer differ only in the flag that marks the header, which lets a reader tell them
  // apart.
  AppendBlock(out, size, count, kHasHeader | kIsHeader);
  out.append(items);
  AppendBlock(out, size, count, kHasHeader);
  return out;
}

void TVXAAPEv2Tag::SaveToStream(QIODevice &Stream) { Stream.write(ToBytes()); }

QString TVXAAPEv2Tag::GetFieldText(const QString &Key) const
{
  // A missing key and a field that is not text both give an empty text.
  if (auto *f = dynamic_cast<TVXAAbstractTextField *>(FindField(Key)))
    return f->Text;
  return {};
}

int TVXAAPEv2Tag::GetFieldValue(const QString &Key) const
{
  auto *f = dynamic_cast<TVXAAbstractTextField *>(FindField(Key));
  if (!f)
    return -1;
  // Track numbers may hold a count: "3/12" gives 3, where the plain conversion below would give
  // -1.
  if (IsKeyOf(Key, psTrackNumber))
    return TVXAAudioFileHelper::SplitNumberPair(f->Text).Number;
  return TVXAAudioFileHelper::StrToIntDef(f->Text, -1);
}

void TVXAAPEv2Tag::SetFieldText(const QString &Key, const QString &Text)
{
  if (auto *f = dynamic_cast<TVXAAPE2TextField *>(FindField(Key))) {
    f->SetText(Text);
    return;
  }
  // A field of another type already holds this key. It is left untouched, and no second item with
  // the same key is added.
  if (FindField(Key))
    return;
  auto *f = new TVXAAPE2TextField(Key);
  f->Text = Text;
  Fields.append(f);
}

// Removing the items (rather than emptying them) also drops "L2_Rating" and its kin, which
// would otherwise still be written with an empty value.
void TVXAAPEv2Tag::ClearFields() { ClearFieldList(); }
