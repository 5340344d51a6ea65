// The album browser's commands over the fixture collection: whole albums into the real play
// queue, values written into real MP3 files (read back by python3-mutagen) and the rows, renames
// and loans, removal into the trash, pictures and drops, check marks and navigation.

#include "AlbumBrowserFixture.h"

#include "core/EventCodes.h"
#include "browser/album/AlbumOperationsUnit.h"
#include "browser/album/ThumbnailBrowserActionsUnit.h"
#include "browser/album/ThumbnailBrowserFileListUnit.h"
#include "browser/album/ThumbnailGridViewUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "playlists/LumoraPLSDataModuleUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "plugins/downloads/MassAlbumGetterFormUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "plugins/covers/SelectAlbumPictureFormUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>
#include <QUrl>

namespace AlbumCommandsTest_cpp {

// The built-in language file's texts, for the messages the commands show.
class TTestTexts : public IL2TranslationEngine
{
public:
  // The methods of this class pass on to the one TLumoraTranslationEngine instance. The object
  // holds no texts of its own, and it shows whatever was loaded there last.
  void LoadTranslation(const QString &NativeFile, const QString &LanguageFile) override
  {
    TLumoraTranslationEngine::GetInstance().LoadTranslation(NativeFile, LanguageFile);
  }
  bool Loaded() const override { return TLumoraTranslationEngine::GetInstance().Loaded(); }
  QString GetCategoryString(const QString &Category, int Index) const override
  {
    return TLumoraTranslationEngine::GetInstance().GetCategoryString(Category, Index);
  }
  int GetCategoryCount(const QString &Category) const override
  {
    return TLumoraTranslationEngine::GetInstance().GetCategoryCount(Category);
  }
  QString GetCategoryItem(const QString &Category, int Position) const override
  {
    return TLumoraTranslationEngine::GetInstance().GetCategoryItem(Category, Position);
  }
};

// The codes, values and senders' kinds of the events.
class TCommandRecorder : public ILumoraEventListener
{
public:
  // Listeners are removed by name, so two recorders that live at the same time need different
  // names.
  explicit TCommandRecorder(QString Name) : FName(std::move(Name)) {}
  QString GetListenerName() const override { return FName; }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    // The text starts with the code. A finder adds its kind and value, as in "87 finder 70
    // Beatles", a search helper adds "search", and a string value is added as it is. Other values
    // are left out, so an event that carries an album id shows as the bare code, such as "113".
    QString text = QString::number(Code);
    if (const auto *finder = dynamic_cast<const TMusicLibraryFinder *>(Sender))
      text += QStringLiteral(" finder %1 %2").arg(finder->Kind).arg(finder->Value);
    else if (dynamic_cast<const TFindMoreFromSameHelper *>(Sender))
      text += QStringLiteral(" search");
    else if (Value.typeId() == QMetaType::QString)
      text += QLatin1Char(' ') + Value.toString();
    Events << text;
  }
  QStringList Events;
  QString FName;
};

class AlbumCommands : public AlbumBrowserFixture
{
protected:
  void SetUp() override
  {
    AlbumBrowserFixture::SetUp();
    if (IsSkipped())
      return;
    // The texts of the built-in language file.
    TL2UiServices ui = InstalledL2UiServices();
    // Static because the installed services keep the pointer after this method has returned.
    static TTestTexts texts;
    ui.TranslationEngine = &texts;
    InstallL2UiServices(ui);
    // Ties the collection to the global session's flag, so a test switches offline mode with
    // SetOfflineMode alone.
    Lumora->IsOffline = [] { return TLumoraSession::GetSession()->OfflineMode(); };
    hooks.UserDataFolder = Folder + QLatin1Char('/');
    hooks.ShowUnsupported = [](const QString &) {};
    // The queue gets a session object of its own. The flags set further down belong to the global
    // session.
    Queue = std::make_unique<TLumoraPLSDataModule>(*Lumora, QueueSession, hooks, false);
    TLumoraBrowserEventManager::Get()->AddListener(&Browser_);
    TLumoraApplicationEventManager::Get()->AddListener(&App);
    // Fixed starting values; a test that turns one of these on meets the default again only
    // through this block.
    Settings().SetCopyCovers(false);
    TLumoraSession::GetSession()->SetClearPlaylistOnPlay(false);
    TLumoraSession::GetSession()->SetOfflineMode(false);
    TLumoraSession::GetSession()->SetAlbumBrowserShowMultiple(false);
  }
  void TearDown() override
  {
    if (TLumoraBrowserEventManager::Get())
      TLumoraBrowserEventManager::Get()->RemoveListener(Browser_.GetListenerName());
    if (TLumoraApplicationEventManager::Get())
      TLumoraApplicationEventManager::Get()->RemoveListener(App.GetListenerName());
    // The browser's services point to Queue, so the browser has to go first. Browser is then set
    // to null because the base TearDown deletes it again, which does nothing on null.
    delete Browser;
    Browser = nullptr;
    Queue.reset();
    AlbumBrowserFixture::TearDown();
  }
  TAlbumBrowserViewFrame &Make()
  {
    // Albums without tracks are not listed: the totals of the albums the test added.
    Main->Execute("UPDATE tblAlbums SET TotalItems = (SELECT COUNT(*) FROM tblDetail WHERE tblDetail.Album_ID = "
                  "tblAlbums.Album_ID)");
    // Loads the album list, so the totals had to be counted before it. The services are filled in
    // afterwards, through a reference to the browser's own set.
    MakeBrowser();
    TAlbumBrowserViewFrame::TServices &services = Browser->ServicesForTests();
    services.Queue = Queue.get();
    services.Confirm = [this](const QString &Text) {
      Asked << Text;
      return Agree;
    };
    // Hints and errors go into the same list, so a check on Told says that something was shown,
    // not which kind of message it was.
    services.Inform = [this](const QString &Text) { Told << Text; };
    services.ShowError = [this](const QString &Text) { Told << Text; };
    services.AskText = [this](const QString &, const QString &, QString &Value) {
      // No value stands for a cancelled dialog. An empty string is a given answer, and the rename
      // test relies on that difference.
      if (!Answer)
        return false;
      Value = *Answer;
      return true;
    };
    services.OpenPicture = [this](const QString &File, bool) {
      Opened << File;
      return true;
    };
    return *Browser;
  }
  // An album of Count tracks with real (tiny) files in Folder/music/<Name>, in a track order
  // that differs from the insertion order.
  int MakeAlbum(const QString &Name, int Count)
  {
    // Rows are inserted from the last track to the first: with 3 tracks, t03.mp3 gets the lowest
    // id and t01.mp3 the highest. Code that orders by id instead of track number then gives the
    // titles in reverse and fails.
    const QString path = Folder + QStringLiteral("/music/") + Name;
    QDir().mkpath(path);
    const int album = Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist, TotalItems) VALUES (?, 'Tester', ?)",
                             {Name, Count}, "tblAlbums");
    for (int i = Count; i >= 1; --i) {
      const QString file = QStringLiteral("t%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
      QFile out(path + QLatin1Char('/') + file);
      EXPECT_TRUE(out.open(QIODevice::WriteOnly));
      // Three bytes are enough here, since the queue tests look at order and titles and do not
      // play the files. Tests that write tags use MakeTaggedAlbum instead.
      out.write("ID3");
      Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, artist, album, title, current_cd, "
             "current_track, ItemType) "
             "VALUES (?, ?, ?, ?, 'Tester', ?, ?, 1, ?, 0)",
             {VolumeId, album, path, file, Name, QStringLiteral("%1 %2").arg(Name).arg(i), i}, "tblDetail");
    }
    return album;
  }
  // The album "Tagged" with a real MP3 file Path/one.mp3 (no row yet); -1 without the file.
  int MakeTaggedAlbum(const QString &Path)
  {
    QDir().mkpath(Path);
    if (!QFile::copy(lumora::test::CorpusDir() + "/tinytag/cbr.mp3", Path + "/one.mp3"))
      return -1;
    // QFile::copy takes over the permissions of the source, which may be read-only. The tag tests
    // have to write to this copy.
    QFile::setPermissions(Path + "/one.mp3", QFile::ReadOwner | QFile::WriteOwner);
    return Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES ('Tagged', 'Tester')", {}, "tblAlbums");
  }
  void FillQueue(int Count, int Current)
  {
    // The entries have the id -1, so they have no link to the library and show their own titles
    // q0, q1 and so on. Current counts from 0.
    TNowPlayingList &list = Queue->GetNowPlayingList();
    for (int i = 0; i < Count; ++i)
      list.AddEntry(-1, QStringLiteral("/q%1.mp3").arg(i), 1, QString(), QStringLiteral("q%1").arg(i), 0, 0, QString(),
                    QString());
    list.SetCurrentIndex(Current);
  }
  QStringList QueueTitles() const
  {
    QStringList titles;
    // Entries with a positive id get their title from the library, and the others carry it
    // themselves. Expected lists can therefore mix Titles and Queued.
    TNowPlayingList &list = Queue->GetNowPlayingList();
    for (int i = 0; i < list.GetCount(); ++i)
      titles << (list.GetEntry(i).DetailId > 0 ? Lumora->GetTrackTitle(list.GetEntry(i).DetailId)
                                               : list.GetEntry(i).Title);
    return titles;
  }
  // Forced, so the track list is told even when the album already has the focus. Tests that record
  // events depend on this.
  void Focus(int AlbumID) { Browser->FocusAlbumById(AlbumID, true); }
  void Check(int AlbumID)
  {
    // The boxes have to be switched on before a node can be ticked. The tick goes through the
    // model's setData, as a click in the view would. Under a grouping only the first tile of the
    // album is ticked.
    Browser->EnableCheckBoxes();
    TAlbumNode *node = Browser->Model()->FindNode([&](const TAlbumNode &Node) {
      return Node.Kind == TAlbumNode::nkAlbum && AlbumView.Album(Node.AlbumIndex)->AlbumID == AlbumID;
    });
    ASSERT_NE(node, nullptr);
    Browser->Model()->setData(Browser->Model()->IndexOf(node), Qt::Checked, Qt::CheckStateRole);
  }
  // Looks the item up anew on each call. Use it this way after a Reload, which may replace the
  // items.
  TDBAlbumItem *Item(int AlbumID) { return AlbumView.Album(AlbumView.IndexOfAlbum(AlbumID)); }
  void Reload()
  {
    // Albums added after Make are missing from the list until their totals are counted and the
    // list is loaded again.
    Main->Execute("UPDATE tblAlbums SET TotalItems = (SELECT COUNT(*) FROM tblDetail WHERE tblDetail.Album_ID = "
                  "tblAlbums.Album_ID)");
    Browser->ListLoader().LoadAlbumList();
  }

  // Declared before Queue, which is built on it, so it also outlives the queue.
  TLumoraSession QueueSession{QStringList()};
  TPLSDataModuleHooks hooks;
  std::unique_ptr<TLumoraPLSDataModule> Queue;
  TCommandRecorder Browser_{QStringLiteral("album-command-browser")};
  TCommandRecorder App{QStringLiteral("album-command-app")};
  QStringList Asked, Told, Opened;
  bool Agree = true;
  std::optional<QString> Answer;
};

// Titles "Name n" for n in From..To.
QStringList Titles(const QString &Name, int From, int To)
{
  QStringList titles;
  for (int i = From; i <= To; ++i)
    titles << QStringLiteral("%1 %2").arg(Name).arg(i);
  return titles;
}

// Titles of the entries that FillQueue makes, counted from From: Queued(17, 3) is q3 to q19.
QStringList Queued(int Count, int From = 0)
{
  QStringList titles;
  for (int i = From; i < From + Count; ++i)
    titles << QStringLiteral("q%1").arg(i);
  return titles;
}

TEST_P(AlbumCommands, EnqueueNextPutsTheAlbumBehindThePlayingEntryInAlbumOrderAndEnqueueAndPlayPlaysItsFirstTrack)
{
  const int ten = MakeAlbum(QStringLiteral("Ten"), 10);
  Make();
  FillQueue(20, 2);
  Focus(ten);
  Browser->AlbumEdits().EnqueueAlbumNext(false);
  // Entry 2 is playing, so the ten tracks take positions 3 to 12 and q3 to q19 move behind them.
  // The message counts from one.
  EXPECT_EQ(QueueTitles(), Queued(3) + Titles("Ten", 1, 10) + Queued(17, 3)) << "entries 4 to 13";
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 2) << "Enqueue Next plays nothing";
  EXPECT_TRUE(Browser_.Events.contains("45"));

  // Back to the same start, so the play variant can be compared with the run above. The only
  // difference is that position 3 becomes the current one.
  Queue->ClearNowPlaying();
  FillQueue(20, 2);
  Browser->AlbumEdits().EnqueueAlbumNext(true);
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 3) << "entry 4 plays";
  EXPECT_EQ(QueueTitles().mid(3, 10), Titles("Ten", 1, 10));

  // An empty queue: the album is appended and its first track plays.
  Queue->ClearNowPlaying();
  // With no current entry to go behind, the album starts at position 0.
  Browser->AlbumEdits().EnqueueAlbumNext(true);
  EXPECT_EQ(QueueTitles(), Titles("Ten", 1, 10));
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 0);
  EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
}

TEST_P(AlbumCommands, ClearPlaylistOnPlayEmptiesTheQueueOnlyForEnqueueAndPlayOfOneAlbum)
{
  const int ten = MakeAlbum(QStringLiteral("Ten"), 3);
  const int two = MakeAlbum(QStringLiteral("Two"), 2);
  Make();
  TLumoraSession::GetSession()->SetClearPlaylistOnPlay(true);
  Focus(ten);
  FillQueue(4, 1);
  Browser->AlbumEdits().EnqueueAlbumNext(false);
  // Four entries and three tracks. The option has no effect as long as nothing is to be played.
  EXPECT_EQ(QueueTitles().size(), 7) << "Enqueue Next keeps the queue";
  Browser->AlbumEdits().EnqueueAlbumNext(true);
  EXPECT_EQ(QueueTitles(), Titles("Ten", 1, 3)) << "Enqueue and Play replaces it";
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 0);

  // Two checked albums: in tree order ("Ten" before "Two"), each in album order, right behind
  // the playing entry, and the queue is kept.
  Queue->ClearNowPlaying();
  FillQueue(3, 0);
  // Ticked in the opposite order of the tree, so the result shows that the tree decides and not
  // the order of the ticks.
  Check(two);
  Check(ten);
  Browser->AlbumEdits().EnqueueAlbumNext(true);
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_TRUE(Asked.first().contains("2")) << Asked.first().toStdString();
  // q0 is playing, so both albums come between it and q1. Clear on play stays on here, yet the
  // queue is kept because two albums are added.
  EXPECT_EQ(QueueTitles(), Queued(1) + Titles("Ten", 1, 3) + Titles("Two", 1, 2) + Queued(2, 1));
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 1) << "the first album's first track plays";
  EXPECT_EQ(Browser->CheckedAlbumCount(), 0) << "the checks are cleared";
}

// Reads the rating and popularity the tags of a file carry: the POPM rating byte and the
// program's popularity frame.
QString TagValues(const QString &File)
{
  // Prints the ratings first and then the TXXX frames, sorted by their text. A file with neither
  // gives "rating=;", and a rating of 255 gives a text that starts with "rating=255".
  static const char *script = R"(
import sys
from mutagen.id3 import ID3
tags = ID3(sys.argv[1])
rating = [str(f.rating) for f in tags.getall('POPM')]
txxx = ['%s=%s' % (f.desc, f.text[0]) for f in tags.getall('TXXX')]
print('rating=' + ','.join(rating) + ';' + ';'.join(sorted(txxx)))
)";
  QByteArray out, err;
  // A failed run comes back as text, so the comparison in the test fails and shows Python's
  // message.
  if (lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                               {QStringLiteral("-c"), QString::fromUtf8(script), File}, &out, &err) != 0)
    return QStringLiteral("error: ") + QString::fromUtf8(err);
  return QString::fromUtf8(out).trimmed();
}

TEST_P(AlbumCommands, RatingAndPopularityGoIntoTheTagsOfTheFilesAndTheRowsOfMissingFilesOfflineModeWritesRowsOnly)
{
  const QString path = Folder + QStringLiteral("/tagged");
  const int album = MakeTaggedAlbum(path);
  ASSERT_GT(album, 0);
  // Both rows start at 102, a value that no step below writes. A command that does nothing is
  // therefore noticed.
  const int present =
      Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, rating, obscure, ItemType) VALUES "
             "(?, ?, ?, 'one.mp3', 'Tagged', 102, 0, 0)",
             {VolumeId, album, path}, "tblDetail");
  // A row whose file was never made. No tag can be written for it, so the command has to put the
  // value into the row directly.
  const int missing =
      Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, rating, obscure, ItemType) VALUES "
             "(?, ?, ?, 'gone.mp3', 'Tagged', 102, 0, 0)",
             {VolumeId, album, path}, "tblDetail");
  Make();
  Focus(album);
  const auto row = [&](const char *Column, int Id) {
    return Value(QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(Column), {Id}).toInt();
  };

  // A rating of 10 becomes the byte 255 and a rating of 0 the byte 0. The popularity below uses
  // RatingToByte, where 1 gives 25 and 10 gives 255.
  Browser->AlbumEdits().SetRatingActionExecute(TVXAClassHelper::RatingToByteValue(10));
  EXPECT_TRUE(TagValues(path + "/one.mp3").startsWith("rating=255")) << TagValues(path + "/one.mp3").toStdString();
  EXPECT_EQ(row("rating", missing), 255) << "the missing file's row";
  Browser->AlbumEdits().SetRatingActionExecute(TVXAClassHelper::RatingToByteValue(0));
  // No rating: byte 0, or no rating frame at all.
  EXPECT_TRUE(TagValues(path + "/one.mp3").startsWith("rating=0") ||
              TagValues(path + "/one.mp3").startsWith("rating=;"))
      << TagValues(path + "/one.mp3").toStdString();
  EXPECT_EQ(row("rating", missing), 0);

  Browser->AlbumEdits().SetObscureActionExecute(TVXAClassHelper::RatingToByte(1)); // "Very Famous"
  EXPECT_EQ(row("obscure", missing), 25);
  const QString famous = TagValues(path + "/one.mp3");
  EXPECT_TRUE(famous.contains("=25")) << famous.toStdString();
  Browser->AlbumEdits().SetObscureActionExecute(TVXAClassHelper::RatingToByte(10)); // "Unknown"
  EXPECT_EQ(row("obscure", missing), 255);
  EXPECT_TRUE(TagValues(path + "/one.mp3").contains("=255")) << TagValues(path + "/one.mp3").toStdString();

  // Offline: the rows of every file, the tags untouched.
  TLumoraSession::GetSession()->SetOfflineMode(true);
  // The whole tag text is compared before and after, so a changed popularity would be noticed as
  // well as a changed rating.
  const QString before = TagValues(path + "/one.mp3");
  Browser->AlbumEdits().SetRatingActionExecute(TVXAClassHelper::RatingToByteValue(6));
  EXPECT_EQ(TagValues(path + "/one.mp3"), before);
  // Offline the file that exists is treated like the missing one: both rows take the value.
  EXPECT_EQ(row("rating", present), TVXAClassHelper::RatingToByteValue(6));
  EXPECT_EQ(row("rating", missing), TVXAClassHelper::RatingToByteValue(6));
  TLumoraSession::GetSession()->SetOfflineMode(false);
}

TEST_P(AlbumCommands, RenamesAskForThePlaceholderGoByTheAlbumIdAndLoansCarryTodaysDay)
{
  Make();
  const int help = AlbumOf("Help");
  Focus(help);
  Answer = QStringLiteral("Help");
  Browser->AlbumEdits().ChangeAlbumNameActionExecute();
  EXPECT_TRUE(Asked.isEmpty());
  // The id is still found under the old name, and no question was asked on the way.
  EXPECT_EQ(AlbumOf("Help"), help) << "the same name changes nothing";
  Answer = QStringLiteral("");
  Browser->AlbumEdits().ChangeAlbumNameActionExecute();
  EXPECT_EQ(Told.size(), 1) << "an empty name is refused";
  Answer = QStringLiteral("Help!");
  Browser->AlbumEdits().ChangeAlbumNameActionExecute();
  // Read by id, since the name has just changed. The new name must also reach the two track rows
  // of this album and leave the other albums alone.
  EXPECT_EQ(Value("SELECT AlbumName FROM tblAlbums WHERE Album_ID = ?", {help}).toString().toStdString(), "Help!");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblDetail WHERE album = 'Help!'", {}).toInt(), 2)
      << "the album's rows by its id";
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'Arrival'", {}).toInt(), 1);

  // The placeholder of tracks without album asks first; No ends there.
  const QString unknown = GetMiscString(140);
  const int placeholder =
      Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES (?, 'X')", {unknown}, "tblAlbums");
  Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, ItemType) VALUES (?, ?, '/x', 'u.mp3', "
         "'', 0)",
         {VolumeId, placeholder}, "tblDetail");
  Reload();
  Focus(placeholder);
  // An answer for the name stands ready, so the unchanged name below shows that No ended the
  // command.
  Agree = false;
  Answer = QStringLiteral("Named");
  Browser->AlbumEdits().ChangeAlbumNameActionExecute();
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_EQ(Value("SELECT AlbumName FROM tblAlbums WHERE Album_ID = ?", {placeholder}).toString(), unknown);
  Agree = true;

  // Lend out: today's whole day; not lent out clears both columns; an empty publisher is taken.
  Focus(help);
  Answer = QStringLiteral("Robin");
  Browser->AlbumEdits().LoanedActionExecute();
  // The loan date is stored as whole days from 30 December 1899, so 1 January 1900 would be 2. A
  // time of day would add a fraction, and the comparison would fail.
  EXPECT_EQ(Value("SELECT LendOutDate FROM tblAlbums WHERE Album_ID = ?", {help}).toDouble(),
            double(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
  EXPECT_EQ(Value("SELECT LendOutTo FROM tblAlbums WHERE Album_ID = ?", {help}).toString().toStdString(), "Robin");
  Browser->AlbumEdits().ClearLoanedActionExecute();
  EXPECT_TRUE(Value("SELECT LendOutDate FROM tblAlbums WHERE Album_ID = ?", {help}).isNull());
  EXPECT_TRUE(Value("SELECT LendOutTo FROM tblAlbums WHERE Album_ID = ?", {help}).toString().isEmpty());
  Main->Execute("UPDATE tblDetail SET publisher = 'Label' WHERE album_id = ?", {help});
  // An empty text is refused as an album name but accepted as a publisher, where it clears the
  // value.
  Answer = QStringLiteral("");
  Browser->AlbumEdits().ChangePublisherActionExecute();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblDetail WHERE album_id = ? AND publisher = 'Label'", {help}).toInt(), 0);
}

// The names of the files in the trash of the test's data folder, as gio lists them.
QStringList TrashedNames()
{
  // Each line that gio prints has fields separated by tabs, and the last one holds the original
  // path, of which only the file name is kept. The names are sorted so that two lists can be
  // compared.
  QByteArray out;
  lumora::test::RunProgram(QStringLiteral("gio"), {QStringLiteral("trash"), QStringLiteral("--list")}, &out);
  QStringList names;
  for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    names << QFileInfo(line.section(QLatin1Char('\t'), -1)).fileName();
  if (names.isEmpty()) // without gvfs gio sees no trash: its folder then
    for (const QString &name : QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files")
                                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      names << name;
  names.sort();
  return names;
}

TEST_P(AlbumCommands, RemovingAnAlbumWithItsFolderTrashesItsTracksAndExtrasAndEmptiedFoldersUpToTheVolumeRootOnly)
{
  const QString root = Folder + QStringLiteral("/volume");
  // Makes root the volume's top folder, which sets the limit for removing empty folders. The album
  // lies two levels below it, in Artist/Album.
  Main->Execute("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (?, ?)", {VolumeId, root});
  const QString folder = root + QStringLiteral("/Artist/Album");
  QDir().mkpath(folder);
  const int album =
      Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES ('Doomed', 'Artist')", {}, "tblAlbums");
  // Two tracks, two extras that go with them and one text file that has to stay. The upper-case
  // extension of cover.JPG checks that case does not matter.
  for (const char *name : {"a.mp3", "b.mp3", "cover.JPG", "notes.nfo", "keep.txt"}) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  for (const char *name : {"a.mp3", "b.mp3"})
    Insert(
        "INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, ItemType) VALUES (?, ?, ?, ?, 'Doomed', 0)",
        {VolumeId, album, folder, QLatin1String(name)}, "tblDetail");
  TNowPlayingList &list = Queue->GetNowPlayingList();
  Make();
  bool exists = false;
  // One of the doomed tracks is put into the queue first, to see what the removal does to an entry
  // that is linked to it.
  const int queued = Queue->EnqueueTrack(Value("SELECT detail_id FROM tblDetail WHERE filename = 'a.mp3'", {}).toInt(),
                                         exists, false, false);
  ASSERT_GE(queued, 0);
  // Replies "files too, and the folder's extras". It stays installed for the second removal below,
  // which is also a single album.
  Browser->ServicesForTests().AskRemove = [](int, int Count, bool &DatabaseOnly, bool &FolderFiles) {
    EXPECT_EQ(Count, 1);
    DatabaseOnly = false;
    FolderFiles = true;
    return true;
  };
  Focus(album);
  // The trash may hold files from earlier tests, so the list from before is subtracted afterwards.
  const QStringList trashed = TrashedNames();
  Recorder.Codes.clear();
  Browser->AlbumEdits().DeleteAlbumActionExecute();
  EXPECT_EQ(Recorder.Codes.count(83), 1) << "the other views hear once that the album is gone";
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID = ?", {album}).toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblDetail WHERE album_id = ?", {album}).toInt(), 0);
  QStringList added = TrashedNames();
  for (const QString &name : trashed)
    added.removeOne(name);
  EXPECT_EQ(added, QStringList({"a.mp3", "b.mp3", "cover.JPG", "notes.nfo"}));
  EXPECT_TRUE(QFile::exists(folder + "/keep.txt")) << "other files stay, and so does their folder";
  ASSERT_EQ(list.GetCount(), 1) << "the queue keeps its entry";
  // An id of 0 or less marks an entry without a library row, so the queue does not point at a
  // deleted track.
  EXPECT_LE(list.GetEntry(0).DetailId, 0) << "without its database link";

  // An emptied folder goes, and its emptied parents, but not the volume root.
  QFile::remove(folder + "/keep.txt");
  const int second =
      Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES ('Doomed Too', 'Artist')", {}, "tblAlbums");
  QFile track(folder + "/c.mp3");
  ASSERT_TRUE(track.open(QIODevice::WriteOnly));
  track.close();
  Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, ItemType) VALUES (?, ?, ?, 'c.mp3', "
         "'Doomed Too', 0)",
         {VolumeId, second, folder}, "tblDetail");
  // The second album was added after the list had been loaded and can only be focused after this.
  Reload();
  Focus(second);
  Browser->AlbumEdits().DeleteAlbumActionExecute();
  // c.mp3 was the last file, so Album goes, then Artist, which it leaves empty, and the removal
  // stops at the volume's folder.
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_FALSE(QFileInfo::exists(root + "/Artist"));
  EXPECT_TRUE(QFileInfo(root).isDir()) << "the volume root stays";
}

TEST_P(AlbumCommands, ATrackThatCannotBeDeletedKeepsItsRowAndAnAlbumUnderTwoHeadersIsRemovedOnce)
{
  const QString folder = Folder + QStringLiteral("/locked");
  QDir().mkpath(folder);
  const int album =
      Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES ('Stuck', 'Artist')", {}, "tblAlbums");
  QFile file(folder + "/s.mp3");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const int stuck = Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, ItemType) VALUES (?, ?, "
                           "?, 's.mp3', 'Stuck', 0)",
                           {VolumeId, album, folder}, "tblDetail");
  // This row has no file on disk. It goes into the removal together with the track that cannot be
  // moved.
  Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, ItemType) VALUES (?, ?, ?, 'gone.mp3', "
         "'Stuck', 0)",
         {VolumeId, album, folder}, "tblDetail");
  Make();
  // The file refuses to move (locked, no rights).
  Browser->ServicesForTests().MoveToTrash = [](const QString &Path) {
    // Refuses only the one file; other paths go to the real trash.
    return !Path.endsWith("s.mp3") && QFile::moveToTrash(Path);
  };
  Browser->ServicesForTests().AskRemove = [](int, int, bool &DatabaseOnly, bool &FolderFiles) {
    DatabaseOnly = false;
    FolderFiles = false;
    return true;
  };
  Focus(album);
  Browser->AlbumEdits().DeleteAlbumActionExecute();
  EXPECT_TRUE(QFile::exists(folder + "/s.mp3"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblDetail WHERE detail_id = ?", {stuck}).toInt(), 1) << "its row stays";
  // An album with a remaining track has to stay, or that row would point to an album that is gone.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID = ?", {album}).toInt(), 1) << "and its album";
  // The refusal is reported in one message that names the file.
  ASSERT_EQ(Told.size(), 1);
  EXPECT_TRUE(Told.first().contains("s.mp3")) << Told.first().toStdString();

  // Grouped by genre, "Help" (Pop and none) shows under two headers; both checked, removed once.
  Group("tblDetail.genre");
  const int help = AlbumOf("Help"), arrival = AlbumOf("Arrival");
  Browser->EnableCheckBoxes();
  // FindNode serves as a walk over the tree here. The function returns false for each node, so the
  // search goes on to the end, and both tiles of "Help" are ticked instead of just the first.
  Browser->Model()->FindNode([&](const TAlbumNode &Node) {
    if (Node.Kind == TAlbumNode::nkAlbum &&
        (AlbumView.Album(Node.AlbumIndex)->AlbumID == help || AlbumView.Album(Node.AlbumIndex)->AlbumID == arrival))
      Browser->Model()->setData(Browser->Model()->IndexOf(&Node), Qt::Checked, Qt::CheckStateRole);
    return false;
  });
  // The list of ticked ids has one entry per tile, so "Help" is in it twice. The removal has to
  // reduce that to one.
  ASSERT_EQ(Browser->CheckedAlbumIds().count(help), 2);
  // These fixture albums are taken out of the database only; the folder choice keeps its preset
  // value.
  Browser->ServicesForTests().AskRemove = [](int, int, bool &DatabaseOnly, bool &) {
    DatabaseOnly = true;
    return true;
  };
  Browser->AlbumEdits().DeleteAlbumActionExecute();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID IN (?, ?)", {help, arrival}).toInt(), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'Live'", {}).toInt(), 1);
}

// A drop of the files.
void SetFileUrls(QMimeData &Data, const QStringList &Files)
{
  // Turns the paths into local file URLs, the form in which a file manager hands over a drop.
  QList<QUrl> urls;
  for (const QString &file : Files)
    urls << QUrl::fromLocalFile(file);
  Data.setUrls(urls);
}

// A picture file of W x H pixels in the format of its extension.
QString MakePicture(const QString &File, int W, int H, const char *Format)
{
  // A new QImage has undefined pixels, so it is filled before saving. The file name may have an
  // upper-case extension; Format decides what is written.
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  EXPECT_TRUE(image.save(File, Format));
  return File;
}

TEST_P(AlbumCommands, DropsSetThePictureOfTheAlbumUnderThePointerFromOnePictureFileOrAnImage)
{
  Make();
  const int help = AlbumOf("Help");
  TAlbumNode *node = Browser->Model()->FindNode([&](const TAlbumNode &Node) {
    return Node.Kind == TAlbumNode::nkAlbum && AlbumView.Album(Node.AlbumIndex)->AlbumID == help;
  });
  ASSERT_NE(node, nullptr);
  // The null source stands for a drop from outside the program. The result tells whether the drop
  // was taken.
  const auto drop = [&](const QStringList &Files) {
    QMimeData data;
    SetFileUrls(data, Files);
    return Browser->DropOnAlbum(&data, nullptr, node);
  };
  const auto stored = [&] {
    return Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {help}).toString();
  };
  const QString png = MakePicture(Folder + "/Front.PNG", 200, 200, "PNG");
  const QString other = MakePicture(Folder + "/back.png", 200, 200, "PNG");
  QFile text(Folder + "/notes.txt");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("hello");
  text.close();
  EXPECT_FALSE(drop({png, other})) << "two files change nothing";
  EXPECT_FALSE(drop({Folder + "/notes.txt"})) << "nor does a text file";
  EXPECT_TRUE(stored().isEmpty());
  // Copying is on, and still the stored path is that of the dropped file, since the picture is
  // taken from where it lies.
  Settings().SetCopyCovers(true);
  EXPECT_TRUE(drop({png}));
  EXPECT_EQ(stored(), png) << "a PNG is used where it lies";
  EXPECT_EQ(Item(help)->PicturePath, png);
  EXPECT_FALSE(Item(help)->NoPicture);

  // A bitmap becomes a JPEG.
  Settings().SetCopyCovers(false);
  const QString bmp = MakePicture(Folder + "/scan.bmp", 120, 90, "BMP");
  EXPECT_TRUE(drop({bmp}));
  EXPECT_TRUE(stored().endsWith(".jpg", Qt::CaseInsensitive)) << stored().toStdString();
  // The pixel size survives the change of format, so the picture itself was converted and not its
  // thumbnail.
  EXPECT_EQ(QImage(stored()).size(), QSize(120, 90));
  // A dropped image too.
  QMimeData image;
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(Qt::red);
  image.setImageData(picture);
  EXPECT_TRUE(Browser->DropOnAlbum(&image, nullptr, node));
  EXPECT_TRUE(stored().endsWith(".jpg", Qt::CaseInsensitive));
  // The row holds two things: the path of the picture in AlbumPicturePath and a small version in
  // this column. The bytes FF D8 start a JPEG file.
  const QByteArray blob = Value("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?", {help}).toByteArray();
  EXPECT_TRUE(blob.startsWith("\xFF\xD8")) << "the thumbnail is a JPEG";
  EXPECT_TRUE(Browser_.Events.contains("113"));
}

TEST_P(AlbumCommands, AddPictureCopiesIntoTheStoreAndKeepsTheOriginalARefusedPictureChangesNothing)
{
  Make();
  const int help = AlbumOf("Help");
  Focus(help);
  const QString store = Folder + QStringLiteral("/store");
  // With this off, the copy goes into the store folder instead of the album's own folder.
  Settings().SetAVCopyToFolders(false);
  Settings().SetDownloadedPicturesPaths(store);
  Settings().SetCopyCovers(true);
  const QString original = MakePicture(Folder + "/mine.jpg", 300, 300, "JPG");
  QString chosen = original;
  Browser->ServicesForTests().AskPictureFile = [&](const QString &) { return chosen; };
  Browser->PictureCommands().AddPictureActionExecute();
  const QString stored = Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {help}).toString();
  EXPECT_EQ(QFileInfo(stored).absolutePath(), QFileInfo(store).absoluteFilePath());
  // The copy is named after artist and album and keeps the extension.
  EXPECT_EQ(QFileInfo(stored).fileName().toStdString(), "Beatles - Help.jpg");
  EXPECT_TRUE(QFile::exists(original)) << "the user's picture stays";
  // The name is taken now, so the same picture gets a second file of its own and the first one is
  // not overwritten.
  Browser->PictureCommands().AddPictureActionExecute();
  const QString second = Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {help}).toString();
  EXPECT_NE(second, stored) << "a unique variant";
  EXPECT_TRUE(QFileInfo(second).fileName().contains("Beatles - Help")) << second.toStdString();
  EXPECT_TRUE(QFile::exists(stored));

  // A file that is no picture is refused: neither the item nor the row change, and it is said.
  Told.clear();
  QFile fake(Folder + "/fake.jpg");
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  // The name ends in .jpg but the content is plain text, so a check of the extension alone would
  // let it pass.
  fake.write("not a picture");
  fake.close();
  const QString before = Item(help)->PicturePath;
  chosen = fake.fileName();
  Browser->PictureCommands().AddPictureActionExecute();
  EXPECT_EQ(Item(help)->PicturePath, before);
  EXPECT_EQ(Told.size(), 1);
  EXPECT_TRUE(Told.value(0).contains("fake")) << Told.value(0).toStdString();

  // "View Original Picture" hands on only a picture.
  Item(help)->SetPicturePath(before);
  Browser->PictureCommands().ViewOriginalActionExecute(false);
  EXPECT_EQ(Opened, QStringList({before}));
  QFile script(Folder + "/run.sh");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\necho hi\n");
  script.close();
  Opened.clear();
  Browser->ServicesForTests().OpenPicture = {};
  TAlbumRef ref{help, "Help", "Beatles", script.fileName()};
  EXPECT_FALSE(Browser->Operations().OpenOriginalPicture(ref, false)) << "a script is no picture";
}

TEST_P(AlbumCommands, RemovingAPictureUnderThePicturesFilterDropsTheAlbumAndSavingWithoutPictureSaysSo)
{
  Make();
  const int help = AlbumOf("Help");
  const QString picture = MakePicture(Folder + "/help.png", 200, 200, "PNG");
  ASSERT_TRUE(AlbumView.SetAlbumPictureFromFile(Lumora->DBEConnection(), picture, help, true));
  // Only albums with a picture are listed now, and "Help" is the only one that has one.
  Browser->AlbumFilterFrame()->PicturesAction()->setChecked(true);
  Browser->AlbumFilterFrame()->NoPicturesAction()->setChecked(false);
  Browser->FilterActionExecute();
  ASSERT_EQ(ListedNames(), QStringList({"Help"}));
  Focus(help);
  Browser->PictureCommands().RemovePictureActionExecute();
  // The removal takes away the reason for listing the album, so the list has to be filtered again
  // at once.
  EXPECT_TRUE(ListedNames().isEmpty()) << "the album left the list";
  // A null column and an empty one both count as no picture.
  EXPECT_TRUE(Value("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?", {help}).isNull() ||
              Value("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?", {help}).toByteArray().isEmpty());

  // The filter is taken off again, since "Arrival" has no picture and could not be focused
  // otherwise.
  Browser->AlbumFilterFrame()->PicturesAction()->setChecked(false);
  Browser->FilterActionExecute();
  Focus(AlbumOf("Arrival"));
  Told.clear();
  Browser->PictureCommands().ApplyPictureToTagsActionExecute();
  ASSERT_EQ(Told.size(), 1);
  EXPECT_EQ(Told.first(), GetMiscString(342));
}

// A stand-in plug-in host with one album plug-in, listed for album information.
TPluginQueryHost OneAlbumPluginHost(TRegLumora &Settings)
{
  // The setting lists plug-ins by file name without the folder, each ended by a semicolon, so
  // "album.so;" matches the entry in /plugins/. The entry is copied into the function because the
  // local one is gone by the time it is called. QueryAlbum is left for the test to fill in.
  TPluginQueryHost host;
  host.Folder = QStringLiteral("/plugins/");
  TPluginQueryHost::TEntry entry;
  entry.Name = QStringLiteral("Album Plugin");
  entry.FileName = QStringLiteral("/plugins/album.so");
  entry.Properties.AlbumInfo = true;
  host.Plugins = [entry] { return QList<TPluginQueryHost::TEntry>{entry}; };
  Settings.SetPluginsAlbumInformation(QStringLiteral("album.so;"));
  return host;
}

// Act runs on the next modal dialog of type T once it shows (and accepts or rejects it).
template <class T> void WhenShown(std::function<void(T &)> Act)
{
  // A modal dialog keeps the command from returning, so the test has to act from inside the
  // dialog's event loop. Call this before the command: the timer looks every 10 ms whether the
  // active modal window is a T and goes on waiting while it is not. Act must close the dialog, or
  // the command does not come back.
  auto *timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, Act] {
    if (auto *form = qobject_cast<T *>(QApplication::activeModalWidget())) {
      // Stopped before Act runs, because Act may process events and the timer would otherwise
      // start it a second time. deleteLater keeps the timer alive until its own slot has ended.
      timer->stop();
      timer->deleteLater();
      Act(*form);
    }
  });
  timer->start();
}

TEST_P(AlbumCommands, MassFetchOfFiveCheckedAmongFortyShowsEachStepAndCountsEveryAlbumOnce)
{
  // The 33 new albums and the 7 listed fixture albums make 40.
  for (int i = 0; i < 33; ++i)
    Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, ItemType) VALUES (?, ?, '/m', ?, ?, 0)",
           {VolumeId,
            Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES (?, 'Many')",
                   {QStringLiteral("Many %1").arg(i)}, "tblAlbums"),
            QStringLiteral("m%1.mp3").arg(i), QStringLiteral("Many %1").arg(i)},
           "tblDetail");
  Make();
  ASSERT_EQ(AlbumView.Count(), 40);
  // A plug-in host that finds a picture for every other album it is asked about.
  QStringList asked, steps;
  // 0 means no cancel: the count of asked albums is at least 1 when it is compared.
  int cancelAt = 0;
  TPluginQueryHost host = OneAlbumPluginHost(Settings());
  host.QueryAlbum = [&](const QString &Artist, const QString &Album, int, TAlbumInformationResult &Result) {
    asked << Album;
    TMassAlbumGetterForm *form = TMassAlbumGetterForm::Current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Artist, "Many");
    // Noted before this album is answered, so the counters show the albums before it. At the fifth
    // album the first and third were found and the second and fourth missed, which gives "2 of 5"
    // twice.
    steps << QStringLiteral("%1|%2|%3|%4")
                 .arg(form->ProgressBar->value())
                 .arg(form->StatusLabel1->text(), form->StatusLabel2->text(), form->StatusLabel3->text());
    if (asked.size() == 4)
      form->grab().save(lumora::test::BinaryDir() + "/album-searching-for-pictures.png");
    // The click comes while an album is being asked. That album is still finished and counted, and
    // the next one is not begun.
    if (asked.size() == cancelAt)
      form->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    // Calls 1, 3 and 5 get a picture, so of five albums three are found and two are missing.
    if (asked.size() % 2 == 1)
      Result.PictureFile = QStringLiteral("/tmp/found.jpg");
  };
  UsePluginWindowsForAlbumCommands(Browser->ServicesForTests(), host);
  // Ticks Many 0, 3, 6, 9 and 12, so the five albums are spread among the others instead of lying
  // together.
  for (int i = 0; i < 5; ++i)
    Check(AlbumOf(QStringLiteral("Many %1").arg(i * 3)));

  bool optionsShown = false;
  WhenShown<TPluginQueryExForm>([&](TPluginQueryExForm &Form) {
    optionsShown = true;
    EXPECT_EQ(Form.windowTitle(), "Download Information");
    EXPECT_TRUE(Form.KindButton(qkAlbum)->isChecked());
    EXPECT_FALSE(Form.ArtistEdit()->isEnabled()) << "a run over many albums asks each with its own texts";
    EXPECT_EQ(Form.PluginsLabel()->text(), "Album Plugin");
    for (int kind : {qkArtist, qkLyrics, qkTracks, qkAudioCD})
      EXPECT_FALSE(Form.KindButton(kind)->isEnabled()) << kind;
    Form.grab().save(lumora::test::BinaryDir() + "/album-download-information.png");
    Form.accept();
  });
  TAlbumOperations::TCoverCounts counts = Browser->PictureCommands().MassGetCovers();
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(asked.size(), 5);
  EXPECT_EQ(counts.Position, 5);
  EXPECT_EQ(counts.Maximum, 5);
  // Every asked album is either found or missing, so the two counters must add up to the number of
  // albums.
  EXPECT_EQ(counts.Found + counts.Missing, 5);
  EXPECT_EQ(counts.Found, 3);
  ASSERT_EQ(steps.size(), 5);
  EXPECT_EQ(steps[0], "1|Processing album 1 of 5|0 of 5|0 of 5");
  EXPECT_EQ(steps[4], "5|Processing album 5 of 5|2 of 5|2 of 5") << "the bar ends at 5";
  EXPECT_EQ(TMassAlbumGetterForm::Current(), nullptr) << "the window is gone at the end";
  EXPECT_FALSE(AlbumView.Busy());

  // Cancel stops the walk after the album being asked; cancelling the options asks nobody.
  asked.clear();
  steps.clear();
  // The ticks from the first run are still set, so the walk starts over the same five albums and
  // stops after two.
  cancelAt = 2;
  WhenShown<TPluginQueryExForm>([](TPluginQueryExForm &Form) { Form.accept(); });
  counts = Browser->PictureCommands().MassGetCovers();
  EXPECT_EQ(asked.size(), 2) << "the albums after the one being asked are left unasked";
  EXPECT_EQ(counts.Position, 2);
  EXPECT_EQ(counts.Found + counts.Missing, 2) << "the counters stay at what was reached";
  EXPECT_EQ(TMassAlbumGetterForm::Current(), nullptr);
  asked.clear();
  // Closing the options without OK returns before any album is asked, with the counts at zero.
  WhenShown<TPluginQueryExForm>([](TPluginQueryExForm &Form) { Form.reject(); });
  counts = Browser->PictureCommands().MassGetCovers();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(counts.Position, 0);
}

TEST_P(AlbumCommands, DownloadInformationForOneAlbumAsksFirstAndRunsOnlyTheAlbumQuery)
{
  Make();
  const int help = AlbumOf("Help");
  QStringList asked;
  TPluginQueryHost host = OneAlbumPluginHost(Settings());
  host.QueryAlbum = [&](const QString &Artist, const QString &Album, int AlbumID, TAlbumInformationResult &Result) {
    asked << QStringLiteral("%1|%2|%3").arg(Artist, Album).arg(AlbumID);
    Result.Review = QStringLiteral("A review");
  };
  UsePluginWindowsForAlbumCommands(Browser->ServicesForTests(), host);
  Focus(help);
  // Taken from the item, so the check below compares the query with what the tile shows.
  const QString artist = Item(help)->AlbumArtist;

  WhenShown<TPluginQueryExForm>([](TPluginQueryExForm &Form) { Form.reject(); });
  Browser->PictureCommands().DownloadPictureActionExecute();
  EXPECT_TRUE(asked.isEmpty()) << "cancelled";

  WhenShown<TPluginQueryExForm>([](TPluginQueryExForm &Form) { Form.OkButton()->click(); });
  Browser->PictureCommands().DownloadPictureActionExecute();
  // One call with the artist, the name and the id of the focused album, made only after the
  // options were accepted.
  EXPECT_EQ(asked, QStringList({QStringLiteral("%1|Help|%2").arg(artist).arg(help)}));

  // Without a listed plug-in the dialog says so and OK is refused.
  asked.clear();
  Settings().SetPluginsAlbumInformation(QString());
  bool emptyShown = false, stayed = false;
  WhenShown<TPluginQueryExForm>([&](TPluginQueryExForm &Form) {
    // Visibility has to be read while the dialog is open. The click on OK must leave it open, and
    // the reject after it is needed for the command to return.
    emptyShown = Form.EmptyLabel()->isVisible();
    Form.OkButton()->click();
    stayed = Form.isVisible();
    Form.reject();
  });
  Browser->PictureCommands().DownloadPictureActionExecute();
  EXPECT_TRUE(emptyShown);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(asked.isEmpty());
}

TEST_P(AlbumCommands, SaveAlbumPictureToTagsOffersTheOriginalOnlyWhileItsFileExists)
{
  Make();
  const int help = AlbumOf("Help");
  const QString picture = MakePicture(Folder + "/help.png", 200, 200, "PNG");
  ASSERT_TRUE(AlbumView.SetAlbumPictureFromFile(Lumora->DBEConnection(), picture, help, true));
  Reload();
  ASSERT_EQ(Item(help)->PicturePath, picture);
  // An empty host is enough, because this test needs the picture dialog and asks no plug-in.
  UsePluginWindowsForAlbumCommands(Browser->ServicesForTests(), TPluginQueryHost{});
  QStringList applied;
  // Notes the file and the album as "file|id" instead of writing tags, so the chosen picture can
  // be compared.
  Browser->ServicesForTests().ApplyFrontCover = [&](const QString &File, int AlbumID) {
    applied << QStringLiteral("%1|%2").arg(File).arg(AlbumID);
  };
  Focus(help);

  // One way through the dialog: what happens to the picture file before, what is chosen, and what
  // must be offered and applied.
  struct Case
  {
    bool RemoveOriginal;
    bool ChooseThumbnail;
    bool Cancel;
    bool OriginalOffered;
    const char *Applied; // "original", "thumbnail" or nothing
  };
  // The case that deletes the original has to be the last one, since the file is not made again.
  // It chooses nothing, so the thumbnail must be preset there.
  for (const Case &c : {Case{false, false, false, true, "original"}, Case{false, true, false, true, "thumbnail"},
                        Case{false, false, true, true, ""}, Case{true, false, false, false, "thumbnail"}}) {
    SCOPED_TRACE(std::string(c.Applied) + (c.RemoveOriginal ? " without original" : ""));
    if (c.RemoveOriginal) {
      ASSERT_TRUE(QFile::remove(picture));
    }
    applied.clear();
    bool offered = false, shown = false;
    WhenShown<TSelectAlbumPictureForm>([&](TSelectAlbumPictureForm &Form) {
      shown = true;
      EXPECT_EQ(Form.windowTitle(), "Select Picture");
      offered = Form.OriginalButton()->isEnabled();
      EXPECT_EQ(Form.OriginalButton()->isChecked(), offered) << "the original is preset when it can be chosen";
      if (c.RemoveOriginal)
        Form.grab().save(lumora::test::BinaryDir() + "/album-select-picture.png");
      if (c.ChooseThumbnail)
        Form.ThumbnailButton()->setChecked(true);
      c.Cancel ? Form.reject() : Form.accept();
    });
    Browser->PictureCommands().ApplyPictureToTagsActionExecute();
    ASSERT_TRUE(shown);
    EXPECT_EQ(offered, c.OriginalOffered);
    // An empty expected text stands for the cancelled dialog, after which nothing may be applied.
    if (!*c.Applied) {
      EXPECT_TRUE(applied.isEmpty());
      continue;
    }
    ASSERT_EQ(applied.size(), 1);
    const QString file = applied.first().section(QLatin1Char('|'), 0, 0);
    if (QLatin1String(c.Applied) == QLatin1String("original")) {
      EXPECT_EQ(file, picture);
    } else {
      // The thumbnail is stored in the database, so it has to be written to a file before it can
      // be handed on. Only its being a readable picture is checked, not its path.
      EXPECT_NE(file, picture);
      EXPECT_FALSE(QImage(file).isNull()) << "the thumbnail as a picture file: " << file.toStdString();
    }
  }

  // Into the album folder: the same choice, worded for the folder.
  QString question;
  // The texts of all labels are joined, so the check does not depend on which label holds the
  // question. The dialog is left with Cancel and nothing is saved.
  WhenShown<TSelectAlbumPictureForm>([&](TSelectAlbumPictureForm &Form) {
    for (const QLabel *label : Form.findChildren<QLabel *>())
      question += label->text();
    Form.reject();
  });
  Browser->PictureCommands().SavePicturesToFolderActionExecute();
  EXPECT_TRUE(question.contains("saved to the folder")) << question.toStdString();
}

TEST_P(AlbumCommands, ValuesChangedElsewhereShowOnTheTilesAtARefreshOrWhenTheViewIsNextShown)
{
  Make();
  const int help = AlbumOf("Help"), arrival = AlbumOf("Arrival");
  const QStringList before = ListedNames();
  // The view has to be visible for the first half, where the event is answered at once.
  Browser->show();
  // Another view rated the album and set its release type: the rows hold the new values.
  Main->Execute("UPDATE tblAlbums SET AvgRating = 204, Releasetype = 3 WHERE Album_ID = ?", {help});
  // A changed row alone does not reach the tile; the value shows after the event.
  EXPECT_NE(Item(help)->AvgRating, 204);
  FireBrowserEvent(BrowserEvent::evRefresh);
  EXPECT_EQ(Item(help)->AvgRating, 204);
  EXPECT_EQ(Item(help)->ReleaseType, 3);
  EXPECT_EQ(Item(arrival)->AvgRating, 255) << "the other albums keep theirs";
  // Only values are updated. "Help" keeps its place in the list although its rating is new.
  EXPECT_EQ(ListedNames(), before) << "the list and its order stay";

  // While another view is shown the values wait for the album browser's next showing.
  Browser->hide();
  Main->Execute("UPDATE tblAlbums SET AvgRating = 51 WHERE Album_ID = ?", {help});
  FireBrowserEvent(BrowserEvent::evRefresh);
  // Still the value of the first half: the hidden view has noted the event but not read the rows.
  // Activate makes up for that.
  EXPECT_EQ(Item(help)->AvgRating, 204);
  Browser->show();
  Browser->Activate();
  EXPECT_EQ(Item(help)->AvgRating, 51);
  EXPECT_EQ(ListedNames(), before);
}

TEST_P(AlbumCommands, SelectionCommandsAndBrowsingTheCheckedAlbums)
{
  // Three names that hold "the": two at the start in different case, and "Bathe" in the middle.
  for (const char *name : {"The Road", "THEATRE", "Bathe"})
    Insert(
        "INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, ItemType) VALUES (?, ?, '/s', ?, ?, 0)",
        {VolumeId,
         Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES (?, 'Sel')", {QLatin1String(name)}, "tblAlbums"),
         QLatin1String(name) + QStringLiteral(".mp3"), QLatin1String(name)},
        "tblDetail");
  Make();
  Answer = QStringLiteral("the");
  Browser->SelectMatching(false, true);
  QStringList checked;
  for (int id : Browser->CheckedAlbumIds())
    checked << Item(id)->AlbumName;
  checked.sort();
  // "Bathe" is missing, so the text must stand at the start of the name, while its case does not
  // matter.
  EXPECT_EQ(checked, QStringList({"THEATRE", "The Road"}));

  // "Browse Selected Albums": nothing checked shows the text; checked albums go as one condition.
  Browser->SelectNone();
  Browser_.Events.clear();
  Browser->BrowseMultipleAlbumsActionExecute(false);
  EXPECT_EQ(Told, QStringList({GetMiscString(217)}));
  EXPECT_TRUE(Browser_.Events.isEmpty());
  // With true, the command asks and tells nothing; with no album ticked it only sends the event
  // that empties the track list.
  Browser->BrowseMultipleAlbumsActionExecute(true);
  EXPECT_EQ(Browser_.Events, QStringList({"79"})) << "run implicitly the track list empties";
  Browser_.Events.clear();
  const int help = AlbumOf("Help"), live = AlbumOf("Live");
  // Multiple browsing is off, so these ticks alone send no condition; the one event below comes
  // from the command.
  Check(help);
  Check(live);
  Browser->BrowseMultipleAlbumsActionExecute(false);
  const QString expected =
      QStringLiteral("136 (tblDetail.album_id IN (%1,%2)) ").arg(std::min(help, live)).arg(std::max(help, live));
  // Tree order: "Help" comes before "Live".
  EXPECT_EQ(Browser_.Events, QStringList({QStringLiteral("136 (tblDetail.album_id IN (%1,%2)) ").arg(help).arg(live)}))
      << expected.toStdString();
  EXPECT_TRUE(Asked.last().contains("2 albums selected.")) << Asked.last().toStdString();

  // With "AlbumBrowser Show Multiple" a ticked box browses at once.
  TLumoraSession::GetSession()->SetAlbumBrowserShowMultiple(true);
  Browser_.Events.clear();
  // Taking away the ticks counts as a change too, and with no album left the track list is
  // emptied.
  Browser->SelectNone();
  EXPECT_EQ(Browser_.Events, QStringList({"79"}));
  TLumoraSession::GetSession()->SetAlbumBrowserShowMultiple(false);
}

TEST_P(AlbumCommands, FocusingACheckedAlbumWithShowMultipleBrowsesAllCheckedAlbums)
{
  Make();
  const int help = AlbumOf("Help"), live = AlbumOf("Live"), arrival = AlbumOf("Arrival");
  Check(help);
  Check(live);
  // The ids stand in tree order, "Help" before "Live", and the text ends with a blank, which
  // belongs to the comparison.
  const QString both = QStringLiteral("136 (tblDetail.album_id IN (%1,%2)) ").arg(help).arg(live);
  struct Case
  {
    bool ShowMultiple;
    int Focused;
    bool All; // the track list shows every checked album, else the focused one
  };
  // "Help" and "Live" are ticked and "Arrival" is not. A ticked album shows both when the option
  // is on; an unticked one shows only itself, and with the option off even a ticked one does.
  for (const Case &c :
       {Case{true, help, true}, Case{true, arrival, false}, Case{true, live, true}, Case{false, help, false}}) {
    SCOPED_TRACE(Item(c.Focused)->AlbumName.toStdString() + (c.ShowMultiple ? " show multiple" : ""));
    TLumoraSession::GetSession()->SetAlbumBrowserShowMultiple(c.ShowMultiple);
    // Cleared after the option is set, so the first event noted is the one the focus change sends.
    Browser_.Events.clear();
    Focus(c.Focused);
    ASSERT_FALSE(Browser_.Events.isEmpty());
    if (c.All)
      EXPECT_EQ(Browser_.Events.first(), both);
    else
      EXPECT_TRUE(Browser_.Events.first().startsWith(QStringLiteral("127 tblDetail.album_id=%1").arg(c.Focused)))
          << Browser_.Events.first().toStdString();
    EXPECT_FALSE(TLumoraSession::GetSession()->Busy());
  }
  TLumoraSession::GetSession()->SetAlbumBrowserShowMultiple(false);
}

TEST_P(AlbumCommands, ARightClickOnAnotherTileOpensTheMenuOnlyAfterTheTrackListLoadedIt)
{
  Make();
  Browser->show();
  Focus(AlbumOf("Arrival"));
  // Lets the shown tree do its layout, so that the position of the tile below is the real one.
  QApplication::processEvents();
  const QModelIndex other = Browser->Model()->IndexOf(Browser->Model()->FindNode([&](const TAlbumNode &Node) {
    return Node.Kind == TAlbumNode::nkAlbum && AlbumView.Album(Node.AlbumIndex)->AlbumName == "Help";
  }));
  // The click goes to a point in the visible area, so the tile must be scrolled into it before its
  // centre is taken.
  Browser->Tree()->scrollTo(other);
  const QPoint at = Browser->Tree()->visualRect(other).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, Browser->Tree()->viewport()->mapToGlobal(at), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  // Press and menu request are sent one after the other, as a right click does. The press moves
  // the focus to "Help", which makes the track list load, and the menu request then has to wait.
  QApplication::sendEvent(Browser->Tree()->viewport(), &press);
  QContextMenuEvent context(QContextMenuEvent::Mouse, at, Browser->Tree()->viewport()->mapToGlobal(at));
  QApplication::sendEvent(Browser->Tree()->viewport(), &context);
  EXPECT_TRUE(Browser->PopupPending());
  EXPECT_FALSE(Browser->PopupMenu()->isVisible()) << "no menu before the track list shows the album";
  EXPECT_EQ(Browser->GetFocusedAlbum()->AlbumName.toStdString(), "Help");
  // Plays the part of the track list reporting that it has loaded the album. Only this lets the
  // waiting menu open.
  FireBrowserEvent(BrowserEvent::evNodeLoaded);
  EXPECT_FALSE(Browser->PopupPending());
  EXPECT_TRUE(Browser->PopupMenu()->isVisible());
  // The menu does not block, so it would stay open after the test without this.
  Browser->PopupMenu()->hide();
}

TEST_P(AlbumCommands, TracksFromTheTrackListAreRefusedOverTheirOwnAlbumAndTheYearCommandsFollowTheYear)
{
  Make();
  // A bare object stands in for the track list. The browser learns through IsTrackListDrag whether
  // a drag came from it, which compares only the address.
  QObject trackList;
  int movedTo = -1;
  Browser->ServicesForTests().IsTrackListDrag = [&](const QObject *Source) { return Source == &trackList; };
  Browser->ServicesForTests().AddSelectionToAlbum = [&](int AlbumID) { movedTo = AlbumID; };
  const int help = AlbumOf("Help"), live = AlbumOf("Live");
  Focus(help);
  const auto nodeOf = [&](int Id) {
    return Browser->Model()->FindNode([&](const TAlbumNode &Node) {
      return Node.Kind == TAlbumNode::nkAlbum && AlbumView.Album(Node.AlbumIndex)->AlbumID == Id;
    });
  };
  // "Help" has the focus, so its tracks are the ones in the list and dropping them there would
  // change nothing.
  EXPECT_FALSE(Browser->CanDropOn(nodeOf(help), &trackList));
  EXPECT_TRUE(Browser->CanDropOn(nodeOf(live), &trackList));
  QMimeData tracks;
  // The text is only a filling for the drag data. The drop is recognised by its source.
  tracks.setText("tracks");
  EXPECT_TRUE(Browser->DropOnAlbum(&tracks, &trackList, nodeOf(live)));
  EXPECT_EQ(movedTo, live);

  // Release year: none (0) → the music library is not asked; the search runs with "0".
  Main->Execute("UPDATE tblAlbums SET ReleaseYear = 0 WHERE Album_ID = ?", {help});
  Reload();
  Focus(help);
  App.Events.clear();
  Browser_.Events.clear();
  Browser->NavigateActionExecute("FindRelYearInMLAction");
  EXPECT_TRUE(App.Events.isEmpty());
  // filter keeps the entries that contain the word, so an empty result means that no finder was
  // sent.
  EXPECT_TRUE(Browser_.Events.filter("finder").isEmpty());
  Browser->NavigateActionExecute("SearchForRelYearAction");
  // The search is run for year 0 as well, in contrast to the library command above, which stays
  // silent.
  EXPECT_TRUE(App.Events.contains("17"));
  EXPECT_TRUE(Browser_.Events.contains("86 search")) << Browser_.Events.join("|").toStdString();
  Browser->NavigateActionExecute("FindArtistInMLAction");
  EXPECT_TRUE(Browser_.Events.contains("87 finder 70 Beatles")) << Browser_.Events.join("|").toStdString();
}

TEST_P(AlbumCommands, LoadPicturesFromTagsTakesTheFocusedAlbumOrEachCheckedOneOnce)
{
  Make();
  QList<int> loaded;
  Browser->ServicesForTests().LoadPictureFromTags = [&](int AlbumID) {
    loaded << AlbumID;
    return true;
  };
  const int help = AlbumOf("Help"), live = AlbumOf("Live");
  Focus(live);
  Browser->PictureCommands().LoadPicturesFromTagsActionExecute();
  EXPECT_EQ(loaded, QList<int>({live})) << "no check marks: the focused album";
  loaded.clear();
  Check(help);
  Check(live);
  Browser->PictureCommands().LoadPicturesFromTagsActionExecute();
  // Both lists are sorted because the test fixes which albums are loaded, not in which order. A
  // doubled id would still fail the comparison.
  std::sort(loaded.begin(), loaded.end());
  QList<int> both{help, live};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(loaded, both);
  EXPECT_EQ(Asked.size(), 1) << "several albums are confirmed";
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumCommands, ::testing::Values(TAdoEngine::SQLite));

// The thumbnail browser's commands over the same collection: a cell per album of the tracks the
// track list shows, the album work shared with the album browser.
class ThumbnailCommands : public AlbumCommands
{
protected:
  // The view reaches the container through a function that returns it, and its commands use the
  // queue. So the view goes first, then the container, and the base class removes the queue last.
  void TearDown() override
  {
    delete Thumbnails;
    Thumbnails = nullptr;
    Container.reset();
    AlbumCommands::TearDown();
  }
  // The view over the tracks of the albums, with its commands.
  TThumbnailBrowserFileList &MakeThumbnails(const QList<int> &AlbumIds)
  {
    // Grouping and cell size are fixed, so the cells do not depend on stored settings.
    Settings().SetThumbnailGrouping(0);
    Settings().SetThumbnailModeSize(128);
    Container = std::make_unique<TVXADBEContainer>(&Tree);
    std::vector<TInfoStruct> rows;
    for (int album : AlbumIds) {
      TAdoDataSet tracks(*Main);
      // The rows are in the order of their ids, which for MakeAlbum is the reverse of the track
      // order. Commands that enqueue an album must sort its tracks on their own.
      tracks.Open(QStringLiteral(
                      "SELECT detail_id, path, filename, album FROM tblDetail WHERE Album_ID = ? ORDER BY detail_id"),
                  {album});
      for (; !tracks.Eof(); tracks.Next()) {
        TInfoStruct info;
        // Besides the texts, the album id is set, since it ties a row to its cell.
        info.AlbumID = album;
        info.DetailID = tracks.AsInteger("detail_id");
        info.SetText(itAlbum, tracks.AsString("album"));
        info.SetText(itPath, tracks.AsString("path"));
        info.SetText(itFileName, tracks.AsString("filename"));
        rows.push_back(info);
      }
    }
    Container->Model()->AppendRecords(std::move(rows));
    TThumbnailBrowserFileList::TServices view;
    view.Collection = Lumora.get();
    view.AlbumView = &AlbumView;
    view.TrackContainer = [this] { return Container.get(); };
    Thumbnails = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TThumbnailBrowserFileList>(true, view);
    Thumbnails->resize(700, 500);
    TThumbnailBrowserActions::TServices services;
    services.Collection = Lumora.get();
    services.AlbumView = &AlbumView;
    services.Queue = Queue.get();
    // The function answers whether the action is allowed, so it gives the opposite of PartyMode.
    // It reads the field at each call, and a test can switch it at any time.
    services.PartyModeAccess = [this] { return !PartyMode; };
    services.Confirm = [this](const QString &Text) {
      Asked << Text;
      return Agree;
    };
    services.Inform = [this](const QString &Text) { Told << Text; };
    services.ShowError = [this](const QString &Text) { Told << Text; };
    Commands = new TThumbnailBrowserActions(*Thumbnails, services);
    // The cells are built here, after the rows and the commands are in place. CellOf and Select
    // only work from now on.
    Thumbnails->Refresh(true);
    return *Thumbnails;
  }
  // Gives -1 when no cell shows the album.
  int CellOf(int AlbumID) const
  {
    for (int i = 0; i < Thumbnails->CellCount(); ++i)
      if (Thumbnails->CellAlbum(i)->AlbumID == AlbumID)
        return i;
    return -1;
  }
  void Select(const QList<int> &AlbumIds)
  {
    // The old selection is dropped first, so exactly the given albums are selected.
    Thumbnails->ELV()->ClearSelection();
    for (int album : AlbumIds)
      Thumbnails->ELV()->SetSelected(CellOf(album), true);
  }
  void Run(const char *Action)
  {
    // A wrong action name fails here with the name in the message, instead of triggering a null
    // pointer.
    QAction *action = Thumbnails->FindAction(QLatin1String(Action));
    ASSERT_NE(action, nullptr) << Action;
    action->trigger();
  }
  // The entry of the view's popup menu reached through the sub-menu captions.
  QAction *MenuEntry(const QStringList &Path) const
  {
    // Goes down one sub-menu per caption: {"Set Rating", "Awesome"} looks for the first in the
    // popup menu and for the second in its sub-menu. A caption that is not found gives null, as
    // does an empty path.
    QMenu *menu = Thumbnails->PopupMenu();
    for (int i = 0; menu && i < Path.size(); ++i) {
      QAction *found = nullptr;
      for (QAction *action : menu->actions())
        if (action->text() == Path[i])
          found = action;
      if (!found || i == Path.size() - 1)
        return found;
      menu = found->menu();
    }
    return nullptr;
  }

  // This member hides the inherited method Tree(), which gives the album browser's tree as text.
  QTreeView Tree;
  std::unique_ptr<TVXADBEContainer> Container;
  TThumbnailBrowserFileList *Thumbnails = nullptr;
  TThumbnailBrowserActions *Commands = nullptr;
  bool PartyMode = false;
};

TEST_P(ThumbnailCommands, EnqueueLastAppendsEvenWithClearOnPlayAndOnlyPlayingOneAlbumEmptiesTheQueue)
{
  const int ten = MakeAlbum("Ten", 3), two = MakeAlbum("Two", 2);
  MakeThumbnails({ten, two});
  ASSERT_EQ(Thumbnails->CellCount(), 2);
  TLumoraSession::GetSession()->SetClearPlaylistOnPlay(true);
  FillQueue(3, 1);

  Select({ten});
  Run("EnqueueAlbumAction");
  // The start is q0, q1, q2 with q1 playing. The album goes to the end, and neither the option nor
  // the playing entry has any effect on that.
  EXPECT_EQ(QueueTitles(), Queued(3) + Titles("Ten", 1, 3)) << "appended in track order, the queue kept";
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 1);

  Select({ten, two});
  Run("PlayAlbumAction");
  // The five tracks come between q1 and the rest, so the tracks of "Ten" are in the queue twice
  // now. The current position moves from 1 to 2, the first of the new tracks.
  EXPECT_EQ(QueueTitles(), Queued(2) + Titles("Ten", 1, 3) + Titles("Two", 1, 2) + Queued(1, 2) + Titles("Ten", 1, 3))
      << "two albums go after the current entry, the queue kept";
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 2) << "the first album's first track plays";

  Select({two});
  Run("PlayAlbumAction");
  EXPECT_EQ(QueueTitles(), Titles("Two", 1, 2)) << "one album played replaces the queue";
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 0);

  Select({ten});
  Run("EnqueueNextAction");
  // "Two 1" is still playing at position 0, so the three tracks push "Two 2" to the end.
  EXPECT_EQ(QueueTitles(), Titles("Two", 1, 1) + Titles("Ten", 1, 3) + Titles("Two", 2, 2))
      << "next: after the current entry";
  EXPECT_EQ(Queue->GetNowPlayingList().GetCurrentIndex(), 0);
}

TEST_P(ThumbnailCommands, TheRatingMenuWritesTheTagsAndRowsOfTheSelectedAlbumsUnlessPartyModeRefuses)
{
  const QString path = Folder + QStringLiteral("/tagged");
  const int album = MakeTaggedAlbum(path);
  ASSERT_GT(album, 0);
  Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, rating, ItemType) VALUES (?, ?, ?, "
         "'one.mp3', 'Tagged', 102, 0)",
         {VolumeId, album, path}, "tblDetail");
  // The other album's file is gone: only its row can take the rating.
  const int other =
      Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES ('Other', 'Tester')", {}, "tblAlbums");
  const int gone = Insert("INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename, album, rating, ItemType) VALUES "
                          "(?, ?, ?, 'gone.mp3', 'Other', 102, 0)",
                          {VolumeId, other, path}, "tblDetail");
  MakeThumbnails({album, other});
  ASSERT_EQ(Thumbnails->CellCount(), 2);
  // Both functions read again at each call, one from the row of the missing file and the other
  // from the tag of the file that exists. Together they cover the two ways a rating is stored.
  const auto rating = [&] { return Value("SELECT rating FROM tblDetail WHERE detail_id = ?", {gone}).toInt(); };
  const auto tag = [&] { return TagValues(path + "/one.mp3"); };
  const QString untouched = tag();

  // The menu's entries sit above "Grouping"; the view's commands are in them.
  QAction *awesome = MenuEntry({"Set Rating", "Awesome"});
  ASSERT_NE(awesome, nullptr);
  EXPECT_EQ(MenuEntry({"Pictures", "Remove Picture"}), Thumbnails->FindAction("RemovePictureAction"));
  const QList<QAction *> top = Thumbnails->PopupMenu()->actions();
  // Gives the position of a caption in the menu or -1. "Grouping" is checked to be there first, as
  // otherwise the comparisons would be made with -1.
  const auto at = [&](const QString &Text) {
    for (int i = 0; i < top.size(); ++i)
      if (top[i]->text() == Text)
        return i;
    return -1;
  };
  ASSERT_GE(at("Grouping"), 0);
  EXPECT_LT(at("Pictures"), at("Grouping"));
  EXPECT_LT(at("Set Release Type"), at("Grouping"));
  EXPECT_GT(at("Enqueue Last"), at("Grouping"));

  PartyMode = true;
  Select({album, other});
  awesome->trigger();
  EXPECT_EQ(rating(), 102) << "party mode refuses";
  EXPECT_EQ(tag(), untouched);
  // Party mode refuses before the question, so nothing was asked either.
  EXPECT_TRUE(Asked.isEmpty());

  PartyMode = false;
  Select({album, other});
  Agree = false;
  awesome->trigger();
  EXPECT_EQ(Asked.size(), 1) << "two albums are confirmed first";
  EXPECT_EQ(rating(), 102) << "declined";
  EXPECT_EQ(tag(), untouched);

  Agree = true;
  Select({album, other});
  awesome->trigger();
  // The second question of this test; the list is not cleared in between.
  EXPECT_EQ(Asked.size(), 2);
  EXPECT_TRUE(tag().startsWith("rating=255")) << tag().toStdString();
  EXPECT_EQ(rating(), 255) << "the missing file's row";
  // The cell shows the new average at once, without a new Refresh by the test.
  EXPECT_EQ(Thumbnails->CellAlbum(CellOf(album))->AverageRating, 255);

  Select({album});
  MenuEntry({"Set Rating", "Poor"})->trigger();
  EXPECT_EQ(Asked.size(), 2) << "one album is not asked about";
  // "Poor" stands for the rating 4. Only the selected album's file takes it, while the other row
  // keeps its 255.
  EXPECT_TRUE(tag().startsWith(QStringLiteral("rating=%1").arg(TVXAClassHelper::RatingToByteValue(4))))
      << tag().toStdString();
  EXPECT_EQ(rating(), 255) << "the other album was not selected";
}

TEST_P(ThumbnailCommands, ADroppedBitmapBecomesTheCellsAlbumPictureAsAJpegTwoFilesOrPartyModeChangeNothing)
{
  const int ten = MakeAlbum("Ten", 1), two = MakeAlbum("Two", 1);
  MakeThumbnails({ten, two});
  const int cell = CellOf(two);
  // The target is a cell number, which was looked up for "Two"; "Ten" serves as the one that must
  // not change.
  const auto drop = [&](const QStringList &Files) {
    QMimeData data;
    SetFileUrls(data, Files);
    return Commands->DropOnCell(&data, cell);
  };
  const auto stored = [&](int Id) {
    return Value("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?", {Id}).toString();
  };
  const QString bmp = MakePicture(Folder + "/SCAN.BMP", 120, 90, "BMP");
  const QString png = MakePicture(Folder + "/back.png", 50, 50, "PNG");
  // AcceptsDrop is asked while the drag is still moving, so it is tested apart from the drop. -1
  // is the position outside the cells.
  QMimeData probe;
  probe.setUrls({QUrl::fromLocalFile(bmp)});
  EXPECT_TRUE(Commands->AcceptsDrop(&probe, cell));
  EXPECT_FALSE(Commands->AcceptsDrop(&probe, -1)) << "not between cells";

  EXPECT_FALSE(drop({bmp, png})) << "two files";
  PartyMode = true;
  EXPECT_FALSE(drop({bmp})) << "party mode";
  // Checked after both refusals, so neither the two files nor the drop in party mode may have
  // stored anything.
  EXPECT_TRUE(stored(two).isEmpty());
  PartyMode = false;
  Browser_.Events.clear();
  EXPECT_TRUE(drop({bmp}));
  EXPECT_TRUE(stored(two).endsWith(".jpg", Qt::CaseInsensitive)) << stored(two).toStdString();
  EXPECT_EQ(QImage(stored(two)).size(), QSize(120, 90));
  // The cell must carry the new path right away, not only the row.
  EXPECT_EQ(Thumbnails->CellAlbum(cell)->PicturePath, stored(two));
  EXPECT_TRUE(stored(ten).isEmpty()) << "only the album under the pointer";
  EXPECT_TRUE(Browser_.Events.contains("113"));
  EXPECT_TRUE(QFile::exists(bmp)) << "the dropped file stays";

  // A cell dragged away carries its album's track files.
  std::unique_ptr<QMimeData> dragged(Commands->Operations().AlbumDragData(two));
  // The drag data belongs to the caller, so it is held in a unique_ptr. It has one URL per track,
  // here the single file that MakeAlbum wrote.
  ASSERT_EQ(dragged->urls().size(), 1);
  EXPECT_EQ(dragged->urls().first().toLocalFile(), Folder + QStringLiteral("/music/Two/t01.mp3"));
}

// The other views hear of a picture command's change with the marks of the view that made it: the
// album browser and the thumbnail list each skip their own redraw, the playing track's cover follows
// the album browser's changes, and a mass removal tells a shown thumbnail list once.
TEST_P(ThumbnailCommands, APictureCommandIsAnnouncedWithTheMarksOfTheViewThatMadeIt)
{
  // Keeps four event codes that concern pictures and drops the rest, so the expected lists below
  // can be complete. A notice with flags adds its three marks as digits, for example "113 5 marker
  // 100" for album 5.
  struct TPictureHeard : ILumoraEventListener
  {
    explicit TPictureHeard(QString Name) : Name(std::move(Name)) {}
    QString Name;
    QStringList Heard;
    QString GetListenerName() const override { return Name; }
    void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
    {
      if (Code != BrowserEvent::evAlbumPictureChanged && Code != BrowserEvent::evAlbumPictureRemoved &&
          Code != BrowserEvent::evThumbnailsChanged && Code != ApplicationEvent::evPictureSet)
        return;
      QString text = QStringLiteral("%1 %2").arg(Code).arg(Value.toString());
      if (const auto *notice = dynamic_cast<const TThumbnailUpdateEvent *>(Sender))
        text += QStringLiteral(" marker %1%2%3").arg(notice->Flags[0]).arg(notice->Flags[1]).arg(notice->Flags[2]);
      Heard << text;
    }
  } browser(QStringLiteral("picture-browser")), application(QStringLiteral("picture-application"));
  TLumoraBrowserEventManager::Get()->AddListener(&browser);
  TLumoraApplicationEventManager::Get()->AddListener(&application);
  const int ten = MakeAlbum("Ten", 1), two = MakeAlbum("Two", 1);
  const QString id = QString::number(ten);
  // Path and file name are joined with a slash, the form in which the browser is told what is
  // playing. It is a track of "Ten", so changes to that album's picture concern the playing track.
  const QString playing = Value("SELECT path || '/' || filename FROM tblDetail WHERE Album_ID = ?", {ten}).toString();
  Make();
  Browser->ServicesForTests().PlayingFile = [&] { return playing; };
  const QString picture = MakePicture(Folder + "/cover.png", 200, 200, "PNG");
  Browser->ServicesForTests().AskPictureFile = [&](const QString &) { return picture; };
  // Both lists are emptied, the command runs, and the browser's events come back before the
  // application's. The order in the result says nothing about which of the two groups was sent
  // first.
  const auto heard = [&](const std::function<void()> &Command) {
    browser.Heard.clear();
    application.Heard.clear();
    Command();
    return browser.Heard + application.Heard;
  };

  Focus(ten);
  EXPECT_EQ(heard([&] { Browser->PictureCommands().AddPictureActionExecute(); }),
            QStringList({"113 " + id + " marker 100", "114 " + picture}));
  // The reload sends no 114, unlike adding, removing and downloading, which also change the cover
  // of the playing track.
  EXPECT_EQ(heard([&] { Browser->PictureCommands().ReloadPictureActionExecute(); }),
            QStringList({"113 " + id + " marker 100"}));
  Focus(ten);
  // A removal sets the third mark too, and 114 carries an empty text, which leaves the blank after
  // the number.
  EXPECT_EQ(heard([&] { Browser->PictureCommands().RemovePictureActionExecute(); }),
            QStringList({"113 " + id + " marker 101", "114 "}));
  // A download's picture, which the plug-in's answer stores, is announced the same way.
  Browser->ServicesForTests().DownloadAlbumInformation = [&](const QString &, int AlbumID,
                                                             const QString &) -> std::optional<bool> {
    // Stores the picture as a plug-in's answer would and reports success, so the command has
    // something to announce.
    return AlbumView.SetAlbumPictureFromFile(*Main, picture, AlbumID, true);
  };
  Focus(ten);
  EXPECT_EQ(heard([&] { Browser->PictureCommands().DownloadPictureActionExecute(); }),
            QStringList({"113 " + id + " marker 100", "114 " + picture}));

  // The thumbnail list's own commands: it has redrawn the cell, and a removal is told as such.
  ASSERT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, picture, ten, true));
  MakeThumbnails({ten, two});
  Select({ten});
  // The second mark stands where the album browser's commands set the first.
  EXPECT_EQ(heard([&] { Run("ReloadPictureAction"); }), QStringList({"113 " + id + " marker 010"}));
  EXPECT_EQ(heard([&] { Run("RemovePictureAction"); }), QStringList({"137 " + id}));

  // Removing the pictures of checked albums tells a shown thumbnail list once, and no one else.
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "thumbnails shown" : "thumbnails not shown");
    // The pictures are stored again in each round, because the round before has removed them.
    for (const int album : {ten, two})
      ASSERT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, picture, album, true));
    TLumoraSession::GetSession()->SetThumbnailMode(shown);
    Reload();
    Check(ten);
    Check(two);
    EXPECT_EQ(heard([&] { Browser->PictureCommands().RemovePictureActionExecute(); }),
              shown ? QStringList({"111 -1"}) : QStringList());
    // The same for the pictures downloaded for them.
    Check(ten);
    // The ticks are set anew for the download, which works on the ticked albums as the removal
    // did.
    Check(two);
    EXPECT_EQ(heard([&] { Browser->PictureCommands().MassGetCovers(); }),
              shown ? QStringList({"111 -1"}) : QStringList());
  }
  TLumoraSession::GetSession()->SetThumbnailMode(false);
  // The two listeners are local objects, so they have to be taken off the managers before the test
  // returns.
  TLumoraBrowserEventManager::Get()->RemoveListener(browser.GetListenerName());
  TLumoraApplicationEventManager::Get()->RemoveListener(application.GetListenerName());
}

// Googletest ties an instantiation to its suite, so the one for AlbumCommands does not cover the
// tests of this derived class.
INSTANTIATE_TEST_SUITE_P(Engines, ThumbnailCommands, ::testing::Values(TAdoEngine::SQLite));

} // namespace AlbumCommandsTest_cpp
