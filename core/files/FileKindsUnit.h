#pragma once

#include <QString>

// File kinds by extension: the extension of the last path part, compared in upper case, and the
// format codes and names the collection stores for them.
class TFileKinds
{
public:
  TFileKinds() = delete;

  static QString ExtractFileExtension(const QString &FileName);
  static bool IsMPEGFile(const QString &FileName);
  static bool IsMPCFile(const QString &FileName);
  static bool IsAPEFile(const QString &FileName);
  static bool IsWMAFile(const QString &FileName);
  static bool IsOggFile(const QString &FileName);
  static bool IsFLACFile(const QString &FileName);
  static bool IsM4AFile(const QString &FileName);
  static bool IsWAVFile(const QString &FileName);
  static bool IsCDTrackFile(const QString &FileName);
  static bool IsCDAudioFile(const QString &FileName);
  static bool IsPlaylistFile(const QString &FileName);
  static bool IsPictureFile(const QString &FileName);
  static bool IsMP3File(const QString &FileName);
  static bool IsSupportedAudioFile(const QString &FileName);
  // The shared format code (0 unknown, 1 MPEG, 2 Ogg, 3 FLAC, 4 Musepack, 5 WMA, 6 APE, 7 raw AAC,
  // 8 ID3v2 tag file, 9 MP4, 10 CD track, 13 WAV).
  static quint8 GetAudioFileType(const QString &FileName);
  static QString GetAudioFormatName(const QString &FileName);
  static quint8 GetImportFormatCode(const QString &FileName);
  // The format code of a custom item added for a file: the import code.
  static quint8 GetFileFormatCode(const QString &FileName) { return GetImportFormatCode(FileName); }
};
