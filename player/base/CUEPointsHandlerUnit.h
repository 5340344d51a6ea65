#pragma once

#include <QString>

#include <memory>

class TxmlNode;

// The cue points (sub-tracks) of one file, from its sub-track XML text: a root element whose
// children are the cue points in playing order, each with "Artist", "Title", "Remix",
// "SongLength", "Rating", "Genre", "Subtitle" and "ReleaseYear". Cue point i starts at the sum of
// the lengths before it. Every getter answers with nothing (an empty text, 0 or -1) while no text
// is loaded or the last one could not be read.
class TCUEPointsHandler
{
public:
  TCUEPointsHandler();
  ~TCUEPointsHandler();
  TCUEPointsHandler(const TCUEPointsHandler &) = delete;
  TCUEPointsHandler &operator=(const TCUEPointsHandler &) = delete;

  // An empty text clears what an earlier file left, so no getter answers for that file.
  void LoadFromText(const QString &Xml);
  const QString &Text() const { return FText; }
  bool Active() const { return FRoot != nullptr; }

  int GetCount() const;
  // Sum of the lengths of cue points 0..Index.
  int GetEnd(int Index) const;
  int GetLength(int Index) const;
  int GetTotalLength() const;
  QString GetLengthText(int Index) const;
  QString GetArtist(int Index) const;
  QString GetTitle(int Index) const;
  QString GetRemix(int Index) const;
  QString GetSubtitle(int Index) const;
  QString GetGenre(int Index) const;
  quint8 GetRating(int Index) const;
  int GetReleaseYear(int Index) const;
  // "1. Artist - Title (Remix)", with placeholders for an empty artist or title.
  QString GetDisplayTitle(int Index) const;
  // Set the element and make Text the whole document again, for the caller to store.
  void SetRating(int Index, quint8 Rating);
  void SetGenre(int Index, const QString &Genre);
  bool HasTimedEntries() const;
  // Half-star steps on the 0-255 scale, over the rated cue points.
  quint8 GetAverageRating() const;

private:
  TxmlNode *entry(int Index) const;
  QString value(int Index, const QString &Name) const;
  void setValue(int Index, const QString &Name, const QString &Value);

  std::unique_ptr<TxmlNode> FRoot;
  QString FText;
};
