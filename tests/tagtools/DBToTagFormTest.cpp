// "Synchronize Database Data To Files": which tracks the checked folders give, and the options it
// keeps.

#include "TagToolFixture.h"

#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tagtools/DBToTagFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>

namespace {

using DBToTagForm = TagToolFixture;

// Matches the text of column 0 exactly and looks one level down, so the node has to be expanded
// first; null means that no direct child has the name.
QTreeWidgetItem *childNamed(QTreeWidgetItem *Node, const QString &Name)
{
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0) == Name)
      return Node->child(i);
  return nullptr;
}

} // namespace

// Music2 starts with the same letters as Music, so a selection by bare path prefix would pull in
// c.mp3 too. Brackets, underscore and percent sign are wildcards in SQL patterns and have to count
// as plain characters in the search for d.mp3.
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
  // Sorting takes the order in which Apply adds the files out of the comparison. By character code
  // "[" comes before "s" and "L" before "a", which gives the order expected below.
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("/lib/Mu[s]ic_%/d.mp3"), QStringLiteral("/lib/Music/Live/b.mp3"),
                                QStringLiteral("/lib/Music/a.mp3")}));
}

TEST_F(DBToTagForm, CancelLeavesTheListEmptyAndKeepsTheOptions)
{
  TToolFileList files;
  // The list starts with one entry, so the count of 0 shows that Execute emptied it and did not
  // merely leave it alone.
  files.AddFile(QStringLiteral("/lib/Music/a.mp3"), 1, false);
  // Execute blocks in the dialog's own event loop, so these steps are queued beforehand and run
  // once that loop starts; reject() then ends the dialog and lets Execute return.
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
  // Each default passed here is the opposite of the value set in the dialog, so a setting that was
  // not stored fails the check.
  EXPECT_TRUE(settings.ReadBoolSetting(QStringLiteral("DBE"), QStringLiteral("DBToTag_Merge"), false));
  EXPECT_FALSE(settings.ReadBoolSetting(QStringLiteral("DBE"), QStringLiteral("DBToTag_ID31"), true));
  TDBToTagForm again(*Module, Lumora->DBEConnection());
  EXPECT_TRUE(again.MergeContentsCheckBox()->isChecked());
  EXPECT_FALSE(again.SaveID3v1CheckBox()->isChecked());
}

namespace {

class DBToTagFiles : public TagToolFixture
{
protected:
  QString Mp3(const QString &Folder, const QString &Name, const QString &Title, const QString &Album)
  {
    QDir().mkpath(In + Folder);
    const QString file = In + Folder + "/" + Name;
    tagtooltest::MakeAudio(file);
    // Python gets the file, title and album as arguments 1 to 3. An empty album adds no TALB frame
    // at all, which the merge test relies on for b.mp3.
    tagtooltest::Py(QStringLiteral("t = ID3()\nt.add(TIT2(encoding=3, text=sys.argv[2]))\n"
                                   "if sys.argv[3]: t.add(TALB(encoding=3, text=sys.argv[3]))\nt.save(sys.argv[1])"),
                    {file, Title, Album});
    return file;
  }
  // Assignments goes into the SQL text with one ? per value, and the file name is appended last
  // for the ? of the WHERE clause. Rows are matched by file name without folder, so the names have
  // to differ across folders.
  void SetRow(const QString &File, const QString &Assignments, const QVariantList &Values)
  {
    QVariantList params = Values;
    params << QFileInfo(File).fileName();
    Lumora->DBEConnection().Execute(QStringLiteral("UPDATE tblDetail SET %1 WHERE filename = ?").arg(Assignments),
                                    params);
  }
  // Walks down from the first top-level node and expands each node before searching its children.
  // The node returned is not expanded itself, so a caller that wants its children calls ExpandNode
  // first.
  static QTreeWidgetItem *node(TDBToTagForm &Form, const QStringList &Names)
  {
    QTreeWidgetItem *current = Form.VST()->topLevelItem(0);
    for (const QString &name : Names) {
      Form.ExpandNode(current);
      current = current ? childNamed(current, name) : nullptr;
    }
    return current;
  }
  // The tag files Apply prepared, which no writer takes here.
  static void dropPrepared(const TToolFileList &Files)
  {
    // The paths come from the list, so this has to run before the list is filled again. A path
    // without a file just makes QFile::remove return false.
    for (int i = 0; i < Files.GetCount(); ++i)
      for (const QString &prepared : {Files.GetID3v2BackupFile(i), Files.GetID3v1BackupFile(i)})
        QFile::remove(prepared);
  }
  static QStringList names(const TToolFileList &Files)
  {
    QStringList result;
    for (int i = 0; i < Files.GetCount(); ++i)
      result << QFileInfo(Files.GetFileName(i)).fileName();
    result.sort();
    return result;
  }
};

} // namespace

TEST_F(DBToTagFiles, TheCheckedFoldersOfTheTreeGiveTheirTracksAndTheTimestampDecides)
{
  const QString a = Mp3("Music", "a.mp3", "A", "Album A");
  const QString b = Mp3("Music/Live", "b.mp3", "B", "");
  const QString c = Mp3("Music/Studio", "c.mp3", "C", "");
  Mp3("Music2", "d.mp3", "D", "");
  const QString live = Mp3("Live [1999]", "e.mp3", "E", "");
  ASSERT_NO_FATAL_FAILURE(AddToCollection());

  TDBToTagForm form(*Module, Lumora->DBEConnection());
  ASSERT_EQ(form.VST()->topLevelItemCount(), 1);
  QTreeWidgetItem *music = node(form, {"Music"});
  ASSERT_NE(music, nullptr);
  music->setCheckState(0, Qt::Checked);
  form.ExpandNode(music);
  QTreeWidgetItem *liveNode = childNamed(music, "Live"), *studio = childNamed(music, "Studio");
  ASSERT_TRUE(liveNode && studio);
  EXPECT_EQ(liveNode->checkState(0), Qt::Checked);
  EXPECT_EQ(studio->checkState(0), Qt::Checked);
  // Unchecking one of the two sub-folders leaves the parent partially checked and checking it
  // again restores the full check, so the state travels upwards as well as down.
  studio->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(music->checkState(0), Qt::PartiallyChecked);
  studio->setCheckState(0, Qt::Checked);
  EXPECT_EQ(music->checkState(0), Qt::Checked);
  node(form, {"Live [1999]"})->setCheckState(0, Qt::Checked);
  form.show();
  form.VST()->topLevelItem(0)->setExpanded(true);
  music->setExpanded(true);
  form.grab().save(lumora::test::BinaryDir() + "/tag-tools-database-to-tag.png");

  // The timestamp: 0 is always taken, a stamp newer than the file's is, an older one is not.
  const qint32 fileDate = TVXAClassHelper::DateTimeToFileDate(QFileInfo(a).lastModified());
  // The stamps derive from the date of a.mp3, though the files were written one after another; the
  // distance of 64 keeps b.mp3 and c.mp3 clear of that small drift. e.mp3 was written after a.mp3,
  // so its stamp is at most its own date and does not count as newer.
  SetRow(a, "file_timestamp = ?", {0});
  SetRow(b, "file_timestamp = ?", {fileDate + 64});
  SetRow(c, "file_timestamp = ?", {fileDate - 64});
  SetRow(live, "file_timestamp = ?", {fileDate});
  form.CheckTimestampCheckBox()->setChecked(true);
  TToolFileList files;
  form.Apply(files);
  EXPECT_EQ(names(files), (QStringList{"a.mp3", "b.mp3"}));
  dropPrepared(files);
  form.CheckTimestampCheckBox()->setChecked(false);
  // The same list is passed again: four names and not six show that Apply does not add to the
  // earlier result.
  form.Apply(files);
  dropPrepared(files);
  EXPECT_EQ(names(files), (QStringList{"a.mp3", "b.mp3", "c.mp3", "e.mp3"})) << "never d.mp3 of Music2";
}

TEST_F(DBToTagFiles, ThePreparedTagFilesHoldTheDatabaseValuesAndMergeFillsOnlyTheEmptyOnes)
{
  const QString a = Mp3("Music", "a.mp3", "File title", "File album");
  const QString b = Mp3("Music", "b.mp3", "Other title", "");
  ASSERT_NO_FATAL_FAILURE(AddToCollection());
  SetRow(a, "title = ?, album = ?", {"Stored title", "Stored album"});
  SetRow(b, "title = ?, album = ?", {"Stored B", "Stored album B"});
  const QString read =
      QStringLiteral("t = ID3(sys.argv[1])\nprint(str(t.get('TIT2', '')) + '|' + str(t.get('TALB', '')))");
  // a.mp3 has both values in its file and keeps them when merging, while b.mp3 has no album and
  // takes just that from the database. Without merging, the database values replace those of both
  // files.
  for (const bool merge : {false, true}) {
    TDBToTagForm form(*Module, Lumora->DBEConnection());
    node(form, {"Music"})->setCheckState(0, Qt::Checked);
    form.MergeContentsCheckBox()->setChecked(merge);
    form.CheckTimestampCheckBox()->setChecked(false);
    TToolFileList files;
    form.Apply(files);
    ASSERT_EQ(files.GetCount(), 2);
    QStringList tags;
    for (int i = 0; i < files.GetCount(); ++i) {
      EXPECT_TRUE(files.GetItem(i).Processed);
      tags << tagtooltest::Py(read, {files.GetID3v2BackupFile(i)});
    }
    tags.sort();
    dropPrepared(files);
    if (merge)
      EXPECT_EQ(tags, (QStringList{"File title|File album", "Other title|Stored album B"}));
    else
      EXPECT_EQ(tags, (QStringList{"Stored B|Stored album B", "Stored title|Stored album"}));
  }
}
