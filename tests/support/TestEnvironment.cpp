#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace lumora::test {

namespace {
QString g_root;

void setEnv(const char *name, const QString &value) { ::setenv(name, QFile::encodeName(value).constData(), 1); }

// Runs the scripts of `python3 -c <script> <arguments>` one after another in one interpreter. Each
// script gets the caller's environment and working folder of the moment, fresh globals, sys.argv as
// python3 -c gives it, no standard input, and a standard output and error of its own at the level of
// the file descriptors (so that what it starts writes there too). Requests and answers are lines of
// JSON on copies of the interpreter's first standard input and output.
constexpr char kPythonRunner[] = R"PY(
import base64, json, os, sys, traceback
requests = os.fdopen(os.dup(0), 'rb')
answers = os.fdopen(os.dup(1), 'wb')
nothing = os.open(os.devnull, os.O_RDONLY)
os.dup2(nothing, 0)
os.close(nothing)
home = os.getcwd()
for line in requests:
    request = json.loads(line)
    os.environ.clear()
    os.environ.update(request['env'])
    os.chdir(request['cwd'])
    sys.argv = ['-c'] + request['args']
    sys.stdout.flush()
    sys.stderr.flush()
    out, err = os.memfd_create('out'), os.memfd_create('err')
    kept = os.dup(1), os.dup(2)
    os.dup2(out, 1)
    os.dup2(err, 2)
    code = 0
    try:
        exec(compile(request['code'], '<string>', 'exec'), {'__name__': '__main__', '__builtins__': __builtins__})
    except SystemExit as end:
        if isinstance(end.code, int):
            code = end.code % 256
        elif end.code is not None:
            print(end.code, file=sys.stderr)
            code = 1
    except BaseException:
        traceback.print_exc()
        code = 1
    sys.stdout.flush()
    sys.stderr.flush()
    os.dup2(kept[0], 1)
    os.dup2(kept[1], 2)
    texts = []
    for fd in (kept[0], kept[1]):
        os.close(fd)
    for fd in (out, err):
        os.lseek(fd, 0, os.SEEK_SET)
        chunks = []
        while chunk := os.read(fd, 1 << 20):
            chunks.append(chunk)
        os.close(fd)
        texts.append(base64.b64encode(b''.join(chunks)).decode())
    os.chdir(home)
    answers.write(json.dumps({'code': code, 'out': texts[0], 'err': texts[1]}).encode() + b'\n')
    answers.flush()
)PY";

// Starting python and importing mutagen again for each of the tests' several hundred short scripts
// cost more than the scripts themselves: one runner per interpreter serves the test process's main
// thread (a QProcess belongs to one thread); other threads start an interpreter of their own.
class TPythonRunner
{
public:
  explicit TPythonRunner(const QString &Program) : FProgram(Program) {}
  ~TPythonRunner() { Stop(); }
  TPythonRunner(const TPythonRunner &) = delete;
  TPythonRunner &operator=(const TPythonRunner &) = delete;

  // Empty when the runner could not take the script (it then runs as a program of its own).
  std::optional<int> Run(const QStringList &Arguments, QByteArray *Out, QByteArray *Err, int TimeoutMs)
  {
    const QDeadlineTimer deadline(TimeoutMs);
    if (FProcess.state() == QProcess::NotRunning) {
      FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      FProcess.start(FProgram, {QStringLiteral("-c"), QString::fromLatin1(kPythonRunner)});
      if (!FProcess.waitForStarted(TimeoutMs))
        return std::nullopt;
    }
    QJsonObject environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &name : system.keys())
      environment.insert(name, system.value(name));
    const QJsonObject request{{QStringLiteral("code"), Arguments.at(1)},
                              {QStringLiteral("args"), QJsonArray::fromStringList(Arguments.mid(2))},
                              {QStringLiteral("env"), environment},
                              {QStringLiteral("cwd"), QDir::currentPath()}};
    FProcess.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    while (!FProcess.canReadLine() && FProcess.state() == QProcess::Running && !deadline.hasExpired())
      FProcess.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    if (!FProcess.canReadLine()) {
      // The script ended the interpreter (os._exit, a crash) or ran out of time; what it wrote is lost.
      if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        FProcess.waitForFinished();
        return -2;
      }
      return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -3;
    }
    const QJsonObject answer = QJsonDocument::fromJson(FProcess.readLine()).object();
    if (Out)
      *Out = QByteArray::fromBase64(answer.value(QStringLiteral("out")).toString().toLatin1());
    if (Err)
      *Err = QByteArray::fromBase64(answer.value(QStringLiteral("err")).toString().toLatin1());
    return answer.value(QStringLiteral("code")).toInt(-3);
  }

  void Stop()
  {
    if (FProcess.state() == QProcess::NotRunning)
      return;
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(5000)) {
      FProcess.kill();
      FProcess.waitForFinished();
    }
  }

private:
  QString FProgram;
  QProcess FProcess;
};

std::unique_ptr<TPythonRunner> g_pythonRunners[2];

TPythonRunner *pythonRunner(const QString &Program, const QStringList &Arguments)
{
  const int which = Program == QLatin1String("/usr/bin/python3") ? 0 : Program == QLatin1String("python3") ? 1 : -1;
  if (which < 0 || Arguments.size() < 2 || Arguments.at(0) != QLatin1String("-c"))
    return nullptr;
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
    return nullptr;
  std::unique_ptr<TPythonRunner> &runner = g_pythonRunners[which];
  if (!runner)
    runner = std::make_unique<TPythonRunner>(Program);
  return runner.get();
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
  for (std::unique_ptr<TPythonRunner> &runner : g_pythonRunners)
    runner.reset();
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
  const QString dir = chosen.isEmpty() ? QStringLiteral(LUMORA_SOURCE_DIR) + "/tests/corpus" : chosen;
  return holdsSamples(dir) ? QDir::cleanPath(dir) : QString();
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

int RunProgram(const QString &program, const QStringList &arguments, QByteArray *out, QByteArray *err, int timeoutMs)
{
  if (TPythonRunner *runner = pythonRunner(program, arguments))
    if (const std::optional<int> code = runner->Run(arguments, out, err, timeoutMs))
      return *code;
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
