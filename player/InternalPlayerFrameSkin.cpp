// The player strip's looks: the skin pictures and their tint by colour theme, the small album
// picture with its enlarged hint and its picture commands, and the compact and player window modes.

#include "player/InternalPlayerFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "player/AbstractPlayerUnit.h"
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

// ============================================================================ skin and themes

QPixmap TInternalPlayerFrame::skinPicture(const char *Name) const
{
  QPixmap picture(QStringLiteral(":/player/skin/%1.png").arg(QLatin1String(Name)));
  // A missing resource loads as a null pixmap without any error. Throwing here names the picture
  // at once, and callers can use the result without a null test.
  if (picture.isNull())
    throw std::runtime_error(std::string("The player skin has no picture ") + Name);
  return picture;
}

QPixmap TInternalPlayerFrame::tinted(const QPixmap &Picture) const
{
  // A negative hue stands for the default theme, whose pictures are shown as they were drawn. Hue
  // 0 is a real tint (Red), so the test must not be widened to include it.
  if (FHue < 0 || Picture.isNull())
    return Picture;
  QImage image;
  TBlendBitmapHelper::TintBitmap(Picture.toImage(), image, kTintStrength, FHue);
  return QPixmap::fromImage(image);
}

// Each picture is read afresh from the resources and tinted once. Tinting what the controls
// already show would lay one theme's colour over another, for example blue over red.
void TInternalPlayerFrame::LoadSkin()
{
  FLeftImage->setPixmap(tinted(skinPicture("IDI_PL_LEFT")));
  // The untinted picture is kept in the member and only the copy for the label is tinted. The
  // position bar's track and overlay further down are kept untinted in the same way.
  FMainPicture = skinPicture("IDI_PL_MAIN");
  FMainImage->setPixmap(tinted(FMainPicture));
  FRightImage->setPixmap(tinted(skinPicture("IDI_PL_RIGHT")));
  FTimeDisplay->SetPicture(tinted(skinPicture("IDI_TIMEBACK")));
  FPreviousButton->SetPicture(tinted(skinPicture("IDI_PREV_BUTTON")));
  FPlayButton->SetPicture(tinted(skinPicture("IDI_PLAY_BUTTON")));
  // The width stays as it is and only the height is set, after the picture has been assigned.
  FPlayButton->resize(FPlayButton->width(), 37);
  FStopButton->SetPicture(tinted(skinPicture("IDI_STOP_BUTTON")));
  FNextButton->SetPicture(tinted(skinPicture("IDI_NEXT_BUTTON")));
  FPosTrack = skinPicture("IDI_POSBAR_BG");
  FPosOverlay = skinPicture("IDI_POSBAR_OVERLAY");
  FPosSlider->SetThumbNormal(tinted(skinPicture("IDI_POSBARBTN_NRM")));
  FPosSlider->SetThumbHighlighted(tinted(skinPicture("IDI_POSBARBTN_HOOVER")));
  FPosSlider->SetThumbClicked(tinted(skinPicture("IDI_POSBARBTN_PRESSED")));
  FVolSlider->SetTrack(tinted(skinPicture("IDI_VOLBAR_BG")));
  FVolSlider->SetOverlay(tinted(skinPicture("IDI_VOLBAR_OVERLAY")));
  FVolSlider->SetThumbNormal(tinted(skinPicture("IDI_VOLBARBTN_NRM")));
  FVolSlider->SetThumbHighlighted(tinted(skinPicture("IDI_VOLBARBTN_HOOVER")));
  FVolSlider->SetThumbClicked(tinted(skinPicture("IDI_VOLBARBTN_PRESSED")));
  FMuteButton->SetPicture(tinted(skinPicture("IDI_MUTE")));
  FLastFmButton->SetPicture(tinted(skinPicture("IDI_LASTFM")));
  FEqualizerButton->SetPicture(tinted(skinPicture("IDI_EQUALIZER")));
  FCrossfadeButton->SetPicture(tinted(skinPicture("IDI_CROSSFADE")));
  FSubtracksButton->SetPicture(tinted(skinPicture("IDI_SUBTRACKS")));
  FRating->SetRatingPicture(tinted(skinPicture("IDI_PL_RATING")));
  FXFadeActiveImage->setPixmap(tinted(skinPicture("IDI_CROSSFADEACTIVE")));
  // The layout comes last, when all pictures and the play button's new height are in place.
  layoutControls();
}

void TInternalPlayerFrame::ApplyHue(int Hue)
{
  // The hue has to be set before LoadSkin and ShowNoPicture, because both tint through FHue.
  FHue = Hue;
  LoadSkin();
  // The placeholder is part of the skin and needs the new tint too. This also replaces an album
  // picture on show, which stays away until SetAlbumPicture is called again.
  ShowNoPicture();
  // The text colour of the default theme is the strip's dark blue.
  setTextColor(Hue < 0 ? QColor(27, 38, 114) : ToQColor(TBlendBitmapHelper::TintColor(Hue, kTintStrength)));
  update();
}

void TInternalPlayerFrame::setTextColor(const QColor &Color)
{
  FTextColor = Color;
  // The time display takes a packed colour value, while the two labels below take theirs from a
  // palette. Changing a copy of each label's palette leaves its other colours alone.
  FTimeDisplay->SetFontColor(TVXAClassHelper::RGBColor(Color.red(), Color.green(), Color.blue()));
  for (QLabel *label : {static_cast<QLabel *>(FTitleLabel), static_cast<QLabel *>(FInfoLabel)}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Color);
    label->setPalette(palette);
  }
}

void TInternalPlayerFrame::SetColorTheme(int Theme)
{
  // The choice is stored before it is applied, so it is kept even if loading a skin picture
  // throws.
  if (TRegLumora *store = settings())
    store->SetPlayerTheme(Theme);
  FColorTheme = Theme;
  for (QAction *item : FThemeGroup->actions())
    item->setChecked(item->data().toInt() == Theme);
  // The theme number is an index into kThemes: 5 gives Blue with hue 221. A number outside the
  // table leaves the present hue and pictures as they are.
  if (Theme >= 0 && Theme < int(std::size(kThemes)))
    ApplyHue(kThemes[Theme].Hue);
}

void TInternalPlayerFrame::SetColorThemeMenuVisible(bool Visible)
{
  FColorThemesMenu->menuAction()->setVisible(Visible);
}

void TInternalPlayerFrame::ShowNoPicture()
{
  FMiniImage->setPixmap(tinted(skinPicture("IDI_IP_NO_IMAGE")));
  FMiniImage->setToolTip(QString());
  FMiniImage->unsetCursor();
  // The stars are cleared only when nothing plays. Without this test a theme change, which also
  // comes through here, would wipe the rating of the playing track.
  TAbstractPlayer *current = player();
  if (!current || !current->IsPlaying())
    FRating->SetRating(0);
  // While this is false, hovering does not start the hint timer and ShowEnlargedPicture returns
  // early, so the placeholder is not enlarged.
  FPictureLoaded = false;
}

void TInternalPlayerFrame::SetAlbumPicture(const QPixmap &Picture, const QString &PictureFile)
{
  // A null picture changes nothing, so the one on show stays; ShowNoPicture is the way to remove
  // it.
  if (Picture.isNull())
    return;
  // Album art is shown in its own colours, unlike the skin pictures, which pass through tinted.
  FMiniImage->setPixmap(Picture);
  FPictureLoaded = true;
  FPictureFile = PictureFile;
}

TThumbnailHintImage *TInternalPlayerFrame::EnlargedPicture() const { return FEnlarged; }

void TInternalPlayerFrame::ShowEnlargedPicture()
{
  FPosSlider->update();
  FHintTimer->stop();
  const QPixmap picture = FMiniImage->pixmap();
  // The picture may have gone between the start of the timer and this call, so the flag is tested
  // again here and not just on hovering.
  if (!FPictureLoaded || picture.isNull())
    return;
  // The earlier hint is closed before its pointer is overwritten, which keeps two enlarged
  // pictures from standing side by side.
  if (FEnlarged)
    FEnlarged->close();
  FEnlarged = new TThumbnailHintImage(this);
  FEnlarged->SetPictureFile(FPictureFile);
  // Pictures are only scaled down, keeping their proportions: 256 by 128 becomes 128 by 64, while
  // 100 by 80 is shown as it is.
  FEnlarged->Image1()->setPixmap(picture.width() > 128 || picture.height() > 128
                                     ? picture.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     : picture);
  FEnlarged->move(FMiniImage->mapToGlobal(QPoint(0, 0)) - QPoint(49, 70));
  FEnlarged->show();
}

// ============================================================================ window modes

void TInternalPlayerFrame::TogglePlayerMode()
{
  QAction *playerMode = FindOwnAction(QStringLiteral("PlayerModeAction"));
  QAction *standardMode = FindOwnAction(QStringLiteral("StandardModeAction"));
  if (FPlayerMode) {
    // The flag changes before the event goes out. If a receiver calls SetCompactMode while
    // handling it, that method finds the mode already matching and does not switch the actions a
    // second time.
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
  // The stay-on-top choice is passed on just once, at the first entry into player mode; later
  // entries skip it.
  if (!FFormStyleApplied) {
    FFormStyleApplied = true;
    if (FServices.SetStayOnTop)
      FServices.SetStayOnTop(FAlwaysOnTopItem->isChecked());
  }
}

void TInternalPlayerFrame::SetCompactMode(bool Value)
{
  FCompactWindow = Value;
  FAlwaysOnTopItem->setVisible(Value);
  // The compact window can be left by the main window too (its tray menu): the toggle follows.
  if (FPlayerMode != Value) {
    // Only the flag and the two actions are corrected here and no event is sent. Calling
    // TogglePlayerMode instead would announce a mode change that has already happened.
    FPlayerMode = Value;
    FindOwnAction(QStringLiteral("PlayerModeAction"))->setVisible(!Value);
    FindOwnAction(QStringLiteral("StandardModeAction"))->setVisible(Value);
  }
  // The resize cursor is updated on mouse moves only in the compact window, so one left over from
  // there would otherwise stay on the right picture.
  if (!Value)
    FRightImage->unsetCursor();
}

// The result says whether the press was used. False lets eventFilter pass the press on to its
// normal handling, as it does outside the compact window.
bool TInternalPlayerFrame::playerModePress(QWidget *Control, QPoint Position)
{
  if (!FCompactWindow)
    return false;
  // The position is relative to the pressed control. On the right picture x = 111 within the
  // designed height resizes the window, x = 50 moves it, and a press on any other control always
  // moves it.
  const bool resize = Control == FRightImage && Position.x() >= kResizeBandLeft && Position.x() <= kResizeBandRight &&
                      Position.y() >= 0 && Position.y() <= DesignedHeight;
  // A service supplied from outside replaces the system call completely, and its answer is
  // returned as it is.
  if (FServices.StartSystemMove)
    return FServices.StartSystemMove(resize);
  QWindow *handle = window()->windowHandle();
  // A top-level widget has no window handle until its native window exists, and without one no
  // move or resize can start.
  if (!handle)
    return false;
  return resize ? handle->startSystemResize(Qt::RightEdge) : handle->startSystemMove();
}

bool TInternalPlayerFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FLastFmButton && Event->type() == QEvent::ToolTip) {
    showLastFmHint();
    // The event ends here; otherwise Qt would go on to show the button's stored tooltip as well.
    return true;
  }
  // The keys held with the click on a transport button, as the click reports it.
  if ((Watched == FPreviousButton || Watched == FNextButton) &&
      (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease))
    FClickModifiers = static_cast<QMouseEvent *>(Event)->modifiers();
  // The menu and the double click are consumed, but hovering only starts or stops the timer and
  // then runs on to the base class.
  if (Watched == FMiniImage) {
    if (Event->type() == QEvent::ContextMenu) {
      FMiniImageMenu->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
      return true;
    }
    if (Event->type() == QEvent::MouseButtonDblClick) {
      ViewOriginalPicture();
      return true;
    }
    // The timer is not started again while it runs, so a repeated enter event does not put the
    // enlarged picture off.
    if (Event->type() == QEvent::Enter && FPictureLoaded && !FHintTimer->isActive())
      FHintTimer->start();
    else if (Event->type() == QEvent::Leave)
      FHintTimer->stop();
  }
  auto *control = qobject_cast<QWidget *>(Watched);
  const bool picture = Watched == FMainImage || Watched == FLeftImage || Watched == FRightImage;
  const bool text = Watched == FTitleLabel || Watched == FInfoLabel;
  // Pictures and text labels together form the strip's handle for moving the window. The cast
  // gives null for objects that are not widgets, and those skip the whole block.
  if (control && (picture || text)) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto *press = static_cast<QMouseEvent *>(Event);
      // Other buttons and unused presses leave the switch and reach the base class, so they still
      // work as usual.
      if (press->button() == Qt::LeftButton && playerModePress(control, press->position().toPoint()))
        return true;
      break;
    }
    case QEvent::MouseButtonDblClick: TogglePlayerMode(); return true;
    case QEvent::MouseMove:
      // The band limits are the same as in playerModePress, so the cursor promises a resize just
      // where a press would start one, apart from the height test made there.
      if (Watched == FRightImage && FCompactWindow) {
        const int x = static_cast<QMouseEvent *>(Event)->position().toPoint().x();
        if (x >= kResizeBandLeft && x <= kResizeBandRight)
          FRightImage->setCursor(Qt::SizeHorCursor);
        else
          FRightImage->unsetCursor();
      }
      break;
    case QEvent::Enter:
      if (FPlayerMode && (Watched == FMainImage || Watched == FLeftImage))
        control->unsetCursor();
      break;
    default: break;
    }
  }
  // Whatever was not answered above goes to the base class, which may watch the same objects.
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

void TInternalPlayerFrame::AddUpdatePicture()
{
  // Both services are needed, one to find the folder and one to store the result. Testing them
  // first avoids asking for a file that could not be used.
  if (!FServices.PlayingAlbumFolder || !FServices.SetPicture)
    return;
  const QString folder = FServices.PlayingAlbumFolder();
  if (folder.isEmpty())
    return;
  // A supplied AskPictureFile takes the place of the file dialog. Either way an empty name means
  // that nothing was chosen, and the picture stays unchanged.
  const QString file =
      FServices.AskPictureFile
          ? FServices.AskPictureFile(folder)
          : QFileDialog::getOpenFileName(this, QStringLiteral("Add/Update Picture"), folder,
                                         QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp);;All files (*)"));
  if (!file.isEmpty())
    FServices.SetPicture(file);
}

bool TInternalPlayerFrame::ViewOriginalPicture()
{
  // Only an existing picture file, by its content, goes to the desktop, as a file URL.
  return !FPictureFile.isEmpty() && TL2Global::OpenPictureFile(FPictureFile);
}
