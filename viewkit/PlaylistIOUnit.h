#pragma once

// The entries of a playlist file and the common base of its readers and writers.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TPlaylistIOEntry
{
  QString FileName; // a full path, a path as written in the file, or a stream address
  QString Title;
  qint32 Length = 0; // seconds
};

class TPlaylistIOClass
{
public:
  // The encoding starts as the Options' "Character Encoding".
  TPlaylistIOClass();
  virtual ~TPlaylistIOClass() = default;

  virtual void LoadFromText(const QString &Text) = 0;
  // Raise std::runtime_error naming the file when it cannot be opened or created.
  virtual void LoadFromFile(const QString &FileName) = 0;
  virtual void SaveToFile(const QString &FileName) = 0;

  void Clear() { FEntries.clear(); }
  void AddEntry(const QString &FileName, const QString &Title, qint32 Length);
  int GetCount() const { return static_cast<int>(FEntries.size()); }
  // Raise std::out_of_range for an index outside the list.
  QString GetFileName(int Index) const { return entry(Index).FileName; }
  QString GetTitle(int Index) const { return entry(Index).Title; }
  qint32 GetLength(int Index) const { return entry(Index).Length; }
  void GetFileNames(QStringList &List) const;

  QString PictureFileName;
  // What files are written in: "UTF-8" (Linux names files in UTF-8, so every entry names its
  // file), or the name of a code page for players that want one; a list whose names the code page
  // cannot hold is written in UTF-8 with a byte-order mark. Reading falls back to the code page
  // (Windows-1252 unless another one is chosen) for files that are not UTF-8.
  QString Encoding;
  // The encoding of the last SaveToFile.
  QString WrittenEncoding;
  // What the last SaveToFile left out because a line break in it would end its line and start
  // another: file names (the entry is not written) and the picture's name.
  QStringList LeftOut;
  // The message naming what was left out of FileName; empty when nothing was.
  QString LeftOutMessage(const QString &FileName) const;

  // The Options' "Character Encoding", "UTF-8" when it names no encoding this system knows.
  static QString ChosenEncoding();
  static bool IsUTF8Name(const QString &Name);
  // The extension of M3U files the program names itself: ".m3u8" for UTF-8, which players read as
  // UTF-8 whatever they assume of ".m3u", else ".m3u".
  static QString M3UExtension(const QString &Encoding = ChosenEncoding());
  // The reader of a playlist file by its extension (".m3u", ".m3u8", ".pls"); nullptr for others.
  static std::unique_ptr<TPlaylistIOClass> ReaderFor(const QString &FileName);
  // The file's name without its playlist extension.
  static QString BaseName(const QString &FileName);

  // The upper-case extension with its dot.
  static bool IsSupportedExtension(const QString &Extension);
  // Names a Windows program wrote for a network share; they cannot exist here.
  static bool IsUNCPath(const QString &Path);
  // Anything that does not begin with "/".
  static bool IsRelativePath(const QString &Path);
  // "http://", "https://" and "mms://", the scheme compared without case.
  static bool IsStreamAddress(const QString &Text);

protected:
  const TPlaylistIOEntry &entry(int Index) const;
  // The lines of a playlist file's bytes: UTF-8 when it has a byte-order mark, when ForceUTF8 or
  // when the bytes are valid UTF-8; else the encoding an "#EXTENC:" line names, else the code
  // page of Encoding (Windows-1252 unless a code page other than ISO-8859-1 is chosen); lines end
  // at CR LF, CR or LF.
  QStringList DecodeLines(const QByteArray &Data, bool ForceUTF8) const;
  static QByteArray ReadPlaylistFile(const QString &FileName);
  // What Text is written in: UTF-8, or the chosen code page when every character fits in it.
  QString EncodingFor(const QString &Text) const;
  // The lines in the encoding of EncodingFor (UTF-8 under a code page with a byte-order mark);
  // CR LF line ends.
  void WritePlaylistFile(const QString &FileName, const QStringList &Lines, const QString &Written);
  static QString TrimLine(const QString &Line);
  // A name as written in a file, made into a path of this system: "\" becomes "/", and a
  // relative name is taken below Folder (empty: relative names are dropped, answering empty).
  static QString ResolveName(const QString &Name, const QString &Folder);
  // A local file that may be added: a supported type that exists.
  static bool IsUsableFile(const QString &Path);
  // The entry's name as written into a list in PlaylistFolder.
  static QString PathLine(const QString &Name, const QString &PlaylistFolder, bool Relative);
  static bool HoldsLineBreak(const QString &Text);
  // Text on one line: each line break becomes a blank.
  static QString OneLine(const QString &Text);
  // The entries whose file name a line can carry; the others go to LeftOut.
  std::vector<const TPlaylistIOEntry *> writableEntries();

  std::vector<TPlaylistIOEntry> FEntries;
};

class TM3UClass : public TPlaylistIOClass
{
public:
  bool ExtendedInfo = false;
  bool RelativePaths = false;

  void LoadFromText(const QString &Text) override;
  void LoadFromFile(const QString &FileName) override;
  void SaveToFile(const QString &FileName) override;

private:
  void loadLines(const QStringList &Lines, const QString &Folder);
};

class TPLSClass : public TPlaylistIOClass
{
public:
  bool ExtendedInfo = false;
  bool RelativePaths = false;

  void LoadFromText(const QString &Text) override;
  void LoadFromFile(const QString &FileName) override;
  void SaveToFile(const QString &FileName) override;

private:
  void loadLines(const QStringList &Lines, const QString &Folder);
};
