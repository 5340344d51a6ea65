/*
 * Runs the GoogleTest suite under a QCoreApplication, with the isolated folders made first and
 * removed last.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
  lumora::test::SetUpIsolatedEnvironment();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  lumora::test::TearDownIsolatedEnvironment();
  return rc;
}
