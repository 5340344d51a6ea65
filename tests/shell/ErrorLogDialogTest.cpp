// "View Errors": a job's HTML log shown without following anything in it, and saved on request.

#include "shell/dialogs/ErrorLogDialogFormUnit.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QPushButton>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace ErrorLogDialogTest_cpp {

using namespace lumora::test;

// Opens the log window on a page in a temporary folder, with blanks in both folder and file name,
// and compares the plain text it shows. Saving is driven through the replaceable ChooseSaveFile
// callback, where an empty path means that the user cancelled. A second test passes a path that
// does not exist and expects that path in the window's text.
TEST(ErrorLogDialog, ShowsTheLogOfAFileNameWithBlanksAndSavesItOnlyWhenAFileIsChosen)
{
  const QString folder = MakeTempDir("error-log dialog");
  const QString log = folder + "/rename errors.html";
  const QByteArray page = "<html><body><p>Cannot rename <b>/music/a b.mp3</b>: the target exists</p>"
                          "<script>document.title='ran'</script><img src=\"http://127.0.0.1:9/x.png\"></body></html>";
  WriteFile(log, page);
  TErrorLogDialogForm form(nullptr, log);
  EXPECT_EQ(TErrorLogDialogForm::OpenDialog(), &form);
  EXPECT_EQ(form.windowTitle(), "View Errors");
  EXPECT_TRUE(form.LogBrowser()->toPlainText().contains("Cannot rename /music/a b.mp3: the target exists"));
  EXPECT_FALSE(form.LogBrowser()->toPlainText().contains("document.title")) << "scripts are not text";
  form.grab().save(BinaryDir() + "/error-log.png");

  const QString target = folder + "/saved log.html";
  form.ChooseSaveFile = [] { return QString(); };
  form.SaveLogButton()->click();
  EXPECT_FALSE(QFile::exists(target)) << "a cancelled save writes nothing";
  form.ChooseSaveFile = [&] { return target; };
  form.SaveLogButton()->click();
  // The saved file equals the log byte for byte, script and image tags included, so it is a copy
  // of the log and not of the text shown.
  EXPECT_EQ(ReadFile(target), page);
}

TEST(ErrorLogDialog, AMissingLogIsNamedInTheWindow)
{
  TErrorLogDialogForm form(nullptr, "/nonexistent folder/log.html");
  EXPECT_TRUE(form.LogBrowser()->toPlainText().contains("/nonexistent folder/log.html"));
}

} // namespace ErrorLogDialogTest_cpp
