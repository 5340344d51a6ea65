/*
 * Lets the user pick a folder, file name, type and options for exporting a playlist, and returns
 * the resulting path; the list itself is not written here. Every change of folder, name or type
 * ends in changed(), which decides whether OK is enabled and which warning shows.
 * GetTargetFileName puts the path together both for that check and for the final result, so the
 * file warned about is the one returned. Execute carries the caller's settings in and, after OK,
 * out again.
 */
#include "playlists/dialogs/ExportPlaylistExFormUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "viewkit/PlaylistIOUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

TExportPlaylistExForm::TExportPlaylistExForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("ExportPlaylistExForm"))
{
  setWindowTitle(QStringLiteral("Export Playlist"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Export Playlist"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select destination folder, filename and playlist type"));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral(
      "You can also choose whether the playlist should use relative paths and/or extended information."));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 8);
  auto *folderLabel = new QLabel(QStringLiteral("&Destination Directory:"), this);
  layout->addWidget(folderLabel);
  // The whole file system from its root, the home folder open: a list may go to any folder the
  // user can write, a stick's or a share's too.
  FModel = new QFileSystemModel(this);
  // Only folders are listed, so the current entry of the tree can be taken as the destination.
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  FModel->setRootPath(QDir::rootPath());
  FFolders = new QTreeView(this);
  FFolders->setObjectName(QStringLiteral("FolderTree"));
  FFolders->setModel(FModel);
  // Leaves just the name column; size, type and date are of no use for choosing a folder.
  for (int column = 1; column < FModel->columnCount(); ++column)
    FFolders->hideColumn(column);
  FFolders->header()->hide();
  FFolders->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FFolders, &QWidget::customContextMenuRequested, this, [this](const QPoint &Point) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Jump To Location Of First File"), this, [this] { JumpToFirstFile(); });
    menu.exec(FFolders->viewport()->mapToGlobal(Point));
  });
  layout->addWidget(FFolders, 1);
  folderLabel->setBuddy(FFolders);
  auto *grid = new QGridLayout;
  FFileName = new QLineEdit(this);
  FFileName->setObjectName(QStringLiteral("FileNameEdit"));
  FType = new QComboBox(this);
  FType->setObjectName(QStringLiteral("TypeComboBox"));
  // The order matters: GetTargetFileName takes index 0 for M3U, and Execute turns the index into
  // the file type by adding 1.
  FType->addItems({QStringLiteral("M3U"), QStringLiteral("PLS")});
  auto *nameLabel = new QLabel(QStringLiteral("&Filename:"), this);
  nameLabel->setBuddy(FFileName);
  auto *typeLabel = new QLabel(QStringLiteral("&Type:"), this);
  typeLabel->setBuddy(FType);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(FFileName, 0, 1);
  grid->addWidget(typeLabel, 1, 0);
  grid->addWidget(FType, 1, 1);
  layout->addLayout(grid);
  FRelative = new QCheckBox(QStringLiteral("Use &relative paths"), this);
  FExtended = new QCheckBox(QStringLiteral("Include &extended information"), this);
  layout->addWidget(FRelative);
  layout->addWidget(FExtended);
  auto *warning = new QHBoxLayout;
  FWarningPicture = new QLabel(this);
  FWarningPicture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FWarning = new QLabel(this);
  QFont bold = FWarning->font();
  bold.setBold(true);
  FWarning->setFont(bold);
  FWarning->setWordWrap(true);
  warning->addWidget(FWarningPicture);
  warning->addWidget(FWarning, 1);
  layout->addLayout(warning);
  auto *buttons = new QHBoxLayout;
  auto *addFolder = new QPushButton(QStringLiteral("Add Folder..."), this);
  addFolder->setObjectName(QStringLiteral("AddFolderButton"));
  FOk = new QPushButton(QStringLiteral("OK"), this);
  FOk->setObjectName(QStringLiteral("OKButton"));
  FOk->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(addFolder);
  buttons->addStretch(1);
  buttons->addWidget(FOk);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(addFolder, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, GetCategoryText(QStringLiteral("AudioBrowser"), 5),
                              GetCategoryText(QStringLiteral("AudioBrowser"), 6), QLineEdit::Normal, QString(), &ok);
    // The flag tells Cancel from OK. An empty name after OK is left for AddFolder to refuse.
    if (ok)
      AddFolder(name);
  });
  // Connected only now because setModel gives the view a new selection model, and because
  // changed() uses the name field, the type list, the OK button and the warning labels, which must
  // all exist.
  connect(FFolders->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { changed(); });
  connect(FFileName, &QLineEdit::textChanged, this, [this] { changed(); });
  // The type decides the extension, and with it whether the target file exists already.
  connect(FType, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  // Besides opening the home folder this runs changed() for the first time, which disables OK
  // while the name is empty.
  SelectFolder(QDir::homePath());
  resize(460, 520);
  DialogCreated();
}

QString TExportPlaylistExForm::GetCategoryText(const QString &Category, int Index)
{
  return L2TranslationEngine().GetCategoryString(Category, Index);
}

void TExportPlaylistExForm::SelectFolder(const QString &Folder)
{
  // An empty path and one the model cannot find both lead to the home folder, so a remembered
  // folder that is gone does no damage to the selection.
  QModelIndex index = Folder.isEmpty() ? QModelIndex() : FModel->index(QDir::cleanPath(Folder));
  if (!index.isValid())
    index = FModel->index(QDir::homePath());
  FFolders->setCurrentIndex(index);
  FFolders->expand(index);
  FFolders->scrollTo(index);
  // Called directly too, because the view sends no signal when the folder was already the current
  // one.
  changed();
}

QString TExportPlaylistExForm::SelectedFolder() const
{
  const QModelIndex index = FFolders->currentIndex();
  return index.isValid() ? FModel->filePath(index) : QString();
}

QString TExportPlaylistExForm::GetTargetFileName() const
{
  QString folder = SelectedFolder();
  // The root comes with its slash and other folders without: "/" and "mix" give "/mix.pls" for the
  // PLS type, "/music" gives "/music/mix.pls".
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  const QString extension = FType->currentIndex() == 0 ? TPlaylistIOClass::M3UExtension()
                                                       : QStringLiteral(".") + FType->currentText().toLower();
  return folder + FFileName->text() + extension;
}

void TExportPlaylistExForm::JumpToFirstFile()
{
  // Without a first file the menu entry does nothing. Otherwise the file's folder is selected, or
  // the home folder if that one no longer exists.
  if (!FirstFile.isEmpty())
    SelectFolder(QFileInfo(FirstFile).absolutePath());
}

bool TExportPlaylistExForm::AddFolder(const QString &Name)
{
  const QString name = Name.trimmed();
  const QString parent = SelectedFolder();
  // One folder below the selected one, never a path.
  if (parent.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
      name == QLatin1String("..") || !QDir(parent).mkdir(name))
    return false;
  // Selecting the new folder makes it the destination. Below the root the joined path has two
  // slashes, which SelectFolder folds into one.
  SelectFolder(parent + QLatin1Char('/') + name);
  return true;
}

void TExportPlaylistExForm::changed()
{
  const QString folder = SelectedFolder();
  const QFileInfo info(folder);
  const bool writable = !folder.isEmpty() && info.isDir() && info.isWritable();
  // A name of spaces alone counts as empty.
  const bool ready = writable && !FFileName->text().trimmed().isEmpty();
  FOk->setEnabled(ready);
  // Looked up only when the choice is otherwise complete. An existing file brings a warning but
  // leaves OK enabled.
  const bool exists = ready && QFileInfo::exists(GetTargetFileName());
  // Cannot be true together with exists, which needs a writable folder, so one label serves both
  // warnings. With no folder selected neither is true and OK is merely disabled.
  const bool refused = !folder.isEmpty() && info.isDir() && !writable;
  if (exists)
    FWarning->setText(QStringLiteral("A file with that name already exists. It will be overwritten if you press OK."));
  else if (refused)
    FWarning->setText(QStringLiteral("You cannot write into the folder %1. Choose another one.")
                          .arg(QDir::toNativeSeparators(folder)));
  // When neither case applies the label keeps its last text, so hiding it is what removes the
  // warning.
  FWarningPicture->setVisible(exists || refused);
  FWarning->setVisible(exists || refused);
}

void TExportPlaylistExForm::Execute(const QString &FirstFile, const QString &Folder, QString &FileName,
                                    bool &ExtendedInfo, bool &RelativePaths, int &FileType, QWidget *Parent)
{
  TExportPlaylistExForm form(Parent);
  // Type 2 selects PLS and any other value M3U. The way back adds 1 to the index, so the caller
  // receives 1 or 2.
  form.TypeList()->setCurrentIndex(FileType == 2 ? 1 : 0);
  form.ExtendedCheck()->setChecked(ExtendedInfo);
  form.RelativeCheck()->setChecked(RelativePaths);
  form.FirstFile = FirstFile;
  // Without a folder from the caller, the home folder chosen in the constructor stays.
  if (!Folder.isEmpty())
    form.SelectFolder(Folder);
  // An empty FileName is the caller's only sign of Cancel, as nothing is returned. The type and
  // both options then keep their values. The name passed in is not shown in the field.
  FileName.clear();
  if (form.exec() != QDialog::Accepted)
    return;
  FileType = form.TypeList()->currentIndex() + 1;
  RelativePaths = form.RelativeCheck()->isChecked();
  ExtendedInfo = form.ExtendedCheck()->isChecked();
  FileName = form.GetTargetFileName();
}
