#pragma once

// The CD-info plug-in's form: the visible settings dialog, and the hidden object that runs one
// lookup (a disc in a drive, or tracks known only by their lengths) against a CDDB server.

#include "cddb/CddbUnit.h"
#include "discquery/DiscqueryAnswerUnit.h"
#include "plugins/LumoraPluginApi.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TVXASpinEditXP;

// "\Software\Tessolvane Design\Discquery Plugin"
extern const QString kDiscqueryKey;

// The plug-in's journal lines go into the program's journal through Sink, the program's function.
void SetDiscqueryJournalSink(TJournalSink Sink);

class TDiscqueryPluginForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TDiscqueryPluginForm(QWidget *Parent = nullptr);
  ~TDiscqueryPluginForm() override;

  // The server entries: the Discquery value "Server List", else the built-in list.
  static QStringList ServerList();
  // "host[:port] (place)" -> host and port (80 when none is given).
  static void SplitServerEntry(const QString &Entry, QString &Host, QString &Port);

  void ReadProxySettings();
  void WriteProxySettings();
  void StoreSettings();

  // The lookups; the answer is empty when nothing was found.
  QString LookupTracks(const QString &TrackLengths);
  QString LookupAudioCD(const QString &Drive);

  TCddb &Cddb() { return *FCddb; }
  QComboBox *DriveComboBox() const { return FDrives; }

private:
  void loadSettings();
  void runLookup();
  void cddbMatch(const QStringList &Matches, int &RightOne);
  void requestFailed();
  void queryDone();
  void readDone();

  TCddb *FCddb;
  QComboBox *FDrives;
  QComboBox *FServers;
  QCheckBox *FUseProxy;
  QLineEdit *FProxyAddress;
  TVXASpinEditXP *FProxyPort;
  QLineEdit *FProxyUser;
  QLineEdit *FProxyPassword;
  DiscqueryAnswer::TMode FMode = DiscqueryAnswer::mdAudioFiles;
  QString FAnswer;
  // The client's last status: after a failed request, what failed.
  QString FLastStatus;
  bool FDone = false;
  bool FHasMatch = false;
  QStringList FTrackLengths;
  std::function<void()> FFinished;
  class QTimer *FTimeout = nullptr;
};

// "Multiple Album Matches Found": the user picks one of several matches.
class TDiscqueryMatchForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TDiscqueryMatchForm(const QStringList &Matches, QWidget *Parent = nullptr);
  // The chosen index, -1 for Cancel or no choice.
  static int Execute(const QStringList &Matches);

private:
  class QTreeWidget *FList;
};
