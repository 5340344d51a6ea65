#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTreeView>

class QTimer;
class TAlbumBrowserViewFrame;

// The tile tree: incremental search over the active field and the deferred announcement of the
// focused album while an arrow key is held.
class TAlbumTileTree : public QTreeView
{
  Q_OBJECT

public:
  explicit TAlbumTileTree(TAlbumBrowserViewFrame &Frame);
  void keyboardSearch(const QString &Search) override;
  static constexpr int kIncrementalSearchTimeout = 550;

protected:
  void keyPressEvent(QKeyEvent *Event) override;
  void keyReleaseEvent(QKeyEvent *Event) override;
  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;
  // A tile drag carries the album's tracks; the session says a tile is being dragged.
  void startDrag(Qt::DropActions Actions) override;

private:
  TAlbumBrowserViewFrame &FFrame;
  QString FSearch;
  QElapsedTimer FSearchClock;
  QTimer *FSearchEnd;
  QImage FEmptyMessage;
};
