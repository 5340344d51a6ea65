/*
 * Makes the now-playing page on a worker thread and keeps track of which temporary "ear_" files
 * may be deleted. The constructor settles the page's name and batch, registers the batch, clears
 * out unused files and takes the render parameters. Render then writes the full document if the
 * track qualifies, and renders the document file to HTML in either case unless it is stopped. The
 * destructor waits for the thread before it releases the batch. The shown page and the batches
 * being made are static state shared by all workers and guarded by one mutex.
 */
#include "infobrowser/pages/NowPlayingInfoWorkerThreadUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "infobrowser/EARRenderClassUnit.h"
#include "infobrowser/pages/TrackRenderClassUnit.h"

#include <QDir>
#include <QFileInfo>

// ---- The files in use

QMutex TEARPageFiles::FLock;
QString TEARPageFiles::FShown;
QMultiHash<QString, int> TEARPageFiles::FMaking;

// Cuts out the GUID with both braces: in "ear_{AB}_{CD}.jpg" the first "}" is at index 7, so
// mid(4, 4) gives "{AB}". Any folder part is dropped first, so full paths and bare names give the
// same batch.
QString TEARPageFiles::BatchOf(const QString &FileName)
{
  const QString name = QFileInfo(FileName).fileName();
  if (!name.startsWith(QLatin1String("ear_{")))
    return QString();
  const qsizetype end = name.indexOf(QLatin1Char('}'));
  return end < 0 ? QString() : name.mid(4, end - 3);
}

void TEARPageFiles::SetShownPage(const QString &PageFile)
{
  QMutexLocker lock(&FLock);
  FShown = PageFile;
}

QString TEARPageFiles::ShownPage()
{
  QMutexLocker lock(&FLock);
  return FShown;
}

void TEARPageFiles::BeginBatch(const QString &Batch)
{
  QMutexLocker lock(&FLock);
  FMaking.insert(Batch, 0);
}

void TEARPageFiles::EndBatch(const QString &Batch)
{
  QMutexLocker lock(&FLock);
  FMaking.remove(Batch, 0);
}

// Copies the names in use under the lock and deletes after releasing it, so slow file access does
// not hold up other threads.
void TEARPageFiles::DeleteUnusedFiles(const QString &Folder)
{
  QString shown;
  QSet<QString> making;
  {
    QMutexLocker lock(&FLock);
    shown = FShown;
    for (auto it = FMaking.cbegin(); it != FMaking.cend(); ++it)
      making.insert(it.key());
  }
  const QString shownBatch = BatchOf(shown);
  const QString shownName = QFileInfo(shown).fileName();
  const QDir folder(Folder);
  for (const QString &name : folder.entryList({QStringLiteral("ear_*")}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QString batch = BatchOf(name);
    // A name without a batch can be matched only as a whole against the shown page. With a batch,
    // the pictures that share it are kept along with their page.
    const bool inUse = batch.isEmpty() ? name == shownName : batch == shownBatch || making.contains(batch);
    if (!inUse)
      QFile::remove(folder.filePath(name));
  }
}

// ---- The worker

TNowPlayingInfoWorkerThread::TNowPlayingInfoWorkerThread(const QString &Artist, int CueIndex, bool IsCuePoint,
                                                         bool FileMissing, const QString &DocumentFile,
                                                         const QString &XSLFile, const QString &PageFile, int DetailId,
                                                         const QString &FileName, const QString &Genre,
                                                         const IDatabaseSession *Session, const QString &Charset,
                                                         const QString &TempFolder, const TNowPlayingCue &Cue,
                                                         QObject *Parent)
    : QThread(Parent), FArtist(Artist), FCueIndex(CueIndex), FIsCuePoint(IsCuePoint), FFileMissing(FileMissing),
      FDocumentFile(DocumentFile), FXSLFile(XSLFile), FPageFile(PageFile), FDetailId(DetailId), FFileName(FileName),
      FGenre(Genre), FSession(Session), FCharset(Charset), FTempFolder(TempFolder), FCue(Cue)
{
  // The page and its pictures are one batch, kept while the page is made.
  FBatch = TEARPageFiles::BatchOf(FPageFile);
  // A planned name without a batch is replaced by a new one in the same folder; with no name, the
  // temporary folder is used. If both are empty the page name stays empty, and Render leaves the
  // choice of file to the renderer.
  if (FBatch.isEmpty()) {
    FBatch = TVXAClassHelper::NewGUIDString();
    if (!FPageFile.isEmpty() || !FTempFolder.isEmpty())
      FPageFile = (FPageFile.isEmpty() ? FTempFolder : QFileInfo(FPageFile).absolutePath() + QLatin1Char('/')) +
                  QStringLiteral("ear_") + FBatch + QStringLiteral(".html");
  }
  // Has to come before the clean-up below, which would otherwise treat this batch's own files as
  // unused.
  TEARPageFiles::BeginBatch(FBatch);
  const QString pictureFolder = FPageFile.isEmpty() ? FTempFolder : QFileInfo(FPageFile).absolutePath();
  if (!pictureFolder.isEmpty())
    TEARPageFiles::DeleteUnusedFiles(pictureFolder);
  // Taken here because the constructor runs on the main thread; Render works with this copy. The
  // folder of the stylesheet is passed with a closing "/".
  FParameters = TEARRenderClass::CurrentParameters(QFileInfo(FXSLFile).absolutePath() + QLatin1Char('/'));
}

TNowPlayingInfoWorkerThread::~TNowPlayingInfoWorkerThread()
{
  // The thread uses the members and writes files of the batch, so it must have ended before the
  // batch is given up and the members are destroyed.
  wait();
  TEARPageFiles::EndBatch(FBatch);
}

// Leaves ResultPage empty after a stop or a failure; ErrorText is set for a failure.
void TNowPlayingInfoWorkerThread::Render()
{
  try {
    // A track of the collection gets the full document; otherwise the empty one stays.
    const bool fullDocument =
        !FFileMissing && FDetailId >= 0 && FSession &&
        QFileInfo(FXSLFile).fileName().compare(QLatin1String("ear.xsl"), Qt::CaseInsensitive) == 0;
    if (fullDocument && !FStop.load()) {
      // The connection is opened here, on the thread that runs the queries, and not handed over
      // from the main thread.
      std::unique_ptr<TAdoConnection> connection = TDatabaseCommandHelper::CreateConnection(*FSession);
      QString external;
      int plays = 0;
      TNowPlayingCue cue = FCue;
      // An index of -1 stands for the whole track, whatever FCueIndex holds.
      cue.CueIndex = FIsCuePoint ? FCueIndex : -1;
      // Puts the pictures in the page's batch, for example "ear_{AB}_", so that the clean-up keeps
      // or deletes them together with the page.
      const QString picturePrefix = QStringLiteral("ear_") + FBatch + QLatin1Char('_');
      try {
        TExternalDataExtractor::ExtractNowPlayingData(*connection, external, FIsCuePoint, plays, FDetailId, FGenre,
                                                      FArtist, cue, FTempFolder, &ExternalDataHolder(), picturePrefix);
        // Set only after the extraction has succeeded; a failure leaves the count at 0 and still
        // lets the page be made.
        FPlayCount = plays;
      } catch (const std::exception &e) {
        // The page goes on without the data around the track.
        external.clear();
        LogMessage(
            QStringLiteral("The data around %1 could not be read: %2").arg(FFileName, QString::fromUtf8(e.what())),
            llWarning);
      }
      // Given up as soon as the extraction is done, because rendering the document takes the
      // session and not this connection.
      connection.reset();
      QString xml;
      TTrackRenderClass::RenderNowPlayingXML(*FSession, FDetailId, FCharset, FIsCuePoint ? FCueIndex : -1,
                                             picturePrefix, FTempFolder, FDocumentFile, external, xml);
    }
    if (FStop.load())
      return;
    TEARRenderClass renderer(FXSLFile, FCharset, FTempFolder, FParameters);
    QString page = FPageFile;
    // In the first case the renderer picks the file name and returns it through page.
    const bool rendered = page.isEmpty()
                              ? renderer.RenderFileToTempHTML(FDocumentFile, page, QStringLiteral("ear_"), &FErrorText)
                              : renderer.RenderFile(FDocumentFile, page, &FErrorText);
    if (rendered)
      FResultPage = page;
    else
      LogMessage(FErrorText, llWarning);
  } catch (const std::exception &e) {
    FErrorText =
        QStringLiteral("The now-playing page of %1 could not be made: %2").arg(FFileName, QString::fromUtf8(e.what()));
    LogMessage(FErrorText, llWarning);
  }
}

void TNowPlayingInfoWorkerThread::run()
{
  // Done is emitted after a stop or a failure too, so the receiver has to look at ResultPage.
  Render();
  emit Done(this);
}
