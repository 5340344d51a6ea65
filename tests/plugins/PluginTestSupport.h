#pragma once

// Shared pieces of the plug-in tests: the application object, the journal, a plug-in folder.

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/PluginResultFileUnit.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace plugintest {

// The application object and a fresh journal for each test.
class GlobalFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({QStringLiteral("lumorastudio")});
    CreateJournal(false);
  }
  void TearDown() override
  {
    FreeJournal();
    FreeL2Global();
  }
  QString Journal() const { return QString::fromUtf8(lumora::test::ReadFile(GetJournalFileName())); }
};

inline QString TestPluginFile(const char *Variant)
{
  return lumora::test::BinaryDir() + QStringLiteral("/testplugins/testplugin_%1.so").arg(QLatin1String(Variant));
}

inline QString BuiltPlugin(const char *Name)
{
  return lumora::test::BinaryDir() + QStringLiteral("/bin/plugins/%1.so").arg(QLatin1String(Name));
}

// A plug-ins folder of the owner only, as the program's own folder is.
inline QString PluginFolder(const QString &Name)
{
  const QString folder = lumora::test::MakeTempDir(Name);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return folder + QLatin1Char('/');
}

inline void CopyPlugin(const QString &Source, const QString &Folder, const QString &Name)
{
  ASSERT_TRUE(QFile::copy(Source, Folder + Name)) << Source.toStdString();
  QFile::setPermissions(Folder + Name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

} // namespace plugintest
