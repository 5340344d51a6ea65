#pragma once

// The time from a user's request to the first painted rows of the track list it fills, and to
// the end of that fill, on the program's own path: the database list view and its container.

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace benchfirstpaint {

// Notes when the list's viewport first paints with rows in the model.
class TFirstPaint : public QObject
{
public:
  TFirstPaint(QTreeView *Tree, const QElapsedTimer &Timer) : FTree(Tree), FTimer(Timer)
  {
    Tree->viewport()->installEventFilter(this);
    // The rows of this fill: the first batch goes into the emptied list.
    connect(Tree->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &Parent, int First) {
      if (!Parent.isValid() && First == 0)
        FNewRows = true;
    });
  }
  ~TFirstPaint() override { FTree->viewport()->removeEventFilter(this); }
  double Ms = -1;

  // A fill that ended before the list painted shows its rows at the next paint.
  void WaitForPaint()
  {
    while (Ms < 0 && FTimer.elapsed() < 10000) {
      FTree->viewport()->update();
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override
  {
    if (Ms < 0 && FNewRows && Event->type() == QEvent::Paint)
      Ms = double(FTimer.nsecsElapsed()) / 1e6;
    return QObject::eventFilter(Watched, Event);
  }

private:
  QTreeView *FTree;
  const QElapsedTimer &FTimer;
  bool FNewRows = false;
};

struct TFillTimes
{
  double FirstRows = -1; // the request to the first painted rows
  double AllRows = -1;   // the request to the end of the fill
  int Rows = 0;
};

// From the request (Load, run Rounds times, each with its round's number) to the first painted
// rows of the list and to the end of the fill, best of the rounds each. A fill's progress window
// runs the event loop meanwhile, so the list paints the batches as they arrive.
inline TFillTimes FillTimes(TDatabaseBrowserFileListView &List, const std::function<void(int Round)> &Load,
                            int Rounds = 3)
{
  TFillTimes best;
  for (int round = 0; round < Rounds; ++round) {
    TVXADBEContainer &container = *List.Container();
    QElapsedTimer timer;
    TFirstPaint paint(container.GetTree(), timer);
    timer.start();
    Load(round);
    container.WaitForFill();
    const double all = double(timer.nsecsElapsed()) / 1e6;
    paint.WaitForPaint();
    best.Rows = int(container.GetTotalCount());
    best.FirstRows = best.FirstRows < 0 ? paint.Ms : std::min(best.FirstRows, paint.Ms);
    best.AllRows = best.AllRows < 0 ? all : std::min(best.AllRows, all);
  }
  return best;
}

} // namespace benchfirstpaint
