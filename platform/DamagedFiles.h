#pragma once

#include <QString>

// What is wrong with one of the program's own files or folders, found before the program relies on
// it, and the one way a damaged file is dealt with: it is moved aside under a dated name, never
// overwritten or deleted, so that nothing the user had is lost.
namespace LumoraDamagedFiles {

enum class TFileState {
  Sound,      // there and usable (or a database file that is not there yet and can be made)
  Missing,    // not there
  Damaged,    // there, but not a readable SQLite database
  ReadOnly,   // there, but this account may not change it (or the folder that holds it)
  Unreadable, // there, but it cannot be opened (no permission to read it, not a file)
};

struct TFileCheck
{
  TFileState State = TFileState::Sound;
  // The engine's or the system's own words, for the details of a message.
  QString Detail;
  bool Usable() const { return State == TFileState::Sound; }
};

// Reads a SQLite database file through (a quick check of every page) without changing it. A file
// that is not there is Missing; one that the engine cannot read is Damaged.
TFileCheck CheckDatabaseFile(const QString &FileName);

// The cheap part of the check, for files too large to read through at every start: the file
// begins as a SQLite database does and is not shorter than the pages its header counts (an empty
// file is Damaged). Missing and sound files both answer Sound.
TFileCheck CheckDatabaseHeader(const QString &FileName);

// A folder the program writes to: Missing when it is not there and cannot be made, ReadOnly when
// this account may not create files in it. Creates it (with its parents) when it can.
TFileCheck CheckWritableFolder(const QString &Folder);

// The name SetAside would give the file now.
QString AsideName(const QString &FileName);

// Moves a damaged file aside as "<name>.damaged-<yyyy-mm-dd>" (with "-2", "-3", ... when that name
// is taken), together with its "-wal" and "-shm" side files, so that a new file can be made in
// its place. Answers the new name, or an empty text when the file could not be moved.
QString SetAside(const QString &FileName);

// One sentence for a message: "The <what> "<file>" is damaged and cannot be read." and the like.
QString DescribeProblem(const QString &What, const QString &FileName, const TFileCheck &Check);
// "\r\n\r\nDetails: <detail>" for the end of a message, or an empty text without a detail.
QString DetailsText(const TFileCheck &Check);

} // namespace LumoraDamagedFiles
