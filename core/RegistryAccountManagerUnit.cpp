/*
 * Gives the current user the settings kept for the whole machine, in one of two separate ways.
 * ValidateAccount looks at the user's maker key and then has CopyKey copy the product's registry
 * tree from the machine hive to the user hive. ConvertExport, which the constructor runs when it
 * gets a file name, instead rewrites a registry export so that its machine keys point at the user
 * hive, and saves the result as usrimp.reg.
 */
#include "core/RegistryAccountManagerUnit.h"

#include "core/LoggerUnit.h"
#include "core/RegLumoraUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString kMakerKey = QStringLiteral("\\Software\\Tessolvane Design");
const QString kInstallerKey = QStringLiteral("\\Software\\Tessolvane Software");
const QString kInstallDir = QStringLiteral("InstallDir");

QString withoutTrailingDelimiter(QString Key)
{
  // Callers add a backslash and a subkey name, so a delimiter left at the end would be doubled.
  while (Key.endsWith('\\'))
    Key.chop(1);
  return Key;
}

QString displayKey(const QString &Key) { return Key.startsWith('\\') ? Key.mid(1) : Key; }

// Values of other types, binary ones for example, are left out of the copy.
bool copiedType(quint32 Type) { return Type == REG_SZ || Type == REG_EXPAND_SZ || Type == REG_DWORD; }

QString decodeExport(const QByteArray &Bytes, bool &Unicode)
{
  // The byte order mark decides: FF FE is little-endian UTF-16 and FE FF big-endian. Without a
  // mark the text is tried as UTF-8, and if that fails it is read in the ANSI code page.
  Unicode = Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF");
  if (Unicode) {
    auto decoder = QStringDecoder(Bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return QString(decoder(Bytes.mid(2)));
  }
  // Stateless makes a sequence that is cut off at the end of the bytes count as an error, so such
  // text also falls through to the ANSI code page.
  auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(Bytes);
  if (!utf8.hasError())
    return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
  return AnsiCodec::ToUnicode(Bytes);
}

} // namespace

TRegistryAccountManager::TRegistryAccountManager(const QString &ExportFile, const QString &TargetFolder)
{
  if (!ExportFile.isEmpty())
    ConvertExport(ExportFile, TargetFolder);
}

bool TRegistryAccountManager::MasterKeyExists()
{
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    return registry.OpenKeyReadOnly(REG_ROOT);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Machine settings not readable: ") + QString::fromUtf8(e.what()), llError);
    return false;
  }
}

bool TRegistryAccountManager::ValidateAccount(bool)
{
  // Becomes true when the user has no maker key, or has one without InstallDir. In the second case
  // the program folder is stored there, so once that write succeeds the next call returns false.
  bool result = false;
  bool overwrite = false;
  TRegistry user(KEY_READ);
  user.SetRootKey(HKEY_CURRENT_USER);
  if (!user.OpenKeyReadOnly(kMakerKey)) {
    result = true;
  } else if (user.ValueExists(kInstallDir)) {
    TRegistry installer(KEY_READ);
    installer.SetRootKey(HKEY_LOCAL_MACHINE);
    if (installer.OpenKeyReadOnly(kInstallerKey) && installer.ValueExists(kInstallDir))
      overwrite = installer.ReadString(kInstallDir) != user.ReadString(kInstallDir);
  } else {
    TRegistry writer(KEY_ALL_ACCESS);
    writer.SetRootKey(HKEY_CURRENT_USER);
    if (writer.OpenKey(kMakerKey, true))
      writer.WriteString(kInstallDir, LumoraPaths::ProgramFolder());
    result = true;
  }
  TRegistryAccountManager manager;
  manager.CopyKey(REG_ROOT, false, overwrite);
  return result;
}

// Copies the values of one key, then calls itself for each subkey. A subkey that cannot be opened
// or created shows a message and ends that branch only; its siblings are still copied.
void TRegistryAccountManager::CopyKey(const QString &Key, bool ForceAll, bool Overwrite)
{
  const QString key = withoutTrailingDelimiter(Key);
  TRegistry machine(KEY_READ);
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!machine.OpenKeyReadOnly(key)) {
    MessageDlg("The key HKEY_LOCAL_MACHINE\\" + displayKey(key) + " could not be opened.", mtError, mbOK);
    return;
  }
  TRegistry user(KEY_ALL_ACCESS);
  user.SetRootKey(HKEY_CURRENT_USER);
  if (!user.OpenKey(key, true)) {
    MessageDlg("The key HKEY_CURRENT_USER\\" + displayKey(key) + " could not be created.", mtError, mbOK);
    return;
  }
  for (const QString &name : machine.GetValueNames()) {
    // A value the user already has is kept unless ForceAll is set, so repeated runs do not undo
    // the user's own settings.
    if (!ForceAll && user.ValueExists(name))
      continue;
    TRegValue value;
    if (machine.ReadValue(name, value) && copiedType(value.Type))
      user.WriteValue(name, value);
  }
  for (const QString &name : machine.GetKeyNames())
    CopyKey(key + '\\' + name, ForceAll, Overwrite);
}

bool TRegistryAccountManager::ConvertExport(const QString &ExportFile, const QString &TargetFolder)
{
  QFile file(ExportFile);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QString text = decodeExport(file.readAll(), FUnicodeExport);
  FLines = text.split(QStringLiteral("\r\n"));
  // One line at most means the file has no CR LF breaks, so it is split at LF instead.
  if (FLines.size() <= 1)
    FLines = text.split('\n');

  const QString productRoot = "HKEY_CURRENT_USER" + withoutTrailingDelimiter(REG_ROOT);
  // Takes the key out of a "[key]" or "[-key]" header. The backslash in the second test keeps out
  // a neighbour whose name merely starts like the root, as Product2 does for Product.
  const auto belowProductRoot = [&productRoot](QString Header) {
    Header = Header.mid(Header.startsWith("[-") ? 2 : 1);
    Header.chop(1);
    return Header.compare(productRoot, Qt::CaseInsensitive) == 0 ||
           Header.startsWith(productRoot + '\\', Qt::CaseInsensitive);
  };
  QStringList converted = {QStringLiteral("Windows Registry Editor Version 5.00"), QString()};
  // Nothing is kept before the first accepted header, which also drops the signature line of the
  // export; the list above already starts with its own.
  bool keep = false;
  for (QString line : FLines) {
    const QString trimmed = line.trimmed();
    // A header decides for all lines up to the next header, so the values of a rejected key are
    // left out with it.
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
      line = trimmed;
      line.replace(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("HKEY_CURRENT_USER"), Qt::CaseInsensitive);
      keep = belowProductRoot(line);
      if (!keep)
        LogMessage("Registry export: key left out of the import: " + line);
    }
    if (keep)
      converted << line;
  }
  QStringEncoder utf16(QStringEncoder::Utf16LE);
  const QByteArray bytes = "\xFF\xFE" + QByteArray(utf16(converted.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  return LumoraFileOps::ReplaceFileContents(LumoraPaths::WithSlash(TargetFolder) + QStringLiteral("usrimp.reg"), bytes);
}
