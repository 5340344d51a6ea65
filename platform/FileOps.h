#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

struct stat;

// File attributes and file operations in place of the Windows shell and file API.
namespace LumoraFileOps {

// Windows file attributes. Only read-only has a Linux meaning (no owner write bit); hidden, system
// and archive read as false and writing them does nothing.
enum class TFileAttribute { ReadOnly, Hidden, System, Archive };

// Reading an attribute of a missing file fails: *Ok (when given) becomes false and false is returned.
bool HasAttribute(const QString &Path, TFileAttribute Attribute, bool *Ok = nullptr);
bool SetAttribute(const QString &Path, TFileAttribute Attribute, bool On);

// Moves or renames a file or folder without ever replacing an existing target: renameat2 with
// RENAME_NOREPLACE, a hard link plus unlink where the file system lacks it, and an exclusive copy
// followed by deleting the source across file systems. False (target untouched) when the target
// exists or the move fails.
bool MoveNoReplace(const QString &Source, const QString &Target);

// The settings, the databases and the journal are the user's own: the folders made for them (and
// those above that are missing) are made readable by their owner only (0700), and so is a file
// made for them (0600, created exclusively, empty). What is there already keeps its rights.
// False when the folder, or the file, is not there afterwards.
bool MakePrivatePath(const QString &Folder);
bool CreatePrivateFile(const QString &File);
// Takes the group's and the others' rights from a file the program has just made.
bool MakePrivateFile(const QString &File);
// Makes the program's own folders (LumoraPaths::PrivateRoots) its owner's alone: the maker's
// folders for settings, data and cache are made where missing, and every folder in them (0700)
// and every file (owner's rights only) that this account owns and that a file of any other kind
// does not stand for (links are not followed) loses the group's and the others' rights. What a
// program made there with the rights of the umask, and what earlier versions left, is then the
// owner's only.
void TightenPrivateFolders();

// Copies one file to a target that must not exist yet (created exclusively); keeps the permission
// bits and the modification time. A partly written target is removed again on failure.
bool CopyNoReplace(const QString &Source, const QString &Target);
// The same, with the reason of a failure in Error ("cannot be read: ..."). Without Flush it does
// not wait until the copy is on the disk, for callers that copy many files in a row.
bool CopyNoReplace(const QString &Source, const QString &Target, bool Flush, QString *Error);

// Copies a file or a whole folder tree to a target that must not exist yet; on failure removes
// only what it created.
bool CopyTreeNoReplace(const QString &Source, const QString &Target);

// How a replacement reaches the disk, chosen per volume. Everywhere the new file is flushed, renamed
// over the old one, and the folder flushed: two commits where a journal keeps the order. An ext4
// volume with a journal writes a commit only behind a flush of the disk's cache (barriers, not
// asynchronous commits, data not journalled): there the new file's data is written out and waited
// for without a commit, the rename follows, and one flush of the new file commits its blocks, its
// inode and the rename together. Whichever commit takes the rename to the disk finds the data
// there before it, so a power cut still leaves the old or the complete new file.
enum class TReplacementOrder { FlushThenRename, WriteOutThenRenameThenFlush };

// The order for the volume one line of /proc/self/mountinfo describes. Journaled says whether that
// volume keeps a journal, which the line does not show.
TReplacementOrder ReplacementOrderOf(const QByteArray &MountInfoLine, bool Journaled);
// The order replacements take in Folder.
TReplacementOrder ReplacementOrderIn(const QString &Folder);
// Whether a replacement on the volume of that mountinfo line may keep the replaced file open past
// the rename and close it later. Only local file systems that free an open file whose last name is
// gone once it is closed, or when the volume is next mounted after a crash: network file systems
// and FUSE give such a file a hidden name of its own (".nfs…", ".fuse_hidden…") until then, which
// a crash would leave in the user's folder.
bool HoldsReplacedFiles(const QByteArray &MountInfoLine);

// What tells the file a save loaded from whatever took its name since: another file put in its
// place or a folder moved (device and inode), or a write of another program (size, modification
// time; a save of ours keeps the time).
struct TFileStamp
{
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Size = -1;
  qint64 ModifiedNs = 0;
  bool Known() const { return Size >= 0; }
  bool operator==(const TFileStamp &) const = default;
};
// Unknown when Path names no regular file.
TFileStamp FileStampOf(const QString &Path);

// While it lives, a replacement or a write in place of Path on this thread goes ahead only while
// Path still names the file Loaded describes, checked just before it commits; otherwise the file
// is left as it is and the write fails with the file's name and "was changed by another program".
// After each write of the scope the file it left is the one expected, and Written() describes it.
class TExpectedFile
{
public:
  TExpectedFile(const QString &Path, const TFileStamp &Loaded);
  ~TExpectedFile();
  TExpectedFile(const TExpectedFile &) = delete;
  TExpectedFile &operator=(const TExpectedFile &) = delete;

  // False, with the reason in Error, unless Now is the expected file.
  bool Check(const TFileStamp &Now, QString *Error) const;
  void Wrote(const TFileStamp &Now);
  const TFileStamp &Written() const { return FWritten; }
  // The innermost scope of this thread for Path (either name of it), or none.
  static TExpectedFile *For(const QString &Path, const QString &Resolved = QString());

  // The file open for reading and writing, as the save found it writable (the scope owns and
  // closes it): the steps of the save read it, write it in place and keep it over its replacement
  // through this one open. The steps that write or replace it give it out only while Path still
  // names it (one look at Path, compared with the look the scope took of the file when it was
  // given), else -1, and the caller opens Path by its name.
  // Look, when given, is the look at Fd the caller took just after opening it.
  void Hold(int Fd, const struct stat *Look = nullptr);
  // A descriptor of its own (sharing the held one's offset, set to the start).
  int DuplicateHeld(const QString &Path) const;
  // The held descriptor itself, which the scope then no longer holds. Named, when given, gets the
  // look at Path (zeroed when Path names nothing), whichever file it names.
  int TakeHeld(const QString &Path, struct stat *Named = nullptr);
  // The held descriptor, still the scope's, for writing in place while Path still names it, with
  // the look at Path in Named; else -1.
  int HeldAt(const QString &Path, struct stat *Named) const;
  // The held descriptor, still the scope's (never closed by the caller, its offset left alone:
  // pread and copies at given offsets only), for a step that only reads the old file to make its
  // replacement, whose commit checks the file again; -1 when the scope holds none. With Look the
  // scope's look at the file as it was given (its size, its change time) goes there, and -1
  // comes when the scope has written the file since.
  int HeldFile(struct stat *Look = nullptr) const;
  // The same of the innermost scope of this thread for Path, -1 without one.
  static int HeldFor(const QString &Path, struct stat *Look = nullptr);

private:
  bool holdsFileAt(const QString &Path, struct stat *Named) const;

  QString FPath;
  TFileStamp FExpected;
  TFileStamp FWritten;
  TExpectedFile *FOuter;
  int FHeld = -1;
  // The held file's device and inode, which do not change while it is open, and its look when it
  // was given, which holds until the scope's first write (then none).
  quint64 FHeldDevice = 0;
  quint64 FHeldInode = 0;
  std::unique_ptr<struct stat> FHeldLook;
};

// Opens File for reading on the file Path names: on the descriptor a save scope of this thread
// holds for it (TExpectedFile::DuplicateHeld), else by its name. False when it cannot be opened.
bool OpenForReading(QFile &File, const QString &Path, QIODevice::OpenMode Mode = QIODevice::ReadOnly);

// A file with more than one name, or whose owner, group or extended attributes (ACLs among them) a
// new file could not be given, is written in place, so that it keeps its inode: first a copy of
// its old content is made durable beside it, and a record naming both in this folder (the user's
// data folder unless set); after the write both go. FinishInterruptedWrites puts back the old
// content of every file whose write a kill or a power cut cut short, and gives the names of the
// files it put back; in-place writes run it once a run before their first write, and the program
// runs it at start. A write still running holds its record locked and is passed over.
void SetInterruptedWritesFolder(const QString &Folder);
QString InterruptedWritesFolder();
QStringList FinishInterruptedWrites(QStringList *Failures = nullptr);
// The same the first time it is called in the run (later calls wait for that one and give nothing).
QStringList FinishInterruptedWritesOnce(QStringList *Failures = nullptr);

// Removes, in each folder, the temporary files that killed replacements left there.
void RemoveInterruptedReplacementsIn(const QStringList &Folders);

// Replacing a file on purpose, so that it is at every moment either the old or the complete new
// file. The new content goes into a temporary file beside Target (never another file system), under
// a name of its own that fits the folder whatever the length of Target's name, created exclusively
// and locked while it is written. Commit makes it durable and renames it over Target with Target's
// owner, group, permissions, extended attributes (ACLs among them) and modification time, in the
// volume's TReplacementOrder, which is looked up the first time a replacement is committed on the
// volume in the run; a Target with several names, or one whose owner or attributes the new file
// cannot take, is written in place instead (see FinishInterruptedWrites). A replacement that is
// not committed removes its file.
class TFileReplacement
{
public:
  explicit TFileReplacement(const QString &Target);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement &) = delete;
  TFileReplacement &operator=(const TFileReplacement &) = delete;

  // Creates the temporary file (open for reading and writing). What interrupted replacements left
  // in Target's folder goes at the first replacement there in the run, the one time the folder is
  // looked through; the "<name>~" file of earlier versions at each replacement of Target. False,
  // with the reason in Error, when it cannot.
  bool Open(QString *Error = nullptr);
  // The temporary file as a device (opened over it the first time it is asked for).
  QFile &File();
  const QString &TemporaryName() const { return FTemporary; }
  // One part of the new content: Bytes, or where Bytes is null the bytes From..To of the file
  // Source (the file being replaced).
  struct TPiece
  {
    QByteArray Bytes;
    qint64 From = 0;
    qint64 To = 0;
  };
  // Writes the new content whole, the pieces one after the other: bytes that follow each other in
  // one write, the ranges of Source (open for reading; read at their offsets, its own left alone)
  // copied inside the kernel where the file systems allow it. For a new file written through no
  // File(). False, with the system's reason in Error, when it cannot (Source ending before a
  // range's end among them).
  bool Write(int Source, const QList<TPiece> &Pieces, QString *Error = nullptr);
  // Then writes Bytes over what Write wrote at Offset. False, with the system's reason in Error.
  bool WriteAt(qint64 Offset, const QByteArray &Bytes, QString *Error = nullptr);
  // False, with the reason in Error, when the new file could not be made durable or could not take
  // Target's place; Target is then untouched and the temporary file removed. Where the rename comes
  // before the last flush, a failure of that flush is reported too, with Target holding the new
  // content the disk may not have. The old file's blocks are released just after, away from the
  // caller's wait.
  bool Commit(QString *Error = nullptr);
  void Cancel();

private:
  QString FRequested;
  QString FTarget;
  QString FTemporary;
  int FHandle = -1;
  QFile FFile;
};

// Fills Target (open for writing) with the whole content of Source, both taken from their start
// and left there, for a change that then overwrites only some of the bytes: where the file system
// clones files (XFS, Btrfs) the copy shares Source's blocks, so that only what is overwritten
// afterwards takes time and room; elsewhere the bytes are copied. Cloned (when given) says which.
// False, with the reason in Error, when it cannot.
bool CloneContents(QFile &Source, QFile &Target, QString *Error = nullptr, bool *Cloned = nullptr);

// The system's reason why a read or write of File failed: its own error, else errno's.
QString FailureOf(const QFileDevice &File);

// Waits until what was written to the file system that holds Folder is on its disk: one wait for
// many files written without a flush each.
bool FlushFileSystemOf(const QString &Folder);

// Replaces Target on purpose with Data through a TFileReplacement.
bool ReplaceFileContents(const QString &Target, const QByteArray &Data);

// Moves a file or folder into the freedesktop Trash.
bool MoveToTrash(const QString &Path);

// Opens a local document or a web address with the desktop's handler. Only file, http, https and
// mailto addresses are opened. The user interface installs QDesktopServices as the opener; without
// it the desktop's "xdg-open" is started with the address as its one argument.
using TUrlOpener = std::function<bool(const QUrl &)>;
bool OpenUrl(const QUrl &Url);
bool OpenDocument(const QString &Path);

// Asks the desktop's file manager (org.freedesktop.FileManager1 on the session bus) to show its
// properties window for an existing file or folder. False when the path does not exist or no file
// manager answered, so that the caller can show a window of its own.
bool ShowItemProperties(const QString &Path);

// True when another process holds an advisory lock on the file, or when the file cannot be opened
// for reading and writing. A missing file is not in use.
bool IsFileInUse(const QString &Path);

// Free bytes for the current user on the file system that holds Path; -1 when unknown.
qint64 FreeSpace(const QString &Path);

// Kinds of the file system that holds Path.
bool IsNetworkFileSystem(const QString &Path);
bool IsRemovableMedium(const QString &Path);

} // namespace LumoraFileOps
