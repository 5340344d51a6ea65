/*
 * Takes back a user's desktop registrations and, once confirmed, the user's data. RunProfilesweep
 * drives the rest: RemoveRegistrations runs unconditionally, then the Confirm callback decides
 * whether the data folder, temporary files, cache and settings go too. The survey preference lies
 * under the settings key being deleted, so it is read beforehand and acted on last.
 */
#include "tools/profilesweep/ProfilesweepUnit.h"

#include "core/app/L2EditionUnit.h"
#include "core/app/RegistrationFilesUnit.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

namespace Profilesweep {

namespace {

// A missing key, a missing value or one that ReadInteger rejects counts as no.
bool surveyWanted()
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly(kSettingsKey + QStringLiteral("\\Preferences")) ||
      !registry.ValueExists(QStringLiteral("Survey")))
    return false;
  try {
    return registry.ReadInteger(QStringLiteral("Survey")) != 0;
  } catch (const ERegistryException &) {
    return false;
  }
}

// The link test comes first because isDir() follows links: a linked folder loses only the link and
// its target stays. A missing folder is no error.
void removeFolderTree(const QString &Folder)
{
  // QDir removes symlinks it meets inside and never follows them.
  if (QFileInfo(Folder).isSymLink())
    QFile::remove(Folder);
  else if (QFileInfo(Folder).isDir())
    QDir(Folder).removeRecursively();
}

} // namespace

QString FeedbackPage() { return L2Edition::WebBaseURL + QStringLiteral("uninstall-feedback"); }

void RemoveRegistrations()
{
  QStringList files = {LumoraRegistration::ServiceFileName()};
  const QString entries = LumoraRegistration::AutoPlayEntryFolder();
  for (const QString &name : LumoraRegistration::AutoPlayEntryNames())
    files << entries + name;
  // Tracks the AutoPlay entries only; removing just the service file leaves it false, and the
  // desktop database is not rebuilt.
  bool entryRemoved = false;
  for (const QString &file : files)
    if (!QFileInfo(file).isSymLink() && LumoraRegistration::FileNamesOurProgram(file) && QFile::remove(file))
      entryRemoved = entryRemoved || file.startsWith(entries);
  const QString update = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (entryRemoved && !update.isEmpty())
    LumoraProcess::RunAndWait(update, {entries}, true);
}

bool AskWithMessageBox()
{
  // No is the default button, so pressing Enter at once deletes nothing.
  return QMessageBox::question(nullptr, kQuestionCaption, kQuestion, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool DisplayAvailable()
{
  // Only the environment is read, so this can run before an application object exists. The prefix
  // test also matches a platform name followed by options, such as "offscreen:...".
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM").toLower();
  if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
    return false;
  return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

int RunProfilesweep(const std::function<bool()> &Confirm)
{
  RemoveRegistrations();
  // An empty Confirm counts as No; either way the registrations above are already gone.
  if (!Confirm || !Confirm())
    return 0;
  const bool survey = surveyWanted();
  QString data = LumoraPaths::UserDataFolder();
  // Drops the trailing slash, which the path must have, so that the link test below sees the link
  // itself and not the folder behind it.
  data.chop(1);
  // exists() follows links and is false for a dangling one, hence the second test.
  if (QFileInfo::exists(data) || QFileInfo(data).isSymLink())
    LumoraFileOps::MoveToTrash(data);
  removeFolderTree(LumoraPaths::PrivateTempFolder());
  removeFolderTree(LumoraPaths::CacheFolder());
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (registry.KeyExists(kSettingsKey))
    registry.DeleteKey(kSettingsKey);
  if (survey)
    LumoraFileOps::OpenUrl(QUrl(FeedbackPage()));
  return 0;
}

} // namespace Profilesweep
