/*
 * Builds the SQL that creates a new collection database on four engines and runs it through a
 * connection. The schema lives in constant arrays of columns, foreign keys and indexes, and the
 * kTables list ties columns and keys together in creation order. ColumnType turns an
 * engine-neutral column kind into an engine's type text, GetCreateTableSQL joins those texts into
 * a statement, and CreateTables executes them and adds the default rows. CreateIndexes comes after
 * CreateTables, because its statements name the tables. The lookups hand out views of the same
 * constant arrays, so no mutable state is shared.
 */
#include "database/schema/DBCreatorSql.h"

#include "database/SQLServerToolsUnit.h"
#include "platform/AdoConnection.h"

#include <QDateTime>

namespace {

// NULL is spelled out because SQL Server takes the nullability of a column without either word
// from session and database settings.
constexpr const char *N = "NULL";
// The words have to end in PRIMARY KEY: for the file database GetCreateTableSQL appends
// AUTOINCREMENT, which SQLite accepts in that position.
constexpr const char *PK = "NOT NULL PRIMARY KEY";
constexpr const char *NN = "NOT NULL";
// An INSERT that leaves the column out stores 0, but an explicit NULL is still accepted, so a
// reader has to expect both.
constexpr const char *D0 = "NULL DEFAULT 0";

// V is for text with a length limit. SQLite does not enforce the length, the servers do, so a text
// that is too long shows up on the servers first.
constexpr TColumnDef V(const char *Name, int Length, const char *Extra = N) { return {Name, ckVarchar, Length, Extra}; }
// C sets Length to 0, which is harmless for the other kinds because ColumnType reads Length for
// ckVarchar alone. Text columns of that kind have to go through V, or they would come out as
// VARCHAR(0).
constexpr TColumnDef C(const char *Name, TColumnKind Kind, const char *Extra = N) { return {Name, Kind, 0, Extra}; }

const TColumnDef kCountries[] = {C("Country_ID", ckKey, PK), V("CountryName", 128)};
// A placeholder element, since C++ has no arrays of length zero. kNone views it with a count of 0,
// so the null pointers are not read.
const TForeignKeyDef kNoKeys[] = {{nullptr, nullptr, nullptr, nullptr, false}};

const TColumnDef kGenreStyles[] = {C("genre_style_id", ckKey, PK), V("genre_style_name", 255),
                                   C("genre_style_definition", ckLongText), C("genre_style_parent_id", ckInt)};
// The key points back into its own table and makes the styles a tree. A style without a parent
// needs NULL there; a number such as 0 would have to exist as a genre_style_id.
const TForeignKeyDef kGenreStylesKeys[] = {
    {"FK_tblGenreStyles_tblGenreStyles", "genre_style_parent_id", "tblGenreStyles", "genre_style_id", false}};

// No primary key and no foreign key: the engine accepts repeated pairs and style ids that do not
// exist, so the code that writes the rows has to keep them consistent. Both columns get their
// indexes from kNamedIndexes.
const TColumnDef kGenreStyleMap[] = {V("genre_name", 255), C("genre_style_id", ckInt)};

const TColumnDef kGenres[] = {C("Genre_ID", ckKey, PK), V("GenreName", 255), C("GenreDefinition", ckLongText),
                              C("genre_style_id", ckInt)};
const TForeignKeyDef kGenresKeys[] = {
    {"FK_tblGenres_tblGenreStyles", "genre_style_id", "tblGenreStyles", "genre_style_id", false}};

// folder_parent_id has no foreign key, unlike the parent column of tblGenreStyles, so the engine
// does not check that a parent folder exists or stop its removal.
const TColumnDef kPlaylistFolders[] = {C("folder_id", ckKey, PK), V("folder_name", 128, NN),
                                       C("folder_parent_id", ckInt)};

const TColumnDef kPlaylists[] = {C("Playlist_ID", ckKey, PK), V("Name", 128),           V("Comment", 255),
                                 V("Picture", 255),           C("System", ckSmall, D0), C("folder_id", ckInt)};
// Without a cascade, a folder that still holds playlists cannot be deleted where the engine
// enforces foreign keys. The playlists have to be moved, set to NULL or deleted first. Web radio
// stations and their folders follow the same rule.
const TForeignKeyDef kPlaylistsKeys[] = {
    {"FK_tblPlaylists_tblPlaylistsFolder", "folder_id", "tblPlaylistFolders", "folder_id", false}};

const TColumnDef kWebradioFolders[] = {C("folder_id", ckKey, PK), V("folder_name", 128, NN),
                                       C("folder_parent_id", ckInt)};

const TColumnDef kWebradio[] = {C("webradio_id", ckKey, PK), V("Address", 255), V("Title", 255), C("folder_id", ckInt)};
const TForeignKeyDef kWebradioKeys[] = {
    {"FK_tblWebradio_tblWebradioFolder", "folder_id", "tblWebradioFolders", "folder_id", false}};

const TColumnDef kLibraries[] = {C("Library_ID", ckKey, PK), V("LibraryName", 64),       C("IconIndex", ckSmall, D0),
                                 C("CreateDate", ckInt, D0), C("CreateTime", ckInt, D0), C("LibraryType", ckSmall, D0)};

const TColumnDef kLabels[] = {C("Label_ID", ckKey, PK),  C("Country_ID", ckInt), V("LabelName", 64),
                              C("Profile", ckLongText),  V("LabelURL", 255),     C("LabelPicture", ckPicture),
                              V("LabelPicturePath", 255)};
const TForeignKeyDef kLabelsKeys[] = {{"FK_tblLabels_tblCountries", "Country_ID", "tblCountries", "Country_ID", false}};

// Formed and Disbanded are numbers, while FormedDate and DisbandedDate are separate texts of at
// most four characters. IsArtist becomes 1 when an INSERT leaves it out and, unlike the D0
// columns, refuses NULL.
const TColumnDef kArtists[] = {C("Artist_ID", ckKey, PK),
                               C("Country_ID", ckInt),
                               V("ArtistName", 255),
                               V("ArtistSortorder", 255),
                               C("ArtistPicture", ckPicture),
                               V("ArtistPicturePath", 255),
                               C("Biography", ckLongText),
                               C("Formed", ckInt),
                               C("Disbanded", ckInt),
                               V("FormedDate", 4),
                               V("DisbandedDate", 4),
                               V("ArtistURL", 255),
                               V("BornName", 128),
                               C("IsArtist", ckSmall, "NOT NULL DEFAULT 1"),
                               C("HasPicture", ckSmall),
                               C("HasBiography", ckSmall),
                               C("TotalItems", ckInt, D0),
                               C("AvgRating", ckSmall)};
const TForeignKeyDef kArtistsKeys[] = {
    {"FK_tblArtists_tblCountries", "Country_ID", "tblCountries", "Country_ID", false}};

// Album artists are kept as text, with no key to tblArtists, so renaming an artist there does not
// reach this table. TotalSize is BIGINT because a sum above 2147483647 does not fit the 32-bit INT
// of the servers.
const TColumnDef kAlbums[] = {C("Album_ID", ckKey, PK),
                              V("AlbumName", 128, NN),
                              V("AlbumSortorder", 128),
                              V("AlbumSubtitle", 128),
                              V("AlbumArtist", 255),
                              C("AlbumPicture", ckPicture),
                              C("ThumbSize", ckInt, "NOT NULL DEFAULT 128"),
                              V("AlbumPicturePath", 255),
                              V("AlbumLabel", 64),
                              C("TotalItems", ckInt),
                              C("TotalLength", ckInt),
                              C("TotalSize", ckBigInt),
                              C("Releasetype", ckSmall),
                              C("ReleaseYear", ckInt),
                              V("PartOfSeries", 64),
                              C("TotalCDs", ckInt),
                              C("AvgRating", ckSmall),
                              C("Hidden", ckSmall, D0),
                              C("CDID", ckInt),
                              C("LendOutDate", ckInt),
                              V("LendOutTo", 128),
                              C("Downloaded", ckSmall, D0),
                              V("ArtistSortOrder", 255),
                              C("AlbumPath", ckPath),
                              C("AddedDate", ckDateTime)};

const TColumnDef kArtistRelations[] = {C("ArtistRelation_ID", ckKey, PK), C("Artist_ID", ckInt),
                                       C("RelatedArtist_ID", ckInt), C("RelationType", ckSmall)};
// Both ends of a relation refer to tblArtists and neither cascades, so the relations of an artist
// have to be removed before the artist. SQL Server would refuse a cascade on both, as it allows no
// two cascading paths from one table to another.
const TForeignKeyDef kArtistRelationsKeys[] = {
    {"FK_tblArtistRelations_tblArtists", "Artist_ID", "tblArtists", "Artist_ID", false},
    {"FK_tblArtistRelations_tblArtists1", "RelatedArtist_ID", "tblArtists", "Artist_ID", false}};

// CreateDate and CreateTime hold the packed numbers of DateNumber and TimeNumber, such as 20240309
// and 90507, not engine date types. They compare in date and time order on each engine.
const TColumnDef kVolumes[] = {C("Volume_ID", ckKey, PK),     C("Library_ID", ckInt),     V("VolumeName", 64),
                               C("IconIndex", ckSmall, D0),   C("CreateDate", ckInt, D0), C("CreateTime", ckInt, D0),
                               C("sync_timestamp", ckInt, D0)};
// The cascade starts a chain: deleting a library deletes its volumes, these delete their paths and
// their tblDetail rows, and those take comments, lyrics, history, playlist entries, category links
// and artist links with them. Albums and artists stay.
const TForeignKeyDef kVolumesKeys[] = {
    {"FK_tblVolumes_tblLibraries", "Library_ID", "tblLibraries", "Library_ID", true}};

const TColumnDef kVolumePaths[] = {C("VolumePath_ID", ckKey, PK), C("Volume_ID", ckInt, NN), C("Path", ckPath)};
const TForeignKeyDef kVolumePathsKeys[] = {
    {"FK_tblVolumePaths_tblVolumes", "Volume_ID", "tblVolumes", "Volume_ID", true}};

const TColumnDef kAutoSyncPaths[] = {C("AutoSyncPath_ID", ckKey, PK), C("Volume_ID", ckInt, NN), C("Path", ckPath)};
const TForeignKeyDef kAutoSyncPathsKeys[] = {
    {"FK_tblAutoSyncPaths_tblVolumes", "Volume_ID", "tblVolumes", "Volume_ID", true}};

// Parent_Detail_ID refers to another row of this table by convention alone: it has an index in
// kNamedIndexes but no foreign key, so deleting a parent leaves its children with the old id.
// Widths are not the same as in similar columns elsewhere: AlbumArtist holds 128 characters here
// and 255 in tblAlbums, so a value that fits one may not fit the other on a server.
const TColumnDef kDetail[] = {C("Detail_ID", ckKey, PK),
                              C("Volume_ID", ckInt),
                              C("Album_ID", ckInt),
                              C("Parent_Detail_ID", ckInt, "NULL DEFAULT NULL"),
                              C("rating", ckSmall),
                              C("path", ckPath),
                              V("filename", 255),
                              V("artist", 255),
                              V("title", 128),
                              V("subtitle", 128),
                              V("album", 128),
                              V("remix", 128),
                              C("recyear", ckSmallInt),
                              C("songlength", ckInt),
                              C("filesize", ckBigInt),
                              C("bpm", ckInt),
                              V("genre", 255),
                              C("tags", ckSmall),
                              C("current_track", ckInt),
                              C("total_tracks", ckInt),
                              C("current_cd", ckInt),
                              C("total_cds", ckInt),
                              C("vbr_cbr", ckSmall),
                              C("bitrate", ckSmallInt),
                              C("frequency", ckInt),
                              V("tempo", 64),
                              V("mood", 64),
                              V("preference", 64),
                              V("situation", 64),
                              V("artistsortorder", 128),
                              V("titlesortorder", 128),
                              V("albumsortorder", 128),
                              C("ItemType", ckSmall),
                              V("comment", 255),
                              V("composer", 64),
                              V("copyright", 64),
                              V("encoded_by", 64),
                              V("media", 64),
                              V("produced", 64),
                              V("publisher", 64),
                              C("relyear", ckSmallInt),
                              V("software_settings", 64),
                              V("lyricist", 64),
                              V("AlbumSubtitle", 128),
                              V("lang", 64),
                              V("org_artist", 64),
                              V("org_title", 64),
                              V("org_lyricist", 64),
                              C("orgyear", ckSmallInt),
                              C("pics", ckSmall),
                              V("band_orch", 64),
                              V("conductor", 64),
                              C("file_timestamp", ckInt),
                              C("mixmaster", ckSmall),
                              C("HasMultipleComments", ckSmall),
                              C("releasetype", ckSmall),
                              C("Quality", ckSmall),
                              V("PartOfSeries", 64),
                              V("AlbumArtist", 128),
                              V("grouping", 80),
                              V("catalog_id", 64),
                              C("AddedDate", ckDateTime),
                              V("isrc", 12),
                              C("PlayCounter", ckInt),
                              C("LastPlayed", ckDateTime),
                              C("TotalArtists", ckInt, D0),
                              V("FileOwner", 64),
                              C("Obscure", ckInt),
                              V("AlbumArtistSortOrder", 128),
                              C("track_gain", ckFloat),
                              C("album_gain", ckFloat)};
// The two keys behave differently on purpose of the flag: a deleted volume takes its tracks along,
// whereas an album that tracks still refer to cannot be deleted until their Album_ID is changed or
// set to NULL.
const TForeignKeyDef kDetailKeys[] = {{"FK_tblDetail_tblVolumes", "Volume_ID", "tblVolumes", "Volume_ID", true},
                                      {"FK_tblDetail_tblAlbums", "Album_ID", "tblAlbums", "Album_ID", false}};

const TColumnDef kComments[] = {C("Comment_ID", ckKey, PK), C("Detail_ID", ckInt, NN), V("CommentName", 128),
                                C("CommentContent", ckLongText)};
const TForeignKeyDef kCommentsKeys[] = {{"FK_tblComments_tblDetail", "Detail_ID", "tblDetail", "Detail_ID", true}};

const TColumnDef kLyrics[] = {C("Lyrics_ID", ckKey, PK), C("Detail_ID", ckInt, NN), C("lyrics", ckLongText)};
// The constraint name puts the parent table first, unlike most of the others. kForeignKeyIndexes
// uses the same name, so a search for tblLyrics_tblDetail finds neither.
const TForeignKeyDef kLyricsKeys[] = {{"FK_tblDetail_tblLyrics", "Detail_ID", "tblDetail", "Detail_ID", true}};

const TColumnDef kHistory[] = {C("History_ID", ckKey, PK), C("Detail_ID", ckInt, NN), C("PlayedDate", ckDateTime)};
const TForeignKeyDef kHistoryKeys[] = {{"FK_tblHistory_tblDetail", "Detail_ID", "tblDetail", "Detail_ID", true}};

// Nothing makes Playlist_ID and Detail_ID unique together, so a track can stand in a playlist more
// than once; Entry_ID tells such rows apart. Order_ID has no default and must be given on insert.
const TColumnDef kEntries[] = {C("Entry_ID", ckKey, PK), C("Playlist_ID", ckInt, NN), C("Detail_ID", ckInt, NN),
                               C("Order_ID", ckInt, NN)};
const TForeignKeyDef kEntriesKeys[] = {
    {"FK_tblEntries_tblDetail", "Detail_ID", "tblDetail", "Detail_ID", true},
    {"FK_tblEntries_tblPlaylists", "Playlist_ID", "tblPlaylists", "Playlist_ID", true}};

// Category_parent_ID is NOT NULL without a default or a foreign key. A category without a parent
// therefore still needs a number here, and the engine does not check that the number belongs to a
// category.
const TColumnDef kCategories[] = {C("Category_ID", ckKey, PK), C("Category_parent_ID", ckInt, NN),
                                  V("Category_name", 255), C("Category_icon", ckSmall)};

// A plain link table without a primary key, so the engine accepts the same pair twice. The
// constraint names below say tblCategories_x_Detail, but the table is tblCategory_x_Detail;
// statements need the latter.
const TColumnDef kCategoryDetail[] = {C("Category_ID", ckInt, NN), C("Detail_ID", ckInt, NN)};
const TForeignKeyDef kCategoryDetailKeys[] = {
    {"FK_tblCategories_x_Detail_tblCategories", "Category_ID", "tblCategories", "Category_ID", true},
    {"FK_tblCategories_x_Detail_tblDetail", "Detail_ID", "tblDetail", "Detail_ID", true}};

// Artist_ID may be NULL while the artist text may not, so a link can exist by its text before or
// without a row in tblArtists. When an artist row is deleted, the cascade removes the whole link,
// including the text.
const TColumnDef kArtistDetail[] = {C("Artist_ID", ckInt),   C("Detail_ID", ckInt, NN),   V("artist", 255, NN),
                                    V("ArtistFunction", 64), C("OrderNumber", ckInt, NN), V("ArtistSortOrder", 255)};
const TForeignKeyDef kArtistDetailKeys[] = {
    {"FK_tblArtist_x_Detail_tblArtists", "Artist_ID", "tblArtists", "Artist_ID", true},
    {"FK_tblArtist_x_Detail_tblDetail", "Detail_ID", "tblDetail", "Detail_ID", true}};

// Album_ID is a plain ckInt and not ckKey: the value comes from tblAlbums and must not be numbered
// by the engine. Being the primary key as well, it limits an album to one review and needs no
// entry in kForeignKeyIndexes.
const TColumnDef kAlbumReview[] = {C("Album_ID", ckInt, PK), C("AlbumReview", ckLongText)};
const TForeignKeyDef kAlbumReviewKeys[] = {{"FK_tblAlbums_tblAlbumReview", "Album_ID", "tblAlbums", "Album_ID", true}};

const TColumnDef kVersion[] = {C("ID", ckKey, PK), V("version", 8)};

const TColumnDef kTmp[] = {C("id", ckKey, PK), C("dfield", ckDateTime)};

// Takes the array by reference so that its length is deduced and cannot drift from the number of
// keys. The span refers to the array without copying it, which holds because the arrays here have
// static storage.
template <size_t n> constexpr std::span<const TForeignKeyDef> Keys(const TForeignKeyDef (&k)[n])
{
  return std::span<const TForeignKeyDef>(k, n);
}
const std::span<const TForeignKeyDef> kNone = std::span<const TForeignKeyDef>(kNoKeys, 0);

// CreateTables runs this list from top to bottom, so a table has to come after those its foreign
// keys refer to: tblDetail, for example, follows tblVolumes and tblAlbums, and tblVolumes follows
// tblLibraries. A new table placed before its parent is refused by an engine that checks
// references at creation.
const TTableDef kTables[] = {
    {"tblCountries", kCountries, kNone},
    {"tblGenreStyles", kGenreStyles, Keys(kGenreStylesKeys)},
    {"tblGenreStyleMap", kGenreStyleMap, kNone},
    {"tblGenres", kGenres, Keys(kGenresKeys)},
    {"tblPlaylistFolders", kPlaylistFolders, kNone},
    {"tblPlaylists", kPlaylists, Keys(kPlaylistsKeys)},
    {"tblWebradioFolders", kWebradioFolders, kNone},
    {"tblWebradio", kWebradio, Keys(kWebradioKeys)},
    {"tblLibraries", kLibraries, kNone},
    {"tblLabels", kLabels, Keys(kLabelsKeys)},
    {"tblArtists", kArtists, Keys(kArtistsKeys)},
    {"tblAlbums", kAlbums, kNone},
    {"tblArtistRelations", kArtistRelations, Keys(kArtistRelationsKeys)},
    {"tblVolumes", kVolumes, Keys(kVolumesKeys)},
    {"tblVolumePaths", kVolumePaths, Keys(kVolumePathsKeys)},
    {"tblAutoSyncPaths", kAutoSyncPaths, Keys(kAutoSyncPathsKeys)},
    {"tblDetail", kDetail, Keys(kDetailKeys)},
    {"tblComments", kComments, Keys(kCommentsKeys)},
    {"tblLyrics", kLyrics, Keys(kLyricsKeys)},
    {"tblHistory", kHistory, Keys(kHistoryKeys)},
    {"tblEntries", kEntries, Keys(kEntriesKeys)},
    {"tblCategories", kCategories, kNone},
    {"tblCategory_x_Detail", kCategoryDetail, Keys(kCategoryDetailKeys)},
    {"tblArtist_x_Detail", kArtistDetail, Keys(kArtistDetailKeys)},
    {"tblAlbumReview", kAlbumReview, Keys(kAlbumReviewKeys)},
    {"tblVersion", kVersion, kNone},
    {"tmp", kTmp, kNone},
};

// One entry for each foreign key column except tblAlbumReview.Album_ID, which its primary key
// already indexes. Without these, a cascade or a check on a parent row has to scan the whole child
// table on engines that do not index foreign keys themselves. A new key in a column table above
// needs its own entry here.
const TIndexDef kForeignKeyIndexes[] = {
    {"FK_tblDetail_tblVolumes", "tblDetail", "volume_id"},
    {"FK_tblDetail_tblAlbums", "tblDetail", "album_id"},
    {"FK_tblArtistRelations_tblArtists", "tblArtistRelations", "Artist_ID"},
    {"FK_tblArtistRelations_tblArtists1", "tblArtistRelations", "RelatedArtist_ID"},
    {"FK_tblArtists_tblCountries", "tblArtists", "Country_ID"},
    {"FK_tblCategories_x_Detail_tblCategories", "tblCategory_x_Detail", "Category_ID"},
    {"FK_tblCategories_x_Detail_tblDetail", "tblCategory_x_Detail", "Detail_ID"},
    {"FK_tblComments_tblDetail", "tblComments", "Detail_ID"},
    {"FK_tblEntries_tblDetail", "tblEntries", "Detail_ID"},
    {"FK_tblEntries_tblPlaylists", "tblEntries", "Playlist_ID"},
    {"FK_tblGenres_tblGenreStyles", "tblGenres", "genre_style_id"},
    {"FK_tblGenreStyles_tblGenreStyles", "tblGenreStyles", "genre_style_parent_id"},
    {"FK_tblHistory_tblDetail", "tblHistory", "Detail_ID"},
    {"FK_tblLabels_tblCountries", "tblLabels", "Country_ID"},
    {"FK_tblPlaylists_tblPlaylistsFolder", "tblPlaylists", "folder_id"},
    {"FK_tblVolumePaths_tblVolumes", "tblVolumePaths", "Volume_ID"},
    {"FK_tblVolumes_tblLibraries", "tblVolumes", "Library_ID"},
    // One spelling of the table everywhere: servers on Linux compare table names by case.
    {"FK_tblWebRadio_tblWebradioFolders", "tblWebradio", "folder_id"},
    {"FK_tblAutoSyncPaths_tblVolumes", "tblAutoSyncPaths", "Volume_ID"},
    {"FK_tblArtist_x_Detail_tblArtists", "tblArtist_x_Detail", "Artist_ID"},
    {"FK_tblArtist_x_Detail_tblDetail", "tblArtist_x_Detail", "Detail_ID"},
    {"FK_tblDetail_tblLyrics", "tblLyrics", "Detail_ID"},
};

// The order matters, because LaterNamedIndexes splits the list by position: the first 33 entries
// belong to the schema version and the four after them are later additions. A new index goes to
// the end; one inserted further up shifts the split. The Column text may list several columns,
// separated by commas.
const TIndexDef kNamedIndexes[] = {
    {"idx_tbldetail_parent_detail_id", "tblDetail", "Parent_Detail_ID"},
    {"idx_tblcategories_category_parent_id", "tblCategories", "Category_Parent_ID"},
    {"idx_tblGenreStyleMap_genre_style_id", "tblGenreStyleMap", "genre_style_id"},
    {"idx_tblDetail_path", "tblDetail", "path"},
    {"idx_tblDetail_filename", "tblDetail", "filename"},
    {"idx_tblDetail_artist", "tblDetail", "artist"},
    {"idx_tblDetail_title", "tblDetail", "title"},
    {"idx_tblDetail_album", "tblDetail", "album"},
    {"idx_tblDetail_artistsortorder", "tblDetail", "artistsortorder"},
    {"idx_tblDetail_titlesortorder", "tblDetail", "titlesortorder"},
    {"idx_tblDetail_albumsortorder", "tblDetail", "albumsortorder"},
    {"idx_tblDetail_genre", "tblDetail", "genre"},
    {"idx_tblDetail_publisher", "tblDetail", "publisher"},
    {"idx_tblDetail_remix", "tblDetail", "remix"},
    {"idx_tblDetail_grouping", "tblDetail", "grouping"},
    {"idx_tblAlbums_albumname", "tblAlbums", "AlbumName"},
    {"idx_tblAlbums_albumsortorder", "tblAlbums", "AlbumSortorder"},
    {"idx_tblAlbums_albumlabel", "tblAlbums", "AlbumLabel"},
    {"idx_tblArtists_artistname", "tblArtists", "ArtistName"},
    {"idx_tblArtists_artistsortorder", "tblArtists", "ArtistSortorder"},
    {"idx_tblGenres_GenreName", "tblGenres", "GenreName"},
    {"idx_tblGenreStyleMap_genre_name", "tblGenreStyleMap", "genre_name"},
    {"idx_tblGenreStyles_genre_style_name", "tblGenreStyles", "genre_style_name"},
    {"idx_tblLabels_LabelName", "tblLabels", "LabelName"},
    {"idx_tblLibraries_LibraryName", "tblLibraries", "LibraryName"},
    {"idx_tblVolumes_VolumeName", "tblVolumes", "VolumeName"},
    {"idx_tblAlbums_albumartist", "tblAlbums", "AlbumArtist"},
    {"idx_tblAlbums_artist_sortorder", "tblAlbums", "ArtistSortOrder"},
    {"idx_tblAlbums_album_path", "tblAlbums", "AlbumPath"},
    {"idx_tblDetail_album_artist", "tblDetail", "AlbumArtist"},
    {"idx_tblDetail_album_artist_sort_order", "tblDetail", "AlbumArtistSortOrder"},
    {"idx_tblArtist_x_Detail_artist", "tblArtist_x_Detail", "artist"},
    {"idx_tblArtist_x_Detail_artist_sortorder", "tblArtist_x_Detail", "ArtistSortOrder"},
    // Those above make up the schema of the current version; those below came later without a
    // version step, and a collection of this version that lacks them gets them when it is opened.
    // The plays of a track by date (the play data of a track, the charts' counts per track over
    // long periods), and the plays of a period by date (the charts of a day, week or month).
    {"idx_tblHistory_detail_played", "tblHistory", "Detail_ID, PlayedDate"},
    {"idx_tblHistory_played", "tblHistory", "PlayedDate, Detail_ID"},
    // The links of each artist text and artist id with their tracks, read in order without the
    // table (the favourite artists of the statistics page group every link so).
    {"idx_tblArtist_x_Detail_artist_id_detail", "tblArtist_x_Detail", "artist, Artist_ID, Detail_ID"},
    // The tracks by file date: the years of the music library's date-added branch are read as one
    // step through it per year, not from every track.
    {"idx_tblDetail_file_timestamp", "tblDetail", "file_timestamp"},
};

// The file database's own, added after the current version's schema as well: the servers' key
// length limit leaves no room for two long texts in one key.
const TIndexDef kFileIndexes[] = {
    // The track lists' order (folder, then file name) read from the index, so that the first rows
    // of a filtered list are shown before the rest are read, instead of every matching row sorted first.
    {"idx_tblDetail_path_filename", "tblDetail", "path, filename"},
};

// Folder paths on Linux exceed 255 characters; 700 keeps an index within the servers' key limits.
constexpr int kServerPathLength = 700;

// Gives 7 as "07" and 12 as "12". Negative input is not handled: -1 becomes "0-1", which
// TimeNumber relies on failing to parse.
QString PadTwoDigits(int Value)
{
  return Value < 10 ? QStringLiteral("0") + QString::number(Value) : QString::number(Value);
}

} // namespace

std::span<const TTableDef> TDBCreatorSQL::Tables() { return kTables; }

// Compares without regard to case, so "TBLDETAIL" finds tblDetail, and the result carries the
// spelling of the schema, which is the one that reaches the SQL. Returns null for an unknown name;
// otherwise the pointer goes into kTables and stays valid for the whole run.
const TTableDef *TDBCreatorSQL::FindTable(const QString &Name)
{
  for (const TTableDef &table : kTables)
    if (Name.compare(QLatin1String(table.Name), Qt::CaseInsensitive) == 0)
      return &table;
  return nullptr;
}

std::span<const TIndexDef> TDBCreatorSQL::ForeignKeyIndexes() { return kForeignKeyIndexes; }

std::span<const TIndexDef> TDBCreatorSQL::NamedIndexes() { return kNamedIndexes; }

// Skips kSchemaNamedIndexCount entries: 37 in the list minus 33 leaves the last four. The constant
// must match the position of the dividing comment in kNamedIndexes and may not exceed the size of
// the list, as subspan does not check it.
std::span<const TIndexDef> TDBCreatorSQL::LaterNamedIndexes() { return NamedIndexes().subspan(kSchemaNamedIndexCount); }

std::span<const TIndexDef> TDBCreatorSQL::FileIndexes() { return kFileIndexes; }

// Engine numbers outside 1 to 4 give an empty text for keys, long texts, pictures and date-times,
// but the other kinds still return a type. An empty result is therefore no general test for a bad
// number; callers check the range themselves, as GetCreateTableSQL does.
QString TDBCreatorSQL::ColumnType(int DatabaseType, const TColumnDef &Column, const char *TableName)
{
  const bool sqlite = DatabaseType == 1;
  switch (Column.Kind) {
  case ckKey:
    switch (DatabaseType) {
    case 1: return QStringLiteral("INTEGER");
    case 2: return QStringLiteral("INT IDENTITY (1, 1)");
    case 3: return QStringLiteral("INT AUTO_INCREMENT");
    case 4: return QStringLiteral("SERIAL");
    }
    break;
  // PostgreSQL has no TINYINT and gets SMALLINT. MySQL's TINYINT is signed unless told otherwise,
  // and UNSIGNED gives it the range 0 to 255 that SQL Server's has. Values outside that range do
  // not fit these columns on both servers.
  case ckSmall:
    return DatabaseType == 3 ? QStringLiteral("TINYINT UNSIGNED")
                             : (DatabaseType == 4 ? QStringLiteral("SMALLINT") : QStringLiteral("TINYINT"));
  case ckLongText:
    switch (DatabaseType) {
    case 1: return QStringLiteral("TEXT COLLATE NOCASE");
    case 2: return QStringLiteral("NTEXT");
    case 3: return QStringLiteral("LONGTEXT");
    case 4: return QStringLiteral("TEXT");
    }
    break;
  case ckPicture:
    switch (DatabaseType) {
    case 1: return QStringLiteral("BLOB");
    case 2: return QStringLiteral("IMAGE");
    case 3: return QStringLiteral("LONGBLOB");
    case 4: return QStringLiteral("BYTEA");
    }
    break;
  case ckDateTime:
    switch (DatabaseType) {
    case 1: return QStringLiteral("REAL"); // day numbers, as the file database stores date-times
    case 2: return QStringLiteral("DateTime");
    // Both spellings name the same MySQL type, so only the statement text differs for tmp. qstrcmp
    // accepts the null default of TableName and reports it as different.
    case 3: return qstrcmp(TableName, "tmp") == 0 ? QStringLiteral("DATETIME") : QStringLiteral("DateTime");
    case 4: return QStringLiteral("TIMESTAMP");
    }
    break;
  case ckInt: return QStringLiteral("INT");
  case ckSmallInt: return QStringLiteral("SMALLINT");
  case ckBigInt: return QStringLiteral("BIGINT");
  // The same word means different precision: MySQL stores 4 bytes, about seven significant digits,
  // while SQL Server, PostgreSQL and SQLite store 8. Gains read back should not be compared for
  // exact equality.
  case ckFloat: return QStringLiteral("float");
  case ckVarchar:
    // NOCASE makes comparisons, sorting and the indexes on the column ignore case in the file
    // database, for the ASCII letters only. On the servers the collation of the database decides.
    return QStringLiteral("VARCHAR(%1)").arg(Column.Length) + (sqlite ? QStringLiteral(" COLLATE NOCASE") : QString());
  case ckPath:
    if (sqlite)
      return QStringLiteral("VARCHAR(4096) COLLATE NOCASE");
    // With four bytes per character in MySQL's utf8mb4, 700 characters take up to 2800 bytes,
    // below the 3072 that InnoDB allows for an index key in its DYNAMIC row format. Raising the
    // length has to be checked against that sum.
    return QStringLiteral("VARCHAR(%1)").arg(kServerPathLength);
  }
  return {};
}

// For engine 1, tblCountries gives "CREATE TABLE tblCountries (Country_ID INTEGER NOT NULL PRIMARY
// KEY AUTOINCREMENT, CountryName VARCHAR(128) COLLATE NOCASE NULL)". Names are written unquoted,
// so PostgreSQL folds them to lower case. There is no IF NOT EXISTS: running the statement on a
// database that has the table fails.
QString TDBCreatorSQL::GetCreateTableSQL(int DatabaseType, const TTableDef &Table)
{
  if (DatabaseType < 1 || DatabaseType > 4)
    return {};
  QStringList items;
  for (const TColumnDef &column : Table.Columns) {
    QString extra = QString::fromLatin1(column.Extra);
    if (column.Kind == ckKey && DatabaseType == 1)
      extra += QStringLiteral(" AUTOINCREMENT"); // ids are never reused, as the other engines do
    items << QStringLiteral("%1 %2 %3")
                 .arg(QLatin1String(column.Name), ColumnType(DatabaseType, column, Table.Name), extra);
  }
  // The constraints go into the same list after the columns, because SQLite's grammar does not
  // allow a column definition after a table constraint.
  for (const TForeignKeyDef &key : Table.ForeignKeys) {
    QString item = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                       .arg(QLatin1String(key.Name), QLatin1String(key.Column), QLatin1String(key.RefTable),
                            QLatin1String(key.RefColumn));
    // Without the clause the engine's default applies, and it refuses to delete or renumber a
    // parent row that is still referred to.
    if (key.Cascade)
      item += QStringLiteral(" ON DELETE CASCADE ON UPDATE CASCADE");
    items << item;
  }
  QString sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(Table.Name), items.join(QStringLiteral(", ")));
  // Named explicitly because a server's default engine can be another one, and MyISAM parses
  // foreign keys but ignores them, which would silently disable the cascades.
  if (DatabaseType == 3)
    sql += QStringLiteral(" ENGINE=InnoDB");
  return sql;
}

// An unknown table name and an engine number outside 1 to 4 both end in an empty string, so a
// caller cannot tell the two apart by the result.
QString TDBCreatorSQL::GetCreateTableSQL(int DatabaseType, const QString &TableName)
{
  const TTableDef *table = FindTable(TableName);
  return table != nullptr ? GetCreateTableSQL(DatabaseType, *table) : QString();
}

// The history key gives "CREATE INDEX idx_FK_tblHistory_tblDetail on tblHistory(Detail_ID)" on
// engines 1, 2 and 4. On MySQL the prefix is dropped, leaving the name of the constraint, which is
// also the name InnoDB gives to an index it makes for a foreign key.
QString TDBCreatorSQL::GetForeignKeyIndexSQL(int DatabaseType, const TIndexDef &Index)
{
  return QStringLiteral("CREATE INDEX %1%2 on %3(%4)")
      .arg(DatabaseType == 3 ? QString() : QStringLiteral("idx_"), QLatin1String(Index.Name),
           QLatin1String(Index.Table), QLatin1String(Index.Column));
}

QString TDBCreatorSQL::GetNamedIndexSQL(const TIndexDef &Index)
{
  return QStringLiteral("CREATE INDEX %1 on %2(%3)")
      .arg(QLatin1String(Index.Name), QLatin1String(Index.Table), QLatin1String(Index.Column));
}

// Engine 1 gets 60 statements (22 foreign key, 37 named, 1 file index), engines 2 and 4 get 59,
// and engine 3 gets 37, or 59 when forced. The engine number is not checked here.
QStringList TDBCreatorSQL::GetCreateIndexSQL(int DatabaseType, bool ForceForeignKeyIndexes)
{
  QStringList list;
  // InnoDB creates an index for a foreign key by itself when no suitable one exists, so the
  // explicit ones are left out on MySQL unless the caller asks for them.
  if (DatabaseType != 3 || ForceForeignKeyIndexes)
    for (const TIndexDef &index : kForeignKeyIndexes)
      list << GetForeignKeyIndexSQL(DatabaseType, index);
  for (const TIndexDef &index : kNamedIndexes)
    list << GetNamedIndexSQL(index);
  // The path and filename index stays off the servers: 700 plus 255 characters can take 3820 bytes
  // in utf8mb4, more than InnoDB's 3072.
  if (DatabaseType == 1) // the file database
    for (const TIndexDef &index : kFileIndexes)
      list << GetNamedIndexSQL(index);
  return list;
}

// Joins the parts as text: 9 March 2024 becomes "2024" + "03" + "09" and then 20240309. An invalid
// date has zero for each part and gives 0, and so does a year too large for the result to fit an
// int.
int TDBCreatorSQL::DateNumber(const QDate &Date)
{
  bool ok = false;
  const int value = (QString::number(Date.year()) + PadTwoDigits(Date.month()) + PadTwoDigits(Date.day())).toInt(&ok);
  return ok ? value : 0;
}

// 09:05:07 becomes "90507", so the hour is not padded, and 00:05:07 becomes "00507", read as
// decimal 507. An invalid QTime returns -1 for its parts, the joined text does not parse and the
// result is 0, the same number as midnight.
int TDBCreatorSQL::TimeNumber(const QTime &Time)
{
  bool ok = false;
  const int value =
      (QString::number(Time.hour()) + PadTwoDigits(Time.minute()) + PadTwoDigits(Time.second())).toInt(&ok);
  return ok ? value : 0;
}

// Expects a database without these tables. The engine number is checked before the first
// statement, because GetCreateTableSQL would otherwise return empty strings to execute.
void TDBCreatorSQL::CreateTables(int DatabaseType, TAdoConnection &Connection)
{
  if (DatabaseType < 1 || DatabaseType > 4)
    throw EAdoError(QStringLiteral("Unknown database type %1.").arg(DatabaseType));
  for (const TTableDef &table : kTables)
    Connection.Execute(GetCreateTableSQL(DatabaseType, table));
  // The ID is left to the engine's numbering. The version column holds eight characters, which a
  // longer kCurrentSchemaVersion would have to respect.
  Connection.Execute(QStringLiteral("INSERT INTO tblVersion (version) Values (?)"),
                     {QString::fromLatin1(kCurrentSchemaVersion)});
  // The generated key is needed right away: the volume below refers to the library through
  // Library_ID, so the library has to be inserted first and its real id used instead of an assumed
  // 1.
  const qint64 libraryId =
      Connection.InsertAndGetKey(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType) VALUES (?, ?)"),
                                 {QStringLiteral("My Music"), 0}, QStringLiteral("tblLibraries"));
  const QDate today = QDate::currentDate();
  const QTime now = QTime::currentTime();
  Connection.Execute(
      QStringLiteral("INSERT INTO tblVolumes (VolumeName, Library_ID, CreateDate, CreateTime) VALUES (?, ?, ?, ?)"),
      {QStringLiteral("My Music Volume"), libraryId, DateNumber(today), TimeNumber(now)});
  // Row versioning for READ COMMITTED, under which readers do not wait for writers, arrived with
  // SQL Server 2005, hence the test for the older server. The engine number is tested first, so
  // the other engines are not asked for a SQL Server version.
  if (DatabaseType == 2 && !IsSQLServer2000(Connection, false))
    EnableReadCommittedSnapshot(Connection, QString());
}

// Runs the statements one by one in the order of GetCreateIndexSQL. They carry no IF NOT EXISTS,
// so a second run on the same database is refused at the first index that is already there.
void TDBCreatorSQL::CreateIndexes(int DatabaseType, TAdoConnection &Connection, bool ForceForeignKeyIndexes)
{
  for (const QString &sql : GetCreateIndexSQL(DatabaseType, ForceForeignKeyIndexes))
    Connection.Execute(sql);
}
