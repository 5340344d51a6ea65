#pragma once

#include <QString>

#include <functional>
#include <memory>

struct stat;

// Makes one audio file ready to be rewritten and puts things back afterwards: stops the player
// while it plays that file, clears a read-only attribute when the settings allow it and tests
// that the file opens for writing. The destructor restores the attribute and the player.
//
// Callable from any thread: the steps that drive the player or ask the user run on the main
// thread (a blocking queued call when the caller is a worker); the file steps run on the caller's.
class TCacheHandler
{
public:
  TCacheHandler();
  ~TCacheHandler();
  TCacheHandler(const TCacheHandler &) = delete;
  TCacheHandler &operator=(const TCacheHandler &) = delete;

  // True when the caller may write the file. Interactive false never shows a dialog. KeepOpen
  // keeps the open that found the file writable for TakeWritableFile.
  bool PrepareFile(const QString &FileName, bool Interactive, bool KeepOpen = false);
  bool ClearReadOnly(const QString &FileName, bool &Cleared, bool Interactive);
  // Why PrepareFile refused the file (the system's reason where it gave one).
  const QString &Failure() const { return FFailure; }
  // Sets the read-only attribute (clears the owner's write bit), keeping the other bits.
  void SetReadOnly(const QString &FileName);
  // The file as PrepareFile (KeepOpen) opened it for reading and writing, which the caller owns
  // from then on (the save reads and writes it through that one open), or -1.
  int TakeWritableFile();
  // The look at that file that found it writable (KeepOpen), or nullptr.
  const struct stat *WritableLook() const { return FWritableLook.get(); }

  // Between the attempts to open a file held by another program; tests shorten it.
  static void SetRetryDelayMs(int Milliseconds);

private:
  bool FReadOnlyCleared = false;
  QString FFailure;
  QString FGuardedFile;
  QString FPlayingFile;
  bool FWasPlaying = false;
  int FWritable = -1;
  std::unique_ptr<struct stat> FWritableLook;
};

// Runs Step on the main thread and waits for it; directly when already there (or headless).
void OnMainThread(const std::function<void()> &Step);
