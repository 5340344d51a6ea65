#pragma once

// The shell tests' session bus, with the collection helpers they use beside it.

#include "CollectionTestSupport.h"
#include "PrivateSessionBusProcess.h"
