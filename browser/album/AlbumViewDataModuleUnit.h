#pragma once

// The album view's data module, as far as adding files needs it so far: the thumbnail stored with
// an album, made from a picture file on the main thread.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <functional>

class TAdoConnection;

class TAlbumViewDataModule
{
public:
  static constexpr int ThumbnailSize = 128;
  static constexpr qint64 MaxPicturePixels = 4194303;

  // DBE "Thumbnail Quality" (0..100); unset: 40.
  std::function<int()> ThumbnailQuality;

  // PictureStream receives the JPEG of the picture fitted into 128 x 128 (aspect ratio kept),
  // or stays empty when the picture cannot be read, has at most 24 pixels, or (unless it is a
  // bitmap) more than MaxPicturePixels.
  void MakeAlbumThumbnail(const QString &PictureFile, QByteArray &PictureStream);
  // The same from any thread, with the quality given: nothing is shown, an oversize picture's
  // message goes to Problem (for ReportPictureProblem on the main thread).
  static QByteArray ThumbnailOf(const QString &PictureFile, int Quality, QString *Problem);
  // Journals a picture that makes no thumbnail, and shows it unless messages are off.
  void ReportPictureProblem(const QString &Text);
  int Quality() const { return ThumbnailQuality ? std::clamp(ThumbnailQuality(), 0, 100) : 40; }
  // Stores the thumbnail of PictureFile as the album's picture and the file as its picture path;
  // with Overwrite off an album that has a picture keeps it. False when nothing was stored.
  bool SetAlbumPictureFromFile(TAdoConnection &Connection, const QString &PictureFile, int AlbumID, bool Overwrite);
  // Whether an oversize picture is reported as an error message (else only logged).
  void SetPictureMessages(bool Allow) { FPictureMessages = Allow; }

  // After the collection database changed: the cached pictures belong to the old one.
  void AssignConnection() { ++FConnectionSerial; }
  int ConnectionSerial() const { return FConnectionSerial; }
  // At least the number of album cells the desktop holds.
  void SetThumbnailCacheMax(int Count) { FThumbnailCacheMax = qMax(Count, 0); }
  int ThumbnailCacheMax() const { return FThumbnailCacheMax; }

private:
  bool FPictureMessages = true;
  int FConnectionSerial = 0;
  int FThumbnailCacheMax = 0;
};
