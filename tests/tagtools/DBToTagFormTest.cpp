// "Synchronize Database Data To Files": which tracks the checked folders give, and the options it
// keeps.

#include "TagToolFixture.h"

#include "core/ToolFileListUnit.h"
#include "tagtools/DBToTagFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

using DBToTagForm = TagToolFixture;

QTreeWidgetItem *childNamed(QTreeWidgetItem *Node, const QString &Name)
{
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0) == Name)
      return Node->child(i);
  return nullptr;
}

} // namespace

TEST_F(DBToTagForm, CheckedFoldersGiveEachTrackOnceAndNoSiblingFolder)
{
  Lumora->AddVolumePath(VolumeId, QStringLiteral("/lib"));
  AddTrack(QStringLiteral("/lib/Music"), QStringLiteral("a.mp3"));
  AddTrack(QStringLiteral("/lib/Music/Live"), QStringLiteral("b.mp3"));
  AddTrack(QStringLiteral("/lib/Music2"), QStringLiteral("c.mp3"));
  AddTrack(QStringLiteral("/lib/Mu[s]ic_%"), QStringLiteral("d.mp3"), -1, {{QStringLiteral("file_timestamp"), 0}});

  TDBToTagForm form(*Module, Lumora->DBEConnection());
  ASSERT_EQ(form.VST()->topLevelItemCount(), 1);
  QTreeWidgetItem *root = form.VST()->topLevelItem(0);
  EXPECT_EQ(form.NodePath(root), QStringLiteral("/lib"));
  form.ExpandNode(root);
  ASSERT_EQ(root->childCount(), 3);
  QTreeWidgetItem *music = childNamed(root, QStringLiteral("Music"));
  QTreeWidgetItem *brackets = childNamed(root, QStringLiteral("Mu[s]ic_%"));
  ASSERT_TRUE(music && brackets && childNamed(root, QStringLiteral("Music2")));
  // A folder checked before it is opened gives its sub-folders checked; the folder and its
  // sub-folder together still give each track once.
  music->setCheckState(0, Qt::Checked);
  form.ExpandNode(music);
  ASSERT_EQ(music->childCount(), 1);
  EXPECT_EQ(music->child(0)->checkState(0), Qt::Checked);
  brackets->setCheckState(0, Qt::Checked);
  // Files the database has a stamp of 0 for are always taken; missing files are not prepared.
  form.CheckTimestampCheckBox()->setChecked(true);

  TToolFileList files;
  form.Apply(files);
  QStringList names;
  for (int i = 0; i < files.GetCount(); ++i) {
    names << files.GetFileName(i);
    EXPECT_FALSE(files.GetItem(i).Processed) << "the file is not on disk";
  }
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("/lib/Mu[s]ic_%/d.mp3"), QStringLiteral("/lib/Music/Live/b.mp3"),
                                QStringLiteral("/lib/Music/a.mp3")}));
}

TEST_F(DBToTagForm, CancelLeavesTheListEmptyAndKeepsTheOptions)
{
  TToolFileList files;
  files.AddFile(QStringLiteral("/lib/Music/a.mp3"), 1, false);
  QTimer::singleShot(0, [] {
    auto *form = qobject_cast<TDBToTagForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    form->MergeContentsCheckBox()->setChecked(true);
    form->SaveID3v1CheckBox()->setChecked(false);
    form->reject();
  });
  EXPECT_FALSE(TDBToTagForm::Execute(*Module, Lumora->DBEConnection(), files));
  EXPECT_EQ(files.GetCount(), 0);
  TRegLumora &settings = L2Global()->Settings();
  EXPECT_TRUE(settings.ReadBoolSetting(QStringLiteral("DBE"), QStringLiteral("DBToTag_Merge"), false));
  EXPECT_FALSE(settings.ReadBoolSetting(QStringLiteral("DBE"), QStringLiteral("DBToTag_ID31"), true));
  TDBToTagForm again(*Module, Lumora->DBEConnection());
  EXPECT_TRUE(again.MergeContentsCheckBox()->isChecked());
  EXPECT_FALSE(again.SaveID3v1CheckBox()->isChecked());
}
