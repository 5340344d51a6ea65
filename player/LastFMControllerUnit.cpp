#include "player/LastFMControllerUnit.h"

namespace {
ILastFMController *GController = nullptr;
} // namespace

ILastFMController *GetLastFMController() { return GController; }

void SetLastFMController(ILastFMController *Controller) { GController = Controller; }
