#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class TVXAAbstractTagClass;
class TVXAAudioFile;
struct TTagImages;
struct TTemporaryTagFiles;

// The first stage of a two-stage save: the tags a facade holds in memory made into the bytes of
// their tags, held in memory or written as temporary tag files, which the writers then take into
// the audio file.
class TVXAAudioFileTagImageWriter
{
public:
  explicit TVXAAudioFileTagImageWriter(TVXAAudioFile &File) : FFile(File) {}
  TVXAAudioFileTagImageWriter(const TVXAAudioFileTagImageWriter &) = delete;
  TVXAAudioFileTagImageWriter &operator=(const TVXAAudioFileTagImageWriter &) = delete;

  // ---- Both stages' tags
  // Saves the edited tags as temporary tag files named by a new GUID in the private temporary
  // folder: always the ID3v2 tag, the ID3v1 and Lyrics3v2 tags when the file holds them.
  TTemporaryTagFiles SaveTemporaryTagFiles();
  // The same tags held in memory, for a save whose two stages run at once. With KeepID3v2 the ID3v2
  // tag of a FLAC, Ogg Vorbis or MP4 file, whose writer only reads the tag back, is not made into bytes
  // when reading them would give every frame as it is held (ID3v2InFacade).
  TTagImages SaveTagImages(bool KeepID3v2 = false);
  static void RemoveTemporaryTagFiles(const TTemporaryTagFiles &Files);

  // ---- Temporary tag files
  // A tag without frames leaves the file empty, which the writers take to mean "no ID3v2 tag";
  // a missing tag file is an error for them, never an order to remove tags.
  void SaveID3v2TagToFile(const QString &FileName);
  void SaveID3v1TagToFile(const QString &FileName, bool KeepID3v1, bool ClearYear);
  void SaveLyrics3TagToFile(const QString &FileName);
  void SaveAPEv2TagToFile(const QString &FileName);
  // The bytes those write.
  QByteArray ID3v2TagImage();
  QByteArray ID3v1TagImage(bool KeepID3v1, bool ClearYear);
  QByteArray Lyrics3TagImage();
  void SaveID3v2TagToStream(QIODevice &Stream);
  void SaveID3v1TagToStream(QIODevice &Stream);
  void SaveAPEv2TagToStream(QIODevice &Stream);
  void SaveLyrics3TagToStream(QIODevice &Stream);

  // The bytes of a tag as it writes itself, in a buffer made with room for Expected bytes.
  static QByteArray TagBytes(TVXAAbstractTagClass &Tag, qsizetype Expected = 0);

private:
  TVXAAudioFile &FFile;
};
