/*
 * Connects the help, web and exit commands to their handlers. Most of them open an address
 * produced by a static function, either through the shell call or, for the mail link and the
 * support page, through OpenUrl. The handlers capture nothing of this object, which needs its
 * module only while Connect runs.
 */
#include "shell/actions/HelpWebActionsUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "platform/FileOps.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"

#include <QFileInfo>
#include <QUrl>
#include <QWidget>

using namespace ActionHelpers;

THelpWebActions::THelpWebActions(TActionDataModule &Module) : FModule(Module) {}

QString THelpWebActions::ForumURL() { return TL2Global::GetWebBaseURL() + QStringLiteral("/forum/"); }

QString THelpWebActions::TellAFriendURL()
{
  // The whole subject is percent-encoded, because a "&" or a space in it would break the link; the
  // result is plain ASCII, so fromLatin1 loses nothing.
  return QStringLiteral("mailto:?subject=") +
         QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Take a look at Lumora Music Manager: ") +
                                                     TL2Global::GetHomePageURL()));
}

QString THelpWebActions::HelpIndex()
{
  // The file name is appended directly, so the resource folder has to end with its separator.
  const QString index = TL2Global::GetResourceFolder() + QStringLiteral("help/index.html");
  return QFileInfo::exists(index) ? index : TL2Global::GetHelpTOCURL();
}

void THelpWebActions::Connect()
{
  // Takes the function and not its result, so the address is worked out at each trigger and not
  // once in Connect.
  const auto open = [](QString (*Address)()) { return [Address] { TL2Global::ShellOpen(Address()); }; };
  FModule.SetHandler(QStringLiteral("ForumsAction"), open(&ForumURL));
  // The shell call opens web pages and documents only; a mail link goes to the desktop's mailer.
  FModule.SetHandler(QStringLiteral("TellAFriendAction"), [] { LumoraFileOps::OpenUrl(QUrl(TellAFriendURL())); });
  FModule.SetHandler(QStringLiteral("OfficialWebSiteAction"), open(&TL2Global::GetHomePageURL));
  FModule.SetHandler(QStringLiteral("SupportAction"), [] {
    // The maker's support pages unless the edition names an address of its own.
    const QString address = session().SupportAddress();
    LumoraFileOps::OpenUrl(
        QUrl(address.isEmpty() ? TL2Global::GetWebBaseURL() + QStringLiteral("/support/") : address));
  });
  FModule.SetHandler(QStringLiteral("HelpOnlineAction"), open(&TL2Global::GetHelpLanguagesURL));
  FModule.SetHandler(QStringLiteral("TutorialsAction"), open(&TL2Global::GetHelpTOCURL));
  FModule.SetHandler(QStringLiteral("HelpTOCAction"), open(&HelpIndex));
  FModule.SetHandler(QStringLiteral("QuickGuideAction"), open(&HelpIndex));
  FModule.SetHandler(QStringLiteral("ExitAction"), [] {
    // Closing the window, instead of quitting outright, lets its close event run, which may still
    // refuse.
    if (L2Global())
      if (auto *window = qobject_cast<QWidget *>(L2Global()->GetMainForm()))
        window->close();
  });
}
