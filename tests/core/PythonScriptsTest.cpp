// The tests' short python3 -c scripts run one after another in one interpreter: each must see and
// give back what a python3 of its own would.
#include "TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace PythonScriptsTest_cpp {

using lumora::test::RunProgram;

TEST(PythonScripts, EachScriptSeesItsOwnStartAndGivesBackWhatAProgramWould)
{
  struct TCase
  {
    const char *Script;
    QStringList Arguments;
    int Code;
    QByteArray Out, ErrContains;
  };
  const TCase cases[] = {
      {"import sys; print(' '.join(sys.argv)); sys.exit(3)", {"a b", "c"}, 3, "-c a b c\n", ""},
      {"raise ValueError('broken')", {}, 1, "", "ValueError: broken"},
      {"import sys; sys.exit('said why')", {}, 1, "", "said why"},
      {"import sys; sys.stdout.buffer.write(b'\\x00\\xff'); sys.stderr.write('both')",
       {},
       0,
       QByteArray("\0\xff", 2),
       "both"},
      // What it starts writes into its output too; standard input is empty.
      {"import subprocess, sys; subprocess.run(['echo', 'child']); print(repr(sys.stdin.read()))",
       {},
       0,
       "child\n''\n",
       ""},
      // Globals of an earlier script are gone.
      {"left = 1", {}, 0, "", ""},
      {"print('left' in globals())", {}, 0, "False\n", ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Script);
    QByteArray out, err;
    EXPECT_EQ(RunProgram("/usr/bin/python3", QStringList{"-c", c.Script} + c.Arguments, &out, &err), c.Code);
    EXPECT_EQ(out, c.Out);
    EXPECT_TRUE(err.contains(c.ErrContains)) << err.toStdString();
  }

  // The environment and folder of the moment of the call.
  const QString before = QDir::currentPath();
  ::setenv("LUMORA_SCRIPT_VALUE", "first", 1);
  QByteArray out;
  EXPECT_EQ(
      RunProgram("/usr/bin/python3", {"-c", "import os; print(os.environ['LUMORA_SCRIPT_VALUE'], os.getcwd())"}, &out),
      0);
  EXPECT_EQ(out, "first " + QDir::currentPath().toUtf8() + "\n");
  ::setenv("LUMORA_SCRIPT_VALUE", "second", 1);
  QDir::setCurrent(QDir::tempPath());
  EXPECT_EQ(
      RunProgram("/usr/bin/python3", {"-c", "import os; print(os.environ['LUMORA_SCRIPT_VALUE'], os.getcwd())"}, &out),
      0);
  EXPECT_EQ(out, "second " + QDir::current().canonicalPath().toUtf8() + "\n");
  QDir::setCurrent(before);
  ::unsetenv("LUMORA_SCRIPT_VALUE");

  // A script that ends the interpreter, or runs out of time, leaves the next one a working one.
  EXPECT_EQ(RunProgram("/usr/bin/python3", {"-c", "import os; os._exit(7)"}), 7);
  EXPECT_EQ(RunProgram("/usr/bin/python3", {"-c", "import time; time.sleep(30)"}, nullptr, nullptr, 300), -2);
  EXPECT_EQ(RunProgram("/usr/bin/python3", {"-c", "print('again')"}, &out), 0);
  EXPECT_EQ(out, "again\n");
}

} // namespace PythonScriptsTest_cpp
