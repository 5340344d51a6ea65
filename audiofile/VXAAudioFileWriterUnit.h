#pragma once

#include <QString>

class TVXAAudioFile;
struct TTagImages;

// The second stage of a save into an MPEG, Musepack or Monkey's Audio file whose facade loaded it:
// the new tags written around the audio data the facade found, and the removal of tags.
class TVXAAudioFileWriter
{
public:
  explicit TVXAAudioFileWriter(TVXAAudioFile &File) : FFile(File) {}
  TVXAAudioFileWriter(const TVXAAudioFileWriter &) = delete;
  TVXAAudioFileWriter &operator=(const TVXAAudioFileWriter &) = delete;

  // ---- Writing (the facade has loaded FileName)
  // Empty tag file names: the facade's own tags are written.
  void WriteTagFilesIntoFile(const QString &FileName, const QString &ID3v2File, const QString &ID3v1File,
                             const QString &Lyrics3File);
  // The same with the tags held in memory; an unset image: the facade's own tag is written.
  void WriteTagImagesIntoFile(const QString &FileName, const TTagImages &Images);
  // A Monkey's Audio or Musepack file that starts with an ID3v2 tag gets the tag of ID3v2File
  // there, so that it says what the new APEv2 tag says.
  void WriteAPEv2IntoFile(const QString &FileName, const QString &ID3v1File, const QString &APEv2File,
                          const QString &ID3v2File = QString());

  // ---- Tag removal
  // The last two flags are accepted for the callers' sake and have no effect.
  static void RemoveTagsFromFile(const QString &FileName, bool RemoveID3v2, bool RemoveID3v1, bool RemoveLyrics3,
                                 bool RemoveAPEv2, bool RemoveVorbisComments, bool Unused1 = false,
                                 bool Unused2 = false);
  void RewriteWithoutTags(const QString &FileName, bool DropID3v1, bool DropID3v2, bool DropLyrics3, bool DropAPEv2);
  void RemoveVorbisComments(const QString &FileName);
  static void RemoveWMAAttributes(const QString &FileName);
  static void RemoveM4AMetadata(const QString &FileName);

private:
  TVXAAudioFile &FFile;
};
