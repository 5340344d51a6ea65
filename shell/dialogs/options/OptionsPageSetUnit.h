#pragma once
#include <vector>
class QWidget;
class TOptionsPage;
struct TOptionsDialogState;
// Creates the pages of the tagging, file and picture, database, plug-in and player settings.
std::vector<TOptionsPage *> CreateTaggingFilePlayerPages(TOptionsDialogState &State, QWidget *Parent);
