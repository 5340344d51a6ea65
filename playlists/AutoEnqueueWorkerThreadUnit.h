#pragma once

// Picks tracks from the collection for the play queue on a thread of its own, so that the queue
// does not run dry: a random album, random tracks of a filter or a smart playlist, or random tracks
// sharing the playing track's artist, genre or release year. Everything the thread needs is copied
// in before it starts; it reads through its own connection and hands its entries to the main
// thread in one queued call.

#include "platform/AdoConnection.h"
#include "viewkit/NowPlayingListUnit.h"

#include <QList>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

class TAdoDataSet;

struct TAutoEnqueueRequest
{
  int Mode = 1;           // 3 album, 4 filter, 5 artist, 6 genre, 7 year, 8 smart playlist
  int Count = 1;          // tracks wanted (mode 3 adds the whole album)
  int MinimumRating = -1; // a rating byte, -1 for none (modes 5 to 7)
  QString Artist, Genre;  // of the playing track
  int Year = 0;
  QString ConditionFile; // mode 4: the filter's query template ("autoenqueue.xml")
  QList<int> VolumeIds;  // mode 4
  QString TemplateFile;  // mode 8: the smart playlist
  TAdoConnectionInfo Connection;
  quint32 Seed = 0; // 0: seeded from the clock
};

class TAutoEnqueueThread : public QThread
{
  Q_OBJECT

public:
  using TResultCallback = std::function<void(std::vector<TPLSEntryItem> &Entries)>;

  explicit TAutoEnqueueThread(TAutoEnqueueRequest Request, QObject *Parent = nullptr);
  ~TAutoEnqueueThread() override;

  // Runs on the thread of Target (the queue view) with the picked entries, once, before the
  // thread ends; not after a database error.
  void SetResultCallback(TResultCallback Callback, QObject *Target);

  // The volume ids of a comma list; entries that are not numbers are skipped.
  static QList<int> ParseVolumeList(const QString &Text);
  // "(tblVolumes.volume_id=1 OR tblVolumes.volume_id=2)" for the ids; empty for none.
  static QString VolumeCondition(const QList<int> &VolumeIds);

protected:
  void run() override;

private:
  void pickAlbum(TAdoConnection &Connection);
  void pickRandom(TAdoConnection &Connection, const QString &Sql, const QVariantList &Params);
  QString filterCondition() const;

  TAutoEnqueueRequest FRequest;
  std::vector<TPLSEntryItem> FResult;
  TResultCallback FCallback;
  QObject *FTarget = nullptr;
  quint32 FRandomState = 0;
};
