/*
 * Gathers playlist file paths in a list, then makes a playlist out of each one that yields file
 * names. Execute drives it: it refuses while certain jobs run, shows the dialog, hands the listed
 * paths to ImportPlaylists and announces the new playlists. The rows of the list are the sole
 * store of the paths, filled through AddFiles by both buttons and read back by FileNames.
 * ImportPlaylists and PlaylistNameFor are static and need no dialog, just the data module. A file
 * that cannot be read does not stop the others.
 */
#include "playlists/dialogs/ImportPlaylistsFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/EventCodes.h"
#include "platform/MessageBoxService.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "playlists/dialogs/PlaylistDialogPartsUnit.h"
#include "viewkit/PlaylistIOUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace ImportPlaylistsFormUnit_cpp {

enum : int { kJobRunningText = 3, kPlaylistImage = 24, kMaxPlaylistName = 128 };
enum : quint8 { kImportProgress = 22 };
using namespace LumoraEvent;

// Both choosers start from the path stored under this key, but chooseFolder alone writes it, so
// picking single files leaves it unchanged.
QString lastPathKey() { return REG_ROOT + QStringLiteral("DBE"); }

// Closes the progress window however the import ends.
struct TProgressGuard
{
  explicit TProgressGuard(int Max) { TNewProgressForm::ShowProgressForm(Max, kImportProgress, false, {}); }
  ~TProgressGuard() { TNewProgressForm::CloseProgressForm(); }
  // A copy would close the progress window a second time when it is destroyed, so copying is ruled
  // out.
  TProgressGuard(const TProgressGuard &) = delete;
  TProgressGuard &operator=(const TProgressGuard &) = delete;
};

} // namespace ImportPlaylistsFormUnit_cpp

using namespace ImportPlaylistsFormUnit_cpp;

TImportPlaylistsForm::TImportPlaylistsForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("ImportPlaylistsForm"))
{
  setWindowTitle(QStringLiteral("Import Playlists"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Import Playlists"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the playlist that you would like to import"));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral(
      "Items in playlists that are not available in the Database will be added to the selected Library/Volume"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 8);
  auto *tools = new QHBoxLayout;
  auto *addFiles = new QPushButton(QStringLiteral("Add Files..."), this);
  addFiles->setObjectName(QStringLiteral("AddFilesButton"));
  auto *addFolders = new QPushButton(QStringLiteral("Add Folders..."), this);
  addFolders->setObjectName(QStringLiteral("AddFoldersButton"));
  FRemove = new QPushButton(QStringLiteral("Remove"), this);
  FRemove->setObjectName(QStringLiteral("RemoveButton"));
  tools->addWidget(addFiles);
  tools->addWidget(addFolders);
  tools->addWidget(FRemove);
  tools->addStretch(1);
  layout->addLayout(tools);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("PlaylistList"));
  FList->setHeaderLabels({QStringLiteral("Playlists")});
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(FList, 1);
  FOk = AddOkCancelRow(*this, *layout);
  connect(addFiles, &QPushButton::clicked, this, [this] { chooseFiles(); });
  connect(addFolders, &QPushButton::clicked, this, [this] { chooseFolder(); });
  connect(FRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { changed(); });
  // With nothing selected yet, this first call disables Remove. OK is not tied to the list:
  // accepting an empty one imports nothing.
  changed();
  resize(640, 420);
  DialogCreated();
}

void TImportPlaylistsForm::AddFiles(const QStringList &Files)
{
  const TResourceDataModule *resources = ResourceDataModule();
  for (const QString &file : Files) {
    // The constructor attaches the row to the list, which then owns it. Paths are not compared, so
    // one that is added twice gets two rows and is imported twice.
    auto *row = new QTreeWidgetItem(FList, {file});
    // Without the resources, or with fewer than 25 images loaded, the row simply has no icon.
    if (resources && kPlaylistImage < resources->SmallPngImageList.size())
      row->setIcon(0, resources->SmallPngImageList.at(kPlaylistImage));
  }
  changed();
}

void TImportPlaylistsForm::AddFolder(const QString &Folder)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TRecursiveScan scan;
  scan.ScanFolder(Folder, QStringLiteral("*.M3U;*.M3U8;*.PLS;"));
  // Override cursors are stacked, so this must match the call above or the wait cursor would stay
  // on.
  QApplication::restoreOverrideCursor();
  AddFiles(scan.Files);
}

void TImportPlaylistsForm::RemoveSelected()
{
  // selectedItems returns a list of its own, so deleting while walking it is sound; each deleted
  // item takes itself out of the tree.
  qDeleteAll(FList->selectedItems());
  changed();
}

QStringList TImportPlaylistsForm::FileNames() const
{
  // Column 0 must hold the full path, because the import opens exactly this text. Showing a
  // shorter name there would break it.
  QStringList files;
  for (int i = 0; i < FList->topLevelItemCount(); ++i)
    files << FList->topLevelItem(i)->text(0);
  return files;
}

void TImportPlaylistsForm::chooseFiles()
{
  // Where "Add Folders..." looked last, else the home folder: never the program's own folder.
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  QString start =
      settings ? settings->ReadStringSetting(lastPathKey(), QStringLiteral("ALW Last Path"), QString()) : QString();
  if (start.isEmpty() || !QFileInfo(start).isDir())
    start = QDir::homePath();
  // Cancelling gives an empty list, which adds no rows.
  AddFiles(QFileDialog::getOpenFileNames(
      this, QStringLiteral("Select which playlists you would like to add"), start,
      QStringLiteral("All Playlists (*.m3u *.m3u8 *.pls);;M3U Playlists (*.m3u *.m3u8);;PLS Playlists (*.pls)")));
}

void TImportPlaylistsForm::chooseFolder()
{
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  const QString start =
      settings ? settings->ReadStringSetting(lastPathKey(), QStringLiteral("ALW Last Path"), QString()) : QString();
  const QString folder =
      QFileDialog::getExistingDirectory(this, QStringLiteral("Select the folder to search for playlists"), start);
  // A cancelled choice ends here, so the stored path stays as it was.
  if (folder.isEmpty())
    return;
  AddFolder(folder);
  if (settings)
    settings->WriteStringSetting(lastPathKey(), QStringLiteral("ALW Last Path"), folder);
}

void TImportPlaylistsForm::changed() { FRemove->setEnabled(!FList->selectedItems().isEmpty()); }

QString TImportPlaylistsForm::PlaylistNameFor(TPLSDataModule &Playlists, const QString &FileName)
{
  // Cut first, leaving room for the suffix, so that the cut never takes the suffix away again.
  const QString cut = TPlaylistIOClass::BaseName(FileName).left(kMaxPlaylistName);
  // A name counts as free when the data module hands it back unchanged.
  if (Playlists.GetUniquePlaylistName(cut) == cut)
    return cut;
  // Tries (1), (2) and so on until a name is free, cutting the base again for each suffix. With a
  // base of 128 characters, " (1)" leaves 124 of them and " (10)" leaves 123, so the result is 128
  // both times. A short base such as "Mix" is kept whole and becomes "Mix (1)".
  for (int n = 1;; ++n) {
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    const QString candidate = cut.left(kMaxPlaylistName - int(suffix.size())) + suffix;
    if (Playlists.GetUniquePlaylistName(candidate) == candidate)
      return candidate;
  }
}

QList<int> TImportPlaylistsForm::ImportPlaylists(TPLSDataModule &Playlists, const QStringList &Files,
                                                 QStringList *Failed)
{
  QList<int> created;
  // The guard lives until the function returns, so an exception from the data module also closes
  // the window.
  TProgressGuard progress(int(Files.size()));
  for (const QString &file : Files) {
    // Stepping comes before the skips below, so the count reaches the number of files even when
    // some give no playlist.
    TNewProgressForm::StepProgressForm(QFileInfo(file).fileName());
    std::unique_ptr<TPlaylistIOClass> reader = TPlaylistIOClass::ReaderFor(file);
    QStringList names;
    if (reader) {
      try {
        reader->LoadFromFile(file);
        reader->GetFileNames(names);
      } catch (const std::exception &Error) {
        if (Failed)
          *Failed << QString::fromUtf8(Error.what());
        // Drops whatever names were gathered before the exception, so a half-read file never
        // becomes a playlist.
        continue;
      }
    }
    // Reached with no names when no reader takes the file or when it lists nothing. Such a file is
    // passed over without an entry in Failed.
    if (names.isEmpty())
      continue;
    // The name is looked for just before the playlist is made, so two files called Mix from
    // different folders become "Mix" and "Mix (1)" rather than sharing a name.
    const int id = Playlists.CreatePlaylist(PlaylistNameFor(Playlists, file), QString(), -1, QString());
    Playlists.AddFilesToPlaylist(id, names);
    created << id;
  }
  return created;
}

bool TImportPlaylistsForm::Execute(TPLSDataModule &Playlists, QWidget *Parent)
{
  // Adding, tagging and other long jobs would race the files added to the library here.
  if (L2Global() && L2Global()->IsJobRunning(false, true, false, true, true)) {
    MessageDlg(TLumoraTranslationEngine::GetInstance().GetActionDMString(kJobRunningText), mtInformation,
               TMsgDlgButtons(mbOK));
    return false;
  }
  TImportPlaylistsForm form(Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  // The whole import runs once, before the loop below takes its first id. The events therefore go
  // out when the playlists are filled and the progress window is closed.
  QStringList failed;
  // Each new playlist is announced as any other, so that the playlist tree shows it at once.
  for (const int id : ImportPlaylists(Playlists, form.FileNames(), &failed))
    NotifyLumoraEvent<TLumoraApplicationEventManager>(evApplicationPlaylistCreated, id, nullptr);
  // Sent once after the single announcements, even if no playlist was created.
  NotifyLumoraEvent<TLumoraBrowserEventManager>(evPlaylistMenusChanged, -1, nullptr);
  if (!failed.isEmpty())
    MessageDlg(QStringLiteral("These playlist files could not be read and were not imported:\n%1")
                   .arg(failed.join(QLatin1Char('\n'))),
               mtWarning, TMsgDlgButtons(mbOK));
  // True means that the dialog was accepted and the import ran; some or all of the files may still
  // have failed.
  return true;
}
