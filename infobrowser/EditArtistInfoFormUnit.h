#pragma once

#include "infobrowser/MIBDataModuleUnit.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// "Edit Artist/Group Information": whether the artist is a person or a group, its home country
// and the years it was born or formed and died or disbanded, saved to the artist's row.
class TEditArtistInfoForm : public QDialog
{
  Q_OBJECT

public:
  TEditArtistInfoForm(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, QWidget *Parent = nullptr);

  // Shows the dialog for the artist; on OK saves it and hands the id to RefreshArtist (the artist
  // view's cached row). True when saved. PageIndex: the dialog has one page.
  static bool Execute(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, int PageIndex,
                      const std::function<void(int ArtistID)> &RefreshArtist, QWidget *Parent = nullptr);

  void LoadArtist();
  // Raises EMIBDataError when the artist's row is gone.
  void SaveArtist();

  QComboBox *CountryBox() const { return FCountry; }
  QSpinBox *FormedBox() const { return FFormed; }
  QSpinBox *DisbandedBox() const { return FDisbanded; }
  QRadioButton *IsArtistButton() const { return FIsArtist; }
  QRadioButton *IsGroupButton() const { return FIsGroup; }
  QLabel *FormedLabel() const { return FFormedLabel; }
  QLabel *DisbandedLabel() const { return FDisbandedLabel; }

  void accept() override;

private:
  void updateArtistGroupCaptions();

  TMIBDataModule &FData;
  int FArtistID;
  TArtistInfoType FInfo;
  QRadioButton *FIsArtist;
  QRadioButton *FIsGroup;
  QComboBox *FCountry;
  QLabel *FFormedLabel;
  QSpinBox *FFormed;
  QLabel *FDisbandedLabel;
  QSpinBox *FDisbanded;
};
