#pragma once

// "Compare Databases": the albums of the active collection beside those of a second database
// (a file database or a database on a server), marking which exist in both; an album's tracks can
// be viewed and its files copied into a folder.

#include "platform/AdoConnection.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QListView;
class QRadioButton;
class TCoverManagerDataModule;

struct TCompareAlbumItem
{
  QString AlbumName;
  QString AlbumArtist;
  int AlbumId = -1;
  QString Publisher;
  int TotalItems = 0;
  QString LengthText;
  quint8 ReleaseType = 0;
  int ReleaseYear = -1;
  int TotalCDs = 0;
};

// The shown albums of one side: an index into that side's list and whether the other side has it.
class TCompareAlbumModel : public QAbstractListModel
{
  Q_OBJECT

public:
  using QAbstractListModel::QAbstractListModel;
  struct TNode
  {
    int Index;
    bool Matched;
  };
  void Reset(const std::vector<TCompareAlbumItem> *Albums, std::vector<TNode> Nodes);
  int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  const TCompareAlbumItem *Album(int Row) const;

private:
  const std::vector<TCompareAlbumItem> *FAlbums = nullptr;
  std::vector<TNode> FNodes;
};

class TCompareDBForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TCompareDBForm(const TAdoConnectionInfo &Active, QWidget *Parent = nullptr);
  ~TCompareDBForm() override;

  static void ShowCompareDatabases(const TAdoConnectionInfo &Active, QWidget *Parent = nullptr);

  // The other database as the Browse buttons choose it; false (and the error box) when it is no
  // usable database. Loads both album lists and builds the list on success.
  bool SetOtherDatabase(const TAdoConnectionInfo &Other);
  // Builds the shown list from the two album lists and the show and direction actions.
  void RadioHandler();
  void ViewAlbumActionExecute();
  // Copies the focused album's existing files into Folder; false when it has none.
  bool CopyAlbumFilesTo(const QString &Folder);

  QListView *View() const { return FView; }
  TCompareAlbumModel *Model() const { return FModel; }
  QAction *ShowMatchedAction() const { return FShowMatched; }
  QAction *ShowUnmatchedAction() const { return FShowUnmatched; }
  QAction *CompareSourceVsTargetAction() const { return FSourceVsTarget; }
  QAction *CopyFilesAction() const { return FCopy; }
  QAction *ViewAlbumAction() const { return FViewAlbum; }
  // The listed side's album thumbnails, read in the background from that side's database.
  TCoverManagerDataModule *Thumbnails() const { return FThumbnails.get(); }
  int MatchedCount() const { return FMatched; }
  int UnmatchedCount() const { return FUnmatched; }

  // A free name for File in Folder: the name itself, else "Copy of name", "Copy (2) of name", ...
  static QString FreeCopyName(const QString &Folder, const QString &FileName);

private:
  bool loadAlbumLists();
  TAdoConnection &listedConnection();
  void chooseFile();
  void chooseServer(bool MySQL);

  TAdoConnectionInfo FActiveInfo;
  TAdoConnectionInfo FOtherInfo;
  bool FValid = false;
  std::unique_ptr<TAdoConnection> FConnection1, FConnection2;
  std::unique_ptr<TCoverManagerDataModule> FThumbnails;
  std::vector<TCompareAlbumItem> FSource, FTarget;
  int FMatched = 0, FUnmatched = 0;
  int FSavedPicSize = 0;
  QRadioButton *FFileRadio, *FMSSQLRadio, *FMySQLRadio;
  QLabel *FFileLabel, *FMSSQLLabel, *FMySQLLabel;
  QAction *FShowMatched, *FShowUnmatched, *FCopy, *FSourceVsTarget, *FViewAlbum;
  QListView *FView;
  TCompareAlbumModel *FModel;
};
