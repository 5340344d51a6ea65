#pragma once

// The now-playing page of one track: the full document (the track page with the data around the
// playing track) written to the document file and rendered through the template's stylesheet.
// For a missing file or one outside the collection the empty document already in place is
// rendered. Every value it needs is a copy made on the main thread; it queries the collection on
// a connection of its own and deletes itself when it ends, after Done.

#include "infobrowser/nowplaying/ExternalDataExtractorUnit.h"

#include <QMultiHash>
#include <QString>
#include <QThread>

#include <atomic>

#include <QMutex>
#include <QSet>

class IDatabaseSession;

// The "ear_" files of the private temporary folder in use: those of the page shown in the detail
// pane and of the pages being made. A page and its pictures share a batch, the braced GUID after
// "ear_" ("ear_{...}.html", "ear_{...}_{...}.jpg"), so that several workers at once never delete
// what another one makes or what is on screen.
class TEARPageFiles
{
public:
  // The batch of a file name, empty when it has none.
  static QString BatchOf(const QString &FileName);
  // The page on screen; its batch stays until another page is shown.
  static void SetShownPage(const QString &PageFile);
  static QString ShownPage();
  static void BeginBatch(const QString &Batch);
  static void EndBatch(const QString &Batch);
  // Deletes every "ear_" file of Folder whose batch is neither shown nor being made (a file that
  // cannot be deleted stays).
  static void DeleteUnusedFiles(const QString &Folder);

private:
  static QMutex FLock;
  static QString FShown;
  static QMultiHash<QString, int> FMaking;
};

class TNowPlayingInfoWorkerThread : public QThread
{
  Q_OBJECT

public:
  // Session: the collection to query; nullptr renders the document as it is. PageFile: the page
  // the caller plans ("ear_" + GUID + ".html" in TempFolder), empty for a new name. Made on the
  // main thread, which also removes the files of earlier pages that are neither shown nor being
  // made, and takes the section states and colours the page is rendered with.
  TNowPlayingInfoWorkerThread(const QString &Artist, int CueIndex, bool IsCuePoint, bool FileMissing,
                              const QString &DocumentFile, const QString &XSLFile, const QString &PageFile,
                              int DetailId, const QString &FileName, const QString &Genre,
                              const IDatabaseSession *Session, const QString &Charset, const QString &TempFolder,
                              const TNowPlayingCue &Cue = {}, QObject *Parent = nullptr);
  ~TNowPlayingInfoWorkerThread() override;

  // The file the worker worked for, and the page it rendered (empty when none was).
  const QString &FileName() const { return FFileName; }
  const QString &ResultPage() const { return FResultPage; }
  const QString &ErrorText() const { return FErrorText; }
  // The plays of the track (or of the cue point's sub-track) in the play history.
  int PlayCount() const { return FPlayCount; }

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
  QString FBatch;
  QList<QPair<QString, QString>> FParameters;
  int FPlayCount = 0;
  QString FResultPage;
  QString FErrorText;
  std::atomic_bool FStop{false};
};
