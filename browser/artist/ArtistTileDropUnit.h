#pragma once

#include <QObject>

class QMimeData;
class TArtistBrowserFrame;

// Drops onto artist tiles: tracks dragged from the browser's track list get the artist; a
// picture (a bitmap, or exactly one picture file) becomes the artist's picture.
class TArtistTileDropTarget : public QObject
{
  Q_OBJECT

public:
  // Installs itself on the frame's tree.
  explicit TArtistTileDropTarget(TArtistBrowserFrame &Frame);

  // What a drop onto the artist at ArtistIndex does; false when it took nothing.
  bool Drop(const QMimeData *Data, const QObject *Source, int ArtistIndex);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  bool storePicture(const QString &File, int ArtistIndex);
  TArtistBrowserFrame &FFrame;
};
