/*
 * Lets the user edit part of an artist's row: person or group, country and two years. Execute
 * builds the form, LoadArtist fills the controls from FInfo, and OK runs accept, which calls
 * SaveArtist before the dialog may close. FInfo holds the row as last read or saved. SaveArtist
 * starts from it, so LoadArtist has to run first, or the fields without a control would be written
 * back as defaults.
 */
#include "infobrowser/EditArtistInfoFormUnit.h"

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace EditArtistInfoFormUnit_cpp {

// A year box: "-" for none, else the year.
QSpinBox *makeYearBox(QWidget *Parent, const char *Name)
{
  auto *box = new QSpinBox(Parent);
  box->setObjectName(QString::fromLatin1(Name));
  box->setRange(0, 9999);
  // Qt shows the special text at the minimum of the range, so the value 0 reads as "-" and cannot
  // stand for a real year.
  box->setSpecialValueText(QStringLiteral("-"));
  return box;
}

// Both "no year" values of a row, -1 and 0, become 0 for the box.
int shownYear(int Year) { return Year > 0 ? Year : 0; }

// The stored year: kept when the box still shows it, else none (-1) or the box's year.
int storedYear(int Loaded, int Shown) { return Shown == shownYear(Loaded) ? Loaded : (Shown == 0 ? -1 : Shown); }

} // namespace EditArtistInfoFormUnit_cpp

using namespace EditArtistInfoFormUnit_cpp;

TEditArtistInfoForm::TEditArtistInfoForm(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, QWidget *Parent)
  : QDialog(Parent), FData(Data), FArtistID(ArtistID)
{
  setObjectName(QStringLiteral("EditArtistInfoForm"));
  setWindowTitle(QStringLiteral("Edit Artist/Group Information"));
  auto *layout = new QVBoxLayout(this);
  auto *name = new QLabel(QStringLiteral("<b>%1</b>").arg(ArtistName.toHtmlEscaped()), this);
  name->setObjectName(QStringLiteral("ArtistNameLabel"));
  layout->addWidget(name);
  auto *kind = new QHBoxLayout;
  FIsArtist = new QRadioButton(QStringLiteral("Artist"), this);
  FIsArtist->setObjectName(QStringLiteral("IsArtistRadioButton"));
  FIsGroup = new QRadioButton(QStringLiteral("Group"), this);
  FIsGroup->setObjectName(QStringLiteral("IsGroupRadioButton"));
  kind->addWidget(FIsArtist);
  kind->addWidget(FIsGroup);
  kind->addStretch();
  layout->addLayout(kind);
  auto *form = new QFormLayout;
  FCountry = new QComboBox(this);
  FCountry->setObjectName(QStringLiteral("CountryComboBox"));
  FCountry->setEditable(true);
  // Typed text stays in the edit line and is not added to the list; SetArtistInfo creates the
  // country row on saving if the name is new.
  FCountry->setInsertPolicy(QComboBox::NoInsert);
  form->addRow(QStringLiteral("Country:"), FCountry);
  FFormedLabel = new QLabel(this);
  FFormed = makeYearBox(this, "FormedSpinEdit");
  form->addRow(FFormedLabel, FFormed);
  FDisbandedLabel = new QLabel(this);
  FDisbanded = makeYearBox(this, "DisbandedSpinEdit");
  form->addRow(FDisbandedLabel, FDisbanded);
  layout->addLayout(form);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(FIsArtist, &QRadioButton::toggled, this, [this] { updateArtistGroupCaptions(); });
  updateArtistGroupCaptions();
}

bool TEditArtistInfoForm::Execute(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, int,
                                  const std::function<void(int ArtistID)> &RefreshArtist, QWidget *Parent)
{
  TEditArtistInfoForm form(Data, ArtistID, ArtistName, Parent);
  form.LoadArtist();
  if (form.exec() != QDialog::Accepted)
    return false;
  if (RefreshArtist)
    RefreshArtist(ArtistID);
  return true;
}

void TEditArtistInfoForm::LoadArtist()
{
  FInfo = TArtistInfoType();
  FData.GetArtistInfo(FArtistID, FInfo);
  (FInfo.IsArtist ? FIsArtist : FIsGroup)->setChecked(true);
  // Needed besides the toggled signal: checking Group while Artist is already off changes nothing
  // on FIsArtist, so no signal comes.
  updateArtistGroupCaptions();
  FCountry->clear();
  TAdoDataSet countries(FData.MainConnection());
  countries.Open(QStringLiteral("SELECT CountryName FROM tblCountries WHERE CountryName <> '' ORDER BY CountryName"));
  while (!countries.Eof()) {
    FCountry->addItem(countries.Field(0).toString());
    countries.Next();
  }
  // The box is editable, so a country that is not in the list still shows.
  FCountry->setCurrentText(FInfo.Country);
  FFormed->setValue(shownYear(FInfo.Formed));
  FDisbanded->setValue(shownYear(FInfo.Disbanded));
}

void TEditArtistInfoForm::SaveArtist()
{
  // SetArtistInfo writes the whole row, so the copy carries biography, web page, dates and sort
  // form through unchanged.
  TArtistInfoType info = FInfo;
  info.IsArtist = FIsArtist->isChecked();
  info.Country = FCountry->currentText().trimmed();
  // A loaded -1 with the box at 0 stays -1, and a loaded 0 stays 0. A loaded 1965 set to "-"
  // becomes -1, and 1965 changed to 1970 becomes 1970.
  info.Formed = storedYear(FInfo.Formed, FFormed->value());
  info.Disbanded = storedYear(FInfo.Disbanded, FDisbanded->value());
  FData.SetArtistInfo(FArtistID, info);
  FInfo = info;
}

void TEditArtistInfoForm::accept()
{
  try {
    SaveArtist();
  } catch (const std::exception &error) {
    // The dialog stays open with what was typed.
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    return;
  }
  // Reached only after a save that did not throw, so Accepted in Execute means the row was
  // written.
  QDialog::accept();
}

void TEditArtistInfoForm::updateArtistGroupCaptions()
{
  const bool person = FIsArtist->isChecked();
  FFormedLabel->setText(person ? QStringLiteral("Born:") : QStringLiteral("Formed:"));
  FDisbandedLabel->setText(person ? QStringLiteral("Died:") : QStringLiteral("Disbanded:"));
}
