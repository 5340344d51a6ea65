#pragma once

// The summary pages' own URL scheme and the one object their scripts reach as window.external.

#include <QObject>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

class QUrl;

// Serves "lumora-summary://page/<name>": the pages the view made (names beginning with "summary_",
// read from the page folder) and the files of the template folder (style sheets, pictures). A name
// that leaves its folder, or a file that is not there, is answered with "not found".
class TSummaryPageSchemeHandler : public QWebEngineUrlSchemeHandler
{
  Q_OBJECT

public:
  static inline const QByteArray kScheme = QByteArrayLiteral("lumora-summary");
  // Must run before the application object is made (the program's and the tests' main).
  static void RegisterScheme();
  static QUrl PageUrl(const QString &FileName);

  explicit TSummaryPageSchemeHandler(QObject *Parent = nullptr) : QWebEngineUrlSchemeHandler(Parent) {}

  void SetFolders(const QString &PageFolder, const QString &TemplateFolder);
  // The file a request names, or empty when it names none of the two folders' files.
  QString ResolvePath(const QUrl &Url) const;

  void requestStarted(QWebEngineUrlRequestJob *Job) override;

private:
  QString FPageFolder;
  QString FTemplateFolder;
};

// window.external of the summary pages. Only these id-based calls of the automation object are
// offered; an id that is not a whole number above 0 is refused and nothing is called. Calls go on
// to the object's slot of the same name with the id as text (ShowTrack takes it as a number).
class TSummaryExternal : public QObject
{
  Q_OBJECT

public:
  explicit TSummaryExternal(QObject *Automation, QObject *Parent = nullptr);
  void SetAutomation(QObject *Automation) { FAutomation = Automation; }

  static bool ValidId(const QString &Id, int &Value);

public slots:
  void ShowAlbumLink(const QString &AAlbumID);
  void ShowTrack(const QString &ATrackID);
  void PlayAlbum(const QString &AAlbumID);
  void PlayItem(const QString &ADetailID);
  void EnqueueAlbum(const QString &AAlbumID);
  void EnqueueAlbumNext(const QString &AAlbumID);

private:
  void forward(const char *Method, const QString &Id, bool AsNumber = false);

  QObject *FAutomation;
};
