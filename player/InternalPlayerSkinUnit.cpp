/*
 * Loads the strip's pictures from the resources, shifts them to the hue of the colour theme and
 * hands them to the strip's controls; it also fills the small album picture and switches the
 * window modes. A theme choice runs from SetColorTheme to ApplyHue, which must store the hue
 * before LoadSkin, because Tinted reads it for each picture. Pieces that the layout stretches are
 * kept untinted here. FPictureLoaded and FPictureFile in the strip link the album picture to its
 * enlarged hint and to the command that opens the file.
 */
#include "player/InternalPlayerSkinUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/LyricsBridgeUnit.h"
#include "plugins/ThumbnailHintImageUnit.h"
#include "ui/look/BlendBitmapHelperUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>
#include <stdexcept>

#include "player/InternalPlayerFrameTables.h"

using namespace internalplayerframe;

TInternalPlayerSkin::TInternalPlayerSkin(TInternalPlayerFrame &Frame) : FFrame(Frame) {}

// ============================================================================ skin and themes

QPixmap TInternalPlayerSkin::skinPicture(const char *Name) const
{
  // The name becomes a resource path: "IDI_MUTE" gives ":/player/skin/IDI_MUTE.png". A QPixmap
  // that cannot be loaded is just null, so the check below turns a missing piece into an exception
  // instead of an empty control.
  QPixmap picture(QStringLiteral(":/player/skin/%1.png").arg(QLatin1String(Name)));
  if (picture.isNull())
    throw std::runtime_error(std::string("The player skin has no picture ") + Name);
  return picture;
}

QPixmap TInternalPlayerSkin::Tinted(const QPixmap &Picture) const
{
  // Hue 0 is a real hue and does tint; only a negative one means the pictures as loaded.
  if (FHue < 0 || Picture.isNull())
    return Picture;
  QImage image;
  TBlendBitmapHelper::TintBitmap(Picture.toImage(), image, kTintStrength, FHue);
  return QPixmap::fromImage(image);
}

void TInternalPlayerSkin::LoadSkin()
{
  FFrame.FLeftImage->setPixmap(Tinted(skinPicture("IDI_PL_LEFT")));
  // The untinted picture is kept beside the tinted one on the label, so whatever is cut from it
  // later still has to go through Tinted.
  FMainPicture = skinPicture("IDI_PL_MAIN");
  FFrame.FMainImage->setPixmap(Tinted(FMainPicture));
  FFrame.FRightImage->setPixmap(Tinted(skinPicture("IDI_PL_RIGHT")));
  FFrame.FTimeDisplay->SetPicture(Tinted(skinPicture("IDI_TIMEBACK")));
  FFrame.FPreviousButton->SetPicture(Tinted(skinPicture("IDI_PREV_BUTTON")));
  FFrame.FPlayButton->SetPicture(Tinted(skinPicture("IDI_PLAY_BUTTON")));
  // The width stays as it is after SetPicture; only the height is fixed.
  FFrame.FPlayButton->resize(FFrame.FPlayButton->width(), 37);
  FFrame.FStopButton->SetPicture(Tinted(skinPicture("IDI_STOP_BUTTON")));
  FFrame.FNextButton->SetPicture(Tinted(skinPicture("IDI_NEXT_BUTTON")));
  // Track and overlay of the position bar are not given to the slider here, unlike those of the
  // volume bar: the layout has to stretch them to the bar's width first.
  FPosTrack = skinPicture("IDI_POSBAR_BG");
  FPosOverlay = skinPicture("IDI_POSBAR_OVERLAY");
  FFrame.FPosSlider->SetThumbNormal(Tinted(skinPicture("IDI_POSBARBTN_NRM")));
  FFrame.FPosSlider->SetThumbHighlighted(Tinted(skinPicture("IDI_POSBARBTN_HOOVER")));
  FFrame.FPosSlider->SetThumbClicked(Tinted(skinPicture("IDI_POSBARBTN_PRESSED")));
  FFrame.FVolSlider->SetTrack(Tinted(skinPicture("IDI_VOLBAR_BG")));
  FFrame.FVolSlider->SetOverlay(Tinted(skinPicture("IDI_VOLBAR_OVERLAY")));
  FFrame.FVolSlider->SetThumbNormal(Tinted(skinPicture("IDI_VOLBARBTN_NRM")));
  FFrame.FVolSlider->SetThumbHighlighted(Tinted(skinPicture("IDI_VOLBARBTN_HOOVER")));
  FFrame.FVolSlider->SetThumbClicked(Tinted(skinPicture("IDI_VOLBARBTN_PRESSED")));
  FFrame.FMuteButton->SetPicture(Tinted(skinPicture("IDI_MUTE")));
  FFrame.FLastFmButton->SetPicture(Tinted(skinPicture("IDI_LASTFM")));
  FFrame.FEqualizerButton->SetPicture(Tinted(skinPicture("IDI_EQUALIZER")));
  FFrame.FCrossfadeButton->SetPicture(Tinted(skinPicture("IDI_CROSSFADE")));
  FFrame.FSubtracksButton->SetPicture(Tinted(skinPicture("IDI_SUBTRACKS")));
  FFrame.FRating->SetRatingPicture(Tinted(skinPicture("IDI_PL_RATING")));
  FFrame.FXFadeActiveImage->setPixmap(Tinted(skinPicture("IDI_CROSSFADEACTIVE")));
  // Comes last, since the layout works with the pictures just loaded. A missing picture throws
  // before this point.
  FFrame.layoutControls();
}

void TInternalPlayerSkin::ApplyHue(int Hue)
{
  // Both calls below tint with FHue, so it has to be set first.
  FHue = Hue;
  LoadSkin();
  // The placeholder carries the hue too. It replaces a shown album picture, which returns with the
  // next SetAlbumPicture.
  ShowNoPicture();
  // The text colour of the default theme is the strip's dark blue.
  setTextColor(Hue < 0 ? QColor(27, 38, 114) : ToQColor(TBlendBitmapHelper::TintColor(Hue, kTintStrength)));
  FFrame.update();
}

void TInternalPlayerSkin::setTextColor(const QColor &Color)
{
  FTextColor = Color;
  FFrame.FTimeDisplay->SetFontColor(TVXAClassHelper::RGBColor(Color.red(), Color.green(), Color.blue()));
  for (QLabel *label : {static_cast<QLabel *>(FFrame.FTitleLabel), static_cast<QLabel *>(FFrame.FInfoLabel)}) {
    // The palette is copied, changed in one role and set back, so the label's other colours
    // survive.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Color);
    label->setPalette(palette);
  }
}

void TInternalPlayerSkin::SetColorTheme(int Theme)
{
  if (TRegLumora *store = settings())
    store->SetPlayerTheme(Theme);
  FColorTheme = Theme;
  // Items are matched by the theme number in their data, not by their place in the menu.
  for (QAction *item : FFrame.FThemeGroup->actions())
    item->setChecked(item->data().toInt() == Theme);
  // A number outside the table leaves the hue and the pictures as they are.
  if (Theme >= 0 && Theme < int(std::size(kThemes)))
    ApplyHue(kThemes[Theme].Hue);
}

void TInternalPlayerSkin::SetColorThemeMenuVisible(bool Visible)
{
  // A submenu's entry in its parent menu is its menuAction, so hiding that removes the whole
  // submenu.
  FFrame.FColorThemesMenu->menuAction()->setVisible(Visible);
}

void TInternalPlayerSkin::ShowNoPicture()
{
  FFrame.FMiniImage->setPixmap(Tinted(skinPicture("IDI_IP_NO_IMAGE")));
  FFrame.FMiniImage->setToolTip(QString());
  FFrame.FMiniImage->unsetCursor();
  // A playing track without a picture keeps its rating; the stars are cleared only when nothing
  // plays.
  TAbstractPlayer *current = FFrame.player();
  if (!current || !current->IsPlaying())
    FFrame.FRating->SetRating(0);
  FFrame.FPictureLoaded = false;
}

void TInternalPlayerSkin::SetAlbumPicture(const QPixmap &Picture, const QString &PictureFile)
{
  // A null picture leaves the shown one in place; ShowNoPicture is the way to clear it.
  if (Picture.isNull())
    return;
  // Album art is shown untinted, in its own colours.
  FFrame.FMiniImage->setPixmap(Picture);
  FFrame.FPictureLoaded = true;
  FFrame.FPictureFile = PictureFile;
}

TThumbnailHintImage *TInternalPlayerSkin::EnlargedPicture() const { return FEnlarged; }

void TInternalPlayerSkin::ShowEnlargedPicture()
{
  FFrame.FPosSlider->update();
  FFrame.FHintTimer->stop();
  const QPixmap picture = FFrame.FMiniImage->pixmap();
  // The placeholder is a valid pixmap as well, so the flag is needed to keep it from being
  // enlarged.
  if (!FFrame.FPictureLoaded || picture.isNull())
    return;
  // One hint at a time: the earlier one is closed first. FEnlarged is a QPointer and turns null by
  // itself once the hint is deleted.
  if (FEnlarged)
    FEnlarged->close();
  FEnlarged = new TThumbnailHintImage(&FFrame);
  FEnlarged->SetPictureFile(FFrame.FPictureFile);
  // Larger pictures are fitted into 128 x 128 with their proportions kept, so 256 x 192 becomes
  // 128 x 96; smaller ones are not blown up.
  FEnlarged->Image1()->setPixmap(picture.width() > 128 || picture.height() > 128
                                     ? picture.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     : picture);
  FEnlarged->move(FFrame.FMiniImage->mapToGlobal(QPoint(0, 0)) - QPoint(49, 70));
  FEnlarged->show();
}

// ============================================================================ window modes

void TInternalPlayerSkin::TogglePlayerMode()
{
  QAction *playerMode = FFrame.FindOwnAction(QStringLiteral("PlayerModeAction"));
  QAction *standardMode = FFrame.FindOwnAction(QStringLiteral("StandardModeAction"));
  if (FPlayerMode) {
    // The flag changes before the event goes out, so a listener that calls SetCompactMode with the
    // new state finds it already matching.
    FPlayerMode = false;
    notify(evLeavePlayerMode);
    playerMode->setVisible(true);
    standardMode->setVisible(false);
    return;
  }
  FPlayerMode = true;
  notify(evEnterPlayerMode);
  playerMode->setVisible(false);
  standardMode->setVisible(true);
  // The stay-on-top choice is handed over only the first time player mode is entered from here.
  if (!FFormStyleApplied) {
    FFormStyleApplied = true;
    if (FFrame.FServices.SetStayOnTop)
      FFrame.FServices.SetStayOnTop(FFrame.FAlwaysOnTopItem->isChecked());
  }
}

void TInternalPlayerSkin::SetCompactMode(bool Value)
{
  FCompactWindow = Value;
  FFrame.FAlwaysOnTopItem->setVisible(Value);
  // The compact window can be left by the main window too (its tray menu): the toggle follows.
  if (FPlayerMode != Value) {
    FPlayerMode = Value;
    FFrame.FindOwnAction(QStringLiteral("PlayerModeAction"))->setVisible(!Value);
    FFrame.FindOwnAction(QStringLiteral("StandardModeAction"))->setVisible(Value);
  }
  if (!Value)
    FFrame.FRightImage->unsetCursor();
}

bool TInternalPlayerSkin::PlayerModePress(QWidget *Control, QPoint Position)
{
  if (!FCompactWindow)
    return false;
  // Position is in the pressed control's own coordinates, so the band only means something on the
  // right picture.
  const bool resize = Control == FFrame.FRightImage && Position.x() >= kResizeBandLeft &&
                      Position.x() <= kResizeBandRight && Position.y() >= 0 &&
                      Position.y() <= TInternalPlayerFrame::DesignedHeight;
  if (FFrame.FServices.StartSystemMove)
    return FFrame.FServices.StartSystemMove(resize);
  // A widget has no window handle until its native window exists; the press then counts as not
  // taken.
  QWindow *handle = FFrame.window()->windowHandle();
  if (!handle)
    return false;
  return resize ? handle->startSystemResize(Qt::RightEdge) : handle->startSystemMove();
}

void TInternalPlayerSkin::AddUpdatePicture()
{
  if (!FFrame.FServices.PlayingAlbumFolder || !FFrame.FServices.SetPicture)
    return;
  const QString folder = FFrame.FServices.PlayingAlbumFolder();
  if (folder.isEmpty())
    return;
  const QString file =
      FFrame.FServices.AskPictureFile
          ? FFrame.FServices.AskPictureFile(folder)
          : QFileDialog::getOpenFileName(&FFrame, QStringLiteral("Add/Update Picture"), folder,
                                         QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp);;All files (*)"));
  // An empty name means that the choice was cancelled, and the album keeps its picture.
  if (!file.isEmpty())
    FFrame.FServices.SetPicture(file);
}

bool TInternalPlayerSkin::ViewOriginalPicture()
{
  // Only an existing picture file, by its content, goes to the desktop, as a file URL.
  return !FFrame.FPictureFile.isEmpty() && TL2Global::OpenPictureFile(FFrame.FPictureFile);
}
