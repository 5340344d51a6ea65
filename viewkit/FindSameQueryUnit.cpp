/*
 * Turns a request for tracks that share a value into a condition with bound values, and sends it
 * to the search view. The kind decides the comparison: years compare as numbers, similar artists
 * go through the relation table, and the other supported kinds compare one text column. An empty
 * condition means that the request could not be expressed as one.
 */
#include "viewkit/FindSameQueryUnit.h"

#include "core/EventCodes.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

#include <QStringList>

namespace {

// The text columns of the kinds that compare texts.
const char *TextColumn(int Kind)
{
  switch (Kind) {
  case fsArtist: return "tblDetail.artist";
  case fsAlbum: return "tblDetail.album";
  case fsTitle: return "tblDetail.title";
  case fsFolder: return "tblDetail.path";
  case fsGenre: return "tblDetail.genre";
  case fsPublisher: return "tblDetail.publisher";
  default: return nullptr;
  }
}

} // namespace

// Finds the relation rows that hold the artist in RelatedArtist_ID and lists their Artist_ID. Ids
// 4 and 9 give "(tblArtist_x_Detail.Artist_ID IN (?,?))" with 4 and 9 bound, one mark per id.
TSqlCondition SimilarArtistsCondition(int ArtistId, TLumoraDataModule *Collection)
{
  if (ArtistId < 0 || !Collection)
    return {};
  TAdoDataSet data(Collection->DBEConnection());
  data.Open(QStringLiteral("SELECT DISTINCT Artist_ID FROM tblArtistRelations WHERE RelatedArtist_ID = ? AND "
                           "RelationType IN (1, 99)"),
            {ArtistId});
  QStringList marks;
  QVariantList ids;
  for (; !data.Eof(); data.Next()) {
    marks << QStringLiteral("?");
    ids << data.Field(0).toInt();
  }
  // No related artist: a condition that lists nothing, rather than none, which would list all.
  if (ids.isEmpty())
    return TSqlCondition(QStringLiteral("(1=0)"));
  return TSqlCondition(QStringLiteral("(tblArtist_x_Detail.Artist_ID IN (%1))").arg(marks.join(QLatin1Char(','))), ids);
}

TSqlCondition BuildFindSameCondition(int Kind, const QString &Value, TFindSameMatch Match,
                                     TLumoraDataModule *Collection)
{
  // Match plays no part for years. " 1999 " binds 1999; text that is no number binds 0.
  if (Kind == fsRecordingYear || Kind == fsReleaseYear) {
    bool ok = false;
    const int year = Value.trimmed().toInt(&ok);
    return TSqlCondition(Kind == fsRecordingYear ? QStringLiteral("(tblDetail.recyear = ?)")
                                                 : QStringLiteral("(tblDetail.relyear = ?)"),
                         {ok ? year : 0});
  }
  if (Kind == fsSimilarArtists)
    return Collection ? SimilarArtistsCondition(Collection->GetArtistIdByName(Value), Collection) : TSqlCondition();
  const char *column = TextColumn(Kind);
  if (!column)
    return {};
  // A folder "/music/" becomes "/music", while the size test keeps a lone "/" as it is.
  QString value = Value;
  // Stored folders carry no trailing delimiter.
  if (Kind == fsFolder && value.size() > 1 && value.endsWith(QLatin1Char('/')))
    value.chop(1);
  // The value is escaped before the % is added, so that only this last % acts as a wildcard.
  if (Match == fmPrefix)
    return TSqlCondition(QStringLiteral("(%1 LIKE ?%2)").arg(QLatin1String(column), QLatin1String(kLikeEscapeClause)),
                         {EscapeLikeLiteral(value) + QLatin1Char('%')});
  return TSqlCondition(QStringLiteral("(%1 = ?)").arg(QLatin1String(column)), {value});
}

// The search page is asked for before the request goes out, and the running flag is set across
// both events.
void SendFindMoreFromSame(int Kind, const QString &Value, TLumoraDataModule *Collection)
{
  // The value compared whole: an artist finds that artist, not every name that begins with it.
  const TSqlCondition condition = BuildFindSameCondition(Kind, Value, fmEqual, Collection);
  TLumoraSession *session = TLumoraSession::GetSession();
  session->SetSearchRunning(true);
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evShowSearchPage, -1, nullptr);
  // Local to this call, so a listener must not keep the pointer it is given.
  TFindMoreFromSameHelper request(Kind, Value);
  NotifyLumoraEvent<TLumoraBrowserEventManager>(BrowserEvent::evFindMoreFromSame, QVariant::fromValue(condition),
                                                &request);
  session->SetSearchRunning(false);
}
