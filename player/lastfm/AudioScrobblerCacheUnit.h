#pragma once

// The tracks waiting to be submitted to last.fm, oldest first. The queue survives restarts in
// "ScrobblerCache.xml" of the user's data folder, written again at every change (to a temporary
// file renamed over the old one). The main thread appends and removes; the submission worker
// reads the count and the oldest item: every operation takes the queue's lock.

#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

struct TAudioScrobblerItem
{
  QString Artist;
  QString Title;
  QString Album;     // may be empty
  int Length = 0;    // seconds
  QString TimeStamp; // "yyyy-MM-dd hh:mm:ss" in UTC, when it was queued
  int Failures = 0;  // refused submissions in this run (not stored)
};

class TAudioScrobblerCache
{
public:
  static constexpr const char *kRootId = "Lumora Scrobbler Cache";
  static constexpr int kFailuresBeforeRequeue = 3;

  // Folder ends with "/". Loads the file and deletes the last run's log.
  explicit TAudioScrobblerCache(const QString &Folder);

  // False (nothing queued) when the artist or the title is blank.
  bool Add(const QString &Artist, const QString &Title, int Length, const QString &Album);
  int GetCount() const;
  // A copy of the item; nothing when Index lies outside 0..Count-1.
  std::optional<TAudioScrobblerItem> GetItem(int Index) const;
  void DeleteFirst();
  // The oldest item was refused once more; after kFailuresBeforeRequeue refusals it moves to the
  // end of the queue, so that it no longer holds back the others. True when it moved.
  bool RefuseFirst();

  QString GetFileName() const { return FFolder + QStringLiteral("ScrobblerCache.xml"); }
  QString GetLogFileName() const { return FFolder + QStringLiteral("lastfm-log.txt"); }
  // The declared character set of the file; its content is plain ASCII whatever it names.
  void SetCharset(const QString &Charset);
  // False with the reason in ErrorText when the file could not be written; the queue stays.
  bool Save(QString *ErrorText = nullptr) const;

private:
  void load();
  bool saveLocked(QString *ErrorText) const;

  QString FFolder;
  QString FCharset = QStringLiteral("ISO-8859-1");
  mutable QMutex FLock;
  QList<TAudioScrobblerItem> FItems;
};

// The single cache of the program (in the user's data folder), made on first use.
TAudioScrobblerCache &GetAudioScrobblerCache();
