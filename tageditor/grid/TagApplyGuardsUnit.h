#pragma once

// What a tag editor holds while it rewrites the collection's rows from its pending tags: the
// session marked busy and applying, a running tag writer paused between two files, and the
// modal progress window. Each piece is let go once, at End/Close or when it goes out of scope.

#include "core/app/LumoraSessionUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <utility>

// No idle or timer job starts database work meanwhile, and the last.fm submission waits.
struct TTagApplySession
{
  TLumoraSession *Session = TLumoraSession::GetSession();
  bool WasBusy = Session && Session->Busy();
  bool Held = false;
  TTagApplySession()
  {
    if (Session) {
      Session->SetBusy(true);
      Session->SetTagEditorApplying(true);
      Held = true;
    }
  }
  void End()
  {
    if (!std::exchange(Held, false))
      return;
    Session->SetBusy(WasBusy);
    Session->SetTagEditorApplying(false);
  }
  ~TTagApplySession() { End(); }
  TTagApplySession(const TTagApplySession &) = delete;
  TTagApplySession &operator=(const TTagApplySession &) = delete;
};

// The writer waits between two files (a cooperative pause: it never stops inside a file).
struct TTagWriterPause
{
  const std::function<void()> *Resume = nullptr;
  TTagWriterPause(const std::function<void()> &Suspend, const std::function<void()> &ResumeWriter, bool Running)
  {
    if (Running && Suspend && ResumeWriter) {
      Suspend();
      Resume = &ResumeWriter;
    }
  }
  void End()
  {
    if (Resume)
      std::exchange(Resume, nullptr)->operator()();
  }
  ~TTagWriterPause() { End(); }
  TTagWriterPause(const TTagWriterPause &) = delete;
  TTagWriterPause &operator=(const TTagWriterPause &) = delete;
};

// A step per file; the window takes no input meanwhile (the steps process pending events).
struct TTagApplyProgress
{
  QWidget *Window;
  bool Shown = true;
  TTagApplyProgress(QWidget *ProgressOwner, int Count) : Window(ProgressOwner)
  {
    if (Window)
      Window->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TNewProgressForm::ShowProgressForm(Count, 6, false, {});
  }
  void Close()
  {
    if (!std::exchange(Shown, false))
      return;
    TNewProgressForm::CloseProgressForm();
    QApplication::restoreOverrideCursor();
    if (Window)
      Window->setEnabled(true);
  }
  ~TTagApplyProgress() { Close(); }
  TTagApplyProgress(const TTagApplyProgress &) = delete;
  TTagApplyProgress &operator=(const TTagApplyProgress &) = delete;
};
