/*
 * Drives the cover manager dialog on an album database and reads the results back from the tables,
 * the thumbnail cache and the recorded messages. The fixture replaces the file and folder
 * questions with a queue of prepared answers, so the dialog's methods run without user input. The
 * session and the settings are shared beyond a single test, which is why thumbnail size, sort
 * order and busy flag are set or put back explicitly. Two smaller groups at the end cover the
 * dialog for a destination folder and the enlarged picture window.
 */
#include "AlbumBrowserFixture.h"
#include "browser/album/AlbumOperationsUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/seams/CoreSeams.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "plugins/covers/CoverManagerFormUnit.h"
#include "ui/dragdrop/EnumFormatUnit.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QToolBar>

#include <gtest/gtest.h>

namespace CoverManagerFormTest_cpp {

// Expected texts are looked up by index, so the comparisons follow the loaded language file
// instead of repeating its wording.
QString MiscText(int Index) { return TLumoraTranslationEngine::GetInstance().GetMiscString(Index); }

class CoverManager : public AlbumBrowserFixture
{
protected:
  void SetUp() override
  {
    AlbumBrowserFixture::SetUp();
    // A skip in the base class only leaves the base SetUp. Without this check the lines below
    // would go on with a fixture that was not fully set up.
    if (IsSkipped())
      return;
    // A fixed desktop size keeps the expected cache capacity of 96 independent of the screen the
    // test runs on.
    InstallDesktopGeometryProvider([] { return TDesktopGeometry{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024)}; });
    Services.Collection = Lumora.get();
    Services.AlbumView = &AlbumView;
    Context.Services = &Services;
    // Each question notes its start folder before it is answered, so AskedFrom also counts the
    // questions. With no answer left it returns an empty name, which stands for Cancel.
    Context.AskPictureFile = [this](const QString &Start) {
      AskedFrom << Start;
      return Answers.isEmpty() ? QString() : Answers.takeFirst();
    };
    // Both questions share one queue, so answers must be added in the order in which the dialog
    // asks.
    Context.AskFolder = Context.AskPictureFile;
    // With copying off the stored path is the chosen file itself, and the tests can compare the
    // two directly.
    L2Global()->Settings().SetCopyCovers(false);
    // Deliberately not the 128 that the form sets, so that both the change and its undoing on
    // close can be seen.
    TLumoraSession::GetSession()->SetThumbnailModeSize(96);
  }
  void TearDown() override
  {
    // The provider is not part of the fixture object and would stay installed for later tests.
    InstallDesktopGeometryProvider(nullptr);
    AlbumBrowserFixture::TearDown();
  }
  // Name may contain subfolders, but they must exist already because QImage::save creates none.
  // The default size is not square and larger than a thumbnail, so scaling is exercised too.
  QString Picture(const char *Name, QSize Size = {300, 200}, const char *Format = "JPEG")
  {
    QImage image(Size, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 200));
    const QString file = Folder + QLatin1Char('/') + QLatin1String(Name);
    EXPECT_TRUE(image.save(file, Format)) << Name;
    return file;
  }
  QStringList ArtistNodes(TCoverManagerForm &Form)
  {
    QStringList names;
    // The tree has one top node for all artists, and the artists are its children. An empty model
    // has no such item and gives an empty list.
    const QStandardItem *all = Form.ArtistModel()->item(0);
    for (int i = 0; all && i < all->rowCount(); ++i)
      names << all->child(i)->text();
    return names;
  }
  QStringList Captions(TCoverManagerForm &Form)
  {
    QStringList captions;
    for (int i = 0; i < Form.Albums().size(); ++i)
      captions << Form.CellCaption(i);
    return captions;
  }
  // Gives -1 for an album that is not listed. Rows depend on the current list, so the tests look
  // them up at each use instead of keeping them.
  int Row(TCoverManagerForm &Form, const QString &Album)
  {
    for (int i = 0; i < Form.Albums().size(); ++i)
      if (Form.Albums()[i].AlbumName == Album)
        return i;
    return -1;
  }
  QByteArray StoredPicture(int Album)
  {
    // A NULL picture becomes an empty byte array, so isEmpty also means that nothing is stored.
    return Value("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?", {Album}).toByteArray();
  }
  void WaitForThumbnails(TCoverManagerForm &Form)
  {
    // Running out of time is not reported here; the caller's next check on the cache has to show
    // it.
    const QDeadlineTimer deadline(20000);
    while (Form.Covers().ThumbnailLoadRunning() && !deadline.hasExpired()) {
      // Short event loops instead of a sleep let queued signals and timers of this thread be
      // delivered while the load runs.
      QEventLoop loop;
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }

  // Context holds a pointer to this member, so it has to live as long as the forms built from
  // Context. Being a fixture member, it outlives the forms in the test bodies.
  TAlbumCommandServices Services;
  TCoverManagerContext Context;
  // Answers is used up from the front, while AskedFrom only grows during a test.
  QStringList Answers, AskedFrom;
};

TEST_P(CoverManager, ListsArtistsAndAlbumsByTheFiltersWithBoundPatterns)
{
  // Artists that differ only by an underscore, an ampersand and an album without artist.
  const TTrack more[] = {
      {"/music/U", "u1.mp3", "Ab_x", "Underscore", "One", "Pop", 0, 1, 1, 2001, QDateTime()},
      {"/music/U", "u2.mp3", "Abcx", "Letters", "Two", "Pop", 0, 1, 1, 2001, QDateTime()},
      {"/music/S", "s.mp3", "Simon & Garfunkel", "Bridge", "Three", "Pop", 0, 1, 1, 1970, QDateTime()},
      {"/music/N", "n.mp3", "", "Nameless", "Four", "Pop", 0, 1, 1, 1970, QDateTime()},
  };
  for (const TTrack &track : more)
    AddFixtureTrack(track, VolumeId);
  AddFixtureTrack({"/music/O", "o.mp3", "Someone", "Sorted Only", "Five", "Pop", 0, 1, 1, 1970, QDateTime()}, VolumeId);
  // Every album first gets its artist as sort order, so that the next statement leaves a named
  // artist with an empty one only for "Sorted Only".
  Main->Execute("UPDATE tblAlbums SET ArtistSortOrder = AlbumArtist");
  // An album artist without a sort order gives the unknown-artist node in sort order.
  Main->Execute("UPDATE tblAlbums SET ArtistSortOrder = '' WHERE AlbumName = 'Sorted Only'");
  // One byte is enough, because the filter only asks whether the column is NULL. The picture need
  // not be readable.
  Main->Execute("UPDATE tblAlbums SET AlbumPicture = ? WHERE AlbumName = 'Arrival'", {QByteArray("x")});

  TCoverManagerForm form(Context);
  EXPECT_EQ(form.Covers().CacheCapacity(), 96);
  EXPECT_EQ(TCoverManagerForm::CacheCapacityFor(1280, 1024), 96);
  // Constructing the form is enough to change the session's size from 96 to 128.
  EXPECT_EQ(TLumoraSession::GetSession()->ThumbnailModeSize(), 128);
  // Only artists with albums without pictures at first: ABBA's "Live" keeps it in, and the
  // filter's button looks pressed, as the two album filters' do, until it is let go.
  EXPECT_TRUE(form.Action("FilterArtistsSpTBXItem")->isChecked());
  form.show();
  // Takes one pixel near the left edge at half height as the button's background. A missing button
  // is recorded as a failure and gives an invalid colour, since the lambda must still return one.
  const auto look = [&form](const char *Name) {
    QAction *action = form.Action(QLatin1String(Name));
    for (QToolBar *bar : form.findChildren<QToolBar *>())
      if (QWidget *button = bar->widgetForAction(action)) {
        const QImage image = button->grab().toImage();
        return image.pixelColor(3, image.height() / 2);
      }
    ADD_FAILURE() << Name;
    return QColor();
  };
  // This action is not checked, so its colour serves as the look of a button that is not pressed.
  const QColor loose = look("FilterAction");
  for (const char *pressed : {"FilterArtistsSpTBXItem", "PicturesSpTBXItem", "NoPicturesSpTBXItem"})
    EXPECT_EQ(look(pressed), form.palette().color(QPalette::Highlight)) << pressed;
  form.Action("FilterArtistsSpTBXItem")->setChecked(false);
  EXPECT_EQ(look("FilterArtistsSpTBXItem"), loose);
  EXPECT_TRUE(form.grab().save(lumora::test::BinaryDir() + "/cover-manager-filters-pressed.png"));
  // Pressed again, because the next checks expect the tree as it is with this filter on.
  form.Action("FilterArtistsSpTBXItem")->setChecked(true);
  EXPECT_TRUE(ArtistNodes(form).contains("ABBA"));
  EXPECT_TRUE(ArtistNodes(form).contains(MiscText(141)));

  // Filter is offered for a text other than the one the list was read with.
  QAction *filter = form.Action("FilterAction");
  // The list was read with an empty text and the edit is still empty, so there is nothing new to
  // filter.
  EXPECT_FALSE(filter->isEnabled());
  // "Ab_" matches the underscore itself, not any letter.
  form.FilterEdit()->setText("Ab_");
  EXPECT_TRUE(filter->isEnabled());
  filter->trigger();
  // As a plain LIKE pattern the underscore would stand for any character, and "Abcx" would be
  // listed as well.
  EXPECT_EQ(ArtistNodes(form), QStringList({"Ab_x"}));
  EXPECT_FALSE(filter->isEnabled());
  form.FilterEdit()->setText("Ab");
  EXPECT_TRUE(filter->isEnabled());
  form.FilterEdit()->setText("Ab_");
  EXPECT_FALSE(filter->isEnabled()) << "the list shows that text already";
  form.FilterEdit()->setText("%");
  form.Action("FilterAction")->trigger();
  // No artist name holds a percent sign. Taken as a wildcard it would have matched them all.
  EXPECT_TRUE(ArtistNodes(form).isEmpty());
  form.FilterEdit()->clear();
  form.Action("FilterAction")->trigger();

  // Both picture filters on, or both off, filter nothing.
  for (bool checked : {true, false}) {
    // Setting both buttons to the same state covers the two cases in which picture and no-picture
    // albums are wanted alike.
    form.Action("PicturesSpTBXItem")->setChecked(checked);
    form.Action("NoPicturesSpTBXItem")->setChecked(checked);
    EXPECT_FALSE(form.BuildWhereClause(true, QString(), false).Text.contains("AlbumPicture")) << checked;
  }
  form.Action("PicturesSpTBXItem")->setChecked(false);
  form.Action("NoPicturesSpTBXItem")->setChecked(true);
  EXPECT_TRUE(form.BuildWhereClause(true, QString(), false).Text.contains("(tblAlbums.AlbumPicture IS NULL)"));
  // Both filters are on now, so Arrival with its picture and the albums without one appear
  // together below.
  form.Action("PicturesSpTBXItem")->setChecked(true);

  ASSERT_TRUE(form.SelectArtist("All Artists"));
  EXPECT_TRUE(Captions(form).contains("Arrival - ABBA"));
  EXPECT_TRUE(Captions(form).contains("Underscore - Ab_x"));
  ASSERT_TRUE(form.SelectArtist("Simon & Garfunkel"));
  // The ampersand has to survive as part of the name, both in the query and in the status text,
  // where Qt could take it for a shortcut mark.
  EXPECT_EQ(Captions(form), QStringList({"Bridge"}));
  EXPECT_TRUE(form.StatusText()->text().contains("Simon & Garfunkel")) << form.StatusText()->text().toStdString();

  // Typing finds the first artist that agrees over the shorter of the two texts, ignoring case.
  form.ArtistTree()->keyboardSearch("a");
  EXPECT_EQ(form.ArtistTree()->currentIndex().data().toString(), "All Artists");
  // The keys add up: "a" and "b_" make "ab_", which moves from "All Artists" to "Ab_x". The next
  // call makes "ab_x and more", which is compared over the four characters of "Ab_x" only.
  form.ArtistTree()->keyboardSearch("b_");
  EXPECT_EQ(form.ArtistTree()->currentIndex().data().toString(), "Ab_x") << "typed together";
  form.ArtistTree()->keyboardSearch("x and more");
  EXPECT_EQ(form.ArtistTree()->currentIndex().data().toString(), "Ab_x")
      << "a longer text agrees over the name's length";

  // The unknown artist is the empty album artist, also when the sort order holds a name.
  TLumoraSession::GetSession()->SetUseSortOrder(true);
  // The tree has to be read again for the changed sort setting to show in its nodes.
  form.LoadArtists();
  ASSERT_TRUE(form.SelectArtist(MiscText(141)));
  // "Sorted Only" has an empty sort order but the artist "Someone", so it must not appear here.
  // The node selects by the empty artist.
  EXPECT_EQ(Captions(form), QStringList({"Nameless"}));
  TLumoraSession::GetSession()->SetUseSortOrder(false);

  // One album selected shows its details and tracks; none or several clear them.
  ASSERT_TRUE(form.SelectArtist("ABBA"));
  form.SelectAlbums({Row(form, "Arrival")});
  EXPECT_TRUE(form.Action("AddPictureAction")->isEnabled());
  ASSERT_EQ(form.TrackList()->topLevelItemCount(), 1);
  EXPECT_EQ(form.TrackList()->topLevelItem(0)->text(0), "/music/Rock/arrival.mp3");
  form.SelectAlbums({0, 1});
  // Adding needs exactly one target album, while removing works on several.
  EXPECT_FALSE(form.Action("AddPictureAction")->isEnabled());
  EXPECT_TRUE(form.Action("RemovePictureAction")->isEnabled());
  EXPECT_EQ(form.AlbumLabel()->text(), MiscText(216));
  EXPECT_EQ(form.TrackList()->topLevelItemCount(), 0);
  form.SelectAlbums({});
  EXPECT_EQ(form.AlbumLabel()->text(), "No album is selected.");
}

TEST_P(CoverManager, AddsRemovesAndTakesDroppedPictures)
{
  TCoverManagerForm form(Context);
  ASSERT_TRUE(form.SelectArtist("ABBA"));
  // The ids address rows in the database and the thumbnail cache. The form's own methods take list
  // rows instead.
  const int arrival = AlbumOf("Arrival"), live = AlbumOf("Live");
  ASSERT_GE(Row(form, "Arrival"), 0);
  // Codes recorded before this point must not count towards the single 113 expected below.
  Recorder.Codes.clear();

  // Add/Update starts in the album's folder and stores the chosen file.
  const QString chosen = Picture("chosen.jpg");
  Answers << chosen;
  form.SelectAlbums({Row(form, "Arrival")});
  form.AddPicture();
  EXPECT_EQ(AskedFrom.value(0), "/music/Rock/");
  EXPECT_FALSE(StoredPicture(arrival).isEmpty());
  ASSERT_NE(form.Covers().FindThumbnail(arrival, false), nullptr);
  // The 300 by 200 picture ends up as a square of 128.
  EXPECT_EQ(form.Covers().FindThumbnail(arrival, false)->Picture.size(), QSize(128, 128));
  EXPECT_EQ(Recorder.Codes.count(113), 1);

  // A cover dragged from Arrival onto Live gives Live Arrival's picture.
  form.SelectAlbums({Row(form, "Arrival")});
  // The caller owns the returned data. Starting the drag sets a flag in the session that stays
  // until EndCoverDrag, so each start here is followed by an end.
  std::unique_ptr<QMimeData> drag(form.StartCoverDrag());
  ASSERT_TRUE(drag);
  EXPECT_TRUE(TLumoraSession::GetSession()->CoverDragActive());
  EXPECT_TRUE(form.DropOnAlbum(Row(form, "Live"), drag.get()));
  form.EndCoverDrag();
  EXPECT_FALSE(TLumoraSession::GetSession()->CoverDragActive());
  // The path is that of Arrival's original file, so the drop reads the original and does not pass
  // on the stored small picture.
  EXPECT_EQ(Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {live}).toString(), chosen);
  // Its original gone, the drag says so and changes nothing.
  Main->Execute("UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = NULL WHERE Album_ID = ?", {live});
  // Only the file goes; Arrival keeps its stored picture, so a drag can still start and fails at
  // the drop.
  QFile::remove(chosen);
  form.SelectAlbums({Row(form, "Arrival")});
  drag.reset(form.StartCoverDrag());
  EXPECT_FALSE(form.DropOnAlbum(Row(form, "Live"), drag.get()));
  form.EndCoverDrag();
  // Has to stop the test when it fails, because last() must not be called on an empty list.
  ASSERT_FALSE(Messages.Asked().isEmpty());
  EXPECT_TRUE(Messages.Asked().last().contains("The original image does not exists."))
      << Messages.Asked().last().toStdString();
  EXPECT_TRUE(StoredPicture(live).isEmpty());

  // Two files or a text file are ignored; one picture file or an image is stored.
  std::unique_ptr<QMimeData> two(MakeFileDropData({Picture("a.jpg"), Picture("b.jpg")}));
  EXPECT_FALSE(form.DropOnAlbum(Row(form, "Live"), two.get()));
  QFile text(Folder + "/notes.txt");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("no picture");
  text.close();
  std::unique_ptr<QMimeData> notes(MakeFileDropData({text.fileName()}));
  EXPECT_FALSE(form.DropOnAlbum(Row(form, "Live"), notes.get()));
  EXPECT_TRUE(StoredPicture(live).isEmpty());
  std::unique_ptr<QMimeData> one(MakeFileDropData({Picture("one.png", {90, 60}, "PNG")}));
  EXPECT_TRUE(form.DropOnAlbum(Row(form, "Live"), one.get()));
  // The small picture file keeps its own size of 90 by 60, unlike the 200 by 100 image dropped
  // below, which is stored as 128 by 128.
  EXPECT_EQ(QImage::fromData(StoredPicture(live)).size(), QSize(90, 60));
  QMimeData image;
  QImage dropped(200, 100, QImage::Format_RGB32);
  dropped.fill(Qt::yellow);
  image.setImageData(dropped);
  // Cleared first, so that the picture checked afterwards can only come from this drop.
  Main->Execute("UPDATE tblAlbums SET AlbumPicture = NULL WHERE Album_ID = ?", {live});
  EXPECT_TRUE(form.DropOnAlbum(Row(form, "Live"), &image));
  EXPECT_EQ(QImage::fromData(StoredPicture(live), "JPEG").size(), QSize(128, 128));

  // Remove asks first; No keeps the pictures, Yes clears both.
  Messages.SetAnswers({mrNo, mrYes});
  form.SelectAlbums({Row(form, "Arrival"), Row(form, "Live")});
  form.RemovePictures();
  EXPECT_FALSE(StoredPicture(live).isEmpty());
  form.RemovePictures();
  EXPECT_TRUE(Messages.Asked().last().contains(MiscText(162)));
  EXPECT_TRUE(StoredPicture(arrival).isEmpty());
  EXPECT_TRUE(StoredPicture(live).isEmpty());
  ASSERT_NE(form.Covers().FindThumbnail(live, false), nullptr);
  // A removed picture leaves an entry marked Failed in the cache. FindThumbnail therefore returns
  // an object, and its flag has to be checked.
  EXPECT_TRUE(form.Covers().FindThumbnail(live, false)->Failed);
}

TEST_P(CoverManager, MatchCoversStoresTheMatchedPicturesAndClosingStopsTheLoader)
{
  const QString music = Folder + "/music";
  // The fixture's track paths do not lead to these pictures, so they are pointed at the folders
  // made below.
  Main->Execute("UPDATE tblDetail SET path = ? WHERE Album_ID = ?", {music + "/ABBA/Arrival", AlbumOf("Arrival")});
  // Live's tracks lie one level deeper than its picture, which makes the match go through the
  // folder above.
  Main->Execute("UPDATE tblDetail SET path = ? WHERE Album_ID = ?", {music + "/ABBA/Live/CD1", AlbumOf("Live")});
  QDir().mkpath(music + "/ABBA/Arrival");
  QDir().mkpath(music + "/ABBA/Live/CD1");
  QDir().mkpath(music + "/ABBA/Rock");
  Picture("music/ABBA/Arrival/back.jpg");
  const QString front = Picture("music/ABBA/Arrival/front.jpg");
  const QString live = Picture("music/ABBA/Live/scan.jpg");
  Picture("music/ABBA/Rock/excluded.jpg");
  Context.PictureExcludeWords = [] { return QStringList{"Rock"}; };
  Context.ConfirmMatch = [] { return true; };
  {
    TCoverManagerForm form(Context);
    ASSERT_TRUE(form.SelectArtist("ABBA"));
    ASSERT_TRUE(form.Action("LoadPicturesAction")->isEnabled());
    // No from the question ends it; then the folder dialog's Cancel.
    bool goOn = false;
    // The variable is captured by reference, so the same form can be refused first and then
    // allowed.
    Context.ConfirmMatch = [&goOn] { return goOn; };
    TCoverManagerForm declined(Context);
    ASSERT_TRUE(declined.SelectArtist("ABBA"));
    declined.MatchCovers();
    // No folder was asked for, so the refusal comes into effect before the folder question.
    EXPECT_TRUE(AskedFrom.isEmpty());
    goOn = true;
    declined.MatchCovers();
    // Exactly one question was asked. The queue is empty, so it counts as Cancel and nothing may
    // be stored.
    EXPECT_EQ(AskedFrom.size(), 1);
    EXPECT_TRUE(
        Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {AlbumOf("Arrival")}).toString().isEmpty());
    declined.close();
    Answers << music;
    form.MatchCovers();
    // Arrival's folder holds back.jpg and front.jpg; the marked name wins.
    EXPECT_EQ(Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {AlbumOf("Arrival")}).toString(),
              front);
    EXPECT_EQ(Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {AlbumOf("Live")}).toString(), live);
    // The remembered folder is the parent of the chosen one: for Folder/music it is Folder with a
    // slash at the end.
    EXPECT_EQ(L2Global()->Settings().GetLastAddPicPath(), Folder + "/");
    // A load running when the dialog closes is stopped; the session's size comes back.
    form.Covers().ClearThumbnailCache();
    // With the cache just emptied this has to start a new load, which closing must then end.
    form.Covers().GetThumbnail(AlbumOf("Arrival"));
    form.close();
    EXPECT_FALSE(form.Covers().ThumbnailLoadRunning());
  }
  EXPECT_EQ(TLumoraSession::GetSession()->ThumbnailModeSize(), 96);
  // The session outlives this test, so the flag is left cleared for those that follow.
  TLumoraSession::GetSession()->SetBusy(false);
}

TEST_P(CoverManager, AFailedMatchingSaysWhereItStoppedAndKeepsTheMatchesBeforeIt)
{
  const QString music = Folder + "/music";
  QDir().mkpath(music + "/ABBA/Arrival");
  const QString front = Picture("music/ABBA/Arrival/front.jpg");
  Context.ConfirmMatch = [] { return true; };
  // Arrival comes first in the list; reading Live's folder fails.
  const int arrival = AlbumOf("Arrival");
  // Takes the place of the folder lookup, so the failure comes at a known album. Arrival gets a
  // real folder with its key in lower case, and any other album throws.
  Context.MatchingFolderLookup = [arrival, music](int AlbumID) -> std::optional<TCoverPictureMatching::TAlbumFolder> {
    if (AlbumID != arrival)
      throw EAdoError(QStringLiteral("disk I/O error"));
    return TCoverPictureMatching::TAlbumFolder{music + "/ABBA/Arrival/", QStringLiteral("abba - arrival")};
  };
  TCoverManagerForm form(Context);
  ASSERT_TRUE(form.SelectArtist("ABBA"));
  Answers << music;
  form.MatchCovers();
  EXPECT_EQ(Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {arrival}).toString(), front);
  EXPECT_TRUE(StoredPicture(AlbumOf("Live")).isEmpty());
  // One message for the whole run, naming the album and the reason.
  ASSERT_EQ(Messages.Asked().size(), 1);
  EXPECT_TRUE(Messages.Asked().first().contains("\"Live\"")) << Messages.Asked().first().toStdString();
  EXPECT_TRUE(Messages.Asked().first().contains("disk I/O error")) << Messages.Asked().first().toStdString();
  // The failure path has to release the busy flag as well.
  EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
}

TEST_P(CoverManager, ShowsTheThumbnailsOfAnArtist)
{
  // With pictures for both albums ABBA no longer has one without, which matters for the artist
  // filter below.
  for (const char *name : {"Arrival", "Live"})
    ASSERT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, Picture("cover.png", {300, 300}, "PNG"), AlbumOf(name), true));
  TCoverManagerForm form(Context);
  // This filter is on by default and keeps only artists with albums lacking a picture, so ABBA
  // would be missing from the tree.
  form.Action("FilterArtistsSpTBXItem")->setChecked(false);
  form.LoadArtists();
  ASSERT_TRUE(form.SelectArtist("ABBA"));
  form.show();
  // Each paint asks for the next missing thumbnail; it is there when its load has ended.
  const QDeadlineTimer deadline(30000);
  const auto cached = [&](const char *Album) { return form.Covers().FindThumbnail(AlbumOf(Album), false) != nullptr; };
  // Each round delivers pending events, repaints so that a missing thumbnail is asked for, and
  // waits for that load. Two albums therefore need at least two rounds unless one load brings
  // both. The deadline only ends the loop; the check after it reports a missing thumbnail.
  while (!(cached("Arrival") && cached("Live")) && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    form.AlbumList()->viewport()->repaint();
    WaitForThumbnails(form);
  }
  form.SelectAlbums({0});
  QCoreApplication::processEvents();
  form.AlbumList()->viewport()->repaint();
  ASSERT_NE(form.Covers().FindThumbnail(AlbumOf("Arrival"), false), nullptr);
  const QImage shot = form.grab().toImage();
  EXPECT_TRUE(shot.save(lumora::test::BinaryDir() + "/cover-manager-thumbnails.png"));
}

// The TEST_P cases run only through an instantiation, here once with SQLite as their engine.
INSTANTIATE_TEST_SUITE_P(Engines, CoverManager, ::testing::Values(TAdoEngine::SQLite));

} // namespace CoverManagerFormTest_cpp

// ---- the destination folder of extracted pictures

#include "plugins/covers/PictureDestDirFormUnit.h"

#include <QPushButton>

namespace CoverManagerFormTest_cpp {

TEST(PictureDestDirForm, OkOnlyForAnExistingFolderAndTheFolderEndsInASlash)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("dest-dir"));
  TPictureDestDirForm form;
  // An empty text counts as no folder.
  EXPECT_FALSE(form.OkButton()->isEnabled());
  form.DestinationEdit()->setText(folder + "/missing");
  EXPECT_FALSE(form.OkButton()->isEnabled());
  form.DestinationEdit()->setText(folder);
  EXPECT_TRUE(form.OkButton()->isEnabled());
  // The slash is added by the form, as the text entered had none.
  EXPECT_EQ(form.Folder(), folder + "/");
  form.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.grab().save(lumora::test::BinaryDir() + "/Select Destination Folder.png"));
  // Queued before Execute, because Execute does not return until its modal dialog is closed. The
  // timer fires inside that dialog's event loop and rejects it; the cast leaves any other modal
  // window alone.
  QTimer::singleShot(0, [] {
    if (auto *shown = qobject_cast<TPictureDestDirForm *>(QApplication::activeModalWidget()))
      shown->reject();
  });
  EXPECT_EQ(TPictureDestDirForm::Execute(), QString());
}

} // namespace CoverManagerFormTest_cpp

// ---- the enlarged picture of the player panel

#include "plugins/ThumbnailHintImageUnit.h"

#include <QLabel>
#include <QPointer>

namespace CoverManagerFormTest_cpp {

TEST(ThumbnailHintImage, OpensOnlyAnExistingFileAndClosesWhenTheMouseLeaves)
{
  TLumoraTranslationEngine::GetInstance().LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml",
                                                          QString());
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("hint-image"));
  const QString file = folder + "/cover.png";
  QImage picture(128, 128, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(file));

  // The window deletes itself, so a guarded pointer is used: it turns null on deletion, where a
  // plain one would dangle.
  QPointer<TThumbnailHintImage> hint = new TThumbnailHintImage;
  EXPECT_EQ(hint->Image1()->toolTip(), MiscText(372));
  EXPECT_FALSE(hint->Image1()->toolTip().startsWith('<')) << "a text of the language file";
  hint->SetPictureFile(folder + "/missing.png");
  EXPECT_FALSE(hint->OpensOnDoubleClick());
  EXPECT_FALSE(hint->Image1()->testAttribute(Qt::WA_SetCursor)) << "the default cursor";
  // The same window changes from a missing to an existing file, so double click and cursor must be
  // updated with each new name.
  hint->SetPictureFile(file);
  EXPECT_TRUE(hint->OpensOnDoubleClick());
  EXPECT_EQ(hint->Image1()->cursor().shape(), Qt::PointingHandCursor);
  hint->Image1()->setPixmap(QPixmap::fromImage(picture));
  hint->show();
  EXPECT_TRUE(hint->grab().save(lumora::test::BinaryDir() + "/Thumbnail Hint Image.png"));

  // Leaving the picture closes the window, which frees itself.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(hint->Image1(), &leave);
  // A deferred deletion waits for an event loop, and none runs here. Sending those events by hand
  // makes the deletion happen before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(hint.isNull());
}

} // namespace CoverManagerFormTest_cpp
