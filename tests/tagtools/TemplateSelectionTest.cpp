/*
 * Checks how a file name is matched against templates when several fit and the user has to pick
 * one in a modal dialog. Each test queues a step with onSelectionDialog and then calls
 * FindTemplate(true), which blocks until that step closes the dialog and then returns the chosen
 * template or kAbort. The fixture gives each test a new folder, a matcher with three known user
 * templates and a scripted message box service. Values seen inside the step are mostly stored in
 * locals and compared after the call.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "tagtools/filename/FilenameToTagUnit.h"
#include "tagtools/filename/TemplateSelectionUnit.h"

#include "RenameTestFiles.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs Step on the selection dialog as soon as it is the active modal window.
void onSelectionDialog(std::function<void(TTemplateSelectionForm &)> Step)
{
  // The timer fires inside the event loop of the modal dialog, which is the only place the step
  // can run while FindTemplate blocks. It therefore has to be started before that call.
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, Step] {
    auto *form = qobject_cast<TTemplateSelectionForm *>(QApplication::activeModalWidget());
    // The cast also gives null while another window, or none, is modal; the next tick tries again.
    if (!form || !form->isVisible())
      return;
    // Stopped before Step runs, because Step may open event loops of its own in which a further
    // tick would run it a second time. deleteLater keeps the timer, and the lambda it holds, alive
    // until this call has returned.
    poll->stop();
    poll->deleteLater();
    Step(*form);
  });
  poll->start(10);
}

QStringList listed(const TTemplateSelectionForm &Form)
{
  QStringList items;
  for (int i = 0; i < Form.TemplatesListView()->topLevelItemCount(); ++i)
    items << Form.TemplatesListView()->topLevelItem(i)->text(0);
  return items;
}

class TemplateSelection : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { renametest::StartProgram(); }
  void SetUp() override
  {
    Folder = lumora::test::MakeTempDir(QStringLiteral("fn2tdialog")) + QLatin1Char('/');
    // Set explicitly because the expected values depend on it.
    L2Global()->Settings().SetGreedyMode(false);
    InstallMessageBoxService(&Answers);
    Matcher = std::make_unique<TFilenameToTag>(nullptr, false, Folder);
    // The first two templates hold the same codes in the same order and differ only in the
    // separators. The user's templates are put before the built-in ones, and that order decides
    // which of several equal matches comes first.
    Matcher->UserTemplates = {QStringLiteral("%art - %alb - %tit"), QStringLiteral("%art-%alb-%tit"),
                              QStringLiteral("%art - %tit - %sti")};
    Matcher->AllTemplates = Matcher->UserTemplates + Matcher->BuiltInTemplates;
    // The name has four parts, so a template with three codes fits only if one code takes two of
    // them.
    Matcher->SetFileName(QStringLiteral("A - B - C - D.mp3"));
  }
  void TearDown() override
  {
    Matcher.reset();
    // The installed service is a member of this fixture and must not stay installed after the
    // fixture is destroyed.
    InstallMessageBoxService(nullptr);
  }

  QString Folder;
  TScriptedMessageBoxService Answers;
  std::unique_ptr<TFilenameToTag> Matcher;
};

TEST_F(TemplateSelection, OffersEachSignatureOnceAndShowsTheValuesTheCallerWillRead)
{
  // Without the dialog the first of the equally good templates is taken.
  EXPECT_EQ(Matcher->FindTemplate(false), QStringLiteral("%art - %alb - %tit"));
  QStringList offered;
  QString artist, title;
  // Both flags start as the opposite of what is expected, so a step that never ran fails the test.
  bool okBefore = true, okAfter = false;
  onSelectionDialog([&](TTemplateSelectionForm &Form) {
    offered = listed(Form);
    okBefore = Form.OkBtn()->isEnabled();
    EXPECT_EQ(Form.FilenameEdit()->text(), QStringLiteral("A - B - C - D"));
    EXPECT_TRUE(Form.AlwaysUseTemplateCheck()->isHidden());
    Form.TemplatesListView()->setCurrentItem(Form.TemplatesListView()->topLevelItem(0));
    artist = Form.ShownValue(QStringLiteral("%art"));
    title = Form.ShownValue(QStringLiteral("%tit"));
    okAfter = Form.OkBtn()->isEnabled();
    renametest::shot(Form, QStringLiteral("fn2t-multiple-templates-found"));
    // Row 0 was only looked at; the result must be the row that is current when OK is clicked.
    Form.TemplatesListView()->setCurrentItem(Form.TemplatesListView()->topLevelItem(1));
    Form.OkBtn()->click();
  });
  EXPECT_EQ(Matcher->FindTemplate(true), QStringLiteral("%art - %tit - %sti"));
  // "%art-%alb-%tit" and the built-in template with the same codes are not offered again.
  EXPECT_EQ(offered, QStringList({QStringLiteral("%art - %alb - %tit"), QStringLiteral("%art - %tit - %sti")}));
  EXPECT_FALSE(okBefore);
  EXPECT_TRUE(okAfter);
  // Not greedy, as the caller matches.
  EXPECT_EQ(artist, QStringLiteral("A"));
  // "%art - %alb - %tit" takes "A" and "B" from "A - B - C - D" and leaves the rest, "C - D", to
  // the last code.
  EXPECT_EQ(title, QStringLiteral("C - D"));
}

TEST_F(TemplateSelection, ATypedTemplateIsCheckedSavedAndChosen)
{
  bool greenForFit = false, redForMiss = false, saveWhileRed = true;
  QString shownTitle;
  onSelectionDialog([&](TTemplateSelectionForm &Form) {
    Form.TemplatesListView()->setCurrentItem(Form.TemplatesListView()->topLevelItem(0));
    Form.UserDefinedEdit()->setText(QStringLiteral("%ctr - %tit"));
    // isHidden reads the image's own state, whether or not the windows around it are shown.
    redForMiss = !Form.RedImage()->isHidden() && Form.GreenImage()->isHidden();
    saveWhileRed = Form.SaveTemplateButton()->isEnabled();
    // Typing a template drops the selection in the list, so there is one candidate at a time.
    EXPECT_TRUE(Form.TemplatesListView()->selectedItems().isEmpty());
    Form.UserDefinedEdit()->clear();
    // Four codes for four parts: %art is "A", %sti "B", %alb "C" and %tit "D".
    Form.UserDefinedEdit()->setText(QStringLiteral("%art - %sti - %alb - %tit"));
    greenForFit = !Form.GreenImage()->isHidden() && Form.RedImage()->isHidden();
    shownTitle = Form.ShownValue(QStringLiteral("%tit"));
    EXPECT_EQ(Form.ShownValue(QStringLiteral("%sti")), QStringLiteral("B"));
    ASSERT_TRUE(Form.SaveTemplateButton()->isEnabled());
    Form.SaveTemplateButton()->click();
    // With no row selected, OK hands back the typed text.
    Form.OkBtn()->click();
  });
  EXPECT_EQ(Matcher->FindTemplate(true), QStringLiteral("%art - %sti - %alb - %tit"));
  EXPECT_TRUE(redForMiss);
  EXPECT_FALSE(saveWhileRed);
  EXPECT_TRUE(greenForFit);
  EXPECT_EQ(shownTitle, QStringLiteral("D"));
  // A second reader on the same folder shows that the template was stored on disk and not just
  // added to the open matcher's list.
  TFilenameToTagSubClass reader(false, Folder);
  EXPECT_TRUE(reader.UserTemplates.contains(QStringLiteral("%art - %sti - %alb - %tit")));
}

TEST_F(TemplateSelection, CancelAsksAndNoKeepsTheDialogOpen)
{
  // The answers are used in order: the first click on Abort gets No and leaves the dialog open,
  // the second gets Yes and closes it.
  Answers.SetAnswers({mrNo, mrYes});
  bool openAfterNo = false;
  onSelectionDialog([&](TTemplateSelectionForm &Form) {
    Form.AbortBtn()->click();
    openAfterNo = Form.isVisible();
    Form.AbortBtn()->click();
  });
  EXPECT_EQ(Matcher->FindTemplate(true), TFilenameToTag::kAbort);
  EXPECT_TRUE(openAfterNo);
  const QString question = L2TranslationEngine().GetCategoryString(QStringLiteral("Misc Strings"), 95);
  EXPECT_EQ(Answers.Asked(), QStringList({question, question}));

  // Closing the window instead of clicking Abort has to end in the same result.
  onSelectionDialog([](TTemplateSelectionForm &Form) { Form.close(); });
  EXPECT_EQ(Matcher->FindTemplate(true), TFilenameToTag::kAbort);
}

} // namespace
