#pragma once

// The entries of a playlist file and the common base of its readers and writers.

#include <QString>
#include <QStringList>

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
  // What the last SaveToFile left out because a line break in it would end its line and start
  // another: file names (the entry is not written) and the picture's name.
  QStringList LeftOut;
  // The message naming what was left out of FileName; empty when nothing was.
  QString LeftOutMessage(const QString &FileName) const;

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
  // when the bytes are valid UTF-8, else Windows-1252; lines end at CR LF, CR or LF.
  static QStringList DecodeLines(const QByteArray &Data, bool ForceUTF8);
  static QByteArray ReadPlaylistFile(const QString &FileName);
  // Windows-1252 when every character fits, else UTF-8 with a byte-order mark; CR LF line ends.
  static void WritePlaylistFile(const QString &FileName, const QStringList &Lines);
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
