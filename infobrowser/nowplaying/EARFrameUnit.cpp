/*
 * Keeps one HTML view and one menu for the playing track. The constructor builds the view and
 * tries to load the first page. After that Reload fetches the path of the page from the
 * CurrentDocument hook, and Activate chooses between a full reload, showing the last page again
 * and waiting. FNeedsReload carries a postponed load from a hidden pane to a later activation. The
 * menu works on copies of the holder's track lists, and PutIntoQueue turns a chosen list into
 * queue entries.
 */
#include "infobrowser/nowplaying/EARFrameUnit.h"

#include "core/EventCodes.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

#include <tuple>

namespace EARFrame {

QString nowPlayingText(int Index)
{
  return L2TranslationEngine().GetCategoryString(QStringLiteral("NowPlaying"), Index);
}

} // namespace EARFrame

using namespace EARFrame;

TEARFrame::TEARFrame(TServices Services) : FServices(std::move(Services))
{
  LogMessage(QStringLiteral("TEARFrame.CreateAndRegister"), llInfo, true);
  setObjectName(QStringLiteral("EARFrame"));
  LogMessage(QStringLiteral("Inherited"), llInfo, true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FView = new TLumoraHtmlView(this);
  FView->setObjectName(QStringLiteral("WB"));
  if (!FServices.TempFolder.isEmpty())
    FView->SetPageFolder(FServices.TempFolder);
  FView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FView, &QWidget::customContextMenuRequested, this, &TEARFrame::showContextMenu);
  layout->addWidget(FView);
  FExternal = new TLumoraPageExternal(FServices.Automation, FServices.StoredRow, this);
  // Registered before the first navigate below, so that page already finds the object under the
  // name "external".
  FView->AddChannelObject(QStringLiteral("external"), FExternal);
  FMenu = new QMenu(this);
  FMenu->setObjectName(QStringLiteral("TBXPopupMenu"));

  // Stays set although a page may be loaded just below, so the first Activate goes through Reload
  // and asks for the document again.
  FNeedsReload = true;
  const QString document = FServices.CurrentDocument ? FServices.CurrentDocument() : QString();
  LogMessage(QStringLiteral("ResDoc: ") + document, llInfo, true);
  LogMessage(QStringLiteral("Before Navigate"), llInfo, true);
  navigate(document);
  LogMessage(QStringLiteral("TEARFrame.CreateAndRegister"), llInfo, true);
}

TEARFrame::~TEARFrame() = default;

TPLSDataModule *TEARFrame::playlists() const
{
  // A set hook may still return nullptr, which is why the menu actions test the result before they
  // use it.
  return FServices.Playlists ? FServices.Playlists() : GetPLSDataModule();
}

TExternalDataHolder &TEARFrame::holder() const { return FServices.Holder ? *FServices.Holder : ExternalDataHolder(); }

void TEARFrame::navigate(const QString &Document)
{
  // A page that is not there (yet) is not shown; the next reload shows the new one.
  if (Document.isEmpty() || !QFileInfo::exists(Document))
    return;
  // The folders must be set before ShowPage, because the page loads its files from them. They are
  // asked for on each call, so a changed template takes effect with the next page.
  if (FServices.TemplateFolders)
    FView->SetTemplateFolders(FServices.TemplateFolders());
  FCurrentDocument = Document;
  FView->ShowPage(Document);
}

void TEARFrame::Reload()
{
  // An unset PaneShown hook counts as a shown pane, here and in Activate.
  if (FServices.PaneShown && !FServices.PaneShown()) {
    FNeedsReload = true;
    return;
  }
  FNeedsReload = false;
  const QString document = FServices.CurrentDocument ? FServices.CurrentDocument() : QString();
  LogMessage(QStringLiteral("Reload:ResDoc: ") + document, llInfo, true);
  navigate(document);
}

void TEARFrame::Activate()
{
  TLumoraAbstractBrowserSubViewFrame::Activate();
  if (FNeedsReload) {
    Reload();
    return;
  }
  // With no reload pending, a fully visible pane shows its last page again. If only the details
  // are hidden, the flag makes the next activation do a full reload. A hidden pane is left alone.
  const bool paneShown = !FServices.PaneShown || FServices.PaneShown();
  const bool detailsShown = !FServices.DetailsShown || FServices.DetailsShown();
  if (paneShown && detailsShown)
    navigate(FCurrentDocument);
  else if (paneShown)
    FNeedsReload = true;
}

QMenu *TEARFrame::BuildContextMenu()
{
  const QList<TNowPlayingTrack> suggested = holder().SuggestedTracks();
  const QList<TNowPlayingTrack> favourites = holder().FavouriteTracks();
  FMenu->clear();
  if (suggested.isEmpty() && favourites.isEmpty())
    return nullptr;
  const auto addList = [this](const QString &Caption, const char *Name, const QList<TNowPlayingTrack> &Tracks) {
    QMenu *list = FMenu->addMenu(Caption);
    list->setObjectName(QLatin1String(Name));
    const std::tuple<int, TQueueMode, int> items[] = {
        {11, qmPlayNow, siPlayNow}, {12, qmEnqueueNext, siEnqueueNext}, {13, qmAddToEnd, siAddToQueueEnd}};
    for (const auto &[text, mode, image] : items) {
      QAction *action = list->addAction(SmallImageIcon(image), nowPlayingText(text));
      // When only one list has tracks, the submenu of the other still appears, with its entries
      // disabled.
      action->setEnabled(!Tracks.isEmpty());
      // Tracks and mode are captured by value, since the action fires long after this lambda has
      // returned.
      connect(action, &QAction::triggered, this, [this, Tracks, mode = mode] {
        if (TPLSDataModule *module = playlists())
          PutIntoQueue(*module, Tracks, mode);
      });
    }
  };
  addList(nowPlayingText(10), "SuggestedTracksMenu", suggested);
  addList(nowPlayingText(14), "FavouriteTracksMenu", favourites);
  return FMenu;
}

void TEARFrame::showContextMenu(const QPoint &Position)
{
  // The view's own menu is never shown; ours only when there is something to play.
  if (QMenu *menu = BuildContextMenu())
    menu->popup(FView->mapToGlobal(Position));
}

void TEARFrame::PutIntoQueue(TPLSDataModule &Playlists, const QList<TNowPlayingTrack> &Tracks, TQueueMode Mode)
{
  if (Tracks.isEmpty())
    return;
  TNowPlayingList &queue = Playlists.GetNowPlayingList();
  if (Mode == qmAddToEnd) {
    for (const TNowPlayingTrack &track : Tracks)
      queue.AddEntry(track.DetailId, track.FileName, track.SongLength, track.Artist, track.Title, quint8(track.Rating),
                     track.Bpm, track.Album, track.Genre);
  } else {
    // With entry 3 current the position is 4; with no current entry (a negative index) it is the
    // end of the queue.
    const int position = queue.GetCurrentIndex() >= 0 ? queue.GetCurrentIndex() + 1 : queue.GetCount();
    // Going backwards at a fixed position keeps the order: for A, B, C at 4, C goes in first and
    // is pushed on by B and then A, which ends at 4.
    for (qsizetype i = Tracks.size() - 1; i >= 0; --i) {
      const TNowPlayingTrack &track = Tracks.at(i);
      queue.InsertEntry(position, track.DetailId, track.FileName, track.SongLength, track.Artist, track.Title,
                        quint8(track.Rating), track.Bpm, track.Album, track.Genre);
    }
    // The first track now stands at position, so it becomes current before playback starts.
    if (Mode == qmPlayNow) {
      queue.SetCurrentIndex(position);
      Playlists.PlayCurrentEntry(false);
    }
  }
  // Sent once for the whole batch; an empty list has returned above without an event.
  FireBrowserEvent(BrowserEvent::evQueueChanged);
}
