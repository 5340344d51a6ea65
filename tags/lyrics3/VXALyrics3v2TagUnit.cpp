/*
 * Finds, parses and rebuilds a Lyrics3 v2.00 tag, which is located from its end. LoadFromStream
 * checks the trailer, steps back by the size it states and accepts the tag only if the begin
 * marker stands there. The body is then cut into text fields and one kind of image field, both
 * held in the shared field list. ToBytes writes that list back, with a freshly made indicator
 * field in front and the size and end marker behind. Texts pass through the ANSI codec in both
 * directions.
 */
#include "tags/lyrics3/VXALyrics3v2TagUnit.h"

#include "platform/AnsiCodec.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/KeyedPropertyGetter.h"
#include "tags/LittleEndianStream.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace {

// The length of a field is written with five digits, so this is the largest value that fits.
constexpr int kMaxFieldSize = 99999;
constexpr int kTrailerSize = 15; // six size digits and "LYRICS200"
const QByteArray kBegin = QByteArrayLiteral("LYRICSBEGIN");
const QByteArray kEnd = QByteArrayLiteral("LYRICS200");
const char *const kKnownIds[] = {"IND", "LYR", "INF", "AUT", "EAL", "EAR", "ETT", "IMG"};

bool IsKnownId(const QByteArray &Id)
{
  for (const char *k : kKnownIds)
    if (Id == k)
      return true;
  return false;
}

// A digits-only text as a number, -1 otherwise.
qint64 Digits(const QByteArray &Text)
{
  // Reading past the end of the body yields an empty text, which must count as invalid and not as
  // zero.
  if (Text.isEmpty())
    return -1;
  qint64 n = 0;
  for (char c : Text) {
    if (c < '0' || c > '9')
      return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

QByteArray FieldBytes(const QByteArray &Id, QByteArray Text)
{
  // The cut is made on the encoded bytes, before the length is taken, so both agree. Twelve bytes
  // under "LYR" start with "LYR00012".
  Text.truncate(kMaxFieldSize);
  return Id + TVXAAudioFileHelper::FormatPaddedNumber(Text.size(), 5).toLatin1() + Text;
}

QString WithoutTrailingBlanks(QString Text)
{
  while (!Text.isEmpty() && Text.back() <= QLatin1Char(' '))
    Text.chop(1);
  return Text;
}

} // namespace

// --- fields ---------------------------------------------------------------------------------

void TVXALyrics3v2TextField::SaveToStream(QIODevice &Stream)
{
  Stream.write(FieldBytes(Key.toLatin1(), AnsiCodec::FromUnicode(Text)));
}

QString TVXALyrics3v2TextField::GetXMLLine() const
{
  if (Key == QLatin1String("LYR"))
    return Exists() ? TagXMLLines::LyricsLine(Key, Text) : QString();
  return TVXAAbstractTextField::GetXMLLine();
}

QString TInternalLyrics3ImageItem::ResolvedPath(const QString &AudioFileName, bool *Outside) const
{
  // Paths are compared as cleaned text, with backslashes turned into slashes. For audio in
  // "/music", the link "covers\a.jpg" gives "/music/covers/a.jpg", and "..\a.jpg" gives "/a.jpg"
  // and sets Outside.
  const QString folder = QDir::cleanPath(QFileInfo(AudioFileName).absolutePath());
  QString link = FileName;
  link.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(link));
  if (Outside) {
    // The closing slash keeps "/music2/a.jpg" from passing as a path below "/music". A root folder
    // already ends in one.
    const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    *Outside = !path.startsWith(root);
  }
  return path;
}

void TVXALyrics3v2ImageField::ParseImageLinks(const QString &Text)
{
  Images.clear();
  QString all = Text;
  // The pairs are replaced first; otherwise each would turn into two line ends and add an empty
  // item.
  all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString &line : all.split(QLatin1Char('\n'))) {
    const QStringList parts = line.split(QLatin1String("||"));
    TInternalLyrics3ImageItem item;
    // value() gives an empty string for a missing part, so a line may hold a file name alone. An
    // empty line still becomes an item, which ImageLinkText leaves out.
    item.FileName = parts.value(0);
    item.Description = parts.value(1);
    item.TimeStamp = parts.value(2);
    Images.append(item);
  }
}

QString TVXALyrics3v2ImageField::ImageLinkText() const
{
  QStringList lines;
  for (const TInternalLyrics3ImageItem &img : Images) {
    if (img.FileName.isEmpty())
      continue;
    QString line = img.FileName + QLatin1String("||");
    // A time of "[00:00]" is dropped like an empty one: the line is then "a.jpg||Front" instead of
    // "a.jpg||Front||[01:20]".
    if (!img.TimeStamp.isEmpty() && img.TimeStamp != QLatin1String("[00:00]"))
      line += img.Description + QLatin1String("||") + img.TimeStamp;
    else
      line += img.Description;
    lines.append(line);
  }
  return WithoutTrailingBlanks(lines.join(QLatin1String("\r\n")));
}

void TVXALyrics3v2ImageField::SaveToStream(QIODevice &Stream)
{
  Stream.write(FieldBytes(QByteArrayLiteral("IMG"), AnsiCodec::FromUnicode(ImageLinkText())));
}

QString TVXALyrics3v2ImageField::GetDebugText() const
{
  return QStringLiteral("Key: %1, #Images: %2, Class: %3, Exists: %4")
      .arg(Key, QString::number(ImageCount()), ClassName(), TagText::BoolText(Exists()));
}

// --- tag ------------------------------------------------------------------------------------

TVXALyrics3v2Tag::TVXALyrics3v2Tag() { Iterator = std::make_unique<TAbstractTagIterator>(&Fields); }

void TVXALyrics3v2Tag::LoadFromStream(QIODevice &Stream, const QString &, qint64 Offset, TSeekOrigin Origin)
{
  // The old state is reset before any check, so each early return leaves an absent tag with no
  // fields.
  ClearFieldList();
  Present = false;
  TagOffset = -1;
  TotalSize = 0;

  qint64 end = Offset;
  if (Origin == TSeekOrigin::Current)
    end += Stream.pos();
  else if (Origin == TSeekOrigin::End)
    end += Stream.size();
  if (end < kTrailerSize || end > Stream.size() || !Stream.seek(end - kTrailerSize))
    return;
  const QByteArray trailer = LittleEndian::ReadBytes(Stream, kTrailerSize);
  if (trailer.size() != kTrailerSize || trailer.mid(6) != kEnd)
    return;
  // The size runs from the begin marker to the last field and leaves out the 15 trailer bytes. A
  // tag with no fields but the indicator states 11 + 10 = 21 and takes up 36 bytes.
  const qint64 size = Digits(trailer.left(6));
  if (size < kBegin.size() || size + kTrailerSize > end)
    return;
  // The begin marker must stand where the size points; otherwise a wrong size would move the
  // end of the audio data, and a rewrite would cut audio.
  const qint64 start = end - size - kTrailerSize;
  if (!Stream.seek(start))
    return;
  QByteArray body = LittleEndian::ReadBytes(Stream, size);
  if (body.size() != size || !body.startsWith(kBegin))
    return;

  // The tag counts as present only from here on, with both markers confirmed. Damaged fields below
  // no longer change that.
  Present = true;
  TotalSize = qint32(size + kTrailerSize);
  TagOffset = start;

  qint64 pos = kBegin.size();
  while (pos + 3 <= size) {
    const QByteArray id = body.mid(pos, 3);
    if (!IsKnownId(id)) {
      // An unknown id is stepped over three bytes at a time, without using any length that may
      // follow it.
      pos += 3;
      continue;
    }
    const qint64 length = Digits(body.mid(pos + 3, 5));
    pos += 8;
    // The eight bytes of id and length are already passed, so the search goes on behind them.
    if (length < 0)
      continue;
    // mid() stops at the end of the body, so a length that is too large yields what is left and
    // ends the loop.
    const QByteArray data = body.mid(pos, length);
    pos += length;
    const QString text = AnsiCodec::ToUnicode(data);
    if (id == "IMG") {
      if (text.trimmed().isEmpty())
        continue;
      auto *img = new TVXALyrics3v2ImageField;
      img->ParseImageLinks(text.trimmed());
      Fields.append(img);
    } else {
      auto *f = new TVXALyrics3v2TextField(QString::fromLatin1(id));
      f->Text = text;
      Fields.append(f);
    }
  }
}

bool TVXALyrics3v2Tag::HasLyrics() const { return !GetFieldText(QStringLiteral("LYR")).isEmpty(); }

QByteArray TVXALyrics3v2Tag::ToBytes() const
{
  QByteArray out = kBegin;
  // The indicator is worked out anew from the lyrics, which is why a loaded "IND" field is skipped
  // in the loop.
  out += QByteArrayLiteral("IND00002");
  out += HasLyrics() ? "11" : "00";
  QBuffer buffer(&out);
  // Append makes the fields follow the bytes already in the array instead of overwriting them.
  buffer.open(QIODevice::WriteOnly | QIODevice::Append);
  for (TVXAAbstractTagField *f : Fields)
    if (f->Key != QLatin1String("IND"))
      f->SaveToStream(buffer);
  buffer.close();
  // The size is taken before its own digits and the end marker are added, as LoadFromStream
  // expects.
  out += TVXAAudioFileHelper::FormatPaddedNumber(out.size(), 6).toLatin1();
  out += kEnd;
  return out;
}

void TVXALyrics3v2Tag::SaveToStream(QIODevice &Stream) { Stream.write(ToBytes()); }

QString TVXALyrics3v2Tag::GetFieldText(const QString &Key) const
{
  // An image field is no text field, so asking for "IMG" gives an empty text.
  if (auto *f = dynamic_cast<TVXALyrics3v2TextField *>(FindField(Key)))
    return f->Text;
  return {};
}

void TVXALyrics3v2Tag::SetFieldText(const QString &Key, const QString &Text)
{
  // An existing text field is changed in place. "IMG" is parsed into its image field, made if
  // needed, and any other key gets a new text field at the end.
  if (auto *f = dynamic_cast<TVXALyrics3v2TextField *>(FindField(Key))) {
    f->Text = Text;
    return;
  }
  if (Key.compare(QLatin1String("IMG"), Qt::CaseInsensitive) == 0) {
    auto *img = dynamic_cast<TVXALyrics3v2ImageField *>(FindField(Key));
    if (!img) {
      img = new TVXALyrics3v2ImageField;
      Fields.append(img);
    }
    img->ParseImageLinks(Text);
    return;
  }
  auto *f = new TVXALyrics3v2TextField(Key);
  f->Text = Text;
  Fields.append(f);
}
