// The now-playing information page: its read in the background, and the empty page shown when no
// track plays.

#include "player/NowPlayingMetaDataUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "infobrowser/EARRenderClassUnit.h"
#include "infobrowser/NowPlayingInfoWorkerThreadUnit.h"
#include "platform/AdoConnection.h"
#include "player/AbstractPlayerUnit.h"
#include <QFileInfo>

#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "player/NowPlayingMetaDataHelpers.h"

using namespace nowplayingmeta;

void TNowPlayingMetaDataManager::RefreshNowPlayingInfo()
{
  int cue = -1;
  if (currentHasCuePoints(cue))
    LoadCuePoint(cue);
  else
    startInfoWorker(-1, false);
}

void TNowPlayingMetaDataManager::startInfoWorker(int CueIndex, bool IsCuePoint)
{
  if (FWorker) {
    // One page at a time: the newest request follows when the running one ends.
    FRefreshPending = true;
    return;
  }
  TAbstractPlayer *player = FHost->Player();
  TNowPlayingCue cue;
  if (IsCuePoint && player) {
    TCUEPointsHandler &cues = player->CueHandler();
    cue.CueIndex = CueIndex;
    cue.Title = cues.GetTitle(CueIndex);
    cue.Genre = cues.GetGenre(CueIndex);
    cue.Rating = cues.GetRating(CueIndex);
    cue.Length = cues.GetLength(CueIndex);
  }
  // The worker renders at least the empty document.
  if (const QString document = documentFile(); !QFileInfo::exists(document))
    WriteEmptyEarXML(document);
  TNowPlayingData data;
  {
    QMutexLocker lock(&FLock);
    FStopRequest = false;
    FWorkerRunning = true;
    data = FData;
  }
  auto *worker = new TNowPlayingInfoWorkerThread(data.Artist, CueIndex, IsCuePoint, data.Missing, data.DocumentFile,
                                                 data.XSLFile, data.PageFile, data.DetailId, data.FileName, data.Genre,
                                                 FHost->DatabaseSession(), FHost->Charset(), FHost->TempFolder(), cue);
  FWorker = worker;
  connect(worker, &QThread::finished, this, [this, worker] { infoWorkerDone(worker); });
  worker->start();
}

void TNowPlayingMetaDataManager::infoWorkerDone(TNowPlayingInfoWorkerThread *Worker)
{
  Worker->wait();
  TAbstractPlayer *player = FHost->Player();
  const bool current = player && player->GetFileName() == Worker->FileName() && !Worker->ResultPage().isEmpty();
  QString page;
  {
    QMutexLocker lock(&FLock);
    FWorkerRunning = false;
    if (current)
      FData.PageFile = page = Worker->ResultPage();
  }
  if (FWorker == Worker)
    FWorker = nullptr;
  Worker->deleteLater();
  if (current) {
    TEARPageFiles::SetShownPage(page);
    FHost->NowPlayingInfoReady();
    emit PageReady(page);
  }
  if (FRefreshPending) {
    FRefreshPending = false;
    RefreshNowPlayingInfo();
  }
}

void TNowPlayingMetaDataManager::WriteEmptyEarXML(const QString &FileName)
{
  const QString text =
      TVXAClassHelper::GetXMLHeader(FHost->Charset()) + QStringLiteral("\r\n<EARData>\r\n</EARData>\r\n");
  const QByteArray bytes = text.toLatin1();
  if (writeUnlessLocked(FileName, bytes)) {
    QMutexLocker lock(&FLock);
    FData.DocumentFile = FileName;
    return;
  }
  // The name in use is held by another (or cannot be made): the next free name of the series takes
  // its place for good.
  const QString folder = FHost->TempFolder();
  for (int attempt = 0; attempt < 100; ++attempt) {
    int counter = 0;
    {
      QMutexLocker lock(&FLock);
      counter = FDocumentCounter++;
    }
    const QString name = folder + QStringLiteral("ear%1.xml").arg(counter, 2, 10, QLatin1Char('0'));
    if (writeUnlessLocked(name, bytes)) {
      QMutexLocker lock(&FLock);
      FData.DocumentFile = name;
      return;
    }
  }
  LogMessage(QStringLiteral("The now-playing document could not be written to %1 or beside it").arg(FileName),
             llWarning);
}

void TNowPlayingMetaDataManager::RenderEmptyPage()
{
  WriteEmptyEarXML(documentFile());
  const QString document = GetDocumentFile();
  LogMessage(QStringLiteral("RenderEmptyEarXML: ") + document, llInfo, true);
  const QString xsl = FHost->TemplateFolder() + QStringLiteral("nofile.xsl");
  LogMessage(QStringLiteral("RenderEmptyEarXSL: ") + xsl, llInfo, true);
  const QString page = newPageFile();
  {
    QMutexLocker lock(&FLock);
    FData.XSLFile = xsl;
    FData.PageFile = page;
  }
  TEARRenderClass renderer(xsl, FHost->Charset(), FHost->TempFolder());
  QString rendered, error;
  if (!renderer.RenderFileToTempHTML(document, rendered, QStringLiteral("ear_"), &error)) {
    LogMessage(error, llWarning);
    return;
  }
  TEARPageFiles::SetShownPage(rendered);
  {
    QMutexLocker lock(&FLock);
    FData.PageFile = rendered;
  }
  // Once nothing plays (stopped, or the queue ran out) the pane says so as the strip does, rather
  // than keep the last track's page, which nothing reads again.
  emit PageReady(rendered);
}
