#pragma once

#include "platform/Registry.h"

#include <QString>

#include <vector>

// The machine-wide default settings an installation provides. They are built into the programs:
// the install step (lumora-setup --machine) writes them into the machine-wide hive for an
// administrator to change there, and a start on a machine where that hive lacks them fills the
// user's settings from this same list.
namespace LumoraMachineDefaults {

struct TMachineValue
{
  QString Key; // below the machine-wide hive, without a trailing delimiter
  QString Name;
  TRegValue Value;
};

// The defaults of the settings catalogue that have a fixed value; the computed ones (paths,
// window positions, template files) are made for each user by the program itself.
const std::vector<TMachineValue> &Values();

// Writes each default below the program's own key that the user's settings lack; a value there
// stays as it is. Answers how many values were written.
int FillUserSettings();

} // namespace LumoraMachineDefaults
