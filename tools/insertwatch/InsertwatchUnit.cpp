#include "tools/insertwatch/InsertwatchUnit.h"

#include "core/app/RegistrationFilesUnit.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

// The entries are compiled into the program, so that it needs no data folder of its own; a
// resource of a static library is registered by hand (outside every namespace).
static void insertwatchInitResources() { Q_INIT_RESOURCE(Insertwatch); }

namespace Insertwatch {

QString RegisteredProgramFolder()
{
  if (!QFileInfo::exists(LumoraRegistry::HiveFileName(HKEY_LOCAL_MACHINE)))
    return {};
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(LumoraRegistration::kAppPathsKey))
    return {};
  try {
    return LumoraPaths::WithSlash(registry.ReadString(LumoraRegistration::kAppPathsValue));
  } catch (const ERegistryException &) {
    return {};
  }
}

QByteArray AutoPlayEntryText(const QString &Name, const QString &Program)
{
  insertwatchInitResources();
  QFile source(QStringLiteral(":/insertwatch/") + Name);
  if (!source.open(QIODevice::ReadOnly))
    return {};
  QStringList lines = QString::fromUtf8(source.readAll()).split('\n');
  const QString plainStart = QStringLiteral("Exec=") + LumoraRegistration::kProgramFileName + ' ';
  for (QString &line : lines)
    if (line.startsWith(plainStart))
      line = QStringLiteral("Exec=") +
             LumoraRegistration::ExecProgramWord(Program, LumoraRegistration::TExecFileKind::DesktopEntry) +
             line.mid(plainStart.size() - 1);
  return lines.join('\n').toUtf8();
}

namespace {

// A per-user copy that an earlier run wrote goes once the installation has its own: it would hide
// the installation's, and stay after the package was removed.
void removeOwnCopy(const QString &File)
{
  if (!QFileInfo(File).isSymLink() && LumoraRegistration::FileNamesOurProgram(File))
    QFile::remove(File);
}

} // namespace

int RunInsertwatch()
{
  QString folder = RegisteredProgramFolder();
  // Without the machine-wide record (the install step never ran), the program installed beside
  // this one.
  if (folder.isEmpty()) {
    const QString own = LumoraPaths::WithSlash(QCoreApplication::applicationDirPath());
    if (QFileInfo(own + LumoraRegistration::kProgramFileName).isExecutable())
      folder = own;
  }
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return 0;
  const QString program = folder + LumoraRegistration::kProgramFileName;
  const QString service =
      QStringLiteral("dbus-1/services/") + LumoraRegistration::kAutomationServiceName + QStringLiteral(".service");
  if (!LumoraRegistration::SystemWideDataFile(service).isEmpty())
    removeOwnCopy(LumoraRegistration::ServiceFileName());
  // The entries are written all the same when the program cannot be started.
  else if (LumoraProcess::RunAndWait(program, {QStringLiteral("-regserver")}, true) != 0)
    std::fprintf(stderr, "insertwatch: %s -regserver did not register the automation service.\n", qPrintable(program));
  const QString entries = LumoraRegistration::AutoPlayEntryFolder();
  bool changed = false;
  for (const QString &name : LumoraRegistration::AutoPlayEntryNames()) {
    if (!LumoraRegistration::SystemWideDataFile(QStringLiteral("applications/") + name).isEmpty()) {
      if (QFileInfo::exists(entries + name)) {
        removeOwnCopy(entries + name);
        changed = true;
      }
      continue;
    }
    if (!QDir().mkpath(entries)) {
      std::fprintf(stderr, "insertwatch: the folder %s cannot be created.\n", qPrintable(entries));
      return 0;
    }
    if (!LumoraFileOps::ReplaceFileContents(entries + name, AutoPlayEntryText(name, program)))
      std::fprintf(stderr, "insertwatch: %s%s cannot be written.\n", qPrintable(entries), qPrintable(name));
    changed = true;
  }
  const QString update = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (changed && !update.isEmpty())
    LumoraProcess::RunAndWait(update, {entries}, true);
  return 0;
}

} // namespace Insertwatch
