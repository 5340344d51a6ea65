/*
 * Draws the shared picture lists at start-up, swaps in pictures from the desktop's icon theme
 * where it has them, and then picks the icons that stand for computer, desktop, documents and
 * drives. The constructor must fill the lists first, because LoadShellIcons overwrites fixed
 * positions or appends behind them. Drive icons follow the mount table, which ReadMounts parses
 * and MountKindOfType sorts by file-system type. The module is reached through one global pointer,
 * from which SmallImageIcon builds its icons.
 */
#include "ui/look/ResourceDataModuleUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/CommandLine.h"
#include "ui/look/ThemeIconsUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

namespace {

// Null until SetResourceDataModule is called. The pointer is only stored, so ownership stays with
// the caller, who must reset it before deleting the module.
TResourceDataModule *GModule = nullptr;

// A plain glyph for position Index of a list: a rounded square whose colour tells lists apart.
QList<QPixmap> drawList(int Count, QSize Size, int Hue)
{
  QList<QPixmap> list;
  for (int i = 0; i < Count; ++i) {
    QPixmap pixmap(Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hue advances by 37 degrees per position and wraps at 360: with Hue 200, position 5 gets
    // 385 % 360 = 25. As 37 and 360 share no factor, the 332 pictures of the small list all get
    // different hues.
    painter.setBrush(QColor::fromHsv((Hue + i * 37) % 360, 120, 210));
    painter.setPen(QColor::fromHsv((Hue + i * 37) % 360, 160, 120));
    painter.drawRoundedRect(QRectF(1.5, 1.5, Size.width() - 3, Size.height() - 3), 3, 3);
    list << pixmap;
  }
  return list;
}

// Rating frames 0..10: five stars, half a star per step.
QList<QPixmap> drawRatings(int Count, QSize Size)
{
  QList<QPixmap> list;
  const int stars = std::max(1, Size.width() / 16);
  for (int frame = 0; frame < Count; ++frame) {
    QPixmap pixmap(Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int star = 0; star < stars; ++star) {
      // Counting from 0, star n is full from frame 2n + 2 and half at frame 2n + 1. Frame 5 of the
      // 80 pixel wide list thus shows stars 0 and 1 full, star 2 in the half colour and the other
      // two grey.
      const QColor color = frame >= 2 * (star + 1) ? QColor(255, 200, 0)
                           : frame == 2 * star + 1 ? QColor(200, 150, 40)
                                                   : QColor(170, 170, 170);
      painter.fillRect(star * 16 + 3, 3, 10, 10, color);
    }
    list << pixmap;
  }
  return list;
}

// The artist marks: one head and shoulders for a person, two for a group.
QPixmap drawPeople(int Count)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(40, 70, 120));
  const QColor colours[] = {QColor(90, 140, 210), QColor(140, 180, 230)};
  // Painted from last to first so that the front figure covers the one behind it. Count must be 1
  // or 2, as there are two colours; for two figures the centres lie at x 5.5 and 10.5.
  for (int i = Count - 1; i >= 0; --i) {
    const qreal x = Count == 1 ? 8 : 5.5 + 5 * i;
    painter.setBrush(colours[i]);
    painter.drawEllipse(QPointF(x, 5), 2.8, 2.8);
    painter.drawChord(QRectF(x - 5, 9, 10, 12), 0, 180 * 16);
  }
  return pixmap;
}

QPixmap smallIcon(const QIcon &Icon) { return Icon.isNull() ? QPixmap() : Icon.pixmap(16, 16); }

// The pictures of the lists that the desktop's icon theme has, by list position and freedesktop
// name. Ratings and the program's own marks have no theme picture and stay drawn.
struct TThemePicture
{
  int Index;
  const char *Name;
};
constexpr TThemePicture kSmallPictures[] = {
    {siClosedFolder, "folder"},
    {siFixedDrive, "drive-harddisk"},
    {siCDDrive, "media-optical"},
    {siNetworkNeighbourhood, "network-workgroup"},
    {siNetworkDrive, "folder-remote"},
    {siOpenFolder, "folder-open"},
    {siComputer, "computer"},
    {siDesktop, "user-desktop"},
    {siDocuments, "folder-documents"},
    {siRemoteDrive, "folder-remote"},
    {siPlayNow, "media-playback-start"},
    {siEnqueueNext, "media-skip-forward"},
    {siAddToQueueEnd, "list-add"},
};
// "View Details", "View Thumbnails", "Now Playing", "Summary", "QTE" (quick edit) and the queue.
constexpr TThemePicture kTabPictures[] = {
    {0, "view-list"},          {1, "view-grid"},     {2, "media-playback-start"},
    {3, "dialog-information"}, {4, "document-edit"}, {5, "view-media-playlist"},
};

// Overwrites only positions that exist and whose name the theme knows. The others keep the picture
// already in List, so the list must be drawn before this runs.
template <size_t N> void takeThemePictures(QList<QPixmap> &List, const TThemePicture (&Pictures)[N], QSize Size)
{
  for (const TThemePicture &picture : Pictures) {
    const QIcon icon = ThemeIcon(QLatin1String(picture.Name));
    if (!icon.isNull() && picture.Index < List.size())
      List[picture.Index] = icon.pixmap(Size);
  }
}

} // namespace

// Compares the exact type name. A type in none of the lists, such as tmpfs or proc, gives mkOther,
// which LoadShellIcons skips without touching the mount point; a network type added to the fixed
// list would be probed there.
TMountKind MountKindOfType(const QString &Type)
{
  static const QStringList network{"nfs", "nfs4", "cifs", "smb3",      "smbfs", "fuse.sshfs",
                                   "afs", "9p",   "ceph", "glusterfs", "davfs", "fuse.davfs2"};
  static const QStringList cd{"iso9660", "udf"};
  static const QStringList fixed{"ext2",     "ext3", "ext4",  "xfs",  "btrfs", "f2fs",    "jfs",
                                 "reiserfs", "vfat", "exfat", "ntfs", "ntfs3", "fuseblk", "zfs"};
  if (network.contains(Type))
    return mkNetwork;
  if (cd.contains(Type))
    return mkCD;
  if (fixed.contains(Type))
    return mkFixed;
  return mkOther;
}

// A line like "/dev/sda1 / ext4 rw 0 0" gives Device "/dev/sda1", Root "/" and Type "ext4"; the
// other fields are dropped. A file that cannot be opened gives an empty list, and so does an empty
// file.
QList<TMountEntry> ReadMounts(const QString &MountsFile)
{
  QList<TMountEntry> mounts;
  QFile file(MountsFile);
  if (!file.open(QIODevice::ReadOnly))
    return mounts;
  for (const QByteArray &line : file.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3)
      continue;
    // Blanks in mount points are written as \040.
    QString root = QString::fromUtf8(fields.at(1)).replace(QLatin1String("\\040"), QLatin1String(" "));
    mounts.append({QString::fromUtf8(fields.at(0)), root, QString::fromUtf8(fields.at(2))});
  }
  return mounts;
}

// Needs a QGuiApplication, as pixmaps do. The module does not register itself:
// ResourceDataModule() returns it only after SetResourceDataModule.
TResourceDataModule::TResourceDataModule()
{
  LogMessage(QStringLiteral("TResourceDataModule.Create"), llBegin);
  PngImageList = drawList(37, {24, 24}, 200);
  ToolbarPngImageList16x16 = drawList(37, {16, 16}, 200);
  SmallPngImageList = drawList(siSmallImageCount, {16, 16}, 30);
  HeaderPngImageList = drawList(26, {16, 16}, 100);
  TabsPngImageList = drawList(6, {16, 16}, 160);
  RatingPngImageList = drawRatings(11, {80, 16});
  RatingSmallPngImageList = drawRatings(3, {16, 16});
  ReleaseTypePngImageList = drawList(14, {16, 16}, 250);
  QualityPngImageList = drawList(6, {16, 16}, 120);
  PopularityPngImageList = drawList(11, {16, 16}, 0);
  VolumeCategoryPngImageList = drawList(21, {16, 16}, 280);
  MTPPngImageList = drawList(1, {16, 16}, 320);
  // Both positions exist only because the list was drawn with siSmallImageCount pictures. The
  // theme table names neither, so the figures survive the next step.
  SmallPngImageList[siPerson] = drawPeople(1);
  SmallPngImageList[siGroup] = drawPeople(2);
  takeThemePictures(SmallPngImageList, kSmallPictures, {16, 16});
  takeThemePictures(TabsPngImageList, kTabPictures, {16, 16});
  LogMessage(QStringLiteral("TResourceDataModule.Create"), llEnd);
}

void TResourceDataModule::LoadShellIcons() { LoadShellIcons(QCoreApplication::arguments(), ReadMounts()); }

void TResourceDataModule::LoadShellIcons(const QStringList &Arguments, const QList<TMountEntry> &Mounts)
{
  if (FindCmdLineSwitch(Arguments, QStringLiteral("NOSYSICONS"))) {
    ComputerImage = siComputer;
    DesktopImage = siDesktop;
    DocumentsImage = siDocuments;
    CDDriveImage = siCDDrive;
    FixedDriveImage = siFixedDrive;
    RemoteDriveImage = siRemoteDrive;
    return;
  }
  const QFileIconProvider provider;
  // Adds the icon behind the existing pictures and returns its position, or returns Builtin for a
  // null icon. On a freshly built list the computer gets 332, the desktop 333 and the documents
  // 334 if all three icons exist.
  auto append = [&](const char *Name, const QPixmap &Icon, int Builtin) {
    LogMessage(QString::fromLatin1(Name), llInfo);
    if (Icon.isNull())
      return Builtin;
    SmallPngImageList.append(Icon);
    return int(SmallPngImageList.size()) - 1;
  };
  // Keeps the position, so code that uses the fixed index gets the desktop's icon; a null icon
  // leaves the built-in picture in place.
  auto replace = [&](int Index, const QPixmap &Icon) {
    if (!Icon.isNull())
      SmallPngImageList[Index] = Icon;
  };
  ComputerImage = append("CSIDL_DRIVES", smallIcon(provider.icon(QFileIconProvider::Computer)), siComputer);
  DesktopImage = append("CSIDL_DESKTOP", smallIcon(provider.icon(QFileIconProvider::Desktop)), siDesktop);
  DocumentsImage =
      append("CSIDL_PERSONAL",
             smallIcon(provider.icon(QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)))),
             siDocuments);
  replace(siNetworkNeighbourhood, smallIcon(provider.icon(QFileIconProvider::Network)));
  LogMessage(QStringLiteral("PATH_ICON"), llInfo);
  const QPixmap folder = smallIcon(provider.icon(QFileInfo(QCoreApplication::applicationDirPath())));
  replace(siClosedFolder, folder);
  replace(siOpenFolder, folder);

  LogMessage(QStringLiteral("Fetch drive icons"), llInfo);
  // The first usable mount of each kind decides, and the search ends once all three are set. Fixed
  // and CD icons replace their built-in picture in place, while the network icon is appended.
  for (const TMountEntry &mount : Mounts) {
    if (FixedDriveImage >= 0 && CDDriveImage >= 0 && RemoteDriveImage >= 0)
      break;
    const TMountKind kind = MountKindOfType(mount.Type);
    if (kind == mkNetwork) {
      // Never stat a network mount here: a stale server would hold up the start for minutes.
      if (RemoteDriveImage < 0) {
        const QPixmap icon = smallIcon(provider.icon(QFileIconProvider::Network));
        RemoteDriveImage = icon.isNull() ? siRemoteDrive : append("Remote drive", icon, siRemoteDrive);
      }
      continue;
    }
    // isDir touches the file system, so this test must stay behind the network branch.
    if (kind == mkOther || !QFileInfo(mount.Root).isDir())
      continue;
    if (kind == mkFixed && FixedDriveImage < 0) {
      replace(siFixedDrive, smallIcon(provider.icon(QFileIconProvider::Drive)));
      FixedDriveImage = siFixedDrive;
    } else if (kind == mkCD && CDDriveImage < 0) {
      replace(siCDDrive, smallIcon(provider.icon(QFileIconProvider::Drive)));
      CDDriveImage = siCDDrive;
    }
  }
  // Without a network mount the remote drive falls back to position 147. The fixed and CD
  // positions have no such fallback and stay at -1, for which SmallImageIcon gives the null icon.
  if (RemoteDriveImage < 0)
    RemoteDriveImage = siNetworkDrive;
}

TResourceDataModule *ResourceDataModule() { return GModule; }
void SetResourceDataModule(TResourceDataModule *Module) { GModule = Module; }

QIcon SmallImageIcon(int Index, int SelectedIndex)
{
  const TResourceDataModule *resources = ResourceDataModule();
  if (!resources || Index < 0 || Index >= resources->SmallPngImageList.size())
    return {};
  // The icon keeps the pictures it was made with, so one built before LoadShellIcons does not
  // change when that call replaces them in the list.
  QIcon icon(resources->SmallPngImageList.at(Index));
  if (SelectedIndex >= 0 && SelectedIndex < resources->SmallPngImageList.size())
    icon.addPixmap(resources->SmallPngImageList.at(SelectedIndex), QIcon::Selected);
  return icon;
}
