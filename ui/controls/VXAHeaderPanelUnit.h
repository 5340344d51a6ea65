#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QImage>
#include <QWidget>

class QFrame;
class QLabel;

// The white header strip at the top of dialogs and wizards: a bold title, one or two lines of
// explanation, a 32 x 32 picture at the right and a gradient line or bevel at the bottom.
class TVXAHeaderPanel : public QWidget
{
  Q_OBJECT

public:
  explicit TVXAHeaderPanel(QWidget *Parent = nullptr);

  QString Title() const;
  void SetTitle(const QString &Value);
  QString InfoCaption() const;
  void SetInfoCaption(const QString &Value);
  QString ExtraCaption() const;
  void SetExtraCaption(const QString &Value);
  // Loads the "DLG" picture of that name; a missing one leaves the picture as it was.
  QString ResName() const { return FResName; }
  void SetResName(const QString &Value);
  QImage Image() const { return FImage; }
  void SetImage(const QImage &Value);

  // The width that shows the texts whole beside the picture.
  int NeededWidth() const;

  bool NoBottomLine() const { return FNoBottomLine; }
  void SetNoBottomLine(bool Value);
  bool GradientLine() const { return FGradientLine; }
  void SetGradientLine(bool Value);
  TColor BottomLineColor() const { return FBottomLineColor; }
  void SetBottomLineColor(TColor Value);
  int GradientWidth() const { return FGradientWidth; }
  void SetGradientWidth(int Value);
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value);

  QLabel *TitleLabel() const { return FTitleLabel; }
  QLabel *InfoLabel() const { return FInfoLabel; }
  QLabel *ExtraLabel() const { return FExtraLabel; }
  QLabel *ImageControl() const { return FImageControl; }
  QFrame *Bevel() const { return FBevel; }

protected:
  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

private:
  void updateBevel();

  QLabel *FTitleLabel;
  QLabel *FInfoLabel;
  QLabel *FExtraLabel;
  QLabel *FImageControl;
  QFrame *FBevel;
  QString FResName;
  QImage FImage;
  bool FNoBottomLine = false;
  bool FGradientLine = false;
  TColor FBottomLineColor = clGray;
  int FGradientWidth = 350;
  TColor FGradientStartColor = 0xAAAAAA;
  TColor FGradientEndColor = 0xFFFFFF;
};
