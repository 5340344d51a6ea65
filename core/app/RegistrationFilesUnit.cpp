#include "core/app/RegistrationFilesUnit.h"

#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace LumoraRegistration {

namespace {

QString dataHomeFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/'; }

// The first word of an Exec value, with double quotes and backslash escapes undone.
QString registrationFirstExecWord(const QString &Exec)
{
  QString word;
  if (Exec.startsWith('"')) {
    for (qsizetype i = 1; i < Exec.size() && Exec.at(i) != '"'; ++i) {
      if (Exec.at(i) == '\\' && i + 1 < Exec.size())
        ++i;
      word += Exec.at(i);
    }
    return word;
  }
  const qsizetype end = Exec.indexOf(' ');
  return end < 0 ? Exec : Exec.left(end);
}

// Undoes the string escapes of a desktop entry's value (a doubled backslash, "\\s" and the like).
QString registrationDesktopUnescape(const QString &Value)
{
  QString text;
  for (qsizetype i = 0; i < Value.size(); ++i) {
    if (Value.at(i) != '\\' || i + 1 == Value.size()) {
      text += Value.at(i);
      continue;
    }
    const QChar next = Value.at(++i);
    text += next == 's'   ? QChar(' ')
            : next == 'n' ? QChar('\n')
            : next == 't' ? QChar('\t')
            : next == 'r' ? QChar('\r')
                          : next;
  }
  return text;
}

} // namespace

QString ServiceFileName()
{
  return dataHomeFolder() + QStringLiteral("dbus-1/services/") + kAutomationServiceName + QStringLiteral(".service");
}

QString AutoPlayEntryFolder() { return dataHomeFolder() + QStringLiteral("applications/"); }

QString SystemWideDataFile(const QString &Relative)
{
  const QString home = QDir::cleanPath(dataHomeFolder());
  for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    if (QDir::cleanPath(folder) == home)
      continue;
    const QString file = folder + '/' + Relative;
    if (QFileInfo(file).isFile())
      return file;
  }
  return {};
}

const QStringList &AutoPlayEntryNames()
{
  static const QStringList names = {QStringLiteral("lumorastudio-autoplay-add.desktop"),
                                    QStringLiteral("lumorastudio-autoplay-play.desktop"),
                                    QStringLiteral("lumorastudio-autoplay-rip.desktop")};
  return names;
}

QString ExecProgramWord(const QString &Program, TExecFileKind Kind)
{
  static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-");
  bool quote = false;
  for (const QChar c : Program)
    quote = quote || !plain.contains(c);
  if (!quote)
    return Program;
  QString word = QStringLiteral("\"");
  for (const QChar c : Program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      word += '\\';
    word += c;
  }
  word += '"';
  if (Kind == TExecFileKind::DesktopEntry)
    word.replace('\\', QStringLiteral("\\\\")).replace('%', QStringLiteral("%%"));
  return word;
}

QString ExecProgramOf(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const bool desktop = FileName.endsWith(QStringLiteral(".desktop"));
  const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split('\n');
  for (const QString &raw : lines) {
    const QString line = raw.trimmed();
    if (!line.startsWith(QStringLiteral("Exec=")))
      continue;
    const QString exec = line.mid(5).trimmed();
    QString program = registrationFirstExecWord(desktop ? registrationDesktopUnescape(exec) : exec);
    return desktop ? program.replace(QStringLiteral("%%"), QStringLiteral("%")) : program;
  }
  return {};
}

bool WriteServiceFile(const QString &Program, QString *Error)
{
  const QString file = ServiceFileName();
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
    if (Error)
      *Error = QStringLiteral("The folder of %1 cannot be created.").arg(file);
    return false;
  }
  const QString text = QStringLiteral("[D-BUS Service]\nName=") + kAutomationServiceName + QStringLiteral("\nExec=") +
                       ExecProgramWord(Program, TExecFileKind::DBusService) + '\n';
  if (!LumoraFileOps::ReplaceFileContents(file, text.toUtf8())) {
    if (Error)
      *Error = QStringLiteral("%1 cannot be written.").arg(file);
    return false;
  }
  return true;
}

bool FileNamesOurProgram(const QString &FileName)
{
  if (FileName.endsWith(QStringLiteral(".service"))) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) ||
        !QString::fromUtf8(file.read(64 * 1024)).split('\n').contains(QStringLiteral("Name=") + kAutomationServiceName))
      return false;
  }
  return QFileInfo(ExecProgramOf(FileName)).fileName() == kProgramFileName;
}

} // namespace LumoraRegistration
