#include "audiofile/VXAAudioFileUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <mutex>

namespace {

const QDateTime GLoaded = QDateTime::currentDateTimeUtc();

// Tag files of saves that a killed run never finished: ours by their names, older than this run.
void RemoveStaleTagFiles()
{
  static const QRegularExpression ownName(
      QStringLiteral(R"(^\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\}\.(ID32|ID31|L32|ape2)$)"),
      QRegularExpression::CaseInsensitiveOption);
  const QDir folder(TVXAAudioFileHelper::GetTempFolder());
  for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::NoSymLinks))
    if (ownName.match(file.fileName()).hasMatch() && file.lastModified().toUTC() < GLoaded)
      QFile::remove(file.absoluteFilePath());
}

QString NewTagFileName(const QString &Extension)
{
  static std::once_flag cleaned;
  std::call_once(cleaned, RemoveStaleTagFiles);
  return TVXAAudioFileHelper::GetTempFolder() + QUuid::createUuid().toString() + Extension;
}

void RemoveTagFiles(const TTemporaryTagFiles &Files)
{
  for (const QString &tagFile : {Files.ID3v2File, Files.ID3v1File, Files.Lyrics3File})
    if (!tagFile.isEmpty())
      QFile::remove(tagFile);
}

} // namespace

void TVXAAudioFile::MergeTagsIntoID3v2()
{
  if (UsesID3v2Tag()) {
    // The ID3v1 tag written with the new ID3v2 tag is built from it: what only ID3v1 held moves
    // over first.
    if (ID3v1Tag->Present)
      CopyID3v1ToID3v2(false);
    return;
  }
  CopyAllPropertiesToID3v2();
  if (FileType == aftFLAC)
    CopyVorbisPicturesToID3v2();
  else if (FileType == aftWMA)
    CopyASFPicturesToID3v2();
  else if (FileType == aftMP4) {
    // Covers carry no type or description in MP4; a description of its own per cover keeps each
    // one from replacing the one before.
    int index = 0;
    for (const TPictureDataAtom *picture : GetM4AIterator()->Pictures) {
      const QString mime = picture->DataClass == 13   ? QStringLiteral("image/jpeg")
                           : picture->DataClass == 14 ? QStringLiteral("image/png")
                           : picture->DataClass == 27 ? QStringLiteral("image/bmp")
                                                      : QStringLiteral("application/octet-stream");
      SetID3v2Picture(3, index == 0 ? QString() : QString::number(index + 1), mime, picture->PictureData);
      ++index;
    }
  }
}

TTemporaryTagFiles TVXAAudioFile::SaveTemporaryTagFiles()
{
  TTemporaryTagFiles files;
  try {
    files.ID3v2File = NewTagFileName(QStringLiteral(".ID32"));
    SaveID3v2TagToFile(files.ID3v2File);
    if (SupportsID3v1Tag() && ID3v1Tag->Present && UsesID3v2Tag()) {
      files.ID3v1File = NewTagFileName(QStringLiteral(".ID31"));
      SaveID3v1TagToFile(files.ID3v1File, false, false);
    }
    if (SupportsLyrics3Tag() && Lyrics3Tag->Present) {
      files.Lyrics3File = NewTagFileName(QStringLiteral(".L32"));
      SaveLyrics3TagToFile(files.Lyrics3File);
    }
  } catch (...) {
    RemoveTagFiles(files);
    throw;
  }
  return files;
}

TTagImages TVXAAudioFile::SaveTagImages(bool KeepID3v2)
{
  TTagImages images;
  // (An MPEG file writes these bytes: its name is not even looked at.)
  const TAudioFileType kind = KeepID3v2 && FileType != aftMPEG ? FileTypeOfName(FileName) : aftMPEG;
  if (kind == aftFLAC || kind == aftOggVorbis || kind == aftMP4) {
    // The writer reads these bytes back only to take the values of the new comments: where that
    // read would give each frame as it is held, it takes them from here.
    ID3v2Tag->PrepareFramesForWrite();
    images.ID3v2InFacade = ID3v2Tag->ReadsBackAsHeld();
  }
  if (!images.ID3v2InFacade)
    images.ID3v2 = ID3v2TagImage();
  if (SupportsID3v1Tag() && ID3v1Tag->Present && UsesID3v2Tag())
    images.ID3v1 = ID3v1TagImage(false, false);
  if (SupportsLyrics3Tag() && Lyrics3Tag->Present)
    images.Lyrics3 = Lyrics3TagImage();
  return images;
}

bool TVXAAudioFile::SaveToFile(QString *Error, bool WriteSubtracks, bool Interactive)
{
  TTagWriteBackRequest request;
  request.FileName = FileName;
  request.OverrideReadOnly = OverrideReadOnly;
  request.WriteSubtracks = WriteSubtracks;
  request.Interactive = Interactive;
  request.Expected = FSavedStamp;
  request.Written = &FSavedStamp;
  // Both stages run now: where the writer takes them, the tags stay in memory, and the writer
  // takes this facade's layout of the file it loaded.
  TTemporaryTagFiles files;
  TTagImages images;
  try {
    if (TTagWriteBack::TakesTagImages(FileName)) {
      images = SaveTagImages(true);
      request.Images = &images;
      request.Loaded = this;
    } else {
      files = SaveTemporaryTagFiles();
    }
  } catch (const std::exception &E) {
    if (Error)
      *Error = QString::fromUtf8(E.what());
    return false;
  }
  request.ID3v2File = files.ID3v2File;
  request.ID3v1File = files.ID3v1File;
  request.Lyrics3File = files.Lyrics3File;
  const bool ok = TTagWriteBack::ApplyTagsToFile(request, Error);
  if (!ok)
    RemoveTagFiles(files);
  return ok;
}
