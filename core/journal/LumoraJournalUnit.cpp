/*
 * Writes the program's log to a file it holds locked from opening until destruction. The
 * constructor tries the day's file, then one named by process id, and writes the header line;
 * Write then turns each text into one line and hands it to writeRaw. A descriptor of -1 marks a
 * journal that could not be opened.
 */
#include "core/journal/LumoraJournalUnit.h"

#include "core/text/FormatUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString accountName()
{
  const passwd *pw = ::getpwuid(::getuid());
  QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::fromLocal8Bit(qgetenv("USER"));
  return QSysInfo::machineHostName() + '\\' + user;
}

QString programPath()
{
  if (QCoreApplication::instance())
    return QCoreApplication::applicationFilePath();
  // applicationFilePath needs the application object, so before that exists the path comes from
  // the system's link to the running executable.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString elapsedText(qint64 Ms)
{
  // Part seconds are cut off: 3725900 ms gives 3725 s, shown as 01:02:05. Hours do not wrap at 24.
  const qint64 seconds = Ms / 1000;
  return Format(QStringLiteral("%.2d:%.2d:%.2d"), {seconds / 3600, (seconds / 60) % 60, seconds % 60});
}

} // namespace

QString JournalHeaderLine()
{
  return Format(QStringLiteral("Process \"%s\" version \"%s\" running on \"%s\""),
                {programPath(), GetAppVersionString(), accountName()});
}

TLumoraJournal::TLumoraJournal(const QString &Folder, const QString &BaseName)
{
  FClock.start();
  const QString stem = Folder + BaseName + '_' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  if (!open(stem + QStringLiteral(".mjf")))
    open(stem + '_' + QString::number(::getpid()) + QStringLiteral(".mjf"));
  if (FFd >= 0)
    writeRaw((JournalHeaderLine() + QStringLiteral("\r\n")).toUtf8());
}

TLumoraJournal::~TLumoraJournal()
{
  if (FFd >= 0)
    ::close(FFd);
}

bool TLumoraJournal::open(const QString &FileName)
{
  const int fd = ::open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0600);
  if (fd < 0)
    return false;
  // The journal names files and the database: its owner's only, also one an earlier version made.
  ::fchmod(fd, 0600);
  // Emptying comes only after the lock: a journal that another process holds stays whole.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // The earlier run's lines are what a person looks for after a failed start: they move to the
  // one copy beside the journal before it is emptied.
  QFile earlier(FileName);
  // The copy must be made before ftruncate, which discards these lines. An empty file is skipped,
  // so it does not replace an existing copy.
  if (earlier.size() > 0 && earlier.open(QIODevice::ReadOnly))
    LumoraFileOps::ReplaceFileContents(PreviousFileName(FileName), earlier.readAll());
  if (::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  // The descriptor stays open because closing it would release the lock. Both members are set only
  // on success.
  FFd = fd;
  FFileName = FileName;
  return true;
}

void TLumoraJournal::writeRaw(const QByteArray &Bytes)
{
  const char *p = Bytes.constData();
  qsizetype left = Bytes.size();
  while (left > 0) {
    // A single write may take only part of the bytes, so the loop goes on from where it stopped.
    // An interrupted call is repeated; after other errors the rest is dropped.
    const ssize_t n = ::write(FFd, p, size_t(left));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    p += n;
    left -= n;
  }
}

QString TLumoraJournal::PreviousFileName(const QString &JournalFile)
{
  QString stem = JournalFile;
  // "a.mjf~" loses "~" and then ".mjf", giving "a-previous.mjf", the same as for "a.mjf".
  if (stem.endsWith('~'))
    stem.chop(1);
  if (stem.endsWith(QLatin1String(".mjf")))
    stem.chop(4);
  return stem + QStringLiteral("-previous.mjf");
}

QString TLumoraJournal::LevelLabel(quint8 Level)
{
  static const char *const labels[] = {"Start", "System", "Begin", "End", "Info", "Warning", "Error", "Data", "Action"};
  // A level beyond the table is shown as its number, so 12 becomes "12" and five blanks.
  const QString label = Level < std::size(labels) ? QString::fromLatin1(labels[Level]) : QString::number(Level);
  return label.leftJustified(7, ' ');
}

QString TLumoraJournal::SingleLine(const QString &Text)
{
  QString line = Text;
  // The pairs go before the single characters, or one CR LF would become two blanks.
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
  line.replace('\r', ' ');
  line.replace('\n', ' ');
  return line;
}

void TLumoraJournal::Write(const QString &Text, quint8 Level)
{
  // Held to the end, so that lines from several threads do not mix and the section stack stays
  // consistent.
  std::lock_guard<std::mutex> lock(FLock);
  if (FFd < 0)
    return;
  QString text = SingleLine(Text);
  if (Level == 2) {
    FSections.push_back(FClock.elapsed());
  } else if (Level == 3 && !FSections.empty()) {
    // Sections nest: with begins at 1000 and 4000 ms, an end at 6000 reports 00:00:02 and the next
    // at 9000 reports 00:00:08. An end without an open section is logged without a time.
    const QString elapsed = elapsedText(FClock.elapsed() - FSections.back());
    FSections.pop_back();
    text = text.isEmpty() ? QStringLiteral("Elapsed time: ") + elapsed
                          : text + QStringLiteral(" - Elapsed time: ") + elapsed;
  }
  const QString line = '[' + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + "][" +
                       LevelLabel(Level) + "] " + text + "\r\n";
  writeRaw(line.toUtf8());
}
