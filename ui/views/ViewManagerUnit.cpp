/*
 * Docks named widgets one at a time in a host widget and gives each back to its former parent when
 * another takes its place. ShowView drives the cycle: the before handler, undocking the active
 * view, docking the one found by name, the after handler. Removing or clearing views undocks them
 * first, so a control outlives its entry.
 */
#include "ui/views/ViewManagerUnit.h"

#include <QLayout>
#include <QVBoxLayout>

// The home parent is read once, here, so a control must already sit in its lasting parent when it
// is added.
TView::TView(QWidget *Control, const QString &Name, quint8 Tag)
    : FControl(Control), FHomeParent(Control ? Control->parentWidget() : nullptr), FName(Name), FTag(Tag),
      FSubViews(std::make_unique<TViewManager>())
{}

TView::~TView() = default;

TViewManager::~TViewManager() { ClearViews(true); }

void TViewManager::AddView(QWidget *Control, const QString &Name, quint8 Tag)
{
  FViews.push_back(std::make_unique<TView>(Control, Name, Tag));
}

void TViewManager::undock(TView &View)
{
  if (!View.FDocked || !View.FControl)
    return;
  QWidget *control = View.FControl;
  control->setVisible(false);
  if (FHost && FHost->layout())
    FHost->layout()->removeWidget(control);
  // Qt parents own their children: the control goes back to the widget it came from instead of
  // becoming an orphan.
  control->setParent(View.FHomeParent);
  control->setVisible(false);
  View.FDocked = false;
}

void TViewManager::ShowView(const QString &Name)
{
  if (!FAlwaysSwitch && FActive && FActive->FName == Name)
    return;
  if (FOnBeforeChange)
    FOnBeforeChange(this);
  if (FActive)
    undock(*FActive);
  // Cleared before the lookup: an unknown name leaves the host empty and no view active, and the
  // after handler still runs.
  FActive = nullptr;
  TView *view = FindView(Name);
  if (view && view->FControl && FHost) {
    QWidget *control = view->FControl;
    // Read before setParent, which makes the window a child and would turn the test false.
    const bool isForm = control->isWindow();
    if (!FHost->layout()) {
      auto *layout = new QVBoxLayout(FHost);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
    }
    // A form loses its frame and window flags and sits in the host like a frame.
    control->setParent(FHost, isForm ? Qt::Widget | Qt::FramelessWindowHint : control->windowFlags());
    FHost->layout()->addWidget(control);
    control->setVisible(true);
    FActive = view;
    view->FDocked = true;
  }
  if (FOnAfterChange)
    FOnAfterChange(this);
}

void TViewManager::RemoveView(const QString &Name)
{
  const int index = IndexOfView(Name);
  if (index < 0)
    return;
  TView *view = FViews[size_t(index)].get();
  undock(*view);
  // FActive is a plain pointer to an object FViews owns, so it must be dropped before the erase
  // destroys that view.
  if (FActive == view)
    FActive = nullptr;
  FViews.erase(FViews.begin() + index);
}

void TViewManager::ClearViews(bool ResetActive)
{
  Q_UNUSED(ResetActive);
  for (auto &view : FViews) {
    // One control that fails to undock must not stop the others; the destructor comes through here
    // too.
    try {
      undock(*view);
    } catch (...) {}
  }
  FViews.clear();
  FActive = nullptr;
}

QString TViewManager::GetActiveViewName() const { return FActive ? FActive->FName : QString(); }

TView *TViewManager::FindView(const QString &Name) const
{
  const int index = IndexOfView(Name);
  return index < 0 ? nullptr : FViews[size_t(index)].get();
}

int TViewManager::IndexOfView(const QString &Name) const
{
  for (size_t i = 0; i < FViews.size(); ++i)
    if (FViews[i]->FName == Name)
      return int(i);
  return -1;
}

TView *TViewManager::GetView(int Index) const
{
  return Index >= 0 && Index < GetViewCount() ? FViews[size_t(Index)].get() : nullptr;
}

TViewManager &GlobalViewManager()
{
  static TViewManager manager;
  return manager;
}
