// The player buttons of the tag editor's Tools menu.

#include "tageditor/wizard/TagEditorPlaybackUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"

#include <QAction>
#include <QMenu>

namespace TagEditorPlayback {

// Passes the Tools menu's commands on to the program's player, which player() looks up anew at
// each call. It gives null without the global object or when the player is no TPlayerGuardView,
// and the commands then do nothing; FPreviousTrack keeps its old value.
TPlayerGuardView *player() { return L2Global() ? dynamic_cast<TPlayerGuardView *>(L2Global()->GetPlayer()) : nullptr; }

} // namespace TagEditorPlayback

using namespace TagEditorPlayback;

TTagEditorPlayback::TTagEditorPlayback(TTagEditorWizardDialog &Dialog) : FDialog(Dialog) {}

void TTagEditorPlayback::RememberPlayingFile()
{
  if (TPlayerGuardView *current = player())
    FPreviousTrack = current->GetFileName();
}

void TTagEditorPlayback::PlayCurrentFile()
{
  const QString file = FDialog.GetCurrentFileName();
  if (TPlayerGuardView *current = player(); current && !file.isEmpty() && !TVXAClassHelper::IsCDTrackFile(file))
    current->PlaySingleFile(file);
}

void TTagEditorPlayback::TogglePause()
{
  if (TPlayerGuardView *current = player())
    current->TogglePause();
}

void TTagEditorPlayback::StopPlaying()
{
  if (TPlayerGuardView *current = player())
    current->Stop();
}

void TTagEditorPlayback::SetPlayerSkipActions(QAction *Rewind, QAction *Forward)
{
  // insertAction puts Rewind ahead of the actPlay action, while addAction appends, so Forward
  // lands behind whatever the menu holds at the time of this call; a null action is skipped.
  if (Rewind)
    FDialog.FToolsMenu->insertAction(FDialog.ToolbarAction(QStringLiteral("actPlay")), Rewind);
  if (Forward)
    FDialog.FToolsMenu->addAction(Forward);
}
