/*
 * Tells file kinds by extension, takes paths apart, builds free file names, runs file operations
 * and reports folders and facts about the machine. The class keeps no state between calls. Kind
 * tests look at the text after the last dot, not at the file's content, with IsAudioCDFolder
 * reading a file header instead. Naming and moving work as a pair: a free name is searched first,
 * then an operation that does not replace uses it, because the name may be taken in between. File
 * times pass through a packed 32-bit form, which gives them steps of two seconds.
 */
#include "core/files/VXAClassHelperUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/cdio/CDDriveAccess.h"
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

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// The extensions must be given in upper case with their dot, since the branch for other letters
// compares exactly. A dot in a folder name does not count: "/a.b/song" has no extension.
bool extensionIn(const QString &fileName, std::initializer_list<const char *> extensions)
{
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot < slash)
    return false;
  // A view into fileName, so the usual case needs no copy of the text.
  const QStringView ext = QStringView(fileName).mid(dot);
  // The usual ASCII extension is compared in place; any other is upper-cased first, as upper-casing
  // turns some letters into ASCII ones.
  if (std::any_of(ext.begin(), ext.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
    // An example is the dotless "ı", whose capital is a plain "I": ".gıf" becomes ".GIF" and
    // matches.
    const QString upper = ext.toString().toUpper();
    return std::any_of(extensions.begin(), extensions.end(), [&](const char *e) { return upper == QLatin1String(e); });
  }
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const char *e) { return ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0; });
}

// Several extensions may share a code and still differ in name, as .M4A and .M4P do. No entry uses
// code 0, which GetAudioFileType returns for an unknown extension.
struct ExtensionCode
{
  const char *Extension;
  quint8 Code;
  const char *Name;
};

// One table for the format code and the display name; the order is the order of the tests.
constexpr ExtensionCode kFormats[] = {
    {".MP3", 1, "MPEG Audio"},
    {".MP2", 1, "MPEG Audio"},
    {".MPC", 4, "MPEG Plus"},
    {".MP+", 4, "MPEG Plus"},
    {".APE", 6, "Monkey Audio"},
    {".WMA", 5, "Windows Media Audio"},
    {".AAC", 7, "AAC"},
    {".FLAC", 3, "Flac"},
    {".FLA", 3, "Flac"},
    {".OGG", 2, "Vorbis"},
    {".ID32", 8, ""},
    {".M4A", 9, "AAC Audio File"},
    {".MP4", 9, "AAC Audio File"},
    {".M4P", 9, "Protected AAC Audio File"},
    {".M4B", 9, "AAC Audio Book File"},
    {".CDA", 10, "CD-Audio"},
    {".WAV", 13, "WAVE File"},
    {".WAVE", 13, "WAVE File"},
};

// The pointer leads into the constant table, so it stays valid and must not be freed. It is null
// when the extension is not listed.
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
  // The extension must bring its own dot. With ".mp3", "song.MP3" stays as it is and "Vol. 2"
  // becomes "Vol. 2.mp3".
  if (extension.isEmpty() || fileName.endsWith(extension, Qt::CaseInsensitive))
    return fileName;
  return fileName + extension;
}

QString copyName(const QString &name, int retry)
{
  // The number in brackets trails the retry by one: 0 gives the name itself, 1 "Copy of X", 2
  // "Copy (1) of X", 3 "Copy (2) of X".
  if (retry == 0)
    return name;
  if (retry == 1)
    return QStringLiteral("Copy of ") + name;
  return QStringLiteral("Copy (%1) of %2").arg(retry - 1).arg(name);
}

// The first name of the "Copy of" sequence, starting at FirstRetry, that no file has yet.
QString firstFreeName(const QString &folder, const QString &prefix, const QString &name, const QString &extension,
                      int firstRetry)
{
  for (int retry = firstRetry;; ++retry) {
    const QString candidate = withExtension(folder + prefix + copyName(name, retry), extension);
    // exists() follows links and is false for one whose target is gone, so the link itself has to
    // be tested too. The answer holds only for the moment: callers that go on to move or copy use
    // operations that do not replace.
    const QFileInfo info(candidate);
    if (!info.exists() && !info.isSymLink())
      return candidate;
  }
}

// An absolute name needs no folder object to be made whole: an added tree hands in thousands.
QString normalisedFolder(const QString &folder)
{
  // The closing slash makes prefix tests respect whole folder names: "/a/b/" is not the start of
  // "/a/bc/", while "/a/b" would be the start of "/a/bc".
  return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir(folder).absolutePath()) + '/';
}

// "*.*" takes every file, as it does on Windows, names without a dot included.
bool fileNameMatches(const QString &name, const QString &mask)
{
  // QDir::match ignores case and accepts several patterns in one mask, separated by semicolons or
  // spaces.
  return mask == QLatin1String("*.*") || QDir::match(mask, name);
}

} // namespace

// ============================================================================ file kinds

QString TVXAClassHelper::ExtractFileExtension(const QString &FileName)
{
  const qsizetype slash = FileName.lastIndexOf('/');
  const qsizetype dot = FileName.lastIndexOf('.');
  // The result keeps its dot, and the case is left as it is. A name that starts with its last dot
  // is all extension: "/x/.mp3" gives ".mp3".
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
bool TVXAClassHelper::IsPlaylistFile(const QString &FileName)
{
  return extensionIn(FileName, {".PLS", ".M3U", ".M3U8"});
}
bool TVXAClassHelper::IsPictureFile(const QString &FileName)
{
  return extensionIn(FileName, {".BMP", ".JPG", ".PNG", ".GIF", ".JPEG"});
}
bool TVXAClassHelper::IsMP3File(const QString &FileName)
{
  // Narrower than IsMPEGFile, which takes .mp2 as well.
  return ExtractFileExtension(FileName).toLower() == QLatin1String(".mp3");
}

bool TVXAClassHelper::IsSupportedAudioFile(const QString &FileName)
{
  // .CDA and .ID32 are missing here although GetAudioFileType has codes for them, so a code above
  // 0 does not mean that this returns true.
  return IsWAVFile(FileName) || IsMPEGFile(FileName) || IsMPCFile(FileName) || IsOggFile(FileName) ||
         IsWMAFile(FileName) || IsM4AFile(FileName) || IsFLACFile(FileName) || IsAPEFile(FileName);
}

quint8 TVXAClassHelper::GetAudioFileType(const QString &FileName)
{
  const ExtensionCode *format = findFormat(FileName);
  return format ? format->Code : 0;
}

QString TVXAClassHelper::GetAudioFormatName(const QString &FileName)
{
  const ExtensionCode *format = findFormat(FileName);
  // .ID32 is listed with an empty name, so empty text does not prove the extension unknown.
  // GetAudioFileType tells the two apart.
  return format ? QString::fromLatin1(format->Name) : QString();
}

quint8 TVXAClassHelper::GetImportFormatCode(const QString &FileName)
{
  const QString ext = ExtractFileExtension(FileName).remove('.').toUpper();
  // A numbering of its own, not to be mixed with that of GetAudioFileType: .FLAC is 1 here and 3
  // there. The extensions are listed without a dot, which is why it was removed above.
  static const struct
  {
    const char *Extension;
    quint8 Code;
  } codes[] = {{"MP3", 0}, {"FLAC", 1}, {"M4A", 2}, {"M4P", 2}, {"MP4", 2},  {"M4B", 2},  {"MPC", 5},
               {"MP+", 5}, {"OGG", 6},  {"WMA", 7}, {"APE", 9}, {"WAV", 11}, {"WAVE", 11}};
  for (const auto &c : codes)
    if (ext == QLatin1String(c.Extension))
      return c.Code;
  // The same value as for MP3, so the code alone does not show that the extension was recognised.
  return 0;
}

// ============================================================================ paths

bool TVXAClassHelper::IsAudioCD(const QString &Drive) { return CDDriveAccess::IsAudioTrackOne(Drive); }

bool TVXAClassHelper::IsAudioCDFolder(const QString &Folder)
{
  // Name filters ignore case by default, so "Track01.CDA" is found too. The file is therefore
  // opened below by the name found, not by the one asked for.
  const QStringList found =
      QDir(Folder).entryList({QStringLiteral("track01.cda")}, QDir::Files | QDir::Hidden | QDir::System);
  if (found.isEmpty())
    return false;
  QFile file(QDir(Folder).filePath(found.first()));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // A RIFF header has its tag in bytes 0 to 3, a size in 4 to 7 and the form type in 8 to 11.
  // Anything shorter than 12 bytes is refused.
  const QByteArray head = file.read(12);
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "CDDA";
}

bool TVXAClassHelper::IsStreamURL(const QString &Text)
{
  const QString lower = Text.toLower();
  // The scheme may stand anywhere in the text, not just at its start.
  return lower.contains(QLatin1String("http://")) || lower.contains(QLatin1String("https://")) ||
         lower.contains(QLatin1String("mms://"));
}

double TVXAClassHelper::PreampPositionToFactor(int Position)
{
  // The same slopes as GetPreampFactor but without its clamping, so the caller must keep the
  // position within 0 to 30: 45 would give 0.0.
  if (Position <= 14)
    return 2.0 - Position / 14.0;
  return 1.0 - (Position - 15) / 30.0;
}

bool TVXAClassHelper::IsUNCPath(const QString &Path) { return Path.startsWith(QLatin1String("\\\\")); }

QString TVXAClassHelper::ExtractUNCServer(const QString &Path)
{
  // The search starts behind the two leading backslashes, so the path must have them, as IsUNCPath
  // tests. "\\server\share" gives "\\server". Without a further backslash the length -1 takes the
  // rest.
  const qsizetype end = Path.indexOf('\\', 2);
  return QStringLiteral("\\\\") + Path.mid(2, end < 0 ? -1 : end - 2);
}

QString TVXAClassHelper::ExtractLastPathPart(const QString &Text)
{
  const qsizetype slash = Text.lastIndexOf('/');
  // Text ending in a slash gives an empty part.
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
  // Takes "CD" plus one character, or "CD " plus at least one more, as a disc of an album. Such a
  // name says little alone, so the parent goes in front: "/Music/Album/CD1" gives "Album - CD1",
  // while "/Music/Album" gives "Album".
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
  // These are the characters Windows forbids in file names. Both slashes are among them, so the
  // result is a single name and not a path, unless Replacement brings one in.
  for (const char ch : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
    result.replace(QLatin1Char(ch), Replacement);
  return result;
}

QString TVXAClassHelper::MakeFileNameComponent(const QString &Text, const QString &Fallback)
{
  // The fallback is cleaned like the text itself.
  QString name = ReplaceInvalidFileNameChars(Text.isEmpty() ? Fallback : Text, QStringLiteral("_"));
  for (QChar &c : name)
    if (c.unicode() < 32)
      c = QLatin1Char('_');
  // Windows does not keep dots and blanks at the end of a name. Cutting them also removes "." and
  // ".." as results: "A/B..." becomes "A_B", and ".." ends up empty and is returned as "_".
  while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
    name.chop(1);
  return name.isEmpty() ? QStringLiteral("_") : name;
}

QString TVXAClassHelper::MakeUniqueFileName(const QString &Folder, const QString &Name, const QString &Prefix,
                                            const QString &Extension)
{
  // Only Name is cleaned; Prefix and Extension go in as given. Counting starts at 0, so the plain
  // name is tried first. No file is created, so the name is not reserved.
  const QString name = ReplaceInvalidFileNameChars(Name, QStringLiteral("_"));
  return firstFreeName(LumoraPaths::WithSlash(Folder), Prefix, name, Extension, 0);
}

QString TVXAClassHelper::CopyOfName(const QString &Name, int Retry) { return copyName(Name, Retry); }

QString TVXAClassHelper::MakeRoomForFileName(const QString &Folder, const QString &Name, const QString &Extension)
{
  const QString folder = LumoraPaths::WithSlash(Folder);
  const QString name = ReplaceInvalidFileNameChars(Name, QStringLiteral("_"));
  // The caller gets the name it asked for, and a file already there is renamed to "Copy of ..."
  // instead. Compare MakeUniqueFileName, which leaves the old file alone and changes the new name.
  const QString wanted = withExtension(folder + name, Extension);
  const QFileInfo info(wanted);
  if (!info.exists() && !info.isSymLink())
    return wanted;
  // The move never replaces: when another process takes the free name first, it fails and the
  // next free name is tried; any other failure gives up rather than lose the existing file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Starts at 1, as 0 would be the wanted name, which is taken.
    const QString aside = firstFreeName(folder, QString(), name, Extension, 1);
    if (LumoraFileOps::MoveNoReplace(wanted, aside))
      return wanted;
    // The old file still there and the new name still free means that the failure was no clash of
    // names, so another try would not help.
    if (QFileInfo::exists(wanted) && !QFileInfo::exists(aside))
      break;
  }
  LogMessage(QStringLiteral("Could not move aside: ") + wanted, llWarning);
  // The null text is the sign of failure. Callers must test for it before they write.
  return QString();
}

QString TVXAClassHelper::NewGUIDString() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// ============================================================================ file operations

bool TVXAClassHelper::ShellFileOperation(const QString &Operation, bool RenameOnCollision, bool NoConfirmation,
                                         bool Silent, bool SimpleProgress, const QString &Source, const QString &Target)
{
  // These three have no effect here; the operation asks nothing and shows no progress of its own.
  Q_UNUSED(NoConfirmation)
  Q_UNUSED(Silent)
  Q_UNUSED(SimpleProgress)
  const QFileInfo source(Source);
  if (!source.exists())
    return false;
  const QString op = Operation.toUpper();
  // Handled before the target is looked at, as Target plays no part in it. The item goes to the
  // trash.
  if (op == QLatin1String("DELETE"))
    return LumoraFileOps::MoveToTrash(Source);
  if (op != QLatin1String("COPY") && op != QLatin1String("MOVE") && op != QLatin1String("RENAME"))
    return false;

  QString target = Target;
  // Copying or moving to an existing folder means into it, under the source's name. For RENAME the
  // target is the full new name, so it is left alone. A link to a folder is not entered but
  // treated as a name already taken.
  if (op != QLatin1String("RENAME") && QFileInfo(Target).isDir() && !QFileInfo(Target).isSymLink())
    target = LumoraPaths::WithSlash(Target) + source.fileName();
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
    if (!RenameOnCollision)
      return false;
    const QFileInfo wanted(target);
    // The plain name is known to be taken, so counting starts at 1: "song.mp3" becomes "Copy of
    // song.mp3" in the same folder.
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
  // The results are not looked at: one file that cannot be moved does not stop the others, and the
  // caller is not told.
  for (const QString &file : Files)
    LumoraFileOps::MoveToTrash(file);
}

void TVXAClassHelper::CopyFilesByMask(const QString &SourceFolder, const QString &TargetFolder, const QString &Mask,
                                      bool SkipExisting)
{
  QDir().mkpath(TargetFolder);
  const QString target = LumoraPaths::WithSlash(TargetFolder);
  const QDir source(SourceFolder);
  // The list is complete before the first copy, so new files do not join the loop when both
  // folders are the same. Subfolders and links are left out.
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

bool TVXAClassHelper::ShowShellProperties(const QString &Path) { return LumoraFileOps::ShowItemProperties(Path); }

bool TVXAClassHelper::ShellExecuteAndWait(const QString &Program, const QStringList &Arguments)
{
  return LumoraProcess::RunWhileProcessingEvents(Program, Arguments, [] { return QCoreApplication::closingDown(); });
}

qint64 TVXAClassHelper::GetFileSize(const QString &FileName)
{
  QFile file(FileName);
  // Opening the file makes a missing or unreadable one an exception instead of a size of 0, so
  // callers must be ready to catch it.
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
  return file.size();
}

bool TVXAClassHelper::IsFileInUse(const QString &FileName) { return LumoraFileOps::IsFileInUse(FileName); }

QString TVXAClassHelper::GetShortPathName(const QString &Path) { return Path; }

qint32 TVXAClassHelper::DateTimeToFileDate(const QDateTime &Time)
{
  const QDateTime local = Time.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  // The year has seven bits counted from 1980, which ends at 1980 + 127 = 2107. 0 is free as the
  // mark for "no date", since a real date has a month and a day of at least 1.
  if (!d.isValid() || d.year() < 1980 || d.year() > 2107)
    return 0;
  // Year, month and day take 7, 4 and 5 bits, hour, minute and half seconds 5, 6 and 5. 15 March
  // 2007, 10:20:31 gives 27 << 9 | 3 << 5 | 15 = 13935 and 10 << 11 | 20 << 5 | 15 = 21135. The
  // odd second is lost.
  const quint32 date = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
  const quint32 time = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
  return qint32(date << 16 | time);
}

QDateTime TVXAClassHelper::FileDateToDateTime(qint32 FileDate)
{
  // Dates from 2044 on set the top bit and make the signed value negative. Unsigned, the shift
  // brings in zeros and not copies of that bit.
  const quint32 packed = quint32(FileDate);
  const int date = int(packed >> 16);
  const int time = int(packed & 0xFFFF);
  const QDate d(1980 + (date >> 9), (date >> 5) & 15, date & 31);
  const QTime t((time >> 11) & 31, (time >> 5) & 63, (time & 31) * 2);
  // Bits that form no date, such as the month 0 of a packed 0, give an invalid time, which callers
  // can test with isValid().
  if (!d.isValid() || !t.isValid())
    return QDateTime();
  return QDateTime(d, t);
}

QDateTime TVXAClassHelper::GetFileWriteTime(const QString &FileName)
{
  const QFileInfo info(FileName);
  // A missing file or a folder gets the present time, so the result cannot serve as a test for
  // existence. GetFileCreationTime returns an invalid time instead.
  if (!info.exists() || info.isDir())
    return QDateTime::currentDateTime();
  // The round trip cuts the time to the even second, as SetFileWriteTime does, so the two can be
  // compared directly.
  return FileDateToDateTime(DateTimeToFileDate(info.lastModified()));
}

QDateTime TVXAClassHelper::GetFileCreationTime(const QString &FileName)
{
  const QFileInfo info(FileName);
  if (!info.exists())
    return QDateTime();
  QDateTime created = info.birthTime();
  // Not every file system records when a file was created; the last change stands in for it.
  if (!created.isValid())
    created = info.lastModified();
  return FileDateToDateTime(DateTimeToFileDate(created));
}

bool TVXAClassHelper::SetFileWriteTime(const QString &FileName, const QDateTime &Time)
{
  const QDateTime rounded = FileDateToDateTime(DateTimeToFileDate(Time));
  // A time the packed form cannot hold comes back invalid and is refused before the file is
  // opened.
  if (!rounded.isValid())
    return false;
  QFile file(FileName);
  // Without ExistingOnly, opening for writing would create a missing file.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
    return false;
  return file.setFileTime(rounded, QFileDevice::FileModificationTime);
}

void TVXAClassHelper::FileDateToText(qint32 FileDate, QString &Result)
{
  // Result is left untouched here, so the caller's earlier text stays when there is no date.
  if (FileDate <= 0)
    return;
  Result = QLocale().toString(FileDateToDateTime(FileDate), QLocale::ShortFormat);
}

void TVXAClassHelper::RemoveNestedFolders(QStringList &Folders, QStringList &Result)
{
  // Folders must be a different list from Result, or it would be emptied here before it is read.
  // The sorting below changes the caller's list.
  Result.clear();
  // An added tree's folders come sorted already.
  if (!std::is_sorted(Folders.cbegin(), Folders.cend()))
    Folders.sort();
  // A volume can hold tens of thousands of folders: the kept ones stay ordered, so that a folder
  // is compared with its two neighbours only. No kept folder holds another, so the one that could
  // hold the new folder sorts right before it, and the ones it could hold start right at it.
  std::set<QString> kept;
  for (const QString &folder : Folders) {
    const QString path = normalisedFolder(folder);
    auto next = kept.lower_bound(path);
    // Skips the folder when a kept one lies inside it or is the same, so duplicates go here too.
    if (next != kept.end() && next->startsWith(path))
      continue;
    // The entry before this position is the greatest one not above the path. With "/m/" kept,
    // "/m/a/" finds it there and is dropped, while "/n/" finds no start of its own and is kept.
    auto holder = kept.upper_bound(path);
    if (holder != kept.begin() && path.startsWith(*std::prev(holder)))
      continue;
    kept.insert(next, path);
    // The folder is returned as it was handed in; the normalised form serves the comparison alone.
    Result.append(folder);
  }
}

void TVXAClassHelper::RemoveParentFolders(const QStringList &Folders, QStringList &Result)
{
  QStringList paths;
  for (const QString &folder : Folders)
    paths.append(normalisedFolder(folder));
  // Sorting puts a folder's descendants right behind it, so the loop below need look no further
  // than the next entry. "/m/", "/m/a/" and "/n/" leave "/m/a/" and "/n/".
  paths.sort();
  paths.removeDuplicates();
  // Emptied after the input was copied, so both arguments may be the same list. The results are
  // normalised paths with a closing slash, unlike those of RemoveNestedFolders.
  Result.clear();
  for (qsizetype i = 0; i < paths.size(); ++i)
    if (i + 1 == paths.size() || !paths.at(i + 1).startsWith(paths.at(i)))
      Result.append(paths.at(i));
}

// ============================================================================ special folders

namespace {
QString standardFolder(QStandardPaths::StandardLocation location)
{
  // The location need not exist yet. Callers append names directly and rely on the closing slash.
  return LumoraPaths::WithSlash(QStandardPaths::writableLocation(location));
}
} // namespace

QString TVXAClassHelper::GetDesktopFolder() { return standardFolder(QStandardPaths::DesktopLocation); }
QString TVXAClassHelper::GetMyDocumentsFolder() { return standardFolder(QStandardPaths::DocumentsLocation); }
QString TVXAClassHelper::GetMyMusicFolder() { return standardFolder(QStandardPaths::MusicLocation); }

QString TVXAClassHelper::GetDefaultMusicFolder()
{
  const QString folder = GetMyMusicFolder() + QStringLiteral("Lumora Music Manager 2007/");
  // Unlike the getters above, this one creates the folder, and does nothing when it is there
  // already.
  QDir().mkpath(folder);
  return folder;
}

QString TVXAClassHelper::GetDesktopDisplayName()
{
  return QStandardPaths::displayName(QStandardPaths::DesktopLocation);
}

QString TVXAClassHelper::GetMyDocumentsDisplayName()
{
  return QStandardPaths::displayName(QStandardPaths::DocumentsLocation);
}

// The file managers' name for the place that lists every disk.
QString TVXAClassHelper::GetMyComputerDisplayName() { return QStringLiteral("Computer"); }

QString TVXAClassHelper::GetSQLServerBackupFolder()
{
  return GetSQLServerBackupFolder(QStringLiteral("/var/opt/mssql/mssql.conf"));
}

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
    // The key counts only within its section, and a line starting with "=" has no key. When the
    // key appears more than once, the last one wins. "defaultbackupdir = /srv/backup" ends up as
    // "/srv/backup/".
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

bool TVXAClassHelper::FindDotNet2Folder(QString &Folder, QStringList &RuntimeFolders)
{
  // Both are emptied so that a caller that overlooks the result does not go on with old values.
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
