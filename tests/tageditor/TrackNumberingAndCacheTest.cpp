/*
 * Checks the dialog that numbers tracks and the cache of files waiting to be regrouped. RunDialog
 * queues an answer, opens the modal dialog and hands back its result, while the start number and
 * total flag come back through references. The cache tests work on a real database and look at the
 * album of a track before and after Flush. The change notifications counted by the fixture show
 * whether a flush did any work.
 */
#include "core/settings/RegLumoraUnit.h"
#include "tageditor/wizard/AutoTrackNumberFormUnit.h"
#include "tageditor/quick/QuickTagEditorCacheUnit.h"
#include "ui/controls/VXASpinEx.h"

#include "tests/database/ManagementFixture.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs Answer on the dialog once it is shown modally.
int RunDialog(std::function<void(TAutoTrackNumberForm &)> Answer, int &Start, bool &Total, TRegLumora &Settings)
{
  // Execute blocks, so the answer is queued first and runs in the dialog's event loop. ASSERT_NE
  // only leaves the lambda, and seen tells the caller that the answer really ran.
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto *form = qobject_cast<TAutoTrackNumberForm *>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    seen = true;
    Answer(*form);
  });
  const int result = TAutoTrackNumberForm::Execute(Start, Total, &Settings);
  EXPECT_TRUE(seen);
  return result;
}

} // namespace

TEST(AutoTrackNumberForm, RemembersIncludeTotalOnlyOnOK)
{
  TRegLumora settings;
  // A start value no answer enters, so an overwrite on Cancel would show.
  int start = -7;
  bool total = true;
  bool startsChecked = false;
  // The box is cleared before Cancel, yet the setting must stay true: clicking the box alone
  // stores nothing.
  EXPECT_EQ(RunDialog(
                [&](TAutoTrackNumberForm &Form) {
                  startsChecked = Form.IncludeTotalCheckBox()->isChecked();
                  Form.IncludeTotalCheckBox()->setChecked(false);
                  Form.CancelButton()->click();
                },
                start, total, settings),
            2);
  EXPECT_TRUE(startsChecked);
  EXPECT_EQ(start, -7);
  EXPECT_TRUE(settings.GetAutoTUseMinMax());

  EXPECT_EQ(RunDialog(
                [&](TAutoTrackNumberForm &Form) {
                  Form.InitialTrackEdit()->SetValue(5);
                  Form.IncludeTotalCheckBox()->setChecked(false);
                  Form.show();
                  EXPECT_TRUE(Form.grab().save(lumora::test::BinaryDir() + "/tageditor-auto-track-numbering.png"));
                  Form.OKButton()->click();
                },
                start, total, settings),
            1);
  EXPECT_EQ(start, 5);
  EXPECT_FALSE(total);
  // A new settings object reads the value, which shows that OK stored it outside the object passed
  // to the dialog.
  EXPECT_FALSE(TRegLumora().GetAutoTUseMinMax());

  // Starts as true, so the false expected below can only come from the dialog.
  bool checkedNextTime = true;
  RunDialog(
      [&](TAutoTrackNumberForm &Form) {
        checkedNextTime = Form.IncludeTotalCheckBox()->isChecked();
        Form.reject();
      },
      start, total, settings);
  EXPECT_FALSE(checkedNextTime);
  // The stored value outlives this test, so it is set to true again.
  settings.SetAutoTUseMinMax(true);
}

class QuickTagEditorCacheTest : public ManagementFixture
{
protected:
  // Asks the database file through the sqlite3 program rather than the module under test. Without
  // a matching row the output is empty and the result is 0.
  int AlbumOf(int DetailId)
  {
    QByteArray out;
    EXPECT_EQ(
        lumora::test::RunProgram(QStringLiteral("sqlite3"),
                                 {Folder + QStringLiteral("/collection.sqlite"),
                                  QStringLiteral("SELECT Album_ID FROM tblDetail WHERE Detail_ID=%1").arg(DetailId)},
                                 &out),
        0);
    return QString::fromUtf8(out).trimmed().toInt();
  }
  TQuickTagEditorCache Cache;
};

TEST_F(QuickTagEditorCacheTest, KeepsEachFileOnceAndRegroupsOnFlush)
{
  // The same path twice is kept once, but paths are compared by letter case, so 1.mp3 and 1.MP3
  // are two files.
  Cache.Add(QStringLiteral("/m/A/1.mp3"));
  Cache.Add(QStringLiteral("/m/A/1.mp3"));
  Cache.Add(QStringLiteral("/m/A/1.MP3"));
  EXPECT_EQ(Cache.Files(), QStringList({"/m/A/1.mp3", "/m/A/1.MP3"}));

  TQuickTagEditorCache empty;
  empty.SetManagement(Module.get());
  EXPECT_FALSE(empty.HasFiles());
  EXPECT_TRUE(empty.Flush());
  EXPECT_EQ(Notifications, 0);

  // Two albums with the same name and folder, one track in each. Flush has to bring both tracks
  // under one album.
  const int first = AddAlbum(QStringLiteral("Kind of Blue"), QStringLiteral("/m/A"));
  const int second = AddAlbum(QStringLiteral("Kind of Blue"), QStringLiteral("/m/A"));
  const int one =
      AddTrack(QStringLiteral("/m/A"), QStringLiteral("1.mp3"), first, {{"album", QStringLiteral("Kind of Blue")}});
  const int two =
      AddTrack(QStringLiteral("/m/A"), QStringLiteral("2.mp3"), second, {{"album", QStringLiteral("Kind of Blue")}});
  ASSERT_NE(AlbumOf(one), AlbumOf(two));
  TQuickTagEditorCache cache;
  cache.SetManagement(Module.get());
  cache.Add(QStringLiteral("/m/A/1.mp3"));
  cache.Add(QStringLiteral("/m/A/2.mp3"));
  QString error;
  EXPECT_TRUE(cache.Flush(&error)) << error.toStdString();
  EXPECT_EQ(AlbumOf(one), AlbumOf(two));
  EXPECT_FALSE(cache.HasFiles());
  // The first flush emptied the cache, so the second one must not notify again.
  const int after = Notifications;
  EXPECT_EQ(after, 1);
  cache.Flush();
  EXPECT_EQ(Notifications, after);
}
