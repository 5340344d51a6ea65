#pragma once

// The logic behind the add-files and synchronisation dialogs, kept apart from the widgets: the
// tri-state check marks of a folder tree, the folder list they give, the audio file types, the
// target volume and the check of chosen folders against the root paths of other volumes.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class TFileVolumeList;
class TLumoraDataModule;

// Check marks of a folder tree, addressed by cleaned absolute path. A folder without a mark of
// its own takes Checked from its nearest marked ancestor when that one is checked, so folders
// loaded later below a checked folder come up checked.
class TFolderCheckStates
{
public:
  // The folders of the tree that are loaded below Folder right now.
  using TChildrenOf = std::function<QStringList(const QString &Folder)>;

  Qt::CheckState State(const QString &Folder) const;
  // Sets Folder (and so every folder below it) and brings its ancestors up to date. A parent
  // with checked or mixed children, or one that was checked, shows mixed, and keeps whether its
  // own files are wanted: yes when it was checked before, no when only folders below it were
  // checked. Only a parent whose own files are wanted becomes checked again when all its loaded
  // children are: a folder the user never checked never gives its own files.
  void SetState(const QString &Folder, Qt::CheckState State, const TChildrenOf &ChildrenOf);
  void Clear() { FMarks.clear(); }
  // The top folders of the tree: marks are not carried above them. None: the tree goes up to "/".
  void SetRoots(const QStringList &Roots);

  // The checked folders and the mixed ones whose own files are wanted.
  QStringList MarkedFolders() const;
  // One item per checked or mixed folder whose parent is not fully checked: the folder with a
  // trailing "/", VolumeId, recursive for a checked folder and flat for a mixed one.
  void GetFolderItems(TFileVolumeList &List, int VolumeId) const;

  static QString ParentOf(const QString &Folder);

private:
  bool isRoot(const QString &Folder) const;

  enum TMark : quint8 { mkChecked, mkMixedOwnFiles, mkMixedBelowOnly };
  static Qt::CheckState Shown(TMark Mark) { return Mark == mkChecked ? Qt::Checked : Qt::PartiallyChecked; }

  QHash<QString, TMark> FMarks;
  QStringList FRoots;
};

// An audio file type of the add-files and synchronisation dialogs.
struct TAddFileType
{
  int FormatString; // of the "Formats" texts
  const char *Masks;
  int ImageIndex;
};

inline constexpr TAddFileType AddFileTypes[] = {
    {1, "*.MP3;*.MP2", 231}, {2, "*.FLAC;*.FLA", 234},  {3, "*.M4A;*.M4P;*.MP4;*.M4B", 235},
    {6, "*.MPC;*.MP+", 232}, {7, "*.OGG", 114},         {8, "*.WMA", 117},
    {10, "*.APE", 115},      {12, "*.WAV;*.WAVE", 306},
};
inline constexpr int WMAFileTypeIndex = 5;

namespace AddFilesModel {

// Whether the stored "Add Filetype List" holds the type's masks.
bool IsTypeChecked(const QString &FiletypeList, int TypeIndex);
// The list to store: each checked type's masks followed by ";".
QString BuildFiletypeList(const QList<int> &CheckedTypes);
// "%s (%s)": the caption and the masks lower-cased, ";" shown as ", ".
QString TypeCaption(const QString &Name, int TypeIndex);

// The stored add volume when it still belongs to a library, else the collection's default volume.
int ResolveTargetVolume(TLumoraDataModule &Module, int StoredVolumeId);
// "Library, Volume" of the volume; an empty name becomes UnnamedLibrary / UnnamedVolume.
QString VolumeLabel(TLumoraDataModule &Module, int VolumeId, const QString &UnnamedLibrary,
                    const QString &UnnamedVolume);

struct TVolumeConflict
{
  QString Folder;
  QString VolumeName;
};

// Checks every chosen folder against the known root paths of other volumes. A root that holds or
// lies in a chosen folder and belongs to another volume without tracks moves to TargetVolume (and
// stays moved); one with tracks refuses the folder, unless the folder is on a removable or
// optical drive. KnownPaths is the list GetAllVolumePaths gives; folders are compared whole
// component by whole component.
QList<TVolumeConflict> CheckFolders(TLumoraDataModule &Module, const QStringList &Folders, int TargetVolume,
                                    const TFileVolumeList &KnownPaths,
                                    const std::function<bool(const QString &)> &IsRemovable);
// The error text shown for refused folders; Head and Tail are the texts around the lines.
QString ConflictText(const QList<TVolumeConflict> &Conflicts, const QString &Head, const QString &Tail);

} // namespace AddFilesModel
