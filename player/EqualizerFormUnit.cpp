/*
 * Shows the equalizer window and feeds its slider positions to the player as band gains and
 * pre-amplification. Positions run from 0 to 30 with 15 as neutral. The constructor restores the
 * stored state and ShowEqualizer writes it back after the modal loop. One slider order, ten bands
 * and then the pre-amplification, is shared by FSliders, the preset values and the stored text, so
 * the three have to change together.
 */
#include "player/EqualizerFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "ui/look/BlendBitmapHelperUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicSliderVertUnit.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

// Q_INIT_RESOURCE declares a function, so it may not expand inside a namespace; this wrapper
// therefore stands above the anonymous one. It registers the resource even when the code is linked
// from a static library.
static void initEqualizerPresets() { Q_INIT_RESOURCE(EqualizerPresets); }

namespace {

constexpr int kHeaderSize = 31;
constexpr int kNameSize = 257;
constexpr int kEntrySize = kNameSize + 11;
const char *const kBandLabels[] = {"80", "170", "310", "600", "1K", "3K", "6K", "10K", "12K", "14K"};
// The window is laid out on a 199 x 120 grid, drawn this many times as large: at one pixel a unit
// its sliders and captions are too small to see and to hit on today's screens.
constexpr int kScale = 2;
constexpr int S(int Units) { return Units * kScale; }
QRect S(int X, int Y, int W, int H) { return QRect(S(X), S(Y), S(W), S(H)); }

// The player strip's hues, so that one theme looks alike in both windows; a number outside the
// themes tints red.
int HueOfTheme(int Theme) { return Theme >= 0 && Theme <= 7 ? PlayerThemeHue(Theme) : 0; }

// A button picture in the frames TVXABitmapButton paints (disabled, normal, hot, pressed; for a
// two-state button the same again for the on state), with a caption.
QPixmap ButtonPicture(const QString &Caption, int WidthUnits, int HeightUnits, bool TwoState = false)
{
  const int width = S(WidthUnits), height = S(HeightUnits);
  const int frames = TwoState ? 8 : 4;
  QPixmap picture(width, height * frames);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  QFont font = p.font();
  font.setPixelSize(S(9) - 2);
  font.setBold(true);
  p.setFont(font);
  const QColor off[] = {QColor(60, 65, 75), QColor(70, 90, 120), QColor(90, 115, 150), QColor(40, 160, 230)};
  const QColor on[] = {QColor(60, 65, 75), QColor(30, 150, 220), QColor(60, 175, 240), QColor(20, 120, 190)};
  for (int f = 0; f < frames; ++f) {
    // One pixel less each way: the outline's right and bottom edges fall just outside the
    // rectangle and would otherwise spill into the next frame or be cut off.
    const QRect r(0, f * height, width - 1, height - 1);
    p.setPen(QColor(20, 30, 45));
    p.setBrush(f < 4 ? off[f] : on[f - 4]);
    p.drawRoundedRect(r, S(3), S(3));
    p.setPen(f % 4 == 0 ? QColor(140, 140, 140) : Qt::white);
    p.drawText(r, Qt::AlignCenter, Caption);
  }
  return picture;
}

} // namespace

QByteArray EqualizerPresetsResource()
{
  initEqualizerPresets();
  QFile file(QStringLiteral(":/player/EQPRESETS"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Data without the signature in its first 31 bytes leaves Items empty; no error is raised, so a
// caller has to look at GetCount().
TEQImporter::TEQImporter(const QByteArray &Data)
{
  if (Data.size() < kHeaderSize || !Data.left(kHeaderSize).contains("Winamp EQ library file v1.1"))
    return;
  // Only whole entries pass the test: 600 bytes hold two, at 31 and 299, and the 33 bytes from 567
  // on are ignored.
  for (qsizetype pos = kHeaderSize; pos + kEntrySize <= Data.size(); pos += kEntrySize) {
    TEQItem item;
    const QByteArray name = Data.mid(pos, kNameSize);
    const qsizetype nul = name.indexOf('\0');
    item.Name = QString::fromLatin1(nul >= 0 ? name.left(nul) : name).trimmed();
    for (int i = 0; i < 11; ++i) {
      const int b = static_cast<unsigned char>(Data[pos + kNameSize + i]);
      // Turns the file's value into an offset from the slider's centre, positive for a cut. Byte
      // 63 gives 15 - 0 = 15; byte 32 gives 15 - 31 / 2 = 0, as the integer division drops the
      // half.
      item.Values[static_cast<std::size_t>(i)] = 15 - (63 - b) / 2;
    }
    Items.append(item);
  }
}

TEqualizerForm::TEqualizerForm(TBassPlayer &Player, QWidget *Parent, const QByteArray &Presets)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), FPlayer(Player)
{
  setFixedSize(S(199), S(120));
  setWindowTitle(QStringLiteral("Equalizer"));
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  // Set ahead of the pictures below, because tinted() reads FHue and its initial -1 would leave
  // them untinted. Without global settings theme 0 is used.
  FHue = HueOfTheme(settings ? settings->GetPlayerTheme() : 0);

  QPixmap track(S(6), S(60));
  track.fill(QColor(15, 20, 30));
  QPixmap thumb(S(10), S(6));
  thumb.fill(QColor(40, 160, 230));
  QPixmap thumbLit(S(10), S(6));
  thumbLit.fill(QColor(120, 210, 255));
  for (int i = 0; i < 11; ++i) {
    auto *slider = new TVXAGraphicSliderVert(this);
    slider->SetTrack(tinted(track));
    slider->SetThumbNormal(tinted(thumb));
    slider->SetThumbHighlighted(tinted(thumbLit));
    slider->SetThumbClicked(tinted(thumbLit));
    slider->SetMinimum(0);
    slider->SetMaximum(30);
    slider->SetPosition(15);
    slider->SetClickable(true);
    // The pre-amplification, last in the array, stands leftmost at 6; the bands follow from 34 in
    // steps of 16, so band 9 is at 34 + 144 = 178.
    const int x = i == 10 ? 6 : 34 + i * 16;
    slider->setGeometry(S(x, 30, 10, 60));
    slider->setProperty("tag", i);
    if (i == 10) {
      slider->setToolTip(QStringLiteral("Pre-amplification"));
      connect(slider, &TVXAGraphicSliderVert::Change, this, [this] { PreampSliderChange(); });
    } else {
      slider->setToolTip(QStringLiteral("%1 Hz").arg(QString::fromLatin1(kBandLabels[i])));
      connect(slider, &TVXAGraphicSliderVert::Change, this, [this, i] { EQSliderChange(i); });
    }
    FSliders[static_cast<std::size_t>(i)] = slider;
  }

  FOnButton = new TVXABitmapButton(this);
  FOnButton->SetTwoState(true);
  FOnButton->SetPicture(tinted(ButtonPicture(QStringLiteral("ON"), 28, 14, true)));
  FOnButton->setGeometry(S(6, 6, 28, 14));
  FOnButton->setToolTip(QStringLiteral("Toggle Equalizer on/off"));
  connect(FOnButton, &TVXABitmapButton::clicked, this, [this] { OnButtonClick(); });

  FPresetsButton = new TVXABitmapButton(this);
  FPresetsButton->SetPicture(tinted(ButtonPicture(QStringLiteral("PRESETS"), 52, 14)));
  FPresetsButton->setGeometry(S(120, 6, 52, 14));
  FPresetsButton->setToolTip(QStringLiteral("Click to select an existing Equalizer scheme"));
  connect(FPresetsButton, &TVXABitmapButton::clicked, this, [this] { FPresetsMenu->popup(QCursor::pos()); });

  FCloseButton = new TVXABitmapButton(this);
  FCloseButton->SetPicture(tinted(ButtonPicture(QStringLiteral("x"), 14, 14)));
  FCloseButton->setGeometry(S(178, 6, 14, 14));
  FCloseButton->setToolTip(QStringLiteral("Close"));
  connect(FCloseButton, &TVXABitmapButton::clicked, this, [this] { close(); });

  FPresetsMenu = new QMenu(this);
  // With an empty library FImporter stays null, the switch stays off, the sliders keep 15 and the
  // stored settings are not read.
  if (!Presets.isEmpty()) {
    FImporter = std::make_unique<TEQImporter>(Presets);
    EqualizerOn = settings ? settings->GetEqualizer() : false;
    FOnButton->SetToggled(EqualizerOn);
    FPlayer.SetEqualizerEnabled(EqualizerOn);
    for (int i = 0; i < FImporter->GetCount(); ++i) {
      QAction *action = FPresetsMenu->addAction(FImporter->GetItem(i).Name);
      action->setData(i);
      connect(action, &QAction::triggered, this, [this, i] { OnPresetClick(i); });
    }
    const QString stored = settings ? settings->GetEqualizerSettings() : QString();
    if (!stored.isEmpty()) {
      QStringList lines = stored.split(QLatin1Char('\n'));
      // SaveSettings ends each line with a break, so the split leaves an empty last piece: eleven
      // values come back as twelve.
      while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
      for (int i = 0; i < lines.size() && i < 11; ++i) {
        bool ok = false;
        const int value = lines[i].trimmed().toInt(&ok, 10);
        FSliders[static_cast<std::size_t>(i)]->SetPosition(static_cast<quint8>(ok ? value : 0));
      }
    }
  }
  FPresetsMenu->addSeparator();
  QAction *reset = FPresetsMenu->addAction(QStringLiteral("Reset"));
  connect(reset, &QAction::triggered, this, [this] { ResetActionExecute(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FPresetsMenu->popup(mapToGlobal(At)); });
  if (Parent)
    move(Parent->geometry().center() - rect().center());
}

TEqualizerForm::~TEqualizerForm() = default;

QPixmap TEqualizerForm::tinted(const QPixmap &Picture) const
{
  if (FHue < 0)
    return Picture;
  QImage image;
  TBlendBitmapHelper::TintBitmap(Picture.toImage(), image, 16, FHue);
  return QPixmap::fromImage(image);
}

// Blocks until the window closes. The form object outlives exec(), so its sliders and switch can
// still be read; there is no cancel, and the state is stored however the window was closed.
void TEqualizerForm::ShowEqualizer(TBassPlayer &Player, QWidget *MainWindow)
{
  TEqualizerForm form(Player, MainWindow);
  form.exec();
  form.SaveSettings();
  if (L2Global())
    L2Global()->Settings().SetEqualizer(form.EqualizerOn);
}

// Position to gain: 0 gives +15, 15 gives 0 and 30 gives -15.
void TEqualizerForm::EQSliderChange(int Band)
{
  FPlayer.SetBandGain(Band, static_cast<float>(15 - FSliders[static_cast<std::size_t>(Band)]->Position()));
}

// Reaches the player only while the player's own EqualizerOn is set. When it is off the slider
// still keeps its position, and SaveSettings stores it.
void TEqualizerForm::PreampSliderChange()
{
  if (FPlayer.EqualizerOn)
    FPlayer.SetPreamp(TVXAClassHelper::PreampPositionToFactor(FSliders[10]->Position()));
}

// Takes the new state from the button, so code that switches the equalizer must call SetToggled()
// first, as OnPresetClick does. The player gets the flag before it is asked to apply or remove the
// effect.
void TEqualizerForm::OnButtonClick()
{
  EqualizerOn = FOnButton->Toggled();
  FPlayer.SetEqualizerEnabled(EqualizerOn);
  if (EqualizerOn)
    FPlayer.ApplyEqualizer();
  else
    FPlayer.DisableEqualizer();
}

void TEqualizerForm::OnPresetClick(int Index)
{
  if (!FImporter || Index < 0 || Index >= FImporter->GetCount())
    return;
  if (!EqualizerOn) {
    FOnButton->SetToggled(true);
    OnButtonClick();
  }
  PresetIndex = Index;
  const TEQItem &item = FImporter->GetItem(Index);
  for (int band = 0; band < 10; ++band) {
    // A preset value is an offset from the centre: 5 puts the slider at 20, from which
    // EQSliderChange derives a gain of 15 - 20 = -5.
    FSliders[static_cast<std::size_t>(band)]->SetPosition(item.Values[static_cast<std::size_t>(band)] + 15);
    EQSliderChange(band);
  }
}

void TEqualizerForm::ResetActionExecute()
{
  for (int band = 0; band < 10; ++band) {
    FSliders[static_cast<std::size_t>(band)]->SetPosition(15);
    EQSliderChange(band);
  }
  FSliders[10]->SetPosition(15);
  PreampSliderChange();
}

// Writes one decimal position per line in slider order, as the constructor reads them back.
// Changing the order would assign settings already stored to the wrong sliders.
void TEqualizerForm::SaveSettings()
{
  QString text;
  for (int i = 0; i <= 10; ++i)
    text += QString::number(FSliders[static_cast<std::size_t>(i)]->Position()) + QStringLiteral("\r\n");
  if (L2Global())
    L2Global()->Settings().SetEqualizerSettings(text);
}

void TEqualizerForm::mousePressEvent(QMouseEvent *Event)
{
  // The window system does the dragging, which also works where a window may not set its own
  // position, as on Wayland. windowHandle() is null until the native window exists.
  if (Event->button() == Qt::LeftButton && windowHandle())
    windowHandle()->startSystemMove();
  QDialog::mousePressEvent(Event);
}

void TEqualizerForm::keyReleaseEvent(QKeyEvent *Event)
{
  if (Event->key() == Qt::Key_Escape)
    close();
  else
    QDialog::keyReleaseEvent(Event);
}

void TEqualizerForm::paintEvent(QPaintEvent * /*Event*/)
{
  QPainter p(this);
  QLinearGradient background(0, 0, 0, height());
  background.setColorAt(0, QColor(45, 55, 75));
  background.setColorAt(1, QColor(20, 25, 35));
  p.fillRect(rect(), background);
  p.setPen(QColor(90, 110, 140));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // The captions in grid units.
  p.scale(kScale, kScale);
  QFont font = p.font();
  font.setPixelSize(8);
  p.setFont(font);
  p.setPen(QColor(200, 215, 235));
  p.drawText(QRect(40, 6, 76, 14), Qt::AlignCenter, QStringLiteral("EQUALIZER"));
  p.drawText(QRect(0, 92, 22, 12), Qt::AlignCenter, QStringLiteral("PRE"));
  // Two rows of band labels: the sliders stand closer than the labels are wide.
  for (int i = 0; i < 10; ++i)
    p.drawText(QRect(34 + i * 16 - 7, i % 2 == 0 ? 92 : 103, 24, 12), Qt::AlignCenter,
               QString::fromLatin1(kBandLabels[i]));
  p.drawText(QRect(22, 26, 12, 10), Qt::AlignCenter, QStringLiteral("+"));
  p.drawText(QRect(22, 82, 12, 10), Qt::AlignCenter, QStringLiteral("-"));
  p.setPen(QColor(120, 140, 170));
  // The neutral line: the sliders span 30 to 90, so position 15 lies at 30 + 60 / 2 = 60. Being
  // child widgets they are painted over it, and it shows between them.
  p.drawLine(30, 60, 196, 60);
}
