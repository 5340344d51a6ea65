/*
 * Binds the browse and find commands to handlers that pick a value, such as an artist name or an
 * album id, and pass it on as events. Connect is the entry point: it walks static tables whose
 * rows pair an action name with an event or a kind and with a function that reads the value from a
 * track. The information-browser handlers set up there first send the event that opens that
 * browser, then the one that says what to show. The album, artist and library commands likewise
 * show their page before they send the value. HasValueFor reads the same finder table without
 * sending anything.
 */
#include "shell/actions/BrowseActionsUnit.h"

#include "core/EventCodes.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/ActionHelpersUnit.h"

#include <QAction>

namespace BrowseActionsUnit {

// Application events: show a page of the browser.
// Browser events.
// Kinds of an information-browser request.
enum : int { mkArtist = 1, mkAlbum = 2, mkGenre = 4, mkPublisher = 8, mkYear = 16, mkTitle = 64 };

using ActionHelpers::session;

// The code alone names the page; the value to show there follows in a separate browser event.
void applicationEvent(LumoraEvent::TEventCode Code)
{
  NotifyLumoraEvent<TLumoraApplicationEventManager>(Code, -1, nullptr);
}

QString yearText(qint32 Year) { return QString::number(Year); }

// A track of the collection: its first artist as the collection links it; else the tag's artist.
QString firstArtistOf(const TInfoStruct &Track)
{
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  // A DetailID of 0 or less, missing data modules or an empty lookup result all fall through to
  // the tag text, which can be empty too.
  if (Track.DetailID > 0 && modules)
    if (const QString first = modules->Collection().GetFirstTrackArtist(Track.DetailID); !first.isEmpty())
      return first;
  return Track.Text(itArtist);
}

// Connect and HasValueFor both read these rows, so the handler and the check judge a command by
// the same value. Value is a plain function pointer, so the lambdas in the table can't capture
// anything.
struct TLibraryFinderEntry
{
  const char *Action;
  int Kind;
  QString (*Value)(const TInfoStruct &);
};

// Kind 71, the album, has no row because its value is a name looked up by id, not text read from
// the track; Connect binds that command separately. The year rows turn 1994 into "1994" but 0 into
// an empty string, which counts as no value.
const TLibraryFinderEntry kLibraryFinders[] = {
    {"FindPathInMLAction", 69, [](const TInfoStruct &T) { return T.Text(itPath); }},
    {"FindArtistInMLAction", 70, [](const TInfoStruct &T) { return T.Text(itArtist); }},
    {"FindTitleInBMLAction", 72, [](const TInfoStruct &T) { return T.Text(itTitle); }},
    {"FindGenreInMLAction", 73, [](const TInfoStruct &T) { return T.Text(itGenre); }},
    {"FindPublisherInMLAction", 91, [](const TInfoStruct &T) { return T.Text(itPublisher); }},
    {"FindRecYearInMLAction", 74, [](const TInfoStruct &T) { return T.RecYear > 0 ? yearText(T.RecYear) : QString(); }},
    {"FindRelYearInMLAction", 75, [](const TInfoStruct &T) { return T.RelYear > 0 ? yearText(T.RelYear) : QString(); }},
};

} // namespace BrowseActionsUnit

namespace BA = BrowseActionsUnit;

TBrowseActions::TBrowseActions(TActionDataModule &Module) : FModule(Module) {}

// The result and HasWork answer two questions: "FindGenreInMLAction" on a track without a genre
// returns true and sets HasWork to false. For an action outside the table HasWork keeps what the
// caller put in, so read it only after true.
bool TBrowseActions::HasValueFor(const QString &Action, const TInfoStruct &Track, bool &HasWork)
{
  for (const BA::TLibraryFinderEntry &entry : BA::kLibraryFinders)
    if (Action == QLatin1String(entry.Action)) {
      HasWork = !entry.Value(Track).isEmpty();
      return true;
    }
  return false;
}

const TInfoStruct *TBrowseActions::focusedTrack() const { return FModule.GetFocusedTrackItem(); }

// In thumbnail mode the session's id is returned as it is, without a look at the focused track.
// Otherwise an AlbumID of 0 or less becomes -1, the value the callers test for.
int TBrowseActions::selectedAlbumId() const
{
  if (BA::session().ThumbnailMode())
    return BA::session().ThumbnailAlbumId();
  const TInfoStruct *track = focusedTrack();
  return track && track->AlbumID > 0 ? track->AlbumID : -1;
}

// Outside thumbnail mode this is the artist text of the tag, not the linked first artist that
// firstArtistOf prefers.
QString TBrowseActions::selectedArtistName() const
{
  if (BA::session().ThumbnailMode())
    return BA::session().ThumbnailArtistName();
  const TInfoStruct *track = focusedTrack();
  return track ? track->Text(itArtist) : QString();
}

void TBrowseActions::findInLibrary(int Kind, const QString &Value)
{
  // Stopping here keeps the library page from opening when there is nothing to locate.
  if (Value.isEmpty())
    return;
  BA::applicationEvent(ApplicationEvent::evShowMusicLibrary);
  // The finder is a local object passed by address, so receivers can use it only while the event
  // call runs.
  TMusicLibraryFinder finder(Kind, Value);
  ActionHelpers::fireBrowserEvent(BrowserEvent::evLocateInLibrary, -1, &finder);
}

// An id other than -1 goes out unchecked as decimal text, 12 as "12". If the focused track has no
// album either, no event is sent.
void TBrowseActions::BrowseAlbumById(int AlbumId)
{
  if (AlbumId == -1) {
    const TInfoStruct *track = focusedTrack();
    AlbumId = track && track->AlbumID > 0 ? track->AlbumID : -1;
  }
  if (AlbumId != -1)
    ActionHelpers::fireBrowserEvent(BrowserEvent::beShowAlbum, QString::number(AlbumId));
}

void TBrowseActions::BrowseArtistByName(const QString &Name)
{
  QString name = Name;
  if (name.isEmpty()) {
    const TInfoStruct *track = focusedTrack();
    if (!track)
      return;
    name = track->Text(itArtist);
  }
  ActionHelpers::fireBrowserEvent(BrowserEvent::beShowArtist, name);
}

void TBrowseActions::Connect()
{
  // Shows a standard exception from a command as a message, so that it doesn't travel on into the
  // code that triggered the action. The handler outlives this call, so whatever Run captures must
  // do so as well.
  const auto handle = [this](const char *Name, std::function<void()> Run) {
    FModule.SetHandler(QLatin1String(Name), [Run = std::move(Run)] {
      try {
        Run();
      } catch (const std::exception &error) {
        MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
      }
    });
  };
  // The lambdas that capture s by reference reach the session object itself, not a local of
  // Connect, so the session must outlive the handlers.
  auto &s = BA::session();

  // Album and artist browsers.
  handle("BrowseAlbumInAlbumBrowserAction", [this] {
    // Read before the page event, so that a change of page can't alter the choice and no page
    // opens without an album.
    const int album = selectedAlbumId();
    if (album == -1)
      return;
    BA::applicationEvent(ApplicationEvent::evShowAlbumBrowser);
    ActionHelpers::fireBrowserEvent(BrowserEvent::evAlbumInAlbumBrowser, album);
  });
  handle("BrowseArtistInArtistBrowserAction", [this] {
    const QString artist = selectedArtistName();
    if (artist.isEmpty())
      return;
    BA::applicationEvent(ApplicationEvent::evShowArtistBrowser);
    ActionHelpers::fireBrowserEvent(BrowserEvent::beArtistInArtistBrowser, artist);
  });

  // The information browser: the session's value first, else the focused track's.
  struct TInformationEntry
  {
    const char *Action;
    // Get and Set belong to one session property, through which another view can hand over a
    // value.
    QString (TLumoraSession::*Get)() const;
    void (TLumoraSession::*Set)(const QString &);
    QString (*TrackValue)(const TInfoStruct &);
    int Kind;
    LumoraEvent::TEventCode
        Event; // beShowBrowseSearch with the request; beShowYear carries the year text and the request
  };
  // Static because the handlers keep references to the rows after Connect has returned. Both year
  // rows share the session's ActionYear and differ in the track field they fall back on and in the
  // event.
  static const TInformationEntry kInformation[] = {
      {"BrowseThisArtistAction", &TLumoraSession::ActionArtistName, &TLumoraSession::SetActionArtistName,
       &BA::firstArtistOf, BA::mkArtist, BrowserEvent::beShowBrowseSearch},
      {"BrowseThisGenreAction", &TLumoraSession::ActionGenreName, &TLumoraSession::SetActionGenreName,
       [](const TInfoStruct &T) { return T.Text(itGenre); }, BA::mkGenre, BrowserEvent::beShowBrowseSearch},
      {"BrowseThisTitleAction", &TLumoraSession::BrowseTitle, &TLumoraSession::SetBrowseTitle,
       [](const TInfoStruct &T) { return T.Text(itTitle); }, BA::mkTitle, BrowserEvent::beShowBrowseSearch},
      {"BrowseThisPublisherAction", &TLumoraSession::ActionLabelName, &TLumoraSession::SetActionLabelName,
       [](const TInfoStruct &T) { return T.Text(itPublisher); }, BA::mkPublisher, BrowserEvent::beShowBrowseSearch},
      {"BrowseThisYearAction", &TLumoraSession::ActionYear, &TLumoraSession::SetActionYear,
       [](const TInfoStruct &T) { return BA::yearText(T.RelYear); }, BA::mkYear, BrowserEvent::beShowYear},
      {"BrowseThisRecYearAction", &TLumoraSession::ActionYear, &TLumoraSession::SetActionYear,
       [](const TInfoStruct &T) { return BA::yearText(T.RecYear); }, BA::mkYear, BrowserEvent::beShowBrowseSearch},
  };
  for (const TInformationEntry &entry : kInformation)
    handle(entry.Action, [this, &entry, &s] {
      // A session value serves one run: it is emptied after the last event, otherwise the next
      // command would repeat it instead of reading the focused track.
      QString value = (s.*entry.Get)();
      if (value.isEmpty()) {
        const TInfoStruct *track = focusedTrack();
        if (!track)
          return;
        value = entry.TrackValue(*track);
        (s.*entry.Set)(value);
      }
      ActionHelpers::fireBrowserEvent(BrowserEvent::evOpenInformationBrowser);
      // For a track with the genre "Jazz" the request holds "Jazz" and kind 4, and the event value
      // is -1. For BrowseThisYearAction and 1994 the request holds "1994" and kind 16, and the
      // value is "1994" as well.
      TBrowseMIBType request(value, entry.Kind);
      ActionHelpers::fireBrowserEvent(
          entry.Event, entry.Event == BrowserEvent::beShowYear ? QVariant(value) : QVariant(-1), &request);
      (s.*entry.Set)(QString());
    });
  handle("BrowseThisAlbumAction", [this, &s] {
    // In thumbnail mode the number always gives some text, so the fallback to the focused track is
    // reached only outside that mode.
    QString id = s.ThumbnailMode() ? QString::number(s.ThumbnailAlbumId()) : s.ActionAlbumID();
    if (id.isEmpty()) {
      const TInfoStruct *track = focusedTrack();
      if (!track)
        return;
      id = QString::number(track->AlbumID > 0 ? track->AlbumID : -1);
      s.SetActionAlbumID(id);
    }
    ActionHelpers::fireBrowserEvent(BrowserEvent::evOpenInformationBrowser);
    // The text "-1" stands for no album. It can't go out as an album to show, so it travels in a
    // request of kind 2 instead.
    if (id != QLatin1String("-1")) {
      ActionHelpers::fireBrowserEvent(BrowserEvent::beShowAlbum, id);
    } else {
      TBrowseMIBType request(id, BA::mkAlbum);
      ActionHelpers::fireBrowserEvent(BrowserEvent::beShowBrowseSearch, -1, &request);
    }
    s.SetActionAlbumID(QString());
  });
  struct TShowEntry
  {
    const char *Action;
    LumoraEvent::TEventCode Event;
    QVariant (*Value)(const TInfoStruct &);
  };
  // These commands read the focused track alone and neither use nor clear the session's values.
  // The QVariant keeps each value's own type: the album id is text, the release year a number.
  static const TShowEntry kShow[] = {
      {"MIBShowArtistAction", BrowserEvent::beShowArtist,
       [](const TInfoStruct &T) { return QVariant(T.Text(itArtist)); }},
      {"MIBShowAlbumAction", BrowserEvent::beShowAlbum,
       [](const TInfoStruct &T) { return QVariant(QString::number(T.AlbumID > 0 ? T.AlbumID : -1)); }},
      {"MIBShowYearAction", BrowserEvent::beShowYear, [](const TInfoStruct &T) { return QVariant(T.RelYear); }},
      {"MIBShowGenreAction", BrowserEvent::beShowGenre, [](const TInfoStruct &T) { return QVariant(T.Text(itGenre)); }},
      {"MIBShowLabelAction", BrowserEvent::beShowLabel,
       [](const TInfoStruct &T) { return QVariant(T.Text(itPublisher)); }},
  };
  for (const TShowEntry &entry : kShow)
    handle(entry.Action, [this, &entry] {
      if (const TInfoStruct *track = focusedTrack()) {
        ActionHelpers::fireBrowserEvent(BrowserEvent::evOpenInformationBrowser);
        ActionHelpers::fireBrowserEvent(entry.Event, entry.Value(*track));
      }
    });

  // The music-library tree.
  for (const BA::TLibraryFinderEntry &entry : BA::kLibraryFinders)
    handle(entry.Action, [this, &entry] {
      // A track that lacks the value needs no test here, since findInLibrary returns on an empty
      // one.
      if (const TInfoStruct *track = focusedTrack())
        findInLibrary(entry.Kind, entry.Value(*track));
    });
  handle("FindAlbumInMLAction", [this] {
    // Unlike the table's finders, this one follows the thumbnail view's album when that mode is
    // on.
    const int album = selectedAlbumId();
    ILumoraDataModules *modules = ILumoraDataModules::Get();
    if (album == -1 || !modules)
      return;
    findInLibrary(71, modules->Management().GetAlbumName(album));
  });
}
