#pragma once

// What the backup and the restore share: the six settings branches, the settings text filter, the
// index file, the working folder, database snapshots and the zip archive.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QProgressBar;
class QVBoxLayout;
class QWidget;

namespace BackupArchive {

// A settings branch of the program and the file its export goes to (without ".reg").
struct TBranch
{
  const char *FileBase;
  const char *KeyPath; // below HKEY_CURRENT_USER
};
const QList<TBranch> &ProgramBranches();
// "HKEY_CURRENT_USER\Software\Tessolvane Design\Lumora 2007\<branch>"
QString BranchSection(const TBranch &Branch);
// True when a ".reg" section (a key path with its root, "-" in front for a deletion) is one of
// the six branches or lies below one.
bool IsProgramSection(const QString &Section);

// The ".reg" text with only the sections KeepSection accepts and, inside them, only the values
// KeepValue accepts (the value name without quotes, "" for the default value). Entries are read as
// the importer reads them, so what is dropped here is exactly what it would have written.
QString FilterRegistryText(const QString &Text, const std::function<bool(const QString &Section)> &KeepSection,
                           const std::function<bool(const QString &Section, const QString &ValueName)> &KeepValue);
// The values no export carries: every password of the settings and the scrambler's key.
bool IsSecretValueName(const QString &ValueName);

// The index file: an initialisation file, sections in brackets, "key=value" lines, CR LF.
using TIndex = QMap<QString, QMap<QString, QString>>; // section, key (both upper case) -> value
bool WriteIndexFile(const QString &FileName,
                    const QList<std::pair<QString, QList<std::pair<QString, QString>>>> &Sections);
TIndex ReadIndexFile(const QString &FileName);
QString IndexValue(const TIndex &Index, const QString &Section, const QString &Key, const QString &Default = QString());
// The file name of an index path written with "/" or "\".
QString IndexFileName(const QString &Value);

// A new folder only this user may enter (0700) below the program's private temporary folder;
// removed with everything in it when the object ends.
class TWorkingFolder
{
public:
  TWorkingFolder();
  ~TWorkingFolder();
  TWorkingFolder(const TWorkingFolder &) = delete;
  TWorkingFolder &operator=(const TWorkingFolder &) = delete;
  bool IsValid() const { return !FPath.isEmpty(); }
  // With a trailing "/".
  QString Path() const { return FPath; }

private:
  QString FPath;
};

// A consistent copy of a SQLite database, also while other connections write it (VACUUM INTO, one
// read transaction). Target must not exist. False with the reason in Error.
bool SnapshotDatabase(const QString &Source, const QString &Target, QString *Error);
// True when File is a SQLite database that passes its quick check; the reason in Error otherwise.
bool SoundDatabase(const QString &File, QString *Error);
// Clears the stored login passwords of a copied system database (references to the keyring stay),
// overwriting the freed space.
bool ClearStoredPasswords(const QString &SystemDatabase, QString *Error);

// Progress of long work: done and total units.
using TProgress = std::function<void(qint64 Done, qint64 Total)>;

// Zips Folder's files and folders (symbolic links are left out) into Archive, entry names relative
// to Folder with "/", deflate level 9. A partly written archive is removed.
bool ZipFolder(const QString &Folder, const QString &Archive, const TProgress &Progress, QString *Error);

// A backup archive opened for reading. Open refuses an archive with an entry whose name is
// absolute or holds "..", or that is a symbolic link, before anything is written. Extracting
// first checks the entries' sizes as the archive gives them against the free space of the
// folder, and stops at an entry that unpacks to another size than its given one.
class TZipReader
{
public:
  TZipReader() = default;
  ~TZipReader();
  TZipReader(const TZipReader &) = delete;
  TZipReader &operator=(const TZipReader &) = delete;
  bool Open(const QString &Archive, QString *Error);
  QStringList EntryNames() const { return FNames; }
  bool HasEntry(const QString &Name) const;
  // One entry into Folder (its stored folders made), or all of them.
  bool ExtractEntry(const QString &Name, const QString &Folder, QString *Error);
  bool ExtractAll(const QString &Folder, const TProgress &Progress, QString *Error);
  // True for a name that would land outside the folder it is extracted into.
  static bool IsUnsafeEntryName(const QString &Name);

private:
  bool extract(qint64 Index, const QString &Folder, QString *Error);
  bool hasRoomFor(const QList<qint64> &Indexes, const QString &Folder, QString *Error) const;
  void *FArchive = nullptr;
  QString FFileName;
  QStringList FNames;
  QList<quint64> FSizes; // unpacked, as the archive's directory gives them
};

// A name not yet taken in Folder: Name, else "Copy of Name", "Copy (1) of Name" and on.
QString FreeFileName(const QString &Folder, const QString &Name);
// A path in double quotes, as the status lines show files.
QString QuotedPath(const QString &Path);

// Copies Source over Target so that Target is at every moment the old or the whole new file.
bool ReplaceFileFrom(const QString &Source, const QString &Target, QString *Error);

// The status lines and the progress bar of the backup and the restore windows. The work runs on
// the main thread: each line and step lets the window paint (user input waits).
class TStatusPanel
{
public:
  // Steps: the short steps of the work; LongShare: how many steps' room the one long step (the
  // archive's compression or extraction) takes on the bar.
  TStatusPanel(QWidget *Parent, QVBoxLayout *Layout, int Steps, int LongShare);
  QPlainTextEdit *Memo() const { return FMemo; }
  void AddLine(const QString &Text);
  void SetStep(int Step, qint64 Done = 0, qint64 Total = 0);
  void Finish();
  // Writes the lines to FileName (in the user's application folder), replacing the old log.
  void Save(const QString &FileName) const;

private:
  QPlainTextEdit *FMemo;
  QProgressBar *FBar;
  int FSteps, FLongShare;
};

} // namespace BackupArchive
