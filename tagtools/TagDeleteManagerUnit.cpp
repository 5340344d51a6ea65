/*
 * Strips chosen tags from audio files and brings their library rows up to date afterwards.
 * DeleteTagsFromSelection and DeleteTagsFromList each create a manager for one run, call
 * DeleteFromFile and Refresh for each file and then Finish once for the whole batch.
 * DeleteFromFile picks the operation from the file's extension and type. Failures gather in the
 * parallel lists FFailures and FReasons, where equal indexes belong together. RewriteTags and
 * RemovePictures take a separate path: the loaded tags go to temporary files and are written back
 * from there.
 */
#include "tagtools/TagDeleteManagerUnit.h"

#include "audiofile/CacheHandlerUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {

bool compatibleModeOn() { return L2Global() && L2Global()->Settings().GetCompatibleMode(); }

qint64 padSize() { return L2Global() ? L2Global()->Settings().GetPadSize() : 2048; }

// Lower case and without the dot, so "Song.FLAC" gives "flac" and the comparisons in
// DeleteFromFile need one spelling only.
QString extensionOf(const QString &FileName) { return QFileInfo(FileName).suffix().toLower(); }

// The wait cursor of a run, restored however the run ends.
struct TBusyCursor
{
  // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
  // destructor supplies it on early returns and exceptions as well.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TTagDeleteManager::ReportFailures(const QStringList &Files, const QStringList &Reasons)
{
  if (Files.isEmpty())
    return;
  QStringList lines;
  // Reasons may be shorter than Files: value(i) gives an empty string past the end, and at(i) is
  // reached only when a reason is there. A line then reads "a.mp3: the file cannot be written
  // now", or just the file name.
  for (int i = 0; i < Files.size(); ++i)
    lines << (Reasons.value(i).isEmpty() ? Files.at(i) : Files.at(i) + QStringLiteral(": ") + Reasons.at(i));
  MessageDlg(QStringLiteral("The tags of these files could not be changed; the files were left as they were:\n") +
                 lines.join(QLatin1Char('\n')),
             mtWarning, mbOK);
}

bool TTagDeleteManager::DeleteTagsFromFile(const QString &FileName, bool ID3v2, bool APEv2, bool Lyrics3, bool ID3v1)
{
  TCacheHandler guard;
  if (!guard.PrepareFile(FileName, true)) {
    // File and reason are added together; adding one alone would shift the reasons of later files.
    FFailures << FileName;
    FReasons << QStringLiteral("the file cannot be written now");
    return false;
  }
  // The writer takes its flags in another order than this method: ID3v2, ID3v1, Lyrics3, APEv2.
  // All are bool, so a mix-up would still compile and remove the wrong tag.
  TVXAAudioFileWriter::RemoveTagsFromFile(FileName, ID3v2, ID3v1, Lyrics3, APEv2, false);
  return true;
}

bool TTagDeleteManager::DeleteWMATags(const QString &FileName)
{
  TCacheHandler guard;
  if (!guard.PrepareFile(FileName, true)) {
    MessageDlg(Format(TLumoraTranslationEngine::GetInstance().GetMiscString(73), {FileName}), mtInformation, mbOK);
    return false;
  }
  TVXAAudioFileWriter::RemoveWMAAttributes(FileName);
  return true;
}

bool TTagDeleteManager::DeleteVorbisComments(const QString &FileName)
{
  TCacheHandler guard;
  if (!guard.PrepareFile(FileName, true)) {
    MessageDlg(Format(TLumoraTranslationEngine::GetInstance().GetMiscString(73), {FileName}), mtInformation, mbOK);
    return false;
  }
  TVXAAudioFile file(false, !compatibleModeOn());
  file.SetID3v2PaddedSize(padSize());
  TVXAAudioFileWriter::RemoveTagsFromFile(FileName, false, false, false, false, true);
  return true;
}

bool TTagDeleteManager::DeleteFromFile(const QString &FileName, const TTagDeleteChoices &Choices)
{
  const QString ext = extensionOf(FileName);
  const TAudioFileType type = TVXAAudioFile::FileTypeOfName(FileName);
  try {
    if (ext == QLatin1String("wma") && Choices.WMA)
      return DeleteWMATags(FileName);
    // The first matching branch returns. A .flac file with Vorbis chosen goes to
    // DeleteVorbisComments and does not reach the ID3 and APE branch; without that choice it can.
    if ((ext == QLatin1String("ogg") || ext == QLatin1String("flac") || ext == QLatin1String("fla")) && Choices.Vorbis)
      return DeleteVorbisComments(FileName);
    // A WMA or MP4 file has one tag of its own, which the ID3 and APE choices do not name: only
    // its own choice, or every tag at once for MP4, removes it.
    if (type == aftWMA || (type == aftMP4 && !Choices.IsAll()))
      return true;
    if (Choices.ID3v2 || Choices.ID3v1 || Choices.Lyrics3 || Choices.APEv2)
      return DeleteTagsFromFile(FileName, Choices.ID3v2, Choices.APEv2, Choices.Lyrics3, Choices.ID3v1);
    // No choice applies to this file, which counts as success, so it is not listed as a failure.
    return true;
  } catch (const std::exception &error) {
    // The exception ends here and becomes a failure entry, so one bad file does not stop the rest
    // of the batch.
    LogMessage(QStringLiteral("Could not delete the tags of %1: %2").arg(FileName, QString::fromUtf8(error.what())));
    FFailures << FileName;
    FReasons << QString::fromUtf8(error.what());
    return false;
  }
}

// The loops call this whether or not the deletion succeeded. A database error is logged only and
// does not put the file among the failures.
void TTagDeleteManager::Refresh(const QString &FileName)
{
  if (!FManagement)
    return;
  QString error;
  FManagement->DBUpdateMP3DetailByFilename(FileName, error);
  if (!error.isEmpty())
    LogMessage(error);
}

void TTagDeleteManager::Finish(const QStringList &Files, bool NotifyBrowser)
{
  if (!FManagement)
    return;
  // Comes after the loop, when the rows of the batch have already been refreshed, and once per run
  // instead of once per file.
  FManagement->UpdateArtistsAndGenres(false);
  QString error;
  TAlbumDetailUpdateDataModule(*FManagement).RegroupAlbums(Files, NotifyBrowser, &error);
  if (!error.isEmpty())
    LogMessage(error);
}

void TTagDeleteManager::DeleteTagsFromSelection(const QStringList &SelectedFiles, const TTagDeleteChoices &Choices,
                                                TManagementDataModule *Management)
{
  QStringList files;
  for (const QString &file : SelectedFiles)
    if (QFileInfo::exists(file))
      files << file;
  // With five files selected and two missing, text 65 is shown and three are processed; with all
  // five missing, text 66 is shown and the run ends.
  if (files.size() < SelectedFiles.size())
    MessageDlg(TLumoraTranslationEngine::GetInstance().GetMiscString(files.isEmpty() ? 66 : 65), mtInformation, mbOK);
  if (files.isEmpty())
    return;
  TTagDeleteManager manager(Management);
  {
    // The surrounding block sets the order of clean-up: at its end the cursor is restored first,
    // then the progress window closes, and only after that can ReportFailures show its message.
    TNewProgressForm::ShowProgressForm(int(files.size()), 3, false, {});
    struct TClose
    {
      ~TClose() { TNewProgressForm::CloseProgressForm(); }
    } close;
    TBusyCursor cursor;
    for (const QString &file : files) {
      manager.DeleteFromFile(file, Choices);
      manager.Refresh(file);
      TNewProgressForm::StepProgressForm(file);
      // The loop keeps the event loop from running, so pending events are handled between files to
      // let the windows repaint.
      QApplication::processEvents();
    }
    manager.Finish(files, true);
  }
  ReportFailures(manager.FFailures, manager.FReasons);
}

QStringList TTagDeleteManager::DeleteTagsFromList(const QStringList &Files, const TTagDeleteChoices &Choices,
                                                  bool InProgressWindow, bool NotifyBrowser,
                                                  TManagementDataModule *Management)
{
  if (Files.isEmpty())
    return {};
  TTagDeleteManager manager(Management);
  if (!InProgressWindow)
    TNewProgressForm::ShowProgressForm(int(Files.size()), 2, false, {});
  // Closes the progress window only if this call opened it; a window of the caller stays open even
  // when an exception leaves the loop.
  struct TClose
  {
    bool Own;
    ~TClose()
    {
      if (Own)
        TNewProgressForm::CloseProgressForm();
    }
  } close{!InProgressWindow};
  TBusyCursor cursor;
  const int count = int(Files.size());
  for (int i = 0; i < count; ++i) {
    manager.DeleteFromFile(Files.at(i), Choices);
    manager.Refresh(Files.at(i));
    // The caller's window is given an absolute position counted from 1: the first of three files
    // shows "Processing file 1/3" with position 1.
    if (InProgressWindow)
      TNewProgressForm::UpdateProgressForm(Format(QStringLiteral("Processing file %d/%d"), {i + 1, count}), i + 1,
                                           count, QString());
    else
      TNewProgressForm::StepProgressForm(Files.at(i));
    QApplication::processEvents();
  }
  manager.Finish(Files, NotifyBrowser);
  // When the caller's window is in use no message appears; the caller learns of the failures from
  // the returned list.
  if (!InProgressWindow)
    ReportFailures(manager.FFailures, manager.FReasons);
  return manager.FFailures;
}

TSavedTagFiles::TSavedTagFiles(TVXAAudioFile &File, const QString &ID3v2File, const QString &ID3v1File,
                               const QString &Lyrics3File)
    : ID3v2(ID3v2File), ID3v1(ID3v1File), Lyrics3(Lyrics3File)
{
  File.TagImages().SaveID3v2TagToFile(ID3v2);
  if (!ID3v1.isEmpty())
    File.TagImages().SaveID3v1TagToFile(ID3v1, false, false);
  if (!Lyrics3.isEmpty())
    File.TagImages().SaveLyrics3TagToFile(Lyrics3);
}

TSavedTagFiles::~TSavedTagFiles()
{
  for (const QString &file : {ID3v2, ID3v1, Lyrics3})
    if (!file.isEmpty())
      QFile::remove(file);
}

bool TTagDeleteManager::RewriteTags(const QString &FileName)
{
  TVXAAudioFile file;
  file.LoadFromFile(FileName);
  return rewriteLoadedTags(file, FileName);
}

bool TTagDeleteManager::RemovePictures(const QString &FileName)
{
  TVXAAudioFile file;
  if (!file.LoadFromFile(FileName))
    return false;
  // This changes the loaded tag in memory only; the file on disk changes when rewriteLoadedTags
  // writes the tag back.
  file.FrameEditor().DeleteID3v2Pictures();
  return rewriteLoadedTags(file, FileName);
}

bool TTagDeleteManager::rewriteLoadedTags(TVXAAudioFile &file, const QString &FileName)
{
  const TTagPresence tags = file.GetExistingTags();
  TL2Global *global = L2Global();
  // Declared before the guard and kept until the function returns, because WriteTagFilesIntoFile
  // reads these files. Its destructor also removes them when PrepareFile refuses the file. A tag
  // the file lacks gets an empty name and so no side file.
  const TSavedTagFiles saved(file, global->GetTempID3v2BackupFile(),
                             tags.ID3v1 ? global->GetTempID3v1BackupFile() : QString(),
                             tags.Lyrics3 ? global->GetTempLyrics3BackupFile() : QString());
  TCacheHandler guard;
  if (!guard.PrepareFile(FileName, true))
    return false;
  file.Writer().WriteTagFilesIntoFile(FileName, saved.ID3v2, saved.ID3v1, saved.Lyrics3);
  return true;
}
