/*
 * Asks for the address and title of an internet stream and replaces an address that leads to a
 * playlist by the stream named in it. OK runs ResolveStreamURL first, which downloads the playlist
 * text and rewrites the input fields; EditURL reads those fields once the dialog has closed. The
 * fields are thus the shared state through which a resolved address reaches the caller. A failed
 * download is reported through say and keeps the typed address, and the dialog is accepted all the
 * same.
 */
#include "playlists/AddURLFormUnit.h"

#include "platform/BoundedRequest.h"
#include "platform/MessageBoxService.h"
#include "viewkit/PlaylistIOUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QPushButton>
#include <QVBoxLayout>

namespace AddURLFormUnit {

// Sent when Download is called with BrowserAgent set, as for .pls playlists; the ASX request goes
// out without it.
const char kBrowserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";

// Needs a scheme and a host, so a bare "radio/live" is refused. An mms address passes here
// although Download cannot fetch it: it may be the result of a lookup, not its source.
bool IsStream(const QString &Address)
{
  const QUrl url(Address.trimmed());
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mms"));
}

} // namespace AddURLFormUnit

using namespace AddURLFormUnit;

TAddURLForm::TAddURLForm(QWidget *Parent) : TDialogBaseForm(Parent, QStringLiteral("AddURLForm"))
{
  setWindowTitle(QStringLiteral("Add SHOUTCast/ICECast URL"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Add SHOUTCast/ICECast URL"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Fill in the URL of the radio station and a title (optional)"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 8);
  auto *grid = new QGridLayout;
  FURL = new QLineEdit(this);
  FURL->setObjectName(QStringLiteral("URLEdit"));
  FTitle = new QLineEdit(this);
  FTitle->setObjectName(QStringLiteral("TitleEdit"));
  auto *urlLabel = new QLabel(QStringLiteral("URL"), this);
  auto *titleLabel = new QLabel(QStringLiteral("Title"), this);
  grid->addWidget(urlLabel, 0, 0);
  grid->addWidget(FURL, 0, 1);
  grid->addWidget(titleLabel, 1, 0);
  grid->addWidget(FTitle, 1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);
  auto *buttons = new QHBoxLayout;
  auto *load = new QPushButton(QStringLiteral("Load Playlist"), this);
  load->setObjectName(QStringLiteral("LoadPlaylistButton"));
  FOk = new QPushButton(QStringLiteral("OK"), this);
  FOk->setObjectName(QStringLiteral("OKButton"));
  FOk->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(load);
  buttons->addStretch(1);
  buttons->addWidget(FOk);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(FURL, &QLineEdit::textChanged, this, [this] { changed(); });
  connect(FTitle, &QLineEdit::textChanged, this, [this] { changed(); });
  connect(load, &QPushButton::clicked, this, [this] { loadPlaylist(); });
  connect(FOk, &QPushButton::clicked, this, [this] {
    // Has to come before accept, which ends exec and lets EditURL read the fields.
    ResolveStreamURL();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  changed();
  resize(460, 200);
  DialogCreated();
}

// An address of blanks alone counts as empty and keeps OK disabled.
void TAddURLForm::changed() { FOk->setEnabled(!FURL->text().trimmed().isEmpty()); }

// The text is kept in FMessage in either case; the box opens only on a visible form, so
// ResolveStreamURL can run on a hidden one without waiting for a click.
void TAddURLForm::say(const QString &Text)
{
  FMessage = Text;
  if (isVisible())
    MessageDlg(Text, mtWarning, TMsgDlgButtons(mbOK));
}

void TAddURLForm::loadPlaylist()
{
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select Playlist"), QString(),
                                                    QStringLiteral("Playlists (*.pls)"));
  if (file.isEmpty())
    return;
  TPLSClass pls;
  try {
    pls.LoadFromFile(file);
  } catch (const std::exception &error) {
    say(QString::fromUtf8(error.what()));
    return;
  }
  // Takes the first entry alone, with its title even if that is empty. The address is not checked
  // here; a list without entries leaves both fields as they were.
  if (pls.GetCount() > 0) {
    FURL->setText(pls.GetFileName(0));
    FTitle->setText(pls.GetTitle(0));
  }
}

// Error must be empty on entry: it is set on failure only, and its being empty is what marks
// success at the end. An empty result with an empty Error is a valid, empty answer.
QByteArray TAddURLForm::Download(const QString &Address, bool BrowserAgent, QString &Error)
{
  const QUrl url(Address.trimmed());
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
    Error = QStringLiteral("%1: only http and https addresses are downloaded.").arg(Address);
    return {};
  }
  QNetworkRequest request(url);
  if (BrowserAgent)
    request.setHeader(QNetworkRequest::UserAgentHeader, QLatin1String(kBrowserAgent));
  // The dialog waits, disabled, so that nothing is typed meanwhile.
  setEnabled(false);
  const TBoundedAnswer download =
      TBoundedRequest::Fetch(request, {kMaxBytes, TimeoutMs, 5}, {}, QNetworkProxy(QNetworkProxy::DefaultProxy));
  // Comes before the result is judged, so the form is usable again after a failure as well.
  setEnabled(true);
  // The limit is spelled out in the message, so this text has to change along with kMaxBytes.
  if (download.Failure == TBoundedRequest::fTooLarge)
    Error = QStringLiteral("%1: the answer is larger than 1 MB.").arg(Address);
  else if (!download.Ok)
    Error = QStringLiteral("%1: %2").arg(Address, download.Error);
  return Error.isEmpty() ? download.Body : QByteArray();
}

void TAddURLForm::readPLSReference()
{
  QString error;
  const QByteArray text = Download(FURL->text(), true, error);
  if (!error.isEmpty()) {
    say(error);
    return;
  }
  TPLSClass pls;
  pls.LoadFromText(QString::fromUtf8(text));
  // The count is tested first, so entry 0 is not asked for in an empty list.
  if (pls.GetCount() == 0 || !IsStream(pls.GetFileName(0))) {
    say(QStringLiteral("%1: the playlist names no internet stream; the address is kept.").arg(FURL->text()));
    return;
  }
  FURL->setText(pls.GetFileName(0));
  // A playlist without a title keeps the one the user typed.
  if (!pls.GetTitle(0).isEmpty())
    FTitle->setText(pls.GetTitle(0));
}

void TAddURLForm::readASXReference()
{
  QString error;
  const QByteArray text = Download(FURL->text(), false, error);
  if (!error.isEmpty()) {
    say(error);
    return;
  }
  const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
  // The reference keeps its letter case: paths and queries of addresses depend on it.
  for (const char *scheme : {"http://", "https://", "mms://"})
    for (const QString &raw : lines) {
      const QString line = raw.trimmed();
      const QString lower = line.toLower();
      if (!lower.contains(QLatin1String("<ref href")) || !lower.contains(QLatin1Char('"') + QLatin1String(scheme)))
        continue;
      // Cuts out the first quoted text of the line: in <ref href="X"/> the quotes stand at 10 and,
      // for an X of 20 characters, at 31, which gives mid(11, 20). IsStream then checks it, as the
      // first quotes may belong to another attribute.
      const int first = line.indexOf(QLatin1Char('"'));
      const int second = line.indexOf(QLatin1Char('"'), first + 1);
      if (first >= 0 && second > first) {
        const QString found = line.mid(first + 1, second - first - 1);
        if (IsStream(found)) {
          FURL->setText(found);
          return;
        }
      }
    }
}

void TAddURLForm::ResolveStreamURL()
{
  FMessage.clear();
  // Both tests below judge the address as typed, even after the .pls step has replaced it. When
  // both match, the second step downloads whatever the field holds by then.
  const QString typed = FURL->text().toLower();
  if (typed.contains(QLatin1String(".pls")))
    readPLSReference();
  if (typed.contains(QLatin1String(".asp")) || typed.contains(QLatin1String("asx")))
    readASXReference();
}

int TAddURLForm::AddURL(QString &URL, QString &Title, QWidget *Parent)
{
  URL.clear();
  Title.clear();
  return EditURL(URL, Title, Parent);
}

// Both arguments are input and output. Any result but Accepted clears them, so a caller that wants
// its old values after a cancel must keep copies. The address is trimmed, the title is not.
int TAddURLForm::EditURL(QString &URL, QString &Title, QWidget *Parent)
{
  TAddURLForm form(Parent);
  form.URLEdit()->setText(URL);
  form.TitleEdit()->setText(Title);
  const int result = form.exec();
  if (result == QDialog::Accepted) {
    URL = form.URLEdit()->text().trimmed();
    Title = form.TitleEdit()->text();
  } else {
    URL.clear();
    Title.clear();
  }
  return result;
}
