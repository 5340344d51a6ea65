#include "audiofile/VXAAbstractFileUnit.h"

#include <gtest/gtest.h>

TEST(Placeholder, Builds) { SUCCEED(); }
