#pragma once

// The artists, publishers or countries that no track of the collection names any more (entered in
// the information editors or downloaded), renamed or deleted one at a time. Entries still used by
// relations (artists), by tracks (publishers that no album names) or by artists and publishers
// (countries) are listed in gray and cannot be deleted. A new name that another entry of the kind
// has is refused.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QString>

#include <functional>

class QPushButton;
class QStandardItemModel;
class QTreeView;
class TMIBDataModule;

class TArtistManagementForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  enum TMode { mmArtists = 1, mmPublishers = 2, mmCountries = 3 };
  struct TRow
  {
    int Id = 0;
    QString Name;
    bool InUse = false;
  };
  // The new name asked for: empty when cancelled. Unset: an input box.
  using TNameInput =
      std::function<QString(const QString &Title, const QString &Prompt, const QString &Current, QWidget *Parent)>;
  static void SetNameInput(TNameInput Input);

  TArtistManagementForm(TMIBDataModule &Data, TMode Mode, QWidget *Parent = nullptr);

  static void ManageArtists(TMIBDataModule &Data, QWidget *Parent = nullptr);
  static void ManagePublishers(TMIBDataModule &Data, QWidget *Parent = nullptr);
  static void ManageCountries(TMIBDataModule &Data, QWidget *Parent = nullptr);
  static void Manage(TMIBDataModule &Data, int Mode, QWidget *Parent = nullptr);

  void LoadList();
  void RenameActionExecute();
  void DeleteActionExecute();
  // Focuses a row of the list (as shown).
  void FocusRow(int Row);

  const QList<TRow> &Rows() const { return FRows; }
  QTreeView *List() const { return FList; }
  QPushButton *RenameButton() const { return FRename; }
  QPushButton *DeleteButton() const { return FDelete; }

private:
  void updateButtons();
  void showRows();
  // True when another entry of the kind has the name.
  bool nameTaken(const QString &Name, int OwnId);

  TMIBDataModule &FData;
  TMode FMode;
  QList<TRow> FRows;
  QStandardItemModel *FModel;
  QTreeView *FList;
  QPushButton *FRename;
  QPushButton *FDelete;
};
