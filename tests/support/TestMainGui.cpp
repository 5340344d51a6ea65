#include "TestApplication.h"
#include "TestEnvironment.h"

#include "ui/LumoraHtmlViewUnit.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>


// Chromium inside Qt WebEngine frees some objects through a base without a virtual sized delete,
// which the sanitizer reports as a type mismatch of the uninstrumented library. The leak check's
// walk over the threads' dynamic thread-local blocks crashes at exit for some sets of loaded
// image and style plug-ins ("Tracer caught signal 11") after every test passed: those blocks are
// not followed.
extern "C" const char *__asan_default_options() { return "new_delete_type_mismatch=0:intercept_tls_get_addr=0"; }

__attribute__((weak)) QApplication *CreateTestApplication(int &Argc, char **Argv) { return new QApplication(Argc, Argv); }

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
