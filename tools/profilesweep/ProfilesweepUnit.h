#pragma once

#include <QString>

#include <functional>

// The user-data removal program "profilesweep", which an uninstallation runs for each user. It
// always removes the desktop registrations that "insertwatch" and "lumorastudio -regserver" wrote;
// after one confirmation it also moves the user's data folder into the Trash, deletes the cache and
// the private temporary files and the user's settings, and can open the feedback page. The
// program's own folder belongs to the package manager and is left alone.
namespace Profilesweep {

inline const QString kQuestion = QStringLiteral("Delete all templates, databases and registry keys?");
inline const QString kQuestionCaption = QStringLiteral("Confirm");
inline const QString kSettingsKey = QStringLiteral("\\Software\\Tessolvane Design\\Lumora 2007");

// The uninstall feedback page that "Survey" asks for.
QString FeedbackPage();

// Removes the service file and the AutoPlay entries, each only when it starts our program.
void RemoveRegistrations();

// The question as a message box (Yes and No, question icon, no owner); true for Yes.
bool AskWithMessageBox();

// False where no window can be shown (no display, or the offscreen and minimal platforms).
bool DisplayAvailable();

// The whole program with Confirm as the question; answers the exit code (always 0).
int RunProfilesweep(const std::function<bool()> &Confirm);

} // namespace Profilesweep
