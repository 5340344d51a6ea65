/*
 * Keeps the check marks of a folder tree as a sparse map from folder to mark and turns them into
 * the list of folders to add. State() reads a folder from its own mark or its nearest marked
 * ancestor. SetState() writes one mark and then repairs the ancestors upwards, asking State()
 * again at each step. GetFolderItems() reduces the marks to recursive and flat items. The
 * functions in the namespace keep no state: they work on the file type list and, through the data
 * module they are given, on volumes.
 */
#include "management/AddFilesModelUnit.h"

#include "core/types/L2DataTypesUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"

#include <QDir>

QString TFolderCheckStates::ParentOf(const QString &Folder)
{
  if (Folder == QLatin1String("/") || Folder.isEmpty())
    return QString();
  // The last slash is at 0 in "/music", whose parent is "/", and at 6 in "/music/rock", whose
  // parent is "/music". The null string returned above for "/" is what ends the upward walks in
  // State() and SetState().
  const qsizetype slash = Folder.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : Folder.left(slash);
}

void TFolderCheckStates::SetRoots(const QStringList &Roots)
{
  FRoots.clear();
  for (const QString &root : Roots)
    FRoots << FolderSql::StoredFolder(root);
}

bool TFolderCheckStates::isRoot(const QString &Folder) const { return FRoots.contains(Folder); }

Qt::CheckState TFolderCheckStates::State(const QString &Folder) const
{
  const QString own = FolderSql::StoredFolder(Folder);
  for (QString f = own; !f.isEmpty(); f = ParentOf(f)) {
    const auto it = FMarks.constFind(f);
    if (it != FMarks.constEnd()) {
      if (f == own)
        return Shown(it.value());
      // A mixed ancestor ends the search as well and gives Unchecked, because the wanted folders
      // below it carry marks of their own.
      return it.value() == mkChecked ? Qt::Checked : Qt::Unchecked;
    }
    if (isRoot(f))
      break;
  }
  return Qt::Unchecked;
}

// With only /m marked as checked, no roots set and /m/a and /m/b loaded, unchecking /m/a marks
// /m/b checked, turns /m into mkMixedOwnFiles and "/" into mkMixedBelowOnly. GetFolderItems() then
// lists /m/ flat and /m/b/ recursive. A State other than Unchecked sets a check.
void TFolderCheckStates::SetState(const QString &Folder, Qt::CheckState State, const TChildrenOf &ChildrenOf)
{
  const QString folder = FolderSql::StoredFolder(Folder);
  // Older marks below the folder go first; left in place, they would hide the new state from the
  // folders that carry them.
  for (auto it = FMarks.begin(); it != FMarks.end();) {
    if (it.key() != folder && FolderSql::IsAtOrBelow(it.key(), folder))
      it = FMarks.erase(it);
    else
      ++it;
  }
  if (State == Qt::Unchecked)
    FMarks.remove(folder);
  else
    FMarks.insert(folder, mkChecked);
  for (QString child = folder, parent = ParentOf(folder); !parent.isEmpty() && !isRoot(child);
       child = parent, parent = ParentOf(parent)) {
    const Qt::CheckState before = this->State(parent);
    const auto own = FMarks.constFind(parent);
    // Settled before the inserts below, which change the parent's mark and can invalidate the
    // iterator.
    const bool ownFiles = before == Qt::Checked || (own != FMarks.constEnd() && own.value() == mkMixedOwnFiles);
    QStringList children = ChildrenOf ? ChildrenOf(parent) : QStringList();
    // The changed folder has to be counted even when ChildrenOf is empty or does not report it.
    if (!children.contains(child))
      children << child;
    // The children of a checked parent keep their check through marks of their own, so that
    // they no longer lean on the parent's.
    if (before == Qt::Checked) {
      for (const QString &c : children)
        if (c != child && !FMarks.contains(c))
          FMarks.insert(c, mkChecked);
      // An unchecked child has no mark, so without this step it would still read Checked from the
      // parent in the loop below.
      FMarks.insert(parent, mkMixedOwnFiles);
    }
    bool allChecked = true, allUnchecked = true;
    for (const QString &c : children) {
      const Qt::CheckState s = this->State(c);
      allChecked = allChecked && s == Qt::Checked;
      allUnchecked = allUnchecked && s == Qt::Unchecked;
    }
    if (allChecked && ownFiles)
      FMarks.insert(parent, mkChecked);
    else if (ownFiles)
      FMarks.insert(parent, mkMixedOwnFiles);
    else if (allUnchecked)
      FMarks.remove(parent);
    else
      FMarks.insert(parent, mkMixedBelowOnly);
  }
}

QStringList TFolderCheckStates::MarkedFolders() const
{
  QStringList result;
  for (auto it = FMarks.constBegin(); it != FMarks.constEnd(); ++it)
    if (it.value() != mkMixedBelowOnly)
      result << it.key();
  result.sort();
  return result;
}

void TFolderCheckStates::GetFolderItems(TFileVolumeList &List, int VolumeId) const
{
  List.Clear();
  for (const QString &folder : MarkedFolders()) {
    const QString parent = ParentOf(folder);
    // The checked parent is already covered recursively, by its own item or by one above it. Such
    // leftover marks arise when checking the last child makes the parent checked again.
    if (!parent.isEmpty() && !isRoot(folder) && State(parent) == Qt::Checked)
      continue;
    const QString path = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    List.Add(path, VolumeId, FMarks.value(folder) == mkChecked);
  }
}

namespace AddFilesModel {

bool IsTypeChecked(const QString &FiletypeList, int TypeIndex)
{
  // The masks must stand in the list as one run in the table's order, so "*.MP2;*.MP3" does not
  // count as type 0. TypeIndex is not checked and must be a valid index of AddFileTypes.
  return FiletypeList.contains(QLatin1String(AddFileTypes[TypeIndex].Masks), Qt::CaseInsensitive);
}

QString BuildFiletypeList(const QList<int> &CheckedTypes)
{
  QString list;
  // Types 0 and 4 give "*.MP3;*.MP2;*.OGG;".
  for (int index : CheckedTypes)
    list += QLatin1String(AddFileTypes[index].Masks) + QLatin1Char(';');
  return list;
}

QString TypeCaption(const QString &Name, int TypeIndex)
{
  QString masks = QString::fromLatin1(AddFileTypes[TypeIndex].Masks).toLower();
  masks.replace(QLatin1Char(';'), QLatin1String(", "));
  return QStringLiteral("%1 (%2)").arg(Name, masks);
}

int ResolveTargetVolume(TLumoraDataModule &Module, int StoredVolumeId)
{
  if (StoredVolumeId != -1 && Module.GetLibraryIdOfVolume(StoredVolumeId) != -1)
    return StoredVolumeId;
  return Module.GetDefaultVolumeId();
}

QString VolumeLabel(TLumoraDataModule &Module, int VolumeId, const QString &UnnamedLibrary,
                    const QString &UnnamedVolume)
{
  QString library, volume;
  Module.GetLibraryAndVolumeName(VolumeId, library, volume);
  return (library.isEmpty() ? UnnamedLibrary : library) + QLatin1String(", ") +
         (volume.isEmpty() ? UnnamedVolume : volume);
}

QList<TVolumeConflict> CheckFolders(TLumoraDataModule &Module, const QStringList &Folders, int TargetVolume,
                                    const TFileVolumeList &KnownPaths,
                                    const std::function<bool(const QString &)> &IsRemovable)
{
  TFileVolumeList known;
  known.Assign(KnownPaths);
  QList<TVolumeConflict> conflicts;
  for (const QString &chosen : Folders) {
    const QString folder = FolderSql::StoredFolder(chosen);
    QString refusedBy;
    for (int i = 0; i < known.GetCount(); ++i) {
      TFileVolumeItem &root = known.GetItem(i);
      const QString path = FolderSql::StoredFolder(root.Path);
      // Both directions count: a chosen /m/a meets a root /m, and a chosen /m meets a root /m/a.
      if (!FolderSql::IsAtOrBelow(folder, path) && !FolderSql::IsAtOrBelow(path, folder))
        continue;
      if (root.VolumeID == TargetVolume)
        continue;
      if (Module.CountTracksBelowFolder(path) == 0) {
        Module.MoveRootPathToVolume(path, TargetVolume);
        // Noted in the working list too, so that the next chosen folder finds this root in the
        // target volume and passes it by.
        root.VolumeID = TargetVolume;
        continue;
      }
      if (IsRemovable && IsRemovable(folder))
        continue;
      // The loop goes on after a refusal: later roots without tracks still move, and the last
      // refusing root names the volume.
      refusedBy = Module.GetVolumeName(root.VolumeID);
    }
    if (!refusedBy.isNull())
      conflicts.append({folder, refusedBy});
  }
  return conflicts;
}

QString ConflictText(const QList<TVolumeConflict> &Conflicts, const QString &Head, const QString &Tail)
{
  QString lines;
  // One arg() call fills all three places in a single pass, so a "%2" inside a folder or volume
  // name stays as it is.
  for (const TVolumeConflict &c : Conflicts)
    lines = QStringLiteral("%1-Volume \"%2\" already contains path: \"%3\"").arg(lines, c.VolumeName, c.Folder) +
            QLatin1Char('\n');
  return Head + QLatin1String("\n\n") + lines + QLatin1String("\n\n") + Tail;
}

} // namespace AddFilesModel
