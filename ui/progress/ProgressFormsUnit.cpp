/*
 * Builds and drives the dialogs that report on running work, all on the GUI thread. Two of them,
 * for counted work and for work of unknown length, are shared windows held in global pointers:
 * static calls create them on demand, refill them and release them. The small window instead runs
 * an event loop around a worker thread, and the worker windows are laid out from a table of values
 * and tell the session when they close. Most windows take their header strip from a common base,
 * which also picks picture and texts by kind and centres the window.
 */
#include "ui/progress/ProgressFormsUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/MarqueeBarUnit.h"
#include "ui/look/ProgramPicturesUnit.h"
#include "ui/controls/VXAGradientPanelUnit.h"
#include "core/EventCodes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

// The picture of each progress kind 0 to 33.
constexpr const char *kKindPictures[34] = {
    "IDI_PRG_READFILES",     "IDI_PRG_INTERNET",     "IDI_PRG_DISCACTIVITY",  "IDI_PRG_DELETE",
    "IDI_PRG_DELETE",        "IDI_PRG_DB_OPERATION", "IDI_PRG_DB_OPERATION",  "IDI_PRG_PLM_OPERATION",
    "IDI_PRG_PLM_OPERATION", "IDI_PRG_DISCACTIVITY", "IDI_PRG_CACHE",         "IDI_PRG_REPORT",
    "IDI_PRG_DB_OPERATION",  "IDI_PRG_DB_OPERATION", "IDI_PRG_DB_OPERATION",  "IDI_PRG_RATING",
    "IDI_PRG_SWITCH",        "IDI_PRG_SYNC_TAGS",    "IDI_PRG_GUESSPICS",     "IDI_PRG_RENAME",
    "IDI_PRG_ANALYSE",       "IDI_PRG_ITUNES",       "IDI_PRG_PLM_OPERATION", "IDI_PRG_CACHE",
    "IDI_PRG_CDB",           "IDI_PRG_CDB",          "IDI_PRG_DISCACTIVITY",  "IDI_PRG_BPM",
    "IDI_PRG_CACHE",         "IDI_PRG_DEVSYNC",      "IDI_PRG_DISCACTIVITY",  "IDI_PRG_DB_OPERATION",
    "IDI_PRG_DB_OPERATION",  "IDI_PRG_DB_OPERATION"};

std::atomic_bool gCompactPlayerMode{false};
// These pointers turn null by themselves when the window is destroyed, for example along with its
// parent, so the next Show call makes a new one instead of using a dead pointer.
QPointer<TNewProgressForm> gProgressForm;
QPointer<TVoidProgressForm> gVoidProgressForm;

// Null before the global object or its main form exists; the dialogs then simply have no parent.
QWidget *mainWindow() { return L2Global() ? qobject_cast<QWidget *>(L2Global()->GetMainForm()) : nullptr; }

QLabel *makeLabel(QWidget *Parent, const char *Name, const QRect &Geometry, const QString &Text = QString())
{
  auto *label = new QLabel(Text, Parent);
  label->setObjectName(QLatin1String(Name));
  label->setGeometry(Geometry);
  // File names may contain characters such as '<'; plain text keeps the label from reading them as
  // markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPushButton *makeButton(QWidget *Parent, const char *Name, const QRect &Geometry, const QString &Text)
{
  auto *button = new QPushButton(Text, Parent);
  button->setObjectName(QLatin1String(Name));
  button->setGeometry(Geometry);
  return button;
}

QProgressBar *makeBar(QWidget *Parent, const char *Name, const QRect &Geometry)
{
  auto *bar = new QProgressBar(Parent);
  bar->setObjectName(QLatin1String(Name));
  bar->setGeometry(Geometry);
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  return bar;
}

TMarqueeBar *makeMarquee(QWidget *Parent, const QRect &Geometry)
{
  auto *marquee = new TMarqueeBar(Parent);
  marquee->setObjectName(QStringLiteral("MarqueeBar"));
  // At height 17 a slot takes 10 pixels and the frame 4, so the widths 384 and 404 used below hold
  // exactly 38 and 40 slots and the bar keeps them.
  marquee->setGeometry(Geometry);
  marquee->SetAnimationSpeed(60);
  marquee->SetBackColor(clBtnFace);
  marquee->SetBarColor(clActiveCaption);
  marquee->SetBorderColor(clDefault);
  marquee->SetBorderStyle(bs3D);
  marquee->SetDefaultStyled(true);
  marquee->SetGradientStyle(mgsRightToLeft);
  return marquee;
}

// The translated pattern has to accept two whole numbers, the position first and the maximum
// second.
QString counterText(int Position, int Max)
{
  return Format(TLumoraTranslationEngine::GetInstance().GetMiscString(8), {Position, Max});
}

} // namespace

void SetCompactPlayerMode(bool Value) { gCompactPlayerMode = Value; }
bool CompactPlayerMode() { return gCompactPlayerMode; }

// ============================================================================ header form

TProgressHeaderForm::TProgressHeaderForm(QWidget *Parent, const QString &Name, const QString &Caption, int Width,
                                         int Height)
    : QDialog(Parent)
{
  setObjectName(Name);
  setWindowTitle(Caption);
  setFixedSize(Width, Height);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(clWindow));
  setPalette(pal);

  FMainPanel = new TVXAGradientPanel(this);
  FMainPanel->setObjectName(QStringLiteral("MainPanel"));
  // The strip fills the top 145 pixels and the bevel the 3 below it; the derived windows place
  // their own controls from 152 on.
  FMainPanel->setGeometry(0, 0, Width, 145);
  FMainPanel->SetAlign(alTop);
  FMainPanel->SetGradientStyle(gsVertical);
  FProgressImage = makeLabel(FMainPanel, "ProgressImage", QRect(16, 16, 40, 40));
  FProgressImage->setAlignment(Qt::AlignCenter);
  FHeaderLabel = makeLabel(FMainPanel, "HeaderLabel", QRect(64, 16, Width - 72, 26), QStringLiteral("<Marker>"));
  QFont headerFont = FHeaderLabel->font();
  headerFont.setBold(true);
  headerFont.setPixelSize(21);
  FHeaderLabel->setFont(headerFont);
  QPalette headerPalette = FHeaderLabel->palette();
  headerPalette.setColor(QPalette::WindowText, ToQColor(clGray));
  FHeaderLabel->setPalette(headerPalette);
  FLongLabel = makeLabel(FMainPanel, "LongLabel", QRect(69, 43, Width - 159, 97));
  FLongLabel->setWordWrap(true);
  FLongLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto *bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(0, 145, Width, 3);
  ApplyHeaderColours();
}

// The gradient begins with HeaderEndColor and ends with HeaderColor. The crossed names matter:
// exchanging them would turn the strip upside down.
void TProgressHeaderForm::ApplyHeaderColours()
{
  const TLumoraStyleManager &styles = GetLumoraStyleManager();
  FMainPanel->SetBeginColor(styles.HeaderEndColor);
  FMainPanel->SetEndColor(styles.HeaderColor);
}

// Kind 9 takes texts 19 and 20, kind 10 takes 23 and 24, and kind 33 takes 69 and 70. The range
// check also guards the index into kKindPictures, which ends at 33. The busy window accepts fewer
// kinds: 28 to 30, 32 and 33 are refused there. FKind is stored and the window centred before the
// check, so a refused kind still does both but leaves the former texts and picture in place.
bool TProgressHeaderForm::ApplyKind(quint8 Kind, bool BusyWindow)
{
  FKind = Kind;
  const bool known = BusyWindow ? (Kind <= 27 || Kind == 31) : Kind <= 33;
  CentreWindow();
  if (!known)
    return false;
  // Kinds from 10 on skip the texts 21 and 22.
  const int header = Kind <= 9 ? 2 * Kind + 1 : 2 * Kind + 3;
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  // The texts are set before the picture is loaded, so if loading throws, the window already
  // carries the right words.
  FHeaderLabel->setText(engine.GetProgressFormString(header));
  FLongLabel->setText(engine.GetProgressFormString(header + 1));
  FProgressImage->setPixmap(
      QPixmap::fromImage(LoadProgramPicture(QStringLiteral("PRG"), QLatin1String(kKindPictures[Kind]))));
  return true;
}

// Centres on the main window if that is visible and not compact, otherwise on the free area of the
// primary screen; with neither, the window stays where it is. On a free area of 1920 x 1080 from
// 0, 0 the centre is 959, 539, so a 472 x 239 window goes to 723, 420.
void TProgressHeaderForm::CentreWindow()
{
  QWidget *main = mainWindow();
  QRect area;
  if (main && main->isVisible() && !CompactPlayerMode())
    area = main->frameGeometry();
  else if (QScreen *screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isValid())
    move(area.center() - QPoint(width() / 2, height() / 2));
}

// ============================================================================ shared progress window

TNewProgressForm::TNewProgressForm(QWidget *Parent)
    : TProgressHeaderForm(Parent, QStringLiteral("NewProgressForm"), QStringLiteral("Processing...."), 472, 239)
{
  // No close box: the work ends the window, or its Cancel button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  FFilenameLabel = new TEllipsLabel(this);
  FFilenameLabel->setObjectName(QStringLiteral("FilenameLabel"));
  FFilenameLabel->setGeometry(8, 152, 456, 16);
  FFilenameLabel->SetEllipsType(etPathEllips);
  FFileCounterLabel = makeLabel(this, "FileCounterLabel", QRect(8, 168, 456, 16));
  FProgressBar = makeBar(this, "ProgressBar", QRect(8, 184, 456, 17));
  FCancelButton = makeButton(this, "CancelButton", QRect(389, 206, 75, 25), QStringLiteral("Cancel"));
  connect(FCancelButton, &QPushButton::clicked, this, &TNewProgressForm::CancelButtonClick);
  // Runs once the controls exist and carry their object names, so that the translation meets the
  // complete window.
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

TNewProgressForm *TNewProgressForm::Instance() { return gProgressForm.data(); }

// A second call while the window is open does not stack another one: the same window gets the new
// kind, range, Cancel button state and handler, and the former handler is dropped. OnCancel may be
// empty.
void TNewProgressForm::ShowProgressForm(int Max, quint8 Kind, bool ShowCancel, TCancelHandler OnCancel)
{
  if (!gProgressForm)
    gProgressForm = new TNewProgressForm(mainWindow());
  TNewProgressForm *form = gProgressForm;
  form->FCancelButton->setVisible(ShowCancel);
  try {
    form->ApplyKind(Kind, false);
  } catch (const std::exception &) {
    // A missing picture or text does not keep the window from showing.
  }
  // The range comes first because the value is checked against it. A Max of 0 or less gives the
  // range 0 to 0, which QProgressBar draws as a busy indicator.
  form->FProgressBar->setRange(0, std::max(0, Max));
  form->FProgressBar->setValue(0);
  form->FOnCancel = std::move(OnCancel);
  form->show();
  // The caller goes on working on this thread, so the window has to be painted now. Processing
  // events comes last because a handler run there may close the window; nothing after it touches
  // form.
  form->repaint();
  QCoreApplication::processEvents();
}

// Counts one item and does nothing when no window is open. The bar stops at its maximum: after
// ShowProgressForm with Max 3, a fourth call still reports 3 and 3. Events run at the end, which
// is where a click on Cancel gets through, so the window may be gone when this returns.
void TNewProgressForm::StepProgressForm(const QString &Text)
{
  TNewProgressForm *form = gProgressForm;
  if (!form)
    return;
  QProgressBar *bar = form->FProgressBar;
  bar->setValue(std::min(bar->value() + 1, bar->maximum()));
  form->FFileCounterLabel->setText(counterText(bar->value(), bar->maximum()));
  form->FFileCounterLabel->repaint();
  form->FFilenameLabel->setText(Text);
  form->FFilenameLabel->repaint();
  QCoreApplication::processEvents();
}

// Sets an absolute position, where StepProgressForm counts. It repaints the three controls but
// processes no events, so a click on Cancel waits until the event loop next runs. An empty
// CounterText hides the counter line, Max -1 keeps the present maximum, and Position is held in
// range: 12 with a maximum of 10 shows 10.
void TNewProgressForm::UpdateProgressForm(const QString &Text, int Position, int Max, const QString &CounterText)
{
  TNewProgressForm *form = gProgressForm;
  if (!form)
    return;
  form->FFileCounterLabel->setVisible(!CounterText.isEmpty());
  form->FFileCounterLabel->setText(CounterText);
  form->FFilenameLabel->setText(Text);
  if (Max != -1)
    form->FProgressBar->setMaximum(std::max(0, Max));
  form->FProgressBar->setValue(std::clamp(Position, 0, form->FProgressBar->maximum()));
  form->FFileCounterLabel->repaint();
  form->FFilenameLabel->repaint();
  form->FProgressBar->repaint();
}

// Starts a new count in the open window: the bar goes back to 0, so the next StepProgressForm
// reports 1.
void TNewProgressForm::SetProgressFormMax(int Max)
{
  if (TNewProgressForm *form = gProgressForm) {
    form->FProgressBar->setMaximum(std::max(0, Max));
    form->FProgressBar->setValue(0);
  }
}

void TNewProgressForm::ReshowProgressForm()
{
  TNewProgressForm *form = gProgressForm;
  if (!form)
    return;
  // A question opened above the window (a message box, a retry prompt) keeps the front.
  QWidget *modal = QApplication::activeModalWidget();
  if (modal && modal != form)
    return;
  form->show();
  form->raise();
  form->activateWindow();
}

void TNewProgressForm::CloseProgressForm()
{
  // The global pointer is cleared before the window is hidden, so calls made meanwhile find no
  // window, and a following ShowProgressForm builds a new one rather than reviving the one about
  // to be deleted. A second close finds null and returns.
  TNewProgressForm *form = gProgressForm;
  gProgressForm.clear();
  if (!form)
    return;
  // The caller may be the window's own Cancel handler: the window goes once that has returned.
  form->hide();
  form->deleteLater();
}

void TNewProgressForm::CancelButtonClick()
{
  // Calling an empty std::function would throw; without a handler the click has no effect and the
  // window stays.
  if (FOnCancel) {
    const TCancelHandler handler = FOnCancel; // the handler may close and replace the window
    handler(this);
  }
}

void TNewProgressForm::changeEvent(QEvent *Event)
{
  TProgressHeaderForm::changeEvent(Event);
  // ActivationChange arrives both on gaining and on losing activation. The tests keep only the
  // loss, and only while the window is still on the screen, so hiding it in CloseProgressForm
  // raises no notice.
  if (Event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
    FormDeactivate();
}

void TNewProgressForm::FormDeactivate()
{
  // Only a click on the main window brings the window back; any other window that opens above
  // it (a question, a message) keeps the front.
  QWidget *main = mainWindow();
  // When another program takes the focus, activeWindow is null and nothing is sent. This only
  // gives notice; the raising itself is done by ReshowProgressForm when someone calls it.
  if (main && QApplication::activeWindow() == main)
    NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evProgressFormDeactivated, -1, nullptr);
}

// Refuses closing by the system, such as the window manager's close key. CloseProgressForm is not
// held up by this, since it hides and deletes the window instead of closing it.
void TNewProgressForm::closeEvent(QCloseEvent *Event) { Event->ignore(); }

void TNewProgressForm::keyPressEvent(QKeyEvent *Event)
{
  if (Event->key() == Qt::Key_Escape)
    return; // Escape would close the window behind the caller's back
  TProgressHeaderForm::keyPressEvent(Event);
}

// ============================================================================ shared busy window

TVoidProgressForm::TVoidProgressForm(QWidget *Parent)
    : TProgressHeaderForm(Parent, QStringLiteral("VoidProgressForm"), QStringLiteral("Processing... "), 394, 239)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  FFilenameLabel = new TEllipsLabel(this);
  FFilenameLabel->setObjectName(QStringLiteral("FilenameLabel"));
  FFilenameLabel->setGeometry(8, 152, 377, 16);
  FFilenameLabel->SetEllipsType(etPathEllips);
  FFileCounterLabel = makeLabel(this, "FileCounterLabel", QRect(8, 168, 377, 16));
  FCancelButton = makeButton(this, "CancelButton", QRect(312, 208, 75, 25), QStringLiteral("Cancel"));
  FMarqueeBar = makeMarquee(this, QRect(5, 184, 384, 17));
}

TVoidProgressForm *TVoidProgressForm::Instance() { return gVoidProgressForm.data(); }

// Like ShowProgressForm it reuses an open window. The marquee moves by timer, so it advances only
// while the event loop runs; work that blocks this thread leaves it standing still.
void TVoidProgressForm::ShowVoidProgressForm(quint8 Kind)
{
  if (!gVoidProgressForm)
    gVoidProgressForm = new TVoidProgressForm(mainWindow());
  TVoidProgressForm *form = gVoidProgressForm;
  form->FCancelButton->hide();
  // A picture or text that fails to load leaves the window without it but still shows it.
  try {
    form->ApplyKind(Kind, true);
  } catch (const std::exception &) {}
  form->FMarqueeBar->SetActive(true);
  form->show();
  QCoreApplication::processEvents();
}

void TVoidProgressForm::CloseVoidProgressForm()
{
  TVoidProgressForm *form = gVoidProgressForm;
  gVoidProgressForm.clear();
  if (!form)
    return;
  // The deletion waits for the event loop, so the timer is stopped here rather than left ticking
  // in a hidden window.
  form->FMarqueeBar->SetActive(false);
  form->hide();
  form->deleteLater();
}

// As in the counted window, only the static close call takes it down; Escape is swallowed below
// for the same reason.
void TVoidProgressForm::closeEvent(QCloseEvent *Event) { Event->ignore(); }

void TVoidProgressForm::keyPressEvent(QKeyEvent *Event)
{
  if (Event->key() != Qt::Key_Escape)
    TProgressHeaderForm::keyPressEvent(Event);
}

// ============================================================================ small progress window

TSmallProgressForm::TSmallProgressForm(QWidget *Parent) : QDialog(Parent ? Parent : mainWindow())
{
  setObjectName(QStringLiteral("SmallProgressForm"));
  setWindowTitle(QStringLiteral("Working..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The file name line starts at 50 and is 16 high, so it does not fit into 64; ShowFilenameLabel
  // makes the room.
  setFixedSize(428, 64);
  FStaticLabel = makeLabel(this, "StaticLabel", QRect(8, 8, 412, 16), QStringLiteral("Working..."));
  FProgressBar = makeBar(this, "ProgressBar", QRect(8, 27, 329, 17));
  FCancelButton = makeButton(this, "CancelButton", QRect(343, 25, 75, 22), QStringLiteral("Cancel"));
  // The click only raises the flag and the window stays open until the worker has ended. Nothing
  // in the class lowers the flag again, so use a new window for each run of work.
  connect(FCancelButton, &QPushButton::clicked, this, [this] { FCancelRequested = true; });
  // The marquee lies over the bar and the Cancel button, so one or the other must be hidden;
  // StartMarquee switches between them.
  FMarqueeBar = makeMarquee(this, QRect(8, 27, 404, 17));
  FFilenameLabel = new TEllipsLabel(this);
  FFilenameLabel->setObjectName(QStringLiteral("FilenameLabel"));
  // The member is declared as a plain QLabel, hence the cast to reach the ellipsis setting.
  static_cast<TEllipsLabel *>(FFilenameLabel)->SetEllipsType(etPathEllips);
  FFilenameLabel->setGeometry(8, 50, 412, 16);
  FFilenameLabel->hide();
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
  FMarqueeBar->hide();
}

// Max -1 means the amount is unknown: the bar and Cancel disappear and only the text is updated.
// Otherwise Position is held between 0 and Max, and a negative Max other than -1 counts as 0.
void TSmallProgressForm::SetProgress(int Position, int Max, const QString &Text)
{
  if (Max == -1) {
    FProgressBar->hide();
    FCancelButton->hide();
  } else {
    FProgressBar->setMaximum(std::max(0, Max));
    FProgressBar->setValue(std::clamp(Position, 0, FProgressBar->maximum()));
  }
  FStaticLabel->setText(Text);
}

void TSmallProgressForm::StartMarquee(bool ShowCancel)
{
  FMarqueeBar->show();
  FMarqueeBar->SetActive(true);
  FProgressBar->hide();
  FCancelButton->setVisible(ShowCancel);
  // Cancel begins at 343, so the marquee has to end before it. Of the 329 pixels asked for, the
  // bar keeps 324: 325 / 10 is 32.5, which rounds to 32 slots, plus 4 for the frame.
  if (ShowCancel)
    FMarqueeBar->resize(329, FMarqueeBar->height());
}

// Waits in two stages: a local loop without a window, ended by the thread or by the timer, then
// the modal dialog, ended by done(0). The thread must have been started, because one that never
// runs never emits finished and exec would not return.
void TSmallProgressForm::WaitFor(QThread &Thread, int ShowAfter)
{
  QEventLoop early;
  // In both stages the connection is made before isFinished is asked. A thread that ends in
  // between has then either queued its signal for the loop or is seen as finished; the other order
  // could miss the end and wait forever.
  connect(&Thread, &QThread::finished, &early, &QEventLoop::quit);
  // Bound to the local loop, so if the thread ends first and this method returns, the late timer
  // finds no receiver.
  QTimer::singleShot(ShowAfter, &early, &QEventLoop::quit);
  if (!Thread.isFinished())
    early.exec(QEventLoop::ExcludeUserInputEvents);
  // The signal comes from the worker thread; queueing makes done run in the window's own thread,
  // where widgets may be touched.
  connect(
      &Thread, &QThread::finished, this, [this] { done(0); }, Qt::QueuedConnection);
  if (!Thread.isFinished())
    exec();
}

void TSmallProgressForm::ShowFilenameLabel()
{
  FFilenameLabel->show();
  // The size was fixed at construction, so a plain resize would have no effect.
  setFixedSize(width(), 72);
}

// ============================================================================ worker windows

TWorkerProgressForm::TWorkerProgressForm(QWidget *Parent, const TLayout &Layout)
    : TProgressHeaderForm(Parent ? Parent : mainWindow(), QLatin1String(Layout.Name), QLatin1String(Layout.Caption),
                          Layout.Width, Layout.Height),
      FClearShownFlag(Layout.ClearShownFlag)
{
  if (!Layout.ButtonTop) // nothing the user could close it with
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  HeaderLabel()->setText(QLatin1String(Layout.Header));
  LongLabel()->setText(QLatin1String(Layout.LongText));
  LongLabel()->resize(Layout.LongLabelSize);
  ProgressImage()->setPixmap(
      QPixmap::fromImage(LoadProgramPicture(QStringLiteral("PRG"), QLatin1String(Layout.Picture))));

  FGroupBox = new QGroupBox(QStringLiteral(" Progress "), this);
  FGroupBox->setObjectName(QStringLiteral("GroupBox1"));
  FGroupBox->setGeometry(8, 152, 483, Layout.GroupHeight);
  FProgressBar = makeBar(FGroupBox, "ProgressBar", QRect(10, 24, 460, 17));
  if (Layout.CurrentFolderLabel)
    FCurrentFolderStaticLabel =
        makeLabel(FGroupBox, "CurrentFolderStaticLabel", QRect(10, 47, 78, 16), QStringLiteral("Current Status:"));
  FCurrentStatusDynamicLabel = makeLabel(FGroupBox, "CurrentStatusDynamicLabel", QRect(91, 47, 379, 16));
  if (Layout.TotalProgress) {
    makeLabel(FGroupBox, "Label1", QRect(10, 80, 460, 16), QStringLiteral("Total Progress:"));
    FTotalProgressBar = makeBar(FGroupBox, "TotalProgressBar", QRect(10, 99, 460, 17));
    FFFDynamicLabel = makeLabel(FGroupBox, "FFDynamicLabel", QRect(10, 122, 460, 16));
  }
  if (Layout.ButtonTop) {
    const int top = Layout.ButtonTop;
    FCloseButton = makeButton(this, "CloseButton", QRect(336, top, 75, 25), QStringLiteral("Hide"));
    FCancelButton = makeButton(this, "CancelButton", QRect(416, top, 75, 25), QStringLiteral("Cancel"));
    connect(FCloseButton, &QPushButton::clicked, this, &TWorkerProgressForm::CloseButtonClick);
    // Only windows with buttons free themselves on closing. One without them stays alive after it
    // closes and must be freed by its owner or its parent. Cancel gets no handler here; the owner
    // connects it.
    setAttribute(Qt::WA_DeleteOnClose);
  }
  // Translation may change the width of the caption, so it has to precede the measuring below.
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
  if (FCurrentFolderStaticLabel) {
    // The desktop's font may be wider than the one the window was laid out for.
    FCurrentFolderStaticLabel->adjustSize();
    // The status text starts 6 pixels past the caption's last pixel, at 91 or further right, and
    // always ends at 470. A caption 100 wide ends at 109, so the text starts at 115 and is 355
    // wide.
    const int left = std::max(91, FCurrentFolderStaticLabel->geometry().right() + 6);
    FCurrentStatusDynamicLabel->setGeometry(left, 47, 470 - left, 16);
  }
  ApplyHeaderColours();
  FCurrentStatusDynamicLabel->clear();
  if (FFFDynamicLabel)
    FFFDynamicLabel->clear();
}

// Hide really closes: closeEvent clears the session flag, and the window is then deleted because
// of WA_DeleteOnClose.
void TWorkerProgressForm::CloseButtonClick() { close(); }

void TWorkerProgressForm::closeEvent(QCloseEvent *Event)
{
  // Whoever closes it (Hide, the close box, the owner at the end of the work), the owner stops
  // driving it before it is freed.
  if (FClearShownFlag)
    FClearShownFlag();
  // Accepted here: the dialog's own handling would turn the close into a rejection.
  Event->accept();
}

void TWorkerProgressForm::done(int Result)
{
  // The dialog's own ending (Escape) closes without a close event.
  if (FClearShownFlag)
    FClearShownFlag();
  TProgressHeaderForm::done(Result);
}

void TWorkerProgressForm::reject()
{
  // Escape hides the window like its close box, where the user may hide it at all.
  if (FCloseButton && FHidingAllowed)
    TProgressHeaderForm::reject();
}

// The numbers are window size, long text size and group height, then the switches for the status
// caption and the total bar, then the top of the buttons. They depend on each other: the group
// starts at 152 and is 89 high, so it ends at 241, above the buttons at 248, which end at 273 in a
// window 278 high.
TTagProgressForm::TTagProgressForm(QWidget *Parent)
    : TWorkerProgressForm(
          Parent, {"TagProgressForm", "Please wait - Applying tags to your files", "Applying tags to your files",
                   "Lumora Music Manager is applying tags to your files. You can can hide this dialogbox at any "
                   "time. The work will continue in the background. You will be able to see the progress in the "
                   "bottom left corner on the statusbar.",
                   "IDI_PRG_APPLYTAGS", 501, 278, QSize(409, 70), 89, true, false, 248,
                   [] { TLumoraSession::GetSession()->SetTagProgressWindowShown(false); }})
{}

// Use it only in windows that have buttons, since the -1 branch hides them without a null test.
// The total bar may be absent and is skipped; where it exists it gets the same values as the first
// bar. The result tells the caller whether there are numbers to show.
bool TWorkerProgressForm::SetBars(int Position, int Max)
{
  if (Max == -1) {
    FProgressBar->hide();
    FCloseButton->hide();
    FCancelButton->hide();
    return false;
  }
  for (QProgressBar *bar : {FProgressBar, FTotalProgressBar}) {
    if (!bar)
      continue;
    bar->setMaximum(std::max(0, Max));
    bar->setValue(std::clamp(Position, 0, bar->maximum()));
  }
  return true;
}

void TTagProgressForm::SetProgress(int Position, int Max)
{
  // The bar holds Position in range, but the text gets both numbers as they were passed.
  if (SetBars(Position, Max))
    CurrentStatusDynamicLabel()->setText(counterText(Position, Max));
}

// The button top of 0 takes away Hide, Cancel and the close box, and with them self-deletion; as
// there is no session flag either, the last value is null.
TUpdateWaitForm::TUpdateWaitForm(QWidget *Parent)
    : TWorkerProgressForm(Parent,
                          {"UpdateWaitForm", "Waiting for update", "Waiting for updates to complete",
                           "Lumora Music Manager is waiting for a previous tag update to be completed. The new tag "
                           "updates will be applied as soon as the previous queued updates are completed. This "
                           "operation cannot be aborted.",
                           "IDI_PRG_UPDATEWAIT", 501, 248, QSize(372, 70), 81, false, false, 0, nullptr})
{}

// The second bar needs the taller group: 152 + 146 ends at 298, just above the buttons at 304. The
// function passed last clears this window's own session flag, so each worker window needs the one
// that belongs to it.
TSyncProgressForm::TSyncProgressForm(QWidget *Parent)
    : TWorkerProgressForm(
          Parent, {"SyncProgressForm", "Please wait - Synchronizing files", "Synchronizing Files",
                   "Lumora Music Manager is synchronizing your Database. You can can hide this dialogbox at any "
                   "time. The search will continue (although it may take more time) and any files that are "
                   "found will be synchronized to your Database.",
                   "IDI_PRG_SYNCHRONIZE", 501, 336, QSize(409, 70), 146, true, true, 304,
                   [] { TLumoraSession::GetSession()->SetSyncProgressShown(false); }})
{}

TAddToDBProgressForm::TAddToDBProgressForm(QWidget *Parent)
    : TWorkerProgressForm(Parent,
                          {"AddToDBProgressForm", "Please wait - Adding files to your Database",
                           "Adding files to your Database",
                           "Lumora Music Manager is adding files to your Database. You can can hide this dialogbox at "
                           "any time. The search will continue (although it may take more time) and any files that are "
                           "found will be added to your Database.",
                           "IDI_PRG_ADDTODB", 501, 336, QSize(409, 70), 146, true, true, 304,
                           [] { TLumoraSession::GetSession()->SetAddProgressWindowShown(false); }})
{}

// Moves both bars and empties the status line, where TTagProgressForm writes the count. With Max
// -1 the status line keeps its text.
void TAddToDBProgressForm::SetProgress(int Position, int Max)
{
  if (SetBars(Position, Max))
    CurrentStatusDynamicLabel()->clear();
}

void TAddToDBProgressForm::DisableHiding()
{
  // Closes the way through Escape, which reject would otherwise allow while the Hide button
  // exists, even hidden.
  FHidingAllowed = false;
  // Read before the flags change, because afterwards isVisible would be false and the window would
  // stay hidden.
  const bool shown = isVisible();
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (shown)
    show(); // changing the flags hides a shown window
  CancelButton()->hide();
  CloseButton()->hide();
}
