/*
 * Exercises the auto enqueue dialog and the random track dialog through their controls, without a
 * database: volumes are loaded as fixed rows and filters are judged by the SQL they produce. For
 * auto enqueue, a mode stored in the settings decides what a new form shows, and Save writes back
 * to the settings, the session and a filter file that the next form reads. For random tracks,
 * GetCondition joins volumes, filter and rating into one SQL condition, which the OK button
 * requires.
 */
#include "browser/filters/VXADropDownTreeUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "playlists/dialogs/PlaylistAutoEnqueueFormUnit.h"
#include "viewkit/query/QueryControllerUnit.h"
#include "viewkit/query/QueryFieldClassesUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "playlists/dialogs/RandomSongSelectionFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXASpinEx.h"

#include "TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace EnqueueDialogsTest_cpp {

class EnqueueDialogs : public ::testing::Test
{
protected:
  // The globals are created if no one has done so yet, and this suite does not free them. The
  // resource module is static because its registered pointer has to stay valid after this function
  // returns.
  static void SetUpTestSuite()
  {
    if (!L2Global())
      CreateL2Global({QStringLiteral("lumorastudio")});
    static TResourceDataModule resources;
    SetResourceDataModule(&resources);
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
  }
  // The filter file outlives a form by design, so a file left by an earlier test would otherwise
  // load into the next one.
  void SetUp() override { QFile::remove(TPlaylistAutoEnqueueForm::FilterFileName()); }
  static TRegLumora &settings() { return L2Global()->Settings(); }
  static TLumoraSession &session() { return L2Global()->Session(); }
  // Two volumes of one library, ids 1 and 2.
  static void fillVolumes(TVXADropDownTree &Tree)
  {
    // The fifth value of each row is the volume id, which SetCheckedVolumes and the SQL refer to.
    Tree.DropDownForm()->LoadRows({{"Music", "Disc A", 0, 1, 1, 0}, {"Music", "Disc B", 0, 1, 2, 0}});
    Tree.HideAllVolumesEntry();
  }
  static void chooseArtistFilter(TVXAFilterControl &Filter, const QString &Text)
  {
    // The index in the list is one less than the position the controller returns.
    Filter.FieldList()->setCurrentIndex(GetQueryFieldDataController().GetFilterFieldPosition("tblDetail.artist") - 1);
    Filter.TextBox()->setText(Text);
  }
  static QString filterSql(const TVXAFilterControl &Filter)
  {
    QString text;
    TQueryController::GetFieldSQL(Filter.GetQueryField(), text);
    return text;
  }
};

TEST_F(EnqueueDialogs, AutoEnqueueShowsThePanelOfTheStoredMode)
{
  // Modes 3, 6, 4 and 8 each bring up their panel and mode 1 has none. The stored value 0 belongs
  // to no button and falls back to mode 1.
  const struct
  {
    int Stored;
    const char *Panel; // nullptr: none shown
    int Checked;
  } cases[] = {{3, "NoOptionsPanel", 3}, {6, "TracksPanel", 6}, {4, "RandomTracksPanel", 4},
               {8, "FromQueryPanel", 8}, {1, nullptr, 1},       {0, nullptr, 1}};
  for (const auto &c : cases) {
    settings().SetAutoEnqueueMode(c.Stored);
    // A new form for each case, since the stored mode is taken over when the form is built.
    TPlaylistAutoEnqueueForm form(settings(), session(), nullptr);
    EXPECT_EQ(form.Mode(), c.Checked) << c.Stored;
    QWidget *shown = form.ShownPanel();
    if (c.Panel)
      EXPECT_TRUE(shown && shown->objectName() == QLatin1String(c.Panel)) << c.Stored;
    else
      EXPECT_EQ(shown, nullptr) << c.Stored;
  }
  // A click moves from one panel to the next.
  settings().SetAutoEnqueueMode(1);
  TPlaylistAutoEnqueueForm form(settings(), session(), nullptr);
  // Panels are shared: mode 5 shows the same one as mode 6 above, and mode 2 the same one as mode
  // 3.
  form.ModeButton(5)->click();
  ASSERT_TRUE(form.ShownPanel());
  EXPECT_EQ(form.ShownPanel()->objectName(), "TracksPanel");
  form.ModeButton(2)->click();
  EXPECT_EQ(form.ShownPanel()->objectName(), "NoOptionsPanel");
}

TEST_F(EnqueueDialogs, AutoEnqueueKeepsTheFilterOfRandomTracksInItsFileAndTheSettings)
{
  const QString file = TPlaylistAutoEnqueueForm::FilterFileName();
  settings().SetAutoEnqueueMode(4);
  QString sql;
  {
    TPlaylistAutoEnqueueForm form(settings(), session(), nullptr);
    fillVolumes(*form.VolumeTree());
    form.VolumeTree()->SetCheckedVolumes("2");
    form.CountEdit()->SetValue(7);
    form.RetainList()->setCurrentIndex(5);
    form.RatingList()->setCurrentIndex(4);
    chooseArtistFilter(*form.FilterControl(), "Drivers");
    // Taken before Save, so that the settings and the reopened form can be compared with what the
    // control held at that moment.
    sql = filterSql(*form.FilterControl());
    form.Save();
  }
  ASSERT_TRUE(QFile::exists(file));
  // xmllint ends with 0 when the file is well-formed XML.
  EXPECT_EQ(lumora::test::RunProgram("xmllint", {"--noout", file}), 0);
  QByteArray out;
  // One XPath expression joins the id, the description, the help text and the number of fields
  // into a single line; trimmed() drops the line break that xmllint adds.
  ASSERT_EQ(lumora::test::RunProgram("xmllint",
                                     {"--xpath",
                                      "concat(/template/@id,'|',/template/@description,'|',/template/helptext/"
                                      "@content,'|',count(/template/fields/field))",
                                      file},
                                     &out),
            0);
  EXPECT_EQ(QString::fromUtf8(out).trimmed(), "#Lumora2_dbq|Auto Enqueue Filter|AutoStored Query|1");
  EXPECT_TRUE(sql.contains("tblDetail.artist")) << sql.toStdString();
  EXPECT_EQ(settings().GetAutoEnqueueSQLRandomTrack(), sql);
  EXPECT_EQ(settings().GetAutoEnqueueMode(), 4);
  // The running session has to take up the new mode as well, not just the stored settings.
  EXPECT_EQ(session().AutoEnqueueMode(), 4);
  EXPECT_EQ(settings().GetAutoEnqueueNumTracks(), 7);
  EXPECT_EQ(settings().GetAutoEnqueueRetainTracks(), 5);
  // The plain list index is stored here, whereas the random track dialog turns the same index into
  // 102 for its SQL.
  EXPECT_EQ(settings().GetAutoEnqueueMinimumRating(), 4);
  EXPECT_EQ(settings().GetAutoEnqueueFilterVolumes(), "2");

  // Opened again, the filter reads back from the file.
  {
    TPlaylistAutoEnqueueForm form(settings(), session(), nullptr);
    EXPECT_EQ(filterSql(*form.FilterControl()), sql);
    EXPECT_EQ(form.RatingList()->currentIndex(), 4);
  }
  // Another mode leaves the filter alone; mode 4 without a condition removes it.
  {
    TPlaylistAutoEnqueueForm form(settings(), session(), nullptr);
    form.ModeButton(2)->click();
    form.Save();
  }
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(settings().GetAutoEnqueueSQLRandomTrack(), sql);
  EXPECT_EQ(settings().GetAutoEnqueueMode(), 2);
  {
    TPlaylistAutoEnqueueForm form(settings(), session(), nullptr);
    // The step before stored mode 2, so mode 4 must be chosen again before an empty filter can
    // remove the file.
    form.ModeButton(4)->click();
    form.FilterControl()->Reset();
    form.Save();
  }
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(settings().GetAutoEnqueueSQLRandomTrack(), "");
  // A damaged file leaves the filter empty instead of failing the dialog.
  lumora::test::WriteFile(file, "<template");
  TPlaylistAutoEnqueueForm form(settings(), session(), nullptr);
  EXPECT_EQ(form.FilterControl()->GetQueryField(), nullptr);
}

TEST_F(EnqueueDialogs, RandomTracksConditionJoinsVolumesFilterAndRatingFloor)
{
  TRandomSongSelectionForm form(nullptr);
  fillVolumes(*form.VolumeTree());
  // With no volume checked, no filter and rating index 0 there is nothing to join, and the
  // condition is empty.
  EXPECT_EQ(form.GetCondition(), "");
  // The ten steps of the list are spread over ratings up to 255, 25.5 for each: index 10 gives 255
  // and index 4 below gives 102.
  form.RatingList()->setCurrentIndex(10);
  EXPECT_EQ(form.GetCondition(), "(tblDetail.rating >= 255)");
  // Several volumes are joined with OR inside their own brackets, so that the AND of the filter
  // and the rating applies to the group as a whole.
  form.VolumeTree()->SetCheckedVolumes("1,2");
  chooseArtistFilter(*form.FilterControl(), "Drivers");
  form.RatingList()->setCurrentIndex(4);
  const QString filter = filterSql(*form.FilterControl());
  ASSERT_FALSE(filter.isEmpty());
  EXPECT_EQ(form.GetCondition(),
            "((tblVolumes.Volume_ID=1) OR (tblVolumes.Volume_ID=2)) AND " + filter + " AND (tblDetail.rating >= 102)");
  form.RatingList()->setCurrentIndex(0);
  form.FilterControl()->Reset();
  // Parts that are not set leave no AND behind.
  EXPECT_EQ(form.GetCondition(), "((tblVolumes.Volume_ID=1) OR (tblVolumes.Volume_ID=2))");
}

TEST_F(EnqueueDialogs, RandomTracksRefusesOkWithoutAConditionOrACount)
{
  // Answers message boxes in place of a user and notes their texts; a real box would hold up the
  // click on OK.
  TScriptedMessageBoxService boxes;
  TRandomSongSelectionForm form(nullptr);
  // OK depends on the count alone. A missing condition is noticed only on the click, which then
  // asks for one and keeps the dialog open.
  EXPECT_TRUE(form.OkButton()->isEnabled());
  form.CountEdit()->SetValue(0);
  EXPECT_FALSE(form.OkButton()->isEnabled());
  form.CountEdit()->SetValue(5);
  EXPECT_TRUE(form.OkButton()->isEnabled());
  // The form has to be visible first, or the check that it stays open after the refused click
  // would mean nothing.
  form.show();
  form.OkButton()->click();
  EXPECT_TRUE(form.isVisible()) << "the dialog stays without a condition";
  EXPECT_EQ(boxes.Asked(),
            QStringList({"Please specify the argument(s) to select \rthe tracks you would like to randomly enqueue."}));
  // A rating floor alone is condition enough, so the same click now closes the dialog as accepted.
  form.RatingList()->setCurrentIndex(2);
  form.OkButton()->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace EnqueueDialogsTest_cpp
