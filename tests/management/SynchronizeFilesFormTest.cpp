/*
 * Exercises the dialog that picks folders and file types, against five tracks spread over two
 * volumes. The fixture stores the tracks first, because the folder tree is built from stored paths
 * and loads children as items are expanded. Check states then flow down to loaded children and up
 * to parents, and GetFolders reduces them to a short list of paths with volume ids. The last test
 * goes through the static Execute, which takes a list in and hands the choice back in the same
 * list.
 */
#include "ManagementUiFixture.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/adding/FolderTreeBinding.h"
#include "management/ManagementFormsUnit.h"
#include "management/adding/SynchronizeFilesFormUnit.h"

#include <QApplication>
#include <QGroupBox>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class SynchronizeFilesFormTest : public ManagementUiFixture
{
protected:
  void SetUp() override
  {
    ManagementUiFixture::SetUp();
    Other = Lumora->AddVolume(LibraryId, QStringLiteral("Other"), 1);
    Lumora->AddVolumePath(VolumeId, QStringLiteral("/m"));
    Lumora->AddVolumePath(Other, QStringLiteral("/x_y"));
    AddTrackOn(VolumeId, QStringLiteral("/m/Rock/Live"), QStringLiteral("a.mp3"));
    AddTrackOn(VolumeId, QStringLiteral("/m/Rock/Studio"), QStringLiteral("b.mp3"));
    AddTrackOn(VolumeId, QStringLiteral("/m/Jazz"), QStringLiteral("c.mp3"));
    AddTrackOn(Other, QStringLiteral("/x_y/Pop"), QStringLiteral("d.mp3"));
    // This path lies outside the root "/x_y", yet an SQL LIKE pattern would accept it, since "_"
    // there matches any one character. It is the counterexample for the tree test.
    AddTrackOn(Other, QStringLiteral("/xzy/Pop"), QStringLiteral("e.mp3"));
  }
  // Lists direct children that are already loaded, so the item has to be expanded first.
  QStringList Names(QTreeWidgetItem *Item)
  {
    QStringList names;
    for (int i = 0; i < Item->childCount(); ++i)
      names << Item->child(i)->text(0);
    return names;
  }
  // Turns the form's result into pairs, which EXPECT_EQ can compare in one go, order included.
  QList<std::pair<QString, int>> Chosen(const TSynchronizeFilesForm &Form)
  {
    TFileVolumeList list;
    Form.GetFolders(list);
    QList<std::pair<QString, int>> chosen;
    for (int i = 0; i < list.GetCount(); ++i)
      chosen.append({list.GetItem(i).Path, list.GetItem(i).VolumeID});
    return chosen;
  }
  int Other = -1;
};

} // namespace

TEST_F(SynchronizeFilesFormTest, DefaultTypeListChecksEveryTypeButWav)
{
  TSynchronizeFilesForm form(nullptr, *Lumora, false, false);
  QTreeWidget *types = form.TypeList();
  ASSERT_EQ(types->topLevelItemCount(), 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(types->topLevelItem(i)->checkState(0), i == 7 ? Qt::Unchecked : Qt::Checked) << i;
  // With row 0 unchecked and row 7 unchecked by default, six rows remain. They store eleven masks,
  // so one row can stand for several extensions, and each mask ends in a semicolon.
  types->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  form.StoreSettings();
  EXPECT_EQ(ManagementForms::Settings().GetAddFiletypeList(),
            QStringLiteral("*.FLAC;*.FLA;*.M4A;*.M4P;*.MP4;*.M4B;*.MPC;*.MP+;*.OGG;*.WMA;*.APE;"));
}

TEST_F(SynchronizeFilesFormTest, TreeLoadsStoredFoldersAndReturnsTheCheckedOnesWithTheirVolumes)
{
  TSynchronizeFilesForm form(nullptr, *Lumora, false, false);
  QTreeWidget *tree = form.FolderTree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem *m = tree->topLevelItem(0);
  tree->expandItem(m);
  // Jazz sorts before Rock although Rock was stored first. The indexes below depend on this:
  // child(1) is Rock.
  EXPECT_EQ(Names(m), (QStringList{QStringLiteral("Jazz"), QStringLiteral("Rock")}));
  QTreeWidgetItem *x = tree->topLevelItem(1);
  tree->expandItem(x);
  EXPECT_EQ(Names(x), QStringList{QStringLiteral("Pop")}) << "the \"_\" of the root matches only itself";

  // A click on the box of Rock, then on Live below it.
  m->child(1)->setCheckState(0, Qt::Checked);
  tree->expandItem(m->child(1));
  EXPECT_EQ(m->child(1)->child(0)->checkState(0), Qt::Checked) << "loaded below a checked folder";
  EXPECT_EQ(m->checkState(0), Qt::PartiallyChecked);
  x->setCheckState(0, Qt::Checked);
  // A fully checked folder is returned as one entry that covers its subfolders: "/m/Rock" appears,
  // but not Live or Studio. The partly checked "/m" is not returned itself.
  EXPECT_EQ(Chosen(form),
            (QList<std::pair<QString, int>>{{QStringLiteral("/m/Rock"), VolumeId}, {QStringLiteral("/x_y"), Other}}));
  // Unchecking Studio leaves Rock partly checked, so its entry gives way to the one child still
  // checked, "/m/Rock/Live".
  m->child(1)->child(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(Chosen(form), (QList<std::pair<QString, int>>{{QStringLiteral("/m/Rock/Live"), VolumeId},
                                                          {QStringLiteral("/x_y"), Other}}));
}

TEST_F(SynchronizeFilesFormTest, ModesHideWhatTheyDoNotUseAndExecuteReturnsTheChoice)
{
  const struct
  {
    bool FolderOnly, PickOne;
  } modes[] = {{true, false}, {false, true}};
  for (const auto &mode : modes) {
    TFileVolumeList folders;
    // The folder goes in with volume -1 and is expected back with VolumeId, so the dialog finds
    // the volume from the path.
    folders.Add(QStringLiteral("/m/Rock/Live"), -1, true);
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TSynchronizeFilesForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_TRUE(form->OptionsGroup()->isHidden());
      EXPECT_TRUE(form->TypesGroup()->isHidden());
      QTreeWidgetItem *live = form->Binding()->FindItem(QStringLiteral("/m/Rock/Live"));
      ASSERT_NE(live, nullptr) << "passed in folders are found, their ancestors expanded";
      EXPECT_TRUE(live->parent()->isExpanded());
      // Picking one folder works by the current item and has no check boxes; the other mode shows
      // the passed folder as checked.
      EXPECT_EQ(bool(live->flags() & Qt::ItemIsUserCheckable), !mode.PickOne);
      if (mode.PickOne)
        EXPECT_EQ(form->FolderTree()->currentItem(), live);
      else
        EXPECT_EQ(live->checkState(0), Qt::Checked);
      form->accept();
    });
    ASSERT_TRUE(TSynchronizeFilesForm::Execute(*Lumora, folders, mode.FolderOnly, mode.PickOne));
    ASSERT_EQ(folders.GetCount(), 1);
    EXPECT_EQ(folders.GetItem(0).Path, QStringLiteral("/m/Rock/Live"));
    EXPECT_EQ(folders.GetItem(0).VolumeID, VolumeId);
  }
  // The list starts with one entry, so a count of 0 after closing shows that cancelling empties it
  // instead of leaving the input in place.
  TFileVolumeList folders;
  folders.Add(QStringLiteral("/m"), -1, true);
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(TSynchronizeFilesForm::Execute(*Lumora, folders, false, false));
  EXPECT_EQ(folders.GetCount(), 0);
}
