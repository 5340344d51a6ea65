/*
 * Fills the browser frame's menu bar and command tool bar with the actions of the action module,
 * which are looked up by name. The fixed entries are added once from lists of names, while the
 * playlist, application and view-dependent menus get their content each time they are about to
 * show. Tool-bar buttons and menus that depend on the view ask the frame at the moment of use
 * whether the information browser is active. The callbacks hold the frame and the module by
 * reference, so both must outlive the menus and buttons connected here.
 */
#include "shell/mainwindow/MainMenusUnit.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/BrowserFrameToolbarUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AppLinkActionsUnit.h"
#include "shell/actions/PlayerActionsUnit.h"
#include "shell/actions/PlaylistMenuActionsUnit.h"
#include "shell/actions/TagEditorActionsUnit.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <initializer_list>

namespace {

// A menu's entries: a command of the action list by name, "-" a separator, ">Caption" opens a
// submenu of that caption that takes the entries up to the next "<".
void addEntries(QMenu &Menu, TActionDataModule &Module, std::initializer_list<const char *> Entries)
{
  // Submenus are one level deep in these lists: "<" goes straight back to Menu, whatever was open.
  // A ">" without a "<" before it would nest the new submenu in the open one, and a "-" goes to
  // whichever menu is the target at that point. A name that FindAction does not find adds nothing
  // and raises no error, so a misspelt name shows only as a missing entry.
  QMenu *target = &Menu;
  for (const char *entry : Entries) {
    const QLatin1String name(entry);
    if (name == QLatin1String("-"))
      target->addSeparator();
    else if (name.startsWith(QLatin1Char('>'))) {
      target = target->addMenu(QString(name.mid(1)));
      // The object name is the caption without spaces and ampersands plus "Menu": ">Send To"
      // becomes "SendToMenu". Changing a caption therefore changes the name by which the submenu
      // can be found.
      target->setObjectName(QString(name.mid(1)).remove(QLatin1Char(' ')).remove(QLatin1Char('&')) +
                            QStringLiteral("Menu"));
    } else if (name == QLatin1String("<"))
      target = &Menu;
    else if (QAction *action = Module.FindAction(name))
      target->addAction(action);
  }
}

} // namespace

// Creates the three submenus empty and leaves their content to FillPlaylistSubmenus, so playlists
// added or removed later need no rebuilding of Menu.
void AddPlaylistSubmenus(QMenu &Menu, TActionDataModule &Module)
{
  QMenu *add = Menu.addMenu(QStringLiteral("Add to Playlist"));
  add->setObjectName(QStringLiteral("AddToPlaylistMenu"));
  QMenu *play = Menu.addMenu(QStringLiteral("Play Playlist"));
  play->setObjectName(QStringLiteral("PlayPlaylistMenu"));
  QMenu *smart = Menu.addMenu(QStringLiteral("Play Smart Playlist"));
  smart->setObjectName(QStringLiteral("PlaySmartPlaylistMenu"));
  // The signal is the outer menu's, not the submenus', so all three are filled before the user can
  // open one of them. With the "Add to Playlist" submenu as context, the connection ends when that
  // submenu is destroyed.
  QObject::connect(&Menu, &QMenu::aboutToShow, add,
                   [&Module, add, play, smart] { FillPlaylistSubmenus(Module, add, play, smart); });
}

namespace {

// A tool-bar button that runs the shown track list's command, or, while the information browser
// is shown, its page's command of the other name; it is enabled as the command it would run.
QAction *followingButton(TLumoraBrowserViewFrame &Frame, QAction *ListCommand, const char *Name,
                         const char *PageCommand)
{
  // The icon and text are copied once from ListCommand, which must not be null; later only the
  // enabled state is followed. The tool bar owns the button.
  auto *button = new QAction(ListCommand->icon(), ListCommand->text(), Frame.CommandToolbar());
  button->setObjectName(QLatin1String(Name));
  // The command is looked up on every call and not remembered, because the active view can change
  // between two clicks. Null means that the information browser is active but its page list or the
  // named command cannot be found.
  const auto target = [&Frame, ListCommand, PageCommand]() -> QAction * {
    if (!Frame.IsInformationBrowserActive())
      return ListCommand;
    QWidget *pages = Frame.View(QStringLiteral("MIBBrowserFileList"));
    return pages ? pages->findChild<QAction *>(QLatin1String(PageCommand)) : nullptr;
  };
  // No command counts as a disabled one, so the button greys out and does not fall back to the
  // track list's command.
  const auto follow = [button, target] {
    const QAction *command = target();
    button->setEnabled(command && command->isEnabled());
  };
  // The state is tested again at the click, since the target is looked up anew and may differ from
  // the one that last set the button. Going through trigger() runs whatever is connected to the
  // command itself.
  QObject::connect(button, &QAction::triggered, button, [target] {
    if (QAction *command = target(); command && command->isEnabled())
      command->trigger();
  });
  // Three things can change the button's state: the list command, a switch of the view and the
  // page's command. Without the second, the button would keep the state of the view just left.
  QObject::connect(ListCommand, &QAction::changed, button, follow);
  QObject::connect(&Frame, &TLumoraBrowserViewFrame::NavigationViewChanged, button, follow);
  // The page's command is searched once here, so the page list must already be in the frame for
  // its later changes to reach the button.
  if (QWidget *pages = Frame.View(QStringLiteral("MIBBrowserFileList")))
    if (QAction *page = pages->findChild<QAction *>(QLatin1String(PageCommand)))
      QObject::connect(page, &QAction::changed, button, follow);
  // Sets the first state by hand: a new QAction is enabled, and none of the signals above has to
  // come before the user sees the button.
  follow();
  return button;
}

} // namespace

void BuildCommandToolbar(TLumoraBrowserViewFrame &Frame, TActionDataModule &Module)
{
  QToolBar *bar = Frame.CommandToolbar();
  if (!bar)
    return;
  // Turns a menu into a tool-bar item through its menuAction(). The title, object name and icon
  // are set on the menu passed in, so for the module's own applications menu they change that menu
  // too and not a copy.
  const auto submenu = [](QMenu *Menu, const char *Name, const QString &Caption, const char *Icon) {
    Menu->setTitle(Caption);
    QAction *item = Menu->menuAction();
    item->setObjectName(QLatin1String(Name));
    item->setIcon(QIcon::fromTheme(QLatin1String(Icon)));
    return item;
  };
  // Only the add commands are wanted here, so the place of the "Play Playlist" menu is null,
  // unlike in FillPlaylistSubmenus.
  auto *playlists = new QMenu(bar);
  QObject::connect(playlists, &QMenu::aboutToShow, playlists, [&Module, playlists] {
    Module.PlaylistMenus().FillAddToPlaylistMenu(playlists, nullptr, false, false);
  });
  auto *smart = new QMenu(bar);
  QObject::connect(smart, &QMenu::aboutToShow, smart,
                   [&Module, smart] { Module.PlaylistMenus().FillSmartPlaylistMenu(smart); });
  // The tools and the browse commands; the information browser shows its page's own instead.
  auto *ownTools = new QMenu(bar);
  addEntries(*ownTools, Module, {"AddMusicWizardAction", "actAddAudioCD", "SynchronizeWizardAction", "-"});
  // Removing every tag is "All Tags" in its own submenu; here it needs its whole name.
  if (QAction *allTags = Module.FindAction(QStringLiteral("actDeleteAllTags"))) {
    QAction *deleteTags = ownTools->addAction(QStringLiteral("Delete Tags"));
    deleteTags->setObjectName(QStringLiteral("LocalDeleteTagsAction"));
    deleteTags->setEnabled(allTags->isEnabled());
    QObject::connect(deleteTags, &QAction::triggered, allTags, &QAction::trigger);
    QObject::connect(allTags, &QAction::changed, deleteTags,
                     [allTags, deleteTags] { deleteTags->setEnabled(allTags->isEnabled()); });
  }
  addEntries(*ownTools, Module,
             {"ImportPlaylistsAction", "actMLWizard", "actMPEGAnalyzer", "actNewSTE", "CDRipAction",
              "AddAlbumPicturesWizardAction", "DeviceSyncAction"});
  // Like ownTools, this menu is not put on the tool bar; it holds the actions that the menu shown
  // there borrows.
  auto *ownBrowse = new QMenu(bar);
  addEntries(*ownBrowse, Module, {"BrowseSourceFolderAction", "BrowseThisAlbumAction", "BrowseThisArtistAction"});
  // Makes an empty menu that is refilled at each opening, from the page's menu while the
  // information browser is active and from Own otherwise. PageMenu is a pointer to the member
  // function that returns the page's menu, so one helper serves both tools and browsing.
  const auto followingMenu = [&Frame, bar](QMenu *Own, QMenu *(TMIBBrowserFileList::*PageMenu)() const) {
    auto *menu = new QMenu(bar);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&Frame, menu, Own, PageMenu] {
      // Without this the entries of the view shown before would stay in the menu. QMenu::clear
      // deletes only actions the menu owns, and these belong elsewhere, so the source menus keep
      // theirs.
      menu->clear();
      // Own also remains the source when the information browser is active but its page list is
      // not found.
      QMenu *source = Own;
      if (Frame.IsInformationBrowserActive())
        if (auto *pages = Frame.findChild<TMIBBrowserFileList *>())
          source = (pages->*PageMenu)();
      menu->addActions(source->actions());
    });
    return menu;
  };
  QMenu *tools = followingMenu(ownTools, &TMIBBrowserFileList::ToolsMenu);
  QMenu *browse = followingMenu(ownBrowse, &TMIBBrowserFileList::SearchMenu);
  // Each following button pairs a track list command with the page's command: "TagEditorAction"
  // with "EditAlbumTagsAction", "FileListTaggerAction" with "TEsmAction". The doubled ampersand in
  // "Browse && Search" shows as one; a single one would mark a shortcut letter.
  Frame.Toolbar().AddToolbarCommands(
      {nullptr,
       followingButton(Frame, Module.FindAction(QStringLiteral("TagEditorAction")), "EditTagsSpTBXItem",
                       "EditAlbumTagsAction"),
       followingButton(Frame, Module.FindAction(QStringLiteral("FileListTaggerAction")), "EditTagsSmSpTBXItem",
                       "TEsmAction"),
       nullptr, submenu(playlists, "PlaylistsSpTBXSubmenuItem", QStringLiteral("Playlists"), "view-media-playlist"),
       submenu(smart, "PlaySMPSpTBXSubmenuItem", QStringLiteral("Play Smart Playlist"), "media-playlist-shuffle"),
       submenu(tools, "ToolsToolbarTBXSubmenuItem", QStringLiteral("Tools"), "applications-utilities"),
       submenu(browse, "BrowseAndSearchTBTBXSubmenuItem", QStringLiteral("Browse && Search"), "system-search"),
       submenu(Module.AppLinks().AppsToolbarPopupMenu(), "ApplicationsSpTBXSubmenuItem",
               QStringLiteral("External Applications"), "applications-other")});
}

// One call fills both the add and the play submenu, and a second one the smart playlists. It runs
// at each opening of a menu prepared by AddPlaylistSubmenus.
void FillPlaylistSubmenus(TActionDataModule &Module, QMenu *AddTo, QMenu *Play, QMenu *Smart)
{
  // The add commands take the shown track list's selection (not the frame's other lists').
  Module.PlaylistMenus().FillAddToPlaylistMenu(AddTo, Play, false, false);
  Module.PlaylistMenus().FillSmartPlaylistMenu(Smart);
}

// Appends to menus that the frame has already made, and skips the block of any menu the frame does
// not return. A second call for the same frame would add the separators and submenus again.
void BuildMainMenus(TLumoraBrowserViewFrame &Frame, TActionDataModule &Module)
{
  if (QMenu *file = Frame.MainMenu(QStringLiteral("FileMenu")))
    addEntries(*file, Module,
               {"AddMusicWizardAction",
                "AddFilesWizardAction",
                "actAddAudioCD",
                "AddCustomItemsAction",
                "CDRipAction",
                "-",
                "SynchronizeWizardAction",
                "WriteTagsFromDatabaseAction",
                "-",
                "actCDBWizard",
                "actMLWizard",
                "actMLWizardDB",
                "ReportsAction",
                "-",
                ">Send To",
                "actCopyFiles",
                "actMoveFiles",
                "CopyToUserFolderAction",
                "SendToRecycleBinAction",
                "MoveToAlbumAction",
                "AddToCategoryAction",
                "RemoveFromCategoryAction",
                "<",
                "RemoveDelegateAction",
                "BrowseSourceFolderAction",
                "actExtractAttachedPictures",
                "actProperties",
                "-",
                "actSettings",
                "ExitAction"});
  // The leading separator sets these commands apart from entries already in the menu; by default
  // QMenu hides a separator that comes first, so an empty menu shows no stray line.
  if (QMenu *view = Frame.MainMenu(QStringLiteral("ViewMenu")))
    addEntries(*view, Module,
               {"-",
                "ViewDetailsAction",
                "ViewThumbnailsAction",
                "ViewFBAction",
                "InternalPlayerAction",
                "-",
                ">Columns",
                "actConfigureColumns",
                "actLoadColumns",
                "actSaveColumns",
                "actSaveColumnsAs",
                "actAutoFitColumns",
                "<",
                "SortingAction",
                "-",
                "SelectAllAction",
                "SelectNoneAction",
                "SelectInvertedAction",
                "SelectUnavailableAction",
                "-",
                "MoveUpAction",
                "MoveDownAction"});
  // Each "<" before the next ">" matters: without it "Switch Fields" would open inside "Remove
  // Tags". The "-" before "actDeleteAllTags" comes while the submenu is open and so divides the
  // submenu, not the Tags menu.
  if (QMenu *tags = Frame.MainMenu(QStringLiteral("TagsMenu")))
    addEntries(*tags, Module,
               {"TagEditorAction",
                "FileListTaggerAction",
                "actNewSTE",
                "actLyrics3TagEditor",
                "TagExaminerAction",
                "TagExporterAction",
                "AutoTrackAction",
                "-",
                "SetRatingAction",
                "SetReleaseTypeAction",
                "actSetQuality",
                "SetObscureAction",
                "ResetPlayCounterAction",
                "-",
                ">Remove Fields",
                "actDeleteArtist",
                "actDeleteTitle",
                "actDeleteAlbum",
                "actDeleteComment",
                "actDeleteGenre",
                "actDeleteRecYear",
                "actDeleteRelYear",
                "actDeleteTrack",
                "actDeleteCD",
                "<",
                ">Remove Tags",
                "actDeleteID31",
                "actDeleteID32",
                "actDeleteL3",
                "actDeleteAPE2",
                "actDeleteOgg",
                "actDeleteWMA",
                "-",
                "actDeleteAllTags",
                "<",
                ">Switch Fields",
                "SwitchArtistTitleAction",
                "SwitchArtistAlbumAction",
                "SwitchTitleAlbumAction",
                "SwitchTitleSubtitleAction",
                "SwitchTitleRemixAction",
                "SwitchCommentTitleAction",
                "SwitchCommentRemixAction",
                "SwitchAlbumAlbumsubtitleAction",
                "SwitchRecYearRelYearAction",
                "<",
                ">Copy Tags",
                "CopyID3v1ToID3v2Action",
                "CopyID3v2ToID3v1Action",
                "<",
                "-",
                "ChangeDriveLetterAction",
                "LoadAlbumPictureFromTagsAction",
                "AddAlbumPicturesWizardAction"});
  if (QMenu *playlists = Frame.MainMenu(QStringLiteral("PlaylistsMenu"))) {
    // The submenus go in first, so the "-" that starts the following list divides them from the
    // import and export commands.
    AddPlaylistSubmenus(*playlists, Module);
    addEntries(*playlists, Module,
               {"-", "ImportPlaylistsAction", "actExportPlaylist", "ExportPlaylistsAction", "ExportSMPsAction", "-",
                "EnqueueSimiliarAction", "EnqueueRandomAction", "ConfigureAutoEnqueueAction"});
  }
  // The two commands between the submenus follow a "<", so they stand in the Browse menu itself.
  // The submenus' object names keep the lower-case "in", as in "BrowseinMusicLibraryMenu".
  if (QMenu *browse = Frame.MainMenu(QStringLiteral("BrowseMenu")))
    addEntries(*browse, Module,
               {"FindMoreFromArtistAction",
                "FindMoreFromSameAlbumAction",
                "FindMoreFromSameTitleAction",
                "FindMoreFromSameGenreAction",
                "FindMoreFromSameFolderAction",
                "FindMoreFromSameRecYearAction",
                "FindMoreFromSameRelYearAction",
                "FindSimiliarArtistsAction",
                "-",
                ">Browse in Music Library",
                "FindArtistInMLAction",
                "FindAlbumInMLAction",
                "FindTitleInBMLAction",
                "FindPathInMLAction",
                "FindGenreInMLAction",
                "FindPublisherInMLAction",
                "FindRecYearInMLAction",
                "FindRelYearInMLAction",
                "<",
                "BrowseArtistInArtistBrowserAction",
                "BrowseAlbumInAlbumBrowserAction",
                ">Browse in Music Information Browser",
                "BrowseThisArtistAction",
                "BrowseThisAlbumAction",
                "BrowseThisTitleAction",
                "BrowseThisGenreAction",
                "BrowseThisYearAction",
                "BrowseThisRecYearAction",
                "BrowseThisPublisherAction",
                "<",
                "-",
                "QueryBuilderAction",
                "EditActiveQueryAction",
                "LoadQueryAction"});
  // The tray's volume steps answer its mouse wheel; the menu has its own.
  if (QMenu *player = Frame.MainMenu(QStringLiteral("PlayerMenu")))
    addEntries(*player, Module,
               {"PlayAction", "PauseAction", "StopAction", "PreviousAction", "NextAction", "-", "RewindAction",
                "ForwardAction", "-", "VolumeUpAction", "VolumeDownAction", "-", "PlayFileListAction", "EnqueueAction",
                "PlayNextAction"});
  if (QMenu *player = Frame.MainMenu(QStringLiteral("PlayerMenu")))
    Module.PlayerCommands().FollowMenu(*player);
  if (QMenu *tools = Frame.MainMenu(QStringLiteral("ToolsMenu"))) {
    addEntries(*tools, Module,
               {"actMPEGAnalyzer",
                "actFRWizard",
                "SFVManagerAction",
                "SubtrackSplitterAction",
                "TranscodeAction",
                "DeviceSyncAction",
                "-",
                "DatabaseManagementAction",
                "actBackup",
                "actRestore",
                "CompareDBAction",
                "RemapPathAction",
                ">Import",
                "ImportItunesDBAction",
                "ImportWMPDBAction",
                "ImportMMDBAction",
                "<",
                "ExportImportPlayerDataAction",
                "-",
                "WordReplacerAction"});
    tools->addSeparator();
    // QMenu::addMenu takes no ownership of an existing menu, so this one and the applications menu
    // below stay with their owners and must live as long as they are shown here.
    tools->addMenu(Module.TagEditors().ActionScriptMenu());
    // The external applications (and their settings) as the collection lists them now.
    QMenu *applications = Module.AppLinks().AppLinkMenu();
    tools->addMenu(applications);
    // Hangs on the applications menu's own signal, so the list is filled when that submenu opens
    // and not already with the Tools menu.
    QObject::connect(applications, &QMenu::aboutToShow, applications,
                     [&Module, applications] { Module.AppLinks().FillAppLinkMenus(applications, nullptr); });
  }
  // By default QMenu merges neighbouring separators, so a group whose commands are all not found
  // leaves no double line.
  if (QMenu *help = Frame.MainMenu(QStringLiteral("HelpMenu")))
    addEntries(*help, Module,
               {"HelpTOCAction", "QuickGuideAction", "TutorialsAction", "HelpOnlineAction", "-",
                "OfficialWebSiteAction", "SupportAction", "ForumsAction", "TellAFriendAction", "-", "ReportABugAction",
                "ShowNewsAction", "-", "actAbout"});
}
