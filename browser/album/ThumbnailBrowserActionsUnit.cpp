/*
 * Gives the thumbnail view its commands: it creates the actions, the popup menu entries and the
 * drag and drop hooks, and carries the commands out on the selected albums. The constructor wires
 * all this, building the actions before the menu that looks them up by name. Handlers that change
 * albums check party mode, let FOperations do the work and then bring the list items and
 * thumbnails up to date. What depends on the host comes through FServices, whose callbacks may be
 * unset and are tested before use. Shared commands take no arguments, so their album, artist or
 * other value is put in the session before they run.
 */
#include "browser/album/ThumbnailBrowserActionsUnit.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/album/ThumbnailGridViewUnit.h"
#include "viewkit/FindSameQueryUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"

#include <QAction>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace ThumbnailBrowserActionsUnit_cpp {

// Name becomes the action's object name and is the key by which the menu and the handlers find it;
// Caption is the text shown.
struct TThumbActionDef
{
  const char *Name, *Caption;
};
// An action runs the handler registered under its name in buildActions, and any name without one
// goes to BrowseActionExecute. A new command therefore needs an entry in one of these two places
// besides its row here.
const TThumbActionDef kThumbActions[] = {
    {"AddPictureAction", "Add/Update Picture..."},
    {"EditOrgPictureAction", "Edit Original Picture..."},
    {"ReloadPictureAction", "Reload Picture"},
    {"RemovePictureAction", "Remove Picture"},
    {"ViewOrgPictureAction", "View Original Picture"},
    {"LoadPicturesFromTagsAction", "Load Album Picture from Tags"},
    {"SaveAlbumPictureToTagsAction", "Save Album Picture to Tags"},
    {"SaveAlbumPictureToFolderAction", "Save Album Picture to Album Folder"},
    {"EditReviewAction", "Edit Album Review..."},
    {"RenameAlbumAction", "Rename Album..."},
    {"BrowseArtistInMLAction", "Browse Artist in Music Library"},
    {"BrowseAlbumInMLAction", "Browse Album in Music Library"},
    {"BrowseGenreInMLAction", "Browse Genre in Music Library"},
    {"BrowsePublisherInMLAction", "Browse Publisher in Music Library"},
    {"BrowseReleaseYearInMLAction", "Browse Release Year in Music Library"},
    {"BrowseFolderInMLAction", "Browse Folder in Music Library"},
    {"BrowseArtistInArtistBrowserAction", "Browse Artist In Artist Browser"},
    {"BrowseArtistInMIBAction", "Browse Artist in Music Information Browser"},
    {"BrowseAlbumInMIBAction", "Browse Album in Music Information Browser"},
    {"BrowseGenreInMIBAction", "Browse Genre in Music Information Browser"},
    {"BrowsePublisherInMIBAction", "Browse Publisher in Music Information Browser"},
    {"BrowseRelYearInMIBAction", "Browse Release Year in Music Information Browser"},
    {"ExploreSourceFolderAction", "Explore Source Folder..."},
    {"DownloadPictureAction", "Download..."},
    {"PlayAlbumAction", "Enqueue and Play"},
    {"EnqueueNextAction", "Enqueue Next"},
    {"EnqueueAlbumAction", "Enqueue Last"},
    {"SetRatingAction", "Set Rating"},
    {"InternalTagEditorAction", "Edit Tags..."},
    {"InternalTagEditorSmAction", "Edit Tags (Spreadsheet mode)..."},
    {"InternalMP3AnalyzerAction", "MP3 Analyzer..."},
    {"InternalFRWAction", "Rename Files..."},
    {"InternalCDBurnWizardAction", "Burn Audio CD..."},
};

// The file tools behind the internal actions.
const std::pair<const char *, const char *> kTools[] = {
    {"InternalTagEditorAction", "TagEditor"},       {"InternalTagEditorSmAction", "TagEditorSm"},
    {"InternalMP3AnalyzerAction", "MP3Analyzer"},   {"InternalFRWAction", "FileRenameWizard"},
    {"InternalCDBurnWizardAction", "CDBurnWizard"},
};

// The popup menu's sub-menus above "Grouping" (TAlbumOperations::FillMenuLayout); the entries
// name the view's actions, else the shared ones.
const char *const kThumbMenu[] = {
    "+Pictures",
    "AddPictureAction",
    "EditOrgPictureAction",
    "ReloadPictureAction",
    "RemovePictureAction",
    "ViewOrgPictureAction",
    "",
    "AddAlbumPicturesWizardAction",
    "",
    "LoadPicturesFromTagsAction",
    "SaveAlbumPictureToTagsAction",
    "",
    "SaveAlbumPictureToFolderAction",
    "-",
    "+Tools",
    "FileListTaggerAction",
    "TagEditorAction",
    "",
    "actFRWizard",
    "actCDBWizard",
    "",
    "actMPEGAnalyzer",
    "",
    "EditReviewAction",
    "RenameAlbumAction",
    "-",
    "+Browse && Search",
    "=Browse in Music Library",
    "BrowseArtistInMLAction",
    "BrowseAlbumInMLAction",
    "BrowseGenreInMLAction",
    "BrowsePublisherInMLAction",
    "BrowseReleaseYearInMLAction",
    "BrowseFolderInMLAction",
    "=",
    "BrowseArtistInArtistBrowserAction",
    "BrowseAlbumInAlbumBrowserAction",
    "=Browse in Music Information Browser",
    "BrowseArtistInMIBAction",
    "BrowseAlbumInMIBAction",
    "BrowseGenreInMIBAction",
    "BrowsePublisherInMIBAction",
    "BrowseRelYearInMIBAction",
    "=",
    "",
    "ExploreSourceFolderAction",
    "-",
};

// How the album pictures of this list's own commands are announced: it has redrawn the cell
// itself, and a removal is told as such.
TPictureFollow OwnPictureChanges()
{
  TPictureFollow follow;
  follow.Marker.ThumbnailListRedrawn = true;
  follow.RemovalAsRemoved = true;
  return follow;
}

// The pictures this list downloads reach the album browser as a repaint (evAlbumPictureDownloaded),
// which the list sends itself whether or not a picture came: the other views are not told.
TPictureFollow DownloadedPictures()
{
  TPictureFollow follow;
  follow.EachAlbum = false;
  return follow;
}

} // namespace ThumbnailBrowserActionsUnit_cpp

using namespace ThumbnailBrowserActionsUnit_cpp;

// The view is the QObject parent and deletes this object, which is why a plain reference to it is
// enough.
TThumbnailBrowserActions::TThumbnailBrowserActions(TThumbnailBrowserFileList &View, TServices Services)
    : QObject(&View), FView(View), FServices(std::move(Services))
{
  if (!FServices.DialogParent)
    FServices.DialogParent = &View;
  // The order matters: buildMenu fetches the actions from the view by name and uses several of
  // them directly.
  buildActions();
  buildMenu();
  TThumbnailGridView *grid = FView.ELV();
  grid->AcceptsDrop = [this](const QMimeData *Data, int Cell) { return AcceptsDrop(Data, Cell); };
  // An exception must not travel out through Qt's event handling, so a failed drop ends here as a
  // message. The proposed drop action plays no part.
  grid->Drop = [this](const QMimeData *Data, int Cell, Qt::DropAction) {
    try {
      DropOnCell(Data, Cell);
    } catch (const std::exception &error) {
      FOperations.ShowError(QString::fromUtf8(error.what()));
    }
  };
  grid->StartDrag = [this] { StartDrag(); };
}

// Collects the handlers by name, then makes one QAction for each row of kThumbActions and hands it
// to the view.
void TThumbnailBrowserActions::buildActions()
{
  QHash<QString, std::function<void()>> runs = {
      {"AddPictureAction", [this] { AddPictureActionExecute(); }},
      {"EditOrgPictureAction", [this] { OpenOriginalPicture(true); }},
      {"ReloadPictureAction", [this] { ReloadPictureActionExecute(); }},
      {"RemovePictureAction", [this] { RemovePictureActionExecute(); }},
      {"ViewOrgPictureAction", [this] { OpenOriginalPicture(false); }},
      {"LoadPicturesFromTagsAction", [this] { LoadPicturesFromTagsActionExecute(); }},
      {"SaveAlbumPictureToTagsAction", [this] { SaveAlbumPictureActionExecute(false); }},
      {"SaveAlbumPictureToFolderAction", [this] { SaveAlbumPictureActionExecute(true); }},
      {"EditReviewAction", [this] { EditReviewActionExecute(); }},
      {"RenameAlbumAction", [this] { RenameAlbumActionExecute(); }},
      {"DownloadPictureAction", [this] { DownloadPictureActionExecute(); }},
      {"PlayAlbumAction", [this] { EnqueueSelectedAlbums(true); }},
      {"EnqueueNextAction", [this] { EnqueueSelectedAlbums(false); }},
      {"EnqueueAlbumAction", [this] { EnqueueAlbumActionExecute(); }},
      {"SetRatingAction", [this] { SetRatingActionExecute(); }},
  };
  // The tool actions share one handler. Each lambda holds its own copy of the tool's name, since
  // it runs long after the loop has ended.
  for (const auto &[action, tool] : kTools) {
    const QString name = QLatin1String(tool);
    runs.insert(QLatin1String(action), [this, name] { RunToolActionExecute(name); });
  }
  for (const TThumbActionDef &def : kThumbActions) {
    auto *action = new QAction(QString::fromUtf8(def.Caption), &FView);
    action->setObjectName(QLatin1String(def.Name));
    const QString name = QLatin1String(def.Name);
    // The second argument of value() is the handler for names not in the table.
    // "BrowseGenreInMLAction" has no entry, so triggering it calls BrowseActionExecute with that
    // same name, which then decides what to look up.
    FOperations.ConnectGuarded(action, this, runs.value(name, [this, name] { BrowseActionExecute(name); }));
    FView.AddAction(action);
  }
}

void TThumbnailBrowserActions::buildMenu()
{
  QMenu *popup = FView.PopupMenu();
  // The first entry already in the popup is the anchor: what is inserted before it keeps the order
  // of insertion, so the sub-menus come first, then the rating and the release type. In an empty
  // popup the anchor is null and Qt appends instead.
  QAction *grouping = popup->actions().value(0);
  const auto actionOf = [this](const QString &Name) -> QAction * {
    if (QAction *own = FView.FindAction(Name))
      return own;
    return FServices.ListAction ? FServices.ListAction(Name) : nullptr;
  };
  TAlbumOperations::FillMenuLayout(
      QList<const char *>(std::begin(kThumbMenu), std::end(kThumbMenu)),
      [&](const QString &Entry) {
        // mid(1) drops the marker, so "+Pictures" gives the title "Pictures". The doubled "&&" in
        // "Browse && Search" is shown as one character but stays doubled in the object name.
        auto *menu = new QMenu(Entry.mid(1), popup);
        menu->setObjectName(Entry.mid(1));
        popup->insertMenu(grouping, menu);
        popup->insertSeparator(grouping);
        return menu;
      },
      actionOf);
  auto *rating = new QMenu(QStringLiteral("Set Rating"), popup);
  // A triggered action carries no value, so the chosen step is first converted to the rating byte
  // and left in RatingToApply, where SetRatingActionExecute picks it up. The assignment has to
  // come before the trigger.
  FOperations.FillValueMenu(*rating, TAlbumOperations::RatingSteps(), this, [this](int Step) {
    FView.RatingToApply = quint8(TVXAClassHelper::RatingToByteValue(Step));
    FView.FindAction(QStringLiteral("SetRatingAction"))->trigger();
  });
  popup->insertMenu(grouping, rating);
  popup->insertSeparator(grouping);
  auto *types = new QMenu(QStringLiteral("Set Release Type"), popup);
  // Release types have no action of their own: the chosen code goes through ValidateViewKind
  // straight to the handler.
  FOperations.FillValueMenu(*types, TAlbumOperations::ReleaseTypeSteps(), this,
                            [this](int Code) { ReleaseTypeHandler(TL2Global::ValidateViewKind(Code)); });
  popup->insertMenu(grouping, types);
  popup->insertSeparator(grouping);
  // Below the sizes: the download, the enqueue commands and the two views.
  popup->addSeparator();
  popup->addAction(FView.FindAction(QStringLiteral("DownloadPictureAction")));
  popup->addSeparator();
  for (const char *name : {"PlayAlbumAction", "EnqueueNextAction", "EnqueueAlbumAction"})
    popup->addAction(FView.FindAction(QLatin1String(name)));
  popup->addSeparator();
  // These two belong to the host and are left out when it has no such action.
  for (const char *name : {"ViewDetailsAction", "ViewThumbnailsAction"})
    if (QAction *action = FServices.ListAction ? FServices.ListAction(QLatin1String(name)) : nullptr)
      popup->addAction(action);
}

// ============================================================================ helpers

QList<TAlbumTrackListItem *> TThumbnailBrowserActions::selected() const { return FView.SelectedAlbums(); }

QList<int> TThumbnailBrowserActions::selectedIds() const
{
  QList<int> ids;
  for (const TAlbumTrackListItem *album : selected())
    ids << album->AlbumID;
  return ids;
}

// The fields are filled by position: id, album name, artist and picture path.
TAlbumRef TThumbnailBrowserActions::refOf(const TAlbumTrackListItem &Album)
{
  return {Album.AlbumID, Album.AlbumName, Album.AlbumArtist, Album.PicturePath};
}

// Zero or one album passes without a question. For three albums the Confirm service gets the text
// with 3 filled in; without that service the view asks the user itself.
bool TThumbnailBrowserActions::confirmMulti() const
{
  if (FView.SelectedCount() <= 1)
    return true;
  if (FServices.Confirm)
    return FServices.Confirm(Format(TAlbumOperations::MiscText(387, "The command will act on all %d selected albums."),
                                    {FView.SelectedCount()}));
  return FView.ConfirmMultiAlbumOperation();
}

// Brings the cached thumbnail and the cell in line with a picture that has been stored, reloaded
// or removed. Callers that change PicturePath do so before this call, because it ends with a
// repaint.
void TThumbnailBrowserActions::pictureChanged(int AlbumID, bool Removed)
{
  // The new thumbnail is read at once: a background load may be busy with another cell.
  if (Removed)
    FView.CoverManager().InvalidateThumbnail(AlbumID);
  else
    FView.CoverManager().ReloadThumbnail(AlbumID);
  if (Removed)
    FView.MarkPictureRemoved(AlbumID);
  FView.RepaintList();
}

// The value may have changed on many albums, so the whole thumbnail cache is emptied and not
// single entries. This comes first, so that the refresh starts without old thumbnails.
void TThumbnailBrowserActions::afterValueChange()
{
  FView.CoverManager().ClearThumbnailCache();
  FView.Refresh(false);
}

// ============================================================================ play and enqueue

void TThumbnailBrowserActions::EnqueueAlbumActionExecute()
{
  const QList<int> ids = selectedIds();
  if (ids.isEmpty() || !FServices.Queue)
    return;
  {
    // Under the busy flag, the views wait for the whole albums; appending never empties the
    // queue, also with "Clear playlist on play".
    TLumoraSession *session = TLumoraSession::GetSession();
    // The earlier state is kept and put back, so a busy period begun by a caller does not end
    // here.
    const bool was = session->Busy();
    session->SetBusy(true);
    FOperations.EnqueueAlbums(ids, false, true);
    session->SetBusy(was);
  }
  // Sent after the flag is put back, so listeners do not meet the busy state set by this command.
  FireBrowserEvent(BrowserEvent::evQueueChanged);
}

// Serves two commands: Play is true for "Enqueue and Play" and false for "Enqueue Next".
void TThumbnailBrowserActions::EnqueueSelectedAlbums(bool Play)
{
  const QList<int> ids = selectedIds();
  if (ids.isEmpty())
    return;
  // The queue is emptied only for "Enqueue and Play" of one album.
  FOperations.EnqueueAndPlay(ids, Play, ids.size() == 1, true);
}

// ============================================================================ values and names

void TThumbnailBrowserActions::SetRatingActionExecute()
{
  // The question comes last, so the user is asked only when the command is allowed and has albums
  // to act on.
  if (!FOperations.PartyModeAllows() || selected().isEmpty() || !confirmMulti())
    return;
  // selected() returns pointers to the view's own items, so this changes the list's data directly;
  // the call below passes the same value on for the ids.
  for (TAlbumTrackListItem *album : selected())
    album->AverageRating = FView.RatingToApply;
  FOperations.SetAlbumValue(selectedIds(), tvkRating, FView.RatingToApply);
  afterValueChange();
}

// Takes the same path as the rating. The list item keeps the code in one byte while SetAlbumValue
// gets the whole number, so the two agree only for codes from 0 to 255.
void TThumbnailBrowserActions::ReleaseTypeHandler(int Code)
{
  if (!FOperations.PartyModeAllows() || selected().isEmpty() || !confirmMulti())
    return;
  for (TAlbumTrackListItem *album : selected())
    album->ReleaseType = quint8(Code);
  FOperations.SetAlbumValue(selectedIds(), tvkReleaseType, Code);
  afterValueChange();
}

void TThumbnailBrowserActions::RenameAlbumActionExecute()
{
  // Only the first selected album is renamed, even when more are selected.
  TAlbumTrackListItem *album = FView.GetFirstSelectedAlbum();
  if (!album || !FOperations.PartyModeAllows())
    return;
  QString name;
  // The new name comes back through the second argument and is used only on success; a repaint is
  // enough then, as the list item has been changed in place.
  if (FOperations.RenameAlbum(refOf(*album), name)) {
    album->AlbumName = name;
    FView.RepaintList();
  }
}

void TThumbnailBrowserActions::EditReviewActionExecute()
{
  const TAlbumTrackListItem *album = FView.GetFirstSelectedAlbum();
  if (!album || !FOperations.PartyModeAllows())
    return;
  // The id is copied so that nothing after the shared action depends on the list item still being
  // there.
  const int id = album->AlbumID;
  // The shared action finds its album in the session, so this has to be set before it runs.
  TLumoraSession::GetSession()->SetActionAlbumID(QString::number(id));
  FOperations.RunShared(QStringLiteral("MIBEditAlbumReviewAction"));
  if (L2Global() && L2Global()->IsSubView3Active() && FServices.AlbumView) {
    // Only the id is set before LoadAlbumItem gets the item. The event then passes the address of
    // this local variable, so a receiver must not keep the pointer after the call.
    TDBAlbumItem item;
    item.AlbumID = id;
    FServices.AlbumView->LoadAlbumItem(item);
    FireBrowserEvent(BrowserEvent::evAlbumFocusChanged, -1, &item);
  }
}

// ============================================================================ pictures

void TThumbnailBrowserActions::AddPictureActionExecute()
{
  TAlbumTrackListItem *album = FView.GetFirstSelectedAlbum();
  if (!album || !FOperations.PartyModeAllows())
    return;
  // The dialog starts in the folder of the present picture if that file exists: "D:/Art/one.jpg"
  // gives "D:/Art". An empty path or a missing file leads to the album's own folder instead.
  QString folder = QFileInfo(album->PicturePath).isFile() ? QFileInfo(album->PicturePath).absolutePath() : QString();
  if (folder.isEmpty())
    folder = FOperations.AlbumFolder(album->AlbumID) + QLatin1Char('/');
  const QString file = FServices.AskPictureFile
                           ? FServices.AskPictureFile(folder)
                           : QFileDialog::getOpenFileName(&FView, QStringLiteral("Add/Update Picture"), folder,
                                                          TThumbnailBrowserFileList::PictureDialogFilter());
  if (file.isEmpty())
    return;
  QString stored;
  // Created before the picture is stored, so that its lifetime takes in both the storing and the
  // redraw.
  TPictureChanges announced(OwnPictureChanges());
  if (!FOperations.StorePicture(refOf(*album), file, TAlbumOperations::CopyCovers(), stored))
    return;
  // The item takes the path that StorePicture gave back, which need not be the file the user
  // picked.
  album->PicturePath = stored;
  pictureChanged(album->AlbumID, false);
}

// Serves both the edit and the view command, told apart by Edit, and opens the picture of the
// first selected album only.
void TThumbnailBrowserActions::OpenOriginalPicture(bool Edit)
{
  const TAlbumTrackListItem *album = FView.GetFirstSelectedAlbum();
  if (album && FOperations.PartyModeAllows())
    FOperations.OpenOriginalPicture(refOf(*album), Edit);
}

void TThumbnailBrowserActions::ReloadPictureActionExecute()
{
  if (!FOperations.PartyModeAllows())
    return;
  // One object spans the whole loop, so the reloads of all selected albums fall under the same
  // announcement settings. Albums for which ReloadPicture returns false keep their thumbnail as it
  // is.
  TPictureChanges announced(OwnPictureChanges());
  for (const TAlbumTrackListItem *album : selected())
    if (FOperations.ReloadPicture(refOf(*album)))
      pictureChanged(album->AlbumID, false);
}

void TThumbnailBrowserActions::RemovePictureActionExecute()
{
  if (!FOperations.PartyModeAllows() || selected().isEmpty() || !confirmMulti())
    return;
  TPictureChanges announced(OwnPictureChanges());
  // pictureChanged asks for a repaint after each album, so drawing is held back until the loop is
  // done.
  FView.SetDrawingEnabled(false);
  try {
    for (TAlbumTrackListItem *album : selected()) {
      FOperations.RemovePicture(album->AlbumID);
      // Cleared before pictureChanged, so the list item no longer names a picture when the cell is
      // marked and repainted.
      album->PicturePath.clear();
      pictureChanged(album->AlbumID, true);
    }
  } catch (...) {
    // Drawing has to come back on before the error goes further, or the view would stay frozen.
    FView.SetDrawingEnabled(true);
    throw;
  }
  FView.SetDrawingEnabled(true);
}

void TThumbnailBrowserActions::LoadPicturesFromTagsActionExecute()
{
  if (!FOperations.PartyModeAllows() || !FServices.LoadPictureFromTags)
    return;
  // Thumbnails are read again only for albums where the service reports success, and one repaint
  // after the loop covers them all.
  for (const TAlbumTrackListItem *album : selected())
    if (FServices.LoadPictureFromTags(album->AlbumID))
      FView.CoverManager().ReloadThumbnail(album->AlbumID);
  FView.RepaintList();
}

void TThumbnailBrowserActions::SaveAlbumPictureActionExecute(bool ToFolder)
{
  const TAlbumTrackListItem *album = FView.GetFirstSelectedAlbum();
  if (!album || !FOperations.PartyModeAllows())
    return;
  if (album->PicturePath.isEmpty()) {
    FOperations.Inform(TAlbumOperations::MiscText(342, "This album has no picture."));
    return;
  }
  // A path can be set while its file is gone. The original can then not be used, and the default
  // choice falls to the thumbnail.
  const bool original = QFileInfo(album->PicturePath).isFile();
  const int choice = FServices.ChoosePicture ? FServices.ChoosePicture(original, false, ToFolder) : (original ? 1 : 2);
  // Choice 1 takes the original and 2 the thumbnail file; any other answer gives an empty name and
  // ends the command. With the file missing and no ChoosePicture service, original is false,
  // choice is 2 and ThumbnailFile supplies the name.
  const QString file = choice == 1   ? album->PicturePath
                       : choice == 2 ? FOperations.ThumbnailFile(refOf(*album))
                                     : QString();
  if (file.isEmpty())
    return;
  // The same chosen file serves both commands: it is copied to the album folder, or handed to the
  // host as front cover for the tags.
  if (ToFolder)
    FOperations.CopyPictureToAlbumFolder(refOf(*album), file);
  else if (FServices.ApplyFrontCover)
    FServices.ApplyFrontCover(file, album->AlbumID);
}

void TThumbnailBrowserActions::DownloadPictureActionExecute()
{
  if (!FOperations.PartyModeAllows() || selected().isEmpty())
    return;
  // Several albums go through MassGetCovers in one run after a question; a single album goes
  // through DownloadInformation, which reports whether something was found.
  if (selected().size() > 1) {
    if (!confirmMulti())
      return;
    QList<TAlbumRef> albums;
    for (const TAlbumTrackListItem *album : selected())
      albums << refOf(*album);
    FView.SetDrawingEnabled(false);
    {
      // The inner block ends this object's life before the browser event is sent. During the run
      // the callback drops the old thumbnail of each album it is called for, and the view is
      // repainted once at the end.
      TPictureChanges announced(DownloadedPictures());
      FOperations.MassGetCovers(albums, [this](int AlbumID) { FView.CoverManager().InvalidateThumbnail(AlbumID); });
    }
    FView.SetDrawingEnabled(true);
    FireBrowserEvent(BrowserEvent::evAlbumPictureDownloaded);
    FView.RepaintList();
    return;
  }
  const TAlbumTrackListItem *album = FView.GetFirstSelectedAlbum();
  // Three outcomes are told apart: no value leaves everything as it is, false only repaints the
  // list, and true also drops the old thumbnail and sends the event.
  std::optional<bool> found;
  {
    TPictureChanges announced(DownloadedPictures());
    found = FOperations.DownloadInformation(refOf(*album));
  }
  if (!found)
    return;
  if (*found) {
    FView.CoverManager().InvalidateThumbnail(album->AlbumID);
    FireBrowserEvent(BrowserEvent::evAlbumPictureDownloaded);
  }
  FView.RepaintList();
}

// ============================================================================ browse

void TThumbnailBrowserActions::BrowseActionExecute(const QString &Action)
{
  // Browsing works on the first selected album only and does nothing without one.
  const TAlbumTrackListItem *album = FView.GetFirstSelectedAlbum();
  if (!album)
    return;
  TLumoraSession *session = TLumoraSession::GetSession();
  const int id = album->AlbumID;
  // The library commands pass a numeric code and the text to look for. The release year is looked
  // up only when it is above 0: for year 0 that branch is passed over, no later name matches and
  // nothing happens.
  if (Action == QLatin1String("BrowseArtistInMLAction"))
    FOperations.LocateInLibrary(70, album->AlbumArtist);
  else if (Action == QLatin1String("BrowseAlbumInMLAction"))
    FOperations.LocateInLibrary(71, album->AlbumName);
  else if (Action == QLatin1String("BrowseFolderInMLAction"))
    FOperations.LocateInLibrary(69, FOperations.AlbumFolder(id));
  else if (Action == QLatin1String("BrowseGenreInMLAction"))
    FOperations.LocateInLibrary(73, FOperations.AlbumGenre(id));
  else if (Action == QLatin1String("BrowsePublisherInMLAction"))
    FOperations.LocateInLibrary(91, album->Label);
  else if (Action == QLatin1String("BrowseReleaseYearInMLAction") && album->ReleaseYear > 0)
    FOperations.LocateInLibrary(75, QString::number(album->ReleaseYear));
  else if (Action == QLatin1String("BrowseArtistInArtistBrowserAction"))
    FOperations.BrowseArtistInArtistBrowser(album->AlbumArtist);
  else if (Action == QLatin1String("BrowseArtistInMIBAction")) {
    // From here on the value travels through the session, so each branch sets it before running
    // the shared action that reads it.
    session->SetActionArtistName(album->AlbumArtist);
    FOperations.RunShared(QStringLiteral("BrowseThisArtistAction"));
  } else if (Action == QLatin1String("BrowseAlbumInMIBAction")) {
    session->SetActionAlbumID(QString::number(id));
    FOperations.RunShared(QStringLiteral("BrowseThisAlbumAction"));
  } else if (Action == QLatin1String("BrowseGenreInMIBAction")) {
    session->SetActionGenreName(FOperations.AlbumGenre(id));
    FOperations.RunShared(QStringLiteral("BrowseThisGenreAction"));
  } else if (Action == QLatin1String("BrowsePublisherInMIBAction")) {
    session->SetActionLabelName(album->Label);
    FOperations.RunShared(QStringLiteral("BrowseThisPublisherAction"));
  } else if (Action == QLatin1String("BrowseRelYearInMIBAction")) {
    session->SetActionYear(QString::number(album->ReleaseYear));
    FOperations.RunShared(QStringLiteral("BrowseThisYearAction"));
  } else if (Action == QLatin1String("ExploreSourceFolderAction")) {
    // An album without a known folder opens nothing.
    if (const QString folder = FOperations.AlbumFolder(id); !folder.isEmpty())
      TL2Global::ShellExplore(folder);
  }
}

void TThumbnailBrowserActions::RunToolActionExecute(const QString &Tool)
{
  // Nothing is gathered unless a tool can be started and albums are selected.
  if (!FServices.RunTool || selected().isEmpty())
    return;
  TToolFileList files;
  FView.FillToolFileList(files);
  // Selected albums can still yield no files, and the tool is not started with an empty list.
  if (files.GetCount() > 0)
    FServices.RunTool(Tool, files);
}

// ============================================================================ drops

bool TThumbnailBrowserActions::AcceptsDrop(const QMimeData *Data, int Cell) const
{
  // A cell of this list, or a cover of the cover manager, is not dropped here.
  return Data && Cell >= 0 && !TLumoraSession::GetSession()->CoverDragActive() &&
         !TLumoraSession::GetSession()->CustomizingToolbar();
}

// The picture goes to the album under the pointer, whatever is selected. False means that nothing
// was stored and the list item is unchanged; on success the item gets its new path before the
// redraw.
bool TThumbnailBrowserActions::DropOnCell(const QMimeData *Data, int Cell)
{
  TAlbumTrackListItem *album = FView.CellAlbum(Cell);
  if (!album || !AcceptsDrop(Data, Cell) || !FOperations.PartyModeAllows())
    return false;
  QString stored;
  TPictureChanges announced(OwnPictureChanges());
  if (!FOperations.StoreDrop(refOf(*album), Data, stored))
    return false;
  album->PicturePath = stored;
  pictureChanged(album->AlbumID, false);
  return true;
}

void TThumbnailBrowserActions::StartDrag()
{
  const TAlbumTrackListItem *album = FView.GetFirstSelectedAlbum();
  if (!album)
    return;
  // The drag carries the album, not its files: the program's drop targets read it from the
  // session, and the cover flag keeps it off the thumbnails themselves.
  auto *drag = new QDrag(FView.ELV());
  // The drag takes over this data, and Qt deletes the drag object itself once it is finished, so
  // neither is freed here.
  auto *data = new QMimeData;
  data->setText(QStringLiteral("DDItem"));
  drag->setMimeData(data);
  TLumoraSession *session = TLumoraSession::GetSession();
  // The session has to be filled before exec, because targets are asked while the drag is running.
  // AcceptsDrop, for one, refuses each cell as long as the cover flag is set.
  session->SetCoverDragActive(true);
  session->SetThumbnailAlbumId(album->AlbumID);
  session->SetDraggedAlbumId(album->AlbumID);
  session->SetDraggingAlbum(true);
  // Returns only when the drag has ended, by a drop or by being cancelled.
  drag->exec(Qt::CopyAction | Qt::MoveAction);
  // The drag state is taken back whatever the outcome, so that later drops of picture files on the
  // thumbnails are accepted again.
  session->SetDraggingAlbum(false);
  session->SetDraggedAlbumId(-1);
  session->SetCoverDragActive(false);
}
