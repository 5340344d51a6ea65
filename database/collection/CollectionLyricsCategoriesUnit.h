#pragma once

#include "database/collection/CollectionLookupsUnit.h"

#include <QString>

#include <functional>

// The lyrics, categories, play counters and play history of the tracks. A part of
// TLumoraDataModule (DataModuleLumora.h).
class TCollectionLyricsCategories : public TCollectionLookups
{
public:
  QString GetLyrics(int DetailId);
  // On a connection of its own, so that workers may call it.
  void UpdateLyrics(int DetailId, const QString &Lyrics);
  void AddCategory(const QString &Name, int ParentId, int IconIndex);
  void UpdateCategory(int CategoryId, const QString &Name, int IconIndex);
  void DeleteCategory(int CategoryId);
  void AddTrackToCategory(int CategoryId, int DetailId);
  void RemoveTrackFromCategory(int CategoryId, int DetailId);
  int GetPlayCounter(int DetailId);
  QString GetLastPlayedText(int DetailId);
  void ResetPlayCounter(int DetailId);
  // PlayedDate: a day number from which the caller has subtracted the session's date offset.
  bool HistoryEntryExists(int DetailId, double PlayedDate);
  void AddHistoryEntry(int DetailId, double PlayedDate);

  // Preferences "LogStartup": the lyrics trace is written while it is on.
  std::function<bool()> StartupLogging;

protected:
  using TCollectionLookups::TCollectionLookups;
  ~TCollectionLyricsCategories() = default;
};
