/*
 * Looks up a disc on a CDDB server and doubles as the dialog for the lookup's options. The two
 * Lookup methods set the mode and enter runLookup, which hands the options to the TCddb client and
 * waits in a local event loop. The client calls back in stages: cddbMatch picks an album,
 * queryDone starts the read of its entry, and readDone builds the answer. These stages talk to the
 * waiting method through FDone, FHasMatch, FAnswer, FFinished and FTimeout. The constructor
 * doesn't load the proxy fields, so ReadProxySettings has to run before a lookup or before the
 * dialog is shown.
 */
#include "discquery/DiscqueryPluginFormUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/Registry.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// Holds the plug-in's own options; the proxy's address, port, user name and password go through
// TRegLumora instead.
const QString kDiscqueryKey = QStringLiteral("\\Software\\Tessolvane Design\\Discquery Plugin");

namespace {

// The text in parentheses is for the reader of the list and is cut off by SplitServerEntry. The
// order matters: loadSettings selects the first entry.
const char *const kDefaultServers[] = {"gnudb.gnudb.org (Main server)",
                                       "gnudb.org (Main server, second address)",
                                       "freedb.dbpoweramp.com (dBpoweramp)",
                                       "freedb.freedb.org (Random server)",
                                       "us.freedb.org (United States)",
                                       "ca.freedb.org (Canada)",
                                       "de.freedb.org (Germany)",
                                       "at.freedb.org (Austria)",
                                       "uk.freedb.org (United Kingdom)",
                                       "ru.freedb.org (Russia)",
                                       "au.freedb.org (Australia)",
                                       "jp.freedb.org (Japan)"};

// In seconds; used when the stored timeout is missing, can't be read or isn't positive.
constexpr int kDefaultTimeout = 30;

// The one place where the sink is kept, null until SetDiscqueryJournalSink sets it. As a local
// static it is ready whenever the first call comes.
TJournalSink &journalSink()
{
  static TJournalSink sink = nullptr;
  return sink;
}

// The plug-in's own copy of the journal has no file: its lines go to the program's.
void journal(const QString &Text, quint8 Level, bool VerboseOnly = false)
{
  // The UTF-8 text is a temporary that lives just for this call, so a sink that wants to keep it
  // has to copy it. Without a sink the line goes to LogMessage.
  if (TJournalSink sink = journalSink())
    sink(Text.toUtf8().constData(), Level, VerboseOnly ? 1 : 0);
  else
    LogMessage(Text, Level, VerboseOnly);
}

QVBoxLayout *BodyLayout(QWidget *Dialog)
{
  auto *layout = new QVBoxLayout(Dialog);
  layout->setContentsMargins(8, 72, 8, 8);
  return layout;
}

// Read anew for each lookup, so a changed value counts from the next one.
int LookupTimeoutSeconds()
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (registry.OpenKeyReadOnly(kDiscqueryKey) && registry.ValueExists(QStringLiteral("Timeout"))) {
    try {
      const int value = registry.ReadInteger(QStringLiteral("Timeout"));
      if (value > 0)
        return value;
    } catch (const ERegistryException &) {}
  }
  return kDefaultTimeout;
}

} // namespace

void SetDiscqueryJournalSink(TJournalSink Sink) { journalSink() = Sink; }

// A stored list replaces the built-in one as a whole; the two are never merged.
QStringList TDiscqueryPluginForm::ServerList()
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (registry.OpenKeyReadOnly(kDiscqueryKey) && registry.ValueExists(QStringLiteral("Server List"))) {
    try {
      QStringList servers = registry.ReadMultiString(QStringLiteral("Server List"));
      // Empty entries are dropped before the test, so a value made up of nothing else falls back
      // to the built-in servers.
      servers.removeAll(QString());
      if (!servers.isEmpty())
        return servers;
    } catch (const ERegistryException &) {}
  }
  QStringList servers;
  for (const char *server : kDefaultServers)
    servers << QLatin1String(server);
  return servers;
}

void TDiscqueryPluginForm::SplitServerEntry(const QString &Entry, QString &Host, QString &Port)
{
  // "gnudb.org (Main server, second address)" gives the host "gnudb.org" and port "80";
  // "localhost:8080 (Test)" gives "localhost" and "8080". The port stays text and isn't checked
  // here.
  const QString address = Entry.section(QLatin1Char('('), 0, 0).trimmed();
  const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
  Host = colon < 0 ? address : address.left(colon);
  Port = colon < 0 ? QStringLiteral("80") : address.mid(colon + 1);
}

TDiscqueryPluginForm::TDiscqueryPluginForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("DiscqueryPluginForm")), FCddb(new TCddb(this))
{
  setWindowTitle(QStringLiteral("Discquery"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Discquery"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Configure the plugin using the options below"));
  resize(430, 440);
  QVBoxLayout *layout = BodyLayout(this);

  auto *cdGroup = new QGroupBox(QStringLiteral(" Audio CD Options "), this);
  auto *cdLayout = new QFormLayout(cdGroup);
  FDrives = new QComboBox(cdGroup);
  FDrives->setObjectName(QStringLiteral("CDDriveComboBox"));
  cdLayout->addRow(QStringLiteral("Audio CD drive:"), FDrives);
  layout->addWidget(cdGroup);

  auto *serverGroup = new QGroupBox(this);
  auto *serverLayout = new QVBoxLayout(serverGroup);
  auto *serverRow = new QFormLayout;
  FServers = new QComboBox(serverGroup);
  FServers->setObjectName(QStringLiteral("ServerComboBox"));
  FServers->addItems(ServerList());
  serverRow->addRow(QStringLiteral("Server:"), FServers);
  serverLayout->addLayout(serverRow);
  auto *hintRow = new QHBoxLayout;
  auto *hintIcon = new QLabel(serverGroup);
  hintIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
  auto *hint = new QLabel(
      QStringLiteral(
          "When matches fail repeatedly, the active server may be unavailable for a while: try again later."),
      serverGroup);
  hint->setWordWrap(true);
  hintRow->addWidget(hintIcon, 0, Qt::AlignTop);
  hintRow->addWidget(hint, 1);
  serverLayout->addLayout(hintRow);
  layout->addWidget(serverGroup);

  auto *proxyGroup = new QGroupBox(QStringLiteral(" Proxy Settings "), this);
  auto *proxyLayout = new QFormLayout(proxyGroup);
  FUseProxy = new QCheckBox(QStringLiteral("Use proxy server"), proxyGroup);
  FUseProxy->setObjectName(QStringLiteral("UseProxyCheckBox"));
  FProxyAddress = new QLineEdit(proxyGroup);
  FProxyAddress->setObjectName(QStringLiteral("ProxyAdressEdit"));
  FProxyPort = new TVXASpinEditXP(proxyGroup);
  FProxyPort->setObjectName(QStringLiteral("ProxyPortVXASpinEditXP"));
  FProxyPort->SetMinValue(0);
  FProxyPort->SetMaxValue(65535);
  // Stays in place when ReadProxySettings finds no positive port.
  FProxyPort->SetValue(8080);
  FProxyUser = new QLineEdit(proxyGroup);
  FProxyUser->setObjectName(QStringLiteral("ProxyUsernameEdit"));
  FProxyPassword = new QLineEdit(proxyGroup);
  FProxyPassword->setObjectName(QStringLiteral("ProxyPasswordEdit"));
  FProxyPassword->setEchoMode(QLineEdit::Password);
  proxyLayout->addRow(FUseProxy);
  proxyLayout->addRow(QStringLiteral("Adress:"), FProxyAddress);
  proxyLayout->addRow(QStringLiteral("Port:"), FProxyPort);
  proxyLayout->addRow(QStringLiteral("Username:"), FProxyUser);
  proxyLayout->addRow(QStringLiteral("Password:"), FProxyPassword);
  layout->addWidget(proxyGroup);
  layout->addStretch();

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Rows are added in the order of DriveList, so a row's index is also the drive index that
  // SelectDrive takes. Sorting the box would break that.
  for (int i = 0; i < FCddb->DriveList.Count; ++i)
    FDrives->addItem(CDDriveCaption(FCddb->DriveList.Drives.at(i)));
  // The activated signal comes from the user's choice and not from setCurrentIndex, so code that
  // sets the row has to call SelectDrive itself.
  connect(FDrives, &QComboBox::activated, this, [this](int Index) { FCddb->SelectDrive(Index); });
  FCddb->OnMatch = [this](const QStringList &Matches, int &RightOne) { cddbMatch(Matches, RightOne); };
  FCddb->ServerType = HTTP;
  // The last text is kept as well as logged, because requestFailed repeats it as a warning once
  // the client reports an error.
  FCddb->OnStatusMessage = [this](const QString &Text) {
    FLastStatus = Text;
    journal(QStringLiteral("Discquery: ") + Text, llInfo, true);
  };
  // Needs the filled drive and server boxes, so it can't move further up.
  loadSettings();
  DialogCreated();
}

// The client's callbacks capture this form, so a running request is ended while the form's members
// still exist.
TDiscqueryPluginForm::~TDiscqueryPluginForm() { FCddb->Abort(); }

void TDiscqueryPluginForm::loadSettings()
{
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  int drive = 0;
  if (registry.OpenKeyReadOnly(kDiscqueryKey)) {
    // A missing value or a failed read gives the default, so one bad entry doesn't keep the others
    // from being loaded.
    auto readBool = [&](const char *Name, bool Default) {
      try {
        return registry.ValueExists(QLatin1String(Name)) ? registry.ReadBool(QLatin1String(Name)) : Default;
      } catch (const ERegistryException &) {
        return Default;
      }
    };
    FUseProxy->setChecked(readBool("Use Proxy", false));
    FMode = readBool("Audio Files", true) ? DiscqueryAnswer::mdAudioFiles : DiscqueryAnswer::mdAudioCD;
    try {
      if (registry.ValueExists(QStringLiteral("Audio CD Drive")))
        drive = registry.ReadInteger(QStringLiteral("Audio CD Drive"));
    } catch (const ERegistryException &) {}
  }
  // The stored index may come from a time with more drives; out of range, it is ignored. With no
  // drives at all, nothing is selected.
  if (drive >= 0 && drive < FCddb->DriveList.Count) {
    FDrives->setCurrentIndex(drive);
    FCddb->SelectDrive(drive);
  }
  // The box is shown but can't be changed, so lookups use the first server of the list.
  FServers->setCurrentIndex(0);
  FServers->setEnabled(false);
}

void TDiscqueryPluginForm::ReadProxySettings()
{
  TRegLumora settings;
  FProxyAddress->setText(settings.GetProxyAddress());
  // A port of 0 or less counts as not set and leaves the number already in the box.
  FProxyPort->SetValue(settings.GetProxyPort() > 0 ? settings.GetProxyPort() : FProxyPort->Value());
  FProxyUser->setText(settings.GetProxyUser());
  FProxyPassword->setText(settings.GetProxyPassword());
}

void TDiscqueryPluginForm::WriteProxySettings()
{
  TRegLumora settings;
  settings.SetProxyAddress(FProxyAddress->text());
  settings.SetProxyPort(FProxyPort->Value());
  settings.SetProxyUser(FProxyUser->text());
  settings.SetProxyPassword(FProxyPassword->text());
}

// If the key can't be opened nothing is stored, the proxy fields included, and the caller isn't
// told.
void TDiscqueryPluginForm::StoreSettings()
{
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKey(kDiscqueryKey, true))
    return;
  registry.WriteBool(QStringLiteral("Use Proxy"), FUseProxy->isChecked());
  registry.WriteBool(QStringLiteral("Audio Files"), FMode == DiscqueryAnswer::mdAudioFiles);
  // An empty box has the index -1, which is stored as 0.
  registry.WriteInteger(QStringLiteral("Audio CD Drive"), qMax(FDrives->currentIndex(), 0));
  registry.WriteInteger(QStringLiteral("Server"), qMax(FServers->currentIndex(), 0));
  WriteProxySettings();
}

// Takes the lengths in seconds, parted by "|": "200|100" describes two tracks. An empty text still
// splits into one entry, which counts as a track of length 0.
QString TDiscqueryPluginForm::LookupTracks(const QString &TrackLengths)
{
  FTrackLengths = TrackLengths.split(QLatin1Char('|'));
  FMode = DiscqueryAnswer::mdAudioFiles;
  runLookup();
  return FAnswer;
}

QString TDiscqueryPluginForm::LookupAudioCD(const QString &Drive)
{
  FMode = DiscqueryAnswer::mdAudioCD;
  if (!Drive.isEmpty()) {
    // The name must equal a caption in the box. An empty or unknown name keeps the drive that is
    // already selected; runLookup passes the selection on to the client.
    const int index = FDrives->findText(Drive, Qt::MatchExactly);
    if (index >= 0)
      FDrives->setCurrentIndex(index);
  }
  runLookup();
  return FAnswer;
}

// Makes the client's asynchronous requests look like one blocking call. The result is left in
// FAnswer, which stays empty when the lookup fails, times out or finds no match.
void TDiscqueryPluginForm::runLookup()
{
  // Override cursors are stacked, and this one is taken off at the end of the method; an early
  // return in between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FAnswer.clear();
  // Reset before QueryCD, since a callback may set these flags while that call is still running.
  FDone = false;
  FHasMatch = false;
  TCddb &cddb = *FCddb;
  if (FMode == DiscqueryAnswer::mdAudioCD) {
    cddb.InternalTOCRetrieve = true;
    cddb.SelectDrive(qMax(FDrives->currentIndex(), 0));
  } else {
    // Here the table of contents doesn't come from a drive: it is written straight into the
    // client's own record, to which GetCDInfo gives a reference.
    cddb.InternalTOCRetrieve = false;
    DiscqueryAnswer::TOCFromLengths(FTrackLengths, cddb.GetCDInfo().TOC);
  }
  if (FUseProxy->isChecked()) {
    cddb.ProxyAddress = FProxyAddress->text();
    cddb.ProxyPort = QString::number(FProxyPort->Value());
    cddb.ProxyUsername = FProxyUser->text();
    cddb.ProxyPassword = FProxyPassword->text();
  } else {
    cddb.ProxyAddress.clear();
  }
  SplitServerEntry(FServers->currentText(), cddb.ServerAddr, cddb.ServerPort);
  cddb.ServerAdditionalAddr = QStringLiteral("/~cddb/cddb.cgi");
  cddb.ServerType = HTTP;

  // Each answer is read within the client's bounds: its size cap, and its time, which is the
  // lookup's own time where that is shorter than the client's; the whole lookup has that time too.
  const int seconds = LookupTimeoutSeconds();
  cddb.RequestTimeoutMs = qMin(cddb.RequestTimeoutMs, seconds * 1000);
  FLastStatus.clear();
  QEventLoop loop;
  // Captures a local event loop by reference, so it has to be cleared before this method returns.
  FFinished = [&loop] { loop.quit(); };
  cddb.OnRequestDone = [this] { queryDone(); };
  // -1 means that the request wasn't started and no callback is to be waited for.
  if (cddb.QueryCD() == -1)
    FDone = true;
  // If the lookup is already over, the loop must not start: a quit sent before exec has no effect,
  // and the wait would last until the timeout.
  if (!FDone) {
    // A server that never answers must not hold the program's window for ever.
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setInterval(seconds * 1000);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Lends the local timer to cddbMatch, which stops it while the user chooses. The pointer is
    // taken back right after the loop, before the timer is destroyed.
    FTimeout = &timeout;
    timeout.start();
    loop.exec();
    FTimeout = nullptr;
    // Both the last callback and the timer end the loop; FDone still being false tells that it was
    // the timer.
    if (!FDone) {
      cddb.Abort();
      FAnswer.clear();
      FDone = true;
      journal(QStringLiteral("Discquery: the server %1:%2 did not finish its answers within %3 seconds")
                  .arg(cddb.ServerAddr, cddb.ServerPort)
                  .arg(seconds),
              llWarning);
    }
  }
  cddb.OnRequestDone = nullptr;
  FFinished = nullptr;
  QApplication::restoreOverrideCursor();
}

// Sets RightOne to the index of the chosen match, or to -1 for none.
void TDiscqueryPluginForm::cddbMatch(const QStringList &Matches, int &RightOne)
{
  const QStringList matches = Matches.mid(0, TCddb::kMaxMatches);
  if (matches.isEmpty())
    RightOne = -1;
  else if (matches.size() == 1)
    RightOne = 0;
  else {
    // The time the user takes to choose is not the server's.
    if (FTimeout)
      FTimeout->stop();
    // Unless the plug-ins are set to be verbose, the first match is taken without asking. A
    // cancelled choice gives -1 and so ends the lookup without an answer.
    RightOne = TRegLumora().GetPluginsVerbose() ? TDiscqueryMatchForm::Execute(matches) : 0;
    // Starts the full interval again rather than the rest of it: with 30 seconds set and 25 used
    // up, the read that follows gets 30 more.
    if (FTimeout)
      FTimeout->start();
  }
  // Read by queryDone, which starts the second request only if this is true.
  FHasMatch = RightOne != -1;
}

// Only logs. Ending the lookup is left to queryDone and readDone, which both call this first.
void TDiscqueryPluginForm::requestFailed()
{
  // The client's text names the server and the bound it passed.
  if (FCddb->State() == TCddb::rsRequestError)
    journal(QStringLiteral("Discquery: ") + FLastStatus, llWarning);
}

void TDiscqueryPluginForm::queryDone()
{
  requestFailed();
  if (!FHasMatch) {
    FDone = true;
  } else {
    // Swapped before the read starts, so that its completion reaches readDone and doesn't come
    // back here.
    FCddb->OnRequestDone = [this] { readDone(); };
    if (FCddb->ReadCDInfo() == -1)
      FDone = true;
  }
  // FDone is true here if there was no match, if the read didn't start, or if readDone already ran
  // inside ReadCDInfo. In that last case the loop is told to quit twice, which does no harm.
  if (FDone && FFinished)
    FFinished();
}

void TDiscqueryPluginForm::readDone()
{
  requestFailed();
  // A read that failed gives no answer rather than an album of empty titles.
  if (FCddb->State() == TCddb::rsEntryRead)
    FAnswer = DiscqueryAnswer::Build(FCddb->GetCDInfo(), FMode, FCddb->CurrentDriveDevice());
  // Must be set before the loop is ended, or runLookup would take the finished lookup for a
  // timeout and throw the answer away.
  FDone = true;
  if (FFinished)
    FFinished();
}

TDiscqueryMatchForm::TDiscqueryMatchForm(const QStringList &Matches, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("DiscqueryMatchForm"))
{
  setWindowTitle(QStringLiteral("Multiple Album Matches Found"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Multiple Album Matches Found"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the matching albums from the list below"));
  resize(460, 340);
  QVBoxLayout *layout = BodyLayout(this);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("LV"));
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({QStringLiteral("Matching Albums")});
  FList->header()->setSectionResizeMode(QHeaderView::Stretch);
  // A match line starts with category and disc ID, which are cut off: "rock 8a0b2c0d Artist /
  // Title" is shown as "Artist / Title". The rows must keep the order of Matches, since Execute
  // returns a row number as the index.
  for (const QString &match : Matches)
    new QTreeWidgetItem(FList, {match.section(QLatin1Char(' '), 2)});
  // Selecting the first row lets the user confirm at once; without a current row Execute would
  // return -1.
  if (FList->topLevelItemCount() > 0)
    FList->setCurrentItem(FList->topLevelItem(0));
  FList->setFocus();
  layout->addWidget(FList, 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  DialogCreated();
}

// Blocks until the user decides. Returns the index in Matches, or -1 if the dialog was cancelled
// or no row is selected; cddbMatch relies on that value for "no match".
int TDiscqueryMatchForm::Execute(const QStringList &Matches)
{
  TDiscqueryMatchForm form(Matches, QApplication::activeWindow());
  if (form.exec() != QDialog::Accepted)
    return -1;
  QTreeWidgetItem *item = form.FList->currentItem();
  return item ? form.FList->indexOfTopLevelItem(item) : -1;
}
