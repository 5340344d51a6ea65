/*
 * Lets the user pick tracks of an audio CD, edit their tags in a grid, and rip them to files. A
 * timer compares the disc id of the chosen drive with the last one seen and refills the grid when
 * it differs. Accepting the window checks the settings and target names first. The rip starts
 * after the window has closed, but still reads the grid of the living form. An encoding thread
 * rips the checked tracks under working names, and after a run without errors the files are moved
 * to their final names and, if so set, added to the library. The file list and the list of grid
 * rows run in parallel from the start of the rip to the renaming.
 */
#include "cd/CDRipFormUnit.h"

#include "cd/CDRipSettingsFormUnit.h"
#include "cd/EncodeSettingsFrameUnit.h"
#include "cd/TranscodeProgressFormUnit.h"
#include "cddb/CDInfoUnit.h"
#include "cddb/CddbUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/tagjobs/EncodeThreadUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameLoadersUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "tagtools/FRWTemplateUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>

namespace CDRipFormUnit_cpp {

// Milliseconds between two looks at the drive, so four a second.
constexpr int kDiscChangeInterval = 250;

// Null while there is no global object, so callers test the result or fall back to a default.
TRegLumora *ripperSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

// The table is indexed by the format code, so its order must follow the codes. A code outside
// efMP3 to efOgg gives ".wav".
QString formatExtension(int Format)
{
  static const char *const kExtensions[] = {".wav", ".mp3", ".flac", ".ogg"};
  return QLatin1String(kExtensions[Format >= efMP3 && Format <= efOgg ? Format : efWAV]);
}

// The output folder as an absolute, cleaned path with a slash at its end, or an empty string when
// none is set. For example, "/music/rips/../cd" becomes "/music/cd/". TargetName relies on this
// form when it compares the start of a path with the root.
QString rootFolder()
{
  TRegLumora *settings = ripperSettings();
  const QString folder = settings ? settings->GetCDRipOutputFolder().trimmed() : QString();
  return folder.isEmpty() ? QString() : LumoraPaths::WithSlash(QDir::cleanPath(QDir(folder).absolutePath()));
}

} // namespace CDRipFormUnit_cpp

// The rename template the files of one check or one rip are named by.
struct TCDRipTemplateNaming
{
  TFRW_TemplateHandling Template;
  TParseObject Parse;
};

using namespace CDRipFormUnit_cpp;

// Builds the window and selects the drive, but loads no tracks itself. The last call starts the
// timer, and its first tick, once the event loop runs, finds the disc and fills the grid.
TCDRipForm::TCDRipForm(QWidget *Parent, const THost &Host)
    : TDialogBaseForm(Parent, QStringLiteral("CDRipForm")), FHost(Host)
{
  setWindowTitle(QStringLiteral("CD Ripper"));
  TopHeaderPanel()->SetTitle(QStringLiteral("CD Ripper"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("Select the tracks you would like to rip by checkmarking them in the leftmost column"));
  resize(760, 520);

  // FCddb is a plain pointer: either the host's object, which this form doesn't own, or the one
  // held by FOwnCddb. The rest of the form uses FCddb without caring which it is.
  FCddb = FHost.Cddb;
  if (!FCddb) {
    FOwnCddb = std::make_unique<TCddb>();
    FOwnCddb->InternalTOCRetrieve = true;
    FCddb = FOwnCddb.get();
  }

  auto *body = new QVBoxLayout(this);
  body->setContentsMargins(8, 72, 8, 8);
  auto *driveRow = new QHBoxLayout;
  driveRow->addWidget(new QLabel(QStringLiteral("Audio-CD Drive:"), this));
  AudioCDComboBox = new QComboBox(this);
  AudioCDComboBox->setObjectName(QStringLiteral("AudioCDComboBox"));
  driveRow->addWidget(AudioCDComboBox, 1);
  body->addLayout(driveRow);

  DataEnterFrame = new TDataEnterFrame(this);
  DataEnterFrame->setObjectName(QStringLiteral("DataEnterFrame"));
  DataEnterFrame->Loaders().SetCddb(FCddb);
  if (TRegLumora *settings = ripperSettings())
    DataEnterFrame->LoadColumnTemplate(settings->GetActiveCDRipTemplate(), 16);
  // The lengths come from the disc: the grid shows them even when the column template has no
  // length column.
  if (DataEnterFrame->IndexOfColumn(QStringLiteral("cn_length")) < 0) {
    // The length becomes the third column, or the last one when the template has fewer than two
    // columns.
    QList<TGridColumn> columns = DataEnterFrame->Model()->Columns();
    columns.insert(qMin(2, int(columns.size())), TGridColumn{QStringLiteral("cn_length"), 70, true});
    DataEnterFrame->Model()->SetColumns(columns);
  }
  DataEnterFrame->SetUsageMode(5);
  // The tracks are read from the disc: no file names to take tags from.
  DataEnterFrame->FN2TTBXSubmenuItem->menuAction()->setVisible(false);
  body->addWidget(DataEnterFrame, 1);

  QWidget *bottom = MakeGridHostPanel(this);
  auto *bottomRows = new QVBoxLayout(bottom);
  bottomRows->setContentsMargins(0, 0, 0, 0);
  bottomRows->setSpacing(0);
  BottomToolBar = new QToolBar(bottom);
  BottomToolBar->setObjectName(QStringLiteral("BottomToolBar"));
  BottomToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  AddGridSplitButton(BottomToolBar, DataEnterFrame->ApplyAction, {DataEnterFrame->ApplyDownAction});
  AddGridSplitButton(BottomToolBar, DataEnterFrame->AutoTrackAction, {DataEnterFrame->AutoTrackDownAction});
  BottomToolBar->addActions(
      {DataEnterFrame->CopyAction, DataEnterFrame->PasteAction, DataEnterFrame->CutAction, DataEnterFrame->UndoAction});
  BottomToolBar->addSeparator();
  OptionsAction = BottomToolBar->addAction(QStringLiteral("Options"));
  OptionsAction->setObjectName(QStringLiteral("OptionsAction"));
  DownloadAction = BottomToolBar->addAction(QStringLiteral("Download"));
  DownloadAction->setObjectName(QStringLiteral("DownloadAction"));
  DownloadAction->setEnabled(false);
  RefreshAction = BottomToolBar->addAction(QStringLiteral("Refresh"));
  RefreshAction->setObjectName(QStringLiteral("RefreshAction"));
  RefreshAction->setToolTip(QStringLiteral("Refresh"));
  bottomRows->addWidget(BottomToolBar);
  // The switches get a row of their own, so that the window shows them all.
  SettingsToolBar = new QToolBar(bottom);
  SettingsToolBar->setObjectName(QStringLiteral("SettingsToolBar"));
  SettingsToolBar->addWidget(new QLabel(QStringLiteral("Active Settings:  "), SettingsToolBar));
  SettingsToolBar->addActions({DataEnterFrame->SaveID3v1Action, DataEnterFrame->SaveLyrics3Action,
                               DataEnterFrame->AutoSortOrderAction, DataEnterFrame->UseCapitalizerAction});
  bottomRows->addWidget(SettingsToolBar);
  body->addWidget(bottom);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  RipButton = new QPushButton(QStringLiteral("Rip"), this);
  RipButton->setObjectName(QStringLiteral("RipButton"));
  RipButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(RipButton);
  buttons->addWidget(CancelButton);
  body->addLayout(buttons);
  DataEnterFrame->SetCancelButton(CancelButton);

  // accept ends in done, which is overridden below, so a press of Rip can be turned down there and
  // the window then stays open.
  connect(RipButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(OptionsAction, &QAction::triggered, this, [this] { OptionsActionExecute(); });
  connect(DownloadAction, &QAction::triggered, this, [this] {
    // Asked for by hand, an empty answer is told; the lookup that follows a new disc stays quiet.
    if (!DownloadActionExecute())
      MessageDlg(QStringLiteral("The CD-info plug-ins found no information about this disc."), mtInformation, mbOK);
  });
  connect(RefreshAction, &QAction::triggered, this, [this] {
    // The drives as they are now, one attached since included.
    FCddb->RefreshTOC();
    RefreshActionExecute();
    // Refresh is how a drive attached later is found: when there is still none, it says so.
    if (AudioCDComboBox->count() == 0)
      MessageDlg(QStringLiteral("No CD drive was found."), mtInformation, mbOK);
  });
  // The activated signal comes only from a choice by the user. Code that sets the index itself, as
  // RefreshActionExecute does, has to call AudioCDComboBoxChange afterwards.
  connect(AudioCDComboBox, &QComboBox::activated, this, [this] { AudioCDComboBoxChange(); });
  // Ticking a track, like any other edit of a cell, arrives as a data change. Together with the
  // reset, insert and remove signals this keeps the caption and the Download action in step with
  // the grid.
  connect(DataEnterFrame->Model(), &QAbstractItemModel::dataChanged, this, [this] { UpdateSelectionCaption(); });
  connect(DataEnterFrame->Model(), &QAbstractItemModel::modelReset, this, [this] { UpdateSelectionCaption(); });
  connect(DataEnterFrame->Model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateSelectionCaption(); });
  connect(DataEnterFrame->Model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateSelectionCaption(); });

  FDiscChangeTimer = new QTimer(this);
  FDiscChangeTimer->setInterval(kDiscChangeInterval);
  connect(FDiscChangeTimer, &QTimer::timeout, this, [this] { DiscChangeTimerTimer(); });

  TCDRipSettingsForm::CheckStoredVolume(FHost.Module);
  // The drives as they are now; later ticks read only the disc of the chosen drive.
  FCddb->RefreshTOC();
  // A path handed over by the host goes before the drive remembered from the last use.
  const QString pending = FHost.TakePendingRipPath ? FHost.TakePendingRipPath() : QString();
  if (!pending.isEmpty())
    FDriveIndex = FindDriveIndex(pending);
  else if (TRegLumora *settings = ripperSettings())
    FDriveIndex = settings->GetCDRipStoredCDIndex();
  DialogCreated();
  RefreshActionExecute();
}

// In Execute this runs after the rip, so the drive index is stored at the very end, whether the
// window was accepted or cancelled.
TCDRipForm::~TCDRipForm()
{
  FDiscChangeTimer->stop();
  FMediaWatch.Release();
  if (TRegLumora *settings = ripperSettings())
    settings->SetCDRipStoredCDIndex(FDriveIndex);
}

// The form lives on the stack past exec because the rip still needs its grid, its drive and its
// file list. By then the window is hidden.
void TCDRipForm::Execute(QWidget *Parent, const THost &Host)
{
  TCDRipForm form(Parent, Host);
  if (form.exec() == QDialog::Accepted)
    form.RipCDActionExecute();
}

// Finds the first drive whose device, or just the last part of it, occurs in the path, ignoring
// case. With the device "/dev/sr1", a path holding only "sr1" matches as well. Without a match the
// first drive is taken. Empty device names are skipped, since an empty string is contained in
// every path.
int TCDRipForm::FindDriveIndex(const QString &Path) const
{
  for (int i = 0; i < FCddb->DriveList.Drives.size(); ++i) {
    const QString device = FCddb->DriveList.Drives.at(i).Device;
    const QString last = QFileInfo(device).fileName();
    if ((!device.isEmpty() && Path.contains(device, Qt::CaseInsensitive)) ||
        (!last.isEmpty() && Path.contains(last, Qt::CaseInsensitive)))
      return i;
  }
  return 0;
}

// Fills the drive box from the list FCddb already holds; a caller that wants newly attached drives
// calls RefreshTOC first. The timer rests meanwhile, so that no tick meets a half-filled box.
void TCDRipForm::RefreshActionExecute()
{
  FDiscChangeTimer->stop();
  AudioCDComboBox->clear();
  for (const TCDDrive &drive : std::as_const(FCddb->DriveList.Drives))
    AudioCDComboBox->addItem(CDDriveCaption(drive));
  // The stored index may come from a time with more drives. With index 2 and two drives left, the
  // first one is chosen.
  if (FDriveIndex < 0 || FDriveIndex >= AudioCDComboBox->count())
    FDriveIndex = 0;
  AudioCDComboBox->setCurrentIndex(AudioCDComboBox->count() > 0 ? FDriveIndex : -1);
  AudioCDComboBoxChange();
  FDiscChangeTimer->start();
}

// Only selects the drive and starts watching its medium. The tracks follow at the next tick, when
// DiscChangeTimerTimer sees a disc id other than the last one.
void TCDRipForm::AudioCDComboBoxChange()
{
  const int index = AudioCDComboBox->currentIndex();
  if (index < 0) {
    FMediaWatch.Release();
    DataEnterFrame->Model()->ClearRows();
    UpdateSelectionCaption();
    return;
  }
  FCddb->SelectDrive(index);
  FMediaWatch.Watch(FCddb->CurrentDriveDevice());
}

// Nothing is reloaded while the disc id stays the same, so tags typed into the grid survive the
// ticks.
void TCDRipForm::DiscChangeTimerTimer()
{
  if (AudioCDComboBox->currentIndex() < 0)
    return;
  // The table of contents is read again only when the drive reports another disc.
  if (FMediaWatch.MediaChanged())
    FCddb->RereadTOC();
  const QString id = FCddb->GetCDInfo().DiscId;
  if (id != FLastDiscId) {
    // Remembered before the load, so that a disc that turns out to have no audio is not tried
    // again at each tick.
    FLastDiscId = id;
    OnDiscChanged();
  }
}

// Fills the grid when the first track of the disc is audio and empties it otherwise. The drive
// index is noted in both cases, for the destructor to store.
void TCDRipForm::OnDiscChanged()
{
  const int index = AudioCDComboBox->currentIndex();
  const QString device = FCddb->CurrentDriveDevice();
  if (index >= 0 && !device.isEmpty() && CDDriveAccess::IsAudioTrackOne(device)) {
    DataEnterFrame->Loaders().LoadAudioCDTracks(index, true);
    FDriveIndex = index;
    // The result is ignored on purpose: a lookup that finds nothing leaves the tracks as read from
    // the disc.
    DownloadActionExecute();
  } else {
    DataEnterFrame->Model()->ClearRows();
    if (index >= 0)
      FDriveIndex = index;
  }
  UpdateSelectionCaption();
}

// Returns false when there is no lookup, no track or no answer, and true once an answer has been
// handed to the grid's loader. Messages are left to the caller, because the same method serves the
// button and the automatic lookup.
bool TCDRipForm::DownloadActionExecute()
{
  if (!FHost.LookupAudioCD || DataEnterFrame->RowCount() == 0)
    return false;
  const QString answer = FHost.LookupAudioCD(AudioCDComboBox->currentText());
  if (answer.isEmpty())
    return false;
  setCursor(Qt::WaitCursor);
  DataEnterFrame->Loaders().SetPluginLoadSwitches(false, true);
  DataEnterFrame->Loaders().LoadPluginResult(answer, nullptr, true);
  unsetCursor();
  UpdateSelectionCaption();
  return true;
}

// Counts the checked rows afresh at each call instead of keeping a running number, so it can be
// called after any change of the grid.
void TCDRipForm::UpdateSelectionCaption()
{
  // The CD-info plug-ins are asked about the tracks of a disc: without one there is nothing to ask.
  DownloadAction->setEnabled(FHost.LookupAudioCD && DataEnterFrame->RowCount() > 0);
  int checked = 0;
  const int rows = DataEnterFrame->RowCount();
  for (int row = 0; row < rows; ++row)
    checked += DataEnterFrame->Model()->IsChecked(row) ? 1 : 0;
  TopHeaderPanel()->SetExtraCaption(
      checked == 0 ? QStringLiteral("No tracks selected for ripping")
                   : QStringLiteral("%1 of %2 tracks selected for ripping").arg(checked).arg(rows));
}

void TCDRipForm::OptionsActionExecute() { TCDRipSettingsForm::Execute(this, FHost.Module); }

// Tests the stored settings, not the controls of a window. The volume matters only when ripped
// files are to be added to the database; the output folder must exist in either case. With
// ShowMessages off the answer is the same, but silent.
bool TCDRipForm::checkVolumeAndFolder(bool ShowMessages) const
{
  TRegLumora *settings = ripperSettings();
  if (!settings)
    return false;
  if (settings->GetCDRipAddToDB() && !(FHost.Module && FHost.Module->VolumeExists(settings->GetCDRipAddToVol()))) {
    if (ShowMessages)
      MessageDlg(QStringLiteral("Please select a valid Volume to add your files to."), mtInformation, mbOK);
    return false;
  }
  const QString folder = settings->GetCDRipOutputFolder().trimmed();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    if (ShowMessages)
      MessageDlg(QStringLiteral("Please select a valid output folder."), mtInformation, mbOK);
    return false;
  }
  return true;
}

// The last gate before a rip. The first round explains what is wrong and opens the options once;
// the second round tests again without messages. If a setting is still unusable, the result is
// false and the user is back in the ripper window.
bool TCDRipForm::FormCloseQuery()
{
  bool mayClose = checkVolumeAndFolder(true) && TCDRipSettingsForm::CheckTools(true, FHost.Module);
  if (!mayClose) {
    OptionsActionExecute();
    mayClose = checkVolumeAndFolder(false) && TCDRipSettingsForm::CheckTools(false, FHost.Module);
  }
  if (!mayClose)
    return false;
  // Asked after the settings have passed, because the options may have changed the folder, the
  // format or the naming. Any answer but Yes keeps the window open.
  if (!TargetsAreFree() &&
      MessageDlg(
          QStringLiteral("One or more of the selected tracks already exists. \r\nWould you like to replace them?"),
          mtConfirmation, mbYes | mbNo, mrNo) != mrYes)
    return false;
  return true;
}

// Both buttons end here. Only an accept is checked; a cancel always closes the window.
void TCDRipForm::done(int Result)
{
  if (Result == QDialog::Accepted && !FormCloseQuery())
    return;
  TDialogBaseForm::done(Result);
}

void TCDRipForm::DialogHook1() { DataEnterFrame->CopyToExcelAction->trigger(); }
void TCDRipForm::DialogHook2() { DataEnterFrame->PasteFromClipboardAction->trigger(); }

// Builds the folder from artist and album below Root, which must end in a slash. With "/rips/",
// the artist "Band" and the album "Live" this gives "/rips/Band/Live/". The album artist goes
// before the track artist, and a disc of various artists gets one common folder, so its tracks are
// not scattered.
QString TCDRipForm::GetAlbumFolder(int Row, const QString &Root, bool VariousArtists) const
{
  QString artist;
  if (VariousArtists)
    artist = QStringLiteral("Various Artists");
  else {
    artist = DataEnterFrame->GetCellText(QStringLiteral("cn_albumartist"), Row).trimmed();
    if (artist.isEmpty())
      artist = DataEnterFrame->GetCellText(QStringLiteral("cn_artist"), Row).trimmed();
  }
  const QString album = DataEnterFrame->GetCellText(QStringLiteral("cn_album"), Row).trimmed();
  // The values go in through a single arg call, which replaces the places in one pass. With
  // chained calls, a "%3" inside an artist name would be taken for a place.
  return QStringLiteral("%1%2/%3/")
      .arg(Root, TVXAClassHelper::MakeFileNameComponent(artist, QStringLiteral("Unknown Artist")),
           TVXAClassHelper::MakeFileNameComponent(album, QStringLiteral("Unknown Album")));
}

// Loads the rename template once for a whole pass over the rows. FNaming is cleared first and set
// only after a complete load, so a null FNaming means that TargetName uses the default names. It
// must run before TargetName, or the names follow an earlier state of the settings.
void TCDRipForm::PrepareNaming()
{
  FNaming.reset();
  TRegLumora *settings = ripperSettings();
  if (!settings || !settings->GetCDRipUseFRW())
    return;
  const QString file = settings->GetActiveCDRipFRWTemplate();
  if (file.isEmpty() || !QFileInfo::exists(file))
    return;
  auto naming = std::make_unique<TCDRipTemplateNaming>();
  try {
    naming->Template.LoadFromFile(file);
  } catch (const EFRWTemplate &Error) {
    LogMessage(QStringLiteral("Ripping: the rename template %1 cannot be used (%2); the default names apply")
                   .arg(file, QString::fromUtf8(Error.what())),
               llWarning);
    return;
  }
  naming->Template.Template.DestinationDir = rootFolder();
  naming->Parse.LoadCharacterReplacements();
  naming->Parse.PrepareFor(naming->Template.Template);
  FNaming = std::move(naming);
}

// Needs a loaded FNaming. An empty result means that the template gave no name for this row, and
// the file then keeps the name it was ripped under.
QString TCDRipForm::templateTargetName(int Row, const QString &Root, const QString &Extension,
                                       bool VariousArtists) const
{
  // The values are the row's, which are the tags the ripped file gets; the running number counts
  // the checked rows, as the file list does. The row is
  // held as an ID3v2 tag, the form the ripped file's tags come from.
  TVXAAudioFile audio;
  audio.ForceMPEGFileType();
  TAddCustomDBItemHelper record;
  DataEnterFrame->Files().WriteRowToAudioFile(Row, audio, false, TLockedFields{}, record);
  // With rows 0, 2 and 4 checked, row 4 gets the number 3.
  int number = 1;
  for (int row = 0; row < Row; ++row)
    if (DataEnterFrame->Model()->IsChecked(row))
      ++number;
  // The track number has at least two digits: row 2 in "/rips/" gives "/rips/Track03.flac" for
  // FLAC.
  const QString ripped = Root + QString::asprintf("Track%.2d", Row + 1) + Extension;
  TParseObject &parse = FNaming->Parse;
  parse.SetFieldValues(audio, ripped, number);
  const QString name = parse.BuildFileName(FNaming->Template.Template);
  if (name.isEmpty())
    return QString();
  // A template with folder fields decides the folders itself, below Root. Otherwise its name goes
  // into the usual artist and album folder.
  const QString folder = FNaming->Template.HasDirFields() ? Root + parse.BuildFolderPath(FNaming->Template.Template)
                                                          : GetAlbumFolder(Row, Root, VariousArtists);
  return folder + name + Extension;
}

// The full final path of a row, or an empty string when there is no root, no name or no place
// below the root for it. Checking and renaming both use this method, so the file the user is asked
// about is the one that is replaced later.
QString TCDRipForm::TargetName(int Row, const QString &Root, const QString &Extension, bool VariousArtists) const
{
  if (Root.isEmpty())
    return QString();
  QString target;
  if (FNaming)
    target = templateTargetName(Row, Root, Extension, VariousArtists);
  else {
    const QString artist = DataEnterFrame->GetCellText(QStringLiteral("cn_artist"), Row).trimmed();
    const QString title = DataEnterFrame->GetCellText(QStringLiteral("cn_title"), Row).trimmed();
    // A track number typed into the grid is used when it is 1 or more; otherwise the position on
    // the disc counts.
    int number = DataEnterFrame->GetCellInteger(QStringLiteral("cn_currenttrack"), Row);
    if (number < 1)
      number = Row + 1;
    // Track 3 with no artist and the title "Intro" becomes "03. Unknown Artist - Intro" before the
    // extension is added.
    const QString file =
        TVXAClassHelper::MakeFileNameComponent(
            QString::asprintf("%.2d. ", number) + (artist.isEmpty() ? QStringLiteral("Unknown Artist") : artist) +
                QStringLiteral(" - ") + (title.isEmpty() ? QStringLiteral("Unknown Title") : title),
            QString()) +
        Extension;
    target = GetAlbumFolder(Row, Root, VariousArtists) + file;
  }
  if (target.isEmpty())
    return QString();
  // Cleaning resolves ".." before the comparison: with the root "/rips/", "/rips/../x" becomes
  // "/x" and is refused. The slash at the end of the root matters too, as "/rips-old/x" would
  // otherwise pass.
  target = QDir::cleanPath(target);
  // The name is made of tag values: it must stay below the output folder whatever they hold.
  return target.startsWith(Root) && target.size() > Root.size() ? target : QString();
}

// Looks for final names that exist on disk already, among the checked rows only. Rows without a
// valid target are passed over, because renaming leaves their files alone.
bool TCDRipForm::TargetsAreFree()
{
  TRegLumora *settings = ripperSettings();
  const QString root = rootFolder();
  const QString extension = formatExtension(settings ? settings->GetCDRipLastFormat() : efWAV);
  const bool various = DataEnterFrame->HasDifferentArtists();
  PrepareNaming();
  for (int row = 0; row < DataEnterFrame->RowCount(); ++row) {
    if (!DataEnterFrame->Model()->IsChecked(row))
      continue;
    const QString target = TargetName(row, root, extension, various);
    if (!target.isEmpty() && QFileInfo::exists(target))
      return false;
  }
  return true;
}

// Entry i of FFileList belongs to grid row FRows[i]. With rows 0 and 2 checked, the list holds
// tracks 1 and 3 and FRows holds 0 and 2. Code that adds or drops entries must change both lists,
// or files get the names of other tracks.
void TCDRipForm::buildFileList()
{
  FFileList.Clear();
  FRows.clear();
  const QString device = FCddb->CurrentDriveDevice();
  for (int row = 0; row < DataEnterFrame->RowCount(); ++row) {
    if (!DataEnterFrame->Model()->IsChecked(row))
      continue;
    FFileList.AddFile(CDDriveAccess::TrackLocator(device, row + 1), -1, true);
    FRows.append(row);
  }
}

// Runs the whole rip and returns after the outcome has been shown. The order counts: the tags are
// saved from the grid before the thread starts, and renaming waits until the thread is gone.
void TCDRipForm::RipCDActionExecute()
{
  FDiscChangeTimer->stop();
  FOutcomeText.clear();
  FRippedFiles.clear();
  buildFileList();
  if (FFileList.GetCount() == 0)
    return;
  // Decided once for the disc and handed on to the renaming, so that the tracks share one kind of
  // album folder.
  const bool various = DataEnterFrame->HasDifferentArtists();
  FErrors = false;
  FErrorText.clear();
  DataEnterFrame->Files().SaveToTagBackupFiles(TLockedFields{}, &FFileList);

  TEncodeParams params;
  {
    // The settings window is created without being shown, just to turn the stored settings into
    // parameters. The block ends its life before the progress window appears.
    const TCDRipSettingsForm settingsForm(nullptr, FHost.Module);
    params = settingsForm.EncodeSettingsFrame->MakeParams();
  }
  params.OutputFolder = rootFolder();
  params.FileList.Assign(FFileList, false);
  params.ApplyTagFiles = true;
  params.TempTrackFiles = false;
  params.ReplaceExisting = false;

  FAborted = false;
  FLastStage = 0;
  FFileCount = FFileList.GetCount();
  TTranscodeProgressForm progress(parentWidget() ? parentWidget() : this);
  progress.SetRippingCaption();
  progress.ProgressBar1->setRange(0, FFileCount);
  progress.ProgressBar2->setRange(0, 101);
  FProgressForm = &progress;
  // The handlers are set before Start, so that no early report is lost.
  FWaitThread = std::make_unique<TEncodeWaitThread>(params);
  FWaitThread->SetProgressEvent([this](const TEncodeProgress &Progress) { handleProgress(Progress); });
  FWaitThread->SetDoneEvent([this] { handleJobDone(); });
  connect(progress.CancelButton, &QPushButton::clicked, this, [this] { AbortRipActionExecute(); });
  LogMessage(QStringLiteral("Ripping %1 tracks").arg(FFileCount), llBegin);
  FWaitThread->Start();
  // Blocks in the progress window's own event loop until handleJobDone accepts it.
  progress.exec();
  FWaitThread.reset();
  // The progress window is a local object, so the pointer must not outlive this call.
  FProgressForm = nullptr;
  LogMessage(FAborted ? QStringLiteral("Ripping aborted") : QStringLiteral("Ripping done"), llEnd);

  // After an abort or an error the files keep the names they were ripped under, and nothing is
  // added to the library.
  if (!FAborted && !FErrors) {
    renameRippedFiles(various);
    if (TRegLumora *settings = ripperSettings(); settings && settings->GetCDRipAddToDB())
      addToLibrary();
  }
  // The abort is tested first, so a cancelled rip is reported as such even when the thread has
  // collected errors too.
  if (FAborted)
    showOutcome(QStringLiteral("CD Ripping aborted."), false);
  else if (FErrors)
    showOutcome(QStringLiteral("%1 files ripped with errors: \r\r%2").arg(FFileCount).arg(FErrorText), true);
  else
    showOutcome(QStringLiteral("%1 files ripped successfully.").arg(FFileCount), false);
}

void TCDRipForm::showOutcome(const QString &Text, bool Error)
{
  FOutcomeText = Text;
  MessageDlg(Text, Error ? mtError : mtInformation, mbOK);
}

// The rip goes on while the question is open; the thread is told to stop only after a Yes. Its
// pointer is tested again because the question runs an event loop, in which other handlers can
// act.
void TCDRipForm::AbortRipActionExecute()
{
  if (!FWaitThread)
    return;
  if (MessageDlg(QStringLiteral("Abort CD-ripping?"), mtConfirmation, mbYes | mbNo, mrNo) != mrYes)
    return;
  FAborted = true;
  if (FWaitThread)
    FWaitThread->Abort();
}

void TCDRipForm::handleProgress(const TEncodeProgress &Progress)
{
  TTranscodeProgressForm *form = FProgressForm;
  if (!form)
    return;
  // The layout changes once, at the first report of a new stage. The values further down are set
  // at every report.
  if (Progress.Stage != FLastStage) {
    FLastStage = Progress.Stage;
    if (Progress.Stage == esReplayGain) {
      for (QWidget *widget :
           std::initializer_list<QWidget *>{form->ProgressBar2, form->CurrentFileLabel, form->Label4, form->Label5})
        widget->hide();
      form->Label2->setText(QStringLiteral("Normalizing files"));
    } else if (Progress.Stage == esApplyingTagFiles) {
      form->Label2->setText(QStringLiteral("Converting tags"));
      form->ProgressBar2->setRange(0, FFileCount);
      form->Label4->hide();
    }
  }
  // Reports count items from 1 and the list counts from 0. An item outside the list gives an empty
  // label instead of a bad access.
  const QString track = Progress.CurrentItem >= 1 && Progress.CurrentItem <= FFileList.GetCount()
                            ? FFileList.GetFileName(Progress.CurrentItem - 1)
                            : QString();
  if (Progress.Stage == esEncoding) {
    form->ProgressBar1->setValue(Progress.CurrentItem);
    form->Label2->setText(QStringLiteral("Ripping file %1 of %2").arg(Progress.CurrentItem).arg(FFileCount));
    form->ProgressBar2->setValue(Progress.Percent);
    form->Label5->setText(track);
    form->Label4->setText(
        QStringLiteral("%1 of %2, %3% done").arg(Progress.PositionTime, Progress.TotalTime).arg(Progress.Percent));
  } else if (Progress.Stage == esApplyingTagFiles) {
    form->ProgressBar2->setValue(Progress.CurrentItem);
    form->Label5->setText(track);
  }
  emit ProgressShown();
}

// Takes the results over while the thread object still exists, then closes the progress window,
// which lets RipCDActionExecute go on.
void TCDRipForm::handleJobDone()
{
  if (FWaitThread) {
    if (!FWaitThread->Errors.isEmpty()) {
      FErrors = true;
      FErrorText = FWaitThread->Errors.join(QLatin1Char('\n'));
    }
    // Output i belongs to list entry i. The track locator stays as the old name and the written
    // file becomes the new one, which renameRippedFiles reads next. An empty output leaves its
    // entry as it was.
    const QStringList outputs = FWaitThread->ItemOutputs;
    for (int i = 0; i < outputs.size() && i < FFileList.GetCount(); ++i)
      if (!outputs.at(i).isEmpty())
        FFileList.SetFileNames(i, FFileList.GetFileName(i), outputs.at(i));
  }
  if (FProgressForm)
    FProgressForm->accept();
}

// Moves each ripped file to the name TargetName gives and creates missing folders on the way. A
// file without a target, or one that cannot be moved, keeps its ripped name and stays in the list,
// so the library still learns where it is.
void TCDRipForm::renameRippedFiles(bool VariousArtists)
{
  const QString root = rootFolder();
  PrepareNaming();
  for (int i = 0; i < FFileList.GetCount() && i < FRows.size(); ++i) {
    const QString ripped = FFileList.GetFileName(i);
    // The extension comes from the file that was really written, not from the format setting.
    const QString target = TargetName(FRows.at(i), root, QLatin1Char('.') + QFileInfo(ripped).suffix(), VariousArtists);
    QString final = ripped;
    if (!target.isEmpty() && QDir().mkpath(QFileInfo(target).absolutePath())) {
      // The user agreed to replacing an existing file when the window closed: one rename, so that
      // the name holds the old or the new file at every moment.
      const bool moved = QFileInfo::exists(target) ? ::rename(QFile::encodeName(ripped).constData(),
                                                              QFile::encodeName(target).constData()) == 0
                                                   : LumoraFileOps::MoveNoReplace(ripped, target);
      if (moved)
        final = target;
      else
        LogMessage(QStringLiteral("Ripping: %1 could not be moved to %2").arg(ripped, target), llError);
    }
    FFileList.SetFileNames(i, FFileList.GetOldFileName(i), final);
    FRippedFiles.append(final);
  }
}

// Runs after the renaming, since both the file list and FRippedFiles must hold the final paths by
// then.
void TCDRipForm::addToLibrary()
{
  TRegLumora *settings = ripperSettings();
  if (!settings || !FHost.Module || FRippedFiles.isEmpty())
    return;
  const int volume = settings->GetCDRipAddToVol();
  const QString root = rootFolder();
  // The output folder becomes a root path of the volume the files are added to, unless a volume
  // covers it already.
  bool unmatched = false;
  // The "x" stands for some file in the folder; only the path is asked about, so no such file has
  // to exist.
  FHost.Module->GetVolumeIdForFile(root + QStringLiteral("x"), unmatched);
  if (unmatched)
    FHost.Module->SetVolumePaths(root, volume);
  if (FHost.AddToDatabase)
    FHost.AddToDatabase(FFileList, QFileInfo(FRippedFiles.constFirst()).absolutePath(), volume);
}
