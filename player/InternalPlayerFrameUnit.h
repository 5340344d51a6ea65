#pragma once

#include "core/seams/HookSetUnit.h"
#include "player/PlayerTrackEditsUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"

#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTimer;
class TAbstractPlayer;
class TInternalPlayerMenu;
class TInternalPlayerSkin;
class TInternalPlayerTransport;
class TEllipsLabel;
class TThumbnailHintImage;
class TVXABitmapButton;
class TVXAGraphicPanel;
class TVXAGraphicSlider;
class TVXARatingControl;
class IELAutoObject;

// The hue of a player colour theme (0 Default .. 7 Pink): -1 for Default and for a number outside
// the table. The equalizer window tints with the same table.
int PlayerThemeHue(int Theme);

// The player strip of the main window: transport buttons, position and volume sliders, the time
// display, the title and info lines of the playing track, rating stars, the album picture, mute,
// last.fm, equalizer, cross-fade and subtracks buttons and its popup menu; drawn from the skin
// pictures, tinted with the colour theme. It talks to the current player of the application
// object, to the action list for the transport, and to the now-playing metadata for its texts.
// The strip makes the controls and the actions, lays them out and shows the playing track's texts;
// its looks and window modes, its transport and its popup menu with the options are classes of
// their own that it owns (Skin(), Transport(), Menu()).
class TInternalPlayerFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // What the strip needs of the main window; unset members do nothing.
  struct TServices
  {
    // The action list's command of that name (PlayAction, PauseAction, ...).
    std::function<QAction *(const QString &Name)> Action;
    // Fills "Add to Playlist", "Play Playlist" and "Play Smart Playlist".
    std::function<void(QMenu *Add, QMenu *Play, QMenu *Smart)> FillPlaylistMenus;
    // Opens the tag editor (or the spreadsheet editor) on one stored track.
    std::function<void(const QString &File, int DetailId, bool Spreadsheet)> EditTags;
    std::function<int(const QString &File)> DetailIdByFileName;
    std::function<void()> ShowEqualizer;
    // The main window stays on top of other windows, or not.
    std::function<void(bool OnTop)> SetStayOnTop;
    // The desktop's own move (or resize from the right edge) of the compact window; true when
    // the window manager took it over. Unset: the window's own request to the window manager.
    TOptionalHook<bool(bool Resize)> StartSystemMove;
    // A rating (0..10) for the playing track, from the stars or the rating chords; true when it
    // was stored.
    std::function<bool(int Rating)> RateTrack;
    // The genre (empty: cleared), popularity (0..10) and quality (0..5) of the playing track.
    std::function<bool(const QString &Genre)> SetGenre;
    std::function<bool(int Popularity)> SetPopularity;
    std::function<bool(int Quality)> SetQuality;
    // The collection's genres for "Set Genre"; unset: the menu holds only its commands.
    std::function<TGenreMenuRows()> GenreRows;
    // The small picture's menu. The playing album's folder (empty: the track has no album), a new
    // picture for the album, and none.
    std::function<QString()> PlayingAlbumFolder;
    std::function<bool(const QString &PictureFile)> SetPicture;
    std::function<bool()> RemovePicture;
    // Asks for a picture file in Folder; unset: the file dialog.
    TOptionalHook<QString(const QString &Folder)> AskPictureFile;
    // The last.fm submission's status, the hint of the last.fm button while it is down.
    std::function<QString()> LastFMStatusText;
    // The folder the lyrics bridge is loaded from (ending with "/"); empty: the program's.
    QString PluginFolder;
    LUMORA_HOOKS(TServices, Action, FillPlaylistMenus, EditTags, DetailIdByFileName, ShowEqualizer, SetStayOnTop,
                 StartSystemMove, RateTrack, SetGenre, SetPopularity, SetQuality, GenreRows, PlayingAlbumFolder,
                 SetPicture, RemovePicture, AskPictureFile, LastFMStatusText, PluginFolder)
  };

  static constexpr int DesignedWidth = 770;
  static constexpr int DesignedHeight = 50;

  explicit TInternalPlayerFrame(TServices Services);
  ~TInternalPlayerFrame() override;

  QString GetViewCaption() const override { return QStringLiteral("Player"); }
  // The options changed: cross-fade and lyrics checks from the settings, what the player offers.
  void UpdateSettings() override;
  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;

  // ---- What the main window calls
  void TrackChanged(bool PictureLoaded, const QString &PictureFile);
  void StreamTitleChanged(const QString &Title);
  void RefreshTitle();
  // Entries were added, removed or moved: the title leads with the playing entry's new place in the
  // queue; the track's texts stay as they are.
  void RefreshQueuePlace();
  void RefreshInfo();
  void ShowNoTrack();
  // The small picture shows the playing album's picture (not the empty-album one).
  bool PictureLoaded() const { return FPictureLoaded; }
  // Playback ended: "No Track Playing", no picture, the position at 0.
  void PlaybackEnded();
  QMenu *MiniImageMenu() const { return FMiniImageMenu; }
  // Resting the mouse on the small picture shows it enlarged above it after a pause (the timer
  // runs while the mouse is on a loaded picture); the enlarged window closes when the mouse leaves.
  QTimer *HintTimer() const { return FHintTimer; }

  // ---- The strip's parts: its looks and window modes, its transport, its popup menu and options
  TInternalPlayerSkin &Skin() const { return *FSkin; }
  TInternalPlayerTransport &Transport() const { return *FTransport; }
  TInternalPlayerMenu &Menu() const { return *FMenu; }

  // ---- The popup menu's commands on the playing track's texts
  void CopyNowPlayingInformation();
  QString NowPlayingInformation() const;
  void PublishTitle();

  // ---- Parts of the strip (tests, the main window)
  TEllipsLabel *TitleLabel() const { return FTitleLabel; }
  TEllipsLabel *InfoLabel() const { return FInfoLabel; }
  TVXAGraphicPanel *TimeDisplay() const { return FTimeDisplay; }
  TVXAGraphicSlider *PositionSlider() const { return FPosSlider; }
  TVXAGraphicSlider *VolumeSlider() const { return FVolSlider; }
  TVXABitmapButton *PlayButton() const { return FPlayButton; }
  TVXABitmapButton *PreviousButton() const { return FPreviousButton; }
  TVXABitmapButton *NextButton() const { return FNextButton; }
  TVXABitmapButton *StopButton() const { return FStopButton; }
  TVXABitmapButton *MuteButton() const { return FMuteButton; }
  TVXABitmapButton *LastFmButton() const { return FLastFmButton; }
  TVXABitmapButton *EqualizerButton() const { return FEqualizerButton; }
  TVXABitmapButton *CrossfadeButton() const { return FCrossfadeButton; }
  TVXABitmapButton *SubtracksButton() const { return FSubtracksButton; }
  TVXARatingControl *RatingControl() const { return FRating; }
  QLabel *MiniImage() const { return FMiniImage; }
  QLabel *LeftImage() const { return FLeftImage; }
  QLabel *MainImage() const { return FMainImage; }
  QLabel *RightImage() const { return FRightImage; }
  QLabel *CrossfadeActiveImage() const { return FXFadeActiveImage; }
  QMenu *PopupMenu() const { return FPopupMenu; }
  QMenu *SubtracksMenu() const { return FSubtracksMenu; }
  QAction *FindOwnAction(const QString &Name) const;
  bool HasLyricsObject() const { return FLyrics != nullptr; }
  bool HasCuePoints() const { return FHasCuePoints; }
  int TimeMode() const { return FTimeMode; }

protected:
  void resizeEvent(QResizeEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  friend class TInternalPlayerSkin;
  friend class TInternalPlayerTransport;
  friend class TInternalPlayerMenu;

  void buildControls();
  void buildActions();
  void layoutControls();
  void sendLyricsRequest();
  void runAction(const char *Name);
  TAbstractPlayer *player() const;

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TInternalPlayerFrame::TServices"), FServices};
  std::unique_ptr<IELAutoObject> FLyrics;

  QLabel *FLeftImage = nullptr;
  QLabel *FMainImage = nullptr;
  QLabel *FRightImage = nullptr;
  TEllipsLabel *FTitleLabel = nullptr;
  TEllipsLabel *FInfoLabel = nullptr;
  QLabel *FXFadeActiveImage = nullptr;
  QLabel *FMiniImage = nullptr;
  TVXABitmapButton *FPreviousButton = nullptr;
  TVXABitmapButton *FPlayButton = nullptr;
  TVXABitmapButton *FStopButton = nullptr;
  TVXABitmapButton *FNextButton = nullptr;
  TVXABitmapButton *FMuteButton = nullptr;
  TVXABitmapButton *FLastFmButton = nullptr;
  TVXABitmapButton *FEqualizerButton = nullptr;
  TVXABitmapButton *FCrossfadeButton = nullptr;
  TVXABitmapButton *FSubtracksButton = nullptr;
  TVXARatingControl *FRating = nullptr;
  TVXAGraphicSlider *FPosSlider = nullptr;
  TVXAGraphicSlider *FVolSlider = nullptr;
  TVXAGraphicPanel *FTimeDisplay = nullptr;

  // The popup menu and the menus of it that other parts of the strip show or check.
  QMenu *FPopupMenu = nullptr;
  QMenu *FSubtracksMenu = nullptr;
  QMenu *FColorThemesMenu = nullptr;
  QMenu *FMiniImageMenu = nullptr;
  QAction *FAlwaysOnTopItem = nullptr;
  QActionGroup *FThemeGroup = nullptr;
  QList<QAction *> FActions;

  quint8 FTimeMode = 0;
  bool FHasCuePoints = false;
  int FLastCueIndex = -1;
  bool FPictureLoaded = false;
  QString FPictureFile;
  Qt::KeyboardModifiers FClickModifiers;
  QTimer *FLastFmHintTimer = nullptr;
  QTimer *FHintTimer = nullptr;

  std::unique_ptr<TInternalPlayerSkin> FSkin;
  std::unique_ptr<TInternalPlayerTransport> FTransport;
  std::unique_ptr<TInternalPlayerMenu> FMenu;
};
