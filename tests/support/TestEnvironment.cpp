#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <unistd.h>

#include <gtest/gtest.h>

namespace lumora::test {

namespace {
QString g_root;

void setEnv(const char *name, const QString &value)
{
  ::setenv(name, QFile::encodeName(value).constData(), 1);
}
} // namespace

void SetUpIsolatedEnvironment()
{
  const char *base = std::getenv("LUMORA_TEST_TMP");
  QByteArray pattern = QByteArray(base && *base ? base : "/tmp") + "/lumora-test-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    std::abort();
  g_root = QFile::decodeName(pattern);
  const QStringList sub = {"home", "config", "config-dirs/etc-xdg", "data", "cache", "runtime", "tmp"};
  for (const QString &s : sub)
    QDir().mkpath(g_root + "/" + s);
  QFile::setPermissions(g_root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setEnv("HOME", g_root + "/home");
  setEnv("XDG_CONFIG_HOME", g_root + "/config");
  setEnv("XDG_CONFIG_DIRS", g_root + "/config-dirs/etc-xdg");
  setEnv("XDG_DATA_HOME", g_root + "/data");
  setEnv("XDG_CACHE_HOME", g_root + "/cache");
  setEnv("XDG_RUNTIME_DIR", g_root + "/runtime");
  setEnv("TMPDIR", g_root + "/tmp");
  // GStreamer's plug-in registry is the same for every test: build it once per build tree instead
  // of once per test process.
  setEnv("GST_REGISTRY", QStringLiteral(LUMORA_BINARY_DIR) + "/gst-registry.bin");
  QStandardPaths::setTestModeEnabled(false);
}

void TearDownIsolatedEnvironment()
{
  if (!g_root.isEmpty() && !std::getenv("LUMORA_KEEP_TEST_TMP"))
    QDir(g_root).removeRecursively();
}

QString TestRoot() { return g_root; }

QString MakeTempDir(const QString &name)
{
  static int counter = 0;
  const QString path = g_root + "/tmp/" + name + "-" + QString::number(++counter);
  QDir().mkpath(path);
  return path;
}

QString CorpusDir()
{
  const auto holdsSamples = [](const QString &Dir) { return !Dir.isEmpty() && QFileInfo(Dir + "/tinytag").isDir(); };
  const QString chosen = qEnvironmentVariable("LUMORA_CORPUS_DIR");
  if (!chosen.isEmpty())
    return holdsSamples(chosen) ? QDir::cleanPath(chosen) : QString();
  for (QDir dir(QStringLiteral(LUMORA_SOURCE_DIR)); !dir.isRoot(); ) {
    const QString candidate = dir.filePath("shared/corpus");
    if (holdsSamples(candidate))
      return QDir::cleanPath(candidate);
    if (!dir.cdUp())
      break;
  }
  return QString();
}

QString FixturePath(const QString &name) { return QStringLiteral(LUMORA_FIXTURES_DIR) + "/" + name; }

void WriteFile(const QString &path, const QByteArray &data)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(data);
}

QByteArray ReadFile(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString SourceDir() { return QStringLiteral(LUMORA_SOURCE_DIR); }

QString BinaryDir() { return QStringLiteral(LUMORA_BINARY_DIR); }

int RunProgram(const QString &program, const QStringList &arguments, QByteArray *out, QByteArray *err,
               int timeoutMs)
{
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForStarted(timeoutMs))
    return -1;
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return -2;
  }
  if (out)
    *out = p.readAllStandardOutput();
  if (err)
    *err = p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

} // namespace lumora::test
