#pragma once

#include "ui/DialogButtonsUnit.h"
