/*
 * Draws and lays out a navigation pane: stacked pages with one on show, a splitter, large page
 * buttons, and a bottom strip with small buttons and an options button. The parts share a base
 * control that paints gradient, border, image, caption and grip for its current state. A click on
 * a page button runs through SelectPage to activatePage, which switches the pages and then
 * recolours the buttons. FToolsInBar holds how many visible pages get a large button, and Rebuild
 * turns that number into geometry. RefreshOptions carries the colour scheme from the pane to the
 * buttons.
 */
#include "ui/controls/JzNavBar.h"

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

const char *const NotOwnPageMessage = "The selected page does not belong to this navigation pane.";

// Red is in the low byte, green at shift 8 and blue at shift 16.
int channel(TColor Color, int Shift) { return (ColorToRGB(Color) >> Shift) & 0xFF; }

TColor averageWithWhite(TColor Color)
{
  const int r = (channel(Color, 0) + 255) / 2, g = (channel(Color, 8) + 255) / 2, b = (channel(Color, 16) + 255) / 2;
  return TColor(r | (g << 8) | (b << 16));
}

} // namespace

// Font and FontColor are left out, so callers set them separately. Active and ParentGradient are
// copied as well and replace the target's own settings.
void TJzNavGradient::AssignColors(const TJzNavGradient &Source)
{
  Active = Source.Active;
  Color1 = Source.Color1;
  Color2 = Source.Color2;
  Color3 = Source.Color3;
  Color4 = Source.Color4;
  Horizontal = Source.Horizontal;
  ParentGradient = Source.ParentGradient;
  Percent = Source.Percent;
  ShowBorder = Source.ShowBorder;
}

// Fills the area with plain strips running from A to B. Differences are kept in hundredths, so
// integer division loses less of each colour step.
void PaintGradientRun(QPainter &Painter, const QRect &Rect, TColor A, TColor B, bool Horizontal)
{
  const int length = Horizontal ? Rect.width() : Rect.height();
  // An empty area (a control laid out at zero size) has no bands to paint.
  if (length <= 0 || Rect.isEmpty())
    return;
  const int a[3] = {channel(A, 0), channel(A, 8), channel(A, 16)};
  const int d[3] = {100 * (channel(B, 0) - a[0]), 100 * (channel(B, 8) - a[1]), 100 * (channel(B, 16) - a[2])};
  const int s = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
  // Equal colours need one fill, and leaving here also keeps the divisions by s below from
  // dividing by zero.
  if (s == 0) {
    Painter.fillRect(Rect, ToQColor(A));
    return;
  }
  // Strips get wider when there are fewer colour steps than pixels. For length 100 and a largest
  // difference of 50, s is 5000, band is (50 + 99) * 100 / 5000 = 2 and n is 50, so the colour
  // moves by one for every two pixels.
  const int band = s < 100 * length ? ((s / 100) + length - 1) * 100 / s : 1;
  const int n = length / std::max(1, band);
  if (n <= 0) {
    Painter.fillRect(Rect, ToQColor(A));
    return;
  }
  // Runs to n inclusive, because length / band drops the remainder. With length 101 and the same
  // colours band is 3 and n is 33, and the last pass paints the two pixels left at 99 and 100.
  for (int h = 0; h <= n; ++h) {
    const int start = h * band;
    if (start >= length)
      break;
    const int size = std::min(band, length - start);
    const QColor color(qBound(0, (d[0] / n * h) / 100 + a[0], 255), qBound(0, (d[1] / n * h) / 100 + a[1], 255),
                       qBound(0, (d[2] / n * h) / 100 + a[2], 255));
    if (Horizontal)
      Painter.fillRect(QRect(Rect.left() + start, Rect.top(), size, Rect.height()), color);
    else
      Painter.fillRect(QRect(Rect.left(), Rect.top() + start, Rect.width(), size), color);
  }
}

// The first Percent of the length runs from Color1 to Color2 and the rest from Color2 to Color3.
// At 100 or more, Color3 is not used.
void PaintNavGradient(QPainter &Painter, const QRect &Rect, const TJzNavGradient &Gradient)
{
  const bool horizontal = Gradient.Horizontal;
  const int length = horizontal ? Rect.width() : Rect.height();
  if (length <= 0)
    return;
  if (Gradient.Percent >= 100) {
    PaintGradientRun(Painter, Rect, Gradient.Color1, Gradient.Color2, horizontal);
    return;
  }
  // A length of 30 at 40 percent gives 12 pixels for the first part and 18 for the second. The
  // first part keeps at least one pixel, even at zero percent.
  const int first = std::max(1, length * Gradient.Percent / 100);
  QRect one = Rect, two = Rect;
  if (horizontal) {
    one.setWidth(first);
    two.setLeft(Rect.left() + first);
  } else {
    one.setHeight(first);
    two.setTop(Rect.top() + first);
  }
  if (ColorToRGB(Gradient.Color1) == ColorToRGB(Gradient.Color2))
    Painter.fillRect(Rect, ToQColor(Gradient.Color1));
  else
    PaintGradientRun(Painter, one, Gradient.Color1, Gradient.Color2, horizontal);
  PaintGradientRun(Painter, two, Gradient.Color2, Gradient.Color3, horizontal);
}

QPixmap DisabledNavGlyph(const QPixmap &Glyph)
{
  if (Glyph.isNull())
    return {};
  // This format holds one unpremultiplied 32-bit value per pixel, which lets the loop below read
  // and write a scan line as QRgb.
  QImage image = Glyph.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      // The weights add up to 1, so greys keep their brightness; pure green becomes 150. Alpha is
      // carried over unchanged, which preserves the glyph's outline.
      const int grey = qRound(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p));
      const TColor light = LightenColor(TColor(grey | (grey << 8) | (grey << 16)), 50);
      line[x] = qRgba(light & 0xFF, (light >> 8) & 0xFF, (light >> 16) & 0xFF, qAlpha(p));
    }
  }
  return QPixmap::fromImage(image);
}

QPixmap DefaultOptionsGlyph()
{
  // A small chevron pointing right above a down arrow, as the options of a pane usually look.
  QImage image(8, 12, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const QRgb ink = qRgb(0, 0, 0);
  // Draws two chevrons side by side, each with arms that start at rows 1 and 5 and meet at row 3.
  for (int i = 0; i < 3; ++i) {
    image.setPixel(1 + i, 1 + i, ink);
    image.setPixel(1 + i, 5 - i, ink);
    image.setPixel(4 + i, 1 + i, ink);
    image.setPixel(4 + i, 5 - i, ink);
  }
  // The rows narrow from x 1 to 6, through 2 to 5, to 3 to 4, which forms the arrow.
  for (int row = 0; row < 3; ++row)
    for (int x = 1 + row; x <= 7 - row - 1; ++x)
      image.setPixel(x, 8 + row, ink);
  return QPixmap::fromImage(image);
}

// ---- TJzNavCustomControl

TJzNavCustomControl::TJzNavCustomControl(QWidget *Parent) : QWidget(Parent)
{
  // Qt does not erase the control first, so paintContent begins by filling the whole rectangle,
  // with the gradient or the window brush.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void TJzNavCustomControl::SetStyle(TJzNavStyle Value)
{
  if (FStyle == Value)
    return;
  FStyle = Value;
  update();
}

// Climbs for as long as a control takes its style from its parent. The climb ends at a parent of
// another kind, and the last control reached then supplies its own style.
TJzNavStyle TJzNavCustomControl::ResolvedStyle() const
{
  const TJzNavCustomControl *control = this;
  while (control->FParentStyle) {
    auto *parent = qobject_cast<const TJzNavCustomControl *>(control->parentWidget());
    if (!parent)
      break;
    control = parent;
  }
  return control->FStyle;
}

void TJzNavCustomControl::SetGlyph(const QPixmap &Glyph)
{
  FGlyph = Glyph;
  // The grey version is made once here, not at each paint.
  FDisabledGlyph = DisabledNavGlyph(Glyph);
  update();
}

void TJzNavCustomControl::SetImage(const QList<QPixmap> *Images, int Index)
{
  // Only the pointer is kept, so the list must stay alive until another one is set. The index is
  // checked against the list when painting.
  FImages = Images;
  FImageIndex = Index;
  update();
}

// Follows ParentGradient upwards for this one state, so a control may borrow its normal look and
// still have its own hot look. Null means that the state has no active gradient, which callers use
// as the sign to fall back.
const TJzNavGradient *TJzNavCustomControl::StateGradient(TState State) const
{
  const TJzNavCustomControl *control = this;
  while (control->FGradients[State].ParentGradient) {
    auto *parent = qobject_cast<const TJzNavCustomControl *>(control->parentWidget());
    if (!parent)
      break;
    control = parent;
  }
  const TJzNavGradient &gradient = control->FGradients[State];
  return gradient.Active ? &gradient : nullptr;
}

// Pressed shows only while the pointer is also over the control. A state without a gradient gives
// way to the next, so a control with just a normal gradient does not change under the mouse.
TJzNavCustomControl::TState TJzNavCustomControl::CurrentState() const
{
  if (FPressed && FHot && StateGradient(gsPressed))
    return gsPressed;
  if (FHot && StateGradient(gsHot))
    return gsHot;
  return gsNormal;
}

void TJzNavCustomControl::paintEvent(QPaintEvent *Event)
{
  Q_UNUSED(Event);
  if (FSuspended)
    return;
  QPainter painter(this);
  paintContent(painter);
}

void TJzNavCustomControl::paintContent(QPainter &Painter)
{
  const QRect client = rect();
  const TState state = CurrentState();
  const TJzNavGradient *gradient = StateGradient(state);
  if (gradient)
    PaintNavGradient(Painter, client, *gradient);
  else
    Painter.fillRect(client, palette().window());

  if (FShowBorders && FBorderWidth > 0 && (!gradient || gradient->ShowBorder)) {
    Painter.setPen(ToQColor(FBorderColor));
    for (int i = 0; i < FBorderWidth; ++i) {
      // Each pass draws a ring one pixel further in. The extra pixel taken off the right and
      // bottom keeps the pen inside the control.
      const QRect r = client.adjusted(i, i, -i - 1, -i - 1);
      if (FBorderSides == bsAll) {
        Painter.drawRect(r);
        continue;
      }
      if (FBorderSides & bsLeft)
        Painter.drawLine(r.topLeft(), r.bottomLeft());
      if (FBorderSides & bsTop)
        Painter.drawLine(r.topLeft(), r.topRight());
      if (FBorderSides & bsRight)
        Painter.drawLine(r.topRight(), r.bottomRight());
      if (FBorderSides & bsBottom)
        Painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
  }

  QPixmap image;
  // A valid list image wins over the glyph. Only the glyph has a grey version, so a list image
  // looks the same on a disabled control.
  if (FImages && FImageIndex >= 0 && FImageIndex < FImages->size())
    image = FImages->at(FImageIndex);
  else
    image = isEnabled() ? FGlyph : FDisabledGlyph;
  const int imageLeft = FBorderWidth + FSpacing;
  const int innerHeight = height() - 2 * FBorderWidth;
  const int imageTop = FBorderWidth + (innerHeight - (image.isNull() ? 0 : image.height())) / 2;
  if (!image.isNull())
    Painter.drawPixmap(imageLeft, imageTop, image);

  const QString caption = FCaption.trimmed();
  if (FShowCaption && !caption.isEmpty()) {
    // The font comes from this control's own record, even if the gradient was borrowed from a
    // parent.
    const TJzNavGradient &stateFont = FGradients[state];
    Painter.setFont(stateFont.Font);
    TColor color = stateFont.FontColor;
    if (!isEnabled())
      color = LightenColor(color, 50);
    Painter.setPen(ToQColor(color));
    const QFontMetrics metrics(stateFont.Font);
    const int left = imageLeft + (image.isNull() ? 0 : image.width()) + 3;
    const int lineHeight = metrics.height();
    const int top = image.isNull() ? (height() - lineHeight) / 2 : imageTop + (image.height() - lineHeight) / 2;
    const QRect textRect(left, top, width() - FBorderWidth - 3 - left, lineHeight);
    Painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(caption, Qt::ElideRight, std::max(0, textRect.width())));
  }

  if (FShowGrip && FGripDots > 0) {
    const TColor dark = gradient ? gradient->Color2 : clBtnShadow;
    const QColor c2 = ToQColor(dark), mid = ToQColor(averageWithWhite(dark)), white(255, 255, 255);
    const int y = height() / 2;
    // Centres dots that are 3 pixels wide and 4 apart. Ten dots at width 200 start at 100 + 1 - 20
    // = 81, and the last one covers 117 to 119.
    int x = width() / 2 + 1 - 2 * FGripDots;
    for (int i = 0; i < FGripDots; ++i, x += 4) {
      Painter.setPen(c2);
      Painter.drawPoint(x, y - 1);
      Painter.drawPoint(x + 1, y - 1);
      Painter.drawPoint(x, y);
      Painter.setPen(mid);
      Painter.drawPoint(x + 1, y);
      Painter.setPen(white);
      Painter.drawPoint(x + 2, y);
      Painter.drawPoint(x + 1, y + 1);
      Painter.drawPoint(x + 2, y + 1);
    }
  }
}

void TJzNavCustomControl::enterEvent(QEnterEvent *Event)
{
  QWidget::enterEvent(Event);
  if (!isEnabled() || !isVisible())
    return;
  if (FGradients[gsHot].Active || StateGradient(gsHot))
    FHot = true;
  emit mouseEntered();
  update();
}

void TJzNavCustomControl::leaveEvent(QEvent *Event)
{
  QWidget::leaveEvent(Event);
  FHot = false;
  emit mouseLeft();
  update();
}

void TJzNavCustomControl::mousePressEvent(QMouseEvent *Event)
{
  // FPressed only governs the look. A control without a pressed gradient still emits clicked() on
  // release.
  if (Event->button() == Qt::LeftButton && isEnabled() && StateGradient(gsPressed)) {
    FPressed = true;
    update();
  }
  QWidget::mousePressEvent(Event);
}

void TJzNavCustomControl::mouseReleaseEvent(QMouseEvent *Event)
{
  const bool inside = rect().contains(Event->position().toPoint());
  // The flags are reset before clicked(), so a handler sees the control at rest. The control is
  // used again after the signal, so a handler must not delete it directly.
  FPressed = false;
  if (!inside)
    FHot = false;
  update();
  if (Event->button() == Qt::LeftButton && inside && isEnabled())
    emit clicked();
  QWidget::mouseReleaseEvent(Event);
}

void TJzNavCustomControl::changeEvent(QEvent *Event)
{
  // A disabled widget gets no mouse events, so no later release would clear these flags.
  if (Event->type() == QEvent::EnabledChange && !isEnabled()) {
    FHot = false;
    FPressed = false;
  }
  QWidget::changeEvent(Event);
}

TJzNavControl::TJzNavControl(QWidget *Parent) : TJzNavCustomControl(Parent) { SetShowCaption(true); }

// ---- TJzNavPage

TJzNavPage::TJzNavPage(TJzNavPane *Pane, const QString &Caption) : TJzNavCustomControl(Pane), FPane(Pane)
{
  // The buttons are children of the pane's areas, so the pane must have created those areas before
  // its first page.
  FLargeButton = new TJzNavControl(Pane->LargeButtonArea());
  FLargeButton->setFixedHeight(TJzNavPane::LargeButtonHeight);
  for (auto state : {gsNormal, gsHot, gsPressed})
    FLargeButton->Gradient(state).Active = true;
  FLargeButton->SetBorderWidth(1);
  FSmallButton = new TJzNavControl(Pane->SmallButtonArea());
  FSmallButton->SetShowCaption(false);
  FSmallButton->setFixedWidth(TJzNavPane::SmallButtonWidth);
  FSmallButton->Gradient(gsNormal).ParentGradient = true;
  FSmallButton->Gradient(gsHot).Active = true;
  FSmallButton->Gradient(gsPressed).Active = true;
  connect(FLargeButton, &TJzNavControl::clicked, this, [this] { FPane->SelectPage(this); });
  connect(FSmallButton, &TJzNavControl::clicked, this, [this] { FPane->SelectPage(this); });
  // Needs the large button, which receives the caption too. addPage comes last because it may
  // colour and place both buttons at once.
  SetCaption(Caption);
  Pane->addPage(this);
}

TJzNavPage::~TJzNavPage()
{
  if (FPane && !FPane->FDestroying) {
    // Comes before the buttons are deleted, because activating another page recolours the buttons
    // of each page still in the list, this one included.
    FPane->removePage(this);
    // The buttons sit in the pane's button areas, not in the page: they go with the page.
    delete FLargeButton;
    delete FSmallButton;
  }
}

void TJzNavPage::SetCaption(const QString &Value)
{
  TJzNavCustomControl::SetCaption(Value);
  FLargeButton->SetCaption(Value);
}

void TJzNavPage::SetContentControl(QWidget *Value)
{
  FContentControl = Value;
  if (Value) {
    // Content with another parent is only shown and hidden with the page; its geometry is left to
    // that parent.
    if (Value->parentWidget() == this)
      Value->setGeometry(rect());
    Value->setVisible(FActive);
  }
}

void TJzNavPage::SetImageIndex(int Value)
{
  FImageIndex = Value;
  FPane->RefreshOptions();
}

void TJzNavPage::SetIndex(int Value)
{
  const int count = FPane->PageCount();
  Value = qBound(0, Value, std::max(0, count - 1));
  if (Value == FIndex)
    return;
  // Shifts the pages between the old and new places by one, so the indexes stay free of gaps and
  // duplicates. Moving page 3 to 1 turns 1 and 2 into 2 and 3. The order of FPages itself does not
  // change.
  for (TJzNavPage *page : FPane->FPages) {
    if (page == this)
      continue;
    if (Value < FIndex && page->FIndex >= Value && page->FIndex < FIndex)
      ++page->FIndex;
    else if (Value > FIndex && page->FIndex > FIndex && page->FIndex <= Value)
      --page->FIndex;
  }
  FIndex = Value;
  FPane->Rebuild(true);
}

void TJzNavPage::SetPageVisible(bool Value)
{
  if (FPageVisible == Value)
    return;
  // Set before activateNext, which skips hidden pages and would otherwise still count this one. If
  // no other page is visible, this one stays the active page.
  FPageVisible = Value;
  if (!Value && FActive)
    FPane->activateNext();
  FPane->Rebuild(true);
}

void TJzNavPage::SetButtonHint(const QString &Text) { FSmallButton->setToolTip(Text); }

void TJzNavPage::resizeEvent(QResizeEvent *Event)
{
  TJzNavCustomControl::resizeEvent(Event);
  if (FContentControl && FContentControl->parentWidget() == this)
    FContentControl->setGeometry(rect());
}

void TJzNavPage::applyOptions(const TJzNavButtonOptions &Options, bool ActivePage)
{
  // On the active page, hovering keeps the active font and colour, so its caption does not change
  // under the pointer.
  const QFont &hotFont = ActivePage ? Options.ActiveFont : Options.NormalFont;
  const TColor hotColor = ActivePage ? Options.ActiveFontColor : Options.NormalFontColor;
  for (TJzNavControl *button : {FLargeButton, FSmallButton}) {
    button->Gradient(gsNormal).AssignColors(Options.Normal);
    button->Gradient(gsHot).AssignColors(Options.Hot);
    button->Gradient(gsPressed).AssignColors(Options.Pressed);
  }
  FLargeButton->Gradient(gsNormal).Font = Options.NormalFont;
  FLargeButton->Gradient(gsNormal).FontColor = Options.NormalFontColor;
  FLargeButton->Gradient(gsHot).Font = hotFont;
  FLargeButton->Gradient(gsHot).FontColor = hotColor;
  FLargeButton->Gradient(gsPressed).Font = Options.ActiveFont;
  FLargeButton->Gradient(gsPressed).FontColor = Options.ActiveFontColor;
  FLargeButton->SetBorderColor(FPane->BorderColor());
  FLargeButton->SetBorderWidth(FPane->BorderLength());
  // The bottom side is left open, since the top line of the button or strip below closes it.
  FLargeButton->SetBorderSides(bsLeft | bsTop | bsRight);
  SetBorderColor(FPane->BorderColor());
  SetBorderWidth(FPane->BorderLength());
  const bool valid = FImageIndex >= 0;
  // A negative index hands over no list, so the button falls back to its glyph.
  FLargeButton->SetImage(valid ? FPane->LargeImages() : nullptr, FImageIndex);
  FSmallButton->SetImage(valid ? FPane->Images() : nullptr, FImageIndex);
  FLargeButton->update();
  FSmallButton->update();
}

// ---- TJzNavPane

TJzNavPane::TJzNavPane(QWidget *Parent) : TJzNavCustomControl(Parent)
{
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  font.setBold(true);
  // Set before applyScheme below, which copies this font into both sets of button options.
  setFont(font);
  FStrip = new TJzNavCustomControl(this);
  FStrip->SetBorderWidth(1);
  FStrip->Gradient(gsNormal).Active = true;
  FSmallArea = new TJzNavCustomControl(FStrip);
  FSmallArea->Gradient(gsNormal).ParentGradient = true;
  FOptionsButton = new TJzNavControl(FStrip);
  FOptionsButton->SetShowCaption(false);
  FOptionsButton->SetSpacing(2);
  for (auto state : {gsNormal, gsHot, gsPressed})
    FOptionsButton->Gradient(state).Active = true;
  FOptionsButton->SetGlyph(DefaultOptionsGlyph());
  FLargeArea = new TJzNavCustomControl(this);
  FLargeArea->Gradient(gsNormal).ParentGradient = true;
  FSplitter = new TJzNavCustomControl(this);
  FSplitter->Gradient(gsNormal).Active = true;
  FSplitter->SetBorderWidth(1);
  FSplitter->SetBorderSides(bsLeft | bsRight);
  FSplitter->SetGrip(10, true);
  FSplitter->setCursor(Qt::SizeVerCursor);
  // The splitter has no drag logic of its own; the pane's eventFilter watches its mouse events.
  FSplitter->installEventFilter(this);
  connect(FOptionsButton, &TJzNavControl::clicked, this, &TJzNavPane::optionsClicked);
  applyScheme();
}

TJzNavPane::~TJzNavPane()
{
  // The pages go while the pane is still a pane: they ask it whether it is going.
  FDestroying = true;
  // The list is emptied first, so code that runs during the deletions finds no half-deleted page
  // in it.
  const QList<TJzNavPage *> pages = std::exchange(FPages, {});
  qDeleteAll(pages);
}

int TJzNavPane::VisiblePageCount() const
{
  return int(std::count_if(FPages.begin(), FPages.end(), [](TJzNavPage *p) { return p->FPageVisible; }));
}

// Returns a sorted copy. FPages keeps the order in which pages were added, while FIndex decides
// the order on screen.
QList<TJzNavPage *> TJzNavPane::pagesByIndex() const
{
  QList<TJzNavPage *> pages = FPages;
  std::stable_sort(pages.begin(), pages.end(), [](TJzNavPage *a, TJzNavPage *b) { return a->FIndex < b->FIndex; });
  return pages;
}

// Null is ignored, but a page of another pane raises EJzNavError.
void TJzNavPane::SelectPage(TJzNavPage *Page)
{
  if (!Page)
    return;
  if (Page->FPane != this || !FPages.contains(Page))
    throw EJzNavError(NotOwnPageMessage);
  activatePage(Page);
}

void TJzNavPane::activatePage(TJzNavPage *Page)
{
  if (Page == FActivePage)
    return;
  TJzNavPage *previous = FActivePage;
  // All flags change before anything is shown or hidden, so code triggered by that already sees
  // the new active page.
  for (TJzNavPage *page : FPages)
    page->FActive = page == Page;
  FActivePage = Page;
  if (Page) {
    // The pages share one rectangle. The new one is raised and shown before the others are hidden,
    // which leaves no moment with an empty area.
    Page->raise();
    Page->setVisible(true);
  }
  for (TJzNavPage *page : FPages) {
    if (page != Page)
      page->setVisible(false);
    if (page->FContentControl)
      page->FContentControl->setVisible(page == Page);
  }
  // The argument is the page left behind, or null if there was none. Handlers run before the
  // buttons take their new colours.
  emit Changed(previous);
  RefreshOptions();
}

void TJzNavPane::activateNext()
{
  const QList<TJzNavPage *> pages = pagesByIndex();
  if (pages.isEmpty()) {
    FActivePage = nullptr;
    return;
  }
  // Searches from the page after the active one and wraps round. With four pages and the third
  // active, it tries the fourth, first and second. If none is visible, the active page stays as it
  // is.
  const int start = FActivePage ? int(pages.indexOf(FActivePage)) + 1 : 0;
  for (int i = 0; i < pages.size(); ++i) {
    TJzNavPage *page = pages.at((start + i) % pages.size());
    if (page->FPageVisible && page != FActivePage) {
      activatePage(page);
      return;
    }
  }
}

void TJzNavPane::SetToolsInBar(int N)
{
  // During loading the pages may not all exist yet, so the upper limit is left to Loaded().
  FToolsInBar = FLoading ? std::max(0, N) : qBound(0, N, VisiblePageCount());
  Rebuild();
}

void TJzNavPane::SetDefaultPageIndex(int Value)
{
  FDefaultPageIndex = FPages.isEmpty() ? 0 : qBound(0, Value, int(FPages.size()) - 1);
}

void TJzNavPane::SetOptionsGlyph(const QPixmap &Glyph)
{
  FOptionsButton->SetGlyph(Glyph.isNull() ? DefaultOptionsGlyph() : Glyph);
}

void TJzNavPane::addPage(TJzNavPage *Page)
{
  FPages.append(Page);
  if (!FLoading) {
    Page->FIndex = int(FPages.size()) - 1;
    // True when the existing pages filled the large button area exactly, and the new page then
    // gets a large button too: with three pages and three large buttons, the count becomes 4.
    if (Page->FIndex == FToolsInBar)
      ++FToolsInBar;
  } else {
    Page->FIndex = int(FPages.size()) - 1;
  }
  Page->setVisible(false);
  if (!FLoading) {
    RefreshOptions();
    Rebuild(true);
  }
}

void TJzNavPane::removePage(TJzNavPage *Page)
{
  if (Page == FActivePage)
    activateNext();
  // Still the active page only if activateNext found no visible replacement, and the pointer must
  // not outlive the page.
  if (Page == FActivePage)
    FActivePage = nullptr;
  FPages.removeAll(Page);
  // Closes the gap in the indexes that SetIndex and the sorted order rely on.
  for (TJzNavPage *page : FPages)
    if (page->FIndex > Page->FIndex)
      --page->FIndex;
  FToolsInBar = qBound(0, FToolsInBar, VisiblePageCount());
  Rebuild(true);
}

// Can be negative in a low pane. layoutParts clamps it to zero, while the resize and splitter code
// compares the raw value with the minimum.
int TJzNavPane::PageAreaHeight() const
{
  return height() - StripHeight - FToolsInBar * LargeButtonHeight - SplitterHeight;
}

// Stacks from the bottom upwards: strip, large buttons, splitter, and the pages in what remains.
// The options button and small area are children of the strip, so their positions are relative to
// it.
void TJzNavPane::layoutParts()
{
  const int w = width(), h = height();
  FStrip->setGeometry(0, h - StripHeight, w, StripHeight);
  FOptionsButton->setGeometry(w - OptionsButtonWidth - FBorderLength, FBorderLength, OptionsButtonWidth,
                              StripHeight - 2 * FBorderLength);
  FSmallArea->setGeometry(FBorderLength, FBorderLength, std::max(0, w - OptionsButtonWidth - 2 * FBorderLength),
                          StripHeight - 2 * FBorderLength);
  const int largeHeight = FToolsInBar * LargeButtonHeight;
  FLargeArea->setGeometry(0, h - StripHeight - largeHeight, w, largeHeight);
  FSplitter->setGeometry(0, h - StripHeight - largeHeight - SplitterHeight, w, SplitterHeight);
  const int pageHeight = std::max(0, PageAreaHeight());
  for (TJzNavPage *page : FPages)
    page->setGeometry(0, 0, w, pageHeight);
}

void TJzNavPane::Rebuild(bool Force)
{
  Q_UNUSED(Force);
  const QList<TJzNavControl *> all = findChildren<TJzNavControl *>();
  for (TJzNavControl *control : all)
    control->SetSuspended(true);
  // Resumes painting in its destructor, so the controls wake up however Rebuild is left. It holds
  // a reference to the list, which therefore has to be declared before it.
  struct TResume
  {
    const QList<TJzNavControl *> &Controls;
    ~TResume()
    {
      for (TJzNavControl *control : Controls) {
        control->SetSuspended(false);
        control->update();
      }
    }
  } resume{all};

  FToolsInBar = qBound(0, FToolsInBar, VisiblePageCount());
  layoutParts();
  int shown = 0;
  for (TJzNavPage *page : pagesByIndex()) {
    if (!page->FPageVisible) {
      page->FLargeButton->setVisible(false);
      page->FSmallButton->setVisible(false);
      continue;
    }
    // The first FToolsInBar visible pages in index order get large buttons. With five visible
    // pages and a count of 3, the last two are shown as small buttons.
    const bool large = shown < FToolsInBar;
    if (large) {
      page->FLargeButton->setGeometry(0, shown * LargeButtonHeight, width(), LargeButtonHeight);
      ++shown;
    }
    page->FLargeButton->setVisible(large);
    page->FSmallButton->setVisible(!large);
  }
  // Both positions are relative to the strip, so the difference is the options button's left edge
  // in the small area's own coordinates.
  const int optionsLeft = FOptionsButton->x() - FSmallArea->x();
  for (TJzNavPage *page : FPages) {
    page->FSmallButtonLeft = optionsLeft - (int(FPages.size()) - page->FTag) * SmallButtonWidth;
    page->FSmallButton->setGeometry(page->FSmallButtonLeft, 0, SmallButtonWidth, FOptionsButton->height());
    // Overrides the visibility set by the loop above, so this pass must run second. A button that
    // would start left of the area is hidden, not cut.
    if (page->FSmallButtonLeft < 0)
      page->FSmallButton->setVisible(false);
  }
}

void TJzNavPane::Loaded()
{
  FLoading = false;
  FToolsInBar = qBound(0, FToolsInBar, VisiblePageCount());
  TJzNavPage *marked = nullptr;
  for (TJzNavPage *page : FPages)
    if (page->FActive) {
      marked = page;
      break;
    }
  if (marked && marked->FPageVisible) {
    // Cleared first, because activatePage returns at once for a page that is already the active
    // one.
    FActivePage = nullptr;
    activatePage(marked);
  } else if (!FPages.isEmpty()) {
    // Gives activateNext a starting point, so the search begins after the hidden marked page, or
    // after the page added last.
    FActivePage = marked ? marked : FPages.last();
    activateNext();
  }
  // Runs after the choice above, so a visible page at the default index wins over a marked one.
  for (TJzNavPage *page : FPages)
    if (page->FIndex == FDefaultPageIndex && page->FPageVisible)
      activatePage(page);
  RefreshOptions();
  Rebuild(true);
}

void TJzNavPane::applyScheme()
{
  TJzColorScheme scheme;
  // The standard colours serve both as a style of their own and as the fallback when no XP scheme
  // can be had.
  if (ResolvedStyle() == stStandard || !GetXPColorScheme(scheme))
    GetStandardColorScheme(scheme);
  scheme.Name = QStringLiteral("Default");
  scheme.Value = -1;
  scheme.Flag2 = true;
  // Emitted after the scheme is filled and before its colours are read; keep it between those two
  // steps.
  emit CustomStyle(this, scheme);
  const TColor *c = scheme.Colors;
  auto set = [](TJzNavGradient &g, TColor a, TColor b) {
    g.Active = true;
    g.Color1 = a;
    g.Color2 = b;
  };
  // This runs on each RefreshOptions, so fonts and caption colours written to these options
  // elsewhere last only until the next refresh.
  for (TJzNavButtonOptions *options : {&FNormalOptions, &FActiveOptions}) {
    options->NormalFont = font();
    options->ActiveFont = font();
    options->NormalFontColor = c[16];
    options->ActiveFontColor = c[17];
  }
  set(FNormalOptions.Normal, c[0], c[3]);
  set(FNormalOptions.Hot, c[4], c[5]);
  set(FNormalOptions.Pressed, c[9], c[8]);
  set(FActiveOptions.Normal, c[6], c[7]);
  set(FActiveOptions.Hot, c[9], c[8]);
  set(FActiveOptions.Pressed, c[9], c[8]);
  set(FSplitter->Gradient(gsNormal), c[10], c[11]);
  SetBorderColor(c[12]);
  FSplitter->SetBorderColor(c[12]);
  FStrip->SetBorderColor(c[12]);
  set(FStrip->Gradient(gsNormal), c[0], c[3]);
}

void TJzNavPane::RefreshOptions()
{
  applyScheme();
  FSplitter->SetBorderWidth(FBorderLength);
  FStrip->SetBorderWidth(FBorderLength);
  for (TJzNavPage *page : FPages) {
    page->applyOptions(page->FActive ? FActiveOptions : FNormalOptions, page->FActive);
    // The options button wears the look of an inactive page button, which it takes over while at
    // least one page is inactive.
    if (!page->FActive) {
      FOptionsButton->Gradient(gsNormal).AssignColors(FNormalOptions.Normal);
      FOptionsButton->Gradient(gsHot).AssignColors(FNormalOptions.Hot);
      FOptionsButton->Gradient(gsPressed).AssignColors(FNormalOptions.Pressed);
    }
  }
  FStrip->Gradient(gsNormal).AssignColors(FNormalOptions.Normal);
  update();
}

// Global coordinates are needed because the splitter moves during the drag, which would shift
// positions measured inside it.
void TJzNavPane::SplitterPress(int GlobalY)
{
  FSplitterDragging = true;
  FSplitterY = GlobalY;
}

void TJzNavPane::SplitterMove(int GlobalY)
{
  if (!FSplitterDragging)
    return;
  const int d = GlobalY - FSplitterY;
  // Only whole button heights count. Dragging up by two and a half heights gives -2, and the half
  // stays in the distance for the next move.
  const int steps = d / LargeButtonHeight; // toward zero
  if (steps == 0)
    return;
  if (steps < 0) {
    if (PageAreaHeight() < FMinPageHeight)
      return;
    // No more buttons can be added than there are visible pages without a large one.
    const int added = std::min(-steps, VisiblePageCount() - FToolsInBar);
    if (added <= 0)
      return;
    FToolsInBar += added;
    // The reference moves by what was applied, so that the next pointer move counts from here.
    FSplitterY -= added * LargeButtonHeight;
  } else {
    const int removed = std::min(steps, FToolsInBar);
    if (removed <= 0)
      return;
    FToolsInBar -= removed;
    FSplitterY += removed * LargeButtonHeight;
  }
  Rebuild();
}

void TJzNavPane::resizeEvent(QResizeEvent *Event)
{
  TJzNavCustomControl::resizeEvent(Event);
  // Keeps a nested resize from changing the counts while an outer one is still working on them.
  if (FInResize)
    return;
  FInResize = true;
  Rebuild();
  const int pageHeight = PageAreaHeight();
  if (pageHeight >= FMinPageHeight && FTakenAway > 0) {
    // Returns buttons that an earlier shrink took, as far as the height above the minimum allows.
    // With three taken and room for two, two come back and one stays noted.
    const int back = std::min(FTakenAway, (pageHeight - FMinPageHeight) / LargeButtonHeight);
    if (back > 0) {
      FToolsInBar += back;
      FTakenAway -= back;
      Rebuild();
    }
  } else if (pageHeight < FMinPageHeight && FToolsInBar > 0) {
    // Gives up one large button per resize event and notes it in FTakenAway, so that growing the
    // pane can restore it.
    --FToolsInBar;
    ++FTakenAway;
    Rebuild();
  }
  FInResize = false;
}

bool TJzNavPane::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FSplitter) {
    if (Event->type() == QEvent::MouseButtonPress) {
      auto *mouse = static_cast<QMouseEvent *>(Event);
      if (mouse->button() == Qt::LeftButton)
        SplitterPress(qRound(mouse->globalPosition().y()));
    } else if (Event->type() == QEvent::MouseMove) {
      auto *mouse = static_cast<QMouseEvent *>(Event);
      // A move event reports no single button, so the set of held buttons is tested here, unlike
      // at the press.
      if (mouse->buttons() & Qt::LeftButton)
        SplitterMove(qRound(mouse->globalPosition().y()));
    } else if (Event->type() == QEvent::MouseButtonRelease) {
      SplitterRelease();
    }
  }
  return TJzNavCustomControl::eventFilter(Watched, Event);
}

void TJzNavPane::optionsClicked()
{
  const QPoint point = FOptionsButton->mapToGlobal(QPoint(FOptionsButton->width(), FOptionsButton->height() / 2));
  // A connected OptionsClick handler takes the place of the popup menu. The text in SIGNAL must
  // match the signal's signature, or the count stays zero.
  if (receivers(SIGNAL(OptionsClick(QObject *, int, int))) > 0)
    emit OptionsClick(FOptionsButton, point.x(), point.y());
  else if (FOptionsPopup)
    FOptionsPopup->popup(point);
}
