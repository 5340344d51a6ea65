// The artist editor in the running program: from an artist's page in the information browser, its
// "Edit Artist Information..." opens the editor; a biography with a link to another artist, a web
// page and a similar artist are saved, the page shows them, the link leads to the other artist's
// page, and "Apply..." writes the information into the artist's files. The biography is typed into
// the formatted editor, a word made bold and the link made through the "Select Link" window.

#include "HtmlEditorSteps.h"
#include "JobActionsTestSupport.h"
#include "ModalDialogs.h"
#include "PlayerTestSupport.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/editing/RelationEditFormUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "EventWait.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace lumora::test;

TEST(ArtistEditorEndToEnd, TheEditedArtistIsShownOnItsPageAndWrittenIntoItsFiles)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("artist-editor-e2e");
  ASSERT_TRUE(QFile::copy(player_test::ToneFile("artist-editor-e2e", 440, 0.25, 2, "mp3"), scratch + "/base.mp3"));
  const QString first = scratch + "/music/Aster Vale/01.mp3";
  const QString second = scratch + "/music/Aster Vale/02.mp3";
  MakeTracks(scratch, {{first, "Aster Vale", "First Light", "Morning", "1", "2006"},
                       {second, "Aster Vale", "First Light", "Noon", "2", "2006"},
                       {scratch + "/music/Birch Owl/01.mp3", "Birch Owl", "Woods", "Dusk", "1", "2007"}});
  AddToCollection(collection, scratch + "/music", scratch, 3);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 860);
    Form.BrowserFrame()->ViewAction(5)->trigger();
    QApplication::processEvents();
    auto *pages = Form.findChild<TMIBBrowserFileList *>();
    ASSERT_TRUE(pages);
    const auto waitForPage = [pages](const QString &Value, const QString &Text) {
      QElapsedTimer timer;
      timer.start();
      const auto shown = [&] {
        return pages->ActivePage().PageKind() == 1 && pages->ActivePage().Value() == Value && !pages->Rendering() &&
               !pages->WebView()->IsLoading() &&
               pages->WebView()->RunScript("document.body.innerText").toString().contains(Text);
      };
      while (!shown() && timer.elapsed() < 30000)
        lumora::test::AwaitEvents();
      return shown();
    };
    pages->ShowArtist("Aster Vale");
    ASSERT_TRUE(waitForPage("Aster Vale", "Aster Vale"));
    QAction *edit = pages->Action("EditArtistInfoAction");
    ASSERT_TRUE(edit && edit->isEnabled());
    EXPECT_EQ(edit->text(), "Edit Artist Information...");

    bool edited = false;
    QStringList asked;
    OnModal<TEditArtistInfoForm>([&](TEditArtistInfoForm &Editor) {
      // The biography typed into the formatted editor, a word made bold, a link to the other
      // artist over its name through the "Select Link" window.
      TLumoraHtmlView &view = *Editor.BiographyEditor()->Editor();
      TypeIntoEditor(view, "Aster Vale plays ambient music with Birch Owl.");
      SelectInEditor(view, "ambient");
      Editor.BiographyEditor()->FindEditAction("actBold")->trigger();
      SelectInEditor(view, "Birch Owl");
      QString preselected;
      OnModal<TLinkSelectForm>([&](TLinkSelectForm &Links) {
        preselected = Links.FocusedText();
        Links.accept();
      });
      Editor.LinkAction("actArtistLink")->trigger();
      EXPECT_EQ(preselected.toStdString(), "Birch Owl");
      Editor.ArtistURLEdit()->setText("aster.example.org");
      Editor.RelationMemo(1)->setPlainText("Birch Owl");
      // The sort names offered are the cached ones; plug-ins beside the program enable the download.
      QStringList cached, offered;
      GetContentCache().GetContent("cn_artistsortorder", cached);
      for (int i = 0; i < Editor.SortOrderBox()->count(); ++i)
        offered << Editor.SortOrderBox()->itemText(i);
      EXPECT_EQ(offered, cached);
      EXPECT_TRUE(Editor.DownloadAction()->isEnabled());
      ShootWindow(Editor, "artist-editor-e2e.png");
      // "Apply...": the question names the two files; Yes writes them.
      OnModal<QMessageBox>([&](QMessageBox &Box) {
        asked << Box.text();
        Box.button(QMessageBox::Yes)->click();
      });
      Editor.ApplyButton()->click();
      edited = true;
      Editor.accept();
    });
    edit->trigger();
    ASSERT_TRUE(edited);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("2 files")) << asked[0].toStdString();

    // The page is made again and shows the biography; its link leads to the other artist.
    ASSERT_TRUE(waitForPage("Aster Vale", "plays ambient music"))
        << pages->WebView()->RunScript("document.body.innerText").toString().left(800).toStdString();
    ShootWindow(Form, "artist-editor-e2e-page.png", 800);
    EXPECT_EQ(Sqlite(collection, "SELECT HasBiography, ArtistURL FROM tblArtists WHERE ArtistName = 'Aster Vale'"),
              "1|http://aster.example.org");
    const QString stored = Sqlite(collection, "SELECT Biography FROM tblArtists WHERE ArtistName = 'Aster Vale'");
    EXPECT_TRUE(stored.contains("<b>ambient</b>")) << stored.toStdString();
    EXPECT_EQ(Sqlite(collection,
                     "SELECT b.ArtistName FROM tblArtistRelations r JOIN tblArtists a ON a.Artist_ID = r.Artist_ID "
                     "JOIN tblArtists b ON b.Artist_ID = r.RelatedArtist_ID WHERE a.ArtistName = 'Aster Vale' AND "
                     "r.RelationType = 1"),
              "Birch Owl");
    pages->WebView()->RunScript(
        "Array.from(document.querySelectorAll('a')).find(a => a.textContent == 'Birch Owl').click()");
    EXPECT_TRUE(waitForPage("Birch Owl", "Birch Owl"));

    // The files carry the biography without its formatting and the web page.
    QByteArray out, err;
    ASSERT_EQ(RunProgram("/usr/bin/python3",
                         {"-c",
                          "import sys\nfrom mutagen.id3 import ID3\nfor f in sys.argv[1:]:\n"
                          "    t = ID3(f)\n"
                          "    print([c.text[0] for c in t.getall('COMM') if c.desc == 'MusicMatch_Bio'][0], "
                          "t.getall('WOAR')[0].url)\n",
                          first, second},
                         &out, &err),
              0)
        << err.toStdString();
    const QString bio = "Aster Vale plays ambient music with <a href=\"JavaScript: window.external.ShowArtist('Birch "
                        "Owl');\">Birch Owl</a>. "
                        "http://aster.example.org\n";
    EXPECT_EQ(QString::fromUtf8(out), bio + bio);
  });
}
