#pragma once

#include <array>

// The built-in filename-to-tag templates, tried in this order after the user's own.
extern const std::array<const char *, 106> FN2TFileTemplates;
// Folder levels put in front of every file template when whole paths are read; each ends in the
// path delimiter.
extern const std::array<const char *, 8> FN2TFolderTemplates;
