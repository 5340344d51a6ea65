#include "audiofile/VXATagWriteBackUnit.h"

#include "audiofile/CacheHandlerUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/journal/LoggerUnit.h"
#include "tags/TagLibrarySettings.h"

#include <QFile>

#include <optional>
#include <typeinfo>

namespace {

// The APEv2 tag goes through a tag file named after the ID3v2 tag file.
void SaveAsAPEv2(TVXAAudioFile &File, const TTagWriteBackRequest &R)
{
  const QString apeFile = R.ID3v2File.left(R.ID3v2File.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".ape2");
  File.Saver().SaveAPEv2File(R.FileName, R.ID3v1File, R.ID3v2File, apeFile, R.WriteSubtracks);
  QFile::remove(apeFile);
}

// The tags held in memory, into a file whose kind takes them (TakesTagImages).
void WriteImages(const TTagWriteBackRequest &R)
{
  TVXAAudioFile file(false, false);
  file.OverrideReadOnly = R.OverrideReadOnly;
  QByteArray id3v2 = R.Images->ID3v2.value_or(QByteArray());
  // The facade that made the images, while the file is still the one it loaded.
  TVXAAudioFile *const loaded = R.Loaded && R.Loaded->FileName == R.FileName &&
                                        R.Loaded->OverrideReadOnly == R.OverrideReadOnly &&
                                        R.Loaded->DescribesFileOnDisk()
                                    ? R.Loaded
                                    : nullptr;
  const TAudioFileType kind = TVXAAudioFile::FileTypeOfName(R.FileName);
  // A tag left in its facade is taken from there while the facade describes the file (MP4's writer
  // reads the file's atoms itself: while it is the file's facade); else it is made into bytes now,
  // as the facade would have made it.
  const bool tagOfLoaded = R.Images->ID3v2InFacade && (loaded || (kind == aftMP4 && R.Loaded));
  if (R.Images->ID3v2InFacade && !tagOfLoaded) {
    if (!R.Loaded || (kind != aftFLAC && kind != aftOggVorbis))
      throw EVXAAudioFile(QStringLiteral("The ID3v2 tag for %1 was not made").arg(R.FileName));
    id3v2 = R.Loaded->TagImages().ID3v2TagImage();
  }
  switch (kind) {
  case aftFLAC: file.Saver().SaveFLACFileFromImage(R.FileName, id3v2, R.WriteSubtracks, loaded, tagOfLoaded); return;
  case aftOggVorbis:
    file.Saver().SaveOggFileFromImage(R.FileName, id3v2, R.WriteSubtracks, loaded, tagOfLoaded);
    return;
  case aftWAV: file.Saver().SaveWAVFileFromImage(R.FileName, id3v2, R.WriteSubtracks); return;
  case aftWMA: file.Saver().SaveWMAFileFromImage(R.FileName, id3v2); return;
  case aftMP4:
    file.Saver().SaveM4AFileFromImage(R.FileName, id3v2, R.WriteSubtracks, tagOfLoaded ? R.Loaded : nullptr);
    return;
  case aftMPEG: {
    TVXAAudioFile *writer = loaded ? loaded : &file;
    if (!loaded)
      file.LoadFromFile(R.FileName);
    writer->Writer().WriteTagImagesIntoFile(R.FileName, *R.Images);
    return;
  }
  default:
    // The kinds TakesTagImages refuses never come here.
    return;
  }
}

void WriteByFormat(const TTagWriteBackRequest &R)
{
  if (R.Images) {
    if (!TTagWriteBack::TakesTagImages(R.FileName))
      throw EVXAAudioFile(QStringLiteral("Tags held in memory cannot be written into %1").arg(R.FileName));
    WriteImages(R);
    return;
  }
  TVXAAudioFile file(false, false);
  file.OverrideReadOnly = R.OverrideReadOnly;
  switch (TVXAAudioFile::FileTypeOfName(R.FileName)) {
  case aftOggVorbis: file.Saver().SaveOggFile(R.FileName, R.ID3v2File, R.WriteSubtracks); return;
  case aftMP4: file.Saver().SaveM4AFile(R.FileName, R.ID3v2File, R.WriteSubtracks); return;
  case aftWAV: file.Saver().SaveWAVFile(R.FileName, R.ID3v2File, R.WriteSubtracks); return;
  case aftFLAC: file.Saver().SaveFLACFile(R.FileName, R.ID3v2File, R.WriteSubtracks); return;
  case aftMonkey:
  case aftMusepack: SaveAsAPEv2(file, R); return;
  case aftWMA: file.Saver().SaveWMAFile(R.FileName, R.ID3v2File); return;
  case aftMPEG:
    if (TagLibrarySettings().UseAPE2()) {
      SaveAsAPEv2(file, R);
      return;
    }
    [[fallthrough]];
  default:
    file.LoadFromFile(R.FileName);
    file.Writer().WriteTagFilesIntoFile(R.FileName, R.ID3v2File, R.ID3v1File, R.Lyrics3File);
    return;
  }
}

} // namespace

namespace {
thread_local bool GNumericValueUpdate = false;
} // namespace

TNumericValueUpdate::TNumericValueUpdate(bool On) : FOuter(GNumericValueUpdate) { GNumericValueUpdate = On; }
TNumericValueUpdate::~TNumericValueUpdate() { GNumericValueUpdate = FOuter; }
bool TNumericValueUpdate::Active() { return GNumericValueUpdate; }

bool TTagWriteBack::TakesTagImages(const QString &FileName)
{
  switch (TVXAAudioFile::FileTypeOfName(FileName)) {
  case aftFLAC:
  case aftOggVorbis:
  case aftWAV:
  case aftWMA:
  case aftMP4: return true;
  case aftMPEG: return !TagLibrarySettings().UseAPE2();
  default: return false;
  }
}

bool TTagWriteBack::ApplyTagsToFile(const TTagWriteBackRequest &Request, QString *Error, QString *ErrorClass)
{
  const auto refuse = [&](const QString &Message, const QString &Class) {
    if (Error)
      *Error = Message;
    if (ErrorClass)
      *ErrorClass = Class;
    LogMessage(QStringLiteral("Could not apply tags to file: %1. Message: %2, Class: %3")
                   .arg(Request.FileName, Message, Class),
               llError);
    return false;
  };
  // The tags were made from the file as it was loaded: they go only into that file, never into
  // another that took its name since. Without that look, into the file the write itself finds.
  TVXAAudioFile *const loaded =
      Request.Loaded && Request.Loaded->FileName == Request.FileName ? Request.Loaded : nullptr;
  LumoraFileOps::TFileStamp expected = Request.Expected;
  if (!expected.Known() && loaded)
    expected = loaded->SavedStamp();
  const bool loadedForTheChange = expected.Known();
  if (!loadedForTheChange)
    expected = LumoraFileOps::FileStampOf(Request.FileName);
  std::optional<LumoraFileOps::TExpectedFile> scope;
  if (expected.Known())
    scope.emplace(Request.FileName, expected);
  QString changed;
  if (loadedForTheChange && !scope->Check(LumoraFileOps::FileStampOf(Request.FileName), &changed))
    return refuse(changed, QStringLiteral("EVXAAudioFile"));
  TCacheHandler guard;
  if (!guard.PrepareFile(Request.FileName, Request.Interactive, scope.has_value()))
    return refuse(QStringLiteral("%1: The file cannot be written: %2")
                      .arg(Request.FileName, guard.Failure().isEmpty()
                                                 ? QStringLiteral("it is in use by another program")
                                                 : guard.Failure()),
                  QStringLiteral("TCacheHandler"));
  // The save reads, writes and replaces the file through the open that found it writable.
  if (scope)
    scope->Hold(guard.TakeWritableFile(), guard.WritableLook());
  try {
    WriteByFormat(Request);
  } catch (const std::exception &E) {
    QString message = QString::fromUtf8(E.what());
    // Every failure names the file, whichever step of which format raised it.
    if (!message.contains(Request.FileName))
      message = QStringLiteral("Could not save %1: %2").arg(Request.FileName, message);
    if (Error)
      *Error = message;
    if (ErrorClass)
      *ErrorClass = QString::fromLatin1(typeid(E).name());
    LogMessage(QStringLiteral("Could not apply tags to file: %1. Message: %2, Class: %3")
                   .arg(Request.FileName, message, QString::fromLatin1(typeid(E).name())),
               llError);
    return false;
  }
  if (scope && scope->Written().Known()) {
    if (Request.Written)
      *Request.Written = scope->Written();
    if (loaded)
      loaded->SetSavedStamp(scope->Written());
  }
  for (const QString &tagFile : {Request.ID3v2File, Request.ID3v1File, Request.Lyrics3File})
    if (!tagFile.isEmpty())
      QFile::remove(tagFile);
  return true;
}
