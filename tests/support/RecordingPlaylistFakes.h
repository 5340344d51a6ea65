/*
 * Lets a test drive code that works on a TPLSDataModule and then compare the trace of what that
 * code asked for. The recording overrides put their name and some of their arguments into a line,
 * hand it to record and return a preset field or an empty value. Lines stand in call order, so a
 * test can check the sequence as well as the arguments. No override changes the queue itself: a
 * test that needs entries puts them there.
 */
#pragma once

// A recording stand-in of the playlist data module over a real queue: every call is kept as one
// line of text in Calls, and the answers are the fields a test sets.

#include "viewkit/PLSDataModuleUnit.h"

#include <QStringList>

#include <vector>

class TRecordingPLSDataModule : public TPLSDataModule
{
public:
  void AssignConnection(TAdoConnection &) override { record(QStringLiteral("AssignConnection")); }
  // Reading the queue leaves no line in Calls, and neither do the two name getters below, so an
  // expected trace must not list them. The reference points into this object and ends with it.
  TNowPlayingList &GetNowPlayingList() override { return Queue; }
  int CreatePlaylist(const QString &Name, const QString &, int FolderID, const QString &) override
  {
    // The unnamed parameters do not reach the line: name Mix and folder 3 give "CreatePlaylist Mix
    // 3", whatever the other two texts were.
    record(QStringLiteral("CreatePlaylist %1 %2").arg(Name).arg(FolderID));
    return Answer;
  }
  void UpdatePlaylist(int Id, const QString &Name, const QString &, const QString &) override
  {
    record(QStringLiteral("UpdatePlaylist %1 %2").arg(Id).arg(Name));
  }
  void DeletePlaylist(int Id) override { record(QStringLiteral("DeletePlaylist %1").arg(Id)); }
  std::unique_ptr<TPlaylistItem> GetPlaylist(int Id) override
  {
    record(QStringLiteral("GetPlaylist %1").arg(Id));
    // Whatever the id, the caller gets no item, so this fake exercises only the path for a missing
    // playlist; GetWebradio does the same.
    return nullptr;
  }
  QString GetPlaylistNames() override { return PlaylistNames; }
  QString GetUniquePlaylistName(const QString &Name) override { return Name; }
  int CreateWebradio(const QString &Address, const QString &, int FolderId) override
  {
    record(QStringLiteral("CreateWebradio %1 %2").arg(Address).arg(FolderId));
    return Answer;
  }
  void UpdateWebradio(int Id, const QString &Address, const QString &) override
  {
    record(QStringLiteral("UpdateWebradio %1 %2").arg(Id).arg(Address));
  }
  void DeleteWebradio(int Id) override { record(QStringLiteral("DeleteWebradio %1").arg(Id)); }
  std::unique_ptr<TPlaylistItem> GetWebradio(int Id) override
  {
    record(QStringLiteral("GetWebradio %1").arg(Id));
    return nullptr;
  }
  void ShufflePlaylist(int PlaylistId) override { record(QStringLiteral("ShufflePlaylist %1").arg(PlaylistId)); }
  TPLSStatistics GetPlaylistStatistics(int PlaylistId) override
  {
    record(QStringLiteral("GetPlaylistStatistics %1").arg(PlaylistId));
    return {};
  }
  void AddContainerSelectionToPlaylist(int PlaylistID, const IQueueRowSource &) override
  {
    record(QStringLiteral("AddContainerSelectionToPlaylist %1").arg(PlaylistID));
  }
  void AddFilesToPlaylist(int PlaylistID, const QStringList &Files) override
  {
    // Files a.mp3 and b.mp3 for playlist 4 become "AddFilesToPlaylist 4 a.mp3|b.mp3"; an empty
    // list leaves the blank after the 4 at the end of the line.
    record(QStringLiteral("AddFilesToPlaylist %1 %2").arg(PlaylistID).arg(Files.join(QLatin1Char('|'))));
  }
  void AddPlayingTrackToPlaylist(int PlaylistID) override
  {
    record(QStringLiteral("AddPlayingTrackToPlaylist %1").arg(PlaylistID));
  }
  void RemoveEntries(const TIntegerList &, int PlaylistID) override
  {
    // Only the playlist is kept; which entries were to go cannot be read from Calls.
    record(QStringLiteral("RemoveEntries %1").arg(PlaylistID));
  }
  void FillPlaylistFromSmartQuery(const TSqlCondition &Query, const TQueryLimiter &, bool, TPlaylistIOClass &) override
  {
    // The condition is appended, not filled in with arg, so percent signs in it stay as they are.
    record(QStringLiteral("FillPlaylistFromSmartQuery ") + Query.Text());
  }
  void RefreshPlaylistList() override { record(QStringLiteral("RefreshPlaylistList")); }
  bool GetDetailFileName(int DetailID, QString &FileName) override
  {
    record(QStringLiteral("GetDetailFileName %1").arg(DetailID));
    // The caller's text is overwritten even when the answer is false: an empty DetailFileName
    // clears it and reports failure.
    FileName = DetailFileName;
    return !FileName.isEmpty();
  }
  // Queue keeps its entries, so a test sees the clearing in Calls alone.
  void ClearNowPlaying() override { record(QStringLiteral("ClearNowPlaying")); }
  int LoadPlaylistToNowPlaying(int PlaylistID, bool Enqueue) override
  {
    // The flag is cast so that it prints as 1 or 0: enqueuing playlist 7 gives
    // "LoadPlaylistToNowPlaying 7 1".
    record(QStringLiteral("LoadPlaylistToNowPlaying %1 %2").arg(PlaylistID).arg(int(Enqueue)));
    return Answer;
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
  int EnqueueTrack(int DetailID, bool &Exists, bool, bool InsertAfterCurrent) override
  {
    record(QStringLiteral("EnqueueTrack %1 %2").arg(DetailID).arg(int(InsertAfterCurrent)));
    // Zero counts as found: Answer 0 gives Exists true and returns 0, while the initial -1 gives
    // Exists false and returns -1.
    Exists = Answer >= 0;
    return Answer;
  }
  int EnqueueTracksByQuery(const TSqlCondition &Text, int Count, bool) override
  {
    record(QStringLiteral("EnqueueTracksByQuery %1 %2").arg(Text.Text()).arg(Count));
    // This result is never negative, unlike the other enqueue calls: Answer -1 returns 0, Answer 3
    // returns 3.
    return Answer < 0 ? 0 : Answer;
  }
  int EnqueueContainerFiles(const IQueueRowSource &, bool SelectedOnly, bool FromFocused, const void *) override
  {
    record(QStringLiteral("EnqueueContainerFiles %1 %2").arg(int(SelectedOnly)).arg(int(FromFocused)));
    return Answer;
  }
  int InsertContainerSelection(const IQueueRowSource &, int AfterIndex, bool) override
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
  int EnqueueAlbum(int AlbumId, int InsertIndex) override
  {
    record(QStringLiteral("EnqueueAlbum %1 %2").arg(AlbumId).arg(InsertIndex));
    return Answer;
  }
  int EnqueueAudioFile(const QString &FileName, int InsertIndex) override
  {
    record(QStringLiteral("EnqueueAudioFile %1 %2").arg(FileName).arg(InsertIndex));
    return Answer;
  }
  int EnqueueStream(const QString &Address, const QString &, int InsertIndex) override
  {
    record(QStringLiteral("EnqueueStream %1 %2").arg(Address).arg(InsertIndex));
    return Answer;
  }
  int EnqueueWebradio(int WebradioId) override
  {
    record(QStringLiteral("EnqueueWebradio %1").arg(WebradioId));
    return Answer;
  }
  void PlayCurrentEntry(bool Restart) override { record(QStringLiteral("PlayCurrentEntry %1").arg(int(Restart))); }
  void PlayEntryAt(int Index) override { record(QStringLiteral("PlayEntryAt %1").arg(Index)); }
  void RecordPlayedTrack() override { record(QStringLiteral("RecordPlayedTrack")); }
  void SaveRecentPlaylist() override { record(QStringLiteral("SaveRecentPlaylist")); }

  TNowPlayingList Queue;
  // Nothing in the class empties this list; a test that checks one step at a time clears it in
  // between.
  QStringList Calls;
  // One value serves the int methods together, so a test that needs different results from two
  // calls changes it between them.
  int Answer = -1;
  QString DetailFileName;
  QString PlaylistNames;

private:
  void record(const QString &Line) { Calls << Line; }
};
