// The tree snapshot around a rebuild, and locating artists, albums, years, genres and folders.

#include "browser/library/CustomBrowserViewFrameUnit.h"

#include "database/collection/DataModuleLumora.h"
#include "platform/drives/Drives.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QDir>
#include <QTreeView>

namespace {

// Keeps the user's place in the tree across a rebuild and finds nodes by text, year, genre or
// path. StoreTreeState() fills FStoredNodes with the open branches and a final focus entry;
// RestoreTreeState() reopens them in that order and selects the focused node or its neighbour. The
// Locate methods start at a root found by code, check the levels it is set up with where these can
// vary, and expand each branch before searching its children. Nodes are the same when code, id and
// caption agree, ignoring case.
bool sameNode(const TMusicLibraryNode &A, const TMusicLibraryNode &B)
{
  return A.Code == B.Code && A.Id == B.Id && QString::localeAwareCompare(A.Caption.toLower(), B.Caption.toLower()) == 0;
}

// Code 70, id 5 and caption "Blues" give "70|5|blues". The caption is appended last and outside
// arg(), so neither a "|" nor a "%1" in it can disturb the key.
QString nodeKey(const TMusicLibraryNode &Node)
{
  return QStringLiteral("%1|%2|").arg(Node.Code).arg(Node.Id) + Node.Caption.toLower();
}

// Shows the message that a branch cannot be searched, unless the user asked not to see it again.
void cannotSearch(int Text, const char *Ident)
{
  DSAMessageDlgEx(TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Custom View"), Text),
                  mtInformation, mbOK, 0, QString(), QLatin1String(Ident), mrOk);
}

} // namespace

// The order of FStoredNodes matters: open branches in tree order, so that parents precede their
// children, and then exactly one focus entry at the end, which RestoreTreeState() reads with
// back().
void TCustomBrowserViewFrame::StoreTreeState()
{
  FStoredNodes.clear();
  // Only the open branches are taken again; closed nodes load with their parents.
  for (TItem *item = FModel->First(); item; item = FModel->Next(item)) {
    // The node's own flag and the view must both say that the branch is open.
    if (!item->Expanded || !FTree->isExpanded(FModel->IndexOf(item)))
      continue;
    TStoredNodeClass stored;
    stored.Node = item->Data;
    stored.Expanded = true;
    FStoredNodes.push_back(stored);
  }
  TStoredNodeClass focus;
  const TItem *focused = FocusedNode();
  if (!focused) {
    focus.NoFocus = true;
  } else {
    focus.Node = focused->Data;
    focus.Expanded = focused->Expanded;
    // A folder is found again by its path through LocateFolder(), not by its caption.
    if (focused->Data.Code == 2)
      focus.FolderPath = GetFolderPath(focused);
    if (focused->Parent && focused->Level() > 0)
      focus.ParentCaption = focused->Parent->Data.Caption;
    // A drop target takes precedence as the fallback selection; otherwise it is the next node
    // outside the focused branch.
    const TItem *neighbour = FDropTargetNode;
    if (!neighbour) {
      neighbour = FModel->Next(focused);
      // The next node in tree order below the focused one would vanish with it.
      while (neighbour && neighbour->Parent != focused->Parent && neighbour->Level() > focused->Level())
        neighbour = FModel->Next(neighbour);
    }
    // Nothing follows the last branch of the tree, so the node before the focused one is used.
    if (!neighbour)
      neighbour = FModel->Previous(focused);
    if (neighbour) {
      focus.HasNeighbour = true;
      focus.Neighbour = neighbour->Data;
      if (neighbour->Parent && neighbour->Level() > 0)
        focus.NeighbourParentCaption = neighbour->Parent->Data.Caption;
    }
  }
  // The entry is added even without a focus, so an empty list can only mean that no snapshot was
  // taken.
  FStoredNodes.push_back(focus);
}

// Returns the first match in tree order, or null. An empty ParentCaption accepts any parent; a
// given one rules out roots and tells apart equal nodes under different parents.
TCustomBrowserViewFrame::TItem *TCustomBrowserViewFrame::FindStoredNode(const TMusicLibraryNode &Node,
                                                                        const QString &ParentCaption) const
{
  for (TItem *item = FModel->First(); item; item = FModel->Next(item)) {
    if (!sameNode(item->Data, Node))
      continue;
    if (!ParentCaption.isEmpty() && (!item->Parent || item->Level() == 0 ||
                                     item->Parent->Data.Caption.compare(ParentCaption, Qt::CaseInsensitive) != 0))
      continue;
    return item;
  }
  return nullptr;
}

void TCustomBrowserViewFrame::RestoreTreeState()
{
  if (FStoredNodes.empty())
    return;
  // The loaded nodes by code, id and caption, first in tree order first: a refresh with hundreds
  // of open branches looks each one up instead of walking the tree again.
  QHash<QString, QList<TItem *>> loaded;
  const auto index = [&loaded](const std::vector<std::unique_ptr<TItem>> &Items) {
    for (const auto &item : Items)
      loaded[nodeKey(item->Data)] << item.get();
  };
  // Only the roots are indexed at first; the children of a branch join the index once it has been
  // expanded, which is why parents must come first in the snapshot.
  index(FModel->Roots());
  // The last entry is the focus and is left out: with three entries, i takes the values 0 and 1.
  for (size_t i = 0; i + 1 < FStoredNodes.size(); ++i) {
    const TStoredNodeClass &stored = FStoredNodes[i];
    if (!stored.Expanded)
      continue;
    const QList<TItem *> found = loaded.value(nodeKey(stored.Node));
    if (found.isEmpty() || !ExpandNode(found.first()))
      continue;
    index(found.first()->Children);
  }
  const TStoredNodeClass &focus = FStoredNodes.back();
  if (!focus.NoFocus) {
    if (focus.Node.Code == 2 && !focus.FolderPath.isEmpty()) {
      LocateFolder(focus.FolderPath);
    } else {
      TItem *found = FindStoredNode(focus.Node, focus.ParentCaption);
      if (!found && focus.HasNeighbour)
        found = FindStoredNode(focus.Neighbour, focus.NeighbourParentCaption);
      if (found)
        SelectNode(found);
      else
        fire(BrowserEvent::evDatabaseClosed);
    }
  }
  // Both pointers are dropped after the restore; a drop target left set would be taken as the
  // neighbour in the next snapshot.
  FRightClickedNode = nullptr;
  UpdateNodeActions();
  FDropTargetNode = nullptr;
}

void TCustomBrowserViewFrame::LocateText(int Code, const QString &Text)
{
  TItem *root = FindRoot(Code);
  if (!root)
    return;
  const QList<int> levels = GetRootLevels(Code);
  // A root without levels gives 0, which fits no rule below and so ends in the message.
  const int first = levels.isEmpty() ? 0 : levels.first();
  struct TRule
  {
    // Initial is the first-level code under which children are grouped by first letter, Field the
    // one under which they are the texts themselves. Root 91 has no letter grouping here, hence
    // -1.
    int Root, Initial, Field, Message;
    const char *Ident;
  };
  static const TRule kRules[] = {{70, 59, 4, 84, "ML Unable To Find Artist"},
                                 {71, 60, 7, 85, "ML Unable To Find Album"},
                                 {72, 61, 5, 86, "ML Unable To Find Title"},
                                 {91, -1, 30, 87, "ML Unable To Find Publisher"}};
  const TRule *rule = nullptr;
  for (const TRule &candidate : kRules)
    if (candidate.Root == Code)
      rule = &candidate;
  if (!rule)
    return;
  if (first != rule->Initial && first != rule->Field) {
    cannotSearch(rule->Message, rule->Ident);
    return;
  }
  if (!ExpandNode(root))
    return;
  TItem *parent = root;
  // For root 70, a first level of 59 means one more step through the letter, while 4 searches the
  // root's own children.
  if (first == rule->Initial) {
    TItem *initial = nullptr;
    // Only the first characters are compared, in upper case, so "abba" opens the child "A". An
    // empty Text matches nothing and ends the search.
    for (const auto &child : root->Children)
      if (!child->Data.Caption.isEmpty() && !Text.isEmpty() &&
          child->Data.Caption.at(0).toUpper() == Text.at(0).toUpper()) {
        initial = child.get();
        break;
      }
    if (!initial || !ExpandNode(initial))
      return;
    parent = initial;
  }
  if (TItem *found = FindChild(parent, Text))
    SelectNode(found);
}

void TCustomBrowserViewFrame::LocateYear(int Code, const QString &Text)
{
  bool ok = false;
  // Spaces around the number are accepted, but text that is not a number ends the search before
  // the tree is touched.
  const int year = Text.trimmed().toInt(&ok);
  if (!ok)
    return;
  TItem *root = FindRoot(Code);
  if (!root || (Code != 74 && Code != 75))
    return;
  const QList<int> levels = GetRootLevels(Code);
  const int first = levels.isEmpty() ? 0 : levels.first();
  const int decadeLevel = Code == 74 ? 64 : 65;
  const int yearLevel = Code == 74 ? 9 : 31;
  if (first != decadeLevel && first != yearLevel) {
    if (Code == 74)
      cannotSearch(88, "ML Unable To Find RecordingYear");
    else
      cannotSearch(89, "ML Unable To Find ReleaseYear");
    return;
  }
  if (!ExpandNode(root))
    return;
  TItem *parent = root;
  // Compares the Id, not the caption, so the wording of a decade or year node does not matter.
  const auto childWithId = [](const TItem *Parent, int Id) -> TItem * {
    for (const auto &child : Parent->Children)
      if (child->Data.Id == Id)
        return child.get();
    return nullptr;
  };
  if (first == decadeLevel) {
    // Integer division drops the last digit: 1987 / 10 * 10 is 1980, the Id expected of the decade
    // node.
    parent = childWithId(root, year / 10 * 10);
    if (!parent || !ExpandNode(parent))
      return;
  }
  if (TItem *found = childWithId(parent, year))
    SelectNode(found);
}

void TCustomBrowserViewFrame::LocateGenre(const QString &Text)
{
  TItem *root = FindRoot(73);
  if (!root)
    return;
  const QList<int> levels = GetRootLevels(73);
  const int first = levels.isEmpty() ? 0 : levels.first();
  // First level 62 leads through category and style to the genre, 63 through style only, and 13
  // holds the genres directly.
  if (first != 62 && first != 63 && first != 13) {
    cannotSearch(90, "ML Unable To Find Genre");
    return;
  }
  QString category, style;
  if (FServices.Collection)
    FServices.Collection->GetGenreCategoryAndStyle(Text, category, style);
  if (!ExpandNode(root))
    return;
  TItem *parent = root;
  if (first == 62) {
    parent = FindChild(parent, category);
    if (!parent || !ExpandNode(parent))
      return;
  }
  if (first == 62 || first == 63) {
    parent = FindChild(parent, style);
    if (!parent || !ExpandNode(parent))
      return;
  }
  if (TItem *found = FindChild(parent, Text))
    SelectNode(found);
}

// Descends from root 69 to the deepest node that holds the path. If the folder itself is gone, its
// nearest remaining ancestor is selected, which RestoreTreeState() also gets for a lost focus.
void TCustomBrowserViewFrame::LocateFolder(const QString &Path)
{
  TItem *root = FindRoot(69);
  if (!root || !ExpandNode(root))
    return;
  // The trailing slash goes because the path is compared for equality below: "/music/jazz/"
  // becomes "/music/jazz", while "/" alone stays.
  const QString wanted = Path.size() > 1 && Path.endsWith(QLatin1Char('/')) ? Path.chopped(1) : Path;
  TItem *current = nullptr;
  TItem *parent = root;
  // A drive matches when the path lies on it; a folder when its path is the path or holds it.
  while (parent) {
    TItem *next = nullptr;
    for (const auto &child : parent->Children) {
      const QString folder = GetFolderPath(child.get());
      // For "/media/usb/a", both "/" and "/media/usb" hold the path; the longer one wins, whatever
      // the order of the children.
      if (!folder.isEmpty() && LumoraDrives::IsPathAtOrBelow(wanted, folder)) {
        // The innermost drive holds the path (a mount below "/" before "/").
        if (!next || GetFolderPath(next).size() < folder.size())
          next = child.get();
      }
    }
    if (!next)
      break;
    current = next;
    // An exact match stops before it is expanded, so locating a folder does not open it.
    if (GetFolderPath(current) == wanted || !ExpandNode(current))
      break;
    parent = current;
  }
  if (current)
    SelectNode(current);
}

// The same descent as in LocateFolder(), but under root 93 and with paths from
// GetFileSystemPath().
void TCustomBrowserViewFrame::LocateFileSystemPath(const QString &Path)
{
  TItem *root = FindRoot(93);
  if (!root || !ExpandNode(root))
    return;
  // cleanPath() makes the equality test below work on a normal form: "/a//b/../c/" becomes "/a/c".
  const QString wanted = QDir::cleanPath(Path);
  TItem *current = nullptr;
  TItem *parent = root;
  while (parent) {
    TItem *next = nullptr;
    for (const auto &child : parent->Children) {
      const QString folder = GetFileSystemPath(child.get());
      if (!folder.isEmpty() && LumoraDrives::IsPathAtOrBelow(wanted, folder) &&
          (!next || GetFileSystemPath(next).size() < folder.size()))
        next = child.get();
    }
    if (!next)
      break;
    current = next;
    if (GetFileSystemPath(current) == wanted || !ExpandNode(current))
      break;
    parent = current;
  }
  if (current)
    SelectNode(current);
}
