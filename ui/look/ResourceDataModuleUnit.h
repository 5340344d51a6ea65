#pragma once

#include <QList>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

// Fixed positions of the small image list that later code relies on; extend here, nowhere else.
enum TSmallImageIndex : int {
  siClosedFolder = 88,
  siPlayNow = 61,
  siPerson = 131,
  siFixedDrive = 143,
  siCDDrive = 144,
  siNetworkNeighbourhood = 146,
  siNetworkDrive = 147,
  siOpenFolder = 152,
  siGroup = 183,
  siAddToQueueEnd = 247,
  siEnqueueNext = 291,
  siComputer = 328,
  siDesktop = 329,
  siDocuments = 330,
  siRemoteDrive = 331,
  siSmallImageCount = 332,
};

// A mounted file system as /proc/self/mounts names it.
struct TMountEntry
{
  QString Device;
  QString Root;
  QString Type;
};

enum TMountKind { mkOther, mkFixed, mkCD, mkNetwork };
// The kind of a file-system type; network types are never probed, so that a stale server cannot
// block the start.
TMountKind MountKindOfType(const QString &Type);
QList<TMountEntry> ReadMounts(const QString &MountsFile = QStringLiteral("/proc/self/mounts"));

// The program's shared image lists, drawn at start-up, and the positions of the desktop's own
// icons for computer, desktop, documents and drives in the small list.
class TResourceDataModule
{
public:
  TResourceDataModule();

  QList<QPixmap> PngImageList;               // 37, 24x24
  QList<QPixmap> ToolbarPngImageList16x16;   // 37
  QList<QPixmap> SmallPngImageList;          // 332, and the desktop's icons
  QList<QPixmap> HeaderPngImageList;         // 26
  QList<QPixmap> TabsPngImageList;           // 6
  QList<QPixmap> RatingPngImageList;         // 11, 80x16
  QList<QPixmap> RatingSmallPngImageList;    // 3
  QList<QPixmap> ReleaseTypePngImageList;    // 14
  QList<QPixmap> QualityPngImageList;        // 6
  QList<QPixmap> PopularityPngImageList;     // 11
  QList<QPixmap> VolumeCategoryPngImageList; // 21
  QList<QPixmap> MTPPngImageList;            // 1

  int ComputerImage = -1;
  int DocumentsImage = -1;
  int DesktopImage = -1;
  int CDDriveImage = -1;
  int FixedDriveImage = -1;
  int RemoteDriveImage = -1;

  // Takes the desktop's icons into the small list (the built-in ones with "NOSYSICONS").
  void LoadShellIcons(const QStringList &Arguments, const QList<TMountEntry> &Mounts);
  void LoadShellIcons();
};

// The program-wide instance the main window creates.
TResourceDataModule *ResourceDataModule();
void SetResourceDataModule(TResourceDataModule *Module);
// Picture Index of the small list as an icon, with picture SelectedIndex for a selected row when
// it is given; the null icon while there is no list or no such picture.
QIcon SmallImageIcon(int Index, int SelectedIndex = -1);
