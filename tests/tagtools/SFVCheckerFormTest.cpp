/*
 * Runs the SFV checker form on small lists and data files written to a temporary folder. The first
 * test takes the whole path: find the lists below a folder, verify them, read the state of each
 * list and of each file in it, then empty the form. The second adds two lists by name and follows
 * the enabled state of three buttons as lists are added, selected and removed. A scripted message
 * box service is set up before each form and records the questions asked.
 */
#include "tagtools/SFVCheckerFormUnit.h"

#include "platform/MessageBoxService.h"
#include "tests/tags/StreamTestTools.h"

#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

using namespace streamtest;

TEST(SFVCheckerForm, VerifiesListsFoundInAFolderTree)
{
  const QString root = lumora::test::MakeTempDir("sfvform");
  QDir().mkpath(root + "/album/cd2");
  WriteAll(root + "/outside.bin", "hello");
  WriteAll(root + "/album/a.bin", "hello");
  WriteAll(root + "/album/cd2/b.bin", "hello");
  // 3610A686 is the CRC-32 of "hello", the content of each data file here, so this list is right.
  // The line with the semicolon is a comment and no entry.
  WriteAll(root + "/album/good.sfv", "; made by hand\r\na.bin 3610A686\r\n");
  WriteAll(root + "/album/cd2/bad.sfv", "b.bin 00000000\nmissing.bin 3610A686\n../../outside.bin 3610A686\n");

  // The question about the file outside the list's folder is answered No.
  TScriptedMessageBoxService answers({mrNo});
  TSFVCheckerForm form;
  EXPECT_EQ(form.AddFolder(root), 2);
  ASSERT_EQ(form.GetCount(), 2);
  form.VerifyAll();
  EXPECT_EQ(answers.Asked().size(), 1);
  // The lists are told apart by file name, so the test does not rest on the order in which the
  // folder search finds them; -1 means not found.
  int good = -1, bad = -1;
  for (int i = 0; i < form.GetCount(); ++i)
    (form.List(i).SFVFile.endsWith("good.sfv") ? good : bad) = i;
  ASSERT_GE(good, 0);
  ASSERT_GE(bad, 0);
  EXPECT_EQ(form.List(good).State, TSFVList::lsGood);
  EXPECT_EQ(form.List(bad).State, TSFVList::lsErrors);
  // outside.bin exists and its checksum is right, yet the answer No leaves it in the same state as
  // the file that is missing.
  EXPECT_EQ(form.List(bad).States, QList<quint8>({TSFVList::fsError, TSFVList::fsNotFound, TSFVList::fsNotFound}));
  EXPECT_EQ(form.LegendText(1), "Good (1 files)");
  EXPECT_EQ(form.LegendText(2), "Errors (1 files)");
  // The lower list shows the last list verified.
  ASSERT_EQ(form.FileTree()->topLevelItemCount(), form.List(form.GetCount() - 1).Files.size());

  form.RemoveAll();
  EXPECT_EQ(form.GetCount(), 0);
  EXPECT_EQ(form.LegendText(0), "Unckecked (0 files)");
}

// The verify and remove buttons act on the lists added: they wait for one, Verify Selected for a
// chosen one, and check only that.
TEST(SFVCheckerForm, TheButtonsWaitForTheListsTheyActOn)
{
  const QString root = lumora::test::MakeTempDir("sfvbuttons");
  WriteAll(root + "/a.bin", "hello");
  WriteAll(root + "/one.sfv", "a.bin 3610A686\n");
  WriteAll(root + "/two.sfv", "a.bin 00000000\n");
  TScriptedMessageBoxService answers;
  TSFVCheckerForm form;
  const auto button = [&form](const char *Name) { return form.findChild<QPushButton *>(QLatin1String(Name)); };
  QPushButton *selected = button("VerifySelectedButton"), *all = button("VerifyAllButton"),
              *remove = button("RemoveAllButton");
  ASSERT_TRUE(selected && all && remove);
  const auto enabled = [&] { return QList<bool>{selected->isEnabled(), all->isEnabled(), remove->isEnabled()}; };
  EXPECT_EQ(enabled(), (QList<bool>{false, false, false}));
  ASSERT_TRUE(form.AddSFVFile(root + "/one.sfv"));
  ASSERT_TRUE(form.AddSFVFile(root + "/two.sfv"));
  EXPECT_EQ(enabled(), (QList<bool>{false, true, true}));
  form.SFVTree()->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(enabled(), (QList<bool>{true, true, true}));
  selected->click();
  // Verified as well, this list would have become good; staying unchecked shows that the click
  // took the selected list alone.
  EXPECT_EQ(form.List(0).State, TSFVList::lsUnchecked);
  EXPECT_EQ(form.List(1).State, TSFVList::lsErrors);
  form.resize(640, 480);
  form.show();
  form.grab().save(lumora::test::BinaryDir() + "/sfv-checker-buttons.png");
  remove->click();
  EXPECT_EQ(form.GetCount(), 0);
  EXPECT_EQ(enabled(), (QList<bool>{false, false, false}));
  EXPECT_TRUE(answers.Asked().isEmpty());
}
