#pragma once

#include "browser/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "browser/artist/ArtistTreeModelUnit.h"

#include <functional>

class QTreeView;
class QUrl;
class TArtistDBItem;
class TArtistFilterFrame;
class TArtistViewDataModule;
class TLumoraDataModule;
class TPLSDataModule;

// The artist browser: a picture tile per artist of the filtered collection, opening into its
// release-type groups and albums; the focused artist, group or album fills the track list.
class TArtistBrowserFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    TArtistViewDataModule *ArtistView = nullptr;
    // The play queue; unset: the enqueue commands do nothing.
    TPLSDataModule *Queue = nullptr;
    // Whether a drag comes from the browser's track list, and giving its selected tracks an
    // artist; unset: no drag is one of the track list's.
    std::function<bool(const QObject *Source)> IsTrackListDrag;
    std::function<void(const QString &Artist)> SetArtistOfSelectedTracks;
    // Asks the information plug-ins about an artist and stores what they find; PictureFile is
    // the picture they brought, empty for none. False when no plug-in could be asked; unset:
    // none can.
    std::function<bool(const QString &Artist, QString &PictureFile)> DownloadArtistInformation;
    // The artist editor on a page; true when it saved. Unset: the program has none.
    std::function<bool(int ArtistID, const QString &ArtistName, int Page)> EditArtistInfo;
    // Opens a web address; unset: the desktop's browser.
    std::function<void(const QUrl &Address)> OpenURL;
    // Whether party mode allows the guarded commands; unset: allowed.
    std::function<bool()> PartyModeAccess;
    // "Find Artist": the find dialog; unset: the program's own.
    std::function<bool(bool HasSelection, QString &Text, bool &FromStart, bool &Forward)> AskFind;
    // "Select Artists Starting With" / "Containing": asks for the text; unset: an input box.
    std::function<bool(QString &Text)> AskText;
    // Asks whether a command may run on the checked artists; unset: a confirmation box.
    std::function<bool(const QString &Text)> Confirm;
    // Shows an information; unset: a message box.
    std::function<void(const QString &Text)> Inform;
  };

  explicit TArtistBrowserFrame(TServices Services);

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  QString GetViewCaption() const override { return QStringLiteral("Artist Browser"); }
  void Activate() override;
  void UpdateSettings() override;

  void LoadArtistList();
  // The tile side S (32, 64, 96 or 128); artist rows are S + 8 high.
  void SetTileSize(int Size);
  int TileSize() const { return FTileSize; }
  bool FocusArtistByName(const QString &Name);
  TArtistViewDataModule &ArtistView() const { return *FServices.ArtistView; }
  TArtistTreeModel *Model() const { return FModel; }
  QTreeView *Tree() const { return FTree; }
  TArtistFilterFrame *ArtistFilterFrame() const { return FFilter; }
  TServices &ServicesForTests() { return FServices; }
  const TServices &Services() const { return FServices; }

  // ---- Pictures
  // After a picture was stored: the tiles repaint, or, when only artists without pictures are
  // shown, the filter is applied again so that the artist leaves the list.
  void AfterPictureAdded();
  // Tells the user something (a picture that was not stored, and why).
  void Inform(const QString &Text);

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
  // "The selected command will be executed on the n selected artists": True when the user agrees.
  bool ConfirmMultiOperation();
  // "Search for Similiar Artists": the search view lists the tracks of the focused artist's
  // similar artists.
  void FindSimilarArtists();
  // "Download Plugins": the program's download page.
  void OpenDownloadPage();

  // ---- Check boxes
  QList<int> CheckedArtistIds() const;
  // After the user ticked or cleared a check box: the ticked artists are browsed when
  // "ArtistBrowser Show Multiple" is on.
  void ArtistCheckClicked();
  void SelectAll();
  void SelectNone();
  void InvertSelection();
  void SelectArtistsWithPictures(bool With);
  // Asks for a text and checks the artists whose name starts with (or contains) it, in any case.
  void SelectArtistsMatching(bool StartingWith);

  // ---- Enqueue
  // "Enqueue and Play" (PlayNow) and "Enqueue Next": the focused artist's, group's or album's
  // tracks right after the current entry, in disc and track order; asks party mode first.
  void EnqueueFocused(bool PlayNow);

  // ---- Find and browse
  void FindArtistActionExecute();
  // Focuses the next artist whose name contains Text, in any case; False when none.
  bool FindArtist(const QString &Text, bool FromStart, bool Forward);
  // Lists the tracks of the checked artists in the track list.
  void BrowseMultipleArtists();

private:
  void setArtistChecks(const std::function<Qt::CheckState(const TArtistNode &, const TArtistDBItem &)> &State);
  void focusChanged(const TArtistNode *Node);
  TSqlCondition trackListFilter() const;

  TServices FServices;
  TArtistFilterFrame *FFilter;
  QTreeView *FTree;
  TArtistTreeModel *FModel;
  int FTileSize = 96;
  bool FNeedsReload = true;
  bool FAutoBrowseRunning = false;
};
