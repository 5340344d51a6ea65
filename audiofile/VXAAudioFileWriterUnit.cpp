// The writers of MPEG, Musepack and Monkey's Audio files: ID3v2 tag, audio data, APEv2 tag,
// Lyrics3v2 tag, ID3v1 tag, each present or not.
#include "audiofile/VXAAudioFileWriterUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/base/VXASafeRewriteUnit.h"
#include "platform/MessageBoxService.h"
#include "tags/vorbis/VXAAudioFileDeleteOggVorbisTagsHelperUnit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

using H = TVXAAudioFileHelper;

namespace {

// An ID3v1 block whose fields are all empty and whose genre is 255 asks for removal.
bool IsBlankID3v1(const QByteArray &Block)
{
  if (Block.size() < 128)
    return false;
  for (int i = 3; i < 127; ++i)
    if (Block[i] != '\0')
      return false;
  return quint8(Block[127]) == 255;
}

// Clears a read-only attribute for the write when asked and sets it again afterwards.
class TWriteAccess
{
public:
  TWriteAccess(const QString &FileName, bool Override) : FFileName(FileName)
  {
    if (Override)
      FGranted = H::PrepareFileForWrite(FileName, FWasReadOnly, FWasHidden);
  }
  ~TWriteAccess()
  {
    if (FWasReadOnly)
      H::RestoreFileAttributes(FFileName, FWasHidden);
  }
  bool Granted() const { return FGranted; }

private:
  QString FFileName;
  bool FGranted = true;
  bool FWasReadOnly = false;
  bool FWasHidden = false;
};

// False when the user gave up for lack of disk space.
bool EnoughSpace(const QString &FileName, qint64 Required)
{
  for (;;) {
    const int answer = H::CheckFreeDiskSpace(FileName, Required + 10 * 1024 * 1024);
    if (answer == mrOk)
      return true;
    if (answer != mrRetry)
      return false;
  }
}

// The new layout of a file: the leading block (the old one kept as it is, or a new one, possibly
// empty) and the trailing tags as they go behind the audio data.
struct TLayout
{
  bool KeepLeading = false;
  QByteArray Leading;
  QByteArray Trailing;
};

// The whole file is written beside the original and renamed over it, even when every region
// keeps its size: an overwrite in place that is cut short leaves a damaged tag. Only a change
// whose bytes all share one sector of the disk, which no kill or power cut splits, is written in
// place. When the audio data stays where it is, the new file starts as a copy of the old one (a
// clone where the file system has them) with the tags written over it.
void WriteLayout(const QString &FileName, qint64 AudioStart, qint64 AudioEnd, const TLayout &Layout)
{
  // Giving up for want of room is a failure of the save, never a save.
  if (!EnoughSpace(FileName, (AudioEnd - AudioStart) + Layout.Leading.size() + Layout.Trailing.size()))
    throw EVXAAudioFile(QStringLiteral("Could not save %1: %2 (the save needs %3 bytes and 10 MB to spare)")
                            .arg(FileName, QString::fromLocal8Bit(std::strerror(ENOSPC)))
                            .arg((AudioEnd - AudioStart) + Layout.Leading.size() + Layout.Trailing.size()));
  if (Layout.KeepLeading || Layout.Leading.size() == AudioStart) {
    QList<VXASafeRewrite::TPatch> patches;
    if (!Layout.KeepLeading && AudioStart > 0)
      patches.append({0, Layout.Leading});
    if (!Layout.Trailing.isEmpty())
      patches.append({AudioEnd, Layout.Trailing});
    VXASafeRewrite::Patch(FileName, AudioEnd + Layout.Trailing.size(), patches);
    return;
  }
  VXASafeRewrite::Assemble(FileName, {Layout.KeepLeading ? VXASafeRewrite::TPiece{QByteArray(), 0, AudioStart}
                                                         : VXASafeRewrite::TPiece{Layout.Leading},
                                      {QByteArray(), AudioStart, AudioEnd},
                                      {Layout.Trailing}});
}

QByteArray RawRange(const QString &FileName, qint64 From, qint64 Size)
{
  QFile file(FileName);
  if (Size <= 0)
    return QByteArray();
  if (!file.open(QIODevice::ReadOnly) || !file.seek(From))
    throw EVXAAudioFile(QStringLiteral("Could not read %1: %2").arg(FileName, file.errorString()));
  QByteArray bytes = file.read(Size);
  if (bytes.size() != Size)
    throw EVXAAudioFile(QStringLiteral("Could not read %1: the file is shorter than its tags").arg(FileName));
  return bytes;
}

} // namespace

// ---- Writers

void TVXAAudioFileWriter::WriteTagFilesIntoFile(const QString &Target, const QString &ID3v2File,
                                                const QString &ID3v1File, const QString &Lyrics3File)
{
  TTagImages images;
  if (!ID3v2File.isEmpty()) {
    if (!QFileInfo::exists(ID3v2File))
      throw EVXAAudioFile(QStringLiteral("Temporary tag file not found (%1)").arg(ID3v2File));
    images.ID3v2 = VXASafeRewrite::ReadWholeFile(ID3v2File);
  }
  if (!Lyrics3File.isEmpty() && QFileInfo::exists(Lyrics3File))
    images.Lyrics3 = VXASafeRewrite::ReadWholeFile(Lyrics3File);
  if (!ID3v1File.isEmpty() && QFileInfo::exists(ID3v1File))
    images.ID3v1 = VXASafeRewrite::ReadWholeFile(ID3v1File);
  WriteTagImagesIntoFile(Target, images);
}

void TVXAAudioFileWriter::WriteTagImagesIntoFile(const QString &Target, const TTagImages &Images)
{
  TWriteAccess access(Target, FFile.OverrideReadOnly);
  if (!access.Granted())
    throw EVXAAudioFile(QStringLiteral("Could not save %1: it is read-only, and that cannot be changed").arg(Target));

  TLayout layout;
  if (Images.ID3v2)
    layout.Leading = *Images.ID3v2;
  else if (FFile.ID3v2Tag->Present)
    layout.Leading = TVXAAudioFileTagImageWriter::TagBytes(*FFile.ID3v2Tag);

  const QByteArray lyrics3 = Images.Lyrics3              ? *Images.Lyrics3
                             : FFile.Lyrics3Tag->Present ? FFile.Lyrics3Tag->ToBytes()
                                                         : QByteArray();

  QByteArray id3v1;
  if (Images.ID3v1) {
    id3v1 = Images.ID3v1->left(128);
    if (IsBlankID3v1(id3v1) || id3v1.size() < 128)
      id3v1.clear();
  } else if (FFile.ID3v1Tag->Present) {
    id3v1 = FFile.ID3v1Tag->ToBytes();
  }

  if (FFile.APEv2Tag->Present)
    layout.Trailing += FFile.APEv2Tag->ToBytes();
  layout.Trailing += lyrics3;
  layout.Trailing += id3v1;
  WriteLayout(Target, FFile.FAudioStart, FFile.FAudioEnd, layout);
}

void TVXAAudioFileWriter::WriteAPEv2IntoFile(const QString &Target, const QString &ID3v1File, const QString &APEv2File,
                                             const QString &ID3v2File)
{
  TWriteAccess access(Target, FFile.OverrideReadOnly);
  if (!access.Granted())
    throw EVXAAudioFile(QStringLiteral("Could not save %1: it is read-only, and that cannot be changed").arg(Target));
  if (!QFileInfo::exists(APEv2File))
    throw EVXAAudioFile(QStringLiteral("Temporary tag file not found (%1)").arg(APEv2File));

  TLayout layout;
  // The leading ID3v2 tag of an MPEG file stays as it is. Readers of Monkey's Audio and Musepack
  // files take a leading ID3v2 tag before the APEv2 tag, so it is written anew from the same values.
  layout.KeepLeading = true;
  if ((FFile.FileType == aftMonkey || FFile.FileType == aftMusepack) && FFile.ID3v2Tag->Present &&
      FFile.FAudioStart > 0 && !ID3v2File.isEmpty() && QFileInfo::exists(ID3v2File)) {
    layout.Leading = VXASafeRewrite::ReadWholeFile(ID3v2File);
    layout.KeepLeading = false;
  }
  layout.Trailing = VXASafeRewrite::ReadWholeFile(APEv2File);
  if (FFile.Lyrics3Tag->Present)
    layout.Trailing += FFile.Lyrics3Tag->ToBytes();
  if (!ID3v1File.isEmpty() && QFileInfo::exists(ID3v1File))
    layout.Trailing += VXASafeRewrite::ReadWholeFile(ID3v1File).left(128);
  else if (FFile.ID3v1Tag->Present)
    layout.Trailing += FFile.ID3v1Tag->ToBytes();
  WriteLayout(Target, FFile.FAudioStart, FFile.FAudioEnd, layout);
}

// ---- Tag removal

void TVXAAudioFileWriter::RewriteWithoutTags(const QString &Target, bool DropID3v1, bool DropID3v2, bool DropLyrics3,
                                             bool DropAPEv2)
{
  // Kept tags are copied byte for byte from the file; each trailing tag reaches up to the next one
  // (or the end of the file), header and footer included.
  TLayout layout;
  layout.KeepLeading = !DropID3v2;
  const qint64 fileSize = QFileInfo(Target).size();
  const std::pair<const TVXAAbstractTagClass *, bool> trailing[] = {
      {FFile.APEv2Tag.get(), DropAPEv2}, {FFile.Lyrics3Tag.get(), DropLyrics3}, {FFile.ID3v1Tag.get(), DropID3v1}};
  for (size_t i = 0; i < std::size(trailing); ++i) {
    const auto &[tag, drop] = trailing[i];
    if (!tag->Present || tag->TagOffset < 0)
      continue;
    qint64 end = fileSize;
    for (size_t j = i + 1; j < std::size(trailing); ++j)
      if (trailing[j].first->Present && trailing[j].first->TagOffset >= 0) {
        end = trailing[j].first->TagOffset;
        break;
      }
    if (!drop)
      layout.Trailing += RawRange(Target, tag->TagOffset, end - tag->TagOffset);
  }
  WriteLayout(Target, FFile.FAudioStart, FFile.FAudioEnd, layout);
}

void TVXAAudioFileWriter::RemoveVorbisComments(const QString &Target)
{
  FFile.VorbisCommentTag->Clear();
  if (FFile.FileType == aftFLAC)
    FFile.FLACFile->SaveComment(Target, *FFile.VorbisCommentTag, FFile.ID3v1Tag->Present);
  else if (FFile.FileType == aftOggVorbis && !TRemoveOggVorbisTagsHelper::RemoveTags(Target))
    throw EVXAAudioFile(QStringLiteral("Could not remove the comments of %1").arg(Target));
}

void TVXAAudioFileWriter::RemoveWMAAttributes(const QString &Target)
{
  TDurvanelManaged attributes;
  attributes.RemoveAllAttributes(Target);
}

void TVXAAudioFileWriter::RemoveM4AMetadata(const QString &Target)
{
  // A file without a metadata atom is left as it is.
  TM4AFile::RemoveM4AMetadata(Target);
}

void TVXAAudioFileWriter::RemoveTagsFromFile(const QString &Target, bool RemoveID3v2, bool RemoveID3v1,
                                             bool RemoveLyrics3, bool RemoveAPEv2, bool RemoveVorbisComments, bool,
                                             bool)
{
  const TAudioFileType type = TVXAAudioFile::FileTypeOfName(Target);
  // A WMA or MP4 file has one native tag; only the flags naming a file's main tag remove it.
  const bool nativeTag = RemoveID3v2 || RemoveVorbisComments;
  switch (type) {
  case aftMPEG:
  case aftMusepack:
  case aftMonkey: {
    TVXAAudioFile file(false, false);
    file.LoadFromFile(Target);
    file.Writer().RewriteWithoutTags(Target, RemoveID3v1, RemoveID3v2, RemoveLyrics3, RemoveAPEv2);
    break;
  }
  case aftOggVorbis:
  case aftFLAC: {
    TVXAAudioFile file(false, false);
    file.LoadFromFile(Target);
    if (RemoveVorbisComments)
      file.Writer().RemoveVorbisComments(Target);
    else if (RemoveID3v1)
      file.Writer().RewriteWithoutTags(Target, RemoveID3v1, RemoveID3v2, RemoveLyrics3, RemoveAPEv2);
    break;
  }
  case aftWMA:
    if (nativeTag)
      RemoveWMAAttributes(Target);
    break;
  case aftMP4:
    if (nativeTag)
      RemoveM4AMetadata(Target);
    break;
  default: break;
  }
}
