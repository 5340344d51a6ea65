#pragma once

#include "ui/DialogBaseFormUnit.h"

#include <QList>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TAdoConnection;

// "Move Tracks to Album": the albums of the collection that hold tracks, by name, narrowed by a
// filter on the name; the albums in HighlightIds are drawn on the tooltip colour.
class TSelectAlbumBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TSelectAlbumBaseForm(TAdoConnection &Connection, const QList<int> &HighlightIds, QWidget *Parent = nullptr);
  // True on OK with an album chosen (AlbumId set); AlbumId is -1 otherwise.
  static bool Execute(TAdoConnection &Connection, int &AlbumId, const QList<int> &HighlightIds, QWidget *Parent = nullptr);

  QTreeWidget *VST() const { return FList; }
  QLineEdit *FilterEdit() const { return FFilter; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *DetailsButton() const { return FDetails; }
  // "View Album Contents" of the focused album.
  void ViewContents();
  // Lists the albums again with the filter's text.
  void ApplyFilter();
  int SelectedAlbumId() const;

private:
  TAdoConnection &FConnection;
  QList<int> FHighlightIds;
  QTreeWidget *FList;
  QLineEdit *FFilter;
  QPushButton *FOK;
  QPushButton *FDetails;
};
