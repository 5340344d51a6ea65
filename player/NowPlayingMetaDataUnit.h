#pragma once

// The descriptive data of the track the player plays, or of its current cue point: read from the
// file's tags (or, for audio-CD tracks and WMA files the program cannot read, from the track's
// database row) when a track starts, and read by the player strip, last.fm, the desktop alert, the
// play queue and auto-enqueue. From it the now-playing page "ear.xml" is rendered through the
// chosen now-playing template.
//
// Threads: the fields sit under one lock. The background read at a track change runs on a
// TMetaDataCacheThread with its own audio file and its own database connection and touches
// nothing but the manager's fields; what involves the player, the play queue or the main
// connection happens in its end handler, on the main thread.

#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QList>
#include <QVariantMap>

#include <functional>
#include <memory>

class IDatabaseSession;
class TAbstractPlayer;
class TAdoConnection;
class TLumoraDataModule;
class TManagementDataModule;
class TNowPlayingInfoWorkerThread;
class TVXAAudioFile;

// The fields of the playing track (texts empty and numbers as stated when nothing is known).
struct TNowPlayingData
{
  bool Missing = false; // the file did not exist when it was read
  QString FileName;
  QString Comment;
  QString FormatText;
  QString QualityCaption;
  QString PopularityCaption;
  QString Subtracks; // the file's cue-point text
  QString Artist;
  QString Title;
  QString Subtitle;
  QString Remixer;
  QString Album;
  QString AlbumSubtitle;
  QString Genre;
  int ReleaseYear = -1;
  int RecordingYear = -1;
  quint8 Rating = 0; // 25, 51, ... 255 for 1..10 stars, 0 none
  int Bitrate = 0;   // kbit/s
  bool VBR = false;
  QString PageFile;     // the rendered now-playing page
  QString XSLFile;      // the template's stylesheet for it
  QString DocumentFile; // the full name of "ear.xml" (or the name that replaced it)
  quint8 ReleaseType = 0;
  int TotalDiscs = -1;
  QString FormatName;
  QString Publisher;
  int TotalTracks = -1;
  int TrackNumber = -1;
  int Length = 0;    // seconds
  int DetailId = -1; // -1: not in the database
  double GainFactor = 1.0;
  QString Composer;
  QString Lyricist;
  QString Conductor;
  QString ProducedNotice;
  QString Copyright;
  QString Lyrics;
};

// What the manager asks of the program. Every call but OpenConnection and AlbumOfTrack is made on
// the main thread only. The program's own host answers from the current player, the play queue,
// the session and the collection database handed to SetDatabase; tests install their own.
class INowPlayingHost
{
public:
  virtual ~INowPlayingHost() = default;
  // nullptr when there is no player.
  virtual TAbstractPlayer *Player() = 0;
  // The play queue's position (0-based; -1 none) and count; in Winamp mode the outside player's.
  virtual void QueuePosition(int &Index, int &Count) = 0;
  virtual int QueueCurrentDetailId() = 0;
  // The track id of a file in the collection, on the main connection; -1 when it has none.
  virtual int DetailIdByFileName(const QString &FileName) = 0;
  virtual void SetReplayGain(double Factor) = 0;
  // The folder of the chosen now-playing template, ending with "/".
  virtual QString TemplateFolder() = 0;
  // The program's private temporary folder, ending with "/".
  virtual QString TempFolder() = 0;
  virtual QString Charset() = 0;
  virtual bool WMASupported() = 0;
  virtual QString StreamTitle() = 0;
  // Any thread: a new read-committed connection of the calling thread; nullptr without a database.
  virtual std::unique_ptr<TAdoConnection> OpenConnection() = 0;
  // Any thread: the album of a track and its stored picture path (-1 and empty when none).
  virtual int AlbumOfTrack(int DetailId, QString &PictureFile) = 0;
  // The collection the information worker reads; nullptr without one.
  virtual const IDatabaseSession *DatabaseSession() = 0;
  // Application event 56: the now-playing information is ready.
  virtual void NowPlayingInfoReady() = 0;
};

// What the background read of a track change hands to the main thread.
struct TMetaDataCacheResult
{
  QString FileName;
  TNowPlayingData Data; // what was read of the file
  bool IsStream = false;
  int AlbumId = -1;    // -1 none
  QString PictureFile; // the album's stored picture path
  // The track's own cover saved aside when the album has no picture file, for the desktop; the
  // manager removes it when the next track replaces it.
  QString CoverFile;
};
Q_DECLARE_METATYPE(TMetaDataCacheResult)

class TNowPlayingMetaDataManager : public QObject
{
  Q_OBJECT

public:
  TNowPlayingMetaDataManager();
  ~TNowPlayingMetaDataManager() override;

  // Not owned; nullptr brings back the program's own host.
  void SetHost(INowPlayingHost *Host);
  INowPlayingHost &Host() const;
  // The collection the program's own host reads (not owned); nullptr when it closes.
  void SetDatabase(const IDatabaseSession *Session, TLumoraDataModule *Collection, TManagementDataModule *Management);

  // ---- Reading the playing track (with cue points: the current cue point's values)
  void GetArtist(QString &Text) const;
  void GetTitle(QString &Text) const;
  void GetAlbum(QString &Text) const;
  int GetLength() const;
  void GetTrackNumberText(QString &Text) const;
  void GetSubtracks(QString &Text) const;
  void GetTitleText(QString &Text) const;
  // The playing entry's place in the queue as the titles lead with it ("2/11. ").
  QString QueuePlaceText() const { return queuePrefix(); }
  void GetCuePointTitleText(int Index, QString &Text) const;
  void GetInfoText(QString &Text) const;
  void GetArtistTitleText(QString &Text) const;
  static QString GetUnknownArtistTitle();
  void SetGenre(const QString &Genre);
  void SetObscure(quint8 Obscure);

  // A copy of every field, taken under the lock.
  TNowPlayingData Data() const;
  // The playing track's album picture as the collection stores it; empty when none.
  QString PictureFile() const;
  // The fields the strip, the alert and the queue read most.
  int GetDetailId() const;
  quint8 GetRating() const;
  QString GetGenre() const;
  QString GetPageFile() const;
  QString GetDocumentFile() const;
  QString GetXSLFile() const;
  bool IsMissing() const;
  bool InfoWorkerRunning() const;

  // ---- Filling
  // All fields for the playing file (AudioFile, when given, is already loaded). Main thread.
  void LoadTrack(const QString &FileName, TVXAAudioFile *AudioFile = nullptr);
  void LoadFromFile(const QString &FileName);
  void LoadFromDatabase(const QString &FileName, int DetailId);
  // The texts of the playing collection track as the collection has them now (its file may wait
  // for its tags while it plays); false when it is no collection track or its row cannot be read.
  bool RefreshTextsFromDatabase();
  // The picture of album AlbumId changed: the playing collection track of that album is read again
  // (TrackReady follows with the new picture). Main thread.
  void AlbumPictureChanged(int AlbumId);
  void LoadCuePoint(int Index);
  void RefreshNowPlayingInfo();
  void RenderEmptyPage();
  void WriteEmptyEarXML(const QString &FileName);

  // ---- A track change (application event 37), called by the main window: starts the background
  // read of the player's file. TrackReady follows on the main thread once the fields are in,
  // unless the player has moved on to another file meanwhile.
  void UpdateNowPlayingMetaData();
  // The background half of LoadTrack: the file's own data, from AudioFile (already loaded) or,
  // for audio-CD tracks and WMA files without WMA support, from the track's row on a connection
  // of the calling thread. No field, player, queue or main connection is touched. QueueDetailId
  // is the queue's current track id, copied when the read was started. Any thread.
  TNowPlayingData ReadTrack(const QString &FileName, TVXAAudioFile *AudioFile, int QueueDetailId, bool WMASupported,
                            const QString &TemplateFolder) const;
  // The main-thread half of LoadTrack: Data becomes the fields, the gain reaches the player, the
  // track id comes from the main connection and the page's stylesheet is chosen.
  void FinishTrack(const TNowPlayingData &Data);

  // Before the collection or the player goes (the main window closing): the page being rendered is
  // asked to stop, and the running reads and renders are waited for.
  void WaitForWorkers();

  // The MPRIS metadata of the playing track (empty when Clear); see PublishNowPlaying.
  QVariantMap MprisMetadata() const;
  // Hands the playing track to the desktop (MPRIS 2); Clear empties what the desktop shows.
  void PublishNowPlaying(bool Clear);
  // Tells the desktop the track again once its length, unknown when it was first told (a file whose
  // length the decoder learns while it plays), is known or has changed.
  void PublishLengthChange();
  // Where PublishNowPlaying goes; the main window installs its MPRIS service.
  void SetPublisher(std::function<void(const QVariantMap &Metadata)> Publisher);

signals:
  // The background read of FileName has ended and its data is in the manager (main thread).
  void TrackReady(const TMetaDataCacheResult &Result);
  // The information page of the playing track was rendered into GetPageFile().
  void PageReady(const QString &PageFile);

private:
  void infoWorkerDone(TNowPlayingInfoWorkerThread *Worker);
  void startInfoWorker(int CueIndex, bool IsCuePoint);
  void cacheThreadDone(const TMetaDataCacheResult &Result);
  QString newPageFile();
  // The document's name, "ear.xml" of the temporary folder until it had to give way.
  QString documentFile();
  bool currentHasCuePoints(int &CueIndex) const;
  QString queuePrefix() const;
  void fillFromAudioFile(TNowPlayingData &Data, TVXAAudioFile &AudioFile, bool WithStream) const;
  TNowPlayingData readDatabaseRow(const QString &FileName, int DetailId, int QueueDetailId,
                                  const QString &TemplateFolder) const;
  QString albumText(const TNowPlayingData &Data) const;
  QString yearText(const TNowPlayingData &Data) const;

  mutable QMutex FLock;
  TNowPlayingData FData;
  int FDocumentCounter = 0;
  bool FWorkerRunning = false;
  bool FStopRequest = false;
  bool FRefreshPending = false;
  std::unique_ptr<TVXAAudioFile> FAudioFile;
  INowPlayingHost *FHost = nullptr;
  std::unique_ptr<INowPlayingHost> FOwnHost;
  std::function<void(const QVariantMap &)> FPublisher;
  QPointer<TNowPlayingInfoWorkerThread> FWorker;
  QList<QPointer<QThread>> FCacheThreads;
  QString FPictureFile;         // the playing track's album picture
  QString FCoverFile;           // the playing track's own cover saved aside (TMetaDataCacheResult)
  qint64 FPublishedLength = -1; // what the desktop was last told, microseconds; -1: nothing told
};

// The single manager, made on first use and freed when the program ends.
TNowPlayingMetaDataManager &GetNowPlayingMetaDataManager();

// One background read at a track change: the file's tags into the manager and the album of its
// track from the collection, on the thread's own audio file and connection. It deletes itself
// after Done, which reaches the main thread queued.
class TMetaDataCacheThread : public QThread
{
  Q_OBJECT

public:
  TMetaDataCacheThread(TNowPlayingMetaDataManager &Manager, const QString &FileName, int QueueDetailId,
                       bool WMASupported, const QString &TemplateFolder);
  ~TMetaDataCacheThread() override;

  const QString &FileName() const { return FFileName; }

signals:
  void Done(const TMetaDataCacheResult &Result);

protected:
  void run() override;

private:
  TNowPlayingMetaDataManager &FManager;
  QString FFileName;
  int FQueueDetailId;
  bool FWMASupported;
  QString FTemplateFolder;
};
