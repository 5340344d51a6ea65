#include "TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
  lumora::test::SetUpIsolatedEnvironment();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The web engine's views share the GL contexts made before the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  lumora::test::TearDownIsolatedEnvironment();
  return rc;
}
