/*
 * Builds the player strip and keeps its texts, rating, picture and options in step with the
 * playing track. The constructor makes the skin and transport helpers, then the widgets, the
 * actions and the menu helper; clicks afterwards run through those helpers or through actions
 * looked up by name. A new track enters at TrackChanged, which takes its texts from
 * NowPlayingTexts, fills the labels and calls PublishTitle. PublishTitle reads the labels back, so
 * they must be set before it is called. FHasCuePoints decides whether the title and rating come
 * from the whole track or from its current subtrack. The player is looked up afresh when needed
 * and may be null.
 */
#include "player/InternalPlayerFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/EventCodes.h"
#include "core/text/FormatUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/InternalPlayerMenuUnit.h"
#include "player/InternalPlayerSkinUnit.h"
#include "player/InternalPlayerTransportUnit.h"
#include "player/LyricsBridgeUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "plugins/ThumbnailHintImageUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <stdexcept>

#include "player/InternalPlayerFrameTables.h"

// Q_INIT_RESOURCE can't be used inside a namespace, hence this function at global scope. The call
// registers the skin's resources even when they are linked from a static library, where they could
// otherwise be dropped.
static void initPlayerSkin() { Q_INIT_RESOURCE(PlayerSkin); }

using namespace internalplayerframe;

// An index outside the table, negative or too large, gives -1, the same value the constructor
// hands to ApplyHue.
int PlayerThemeHue(int Theme) { return Theme >= 0 && Theme < int(std::size(kThemes)) ? kThemes[Theme].Hue : -1; }

// ============================================================================ construction

TInternalPlayerFrame::TInternalPlayerFrame(TServices Services) : FServices(std::move(Services))
{
  // Both helpers must exist before buildControls, which already calls FTransport->setTimeToggle.
  FSkin = std::make_unique<TInternalPlayerSkin>(*this);
  FTransport = std::make_unique<TInternalPlayerTransport>(*this);
  initPlayerSkin();
  setObjectName(QStringLiteral("TInternalPlayerFrame"));
  setMinimumHeight(DesignedHeight);
  // The controls don't exist yet, but Qt holds back the resize event of a widget that has not been
  // shown, so layoutControls does not run at this point.
  resize(DesignedWidth, DesignedHeight);
  buildControls();
  buildActions();
  // The handlers connected in buildActions and buildControls look FMenu up when they run, so it
  // can be made after them.
  FMenu = std::make_unique<TInternalPlayerMenu>(*this);

  FPreviousButton->setToolTip(miscText(msPreviousHint, "Previous"));
  FNextButton->setToolTip(miscText(msNextHint, "Next"));
  FMuteButton->setToolTip(miscText(msMuteHint, "Mute"));
  FPosSlider->SetPosition(0);
  TRegLumora *store = settings();
  // Any stored value other than 1, or a missing store, falls back to 0, elapsed time.
  FTimeMode = store && store->GetPlayerTimeMode() == 1 ? 1 : 0;
  FAlwaysOnTopItem->setChecked(store && store->GetPlayerOnTop());
  const bool equalizer = store && store->GetEqualizer();
  // setChecked does not emit triggered, and the handlers hang on that signal. The stored options
  // are therefore shown here without being run or written again.
  FindOwnAction(QStringLiteral("EqualizerActiveAction"))->setChecked(equalizer);
  FEqualizerButton->SetToggled(equalizer);
  // Without a store crossfading counts as on, while the equalizer and the lyrics count as off.
  const bool crossfade = !store || store->GetBASSUseCrossfader();
  FCrossfadeButton->SetToggled(crossfade);
  FindOwnAction(QStringLiteral("ToggleCrossfadeAction"))->setChecked(crossfade);
  FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"))->setChecked(store && store->GetBASSUseEvilLyrics());
  // Crossfading and lyrics belong to the built-in player, so with another player their controls
  // are greyed but keep their check marks.
  if (!internalPlayerActive()) {
    FindOwnAction(QStringLiteral("ToggleCrossfadeAction"))->setEnabled(false);
    FCrossfadeButton->setEnabled(false);
    FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"))->setEnabled(false);
  }
  QFont font(QStringLiteral("Arial"), 9);
  FTitleLabel->setFont(font);
  FTimeDisplay->SetFont(font);
  QFont small(QStringLiteral("Arial"), 8);
  FInfoLabel->setFont(small);

  FSkin->ApplyHue(-1);
  // The bridge is made whatever the option says: the option can be switched on later.
  try {
    // The folder handed in with the services wins, then the global one. With neither the bridge is
    // given an empty path.
    const QString folder = !FServices.PluginFolder.isEmpty() ? FServices.PluginFolder
                           : L2Global()                      ? L2Global()->GetPluginFolder()
                                                             : QString();
    // If this throws, FLyrics stays empty, the session's option is switched off and the strip
    // carries on. sendLyricsRequest tests FLyrics before using it.
    FLyrics = CoELAutoObject::Create(folder);
  } catch (const std::exception &error) {
    if (session())
      session()->SetBASSUseEvilLyrics(false);
    LogMessage(QStringLiteral("Unable to initialize EvilLyrics"), llError);
    LogMessage(QString::fromUtf8(error.what()), llInfo, true);
  }
  // Toggled stands for sound on at the mute button and for not playing at the play button, the
  // states muteButtonClick and PlayerStateChanged work with.
  FMuteButton->SetToggled(true);
  FPlayButton->SetToggled(true);
  FPlayButton->setToolTip(miscText(msPauseHint, "Play"));
  // This comes last because it writes to the labels and the time display and publishes the result.
  ShowNoTrack();
}

TInternalPlayerFrame::~TInternalPlayerFrame()
{
  // The lyrics bridge is let go first, while the rest of the strip still stands. Publish(true) is
  // the call ShowNoTrack also ends with.
  FLyrics.reset();
  NowPlayingTexts().Publish(true);
  if (TRegLumora *store = settings())
    store->SetPlayerOnTop(FAlwaysOnTopItem->isChecked());
}

void TInternalPlayerFrame::buildControls()
{
  // A plain QLabel has no click signal, so the images and texts report their mouse events through
  // eventFilter.
  auto image = [this](const char *Name) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(Name));
    label->setScaledContents(true);
    label->installEventFilter(this);
    return label;
  };
  FMainImage = image("MainImage");
  FLeftImage = image("LeftImage");
  FRightImage = image("RightImage");
  // Without tracking, Qt sends mouse moves only while a button is held, and the resize cursor in
  // eventFilter would not appear on hovering.
  FRightImage->setMouseTracking(true);
  auto text = [this](const char *Name) {
    auto *label = new TEllipsLabel(this);
    label->setObjectName(QLatin1String(Name));
    label->SetEllipsType(etEndEllips);
    label->setTextFormat(Qt::PlainText);
    label->installEventFilter(this);
    return label;
  };
  FTitleLabel = text("TitleLabel");
  FInfoLabel = text("InfoLabel");
  FXFadeActiveImage = new QLabel(this);
  FXFadeActiveImage->setObjectName(QStringLiteral("XFadeActiveImage"));
  FXFadeActiveImage->setToolTip(QStringLiteral("Crossfade in progress"));
  FXFadeActiveImage->hide();
  FMiniImage = new QLabel(this);
  FMiniImage->setObjectName(QStringLiteral("MiniImage"));
  FMiniImage->setScaledContents(true);
  FMiniImage->installEventFilter(this);
  FHintTimer = new QTimer(this);
  FHintTimer->setObjectName(QStringLiteral("HintTimer"));
  // The pointer has to rest on the small picture for 1.5 seconds. eventFilter starts the timer on
  // Enter and stops it on Leave.
  FHintTimer->setInterval(1500);
  connect(FHintTimer, &QTimer::timeout, this, [this] { FSkin->ShowEnlargedPicture(); });
  // The small picture's menu: the playing album's picture.
  FMiniImageMenu = new QMenu(this);
  FMiniImageMenu->setObjectName(QStringLiteral("MiniImageTBXPopupMenu"));
  const auto pictureAction = [this](const char *Name, const char *Caption, auto Handler) {
    QAction *action = FMiniImageMenu->addAction(QLatin1String(Caption));
    action->setObjectName(QLatin1String(Name));
    connect(action, &QAction::triggered, this, Handler);
    return action;
  };
  pictureAction("AddUpdateImageAction", "Add/Update Picture...", [this] { FSkin->AddUpdatePicture(); });
  pictureAction("RemovePictureAction", "Remove Picture", [this] {
    if (FServices.RemovePicture)
      FServices.RemovePicture();
  });
  pictureAction("ViewOriginalPictureAction", "View Original Picture", [this] { FSkin->ViewOriginalPicture(); });
  // The entries are addressed by place: 0 is add, 1 is remove, 2 is view. A new or moved
  // pictureAction call above must be matched here. Removing needs a loaded picture, while viewing
  // needs its file on disk.
  connect(FMiniImageMenu, &QMenu::aboutToShow, this, [this] {
    TAbstractPlayer *current = player();
    FMiniImageMenu->actions().at(0)->setEnabled(current && !current->GetFileName().isEmpty());
    FMiniImageMenu->actions().at(1)->setEnabled(FPictureLoaded);
    FMiniImageMenu->actions().at(2)->setEnabled(!FPictureFile.isEmpty() && QFileInfo(FPictureFile).isFile());
  });

  auto button = [this](const char *Name, bool TwoState, const QString &Hint) {
    auto *b = new TVXABitmapButton(this);
    b->setObjectName(QLatin1String(Name));
    b->SetTwoState(TwoState);
    b->setToolTip(Hint);
    b->setCursor(Qt::PointingHandCursor);
    return b;
  };
  FPreviousButton = button("PreviousButton", false, QString());
  FPlayButton = button("PlayButton", true, QStringLiteral("Pause"));
  FStopButton = button("StopButton", false, QStringLiteral("Stop"));
  FNextButton = button("NextButton", false, QStringLiteral("Next"));
  FMuteButton = button("MuteVXABitmapButton", true, QStringLiteral("Mute"));
  FLastFmButton = button("LastFmVXABitmapButton", true, QStringLiteral("Last.fm/Audioscrobbler"));
  FEqualizerButton = button("EqualizerVXABitmapButton", true, QStringLiteral("Equalizer"));
  FCrossfadeButton = button("CrossfadeVXABitmapButton", true, QStringLiteral("Crossfade"));
  FSubtracksButton = button("SubtracksVXABitmapButton", false, QStringLiteral("View Subtracks"));
  FLastFmButton->installEventFilter(this);
  FLastFmHintTimer = new QTimer(this);
  FLastFmHintTimer->setInterval(1000);
  // The hint is renewed each second while it is on show and the pointer is over the button.
  // Otherwise the timer stops itself.
  connect(FLastFmHintTimer, &QTimer::timeout, this, [this] {
    if (QToolTip::isVisible() && FLastFmButton->underMouse())
      FMenu->showLastFmHint();
    else
      FLastFmHintTimer->stop();
  });
  // These two buttons are watched for the keys held with the click, which shiftHeld reads to
  // choose between changing track and winding.
  FPreviousButton->installEventFilter(this);
  FNextButton->installEventFilter(this);
  connect(FPreviousButton, &TVXABitmapButton::clicked, this, [this] { FTransport->previousButtonClick(); });
  connect(FNextButton, &TVXABitmapButton::clicked, this, [this] { FTransport->nextButtonClick(); });
  connect(FPlayButton, &TVXABitmapButton::clicked, this, [this] { FTransport->playButtonClick(); });
  connect(FStopButton, &TVXABitmapButton::clicked, this, [this] { runAction("StopAction"); });
  connect(FMuteButton, &TVXABitmapButton::clicked, this, [this] { FTransport->muteButtonClick(); });
  // FSubtracksMenu is made further down. The handler reads the member at the click, so it need not
  // exist when this is connected.
  connect(FSubtracksButton, &TVXABitmapButton::clicked, this, [this] { FSubtracksMenu->popup(QCursor::pos()); });

  FRating = new TVXARatingControl(this);
  FRating->setObjectName(QStringLiteral("VXARatingControl"));
  FRating->setToolTip(QStringLiteral("Set Rating"));
  FRating->SetRating(0);
  connect(FRating, &TVXARatingControl::RatingClick, this, [this] { FMenu->ratingClick(); });

  FPosSlider = new TVXAGraphicSlider(this);
  FPosSlider->setObjectName(QStringLiteral("PosVXAGraphicSlider"));
  FPosSlider->setToolTip(QStringLiteral("Change position"));
  // 255 is a starting range that UpdatePosition replaces with the track's length. The slider stays
  // off until EnableSliders allows it.
  FPosSlider->SetMaximum(255);
  FPosSlider->SetClickable(true);
  FPosSlider->SetExecuteOnChange(false);
  FPosSlider->setEnabled(false);
  connect(FPosSlider, &TVXAGraphicSlider::Change, this, [this] { FTransport->positionChanged(); });
  connect(FPosSlider, &TVXAGraphicSlider::Tracking, this, [this] { FTransport->positionTracking(); });
  FVolSlider = new TVXAGraphicSlider(this);
  FVolSlider->setObjectName(QStringLiteral("VolVXAGraphicSlider"));
  FVolSlider->setToolTip(QStringLiteral("Change volume"));
  FVolSlider->SetMaximum(255);
  FVolSlider->SetPosition(127);
  FVolSlider->SetClickable(true);
  FVolSlider->SetExecuteOnChange(true);
  connect(FVolSlider, &TVXAGraphicSlider::Change, this, [this] { FTransport->volumeChanged(); });
  connect(FVolSlider, &TVXAGraphicSlider::StartTracking, this, [this] { FTransport->volumeStartTracking(); });
  connect(FVolSlider, &TVXAGraphicSlider::Tracking, this, [this] { FTransport->volumeTracking(); });
  connect(FVolSlider, &TVXAGraphicSlider::EndTracking, this, [this] { FTransport->volumeEndTracking(); });

  FTimeDisplay = new TVXAGraphicPanel(this);
  FTimeDisplay->setObjectName(QStringLiteral("TimeVXAGraphicPanel"));
  FTimeDisplay->SetCaption(QLatin1String(kNoTime));
  // This writes to FTimeDisplay directly, so the panel has to be made first.
  FTransport->setTimeToggle(true);
  connect(FTimeDisplay, &TVXAGraphicPanel::clicked, this, [this] {
    if (FTimeDisplay->property("toggles").toBool())
      FTransport->timeDisplayClick();
  });

  FSubtracksMenu = new QMenu(this);
  FSubtracksMenu->setObjectName(QStringLiteral("SubtracksTBXPopupMenu"));
  FSubtracksButton->setEnabled(false);
}

QAction *TInternalPlayerFrame::FindOwnAction(const QString &Name) const
{
  // Names are matched exactly, case included. Callers in this code use the result without a null
  // test, so the names they pass must be rows of the table in buildActions; renaming a row means
  // changing its callers too.
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

void TInternalPlayerFrame::buildActions()
{
  // One row per action the strip owns. Execute is a plain function pointer, so its lambdas capture
  // nothing and receive the strip as an argument. Rows with nullptr are connected one by one after
  // the loop.
  struct TActionRow
  {
    const char *Name;
    const char *Caption;
    bool Checkable;
    void (*Execute)(TInternalPlayerFrame &Strip);
  };
  static constexpr TActionRow kRows[] = {
      {"CopyNowPlayingInformationAction", "Copy Now Playing Information", false,
       [](TInternalPlayerFrame &Strip) { Strip.CopyNowPlayingInformation(); }},
      {"PlayerModeAction", "Player Mode", false, [](TInternalPlayerFrame &Strip) { Strip.FSkin->TogglePlayerMode(); }},
      {"StandardModeAction", "Standard Mode", false,
       [](TInternalPlayerFrame &Strip) { Strip.FSkin->TogglePlayerMode(); }},
      {"TogglePlayerModeAction", "TogglePlayerModeAction", false,
       [](TInternalPlayerFrame &Strip) { Strip.FSkin->TogglePlayerMode(); }},
      {"EqualizerAction", "Configure Equalizer...", false, nullptr},
      {"EqualizerActiveAction", "Enable Equalizer", true,
       [](TInternalPlayerFrame &Strip) { Strip.FMenu->equalizerActiveExecute(); }},
      {"LastFMActiveAction", "Use Last.fm/Audioscrobbler", true,
       [](TInternalPlayerFrame &Strip) { Strip.FMenu->lastFMActiveExecute(); }},
      {"ViewLastFMProfileAction", "View Last.fm Profile", false,
       [](TInternalPlayerFrame &Strip) { Strip.FMenu->viewLastFMProfile(); }},
      {"EditFileTEAction", "Edit Tags", false, nullptr},
      {"EditFileTEsmAction", "Edit Tags (Spreadsheet mode)...", false, nullptr},
      {"ToggleCrossfadeAction", "Use Crossfading", true,
       [](TInternalPlayerFrame &Strip) { Strip.FMenu->toggleCrossfadeExecute(); }},
      {"ToggleEvilLyricsAction", "Use Evil Lyrics", true,
       [](TInternalPlayerFrame &Strip) { Strip.FMenu->toggleLyricsExecute(); }},
      {"StartVisAction", "Start Visualization", false, nullptr},
      {"StopVisAction", "Stop Visualization", false, nullptr},
  };
  for (const TActionRow &row : kRows) {
    auto *action = new QAction(QLatin1String(row.Caption), this);
    action->setObjectName(QLatin1String(row.Name));
    action->setCheckable(row.Checkable);
    if (row.Execute)
      connect(action, &QAction::triggered, this, [this, execute = row.Execute] { execute(*this); });
    FActions << action;
  }
  // Player Mode and Standard Mode run the same toggle, and the strip starts with the second one
  // hidden.
  FindOwnAction(QStringLiteral("StandardModeAction"))->setVisible(false);
  connect(FindOwnAction(QStringLiteral("EqualizerAction")), &QAction::triggered, this, [this] {
    if (FServices.ShowEqualizer)
      FServices.ShowEqualizer();
    // The setting is read again after the call, as it may have been changed there. The check mark
    // must be set before RefreshInfo, which reads it to decide on the \"EQ Active\" suffix.
    const bool on = settings() && settings()->GetEqualizer();
    FindOwnAction(QStringLiteral("EqualizerActiveAction"))->setChecked(on);
    FEqualizerButton->SetToggled(on);
    RefreshInfo();
  });
  connect(FindOwnAction(QStringLiteral("EditFileTEAction")), &QAction::triggered, this,
          [this] { FMenu->editFile(false); });
  connect(FindOwnAction(QStringLiteral("EditFileTEsmAction")), &QAction::triggered, this,
          [this] { FMenu->editFile(true); });
  connect(FindOwnAction(QStringLiteral("StartVisAction")), &QAction::triggered, this,
          [] { notify(evStartVisualization, 0); });
  connect(FindOwnAction(QStringLiteral("StopVisAction")), &QAction::triggered, this,
          [] { notify(evStopVisualization); });
  // The buttons are the actions' other face: a button flips its state before it reports the
  // click, so the action is flipped to the button's new state and run.
  const auto buttonRuns = [this](TVXABitmapButton *Button, const char *Name) {
    connect(Button, &TVXABitmapButton::clicked, this, [this, Button, Name] {
      QAction *action = FindOwnAction(QLatin1String(Name));
      // trigger() flips a checkable action itself, so the action is first set to the opposite of
      // the button. A click that turns the button on sets the action to off, then trigger() turns
      // it on and runs its handler with both in agreement.
      action->setChecked(!Button->Toggled());
      action->trigger();
    });
  };
  buttonRuns(FEqualizerButton, "EqualizerActiveAction");
  buttonRuns(FCrossfadeButton, "ToggleCrossfadeAction");
  buttonRuns(FLastFmButton, "LastFMActiveAction");
}

// ============================================================================ layout

void TInternalPlayerFrame::resizeEvent(QResizeEvent *Event)
{
  TLumoraAbstractBrowserSubViewFrame::resizeEvent(Event);
  layoutControls();
}

void TInternalPlayerFrame::layoutControls()
{
  // The middle part never gets narrower than 120 pixels. In a smaller widget the layout keeps that
  // width and runs past the right edge.
  const int w = qMax(width(), kLeftWidth + kRightWidth + 120), h = DesignedHeight;
  const int mainLeft = kLeftWidth, mainWidth = w - kLeftWidth - kRightWidth, right = w - kRightWidth;
  FLeftImage->setGeometry(0, 0, kLeftWidth, h);
  FMainImage->setGeometry(mainLeft, 0, mainWidth, h);
  FRightImage->setGeometry(right, 0, kRightWidth, h);
  FMiniImage->setGeometry(5, 5, 40, 40);
  FPreviousButton->move(50, 11);
  FPlayButton->move(79, 6);
  FStopButton->move(118, 11);
  FNextButton->move(148, 11);
  // A panel that has no width yet is taken as 84 wide. The title ends 8 pixels before the panel:
  // at the least middle width of 120 that leaves it 120 - 84 - 22 = 14 pixels.
  const int timeWidth = FTimeDisplay->width() > 0 ? FTimeDisplay->width() : 84;
  FTimeDisplay->move(right - timeWidth - 6, 4);
  FTitleLabel->setGeometry(mainLeft + 8, 3, mainWidth - timeWidth - 22, 17);
  FInfoLabel->setGeometry(mainLeft + 8, 20, mainWidth - 14, 14);
  const int sliderWidth = mainWidth - 14;
  // Track and overlay are stretched from the skin's own bitmaps at each layout, so repeated
  // resizing does not degrade them. Before the skin has bitmaps this step is skipped.
  if (!FSkin->PositionTrack().isNull()) {
    FPosSlider->SetTrack(FSkin->Tinted(stretched(FSkin->PositionTrack(), sliderWidth, 4)));
    FPosSlider->SetOverlay(FSkin->Tinted(stretched(FSkin->PositionOverlay(), sliderWidth, 4)));
  }
  FPosSlider->move(mainLeft + 7, 36);
  FMuteButton->move(right + 4, 3);
  FVolSlider->move(right + 25, 5);
  FRating->move(right + 5, 19);
  FLastFmButton->move(right + 4, 33);
  FEqualizerButton->move(right + 24, 33);
  FCrossfadeButton->move(right + 44, 33);
  // The sign for a running crossfade lies exactly over the crossfade button. It comes after the
  // button in the list below, so it ends up on top and hides it when shown.
  FXFadeActiveImage->setGeometry(right + 44, 33, 18, 14);
  FSubtracksButton->move(right + 64, 33);
  FMiniImage->raise();
  // Each raise() puts a widget above all its siblings, so the order of this list is the stacking
  // order, with the background images left at the bottom.
  for (QWidget *control :
       std::initializer_list<QWidget *>{FPreviousButton, FPlayButton, FStopButton, FNextButton, FTitleLabel, FInfoLabel,
                                        FPosSlider, FTimeDisplay, FMuteButton, FVolSlider, FRating, FLastFmButton,
                                        FEqualizerButton, FCrossfadeButton, FXFadeActiveImage, FSubtracksButton})
    control->raise();
}

// ============================================================================ events

TAbstractPlayer *TInternalPlayerFrame::player() const
{
  // The result is null when there is no global object, no player or one of another type. Callers
  // have to test it each time.
  return L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
}

void TInternalPlayerFrame::runAction(const char *Name)
{
  // The name is looked up among the application's actions, not the strip's own FActions. An
  // unknown name or a disabled action is passed over silently.
  if (QAction *action = FServices.Action ? FServices.Action(QLatin1String(Name)) : nullptr;
      action && action->isEnabled())
    action->trigger();
}

bool TInternalPlayerFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // Returning true keeps Qt from showing the button's fixed tooltip, since the menu helper shows
  // its own text.
  if (Watched == FLastFmButton && Event->type() == QEvent::ToolTip) {
    FMenu->showLastFmHint();
    return true;
  }
  // The keys held with the click on a transport button, as the click reports it.
  if ((Watched == FPreviousButton || Watched == FNextButton) &&
      (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease))
    FClickModifiers = static_cast<QMouseEvent *>(Event)->modifiers();
  // The menu and the double click end here, while Enter and Leave just drive the timer and travel
  // on to the base class. Without a loaded picture the timer is not started.
  if (Watched == FMiniImage) {
    if (Event->type() == QEvent::ContextMenu) {
      FMiniImageMenu->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
      return true;
    }
    if (Event->type() == QEvent::MouseButtonDblClick) {
      FSkin->ViewOriginalPicture();
      return true;
    }
    if (Event->type() == QEvent::Enter && FPictureLoaded && !FHintTimer->isActive())
      FHintTimer->start();
    else if (Event->type() == QEvent::Leave)
      FHintTimer->stop();
  }
  auto *control = qobject_cast<QWidget *>(Watched);
  const bool picture = Watched == FMainImage || Watched == FLeftImage || Watched == FRightImage;
  const bool text = Watched == FTitleLabel || Watched == FInfoLabel;
  if (control && (picture || text)) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto *press = static_cast<QMouseEvent *>(Event);
      // The skin gets the press first, with the point in the pressed label's own coordinates. If
      // it declines, the event goes on to the base class.
      if (press->button() == Qt::LeftButton && FSkin->PlayerModePress(control, press->position().toPoint()))
        return true;
      break;
    }
    case QEvent::MouseButtonDblClick: FSkin->TogglePlayerMode(); return true;
    case QEvent::MouseMove:
      // The right edge offers resizing in compact mode alone. Both ends of the band count as
      // inside, and outside it the cursor is given back.
      if (Watched == FRightImage && FSkin->CompactMode()) {
        const int x = static_cast<QMouseEvent *>(Event)->position().toPoint().x();
        if (x >= kResizeBandLeft && x <= kResizeBandRight)
          FRightImage->setCursor(Qt::SizeHorCursor);
        else
          FRightImage->unsetCursor();
      }
      break;
    case QEvent::Enter:
      if (FSkin->PlayerMode() && (Watched == FMainImage || Watched == FLeftImage))
        control->unsetCursor();
      break;
    default: break;
    }
  }
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// ============================================================================ options

void TInternalPlayerFrame::UpdateSettings()
{
  TRegLumora *store = settings();
  // Without a store the controls keep what they show.
  if (!store)
    return;
  QAction *crossfade = FindOwnAction(QStringLiteral("ToggleCrossfadeAction"));
  QAction *lyrics = FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"));
  crossfade->setChecked(store->GetBASSUseCrossfader());
  FCrossfadeButton->SetToggled(store->GetBASSUseCrossfader());
  lyrics->setChecked(store->GetBASSUseEvilLyrics());
  FindOwnAction(QStringLiteral("ViewLastFMProfileAction"))->setVisible(session() && session()->LastFMActive());
  // As in the constructor, these options can be used with the built-in player alone. The check
  // marks are set either way, so the stored choice stays readable while greyed.
  const bool builtIn = session() && session()->UseBassPlayer();
  crossfade->setEnabled(builtIn);
  FCrossfadeButton->setEnabled(builtIn);
  lyrics->setEnabled(builtIn);
}

// ============================================================================ track texts

void TInternalPlayerFrame::TrackChanged(bool PictureLoaded, const QString &PictureFile)
{
  TAbstractPlayer *current = player();
  // The last track's cue state is dropped before anything below reads it. With the index at -1,
  // the next UpdatePosition takes the first subtrack as new.
  FHasCuePoints = false;
  FLastCueIndex = -1;
  RefreshInfo();
  const QString cueText = NowPlayingTexts().Subtracks();
  if (current && !cueText.isEmpty()) {
    current->CueHandler().LoadFromText(cueText);
    // Having subtracks is not the same as having cue points. A list without times still fills the
    // menu and enables its button, but the title and rating then stay those of the whole track.
    FHasCuePoints = current->CueHandler().HasTimedEntries();
    FMenu->BuildSubtracksMenu(0);
    FSubtracksButton->setEnabled(true);
  } else {
    // Empty text clears the cue list of the track before, which the player would otherwise go on
    // holding.
    if (current)
      current->CueHandler().LoadFromText(QString());
    FSubtracksButton->setEnabled(false);
    FSubtracksMenu->clear();
  }
  if (current)
    current->HasCuePoints = FHasCuePoints;
  const bool stream = current && current->IsStream();
  QString title;
  // FHasCuePoints can be true only if there was a player above, so current needs no further test
  // in this branch.
  if (FHasCuePoints) {
    NowPlayingTexts().LoadCuePoint(0);
    title = NowPlayingTexts().CuePointTitleText(0);
    FRating->SetRating(quint8(TVXAClassHelper::ByteToRatingValue(current->CueHandler().GetRating(0))));
  } else {
    title = NowPlayingTexts().TitleText();
    // A stream takes no rating, and its time display has no elapsed and remaining forms to switch
    // between.
    if (stream) {
      FRating->SetRating(0);
      FRating->setEnabled(false);
      FTransport->setTimeToggle(false);
    } else {
      // The rating is limited to 0 to 255 before it is narrowed to a byte. Without that, 300 would
      // wrap round to 44.
      FRating->SetRating(
          quint8(TVXAClassHelper::ByteToRatingValue(quint8(qBound(0, NowPlayingTexts().Values().Rating, 255)))));
      FRating->setEnabled(true);
      FTransport->setTimeToggle(true);
    }
  }
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  // The title label and its tooltip must be in place by now, since PublishTitle passes on what
  // they hold.
  PublishTitle();
  FPictureLoaded = PictureLoaded;
  FPictureFile = PictureFile;
  // The hand cursor is offered only if the picture's file exists on disk. A picture that was
  // loaded without such a file stays on show, but with the normal cursor and no tooltip.
  if (!PictureFile.isEmpty() && QFileInfo(PictureFile).isFile()) {
    FMiniImage->setCursor(Qt::PointingHandCursor);
  } else {
    if (!PictureLoaded)
      FSkin->ShowNoPicture();
    FMiniImage->setToolTip(QString());
    FMiniImage->unsetCursor();
  }
  // Cue point 0 was loaded for the title above. The one really playing is loaded now, because the
  // lyrics request takes artist and title from whatever NowPlayingTexts holds.
  if (FHasCuePoints && current)
    NowPlayingTexts().LoadCuePoint(current->GetCurrentCueIndex());
  sendLyricsRequest();
  FTimeDisplay->setVisible(true);
  FTimeDisplay->raise();
}

void TInternalPlayerFrame::StreamTitleChanged(const QString &Title)
{
  // The new title is not put on the label as it came. The session gets it first, and the labels
  // then show what NowPlayingTexts returns.
  if (session())
    session()->SetStreamTitle(Title);
  const QString title = NowPlayingTexts().TitleText(), info = NowPlayingTexts().InfoText();
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  FInfoLabel->setText(info);
  FInfoLabel->setToolTip(info);
  PublishTitle();
}

void TInternalPlayerFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  Q_UNUSED(Sender);
  // Streams and an empty file name are passed over, as they have no album picture in the
  // collection to update.
  if (Code == evAlbumPictureChanged) {
    if (TAbstractPlayer *current = player(); current && !current->GetFileName().isEmpty() && !current->IsStream())
      NowPlayingTexts().AlbumPictureChanged(Value.toInt());
    return;
  }
  // The collection changed: what the strip says of the playing track may be out of date.
  if (Code == evRefresh)
    if (TAbstractPlayer *current = player();
        current && !current->GetFileName().isEmpty() && !current->IsStream() && NowPlayingTexts().Reload()) {
      RefreshTitle();
      RefreshInfo();
      NowPlayingTexts().Publish(false);
    }
}

void TInternalPlayerFrame::RefreshTitle()
{
  TAbstractPlayer *current = player();
  // The current subtrack's title is used only while cue points are present and the handler is
  // active; otherwise the label shows the whole track's title.
  const QString title = FHasCuePoints && current && current->CueHandler().Active()
                            ? NowPlayingTexts().CuePointTitleText(current->GetCurrentCueIndex())
                            : NowPlayingTexts().TitleText();
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  PublishTitle();
}

void TInternalPlayerFrame::RefreshQueuePlace()
{
  // Just the leading place is exchanged: with \"4/12. \" as the new place, \"3/12. Song\" becomes
  // \"4/12. Song\". The pattern takes in the space after the dot, so the new place must bring its
  // own. A label without such a start, for instance the no-track text, is left alone.
  static const QRegularExpression place(QStringLiteral("^\\d+/\\d+\\. "));
  const QString shown = FTitleLabel->text();
  const QString now = NowPlayingTexts().QueuePlace();
  if (now.isEmpty() || !place.match(shown).hasMatch())
    return;
  QString title = shown;
  title.replace(place, now);
  // An unchanged place ends here, which avoids publishing the same title again and sending its
  // scrolling back to the start.
  if (title == shown)
    return;
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  PublishTitle();
}

void TInternalPlayerFrame::RefreshInfo()
{
  TAbstractPlayer *current = player();
  QString info = current && !current->GetFileName().isEmpty() ? NowPlayingTexts().InfoText() : QString();
  // The suffix follows the action's check mark and not the stored setting, so the mark must be set
  // before this is called. It is added even when no file is playing.
  if (FindOwnAction(QStringLiteral("EqualizerActiveAction"))->isChecked())
    info += QStringLiteral(" (EQ Active)");
  FInfoLabel->setText(info);
  FInfoLabel->setToolTip(info);
}

void TInternalPlayerFrame::ShowNoTrack()
{
  // PublishTitle recognises the idle state by comparing the label with this very text, so the two
  // must stay the same constant.
  FTitleLabel->setText(QLatin1String(kNoTrackPlaying));
  FTitleLabel->setToolTip(QString());
  // Without a working audio output the strip says why nothing can be heard.
  const auto *builtIn = dynamic_cast<const TBassPlayer *>(player());
  const QString problem = builtIn ? builtIn->OutputProblem() : QString();
  FInfoLabel->setText(problem);
  FInfoLabel->setToolTip(problem);
  FTimeDisplay->SetCaption(QLatin1String(kNoTime));
  PublishTitle();
  // PublishTitle ends with Publish(false), so this call has to follow it. The other way round, the
  // idle state would be overwritten at once.
  NowPlayingTexts().Publish(true);
}

// The queue ran out: the strip reads as it does before anything was played.
void TInternalPlayerFrame::PlaybackEnded()
{
  ShowNoTrack();
  FSkin->ShowNoPicture();
  FPosSlider->SetPosition(0);
  // False turns off seeking but leaves the volume slider usable.
  FTransport->EnableSliders(false);
}

void TInternalPlayerFrame::PublishTitle()
{
  TAbstractPlayer *current = player();
  TLumoraSession *state = session();
  const QString label = FTitleLabel->text();
  if (label != QLatin1String(kNoTrackPlaying)) {
    QString text;
    // A stream, or a track whose artist is known, is published under its label. A file without a
    // known artist goes out under its file name instead.
    if ((current && current->IsStream()) ||
        NowPlayingTexts().ArtistTitleText() != NowPlayingTexts().UnknownArtistTitle())
      text = label;
    else
      text = current ? current->GetFileName() : QString();
    if (internalPlayerActive())
      notify(evTitlePublished, text);
    if (state)
      state->SetScrollTitle(QStringLiteral(" *** ") + text);
    // The hint is title and info, parted by a carriage return and read from the tooltips. A caller
    // that sets a label's text without its tooltip would leave an old hint here.
    qApp->setProperty("applicationHint", FTitleLabel->toolTip() + QLatin1Char('\r') + FInfoLabel->toolTip());
  } else {
    const QString hint = QStringLiteral("Lumora Music Manager 2007 - ") + QLatin1String(kNoTrackPlaying);
    qApp->setProperty("applicationHint", hint);
    if (internalPlayerActive())
      notify(evTitlePublished, label);
    if (state)
      state->SetScrollTitle(QStringLiteral(" *** ") + hint);
  }
  // The scrolling starts over, so the new text is seen from its beginning and not from where the
  // old one had got to.
  if (state)
    state->SetTitleScrollPos(0);
  // The desktop's now-playing text: title, artist and album of the playing track.
  NowPlayingTexts().Publish(false);
}

void TInternalPlayerFrame::sendLyricsRequest()
{
  // All of these must hold: a bridge that could be made, the built-in player, a session and the
  // option switched on. The request describes the track or cue point loaded in NowPlayingTexts at
  // that moment, so callers load it first.
  if (!FLyrics || !internalPlayerActive() || !session() || !session()->BASSUseEvilLyrics())
    return;
  FLyrics->FindLyrics(NowPlayingTexts().Artist(), NowPlayingTexts().Title());
}

QString TInternalPlayerFrame::NowPlayingInformation() const
{
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("*** Lumora Music Manager 2007 now Playing ***") + crlf;
  TAbstractPlayer *current = player();
  if (!current || current->GetFileName().isEmpty())
    return text + QStringLiteral("No file playing");
  const auto positionAndVolume = [this] {
    // The volume is worked out from the slider, where 255 gives 99.6 before rounding. The position
    // is the caption on show, so it is elapsed or remaining time as the user has chosen.
    const QString volume = Format(QStringLiteral("%d%%"), {roundedPercent(FVolSlider->Position() / 2.56)});
    return Format(QStringLiteral("Position: %s, Volume: %s"), {FTimeDisplay->Caption(), volume});
  };
  const auto ratingLine = [this, &crlf] {
    const int rating = FRating->Rating();
    // Ratings count in half stars, so 7 reads \"3.5 stars\". An unrated track gets no line at all.
    return rating > 0 ? crlf + Format(QStringLiteral("My rating: %.1f stars"), {rating / 2.0}) : QString();
  };
  const QString info = NowPlayingTexts().InfoText();
  // The subtrack's title stands in for the track's. This form leaves out the volume gain, which is
  // given for whole tracks alone.
  if (FHasCuePoints && current->CueHandler().Active())
    return text + NowPlayingTexts().CuePointTitleText(current->GetCurrentCueIndex()) + crlf + info + crlf +
           positionAndVolume() + ratingLine();
  // For a stream the text ends after title and info, without position, volume or rating.
  if (current->IsStream())
    return text + NowPlayingTexts().TitleText() + crlf + info + crlf;
  text += NowPlayingTexts().TitleText() + crlf + info + crlf + positionAndVolume();
  const double gain = NowPlayingTexts().Values().GainFactor;
  // The factor is shown as a change in percent: 1.25 reads 25% and 0.8 reads -20%. Exactly 1.0
  // means no change and adds nothing.
  if (gain != 1.0)
    text += Format(QStringLiteral(". %.4g%% volume gain."), {(gain - 1.0) * 100.0});
  return text + ratingLine();
}

void TInternalPlayerFrame::CopyNowPlayingInformation()
{
  QGuiApplication::clipboard()->setText(NowPlayingInformation());
}
