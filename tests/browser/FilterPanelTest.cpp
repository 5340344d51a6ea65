// The music library's filter panel and its library/volume drop-down: the condition it gives the
// view, the filter file and settings it keeps, and its advanced mode over the query editor.

#include "MusicLibraryFixture.h"

#include "core/EventCodes.h"
#include "browser/filters/FilterFrameUnit.h"
#include "browser/filters/VXADropDownTreeUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"

#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The drop-down test below has no fixture that loads translations, so string 138 may be empty
// there and the English text has to stand in.
QString AllVolumesCaption()
{
  const QString text = GetMiscString(138);
  return text.isEmpty() ? QStringLiteral("All Libraries and Volumes") : text;
}

// The rows go straight into the form, so no database is needed. Single choice is tested first and
// check mode after it, because hiding the first entry switches the drop-down over.
TEST(VolumeDropDown, ChoosesAndTicksVolumesOfTheLibraries)
{
  TVXADropDownTree tree;
  TTreeDropDownForm &form = *tree.DropDownForm();
  // library name, volume name, volume icon, library id, volume id, library icon
  form.LoadRows({{"Archive", "Disk", 1, 1, 3, 0}, {"Archive", "Tape", 2, 1, 5, 0}, {"Vinyl", "Shelf", 3, 2, 7, 2}});
  ASSERT_EQ(form.Model()->rowCount(), 3) << "the all entry and two libraries";
  EXPECT_EQ(form.Model()->item(0)->data(TTreeDropDownForm::roId).toInt(), -1);
  EXPECT_EQ(form.Model()->item(1)->rowCount(), 2);

  // Single choice: a volume gives its library's id and its own; the first entry gives -1 and -1.
  tree.SelectById(1, 5);
  EXPECT_EQ(tree.GetSelectedLibraryId(), 1);
  EXPECT_EQ(tree.GetSelectedVolumeId(), 5);
  EXPECT_EQ(tree.GetCaption(), "Tape");
  tree.SelectById(99, 5);
  EXPECT_EQ(tree.GetSelectedVolumeId(), 5) << "an unknown library leaves the choice";
  tree.SelectById(-1, -1);
  EXPECT_EQ(tree.GetSelectedLibraryId(), -1);
  EXPECT_EQ(tree.GetSelectedVolumeId(), -1);
  EXPECT_TRUE(tree.GetVolumeFilterSQL().isEmpty()) << "no condition outside check mode";

  // Removes the first entry and turns on check mode: three rows become two and the libraries move
  // up by one, so item 0 is now Archive. From here on the ticks give the condition, not the
  // selected row.
  tree.HideAllVolumesEntry();
  ASSERT_EQ(form.Model()->rowCount(), 2);
  EXPECT_EQ(tree.GetCaption(), AllVolumesCaption());
  // The part that is no number is dropped, which leaves 3 and 5, the two volumes of Archive.
  tree.SetCheckedVolumes("3,x,5");
  EXPECT_EQ(tree.GetCheckedVolumes(), "3,5");
  EXPECT_EQ(tree.GetVolumeFilterSQL(), "((tblVolumes.Volume_ID=3) OR (tblVolumes.Volume_ID=5))");
  EXPECT_EQ(tree.GetCaption(), "Filtered Volumes: Archive,Disk,Tape")
      << "a library whose volumes are all ticked is ticked too";

  tree.ResetChoice();
  EXPECT_TRUE(tree.GetVolumeFilterSQL().isEmpty());
  tree.SetCheckedVolumes("7");
  EXPECT_EQ(tree.GetVolumeFilterSQL(), "(tblVolumes.Volume_ID=7)") << "one term without outer parentheses";
  // A single ticked volume gives its bare name and its own icon, the 3 from its row, without the
  // "Filtered Volumes" prefix, although Shelf is the only volume of Vinyl.
  EXPECT_EQ(tree.GetCaption(), "Shelf");
  EXPECT_EQ(form.GetImageIndex(), 3);

  // Ticking the library ticks its volumes.
  tree.ResetChoice();
  form.Model()->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(tree.GetCheckedVolumes(), "3,5");
}

class MusicLibraryFilterPanel : public MusicLibraryFixture
{
protected:
  // A skip in the base SetUp returns from that function alone, so it has to be asked for here
  // before any settings are touched. The saved file and choices are cleared because a new view
  // restores them, and a leftover would change the state the tests start from.
  void SetUp() override
  {
    MusicLibraryFixture::SetUp();
    if (IsSkipped())
      return;
    FilterFile = TRegLumora::GetUserDataFolder() + "MediaLibrary.xml";
    QFile::remove(FilterFile);
    L2Global()->Settings().SetCVFilter(true);
    L2Global()->Settings().SetMediaLibraryFilterVolumes(QString());
    L2Global()->Settings().SetMediaLibraryFilterLibraryID(-1);
    L2Global()->Settings().SetMediaLibraryFilterVolumeID(-1);
  }
  // The caller owns the result. Passed as a temporary, it is gone after the SetQueryField
  // statement, yet the control still gives the condition afterwards, so it does not depend on the
  // object living on.
  static std::unique_ptr<TTextQueryField> ArtistBeginsWith(const QString &Text)
  {
    auto field = std::make_unique<TTextQueryField>();
    field->FieldName = QStringLiteral("tblDetail.artist");
    field->Op = 4;
    field->Value = Text;
    return field;
  }

  QString FilterFile;
};

TEST_P(MusicLibraryFilterPanel, TheAppliedFilterNarrowsTheTreeAndComesBackAfterARestart)
{
  MakeView();
  TFilterFrame *panel = View->FilterFrame();
  ASSERT_TRUE(panel);
  // Libraries without volumes are not offered.
  ASSERT_EQ(panel->TreeCombo()->DropDownForm()->Model()->rowCount(), 2);
  EXPECT_TRUE(panel->GetFilterSQL().IsEmpty());
  EXPECT_EQ(panel->GetFilterDescription(), GetMiscString(125));

  panel->TreeCombo()->SetCheckedVolumes(QString("%1,x,%2").arg(VolumeId).arg(Shelf));
  panel->FilterControl()->SetQueryField(*ArtistBeginsWith("Beat"));
  const QString condition = panel->FilterControl()->GetCondition().Text();
  ASSERT_FALSE(condition.isEmpty());
  // The parentheses around the volumes matter: AND binds tighter than OR, so without them the
  // artist condition would limit the second volume only, and the whole first volume would pass.
  const QString expected =
      QString("((tblVolumes.Volume_ID=%1) OR (tblVolumes.Volume_ID=%2))").arg(VolumeId).arg(Shelf) + " AND " +
      condition;
  EXPECT_EQ(panel->GetFilterSQL().Text(), expected);
  EXPECT_TRUE(panel->TreeCombo()->GetCaption().startsWith("Filtered Volumes: "));

  panel->ApplyButton()->click();
  EXPECT_EQ(View->GetFilterSql().Text(), expected);
  EXPECT_EQ(Selected(View->GetFilterSql()), (QList<int>{Ids[2], Ids[4]})) << "the Beatles on Disk and on Shelf";
  EXPECT_EQ(Captions(Opened(70)).join(','), "B") << "the artists' initials under the filter";

  // The filter file, byte for byte, and the settings.
  QFile file(FilterFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString row;
  ArtistBeginsWith("Beat")->GetXML(row);
  const QByteArray text = file.readAll();
  EXPECT_EQ(text.toStdString(), ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                 "<template id=\"#Lumora2_dbq\" description=\"(Auto)Filter\" version=\"1\">\r\n"
                                 "<helptext content=\"AutoStored Query\"/>\r\n"
                                 "<combine value=\"0\"/>\r\n"
                                 "<subtracks value=\"0\"/>\r\n"
                                 "<fields>\r\n" +
                                 row + "\r\n</fields>\r\n\r\n</template>\r\n")
                                    .toStdString());
  EXPECT_TRUE(text.contains("name=\"tblDetail.artist\""));
  file.close();
  // This check for well-formed XML is an extra: a machine without xmllint skips it, and the byte
  // comparison above still counts.
  if (const QString xmllint = QStandardPaths::findExecutable("xmllint"); !xmllint.isEmpty()) {
    EXPECT_EQ(QProcess::execute(xmllint, {"--noout", FilterFile}), 0);
  }
  EXPECT_EQ(L2Global()->Settings().GetMediaLibraryFilterVolumes(), QString("%1,%2").arg(VolumeId).arg(Shelf));

  // A new view (the program started again) restores volumes and condition.
  delete View;
  // The view is deleted by hand, so the pointer is cleared at once. The local panel belonged to
  // the old view and must not be used from here on; the lines below ask the new view for its own.
  View = nullptr;
  MakeView();
  EXPECT_EQ(View->FilterFrame()->GetFilterSQL().Text(), expected);
  // No button has been clicked in the new view, so the restored filter reaches it without an
  // Apply.
  EXPECT_EQ(View->GetFilterSql().Text(), expected);

  // Reset: no condition, no file, no ticked volumes stored.
  View->FilterFrame()->ResetButton()->click();
  EXPECT_TRUE(View->GetFilterSql().IsEmpty());
  EXPECT_FALSE(QFile::exists(FilterFile));
  EXPECT_EQ(L2Global()->Settings().GetMediaLibraryFilterVolumes(), QString());
  EXPECT_EQ(View->FilterFrame()->FilterControl()->GetQueryField(), nullptr);
}

TEST_P(MusicLibraryFilterPanel, EventsResetTheFilterAndShowOrHideThePanel)
{
  MakeView();
  View->show();
  TFilterFrame *panel = View->FilterFrame();
  panel->FilterControl()->SetQueryField(*ArtistBeginsWith("ABBA"));
  panel->ApplyButton()->click();
  ASSERT_TRUE(QFile::exists(FilterFile));
  FireBrowserEvent(BrowserEvent::evManagementFinished, -1);
  EXPECT_FALSE(QFile::exists(FilterFile)) << "a filter reset saves the empty filter";
  EXPECT_TRUE(View->GetFilterSql().IsEmpty());
  FireBrowserEvent(BrowserEvent::evLibraryFilterHidden, -1);
  EXPECT_TRUE(panel->isHidden());
  FireBrowserEvent(BrowserEvent::evLibraryFilterShown, -1);
  EXPECT_FALSE(panel->isHidden());
}

TEST_P(MusicLibraryFilterPanel, AdvancedModeRunsTheQueryEditorAndTemplates)
{
  // A panel on its own, outside any view. Counting the clicks of its apply button shows when the
  // panel applies by itself, as the test does not click that button.
  TFilterFrame panel;
  int applied = 0;
  QObject::connect(panel.ApplyButton(), &QPushButton::clicked, [&applied] { ++applied; });
  QList<bool> loads;
  bool accept = false;
  // Takes the place of the query editor: returning false is a cancel, returning true hands back
  // the SQL and its description through the references. LoadFile is recorded because editing has
  // to ask for the current query.
  panel.SetEditQuery([&](QString &Condition, QString &Text, bool LoadFile, const QString &) {
    loads << LoadFile;
    if (!accept)
      return false;
    Condition = QStringLiteral("(tblDetail.rating >= 204)");
    Text = QStringLiteral("Rating is at least 4 stars");
    return true;
  });

  // Cancelled: the mode and the query file stay.
  panel.AdvancedModeActionExecute();
  EXPECT_FALSE(panel.AdvancedMode());
  EXPECT_TRUE(panel.QueryFileName().isEmpty());
  EXPECT_EQ(applied, 0);

  accept = true;
  panel.AdvancedModeActionExecute();
  EXPECT_TRUE(panel.AdvancedMode());
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(panel.QueryFileName().endsWith(".xml"));
  EXPECT_EQ(panel.GetFilterSQL().Text(), "(tblDetail.rating >= 204)");
  EXPECT_EQ(panel.QueryMemo()->toPlainText(), "Rating is at least 4 stars");
  const QString file = panel.QueryFileName();
  accept = false;
  panel.EditQueryActionExecute();
  EXPECT_EQ(loads.last(), true) << "Edit... opens the current query";
  EXPECT_EQ(panel.QueryFileName(), file);
  EXPECT_TRUE(panel.AdvancedMode());

  // The popup offers the advanced items in advanced mode.
  panel.FillPopupMenu();
  // Separators are left out so that the first three texts can be compared wherever the dividers
  // stand; the items after them are not checked.
  QStringList items;
  for (const QAction *action : panel.PopupMenu()->actions())
    if (!action->isSeparator())
      items << action->text();
  EXPECT_EQ(items.mid(0, 3), (QStringList{"Standard...", "New Query...", "Edit..."}));

  // A template without conditions switches to advanced mode and applies nothing.
  panel.SimpleModeActionExecute();
  EXPECT_FALSE(panel.AdvancedMode());
  EXPECT_TRUE(panel.GetFilterSQL().IsEmpty());
  QTemporaryDir folder;
  const QString empty = folder.filePath("empty.xml");
  {
    QFile out(empty);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#Lumora2_advsearch\" "
              "description=\"Nothing\" "
              "version=\"1\">\r\n<helptext content=\"\"/>\r\n<combine value=\"0\"/>\r\n<subtracks "
              "value=\"0\"/>\r\n<fields>\r\n"
              "</fields>\r\n\r\n</template>\r\n");
  }
  // The counter still holds the click of the accepted query, so it is set back before the load.
  // The template has no conditions to apply; the memo then shows a fixed text, while the
  // description is read from the template.
  applied = 0;
  panel.LoadAdvancedTemplate(empty);
  EXPECT_TRUE(panel.AdvancedMode());
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(panel.QueryMemo()->toPlainText(), GetMiscString(186));
  EXPECT_EQ(panel.GetFilterDescription(), "Nothing");
}

// Without this no TEST_P test of the panel would run. VolumeDropDown is a plain TEST and runs
// once, whatever the engines.
LUMORA_INSTANTIATE_ENGINES(MusicLibraryFilterPanel);

} // namespace
