/*
 * Gives the shared data carriers their behaviour: two hooks for code elsewhere, the album texts,
 * and a list of folders with volume ids. The hooks are process-wide variables, set through the
 * Install functions and tested before each call, because calling an empty std::function throws.
 * The folder list looks up a volume by comparing normalised keys, so letter case or a trailing
 * slash in a path makes no difference.
 */
#include "core/types/L2DataTypesUnit.h"

#include "core/seams/CoreSeams.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace {
std::function<void(bool)> GFindMoreReceiver;
std::function<int()> GDefaultAddVolumeID;
} // namespace

void InstallFindMoreActiveReceiver(std::function<void(bool)> Receiver) { GFindMoreReceiver = std::move(Receiver); }
bool FindMoreActiveReceiverInstalled() { return bool(GFindMoreReceiver); }
void InstallDefaultAddVolumeID(std::function<int()> Provider) { GDefaultAddVolumeID = std::move(Provider); }
bool DefaultAddVolumeIDInstalled() { return bool(GDefaultAddVolumeID); }

TFindMoreFromSameHelper::TFindMoreFromSameHelper(int Kind, const QString &Value) : Value(Value), Kind(Kind)
{
  if (GFindMoreReceiver)
    GFindMoreReceiver(true);
}

TFindMoreFromSameHelper::~TFindMoreFromSameHelper()
{
  if (GFindMoreReceiver)
    GFindMoreReceiver(false);
}

void TAlbumTrackListItem::SetAlbumName(const QString &Name, const QString &Subtitle)
{
  AlbumName = Subtitle.isEmpty() ? Name : Name + " (" + Subtitle + ")";
}

void TAlbumTrackListItem::SetAlbumArtist(const QString &Artist)
{
  if (Artist.isEmpty())
    AlbumArtist = GetMiscString(141);
  else
    AlbumArtist = Artist.left(1).toUpper() + Artist.mid(1);
}

namespace {

QString folderKey(const QString &Path)
{
  QString clean = QDir::cleanPath(QDir(Path).absolutePath());
  // The closing "/" makes prefix tests stop at folder borders: "/Music/Rock" becomes
  // "/music/rock/", which is no prefix of "/music/rockabilly/". The root already ends in one after
  // cleanPath.
  if (!clean.endsWith('/'))
    clean += '/';
  return clean.toLower();
}

// Keeps the closing slash: "/a/b.mp3" gives "/a/", a path ending in "/" stays whole, and one
// without a slash gives an empty text.
QString folderOf(const QString &Path) { return Path.left(Path.lastIndexOf('/') + 1); }

} // namespace

void TFileVolumeList::Clear() { FItems.clear(); }

int TFileVolumeList::GetCount() const { return static_cast<int>(FItems.size()); }

TFileVolumeItem &TFileVolumeList::GetItem(int Index)
{
  if (Index < 0 || Index >= GetCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
  // The reference is invalid once the vector reallocates or is refilled, for example by Add or
  // Assign.
  return FItems[static_cast<size_t>(Index)];
}

void TFileVolumeList::Add(const QString &Path, int VolumeID, bool IncludeSubfolders)
{
  FItems.push_back({Path, VolumeID, IncludeSubfolders});
}

void TFileVolumeList::Assign(const TFileVolumeList &Other)
{
  if (&Other != this)
    FItems = Other.FItems;
}

void TFileVolumeList::GetFolders(QStringList &List) const
{
  List.clear();
  for (const TFileVolumeItem &item : FItems) {
    const QString folder = folderOf(item.Path);
    if (!List.contains(folder))
      List << folder;
  }
}

void TFileVolumeList::GetInnermostFolders(QStringList &List) const
{
  QStringList folders;
  GetFolders(folders);
  TVXAClassHelper::RemoveParentFolders(folders, List);
}

int TFileVolumeList::FindVolumeID(const QString &Path, int DefaultVolumeID, bool &NewVolume) const
{
  NewVolume = false;
  const QString wanted = folderKey(Path);
  QList<int> noted;
  for (const TFileVolumeItem &item : FItems) {
    const QString own = folderKey(item.Path);
    if ((wanted.startsWith(own) || own.startsWith(wanted)) && !noted.contains(item.VolumeID))
      noted << item.VolumeID;
  }
  // A lone -1 means that the matching items know no volume, so the default below applies just as
  // it does without a match.
  if ((!noted.isEmpty() && noted.first() != -1) || noted.size() > 1)
    return noted.first();
  int volume = DefaultVolumeID;
  if (volume == -1 && GDefaultAddVolumeID)
    volume = GDefaultAddVolumeID();
  NewVolume = true;
  return volume;
}

void TFileVolumeList::RemoveUnknownVolumes()
{
  std::erase_if(FItems, [](const TFileVolumeItem &item) { return item.VolumeID == -1; });
}

void TFileVolumeList::SortByVolume()
{
  // The stable sort keeps items of one volume in their previous order.
  std::stable_sort(FItems.begin(), FItems.end(), [](const TFileVolumeItem &A, const TFileVolumeItem &B) {
    return TVXAClassHelper::CompareIntegers(A.VolumeID, B.VolumeID) < 0;
  });
}

QString TFileVolumeList::GetListText() const
{
  QStringList lines;
  // Indexes start at 0 and are padded to two digits, so item 7 begins with "07". The path is
  // filled in last, which leaves a "%1" inside it untouched.
  for (size_t i = 0; i < FItems.size(); ++i)
    lines << QStringLiteral("%1 %2").arg(i, 2, 10, QChar('0')).arg(FItems[i].Path);
  return lines.join(QStringLiteral("\r\n"));
}
