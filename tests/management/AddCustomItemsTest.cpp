/*
 * Drives the custom items dialog through its own widgets against the fixture's database, and
 * checks on its own how a stored window place is read. The fixture first empties the remembered
 * settings and registers a popup listener; the tests then build dialogs from Context(), click
 * their buttons and look at the tables, the settings, the job list and the popups. A modal window
 * holds up the click that opens it, so whatever answers it is queued on a zero timer before that
 * click. Items are written by a background job, so the wizard test waits for the jobs before it
 * reads what they left.
 */
#include "ManagementUiFixture.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/adding/AddCustomItemsFormUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/JobListUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Keeps each info popup as "caption|message". OnPopup runs inside the notification, after the text
// is stored, so a test can look at the database at the very moment of the announcement.
class TPopupListener : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("popups"); }
  void HandleLumoraEvent(quint8, const QVariant &, TLumoraEventObject *Sender) override
  {
    // The sender's type picks out the popups, not the event code; a null or other sender gives
    // null here and is passed over.
    if (auto *popup = dynamic_cast<TInfoPopupHelper *>(Sender)) {
      Popups << popup->Caption + QLatin1Char('|') + popup->Message;
      if (OnPopup)
        OnPopup();
    }
  }
  QStringList Popups;
  std::function<void()> OnPopup;
};

class AddCustomItemsTest : public ManagementUiFixture
{
protected:
  // Settings and the silenced question outlast a dialog, so both are put back here; otherwise the
  // outcome would depend on which test ran before.
  void SetUp() override
  {
    ManagementUiFixture::SetUp();
    TRegLumora &settings = ManagementForms::Settings();
    settings.SetADBWLastLibrary(QString());
    settings.SetADBWLastVolume(QString());
    settings.SetAddCustSize(QString());
    settings.SetActiveCustomTemplate(Folder + QStringLiteral("/templates/custom.xml"));
    DSAIdentsSetState(QString(), QStringLiteral("Add Custom Close"), true);
    TLumoraApplicationEventManager::Create();
    TLumoraApplicationEventManager::Get()->AddListener(&Listener);
  }
  void TearDown() override
  {
    // The manager goes while Listener, a member of the fixture, is still alive.
    TLumoraApplicationEventManager::Free();
    ManagementUiFixture::TearDown();
  }
  TAddFilesContext Context() { return {*Lumora, *Module, Session}; }
  // Types a value into a cell as the user would.
  static void Type(TDataEnterFrame &Frame, int Row, const char *FieldId, const QVariant &Value)
  {
    // The column is looked up by its field id, so the order of the columns does not matter.
    Frame.Model()->setData(Frame.Model()->index(Row, Frame.IndexOfColumn(QLatin1String(FieldId))), Value, Qt::EditRole);
  }
  // Answers the next question box with Button, ticking its don't-show-again box when asked.
  static void AnswerNextBox(QMessageBox::StandardButton Button, bool Silence = false, bool *Seen = nullptr)
  {
    // Call this before the click that opens the box: the timer fires in the box's own event loop.
    // The lambda copies its arguments because this function has returned by then, so what Seen
    // points to must still exist.
    QTimer::singleShot(0, [=] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (Seen)
        *Seen = true;
      // The tick has to come before the click, which closes the box.
      if (Silence)
        box->findChild<QCheckBox *>(QStringLiteral("__DSA_CheckBox"))->setChecked(true);
      box->button(Button)->click();
    });
  }
  TPopupListener Listener;
};

} // namespace

TEST(AddCustomItemsPlaceTest, StoredPlacesAreTakenWhereTheyFitAndCentredWhenTheyDoNotRead)
{
  const QList<QRect> screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 800, 600)};
  struct TCase
  {
    const char *Stored;
    std::optional<QRect> Place;
  };
  // The third case ends flush with the first screen's corner: 1280 - 592 = 688 and 1024 - 442 =
  // 582. The fourth starts on the second screen and shrinks to all of its 800 x 600.
  const TCase cases[] = {
      {"0|0|592|442|", QRect(0, 0, 592, 442)},           // the screen's edge is a place, not "unset"
      {"1300|10|400|300|", QRect(1300, 10, 400, 300)},   // on the second screen
      {"5000|4000|592|442|", QRect(688, 582, 592, 442)}, // a screen that is gone: pulled onto the first
      {"1500|100|2000|2000|", QRect(1280, 0, 800, 600)}, // larger than its screen: fitted into it
      {"0|0|0|0|", std::nullopt},
      {"12|x|592|442|", std::nullopt},
      {"12|40|500", QRect(12, 40, 500, 442)}, // a missing part takes its default
      {"", std::nullopt},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(TAddCustomItemsForm::StoredPlace(QLatin1String(c.Stored), screens), c.Place) << c.Stored;
}

TEST_F(AddCustomItemsTest, AVolumeThatIsGoneLeavesNoneAndOkKeepsTheDialogOpen)
{
  ManagementForms::Settings().SetADBWLastLibrary(QStringLiteral("Gone"));
  ManagementForms::Settings().SetADBWLastVolume(QStringLiteral("Gone too"));
  // Takes the place of real message boxes for the whole test. Asked() keeps growing, so the second
  // half expects two entries.
  TScriptedMessageBoxService answers;
  TAddCustomItemsForm dialog(nullptr, Context());
  EXPECT_EQ(dialog.VolumeId(), -1);
  EXPECT_TRUE(dialog.VolumeLabel()->text().isEmpty());
  EXPECT_FALSE(dialog.Frame()->GetBPMAction->isVisible());
  dialog.show();
  // With a row entered, the zero count below shows that OK refused to add, not that there was
  // nothing to add.
  dialog.Frame()->AddTrack();
  dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(answers.Asked(), QStringList({QStringLiteral("No Library/Volume selected")}));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")), 0);

  // The stored names of an existing volume choose it.
  ManagementForms::Settings().SetADBWLastLibrary(Lumora->GetLibraryName(LibraryId));
  ManagementForms::Settings().SetADBWLastVolume(Lumora->GetVolumeName(VolumeId));
  TAddCustomItemsForm known(nullptr, Context());
  EXPECT_EQ(known.VolumeId(), VolumeId);
  EXPECT_FALSE(known.VolumeLabel()->text().isEmpty());

  // A database that cannot be reached: told at once, and the entered rows stay for another try.
  TAdoConnectionInfo info = Session.GetConnectionInfo();
  info.FileName = Folder + QStringLiteral("/gone/collection.sqlite");
  Session.SetConnectionInfo(info);
  known.show();
  known.Frame()->AddTrack();
  known.Buttons()->button(QDialogButtonBox::Ok)->click();
  ASSERT_EQ(answers.Asked().size(), 2);
  EXPECT_TRUE(answers.Asked().last().startsWith(QStringLiteral("0 of 1 custom items were added")))
      << answers.Asked().last().toStdString();
  EXPECT_TRUE(known.isVisible());
  EXPECT_EQ(known.Frame()->RowCount(), 1);
  EXPECT_FALSE(GetJobList().HasAddingJob());
}

TEST_F(AddCustomItemsTest, CancelAsksUntilTheUserSilencesTheQuestion)
{
  TAddCustomItemsForm dialog(nullptr, Context());
  dialog.show();
  bool asked = false;
  AnswerNextBox(QMessageBox::No, false, &asked);
  dialog.Buttons()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(dialog.isVisible()) << "No keeps the dialog open";

  AnswerNextBox(QMessageBox::Yes, true);
  dialog.Buttons()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_FALSE(dialog.isVisible());

  // A new dialog shows that the silence is kept outside the dialog that asked. No answer is
  // queued, so a question here would leave the test waiting.
  TAddCustomItemsForm later(nullptr, Context());
  later.show();
  later.reject();
  EXPECT_FALSE(later.isVisible()) << "once silenced, cancelling closes at once";
}

TEST_F(AddCustomItemsTest, WizardOpensTheDialogAndTheEnteredItemsEndUpInTheCollection)
{
  std::optional<TAddFilesResult> result;
  // Neither Accepted nor Rejected, so an action that was never triggered cannot pass for a closed
  // dialog.
  int modal = -1;
  QAction addCustom(QStringLiteral("custom"));
  QObject::connect(&addCustom, &QAction::triggered, [&] {
    modal = TAddCustomItemsForm::Execute(Context(), nullptr, [&](const TAddFilesResult &R) { result = R; });
  });
  TAddMusicWizardActions actions;
  actions.AddCustomItems = &addCustom;
  TAddMusicWizardForm wizard(nullptr, actions);
  int rowsWhenAnnounced = -1;
  Listener.OnPopup = [&] { rowsWhenAnnounced = Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail")); };

  bool dialogSeen = false;
  // Runs inside the dialog's modal loop, while the wizard's click below is still waiting. A failed
  // ASSERT leaves only this lambda, hence dialogSeen is asserted again outside.
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<TAddCustomItemsForm *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialogSeen = true;
    // SetUp emptied the stored names, so without this OK would be refused for want of a volume.
    dialog->SetVolume(LibraryId, VolumeId);
    TDataEnterFrame &frame = *dialog->Frame();
    for (const char *title : {"Side A", "Side B"}) {
      frame.AddTrack();
      const int row = frame.RowCount() - 1;
      Type(frame, row, "cn_title", QString::fromLatin1(title));
      Type(frame, row, "cn_artist", QStringLiteral("The Band"));
      Type(frame, row, "cn_album", QStringLiteral("On Vinyl"));
      // Row 0 gets 1200 and row 1 gets 1201, so the length found for Side B shows that the rows
      // were not mixed up.
      Type(frame, row, "cn_length", 1200 + row);
    }
    dialog->grab().save(lumora::test::BinaryDir() + QStringLiteral("/custom-items.png"));
    dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
  });
  wizard.Button(3)->click();
  ASSERT_TRUE(dialogSeen);
  EXPECT_EQ(modal, QDialog::Accepted);

  // Accepted only says that the dialog closed; the result, the popup and the rows are certain
  // after this wait.
  Module->WaitForBackgroundJobs();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->Succeeded()) << result->Errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Listener.Popups,
            QStringList({QStringLiteral(
                "Added Custom Media|Lumora Music Manager has added the Custom Media to the database.")}));
  EXPECT_EQ(rowsWhenAnnounced, 2) << "the items are announced once they are in";
  EXPECT_FALSE(GetJobList().HasAddingJob());
  // The test types neither the item type nor the sort order: "Band, The" is derived from "The
  // Band" while adding.
  EXPECT_EQ(Count(QStringLiteral(
                      "SELECT COUNT(*) FROM tblDetail WHERE itemtype = 10 AND Volume_ID = ? AND artist = 'The Band' "
                      "AND artistsortorder = 'Band, The'"),
                  {VolumeId}),
            2);
  EXPECT_EQ(Value(QStringLiteral("SELECT songlength FROM tblDetail WHERE title = 'Side B'")).toInt(), 1201);
  // Both titles carry the same album name and must share one album row that counts two items.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'On Vinyl' AND TotalItems = 2")), 1);
  EXPECT_EQ(ManagementForms::Settings().GetADBWLastVolume(), Lumora->GetVolumeName(VolumeId))
      << "the volume is remembered";
  EXPECT_FALSE(ManagementForms::Settings().GetAddCustSize().isEmpty());
}
