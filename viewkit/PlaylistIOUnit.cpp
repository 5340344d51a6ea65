/*
 * Reads M3U and PLS playlists into a list of entries and writes such a list back. On loading,
 * DecodeLines turns the bytes into text lines, and the format's loadLines resolves the names and
 * keeps those it can use. Saving runs the other way: writableEntries picks the entries, the lines
 * are built, EncodingFor chooses an encoding for the finished text, and WritePlaylistFile encodes
 * and stores it. Loading appends to FEntries, so an object that is loaded twice holds both lists
 * unless Clear is called in between. Encoding steers both directions, while LeftOut and
 * WrittenEncoding tell the outcome of a save.
 */
#include "viewkit/PlaylistIOUnit.h"

#include "core/app/LumoraSessionUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QString kPictureKey = QStringLiteral("L2_PIC_FILENAME");

QString upperExtension(const QString &Path)
{
  // The folder is cut off first, so a dot in a folder name is not taken for an extension:
  // "/a.b/track" gives an empty string and "/a.b/track.mp3" gives ".MP3".
  const QString name = QFileInfo(Path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}

// The names of the code page older versions wrote every playlist in, Windows' "ANSI".
bool isAnsiName(const QString &Name)
{
  static const QStringList names = {QStringLiteral("ISO-8859-1"),   QStringLiteral("ISO8859-1"),
                                    QStringLiteral("ISO_8859-1"),   QStringLiteral("LATIN1"),
                                    QStringLiteral("WINDOWS-1252"), QStringLiteral("CP1252")};
  return names.contains(Name.trimmed().toUpper());
}

// Name must be one that fitsIn has accepted for this text; WritePlaylistFile gets it from
// EncodingFor, which makes that test.
QByteArray encodeIn(const QString &Text, const QString &Name)
{
  if (isAnsiName(Name))
    return AnsiCodec::FromUnicode(Text);
  QStringEncoder encoder(Name.trimmed().toLatin1().constData());
  return encoder.encode(Text);
}

bool fitsIn(const QString &Text, const QString &Name)
{
  if (isAnsiName(Name))
    return AnsiCodec::Fits(Text);
  QStringEncoder encoder(Name.trimmed().toLatin1().constData());
  // An unknown encoding name counts as "does not fit", which sends EncodingFor to UTF-8.
  if (!encoder.isValid())
    return false;
  // The encoder does its work when the result is converted to QByteArray, so hasError is
  // meaningful only after this line.
  const QByteArray bytes = encoder.encode(Text);
  QStringDecoder decoder(Name.trimmed().toLatin1().constData());
  // A character the code page lacks comes back as a substitute.
  return !encoder.hasError() && QString(decoder.decode(bytes)) == Text;
}

// The encoding an "#EXTENC:" line names, empty when there is none.
QString declaredEncoding(const QByteArray &Data)
{
  static const QByteArray key("#EXTENC:");
  qsizetype at = Data.startsWith(key) ? 0 : -1;
  for (qsizetype from = 0; at < 0;) {
    // The key counts only at the start of a line, so a title that contains "#EXTENC:" is passed
    // over. A match here is never at index 0, as that case was settled above, so looking at the
    // byte before it stays in range.
    const qsizetype found = Data.indexOf(key, from);
    if (found < 0)
      return {};
    if (Data.at(found - 1) == '\n' || Data.at(found - 1) == '\r')
      at = found;
    from = found + 1;
  }
  qsizetype end = at + key.size();
  while (end < Data.size() && Data.at(end) != '\n' && Data.at(end) != '\r')
    ++end;
  // The bytes between the key and the line end, without blanks: "#EXTENC: windows-1251" gives
  // "windows-1251".
  return QString::fromLatin1(Data.mid(at + key.size(), end - at - key.size())).trimmed();
}

} // namespace

TPlaylistIOClass::TPlaylistIOClass() : Encoding(ChosenEncoding()) {}

QString TPlaylistIOClass::ChosenEncoding()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  const QString name = session ? session->CharSet().trimmed() : QString();
  // Spellings such as "utf8" or "UTF_8" are brought to the one form "UTF-8"; a missing session or
  // an empty setting ends here too.
  if (name.isEmpty() || IsUTF8Name(name))
    return QStringLiteral("UTF-8");
  // The ANSI names are accepted without asking Qt, because AnsiCodec converts them whether or not
  // Qt has a codec of that name.
  if (isAnsiName(name) || QStringEncoder(name.toLatin1().constData()).isValid())
    return name;
  return QStringLiteral("UTF-8");
}

bool TPlaylistIOClass::IsUTF8Name(const QString &Name)
{
  QString name = Name.trimmed().toUpper();
  name.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
  return name == QLatin1String("UTF8");
}

QString TPlaylistIOClass::M3UExtension(const QString &Encoding)
{
  return IsUTF8Name(Encoding) ? QStringLiteral(".m3u8") : QStringLiteral(".m3u");
}

std::unique_ptr<TPlaylistIOClass> TPlaylistIOClass::ReaderFor(const QString &FileName)
{
  const QString suffix = QFileInfo(FileName).suffix().toUpper();
  if (suffix == QLatin1String("M3U") || suffix == QLatin1String("M3U8"))
    return std::make_unique<TM3UClass>();
  if (suffix == QLatin1String("PLS"))
    return std::make_unique<TPLSClass>();
  return nullptr;
}

QString TPlaylistIOClass::BaseName(const QString &FileName)
{
  const QString name = QFileInfo(FileName).fileName();
  // Only one extension is taken off: "Mix.pls.m3u" becomes "Mix.pls".
  for (const char *extension : {".m3u8", ".m3u", ".pls"})
    if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
      return name.chopped(qsizetype(qstrlen(extension)));
  return name;
}

void TPlaylistIOClass::AddEntry(const QString &FileName, const QString &Title, qint32 Length)
{
  FEntries.push_back({FileName, Title, Length});
}

const TPlaylistIOEntry &TPlaylistIOClass::entry(int Index) const
{
  // The test is made on the signed value; once cast to size_t, -1 would be a huge index.
  if (Index < 0 || Index >= GetCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  return FEntries[static_cast<size_t>(Index)];
}

// Appends to List and leaves what is already in it.
void TPlaylistIOClass::GetFileNames(QStringList &List) const
{
  for (const TPlaylistIOEntry &e : FEntries)
    List << e.FileName;
}

bool TPlaylistIOClass::IsSupportedExtension(const QString &Extension)
{
  static const QStringList supported = {".M4A", ".M4P",  ".MP4", ".MP3", ".MPC", ".MP+",
                                        ".OGG", ".FLAC", ".FLA", ".APE", ".WMA"};
  // The comparison is exact, so the caller passes the extension in upper case, as upperExtension
  // delivers it; ".mp3" would be refused.
  return supported.contains(Extension, Qt::CaseSensitive);
}

bool TPlaylistIOClass::IsUNCPath(const QString &Path) { return Path.startsWith(QLatin1String("\\\\")); }

bool TPlaylistIOClass::IsRelativePath(const QString &Path)
{
  // An empty path is not relative. A stream address is, by this test, so callers that accept
  // streams ask IsStreamAddress before they resolve a name.
  return !Path.isEmpty() && !Path.startsWith(QLatin1Char('/'));
}

bool TPlaylistIOClass::IsStreamAddress(const QString &Text)
{
  for (const char *scheme : {"http://", "https://", "mms://"})
    if (Text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
      return true;
  return false;
}

QStringList TPlaylistIOClass::DecodeLines(const QByteArray &Data, bool ForceUTF8) const
{
  QString text;
  if (Data.startsWith(kUtf8Bom)) {
    text = QString::fromUtf8(Data.mid(kUtf8Bom.size()));
  } else {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decoding happens during this assignment, so hasError has to be read after it.
    text = decoder.decode(Data);
    // Bytes that are not valid UTF-8 lead to a code page. "Caf\xE9.mp3" is such a case, as E9
    // opens a sequence that "." cannot continue; with no "#EXTENC:" line and Encoding at "UTF-8"
    // it goes to AnsiCodec and reads "Café.mp3". Under ForceUTF8 the text stays as decoded, with
    // substitutes for the bad bytes.
    if (decoder.hasError() && !ForceUTF8) {
      QString codePage = declaredEncoding(Data);
      // A declaration of UTF-8 is disregarded here, since the bytes have just been shown not to be
      // UTF-8.
      if (codePage.isEmpty() || IsUTF8Name(codePage) || !QStringDecoder(codePage.toLatin1().constData()).isValid())
        codePage = IsUTF8Name(Encoding) ? QString() : Encoding;
      // Tested again because codePage may now come from Encoding, a public field that can hold any
      // text. AnsiCodec is the last resort, so some text always results.
      if (codePage.isEmpty() || isAnsiName(codePage) || !QStringDecoder(codePage.toLatin1().constData()).isValid()) {
        text = AnsiCodec::ToUnicode(Data);
      } else {
        QStringDecoder named(codePage.toLatin1().constData());
        text = named.decode(Data);
      }
    }
  }
  // CR LF has to go first; otherwise its two characters would become two line ends and put an
  // empty line after every line.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  // A line end at the close of the file leaves one empty piece behind it: "a\nb\n" splits into
  // three and is cut to two. An empty file ends up as an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

QByteArray TPlaylistIOClass::ReadPlaylistFile(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
  return file.readAll();
}

// The choice is made for the whole text: one character that the code page lacks, in any title or
// path, puts the entire file in UTF-8.
QString TPlaylistIOClass::EncodingFor(const QString &Text) const
{
  if (IsUTF8Name(Encoding) || !fitsIn(Text, Encoding))
    return QStringLiteral("UTF-8");
  return Encoding.trimmed();
}

void TPlaylistIOClass::WritePlaylistFile(const QString &FileName, const QStringList &Lines, const QString &Written)
{
  // The last line gets a line end as well, which DecodeLines drops again on reading.
  const QString text = Lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
  QByteArray data;
  if (!IsUTF8Name(Written))
    data = encodeIn(text, Written);
  else if (IsUTF8Name(Encoding))
    data = text.toUtf8();
  else
    // A reader that assumes the code page still sees that this file is not in it.
    data = kUtf8Bom + text.toUtf8();
  // Set before the file is replaced, so it already names the new encoding when the write fails and
  // this method throws.
  WrittenEncoding = Written;
  if (!LumoraFileOps::ReplaceFileContents(FileName, data))
    throw std::runtime_error(QStringLiteral("Cannot create file \"%1\".").arg(FileName).toStdString());
}

// Strips every character up to code 32, control characters included. Unlike QString::trimmed it
// keeps a no-break space, which can be part of a file name.
QString TPlaylistIOClass::TrimLine(const QString &Line)
{
  qsizetype start = 0, end = Line.size();
  while (start < end && Line.at(start).unicode() <= 32)
    ++start;
  while (end > start && Line.at(end - 1).unicode() <= 32)
    --end;
  return Line.mid(start, end - start);
}

QString TPlaylistIOClass::ResolveName(const QString &Name, const QString &Folder)
{
  QString path = Name;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (IsRelativePath(path)) {
    if (Folder.isEmpty())
      return {};
    // Folder is joined as it stands and must end with "/". "..\Music\a.mp3" below "/home/u/lists/"
    // becomes "/home/u/lists/../Music/a.mp3", which cleanPath shortens to "/home/u/Music/a.mp3".
    path = Folder + path;
  }
  return QDir::cleanPath(path);
}

bool TPlaylistIOClass::IsUsableFile(const QString &Path)
{
  // The empty test catches names that ResolveName dropped, and the extension is compared before
  // the disk is asked.
  return !Path.isEmpty() && IsSupportedExtension(upperExtension(Path)) && QFileInfo(Path).isFile();
}

QString TPlaylistIOClass::PathLine(const QString &Name, const QString &PlaylistFolder, bool Relative)
{
  if (!Relative || IsStreamAddress(Name) || IsRelativePath(Name))
    return Name;
  // With PlaylistFolder "/home/u/lists", "/home/u/Music/a.mp3" is written as "../Music/a.mp3".
  return QDir(PlaylistFolder).relativeFilePath(Name);
}

bool TPlaylistIOClass::HoldsLineBreak(const QString &Text)
{
  return Text.contains(QLatin1Char('\n')) || Text.contains(QLatin1Char('\r'));
}

QString TPlaylistIOClass::OneLine(const QString &Text)
{
  QString line = Text;
  // Replaced before the single characters, so that a CR LF pair gives one blank and not two.
  line.replace(QLatin1String("\r\n"), QLatin1String(" "));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line;
}

// The pointers lead into FEntries and hold only until that vector changes, so nothing may be added
// or cleared while a save uses them. Each call starts LeftOut afresh.
std::vector<const TPlaylistIOEntry *> TPlaylistIOClass::writableEntries()
{
  LeftOut.clear();
  std::vector<const TPlaylistIOEntry *> entries;
  for (const TPlaylistIOEntry &e : FEntries) {
    if (HoldsLineBreak(e.FileName))
      LeftOut << e.FileName;
    else
      entries.push_back(&e);
  }
  return entries;
}

QString TPlaylistIOClass::LeftOutMessage(const QString &FileName) const
{
  if (LeftOut.isEmpty())
    return {};
  QStringList names;
  // The loop works on a copy, as replace changes the string in place. The breaks are shown as the
  // visible text "\r" and "\n", which keeps each name on one line of the message.
  for (QString name : LeftOut)
    names << QDir::toNativeSeparators(
        name.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n")));
  return QStringLiteral(
             "These names were left out of the playlist %1, as a playlist line cannot hold a line break:\r\n%2")
      .arg(QDir::toNativeSeparators(FileName), names.join(QLatin1String("\r\n")));
}

// ---- M3U

void TM3UClass::loadLines(const QStringList &Lines, const QString &Folder)
{
  PictureFileName.clear();
  if (Lines.isEmpty())
    return;
  // Other players write the header with trailing blanks; a byte-order mark is gone already.
  const QString header = TrimLine(Lines.first());
  // Decides how "#" is read: in an extended list such lines are comments, in a plain one every
  // line that is not empty is tried as a file name.
  const bool extended =
      header == QLatin1String("#EXTM3U") || header.startsWith(QLatin1String("#EXTM3U (L2_PIC_FILENAME="));
  for (const QString &raw : Lines) {
    const QString line = TrimLine(raw);
    if (!extended) {
      if (line.isEmpty())
        continue;
      const QString path = ResolveName(line, Folder);
      if (IsUsableFile(path))
        AddEntry(path, {}, 0);
      continue;
    }
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      // The header passes through this loop too, and that is where the picture's name is normally
      // found.
      if (line.contains(kPictureKey)) {
        QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        // For #EXTM3U (L2_PIC_FILENAME="cover.jpg") the value is "cover.jpg") with its quotes and
        // bracket; chopping two characters removes the closing quote and bracket, and the next
        // line removes the opening quote.
        value.chop(2);
        PictureFileName = value.remove(QLatin1Char('"'));
      }
      continue;
    }
    // Has to come before ResolveName, which would place the address below Folder as a relative
    // name.
    if (IsStreamAddress(line)) {
      AddEntry(line, {}, 0);
      continue;
    }
    const QString path = ResolveName(line, Folder);
    if (IsUsableFile(path))
      AddEntry(path, {}, 0);
  }
}

void TM3UClass::LoadFromText(const QString &Text)
{
  QString text = Text;
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  // The text goes through UTF-8 bytes to share the line splitting of DecodeLines. There is no
  // folder to start from, so only absolute names and, in an extended list, stream addresses can be
  // added.
  loadLines(DecodeLines(text.toUtf8(), true), {});
}

void TM3UClass::LoadFromFile(const QString &FileName)
{
  // Cleared before reading, so that a file that cannot be opened does not leave the picture of an
  // earlier load.
  PictureFileName.clear();
  const QByteArray data = ReadPlaylistFile(FileName);
  const bool utf8Name = FileName.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
  loadLines(DecodeLines(data, utf8Name), QFileInfo(FileName).absolutePath() + QLatin1Char('/'));
}

void TM3UClass::SaveToFile(const QString &FileName)
{
  // Must run before the picture is examined, because it empties LeftOut and the picture's name may
  // be added to it below.
  const std::vector<const TPlaylistIOEntry *> entries = writableEntries();
  // With nothing to write, the file is neither created nor changed, and WrittenEncoding keeps its
  // earlier value.
  if (entries.empty())
    return;
  const QString folder = QFileInfo(FileName).absolutePath();
  QStringList lines;
  const bool picture = !PictureFileName.isEmpty() && !HoldsLineBreak(PictureFileName);
  if (!PictureFileName.isEmpty() && !picture && ExtendedInfo)
    LeftOut << PictureFileName;
  if (ExtendedInfo)
    lines << (picture ? QStringLiteral("#EXTM3U (L2_PIC_FILENAME=\"%1\")").arg(PictureFileName)
                      : QStringLiteral("#EXTM3U"));
  for (const TPlaylistIOEntry *e : entries) {
    // The title is filled in last, so a "%1" or "%2" inside it is not taken for a place to fill.
    if (ExtendedInfo)
      lines << QStringLiteral("#EXTINF:%1,%2").arg(e->Length).arg(OneLine(e->Title));
    QString path = PathLine(e->FileName, folder, RelativePaths);
    // A relative name that begins with "#" would read as a comment line.
    if (path.startsWith(QLatin1Char('#')))
      path.prepend(QLatin1String("./"));
    lines << path;
  }
  // Chosen once all titles and paths are in place, since each of them can force UTF-8.
  const QString written = EncodingFor(lines.join(QLatin1Char('\n')));
  // Players that read the extended form take its encoding from here.
  if (ExtendedInfo)
    lines.insert(1, QStringLiteral("#EXTENC: %1").arg(written));
  WritePlaylistFile(FileName, lines, written);
}

// ---- PLS

void TPLSClass::loadLines(const QStringList &Lines, const QString &Folder)
{
  TPlaylistIOEntry *current = nullptr;
  for (const QString &raw : Lines) {
    const QString line = TrimLine(raw);
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Cut at the first "=", so "File1=a=b.mp3" keeps the whole name "a=b.mp3".
    const QString value = equals < 0 ? line : line.mid(equals + 1);
    if (line.startsWith(QLatin1String("File"))) {
      QString name;
      if (IsStreamAddress(value))
        name = value;
      else if (const QString path = ResolveName(value, Folder); IsUsableFile(path))
        name = path;
      if (!name.isEmpty()) {
        AddEntry(name, {}, 0);
        // Adding an entry can move the vector's elements, so the pointer is taken anew after each
        // addition.
        current = &FEntries.back();
      }
    } else if (line.startsWith(QLatin1String("Title")) && current) {
      current->Title = equals < 0 ? QString() : value;
    }
  }
}

void TPLSClass::LoadFromText(const QString &Text)
{
  QString text = Text;
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  loadLines(DecodeLines(text.toUtf8(), true), {});
}

void TPLSClass::LoadFromFile(const QString &FileName)
{
  // The ".pls" extension says nothing about the encoding, so UTF-8 is not forced and the code page
  // fallback stays open.
  loadLines(DecodeLines(ReadPlaylistFile(FileName), false), QFileInfo(FileName).absolutePath() + QLatin1Char('/'));
}

void TPLSClass::SaveToFile(const QString &FileName)
{
  const std::vector<const TPlaylistIOEntry *> entries = writableEntries();
  if (entries.empty())
    return;
  const QString folder = QFileInfo(FileName).absolutePath();
  QStringList lines{QStringLiteral("[playlist]")};
  int number = 0;
  for (const TPlaylistIOEntry *e : entries) {
    // Counts written entries only, so the numbers run from 1 without gaps and the final value
    // serves as NumberOfEntries.
    ++number;
    lines << QStringLiteral("File%1=%2").arg(number).arg(PathLine(e->FileName, folder, RelativePaths));
    if (ExtendedInfo)
      lines << QStringLiteral("Title%1=%2").arg(number).arg(OneLine(e->Title))
            << QStringLiteral("Length%1=%2").arg(number).arg(e->Length);
  }
  lines << QStringLiteral("NumberOfEntries=%1").arg(number)
        << (ExtendedInfo ? QStringLiteral("Version=2") : QStringLiteral("Version=1"));
  WritePlaylistFile(FileName, lines, EncodingFor(lines.join(QLatin1Char('\n'))));
}
