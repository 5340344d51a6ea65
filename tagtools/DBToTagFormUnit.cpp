/*
 * Lets the user pick library folders in a tree and prepares tag files for the tracks below them.
 * The tree is filled from the database, first with the volume paths and then one level at a time
 * as nodes are expanded. After OK, Apply turns the fully checked nodes into folders, collectFiles
 * puts their tracks into the file list, and writeTagFiles prepares the tags of those that exist at
 * the list's ID3v2 and ID3v1 backup paths. The three options are read from the settings on opening
 * and stored when the form is destroyed.
 */
#include "tagtools/DBToTagFormUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/FolderSql.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "tags/TagLibrarySettings.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace DBToTagForm {

const char kKey[] = "DBE";
// roleLoaded tells ExpandNode that a node's sub-folders were already fetched.
enum : int { roleLoaded = Qt::UserRole, roleVolume = Qt::UserRole + 1, roleRoot = Qt::UserRole + 2 };

QString settingsKey() { return QLatin1String(kKey); }

// A check box with its explanation below it.
QCheckBox *addOption(QVBoxLayout *Layout, QWidget *Parent, const QString &Caption, const QString &Explanation)
{
  auto *box = new QCheckBox(Caption, Parent);
  Layout->addWidget(box);
  auto *text = new QLabel(Explanation, Parent);
  text->setWordWrap(true);
  text->setContentsMargins(22, 0, 0, 6);
  Layout->addWidget(text);
  return box;
}

// The expand arrow is forced on because a new node has no children yet: without it the user could
// not open the node, and itemExpanded would not load them. With the auto-tristate flag, a node
// that has children shows a state worked out from theirs.
QTreeWidgetItem *newNode(const QString &Name, int Volume, bool Root, Qt::CheckState State)
{
  auto *node = new QTreeWidgetItem({Name});
  node->setData(0, roleVolume, Volume);
  node->setData(0, roleRoot, Root);
  node->setData(0, roleLoaded, false);
  node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
  node->setCheckState(0, State);
  node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return node;
}

} // namespace DBToTagForm

using namespace DBToTagForm;

TDBToTagForm::TDBToTagForm(TManagementDataModule &Management, TAdoConnection &Connection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("DBToTagForm")), FManagement(Management), FConnection(Connection)
{
  setWindowTitle(QStringLiteral("Synchronize Database Data To Files"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Synchronize Database Data To Files"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Synchronize tags on the selected files with Database contents."));
  setMinimumSize(420, 460);
  resize(560, 600);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setHeaderHidden(true);
  layout->addWidget(FTree, 1);
  FMerge = addOption(
      layout, this, QStringLiteral("Merge tag contents with Database data"),
      QStringLiteral("If selected, the database contents will be merged with the current tag contents. If not "
                     "selected, the current tag contents will be overwritten."));
  FMerge->setObjectName(QStringLiteral("MergeContentsCheckBox"));
  FID3v1 =
      addOption(layout, this, QStringLiteral("Store ID3 v1.1 tags"),
                QStringLiteral("If selected, ID3 v1.1 tags will be written (if the resuting file type supports it)."));
  FID3v1->setObjectName(QStringLiteral("SaveID3v1CheckBox"));
  FTimestamp =
      addOption(layout, this, QStringLiteral("Synchronize only files with newer database timestamps"),
                QStringLiteral("Select this option to only synchronize files which database timestamps are newer "
                               "than the timestamp on the file itself."));
  FTimestamp->setObjectName(QStringLiteral("CheckTimestampCheckBox"));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  if (TL2Global *global = L2Global()) {
    TRegLumora &settings = global->Settings();
    FMerge->setChecked(settings.ReadBoolSetting(settingsKey(), QStringLiteral("DBToTag_Merge"), false));
    FTimestamp->setChecked(
        settings.ReadBoolSetting(settingsKey(), QStringLiteral("DBToTag_DifferingTimeStamps"), true));
    FID3v1->setChecked(settings.ReadBoolSetting(settingsKey(), QStringLiteral("DBToTag_ID31"), true));
  }
  connect(FTree, &QTreeWidget::itemExpanded, this, &TDBToTagForm::ExpandNode);
  loadVolumePaths();
  DialogCreated();
}

// The options are kept after Cancel as well, since this runs however the dialog ended.
TDBToTagForm::~TDBToTagForm()
{
  if (TL2Global *global = L2Global()) {
    TRegLumora &settings = global->Settings();
    settings.WriteBoolSetting(settingsKey(), QStringLiteral("DBToTag_Merge"), FMerge->isChecked());
    settings.WriteBoolSetting(settingsKey(), QStringLiteral("DBToTag_DifferingTimeStamps"), FTimestamp->isChecked());
    settings.WriteBoolSetting(settingsKey(), QStringLiteral("DBToTag_ID31"), FID3v1->isChecked());
  }
}

bool TDBToTagForm::Execute(TManagementDataModule &Management, TAdoConnection &Connection, TToolFileList &Files,
                           QWidget *Parent)
{
  TDBToTagForm form(Management, Connection, Parent);
  Files.Clear();
  if (form.exec() != QDialog::Accepted)
    return false;
  form.Apply(Files);
  return true;
}

void TDBToTagForm::loadVolumePaths()
{
  QStringList added;
  for (const auto &[stored, volumeId] : TLumoraDataModule::GetVolumeRootFolders(FConnection)) {
    const QString path = FolderSql::StoredFolder(stored);
    // Paths that differ only in case share one node, the first one read: with "/Music" in the
    // tree, "/music" is skipped.
    if (path.isEmpty() || added.contains(path, Qt::CaseInsensitive))
      continue;
    added << path;
    FTree->addTopLevelItem(newNode(path, volumeId, true, Qt::Unchecked));
  }
}

// A top node's text is a whole path and a lower node's text one name, so joining the texts from
// the top down gives the folder: "/media/music" and "Rock" give "/media/music/Rock".
QString TDBToTagForm::NodePath(const QTreeWidgetItem *Node) const
{
  QStringList names;
  for (const QTreeWidgetItem *n = Node; n; n = n->parent())
    names.prepend(n->text(0));
  QString path = names.join(QLatin1Char('/'));
  return FolderSql::StoredFolder(path);
}

void TDBToTagForm::ExpandNode(QTreeWidgetItem *Node)
{
  if (!Node || Node->data(0, roleLoaded).toBool())
    return;
  Node->setData(0, roleLoaded, true);
  const QString folder = NodePath(Node);
  // The number of names in the folder's path, which places the sub-folder's name in a split path.
  // "/media/music" gives 2, so "/media/music/Rock/Live" yields parts[3], "Rock". The root "/" has
  // a slash but no name and must count as 0.
  const int depth = int(folder == QLatin1String("/") ? 0 : folder.count(QLatin1Char('/')));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QList<QTreeWidgetItem *> children;
  try {
    // Every stored folder below the node; the name one level down is its sub-folder.
    QString previous;
    // Children take over a full check, because the parent's state follows from theirs once they
    // are added: unchecked children would uncheck it.
    const Qt::CheckState state = Node->checkState(0) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    for (const auto &[path, volumeId] : TLumoraDataModule::GetTrackFoldersBelow(FConnection, folder)) {
      const QStringList parts = path.split(QLatin1Char('/'));
      // parts[0] is the empty text before the leading "/".
      const QString name = parts.value(depth + 1);
      // The folder's own path has no name at this place and is skipped. Repeats are recognised
      // only next to each other, so the rows of one sub-folder must arrive together.
      if (name.isEmpty() || name == previous)
        continue;
      previous = name;
      children << newNode(name, volumeId, false, state);
    }
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  std::sort(children.begin(), children.end(),
            [](const QTreeWidgetItem *A, const QTreeWidgetItem *B) { return A->text(0) < B->text(0); });
  Node->addChildren(children);
  if (children.isEmpty())
    Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// A checked node that was never expanded still covers everything below it, because the files come
// from the database and not from the tree.
void TDBToTagForm::Apply(TToolFileList &Files)
{
  QStringList checked, folders;
  // Fully checked folders only: a mixed one stands for some of its sub-folders.
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if ((*it)->checkState(0) == Qt::Checked)
      checked << NodePath(*it) + QLatin1Char('/');
  // The loaded sub-folders of a checked node are checked too, so the same tracks would otherwise
  // be queried several times.
  TVXAClassHelper::RemoveNestedFolders(checked, folders);
  Files.Clear();
  QSet<QString> taken;
  for (QString folder : folders)
    collectFiles(FolderSql::StoredFolder(folder), Files, taken);
  if (Files.GetCount() > 0)
    writeTagFiles(Files);
}

void TDBToTagForm::collectFiles(const QString &Folder, TToolFileList &Files, QSet<QString> &Taken)
{
  for (const TLumoraDataModule::TStoredTrackFile &row : TLumoraDataModule::GetTrackFilesBelow(FConnection, Folder)) {
    const QString &path = row.Path;
    if (!FolderSql::IsAtOrBelow(path, Folder))
      continue;
    const QString file = FolderSql::StoredFileName(path, row.FileName);
    const qint32 stored = row.FileDate;
    // A stored date of 0 gives nothing to compare, so the file is taken. Otherwise a file on disk
    // as new as the database entry, or newer, is left out: with 1000 stored, 1000 is skipped and
    // 999 taken. A missing file stays in and is sorted out in writeTagFiles.
    if (FTimestamp->isChecked() && stored != 0) {
      const QFileInfo info(file);
      if (info.exists() && TVXAClassHelper::DateTimeToFileDate(info.lastModified()) >= stored)
        continue;
    }
    // Each file once, without the list's own test against every item before it.
    const int id = row.DetailId;
    // One file may appear once for each detail ID. The line feed keeps name and number apart:
    // without it "a1" with 2 and "a" with 12 would give the same key.
    const QString key = file + QLatin1Char('\n') + QString::number(id);
    if (Taken.contains(key))
      continue;
    Taken.insert(key);
    if (TVXAClassHelper::IsWMAFile(file))
      Files.AddFile(file, id, false);
    else
      Files.AddItem(QString(), file, false, QFileInfo::exists(file), false, id, TVXAClassHelper::NewGUIDString());
  }
}

void TDBToTagForm::writeTagFiles(TToolFileList &Files)
{
  TNewProgressForm::ShowProgressForm(Files.GetCount(), 2, false, {});
  // The progress window closes on every way out, an exception included.
  struct TCloser
  {
    ~TCloser() { TNewProgressForm::CloseProgressForm(); }
  } closer;
  const bool merge = FMerge->isChecked(), id3v1 = FID3v1->isChecked();
  const int count = Files.GetCount();
  // The window is drawn again every 50 ms, not for each of thousands of files.
  QElapsedTimer shown;
  shown.start();
  for (int i = 0; i < count; ++i) {
    const QString file = Files.GetFileName(i);
    // The first and the last file are shown regardless of the time, so the window starts filled
    // and ends at the full count.
    if (i == 0 || i == count - 1 || shown.elapsed() >= 50) {
      TNewProgressForm::UpdateProgressForm(
          file, i + 1, count, Format(TLumoraTranslationEngine::GetInstance().GetMiscString(8), {i + 1, count}));
      // The loop holds the GUI thread, so pending events must be handled here for the window to
      // repaint.
      QCoreApplication::processEvents();
      shown.restart();
    }
    TFileListItemEx &item = Files.GetItem(i);
    // A file that is gone stays in the list, marked as not processed, and gets no tag files.
    item.Processed = QFileInfo::exists(file);
    if (!item.Processed)
      continue;
    TVXAAudioFile audio(false, !TagLibrarySettings().CompatibleMode());
    // Merging reads the file's present tags first and lets the database fill in what they lack;
    // overwriting sets only the name, so the present tags are not loaded by this branch.
    if (merge) {
      audio.LoadFromFile(file);
      FManagement.FillMissingTagsFromDatabase(audio, item.DatabaseID, true);
      audio.TagImages().SaveID3v2TagToFile(Files.GetID3v2BackupFile(i));
    } else {
      audio.FileName = file;
      FManagement.LoadDatabaseTagsIntoFile(audio, item.DatabaseID, true, Files.GetID3v2BackupFile(i));
    }
    // Both branches have filled audio by now, so the ID3v1 file is written from the same object as
    // the ID3v2 one.
    if (id3v1)
      audio.TagImages().SaveID3v1TagToFile(Files.GetID3v1BackupFile(i), false, false);
  }
}
