#pragma once

// "Auto Enqueue": what the play queue does when its last track has been played, stored in the
// settings the auto-enqueue worker reads (and the filter of "Add random tracks" in
// "autoenqueue.xml" of the user's data folder).

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <array>

class QComboBox;
class QLabel;
class QRadioButton;
class TAdoConnection;
class TLumoraSession;
class TRegLumora;
class TVXADropDownTree;
class TVXAFilterControl;
class TVXASpinEditXP;

class TPlaylistAutoEnqueueForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // Loads the settings; Connection (may be null) gives the libraries and volumes to choose from.
  TPlaylistAutoEnqueueForm(TRegLumora &Settings, TLumoraSession &Session, TAdoConnection *Connection,
                           QWidget *Parent = nullptr);

  // Shows the dialog and saves on OK.
  static void Execute(TAdoConnection *Connection, QWidget *Parent = nullptr);

  // The file that keeps the filter of mode 4.
  static QString FilterFileName();

  void Save();
  // The mode of the checked button, 1 when none is.
  int Mode() const;
  void SetMode(int Mode);
  // The options panel shown, nullptr for none.
  QWidget *ShownPanel() const;
  void SetSelectedQuery(const QString &FileName);

  QRadioButton *ModeButton(int Mode) const { return FButtons.at(size_t(Mode - 1)); }
  TVXASpinEditXP *CountEdit() const { return FCount; }
  QComboBox *RetainList() const { return FRetain; }
  QComboBox *RatingList() const { return FRating; }
  TVXADropDownTree *VolumeTree() const { return FVolumes; }
  TVXAFilterControl *FilterControl() const { return FFilter; }
  QLabel *SelectedQueryLabel() const { return FSelectedQuery; }

private:
  void radioHandler();
  QWidget *panelOf(int Mode) const;

  TRegLumora &FSettings;
  TLumoraSession &FSession;
  std::array<QRadioButton *, 8> FButtons{};
  QWidget *FNoOptions, *FTracks, *FRandomTracks, *FFromQuery;
  QWidget *FShown = nullptr;
  TVXASpinEditXP *FCount;
  QComboBox *FRetain;
  QComboBox *FRating;
  TVXADropDownTree *FVolumes;
  TVXAFilterControl *FFilter;
  QLabel *FSelectedQuery;
  QString FQueryFile;
};
