// The description editors of the running program: an album page of a collection filled by the
// adding job, its review written in the editor opened from the page's Edit menu with a link to
// another artist, saved, shown by the page drawn again, and the link followed. A picture of the
// editor goes into the build folder.

#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/L2DataTypesUnit.h"
#include "core/LumoraEventManagersUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "infobrowser/AbstractHTMLEditFormUnit.h"
#include "infobrowser/MIBBrowserFileListUnit.h"
#include "shell/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ToolLauncherActionsUnit.h"
#include "ui/LumoraHtmlViewUnit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace MIBDescriptionEditorsEndToEndTest_cpp {

void spinEditorsUntil(const std::function<bool()> &Done, int TimeoutMs = 30000)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < TimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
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
  EXPECT_EQ(RunProgram(QStringLiteral("sqlite3"), {Database, Sql}, &out, &err), 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

} // namespace MIBDescriptionEditorsEndToEndTest_cpp

using namespace MIBDescriptionEditorsEndToEndTest_cpp;

TEST(MIBDescriptionEditorsEndToEnd, AReviewWithALinkWrittenOnTheAlbumPageIsStoredShownAndFollowed)
{
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("description-editors-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, scratch, {{"Aurora Lane", "Northern", 3}, {"Cleo Vance", "Late Set", 2}});
  AddToCollection(collection, root, scratch, 5);

  // The program's editors, which the test shell's start leaves out.
  InstallInformationEditorWindows();
  QStringList offered;
  TAbstractHTMLEditForm::SetLinkChooser([&](TMIBDataModule &, int Kind, const QStringList &Values, const QString &Selected, QWidget *) {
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
      // The plug-ins beside the program enable the download.
      EXPECT_TRUE(editor->DownloadAction()->isEnabled());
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
    EXPECT_EQ(descriptionRows(collection, "SELECT AlbumReview FROM tblAlbumReview JOIN tblAlbums USING (Album_ID) WHERE albumName='Northern'")
                .toStdString(),
              "Recorded with <a href=\"JavaScript: window.external.ShowArtist('Cleo Vance');\"><b>Cleo Vance</b></a> in one night.");
    // The stored link reaches the page in the page view's own link form, never as script.
    EXPECT_EQ(pages->WebView()->RunScript("document.querySelectorAll('a[href^=\"javascript\" i]').length").toInt(), 0);
    const QVariant link = pages->WebView()->RunScript(
      "(function () { var a = Array.from(document.querySelectorAll('a')).find(function (a) { return a.textContent == 'Cleo Vance'; });"
      "if (!a) return ''; var href = a.getAttribute('href'); a.click(); return href; })()");
    EXPECT_EQ(link.toString().toStdString(), "lumora-mib:ShowArtist/Cleo%20Vance");
    const QString artist = waitForEditedPage(*pages, 1, loads + 1);
    EXPECT_EQ(pages->ActivePage().Value().toStdString(), "Cleo Vance");
    EXPECT_TRUE(artist.contains("Late Set")) << artist.toStdString();
  });
  TAbstractHTMLEditForm::SetLinkChooser({});
}
