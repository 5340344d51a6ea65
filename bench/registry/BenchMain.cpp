#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

// The hives live in a temporary folder for the run: a benchmark never touches the user's settings.
int main(int argc, char **argv)
{
  QTemporaryDir root(QDir::tempPath() + "/lumora-bench-XXXXXX");
  if (!root.isValid())
    return 1;
  for (const char *name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const QString folder = root.path() + '/' + name;
    QDir().mkpath(folder);
    ::setenv(name, QFile::encodeName(folder).constData(), 1);
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
