#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A folder walker: the full names of the files of a folder (and its subfolders) that match one of
// the masks. Only regular files above 0 bytes are taken; FIFOs, sockets and devices are passed
// over. Names beginning with "." are hidden: such files are listed, such folders are not entered.
// Symlinks are followed, each folder entered once (by device and inode), so a link loop ends.
// Each folder's files come in natural order, then its subfolders one by one in natural order.
class TRecursiveScan
{
public:
  QStringList Files;
  // A found name did not decode in the locale's encoding: such files cannot be opened by name
  // and are left out.
  bool HasSkippedNames = false;
  // Those of them that the walk would have taken (files the masks take, folders it would have
  // entered, a folder with a "/" at its end), each as "\xNN" where a byte is not UTF-8.
  QStringList SkippedNames;
  // No counterpart to the system attribute on Linux; kept for the callers that set it.
  bool SkipSystemFiles = false;
  // Empty files are left out unless this is set (the adding job takes them to say why it skips
  // them).
  bool TakeEmptyFiles = false;
  // Files (full names) for which this answers true are left out before their folder is sorted:
  // a caller that knows most of the files pays only for the others.
  std::function<bool(const QString &FileName)> Skip;
  // With KeepTimes set, Times holds the modification time of each of Files (seconds since the
  // epoch) as the listing found it, so that a caller showing them need not look at each file again.
  bool KeepTimes = false;
  QList<qint64> Times;
  // With OtherMasks set, the same walk also lists the files those masks take into OtherFiles, in
  // the order a walk of their own would give: files above 0 bytes, whatever Skip says, names that
  // do not decode left out without a word. A second kind of file costs no second walk of the tree.
  QString OtherMasks;
  QStringList OtherFiles;

  // Masks: a list such as "*.*;" or "*.mp3;*.ogg;", compared without regard to case; "*.*" takes
  // every file. Without any ";" nothing is found.
  void ScanFolder(const QString &Folder, const QString &Masks);
  // The same for the folder's own files only.
  void ScanFolderFlat(const QString &Folder, const QString &Masks);
  // ScanFolder for each folder in turn, the results appended in folder order.
  static void CollectFiles(const QString &Masks, const QStringList &Folders, QStringList &Files);

  // False, and HasSkippedNames set, for a name that does not survive the locale's encoding.
  bool IsRepresentableName(const QString &Name);
  static bool Representable(const QString &Name);

  // A start that already knows which folder it is to add walks it in a thread of its own while
  // the start waits anyway (ScanFolder with TakeEmptyFiles and OtherMasks as given). One such walk
  // at a time: a second start replaces the first.
  static void StartWalkAhead(const QString &Folder, const QString &Masks, const QString &OtherMasks);
  // ScanFolder(Folder, Masks) from the walk made ahead, when it was made with this scan's settings
  // (no Skip, no KeepTimes) and no folder of the tree changed since: every folder it entered is
  // looked at again, and one changed, or changed too shortly before the walk for a change after
  // it to show, leaves the walk unused. False when it cannot be used. The walk is gone either way.
  bool TakeWalkAhead(const QString &Folder, const QString &Masks);
  // Lets go of a walk made ahead that nobody took (waiting for it to end).
  static void DiscardWalkAhead();

private:
  void Scan(const QString &Folder, const QString &Masks, bool Recursive);
};
