#pragma once

#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

enum TTextAlignment { taLeft, taCenter };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

// The owner-drawn push button of the dialogs: an image of an image list, left or centred text,
// the desktop's push-button look and an optional drop-down menu with a small arrow, opened
// below the button after its click.
class TVXABitBtn : public QPushButton
{
  Q_OBJECT

public:
  explicit TVXABitBtn(QWidget *Parent = nullptr);

  const QList<QPixmap> *ImageList() const { return FImageList; }
  void SetImageList(const QList<QPixmap> *Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TTextAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TTextAlignment Value);
  QMenu *DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(QMenu *Value);
  // Kept and repainted, but the drawing does not follow them (as in the forms that set them).
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value); // values below -1 are refused
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle Value);

  bool IsHot() const { return FHot; }
  // Where the text and the image are drawn now.
  QRect TextRect() const;
  QPoint ImagePos() const;
  // The pixels of the drop-down arrow, in window-text colour.
  QList<QPoint> DropDownArrowPixels() const;

protected:
  void paintEvent(QPaintEvent *Event) override;
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;

private:
  QRect contentRect() const;
  const QPixmap *image() const;

  const QList<QPixmap> *FImageList = nullptr;
  int FImageIndex = -1;
  TTextAlignment FTextAlignment = taLeft;
  QPointer<QMenu> FDropDownMenu;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  TButtonStyle FStyle = bsAutoDetect;
  bool FHot = false;
  bool FFocusedLook = false;
};
