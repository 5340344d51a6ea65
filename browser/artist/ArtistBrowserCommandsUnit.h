#pragma once

#include <QList>

class QAction;
class QMenu;
class QString;
class QToolBar;
class TArtistBrowserFrame;
class TArtistDBItem;
struct TArtistNode;

// The artist browser's commands: its actions with the bottom toolbar and the tree's popup menu,
// the tile size, the picture, enqueue, information and browse-elsewhere commands and the filter
// panel's buttons. The frame owns them and keeps the view; they read the focused node and the
// checked artists from it and have it read its list again.
class TArtistBrowserCommands
{
public:
  // Builds the actions (the frame's own, found by name) and fills the frame's toolbar and popup menu.
  explicit TArtistBrowserCommands(TArtistBrowserFrame &Frame);
  ~TArtistBrowserCommands();
  TArtistBrowserCommands(const TArtistBrowserCommands &) = delete;
  TArtistBrowserCommands &operator=(const TArtistBrowserCommands &) = delete;

  QToolBar *Toolbar() const { return FToolbar; }
  QMenu *PopupMenu() const { return FPopupMenu; }
  // Enables the popup menu's entries for the node it opens on.
  void UpdatePopupMenu(const TArtistNode *Node);
  // The tile size entries check the one the tiles have.
  void ShowTileSize(int Size);
  // True when the user agrees to run a command on the checked artists.
  bool ConfirmMultiOperation();
  // Tile size: nothing when the setting holds it already; else stored and the view rebuilt.
  void SizeActionExecute(int Size);

  // ---- Pictures
  void AddPictureActionExecute();
  void EditOriginalPictureActionExecute();
  void ReloadPictureActionExecute();
  // With artists checked: their pictures after the question; else the focused artist's.
  void RemovePictureActionExecute();
  void MassRemovePicturesActionExecute();
  // After a picture was stored: the tree repaints, or the filter applies again when it shows
  // only artists without pictures, so that the artist leaves the list.
  void AfterPictureAdded();
  // After a picture was removed: likewise when the filter shows only artists with pictures.
  void AfterPictureRemoved();

  // ---- Information
  // "Edit Artist Information...": the focused artist in the artist editor; after a save the list
  // is read again and the track list reloaded.
  void EditArtistInfo();
  // "Download Artist Information...": the focused artist, or after a question every checked one,
  // asked of the information plug-ins; the tiles then show what they brought.
  void DownloadArtistInformation();
  struct TDownloadCounts
  {
    int Position = 0; // the artist being processed, from 1
    int Found = 0;
    int Missed = 0;
  };
  // The checked artists one after the other with a progress window that can be cancelled; the
  // list is read again at the end, also after a cancel.
  TDownloadCounts MassDownloadArtistInfo();
  // "Search for Similiar Artists": the search view lists the tracks of the focused artist's
  // similar artists.
  void FindSimilarArtists();
  // "Download Plugins": the program's download page.
  void OpenDownloadPage();

  // ---- Browse elsewhere
  void FindArtistInMLActionExecute();
  void FindAlbumInMLActionExecute();
  void BrowseAlbumInAlbumBrowserActionExecute();
  void BrowseAlbumInMIBActionExecute();
  void BrowseArtistInMIBActionExecute();
  void EditArtistInfoActionExecute();
  // Filter panel: Apply (the list re-read, the filter saved) and Reset.
  void FilterActionExecute();
  void ResetActionExecute();

  // ---- Enqueue
  // "Enqueue and Play" (PlayNow) and "Enqueue Next": the focused artist's, group's or album's
  // tracks right after the current entry, in disc and track order; asks party mode first.
  void EnqueueFocused(bool PlayNow);
  // "Enqueue Last": the checked artists after the party-mode check, else every track the track
  // list shows, appended.
  void EnqueueActionExecute();
  // The checked artists' tracks right after the current entry, in tree order, after the question.
  void MassEnqueueArtistsActionExecute();
  // The queue index of the first track the last enqueue put in; -1 when none.
  int FirstEnqueuedIndex() const { return FFirstEnqueued; }

private:
  void buildActions();
  void buildMenus();
  void storePictureFile(const QString &FileName, TArtistDBItem &Artist);
  void enqueueIds(const QList<int> &Ids, bool Notify);

  TArtistBrowserFrame &FFrame;
  QToolBar *FToolbar = nullptr;
  QMenu *FPopupMenu = nullptr;
  QList<QAction *> FSizeActions;
  int FFirstEnqueued = -1;
};
