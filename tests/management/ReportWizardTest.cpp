// The report wizard offscreen: where it starts, the way between its pages, the file list's limit,
// saving a report under the template's extension, finishing without a saved report, and a preview
// in which a tag's script cannot run.

#include "ReportFixture.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/reports/ReportWizardUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

// Drives the report wizard through its pages and buttons, with a scripted service answering the
// message boxes. SetUp creates the global object before the translations, the template folder and
// the settings are used, and TearDown frees it before the base fixture is torn down. Wizard builds
// and shows a dialog over the fixture's two tracks, and SelectTemplate picks a template on its
// result page. The tests then move with GoNext and GoBack or press the save and preview buttons,
// and check the page index, the files written and the messages asked.
class ReportWizard : public ReportFixture
{
protected:
  void SetUp() override
  {
    ReportFixture::SetUp();
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(SourceDir() + "/resources/languages/native.xml", QString());
    Templates = L2Global()->GetReportWizardTemplateFolder();
    // A new wizard starts from these two settings, so a value left in them would change the
    // template and the destination that a test begins with.
    L2Global()->Settings().SetRecentTemplate(QString());
    L2Global()->Settings().SetRecentSavedFilepath(QString());
    const int album = AddAlbum(QStringLiteral("Blue Train"));
    Ids << AddListedTrack(album, QStringLiteral("John Coltrane"), QStringLiteral("Locomotion"), {{"current_track", 1}});
    // If a browser ran this title, the page would be renamed to "owned"; the preview test looks
    // for that.
    Ids << AddListedTrack(album, QStringLiteral("John Coltrane"),
                          QStringLiteral("<script>document.title='owned'</script>"), {{"current_track", 2}});
  }
  void TearDown() override
  {
    FreeL2Global();
    ReportFixture::TearDown();
  }

  // Returns a wizard that is already visible. The entries are named 0.mp3, 1.mp3 and so on, and
  // their ids alternate between the two tracks: four entries carry Ids[0], Ids[1], Ids[0], Ids[1].
  std::unique_ptr<TMLWDialog> Wizard(bool DatabaseMode, bool FileListMode, int Entries = 0)
  {
    auto wizard = std::make_unique<TMLWDialog>(nullptr, *Main, DatabaseMode, FileListMode);
    std::vector<TMLWEntry> entries;
    for (int i = 0; i < Entries; ++i)
      entries.push_back({QStringLiteral("%1.mp3").arg(i), QStringLiteral("/music"), Ids.value(i % Ids.size())});
    wizard->AddEntries(entries);
    // Without entries the wizard's own choice between database and selection is left alone.
    if (Entries > 0)
      wizard->ChoosePage()->SetDatabaseChosen(DatabaseMode);
    wizard->show();
    QCoreApplication::processEvents();
    return wizard;
  }

  // The ASSERT leaves only this helper: a calling test goes on after a failure, though it is
  // marked as failed.
  void SelectTemplate(TMLWResultPageFrame &Page, const QString &Name)
  {
    Page.FillTemplateList(TMLWResultPageFrame::TemplateType(Name), Templates + Name);
    ASSERT_EQ(Page.SelectedTemplate(), Templates + Name);
  }

  QString Templates;
  // The detail ids in the order of adding: "Locomotion" first, then the title with the script.
  QList<int> Ids;
};

// Index 0 is the page that chooses between database and selection, 1 the page that follows the
// database choice and 2 the result page.
TEST_F(ReportWizard, StartsOnThePageItsCommandNamesAndGoesBackByTheChoice)
{
  EXPECT_EQ(Wizard(true, false)->GetPageIndex(), 1);
  EXPECT_EQ(Wizard(false, false)->GetPageIndex(), 1); // no selection
  EXPECT_EQ(Wizard(true, false, 2)->GetPageIndex(), 1);
  EXPECT_EQ(Wizard(false, true, 2)->GetPageIndex(), 2);

  auto wizard = Wizard(false, false, 2);
  EXPECT_EQ(wizard->GetPageIndex(), 0);
  EXPECT_TRUE(wizard->ChoosePage()->SelectionRadio()->isChecked());
  EXPECT_TRUE(wizard->ChoosePage()->List()->isEnabled());
  // With the selection chosen, page 1 is skipped in both directions; with the database chosen
  // below, the way leads through it.
  wizard->GoNext();
  EXPECT_EQ(wizard->GetPageIndex(), 2);
  wizard->GoBack();
  EXPECT_EQ(wizard->GetPageIndex(), 0);
  wizard->ChoosePage()->DatabaseRadio()->click();
  EXPECT_FALSE(wizard->ChoosePage()->List()->isEnabled());
  wizard->GoNext();
  EXPECT_EQ(wizard->GetPageIndex(), 1);
  wizard->GoNext();
  EXPECT_EQ(wizard->GetPageIndex(), 2);
  wizard->GoBack();
  EXPECT_EQ(wizard->GetPageIndex(), 1);
}

TEST_F(ReportWizard, TheFileListKeepsFiveThousandEntriesAndFallsBackToTheDatabase)
{
  // The service must stand before the wizard is built, because the question about the limit is
  // asked while Wizard adds the 6000 entries.
  TScriptedMessageBoxService messages;
  auto wizard = Wizard(false, false, 6000);
  EXPECT_EQ(messages.Asked(),
            QStringList({QStringLiteral("You can not create reports based on the filelist with more then 5000 "
                                        "files. The report will contain the first 5000 files.")}));
  TMLWChooseDataPageFrame &page = *wizard->ChoosePage();
  EXPECT_EQ(page.EntryCount(), 5000);
  QString where;
  ASSERT_TRUE(wizard->GetWhereClause(where));
  // An id that occurs in several entries is repeated in the clause, as the two alternating ids
  // show.
  EXPECT_TRUE(where.startsWith(QStringLiteral("WHERE tblDetail.Detail_ID IN (%1,%2,%1,").arg(Ids[0]).arg(Ids[1])));

  page.List()->selectAll();
  EXPECT_TRUE(page.RemoveButton()->isEnabled());
  // An emptied list cannot be the source of a report, so the wizard switches to the database and
  // disables the other choice.
  page.RemoveButton()->click();
  EXPECT_EQ(page.EntryCount(), 0);
  EXPECT_FALSE(page.RemoveButton()->isEnabled());
  EXPECT_TRUE(page.DatabaseRadio()->isChecked());
  EXPECT_FALSE(page.SelectionRadio()->isEnabled());
}

TEST_F(ReportWizard, RemovingSomeEntriesKeepsTheOthersInTheirOrder)
{
  auto wizard = Wizard(false, false, 4);
  TMLWChooseDataPageFrame &page = *wizard->ChoosePage();
  // Rows 1 and 2 go, leaving 0.mp3 with Ids[0] and 3.mp3 with Ids[1]. Two neighbouring rows in the
  // middle show that the removal of one does not shift the next.
  page.List()->topLevelItem(1)->setSelected(true);
  page.List()->topLevelItem(2)->setSelected(true);
  page.RemoveButton()->click();
  EXPECT_EQ(page.EntryCount(), 2);
  ASSERT_EQ(page.List()->topLevelItemCount(), 2);
  EXPECT_EQ(page.List()->topLevelItem(0)->text(0), QStringLiteral("0.mp3"));
  EXPECT_EQ(page.List()->topLevelItem(1)->text(0), QStringLiteral("3.mp3"));
  EXPECT_EQ(page.GetIdList(), QStringLiteral("%1,%2").arg(Ids[0]).arg(Ids[1]));
  EXPECT_FALSE(page.RemoveButton()->isEnabled());
  EXPECT_TRUE(page.SelectionRadio()->isChecked());

  page.List()->topLevelItem(1)->setSelected(true);
  EXPECT_TRUE(page.RemoveButton()->isEnabled()); // the kept entries still answer the selection
}

TEST_F(ReportWizard, AnEmptySelectionRunsNoQueryAndSaysSo)
{
  TScriptedMessageBoxService messages;
  auto wizard = Wizard(false, true);
  // Forces the selection although the list is empty, which is the state under test.
  wizard->ChoosePage()->SetDatabaseChosen(false);
  QString where;
  EXPECT_FALSE(wizard->GetWhereClause(where));
  SelectTemplate(*wizard->ResultPage(), QStringLiteral("tracks.csv"));
  EXPECT_FALSE(wizard->ResultPage()->MakeReport(QString(), false));
  // One message in all, over both GetWhereClause and MakeReport.
  ASSERT_EQ(messages.Asked().size(), 1);
  EXPECT_TRUE(messages.Asked()[0].contains(QStringLiteral("no tracks")));
}

TEST_F(ReportWizard, SavingGivesTheFileTheTemplatesExtensionAndAsksBeforeReplacing)
{
  WriteFile(Templates + QStringLiteral("albums.htm"),
            "<html><body><!-- {repeat_begin(t, track)} -->{title}<br><!-- {repeat_end} --></body></html>");
  auto wizard = Wizard(false, true, 2);
  TMLWResultPageFrame &page = *wizard->ResultPage();
  SelectTemplate(page, QStringLiteral("albums.htm"));
  const QString out = Folder + QStringLiteral("/R/out.txt");
  // The folder has to exist, since a destination in a missing folder makes the save button ask for
  // a name.
  QDir().mkpath(Folder + QStringLiteral("/R"));
  QStringList proposed;
  page.ChooseFileName = [&](const QString &Proposed, const QString &) {
    proposed << Proposed;
    return out;
  };
  // Without a name, or with one whose folder is missing, the save dialog asks; the name it gives
  // takes the template's extension.
  TScriptedMessageBoxService messages({mrNo});
  // The destination says .txt, but the template is albums.htm, so the file is written with that
  // extension in capitals.
  const QString written = Folder + QStringLiteral("/R/out.HTM");
  // An empty destination is proposed as it is, while a typed one is proposed with the template's
  // extension already in place.
  for (const QString &typed : {QString(), Folder + QStringLiteral("/missing/out.txt")}) {
    proposed.clear();
    page.DestinationEdit()->setText(typed);
    page.SaveButton()->click();
    EXPECT_EQ(proposed, QStringList({typed.isEmpty() ? typed : Folder + QStringLiteral("/missing/out.HTM")}));
    EXPECT_TRUE(page.Saved());
    // Removing the file proves that it was written, and keeps the next save from meeting an
    // existing file and asking about it.
    EXPECT_TRUE(QFile::remove(written));
  }
  // A name typed into the destination is not asked for again.
  proposed.clear();
  page.DestinationEdit()->setText(out);
  page.SaveButton()->click();
  EXPECT_TRUE(proposed.isEmpty()) << proposed.join(", ").toStdString();
  EXPECT_TRUE(page.Saved());
  EXPECT_EQ(page.DestinationEdit()->text(), written);
  EXPECT_TRUE(ReadFile(written).contains("Locomotion<br>"));
  EXPECT_EQ(L2Global()->Settings().GetRecentSavedFilepath(), written);
  EXPECT_EQ(L2Global()->Settings().GetRecentTemplate(), Templates + QStringLiteral("albums.htm"));
  // The scripted No has not been used up to here, so it answers the question about replacing
  // below.
  EXPECT_TRUE(messages.Asked().isEmpty());

  // An existing file is replaced only when the user says so.
  WriteFile(written, "keep me");
  page.SaveButton()->click();
  EXPECT_EQ(messages.Asked(), QStringList({TLumoraTranslationEngine::GetInstance().GetReportWizardString(7)}));
  EXPECT_TRUE(page.SaveCancelled());
  // The refusal also takes back the saved state left by the save before it.
  EXPECT_FALSE(page.Saved());
  EXPECT_EQ(ReadFile(written), "keep me");

  // The next wizard offers the last report and its template.
  auto next = Wizard(false, true, 2);
  EXPECT_EQ(next->ResultPage()->SelectedTemplate(), Templates + QStringLiteral("albums.htm"));
  EXPECT_EQ(next->ResultPage()->DestinationEdit()->text(), written);
}

TEST_F(ReportWizard, FinishingWithoutASavedReportAsksFirst)
{
  auto wizard = Wizard(false, true, 2);
  SelectTemplate(*wizard->ResultPage(), QStringLiteral("tracks.csv"));
  {
    // Each block has a service of its own, so the messages checked belong to a single GoNext.
    TScriptedMessageBoxService messages({mrCancel});
    wizard->GoNext();
    EXPECT_EQ(messages.Asked(),
              QStringList({QStringLiteral("You haven't saved your report, do you want to do it now?")}));
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->GetPageIndex(), 2);
  }
  {
    // Yes, then cancelling the save dialog, stays on the result page as well.
    TScriptedMessageBoxService messages({mrYes});
    // An empty name stands for a cancelled save dialog.
    wizard->ResultPage()->ChooseFileName = [](const QString &, const QString &) { return QString(); };
    wizard->GoNext();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->GetPageIndex(), 2);
  }
  TScriptedMessageBoxService messages({mrNo});
  wizard->GoNext();
  EXPECT_FALSE(wizard->isVisible());
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(ReportWizard, AnHtmlPreviewRunsNoScriptOfTheTags)
{
  WriteFile(Templates + QStringLiteral("titles.html"),
            "<html><head><title>{page_title}</title></head><body>\n<!-- {repeat_begin(t, track)} -->{title}<br>\n"
            "<!-- {repeat_end} --></body></html>");
  auto wizard = Wizard(false, true, 2);
  TMLWResultPageFrame &page = *wizard->ResultPage();
  SelectTemplate(page, QStringLiteral("titles.html"));
  QEventLoop loop;
  bool finished = false;
  // Loads of other addresses also end with this signal, so only that of a local file counts as the
  // preview.
  QObject::connect(page.Browser(), &QWebEngineView::loadFinished, &loop, [&](bool) {
    if (page.Browser()->url().isLocalFile()) {
      finished = true;
      loop.quit();
    }
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  page.PreviewButton()->click();
  // A load that ended during the click has already called quit, which has no effect on a loop not
  // yet running; exec would then wait for the 20-second timer.
  if (!finished)
    loop.exec();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(page.HTMLResultPanel()->isVisible());
  EXPECT_FALSE(page.Memo()->isVisible());
  EXPECT_EQ(page.Browser()->url(), QUrl::fromLocalFile(page.PreviewFile()));
  // The script stands unescaped in the file, so it is the view that keeps it from running, and the
  // title checked next is the proof.
  EXPECT_TRUE(ReadFile(page.PreviewFile()).contains("<script>document.title='owned'</script><br>"));
  EXPECT_EQ(page.Browser()->title(), QStringLiteral("Lumora generated report"));

  // A text template shows in the text view.
  SelectTemplate(page, QStringLiteral("tracks.csv"));
  // No event loop is needed here: the text view is filled when the click returns.
  page.PreviewButton()->click();
  EXPECT_TRUE(page.Memo()->isVisible());
  EXPECT_FALSE(page.HTMLResultPanel()->isVisible());
  EXPECT_TRUE(page.Memo()->toPlainText().contains(QStringLiteral("\"Locomotion\"")));
}

} // namespace
