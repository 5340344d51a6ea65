#pragma once

// The detail pane beside the browser views: the page of the playing track that the now-playing
// worker made, in the program's HTML view, and a menu that plays or enqueues the tracks the page
// suggests or the artist's favourites.

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "infobrowser/nowplaying/ExternalDataExtractorUnit.h"
#include "ui/html/LumoraPageExternalUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class TLumoraHtmlView;
class TNowPlayingList;
class TPLSDataModule;

class TEARFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  struct TServices
  {
    // The page the now-playing metadata manager made last.
    std::function<QString()> CurrentDocument;
    // The browser window shows the detail pane; the active browser view shows its details.
    std::function<bool()> PaneShown;
    std::function<bool()> DetailsShown;
    // The folders whose files the page loads (the now-playing template's).
    std::function<QStringList()> TemplateFolders;
    // The automation object the page's window.external calls go to, after their checks; the
    // program hands it to the page's bridge once it exists (External()->SetAutomation).
    TOptionalOwner<QObject> Automation;
    TLumoraPageExternal::TRowCheck StoredRow;
    // The suggested and favourite tracks of the page; the program's holder when unset.
    TOptionalOwner<TExternalDataHolder> Holder;
    // The play queue's owner; the program's playlist data module when unset.
    TOptionalHook<TPLSDataModule *()> Playlists;
    QString TempFolder;
    LUMORA_HOOKS(TServices, CurrentDocument, PaneShown, DetailsShown, TemplateFolders, Automation, StoredRow, Holder,
                 Playlists, TempFolder)
  };
  enum TQueueMode { qmPlayNow, qmEnqueueNext, qmAddToEnd };

  explicit TEARFrame(TServices Services);
  ~TEARFrame() override;

  void Activate() override;
  // Shows the manager's current page when the pane is shown, else remembers to do so.
  void Reload();
  bool NeedsReload() const { return FNeedsReload; }
  QString CurrentDocument() const { return FCurrentDocument; }

  TLumoraHtmlView *WebView() const { return FView; }
  TLumoraPageExternal *External() const { return FExternal; }

  // The menu of the pane, rebuilt from the holder: nullptr when there are neither suggested nor
  // favourite tracks (no menu is shown then).
  QMenu *BuildContextMenu();
  // Puts Tracks into the queue: play now and enqueue next insert them after the current entry (at
  // the end when none is current) in their order, play now then plays the first of them; add to
  // the end appends them. Browser event 45 follows.
  static void PutIntoQueue(TPLSDataModule &Playlists, const QList<TNowPlayingTrack> &Tracks, TQueueMode Mode);

private:
  void navigate(const QString &Document);
  void showContextMenu(const QPoint &Position);
  TPLSDataModule *playlists() const;
  TExternalDataHolder &holder() const;

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TEARFrame::TServices"), FServices};
  TLumoraHtmlView *FView = nullptr;
  TLumoraPageExternal *FExternal = nullptr;
  QMenu *FMenu = nullptr;
  bool FNeedsReload = true;
  QString FCurrentDocument;
};
