#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class QMenu;
class TBassPlayer;
class TVXABitmapButton;
class TVXAGraphicSliderVert;

struct TEQItem
{
  std::array<int, 11> Values{}; // bands 0-9 in dB, then the pre-amplification
  QString Name;
};

// The presets of a Winamp EQ library file v1.1: a 31-byte header, then entries of a 257-byte name
// and eleven value bytes (0 is the strongest boost). A cut entry at the end is not read.
class TEQImporter
{
public:
  explicit TEQImporter(const QByteArray &Data);
  int GetCount() const { return static_cast<int>(Items.size()); }
  const TEQItem &GetItem(int Index) const { return Items[Index]; }

  QList<TEQItem> Items;
};

// The built-in presets of the equalizer window.
QByteArray EqualizerPresetsResource();

// The equalizer window: ten bands and the pre-amplification of the built-in player, the on/off
// switch and the presets. Every change is heard at once. A frameless window dragged by its
// background; Escape closes it.
class TEqualizerForm : public QDialog
{
public:
  static constexpr int kHelpContext = 9;

  // Presets: a Winamp EQ library; the built-in presets unless given.
  TEqualizerForm(TBassPlayer &Player, QWidget *Parent = nullptr,
                 const QByteArray &Presets = EqualizerPresetsResource());
  ~TEqualizerForm() override;
  // The hue the window's pictures are tinted with (-1 none), from the player theme.
  int Hue() const { return FHue; }

  // Shows the window modally, then stores the sliders and the on/off state.
  static void ShowEqualizer(TBassPlayer &Player, QWidget *MainWindow);

  bool EqualizerOn = false;
  int PresetIndex = 0;

  // Slider i (0-9) is band i, slider 10 the pre-amplification.
  TVXAGraphicSliderVert *Slider(int Index) const { return FSliders[static_cast<std::size_t>(Index)]; }
  TVXABitmapButton *OnButton() const { return FOnButton; }
  QMenu *PresetsMenu() const { return FPresetsMenu; }
  const TEQImporter *Importer() const { return FImporter.get(); }

  void EQSliderChange(int Band);
  void PreampSliderChange();
  void OnButtonClick();
  void OnPresetClick(int Index);
  void ResetActionExecute();
  // The slider positions as "EqualizerSettings" keeps them.
  void SaveSettings();

protected:
  void mousePressEvent(QMouseEvent *Event) override;
  void keyReleaseEvent(QKeyEvent *Event) override;
  void paintEvent(QPaintEvent *Event) override;

private:
  QPixmap tinted(const QPixmap &Picture) const;

  TBassPlayer &FPlayer;
  std::unique_ptr<TEQImporter> FImporter;
  std::array<TVXAGraphicSliderVert *, 11> FSliders{};
  TVXABitmapButton *FOnButton = nullptr;
  TVXABitmapButton *FPresetsButton = nullptr;
  TVXABitmapButton *FCloseButton = nullptr;
  QMenu *FPresetsMenu = nullptr;
  int FHue = -1;
};
