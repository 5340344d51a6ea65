/*
 * Works out a new name for each file from its tags, lets the user change names and actions, and
 * then renames, moves or copies the files, with the database and the play queue following. FRows
 * holds two rows per file: an action row at an even index with the new name, then an info row with
 * Action 0 and the present name. Rows of the list have the same numbers as FRows, and changes go
 * into FRows first and are then drawn by refreshRow. BuildPreview fills FRows and has to run
 * before ApplyRename, which hands each pair to carryOut, then updates the records that depend on
 * paths and removes emptied folders. Failures collect in FLog and are shown at the end.
 */
#include "tagtools/rename/FileRenameWizardPreviewPageUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

#include <cerrno>
#include <cstring>

using namespace FileRenameWizard;

namespace {

QString misc(int Index) { return engine().GetMiscString(Index); }

QString folderOf(const QString &FileName) { return withSlash(QFileInfo(FileName).path()); }
// Without a slash lastIndexOf gives -1, so mid starts at 0 and returns the whole text.
QString namePart(const QString &FileName) { return FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1); }
// At or below Root: a prefix test on normalised absolute paths ending in "/".
bool isBelow(const QString &Path, const QString &Root)
{
  // The closing slash on both sides matters: "/music2/" does not start with "/music/", while
  // "/music" itself counts as below. Cleaning resolves ".." first, so "/music/../x" is not below
  // "/music". Symbolic links are not followed.
  const QString root = withSlash(QDir::cleanPath(QDir(Root).absolutePath()));
  return withSlash(QDir::cleanPath(QDir(Path).absolutePath())).startsWith(root);
}

// Longer than a name component (NAME_MAX bytes) or a whole path (PATH_MAX) may be.
bool isTooLong(const QString &FileName)
{
  // Counts encoded bytes and not characters, so an accented letter can take two. PATH_MAX includes
  // the closing null byte, hence the test for equal or more, while NAME_MAX does not.
  if (QFile::encodeName(FileName).size() >= PATH_MAX)
    return true;
  for (const QString &part : FileName.split(QLatin1Char('/')))
    if (QFile::encodeName(part).size() > NAME_MAX)
      return true;
  return false;
}

QString clashText() { return QStringLiteral("Another file gets the same name"); }

// The background of the rows that cannot be carried out as they stand.
const QColor kWarningColour(255, 221, 204);

const QRegularExpression &discFolderPattern()
{
  // Matches a whole folder name such as "CD1" or "disc 12" in any case. "CD" without a number and
  // "Disc 1 Bonus" do not match.
  static const QRegularExpression pattern(QStringLiteral("^(cd|disc)\\s*\\d{1,4}$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

} // namespace

TFilerenameWizardPreviewFrame::TFilerenameWizardPreviewFrame(QWidget *Wizard, TToolFileList &FileList,
                                                             const TFileRenameWizardContext &Context)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("FilerenameWizardPreviewFrame")), FFileList(FileList),
      FContext(Context)
{
  auto *layout = new QVBoxLayout(this);
  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("PageControl"));
  auto *filesTab = new QWidget;
  filesTab->setObjectName(QStringLiteral("FilesTabSheet"));
  auto *filesLayout = new QVBoxLayout(filesTab);
  FList = new QTreeWidget(filesTab);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setHeaderLabels({QStringLiteral("Files"), QStringLiteral("Action"), QStringLiteral("Volume")});
  FList->setRootIsDecorated(false);
  // A double click is kept for switching the action, so names are edited through the edit key.
  FList->setEditTriggers(QAbstractItemView::EditKeyPressed);
  FClashLabel = new QLabel(filesTab);
  FClashLabel->setObjectName(QStringLiteral("ClashLabel"));
  FClashLabel->setWordWrap(true);
  FClashLabel->setAutoFillBackground(true);
  FClashLabel->setMargin(4);
  QPalette warning = FClashLabel->palette();
  warning.setColor(QPalette::Window, kWarningColour);
  // The text colour is fixed together with the background, so that a dark theme does not put light
  // text on the pale warning colour.
  warning.setColor(QPalette::WindowText, Qt::black);
  FClashLabel->setPalette(warning);
  FClashLabel->hide();
  filesLayout->addWidget(FClashLabel);
  filesLayout->addWidget(FList, 1);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Select the appropiate action:"), filesTab));
  FActionCombo = new QComboBox(filesTab);
  FActionCombo->setObjectName(QStringLiteral("ActionComboBox"));
  FActionCombo->setEnabled(false);
  row->addWidget(FActionCombo);
  FAll = new QPushButton(QStringLiteral("Apply to all"), filesTab);
  FAll->setObjectName(QStringLiteral("AllButton"));
  FAll->setEnabled(false);
  FApplyToAll = new QAction(QStringLiteral("Apply to all"), this);
  FApplyToAll->setObjectName(QStringLiteral("actApplyToAll"));
  row->addWidget(FAll);
  row->addStretch();
  filesLayout->addLayout(row);
  FTabs->addTab(filesTab, QStringLiteral("File Preview"));
  FFolders = new QTreeWidget;
  FFolders->setObjectName(QStringLiteral("FolderVST"));
  FFolders->setHeaderLabels({QStringLiteral("Directory/Filename"), QStringLiteral("Volume")});
  FTabs->addTab(FFolders, QStringLiteral("Folder Preview"));
  layout->addWidget(FTabs);

  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  // The activated signal comes from the user's choice alone, so SetRowAction can set the combo box
  // without ending up here again. Entry 0 is Action 1, entry 1 is Action 2.
  connect(FActionCombo, &QComboBox::activated, this, [this](int Index) {
    const int row = FList->currentItem() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
    if (row >= 0 && FRows[std::size_t(row)].Action != 0)
      SetRowAction(row, Index == 0 ? 1 : 2);
  });
  // Switches between carrying the file out and leaving it alone. Info rows, with Action 0, do not
  // react.
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Item) {
    const int row = FList->indexOfTopLevelItem(Item);
    if (row >= 0 && FRows[std::size_t(row)].Action != 0)
      SetRowAction(row, FRows[std::size_t(row)].Action == 1 ? 2 : 1);
  });
  connect(FList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Item, int Column) {
    // refreshRow writes into the same column. FFilling tells those writes from names the user
    // typed.
    if (FFilling || Column != 0)
      return;
    const int row = FList->indexOfTopLevelItem(Item);
    if (row >= 0 && FRows[std::size_t(row)].Action != 0)
      SetRowName(row, Item->text(0));
  });
  connect(FAll, &QPushButton::clicked, FApplyToAll, &QAction::trigger);
  connect(FApplyToAll, &QAction::triggered, this, [this] { applyToAll(); });
  PageCreated();
}

// For "/music/Album/CD1/" the last slash of the cleaned path is at 12, "CD1" matches, and the
// result is "/music/Album/". Other folders come back unchanged. A disc folder directly under "/"
// has its slash at 0 and also stays as it is.
QString TFilerenameWizardPreviewFrame::GetAlbumFolder(const QString &Folder)
{
  const QString folder = withSlash(Folder);
  const QString clean = QDir::cleanPath(folder);
  const int cut = int(clean.lastIndexOf(QLatin1Char('/')));
  if (cut <= 0 || !discFolderPattern().match(clean.mid(cut + 1)).hasMatch())
    return folder;
  return clean.left(cut) + QLatin1Char('/');
}

// Reads the tags of every file that still exists and builds its pair of rows. Mode, UseFolders and
// ShowFullPath are read here or in refreshRow, so they must be set before the call. Nothing on
// disk is renamed.
void TFilerenameWizardPreviewFrame::BuildPreview(const TFRW_Template &Template)
{
  FTemplate = Template;
  TL2Global *global = L2Global();
  FList->setColumnHidden(2, !(global && global->Settings().GetShowVolumeColumn()));
  FFolders->setColumnHidden(1, FList->isColumnHidden(2));
  FRows.clear();
  FTabs->setTabVisible(1, UseFolders);
  FTabs->setCurrentIndex(UseFolders ? 1 : 0);

  TParseObject parse;
  parse.LoadCharacterReplacements();
  parse.PrepareFor(Template);
  // The volume of each new folder and the name of each volume, looked up once per preview.
  QHash<QString, std::pair<int, bool>> folderVolumes;
  QHash<int, QString> volumeNames;
  QHash<int, std::pair<int, QString>> trackVolumes;
  // The present volumes are fetched for all tracks at once instead of per file. If that fails the
  // preview goes on without them, and a warning is logged.
  if (FContext.Collection) {
    QList<int> ids;
    for (int p = 0; p < FFileList.GetCount(); ++p)
      if (FFileList.GetDatabaseID(p) != -1)
        ids << FFileList.GetDatabaseID(p);
    try {
      trackVolumes = FContext.Collection->GetVolumesOfTracks(ids);
    } catch (const std::exception &e) {
      LogMessage(QStringLiteral("File rename preview: ") + QString::fromUtf8(e.what()), llWarning);
    }
  }
  if (FContext.Collection)
    parse.AlbumArtistOfFile = [this](const QString &FileName) {
      return FContext.Collection->GetAlbumArtistOfFile(FileName);
    };
  TVXAAudioFile file;
  const int count = FFileList.GetCount();
  TNewProgressForm::ShowProgressForm(count, 28, false, {});
  // The window is brought up to date some twenty times a second rather than for every file:
  // painting it per file cost more than reading the tags.
  QElapsedTimer shown;
  shown.start();
  for (int p = 0; p < count; ++p) {
    const QString current = FFileList.GetFileName(p);
    // A file that has vanished gets no rows, so the row number and the place in the file list can
    // drift apart. That is why each action row stores its list place in Index.
    if (!QFileInfo::exists(current))
      continue;
    // The last file updates the window whatever the time, so the count ends at the full number.
    if (shown.elapsed() >= 50 || p + 1 == count) {
      TNewProgressForm::UpdateProgressForm(current, p + 1, -1, Format(misc(8), {p + 1, count}));
      QCoreApplication::processEvents();
      shown.restart();
    }
    TPreviewRow action;
    action.OldName = current;
    action.Action = 1;
    action.Index = p;
    action.InDatabase = FFileList.GetDatabaseID(p) != -1;
    QString name, folders;
    // Unreadable tags do not stop the preview: the file stays in the list with Action 2, its
    // present name and the reason.
    try {
      if (!file.LoadFromFile(current))
        throw std::runtime_error("the file cannot be opened for reading");
      // The number passed is the file's place in the list counted from 1, not its track number.
      parse.SetFieldValues(file, current, p + 1);
      name = parse.BuildFileName(Template);
      if (UseFolders)
        folders = parse.BuildFolderPath(Template);
    } catch (const std::exception &e) {
      action.Action = 2;
      action.Reason = QStringLiteral("The tags could not be read: %1").arg(QString::fromUtf8(e.what()));
    }
    // Plain renaming, and a template without a destination, keep the file in its own folder;
    // otherwise the path starts at the destination.
    const QString base =
        withSlash(Template.DestinationDir.isEmpty() || Mode == 0 ? folderOf(current) : Template.DestinationDir);
    const QString suffix = QFileInfo(current).suffix();
    if (action.Action == 1 && name.isEmpty()) {
      // An empty name would leave only the extension: a hidden file every such file collides on.
      action.Action = 2;
      action.Reason = QStringLiteral("The tags give this file no name");
    }
    // With the base "/lib/", folders "Artist/", name "01 Song" and suffix "mp3" this gives
    // "/lib/Artist/01 Song.mp3". No separator is put between the parts, so the base and the
    // folders must end in a slash. The old extension is kept as it was.
    action.Name = action.Action == 2
                      ? current
                      : base + folders + name + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // Parts of the path come from tags, and a ".." among them could lead out of the base. Such a
    // row keeps Action 1 but is marked Unrenamable, so ApplyRename asks before it is passed over.
    if (action.Action == 1 && !isBelow(folderOf(action.Name), base)) {
      action.Unrenamable = true;
      action.Reason = QStringLiteral("The new name lies outside %1").arg(base);
    }
    // The second row of the pair shows the file as it is now. Its Action stays at the default, by
    // which the rest of the page recognises it.
    TPreviewRow info;
    info.Name = current;
    info.InDatabase = action.InDatabase;
    if (action.InDatabase && FContext.Collection) {
      try {
        const QString newFolder = folderOf(action.Name);
        // The volume is looked up once for each new folder and then reused, on the rule that files
        // in one folder share a volume.
        auto known = folderVolumes.constFind(newFolder);
        if (known == folderVolumes.constEnd()) {
          bool unmatched = false;
          const int id = FContext.Collection->GetVolumeIdForFile(action.Name, unmatched);
          known = folderVolumes.insert(newFolder, {id, unmatched});
        }
        action.VolumeId = known->first;
        // Tells carryOut to add the new folder to the volume's paths once the file has been moved
        // there.
        action.NewVolumeRoot = known->second;
        if (action.VolumeId == -1) {
          action.Unrenamable = true;
          action.Reason = QStringLiteral("No volume of the collection can hold the new name");
        } else {
          if (!volumeNames.contains(action.VolumeId))
            volumeNames.insert(action.VolumeId, FContext.Collection->GetVolumeName(action.VolumeId));
          action.VolumeName = volumeNames.value(action.VolumeId);
        }
        // The info row gets the volume the track is on now. carryOut compares it with that of the
        // action row to see whether the track changes volume.
        const auto volume = trackVolumes.constFind(FFileList.GetDatabaseID(p));
        if (volume != trackVolumes.constEnd())
          std::tie(info.VolumeId, info.VolumeName) = *volume;
      } catch (const std::exception &e) {
        action.Unrenamable = true;
        action.Reason = QString::fromUtf8(e.what());
      }
    }
    // The order of these two is relied on everywhere: the action row at an even index, its info
    // row right behind.
    FRows.push_back(action);
    FRows.push_back(info);
  }
  TNewProgressForm::CloseProgressForm();

  FFilling = true;
  FList->clear();
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    auto *item = new QTreeWidgetItem;
    // Just action rows can be edited; the present name in an info row is there for comparison.
    if (FRows[i].Action != 0)
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    FList->addTopLevelItem(item);
    refreshRow(int(i));
  }
  FFilling = false;
  // Needs the finished list, because it redraws rows through their tree items.
  MarkClashes();
  for (int c = 0; c < FList->columnCount(); ++c)
    if (!FList->isColumnHidden(c))
      FList->resizeColumnToContents(c);
  // Set after the fitting to contents, so a long reason in the action column does not decide its
  // width.
  FList->setColumnWidth(1, 120);
  BuildFolderTree(Template.DestinationDir);
  // Clearing the list dropped the selection, so the combo box and the buttons are brought back in
  // line.
  selectionChanged();
}

// Draws one list row wholly from FRows, so the tree holds no state of its own. Call it after any
// change of a row.
void TFilerenameWizardPreviewFrame::refreshRow(int Row)
{
  const TPreviewRow &row = FRows[std::size_t(Row)];
  QTreeWidgetItem *item = FList->topLevelItem(Row);
  if (!item)
    return;
  // The former value is put back at the end and not simply false, because BuildPreview calls this
  // while it has the flag set itself.
  const bool filling = FFilling;
  FFilling = true;
  item->setText(0, ShowFullPath ? row.Name : namePart(row.Name));
  // An info row has neither action and leaves this column empty.
  QString action;
  if (row.Action == 1)
    action = dialogText(Mode == 1 ? 19 : Mode == 2 ? 18 : 14);
  else if (row.Action == 2)
    action = dialogText(15);
  // A stored reason goes before a clash, as it says more about why the row stands out.
  if (!row.Reason.isEmpty())
    action += QStringLiteral(" (%1)").arg(row.Reason);
  else if (row.Clash)
    action += QStringLiteral(" (%1)").arg(clashText());
  item->setText(1, action);
  // A file outside the database has no volume whatever else holds for it, so that test comes
  // first.
  item->setText(2, !row.InDatabase   ? QStringLiteral("<Not In Database>")
                   : row.Unrenamable ? QStringLiteral("<Unrenamable>")
                                     : row.VolumeName);
  item->setToolTip(0, !row.Reason.isEmpty() ? row.Reason : row.Clash ? clashText() : row.Name);
  for (int c = 0; c < 3; ++c) {
    if (row.Action == 0)
      item->setForeground(c, FList->palette().color(QPalette::Disabled, QPalette::Text));
    // The empty brush takes the warning colour off again when a clash has been solved.
    item->setBackground(c, row.Unrenamable || row.Clash ? QBrush(kWarningColour) : QBrush());
  }
  FFilling = filling;
}

void TFilerenameWizardPreviewFrame::MarkClashes()
{
  // Two files cannot take one name: at Finish the second would be refused.
  QHash<QString, int> names;
  // Rows that are skipped or cannot be renamed take no name and so cannot clash.
  const auto carriedOut = [](const TPreviewRow &Row) { return Row.Action == 1 && !Row.Unrenamable; };
  for (const TPreviewRow &row : FRows)
    if (carriedOut(row))
      ++names[row.Name];
  int clashing = 0;
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    // Three rows with one name all count, giving 3, and not just the two surplus ones. Names are
    // compared exactly, case included. A file already on disk under that name is not seen here but
    // is refused when the rename is carried out.
    const bool clash = carriedOut(FRows[i]) && names.value(FRows[i].Name) > 1;
    clashing += clash;
    // Redraws just the rows whose state changed, as one edit can touch the clash state of rows
    // elsewhere in the list.
    if (clash != FRows[i].Clash) {
      FRows[i].Clash = clash;
      refreshRow(int(i));
    }
  }
  FClashLabel->setText(
      QStringLiteral("%1 files would get the same name as another file (marked below). Give them other names "
                     "(F2 on a row) or choose \"%2\" for all but one of each: otherwise only the first is done.")
          .arg(clashing)
          .arg(dialogText(15)));
  FClashLabel->setVisible(clashing > 0);
}

void TFilerenameWizardPreviewFrame::SetRowAction(int Row, quint8 Action)
{
  FRows[std::size_t(Row)].Action = Action;
  refreshRow(Row);
  // Skipping a file may free its name for another, so all rows are counted again.
  MarkClashes();
  if (FList->currentItem() == FList->topLevelItem(Row))
    FActionCombo->setCurrentIndex(Action == 1 ? 0 : 1);
}

void TFilerenameWizardPreviewFrame::SetRowName(int Row, const QString &Name)
{
  TPreviewRow &row = FRows[std::size_t(Row)];
  // The typed text is a whole path or a bare name, depending on what the column shows. A bare name
  // stays in the folder of the new name and has to include the extension, since none is added.
  row.Name = ShowFullPath ? Name : folderOf(row.Name) + Name;
  refreshRow(Row);
  MarkClashes();
}

void TFilerenameWizardPreviewFrame::selectionChanged()
{
  // The current item can stay set after it is deselected, so both are tested.
  const int row = FList->currentItem() && FList->currentItem()->isSelected()
                      ? FList->indexOfTopLevelItem(FList->currentItem())
                      : -1;
  FActionCombo->clear();
  // The first text depends on Mode, which may have changed since the last fill. The order must
  // stay: entry 0 maps to Action 1 and entry 1 to Action 2.
  FActionCombo->addItems({dialogText(Mode == 1 ? 19 : Mode == 2 ? 18 : 14), dialogText(15)});
  const bool actionRow = row >= 0 && FRows[std::size_t(row)].Action != 0;
  if (actionRow)
    FActionCombo->setCurrentIndex(FRows[std::size_t(row)].Action == 1 ? 0 : 1);
  FActionCombo->setEnabled(actionRow);
  FAll->setEnabled(actionRow);
  FApplyToAll->setEnabled(actionRow);
}

void TFilerenameWizardPreviewFrame::applyToAll()
{
  // Applies to each action row, including those the preview had set to Action 2. Unrenamable rows
  // are still passed over by ApplyRename.
  const quint8 action = FActionCombo->currentIndex() == 0 ? 1 : 2;
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Action != 0) {
      FRows[i].Action = action;
      refreshRow(int(i));
    }
  // Counted once after the loop, because the clashes depend on all rows together.
  MarkClashes();
}

// Splits each new path into parts and adds one item per part, sharing the folders already there.
// With the root "/lib", the name "/lib/A/01.mp3" becomes a folder A with the file 01.mp3 in it.
// Two files with the same new path share one leaf.
void TFilerenameWizardPreviewFrame::BuildFolderTree(const QString &Root)
{
  FFolders->clear();
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  auto *root = new QTreeWidgetItem({Root});
  root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
  FFolders->addTopLevelItem(root);
  // The children of each item by their text.
  QHash<QTreeWidgetItem *, QHash<QString, QTreeWidgetItem *>> children;
  const QString rootFolder = withSlash(Root);
  for (const TPreviewRow &row : FRows) {
    if (row.Action == 0)
      continue;
    // A name outside the root keeps its whole path and so hangs below the root item with all its
    // folders.
    const QString relative =
        !rootFolder.isEmpty() && row.Name.startsWith(rootFolder) ? row.Name.mid(rootFolder.size()) : row.Name;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QTreeWidgetItem *parent = root;
    for (int i = 0; i < parts.size(); ++i) {
      const bool isFile = i == parts.size() - 1;
      // A reference into the hash, so that storing the new item also records it. It is copied to
      // parent before the next lookup, which may move the hash's contents.
      QTreeWidgetItem *&child = children[parent][parts.at(i)];
      if (!child) {
        child = new QTreeWidgetItem(
            {parts.at(i),
             isFile ? (!row.InDatabase ? QStringLiteral("<Not In Database>") : row.VolumeName) : QString()});
        child->setIcon(0, isFile ? fileIcon : folderIcon);
        parent->addChild(child);
      }
      parent = child;
    }
  }
  FFolders->expandAll();
  FFolders->resizeColumnToContents(0);
}

// ---- Apply

void TFilerenameWizardPreviewFrame::logFailure(int MiscText, const QString &Old, const QString &New,
                                               const QStringList &Causes)
{
  // Names, messages and causes are escaped because a file name may contain "&" or "<", which would
  // break the page.
  FLog << QStringLiteral("<table border=\"0\">")
       << QStringLiteral("<tr><td><b>Error:</b></td><td>%1</td></tr>").arg(misc(MiscText).toHtmlEscaped())
       << QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(misc(18).toHtmlEscaped(), Old.toHtmlEscaped())
       << QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(misc(19).toHtmlEscaped(), New.toHtmlEscaped());
  for (const QString &cause : Causes)
    FLog << QStringLiteral("<tr><td><b>Cause:</b></td><td>%1</td></tr>").arg(cause.toHtmlEscaped());
  FLog << QStringLiteral("</table><br>");
}

// Carries out the preview in order: the files first, then the records that hold their paths, then
// the emptied folders, then the log. The later steps depend on the names and marks that carryOut
// leaves in FFileList.
void TFilerenameWizardPreviewFrame::ApplyRename()
{
  // Asked once and before anything is touched, so No leaves all files as they are. Yes goes on
  // without the unrenamable ones.
  const bool unrenamable = std::any_of(FRows.begin(), FRows.end(),
                                       [](const TPreviewRow &Row) { return Row.Action != 0 && Row.Unrenamable; });
  if (unrenamable && MessageDlg(dialogText(28), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  FAudioMasks.clear();
  if (TLumoraSession *session = TLumoraSession::GetSession())
    FAudioMasks = session->GetSupportedFileMask().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  FLog.clear();
  FCompanions.clear();
  FSourceFolders.clear();
  FRegisteredRoots.clear();
  FHandled = 0;
  const QString remaining = L2Global() ? L2Global()->Settings().GetRemainingFilesToMove().trimmed() : QString();
  if (remaining.isEmpty()) {
    // An empty pattern is the sign for moveCompanionFiles to move nothing.
    FRemaining = QRegularExpression();
  } else if (remaining == QLatin1String("*")) {
    FRemaining = QRegularExpression(QStringLiteral("^.+$"));
  } else {
    QStringList extensions;
    // "jpg, txt" becomes the alternatives jpg and txt, trimmed and escaped so that special
    // characters count as themselves. "Cover.JPG" matches as well, since case is ignored.
    for (const QString &extension : remaining.split(QLatin1Char(','), Qt::SkipEmptyParts))
      extensions << QRegularExpression::escape(extension.trimmed());
    FRemaining =
        QRegularExpression(QStringLiteral("^.+\\.(?:%1)$").arg(extensions.join(QLatin1Char('|'))),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TNewProgressForm::ShowProgressForm(FFileList.GetCount(), 19, false, {});
  // The destructor closes the progress window and restores the cursor on every way out, an
  // exception included.
  struct TCloser
  {
    ~TCloser()
    {
      TNewProgressForm::CloseProgressForm();
      QApplication::restoreOverrideCursor();
    }
  } closer;

  // Steps by pairs; i is the action row and i + 1 its info row.
  for (std::size_t i = 0; i + 1 < FRows.size(); i += 2)
    if (FRows[i].Action == 1 && !FRows[i].Unrenamable)
      carryOut(FRows[i], FRows[i + 1]);

  TNewProgressForm::UpdateProgressForm(dialogText(25), 0, -1, dialogText(26));
  // Mode 1 copies: the originals stay in place, and the stored paths remain right.
  if (Mode != 1) {
    TAdoConnection *connection = FContext.Collection ? &FContext.Collection->DBEConnection() : nullptr;
    try {
      if (connection)
        for (const auto &[oldPath, newPath] : FCompanions)
          TLumoraDataModule::ReplaceAlbumPicturePath(*connection, oldPath, newPath);
      if (FContext.Queue)
        for (int e = 0; e < FContext.Queue->GetCount(); ++e) {
          // Entries are found by the old name. A file that failed is no longer marked as
          // processed, so its entry keeps the path that is still right.
          const int item = FFileList.IndexOfOldFileName(FContext.Queue->GetEntryFileName(e));
          if (item >= 0 && FFileList.GetProcessed(item))
            FContext.Queue->SetEntryFileName(e, FFileList.GetFileName(item));
        }
      // With nothing handled the albums need no new summary or grouping.
      if (FContext.Management && FHandled > 0) {
        QList<int> albums;
        FContext.Management->GetAlbumIdsOfTracks(FFileList.GetDatabaseIDsText(), albums);
        for (int album : albums)
          FContext.Management->UpdateAlbumSummary(album);
        QString error;
        TAlbumDetailUpdateDataModule(*FContext.Management)
            .RegroupAlbums(FFileList.GetFileNamesText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), true, &error);
        if (!error.isEmpty())
          FLog << QStringLiteral("<p><b>%1</b></p>").arg(error.toHtmlEscaped());
      }
    } catch (const std::exception &e) {
      // The files have already been moved by now, so an error here is logged and the remaining
      // steps still run.
      FLog << QStringLiteral("<p><b>%1</b></p>").arg(QString::fromUtf8(e.what()).toHtmlEscaped());
    }
  }
  // Without settings the emptied folders are removed. After copying, the sources still hold their
  // files and are therefore kept.
  if (!L2Global() || L2Global()->Settings().GetRemoveEmptyFolders()) {
    TNewProgressForm::UpdateProgressForm(dialogText(25), 0, -1, dialogText(27));
    removeEmptySourceFolders();
  }
  if (!FLog.isEmpty())
    writeLog();
}

// Takes one file through all its steps: the move or copy, the database row, the companion files
// and the player. The file list is set to success in advance, and fail() takes that back if a step
// does not work out.
void TFilerenameWizardPreviewFrame::carryOut(const TPreviewRow &Row, const TPreviewRow &Info)
{
  const QString &oldName = Row.OldName;
  const QString &newName = Row.Name;
  const int index = Row.Index;
  TNewProgressForm::StepProgressForm(oldName);
  FFileList.SetProcessed(index, true);
  if (!FSourceFolders.contains(folderOf(oldName)))
    FSourceFolders << folderOf(oldName);
  FFileList.SetFileNames(index, oldName, newName);
  // Sets both names to the old one and clears the mark, so the queue update and the count pass
  // over this file.
  const auto fail = [&] {
    FFileList.SetProcessed(index, false);
    FFileList.SetFileNames(index, oldName, oldName);
  };
  // Nothing to do on disk, but it counts as handled and keeps its mark.
  if (oldName == newName) {
    ++FHandled;
    return;
  }

  TPlayerGuardView *player = GetCurrentPlayer();
  bool suspended = false, paused = false;
  // Playback of this very file is suspended before the file is touched, and resumed under the
  // right name at the end. The pause state is read first, so that a paused file stays paused.
  if (player && player->GetFileName() == oldName) {
    paused = player->IsPaused();
    player->SuspendPlayback();
    suspended = true;
  }
  bool moved = false;
  const QString newFolder = folderOf(newName);
  if (!QDir().mkpath(newFolder)) {
    // errno is read at once, because the calls that follow may overwrite it.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    fail();
    FLog << QStringLiteral("<p>") << QStringLiteral("<b>%1</b><br>").arg(misc(16).toHtmlEscaped())
         << newFolder.toHtmlEscaped() << QStringLiteral("<br>") << reason.toHtmlEscaped() << QStringLiteral("</p>");
  } else {
    // What the system said comes first, then what the wizard sees of the destination.
    const auto causes = [&] {
      // Built before fail() runs, and with errno read ahead of the file checks, since either could
      // change it.
      QStringList list = {QString::fromLocal8Bit(std::strerror(errno))};
      if (QFileInfo::exists(newName))
        list << QStringLiteral("The destination file already exists");
      if (isTooLong(newName))
        list << QStringLiteral("The destination path and filename is too long (255 characters is maximum)");
      return list;
    };
    if (Mode == 1) {
      // An existing file is not overwritten: of two rows with one name the first is done and the
      // second ends up here. A copy leaves moved at false, so the database, the companion files
      // and the player stay with the original.
      if (!LumoraFileOps::CopyNoReplace(oldName, newName)) {
        logFailure(14, oldName, newName, causes());
        fail();
      }
    } else if (!QFileInfo::exists(oldName)) {
      logFailure(15, oldName, newName, {QStringLiteral("The source file does not exist")});
      fail();
    } else if (!LumoraFileOps::MoveNoReplace(oldName, newName)) {
      logFailure(15, oldName, newName, causes());
      fail();
    } else {
      moved = true;
    }
  }

  // The database row follows the file; when it cannot, the file goes back where it was.
  if (moved && Row.InDatabase && FContext.Collection) {
    try {
      FContext.Collection->RenameFileInDatabase(oldName, newName);
      // Many files can go into one new folder, and FRegisteredRoots makes sure it is added to the
      // volume once per run.
      if (Row.NewVolumeRoot && !FRegisteredRoots.contains(newFolder)) {
        FContext.Collection->AddVolumePath(Row.VolumeId, newFolder);
        FRegisteredRoots << newFolder;
      }
      // Comes after the row has been renamed, because the volume is set by the new name.
      if (Row.VolumeId != Info.VolumeId) {
        FContext.Collection->SetVolumeOfFile(newName, Row.VolumeId);
        FFileList.SetVolumeID(index, Row.VolumeId);
        FFileList.SetVolumeName(index, Row.VolumeName);
      }
    } catch (const std::exception &e) {
      // The row may not have been renamed yet when the error came, so a failure of this step back
      // is passed over. The file is then moved back, and if that fails too the log tells where it
      // stays.
      try {
        FContext.Collection->RenameFileInDatabase(newName, oldName);
      } catch (const std::exception &) {}
      const bool back = LumoraFileOps::MoveNoReplace(newName, oldName);
      FLog << QStringLiteral("<p>") << QStringLiteral("<b>%1</b><br>").arg(misc(17).toHtmlEscaped())
           << QStringLiteral("%1<br>").arg(oldName.toHtmlEscaped())
           << QStringLiteral("%1<br>").arg(QString::fromUtf8(e.what()).toHtmlEscaped());
      if (!back)
        FLog << QStringLiteral("The file stays at %1<br>").arg(newName.toHtmlEscaped());
      FLog << QStringLiteral("</p>");
      // Keeps the companion files where they are, as the music did not leave the folder.
      moved = false;
      fail();
    }
  }
  // Waits for the database step, so that companion files do not leave for a rename that has been
  // taken back.
  if (moved)
    moveCompanionFiles(oldName, newName);
  if (FFileList.GetProcessed(index))
    ++FHandled;
  if (suspended) {
    if (moved)
      player->SetFileName(newName);
    // Plays on from the new name after a move and from the old one after a copy or a failure.
    player->ResumePlayback(!paused, moved ? newName : oldName);
  }
}

void TFilerenameWizardPreviewFrame::moveCompanionFiles(const QString &Old, const QString &New)
{
  // Covers both a setting that names no files and extensions that give no valid expression.
  if (!FRemaining.isValid() || FRemaining.pattern().isEmpty())
    return;
  const QString oldFolder = folderOf(Old);
  const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
  const auto holdsMusic = [&](const QString &Folder) { return !QDir(Folder).entryList(FAudioMasks, files).isEmpty(); };
  // Companion files follow only the last music file that leaves a folder.
  if (holdsMusic(oldFolder))
    return;
  // Companions go to the album folder and not into a disc folder: when the last track moves to
  // "/lib/Album/CD2/", the cover goes to "/lib/Album/".
  const QString target = GetAlbumFolder(folderOf(New));
  QStringList collected;
  const auto collect = [&](const QString &Folder) {
    // The name is put directly behind the folder, which therefore has to end in a slash.
    for (const QString &name : QDir(Folder).entryList(files))
      if (FRemaining.match(name).hasMatch())
        collected << Folder + name;
  };
  collect(oldFolder);
  const QString album = GetAlbumFolder(oldFolder);
  // The two differ just when the music came from a disc folder; the folder above it may then hold
  // files of the album too.
  if (album != oldFolder) {
    // The album folder's pictures stay while a sibling disc folder still holds music.
    bool siblingMusic = false;
    for (const QString &sub : QDir(album).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (withSlash(album + sub) != oldFolder && discFolderPattern().match(sub).hasMatch() &&
          holdsMusic(album + sub + QLatin1Char('/')))
        siblingMusic = true;
    // Music lying in the album folder itself also keeps its companion files there.
    if (!siblingMusic && !holdsMusic(album))
      collect(album);
  }
  for (const QString &file : collected) {
    const QString destination = target + QFileInfo(file).fileName();
    // A file of the same name at the target is not replaced. The companion then stays behind, and
    // its folder is not empty and will not be removed. Moves that worked are noted for the album
    // picture paths.
    if (LumoraFileOps::MoveNoReplace(file, destination))
      FCompanions.append({file, destination});
  }
}

QString TFilerenameWizardPreviewFrame::libraryRootOf(const QString &Folder) const
{
  QString best;
  if (FContext.Collection) {
    try {
      for (const auto &[path, volume] : FContext.Collection->GetRootPathsWithVolumes()) {
        Q_UNUSED(volume);
        const QString root = withSlash(path);
        // The longest root wins: with "/music/" and "/music/rock/", a folder in "/music/rock/a/"
        // belongs to the second.
        if (isBelow(Folder, root) && root.size() > best.size())
          best = root;
      }
    } catch (const std::exception &) {}
  }
  // The destination serves as root when the collection gives none, also after a database error. If
  // that does not hold the folder either, the result is empty.
  if (best.isEmpty() && !FTemplate.DestinationDir.isEmpty() && isBelow(Folder, FTemplate.DestinationDir))
    best = withSlash(FTemplate.DestinationDir);
  return best;
}

// Goes up from each source folder as long as the folders are empty. With the root "/music/", an
// empty "/music/Artist/Album/" is removed, then "/music/Artist/" if it is empty too, and the walk
// ends at "/music/". Hidden files count as content.
void TFilerenameWizardPreviewFrame::removeEmptySourceFolders()
{
  for (const QString &source : FSourceFolders) {
    const QString root = withSlash(QDir::cleanPath(libraryRootOf(source)));
    QString folder = withSlash(QDir::cleanPath(source));
    // Never the library root itself nor above it; without a root, the folder alone.
    while (QDir(folder).exists() &&
           QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) &&
           folder != root && (root == QLatin1String("/") || root.isEmpty() || folder.startsWith(root))) {
      // The folder goes to the trash and is not deleted outright. If that fails the walk ends,
      // since the folder above is then not empty.
      if (!LumoraFileOps::MoveToTrash(folder.chopped(1)))
        break;
      if (root.isEmpty() || root == QLatin1String("/"))
        break;
      // The closing slash has to come off first; with it, folderOf would return the same folder
      // and the loop would not move up.
      folder = folderOf(folder.chopped(1));
    }
  }
}

void TFilerenameWizardPreviewFrame::writeLog()
{
  QStringList lines{QStringLiteral(
      "<html><head><style type=\"text/css\">BODY,TD{font-family: Verdana; font-size: 7.5pt;}</style></head><body>")};
  lines << FLog << QStringLiteral("</body></html>");
  const QString folder = L2Global() ? L2Global()->GetTempFolder() : QDir::tempPath() + QLatin1Char('/');
  // The name is fixed, so each log replaces the one before.
  const QString file = withSlash(folder) + QStringLiteral("ffwlog.html");
  if (!LumoraFileOps::ReplaceFileContents(file, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"))
    return;
  // A handler set by the owner of the context takes over the display; the dialog below is used
  // when there is none.
  if (FContext.ShowErrorLog) {
    FContext.ShowErrorLog(file);
    return;
  }
  QDialog viewer(this);
  viewer.setObjectName(QStringLiteral("RenameErrorLog"));
  viewer.setWindowTitle(QStringLiteral("View Errors"));
  viewer.resize(560, 380);
  auto *layout = new QVBoxLayout(&viewer);
  auto *text = new QTextBrowser(&viewer);
  QFile log(file);
  text->setHtml(log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
  layout->addWidget(text);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
  connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
  layout->addWidget(buttons);
  viewer.exec();
}
