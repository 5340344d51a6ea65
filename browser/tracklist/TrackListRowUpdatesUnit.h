#pragma once

#include <QString>
#include <QtGlobal>

class TToolFileList;
class TVXAContainer;

// How a track list's rows follow changes made elsewhere: renamed and moved files, and the playing
// track's rating.
class TTrackListRowUpdates
{
public:
  explicit TTrackListRowUpdates(TVXAContainer &Container) : FContainer(Container) {}

  void UpdateFileName(const QString &OldFullName, const QString &NewFullName);
  void ApplyMovedFiles(const TToolFileList &ToolFileList);
  void SetPlayingFileRating(const QString &PlayingFile, quint8 Rating);

private:
  TVXAContainer &FContainer;
};
