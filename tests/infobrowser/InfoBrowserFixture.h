#pragma once

// The information pages' collection: the database of the management fixture (a SQLite file, or a
// database of its own on the scratch MariaDB server) filled by
// tests/fixtures/infobrowser/collection.sql, with the information data module on its main
// connection.

#include "ManagementFixture.h"

#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"

#include <QFile>

#include <functional>

class InfoBrowserFixture : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    if (IsSkipped())
      return;
    Pictures = Folder + QStringLiteral("/pictures");
    QDir().mkpath(Pictures);
    TMIBDataModuleHooks hooks;
    hooks.TempFolder = Folder + QLatin1Char('/');
    hooks.ChoosePictureFile = [this](const QString &, const QString &) {
      ++DialogShown;
      return ChosenFile;
    };
    Mib = std::make_unique<TMIBDataModule>(*Main, Session, hooks);
  }
  void TearDown() override
  {
    Mib.reset();
    ManagementFixture::TearDown();
  }

  // Runs the seed script: statements end with ";" at the end of a line; "--" lines are comments.
  void Seed(const QString &Script = QStringLiteral("infobrowser/collection.sql"))
  {
    QFile file(lumora::test::FixturePath(Script));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString statement;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
      if (line.trimmed().startsWith(QLatin1String("--")) || line.trimmed().isEmpty())
        continue;
      statement += line + QLatin1Char('\n');
      if (line.trimmed().endsWith(QLatin1Char(';'))) {
        Main->Execute(statement.trimmed().chopped(1));
        statement.clear();
      }
    }
  }

  // A query answered by the sqlite3 program on the database file, rows as "a|b" lines.
  QString Sqlite3(const QString &Sql)
  {
    QByteArray out, err;
    EXPECT_EQ(
        lumora::test::RunProgram(QStringLiteral("sqlite3"), {Session.GetConnectionInfo().FileName, Sql}, &out, &err), 0)
        << err.toStdString();
    return QString::fromUtf8(out).trimmed();
  }

  // The page passes xmllint.
  void ExpectWellFormed(const QString &Xml)
  {
    const QString file = Folder + QStringLiteral("/page.xml");
    lumora::test::WriteFile(file, Xml.toLatin1());
    QByteArray out, err;
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &out, &err), 0)
        << err.toStdString();
  }

  QString Pictures;
  std::unique_ptr<TMIBDataModule> Mib;
  QString ChosenFile;
  int DialogShown = 0;
};

class InfoBrowserEngineFixture : public InfoBrowserFixture, public ::testing::WithParamInterface<TAdoEngine>
{
protected:
  TAdoEngine Engine() const override { return GetParam(); }
};

// Typed texts pass Corrector until the end of the scope. The application object that holds the
// autocorrection's setting is made when the process has none and freed again, so that the tests
// after it find the process as it was.
class TAutoCorrectScope
{
public:
  explicit TAutoCorrectScope(std::function<QString(const QString &Text, bool ReplaceFirst)> Corrector)
      : FCreated(!L2Global())
  {
    if (FCreated)
      CreateL2Global({});
    InstallAutoCorrector(std::move(Corrector));
  }
  ~TAutoCorrectScope()
  {
    InstallAutoCorrector({});
    if (FCreated)
      FreeL2Global();
  }
  TAutoCorrectScope(const TAutoCorrectScope &) = delete;
  TAutoCorrectScope &operator=(const TAutoCorrectScope &) = delete;

private:
  bool FCreated;
};
