#pragma once

class QMenu;
class TActionDataModule;
class TLumoraBrowserViewFrame;

// The main menu bar's commands: each command of the action list in the menu of its subject, once,
// by its own caption. The playlist submenus are filled each time they open, so they always show
// the playlists and smart playlists there are.
void BuildMainMenus(TLumoraBrowserViewFrame &Frame, TActionDataModule &Module);

// The command tool bar's commands beside the views: the two tag editors, the playlist and smart
// playlist submenus, the tools and browse submenus and the external applications.
void BuildCommandToolbar(TLumoraBrowserViewFrame &Frame, TActionDataModule &Module);

// The three playlist submenus of a menu ("Add to Playlist", "Play Playlist", "Play Smart
// Playlist"), filled from the collection when Menu opens; they act on the shown track list's
// selection.
void AddPlaylistSubmenus(QMenu &Menu, TActionDataModule &Module);

// Fills the three playlist submenus for the shown track list's selection.
void FillPlaylistSubmenus(TActionDataModule &Module, QMenu *AddTo, QMenu *Play, QMenu *Smart);
