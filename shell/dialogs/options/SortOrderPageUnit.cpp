/*
 * Builds the sort order page from two check boxes and a word list, and leaves loading and saving
 * to the base class through the binding list in the constructor. There is no code here for single
 * values: a binding ties a widget name to a setting.
 */
#include "shell/dialogs/options/SortOrderPageUnit.h"

#include "core/settings/RegLumoraUnit.h"

// The names in the binding list are repeated in the build calls below, so a renamed or new control
// has to be changed in both places.
TSortOrderPage::TSortOrderPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 22, Parent,
                        {
                            LUMORA_OPTION(Check, "UseSortOrderCheckBox", UseSortOrder),
                            LUMORA_OPTION(Check, "TEAutoSetSortOrderCheckBox", AutoSetSortOrder),
                            LUMORA_OPTION(Edit, "AutoSortWordsEdit", AutoSortWordList),
                        })
{
  setObjectName(QStringLiteral("SortOrderTS"));
  // The controls and their notes are added between Group and EndGroup, in the order they appear;
  // the stretch comes after the group is closed.
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" Sort Order "));
  build.Check("UseSortOrderCheckBox", QStringLiteral("Use Sort Order"));
  build.Note(
      QStringLiteral("The track lists of all browsers and the artist, album and title nodes of the music library "
                     "use the sort-order fields, where a track has them, in place of artist, album and title."));
  build.Check("TEAutoSetSortOrderCheckBox", QStringLiteral("Auto Set Sort Order"));
  build.Note(QStringLiteral("When writing tags, the tag editors set the artist, album and title sort-order fields of a "
                            "value that starts with one of the words below (the artist \"The Beatles\" gets the sort "
                            "order \"Beatles, The\"), clear a sort-order field that equals its plain field, and "
                            "otherwise leave it."));
  build.Edit("AutoSortWordsEdit", QStringLiteral("Words used for Auto Sort Order processing:"));
  build.Note(QStringLiteral("Separate the words with commas."));
  build.EndGroup();
  build.Stretch();
}
