// The information browser's start frame in the running program: chosen from the browser's views on
// a collection that the adding job filled, it shows its search box, and a search typed there and
// sent with Enter, like one from the browser window's search bar, goes to the page view as a
// search of the chosen field with the text as a pattern. A genre's page shows its statistics picture.

#include "EventRecorder.h"
#include "JobActionsTestSupport.h"
#include "PlayerTestSupport.h"

#include "browser/LumoraBrowserViewFrameUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "infobrowser/view/MIBBrowserFileListUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "infobrowser/view/MIBHistoryUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "EventWait.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

using namespace lumora::test;

namespace MIBStartFrameEndToEndTest_cpp {

// The searches as the page view receives them.
struct TSearches : TEventRecorder
{
  QString GetListenerName() const override { return QStringLiteral("start frame searches"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *Sender) override
  {
    if (const auto *search = dynamic_cast<const TMIBSearchHelper *>(Sender); search && Code == 175)
      Seen << QStringLiteral("%1 %2").arg(search->Kind).arg(search->SearchText);
  }
  QStringList Seen;
};

} // namespace MIBStartFrameEndToEndTest_cpp

TEST(MIBStartFrameEndToEnd, TheStartFrameSearchesTheChosenField)
{
  using MIBStartFrameEndToEndTest_cpp::TSearches;
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString scratch = MakeTempDir("mib-start-frame-e2e");
  ASSERT_TRUE(QFile::copy(player_test::ToneFile("mib-start-frame-e2e", 440, 0.25, 2, "mp3"), scratch + "/base.mp3"));
  MakeTracks(scratch, {{scratch + "/music/Aster Vale/01.mp3", "Aster Vale", "First Light", "Morning", "1", "2006"},
                       {scratch + "/music/Aster Vale/02.mp3", "Aster Vale", "Second Light", "Noon", "1", "2008"}});
  AddToCollection(collection, scratch + "/music", scratch, 2);
  // The tags give the recording year; the pictures count release years.
  Sqlite(collection, "UPDATE tblDetail SET genre = 'Ambient', relyear = 2000 + Detail_ID");

  Start([&](TLumoraMainForm &Form) {
    TLumoraBrowserViewFrame &frame = *Form.BrowserFrame();
    TMIBFrame *start = Form.MIBFrame();
    ASSERT_TRUE(start);
    frame.ViewAction(5)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.GetActiveSubViewNumber(), 5);
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(start->TextEdit()->isVisible());

    TSearches searches;
    TLumoraBrowserEventManager::Get()->AddListener(&searches);
    start->FieldButton(TMIBFrame::sfArtist)->setChecked(true);
    start->TextEdit()->setText("Aster Vale");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(start->TextEdit(), &release);
    // The browser window's search bar, set to genres, fills the same frame.
    const TFindMoreFromSameHelper bar(5, "Ambient");
    start->FindMoreFromSame(&bar);
    TLumoraBrowserEventManager::Get()->RemoveListener(searches.GetListenerName());
    EXPECT_EQ(searches.Seen, QStringList({"1 %Aster Vale%", "4 %Ambient%"}));
    EXPECT_TRUE(start->FieldButton(TMIBFrame::sfGenre)->isChecked());
    Form.grab().save(BinaryDir() + "/information-browser-start-frame.png");

    // The genre's page shows its picture of tracks per release year made for this page.
    auto *pages = Form.findChild<TMIBBrowserFileList *>();
    ASSERT_TRUE(pages);
    const auto waitForPage = [pages](quint8 Kind) {
      QElapsedTimer timer;
      timer.start();
      while ((pages->ActivePage().PageKind() != Kind || pages->Rendering() || pages->WebView()->IsLoading()) &&
             timer.elapsed() < 30000)
        lumora::test::AwaitEvents();
      return pages->ActivePage().PageKind() == Kind;
    };
    // Asked for while the searches' pages are still being made, whose workers may be gone before
    // their results arrive: the genre's page is the one shown.
    pages->ShowGenre("Ambient");
    ASSERT_TRUE(waitForPage(3));
    EXPECT_EQ(pages->ActivePage().Value(), "Ambient");
    EXPECT_TRUE(pages->WebView()->LastLoadOk());
    const QStringList pictures = QDir(L2Global()->GetTempFolder()).entryList({"mib_*.jpg"}, QDir::Files);
    ASSERT_EQ(pictures.size(), 1) << pictures.join(' ').toStdString();
    EXPECT_EQ(pages->WebView()->RunScript("document.querySelector('img.statistics').naturalWidth").toInt(), 640)
        << pages->WebView()->RunScript("document.body.innerText + location.href").toString().left(1500).toStdString();
    EXPECT_TRUE(pages->WebView()->SavePdf(BinaryDir() + "/information-browser-genre.pdf"));
  });
}
