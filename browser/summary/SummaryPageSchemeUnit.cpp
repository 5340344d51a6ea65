/*
 * Answers a page's requests on a private URL scheme with files from two folders, and passes a page
 * script's id-based calls on to another object. ResolvePath turns a URL into a file path and
 * requestStarted sends that file back, so SetFolders has to come first: an unset folder resolves
 * nothing. On the script side the slots go through forward, which drops a call whose id ValidId
 * refuses.
 */
#include "browser/summary/SummaryPageSchemeUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void TSummaryPageSchemeHandler::RegisterScheme()
{
  // An unknown scheme comes back with an empty name, so a match means an earlier call already
  // registered it.
  if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme)
    return;
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl TSummaryPageSchemeHandler::PageUrl(const QString &FileName)
{
  QUrl url;
  url.setScheme(QString::fromLatin1(kScheme));
  url.setHost(QStringLiteral("page"));
  // Only the last path part goes into the URL, so "/tmp/summary_a.html" becomes "/summary_a.html";
  // ResolvePath finds the folder again.
  url.setPath(QLatin1Char('/') + QFileInfo(FileName).fileName());
  return url;
}

void TSummaryPageSchemeHandler::SetFolders(const QString &PageFolder, const QString &TemplateFolder)
{
  FPageFolder = PageFolder;
  FTemplateFolder = TemplateFolder;
}

QString TSummaryPageSchemeHandler::ResolvePath(const QUrl &Url) const
{
  if (Url.scheme().toLatin1() != kScheme || Url.host() != QLatin1String("page"))
    return QString();
  // Decoding comes before the checks, so "summary_a%2Fb" is tested as "summary_a/b" and refused.
  const QString path = Url.path(QUrl::FullyDecoded);
  if (!path.startsWith(QLatin1Char('/')))
    return QString();
  const QString name = path.mid(1);
  if (name.isEmpty() || name.contains(QLatin1Char('\\')))
    return QString();
  const bool page = name.startsWith(QLatin1String("summary_"));
  const QString folder = page ? FPageFolder : FTemplateFolder;
  if (folder.isEmpty())
    return QString();
  // The made pages lie directly in their folder; template files may be in sub-folders of theirs,
  // but never outside it (links resolved too).
  if (page && name.contains(QLatin1Char('/')))
    return QString();
  // A missing path has an empty canonical form. The slash added to the root keeps "/t/ab/x.css"
  // from passing as a file of "/t/a".
  const QString root = QFileInfo(folder).canonicalFilePath();
  const QString file = QFileInfo(QDir(folder).filePath(name)).canonicalFilePath();
  if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')) || !QFileInfo(file).isFile())
    return QString();
  return file;
}

void TSummaryPageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *Job)
{
  const QString file = ResolvePath(Job->requestUrl());
  QFile input(file);
  if (file.isEmpty() || !input.open(QIODevice::ReadOnly)) {
    Job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The reply is read after this method returns, so the buffer belongs to the job and goes with
  // it.
  auto *buffer = new QBuffer(Job);
  buffer->setData(input.readAll());
  buffer->open(QIODevice::ReadOnly);
  QByteArray mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
  if (file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
    mime = QByteArrayLiteral("text/html");
  Job->reply(mime, buffer);
}

TSummaryExternal::TSummaryExternal(QObject *Automation, QObject *Parent) : QObject(Parent), FAutomation(Automation)
{
  setObjectName(QStringLiteral("external"));
}

// " 42 " gives 42; "+42", "0", an empty text and "2147483648", which overflows int, are refused.
bool TSummaryExternal::ValidId(const QString &Id, int &Value)
{
  bool ok = false;
  const QString text = Id.trimmed();
  // Digits only: no sign, no spaces inside, no hexadecimal or exponent forms.
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  Value = text.toInt(&ok);
  return ok && Value > 0;
}

void TSummaryExternal::forward(const char *Method, const QString &Id, bool AsNumber)
{
  int value = 0;
  if (!FAutomation || !ValidId(Id, value))
    return;
  // The slot is found by name and argument type, so its parameter must match exactly. The text
  // form is rebuilt from the number: "007" arrives as "7".
  if (AsNumber)
    QMetaObject::invokeMethod(FAutomation, Method, Qt::DirectConnection, Q_ARG(int, value));
  else
    QMetaObject::invokeMethod(FAutomation, Method, Qt::DirectConnection, Q_ARG(QString, QString::number(value)));
}

void TSummaryExternal::ShowAlbumLink(const QString &AAlbumID) { forward("ShowAlbumLink", AAlbumID); }
void TSummaryExternal::ShowTrack(const QString &ATrackID) { forward("ShowTrack", ATrackID, true); }
void TSummaryExternal::PlayAlbum(const QString &AAlbumID) { forward("PlayAlbum", AAlbumID); }
void TSummaryExternal::PlayItem(const QString &ADetailID) { forward("PlayItem", ADetailID); }
void TSummaryExternal::EnqueueAlbum(const QString &AAlbumID) { forward("EnqueueAlbum", AAlbumID); }
void TSummaryExternal::EnqueueAlbumNext(const QString &AAlbumID) { forward("EnqueueAlbumNext", AAlbumID); }
