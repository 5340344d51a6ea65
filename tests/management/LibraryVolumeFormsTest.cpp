/*
 * Drives the library, volume and folder-root dialogs through their own widgets and then compares
 * the database rows, the setting and the announced browser events with what is expected. One
 * recorder listens from the start of each test, so an event count covers the whole test up to that
 * point. Most dialogs are built on the stack and asked to Apply directly. Those run through a
 * static Execute are modal, so the code that fills and closes them has to be queued before the
 * call.
 */
#include "ManagementUiFixture.h"
#include "tests/infobrowser/ModalDialogs.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "management/collection/LibraryVolumeFormsUnit.h"
#include "management/ManagementFormsUnit.h"
#include "management/collection/TrackCategoryFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Values copied out of the sender, so a test can look at them later without keeping a pointer to
// the announced object.
struct TBrowserEvent
{
  int Code;
  QString Name;
  QString OldName;
  int Id;
  int LibraryId;
  int IconIndex;
};

// Turns announced library and volume items into one common record, in the order in which they
// arrive.
class TBrowserRecorder : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("recorder"); }
  // The type of Sender, not Code, decides how it is read. A sender of another type adds nothing to
  // Events, so the size checks in the tests count library and volume items only.
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    // Checked for every event, including those that are not recorded below.
    EXPECT_EQ(Value.toInt(), -1);
    // A library puts its own key into both Id and LibraryId. A volume has its key in Id and the
    // key of its library in LibraryId.
    if (auto *library = dynamic_cast<TNewLibraryItem *>(Sender))
      Events.append(
          {Code, library->LibraryName, library->OldName, library->LibraryID, library->LibraryID, library->IconIndex});
    else if (auto *volume = dynamic_cast<TNewVolumeItem *>(Sender))
      Events.append(
          {Code, volume->VolumeName, volume->OldName, volume->VolumeID, volume->LibraryID, volume->IconIndex});
  }
  QList<TBrowserEvent> Events;
};

class LibraryVolumeFormsTest : public ManagementUiFixture
{
protected:
  // The manager has to exist before the recorder can be added, and both have to be in place before
  // a dialog announces anything.
  void SetUp() override
  {
    ManagementUiFixture::SetUp();
    TLumoraBrowserEventManager::Create();
    TLumoraBrowserEventManager::Get()->AddListener(&Recorder);
  }
  // Undoes SetUp in reverse order. Recorder is a member and is destroyed after TearDown, so the
  // pointer given to the manager stays valid until the manager is freed.
  void TearDown() override
  {
    TLumoraBrowserEventManager::Free();
    ManagementUiFixture::TearDown();
  }
  // Writes the row with plain SQL instead of a dialog, so it does not show up among the recorded
  // events. Returns the new key.
  int AddLibrary(const QString &Name)
  {
    return static_cast<int>(Lumora->DBEConnection().InsertAndGetKey(
        QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES (?, 0, 0)"), {Name},
        QStringLiteral("tblLibraries")));
  }
  // Returns the key of the root row, which the split test hands to Execute as the root to be
  // divided.
  int AddRoot(int Volume, const QString &Path)
  {
    return static_cast<int>(Lumora->DBEConnection().InsertAndGetKey(
        QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {Volume, Path},
        QStringLiteral("tblVolumePaths")));
  }
  // Every row of the tables the volume dialog touches, to compare before and after.
  QStringList Tables()
  {
    QStringList rows;
    // Each query sorts by its key, so two snapshots of unchanged tables are equal as lists,
    // whatever order the database would pick by itself.
    for (const char *sql : {"SELECT VolumePath_ID, volume_id, path FROM tblVolumePaths ORDER BY VolumePath_ID",
                            "SELECT Detail_ID, Volume_ID, path FROM tblDetail ORDER BY Detail_ID",
                            "SELECT Volume_ID, Library_ID, VolumeName, IconIndex FROM tblVolumes ORDER BY Volume_ID"}) {
      TAdoDataSet data(Lumora->DBEConnection());
      data.Open(QString::fromLatin1(sql));
      // The volume query has four columns and the other two have three, for which the last part
      // stays empty: a root row reads like "5|2|/music|". All markers are filled in one arg call,
      // so a "%1" inside a path is not taken for a marker.
      for (; !data.Eof(); data.Next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toString(),
                         data.FieldCount() > 3 ? data.Field(3).toString() : QString());
    }
    return rows;
  }
  QStringList ListTexts(QListWidget *List)
  {
    QStringList texts;
    for (int i = 0; i < List->count(); ++i)
      texts << List->item(i)->text();
    return texts;
  }
  TBrowserRecorder Recorder;
};

} // namespace

TEST_F(LibraryVolumeFormsTest, NewLibraryRefusesAListedNameInAnyCaseAndInsertsAnnouncedRows)
{
  // Stored in lower case, so that both "Vinyl" and "VINYL" below differ from it by case alone.
  AddLibrary(QStringLiteral("vinyl"));
  TNewCollectionToolBaseForm form(*Lumora);
  // No name has been entered yet, and an empty name is refused just like a listed one.
  EXPECT_FALSE(form.OkButton()->isEnabled());
  EXPECT_EQ(form.IconBox()->currentIndex(), 0);
  EXPECT_EQ(form.IconBox()->count(), 20);
  EXPECT_EQ(form.IconBox()->itemText(8), QStringLiteral("Vinyl"));
  // "Vinyl 2" has to stay the last case: the loop leaves it in the name box, and the Apply below
  // stores that text.
  for (const auto &[text, enabled] : {std::pair{"Vinyl", false}, {"", false}, {"VINYL", false}, {"Vinyl 2", true}}) {
    form.NameBox()->setEditText(QString::fromLatin1(text));
    EXPECT_EQ(form.OkButton()->isEnabled(), enabled) << text;
  }
  form.IconBox()->setCurrentIndex(8);
  // Starts at a value that is no icon row, so the 8 expected later can only have been set by
  // Apply.
  int icon = -1;
  QString name;
  ASSERT_TRUE(form.Apply(icon, name));
  const int id = Lumora->GetLibraryIdByName(QStringLiteral("Vinyl 2"));
  EXPECT_EQ(Count(QStringLiteral(
                      "SELECT COUNT(*) FROM tblLibraries WHERE Library_ID = ? AND LibraryType = 0 AND IconIndex = 8"),
                  {id}),
            1);
  EXPECT_EQ(icon, 8);
  // ASSERT rather than EXPECT, because reading Events[0] from an empty list would be out of range.
  ASSERT_EQ(Recorder.Events.size(), 1);
  // An added library comes with code 89. The tests below expect 90 for an added volume, 91 for
  // changed library properties and 92 for changed volume properties.
  EXPECT_EQ(Recorder.Events[0].Code, 89);
  EXPECT_EQ(Recorder.Events[0].Id, id);
  EXPECT_EQ(Recorder.Events[0].Name, QStringLiteral("Vinyl 2"));

  // A name that reached the database meanwhile: the message, and no second row.
  TScriptedMessageBoxService answers({mrOk});
  TNewCollectionToolBaseForm again(*Lumora);
  again.NameBox()->setEditText(QStringLiteral("Vinyl 2"));
  // Apply is called without going through the OK button, so this shows that Apply checks the name
  // itself: it asks one box, returns false and inserts nothing.
  EXPECT_FALSE(again.Apply(icon, name));
  EXPECT_EQ(answers.Asked().size(), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblLibraries WHERE LibraryName = 'Vinyl 2'")), 1);
}

TEST_F(LibraryVolumeFormsTest, NewVolumeStartsWithTheLastIconStoresItOnEveryCloseAndAnnouncesTheVolume)
{
  // A stored icon below 1 comes up as row 1, as 0 and -3 show, while 5 is taken as it is.
  for (const auto &[stored, shown] : {std::pair{0, 1}, {-3, 1}, {5, 5}}) {
    ManagementForms::Settings().SetDBELastIcon(stored);
    TNewVolumeDialogForm form(*Lumora, LibraryId);
    EXPECT_EQ(form.IconBox()->currentIndex(), shown) << stored;
  }
  // Cancel has to come first. It adds no volume, so "Discs" is still free in the second pass. The
  // other way round the name would already be listed and OK would be disabled.
  for (const bool ok : {false, true}) {
    // Queued before Execute, which blocks in its own event loop. The timer fires inside that loop,
    // when the dialog is the active modal widget.
    QTimer::singleShot(0, [ok] {
      auto *form = qobject_cast<TNewVolumeDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->IconBox()->setCurrentIndex(ok ? 9 : 7);
      form->NameBox()->setEditText(QStringLiteral("Discs"));
      EXPECT_TRUE(form->OkButton()->isEnabled());
      ok ? form->accept() : form->reject();
    });
    // Declared anew in each pass, so an empty name after Cancel shows that Execute left it alone.
    int icon = -1;
    QString name;
    EXPECT_EQ(TNewVolumeDialogForm::Execute(*Lumora, LibraryId, icon, name), ok);
    // The setting follows the icon on either way out: 7 after Cancel, 9 after OK.
    EXPECT_EQ(ManagementForms::Settings().GetDBELastIcon(), ok ? 9 : 7);
    EXPECT_EQ(name, ok ? QStringLiteral("Discs") : QString());
  }
  const int id = Lumora->GetVolumeIdByName(LibraryId, QStringLiteral("Discs"));
  EXPECT_EQ(Lumora->GetVolumeIconIndex(id), 9);
  // Two runs but one event, because the cancelled one announces nothing.
  ASSERT_EQ(Recorder.Events.size(), 1);
  EXPECT_EQ(Recorder.Events[0].Code, 90);
  EXPECT_EQ(Recorder.Events[0].Id, id);
  EXPECT_EQ(Recorder.Events[0].LibraryId, LibraryId);
  EXPECT_EQ(Recorder.Events[0].IconIndex, 9);
  // A listed volume name keeps OK disabled.
  TNewVolumeDialogForm form(*Lumora, LibraryId);
  form.NameBox()->setEditText(QStringLiteral("DISCS"));
  EXPECT_FALSE(form.OkButton()->isEnabled());
}

TEST_F(LibraryVolumeFormsTest, IconCaptionsAreTheLanguageFilesAndTheBuiltInOnesStandInForWhatItLacks)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("icon-captions"));
  const QString german = folder + QStringLiteral("/deutsch.xml");
  // The file names two captions for the library and volume icons and four for the category icons,
  // far fewer than the 20 rows of the box, so the later rows have to come from elsewhere.
  lumora::test::WriteFile(german, R"(<?xml version="1.0" encoding="UTF-8"?>
<lumoralanguage><metadata><name>Deutsch</name><language>German</language></metadata><forms>
<form name="LibraryVolumeIcons"><objects><object name="IconPictureComboBox"><attributes><columns>
<c>Bibliothek</c><c>Festplatte</c></columns></attributes></object></objects></form>
<form name="TrackCategoryIcons"><objects><object name="IconPictureComboBox"><attributes><columns>
<c>Bibliothek</c><c>Festplatte</c><c>CD</c><c>Wechselmedium</c></columns></attributes></object></objects></form>
</forms></lumoralanguage>)");
  const QString native = lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml");
  // One engine serves the whole process, so a language loaded here would also be seen by the tests
  // that run afterwards.
  TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  const auto captions = [](QComboBox *Box, std::initializer_list<int> Rows) {
    QStringList texts;
    for (int row : Rows)
      texts << Box->itemText(row);
    return texts;
  };
  // With an empty second path only the native file is loaded.
  engine.LoadTranslation(native, QString());
  {
    TNewCollectionToolBaseForm library(*Lumora);
    ASSERT_EQ(library.IconBox()->count(), 20);
    // Row 11 is the last one checked with a caption of its own. Rows 12 and 19 share "Custom
    // Item".
    EXPECT_EQ(captions(library.IconBox(), {0, 1, 8, 11, 12, 19}),
              (QStringList{"Library", "Hard Disc", "Vinyl", "Network Drive", "Custom Item", "Custom Item"}));
    // Categories have a shorter list of named icons: "Custom Item" already stands at row 4, where
    // the library box still has other captions up to row 11.
    TModifyCategoryForm category(true, QString(), 0);
    EXPECT_EQ(captions(category.IconBox(), {3, 4, 19}), (QStringList{"Removable Media", "Custom Item", "Custom Item"}));
  }
  // The dialogs below are built after this call, so they fill their boxes from the German file.
  engine.LoadTranslation(native, german);
  {
    TNewVolumeDialogForm volume(*Lumora, LibraryId);
    // Rows 0 and 1 are the two captions of the file. It has no third one for this box, so row 2
    // keeps the built-in "Compact Disc".
    EXPECT_EQ(captions(volume.IconBox(), {0, 1, 2}), (QStringList{"Bibliothek", "Festplatte", "Compact Disc"}));
    TLibraryDialogBaseForm properties(*Lumora, LibraryId);
    EXPECT_EQ(properties.IconBox()->itemText(1), "Festplatte");
    // Icon 3 selects the fourth caption of TrackCategoryIcons. The list for libraries ends after
    // two, so this also shows that the category dialog reads its own form entry.
    TModifyCategoryForm category(false, QStringLiteral("Party"), 3);
    EXPECT_EQ(category.IconBox()->currentText(), "Wechselmedium");
  }
  // Puts the shared engine back to the native texts.
  engine.LoadTranslation(native, QString());
}

TEST_F(LibraryVolumeFormsTest, LibraryPropertiesCountAndAnnounceOnlyAChange)
{
  // A second volume with a track of its own, so the label has to add up tracks over all volumes of
  // the library.
  const int second = Lumora->AddVolume(LibraryId, QStringLiteral("Second"), 1);
  AddTrackOn(VolumeId, QStringLiteral("/music"), QStringLiteral("a.mp3"));
  AddTrackOn(second, QStringLiteral("/music2"), QStringLiteral("b.mp3"));
  const int volumes = Count(QStringLiteral("SELECT COUNT(*) FROM tblVolumes WHERE Library_ID = ?"), {LibraryId});
  // Counted without a library filter, which matches the label only as long as every track in the
  // database belongs to LibraryId.
  const int tracks = Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail"));
  {
    TLibraryDialogBaseForm form(*Lumora, LibraryId);
    EXPECT_EQ(form.VolumesLabel()->text(), QString::number(volumes));
    EXPECT_EQ(form.TracksLabel()->text(), QString::number(tracks));
    // Nothing was edited, so Apply returns false and no event goes out.
    EXPECT_FALSE(form.Apply());
    EXPECT_TRUE(Recorder.Events.isEmpty());
  }
  TLibraryDialogBaseForm form(*Lumora, LibraryId);
  // Read before the edit, to compare with the OldName carried by the event.
  const QString old = form.NameEdit()->text();
  form.NameEdit()->setText(QStringLiteral("Records"));
  form.IconBox()->setCurrentIndex(4);
  EXPECT_TRUE(form.Apply());
  EXPECT_EQ(Lumora->GetLibraryName(LibraryId), QStringLiteral("Records"));
  EXPECT_EQ(Lumora->GetLibraryIconIndex(LibraryId), 4);
  ASSERT_EQ(Recorder.Events.size(), 1);
  EXPECT_EQ(Recorder.Events[0].Code, 91);
  EXPECT_EQ(Recorder.Events[0].OldName, old);
  EXPECT_EQ(Recorder.Events[0].IconIndex, 4);
}

TEST_F(LibraryVolumeFormsTest, SelectLibraryLeavesOutTheExcludedOne)
{
  const int other = AddLibrary(QStringLiteral("Other"));
  TSelectLibForm form(*Lumora, LibraryId);
  // With the fixture's own library excluded, only the one added above is left.
  ASSERT_EQ(form.LibraryBox()->count(), 1);
  EXPECT_EQ(form.SelectedLibraryId(), other);
  TSelectLibForm none(*Lumora, other);
  // Removes the only other library, so the next dialog has nothing to offer and reports -1 as its
  // selection.
  Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblLibraries WHERE Library_ID = ?"), {other});
  TSelectLibForm empty(*Lumora, LibraryId);
  EXPECT_EQ(empty.SelectedLibraryId(), -1);
}

TEST_F(LibraryVolumeFormsTest, VolumePropertiesCollectChangesThatCancelDropsAndOkWritesTogether)
{
  // Drops the roots made by the fixture, so the dialog lists exactly the three added below, in the
  // order "/empty", "/music", "/rock".
  Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
  const int other = Lumora->AddVolume(LibraryId, QStringLiteral("Other"), 1);
  const int otherLibrary = AddLibrary(QStringLiteral("Elsewhere"));
  AddRoot(VolumeId, QStringLiteral("/empty"));
  AddRoot(VolumeId, QStringLiteral("/music"));
  AddRoot(VolumeId, QStringLiteral("/rock"));
  AddRoot(other, QStringLiteral("/theirs"));
  AddTrackOn(VolumeId, QStringLiteral("/music/A"), QStringLiteral("a.mp3"));
  AddTrackOn(VolumeId, QStringLiteral("/rock"), QStringLiteral("r.mp3"));
  // This folder has no root row and only shares its first letters with "/rock". It must not go
  // along when "/rock" is moved.
  AddTrackOn(VolumeId, QStringLiteral("/rockabilly"), QStringLiteral("x.mp3"));
  const QStringList before = Tables();

  // The first pass leaves by continue without Apply, so its collected changes vanish with the form
  // and the second pass starts from the same rows.
  for (const bool ok : {false, true}) {
    TScriptedMessageBoxService answers({mrOk, mrOk});
    TVolumeDialogBaseForm form(*Lumora, LibraryId, VolumeId);
    int picked = VolumeId;
    // The pickers are replaced by functions that read picked and folder by reference, so assigning
    // to these variables later changes the next answer.
    form.PickVolume = [&] { return picked; };
    QString folder = QStringLiteral("/theirs/sub");
    form.PickFolder = [&] { return folder; };
    form.PickLibrary = [&](int Excluded) {
      EXPECT_EQ(Excluded, LibraryId);
      return otherLibrary;
    };
    ASSERT_EQ(form.Entries().size(), 3);
    // A root can be removed only if no track lies in it or below it: "/music" is held by a track
    // in "/music/A", "/rock" by one directly inside.
    const QList<bool> removable{true, false, false};
    for (int row = 0; row < 3; ++row) {
      form.SelectEntry(row);
      EXPECT_EQ(form.RemoveAction()->isEnabled(), removable[row]) << form.Entries()[row].Path.toStdString();
    }
    // The loop above left row 2, "/rock", selected, and picked is still the volume being edited.
    form.MoveAction()->trigger();    // onto its own volume
    form.AddPathAction()->trigger(); // a folder another volume covers
    ASSERT_EQ(answers.Asked().size(), 2);
    EXPECT_EQ(answers.Asked()[0], TLumoraTranslationEngine::GetInstance().GetMiscString(241));
    EXPECT_TRUE(answers.Asked()[1].contains(QStringLiteral("violation of the data integrity")));
    EXPECT_EQ(form.Entries().size(), 3);

    // Removing row 0 shifts the others up, so "/rock" is found at row 1 afterwards instead of row
    // 2.
    form.SelectEntry(0);
    form.RemoveAction()->trigger(); // "/empty"
    form.SelectEntry(1);            // "/rock"
    picked = other;
    form.MoveAction()->trigger();
    folder = QStringLiteral("/new");
    form.AddPathAction()->trigger();
    form.ChangeLibraryAction()->trigger();
    QStringList paths;
    for (const auto &entry : form.Entries())
      paths << entry.Path;
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/music"), QStringLiteral("/new")}));
    // The list already shows the pending state, while all three tables still equal the snapshot.
    EXPECT_EQ(Tables(), before) << "nothing is written before OK";
    if (!ok)
      continue;
    form.NameEdit()->setText(QStringLiteral("Renamed"));
    ASSERT_TRUE(form.Apply());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE path = '/empty'")), 0);
    EXPECT_EQ(VolumeOfRoot(QStringLiteral("/rock")), other);
    EXPECT_EQ(VolumeOfRoot(QStringLiteral("/new")), VolumeId);
    EXPECT_EQ(VolumeOfRoot(QStringLiteral("/music")), VolumeId);
    // Moving a root also moves the track rows of its folder to the other volume.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path = '/rock' AND Volume_ID = ?"), {other}),
              1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE path = '/rockabilly' AND Volume_ID = ?"),
                    {VolumeId}),
              1)
        << "a sibling folder with the same beginning stays";
    EXPECT_EQ(Lumora->GetLibraryIdOfVolume(VolumeId), otherLibrary);
    EXPECT_EQ(Lumora->GetVolumeName(VolumeId), QStringLiteral("Renamed"));
    // The rename, the new library and the changes to the roots are announced together as one
    // event.
    ASSERT_EQ(Recorder.Events.size(), 1);
    EXPECT_EQ(Recorder.Events[0].Code, 92);
    EXPECT_EQ(Recorder.Events[0].LibraryId, otherLibrary);
  }
}

TEST_F(LibraryVolumeFormsTest, SplitRootShowsTheStoredFoldersAndListsTheRootsOfTheFocusedLevel)
{
  Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
  const int root = AddRoot(VolumeId, QStringLiteral("/music"));
  AddTrackOn(VolumeId, QStringLiteral("/music/Rock/A"), QStringLiteral("a.mp3"));
  AddTrackOn(VolumeId, QStringLiteral("/music/Jazz"), QStringLiteral("j.mp3"));
  // Begins with the same letters as "/music" but lies outside it, so it must not become a third
  // child of the root node.
  AddTrackOn(VolumeId, QStringLiteral("/musical/Pop"), QStringLiteral("p.mp3"));
  // The shared progress window shows while the tree is built.
  int kind = -1;
  // Fires while the constructor below handles events. It leaves 0 if no progress window is up, and
  // kind stays -1 if it never runs at all.
  QTimer::singleShot(0, [&kind] { kind = TNewProgressForm::Instance() ? TNewProgressForm::Instance()->Kind() : 0; });
  TSplitRootsForm form(*Lumora, QStringLiteral("/music"), VolumeId);
  EXPECT_EQ(kind, 5);
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr);
  // NodeOf takes the folder relative to the root, so an empty text means the root node itself.
  QTreeWidgetItem *top = form.NodeOf(QString());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->text(0), QStringLiteral("/music"));
  ASSERT_EQ(top->childCount(), 2);
  // "Jazz" comes first although its track was added second, so the children are sorted by name.
  EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Jazz"));
  EXPECT_EQ(top->child(1)->text(0), QStringLiteral("Rock"));
  ASSERT_EQ(top->child(1)->childCount(), 1);
  EXPECT_EQ(top->child(1)->child(0)->text(0), QStringLiteral("A"));

  // Focusing "Rock/A" keeps "Jazz", the sibling of "Rock", and puts "A" in place of "Rock". Every
  // stored folder below "/music" thus stays under one of the listed roots.
  const std::pair<const char *, QStringList> cases[] = {
      {"", {QStringLiteral("/music")}},
      {"Rock", {QStringLiteral("/music/Jazz"), QStringLiteral("/music/Rock")}},
      {"Rock/A", {QStringLiteral("/music/Jazz"), QStringLiteral("/music/Rock/A")}},
  };
  for (const auto &[node, listed] : cases) {
    form.Tree()->setCurrentItem(form.NodeOf(QString::fromLatin1(node)));
    EXPECT_EQ(ListTexts(form.List()), listed) << node;
  }
  // With the root node focused the list shows "/music" itself, which is no new root, so
  // NewRootPaths is empty.
  form.Tree()->setCurrentItem(top);
  EXPECT_TRUE(form.NewRootPaths().isEmpty());

  // Accepting on the root node splits nothing but still returns true, and the second pass can
  // start from the same root row.
  for (const char *node : {"", "Rock/A"}) {
    OnModal<TSplitRootsForm>([node](TSplitRootsForm &Split) {
      Split.Tree()->setCurrentItem(Split.NodeOf(QString::fromLatin1(node)));
      Split.accept();
    });
    EXPECT_TRUE(TSplitRootsForm::Execute(*Lumora, QStringLiteral("/music"), VolumeId, root));
  }
  TAdoDataSet data(Lumora->DBEConnection());
  data.Open(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ? ORDER BY path"), {VolumeId});
  QStringList roots;
  for (; !data.Eof(); data.Next())
    roots << data.Field(0).toString();
  // The old "/music" row is gone, replaced by the two roots the dialog listed for "Rock/A".
  EXPECT_EQ(roots, (QStringList{QStringLiteral("/music/Jazz"), QStringLiteral("/music/Rock/A")}));
}
