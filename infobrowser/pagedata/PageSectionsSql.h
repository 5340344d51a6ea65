#pragma once

// The statements of the sections that several information pages share: the count of all tracks
// that a page's share is taken of, the active years of the tracks a page selects, and a genre's
// style and category. Each returns the statement with its bound values; the page runs it on its
// own connection, so that the page's statement log sees it.

#include "database/DatabaseSqlHelpers.h"

namespace PageSectionsSql {

// Every track: the whole that a page's share is taken of.
TSqlCondition AllTracksCount();
// The smallest and largest release year and the smallest and largest recording year (0 and -1
// left out) of the tracks that From and Where (on tblDetail's years) select; Params are Where's.
TSqlCondition ActiveYears(const QString &From, const QString &Where, const QVariantList &Params);
// The active years of the tracks linked to the artist text Name, as the artist and start pages show them.
TSqlCondition ArtistActiveYears(const QString &Name);
// (style, category, style id, category id) of the genre named Genre.
TSqlCondition GenrePlace(const QString &Genre);

} // namespace PageSectionsSql
