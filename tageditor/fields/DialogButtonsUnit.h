#pragma once

#include "ui/dialogs/DialogButtonsUnit.h"
