/*
 * Tests the dialog that selects a library and a volume: what it preselects, when OK and the
 * actions are enabled, and what removing and adding do. The tests act on the dialog's page, then
 * compare its selection with the database and with the events a listener has recorded. The event
 * manager is global, so the fixture creates it before each test and frees it afterwards. Message
 * boxes and the New Library dialog are replaced by scripted answers, so that nothing waits for a
 * user.
 */
#include "ManagementUiFixture.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"
#include "platform/MessageBoxService.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// For a library event Id and LibraryId are the same number; for a volume event LibraryId names the
// library that owns the volume.
struct TEvent
{
  int Code;
  QString Name;
  int Id;
  int LibraryId;
};

// Tells library events from volume events by the type of the sender and copies the fields, so
// later checks do not need the sender object. A sender of another type adds no entry, though its
// value is still expected to be -1.
class TRecordingListener : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("recorder"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    EXPECT_EQ(Value.toInt(), -1);
    if (auto *library = dynamic_cast<TNewLibraryItem *>(Sender))
      Events.append({Code, library->LibraryName, library->LibraryID, library->LibraryID});
    else if (auto *volume = dynamic_cast<TNewVolumeItem *>(Sender))
      Events.append({Code, volume->VolumeName, volume->VolumeID, volume->LibraryID});
  }
  QList<TEvent> Events;
};

class VolumeSelectionTest : public ManagementUiFixture
{
protected:
  void SetUp() override
  {
    ManagementUiFixture::SetUp();
    TLumoraBrowserEventManager::Create();
    TLumoraBrowserEventManager::Get()->AddListener(&Listener);
  }
  void TearDown() override
  {
    // The manager goes before the base fixture is torn down, in the reverse order of SetUp.
    // Listener is a member and outlives this call, so the manager is not left with a pointer to a
    // destroyed listener.
    TLumoraBrowserEventManager::Free();
    ManagementUiFixture::TearDown();
  }
  TRecordingListener Listener;
};

bool OkEnabled(TSelectVolumeDialogForm &Dialog) { return Dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled(); }

} // namespace

TEST_F(VolumeSelectionTest, OneLibraryWithoutVolumesIsPreselectedButNotEnough)
{
  // Removes the fixture's own volume but keeps its library, which leaves a library as the sole
  // possible preselection.
  Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblVolumes"));
  TSelectVolumeDialogForm dialog(nullptr, *Lumora, true, false);
  EXPECT_EQ(dialog.Page()->LibraryId(), LibraryId);
  EXPECT_EQ(dialog.Page()->VolumeId(), -1);
  EXPECT_FALSE(OkEnabled(dialog));
  EXPECT_TRUE(dialog.Page()->NewVolumeAction()->isEnabled());

  // With the last argument true a library alone is a complete choice, so the same selection that
  // was not enough above now enables OK.
  TSelectVolumeDialogForm libraryOnly(nullptr, *Lumora, true, true);
  EXPECT_TRUE(OkEnabled(libraryOnly));
}

TEST_F(VolumeSelectionTest, OneLibraryPreselectsItsFirstVolumeAndEditingOffLocksTheActions)
{
  const int second = Lumora->AddVolume(LibraryId, QStringLiteral("ZZ Second"), 2);
  // The edit flag must not affect selecting: both rounds preselect the first volume and can switch
  // to the second. It governs just the New Library and Remove actions.
  for (const bool edit : {true, false}) {
    TSelectVolumeDialogForm dialog(nullptr, *Lumora, edit, false);
    EXPECT_EQ(dialog.Page()->VolumeId(), VolumeId);
    EXPECT_TRUE(OkEnabled(dialog));
    dialog.Page()->Select(LibraryId, second);
    EXPECT_EQ(dialog.Page()->VolumeId(), second);
    EXPECT_EQ(dialog.Page()->NewLibraryAction()->isEnabled(), edit);
    EXPECT_EQ(dialog.Page()->RemoveAction()->isEnabled(), edit);
    // Disabled in both rounds, unlike in the test above, where a library without a volume was
    // selected and the action was enabled.
    EXPECT_FALSE(dialog.Page()->NewVolumeAction()->isEnabled()) << "a volume is selected";
  }
}

TEST_F(VolumeSelectionTest, ExecuteReturnsTheChoiceOnOkAndMinusOneOnCancel)
{
  for (const bool ok : {false, true}) {
    QTimer::singleShot(0, [ok] {
      auto *dialog = qobject_cast<TSelectVolumeDialogForm *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ok ? dialog->accept() : dialog->reject();
    });
    // 99 is neither expected result, so the check proves that Execute writes the library on both
    // ways out: the real id on OK, -1 on cancel.
    int library = 99;
    bool cancelled = !ok;
    const int volume = TSelectVolumeDialogForm::Execute(*Lumora, library, cancelled, true, false);
    EXPECT_EQ(volume, ok ? VolumeId : -1);
    EXPECT_EQ(library, ok ? LibraryId : -1);
    EXPECT_EQ(cancelled, !ok);
  }
}

TEST_F(VolumeSelectionTest, RemovingAsksThenDeletesFiresItsEventAndSelectsANeighbour)
{
  const int other = static_cast<int>(
      Lumora->DBEConnection().InsertAndGetKey(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES (?)"),
                                              {QStringLiteral("ZZ Other")}, QStringLiteral("tblLibraries")));
  const int a = Lumora->AddVolume(other, QStringLiteral("A"), 1);
  const int b = Lumora->AddVolume(other, QStringLiteral("B"), 1);
  // The replies are used up in order, one for each trigger of the remove action below. The count
  // of 3 at the end shows that each removal asked exactly once.
  TScriptedMessageBoxService answers({mrNo, mrYes, mrYes});
  TSelectVolumeDialogForm dialog(nullptr, *Lumora, true, false);
  TSelectLibraryVolumePageFrame *page = dialog.Page();

  page->Select(other, a);
  // After No the volume is still there and no event has been fired, and A stays selected for the
  // next trigger.
  page->RemoveAction()->trigger(); // No
  EXPECT_TRUE(Lumora->VolumeExists(a));
  EXPECT_TRUE(Listener.Events.isEmpty());

  page->RemoveAction()->trigger(); // Yes
  EXPECT_FALSE(Lumora->VolumeExists(a));
  ASSERT_EQ(Listener.Events.size(), 1);
  EXPECT_EQ(Listener.Events[0].Code, 82);
  EXPECT_EQ(Listener.Events[0].Name, QStringLiteral("A"));
  EXPECT_EQ(Listener.Events[0].Id, a);
  EXPECT_EQ(Listener.Events[0].LibraryId, other);
  // B is the remaining volume of the same library, so the selection moves there and does not jump
  // to another library.
  EXPECT_EQ(page->VolumeId(), b);

  // A volume id of -1 selects the library itself, so Remove now applies to the library, although B
  // is still in it.
  page->Select(other, -1);
  page->RemoveAction()->trigger(); // Yes
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblLibraries WHERE Library_ID = ?"), {other}), 0);
  ASSERT_EQ(Listener.Events.size(), 2);
  EXPECT_EQ(Listener.Events[1].Code, 81);
  EXPECT_EQ(Listener.Events[1].Name, QStringLiteral("ZZ Other"));
  EXPECT_EQ(Listener.Events[1].Id, other);
  // No volume or library is left beside the removed one except the fixture's library, which
  // becomes the selection.
  EXPECT_EQ(page->LibraryId(), LibraryId);
  EXPECT_EQ(answers.Asked().size(), 3);
}

// The New Library dialog announces the library; the page only shows and selects it.
TEST_F(VolumeSelectionTest, NewLibraryIsSelectedWithoutASecondAnnouncement)
{
  // Stands in for the dialog: it adds the row and returns the name, but fires no event. Any event
  // the listener recorded would therefore come from the page.
  Lumora->VolumeHooks.NewLibraryDialog = [this] {
    Lumora->DBEConnection().Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Vinyl')"));
    return QStringLiteral("Vinyl");
  };
  TSelectVolumeDialogForm dialog(nullptr, *Lumora, true, false);
  dialog.Page()->NewLibraryAction()->trigger();
  const int vinyl = Lumora->GetLibraryIdByName(QStringLiteral("Vinyl"));
  ASSERT_NE(vinyl, -1);
  EXPECT_TRUE(Listener.Events.isEmpty());
  EXPECT_EQ(dialog.Page()->LibraryId(), vinyl);
  // The new library has no volumes, and this dialog requires one, so OK stays disabled.
  EXPECT_FALSE(OkEnabled(dialog));
}
