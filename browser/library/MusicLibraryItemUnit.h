#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "viewkit/query/QueryControllerUnit.h"

#include <QString>

// Browser event 144: the tracks of a music-library node.
class TMusicLibraryItem : public TLumoraEventObject
{
public:
  quint8 Code = 0;
  TSqlCondition Text; // a condition, or a complete statement with IsCompleteSql
  QString Text2;
  int Id = -1;
  TQueryLimiter Options;
  bool QuietLoad = false;
  bool IsCompleteSql = false;
};
