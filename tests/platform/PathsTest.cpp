/*
 * Checks that the four LumoraPaths folders lie below the test root and end in a slash.
 */
#include "platform/Paths.h"
#include "TestEnvironment.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Paths, FoldersFollowTheEnvironment)
{
  const QString root = lumora::test::TestRoot();
  EXPECT_EQ(LumoraPaths::UserDataFolder(), root + "/data/Tessolvane Design/Lumora 2007/");
  EXPECT_EQ(LumoraPaths::UserConfigFolder(), root + "/config/Tessolvane Design/");
  EXPECT_EQ(LumoraPaths::MachineConfigFolder(), root + "/config-dirs/etc-xdg/Tessolvane Design/");
  const QString temp = LumoraPaths::PrivateTempFolder();
  EXPECT_EQ(temp, root + "/runtime/Lumora 2007/");
  // The mask covers read, write and execute for group and others, so only the owner may have
  // access.
  EXPECT_EQ(QFileInfo(temp).permissions().toInt() & 0x0077, 0);
}
