#pragma once

#include <QString>

class QAction;
class TTagEditorWizardDialog;

// The player buttons of the tag editor's Tools menu, and the file that played when it opened.
class TTagEditorPlayback
{
public:
  explicit TTagEditorPlayback(TTagEditorWizardDialog &Dialog);

  // Play plays the file shown alone (not an audio CD track).
  void PlayCurrentFile();
  void TogglePause();
  void StopPlaying();
  // The program's own skip commands, before Play and after Stop in the Tools menu (not owned).
  void SetPlayerSkipActions(QAction *Rewind, QAction *Forward);
  // Keeps the file playing now, to be played again once the dialog closed.
  void RememberPlayingFile();
  // The file that played when the dialog opened, while "Auto play files" is on (played again
  // after the dialog closed); else empty.
  QString PreviousTrack() const { return FPreviousTrack; }

private:
  TTagEditorWizardDialog &FDialog;
  QString FPreviousTrack;
};
