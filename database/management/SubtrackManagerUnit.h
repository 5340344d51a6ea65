#pragma once

// The sub-tracks of one audio file (a DJ mix or a live recording split into pieces), read from the
// sub-track XML text of its tags: any root element, one child element per sub-track, one child
// element per field. The text comes from the file, so documents with a DOCTYPE are refused (no
// entity is ever expanded) and a text that is not well-formed yields no sub-tracks.

#include "core/SubtrackUnit.h"

#include <QList>
#include <QString>

// The sub-track record with the row it became and the overrides of its position.
struct TSubtrackRecord : TSubtrack
{
  TSubtrackRecord()
  {
    CurrentCD = 0;
    TotalCD = 0;
  }
  int DetailId = 0;
  int TrackNumber = -1; // -1: the position in the file
  int TrackCount = -1;  // -1: the number of sub-tracks
};

class TSubtrackManager
{
public:
  TSubtrackManager() = default;
  static TSubtrackManager CreateFromXML(const QString &Text);

  void SetSubtrackText(const QString &Text);
  QString GetSubtrackText() const { return FText; }
  int GetCount() const { return static_cast<int>(FSubtracks.size()); }
  TSubtrackRecord &GetSubtrack(int Index) { return FSubtracks[Index]; }
  const TSubtrackRecord &GetSubtrack(int Index) const { return FSubtracks.at(Index); }
  // The mean of the ratings that are not 0, rounded to half stars; 0 when none is rated.
  quint8 GetAverageRating() const;

private:
  QString FText;
  QList<TSubtrackRecord> FSubtracks;
};
