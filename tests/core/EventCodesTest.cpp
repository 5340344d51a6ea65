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

// The browser view frame hands these application events on to its sub-views; the playlist tree
// hears the playlist view's changes under numbers of their own.
TEST(EventCodesTable, TheBrowserViewFrameHandsOnEachApplicationEventAsOneBrowserEvent)
{
  const std::map<int, int> handedOn = {{8, 8},    {47, 147}, {48, 150},  {49, 151}, {50, 152},
                                       {51, 153}, {52, 148}, {125, 125}, {132, 132}};
  std::map<int, TChannel> channels;
  for (const auto &row : kEvents)
    channels[row.Code] = row.Channels;
  const auto carries = [&](int Code, TChannel Channel) {
    return channels.count(Code) && (quint8(channels[Code]) & quint8(Channel)) != 0;
  };
  std::map<int, int> found;
  for (const auto &row : LumoraEvent::kHandoffs) {
    EXPECT_TRUE(found.emplace(row.Application, row.Browser).second) << int(row.Application) << " is handed on twice";
    EXPECT_TRUE(carries(row.Application, TChannel::App)) << int(row.Application) << " is no application event";
    EXPECT_TRUE(carries(row.Browser, TChannel::Browser)) << int(row.Browser) << " is no browser event";
    if (row.Application == row.Browser) {
      EXPECT_EQ(channels[row.Application], TChannel::Both) << int(row.Application);
    }
  }
  EXPECT_EQ(found, handedOn);
  for (int code = 0; code < 256; ++code) {
    const LumoraEvent::THandoff *handoff = LumoraEvent::FindHandoff(quint8(code));
    const auto expected = handedOn.find(code);
    ASSERT_EQ(handoff != nullptr, expected != handedOn.end()) << code;
    if (handoff) {
      EXPECT_EQ(int(handoff->Browser), expected->second) << code;
    }
  }
}

} // namespace
