#include "shell/mainwindow/CollectionStateUnit.h"

#include "platform/DamagedFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QRegularExpression>
#include <QThread>

TCollectionStatePanel::TCollectionStatePanel(QWidget *Parent) : QLabel(Parent)
{
  setObjectName(QStringLiteral("CollectionStatePanel"));
  setTextFormat(Qt::PlainText);
}

TCollectionStatePanel::~TCollectionStatePanel() { WaitForCheck(); }

QString TCollectionStatePanel::ShortName(const TAdoConnectionInfo &Info)
{
  if (Info.Engine == TAdoEngine::SQLite) {
    // The collection made when the chosen one could not be opened has a generated name that says
    // nothing to its user.
    static const QRegularExpression generated(QStringLiteral("^\\{[0-9A-Fa-f-]{36}\\}\\.sqlite$"));
    const QString name = QFileInfo(Info.FileName).fileName();
    return generated.match(name).hasMatch() ? QStringLiteral("a new empty one, for this run") : name;
  }
  if (Info.Engine == TAdoEngine::None)
    return QString();
  // A socket's path says little and takes the whole status bar.
  return QStringLiteral("%1 on %2")
      .arg(Info.DatabaseName,
           Info.HostName.startsWith(QLatin1Char('/')) ? QStringLiteral("the local server") : Info.HostName);
}

void TCollectionStatePanel::ShowCollection(const TAdoConnectionInfo &Info)
{
  FInfo = Info;
  // A file collection cannot lose a server.
  if (Info.Engine == TAdoEngine::SQLite)
    FServerLost = false;
  showState();
}

void TCollectionStatePanel::ServerEvent(const TAdoConnectionEvent &Event)
{
  if (FInfo.Engine == TAdoEngine::SQLite || FInfo.Engine == TAdoEngine::None)
    return;
  FServerLost = Event.Lost;
  FLostText = Event.Lost ? QStringLiteral("The %1 cannot be reached: %2").arg(Event.Server, Event.Reason) : QString();
  showState();
}

void TCollectionStatePanel::showState()
{
  // Bold and red while the server is away, through the font and the palette rather than a style
  // sheet: the width the status bar gives the panel is then measured with the bold letters.
  QFont font;
  QPalette palette;
  if (FServerLost) {
    font.setBold(true);
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
  }
  setFont(font);
  setPalette(palette);
  if (FServerLost) {
    setText(QStringLiteral("Server away: %1").arg(ShortName(FInfo)));
    setToolTip(FLostText + QStringLiteral("\nEach action tries to reach it again."));
  } else {
    setText(FInfo.Engine == TAdoEngine::None ? QString() : QStringLiteral("Collection: %1").arg(ShortName(FInfo)));
    setToolTip(FInfo.Engine == TAdoEngine::None ? QString() : DescribeAdoDatabase(FInfo));
  }
  // The status bar's stretching panel would squeeze the words away.
  setMinimumWidth(sizeHint().width());
}

void TCollectionStatePanel::CheckInBackground(const QString &File, std::function<void(const QString &Detail)> Damaged)
{
  WaitForCheck();
  if (File.isEmpty())
    return;
  // The panel waits for the thread before it goes, and a call queued for it goes with it.
  FCheck.reset(QThread::create([File, Damaged = std::move(Damaged), this] {
    const LumoraDamagedFiles::TFileCheck check = LumoraDamagedFiles::CheckDatabaseFile(File);
    if (check.State != LumoraDamagedFiles::TFileState::Damaged)
      return;
    QMetaObject::invokeMethod(
        this, [Damaged, detail = check.Detail] { Damaged(detail); }, Qt::QueuedConnection);
  }));
  FCheck->setObjectName(QStringLiteral("CollectionCheck"));
  FCheck->start(QThread::LowPriority);
}

void TCollectionStatePanel::WaitForCheck()
{
  if (FCheck)
    FCheck->wait();
  FCheck.reset();
}
