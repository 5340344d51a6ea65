// "Retrieved Tracks": a track answer shown in the grid, accepted into the files' pending tags, and
// the window's stored place.

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/TrackInfoPluginResultFormUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "ui/controls/EllipsLabelUnit.h"

#include "GridTemplateFixture.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace TrackInfoPluginResultFormTest_cpp {

// Each test gets its own folder, a fresh global object and a grid template in which title, current
// track and genre are switched on and path and file name off. The two settings the tests change
// are kept on entry and put back on exit, so a test can overwrite them without affecting the next
// one.
class TrackInfoPluginResultFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    CreateL2Global();
    const QString grid = gridtest::WriteGridTemplate(Folder + QStringLiteral("/grid.xml"), QStringLiteral("#lumora_fg"),
                                                     {{"cn_title", true},
                                                      {"cn_currenttrack", true},
                                                      {"cn_genre", true},
                                                      {"cn_path", false},
                                                      {"cn_filename", false}});
    // Both values are read before the test's grid is set. Read afterwards, KeptTemplate would hold
    // the test's own grid path and TearDown would leave that in the settings.
    KeptTemplate = L2Global()->Settings().GetActiveCustomFileTemplate();
    KeptPlace = L2Global()->Settings().GetTrackInfoResultWindow();
    L2Global()->Settings().SetActiveCustomFileTemplate(grid);
  }
  void TearDown() override
  {
    // The settings are reached through L2Global(), so they are put back before FreeL2Global.
    L2Global()->Settings().SetActiveCustomFileTemplate(KeptTemplate);
    L2Global()->Settings().SetTrackInfoResultWindow(KeptPlace);
    FreeL2Global();
  }
  // Makes one second of mono silence with ffmpeg. A failed run is reported by EXPECT_EQ, but the
  // path is returned all the same and the test goes on.
  QString Mp3(const QString &Name)
  {
    const QString file = Folder + QLatin1Char('/') + Name;
    EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t", "1",
                                        "-b:a", "32k", "-y", file}),
              0);
    return file;
  }
  // Builds an album "Gold" with numbered tracks. arg() replaces every %1 in the text, so Answer(2)
  // gives track 1 "Song 1" and track 2 "Song 2", both with the genre Jazz.
  static QString Answer(int Tracks)
  {
    QString tracks;
    for (int t = 0; t < Tracks; ++t)
      tracks += QStringLiteral("<track number=\"%1\"><field name=\"title\" content=\"Song %1\"/>"
                               "<field name=\"genre\" content=\"Jazz\"/></track>")
                    .arg(t + 1);
    return QStringLiteral("<?xml version=\"1.0\"?><xmldata><artist name=\"X\"><albums><album name=\"Gold\"><albuminfo/>"
                          "<tracks>%1</tracks></album></albums></artist></xmldata>")
        .arg(tracks);
  }

  QString Folder, KeptTemplate, KeptPlace;
};

TEST_F(TrackInfoPluginResultFormTest, AnAcceptedAnswerGoesIntoThePendingTagsAndAnEmptyOneIsNoData)
{
  TToolFileList files;
  for (const char *name : {"1.mp3", "2.mp3"})
    files.AddFile(Mp3(QLatin1String(name)), -1, false);

  // An answer without a track: said so, nothing shown.
  TScriptedMessageBoxService messages;
  bool shown = false;
  // A modal form would run its own event loop inside Execute. The timer also fires in that loop,
  // so a form that appears there sets shown.
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    shown = shown || qobject_cast<TTrackInfoPluginResultForm *>(QApplication::activeModalWidget());
  });
  probe.start(5);
  const QString empty =
      QStringLiteral("<xmldata><artist name=\"X\"><albums><album name=\"x\"/></albums></artist></xmldata>");
  EXPECT_FALSE(TTrackInfoPluginResultForm::Execute(empty, &files, TLockedFields{}));
  EXPECT_EQ(messages.Asked(), QStringList({QStringLiteral("No data found.")}));
  EXPECT_FALSE(shown);
  EXPECT_FALSE(QFile::exists(files.GetID3v2BackupFile(0)));

  // Two tracks for two files: the rows show them with the focused row's file name; OK writes them.
  for (bool accept : {false, true}) {
    // The rejected pass must come first: once a pass has been accepted, the backup file of file 1
    // exists and the check that rejecting writes none could not hold.
    TTrackInfoPluginResultForm form;
    // Run blocks until the form is closed, so the checks are queued beforehand and execute in its
    // event loop. The lambda also has to close the form, or Run would not return.
    QTimer::singleShot(0, &form, [&] {
      EXPECT_EQ(form.Frame()->RowCount(), 2);
      EXPECT_EQ(form.Frame()->GetCellText(QStringLiteral("cn_title"), 1), "Song 2");
      EXPECT_TRUE(form.FilenameLabel()->isVisible());
      if (accept)
        form.grab().save(lumora::test::BinaryDir() + "/retrieved-tracks.png");
      accept ? form.accept() : form.reject();
    });
    EXPECT_EQ(form.Run(Answer(2), &files, TLockedFields{}), accept);
    EXPECT_EQ(QFile::exists(files.GetID3v2BackupFile(1)), accept);
  }
  // The backup file is itself a loadable audio file whose title is the accepted one.
  TVXAAudioFile pending;
  ASSERT_TRUE(pending.LoadFromFile(files.GetID3v2BackupFile(1)));
  EXPECT_EQ(pending.GetTitle(), "Song 2");
  // Still the one message from the empty answer: neither pass with tracks added another.
  EXPECT_EQ(messages.Asked().size(), 1);
}

TEST_F(TrackInfoPluginResultFormTest, TheStoredPlaceKeepsZeroCoordinatesAndComesBackOntoAScreen)
{
  const QList<QRect> screens{QRect(0, 0, 1280, 1024)};
  struct Case
  {
    const char *Setting;
    std::optional<QRect> Place;
  };
  // An empty setting gives no place. Missing, zero or negative sizes become 592 by 442, and "x"
  // becomes coordinate 0. A place beyond the screen is pulled back until it fits: 1280 - 600 = 680
  // and 1024 - 400 = 624.
  for (const Case &c : {Case{"", std::nullopt}, Case{"100|120||", QRect(100, 120, 592, 442)},
                        Case{"0|0|600|400|", QRect(0, 0, 600, 400)}, Case{"x|5|0|-3|", QRect(0, 5, 592, 442)},
                        Case{"3000|2000|600|400|", QRect(680, 624, 600, 400)}}) {
    SCOPED_TRACE(c.Setting);
    EXPECT_EQ(TTrackInfoPluginResultForm::StoredPlace(QLatin1String(c.Setting), screens), c.Place);
  }

  // The window stores where it was when it closes.
  L2Global()->Settings().SetTrackInfoResultWindow(QStringLiteral("10|20|610|450|"));
  {
    // Nothing closes the form explicitly; it ends with this block, and the setting is read only
    // after that.
    TTrackInfoPluginResultForm form;
    form.show();
    EXPECT_EQ(form.size(), QSize(610, 450));
    form.resize(620, 460);
  }
  // Only the size is compared, as the window system may have moved the window.
  EXPECT_TRUE(L2Global()->Settings().GetTrackInfoResultWindow().endsWith("|620|460|"))
      << L2Global()->Settings().GetTrackInfoResultWindow().toStdString();
}

TEST_F(TrackInfoPluginResultFormTest, TabGoesToTheOpenCellEditorAndThenToTheGrid)
{
  // Counts in event() because QWidget handles Tab there for changing focus, so keyPressEvent might
  // not see the key.
  struct TRecordingEdit : QLineEdit
  {
    int Tabs = 0;
    bool event(QEvent *Event) override
    {
      if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Tab)
        ++Tabs;
      return QLineEdit::event(Event);
    }
  } editor;
  TLumoraSession::GetSession()->SetActiveEditControl(&editor);
  TTrackInfoPluginResultForm form;
  form.show();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &tab);
  // The session was given the address of a local variable, so it is taken back before editor goes
  // out of scope.
  TLumoraSession::GetSession()->SetActiveEditControl(nullptr);
  EXPECT_EQ(editor.Tabs, 1);
  EXPECT_TRUE(tab.isAccepted());
}

} // namespace TrackInfoPluginResultFormTest_cpp
