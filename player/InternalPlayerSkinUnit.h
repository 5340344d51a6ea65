#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>

class QWidget;
class TInternalPlayerFrame;
class TThumbnailHintImage;

// The player strip's looks: the skin pictures and their tint by colour theme, the small album
// picture with its enlarged hint and its picture commands, and the compact and player window
// modes. The strip owns it and keeps the controls it paints.
class TInternalPlayerSkin
{
public:
  explicit TInternalPlayerSkin(TInternalPlayerFrame &Frame);
  TInternalPlayerSkin(const TInternalPlayerSkin &) = delete;
  TInternalPlayerSkin &operator=(const TInternalPlayerSkin &) = delete;

  // ---- Skin and colour themes
  void SetColorTheme(int Theme);
  int ColorTheme() const { return FColorTheme; }
  // Hue -1: the pictures as loaded. Raises std::runtime_error when a skin picture is missing.
  void ApplyHue(int Hue);
  void LoadSkin();
  void SetColorThemeMenuVisible(bool Visible);
  QColor TextColor() const { return FTextColor; }
  // A skin picture in the colour theme's hue.
  QPixmap Tinted(const QPixmap &Picture) const;
  // The position bar's track and overlay as loaded, stretched by the layout.
  const QPixmap &PositionTrack() const { return FPosTrack; }
  const QPixmap &PositionOverlay() const { return FPosOverlay; }

  // ---- The small album picture
  void ShowNoPicture();
  void SetAlbumPicture(const QPixmap &Picture, const QString &PictureFile);
  // Opens the shown album picture's file (also a double-click on the small picture).
  bool ViewOriginalPicture();
  // "Add/Update Picture...": a picture file for the playing album.
  void AddUpdatePicture();
  void ShowEnlargedPicture();
  TThumbnailHintImage *EnlargedPicture() const;

  // ---- Window modes
  void SetCompactMode(bool Value);
  bool CompactMode() const { return FCompactWindow; }
  bool PlayerMode() const { return FPlayerMode; }
  void TogglePlayerMode();
  // A left press on the strip's pictures or texts in the compact window: the desktop moves the
  // window (or resizes it from the right picture's band); true when it took the press.
  bool PlayerModePress(QWidget *Control, QPoint Position);

private:
  QPixmap skinPicture(const char *Name) const;
  void setTextColor(const QColor &Color);

  TInternalPlayerFrame &FFrame;
  // The skin as loaded, before any tint: the pieces the layout stretches are cut from these.
  QPixmap FMainPicture;
  QPixmap FPosTrack, FPosOverlay;
  int FColorTheme = 0;
  int FHue = -1;
  bool FPlayerMode = false;
  bool FFormStyleApplied = false;
  bool FCompactWindow = false;
  QColor FTextColor;
  QPointer<TThumbnailHintImage> FEnlarged;
};
