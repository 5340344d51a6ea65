#pragma once

// What the now-playing metadata's units share: the texts of an unknown track, the columns of a
// track's row, the conversions of its fields and the write of a page file another may hold locked.

#include "player/NowPlayingMetaDataUnit.h"

#include "core/text/L2ValueListsUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nowplayingmeta {

inline const QString kUnknownArtist = QStringLiteral("Unknown Artist");
inline const QString kUnknownTitle = QStringLiteral("Unknown Title");
inline const QString kUnknownAlbum = QStringLiteral("Unknown Album");

// The columns of a track's row, in the order the fields take them.
inline const QString kRowColumns = QStringLiteral(
    "SELECT tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.album, "
    "tblDetail.AlbumSubtitle, "
    "tblDetail.relyear, tblDetail.recyear, tblDetail.rating, tblDetail.Quality, tblDetail.releasetype, "
    "tblDetail.total_cds, "
    "tblDetail.publisher, tblDetail.total_tracks, tblDetail.current_track, tblDetail.songlength, tblDetail.genre, "
    "tblDetail.Obscure, tblDetail.comment, tblDetail.bitrate, tblDetail.vbr_cbr FROM tblDetail ");

inline QString obscureCaption(quint8 Obscure)
{
  return TObscureTypeFields::GetObscureText(TVXAClassHelper::ByteToRating(Obscure));
}

inline int yearOf(const TTagDateTime &Date) { return Date.Year > 0 ? Date.Year : -1; }

inline int intOf(const QVariant &Value, int Default)
{
  bool ok = false;
  const int number = Value.toInt(&ok);
  return Value.isNull() || !ok ? Default : number;
}

// The fields of a file that does not exist (or of nothing at all).
inline void emptyFields(TNowPlayingData &Data)
{
  const TNowPlayingData empty;
  Data.Comment = Data.FormatText = Data.QualityCaption = Data.PopularityCaption = Data.Subtracks = QString();
  Data.Artist = Data.Title = Data.Subtitle = Data.Remixer = Data.Album = Data.AlbumSubtitle = Data.Genre = QString();
  Data.Publisher = Data.FormatName = Data.Composer = Data.Lyricist = Data.Conductor = QString();
  Data.ProducedNotice = Data.Copyright = Data.Lyrics = QString();
  Data.ReleaseYear = Data.RecordingYear = Data.TotalDiscs = Data.TotalTracks = Data.TrackNumber = -1;
  Data.Rating = 0;
  Data.Bitrate = 0;
  Data.VBR = false;
  Data.ReleaseType = 0;
  Data.Length = 0;
  Data.DetailId = -1;
  Data.GainFactor = empty.GainFactor;
  Data.Missing = true;
}

// Writes Text into FileName unless another holds a lock on it (the page view reading it) or it
// cannot be created.
inline bool writeUnlessLocked(const QString &FileName, const QByteArray &Text)
{
  const QByteArray path = QFile::encodeName(FileName);
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  bool written = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd, 0) == 0) {
    qint64 done = 0;
    while (done < Text.size()) {
      const ssize_t n = ::write(fd, Text.constData() + done, size_t(Text.size() - done));
      if (n <= 0)
        break;
      done += n;
    }
    written = done == Text.size();
  }
  ::close(fd);
  return written;
}

} // namespace nowplayingmeta
