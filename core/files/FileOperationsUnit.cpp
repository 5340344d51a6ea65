/*
 * Builds file names, moves and copies files without replacing others, starts programs and converts
 * file times. Names that are taken are resolved by one shared sequence of "Copy of" names, which
 * firstFreeName walks until no file or link has the candidate. The file work itself is handed to
 * the platform layer. File times pass through a packed 32-bit form, so the times read and written
 * here have even seconds and lie between 1980 and 2107.
 */
#include "core/files/FileOperationsUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <stdexcept>

namespace {

// Sets the extension the sound way: appended unless the name already ends in it, so that
// "Vol. 2" keeps its number.
QString withExtension(const QString &fileName, const QString &extension)
{
  if (extension.isEmpty() || fileName.endsWith(extension, Qt::CaseInsensitive))
    return fileName;
  return fileName + extension;
}

// Retry 0 is the name itself, 1 gives "Copy of x", 2 gives "Copy (1) of x" and 3 "Copy (2) of x".
QString copyName(const QString &name, int retry)
{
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
    const QFileInfo info(candidate);
    // exists() follows a link and is false for one whose target is gone, so links are tested
    // separately; such a name is taken too. The answer holds only at the moment of the test, as
    // another process may take the name right after it.
    if (!info.exists() && !info.isSymLink())
      return candidate;
  }
}

// "*.*" takes every file, as it does on Windows, names without a dot included.
bool fileNameMatches(const QString &name, const QString &mask)
{
  return mask == QLatin1String("*.*") || QDir::match(mask, name);
}

} // namespace

QString TFileOperations::ReplaceInvalidFileNameChars(const QString &Text, const QString &Replacement)
{
  QString result = Text;
  for (const char ch : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
    result.replace(QLatin1Char(ch), Replacement);
  return result;
}

// Makes one part of a path, never empty: "A/B..." becomes "A_B", and a text of dots alone becomes
// "_".
QString TFileOperations::MakeFileNameComponent(const QString &Text, const QString &Fallback)
{
  QString name = ReplaceInvalidFileNameChars(Text.isEmpty() ? Fallback : Text, QStringLiteral("_"));
  for (QChar &c : name)
    if (c.unicode() < 32)
      c = QLatin1Char('_');
  // Windows drops dots and blanks at the end of a name; cutting them also rules out "." and "..",
  // which would mean a folder.
  while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
    name.chop(1);
  return name.isEmpty() ? QStringLiteral("_") : name;
}

QString TFileOperations::MakeUniqueFileName(const QString &Folder, const QString &Name, const QString &Prefix,
                                            const QString &Extension)
{
  const QString name = ReplaceInvalidFileNameChars(Name, QStringLiteral("_"));
  // The prefix stands before the copy words: "01 " and "Song" give "01 Song", then "01 Copy of
  // Song". Only Name has its invalid characters replaced; prefix and extension go in as they are.
  return firstFreeName(LumoraPaths::WithSlash(Folder), Prefix, name, Extension, 0);
}

QString TFileOperations::CopyOfName(const QString &Name, int Retry) { return copyName(Name, Retry); }

// Returns the path for the new file after moving any file that holds it to a copy name. An empty
// result means the name could not be freed, so the caller has to test for it before writing.
QString TFileOperations::MakeRoomForFileName(const QString &Folder, const QString &Name, const QString &Extension)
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
    // Starts at 1 because retry 0 is the wanted name, known to be taken.
    const QString aside = firstFreeName(folder, QString(), name, Extension, 1);
    if (LumoraFileOps::MoveNoReplace(wanted, aside))
      return wanted;
    if (QFileInfo::exists(wanted) && !QFileInfo::exists(aside))
      break;
  }
  LogMessage(QStringLiteral("Could not move aside: ") + wanted, llWarning);
  return QString();
}

QString TFileOperations::NewGUIDString() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// The operation name may be in any case. A missing source, an unknown operation, or a taken target
// without RenameOnCollision returns false with nothing changed.
bool TFileOperations::ShellFileOperation(const QString &Operation, bool RenameOnCollision, bool NoConfirmation,
                                         bool Silent, bool SimpleProgress, const QString &Source, const QString &Target)
{
  Q_UNUSED(NoConfirmation)
  Q_UNUSED(Silent)
  Q_UNUSED(SimpleProgress)
  const QFileInfo source(Source);
  if (!source.exists())
    return false;
  const QString op = Operation.toUpper();
  if (op == QLatin1String("DELETE"))
    return LumoraFileOps::MoveToTrash(Source);
  if (op != QLatin1String("COPY") && op != QLatin1String("MOVE") && op != QLatin1String("RENAME"))
    return false;

  QString target = Target;
  // Copying or moving "x.mp3" to an existing folder "b" means "b/x.mp3". A rename takes Target as
  // the full new name, and a link to a folder counts as a taken name, not as a folder to go into.
  if (op != QLatin1String("RENAME") && QFileInfo(Target).isDir() && !QFileInfo(Target).isSymLink())
    target = LumoraPaths::WithSlash(Target) + source.fileName();
  if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
    if (!RenameOnCollision)
      return false;
    const QFileInfo wanted(target);
    // The whole file name is passed with no separate extension, so "x.mp3" becomes "Copy of x.mp3"
    // and keeps its ending.
    target = firstFreeName(LumoraPaths::WithSlash(wanted.path()), QString(), wanted.fileName(), QString(), 1);
  }
  if (op == QLatin1String("COPY"))
    return LumoraFileOps::CopyTreeNoReplace(Source, target);
  return LumoraFileOps::MoveNoReplace(Source, target);
}

bool TFileOperations::MoveFileWithUndo(const QString &Source, const QString &Target)
{
  return LumoraFileOps::MoveNoReplace(Source, Target);
}

// The results are not looked at: a file that cannot be moved to the trash does not stop the
// others, and the caller is not told.
void TFileOperations::DeleteFilesToRecycleBin(const QStringList &Files)
{
  for (const QString &file : Files)
    LumoraFileOps::MoveToTrash(file);
}

void TFileOperations::CopyFilesByMask(const QString &SourceFolder, const QString &TargetFolder, const QString &Mask,
                                      bool SkipExisting)
{
  QDir().mkpath(TargetFolder);
  const QString target = LumoraPaths::WithSlash(TargetFolder);
  const QDir source(SourceFolder);
  // Only files directly in the folder are taken; subfolders are not entered and links are left
  // out.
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

void TFileOperations::RunAndWait(const QString &Program, const QStringList &Arguments, bool Wait)
{
  LumoraProcess::RunAndWait(Program, Arguments, Wait);
}

bool TFileOperations::ShowShellProperties(const QString &Path) { return LumoraFileOps::ShowItemProperties(Path); }

bool TFileOperations::ShellExecuteAndWait(const QString &Program, const QStringList &Arguments)
{
  return LumoraProcess::RunWhileProcessingEvents(Program, Arguments, [] { return QCoreApplication::closingDown(); });
}

qint64 TFileOperations::GetFileSize(const QString &FileName)
{
  // Opening the file makes a missing or unreadable one raise an error, where QFileInfo::size would
  // give 0 for a missing file.
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
  return file.size();
}

bool TFileOperations::IsFileInUse(const QString &FileName) { return LumoraFileOps::IsFileInUse(FileName); }

QString TFileOperations::GetShortPathName(const QString &Path) { return Path; }

// Packs local time in the DOS layout, date in the high half and time in the low half. 2024-03-15
// 10:30:45 gives date 44, 3, 15 (0x586F) and time 10, 30, 22 (0x53D6); seconds are stored halved,
// so 45 reads back as 44.
qint32 TFileOperations::DateTimeToFileDate(const QDateTime &Time)
{
  const QDateTime local = Time.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  // The year has seven bits, 0 to 127 counted from 1980; 0 is returned for a date that does not
  // fit.
  if (!d.isValid() || d.year() < 1980 || d.year() > 2107)
    return 0;
  const quint32 date = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
  const quint32 time = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
  return qint32(date << 16 | time);
}

QDateTime TFileOperations::FileDateToDateTime(qint32 FileDate)
{
  // From 2044 on the year reaches the sign bit, so the value is shifted as unsigned to keep the
  // sign from filling the upper bits.
  const quint32 packed = quint32(FileDate);
  const int date = int(packed >> 16);
  const int time = int(packed & 0xFFFF);
  const QDate d(1980 + (date >> 9), (date >> 5) & 15, date & 31);
  const QTime t((time >> 11) & 31, (time >> 5) & 63, (time & 31) * 2);
  // Packed 0 has month 0 and ends here as an invalid time, as do fields out of range such as
  // second 62.
  if (!d.isValid() || !t.isValid())
    return QDateTime();
  return QDateTime(d, t);
}

QDateTime TFileOperations::GetFileWriteTime(const QString &FileName)
{
  const QFileInfo info(FileName);
  // A missing file or a folder gives the current time; GetFileCreationTime instead returns an
  // invalid time for a missing path and accepts folders.
  if (!info.exists() || info.isDir())
    return QDateTime::currentDateTime();
  // Packing and unpacking cuts the time to even seconds, the same form SetFileWriteTime writes, so
  // the two can be compared.
  return FileDateToDateTime(DateTimeToFileDate(info.lastModified()));
}

QDateTime TFileOperations::GetFileCreationTime(const QString &FileName)
{
  const QFileInfo info(FileName);
  if (!info.exists())
    return QDateTime();
  QDateTime created = info.birthTime();
  // Not every file system records a creation time; the last change stands in for it.
  if (!created.isValid())
    created = info.lastModified();
  return FileDateToDateTime(DateTimeToFileDate(created));
}

bool TFileOperations::SetFileWriteTime(const QString &FileName, const QDateTime &Time)
{
  const QDateTime rounded = FileDateToDateTime(DateTimeToFileDate(Time));
  // A time outside the packed range comes back invalid and is refused before the file is opened.
  if (!rounded.isValid())
    return false;
  QFile file(FileName);
  // setFileTime needs an open file, and ExistingOnly keeps the open from creating one that is
  // missing.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
    return false;
  return file.setFileTime(rounded, QFileDevice::FileModificationTime);
}

void TFileOperations::FileDateToText(qint32 FileDate, QString &Result)
{
  // For 0, the value for a date that could not be packed, Result keeps the text the caller put in
  // it.
  if (FileDate <= 0)
    return;
  Result = QLocale().toString(FileDateToDateTime(FileDate), QLocale::ShortFormat);
}
