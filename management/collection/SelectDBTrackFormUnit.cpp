#include "management/collection/SelectDBTrackFormUnit.h"

#include "browser/tracklist/DBEContainerUnit.h"
#include "browser/tracklist/TrackListSql.h"
#include "core/types/IntegerListUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace selectdbtrack {

// The four roots the chooser offers: kind, "Custom View" caption, image.
constexpr int kRoots[][3] = {{69, 100, 244}, {70, 1, 131}, {71, 2, 184}, {72, 52, 128}};

} // namespace selectdbtrack

TSelectDBTrackForm::TSelectDBTrackForm(TLumoraDataModule &Collection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SelectDBTrackForm")), FCollection(Collection)
{
  setWindowTitle(QStringLiteral("Select Track"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Select Track"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the desired track from the tracklist"));
  resize(860, 540);

  // The library view's tree builder, without its window: its tree is the one shown here, and a
  // selected node loads the list below instead of the browser's.
  TCustomBrowserViewFrame::TServices services;
  services.Collection = &Collection;
  services.NodeChanged = [this](TItem *Node) { nodeChanged(Node); };
  FLibrary = std::make_unique<TCustomBrowserViewFrame>(std::move(services));
  FLibrary->hide();
  TMusicLibraryTreeModel *model = FLibrary->Model();
  model->Clear();
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  for (const auto &root : selectdbtrack::kRoots)
    FLibrary->AddNode(texts.GetCustomViewString(root[1]), root[2], true, -1, nullptr, quint8(root[0]), root[2]);

  FSplitter = new QSplitter(Qt::Horizontal, this);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FTree = FLibrary->Tree();
  FTree->setParent(FSplitter);
  FTree->setDragEnabled(false);
  FTree->setAcceptDrops(false);
  FTree->installEventFilter(this);
  FSearchEnd = new QTimer(this);
  FSearchEnd->setSingleShot(true);
  FSearchEnd->setInterval(kIncrementalSearchTimeout);
  connect(FSearchEnd, &QTimer::timeout, this, &TSelectDBTrackForm::endIncrementalSearch);
  FSplitter->addWidget(FTree);
  FTrackList = new QTreeView(FSplitter);
  FTrackList->setObjectName(QStringLiteral("VSTDBE"));
  FSplitter->addWidget(FTrackList);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setSizes({240, 600});
  FContainer = std::make_unique<TVXADBEContainer>(FTrackList);
  TRegLumora settings;
  FContainer->CreateWithParamsFile(settings.GetAutofitColumns(), settings.GetItalicize(),
                                   settings.GetMusicLibraryColumnsFile());
  FTrackList->setIndentation(18);
  connect(
      FContainer.get(), &TVXADBEContainer::FillEnded, this,
      [this] {
        if (FPendingList)
          loadList();
      },
      Qt::QueuedConnection);
  FTrackList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTrackList->setSelectionMode(QAbstractItemView::ExtendedSelection);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FTrackList, &QTreeView::doubleClicked, this, [this] {
    if (FirstSelectedId() >= 0)
      accept();
    else
      reject();
  });
  // Below the header panel; the buttons below the bevel.
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 70, 8, 6);
  layout->setSpacing(14);
  layout->addWidget(FSplitter, 1);
  layout->addWidget(buttons);
  DialogCreated();
}

TSelectDBTrackForm::~TSelectDBTrackForm()
{
  // The tree belongs to the splitter now; the builder must not outlive it with a dangling view.
  if (FContainer)
    FContainer->CancelFill();
  FContainer.reset();
  FLibrary.reset();
}

TMusicLibraryTreeModel *TSelectDBTrackForm::Model() const { return FLibrary->Model(); }

bool TSelectDBTrackForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FTree && Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<const QKeyEvent *>(Event);
    const QString text = key->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // A blank begins no search (it is the tree's own key) but may be part of the typed text.
    if (typed && (InIncrementalSearch() || !text.at(0).isSpace())) {
      incrementalSearch(text);
      return true;
    }
  }
  return TDialogBaseForm::eventFilter(Watched, Event);
}

void TSelectDBTrackForm::incrementalSearch(const QString &Typed)
{
  if (!InIncrementalSearch())
    FSearchStart = FLibrary->FocusedNode();
  FSearchText += Typed;
  FSearchEnd->start();
  // From the focused node on, through the shown nodes, and round from the top.
  TMusicLibraryTreeModel *model = FLibrary->Model();
  const QModelIndex first = model->index(0, 0);
  const QModelIndex start = FTree->currentIndex().isValid() ? FTree->currentIndex() : first;
  QModelIndex row = start;
  while (row.isValid()) {
    const TItem *item = model->ItemOf(row);
    if (item && !item->Data.Caption.isEmpty() && item->Data.Caption.startsWith(FSearchText, Qt::CaseInsensitive)) {
      if (row != FTree->currentIndex())
        FTree->setCurrentIndex(row);
      FTree->scrollTo(row);
      return;
    }
    row = FTree->indexBelow(row);
    if (!row.isValid())
      row = first;
    if (row == start)
      break;
  }
}

void TSelectDBTrackForm::endIncrementalSearch()
{
  FSearchEnd->stop();
  if (!InIncrementalSearch())
    return;
  FSearchText.clear();
  if (TItem *focused = FLibrary->FocusedNode(); focused != FSearchStart)
    nodeChanged(focused);
}

void TSelectDBTrackForm::nodeChanged(TItem *Node)
{
  // A root shows no tracks; while the user types, the list waits for the node the typing ends on.
  if (!Node || Node->Level() == 0 || InIncrementalSearch())
    return;
  // The tree is the music library's, narrowed by its filter panel; so are its lists when the
  // panel applies to track lists.
  const TSqlCondition panel =
      L2Global()->Settings().GetUseFilterOnFilelists() ? FLibrary->GetFilterSql() : TSqlCondition();
  TSqlCondition filter;
  TQueryLimiter options;
  bool complete = false;
  FLibrary->BuildNodeFilter(Node, filter, options, true, complete, panel);
  FSelectionItem.Text = filter;
  FSelectionItem.Code = Node->Data.Code;
  FSelectionItem.Id = Node->Data.Id;
  const TSqlCondition where = TrackListSql::WithFilter(filter, TSqlCondition(FCollection.BrowserFilter().trimmed()));
  if (where.IsEmpty())
    return;
  // The joins the conditions name (an artist node's tblArtists, a filter's tables).
  FLastStatement = TrackListSql::TracksWhere(where);
  loadList();
}

void TSelectDBTrackForm::loadList()
{
  // The list reads one statement at a time: a node chosen meanwhile stops that reading and is
  // read once it has ended, so that the list always shows the focused node.
  if (FContainer->IsFilling()) {
    FPendingList = true;
    FContainer->CancelFill();
    return;
  }
  FPendingList = false;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Busy until the list is filled: the container clears it when its reading ends.
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetBusy(true);
  FContainer->FillFromQuery(FLastStatement, true);
  QApplication::restoreOverrideCursor();
}

void TSelectDBTrackForm::LocateText(int RootKind, const QString &SearchText)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FLibrary->LocateText(RootKind, SearchText);
  QApplication::restoreOverrideCursor();
}

void TSelectDBTrackForm::GetSelectedIds(TIntegerList &DetailIds) const { FContainer->GetSelectedDetailIDs(DetailIds); }

int TSelectDBTrackForm::FirstSelectedId() const
{
  const qint32 id = FContainer->GetFirstSelectedDetailID();
  return id > 0 ? id : -1;
}

int TSelectDBTrackForm::SelectTrack(TLumoraDataModule &Collection, const QString &SearchText, int RootKind,
                                    QWidget *Parent)
{
  TSelectDBTrackForm form(Collection, Parent);
  if (!SearchText.isEmpty())
    form.LocateText(RootKind, SearchText);
  if (form.exec() != QDialog::Accepted)
    return -1;
  return form.FirstSelectedId();
}

bool TSelectDBTrackForm::SelectTracks(TLumoraDataModule &Collection, TIntegerList &DetailIds, QWidget *Parent)
{
  DetailIds.Clear();
  TSelectDBTrackForm form(Collection, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.GetSelectedIds(DetailIds);
  return true;
}
