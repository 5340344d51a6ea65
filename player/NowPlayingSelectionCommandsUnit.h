#pragma once

#include "player/NowPlayingFrameUnit.h"

#include <QString>

class TNowPlayingRowsModel;
class TPLSDataModule;
class TPLSEntryItem;
class TPlaylistIOClass;
class TToolFileList;
class TVXADragVirtualStringTree;

// The queue view's commands on the selected rows, with their part of the row menu: ratings,
// playlists, playlist files, the source folder, the tag tools, the searches and browsing the
// focused entry elsewhere in the program. The frame owns them and keeps the rows; the commands'
// actions are the frame's children, found by name, and run while the frame lives.
class TNowPlayingSelectionCommands
{
public:
  // Builds the commands and adds them to the row menu.
  explicit TNowPlayingSelectionCommands(TNowPlayingFrame &Frame);
  TNowPlayingSelectionCommands(const TNowPlayingSelectionCommands &) = delete;
  TNowPlayingSelectionCommands &operator=(const TNowPlayingSelectionCommands &) = delete;

  static inline const QString kExportTitleTemplate = QStringLiteral("Track - ;Artist -; Title");

  // The program's own player and enqueue commands at the end of the menu.
  void AddProgramCommands();

  // Whether a selection command may go on; selects all when allowed or when the user agrees.
  bool EnsureSelection();
  // A rating byte for the selected rows' entries and files.
  void SetRatingOfSelection(quint8 Rating);
  // Index 0 No Rating .. 10 Awesome.
  void SetRatingByIndex(int Index);
  // The selected rows' files for a tool (streams and busy files left out); false when none.
  bool CollectSelectionForTools(TToolFileList &Files);
  void RunToolOnSelection(const QString &Tool);
  void TagExaminerActionExecute();
  void PropertiesActionExecute();
  // The search view shows the tracks sharing the focused row's artist (1), album (2), title (3),
  // folder (4) or genre (5).
  void SearchFor(int Kind);
  void CreatePlaylistActionExecute();
  void SavePlaylistActionExecute();
  void ExportPlaylistActionExecute();
  void ExploreSourceFolderActionExecute();
  // The music library shows the focused row's artist (70), folder (69), album (71) or genre (73).
  void BrowseInMusicLibrary(int Kind);
  // Opens the information browser on the focused entry's album (165), genre (167), release
  // year (168) or publisher (170).
  void BrowseInInformationBrowser(int Event);
  void BrowseMIBArtistActionExecute();
  // The selected entries' files in queue order to the player, under the "NowPlaying" text 4.
  void SendToPlayerActionExecute();
  void BrowseArtistInArtistBrowserActionExecute();
  // The selected rows in visual order into a playlist writer, titled by the template.
  void FillPlaylistWriter(TPlaylistIOClass &Writer, const QString &Template) const;
  static QString ExportTitle(const QString &Template, int Number, const QString &Artist, const QString &Title);

private:
  void createCommands();
  // A column of the entry's track in the collection, as text; empty outside it or for a year 0.
  QString collectionText(const TPLSEntryItem &Entry, const char *Column) const;
  // The entry's album or track in the collection, found by its file for an entry added from
  // outside; -1 when the collection has none.
  int collectionAlbumId(const TPLSEntryItem &Entry) const;
  int collectionDetailId(const TPLSEntryItem &Entry) const;
  void BrowseTitleInMIBActionExecute();
  // The focused row's file when it exists; empty otherwise.
  QString focusedExistingFile() const;
  TPLSEntryItem *focusedEntry() const;

  TNowPlayingFrame &FFrame;
  TNowPlayingFrame::THooks &FHooks;
  TPLSDataModule &FModule;
  TVXADragVirtualStringTree *FTree;
  TNowPlayingRowsModel *FRows;
};
