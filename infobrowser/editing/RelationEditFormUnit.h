#pragma once

#include "infobrowser/MIBDataModuleUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStringList>

#include <functional>

class TAdoConnection;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTreeView;

// Runs Work in one transaction (unless the caller runs one already): all of it is stored or none.
void RunMIBEditTransaction(TAdoConnection &Connection, const std::function<void()> &Work);

// Edits one list of an artist's relations as lines of names: its AKA names (mode 1), the members
// of a group (mode 2) or the groups it belongs to (mode 4). OK replaces the stored relations of
// that kind, both ways.
class TRelationEditForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  enum TMode { rmAKA = 1, rmMembers = 2, rmMemberOf = 4 };

  TRelationEditForm(TMIBDataModule &Data, int ArtistID, int Mode, QWidget *Parent = nullptr);

  static int EditAKAs(TMIBDataModule &Data, int ArtistID, QWidget *Parent = nullptr);
  static int EditMembers(TMIBDataModule &Data, int ArtistID, QWidget *Parent = nullptr);
  static int EditMemberOf(TMIBDataModule &Data, int ArtistID, QWidget *Parent = nullptr);
  static int EditRelations(TMIBDataModule &Data, int ArtistID, int Mode, QWidget *Parent);

  void LoadRelations();
  void SaveRelations();

  QPlainTextEdit *EditMemo() const { return FMemo; }
  QPushButton *LinkButton() const { return FLinkButton; }

private:
  void getArtist();

  TMIBDataModule &FData;
  int FArtistID;
  int FMode;
  QPlainTextEdit *FMemo;
  QPushButton *FLinkButton;
};

// "Select Link": one value out of a list of lines (artists, genres, publishers, years).
class TLinkSelectForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TLinkSelectForm(QWidget *Parent = nullptr, const QString &Name = QStringLiteral("LinkSelectForm"));

  // Selected is '' unless the user confirms a value.
  static bool SelectLink(const QString &ItemsText, const QString &Preselect, QString &Selected,
                         QWidget *Parent = nullptr);

  void LoadItems(const QString &ItemsText, const QString &Preselect);
  QTreeView *VST() const { return FTree; }
  QPushButton *OKButton() const { return FOK; }
  // The focused row's text in Column, '' when none.
  QString FocusedText(int Column = 0) const;

protected:
  void selectRow(int Row);
  void updateOK();

  QStandardItemModel *FModel;
  QTreeView *FTree;
  QPushButton *FOK;
};

// "Select Album": one album of the library that has tracks, for an album link.
class TLinkAlbumSelectForm : public TLinkSelectForm
{
  Q_OBJECT

public:
  TLinkAlbumSelectForm(TAdoConnection &Connection, QWidget *Parent = nullptr);

  // ItemsText is not used: the dialog lists the albums itself. AlbumID is the album's id as text.
  static bool SelectAlbum(TAdoConnection &Connection, const QString &ItemsText, const QString &Preselect,
                          QString &AlbumID, QWidget *Parent = nullptr);

  void LoadAlbums(const QString &Ignored, const QString &Preselect);

private:
  TAdoConnection &FConnection;
};
