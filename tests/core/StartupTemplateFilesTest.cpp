// The template files a start keeps up to date in the user's folder: the installed default templates
// reach the user's copies once when they are newer, and what is up to date is not written again.

#include "core/app/StartupManagerUnit.h"
#include "platform/FileOps.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace StartupTemplateFilesTest_cpp {

using lumora::test::MakeTempDir;
using lumora::test::ReadFile;
using lumora::test::WriteFile;

QDateTime modified(const QString &File) { return QFileInfo(File).lastModified(); }

void setModified(const QString &File, const QDateTime &Time)
{
  QFile file(File);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) << File.toStdString();
  ASSERT_TRUE(file.setFileTime(Time, QFileDevice::FileModificationTime));
}

// A file replaced through a temporary file is another file (the replacement keeps the old date).
ino_t fileIdentity(const QString &File)
{
  struct stat info = {};
  return ::stat(QFile::encodeName(File).constData(), &info) == 0 ? info.st_ino : 0;
}

// New content under the file's old date, as a copy the start must not write again shows it.
void markKeepingDate(const QString &File, const QByteArray &Mark)
{
  const QDateTime date = modified(File);
  WriteFile(File, Mark);
  setModified(File, date);
}

TEST(StartupTemplateFiles, ANewerInstalledTemplateReplacesTheCopyOnceAndWhatIsUpToDateStays)
{
  const QString installed = MakeTempDir("installed") + "/Default/";
  const QString user = MakeTempDir("user") + "/Default/";
  // An odd second with a fraction: the date a file date cannot hold exactly.
  const QDateTime shipped(QDate(2026, 3, 1), QTime(10, 0, 1, 750));
  for (const char *name : {"artist.xsl", "parts/album.xsl"}) {
    WriteFile(installed + name, QByteArray("shipped ") + name);
    setModified(installed + name, shipped);
    QDir().mkpath(QFileInfo(user + name).path());
    // The first start copies the installed files with their dates.
    ASSERT_TRUE(LumoraFileOps::CopyNoReplace(installed + name, user + name));
  }
  WriteFile(user + "own.xsl", "the user's own");

  markKeepingDate(user + "artist.xsl", "up to date");
  TStartupManager::UpdateDefaultTemplates(installed, user);
  EXPECT_EQ(ReadFile(user + "artist.xsl"), "up to date") << "an up-to-date copy is written again";
  EXPECT_EQ(ReadFile(user + "own.xsl"), "the user's own");

  // A newer program installs a newer template: it is copied with its date, once.
  const QDateTime update = shipped.addSecs(3600);
  WriteFile(installed + "artist.xsl", "updated");
  setModified(installed + "artist.xsl", update);
  // The user edited the other one after the first start.
  WriteFile(user + "parts/album.xsl", "edited");
  TStartupManager::UpdateDefaultTemplates(installed, user);
  EXPECT_EQ(ReadFile(user + "artist.xsl"), "updated");
  EXPECT_EQ(modified(user + "artist.xsl"), update);
  EXPECT_EQ(ReadFile(user + "parts/album.xsl"), "edited");

  markKeepingDate(user + "artist.xsl", "copied before");
  TStartupManager::UpdateDefaultTemplates(installed, user);
  EXPECT_EQ(ReadFile(user + "artist.xsl"), "copied before") << "the updated template is copied at every start";
}

TEST(StartupTemplateFiles, SkinLabelsAreWrittenOnlyWhenTheirTextChanged)
{
  const QString templates = MakeTempDir("skins") + "/";
  WriteFile(templates + "Default/artist.xsl", "skin");
  WriteFile(templates + "Plain/other.xsl", "no marker");
  const QString labels = templates + "Default/labeling.xsl";
  TStartupManager::WriteSkinLabels(templates, "artist.xsl", "XSL");
  const QByteArray text = TStartupManager::MakeXSLVariableText("XSL").toUtf8();
  EXPECT_EQ(ReadFile(labels), text);
  EXPECT_FALSE(QFileInfo::exists(templates + "Plain/labeling.xsl"));

  const ino_t written = fileIdentity(labels);
  TStartupManager::WriteSkinLabels(templates, "artist.xsl", "XSL");
  EXPECT_EQ(fileIdentity(labels), written) << "unchanged labels are written again";

  WriteFile(labels, "left from another language");
  TStartupManager::WriteSkinLabels(templates, "artist.xsl", "XSL");
  EXPECT_EQ(ReadFile(labels), text);
}

} // namespace StartupTemplateFilesTest_cpp
