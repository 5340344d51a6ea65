/*
 * Drives wizard dialogs, the dialog base, progress windows, the job list, the dialogs with a
 * don't-show tick and the program pictures, using real widgets in one process. Small subclasses
 * give the abstract wizard and dialog classes just enough content, and the tests click buttons or
 * send events and then read the widgets back. Several tests share state that outlives a window:
 * the one progress window behind static calls, the session's flags, the registry and the installed
 * message service. Each test that changes such state has to set it first or put it back. Modal
 * boxes block their caller, so a timer that answers them must be queued before they open.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "platform/PlatformSeams.h"
#include "platform/Registry.h"
#include "ui/dialogs/AbstractWizardDialogUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/translation/LanguageManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ProgramPicturesUnit.h"
#include "ui/progress/MarqueeBarUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

// A wizard page whose neighbours are plain numbers and whose consent to be left is a switch. The
// fields are public so that a test can change the route or refuse while the wizard is running.
class TTestPage : public TAbstractWizardPageFrame, public IWizardPageValidation
{
public:
  TTestPage(QWidget *Wizard, const QString &Name, int Previous, int Next)
      : TAbstractWizardPageFrame(Wizard, Name), FPrevious(Previous), FNext(Next)
  {
    // Runs from this constructor's body, when the base part is built and both neighbour indexes
    // are already set.
    PageCreated();
  }
  int GetPreviousPageIndex() override { return FPrevious; }
  int GetNextPageIndex() override { return FNext; }
  // The text is filled in even when leaving is allowed; only the return value decides. The
  // navigation test relies on that: its first Next click passes page 0 without any message being
  // recorded.
  bool CanLeavePage(QString &ErrorText) override
  {
    ErrorText = "Fill in the name first.";
    return !Refuse;
  }
  bool Refuse = false;
  int FPrevious, FNext;
};

// Four pages in a row, with page 1 lacking title and info to exercise the hidden header. Pages
// keeps plain pointers for the tests to reach in; this class does not delete them.
class TTestWizard : public TAbstractWizardDialog
{
public:
  TTestWizard() : TAbstractWizardDialog(nullptr, false, "TestWizard")
  {
    for (int i = 0; i < 4; ++i) {
      // For i = 0 the previous index is -1, which means no way back; for i = 3 the next index is
      // kFinishIndex, which turns Next into Finish. In between, page 1 points to 0 and 2.
      Pages[i] = new TTestPage(this, QString("Page%1").arg(i), i - 1, i == 3 ? kFinishIndex : i + 1);
      AddPage(Pages[i], i == 1 ? QString() : QString("Step %1").arg(i + 1), i == 1 ? QString() : "What happens here.");
    }
  }
  // Counts instead of acting, so a test can tell that finishing happened exactly once.
  void Finish() override { ++Finished; }
  TTestPage *Pages[4];
  int Finished = 0;
};

class TTestDialog : public TDialogBaseForm
{
public:
  TTestDialog() : TDialogBaseForm(nullptr, "TestDialog")
  {
    // Parented to the dialog, which therefore deletes both labels; the tests find them again by
    // object name.
    auto *title = new QLabel("Title", this);
    title->setObjectName("TitleLabel");
    auto *image = new QLabel(this);
    image->setObjectName("DialogImage");
    // Starts at x = 10, far from the right edge, so that a later position near that edge proves
    // the base class moved it.
    image->setGeometry(10, 10, 32, 32);
    // Comes last, when both labels exist and carry their names.
    DialogCreated();
  }
};

// Plays the main form's part in the event manager: on code 70 it asks for the progress window to
// come back. The count shows whether that happened once or kept repeating.
struct TReshowListener : ILumoraEventListener
{
  QString GetListenerName() const override { return "MainForm"; }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override
  {
    // Other codes are ignored and do not count.
    if (Code == 70) {
      ++Count;
      TNewProgressForm::ReshowProgressForm();
    }
  }
  int Count = 0;
};

void saveShot(QWidget &Widget, const QString &Name)
{
  // The result of save is not looked at, so a picture that cannot be written does not fail a test.
  Widget.grab().save(lumora::test::BinaryDir() + "/" + Name + ".png");
}

} // namespace

namespace {
// The windows take their button and counter texts from the built-in language.
void LoadNativeLanguage()
{
  // Tests that compare texts such as "&Next >" or "File 1 of 10" call this first, as those texts
  // come from the loaded translation.
  TLumoraTranslationEngine::GetInstance().LoadTranslation(
      TLanguageManager::GetNativeLanguageFile(lumora::test::SourceDir() + "/resources"), QString());
}
} // namespace

// Walks 0, 1, a refused step, 2, 3, back to 2, then 3 and the finish, checking buttons and header
// on the way. The order matters, since each check starts from the page the previous click left.
TEST(WizardDialog, NavigatesThroughItsPages)
{
  LoadNativeLanguage();
  // Records the texts of message boxes instead of opening them, so the refused step below does not
  // block on a modal box.
  TScriptedMessageBoxService messages;
  TTestWizard wizard;
  // No page is current before the first show; the name is then this fixed text. Showing the wizard
  // is what enters page 0.
  EXPECT_EQ(wizard.GetCurrentPageName(), "{56BEBD2C-B64E-475F-861F-B7DCFCD9CCD6}");
  wizard.show();
  EXPECT_EQ(wizard.GetCurrentPageName(), "Page0");
  EXPECT_FALSE(wizard.GetBackButton()->isEnabled());
  EXPECT_EQ(wizard.GetNextButton()->text(), "&Next >");
  EXPECT_TRUE(wizard.GetHeaderPanel()->isVisible());
  EXPECT_EQ(wizard.GetHeaderPanel()->Title(), "Step 1");
  saveShot(wizard, "wizard");

  wizard.GetNextButton()->click();
  EXPECT_EQ(wizard.GetPageIndex(), 1);
  EXPECT_TRUE(wizard.GetBackButton()->isEnabled());
  // No title and no info: the header goes and the page area takes its room.
  EXPECT_FALSE(wizard.GetHeaderPanel()->isVisible());
  EXPECT_EQ(wizard.EmbedPanel()->y(), 0);

  wizard.Pages[1]->Refuse = true;
  wizard.GetNextButton()->click();
  // The click was refused, so the index stays and the page's error text went to the message
  // service.
  EXPECT_EQ(wizard.GetPageIndex(), 1);
  EXPECT_EQ(messages.Asked(), QStringList{"Fill in the name first."});
  wizard.Pages[1]->Refuse = false;

  wizard.GetNextButton()->click();
  wizard.GetNextButton()->click();
  EXPECT_EQ(wizard.GetPageIndex(), 3);
  // Page 3 names kFinishIndex as its next page, and the caption follows from that. Going back to
  // page 2 restores the Next caption.
  EXPECT_EQ(wizard.GetNextButton()->text(), "&Finish");
  EXPECT_TRUE(wizard.Pages[3]->isVisible());
  wizard.GetBackButton()->click();
  EXPECT_EQ(wizard.GetPageIndex(), 2);
  EXPECT_EQ(wizard.GetNextButton()->text(), "&Next >");
  wizard.GetNextButton()->click();
  // The first click goes from 2 to 3, this one leaves page 3. It calls Finish and sets the page
  // index to kFinishIndex.
  wizard.GetNextButton()->click();
  EXPECT_EQ(wizard.Finished, 1);
  EXPECT_EQ(wizard.GetPageIndex(), TAbstractWizardDialog::kFinishIndex);

  // A page that enables Next without a next page: the click is ignored.
  wizard.GotoPage(0);
  wizard.Pages[0]->FNext = -1;
  // Goes to the same page again so that the buttons are worked out from the changed FNext; -1
  // leaves Next disabled.
  wizard.GotoPage(0);
  EXPECT_FALSE(wizard.IsNextEnabled());
  wizard.SetNextEnabled(true);
  wizard.GetNextButton()->click();
  EXPECT_EQ(wizard.GetPageIndex(), 0);
}

// The wheel event goes to the wizard itself, and the current page is expected to scroll by moving
// its children.
TEST(WizardDialog, MouseWheelScrollsAPageWithoutItsOwnHandler)
{
  LoadNativeLanguage();
  TTestWizard wizard;
  auto *tall = new QLabel("bottom", wizard.Pages[0]);
  tall->setGeometry(0, 500, 100, 40); // the page is 140 pixels taller than its area
  wizard.show();
  // sendEvent delivers at once, so positions can be read straight after a call. A negative delta
  // turns the wheel towards the user and scrolls down; 120 is one notch.
  auto wheel = [&](int Delta) {
    QWheelEvent event(QPointF(50, 100), wizard.mapToGlobal(QPointF(50, 100)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&wizard, &event);
  };
  TTestPage *page = wizard.Pages[0];
  const int startY = tall->y();
  wheel(-120);
  // One notch is 24 pixels, and the label moves up by the same amount.
  EXPECT_EQ(page->VertScrollPosition(), 24);
  EXPECT_EQ(tall->y(), startY - 24);
  wheel(120);
  // The first notch up already returns from 24 to 0; this second one must change nothing.
  wheel(120);
  EXPECT_EQ(page->VertScrollPosition(), 0) << "never above the top";
  // Twenty notches would add up to 480 pixels. The scroll has to stop earlier, where the label's
  // lower edge at 500 + 40 = 540 meets the page's bottom.
  for (int i = 0; i < 20; ++i)
    wheel(-120);
  // With a page of 540 pixels or more there would be nothing to scroll and the limit below would
  // make no sense.
  ASSERT_LT(page->height(), 540);
  EXPECT_EQ(page->VertScrollPosition(), 540 - page->height()) << "never past the last child";
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence the
  // + 1.
  EXPECT_EQ(tall->geometry().bottom() + 1, page->height());
}

TEST(DialogBase, StylesItsTitleAndPicture)
{
  TTestDialog dialog;
  dialog.resize(400, 307);
  auto *title = dialog.findChild<QLabel *>("TitleLabel");
  auto *image = dialog.findChild<QLabel *>("DialogImage");
  EXPECT_TRUE(title->font().bold());
  // The picture is moved to 8 pixels from the right edge: 400 - 32 - 8 = 360, instead of the 10 it
  // was created at.
  EXPECT_EQ(image->x(), 400 - 32 - 8);
  EXPECT_EQ(dialog.TopHeaderPanel()->GradientEndColor(), clWhite);
}

// Compares a long header title with a short one at the same start width of 400, so that widening
// is shown to depend on the text.
TEST(DialogBase, AHeaderTooLongForTheDialogWidensIt)
{
  TTestDialog dialog;
  dialog.resize(400, 307);
  TVXAHeaderPanel *header = dialog.TopHeaderPanel();
  header->SetTitle("The Add Music Wizard will help you to quickly add your music to your database");
  dialog.show();
  // Lets the events posted by showing the dialog run before its width is read.
  QCoreApplication::processEvents();
  EXPECT_GT(dialog.width(), 400);
  // The title has to end at least 8 pixels before the header's right edge, so merely growing by
  // some amount is not enough.
  EXPECT_LE(header->TitleLabel()->geometry().right(), header->width() - 8) << "the title is shown whole";
  dialog.hide();
  // A short header leaves the dialog as it is.
  TTestDialog narrow;
  narrow.resize(400, 307);
  narrow.TopHeaderPanel()->SetTitle("Backup");
  narrow.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(narrow.width(), 400);
}

// Follows the one shared window through its static calls: none, shown, stepped, updated, shown
// again and closed from its own Cancel button.
TEST(ProgressForms, SharedWindowRules)
{
  LoadNativeLanguage();
  // Step and Update without a window do nothing.
  TNewProgressForm::StepProgressForm("a");
  TNewProgressForm::UpdateProgressForm("a", 1, 2, "x");
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr);

  // The maximum is 10 and the kind 2. The null handler means that nothing is called on Cancel.
  TNewProgressForm::ShowProgressForm(10, 2, true, nullptr);
  TNewProgressForm *form = TNewProgressForm::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  TNewProgressForm::StepProgressForm("/music/a.mp3");
  EXPECT_EQ(form->ProgressBar()->value(), 1);
  EXPECT_EQ(form->FileCounterLabel()->text(), "File 1 of 10");
  // A maximum of -1 keeps the present one, so it stays 10, and an empty counter text hides the
  // counter label.
  TNewProgressForm::UpdateProgressForm("b", 4, -1, QString());
  EXPECT_EQ(form->ProgressBar()->maximum(), 10);
  EXPECT_EQ(form->ProgressBar()->value(), 4);
  EXPECT_FALSE(form->FileCounterLabel()->isVisible());
  // Counts on from 4 to 5 and writes the counter text, but does not bring back the label that the
  // update hid.
  TNewProgressForm::StepProgressForm("c");
  EXPECT_FALSE(form->FileCounterLabel()->isVisible());
  EXPECT_EQ(form->FileCounterLabel()->text(), "File 5 of 10");
  saveShot(*form, "progress");

  // A Cancel handler that closes its own window.
  int cancelled = 0;
  // Showing while a window is open reuses it: the form pointer stays valid, the value returns to 0
  // and the new handler takes effect.
  TNewProgressForm::ShowProgressForm(3, 40, true, [&](QObject *) {
    ++cancelled;
    TNewProgressForm::CloseProgressForm();
  });
  EXPECT_EQ(form->ProgressBar()->value(), 0);
  // Turns null when the window is really deleted, which is later than Instance() becoming null.
  QPointer<TNewProgressForm> watch(form);
  form->CancelButton()->click();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr);
  // The handler ran inside a click of the window's own button, so deletion is deferred. No event
  // loop runs here, hence the deferred deletes are delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

// Needs the global object and the event manager in place before the listener and main window are
// registered; the end of the test takes them down again in reverse.
TEST(ProgressForms, ComesBackOnlyWhenTheMainWindowTakesActivation)
{
  CreateL2Global();
  TLumoraApplicationEventManager::Create();
  TReshowListener listener;
  TLumoraApplicationEventManager::Get()->AddListener(&listener);
  QWidget main;
  main.resize(600, 400);
  main.show();
  L2Global()->SetMainForm(&main);

  TNewProgressForm::ShowProgressForm(5, 2, false, nullptr);
  TNewProgressForm *form = TNewProgressForm::Instance();
  form->activateWindow();
  QApplication::processEvents();
  main.activateWindow();
  QApplication::processEvents();
  // Activation depends on the window system and may not happen at all, so the count is checked
  // only if it did. Exactly one event is expected: bringing the progress window back must not
  // start a loop.
  if (QApplication::activeWindow() == &main || listener.Count > 0) {
    EXPECT_EQ(listener.Count, 1);
  }
  // A message box opened above the window keeps the front.
  QMessageBox box(QMessageBox::Question, "Retry", "Retry?", QMessageBox::Retry | QMessageBox::Cancel, form);
  // Queued before exec, which blocks; the timer then fires inside the box's own event loop.
  QTimer::singleShot(0, [&] {
    TNewProgressForm::ReshowProgressForm();
    // Asking for the progress window again must leave the box as the active modal widget, or the
    // user could not answer it.
    EXPECT_EQ(QApplication::activeModalWidget(), &box);
    box.reject();
  });
  box.exec();
  TNewProgressForm::CloseProgressForm();
  // Frees the manager while the listener, a local object, still exists. The main form is cleared
  // next for the same reason, since main is local too.
  TLumoraApplicationEventManager::Free();
  L2Global()->SetMainForm(nullptr);
  FreeL2Global();
}

// A worker reports progress to a window owned by the test's thread and stops when the window's
// Cancel is clicked.
TEST(ProgressForms, SmallWindowFromAWorker)
{
  TSmallProgressForm form;
  // Written by the worker and read by the test's thread, therefore atomic.
  std::atomic_int done{0};
  QThread worker;
  QObject relay;
  // Functions invoked on relay run in the thread it lives in, so the loop below runs in the
  // worker.
  relay.moveToThread(&worker);
  worker.start();
  QMetaObject::invokeMethod(&relay, [&] {
    for (int i = 1; i <= 100 && !form.CancelRequested(); ++i) {
      // Queued, so the widgets are only touched in the window's own thread. Arguments are copied
      // into the event.
      QMetaObject::invokeMethod(&form, "SetProgress", Qt::QueuedConnection, Q_ARG(int, i), Q_ARG(int, 100),
                                Q_ARG(QString, QString("item %1").arg(i)));
      // The text "item 3" is posted before the click, so it is shown before the cancel is seen.
      // The worker then waits, stores done = 3 and leaves the loop at the next check, with label
      // and counter agreeing.
      if (i == 3) {
        QMetaObject::invokeMethod(form.CancelButton(), "click", Qt::QueuedConnection);
        // A loaded machine may run the whole loop before the window thread gets to the click.
        const QDeadlineTimer seen(10000);
        while (!form.CancelRequested() && !seen.hasExpired())
          QThread::msleep(1);
      }
      QThread::msleep(2);
      done = i;
    }
  });
  // Queued calls and the click need this thread to process events. The deadline of ten seconds
  // keeps a missed cancel from hanging the test.
  for (const QDeadlineTimer patience(10000); !form.CancelRequested() && !patience.hasExpired();) {
    QApplication::processEvents();
    QThread::msleep(2);
  }
  worker.quit();
  // quit only ends the thread's event loop after the running function returns; wait makes sure of
  // it before the thread object is destroyed and done is read.
  worker.wait();
  // Delivers progress calls still in the queue, so that the label matches the last value of done.
  QApplication::processEvents();
  EXPECT_TRUE(form.CancelRequested());
  EXPECT_LT(done.load(), 100);
  EXPECT_EQ(form.StaticLabel()->text(), QString("item %1").arg(done.load()));
  form.SetProgress(0, -1, "busy");
  // A maximum of -1 hides the bar but still shows the text. isVisibleTo is used because it ignores
  // whether the form itself is on screen.
  EXPECT_FALSE(form.ProgressBar()->isVisibleTo(&form));
  EXPECT_EQ(form.StaticLabel()->text(), "busy");
}

TEST(ProgressForms, TheSmallWindowShowsOnlyForWorkThatTakesAWhileAndThenWithItsText)
{
  TSmallProgressForm form;
  form.SetProgress(0, -1, QStringLiteral("Looking for new files..."));
  form.StartMarquee(false);
  int shown = 0;
  // Counts show events, which also catches a window that flashes up and is gone again before a
  // visibility check could see it.
  struct TShowCounter : QObject
  {
    int &Shown;
    explicit TShowCounter(int &Count) : Shown(Count) {}
    bool eventFilter(QObject *, QEvent *Event) override
    {
      Shown += Event->type() == QEvent::Show;
      // False lets the event go on to the form, so watching does not change its behaviour.
      return false;
    }
  } counter(shown);
  form.installEventFilter(&counter);
  // Short work: no window.
  std::unique_ptr<QThread> quick(QThread::create([] { QThread::msleep(30); }));
  quick->start();
  // The work takes 30 milliseconds against a delay of 400, so the wait ends before the window is
  // due.
  form.WaitFor(*quick, 400);
  EXPECT_TRUE(quick->isFinished());
  EXPECT_EQ(shown, 0);
  // Long work: the window with its text and its moving bar, gone at the end.
  std::unique_ptr<QThread> slow(QThread::create([] { QThread::msleep(1500); }));
  bool seen = false;
  // Fires at 900 milliseconds, after the delay of 400 and before the work ends at 1500. It can
  // only run if WaitFor keeps processing events; otherwise seen stays false.
  QTimer::singleShot(900, &form, [&] {
    seen = form.isVisible() && form.StaticLabel()->isVisible() && !form.StaticLabel()->text().isEmpty() &&
           form.MarqueeBar()->isVisible();
    EXPECT_TRUE(form.grab().save(lumora::test::BinaryDir() + "/small-progress-working.png"));
  });
  slow->start();
  form.WaitFor(*slow, 400);
  EXPECT_TRUE(slow->isFinished());
  EXPECT_TRUE(seen);
  // The count started at 0 and was not reset, so the long wait showed the window just once.
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(form.isVisible());
}

TEST(JobList, KindsAndTwoThreads)
{
  TJobList list;
  list.AddJob(jkTagging, "/m/a.mp3", "");
  list.AddJob(jkTagging, "/m/a.mp3", "");
  list.AddJob(jkSubtrack, "/m/b.mp3", "/tmp/x.ID32");
  // Duplicates are kept, and one call removes only the first match. Of the jobs with indexes 0, 1
  // and 2 it takes 0, leaving 1 and 2 at positions 0 and 1.
  list.RemoveJob(jkTagging, "/m/a.mp3");
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(0).Index, 1); // keeps the index it was added with
  // An empty name matches on kind alone. The result is the position, here 1, and not the stored
  // index, which is 2.
  EXPECT_EQ(list.IndexOfJob(jkSubtrack, ""), 1);
  // Kind and name must both match; this name is only in the list as a tagging job.
  EXPECT_EQ(list.IndexOfJob(jkSubtrack, "/m/a.mp3"), -1);
  EXPECT_TRUE(list.HasTaggingJob());
  EXPECT_FALSE(list.HasAddingJob());
  {
    TScriptedMessageBoxService messages;
    EXPECT_TRUE(list.AreNamesInJobs({"/m/b.mp3"}, true));
    EXPECT_EQ(messages.Asked().size(), 1);
  }
  // No job of this kind exists, so nothing is removed.
  list.DeleteKind(jkSynchronizing);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.JobListing(), (QStringList{"Job: Tagging file:/m/a.mp3", "Job: Pending Subtrack update:/m/b.mp3"}));
  list.Clear();

  // Both threads use the same names on one list and differ only in kind. Each must find its own
  // job right after adding it, whatever the other thread is removing at that moment.
  auto work = [&](quint8 kind) {
    for (int i = 0; i < 500; ++i) {
      const QString name = QString("/f/%1").arg(i);
      list.AddJob(kind, name, "");
      EXPECT_GE(list.IndexOfJob(kind, name), 0);
      list.RemoveJob(kind, name);
    }
  };
  std::thread a(work, jkTagging), b(work, jkAddingFiles);
  a.join();
  b.join();
  EXPECT_FALSE(list.HasJobs());
}

TEST(DSADialogs, TickedAndUntickedCloses)
{
  // Hyphens become spaces, and the next check shows a closing question mark being dropped.
  EXPECT_EQ(DSAStripIdent("Enqueue-File-Winamp", false), "Enqueue File Winamp");
  EXPECT_EQ(DSAStripIdent("Delete the files?", false), "Delete the files");
  // Sets the tick and clicks No in the box that opens next. It must be called before the question
  // is asked, because asking blocks until the box is closed.
  auto answer = [](bool tick) {
    QTimer::singleShot(0, [tick] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      auto *check = box->findChild<QCheckBox *>("__DSA_CheckBox");
      ASSERT_NE(check, nullptr);
      check->setChecked(tick);
      box->button(QMessageBox::No)->click();
    });
  };
  // The dialog of its own, and the one asked through the program's message service.
  TLumoraMessageBoxService widgets;
  const std::function<int()> asks[] = {
      [] { return DSAMessageDlgEx("Close?", mtConfirmation, mbYes | mbNo, 0, "", "Tag Editor Close", mrYes); },
      [&widgets] {
        // The service is a local object, so the one installed before is put back as soon as the
        // answer is in.
        IMessageBoxService *previous = InstalledMessageBoxService();
        InstallMessageBoxService(&widgets);
        const int result =
            DSAServiceMessageDlgEx("Close?", mtConfirmation, mbYes | mbNo, "", "Tag Editor Close", mrYes);
        InstallMessageBoxService(previous);
        return result;
      }};
  for (const std::function<int()> &ask : asks) {
    // Makes the question appear again. The second round needs this, as the first one ends with the
    // question silenced.
    DSAIdentsSetState("", "Tag Editor Close", true);
    answer(false);
    EXPECT_EQ(ask(), mrNo);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Tessolvane Design\\Lumora 2007\\DSADialogs\\Tag Editor Close", false));
    EXPECT_FALSE(registry.ReadBool("DontShow"));
    answer(true);
    EXPECT_EQ(ask(), mrNo);
    EXPECT_TRUE(registry.ReadBool("DontShow"));
    // Silenced: the default answer, no dialog.
    EXPECT_EQ(ask(), mrYes);
  }
  // A service without the box (a test's, a headless run) is asked the question; nothing is ticked.
  DSAIdentsSetState("", "Tag Editor Close", true);
  {
    TScriptedMessageBoxService answers({mrNo});
    // The scripted answer mrNo differs from the default mrYes, which proves that the service was
    // really asked.
    EXPECT_EQ(DSAServiceMessageDlgEx("Close?", mtConfirmation, mbYes | mbNo, "", "Tag Editor Close", mrYes), mrNo);
    EXPECT_EQ(answers.Asked(), QStringList{"Close?"});
  }
  EXPECT_TRUE(DSAIdentsGetState("", "Tag Editor Close"));

  // A text without a letter of the code page is still asked, without the box.
  QTimer::singleShot(0, [] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->findChild<QCheckBox *>("__DSA_CheckBox"), nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  // The default is mrNo and the click is Yes, so mrYes can only come from the box.
  EXPECT_EQ(DSAMessageDlg(QString::fromUtf8("削除しますか？"), mtConfirmation, mbYes | mbNo, 0, mrNo), mrYes);
}

TEST(ProgramPictures, EveryDialogAndProgressPictureIsThere)
{
  const char *dialogs[] = {
      "ACTIONMANAGER", "ADDAUDIOCD", "ADDDBPICTURES", "ADDTODB",      "ALBUM",        "ALBUMPROPERTIES",
      "APPLICATIONS",  "BACKUP",     "BUG",           "CAPITALIZER",  "CATEGORY",     "CDB",
      "CDRIPPER",      "CLOCK",      "COLUMNS",       "DBMANAGEMENT", "FRW",          "GETALBUM",
      "LIBRARY",       "MLW",        "MPGA",          "MTP",          "PICTURE",      "PLAYLIST",
      "PLSIMPORT",     "PLUGIN",     "QUERYBUILDER",  "RESTORE",      "SELECTFIELDS", "SETTINGS",
      "SFV",           "SUBTRACK",   "SYNCHRONIZE",   "TAGEDITOR",    "TEMPLATES",    "TRANSCODE",
      "VIEWALBUM",     "VOLUME",     "WIZARD"};
  for (const char *name : dialogs) {
    const QImage picture = LoadProgramPicture("DLG", name);
    EXPECT_EQ(picture.size(), QSize(32, 32)) << name;
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << name << " is drawn transparent";
  }
  // Type and name are found in lower case as well.
  EXPECT_EQ(LoadProgramPicture("dlg", "settings").size(), QSize(32, 32));
  // A missing picture is an exception and not an empty image.
  EXPECT_THROW(LoadProgramPicture("DLG", "NOSUCHPICTURE"), std::runtime_error);

  // Every progress kind shows a 40 x 40 picture.
  LoadNativeLanguage();
  TNewProgressForm::ShowProgressForm(1, 0, false, nullptr);
  for (quint8 kind = 0; kind <= 33; ++kind) {
    // Each call reuses the open window and swaps its picture, for the kinds 0 to 33.
    TNewProgressForm::ShowProgressForm(1, kind, false, nullptr);
    const QPixmap picture = TNewProgressForm::Instance()->ProgressImage()->pixmap();
    EXPECT_EQ(picture.size(), QSize(40, 40)) << int(kind);
  }
  TNewProgressForm::CloseProgressForm();

  TVXAHeaderPanel header;
  header.SetResName("WIZARD");
  EXPECT_EQ(header.Image().size(), QSize(32, 32));
}

// Runs one table of checks over four windows that work in the background, then looks closer at the
// tag window and the adding window.
TEST(ProgressForms, WorkerWindowsHideAndFreeThemselves)
{
  LoadNativeLanguage();
  TLumoraSession &session = *TLumoraSession::GetSession();
  // One row per window. Make is a factory because the windows may delete themselves; Flag and
  // SetFlag reach the session's matching shown flag and do nothing for the update wait, which has
  // none.
  struct TCase
  {
    std::function<TWorkerProgressForm *()> Make;
    const char *Caption;
    QSize Size;
    bool HasButtons;
    std::function<bool()> Flag;
    std::function<void()> SetFlag;
  };
  const TCase cases[] = {
      {[] { return new TTagProgressForm; }, "Please wait - Applying tags to your files", QSize(501, 278), true,
       [&] { return session.TagProgressWindowShown(); }, [&] { session.SetTagProgressWindowShown(true); }},
      {[] { return new TUpdateWaitForm; }, "Waiting for update", QSize(501, 248), false, [] { return false; }, [] {}},
      {[] { return new TSyncProgressForm; }, "Please wait - Synchronizing files", QSize(501, 336), true,
       [&] { return session.SyncProgressShown(); }, [&] { session.SetSyncProgressShown(true); }},
      {[] { return new TAddToDBProgressForm; }, "Please wait - Adding files to your Database", QSize(501, 336), true,
       [&] { return session.AddProgressWindowShown(); }, [&] { session.SetAddProgressWindowShown(true); }},
  };
  for (const TCase &c : cases) {
    QPointer<TWorkerProgressForm> form = c.Make();
    EXPECT_EQ(form->windowTitle(), c.Caption);
    EXPECT_EQ(form->size(), c.Size);
    EXPECT_EQ(form->GroupBox1()->title(), " Progress ");
    EXPECT_TRUE(form->CurrentStatusDynamicLabel()->text().isEmpty());
    EXPECT_EQ(form->ProgressImage()->pixmap().size(), QSize(40, 40)) << c.Caption;
    EXPECT_EQ(form->CloseButton() != nullptr, c.HasButtons) << c.Caption;
    // Set by hand so that finding it false later proves that closing the window cleared it.
    c.SetFlag();
    form->show();
    // Escape hides the windows the user may hide, like their close box; the wait cannot be ended.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &escape);
    // Performs the deletion that closing has queued; without it the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c.HasButtons) {
      EXPECT_TRUE(form.isNull()) << c.Caption << " frees itself when closed";
      EXPECT_FALSE(c.Flag()) << c.Caption << " tells its owner first";
    } else {
      ASSERT_FALSE(form.isNull());
      EXPECT_TRUE(form->isVisible());
      // This window ignored Escape and still exists, so the test has to delete it.
      delete form;
    }
  }

  // Hide is the same as the close box; the work goes on.
  QPointer<TTagProgressForm> tags = new TTagProgressForm;
  session.SetTagProgressWindowShown(true);
  tags->show();
  tags->SetProgress(3, 10);
  EXPECT_EQ(tags->ProgressBar()->maximum(), 10);
  EXPECT_EQ(tags->ProgressBar()->value(), 3);
  EXPECT_EQ(tags->CurrentStatusDynamicLabel()->text(), "File 3 of 10");
  saveShot(*tags, "tagprogress");
  // An unknown maximum hides the bar and, unlike in the small window, both buttons are gone as
  // well.
  tags->SetProgress(0, -1);
  EXPECT_FALSE(tags->ProgressBar()->isVisible());
  EXPECT_FALSE(tags->CloseButton()->isVisible());
  EXPECT_FALSE(tags->CancelButton()->isVisible());
  // Called directly, since the button is hidden by now.
  tags->CloseButtonClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(tags.isNull());
  EXPECT_FALSE(session.TagProgressWindowShown());

  // The adding window drives both bars; once hiding is disabled it cannot be hidden at all.
  TAddToDBProgressForm adding;
  // The window is a local object, so closing must not delete it.
  adding.setAttribute(Qt::WA_DeleteOnClose, false);
  adding.show();
  adding.CurrentStatusDynamicLabel()->setText("scanning");
  adding.SetProgress(5, 20);
  for (QProgressBar *bar : {adding.ProgressBar(), adding.TotalProgressBar()}) {
    EXPECT_EQ(bar->maximum(), 20);
    EXPECT_EQ(bar->value(), 5);
  }
  // SetProgress clears the status text that was set before it.
  EXPECT_TRUE(adding.CurrentStatusDynamicLabel()->text().isEmpty());
  // Takes away both buttons and makes Escape harmless, while the window stays open.
  adding.DisableHiding();
  EXPECT_TRUE(adding.isVisible());
  EXPECT_FALSE(adding.CloseButton()->isVisible());
  EXPECT_FALSE(adding.CancelButton()->isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&adding, &escape);
  EXPECT_TRUE(adding.isVisible());
}
