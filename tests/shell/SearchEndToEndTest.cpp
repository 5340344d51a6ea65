// From generated MP3 files to the search of the running program: the adding job fills the
// collection, the user types into the search tool bar, picks "Artist" and presses Go, then narrows
// the list with the quick filter.

#include "CollectionTestSupport.h"

#include "browser/BrowserSearchToolbarUnit.h"
#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/filters/QuickFilterFrameUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace lumora::test;

// Fills a collection with generated, rated tracks, then drives the main window's search tool bar
// and quick filter over it. The expected counts are read from the database by SQL before the
// window starts, and each later step compares the list's total with them. The search, filter and
// reset steps share one list container, so their order matters: the filter narrows the search
// result, and the reset must bring that result back.
TEST(SearchEndToEnd, TheToolBarSearchListsTheArtistsThatBeginWithTheTextAndTheQuickFilterNarrowsThem)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("search-e2e");
  const QString root = scratch + "/music";
  QJsonArray tracks;
  // "Upbeat" contains the search text but does not begin with it, so a search matching anywhere in
  // the name would list 7 tracks instead of 5.
  const struct
  {
    const char *Artist, *Album;
    int Count;
  } albums[] = {{"Beatniks", "Round Midnight", 3}, {"Beat Happening", "Jamboree", 2}, {"Upbeat", "Morning", 2}};
  for (const auto &album : albums)
    for (int i = 1; i <= album.Count; ++i)
      tracks.append(
          QJsonArray{root + QStringLiteral("/%1/%2.mp3").arg(QLatin1String(album.Artist)).arg(i, 2, 10, QChar('0')),
                     QLatin1String(album.Artist), QLatin1String(album.Album),
                     QStringLiteral("%1 song %2").arg(QLatin1String(album.Album)).arg(i), QString::number(i)});
  MakeTaggedFiles(tracks);
  // The 7 is the sum of the counts above, 3 + 2 + 2, and has to change with them.
  AddToCollection(collection, root, scratch, 7);
  // Ratings are bytes; four stars and more on three of the tracks that begin with "Beat".
  const int fourStars = TQueryFieldHelper::RatingToByte(8);
  // The pattern has no wildcard after the 1, so it matches the first track of each album: three
  // rows in all.
  Sqlite(collection, QStringLiteral("UPDATE tblDetail SET rating = %1 WHERE path LIKE '%2%' AND title LIKE '%song 1'")
                         .arg(fourStars)
                         .arg(root));
  // Overwrites the rating Upbeat's first track has just received. Both Upbeat tracks now pass the
  // rating filter but not the search, so a filter that dropped the search would show 5 tracks
  // instead of 3.
  Sqlite(collection, QStringLiteral("UPDATE tblDetail SET rating = 255 WHERE path LIKE '%1/Upbeat%'").arg(root));
  // A rating above the threshold, not equal to it, tells "at least" from "equals": an exact match
  // would find 2 tracks.
  Sqlite(collection,
         QStringLiteral("UPDATE tblDetail SET rating = %1 WHERE path LIKE '%2/Beatniks%' AND title LIKE '%song 3'")
             .arg(fourStars + 10)
             .arg(root));
  const QString beginsWithBeat = Sqlite(collection, "SELECT COUNT(*) FROM tblDetail WHERE artist LIKE 'Beat%'");
  const QString ratedBeat = Sqlite(
      collection,
      QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE artist LIKE 'Beat%' AND rating >= %1").arg(fourStars));
  // Literal counts check the test data first; otherwise updates that matched nothing could make an
  // empty list look right. The 3 are Beatniks songs 1 and 3 and Beat Happening song 1.
  ASSERT_EQ(beginsWithBeat, "5");
  ASSERT_EQ(ratedBeat, "3");

  // A failed ASSERT in this callback leaves only the callback, skipping its remaining steps.
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 800);
    TBrowserSearchToolbar *toolbar = Form.BrowserFrame()->SearchToolbar();
    ASSERT_TRUE(toolbar);
    toolbar->SearchEdit()->setText(QStringLiteral("Beat"));
    // The field is picked before Go, so that the search runs on the artist.
    toolbar->DatabaseMenu()->findChild<QAction *>("TBSArtistTBXItem")->trigger();
    toolbar->GoAction()->trigger();
    QCoreApplication::processEvents();
    TSimpleSearchBrowserViewFrame *search = Form.SimpleSearch();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(Form.BrowserFrame()->GetActiveSubViewNumber(), 3);
    EXPECT_TRUE(search->FieldButton(TSimpleSearchBrowserViewFrame::sfArtist)->isChecked());
    EXPECT_EQ(search->SearchWordEdit()->text(), "Beat");
    TVXADBEContainer &container = *Form.DatabaseList()->Container();
    // The count is read only once the fill has ended, here and after each filter change.
    container.WaitForFill();
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::number(container.GetTotalCount()), beginsWithBeat);
    for (int row = 0; row < container.Model()->TopCount(); ++row)
      EXPECT_TRUE(container.Model()->Top(row)->Info.Text(itArtist).startsWith("Beat"));
    Form.grab().save(BinaryDir() + "/search-view.png");

    // The quick filter: rating at least four stars.
    Form.BrowserFrame()->FindAction("ToggleQuickFilterAction")->setChecked(true);
    QCoreApplication::processEvents();
    TQuickFilterFrame *filter = Form.BrowserFrame()->QuickFilter();
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->isVisible());
    TVXAFilterControl *control = filter->FilterControl();
    // Field positions count from one and the list's rows from zero, so position 5 would select row
    // 4.
    control->FieldList()->setCurrentIndex(GetQueryFieldDataController().GetFilterFieldPosition("tblDetail.rating") - 1);
    control->OperatorList(TVXAFilterControl::olRating)->setCurrentIndex(2);
    control->RatingPicker()->setCurrentIndex(8);
    filter->ApplyButton()->click();
    container.WaitForFill();
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::number(container.GetTotalCount()), ratedBeat);
    Form.grab().save(BinaryDir() + "/search-quick-filter.png");
    filter->ResetButton()->click();
    container.WaitForFill();
    // Resetting removes the rating condition only: the total returns to the search's 5, not to all
    // 7 tracks.
    EXPECT_EQ(QString::number(container.GetTotalCount()), beginsWithBeat);
    Form.BrowserFrame()->FindAction("ToggleQuickFilterAction")->setChecked(false);
  });
}
