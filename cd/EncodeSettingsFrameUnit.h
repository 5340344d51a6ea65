#pragma once

#include "database/tagjobs/EncodeThreadUnit.h"

#include <QFrame>

#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRegLumora;

// What an embedding dialog stores of the panel under its own setting names (the converter's
// "Encoder_" set, the ripper's "CDRip_" set); the tool locations are the panel's own.
struct TEncodeChoices
{
  int Format = efWAV;
  int LamePreset = 3;
  QString CustomLameParams;
  bool UseCustomLameParams = false;
  bool UseMP3Gain = false;
  bool MP3TrackGain = true;
  int FLACCompression = 4;
  bool UseFLACGain = false;
  int OggQuality = 3;
  bool UseOggGain = false;
  bool OggTrackGain = true;
};

// The encoder panel of the converter and the ripper's options: the output format, each format's
// encoder and gain tool with their options, and the check that the chosen tools can run.
class TEncodeSettingsFrame : public QFrame
{
  Q_OBJECT

public:
  explicit TEncodeSettingsFrame(QWidget *Parent = nullptr);

  // The format code of the combo box (anything but 1 to 3 counts as WAVE).
  int GetFormat() const;
  // The six tool locations and the three "Show normalization window" switches.
  void LoadToolSettings(TRegLumora &Settings);
  void SaveToolSettings(TRegLumora &Settings) const;
  // Every chosen tool of the format can be started (an empty location: the program of that name on
  // the search path). The first that cannot fails, with its message when ShowMessages.
  bool ValidateTools(bool ShowMessages) const;

  void SetChoices(const TEncodeChoices &Choices);
  TEncodeChoices GetChoices() const;
  // The encoder part of a job from the panel: tools, options and gain switches. The custom LAME
  // parameters are passed only while "Use custom settings" is selected.
  TEncodeParams MakeParams() const;

  // Shows the panel of the chosen format and no other.
  void FormatComboBoxChange();
  // The preset list or the custom edit, as the selected LAME choice says.
  void LAMERadioHandler();

  QComboBox *FormatComboBox;
  QWidget *WAVEPanel;
  QWidget *MP3Panel;
  QWidget *FLACPanel;
  QWidget *OggPanel;

  QLineEdit *LameLocationEdit;
  QRadioButton *LAMEUsePresetRadioButton;
  QComboBox *LAMEPresetComboBox;
  QRadioButton *CustomLAMERadioButton;
  QLineEdit *CustomLAMEEdit;
  QCheckBox *UseMP3GainCheckBox;
  QLineEdit *MP3GainPathEdit;
  QRadioButton *MP3GainTrackGainRadioButton;
  QRadioButton *MP3GainAlbumGainRadioButton;
  QCheckBox *MP3GainVerboseCheckBox;

  QLineEdit *FlacLocationEdit;
  QComboBox *FLACQualityComboBox;
  QCheckBox *UseFLACGainCheckBox;
  QLineEdit *MetaFlacLocationEdit;
  QCheckBox *FLACGainVerboseCheckBox;

  QLineEdit *OggEncLocationEdit;
  QComboBox *OggQualityComboBox;
  QCheckBox *UseVorbisGainCheckBox;
  QLineEdit *VorbisGainLocationEdit;
  QRadioButton *VorbisGainTrackGainRadioButton;
  QRadioButton *VorbisGainAlbumGainRadioButton;
  QCheckBox *VorbisGainVerboseCheckBox;

  QFileDialog *OpenDialog;
  QAction *BrowseLameAction;
  QAction *BrowseFLACAction;
  QAction *BrowseOggAction;
  QAction *BrowseMP3GainAction;
  QAction *BrowseVorbisGainAction;
  QAction *BrowseMetaFlacAction;

private:
  QWidget *makeLocationRow(QWidget *Panel, QLineEdit *&Edit, const char *EditName, const QString &Program,
                           QAction *&Action, const char *ActionName, const QStringList &Patterns);
  void addGainRows(QWidget *Panel, QGridLayout *Grid, int Row, const QString &Program, const char *Prefix,
                   QCheckBox *&Use, QLineEdit *&Edit, const char *EditName, QAction *&Action, const char *ActionName,
                   QRadioButton **Track, QRadioButton **Album, QCheckBox *&Verbose);
  void browse(QLineEdit *Edit, const QString &Program, const QStringList &Patterns);
};
