#pragma once

// The now-playing page of one track: the full document (the track page with the data around the
// playing track) written to the document file and rendered through the template's stylesheet.
// For a missing file or one outside the collection the empty document already in place is
// rendered. Every value it needs is a copy made on the main thread; it queries the collection on
// a connection of its own and deletes itself when it ends, after Done.

#include "infobrowser/ExternalDataExtractorUnit.h"

#include <QString>
#include <QThread>

#include <atomic>

class IDatabaseSession;

class TNowPlayingInfoWorkerThread : public QThread
{
  Q_OBJECT

public:
  // Session: the collection to query; nullptr renders the document as it is.
  TNowPlayingInfoWorkerThread(const QString &Artist, int CueIndex, bool IsCuePoint, bool FileMissing,
                              const QString &DocumentFile, const QString &XSLFile, const QString &PageFile, int DetailId,
                              const QString &FileName, const QString &Genre, const IDatabaseSession *Session,
                              const QString &Charset, const QString &TempFolder, const TNowPlayingCue &Cue = {},
                              QObject *Parent = nullptr);

  // The file the worker worked for, and the page it rendered (empty when none was).
  const QString &FileName() const { return FFileName; }
  const QString &ResultPage() const { return FResultPage; }
  const QString &ErrorText() const { return FErrorText; }

  // Seen before the document is written and before the page is rendered.
  void RequestStop() { FStop.store(true); }

  // The work on the calling thread.
  void Render();

signals:
  void Done(TNowPlayingInfoWorkerThread *Worker);

protected:
  void run() override;

private:
  QString FArtist;
  int FCueIndex;
  bool FIsCuePoint;
  bool FFileMissing;
  QString FDocumentFile;
  QString FXSLFile;
  QString FPageFile;
  int FDetailId;
  QString FFileName;
  QString FGenre;
  const IDatabaseSession *FSession;
  QString FCharset;
  QString FTempFolder;
  TNowPlayingCue FCue;
  QString FResultPage;
  QString FErrorText;
  std::atomic_bool FStop{false};
};
