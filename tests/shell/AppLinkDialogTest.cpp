// The external application dialog: when OK is possible, what the templates fill in, and what a
// cancelled file choice leaves.

#include "TestEnvironment.h"

#include "shell/dialogs/AppLinkDialogUnit.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace AppLinkDialogTest_cpp {

using namespace lumora::test;

// One dialog serves all the cases, so each case sets both fields and nothing carries over from the
// one before.
TEST(AppLinkDialogTest, OkNeedsADescriptionAndAnExecutableTarget)
{
  const QString folder = MakeTempDir("app-link-dialog");
  const QString plain = folder + "/notes.txt";
  // Opening for writing creates an empty file without execute permission, so this target exists
  // but can't be run.
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TAppLinkDialogForm dialog;
  struct TCase
  {
    QString Description, Target;
    bool Ok;
  };
  // The folder case matters because directories normally carry the execute bit: a check of that
  // bit alone would accept it. The last row expects OK, so mp3gain must be installed at that path.
  const TCase cases[] = {
      {"", "", false},         {"Gain", folder + "/missing", false}, {"Gain", plain, false},
      {"Gain", folder, false}, {"", "/usr/bin/mp3gain", false},      {"Gain", "/usr/bin/mp3gain", true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE((c.Description + " | " + c.Target).toStdString());
    dialog.DescriptionEdit()->setText(c.Description);
    dialog.TargetEdit()->setText(c.Target);
    EXPECT_EQ(dialog.OKButton()->isEnabled(), c.Ok);
  }
}

TEST(AppLinkDialogTest, TemplatesFillTheFieldsOnlyWhenAProgramWasChosen)
{
  TAppLinkDialogForm dialog;
  QString answer;
  QStringList titles;
  // Replaces the file prompt, so no modal dialog blocks the test. The lambda captures by
  // reference: it returns whatever answer holds at the time of the call, still empty for the
  // cancelled choice below.
  dialog.ChooseFile = [&](const QString &Title, const QString &) {
    titles << Title;
    return answer;
  };
  dialog.DescriptionEdit()->setText("typed");
  dialog.TargetEdit()->setText("/usr/bin/true");
  dialog.ParametersEdit()->setText("--typed");
  // Cancelled: nothing changes.
  dialog.ApplyTemplate(0);
  EXPECT_EQ(dialog.DescriptionEdit()->text(), "typed");
  EXPECT_EQ(dialog.TargetEdit()->text(), "/usr/bin/true");
  EXPECT_EQ(dialog.ParametersEdit()->text(), "--typed");

  answer = "/usr/bin/mp3gain";
  // Indexed by template number, so the order must match ApplyTemplate's. The placeholders stay
  // unexpanded in the field, and the escaped quotes are part of the expected text.
  const char *const parameters[] = {"-r -c %files%",
                                    "-a -c %files%",
                                    "-a -s %files%",
                                    "\"%files%\"",
                                    "\"%directory%/%filename%\"",
                                    "\"%directory%/%filename%\""};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    dialog.ApplyTemplate(i);
    EXPECT_EQ(dialog.ParametersEdit()->text(), parameters[i]);
    EXPECT_EQ(dialog.TargetEdit()->text(), answer);
    EXPECT_TRUE(dialog.OKButton()->isEnabled());
  }
  // The loop ended on template 5, so template 0 is applied again before its description is
  // checked.
  dialog.ApplyTemplate(0);
  EXPECT_EQ(dialog.DescriptionEdit()->text(), "MP3 Gain (Track analysis, no clipping warnings)");
  EXPECT_EQ(titles.first(), "Locate mp3gain");
  // Six templates in four groups.
  int items = 0, separators = 0;
  // The conditional yields one of the two counters itself, so the increment lands on that
  // variable.
  for (QAction *action : dialog.TemplatesMenu()->actions())
    (action->isSeparator() ? separators : items)++;
  EXPECT_EQ(items, 6);
  EXPECT_EQ(separators, 4);
  dialog.show();
  dialog.grab().save(BinaryDir() + "/app-link-dialog.png");
}

} // namespace AppLinkDialogTest_cpp
