/*
 * Provides the parts for making and restoring a backup: registry text filtering, an index file,
 * database copies and checks, a zip writer and reader, and a status panel. The database, copy and
 * zip functions return false on failure and put the reason in Error if the caller passed one.
 * TZipReader carries state between calls: Open fills FNames and FSizes, whose positions are the
 * archive's entry numbers, and the extract methods work from these lists, so Open has to succeed
 * first. ExtractEntry can take the index file out ahead; ExtractAll then passes over it.
 */
#include "management/backup/BackupArchiveUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <zip.h>

namespace BackupArchive {

namespace BackupArchiveUnit_cpp {

// The key paths in ProgramBranches start with a backslash, because they are appended to this as
// they are.
const QString kUserRoot = QStringLiteral("HKEY_CURRENT_USER");

// Path parts of a key or an entry name, "/" and "\" both separating, empty parts dropped.
QStringList pathParts(const QString &Path)
{
  // ExtractAll and extract both build their targets from these parts and so arrive at the same
  // file. "a\b//c" gives a, b and c.
  QStringList parts;
  for (const QString &part : QString(Path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')))
    if (!part.isEmpty())
      parts << part;
  return parts;
}

// The section of a key line as the importer reads it: the text inside the last "]", trimmed.
QString sectionOf(const QString &Entry)
{
  // "[-Key]" gives "-Key"; IsProgramSection deals with the minus sign. Without a "]" the section
  // is empty, and FilterRegistryText drops it.
  const qsizetype close = Entry.lastIndexOf(QLatin1Char(']'));
  return close < 0 ? QString() : Entry.mid(1, close - 1).trimmed();
}

// The value name of a value line as the importer reads it; false for a line it would refuse.
bool valueNameOf(const QString &Entry, QString &Name)
{
  Name.clear();
  // "@" stands for a key's default value: accepted, with an empty name.
  if (Entry.startsWith(QLatin1Char('@')))
    return true;
  if (!Entry.startsWith(QLatin1Char('"')))
    return false;
  // A backslash takes the next character as it is, so an escaped quote does not end the name:
  // "a\"b"=1 gives a"b. Without a closing quote the loop runs out and the line is refused.
  for (qsizetype i = 1; i < Entry.size(); ++i) {
    const QChar c = Entry.at(i);
    if (c == QLatin1Char('\\') && i + 1 < Entry.size())
      Name += Entry.at(++i);
    else if (c == QLatin1Char('"'))
      return true;
    else
      Name += c;
  }
  return false;
}

void setError(QString *Error, const QString &Text)
{
  if (Error)
    *Error = Text;
}

QString zipError(zip_t *Archive) { return QString::fromUtf8(zip_strerror(Archive)); }

// libzip's text for the error code zip_open reports.
QString openError(int Code)
{
  // A failed zip_open returns no archive to ask, so the text has to come from the bare code.
  zip_error_t error;
  zip_error_init_with_code(&error, Code);
  const QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

} // namespace BackupArchiveUnit_cpp

using namespace BackupArchiveUnit_cpp;

const QList<TBranch> &ProgramBranches()
{
  static const QList<TBranch> branches = {
      {"dbe", "\\Software\\Tessolvane Design\\Lumora 2007\\DBE"},
      {"mp3e", "\\Software\\Tessolvane Design\\Lumora 2007\\MP3E"},
      {"Preferences", "\\Software\\Tessolvane Design\\Lumora 2007\\Preferences"},
      {"TagEditors", "\\Software\\Tessolvane Design\\Lumora 2007\\Tag Editors"},
      {"Tools", "\\Software\\Tessolvane Design\\Lumora 2007\\Tools"},
      {"Wizards", "\\Software\\Tessolvane Design\\Lumora 2007\\Wizards"},
  };
  return branches;
}

QString BranchSection(const TBranch &Branch) { return kUserRoot + QLatin1String(Branch.KeyPath); }

// Compares whole path parts without regard to case, so a branch and the keys below it match, but
// not a key that merely starts with the same letters: ...\Tools\X belongs to ...\Tools, ...\Tools2
// does not.
bool IsProgramSection(const QString &Section)
{
  QString inner = Section.trimmed();
  // A leading minus marks a key to be deleted; it has to pass the same test as a key to be
  // written.
  if (inner.startsWith(QLatin1Char('-')))
    inner = inner.mid(1);
  // Key paths are split as the registry splits them: at "\" only.
  const QStringList parts = inner.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  // The comparison below takes parts literally and resolves no dots, so paths with them are
  // refused outright.
  if (parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")))
    return false;
  for (const TBranch &branch : ProgramBranches()) {
    const QStringList wanted = BranchSection(branch).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() < wanted.size())
      continue;
    bool same = true;
    for (int i = 0; i < wanted.size() && same; ++i)
      same = parts.at(i).compare(wanted.at(i), Qt::CaseInsensitive) == 0;
    if (same)
      return true;
  }
  return false;
}

bool IsSecretValueName(const QString &ValueName)
{
  // The catalogue is included with the other macros defined as nothing, so only
  // LUMORA_SETTING_PASSWORD adds names. A password setting entered with that macro is covered
  // without a change here.
  static const QStringList secrets = [] {
    QStringList names;
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter)
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter)
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter)
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter) names << QStringLiteral(Name);
#include "core/settings/RegLumoraCatalogue.def"

#include <cerrno>
#include <cstring>
    names << QStringLiteral("Password Key");
    return names;
  }();
  return secrets.contains(ValueName, Qt::CaseInsensitive);
}

// Decides entry by entry and copies the lines of kept entries with CRLF ends. A value stays if its
// section passed KeepSection, its name can be read and KeepValue agrees; values ahead of the first
// section are dropped, since keep starts as false.
QString FilterRegistryText(const QString &Text, const std::function<bool(const QString &)> &KeepSection,
                           const std::function<bool(const QString &, const QString &)> &KeepValue)
{
  const QStringList lines = Text.split(QLatin1Char('\n'));
  QString out;
  bool headerSeen = false, keep = false;
  QString section, pending;
  QStringList pendingLines;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines.at(i);
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    // A hex value may run over several lines, each but the last ending in a backslash. The pieces
    // are joined in pending for the decision, while pendingLines keeps them as written for the
    // output.
    pending = pending.isEmpty() ? line.trimmed() : pending + line.trimmed();
    pendingLines << line;
    if (pending.endsWith(QLatin1Char('\\')) && !pending.startsWith(QLatin1Char('[')) &&
        pending.contains(QLatin1String("=hex"), Qt::CaseInsensitive)) {
      pending.chop(1);
      // On the last line there is nothing left to join, so the entry is judged as it stands.
      if (i + 1 < lines.size())
        continue;
    }
    const QString entry = pending;
    const QStringList entryLines = pendingLines;
    pending.clear();
    pendingLines.clear();
    bool write = false;
    // Blank lines and comments stay whatever section they are in, except those ahead of the
    // header.
    if (entry.isEmpty() || entry.startsWith(QLatin1Char(';')))
      write = headerSeen;
    else if (!headerSeen) {
      // The first line that is neither blank nor a comment counts as the header and is kept
      // whatever it says.
      headerSeen = true;
      write = true;
    } else if (entry.startsWith(QLatin1Char('['))) {
      section = sectionOf(entry);
      // Applies to the value lines up to the next section.
      keep = !section.isEmpty() && KeepSection(section);
      write = keep;
    } else {
      QString name;
      write = keep && valueNameOf(entry, name) && KeepValue(section, name);
    }
    if (write)
      for (const QString &kept : entryLines)
        out += kept + QStringLiteral("\r\n");
  }
  return out;
}

// NewOnly makes this fail if the file exists. Nothing is escaped, and ReadIndexFile cuts at the
// first "=", so a key must not hold "=", and neither keys nor values a line break.
bool WriteIndexFile(const QString &FileName,
                    const QList<std::pair<QString, QList<std::pair<QString, QString>>>> &Sections)
{
  QString text;
  for (const auto &[section, values] : Sections) {
    if (!text.isEmpty())
      text += QStringLiteral("\r\n");
    text += QLatin1Char('[') + section + QStringLiteral("]\r\n");
    for (const auto &[key, value] : values)
      text += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
  }
  QFile file(FileName);
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(text.toUtf8()) >= 0 && file.flush();
}

// Section and key names are stored in upper case, as IndexValue looks them up, so their case does
// not matter. A file that cannot be opened gives an empty index. If a key is repeated within a
// section, the last value wins.
TIndex ReadIndexFile(const QString &FileName)
{
  TIndex index;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return index;
  QStringDecoder utf8(QStringConverter::Utf8);
  QString section;
  for (QString line : QString(utf8(file.readAll())).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      section = line.mid(1, line.size() - 2).trimmed().toUpper();
      // Enters the section even if no value follows.
      index[section];
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Lines without "=" or with nothing before it are skipped. "A=b=c" gives the key A and the
    // value b=c.
    if (equals > 0)
      index[section][line.left(equals).trimmed().toUpper()] = line.mid(equals + 1).trimmed();
  }
  return index;
}

// A key that is present but has no text gives an empty string, not Default.
QString IndexValue(const TIndex &Index, const QString &Section, const QString &Key, const QString &Default)
{
  const auto section = Index.constFind(Section.toUpper());
  if (section == Index.constEnd())
    return Default;
  const auto value = section->constFind(Key.toUpper());
  return value == section->constEnd() ? Default : *value;
}

// Folders in front of the name are dropped: "C:\Data\x.db" and "Data/x.db" both give x.db.
QString IndexFileName(const QString &Value)
{
  const QStringList parts = pathParts(Value);
  return parts.isEmpty() ? QString() : parts.last();
}

// ============================================================================ working folder

TWorkingFolder::TWorkingFolder()
{
  // The folder gets owner-only rights as it is created, not afterwards. If a step fails, FPath
  // stays empty, which is the only sign of failure.
  const QString path = LumoraPaths::WithSlash(LumoraPaths::PrivateTempFolder()) + TVXAClassHelper::NewGUIDString();
  if (QDir().mkpath(LumoraPaths::PrivateTempFolder()) &&
      QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    FPath = path + QLatin1Char('/');
}

TWorkingFolder::~TWorkingFolder()
{
  // QDir takes an empty path as the current directory, which would then be deleted with its
  // contents.
  if (!FPath.isEmpty())
    QDir(FPath).removeRecursively();
}

// ============================================================================ databases

bool SnapshotDatabase(const QString &Source, const QString &Target, QString *Error)
{
  if (!QFileInfo(Source).isFile()) {
    setError(Error, QStringLiteral("the file does not exist"));
    return false;
  }
  try {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = Source;
    TAdoConnection source(info);
    // VACUUM INTO writes a consistent copy even if the database is in use, which copying the bytes
    // would not ensure. Target has to be an unused name: SQLite refuses a file with content, and
    // the handler below deletes Target on failure.
    source.Execute(QStringLiteral("VACUUM INTO ?"), {Target});
    return true;
  } catch (const std::exception &e) {
    QFile::remove(Target);
    // SQLite says "full" only when the system said ENOSPC.
    const QString message = QString::fromUtf8(e.what());
    setError(Error, message.contains(QLatin1String("disk is full"))
                        ? QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(ENOSPC)), message)
                        : message);
    return false;
  }
}

// Reads only. quick_check does not compare indexes with their tables, so it is faster than
// integrity_check but finds less. An answer other than "ok" describes the damage and goes into
// Error.
bool SoundDatabase(const QString &File, QString *Error)
{
  try {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = File;
    info.ReadOnly = true;
    TAdoConnection database(info);
    const QString check = database.ExecuteScalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (check == QLatin1String("ok"))
      return true;
    setError(Error, QStringLiteral("the database is damaged (%1)").arg(check));
  } catch (const std::exception &e) {
    setError(Error, QString::fromUtf8(e.what()));
  }
  return false;
}

// Changes the given file in place, so it has to be handed a copy if the original is to keep its
// passwords.
bool ClearStoredPasswords(const QString &SystemDatabase, QString *Error)
{
  try {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = SystemDatabase;
    TAdoConnection copy(info);
    // Has to come before the UPDATE: it makes SQLite overwrite deleted content with zeros instead
    // of just releasing the space.
    copy.Execute(QStringLiteral("PRAGMA secure_delete = ON"));
    // Text starting with "keyring:" is kept. The typeof test makes a blob with the same characters
    // count as a password, so it is cleared.
    copy.Execute(
        QStringLiteral("UPDATE tblDatabases SET database_password = NULL WHERE database_password IS NOT NULL AND "
                       "NOT (typeof(database_password) = 'text' AND database_password LIKE 'keyring:%')"));
    // Rebuilds the file, which leaves out pages freed earlier.
    copy.Execute(QStringLiteral("VACUUM"));
    return true;
  } catch (const std::exception &e) {
    setError(Error, QString::fromUtf8(e.what()));
    return false;
  }
}

// Nothing is created or reserved; the name was free at the moment of the check.
QString FreeFileName(const QString &Folder, const QString &Name)
{
  for (int retry = 0;; ++retry) {
    const QString candidate = TVXAClassHelper::CopyOfName(Name, retry);
    if (!QFileInfo::exists(QDir(Folder).filePath(candidate)))
      return candidate;
  }
}

QString QuotedPath(const QString &Path) { return QLatin1Char('"') + QDir::toNativeSeparators(Path) + QLatin1Char('"'); }

// Copies in blocks of 64 KiB and commits only after the whole source has been read and written; a
// failed read or a short write cancels the replacement.
bool ReplaceFileFrom(const QString &Source, const QString &Target, QString *Error)
{
  QFile in(Source);
  if (!in.open(QIODevice::ReadOnly)) {
    setError(Error, in.errorString());
    return false;
  }
  LumoraFileOps::TFileReplacement replacement(Target);
  if (!replacement.Open(Error))
    return false;
  char buffer[1 << 16];
  for (;;) {
    const qint64 read = in.read(buffer, sizeof buffer);
    if (read < 0 || (read > 0 && replacement.File().write(buffer, read) != read)) {
      setError(Error, read < 0 ? in.errorString() : LumoraFileOps::FailureOf(replacement.File()));
      replacement.Cancel();
      return false;
    }
    if (read == 0)
      break;
  }
  return replacement.Commit(Error);
}

// ============================================================================ zip

bool ZipFolder(const QString &Folder, const QString &Archive, const TProgress &Progress, QString *Error)
{
  const QDir root(Folder);
  QStringList folders, files;
  // The listing is finished before the archive is created, so an archive placed inside Folder does
  // not pack itself. Symbolic links are left out.
  QDirIterator it(Folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (info.isSymLink())
      continue;
    (info.isDir() ? folders : files) << root.relativeFilePath(info.filePath());
  }
  // Sorting puts a folder ahead of its subfolders and makes the order independent of the file
  // system. Folders get entries of their own, or empty ones would be lost.
  folders.sort();
  files.sort();
  int code = 0;
  // ZIP_EXCL refuses an existing file. This failure must not go through fail below, which would
  // delete that file.
  zip_t *zip = zip_open(QFile::encodeName(Archive).constData(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!zip) {
    setError(Error, openError(code));
    return false;
  }
  const auto fail = [&](const QString &Text) {
    setError(Error, Text);
    zip_discard(zip);
    QFile::remove(Archive);
    return false;
  };
  for (const QString &folder : folders)
    if (zip_dir_add(zip, folder.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
      return fail(zipError(zip));
  for (const QString &file : files) {
    zip_source_t *source = zip_source_file(zip, QFile::encodeName(root.filePath(file)).constData(), 0, -1);
    if (!source)
      return fail(zipError(zip));
    // Once added, the source belongs to the archive; it is freed here only if adding failed.
    const zip_int64_t index = zip_file_add(zip, file.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return fail(zipError(zip));
    }
    if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0)
      return fail(zipError(zip));
  }
  // The files are read and compressed while the archive is closed.
  struct TState
  {
    const TProgress *Progress;
  } state{&Progress};
  // libzip takes a plain function pointer, so the lambda captures nothing and gets Progress
  // through state, which has to live until zip_close returns. Done runs from 0 to 1: 0.25 is
  // reported as 250 of 1000.
  if (Progress)
    zip_register_progress_callback_with_state(
        zip, 0.01,
        [](zip_t *, double Done, void *Data) {
          const auto *s = static_cast<TState *>(Data);
          (*s->Progress)(qint64(Done * 1000), 1000);
        },
        nullptr, &state);
  // A failed close leaves the archive open, so fail can still discard it.
  if (zip_close(zip) < 0)
    return fail(zipError(zip));
  // The archive holds the collection and the system database: its owner's only, wherever it lies
  // (libzip gives it the rights of the umask).
  LumoraFileOps::MakePrivateFile(Archive);
  return true;
}

TZipReader::~TZipReader()
{
  if (FArchive)
    zip_discard(static_cast<zip_t *>(FArchive));
}

// Judges the name alone: absolute paths, a colon in second place as in "C:x", a NUL character and
// ".." as a whole part give true. "a/../b" is caught, "a..b" is not.
bool TZipReader::IsUnsafeEntryName(const QString &Name)
{
  if (Name.isEmpty() || Name.startsWith(QLatin1Char('/')) || Name.startsWith(QLatin1Char('\\')) ||
      (Name.size() > 1 && Name.at(1) == QLatin1Char(':')) || Name.contains(QChar(0)))
    return true;
  const QStringList parts = pathParts(Name);
  return parts.isEmpty() || parts.contains(QStringLiteral(".."));
}

// All or nothing: the first entry that fails a test empties both lists and refuses the archive.
// The lists grow in step, because extract uses one index for the name, the size and libzip's
// entry.
bool TZipReader::Open(const QString &Archive, QString *Error)
{
  int code = 0;
  zip_t *zip = zip_open(QFile::encodeName(Archive).constData(), ZIP_RDONLY, &code);
  if (!zip) {
    setError(Error, openError(code));
    return false;
  }
  FArchive = zip;
  FFileName = Archive;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *raw = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // For entries made on Unix the upper 16 bits hold the file mode, whose type bits tell a
    // symbolic link. If the attributes cannot be read, both values stay 0 and the entry counts as
    // no link.
    zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes);
    const bool link = system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (IsUnsafeEntryName(name) || link) {
      setError(Error, QStringLiteral("the entry \"%1\" would be written outside the restore folder").arg(name));
      FNames.clear();
      FSizes.clear();
      return false;
    }
    // hasRoomFor and extract both work with the declared size, so an entry without one is refused.
    if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
      setError(Error, QStringLiteral("the archive gives no size for the entry \"%1\"").arg(name));
      FNames.clear();
      FSizes.clear();
      return false;
    }
    FNames << name;
    FSizes << stat.size;
  }
  return true;
}

bool TZipReader::HasEntry(const QString &Name) const { return FNames.contains(Name, Qt::CaseInsensitive); }

// Unpacks one entry, making the folders on the way. An existing file is an error and is not
// overwritten, so a second entry of the same name fails too. After a failure the partly written
// file is removed, but folders made for it stay.
bool TZipReader::extract(qint64 Index, const QString &Folder, QString *Error)
{
  auto *zip = static_cast<zip_t *>(FArchive);
  const QString name = FNames.at(Index);
  const QString relative = pathParts(name).join(QLatin1Char('/'));
  const QString root = QDir(Folder).absolutePath() + QLatin1Char('/');
  const QString target = QDir::cleanPath(root + relative);
  // Tests the resolved path, in addition to the name test in Open. The slash ending root keeps
  // /r/outX from passing for /r/out, and the second condition refuses "./", which resolves to the
  // folder itself.
  if (!(target + QLatin1Char('/')).startsWith(root) || target + QLatin1Char('/') == root) {
    setError(Error, QStringLiteral("the entry \"%1\" would be written outside the restore folder").arg(name));
    return false;
  }
  if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
    return QDir().mkpath(target) || (setError(Error, QStringLiteral("cannot create ") + target), false);
  if (!QDir().mkpath(QFileInfo(target).path())) {
    setError(Error, QStringLiteral("cannot create ") + QFileInfo(target).path());
    return false;
  }
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    setError(Error, QStringLiteral("%1: %2").arg(target, out.errorString()));
    return false;
  }
  zip_file_t *in = zip_fopen_index(zip, zip_uint64_t(Index), 0);
  if (!in) {
    setError(Error, zipError(zip));
    out.remove();
    return false;
  }
  // An entry may inflate to far more than it says; nothing past its given size is written.
  const quint64 declared = FSizes.at(Index);
  quint64 unpacked = 0;
  char buffer[1 << 16];
  zip_int64_t read = 0;
  QString reason;
  // Counts before writing: with 100 bytes declared and a first block of 150, nothing is written.
  while ((read = zip_fread(in, buffer, sizeof buffer)) > 0) {
    unpacked += quint64(read);
    if (unpacked > declared) {
      reason = QStringLiteral("it unpacks to more than the %1 bytes the archive gives for it").arg(declared);
      break;
    }
    if (out.write(buffer, read) != read) {
      reason = out.errorString();
      break;
    }
  }
  // reason is already set if the loop was left early. Otherwise read is negative after a libzip
  // error and 0 at the end of the data, where too few bytes are an error as well.
  if (reason.isEmpty() && read < 0)
    reason = QString::fromUtf8(zip_file_strerror(in));
  else if (reason.isEmpty() && unpacked != declared)
    reason = QStringLiteral("it unpacks to %1 bytes, not the %2 the archive gives for it").arg(unpacked).arg(declared);
  zip_fclose(in);
  if (!reason.isEmpty()) {
    setError(Error, QStringLiteral("%1: %2").arg(name, reason));
    out.remove();
    return false;
  }
  return true;
}

bool TZipReader::hasRoomFor(const QList<qint64> &Indexes, const QString &Folder, QString *Error) const
{
  // Added up without overflowing, whatever sizes the archive gives.
  constexpr quint64 kCap = quint64(1) << 62;
  // Size and sum are both limited to 2^62, so an addition gives at most 2^63, which fits; the sum
  // also fits the qint64 used in the message.
  quint64 needed = 0;
  for (const qint64 index : Indexes)
    needed = qMin(needed + qMin(FSizes.at(index), kCap), kCap);
  QStorageInfo storage(Folder);
  storage.refresh();
  // Room to spare for the file system's own blocks and what else is written meanwhile.
  const quint64 slack = 4 << 20;
  // If the free space is unknown the answer is yes, and a full disk then shows up as a write error
  // in extract. With the 4 MiB of slack, 10 MiB of entries need 14 MiB free.
  if (!storage.isValid() || storage.bytesAvailable() < 0 || needed + slack <= quint64(storage.bytesAvailable()))
    return true;
  setError(Error, QStringLiteral("its entries take %1 when unpacked, but only %2 are free in %3")
                      .arg(QLocale::c().formattedDataSize(qint64(needed)),
                           QLocale::c().formattedDataSize(storage.bytesAvailable()), QDir::toNativeSeparators(Folder)));
  return false;
}

// Takes the first entry whose name matches without regard to case, and checks the room for that
// one only.
bool TZipReader::ExtractEntry(const QString &Name, const QString &Folder, QString *Error)
{
  for (qsizetype i = 0; i < FNames.size(); ++i)
    if (FNames.at(i).compare(Name, Qt::CaseInsensitive) == 0)
      return hasRoomFor({i}, Folder, Error) && extract(i, Folder, Error);
  setError(Error, QStringLiteral("the archive holds no entry \"%1\"").arg(Name));
  return false;
}

// Checks the room for the wanted entries together before writing the first. A failure stops it and
// leaves what is already unpacked in Folder.
bool TZipReader::ExtractAll(const QString &Folder, const TProgress &Progress, QString *Error)
{
  QList<qint64> wanted;
  for (qsizetype i = 0; i < FNames.size(); ++i) {
    // extract would fail on an index file that is already there. Other existing files are not
    // skipped and remain an error.
    const QString target = QDir(Folder).filePath(pathParts(FNames.at(i)).join(QLatin1Char('/')));
    // The index was taken out first.
    if (!(QFileInfo(target).isFile() && FNames.at(i).compare(QStringLiteral("index.lrf"), Qt::CaseInsensitive) == 0))
      wanted << i;
  }
  if (!hasRoomFor(wanted, Folder, Error))
    return false;
  for (const qint64 i : wanted) {
    // Reports the entry number, not a count of finished entries; the call after the loop brings it
    // to the full count.
    if (Progress)
      Progress(i, FNames.size());
    if (!extract(i, Folder, Error))
      return false;
  }
  if (Progress)
    Progress(FNames.size(), FNames.size());
  return true;
}

// ============================================================================ status panel

TStatusPanel::TStatusPanel(QWidget *Parent, QVBoxLayout *Layout, int Steps, int LongShare)
    : FMemo(new QPlainTextEdit(Parent)), FBar(new QProgressBar(Parent)), FSteps(Steps), FLongShare(LongShare)
{
  FMemo->setObjectName(QStringLiteral("StatusMemo"));
  FMemo->setReadOnly(true);
  Layout->addWidget(FMemo, 1);
  FBar->setObjectName(QStringLiteral("ProgressBar"));
  FBar->setRange(0, 1000);
  FBar->setValue(0);
  Layout->addWidget(FBar);
}

void TStatusPanel::AddLine(const QString &Text)
{
  FMemo->appendPlainText(Text);
  // Lets the new line be painted while a long step keeps the event loop waiting. User input is
  // held back, or a click could start something in the middle of the step.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Divides the bar into FSteps + FLongShare equal shares; a step that gives a Total runs over
// FLongShare of them. With 6 steps and a long share of 4 a share is 100, so step 3 at half its
// total stands at 300 + 200 = 500.
void TStatusPanel::SetStep(int Step, qint64 Done, qint64 Total)
{
  const int perStep = 1000 / (FSteps + FLongShare);
  int value = Step * perStep;
  if (Total > 0)
    value += int(Done * perStep * FLongShare / Total);
  FBar->setValue(qMin(value, 1000));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Shares are rounded down, so the steps may not reach the end: 3 steps and a long share of 4 give
// shares of 142, and seven of them make 994.
void TStatusPanel::Finish() { FBar->setValue(1000); }

// QSaveFile writes to a temporary file and replaces the old log at commit, so a failed write
// leaves the old one as it was. The folder is made first, because QSaveFile does not create it.
void TStatusPanel::Save(const QString &FileName) const
{
  QDir().mkpath(TRegLumora::GetUserAppDataFolder(false));
  QSaveFile log(TRegLumora::GetUserAppDataFolder(false) + FileName);
  if (log.open(QIODevice::WriteOnly))
    log.write(FMemo->toPlainText().toUtf8() + '\n');
  log.commit();
}

} // namespace BackupArchive
