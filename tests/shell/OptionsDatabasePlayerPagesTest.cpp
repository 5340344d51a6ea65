// The Options pages of the database, the plug-ins and the players.

#include "OptionsPageTestSupport.h"
#include "PrivateSessionBus.h"

#include "platform/hotkeys/MediaKeys.h"

#include "shell/dialogs/options/DatabasePageUnit.h"
#include "shell/dialogs/options/InternalPlayerPageUnit.h"
#include "shell/dialogs/options/PlayerPageUnit.h"
#include "shell/dialogs/options/PlaylistsPageUnit.h"
#include "shell/dialogs/options/PluginsPageUnit.h"
#include "player/engine/AudioEngineUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QProcess>
#include <QThread>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace OptionsDatabasePlayerPagesTest_cpp {

using namespace lumora::test;

// Drives the Options pages for the database, plug-ins, players and playlists through their real
// widgets, found by object name, and checks what reaches the settings, the tables or the plug-in
// list. Most tests store a value, call LoadSettings, look at or operate a control, call
// SaveSettings and read the stored value again. Pages built on the same dialog state influence
// each other: the player chosen on one page enables or disables controls on the others, and the
// database page raises TablesChanged there. The fixture adds a reader for table contents, so that
// results are checked in the database and not in the page.
class OptionsDatabasePlayerPages : public OptionsPageFixture
{
protected:
  // Queries through the same connection that the page is given, sorted by content, so expected
  // lists must be written in that order. The table name goes into the SQL text as it is, so pass
  // only fixed names.
  QStringList values(const QString &Table)
  {
    QStringList list;
    TAdoDataSet data(System->Connection());
    data.Open(QStringLiteral("SELECT content FROM %1 ORDER BY content").arg(Table));
    for (; !data.Eof(); data.Next())
      list << data.Field(0).toString();
    return list;
  }
};

// Stands in for the plug-in host. Its list order defines the index that Properties and Configure
// take, and the calls are recorded so that a test can tell which plug-in a row really reached.
class TRecordingPlugins : public IOptionsPlugins
{
public:
  int Count() const override { return int(Plugins.size()); }
  TLumoraGeneralPluginImplEx Properties(int Index) const override { return Plugins.at(Index); }
  void Configure(int Index) override { Configured << Index; }
  void Refresh() override { ++Refreshes; }
  QList<TLumoraGeneralPluginImplEx> Plugins;
  QList<int> Configured;
  int Refreshes = 0;
};

TEST_F(OptionsDatabasePlayerPages, BoundControlsWriteTheirKeys)
{
  TDatabasePage database(State, Settings(), *System, nullptr);
  // Each row names the control, its key and value name, and then two values that differ, so a
  // control that ignored its setting could not pass by chance.
  ExpectBoundControls(Settings(), database,
                      {
                          {"CompressDBCheckBox", "DBE", "Compress Database", 0, 1},
                          {"DBHousekeepCheckBox", "DBE", "Housekeep Database", 1, 0},
                      });
  TPlayerPage player(State, Settings(), {});
  ExpectBoundControls(Settings(), player,
                      {
                          {"PlayCounterVXASpinEditXP", "Preferences", "Playcounter Update Interval", 60, 240},
                          {"PlayerScrollTitleCheckBox", "Preferences", "Scroll Player Title", 0, 1},
                          {"CenterActiveTrackCheckBox", "Preferences", "Center Active Track", 1, 0},
                      });
  // Must be stored before player.LoadSettings below reads it. The choice then travels through the
  // shared State to the internal page, whose crossfade and device controls depend on it.
  Settings().SetPlayerType(1);
  TInternalPlayerPage internal(State, Settings(), {"Speakers"});
  player.LoadSettings(); // the built-in player: its options are available
  ExpectBoundControls(Settings(), internal,
                      {
                          {"PlaybackBufferVXASpinEditXP", "Preferences", "BASS Buffer", 500, 1200},
                          {"AccurateVBRCheckBox", "Preferences", "BASS Accurate VBR", 1, 0},
                          {"BASSEvilLyricsCheckBox", "Preferences", "BASS Use Evil Lyrics", 0, 1},
                          {"BASSUseCrossfaderCheckBox", "Preferences", "BASS Use Crossfader", 1, 0},
                          {"XFadeIntervalVXASpinEditXP", "Preferences", "BASS Crossfade Interval", 6, 4},
                          {"XFadeStartVXASpinEditXP", "Preferences", "BASS Crossfade Start", 10, 20},
                          {"BASSXFadeOnDblClickCheckBox", "Preferences", "BASS Crossfade On Doubleclick", 1, 0},
                          {"BASSLoadSHOUTCastCheckBox", "Preferences", "BASS Load SHOUTCast", 0, 1},
                      });
  TPlaylistsPage playlists(State, Settings());
  ExpectBoundControls(Settings(), playlists,
                      {
                          {"PLEFEdit", "Tools\\Playlist Export", "Extended Format",
                           QStringLiteral("%ctr - %art - %tit"), QStringLiteral("%art: %tit")},
                          {"ClearPlaylistOnPlayCheckBox", "Preferences", "Clear playlist on play", 0, 1},
                      });
}

// A disabled box must be neither cleared nor rewritten by a save. The rows mix stored 1 and 0, so
// a page that forced its disabled boxes to one fixed state would fail on at least one of them.
TEST_F(OptionsDatabasePlayerPages, OptionsWithoutTheirProgramKeepTheirValues)
{
  // No messenger and no cover program here: their settings are shown, cannot be changed and stay.
  Settings().SetPlayerType(1);
  TPlayerPage player(State, Settings(), {});
  TInternalPlayerPage internal(State, Settings(), {});
  const std::pair<TOptionsPage *, TBoundControlCase> kept[] = {
      {&player, {"AutostartCADCheckBox", "Preferences", "Autostart CAD", 1, 1}},
      {&player, {"CADAutoCoversCheckBox", "Preferences", "Auto apply covers from CAD", 1, 1}},
      {&internal, {"NotifyMSNCheckBox", "Preferences", "Notify MSN", 0, 0}},
      {&internal, {"UpdateMSNPictureCheckBox", "Preferences", "Update MSN Picture", 1, 1}},
  };
  // All values are written before either page loads, because both pages are loaded once and then
  // checked together.
  for (const auto &[page, c] : kept)
    StoreValue(Settings(), c, c.Stored);
  player.LoadSettings();
  internal.LoadSettings();
  for (const auto &[page, c] : kept) {
    SCOPED_TRACE(c.Control);
    EXPECT_FALSE(page->findChild<QWidget *>(c.Control)->isEnabled());
    EXPECT_EQ(ShownValue(*page, c.Control), c.Stored);
  }
  player.SaveSettings();
  internal.SaveSettings();
  for (const auto &[page, c] : kept)
    EXPECT_EQ(StoredValue(Settings(), c), c.Stored) << c.Control;
}

TEST_F(OptionsDatabasePlayerPages, RadioGroupsStoreTheirValues)
{
  struct TCase
  {
    const char *Key, *Name;
    int Stored;
    const char *Click; // nullptr: none
    int Saved;
  };
  TDatabasePage database(State, Settings(), *System, nullptr);
  TInternalPlayerPage internal(State, Settings(), {});
  TPlaylistsPage playlists(State, Settings());
  // Covers three situations: a known value left alone, a known value changed by a click, and a
  // value without a button. For example, 7 in DBBrowseMode checks nothing and is saved as 7 again,
  // while 1 followed by a click on DBOnlineCheckFilesRadioButton is saved as 0.
  const std::pair<TOptionsPage *, TCase> cases[] = {
      {&database, {"DBE", "DBBrowseMode", 2, nullptr, 2}},
      {&database, {"DBE", "DBBrowseMode", 7, nullptr, 7}},
      {&database, {"DBE", "DBBrowseMode", 1, "DBOnlineCheckFilesRadioButton", 0}},
      {&internal, {"Preferences", "BASS ReplayGain Mode", 0, "GainAlbumRadioButton", 2}},
      {&internal, {"Preferences", "BASS ReplayGain Mode", 1, nullptr, 1}},
      {&playlists, {"Preferences", "NowPlaying PlayMode", 2, "MIBEnqueueNextRadioButton", 1}},
      {&playlists, {"Preferences", "NowPlaying PlayMode", 5, nullptr, 5}},
  };
  for (const auto &[page, c] : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Stored));
    Settings().WriteIntegerSetting(REG_ROOT + c.Key, c.Name, c.Stored);
    page->LoadSettings();
    // Counts over the whole page, not just the expected button, so a leftover check from the
    // previous row is noticed too. Values 0 to 2 have a button here; 5 and 7 must leave every
    // button unchecked, although the row before had one checked.
    int checked = 0;
    for (QRadioButton *button : page->findChildren<QRadioButton *>())
      checked += button->isChecked();
    EXPECT_EQ(checked, c.Stored <= 2 ? 1 : 0);
    if (c.Click) {
      auto *button = page->findChild<QRadioButton *>(c.Click);
      // QAbstractButton::click does nothing on a disabled button, and the player choice can
      // disable some of these. Enabling it first keeps this test about the stored number alone.
      button->setEnabled(true);
      button->click();
    }
    page->SaveSettings();
    // The default of -1 matches no expected value, so a missing entry cannot pass for a saved one.
    EXPECT_EQ(Settings().ReadIntegerSetting(REG_ROOT + c.Key, c.Name, -1), c.Saved);
  }
}

TEST_F(OptionsDatabasePlayerPages, ApplyStoresEachValueOnceAndMarksTheTablesChanged)
{
  TDatabasePage page(State, Settings(), *System, nullptr);
  page.LoadSettings();
  auto *tables = page.findChild<QComboBox *>("DBFieldEditComboBox");
  auto *memo = page.findChild<QPlainTextEdit *>("DBContentMemo");
  // The table has to be chosen before the text is set, since choosing a table fills the memo from
  // the database.
  tables->setCurrentIndex(TDatabasePage::TableNames().indexOf("tblMoods"));
  // Five lines become two rows: " Calm" is trimmed, "calm" and "CALM" count as repeats of it
  // whatever their case, the blank line is dropped, and the first spelling wins. O'Brien checks
  // that a quote survives the trip into SQL.
  memo->setPlainText(" Calm\ncalm  \n\nCALM\nO'Brien\n");
  page.ApplyToTable();
  EXPECT_EQ(values("tblMoods"), QStringList({"Calm", "O'Brien"}));
  EXPECT_TRUE(State.TablesChanged);
  // Selecting the current index again would signal no change, so the empty item is chosen in
  // between. That makes the page read the memo afresh from the table instead of still showing the
  // typed text.
  tables->setCurrentIndex(0);
  tables->setCurrentIndex(TDatabasePage::TableNames().indexOf("tblMoods"));
  EXPECT_EQ(memo->toPlainText(), "Calm\nO'Brien");

  // An empty memo empties the table, and the lists must still be read again.
  State.TablesChanged = false;
  memo->clear();
  page.ApplyToTable();
  EXPECT_TRUE(values("tblMoods").isEmpty());
  EXPECT_TRUE(State.TablesChanged);
  // The empty item applies nothing.
  State.TablesChanged = false;
  // Index 0 is the empty name at the head of the list. The flag was lowered just before, so it
  // would show even an apply that wrote nothing but still asked for a reload.
  tables->setCurrentIndex(0);
  page.ApplyToTable();
  EXPECT_FALSE(State.TablesChanged);
  // The table names come from the fixed list only.
  EXPECT_EQ(TDatabasePage::TableNames().size(), 27);
  EXPECT_TRUE(TDatabasePage::TableNames().first().isEmpty());
}

// Replacing a table's contents must be all or nothing: if one row is refused, the exception
// reaches the caller, the old rows are still there and no reload is requested.
TEST_F(OptionsDatabasePlayerPages, AFailedApplyKeepsTheTable)
{
  // Leaves exactly one known row, so the final comparison does not depend on what the table held
  // before.
  System->Connection().Execute("DELETE FROM tblGenres");
  System->Connection().Execute("INSERT INTO tblGenres (content) VALUES ('Jazz')");
  // Refuses only the value 'Bad'. "Rock" alone would be accepted, so the table can end up with
  // just "Jazz" only if the removal of the old row and any insert already made are undone
  // together.
  System->Connection().Execute("CREATE TRIGGER refuse BEFORE INSERT ON tblGenres WHEN NEW.content = 'Bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TDatabasePage page(State, Settings(), *System, nullptr);
  page.findChild<QComboBox *>("DBFieldEditComboBox")->setCurrentIndex(TDatabasePage::TableNames().indexOf("tblGenres"));
  page.findChild<QPlainTextEdit *>("DBContentMemo")->setPlainText("Rock\nBad");
  EXPECT_ANY_THROW(page.ApplyToTable());
  EXPECT_EQ(values("tblGenres"), QStringList({"Jazz"}));
  EXPECT_FALSE(State.TablesChanged);
}

TEST_F(OptionsDatabasePlayerPages, SynchronizeKeepsTheDialogDisabledUntilItEnds)
{
  // Parent of the page in each pass, and the widget whose enabled state is watched. It is declared
  // outside the loop, so the second pass also shows that the first one left it usable.
  QWidget dialog;
  for (const bool agreed : {false, true}) {
    SCOPED_TRACE(agreed);
    State.TablesChanged = false;
    // Starts as true so that the check below also fails if the callback is never called.
    bool enabledDuring = true;
    // The callback takes the place of the rebuild. It samples the dialog while SynchronizeTables
    // is still running, and its result plays the user's answer, No in the first pass and Yes in
    // the second.
    auto *page = new TDatabasePage(
        State, Settings(), *System,
        [&] {
          enabledDuring = dialog.isEnabled();
          return agreed;
        },
        &dialog);
    page->SynchronizeTables();
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(dialog.isEnabled());
    // Answered No, the lists are read again on OK all the same.
    EXPECT_TRUE(State.TablesChanged);
    // The page belongs to the dialog and would otherwise live until the end of the test, holding a
    // callback that refers to variables of a finished pass.
    delete page;
  }
  // Without a rebuild (none available) the button is off.
  TDatabasePage without(State, Settings(), *System, nullptr);
  EXPECT_FALSE(without.findChild<QPushButton *>("SyncFromDetailAction")->isEnabled());
}

TEST_F(OptionsDatabasePlayerPages, PluginRowsActOnTheirOwnPlugin)
{
  auto plugins = std::make_shared<TRecordingPlugins>();
  TLumoraGeneralPluginImplEx lyrics;
  lyrics.Name = "Lyrics Finder";
  lyrics.Version = "2007.0.0.3";
  lyrics.Lyrics = true;
  lyrics.Configure = true;
  // Has no name, so the page gives it no row. Placed first, it shifts the others: row 0 is plug-in
  // 1 and row 1 is plug-in 2, which exposes code that takes the row number for the plug-in index.
  TLumoraGeneralPluginImplEx nameless;
  nameless.AlbumInfo = true;
  TLumoraGeneralPluginImplEx albums;
  albums.Name = "Album Covers";
  albums.Version = "2007.1";
  albums.AlbumInfo = true;
  albums.ArtistInfo = true;
  plugins->Plugins = {nameless, lyrics, albums};
  TPluginsPage page(State, plugins);
  QList<QUrl> opened;
  // Replaces the opening of links, so the click further down is recorded and starts no browser.
  page.OpenUrl = [&](const QUrl &Url) { opened << Url; };
  page.LoadSettings();
  QTreeWidget *list = page.List();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  auto *configure = page.findChild<QPushButton *>("ConfigurePluginAction");
  // Labels are numbered from 1, while the arrays in the cases count from 0; hence the n + 1 at the
  // call.
  auto label = [&](int N) { return page.findChild<QLabel *>(QStringLiteral("PLLabel%1").arg(N))->isEnabled(); };
  struct TCase
  {
    int Row;
    QString Name;
    bool Configurable;
    std::array<bool, 5> Labels;
    int Plugin;
  };
  // Lyrics lights PLLabel3 alone; album and artist information together light PLLabel1 and
  // PLLabel2. The last number is the index in plugins->Plugins, one more than the row because of
  // the nameless entry.
  const TCase cases[] = {
      {0, "Lyrics Finder", true, {false, false, true, false, false}, 1},
      {1, "Album Covers", false, {true, true, false, false, false}, 2},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Row);
    list->setCurrentItem(list->topLevelItem(c.Row));
    EXPECT_EQ(list->topLevelItem(c.Row)->text(0), c.Name);
    EXPECT_EQ(configure->isEnabled(), c.Configurable);
    for (int n = 0; n < 5; ++n)
      EXPECT_EQ(label(n + 1), c.Labels[n]) << n + 1;
    // Called directly rather than through the button, so the index is also checked for Album
    // Covers, whose Configure button is disabled.
    page.ConfigureSelected();
    EXPECT_EQ(plugins->Configured.last(), c.Plugin);
  }
  page.findChild<QPushButton *>("RefreshPluginsAction")->click();
  // Exactly one also means that LoadSettings did not refresh the plug-ins by itself.
  EXPECT_EQ(plugins->Refreshes, 1);
  EXPECT_FALSE(configure->isEnabled());
  page.findChild<QPushButton *>("Button5")->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().toString(), TL2Global::GetDownloadURL());
}

TEST_F(OptionsDatabasePlayerPages, PlayerChoiceDecidesWhatTheOtherPagesOffer)
{
  struct TCase
  {
    int Stored;
    TPlayerAvailability Availability;
    const char *Shown; // nullptr: none
    bool BuiltInOptions, Enqueue;
    int Saved;
  };
  // Stored 3 with nothing available falls back to the built-in player and is saved as 1; with the
  // second flag set it stays 3. Stored 2 falls back even then, because the first flag is false. 8
  // has no button: nothing is checked, the built-in options are off and 8 is saved unchanged. Only
  // 4 takes the enqueue choice away.
  const TCase cases[] = {
      {1, {}, "UseInternalPlayerRadioButton", true, true, 1},
      {3, {false, false}, "UseInternalPlayerRadioButton", true, true, 1},
      {3, {false, true}, "UseITunesRadioButton", false, true, 3},
      {4, {false, true}, "UseWinampRadioButton", false, false, 4},
      {2, {false, true}, "UseInternalPlayerRadioButton", true, true, 1},
      {8, {false, true}, nullptr, false, true, 8},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Stored);
    // A fresh state for each row, so the player chosen in one row cannot decide what the pages of
    // the next one offer.
    TOptionsDialogState state;
    Settings().SetPlayerType(c.Stored);
    Settings().SetNowPlayingPlayMode(1);
    TPlayerPage player(state, Settings(), c.Availability);
    TPlaylistsPage playlists(state, Settings());
    TInternalPlayerPage internal(state, Settings(), {});
    player.LoadSettings();
    playlists.LoadSettings();
    internal.LoadSettings();
    // Empty when the stored type belongs to no button, as with 8; the button itself is looked up
    // only when one is expected.
    const std::optional<int> checked = player.Players().Checked();
    EXPECT_EQ(checked.has_value(), c.Shown != nullptr);
    if (c.Shown) {
      EXPECT_TRUE(player.findChild<QRadioButton *>(c.Shown)->isChecked());
    }
    for (const char *name :
         {"BASSDeviceComboBox", "XFadeStartVXASpinEditXP", "GainTrackRadioButton", "CrossfadeLabel1"})
      EXPECT_EQ(internal.findChild<QWidget *>(name)->isEnabled(), c.BuiltInOptions) << name;
    // The buffer setting stays editable whichever player is chosen, unlike the controls in the
    // loop above.
    EXPECT_TRUE(internal.findChild<QWidget *>("PlaybackBufferVXASpinEditXP")->isEnabled());
    EXPECT_EQ(playlists.findChild<QRadioButton *>("MIBEnqueueNextRadioButton")->isEnabled(), c.Enqueue);
    player.SaveSettings();
    playlists.SaveSettings();
    EXPECT_EQ(Settings().GetPlayerType(), c.Saved);
    // Disabled enqueue buttons keep their stored choice.
    EXPECT_EQ(Settings().GetNowPlayingPlayMode(), 1);
  }
  // Choosing another player applies the rule at once.
  TOptionsDialogState state;
  Settings().SetPlayerType(1);
  // The second flag has to be true here: without an available outside player the Winamp button
  // could not be clicked. The internal page is not loaded or rebuilt between the clicks, so the
  // change can reach it only through the shared state.
  TPlayerPage player(state, Settings(), {false, true});
  TInternalPlayerPage internal(state, Settings(), {});
  player.LoadSettings();
  player.findChild<QRadioButton *>("UseWinampRadioButton")->click();
  EXPECT_FALSE(internal.findChild<QWidget *>("BASSDeviceComboBox")->isEnabled());
  player.findChild<QRadioButton *>("UseInternalPlayerRadioButton")->click();
  EXPECT_TRUE(internal.findChild<QWidget *>("BASSDeviceComboBox")->isEnabled());
}

TEST_F(OptionsDatabasePlayerPages, SoundDeviceIsShownOneBelowItsNumber)
{
  TInternalPlayerPage page(State, Settings(), {"Speakers", "Headphones"});
  auto *devices = page.findChild<QComboBox *>("BASSDeviceComboBox");
  EXPECT_EQ(devices->itemText(0), "Default Device");
  // Each row gives the stored number, the text shown, the index then chosen (-1 for none) and the
  // number saved. An entry sits at its number plus one: 1 is Headphones at index 2, and index 0
  // saves -1. With two devices, JACK and PipeWire follow at 3 and 4. Number 5 matches no entry, so
  // the box is blank, and saving without a choice keeps 5.
  const std::tuple<int, QString, int, int> cases[] = {
      {-1, "Default Device", 2, 1},
      {1, "Headphones", 0, -1},
      {5, "", -1, 5},
      // The named outputs follow the devices: the default never tries JACK, these choose it.
      {-1, "Default Device", 3, TGstAudioOutput::kJackDevice},
      {TGstAudioOutput::kJackDevice, "JACK", 4, TGstAudioOutput::kPipeWireDevice},
      {TGstAudioOutput::kPipeWireDevice, "PipeWire", -1, TGstAudioOutput::kPipeWireDevice},
  };
  for (const auto &[stored, shown, choose, saved] : cases) {
    SCOPED_TRACE(stored);
    Settings().SetBASSSoundDevice(stored);
    page.LoadSettings();
    EXPECT_EQ(devices->currentText(), shown);
    if (choose >= 0)
      devices->setCurrentIndex(choose);
    page.SaveSettings();
    EXPECT_EQ(Settings().GetBASSSoundDevice(), saved);
  }
}

// The rule works from both sides: a longer length pushes the start up, and a start below the
// length is raised to it. Shortening the length leaves the start where it is.
TEST_F(OptionsDatabasePlayerPages, CrossfadeStartNeverFallsBelowItsLength)
{
  Settings().SetPlayerType(1);
  TInternalPlayerPage page(State, Settings(), {});
  Settings().SetBASSCrossfadeInterval(6);
  Settings().SetBASSCrossfadeStart(10);
  page.LoadSettings();
  auto *length = page.findChild<TVXASpinEditXP *>("XFadeIntervalVXASpinEditXP");
  auto *start = page.findChild<TVXASpinEditXP *>("XFadeStartVXASpinEditXP");
  // (length, start) set in turn, and what the start then shows.
  const std::tuple<const char *, int, int> steps[] = {
      {"length", 3, 10}, {"start", 4, 4}, {"length", 9, 9}, {"start", 2, 9}, {"start", 12, 12},
  };
  for (const auto &[which, value, shownStart] : steps) {
    SCOPED_TRACE(std::string(which) + " " + std::to_string(value));
    (which == std::string("length") ? length : start)->SetValue(value);
    EXPECT_EQ(start->Value(), shownStart);
  }
}

TEST_F(OptionsDatabasePlayerPages, ExportCodesGoWhereTheCaretWas)
{
  TPlaylistsPage page(State, Settings());
  Settings().SetExtendedFormat("A-B");
  page.LoadSettings();
  auto *edit = page.findChild<QLineEdit *>("PLEFEdit");
  // Nothing clicked yet: at the start, twice in a row each in front of the last.
  page.InsertCode("%tit");
  // The first insert leaves the caret behind its code, yet the second goes to position 0 again:
  // the page inserts at a remembered position, which its own inserts do not move. The caret ends
  // at 4, just after the newest code.
  page.InsertCode("%tit");
  EXPECT_EQ(edit->text(), "%tit%titA-B");
  EXPECT_EQ(edit->cursorPosition(), 4);
  EXPECT_FALSE(edit->hasSelectedText());
  // A key remembers where the caret was when it went down.
  edit->setCursorPosition(edit->text().size());
  QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(edit, &key);
  page.InsertCode("%ttr");
  EXPECT_EQ(edit->text(), "%tit%titA-B%ttr");
  // The menu holds the eight codes.
  QStringList captions;
  for (QAction *action : page.findChild<QMenu *>("CodesPopupMenu")->actions())
    captions << action->text();
  EXPECT_EQ(captions,
            QStringList({"Album", "Artist", "Bitrate", "Remix", "Subtitle", "Title", "Current Track", "Total Tracks"}));
}

TEST_F(OptionsDatabasePlayerPages, OutsidePlayersAreOfferedWhileAnMprisPlayerRuns)
{
  // Keeps the test apart from the desktop session, where a running media player would make the
  // first check fail.
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty());
  QDBusConnection connection = QDBusConnection::connectToBus(QString::fromLatin1(bus.Address), "options-player-bus");
  ASSERT_TRUE(connection.isConnected());
  // This program's own player does not count.
  ASSERT_TRUE(connection.registerService(TMprisMediaKeys::kServiceName));
  EXPECT_FALSE(TPlayerAvailability::OnBus(connection).OutsidePlayer);
  QProcess mpv;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The child process finds its session bus through this variable, so mpv announces itself on the
  // private bus and not on the user's.
  environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(bus.Address));
  mpv.setProcessEnvironment(environment);
  // Idle mode keeps mpv running without a file, the null outputs need neither sound card nor
  // display, and the user's configuration is left out. The script is what gives mpv its MPRIS name
  // on the bus.
  mpv.start("mpv", {"--idle", "--no-config", "--no-terminal", "--ao=null", "--vo=null",
                    "--script=/usr/lib/mpv-mpris/mpris.so"});
  ASSERT_TRUE(mpv.waitForStarted());
  bool offered = false;
  // A started process has not yet loaded its script or claimed its name, so the bus is asked up to
  // 100 times with 100 ms between, about ten seconds at most, and the loop ends as soon as the
  // player appears.
  for (int i = 0; i < 100 && !offered; ++i) {
    offered = TPlayerAvailability::OnBus(connection).OutsidePlayer;
    if (!offered)
      QThread::msleep(100);
  }
  EXPECT_TRUE(offered);
  TOptionsDialogState state;
  Settings().SetPlayerType(3);
  // The page receives the availability as a value when it is built, so this has to come after the
  // wait above. With mpv on the bus, stored type 3 keeps its own button instead of falling back to
  // the built-in player.
  TPlayerPage page(state, Settings(), TPlayerAvailability::OnBus(connection));
  page.LoadSettings();
  EXPECT_TRUE(page.findChild<QRadioButton *>("UseITunesRadioButton")->isChecked());
  EXPECT_TRUE(page.findChild<QRadioButton *>("UseWinampRadioButton")->isEnabled());
  mpv.kill();
  // Waits for the process to end before the connection is given up, so mpv does not outlive the
  // private bus.
  mpv.waitForFinished();
  connection.unregisterService(TMprisMediaKeys::kServiceName);
  // Qt keeps named connections until they are dropped by name; this must be the name used in
  // connectToBus.
  QDBusConnection::disconnectFromBus("options-player-bus");
}

} // namespace OptionsDatabasePlayerPagesTest_cpp
