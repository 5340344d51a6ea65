#pragma once

#include "shell/dialogs/options/FilenameToTagPageUnit.h"

#include <memory>

// The filename-to-tag lists of the program's settings file, as the Options dialog edits them;
// nullptr before the program's application object exists.
std::shared_ptr<IFilenameToTagSettings> CreateFilenameToTagSettings();
