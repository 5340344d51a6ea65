#pragma once

#include <QtGlobal>

// The artist view's data module, as far as the main window needs it so far.
class TArtistViewDataModule
{
public:
  // After the collection database changed: the cached pictures belong to the old one.
  void AssignConnection() { ++FConnectionSerial; }
  int ConnectionSerial() const { return FConnectionSerial; }
  // At least the number of artist cells the desktop holds.
  void SetThumbnailCacheMax(int Count) { FThumbnailCacheMax = qMax(Count, 0); }
  int ThumbnailCacheMax() const { return FThumbnailCacheMax; }

private:
  int FConnectionSerial = 0;
  int FThumbnailCacheMax = 0;
};
