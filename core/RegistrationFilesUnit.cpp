/*
 * Works out where the D-Bus service file and the desktop entries lie below the user's data folder,
 * writes the service file, and recognises files that start this program. WriteServiceFile turns
 * the program path into one Exec word; FileNamesOurProgram reads such a word back and compares its
 * last path part with the program's file name.
 */
#include "core/RegistrationFilesUnit.h"

#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace LumoraRegistration {

namespace {

QString dataHomeFolder()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/';
}

// The first word of an Exec value, with double quotes and backslash escapes undone.
QString registrationFirstExecWord(const QString &Exec)
{
  QString word;
  qsizetype i = 0;
  // A quoted word may hold spaces: "/opt/my app/run" --play gives /opt/my app/run. A backslash is
  // skipped and the character after it taken as it is, so an escaped quote does not end the word.
  if (Exec.startsWith('"')) {
    for (i = 1; i < Exec.size() && Exec.at(i) != '"'; ++i) {
      if (Exec.at(i) == '\\' && i + 1 < Exec.size())
        ++i;
      word += Exec.at(i);
    }
    return word;
  }
  const qsizetype end = Exec.indexOf(' ');
  return end < 0 ? Exec : Exec.left(end);
}

} // namespace

QString ServiceFileName()
{
  return dataHomeFolder() + QStringLiteral("dbus-1/services/") + kAutomationServiceName + QStringLiteral(".service");
}

QString AutoPlayEntryFolder() { return dataHomeFolder() + QStringLiteral("applications/"); }

const QStringList &AutoPlayEntryNames()
{
  static const QStringList names = {QStringLiteral("lumorastudio-autoplay-add.desktop"),
                                    QStringLiteral("lumorastudio-autoplay-play.desktop"),
                                    QStringLiteral("lumorastudio-autoplay-rip.desktop")};
  return names;
}

QString ExecProgramWord(const QString &Program)
{
  static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-");
  // One character outside the plain set is enough to quote the whole word: /opt/my app/run gets
  // quotes, /opt/app/run stays as it is.
  bool quote = false;
  for (const QChar c : Program)
    quote = quote || !plain.contains(c);
  if (!quote)
    return Program;
  QString word = QStringLiteral("\"");
  for (const QChar c : Program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      word += '\\';
    word += c == '%' ? QStringLiteral("%%") : QString(c);
  }
  return word + '"';
}

bool WriteServiceFile(const QString &Program, QString *Error)
{
  const QString file = ServiceFileName();
  // The folder may not exist yet for a new user. Error may be null, so it is tested before each
  // message.
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
    if (Error)
      *Error = QStringLiteral("The folder of %1 cannot be created.").arg(file);
    return false;
  }
  const QString text = QStringLiteral("[D-BUS Service]\nName=") + kAutomationServiceName + QStringLiteral("\nExec=") +
                       ExecProgramWord(Program) + '\n';
  if (!LumoraFileOps::ReplaceFileContents(file, text.toUtf8())) {
    if (Error)
      *Error = QStringLiteral("%1 cannot be written.").arg(file);
    return false;
  }
  return true;
}

bool FileNamesOurProgram(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split('\n');
  bool service = FileName.endsWith(QStringLiteral(".service"));
  // Only a service file has to carry our service name; for other files the Exec line alone
  // decides.
  bool named = !service;
  QString exec;
  for (const QString &raw : lines) {
    const QString line = raw.trimmed();
    if (line == QStringLiteral("Name=") + kAutomationServiceName)
      named = true;
    // The first Exec line that holds a value counts; later ones, such as those of a desktop
    // entry's extra actions, are ignored.
    if (exec.isEmpty() && line.startsWith(QStringLiteral("Exec=")))
      exec = line.mid(5).trimmed();
  }
  // The folder is not compared, so a file that starts a copy of the program elsewhere also counts
  // as ours.
  return named && !exec.isEmpty() && QFileInfo(registrationFirstExecWord(exec)).fileName() == kProgramFileName;
}

} // namespace LumoraRegistration
