#pragma once

// The small windows of the album commands that reach the information plug-ins: the choice
// between an album's original picture and its thumbnail ("Select Picture"), the information
// download ("Download Information") and the progress of a fetch for many albums ("Searching For
// Pictures").

#include "plugins/PluginTypesHelperUnit.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TPluginController;
struct TAlbumCommandServices;

// "Select Picture": the original picture file (1), offered only when allowed, or the stored
// thumbnail (2); 0 when cancelled.
class TSelectAlbumPictureForm : public QDialog
{
  Q_OBJECT

public:
  enum TChoice { pcCancelled = 0, pcOriginal = 1, pcThumbnail = 2 };

  TSelectAlbumPictureForm(bool AllowOriginal, bool ApplyToFiles, bool ToFolder, QWidget *Parent = nullptr);

  // Saving to the tags of the files (ApplyToFiles: of every checked album).
  static int Execute(bool AllowOriginal, bool ApplyToFiles, QWidget *Parent = nullptr);
  // The same choice worded for saving into the album folder.
  static int ExecuteThumbnailOnly(bool AllowOriginal, QWidget *Parent = nullptr);

  int Choice() const;
  QRadioButton *OriginalButton() const { return FOriginal; }
  QRadioButton *ThumbnailButton() const { return FThumbnail; }

private:
  QRadioButton *FOriginal = nullptr;
  QRadioButton *FThumbnail = nullptr;
};

// The plug-in host as the download dialog asks it; a test puts a stand-in in its place.
struct TPluginQueryHost
{
  std::function<int()> PluginCount;
  std::function<void(const QString &Artist, const QString &Album, int AlbumID, TAlbumInformationResult &Result)> QueryAlbum;

  static TPluginQueryHost Of(TPluginController &Plugins);
};

// "Download Information": which lookup to run, with the artist and album it is about. Only the
// allowed kinds can be chosen, the first allowed one is preset; without plug-ins nothing can be
// run.
class TPluginQueryExForm : public QDialog
{
  Q_OBJECT

public:
  // The kinds in the dialog's order.
  enum TKind { qkAlbum = 1, qkArtist = 2, qkLyrics = 3, qkTracks = 4, qkAudioCD = 5 };
  struct TAllowed
  {
    bool ArtistInformation = false, AlbumInformation = false, Lyrics = false, TrackInformation = false, AudioCD = false;
    static TAllowed AlbumOnly()
    {
      TAllowed allowed;
      allowed.AlbumInformation = true;
      return allowed;
    }
  };

  TPluginQueryExForm(const TAllowed &Allowed, int PluginCount, const QString &Artist, const QString &Album, QWidget *Parent = nullptr);

  // Shows the dialog for one album and on OK runs the chosen query; false when cancelled.
  static bool ExecuteQuery(const TPluginQueryHost &Host, const TAllowed &Allowed, const QString &Artist, int AlbumID,
                           const QString &Album, TAlbumInformationResult &Result, QWidget *Parent = nullptr);
  // Shows the dialog only to confirm the kind for a run over many albums; true on OK.
  static bool ExecuteOptions(const TPluginQueryHost &Host, const TAllowed &Allowed, QWidget *Parent = nullptr);
  // Runs one lookup without the dialog; only album information (kind 1) is asked of the host.
  // Silent: no busy cursor. False for another kind or without plug-ins.
  static bool RunQuery(const TPluginQueryHost &Host, int Kind, const QString &Artist, int AlbumID, const QString &Album,
                       bool Silent, TAlbumInformationResult &Result);

  int Kind() const;
  QPushButton *OkButton() const { return FOk; }
  QRadioButton *KindButton(int Kind) const;

private:
  QButtonGroup *FKinds = nullptr;
  QPushButton *FOk = nullptr;
};

// "Searching For Pictures": one window at a time with three status lines, a bar and a Cancel
// button that sets its cancel flag.
class TMassAlbumGetterForm : public QDialog
{
  Q_OBJECT

public:
  // The window, made on the first call.
  static TMassAlbumGetterForm &Instance(QWidget *Parent = nullptr);
  // The window when one is open, else none.
  static TMassAlbumGetterForm *Current();
  // Sets the cancel flag, closes and frees the window.
  static void CloseAndFree();

  QLabel *StatusLabel1 = nullptr;
  QLabel *StatusLabel2 = nullptr;
  QLabel *StatusLabel3 = nullptr;
  QProgressBar *ProgressBar = nullptr;

  bool Cancelled() const { return FCancelled; }
  // Repaints the labels and the bar at once.
  void RepaintStatus();

protected:
  void reject() override;

private:
  explicit TMassAlbumGetterForm(QWidget *Parent);
  bool FCancelled = false;
  static QPointer<TMassAlbumGetterForm> FInstance;
};

// The album commands ask the plug-ins through these windows.
void UsePluginWindowsForAlbumCommands(TAlbumCommandServices &Services, const TPluginQueryHost &Host);
