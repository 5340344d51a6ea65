/*
 * Holds rows typed into a grid until OK turns them into a background job that writes them to the
 * database. The constructor looks up the last library and volume by name, and the destructor
 * stores them again together with the window's geometry. accept() needs a volume, enters a job in
 * the job list and hands the rows to the grid's file part. That call either starts the work, which
 * later reports through a callback, or returns a result at once, and both ways take the job off
 * the list again. The dialog can be destroyed before the work ends, so the callback captures
 * values only.
 */
#include "management/adding/AddCustomItemsFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "management/ManagementFormsUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "ui/dialogs/ScreenPlacementUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/look/XPThemeColorsUnit.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These sizes fill in for a width or height missing from a stored place; the constructor itself
// opens the window at 700 by 480.
constexpr int kDesignedWidth = 592;
constexpr int kDesignedHeight = 442;

// Told when the adding has ended; the dialog is gone by then.
void ReportAddingEnd(const TAddFilesResult &Result)
{
  // A success that added nothing does not count here: 0 of 3 goes on to the message with the
  // counts.
  if (Result.Succeeded() && Result.AddedFiles > 0) {
    TL2Global::ShowInfoPopup(QStringLiteral("Added Custom Media"),
                             QStringLiteral("Lumora Music Manager has added the Custom Media to the database."));
    return;
  }
  QString text =
      QStringLiteral("%1 of %2 custom items were added to the database.").arg(Result.AddedFiles).arg(Result.FileCount);
  // At most five errors are quoted, which keeps the message box at a readable height after a long
  // run of failures.
  if (!Result.Errors.isEmpty())
    text += QStringLiteral("\r\n\r\n") + Result.Errors.mid(0, 5).join(QStringLiteral("\r\n"));
  MessageDlg(text, mtError, mbOK);
}

} // namespace

// FContext is a copy of a struct of references, so the modules behind it must outlive the dialog.
TAddCustomItemsForm::TAddCustomItemsForm(QWidget *Parent, const TAddFilesContext &Context)
    : TDialogBaseForm(Parent, QStringLiteral("AddCustomItemsForm")), FContext(Context)
{
  setWindowTitle(QStringLiteral("Add Vinyl/Cassette etc."));
  // Roomier than the stored default, for the header's long line in the desktop's fonts.
  resize(700, 480);
  TopHeaderPanel()->SetTitle(
      QStringLiteral("Add custom items such as Vinyl records, Cassettes and similiar media to your database."));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral(
      "Press the \"+\" button to add a new track and modify the track by selecting a field and pressing F2."));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);
  TRegLumora &settings = ManagementForms::Settings();

  FFrame = new TDataEnterFrame(this);
  FFrame->FN2TTBXSubmenuItem->menuAction()->setVisible(false);
  FFrame->GetBPMAction->setVisible(false);
  layout->addWidget(FFrame, 1);

  QWidget *bottom = MakeGridHostPanel(this);
  auto *bottomLayout = new QVBoxLayout(bottom);
  auto *bottomRow = new QHBoxLayout;
  auto *caption = new QLabel(QStringLiteral("Selected Library/Volume:"), bottom);
  caption->setObjectName(QStringLiteral("SelectedVolumeCaption"));
  FVolumeLabel = new QLabel(bottom);
  FVolumeLabel->setObjectName(QStringLiteral("VolumeLabel"));
  FSelectVolume = new QPushButton(QStringLiteral("Select..."), bottom);
  FSelectVolume->setObjectName(QStringLiteral("SelectVolumeButton"));
  auto *tools = new QToolBar(bottom);
  tools->setObjectName(QStringLiteral("GridToolBar"));
  tools->addAction(FFrame->AddTrackAction);
  tools->addAction(FFrame->RemoveTrackAction);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  AddGridSplitButton(tools, FFrame->ApplyAction, {FFrame->ApplyDownAction});
  tools->addAction(FFrame->AutoTrackAction);
  bottomRow->addWidget(caption);
  bottomRow->addWidget(FVolumeLabel, 1);
  bottomRow->addWidget(FSelectVolume);
  bottomLayout->addWidget(tools);
  bottomLayout->addLayout(bottomRow);
  layout->addWidget(bottom);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(FButtons);
  connect(FButtons, &QDialogButtonBox::accepted, this, &TAddCustomItemsForm::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &TAddCustomItemsForm::reject);
  connect(FSelectVolume, &QPushButton::clicked, this, [this] { selectVolume(); });

  // The last library and volume used, by name; a name that is gone leaves no volume chosen.
  const int library = FContext.Collection.FindFileLibrary(settings.GetADBWLastLibrary());
  const int volume = FContext.Collection.GetVolumeIdByName(library, settings.GetADBWLastVolume());
  // Zero and negative results are folded into -1, because accept() and the destructor test for -1
  // alone. An id of 0 left as it is would pass for a chosen volume.
  SetVolume(library, volume > 0 ? volume : -1);

  FFrame->LoadColumnTemplate(settings.GetActiveCustomTemplate(), gtkCustomItems);
  FFrame->SetUsageMode(demCustomItems);
  FFrame->SetCancelButton(FButtons->button(QDialogButtonBox::Cancel));
  TLumoraTranslationEngine::GetInstance().TranslateFrame(FFrame, FFrame->objectName());
  DialogCreated();
  // Runs after the resize above, whose size a usable stored place replaces.
  placeWindow();
}

TAddCustomItemsForm::~TAddCustomItemsForm()
{
  TRegLumora &settings = ManagementForms::Settings();
  // A destructor is noexcept by default, so an exception leaving it would end the program. A
  // failed name lookup or store is therefore only logged.
  try {
    // Names are stored, not ids, to match the lookup by name in the constructor. An id of -1
    // stores an empty name.
    settings.SetADBWLastLibrary(FLibraryId == -1 ? QString() : FContext.Collection.GetLibraryName(FLibraryId));
    settings.SetADBWLastVolume(FVolumeId == -1 ? QString() : FContext.Collection.GetVolumeName(FVolumeId));
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("The last custom-items volume was not stored: ") + QString::fromUtf8(e.what()),
               llWarning);
  }
  if (!FShown)
    return;
  // geometry() leaves out the window frame, and so does setGeometry() in placeWindow(). Pairing
  // either with a call that counts the frame would shift the window a little on each opening.
  const QRect place = geometry();
  settings.SetAddCustSize(
      QStringLiteral("%1|%2|%3|%4|").arg(place.left()).arg(place.top()).arg(place.width()).arg(place.height()));
}

std::optional<QRect> TAddCustomItemsForm::StoredPlace(const QString &Stored, const QList<QRect> &Screens)
{
  const QStringList parts = Stored.split(QLatin1Char('|'));
  // A part that is missing takes the designed value; one that is there must be a number.
  int numbers[4] = {0, 0, kDesignedWidth, kDesignedHeight};
  // "10|20|700|480|" splits into five parts, of which the loop reads four. "10|20|" stops at its
  // empty last part and gives 10, 20, 592, 442. "10||700|480" is refused, since an empty part in
  // the middle is not a number.
  for (int i = 0; i < 4 && i < parts.size(); ++i) {
    if (i > 0 && i == parts.size() - 1 && parts.at(i).isEmpty())
      break;
    bool ok = false;
    numbers[i] = parts.at(i).trimmed().toInt(&ok);
    if (!ok)
      return std::nullopt;
  }
  QRect place(numbers[0], numbers[1], numbers[2], numbers[3]);
  if (place.width() <= 0 || place.height() <= 0)
    return std::nullopt;
  return ClampRectToScreens(place, Screens);
}

// There are three outcomes: with nothing stored the position is left alone, a usable place is
// applied, and an unusable text centres the window on the first screen at its present size.
void TAddCustomItemsForm::placeWindow()
{
  const QString stored = ManagementForms::Settings().GetAddCustSize();
  if (stored.isEmpty())
    return;
  const QList<QRect> screens = AvailableScreenAreas();
  if (const std::optional<QRect> place = StoredPlace(stored, screens)) {
    setGeometry(*place);
    return;
  }
  if (!screens.isEmpty())
    move(screens.first().center() - QPoint(width() / 2, height() / 2));
}

void TAddCustomItemsForm::showEvent(QShowEvent *Event)
{
  FShown = true;
  TDialogBaseForm::showEvent(Event);
}

// The ids and the caption change together here. The pair is taken as given, so the caller must
// pass a volume that lies in that library.
void TAddCustomItemsForm::SetVolume(int LibraryId, int VolumeId)
{
  FLibraryId = LibraryId;
  FVolumeId = VolumeId;
  FVolumeLabel->setText(ManagementForms::VolumeCaption(FContext.Collection, VolumeId));
}

void TAddCustomItemsForm::selectVolume()
{
  int library = -1;
  // Starts as cancelled, so the present choice stays unless the call reports otherwise. A result
  // of -1, where only a library was chosen, is ignored as well.
  bool cancelled = true;
  const int volume = TSelectVolumeDialogForm::Execute(FContext.Collection, library, cancelled, true, false, this);
  if (!cancelled && volume != -1)
    SetVolume(library, volume);
}

void TAddCustomItemsForm::accept()
{
  // Must come before the rows are counted and handed over, so that a cell still open for editing
  // is settled first.
  FFrame->EndCellEdit();
  if (FVolumeId == -1) {
    MessageDlg(QStringLiteral("No Library/Volume selected"), mtError, mbOK);
    return;
  }
  // An empty grid closes as accepted without a job, and OnFinished is not called.
  if (FFrame->RowCount() == 0) {
    QDialog::accept();
    return;
  }
  // The fresh id ties the list entry to this run, so that removing it cannot hit the entry of
  // another adding still under way.
  const QString job = TL2Global::NewGUIDString();
  GetJobList().AddJob(jkAddingFiles, job, QStringLiteral("Custom Items"));
  // The handler is copied to a local because the callback may run after the dialog is destroyed;
  // reading FOnFinished through this would then touch freed memory.
  const std::function<void(const TAddFilesResult &)> onFinished = FOnFinished;
  std::optional<TAddFilesResult> atOnce;
  try {
    // The dialog is gone when the job ends: the end handler keeps nothing of it.
    atOnce = FFrame->Files().AddRowsToDatabase(FContext.Management, FVolumeId,
                                               [job, onFinished](const TAddFilesResult &Result) {
                                                 GetJobList().RemoveJob(jkAddingFiles, job);
                                                 ReportAddingEnd(Result);
                                                 if (onFinished)
                                                   onFinished(Result);
                                               });
  } catch (const std::exception &e) {
    // The entry added above is taken back here, as the call failed before giving a result. The
    // dialog stays open with its rows, and OnFinished is not called from this path.
    GetJobList().RemoveJob(jkAddingFiles, job);
    MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    return;
  }
  if (atOnce) {
    // The job could not start: the rows stay in the grid for another try.
    GetJobList().RemoveJob(jkAddingFiles, job);
    ReportAddingEnd(*atOnce);
    if (onFinished)
      onFinished(*atOnce);
    return;
  }
  // Reached only when no immediate result came back: the rows are being added in the background
  // while the dialog closes.
  QDialog::accept();
}

// QDialog sends the Escape key here too, so it asks the same question as the Cancel button. Any
// answer but Yes keeps the dialog and its rows.
void TAddCustomItemsForm::reject()
{
  FFrame->EndCellEdit();
  const int answer = DSAMessageDlgEx(TLumoraTranslationEngine::GetInstance().GetMiscString(307), mtConfirmation,
                                     mbYes | mbNo, 0, QString(), QStringLiteral("Add Custom Close"), mrYes);
  if (answer == mrYes)
    QDialog::reject();
}

int TAddCustomItemsForm::Execute(const TAddFilesContext &Context, QWidget *Parent,
                                 std::function<void(const TAddFilesResult &)> OnFinished)
{
  // The dialog lives on this stack frame, so its destructor stores the settings as the function
  // returns, possibly while the job is still running.
  TAddCustomItemsForm dialog(Parent, Context);
  dialog.SetOnFinished(std::move(OnFinished));
  return dialog.exec();
}
