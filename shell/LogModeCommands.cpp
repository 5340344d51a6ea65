/*
 * Both commands switch one flag of the session, which must already exist.
 */
#include "shell/LogModeCommands.h"

#include "core/app/LumoraSessionUnit.h"

void ActivateLogMode() { TLumoraSession::GetSession()->SetLogStartup(true); }

void InActivateLogMode() { TLumoraSession::GetSession()->SetLogStartup(false); }
