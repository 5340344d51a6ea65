#include "shell/program/LumoraShellServicesUnit.h"

#include "shell/AutoPlayUnit.h"

#include "core/app/L2EditionUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/RecursiveScanUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/adding/FileAddThreadUnit.h"
#include "database/tagjobs/PendingJobListUnit.h"
#include "platform/CommandLine.h"
#include "player/engine/AudioEngineUnit.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"
#include "shell/SplashFormUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/PendingJobActionsUnit.h"
#include "shell/StartupErrorFormUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/translation/LanguageManagerUnit.h"

#include <QApplication>
#include <QThread>
#include <QTextStream>
#include <QTime>
#include <QTimer>

TLumoraStartupShell::TLumoraStartupShell(const QStringList &Arguments) : FArguments(Arguments) {}

TLumoraStartupShell::~TLumoraStartupShell() = default;

void TLumoraStartupShell::SetApplicationTitle(const QString &Title) { QApplication::setApplicationDisplayName(Title); }

QString TLumoraStartupShell::GetActiveLanguageFile()
{
  TRegLumoraLanguageSettingStore store(L2Global()->Settings());
  return TLanguageManager::GetActiveLanguageFile(LumoraPaths::InstalledDataFolder(), &store);
}

void TLumoraStartupShell::CreateSplash()
{
  FSplash = std::make_unique<TSplashForm>();
  L2Global()->InstallSplashStatusReceiver([this](const QString &Text) {
    if (FSplash)
      FSplash->SetStatusText(Text);
  });
}

void TLumoraStartupShell::ShowSplash() { FSplash->show(); }

void TLumoraStartupShell::FadeInSplash()
{
  FSplash->FadeIn(FindCmdLineSwitch(FArguments, QStringLiteral("NO_SPLASH_FADE")));
}

void TLumoraStartupShell::WaitAfterSplash()
{
  // The media framework loads its plug-in list once; the window's player needs it as the window
  // comes up. Loaded meanwhile, it costs the start nothing.
  std::unique_ptr<QThread> media(QThread::create([] { TAudioEngine::GStreamerAvailable(); }));
  media->start();
  // A start for AutoPlay that is to add a folder lists it meanwhile: the add, once the window is
  // up, takes that listing unless a folder of it changed since.
  const TLumoraSession &session = L2Global()->Session();
  if (session.AddToDatabaseRequest() && !session.RipAudioCDRequest()) {
    const QStringList names = session.StartupFileList().split('\n', Qt::SkipEmptyParts);
    if (!names.isEmpty())
      TRecursiveScan::StartWalkAhead(names.first().trimmed(), L2Global()->Settings().GetAddFiletypeList(),
                                     TFileAddThread::PictureMasks);
  }
  int changes = 0;
  int second = QTime::currentTime().second();
  while (changes < 2) {
    const int now = QTime::currentTime().second();
    if (now != second) {
      second = now;
      ++changes;
    }
    QThread::msleep(10);
  }
  media->wait();
}

void TLumoraStartupShell::CreateMainWindow()
{
  FMainForm = std::make_unique<TLumoraMainForm>();
  QObject::connect(FMainForm.get(), &TLumoraMainForm::FirstActivation, [this] {
    // The activation is still being delivered to the splash window: free it afterwards.
    L2Global()->InstallSplashStatusReceiver(nullptr);
    if (FSplash)
      FSplash.release()->deleteLater();
    // Tag changes that could not be written last time are offered once the window is up; those of
    // a write-back the last session did not finish (the collection shows them) are written.
    // (Bound to the window, which a start that ends at once frees before the timer fires.)
    TLumoraMainForm *form = FMainForm.get();
    QTimer::singleShot(0, form, [form] {
      OfferPendingJobsOfLastSession();
      if (form->ActionDataModule())
        form->ActionDataModule()->PendingJobs().ResumeInterruptedWriteBacks();
    });
  });
}

void TLumoraStartupShell::ShowApplicationWindow()
{
  if (!FMainForm->EndsAtOnce())
    FMainForm->show();
}

void TLumoraStartupShell::RunMessageLoop()
{
  QApplication::setQuitOnLastWindowClosed(true);
  FMainWindowEndedAtOnce = FMainForm && FMainForm->EndsAtOnce();
  if (!FMainWindowEndedAtOnce)
    QApplication::exec();
  TRecursiveScan::DiscardWalkAhead();
  L2Global()->InstallSplashStatusReceiver(nullptr);
  FSplash.reset();
  FMainForm.reset();
}

void TLumoraStartupShell::DeliverAutoPlayRequest(const QString &Kind, const QStringList &Names)
{
  TLMMAutoPlayHandler::Drop(Kind, Names);
}

void TLumoraStartupShell::RaiseMainWindow(const QString &ActivationToken)
{
  if (FMainForm)
    FMainForm->BringToFront(ActivationToken);
}

void TLumoraStartupShell::ShowStartupErrorWindow(const QString &JournalCopy) { ::ShowStartupErrorWindow(JournalCopy); }

int LumorastudioMain(const QStringList &Arguments)
{
  // The program's folders are its user's alone, before anything is written into them and again
  // for what was made there during the run.
  LumoraFileOps::TightenPrivateFolders();
  InstallProgramSeams(Arguments);
  int result = 0;
  {
    TLumoraStartupShell shell(Arguments);
    result = RunLumorastudio(Arguments, shell);
  }
  LumoraFileOps::TightenPrivateFolders();
  return result;
}

bool PrintInformationSwitch(const QStringList &Arguments)
{
  const QStringList rest = Arguments.mid(1);
  const bool help = rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"));
  const bool version = rest.contains(QStringLiteral("--version"));
  if (!help && !version)
    return false;
  QTextStream out(stdout);
  const QString title = L2Edition::ProductTitle + ' ' + GetAppVersionString();
  if (!help) {
    out << title << Qt::endl;
    return true;
  }
  out << title << "\n\n"
      << "Usage: lumorastudio [switch ...] [FILE | FOLDER ...]\n\n"
      << "Plays the audio files given, and those in the folders given, and puts them into the play\n"
      << "queue; a copy that runs already is handed them. Files may be given as file:// URLs.\n\n"
      << "Switches are written with \"-\" or \"/\" in front, in any letter case:\n"
      << "  -LOG_STARTUP     write every step of the start into the journal\n"
      << "  -NO_SPLASH_FADE  show the start-up window without fading it in\n"
      << "  -DisableWMA      do not read or write WMA files\n"
      << "  -NOSYSICONS      use the program's own icons instead of the desktop's\n"
      << "  -regserver       register the automation service and end\n"
      << "  -LogLastFm       write the exchange with the scrobbling service into a log file\n"
      << "  --autoplay-play NAME ...  play the inserted disc, player or folder NAME\n"
      << "  --autoplay-add NAME ...   add the music of the player or folder NAME to the collection\n"
      << "  --autoplay-rip NAME ...   rip the audio CD in the drive NAME\n"
      << "  --help           print this text and end\n"
      << "  --version        print the version and end\n"
      << "A switch it does not know ends it with status 2 and a line on standard error.\n"
      << Qt::endl;
  return true;
}
