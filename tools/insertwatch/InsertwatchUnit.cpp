#include "tools/insertwatch/InsertwatchUnit.h"

#include "core/app/RegistrationFilesUnit.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Registry.h"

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

int RunInsertwatch()
{
  const QString folder = RegisteredProgramFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return 0;
  const QString program = folder + LumoraRegistration::kProgramFileName;
  // The entries are written all the same when the program cannot be started.
  if (LumoraProcess::RunAndWait(program, {QStringLiteral("-regserver")}, true) != 0)
    std::fprintf(stderr, "insertwatch: %s -regserver did not register the automation service.\n", qPrintable(program));
  const QString entries = LumoraRegistration::AutoPlayEntryFolder();
  if (!QDir().mkpath(entries)) {
    std::fprintf(stderr, "insertwatch: the folder %s cannot be created.\n", qPrintable(entries));
    return 0;
  }
  for (const QString &name : LumoraRegistration::AutoPlayEntryNames())
    if (!LumoraFileOps::ReplaceFileContents(entries + name, AutoPlayEntryText(name, program)))
      std::fprintf(stderr, "insertwatch: %s%s cannot be written.\n", qPrintable(entries), qPrintable(name));
  const QString update = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (!update.isEmpty())
    LumoraProcess::RunAndWait(update, {entries}, true);
  return 0;
}

} // namespace Insertwatch
