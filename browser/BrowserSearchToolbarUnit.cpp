/*
 * Turns text typed in a tool bar edit into a search, sent either to a hook or out as a browser
 * event. Both kind menus are built from constant tables, and each action carries its kind number
 * in its data, so the checked action of an exclusive group is the only record of the chosen kind.
 * FInformationBrowserMenu decides which menu pops up, while Go asks the ActiveViewNumber hook
 * which search to run; the two are independent, so the owner has to keep them in step.
 */
#include "browser/BrowserSearchToolbarUnit.h"

#include "core/EventCodes.h"
#include "viewkit/FindSameQueryUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/look/ThemeIconsUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// Name becomes the action's object name, Caption its visible text and Kind the number stored in
// its data.
struct TKindItem
{
  const char *Name;
  const char *Caption;
  int Kind;
};

// In the order the checked item is looked for.
constexpr TKindItem kDatabaseKinds[] = {
    {"TBSAllTBXItem", "All Fields", fsAllFields},
    {"TBSAlbumTBXItem", "Album", fsAlbum},
    {"TBSArtistTBXItem", "Artist", fsArtist},
    {"TBSTitleTBXItem", "Title", fsTitle},
    {"TBSGenreTBXItem", "Genre", fsGenre},
    {"TBSFolderTBXItem", "Folder", fsFolder},
    {"TBSRecordingYearTBXItem", "Recording Year", fsRecordingYear},
    {"TBSReleaseYearTBXItem", "Release Year", fsReleaseYear},
    {"TBSPublisherTBXItem", "Publisher", fsPublisher},
    {"TBSSimiliarArtistsTBXItem", "Similar Artists", fsSimilarArtists},
};
constexpr TKindItem kInformationBrowserKinds[] = {
    {"MIBSAllTBXItem", "All Fields", fsAllFields},
    {"MIBSArtistTBXItem", "Artist", fsArtist},
    {"MIBSAlbumTBXItem", "Album", fsAlbum},
    {"MIBSGenreTBXItem", "Genre", fsGenre},
    {"MIBSPublisherTBXItem", "Publisher", fsPublisher},
    {"MIBSYearTBXItem", "Release Year", fsReleaseYear},
    {"MIBSCountryTBXItem", "Country", fsCountry},
};
constexpr int kInformationBrowserView = 5;

// The group is a child of the menu and lives as long as it does. Items must hold at least one row,
// because the first action is checked without a test for an empty list.
QActionGroup *FillKinds(QMenu *Menu, const TKindItem *Items, size_t Count)
{
  auto *group = new QActionGroup(Menu);
  group->setExclusive(true);
  for (size_t i = 0; i < Count; ++i) {
    QAction *item = Menu->addAction(QLatin1String(Items[i].Caption));
    item->setObjectName(QLatin1String(Items[i].Name));
    item->setCheckable(true);
    item->setData(Items[i].Kind);
    group->addAction(item);
  }
  group->actions().first()->setChecked(true);
  return group;
}

// Reads the kind from the action's data, so the result does not depend on the order of the menu.
int CheckedKind(const QActionGroup *Group)
{
  const QAction *checked = Group->checkedAction();
  return checked ? checked->data().toInt() : fsAllFields;
}

// Checking one item unchecks the former one through the exclusive group. A kind without an item
// changes nothing: fsCountry selects a row of the information browser's menu but leaves the
// database menu as it was.
void CheckKind(QActionGroup *Group, int Kind)
{
  for (QAction *item : Group->actions())
    if (item->data().toInt() == Kind)
      item->setChecked(true);
}

} // namespace

TBrowserSearchToolbar::TBrowserSearchToolbar(QWidget *Parent) : QToolBar(QStringLiteral("Search"), Parent)
{
  setObjectName(QStringLiteral("SearchSpTBXToolbar"));
  FDatabaseMenu = new QMenu(this);
  FDatabaseMenu->setObjectName(QStringLiteral("SearchTBXPopupMenu"));
  FDatabaseGroup = FillKinds(FDatabaseMenu, kDatabaseKinds, std::size(kDatabaseKinds));
  FDatabaseMenu->addSeparator();
  // Added to the menu but not to the group, so it is not checkable and cannot become the checked
  // kind.
  FPasteAction = FDatabaseMenu->addAction(QStringLiteral("Paste"));
  FPasteAction->setObjectName(QStringLiteral("PasteFromClipbaordAction"));
  FMIBMenu = new QMenu(this);
  FMIBMenu->setObjectName(QStringLiteral("MIBSearchTBXPopupMenu"));
  FMIBGroup = FillKinds(FMIBMenu, kInformationBrowserKinds, std::size(kInformationBrowserKinds));

  FImage = new QToolButton(this);
  FImage->setObjectName(QStringLiteral("SearchImage"));
  FImage->setIcon(ThemeIcon(QStringLiteral("edit-find")));
  FImage->setToolTip(QStringLiteral("Click to change search type"));
  // The menu is looked up at each click, so a call of SetInformationBrowserMenu takes effect
  // without connecting again.
  connect(FImage, &QToolButton::clicked, this, [this] {
    if (QMenu *menu = CurrentMenu())
      menu->popup(QCursor::pos());
  });
  addWidget(FImage);
  auto *label = new QLabel(QStringLiteral("Search"), this);
  label->setObjectName(QStringLiteral("SearchLabel"));
  label->setContentsMargins(2, 0, 4, 0);
  addWidget(label);
  FSearchEdit = new QLineEdit(this);
  FSearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  FSearchEdit->setPlaceholderText(QStringLiteral("Search the collection"));
  FSearchEdit->setClearButtonEnabled(true);
  FSearchEdit->setMaximumWidth(260);
  // The edit's standard context menu no longer appears; the kinds menu opens in its place. Only
  // the database menu has a Paste item, and that one replaces the whole text instead of inserting
  // at the cursor.
  FSearchEdit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FSearchEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
    if (QMenu *menu = CurrentMenu())
      menu->popup(FSearchEdit->mapToGlobal(At));
  });
  connect(FSearchEdit, &QLineEdit::returnPressed, this, &TBrowserSearchToolbar::Go);
  addWidget(FSearchEdit);
  FGoAction = addAction(QStringLiteral("Go"));
  FGoAction->setObjectName(QStringLiteral("SearchTBGoAction"));
  connect(FGoAction, &QAction::triggered, this, &TBrowserSearchToolbar::Go);
  connect(FPasteAction, &QAction::triggered, this, [this] { FSearchEdit->setText(QApplication::clipboard()->text()); });
}

int TBrowserSearchToolbar::DatabaseKind() const { return CheckedKind(FDatabaseGroup); }
int TBrowserSearchToolbar::InformationBrowserKind() const { return CheckedKind(FMIBGroup); }
void TBrowserSearchToolbar::SetDatabaseKind(int Kind) { CheckKind(FDatabaseGroup, Kind); }
void TBrowserSearchToolbar::SetInformationBrowserKind(int Kind) { CheckKind(FMIBGroup, Kind); }
QMenu *TBrowserSearchToolbar::CurrentMenu() const { return FInformationBrowserMenu ? FMIBMenu : FDatabaseMenu; }

// Return in the edit and the Go action both end here. The text is used as typed, without trimming
// and without a test for empty text.
void TBrowserSearchToolbar::Go()
{
  const QString text = FSearchEdit->text();
  // In the information browser the search ends here even when its own hook is not set. Without
  // ActiveViewNumber the database search runs.
  if (FHooks.ActiveViewNumber && FHooks.ActiveViewNumber() == kInformationBrowserView) {
    if (FHooks.SearchInformationBrowser)
      FHooks.SearchInformationBrowser(InformationBrowserKind(), text);
    return;
  }
  TLumoraSession *session = TLumoraSession::GetSession();
  // Stays set while the condition is built and both events are sent. A std::exception is caught
  // below, so the reset at the end is still reached.
  session->SetSearchRunning(true);
  try {
    NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowSearchPage, -1, nullptr);
    const int kind = DatabaseKind();
    // For all fields the text abc is handed to EngineLikePattern as %abc%, which allows a match
    // anywhere; the other kinds are matched with fmPrefix.
    const TSqlCondition condition =
        kind == fsAllFields
            ? TSimpleSearchBrowserViewFrame::BuildAllFieldsClause(
                  TSimpleSearchBrowserViewFrame::EngineLikePattern(QStringLiteral("%") + text + QStringLiteral("%")))
            : BuildFindSameCondition(kind, text, fmPrefix, FHooks.Collection);
    // Lives on the stack and is passed by address as the sender, so a listener must not keep the
    // pointer after the call.
    TFindMoreFromSameHelper request(kind, text);
    NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evFindMoreFromSame, QVariant::fromValue(condition),
                                                  &request);
  } catch (const std::exception &error) {
    MessageDlg(QStringLiteral("The search for \"%1\" failed: %2").arg(text, QString::fromUtf8(error.what())), mtError,
               mbOK);
  }
  session->SetSearchRunning(false);
}
