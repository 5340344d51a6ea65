#include "core/files/RecursiveScanUnit.h"

#include "platform/FolderEntries.h"
#include "platform/Locale.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <utility>
#include <vector>

using namespace LumoraFolderEntries;

namespace {

bool IsPlainExtension(QStringView Text)
{
  return std::none_of(Text.begin(), Text.end(), [](QChar C) {
    return C == QLatin1Char('*') || C == QLatin1Char('?') || C == QLatin1Char('[') || C == QLatin1Char('.');
  });
}

class TMaskSet
{
public:
  explicit TMaskSet(const QString &Masks)
  {
    if (!Masks.contains(QLatin1Char(';')))
      return;
    for (const QString &mask : Masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString upper = mask.trimmed().toUpper();
      if (upper.isEmpty())
        continue;
      FAny = true;
      if (upper == QLatin1String("*.*") || upper == QLatin1String("*"))
        FEveryFile = true;
      // A scan is made per folder, thousands of times for a large tree: no expression is built
      // to tell a plain extension.
      else if (upper.startsWith(QLatin1String("*.")) && IsPlainExtension(QStringView(upper).mid(2)))
        FExtensions.insert(upper.mid(1));
      else
        FPatterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(upper),
                                            QRegularExpression::CaseInsensitiveOption));
    }
  }
  bool Empty() const { return !FAny; }
  // Without patterns the masks hold no expression, which one thread at a time may match.
  bool PlainOnly() const { return FPatterns.isEmpty(); }
  bool Matches(const QString &Name) const
  {
    if (FEveryFile)
      return true;
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && FExtensions.contains(Name.mid(dot).toUpper()))
      return true;
    return std::any_of(FPatterns.cbegin(), FPatterns.cend(),
                       [&](const QRegularExpression &p) { return p.match(Name).hasMatch(); });
  }

private:
  bool FAny = false;
  bool FEveryFile = false;
  QSet<QString> FExtensions;
  QList<QRegularExpression> FPatterns;
};

// Natural order, texts that collate alike in code-point order. A folder of thousands of files is
// sorted by keys made once per name: a collation in every comparison took a third of the time of
// listing and reading such a folder in the file browser.
template <typename T, typename TNameOf> void SortNaturally(QList<T> &Items, TNameOf NameOf)
{
  if (Items.size() < 2)
    return;
  std::vector<std::pair<QCollatorSortKey, qsizetype>> keyed;
  keyed.reserve(size_t(Items.size()));
  for (qsizetype i = 0; i < Items.size(); ++i)
    keyed.emplace_back(LumoraLocale::NaturalSortKey(NameOf(Items.at(i))), i);
  std::sort(keyed.begin(), keyed.end(), [&](const auto &A, const auto &B) {
    const int c = A.first.compare(B.first);
    return c != 0 ? c < 0 : NameOf(Items.at(A.second)) < NameOf(Items.at(B.second));
  });
  QList<T> sorted;
  sorted.reserve(Items.size());
  for (const auto &entry : keyed)
    sorted.append(std::move(Items[entry.second]));
  Items = std::move(sorted);
}

QString WithSlash(const QString &Folder)
{
  return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

// A scan of a large collection keeps every name for as long as its files are added: each takes
// only its own length (an appended text reserves room to grow, nearly twice the name).
QString Joined(const QString &Folder, const QString &Name)
{
  QString full;
  full.reserve(Folder.size() + Name.size());
  full.append(Folder).append(Name);
  return full;
}

// What one folder holds for a walk, sorted: its files, the other files, the subfolders to enter
// and the names left out for not decoding.
struct TFolderRead
{
  bool Found = false;  // the folder is there (Device and Inode tell it)
  bool Listed = false; // and it could be read
  quint64 Device = 0, Inode = 0;
  QStringList Files;
  QList<qint64> Times;
  QStringList OtherFiles;
  QStringList Folders; // full names, in natural order
  bool Skipped = false;
  QStringList SkippedNames;
};

// Folders of a large tree are read by several threads at once: listing them is most of a walk's
// time and each folder reads alike whoever reads it. The walk itself still goes in order, one
// folder after the other, taking what was read ahead; what was not (a folder reached twice, by a
// link) it reads itself, so that its result is that of a walk in one thread.
constexpr int kReadingThreads = 4;

struct TWalk
{
  const TMaskSet &Masks;
  bool Recursive;
  const std::function<bool(const QString &)> &Skip;
  QStringList &Files;
  QList<qint64> *Times;
  bool &Skipped;
  QStringList &SkippedNames;
  bool TakeEmpty;
  const TMaskSet *Others;
  QStringList *OtherFiles;
  QSet<QPair<quint64, quint64>> Entered;
  QHash<QString, TFolderRead> ReadAhead;

  // Touches nothing of the walk but what it reads: it runs in the reading threads.
  TFolderRead Read(const QString &Path) const
  {
    TFolderRead read;
    if (!FolderIdentity(Path, read.Device, read.Inode))
      return read;
    read.Found = true;
    QList<TFolderEntry> entries;
    const QString prefix = WithSlash(Path);
    // Files that no mask takes, or that the caller knows, need not be looked at.
    const auto leaveOut = [&](const QString &Name) {
      return (!Masks.Matches(Name) || (Skip && Skip(prefix + Name))) && !(Others && Others->Matches(Name));
    };
    // Without times, a file taken whatever its size and a folder need only the folder's record.
    const auto noLook = [&](const QString &Name, bool IsFolder) {
      return Times == nullptr && (IsFolder || (TakeEmpty && !(Others && Others->Matches(Name))));
    };
    if (!ReadFolderEntries(Path, entries, leaveOut, noLook))
      return read;
    read.Listed = true;
    struct TFound
    {
      QString Name, FullName;
      qint64 Modified;
    };
    QList<TFound> files;
    QStringList others;
    QStringList folders;
    for (const TFolderEntry &e : entries) {
      if (e.Kind == TEntryKind::Other)
        continue;
      if (!e.Representable) {
        read.Skipped = true;
        if (e.Kind == TEntryKind::File && e.Size > 0 && Masks.Matches(e.Name))
          read.SkippedNames << prefix + e.Shown;
        else if (e.Kind == TEntryKind::Folder && Recursive && !e.Name.startsWith(QLatin1Char('.')))
          read.SkippedNames << prefix + e.Shown + QLatin1Char('/');
        continue;
      }
      if (e.Kind == TEntryKind::File) {
        if ((e.Size > 0 || TakeEmpty) && Masks.Matches(e.Name))
          if (QString full = Joined(prefix, e.Name); !Skip || !Skip(full))
            files.append({e.Name, std::move(full), e.Modified});
        if (Others && e.Size > 0 && Others->Matches(e.Name))
          others << e.Name;
      } else if (Recursive && !e.Name.startsWith(QLatin1Char('.'))) {
        folders << e.Name;
      }
    }
    SortNaturally(files, [](const TFound &File) -> const QString & { return File.Name; });
    const auto nameOf = [](const QString &Name) -> const QString & { return Name; };
    SortNaturally(folders, nameOf);
    read.Files.reserve(files.size());
    for (TFound &f : files) {
      read.Files << std::move(f.FullName);
      if (Times)
        read.Times << f.Modified;
    }
    if (Others) {
      SortNaturally(others, nameOf);
      for (const QString &name : std::as_const(others))
        read.OtherFiles << Joined(prefix, name);
    }
    for (const QString &f : std::as_const(folders))
      read.Folders << prefix + f;
    return read;
  }

  // Reads the folders below those of Root ahead of the walk, each folder once however many links
  // lead to it.
  void ReadAheadBelow(const TFolderRead &Root)
  {
    QMutex lock;
    QSet<QPair<quint64, quint64>> seen{{Root.Device, Root.Inode}};
    QThreadPool pool;
    pool.setMaxThreadCount(kReadingThreads);
    std::function<void(const QString &)> readBelow = [&](const QString &Path) {
      TFolderRead read = Read(Path);
      const QStringList folders = read.Folders;
      {
        QMutexLocker locked(&lock);
        if (read.Found && !FirstSeen(seen, read))
          return;
        ReadAhead.insert(Path, std::move(read));
      }
      for (const QString &folder : folders)
        pool.start([&readBelow, folder] { readBelow(folder); });
    };
    for (const QString &folder : Root.Folders)
      pool.start([&readBelow, folder] { readBelow(folder); });
    pool.waitForDone();
  }

  // True the first time a folder is seen.
  static bool FirstSeen(QSet<QPair<quint64, quint64>> &Seen, const TFolderRead &Read)
  {
    const QPair<quint64, quint64> identity{Read.Device, Read.Inode};
    if (Seen.contains(identity))
      return false;
    Seen.insert(identity);
    return true;
  }

  void Walk(const QString &Root)
  {
    const TFolderRead root = Read(Root);
    // Patterns and the caller's Skip are asked from this thread only; a folder without subfolders
    // has nothing to read ahead.
    if (root.Listed && Recursive && root.Folders.size() > 1 && !Skip && Masks.PlainOnly() &&
        (!Others || Others->PlainOnly()))
      ReadAheadBelow(root);
    Take(root);
  }

  // The folder's part of the walk as one thread would make it.
  void Take(const TFolderRead &Folder)
  {
    if (!Folder.Found || Entered.contains({Folder.Device, Folder.Inode}))
      return;
    Entered.insert({Folder.Device, Folder.Inode});
    if (!Folder.Listed)
      return;
    Skipped = Skipped || Folder.Skipped;
    SkippedNames << Folder.SkippedNames;
    Files << Folder.Files;
    if (Times)
      *Times << Folder.Times;
    if (Others)
      *OtherFiles << Folder.OtherFiles;
    for (const QString &folder : Folder.Folders) {
      const auto ahead = ReadAhead.find(folder);
      if (ahead == ReadAhead.end()) {
        Take(Read(folder));
        continue;
      }
      const TFolderRead read = std::move(ahead.value());
      ReadAhead.erase(ahead);
      Take(read);
    }
  }
};

} // namespace

void TRecursiveScan::Scan(const QString &Folder, const QString &Masks, bool Recursive)
{
  Files.clear();
  Times.clear();
  OtherFiles.clear();
  const TMaskSet masks(Masks);
  const TMaskSet others(OtherMasks);
  if ((masks.Empty() && others.Empty()) || Folder.isEmpty())
    return;
  QString root = QDir::cleanPath(Folder);
  // A list of files to add names the files themselves: a file the masks take is its own result.
  if (const QFileInfo single(root); single.isFile()) {
    if ((single.size() > 0 || TakeEmptyFiles) && masks.Matches(single.fileName()) && (!Skip || !Skip(root)) &&
        IsRepresentableName(root)) {
      Files << root;
      if (KeepTimes)
        Times << single.lastModified().toSecsSinceEpoch();
    }
    if (!others.Empty() && single.size() > 0 && others.Matches(single.fileName()) && Representable(root))
      OtherFiles << root;
    return;
  }
  TWalk walk{masks,
             Recursive,
             Skip,
             Files,
             KeepTimes ? &Times : nullptr,
             HasSkippedNames,
             SkippedNames,
             TakeEmptyFiles,
             others.Empty() ? nullptr : &others,
             &OtherFiles,
             {},
             {}};
  walk.Walk(root);
}

void TRecursiveScan::ScanFolder(const QString &Folder, const QString &Masks) { Scan(Folder, Masks, true); }

void TRecursiveScan::ScanFolderFlat(const QString &Folder, const QString &Masks) { Scan(Folder, Masks, false); }

void TRecursiveScan::CollectFiles(const QString &Masks, const QStringList &Folders, QStringList &Files)
{
  Files.clear();
  TRecursiveScan scan;
  for (const QString &folder : Folders) {
    scan.ScanFolder(folder, Masks);
    Files << scan.Files;
  }
}

bool TRecursiveScan::Representable(const QString &Name)
{
  return !Name.contains(QChar::ReplacementCharacter) && QFile::decodeName(QFile::encodeName(Name)) == Name;
}

bool TRecursiveScan::IsRepresentableName(const QString &Name)
{
  const bool representable = Representable(Name);
  if (!representable) {
    HasSkippedNames = true;
    SkippedNames << Name;
  }
  return representable;
}
