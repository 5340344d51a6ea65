#pragma once

// The program's one HTML view: pages made by XSL into the private temporary folder, shown through
// the program's own URL scheme "lumora:" + absolute path. A view loads nothing but that scheme
// (no network, no local files), navigates only to it, reaches the program only through the objects
// it was given for its own web channel, keeps its own context menu, refuses drops and hands key
// releases to its owner.

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>

class QPrinter;
class QWebChannel;
class QWebEngineProfile;

class TLumoraHtmlView : public QWebEngineView
{
  Q_OBJECT

public:
  static inline const QByteArray kScheme = QByteArrayLiteral("lumora");
  // The link form of stored HTML (written by the information pages' sanitiser): "lumora-mib:" +
  // call + "/" + the percent-encoded argument.
  static inline const QString kLinkScheme = QStringLiteral("lumora-mib");
  // Names of the private temporary folder's files that the scheme serves.
  static const QStringList &PagePrefixes();

  // Before the application object exists (the program's and the tests' main). Idempotent.
  static void RegisterScheme();
  // Chromium refuses its sandbox to root: only then is it switched off (CI runs as root).
  static void PrepareEnvironment();
  // Started as root without the web engine's "--no-sandbox" switch, Chromium ends the whole program
  // when the first view starts: what to tell the person before anything else happens, else empty.
  static QString RootStartProblem();
  // "lumora:" + the file's absolute path.
  static QUrl PageUrl(const QString &FileName);
  // The file a request of the scheme may read, or empty: see the handler's rules in the source.
  static QString ResolvePath(const QUrl &Url);
  // The program's private temporary folder, where the pages are made.
  static QString TempFolder();

  explicit TLumoraHtmlView(QWidget *Parent = nullptr);
  ~TLumoraHtmlView() override;

  // The folder this view's pages are made in; the program's temporary folder unless set.
  void SetPageFolder(const QString &Folder) { FPageFolder = Folder; }
  QString PageFolder() const { return FPageFolder; }
  // The skin or template folders whose files this view's pages may load (style sheets, scripts,
  // pictures); replaces the earlier ones.
  void SetTemplateFolders(const QStringList &Folders);
  QStringList TemplateFolders() const { return FTemplateFolders; }
  // The object a page of this view reaches under Name in the web channel; "external" is also
  // window.external. Only the object's public slots are callable, asynchronously. Must be set
  // before the first page is shown. Views without "external" define no window.external.
  void AddChannelObject(const QString &Name, QObject *Object);
  // Called for a link of the stored-link form (never navigated): the call and its argument.
  void SetLinkHandler(std::function<void(const QString &Call, const QString &Argument)> Handler)
  {
    FLinkHandler = std::move(Handler);
  }
  // Key releases seen on the view's focus proxy; true when the owner handled the key. KeyHeld
  // tells which other keys are down at that moment.
  void SetKeyReleaseHandler(std::function<bool(int Key, Qt::KeyboardModifiers Modifiers)> Handler)
  {
    FKeyReleaseHandler = std::move(Handler);
  }

  bool KeyHeld(int Key) const { return FHeldKeys.contains(Key); }

  // Shows a page file of the temporary folder (or a template folder) through the scheme.
  void ShowPage(const QString &FileName);
  // Shows an HTML text as the page (error texts).
  void ShowHtml(const QString &Html);
  // The file shown last through ShowPage, empty after ShowHtml.
  QString CurrentPage() const { return FCurrentPage; }

  void PageSetup();
  void Print();
  // Saves the shown page as PDF and waits for it; false when it could not be written in time.
  bool SavePdf(const QString &FileName, int TimeoutMs = 30000);

  // ---- Reading the page back (tests, the end-to-end run)
  bool IsLoading() const { return FLoading; }
  bool LastLoadOk() const { return FLastLoadOk; }
  int LoadCount() const { return FLoadCount; }
  // Waits until no load is pending; false on a time-out or a failed load.
  bool WaitForLoad(int TimeoutMs = 30000);
  // The page's text as a person reads it.
  QString PageText(int TimeoutMs = 10000);
  // Runs a script in the page and returns its result.
  QVariant RunScript(const QString &Script, int TimeoutMs = 10000);
  // The latest sub-resources and navigations the view refused, as URLs (the interceptor and the
  // navigation allow-list).
  QStringList RefusedRequests() const { return FRefused; }
  // The latest requests the interceptor let through (only the scheme's).
  QStringList PassedRequests() const { return FPassed; }

signals:
  void PageLoaded(bool Ok);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  bool event(QEvent *Event) override;
  QWebEngineView *createWindow(QWebEnginePage::WebWindowType Type) override;

private:
  friend class TLumoraHtmlPage;
  friend class TLumoraHtmlInterceptor;
  bool acceptNavigation(const QUrl &Url, bool MainFrame);
  void watchChild(QObject *Child);
  void installBridgeScript();

  QString FPageFolder;
  QStringList FTemplateFolders;
  QList<QPair<QString, QPointer<QObject>>> FChannelObjects;
  QWebChannel *FChannel = nullptr;
  std::function<void(const QString &, const QString &)> FLinkHandler;
  std::function<bool(int, Qt::KeyboardModifiers)> FKeyReleaseHandler;
  std::unique_ptr<QPrinter> FPrinter;
  QString FCurrentPage;
  bool FPendingContent = false;
  bool FLoading = false;
  bool FLastLoadOk = false;
  int FLoadCount = 0;
  QSet<int> FHeldKeys;
  QStringList FRefused;
  QStringList FPassed;
};
