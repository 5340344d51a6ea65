/*
 * Copies the biography, web address, sort name and stored picture of one artist into the tags of
 * the files that OpenSoleArtistTracks lists for it. The constructor turns the stored picture into
 * a temporary JPEG and the destructor deletes it, so the manager must outlive the writing. Execute
 * separates present from missing files, asks for consent and hands the present ones to writeFile.
 * That changes the tags in memory, saves them as tag files in the temporary folder and lets
 * ApplyTagsToFile put those into the audio file.
 */
#include "infobrowser/editing/MIBApplyArtistInformationUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "database/tagjobs/ThrededTagUpdateManagerUnit.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "tags/TagLibrarySettings.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace MIBApplyArtistInformationUnit_cpp {

// "D:/Music" and "a.mp3" give "D:/Music/a.mp3", and so does "D:/Music/". An empty path returns the
// bare name, as a leading slash would point at the root.
QString joinedFileName(const QString &Path, const QString &Name)
{
  if (Path.isEmpty())
    return Name;
  return Path.endsWith(QLatin1Char('/')) ? Path + Name : Path + QLatin1Char('/') + Name;
}

} // namespace MIBApplyArtistInformationUnit_cpp

using namespace MIBApplyArtistInformationUnit_cpp;

TMIBApplyArtistInformationManager::TMIBApplyArtistInformationManager(TAdoConnection &Connection, int ArtistID,
                                                                     const TMIBArtistInfoRecord &Info,
                                                                     const QString &TempFolder, THooks Hooks)
    : FConnection(Connection), FArtistID(ArtistID), FInfo(Info), FTempFolder(TempFolder), FHooks(std::move(Hooks))
{
  QDir().mkpath(FTempFolder);
  // writeFile appends file names directly to the folder, so it has to end in a slash.
  if (!FTempFolder.isEmpty() && !FTempFolder.endsWith(QLatin1Char('/')))
    FTempFolder += QLatin1Char('/');
  // Looked up by name, not by FArtistID. Without a stored picture PictureFile becomes empty,
  // whatever the caller passed in, and writeFile then leaves the files' pictures alone.
  const QByteArray picture = TMIBDataModule::GetArtistPictureData(FConnection, FInfo.ArtistName);
  FInfo.PictureFile =
      picture.isEmpty()
          ? QString()
          : TMIBHelper::WritePictureFile(FTempFolder, TL2Global::NewGUIDString() + QStringLiteral(".jpg"), picture);
  // Confirm and Inform are filled here so that Execute can call them untested; RefreshRow gets no
  // default and is tested before its call.
  if (!FHooks.Confirm)
    FHooks.Confirm = [this](const QString &Text) -> bool {
      return QMessageBox::question(FHooks.Parent, QApplication::applicationDisplayName(), Text,
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
  if (!FHooks.Inform)
    FHooks.Inform = [this](const QString &Text) {
      QMessageBox::information(FHooks.Parent, QApplication::applicationDisplayName(), Text);
    };
}

TMIBApplyArtistInformationManager::~TMIBApplyArtistInformationManager()
{
  if (!FInfo.PictureFile.isEmpty())
    QFile::remove(FInfo.PictureFile);
}

// "<B>Live</B> in Rome" becomes "Live in Rome", while tags with attributes stay. The manager does
// not call this itself, so Biography has to arrive already stripped.
QString TMIBApplyArtistInformationManager::RemoveSimpleFormatting(const QString &Html)
{
  QString text = Html;
  for (const char *tag : {"<b>", "</b>", "<u>", "</u>", "<i>", "</i>"})
    text.remove(QLatin1String(tag), Qt::CaseInsensitive);
  return text;
}

void TMIBApplyArtistInformationManager::collectFiles(QStringList &Existing, int &Missing) const
{
  Existing.clear();
  Missing = 0;
  TAdoDataSet data(FConnection);
  TMIBDataModule::OpenSoleArtistTracks(data, FArtistID);
  for (; !data.Eof(); data.Next()) {
    const QString file = joinedFileName(data.Field(1).toString(), data.Field(2).toString());
    if (QFileInfo::exists(file))
      Existing << file;
    else
      ++Missing;
  }
}

void TMIBApplyArtistInformationManager::Execute()
{
  QStringList files;
  int missing = 0;
  collectFiles(files, missing);
  // Also true when the database lists tracks but none of their files exists on disk.
  if (files.isEmpty()) {
    FHooks.Inform(GetMiscString(388));
    return;
  }
  if (!FHooks.Confirm(Format(GetMiscString(308), {files.size(), missing})))
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TNewProgressForm::ShowProgressForm(files.size(), 2, false, {});
  // Its destructor runs on an exception from writeFile too, so the progress window and wait cursor
  // cannot be left behind.
  struct TRestore
  {
    ~TRestore()
    {
      TNewProgressForm::CloseProgressForm();
      QApplication::restoreOverrideCursor();
    }
  } restore;
  // The rows read back from the written files reach the views once, after the last file.
  TChangeBatch announced;
  for (const QString &file : files) {
    writeFile(file);
    TNewProgressForm::StepProgressForm(QFileInfo(file).fileName());
  }
}

void TMIBApplyArtistInformationManager::writeFile(const QString &FileName) const
{
  const QString guid = TL2Global::NewGUIDString();
  const QString id3v2 = FTempFolder + guid + QStringLiteral(".id32");
  QString id3v1;
  QString lyrics3;
  {
    // The object's life ends with this block, before ApplyTagsToFile works on the same path.
    TVXAAudioFile file;
    if (!file.LoadFromFile(FileName))
      throw std::runtime_error(QStringLiteral("The file %1 could not be read.").arg(FileName).toStdString());
    // Read before the edits, so it tells which tags the file already had.
    const TTagPresence tags = file.GetExistingTags();
    // An empty field of the dialog leaves the file's value alone.
    if (!FInfo.Biography.isEmpty())
      file.SetBiography(FInfo.Biography);
    if (!FInfo.ArtistUrl.isEmpty())
      file.SetArtistURL(FInfo.ArtistUrl);
    if (!FInfo.ArtistSortOrder.isEmpty())
      file.SetArtistSortOrder(FInfo.ArtistSortOrder);
    if (!FInfo.PictureFile.isEmpty())
      file.FrameEditor().SetID3v2PictureFromFile(kPictureType, QString::fromLatin1(kPictureDescription),
                                                 FInfo.PictureFile);
    file.TagImages().SaveID3v2TagToFile(id3v2);
    // ID3v2 is saved in any case, ID3v1 and Lyrics3 only if present before; otherwise their names
    // stay empty.
    if (tags.ID3v1) {
      id3v1 = FTempFolder + guid + QStringLiteral(".id31");
      file.TagImages().SaveID3v1TagToFile(id3v1, false, false);
    }
    if (tags.Lyrics3) {
      lyrics3 = FTempFolder + guid + QStringLiteral(".L32");
      file.TagImages().SaveLyrics3TagToFile(lyrics3);
    }
  }
  const bool written = TThrededTagUpdateManager::ApplyTagsToFile(
      FileName, id3v2, id3v1, lyrics3, -1, TagLibrarySettings().OverrideReadonly(), nullptr, true, true, nullptr);
  for (const QString &tagFile : {id3v2, id3v1, lyrics3})
    if (!tagFile.isEmpty())
      QFile::remove(tagFile);
  if (written && FHooks.RefreshRow)
    FHooks.RefreshRow(FileName);
}
