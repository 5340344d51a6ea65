#pragma once

#include <QStringList>

#include <functional>

// Whether WMA attributes are read and written at all. On by default; the command-line switch
// "DisableWMA" turns it off for the run. While it is off, every attribute operation shows the
// notice that the component is not available and does nothing else.
namespace WMASupport {

bool Enabled();
void SetEnabled(bool Enabled);
// Turns support off when the arguments hold the switch ("/" or "-" in front, any letter case).
void ApplyCommandLine(const QStringList &Arguments);

// Through the notice the application installs (tags/TagLibrarySettings.h); without one, the
// journal gets a line, once per run.
void ShowUnavailableNotice();

} // namespace WMASupport
