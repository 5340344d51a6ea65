// The pictures of the tag editor's files and the picture field's commands on them.

#include "tageditor/wizard/TagEditorPicturesUnit.h"
#include "tageditor/wizard/TagEditorFieldValuesUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tageditor/fields/VXAPictureListUnit.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

using namespace TagEditorDialog;

// Turns the pictures inside audio files into files on disk that the page can show. StoredPictures
// saves a tag's pictures into one temporary folder and returns a text whose rows name them; the
// two commands then work on the file behind the focused row of the TPIC field. The folder is made
// at the first request, shared by all indexes and removed with this object, so the paths in the
// rows hold just that long. FStoredPictures has one slot per file, and a negative FileCount gives
// none.
TTagEditorPictures::TTagEditorPictures(TTagEditorWizardDialog &Dialog, int FileCount)
    : FDialog(Dialog), FStoredPictures(size_t(std::max(0, FileCount)))
{}

TTagEditorPictures::~TTagEditorPictures() = default;

// Index must be from 0 to FileCount - 1. The first call for an index reads Audio; later ones
// return the kept text without touching it, so a change to the file in between does not show.
QString TTagEditorPictures::StoredPictures(int Index, TVXAAudioFile &Audio)
{
  std::optional<QString> &kept = FStoredPictures[size_t(Index)];
  // An engaged slot counts even when its text is empty, so a file without pictures is read just
  // once.
  if (kept)
    return *kept;
  if (!FPictureFolder) {
    FPictureFolder = std::make_unique<QTemporaryDir>(LumoraPaths::PrivateTempFolder() + QStringLiteral("te_XXXXXX"));
    // A failed folder stays in the pointer, so this is logged once; each picture is then skipped
    // by the isValid test below.
    if (!FPictureFolder->isValid())
      LogMessage(QStringLiteral("Tag editor: no folder for the pictures of the files: ") +
                     FPictureFolder->errorString(),
                 llError);
  }
  // The other formats' pictures come into the ID3v2 tag with their types and descriptions.
  Audio.MergeTagsIntoID3v2();
  const bool coversOnly = TVXAAudioFile::FileTypeOfName(Audio.FileName) == aftMP4;
  QList<TPictureRow> rows;
  const TID3v2TagIterator *tag = Audio.GetID3v2Iterator();
  for (int i = 0; tag && i < tag->GetPictureCount(); ++i) {
    const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(i);
    QString saved;
    if (!picture || !picture->Exists() || !FPictureFolder->isValid() ||
        !picture->SaveToFile(FPictureFolder->path(), i, true, QStringLiteral("te_"), saved)) {
      LogMessage(QStringLiteral("Tag editor: picture %1 of %2 could not be saved").arg(i + 1).arg(Audio.FileName),
                 llWarning);
      continue;
    }
    // A damaged picture is named in the log rather than in a box at every visit.
    QImageReader reader(saved);
    reader.setDecideFormatFromContent(true);
    // Decodes the whole picture, not just its header, and by content, since a suffix need not
    // match the data.
    if (reader.read().isNull()) {
      LogMessage(QStringLiteral("Tag editor: picture %1 of %2 cannot be shown: %3")
                     .arg(i + 1)
                     .arg(Audio.FileName, reader.errorString()),
                 llWarning);
      QFile::remove(saved);
      continue;
    }
    // An MP4 cover has no type.
    rows.append({coversOnly ? quint8(0) : picture->PictureType, picture->Description, saved});
  }
  kept = pictureRows(rows);
  return *kept;
}

void TTagEditorPictures::ExtractPicture()
{
  auto *field = dynamic_cast<TPictureContainer *>(FDialog.FFields.Find(QStringLiteral("TPIC")));
  const TPictureTagItem *picture = field ? field->Pictures()->GetFocusedItem() : nullptr;
  if (!picture)
    return;
  const QString extension = QFileInfo(picture->FileName).suffix().remove(QLatin1Char('.'));
  QString name = picture->Description.isEmpty() ? QStringLiteral("Untitled") : picture->Description;
  // A description names a file, never a folder.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  const QString folder = QFileInfo(FDialog.FFiles.GetFileName(FDialog.FPageIndex)).absolutePath();
  const QString proposed =
      folder + QLatin1Char('/') + name + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
  const QString filter = QStringLiteral("%1 files (*.%1)").arg(extension);
  QString chosen = FDialog.FChooseSaveFile
                       ? FDialog.FChooseSaveFile(proposed, filter)
                       : QFileDialog::getSaveFileName(&FDialog, QStringLiteral("Extract Picture"), proposed, filter);
  if (chosen.isEmpty())
    return;
  // A typed "cover" becomes "cover.jpg" for a jpg picture; "cover.png" stays, and the bytes are
  // copied without conversion.
  if (QFileInfo(chosen).suffix().isEmpty() && !extension.isEmpty())
    chosen += QLatin1Char('.') + extension;
  // Picking the picture's own file must end here, or the removal below would delete the source
  // before it is copied.
  if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(picture->FileName).absoluteFilePath())
    return;
  // QFile::copy refuses to overwrite, so a file of that name goes first.
  QFile::remove(chosen);
  QFile source(picture->FileName);
  if (!source.copy(chosen))
    MessageDlg(QStringLiteral("The picture could not be saved as %1: %2").arg(chosen, source.errorString()), mtError,
               mbOK);
}

void TTagEditorPictures::EditPictureInAssociatedApplication()
{
  auto *field = dynamic_cast<TPictureContainer *>(FDialog.FFields.Find(QStringLiteral("TPIC")));
  const TPictureTagItem *picture = field ? field->Pictures()->GetFocusedItem() : nullptr;
  if (!picture)
    return;
  // A setting that names no executable file falls through to the desktop's handler; a program that
  // fails to start is logged and ends the command.
  if (L2Global() && L2Global()->Settings().GetUseExtPicApp()) {
    const QString program = L2Global()->Settings().GetExtPicApp();
    // The file is one argument of its own: no shell sees its name.
    if (QFileInfo(program).isExecutable() && QFileInfo(program).isFile()) {
      if (!QProcess::startDetached(program, {picture->FileName}))
        LogMessage(QStringLiteral("Tag editor: %1 could not be started").arg(program), llError);
      return;
    }
  }
  QImageReader reader(picture->FileName);
  reader.setDecideFormatFromContent(true);
  if (reader.canRead())
    QDesktopServices::openUrl(QUrl::fromLocalFile(picture->FileName));
}
