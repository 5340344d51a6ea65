#pragma once

#include <QByteArray>
#include <QString>

class TM4ATag;
class TVXAAudioFile;
class TVXAAudioFileVorbisCommentTag;
class TVXAWavTag;

// The second stage of a save into the formats whose native tag is built anew from an ID3v2 tag
// (held in memory, or in a temporary tag file) laid over the file's old tags: FLAC, Ogg Vorbis,
// WAV, WMA, MP4, and the APEv2 tags of Monkey's Audio and Musepack files.
class TVXAAudioFileSaver
{
public:
  explicit TVXAAudioFileSaver(TVXAAudioFile &File) : FFile(File) {}
  TVXAAudioFileSaver(const TVXAAudioFileSaver &) = delete;
  TVXAAudioFileSaver &operator=(const TVXAAudioFileSaver &) = delete;

  // ---- From a temporary ID3v2 tag file. A missing ID3v2 tag file is an error (EVXAAudioFile):
  // nothing is written.
  void SaveFLACFile(const QString &FileName, const QString &ID3v2File, bool WriteSubtracks);
  void SaveOggFile(const QString &FileName, const QString &ID3v2File, bool WriteSubtracks);
  // The same from an ID3v2 tag held in memory; the old comments are taken from Loaded, when given
  // (it must DescribesFileOnDisk), instead of from the file.
  // With TagOfLoaded the ID3v2 tag is the one Loaded holds (OverlayID3v2TagOf), and ID3v2Image is
  // not read.
  void SaveFLACFileFromImage(const QString &FileName, const QByteArray &ID3v2Image, bool WriteSubtracks,
                             const TVXAAudioFile *Loaded = nullptr, bool TagOfLoaded = false);
  void SaveOggFileFromImage(const QString &FileName, const QByteArray &ID3v2Image, bool WriteSubtracks,
                            const TVXAAudioFile *Loaded = nullptr, bool TagOfLoaded = false);
  void SaveWAVFile(const QString &FileName, const QString &ID3v2File, bool WriteSubtracks);
  void SaveWAVFileFromImage(const QString &FileName, const QByteArray &ID3v2Image, bool WriteSubtracks);
  void SaveWMAFile(const QString &FileName, const QString &ID3v2File);
  void SaveWMAFileFromImage(const QString &FileName, const QByteArray &ID3v2Image);
  void SaveAPEv2File(const QString &FileName, const QString &ID3v1File, const QString &ID3v2File,
                     const QString &APEv2File, bool WriteSubtracks);
  void SaveM4AFile(const QString &FileName, const QString &ID3v2File, bool WriteSubtracks);
  // With TagOf the ID3v2 tag is the one that facade holds (OverlayID3v2TagOf), and ID3v2Image is not
  // read.
  void SaveM4AFileFromImage(const QString &FileName, const QByteArray &ID3v2Image, bool WriteSubtracks,
                            const TVXAAudioFile *TagOf = nullptr);

  // ---- The properties of a facade as each native tag holds them
  static void MapPropertiesToVorbisComments(TVXAAudioFileVorbisCommentTag &NewTag, const TVXAAudioFile &Source,
                                            bool WriteSubtracks, bool IsFLAC);
  static void MapPropertiesToRIFFInfo(TVXAWavTag &NewTag, const TVXAAudioFile &Source, bool WriteSubtracks);
  static void MapPropertiesToM4A(TM4ATag &NewTag, const TVXAAudioFile &Source, bool WriteSubtracks);

private:
  TVXAAudioFile &FFile;
};
