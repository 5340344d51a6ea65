// The information browser of the running program on a collection filled by the adding job: the
// start page, a search for an artist with one hit, its album through the page's link, Back, another
// artist asked for over the session bus, a section state a page stores; and the MP3 analyzer's
// report page. Pictures of both go into the build folder.

#include "PrivateSessionBus.h"
#include "RemoteClientProcess.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/services/LumoraControllerUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "EventWait.h"
#include "ModalWindow.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include <QAction>
#include <QRadioButton>
#include <QLineEdit>
#include <QKeyEvent>
#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

void spinInformationUntil(const std::function<bool()> &Done, int TimeoutMs = 30000)
{
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < TimeoutMs)
    lumora::test::AwaitEvents();
}

// Waits for the page of that kind and value, shown and loaded; its text.
QString waitForPage(TMIBBrowserFileList &Pages, quint8 Kind, const QString &Value = QString())
{
  const auto shown = [&] {
    return Pages.ActivePage().PageKind() == Kind && (Value.isNull() || Pages.ActivePage().Value() == Value) &&
           !Pages.Rendering() && !Pages.WebView()->IsLoading();
  };
  spinInformationUntil(shown);
  EXPECT_TRUE(shown()) << "page kind " << int(Kind) << " " << Value.toStdString() << " not shown; showing kind "
                       << int(Pages.ActivePage().PageKind()) << " " << Pages.ActivePage().Value().toStdString();
  return Pages.WebView()->PageText().simplified();
}

// The engine paints a loaded page a moment later.
void letPaint()
{
  QElapsedTimer painted;
  painted.start();
  spinInformationUntil([&] { return painted.elapsed() > 800; });
}

} // namespace

TEST(InformationBrowserEndToEnd, SearchAnArtistFollowItsAlbumGoBackAndShowAnotherOverTheBus)
{
  TPrivateSessionBus bus;
  ASSERT_FALSE(bus.Address.isEmpty()) << "dbus-daemon did not start";
  const QString collection = StartedCollection();
  ASSERT_TRUE(QFileInfo::exists(collection)) << collection.toStdString();
  const QString scratch = MakeTempDir("information-e2e");
  const QString root = scratch + "/music";
  MakeAlbumFiles(root, {{"Aurora Lane", "Northern", 4}, {"Aurora Lane", "Southern", 2}, {"Cleo Vance", "Late Set", 2}});
  AddToCollection(collection, root, scratch, 8);

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 860);
    ASSERT_TRUE(Form.Controller());
    ASSERT_TRUE(
        Form.Controller()->Register(QDBusConnection::connectToBus(QString::fromUtf8(bus.Address), "information-e2e")));
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    auto *pages = Form.findChild<TMIBBrowserFileList *>();
    ASSERT_TRUE(pages);

    // The information browser opens on its start page.
    frame.ViewAction(5)->trigger();
    const QString start = waitForPage(*pages, 9);
    // Aurora Lane, the one artist of more than five tracks, is the artist of today.
    EXPECT_TRUE(start.contains("Artist of today Aurora Lane") && start.contains("All genres")) << start.toStdString();
    EXPECT_EQ(pages->History().Count(), 1);
    letPaint();
    Form.grab().save(BinaryDir() + "/information-browser-start.png");

    // The artist's name typed into the start frame with "Artist" chosen, and Enter: one hit, the
    // artist's page with its albums.
    TMIBFrame *startFrame = Form.MIBFrame();
    ASSERT_TRUE(startFrame);
    startFrame->FieldButton(TMIBFrame::sfArtist)->setChecked(true);
    startFrame->TextEdit()->setText("Aurora Lane");
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(startFrame->TextEdit(), &enter);
    const QString artist = waitForPage(*pages, 1);
    EXPECT_TRUE(artist.contains("Northern") && artist.contains("Southern")) << artist.toStdString();
    // The page reads as words: the discography's albums with their track counts, no element names.
    EXPECT_TRUE(artist.contains("Discography")) << artist.toStdString();
    EXPECT_FALSE(artist.contains("DiscographyItem") || artist.contains("AvailableLabel") || artist.contains("isartist"))
        << artist.toStdString();
    letPaint();
    Form.grab().save(BinaryDir() + "/information-browser-artist.png");
    EXPECT_TRUE(pages->WebView()->SavePdf(BinaryDir() + "/information-browser-artist.pdf"));

    // The page's link to an album, through window.external and the automation object.
    pages->WebView()->RunScript("Array.from(document.querySelectorAll('[data-call=\"ShowAlbumLink\"]'))"
                                ".find(function (a) { return a.textContent.indexOf('Northern') >= 0; }).click()");
    const QString album = waitForPage(*pages, 2);
    EXPECT_TRUE(album.contains("Northern song 1")) << album.toStdString();
    // The browser's menu bar offers the page's Edit menu, whose album commands are on.
    auto *bar = frame.findChild<QMenuBar *>("MainMenuBar");
    ASSERT_TRUE(bar);
    QMenu *edit = nullptr;
    for (QAction *entry : bar->actions())
      if (entry->menu() && entry->text() == "Edit" && entry->isVisible())
        edit = entry->menu();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->actions().contains(pages->Action("EditAlbumReviewAction")));
    EXPECT_TRUE(pages->Action("EditAlbumReviewAction")->isEnabled());
    EXPECT_FALSE(pages->Action("EditArtistInfoAction")->isEnabled());
    letPaint();
    Form.grab().save(BinaryDir() + "/information-browser-album.png");

    // "Edit Album Tags..." opens the tag editor on the page's album, its four tracks.
    QAction *editTags = pages->Action("EditAlbumTagsAction");
    ASSERT_TRUE(editTags && editTags->isEnabled());
    QStringList edited;
    const bool opened =
        OnModal<TTagEditorWizardDialog>([&] { editTags->trigger(); },
                                        [&](TTagEditorWizardDialog &Dialog) {
                                          for (int i = 0; i < Dialog.GetFileList().GetCount(); ++i)
                                            edited << QFileInfo(Dialog.GetFileList().GetFileName(i)).fileName();
                                          Dialog.grab().save(BinaryDir() + "/information-browser-edit-album-tags.png");
                                          Dialog.reject();
                                        });
    EXPECT_TRUE(opened) << "Edit Album Tags... opened no tag editor";
    EXPECT_EQ(edited.size(), 4) << edited.join(", ").toStdString();

    // The browser's command tool bar carries the page's Back and Next, following the history.
    QAction *back = frame.FindAction("MIBBackAction");
    QAction *next = frame.FindAction("MIBNextAction");
    ASSERT_TRUE(back && next);
    EXPECT_TRUE(back->isVisible() && back->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    back->trigger();
    EXPECT_TRUE(waitForPage(*pages, 1, "Aurora Lane").contains("Southern"));
    EXPECT_EQ(pages->History().Count(), 3);
    EXPECT_TRUE(next->isEnabled());

    // Another artist asked for by another program on the session bus.
    const TRemoteRun call =
        RunServing("gdbus", {"call", "--session", "--dest", TLumoraController::kServiceName, "--object-path",
                             TLumoraController::kObjectPath, "--method",
                             "com.tessolvane.Lumorastudio.ILumoraController.ShowArtist", "Cleo Vance"});
    EXPECT_EQ(call.ExitCode, 0);
    const QString other = waitForPage(*pages, 1, "Cleo Vance");
    EXPECT_TRUE(other.contains("Late Set")) << other.toStdString();

    // A page stores the state of its own sections only, folded or open.
    pages->WebView()->RunScript("window.external.SetCollapsedState('albkey', 1);"
                                "window.external.SetCollapsedState('../Player Type', 1);"
                                "window.external.SetCollapsedState('biokey', 7);");
    spinInformationUntil([] { return L2Global()->Settings().ReadStateValue("albkey") == 1; }, 10000);
    pages->WebView()->RunScript("1");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(L2Global()->Settings().ReadStateValue("albkey"), 1);
    EXPECT_EQ(L2Global()->Settings().ReadStateValue("biokey"), 0);
    EXPECT_EQ(L2Global()->Settings().ReadStateValue("../Player Type"), 0);

    // A search of every kind with several hits: the hits grouped by kind, each a link to its page.
    TMIBSearchHelper several("%ern%", 255);
    NotifyLumoraEvent<TLumoraBrowserEventManager>(175, -1, &several);
    const QString hits = waitForPage(*pages, 7, "%ern%");
    EXPECT_TRUE(hits.contains("Albums (2)") && hits.contains("Northern") && hits.contains("Southern"))
        << hits.toStdString();
    letPaint();
    Form.grab().save(BinaryDir() + "/information-browser-search.png");
    pages->WebView()->RunScript("Array.from(document.querySelectorAll('[data-call=\"ShowAlbumLink\"]'))"
                                ".find(function (a) { return a.textContent == 'Southern'; }).click()");
    EXPECT_TRUE(waitForPage(*pages, 2).contains("Southern song 1"));

    // The MP3 analyzer's report of one of the files, on the same HTML view.
    TScriptedMessageBoxService answers({mrOk, mrOk});
    TMPEGAnalyzeForm analyzer(&Form);
    ASSERT_TRUE(analyzer.AddFile(root + "/Cleo Vance/Late Set/01.mp3"));
    analyzer.resize(900, 640);
    analyzer.show();
    analyzer.AnalyzeFiles();
    ASSERT_TRUE(analyzer.ReportView()->WaitForLoad());
    EXPECT_TRUE(analyzer.ReportView()->PageText().contains("No errors were found"));
    if (auto *tabs = analyzer.findChild<QTabWidget *>())
      tabs->setCurrentWidget(analyzer.ReportView());
    letPaint();
    analyzer.grab().save(BinaryDir() + "/mp3-analyzer-report.png");
    EXPECT_TRUE(analyzer.ReportView()->SavePdf(BinaryDir() + "/mp3-analyzer-report.pdf"));
  });
}
