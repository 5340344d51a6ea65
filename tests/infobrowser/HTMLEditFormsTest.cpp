// The description editors on a real collection database: the body's HTML as it is stored, links
// inserted in the stored form and read back by the page view's sanitiser, the genre, style,
// category, publisher and review dialogs' loading and storing, and what a copy puts on the
// clipboard.

#include "HtmlEditorSteps.h"
#include "InfoBrowserFixture.h"
#include "ModalDialogs.h"
#include "NativeTexts.h"

#include "core/settings/RegLumoraUnit.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/MIBHtmlSanitizerUnit.h"
#include "infobrowser/editing/RelationEditFormUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "EventWait.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace HTMLEditFormsTest_cpp {

// Follows a description from the editor's body through its clean-up to the stored column and back
// to the page view. The body tests call the text functions directly and need no database. The
// others queue their work with WhenShown and then call a dialog's static Edit function, which
// blocks until the queued handler has pressed OK or Cancel. Inside the handler, text is set and
// selected in the web editor and actions are found by name; afterwards the result is read through
// Sqlite3 or the data module.
void SelectWord(TAbstractHTMLEditForm &Form, const QString &Word) { SelectInEditor(*Form.Editor(), Word); }

void SetBody(TAbstractHTMLEditForm &Form, const QString &Html) { SetEditorBody(*Form.Editor(), Html); }

class HTMLEditFormsTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    TNativeTexts::Install();
  }
  void TearDown() override
  {
    // The chooser is static and may hold references to a finished test's locals. Emptying it here,
    // and not at the end of a test, also covers a test that an ASSERT ended early.
    TAbstractHTMLEditForm::SetLinkChooser({});
    InfoBrowserFixture::TearDown();
  }
  // Runs Edit on the editor once it is shown, then presses OK (Accept) or Cancel.
  template <typename Form> void WhenShown(const std::function<void(Form &)> &Edit, bool Accept)
  {
    // Edit and Accept are captured by copy because the handler runs after WhenShown has returned.
    // If an ASSERT ends Edit early, only Edit is left, so the dialog is still closed and the
    // blocking call returns.
    OnModal<Form>([=](Form &Shown) {
      Edit(Shown);
      if (Accept)
        Shown.accept();
      else
        Shown.reject();
    });
  }
};

TEST(HTMLEditBody, TheBodyLosesOneParagraphTagTheEmptyFormsAndTheEmDashOnly)
{
  const struct
  {
    // One paragraph tag is taken from each end, without regard to what lies between:
    // "<p>one</p><p>two</p>" becomes "one</p><p>two". Upper case counts as well, a lone opening
    // tag is removed too, and a line break at the end does not hide the closing tag. A body that
    // holds nothing but a non-breaking space, with or without its semicolon, or a single break is
    // stored as empty.
    const char *Body;
    const char *Stored;
  } cases[] = {
      {"<p>Text</p>", "Text"},
      {"<P>a <b>b</b></P>", "a <b>b</b>"},
      {"&nbsp", ""},
      {"&nbsp;", ""},
      {"<br>", ""},
      {"", ""},
      {"Some <b>bold</b>", "Some <b>bold</b>"},
      {"<p>one</p><p>two</p>", "one</p><p>two"},
      {"<p>x", "x"},
      {"<p>Text</p>\r\n", "Text"},
      {"a \xE2\x80\x94 b", "a - b"},
  };
  // The bytes E2 80 94 in the last case are the em dash in UTF-8, so the text has to be decoded as
  // such before the clean-up can turn the dash into a hyphen.
  for (const auto &c : cases)
    EXPECT_EQ(MIBEditHtml::CleanBodyHTML(QString::fromUtf8(c.Body)).toStdString(), c.Stored) << c.Body;
}

TEST(HTMLEditBody, PageLinksGoBackToTheStoredFormThatTheSanitiserReadsAsTheSameName)
{
  // Between them the names hold an apostrophe, a backslash, double quotes, an ampersand, angle
  // brackets, letters outside ASCII and digits, which the script and HTML escapes have to carry.
  const QString names[] = {QStringLiteral("O'Neil"), QStringLiteral("Back\\slash \"quoted\" & <more>"),
                           QStringLiteral("Ünïcode 17")};
  // An attribute value as Chromium writes it.
  const auto attribute = [](QString Text) { return Text.replace('&', "&amp;").replace('"', "&quot;"); };
  // Each name goes full circle: stored link, page view link, stored link again. The helper above
  // escapes the ampersand before the quote, since the other order would escape the ampersand of
  // &quot; a second time.
  for (const QString &name : names) {
    const QString stored =
        MIBEditHtml::MakeStoredLink(QStringLiteral("JavaScript: window.external.ShowArtist(%s);"), name);
    // The page view's link of the stored HTML, turned back: the same stored link.
    const QString shown = TMIBHtmlSanitizer::Sanitize(QStringLiteral("<a href=\"%1\">x</a>").arg(attribute(stored)));
    // An ASSERT, because without a page link there is nothing to turn back and the checks below
    // would say little.
    ASSERT_TRUE(shown.contains(QLatin1String("lumora-mib:ShowArtist/"))) << shown.toStdString();
    const QString back = MIBEditHtml::RestoreStoredLinks(shown);
    EXPECT_TRUE(back.contains(QStringLiteral("href=\"%1\"").arg(attribute(stored)))) << back.toStdString();
    // Sanitising the restored text once more must give the same page, so repeated editing does not
    // change a link step by step.
    EXPECT_EQ(TMIBHtmlSanitizer::Sanitize(back), shown);
  }
  EXPECT_EQ(MIBEditHtml::MakeStoredLink(QStringLiteral("JavaScript: window.external.ShowArtist(%s);"),
                                        QStringLiteral("O'Neil")),
            QStringLiteral("JavaScript: window.external.ShowArtist('O\\'Neil');"));
  // An album is named by its id, and the number is put in quotes just like a name.
  EXPECT_EQ(MIBEditHtml::MakeStoredLink(QStringLiteral("JavaScript: window.external.ShowAlbumLink(%s);"),
                                        QStringLiteral("17")),
            QStringLiteral("JavaScript: window.external.ShowAlbumLink('17');"));
  // Links of other kinds are left as they are.
  EXPECT_EQ(MIBEditHtml::RestoreStoredLinks(QStringLiteral("<a href=\"http://example.org/\">w</a>")),
            QStringLiteral("<a href=\"http://example.org/\">w</a>"));
}

TEST_F(HTMLEditFormsTest, AGenreNotStoredYetIsStoredEvenOnCancelAndItsDefinitionWithoutTheParagraphTag)
{
  if (IsSkipped())
    GTEST_SKIP();
  // The handler has to be queued before EditGenreDefinition is called, because that call blocks
  // until the dialog closes.
  WhenShown<TGenreHTMLEditForm>(
      [](TGenreHTMLEditForm &Form) {
        // A genre is edited without a name field, so the label that the style and category editors
        // show is hidden here.
        EXPECT_TRUE(Form.StaticLabel()->isHidden());
        EXPECT_EQ(Form.windowTitle(), GetMiscString(207));
        EXPECT_EQ(Form.TopHeaderPanel()->InfoCaption(), GetMiscString(208));
        SetBody(Form, QStringLiteral("<p>Never kept</p>"));
      },
      false);
  EXPECT_FALSE(TGenreHTMLEditForm::EditGenreDefinition(*Mib, QStringLiteral("Dub Techno")));
  // The word NULL comes back only if the row exists without a definition. A genre that was never
  // added would give no row and so an empty result.
  EXPECT_EQ(
      Sqlite3(QStringLiteral("SELECT IFNULL(GenreDefinition, 'NULL') FROM tblGenres WHERE GenreName='Dub Techno'")),
      "NULL");

  WhenShown<TGenreHTMLEditForm>(
      [](TGenreHTMLEditForm &Form) {
        EXPECT_TRUE(Form.BodyHTML().isEmpty());
        // The %1 becomes an em dash, so one save exercises both the dropped paragraph tag and the
        // dash stored as a hyphen.
        SetBody(Form, QStringLiteral("<p>Deep <b>bass</b> %1 echo</p>").arg(QChar(0x2014)));
      },
      true);
  EXPECT_TRUE(TGenreHTMLEditForm::EditGenreDefinition(*Mib, QStringLiteral("Dub Techno")));
  // The count of one shows that the second edit used the row left by the cancelled one and added
  // no duplicate.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*), GenreDefinition FROM tblGenres WHERE GenreName='Dub Techno'")),
            "1|Deep <b>bass</b> - echo");
}

TEST_F(HTMLEditFormsTest, LinksAreInsertedOverTheSelectionInTheStoredFormAndKeptThatWayThroughAnotherEdit)
{
  if (IsSkipped())
    GTEST_SKIP();
  Seed();
  QStringList offered;
  QString preselected;
  // Starts at a value outside the kinds compared here, so a chooser that was never called cannot
  // pass for one that was.
  int kind = -1;
  // Replaces the selection window and records what the editor passes to it. For an artist it
  // returns a name with an apostrophe, a backslash and quotes; for other kinds it returns an empty
  // string, which the editor treats as a cancelled choice.
  TAbstractHTMLEditForm::SetLinkChooser(
      [&](TMIBDataModule &, int Kind, const QStringList &Values, const QString &Selected, QWidget *) {
        kind = Kind;
        offered = Values;
        preselected = Selected;
        return Kind == TAbstractHTMLEditForm::lkArtist ? QStringLiteral("O'Neil \\ \"x\"") : QString();
      });
  const int genre = Mib->Genres().GetGenreID(QStringLiteral("Rock"));
  WhenShown<TGenreHTMLEditForm>(
      [&](TGenreHTMLEditForm &Form) {
        SetBody(Form, QStringLiteral("Played with ONeil and friends"));
        ShootWindow(Form, "genre-editor.png");
        // A cancelled chooser changes nothing.
        SelectWord(Form, QStringLiteral("friends"));
        Form.FindEditAction(QStringLiteral("actGenreLink"))->trigger();
        EXPECT_EQ(kind, int(TAbstractHTMLEditForm::lkGenre));
        EXPECT_EQ(preselected.toStdString(), "friends");
        EXPECT_EQ(Form.BodyHTML().toStdString(), "Played with ONeil and friends");
        // The link goes over the selected word, so the page keeps showing ONeil while the link
        // carries the chosen name.
        SelectWord(Form, QStringLiteral("ONeil"));
        Form.FindEditAction(QStringLiteral("actArtistLink"))->trigger();
        // Making another word bold after the link was inserted checks that a further edit does not
        // change the link's stored form.
        SelectWord(Form, QStringLiteral("and"));
        Form.FindEditAction(QStringLiteral("actBold"))->trigger();
      },
      true);
  ASSERT_TRUE(TGenreHTMLEditForm::EditGenreDefinition(*Mib, QStringLiteral("Rock")));
  QString artists;
  Mib->GetValueList(0, artists);
  // The value list ends each name with a line break, so one is added after the join. The artist
  // action was the last to call the chooser, so the recorded values are the artists.
  EXPECT_EQ(offered.join(QLatin1Char('\n')) + QLatin1Char('\n'), artists);
  const QString stored = Mib->Genres().GetGenreDefinition(genre);
  EXPECT_EQ(
      stored.toStdString(),
      "Played with <a href=\"JavaScript: window.external.ShowArtist('O\\'Neil \\\\ \\&quot;x\\&quot;');\">ONeil</a> "
      "<b>and</b> friends");
  // The page view's link names exactly the chosen artist.
  const QString page = TMIBHtmlSanitizer::Sanitize(stored);
  // Building the expected page link from the plain name shows that both layers of escaping were
  // undone completely.
  EXPECT_TRUE(
      page.contains(TMIBHtmlSanitizer::MakePageLink(QStringLiteral("ShowArtist"), QStringLiteral("O'Neil \\ \"x\""))))
      << page.toStdString();

  // Opened again and saved untouched: the stored link form stays.
  WhenShown<TGenreHTMLEditForm>([](TGenreHTMLEditForm &) {}, true);
  ASSERT_TRUE(TGenreHTMLEditForm::EditGenreDefinition(*Mib, QStringLiteral("Rock")));
  EXPECT_EQ(Mib->Genres().GetGenreDefinition(genre).toStdString(), stored.toStdString());
}

TEST_F(HTMLEditFormsTest, TheLinkActionsChooseInTheSelectLinkAndSelectAlbumWindowsPreselectingTheSelectedText)
{
  if (IsSkipped())
    GTEST_SKIP();
  Seed();
  QStringList shown;
  WhenShown<TGenreHTMLEditForm>(
      [&](TGenreHTMLEditForm &Form) {
        SetBody(Form, QStringLiteral("Like kano on holiday"));
        // The artist list preselects the selected text regardless of case.
        SelectWord(Form, QStringLiteral("kano"));
        // A nested modal window is answered from within the editor's own handler, so its handler
        // too is queued before the action that opens it.
        OnModal<TLinkSelectForm>([&](TLinkSelectForm &Choose) {
          shown << Choose.windowTitle() + QLatin1Char(':') + Choose.FocusedText();
          Choose.accept();
        });
        Form.FindEditAction(QStringLiteral("actArtistLink"))->trigger();
        // The album list gives the album's id.
        SelectWord(Form, QStringLiteral("holiday"));
        OnModal<TLinkAlbumSelectForm>([&](TLinkAlbumSelectForm &Choose) {
          // Column 2 of the album list holds the id, which the expected entry "Holiday/2" shows
          // next to the title.
          shown << Choose.windowTitle() + QLatin1Char(':') + Choose.FocusedText() + QLatin1Char('/') +
                       Choose.FocusedText(2);
          Choose.accept();
        });
        Form.FindEditAction(QStringLiteral("actAlbumLink"))->trigger();
      },
      true);
  ASSERT_TRUE(TGenreHTMLEditForm::EditGenreDefinition(*Mib, QStringLiteral("Disco")));
  EXPECT_EQ(shown, QStringList({QStringLiteral("Select Link:Kano"), QStringLiteral("Select Album:Holiday/2")}));
  // The artist link carries the name with its stored capital and the album link the id, while the
  // words on the page stay as they were typed.
  EXPECT_EQ(Mib->Genres().GetGenreDefinition(Mib->Genres().GetGenreID(QStringLiteral("Disco"))).toStdString(),
            "Like <a href=\"JavaScript: window.external.ShowArtist('Kano');\">kano</a> on "
            "<a href=\"JavaScript: window.external.ShowAlbumLink('2');\">holiday</a>");
}

TEST_F(HTMLEditFormsTest, TheStyleIsRenamedBeforeItsDefinitionIsStoredTheCategoryAfter)
{
  if (IsSkipped())
    GTEST_SKIP();
  // The category comes first because the style is added under its id. Both are rows of
  // tblGenreStyles, so the triggers below log either one and the id tells them apart.
  const int category = Mib->Genres().AddGenreCategory(QStringLiteral("Electronic"));
  const int style = Mib->Genres().AddGenreStyle(category, QStringLiteral("House"));
  Main->Execute(QStringLiteral("CREATE TABLE edit_log (what TEXT)"));
  // A trigger on UPDATE OF fires when the statement sets that column, even to the value it already
  // had. A needless rewrite of an unchanged name would therefore be logged as well.
  Main->Execute(QStringLiteral("CREATE TRIGGER log_name AFTER UPDATE OF genre_style_name ON tblGenreStyles "
                               "BEGIN INSERT INTO edit_log VALUES ('name ' || NEW.genre_style_id); END"));
  Main->Execute(QStringLiteral("CREATE TRIGGER log_text AFTER UPDATE OF genre_style_definition ON tblGenreStyles "
                               "BEGIN INSERT INTO edit_log VALUES ('text ' || NEW.genre_style_id); END"));
  WhenShown<TGenreHTMLEditForm>(
      [](TGenreHTMLEditForm &Form) {
        EXPECT_EQ(Form.StaticLabel()->text(), GetMiscString(209));
        EXPECT_EQ(Form.windowTitle(), GetMiscString(210));
        EXPECT_EQ(Form.CategoryNameEdit()->text().toStdString(), "House");
        Form.CategoryNameEdit()->setText(QStringLiteral("Deep House"));
        SetBody(Form, QStringLiteral("<p>Four to the floor</p>"));
        ShootWindow(Form, "genre-style-editor.png");
      },
      true);
  ASSERT_TRUE(TGenreHTMLEditForm::EditGenreStyleDefinition(*Mib, style));
  WhenShown<TGenreHTMLEditForm>(
      [](TGenreHTMLEditForm &Form) {
        // The category is edited in the same form as the style, told apart by its label and window
        // title.
        EXPECT_EQ(Form.StaticLabel()->text(), GetMiscString(212));
        EXPECT_EQ(Form.windowTitle(), GetMiscString(213));
        Form.CategoryNameEdit()->setText(QStringLiteral("Electronica"));
        SetBody(Form, QStringLiteral("Machines"));
      },
      true);
  ASSERT_TRUE(TGenreHTMLEditForm::EditGenreCategoryDefinition(*Mib, category));
  // Row ids follow the order of insertion, so the log reads as a sequence: the style's name, the
  // style's text, the category's text and last the category's name.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT what FROM edit_log ORDER BY rowid")).toStdString(),
            QStringLiteral("name %1\ntext %1\ntext %2\nname %2").arg(style).arg(category).toStdString());
  // The sort key is a comparison that gives 0 for the category and 1 for the style, so the
  // category comes first whatever the two ids are.
  EXPECT_EQ(
      Sqlite3(
          QStringLiteral(
              "SELECT genre_style_name, genre_style_definition FROM tblGenreStyles WHERE genre_style_id IN (%1, %2) "
              "ORDER BY genre_style_id = %2")
              .arg(category)
              .arg(style))
          .toStdString(),
      "Electronica|Machines\nDeep House|Four to the floor");

  // Untouched names are not written again; Cancel writes nothing.
  Main->Execute(QStringLiteral("DELETE FROM edit_log"));
  // Accepted without an edit: the definition is written again, but the name is compared first and
  // skipped.
  WhenShown<TGenreHTMLEditForm>([](TGenreHTMLEditForm &) {}, true);
  ASSERT_TRUE(TGenreHTMLEditForm::EditGenreStyleDefinition(*Mib, style));
  WhenShown<TGenreHTMLEditForm>([](TGenreHTMLEditForm &Form) { Form.CategoryNameEdit()->setText("Gone"); }, false);
  EXPECT_FALSE(TGenreHTMLEditForm::EditGenreCategoryDefinition(*Mib, category));
  // A single entry, the style's text, is left: no name entry from the untouched OK and nothing at
  // all from the cancelled category.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT what FROM edit_log ORDER BY rowid")).toStdString(),
            QStringLiteral("text %1").arg(style).toStdString());
}

TEST_F(HTMLEditFormsTest, ThePublisherDialogStoresProfileCountryAndPageOnOkWhileItsLogoButtonsActAtOnce)
{
  if (IsSkipped())
    GTEST_SKIP();
  // Looking up the two countries adds them, so the list box has entries to offer and the later
  // change to Iceland picks a listed one.
  Mib->GetCountryID(QStringLiteral("Norway"));
  Mib->GetCountryID(QStringLiteral("Iceland"));
  const int label = Mib->GetLabelID(QStringLiteral("Polar"));
  Mib->SetLabelInfo(label, QStringLiteral("<b>Cold</b> records"), QStringLiteral("Norway"),
                    QStringLiteral("http://polar.example/"));
  QImage logo(300, 150, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  const QString logoFile = Pictures + QStringLiteral("/logo.png");
  ASSERT_TRUE(logo.save(logoFile));
  // A picture left on the clipboard would enable Paste from the start and defeat the check in the
  // first dialog.
  QApplication::clipboard()->clear();

  // Remove, then Cancel: the logo stays removed, nothing else changes.
  Mib->Pictures().SetLabelPictureFromFile(QStringLiteral("Polar"), logoFile);
  // Makes sure that there is a logo to remove; otherwise the NULL found after the dialog would
  // prove nothing.
  ASSERT_EQ(Sqlite3(QStringLiteral("SELECT LabelPicture IS NOT NULL FROM tblLabels WHERE Label_ID=%1").arg(label)),
            "1");
  WhenShown<TLabelHTMLEditForm>(
      [&](TLabelHTMLEditForm &Form) {
        EXPECT_EQ(Form.windowTitle().toStdString(), "Edit Publisher");
        EXPECT_EQ(Form.URLEdit()->text().toStdString(), "http://polar.example/");
        EXPECT_EQ(Form.CountryComboBox()->currentText().toStdString(), "Norway");
        QString countries;
        Mib->GetValueList(5, countries);
        QStringList items;
        for (int i = 0; i < Form.CountryComboBox()->count(); ++i)
          items << Form.CountryComboBox()->itemText(i);
        // The list's closing line break yields an empty last piece when split, which is removed
        // before the comparison. Order counts: the box has to offer the names as the data module
        // lists them.
        QStringList listed = countries.split(QLatin1Char('\n'));
        listed.removeAll(QString());
        EXPECT_EQ(items, listed);
        EXPECT_FALSE(Form.PublisherImage()->pixmap().isNull());
        EXPECT_EQ(Form.BodyHTML().toStdString(), "<b>Cold</b> records");
        EXPECT_FALSE(Form.PasteButton()->isEnabled());
        // Removing writes to the database at once, so the Cancel that follows cannot bring the
        // logo back. The address typed next is an ordinary field and is dropped.
        Form.RemoveLogo();
        EXPECT_TRUE(Form.PublisherImage()->pixmap().isNull());
        Form.URLEdit()->setText(QStringLiteral("http://never.example/"));
      },
      false);
  EXPECT_FALSE(TLabelHTMLEditForm::EditLabelProfile(*Mib, QStringLiteral("Polar")));
  EXPECT_EQ(
      Sqlite3(QStringLiteral("SELECT LabelPicture IS NULL, LabelURL FROM tblLabels WHERE Label_ID=%1").arg(label)),
      "1|http://polar.example/");

  // A picture on the clipboard enables Paste, which stores it at once; OK stores the rest.
  WhenShown<TLabelHTMLEditForm>(
      [&](TLabelHTMLEditForm &Form) {
        // The clipboard is filled while the dialog is open, so the button has to follow the change
        // without the dialog being opened again.
        QApplication::clipboard()->setImage(logo);
        EXPECT_TRUE(Form.PasteButton()->isEnabled());
        Form.PasteLogo();
        EXPECT_FALSE(Form.PublisherImage()->pixmap().isNull());
        Form.CountryComboBox()->setCurrentText(QStringLiteral("Iceland"));
        SetBody(Form, QStringLiteral("<p>Warm records</p>"));
        ShootWindow(Form, "publisher-editor.png");
      },
      true);
  ASSERT_TRUE(TLabelHTMLEditForm::EditLabelProfile(*Mib, QStringLiteral("Polar")));
  // The profile has lost its paragraph tag and the country has changed through OK, and the logo
  // pasted before it is there too.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT Profile, CountryName, LabelPicture IS NOT NULL FROM tblLabels JOIN "
                                   "tblCountries USING (Country_ID) "
                                   "WHERE Label_ID=%1")
                        .arg(label)),
            "Warm records|Iceland|1");
  QImage stored;
  ASSERT_TRUE(stored.loadFromData(QByteArray::fromHex(
      Sqlite3(QStringLiteral("SELECT hex(LabelPicture) FROM tblLabels WHERE Label_ID=%1").arg(label))
          .trimmed()
          .toLatin1())));
  // The logo was 300 pixels wide, so it was scaled down before being stored and was not kept as it
  // came from the clipboard.
  EXPECT_EQ(stored.width(), 128);
}

TEST_F(HTMLEditFormsTest, ThePublishersCountryPassesTheAutocorrectionWhenLeftAndOnOkWhileTheSettingAllowsIt)
{
  if (IsSkipped())
    GTEST_SKIP();
  // Typed names pass the autocorrection: here each word gets a capital.
  const TAutoCorrectScope corrector([](const QString &Text, bool) {
    // Raises the first letter and every letter after a space, so "new zealand" becomes "New
    // Zealand". A corrected name can thus be told from a typed one at a glance.
    QString out = Text;
    for (qsizetype i = 0; i < out.size(); ++i)
      if (i == 0 || out.at(i - 1) == QLatin1Char(' '))
        out[i] = out.at(i).toUpper();
    return out;
  });
  Mib->GetLabelID(QStringLiteral("Polar"));
  // Read before the loop changes the shared setting, so that it can be put back at the end.
  const bool wasCapitalizing = L2Global()->Settings().GetUseCapitalizer();
  for (const bool capitalize : {true, false}) {
    L2Global()->Settings().SetUseCapitalizer(capitalize);
    WhenShown<TLabelHTMLEditForm>(
        [&](TLabelHTMLEditForm &Form) {
          Form.CountryComboBox()->setFocus();
          Form.CountryComboBox()->setCurrentText(QStringLiteral("new zealand"));
          // Setting the text from code does not emit editingFinished, so the signal is sent by
          // hand to stand for leaving the box.
          emit Form.CountryComboBox()->lineEdit()->editingFinished();
          EXPECT_EQ(Form.CountryComboBox()->currentText().toStdString(), capitalize ? "New Zealand" : "new zealand");
          // Typed and confirmed without leaving the box.
          Form.CountryComboBox()->setCurrentText(capitalize ? QStringLiteral("faroe islands")
                                                            : QStringLiteral("faroe"));
        },
        true);
    ASSERT_TRUE(TLabelHTMLEditForm::EditLabelProfile(*Mib, QStringLiteral("Polar")));
    // No editingFinished was sent for the second name, so its capitals come from the correction on
    // OK. The second pass types a different name, so what it finds cannot be left over from the
    // first.
    EXPECT_EQ(Sqlite3(QStringLiteral(
                  "SELECT CountryName FROM tblLabels JOIN tblCountries USING (Country_ID) WHERE LabelName='Polar'")),
              capitalize ? "Faroe Islands" : "faroe");
  }
  L2Global()->Settings().SetUseCapitalizer(wasCapitalizing);
}

TEST_F(HTMLEditFormsTest, TheReviewIsStoredOverTheOldOneAndACopyLeavesOnlyPlainText)
{
  if (IsSkipped())
    GTEST_SKIP();
  Seed();
  const int album = Main->ExecuteScalar(QStringLiteral("SELECT MIN(Album_ID) FROM tblAlbums")).toInt();
  // An earlier review has to exist, so that the test can show it being loaded and then replaced as
  // a whole.
  Mib->SetAlbumReview(album, QStringLiteral("Old <i>review</i>"), true);
  WhenShown<TAlbumReviewHTMLEditForm>(
      [](TAlbumReviewHTMLEditForm &Form) {
        EXPECT_EQ(Form.windowTitle().toStdString(), "Edit Album Review");
        EXPECT_EQ(Form.BodyHTML().toStdString(), "Old <i>review</i>");
        SetBody(Form, QStringLiteral("A <b>great</b> <i>album</i>"));
        // Cleared so that the loop below can recognise the copy by the clipboard no longer being
        // empty.
        QApplication::clipboard()->clear();
        Form.FindEditAction(QStringLiteral("actSelectAll"))->trigger();
        Form.FindEditAction(QStringLiteral("actCopy"))->trigger();
        QElapsedTimer wait;
        wait.start();
        // The web editor delivers a copy asynchronously, so the clipboard is polled while events
        // are handled. After five seconds the loop gives up and the expectations below report the
        // missing text.
        while (wait.elapsed() < 5000 && QApplication::clipboard()->text().isEmpty())
          lumora::test::AwaitEvents();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        // The selection holds bold and italic text, yet plain text must be the sole format
        // offered, so pasting elsewhere brings no markup along.
        EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
        EXPECT_EQ(data->text().toStdString(), "A great album");
      },
      true);
  ASSERT_TRUE(TAlbumReviewHTMLEditForm::EditAlbumReview(*Mib, album));
  // Selecting and copying must not affect the body: the formatted text is stored complete, and
  // nothing of the old review remains.
  EXPECT_EQ(Mib->GetAlbumReview(album).toStdString(), "A <b>great</b> <i>album</i>");
}

} // namespace HTMLEditFormsTest_cpp
