/*
 * Runs the genre and category dialogs against the fixture's database and checks two things after
 * each step: what the trees show and which rows the tables hold. Most genre tests build a form on
 * the data module, focus a node, trigger an action or a drop, then read the result back with SQL.
 * Questions a user would answer come from scripted message boxes or from the replaceable PickStyle
 * and AskText callbacks. Dialogs that block in a static Execute call are driven by a zero-delay
 * timer queued beforehand. The last two tests cover track categories, which live in a table of
 * their own.
 */
#include "ManagementUiFixture.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "management/collection/GenreFormsUnit.h"
#include "management/collection/TrackCategoryFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "core/seams/CoreSeams.h"
#include "core/text/L2TranslationUnit.h"
#include "ui/translation/XPSortingUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Each test starts from the same small tree: Jazz with Bebop and Cool, Rock with Punk, one genre
// under each style, and "Loose" without a style. Categories and styles are rows of the same table,
// tblGenreStyles; a category is a row whose parent is NULL.
class GenreAndCategoryFormsTest : public ManagementUiFixture
{
protected:
  void SetUp() override
  {
    // The base set-up has to come first, because the data module is built on the connection and
    // session used below.
    ManagementUiFixture::SetUp();
    Mib = std::make_unique<TMIBDataModule>(Lumora->DBEConnection(), Session);
    // Only the genres of this fixture, not the shipped ones.
    Lumora->DBEConnection().Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = NULL"));
    // Genres have let go of their styles by now, so no genre row points at a style row that is
    // being deleted.
    Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblGenreStyles"));
    Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblGenres"));
    Jazz = Mib->Genres().AddGenreCategory(QStringLiteral("Jazz"));
    Rock = Mib->Genres().AddGenreCategory(QStringLiteral("Rock"));
    Bebop = Mib->Genres().AddGenreStyle(Jazz, QStringLiteral("Bebop"));
    Cool = Mib->Genres().AddGenreStyle(Jazz, QStringLiteral("Cool"));
    Punk = Mib->Genres().AddGenreStyle(Rock, QStringLiteral("Punk"));
    AddGenre(QStringLiteral("Hard Bop"), Bebop);
    AddGenre(QStringLiteral("West Coast"), Cool);
    AddGenre(QStringLiteral("Oi"), Punk);
    // A null variant is stored as NULL, which is what puts a genre under [Uncategorized].
    AddGenre(QStringLiteral("Loose"), QVariant());
  }
  void TearDown() override
  {
    // The data module uses the fixture's connection, so it goes before the base class tears that
    // down.
    Mib.reset();
    ManagementUiFixture::TearDown();
  }
  void AddGenre(const QString &Name, const QVariant &Style)
  {
    Lumora->DBEConnection().Execute(QStringLiteral("INSERT INTO tblGenres (GenreName, genre_style_id) VALUES (?, ?)"),
                                    {Name, Style});
  }
  // Returns the raw variant because toInt() turns NULL into 0; tests for an uncategorized genre
  // have to ask isNull() instead.
  QVariant StyleOf(const QString &Genre)
  {
    return Value(QStringLiteral("SELECT genre_style_id FROM tblGenres WHERE GenreName = ?"), {Genre});
  }
  static QStringList Texts(QTreeWidget *Tree)
  {
    QStringList texts;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
      texts << Tree->topLevelItem(i)->text(0);
    return texts;
  }
  // Sets the selection of every row, so genres not in Names are deselected and a name that isn't
  // listed is silently passed over. The right side takes the focus last, so the genre actions that
  // follow work on this selection.
  void SelectGenres(TManageGenresForm &Form, const QStringList &Names)
  {
    for (int i = 0; i < Form.RightTree()->topLevelItemCount(); ++i)
      Form.RightTree()->topLevelItem(i)->setSelected(Names.contains(Form.RightTree()->topLevelItem(i)->text(0)));
    Form.FocusRight();
  }
  std::unique_ptr<TMIBDataModule> Mib;
  // Row ids in tblGenreStyles, filled by SetUp; -1 until then.
  int Jazz = -1, Rock = -1, Bebop = -1, Cool = -1, Punk = -1;
};

} // namespace

TEST_F(GenreAndCategoryFormsTest, FocusListsTheGenresOfTheNodeAndDeletingACategoryUncategorizesThem)
{
  TManageGenresForm form(*Mib);
  EXPECT_EQ(Texts(form.LeftTree()), (QStringList{"[Uncategorized]", "Jazz", "Rock"}));
  // A new form starts on [Uncategorized], so the one genre without a style is listed before
  // anything is focused.
  EXPECT_EQ(Texts(form.RightTree()), QStringList{"Loose"});
  form.FocusLeft(form.CategoryNode(Jazz));
  EXPECT_EQ(Texts(form.RightTree()), (QStringList{"Hard Bop", "West Coast"})) << "the genres of all its styles";
  EXPECT_TRUE(form.Action("NewStyleAction")->isEnabled());
  EXPECT_FALSE(form.Action("ChangeCategoryAction")->isEnabled());
  form.FocusLeft(form.StyleNode(Jazz, Cool));
  EXPECT_EQ(Texts(form.RightTree()), QStringList{"West Coast"});
  EXPECT_TRUE(form.Action("ChangeCategoryAction")->isEnabled());

  // The answers are used up in order: the first delete is refused and must leave Hard Bop in
  // Bebop, the second is confirmed.
  TScriptedMessageBoxService answers({mrNo, mrYes});
  form.FocusLeft(form.CategoryNode(Jazz));
  form.Action("GenDeleteAction")->trigger(); // No
  EXPECT_EQ(StyleOf("Hard Bop").toInt(), Bebop);
  form.FocusLeft(form.CategoryNode(Jazz));
  form.Action("GenDeleteAction")->trigger(); // Yes
  // The ids of the category and both its styles are counted together, so 0 proves that the styles
  // went with their category.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_id IN (?, ?, ?)"),
                  {Jazz, Bebop, Cool}),
            0);
  EXPECT_TRUE(StyleOf("Hard Bop").isNull());
  EXPECT_TRUE(StyleOf("West Coast").isNull());
  EXPECT_EQ(StyleOf("Oi").toInt(), Punk);
  EXPECT_EQ(Texts(form.LeftTree()), (QStringList{"[Uncategorized]", "Rock"}));
  // The two freed genres now appear next to "Loose", in name order.
  EXPECT_EQ(Texts(form.RightTree()), (QStringList{"Hard Bop", "Loose", "West Coast"}));
}

TEST_F(GenreAndCategoryFormsTest, CategoriesAndStylesSortLikeTheProgramsLists)
{
  const int second = Mib->Genres().AddGenreCategory(QStringLiteral("Jazz 2"));
  Mib->Genres().AddGenreCategory(QStringLiteral("Jazz 10"));
  Mib->Genres().AddGenreStyle(second, QStringLiteral("Era 10"));
  // Added in the reverse of natural order, so listing "Era 9" first can't come from insertion
  // order. Plain text order puts "Era 10" first because '1' sorts before '9'.
  Mib->Genres().AddGenreStyle(second, QStringLiteral("Era 9"));
  // The program's natural order ("Jazz 2" before "Jazz 10") when the user chose it.
  struct TSorter : IL2NaturalSorter
  {
    int Compare(const QString &A, const QString &B) const override { return TXPSorter().Compare(A, B); }
  };
  TL2UiServices services;
  services.CreateNaturalSorter = []() -> std::unique_ptr<IL2NaturalSorter> { return std::make_unique<TSorter>(); };
  InstallL2UiServices(services);
  CreateL2Global({QStringLiteral("lumorastudio")});
  for (const bool natural : {true, false}) {
    TLumoraSession::GetSession()->SetUseXPSorting(natural);
    // Built anew in each round, after the setting is changed, so that its tree is filled under
    // that setting.
    TManageGenresForm form(*Mib);
    const QStringList expected = natural ? QStringList{"[Uncategorized]", "Jazz", "Jazz 2", "Jazz 10", "Rock"}
                                         : QStringList{"[Uncategorized]", "Jazz", "Jazz 10", "Jazz 2", "Rock"};
    EXPECT_EQ(Texts(form.LeftTree()), expected) << natural;
    QTreeWidgetItem *category = form.CategoryNode(second);
    ASSERT_TRUE(category);
    category->setExpanded(true);
    ASSERT_EQ(category->childCount(), 2);
    EXPECT_EQ(category->child(0)->text(0), natural ? "Era 9" : "Era 10");
  }
  // Puts the setting, the global object and the services back, so that later tests don't inherit
  // the natural sorter.
  TLumoraSession::GetSession()->SetUseXPSorting(false);
  FreeL2Global();
  InstallL2UiServices({});
}

TEST_F(GenreAndCategoryFormsTest, GenresMoveToAStyleAndOnlyTheFittingDropsAreTaken)
{
  TManageGenresForm form(*Mib);
  // Stands in for the style chooser and answers with Punk's id without opening a dialog.
  form.PickStyle = [this] { return Punk; };
  form.FocusLeft(form.CategoryNode(Jazz));
  SelectGenres(form, {"Hard Bop", "West Coast"});
  EXPECT_TRUE(form.Action("MoveGenreToGenreStyleAction")->isEnabled());
  form.Action("MoveGenreToGenreStyleAction")->trigger();
  EXPECT_EQ(StyleOf("Hard Bop").toInt(), Punk);
  EXPECT_EQ(StyleOf("West Coast").toInt(), Punk);
  // Jazz is still the focused node and has lost both its genres, so the list is empty.
  EXPECT_EQ(form.RightTree()->topLevelItemCount(), 0);

  form.FocusLeft(form.StyleNode(Rock, Punk));
  SelectGenres(form, {"Oi"});
  // The first argument tells what is dragged: true for the genres selected on the right, false for
  // the style focused on the left.
  EXPECT_FALSE(form.CanDrop(true, form.CategoryNode(Jazz))) << "genres onto a category";
  EXPECT_FALSE(form.CanDrop(true, form.LeftTree()->topLevelItem(0))) << "genres onto [Uncategorized]";
  EXPECT_TRUE(form.CanDrop(true, form.StyleNode(Jazz, Bebop)));
  form.Drop(true, form.StyleNode(Jazz, Bebop));
  EXPECT_EQ(StyleOf("Oi").toInt(), Bebop);

  // A style drop moves the focused node, so Punk is focused again before the target is tried.
  form.FocusLeft(form.StyleNode(Rock, Punk));
  EXPECT_FALSE(form.CanDrop(false, form.StyleNode(Jazz, Cool))) << "a style onto a style";
  form.FocusLeft(form.StyleNode(Rock, Punk));
  ASSERT_TRUE(form.CanDrop(false, form.CategoryNode(Jazz)));
  form.Drop(false, form.CategoryNode(Jazz));
  EXPECT_EQ(Value(QStringLiteral("SELECT genre_style_parent_id FROM tblGenreStyles WHERE genre_style_id = ?"), {Punk})
                .toInt(),
            Jazz);
  // The tree has to follow the database: Punk now hangs under Jazz and Rock has no children left.
  EXPECT_NE(form.StyleNode(Jazz, Punk), nullptr);
  EXPECT_EQ(form.CategoryNode(Rock)->childCount(), 0);
}

TEST_F(GenreAndCategoryFormsTest, NewNamesAreTrimmedAndANewStyleGoesIntoTheFocusedStylesCategory)
{
  TManageGenresForm form(*Mib);
  QStringList answers{"  Blues  ", "   ", "Swing"};
  // Replaces the text prompt and confirms with the next prepared answer. The three answers serve
  // the three triggers below in order, so an extra prompt would find the list empty.
  form.AskText = [&](const QString &, const QString &, QString &Value) {
    Value = answers.takeFirst();
    return true;
  };
  form.Action("NewCategoryAction")->trigger();
  EXPECT_EQ(
      Count(QStringLiteral(
          "SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_name = 'Blues' AND genre_style_parent_id IS NULL")),
      1);
  // Taken after Blues was added, so the count is 6: the five rows of SetUp plus Blues. The blank
  // answer must leave it there.
  const int before = Count(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles"));
  form.Action("NewCategoryAction")->trigger();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenreStyles")), before) << "an empty name changes nothing";
  form.FocusLeft(form.StyleNode(Jazz, Cool));
  form.Action("NewStyleAction")->trigger();
  // Cool was focused, yet the parent is Jazz: styles don't nest, so the new one becomes a sibling
  // of Cool.
  EXPECT_EQ(Value(QStringLiteral("SELECT genre_style_parent_id FROM tblGenreStyles WHERE genre_style_name = 'Swing'"))
                .toInt(),
            Jazz);
}

TEST_F(GenreAndCategoryFormsTest, TheChoosersAnswerMinusOneWithoutAChoice)
{
  TSelectCategoryStyleForm styles(Lumora->DBEConnection());
  EXPECT_EQ(styles.CategoryBox()->currentText(), "Jazz");
  EXPECT_EQ(styles.StyleBox()->currentText(), "Bebop");
  EXPECT_TRUE(styles.OkButton()->isEnabled());
  // The name sorts before "Jazz", so a chooser opened afterwards starts on this category, which
  // has no style to offer.
  const int empty = Mib->Genres().AddGenreCategory(QStringLiteral("AAA Empty"));
  TSelectCategoryStyleForm again(Lumora->DBEConnection());
  EXPECT_EQ(again.CategoryBox()->currentData().toInt(), empty);
  EXPECT_FALSE(again.OkButton()->isEnabled()) << "a category without styles";
  again.CategoryBox()->setCurrentIndex(again.CategoryBox()->findText("Rock"));
  EXPECT_EQ(again.StyleBox()->currentText(), "Punk");
  EXPECT_TRUE(again.OkButton()->isEnabled());

  for (const bool ok : {true, false}) {
    // Execute blocks until its dialog closes, so the closing step is queued first and runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [ok] {
      auto *form = qobject_cast<TSelectCategoryForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      ok ? form->accept() : form->reject();
    });
    // Nothing is picked by hand: accepting returns the preselected first category, "AAA Empty",
    // and rejecting returns -1.
    EXPECT_EQ(TSelectCategoryForm::Execute(Lumora->DBEConnection()), ok ? empty : -1);
  }
}

TEST_F(GenreAndCategoryFormsTest, ATrackCategoryNeedsARealName)
{
  TModifyCategoryForm form(true, QString(), 0);
  // The first entry spells out std::pair because the element type is deduced from it; the bare
  // braces after it can't supply one. The prompt text counts as no name, just like an empty field.
  for (const auto &[text, enabled] : {std::pair{"", false}, {"<Enter Category Name Here>", false}, {"Party", true}}) {
    form.NameEdit()->setText(QString::fromLatin1(text));
    EXPECT_EQ(form.OkButton()->isEnabled(), enabled) << text;
  }
  for (const bool ok : {true, false}) {
    QTimer::singleShot(0, [ok] {
      auto *edit = qobject_cast<TModifyCategoryForm *>(QApplication::activeModalWidget());
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->NameEdit()->text(), "Old");
      EXPECT_EQ(edit->IconBox()->currentIndex(), 2);
      // The fields are changed in both rounds, so the rejected round shows that edits are dropped
      // and not merely absent.
      edit->NameEdit()->setText("New");
      edit->IconBox()->setCurrentIndex(3);
      ok ? edit->accept() : edit->reject();
    });
    QString name = "Old";
    int icon = 2;
    // Name and icon are passed in as the starting values and overwritten only on acceptance: "Old"
    // and 2 become "New" and 3.
    EXPECT_EQ(TModifyCategoryForm::ExecuteEdit(name, icon), ok ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(name, ok ? "New" : "Old");
    EXPECT_EQ(icon, ok ? 3 : 2);
  }
}

TEST_F(GenreAndCategoryFormsTest, AddToCategoryReadsEachSubCategoryOnce)
{
  Lumora->AddCategory(QStringLiteral("Moods"), -1, 1);
  // The query selects the id itself, so Count returns that id here and not a number of rows.
  const int moods = Count(QStringLiteral("SELECT category_id FROM tblCategories WHERE category_name = 'Moods'"));
  Lumora->AddCategory(QStringLiteral("Calm"), moods, 2);
  Lumora->AddCategory(QStringLiteral("Wild"), moods, 2);
  TAddToCategoryForm form(Lumora->DBEConnection());
  ASSERT_EQ(form.CategoryTree()->topLevelItemCount(), 1);
  QTreeWidgetItem *top = form.CategoryTree()->topLevelItem(0);
  EXPECT_FALSE(form.OkButton()->isEnabled());
  // With the expansion after the loop the node is opened three times. If each opening added the
  // sub-categories again, there would be 6 children instead of 2.
  for (int round = 0; round < 2; ++round) {
    top->setExpanded(true);
    top->setExpanded(false);
  }
  top->setExpanded(true);
  ASSERT_EQ(top->childCount(), 2);
  EXPECT_EQ(top->child(0)->text(0), "Calm");
  // OK was disabled while nothing was chosen; making "Wild" the current item enables it and
  // decides the id the form reports.
  form.CategoryTree()->setCurrentItem(top->child(1));
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_EQ(form.FocusedCategoryId(),
            Count(QStringLiteral("SELECT category_id FROM tblCategories WHERE category_name = 'Wild'")));
}
