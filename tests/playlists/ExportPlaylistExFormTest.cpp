#include "playlists/dialogs/ExportPlaylistExFormUnit.h"

#include "viewkit/PlaylistIOUnit.h"

#include "TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(ExportPlaylistExForm, TheTargetIsFolderNameAndTypeAndAnExistingFileIsSaid)
{
  // The folder tree is rooted at the home folder, which the tests point at a fresh folder.
  const QString lists = QDir::homePath() + QStringLiteral("/Lists");
  ASSERT_TRUE(QDir().mkpath(lists));
  QFile::remove(lists + QStringLiteral("/Mix.pls"));
  TExportPlaylistExForm form;
  form.SelectFolder(lists);
  form.TypeList()->setCurrentIndex(1);
  EXPECT_FALSE(form.OkButton()->isEnabled()) << "no file name yet";
  form.FileNameEdit()->setText(QStringLiteral("Mix"));
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_EQ(form.GetTargetFileName(), lists + QStringLiteral("/Mix.pls"));
  EXPECT_TRUE(form.WarningLabel()->isHidden());

  // The written file reads back in Python's configparser; the warning follows it.
  TPLSClass pls;
  pls.ExtendedInfo = true;
  pls.AddEntry(QStringLiteral("/music/a.mp3"), QStringLiteral("A song"), 61);
  pls.SaveToFile(form.GetTargetFileName());
  QByteArray out;
  ASSERT_EQ(lumora::test::RunProgram(
                QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import configparser,sys\nc = configparser.ConfigParser(interpolation=None)\n"
                                "c.read(sys.argv[1], encoding='latin-1')\n"
                                "print(c['playlist']['File1'] + '|' + c['playlist']['Title1'])"),
                 form.GetTargetFileName()},
                &out),
            0);
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), QStringLiteral("/music/a.mp3|A song"));
  form.FileNameEdit()->setText(QStringLiteral("Mix"));
  form.TypeList()->setCurrentIndex(0);
  form.TypeList()->setCurrentIndex(1);
  EXPECT_FALSE(form.WarningLabel()->isHidden());

  // A folder made below the chosen one is selected; one that is gone disables OK.
  EXPECT_FALSE(form.AddFolder(QStringLiteral("../escape")));
  ASSERT_TRUE(form.AddFolder(QStringLiteral("Sub")));
  EXPECT_EQ(form.SelectedFolder(), lists + QStringLiteral("/Sub"));
  QDir(lists + QStringLiteral("/Sub")).removeRecursively();
  form.FileNameEdit()->setText(QStringLiteral("Mix2"));
  EXPECT_FALSE(form.OkButton()->isEnabled());
}
