#pragma once

#include <QByteArray>
#include <QString>

class QLabel;
class TMIBDataModule;

// The pictures of artists and publishers: chosen from a file, fitted and stored, shown, removed.
class TMIBPictures
{
public:
  explicit TMIBPictures(TMIBDataModule &Module) : FModule(Module) {}

  // An empty FileName opens the file dialog. A file that cannot be read stores nothing.
  void SetArtistPictureFromFile(const QString &ArtistName, const QString &FileName);
  void SetLabelPictureFromFile(const QString &LabelName, const QString &FileName);
  void StoreArtistPicture(const QByteArray &Picture, const QString &ArtistName);
  void StoreLabelPicture(const QByteArray &Picture, const QString &LabelName);
  // Writes "mib_picbio.jpg" ("mib_piclbl.jpg") into the temporary folder and shows it in Image.
  void LoadArtistPicture(QLabel *Image, const QString &ArtistName);
  void LoadLabelPicture(QLabel *Image, const QString &LabelName);
  void RemoveArtistPicture(const QString &ArtistName);
  void RemoveLabelPicture(const QString &LabelName);
  // The stored form of a picture file: fitted into 128 x 128 and JPEG-compressed; empty when the
  // file cannot be read as a picture.
  QByteArray MakePictureThumbnail(const QString &FileName) const;

private:
  void StorePicture(const char *Table, const char *PictureField, const char *NameField, const QByteArray &Picture,
                    const QString &Name, bool SetHasPicture);
  void ShowPicture(QLabel *Image, const char *Table, const char *PictureField, const char *NameField,
                   const QString &Name, const char *FileName);
  QString ChoosePicture(const QString &InitialFolder);

  TMIBDataModule &FModule;
  QString FLastPictureFolder;
};
