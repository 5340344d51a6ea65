/*
 * Lets the user pick an MP3 and a folder and runs the splitter on them. Execute opens the dialog
 * modally, and the Split button calls SplitFile, which checks both paths, splits, reports the
 * outcome and writes the log. The split runs on the window's own thread, so the dialog takes no
 * input until it is done. The destination folder is read from the settings on opening and stored
 * on closing.
 */
#include "tagtools/subtracks/SubtrackSplitterFormUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tagtools/subtracks/MPEGSplitterUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TSubtrackSplitterForm::TSubtrackSplitterForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SubtrackSplitterForm"))
{
  setWindowTitle(QStringLiteral("Subtrack Splitter"));
  auto *layout = new QGridLayout(this);
  FSource = new QLineEdit(this);
  FDestination = new QLineEdit(this);
  if (L2Global())
    FDestination->setText(L2Global()->Settings().GetLastSplitPath());
  auto *browseSource = new QPushButton(QStringLiteral("Browse..."), this);
  connect(browseSource, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select MP3 file"), FSource->text(),
                                                      QStringLiteral("MP3 files (*.mp3);;All files (*)"));
    // A cancelled file dialog returns an empty text, which must not wipe the path already entered.
    if (!file.isEmpty())
      FSource->setText(file);
  });
  auto *browseFolder = new QPushButton(QStringLiteral("Browse..."), this);
  connect(browseFolder, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), FDestination->text());
    if (!folder.isEmpty())
      FDestination->setText(folder);
  });
  FProgress = new QProgressBar(this);
  // The bar stays hidden until the first progress message of a split shows it.
  FProgress->hide();
  FStatus = new QLabel(QStringLiteral("Waiting..."), this);
  auto *split = new QPushButton(QStringLiteral("Split"), this);
  connect(split, &QPushButton::clicked, this, [this] { SplitFile(); });
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(new QLabel(QStringLiteral("Source file:"), this), 0, 0);
  layout->addWidget(FSource, 0, 1);
  layout->addWidget(browseSource, 0, 2);
  layout->addWidget(new QLabel(QStringLiteral("Destination folder:"), this), 1, 0);
  layout->addWidget(FDestination, 1, 1);
  layout->addWidget(browseFolder, 1, 2);
  layout->addWidget(FProgress, 2, 0, 1, 3);
  layout->addWidget(FStatus, 3, 0, 1, 3);
  layout->addWidget(split, 4, 1);
  layout->addWidget(close, 4, 2);
  DialogCreated();
}

// The folder is stored however the dialog is closed, even when nothing was split. The edit field
// is still alive here, because Qt deletes child widgets after this body has run.
TSubtrackSplitterForm::~TSubtrackSplitterForm()
{
  if (L2Global())
    L2Global()->Settings().SetLastSplitPath(FDestination->text());
}

void TSubtrackSplitterForm::Execute(const QString &FileName, QWidget *Parent)
{
  TSubtrackSplitterForm form(Parent);
  // A file that is not MPEG leaves the source field empty, so the user has to choose one.
  form.SetSource(TVXAClassHelper::IsMPEGFile(FileName) ? FileName : QString());
  form.exec();
}

void TSubtrackSplitterForm::SetSource(const QString &FileName) { FSource->setText(FileName); }
void TSubtrackSplitterForm::SetDestination(const QString &Folder) { FDestination->setText(Folder); }
QString TSubtrackSplitterForm::StatusText() const { return FStatus->text(); }

// Returns true only when the splitter reports no failure; a rejected path or a refused repeat
// gives false before anything is written. It reads the paths from the edit fields, so SetSource
// and SetDestination have to be called first when it is used without the user.
bool TSubtrackSplitterForm::SplitFile()
{
  const QString source = FSource->text();
  const QString folder = FDestination->text();
  // The fields can be typed into freely, so both paths are checked on disk here. A missing path is
  // neither a file nor a folder and is turned down as well.
  if (source.isEmpty() || !QFileInfo(source).isFile()) {
    MessageDlg(QStringLiteral("No valid sourcefile selected.\rPlese select a file."), mtError, mbOK);
    return false;
  }
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    MessageDlg(QStringLiteral("No valid destination folder selected.\rPlease select a destination folder."), mtError,
               mbOK);
    return false;
  }
  // Splitting the same file twice gives a second set of pieces, so it needs a yes. The list lives
  // as long as this dialog and holds only files that were split without failure; the paths are
  // compared as typed.
  if (FSplitFiles.contains(source) &&
      MessageDlg(Format("You have already splittered subtracks from the file \r%s.\rWould you still like to proceed?",
                        {source}),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return false;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  TMPEGSplitter splitter(folder);
  // The callback runs inside Split on this thread. No events are handled meanwhile, so an ordinary
  // update would wait until the end, and repaint draws the label and the bar at once.
  splitter.SetProgressCallback([this](const TSplitterEventRecord &Event) {
    FProgress->show();
    FStatus->setText(Event.Text);
    FProgress->setMaximum(Event.Total);
    FProgress->setValue(Event.Current);
    FStatus->repaint();
    FProgress->repaint();
  });
  splitter.Split(source);
  // Override cursors are stacked, so this call must match the one before the split, and it comes
  // before the message boxes so that they show the normal pointer.
  QApplication::restoreOverrideCursor();
  if (splitter.Failed) {
    MessageDlg(splitter.Message, mtError, mbOK);
  } else {
    FSplitFiles << source;
    const int count = int(splitter.WrittenFiles.size());
    MessageDlg(splitter.VBR
                   ? Format("Successfully extracted %d subtracks from file:\r%s.\r\rSource Encoding Type: Variable "
                            "Bitrate.\r\rFollowing a successful extraction, you should always check the created "
                            "tracks \rwhen the source file is a Variable Bitrate file.",
                            {count, source})
                   : Format("Successfully extracted %d subtracks from file\r%s.\r\rSource Encoding Type: Constant "
                            "Bitrate.",
                            {count, source}),
               mtInformation, mbOK);
  }
  // Success and failure both come through here, so the dialog is ready for another file.
  FProgress->hide();
  FStatus->setText(GetMiscString(215));
  QDir().mkpath(LumoraPaths::UserDataFolder());
  // The log is written after a failed split too, when it is needed most. Truncate keeps just the
  // latest run. If the file cannot be opened, the log is dropped silently and the result of the
  // split stands.
  QFile log(LumoraPaths::UserDataFolder() + QStringLiteral("split.log"));
  if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
    log.write((splitter.Log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  return !splitter.Failed;
}
