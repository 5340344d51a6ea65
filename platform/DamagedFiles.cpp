#include "platform/DamagedFiles.h"

#include "platform/FileOps.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace LumoraDamagedFiles {

namespace {

bool mayWrite(const QString &Path) { return ::access(QFile::encodeName(Path).constData(), W_OK) == 0; }

bool mayCreateIn(const QString &Folder) { return ::access(QFile::encodeName(Folder).constData(), W_OK | X_OK) == 0; }

QString systemError(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

} // namespace

TFileCheck CheckDatabaseFile(const QString &FileName)
{
  const QFileInfo info(FileName);
  if (!info.exists() && !info.isSymLink())
    return {TFileState::Missing, QStringLiteral("No such file")};
  if (!info.isFile())
    return {TFileState::Unreadable, QStringLiteral("Not a file")};
  if (::access(QFile::encodeName(FileName).constData(), R_OK) != 0)
    return {TFileState::Unreadable, systemError(errno)};

  const bool writable = mayWrite(FileName) && mayCreateIn(info.absolutePath());
  // Read only, and where the folder may not be written, as an unchanging file: the check must
  // neither change the file nor need the side files a writer makes beside it.
  QByteArray uri = "file:" + QUrl::toPercentEncoding(info.absoluteFilePath(), "/") + "?mode=ro";
  if (!writable)
    uri += "&immutable=1";
  sqlite3 *db = nullptr;
  int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  TFileCheck result;
  if (rc == SQLITE_OK) {
    sqlite3_stmt *statement = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(statement);
      if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        const QString answer = QString::fromUtf8(text ? text : "");
        if (answer != QLatin1String("ok"))
          result = {TFileState::Damaged, answer};
        rc = SQLITE_OK;
      }
    }
    if (rc != SQLITE_OK && result.State == TFileState::Sound) {
      const int code = sqlite3_extended_errcode(db) & 0xff;
      const QString message = QString::fromUtf8(sqlite3_errmsg(db));
      result = {code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? TFileState::Damaged : TFileState::Unreadable,
                message};
    }
    sqlite3_finalize(statement);
  } else {
    result = {TFileState::Unreadable, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
  }
  sqlite3_close_v2(db);
  if (result.State == TFileState::Sound && !writable)
    result = {TFileState::ReadOnly, mayWrite(FileName) ? QStringLiteral("The folder that holds it is read-only")
                                                       : QStringLiteral("The file is read-only")};
  return result;
}

// The first bytes and the size of a file, read through SQLite's own file layer. A plain open and
// close of the file would drop every lock this process's connections hold on it: POSIX locks
// belong to the process, not to the descriptor, and SQLite keeps its descriptors open while it
// holds them. False when the file cannot be read.
bool readThroughSqlite(const QString &FileName, QByteArray &Head, qint64 &Size)
{
  sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
  if (!vfs)
    return false;
  std::vector<sqlite3_int64> storage(size_t(vfs->szOsFile) / sizeof(sqlite3_int64) + 1);
  auto *handle = reinterpret_cast<sqlite3_file *>(storage.data());
  const QByteArray path = QFile::encodeName(QFileInfo(FileName).absoluteFilePath());
  sqlite3_filename name = sqlite3_create_filename(path.constData(), "", "", 0, nullptr);
  int flags = 0;
  const int opened = vfs->xOpen(vfs, name, handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags);
  bool read = false;
  if (opened == SQLITE_OK) {
    sqlite3_int64 size = 0;
    const int sized = handle->pMethods->xFileSize(handle, &size);
    Size = size;
    const int wanted = int(std::min<sqlite3_int64>(size, Head.size()));
    Head.resize(wanted);
    read = sized == SQLITE_OK && (wanted == 0 || handle->pMethods->xRead(handle, Head.data(), wanted, 0) == SQLITE_OK);
  }
  if (handle->pMethods)
    handle->pMethods->xClose(handle);
  sqlite3_free_filename(name);
  return read;
}

TFileCheck CheckDatabaseHeader(const QString &FileName)
{
  const QFileInfo info(FileName);
  if (FileName.isEmpty() || !info.isFile())
    return {};
  // SQLite takes an empty file for an empty database, but a collection is never left empty: it
  // is what is left when the making of one was cut short, or a file that was emptied.
  if (info.size() == 0)
    return {TFileState::Damaged, QStringLiteral("the file is empty")};
  QByteArray header(100, '\0');
  qint64 size = 0;
  if (!readThroughSqlite(FileName, header, size))
    return {};
  if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
    return {TFileState::Damaged, QStringLiteral("file is not a database")};
  const auto number = [&header](int Offset) {
    return quint32(quint8(header[Offset])) << 24 | quint32(quint8(header[Offset + 1])) << 16 |
           quint32(quint8(header[Offset + 2])) << 8 | quint32(quint8(header[Offset + 3]));
  };
  quint32 pageSize = quint32(quint8(header[16])) << 8 | quint8(header[17]);
  if (pageSize == 1)
    pageSize = 65536;
  // The page count is only to be trusted when the change counter matches its "valid for" number.
  const quint32 pages = number(28);
  if (pages > 0 && number(24) == number(92) && size < qint64(pages) * pageSize)
    return {TFileState::Damaged, QStringLiteral("the file is shorter than the %1 pages its header counts").arg(pages)};
  return {};
}

TFileCheck CheckWritableFolder(const QString &Folder)
{
  const QString path = QDir::cleanPath(QDir(Folder).absolutePath());
  if (!QFileInfo(path).isDir() && !QDir().mkpath(path)) {
    // Name what stands in the way: the nearest part of the path that is there.
    QString existing = path;
    while (!QFileInfo::exists(existing) && existing.contains('/') && existing != QLatin1String("/"))
      existing = QFileInfo(existing).path();
    if (!QFileInfo(existing).isDir())
      return {TFileState::Missing, QStringLiteral("\"%1\" is a file, not a folder").arg(existing)};
    if (!mayCreateIn(existing))
      return {TFileState::Missing, QStringLiteral("\"%1\" may not be written by this account").arg(existing)};
    return {TFileState::Missing, QStringLiteral("The folder could not be created")};
  }
  if (!mayCreateIn(path))
    return {TFileState::ReadOnly, systemError(errno)};
  return {};
}

QString AsideName(const QString &FileName)
{
  const QString stem =
      FileName + QStringLiteral(".damaged-") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  for (int number = 1;; ++number) {
    const QString name = number == 1 ? stem : stem + '-' + QString::number(number);
    if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
      return name;
  }
}

QString SetAside(const QString &FileName)
{
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString target = AsideName(FileName);
    if (!LumoraFileOps::MoveNoReplace(FileName, target)) {
      if (QFileInfo::exists(target))
        continue; // taken in the meantime
      return QString();
    }
    // The side files belong to the damaged file: left behind they would be read into the new one.
    for (const char *side : {"-wal", "-shm"})
      if (QFileInfo::exists(FileName + QLatin1String(side)))
        LumoraFileOps::MoveNoReplace(FileName + QLatin1String(side), target + QLatin1String(side));
    return target;
  }
  return QString();
}

QString DescribeProblem(const QString &What, const QString &FileName, const TFileCheck &Check)
{
  QString problem;
  switch (Check.State) {
  case TFileState::Sound: return QString();
  case TFileState::Missing:
    problem = FileName.endsWith('/') ? QStringLiteral("does not exist and could not be created")
                                     : QStringLiteral("is missing");
    break;
  case TFileState::Damaged: problem = QStringLiteral("is damaged and cannot be read"); break;
  case TFileState::ReadOnly: problem = QStringLiteral("is read-only"); break;
  case TFileState::Unreadable: problem = QStringLiteral("cannot be opened"); break;
  }
  return QStringLiteral("The %1 \"%2\" %3.").arg(What, FileName, problem);
}

QString DetailsText(const TFileCheck &Check)
{
  return Check.Detail.isEmpty() ? QString() : QStringLiteral("\r\n\r\nDetails: ") + Check.Detail;
}

} // namespace LumoraDamagedFiles
