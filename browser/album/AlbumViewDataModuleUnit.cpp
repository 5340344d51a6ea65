#include "browser/album/AlbumViewDataModuleUnit.h"

#include "core/LoggerUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>

QByteArray TAlbumViewDataModule::ThumbnailOf(const QString &PictureFile, int Quality, QString *Problem)
{
  QImageReader reader(PictureFile);
  const QSize size = reader.size();
  const QByteArray format = reader.format().toLower();
  const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : -1;
  // The size is checked before decoding, so that a huge picture is never loaded whole.
  if (pixels > MaxPicturePixels && format != "bmp") {
    if (Problem)
      *Problem = QStringLiteral("The picture \"%1\" is too large for a thumbnail (%2 x %3 pixels).")
                   .arg(PictureFile)
                   .arg(size.width())
                   .arg(size.height());
    return {};
  }
  QImage image;
  if (!reader.read(&image) || qint64(image.width()) * image.height() <= 24)
    return {};
  const QImage thumbnail =
    image.scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  QByteArray stream;
  QBuffer buffer(&stream);
  buffer.open(QIODevice::WriteOnly);
  if (!thumbnail.save(&buffer, "JPEG", std::clamp(Quality, 0, 100)))
    return {};
  return stream;
}

void TAlbumViewDataModule::MakeAlbumThumbnail(const QString &PictureFile, QByteArray &PictureStream)
{
  QString problem;
  PictureStream = ThumbnailOf(PictureFile, Quality(), &problem);
  if (!problem.isEmpty())
    ReportPictureProblem(problem);
}

void TAlbumViewDataModule::ReportPictureProblem(const QString &Text)
{
  LogMessage(Text, llWarning);
  if (FPictureMessages)
    MessageDlg(Text, mtError, mbOK);
}

bool TAlbumViewDataModule::SetAlbumPictureFromFile(TAdoConnection &Connection, const QString &PictureFile, int AlbumID,
                                                   bool Overwrite)
{
  if (!Overwrite) {
    const QVariant old = Connection.ExecuteScalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {AlbumID});
    if (!old.toByteArray().isEmpty())
      return false;
  }
  QByteArray thumbnail;
  MakeAlbumThumbnail(PictureFile, thumbnail);
  if (thumbnail.isEmpty())
    return false;
  return Connection.Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ?, AlbumPicturePath = ? WHERE Album_ID = ?"),
                            {thumbnail, PictureFile, AlbumID}) > 0;
}
