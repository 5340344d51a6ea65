// The track lists' sort keys and column check list, each dialog driven through its controls.

#include "browser/dialogs/FileListSortFormUnit.h"
#include "browser/dialogs/SelectColumnsDialogBaseFormUnit.h"
#include "browser/tracklist/ColumnTemplatesUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/trees/VXADragTree.h"
#include "ui/controls/VXASpinEx.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace TrackListDialogsTest_cpp {
namespace {

using lumora::test::BinaryDir;
using lumora::test::RunProgram;
using lumora::test::WriteFile;

// The translation engine is a process-wide singleton, so texts loaded here stay in place for later
// tests. Each test still loads them itself and so does not depend on another test having run
// before it.
void loadTexts()
{
  TLumoraTranslationEngine::GetInstance().LoadTranslation(lumora::test::SourceDir() + "/resources/languages/native.xml",
                                                          QString());
}

// One list's three sort keys in their order of priority. Ids[i] and Asc[i] belong together. The
// defaulted comparison goes through both arrays element by element, so a single EXPECT_EQ covers
// all six values.
struct TKeys
{
  QString Ids[3];
  bool Asc[3];
  bool operator==(const TKeys &) const = default;
};

// GoogleTest picks this up by argument-dependent lookup when a comparison fails. Artist ascending,
// album descending and title ascending print as "cn_artist+ cn_album- cn_title+ ".
std::ostream &operator<<(std::ostream &Out, const TKeys &Keys)
{
  for (int i = 0; i < 3; ++i)
    Out << Keys.Ids[i].toStdString() << (Keys.Asc[i] ? "+ " : "- ");
  return Out;
}

// The two lists keep separate sets of settings: the AFE accessors serve the file browser, the
// plain ones the database list.
TKeys storedKeys(bool FileBrowser)
{
  TRegLumora settings;
  if (FileBrowser)
    return {{settings.GetSortAFE1(), settings.GetSortAFE2(), settings.GetSortAFE3()},
            {settings.GetAscAFE1(), settings.GetAscAFE2(), settings.GetAscAFE3()}};
  return {{settings.GetSort1(), settings.GetSort2(), settings.GetSort3()},
          {settings.GetAsc1(), settings.GetAsc2(), settings.GetAsc3()}};
}

// Writes all six values of one list and leaves the other list alone, so nothing from an earlier
// pass remains in the list being set.
void storeKeys(bool FileBrowser, const TKeys &Keys)
{
  TRegLumora settings;
  if (FileBrowser) {
    settings.SetSortAFE1(Keys.Ids[0]), settings.SetSortAFE2(Keys.Ids[1]), settings.SetSortAFE3(Keys.Ids[2]);
    settings.SetAscAFE1(Keys.Asc[0]), settings.SetAscAFE2(Keys.Asc[1]), settings.SetAscAFE3(Keys.Asc[2]);
  } else {
    settings.SetSort1(Keys.Ids[0]), settings.SetSort2(Keys.Ids[1]), settings.SetSort3(Keys.Ids[2]);
    settings.SetAsc1(Keys.Asc[0]), settings.SetAsc2(Keys.Asc[1]), settings.SetAsc3(Keys.Asc[2]);
  }
}

// Runs Act on the modal dialog of type TForm once it is up (it may process events before it shows).
template <typename TForm> void whenShown(std::function<void(TForm &)> Act, int Tries = 200)
{
  // This has to be called before the dialog is opened, because opening it blocks and the dialog's
  // own event loop is what fires the timer. Act is copied into the lambda since whenShown has
  // returned long before then. With 200 retries of 10 ms the wait lasts about two seconds.
  QTimer::singleShot(10, [Act, Tries] {
    auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
    // No modal widget and a modal widget of another type both give a null pointer here, so both
    // lead to another try.
    if (!form && Tries > 0)
      return whenShown<TForm>(Act, Tries - 1);
    // The assertion returns from this lambda alone. It keeps Act from getting a null form, but the
    // test that called whenShown carries on.
    ASSERT_TRUE(form) << "no dialog came up";
    Act(*form);
  });
}

} // namespace

// ============================================================================ sort keys

TEST(FileListSortForm, ShowsAndWritesTheKeysOfTheListThatIsShown)
{
  loadTexts();
  struct TCase
  {
    const char *Name;
    bool FileBrowser;
    bool Ok;
  };
  const TCase cases[] = {
      {"database list, OK", false, true}, {"file browser, OK", true, true}, {"database list, Cancel", false, false}};
  // The directions are mixed and differ between the two lists, so keys read from the wrong list or
  // a swapped direction would show up.
  const TKeys database{{"cn_artist", "cn_album", "cn_title"}, {true, false, true}};
  const TKeys fileBrowser{{"cn_filename", "cn_format", ""}, {false, true, true}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Both lists are reset in every pass. The first pass ends with new keys in the database list,
    // while the other two expect to find the original ones there.
    storeKeys(false, database);
    storeKeys(true, fileBrowser);
    // The form takes its mode from this session flag, so the flag must be set before Execute
    // creates the form. The file browser gives mode 1, the database list mode 2.
    TLumoraSession::GetSession()->SetFileBrowserActive(c.FileBrowser);
    const TKeys shown = c.FileBrowser ? fileBrowser : database;
    const TColumnTranslator translator(c.FileBrowser ? 1 : 2);
    bool ran = false;
    // Capturing by reference works because the callback runs inside Execute below, while this
    // pass's locals are still alive.
    whenShown<TFileListSortForm>([&](TFileListSortForm &Form) {
      TFileListSortForm *form = &Form;
      ran = true;
      EXPECT_EQ(form->Mode(), c.FileBrowser ? 1 : 2);
      EXPECT_TRUE(form->SortComboBox(0)->itemText(0).isEmpty()) << "the empty entry stays on top";
      QStringList captions;
      // Counting starts at 1 to leave out the empty entry, which stays first and takes no part in
      // the alphabetical order.
      for (int i = 1; i < form->SortComboBox(0)->count(); ++i)
        captions << form->SortComboBox(0)->itemText(i);
      QStringList sorted = captions;
      std::sort(sorted.begin(), sorted.end(),
                [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
      EXPECT_EQ(captions, sorted);
      for (int key = 0; key < 3; ++key) {
        EXPECT_EQ(form->SortComboBox(key)->currentText(), translator.GetCaption(shown.Ids[key])) << key;
        // The button shows the inverse of the stored flag: for the database keys {true, false,
        // true} only the second key's descending button is checked.
        EXPECT_EQ(form->DescendingButton(key)->isChecked(), !shown.Asc[key]) << key;
      }
      if (!c.FileBrowser)
        form->grab().save(BinaryDir() + "/track-list-sorting.png");
      // New keys: the year descending, then nothing, then the title.
      form->SortComboBox(0)->setCurrentText(translator.GetCaption("cn_relyear"));
      form->DescendingButton(0)->setChecked(true);
      form->SortComboBox(1)->setCurrentIndex(0);
      form->AscendingButton(1)->setChecked(true);
      form->SortComboBox(2)->setCurrentText(translator.GetCaption("cn_title"));
      form->AscendingButton(2)->setChecked(true);
      (c.Ok ? form->OKButton() : form->CancelButton())->click();
    });
    EXPECT_EQ(TFileListSortForm::Execute(nullptr), c.Ok);
    // The expectations inside the callback count only if it ran, so this fails a pass in which
    // they were skipped.
    EXPECT_TRUE(ran);
    const TKeys written{{"cn_relyear", "", "cn_title"}, {false, true, true}};
    // OK stores the new keys with the gap in the middle kept, so the title remains the third key
    // and does not move up. Cancel leaves what was stored before.
    EXPECT_EQ(storedKeys(c.FileBrowser), c.Ok ? written : shown);
    EXPECT_EQ(storedKeys(!c.FileBrowser), c.FileBrowser ? database : fileBrowser) << "the other list's keys stay";
  }
  // The session is shared by the whole process, so the flag goes back to the database list for the
  // tests that follow.
  TLumoraSession::GetSession()->SetFileBrowserActive(false);
}

TEST(FileListSortForm, AnUnknownStoredColumnShowsNoSelection)
{
  loadTexts();
  TLumoraSession::GetSession()->SetFileBrowserActive(false);
  // The three places cover an id with no entry in the box, the empty id and a known id.
  storeKeys(false, {{"cn_nosuchcolumn", "", "cn_artist"}, {true, true, true}});
  TFileListSortForm form(nullptr);
  // Qt uses -1 for a box without a current item. That differs from index 0, which is the empty
  // entry being chosen.
  EXPECT_EQ(form.SortComboBox(0)->currentIndex(), -1);
  EXPECT_EQ(form.SortComboBox(1)->currentIndex(), 0);
  // Save is called directly, without showing the form or pressing OK. It replaces the unknown id
  // in the settings.
  form.Save();
  EXPECT_EQ(storedKeys(false).Ids[0], "") << "no selection writes an empty id";
}

// ============================================================================ column check list

namespace {

// Gives each test its own folder, named after the test, with a template of four columns. The
// helpers read the saved file back, select a row and list the column ids in row order.
class SelectColumnsDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    loadTexts();
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    File = Folder + "/columns.xml";
    // The display name "x" and version 3.1 both differ from what a save is expected to write, so
    // values merely copied from the old file would be noticed. The title is the one hidden column.
    WriteFile(File, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                    "<ColumnsTemplate id=\"#l2_columns_dbe\" description=\"Mine\" version=\"3.1\">\n"
                    "  <column name=\"cn_artist\" displayname=\"x\" width=\"120\" visible=\"1\"/>\n"
                    "  <column name=\"cn_title\" displayname=\"x\" width=\"200\" visible=\"0\"/>\n"
                    "  <column name=\"cn_album\" displayname=\"x\" width=\"150\" visible=\"1\"/>\n"
                    "  <column name=\"cn_length\" displayname=\"x\" width=\"60\" visible=\"1\"/>\n"
                    "</ColumnsTemplate>\n");
  }
  // The root's id, description and version, then name|displayname|width|visible per column, as
  // Python's own XML reader sees the file.
  static QStringList readBack(const QString &File)
  {
    QByteArray out;
    // The path goes in as an argument and is not pasted into the script, so it needs no quoting.
    // For an absent attribute Python prints None.
    EXPECT_EQ(RunProgram("/usr/bin/python3",
                         {"-c",
                          "import sys, xml.etree.ElementTree as E\n"
                          "r = E.parse(sys.argv[1]).getroot()\n"
                          "print(r.get('id'), r.get('description'), r.get('version'), sep='|')\n"
                          "for c in r.findall('column'): print(c.get('name'), c.get('displayname'), c.get('width'), "
                          "c.get('visible'), sep='|')\n",
                          File},
                         &out),
              0);
    // Trimming removes the final line break, which would otherwise add an empty last entry to the
    // list.
    return QString::fromUtf8(out).trimmed().split('\n');
  }
  static void select(TSelectColumnsDialogBaseForm &Form, int Row)
  {
    // The Rows flag widens the index in column 0 to its whole row, and ClearAndSelect drops the
    // former selection, so exactly one row is selected afterwards.
    Form.TemplateVXADragTree()->selectionModel()->select(
        Form.Rows()->index(Row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  static QStringList ids(const TSelectColumnsDialogBaseForm &Form)
  {
    QStringList result;
    // The column id is kept under Qt::UserRole of the first cell, apart from the translated
    // caption that is displayed.
    for (int row = 0; row < Form.Rows()->rowCount(); ++row)
      result << Form.Rows()->item(row, 0)->data(Qt::UserRole).toString();
    return result;
  }
  QString Folder, File;
};

} // namespace

TEST_F(SelectColumnsDialog, SavesTheRowsInTheirOrderWithTheModesIdAndTheCurrentVersion)
{
  struct TCase
  {
    int Mode;
    const char *Id;
  };
  const TColumnTranslator translator(1);
  // The file carries the database list's id in each pass, so modes 1 and 7 show that the saved id
  // follows the mode and not the file. "None" for mode 7 is how readBack reports a root without an
  // id.
  for (const TCase &c : {TCase{1, "#l2_columns_afe"}, TCase{2, "#l2_columns_dbe"}, TCase{7, "None"}}) {
    SCOPED_TRACE(c.Mode);
    TSelectColumnsDialogBaseForm form(nullptr, c.Mode, File);
    EXPECT_EQ(form.TemplateName(), "Mine");
    EXPECT_EQ(form.TemplateLabel()->text(), "Mine");
    EXPECT_EQ(form.TemplateVXADragTree()->MaxItemIndex(), 4);
    EXPECT_FALSE(form.WidthEdit()->ControlEnabled()) << "no row is selected yet";
    // The title goes to the top, gets 90 pixels and its tick; the length loses its tick.
    select(form, 1);
    EXPECT_TRUE(form.WidthEdit()->ControlEnabled());
    EXPECT_EQ(form.WidthEdit()->Value(), 200);
    // The selection travels with the moved row. That is why the width set below reaches the title,
    // now in row 0, and not the artist that took its old place.
    form.MoveUpAction()->trigger();
    EXPECT_FALSE(form.MoveUpAction()->isEnabled()) << "a row at the top cannot go up";
    EXPECT_TRUE(form.MoveDownAction()->isEnabled());
    form.WidthEdit()->SetValue(90);
    // Row numbers count after the move: title 0, artist 1, album 2, length 3.
    form.Rows()->item(0, 0)->setCheckState(Qt::Checked);
    form.Rows()->item(3, 0)->setCheckState(Qt::Unchecked);
    if (c.Mode == 1)
      form.grab().save(BinaryDir() + "/change-columns.png");
    form.SaveTemplate("Saved set");
    QStringList expected{QString::fromLatin1(c.Id) + "|Saved set|3.5"};
    // Display names are expected in the wording of the form's own mode, in place of the "x" that
    // was loaded.
    const TColumnTranslator mode(c.Mode);
    const char *const rows[][3] = {
        {"cn_title", "90", "1"}, {"cn_artist", "120", "1"}, {"cn_album", "150", "1"}, {"cn_length", "60", "0"}};
    for (const auto &row : rows)
      expected << QStringList{row[0], mode.GetCaption(row[0]), row[1], row[2]}.join('|');
    EXPECT_EQ(readBack(File), expected);
    // A template whose visible columns are all unticked.
    form.ClearSelectionAction()->trigger();
    form.SaveTemplate("Saved set");
    // The first line read back describes the root, so mid(1) leaves just the columns.
    for (const QString &line : readBack(File).mid(1))
      EXPECT_TRUE(line.endsWith("|0")) << line.toStdString();
    form.SelectAllAction()->trigger();
    form.SaveTemplate("Saved set");
    for (const QString &line : readBack(File).mid(1))
      EXPECT_TRUE(line.endsWith("|1")) << line.toStdString();
    // The saves above went into File itself. Without a new copy the next mode would start with the
    // title on top and the name "Saved set".
    SetUp();
  }
}

TEST_F(SelectColumnsDialog, MovesFindsAndLoadsRows)
{
  // The template dialogs list the folders of the application object.
  CreateL2Global({QStringLiteral("lumorastudio")});
  // Frees the application object however the test ends. It is declared before the form, so it is
  // destroyed after it.
  struct TFree
  {
    ~TFree() { FreeL2Global(); }
  } freeGlobal;
  TSelectColumnsDialogBaseForm form(nullptr, 2, File);
  // The form counts as the open dialog from its construction on, without having been shown.
  EXPECT_EQ(TSelectColumnsDialogBaseForm::OpenDialog(), &form);
  select(form, 3);
  EXPECT_FALSE(form.MoveDownAction()->isEnabled()) << "the last row cannot go down";
  form.MoveUpAction()->trigger();
  // The length went from row 3 to row 2 and pushed the album into the last place, where the
  // searches below expect it.
  EXPECT_EQ(ids(form), (QStringList{"cn_artist", "cn_title", "cn_length", "cn_album"}));
  EXPECT_TRUE(form.MoveDownAction()->isEnabled());

  // Typing finds a row by the start of its caption, whatever the letter case.
  const TColumnTranslator translator(2);
  const QString album = translator.GetCaption("cn_album");
  EXPECT_EQ(form.FindIncremental(album.left(3).toUpper()), 3);
  EXPECT_EQ(form.FindIncremental(album + " and more"), 3) << "the shorter of the two counts";
  EXPECT_EQ(form.FindIncremental("zzz"), -1);

  // Load with Cancel keeps the rows; with OK the chosen template's rows come in.
  const QString other = TSaveWizardTemplateDialogForm::GetKindFolder(wtkColumnsDBE) + "Two columns.xml";
  // The template must be in this folder before the dialog opens, as the dialog lists what it finds
  // there. Its columns are not among the form's present rows, so a load cannot be mistaken for the
  // old state.
  WriteFile(other, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                   "<ColumnsTemplate id=\"#l2_columns_dbe\" description=\"Two columns\" version=\"3.5\">\n"
                   "  <column name=\"cn_genre\" displayname=\"x\" width=\"80\" visible=\"1\"/>\n"
                   "  <column name=\"cn_bpm\" displayname=\"x\" width=\"40\" visible=\"0\"/>\n"
                   "</ColumnsTemplate>\n");
  // Cancel comes first because the pass with OK replaces the rows that Cancel is supposed to keep.
  for (const bool ok : {false, true}) {
    whenShown<TSaveWizardTemplateDialogForm>([ok, other](TSaveWizardTemplateDialogForm &Dialog) {
      TSaveWizardTemplateDialogForm *dialog = &Dialog;
      // The template is selected in both passes, so Cancel is tried with a real choice made.
      for (int i = 0; i < dialog->TemplatesListView()->topLevelItemCount(); ++i)
        if (dialog->GetTemplateFileName(i) == other)
          dialog->TemplatesListView()->setCurrentItem(dialog->TemplatesListView()->topLevelItem(i));
      if (ok && !dialog->OKButton()->isEnabled())
        ADD_FAILURE() << "the template is not listed";
      // One of the two branches closes the dialog in each case. If it stayed open after a failure,
      // the trigger below would never return.
      ok && dialog->OKButton()->isEnabled() ? dialog->OKButton()->click() : dialog->reject();
    });
    form.LoadAction()->trigger();
    if (!ok) {
      EXPECT_EQ(ids(form), (QStringList{"cn_artist", "cn_title", "cn_length", "cn_album"}));
    }
  }
  EXPECT_EQ(ids(form), (QStringList{"cn_genre", "cn_bpm"}));
  EXPECT_EQ(form.FileName(), other);
  EXPECT_EQ(form.TemplateLabel()->text(), "Two columns");
  // The second column was stored with visible="0", which arrives as an unticked box.
  EXPECT_EQ(form.Rows()->item(1, 0)->checkState(), Qt::Unchecked);
}

} // namespace TrackListDialogsTest_cpp
