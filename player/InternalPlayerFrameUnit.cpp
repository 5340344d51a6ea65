#include "player/InternalPlayerFrameUnit.h"

#include "core/EventCodes.h"
#include "core/FormatUnit.h"
#include "core/L2DataTypesUnit.h"
#include "core/L2GlobalUnit.h"
#include "core/LoggerUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/LumoraSessionUnit.h"
#include "core/RegLumoraUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "player/AbstractPlayerUnit.h"
#include "player/BassPlayerUnit.h"
#include "player/LyricsBridgeUnit.h"
#include "player/NowPlayingTextsUnit.h"
#include "plugins/ThumbnailHintImageUnit.h"
#include "ui/BlendBitmapHelperUnit.h"
#include "ui/EllipsLabelUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"
#include "ui/VXABitmapButtonUnit.h"
#include "ui/VXAGraphicPanelUnit.h"
#include "ui/VXAGraphicSlider.h"
#include "ui/VXARatingControlUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <cmath>
#include <stdexcept>

static void initPlayerSkin() { Q_INIT_RESOURCE(PlayerSkin); }

namespace internalplayerframe {

using namespace LumoraEvent;

enum : int {
  msPlayHint = 175,
  msPauseHint = 176,
  msPreviousHint = 310,
  msNextHint = 311,
  msMuteHint = 312,
  msUnmuteHint = 313,
  msLastFmHint = 173,
};

constexpr const char *kNoTrackPlaying = "No Track Playing";
constexpr const char *kNoTime = "00:00/00:00";
// The compact window's right picture resizes the window in this band.
constexpr int kResizeBandLeft = 109, kResizeBandRight = 114;
constexpr int kLeftWidth = 182, kRightWidth = 115;
constexpr int kTintStrength = 16;

TRegLumora *settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }
TLumoraSession *session() { return TLumoraSession::GetSession(); }

QString miscText(int Index, const char *Fallback)
{
  const QString text = TLumoraTranslationEngine::GetInstance().GetMiscString(Index);
  return text.isEmpty() || text == QLatin1String("<not found>") ? QLatin1String(Fallback) : text;
}

bool internalPlayerActive() { return L2Global() && L2Global()->IsInternalPlayer(); }

void notify(quint8 Code, const QVariant &Value = -1) { NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, Value, nullptr); }

// A picture stretched to Width with its first and last Cap columns kept as they are.
QPixmap stretched(const QPixmap &Picture, int Width, int Cap)
{
  if (Picture.isNull() || Width <= 0)
    return QPixmap();
  QPixmap result(Width, Picture.height());
  result.fill(Qt::transparent);
  QPainter painter(&result);
  Cap = qMin(Cap, qMin(Picture.width(), Width) / 2);
  painter.drawPixmap(QRect(0, 0, Cap, Picture.height()), Picture, QRect(0, 0, Cap, Picture.height()));
  painter.drawPixmap(QRect(Cap, 0, Width - 2 * Cap, Picture.height()), Picture,
                     QRect(Cap, 0, Picture.width() - 2 * Cap, Picture.height()));
  painter.drawPixmap(QRect(Width - Cap, 0, Cap, Picture.height()), Picture,
                     QRect(Picture.width() - Cap, 0, Cap, Picture.height()));
  return result;
}

// Whole percent, halves to the even neighbour.
int roundedPercent(double Value) { return int(std::nearbyint(Value)); }

struct TThemeEntry
{
  const char *Caption;
  int Hue;
};
constexpr TThemeEntry kThemes[] = {{"Default", -1}, {"Red", 0},    {"Orange", 30}, {"Yellow", 44},
                                   {"Green", 91},   {"Blue", 221}, {"Violet", 285}, {"Pink", 340}};

struct TValueEntry
{
  const char *Caption;
  int Value;
};
constexpr TValueEntry kRatings[] = {{"Awesome", 10}, {"Below Awesome", 9}, {"Very Good", 8}, {"Below Very Good", 7},
                                    {"Good", 6},     {"Below Good", 5},    {"Poor", 4},      {"Below Poor", 3},
                                    {"Bad", 2},      {"Terrible", 1},      {"No Rating", 0}};
constexpr TValueEntry kPopularities[] = {{"Very Famous", 1}, {"Famous", 2},       {"Below Famous", 3},
                                         {"Well Known", 4},  {"Below Well Known", 5}, {"Known", 6},
                                         {"Below Known", 7}, {"Obscure", 8},      {"Below Obscure", 9},
                                         {"Unknown", 10},    {"No Popularity", 0}};
constexpr TValueEntry kQualities[] = {{"Excellent", 5}, {"Very Good", 4}, {"Good", 3},
                                      {"Fair", 2},      {"Poor", 1},      {"No Quality", 0}};

} // namespace internalplayerframe

using namespace internalplayerframe;

int PlayerThemeHue(int Theme)
{
  return Theme >= 0 && Theme < int(std::size(kThemes)) ? kThemes[Theme].Hue : -1;
}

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
    {"CopyNowPlayingInformationAction", "Copy Now Playing Information", false, &TInternalPlayerFrame::CopyNowPlayingInformation},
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
  connect(FindOwnAction(QStringLiteral("StartVisAction")), &QAction::triggered, this, [] { notify(evStartVisualization, 0); });
  connect(FindOwnAction(QStringLiteral("StopVisAction")), &QAction::triggered, this, [] { notify(evStopVisualization); });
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

void TInternalPlayerFrame::buildPopupMenu()
{
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("HUETBXPopupMenu"));
  QAction *title = FPopupMenu->addAction(QStringLiteral("Internal Player"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setEnabled(false);

  QMenu *tools = FPopupMenu->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(QStringLiteral("ToolsTBXSubmenuItem"));
  tools->addAction(FindOwnAction(QStringLiteral("EditFileTEAction")));
  tools->addAction(FindOwnAction(QStringLiteral("EditFileTEsmAction")));
  tools->addSeparator();
  // The values of the playing track; setting them is the track edits' part.
  const auto valueMenu = [tools](const char *Name, const char *Caption) {
    QMenu *menu = tools->addMenu(QLatin1String(Caption));
    menu->setObjectName(QLatin1String(Name));
    return menu;
  };
  FRatingMenu = valueMenu("RatingTBXSubmenuItem", "Set Rating");
  for (const TValueEntry &entry : kRatings) {
    QAction *item = FRatingMenu->addAction(QLatin1String(entry.Caption));
    item->setCheckable(true);
    item->setData(entry.Value);
    connect(item, &QAction::triggered, this, [this, value = entry.Value] { SetRating(value); });
  }
  FGenreMenu = valueMenu("GenreTBXSubmenuItem", "Set Genre");
  BuildGenreMenu();
  FQualityMenu = valueMenu("QualityTBXSubmenuItem", "Set Quality");
  for (const TValueEntry &entry : kQualities) {
    QAction *item = FQualityMenu->addAction(QLatin1String(entry.Caption));
    item->setCheckable(true);
    item->setData(entry.Value);
    connect(item, &QAction::triggered, this, [this, value = entry.Value] {
      if (FServices.SetQuality)
        FServices.SetQuality(value);
    });
  }
  FPopularityMenu = valueMenu("PopularityTBXSubmenuItem", "Set Popularity");
  for (const TValueEntry &entry : kPopularities) {
    QAction *item = FPopularityMenu->addAction(QLatin1String(entry.Caption));
    item->setCheckable(true);
    item->setData(entry.Value);
    connect(item, &QAction::triggered, this, [this, value = entry.Value] {
      if (FServices.SetPopularity)
        FServices.SetPopularity(value);
    });
  }
  tools->addSeparator();
  tools->addAction(FindOwnAction(QStringLiteral("CopyNowPlayingInformationAction")));

  QMenu *playlists = FPopupMenu->addMenu(QStringLiteral("Playlists && Smart Playlists"));
  playlists->setObjectName(QStringLiteral("PlaylistsTBXSubmenuItem"));
  FAddToPlaylistMenu = playlists->addMenu(QStringLiteral("Add to Playlist"));
  FAddToPlaylistMenu->setObjectName(QStringLiteral("AddToPlaylistTBXSubmenuItem"));
  FPlayPlaylistMenu = playlists->addMenu(QStringLiteral("Play Playlist"));
  FPlayPlaylistMenu->setObjectName(QStringLiteral("PlayPlaylistTBXSubmenuItem"));
  FPlaySmartPlaylistMenu = playlists->addMenu(QStringLiteral("Play Smart Playlist"));
  FPlaySmartPlaylistMenu->setObjectName(QStringLiteral("PlaySmartPlaylistTBXSubmenuItem"));

  QMenu *options = FPopupMenu->addMenu(QStringLiteral("Options"));
  options->setObjectName(QStringLiteral("OptionsTBXSubmenuItem"));
  FColorThemesMenu = options->addMenu(QStringLiteral("Color Themes"));
  FColorThemesMenu->setObjectName(QStringLiteral("ColorThemesTBXSubmenuItem"));
  FThemeGroup = new QActionGroup(this);
  for (int tag = 0; tag < int(std::size(kThemes)); ++tag) {
    QAction *item = FColorThemesMenu->addAction(QLatin1String(kThemes[tag].Caption));
    item->setObjectName(QStringLiteral("Theme%1Item").arg(tag));
    item->setCheckable(true);
    item->setData(tag);
    FThemeGroup->addAction(item);
    connect(item, &QAction::triggered, this, [this, tag] { SetColorTheme(tag); });
  }
  FEqualizerMenu = options->addMenu(QStringLiteral("Equalizer"));
  FEqualizerMenu->setObjectName(QStringLiteral("EqualizerTBXSubmenuItem"));
  FEqualizerMenu->addAction(FindOwnAction(QStringLiteral("EqualizerAction")));
  FEqualizerMenu->addAction(FindOwnAction(QStringLiteral("EqualizerActiveAction")));
  QMenu *lastFm = options->addMenu(QStringLiteral("Last.fm/Audioscrobbler"));
  lastFm->setObjectName(QStringLiteral("LastFmTBXSubmenuItem"));
  lastFm->addAction(FindOwnAction(QStringLiteral("LastFMActiveAction")));
  lastFm->addAction(FindOwnAction(QStringLiteral("ViewLastFMProfileAction")));
  options->addAction(FindOwnAction(QStringLiteral("ToggleEvilLyricsAction")));
  options->addAction(FindOwnAction(QStringLiteral("ToggleCrossfadeAction")));
  if (QAction *autoEnqueue = FServices.Action ? FServices.Action(QStringLiteral("ConfigureAutoEnqueueAction")) : nullptr)
    options->addAction(autoEnqueue);

  QMenu *visualization = FPopupMenu->addMenu(QStringLiteral("Visualization Plugins"));
  visualization->addAction(FindOwnAction(QStringLiteral("StartVisAction")));
  visualization->addAction(FindOwnAction(QStringLiteral("StopVisAction")));
  visualization->menuAction()->setVisible(false);
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(FindOwnAction(QStringLiteral("PlayerModeAction")));
  FPopupMenu->addAction(FindOwnAction(QStringLiteral("StandardModeAction")));
  FAlwaysOnTopItem = FPopupMenu->addAction(QStringLiteral("Always on Top"));
  FAlwaysOnTopItem->setObjectName(QStringLiteral("AlwaysOnTopTBXItem"));
  FAlwaysOnTopItem->setCheckable(true);
  FAlwaysOnTopItem->setVisible(false);
  connect(FAlwaysOnTopItem, &QAction::triggered, this, [this](bool Checked) {
    if (FServices.SetStayOnTop)
      FServices.SetStayOnTop(Checked);
  });
  connect(FPopupMenu, &QMenu::aboutToShow, this, &TInternalPlayerFrame::popupAboutToShow);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FPopupMenu->popup(mapToGlobal(At)); });
}

void TInternalPlayerFrame::popupAboutToShow()
{
  if (FServices.FillPlaylistMenus) {
    FAddToPlaylistMenu->clear();
    FPlayPlaylistMenu->clear();
    FPlaySmartPlaylistMenu->clear();
    FServices.FillPlaylistMenus(FAddToPlaylistMenu, FPlayPlaylistMenu, FPlaySmartPlaylistMenu);
  }
  TAbstractPlayer *current = player();
  const bool hasFile = current && !current->GetFileName().isEmpty();
  FindOwnAction(QStringLiteral("EditFileTEAction"))->setEnabled(hasFile);
  FindOwnAction(QStringLiteral("EditFileTEsmAction"))->setEnabled(hasFile);
  // The strip is made before the collection opens: its genres are read on the first look.
  if (!FGenresRead)
    BuildGenreMenu();
  checkValueMenus();
}

void TInternalPlayerFrame::checkValueMenus()
{
  const TNowPlayingValues values = NowPlayingTexts().Values();
  const auto check = [](QMenu *Menu, int Value) {
    for (QAction *item : Menu->actions())
      item->setChecked(item->data().toInt() == Value);
  };
  check(FRatingMenu, FRating->Rating());
  const auto checkCaption = [](QMenu *Menu, const QString &Caption) {
    for (QAction *item : Menu->actions())
      item->setChecked(!Caption.isEmpty() && item->text() == Caption);
  };
  checkCaption(FQualityMenu, values.QualityCaption);
  checkCaption(FPopularityMenu, values.PopularityCaption);
  CheckGenreItems(values.Genre);
}

namespace internal_player_frame_genres {
QString menuCaption(const QString &Name) { return QString(Name).replace('&', QStringLiteral("&&")); }
} // namespace internal_player_frame_genres

void TInternalPlayerFrame::BuildGenreMenu()
{
  using internal_player_frame_genres::menuCaption;
  FGenreMenu->clear();
  TGenreMenuRows genres;
  FGenresRead = false;
  if (FServices.GenreRows) {
    try {
      genres = FServices.GenreRows();
      FGenresRead = !genres.Rows.isEmpty() || !genres.Uncategorized.isEmpty();
    } catch (const std::exception &error) {
      LogMessage(QStringLiteral("The genre list could not be read: %1").arg(QString::fromUtf8(error.what())), llError);
    }
  }
  const auto addGenre = [this](QMenu *Menu, const QString &Genre) {
    QAction *item = Menu->addAction(menuCaption(Genre));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, Genre] {
      if (FServices.SetGenre && !Genre.trimmed().isEmpty())
        FServices.SetGenre(Genre.trimmed());
    });
  };
  QMenu *category = nullptr;
  QMenu *style = nullptr;
  QString lastCategory;
  QString lastStyle;
  for (const TGenreMenuRows::TRow &row : genres.Rows) {
    const bool newCategory = !category || row.Category != lastCategory;
    if (newCategory) {
      category = FGenreMenu->addMenu(menuCaption(row.Category));
      lastCategory = row.Category;
    }
    if (newCategory || !style || row.Style != lastStyle) {
      style = category->addMenu(menuCaption(row.Style));
      lastStyle = row.Style;
    }
    addGenre(style, row.Genre);
  }
  QMenu *loose = FGenreMenu->addMenu(QStringLiteral("Uncategorized"));
  for (const QString &genre : genres.Uncategorized)
    addGenre(loose, genre);
  FGenreMenu->addSeparator();
  QAction *clear = FGenreMenu->addAction(QStringLiteral("Clear Genre"));
  clear->setObjectName(QStringLiteral("ClearGenreAction"));
  connect(clear, &QAction::triggered, this, [this] {
    if (FServices.SetGenre)
      FServices.SetGenre(QString());
  });
  FGenreMenu->addSeparator();
  QAction *refresh = FGenreMenu->addAction(QStringLiteral("Refresh"));
  refresh->setObjectName(QStringLiteral("RefreshGenreListAction"));
  connect(refresh, &QAction::triggered, this, &TInternalPlayerFrame::BuildGenreMenu, Qt::QueuedConnection);
}

void TInternalPlayerFrame::CheckGenreItems(const QString &Genre)
{
  for (QAction *item : FGenreMenu->actions()) {
    if (item->isSeparator() || !item->objectName().isEmpty())
      continue;
    const QString caption = item->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    item->setCheckable(true);
    item->setChecked(!Genre.isEmpty() && QString::localeAwareCompare(caption.toLower(), Genre.toLower()) == 0);
  }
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
  for (QWidget *control : std::initializer_list<QWidget *>{FPreviousButton, FPlayButton, FStopButton, FNextButton,
                                                           FTitleLabel, FInfoLabel, FPosSlider, FTimeDisplay,
                                                           FMuteButton, FVolSlider, FRating, FLastFmButton,
                                                           FEqualizerButton, FCrossfadeButton, FXFadeActiveImage,
                                                           FSubtracksButton})
    control->raise();
}

// ============================================================================ skin and themes

QPixmap TInternalPlayerFrame::skinPicture(const char *Name) const
{
  QPixmap picture(QStringLiteral(":/player/skin/%1.png").arg(QLatin1String(Name)));
  if (picture.isNull())
    throw std::runtime_error(std::string("The player skin has no picture ") + Name);
  return picture;
}

QPixmap TInternalPlayerFrame::tinted(const QPixmap &Picture) const
{
  if (FHue < 0 || Picture.isNull())
    return Picture;
  QImage image;
  TBlendBitmapHelper::TintBitmap(Picture.toImage(), image, kTintStrength, FHue);
  return QPixmap::fromImage(image);
}

void TInternalPlayerFrame::LoadSkin()
{
  FLeftImage->setPixmap(tinted(skinPicture("IDI_PL_LEFT")));
  FMainPicture = skinPicture("IDI_PL_MAIN");
  FMainImage->setPixmap(tinted(FMainPicture));
  FRightImage->setPixmap(tinted(skinPicture("IDI_PL_RIGHT")));
  FTimeDisplay->SetPicture(tinted(skinPicture("IDI_TIMEBACK")));
  FPreviousButton->SetPicture(tinted(skinPicture("IDI_PREV_BUTTON")));
  FPlayButton->SetPicture(tinted(skinPicture("IDI_PLAY_BUTTON")));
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
  layoutControls();
}

void TInternalPlayerFrame::ApplyHue(int Hue)
{
  FHue = Hue;
  LoadSkin();
  ShowNoPicture();
  // The text colour of the default theme is the strip's dark blue.
  setTextColor(Hue < 0 ? QColor(27, 38, 114) : ToQColor(TBlendBitmapHelper::TintColor(Hue, kTintStrength)));
  update();
}

void TInternalPlayerFrame::setTextColor(const QColor &Color)
{
  FTextColor = Color;
  FTimeDisplay->SetFontColor(TVXAClassHelper::RGBColor(Color.red(), Color.green(), Color.blue()));
  for (QLabel *label : {static_cast<QLabel *>(FTitleLabel), static_cast<QLabel *>(FInfoLabel)}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Color);
    label->setPalette(palette);
  }
}

void TInternalPlayerFrame::SetColorTheme(int Theme)
{
  if (TRegLumora *store = settings())
    store->SetPlayerTheme(Theme);
  FColorTheme = Theme;
  for (QAction *item : FThemeGroup->actions())
    item->setChecked(item->data().toInt() == Theme);
  if (Theme >= 0 && Theme < int(std::size(kThemes)))
    ApplyHue(kThemes[Theme].Hue);
}

void TInternalPlayerFrame::SetColorThemeMenuVisible(bool Visible) { FColorThemesMenu->menuAction()->setVisible(Visible); }

void TInternalPlayerFrame::ShowNoPicture()
{
  FMiniImage->setPixmap(tinted(skinPicture("IDI_IP_NO_IMAGE")));
  FMiniImage->setToolTip(QString());
  FMiniImage->unsetCursor();
  TAbstractPlayer *current = player();
  if (!current || !current->IsPlaying())
    FRating->SetRating(0);
  FPictureLoaded = false;
}

void TInternalPlayerFrame::SetAlbumPicture(const QPixmap &Picture, const QString &PictureFile)
{
  if (Picture.isNull())
    return;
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
  if (!FPictureLoaded || picture.isNull())
    return;
  if (FEnlarged)
    FEnlarged->close();
  FEnlarged = new TThumbnailHintImage(this);
  FEnlarged->SetPictureFile(FPictureFile);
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
    FPlayerMode = Value;
    FindOwnAction(QStringLiteral("PlayerModeAction"))->setVisible(!Value);
    FindOwnAction(QStringLiteral("StandardModeAction"))->setVisible(Value);
  }
  if (!Value)
    FRightImage->unsetCursor();
}

bool TInternalPlayerFrame::playerModePress(QWidget *Control, QPoint Position)
{
  if (!FCompactWindow)
    return false;
  const bool resize = Control == FRightImage && Position.x() >= kResizeBandLeft && Position.x() <= kResizeBandRight &&
                      Position.y() >= 0 && Position.y() <= DesignedHeight;
  if (FServices.StartSystemMove)
    return FServices.StartSystemMove(resize);
  QWindow *handle = window()->windowHandle();
  if (!handle)
    return false;
  return resize ? handle->startSystemResize(Qt::RightEdge) : handle->startSystemMove();
}

bool TInternalPlayerFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FLastFmButton && Event->type() == QEvent::ToolTip) {
    showLastFmHint();
    return true;
  }
  // The keys held with the click on a transport button, as the click reports it.
  if ((Watched == FPreviousButton || Watched == FNextButton) &&
      (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease))
    FClickModifiers = static_cast<QMouseEvent *>(Event)->modifiers();
  if (Watched == FMiniImage) {
    if (Event->type() == QEvent::ContextMenu) {
      FMiniImageMenu->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
      return true;
    }
    if (Event->type() == QEvent::MouseButtonDblClick) {
      ViewOriginalPicture();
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
      if (press->button() == Qt::LeftButton && playerModePress(control, press->position().toPoint()))
        return true;
      break;
    }
    case QEvent::MouseButtonDblClick:
      TogglePlayerMode();
      return true;
    case QEvent::MouseMove:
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
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}

// ============================================================================ events

TAbstractPlayer *TInternalPlayerFrame::player() const
{
  return L2Global() ? dynamic_cast<TAbstractPlayer *>(L2Global()->GetPlayer()) : nullptr;
}

void TInternalPlayerFrame::runAction(const char *Name)
{
  if (QAction *action = FServices.Action ? FServices.Action(QLatin1String(Name)) : nullptr; action && action->isEnabled())
    action->trigger();
}

// ============================================================================ transport

void TInternalPlayerFrame::previousButtonClick()
{
  if (session() && session()->WinampPlayer() && FServices.Action)
    for (const char *name : {"NextAction", "PreviousAction"})
      if (QAction *action = FServices.Action(QLatin1String(name)))
        action->setEnabled(true);
  runAction(shiftHeld() ? "RewindAction" : "PreviousAction");
}

bool TInternalPlayerFrame::shiftHeld() const
{
  return (FClickModifiers | QGuiApplication::keyboardModifiers()) & Qt::ShiftModifier;
}

void TInternalPlayerFrame::nextButtonClick()
{
  runAction(shiftHeld() ? "ForwardAction" : "NextAction");
}

void TInternalPlayerFrame::playButtonClick() { runAction(FPlayButton->Toggled() ? "PauseAction" : "PlayAction"); }

void TInternalPlayerFrame::PlayerStateChanged()
{
  TAbstractPlayer *current = player();
  if (current && current->IsPlaying()) {
    FPlayButton->SetToggled(false);
    FPlayButton->setToolTip(miscText(msPlayHint, "Pause"));
  } else {
    FPlayButton->SetToggled(true);
    FPlayButton->setToolTip(miscText(msPauseHint, "Play"));
  }
}

void TInternalPlayerFrame::muteButtonClick()
{
  TAbstractPlayer *current = player();
  if (FMuteButton->Toggled()) {
    if (current)
      current->Unmute();
    FMuteButton->setToolTip(miscText(msMuteHint, "Mute"));
  } else {
    if (current)
      current->Mute();
    FMuteButton->setToolTip(miscText(msUnmuteHint, "Unmute"));
  }
}

// ============================================================================ sliders and time

void TInternalPlayerFrame::positionChanged()
{
  if (TAbstractPlayer *current = player())
    current->SetPosition(FPosSlider->Position());
}

void TInternalPlayerFrame::positionTracking()
{
  TAbstractPlayer *current = player();
  if (!current)
    return;
  const int at = FPosSlider->Position();
  FTimeDisplay->SetCaption(FTimeMode == 0 ? current->GetTimeTextFor(at) : current->GetRemainingTextFor(at));
}

void TInternalPlayerFrame::volumeChanged()
{
  if (TAbstractPlayer *current = player())
    current->SetVolume(FVolSlider->Position());
}

void TInternalPlayerFrame::volumeStartTracking()
{
  FSavedTimeCaption = FTimeDisplay->Caption();
  FSavedTimeVisible = FTimeDisplay->isVisible();
  FTimeDisplay->setVisible(true);
}

void TInternalPlayerFrame::volumeTracking()
{
  FTimeDisplay->SetCaption(
    Format(QStringLiteral("Volume: %d%%"), {roundedPercent(FVolSlider->Position() / 255.0 * 100.0)}));
}

void TInternalPlayerFrame::volumeEndTracking()
{
  FTimeDisplay->SetCaption(FSavedTimeCaption);
  FTimeDisplay->setVisible(FSavedTimeVisible);
  FMuteButton->SetToggled(true);
  FMuteButton->repaint();
}

void TInternalPlayerFrame::timeDisplayClick()
{
  FTimeMode = FTimeMode == 0 ? 1 : 0;
  if (TRegLumora *store = settings())
    store->SetPlayerTimeMode(FTimeMode);
}

void TInternalPlayerFrame::setTimeToggle(bool Enabled)
{
  FTimeDisplay->setProperty("toggles", Enabled);
  FTimeDisplay->setToolTip(Enabled ? QStringLiteral("Toggle elapsed/remaining time") : QString());
  if (Enabled)
    FTimeDisplay->setCursor(Qt::PointingHandCursor);
  else
    FTimeDisplay->unsetCursor();
}

void TInternalPlayerFrame::EnableSliders(bool Playing)
{
  TAbstractPlayer *current = player();
  const bool stream = current && current->IsStream();
  FPosSlider->setEnabled(Playing && !stream);
  if (stream)
    FPosSlider->SetPosition(0);
  FVolSlider->setEnabled(true);
}

void TInternalPlayerFrame::VolumeChanged()
{
  if (TAbstractPlayer *current = player(); current && !FVolSlider->IsTracking())
    FVolSlider->SetPosition(current->GetVolume());
}

void TInternalPlayerFrame::UpdatePosition(bool Force, bool KeepCounters)
{
  TAbstractPlayer *current = player();
  if (!current)
    return;
  if (current->IsStream()) {
    FTimeDisplay->SetCaption(current->GetPositionText());
    return;
  }
  if (!FPosSlider->IsTracking() && !FVolSlider->IsTracking()) {
    if (FPosSlider->Maximum() < 0 || FPosSlider->Maximum() != current->GetLength())
      FPosSlider->SetMaximum(current->GetLength());
    FPosSlider->SetPosition(current->GetPosition());
    FTimeDisplay->SetCaption(FTimeMode == 0 ? current->GetTimeText() : current->GetRemainingText());
  }
  if (!FHasCuePoints || !current->CueHandler().Active())
    return;
  const int index = current->GetCurrentCueIndex();
  if (index == FLastCueIndex && !Force)
    return;
  FLastCueIndex = index;
  BuildSubtracksMenu(index);
  FRating->SetRating(quint8(TVXAClassHelper::ByteToRatingValue(current->CueHandler().GetRating(index))));
  NowPlayingTexts().LoadCuePoint(index);
  const QString title = NowPlayingTexts().CuePointTitleText(index);
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  try {
    PublishTitle();
  } catch (const std::exception &error) {
    LogMessage(QStringLiteral("PublishTitle: ") + QString::fromUtf8(error.what()), llInfo, true);
  }
  notify(evShowNowPlayingAlert);
  notify(evCueIndexChanged, index);
  if (!KeepCounters)
    current->RestartCueCounting(0);
  sendLyricsRequest();
}

// ============================================================================ track texts

void TInternalPlayerFrame::TrackChanged(bool PictureLoaded, const QString &PictureFile)
{
  TAbstractPlayer *current = player();
  FHasCuePoints = false;
  FLastCueIndex = -1;
  RefreshInfo();
  const QString cueText = NowPlayingTexts().Subtracks();
  if (current && !cueText.isEmpty()) {
    current->CueHandler().LoadFromText(cueText);
    FHasCuePoints = current->CueHandler().HasTimedEntries();
    BuildSubtracksMenu(0);
    FSubtracksButton->setEnabled(true);
  } else {
    if (current)
      current->CueHandler().LoadFromText(QString());
    FSubtracksButton->setEnabled(false);
    FSubtracksMenu->clear();
  }
  if (current)
    current->HasCuePoints = FHasCuePoints;
  const bool stream = current && current->IsStream();
  QString title;
  if (FHasCuePoints) {
    NowPlayingTexts().LoadCuePoint(0);
    title = NowPlayingTexts().CuePointTitleText(0);
    FRating->SetRating(quint8(TVXAClassHelper::ByteToRatingValue(current->CueHandler().GetRating(0))));
  } else {
    title = NowPlayingTexts().TitleText();
    if (stream) {
      FRating->SetRating(0);
      FRating->setEnabled(false);
      setTimeToggle(false);
    } else {
      FRating->SetRating(quint8(TVXAClassHelper::ByteToRatingValue(quint8(qBound(0, NowPlayingTexts().Values().Rating, 255)))));
      FRating->setEnabled(true);
      setTimeToggle(true);
    }
  }
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  PublishTitle();
  FPictureLoaded = PictureLoaded;
  FPictureFile = PictureFile;
  if (!PictureFile.isEmpty() && QFileInfo(PictureFile).isFile()) {
    FMiniImage->setCursor(Qt::PointingHandCursor);
  } else {
    if (!PictureLoaded)
      ShowNoPicture();
    FMiniImage->setToolTip(QString());
    FMiniImage->unsetCursor();
  }
  if (FHasCuePoints && current)
    NowPlayingTexts().LoadCuePoint(current->GetCurrentCueIndex());
  sendLyricsRequest();
  FTimeDisplay->setVisible(true);
  FTimeDisplay->raise();
}

void TInternalPlayerFrame::StreamTitleChanged(const QString &Title)
{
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
  if (Code == evAlbumPictureChanged) {
    if (TAbstractPlayer *current = player(); current && !current->GetFileName().isEmpty() && !current->IsStream())
      NowPlayingTexts().AlbumPictureChanged(Value.toInt());
    return;
  }
  // The collection changed: what the strip says of the playing track may be out of date.
  if (Code == evRefresh)
    if (TAbstractPlayer *current = player(); current && !current->GetFileName().isEmpty() && !current->IsStream() &&
                                             NowPlayingTexts().Reload()) {
      RefreshTitle();
      RefreshInfo();
      NowPlayingTexts().Publish(false);
    }
}

void TInternalPlayerFrame::RefreshTitle()
{
  TAbstractPlayer *current = player();
  const QString title = FHasCuePoints && current && current->CueHandler().Active()
                          ? NowPlayingTexts().CuePointTitleText(current->GetCurrentCueIndex())
                          : NowPlayingTexts().TitleText();
  FTitleLabel->setText(title);
  FTitleLabel->setToolTip(title);
  PublishTitle();
}

void TInternalPlayerFrame::RefreshQueuePlace()
{
  static const QRegularExpression place(QStringLiteral("^\\d+/\\d+\\. "));
  const QString shown = FTitleLabel->text();
  const QString now = NowPlayingTexts().QueuePlace();
  if (now.isEmpty() || !place.match(shown).hasMatch())
    return;
  QString title = shown;
  title.replace(place, now);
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
  if (FindOwnAction(QStringLiteral("EqualizerActiveAction"))->isChecked())
    info += QStringLiteral(" (EQ Active)");
  FInfoLabel->setText(info);
  FInfoLabel->setToolTip(info);
}

void TInternalPlayerFrame::ShowNoTrack()
{
  FTitleLabel->setText(QLatin1String(kNoTrackPlaying));
  FTitleLabel->setToolTip(QString());
  FInfoLabel->setText(QString());
  FInfoLabel->setToolTip(QString());
  FTimeDisplay->SetCaption(QLatin1String(kNoTime));
  PublishTitle();
  NowPlayingTexts().Publish(true);
}

// The queue ran out: the strip reads as it does before anything was played.
void TInternalPlayerFrame::PlaybackEnded()
{
  ShowNoTrack();
  ShowNoPicture();
  FPosSlider->SetPosition(0);
  EnableSliders(false);
}

void TInternalPlayerFrame::PublishTitle()
{
  TAbstractPlayer *current = player();
  TLumoraSession *state = session();
  const QString label = FTitleLabel->text();
  if (label != QLatin1String(kNoTrackPlaying)) {
    QString text;
    if ((current && current->IsStream()) || NowPlayingTexts().ArtistTitleText() != NowPlayingTexts().UnknownArtistTitle())
      text = label;
    else
      text = current ? current->GetFileName() : QString();
    if (internalPlayerActive())
      notify(evTitlePublished, text);
    if (state)
      state->SetScrollTitle(QStringLiteral(" *** ") + text);
    qApp->setProperty("applicationHint", FTitleLabel->toolTip() + QLatin1Char('\r') + FInfoLabel->toolTip());
  } else {
    const QString hint = QStringLiteral("Lumora Music Manager 2007 - ") + QLatin1String(kNoTrackPlaying);
    qApp->setProperty("applicationHint", hint);
    if (internalPlayerActive())
      notify(evTitlePublished, label);
    if (state)
      state->SetScrollTitle(QStringLiteral(" *** ") + hint);
  }
  if (state)
    state->SetTitleScrollPos(0);
  // The desktop's now-playing text: title, artist and album of the playing track.
  NowPlayingTexts().Publish(false);
}

void TInternalPlayerFrame::sendLyricsRequest()
{
  if (!FLyrics || !internalPlayerActive() || !session() || !session()->BASSUseEvilLyrics())
    return;
  FLyrics->FindLyrics(NowPlayingTexts().Artist(), NowPlayingTexts().Title());
}

// ============================================================================ subtracks

void TInternalPlayerFrame::BuildSubtracksMenu(int CheckedIndex)
{
  FSubtracksMenu->clear();
  TAbstractPlayer *current = player();
  if (!current)
    return;
  const TCUEPointsHandler &cue = current->CueHandler();
  for (int i = 0; i < cue.GetCount(); ++i) {
    QString caption = cue.GetDisplayTitle(i).replace('&', QStringLiteral("&&"));
    if (FHasCuePoints)
      caption = Format(QStringLiteral("%s [%s]"), {caption, cue.GetLengthText(i)});
    QAction *item = FSubtracksMenu->addAction(caption);
    item->setToolTip(cue.GetLengthText(i));
    item->setData(i - 1);
    item->setProperty("ratingImage", TVXAClassHelper::ByteToRatingValue(cue.GetRating(i)));
    item->setCheckable(true);
    item->setChecked(i == CheckedIndex);
    if (FHasCuePoints)
      connect(item, &QAction::triggered, this, [this, tag = i - 1] { SubtrackItemClick(tag); });
  }
}

void TInternalPlayerFrame::SubtrackItemClick(int Tag)
{
  TAbstractPlayer *current = player();
  if (!current)
    return;
  int seconds = current->CueHandler().GetEnd(Tag);
  if (seconds > 0)
    seconds += 1;
  current->SetPosition(qMax(0, seconds));
  BuildSubtracksMenu(current->GetCurrentCueIndex());
}

// ============================================================================ options

void TInternalPlayerFrame::equalizerActiveExecute()
{
  QAction *action = FindOwnAction(QStringLiteral("EqualizerActiveAction"));
  const bool on = action->isChecked();
  if (TRegLumora *store = settings())
    store->SetEqualizer(on);
  FEqualizerButton->SetToggled(on);
  if (auto *builtIn = dynamic_cast<TBassPlayer *>(player())) {
    builtIn->SetEqualizerEnabled(on);
    if (on)
      builtIn->ApplyEqualizer();
    else
      builtIn->DisableEqualizer();
  }
  RefreshInfo();
}

void TInternalPlayerFrame::toggleCrossfadeExecute()
{
  const bool on = FindOwnAction(QStringLiteral("ToggleCrossfadeAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetBASSUseCrossfader(on);
  FCrossfadeButton->SetToggled(on);
  if (auto *builtIn = dynamic_cast<TBassPlayer *>(player()))
    builtIn->UseCrossfader = on;
}

void TInternalPlayerFrame::toggleLyricsExecute()
{
  const bool on = FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetBASSUseEvilLyrics(on);
  if (session())
    session()->SetBASSUseEvilLyrics(on);
}

void TInternalPlayerFrame::lastFMActiveExecute()
{
  const bool on = FindOwnAction(QStringLiteral("LastFMActiveAction"))->isChecked();
  if (TRegLumora *store = settings())
    store->SetUseLastFM(on);
  if (session())
    session()->SetLastFMActive(on);
  UpdateLastFMState(on);
}

void TInternalPlayerFrame::UpdateLastFMState(bool Active)
{
  Q_UNUSED(Active);
  const bool on = session() && session()->LastFMActive();
  QAction *action = FindOwnAction(QStringLiteral("LastFMActiveAction"));
  action->setVisible(internalPlayerActive());
  action->setChecked(on);
  FLastFmButton->SetToggled(on);
  FindOwnAction(QStringLiteral("ViewLastFMProfileAction"))->setVisible(on);
}

void TInternalPlayerFrame::showLastFmHint()
{
  // While the submission is on, the hint is its status, renewed every second.
  QString hint = miscText(msLastFmHint, "Last.fm/Audioscrobbler");
  if (FLastFmButton->Toggled() && FServices.LastFMStatusText) {
    hint = FServices.LastFMStatusText().trimmed();
    FLastFmHintTimer->start();
  }
  FLastFmButton->setToolTip(hint);
  QToolTip::showText(QCursor::pos(), hint, FLastFmButton);
}

void TInternalPlayerFrame::viewLastFMProfile()
{
  TRegLumora *store = settings();
  if (!store)
    return;
  const QString user = TVXAClassHelper::URLEncode(store->GetLastFMUsername(), false);
  QString base = LastFMProfileBaseURL();
  while (base.endsWith('/'))
    base.chop(1);
  TL2Global::ShellOpen(base + Format(QStringLiteral("/user/%s/"), {user}));
}

void TInternalPlayerFrame::UpdateSettings()
{
  TRegLumora *store = settings();
  if (!store)
    return;
  QAction *crossfade = FindOwnAction(QStringLiteral("ToggleCrossfadeAction"));
  QAction *lyrics = FindOwnAction(QStringLiteral("ToggleEvilLyricsAction"));
  crossfade->setChecked(store->GetBASSUseCrossfader());
  FCrossfadeButton->SetToggled(store->GetBASSUseCrossfader());
  lyrics->setChecked(store->GetBASSUseEvilLyrics());
  FindOwnAction(QStringLiteral("ViewLastFMProfileAction"))->setVisible(session() && session()->LastFMActive());
  const bool builtIn = session() && session()->UseBassPlayer();
  crossfade->setEnabled(builtIn);
  FCrossfadeButton->setEnabled(builtIn);
  lyrics->setEnabled(builtIn);
}

void TInternalPlayerFrame::SetEqualizerAvailable(bool Value)
{
  FEqualizerMenu->menuAction()->setVisible(Value);
  FEqualizerButton->setEnabled(Value);
  FCrossfadeButton->setEnabled(Value);
}

void TInternalPlayerFrame::SetCrossfadeActive(bool Value)
{
  FXFadeActiveImage->setVisible(Value);
  FCrossfadeButton->setVisible(!Value);
}

// ============================================================================ rating and tools

void TInternalPlayerFrame::SetRating(int Rating)
{
  TAbstractPlayer *current = player();
  if (!current || !QFileInfo(current->GetFileName()).isFile())
    return;
  FPresetRating = true;
  FPresetRatingValue = qBound(0, Rating, 10);
  ratingClick();
  FPresetRating = false;
}

void TInternalPlayerFrame::ratingClick()
{
  // The stars show what the track has: a new rating shows once something stores it.
  if (!FServices.RateTrack)
    return;
  const int rating = FPresetRating ? FPresetRatingValue : FRating->TrackedRating();
  if (FServices.RateTrack(rating))
    FRating->SetRating(quint8(rating));
}

void TInternalPlayerFrame::AddUpdatePicture()
{
  if (!FServices.PlayingAlbumFolder || !FServices.SetPicture)
    return;
  const QString folder = FServices.PlayingAlbumFolder();
  if (folder.isEmpty())
    return;
  const QString file = FServices.AskPictureFile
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

void TInternalPlayerFrame::editFile(bool Spreadsheet)
{
  TAbstractPlayer *current = player();
  const QString file = current ? current->GetFileName() : QString();
  if (file.isEmpty())
    return;
  int id = NowPlayingTexts().Values().DetailId;
  if (id == -1 && FServices.DetailIdByFileName)
    id = FServices.DetailIdByFileName(file);
  if (id != -1 && FServices.EditTags)
    FServices.EditTags(file, id, Spreadsheet);
}

QString TInternalPlayerFrame::NowPlayingInformation() const
{
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("*** Lumora Music Manager 2007 now Playing ***") + crlf;
  TAbstractPlayer *current = player();
  if (!current || current->GetFileName().isEmpty())
    return text + QStringLiteral("No file playing");
  const auto positionAndVolume = [this] {
    const QString volume = Format(QStringLiteral("%d%%"), {roundedPercent(FVolSlider->Position() / 2.56)});
    return Format(QStringLiteral("Position: %s, Volume: %s"), {FTimeDisplay->Caption(), volume});
  };
  const auto ratingLine = [this, &crlf] {
    const int rating = FRating->Rating();
    return rating > 0 ? crlf + Format(QStringLiteral("My rating: %.1f stars"), {rating / 2.0}) : QString();
  };
  const QString info = NowPlayingTexts().InfoText();
  if (FHasCuePoints && current->CueHandler().Active())
    return text + NowPlayingTexts().CuePointTitleText(current->GetCurrentCueIndex()) + crlf + info + crlf + positionAndVolume() +
           ratingLine();
  if (current->IsStream())
    return text + NowPlayingTexts().TitleText() + crlf + info + crlf;
  text += NowPlayingTexts().TitleText() + crlf + info + crlf + positionAndVolume();
  const double gain = NowPlayingTexts().Values().GainFactor;
  if (gain != 1.0)
    text += Format(QStringLiteral(". %.4g%% volume gain."), {(gain - 1.0) * 100.0});
  return text + ratingLine();
}

void TInternalPlayerFrame::CopyNowPlayingInformation() { QGuiApplication::clipboard()->setText(NowPlayingInformation()); }
