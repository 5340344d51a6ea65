// The tips of the start: which apply (a table of collections and dates), what the window lets the
// user do with them, and the window the program shows at its start.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "core/seams/CoreSeams.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/AdoConnection.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/program/LumoraShellServicesUnit.h"
#include "shell/dialogs/StartupInfoFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace StartupInfoFormTest_cpp {

using namespace lumora::test;

namespace {

// A fixed present for CollectTips, so that "30 days ago" is exact whatever day the tests run.
const QDateTime kNow(QDate(2026, 6, 1), QTime(12, 0));

class StartupInfoFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetProgramState();
    InstallShellServices();
    CreateL2Global({"lumorastudio"});
    // The tips take their texts from the translation, and so do the expected values; both need it
    // loaded first.
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    TStartupInfoForm::SetHooks({});
  }
  void TearDown() override
  {
    // The hooks belong to the class, not to a form, and a test's hook may refer to its local
    // variables. They are cleared before the next test could call one.
    TStartupInfoForm::SetHooks({});
    FreeL2Global();
  }
  static TRegLumora &settings() { return L2Global()->Settings(); }
  static QStringList titles(const QList<TStartupInfoItem> &Tips)
  {
    // Gives "Title|Explanation", or the title alone where there is no explanation.
    QStringList result;
    for (const TStartupInfoItem &tip : Tips)
      result << tip.Title + (tip.Explanation.isEmpty() ? QString() : "|" + tip.Explanation);
    return result;
  }
  // A collection of the given kind, its last backup and update settings.
  static void prepare(int DatabaseType, int BackupDaysAgo, bool AutoCheck, int NextCheckDaysAgo)
  {
    settings().SetDatabaseType(DatabaseType);
    // Dates are stored as day numbers. A backup 30 days before kNow is stored as 2 May 2026,
    // 12:00.
    settings().SetLastBackup(DateTimeToDayNumber(kNow.addDays(-BackupDaysAgo)));
    settings().SetAutoCheckForUpdates(AutoCheck);
    // A positive argument puts the check in the past, so it is overdue by that many days.
    settings().SetNextUpdateCheck(DateTimeToDayNumber(kNow.addDays(-NextCheckDaysAgo)));
    // Switches all three tips on, so that the collection and the dates alone decide which of them
    // apply.
    for (auto setter :
         {&TRegLumora::SetStartupAccessShow, &TRegLumora::SetStartupBackupShow, &TRegLumora::SetStartupUpdateCheckShow})
      (settings().*setter)(true);
  }
};

} // namespace

TEST_F(StartupInfoFormTest, TheTipsThatApplyFollowTheCollectionAndTheDates)
{
  const QString performance = "Database Performance Tip|";
  const QString backup = "Backup Reminder|" + GetMiscString(353);
  const QString update = "Update Check Reminder|" + GetMiscString(383);
  // One row of the table: the state of a collection and the tips expected from it, in their order.
  struct TCase
  {
    const char *Name;
    int DatabaseType, Tracks, BackupDaysAgo;
    bool AutoCheck;
    int NextCheckDaysAgo;
    QStringList Expected;
  };
  // The rows stand on both sides of each limit. The performance tip begins above 20,000 tracks and
  // changes its text at 40,000 exactly; the two reminders begin at 30 full days. Many rows have an
  // update check overdue by 40 days with automatic checks on, which must not bring a reminder.
  const TCase cases[] = {
      {"20,000 tracks", 1, 20000, 0, true, 40, {}},
      {"20,001 tracks", 1, 20001, 0, true, 40, {performance + GetMiscString(354)}},
      {"39,999 tracks", 1, 39999, 0, true, 40, {performance + GetMiscString(354)}},
      {"40,000 tracks", 1, 40000, 0, true, 40, {performance + GetMiscString(355)}},
      {"a server database", 3, 90000, 0, true, 40, {}},
      {"a backup 29 days ago", 3, 0, 29, true, 40, {}},
      {"a backup 30 days ago", 3, 0, 30, true, 40, {backup}},
      {"checks on", 3, 0, 0, true, 40, {}},
      {"checks off, due 29 days ago", 3, 0, 0, false, 29, {}},
      {"checks off, due 30 days ago", 3, 0, 0, false, 30, {update}},
      {"all at once", 1, 50000, 45, false, 45, {performance + GetMiscString(355), backup, update}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    prepare(c.DatabaseType, c.BackupDaysAgo, c.AutoCheck, c.NextCheckDaysAgo);
    bool counted = false;
    // The number of tracks is passed as a function, so it is worked out only if asked for; the
    // flag shows whether it was.
    const QList<TStartupInfoItem> tips = TStartupInfoForm::CollectTips(
        [&] {
          counted = true;
          return c.Tracks;
        },
        kNow);
    EXPECT_EQ(titles(tips), c.Expected);
    EXPECT_EQ(counted, c.DatabaseType == 1) << "only the file database is counted";
    const bool reminded = c.Expected.contains(update);
    // Giving the update reminder moves the next check to 30 days after kNow. Due 30 days ago, it
    // becomes 1 July; due 29 days ago, there is no reminder and 3 May stays.
    EXPECT_DOUBLE_EQ(settings().GetNextUpdateCheck(),
                     DateTimeToDayNumber(kNow.addDays(reminded ? 30 : -c.NextCheckDaysAgo)));
  }
  // Ties the wording of the tip to the limit tested above.
  EXPECT_TRUE(GetMiscString(354).contains("20,000"));
}

TEST_F(StartupInfoFormTest, ATipIsSwitchedOffForGoodExceptTheUpdateReminderAndItsLinkActs)
{
  prepare(3, 40, false, 40);
  // An empty counting function will do, because a collection of type 3 is not counted.
  const QList<TStartupInfoItem> tips = TStartupInfoForm::CollectTips({}, kNow);
  ASSERT_EQ(tips.size(), 2);
  int backups = 0;
  // Only the first hook, the backup, is set; it counts its calls.
  TStartupInfoForm::SetHooks({[&] { ++backups; }, {}, {}});
  TStartupInfoForm form(tips);
  form.show();
  // Lets the window lay itself out, since the position of the link is taken from the tree's row
  // below.
  QCoreApplication::processEvents();
  QTreeWidget *tree = form.VDT;
  // Row 1 is the update reminder, row 0 the backup reminder, in the order CollectTips returns
  // them.
  tree->setCurrentItem(tree->topLevelItem(1));
  EXPECT_FALSE(form.DisableWarningButton->isEnabled()) << "the update reminder stays";
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_TRUE(form.DisableWarningButton->isEnabled());

  // The link: a hand over it, the backup on a click inside it.
  QFont font("Tahoma");
  // The width of the link's area depends on the font, so the metrics handed to LinkRect are built
  // from these settings.
  font.setPointSize(8);
  font.setUnderline(true);
  const QRect link = TStartupInfoForm::LinkRect(tree->visualRect(tree->model()->index(0, 0)), QFontMetrics(font),
                                                tips.first().LinkText);
  const QPoint inside = link.center();
  // The events go straight to the viewport, the part of a tree that receives the mouse, so no real
  // pointer is needed.
  QMouseEvent move(QEvent::MouseMove, inside, tree->viewport()->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &move);
  EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::PointingHandCursor);
  // 40 pixels to the right of the link but still in its row: the row as a whole must not act as a
  // link.
  const QPoint outside = link.topRight() + QPoint(40, 0);
  QMouseEvent away(QEvent::MouseMove, outside, tree->viewport()->mapToGlobal(outside), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &away);
  EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::ArrowCursor);
  // A click is a press and a release; on release no button is held any more. The pair must start
  // one backup, not two.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, inside, tree->viewport()->mapToGlobal(inside), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &click);
  }
  EXPECT_EQ(backups, 1);
  form.grab().save(BinaryDir() + "/tips.png");

  // The backup reminder is still the current row, so it is the one switched off. Its setting is
  // cleared and its row removed, which leaves the update reminder, for which the button is
  // disabled.
  form.DisableWarningButton->click();
  EXPECT_FALSE(settings().GetStartupBackupShow());
  EXPECT_TRUE(settings().GetStartupUpdateCheckShow());
  ASSERT_EQ(form.Items().size(), 1);
  EXPECT_EQ(form.Items().first().Title, "Update Check Reminder");
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_FALSE(form.DisableWarningButton->isEnabled());
}

TEST(StartupInfoFormEndToEnd, TheProgramShowsTheBackupReminderAtItsStart)
{
  // This test has no fixture, so it prepares the program state itself.
  ResetProgramState();
  InstallShellServices();
  // A fixed desktop keeps the placement of windows independent of the screen the tests run on.
  InstallDesktopGeometryProvider([] { return TDesktopGeometry{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}; });
  InstallProgram();
  // The first start only stores the settings the second one will find. The backup is dated from
  // the real clock, since Execute is given no date, and 40 days is well past the limit of 30.
  Start([](TLumoraMainForm &) {
    L2Global()->Settings().SetLastBackup(DateTimeToDayNumber(QDateTime::currentDateTime().addDays(-40)));
    L2Global()->Settings().SetStartupBackupShow(true);
  });
  Start([](TLumoraMainForm &Form) {
    // The tips window is the only one left active; the two empty functions keep other start
    // windows from opening.
    TLumoraMainForm::SetStartupWindows({[&Form] { TStartupInfoForm::Execute(&Form); }, [] {}, [] {}});
    bool shown = false;
    // Execute does not return while the window is open. The timer fires inside the window's own
    // event loop, where the test can reach it.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TStartupInfoForm *>(QApplication::activeModalWidget());
      // A failure here leaves just this function; shown then stays false and the check after the
      // call reports it.
      ASSERT_NE(form, nullptr);
      shown = true;
      QStringList titles;
      for (const TStartupInfoItem &tip : form->Items())
        titles << tip.Title;
      EXPECT_TRUE(titles.contains("Backup Reminder")) << titles.join(", ").toStdString();
      form->grab().save(BinaryDir() + "/tips-at-start.png");
      // Closes the window, without which the call to QuickGuideTimerTimer would not return.
      form->OKButton->click();
    });
    Form.QuickGuideTimerTimer();
    EXPECT_TRUE(shown);
    // The function set above refers to this main window, so it is replaced before the window goes
    // away.
    TLumoraMainForm::SetStartupWindows({[] {}, [] {}, [] {}});
  });
}

} // namespace StartupInfoFormTest_cpp
