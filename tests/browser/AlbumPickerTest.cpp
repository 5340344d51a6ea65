/*
 * Exercises the album selection dialog against a database that holds seven albums with one track
 * each and one album without any. SetUp fills the database and loads the native language before a
 * test builds its form, since the form receives the open connection and the tests compare its rows
 * at once. The helpers then act as the user: they set the filter text and apply it, or send key
 * presses to the list. Results are read back from the tree widget, where column 1 holds the album
 * name. The tests follow the list's order, the filter, the buttons that depend on a selection, the
 * select mode and the search by typing.
 */
#include "tests/database/DataModuleFixture.h"

#include "browser/album/SelectAlbumBaseFormUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QTreeWidget>

namespace {

// Delivers one key press per character straight to the widget, and sendEvent returns only after it
// was handled, so a test can check the result at once. The key code is 0: the character travels in
// the event's text alone.
void typeInto(QWidget *Target, const QString &Text)
{
  for (const QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Target, &press);
  }
}

class AlbumPicker : public DataModuleFixture
{
protected:
  void SetUp() override
  {
    DataModuleFixture::SetUp();
    CreateL2Global({QStringLiteral("lumorastudio")});
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    // The names are picked for the filter and the search: "100%_Pure" holds both wildcards of SQL
    // LIKE, "Bathe" has "the" in its middle, "THEATRE" differs in case, "A" is also the beginning
    // of "Abbey Road", and one name is empty.
    for (const char *name : {"The Road", "Abbey Road", "A", "THEATRE", "100%_Pure", "Bathe", ""}) {
      const int album = AddAlbum(QLatin1String(name));
      Ids[QLatin1String(name)] = album;
      AddTrack("/music", QLatin1String(name) + QStringLiteral(".mp3"), album);
    }
    Ids["No Tracks"] = AddAlbum(QStringLiteral("No Tracks"));
  }
  void TearDown() override
  {
    FreeL2Global();
    DataModuleFixture::TearDown();
  }
  static QStringList Names(const TSelectAlbumBaseForm &Form)
  {
    QStringList names;
    for (int i = 0; i < Form.VST()->topLevelItemCount(); ++i)
      names << Form.VST()->topLevelItem(i)->text(1);
    return names;
  }
  // Setting the text does not list anything new by itself; ApplyFilter fills the list, so it has
  // to run before the names are read.
  static QStringList Filtered(TSelectAlbumBaseForm &Form, const QString &Text)
  {
    Form.FilterEdit()->setText(Text);
    Form.ApplyFilter();
    return Names(Form);
  }
  // The text "(none)" keeps an empty selection apart from the selected album whose name is empty.
  QString SelectedName(const TSelectAlbumBaseForm &Form) const
  {
    const QList<QTreeWidgetItem *> rows = Form.VST()->selectedItems();
    return rows.isEmpty() ? QStringLiteral("(none)") : rows.first()->text(1);
  }
  QHash<QString, int> Ids;
};

TEST_F(AlbumPicker, ListsAlbumsWithTracksAndFiltersByALiteralTextAnywhereInTheName)
{
  TSelectAlbumBaseForm form(Lumora->DBEConnection(), {});
  // The order ignores case: "The Road" precedes "THEATRE" because a space sorts before "A". By
  // plain character codes "THEATRE" would come first, as "H" is lower than "h".
  EXPECT_EQ(Names(form), QStringList({"", "100%_Pure", "A", "Abbey Road", "Bathe", "The Road", "THEATRE"}))
      << "an album without tracks is never listed";
  // As a wildcard "_" would match every name that is not empty, and "%" every name. Taken
  // literally, both find just "100%_Pure".
  const struct
  {
    const char *Filter;
    QStringList Names;
  } filters[] = {
      {"road", {"Abbey Road", "The Road"}},
      {"THE", {"Bathe", "The Road", "THEATRE"}},
      {"%", {"100%_Pure"}},
      {"_", {"100%_Pure"}},
      {"0%_p", {"100%_Pure"}},
      {"nothing", {}},
      {"", {"", "100%_Pure", "A", "Abbey Road", "Bathe", "The Road", "THEATRE"}},
  };
  for (const auto &row : filters)
    EXPECT_EQ(Filtered(form, QLatin1String(row.Filter)), row.Names) << row.Filter;
}

TEST_F(AlbumPicker, OkAndDetailsWaitForASelectedRowAndHighlightsMarkTheGivenAlbums)
{
  TSelectAlbumBaseForm form(Lumora->DBEConnection(), {Ids["Bathe"]});
  EXPECT_FALSE(form.OKButton()->isEnabled());
  EXPECT_FALSE(form.DetailsButton()->isEnabled());
  EXPECT_TRUE(form.CancelButton()->isEnabled());
  EXPECT_FALSE(form.HighlightHint()->isHidden());
  // value(0) gives a null pointer when no row matches, which the ASSERT below turns into a failure
  // before either row is used.
  QTreeWidgetItem *bathe = form.VST()->findItems("Bathe", Qt::MatchExactly, 1).value(0);
  QTreeWidgetItem *road = form.VST()->findItems("The Road", Qt::MatchExactly, 1).value(0);
  ASSERT_TRUE(bathe && road);
  EXPECT_EQ(bathe->background(0).color(), form.palette().toolTipBase().color());
  EXPECT_EQ(road->background(0).style(), Qt::NoBrush);
  road->setSelected(true);
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_TRUE(form.DetailsButton()->isEnabled());
  EXPECT_EQ(form.SelectedAlbumId(), Ids["The Road"]);
  // The filter text has not changed here, yet applying it lists the albums again and drops the
  // selection.
  form.ApplyFilter();
  EXPECT_FALSE(form.OKButton()->isEnabled()) << "a new list has no selection";
}

// Apply lists the albums by the typed filter: while the list shows that filter it has nothing to do.
TEST_F(AlbumPicker, ApplyWaitsForAFilterOtherThanTheOneListed)
{
  TSelectAlbumOptions options;
  options.FilterText = QStringLiteral("road");
  TSelectAlbumBaseForm form(Lumora->DBEConnection(), {}, nullptr, options);
  EXPECT_FALSE(form.ApplyButton()->isEnabled());
  form.FilterEdit()->setText(QStringLiteral("the"));
  EXPECT_TRUE(form.ApplyButton()->isEnabled());
  // The button compares the text with the one last listed, so typing "the" and going back to
  // "road" disables it again.
  form.FilterEdit()->setText(QStringLiteral("road"));
  EXPECT_FALSE(form.ApplyButton()->isEnabled()) << "the text the list shows again";
  form.FilterEdit()->setText(QStringLiteral("the"));
  form.ApplyButton()->click();
  EXPECT_EQ(Names(form), QStringList({"Bathe", "The Road", "THEATRE"}));
  EXPECT_FALSE(form.ApplyButton()->isEnabled());
  form.show();
  form.grab().save(lumora::test::BinaryDir() + "/move-tracks-to-album-apply.png");
}

TEST_F(AlbumPicker, SelectModeNoCancelAndAPresetFilter)
{
  TSelectAlbumOptions options;
  options.SelectMode = true;
  options.NoCancel = true;
  options.FilterText = QStringLiteral("road");
  TSelectAlbumBaseForm form(Lumora->DBEConnection(), {Ids["The Road"]}, nullptr, options);
  EXPECT_EQ(form.windowTitle(), GetMiscString(99));
  // Without this check the title test would also pass if the language had no text and both sides
  // were empty.
  EXPECT_FALSE(form.windowTitle().isEmpty());
  EXPECT_TRUE(form.HighlightHint()->isHidden());
  EXPECT_FALSE(form.CancelButton()->isEnabled());
  EXPECT_EQ(form.FilterEdit()->text(), QStringLiteral("road"));
  EXPECT_EQ(Names(form), QStringList({"Abbey Road", "The Road"}));
  EXPECT_EQ(form.VST()->findItems("The Road", Qt::MatchExactly, 1).value(0)->background(0).style(), Qt::NoBrush)
      << "the select mode highlights nothing";
  form.show();
  // A dialog normally closes on Escape, so NoCancel has to cover this key as well as the Cancel
  // button.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&form, &escape);
  EXPECT_TRUE(form.isVisible()) << "no way out but OK";
  EXPECT_EQ(form.result(), 0);
}

TEST_F(AlbumPicker, IncrementalSearchFindsNamesThatBeginWithTheTypedText)
{
  TSelectAlbumBaseForm form(Lumora->DBEConnection(), {});
  // The first row in list order that begins with the text wins: "the" passes over "Bathe" and
  // stops at "The Road", and one more letter, "thea", moves on to "THEATRE".
  const struct
  {
    const char *Typed;
    const char *Found;
  } cases[] = {
      {"abb", "Abbey Road"}, {"ABBEY ROAD", "Abbey Road"}, {"the", "The Road"}, {"thea", "THEATRE"}, {"a", "A"},
  };
  for (const auto &row : cases) {
    EXPECT_TRUE(form.IncrementalSearch(QLatin1String(row.Typed))) << row.Typed;
    EXPECT_EQ(SelectedName(form), QLatin1String(row.Found)) << row.Typed;
  }
  // A text longer than a name that it begins with does not find that name.
  form.VST()->clearSelection();
  EXPECT_FALSE(form.IncrementalSearch("Abc"));
  EXPECT_FALSE(form.IncrementalSearch("Athens"));
  EXPECT_EQ(SelectedName(form), QStringLiteral("(none)"));

  // Typed keys build the text until a pause.
  form.show();
  form.VST()->setFocus();
  typeInto(form.VST(), "bat");
  EXPECT_EQ(SelectedName(form), QStringLiteral("Bathe"));
  EXPECT_TRUE(form.OKButton()->isEnabled());
  // The pause must outlast the time after which the search forgets its text. Otherwise "th" would
  // be added to "bat", giving "batth", with which no name begins.
  QThread::msleep(700);
  typeInto(form.VST(), "th");
  EXPECT_EQ(SelectedName(form), QStringLiteral("The Road"));
}

} // namespace
