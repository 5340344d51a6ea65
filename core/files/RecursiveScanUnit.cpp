#include "core/files/RecursiveScanUnit.h"

#include "platform/FolderEntries.h"
#include "platform/Locale.h"
#include "platform/ThreadPriority.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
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
  bool Matches(const QString &Name) const
  {
    if (FEveryFile)
      return true;
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && !FExtensions.isEmpty() && HasExtension(QStringView(Name).mid(dot)))
      return true;
    return std::any_of(FPatterns.cbegin(), FPatterns.cend(),
                       [&](const QRegularExpression &p) { return p.match(Name).hasMatch(); });
  }

private:
  // A walk asks this three times a file: a short extension of plain characters is upper-cased in
  // place, without two copies of it.
  bool HasExtension(QStringView Extension) const
  {
    constexpr qsizetype kShort = 16;
    if (Extension.size() <= kShort &&
        std::all_of(Extension.begin(), Extension.end(), [](QChar C) { return C.unicode() < 0x80; })) {
      char16_t upper[kShort];
      for (qsizetype i = 0; i < Extension.size(); ++i) {
        const char16_t c = Extension.at(i).unicode();
        upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
      }
      return FExtensions.contains(QString::fromRawData(reinterpret_cast<const QChar *>(upper), Extension.size()));
    }
    return FExtensions.contains(Extension.toString().toUpper());
  }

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
  // A walk made ahead notes each folder as it was before its entries were read, and an empty file
  // of the other kind (which a later write could make one to list).
  std::vector<std::pair<QString, TFolderStamp>> *Stamps = nullptr;
  bool *EmptyOther = nullptr;

  void Folder(const QString &Path)
  {
    quint64 device = 0, inode = 0;
    if (Stamps) {
      TFolderStamp stamp;
      if (!FolderStamp(Path, stamp)) {
        // One that cannot be looked at leaves the walk unused.
        Stamps->emplace_back(Path, TFolderStamp());
        return;
      }
      device = stamp.Device;
      inode = stamp.Inode;
      if (!Entered.contains({device, inode}))
        Stamps->emplace_back(Path, stamp);
    } else if (!FolderIdentity(Path, device, inode)) {
      return;
    }
    if (Entered.contains({device, inode}))
      return;
    Entered.insert({device, inode});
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
      return;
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
        Skipped = true;
        if (e.Kind == TEntryKind::File && e.Size > 0 && Masks.Matches(e.Name))
          SkippedNames << prefix + e.Shown;
        else if (e.Kind == TEntryKind::Folder && Recursive && !e.Name.startsWith(QLatin1Char('.')))
          SkippedNames << prefix + e.Shown + QLatin1Char('/');
        continue;
      }
      if (e.Kind == TEntryKind::File) {
        if ((e.Size > 0 || TakeEmpty) && Masks.Matches(e.Name))
          if (QString full = Joined(prefix, e.Name); !Skip || !Skip(full))
            files.append({e.Name, std::move(full), e.Modified});
        if (Others && e.Size > 0 && Others->Matches(e.Name))
          others << e.Name;
        else if (EmptyOther && Others && e.Size <= 0 && Others->Matches(e.Name))
          *EmptyOther = true;
      } else if (Recursive && !e.Name.startsWith(QLatin1Char('.'))) {
        folders << e.Name;
      }
    }
    SortNaturally(files, [](const TFound &File) -> const QString & { return File.Name; });
    const auto nameOf = [](const QString &Name) -> const QString & { return Name; };
    SortNaturally(folders, nameOf);
    for (TFound &f : files) {
      Files << std::move(f.FullName);
      if (Times)
        *Times << f.Modified;
    }
    if (Others) {
      SortNaturally(others, nameOf);
      for (const QString &name : std::as_const(others))
        *OtherFiles << Joined(prefix, name);
    }
    for (const QString &f : folders)
      Folder(prefix + f);
  }
};

struct TWalkAheadNotes
{
  std::vector<std::pair<QString, TFolderStamp>> Stamps;
  bool EmptyOther = false;
};

// Set in the thread of a walk made ahead while it walks: what its scan notes of the tree.
thread_local TWalkAheadNotes *tAheadNotes = nullptr;

// The coarsest step of a file system's times (FAT's two seconds): a folder changed within it
// before the walk could change again after it and keep its time.
constexpr qint64 kTimeStepNs = 2'000'000'000;

struct TWalkAhead
{
  std::mutex Mutex;
  std::thread Thread;
  QString Folder, Masks, OtherMasks;
  qint64 StartedNs = 0;
  std::unique_ptr<TRecursiveScan> Scan;
  std::unique_ptr<TWalkAheadNotes> Notes;

  // With the mutex held.
  void Forget()
  {
    if (Thread.joinable())
      Thread.join();
    Scan.reset();
    Notes.reset();
    Folder.clear();
  }
  ~TWalkAhead()
  {
    const std::lock_guard lock(Mutex);
    Forget();
  }
};

TWalkAhead &walkAhead()
{
  static TWalkAhead ahead;
  return ahead;
}

qint64 nowNs()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

} // namespace

void TRecursiveScan::StartWalkAhead(const QString &Folder, const QString &Masks, const QString &OtherMasks)
{
  TWalkAhead &ahead = walkAhead();
  const std::lock_guard lock(ahead.Mutex);
  ahead.Forget();
  ahead.Folder = QDir::cleanPath(Folder);
  ahead.Masks = Masks;
  ahead.OtherMasks = OtherMasks;
  ahead.StartedNs = nowNs();
  ahead.Scan = std::make_unique<TRecursiveScan>();
  ahead.Notes = std::make_unique<TWalkAheadNotes>();
  TRecursiveScan *scan = ahead.Scan.get();
  scan->TakeEmptyFiles = true;
  scan->OtherMasks = OtherMasks;
  ahead.Thread = std::thread([scan, notes = ahead.Notes.get(), folder = ahead.Folder, masks = Masks] {
    LumoraThreadPriority::NameCurrentThread("TWalkAhead");
    tAheadNotes = notes;
    scan->ScanFolder(folder, masks);
    tAheadNotes = nullptr;
  });
}

void TRecursiveScan::DiscardWalkAhead()
{
  TWalkAhead &ahead = walkAhead();
  const std::lock_guard lock(ahead.Mutex);
  ahead.Forget();
}

bool TRecursiveScan::TakeWalkAhead(const QString &Folder, const QString &Masks)
{
  TWalkAhead &ahead = walkAhead();
  std::unique_ptr<TRecursiveScan> walked;
  std::unique_ptr<TWalkAheadNotes> notes;
  qint64 started = 0;
  bool fits = false;
  {
    const std::lock_guard lock(ahead.Mutex);
    if (!ahead.Scan)
      return false;
    if (ahead.Thread.joinable())
      ahead.Thread.join();
    fits = ahead.Folder == QDir::cleanPath(Folder) && ahead.Masks == Masks && ahead.OtherMasks == OtherMasks &&
           TakeEmptyFiles && !Skip && !KeepTimes;
    started = ahead.StartedNs;
    walked = std::move(ahead.Scan);
    notes = std::move(ahead.Notes);
    ahead.Forget();
  }
  // A file named alone has no folder to tell its change by.
  if (!fits || !notes || notes->Stamps.empty() || notes->EmptyOther)
    return false;
  for (const auto &[path, stamp] : notes->Stamps) {
    TFolderStamp now;
    if (stamp.Modified >= started - kTimeStepNs || !FolderStamp(path, now) || !(now == stamp))
      return false;
  }
  Files = std::move(walked->Files);
  Times.clear();
  OtherFiles = std::move(walked->OtherFiles);
  HasSkippedNames = HasSkippedNames || walked->HasSkippedNames;
  SkippedNames << walked->SkippedNames;
  return true;
}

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
             {}};
  if (tAheadNotes) {
    walk.Stamps = &tAheadNotes->Stamps;
    walk.EmptyOther = &tAheadNotes->EmptyOther;
  }
  walk.Folder(root);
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
