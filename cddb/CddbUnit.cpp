/*
 * Identifies a CD at a CDDB server over HTTP and fetches its entry. The table of contents in
 * FCDInfo gives the disc id and the query; queryLine and chooseMatch turn the answer into a
 * category and disc id, and ReadCDInfo asks for the entry with those two. Requests are
 * asynchronous: answerPiece cuts the data into lines as it arrives, and requestDone handles them
 * together, then calls OnRequestDone. FState tells which kind of answer is awaited and later how
 * it ended. Starting a request aborts the one before it.
 */
#include "cddb/CddbUnit.h"

#include "cddb/LocalCDDBUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/BoundedRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

namespace {

// Whole seconds only, which is what the disc id is computed from: 2:32 gives 152.
int StartSeconds(const TTOCEntry &Entry) { return Entry.Minute * 60 + Entry.Second; }

const QString kRequestError =
    QStringLiteral("CDDB Component Internal Error: THttpCli.GetAsync failed because of error \"%1\"");

// Replies are asked for as UTF-8; a server that still sends something else is read in the code page.
QString DecodeReply(const QByteArray &Body)
{
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(Body);
  // Decoding is done line by line, so one invalid sequence sends that whole line to the code page
  // but leaves its neighbours as UTF-8.
  if (decoder.hasError())
    text = AnsiCodec::ToUnicode(Body);
  return text;
}

} // namespace

// 152 gives 1 + 5 + 2 = 8; zero and negative numbers give 0.
int DigitSum(int Number)
{
  int sum = 0;
  for (; Number > 0; Number /= 10)
    sum += Number % 10;
  return sum;
}

// The top byte is the digit sum of the track starts modulo 255, the middle 16 bits the playing
// time in seconds, the low byte the track count. Tracks at 0:02 and 2:32 with the lead-out at 5:02
// give 2 + 8 = 10, 302 - 2 = 300 and 2, so the id is 0a012c02. The count is held to 0..99 and a
// negative time becomes 0, so no part spills into another.
quint32 CddbDiscId(const TTOC &TOC)
{
  const int count = qBound(0, TOC.TrackCount, 99);
  quint32 n = 0;
  for (int i = 0; i < count; ++i)
    n += quint32(DigitSum(StartSeconds(TOC.Tracks[i])));
  const int t = StartSeconds(TOC.LeadOut) - StartSeconds(TOC.Tracks[0]);
  return ((n % 255) << 24) | ((quint32(qMax(t, 0)) & 0xFFFF) << 8) | quint32(count);
}

// Track offsets are sent in frames but the lead-out in seconds, as the protocol expects. The id is
// padded to 8 digits, so a small one keeps its leading zeros.
QString BuildQueryCommand(const TTOC &TOC)
{
  const int count = qBound(0, TOC.TrackCount, 99);
  QString command = QStringLiteral("cddb query %1 %2").arg(CddbDiscId(TOC), 8, 16, QLatin1Char('0')).arg(count);
  for (int i = 0; i < count; ++i)
    command += QLatin1Char(' ') + QString::number(CDDriveAccess::EntryFrames(TOC.Tracks[i]));
  return command + QLatin1Char(' ') + QString::number(StartSeconds(TOC.LeadOut));
}

// Only ASCII letters and digits pass unchanged; a space becomes "+", and each other UTF-8 byte
// becomes "%" with two upper-case hex digits. "é" turns into "%C3%A9" and "_" into "%5F", so the
// text cannot add separators to the URL.
QString CddbUrlEncode(const QString &Text)
{
  QString result;
  for (const char byte : Text.toUtf8()) {
    const uchar b = uchar(byte);
    if (b == ' ')
      result += QLatin1Char('+');
    else if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
      result += QLatin1Char(char(b));
    else
      result += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
  }
  return result;
}

// Splits at the last "@", so "a@b@c" becomes "a@b c"; without one the result is empty.
// CddbUrlEncode later turns the blank into the "+" that separates user and host.
QString HelloUserHost(const QString &Address)
{
  const qsizetype at = Address.lastIndexOf(QLatin1Char('@'));
  return at < 0 ? QString() : Address.left(at) + QLatin1Char(' ') + Address.mid(at + 1);
}

QString CddbReplyText(int Code, bool *SetsIdle)
{
  if (SetsIdle)
    *SetsIdle = false;
  // These codes have their own texts and return early, so 530 does not set SetsIdle although its
  // middle digit is 3.
  switch (Code) {
  case 402: return QStringLiteral("Server error");
  case 408: return QStringLiteral("CGI environment error");
  case 500: return QStringLiteral("Command syntax error, command unknown, command unimplemented");
  case 530: return QStringLiteral("Server error, server timeout");
  default: break;
  }
  static const char *const first[] = {"",
                                      "Informative message",
                                      "Command OK",
                                      "Command OK so far",
                                      "Command OK, but cannot be performed",
                                      "Command unimplemented, incorrect, or program error"};
  static const char *const second[] = {", ready for further commands", ", more server-to-client output follows",
                                       ", more client-to-server input follows", ", connection will close"};
  // The first digit gives the outcome and the second what follows: 210 reads "Command OK, more
  // server-to-client output follows". A digit without a table entry adds no text.
  const int a = Code / 100 % 10, b = Code / 10 % 10;
  QString text = a >= 1 && a <= 5 ? QLatin1String(first[a]) : QString();
  if (b <= 3)
    text += QLatin1String(second[b]);
  if (b == 3 && SetsIdle)
    *SetsIdle = true;
  return text;
}

TCddb::TCddb(QObject *Owner) : QObject(Owner), FHttp(new QNetworkAccessManager(this))
{
  InternalTOCRetrieve = CDDriveAccess::CDInterfaceAvailable();
  if (!InternalTOCRetrieve)
    return;
  try {
    if (CDDriveAccess::EnumerateCDDrives(DriveList, CDInterface)) {
      // ReadTOC returns true on failure. The second drive is therefore tried only when the first
      // cannot be read, and is selected only when its own read succeeds.
      if (CDDriveAccess::ReadTOC(DriveList, 0, FCDInfo.TOC, CDInterface) && DriveList.Count >= 2 &&
          !CDDriveAccess::ReadTOC(DriveList, 1, FCDInfo.TOC, CDInterface))
        DriveList.SelectedIndex = 1;
    }
  } catch (const ECDInterface &) {
    // From here on the object acts as if no drive interface existed; SelectDrive and RereadTOC
    // then refuse to work.
    InternalTOCRetrieve = false;
  }
}

TCddb::~TCddb() { Abort(); }

void TCddb::status(const QString &Text)
{
  if (OnStatusMessage)
    OnStatusMessage(Text);
}

bool TCddb::SelectDrive(int Index)
{
  if (!InternalTOCRetrieve) {
    status(QStringLiteral("No CD-ROM interface detected!"));
    return false;
  }
  try {
    // The drives are listed again first, so the index is checked against those present now.
    CDDriveAccess::EnumerateCDDrives(DriveList, CDInterface);
  } catch (const ECDInterface &error) {
    status(QString::fromUtf8(error.what()));
    return false;
  }
  if (Index < 0 || Index >= DriveList.Count)
    return false;
  // RereadTOC reads the selected drive, so the selection has to change before the call; it stays
  // changed even when there is no disc.
  DriveList.SelectedIndex = Index;
  const bool read = RereadTOC();
  if (!read)
    status(QStringLiteral("No CD in CD/DVD drive!"));
  return read;
}

bool TCddb::RereadTOC()
{
  if (!InternalTOCRetrieve || DriveList.SelectedIndex < 0 || DriveList.SelectedIndex >= DriveList.Count)
    return false;
  const bool failed = CDDriveAccess::ReadTOC(DriveList, DriveList.SelectedIndex, FCDInfo.TOC, CDInterface);
  // Computed even after a failed read, so that DiscId matches whatever the TOC now holds.
  FCDInfo.DiscId = QStringLiteral("%1").arg(CddbDiscId(FCDInfo.TOC), 8, 16, QLatin1Char('0'));
  return !failed;
}

QString TCddb::CurrentDriveDevice()
{
  if (!InternalTOCRetrieve || DriveList.SelectedIndex >= DriveList.Count) {
    status(QStringLiteral("No CD-ROM interface detected!"));
    return {};
  }
  return DriveList.Drives.at(DriveList.SelectedIndex).Device;
}

QString TCddb::helloPart() const
{
  // All three values go into one arg() call on purpose. They may hold sequences such as "%2E",
  // which a chained arg() would take for placeholders.
  return QStringLiteral("hello=%1+%2+%3&proto=6")
      .arg(CddbUrlEncode(HelloUserHost(EmailUser)), CddbUrlEncode(ClientName), CddbUrlEncode(ClientVersion));
}

QString TCddb::baseUrl() const
{
  const QString port = ServerPort.trimmed().isEmpty() ? QString() : QLatin1Char(':') + ServerPort.trimmed();
  // ServerAdditionalAddr follows host and port directly, so it must bring its own leading slash.
  return QStringLiteral("http://%1%2%3").arg(ServerAddr.trimmed(), port, ServerAdditionalAddr);
}

int TCddb::startRequest(const QString &Url, TRequestState State, const QString &Status)
{
  status(Status);
  if (OnDataExchange)
    OnDataExchange(Url + QStringLiteral("\r\n"));
  const QUrl url(Url, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) {
    FState = rsRequestError;
    status(kRequestError.arg(QStringLiteral("invalid server address")));
    return -1;
  }
  // The proxy is set anew for each request, so changed settings apply at once. NoProxy is set
  // explicitly, which keeps an application-wide proxy from being used.
  if (!ProxyAddress.trimmed().isEmpty()) {
    FHttp->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ProxyAddress.trimmed(), quint16(ProxyPort.toUInt()),
                                  ProxyUsername, ProxyPassword));
  } else {
    FHttp->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  }
  // The old request goes before the buffers are cleared, and FState changes only once the new one
  // exists.
  Abort();
  FAnswerLines.clear();
  FPartialLine.clear();
  FAnswerEnded = false;
  auto *request = new TBoundedRequest(*FHttp, QNetworkRequest(url), {kMaxAnswerBytes, RequestTimeoutMs, 0}, {}, this);
  request->OnPiece = [this](const QByteArray &Piece) { answerPiece(Piece); };
  connect(request, &TBoundedRequest::finished, this, [this, request] { requestDone(request); });
  FRequest = request;
  FState = State;
  return 0;
}

void TCddb::Abort()
{
  // Disconnecting means requestDone and OnRequestDone do not run for an aborted request; FState
  // keeps its value. deleteLater leaves the object alive until the event loop runs again, in case
  // it is still on the call stack.
  if (TBoundedRequest *request = FRequest) {
    FRequest = nullptr;
    request->disconnect(this);
    request->deleteLater();
  }
}

void TCddb::answerPiece(const QByteArray &Piece)
{
  // Lines end with CR LF, LF or CR; the empty lines between say nothing. A line that is not kept
  // is never copied.
  qsizetype start = 0;
  // The loop takes one step past the end to save the unfinished tail. "200 ro" followed by
  // "ck\r\n" first leaves "200 ro" in FPartialLine, then completes "200 rock"; the LF after the CR
  // yields an empty line, which keepLine drops.
  for (qsizetype i = 0; i <= Piece.size(); ++i) {
    const bool ends = i < Piece.size() && (Piece.at(i) == '\n' || Piece.at(i) == '\r');
    if (!ends && i < Piece.size())
      continue;
    const QByteArrayView part = QByteArrayView(Piece).sliced(start, i - start);
    // Bytes beyond kMaxLineBytes are dropped, but the scan still finds the end of the line, so the
    // next one starts correctly.
    if (FPartialLine.size() < kMaxLineBytes)
      FPartialLine += part.first(qMin(part.size(), kMaxLineBytes - FPartialLine.size()));
    if (!ends)
      break;
    keepLine(FPartialLine);
    FPartialLine.resize(0);
    start = i + 1;
  }
}

void TCddb::keepLine(const QByteArray &Line)
{
  if (Line.isEmpty() || FAnswerEnded)
    return;
  FAnswerLines.append(DecodeReply(Line));
  FAnswerEnded = Line.startsWith('.');
  // A query answer's matches and an entry's lines beyond those that are used are not read: the
  // answer ends there, as its end line would end it. (The status lines around them are few.)
  const qsizetype wanted = FState == rsReading ? kMaxEntryLines : kMaxMatches;
  if (!FAnswerEnded && FAnswerLines.size() >= wanted + 16) {
    FAnswerLines.append(QStringLiteral("."));
    FAnswerEnded = true;
    // FRequest is already null when requestDone hands over the last line, and nothing is left to
    // stop then.
    if (FRequest)
      FRequest->Stop();
  }
}

// A return of 0 means only that the request was started; the outcome is in FState when
// OnRequestDone is called.
int TCddb::QueryCD()
{
  if (ServerType != HTTP) {
    status(QStringLiteral("Selected server not an HTTP server"));
    return -1;
  }
  const QString url =
      baseUrl() + QStringLiteral("?cmd=%1&").arg(CddbUrlEncode(BuildQueryCommand(FCDInfo.TOC))) + helloPart();
  return startRequest(url, rsQuerying, QStringLiteral("Querying CD"));
}

int TCddb::ReadCDInfo()
{
  // Other states are let through, so FCDInfo must already hold the Category and DiscId to ask for.
  if (FState == rsQueryFailed) {
    status(QStringLiteral("Can't perform a CDDB READ without a successful CDDB QUERY!"));
    return -1;
  }
  if (ServerType != HTTP) {
    status(QStringLiteral("Selected server not an HTTP server"));
    return -1;
  }
  // Category and disc id come from a server's reply: only their safe characters go into the URL.
  const QString url = baseUrl() +
                      QStringLiteral("?cmd=cddb+read+%1+%2&")
                          .arg(CddbUrlEncode(FCDInfo.Category.trimmed()), CddbUrlEncode(FCDInfo.DiscId.trimmed())) +
                      helloPart();
  return startRequest(url, rsReading, QStringLiteral("Reading CD info"));
}

void TCddb::requestDone(TBoundedRequest *Request)
{
  if (Request != FRequest)
    return;
  // Cleared before the callbacks run, so that one of them may start a new request without touching
  // this finished one.
  FRequest = nullptr;
  Request->deleteLater();
  if (!Request->Ok()) {
    FState = rsRequestError;
    status(kRequestError.arg(Request->Error()));
  } else {
    // A last line without a line end is still waiting in FPartialLine.
    if (!FPartialLine.isEmpty())
      keepLine(std::exchange(FPartialLine, QByteArray()));
    const QStringList lines = std::exchange(FAnswerLines, QStringList());
    // Remembered before the loop because the line handlers change FState: readLine sets
    // rsEntryRead at the end line, and testing the state afterwards would skip the parsing.
    const bool reading = FState == rsReading;
    for (const QString &line : lines)
      reading ? readLine(line) : queryLine(line);
    if (reading)
      parseReceivedEntry();
  }
  // Called after failures too, and last, so the receiver sees the final state.
  if (OnRequestDone)
    OnRequestDone();
}

void TCddb::chooseMatch(int Slot)
{
  // Without an OnMatch handler the first match is taken. The handler can refuse all of them with
  // an index outside the list, such as -1; an empty list fails the same way.
  int rightOne = 0;
  if (OnMatch)
    OnMatch(Matches, rightOne);
  if (rightOne < 0 || rightOne >= Matches.size()) {
    FState = rsQueryFailed;
    return;
  }
  // For a single exact match the id is computed from the disc's own table of contents, and only
  // the category is taken from the answer.
  if (Slot == 0 && FState == rsMatched) {
    FCDInfo.Category = Matches.at(0).section(QLatin1Char(' '), 0, 0).trimmed();
    FCDInfo.DiscId = QStringLiteral("%1").arg(CddbDiscId(FCDInfo.TOC), 8, 16, QLatin1Char('0'));
    return;
  }
  // From "rock 0a012c02 Artist / Title" this takes "rock" and the 8 characters after the blank.
  const QString chosen = Matches.at(rightOne);
  const qsizetype blank = chosen.indexOf(QLatin1Char(' '));
  FCDInfo.Category = blank < 0 ? chosen : chosen.left(blank);
  FCDInfo.DiscId = blank < 0 ? QString() : chosen.mid(blank + 1, 8);
  FState = rsMatched;
}

void TCddb::queryLine(const QString &Line)
{
  const QString code = Line.left(3);
  if (code == QLatin1String("200")) {
    FState = rsMatched;
    status(QStringLiteral("Found exact match"));
    // Skips the code and its blank, leaving category, id and title as the only match.
    Matches = {Line.mid(4).trimmed()};
    chooseMatch(0);
  } else if (code == QLatin1String("202")) {
    FState = rsQueryFailed;
    status(QStringLiteral("No match found"));
  } else if (code == QLatin1String("210") || code == QLatin1String("211")) {
    status(code == QLatin1String("210") ? QStringLiteral("Found exact matches")
                                        : QStringLiteral("Found inexact matches"));
    // Matches of an earlier query go now; the lines that follow fill the list until the "." line
    // lets chooseMatch pick.
    Matches.clear();
    status(QStringLiteral("OK, receiving matches"));
  } else if (code == QLatin1String("403")) {
    FState = rsQueryFailed;
    status(QStringLiteral("Database entry is corrupt"));
  } else if (code == QLatin1String("409")) {
    FState = rsQueryFailed;
    status(QStringLiteral("No handshake"));
  } else if (!Line.isEmpty() && Line.at(0).isDigit()) {
    // Any other line that starts with a digit is read as a status code, so this test has to come
    // after the codes handled above.
    bool idle = false;
    status(CddbReplyText(code.toInt(), &idle));
    if (idle)
      FState = rsIdle;
  } else if (Line.startsWith(QLatin1Char('.'))) {
    FState = rsMatchesReceived;
    status(QStringLiteral("Received matches"));
    chooseMatch(-1);
  } else if (!Line.trimmed().isEmpty() && Matches.size() < kMaxMatches) {
    Matches.append(Line.trimmed());
  }
}

void TCddb::readLine(const QString &Line)
{
  const QString code = Line.left(3);
  if (code == QLatin1String("210")) {
    status(QStringLiteral("OK, CDDB database entry follows"));
    Entries.clear();
  } else if (code == QLatin1String("401")) {
    FState = rsReadFailed;
    status(QStringLiteral("Specified CDDB entry not found"));
  } else if (code == QLatin1String("402")) {
  } else if (code == QLatin1String("403")) {
    FState = rsReadFailed;
    status(QStringLiteral("Database entry is corrupt"));
  } else if (code == QLatin1String("409")) {
    FState = rsReadFailed;
    status(QStringLiteral("No handshake"));
  } else if (Line.startsWith(QLatin1Char('.'))) {
    // The end of an answer that said it failed (or was cut there) is no entry.
    if (FState == rsReading) {
      FState = rsEntryRead;
      status(QStringLiteral("Entry read"));
    }
  } else if (!Line.isEmpty() && QStringLiteral("#TDEP").contains(Line.at(0))) {
    // Entry lines are recognised by their first letter, as in "DTITLE=" or "#" comments; those
    // beyond kMaxEntryLines are dropped.
    if (Entries.size() < kMaxEntryLines)
      Entries.append(Line.trimmed());
  } else if (!Line.trimmed().isEmpty()) {
    // Any other text counts as a failure, and the state set here keeps a later "." line from
    // reporting the entry as read.
    FState = rsReadFailed;
    bool idle = false;
    status(CddbReplyText(code.toInt(), &idle));
  }
}

void TCddb::parseReceivedEntry()
{
  // The category comes from the query, so it is put back once parsing and the TOC refresh are
  // done. The refresh is needed because ParseEntry keeps nothing else of the earlier information.
  const QString category = FCDInfo.Category;
  TLocalCDDB parser;
  parser.SetClientText(ClientName + QLatin1Char(' ') + ClientVersion + QLatin1Char(' ') + ClientComments);
  if (parser.ParseEntry(FCDInfo, Entries) == -4)
    status(QStringLiteral("The entry is corrupt"));
  if (InternalTOCRetrieve)
    RefreshTOC();
  else
    status(QStringLiteral("No CD-ROM interface detected!"));
  FCDInfo.Category = category;
}
