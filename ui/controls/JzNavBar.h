#pragma once

#include "ui/look/XPThemeColorsUnit.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

#include <QMenu>
class TJzNavPane;
class TJzNavPage;

enum TJzNavStyle { stStandard, stXPTheme };

// Border sides of a nav control.
enum TJzNavBorderSide { bsLeft = 1, bsTop = 2, bsRight = 4, bsBottom = 8, bsAll = 15 };

class EJzNavError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The gradient of one visual state of a nav control.
struct TJzNavGradient
{
  bool Active = false;
  TColor Color1 = clBtnFace;
  TColor Color2 = clBtnFace;
  TColor Color3 = clBtnFace;
  TColor Color4 = clBtnFace;
  QFont Font;
  TColor FontColor = clWindowText;
  bool Horizontal = false;
  int Percent = 100;
  bool ParentGradient = false;
  bool ShowBorder = true;

  void SetPercent(int Value) { Percent = qBound(1, Value, 100); }
  // Assignment copies everything but the font.
  void AssignColors(const TJzNavGradient &Source);
};

// Paints one run from A to B over Rect in solid bands; nothing for an empty area.
void PaintGradientRun(QPainter &Painter, const QRect &Rect, TColor A, TColor B, bool Horizontal);
// The gradient of a state over Rect (one run, or two runs split at Percent).
void PaintNavGradient(QPainter &Painter, const QRect &Rect, const TJzNavGradient &Gradient);
// The glyph turned to grey and lightened by half, for a disabled control.
QPixmap DisabledNavGlyph(const QPixmap &Glyph);
// The built-in picture of the options button.
QPixmap DefaultOptionsGlyph();

// The common base: a panel that paints a gradient per state, borders, a glyph, a caption and a grip.
class TJzNavCustomControl : public QWidget
{
  Q_OBJECT

public:
  enum TState { gsNormal, gsHot, gsPressed };

  explicit TJzNavCustomControl(QWidget *Parent = nullptr);

  TJzNavStyle Style() const { return FStyle; }
  void SetStyle(TJzNavStyle Value);
  bool ParentStyle() const { return FParentStyle; }
  void SetParentStyle(bool Value) { FParentStyle = Value; }
  TJzNavStyle ResolvedStyle() const;

  TJzNavGradient &Gradient(TState State) { return FGradients[State]; }
  const TJzNavGradient &Gradient(TState State) const { return FGradients[State]; }
  void SetGlyph(const QPixmap &Glyph);
  void SetImage(const QList<QPixmap> *Images, int Index);
  void SetSpacing(int Value) { FSpacing = Value; }
  void SetBorderColor(TColor Value)
  {
    FBorderColor = Value;
    update();
  }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderSides(int Value)
  {
    FBorderSides = Value;
    update();
  }
  int BorderSides() const { return FBorderSides; }
  void SetBorderWidth(int Value)
  {
    FBorderWidth = Value;
    update();
  }
  int BorderWidth() const { return FBorderWidth; }
  void SetShowBorders(bool Value) { FShowBorders = Value; }
  void SetGrip(int Dots, bool Visible)
  {
    FGripDots = Dots;
    FShowGrip = Visible;
  }
  void SetShowCaption(bool Value) { FShowCaption = Value; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &Value)
  {
    FCaption = Value;
    update();
  }
  bool IsHot() const { return FHot; }
  bool IsPressed() const { return FPressed; }
  void SetSuspended(bool Value) { FSuspended = Value; }

  // The gradient used for a state after following ParentGradient; nullptr when none is active.
  const TJzNavGradient *StateGradient(TState State) const;
  TState CurrentState() const;

signals:
  void clicked();
  void mouseEntered();
  void mouseLeft();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void enterEvent(QEnterEvent *Event) override;
  void leaveEvent(QEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void changeEvent(QEvent *Event) override;
  virtual void paintContent(QPainter &Painter);

  TJzNavGradient FGradients[3];

private:
  TJzNavStyle FStyle = stStandard;
  bool FParentStyle = true;
  QPixmap FGlyph;
  QPixmap FDisabledGlyph;
  const QList<QPixmap> *FImages = nullptr;
  int FImageIndex = -1;
  int FSpacing = 3;
  TColor FBorderColor = clBtnShadow;
  int FBorderSides = bsAll;
  int FBorderWidth = 0;
  bool FShowBorders = true;
  int FGripDots = 0;
  bool FShowGrip = false;
  bool FShowCaption = false;
  QString FCaption;
  bool FHot = false;
  bool FPressed = false;
  bool FSuspended = false;
};

// A button of the pane.
class TJzNavControl : public TJzNavCustomControl
{
  Q_OBJECT

public:
  explicit TJzNavControl(QWidget *Parent = nullptr);
};

// The options of the buttons of the inactive pages, or of the active one.
struct TJzNavButtonOptions
{
  QFont NormalFont;
  TColor NormalFontColor = clWindowText;
  QFont ActiveFont;
  TColor ActiveFontColor = clWindowText;
  TJzNavGradient Normal;
  TJzNavGradient Hot;
  TJzNavGradient Pressed;
};

// One page of the pane, with its large and its small button.
class TJzNavPage : public TJzNavCustomControl
{
  Q_OBJECT

public:
  explicit TJzNavPage(TJzNavPane *Pane, const QString &Caption = QString());
  ~TJzNavPage() override;

  TJzNavPane *Pane() const { return FPane; }
  void SetCaption(const QString &Value);
  QWidget *ContentControl() const { return FContentControl; }
  void SetContentControl(QWidget *Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int Index() const { return FIndex; }
  void SetIndex(int Value);
  bool PageVisible() const { return FPageVisible; }
  void SetPageVisible(bool Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  bool IsActive() const { return FActive; }

  TJzNavControl *LargeButton() const { return FLargeButton; }
  TJzNavControl *SmallButton() const { return FSmallButton; }
  void SetButtonHint(const QString &Text);
  int SmallButtonLeft() const { return FSmallButtonLeft; }

protected:
  void resizeEvent(QResizeEvent *Event) override;

private:
  friend class TJzNavPane;
  void applyOptions(const TJzNavButtonOptions &Options, bool ActivePage);

  TJzNavPane *FPane = nullptr;
  QPointer<QWidget> FContentControl;
  int FImageIndex = -1;
  int FIndex = 0;
  int FTag = 0;
  bool FPageVisible = true;
  bool FActive = false;
  int FSmallButtonLeft = 0;
  TJzNavControl *FLargeButton = nullptr;
  TJzNavControl *FSmallButton = nullptr;
};

// The navigation pane: the active page above a splitter, a stack of large buttons and a strip of
// small ones with the options button at its right end.
class TJzNavPane : public TJzNavCustomControl
{
  Q_OBJECT

public:
  static constexpr int LargeButtonHeight = 32;
  static constexpr int StripHeight = 28;
  static constexpr int SplitterHeight = 7;
  static constexpr int SmallButtonWidth = 22;
  static constexpr int OptionsButtonWidth = 20;

  explicit TJzNavPane(QWidget *Parent = nullptr);
  ~TJzNavPane() override;

  int PageCount() const { return int(FPages.size()); }
  TJzNavPage *GetPage(int I) const { return FPages.value(I); }
  int VisiblePageCount() const;
  TJzNavPage *ActivePage() const { return FActivePage; }
  void SelectPage(TJzNavPage *Page);
  int ToolsInBar() const { return FToolsInBar; }
  void SetToolsInBar(int N);
  int MinPageHeight() const { return FMinPageHeight; }
  void SetMinPageHeight(int Value) { FMinPageHeight = Value; }
  int DefaultPageIndex() const { return FDefaultPageIndex; }
  void SetDefaultPageIndex(int Value);
  int BorderLength() const { return FBorderLength; }
  void SetBorderLength(int Value)
  {
    FBorderLength = Value;
    RefreshOptions();
  }
  void SetImages(const QList<QPixmap> *Images)
  {
    FImages = Images;
    RefreshOptions();
  }
  void SetLargeImages(const QList<QPixmap> *Images)
  {
    FLargeImages = Images;
    RefreshOptions();
  }
  const QList<QPixmap> *Images() const { return FImages; }
  const QList<QPixmap> *LargeImages() const { return FLargeImages; }
  void SetOptionsPopup(QMenu *Menu) { FOptionsPopup = Menu; }
  void SetOptionsGlyph(const QPixmap &Glyph);

  void Rebuild(bool Force = false);
  // After all pages were added: activation, default page, options.
  void Loaded();
  void RefreshOptions();

  TJzNavCustomControl *Splitter() const { return FSplitter; }
  TJzNavCustomControl *Strip() const { return FStrip; }
  TJzNavCustomControl *SmallButtonArea() const { return FSmallArea; }
  TJzNavControl *OptionsButton() const { return FOptionsButton; }
  TJzNavCustomControl *LargeButtonArea() const { return FLargeArea; }
  // The height the active page has in the current layout.
  int PageAreaHeight() const;

  // ---- Splitter drag, in global pointer coordinates
  void SplitterPress(int GlobalY);
  void SplitterMove(int GlobalY);
  void SplitterRelease() { FSplitterDragging = false; }

signals:
  void Changed(TJzNavPage *PreviousPage);
  void OptionsClick(QObject *Sender, int X, int Y);
  void CustomStyle(TJzNavCustomControl *Sender, TJzColorScheme &Scheme);

protected:
  void resizeEvent(QResizeEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  friend class TJzNavPage;
  void addPage(TJzNavPage *Page);
  void removePage(TJzNavPage *Page);
  void activatePage(TJzNavPage *Page);
  void activateNext();
  QList<TJzNavPage *> pagesByIndex() const;
  void applyScheme();
  void layoutParts();
  void optionsClicked();

  QList<TJzNavPage *> FPages;
  TJzNavPage *FActivePage = nullptr;
  int FToolsInBar = 0;
  int FTakenAway = 0;
  int FMinPageHeight = 220;
  int FDefaultPageIndex = 0;
  int FBorderLength = 1;
  const QList<QPixmap> *FImages = nullptr;
  const QList<QPixmap> *FLargeImages = nullptr;
  QPointer<QMenu> FOptionsPopup;
  TJzNavButtonOptions FNormalOptions;
  TJzNavButtonOptions FActiveOptions;
  TJzNavCustomControl *FStrip = nullptr;
  TJzNavCustomControl *FSmallArea = nullptr;
  TJzNavControl *FOptionsButton = nullptr;
  TJzNavCustomControl *FLargeArea = nullptr;
  TJzNavCustomControl *FSplitter = nullptr;
  bool FSplitterDragging = false;
  int FSplitterY = 0;
  bool FLoading = true;
  bool FDestroying = false;
  bool FInResize = false;
};
