#include "shell/dialogs/options/OptionsPageSetUnit.h"

std::vector<TOptionsPage *> CreateTaggingFilePlayerPages(TOptionsDialogState &, QWidget *) { return {}; }
