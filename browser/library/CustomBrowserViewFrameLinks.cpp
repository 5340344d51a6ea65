// The links from a node to other views (the information browser, the search view, another branch
// of the tree) and the customisation of a root's levels.

#include "browser/library/CustomBrowserViewFrameUnit.h"

#include "browser/dialogs/CustomizeMLNodeFormUnit.h"
#include "viewkit/FindSameQueryUnit.h"
#include "core/app/LumoraSessionUnit.h"

#include <QAction>

// Builds the node commands that lead to other views and hooks up the options and customise
// actions. Each browse command puts a value from the context node into the session, triggers a
// shared action and then clears the value; the search commands pass a kind to FindMoreFromSame().
// MLOptionsAction and CustomizeNodeAction must already be in FActions, because the pointers looked
// up here are used without a null check. CustomizeNode() and LocateRelatedArtist() are the targets
// of two of these actions.
void TCustomBrowserViewFrame::buildLinkActions()
{
  TLumoraSession *session = TLumoraSession::GetSession();
  // The shared command reads the session's action value while it runs; the value is cleared
  // afterwards, so that no later command takes it for its own.
  using TSetter = void (TLumoraSession::*)(const QString &);
  struct TBrowseDef
  {
    const char *Name;
    const char *Shared;
    TSetter Set;
    // True sends the node's Id as text, false its caption: an album node with Id 17 sends "17", a
    // genre node captioned "Jazz" sends "Jazz".
    bool ById;
  };
  static const TBrowseDef kBrowse[] = {
      {"BrowseArtistInMiBAction", "BrowseThisArtistAction", &TLumoraSession::SetActionArtistName, false},
      {"BrowseAlbumInMiBAction", "BrowseThisAlbumAction", &TLumoraSession::SetActionAlbumID, true},
      {"BrowseGenreInMiBAction", "BrowseThisGenreAction", &TLumoraSession::SetActionGenreName, false},
      {"BrowsePublisherInMiBAction", "BrowseThisPublisherAction", &TLumoraSession::SetActionLabelName, false},
      {"BrowseYearInMiBAction", "BrowseThisYearAction", &TLumoraSession::SetActionYear, false},
  };
  const auto add = [this](const char *Name, const char *Caption, std::function<void()> Run) {
    auto *action = new QAction(QString::fromLatin1(Caption), this);
    action->setObjectName(QLatin1String(Name));
    addAction(action);
    FActions.insert(action->objectName(), action);
    connect(action, &QAction::triggered, this, [this, Run] {
      // Qt does not support exceptions that leave a slot, so they are caught here and shown.
      try {
        Run();
      } catch (const std::exception &error) {
        showError(error);
      }
    });
  };
  for (const TBrowseDef &def : kBrowse)
    add(def.Name, "Browse in Music Information Browser", [this, session, def] {
      // Node and shared action are looked up when the command runs; if either is missing, the
      // session is left untouched.
      const TItem *node = ContextNode();
      QAction *shared = FServices.ListAction ? FServices.ListAction(QLatin1String(def.Shared)) : nullptr;
      if (!node || !shared)
        return;
      (session->*def.Set)(def.ById ? QString::number(node->Data.Id) : node->Data.Caption);
      shared->trigger();
      (session->*def.Set)(QString());
    });
  struct TFindDef
  {
    const char *Name;
    const char *Caption;
    int Kind;
  };
  static const TFindDef kFind[] = {
      {"FindMoreFromSameArtistAction", "Search for Artist", fsArtist},
      {"FindMoreFromSameAlbumAction", "Search for Album", fsAlbum},
      {"FindMoreFromSameGenreAction", "Search for Genre", fsGenre},
      {"FindMoreFromSamePublisherAction", "Search for Publisher", fsPublisher},
      {"FindMoreFromSameYearAction", "Search for Release Year", fsReleaseYear},
  };
  for (const TFindDef &def : kFind)
    add(def.Name, def.Caption, [this, def] { FindMoreFromSame(def.Kind); });
  add("LocateArtistAction", "Locate Related Artist", [this] { LocateRelatedArtist(); });
  QAction *options = FActions.value(QStringLiteral("MLOptionsAction"));
  // The enabled state is taken once, so ShowOptions has to be set before this method runs.
  options->setEnabled(bool(ShowOptions));
  connect(options, &QAction::triggered, this, [] {
    if (ShowOptions)
      ShowOptions(18);
  });
  connect(FActions.value(QStringLiteral("CustomizeNodeAction")), &QAction::triggered, this, [this] {
    try {
      CustomizeNode();
    } catch (const std::exception &error) {
      showError(error);
    }
  });
}

void TCustomBrowserViewFrame::CustomizeNode()
{
  const TItem *node = ContextNode();
  // Only a root (level 0) with a customisable code gets the dialog, and the tree is rebuilt only
  // if Execute() returns true.
  if (!node || node->Level() != 0 || !TCustomBrowserViewHelper::IsCustomizableNodeCode(node->Data.Code))
    return;
  if (TCustomizeMLNodeForm::Execute(node->Data.Code, this))
    RefreshAction();
}

// Walks two levels below root 92, first the initial and then the full caption. For "Miles Davis"
// it opens "M" and selects the child "Miles Davis". The caption comparison is case-sensitive, and
// a missing step leaves the selection as it was.
void TCustomBrowserViewFrame::LocateRelatedArtist()
{
  const TItem *node = ContextNode();
  TItem *relations = FindRoot(92);
  if (!node || !relations || node->Data.Caption.isEmpty())
    return;
  // The caption is copied first, so the search does not depend on the node once branches are
  // expanded.
  const QString caption = node->Data.Caption;
  if (!ExpandNode(relations))
    return;
  TItem *initial = nullptr;
  for (const auto &child : relations->Children)
    if (child->Data.Caption == caption.left(1).toUpper()) {
      initial = child.get();
      break;
    }
  if (!initial || !ExpandNode(initial))
    return;
  for (const auto &child : initial->Children)
    if (child->Data.Caption == caption) {
      SelectNode(child.get());
      return;
    }
}
