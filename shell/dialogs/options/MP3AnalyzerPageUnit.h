#pragma once

#include "shell/dialogs/options/OptionsPageUnit.h"

class TRegLumora;

// The MP3 analyser's colours for each quality and its backup switch.
class TMP3AnalyzerPage : public TOptionsPage
{
public:
  TMP3AnalyzerPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override;

private:
  TRegLumora &FSettings;
};
