#pragma once

// One information page rendered away from the main thread: the page XML of the requested kind
// from the information data module, transformed with the skin's stylesheet of that kind into
// "mib_" + GUID + ".html" in the private temporary folder. Each request is one worker; it deletes
// itself when it ends and hands its result to the main thread in one queued signal.

#include "platform/xml/XslTransform.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class TMIBDataModule;

// What a render needs of the program, copied on the main thread when the worker is made.
struct TMIBRenderSettings
{
  QString SkinFolder; // ends with "/"
  QString TempFolder; // ends with "/"
  QString Charset = QStringLiteral("ISO-8859-1");
  bool LinkUnavailable = false;
  bool ShowStatistics = true;
  QList<QPair<QString, QString>> ThemeParameters;

  // The active skin, the private temporary folder and the preferences, with the current style's
  // eighteen theme values (TLumoraStyleManager::ThemeParameters). Main thread only.
  static TMIBRenderSettings FromProgram(const QList<QPair<QString, QString>> &ThemeParameters);
};

struct TMIBRenderResult
{
  QString ResultFile; // empty when no file was written
  QString HitValue;   // search only: the key of the single hit
  int HitKind = 0;    // search only: the kind of the single hit, 7 for the search page itself
  QString ArtistName; // artist pages only
  QString ErrorText;  // HTML describing what failed; empty otherwise
};
Q_DECLARE_METATYPE(TMIBRenderResult)

// The page kinds: the key the request takes and the stylesheet of the skin.
enum TMIBPageKey { pkNone, pkValue, pkSecond };
struct TMIBPageKind
{
  int Kind;
  const char *Stylesheet;
  TMIBPageKey Key;
  void (*Render)(TMIBDataModule &Module, const QString &Value, int Second, const QString &Statistics, QString &Xml);
};

class TMIBRenderWorkerThread : public QThread
{
  Q_OBJECT

public:
  TMIBRenderWorkerThread(TMIBDataModule &Module, const TMIBRenderSettings &Settings, int PageKind,
                         const QString &Statistics, int Second, const QString &Value, QObject *Parent = nullptr);

  // The result goes nowhere from now on, and the worker stops at its next step. Main thread only,
  // on a worker that has not ended (hold it in a QPointer).
  void Cancel();
  bool Cancelled() const { return FStop.load(); }

  // The render on the calling thread (the probe and the benchmark).
  TMIBRenderResult Render();

  // nullptr for kind 8 and numbers above 38.
  static const TMIBPageKind *FindPageKind(int Kind);
  // Kind 7: the kind and key of the single hit of a search page, or 7.
  static int SingleHit(const QString &Xml, QString &HitValue);
  // The parameters every skin receives, in order.
  static LumoraXml::TXslParameters SkinParameters(const TMIBRenderSettings &Settings);
  // The error page of a stylesheet or page document that could not be loaded.
  static QString LoadErrorText(const QString &Document, const LumoraXml::TXslError &Error, const QString &Caption);

  // Called on the worker's thread just before the transformation (tests hold the worker there).
  std::function<void()> BeforeTransform;

signals:
  void Rendered(const TMIBRenderResult &Result);

protected:
  void run() override;

private:
  bool Transform(const QString &Xml, const char *Stylesheet, TMIBRenderResult &Result);

  TMIBDataModule &FModule;
  TMIBRenderSettings FSettings;
  int FPageKind;
  QString FStatistics;
  int FSecond;
  QString FValue;
  std::atomic_bool FStop{false};
};
