#include "player/InternalPlayerFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/EventCodes.h"
#include "player/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/LyricsBridgeUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "plugins/ThumbnailHintImageUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/controls/VXABitmapButtonUnit.h"
#include "ui/controls/VXAGraphicPanelUnit.h"
#include "ui/controls/VXAGraphicSlider.h"
#include "ui/controls/VXARatingControlUnit.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <stdexcept>

#include "player/InternalPlayerFrameTables.h"

static void initPlayerSkin() { Q_INIT_RESOURCE(PlayerSkin); }

using namespace internalplayerframe;

int PlayerThemeHue(int Theme) { return Theme >= 0 && Theme < int(std::size(kThemes)) ? kThemes[Theme].Hue : -1; }

// ============================================================================ construction

TInternalPlayerFrame::TInternalPlayerFrame(TServices Services) : FServices(std::move(Services))
{
  initPlayerSkin();
  setObjectName(QStringLiteral("TInternalPlayerFrame"));
  setMinimumHeight(DesignedHeight);
  resize(DesignedWidth, DesignedHeight);
  buildControls();
  buildActions();
  buildPopupMenu();

  FPreviousButton->setToolTip(miscText(msPreviousHint, "Previous"));
  FNextButton->setToolTip(miscText(msNextHint, "Next"));
  FMuteButton->setToolTip(miscText(msMuteHint, "Mute"));
  FPosSlider->SetPosition(0);
  TRegLumora *store = settings();
  FTimeMode = store && store->GetPlayerTimeMode() == 1 ? 1 : 0;
  FAlwaysOnTopItem->setChecked(store && store->GetPlayerOnTop());
  FFormStyleApplied = false;
  const bool equalizer = store && store->GetEqualizer();
  FindOwnAction(QStringLiteral("EqualizerActiveAction"))->setChecked(equalizer);
  FEqualizerButton->SetToggled(equalizer);
  const bool crossfade = !store || store->GetBASSUseCrossfader();
  FCrossfadeButton->SetToggled(crossfade);
  FindOwnAction(QStringLiteral("ToggleCrossfadeAction"))->setChecked(crossfade);
  FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"))->setChecked(store && store->GetBASSUseEvilLyrics());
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

  ApplyHue(-1);
  // The bridge is made whatever the option says: the option can be switched on later.
  try {
    const QString folder = !FServices.PluginFolder.isEmpty() ? FServices.PluginFolder
                           : L2Global()                      ? L2Global()->GetPluginFolder()
                                                             : QString();
    FLyrics = CoELAutoObject::Create(folder);
  } catch (const std::exception &error) {
    if (session())
      session()->SetBASSUseEvilLyrics(false);
    LogMessage(QStringLiteral("Unable to initialize EvilLyrics"), llError);
    LogMessage(QString::fromUtf8(error.what()), llInfo, true);
  }
  FMuteButton->SetToggled(true);
  FPlayButton->SetToggled(true);
  FPlayButton->setToolTip(miscText(msPauseHint, "Play"));
  ShowNoTrack();
}

TInternalPlayerFrame::~TInternalPlayerFrame()
{
  FLyrics.reset();
  NowPlayingTexts().Publish(true);
  if (TRegLumora *store = settings())
    store->SetPlayerOnTop(FAlwaysOnTopItem->isChecked());
}

void TInternalPlayerFrame::buildControls()
{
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
  FHintTimer->setInterval(1500);
  connect(FHintTimer, &QTimer::timeout, this, [this] { ShowEnlargedPicture(); });
  // The small picture's menu: the playing album's picture.
  FMiniImageMenu = new QMenu(this);
  FMiniImageMenu->setObjectName(QStringLiteral("MiniImageTBXPopupMenu"));
  const auto pictureAction = [this](const char *Name, const char *Caption, auto Handler) {
    QAction *action = FMiniImageMenu->addAction(QLatin1String(Caption));
    action->setObjectName(QLatin1String(Name));
    connect(action, &QAction::triggered, this, Handler);
    return action;
  };
  pictureAction("AddUpdateImageAction", "Add/Update Picture...", [this] { AddUpdatePicture(); });
  pictureAction("RemovePictureAction", "Remove Picture", [this] {
    if (FServices.RemovePicture)
      FServices.RemovePicture();
  });
  pictureAction("ViewOriginalPictureAction", "View Original Picture", [this] { ViewOriginalPicture(); });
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
  connect(FLastFmHintTimer, &QTimer::timeout, this, [this] {
    if (QToolTip::isVisible() && FLastFmButton->underMouse())
      showLastFmHint();
    else
      FLastFmHintTimer->stop();
  });
  FPreviousButton->installEventFilter(this);
  FNextButton->installEventFilter(this);
  connect(FPreviousButton, &TVXABitmapButton::clicked, this, &TInternalPlayerFrame::previousButtonClick);
  connect(FNextButton, &TVXABitmapButton::clicked, this, &TInternalPlayerFrame::nextButtonClick);
  connect(FPlayButton, &TVXABitmapButton::clicked, this, &TInternalPlayerFrame::playButtonClick);
  connect(FStopButton, &TVXABitmapButton::clicked, this, [this] { runAction("StopAction"); });
  connect(FMuteButton, &TVXABitmapButton::clicked, this, &TInternalPlayerFrame::muteButtonClick);
  connect(FSubtracksButton, &TVXABitmapButton::clicked, this, [this] { FSubtracksMenu->popup(QCursor::pos()); });

  FRating = new TVXARatingControl(this);
  FRating->setObjectName(QStringLiteral("VXARatingControl"));
  FRating->setToolTip(QStringLiteral("Set Rating"));
  FRating->SetRating(0);
  connect(FRating, &TVXARatingControl::RatingClick, this, &TInternalPlayerFrame::ratingClick);

  FPosSlider = new TVXAGraphicSlider(this);
  FPosSlider->setObjectName(QStringLiteral("PosVXAGraphicSlider"));
  FPosSlider->setToolTip(QStringLiteral("Change position"));
  FPosSlider->SetMaximum(255);
  FPosSlider->SetClickable(true);
  FPosSlider->SetExecuteOnChange(false);
  FPosSlider->setEnabled(false);
  connect(FPosSlider, &TVXAGraphicSlider::Change, this, &TInternalPlayerFrame::positionChanged);
  connect(FPosSlider, &TVXAGraphicSlider::Tracking, this, &TInternalPlayerFrame::positionTracking);
  FVolSlider = new TVXAGraphicSlider(this);
  FVolSlider->setObjectName(QStringLiteral("VolVXAGraphicSlider"));
  FVolSlider->setToolTip(QStringLiteral("Change volume"));
  FVolSlider->SetMaximum(255);
  FVolSlider->SetPosition(127);
  FVolSlider->SetClickable(true);
  FVolSlider->SetExecuteOnChange(true);
  connect(FVolSlider, &TVXAGraphicSlider::Change, this, &TInternalPlayerFrame::volumeChanged);
  connect(FVolSlider, &TVXAGraphicSlider::StartTracking, this, &TInternalPlayerFrame::volumeStartTracking);
  connect(FVolSlider, &TVXAGraphicSlider::Tracking, this, &TInternalPlayerFrame::volumeTracking);
  connect(FVolSlider, &TVXAGraphicSlider::EndTracking, this, &TInternalPlayerFrame::volumeEndTracking);

  FTimeDisplay = new TVXAGraphicPanel(this);
  FTimeDisplay->setObjectName(QStringLiteral("TimeVXAGraphicPanel"));
  FTimeDisplay->SetCaption(QLatin1String(kNoTime));
  setTimeToggle(true);
  connect(FTimeDisplay, &TVXAGraphicPanel::clicked, this, [this] {
    if (FTimeDisplay->property("toggles").toBool())
      timeDisplayClick();
  });

  FSubtracksMenu = new QMenu(this);
  FSubtracksMenu->setObjectName(QStringLiteral("SubtracksTBXPopupMenu"));
  FSubtracksButton->setEnabled(false);
}

QAction *TInternalPlayerFrame::FindOwnAction(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

void TInternalPlayerFrame::buildActions()
{
  struct TActionRow
  {
    const char *Name;
    const char *Caption;
    bool Checkable;
    void (TInternalPlayerFrame::*Execute)();
  };
  static constexpr TActionRow kRows[] = {
      {"CopyNowPlayingInformationAction", "Copy Now Playing Information", false,
       &TInternalPlayerFrame::CopyNowPlayingInformation},
      {"PlayerModeAction", "Player Mode", false, &TInternalPlayerFrame::TogglePlayerMode},
      {"StandardModeAction", "Standard Mode", false, &TInternalPlayerFrame::TogglePlayerMode},
      {"TogglePlayerModeAction", "TogglePlayerModeAction", false, &TInternalPlayerFrame::TogglePlayerMode},
      {"EqualizerAction", "Configure Equalizer...", false, nullptr},
      {"EqualizerActiveAction", "Enable Equalizer", true, &TInternalPlayerFrame::equalizerActiveExecute},
      {"LastFMActiveAction", "Use Last.fm/Audioscrobbler", true, &TInternalPlayerFrame::lastFMActiveExecute},
      {"ViewLastFMProfileAction", "View Last.fm Profile", false, &TInternalPlayerFrame::viewLastFMProfile},
      {"EditFileTEAction", "Edit Tags", false, nullptr},
      {"EditFileTEsmAction", "Edit Tags (Spreadsheet mode)...", false, nullptr},
      {"ToggleCrossfadeAction", "Use Crossfading", true, &TInternalPlayerFrame::toggleCrossfadeExecute},
      {"ToggleEvilLyricsAction", "Use Evil Lyrics", true, &TInternalPlayerFrame::toggleLyricsExecute},
      {"StartVisAction", "Start Visualization", false, nullptr},
      {"StopVisAction", "Stop Visualization", false, nullptr},
  };
  for (const TActionRow &row : kRows) {
    auto *action = new QAction(QLatin1String(row.Caption), this);
    action->setObjectName(QLatin1String(row.Name));
    action->setCheckable(row.Checkable);
    if (row.Execute)
      connect(action, &QAction::triggered, this, [this, execute = row.Execute] { (this->*execute)(); });
    FActions << action;
  }
  FindOwnAction(QStringLiteral("StandardModeAction"))->setVisible(false);
  connect(FindOwnAction(QStringLiteral("EqualizerAction")), &QAction::triggered, this, [this] {
    if (FServices.ShowEqualizer)
      FServices.ShowEqualizer();
    const bool on = settings() && settings()->GetEqualizer();
    FindOwnAction(QStringLiteral("EqualizerActiveAction"))->setChecked(on);
    FEqualizerButton->SetToggled(on);
    RefreshInfo();
  });
  connect(FindOwnAction(QStringLiteral("EditFileTEAction")), &QAction::triggered, this, [this] { editFile(false); });
  connect(FindOwnAction(QStringLiteral("EditFileTEsmAction")), &QAction::triggered, this, [this] { editFile(true); });
  connect(FindOwnAction(QStringLiteral("StartVisAction")), &QAction::triggered, this,
          [] { notify(evStartVisualization, 0); });
  connect(FindOwnAction(QStringLiteral("StopVisAction")), &QAction::triggered, this,
          [] { notify(evStopVisualization); });
  // The buttons are the actions' other face: a button flips its state before it reports the
  // click, so the action is flipped to the button's new state and run.
  const auto buttonRuns = [this](TVXABitmapButton *Button, const char *Name) {
    connect(Button, &TVXABitmapButton::clicked, this, [this, Button, Name] {
      QAction *action = FindOwnAction(QLatin1String(Name));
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
  const int timeWidth = FTimeDisplay->width() > 0 ? FTimeDisplay->width() : 84;
  FTimeDisplay->move(right - timeWidth - 6, 4);
  FTitleLabel->setGeometry(mainLeft + 8, 3, mainWidth - timeWidth - 22, 17);
  FInfoLabel->setGeometry(mainLeft + 8, 20, mainWidth - 14, 14);
  const int sliderWidth = mainWidth - 14;
  if (!FPosTrack.isNull()) {
    FPosSlider->SetTrack(tinted(stretched(FPosTrack, sliderWidth, 4)));
    FPosSlider->SetOverlay(tinted(stretched(FPosOverlay, sliderWidth, 4)));
  }
  FPosSlider->move(mainLeft + 7, 36);
  FMuteButton->move(right + 4, 3);
  FVolSlider->move(right + 25, 5);
  FRating->move(right + 5, 19);
  FLastFmButton->move(right + 4, 33);
  FEqualizerButton->move(right + 24, 33);
  FCrossfadeButton->move(right + 44, 33);
  FXFadeActiveImage->setGeometry(right + 44, 33, 18, 14);
  FSubtracksButton->move(right + 64, 33);
  FMiniImage->raise();
  for (QWidget *control :
       std::initializer_list<QWidget *>{FPreviousButton, FPlayButton, FStopButton, FNextButton, FTitleLabel, FInfoLabel,
                                        FPosSlider, FTimeDisplay, FMuteButton, FVolSlider, FRating, FLastFmButton,
                                        FEqualizerButton, FCrossfadeButton, FXFadeActiveImage, FSubtracksButton})
    control->raise();
}

// ============================================================================ events

TAbstractPlayer *TInternalPlayerFrame::player() const
{
  return L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
}

void TInternalPlayerFrame::runAction(const char *Name)
{
  if (QAction *action = FServices.Action ? FServices.Action(QLatin1String(Name)) : nullptr;
      action && action->isEnabled())
    action->trigger();
}
