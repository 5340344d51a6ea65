#pragma once

#include "database/collection/CollectionTracksUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class TToolFileList;

// The values the program's commands write into track rows (rating, obscure, release type, quality,
// artist, genre, recording year, album): one row at a time, or for a list of files. A part of
// TLumoraDataModule (DataModuleLumora.h).
class TCollectionTrackValues : public TCollectionTracks
{
public:
  void SetRating(int DetailId, int Rating);
  void SetObscure(int DetailId, int Value);
  void SetGenre(int DetailId, const QString &Genre);
  void SetAlbumOfTrack(int DetailId, int AlbumId);
  // Rows are written only in offline mode or for files that are not on disk.
  void SetRatingForFiles(const TToolFileList &Files, int Rating);
  void SetObscureForFiles(const TToolFileList &Files, int Value);
  void SetReleaseTypeForFiles(const TToolFileList &Files, int ReleaseType);
  void SetQualityForFiles(const TToolFileList &Files, int Quality);
  // The value into the rows of every listed track (the files are written after), in one
  // transaction: nothing changes when one row fails.
  enum TTrackNumberColumn { tncRating, tncObscure, tncReleaseType, tncQuality };
  void SetNumberOfTracks(const TToolFileList &Files, TTrackNumberColumn Column, int Value);
  void SetArtistForFiles(const TToolFileList &Files, const QString &ArtistName);
  void SetRatingForFileNames(const QStringList &FileNames, int Rating);
  void SetObscureForFileNames(const QStringList &FileNames, int Value);
  void SetGenreForFileNames(const QStringList &FileNames, const QString &Genre);
  void SetRecordingYearForFileNames(const QStringList &FileNames, int Year);
  // The session's offline mode (tags edited in the database only).
  std::function<bool()> IsOffline;

protected:
  using TCollectionTracks::TCollectionTracks;
  ~TCollectionTrackValues() = default;
};
