// The information editors' download actions through the plug-in host: a scripted plug-in answers,
// the host stores what the settings keep, and the artist editor, the album review editor and the
// discography show the answer.

#include "DataModuleFixture.h"
#include "HtmlEditorSteps.h"
#include "ModalDialogs.h"
#include "PluginTestSupport.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/editing/DiscographyFormUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "plugins/host/PluginLibraryDataUnit.h"
#include "plugins/host/PluginResultsUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cstdlib>

using namespace plugintest;

namespace InformationEditorDownloadsTest_cpp {

// The chain under test runs from an editor through its lookup to the controller, the scripted
// plug-in and the result writer, and back to the editor from the database or the returned result.
class InformationEditorDownloadsTest : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    CreateL2Global({QStringLiteral("lumorastudio")});
    CreateJournal(false);
    // Downloads go to a temporary folder. The slash at the end makes it usable as a path prefix.
    const QString downloads = lumora::test::MakeTempDir(QStringLiteral("downloads")) + QLatin1Char('/');
    TRegLumora &settings = L2Global()->Settings();
    settings.SetDownloadedPicturesPaths(downloads);
    settings.SetArtistBrowserPicPath(downloads);
    settings.SetPluginsArtistInformation(QStringLiteral("answering.so"));
    settings.SetPluginsAlbumInformation(QStringLiteral("answering.so"));
    // Overwriting is on, so that an answer may replace what the library already has.
    settings.SetPluginsOverwriteMode(true);
    const QString folder = PluginFolder(QStringLiteral("editor-plugins"));
    CopyPlugin(TestPluginFile("current"), folder, QStringLiteral("answering.so"));
    ::setenv("TESTPLUGIN_RESULT", QFile::encodeName(PluginResultFile::FileName()).constData(), 1);
    // Built from the bottom up: the writer refers to the library data, and the controller gets a
    // plain pointer to the writer. TearDown takes them down in the reverse order.
    Library = std::make_unique<TPluginLibraryData>(*Module);
    Writer = std::make_unique<TPluginResultWriter>(*Lumora, *Module, AlbumView, *Library);
    Plugins = std::make_unique<TPluginController>(folder, QStringList());
    Plugins->SetResultWriter(Writer.get());
    TMIBDataModuleHooks hooks;
    hooks.TempFolder = Folder + QLatin1Char('/');
    Mib = std::make_unique<TMIBDataModule>(*Main, Session, hooks);
  }
  // The lookups are static and hold references into the test, so they are cleared before the
  // objects they use. The controller goes before the writer it points to, and the globals and the
  // database go last.
  void TearDown() override
  {
    TAlbumReviewHTMLEditForm::SetAlbumInformationLookup({});
    TDiscographyForm::SetArtistInformationLookup({});
    Mib.reset();
    Plugins.reset();
    Writer.reset();
    Library.reset();
    ::unsetenv("TESTPLUGIN_RESULT");
    ::unsetenv("TESTPLUGIN_answering_ANSWER");
    FreeJournal();
    FreeL2Global();
    DataModuleFixture::TearDown();
  }
  // The "answering" in the variable's name matches the plug-in's file name. A new call replaces
  // the earlier answer, so a test can change it between two downloads.
  static void Answer(const QString &Xml) { ::setenv("TESTPLUGIN_answering_ANSWER", Xml.toUtf8().constData(), 1); }
  // The artist lookup as the program's editors make it.
  bool AskAboutArtist(const QString &Artist)
  {
    TArtistInformationResult result;
    Plugins->QueryArtistInformation(Artist, Artist, result);
    return true;
  }

  TAlbumViewDataModule AlbumView;
  std::unique_ptr<TPluginLibraryData> Library;
  std::unique_ptr<TPluginResultWriter> Writer;
  std::unique_ptr<TPluginController> Plugins;
  std::unique_ptr<TMIBDataModule> Mib;
};

TEST_F(InformationEditorDownloadsTest, TheArtistEditorShowsTheStoredAnswerAndKeepsIsGroup)
{
  L2Global()->Settings().SetPluginsArtistDetails(QStringLiteral("2"));
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  Answer(
      QStringLiteral("<xmldata><artist name=\"Xenon\"><artistinfo><field name=\"biography\">Line one\nLine "
                     "&lt;b&gt;two&lt;/b&gt;</field>"
                     "<field name=\"born-name\" content=\"Xeno Xenon\"/><urls><u content=\"xenon.example.org\"/></urls>"
                     "</artistinfo></artist></xmldata>"));
  TEditArtistInfoHooks hooks;
  hooks.DownloadArtistInformation = [this](const QString &Artist) { return AskAboutArtist(Artist); };
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"), nullptr, hooks);
  form.LoadArtist();
  // Three edits are made and not saved before the download. Showing the answer discards the
  // relation text, but the group choice must survive.
  form.IsGroupButton()->setChecked(true);
  form.BornEdit()->setText(QStringLiteral("Typed, not saved"));
  form.RelationMemo(1)->setPlainText(QStringLiteral("Unsaved"));
  form.DownloadAction()->trigger();
  EXPECT_EQ(form.GetBiographyHTML().toStdString(), "Line one<br>Line <b>two</b>");
  EXPECT_EQ(form.ArtistURLEdit()->text().toStdString(), "http://xenon.example.org");
  EXPECT_EQ(form.RelationMemo(1)->toPlainText().toStdString(), "");
  EXPECT_TRUE(form.IsGroupButton()->isChecked());
  form.SaveArtist();
  // Saving writes the converted biography, so the database holds the same HTML the editor shows.
  EXPECT_EQ(Value(QStringLiteral("SELECT Biography FROM tblArtists WHERE Artist_ID = ?"), {x}).toString().toStdString(),
            "Line one<br>Line <b>two</b>");
}

TEST_F(InformationEditorDownloadsTest, TheReviewEditorShowsTheDownloadedReviewAndStoresNothingBeforeOk)
{
  // No album detail is selected for storing. The review still reaches the editor, through the
  // lookup's result and not through the database.
  L2Global()->Settings().SetPluginsAlbumDetails(QString());
  const int album = AddAlbum(QStringLiteral("Album"));
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumArtist = ? WHERE Album_ID = ?"),
                {QStringLiteral("Artist"), album});
  QStringList asked;
  // The review travels back through the reference parameter. The question is recorded too, to show
  // that the editor passes the album's ID, artist and name.
  TAlbumReviewHTMLEditForm::SetAlbumInformationLookup(
      [&](int AlbumID, const QString &Artist, const QString &Name, QString &Review) {
        asked << QStringLiteral("%1 %2 %3").arg(AlbumID).arg(Artist, Name);
        TAlbumInformationResult result;
        Plugins->QueryAlbumInformation(Artist, Name, AlbumID, result);
        Review = result.Review;
        return true;
      });
  // The CRLF must become one <br>, not two, and the escaped script element must be gone from the
  // document.
  Answer(QStringLiteral(
      "<xmldata><artist><albums><album name=\"Album\"><albuminfo><field name=\"album-review\">A fine\r\nrecord"
      "&lt;script&gt;window.hit = 1&lt;/script&gt;</field></albuminfo></album></albums></artist></xmldata>"));
  TAlbumReviewHTMLEditForm form(*Mib, album);
  form.SetStoredText(QStringLiteral("Old words"));
  ASSERT_TRUE(form.DownloadAction()->isEnabled());
  form.DownloadAction()->trigger();
  EXPECT_EQ(asked, QStringList({QStringLiteral("%1 Artist Album").arg(album)}));
  EXPECT_EQ(form.BodyHTML().toStdString(), "A fine<br>record");
  // Had the script run, window.hit would be 1. Left undefined, the comparison is false.
  EXPECT_FALSE(form.Editor()->RunScript(QStringLiteral("window.hit === 1")).toBool());
  // The download changed only the document in the editor, so the album has no row in the review
  // table yet.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAlbumReview WHERE Album_ID = ?"), {album}), 0);

  // No review in the answer: the document stays.
  Answer(PluginResultFile::EmptyAnswer());
  // An empty answer must not clear the document, so the text of the first download is still there.
  form.DownloadAction()->trigger();
  EXPECT_EQ(form.BodyHTML().toStdString(), "A fine<br>record");
}

TEST_F(InformationEditorDownloadsTest, TheDiscographyShowsTheDownloadedAlbumsOnceAndKeepsWhatTheDialogAddedAndRemoved)
{
  L2Global()->Settings().SetPluginsArtistDetails(QStringLiteral("4"));
  const int artist = Mib->GetArtistID(QStringLiteral("Artist"), true);
  // Both albums are in the database. "Old" comes back in the answer with the same year, while
  // "Gone" is removed in the dialog before the download.
  for (const char *name : {"Old", "Gone"}) {
    const int album = AddAlbum(QString::fromLatin1(name));
    Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumArtist = ?, ReleaseYear = 1990 WHERE Album_ID = ?"),
                  {QStringLiteral("Artist"), album});
  }
  TDiscographyForm::SetArtistInformationLookup([this](const QString &Artist) { return AskAboutArtist(Artist); });
  Answer(QStringLiteral(
      "<xmldata><artist name=\"Artist\"><albums>"
      "<album name=\"Old\"><albuminfo><field name=\"release-year\" content=\"1990\"/></albuminfo></album>"
      "<album name=\"Downloaded\"><albuminfo><field name=\"label\" content=\"Label\"/>"
      "<field name=\"release-type\" content=\"1\"/><field name=\"release-year\" content=\"2001\"/></albuminfo></album>"
      "</albums></artist></xmldata>"));
  TDiscographyForm form(*Mib, artist);
  ASSERT_TRUE(form.DownloadAction()->isEnabled());
  // Added in the dialog, and a stored one removed, before the download.
  OnModal<TEditDiscographyItemForm>([](TEditDiscographyItemForm &Item) {
    Item.AlbumComboBox()->setCurrentText(QStringLiteral("Mine"));
    Item.accept();
  });
  form.AddEntry();
  for (int row = 0; row < form.Entries().size(); ++row)
    if (form.EntryAt(row)->AlbumName == QLatin1String("Gone"))
      form.SelectRows({row});
  form.DeleteEntries();
  // The download happens with nothing saved: "Mine" is only in the dialog and "Gone" still in the
  // database. The merge has to keep the first, leave out the second and show "Old" once although
  // it is both stored and downloaded.
  form.DownloadInformation();
  QStringList names;
  for (int row = 0; row < form.Entries().size(); ++row)
    names << form.EntryAt(row)->AlbumName;
  // Sorted because the test is about which albums are listed, not their order.
  names.sort();
  EXPECT_EQ(names, QStringList({QStringLiteral("Downloaded"), QStringLiteral("Mine"), QStringLiteral("Old")}));
  form.SaveDiscography();
  // After saving, the database must agree with the dialog: "Mine" is added and "Gone" no longer
  // found under the artist. The inner query sorts the names so that the joined text can be
  // compared.
  EXPECT_EQ(
      Value(
          QStringLiteral(
              "SELECT group_concat(AlbumName, ',') FROM (SELECT AlbumName FROM tblAlbums WHERE AlbumArtist = 'Artist' "
              "ORDER BY AlbumName)"))
          .toString()
          .toStdString(),
      "Downloaded,Mine,Old");
}

} // namespace InformationEditorDownloadsTest_cpp
