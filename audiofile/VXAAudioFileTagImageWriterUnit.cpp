// The tags a facade holds in memory made into the bytes of their tags, held in memory or written
// as temporary tag files: the first stage of a two-stage save.
#include "audiofile/VXAAudioFileTagImageWriterUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/base/VXASafeRewriteUnit.h"

#include <QBuffer>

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

// Near the size of the ID3v2 tag's bytes, told without building a frame: the header, the padding,
// a frame header and short text for each frame, and the pictures. With that room the bytes are not
// copied again each time they outgrow their buffer, which a tag with a cover would be a dozen times.
qsizetype ExpectedSize(const TVXAAudioFileID3v2TagClass &Tag, const TID3v2TagIterator &Frames)
{
  qsizetype size = 10 + qsizetype(std::max<qint64>(Tag.PaddedSize, 0)) + Tag.Fields.size() * 32;
  for (const TVXAID3v2AttachedPictureField *picture : Frames.Pictures)
    size += qsizetype(picture->GetDataSize()) + 64;
  return size;
}

void WriteFile(const QString &FileName, const QByteArray &Bytes)
{
  QFile file(FileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EVXAAudioFile(QStringLiteral("Could not write %1: %2").arg(FileName, file.errorString()));
  VXASafeRewrite::WriteAll(file, Bytes);
}

} // namespace

QByteArray TVXAAudioFileTagImageWriter::TagBytes(TVXAAbstractTagClass &Tag, qsizetype Expected)
{
  QByteArray bytes;
  bytes.reserve(Expected);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  Tag.SaveToStream(buffer);
  return bytes;
}

void TVXAAudioFileTagImageWriter::RemoveTemporaryTagFiles(const TTemporaryTagFiles &Files)
{
  for (const QString &tagFile : {Files.ID3v2File, Files.ID3v1File, Files.Lyrics3File})
    if (!tagFile.isEmpty())
      QFile::remove(tagFile);
}

// ---- Both stages' tags

TTemporaryTagFiles TVXAAudioFileTagImageWriter::SaveTemporaryTagFiles()
{
  TTemporaryTagFiles files;
  try {
    files.ID3v2File = NewTagFileName(QStringLiteral(".ID32"));
    SaveID3v2TagToFile(files.ID3v2File);
    if (FFile.SupportsID3v1Tag() && FFile.ID3v1Tag->Present && FFile.UsesID3v2Tag()) {
      files.ID3v1File = NewTagFileName(QStringLiteral(".ID31"));
      SaveID3v1TagToFile(files.ID3v1File, false, false);
    }
    if (FFile.SupportsLyrics3Tag() && FFile.Lyrics3Tag->Present) {
      files.Lyrics3File = NewTagFileName(QStringLiteral(".L32"));
      SaveLyrics3TagToFile(files.Lyrics3File);
    }
  } catch (...) {
    RemoveTemporaryTagFiles(files);
    throw;
  }
  return files;
}

TTagImages TVXAAudioFileTagImageWriter::SaveTagImages(bool KeepID3v2)
{
  TTagImages images;
  // (An MPEG file writes these bytes: its name is not even looked at.)
  const TAudioFileType kind =
      KeepID3v2 && FFile.FileType != aftMPEG ? TVXAAudioFile::FileTypeOfName(FFile.FileName) : aftMPEG;
  if (kind == aftFLAC || kind == aftOggVorbis || kind == aftMP4) {
    // The writer reads these bytes back only to take the values of the new comments: where that
    // read would give each frame as it is held, it takes them from here.
    FFile.ID3v2Tag->PrepareFramesForWrite();
    images.ID3v2InFacade = FFile.ID3v2Tag->ReadsBackAsHeld();
  }
  if (!images.ID3v2InFacade)
    images.ID3v2 = ID3v2TagImage();
  if (FFile.SupportsID3v1Tag() && FFile.ID3v1Tag->Present && FFile.UsesID3v2Tag())
    images.ID3v1 = ID3v1TagImage(false, false);
  if (FFile.SupportsLyrics3Tag() && FFile.Lyrics3Tag->Present)
    images.Lyrics3 = Lyrics3TagImage();
  return images;
}

// ---- Temporary tag files

void TVXAAudioFileTagImageWriter::SaveID3v2TagToStream(QIODevice &Stream) { FFile.ID3v2Tag->SaveToStream(Stream); }
void TVXAAudioFileTagImageWriter::SaveID3v1TagToStream(QIODevice &Stream) { FFile.ID3v1Tag->SaveToStream(Stream); }
void TVXAAudioFileTagImageWriter::SaveAPEv2TagToStream(QIODevice &Stream) { FFile.APEv2Tag->SaveToStream(Stream); }
void TVXAAudioFileTagImageWriter::SaveLyrics3TagToStream(QIODevice &Stream) { FFile.Lyrics3Tag->SaveToStream(Stream); }

QByteArray TVXAAudioFileTagImageWriter::ID3v2TagImage()
{
  QByteArray bytes;
  // Padded to the size of the file's own tag when the frames fit, so that writing it back only
  // changes the tag's bytes.
  if (!FFile.FExplicitPadding && FFile.FAudioStart > 10 && FFile.UsesID3v2Tag()) {
    const qint64 saved = FFile.ID3v2Tag->PaddedSize;
    FFile.ID3v2Tag->SetPaddedSize(FFile.FAudioStart - 10);
    bytes = TagBytes(*FFile.ID3v2Tag, ExpectedSize(*FFile.ID3v2Tag, *FFile.GetID3v2Iterator()));
    FFile.ID3v2Tag->SetPaddedSize(saved);
    // Frames that outgrew the old tag were written without padding; built again with the tag's
    // own padding they come out the same, unless that padding is larger than the frames.
    const bool outgrew = bytes.size() > FFile.FAudioStart && bytes.size() - 10 >= saved;
    if (bytes.size() != FFile.FAudioStart && !outgrew)
      bytes = TagBytes(*FFile.ID3v2Tag, ExpectedSize(*FFile.ID3v2Tag, *FFile.GetID3v2Iterator()));
  } else {
    bytes = TagBytes(*FFile.ID3v2Tag, ExpectedSize(*FFile.ID3v2Tag, *FFile.GetID3v2Iterator()));
  }
  // An empty tag file (never a missing one) means that the file shall have no ID3v2 tag: a tag
  // file that went missing must not wipe a file's tags.
  if (bytes.size() <= 10 || FFile.ID3v2Tag->OnlyHeaderWritten)
    bytes.clear();
  return bytes;
}

void TVXAAudioFileTagImageWriter::SaveID3v2TagToFile(const QString &TagFile) { WriteFile(TagFile, ID3v2TagImage()); }

QByteArray TVXAAudioFileTagImageWriter::ID3v1TagImage(bool KeepID3v1, bool ClearYear)
{
  if (!KeepID3v1) {
    TVXAAudioFileAbstractPropertyGetter &own = *FFile.ID3v2Tag->PropertyGetter;
    FFile.ID3v1Tag->SetFieldText(QStringLiteral("Title"), own.GetTitle());
    FFile.ID3v1Tag->SetFieldText(QStringLiteral("Artist"), own.GetArtist());
    FFile.ID3v1Tag->SetFieldText(QStringLiteral("Album"), own.GetAlbum());
    FFile.ID3v1Tag->SetFieldText(QStringLiteral("Comment"), own.GetComment());
    FFile.ID3v1Tag->SetFieldText(QStringLiteral("Genre"), own.GetGenre());
    FFile.ID3v1Tag->SetFieldValue(QStringLiteral("Year"), ClearYear ? -1 : FFile.GetReleaseYear().Year);
    FFile.ID3v1Tag->SetFieldValue(QStringLiteral("Track"), FFile.GetTrackNumber());
  }
  return FFile.ID3v1Tag->ToBytes();
}

void TVXAAudioFileTagImageWriter::SaveID3v1TagToFile(const QString &TagFile, bool KeepID3v1, bool ClearYear)
{
  WriteFile(TagFile, ID3v1TagImage(KeepID3v1, ClearYear));
}

QByteArray TVXAAudioFileTagImageWriter::Lyrics3TagImage()
{
  TVXAAudioFileAbstractPropertyGetter &own = *FFile.ID3v2Tag->PropertyGetter;
  FFile.Lyrics3Tag->SetFieldText(QStringLiteral("LYR"), own.GetLyrics());
  FFile.Lyrics3Tag->SetFieldText(QStringLiteral("INF"), own.GetComment());
  FFile.Lyrics3Tag->SetFieldText(QStringLiteral("AUT"), own.GetLyricist());
  FFile.Lyrics3Tag->SetFieldText(QStringLiteral("EAL"), own.GetAlbum());
  FFile.Lyrics3Tag->SetFieldText(QStringLiteral("EAR"), own.GetArtist());
  FFile.Lyrics3Tag->SetFieldText(QStringLiteral("ETT"), own.GetTitle());
  return FFile.Lyrics3Tag->ToBytes();
}

void TVXAAudioFileTagImageWriter::SaveLyrics3TagToFile(const QString &TagFile)
{
  WriteFile(TagFile, Lyrics3TagImage());
}

void TVXAAudioFileTagImageWriter::SaveAPEv2TagToFile(const QString &TagFile)
{
  WriteFile(TagFile, FFile.APEv2Tag->ToBytes());
}
