/*
 * Builds the modal options dialog and carries its values back to the program. ShowOptions runs the
 * whole cycle: the constructor puts the pages into FPageAt by their index, wraps them in the
 * stacked widget in that same order, loads them and fills the navigation tree. A tree item carries
 * its page number as data, so a change of the current item, by the user or through GotoPage, ends
 * in focusChanged, which shows that page. After OK, SaveSettings lets the pages write first and
 * then refreshes the session, because the session copies read what the pages have just stored.
 */
#include "shell/dialogs/SettingsFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/EventCodes.h"
#include "platform/MessageBoxService.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/dialogs/options/AlbumBrowserPageUnit.h"
#include "shell/dialogs/options/ArtistBrowserPageUnit.h"
#include "shell/dialogs/options/ExplorersGeneralPageUnit.h"
#include "shell/dialogs/options/FileBrowserPageUnit.h"
#include "shell/dialogs/options/FilenameToTagSettingsUnit.h"
#include "shell/dialogs/options/GeneralPageUnit.h"
#include "shell/dialogs/options/InternetPageUnit.h"
#include "shell/dialogs/options/MusicInformationBrowserPageUnit.h"
#include "shell/dialogs/options/MusicLibraryPageUnit.h"
#include "shell/dialogs/options/OptionsPageSetUnit.h"
#include "shell/dialogs/options/PartyModePageUnit.h"
#include "shell/dialogs/options/PathsPageUnit.h"
#include "shell/dialogs/options/SortOrderPageUnit.h"
#include "shell/dialogs/options/TagsPageUnit.h"
#include "shell/dialogs/options/VisualSettingsPageUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace SettingsFormUnit_cpp {

enum : int {
  kMiscShoutcastWarning = 244,
};

// Item data on column 0: findNode searches by the node id, focusChanged reads the page number. The
// two roles must differ, or one value would overwrite the other.
constexpr int kNodeIdRole = Qt::UserRole;
constexpr int kPageRole = Qt::UserRole + 1;

// The navigation tree in display order: caption (a "SettingsDialog" text; 0 the desktop's name of
// the computer folder), node id, page, image of the small image list (-1 none), parent node id (0
// a root).
struct TNavigationNode
{
  // NodeId is what callers pass to GotoPage and must be unique, since findNode stops at the first
  // match. Page is an index into FPageAt and the stacked widget alike, so it has to stay below
  // PageCount.
  int Caption, NodeId, Page, Image, Parent;
};
// A parent must stand above its children, because buildNavigationTree looks it up among the items
// made so far and turns a node whose parent it cannot find into a root. For example, {24, 17, 10,
// 78, 15} is text 24, node 17, page 10 and image 78, placed under node 15 from an earlier row.
constexpr TNavigationNode kNavigation[] = {
    {2, 1, 0, 73, 0},
    {50, 2, 1, -1, 1},
    {55, 33, 22, -1, 1},
    {4, 4, 2, -1, 1},
    {6, 5, 3, -1, 1},
    // Party mode had no way in: without this node it could never be switched on.
    {61, 41, 30, 73, 1},
    {54, 32, 21, 290, 0},
    {60, 40, 29, -1, 32},
    {56, 34, 23, -1, 32},
    {26, 7, 19, 58, 0},
    {9, 8, 5, 58, 7},
    {10, 9, 6, 214, 7},
    {11, 10, 7, 93, 0},
    {18, 12, 8, 212, 0},
    {21, 15, 9, 59, 0},
    {24, 17, 10, 78, 15},
    {25, 18, 11, 79, 15},
    {0, 35, 24, 244, 18},
    {57, 36, 25, 183, 15},
    {52, 31, 20, 213, 15},
    {28, 21, 12, 1, 0},
    {30, 23, 13, 9, 0},
    {31, 24, 14, 25, 0},
    {32, 25, 15, 21, 0},
    {34, 27, 16, 203, 0},
    {49, 29, 17, 186, 0},
    {29, 30, 18, 56, 0},
    {58, 37, 26, 173, 0},
    {7, 6, 4, 104, 37},
    {59, 38, 27, 104, 37},
};

// The session's copies of the settings, refreshed after OK in this order.
using TSessionCopy = void (*)(TRegLumora &, TLumoraSession &);
// Needs a getter and a setter of the same name on the two classes. The lambda captures nothing, so
// it converts to the plain function pointer TSessionCopy.
#define SAME(Name) [](TRegLumora &R, TLumoraSession &S) { S.Set##Name(R.Get##Name()); }
// The session gets whether the stored number is 2: a stored 2 gives true, 0 and 1 give false.
#define SWITCHED_ON(Name) [](TRegLumora &R, TLumoraSession &S) { S.Set##Name(R.Get##Name() == 2); }
// A setting that the session mirrors needs a row here, or the loop in SaveSettings passes it by.
// The use of Last.fm has a lambda of its own because its getter and setter have different names.
const TSessionCopy kSessionCopies[] = {
    SAME(AutoApplyCoversFromCAD),
    SAME(WriteITunesTags),
    SAME(DBBrowseMode),
    SAME(SaveTDTG),
    SAME(BASSReplayGainMode),
    SAME(ThreadedTagging),
    SAME(SaveMMJBRating),
    SAME(SaveCompatiblePCDJTags),
    SAME(NowPlayingPlayMode),
    SAME(CompatibleMode),
    SAME(TrueID3v23),
    SAME(PadSize),
    SAME(OverrideReadonly),
    SAME(UseAPE2),
    SAME(SavePCNT),
    SAME(ClearPlaylistOnPlay),
    SAME(AutoSortWordList),
    SAME(NotifyMSN),
    SAME(UpdateMSNPicture),
    SAME(UsePreviousData),
    SAME(UseSortOrder),
    SAME(PicSize),
    SAME(DesktopAlertsWhenInactive),
    SAME(CharSet),
    [](TRegLumora &R, TLumoraSession &S) { S.SetLastFMActive(R.GetUseLastFM()); },
    SAME(LastFMUsername),
    SAME(LastFMPassword),
    SAME(PlaycounterUpdateInterval),
    SAME(UseAutoSync),
    SAME(AutoSyncInterval),
    SWITCHED_ON(AlbumBrowserUseXPSorting),
    SWITCHED_ON(TracklistUseXPSort),
    SWITCHED_ON(UseXPSorting),
    SAME(BASSAccurateVBR),
    SAME(BASSCrossfadeOnDoubleclick),
    SAME(ProxyAddress),
    SAME(ProxyUser),
    SAME(ProxyPassword),
    SAME(ProxyPort),
    SAME(DoubleClickAction),
    SAME(CenterActiveTrack),
};
#undef SAME
#undef SWITCHED_ON

// The pages of the program-wide, general and browser settings.
std::vector<TOptionsPage *> createGeneralBrowserPages(TOptionsDialogState &State, QWidget *Parent)
{
  // The order here is free as long as no two pages share an index: the constructor files them by
  // PageIndex(), not by their place in this list.
  return {new TGeneralPage(State, Parent),
          new TTagsPage(State, Parent),
          new TPathsPage(State, Parent),
          new TInternetPage(State, Parent),
          new TVisualSettingsPage(State, Parent),
          new TExplorersGeneralPage(State, Parent),
          new TAlbumBrowserPage(State, Parent),
          new TMusicLibraryPage(State, Parent),
          new TMusicInformationBrowserPage(State, Parent),
          new TSortOrderPage(State, Parent),
          new TFileBrowserPage(State, Parent),
          new TArtistBrowserPage(State, Parent),
          new TPartyModePage(State, Parent)};
}

} // namespace SettingsFormUnit_cpp

using namespace SettingsFormUnit_cpp;

// The order of the steps matters: FState is filled before the pages that receive it are made, the
// pages are loaded once they are all in place, and the tree's signal is connected after the tree
// is filled, so that filling it cannot choose a page.
TSettingsForm::TSettingsForm(QWidget *Parent, TStandardDatabaseDataModule *System)
    : TDialogBaseForm(Parent, QStringLiteral("SettingsForm")), FTree(new QTreeWidget(this)),
      FPages(new QStackedWidget(this))
{
  setWindowTitle(QStringLiteral("Options"));
  resize(820, 640);
  TopHeaderPanel()->SetTitle(QStringLiteral("Options"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Customize Lumora Music Manager to fit your needs"));
  TopHeaderPanel()->SetResName(QStringLiteral("settings"));
  setProperty("HelpContext", 18);
  FState.System = System;
  FState.FilenameToTag = CreateFilenameToTagSettings();
  FState.GotoPage = [this](int NodeId) { GotoPage(NodeId); };
  TRegLumora &settings = OptionsSettings();
  // Kept to compare with the stored values in SaveSettings, after the pages have written theirs.
  FPlayerType = settings.GetPlayerType();
  FSoundDevice = settings.GetBASSSoundDevice();
  FBuffer = settings.GetBASSBuffer();

  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setHeaderHidden(true);
  FTree->setFixedWidth(250);
  // Every node stays in sight: nothing folds, by click, key or double click.
  FTree->setItemsExpandable(false);
  FTree->setExpandsOnDoubleClick(false);
  FTree->setRootIsDecorated(false);
  FTree->setIndentation(14);
  FTree->setIconSize(QSize(16, 16));
  // No fold marks either: there is nothing to fold.
  FTree->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
  connect(FTree, &QTreeWidget::itemCollapsed, FTree, [this](QTreeWidgetItem *Item) { FTree->expandItem(Item); });
  FPages->setObjectName(QStringLiteral("PageControl"));

  std::vector<TOptionsPage *> pages = createGeneralBrowserPages(FState, this);
  for (TOptionsPage *page : CreateTaggingFilePlayerPages(FState, this))
    pages.push_back(page);
  // The first page to claim an index keeps it, so a general page wins over one from
  // CreateTaggingFilePlayerPages with the same number. A page whose index is taken or outside 0 to
  // 30 stays out of FPageAt and is neither loaded nor saved here.
  for (TOptionsPage *page : pages)
    if (page->PageIndex() >= 0 && page->PageIndex() < PageCount && !FPageAt[page->PageIndex()])
      FPageAt[page->PageIndex()] = page;
  for (int index = 0; index < PageCount; ++index) {
    // An index that no page takes shows as an empty page.
    auto *scroll = new QScrollArea(FPages);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the widget. Gaps get one too, so that a position in
    // FPages equals the index in FPageAt and focusChanged can use the page number directly.
    scroll->setWidget(FPageAt[index] ? static_cast<QWidget *>(FPageAt[index]) : new QWidget);
    FPages->addWidget(scroll);
  }
  // Right after creation no page is chosen, and none is shown.
  FPages->setVisible(false);

  auto *body = new QHBoxLayout;
  body->addWidget(FTree);
  body->addWidget(FPages, 1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 76, 8, 8);
  layout->addLayout(body, 1);
  layout->addSpacing(8);
  layout->addLayout(MakeOKCancelRow(this, FOKButton, FCancelButton));

  for (TOptionsPage *page : FPageAt)
    if (page)
      page->LoadSettings();
  buildNavigationTree();
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Item) { focusChanged(Item); });
  DialogCreated();
}

TSettingsForm::~TSettingsForm() = default;

// Appends to the tree without clearing it, so a second call would double the nodes.
void TSettingsForm::buildNavigationTree()
{
  TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  TResourceDataModule *images = ResourceDataModule();
  QPixmap blank(16, 16);
  // A new pixmap has undefined content, so it must be filled before it can serve as an empty icon.
  blank.fill(Qt::transparent);
  for (const TNavigationNode &node : kNavigation) {
    QTreeWidgetItem *parent = node.Parent ? findNode(node.Parent) : nullptr;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
    QString caption =
        node.Caption ? texts.GetSettingsDialogString(node.Caption) : TLumoraSession::GetSession()->MyComputerName();
    item->setText(0, caption);
    item->setData(0, kNodeIdRole, node.NodeId);
    item->setData(0, kPageRole, node.Page);
    // A node without an image keeps the room of one, so that the captions of a level line up.
    if (images && node.Image >= 0 && node.Image < images->SmallPngImageList.size())
      item->setIcon(0, QIcon(images->SmallPngImageList[node.Image]));
    else
      item->setIcon(0, QIcon(blank));
  }
  FTree->expandAll();
}

QTreeWidgetItem *TSettingsForm::findNode(int NodeId) const
{
  // Depth first, in tree order: the first node with the id.
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if ((*it)->data(0, kNodeIdRole).toInt() == NodeId)
      return *it;
  return nullptr;
}

void TSettingsForm::GotoPage(int NodeId)
{
  QTreeWidgetItem *item = findNode(NodeId);
  if (!item)
    return;
  // Making the item current emits currentItemChanged, and focusChanged then shows the page. If the
  // item is current already, no signal comes and the page stays as it is.
  FTree->setCurrentItem(item);
  item->setSelected(true);
  FTree->expandItem(item);
  FTree->scrollToItem(item);
}

void TSettingsForm::focusChanged(QTreeWidgetItem *Item)
{
  // Without a current item the page shown last stays in view.
  if (!Item)
    return;
  FPages->setVisible(true);
  FPages->setCurrentIndex(Item->data(0, kPageRole).toInt());
}

int TSettingsForm::FocusedNodeId() const
{
  const QTreeWidgetItem *item = FTree->currentItem();
  return item ? item->data(0, kNodeIdRole).toInt() : -1;
}

TOptionsPage *TSettingsForm::Page(int Index) const
{
  return Index >= 0 && Index < PageCount ? FPageAt[Index] : nullptr;
}

void TSettingsForm::SaveSettings()
{
  for (TOptionsPage *page : FPageAt)
    if (page)
      page->SaveSettings();
  // The flag lives in the state shared with the pages, so it is read after they have saved.
  if (FState.TablesChanged)
    GetContentCache().Reload();
  TRegLumora &settings = OptionsSettings();
  TLumoraSession &session = *TLumoraSession::GetSession();
  for (TSessionCopy copy : kSessionCopies)
    copy(settings, session);
  // The main window replaces the player when its settings changed; the sound device matters only
  // to the built-in player.
  const int playerType = settings.GetPlayerType();
  // Compared with the values read in the constructor, which are not renewed here. A new buffer or
  // player type is enough to send the event; a new sound device counts with player type 1, while
  // with type 2 a change of the device alone sends nothing.
  if (settings.GetBASSBuffer() != FBuffer || playerType != FPlayerType ||
      (settings.GetBASSSoundDevice() != FSoundDevice && playerType == 1))
    NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evPlayerTypeChanged, -1, nullptr);
}

// Reads two switches before the dialog opens, because after SaveSettings the old values are gone
// and a change from off to on could no longer be told.
int TSettingsForm::ShowOptions(int StartNodeId, QWidget *Parent)
{
  TRegLumora &settings = OptionsSettings();
  const bool shoutcast = settings.GetBASSLoadSHOUTCast();
  const bool autostartCAD = settings.GetAutostartCAD();
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  // The pages get the system database while it is connected, and nullptr otherwise, also when
  // there are no data modules.
  TStandardDatabaseDataModule *system = modules && modules->System().Connected() ? &modules->System() : nullptr;
  int result;
  {
    // The inner block destroys the dialog before the steps below, so the warning does not appear
    // on top of it. Without a given parent the active window is used.
    TSettingsForm dialog(Parent ? Parent : QApplication::activeWindow(), system);
    dialog.GotoPage(StartNodeId);
    result = dialog.exec();
    if (result != QDialog::Accepted)
      return result;
    dialog.SaveSettings();
  }
  if (settings.GetBASSLoadSHOUTCast() && !shoutcast)
    MessageDlg(TLumoraTranslationEngine::GetInstance().GetMiscString(kMiscShoutcastWarning), mtWarning, mbOK);
  if (settings.GetAutostartCAD() && !autostartCAD)
    TL2Global::StartCDArtDisplay();
  return result;
}
