// "Select Playlist" and "Select Smart Playlist" on a collection file and a template folder: what the
// trees show and when, the OK rule of both modes, and the files the export names.

#include "ManagementUiFixture.h"

#include "management/SelectPlaylistFormsUnit.h"

#include "TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace lumora::test;

namespace SelectPlaylistFormsTest_cpp {

// A null Parent searches the top level. The comparison uses column 0 alone, so a playlist is found
// by its bare name whatever column 1 holds. Of several items with the same name the first one
// wins, and a missing name gives nullptr, so a caller that uses the result at once relies on the
// item being loaded.
QTreeWidgetItem *childNamed(QTreeWidget *Tree, QTreeWidgetItem *Parent, const QString &Text)
{
  const int count = Parent ? Parent->childCount() : Tree->topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem *child = Parent ? Parent->child(i) : Tree->topLevelItem(i);
    if (child->text(0) == Text)
      return child;
  }
  return nullptr;
}

// Joins both columns with a space and adds nothing else: in "Alpha (calm evening)" the parentheses
// come from the form's column 1. An item whose column 1 is empty gives its name without a trailing
// space.
QStringList texts(QTreeWidget *Tree, QTreeWidgetItem *Parent = nullptr)
{
  QStringList result;
  const int count = Parent ? Parent->childCount() : Tree->topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    const QTreeWidgetItem *child = Parent ? Parent->child(i) : Tree->topLevelItem(i);
    result << (child->text(1).isEmpty() ? child->text(0) : child->text(0) + " " + child->text(1));
  }
  return result;
}

// Both %1 markers are filled by a single arg() call, so arg("Rock") sets the description and the
// genre value alike. The limiter value 25 is what the export test expects back in TQueryLimiter.
const char kQuery[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#Lumora2_dbq\" description=\"%1\" "
    "version=\"1\">\r\n<helptext content=\"\"/>\r\n<combine value=\"0\"/>\r\n<subtracks value=\"0\"/>\r\n<fields>\r\n"
    "<field type=\"1\" name=\"tblDetail.genre\" argument=\"2\" value=\"%1\" operator=\"AND\"/>\r\n</fields>\r\n"
    "<limiter type=\"1\" value=\"25\" select-by=\"0\" use=\"1\"/>\r\n</template>\r\n";

// The helpers write rows straight into the database, so a test has to call them before it builds
// the form that reads those rows. MAX of the key gives the id of the row just inserted.
class SelectPlaylistForms : public ManagementUiFixture
{
protected:
  // The default Parent is an invalid QVariant, which is bound as NULL and puts the folder at the
  // top level.
  int Folder(const QString &Name, const QVariant &Parent = QVariant())
  {
    Lumora->DBEConnection().Execute("INSERT INTO tblPlaylistFolders (folder_name, folder_parent_id) VALUES (?, ?)",
                                    {Name, Parent});
    return Value("SELECT MAX(folder_id) FROM tblPlaylistFolders").toInt();
  }
  // A Folder left out means the top level, as in Folder(). A System value of 1 marks a row that
  // the tree is expected to leave out.
  int Playlist(const QString &Name, const QString &Comment, const QVariant &Folder = QVariant(), int System = 0)
  {
    Lumora->DBEConnection().Execute("INSERT INTO tblPlaylists (Name, Comment, folder_id, system) VALUES (?, ?, ?, ?)",
                                    {Name, Comment, Folder, System});
    return Value("SELECT MAX(Playlist_ID) FROM tblPlaylists").toInt();
  }
};

} // namespace SelectPlaylistFormsTest_cpp

using namespace SelectPlaylistFormsTest_cpp;

TEST_F(SelectPlaylistForms, ThePlaylistTreeShowsFoldersThenPlaylistsAndReadsAFolderWhenOpened)
{
  // The rows go in out of alphabetical order, Trips before Archive and Zebra before Alpha, so the
  // expected lists cannot come out right by insertion order.
  const int trips = Folder("Trips");
  Folder("Archive");
  Folder("Summer", trips);
  Playlist("Zebra", "");
  Playlist("Alpha", "calm evening");
  Playlist("Now Playing", "", QVariant(), 1);
  Playlist("Coast", "", trips);
  TSelectPlaylistForm form(Lumora->DBEConnection());
  // Folders come first, then playlists, each group sorted by name. "Now Playing" is absent because
  // its system column is 1, and Coast because it belongs to Trips.
  EXPECT_EQ(texts(form.VST), (QStringList{"Archive", "Trips", "Alpha (calm evening)", "Zebra"}));
  QTreeWidgetItem *folder = childNamed(form.VST, nullptr, "Trips");
  EXPECT_EQ(folder->childCount(), 0) << "read when opened";
  form.VST->expandItem(folder);
  EXPECT_EQ(texts(form.VST, folder), (QStringList{"Summer", "Coast"}));
  // Summer holds nothing. The form can know that once it has tried to read the folder, so the
  // expand arrow goes away after the first opening.
  QTreeWidgetItem *empty = childNamed(form.VST, folder, "Summer");
  form.VST->expandItem(empty);
  EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

  // Single choice: OK follows the focus; no check boxes.
  EXPECT_FALSE(form.OKButton->isEnabled());
  form.VST->setCurrentItem(childNamed(form.VST, folder, "Coast"));
  EXPECT_TRUE(form.OKButton->isEnabled());
  // Moving the focus from a playlist to a folder has to disable OK again, since a folder is no
  // valid choice.
  form.VST->setCurrentItem(folder);
  EXPECT_FALSE(form.OKButton->isEnabled());
  EXPECT_FALSE(childNamed(form.VST, nullptr, "Alpha")->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(form.ExportPanel->isVisibleTo(&form));

  QString name;
  int id = -1;
  // Choose blocks in the dialog's own event loop, so the timer is armed beforehand and fires
  // inside that loop, where the dialog is the active modal widget.
  QTimer::singleShot(0, [] {
    auto *chooser = qobject_cast<TSelectPlaylistForm *>(QApplication::activeModalWidget());
    ASSERT_TRUE(chooser);
    chooser->VST->setCurrentItem(childNamed(chooser->VST, nullptr, "Zebra"));
    chooser->OKButton->click();
  });
  EXPECT_TRUE(TSelectPlaylistForm::Choose(Lumora->DBEConnection(), name, id));
  EXPECT_EQ(name, "Zebra");
  EXPECT_EQ(id, Value("SELECT Playlist_ID FROM tblPlaylists WHERE Name = 'Zebra'").toInt());
  // Closing the dialog counts as cancelling. The name still holds "Zebra" from the first call, so
  // the empty check shows that Choose clears it.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(TSelectPlaylistForm::Choose(Lumora->DBEConnection(), name, id));
  EXPECT_TRUE(name.isEmpty());
}

TEST_F(SelectPlaylistForms, TheExportWritesEveryCheckedLoadedPlaylistUnderAFreeName)
{
  const int trips = Folder("Trips");
  // Three playlists share one name, two at the top level and one in Trips, so that their files
  // would collide in the destination folder.
  const int mix1 = Playlist("Mix", "");
  const int mix2 = Playlist("Mix", "second");
  const int mix3 = Playlist("Mix", "third", trips);
  Playlist("Unchecked", "");
  // The inner Folder call runs first and supplies the id. This folder is never expanded, so its
  // playlist is never loaded and cannot be checked.
  const int hidden = Playlist("Hidden", "", Folder("Never Opened"));
  const QString destination = MakeTempDir("playlist-export");
  QStringList written;
  QList<int> exported;
  TSelectPlaylistForm form(Lumora->DBEConnection());
  // Replaces the real writer and records the file name, the kind and the playlist id, which is the
  // first bound value of the query. It also creates the file, so the name is taken on disk by the
  // time the next "Mix" is exported.
  form.Writers.ExportQueryToPlaylistFile = [&](const TSqlCondition &Query, const QString &Target, bool, bool,
                                               int Kind) {
    written << QFileInfo(Target).fileName() + " " + QString::number(Kind);
    exported << Query.Values().value(0).toInt();
    WriteFile(Target, "#EXTM3U\r\n");
  };
  form.SetExportMode("Export Playlists", "info", "extra");
  EXPECT_TRUE(form.ExportPanel->isVisibleTo(&form));
  EXPECT_EQ(form.TypeComboBox->currentText(), "M3U");

  // OK needs an existing folder and a checked playlist; the focus does not count.
  const auto check = [&](QTreeWidgetItem *Node) { Node->setCheckState(0, Qt::Checked); };
  form.VST->setCurrentItem(childNamed(form.VST, nullptr, "Unchecked"));
  EXPECT_FALSE(form.OKButton->isEnabled());
  // A loop instead of childNamed, which would return just the first of the two items called "Mix".
  for (int i = 0; i < form.VST->topLevelItemCount(); ++i)
    if (form.VST->topLevelItem(i)->text(0) == "Mix")
      check(form.VST->topLevelItem(i));
  // The folder of the last export comes back; without one OK waits for a destination.
  form.SetDestination(QString());
  EXPECT_FALSE(form.OKButton->isEnabled()) << "no destination";
  form.SetDestination(destination + "/missing");
  EXPECT_FALSE(form.OKButton->isEnabled());
  form.SetDestination(destination);
  EXPECT_TRUE(form.OKButton->isEnabled());
  QTreeWidgetItem *folder = childNamed(form.VST, nullptr, "Trips");
  // The playlist in Trips exists as an item only after the folder has been opened, so child(0)
  // needs this call.
  form.VST->expandItem(folder);
  check(folder->child(0));
  // Collapsing hides the checked playlist but keeps its item, and the export must still include
  // it.
  form.VST->collapseItem(folder);
  EXPECT_FALSE(folder->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(childNamed(form.VST, nullptr, "Never Opened")->childCount(), 0);

  form.OKButton->click();
  // In tree order: the opened folder's playlist, then the two at the top level.
  // M3U lists are UTF-8, named so for every player.
  EXPECT_EQ(written, (QStringList{"Mix.m3u8 1", "Copy of Mix.m3u8 1", "Copy (1) of Mix.m3u8 1"}));
  // The ids show which playlist got which name: mix3 comes first and keeps "Mix", mix1 becomes
  // "Copy of Mix" and mix2 "Copy (1) of Mix".
  EXPECT_EQ(exported, (QList<int>{mix3, mix1, mix2}));
  EXPECT_FALSE(exported.contains(hidden));

  // PLS files end in ".pls".
  form.TypeComboBox->setCurrentIndex(1);
  EXPECT_EQ(form.Extension(), ".pls");
  EXPECT_EQ(form.Kind(), 2);
}

// Runs the same tree and export rules on files in a folder instead of database rows. The null
// first argument of the form suffices because the writer is replaced.
TEST_F(SelectPlaylistForms, TheSmartPlaylistTreeListsFoldersThenTemplatesAndExportsRockAsRockM3U)
{
  const QString root = MakeTempDir("smart-playlists");
  WriteFile(root + "/Rock.xml", QString::fromLatin1(kQuery).arg("Rock").toUtf8());
  // This file is a template too, but its id differs from the one in kQuery, so the tree must skip
  // it.
  WriteFile(root + "/notes.xml",
            "<?xml version=\"1.0\"?>\r\n<template id=\"#lumora_device_sync\" description=\"x\"/>\r\n");
  WriteFile(root + "/Decades/Eighties.xml", QString::fromLatin1(kQuery).arg("Pop").toUtf8());
  TSelectSMPForm form(nullptr, root);
  EXPECT_EQ(texts(form.VST), (QStringList{"Decades", "Rock"}));
  QTreeWidgetItem *decades = childNamed(form.VST, nullptr, "Decades");
  form.VST->expandItem(decades);
  // The label is the file name without its extension. The description inside this file is "Pop",
  // so the two cannot be confused.
  EXPECT_EQ(texts(form.VST, decades), QStringList{"Eighties"});
  // NodePath ends in a slash for a template file as well as for a folder, and a null node stands
  // for the root. Code that needs the file itself has to allow for that slash.
  EXPECT_EQ(form.NodePath(decades->child(0)), root + "/Decades/Eighties.xml/");
  EXPECT_EQ(form.NodePath(nullptr), root + "/");
  form.VST->setCurrentItem(decades->child(0));
  EXPECT_TRUE(form.OKButton->isEnabled());
  form.VST->setCurrentItem(decades);
  EXPECT_FALSE(form.OKButton->isEnabled());

  const QString destination = MakeTempDir("smart-export");
  QStringList written;
  // The checks inside this writer run during the click on OK. The final comparison of the written
  // names proves that it was called, and called once.
  form.Writers.ExportSmartPlaylistToFile = [&](const TSqlCondition &Condition, const TQueryLimiter &Limiter,
                                               bool Extended, bool Relative, int Kind, const QString &Target) {
    written << QFileInfo(Target).fileName();
    EXPECT_TRUE(Condition.Text().contains("Rock")) << Condition.Text().toStdString();
    EXPECT_EQ(Limiter.Value, 25);
    EXPECT_TRUE(Extended);
    EXPECT_FALSE(Relative);
    EXPECT_EQ(Kind, 1);
  };
  form.SetExportMode("Export Smart Playlists", "info", "extra");
  form.ExtendedInfoCheckBox->setChecked(true);
  // Eighties is loaded by now but stays unchecked, so Rock is the one template to be exported.
  childNamed(form.VST, nullptr, "Rock")->setCheckState(0, Qt::Checked);
  form.SetDestination(destination);
  form.OKButton->click();
  EXPECT_EQ(written, QStringList{"Rock.m3u8"});
}
