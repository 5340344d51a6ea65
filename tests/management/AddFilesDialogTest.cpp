/*
 * Drives the dialog that adds folders to a library, using the fixture's library and temporary
 * folder. The first test ticks folders through the tree's model, presses OK to get a refusal, then
 * changes the ticks in the same dialog and calls Validate directly to get an accepted list. The
 * second shows the dialog and pumps events until its tree has settled on the starting folder. A
 * scripted service stands in for message boxes and records what was asked.
 */
#include "ManagementUiFixture.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

TEST_F(ManagementUiFixture, AddFilesDialogRefusesAFolderOfAnotherVolumeAndKeepsItsChoiceOtherwise)
{
  const QString music = Folder + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music + QStringLiteral("/Rock/Live")));
  ASSERT_TRUE(QDir().mkpath(music + QStringLiteral("/Jazz")));
  const int other = Lumora->AddVolume(LibraryId, QStringLiteral("Archive"), 1);
  Lumora->AddVolumePath(other, music + QStringLiteral("/Rock"));
  AddTrackOn(other, music + QStringLiteral("/Rock"), QStringLiteral("a.mp3"));
  // With this id stored, TargetVolume() below can equal VolumeId only if the dialog falls back
  // instead of using the setting as it is.
  ManagementForms::Settings().SetActiveAddVolumeID(4711); // a volume that does not exist

  TScriptedMessageBoxService answers;
  TAddFilesDialogForm dialog(nullptr, *Lumora);
  // Pinned to false because folders on a removable drive are exempt from the conflict check, and
  // then the refusal expected below would not come.
  dialog.IsRemovable = [](const QString &) { return false; };
  EXPECT_EQ(dialog.TargetVolume(), VolumeId);
  EXPECT_TRUE(dialog.VolumeLabel()->text().endsWith(Lumora->GetVolumeName(VolumeId)));

  // A click on the check box of Live in the tree, then OK.
  TCheckableFolderModel *model = dialog.FolderModel();
  ASSERT_TRUE(model->setData(model->IndexOf(music + QStringLiteral("/Rock/Live")), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model->data(model->IndexOf(music + QStringLiteral("/Rock")), Qt::CheckStateRole).toInt(),
            Qt::PartiallyChecked);
  dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // An ASSERT, because the next check indexes the first message and an empty list must end the
  // test here.
  ASSERT_EQ(answers.Asked().size(), 1);
  EXPECT_TRUE(answers.Asked()[0].contains(
      QStringLiteral("-Volume \"Archive\" already contains path: \"%1/Rock/Live\"").arg(music)))
      << answers.Asked()[0].toStdString();

  // Jazz instead: accepted; the folder becomes a root of the target volume and the types are kept.
  model->setData(model->IndexOf(music + QStringLiteral("/Rock/Live")), Qt::Unchecked, Qt::CheckStateRole);
  model->setData(model->IndexOf(music + QStringLiteral("/Jazz")), Qt::Checked, Qt::CheckStateRole);
  TFileVolumeList folders;
  ASSERT_TRUE(dialog.Validate(folders));
  ASSERT_EQ(folders.GetCount(), 1);
  // A folder ticked without a trailing slash comes back with one: ".../music/Jazz" becomes
  // ".../music/Jazz/".
  EXPECT_EQ(folders.GetItem(0).Path, music + QStringLiteral("/Jazz/"));
  EXPECT_EQ(folders.GetItem(0).VolumeID, VolumeId);
  EXPECT_TRUE(folders.GetItem(0).IncludeSubfolders);
  EXPECT_EQ(VolumeOfRoot(music + QStringLiteral("/Jazz")), VolumeId);
  EXPECT_EQ(ManagementForms::Settings().GetAddFiletypeList(),
            QStringLiteral("*.MP3;*.MP2;*.FLAC;*.FLA;*.M4A;*.M4P;*.MP4;*.M4B;*.MPC;*.MP+;*.OGG;*.WMA;*.APE;"));
}

// The starting folder lies below many others: once the dialog shows, and as the folders above it
// are read, the tree keeps it in sight.
TEST_F(ManagementUiFixture, AddFilesTreeScrollsToItsStartingFolder)
{
  const QString many = Folder + QStringLiteral("/many");
  // The number is padded to three digits, giving a000 to a299, all sorting before zz. Together
  // with zz the folder has 301 children, the count that inSight waits for.
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(QDir().mkpath(many + QStringLiteral("/a%1").arg(i, 3, 10, QLatin1Char('0'))));
  const QString target = many + QStringLiteral("/zz");
  ASSERT_TRUE(QDir().mkpath(target));

  TAddFilesDialogForm dialog(nullptr, *Lumora);
  dialog.SetInitialFolder(target);
  dialog.show();
  QTreeView *tree = dialog.FolderTree();
  // The row count matters as much as the rectangle: while siblings are still being inserted above
  // it, the target could be visible for a moment and then be pushed down. An index that is not yet
  // the target ends the test early with false.
  const auto inSight = [&] {
    const QModelIndex current = tree->currentIndex();
    return dialog.FolderModel()->PathOf(current) == target && tree->model()->rowCount(current.parent()) == 301 &&
           tree->viewport()->rect().contains(tree->visualRect(current));
  };
  QElapsedTimer waited;
  waited.start();
  // The tree fills while events are processed, so the loop runs them in slices of up to 20 ms and
  // gives up after 20 seconds, leaving the failure to the check below.
  while (!inSight() && waited.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(inSight()) << tree->visualRect(tree->currentIndex()).y();
  EXPECT_TRUE(dialog.grab().save(lumora::test::BinaryDir() + "/add-files-starting-folder.png"));
}
