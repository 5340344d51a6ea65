#pragma once

#include <QDialog>
#include <QPointer>

class QThread;

#include <atomic>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TEllipsLabel;
class TMarqueeBar;
class TVXAGradientPanel;

// The header strip shared by the progress windows: a gradient from white to the theme's header
// colour with a 40 x 40 picture, a bold header line and a wrapped explanation.
class TProgressHeaderForm : public QDialog
{
  Q_OBJECT

public:
  TProgressHeaderForm(QWidget *Parent, const QString &Name, const QString &Caption, int Width, int Height);

  TVXAGradientPanel *MainPanel() const { return FMainPanel; }
  QLabel *ProgressImage() const { return FProgressImage; }
  QLabel *HeaderLabel() const { return FHeaderLabel; }
  QLabel *LongLabel() const { return FLongLabel; }
  // The picture and the two texts of a progress kind; false (and nothing changed) for a kind
  // the window does not know.
  bool ApplyKind(quint8 Kind, bool BusyWindow);
  quint8 Kind() const { return FKind; }

protected:
  void ApplyHeaderColours();
  void CentreWindow();

private:
  TVXAGradientPanel *FMainPanel;
  QLabel *FProgressImage;
  QLabel *FHeaderLabel;
  QLabel *FLongLabel;
  quint8 FKind = 0;
};

// The main window is in its compact player mode: the shared windows centre on the screen.
void SetCompactPlayerMode(bool Value);
bool CompactPlayerMode();

// The shared progress window for counted work on the main thread: one window for the program,
// made on demand, driven by the class operations. Showing and stepping it processes pending
// events, so callers must expect re-entrancy.
class TNewProgressForm : public TProgressHeaderForm
{
  Q_OBJECT

public:
  using TCancelHandler = std::function<void(QObject *Sender)>;

  static void ShowProgressForm(int Max, quint8 Kind, bool ShowCancel, TCancelHandler OnCancel);
  static void StepProgressForm(const QString &Text);
  static void UpdateProgressForm(const QString &Text, int Position, int Max, const QString &CounterText);
  static void SetProgressFormMax(int Max);
  static void ReshowProgressForm();
  static void CloseProgressForm();
  // The shown window, or nullptr.
  static TNewProgressForm *Instance();

  TEllipsLabel *FilenameLabel() const { return FFilenameLabel; }
  QLabel *FileCounterLabel() const { return FFileCounterLabel; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  QPushButton *CancelButton() const { return FCancelButton; }
  void CancelButtonClick();

protected:
  void changeEvent(QEvent *Event) override;
  void closeEvent(QCloseEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;

private:
  explicit TNewProgressForm(QWidget *Parent);
  void FormDeactivate();

  TEllipsLabel *FFilenameLabel;
  QLabel *FFileCounterLabel;
  QProgressBar *FProgressBar;
  QPushButton *FCancelButton;
  TCancelHandler FOnCancel;
};

// The shared busy window: a running marquee for work of unknown length.
class TVoidProgressForm : public TProgressHeaderForm
{
  Q_OBJECT

public:
  static void ShowVoidProgressForm(quint8 Kind);
  static void CloseVoidProgressForm();
  static TVoidProgressForm *Instance();

  TMarqueeBar *MarqueeBar() const { return FMarqueeBar; }
  QPushButton *CancelButton() const { return FCancelButton; }

protected:
  void closeEvent(QCloseEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;

private:
  explicit TVoidProgressForm(QWidget *Parent);

  TEllipsLabel *FFilenameLabel;
  QLabel *FFileCounterLabel;
  QPushButton *FCancelButton;
  TMarqueeBar *FMarqueeBar;
};

// A compact window shown while a worker thread runs; the caller owns it and binds Cancel.
// Workers reach it only through queued signals connected to its slots.
class TSmallProgressForm : public QDialog
{
  Q_OBJECT

public:
  explicit TSmallProgressForm(QWidget *Parent = nullptr);

  QLabel *StaticLabel() const { return FStaticLabel; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  QPushButton *CancelButton() const { return FCancelButton; }
  TMarqueeBar *MarqueeBar() const { return FMarqueeBar; }
  QLabel *FilenameLabel() const { return FFilenameLabel; }
  // Set by Cancel; workers poll it between their items.
  const std::atomic_bool &CancelRequested() const { return FCancelRequested; }

  // Runs the event loop until the started Thread has ended. The window shows (modal) only once
  // the work has taken ShowAfter milliseconds: short work shows no window that would vanish
  // before it could be read. Until then the program takes no input, as it would with the window.
  void WaitFor(QThread &Thread, int ShowAfter = 400);

public slots:
  void SetProgress(int Position, int Max, const QString &Text);
  void StartMarquee(bool ShowCancel);
  void ShowFilenameLabel();

private:
  QLabel *FStaticLabel;
  QProgressBar *FProgressBar;
  QPushButton *FCancelButton;
  TMarqueeBar *FMarqueeBar;
  QLabel *FFilenameLabel;
  std::atomic_bool FCancelRequested{false};
};

class QGroupBox;

// The base of the windows the application's action module shows modally while a worker runs:
// the header strip over a " Progress " group with a bar and a status line. Windows with a Hide
// button free themselves when closed and clear their session flag first, so that the owner
// never drives a freed window.
class TWorkerProgressForm : public TProgressHeaderForm
{
  Q_OBJECT

public:
  QGroupBox *GroupBox1() const { return FGroupBox; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  QLabel *CurrentFolderStaticLabel() const { return FCurrentFolderStaticLabel; }
  QLabel *CurrentStatusDynamicLabel() const { return FCurrentStatusDynamicLabel; }
  // Nullptr in the windows without them.
  QPushButton *CloseButton() const { return FCloseButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QProgressBar *TotalProgressBar() const { return FTotalProgressBar; }
  QLabel *FFDynamicLabel() const { return FFFDynamicLabel; }

  // "Hide": the work goes on without the window.
  void CloseButtonClick();

protected:
  struct TLayout
  {
    const char *Name, *Caption, *Header, *LongText, *Picture;
    int Width, Height;
    QSize LongLabelSize;
    int GroupHeight;
    bool CurrentFolderLabel, TotalProgress;
    int ButtonTop;            // of Hide and Cancel; 0 for a window without them
    void (*ClearShownFlag)(); // nullptr for a window that is not hidden by the user
  };
  TWorkerProgressForm(QWidget *Parent, const TLayout &Layout);

  // Max -1 hides the bar and the buttons (false); otherwise the bars take Position and Max.
  bool SetBars(int Position, int Max);
  void closeEvent(QCloseEvent *Event) override;
  void done(int Result) override;
  void reject() override;

  bool FHidingAllowed = true;

private:
  void (*FClearShownFlag)();
  QGroupBox *FGroupBox;
  QProgressBar *FProgressBar;
  QLabel *FCurrentFolderStaticLabel = nullptr;
  QLabel *FCurrentStatusDynamicLabel;
  QPushButton *FCloseButton = nullptr;
  QPushButton *FCancelButton = nullptr;
  QProgressBar *FTotalProgressBar = nullptr;
  QLabel *FFFDynamicLabel = nullptr;
};

// Background writing of changed tags.
class TTagProgressForm : public TWorkerProgressForm
{
  Q_OBJECT

public:
  explicit TTagProgressForm(QWidget *Parent = nullptr);
  // Max -1 hides the bar and both buttons.
  void SetProgress(int Position, int Max);
};

// Waiting for an earlier tag write before new changes are applied; it cannot be aborted, and
// its owner closes it when the waiting thread ends.
class TUpdateWaitForm : public TWorkerProgressForm
{
  Q_OBJECT

public:
  explicit TUpdateWaitForm(QWidget *Parent = nullptr);
};

// Folder synchronisation; the owner binds Cancel to its stop action and drives both bars.
class TSyncProgressForm : public TWorkerProgressForm
{
  Q_OBJECT

public:
  explicit TSyncProgressForm(QWidget *Parent = nullptr);
};

// Adding files to the collection database.
class TAddToDBProgressForm : public TWorkerProgressForm
{
  Q_OBJECT

public:
  explicit TAddToDBProgressForm(QWidget *Parent = nullptr);
  // Max -1 hides the bar and both buttons; otherwise both bars take Position and Max.
  void SetProgress(int Position, int Max);
  // The window can no longer be hidden: no close box, no Hide, no Cancel.
  void DisableHiding();
};
