#pragma once

// A collection filled by the adding job from files the test made, with the program's texts and
// settings in place, for the tag tools that change files and their rows.

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "tests/database/DataModuleFixture.h"

#include "RenameTestFiles.h"
#include "TagToolFiles.h"

#include <QEventLoop>

class TagToolFixture : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    renametest::StartProgram();
    In = Folder + QStringLiteral("/In/");
    QDir().mkpath(In);
    TRegLumora &settings = L2Global()->Settings();
    settings.SetAutoSetSortOrder(true);
    settings.SetSaveTDTG(false);
    InstallMessageBoxService(&Answers);
  }
  void TearDown() override
  {
    InstallMessageBoxService(nullptr);
    DataModuleFixture::TearDown();
  }

  // The files below In, added by the adding job with In as the volume's root.
  void AddToCollection()
  {
    Lumora->AddVolumePath(VolumeId, In);
    TFileVolumeList folders, found;
    folders.Add(In, VolumeId, true);
    QStringList pictures;
    TFileAddThread scan(folders, Session, found, false, &pictures, {}, QStringLiteral("*.mp3;*.ogg;*.flac;*.wma;"));
    scan.Execute();
    THeadlessAddFilesProgress progress;
    TAddFilesOptions options;
    options.LogFolder = Folder;
    TAddFilesManager job(found, Session, *Module, pictures, options, &progress);
    QEventLoop loop;
    QObject::connect(&job, &QThread::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    ASSERT_TRUE(progress.HasFinished);
  }
  // One column of a file's row, as sqlite3 reads the database file.
  QString Row(const QString &File, const QString &Columns)
  {
    QByteArray out;
    const QString sql =
        QStringLiteral("SELECT %1 FROM tblDetail WHERE path || filename = '%2' OR path || '/' || filename = '%2'")
            .arg(Columns, QString(File).replace(QLatin1Char('\''), QStringLiteral("''")));
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sqlite3"), {Session.GetConnectionInfo().FileName, sql}, &out),
              0);
    return QString::fromUtf8(out).trimmed();
  }

  QString In;
  TScriptedMessageBoxService Answers;
};
