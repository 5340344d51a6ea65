// The lyrics bridge: hands the playing track's artist and title to the outside lyrics program the
// user configured (Preferences "Lyrics Program"), which looks the lyrics up and shows them itself.
// The program is started by argument list, never through a shell, so no title can run a command.

#include "core/settings/RegLumoraUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdint>

#define LYRELINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Tells the lyrics program which bridge sent the request.
constexpr const char *kRequestId = "{3F0E2194-29B0-4E6D-ABA3-FA0426DF8E4B}";

bool IsExecutable(const QString &Path)
{
  const QFileInfo info(Path);
  return info.isAbsolute() && info.isFile() && info.isExecutable();
}

// An absolute executable, or a name found on an absolute entry of PATH; empty when neither.
QString ResolveProgram(const QString &Program)
{
  if (Program.isEmpty())
    return {};
  if (QFileInfo(Program).isAbsolute())
    return IsExecutable(Program) ? Program : QString();
  if (Program.contains(QLatin1Char('/')))
    return {};
  for (const QString &folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    if (!QDir::isAbsolutePath(folder))
      continue;
    const QString candidate = QDir(folder).filePath(Program);
    if (IsExecutable(candidate))
      return candidate;
  }
  return {};
}

class TELAutoObject
{
public:
  int32_t FindLyrics(const QString &Artist, const QString &Title)
  {
    if (!FProbed) {
      FProbed = true;
      FProgram = ResolveProgram(TRegLumora().GetLyricsProgram().trimmed());
    }
    if (FProgram.isEmpty())
      return 0;
    QProcess process;
    process.setProgram(FProgram);
    process.setArguments({Artist, Title});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LYRELINK_REQUEST_ID"), QLatin1String(kRequestId));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached() ? 0 : int32_t(0x80004005); // E_FAIL
  }

private:
  bool FProbed = false;
  QString FProgram;
};

} // namespace

LYRELINK_EXPORT const char *GetPluginFileVersion(void) { return "2007.0.0.1"; }

LYRELINK_EXPORT void *ELAutoObjectCreate(void)
{
  try {
    return new TELAutoObject;
  } catch (...) {
    return nullptr;
  }
}

LYRELINK_EXPORT int32_t FindLyrics(void *Object, const char *Artist, const char *Title)
{
  if (!Object)
    return int32_t(0x80004003); // E_POINTER
  try {
    return static_cast<TELAutoObject *>(Object)->FindLyrics(QString::fromUtf8(Artist ? Artist : ""),
                                                            QString::fromUtf8(Title ? Title : ""));
  } catch (...) {
    return int32_t(0x80004005);
  }
}

LYRELINK_EXPORT void ELAutoObjectFree(void *Object) { delete static_cast<TELAutoObject *>(Object); }
