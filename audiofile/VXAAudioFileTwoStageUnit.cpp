#include "audiofile/VXAAudioFileUnit.h"

#include "audiofile/VXATagWriteBackUnit.h"

#include <QFile>
#include <QUuid>

namespace {

QString NewTagFileName(const QString &Extension)
{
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
  if (UsesID3v2Tag())
    return;
  CopyAllPropertiesToID3v2();
  if (FileType == aftFLAC)
    CopyVorbisPicturesToID3v2();
  else if (FileType == aftWMA)
    CopyASFPicturesToID3v2();
  else if (FileType == aftMP4)
    for (const TPictureDataAtom *picture : GetM4AIterator()->Pictures)
      SetID3v2Picture(3, QString(), picture->DataClass == 14 ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"),
                      picture->PictureData);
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

bool TVXAAudioFile::SaveToFile(QString *Error, bool WriteSubtracks, bool Interactive)
{
  TTemporaryTagFiles files;
  try {
    files = SaveTemporaryTagFiles();
  } catch (const std::exception &E) {
    if (Error)
      *Error = QString::fromUtf8(E.what());
    return false;
  }
  TTagWriteBackRequest request;
  request.FileName = FileName;
  request.ID3v2File = files.ID3v2File;
  request.ID3v1File = files.ID3v1File;
  request.Lyrics3File = files.Lyrics3File;
  request.OverrideReadOnly = OverrideReadOnly;
  request.WriteSubtracks = WriteSubtracks;
  request.Interactive = Interactive;
  const bool ok = TTagWriteBack::ApplyTagsToFile(request, Error);
  if (!ok)
    RemoveTagFiles(files);
  return ok;
}
