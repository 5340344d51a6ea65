/*
 * Takes folders from the dialog through two threads in turn: a scan that collects the new files,
 * then a job that adds them to the database. The calls return only when the work has ended, and
 * the job is waited for in a local event loop, so its window keeps repainting and its Cancel
 * button works. An empty result stands for a cancelled dialog, no folders, a failed scan, no new
 * files or a database error.
 */
#include "management/adding/AddFilesStarterUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "ui/progress/JobListUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QEventLoop>
#include <QPushButton>

namespace {

class TWindowProgress : public IAddFilesProgress
{
public:
  explicit TWindowProgress(TAddToDBProgressForm &Form) : FForm(Form) {}
  void SetProgress(const TAddFilesProgress &Values) override
  {
    FForm.SetProgress(Values.CurrentIndex, Values.FileCount);
  }
  void Finished(const TAddFilesResult &Result) override
  {
    // The result is passed on before the window closes.
    FHeadless.Finished(Result);
    FForm.close();
  }

private:
  TAddToDBProgressForm &FForm;
  THeadlessAddFilesProgress FHeadless;
};

// Runs a thread to its end while the event loop goes on.
void RunToEnd(QThread &Thread)
{
  QEventLoop loop;
  // Connected before the start. The signal comes from the other thread and is queued, so a thread
  // that ends before exec() still stops the loop.
  QObject::connect(&Thread, &QThread::finished, &loop, &QEventLoop::quit);
  Thread.start();
  loop.exec();
  // finished is emitted shortly before the thread has really ended, and a QThread must not be
  // destroyed while it runs.
  Thread.wait();
}

} // namespace

namespace AddFilesStarter {

std::optional<TAddFilesResult> AddFolders(const TAddFilesContext &Context, const TFileVolumeList &Folders,
                                          QWidget *Parent, const std::function<void(TAddToDBProgressForm *)> &Window)
{
  TRegLumora &settings = ManagementForms::Settings();
  TFileVolumeList files;
  QStringList pictures;
  TFileAddThread scan(Folders, Context.Session, files, false, &pictures, {}, settings.GetAddFiletypeList());
  {
    // Walking large folders takes a while before the adding job has anything to show.
    TSmallProgressForm scanning(Parent);
    scanning.setWindowTitle(QStringLiteral("Working..."));
    scanning.StartMarquee(false);
    scanning.SetProgress(0, -1, QStringLiteral("Looking for new files..."));
    // With the window as context object the lambda runs in the window's thread, and the connection
    // ends with the window.
    QObject::connect(&scan, &TFileAddThread::Progress, &scanning, [&scanning](TFileAddProgress Values) {
      scanning.SetProgress(
          Values.FoundIndex, -1,
          QStringLiteral("Looking for new files... %1 of %2").arg(Values.FoundIndex).arg(Values.FoundCount));
    });
    scan.start();
    scanning.WaitFor(scan);
    scan.wait();
  }
  if (!scan.ErrorText().isEmpty()) {
    MessageDlg(scan.ErrorText(), mtError, mbOK);
    return std::nullopt;
  }
  if (files.GetCount() == 0)
    return std::nullopt;

  TAddFilesOptions options;
  options.ChunkMode = settings.GetAddToDBChunkMode();
  options.LookForTagPictures = settings.GetADBWLookForAPIC();
  options.StartupLogging = settings.GetLogStartup();
  TAddToDBProgressForm form(Parent);
  // The window lives on this stack frame, not until its close.
  form.setAttribute(Qt::WA_DeleteOnClose, false);
  // The window and this reporter are declared outside the try block because the job uses both and
  // must be destroyed before them.
  TWindowProgress progress(form);
  GetJobList().AddJob(jkAddingFiles, QString(), QString());
  std::optional<TAddFilesResult> result;
  try {
    TAddFilesManager job(files, Context.Session, Context.Management, pictures, options, &progress);
    if (QPushButton *cancel = form.CancelButton())
      QObject::connect(cancel, &QPushButton::clicked, &form, [&job] { job.Terminate(); });
    form.show();
    if (Window)
      Window(&form);
    RunToEnd(job);
    result = job.Result();
  } catch (const EAdoError &Error) {
    LogMessage(QStringLiteral("Adding files: ") + Error.Message());
    MessageDlg(Error.Message(), mtError, mbOK);
  }
  // Reached after a normal end and after a database error alike; in the second case result is
  // still empty.
  GetJobList().RemoveJob(jkAddingFiles, QString());
  form.close();
  return result;
}

std::optional<TAddFilesResult> Run(const TAddFilesContext &Context, const QString &InitialFolder, QWidget *Parent,
                                   const std::function<void(TAddToDBProgressForm *)> &Window)
{
  TFileVolumeList folders;
  // OK with no folder checked ends the same way as Cancel.
  if (!TAddFilesDialogForm::Execute(Context.Collection, folders, InitialFolder, Parent) || folders.GetCount() == 0)
    return std::nullopt;
  return AddFolders(Context, folders, Parent, Window);
}

} // namespace AddFilesStarter
