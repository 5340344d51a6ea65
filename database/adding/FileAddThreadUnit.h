#pragma once

// The new-file scan: loads the file names already stored in tblDetail, walks the chosen folders
// for audio files and returns the ones not yet stored, with the pictures found in the same
// folders. Run it as a thread (start(); finished() tells the starter that Result and Pictures
// are complete) or call Execute() on the calling thread. It opens its own connection.

#include "core/types/L2DataTypesUnit.h"
#include "database/DatabaseEnvironment.h"

#include <QSet>
#include <QStringList>
#include <QThread>

struct TFileAddProgress
{
  int FoundIndex = 0; // 1-based index of the found file being checked
  int FoundCount = 0; // files found in the current folder item
  bool HasSkippedNames = false;
  bool SomeAlreadyKnown = false;
};
Q_DECLARE_METATYPE(TFileAddProgress)

class TFileAddThread : public QThread
{
  Q_OBJECT

public:
  // Folders (copied): items with a folder, a volume id and the recursive flag. Result receives
  // the new files (full name, the item's volume id). Pictures may be null. Neither is owned; the
  // starter keeps them alive until the thread has finished.
  TFileAddThread(const TFileVolumeList &Folders, const IDatabaseSession &Session, TFileVolumeList &Result,
                 bool RestrictToFolders, QStringList *Pictures, const QStringList &PictureExclusions,
                 const QString &Masks, QObject *Parent = nullptr);

  void Execute();

  bool HasSkippedNames() const { return FProgress.HasSkippedNames; }
  bool SomeAlreadyKnown() const { return FProgress.SomeAlreadyKnown; }
  // Set when the stored files could not be read; nothing was scanned then.
  QString ErrorText() const { return FErrorText; }

  static const QString PictureMasks;

signals:
  // Queued to the starter's thread: the values are a copy, the worker is never read.
  void Progress(TFileAddProgress Values);

protected:
  void run() override { Execute(); }

private:
  void LoadKnownFiles();
  void ReadKnown(const QString &Sql, const QVariantList &Values, const QString &Folder);

  TFileVolumeList FFolders;
  const IDatabaseSession &FSession;
  TFileVolumeList &FResult;
  bool FRestrictToFolders;
  QStringList *FPictures;
  QStringList FPictureExclusions;
  QString FMasks;
  QSet<QString> FKnown;
  TFileAddProgress FProgress;
  QString FErrorText;
};
