// The pictures of artists and publishers.

#include "infobrowser/MIBPicturesUnit.h"

#include "coregui/VXAClassHelperGuiUnit.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "platform/AdoConnection.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

// An empty result means that the file could not be decoded or the JPEG could not be written; the
// callers here then keep the stored picture unchanged.
QByteArray TMIBPictures::MakePictureThumbnail(const QString &FileName) const
{
  QImageReader reader(FileName);
  QImage picture = reader.read();
  if (picture.isNull())
    return QByteArray();
  // JPEG has no alpha channel, so the picture is brought to a plain 32-bit RGB format before it is
  // fitted.
  picture = picture.convertToFormat(QImage::Format_RGB32);
  QImage fitted;
  TVXAClassHelperGui::StretchGraphicToBitmap(picture, fitted, false, 128, 128, true, false);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The quality comes from the hook when one is set and is 40 otherwise.
  if (!fitted.save(&buffer, "JPG", FModule.FHooks.ThumbnailQuality ? FModule.FHooks.ThumbnailQuality() : 40))
    return QByteArray();
  return bytes;
}

// Qt expects the patterns in a filter separated by spaces, so a list like *.a;*.b becomes Pictures
// (*.a *.b). A hook, when set, replaces the file dialog.
QString TMIBPictures::ChoosePicture(const QString &InitialFolder)
{
  const QString filter =
      QStringLiteral("Pictures (%1)")
          .arg(QString::fromLatin1(TMIBDataModule::kPictureFilter).replace(QLatin1Char(';'), QLatin1Char(' ')));
  // Without an initial folder the dialog starts where the last picture was chosen. Artists and
  // labels share that memory.
  const QString folder = InitialFolder.isEmpty() ? FLastPictureFolder : InitialFolder;
  const QString file = FModule.FHooks.ChoosePictureFile
                           ? FModule.FHooks.ChoosePictureFile(folder, filter)
                           : QFileDialog::getOpenFileName(nullptr, QString(), folder, filter);
  // Cancelling gives an empty name and leaves the remembered folder as it was.
  if (!file.isEmpty())
    FLastPictureFolder = QFileInfo(file).absolutePath();
  return file;
}

void TMIBPictures::SetArtistPictureFromFile(const QString &ArtistName, const QString &FileName)
{
  QString file = FileName;
  if (file.isEmpty())
    file = ChoosePicture(FModule.FHooks.ArtistPicturePath ? FModule.FHooks.ArtistPicturePath() : QString());
  if (file.isEmpty())
    return;
  const QByteArray picture = MakePictureThumbnail(file);
  if (!picture.isEmpty())
    StoreArtistPicture(picture, ArtistName);
}

void TMIBPictures::SetLabelPictureFromFile(const QString &LabelName, const QString &FileName)
{
  QString file = FileName;
  // Labels have no folder hook, so the dialog falls back to the last folder used.
  if (file.isEmpty())
    file = ChoosePicture(QString());
  if (file.isEmpty())
    return;
  const QByteArray picture = MakePictureThumbnail(file);
  if (!picture.isEmpty())
    StoreLabelPicture(picture, LabelName);
}

// Table and column names cannot be bound as parameters, so they are pasted into the SQL and must
// be constants, as in the two callers below. Picture and Name are bound. For artists the text is
// UPDATE tblArtists SET ArtistPicture=?, HasPicture=1 WHERE ArtistName=?. An unknown name matches
// no row, and no row is added.
void TMIBPictures::StorePicture(const char *Table, const char *PictureField, const char *NameField,
                                const QByteArray &Picture, const QString &Name, bool SetHasPicture)
{
  FModule.FMain.Execute(QStringLiteral("UPDATE %1 SET %2=?%3 WHERE %4=?")
                            .arg(QLatin1String(Table), QLatin1String(PictureField),
                                 SetHasPicture ? QStringLiteral(", HasPicture=1") : QString(),
                                 QLatin1String(NameField)),
                        {Picture, Name});
}

void TMIBPictures::StoreArtistPicture(const QByteArray &Picture, const QString &ArtistName)
{
  StorePicture("tblArtists", "ArtistPicture", "ArtistName", Picture, ArtistName, true);
}

void TMIBPictures::StoreLabelPicture(const QByteArray &Picture, const QString &LabelName)
{
  StorePicture("tblLabels", "LabelPicture", "LabelName", Picture, LabelName, false);
}

void TMIBPictures::ShowPicture(QLabel *Image, const char *Table, const char *PictureField, const char *NameField,
                               const QString &Name, const char *FileName)
{
  const QByteArray picture =
      FModule.FMain
          .ExecuteScalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                             .arg(QLatin1String(PictureField), QLatin1String(Table), QLatin1String(NameField)),
                         {Name})
          .toByteArray();
  // Cleared before the empty check, so that a name without a picture does not keep showing the
  // previous one.
  if (Image)
    Image->clear();
  if (picture.isEmpty())
    return;
  // The file is written even when Image is null, so a caller can ask for the file alone. Each new
  // picture of the same kind uses the same file name.
  const QString file = TMIBHelper::WritePictureFile(FModule.FHooks.TempFolder, QLatin1String(FileName), picture);
  if (Image && !file.isEmpty()) {
    Image->setPixmap(QPixmap(file));
    Image->update();
  }
}

void TMIBPictures::LoadArtistPicture(QLabel *Image, const QString &ArtistName)
{
  ShowPicture(Image, "tblArtists", "ArtistPicture", "ArtistName", ArtistName, "mib_picbio.jpg");
}

void TMIBPictures::LoadLabelPicture(QLabel *Image, const QString &LabelName)
{
  ShowPicture(Image, "tblLabels", "LabelPicture", "LabelName", LabelName, "mib_piclbl.jpg");
}

// Resolves the name to an ID first and updates by that ID, whereas storing matches on the name.
// The flag set by StoreArtistPicture is cleared together with the picture and its path.
void TMIBPictures::RemoveArtistPicture(const QString &ArtistName)
{
  const int id = FModule.GetArtistID(ArtistName, true);
  FModule.FMain.Execute(
      QStringLiteral(
          "UPDATE tblArtists SET ArtistPicture=NULL, ArtistPicturePath=NULL, HasPicture=NULL WHERE Artist_ID=?"),
      {id});
}

// Works like the artist version, but there is no HasPicture flag to reset, just as
// StoreLabelPicture sets none.
void TMIBPictures::RemoveLabelPicture(const QString &LabelName)
{
  const int id = FModule.GetLabelID(LabelName);
  FModule.FMain.Execute(
      QStringLiteral("UPDATE tblLabels SET LabelPicture=NULL, LabelPicturePath=NULL WHERE Label_ID=?"), {id});
}
