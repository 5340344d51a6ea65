#pragma once

// What the main window shows of the collection it works on: its name in the status bar and the
// title, and, while its server cannot be reached, that fact and the reason instead. Also the check of
// a file collection's pages, run once after the start on a thread of its own so that a sound
// collection opens as fast as ever.

#include "platform/AdoConnection.h"

#include <QLabel>
#include <QString>

#include <functional>
#include <memory>

class QThread;

class TCollectionStatePanel : public QLabel
{
public:
  explicit TCollectionStatePanel(QWidget *Parent);
  ~TCollectionStatePanel() override;

  // The collection that is open now.
  void ShowCollection(const TAdoConnectionInfo &Info);
  // A connection's report of its server (on the main thread).
  void ServerEvent(const TAdoConnectionEvent &Event);
  bool ServerLost() const { return FServerLost; }

  // Reads File through on a thread of its own; Damaged runs on the main thread with the engine's
  // words when a page is damaged. Nothing happens for a sound file or one that cannot be read now.
  void CheckInBackground(const QString &File, std::function<void(const QString &Detail)> Damaged);
  // Waits for a check that still runs (the window goes).
  void WaitForCheck();

  // "default.sqlite" or "lumora on db.example.org": the short name the panel shows; its tip says
  // the whole (the file's path, the server).
  static QString ShortName(const TAdoConnectionInfo &Info);

private:
  void showState();

  TAdoConnectionInfo FInfo;
  bool FServerLost = false;
  QString FLostText;
  std::unique_ptr<QThread> FCheck;
};
