/*
 * Puts a track's play counter into the tags of its file by two routes that meet in WriteCounter:
 * run() reads the counter on a worker thread, UpdateFile gets it from the collection module on the
 * calling thread. WriteCounter saves the tags to snapshot files and passes their paths to
 * ApplyTagsToFile. Both routes open their own connection and log a std::exception from that part
 * instead of passing it on.
 */
#include "database/history/PCNTUpdateThreadUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"

#include <exception>
#include <typeinfo>

TPCNTUpdater::TPCNTUpdater(QString FileName, int DetailId, QString TempFolder, TAdoConnectionInfo Connection,
                           bool OverrideReadonly, QObject *Parent)
    : QThread(Parent), FFileName(std::move(FileName)), FDetailId(DetailId), FTempFolder(std::move(TempFolder)),
      FConnection(std::move(Connection)), FOverrideReadonly(OverrideReadonly)
{}

void TPCNTUpdater::run()
{
  try {
    TAdoConnection connection(FConnection);
    connection.Open();
    const QVariant counter =
        connection.ExecuteScalar(QStringLiteral("SELECT PlayCounter FROM tblDetail WHERE Detail_ID = ?"), {FDetailId});
    // No row: the file keeps the count it has rather than getting 0.
    if (!counter.isValid()) {
      LogMessage(QStringLiteral("UpdatePCNT: no track %1 for %2").arg(FDetailId).arg(FFileName), llInfo, true);
      return;
    }
    // Unlike a missing row, a row with a NULL counter is written to the file, as 0.
    FCounter = counter.isNull() ? 0 : counter.toInt();
    FWritten = WriteCounter(FFileName, FDetailId, FCounter, FTempFolder, &connection, FOverrideReadonly, true);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Could not apply tags to file: %1. Message: %2, Class: %3")
                   .arg(FFileName, QString::fromUtf8(e.what()), QString::fromLatin1(typeid(e).name())),
               llError);
  }
}

bool TPCNTUpdater::UpdateFile(const QString &FileName, TLumoraDataModule &Collection,
                              const TAdoConnectionInfo &Connection, const QString &TempFolder, bool OverrideReadonly)
{
  const int detailId = Collection.GetDetailIdByFileName(FileName);
  if (detailId < 0) {
    LogMessage(QStringLiteral("UpdatePCNT: %1 is not in the collection").arg(FileName), llInfo, true);
    return false;
  }
  const int counter = Collection.GetPlayCounter(detailId);
  // The two lookups above stand outside the try, so an exception from them reaches the caller.
  try {
    TAdoConnection connection(Connection);
    connection.Open();
    return WriteCounter(FileName, detailId, counter, TempFolder, &connection, OverrideReadonly, false);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("Could not apply tags to file: %1. Message: %2, Class: %3")
                   .arg(FileName, QString::fromUtf8(e.what()), QString::fromLatin1(typeid(e).name())),
               llError);
    return false;
  }
}

bool TPCNTUpdater::WriteCounter(const QString &FileName, int DetailId, int Counter, const QString &TempFolder,
                                TAdoConnection *Command, bool OverrideReadonly, bool Log)
{
  // One GUID names all snapshots of a call, which keeps calls that share the temporary folder from
  // overwriting each other's files.
  const QString guid = TL2Global::NewGUIDString();
  const QString id3v2 = QStringLiteral("%1%2.id32").arg(TempFolder, guid);
  // These paths stay empty when the file has no such tag.
  QString id3v1;
  QString lyrics3;
  {
    // The inner block ends the life of this object before ApplyTagsToFile is given the same file.
    TVXAAudioFile file;
    if (!file.LoadFromFile(FileName))
      return false;
    const TTagPresence tags = file.GetExistingTags();
    // Must come before the ID3v2 save, so that the snapshot carries the new count. That snapshot
    // is written even for a file without an ID3v2 tag, as the counter has its place there.
    file.FrameEditor().SetPlayCounter(Counter);
    file.TagImages().SaveID3v2TagToFile(id3v2);
    if (tags.ID3v1) {
      id3v1 = QStringLiteral("%1%2.id31").arg(TempFolder, guid);
      file.TagImages().SaveID3v1TagToFile(id3v1, false, false);
    }
    if (tags.Lyrics3) {
      lyrics3 = QStringLiteral("%1%2.L32").arg(TempFolder, guid);
      file.TagImages().SaveLyrics3TagToFile(lyrics3);
    }
  }
  if (Log)
    LogMessage(QStringLiteral("UpdatePCNT: %1, %2").arg(FileName).arg(Counter), llInfo, true);
  return TThrededTagUpdateManager::ApplyTagsToFile(FileName, id3v2, id3v1, lyrics3, DetailId, OverrideReadonly, Command,
                                                   true, true, nullptr);
}
