#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"
#include "platform/ipc/RemoteControlChannel.h"
#include "shell/HandedOverFileUnit.h"

#include <QObject>
#include <QTimer>

class QLocalSocket;
class QMainWindow;
class TAbstractPlayer;
class TActionDataModule;

// Remote control of the main window by other programs: a cover-display companion registers
// itself, sends transport and query commands, hands over cover pictures and receives the track
// notifications; other programs queue or play files. The messages arrive on the local socket
// "TLumoraMainForm" (see TRemoteControlServer); nothing is answered but 0 until the main window is
// ready. Files and pictures handed over must be existing regular files of a type the program
// plays or shows.
class TRemoteControl : public QObject, public ILumoraEventListener
{
  Q_OBJECT

public:
  // The user-message codes, as a companion program sends them.
  enum : qint32 {
    rcPlay = 100,
    rcPauseToggle,
    rcResume,
    rcStop,
    rcNext,
    rcPrevious,
    rcSetVolume = 108,
    rcGetVolume,
    rcTrackInfo,
    rcGetLength = 113,
    rcSeek,
    rcIsPlaying,
    rcIsPaused,
    rcQueueLength,
    rcPlayQueueEntry,
    rcGetQueueEntry,
    rcRegister,
    rcCurrentQueueIndex,
    rcGetPosition,
    rcTrackChanged,
    rcShowOrHide,
    rcGetState,
    rcStateChanged,
    rcConfigureAutoEnqueue,
    rcSetAutoEnqueueMode,
    rcClosing,
    rcQueueRepeats,
    rcExit,
    rcSetRating,
    rcRated = 639,
    rcCover = 800,
    rcGetLyrics = 801,
    rcPlayFile = 802,
    rcEnqueueFile = 803,
  };

  TRemoteControl(QMainWindow &MainWindow, TActionDataModule &Actions);
  ~TRemoteControl() override;

  // Starts listening; false (journalled) when the socket cannot be made.
  bool Listen();
  TRemoteControlServer &Server() { return FServer; }

  // A user message; From is the connection it came on (replies and registration), may be null.
  qint32 HandleUserMessage(qint32 Code, qint32 WParam, QLocalSocket *From);
  // A copy-data message.
  qint32 HandleCopyData(qint32 Id, const QString &Payload);
  // Tells the registered client that the application is closing.
  void NotifyClosing();

  // The tab-separated records of the replies 110 and 119.
  QString TrackInformation() const;
  QString QueueEntryRecord(int Index) const;

  QString GetListenerName() const override { return QStringLiteral("RemoteControl"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;

private:
  qint32 handle(const TRemoteFrame &Frame, QLocalSocket *From);
  void runAction(const char *Name);
  void reply(QLocalSocket *To, qint32 Id, const QString &Text);
  void notify(qint32 Code, qint32 WParam);
  void applyCover(const QString &Picture);
  void queueFile(const QString &File, bool Play);
  TAbstractPlayer *player() const;

  QMainWindow &FMainWindow;
  TActionDataModule &FActions;
  TRemoteControlServer FServer;
  QTimer FPendingAPITimer;
};
