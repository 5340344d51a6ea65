/*
 * Asks whether to look for a newer program version, runs the check and plans the next one. Execute
 * owns the sequence: it shows the form, and the handler of OK stores the choice and, if a check is
 * wanted, requests the address made by BuildQuery before the form closes. The outcome is kept in
 * local variables and shown as a message afterwards. Cancelling, skipping and checking all move
 * the next date on by the stored interval; switching automatic checks off leaves the date alone.
 */
#include "shell/dialogs/UpdateCheckFormUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "shell/ServiceRequestUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// BuildQuery fills in the %s, so it has to come through GetReportServiceURL unchanged.
const QString kUpdateCheckPath = QStringLiteral("/application_check_updates.php?%s");

std::function<QDateTime()> &updateCheckClock()
{
  static std::function<QDateTime()> clock;
  return clock;
}

// An empty clock, the state before SetClock is called, means the system time.
QDateTime updateCheckNow() { return updateCheckClock() ? updateCheckClock()() : QDateTime::currentDateTime(); }

void setNextCheck(TRegLumora &Settings)
{
  // Reads the interval from the settings, so a new one must be stored before the call.
  Settings.SetNextUpdateCheck(DateTimeToDayNumber(updateCheckNow().addDays(Settings.GetUpdateInterval())));
}

} // namespace

QString TWebVersionCheck::BuildQuery(const QString &Pattern, quint16 Major, quint16 Minor, quint16 Release,
                                     quint16 Build, int BuildType)
{
  // %.4d pads the build with zeros: 3, 1, 2 and 45 give lmm_version=3.1.2.0045.
  const QString version = Format(QStringLiteral("lmm_version=%d.%d.%d.%.4d"), {Major, Minor, Release, Build});
  const QString pattern = Pattern.isEmpty() ? TL2Global::GetUpdateServiceURL() : Pattern;
  QString address = pattern;
  address.replace(QStringLiteral("%s"), version);
  // Joined with an ampersand, so the pattern must already have a query part: page?%s with build
  // type 2 becomes page?lmm_version=3.1.2.0045&custom_build_id=2.
  return address + QStringLiteral("&custom_build_id=") + QString::number(BuildType);
}

QString TWebVersionCheck::BuildQuery(const QString &Pattern)
{
  // They start at zero, so a part that GetFileVersion does not set goes out as 0.
  quint16 major = 0, minor = 0, release = 0, build = 0;
  GetFileVersion(QCoreApplication::applicationFilePath(), major, minor, release, build);
  return BuildQuery(Pattern, major, minor, release, build, TRegLumora::ReadBuildType());
}

void TUpdateCheckForm::SetClock(std::function<QDateTime()> Clock) { updateCheckClock() = std::move(Clock); }

TUpdateCheckForm::TUpdateCheckForm(QWidget *Owner) : QDialog(Owner)
{
  setObjectName(QStringLiteral("UpdateCheckForm"));
  setWindowTitle(QStringLiteral("Update Check - Lumora Music Manager"));
  setMinimumWidth(420);
  auto *layout = new QVBoxLayout(this);
  const char *const explanations[] = {
      "The program can ask our web service whether a newer version is available.",
      "Only the version of the program and its build type are sent; nothing about you or your collection.",
      "Choose what to do:",
  };
  for (int i = 0; i < 3; ++i) {
    auto *label = new QLabel(QString::fromLatin1(explanations[i]), this);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  PerformRadioButton = new QRadioButton(QStringLiteral("Proceed with Update Check"), this);
  PerformRadioButton->setObjectName(QStringLiteral("PerformRadioButton"));
  SkipRadioButton = new QRadioButton(QStringLiteral("Skip Update Check this time"), this);
  SkipRadioButton->setObjectName(QStringLiteral("SkipRadioButton"));
  DisableRadioButton = new QRadioButton(QStringLiteral("Disable automatic Update Check"), this);
  DisableRadioButton->setObjectName(QStringLiteral("DisableRadioButton"));
  auto *choices = new QButtonGroup(this);
  for (QRadioButton *radio : {PerformRadioButton, SkipRadioButton, DisableRadioButton}) {
    choices->addButton(radio);
    layout->addWidget(radio);
  }
  PerformRadioButton->setChecked(true);
  auto *ask = new QHBoxLayout;
  ask->addSpacing(20);
  AskLabel = new QLabel(QStringLiteral("Ask me again in:"), this);
  AskLabel->setObjectName(QStringLiteral("AskLabel"));
  AskComboBox = new QComboBox(this);
  AskComboBox->setObjectName(QStringLiteral("AskComboBox"));
  AskComboBox->addItems({QStringLiteral("One week"), QStringLiteral("One month")});
  AskComboBox->setCurrentIndex(0);
  ask->addWidget(AskLabel);
  ask->addWidget(AskComboBox);
  ask->addStretch();
  layout->addLayout(ask);
  layout->addSpacing(8);
  layout->addLayout(MakeOKCancelRow(this, OKButton, CancelButton));

  // FormCreate: the stored interval picks the entry.
  if (TL2Global *global = L2Global()) {
    // A stored interval other than 7 or 30 shows as "One week", the entry chosen above.
    const int interval = global->Settings().GetUpdateInterval();
    if (interval == 7)
      AskComboBox->setCurrentIndex(0);
    else if (interval == 30)
      AskComboBox->setCurrentIndex(1);
  }
  for (QRadioButton *radio : {PerformRadioButton, SkipRadioButton, DisableRadioButton})
    connect(radio, &QRadioButton::toggled, this, &TUpdateCheckForm::RadioHandler);
  // The first choice was checked before the signals were connected, so the initial state of the
  // combo box has to be set by hand.
  RadioHandler();
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

// Runs twice per change, for the button going off and the one going on. It reads the state afresh,
// so the last run leaves the right result.
void TUpdateCheckForm::RadioHandler()
{
  const bool skipping = SkipRadioButton->isChecked();
  AskLabel->setEnabled(skipping);
  AskComboBox->setEnabled(skipping);
}

void TUpdateCheckForm::Execute(QWidget *Owner)
{
  TL2Global *global = L2Global();
  if (!global)
    return;
  TRegLumora &settings = global->Settings();
  TUpdateCheckForm form(Owner);
  QString answer;
  bool asked = false;
  bool failed = false;
  QString failure;
  // OK stores the choice; a check runs before the dialog closes, with the dialog disabled.
  disconnect(form.OKButton, &QPushButton::clicked, nullptr, nullptr);
  // This handler has to close the form itself, since the earlier receivers of the click are
  // disconnected. The captured locals are still there because it runs inside exec.
  connect(form.OKButton, &QPushButton::clicked, &form, [&] {
    settings.SetAutoCheckForUpdates(!form.DisableRadioButton->isChecked());
    // Stored whichever button is chosen: a finished check also plans the next one with it.
    settings.SetUpdateInterval(form.AskComboBox->currentIndex() == 1 ? 30 : 7);
    if (settings.GetAutoCheckForUpdates() && form.PerformRadioButton->isChecked()) {
      // Keeps OK from being clicked again and starting a second request while this one runs.
      form.setEnabled(false);
      asked = true;
      const TServiceReply reply =
          ServiceGet(QUrl(TWebVersionCheck::BuildQuery(global->GetReportServiceURL(kUpdateCheckPath))));
      answer = reply.Ok ? reply.Text() : QString();
      // A successful reply without text counts as a failure as well.
      failed = answer.isEmpty();
      failure = reply.Failure(QStringLiteral("Unable to communicate with server"));
      form.setEnabled(true);
    }
    form.accept();
  });
  if (form.exec() != QDialog::Accepted) {
    // The choice in the form was not accepted, so the date moves by the interval already in the
    // settings.
    setNextCheck(settings);
    return;
  }
  if (!settings.GetAutoCheckForUpdates())
    return;
  if (asked) {
    if (failed)
      MessageDlg(failure, mtError, mbOK);
    else
      MessageDlg(answer, mtInformation, mbOK);
  }
  setNextCheck(settings);
}
