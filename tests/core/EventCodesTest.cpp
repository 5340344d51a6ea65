#include "core/EventCodes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using LumoraEvent::kEvents;
using LumoraEvent::TChannel;

// The browser view frame hears both managers through one handler, so a number that meant one
// event on the application manager and another on the browser manager would run the wrong case.
TEST(EventCodesTable, EveryNumberHasOneNameWhicheverManagerCarriesIt)
{
  std::map<int, std::string> byCode;
  std::set<std::string> names;
  for (const auto &row : kEvents) {
    const auto [at, fresh] = byCode.emplace(row.Code, row.Name);
    EXPECT_TRUE(fresh) << "event " << int(row.Code) << " is named both " << at->second << " and " << row.Name;
    EXPECT_TRUE(names.insert(row.Name).second) << row.Name << " names two events";
    EXPECT_NE(row.Code, 0) << row.Name << ": code 0 is no event";
  }
}

// The events that the browser view frame hands on from the application manager to its sub-views
// keep their number, so the table marks them as carried by both.
TEST(EventCodesTable, EventsHandedOnKeepTheirNumberOnBothManagers)
{
  std::set<std::string> both;
  for (const auto &row : kEvents)
    if (row.Channels == TChannel::Both)
      both.insert(row.Name);
  EXPECT_EQ(both, (std::set<std::string>{"evDatabaseSwitched", "evPlayingRating", "beArtistInArtistBrowser",
                                         "evAlbumInAlbumBrowser"}));
}

} // namespace
