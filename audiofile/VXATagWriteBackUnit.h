#pragma once

#include "platform/FileOps.h"

#include <QString>

class TVXAAudioFile;
struct TTagImages;

// The write-back of temporary tag files into one audio file: the dispatch by format behind the
// tag write-back jobs of the library, which add their own bookkeeping (the library row) on top.
struct TTagWriteBackRequest
{
  QString FileName;
  QString ID3v2File;
  QString ID3v1File;
  QString Lyrics3File;
  bool OverrideReadOnly = false;
  bool WriteSubtracks = false;
  // Show the write guard's dialogs (retry while another program holds the file).
  bool Interactive = false;
  // The tags held in memory instead of the tag files above, for a save whose two stages run at
  // once, in a file whose kind TakesTagImages.
  const TTagImages *Images = nullptr;
  // The facade that loaded FileName: the writer takes its layout instead of loading the file
  // again while it still describes the file on disk.
  TVXAAudioFile *Loaded = nullptr;
  // The file as it was loaded for the change (else Loaded's SavedStamp): the write goes ahead only
  // while FileName still names that file. Unknown: the file as the write finds it. Written (when
  // given) and Loaded then take the file the write left.
  LumoraFileOps::TFileStamp Expected;
  LumoraFileOps::TFileStamp *Written = nullptr;
};

// Marks the writes of this thread, while it lives, as a change of numeric values only: the WAV
// saver then drops the numeric INFO chunks the change set leaves out.
class TNumericValueUpdate
{
public:
  explicit TNumericValueUpdate(bool On);
  ~TNumericValueUpdate();
  TNumericValueUpdate(const TNumericValueUpdate &) = delete;
  TNumericValueUpdate &operator=(const TNumericValueUpdate &) = delete;
  static bool Active();

private:
  bool FOuter;
};

class TTagWriteBack
{
public:
  // Writes the temporary tag files into the file, guarded by the write guard; on success deletes
  // the temporary tag files. Failures are logged ("Could not apply tags to file: ...") and give
  // false; nothing is raised. Error receives the reason and ErrorClass the failure's class name
  // ("TCacheHandler" when the write guard refused the file) when given.
  static bool ApplyTagsToFile(const TTagWriteBackRequest &Request, QString *Error = nullptr,
                              QString *ErrorClass = nullptr);
  // Whether the writer of the file's kind takes its tags from memory (MPEG files with ID3 tags,
  // FLAC, Ogg Vorbis, WAV, WMA and MP4); the others (APEv2 tags) read the tag files.
  static bool TakesTagImages(const QString &FileName);
};
