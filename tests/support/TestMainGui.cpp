#include "TestApplication.h"
#include "TestEnvironment.h"

#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/html/WebEngineSanitizerOptions.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

__attribute__((weak)) QApplication *CreateTestApplication(int &Argc, char **Argv)
{
  return new QApplication(Argc, Argv);
}

int main(int argc, char **argv)
{
  lumora::test::SetUpIsolatedEnvironment();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The HTML views: their scheme, Chromium's sandbox refused to root (CI runs as root), and the
  // engine shares its contexts with the widgets.
  TLumoraHtmlView::RegisterScheme();
  TLumoraHtmlView::PrepareEnvironment();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  const std::unique_ptr<QApplication> app(CreateTestApplication(argc, argv));
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  lumora::test::TearDownIsolatedEnvironment();
  return rc;
}
