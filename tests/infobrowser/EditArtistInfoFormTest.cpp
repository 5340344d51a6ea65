// The artist editor's dialog on a real collection database: what it shows, what OK writes and what
// Cancel leaves.

#include "HtmlEditorSteps.h"
#include "InfoBrowserFixture.h"
#include "ModalDialogs.h"

#include "NativeTexts.h"

#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"

#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/editing/EditArtistInfoFormUnit.h"
#include "infobrowser/MIBHtmlSanitizerUnit.h"
#include "infobrowser/editing/RelationEditFormUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTreeView>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace EditArtistInfoFormTest_cpp {

// Drives TEditArtistInfoForm against a collection database and reads the outcome back mostly with
// SQL, so a test sees what was stored and not what the form holds in memory. Two routes are used.
// RunDialog goes through the static Execute, where the modal handler has to be queued before the
// blocking call; the other tests build the form themselves, call LoadArtist, edit the controls and
// then call SaveArtist or accept. Downloads, sort name lists and adding jobs reach the form
// through TEditArtistInfoHooks, which the tests fill with lambdas over their own locals.
class EditArtistInfoFormTest : public InfoBrowserFixture
{
protected:
  // The override replaces the base version, so the base has to be called by hand, or the
  // collection that the tests work on would not be set up.
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    TNativeTexts::Install();
  }

  // Runs Edit on the open dialog, then presses OK (Accept) or Cancel.
  bool RunDialog(int ArtistID, const std::function<void(TEditArtistInfoForm &)> &Edit, bool Accept,
                 QList<int> &Refreshed)
  {
    // The editor loads its biography before it is shown.
    OnModal<TEditArtistInfoForm>([=](TEditArtistInfoForm &Form) {
      // Edit runs inside the dialog's modal loop, so its expectations are checked while Execute is
      // still waiting. The accept or reject that follows is what lets Execute return.
      Edit(Form);
      if (Accept)
        Form.accept();
      else
        Form.reject();
    });
    // This call blocks until the dialog closes, which is why the handler is queued first. The
    // callback gathers the reported artist ids, so a caller can tell one refresh after OK from
    // none after Cancel.
    return TEditArtistInfoForm::Execute(*Mib, ArtistID, QStringLiteral("Xenon"), 0, [&](int ID) { Refreshed << ID; });
  }
};

TEST_F(EditArtistInfoFormTest, OpensEmptyYearsAndDatesAndGroupCaptionsAndOkWritesWhatWasTypedCancelNothing)
{
  // With true as second argument the artist is added if the name is not stored yet. A test that
  // expects a seeded artist passes false and checks the id instead.
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TArtistInfoType info;
  info.Country = QStringLiteral("Norway");
  info.Biography = QStringLiteral("<p>Bio</p>");
  info.URL = QStringLiteral("http://example.org/xenon");
  // Years, dates and the artist flag keep the defaults of TArtistInfoType; the empty year boxes,
  // the 00-00 dates and the checked group button below depend on that.
  Mib->SetArtistInfo(x, info);
  QList<int> refreshed;

  // Cancel: nothing is written, nothing refreshed.
  EXPECT_FALSE(RunDialog(
      x,
      [](TEditArtistInfoForm &Form) {
        EXPECT_EQ(Form.CountryBox()->currentText().toStdString(), "Norway");
        EXPECT_TRUE(Form.IsGroupButton()->isChecked());
        EXPECT_EQ(Form.FormedLabel()->text(), GetMiscString(277));
        EXPECT_EQ(Form.DisbandedLabel()->text(), GetMiscString(278));
        // Text 274 is a template: its %s is replaced by the artist's name, so the expected line is
        // built the same way here.
        EXPECT_EQ(Form.InfoLine(), GetMiscString(274).replace(QStringLiteral("%s"), QStringLiteral("Xenon")));
        EXPECT_TRUE(Form.EditMemberListButton()->isEnabled());
        // An unset year has to appear as blank text and not as a number such as 0.
        EXPECT_EQ(Form.FormedBox()->SpinEditText().toStdString(), "");
        EXPECT_EQ(Form.DisbandedBox()->SpinEditText().toStdString(), "");
        EXPECT_EQ(Form.FormedDateEdit()->text().toStdString(), "00-00");
        EXPECT_EQ(Form.DisbandedDateEdit()->text().toStdString(), "00-00");
        Form.grab().save(lumora::test::BinaryDir() + QStringLiteral("/artist-info-editor.png"));
        // This change gives Cancel something to throw away: without it, finding Norway in the
        // table afterwards would prove nothing.
        Form.CountryBox()->setCurrentText("Sweden");
      },
      false, refreshed));
  // The same list is handed to the second run, so it must still be empty here for the later
  // comparison with a single id to hold.
  EXPECT_TRUE(refreshed.isEmpty());
  EXPECT_EQ(Sqlite3(QStringLiteral(
                "SELECT CountryName FROM tblArtists JOIN tblCountries USING (Country_ID) WHERE ArtistName='Xenon'")),
            "Norway");

  // OK: a person from a new country with born and died years and days.
  EXPECT_TRUE(RunDialog(
      x,
      [](TEditArtistInfoForm &Form) {
        // Switching the kind takes effect at once, without a save: the captions go from 277 and
        // 278 to 275 and 276, the info line changes its template, and the member list, which goes
        // with a group, can no longer be edited.
        Form.IsArtistButton()->setChecked(true);
        EXPECT_EQ(Form.FormedLabel()->text(), GetMiscString(275));
        EXPECT_EQ(Form.DisbandedLabel()->text(), GetMiscString(276));
        EXPECT_EQ(Form.InfoLine(), GetMiscString(273).replace(QStringLiteral("%s"), QStringLiteral("Xenon")));
        EXPECT_FALSE(Form.EditMemberListButton()->isEnabled());
        Form.CountryBox()->setCurrentText("Iceland");
        // Only the first year is typed. The other box stays blank and has to end up as NULL in the
        // table, not as zero.
        Form.FormedBox()->SetSpinEditText(QStringLiteral("1950"));
        // The day is typed as four digits without the separator that the empty field shows in
        // 00-00, and 0704 is also the form in which it is stored.
        Form.FormedDateEdit()->setText(QStringLiteral("0704"));
        Form.BornEdit()->setText(QStringLiteral("Xavier Enon"));
        Form.SetBiographyHTML(QStringLiteral("<b>New</b> bio"));
      },
      true, refreshed));
  // OK reports the edited artist exactly once.
  EXPECT_EQ(refreshed, QList<int>({x}));
  // IFNULL spells a missing year as the word NULL, so the expected string can tell it from empty
  // text. The inner join yields a row only if the new country was added and linked to the artist.
  // The address was not touched in the dialog and must survive the save as SetArtistInfo stored
  // it.
  EXPECT_EQ(
      Sqlite3(
          QStringLiteral(
              "SELECT CountryName, Formed, IFNULL(Disbanded, 'NULL'), FormedDate, IFNULL(DisbandedDate, ''), IsArtist, "
              "Biography, HasBiography, ArtistURL, BornName FROM tblArtists "
              "JOIN tblCountries USING (Country_ID) WHERE ArtistName='Xenon'"))
          .toStdString(),
      "Iceland|1950|NULL|0704||1|<b>New</b> bio|1|http://example.org/xenon|Xavier Enon");
}

TEST_F(EditArtistInfoFormTest, AWebPageWithoutSchemeGetsHttpOthersStayAsTyped)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  const std::pair<const char *, const char *> cases[] = {
      {"example.org/x", "http://example.org/x"}, {"https://example.org/x", "https://example.org/x"}, {"", ""}};
  for (const auto &[typed, stored] : cases) {
    // Every pass opens a new form on the same artist, so each one starts from what the pass before
    // stored. The empty case therefore also shows that an existing address can be cleared.
    TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
    form.LoadArtist();
    form.ArtistURLEdit()->setText(QString::fromUtf8(typed));
    form.SaveArtist();
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT IFNULL(ArtistURL, '') FROM tblArtists WHERE Artist_ID=%1").arg(x)),
              QString::fromUtf8(stored));
  }
}

TEST_F(EditArtistInfoFormTest, ASortNameChangeIsWrittenToTheArtistsSingleArtistTracksOnly)
{
  Seed();
  const int kano = Mib->GetArtistID(QStringLiteral("Kano"), false);
  ASSERT_GT(kano, 0);
  // One entry per track on which the artist stands first and is the only one, written as sort
  // name, slash, file timestamp, with a dash for a missing value. Ordering by Detail_ID makes two
  // snapshots comparable as plain strings.
  const QString tracks =
      QStringLiteral(
          "SELECT group_concat(IFNULL(artistsortorder, '-') || '/' || IFNULL(file_timestamp, '-'), ';') FROM "
          "(SELECT d.artistsortorder, d.file_timestamp FROM tblDetail d JOIN tblArtist_x_Detail x ON x.Detail_ID = "
          "d.Detail_ID "
          "WHERE x.Artist_ID=%1 AND x.OrderNumber=1 AND d.TotalArtists=1 ORDER BY d.Detail_ID)")
          .arg(kano);
  const QString before = Sqlite3(tracks);
  {
    TEditArtistInfoForm form(*Mib, kano, QStringLiteral("Kano"));
    form.LoadArtist();
    form.SaveArtist(); // nothing changed: the tracks stay
  }
  // Because the timestamp is part of the snapshot, a needless rewrite that left the sort names
  // equal but touched the timestamps would be noticed too.
  EXPECT_EQ(Sqlite3(tracks), before);
  {
    TEditArtistInfoForm form(*Mib, kano, QStringLiteral("Kano"));
    form.LoadArtist();
    form.SortOrderBox()->setCurrentText(QStringLiteral("Kano, The"));
    form.SaveArtist();
  }
  const QString after = Sqlite3(tracks);
  EXPECT_NE(after, before);
  // Just the part before the slash is pinned. The timestamp may differ after the change, so it is
  // left out of the comparison.
  for (const QString &track : after.split(QLatin1Char(';')))
    EXPECT_TRUE(track.startsWith(QLatin1String("Kano, The/")))
        << after.toStdString() << " was " << before.toStdString();
  // The new sort name has to reach the artist's own row as well as the tracks.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT ArtistSortorder FROM tblArtists WHERE Artist_ID=%1").arg(kano)),
            "Kano, The");
}

TEST_F(EditArtistInfoFormTest, RelationMemosSkipBlankLinesAndRemovingAnInfluenceRemovesTheFollowerPointingBack)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  // The two kinds are the relation as seen from each side: this call stores Xenon>Yak as 2 and
  // Yak>Xenon as 3. The number of a memo on the form is the same number as the stored kind.
  Mib->AddRelation(x, QStringLiteral("Yak"), rtInfluencedBy, rtFollowers);
  Mib->AddRelation(x, QStringLiteral("Zed"), rtInfluencedBy, rtFollowers);
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
  form.LoadArtist();
  EXPECT_EQ(form.RelationMemo(2)->toPlainText().toStdString(), "Yak\nZed");
  // Yak is dropped from the list and blank lines are added, so one save has to handle a removal,
  // an entry that stays and lines without a name.
  form.RelationMemo(2)->setPlainText(QStringLiteral("Zed\n\n"));
  form.RelationMemo(1)->setPlainText(QStringLiteral("\nSimilar One\n"));
  form.SaveArtist();
  // A relation takes two rows, one in each direction. Similar One appears as kind 1 both ways and
  // Zed as 2 and 3. Both Yak rows are gone, including Yak>Xenon:3, which would otherwise leave Yak
  // listed as a follower. Sorting in the subquery keeps the expected text stable.
  EXPECT_EQ(
      Sqlite3(QStringLiteral(
          "SELECT group_concat(r, ' ') FROM (SELECT a.ArtistName || '>' || b.ArtistName || ':' || RelationType AS r "
          "FROM tblArtistRelations x JOIN tblArtists a ON a.Artist_ID = x.Artist_ID "
          "JOIN tblArtists b ON b.Artist_ID = x.RelatedArtist_ID ORDER BY r)")),
      "Similar One>Xenon:1 Xenon>Similar One:1 Xenon>Zed:2 Zed>Xenon:3");
  // A blank memo line looked up like a name would have added an artist with an empty name.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT count(*) FROM tblArtists WHERE ArtistName=''")), "0");
}

TEST_F(EditArtistInfoFormTest, AFailedRelationInsertLeavesTheArtistAsItWas)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  // Old Friend is missing from the memos filled in below, so the save has to remove this relation
  // as well as add new ones. After the failure it must be there again.
  Mib->AddRelation(x, QStringLiteral("Old Friend"), rtSimilar, rtSimilar);
  const QString relations = QStringLiteral(
      "SELECT group_concat(Artist_ID || '>' || RelatedArtist_ID || ':' || RelationType, ' ') FROM tblArtistRelations");
  const QString before = Sqlite3(relations);
  // The third relation of the save fails.
  Main->Execute(QStringLiteral("CREATE TRIGGER fail_third BEFORE INSERT ON tblArtistRelations WHEN "
                               "(SELECT ArtistName FROM tblArtists WHERE Artist_ID = NEW.RelatedArtist_ID) = 'Third' "
                               "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
  form.LoadArtist();
  form.SetBiographyHTML(QStringLiteral("lost"));
  form.RelationMemo(1)->setPlainText(QStringLiteral("First\nSecond"));
  form.RelationMemo(4)->setPlainText(QStringLiteral("Third"));
  // RAISE(ABORT) undoes the failing statement but leaves an open transaction standing, so changes
  // made earlier in the save disappear only if the save runs as one transaction and rolls it back
  // when the error arrives.
  EXPECT_ANY_THROW(form.SaveArtist());
  EXPECT_EQ(Sqlite3(relations), before);
  // The biography set to "lost" belongs to the same save, so it must not remain either; the artist
  // never had one.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT IFNULL(Biography, '') FROM tblArtists WHERE Artist_ID=%1").arg(x)), "");
}

TEST_F(EditArtistInfoFormTest, CancelAfterTheAkaEditorKeepsTheAkasAndAClipboardImageIsPastedAsTheArtistPicture)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  QList<int> refreshed;
  EXPECT_FALSE(RunDialog(
      x,
      [](TEditArtistInfoForm &Form) {
        // The click below opens a second modal dialog and does not return until that one closes.
        // The timer therefore has to be queued beforehand; it fires inside the nested loop, when
        // the relation editor is the active modal widget on top of the artist editor.
        QTimer::singleShot(0, [] {
          auto *relations = qobject_cast<TRelationEditForm *>(QApplication::activeModalWidget());
          // A failed ASSERT returns from this lambda only, not from the test; it keeps the lines
          // below from using a null pointer.
          ASSERT_NE(relations, nullptr);
          relations->EditMemo()->setPlainText(QStringLiteral("X-Man\nXen"));
          relations->accept();
        });
        Form.EditAkaButton()->click();
        // The relation editor takes one name per line, while the field on the artist form shows
        // the same names joined by commas.
        EXPECT_EQ(Form.AkaEdit()->text().toStdString(), "X-Man,Xen");

        // The clipboard belongs to the whole session and may hold a picture already. Processing
        // events lets a change notice that arrives through the event loop reach the form before
        // the button's state is read.
        QApplication::clipboard()->clear();
        QCoreApplication::processEvents();
        EXPECT_FALSE(Form.PastePictureButton()->isEnabled());
        // The picture is neither square nor 128 pixels in either direction, so the size check at
        // the end proves that it was converted.
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QApplication::clipboard()->setImage(image);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Form.PastePictureButton()->isEnabled());
        Form.PastePictureButton()->click();
        EXPECT_FALSE(Form.ArtistImage()->pixmap().isNull());
      },
      false, refreshed));
  // Kind 99 holds the akas. They are in the table although the artist dialog was cancelled,
  // because the relation editor's own OK has already stored them.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT group_concat(b.ArtistName, ',') FROM tblArtistRelations r JOIN tblArtists b "
                                   "ON b.Artist_ID = r.RelatedArtist_ID "
                                   "WHERE r.Artist_ID=%1 AND r.RelationType=99 ORDER BY b.ArtistName")
                        .arg(x)),
            "X-Man,Xen");
  // The query helper returns text, so the picture is fetched as hex digits and turned back into
  // bytes here.
  const QByteArray stored = QByteArray::fromHex(
      Sqlite3(QStringLiteral("SELECT hex(ArtistPicture) FROM tblArtists WHERE Artist_ID=%1").arg(x)).toLatin1());
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(stored, "JPEG"));
  // The paste was stored despite the Cancel, and the 300 by 200 picture has become exactly 128 by
  // 128.
  EXPECT_EQ(picture.size(), QSize(128, 128));
}

TEST_F(EditArtistInfoFormTest, AnArtistWhoseRowWentIsReportedAndTheDialogStaysOpen)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
  form.LoadArtist();
  // The row is deleted after loading, so the form still shows a complete artist while its save
  // finds nothing to update.
  Main->Execute(QStringLiteral("DELETE FROM tblArtists WHERE Artist_ID=?"), {x});
  form.show();
  QString reported;
  // The message box blocks accept, so its handler is queued first. Capturing by reference works
  // because accept runs while these locals still exist.
  OnModal<QMessageBox>([&](QMessageBox &Box) {
    reported = Box.text();
    Box.close();
  });
  form.accept();
  EXPECT_TRUE(reported.contains(QString::number(x))) << reported.toStdString();
  // A QDialog starts with the result Rejected, so this value together with the visible window
  // shows that accept stopped before it closed the form.
  EXPECT_EQ(form.result(), int(QDialog::Rejected));
  EXPECT_TRUE(form.isVisible());
}

TEST_F(EditArtistInfoFormTest,
       ABiographyTypedInTheEditorIsStoredWithItsBoldTextAndQuotedLinksThatComeBackAsPageRequestsForExactlyTheName)
{
  if (IsSkipped())
    GTEST_SKIP();
  Seed();
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
  form.LoadArtist();
  form.show();
  TLumoraHtmlView &view = *form.BiographyEditor()->Editor();
  // The whole sentence is typed first; each later step selects one word and applies an action to
  // it, so formatting and links are laid over existing text.
  TypeIntoEditor(view, QStringLiteral("Bold friends: O'Neil and kano."));
  SelectInEditor(view, QStringLiteral("Bold"));
  form.BiographyEditor()->FindEditAction(QStringLiteral("actBold"))->trigger();
  SelectInEditor(view, QStringLiteral("O'Neil"));
  EXPECT_EQ(form.GetSelectedText().toStdString(), "O'Neil");
  // The %s takes the name as a quoted script argument with its apostrophe escaped, so O'Neil is
  // stored as 'O\'Neil'. The second call has no name and must leave the link just made untouched.
  form.InsertLink(QStringLiteral("O'Neil"), QStringLiteral("JavaScript: window.external.ShowArtist(%s);"));
  form.InsertLink(QString(), QStringLiteral("JavaScript: window.external.ShowArtist(%s);")); // nothing
  // Through the link dialog: the selection "kano" preselects the artist "Kano".
  SelectInEditor(view, QStringLiteral("kano"));
  QString preselected;
  // The chooser is modal, so it is answered by a handler queued before the action is triggered.
  // The match ignores case: the link names Kano while the text in the biography stays kano.
  OnModal<TLinkSelectForm>([&](TLinkSelectForm &Dialog) {
    preselected = Dialog.FocusedText();
    Dialog.grab().save(lumora::test::BinaryDir() + QStringLiteral("/artist-link-select.png"));
    Dialog.accept();
  });
  form.LinkAction(QStringLiteral("actArtistLink"))->trigger();
  EXPECT_EQ(preselected.toStdString(), "Kano");
  ShootWindow(form, "artist-biography-editor.png");
  form.SaveArtist();
  EXPECT_EQ(
      Sqlite3(QStringLiteral("SELECT Biography, HasBiography FROM tblArtists WHERE Artist_ID=%1").arg(x)).toStdString(),
      "<b>Bold</b> friends: <a href=\"JavaScript: window.external.ShowArtist('O\\'Neil');\">O'Neil</a> and "
      "<a href=\"JavaScript: window.external.ShowArtist('Kano');\">kano</a>.|1");

  // Opened again: the stored links are shown and stored again in the same form.
  {
    // Loading and reading back without an edit must give the stored text exactly; otherwise merely
    // opening and saving an artist would alter the links.
    TEditArtistInfoForm again(*Mib, x, QStringLiteral("Xenon"));
    again.LoadArtist();
    const QString stored = Sqlite3(QStringLiteral("SELECT Biography FROM tblArtists WHERE Artist_ID=%1").arg(x));
    EXPECT_EQ(again.GetBiographyHTML().toStdString(), stored.toStdString());
  }

  // A name that holds a backslash, quotes and a tag stays one argument: the page view asks for it.
  const QString name = QStringLiteral("Back\\slash \"Quote' <i>x</i>');alert(1);//");
  form.SetBiographyHTML(QStringLiteral("see"));
  SelectInEditor(view, QStringLiteral("see"));
  form.InsertLink(name, QStringLiteral("JavaScript: window.external.ShowArtist(%s);"));
  // The sanitiser turns the stored script link into the page view's own link. Comparing with
  // MakePageLink for the same name shows that the name came through whole; it is HTML-escaped
  // because it sits inside an attribute.
  const QString shown = TMIBHtmlSanitizer::Sanitize(form.GetBiographyHTML());
  EXPECT_TRUE(shown.contains(QStringLiteral("href=\"") +
                             TMIBHtmlSanitizer::MakePageLink(QStringLiteral("ShowArtist"), name).toHtmlEscaped() +
                             QLatin1Char('"')))
      << shown.toStdString();
  EXPECT_FALSE(shown.contains(QLatin1String("alert(1)"))) << shown.toStdString();
}

TEST_F(EditArtistInfoFormTest, LoadAndPasteAsTextReplaceTheBiographyAndTheFieldMenuCutsCopiesAndPastesWholeTexts)
{
  if (IsSkipped())
    GTEST_SKIP();
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
  form.LoadArtist();
  form.SetBiographyHTML(QStringLiteral("<b>old</b> text"));
  const QString file = Folder + QStringLiteral("/bio.txt");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The newline at the end of the file is dropped on loading, while the one between the lines is
    // kept, as the expected text below shows.
    out.write("First line<br>\nSecond <i>line</i>\n");
  }
  // The chooser stands in for the file dialog and is shared by the editor forms. It refers to a
  // local of this test, so it is emptied again right after use.
  TAbstractHTMLEditForm::SetLoadFileChooser([&](QWidget *) { return file; });
  form.BiographyEditor()->FindEditAction(QStringLiteral("LoadFromFileAction"))->trigger();
  TAbstractHTMLEditForm::SetLoadFileChooser({});
  EXPECT_EQ(form.GetBiographyHTML().toStdString(), "First line<br>\nSecond <i>line</i>");
  QApplication::clipboard()->setText(QStringLiteral("Pasted\nas text"));
  form.BiographyEditor()->FindEditAction(QStringLiteral("PasteAsTextAction"))->trigger();
  EXPECT_EQ(form.GetBiographyHTML().toStdString(), "Pasted\nas text");

  // The edits' menu: the whole text, whatever part of it is selected.
  const auto run = [&form](QWidget *Field, const char *Action) {
    // The menu pops up without blocking, so it can be examined and triggered here and is hidden
    // afterwards, ready for the next field.
    form.PopupFieldMenu(Field, QPoint(2, 2));
    // findChild sees only actions that are owned by the menu. One that was merely added to it is
    // found through the menu's action list instead.
    QAction *action = form.FieldMenu()->findChild<QAction *>(QString::fromLatin1(Action));
    if (!action)
      for (QAction *candidate : form.FieldMenu()->actions())
        if (candidate->objectName() == QLatin1String(Action))
          action = candidate;
    EXPECT_NE(action, nullptr) << Action;
    // The helper returns whether the action was enabled, and a disabled one is never triggered.
    // That is how a refused cut or paste shows up as false.
    const bool enabled = action && action->isEnabled();
    if (enabled)
      action->trigger();
    form.FieldMenu()->hide();
    return enabled;
  };
  form.BornEdit()->setText(QStringLiteral("Xavier Enon"));
  // Only "Xav" is selected, yet the clipboard has to receive the full name.
  form.BornEdit()->setSelection(0, 3);
  EXPECT_TRUE(run(form.BornEdit(), "CtxCopyAction"));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Xavier Enon");
  form.SortOrderBox()->setCurrentText(QStringLiteral("Enon, Xavier"));
  EXPECT_TRUE(run(form.SortOrderBox()->lineEdit(), "CtxCutAction"));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Enon, Xavier");
  EXPECT_EQ(form.SortOrderBox()->currentText().toStdString(), "");
  QApplication::clipboard()->setText(QStringLiteral("Sweden"));
  // An ordinary paste over the selected N would give "Swedenor"; the field menu replaces the whole
  // text and gives "Sweden".
  form.CountryBox()->setCurrentText(QStringLiteral("Nor"));
  form.CountryBox()->lineEdit()->setSelection(0, 1);
  EXPECT_TRUE(run(form.CountryBox()->lineEdit(), "CtxPasteAction"));
  EXPECT_EQ(form.CountryBox()->currentText().toStdString(), "Sweden");
  // A display field is only copied.
  form.AkaEdit()->setText(QStringLiteral("X-Man"));
  EXPECT_FALSE(run(form.AkaEdit(), "CtxCutAction"));
  EXPECT_FALSE(run(form.AkaEdit(), "CtxPasteAction"));
  EXPECT_EQ(form.AkaEdit()->text().toStdString(), "X-Man");
}

TEST_F(EditArtistInfoFormTest, TheSortNameListOffersTheCachedSortNamesAndADownloadShowsTheStoredAnswerKeepingIsGroup)
{
  if (IsSkipped())
    GTEST_SKIP();
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TArtistInfoType info;
  // Stored as a person on purpose: the end of the test checks the group button, which a plain
  // reload of this row would clear.
  info.SortOrder = QStringLiteral("Xenon, The");
  info.IsArtist = true;
  Mib->SetArtistInfo(x, info);
  {
    TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
    // Without a download hook there is nothing to ask, so the action stays disabled.
    EXPECT_FALSE(form.DownloadAction()->isEnabled());
  }
  QStringList asked;
  bool answer = false;
  TEditArtistInfoHooks hooks;
  hooks.SortOrderValues = [] { return QStringList{QStringLiteral("Beatles, The"), QStringLiteral("Xenon, The")}; };
  // The hooks refer to locals declared before the form, so those outlive it. The flag switches
  // between a host without an answer and one that stores something and returns true.
  hooks.DownloadArtistInformation = [&](const QString &Artist) {
    asked << Artist;
    if (!answer)
      return false;
    // What the plug-in host stores of an answer.
    TArtistInfoType downloaded;
    // The stored record is read first and only two fields are changed, so the rest, including the
    // artist flag, is written back as it was.
    Mib->GetArtistInfo(x, downloaded);
    downloaded.Biography = QStringLiteral("Downloaded <b>story</b>");
    downloaded.BornName = QStringLiteral("Xeno Xenon");
    Mib->SetArtistInfo(x, downloaded);
    return true;
  };
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"), nullptr, hooks);
  form.LoadArtist();
  QStringList items;
  for (int i = 0; i < form.SortOrderBox()->count(); ++i)
    items << form.SortOrderBox()->itemText(i);
  // The artist's own sort name is already among the offered values and must not be listed twice.
  EXPECT_EQ(items, QStringList({QStringLiteral("Beatles, The"), QStringLiteral("Xenon, The")}));
  EXPECT_EQ(form.SortOrderBox()->currentText().toStdString(), "Xenon, The");
  ASSERT_TRUE(form.DownloadAction()->isEnabled());
  form.PageControl()->setCurrentIndex(1);
  form.show();
  ShootWindow(form, "artist-editor-relations.png", 300);
  form.PageControl()->setCurrentIndex(0);

  // No answer: the dialog keeps what was typed.
  form.IsGroupButton()->setChecked(true);
  form.BornEdit()->setText(QStringLiteral("Typed"));
  form.DownloadAction()->trigger();
  EXPECT_EQ(form.BornEdit()->text().toStdString(), "Typed");
  // An answer: the stored artist is shown again, "Is Group" as it was checked.
  answer = true;
  form.DownloadAction()->trigger();
  EXPECT_EQ(asked, QStringList({QStringLiteral("Xenon"), QStringLiteral("Xenon")}));
  // The hook returns just a bool, so the new name can only come from reading the stored artist
  // again, and it replaces what was typed.
  EXPECT_EQ(form.BornEdit()->text().toStdString(), "Xeno Xenon");
  EXPECT_EQ(form.GetBiographyHTML().toStdString(), "Downloaded <b>story</b>");
  // The row still says artist, so the group choice has to be carried over the reload by the form.
  EXPECT_TRUE(form.IsGroupButton()->isChecked());
}

TEST_F(EditArtistInfoFormTest, LeavingTheBornNameSortNameOrCountryAutocorrectsItsText)
{
  // The global object is created only if none exists and freed only in that case, so one that was
  // there before this test is left alone.
  const bool created = !L2Global();
  if (created)
    CreateL2Global({});
  InstallAutoCorrector(
      [](const QString &Text, bool) { return QString(Text).replace(QStringLiteral("teh"), QStringLiteral("the")); });
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
  form.LoadArtist();
  for (QLineEdit *edit : {form.BornEdit(), form.SortOrderBox()->lineEdit(), form.CountryBox()->lineEdit()}) {
    edit->setText(QStringLiteral("teh one"));
    // setText does not emit editingFinished, so the signal is sent by hand in place of leaving the
    // field.
    emit edit->editingFinished();
    EXPECT_EQ(edit->text().toStdString(), "the one") << edit->objectName().toStdString();
  }
  InstallAutoCorrector({});
  if (created)
    FreeL2Global();
}

TEST_F(EditArtistInfoFormTest, ARunningAddingJobWaitsForTheSaveOtherwiseTheArtistTablesAreUpdatedBeforeIt)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  QStringList calls;
  // The order of the two passes matters: the first one stores "A", and the second expects to find
  // it.
  for (const bool adding : {true, false}) {
    calls.clear();
    TEditArtistInfoHooks hooks;
    if (adding) {
      hooks.SuspendAddFiles = [&] { calls << QStringLiteral("suspend"); };
      hooks.ResumeAddFiles = [&] { calls << QStringLiteral("resume"); };
    } else {
      // The hook reads the database at the moment it is called. Seeing "A" while "B" is already
      // typed proves that the tables are updated before the save writes.
      hooks.UpdateArtistTables = [&] {
        calls << QStringLiteral("update ") +
                     Sqlite3(QStringLiteral("SELECT IFNULL(BornName, '') FROM tblArtists WHERE Artist_ID=%1").arg(x));
      };
    }
    TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"), nullptr, hooks);
    form.LoadArtist();
    form.BornEdit()->setText(adding ? QStringLiteral("A") : QStringLiteral("B"));
    form.SaveArtist();
    // With an adding job, exactly one suspend is followed by one resume; without it, the update is
    // the single call.
    EXPECT_EQ(calls, adding ? QStringList({QStringLiteral("suspend"), QStringLiteral("resume")})
                            : QStringList{QStringLiteral("update A")});
  }
}

} // namespace EditArtistInfoFormTest_cpp
