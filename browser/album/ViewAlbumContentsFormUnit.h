#pragma once

#include "ui/DialogBaseFormUnit.h"

class QLabel;
class QTreeWidget;
class TAdoConnection;

// "View Album Contents": one album's picture, its header data and its tracks, read on the given
// connection.
class TViewAlbumContentsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TViewAlbumContentsForm(TAdoConnection &Connection, int AlbumId, QWidget *Parent = nullptr);
  // Shows the album modally.
  static void ShowAlbumContentsOf(int AlbumId, TAdoConnection &Connection, QWidget *Parent = nullptr);

  QLabel *AlbumLabel() const { return FAlbum; }
  QLabel *YearLabel() const { return FYear; }
  QLabel *Picture() const { return FPicture; }
  QTreeWidget *VST() const { return FTracks; }

private:
  void load(TAdoConnection &Connection, int AlbumId);

  QLabel *FPicture;
  QLabel *FAlbum, *FArtist, *FLength, *FFiles, *FSubtitle, *FYear, *FDiscs;
  QTreeWidget *FTracks;
};
