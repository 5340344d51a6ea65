/*
 * Supplies the SQL for the playlist and web-radio trees and holds the pointer to the process's
 * data module. Each kind of statement set exists twice with the same layout, once per tree, and a
 * Webradio flag picks the set, so that one piece of code can serve both. The sets are filled by
 * position: the order of the strings must follow the order of the struct's fields in the header.
 * Nothing is executed here; callers bind the question marks in the order they appear.
 */
#include "viewkit/PLSDataModuleUnit.h"

namespace {

TPLSDataModule *GModule = nullptr;

} // namespace

TPLSDataModule *GetPLSDataModule() { return GModule; }

void SetPLSDataModule(TPLSDataModule *Module) { GModule = Module; }

// Reads from the inside out: the artists of the given track, then the artists related to them by
// the listed types, then the tracks of those. Relations are followed from artist_id to
// RelatedArtist_ID only. The join gives one row per matching artist link, so a track with two
// related artists comes back twice.
TSqlCondition TPLSDataModule::SimilarTracksQuery(int DetailId)
{
  return TSqlCondition(
      QStringLiteral(
          "SELECT tblDetail.Detail_ID, tblDetail.PlayCounter, tblDetail.rating, tblDetail.artist, tblDetail.title, "
          "tblDetail.subtitle, tblDetail.remix, tblDetail.path, tblDetail.filename, tblDetail.album, tblDetail.bpm, "
          "tblDetail.genre, tblDetail.songlength, tblDetail.AlbumSubtitle "
          "FROM tblDetail INNER JOIN tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID "
          "WHERE tblArtist_x_Detail.Artist_ID IN (SELECT tblArtistRelations.RelatedArtist_ID FROM tblArtistRelations "
          "WHERE tblArtistRelations.RelationType IN (1, 99, 2, 3, 4, 5, 6) AND tblArtistRelations.artist_id IN "
          "(SELECT tblArtist_x_Detail.Artist_ID FROM tblArtist_x_Detail INNER JOIN tblDetail ON "
          "tblArtist_x_Detail.Detail_ID = tblDetail.Detail_ID WHERE tblDetail.Detail_ID = ?))"),
      {DetailId});
}

namespace {

// Top level and folder need separate statements because in SQL "= NULL" matches no row. Items with
// a system value other than 0 stay out of the tree.
const TPlaylistTreeReads kPlaylistTables = {
    "SELECT folder_id, folder_name FROM tblPlaylistFolders WHERE folder_parent_id IS NULL ORDER BY folder_name",
    "SELECT folder_id, folder_name FROM tblPlaylistFolders WHERE folder_parent_id = ? ORDER BY folder_name",
    "SELECT Playlist_ID, Name, Comment FROM tblPlaylists WHERE (folder_id IS NULL) AND (system=0) ORDER BY Name",
    "SELECT Playlist_ID, Name, Comment FROM tblPlaylists WHERE (folder_id = ?) AND (system=0) ORDER BY Name",
};
// The item columns are id, address, title, in line with TPlaylistItem, where Name is the address
// and Comment the title.
const TPlaylistTreeReads kWebradioTables = {
    "SELECT folder_id, folder_name FROM tblWebradioFolders WHERE (folder_parent_id IS NULL) ORDER BY folder_name",
    "SELECT folder_id, folder_name FROM tblWebradioFolders WHERE (folder_parent_id = ?) ORDER BY folder_name",
    "SELECT webradio_ID, address, title FROM tblWebradio WHERE (folder_id IS NULL) ORDER BY title",
    "SELECT webradio_ID, address, title FROM tblWebradio WHERE (folder_id = ?) ORDER BY title",
};

// In the moves into a folder the target is bound first: putting folder 7 into folder 3 binds 3,
// then 7. The counts take the parent before the name, and the top-level one the name alone; a
// count above 0 means the name is taken there.
const TPlaylistTreeMoves kPlaylistMoves = {
    "UPDATE tblPlaylistFolders SET folder_parent_id = NULL WHERE folder_id = ?",
    "UPDATE tblPlaylists SET folder_id = NULL WHERE playlist_id = ?",
    "UPDATE tblPlaylistFolders SET folder_parent_id = ? WHERE folder_id = ?",
    "UPDATE tblPlaylists SET folder_id = ? WHERE playlist_id = ?",
    "SELECT COUNT(*) FROM tblPlaylistFolders WHERE folder_parent_id = ? AND folder_name = ?",
    "SELECT COUNT(*) FROM tblPlaylistFolders WHERE folder_parent_id IS NULL AND folder_name = ?",
};

// The first two statements list direct children only, so handling a nested tree means going folder
// by folder. Insert binds the name, then the parent; a NULL parent puts the folder at the top
// level, where the IS NULL statements find it.
const TPlaylistFolderStatements kPlaylistFolders = {
    "SELECT folder_id FROM tblPlaylistFolders WHERE folder_parent_id = ?",
    "SELECT Playlist_ID FROM tblPlaylists WHERE (folder_id = ?) AND (system=0)",
    "SELECT folder_name FROM tblPlaylistFolders WHERE folder_parent_id IS NULL ORDER BY folder_name",
    "SELECT folder_name FROM tblPlaylistFolders WHERE folder_parent_id = ? ORDER BY folder_name",
    "INSERT INTO tblPlaylistFolders (folder_name, folder_parent_id) VALUES (?, ?)",
    "UPDATE tblPlaylistFolders SET folder_name = ? WHERE folder_id = ?",
    "DELETE FROM tblPlaylists WHERE playlist_id = ?",
    "DELETE FROM tblPlaylistFolders WHERE folder_id = ?",
    "tblPlaylistFolders",
};
// The web-radio item query has no system filter, so every channel of a folder is listed.
const TPlaylistFolderStatements kWebradioFolders = {
    "SELECT folder_id FROM tblWebradioFolders WHERE folder_parent_id = ?",
    "SELECT webradio_ID FROM tblWebradio WHERE (folder_id = ?)",
    "SELECT folder_name FROM tblWebradioFolders WHERE (folder_parent_id IS NULL) ORDER BY folder_name",
    "SELECT folder_name FROM tblWebradioFolders WHERE (folder_parent_id = ?) ORDER BY folder_name",
    "INSERT INTO tblWebradioFolders (folder_name, folder_parent_id) VALUES (?, ?)",
    "UPDATE tblWebradioFolders SET folder_name = ? WHERE folder_id = ?",
    "DELETE FROM tblWebradio WHERE webradio_id = ?",
    "DELETE FROM tblWebradioFolders WHERE folder_id = ?",
    "tblWebradioFolders",
};

// Takes the same parameters in the same order as kPlaylistMoves; a change to one set's binding
// order must be made in the other too.
const TPlaylistTreeMoves kWebradioMoves = {
    "UPDATE tblWebradioFolders SET folder_parent_id = NULL WHERE folder_id = ?",
    "UPDATE tblWebradio SET folder_id = NULL WHERE webradio_id = ?",
    "UPDATE tblWebradioFolders SET folder_parent_id = ? WHERE folder_id = ?",
    "UPDATE tblWebradio SET folder_id = ? WHERE webradio_id = ?",
    "SELECT COUNT(*) FROM tblWebradioFolders WHERE folder_parent_id = ? AND folder_name = ?",
    "SELECT COUNT(*) FROM tblWebradioFolders WHERE folder_parent_id IS NULL AND folder_name = ?",
};

} // namespace

// The references are to constants that live as long as the program, so callers may keep them.
const TPlaylistTreeReads &PlaylistTreeReads(bool Webradio) { return Webradio ? kWebradioTables : kPlaylistTables; }
const TPlaylistTreeMoves &PlaylistTreeMoves(bool Webradio) { return Webradio ? kWebradioMoves : kPlaylistMoves; }
const TPlaylistFolderStatements &PlaylistFolderStatements(bool Webradio)
{
  return Webradio ? kWebradioFolders : kPlaylistFolders;
}
