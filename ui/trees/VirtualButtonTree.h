#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>

class QPixmap;

// A tree whose cells may carry a small push button: the owner says per cell whether it has one
// and where (GetButtonInfo) and hears of its clicks (ButtonClick).
class TVirtualButtonTree : public QTreeView
{
  Q_OBJECT

public:
  // ButtonRect comes in as the cell's rectangle (painting) or as (0, 0, width, height) (hit
  // testing) and is narrowed to the button; HasButton comes in false. Index is invalid when the
  // pointer is over no row.
  using TGetButtonInfo =
      std::function<void(const QModelIndex &Index, QRect &ButtonRect, bool &HasButton, QString &Caption)>;

  explicit TVirtualButtonTree(QWidget *Parent = nullptr);

  void SetOnGetButtonInfo(TGetButtonInfo Handler) { FOnGetButtonInfo = std::move(Handler); }
  // The image drawn on every button, from the small image list; -1 for none.
  void SetButtonImageIndex(int Index)
  {
    FImageIndex = Index;
    viewport()->update();
  }
  int ButtonImageIndex() const { return FImageIndex; }
  void SetButtonImages(const QList<QPixmap> *Images) { FImages = Images; }
  QModelIndex HotButton() const { return FHot; }
  bool IsButtonPressed() const { return FPressed; }

  // Hit testing at a viewport point; sets or clears the hot button.
  void UpdateHotButton(const QPoint &Pos);
  void PaintButton(QPainter &Painter, const QModelIndex &Index, const QRect &CellRect) const;

signals:
  void ButtonClick(const QModelIndex &Index);

protected:
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void leaveEvent(QEvent *Event) override;

private:
  TGetButtonInfo FOnGetButtonInfo;
  QPersistentModelIndex FHot;
  bool FPressed = false;
  int FImageIndex = 0;
  const QList<QPixmap> *FImages = nullptr;
};
