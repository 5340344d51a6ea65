/*
 * Gives each test a fresh folder with a system database in it, plus helpers that make a SQLite
 * collection, add tracks, run the rebuild thread to its end and read the stored lists through a
 * separate process. A test typically takes the connection info from MakeCollection, fills the file
 * over a connection of its own, passes the info to Rebuild and checks the tables with Sqlite.
 * Folder ends in a slash, so file names are appended to it directly.
 */
#pragma once

// A system database made by the program's own code beside a small collection whose tblDetail
// holds the columns the drop-down lists are rebuilt from.

#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/fields/SyncComboThreadUnit.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

class ContentTablesFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder = lumora::test::MakeTempDir(
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
             QLatin1Char('/');
    SystemFile = TStandardDatabaseDataModule::FileNameIn(Folder);
    TStandardDatabaseDataModule::CreateSystemDatabase(SystemFile);
    System = std::make_unique<TStandardDatabaseDataModule>(TSystemDatabaseOptions{Folder, {}, {}});
    ASSERT_TRUE(System->Connected());
  }
  void TearDown() override
  {
    // The shared cache and the registered module go before System is destroyed, so no global
    // refers to a deleted module when the next test starts.
    FreeContentCache();
    SetStandardDataModule(nullptr);
    System.reset();
  }

  // The rebuilt columns of tblDetail, without those named in Missing.
  static QString DetailTable(const QStringList &Missing = {})
  {
    QStringList columns;
    for (const TContentRebuildStep &step : ContentRebuildSteps())
      if (!Missing.contains(QLatin1String(step.Column)))
        columns << QStringLiteral("%1 VARCHAR(255)").arg(QLatin1String(step.Column));
    return QStringLiteral("CREATE TABLE tblDetail (%1)").arg(columns.join(QStringLiteral(", ")));
  }

  TAdoConnectionInfo MakeCollection(const QStringList &Missing = {})
  {
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = Folder + QStringLiteral("collection.sqlite");
    info.CreateIfMissing = true;
    TAdoConnection connection(info);
    connection.Execute(DetailTable(Missing));
    return info;
  }

  static void AddTrack(TAdoConnection &Collection, const QString &Artist, const QString &Genre, const QString &Album)
  {
    Collection.Execute(QStringLiteral("INSERT INTO tblDetail (artist, genre, album) VALUES (?, ?, ?)"),
                       {Artist, Genre, Album});
  }

  // Runs the worker on its thread while this one serves its progress calls.
  QStringList Rebuild(const TAdoConnectionInfo &Collection, QList<QStringList> *Progress = nullptr)
  {
    TSyncComboThread worker(Collection, Folder);
    worker.SetProgressCallback([Progress](const QString &Text, int Index, int Total) {
      if (Progress)
        Progress->append({Text, QString::number(Index), QString::number(Total),
                          QThread::currentThread() == QCoreApplication::instance()->thread()
                              ? QStringLiteral("main")
                              : QStringLiteral("worker")});
    });
    QEventLoop loop;
    // The thread may finish before exec starts. A queued quit waits in this thread's event queue
    // until the loop runs, while a direct call would be lost and exec would not return.
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.start();
    loop.exec();
    // finished is emitted shortly before the thread has really ended, so it is joined before its
    // failures are read and the worker is destroyed.
    worker.wait();
    return worker.Failures();
  }

  // Through the sqlite3 program, one line per row.
  QStringList Sqlite(const QString &Sql) const
  {
    // Empty lines are dropped: a query without rows gives an empty list, and a row holding empty
    // text does not appear.
    QByteArray out;
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("sqlite3"), {SystemFile, Sql}, &out), 0);
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QString Folder;
  QString SystemFile;
  std::unique_ptr<TStandardDatabaseDataModule> System;
};
