#pragma once

// The statements behind the player strip's track edits: the genres of its "Set Genre" menu.

class TAdoDataSet;

namespace PlayerTrackEditsSql {

// Every genre placed in a style, on the connection of Rows: category, style, genre, in that order
// of names.
void OpenGenresByStyle(TAdoDataSet &Rows);
// The names of the genres without a style, in name order.
void OpenGenresWithoutStyle(TAdoDataSet &Rows);

} // namespace PlayerTrackEditsSql
