#pragma once

// Recording stand-ins of the play queue and the playlist data module: every call is kept as one
// line of text in Calls, and the answers are the fields a test sets.

#include "playlists/PLSDataModuleUnit.h"

#include <QStringList>

#include <vector>

class TRecordingNowPlayingList : public TNowPlayingList
{
public:
  void ForgetDetailIds(const TIntegerList &) override { Calls << QStringLiteral("ForgetDetailIds"); }
  int GetCount() const override { return int(Entries.size()); }
  TPLSEntryItem &GetEntry(int Index) override
  {
    if (Index < 0 || Index >= GetCount())
      return Empty = TPLSEntryItem();
    return Entries[size_t(Index)];
  }
  TPLSEntryItem *GetCurrentEntry() override { return Current >= 0 && Current < GetCount() ? &Entries[size_t(Current)] : nullptr; }
  int GetCurrentIndex() const override { return Current; }
  void SetCurrentIndex(int Index) override
  {
    Calls << QStringLiteral("SetCurrentIndex %1").arg(Index);
    Current = Index;
  }
  void MoveNext() override
  {
    Calls << QStringLiteral("MoveNext");
    ++Current;
  }
  void MovePrevious() override
  {
    Calls << QStringLiteral("MovePrevious");
    --Current;
  }

  std::vector<TPLSEntryItem> Entries;
  int Current = -1;
  QStringList Calls;
  TPLSEntryItem Empty;
};

class TRecordingPLSDataModule : public TPLSDataModule
{
public:
  void AssignConnection(TAdoConnection &) override { record(QStringLiteral("AssignConnection")); }
  TNowPlayingList &GetNowPlayingList() override { return Queue; }
  int CreatePlaylist(const QString &Name, const QString &, int FolderID, const QString &) override
  {
    record(QStringLiteral("CreatePlaylist %1 %2").arg(Name).arg(FolderID));
    return Answer;
  }
  void AddContainerSelectionToPlaylist(int PlaylistID, TVXAContainer &) override
  {
    record(QStringLiteral("AddContainerSelectionToPlaylist %1").arg(PlaylistID));
  }
  void AddFilesToPlaylist(int PlaylistID, const QStringList &Files) override
  {
    record(QStringLiteral("AddFilesToPlaylist %1 %2").arg(PlaylistID).arg(Files.join(QLatin1Char('|'))));
  }
  void AddPlayingTrackToPlaylist(int PlaylistID) override { record(QStringLiteral("AddPlayingTrackToPlaylist %1").arg(PlaylistID)); }
  void RemoveEntries(const TIntegerList &, int PlaylistID) override { record(QStringLiteral("RemoveEntries %1").arg(PlaylistID)); }
  void FillPlaylistFromSmartQuery(const TSqlCondition &Query, const TQueryLimiter &, bool, TPlaylistIOClass &) override
  {
    record(QStringLiteral("FillPlaylistFromSmartQuery ") + Query.Text());
  }
  void RefreshPlaylistList() override { record(QStringLiteral("RefreshPlaylistList")); }
  bool GetDetailFileName(int DetailID, QString &FileName) override
  {
    record(QStringLiteral("GetDetailFileName %1").arg(DetailID));
    FileName = DetailFileName;
    return !FileName.isEmpty();
  }
  void ClearNowPlaying() override { record(QStringLiteral("ClearNowPlaying")); }
  void LoadPlaylistToNowPlaying(int PlaylistID, bool Enqueue) override
  {
    record(QStringLiteral("LoadPlaylistToNowPlaying %1 %2").arg(PlaylistID).arg(int(Enqueue)));
  }
  int AddFileEntry(const QString &FileName, const QString &, bool InsertAfterCurrent, bool, const QString &,
                   const QString &, const QString &, int, int, int, const QString &, const QString &,
                   const QString &) override
  {
    record(QStringLiteral("AddFileEntry %1 %2").arg(FileName).arg(int(InsertAfterCurrent)));
    return Answer;
  }
  int EnqueueQueryResult(const TSqlCondition &Sql, const TQueryLimiter &, bool InsertAfterCurrent) override
  {
    record(QStringLiteral("EnqueueQueryResult %1 %2").arg(Sql.Text()).arg(int(InsertAfterCurrent)));
    return Answer;
  }
  void EnqueueTrack(int DetailID, bool &Added, bool, bool InsertAfterCurrent) override
  {
    record(QStringLiteral("EnqueueTrack %1 %2").arg(DetailID).arg(int(InsertAfterCurrent)));
    Added = Answer >= 0;
  }
  int EnqueueTracksByQuery(const TSqlCondition &Text, int Count, bool) override
  {
    record(QStringLiteral("EnqueueTracksByQuery %1 %2").arg(Text.Text()).arg(Count));
    return Answer < 0 ? 0 : Answer;
  }
  int EnqueueContainerFiles(TVXAContainer &, bool SelectedOnly, bool FromFocused, TTrackNode *) override
  {
    record(QStringLiteral("EnqueueContainerFiles %1 %2").arg(int(SelectedOnly)).arg(int(FromFocused)));
    return Answer;
  }
  int InsertContainerSelection(TVXAContainer &, int AfterIndex, bool) override
  {
    record(QStringLiteral("InsertContainerSelection %1").arg(AfterIndex));
    return Answer;
  }
  int InsertTrackAfter(int DetailID, int AfterIndex) override
  {
    record(QStringLiteral("InsertTrackAfter %1 %2").arg(DetailID).arg(AfterIndex));
    return Answer;
  }
  int InsertTracks(const TIntegerList &, int AfterIndex) override
  {
    record(QStringLiteral("InsertTracks %1").arg(AfterIndex));
    return Answer;
  }
  void PlayCurrentEntry(bool Restart) override { record(QStringLiteral("PlayCurrentEntry %1").arg(int(Restart))); }
  void PlayEntryAt(int Index) override { record(QStringLiteral("PlayEntryAt %1").arg(Index)); }
  void RecordPlay() override { record(QStringLiteral("RecordPlay")); }
  void SaveRecentPlaylist() override { record(QStringLiteral("SaveRecentPlaylist")); }

  TRecordingNowPlayingList Queue;
  QStringList Calls;
  int Answer = -1;
  QString DetailFileName;

private:
  void record(const QString &Line) { Calls << Line; }
};
