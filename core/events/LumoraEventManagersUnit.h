#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"

// Application-wide events; the main window listens. Codes 4, 5 and 6 are the start requests to
// play files or a CD, to add them to the database and to rip an audio CD.
class TLumoraApplicationEventManager : public TLumoraBaseEventManager,
                                       public TLumoraEventManagerInstance<TLumoraApplicationEventManager>
{};

// Events of the browser views; the browser view frame and its sub-views listen.
class TLumoraBrowserEventManager : public TLumoraBaseEventManager,
                                   public TLumoraEventManagerInstance<TLumoraBrowserEventManager>
{};

// Events of the information browser.
class TLumoraMIBEventManager : public TLumoraBaseEventManager,
                               public TLumoraEventManagerInstance<TLumoraMIBEventManager>
{};
