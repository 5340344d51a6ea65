/*
 * Fills a page from two halves that meet by name: a binding table handed to the base class, and
 * controls created under the same object names. The behaviour added here links two controls, as
 * the chosen double-click action decides whether the "all tracks" check box is shown. That rule
 * runs on each index change of the combo box and again from AfterLoad, and both ways lead to
 * doubleClickActionChanged.
 */
#include "shell/dialogs/options/ExplorersGeneralPageUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include <QCheckBox>
#include <QComboBox>

namespace ExplorersGeneralPageUnit_cpp {

// "Enqueue Next" plays one track after the current one: there is no "all tracks" to add.
constexpr int kEnqueueNext = 3;

} // namespace ExplorersGeneralPageUnit_cpp

using namespace ExplorersGeneralPageUnit_cpp;

// Each entry ties a control's object name to a setting. The same string has to be passed to the
// builder below, so renaming a control means changing both places.
TExplorersGeneralPage::TExplorersGeneralPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 9, Parent,
                        {
                            LUMORA_OPTION(Check, "AlwaysSelectCheckBox", AutoSelectItems),
                            LUMORA_OPTION(Check, "ShowTreeLinesCheckBox", ShowTreeLines),
                            LUMORA_OPTION(Check, "FileListGridCheckBox", FileListGrid),
                            LUMORA_OPTION(Check, "FileListPadZeroCheckBox", ShowLeadingZeros),
                            LUMORA_OPTION(Check, "ClearTempCheckBox", CleanTempFiles),
                            LUMORA_OPTION(Check, "AutoFitColumnsCheckBox", AutofitColumns),
                            LUMORA_OPTION(Check, "ShowToolbarsCheckBox", ShowToolbars),
                            LUMORA_OPTION(Check, "EnableFullDragCheckBox", FullDrag),
                            LUMORA_OPTION(ThreeState, "TracklistXPSortCheckBox", TracklistUseXPSort),
                            LUMORA_OPTION(ComboIndex, "DblClickActionComboBox", DoubleClickAction),
                            LUMORA_OPTION(Check, "TransferAllItemsCheckBox", TransferAllFiles),
                            LUMORA_OPTION(Spin, "ThumbsCacheMaxVXASpinEditXP", ThumbnailCacheMax),
                        })
{
  setObjectName(QStringLiteral("ExplorersGeneralTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Track Lists "));
  build.Check("AlwaysSelectCheckBox", QStringLiteral("Automatically select all tracks if none are selected"));
  build.Check("ShowTreeLinesCheckBox", QStringLiteral("Show tree lines"));
  build.Check("FileListGridCheckBox", QStringLiteral("Show grid in tracklist"));
  build.Check("FileListPadZeroCheckBox", QStringLiteral("Pad track/cd with a leading zero"));
  build.Check("ClearTempCheckBox", QStringLiteral("Clear Temporary Files on close"));
  build.Check("AutoFitColumnsCheckBox", QStringLiteral("Auto-fit columns"));
  build.Check("ShowToolbarsCheckBox", QStringLiteral("Show Sidebar Toolbars"));
  build.Check("EnableFullDragCheckBox", QStringLiteral("Enable full drag"));
  build.Check("TracklistXPSortCheckBox", QStringLiteral("Use Windows XP logical sorting"));
  build.EndGroup();
  build.Group(QStringLiteral(" Double-Click "));
  // The order of these entries matters: the action is bound by index, and kEnqueueNext is compared
  // with it. Counting from 0, "Enqueue Next" is entry 3; a new entry placed before it would shift
  // that number and the meaning of stored indexes.
  FDoubleClickAction =
      build.Combo("DblClickActionComboBox", QStringLiteral("Action to perform on double-click:"),
                  {"Analyse MP3 files", "Edit tags", "Enqueue and Play", "Enqueue Next", "Enqueue Last",
                   "Execute Default External Application", "Rename with File Rename Wizard"});
  FTransferAll = build.Check("TransferAllItemsCheckBox", QStringLiteral("Add all tracks on double-click."));
  build.EndGroup();
  build.Group(QStringLiteral(" Thumbnail Cache "));
  build.Spin("ThumbsCacheMaxVXASpinEditXP", QStringLiteral("Number of images:"), 40, 500);
  build.Note(QStringLiteral("The cache should hold at least as many images as the screen can show at once. A small "
                            "cache uses less memory; a larger one shows the pictures faster."));
  build.EndGroup();
  build.Stretch();
  // Connected last, when both pointers that the slot reads have been set.
  connect(FDoubleClickAction, &QComboBox::currentIndexChanged, this, &TExplorersGeneralPage::doubleClickActionChanged);
}

void TExplorersGeneralPage::doubleClickActionChanged()
{
  // Hiding leaves the check mark as it is, so the choice reappears unchanged when another action
  // is picked.
  FTransferAll->setVisible(FDoubleClickAction->currentIndex() != kEnqueueNext);
}

// Qt emits currentIndexChanged only when the index really changes. If the loaded action equals the
// one already shown there is no signal, so the visibility is set here as well.
void TExplorersGeneralPage::AfterLoad() { doubleClickActionChanged(); }
