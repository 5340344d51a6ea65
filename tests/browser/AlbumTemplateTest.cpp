// Album-browser templates, the album filter's condition and its stored state, and the dialog
// "Album Sorting and Grouping".

#include "AlbumBrowserFixture.h"

#include "browser/album/AlbumBrowserSortFormUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "TestEnvironment.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace AlbumTemplateTest_cpp {

// Writes template files into the test folder and reads them back through TAlbumBrowserTemplate, so
// each test can state just the part of the XML it is about.
class AlbumTemplates : public AlbumBrowserFixture
{
protected:
  // Returns the full path so that a call can be nested in Read. The file is closed when the local
  // QFile goes out of scope, before the caller opens it, and Truncate lets a name be used again.
  QString Write(const char *Name, const QString &Text)
  {
    const QString file = Folder + QLatin1Char('/') + QLatin1String(Name);
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(Text.toUtf8());
    return file;
  }
  // A template file with the grouping line, the sort lines and the active field given.
  QString Template(const char *Name, const QString &Grouping, const QString &Sorts,
                   const QString &Active = "<active-field value=\"tblAlbums.AlbumArtist\"/>")
  {
    // Eight visual fields are written, each with the value 5, so a test can tell values read from
    // the file from those of a default record.
    return Write(Name, "<?xml version=\"1.0\"?><template id=\"#lumora_albumbrowser\" description=\"T\" version=\"1\">" +
                           Grouping + "<sort-fields>" + Sorts + "</sort-fields><visual-fields>" +
                           QString("<visual-fields value=\"5\"/>").repeated(8) + "</visual-fields>" + Active +
                           "</template>");
  }
  // Raw keeps the column names as the file has them; without it the session's setting for sort
  // orders may replace the album name by its sort order. A file that is not accepted does not show
  // as an error here but as the default record.
  static TAlbumBrowserTemplateRecord Read(const QString &File, bool Raw = true)
  {
    TAlbumBrowserTemplate file;
    file.LoadFromFile(File, Raw);
    return file.GetTemplateRecord();
  }
  // An independent parser judges the file, so an escaping mistake that our own writer and reader
  // share still shows. Exit code 0 means well-formed.
  static bool XmllintAccepts(const QString &File)
  {
    return lumora::test::RunProgram("xmllint", {"--noout", File}) == 0;
  }
};

// A template is accepted only with its three sort fields, so an unused one is written with an
// empty value instead of being left out.
const QString kThreeSorts =
    "<sort-field value=\"tblAlbums.AlbumArtist\" ascending=\"1\"/><sort-field value=\"tblAlbums.ReleaseYear\" "
    "ascending=\"0\"/><sort-field value=\"\" ascending=\"0\"/>";

TEST_P(AlbumTemplates, TheOrderByClauseGroupsFirstAndNamesEveryColumnOnce)
{
  TAlbumBrowserTemplateRecord record;
  record.Grouping = "tblDetail.genre";
  record.GroupingAscending = true;
  record.Sort1 = "tblAlbums.AlbumArtist";
  record.Sort1Ascending = true;
  // Sort2Ascending is not set and stays false, which gives the DESC below. The third sort is empty
  // and adds nothing to the clause.
  record.Sort2 = "tblAlbums.ReleaseYear";
  EXPECT_EQ(TAlbumBrowserTemplate::BuildOrderBy(record).toStdString(),
            "ORDER BY tblDetail.genre,tblAlbums.AlbumArtist,tblAlbums.ReleaseYear DESC");
  EXPECT_EQ(TAlbumBrowserTemplate::BuildOrderBy(TAlbumBrowserTemplate::Defaults()).toStdString(),
            "ORDER BY tblAlbums.AlbumSortOrder,tblAlbums.AlbumSubtitle DESC");
  // The first sort now repeats the grouping column. It is skipped the second time, so genre,
  // genre, year becomes genre, year.
  record.Sort1 = "tblDetail.genre";
  EXPECT_EQ(TAlbumBrowserTemplate::BuildOrderBy(record).toStdString(),
            "ORDER BY tblDetail.genre,tblAlbums.ReleaseYear DESC");
}

TEST_P(AlbumTemplates, AFileThatCannotBeReadAsATemplateGivesTheDefaults)
{
  const TAlbumBrowserTemplateRecord defaults = TAlbumBrowserTemplate::Defaults();
  // The grouping without "ascending" reads as ascending.
  const TAlbumBrowserTemplateRecord good =
      Read(Template("good.xml", "<grouping value=\"tblDetail.genre\"/>", kThreeSorts));
  // A file that is accepted comes first: it shows that the defaults expected further down come
  // from the faults in those files and not from a template that can never be read.
  EXPECT_EQ(good.Grouping.toStdString(), "tblDetail.genre");
  EXPECT_TRUE(good.GroupingAscending);
  EXPECT_EQ(good.Sort2.toStdString(), "tblAlbums.ReleaseYear");
  EXPECT_FALSE(good.Sort2Ascending);
  EXPECT_EQ(good.VisualFields[7], 5);
  // Each entry breaks one rule: a sort without direction, two sorts instead of three, or a value
  // that is no known column. Column texts go into the ORDER BY clause as they are, so just known
  // ones may pass. One bad part discards the whole record: "injected.xml" has three good sorts and
  // still gives the defaults.
  const struct
  {
    const char *Name;
    QString Grouping, Sorts;
  } bad[] = {
      {"no-sort-direction.xml", "<grouping value=\"\" ascending=\"1\"/>",
       "<sort-field value=\"tblAlbums.AlbumArtist\"/><sort-field value=\"\" ascending=\"0\"/><sort-field value=\"\" "
       "ascending=\"0\"/>"},
      {"two-sorts.xml", "<grouping value=\"\" ascending=\"1\"/>",
       "<sort-field value=\"tblAlbums.AlbumArtist\" ascending=\"1\"/><sort-field value=\"\" ascending=\"0\"/>"},
      {"injected.xml", "<grouping value=\"tblAlbums.AlbumName; DROP TABLE tblAlbums\" ascending=\"1\"/>", kThreeSorts},
      {"unknown-sort.xml", "<grouping value=\"\" ascending=\"1\"/>",
       "<sort-field value=\"(SELECT 1)\" ascending=\"1\"/><sort-field value=\"\" ascending=\"0\"/><sort-field "
       "value=\"\" ascending=\"0\"/>"},
  };
  for (const auto &c : bad)
    EXPECT_TRUE(Read(Template(c.Name, c.Grouping, c.Sorts)) == defaults) << c.Name;
  // These fail before any field counts: XML that ends in the middle of a tag, a template of
  // another kind, and a file that does not exist.
  EXPECT_TRUE(Read(Write("broken.xml", "<template id=\"#lumora_albumbrowser\"><grouping")) == defaults);
  EXPECT_TRUE(Read(Write("other.xml", "<template id=\"#other\"/>")) == defaults);
  EXPECT_TRUE(Read(Folder + "/missing.xml") == defaults);
}

TEST_P(AlbumTemplates, UseSortOrderSortsByTheSortOrderWhileTheDialogShowsTheAlbumName)
{
  const QString file =
      Template("names.xml", "<grouping value=\"\" ascending=\"1\"/>",
               "<sort-field value=\"tblAlbums.AlbumName\" ascending=\"1\"/><sort-field value=\"\" ascending=\"0\"/>"
               "<sort-field value=\"\" ascending=\"0\"/>");
  // The flag belongs to the session, which outlives this test, so it is switched off again at the
  // end. The dialog lives in an inner scope and is gone by then.
  TLumoraSession::GetSession()->SetUseSortOrder(true);
  // The replaced name is spelled "AlbumSortorder", unlike the "AlbumSortOrder" of the defaults.
  // SQL does not mind the case of a column name, but this comparison does.
  EXPECT_EQ(Read(file, false).Sort1.toStdString(), "tblAlbums.AlbumSortorder");
  EXPECT_EQ(Read(file, true).Sort1.toStdString(), "tblAlbums.AlbumName");
  Settings().SetActiveAlbumBrowserTemplate(file);
  {
    TAlbumBrowserSortForm form;
    EXPECT_EQ(form.SortComboBox(0)->currentText(), TAlbumColumnTranslator().GetCaption("tblAlbums.AlbumName"));
  }
  TLumoraSession::GetSession()->SetUseSortOrder(false);
}

TEST_P(AlbumTemplates, TheDialogShowsTheDefaultsByNameAndOKKeepsThem)
{
  // The default sorts by the album sort order and groups nothing: the lists name both.
  Settings().SetActiveAlbumBrowserTemplate(QString());
  const TAlbumColumnTranslator columns;
  TAlbumBrowserSortForm form;
  // The default record sorts by AlbumSortOrder, which has no entry of its own in the list and
  // appears under the caption of the album name.
  EXPECT_EQ(form.SortComboBox(0)->currentText(), columns.GetCaption("tblAlbums.AlbumName"));
  EXPECT_EQ(form.SortComboBox(1)->currentText(), columns.GetCaption("tblAlbums.AlbumSubtitle"));
  EXPECT_EQ(form.SortComboBox(2)->currentText().toStdString(), "(None)");
  EXPECT_EQ(form.GroupingComboBox()->currentText().toStdString(), "(No Grouping)");
  // An untouched dialog has to give back the sort order column behind that caption; otherwise
  // pressing OK would change the template without the user having picked anything.
  EXPECT_TRUE(form.SelectedRecord() == TAlbumBrowserTemplate::Defaults());

  // Picking the album name for real stores the album name; the "none" entries store no value.
  form.SortComboBox(0)->setCurrentText(columns.GetCaption("tblAlbums.AlbumArtist"));
  form.SortComboBox(0)->setCurrentText(columns.GetCaption("tblAlbums.AlbumName"));
  // After the detour through the album artist, the album name entry again yields AlbumSortOrder,
  // the column that the shown record had.
  EXPECT_EQ(form.SelectedRecord().Sort1.toStdString(), "tblAlbums.AlbumSortOrder");
  form.SortComboBox(0)->setCurrentText(columns.GetCaption("tblAlbums.ReleaseYear"));
  // Entry 0 is the "none" entry. Its caption is for display, and the record gets an empty string,
  // which BuildOrderBy leaves out.
  form.SortComboBox(1)->setCurrentIndex(0);
  EXPECT_EQ(form.SelectedRecord().Sort1.toStdString(), "tblAlbums.ReleaseYear");
  EXPECT_EQ(form.SelectedRecord().Sort2.toStdString(), "");
  EXPECT_EQ(form.SelectedRecord().Grouping.toStdString(), "");

  // A stored artist sort order shows under the album artist.
  TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplate::Defaults();
  record.Sort1 = "tblAlbums.ArtistSortOrder";
  form.ShowRecord(record);
  EXPECT_EQ(form.SortComboBox(0)->currentText(), columns.GetCaption("tblAlbums.AlbumArtist"));
  EXPECT_EQ(form.SelectedRecord().Sort1.toStdString(), "tblAlbums.ArtistSortOrder");
}

TEST_P(AlbumTemplates, ASavedTemplateReadsBackTheSameAndIsWellFormed)
{
  TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplate::Defaults();
  // This grouping is an expression with quotes and a plus sign rather than a single column. The
  // reader must know it as a whole, or the file would fall back to the defaults.
  record.Grouping = "tblLibraries.LibraryName + '/' + tblVolumes.VolumeName";
  record.Sort3 = "tblAlbums.TotalSize";
  record.VisualFields[4] = 0;
  const QString file = Folder + "/saved.xml";
  // The description is passed beside the record and is not part of the comparison below; its "&"
  // and "<" are there for xmllint, which rejects them unescaped.
  TAlbumBrowserTemplate::SaveToFile(file, "Mine & <yours>", record);
  EXPECT_TRUE(Read(file) == record);
  EXPECT_TRUE(XmllintAccepts(file));
  QFile text(file);
  // Opened without the Text flag, so the line ends arrive as they were written and "\r\n" can be
  // checked on every platform.
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(text.readAll().contains("<visual-fields value=\"0\"/>\r\n"));
}

TEST_P(AlbumTemplates, WithoutAnActiveTemplateTheDialogWritesDefaultXmlIntoTheTemplateFolder)
{
  Settings().SetActiveAlbumBrowserTemplate(QString());
  TAlbumBrowserSortForm form;
  form.GroupingComboBox()->setCurrentText(TAlbumTableTranslator().GetCaption("tblDetail.genre"));
  form.AscendingButton(0)->setChecked(true);
  // Confirm both writes the file and stores its path as the active template.
  form.Confirm();
  // The file name is appended without a separator, so the folder must end with one.
  const QString expected = L2Global()->GetAlbumBrowserTemplateFolder() + "default.xml";
  EXPECT_EQ(QString(Settings().GetActiveAlbumBrowserTemplate()).toStdString(), expected.toStdString());
  ASSERT_TRUE(QFile::exists(expected));
  EXPECT_TRUE(XmllintAccepts(expected));
  EXPECT_EQ(Read(expected).Grouping.toStdString(), "tblDetail.genre");

  // The template list shows a file without description under its file name.
  Write("nameless.xml", "<template id=\"#lumora_albumbrowser\" description=\"\"/>");
  Write("foreign.xml", "<template id=\"#lumora_other\" description=\"Foreign\"/>");
  // The manager is a single shared instance, so its list has to be read again from this test's
  // folder before the captions are compared.
  TAlbumBrowserTemplateManager::Instance().Refresh(Folder);
  QStringList captions;
  for (int i = 0; i < TAlbumBrowserTemplateManager::Instance().Count(); ++i)
    captions << TAlbumBrowserTemplateManager::Instance().GetItem(i).Caption;
  EXPECT_TRUE(captions.contains("nameless.xml")) << captions.join(", ").toStdString();
  EXPECT_FALSE(captions.contains("Foreign"));
}

TEST_P(AlbumTemplates, TheAlbumFilterBuildsItsConditionFromTheCheckedItems)
{
  TAlbumFilterFrame filter;
  // Sets every item of the group and not just the named ones: an item missing from the list is
  // unchecked, and an empty list clears the group.
  const auto check = [](const QList<QAction *> &Items, const QStringList &Captions) {
    for (QAction *item : Items)
      item->setChecked(Captions.contains(item->text()));
  };
  check(filter.ReleaseTypeActions(), {"Albums", "Compilations"});
  check(filter.RatingActions(), {"Awesome"});
  filter.PicturesAction()->setChecked(true);
  // Checked items of one group are joined by OR and the groups by AND, each in its own brackets,
  // so that the OR does not reach beyond its group.
  EXPECT_EQ(filter.GetFilterSQL().Text().toStdString(),
            "((tblDetail.ReleaseType=2) OR (tblDetail.ReleaseType=8)) AND (tblAlbums.AlbumPicture IS NOT NULL) AND "
            "((tblAlbums.AvgRating=255))");
  // Both picture items, or neither, add no picture condition.
  filter.NoPicturesAction()->setChecked(true);
  EXPECT_FALSE(filter.GetFilterSQL().Text().contains("AlbumPicture"));
  filter.PicturesAction()->setChecked(false);
  filter.NoPicturesAction()->setChecked(false);
  EXPECT_FALSE(filter.GetFilterSQL().Text().contains("AlbumPicture"));
  // The release types are cleared next, and a group with nothing checked adds no condition at all.
  // What remains below is the loan and the rating.
  check(filter.RatingActions(), {"No Rating"});
  check(filter.ReleaseTypeActions(), {});
  filter.LentOutAction()->setChecked(true);
  EXPECT_EQ(filter.GetFilterSQL().Text().toStdString(),
            "(tblAlbums.LendOutDate IS NOT NULL) AND (((tblAlbums.AvgRating IS NULL) or (tblAlbums.AvgRating = 0)))");
  // "No Rating" matches albums whose rating is NULL or 0.
  Main->Execute("UPDATE tblAlbums SET AvgRating = NULL WHERE AlbumName = 'Live'");
  // The loan condition is still part of the filter, so "Live" is found because it is lent out and
  // its rating is now NULL.
  AlbumView.LoadAlbums(filter.GetFilterSQL(), QString());
  ASSERT_EQ(AlbumView.Count(), 1);
  EXPECT_EQ(AlbumView.Album(0)->AlbumName.toStdString(), "Live");
}

TEST_P(AlbumTemplates, TheFilterStateRoundTripsThroughTheSettings)
{
  {
    // The first frame is destroyed before the second one is made, so the state can only travel
    // through the settings.
    TAlbumFilterFrame filter;
    filter.ReleaseTypeActions()[4]->setChecked(true);
    filter.RatingActions()[10]->setChecked(true);
    filter.NotLentOutAction()->setChecked(true);
    filter.SaveFilter("AlbumBrowser.xml");
  }
  const QString stored = QString(Settings().GetAVRTPicturesFilter());
  // Seventeen lines are thirteen release types, two picture items and two loan items. No line end
  // follows the last one, or the split would give an eighteenth, empty part. Index 16 is therefore
  // the last item, "not lent out".
  EXPECT_EQ(stored.split("\r\n").size(), 17);
  EXPECT_EQ(stored.split("\r\n")[16].toStdString(), "1");
  // Eleven rating items are stored, so index 10, checked above, is the last of them.
  EXPECT_EQ(QString(Settings().GetAVRatingFilter()).split("\r\n").size(), 11);
  TAlbumFilterFrame restored;
  restored.RestoreFilter();
  EXPECT_EQ(restored.ReleaseTypeAndPictureStates(), stored);
  EXPECT_TRUE(restored.RatingActions()[10]->isChecked());
  EXPECT_TRUE(restored.ReleaseTypeButton()->isChecked());

  // Thirteen lines set the release types and leave the picture and loan items as they are.
  Settings().SetAVRTPicturesFilter(QString("1\r\n").repeated(12) + "1");
  restored.PicturesAction()->setChecked(true);
  restored.RestoreFilter();
  EXPECT_TRUE(restored.PicturesAction()->isChecked());
  EXPECT_TRUE(restored.NotLentOutAction()->isChecked());
  const QList<QAction *> types = restored.ReleaseTypeActions();
  EXPECT_TRUE(std::all_of(types.begin(), types.end(), [](const QAction *Item) { return Item->isChecked(); }));
}

// TEST_P cases run only through such an instantiation; here each runs once, with SQLite.
INSTANTIATE_TEST_SUITE_P(Engines, AlbumTemplates, ::testing::Values(TAdoEngine::SQLite));

} // namespace AlbumTemplateTest_cpp
