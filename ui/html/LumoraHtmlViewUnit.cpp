/*
 * Shows HTML pages in a Qt WebEngine view, with the files served through a private URL scheme. A
 * page load passes the navigation check, the request interceptor and the scheme handler, whose
 * ResolvePath looks the file up in the folders of the live views; the constructor and destructor
 * keep that list. Page scripts call program objects through a web channel, and an injected script
 * queues their calls until the channel is up. ShowPage and ShowHtml set the load flags that the
 * navigation check, the load signal and WaitForLoad read. RegisterScheme has to run before the
 * application object is created.
 */
#include "ui/html/LumoraHtmlViewUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QBuffer>
#include <QChildEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeDatabase>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <cstdlib>
#include <unistd.h>

namespace LumoraHtmlViewUnit {

// The live views, whose template folders the scheme serves (main thread only).
QList<QPointer<TLumoraHtmlView>> &LiveViews()
{
  // The entries turn null when a view dies, so readers have to skip null ones.
  static QList<QPointer<TLumoraHtmlView>> views;
  return views;
}

// A folder as the prefix its files must begin with: canonical, ending in "/"; empty when missing.
QString FolderRoot(const QString &Folder)
{
  const QString root = QFileInfo(Folder).canonicalFilePath();
  // The closing slash keeps a prefix test from matching a neighbour: "/t/a/" does not fit
  // "/t/ab/x.html", while "/t/a" would.
  return root.isEmpty() ? QString() : (root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// Answers the requests of the scheme with file contents, for the views of the shared profile
// together.
class TLumoraSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  void requestStarted(QWebEngineUrlRequestJob *Job) override
  {
    const QString file = TLumoraHtmlView::ResolvePath(Job->requestUrl());
    QFile input(file);
    // An address refused by ResolvePath and a file that cannot be opened end the same way, so the
    // page cannot tell them apart.
    if (file.isEmpty() || !input.open(QIODevice::ReadOnly)) {
      Job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    // The engine reads the buffer after this method has returned. As a child of the job it lives
    // that long and is freed with it.
    auto *buffer = new QBuffer(Job);
    buffer->setData(input.readAll());
    buffer->open(QIODevice::ReadOnly);
    // The type comes from the name alone, not from the contents. HTML names get a fixed type,
    // whatever the MIME database says.
    QByteArray mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1();
    if (file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
        file.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
      mime = QByteArrayLiteral("text/html");
    Job->reply(mime, buffer);
  }
};

// One profile for every view: off the record, no cache, the scheme's handler. It lives as long as
// the application object; the views go before it.
QWebEngineProfile *SharedProfile()
{
  // The profile is deleted with the application object; the QPointer then turns null instead of
  // dangling.
  static QPointer<QWebEngineProfile> profile;
  if (!profile) {
    profile = new QWebEngineProfile(qApp);
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    profile->installUrlSchemeHandler(TLumoraHtmlView::kScheme, new TLumoraSchemeHandler(profile));
  }
  return profile;
}

QString QwebchannelSource()
{
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The names a page may call on an object: its own public slots (never those of QObject).
QStringList CallableNames(const QObject *Object)
{
  QStringList names;
  const QMetaObject *meta = Object->metaObject();
  // Method indexes begin with those of the base class, so starting at QObject's count keeps
  // deleteLater, for one, away from pages.
  for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    // Signals are left out, while invokable methods count as well as slots. Overloads share one
    // name and are listed once.
    if ((method.methodType() == QMetaMethod::Slot || method.methodType() == QMetaMethod::Method) &&
        method.access() == QMetaMethod::Public && !names.contains(QString::fromLatin1(method.name())))
      names << QString::fromLatin1(method.name());
  }
  return names;
}

QString JsString(const QString &Text)
{
  QString out = QStringLiteral("\"");
  for (const QChar c : Text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
      out += QLatin1Char('\\') + c;
    else if (c.unicode() < 0x20 || c.unicode() > 0x7e)
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out + QLatin1Char('"');
}

// The requests a view remembers for its readers: the latest ones only, so that a long session
// keeps no growing list.
void Remember(QStringList &List, const QString &Url)
{
  constexpr int kKept = 256;
  // At 256 entries the oldest goes before the new one is added, so the list stays at 256.
  if (List.size() >= kKept)
    List.removeFirst();
  List << Url;
}

// Asks the page something and waits for its answer (the callback may come after the time-out:
// it then finds nobody waiting).
template <typename T> T WaitForAnswer(const std::function<void(std::function<void(const T &)>)> &Ask, int TimeoutMs)
{
  // Shared by this call and the callback, so an answer that comes after the return still writes
  // into living memory.
  struct TState
  {
    bool Done = false;
    T Value;
    QEventLoop *Loop = nullptr;
  };
  auto state = std::make_shared<TState>();
  QEventLoop loop;
  state->Loop = &loop;
  Ask([state](const T &Value) {
    state->Value = Value;
    state->Done = true;
    if (state->Loop)
      state->Loop->quit();
  });
  // The loop is the timer's context, so the timer cannot fire into a loop that is gone.
  QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
  // Ask may answer at once. A quit before exec has no effect, so entering the loop then would wait
  // for the whole time-out. While the loop runs, other events are handled too.
  if (!state->Done)
    loop.exec();
  // The loop is about to leave the stack, and a late answer must not call quit on it.
  state->Loop = nullptr;
  // After a time-out this is the default value: an empty string or an invalid QVariant.
  return state->Value;
}

} // namespace LumoraHtmlViewUnit

using namespace LumoraHtmlViewUnit;

// The navigation allow-list of a view's page.
class TLumoraHtmlPage : public QWebEnginePage
{
public:
  TLumoraHtmlPage(QWebEngineProfile *Profile, TLumoraHtmlView *View) : QWebEnginePage(Profile, View), FView(View) {}

protected:
  bool acceptNavigationRequest(const QUrl &Url, NavigationType, bool MainFrame) override
  {
    return FView->acceptNavigation(Url, MainFrame);
  }
  // Console output of pages is dropped.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
  TLumoraHtmlView *FView;
};

// Sub-resources come only through the scheme: no network, no local files, no data addresses.
class TLumoraHtmlInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
  // The view is the parent, so the interceptor does not outlive the view it writes to.
  TLumoraHtmlInterceptor(TLumoraHtmlView *View) : QWebEngineUrlRequestInterceptor(View), FView(View) {}

  void interceptRequest(QWebEngineUrlRequestInfo &Info) override
  {
    const QUrl url = Info.requestUrl();
    const bool own = url.scheme().toLatin1() == TLumoraHtmlView::kScheme;
    // The error texts the view shows itself arrive as the main frame's data address.
    const bool content =
        url.scheme() == QLatin1String("data") && Info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    // A picture from an https address meets neither condition and is noted and blocked. So is a
    // picture given as a data address, since its resource type is not the main frame.
    if (own || content) {
      Remember(FView->FPassed, url.toString());
      return;
    }
    Remember(FView->FRefused, url.toString());
    Info.block(true);
  }

private:
  TLumoraHtmlView *FView;
};

const QStringList &TLumoraHtmlView::PagePrefixes()
{
  // Compared with case and with the underscore, so "mib_" does not cover "mibedit_", which needs
  // its own entry.
  static const QStringList prefixes = {QStringLiteral("mib_"), QStringLiteral("ear_"), QStringLiteral("summary_"),
                                       QStringLiteral("mp3a_"), QStringLiteral("mibedit_")};
  return prefixes;
}

void TLumoraHtmlView::RegisterScheme()
{
  // An unknown scheme comes back with an empty name, so a second call ends here instead of
  // registering twice.
  if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme)
    return;
  QWebEngineUrlScheme scheme(kScheme);
  // Addresses of this form have a path but no host; ResolvePath refuses one that names a host.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  // LocalScheme keeps pages of ordinary network schemes from loading these files, and
  // LocalAccessAllowed lets the scheme's own pages load them.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void TLumoraHtmlView::PrepareEnvironment()
{
  // Chromium does not start as root with its sandbox on. A value already set is kept, even when it
  // lacks this flag. The engine reads the variable when it starts, so this has to run earlier.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
}

QString TLumoraHtmlView::RootStartProblem()
{
  if (::geteuid() != 0)
    return {};
  const QStringList flags =
      qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // With PrepareEnvironment run before, the message is left for root with flags of their own:
  // "--disable-gpu" alone is kept there and gets the text here.
  if (flags.contains(QStringLiteral("--no-sandbox")))
    return {};
  return QStringLiteral("Lumora 2007 cannot start as root: its HTML views (Qt WebEngine) refuse to run as root "
                        "inside their sandbox.\nStart it as your own user, or, to run it without that sandbox, "
                        "set QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox.");
}

QUrl TLumoraHtmlView::PageUrl(const QString &FileName)
{
  QUrl url;
  url.setScheme(QString::fromLatin1(kScheme));
  // ResolvePath accepts absolute paths only, so a relative name is completed from the working
  // directory. setPath takes the name as plain text, so a percent sign in it survives the later
  // decoding.
  url.setPath(QFileInfo(FileName).absoluteFilePath());
  return url;
}

QString TLumoraHtmlView::TempFolder()
{
  const TL2Global *global = L2Global();
  const QString folder = global ? global->GetTempFolder() : QString();
  // The private folder stands in both before the global object exists and while it names no
  // folder.
  return folder.isEmpty() ? LumoraPaths::PrivateTempFolder() : folder;
}

// A request names an absolute path. It is served when the file lies directly in a live view's page
// folder (not a link) and its name begins with a page prefix or is a picture named by a braced
// GUID, or when it lies inside a live view's template folder (links resolved, so nothing outside).
// Anything else is "not found".
QString TLumoraHtmlView::ResolvePath(const QUrl &Url)
{
  if (Url.scheme().toLatin1() != kScheme || !Url.host().isEmpty())
    return QString();
  // Decoded before the checks, so that an encoded zero byte, backslash or ".." is seen as what it
  // is.
  const QString path = Url.path(QUrl::FullyDecoded);
  if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)) || path.contains(QLatin1Char('\\')))
    return QString();
  // Works on the text alone: "/p/x/../mib_1.html" becomes "/p/mib_1.html". Links are resolved
  // further down.
  const QFileInfo info(QDir::cleanPath(path));
  if (!info.isFile())
    return QString();
  static const QRegularExpression picture(
      QStringLiteral(
          "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}\\.(jpe?g|png|gif|bmp)$"),
      QRegularExpression::CaseInsensitiveOption);
  const QString name = info.fileName();
  // A link is refused here because it could carry a page name and point to a file elsewhere.
  const bool madeFile =
      !info.isSymLink() &&
      (picture.match(name).hasMatch() || std::any_of(PagePrefixes().begin(), PagePrefixes().end(),
                                                     [&](const QString &Prefix) { return name.startsWith(Prefix); }));
  // Both sides of the comparison are canonical, so a page folder that is itself reached through a
  // link still matches.
  const QString folder = FolderRoot(info.absolutePath());
  const QString file = info.canonicalFilePath();
  // The handler is shared and does not know which view asked, so a folder of one live view serves
  // the others as well.
  for (const QPointer<TLumoraHtmlView> &view : LiveViews()) {
    if (!view)
      continue;
    // Equality, not a prefix: files in folders below the page folder are not served by this rule.
    if (madeFile && !folder.isEmpty() && folder == FolderRoot(view->FPageFolder))
      return file;
    for (const QString &templates : view->FTemplateFolders) {
      const QString root = FolderRoot(templates);
      // The canonical file is tested here, so subfolders are included, but a link that leads out
      // of the template folder is not.
      if (!root.isEmpty() && file.startsWith(root))
        return file;
    }
  }
  return QString();
}

TLumoraHtmlView::TLumoraHtmlView(QWidget *Parent) : QWebEngineView(Parent), FPageFolder(TempFolder())
{
  auto *page = new TLumoraHtmlPage(SharedProfile(), this);
  QWebEngineSettings *settings = page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  // Every address of another scheme (the stored-link form among them) reaches the navigation
  // allow-list, which refuses it; none is ever handed to the desktop.
  settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
  page->setUrlRequestInterceptor(new TLumoraHtmlInterceptor(this));
  setPage(page);
  // The engine's own context menu does not open; the view emits customContextMenuRequested
  // instead.
  setContextMenuPolicy(Qt::CustomContextMenu);
  setAcceptDrops(false);
  connect(page, &QWebEnginePage::loadFinished, this, [this](bool Ok) {
    // A refused navigation of the page itself ends as a failed load of a page that stays.
    if (!FLoading && !Ok)
      return;
    // The state is final before the signal goes out, because WaitForLoad reads it as soon as
    // PageLoaded ends its loop.
    FLoading = false;
    FLastLoadOk = Ok;
    ++FLoadCount;
    // The engine may put in a new input widget during a load, so the current one is watched again
    // after each load that counts.
    if (focusProxy())
      watchChild(focusProxy());
    emit PageLoaded(Ok);
  });
  // Needed even without channel objects, since the script also sets window.external to undefined.
  installBridgeScript();
  LiveViews() << this;
}

TLumoraHtmlView::~TLumoraHtmlView()
{
  // From here on ResolvePath no longer serves files on behalf of this view's folders.
  LiveViews().removeAll(this);
  LiveViews().removeAll(nullptr);
}

// ResolvePath reads the list at each request, so a change also affects a page that is already
// shown.
void TLumoraHtmlView::SetTemplateFolders(const QStringList &Folders) { FTemplateFolders = Folders; }

void TLumoraHtmlView::AddChannelObject(const QString &Name, QObject *Object)
{
  if (!Object)
    return;
  if (!FChannel) {
    FChannel = new QWebChannel(this);
    page()->setWebChannel(FChannel);
  }
  FChannel->registerObject(Name, Object);
  FChannelObjects.append({Name, Object});
  installBridgeScript();
}

// At document creation: qwebchannel.js, then for each channel object a stand-in under its name
// whose methods (the object's callable names) queue their calls until the channel is up and then
// forward them; without an "external" object, window.external is left undefined.
void TLumoraHtmlView::installBridgeScript()
{
  // The old script has to go first. With both in place, the second would fail on defining the same
  // fixed window properties again.
  QWebEngineScriptCollection &scripts = page()->scripts();
  for (const QWebEngineScript &old : scripts.find(QStringLiteral("lumora-bridge")))
    scripts.remove(old);
  QString table;
  bool external = false;
  for (const auto &[name, object] : FChannelObjects) {
    if (!object)
      continue;
    external = external || name == QLatin1String("external");
    QStringList methods;
    for (const QString &method : CallableNames(object))
      methods << JsString(method);
    // An object "external" with the methods Play and Stop adds "external":["Play","Stop"], to the
    // table. The last comma is allowed in a script literal.
    table +=
        JsString(name) + QLatin1Char(':') + QLatin1Char('[') + methods.join(QLatin1Char(',')) + QStringLiteral("],");
  }
  QString source;
  if (!FChannelObjects.isEmpty())
    source = QwebchannelSource();
  source += QStringLiteral(
                "\n(function () {"
                "  var table = {%1};"
                "  var objects = null, pending = [];"
                "  function stand(name, methods) {"
                "    var o = {};"
                "    methods.forEach(function (m) {"
                "      o[m] = function () {"
                "        var args = Array.prototype.slice.call(arguments);"
                "        if (objects) objects[name][m].apply(objects[name], args); else pending.push([name, m, args]);"
                "      };"
                "    });"
                "    return Object.freeze(o);"
                "  }"
                "  var any = false;"
                "  Object.keys(table).forEach(function (name) {"
                "    any = true;"
                "    Object.defineProperty(window, name, {value: stand(name, table[name]), writable: false, "
                "configurable: false});"
                "  });"
                "  if (!%2) Object.defineProperty(window, 'external', {value: undefined, writable: false, "
                "configurable: false});"
                "  if (!any || typeof qt === 'undefined' || !qt.webChannelTransport) return;"
                "  new QWebChannel(qt.webChannelTransport, function (channel) {"
                "    objects = channel.objects;"
                "    pending.forEach(function (c) { objects[c[0]][c[1]].apply(objects[c[0]], c[2]); });"
                "    pending = [];"
                "    document.dispatchEvent(new Event('externalready'));"
                "  });"
                "})();\n")
                .arg(table, external ? QStringLiteral("true") : QStringLiteral("false"));
  QWebEngineScript bridge;
  bridge.setName(QStringLiteral("lumora-bridge"));
  // Before the page's own scripts, which may call the objects at once.
  bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
  bridge.setWorldId(QWebEngineScript::MainWorld);
  bridge.setRunsOnSubFrames(false);
  bridge.setSourceCode(source);
  scripts.insert(bridge);
}

// True lets the navigation go on. For the own scheme this says nothing about the file, which
// ResolvePath judges later.
bool TLumoraHtmlView::acceptNavigation(const QUrl &Url, bool MainFrame)
{
  const QString scheme = Url.scheme();
  if (scheme.toLatin1() == kScheme)
    return true;
  // setHtml arrives as a data address. ShowHtml permits one such navigation and it is used up
  // here, so a data link in the page is refused afterwards.
  if (scheme == QLatin1String("data") && MainFrame && FPendingContent) {
    FPendingContent = false;
    return true;
  }
  if (Url.toString() == QLatin1String("about:blank"))
    return true;
  if (scheme == kLinkScheme) {
    // "lumora-mib:ShowArtist/Name": asked of the owner, never loaded.
    const QString path = Url.path(QUrl::FullyEncoded);
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString call = slash < 0 ? path : path.left(slash);
    // The path was split while still encoded, so a slash inside the name does not cut it:
    // "ShowArtist/AC%2FDC" gives the call ShowArtist with the argument "AC/DC".
    const QString argument = slash < 0 ? QString() : QUrl::fromPercentEncoding(path.mid(slash + 1).toUtf8());
    if (FLinkHandler) {
      // Outside the navigation: the handler may start another one.
      QTimer::singleShot(0, this, [this, call, argument] {
        // Tested again because the handler may have been cleared before the timer fires. If the
        // view is deleted first, the timer does not fire at all.
        if (FLinkHandler)
          FLinkHandler(call, argument);
      });
    }
    return false;
  }
  Remember(FRefused, Url.toString());
  return false;
}

void TLumoraHtmlView::ShowPage(const QString &FileName)
{
  FCurrentPage = FileName;
  // Withdraws a permission that an earlier ShowHtml may have left unused.
  FPendingContent = false;
  // Set before load, because the load signal ignores a failure that comes while no load is
  // expected.
  FLoading = true;
  load(PageUrl(FileName));
}

void TLumoraHtmlView::ShowHtml(const QString &Html)
{
  // Text shown this way belongs to no file.
  FCurrentPage.clear();
  FPendingContent = true;
  FLoading = true;
  setHtml(Html);
}

void TLumoraHtmlView::PageSetup()
{
  // Made at first use and shared with Print, so the choices in the dialog apply to the next print.
  if (!FPrinter)
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPageSetupDialog dialog(FPrinter.get(), this);
  dialog.exec();
}

void TLumoraHtmlView::Print()
{
  // Printing goes on after print returns and the printer has to exist until it ends, so it is a
  // member and not a local.
  if (!FPrinter)
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Failures of the printer are the printer's own business: the page stays as it is.
  print(FPrinter.get());
}

bool TLumoraHtmlView::SavePdf(const QString &FileName, int TimeoutMs)
{
  // 0 means no answer yet, 1 success and -1 failure. After a time-out it is still 0, which gives
  // false.
  auto state = std::make_shared<int>(0);
  QEventLoop loop;
  const QMetaObject::Connection done =
      connect(page(), &QWebEnginePage::pdfPrintingFinished, &loop, [state, &loop](const QString &, bool Ok) {
        *state = Ok ? 1 : -1;
        loop.quit();
      });
  page()->printToPdf(FileName);
  QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
  if (*state == 0)
    loop.exec();
  disconnect(done);
  // A reported success does not suffice: an empty or absent file counts as failed.
  return *state == 1 && QFileInfo(FileName).size() > 0;
}

// With no load under way it answers at once with the result of the last one. After a time-out
// FLoading is still true, so the answer is false.
bool TLumoraHtmlView::WaitForLoad(int TimeoutMs)
{
  if (FLoading) {
    QEventLoop loop;
    const QMetaObject::Connection done = connect(this, &TLumoraHtmlView::PageLoaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(done);
  }
  return !FLoading && FLastLoadOk;
}

QString TLumoraHtmlView::PageText(int TimeoutMs)
{
  // An empty result can mean an empty page or a time-out.
  return WaitForAnswer<QString>([this](std::function<void(const QString &)> Answer) { page()->toPlainText(Answer); },
                                TimeoutMs);
}

QVariant TLumoraHtmlView::RunScript(const QString &Script, int TimeoutMs)
{
  // WaitForAnswer calls the outer function before it returns, so holding Script by reference is
  // enough.
  return WaitForAnswer<QVariant>(
      [this, &Script](std::function<void(const QVariant &)> Answer) {
        page()->runJavaScript(Script, QWebEngineScript::MainWorld, Answer);
      },
      TimeoutMs);
}

void TLumoraHtmlView::watchChild(QObject *Child)
{
  auto *widget = qobject_cast<QWidget *>(Child);
  // The property marks a widget already set up, since the same one arrives through child events
  // and again after loads.
  if (!widget || widget->property("lumoraWatched").toBool())
    return;
  widget->setProperty("lumoraWatched", true);
  // The engine's inner widgets accept drops on their own, whatever the view itself is set to.
  widget->setAcceptDrops(false);
  widget->installEventFilter(this);
}

bool TLumoraHtmlView::event(QEvent *Event)
{
  // At ChildAdded the child may not be fully constructed and may not pass as a widget yet;
  // ChildPolished gives it a second chance.
  if (Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ChildPolished)
    watchChild(static_cast<QChildEvent *>(Event)->child());
  return QWebEngineView::event(Event);
}

bool TLumoraHtmlView::eventFilter(QObject *Watched, QEvent *Event)
{
  switch (Event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
    // Nothing is dropped on a page: no file opens in the view.
    Event->ignore();
    return true;
  case QEvent::KeyPress: {
    const auto *key = static_cast<QKeyEvent *>(Event);
    // A set, so the repeated presses of a held key change nothing.
    FHeldKeys.insert(key->key());
    break;
  }
  case QEvent::KeyRelease: {
    const auto *key = static_cast<QKeyEvent *>(Event);
    // Auto-repeat sends releases while the key is still down; they must not end the hold or reach
    // the handler.
    if (key->isAutoRepeat())
      break;
    // Removed before the handler runs, which then finds the key no longer held. A handler that
    // returns true keeps the release from the page.
    FHeldKeys.remove(key->key());
    if (FKeyReleaseHandler && FKeyReleaseHandler(key->key(), key->modifiers()))
      return true;
    break;
  }
  // Once the focus is gone the releases go elsewhere, and the keys would stay marked as held.
  case QEvent::FocusOut: FHeldKeys.clear(); break;
  default: break;
  }
  return QWebEngineView::eventFilter(Watched, Event);
}

// Null means that a page's request for a new window opens none.
QWebEngineView *TLumoraHtmlView::createWindow(QWebEnginePage::WebWindowType) { return nullptr; }
