/*
 * Runs the subtrack editor as a two-page wizard: the add page chooses where the rows come from
 * (empty rows, a CUE file, a text file or the rows already there) and the edit page holds them in
 * a grid. LoadFile fills the grid from the file's tag, or from a list saved earlier and still
 * registered as a job. ShowCurrentPage carries out the add page's choice on the step from page 0
 * to page 1. Finish then either stores the grid's rows in the collection and in a separate tag
 * file, or, with an empty grid, removes the subtracks from the audio file through a worker thread.
 * The player, the collection and the other outside parts come through one shared set of services,
 * whose members may be absent.
 */
#include "tageditor/grid/SubtrackWizardDialogUnit.h"

#include "core/seams/HookSetUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "database/management/SubtrackManagerUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/DataEnterFrameLoadersUnit.h"
#include "tageditor/grid/DataEnterFrameToolsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "tagtools/subtracks/SubtrackImportUnit.h"
#include "tagtools/subtracks/SubtrackSaveWorkerThreadUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace SubtrackWizardDialogUnit_cpp {

// Numbers handed to the translation engine, the progress form and the ShowOptions callback; they
// must agree with the numbering used there. UpdateHeader fills the kEditTitle text with two
// values, the row and the row count, and the kNoRowsInfo text with one, the file name.
enum : int {
  kNoRowsInfo = 2,
  kEditTitle = 5,
  kEditInfo = 6,
  kAddTitle = 8,
  kAddInfo = 9,
  kMiscCloseWithRows = 306,
  kVoidProgressKind = 6,
  kOptionsPage = 8,
};

// Holds the one service set of the program, created on the first call. InstallServices assigns
// into this same object, so a reference taken earlier stays valid and sees services installed
// later. Every member has to be tested before use, since a default set has none.
TSubtrackWizardServices &services()
{
  static TSubtrackWizardServices current;
  // Declared after the set it refers to, so it is built once, after that set, and destroyed before
  // it.
  static THookSetRegistration currentAnnounced{QStringLiteral("TSubtrackWizardServices"), current};
  return current;
}

// The wizard built last, set by the constructor and cleared by the destructor. It does not own the
// dialog.
TSubtrackWizardDialog *GActive = nullptr;

QString editorText(int Index) { return TLumoraTranslationEngine::GetInstance().GetSubtrackEditorString(Index); }

// Null while there is no global object, so callers test the result before they read or write a
// setting.
TRegLumora *subtrackSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

// Without settings the answer is false.
bool compatibleMode()
{
  TRegLumora *store = subtrackSettings();
  return store && store->GetCompatibleMode();
}

// Does nothing unless the settings exist and ask for the tagging time.
void stampTaggingTime(TVXAAudioFile &File)
{
  TRegLumora *store = subtrackSettings();
  if (!store || !store->GetSaveTDTG())
    return;
  // The clock is read once, so that date and time belong to the same moment even around midnight.
  const QDateTime now = QDateTime::currentDateTime();
  File.SetTaggingTime({now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                       now.time().second()});
}

QString newTagFileName()
{
  return L2Global() ? L2Global()->GetTempID3v2BackupFile()
                    : QDir::tempPath() + QLatin1Char('/') + TVXAClassHelper::NewGUIDString() + QStringLiteral(".ID32");
}

// A BPM text that stands for no tempo: "000", the local decimal separator and "00".
bool isNoBPM(const QString &BPM)
{
  // With a decimal comma this gives 000,00, and with a point 000.00.
  const QString zero = QStringLiteral("000") + QLocale().decimalPoint() + QStringLiteral("00");
  bool ok = false;
  const double value = QLocale().toDouble(BPM, &ok);
  // Empty text, the zero pattern and whatever the locale reads as zero all count as no tempo. A
  // text that is no number, such as abc, leaves ok false and so counts as a tempo, which
  // BuildSubtracksXML writes out unchanged.
  return BPM.trimmed().isEmpty() || BPM == zero || (ok && value == 0.0) || BPM.trimmed() == QLatin1String("0");
}

void showInformation(const QString &Text) { MessageDlg(Text, mtInformation, mbOK, mrOk); }

} // namespace SubtrackWizardDialogUnit_cpp

using namespace SubtrackWizardDialogUnit_cpp;

// ============================================================================ add page

TSubtrackWizardAddPageFrame::TSubtrackWizardAddPageFrame(QWidget *Wizard, ISubtrackWizard &Owner)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("SubtrackWizardAddPageFrame")), FOwner(Owner)
{
  auto *layout = new QGridLayout(this);
  layout->setContentsMargins(24, 16, 24, 16);
  layout->setColumnMinimumWidth(0, 24);
  layout->setColumnStretch(2, 1);
  int row = 0;
  // Adds one radio button across all four columns and moves on to the next row. A change of choice
  // fires toggled twice, for the button going off and the one coming on; UpdateGUI only recomputes
  // states, so the repeat does no harm.
  const auto choice = [&](const char *Name, const QString &Caption) {
    auto *radio = new QRadioButton(Caption, this);
    radio->setObjectName(QLatin1String(Name));
    layout->addWidget(radio, row++, 0, 1, 4);
    connect(radio, &QRadioButton::toggled, this, [this] { UpdateGUI(); });
    return radio;
  };
  // Builds label, edit and button on one grid row, so row is advanced only with the last of them.
  // The pointers are passed by reference because the function fills the page's own members.
  const auto fileRow = [&](const char *EditName, const char *ButtonName, QLabel *&Label, QLineEdit *&Edit,
                           QPushButton *&Button, void (TSubtrackWizardAddPageFrame::*Browse)()) {
    Label = new QLabel(QStringLiteral("File:"), this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QLatin1String(EditName));
    Button = new QPushButton(QStringLiteral("Browse..."), this);
    Button->setObjectName(QLatin1String(ButtonName));
    layout->addWidget(Label, row, 1);
    layout->addWidget(Edit, row, 2);
    layout->addWidget(Button, row++, 3);
    connect(Edit, &QLineEdit::textChanged, this, [this] { UpdateGUI(); });
    connect(Button, &QPushButton::clicked, this, Browse);
  };

  AddManuallyRadioButton = choice("AddManuallyRadioButton", QStringLiteral("Add subtracks manually"));
  FTracksLabel = new QLabel(QStringLiteral("Tracks:"), this);
  TracksVXASpinEditXP = new QSpinBox(this);
  TracksVXASpinEditXP->setObjectName(QStringLiteral("TracksVXASpinEditXP"));
  TracksVXASpinEditXP->setRange(1, 999);
  TracksVXASpinEditXP->setValue(10);
  layout->addWidget(FTracksLabel, row, 1);
  layout->addWidget(TracksVXASpinEditXP, row++, 2, Qt::AlignLeft);
  // Connected after the range and the value are set. Both can emit valueChanged, and UpdateGUI
  // uses radio buttons and edits that are created only further down.
  connect(TracksVXASpinEditXP, &QSpinBox::valueChanged, this, [this] { UpdateGUI(); });
  layout->setRowMinimumHeight(row++, 8);
  ImportFromCUERadioButton = choice("ImportFromCUERadioButton", QStringLiteral("Import subtracks from a CUE file"));
  fileRow("CUEFilenameEdit", "BrowseCUEButton", FCueLabel, CUEFilenameEdit, BrowseCUEButton,
          &TSubtrackWizardAddPageFrame::actSelectCUEFileExecute);
  layout->setRowMinimumHeight(row++, 8);
  ImportFromTextFileRadioButton =
      choice("ImportFromTextFileRadioButton", QStringLiteral("Import subtracks from a text file"));
  fileRow("TextFileEdit", "BrowseTextButton", FTextLabel, TextFileEdit, BrowseTextButton,
          &TSubtrackWizardAddPageFrame::SelectTextFileActionExecute);
  layout->setRowMinimumHeight(row++, 8);
  ModifyExistingRadioButton = choice("ModifyExistingRadioButton", QStringLiteral("Modify existing subtracks"));
  layout->setRowStretch(row, 1);
  PageCreated();
}

// Enables the controls that belong to the checked choice and disables those of the others, then
// decides whether the wizard may go on: an import needs an existing file, manual entry at least
// one track.
void TSubtrackWizardAddPageFrame::UpdateGUI()
{
  const bool manual = AddManuallyRadioButton->isChecked();
  const bool cue = ImportFromCUERadioButton->isChecked();
  const bool text = ImportFromTextFileRadioButton->isChecked();
  FTracksLabel->setEnabled(manual);
  TracksVXASpinEditXP->setEnabled(manual);
  for (QWidget *control : {static_cast<QWidget *>(FCueLabel), static_cast<QWidget *>(CUEFilenameEdit),
                           static_cast<QWidget *>(BrowseCUEButton)})
    control->setEnabled(cue);
  for (QWidget *control : {static_cast<QWidget *>(FTextLabel), static_cast<QWidget *>(TextFileEdit),
                           static_cast<QWidget *>(BrowseTextButton)})
    control->setEnabled(text);
  // The page can be updated while it has no main form; then only its own controls are set.
  IWizardMainForm *main = GetWizardMainForm();
  if (!main)
    return;
  // Blanks around the name are ignored, as they are when ShowCurrentPage passes the name on to the
  // import. A folder does not count as a file.
  const auto isFile = [](const QString &Name) {
    return !Name.trimmed().isEmpty() && QFileInfo(Name.trimmed()).isFile();
  };
  if (cue)
    main->SetNextEnabled(isFile(CUEFilenameEdit->text()));
  else if (text)
    main->SetNextEnabled(isFile(TextFileEdit->text()));
  else if (manual)
    main->SetNextEnabled(TracksVXASpinEditXP->value() > 0);
}

// FilterIndex counts from 1: 1 preselects the CUE filter and 2 the text filter, while both stay
// available in the dialog. The dialog opens in the folder of the wizard's file, and the result is
// empty when the user cancels.
QString TSubtrackWizardAddPageFrame::browse(int FilterIndex)
{
  const QStringList filters = {QStringLiteral("CUE Files (*.cue)"), QStringLiteral("Text Files (*.txt)")};
  QString selected = filters.value(FilterIndex - 1);
  return QFileDialog::getOpenFileName(this, QStringLiteral("Load CUE file"), QFileInfo(FOwner.GetFileName()).path(),
                                      filters.join(QStringLiteral(";;")), &selected);
}

void TSubtrackWizardAddPageFrame::actSelectCUEFileExecute()
{
  // A cancelled dialog leaves the name typed earlier in place.
  if (const QString file = browse(1); !file.isEmpty())
    CUEFilenameEdit->setText(file);
  UpdateGUI();
}

void TSubtrackWizardAddPageFrame::SelectTextFileActionExecute()
{
  if (const QString file = browse(2); !file.isEmpty())
    TextFileEdit->setText(file);
  UpdateGUI();
}

// ============================================================================ edit page

TSubtrackWizardEditPageFrame::TSubtrackWizardEditPageFrame(QWidget *Wizard, IWizardMainForm &Main)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("SubtrackWizardEditPageFrame")), FMain(Main)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  const auto bar = [&](const char *Name) {
    auto *made = new QToolBar(this);
    made->setObjectName(QLatin1String(Name));
    made->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(made);
    return made;
  };
  ToolBar = bar("ToolBar");
  ListBar = bar("ListBar");
  PlayerBar = bar("PlayerBar");
  DataEnterFrame = new TDataEnterFrame(this);
  DataEnterFrame->setObjectName(QStringLiteral("DataEnterFrame"));
  layout->addWidget(DataEnterFrame, 1);
  TRegLumora *store = subtrackSettings();
  DataEnterFrame->LoadColumnTemplate(store ? store->GetActiveSubtrackTemplate() : QString(), gtkSubtracks);
  if (DataEnterFrame->FN2TTBXSubmenuItem)
    DataEnterFrame->FN2TTBXSubmenuItem->menuAction()->setVisible(false);
  DataEnterFrame->GetBPMAction->setVisible(false);
  DataEnterFrame->SetUsageMode(demSubtracks);
  // The header names the focused row, so it has to follow each change of the selection.
  DataEnterFrame->SetOnSelectionChange([this] { UpdateHeader(); });
  DataEnterFrame->SetCancelButton(Main.GetCancelButton());
  // While a cell is edited, Tab moves between the cells, never to the wizard's buttons.
  const auto buttonsTakeTab = [&Main](bool Take) {
    // With ClickFocus the buttons drop out of the Tab chain but still react to the mouse;
    // StrongFocus puts them back once the editor closes.
    for (QPushButton *button : {Main.GetNextButton(), Main.GetBackButton(), Main.GetCancelButton()})
      if (button)
        button->setFocusPolicy(Take ? Qt::StrongFocus : Qt::ClickFocus);
  };
  connect(DataEnterFrame->Delegate(), &TDataEnterDelegate::EditorOpened, this,
          [buttonsTakeTab] { buttonsTakeTab(false); });
  connect(DataEnterFrame->Delegate(), &TDataEnterDelegate::EditorClosed, this,
          [buttonsTakeTab] { buttonsTakeTab(true); });

  const TSubtrackWizardServices &tools = services();
  // Wraps a service callback for a toolbar button. The closure keeps a reference to the member
  // inside the shared set, not a copy, so it runs whatever is installed at the time of the click
  // and does nothing while the member is empty. Only members of that long-lived set may be passed
  // in, because a temporary would be gone by then.
  const auto player = [](const std::function<void()> &Run) {
    return [&Run] {
      if (Run)
        Run();
    };
  };
  // Looks the service up at the time of the click, so it may be installed after the page was
  // built.
  OptionsAction = addAction("OptionsAction", QStringLiteral("Options"), QString(), [] {
    if (services().ShowOptions)
      services().ShowOptions(SubtrackWizardDialogUnit_cpp::kOptionsPage);
  });
  ToolBar->addSeparator();
  // These are the grid's own actions, not copies, so their enabled and checked states stay the
  // same in both places.
  for (QAction *action :
       {DataEnterFrame->AddTrackAction, DataEnterFrame->RemoveTrackAction, DataEnterFrame->ApplyDownAction,
        DataEnterFrame->AutoTrackAction, DataEnterFrame->CustomizeAction})
    ToolBar->addAction(action);
  // addAction puts its buttons on the bar FBar points to, so this line must stand before the list
  // actions, and the later switch to PlayerBar before the player actions.
  FBar = ListBar;
  DeleteAllAction = addAction("DeleteAllAction", QStringLiteral("Remove all Subtracks"), QString(), [this] {
    // The open cell editor is closed first, since the row it belongs to is about to vanish.
    DataEnterFrame->EndCellEdit();
    DataEnterFrame->Model()->ClearRows();
    UpdateHeader();
  });
  // Empties the grid before reloading, because LoadFromFile returns early, without touching the
  // rows, when the file cannot be read or holds no subtracks. The reload uses the same tag source
  // as the first load, so a list that was saved but not yet written is what comes back.
  RevertAction = addAction("RevertAction", QStringLiteral("Revert"), QStringLiteral("Revert to Original"), [this] {
    DataEnterFrame->Model()->ClearRows();
    LoadFromFile(FFileName, FParentId, FTagSource);
    UpdateHeader();
  });
  ListBar->addSeparator();
  ImportCUEFileAction = addAction("ImportCUEFileAction", QStringLiteral("Import from CUE file..."), QString(), [this] {
    if (const QString file = chooseImport(); !file.isEmpty())
      ImportCue(file);
  });
  ImportTextFileAction = addAction("ImportTextFileAction", QStringLiteral("Import Text File..."), QString(), [this] {
    if (const QString file = chooseImport(); !file.isEmpty())
      ImportTextFile(file);
  });
  ExportCUEFileAction = addAction(
      "ExportCUEFileAction", QStringLiteral("Export CUE file..."), QStringLiteral("Export as CUE file"), [this] {
        const QString file = QFileDialog::getSaveFileName(
            this, QStringLiteral("Select a name for the file that will be exported"), QFileInfo(FFileName).path(),
            QStringLiteral("Cue files (*.cue *.txt);;All Files (*)"));
        if (file.isEmpty())
          return;
        // An export that fails is reported here, so the exception does not travel on into Qt's
        // event handling.
        try {
          DataEnterFrame->Loaders().SaveCueSheet(file, FFileName);
        } catch (const std::exception &E) {
          MessageDlg(QString::fromUtf8(E.what()), mtError, mbOK, mrOk);
        }
      });
  FBar = PlayerBar;
  PlayAction = addAction("PlayAction", QStringLiteral("Play"), QString(), [this] {
    const TSubtrackWizardServices &s = services();
    if (s.Play)
      s.Play(FFileName);
    // Playback starts first and then jumps to the start of the focused subtrack. With no focused
    // row the file plays without a jump.
    if (const int row = DataEnterFrame->GetFocusedIndex(); row >= 0 && s.SetPosition)
      s.SetPosition(DataEnterFrame->Loaders().GetStartOffset(row));
  });
  PauseAction = addAction("PauseAction", QStringLiteral("Pause"), QString(), player(tools.Pause));
  StopAction = addAction("StopAction", QStringLiteral("Stop"), QString(), player(tools.Stop));
  RewindAction = addAction("RewindAction", QStringLiteral("Rewind"), QString(), player(tools.Rewind));
  ForwardAction = addAction("ForwardAction", QStringLiteral("Forward"), QString(), player(tools.Forward));
  MarkTimeAction =
      addAction("MarkTimeAction", QStringLiteral("Calculate length for selected Subtrack"), QString(), [this] {
        const int row = DataEnterFrame->GetFocusedIndex();
        if (row < 0 || !services().Position)
          return;
        // The length is the distance from the subtrack's start to the current playing position: a
        // start of 60 and a position of 245 give 185. Both values must use the same unit.
        DataEnterFrame->Loaders().SetFocusedLength(services().Position() -
                                                   DataEnterFrame->Loaders().GetStartOffset(row));
      });
  CalculateLastLengthAction = addAction("CalculateLastLengthAction", QStringLiteral("Calculate Last Subtrack's Length"),
                                        QString(), [this] { DataEnterFrame->Loaders().FixLastLength(); });
  PageCreated();
}

// Creates an action owned by the page, connects it to Run and adds it to the current bar, or to
// ToolBar while FBar is null. An empty Hint leaves the tooltip to Qt, which derives it from the
// caption.
QAction *TSubtrackWizardEditPageFrame::addAction(const char *Name, const QString &Caption, const QString &Hint,
                                                 std::function<void()> Run)
{
  auto *action = new QAction(Caption, this);
  action->setObjectName(QLatin1String(Name));
  if (!Hint.isEmpty())
    action->setToolTip(Hint);
  connect(action, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
  (FBar ? FBar : ToolBar)->addAction(action);
  return action;
}

// Serves both import buttons. The dialog starts in the folder of the loaded file, and an empty
// result means that the user cancelled.
QString TSubtrackWizardEditPageFrame::chooseImport()
{
  return QFileDialog::getOpenFileName(this, QStringLiteral("Please select a CUE file"), QFileInfo(FFileName).path(),
                                      QStringLiteral("Cue files (*.cue *.txt);;All Files (*)"));
}

// Remembers its three arguments for Revert, takes the length from the audio file itself and the
// subtracks from TagSource, or from the audio file when TagSource is empty. The rows are filled
// only if that source can be read and its subtrack text is not blank.
void TSubtrackWizardEditPageFrame::LoadFromFile(const QString &FileName, int ParentId, const QString &TagSource)
{
  FFileName = FileName;
  FParentId = ParentId;
  FTagSource = TagSource;
  {
    // The length comes from the audio file even when the tags are read elsewhere, since a separate
    // tag file has no stream to measure. An unreadable file counts as length 0.
    TVXAAudioFile audio;
    FDuration = audio.LoadFromFile(FileName) ? audio.GetStreamInfo().SongLength : 0;
  }
  // Set before the rows are loaded, and also when no subtracks follow, so that rows added or
  // imported later can rely on it.
  DataEnterFrame->Loaders().SetTotalLength(FDuration);
  // A subtrack list saved for the file but not written into it yet holds the newer subtracks.
  TVXAAudioFile tags;
  if (!tags.LoadFromFile(TagSource.isEmpty() ? FileName : TagSource))
    return;
  const QString text = tags.GetSubtracks();
  if (text.trimmed().isEmpty())
    return;
  const TSubtrackManager manager = TSubtrackManager::CreateFromXML(text);
  QList<int> ids;
  TLumoraDataModule *collection = services().Collection;
  // Subtracks are numbered from 1, as SaveSubtracks numbers its records. The list gets one id for
  // each subtrack, with -1 where there is no collection or no parent row, so that index and
  // subtrack stay in step.
  for (int n = 1; n <= manager.GetCount(); ++n)
    ids << (collection && ParentId > 0 ? collection->GetSubtrackDetailId(ParentId, n) : -1);
  DataEnterFrame->Loaders().LoadSubtracks(manager, ids);
}

void TSubtrackWizardEditPageFrame::ImportCue(const QString &FileName)
{
  const QList<TCueSheetTrack> tracks = ReadCueSheetTracks(FileName);
  // Imported names are corrected only if the grid has the capitalizer action and it is switched
  // on.
  const bool correct = DataEnterFrame->UseCapitalizerAction && DataEnterFrame->UseCapitalizerAction->isChecked();
  // Three parallel lists: the same index in each belongs to the same track, so every pass of the
  // loop must add to all three.
  QStringList starts, performers, titles;
  for (const TCueSheetTrack &track : tracks) {
    starts << track.Start;
    performers << (correct ? DataEnterFrame->Tools().CorrectedText(track.Performer) : track.Performer);
    titles << (correct ? DataEnterFrame->Tools().CorrectedText(track.Title) : track.Title);
  }
  DataEnterFrame->Loaders().LoadCueLists(starts, performers, FFileName, titles);
  UpdateHeader();
}

void TSubtrackWizardEditPageFrame::ImportTextFile(const QString &FileName)
{
  DataEnterFrame->Loaders().LoadFileNameList(FileName);
  UpdateHeader();
}

// Replaces the rows with Count new ones. Each is made by triggering the grid's own add action, so
// it goes through the same steps as a row added by the user; a disabled action would add none.
void TSubtrackWizardEditPageFrame::AddEmptyRows(int Count)
{
  DataEnterFrame->EndCellEdit();
  DataEnterFrame->Model()->ClearRows();
  for (int i = 0; i < Count; ++i)
    DataEnterFrame->AddTrackAction->trigger();
  UpdateHeader();
}

void TSubtrackWizardEditPageFrame::UpdateHeader()
{
  TVXAHeaderPanel *header = FMain.GetHeaderPanel();
  // The header is shared by both pages, so nothing is written while another page is showing.
  if (!header || FMain.GetPageIndex() != 1)
    return;
  const int count = DataEnterFrame->RowCount();
  if (count > 0) {
    header->SetInfoCaption(QFileInfo(FFileName).fileName());
    // The row is shown counting from 1. Focus on index 2 of 12 rows gives 3 and 12; without focus
    // the index is negative, is raised to 0 and shows as 1.
    header->SetTitle(Format(editorText(kEditTitle), {std::max(DataEnterFrame->GetFocusedIndex(), 0) + 1, count}));
  } else {
    header->SetInfoCaption(Format(editorText(kNoRowsInfo), {FFileName}));
  }
}

quint8 TSubtrackWizardEditPageFrame::GetAverageRating() const { return DataEnterFrame->GetAverageRating(); }

// ============================================================================ the wizard

void TSubtrackWizardDialog::InstallServices(TSubtrackWizardServices Services) { services() = std::move(Services); }
const TSubtrackWizardServices &TSubtrackWizardDialog::Services() { return services(); }
TSubtrackWizardDialog *TSubtrackWizardDialog::Active() { return GActive; }

// Opens the wizard modally for the first line of FileList; further lines are ignored, so a list of
// a.mp3 and b.mp3 edits a.mp3. The result tells whether Finish completed, not merely that the
// dialog was closed.
bool TSubtrackWizardDialog::Execute(const QString &FileList, QWidget *Parent)
{
  const QString file = FileList.section(QLatin1Char('\n'), 0, 0).trimmed();
  TSubtrackWizardDialog wizard(Parent, false);
  wizard.LoadFile(file, true);
  wizard.exec();
  return wizard.Saved();
}

TSubtrackWizardDialog::TSubtrackWizardDialog(QWidget *Owner, bool Flag)
    : TAbstractWizardDialog(Owner, Flag, QStringLiteral("SubtrackWizardDialog"))
{
  setWindowTitle(QStringLiteral("Subtrack Editor"));
  resize(592, 442);
  FAddPage = new TSubtrackWizardAddPageFrame(this, *this);
  FEditPage = new TSubtrackWizardEditPageFrame(this, *this);
  // The order fixes the page numbers: the add page is 0 and the edit page is 1. ShowCurrentPage,
  // UpdateHeader, Finish and done all compare against these numbers.
  TAbstractWizardDialog::AddPage(FAddPage, editorText(kAddTitle), editorText(kAddInfo));
  TAbstractWizardDialog::AddPage(FEditPage, editorText(kEditTitle), editorText(kEditInfo));
  GActive = this;
}

TSubtrackWizardDialog::~TSubtrackWizardDialog()
{
  // The place is stored only if the window was shown and has its normal size. A wizard that never
  // appeared, or one minimized or maximized, keeps the earlier entry.
  if (TRegLumora *store = subtrackSettings(); store && FPlaced && !isMinimized() && !isMaximized() && !isFullScreen()) {
    const QRect place = geometry();
    store->SetSTESize(
        QStringLiteral("%1|%2|%3|%4|").arg(place.left()).arg(place.top()).arg(place.width()).arg(place.height()));
  }
  // Another wizard may have been built since; its pointer must not be cleared here.
  if (GActive == this)
    GActive = nullptr;
}

// Prepares the edit page for one file. If a subtrack job exists for it, the job's Info holds the
// name of the tag file that SaveSubtracks wrote, and the rows are read from there instead of from
// the audio file.
void TSubtrackWizardDialog::LoadFile(const QString &FileName, bool RegisterJob)
{
  FFileName = FileName;
  FRegisterJob = RegisterJob;
  FEditPage->SetFileName(FileName);
  const TJobList &jobs = GetJobList();
  const int job = jobs.IndexOfJob(jkSubtrack, FileName);
  TLumoraDataModule *collection = services().Collection;
  const int parent = collection ? collection->GetDetailIdByFileName(FileName) : -1;
  FEditPage->LoadFromFile(FileName, parent, job >= 0 ? jobs.GetItem(job).Info : QString());
}

// The tag file's name without folder and without its five-character ending: /tmp/abc.ID32 gives
// abc. It is empty until a save or a removal has chosen a tag file.
QString TSubtrackWizardDialog::GetTagBackupId() const
{
  QString id = QFileInfo(FTagFileName).fileName();
  if (id.endsWith(QStringLiteral(".ID32"), Qt::CaseInsensitive))
    id.chop(5);
  return id;
}

// Looked up anew on each call from the file name; -1 when there is no collection.
int TSubtrackWizardDialog::GetParentId() const
{
  TLumoraDataModule *collection = services().Collection;
  return collection ? collection->GetDetailIdByFileName(FFileName) : -1;
}

quint8 TSubtrackWizardDialog::GetAverageRating() const { return FEditPage->GetAverageRating(); }

void TSubtrackWizardDialog::showEvent(QShowEvent *Event)
{
  // Placing happens on the first show only, so a window that is hidden and shown again stays where
  // the user moved it. The destructor reads the same flag.
  if (!FPlaced) {
    FPlaced = true;
    placeWindow();
  }
  TAbstractWizardDialog::showEvent(Event);
}

// Reads back the text the destructor writes: left, top, width and height, each followed by a bar.
// 100|50|800|600| sets exactly that geometry. Without a stored text the window is left alone.
void TSubtrackWizardDialog::placeWindow()
{
  TRegLumora *store = subtrackSettings();
  const QString stored = store ? store->GetSTESize() : QString();
  if (stored.isEmpty())
    return;
  const QStringList parts = stored.split(QLatin1Char('|'));
  const int defaults[] = {0, 0, 592, 442};
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    // A missing or unreadable part falls back to its default. For left and top that is 0, which
    // leads to the centring below.
    values[i] = i < parts.size() ? parts.at(i).trimmed().toInt(&ok) : 0;
    if (!ok)
      values[i] = defaults[i];
  }
  // A single zero among the four values is enough to drop the stored place; the window then keeps
  // its current size and is centred on the available area of its screen.
  if (values[0] != 0 && values[1] != 0 && values[2] != 0 && values[3] != 0) {
    setGeometry(values[0], values[1], values[2], values[3]);
  } else if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    QRect centred = geometry();
    centred.moveCenter(screen->availableGeometry().center());
    move(centred.topLeft());
  }
}

// Does the work of changing pages. The rows are created or imported only when page 1 is reached
// from page 0, so showing page 1 again does not overwrite what the user has edited. The choice to
// modify existing subtracks matches none of the branches and leaves the grid as it is.
void TSubtrackWizardDialog::ShowCurrentPage()
{
  TAbstractWizardDialog::ShowCurrentPage();
  const int page = GetPageIndex();
  TVXAHeaderPanel *header = GetHeaderPanel();
  if (page == 1) {
    header->SetExtraCaption(editorText(kEditInfo));
    GetNextButton()->setDefault(false);
    if (FPreviousPage == 0) {
      try {
        if (FAddPage->ImportFromCUERadioButton->isChecked())
          FEditPage->ImportCue(FAddPage->CUEFilenameEdit->text().trimmed());
        else if (FAddPage->ImportFromTextFileRadioButton->isChecked())
          FEditPage->ImportTextFile(FAddPage->TextFileEdit->text().trimmed());
        else if (FAddPage->AddManuallyRadioButton->isChecked())
          FEditPage->AddEmptyRows(FAddPage->TracksVXASpinEditXP->value());
      } catch (const std::exception &E) {
        // A failed import is reported and the edit page still opens.
        MessageDlg(QString::fromUtf8(E.what()), mtError, mbOK, mrOk);
      }
    }
    FEditPage->UpdateHeader();
  } else if (page == 0) {
    GetNextButton()->setDefault(true);
    // With rows in the grid, keeping them is the preselected choice, so that going back and
    // forward does not replace them unasked. Without rows that choice is disabled and the CUE
    // import is selected.
    const bool hasRows = FEditPage->Grid()->RowCount() > 0;
    FAddPage->ModifyExistingRadioButton->setEnabled(hasRows);
    (hasRows ? FAddPage->ModifyExistingRadioButton : FAddPage->ImportFromCUERadioButton)->setChecked(true);
    FAddPage->UpdateGUI();
    header->SetExtraCaption(editorText(kAddInfo));
    header->SetInfoCaption(FFileName);
  }
  // Updated last, because the test above needs the page that was shown before this one.
  FPreviousPage = page;
}

void TSubtrackWizardDialog::Finish()
{
  // An open cell editor is closed before the rows are counted and read.
  FEditPage->Grid()->EndCellEdit();
  // An empty grid means that the subtracks are to be removed, not that there is nothing to do.
  const bool stored = FEditPage->Grid()->RowCount() > 0 ? SaveSubtracks() : ClearSubtracks();
  if (!stored) {
    // The file keeps its old subtracks: the user may try again or cancel.
    SetPageIndex(1);
    return;
  }
  // The subtracks' rows are stored: the views list them.
  ChangeAnnouncements::TracksChanged();
  if (L2Global())
    L2Global()->UpdateStatusBarCounts();
  // Must be set before accept, which ends in done: done asks its question only while nothing is
  // saved.
  FSaved = true;
  accept();
}

void TSubtrackWizardDialog::done(int Result)
{
  // The question comes up only when the user leaves from the add page with unsaved rows in the
  // grid, where those rows are out of sight. Any answer but yes returns without calling the base
  // class, so the dialog stays open.
  if (!FSaved && GetPageIndex() == 0 && FEditPage->Grid()->RowCount() > 0 &&
      DSAMessageDlgEx(TLumoraTranslationEngine::GetInstance().GetMiscString(kMiscCloseWithRows), mtConfirmation,
                      mbYes | mbNo, 0, QString(), QStringLiteral("Edit Subtracks Close"), mrYes) != mrYes)
    return;
  TAbstractWizardDialog::done(Result);
}

// The elements stand in the order the stored texts have always kept, so they are listed here rather
// than taken in the track-field table's order; its tests check that every text the table gives a
// sub-track is written.
QString TSubtrackWizardDialog::BuildSubtracksXML(const QList<TSubtrack> &Subtracks)
{
  TLumoraSession *session = TLumoraSession::GetSession();
  // Only names the character set in the XML header; the text built here remains a QString.
  const QString charSet = session && !session->CharSet().isEmpty() ? session->CharSet() : QStringLiteral("ISO-8859-1");
  QStringList lines = {TVXAClassHelper::GetXMLHeader(charSet), QStringLiteral("<Tracks>")};
  // Empty values are left out. Name and value go in with one two-argument arg call, so a value
  // that itself contains %1 or %2 is not expanded a second time.
  const auto text = [&lines](const char *Name, const QString &Value) {
    if (!Value.isEmpty())
      lines << QStringLiteral("<%1>%2</%1>").arg(QLatin1String(Name), TVXAClassHelper::EscapeXMLText(Value));
  };
  // Writes zero and negative values too, so the callers test first where such a value means not
  // set. A RecordingYear of 0 gives no element, while Rating and Obscure are written for every
  // track.
  const auto number = [&lines](const char *Name, int Value) {
    lines << QStringLiteral("<%1>%2</%1>").arg(QLatin1String(Name)).arg(Value);
  };
  for (const TSubtrack &s : Subtracks) {
    lines << QStringLiteral("<Track>");
    text("Artist", s.Artist);
    text("MultipleArtists", s.MultipleArtists);
    if (s.RecordingYear >= 1)
      number("RecordingYear", s.RecordingYear);
    text("Remix", s.Remix);
    text("Title", s.Title);
    text("Subtitle", s.Subtitle);
    if (s.CurrentCD >= 1)
      number("CurrentCD", s.CurrentCD);
    if (s.TotalCD >= 1)
      number("TotalCD", s.TotalCD);
    if (s.ReleaseYear >= 1)
      number("ReleaseYear", s.ReleaseYear);
    if (!isNoBPM(s.BPM))
      text("BPM", s.BPM);
    text("Genre", s.Genre);
    text("Mood", s.Mood);
    text("Preference", s.Preference);
    text("Situation", s.Situation);
    text("Tempo", s.Tempo);
    text("Lyricist", s.Lyricist);
    text("Composer", s.Composer);
    text("Studio", s.Studio);
    text("ProductionCredits", s.ProductionCredits);
    text("MusicianCredits", s.MusicianCredits);
    text("Band", s.Band);
    text("Conductor", s.Conductor);
    if (s.SongLength != 0)
      number("SongLength", s.SongLength);
    number("Rating", s.Rating);
    number("Obscure", s.Obscure);
    lines << QStringLiteral("</Track>");
  }
  lines << QStringLiteral("</Tracks>");
  return lines.join(QStringLiteral("\r\n")).trimmed();
}

// Deletes the subtrack rows of ParentId whose ids are not in KeptIds. With stored ids 11, 12 and
// 13 and 11 and 13 kept, only 12 goes. Without a collection or a valid parent it does nothing, so
// callers may pass -1.
void TSubtrackWizardDialog::deleteStaleRows(int ParentId, const QList<int> &KeptIds)
{
  TLumoraDataModule *collection = services().Collection;
  TManagementDataModule *management = services().Management;
  if (!collection || ParentId <= 0)
    return;
  for (const int id : collection->GetSubtrackDetailIds(ParentId))
    if (!KeptIds.contains(id))
      collection->DeleteDetailRow(id);
  // With nothing kept the parent stops being marked as a mix. SaveSubtracks sets the mark again
  // after its loop, since all its rows may be new and have no id yet.
  if (management && KeptIds.isEmpty())
    management->SetMixmaster(ParentId, false);
}

// Stores the rows in the collection, if the file is known there, and puts the tag with the new
// list into a separate file. The audio file itself is only read here; the job entry lets LoadFile
// find the new list until it is written. False means that the audio file could not be read.
bool TSubtrackWizardDialog::SaveSubtracks()
{
  TLumoraDataModule *collection = services().Collection;
  TManagementDataModule *management = services().Management;
  TDataEnterFrame *grid = FEditPage->Grid();
  QList<TSubtrack> subtracks;
  grid->Loaders().GetSubtracks(subtracks);

  const int parent = collection ? collection->GetDetailIdByFileName(FFileName) : -1;
  if (collection && management && parent > 0) {
    // Rows that left the grid in any way (removed, replaced by an import, emptied) go, so that
    // the collection lists what the tag will hold.
    QList<int> kept;
    // Tag carries the row's id in the collection; values of 0 or less belong to subtracks without
    // a row.
    for (const TSubtrack &s : std::as_const(subtracks))
      if (s.Tag > 0)
        kept << s.Tag;
    for (const int id : grid->RemovedIds())
      if (id > 0 && !kept.contains(id))
        collection->DeleteDetailRow(id);
    deleteStaleRows(parent, kept);
    for (int n = 0; n < subtracks.size(); ++n) {
      TSubtrackRecord record;
      // Fills the TSubtrack part of the record in one assignment; the numbers and the id that
      // follow belong to the record alone or are set anew.
      static_cast<TSubtrack &>(record) = subtracks.at(n);
      // The position in the grid decides the number. If the row numbered 2 was removed, the former
      // third becomes 2, and LoadFromFile finds its id under that number next time.
      record.TrackNumber = n + 1;
      record.TrackCount = int(subtracks.size());
      record.DetailId = subtracks.at(n).Tag;
      TMultipleArtists artists;
      artists.LoadFromString(record.Artist, record.Artist, record.MultipleArtists);
      // A subtrack whose row was not found (-1) gets a new one, like a row added in the grid.
      if (record.DetailId > 0)
        management->UpdateSubtrackRow(record, artists);
      else
        management->InsertSubtrackRow(record, parent, artists);
    }
    management->SetMixmaster(parent, true);
  }

  const QString text = BuildSubtracksXML(subtracks);
  TVXAAudioFile audio;
  if (!audio.LoadFromFile(FFileName)) {
    MessageDlg(QStringLiteral("The subtracks could not be saved: %1 could not be read.").arg(FFileName), mtError, mbOK,
               mrOk);
    return false;
  }
  audio.FrameEditor().CopyAllPropertiesToID3v2();
  audio.SetKeepID3v24Frames(compatibleMode());
  FTagFileName = newTagFileName();
  audio.SetRating(GetAverageRating());
  audio.SetSubtracks(text);
  stampTaggingTime(audio);
  try {
    audio.TagImages().SaveID3v2TagToFile(FTagFileName);
  } catch (const std::exception &E) {
    showInformation(QString::fromUtf8(E.what()));
  }
  // The job is keyed by the audio file and points to the tag file just chosen.
  if (FRegisterJob)
    GetJobList().SetJobInfo(jkSubtrack, FFileName, FTagFileName);
  if (management)
    management->UpdateArtistsAndGenres();
  return true;
}

// Removes the subtracks from the job list, the audio file and the collection, in that order. The
// collection's rows go only after the file has been dealt with, so a failure on the way returns
// false with those rows still in place.
bool TSubtrackWizardDialog::ClearSubtracks()
{
  TLumoraDataModule *collection = services().Collection;
  const int parent = collection ? collection->GetDetailIdByFileName(FFileName) : -1;
  // A list saved earlier and not written yet would bring the subtracks back.
  TJobList &jobs = GetJobList();
  // Repeated until no entry is found, as the file could be listed more than once.
  while (jobs.IndexOfJob(jkSubtrack, FFileName) >= 0)
    jobs.RemoveJob(jkSubtrack, FFileName);

  TVXAAudioFile audio;
  if (!audio.LoadFromFile(FFileName)) {
    MessageDlg(QStringLiteral("The subtracks could not be removed: %1 could not be read.").arg(FFileName), mtError,
               mbOK, mrOk);
    return false;
  }
  audio.SetKeepID3v24Frames(compatibleMode());
  // The file holds no subtracks, so no tag has to be written and only rows left in the collection
  // are cleaned up.
  if (audio.GetSubtracks().isEmpty()) {
    deleteStaleRows(parent, {});
    return true;
  }
  FTagFileName = newTagFileName();
  audio.FrameEditor().CopyAllPropertiesToID3v2();
  audio.SetSubtracks(QString());
  stampTaggingTime(audio);
  try {
    audio.TagImages().SaveID3v2TagToFile(FTagFileName);
  } catch (const std::exception &E) {
    showInformation(QString::fromUtf8(E.what()));
    return false;
  }

  TVoidProgressForm::ShowVoidProgressForm(kVoidProgressKind);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Stays empty when no ConnectionInfo service is installed.
  const std::optional<TAdoConnectionInfo> connection =
      services().ConnectionInfo ? services().ConnectionInfo() : std::optional<TAdoConnectionInfo>();
  TSubtrackSaveWorkerThread worker(FFileName, FTagFileName, parent, connection);
  // Waits for the worker while the window system is still served, so the progress form can
  // repaint.
  QEventLoop loop;
  connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker.start();
  // The end arrives as a queued call, so it is not missed when the thread ends before the loop runs.
  loop.exec();
  // The finished signal is sent just before the thread really ends, and a QThread must not be
  // destroyed while it runs; the worker lives on this stack.
  worker.wait();
  // Progress form and cursor are reset before the result is checked, so the error message does not
  // appear under a wait cursor.
  QGuiApplication::restoreOverrideCursor();
  TVoidProgressForm::CloseVoidProgressForm();
  if (!worker.Succeeded()) {
    MessageDlg(QStringLiteral("The subtracks could not be removed from %1: %2").arg(FFileName, worker.ErrorText()),
               mtError, mbOK, mrOk);
    return false;
  }
  deleteStaleRows(parent, {});
  return true;
}
