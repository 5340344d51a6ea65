#pragma once

// "Discography": every stored album of one album artist, those with tracks in the collection in
// gray (the tag editors own them) and those that exist only in the discography, which are added,
// edited and removed here. Changes stay in the list until OK; only rows added or edited in the
// dialog are written, and the rows removed deleted.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QModelIndex;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;
class TMIBDataModule;
class TVXASpinEditXP;

// One row of the discography.
struct TDiscographyEntry
{
  int AlbumId = 0; // 0: added in this dialog, not stored yet
  int ReleaseYear = 0;
  QString AlbumName;
  QString Label;
  quint8 ReleaseType = 0;
  bool Hidden = false;
  int Tracks = 0;
  bool HasPicture = false;
  QByteArray Picture; // the stored JPEG bytes
  QString PicturePath;
  bool Changed = false;
};

class TEditDiscographyItemForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // The picture file "Add/Update" takes; empty cancels. Unset: a file dialog.
  static void SetPictureChooser(std::function<QString(QWidget *Parent)> Chooser);

  TEditDiscographyItemForm(bool Edit, const QStringList &AlbumNames, const QStringList &PublisherNames,
                           QWidget *Parent = nullptr);

  static int AddItem(TDiscographyEntry &Entry, const QStringList &AlbumNames, const QStringList &PublisherNames,
                     QWidget *Parent = nullptr);
  static int EditItem(TDiscographyEntry &Entry, const QStringList &AlbumNames, const QStringList &PublisherNames,
                      QWidget *Parent = nullptr);

  void FillReleaseTypes();
  void SetEntry(const TDiscographyEntry &Entry);
  // The dialog's values into Entry (changed set).
  void TakeEntry(TDiscographyEntry &Entry) const;
  void AddUpdatePicture();
  void RemovePicture();

  QComboBox *AlbumComboBox() const { return FAlbumComboBox; }
  QComboBox *LabelComboBox() const { return FLabelComboBox; }
  TVXASpinEditXP *YearEdit() const { return FYear; }
  QComboBox *ReleaseTypeComboBox() const { return FReleaseType; }
  QLabel *AlbumImage() const { return FAlbumImage; }

private:
  void showPicture();
  void autoCorrect(QComboBox *Box);

  QComboBox *FAlbumComboBox;
  QComboBox *FLabelComboBox;
  TVXASpinEditXP *FYear;
  QComboBox *FReleaseType;
  QLabel *FAlbumImage;
  QByteArray FPicture;
  QString FChosenFile;
  bool FPictureRemoved = false;
};

class TDiscographyForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  enum TColumn { dcYear, dcName, dcLabel, dcType, dcPicture };

  TDiscographyForm(TMIBDataModule &Data, int ArtistID, QWidget *Parent = nullptr);
  ~TDiscographyForm() override;

  // Shows the dialog for the artist; on OK saves it. True on OK.
  static bool EditDiscography(TMIBDataModule &Data, int ArtistID, QWidget *Parent = nullptr);
  // "&Download Information": asks the information plug-ins about the artist, which store the
  // albums they found; true when they were asked. Unset: the action is off.
  using TArtistLookup = std::function<bool(const QString &ArtistName)>;
  static void SetArtistInformationLookup(TArtistLookup Lookup);
  // Reads the stored rows again after a download, keeping what this dialog added, edited or removed.
  void DownloadInformation();
  QAction *DownloadAction() const { return FDownload; }

  void LoadAlbums();
  // Writes the added and edited rows, then deletes the removed ones. A row that fails is reported
  // and the others are still written.
  void SaveDiscography();
  void AddEntry();
  void EditEntry();
  void DeleteEntries();

  QTreeView *List() const { return FList; }
  QAction *AddAction() const { return FAdd; }
  QAction *EditAction() const { return FEdit; }
  QAction *DeleteAction() const { return FDelete; }
  const QList<std::shared_ptr<TDiscographyEntry>> &Entries() const { return FEntries; }
  // The entry of a row of the list as shown (sorted).
  TDiscographyEntry *EntryAt(int Row) const;
  // Selects the shown rows (replacing the selection); the first is focused.
  void SelectRows(const QList<int> &Rows);

private:
  void addRow(const std::shared_ptr<TDiscographyEntry> &Entry);
  void updateRow(int SourceRow);
  void updateActions();
  int sourceRow(const QModelIndex &Index) const;
  void loadNameLists();

  TMIBDataModule &FData;
  int FArtistID;
  QString FArtistName;
  QStringList FAlbumNames;
  QStringList FPublisherNames;
  bool FNameListsLoaded = false;
  QList<int> FRemoved;
  QList<std::shared_ptr<TDiscographyEntry>> FEntries;
  QStandardItemModel *FModel;
  QSortFilterProxyModel *FProxy;
  QTreeView *FList;
  QAction *FAdd;
  QAction *FEdit;
  QAction *FDelete;
  QAction *FDownload;
};
