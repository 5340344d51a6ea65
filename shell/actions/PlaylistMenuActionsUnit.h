#pragma once

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class TActionDataModule;
class TPlaylistIOClass;
class TSqlCondition;
struct TQueryLimiter;

// The playlist submenus the views build at run time: add to a playlist, play a playlist, play a
// smart playlist; and the export of the selected tracks as a playlist file.
class TPlaylistMenuActions
{
public:
  explicit TPlaylistMenuActions(TActionDataModule &Module);

  void Connect();

  // The add menu: the "Add to New Playlist..." command that fits the caller, a separator, then
  // the playlist folders (sub-folders first) and playlists; the play menu: the same tree, playing.
  void FillAddToPlaylistMenu(QMenu *AddMenu, QMenu *PlayMenu, bool FromBrowserFrame, bool FromPlayer);
  // The smart-playlist templates below the template folder, sub-folders first; empty files left out.
  void FillSmartPlaylistMenu(QMenu *Menu);
  void PlayPlaylistClick(QAction *Item);
  void PlaySmartPlaylistClick(QAction *Item);
  // "Enqueue Similar Tracks...": asks how many tracks of the related artists of the track and
  // enqueues them; a track outside the collection (DetailId <= 0) is told off.
  void EnqueueSimilar(int DetailId);

  // What the export dialog answers: the chosen file (empty: cancelled) and its options.
  struct TExportChoice
  {
    QString FileName;
    int Format = 1; // 1 M3U, 2 PLS
    bool Relative = false, Extended = false;
  };
  // "Export Playlist"; the focused file, the last folder and the stored options go in.
  using TExportDialog = std::function<TExportChoice(const QString &FocusedFile, const TExportChoice &Stored)>;
  // An empty dialog puts the program's own back.
  static void SetExportDialog(TExportDialog Dialog);
  void ExportPlaylistAction();
  // "Export Playlist" of the tracks a query gives, in its order.
  void ExportPlaylist(const TSqlCondition &Tracks);
  // One playlist file of the tracks a query gives (Format 1 M3U, 2 PLS), without a dialog and
  // without touching the stored export options; raises std::exception when it cannot be written.
  void ExportQueryToPlaylistFile(const TSqlCondition &Query, const QString &FileName, bool Extended, bool Relative,
                                 int Format);
  // The same for a smart playlist's condition through its limiter.
  void ExportSmartPlaylistToFile(const TSqlCondition &Condition, const TQueryLimiter &Limiter, bool Extended,
                                 bool Relative, int Format, const QString &FileName);
  // "Export Playlists..." and "Export Smart Playlists...": the pickers in export mode.
  void ExportPlaylistsAction();
  void ExportSmartPlaylistsAction();

private:
  enum TMode { pmAdd, pmPlay };
  void addFolderItems(int FolderId, QMenu *Target, TMode Mode, bool FromBrowserFrame, bool FromPlayer);
  void addSmartPlaylistFolder(const QString &Folder, QMenu *Target);
  void addToPlaylist(int PlaylistId, bool FromBrowserFrame, bool FromPlayer);
  // The writer of a format (1 M3U, 2 PLS) with its options; nullptr for another format.
  static std::unique_ptr<TPlaylistIOClass> makeWriter(int Format, bool Extended, bool Relative);
  // Writes the list, and names what it had to leave out.
  static void saveWriter(TPlaylistIOClass &Writer, const QString &FileName);
  // The export dialog, then the writer of the chosen type filled by Fill and saved.
  void exportTo(const QString &FocusedFile,
                const std::function<void(TPlaylistIOClass &Writer, const QString &NamingMask)> &Fill);

  TActionDataModule &FModule;
};
