#pragma once

#include <QString>

namespace lumora::test {

// Points HOME, the XDG folders, XDG_RUNTIME_DIR and TMPDIR at a fresh folder of this process, so
// that no test ever touches the real home. Called by main() before anything else runs.
void SetUpIsolatedEnvironment();
void TearDownIsolatedEnvironment();

// The fresh folder of this process.
QString TestRoot();

// A new empty folder below the test root.
QString MakeTempDir(const QString &name);

// Folder of the sample audio files: $LUMORA_CORPUS_DIR, else the project's own tests/corpus; an
// empty text when it does not hold the samples.
QString CorpusDir();

// tests/fixtures/<name>
QString FixturePath(const QString &name);

// Writes a file (creating its folder), failing the test when it cannot; reads one, empty when absent.
void WriteFile(const QString &path, const QByteArray &data);
QByteArray ReadFile(const QString &path);

// The source tree and the build tree of this build.
QString SourceDir();
QString BinaryDir();

// Runs a program with arguments (no shell); returns its exit code and captures standard output.
int RunProgram(const QString &program, const QStringList &arguments, QByteArray *out = nullptr,
               QByteArray *err = nullptr, int timeoutMs = 30000);

} // namespace lumora::test

// The sample files are part of the test run: without them the test fails and says where it looked.
#define LUMORA_REQUIRE_CORPUS()                                                                                        \
  do {                                                                                                                 \
    if (lumora::test::CorpusDir().isEmpty())                                                                           \
      FAIL() << "the sample files were not found in tests/corpus (or in the folder LUMORA_CORPUS_DIR names)";          \
  } while (0)
