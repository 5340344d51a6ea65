#pragma once

// The program's own XML playlist format, which keeps everything the play queue knows of an entry;
// recent.xml holds the queue in it between runs.

#include <QByteArray>
#include <QString>

#include <vector>

struct TLumoraPlaylistEntry
{
  void SetLength(int Value) { Length = Value; }
  void SetTitle(const QString &Value) { Title = Value; }
  void SetArtist(const QString &Value) { Artist = Value; }
  void SetFile(const QString &Value) { File = Value; }
  void SetDbId(int Value) { DbId = Value; }
  void SetRating(quint8 Value) { Rating = Value; }
  void SetGenre(const QString &Value) { Genre = Value; }
  void SetBpm(int Value) { Bpm = Value; }
  void SetAlbum(const QString &Value) { Album = Value; }
  // The entry's line of the file.
  QString WriteXML() const;

  int Length = 0; // seconds
  QString Title;
  QString Artist;
  QString File; // full path or stream address
  int DbId = -1;
  quint8 Rating = 0;
  QString Genre;
  int Bpm = -1;
  QString Album;
};

class TLumoraPlaylistFile
{
public:
  // A file larger than this is not read: it was not written by the program.
  static constexpr qint64 MaxFileSize = 64LL * 1024 * 1024;

  void SetName(const QString &Value) { FName = Value; }
  void AddEntry(const QString &File, int DbId, const QString &Genre, const QString &Album, int Bpm, quint8 Rating,
                int Length, const QString &Title, const QString &Artist);
  int GetCount() const { return int(FEntries.size()); }
  const TLumoraPlaylistEntry &GetEntry(int Index) const { return FEntries[size_t(Index)]; }
  void Reserve(int Count) { FEntries.reserve(size_t(Count)); }

  // Replaces FileName through a temporary file beside it; Encoding is the name the declaration
  // gives. Raises std::runtime_error naming the file when it cannot be written.
  void SaveToFile(const QString &FileName, const QString &Encoding) const;
  // Appends the entries of a file. A file that is no XML document adds nothing; one without
  // entries adds nothing and says so in the journal. Raises std::runtime_error naming the file
  // when it cannot be opened or is too large.
  void LoadFromFile(const QString &FileName);
  // The same over the bytes of a file.
  void LoadFromBytes(const QByteArray &Data);

  // A text as an attribute value: markup characters as entities, every character outside ASCII
  // and every tab, CR and LF as a character reference, other control characters dropped, so the
  // bytes are plain ASCII whatever encoding the declaration names.
  static QString EncodePlaylistText(const QString &Text);
  // The text of an XML file's bytes by its declaration; "ISO-8859-1" and an undeclared 8-bit
  // file read as Windows-1252, as the Windows program wrote them.
  static QString DecodeXmlBytes(const QByteArray &Data);

private:
  std::vector<TLumoraPlaylistEntry> FEntries;
  QString FName;
  QString FComment;
  QString FPicture;
  int FActiveId = 0;
};
