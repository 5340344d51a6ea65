// The relation editor and the link dialogs on a real collection database.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "infobrowser/editing/RelationEditFormUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace RelationEditFormTest_cpp {

// Drives modal dialogs from inside their own event loops: OnDialog queues a zero timer, the static
// Edit or Select call then opens its dialog and blocks, and the timer fires in that loop to read,
// change and close the form. OnDialog must therefore be called before whatever opens the dialog.
// Stored results are read back with Relations, which asks the database and not the form. Where
// only the memo, captions or list search matter, a form is built directly and not run.
class RelationEditFormTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    // Installed before a test builds a form, since captions are compared with these texts.
    TNativeTexts::Install();
  }

  // Every relation as "artist>related:type", sorted.
  QString Relations()
  {
    // The subquery does the sorting, so the joined text can be compared as one string whatever
    // order the rows were written in. The inner joins leave out a relation whose artist row does
    // not exist.
    return Sqlite3(QStringLiteral(
        "SELECT group_concat(r, ' ') FROM (SELECT a.ArtistName || '>' || b.ArtistName || ':' || RelationType AS r "
        "FROM tblArtistRelations x JOIN tblArtists a ON a.Artist_ID = x.Artist_ID "
        "JOIN tblArtists b ON b.Artist_ID = x.RelatedArtist_ID ORDER BY r)"));
  }

  // Runs Edit on the dialog the next modal loop shows, then OK or Cancel.
  template <class TForm> static void OnDialog(const std::function<void(TForm &)> &Edit, bool Accept)
  {
    // Edit and Accept are copied, because OnDialog has returned by the time the timer fires.
    // Whatever Edit itself holds by reference must outlive the modal call, so the tests keep it in
    // locals around that call.
    QTimer::singleShot(0, [Edit, Accept] {
      auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      Edit(*form);
      if (Accept)
        form->accept();
      else
        form->reject();
    });
  }
};

TEST_F(RelationEditFormTest, TheAkaEditorReplacesTheNamesBothWaysAndCancelChangesNothing)
{
  const int a = Mib->GetArtistID(QStringLiteral("Alpha"), true);
  Mib->AddAKA(a, QStringLiteral("Beta"));
  Mib->AddAKA(a, QStringLiteral("Gamma"));
  // Each AddAKA stores one row per direction, so two names make four rows of type 99.
  ASSERT_EQ(Relations(), "Alpha>Beta:99 Alpha>Gamma:99 Beta>Alpha:99 Gamma>Alpha:99");

  OnDialog<TRelationEditForm>(
      [](TRelationEditForm &Form) {
        EXPECT_EQ(Form.EditMemo()->toPlainText().toStdString(), "Beta\nGamma");
        Form.EditMemo()->setPlainText(QStringLiteral("Beta\n\nDelta"));
      },
      false);
  EXPECT_EQ(TRelationEditForm::EditAKAs(*Mib, a), int(QDialog::Rejected));
  // The cancelled edit dropped Gamma and added Delta, so a write made before OK would show up here
  // either way.
  EXPECT_EQ(Relations(), "Alpha>Beta:99 Alpha>Gamma:99 Beta>Alpha:99 Gamma>Alpha:99");

  // The memo is the complete new list: Gamma is missing from it and loses both of its rows. The
  // line break at the end leaves an empty line, which must not become an artist.
  OnDialog<TRelationEditForm>([](TRelationEditForm &Form) { Form.EditMemo()->setPlainText(QStringLiteral("Beta\n")); },
                              true);
  EXPECT_EQ(TRelationEditForm::EditAKAs(*Mib, a), int(QDialog::Accepted));
  EXPECT_EQ(Relations(), "Alpha>Beta:99 Beta>Alpha:99");
}

TEST_F(RelationEditFormTest, ANewMemberBecomesAnArtistAndBothDirectionsAreStored)
{
  const int group = Mib->GetArtistID(QStringLiteral("The Band"), true);
  OnDialog<TRelationEditForm>(
      [](TRelationEditForm &Form) {
        Form.grab().save(lumora::test::BinaryDir() + QStringLiteral("/relation-editor.png"));
        Form.EditMemo()->setPlainText(QStringLiteral("New Member"));
      },
      true);
  EXPECT_EQ(TRelationEditForm::EditMembers(*Mib, group), int(QDialog::Accepted));
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT count(*) FROM tblArtists WHERE ArtistName='New Member'")), "1");
  // The group's row to its member has type 6, the row back has type 7.
  EXPECT_EQ(Relations(), "New Member>The Band:7 The Band>New Member:6");

  // Member of: the reverse pair.
  const int member = Mib->GetArtistID(QStringLiteral("New Member"), false);
  OnDialog<TRelationEditForm>(
      [](TRelationEditForm &Form) {
        // The pair stored from the group's side is what the member's side shows.
        EXPECT_EQ(Form.EditMemo()->toPlainText().toStdString(), "The Band");
        Form.EditMemo()->setPlainText(QStringLiteral("Other Band"));
      },
      true);
  TRelationEditForm::EditMemberOf(*Mib, member);
  // Replacing the line removes both rows of The Band, although only the member was edited, and
  // creates Other Band with its own pair.
  EXPECT_EQ(Relations(), "New Member>Other Band:7 Other Band>New Member:6");
}

TEST_F(RelationEditFormTest, GetArtistOffersTheTracksArtistsWithoutPreselectionAndAddsTheChosenOneAsALine)
{
  Seed();
  const int group = Mib->GetArtistID(QStringLiteral("The Band"), true);
  const QString stored = Relations();
  // This form is built but not run, so the chooser opened by the button is the only modal dialog
  // that OnDialog can meet.
  TRelationEditForm form(*Mib, group, TRelationEditForm::rmMembers);
  form.EditMemo()->setPlainText(QStringLiteral("Abba"));
  QStringList offered;
  // Starts non-empty, so the isEmpty check below fails if the chooser never opened.
  QString focused = QStringLiteral("stale");
  OnDialog<TLinkSelectForm>(
      [&](TLinkSelectForm &Choose) {
        focused = Choose.FocusedText();
        for (int row = 0; row < Choose.VST()->model()->rowCount(); ++row)
          offered << Choose.VST()->model()->index(row, 0).data().toString();
        // The row is looked up by name. Without Kano in the list, indexOf would give -1, an
        // invalid index, and nothing would be chosen.
        Choose.VST()->setCurrentIndex(Choose.VST()->model()->index(int(offered.indexOf(QStringLiteral("Kano"))), 0));
      },
      true);
  form.LinkButton()->click();
  QString artists;
  Mib->GetValueList(0, artists);
  // GetValueList ends its last line with a break and join does not, so one is added before
  // comparing.
  EXPECT_EQ(offered.join(QLatin1Char('\n')) + QLatin1Char('\n'), artists);
  EXPECT_TRUE(focused.isEmpty());
  EXPECT_EQ(form.EditMemo()->toPlainText().toStdString(), "Abba\nKano");
  // Nothing is stored before OK.
  EXPECT_EQ(Relations(), stored);
}

TEST_F(RelationEditFormTest, CaptionsAndHeaderLinesFollowTheMode)
{
  const int a = Mib->GetArtistID(QStringLiteral("Alpha"), true);
  // Each mode uses three texts in a row for title, info line and extra line: mode 2 starts at 191
  // and takes 192 and 193 for the other two.
  for (const auto &[mode, first] : {std::pair{1, 188}, std::pair{2, 191}, std::pair{4, 194}}) {
    TRelationEditForm form(*Mib, a, mode);
    EXPECT_EQ(form.windowTitle(), GetMiscString(first)) << mode;
    EXPECT_EQ(form.TopHeaderPanel()->Title(), GetMiscString(first)) << mode;
    EXPECT_EQ(form.TopHeaderPanel()->InfoCaption(), GetMiscString(first + 1)) << mode;
    EXPECT_EQ(form.TopHeaderPanel()->ExtraCaption(), GetMiscString(first + 2)) << mode;
    // Form and test ask the same function, so a missing text would be equal on both sides. This
    // line catches that case.
    EXPECT_FALSE(form.windowTitle().contains(QLatin1String("not found")));
  }
}

TEST_F(RelationEditFormTest, SelectLinkPreselectsIgnoringCaseAndBlanksAndAnEmptyListGivesNothing)
{
  struct TCase
  {
    const char *Items;
    const char *Preselect;
    const char *Expected; // focused text; "" none
  };
  // Blanks and case are ignored, so "  alpha " finds Alpha, but the whole name must agree: "Alp"
  // finds nothing here, although typing it in the list would. The first list ends with a line
  // break and the second does not; both forms are accepted.
  const TCase cases[] = {
      {"Abba\nAC/DC\nAlpha\n", "  alpha ", "Alpha"},
      {"Abba\nAlpha", "ALPHA", "Alpha"},
      {"Abba\nAlpha", "Alp", ""},
      {"Abba\nAlpha", "", ""},
  };
  for (const TCase &c : cases) {
    bool okEnabled = false;
    QString focused;
    OnDialog<TLinkSelectForm>(
        [&](TLinkSelectForm &Form) {
          okEnabled = Form.OKButton()->isEnabled();
          focused = Form.FocusedText();
        },
        *c.Expected != 0); // OK only where it is enabled
    // Must be overwritten in every case, also when the dialog is cancelled and nothing was chosen.
    QString selected = QStringLiteral("stale");
    TLinkSelectForm::SelectLink(QString::fromUtf8(c.Items), QString::fromUtf8(c.Preselect), selected);
    EXPECT_EQ(focused.toStdString(), c.Expected) << c.Preselect;
    EXPECT_EQ(okEnabled, *c.Expected != 0) << c.Preselect;
    EXPECT_EQ(selected.toStdString(), c.Expected) << c.Preselect;
  }

  // An empty list: OK stays disabled, the result is empty.
  bool okEnabled = true;
  OnDialog<TLinkSelectForm>(
      [&](TLinkSelectForm &Form) {
        okEnabled = Form.OKButton()->isEnabled();
        EXPECT_EQ(Form.windowTitle().toStdString(), "Select Link");
        EXPECT_EQ(Form.TopHeaderPanel()->Title().toStdString(), "Select Link");
        // The list lies below the header, not over it.
        EXPECT_GE(Form.VST()->geometry().top(), Form.TopHeaderPanel()->geometry().bottom());
        Form.grab().save(lumora::test::BinaryDir() + QStringLiteral("/link-select.png"));
      },
      false);
  QString selected = QStringLiteral("stale");
  EXPECT_FALSE(TLinkSelectForm::SelectLink(QString(), QStringLiteral("x"), selected));
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(selected.isEmpty());
}

TEST_F(RelationEditFormTest, TypingInTheLinkListFindsTheFirstNameThatAgreesOverTheShorterLengthIgnoringCase)
{
  struct TCase
  {
    const char *Typed;
    const char *Expected; // focused text; "" none
  };
  // The empty line never matches; "Al" agrees with "alx" over its own two letters.
  const TCase cases[] = {{"AL", "Alpha"}, {"alphabet", "Alpha"}, {"alx", "Al"}, {"b", "Beta"}, {"x", ""}};
  // The first match in list order wins. "AL" stops at Alpha before it reaches Al, "alphabet" is
  // compared with Alpha over five letters, and "alx" fails on Alpha at the third letter and goes
  // on to Al.
  for (const TCase &c : cases) {
    TLinkSelectForm form;
    form.LoadItems(QStringLiteral("\nAbba\nAlpha\nAl\nBeta"), QString());
    form.VST()->keyboardSearch(QString::fromUtf8(c.Typed));
    EXPECT_EQ(form.FocusedText().toStdString(), c.Expected) << c.Typed;
    EXPECT_EQ(form.OKButton()->isEnabled(), *c.Expected != 0) << c.Typed;
  }
}

TEST_F(RelationEditFormTest, TheAlbumDialogOffersAlbumsWithTracksAndPreselectsTheFirstAlbumArtist)
{
  Seed();
  // Two albums named alike (one of an artist sorted before Kano) and one without tracks.
  Main->Execute(
      QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear, Releasetype) VALUES "
                     "(90, 'Holiday', 'Abba', 1975, 1), (91, 'Empty Shelf', 'Abba', 1976, 1)"));
  // This track is what brings album 90 into the list. Album 91 gets none and must be left out.
  Main->Execute(QStringLiteral(
      "INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, artist, title, TotalArtists) "
      "VALUES (900, 100, 90, '/music/abba', '01.mp3', 'Abba', 'Holiday', 1)"));
  QStringList offered;
  OnDialog<TLinkAlbumSelectForm>(
      [&](TLinkAlbumSelectForm &Form) {
        for (int row = 0; row < Form.VST()->model()->rowCount(); ++row)
          offered << Form.VST()->model()->index(row, 0).data().toString();
        EXPECT_EQ(Form.TopHeaderPanel()->Title().toStdString(), "Select Album");
        EXPECT_GE(Form.VST()->geometry().top(), Form.TopHeaderPanel()->geometry().bottom());
        Form.grab().save(lumora::test::BinaryDir() + QStringLiteral("/album-link-select.png"));
      },
      true);
  QString id;
  // Accepting without touching the list returns the preselected row. " holiday" fits both albums
  // of that name, and the one by Abba is taken because it is listed first.
  EXPECT_TRUE(TLinkAlbumSelectForm::SelectAlbum(*Main, QString(), QStringLiteral(" holiday"), id));
  EXPECT_EQ(id.toStdString(), "90");
  EXPECT_FALSE(offered.contains(QStringLiteral("Empty Shelf")));
  EXPECT_TRUE(offered.contains(QStringLiteral("First Light")));
  EXPECT_EQ(offered.first().toStdString(), "Holiday"); // Abba's comes first
}

} // namespace RelationEditFormTest_cpp
