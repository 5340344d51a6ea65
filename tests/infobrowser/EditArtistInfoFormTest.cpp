// The artist editor's dialog on a real collection database: what it shows, what OK writes and what
// Cancel leaves.

#include "InfoBrowserFixture.h"

#include "infobrowser/EditArtistInfoFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace EditArtistInfoFormTest_cpp {

class EditArtistInfoFormTest : public InfoBrowserFixture
{
protected:
  // Runs Edit on the open dialog, then presses OK (Accept) or Cancel.
  bool RunDialog(int ArtistID, const std::function<void(TEditArtistInfoForm &)> &Edit, bool Accept, QList<int> &Refreshed)
  {
    QTimer::singleShot(0, [&] {
      auto *form = qobject_cast<TEditArtistInfoForm *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      Edit(*form);
      if (Accept)
        form->accept();
      else
        form->reject();
    });
    return TEditArtistInfoForm::Execute(*Mib, ArtistID, QStringLiteral("Xenon"), 0, [&](int ID) { Refreshed << ID; });
  }
};

TEST_F(EditArtistInfoFormTest, OkWritesThePersonOrGroupTheCountryAndTheYearsAndKeepsTheRestCancelWritesNothing)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TArtistInfoType info;
  info.Country = QStringLiteral("Norway");
  info.Formed = 0; // stored as 0: kept while the box is not touched
  info.Disbanded = 1999;
  info.Biography = QStringLiteral("<p>Bio</p>");
  info.URL = QStringLiteral("http://example.org/xenon");
  Mib->SetArtistInfo(x, info);
  QList<int> refreshed;

  // Cancel: nothing is written, nothing refreshed.
  EXPECT_FALSE(RunDialog(
    x,
    [](TEditArtistInfoForm &Form) {
      EXPECT_EQ(Form.CountryBox()->currentText().toStdString(), "Norway");
      EXPECT_TRUE(Form.IsGroupButton()->isChecked());
      EXPECT_EQ(Form.FormedLabel()->text().toStdString(), "Formed:");
      EXPECT_EQ(Form.FormedBox()->text().toStdString(), "-");
      EXPECT_EQ(Form.DisbandedBox()->value(), 1999);
      Form.CountryBox()->setCurrentText("Sweden");
    },
    false, refreshed));
  EXPECT_TRUE(refreshed.isEmpty());
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT CountryName FROM tblArtists JOIN tblCountries USING (Country_ID) WHERE ArtistName='Xenon'")), "Norway");

  // OK: a person from a new country, died in no known year; the rest of the row stays.
  EXPECT_TRUE(RunDialog(
    x,
    [](TEditArtistInfoForm &Form) {
      Form.IsArtistButton()->setChecked(true);
      EXPECT_EQ(Form.FormedLabel()->text().toStdString(), "Born:");
      EXPECT_EQ(Form.DisbandedLabel()->text().toStdString(), "Died:");
      Form.CountryBox()->setCurrentText("Iceland");
      Form.DisbandedBox()->setValue(0);
    },
    true, refreshed));
  EXPECT_EQ(refreshed, QList<int>({x}));
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT CountryName, Formed, IFNULL(Disbanded, 'NULL'), IsArtist, Biography, ArtistURL FROM tblArtists "
                                   "JOIN tblCountries USING (Country_ID) WHERE ArtistName='Xenon'")),
            "Iceland|0|NULL|1|<p>Bio</p>|http://example.org/xenon");
}

TEST_F(EditArtistInfoFormTest, AnArtistWhoseRowWentIsReportedAndTheDialogStaysOpen)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TEditArtistInfoForm form(*Mib, x, QStringLiteral("Xenon"));
  form.LoadArtist();
  Main->Execute(QStringLiteral("DELETE FROM tblArtists WHERE Artist_ID=?"), {x});
  form.show();
  QString reported;
  QTimer::singleShot(0, [&] {
    if (QWidget *box = QApplication::activeModalWidget()) {
      reported = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")) ? box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text()
                                                                             : QString();
      box->close();
    }
  });
  form.accept();
  EXPECT_TRUE(reported.contains(QString::number(x))) << reported.toStdString();
  EXPECT_EQ(form.result(), int(QDialog::Rejected));
  EXPECT_TRUE(form.isVisible());
}

} // namespace EditArtistInfoFormTest_cpp
