// The discography editor and the management of artists, publishers and countries on a real
// collection database: what is listed and in gray, what may be edited or removed, what OK writes
// and what it leaves byte for byte; renames refused for a name another entry has. Pictures of the
// three windows go into the build folder.

#include "InfoBrowserFixture.h"
#include "ModalDialogs.h"
#include "NativeTexts.h"

#include "infobrowser/editing/ArtistManagementFormUnit.h"
#include "infobrowser/editing/DiscographyFormUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace DiscographyAndManagementTest_cpp {

// Modal windows are driven from handlers given to OnModal before the call that opens the window,
// because that call does not return until the handler has accepted or rejected it. Expected values
// are mostly read with SQL from the tables, not from the forms, so a test sees what was stored and
// not just what was shown. Each test body asks IsSkipped first, since a skip raised inside a SetUp
// function leaves only that function.
class DiscographyAndManagementTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    // Titles and messages are compared with literal texts such as "Add Discography", so the texts
    // have to be in place before a test builds its first form.
    TNativeTexts::Install();
  }
  void TearDown() override
  {
    // The name input is static and outlives the test, while a test may install a lambda that
    // refers to its own locals. It is cleared before the base class takes the database down.
    TArtistManagementForm::SetNameInput({});
    InfoBrowserFixture::TearDown();
  }
  // A stored album of the artist; Tracks > 0 makes it one of the collection.
  int Album(const QString &Artist, const QString &Name, int Year, int Tracks, bool Hidden = false)
  {
    // The bytes are no real image, only a text that differs for each album ("JPEG-Dawn",
    // "JPEG-Dusk"). That is enough to show in a row comparison whether a stored picture was
    // touched or swapped.
    const QByteArray picture("JPEG-" + Name.toUtf8());
    Mib->AddAlbum(Artist, Year, Name, QStringLiteral("Label ") + Name, 2, Hidden, &picture,
                  QStringLiteral("/pics/") + Name + ".jpg", true);
    // The new album is taken to be the row with the highest Album_ID, which holds because nothing
    // else is inserted between the two statements.
    const int id = Main->ExecuteScalar(QStringLiteral("SELECT MAX(Album_ID) FROM tblAlbums")).toInt();
    // Zero tracks are stored as NULL, not as 0: an empty QVariant binds as NULL. The tests use
    // such albums as the ones that may be edited and removed.
    Main->Execute(QStringLiteral("UPDATE tblAlbums SET TotalItems=? WHERE Album_ID=?"),
                  {Tracks > 0 ? QVariant(Tracks) : QVariant(), id});
    return id;
  }
  // The row as one line of text, with the columns parted by "|". SQLite's quote() writes a blob as
  // hex and NULL as the word NULL, so two equal results mean equal bytes, and NULL is told apart
  // from an empty string.
  QString Row(int AlbumID)
  {
    return Sqlite3(
        QStringLiteral(
            "SELECT quote(AlbumName), quote(AlbumArtist), quote(AlbumLabel), quote(ReleaseYear), quote(Releasetype), "
            "quote(Hidden), quote(TotalItems), quote(AlbumPicture), quote(AlbumPicturePath), quote(Downloaded) "
            "FROM tblAlbums WHERE Album_ID=%1")
            .arg(AlbumID));
  }
  // Renames the focused row to Name; the title of the refusal shown, empty when none.
  static QString RefusalOfRename(TArtistManagementForm &Form, const QString &Name)
  {
    // Name is captured by value, because the function stays installed after this helper has
    // returned.
    TArtistManagementForm::SetNameInput(
        [Name](const QString &, const QString &, const QString &, QWidget *) { return Name; });
    QString refusal;
    // The message box blocks inside RenameActionExecute, so its handler must be registered before
    // the rename starts. The title is read while the box is still open.
    OnModal<QMessageBox>([&](QMessageBox &Box) {
      refusal = Box.windowTitle();
      Box.accept();
    });
    Form.RenameActionExecute();
    return refusal;
  }
  // The first row of the management list that Match accepts; -1 when none.
  static int RowOf(const TArtistManagementForm &Form,
                   const std::function<bool(const TArtistManagementForm::TRow &)> &Match)
  {
    // The result is an index for Rows().at() as well as for FocusRow(). Callers check it with
    // ASSERT_GE first, since -1 would reach outside the list.
    for (int i = 0; i < Form.Rows().size(); ++i)
      if (Match(Form.Rows().at(i)))
        return i;
    return -1;
  }
  // The album names in the order of the list's rows, so that a comparison checks the sorting along
  // with the content.
  static QStringList Names(const TDiscographyForm &Form)
  {
    QStringList names;
    for (int row = 0; row < Form.List()->model()->rowCount(); ++row)
      names << Form.EntryAt(row)->AlbumName;
    return names;
  }
};

TEST_F(DiscographyAndManagementTest, AnArtistWithOnlyCollectionAlbumsShowsThemInGrayAndCannotEditOrRemoveThem)
{
  if (IsSkipped())
    GTEST_SKIP();
  const int artist = Mib->GetArtistID(QStringLiteral("Mira"), true);
  const int first = Album(QStringLiteral("Mira"), QStringLiteral("Dawn"), 2001, 4);
  const int second = Album(QStringLiteral("Mira"), QStringLiteral("Dusk"), 2004, 2);
  // Another artist's album, with a year between the two of Mira, so that it would stand out in the
  // middle if the list were not limited to the artist.
  Album(QStringLiteral("Other"), QStringLiteral("Elsewhere"), 2003, 0);
  const QString before = Row(first) + Row(second);
  OnModal<TDiscographyForm>([&](TDiscographyForm &Form) {
    // The newest year comes first: Dusk of 2004 stands above Dawn of 2001, although Dawn was
    // stored earlier.
    EXPECT_EQ(Names(Form), QStringList({QStringLiteral("Dusk"), QStringLiteral("Dawn")}));
    for (int row : {0, 1}) {
      Form.SelectRows({row});
      EXPECT_FALSE(Form.EditAction()->isEnabled());
      EXPECT_FALSE(Form.DeleteAction()->isEnabled());
      // Gray means the palette's disabled text colour, so the test holds under whatever colours
      // the platform brings.
      EXPECT_EQ(Form.List()->model()->index(row, 1).data(Qt::ForegroundRole).value<QBrush>().color(),
                Form.palette().color(QPalette::Disabled, QPalette::Text));
    }
    Form.SelectRows({0, 1});
    // Called directly, past the disabled action: the command itself has to leave collection albums
    // alone, even when every selected row is one.
    Form.DeleteEntries();
    EXPECT_EQ(Form.List()->model()->rowCount(), 2);
    Form.accept();
  });
  // OK without a change still returns true, so the result tells how the dialog was closed and not
  // whether anything was written.
  EXPECT_TRUE(TDiscographyForm::EditDiscography(*Mib, artist));
  EXPECT_EQ(Row(first) + Row(second), before);
}

TEST_F(DiscographyAndManagementTest, OkWritesOnlyWhatWasAddedEditedOrRemovedAndLeavesTheCollectionAlbumsAsTheyWere)
{
  if (IsSkipped())
    GTEST_SKIP();
  const int artist = Mib->GetArtistID(QStringLiteral("Mira"), true);
  // Three kinds of album: Dawn has tracks and belongs to the collection, Bootleg is hidden and has
  // none, Demo has none and is to be removed.
  const int owned = Album(QStringLiteral("Mira"), QStringLiteral("Dawn"), 2001, 4);
  const int kept = Album(QStringLiteral("Mira"), QStringLiteral("Bootleg"), 1999, 0, true);
  const int removed = Album(QStringLiteral("Mira"), QStringLiteral("Demo"), 1995, 0);
  // A name longer than the edited rows are cut to: the collection's row keeps it whole.
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName=? WHERE Album_ID=?"),
                {QString(140, QLatin1Char('x')), owned});
  // Both snapshots are taken after the long name is stored. Taken earlier, the final comparison
  // would report the test's own UPDATE as a change.
  const QString ownedBefore = Row(owned);
  const QString keptBefore = Row(kept);

  OnModal<TDiscographyForm>([&](TDiscographyForm &Form) {
    Form.resize(720, 420);
    // The hidden album is listed too, which is why three rows are expected and not two.
    EXPECT_EQ(Form.List()->model()->rowCount(), 3);
    // An entry added, then removed with the collection's album and a stored one.
    OnModal<TEditDiscographyItemForm>([](TEditDiscographyItemForm &Entry) {
      EXPECT_EQ(Entry.windowTitle().toStdString(), "Add Discography");
      // The drop-downs offer the collection's album and publisher names.
      EXPECT_GE(Entry.AlbumComboBox()->findText(QStringLiteral("Bootleg")), 0);
      EXPECT_GE(Entry.LabelComboBox()->findText(QStringLiteral("Label Demo")), 0);
      Entry.AlbumComboBox()->setCurrentText(QStringLiteral("Never Stored"));
      Entry.YearEdit()->SetValue(2010);
      ShootWindow(Entry, "discography-entry-dialog.png");
      Entry.accept();
    });
    Form.AddEntry();
    // The loop below asks for rows 0 to 3, so a missing fourth row has to stop the handler here.
    // An ASSERT inside a lambda leaves only the lambda, not the test.
    ASSERT_EQ(Form.List()->model()->rowCount(), 4);
    QList<int> rows;
    for (int row = 0; row < 4; ++row)
      if (Form.EntryAt(row)->AlbumName != QLatin1String("Bootleg"))
        rows << row;
    // Everything but Bootleg is selected: the new entry, the stored Demo and the collection's
    // album. A mixed selection must lose the first two and keep the third.
    Form.SelectRows(rows);
    Form.DeleteEntries();
    // What remains is ordered by year again, 2001 before 1999, and the collection's name still has
    // all of its 140 characters.
    EXPECT_EQ(Names(Form), QStringList({QString(140, QLatin1Char('x')), QStringLiteral("Bootleg")}));
    // The hidden album edited without touching its picture.
    Form.SelectRows({int(Names(Form).indexOf(QStringLiteral("Bootleg")))});
    ASSERT_TRUE(Form.EditAction()->isEnabled());
    OnModal<TEditDiscographyItemForm>([](TEditDiscographyItemForm &Entry) {
      EXPECT_EQ(Entry.windowTitle().toStdString(), "Edit Discography");
      EXPECT_EQ(Entry.AlbumComboBox()->currentText().toStdString(), "Bootleg");
      EXPECT_EQ(Entry.YearEdit()->Value(), 1999);
      // The index is the 2 that Album() passes to AddAlbum for each album.
      EXPECT_EQ(Entry.ReleaseTypeComboBox()->currentIndex(), 2);
      Entry.YearEdit()->SetValue(2000);
      Entry.accept();
    });
    Form.EditEntry();
    // Column 0 holds the year. The row is looked up again by name, because a changed year can move
    // an entry in a list sorted by year.
    EXPECT_EQ(Form.List()->model()->index(Names(Form).indexOf("Bootleg"), 0).data().toString().toStdString(), "2000");
    ShootWindow(Form, "discography-dialog.png");
    Form.accept();
  });
  ASSERT_TRUE(TDiscographyForm::EditDiscography(*Mib, artist));
  EXPECT_EQ(Row(owned), ownedBefore);
  // The expected row is the old one with nothing but the year replaced, so the hidden flag, the
  // picture and its path must have survived the edit. The bars around 1999 keep the replacement to
  // a whole column.
  EXPECT_EQ(Row(kept), QString(keptBefore).replace(QLatin1String("|1999|"), QLatin1String("|2000|")));
  // One count covers two rules: Demo is gone from the table, and the entry that was added and
  // removed within the same session was never inserted.
  EXPECT_EQ(
      Sqlite3(
          QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID=%1 OR AlbumName='Never Stored'").arg(removed)),
      "0");

  // Cancel keeps every change away, removals too.
  OnModal<TDiscographyForm>([&](TDiscographyForm &Form) {
    Form.SelectRows({int(Names(Form).indexOf(QStringLiteral("Bootleg")))});
    Form.DeleteEntries();
    Form.reject();
  });
  // Rejecting the dialog returns false, and the removal made in the list never reaches the table:
  // Bootleg's row is still counted.
  EXPECT_FALSE(TDiscographyForm::EditDiscography(*Mib, artist));
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID=%1").arg(kept)), "1");
}

TEST_F(DiscographyAndManagementTest,
       AChosenPictureIsStoredFittedWithItsFileARemovedOneGoesAndTypedNamesAreAutocorrected)
{
  if (IsSkipped())
    GTEST_SKIP();
  const TAutoCorrectScope corrector(
      [](const QString &Text, bool) { return QString(Text).replace(QStringLiteral("teh"), QStringLiteral("The")); });
  const int artist = Mib->GetArtistID(QStringLiteral("Mira"), true);
  // Twice as wide as high and larger than the stored size, so that both the shrinking and the kept
  // proportions can be checked below.
  QImage wide(300, 150, QImage::Format_RGB32);
  wide.fill(Qt::darkGreen);
  const QString file = Pictures + QStringLiteral("/cover.png");
  ASSERT_TRUE(wide.save(file));
  TEditDiscographyItemForm::SetPictureChooser([&](QWidget *) { return file; });
  // The picture is only tested for having bytes here, and a missing path reads as an empty string.
  // The query relies on Mira having a single album.
  const QString stored = QStringLiteral(
      "SELECT AlbumName, AlbumLabel, length(AlbumPicture) > 0, IFNULL(AlbumPicturePath, '') FROM tblAlbums "
      "WHERE AlbumArtist='Mira'");

  // Added with a picture: names typed and left pass the autocorrection.
  OnModal<TDiscographyForm>([&](TDiscographyForm &Form) {
    OnModal<TEditDiscographyItemForm>([](TEditDiscographyItemForm &Entry) {
      for (QComboBox *box : {Entry.AlbumComboBox(), Entry.LabelComboBox()}) {
        box->setCurrentText(QStringLiteral("teh Tapes"));
        // setCurrentText does not emit editingFinished, which Qt sends when the user leaves the
        // field or presses Enter. The signal is emitted by hand to start the correction.
        emit box->lineEdit()->editingFinished();
        EXPECT_EQ(box->currentText().toStdString(), "The Tapes") << box->objectName().toStdString();
      }
      Entry.AddUpdatePicture();
      EXPECT_FALSE(Entry.AlbumImage()->pixmap().isNull());
      Entry.accept();
    });
    Form.AddEntry();
    Form.accept();
  });
  ASSERT_TRUE(TDiscographyForm::EditDiscography(*Mib, artist));
  EXPECT_EQ(Sqlite3(stored).toStdString(), "The Tapes|The Tapes|1|" + file.toStdString());
  QImage picture;
  // The blob travels as hex because the query result is text, and trimmed() drops the line end.
  // Naming the format makes the loader read JPEG, so the PNG that was chosen must have been
  // converted before it was stored.
  ASSERT_TRUE(picture.loadFromData(
      QByteArray::fromHex(Sqlite3(QStringLiteral("SELECT hex(AlbumPicture) FROM tblAlbums WHERE AlbumArtist='Mira'"))
                              .trimmed()
                              .toLatin1()),
      "JPEG"));
  // 300 by 150 is scaled by 128/300, which gives 128 by 64.
  EXPECT_EQ(picture.size(), QSize(128, 64));

  // Edited: the picture removed, its file forgotten.
  OnModal<TDiscographyForm>([&](TDiscographyForm &Form) {
    Form.SelectRows({0});
    OnModal<TEditDiscographyItemForm>([](TEditDiscographyItemForm &Entry) {
      EXPECT_FALSE(Entry.AlbumImage()->pixmap().isNull());
      Entry.RemovePicture();
      Entry.accept();
    });
    Form.EditEntry();
    Form.accept();
  });
  ASSERT_TRUE(TDiscographyForm::EditDiscography(*Mib, artist));
  // "1|" says that the picture is NULL, not an empty blob, and that no path is left, be it NULL or
  // an empty string.
  EXPECT_EQ(
      Sqlite3(QStringLiteral(
                  "SELECT AlbumPicture IS NULL, IFNULL(AlbumPicturePath, '') FROM tblAlbums WHERE AlbumArtist='Mira'"))
          .toStdString(),
      "1|");
  // The chooser refers to the local variable file and is kept in a static place, so it is taken
  // out before file goes away.
  TEditDiscographyItemForm::SetPictureChooser({});
}

TEST_F(DiscographyAndManagementTest, ArtistsAreRenamedUnlessAnotherHasTheNameAndOnlyThoseWithoutRelationsDeleted)
{
  if (IsSkipped())
    GTEST_SKIP();
  // An empty database: an empty list, both buttons off.
  {
    TArtistManagementForm form(*Mib, TArtistManagementForm::mmArtists);
    EXPECT_TRUE(form.Rows().isEmpty());
    EXPECT_FALSE(form.RenameButton()->isEnabled());
    EXPECT_FALSE(form.DeleteButton()->isEnabled());
    EXPECT_EQ(form.windowTitle(), GetMiscString(201));
    EXPECT_EQ(form.TopHeaderPanel()->InfoCaption(), GetMiscString(202));
    EXPECT_EQ(form.TopHeaderPanel()->ExtraCaption(), GetMiscString(200));
  }
  Seed();
  const int solo = Mib->GetArtistID(QStringLiteral("Solo"), true);
  const int related = Mib->GetArtistID(QStringLiteral("Bound"), true);
  // Two relations for the same artist: a list built from a plain join would show Bound twice.
  Mib->AddRelation(related, QStringLiteral("Partner One"), 1, 1);
  Mib->AddRelation(related, QStringLiteral("Partner Two"), 1, 1);
  QString answer;
  // The function returns answer by reference to the local, so each later step only sets a new
  // answer. It also expects "Solo" as the current name, so all renames made through it must start
  // from that row under its old name.
  TArtistManagementForm::SetNameInput(
      [&](const QString &Title, const QString &Prompt, const QString &Current, QWidget *) {
        EXPECT_EQ(Title.toStdString(), "Enter new artist name");
        EXPECT_EQ(Prompt.toStdString(), "Artist:");
        EXPECT_EQ(Current.toStdString(), "Solo");
        return answer;
      });
  TArtistManagementForm form(*Mib, TArtistManagementForm::mmArtists);
  form.resize(420, 460);
  QStringList names;
  for (const auto &row : form.Rows())
    names << row.Name;
  // Each artist once, however many relations it has; no artist of a track.
  EXPECT_EQ(names.count(QStringLiteral("Bound")), 1);
  EXPECT_FALSE(names.contains(QStringLiteral("Kano")));
  const int soloRow = int(names.indexOf(QStringLiteral("Solo")));
  const int boundRow = int(names.indexOf(QStringLiteral("Bound")));
  ASSERT_GE(soloRow, 0);
  ASSERT_GE(boundRow, 0);
  // Relations block only the deletion: Bound may still be renamed.
  form.FocusRow(boundRow);
  EXPECT_TRUE(form.RenameButton()->isEnabled());
  EXPECT_FALSE(form.DeleteButton()->isEnabled());
  ShootWindow(form, "artist-management-dialog.png");

  form.FocusRow(soloRow);
  EXPECT_TRUE(form.DeleteButton()->isEnabled());
  answer = QStringLiteral("Bound");
  QString refusal;
  OnModal<QMessageBox>([&](QMessageBox &Box) {
    refusal = Box.windowTitle() + QLatin1Char('|') + Box.text();
    Box.accept();
  });
  form.RenameActionExecute();
  EXPECT_EQ(refusal.toStdString(),
            "Artistname already exist|An artist with that name already exist, choose a different name.");
  // The refused rename must not have touched the database, which is asked by ID so that the name
  // found is this artist's own.
  EXPECT_EQ(Mib->GetArtistName(solo).toStdString(), "Solo");
  // An artist's own name is not a duplicate. Entering it unchanged must pass without a message.
  answer = QStringLiteral("Solo");
  refusal.clear();
  form.RenameActionExecute();
  EXPECT_TRUE(refusal.isEmpty());
  answer = QStringLiteral("Solo Again");
  form.RenameActionExecute();
  EXPECT_EQ(Mib->GetArtistName(solo).toStdString(), "Solo Again");
  form.DeleteActionExecute();
  // The false keeps the lookup from creating the artist, as the calls with true above do; -1 means
  // that no such artist exists.
  EXPECT_EQ(Mib->GetArtistID(QStringLiteral("Solo Again"), false), -1);
  EXPECT_EQ(form.Rows().size(), names.size() - 1);
}

TEST_F(DiscographyAndManagementTest, CountriesInUseByAPublisherStayAndPublishersOnlyAnAlbumNamesCanBeDeleted)
{
  if (IsSkipped())
    GTEST_SKIP();
  Seed();
  const int label = Mib->GetLabelID(QStringLiteral("Album Only Records"));
  // The publisher is tied to Atlantis, which puts that country in use. Nowhere is created without
  // a publisher and serves as the free one.
  Mib->SetLabelInfo(label, QString(), QStringLiteral("Atlantis"), QString());
  const int country = Mib->GetCountryID(QStringLiteral("Atlantis"));
  Mib->GetCountryID(QStringLiteral("Nowhere"));
  Main->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumLabel='Album Only Records' WHERE Album_ID=1"));
  {
    TArtistManagementForm form(*Mib, TArtistManagementForm::mmCountries);
    EXPECT_EQ(form.windowTitle(), GetMiscString(205));
    EXPECT_EQ(form.TopHeaderPanel()->InfoCaption(), GetMiscString(206));
    const int atlantis =
        RowOf(form, [](const TArtistManagementForm::TRow &Row) { return Row.Name == QLatin1String("Atlantis"); });
    const int nowhere =
        RowOf(form, [](const TArtistManagementForm::TRow &Row) { return Row.Name == QLatin1String("Nowhere"); });
    ASSERT_GE(atlantis, 0);
    ASSERT_GE(nowhere, 0);
    EXPECT_TRUE(form.Rows().at(atlantis).InUse);
    EXPECT_FALSE(form.Rows().at(nowhere).InUse);
    form.FocusRow(atlantis);
    EXPECT_FALSE(form.DeleteButton()->isEnabled());
    // The button is off, but the command is called all the same: it has to refuse a country in use
    // by itself.
    form.DeleteActionExecute();
    EXPECT_EQ(Mib->GetLabelCountry(label).toStdString(), "Atlantis");
    // A country's new name that another country has is refused like an artist's.
    EXPECT_EQ(RefusalOfRename(form, QStringLiteral("Nowhere")).toStdString(), "Countryname already exist");
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT CountryName FROM tblCountries WHERE Country_ID=%1").arg(country)),
              "Atlantis");
  }
  // A publisher that a track names and no album is listed, but in use: its profile stays.
  const int trackOnly = Mib->GetLabelID(QStringLiteral("Track Only Records"));
  Main->Execute(QStringLiteral("UPDATE tblDetail SET publisher='Track Only Records' WHERE Detail_ID=5"));
  TArtistManagementForm form(*Mib, TArtistManagementForm::mmPublishers);
  EXPECT_EQ(form.windowTitle(), GetMiscString(203));
  EXPECT_EQ(form.TopHeaderPanel()->InfoCaption(), GetMiscString(204));
  // The rows are found by ID here, so the check does not depend on how the list spells the names.
  const int row = RowOf(form, [&](const TArtistManagementForm::TRow &Row) { return Row.Id == label; });
  const int trackRow = RowOf(form, [&](const TArtistManagementForm::TRow &Row) { return Row.Id == trackOnly; });
  ASSERT_GE(row, 0);
  ASSERT_GE(trackRow, 0);
  // An album's naming the publisher does not count as use, a track's does: both names occur in the
  // collection, yet only the second publisher is locked.
  EXPECT_FALSE(form.Rows().at(row).InUse);
  EXPECT_TRUE(form.Rows().at(trackRow).InUse);
  form.FocusRow(trackRow);
  EXPECT_FALSE(form.DeleteButton()->isEnabled());
  form.DeleteActionExecute();
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*) FROM tblLabels WHERE Label_ID=%1").arg(trackOnly)), "1");
  form.FocusRow(row);
  // The name of another publisher is refused, as a country's is.
  EXPECT_EQ(RefusalOfRename(form, QStringLiteral("Kaleido")).toStdString(), "Publishername already exist");
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT LabelName FROM tblLabels WHERE Label_ID=%1").arg(label)),
            "Album Only Records");
  EXPECT_TRUE(form.DeleteButton()->isEnabled());
  // A refused rename leaves the focus where it was, so this deletes the publisher whose name was
  // just kept.
  form.DeleteActionExecute();
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*) FROM tblLabels WHERE Label_ID=%1").arg(label)), "0");
}

} // namespace DiscographyAndManagementTest_cpp
