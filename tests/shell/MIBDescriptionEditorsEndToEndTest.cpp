// The description editors of the running program: an album page of a collection filled by the
// adding job, its review written in the editor opened from the page's Edit menu with a link to
// another artist, saved, shown by the page drawn again, and the link followed; the discography, the
// artist management and the genre and publisher editors opened from the program's commands and
// stored. Pictures of the windows go into the build folder.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/editing/ArtistManagementFormUnit.h"
#include "infobrowser/editing/DiscographyFormUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "plugins/downloads/PluginQueryExFormUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/controls/VXASpinEx.h"
#include "EventWait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace MIBDescriptionEditorsEndToEndTest_cpp {

void spinEditorsUntil(const std::function<bool()> &Done, int TimeoutMs = 30000)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < TimeoutMs)
    lumora::test::AwaitEvents();
}

QString waitForEditedPage(TMIBBrowserFileList &Pages, quint8 Kind, int LoadsBefore = -1)
{
  const auto shown = [&] {
    return Pages.ActivePage().PageKind() == Kind && !Pages.Rendering() && !Pages.WebView()->IsLoading() &&
           Pages.WebView()->LoadCount() > LoadsBefore;
  };
  spinEditorsUntil(shown);
  EXPECT_TRUE(shown()) << "page kind " << int(Kind) << " not shown";
  return Pages.WebView()->PageText().simplified();
}

QString descriptionRows(const QString &Database, const QString &Sql)
{
  QByteArray out, err;
  // The program may be writing the collection at that moment: wait for its lock as it does.
  EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"), {"-cmd", ".timeout 10000", Database, Sql}, &out, &err), 0)
      << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

// Runs Handle once on the next modal window of type T, then closes it with OK (Accept) or Cancel.
template <typename T> void onNextModal(QObject *Owner, const std::function<void(T &)> &Handle, bool Accept = true)
{
  auto *poll = new QTimer(Owner);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, Handle, Accept] {
    auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!window || !window->isVisible())
      return;
    poll->stop();
    poll->deleteLater();
    Handle(*window);
    if (Accept)
      window->accept();
    else
      window->reject();
  });
  poll->start(50);
}

// Replaces the editor's document body.
void editorBody(TAbstractHTMLEditForm &Editor, const QString &Html)
{
  Editor.Editor()->RunScript(QStringLiteral("document.getElementById('bodyElement').innerHTML = %1;")
                                 .arg(TVXAClassHelper::QuoteJavaScriptString(Html)));
}

// Waits until the editor's document is painted, for its picture.
void waitPainted()
{
  QElapsedTimer painted;
  painted.start();
  spinEditorsUntil([&] { return painted.elapsed() > 800; });
}

} // namespace MIBDescriptionEditorsEndToEndTest_cpp

using namespace MIBDescriptionEditorsEndToEndTest_cpp;

TEST(MIBDescriptionEditorsEndToEnd, AReviewWithALinkWrittenOnTheAlbumPageIsStoredShownAndFollowed)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("description-editors-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Aurora Lane", "Northern", 3}, {"Cleo Vance", "Late Set", 2}});
  AddToCollection(collection, root, scratch, 5);

  // The program's editors, which the test shell's start leaves out.
  InstallInformationEditorWindows();
  QStringList offered;
  TAbstractHTMLEditForm::SetLinkChooser(
      [&](TMIBDataModule &, int Kind, const QStringList &Values, const QString &Selected, QWidget *) {
        offered = Values;
        return Kind == TAbstractHTMLEditForm::lkArtist && Values.contains(Selected) ? Selected : QString();
      });
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 860);
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    auto *pages = Form.findChild<TMIBBrowserFileList *>();
    ASSERT_TRUE(pages);
    frame.ViewAction(5)->trigger();
    waitForEditedPage(*pages, 9);
    TMIBSearchHelper search("%Aurora Lane%", 1);
    NotifyLumoraEvent<TLumoraBrowserEventManager>(175, -1, &search);
    waitForEditedPage(*pages, 1);
    pages->WebView()->RunScript("Array.from(document.querySelectorAll('[data-call=\"ShowAlbumLink\"]'))"
                                ".find(function (a) { return a.textContent.indexOf('Northern') >= 0; }).click()");
    const QString before = waitForEditedPage(*pages, 2);
    ASSERT_TRUE(before.contains("Northern song 1")) << before.toStdString();
    ASSERT_FALSE(before.contains("Recorded with"));

    // The review editor from the page's Edit menu: a text, a link to another artist over a selection.
    bool edited = false;
    auto *poll = new QTimer(&Form);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
      auto *editor = qobject_cast<TAlbumReviewHTMLEditForm *>(QApplication::activeModalWidget());
      if (!editor)
        return;
      poll->stop();
      editor->resize(620, 480);
      // The plug-ins beside the program enable the download, which asks through "Download
      // Information" for album information only; Cancel asks nothing.
      EXPECT_TRUE(editor->DownloadAction()->isEnabled());
      bool asked = false;
      auto *query = new QTimer(&Form);
      QObject::connect(query, &QTimer::timeout, query, [&, query] {
        auto *form = qobject_cast<TPluginQueryExForm *>(QApplication::activeModalWidget());
        if (!form)
          return;
        query->stop();
        query->deleteLater();
        asked = true;
        EXPECT_TRUE(form->KindButton(qkAlbum)->isChecked());
        EXPECT_FALSE(form->KindButton(qkArtist)->isEnabled());
        EXPECT_EQ(form->AlbumEdit()->text(), "Northern");
        form->reject();
      });
      query->start(20);
      editor->DownloadAction()->trigger();
      EXPECT_TRUE(asked);
      editor->Editor()->RunScript("document.getElementById('bodyElement').innerHTML = "
                                  "'<p>Recorded with Cleo Vance in one night.</p>';"
                                  "var t = document.getElementById('bodyElement').firstChild.firstChild;"
                                  "var r = document.createRange(); r.setStart(t, 14); r.setEnd(t, 24);"
                                  "window.getSelection().removeAllRanges(); window.getSelection().addRange(r);");
      editor->FindEditAction("actArtistLink")->trigger();
      editor->FindEditAction("actBold")->trigger();
      QElapsedTimer painted;
      painted.start();
      spinEditorsUntil([&] { return painted.elapsed() > 800; });
      editor->grab().save(BinaryDir() + "/album-review-editor.png");
      edited = true;
      editor->accept();
    });
    poll->start(50);
    const int loads = pages->WebView()->LoadCount();
    ASSERT_TRUE(pages->Action("EditAlbumReviewAction")->isEnabled());
    ASSERT_TRUE(TToolLauncherActions::ToolWindows().EditAlbumReview);
    ASSERT_TRUE(TActionDataModule::Get()->FindAction("MIBEditAlbumReviewAction")->isEnabled());
    pages->Action("EditAlbumReviewAction")->trigger();
    ASSERT_TRUE(edited);
    EXPECT_TRUE(offered.contains("Cleo Vance") && offered.contains("Aurora Lane")) << offered.join(",").toStdString();

    // The page is drawn again and shows the review; its link shows the other artist's page.
    const QString after = waitForEditedPage(*pages, 2, loads);
    EXPECT_TRUE(after.contains("Recorded with Cleo Vance in one night.")) << after.toStdString();
    EXPECT_EQ(descriptionRows(
                  collection,
                  "SELECT AlbumReview FROM tblAlbumReview JOIN tblAlbums USING (Album_ID) WHERE albumName='Northern'")
                  .toStdString(),
              "Recorded with <a href=\"JavaScript: window.external.ShowArtist('Cleo Vance');\"><b>Cleo Vance</b></a> "
              "in one night.");
    // The stored link reaches the page in the page view's own link form, never as script.
    EXPECT_EQ(pages->WebView()->RunScript("document.querySelectorAll('a[href^=\"javascript\" i]').length").toInt(), 0);
    // The artist's page is a load after the click's: the album page may have taken more than one.
    const int beforeClick = pages->WebView()->LoadCount();
    const QVariant link = pages->WebView()->RunScript(
        "(function () { var a = Array.from(document.querySelectorAll('a')).find(function (a) { return a.textContent == "
        "'Cleo Vance'; });"
        "if (!a) return ''; var href = a.getAttribute('href'); a.click(); return href; })()");
    EXPECT_EQ(link.toString().toStdString(), "lumora-mib:ShowArtist/Cleo%20Vance");
    // A load of the album page that the edit asked for may still end after the click, and the view
    // holds an empty document while it goes to the next page: the artist's page is the first
    // document with text other than the album page's.
    spinEditorsUntil([&] {
      const QString text = pages->WebView()->PageText().simplified();
      return !text.isEmpty() && text != after;
    });
    const QString artist = waitForEditedPage(*pages, 1, beforeClick);
    EXPECT_EQ(pages->ActivePage().Value().toStdString(), "Cleo Vance");
    EXPECT_TRUE(artist.contains("Late Set")) << artist.toStdString();
  });
  TAbstractHTMLEditForm::SetLinkChooser({});
}

TEST(MIBDescriptionEditorsEndToEnd, TheDiscographyManagementGenreAndPublisherWindowsOpenFromTheProgramAndStore)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("information-windows-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Aurora Lane", "Northern", 2}});
  AddToCollection(collection, root, scratch, 2);

  InstallInformationEditorWindows();
  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 860);
    auto *pages = Form.findChild<TMIBBrowserFileList *>();
    ASSERT_TRUE(pages);
    Form.BrowserFrame()->ViewAction(5)->trigger();
    waitForEditedPage(*pages, 9);
    pages->ShowArtist("Aurora Lane");
    waitForEditedPage(*pages, 1);

    // The discography: the collection's album in gray, an album added in the entry dialog.
    bool discography = false;
    onNextModal<TDiscographyForm>(&Form, [&](TDiscographyForm &Discography) {
      EXPECT_EQ(Discography.List()->model()->rowCount(), 1);
      EXPECT_EQ(Discography.EntryAt(0)->AlbumName.toStdString(), "Northern");
      onNextModal<TEditDiscographyItemForm>(&Discography, [](TEditDiscographyItemForm &Entry) {
        Entry.AlbumComboBox()->setCurrentText("Lost Tapes");
        Entry.LabelComboBox()->setCurrentText("Polar Records");
        Entry.YearEdit()->SetValue(1999);
        Entry.grab().save(BinaryDir() + "/discography-entry-e2e.png");
      });
      Discography.AddAction()->trigger();
      EXPECT_EQ(Discography.List()->model()->rowCount(), 2);
      Discography.grab().save(BinaryDir() + "/discography-e2e.png");
      discography = true;
    });
    int loads = pages->WebView()->LoadCount();
    ASSERT_TRUE(pages->Action("EditDiscographyAction")->isEnabled());
    pages->Action("EditDiscographyAction")->trigger();
    ASSERT_TRUE(discography);
    EXPECT_EQ(descriptionRows(collection,
                              "SELECT AlbumArtist, ReleaseYear, AlbumLabel, IFNULL(TotalItems, 0) FROM tblAlbums "
                              "WHERE AlbumName='Lost Tapes'")
                  .toStdString(),
              "Aurora Lane|1999|Polar Records|0");
    // The page is drawn again with the new album in the artist's discography.
    const QString artistPage = waitForEditedPage(*pages, 1, loads);
    EXPECT_TRUE(artistPage.contains("Lost Tapes")) << artistPage.toStdString();

    // The artist management from the program's command: an artist no track names is renamed.
    L2Global()->GetMIBDataModule()->GetArtistID("Ghost Choir", true);
    bool managed = false;
    onNextModal<TArtistManagementForm>(&Form, [&](TArtistManagementForm &Manage) {
      int row = -1;
      for (int i = 0; i < Manage.Rows().size(); ++i)
        if (Manage.Rows().at(i).Name == "Ghost Choir")
          row = i;
      ASSERT_GE(row, 0);
      EXPECT_FALSE(Manage.Rows().at(row).InUse);
      Manage.FocusRow(row);
      onNextModal<QInputDialog>(&Manage, [](QInputDialog &Input) {
        EXPECT_EQ(Input.textValue().toStdString(), "Ghost Choir");
        Input.setTextValue("Ghost Chorus");
      });
      Manage.RenameButton()->click();
      Manage.grab().save(BinaryDir() + "/artist-management-e2e.png");
      managed = true;
    });
    TActionDataModule::Get()->FindAction("MIBManageArtistsAction")->trigger();
    ASSERT_TRUE(managed);
    EXPECT_EQ(
        descriptionRows(collection, "SELECT COUNT(*) FROM tblArtists WHERE ArtistName='Ghost Chorus'").toStdString(),
        "1");
    EXPECT_EQ(
        descriptionRows(collection, "SELECT COUNT(*) FROM tblArtists WHERE ArtistName='Ghost Choir'").toStdString(),
        "0");

    // The genre editor from a genre page: the definition is stored and shown.
    pages->ShowGenre("Ambient");
    waitForEditedPage(*pages, 3);
    bool genre = false;
    onNextModal<TGenreHTMLEditForm>(&Form, [&](TGenreHTMLEditForm &Editor) {
      editorBody(Editor, "<p>Slow <b>drifting</b> sound.</p>");
      waitPainted();
      Editor.grab().save(BinaryDir() + "/genre-editor-e2e.png");
      genre = true;
    });
    loads = pages->WebView()->LoadCount();
    ASSERT_TRUE(pages->Action("EditGenreDefinitionAction")->isEnabled());
    pages->Action("EditGenreDefinitionAction")->trigger();
    ASSERT_TRUE(genre);
    EXPECT_EQ(
        descriptionRows(collection, "SELECT GenreDefinition FROM tblGenres WHERE GenreName='Ambient'").toStdString(),
        "Slow <b>drifting</b> sound.");
    const QString genrePage = waitForEditedPage(*pages, 3, loads);
    EXPECT_TRUE(genrePage.contains("Slow drifting sound.")) << genrePage.toStdString();

    // The publisher editor from the publisher page: profile and web page are stored.
    pages->ShowLabel("Polar Records");
    waitForEditedPage(*pages, 5);
    bool publisher = false;
    onNextModal<TLabelHTMLEditForm>(&Form, [&](TLabelHTMLEditForm &Editor) {
      editorBody(Editor, "<p>Records from the north.</p>");
      Editor.URLEdit()->setText("http://polar.example.org/");
      waitPainted();
      Editor.grab().save(BinaryDir() + "/publisher-editor-e2e.png");
      publisher = true;
    });
    ASSERT_TRUE(pages->Action("EditPublisherProfileAction")->isEnabled());
    pages->Action("EditPublisherProfileAction")->trigger();
    ASSERT_TRUE(publisher);
    EXPECT_EQ(descriptionRows(collection, "SELECT Profile, LabelURL FROM tblLabels WHERE LabelName='Polar Records'")
                  .toStdString(),
              "Records from the north.|http://polar.example.org/");
  });
}
