/*
 * Builds the page for the MP3 analyser: four quality colours and the backup switch. The binding
 * table does the loading and saving, so the constructor only has to create controls under the
 * names the table uses.
 */
#include "shell/dialogs/options/MP3AnalyzerPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"

namespace MP3AnalyzerPageUnit_cpp {

const std::vector<TOptionBinding> &mP3AnalyzerBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Color, "GoodVXAHTMLColorEditEx", MPEGAGoodColor),
      LUMORA_OPTION(Color, "MediumVXAHTMLColorEditEx", MPEGAMediumColor),
      LUMORA_OPTION(Color, "PoorVXAHTMLColorEditEx", MPEGAPoorColor),
      LUMORA_OPTION(Color, "BadVXAHTMLColorEditEx", MPEGABadColor),
      LUMORA_OPTION(Check, "MPEGACreatebackupCheckBox", MPEGACreateBackupFiles),
  };
  return table;
}

} // namespace MP3AnalyzerPageUnit_cpp

using namespace MP3AnalyzerPageUnit_cpp;

TMP3AnalyzerPage::TMP3AnalyzerPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
    : TBoundOptionsPage(State, 15, Parent, mP3AnalyzerBindings(), Settings)
{
  setObjectName(QStringLiteral("MPEGATS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" MP3 Analyzer "));
  struct TRow
  {
    const char *Label, *Edit, *Picker;
    int Tag;
  };
  // The captions are one grade above the control names: the colour shown as "Excellent" is the one
  // bound as Good, and "Poor" is Bad. The tag ties an edit to its colour button. That search
  // covers the whole window, so 2000 to 2003 must not be used for another colour there.
  static const TRow rows[] = {
      {"Excellent", "GoodVXAHTMLColorEditEx", "GoodColorPickerButton", 2000},
      {"Good", "MediumVXAHTMLColorEditEx", "MediumColorPickerButton", 2001},
      {"Fair", "PoorVXAHTMLColorEditEx", "PoorColorPickerButton", 2002},
      {"Poor", "BadVXAHTMLColorEditEx", "BadColorPickerButton", 2003},
  };
  for (const TRow &row : rows)
    build.Color(row.Edit, row.Picker, QString::fromLatin1(row.Label), row.Tag);
  build.Check("MPEGACreatebackupCheckBox", QStringLiteral("Create backup files before applying changes to files"));
  build.EndGroup();
  build.Stretch();
}
