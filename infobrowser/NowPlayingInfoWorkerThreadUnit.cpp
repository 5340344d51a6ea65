/*
 * Builds the now-playing page on a worker thread. For a track of the collection, Render first
 * collects the external data and writes the full XML document, then transforms the document with
 * the stylesheet; in other cases it transforms the document already there. The outcome is kept in
 * the object's result page and error text, and run signals Done once Render has returned.
 */
#include "infobrowser/NowPlayingInfoWorkerThreadUnit.h"

#include "core/LoggerUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "infobrowser/EARRenderClassUnit.h"
#include "infobrowser/TrackRenderClassUnit.h"

#include <QFileInfo>

// The session is passed as a pointer and used while the thread runs, so it must stay valid until
// then.
TNowPlayingInfoWorkerThread::TNowPlayingInfoWorkerThread(const QString &Artist, int CueIndex, bool IsCuePoint, bool FileMissing,
                                                         const QString &DocumentFile, const QString &XSLFile,
                                                         const QString &PageFile, int DetailId, const QString &FileName,
                                                         const QString &Genre, const IDatabaseSession *Session,
                                                         const QString &Charset, const QString &TempFolder,
                                                         const TNowPlayingCue &Cue, QObject *Parent)
  : QThread(Parent), FArtist(Artist), FCueIndex(CueIndex), FIsCuePoint(IsCuePoint), FFileMissing(FileMissing),
    FDocumentFile(DocumentFile), FXSLFile(XSLFile), FPageFile(PageFile), FDetailId(DetailId), FFileName(FileName),
    FGenre(Genre), FSession(Session), FCharset(Charset), FTempFolder(TempFolder), FCue(Cue)
{
}

void TNowPlayingInfoWorkerThread::Render()
{
  try {
    // A track of the collection gets the full document; otherwise the empty one stays.
    const bool fullDocument = !FFileMissing && FDetailId >= 0 && FSession &&
                              QFileInfo(FXSLFile).fileName().compare(QLatin1String("ear.xsl"), Qt::CaseInsensitive) == 0;
    // The stop flag is read here and again before rendering. A step that has begun is not
    // interrupted, so stopping can take as long as that step.
    if (fullDocument && !FStop.load()) {
      // The worker opens its own connection from the session instead of sharing one with another
      // thread.
      std::unique_ptr<TAdoConnection> connection = TDatabaseCommandHelper::CreateConnection(*FSession);
      QString external;
      int plays = 0;
      TNowPlayingCue cue = FCue;
      // An index of -1 stands for a track that is not a cue point; the XML step below gets the
      // same value.
      cue.CueIndex = FIsCuePoint ? FCueIndex : -1;
      TExternalDataExtractor::ExtractNowPlayingData(*connection, external, FIsCuePoint, plays, FDetailId, FGenre, FArtist,
                                                    cue, FTempFolder);
      // Closed before the XML step, which is given the session and not this connection.
      connection.reset();
      QString xml;
      TTrackRenderClass::RenderNowPlayingXML(*FSession, FDetailId, FCharset, FIsCuePoint ? FCueIndex : -1,
                                             QStringLiteral("ear_"), FTempFolder, FDocumentFile, external, xml);
    }
    if (FStop.load())
      return;
    TEARRenderClass renderer(FXSLFile, FCharset, FTempFolder);
    // With no page file set, the renderer chooses a temporary file and returns its name in page.
    // FResultPage is assigned only on success, so a stop or a failure leaves it untouched.
    QString page = FPageFile;
    const bool rendered = page.isEmpty() ? renderer.RenderFileToTempHTML(FDocumentFile, page, QStringLiteral("ear_"), &FErrorText)
                                         : renderer.RenderFile(FDocumentFile, page, &FErrorText);
    if (rendered)
      FResultPage = page;
    else
      LogMessage(FErrorText, llWarning);
  } catch (const std::exception &e) {
    // An exception that left run would end the program, so standard exceptions are turned into an
    // error text and a log entry.
    FErrorText = QStringLiteral("The now-playing page of %1 could not be made: %2").arg(FFileName, QString::fromUtf8(e.what()));
    LogMessage(FErrorText, llWarning);
  }
}

void TNowPlayingInfoWorkerThread::run()
{
  Render();
  // Emitted after a stop or a reported failure too, so a receiver must look at the result and not
  // take the signal as success.
  emit Done(this);
}
