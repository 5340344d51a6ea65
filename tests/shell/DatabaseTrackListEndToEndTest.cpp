// From generated MP3 files to the track list of the running program: the adding job fills the
// collection, the program lists one artist's tracks and Shift+Delete removes two of them from the
// database only.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/StartupManagerUnit.h"
#include "database/DatabaseEnvironment.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// These names serve as folder names, as artist tags and as the start of the album and song titles.
// The three entries times ten files give the 30 rows the test counts on, so adding an artist
// changes that total as well.
const char *const kArtists[] = {"Aurora Lane", "Bram Stoke", "Cleo Voss"};

// Thirty tagged MP3 files, ten per artist, below Root.
void MakeFiles(const QString &Root)
{
  // A row holds path, artist, album, title and track number. For "Bram Stoke" and i = 3 that is
  // Root/Bram Stoke/03.mp3, "Bram Stoke", "Bram Stoke Album", "Bram Stoke song 3" and "3": the
  // file name is padded to two digits, the title and the number are not.
  QJsonArray tracks;
  for (const char *artist : kArtists)
    for (int i = 1; i <= 10; ++i)
      tracks.append(QJsonArray{Root + QStringLiteral("/%1/%2.mp3").arg(QLatin1String(artist)).arg(i, 2, 10, QChar('0')),
                               QLatin1String(artist), QStringLiteral("%1 Album").arg(QLatin1String(artist)),
                               QStringLiteral("%1 song %2").arg(QLatin1String(artist)).arg(i), QString::number(i)});
  MakeTaggedFiles(tracks);
}

} // namespace

TEST(DatabaseTrackListEndToEnd, TheRunningProgramListsAnArtistAndRemovesTwoTracksFromTheDatabaseOnly)
{
  // The first start makes the collection database.
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("tracklist-e2e");
  const QString root = scratch + "/music";
  MakeFiles(root);
  AddToCollection(collection, root, scratch, 30);
  ASSERT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "30");

  // Declared outside the lambda because the database checks run after Start has returned. A
  // failing ASSERT inside the lambda leaves just the lambda, so the size check below also catches
  // a run that stopped early.
  QStringList removed;
  Start([&](TLumoraMainForm &Form) {
    TDatabaseBrowserFileListView *list = Form.DatabaseList();
    ASSERT_TRUE(list);
    Form.resize(1280, 800);
    // The fill runs in its worker thread behind the modal progress window, which the load waits for.
    bool progressShown = false;
    // Queued before the fill is requested: the wait below holds this code up, so only something
    // already in the event queue can look at the progress window while it is open.
    QTimer::singleShot(0, [&] {
      if (QWidget *progress = QApplication::activeModalWidget()) {
        progressShown = true;
        progress->grab().save(BinaryDir() + "/track-list-fill-progress.png");
      }
    });
    NotifyLumoraEvent<TLumoraBrowserEventManager>(160, QStringLiteral("tblDetail.artist = 'Bram Stoke'"), nullptr);
    TVXADBEContainer &container = *list->Container();
    container.WaitForFill();
    EXPECT_TRUE(container.FillDone());
    EXPECT_FALSE(container.FillCancelled());
    EXPECT_TRUE(progressShown);
    QCoreApplication::processEvents();
    ASSERT_EQ(container.GetTotalCount(), 10);
    for (int row = 0; row < 10; ++row)
      EXPECT_EQ(container.Model()->Top(row)->Info.Text(itArtist), "Bram Stoke");
    ASSERT_TRUE(list->isVisible());
    list->Tree()->setFocus();
    // Select without Clear adds to the selection, so this row stays selected when the next call
    // adds row 5. The Rows flag widens the index in column 0 to the whole row.
    list->Tree()->selectionModel()->select(container.Model()->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->Tree()->selectionModel()->select(container.Model()->index(5, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    Form.grab().save(BinaryDir() + "/database-track-list.png");
    // The names are read now because the removal takes these two nodes out of the container.
    for (const TTrackNode *node : container.SelectedNodes())
      removed << TVXAContainer::GetNodeFileName(node);

    // The remove question comes up preselecting the files; the user picks "database only".
    bool asked = false;
    // Sending the key does not return until the question is closed, so the answer has to be queued
    // first. Clicking OK ends the question and lets the test go on.
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      ASSERT_TRUE(form);
      asked = true;
      EXPECT_TRUE(form->findChild<QRadioButton *>("FileAndDBRadioButton")->isChecked());
      form->findChild<QRadioButton *>("DBOnlyRadioButton")->setChecked(true);
      form->grab().save(BinaryDir() + "/remove-tracks.png");
      form->findChild<QPushButton *>("OKButton")->click();
    });
    // sendEvent delivers at once and does not take ownership, which is why the event may live on
    // the stack and why "asked" can be checked on the next line.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QApplication::sendEvent(list->Tree(), &key);
    EXPECT_TRUE(asked);
    EXPECT_EQ(container.GetTotalCount(), 8);
  });

  ASSERT_EQ(removed.size(), 2);
  // 30 rows less the 2 removed leave 28 in total, and 10 less 2 leave 8 for the artist, so both
  // missing rows are his.
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail"), "28");
  EXPECT_EQ(Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE artist = 'Bram Stoke'"), "8");
  for (const QString &file : removed) {
    // A bare name such as 03.mp3 exists once for each of the three artists, so the query narrows
    // it by the artist's folder too.
    const QString name = file.mid(file.lastIndexOf('/') + 1);
    EXPECT_EQ(Sqlite(collection, QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE filename = '%1'").arg(name) +
                                     QStringLiteral(" AND path LIKE '%Bram Stoke'")),
              "0");
    // The database row is gone while the file stays on disk, which is what "database only"
    // promises.
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  }
}
