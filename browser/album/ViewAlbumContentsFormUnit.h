#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

class QLabel;
class QTreeWidget;
class TAdoConnection;

// "View Album Contents": one album's picture, its header data and its tracks, read on the given
// connection.
class TViewAlbumContentsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // PictureFile: the picture to show; empty: the album's stored picture (through a file in the
  // private temporary folder, removed with the window), or the empty album when it has none.
  TViewAlbumContentsForm(TAdoConnection &Connection, int AlbumId, QWidget *Parent = nullptr,
                         const QString &PictureFile = QString());
  ~TViewAlbumContentsForm() override;
  // Shows an album of the collection modally; Main is the collection's connection.
  static void ShowAlbumContents(const QString &PictureFile, int AlbumId, TAdoConnection &Main,
                                QWidget *Parent = nullptr);
  // Shows an album of any database modally, with its stored picture.
  static void ShowAlbumContentsOf(int AlbumId, TAdoConnection &Connection, QWidget *Parent = nullptr);

  QLabel *AlbumLabel() const { return FAlbum; }
  QLabel *YearLabel() const { return FYear; }
  QLabel *Picture() const { return FPicture; }
  QTreeWidget *VST() const { return FTracks; }
  // The file the shown picture was read from (empty for the empty album).
  const QString &ShownPictureFile() const { return FShownFile; }

private:
  void load(TAdoConnection &Connection, int AlbumId, const QString &PictureFile);
  void showPicture(const QByteArray &Stored, bool StoredIsNull, const QString &PictureFile);

  QLabel *FPicture;
  QLabel *FAlbum, *FArtist, *FLength, *FFiles, *FSubtitle, *FYear, *FDiscs;
  QTreeWidget *FTracks;
  QString FShownFile;
  QString FTemporaryFile; // the stored picture's file, ours to remove
};
