/*
 * Runs a dialog in which the tags of many files are edited as a grid, with tool bars for filling
 * rows, downloading track information and playing the focused file. Files are collected in FFiles
 * first, then LoadFiles hands that same list to the grid frame and fills the rows, and ApplyTags
 * writes them back. A row number is also used as an index into FFiles, so the two must stay in
 * step. Changes of the selection update the file name box, the Play action and the header caption.
 * The window's place is read from the settings at the first show and stored again by the
 * destructor.
 */
#include "tageditor/FileListTaggerFormUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraEventWatchUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameLoadersUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/dialogs/FormSettingsUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/ScreenPlacementUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/trees/VirtualButtonTree.h"
#include "ui/look/XPThemeColorsUnit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace FileListTaggerForm {

// The starting size, and also what StoredPlace falls back on when a stored width or height cannot
// be used.
constexpr int kDesignedWidth = 592;
constexpr int kDesignedHeight = 442;
// The options dialog's page of the tag editors.
constexpr int kTaggerOptionsPage = 8;

// Texts 1 to 3 complete the header caption (after loading, with a selection, without one), and
// text 4 is the question asked before closing.
QString sheetText(int Index) { return TLumoraTranslationEngine::GetInstance().GetTagEditorSpreadSheetString(Index); }

// Null when there is no global object, no player, or a player of another class, so each caller
// tests the result.
TPlayerGuardView *currentPlayer()
{
  return L2Global() ? dynamic_cast<TPlayerGuardView *>(L2Global()->GetPlayer()) : nullptr;
}

} // namespace FileListTaggerForm

using namespace FileListTaggerForm;

TFileListTaggerForm::TFileListTaggerForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("FileListTaggerForm"))
{
  setWindowTitle(QStringLiteral("Tag Editor (Spreadsheet Mode)"));
  resize(kDesignedWidth, kDesignedHeight);
  TopHeaderPanel()->SetTitle(QStringLiteral("Tag Editor (Spreadsheet Mode)"));
  // Below the header panel.
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);

  // F1: the spreadsheet window's page of the help.
  setProperty("HelpContext", HelpContext);
  auto *help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this,
          [] { QDesktopServices::openUrl(TTagEditorWizardDialog::HelpPage(HelpContext)); });

  FFrame = new TDataEnterFrame(this);
  FFrame->LoadColumnTemplate(FormSettings().GetActiveCustomFileTemplate(), gtkSpreadsheet);
  FFrame->SetUsageMode(demFiles);
  FFrame->AddTrackAction->setVisible(false);
  FFrame->RemoveTrackAction->setVisible(false);
  // The callback uses FFileName and FPlayAction, which are created further down, so nothing
  // between here and there may change the selection.
  FFrame->SetOnSelectionChange([this] { selectionChanged(); });
  layout->addWidget(FFrame, 1);

  QWidget *bottom = MakeGridHostPanel(this);
  auto *bottomLayout = new QVBoxLayout(bottom);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Filename:"), bottom));
  FFileName = new QLineEdit(QStringLiteral("<No file selected>"), bottom);
  FFileName->setObjectName(QStringLiteral("FileNameEdit"));
  FFileName->setReadOnly(true);
  nameRow->addWidget(FFileName, 1);
  bottomLayout->addLayout(nameRow);

  FTools = new QToolBar(bottom);
  FTools->setObjectName(QStringLiteral("SpreadsheetToolBar"));
  FTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FOptionsAction = FTools->addAction(QStringLiteral("Options"));
  FOptionsAction->setObjectName(QStringLiteral("OptionsAction"));
  // Stays disabled until SetOptionsWindow supplies a function to call.
  FOptionsAction->setEnabled(false);
  connect(FOptionsAction, &QAction::triggered, this, [this] {
    if (FShowOptions)
      FShowOptions(kTaggerOptionsPage);
  });
  AddGridSplitButton(FTools, FFrame->ApplyAction, {FFrame->ApplyDownAction});
  AddGridSplitButton(FTools, FFrame->AutoTrackAction, {FFrame->AutoTrackDownAction});
  // "Download" asks the information plug-ins for the tracks of the files or of the disc.
  auto *downloadMenu = new QMenu(this);
  downloadMenu->setObjectName(QStringLiteral("DownloadMenu"));
  FDownloadTracksAction = downloadMenu->addAction(QStringLiteral("Track Information"), this, [this] { Download(4); });
  FDownloadTracksAction->setObjectName(QStringLiteral("DownloadTracksAction"));
  FDownloadCDAction = downloadMenu->addAction(QStringLiteral("Audio CD Information"), this, [this] { Download(5); });
  FDownloadCDAction->setObjectName(QStringLiteral("DownloadAudioCDAction"));
  // Where the plug-ins that answer those two come from, offered also while none is installed.
  downloadMenu->addSeparator();
  FGetPluginsAction =
      downloadMenu->addAction(QStringLiteral("Download Plugins..."), this, [] { OpenPluginDownloadPage(); });
  FGetPluginsAction->setObjectName(QStringLiteral("GetPluginsAction"));
  FDownloadAction = new QAction(QStringLiteral("Download"), this);
  FDownloadAction->setObjectName(QStringLiteral("DownloadAction"));
  FDownloadAction->setMenu(downloadMenu);
  FDownloadAction->setToolTip(
      QStringLiteral("Download track information (no information plug-in is installed: Download Plugins...)"));
  FTools->addAction(FDownloadAction);
  // The action has no handler of its own, so a click on its button has to open the menu at once.
  if (auto *button = qobject_cast<QToolButton *>(FTools->widgetForAction(FDownloadAction)))
    button->setPopupMode(QToolButton::InstantPopup);
  // Starts with no lookups, which disables both download items. It has to come after the actions
  // are created, and it leaves the tool tip set above in place, because only a lookup that is
  // present replaces it.
  SetDownloadLookups({});
  // The grid's "Filename to Tag" submenu: the rows' values read out of their files' names.
  FTools->addAction(FFrame->FN2TTBXSubmenuItem->menuAction());
  if (auto *button = qobject_cast<QToolButton *>(FTools->widgetForAction(FFrame->FN2TTBXSubmenuItem->menuAction())))
    button->setPopupMode(QToolButton::InstantPopup);
  FTools->addSeparator();
  FTools->addAction(FFrame->UndoAction);
  FTools->addAction(FFrame->SubtrackEditorAction);
  FTools->addSeparator();
  QAction *play = FTools->addAction(QStringLiteral("Play"));
  play->setObjectName(QStringLiteral("PlayAction"));
  connect(play, &QAction::triggered, this, [this] { playFocused(); });
  FPlayAction = play;
  play->setEnabled(false);
  QAction *pause = FTools->addAction(QStringLiteral("Pause"));
  pause->setObjectName(QStringLiteral("PauseAction"));
  // The player is looked up at each click instead of being kept, so the action does nothing when
  // there is none at that moment.
  connect(pause, &QAction::triggered, this, [] {
    if (TPlayerGuardView *player = currentPlayer())
      player->TogglePause();
  });
  QAction *stop = FTools->addAction(QStringLiteral("Stop"));
  stop->setObjectName(QStringLiteral("StopAction"));
  connect(stop, &QAction::triggered, this, [] {
    if (TPlayerGuardView *player = currentPlayer())
      player->Stop();
  });
  // Pause and Stop act on a track that plays or stands paused.
  const auto followPlayer = [pause, stop] {
    const TPlayerGuardView *player = currentPlayer();
    const bool active = player && (player->IsPlaying() || player->IsPaused());
    pause->setEnabled(active);
    stop->setEnabled(active);
  };
  WatchPlayer(this, followPlayer);
  // Called once by hand so that Pause and Stop start in the right state without waiting for a
  // player event. The lambda holds copies of the two action pointers, so it stays usable after the
  // constructor returns.
  followPlayer();
  bottomLayout->addWidget(FTools);
  // The switches on a line of their own, so that the narrow window shows them all.
  auto *switches = new QToolBar(bottom);
  switches->setObjectName(QStringLiteral("SettingsToolBar"));
  switches->setToolButtonStyle(Qt::ToolButtonTextOnly);
  switches->addWidget(new QLabel(QStringLiteral("Active Settings:"), switches));
  switches->addAction(FFrame->SaveID3v1Action);
  switches->addAction(FFrame->SaveLyrics3Action);
  switches->addAction(FFrame->AutoSortOrderAction);
  bottomLayout->addWidget(switches);
  layout->addWidget(bottom);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(FButtons);
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  FFrame->SetCancelButton(FButtons->button(QDialogButtonBox::Cancel));
  // Tab inside an open cell editor ends the edit there and moves on, as the grid does.
  FFrame->Grid()->installEventFilter(this);
  TLumoraTranslationEngine::GetInstance().TranslateFrame(FFrame, FFrame->objectName());
  DialogCreated();
}

TFileListTaggerForm::~TFileListTaggerForm()
{
  TRegLumora &settings = FormSettings();
  // FPlaced is false for a window that was never shown, and then the stored settings stay
  // untouched. The geometry of a minimized or maximized window is not stored either, so the last
  // normal size remains for the next time.
  if (FPlaced && !isMinimized() && !isMaximized()) {
    const QRect place = geometry();
    // A window at 100, 50 of size 800 by 600 is stored as "100|50|800|600|". StoredPlace reads the
    // first four parts, so the empty one after the last bar does no harm.
    settings.SetTESMSize(
        QStringLiteral("%1|%2|%3|%4|").arg(place.left()).arg(place.top()).arg(place.width()).arg(place.height()));
  }
  if (FPlaced)
    settings.SetTESMMaximized(isMaximized());
}

// Only collects the file and always reports true; the rows are filled later by LoadFiles.
bool TFileListTaggerForm::AddFile(const QString &FileName, qint32 DatabaseId)
{
  FFiles.AddFile(FileName, DatabaseId, false);
  return true;
}

bool TFileListTaggerForm::LoadFiles()
{
  // The frame gets a pointer to the member list, not a list of its own, so form and frame work on
  // the same files. It is set before the rows are loaded.
  FFrame->SetFileList(&FFiles);
  try {
    FFrame->Files().LoadFilesIntoRows(FFiles);
  } catch (const std::exception &Error) {
    const QString message = QStringLiteral("The tags could not be loaded: %1").arg(QString::fromUtf8(Error.what()));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  // Reached only when the load threw nothing; after a failure the header keeps its earlier
  // caption.
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("%1 %2").arg(FFiles.GetCount()).arg(sheetText(1)));
  return true;
}

// When the window has been closed with OK, done() has already ended an open cell edit, so the text
// typed last is among the rows written here.
bool TFileListTaggerForm::ApplyTags() { return FFrame->Files().ApplyToFiles(); }

void TFileListTaggerForm::SetOptionsWindow(std::function<bool(int Page)> Show)
{
  FShowOptions = std::move(Show);
  FOptionsAction->setEnabled(bool(FShowOptions));
}

void TFileListTaggerForm::SetDownloadLookups(TDownloadLookups Lookups)
{
  FLookups = std::move(Lookups);
  // An empty std::function converts to false, so an item is enabled exactly when its lookup can be
  // called.
  FDownloadTracksAction->setEnabled(bool(FLookups.Tracks));
  FDownloadCDAction->setEnabled(bool(FLookups.AudioCD));
  if (FLookups.Tracks || FLookups.AudioCD)
    FDownloadAction->setToolTip(QStringLiteral("Download track information"));
}

bool TFileListTaggerForm::OpenPluginDownloadPage() { return TL2Global::ShellOpen(TL2Global::GetDownloadURL()); }

void TFileListTaggerForm::DownloadQuery(QString &Artist, QString &Album, TTrackInputInformation &Input) const
{
  // A negative index, meaning no focus, becomes 0, so the first row supplies artist and album.
  const int focused = std::max(FFrame->GetFocusedIndex(), 0);
  Artist = FFrame->GetCellText(QStringLiteral("cn_albumartist"), focused);
  if (Artist.isEmpty())
    Artist = FFrame->GetCellText(QStringLiteral("cn_artist"), focused);
  Album = FFrame->GetCellText(QStringLiteral("cn_album"), focused);
  QList<int> rows;
  for (const QModelIndex &index : FFrame->Grid()->selectionModel()->selectedRows())
    rows << index.row();
  // The selection model promises no order, so the rows are sorted to send the files in grid order:
  // rows 5 and 2 are asked for as 2, 5.
  std::sort(rows.begin(), rows.end());
  // A single selected row is treated like no selection and the query covers all rows. With 12
  // files, selecting row 3 alone still asks for rows 0 to 11, while selecting rows 3 and 4 asks
  // for just those two.
  if (rows.size() < 2) {
    rows.clear();
    // Bounded by both counts, so a row without a file and a file without a row are left out.
    for (int row = 0; row < FFrame->RowCount() && row < FFiles.GetCount(); ++row)
      rows << row;
  }
  QStringList names, lengths;
  for (const int row : std::as_const(rows)) {
    // Names and lengths are parallel lists: the same position in both belongs to the same file.
    // That is why a length below zero is sent as 0 and not dropped, for example "a.mp3|b.mp3" with
    // "200|0".
    names << FFiles.GetFileName(row);
    lengths << QString::number(std::max(FFrame->GetCellInteger(QStringLiteral("cn_length"), row), 0));
  }
  Input.FileNames = names.join(QLatin1Char('|'));
  Input.TrackLengths = lengths.join(QLatin1Char('|'));
}

bool TFileListTaggerForm::Download(int Kind)
{
  // Ends an open cell edit first, so that DownloadQuery reads the value just typed and the load
  // does not run under an open editor.
  FFrame->EndCellEdit();
  QString result;
  if (Kind == 4 && FLookups.Tracks) {
    QString artist, album;
    TTrackInputInformation input;
    DownloadQuery(artist, album, input);
    if (input.FileNames.isEmpty())
      return false;
    // The number of files is the number of bars plus one. 99 files give 98 bars and pass; 100
    // files give 99 bars, reach MaxDownloadTracks and are refused, which is why the message names
    // 99 as the limit.
    if (input.FileNames.count(QLatin1Char('|')) + 1 >= MaxDownloadTracks) {
      MessageDlg(QStringLiteral("Track information can be asked for at most %1 files at a time. Select fewer rows.")
                     .arg(MaxDownloadTracks - 1),
                 mtInformation, mbOK);
      return false;
    }
    result = FLookups.Tracks(artist, album, input);
  } else if (Kind == 5 && FLookups.AudioCD) {
    result = FLookups.AudioCD();
  } else {
    // Taken for an unknown kind and also for a known kind whose lookup is not set.
    return false;
  }
  if (result.trimmed().isEmpty())
    return false;
  // The rows stay as many as the files, whatever the result holds.
  FFrame->Loaders().SetPluginLoadSwitches(false, true);
  try {
    FFrame->Loaders().LoadPluginResult(result, &FFiles, false);
  } catch (const std::exception &Error) {
    // The switches are meant for this one load, so they are reset here as well as after success;
    // otherwise a result that cannot be read would leave them on for the next load.
    FFrame->Loaders().SetPluginLoadSwitches(false, false);
    const QString message =
        QStringLiteral("The downloaded information could not be read: %1").arg(QString::fromUtf8(Error.what()));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  FFrame->Loaders().SetPluginLoadSwitches(false, false);
  FFrame->Grid()->viewport()->update();
  return true;
}

void TFileListTaggerForm::selectionChanged()
{
  const QString file = FFrame->GetFocusedFileName();
  FFileName->setText(file.isEmpty() ? QStringLiteral("<No file selected>") : file);
  // Play takes the focused file.
  FPlayAction->setEnabled(!file.isEmpty() && !TVXAClassHelper::IsCDTrackFile(file));
  // The last number in the caption is the position of the focused row counted from 1, not the
  // number of selected rows: with the focus on index 4 of 12 files, the numbers shown are 12 and
  // 5.
  const QModelIndexList selected = FFrame->Grid()->selectionModel()->selectedRows();
  if (selected.isEmpty())
    TopHeaderPanel()->SetInfoCaption(QStringLiteral("%1 %2").arg(FFiles.GetCount()).arg(sheetText(3)));
  else
    TopHeaderPanel()->SetInfoCaption(
        QStringLiteral("%1 %2 %3").arg(FFiles.GetCount()).arg(sheetText(2)).arg(FFrame->GetFocusedIndex() + 1));
}

void TFileListTaggerForm::playFocused()
{
  const QString file = FFrame->GetFocusedFileName();
  // Repeats the conditions under which selectionChanged enables Play, so the outcome does not
  // depend on the action's state.
  if (file.isEmpty() || TVXAClassHelper::IsCDTrackFile(file))
    return;
  if (TPlayerGuardView *player = currentPlayer())
    player->Play(file);
}

std::optional<QRect> TFileListTaggerForm::StoredPlace(const QString &Stored, const QList<QRect> &Screens)
{
  if (Stored.isEmpty())
    return std::nullopt;
  const QStringList parts = Stored.split(QLatin1Char('|'));
  int numbers[4] = {0, 0, kDesignedWidth, kDesignedHeight};
  // Missing and unreadable parts keep their defaults, each on its own: "10|x|800" gives left 10,
  // top 0, width 800 and height 442.
  for (int i = 0; i < 4 && i < parts.size(); ++i) {
    bool ok = false;
    const int value = parts.at(i).trimmed().toInt(&ok);
    if (ok)
      numbers[i] = value;
  }
  // A window at the screen's edge (left or top 0) keeps its place.
  if (numbers[2] <= 0)
    numbers[2] = kDesignedWidth;
  // A number that reads well can still be no usable size, so zero or a negative value also takes
  // the default.
  if (numbers[3] <= 0)
    numbers[3] = kDesignedHeight;
  return ClampRectToScreens(QRect(numbers[0], numbers[1], numbers[2], numbers[3]), Screens);
}

void TFileListTaggerForm::showEvent(QShowEvent *Event)
{
  TDialogBaseForm::showEvent(Event);
  // A window can be shown more than once; only the first show places it, so hiding and showing it
  // again keeps where the user put it.
  if (FActivated)
    return;
  FActivated = true;
  FPlaced = true;
  // The normal place is set before the window may be maximized below, so that restoring it returns
  // to this rectangle. fitColumns runs only when no place is stored.
  if (const std::optional<QRect> place = StoredPlace(FormSettings().GetTESMSize(), AvailableScreenAreas())) {
    resize(place->size());
    move(place->topLeft());
  } else {
    fitColumns();
  }
  if (FormSettings().GetTESMMaximized())
    showMaximized();
}

// The first time, the window grows to show every column of the grid, as far as the screen lets it.
void TFileListTaggerForm::fitColumns()
{
  QTreeView *grid = FFrame->Grid();
  const QHeaderView *header = grid->header();
  int columns = 0;
  for (int i = 0; i < header->count(); ++i)
    if (!header->isSectionHidden(i))
      columns += header->sectionSize(i);
  // The width the columns lack, with room for the vertical scroll bar and 2 pixels to spare.
  // Columns of 900 in a viewport of 560 with a scroll bar of 17 lack 900 - 560 + 17 + 2 = 359.
  const int missing = columns - grid->viewport()->width() + grid->verticalScrollBar()->sizeHint().width() + 2;
  if (missing <= 0)
    return;
  const QScreen *screen = this->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width() + missing, height());
  // At most nine tenths of the screen's width is used. A window of 592 that lacks 359 wants 951: a
  // screen 1920 wide allows 1728, so it gets 951, while one 1000 wide holds it to 900.
  const int wanted = std::min(width() + missing, area.width() * 9 / 10);
  // The screen limit can fall below the present width; the window is then left as it is, since
  // this method only widens.
  if (wanted <= width())
    return;
  resize(wanted, height());
  // Centred across the screen, while the vertical position is kept unless it lies above the usable
  // area.
  move(area.left() + (area.width() - wanted) / 2, std::max(area.top(), y()));
}

bool TFileListTaggerForm::eventFilter(QObject *Watched, QEvent *Event)
{
  // The type is tested before the cast, since only a key event may be read as one. Shift+Tab
  // arrives as Key_Backtab and is not caught here.
  if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Tab)
    if (TLumoraSession *session = TLumoraSession::GetSession(); session && session->ActiveEditControl()) {
      // The edit is ended before the grid takes the focus, and returning true keeps the grid from
      // handling the same key again. With no cell editor active, Tab goes its usual way through
      // the base class.
      FFrame->EndCellEdit();
      FFrame->Grid()->setFocus();
      return true;
    }
  return TDialogBaseForm::eventFilter(Watched, Event);
}

void TFileListTaggerForm::done(int Result)
{
  // OK, Cancel, Escape and the window's close button all end up here through QDialog. Only a
  // rejection asks for confirmation, and any answer but yes returns before the base class is
  // called, which leaves the window open with its rows unchanged.
  if (Result == QDialog::Rejected &&
      DSAMessageDlgEx(sheetText(4), mtConfirmation, mbYes | mbNo, 0, QString(),
                      QStringLiteral("Tag Editor Spreadsheet Mode Close"), mrYes) != mrYes)
    return;
  // Brings the text of an open cell editor into the grid before the dialog closes, because the
  // caller runs ApplyTags after that.
  FFrame->EndCellEdit();
  TDialogBaseForm::done(Result);
}

void TFileListTaggerForm::DialogHook1() { FFrame->CopyToExcelActionExecute(); }
void TFileListTaggerForm::DialogHook2() { FFrame->PasteFromClipboardActionExecute(); }
