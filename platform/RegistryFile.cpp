/*
 * Turns a registry branch into ".reg" text and such text back into keys and values, with a
 * TRegistry doing the storage work in both directions. The export opens a key, appends its values
 * to one growing string and then recurses into its subkeys. The import joins continued hex lists
 * into one entry and passes it to the key or the value handler. Both handlers share one TImport,
 * which carries the key opened last and the first problem met, so a value entry depends on the key
 * entry before it. Nothing is imported until a known header line has been seen.
 */
#include "platform/RegistryFile.h"

#include "platform/AnsiCodec.h"
#include "platform/RegistryHive.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace LumoraRegistry {

namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");
const QString kLineEnd = QStringLiteral("\r\n");

// Compared after a byte and its comma are appended. A continuation line has two blanks and three
// characters per byte, so it breaks after 25 bytes, at 77 characters, and the "\" follows.
constexpr int kWrapColumn = 76;

QString quoted(const QString &Text)
{
  QString out;
  out.reserve(Text.size() + 2);
  out += '"';
  for (QChar c : Text) {
    if (c == '\\' || c == '"')
      out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

void appendHexList(QString &Out, const QByteArray &Bytes)
{
  // Without a line feed in Out, lastIndexOf gives -1 and the line starts at 0, so the value name
  // and the "hex:" prefix count towards the width of the first line.
  qsizetype lineStart = Out.lastIndexOf('\n') + 1;
  for (qsizetype i = 0; i < Bytes.size(); ++i) {
    Out += QString::asprintf("%02x", quint8(Bytes.at(i)));
    // The last byte gets neither a comma nor a break, so a finished list does not end in "\",
    // which the import would read as a continuation.
    if (i + 1 < Bytes.size()) {
      Out += ',';
      if (Out.size() - lineStart >= kWrapColumn) {
        Out += '\\';
        Out += kLineEnd;
        lineStart = Out.size();
        Out += QStringLiteral("  ");
      }
    }
  }
}

// Appends one key and its subtree to Out. The leading "\" makes the path absolute, which matters
// because the shared Registry still stands on whatever key the previous call opened. A key that
// can't be opened is left out together with its subtree.
void exportKey(TRegistry &Registry, const QString &RootName, const QString &Path, QString &Out)
{
  if (!Registry.OpenKeyReadOnly('\\' + Path))
    return;
  Out += '[' + RootName + (Path.isEmpty() ? QString() : '\\' + Path) + ']' + kLineEnd;
  const QStringList values = Registry.GetValueNames();
  for (const QString &name : values) {
    TRegValue value;
    if (Registry.ReadValue(name, value))
      Out += FormatRegValue(name, value) + kLineEnd;
  }
  Out += kLineEnd;
  // The names are fetched in full before the recursion, since the calls below move Registry to
  // other keys.
  const QStringList children = Registry.GetKeyNames();
  for (const QString &child : children)
    exportKey(Registry, RootName, Path.isEmpty() ? child : Path + '\\' + child, Out);
}

// ----- import

struct TImport
{
  TRegistry Registry;
  bool Legacy = false; // REGEDIT4: texts inside hex(n) are 8-bit
  bool KeyOpen = false;
  QString Error;

  // Keeps the first problem and drops later ones. An empty Error is also what ImportRegistryText
  // takes as success.
  void Problem(int Line, const QString &What)
  {
    if (Error.isEmpty())
      Error = QStringLiteral("Line %1: %2").arg(Line).arg(What);
  }
};

// Accepts the long and the short root names in any case; Root stays unset when the answer is
// false.
bool parseRoot(const QString &Name, HKEY &Root)
{
  const QString upper = Name.toUpper();
  if (upper == "HKEY_CURRENT_USER" || upper == "HKCU")
    Root = HKEY_CURRENT_USER;
  else if (upper == "HKEY_LOCAL_MACHINE" || upper == "HKLM")
    Root = HKEY_LOCAL_MACHINE;
  else if (upper == "HKEY_CLASSES_ROOT" || upper == "HKCR")
    Root = HKEY_CLASSES_ROOT;
  else
    return false;
  return true;
}

void importKeyLine(TImport &Im, int LineNo, const QString &Line)
{
  // Cleared first, so that after an unusable or deleting key line the values that follow are
  // refused instead of landing in the key opened before.
  Im.KeyOpen = false;
  // The last "]" closes the key, so a name may itself contain one: "[HKCU\a]b]" gives "HKCU\a]b".
  const qsizetype close = Line.lastIndexOf(']');
  if (close < 0) {
    Im.Problem(LineNo, QStringLiteral("key line without \"]\""));
    return;
  }
  QString inner = Line.mid(1, close - 1).trimmed();
  const bool remove = inner.startsWith('-');
  if (remove)
    inner = inner.mid(1);
  const qsizetype slash = inner.indexOf('\\');
  HKEY root;
  if (!parseRoot(slash < 0 ? inner : inner.left(slash), root)) {
    Im.Problem(LineNo, QStringLiteral("unknown root key"));
    return;
  }
  const QString path = slash < 0 ? QString() : inner.mid(slash + 1);
  Im.Registry.SetRootKey(root);
  if (remove) {
    // Deleting a key that is already absent is not a problem; only a failed deletion of an
    // existing key is reported.
    if (Im.Registry.KeyExists('\\' + path) && !Im.Registry.DeleteKey('\\' + path))
      Im.Problem(LineNo, QStringLiteral("key could not be deleted"));
    return;
  }
  Im.KeyOpen = Im.Registry.OpenKey('\\' + path, true);
  if (!Im.KeyOpen)
    Im.Problem(LineNo, QStringLiteral("key could not be created"));
}

// Reads a quoted text starting at Pos (at the opening quote); Pos ends after the closing quote.
bool readQuoted(const QString &Line, qsizetype &Pos, QString &Text)
{
  // A backslash takes the next character literally, which undoes quoted(): a\\b becomes a\b.
  // Without a closing quote the answer is false and Pos stays where it was.
  Text.clear();
  for (qsizetype i = Pos + 1; i < Line.size(); ++i) {
    const QChar c = Line.at(i);
    if (c == '\\' && i + 1 < Line.size()) {
      Text += Line.at(++i);
    } else if (c == '"') {
      Pos = i + 1;
      return true;
    } else {
      Text += c;
    }
  }
  return false;
}

// An empty list is valid and gives no bytes. Blanks, tabs and empty parts are skipped, so "0a,
// 1f," gives two bytes, while a part above ff fails the whole list.
bool parseHexBytes(const QString &List, QByteArray &Bytes)
{
  Bytes.clear();
  const QString compact = QString(List).remove(' ').remove('\t');
  if (compact.isEmpty())
    return true;
  for (const QString &part : compact.split(',')) {
    if (part.isEmpty())
      continue;
    bool ok = false;
    const uint b = part.toUInt(&ok, 16);
    if (!ok || b > 0xff)
      return false;
    Bytes.append(char(b));
  }
  return true;
}

bool parseData(const TImport &Im, const QString &Data, TRegValue &Value)
{
  if (Data.startsWith('"')) {
    qsizetype pos = 0;
    QString text;
    if (!readQuoted(Data, pos, text))
      return false;
    Value = TRegValue::String(text);
    return true;
  }
  const QString lower = Data.left(10).toLower();
  if (lower.startsWith("dword:")) {
    bool ok = false;
    // The digits are hexadecimal, so "dword:0000000a" gives 10; a number beyond 32 bits clears ok.
    const quint32 n = Data.mid(6).trimmed().toUInt(&ok, 16);
    if (!ok)
      return false;
    Value = TRegValue::Dword(n);
    return true;
  }
  quint32 type = REG_BINARY;
  qsizetype colon;
  if (lower.startsWith("hex:")) {
    colon = 3;
  } else if (lower.startsWith("hex(")) {
    const qsizetype closeParen = Data.indexOf(')');
    bool ok = false;
    // The type in the parentheses is hexadecimal as well: hex(7) is REG_MULTI_SZ and hex(b) is
    // type 11. The ":" must follow the parenthesis directly.
    type = Data.mid(4, closeParen - 4).toUInt(&ok, 16);
    if (closeParen < 0 || !ok || Data.mid(closeParen + 1, 1) != ":")
      return false;
    colon = closeParen + 1;
  } else {
    return false;
  }
  QByteArray bytes;
  if (!parseHexBytes(Data.mid(colon + 1), bytes))
    return false;
  if (Im.Legacy && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ)) {
    // The terminating zeros show up as empty parts at the end and are cut off: the bytes 61 00 62
    // 00 00 split into "a", "b" and two empty parts, leaving "a" and "b". The single-text types
    // keep the first part.
    QStringList parts = AnsiCodec::ToUnicode(bytes).split(QChar(0));
    while (!parts.isEmpty() && parts.last().isEmpty())
      parts.removeLast();
    if (type == REG_MULTI_SZ)
      Value = TRegValue::MultiString(parts);
    else
      Value = TRegValue::String(parts.isEmpty() ? QString() : parts.first(), type);
    return true;
  }
  Value = TRegValue::FromRawBytes(type, bytes);
  return true;
}

void importValueLine(TImport &Im, int LineNo, const QString &Line)
{
  QString name;
  qsizetype pos = 0;
  // "@" leaves the name empty, which addresses the default value.
  if (Line.startsWith('@')) {
    pos = 1;
  } else if (!readQuoted(Line, pos, name)) {
    Im.Problem(LineNo, QStringLiteral("value name without closing quote"));
    return;
  }
  while (pos < Line.size() && Line.at(pos).isSpace())
    ++pos;
  if (pos >= Line.size() || Line.at(pos) != '=') {
    Im.Problem(LineNo, QStringLiteral("\"=\" expected"));
    return;
  }
  const QString data = Line.mid(pos + 1).trimmed();
  if (!Im.KeyOpen) {
    Im.Problem(LineNo, QStringLiteral("value outside a key"));
    return;
  }
  // A storage failure becomes a problem of this line, so the import goes on with the next entry.
  try {
    if (data == "-") {
      // The result is ignored, so deleting a missing value counts as done.
      Im.Registry.DeleteValue(name);
      return;
    }
    TRegValue value;
    if (!parseData(Im, data, value)) {
      Im.Problem(LineNo, QStringLiteral("value data not understood"));
      return;
    }
    Im.Registry.WriteValue(name, value);
  } catch (const ERegistryException &e) {
    Im.Problem(LineNo, QString::fromStdString(e.what()));
  }
}

QString decodeFile(const QByteArray &Bytes)
{
  if (Bytes.startsWith("\xff\xfe") || Bytes.startsWith("\xfe\xff") || Bytes.startsWith("\xef\xbb\xbf")) {
    auto encoding = QStringConverter::encodingForData(Bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder(Bytes);
  }
  // Stateless makes a sequence cut off at the end of the data an error too. Converting to QString
  // does the decoding, so hasError() has to be asked after it. Bytes that are not valid UTF-8 are
  // then read as 8-bit text.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8(Bytes);
  if (!utf8.hasError())
    return text;
  return AnsiCodec::ToUnicode(Bytes);
}

} // namespace

QString FormatRegValue(const QString &Name, const TRegValue &Value)
{
  QString out = Name.isEmpty() ? QStringLiteral("@") : quoted(Name);
  out += '=';
  switch (Value.Type) {
  case REG_SZ:
    // The import works line by line, so a text with a line break could not be read back from the
    // quoted form; it leaves the switch and is written as hex(1).
    if (!Value.Text.contains('\r') && !Value.Text.contains('\n') && !Value.Text.contains(QChar(0))) {
      out += quoted(Value.Text);
      return out;
    }
    break;
  case REG_DWORD: out += QString::asprintf("dword:%08x", Value.Number); return out;
  case REG_BINARY:
    out += QStringLiteral("hex:");
    appendHexList(out, Value.Bytes);
    return out;
  default: break;
  }
  out += QStringLiteral("hex(%1):").arg(Value.Type, 0, 16);
  appendHexList(out, Value.RawBytes());
  return out;
}

QString ExportRegistryBranch(HKEY Root, const QString &Key)
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(Root);
  // Splitting and joining removes leading, trailing and doubled backslashes.
  const QString path = Hive::SplitKeyPath(Key).join('\\');
  if (!registry.KeyExists('\\' + path))
    return QString();
  // The key may be asked for in any case; the export shows the spelling it was created with.
  const QString stored = path.isEmpty() ? QString() : Hive::StoredKeyPath(HiveFileName(Root), path);
  QString out = kHeader5 + kLineEnd + kLineEnd;
  exportKey(registry, RootName(Root), stored, out);
  return out;
}

bool ExportRegistryBranchToFile(HKEY Root, const QString &Key, const QString &FileName)
{
  const QString text = ExportRegistryBranch(Root, Key);
  // An existing key yields at least the header, so an empty text means the key is absent.
  if (text.isEmpty())
    return false;
  // QSaveFile replaces the target in commit(), so a failed write leaves an earlier file as it was
  // and makes commit() answer false.
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  file.write(encoder(text));
  return file.commit();
}

bool ImportRegistryText(const QString &Text, QString *Error)
{
  TImport im;
  const QStringList lines = Text.split('\n');
  bool headerSeen = false;
  QString pending;
  int pendingLine = 0;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines.at(i);
    if (line.endsWith('\r'))
      line.chop(1);
    if (!pending.isEmpty()) {
      pending += line.trimmed();
    } else {
      pending = line.trimmed();
      pendingLine = i + 1;
    }
    // A hex list goes on after a line that ends in "\".
    if (pending.endsWith('\\') && !pending.startsWith('[') && pending.contains("=hex", Qt::CaseInsensitive)) {
      pending.chop(1);
      // On the last line nothing can follow, so the entry is handled as it stands.
      if (i + 1 < lines.size())
        continue;
    }
    const QString entry = pending;
    pending.clear();
    if (entry.isEmpty() || entry.startsWith(';'))
      continue;
    // Blank lines and comments were skipped above, so they may precede the header. Any other first
    // entry ends the import before something is written.
    if (!headerSeen) {
      headerSeen = true;
      if (entry == kHeader4) {
        im.Legacy = true;
        continue;
      }
      if (entry == kHeader5)
        continue;
      im.Problem(pendingLine, QStringLiteral("not a registry file"));
      break;
    }
    if (entry.startsWith('['))
      importKeyLine(im, pendingLine, entry);
    else
      importValueLine(im, pendingLine, entry);
  }
  if (!headerSeen)
    im.Problem(1, QStringLiteral("not a registry file"));
  if (Error)
    *Error = im.Error;
  return im.Error.isEmpty();
}

bool ImportRegistryFile(const QString &FileName, QString *Error)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (Error)
      *Error = QStringLiteral("cannot read ") + FileName;
    return false;
  }
  QString text = decodeFile(file.readAll());
  // The header is compared exactly, so a byte-order mark left at the front would make the file
  // unrecognised.
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  return ImportRegistryText(text, Error);
}

} // namespace LumoraRegistry
