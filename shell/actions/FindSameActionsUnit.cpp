/*
 * A table of eight rows ties each search command to the kind of value it compares and to a rule
 * for empty values. Connect registers one handler per row, and a triggered handler runs FindSame
 * with that row's kind. FindSame reads the value from the focused track, turns it into a condition
 * and sends it out as a browser event after asking for the search page. HasValueFor reads the same
 * table, so its answer and the early exits of FindSame follow one rule.
 */
#include "shell/actions/FindSameActionsUnit.h"

#include "core/EventCodes.h"
#include "viewkit/FindSameQueryUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "platform/MessageBoxService.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

namespace {

struct TFindSameEntry
{
  const char *Action;
  int Kind;
  bool EmptyStops; // an empty value does nothing; else it is searched (a year 0, an empty title)
};

constexpr TFindSameEntry kFindSame[] = {
    {"FindMoreFromArtistAction", fsArtist, true},
    {"FindSimiliarArtistsAction", fsSimilarArtists, true},
    {"FindMoreFromSameAlbumAction", fsAlbum, true},
    {"FindMoreFromSameGenreAction", fsGenre, true},
    {"FindMoreFromSameFolderAction", fsFolder, true},
    {"FindMoreFromSameRecYearAction", fsRecordingYear, false},
    {"FindMoreFromSameRelYearAction", fsReleaseYear, false},
    {"FindMoreFromSameTitleAction", fsTitle, false},
};

// The years come back as decimal text, so a missing year gives "0" and never an empty string; only
// the text fields can be empty. Both artist kinds yield the same text and differ only in the kind
// handed on with it.
QString ValueOf(const TInfoStruct &Track, int Kind)
{
  switch (Kind) {
  case fsArtist:
  case fsSimilarArtists: return Track.Text(itArtist);
  case fsAlbum: return Track.Text(itAlbum);
  case fsGenre: return Track.Text(itGenre);
  case fsFolder: return Track.Text(itPath);
  case fsRecordingYear: return QString::number(Track.RecYear);
  case fsReleaseYear: return QString::number(Track.RelYear);
  case fsTitle: return Track.Text(itTitle);
  default: return {};
  }
}

} // namespace

TFindSameActions::TFindSameActions(TActionDataModule &Module) : FModule(Module) {}

// HasWork is written only when the result is true. An empty genre gives false in HasWork, an empty
// title true.
bool TFindSameActions::HasValueFor(const QString &Action, const TInfoStruct &Track, bool &HasWork)
{
  // Every search needs a focused track; only some also need its value.
  for (const TFindSameEntry &entry : kFindSame)
    if (Action == QLatin1String(entry.Action)) {
      HasWork = !entry.EmptyStops || !ValueOf(Track, entry.Kind).isEmpty();
      return true;
    }
  return false;
}

void TFindSameActions::Connect()
{
  for (const TFindSameEntry &entry : kFindSame) {
    const int kind = entry.Kind;
    FModule.SetHandler(QLatin1String(entry.Action), [this, kind] {
      try {
        FindSame(kind);
      } catch (const std::exception &error) {
        MessageDlg(QStringLiteral("The search failed: ") + QString::fromUtf8(error.what()), mtError, mbOK);
      }
    });
  }
}

void TFindSameActions::FindSame(int Kind)
{
  const TInfoStruct *track = FModule.GetFocusedTrackItem();
  if (!track)
    return;
  const QString value = ValueOf(*track, Kind);
  // The same rule as in HasValueFor, applied again because FindSame can be called without that
  // check.
  for (const TFindSameEntry &entry : kFindSame)
    if (entry.Kind == Kind && entry.EmptyStops && value.isEmpty())
      return;
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  const TSqlCondition condition =
      BuildFindSameCondition(Kind, value, fmEqual, modules ? &modules->Collection() : nullptr);
  // The request is a local and travels as a pointer, so it is valid only until FindSame returns; a
  // receiver that needs it longer must copy it.
  TFindMoreFromSameHelper request(Kind, value);
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowSearchPage, -1, nullptr);
  NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evFindMoreFromSame, QVariant::fromValue(condition),
                                                &request);
}
