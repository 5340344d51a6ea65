#pragma once

// The CD drives of the machine, the CDDB disc id of the current disc, and CDDB lookups over HTTP
// (cddb.cgi): a query that yields matches, the choice of one, and the read of its entry. Requests
// complete on the thread that owns the object, through its events.

#include "cddb/CDInfoUnit.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;
class TBoundedRequest;

enum TServerType { CDDBP, HTTP };

// Unit-level helpers, exposed for their callers and their tests.
quint32 CddbDiscId(const TTOC &TOC);
int DigitSum(int Number);
QString BuildQueryCommand(const TTOC &TOC);
QString CddbUrlEncode(const QString &Text);
QString HelloUserHost(const QString &Address);
// The generic status text of a reply code; SetsIdle says whether it closes the session.
QString CddbReplyText(int Code, bool *SetsIdle = nullptr);

class TCddb : public QObject
{
  Q_OBJECT

public:
  static constexpr int kMaxMatches = 100;
  static constexpr int kMaxEntryLines = 1024;
  // An answer is read line by line as it arrives, each line cut at kMaxLineBytes, and no further
  // than the lines above (and a few status lines); past kMaxAnswerBytes the request fails.
  static constexpr qint64 kMaxAnswerBytes = 16 << 20;
  static constexpr int kMaxLineBytes = 8192;

  enum TRequestState {
    rsIdle = -1,
    rsMatched = 3,
    rsMatchesReceived = 4,
    rsQueryFailed = 5,
    rsQuerying = 6,
    rsReading = 11,
    rsEntryRead = 12,
    rsReadFailed = 13,
    rsRequestError = 16,
  };

  explicit TCddb(QObject *Owner = nullptr);
  ~TCddb() override;

  bool InternalTOCRetrieve = false;
  TCDInterface CDInterface = cdiAutoDetect;
  QString EmailUser;
  QString ServerAddr;
  QString ServerAdditionalAddr = QStringLiteral("/~cddb/cddb.cgi");
  QString ServerPort;
  TServerType ServerType = CDDBP;
  QString ProxyAddress, ProxyPort, ProxyUsername, ProxyPassword;
  QString ClientName = QStringLiteral("Lumora");
  QString ClientVersion = QStringLiteral("2007");
  QString ClientComments;
  // The whole of one request, from its start.
  int RequestTimeoutMs = 60000;

  QString NoteToUser() const { return FNoteToUser; }
  void SetNoteToUser(const QString &Text) { FNoteToUser = Text.left(70); }

  std::function<void(const QString &Status)> OnStatusMessage;
  std::function<void(const QString &Url)> OnDataExchange;
  // Matches: at most kMaxMatches texts; RightOne starts at 0, -1 refuses every match.
  std::function<void(const QStringList &Matches, int &RightOne)> OnMatch;
  std::function<void()> OnRequestDone;

  TCDDriveList DriveList;
  QStringList Matches;
  QStringList Entries;

  bool SelectDrive(int Index);
  bool RefreshTOC() { return SelectDrive(DriveList.SelectedIndex); }
  // Reads the current drive's table of contents again without enumerating the drives.
  bool RereadTOC();
  int CurrentDriveIndex() const { return DriveList.SelectedIndex; }
  // The current drive's device; empty (with the status "No CD-ROM interface detected!") without
  // drive access.
  QString CurrentDriveDevice();
  TCDInfo &GetCDInfo() { return FCDInfo; }
  int State() const { return FState; }

  // 0 when the request was sent (OnRequestDone follows), -1 when not.
  int QueryCD();
  int ReadCDInfo();
  // Drops the request under way; no OnRequestDone follows for it.
  void Abort();

private:
  void status(const QString &Text);
  QString helloPart() const;
  QString baseUrl() const;
  int startRequest(const QString &Url, TRequestState State, const QString &Status);
  void answerPiece(const QByteArray &Piece);
  void keepLine(const QByteArray &Line);
  void requestDone(TBoundedRequest *Request);
  void queryLine(const QString &Line);
  void readLine(const QString &Line);
  void chooseMatch(int Slot);
  void parseReceivedEntry();

  QString FNoteToUser = QStringLiteral("Looked up by Lumora 2007");
  TCDInfo FCDInfo;
  int FState = rsIdle;
  QNetworkAccessManager *FHttp;
  QPointer<TBoundedRequest> FRequest;
  // The answer's lines kept so far, and the start of the line that has not ended yet.
  QStringList FAnswerLines;
  QByteArray FPartialLine;
  bool FAnswerEnded = false;
};
