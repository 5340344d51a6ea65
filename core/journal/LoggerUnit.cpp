/*
 * Keeps one journal for the whole process behind a mutex and passes it lines from the program and,
 * through an installed hook, from the platform layer. Lines reach a file only between
 * CreateJournal and FreeJournal. The mutex guards the pointer and the verbose flag, so the journal
 * can't be destroyed while a line is being written.
 */
#include "core/journal/LoggerUnit.h"

#include "core/text/FormatUnit.h"
#include "core/journal/LumoraJournalUnit.h"

#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/PlatformSeams.h"

#include <QDir>

#include <memory>
#include <mutex>

namespace {

std::mutex g_journalLock;
std::unique_ptr<TLumoraJournal> g_journal;
bool g_verbose = false;

const char *const kJournalBaseName = "lumorastudio-log";

} // namespace

QString GetLogFolder()
{
  const QString folder = LumoraPaths::UserDataFolder();
  LumoraFileOps::MakePrivatePath(folder);
  return folder;
}

void CreateJournal(bool Verbose)
{
  {
    std::lock_guard<std::mutex> lock(g_journalLock);
    g_verbose = Verbose;
    // The old journal must close first: its file lock would push a new one for the same day to the
    // name with the process id.
    g_journal.reset();
    g_journal = std::make_unique<TLumoraJournal>(GetLogFolder(), QString::fromLatin1(kJournalBaseName));
  }
  InstallPlatformLogHook([](const QString &Text) { LogMessage(Text); });
}

void FreeJournal()
{
  InstallPlatformLogHook(nullptr);
  std::lock_guard<std::mutex> lock(g_journalLock);
  g_journal.reset();
}

QString GetJournalFileName()
{
  std::lock_guard<std::mutex> lock(g_journalLock);
  return g_journal ? g_journal->FileName() : QString();
}

void LogMessage(const QString &Text, quint8 Level, bool VerboseOnly)
{
  try {
    std::lock_guard<std::mutex> lock(g_journalLock);
    if (!g_journal || (VerboseOnly && !g_verbose))
      return;
    g_journal->Write(Text, Level);
  } catch (...) {
    // The log procedure never fails its caller.
  }
}

void LogMessageFmt(const QString &Fmt, const QVariantList &Arguments, quint8 Level)
{
  LogMessage(Format(Fmt, Arguments), Level, false);
}
