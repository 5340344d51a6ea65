#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TEncodeSettingsFrame;
class TLumoraDataModule;
class TRegLumora;

// "CD Ripper Options": where ripped files go, whether they join the library and on which volume,
// and the encoder panel with the ripper's own format and options ("CDRip_" settings).
class TCDRipSettingsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TCDRipSettingsForm(QWidget *Parent, TLumoraDataModule *Module);

  // Shows the dialog; on OK the settings are stored. True when closed with OK.
  static bool Execute(QWidget *Parent, TLumoraDataModule *Module);
  // Whether the tools of the stored format can run (the dialog is built, not shown).
  static bool CheckTools(bool ShowMessages, TLumoraDataModule *Module);
  // The stored volume when it still belongs to a library, else the default volume (made when the
  // library has none), stored as "CDRip_AddToVol".
  static void CheckStoredVolume(TLumoraDataModule *Module);

  void LoadSettings();
  void SaveSettings();
  // Keeps the volume when its library exists, else takes the default volume.
  void ValidateVolume();
  void ShowSelectedVolume();
  int VolumeId() const { return FVolumeId; }
  // OK closes only when the tools can run and the output folder exists.
  bool FormCloseQuery();
  void BrowseOutputFolderActionExecute();
  void SelectLibVolActionExecute();
  // The rename template chooser: OK keeps the template and ticks the switch, Cancel unticks it.
  void BrowseFRWTemplateActionExecute();
  const QString &FRWTemplateFile() const { return FFRWTemplateFile; }

  QTabWidget *PageControl;
  QLineEdit *OutputFolderEdit;
  QPushButton *BrowseOutputFolderButton;
  QCheckBox *UseFRWCheckBox;
  QLabel *ActiveFRWTemplateLabel;
  QPushButton *BrowseFRWTemplateButton;
  QCheckBox *AddToDBCheckBox;
  QLabel *SelectedLibVolLabel;
  QPushButton *SelectLibVolButton;
  TEncodeSettingsFrame *EncodeSettingsFrame;
  QPushButton *OKButton;
  QPushButton *CancelButton;

protected:
  void done(int Result) override;

private:
  TLumoraDataModule *FModule;
  void showFRWTemplate();

  int FVolumeId = -1;
  QString FFRWTemplateFile;
};
