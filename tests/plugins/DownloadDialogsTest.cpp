// "Download Information" and "Advanced Download Options" over the real plug-in host with scripted
// plug-ins: which kinds can be chosen, which plug-ins are shown and stored, and what is asked.

#include "ModalDialogs.h"
#include "NativeTexts.h"
#include "PluginTestSupport.h"

#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "plugins/downloads/AdvancedPluginOptionsFormUnit.h"
#include "plugins/downloads/MassAlbumGetterFormUnit.h"
#include "plugins/host/PluginControllerUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "plugins/covers/SelectAlbumPictureFormUnit.h"
#include "EventWait.h"

#include <QAction>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdlib>

using namespace plugintest;

namespace DownloadDialogsTest_cpp {

// Two copies of one scripted plug-in are loaded as a.so and b.so. Both show the name "Scripted
// Plugin", so the tests tell them apart by file name and by the first word of a line in the call
// log.
class DownloadDialogsTest : public GlobalFixture
{
protected:
  void SetUp() override
  {
    GlobalFixture::SetUp();
    TNativeTexts::Install();
    // The call log. Its path and that of the result file go into the environment before the
    // controller loads the plug-ins.
    Log = lumora::test::MakeTempDir(QStringLiteral("download-calls")) + QStringLiteral("/calls.txt");
    ::setenv("TESTPLUGIN_LOG", QFile::encodeName(Log).constData(), 1);
    ::setenv("TESTPLUGIN_RESULT", QFile::encodeName(PluginResultFile::FileName()).constData(), 1);
    const QString folder = PluginFolder(QStringLiteral("download-plugins"));
    CopyPlugin(TestPluginFile("current"), folder, QStringLiteral("a.so"));
    CopyPlugin(TestPluginFile("current"), folder, QStringLiteral("b.so"));
    // The settings outlive the test: what it changes is put back.
    TRegLumora &settings = Settings();
    // The layout TearDown relies on: 0 and 1 are the album and artist details, 2 and 3 the verbose
    // and overwrite switches as "1" or empty, and from 4 on there is one plug-in list per kind.
    Kept = {settings.GetPluginsAlbumDetails(), settings.GetPluginsArtistDetails(),
            settings.GetPluginsVerbose() ? "1" : "", settings.GetPluginsOverwriteMode() ? "1" : ""};
    for (int kind = qkAlbum; kind <= qkAudioCD; ++kind)
      Kept << PluginListSetting(kind);
    Controller = std::make_unique<TPluginController>(folder, QStringList());
    Host = TPluginQueryHost::Of(*Controller);
  }
  void TearDown() override
  {
    InstallL2UiServices({});
    TRegLumora &settings = Settings();
    // Kept is read by position, so a new entry in SetUp has to be matched here. The settings must
    // be restored before the base class takes the globals down.
    settings.SetPluginsAlbumDetails(Kept[0]);
    settings.SetPluginsArtistDetails(Kept[1]);
    settings.SetPluginsVerbose(!Kept[2].isEmpty());
    settings.SetPluginsOverwriteMode(!Kept[3].isEmpty());
    // The lists were appended in the same order of kinds, so qkAlbum is at index 4, the next kind
    // at 5, and so on.
    for (int kind = qkAlbum; kind <= qkAudioCD; ++kind)
      SetPluginListSetting(kind, Kept[4 + kind - qkAlbum]);
    // The host was obtained from the controller and is emptied before it goes.
    Host = {};
    Controller.reset();
    ::unsetenv("TESTPLUGIN_LOG");
    ::unsetenv("TESTPLUGIN_RESULT");
    GlobalFixture::TearDown();
  }
  // One entry per logged plug-in call, read afresh each time, so the size counts the calls since
  // the test began. Empty parts are dropped, or the line break at the end would count as a call.
  QStringList Calls() const
  {
    return QString::fromUtf8(lumora::test::ReadFile(Log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  TRegLumora &Settings() { return L2Global()->Settings(); }

  QString Log;
  QStringList Kept;
  std::unique_ptr<TPluginController> Controller;
  TPluginQueryHost Host;
};

TEST_F(DownloadDialogsTest, OnlyTheAllowedKindsCanBeChosenAndTheEditsFollowTheKind)
{
  Settings().SetPluginsLyricsInformation(QStringLiteral("a.so;"));
  TPluginQueryInput input;
  input.Artist = QStringLiteral("Abba");
  input.Album = QStringLiteral("Gold");
  input.Title = QStringLiteral("Waterloo");
  TPluginQueryExForm form(Host, TPluginAllowedKinds::Only(qkLyrics), input);
  // Lyrics is the only kind allowed, so the form must start on it and not on its usual first
  // choice, album information.
  for (int kind : {qkAlbum, qkArtist, qkTracks, qkAudioCD}) {
    EXPECT_FALSE(form.KindButton(kind)->isEnabled()) << kind;
    EXPECT_FALSE(form.KindButton(kind)->isChecked()) << kind;
  }
  EXPECT_TRUE(form.KindButton(qkLyrics)->isEnabled());
  EXPECT_TRUE(form.KindButton(qkLyrics)->isChecked());
  EXPECT_EQ(form.Kind(), int(qkLyrics));
  // A lyrics query is made from artist and title, so the album text cannot be edited although the
  // input has one.
  EXPECT_FALSE(form.AlbumEdit()->isEnabled());
  EXPECT_TRUE(form.ArtistEdit()->isEnabled());
  EXPECT_TRUE(form.TitleEdit()->isEnabled());
  EXPECT_EQ(form.DownloadDetailsLabel()->text(), GetMiscString(227));
  EXPECT_EQ(form.PluginsLabel()->text(), "Scripted Plugin");

  // Album information: album and artist, the details the settings keep.
  Settings().SetPluginsAlbumDetails(QStringLiteral("1;"));
  // With every kind allowed the form starts with album information. Its detail list "1;" is shown
  // as the one line "-Album Picture".
  TPluginAllowedKinds all{true, true, true, true, true};
  TPluginQueryExForm album(Host, all, input);
  EXPECT_EQ(album.Kind(), int(qkAlbum)) << "album information comes first";
  EXPECT_TRUE(album.AlbumEdit()->isEnabled());
  EXPECT_FALSE(album.TitleEdit()->isEnabled());
  EXPECT_EQ(album.DownloadDetailsLabel()->text(), "-Album Picture");
  // Switching the kind updates the edits, the details and the plug-in names at once, without
  // reopening the form.
  album.KindButton(qkAudioCD)->click();
  EXPECT_FALSE(album.ArtistEdit()->isEnabled());
  EXPECT_EQ(album.DownloadDetailsLabel()->text(), GetMiscString(229));
  EXPECT_EQ(album.PluginsLabel()->text(), "") << "the default audio CD plug-in is not in this folder";
}

TEST_F(DownloadDialogsTest, APluginThatIsNotLoadedIsNotShownAndOkIsRefusedWithoutAny)
{
  TScriptedMessageBoxService messages;
  // A list with a plug-in that is not loaded and an empty entry, neither of which may count as a
  // choice.
  Settings().SetPluginsAlbumInformation(QStringLiteral("gone.so;;"));
  TPluginQueryInput input;
  input.Artist = QStringLiteral("Abba");
  input.Album = QStringLiteral("Gold");
  TPluginQueryResults results;
  bool stayed = false, emptyShown = false;
  // The steps are registered first because ExecuteQuery blocks in the modal form until they close
  // it.
  OnModal<TPluginQueryExForm>([&](TPluginQueryExForm &Form) {
    emptyShown = Form.EmptyLabel()->isVisible();
    EXPECT_TRUE(Form.PluginsLabel()->text().isEmpty());
    Form.OkButton()->click();
    // Read right after the click: a refused OK leaves the form open, so the steps have to reject
    // it themselves or ExecuteQuery would not return.
    stayed = Form.isVisible();
    Form.reject();
  });
  EXPECT_FALSE(TPluginQueryExForm::ExecuteQuery(Host, TPluginAllowedKinds::Only(qkAlbum), input, results));
  EXPECT_TRUE(emptyShown);
  EXPECT_TRUE(stayed);
  // The refusal is one message, and neither a kind nor a plug-in call results from it.
  EXPECT_EQ(messages.Asked(), QStringList({GetMiscString(364)}));
  EXPECT_EQ(results.ChosenKind, int(qkNone));
  EXPECT_TRUE(Calls().isEmpty());

  // With one loaded plug-in beside the missing one only that one is named, and OK runs the query
  // with the edited texts and stores the two options.
  Settings().SetPluginsAlbumInformation(QStringLiteral("gone.so;b.so;"));
  // Both options start as true, so finding false after OK shows that the unchecked boxes were
  // stored.
  Settings().SetPluginsVerbose(true);
  Settings().SetPluginsOverwriteMode(true);
  OnModal<TPluginQueryExForm>([&](TPluginQueryExForm &Form) {
    EXPECT_EQ(Form.PluginsLabel()->text(), "Scripted Plugin");
    EXPECT_FALSE(Form.EmptyLabel()->isVisible());
    // The new texts differ from the input, so the log line shows which of the two reached the
    // plug-in.
    Form.ArtistEdit()->setText(QStringLiteral("ABBA"));
    Form.AlbumEdit()->setText(QStringLiteral("Gold: Greatest Hits"));
    Form.findChild<QCheckBox *>(QStringLiteral("VerboseModeCheckBox"))->setChecked(false);
    Form.findChild<QCheckBox *>(QStringLiteral("OverwriteCheckBox"))->setChecked(false);
    ShootWindow(Form, "download-information.png", 200);
    Form.OkButton()->click();
  });
  EXPECT_TRUE(TPluginQueryExForm::ExecuteQuery(Host, TPluginAllowedKinds::Only(qkAlbum), input, results));
  EXPECT_EQ(results.ChosenKind, int(qkAlbum));
  // Only b.so is called. The missing plug-in is passed over without a second message, which the
  // count at the end confirms.
  ASSERT_EQ(Calls().size(), 1);
  EXPECT_TRUE(Calls().first().startsWith("b GetAlbumInfo ABBA|Gold: Greatest Hits")) << Calls().first().toStdString();
  EXPECT_FALSE(Settings().GetPluginsVerbose());
  EXPECT_FALSE(Settings().GetPluginsOverwriteMode());
  EXPECT_EQ(messages.Asked().size(), 1);
}

TEST_F(DownloadDialogsTest, AdvancedOptionsOrderAndStoreThePluginsAndTheDetails)
{
  // An empty list means no plug-in is chosen, yet the tree has to offer both loaded ones for
  // checking.
  Settings().SetPluginsAlbumInformation(QString());
  Settings().SetPluginsAlbumDetails(QStringLiteral("1;2;"));
  TPluginQueryExForm query(Host, TPluginAllowedKinds::Only(qkAlbum), {});
  // Registered before the click on the Advanced button, which blocks until this form is accepted.
  OnModal<TAdvancedPluginOptionsForm>([&](TAdvancedPluginOptionsForm &Form) {
    QTreeWidget *plugins = Form.PluginTree();
    ASSERT_EQ(plugins->topLevelItemCount(), 2) << "every loaded album plug-in, unchecked, in load order";
    EXPECT_EQ(plugins->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // The move actions follow the current node: the last cannot go down and the first cannot go
    // up.
    plugins->setCurrentItem(plugins->topLevelItem(1));
    EXPECT_FALSE(Form.MoveDownAction()->isEnabled()) << "the last node";
    EXPECT_TRUE(Form.MoveUpAction()->isEnabled());
    EXPECT_TRUE(Form.PluginOptionsAction()->isEnabled());
    plugins->setCurrentItem(plugins->topLevelItem(0));
    EXPECT_FALSE(Form.MoveUpAction()->isEnabled());
    for (int i = 0; i < 2; ++i)
      plugins->topLevelItem(i)->setCheckState(0, Qt::Checked);
    QTreeWidget *details = Form.DetailTree();
    ASSERT_EQ(details->topLevelItemCount(), 2);
    EXPECT_EQ(details->topLevelItem(1)->text(0), GetMiscString(231));
    EXPECT_EQ(details->topLevelItem(1)->text(0), "Album review") << "the language file's text";
    // Unchecking both details stores an empty text, which the query form then shows as "<No
    // selected data>".
    for (int i = 0; i < 2; ++i)
      details->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    ShootWindow(Form, "advanced-download-options.png", 200);
    Form.accept();
  });
  query.AdvancedButton()->click();
  EXPECT_EQ(Settings().GetPluginsAlbumInformation(), "a.so;b.so;");
  EXPECT_EQ(Settings().GetPluginsAlbumDetails(), "");
  EXPECT_EQ(query.DownloadDetailsLabel()->text(), "<No selected data>") << "the dialog is refreshed after OK";
  EXPECT_EQ(query.PluginsLabel()->text(), "Scripted Plugin, Scripted Plugin");

  // Reopened: the stored order; moving the first down reverses it; Cancel keeps the settings.
  {
    TAdvancedPluginOptionsForm form(Host, qkAlbum);
    QTreeWidget *plugins = form.PluginTree();
    ASSERT_EQ(plugins->topLevelItemCount(), 2);
    // The names are equal, so the order is read from the plug-in's path, kept in the item under
    // Qt::UserRole + 1.
    EXPECT_TRUE(plugins->topLevelItem(0)->data(0, Qt::UserRole + 1).toString().endsWith("/a.so"));
    plugins->setCurrentItem(plugins->topLevelItem(0));
    form.MoveDownAction()->trigger();
    EXPECT_TRUE(plugins->topLevelItem(0)->data(0, Qt::UserRole + 1).toString().endsWith("/b.so"));
    // After the move the order is b, a. With b unchecked only the checked entry is written, giving
    // "a.so;".
    plugins->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // Called directly, so the settings are written although this form was never shown or accepted.
    form.Store();
    EXPECT_EQ(Settings().GetPluginsAlbumInformation(), "a.so;");
  }

  // "Plugin Options" runs the plug-in's own settings dialog.
  {
    TAdvancedPluginOptionsForm form(Host, qkLyrics);
    EXPECT_FALSE(form.DetailTree()->isEnabled());
    // Lyrics has a single detail, shown for information in a disabled tree.
    ASSERT_EQ(form.DetailTree()->topLevelItemCount(), 1);
    EXPECT_EQ(form.DetailTree()->topLevelItem(0)->text(0), "Lyrics");
    form.PluginTree()->setCurrentItem(form.PluginTree()->topLevelItem(1));
    form.PluginOptionsAction()->trigger();
    // The log is still empty up to here: opening, ordering and storing in the earlier steps called
    // no plug-in.
    ASSERT_EQ(Calls().size(), 1);
    EXPECT_TRUE(Calls().first().startsWith("b ConfigurePlugin")) << Calls().first().toStdString();
  }
}

TEST_F(DownloadDialogsTest, ATrackQueryOfAHundredFilesIsRefusedAndAsksNothing)
{
  TScriptedMessageBoxService messages;
  Settings().SetPluginsTrackInformation(QStringLiteral("a.so;"));
  // Builds a track query for the given number of files, with lengths 180, 181, 182 and so on, and
  // runs it without showing the form.
  const auto query = [&](int Files) {
    TPluginQueryInput input;
    QStringList lengths, names;
    for (int i = 0; i < Files; ++i) {
      lengths << QString::number(180 + i);
      names << QStringLiteral("/m/%1.mp3").arg(i);
    }
    input.TrackInput = {lengths.join(QLatin1Char('|')), names.join(QLatin1Char('|'))};
    TPluginQueryResults results;
    TPluginQueryExForm::RunQuery(Host, QStringLiteral("A"), QStringLiteral("A"), input, qkTracks, results, true);
  };
  // The two calls sit on either side of the limit: 100 files are refused with one message and no
  // call, 99 go through to the plug-in.
  query(100);
  EXPECT_EQ(messages.Asked(), QStringList({GetMiscString(341)}));
  EXPECT_TRUE(Calls().isEmpty());
  query(99);
  ASSERT_EQ(Calls().size(), 1);
  EXPECT_TRUE(Calls().first().startsWith("a GetTrackInfo 180|181|")) << Calls().first().toStdString();
  EXPECT_EQ(messages.Asked().size(), 1);
}

TEST_F(DownloadDialogsTest, SelectPictureOffersTheOriginalOnlyWhenItIsThere)
{
  struct Case
  {
    bool Original, ToFolder, Accept;
    // The expected result: 1 for the original, 2 for the thumbnail, 0 when the form is rejected.
    int Answer;
  };
  // With no original the thumbnail is preselected, so accepting gives 2. With an original it is
  // not, and accepting gives 1. The third case rejects the form, so its 0 holds even with an
  // original on offer.
  for (const Case &c : {Case{false, false, true, 2}, Case{true, false, true, 1}, Case{true, true, false, 0},
                        Case{false, true, true, 2}}) {
    SCOPED_TRACE(QStringLiteral("original %1 folder %2").arg(c.Original).arg(c.ToFolder).toStdString());
    QString label;
    OnModal<TSelectAlbumPictureForm>([&](TSelectAlbumPictureForm &Form) {
      EXPECT_EQ(Form.OriginalButton()->isEnabled(), c.Original);
      EXPECT_EQ(Form.ThumbnailButton()->isChecked(), !c.Original);
      label = Form.ThumbnailLabel()->text();
      if (!c.Original && !c.ToFolder)
        ShootWindow(Form, "select-picture.png", 200);
      c.Accept ? Form.accept() : Form.reject();
    });
    const int answer = c.ToFolder ? TSelectAlbumPictureForm::ExecuteSaveToFolder(c.Original)
                                  : TSelectAlbumPictureForm::Execute(c.Original, true);
    EXPECT_EQ(answer, c.Answer);
    // The wording about the folder belongs to the save variant alone, so the label must contain it
    // exactly when ToFolder is set.
    EXPECT_EQ(label.contains("saved to the folder"), c.ToFolder) << label.toStdString();
  }
}

TEST_F(DownloadDialogsTest, SearchingForPicturesAsksToBeShownAgainWhenTheWindowBelowTakesTheFocus)
{
  // Keeps the codes only. It lives on the stack, so the event manager it is added to is freed
  // before the test returns.
  struct TListener : ILumoraEventListener
  {
    QList<int> Codes;
    QString GetListenerName() const override { return QStringLiteral("MassGetterTest"); }
    void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override { Codes << Code; }
  } listener;
  TLumoraApplicationEventManager::Create();
  TLumoraApplicationEventManager::Get()->AddListener(&listener);
  QWidget main;
  main.resize(300, 200);
  main.show();
  TMassAlbumGetterForm &form = TMassAlbumGetterForm::Instance(&main);
  form.show();
  form.activateWindow();
  // Window activation is asynchronous under a window system, so the state is polled for up to five
  // seconds. The condition is evaluated once more at the end, and that value is the result.
  const auto waitFor = [](const std::function<bool()> &Condition) {
    QElapsedTimer waited;
    waited.start();
    while (!Condition() && waited.elapsed() < 5000)
      lumora::test::AwaitEvents();
    return Condition();
  };
  // The form must really have been active first, otherwise there is no activation to lose and the
  // next wait proves nothing.
  ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
  main.activateWindow();
  EXPECT_TRUE(waitFor([&] { return listener.Codes.contains(TMassAlbumGetterForm::kLostActivationEvent); }));
  form.grab().save(lumora::test::BinaryDir() + "/searching-for-pictures.png");

  // Once cancelled it no longer asks.
  listener.Codes.clear();
  // Cancelling sets the flag but leaves the window, so the same change of focus can be repeated
  // and must now send no event.
  form.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
  EXPECT_TRUE(form.Cancelled());
  form.activateWindow();
  ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
  main.activateWindow();
  // The result is not checked. The wait gives the focus change time to arrive, so that an event
  // sent by it would be in the list.
  waitFor([&] { return main.isActiveWindow(); });
  EXPECT_TRUE(listener.Codes.isEmpty());
  // The single instance is ended while its parent window and the event manager still exist.
  TMassAlbumGetterForm::Finish();
  EXPECT_EQ(TMassAlbumGetterForm::Current(), nullptr);
  TLumoraApplicationEventManager::Free();
}

} // namespace DownloadDialogsTest_cpp
