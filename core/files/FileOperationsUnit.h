#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Names of new and renamed files, and the file operations: copy, move, trash, run, sizes and
// file times.
class TFileOperations
{
public:
  TFileOperations() = delete;

  // ---- Names of new and renamed files
  static QString ReplaceInvalidFileNameChars(const QString &Text, const QString &Replacement);
  // One path component made of a tag value, fit for FAT devices: the characters Windows forbids
  // and control characters become "_", trailing dots and blanks go (so "." and ".." cannot remain); never empty (an
  // empty Text takes Fallback, an empty result is "_").
  static QString MakeFileNameComponent(const QString &Text, const QString &Fallback);
  static QString MakeUniqueFileName(const QString &Folder, const QString &Name, const QString &Prefix,
                                    const QString &Extension);
  // The names a copy takes when its own is taken: Retry 0 the name itself, 1 "Copy of <name>",
  // then "Copy (1) of <name>" and on.
  static QString CopyOfName(const QString &Name, int Retry);
  // Moves an existing file of the wanted name aside (to the first free "Copy of" name) and returns
  // the wanted name; returns the empty text when the file could not be moved aside.
  static QString MakeRoomForFileName(const QString &Folder, const QString &Name, const QString &Extension);
  static QString NewGUIDString();

  // ---- File and folder operations
  // Operation "COPY", "MOVE", "RENAME" or "DELETE" (any case). Never replaces an existing target:
  // a collision fails unless RenameOnCollision asks for a "Copy of" name. A target that is an
  // existing folder receives the source under its own name; "DELETE" moves to the Trash.
  static bool ShellFileOperation(const QString &Operation, bool RenameOnCollision, bool NoConfirmation, bool Silent,
                                 bool SimpleProgress, const QString &Source, const QString &Target);
  static bool MoveFileWithUndo(const QString &Source, const QString &Target);
  static void DeleteFilesToRecycleBin(const QStringList &Files);
  static void CopyFilesByMask(const QString &SourceFolder, const QString &TargetFolder, const QString &Mask,
                              bool SkipExisting);
  // A program and its arguments, never a command line for a shell.
  static void RunAndWait(const QString &Program, const QStringList &Arguments, bool Wait);
  static bool ShellExecuteAndWait(const QString &Program, const QStringList &Arguments);
  // The desktop file manager's properties window for a file or folder; false when none answered.
  static bool ShowShellProperties(const QString &Path);
  // Throws std::runtime_error when the file cannot be opened.
  static qint64 GetFileSize(const QString &FileName);
  static bool IsFileInUse(const QString &FileName);
  static QString GetShortPathName(const QString &Path);
  static QDateTime GetFileWriteTime(const QString &FileName);
  // An invalid date-time when the file is missing.
  static QDateTime GetFileCreationTime(const QString &FileName);
  static bool SetFileWriteTime(const QString &FileName, const QDateTime &Time);
  static void FileDateToText(qint32 FileDate, QString &Result);
  // Packed DOS date-times: the date in the high word, the time in the low word, local time,
  // two-second steps.
  static qint32 DateTimeToFileDate(const QDateTime &Time);
  static QDateTime FileDateToDateTime(qint32 FileDate);
};
