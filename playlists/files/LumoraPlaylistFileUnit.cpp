/*
 * Turns playlist entries into an XML text and back. Saving builds the whole document in memory,
 * passes each free text of the header and entries through the encoder, and hands the finished
 * bytes to one replace call. Loading runs the other way: the file's bytes are decoded to text,
 * parsed to a node tree, and each child of the entries node is appended to the same vector that
 * AddEntry fills. The header's fields are written but not read back. Failures to open or write
 * raise an exception, while content that cannot be used only leaves the list as it was.
 */
#include "playlists/files/LumoraPlaylistFileUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"
#include "ui/translation/SimpleXMLUnit.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A decimal text as a number; Default for an empty or non-numeric text.
int NumberOr(const QString &Text, int Default)
{
  // toInt also fails on a fraction or a value beyond int, so "3.5" and "99999999999" give Default
  // just as an empty text does.
  bool ok = false;
  const int value = Text.trimmed().toInt(&ok);
  return ok ? value : Default;
}

bool IsAnsiName(const QString &Name)
{
  // The whole lower-cased name must match. The ASCII names can stand here because Windows-1252 has
  // the same characters below 128.
  static const QStringList names = {QStringLiteral("iso-8859-1"),   QStringLiteral("iso8859-1"),
                                    QStringLiteral("latin1"),       QStringLiteral("latin-1"),
                                    QStringLiteral("windows-1252"), QStringLiteral("cp1252"),
                                    QStringLiteral("us-ascii"),     QStringLiteral("ascii")};
  return names.contains(Name.toLower());
}

} // namespace

// ============================================================================ entries

QString TLumoraPlaylistEntry::WriteXML() const
{
  using F = TLumoraPlaylistFile;
  // One arg call fills all nine places in a single pass, so a title such as "50%2" stays as it is;
  // chained calls would replace the %2 inside it. That form takes strings only, hence the
  // QString::number calls.
  return QStringLiteral("<entry file=\"%1\" artist=\"%2\" title=\"%3\" length=\"%4\" dbid=\"%5\" rating=\"%6\" "
                        "bpm=\"%7\" album=\"%8\" genre=\"%9\"/>")
      .arg(F::EncodePlaylistText(File), F::EncodePlaylistText(Artist), F::EncodePlaylistText(Title),
           QString::number(Length), QString::number(DbId), QString::number(Rating), QString::number(Bpm),
           F::EncodePlaylistText(Album), F::EncodePlaylistText(Genre));
}

// The order of the arguments differs from the order in WriteXML, and the compiler accepts swapped
// ones: DbId, Bpm and Length are all int, and the texts are all QString.
void TLumoraPlaylistFile::AddEntry(const QString &File, int DbId, const QString &Genre, const QString &Album, int Bpm,
                                   quint8 Rating, int Length, const QString &Title, const QString &Artist)
{
  TLumoraPlaylistEntry entry;
  entry.File = File;
  entry.DbId = DbId;
  entry.Genre = Genre;
  entry.Album = Album;
  entry.Bpm = Bpm;
  entry.Rating = Rating;
  entry.Length = Length;
  entry.Title = Title;
  entry.Artist = Artist;
  FEntries.push_back(std::move(entry));
}

// ============================================================================ text

QString TLumoraPlaylistFile::EncodePlaylistText(const QString &Text)
{
  QString out;
  out.reserve(Text.size() + 16);
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const char16_t c = Text.at(i).unicode();
    switch (c) {
    case '&': out += QLatin1String("&amp;"); continue;
    case '<': out += QLatin1String("&lt;"); continue;
    case '>': out += QLatin1String("&gt;"); continue;
    case '\'': out += QLatin1String("&apos;"); continue;
    case '"': out += QLatin1String("&quot;"); continue;
    case '@': out += QLatin1String("&#64;"); continue;
    case '\t':
    case '\r':
    // An XML reader turns a literal tab or line break in an attribute into a space; a reference
    // such as "&#10;" keeps it. The cast makes arg write the number and not the character.
    case '\n': out += QStringLiteral("&#%1;").arg(int(c)); continue;
    default: break;
    }
    if (c < 32)
      continue; // not allowed in XML 1.0 at all
    if (c < 128) {
      out += QChar(c);
      continue;
    }
    // A character beyond U+FFFF takes two UTF-16 units and must become one reference: D83D DE00
    // gives 128512, written "&#128512;". The extra step of i skips the second unit, which would
    // otherwise be met again as a lone half.
    char32_t code = c;
    if (QChar::isHighSurrogate(c) && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, Text.at(i + 1).unicode());
      ++i;
    } else if (QChar::isSurrogate(c)) {
      continue; // half a pair names no character
    }
    out += QStringLiteral("&#%1;").arg(uint(code));
  }
  return out;
}

// The order of the checks decides: a UTF-8 byte order mark wins over the declaration, a declared
// name over guessing, and Windows-1252 takes what is left.
QString TLumoraPlaylistFile::DecodeXmlBytes(const QByteArray &Data)
{
  if (Data.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(Data.mid(3));
  static const QRegularExpression declaration(
      QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
  // Latin-1 maps each byte to one character, so the search cannot fail on bytes of a yet unknown
  // encoding. A declaration has to be complete within the first 256 bytes to be found.
  const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(Data.left(256)));
  const QString name = match.hasMatch() ? match.captured(1) : QString();
  if (name.isEmpty()) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoding takes place as the result is stored in text, so hasError has an answer only
    // after this line. An E9 byte followed by a plain letter is not valid UTF-8 and sends the
    // whole file to the ANSI reading.
    QString text = utf8(Data);
    return utf8.hasError() ? AnsiCodec::ToUnicode(Data) : text;
  }
  if (IsAnsiName(name))
    return AnsiCodec::ToUnicode(Data);
  // A declared UTF-8 is taken at its word: malformed bytes become replacement characters, without
  // the fallback an undeclared file gets. Only a name Qt has no decoder for ends in the ANSI
  // reading.
  QStringDecoder decoder(name.toLatin1().constData());
  return decoder.isValid() ? QString(decoder(Data)) : AnsiCodec::ToUnicode(Data);
}

// ============================================================================ file

void TLumoraPlaylistFile::SaveToFile(const QString &FileName, const QString &Encoding) const
{
  QString text;
  // 200 characters an entry is only an estimate to save reallocations: 1000 entries reserve
  // 200512, and longer ones still fit because the string grows.
  text.reserve(qsizetype(FEntries.size()) * 200 + 512);
  // Encoding changes this label and not the bytes written. It goes in unescaped, so it has to be a
  // plain encoding name.
  text +=
      QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><xmldata id=\"Lumora Playlist\">").arg(Encoding) + kCrLf;
  text += QStringLiteral("<header>  <field name=\"name\" content=\"%1\"/>  <field name=\"comment\" content=\"%2\"/>  "
                         "<field name=\"picture\" content=\"%3\"/>  <field name=\"activeid\" content=\"%4\"/></header>")
              .arg(EncodePlaylistText(FName), EncodePlaylistText(FComment), EncodePlaylistText(FPicture),
                   QString::number(FActiveId)) +
          kCrLf;
  text += QStringLiteral("<entries>") + kCrLf;
  for (const TLumoraPlaylistEntry &entry : FEntries)
    text += entry.WriteXML() + kCrLf;
  text += QStringLiteral("</entries>") + kCrLf + QStringLiteral("</xmldata>") + kCrLf;
  // Every character outside ASCII is a reference by now.
  if (!LumoraFileOps::ReplaceFileContents(FileName, text.toLatin1()))
    throw std::runtime_error(("Cannot write the playlist " + FileName).toStdString());
}

void TLumoraPlaylistFile::LoadFromFile(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(("Cannot open the playlist " + FileName + ": " + file.errorString()).toStdString());
  // The size is checked before readAll so that an oversized file is never taken into memory. A
  // file of exactly 67108864 bytes is still read.
  if (file.size() > MaxFileSize)
    throw std::runtime_error(("The playlist " + FileName + " is too large to be one of the program's").toStdString());
  LoadFromBytes(file.readAll());
}

// Ratings are clamped before they are narrowed to a byte: 300 is kept as 255, where the cast alone
// would leave 44.
void TLumoraPlaylistFile::LoadFromBytes(const QByteArray &Data)
{
  TxmlParserMS parser;
  const std::unique_ptr<TxmlNode> root = parser.Parse(DecodeXmlBytes(Data));
  if (!root)
    return;
  const TxmlNode *entries = root->ChildByName(QStringLiteral("entries"));
  if (!entries) {
    LogMessage(QStringLiteral("Error reading active playlist: ") + parser.LastError(), llError);
    return;
  }
  // Entries already in the list stay, so loading the same file twice doubles them.
  FEntries.reserve(FEntries.size() + size_t(entries->ChildCount()));
  // Child counts from 1, so the loop runs up to and including ChildCount. The element's name is
  // not looked at: each child becomes an entry.
  for (int i = 1; i <= entries->ChildCount(); ++i) {
    const TxmlNode *node = entries->Child(i);
    TLumoraPlaylistEntry entry;
    entry.File = node->Attribute(QStringLiteral("file"));
    entry.Artist = node->Attribute(QStringLiteral("artist"));
    entry.Title = node->Attribute(QStringLiteral("title"));
    entry.Album = node->Attribute(QStringLiteral("album"));
    entry.Genre = node->Attribute(QStringLiteral("genre"));
    entry.Length = NumberOr(node->Attribute(QStringLiteral("length")), 0);
    // Without a usable number the id, like bpm below, becomes -1, the value a fresh entry holds,
    // which keeps it apart from a stored 0.
    entry.DbId = NumberOr(node->Attribute(QStringLiteral("dbid")), -1);
    // No rating is no rating, not five stars.
    entry.Rating = quint8(std::clamp(NumberOr(node->Attribute(QStringLiteral("rating")), 0), 0, 255));
    entry.Bpm = NumberOr(node->Attribute(QStringLiteral("bpm")), -1);
    FEntries.push_back(std::move(entry));
  }
}
