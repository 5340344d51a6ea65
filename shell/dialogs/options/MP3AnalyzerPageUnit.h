#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"

class TRegLumora;

// The MP3 analyser's colours for each quality and its backup switch.
class TMP3AnalyzerPage : public TBoundOptionsPage
{
public:
  TMP3AnalyzerPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);
};
