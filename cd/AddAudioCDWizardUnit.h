#pragma once

#include "core/seams/HookSetUnit.h"
#include "ui/dialogs/AbstractWizardDialogUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"

#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolBar;
class TCddb;
class TDataEnterFrame;
class TLumoraDataModule;
class TManagementDataModule;

// What the wizard asks of the rest of the program.
struct TAddAudioCDHost
{
  TLumoraDataModule *Collection = nullptr;
  TManagementDataModule *Management = nullptr;
  // The display names of the plug-ins that answer audio-CD requests, in the controller's order.
  QStringList AudioCDPlugins;
  // The answer of one plug-in for the disc it chooses itself, asked quietly; empty for none.
  std::function<QString(const QString &PluginName)> QueryAudioCD;
  // Gives the album its picture; true when it was set.
  std::function<bool(const QString &PictureFile, int AlbumId)> SetAlbumPicture;
  // The current player.
  std::function<void(const QString &FileName)> Play;
  std::function<void()> Stop;
  // The drives' client; the wizard keeps one of its own without it.
  TCddb *Cddb = nullptr;
  LUMORA_HOOKS(TAddAudioCDHost, Collection, Management, AudioCDPlugins, QueryAudioCD, SetAlbumPicture, Play, Stop, Cddb)
};

class TAddAudioCDSelectPluginPage : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  TAddAudioCDSelectPluginPage(QWidget *Wizard, const TAddAudioCDHost &Host);
  // Stores the volume in "ActiveAddCDVolumeID".
  ~TAddAudioCDSelectPluginPage() override;
  int GetPreviousPageIndex() override { return -1; }
  int GetNextPageIndex() override;
  // Keeps the volume when its library exists, else takes the default volume.
  void CheckVolume();
  void SelectLibVolActionExecute();

  QListWidget *PluginsListBox;
  QRadioButton *AddUsingPluginRadioButton;
  QRadioButton *AddManuallyRadioButton;
  QComboBox *AudioCDComboBox;
  QLabel *SelectedLibVolLabel;
  QPushButton *SelectLibVolButton;
  int VolumeId = -1;

private:
  const TAddAudioCDHost &FHost;
};

class TAddAudioCDCDDBWizardPageFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  explicit TAddAudioCDCDDBWizardPageFrame(QWidget *Wizard);
  int GetPreviousPageIndex() override { return -1; }
  int GetNextPageIndex() override { return -1; }
};

// The result page and the manual page: the grid with a picture below it.
class TAddAudioCDGridPage : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  TAddAudioCDGridPage(QWidget *Wizard, const QString &Name, bool Manual, const TAddAudioCDHost &Host);
  int GetPreviousPageIndex() override { return FManual ? 0 : -1; }
  int GetNextPageIndex() override { return TAbstractWizardDialog::kFinishIndex; }
  void SelectPictureActionExecute();
  void PlayCDATrackActionExecute();
  void StopCDATrackActionExecute();

  TDataEnterFrame *DataEnterFrame;
  // The grid's commands and its switches.
  QToolBar *GridToolBar;
  QLineEdit *PictureEdit;
  QPushButton *BrowsePictureButton;
  QPushButton *PlayButton = nullptr;
  QPushButton *StopButton = nullptr;

private:
  const TAddAudioCDHost &FHost;
  bool FManual;
};

// "Add Audio-CD Wizard": an audio CD into the library as custom items of a volume, from a
// plug-in's answer or typed in over the disc's table of contents.
class TAddAudioCDWizardDialog : public TAbstractWizardDialog
{
  Q_OBJECT

public:
  TAddAudioCDWizardDialog(QWidget *Parent, const TAddAudioCDHost &Host);
  // Stores the window's place in "AddCD Size".
  ~TAddAudioCDWizardDialog() override;

  // Shows the wizard; true when the CD was added.
  static bool Execute(QWidget *Parent, const TAddAudioCDHost &Host);

  // "left|top|width|height": missing or non-numeric parts are 0, 0, 592 and 442.
  static QRect ParsePlacement(const QString &Text);

  TAddAudioCDSelectPluginPage *SelectPage;
  TAddAudioCDCDDBWizardPageFrame *CDDBPage;
  TAddAudioCDGridPage *ResultPage;
  TAddAudioCDGridPage *ManualPage;
  int VolumeId = -1;
  QString ResultText;
  bool CDAdded = false;

protected:
  void ShowCurrentPage() override;
  void Finish() override;
  // Copy and paste of the result and manual pages: their grid's table copy and paste.
  void WizardHook1() override;
  void WizardHook2() override;
  void showEvent(QShowEvent *Event) override;
  void done(int Result) override;

private:
  TAddAudioCDGridPage *currentGridPage() const;

  TAddAudioCDHost FHost;
  std::unique_ptr<TCddb> FOwnCddb;
  bool FPlaced = false;
};
