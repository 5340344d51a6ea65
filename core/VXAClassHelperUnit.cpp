/*
 * Collects stateless helpers for file kinds, names, file operations, dates, folders, colours,
 * markup and numbers, plus a class that splits an artist text into single artists. File kinds are
 * judged by extension, except for a CD folder, whose first track header is read. Copies and moves
 * go through LumoraFileOps calls that do not replace, and firstFreeName supplies another name when
 * one is taken. File times pass through a packed 32-bit form with two-second steps. The artist
 * class does its work in the constructor and keeps two parallel lists, which its getters then
 * join.
 */
#include "core/VXAClassHelperUnit.h"

#include "core/LoggerUnit.h"
#include "platform/cdio/CDDriveAccess.h"
#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace {

bool extensionIn(const QString &fileName, std::initializer_list<const char *> extensions)
{
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A dot before the last slash belongs to a folder: /music/Vol.1/track has no extension.
  if (dot < 0 || dot < slash)
    return false;
  const QStringView ext = QStringView(fileName).mid(dot);
  // The usual ASCII extension is compared in place; any other is upper-cased first, as upper-casing
  // turns some letters into ASCII ones.
  if (std::any_of(ext.begin(), ext.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
    const QString upper = ext.toString().toUpper();
    return std::any_of(extensions.begin(), extensions.end(), [&](const char *e) { return upper == QLatin1String(e); });
  }
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const char *e) { return ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0; });
}

// A row of kFormats. Extension must be upper case and start with its dot, because findFormat
// upper-cases the file's extension and then compares exactly.
struct ExtensionCode {
  const char *Extension;
  quint8 Code;
  const char *Name;
};

// One table for the format code and the display name; the order is the order of the tests.
constexpr ExtensionCode kFormats[] = {
  {".MP3", 1, "MPEG Audio"},   {".MP2", 1, "MPEG Audio"},
  {".MPC", 4, "MPEG Plus"},    {".MP+", 4, "MPEG Plus"},
  {".APE", 6, "Monkey Audio"}, {".WMA", 5, "Windows Media Audio"},
  {".AAC", 7, "AAC"},          {".FLAC", 3, "Flac"},
  {".FLA", 3, "Flac"},         {".OGG", 2, "Vorbis"},
  {".ID32", 8, ""},            {".M4A", 9, "AAC Audio File"},
  {".MP4", 9, "AAC Audio File"}, {".M4P", 9, "Protected AAC Audio File"},
  {".M4B", 9, "AAC Audio Book File"}, {".CDA", 10, "CD-Audio"},
  {".WAV", 13, "WAVE File"},   {".WAVE", 13, "WAVE File"},
};

// Returns a pointer into the constant table, valid for the whole run, or null for an unlisted
// extension or a name without one.
const ExtensionCode *findFormat(const QString &fileName)
{
  const QString ext = TVXAClassHelper::ExtractFileExtension(fileName).toUpper();
  for (const ExtensionCode &f : kFormats)
    if (ext == QLatin1String(f.Extension))
      return &f;
  return nullptr;
}

// Sets the extension the sound way: appended unless the name already ends in it, so that
// "Vol. 2" keeps its number.
QString withExtension(const QString &fileName, const QString &extension)
{
  // The comparison ignores case, so Song.MP3 with the extension .mp3 stays Song.MP3 and does not
  // become Song.MP3.mp3.
  if (extension.isEmpty() || fileName.endsWith(extension, Qt::CaseInsensitive))
    return fileName;
  return fileName + extension;
}

// The sequence for "x" is x, Copy of x, Copy (1) of x, Copy (2) of x: the number lags one behind
// retry because the first copy has none.
QString copyName(const QString &name, int retry)
{
  if (retry == 0)
    return name;
  if (retry == 1)
    return QStringLiteral("Copy of ") + name;
  return QStringLiteral("Copy (%1) of %2").arg(retry - 1).arg(name);
}

// The first name of the "Copy of" sequence, starting at FirstRetry, that no file has yet.
QString firstFreeName(const QString &folder, const QString &prefix, const QString &name,
                      const QString &extension, int firstRetry)
{
  for (int retry = firstRetry;; ++retry) {
    const QString candidate = withExtension(folder + prefix + copyName(name, retry), extension);
    const QFileInfo info(candidate);
    // A link whose target is gone reports that it does not exist, yet its name is taken, so links
    // are tested separately. The name is free only at this moment; callers still need a move or
    // copy that does not replace.
    if (!info.exists() && !info.isSymLink())
      return candidate;
  }
}

QString normalisedFolder(const QString &folder)
{
  // The slash at the end makes a plain prefix test respect folder borders: /m/a/ is no prefix of
  // /m/ab/, while /m/a would be one of /m/ab.
  return QDir::cleanPath(QDir(folder).absolutePath()) + '/';
}

QString formatFixed2(double value)
{
  // The decimal sign follows the user's locale, but thousands are not grouped: 1234.5 gives
  // 1234.50 or 1234,50.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 2);
}

// Two is the least width, not a limit: 7 gives 07 and 123 stays 123.
QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The byte of rating n stands at index n - 1. ByteToRatingValue searches the same table that
// RatingToByteValue indexes, so the ten ratings survive a round trip.
constexpr quint8 kRatingBytes[10] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};

// "*.*" takes every file, as it does on Windows, names without a dot included.
bool fileNameMatches(const QString &name, const QString &mask)
{
  return mask == QLatin1String("*.*") || QDir::match(mask, name);
}

// Escapes the markup characters, drops control characters (keeping CR and LF when asked) and
// writes every character above 127 as a numeric reference.
QString escapeXml(const QString &text, bool keepLineBreaks)
{
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    const char16_t u = ch.unicode();
    // Each source character is looked at once, so the ampersands written here are not escaped
    // again.
    switch (u) {
    case '&': out += QLatin1String("&amp;"); continue;
    case '<': out += QLatin1String("&lt;"); continue;
    case '>': out += QLatin1String("&gt;"); continue;
    case '\'': out += QLatin1String("&apos;"); continue;
    case '"': out += QLatin1String("&quot;"); continue;
    case '@': out += QLatin1String("&#64;"); continue;
    default: break;
    }
    if (u < 32) {
      if (keepLineBreaks && (u == 13 || u == 10))
        out += ch;
      continue;
    }
    if (u <= 127) {
      out += ch;
      continue;
    }
    // Characters beyond the basic plane take two UTF-16 units. They are joined into one code
    // point, so U+1F3B5 becomes &#127925; and not two references; the extra step of i skips the
    // second unit.
    char32_t code = u;
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(ch, text.at(i + 1));
      ++i;
    }
    out += QStringLiteral("&#%1;").arg(quint32(code));
  }
  return out;
}

// Word is compared with one space-separated word of the artist text, so an entry that contains a
// space could never match.
struct JoinerWord {
  const char *Word;
  const char *Canonical;
};

// Matching ignores case but takes whole words: "Feat" gives "feat.", while "featured" is no
// joiner. Every canonical form is itself listed as a word, so normalising twice changes nothing.
constexpr JoinerWord kJoiners[] = {
  {"ft", "feat."},      {"ft.", "feat."},     {"feat", "feat."},   {"feat.", "feat."},
  {"featuring", "feat."}, {"vs", "vs."},      {"vs.", "vs."},      {"pres", "presents"},
  {"pres.", "presents"}, {"present", "presents"}, {"present.", "presents"},
  {"presents", "presents"}, {"and", "and"},   {"&", "&"},          {"meets", "meets"},
  {"joins", "joins"},   {"with", "with"},     {"mit", "mit"},      {"battles", "battles"},
};

} // namespace

// ============================================================================ file kinds

QString TVXAClassHelper::ExtractFileExtension(const QString &FileName)
{
  // Returns the extension with its dot and in its own case, or an empty string. Code that compares
  // it must bring it to one case first.
  const qsizetype slash = FileName.lastIndexOf('/');
  const qsizetype dot = FileName.lastIndexOf('.');
  if (dot < 0 || dot < slash)
    return QString();
  return FileName.mid(dot);
}

bool TVXAClassHelper::IsMPEGFile(const QString &FileName) { return extensionIn(FileName, {".MP3", ".MP2"}); }
bool TVXAClassHelper::IsMPCFile(const QString &FileName) { return extensionIn(FileName, {".MPC", ".MP+"}); }
bool TVXAClassHelper::IsAPEFile(const QString &FileName) { return extensionIn(FileName, {".APE"}); }
bool TVXAClassHelper::IsWMAFile(const QString &FileName) { return extensionIn(FileName, {".WMA"}); }
bool TVXAClassHelper::IsOggFile(const QString &FileName) { return extensionIn(FileName, {".OGG"}); }
bool TVXAClassHelper::IsFLACFile(const QString &FileName) { return extensionIn(FileName, {".FLAC", ".FLA"}); }
bool TVXAClassHelper::IsM4AFile(const QString &FileName)
{
  return extensionIn(FileName, {".M4A", ".M4P", ".MP4", ".M4B"});
}
bool TVXAClassHelper::IsWAVFile(const QString &FileName) { return extensionIn(FileName, {".WAV", ".WAVE"}); }
bool TVXAClassHelper::IsCDTrackFile(const QString &FileName) { return extensionIn(FileName, {".CDA"}); }
bool TVXAClassHelper::IsCDAudioFile(const QString &FileName) { return IsCDTrackFile(FileName); }
bool TVXAClassHelper::IsPlaylistFile(const QString &FileName) { return extensionIn(FileName, {".PLS", ".M3U"}); }
bool TVXAClassHelper::IsPictureFile(const QString &FileName)
{
  return extensionIn(FileName, {".BMP", ".JPG", ".PNG", ".GIF", ".JPEG"});
}
// Narrower than IsMPEGFile, which also accepts .MP2.
bool TVXAClassHelper::IsMP3File(const QString &FileName)
{
  return ExtractFileExtension(FileName).toLower() == QLatin1String(".mp3");
}

// Takes neither CD tracks nor playlists. GetAudioFileType knows more extensions: it has codes for
// .CDA, .AAC and .ID32, which are refused here.
bool TVXAClassHelper::IsSupportedAudioFile(const QString &FileName)
{
  return IsWAVFile(FileName) || IsMPEGFile(FileName) || IsMPCFile(FileName) || IsOggFile(FileName) ||
         IsWMAFile(FileName) || IsM4AFile(FileName) || IsFLACFile(FileName) || IsAPEFile(FileName);
}

quint8 TVXAClassHelper::GetAudioFileType(const QString &FileName)
{
  // 0 means unknown, as no row of the table uses it.
  const ExtensionCode *format = findFormat(FileName);
  return format ? format->Code : 0;
}

QString TVXAClassHelper::GetAudioFormatName(const QString &FileName)
{
  // An empty name does not prove an unknown format: .ID32 has a code in the table but no display
  // name.
  const ExtensionCode *format = findFormat(FileName);
  return format ? QString::fromLatin1(format->Name) : QString();
}

// A numbering of its own, not to be mixed with GetAudioFileType: .FLAC is 1 here and 3 there. An
// unlisted extension gives 0, which is also the code of .MP3.
quint8 TVXAClassHelper::GetImportFormatCode(const QString &FileName)
{
  const QString ext = ExtractFileExtension(FileName).remove('.').toUpper();
  static const struct {
    const char *Extension;
    quint8 Code;
  } codes[] = {{"MP3", 0}, {"FLAC", 1}, {"M4A", 2}, {"M4P", 2}, {"MP4", 2}, {"M4B", 2},
               {"MPC", 5}, {"MP+", 5},  {"OGG", 6}, {"WMA", 7}, {"APE", 9}, {"WAV", 11},
               {"WAVE", 11}};
  for (const auto &c : codes)
    if (ext == QLatin1String(c.Extension))
      return c.Code;
  return 0;
}

// ============================================================================ paths

bool TVXAClassHelper::IsAudioCD(const QString &Drive) { return CDDriveAccess::IsAudioTrackOne(Drive); }

bool TVXAClassHelper::IsAudioCDFolder(const QString &Folder)
{
  // Name filters ignore case here, so Track01.cda is found as well. The file is then opened under
  // the name the folder returned, since the spelling matters on a case-sensitive file system.
  const QStringList found = QDir(Folder).entryList({QStringLiteral("track01.cda")},
                                                   QDir::Files | QDir::Hidden | QDir::System);
  if (found.isEmpty())
    return false;
  QFile file(QDir(Folder).filePath(found.first()));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // A RIFF file carries its form type in bytes 8 to 11, so twelve bytes are enough to recognise a
  // CD track. A shorter file fails the size test.
  const QByteArray head = file.read(12);
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "CDDA";
}

bool TVXAClassHelper::IsStreamURL(const QString &Text)
{
  // The scheme may stand anywhere in the text, so a longer line that merely contains an address
  // counts too.
  const QString lower = Text.toLower();
  return lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://")) ||
         lower.contains(QLatin1String("mms://"));
}

double TVXAClassHelper::PreampPositionToFactor(int Position)
{
  // Two slopes meet at 1.0: position 0 gives 2.0, 14 and 15 both give 1.0, and 30 gives 0.5. The
  // position is not limited here, whereas GetPreampFactor clamps it to 0 to 30 first.
  if (Position <= 14)
    return 2.0 - Position / 14.0;
  return 1.0 - (Position - 15) / 30.0;
}

bool TVXAClassHelper::IsUNCPath(const QString &Path) { return Path.startsWith(QLatin1String("\\\\")); }

QString TVXAClassHelper::ExtractUNCServer(const QString &Path)
{
  // The search starts behind the two leading backslashes: \\server\share gives \\server. Without a
  // further backslash the whole rest is the server.
  const qsizetype end = Path.indexOf('\\', 2);
  return QStringLiteral("\\\\") + Path.mid(2, end < 0 ? -1 : end - 2);
}

QString TVXAClassHelper::ExtractLastPathPart(const QString &Text)
{
  const qsizetype slash = Text.lastIndexOf('/');
  return slash < 0 ? Text : Text.mid(slash + 1);
}

QString TVXAClassHelper::ExtractAlbumFolderName(const QString &Path)
{
  const QStringList parts = Path.split('/', Qt::SkipEmptyParts);
  if (parts.isEmpty())
    return QString();
  const QString &last = parts.last();
  if (parts.size() < 2)
    return last;
  const QString &parent = parts.at(parts.size() - 2);
  // A disc folder says little alone, so its parent is put before it: /music/Album/CD1 and
  // /music/Album/CD 2 give "Album - CD1" and "Album - CD 2". A path of one part is returned as it
  // is.
  const bool discFolder = (last.size() == 3 && last.left(2).toUpper() == QLatin1String("CD")) ||
                          (last.size() >= 4 && last.left(3).toUpper() == QLatin1String("CD "));
  return discFolder ? parent + QStringLiteral(" - ") + last : last;
}

bool TVXAClassHelper::IsReadOnlyFile(const QString &FileName)
{
  bool ok = false;
  const bool readOnly = LumoraFileOps::HasAttribute(FileName, LumoraFileOps::TFileAttribute::ReadOnly, &ok);
  // A file whose attribute cannot be read counts as read-only, so a caller does not take it for
  // writable.
  return !ok || readOnly;
}

bool TVXAClassHelper::IsNetworkDrive(const QString &Path) { return LumoraFileOps::IsNetworkFileSystem(Path); }

bool TVXAClassHelper::IsRemovableDrive(const QString &Path) { return LumoraFileOps::IsRemovableMedium(Path); }

// ============================================================================ file names

QString TVXAClassHelper::ReplaceInvalidFileNameChars(const QString &Text, const QString &Replacement)
{
  QString result = Text;
  // The characters are replaced one after another, so Replacement should contain none of them, or
  // a later round would replace it again.
  for (const char ch : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
    result.replace(QLatin1Char(ch), Replacement);
  return result;
}

QString TVXAClassHelper::MakeFileNameComponent(const QString &Text, const QString &Fallback)
{
  // Fallback stands in for an empty Text only. It gets the same clean-up, so it may contain
  // forbidden characters as well.
  QString name = ReplaceInvalidFileNameChars(Text.isEmpty() ? Fallback : Text, QStringLiteral("_"));
  for (QChar &c : name)
    if (c.unicode() < 32)
      c = QLatin1Char('_');
  // Windows does not keep dots and spaces at the end of a name, so they are cut off here.
  // "AC/DC..." becomes AC_DC, and "..." loses everything and ends as a single underscore.
  while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
    name.chop(1);
  return name.isEmpty() ? QStringLiteral("_") : name;
}

// Only the name is returned, nothing is created or reserved. Name is cleaned, but Prefix and
// Extension go in unchanged.
QString TVXAClassHelper::MakeUniqueFileName(const QString &Folder, const QString &Name,
                                            const QString &Prefix, const QString &Extension)
{
  const QString name = ReplaceInvalidFileNameChars(Name, QStringLiteral("_"));
  return firstFreeName(LumoraPaths::WithSlash(Folder), Prefix, name, Extension, 0);
}

QString TVXAClassHelper::CopyOfName(const QString &Name, int Retry) { return copyName(Name, Retry); }

// Returns the wanted name itself, free to be written, after renaming a file that held it to "Copy
// of ..." and so on. An empty string means the old file is still in the way, and the caller must
// not write.
QString TVXAClassHelper::MakeRoomForFileName(const QString &Folder, const QString &Name,
                                             const QString &Extension)
{
  const QString folder = LumoraPaths::WithSlash(Folder);
  const QString name = ReplaceInvalidFileNameChars(Name, QStringLiteral("_"));
  const QString wanted = withExtension(folder + name, Extension);
  const QFileInfo info(wanted);
  if (!info.exists() && !info.isSymLink())
    return wanted;
  // The move never replaces: when another process takes the free name first, it fails and the
  // next free name is tried; any other failure gives up rather than lose the existing file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The search starts at 1 because 0 would give the wanted name itself, which is the one being
    // cleared.
    const QString aside = firstFreeName(folder, QString(), name, Extension, 1);
    if (LumoraFileOps::MoveNoReplace(wanted, aside))
      return wanted;
    // The source is still there and the target name still free, so the move did not fail over a
    // taken name, and another name would not help.
    if (QFileInfo::exists(wanted) && !QFileInfo::exists(aside))
      break;
  }
  LogMessage(QStringLiteral("Could not move aside: ") + wanted, llWarning);
  return QString();
}

QString TVXAClassHelper::NewGUIDString()
{
  return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// ============================================================================ file operations

bool TVXAClassHelper::ShellFileOperation(const QString &Operation, bool RenameOnCollision,
                                         bool NoConfirmation, bool Silent, bool SimpleProgress,
                                         const QString &Source, const QString &Target)
{
  Q_UNUSED(NoConfirmation)
  Q_UNUSED(Silent)
  Q_UNUSED(SimpleProgress)
  const QFileInfo source(Source);
  // The test comes before the operation is chosen, so a missing source gives false for a deletion
  // too.
  if (!source.exists())
    return false;
  const QString op = Operation.toUpper();
  if (op == QLatin1String("DELETE"))
    return LumoraFileOps::MoveToTrash(Source);
  if (op != QLatin1String("COPY") && op != QLatin1String("MOVE") && op != QLatin1String("RENAME"))
    return false;

  QString target = Target;
  // Copying or moving to an existing folder means into it: song.mp3 to /music becomes
  // /music/song.mp3. RENAME takes Target as the full new name. A link to a folder is not entered
  // and counts as a taken name.
  if (op != QLatin1String("RENAME") && QFileInfo(Target).isDir() && !QFileInfo(Target).isSymLink())
    target = LumoraPaths::WithSlash(Target) + source.fileName();
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
    // Existing files are not overwritten in either case: without RenameOnCollision the operation
    // fails, with it the result goes to "Copy of ..." beside the taken name.
    if (!RenameOnCollision)
      return false;
    const QFileInfo wanted(target);
    // The extension stays empty since the wanted name already ends in its own, so song.mp3 becomes
    // "Copy of song.mp3".
    target = firstFreeName(LumoraPaths::WithSlash(wanted.path()), QString(), wanted.fileName(), QString(), 1);
  }
  if (op == QLatin1String("COPY"))
    return LumoraFileOps::CopyTreeNoReplace(Source, target);
  return LumoraFileOps::MoveNoReplace(Source, target);
}

bool TVXAClassHelper::MoveFileWithUndo(const QString &Source, const QString &Target)
{
  return LumoraFileOps::MoveNoReplace(Source, Target);
}

void TVXAClassHelper::DeleteFilesToRecycleBin(const QStringList &Files)
{
  for (const QString &file : Files)
    LumoraFileOps::MoveToTrash(file);
}

// Copies files of the top folder only; subfolders and links are passed over. A copy that fails is
// not reported, and the loop goes on with the next file.
void TVXAClassHelper::CopyFilesByMask(const QString &SourceFolder, const QString &TargetFolder,
                                      const QString &Mask, bool SkipExisting)
{
  QDir().mkpath(TargetFolder);
  const QString target = LumoraPaths::WithSlash(TargetFolder);
  const QDir source(SourceFolder);
  const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo &file : files) {
    if (!fileNameMatches(file.fileName(), Mask))
      continue;
    const QString to = target + file.fileName();
    if (SkipExisting && (QFileInfo::exists(to) || QFileInfo(to).isSymLink()))
      continue;
    LumoraFileOps::CopyNoReplace(file.filePath(), to);
  }
}

void TVXAClassHelper::RunAndWait(const QString &Program, const QStringList &Arguments, bool Wait)
{
  LumoraProcess::RunAndWait(Program, Arguments, Wait);
}

bool TVXAClassHelper::ShellExecuteAndWait(const QString &Program, const QStringList &Arguments)
{
  return LumoraProcess::RunWhileProcessingEvents(Program, Arguments,
                                                 [] { return QCoreApplication::closingDown(); });
}

qint64 TVXAClassHelper::GetFileSize(const QString &FileName)
{
  QFile file(FileName);
  // Failure is thrown, not returned as a size, so a caller must catch std::runtime_error. A file
  // that exists but may not be read fails as well.
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                               .arg(FileName, file.errorString()).toStdString());
  return file.size();
}

bool TVXAClassHelper::IsFileInUse(const QString &FileName) { return LumoraFileOps::IsFileInUse(FileName); }

QString TVXAClassHelper::GetShortPathName(const QString &Path) { return Path; }

// Packs local time into the DOS layout. The high half holds the year since 1980, month and day in
// 7, 4 and 5 bits; the low half holds hour, minute and half seconds in 5, 6 and 5 bits. For
// 2007-03-15 12:30:41 the fields are 27, 3, 15 and 12, 30, 20, so the odd second is lost.
qint32 TVXAClassHelper::DateTimeToFileDate(const QDateTime &Time)
{
  const QDateTime local = Time.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  // Seven bits hold 0 to 127, hence the years 1980 to 2107. Outside them, or for an invalid date,
  // the result is 0, which FileDateToDateTime turns into an invalid time.
  if (!d.isValid() || d.year() < 1980 || d.year() > 2107)
    return 0;
  const quint32 date = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
  const quint32 time = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
  return qint32(date << 16 | time);
}

QDateTime TVXAClassHelper::FileDateToDateTime(qint32 FileDate)
{
  // Years from 2044 on set the top bit and make the packed value negative; going through unsigned
  // keeps the shift from dragging the sign along.
  const quint32 packed = quint32(FileDate);
  const int date = int(packed >> 16);
  const int time = int(packed & 0xFFFF);
  // The masks undo the packing: 4 bits of month, 5 of day, 5 of hour, 6 of minute. They let
  // impossible values such as month 15 or minute 63 through, so validity is checked afterwards.
  const QDate d(1980 + (date >> 9), (date >> 5) & 15, date & 31);
  const QTime t((time >> 11) & 31, (time >> 5) & 63, (time & 31) * 2);
  if (!d.isValid() || !t.isValid())
    return QDateTime();
  return QDateTime(d, t);
}

QDateTime TVXAClassHelper::GetFileWriteTime(const QString &FileName)
{
  const QFileInfo info(FileName);
  // A missing file or a folder gives the current time, so the result alone does not show that the
  // file exists.
  if (!info.exists() || info.isDir())
    return QDateTime::currentDateTime();
  // The trip through the packed form cuts the time to its even second, so it can be compared with
  // times that were stored packed.
  return FileDateToDateTime(DateTimeToFileDate(info.lastModified()));
}

QDateTime TVXAClassHelper::GetFileCreationTime(const QString &FileName)
{
  const QFileInfo info(FileName);
  if (!info.exists())
    return QDateTime();
  QDateTime created = info.birthTime();
  // Not every file system records a creation time; the last change then takes its place.
  if (!created.isValid())
    created = info.lastModified();
  return FileDateToDateTime(DateTimeToFileDate(created));
}

bool TVXAClassHelper::SetFileWriteTime(const QString &FileName, const QDateTime &Time)
{
  // The time is rounded before it is set, so GetFileWriteTime later returns the same value. A date
  // outside the packed range is refused before the file is touched.
  const QDateTime rounded = FileDateToDateTime(DateTimeToFileDate(Time));
  if (!rounded.isValid())
    return false;
  QFile file(FileName);
  // ExistingOnly keeps a mistyped name from creating an empty file.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
    return false;
  return file.setFileTime(rounded, QFileDevice::FileModificationTime);
}

void TVXAClassHelper::FileDateToText(qint32 FileDate, QString &Result)
{
  // Zero and negative values leave Result as it was, so a caller should set it beforehand.
  if (FileDate <= 0)
    return;
  Result = QLocale().toString(FileDateToDateTime(FileDate), QLocale::ShortFormat);
}

// Keeps the outermost folders: /m, /m/a and /n give /m and /n. Result has the folders in the
// caller's own spelling, while Folders itself is left sorted.
void TVXAClassHelper::RemoveNestedFolders(QStringList &Folders, QStringList &Result)
{
  Result.clear();
  Folders.sort();
  // A volume can hold tens of thousands of folders: the kept ones stay ordered, so that a folder
  // is compared with its two neighbours only. No kept folder holds another, so the one that could
  // hold the new folder sorts right before it, and the ones it could hold start right at it.
  std::set<QString> kept;
  for (const QString &folder : Folders) {
    const QString path = normalisedFolder(folder);
    auto next = kept.lower_bound(path);
    // This also catches a folder that is already kept, because an equal path is its own prefix;
    // duplicates such as /m and /m/ thus appear once.
    if (next != kept.end() && next->startsWith(path))
      continue;
    auto holder = kept.upper_bound(path);
    if (holder != kept.begin() && path.startsWith(*std::prev(holder)))
      continue;
    // The position found above serves as the insertion hint, which spares a second search.
    kept.insert(next, path);
    Result.append(folder);
  }
}

// The opposite of RemoveNestedFolders: /m, /m/a and /n give /m/a/ and /n/. Result holds the
// normalised paths with a slash at the end, not the caller's spelling.
void TVXAClassHelper::RemoveParentFolders(const QStringList &Folders, QStringList &Result)
{
  QStringList paths;
  for (const QString &folder : Folders)
    paths.append(normalisedFolder(folder));
  paths.sort();
  paths.removeDuplicates();
  Result.clear();
  // After sorting, whatever lies below a folder follows it directly, so looking at the next entry
  // is enough. Duplicates had to go first, or an equal neighbour would make a folder look like a
  // parent.
  for (qsizetype i = 0; i < paths.size(); ++i)
    if (i + 1 == paths.size() || !paths.at(i + 1).startsWith(paths.at(i)))
      Result.append(paths.at(i));
}

// ============================================================================ special folders

namespace {
QString standardFolder(QStandardPaths::StandardLocation location)
{
  return LumoraPaths::WithSlash(QStandardPaths::writableLocation(location));
}
} // namespace

QString TVXAClassHelper::GetDesktopFolder() { return standardFolder(QStandardPaths::DesktopLocation); }
QString TVXAClassHelper::GetMyDocumentsFolder() { return standardFolder(QStandardPaths::DocumentsLocation); }
QString TVXAClassHelper::GetMyMusicFolder() { return standardFolder(QStandardPaths::MusicLocation); }

QString TVXAClassHelper::GetDefaultMusicFolder()
{
  const QString folder = GetMyMusicFolder() + QStringLiteral("Lumora Music Manager 2007/");
  // The folder is created on every call if it is missing, so callers can write to it directly. The
  // result of creating it is not checked.
  QDir().mkpath(folder);
  return folder;
}

QString TVXAClassHelper::GetDesktopDisplayName() { return QStandardPaths::displayName(QStandardPaths::DesktopLocation); }

QString TVXAClassHelper::GetMyDocumentsDisplayName()
{
  return QStandardPaths::displayName(QStandardPaths::DocumentsLocation);
}

// The file managers' name for the place that lists every disk.
QString TVXAClassHelper::GetMyComputerDisplayName() { return QStringLiteral("Computer"); }

QString TVXAClassHelper::GetSQLServerBackupFolder() { return GetSQLServerBackupFolder(QStringLiteral("/var/opt/mssql/mssql.conf")); }

// Reads the defaultbackupdir entry of the filelocation section; both names ignore case. The result
// ends in a slash, so "defaultbackupdir = /srv/backup" gives /srv/backup/. An unreadable file, a
// missing entry or a relative folder gives an empty string.
QString TVXAClassHelper::GetSQLServerBackupFolder(const QString &ConfigFile)
{
  // mssql-conf writes an INI file: "[section]" lines, "key = value" lines, "#" or ";" comments.
  QFile file(ConfigFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return QString();
  QString section, folder;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      section = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // An equals sign at the very start has no key before it and is passed over. When the entry
    // occurs twice, the later one wins, since the loop does not stop at a match.
    if (equals > 0 && section.compare(QLatin1String("filelocation"), Qt::CaseInsensitive) == 0 &&
        line.left(equals).trimmed().compare(QLatin1String("defaultbackupdir"), Qt::CaseInsensitive) == 0)
      folder = line.mid(equals + 1).trimmed();
  }
  // Only an absolute folder names a place on this machine.
  if (!QDir::isAbsolutePath(folder))
    return QString();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// ============================================================================ machine

QString TVXAClassHelper::GetWindowsVersionText()
{
  return QStringLiteral("%1 (%2)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()).trimmed();
}

// The answers for Linux: none of these Windows programs and runtimes exist, and the components
// that were registered on Windows are built into the program, so registration succeeds.
bool TVXAClassHelper::IsWindowsVista() { return GetWindowsVersionText().contains(QLatin1String("Vista")); }
bool TVXAClassHelper::IsWindowBlindsInstalled() { return false; }
bool TVXAClassHelper::IsMessengerRunning() { return false; }
bool TVXAClassHelper::ThemesEnabled() { return false; }
bool TVXAClassHelper::ThemesActive() { return false; }

// Both outputs are cleared although nothing is found, so a caller does not go on with values from
// before.
bool TVXAClassHelper::FindDotNet2Folder(QString &Folder, QStringList &RuntimeFolders)
{
  Folder.clear();
  RuntimeFolders.clear();
  return false;
}

bool TVXAClassHelper::RegisterDurvanel(const QString &ProgramFolder)
{
  Q_UNUSED(ProgramFolder)
  return true;
}

bool TVXAClassHelper::IsComponentClassRegistered() { return true; }
void TVXAClassHelper::RegisterLyrelink() {}
void TVXAClassHelper::RegisterJetComponents() {}
void TVXAClassHelper::RegisterADOComponents() {}

// ============================================================================ colours

TColor TVXAClassHelper::RGBColor(int Red, int Green, int Blue)
{
  // Red sits in the lowest byte and blue in the third: 255, 128, 0 gives 0x0080FF. Clamping lets
  // DarkenColor pass negative parts without spilling into a neighbouring one.
  return TColor(quint32(std::clamp(Red, 0, 255)) | quint32(std::clamp(Green, 0, 255)) << 8 |
                quint32(std::clamp(Blue, 0, 255)) << 16);
}

int TVXAClassHelper::RedOf(TColor Color) { return int(quint32(Color) & 0xFF); }
int TVXAClassHelper::GreenOf(TColor Color) { return int(quint32(Color) >> 8 & 0xFF); }
int TVXAClassHelper::BlueOf(TColor Color) { return int(quint32(Color) >> 16 & 0xFF); }

// Moves each part by the given share of its distance to 255: at 50 percent, 100 becomes 178. 0
// changes nothing and 100 gives white.
TColor TVXAClassHelper::LightenColor(TColor Color, int Percent)
{
  const int percent = std::clamp(Percent, 0, 100);
  auto lighten = [percent](int c) { return c + int(std::nearbyint((255 - c) * percent / 100.0)); };
  return RGBColor(lighten(RedOf(Color)), lighten(GreenOf(Color)), lighten(BlueOf(Color)));
}

TColor TVXAClassHelper::DarkenColor(TColor Color, int Amount)
{
  // Green loses two less than the others: an Amount of 20 turns 100, 100, 100 into 80, 82, 80.
  // Parts that fall below 0 are set to 0 by RGBColor.
  return RGBColor(RedOf(Color) - Amount, GreenOf(Color) - Amount + 2, BlueOf(Color) - Amount);
}

TColor TVXAClassHelper::ScaleColor(TColor Color, double Factor)
{
  // The clamp comes before the conversion to int, since a large factor could otherwise give a
  // value int cannot hold. Fractions are cut off.
  auto scale = [Factor](int c) { return int(std::clamp(c * Factor, 0.0, 255.0)); };
  return RGBColor(scale(RedOf(Color)), scale(GreenOf(Color)), scale(BlueOf(Color)));
}

QString TVXAClassHelper::ColorToHTML(TColor Color, bool WithAlpha)
{
  // HTML wants red first, the reverse of the byte order in TColor, so the parts are taken out one
  // by one. Each is padded to two digits, so 0, 10, 255 gives #000AFF.
  const QString digits = QStringLiteral("%1%2%3")
                           .arg(RedOf(Color), 2, 16, QLatin1Char('0'))
                           .arg(GreenOf(Color), 2, 16, QLatin1Char('0'))
                           .arg(BlueOf(Color), 2, 16, QLatin1Char('0'))
                           .toUpper();
  return (WithAlpha ? QStringLiteral("#FF") : QStringLiteral("#")) + digits;
}

// ============================================================================ XML and URLs

QString TVXAClassHelper::XMLEncode(const QString &Text, bool DoubleBackslashes, bool DecodeUTF8First)
{
  // With DecodeUTF8First the text is turned back into ANSI bytes and read again as UTF-8, which
  // repairs UTF-8 text that had been decoded as ANSI.
  const QString text = DecodeUTF8First ? UTF8Decode(AnsiCodec::FromUnicode(Text)) : Text;
  // Control characters, line breaks included, are dropped here; XMLEncodeMultiline is the variant
  // that keeps breaks.
  QString result = escapeXml(text, false);
  if (DoubleBackslashes)
    result.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  return result;
}

QString TVXAClassHelper::XMLEncodeMultiline(const QString &Text)
{
  // The break is put in after escaping and already escaped itself; done earlier, its ampersands
  // would be escaped a second time. Only CR LF pairs are turned into it; a lone CR or LF stays in
  // the text.
  return escapeXml(Text, true).replace(QLatin1String("\r\n"), QLatin1String("&lt;br/&gt;"));
}

QString TVXAClassHelper::XMLEncodeKeepSpaces(const QString &Text)
{
  QString result = Text;
  // The ampersand has to come first, or it would escape the ampersands of the references added
  // after it. Unlike XMLEncode, this leaves control characters and characters above 127 as they
  // are.
  result.replace('&', QLatin1String("&amp;"))
    .replace('<', QLatin1String("&lt;"))
    .replace('>', QLatin1String("&gt;"))
    .replace('\'', QLatin1String("&apos;"))
    .replace('"', QLatin1String("&quot;"))
    .replace(' ', QLatin1String("&#32;"))
    .replace('@', QLatin1String("&#64;"));
  return result;
}

QString TVXAClassHelper::XMLDecode(const QString &Text, bool HalveBackslashes)
{
  QString result = Text;
  result.replace(QLatin1String("&lt;"), QLatin1String("<"))
    .replace(QLatin1String("&gt;"), QLatin1String(">"))
    .replace(QLatin1String("&apos;"), QLatin1String("'"))
    .replace(QLatin1String("&quot;"), QLatin1String("\""))
    .replace(QLatin1String("&#64;"), QLatin1String("@"));
  if (result.contains(QLatin1String("&#"))) {
    for (int code = 0; code < 32; ++code)
      if (code != 10 && code != 13)
        result.replace(QStringLiteral("&#%1;").arg(code), QString(QChar(code)));
    // Numbers 128 to 255 are read as bytes of the ANSI code page, not as Unicode code points.
    for (int code = 128; code < 256; ++code) {
      const char byte = char(code);
      result.replace(QStringLiteral("&#%1;").arg(code), AnsiCodec::ToUnicode(&byte, 1));
    }
  }
  // The ampersand is decoded last, so that "&amp;lt;" gives the text "&lt;". Decoded first, it
  // would become a second reference and end as "<".
  result.replace(QLatin1String("&amp;"), QLatin1String("&"));
  if (HalveBackslashes)
    result.replace(QLatin1String("\\\\"), QLatin1String("\\"));
  return result;
}

QString TVXAClassHelper::GetXMLHeader(const QString &CharSet)
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(CharSet);
}

QString TVXAClassHelper::UTF8Decode(const QByteArray &Bytes) { return QString::fromUtf8(Bytes); }

QString TVXAClassHelper::URLEncode(const QString &Text, bool FormEncoding)
{
  static const char hex[] = "0123456789ABCDEF";
  QString result;
  // Works on UTF-8 bytes, so one letter can give several groups: é becomes %C3%A9. Only ASCII
  // letters and digits pass unchanged, which means that a hyphen becomes %2D.
  for (const char c : Text.toUtf8()) {
    const uchar b = uchar(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
      result += QLatin1Char(c);
    else if (FormEncoding && b == ' ')
      result += QLatin1Char('+');
    else if (FormEncoding && b == '+')
      result += QLatin1Char('+');
    else
      {
      result += QLatin1Char('%');
      result += QLatin1Char(hex[b >> 4]);
      result += QLatin1Char(hex[b & 15]);
    }
  }
  return result;
}

void TVXAClassHelper::SaveListAsHTML(QStringList &List, const QString &FileName)
{
  const QString text = QStringLiteral("<html><head><style type=\"text/css\">BODY {\r\n"
                                      "font-family: tahoma; font-size: 8pt;\r\n"
                                      "}</style>\r\n</head>\r\n<body id=bodyElement>") +
                       List.join(QLatin1String("\r\n")) + QStringLiteral("</body></html>");
  // The caller's list is changed as well: afterwards it holds the lines of the whole page, not the
  // body it came with, so saving the same list again would nest one page in another.
  List = text.split(QLatin1String("\r\n"));
  // The page names no character set: Windows-1252 when it holds the text, else UTF-8 with a BOM.
  const QString content = List.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
  LumoraFileOps::ReplaceFileContents(FileName, AnsiCodec::Fits(content)
                                                 ? AnsiCodec::FromUnicode(content)
                                                 : QByteArray("\xEF\xBB\xBF") + content.toUtf8());
}

void TVXAClassHelper::StripFormatTags(QStringList &List)
{
  // The list is joined, cleaned and split again. The tags are removed in lower case only, and an
  // empty list comes back with one empty line.
  QString text = List.join(QLatin1String("\r\n"));
  for (const char *tag : {"<b>", "</b>", "<u>", "</u>", "<i>", "</i>"})
    text.remove(QLatin1String(tag), Qt::CaseSensitive);
  List = text.split(QLatin1String("\r\n"));
}

// ============================================================================ numbers

QString TVXAClassHelper::FormatSize(qint64 Bytes, bool WithDecimals)
{
  // The unit is chosen by whole megabytes, rounded down, so 1024 MB still shows as MB. 1536 MB
  // gives 1.50 GB with decimals and 1 GB without, since the plain form cuts off the fraction.
  const qint64 megabytes = Bytes / 1024 / 1024;
  if (megabytes <= 1024)
    return WithDecimals ? formatFixed2(double(Bytes) / 1048576.0) + QStringLiteral(" MB")
                        : QString::number(megabytes) + QStringLiteral(" MB");
  return WithDecimals ? formatFixed2(double(Bytes) / 1073741824.0) + QStringLiteral(" GB")
                      : QString::number(Bytes / 1024 / 1024 / 1024) + QStringLiteral(" GB");
}

QString TVXAClassHelper::FormatMegabytes(qint64 Megabytes)
{
  // Changes to GB at exactly 1024, one step earlier than FormatSize: 1024 gives 1.00 GB here.
  if (Megabytes >= 1024)
    return formatFixed2(double(Megabytes) / 1024.0) + QStringLiteral(" GB");
  return formatFixed2(double(Megabytes)) + QStringLiteral(" MB");
}

QString TVXAClassHelper::FormatDuration(bool WithHours, qint64 Seconds)
{
  // Without hours the minutes run on past 59: 3725 seconds give 01:02:05 with hours and 62:05
  // without.
  if (WithHours)
    return twoDigits(Seconds / 3600) + ':' + twoDigits(Seconds % 3600 / 60) + ':' + twoDigits(Seconds % 60);
  return twoDigits(Seconds / 60) + ':' + twoDigits(Seconds % 60);
}

qint64 TVXAClassHelper::ParseDuration(const QString &Text)
{
  auto field = [&Text](qsizetype from) {
    bool ok = false;
    const int value = Text.mid(from, 2).toInt(&ok);
    return ok ? value : 0;
  };
  // Reads two digits at the fixed positions 0, 3 and 6, so Text must be HH:MM:SS as FormatDuration
  // writes it with hours: 01:02:05 gives 3725. A field that is missing or no number counts as 0.
  return qint64(field(0)) * 3600 + field(3) * 60 + field(6);
}

void TVXAClassHelper::ParseTimeText(const QString &Text, int &Hours, int &Minutes, int &Seconds)
{
  // -1 marks a part that could not be read. It stays in all three for a text with more than two
  // colons; with fewer, only the faulty part gets it, and parts that were left out are 0: "3:25"
  // gives 0, 3, 25.
  Hours = Minutes = Seconds = -1;
  const QStringList parts = Text.split(':');
  auto number = [](const QString &part) {
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : -1;
  };
  switch (parts.size()) {
  case 1:
    Hours = 0, Minutes = 0, Seconds = number(parts[0]);
    break;
  case 2:
    Hours = 0, Minutes = number(parts[0]), Seconds = number(parts[1]);
    break;
  case 3:
    Hours = number(parts[0]), Minutes = number(parts[1]), Seconds = number(parts[2]);
    break;
  default:
    break;
  }
}

quint8 TVXAClassHelper::ByteToRating(quint8 Value) { return quint8(ByteToRatingValue(Value)); }

int TVXAClassHelper::ByteToRatingValue(quint8 Value)
{
  // Only the exact bytes of the table count: 127 gives 5, while 128 gives 0, the answer for no
  // rating.
  for (int rating = 1; rating <= 10; ++rating)
    if (kRatingBytes[rating - 1] == Value)
      return rating;
  return 0;
}

quint8 TVXAClassHelper::RatingToByte(int Rating) { return quint8(RatingToByteValue(Rating)); }

int TVXAClassHelper::RatingToByteValue(int Rating)
{
  return Rating >= 1 && Rating <= 10 ? kRatingBytes[Rating - 1] : 0;
}

int TVXAClassHelper::CompareIntegers(qint64 A, qint64 B) { return A > B ? 1 : (A < B ? -1 : 0); }
// A NaN is neither greater nor less than anything, so it compares as equal here. Data that may
// contain one should not be sorted by this.
int TVXAClassHelper::CompareFloats(double A, double B) { return A > B ? 1 : (A < B ? -1 : 0); }
int TVXAClassHelper::MinInteger(int A, int B) { return std::min(A, B); }
int TVXAClassHelper::CountChar(const QString &Text, QChar Ch) { return int(Text.count(Ch)); }

QString TVXAClassHelper::RemoveTrailingComma(const QString &Text)
{
  return Text.endsWith(',') ? Text.left(Text.size() - 1) : Text;
}

// Builds a single-quoted literal for script code. Backslash, quotes and control characters are
// escaped so that the text cannot end the literal early.
QString TVXAClassHelper::QuoteText(const QString &Text)
{
  QString result = QStringLiteral("'");
  for (const QChar ch : Text) {
    switch (ch.unicode()) {
    case '\\': result += QLatin1String("\\\\"); break;
    case '\'': result += QLatin1String("\\'"); break;
    case '"': result += QLatin1String("\\\""); break;
    case '\n': result += QLatin1String("\\n"); break;
    case '\r': result += QLatin1String("\\r"); break;
    // Written as a code so that a "</script>" in the text does not close the script block around
    // it.
    case '<': result += QLatin1String("\\x3C"); break;
    // U+2028 and U+2029 count as line ends in older script engines, where they would break a
    // literal just as a newline does.
    case 0x2028: result += QLatin1String("\\u2028"); break;
    case 0x2029: result += QLatin1String("\\u2029"); break;
    default:
      if (ch.unicode() < 32)
        result += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
      else
        result += ch;
    }
  }
  return result + QLatin1Char('\'');
}

QString TVXAClassHelper::AppendBracketed(const QString &Text, const QString &Extra)
{
  return Extra.isEmpty() ? Text : Text + '[' + Extra + ']';
}

QString TVXAClassHelper::AppendBracketedAndParenthesized(const QString &Text, const QString &A,
                                                         const QString &B)
{
  QString result = AppendBracketed(Text, A);
  if (!B.isEmpty())
    result += QStringLiteral(" (") + B + ')';
  return result;
}

// Fields must come in the order of the placeholders below. A short list is allowed: missing
// entries count as empty, and their placeholders vanish from the result.
QString TVXAClassHelper::ApplyNamingMaskFields(const QString &Mask, const QStringList &Fields)
{
  static const char *const placeholders[] = {"%alb", "%art", "%bitrate", "%rmx",
                                             "%sti", "%tit", "%ctr",     "%ttr"};
  QString result = Mask.trimmed().isEmpty() ? QStringLiteral("%ctr - %art - %tit") : Mask;
  for (int i = 0; i < 8; ++i) {
    QString value = Fields.value(i);
    // The last two fields, %ctr and %ttr, are numbers for which -1 means not set; it must not
    // appear in a file name.
    if (i >= 6 && value == QLatin1String("-1"))
      value.clear();
    result.replace(QLatin1String(placeholders[i]), value, Qt::CaseSensitive);
  }
  return result;
}

bool TVXAClassHelper::IsAutoSortWord(const QString &Word, const QString &AutoSortWordList)
{
  // Entries are compared whole and untrimmed, so the list must not have spaces after its commas:
  // in "the, a" the second entry is " a" and does not match "a".
  return AutoSortWordList.split(',').contains(Word, Qt::CaseInsensitive);
}

QString TVXAClassHelper::MakeSortName(const QString &Text, const QString &AutoSortWordList)
{
  const QStringList words = Text.split(' ');
  // A single word stays as it is, even when it is in the list, since nothing would be left to sort
  // by.
  if (words.size() <= 1 || !IsAutoSortWord(words.first().toLower(), AutoSortWordList))
    return Text;
  QString rest = words.mid(1).join(' ');
  while (rest.endsWith(' '))
    rest.chop(1);
  // The first word goes to the end in its own case: with "the" in the list, "The Quiet Band" gives
  // "Quiet Band, The".
  return rest + QStringLiteral(", ") + words.first();
}

int TVXAClassHelper::IndexOfText(const QString &Text, const QStringList &List)
{
  // The first match wins when the list holds a text twice in different case.
  const QString lower = Text.toLower();
  for (qsizetype i = 0; i < List.size(); ++i)
    if (List.at(i).toLower() == lower)
      return int(i);
  return -1;
}

QString TVXAClassHelper::GetLAMEArguments(int QualityIndex)
{
  static const int bitrates[] = {96, 128, 160, 192, 256, 320};
  static const char *const presets[] = {"medium", "standard", "extreme"};
  // Indexes 0 to 5 choose a fixed bitrate and 6 to 8 a preset, so 7 gives "--alt-preset standard".
  // Everything else, negative numbers included, falls back to 192.
  if (QualityIndex >= 0 && QualityIndex <= 5)
    return QStringLiteral("-b %1").arg(bitrates[QualityIndex]);
  if (QualityIndex >= 6 && QualityIndex <= 8)
    return QStringLiteral("--alt-preset %1").arg(QLatin1String(presets[QualityIndex - 6]));
  return QStringLiteral("-b 192");
}

double TVXAClassHelper::GetPreampFactor(int Position)
{
  const int p = std::clamp(Position, 0, 30);
  if (p <= 14)
    return 2.0 - p / 14.0;
  return 1.0 - (p - 15) / 30.0;
}

QByteArray TVXAClassHelper::ScramblePassword(const QByteArray &Text, const QByteArray &Key)
{
  if (Key.isEmpty())
    return Text;
  QByteArray result = Text;
  // Each byte is combined by XOR with the key, which repeats when it is shorter than the text. The
  // operation undoes itself, so a second call with the same key restores the text.
  for (qsizetype i = 0; i < result.size(); ++i)
    result[i] = char(result.at(i) ^ Key.at(i % Key.size()));
  return result;
}

// ============================================================================ artists

TExtractArtistsClass::TExtractArtistsClass(const QString &ArtistText) : FArtistText(ArtistText)
{
  // The getters only read the lists built here, so the object is complete once constructed.
  Split();
}

bool TExtractArtistsClass::HasSeveralArtists() const { return FArtists.size() > 1; }

// Writes each artist after the joiner that leads to it. The first has none, so "A ft B" gives
// "|A|feat.|B|".
QString TExtractArtistsClass::GetEncodedText() const
{
  QString result;
  for (qsizetype i = 0; i < FArtists.size(); ++i)
    result += FJoiners.value(i) + '|' + FArtists.at(i) + '|';
  return result;
}

QString TExtractArtistsClass::GetNormalizedText() const
{
  QString result;
  // The first joiner is empty and leaves spaces at the front, which the final trim removes: "A ft
  // B" gives "A feat. B".
  for (qsizetype i = 0; i < FArtists.size(); ++i)
    result += ' ' + FJoiners.value(i).trimmed() + ' ' + FArtists.at(i).trimmed();
  return result.trimmed();
}

bool TExtractArtistsClass::IsJoiner(const QString &Word)
{
  for (const JoinerWord &j : kJoiners)
    if (QString::compare(Word, QLatin1String(j.Word), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString TExtractArtistsClass::NormalizeJoiner(const QString &Word)
{
  for (const JoinerWord &j : kJoiners)
    if (QString::compare(Word, QLatin1String(j.Word), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(j.Canonical);
  return Word;
}

// Works in two passes: first at joiner words, then at commas or slashes within each piece. "A, B
// ft C" gives the pieces "A, B" and "C", and in the end the artists A, B, C with the joiners
// empty, "," and "feat.".
void TExtractArtistsClass::Split()
{
  QStringList names;
  QStringList joiners;
  QString current;
  for (const QString &word : FArtistText.split(' ')) {
    if (IsJoiner(word)) {
      names.append(current.trimmed());
      joiners.append(NormalizeJoiner(word.trimmed()));
      current.clear();
    } else {
      current += ' ' + word;
    }
  }
  // Text that ends in a joiner has no name after it, and no empty artist is added for it.
  if (!current.trimmed().isEmpty())
    names.append(current.trimmed());
  // Each joiner stands before the name it leads to, so the first name needs an empty one; this
  // lines up both lists by index.
  joiners.prepend(QString());

  FArtists.clear();
  FJoiners.clear();
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString &name = names.at(i);
    // One separator is used per piece, and the comma goes first: in "AC/DC, Other" the slash stays
    // part of the name.
    const QChar separator = name.contains(',') ? QChar(',') : (name.contains('/') ? QChar('/') : QChar());
    if (separator.isNull()) {
      FArtists.append(name);
      FJoiners.append(joiners.value(i));
      continue;
    }
    for (const QString &part : name.split(separator)) {
      // Both lists grow by one entry for each part, since the getters read them by the same index.
      FJoiners.append(FJoiners.isEmpty() ? QString() : QString(separator));
      FArtists.append(part.trimmed());
    }
  }
}
