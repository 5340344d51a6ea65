#pragma once

// The main window's commands "ActivateLogMode" and "InActivateLogMode": they set the session's
// start-up (verbose) logging flag. The journal keeps the copy it took when it was created.
void ActivateLogMode();
void InActivateLogMode();
