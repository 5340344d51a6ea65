/*
 * Turns drags over the artist tree into changes to the artist under the pointer. An event filter
 * on the tree's viewport answers the drag events and passes a drop on an artist tile to Drop,
 * which tries a track-list drag first, then a bitmap, then file names. Both picture routes end in
 * storePicture, which has the data module write the picture and then notifies the browser
 * commands. The artist's index in the list links tile and artist, and Drop and storePicture each
 * look the artist up from it.
 */
#include "browser/artist/ArtistTileDropUnit.h"

#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "browser/artist/ArtistBrowserCommandsUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"
#include "platform/Paths.h"
#include "ui/dragdrop/EnumFormatUnit.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QTreeView>

namespace ArtistTileDropUnit_cpp {

// The program's own temporary file for a dropped bitmap or a converted picture.
QString tileDropTempFile(const QString &Extension)
{
  if (L2Global())
    return L2Global()->GetTempFileName(Extension, QStringLiteral("artistdrop_"));
  // The fallback adds the dot itself, since Extension comes without one: "bmp" is passed on as
  // ".bmp".
  return TVXAClassHelper::MakeUniqueFileName(LumoraPaths::PrivateTempFolder(), QStringLiteral("artistdrop_"), QString(),
                                             QLatin1Char('.') + Extension);
}

} // namespace ArtistTileDropUnit_cpp

using namespace ArtistTileDropUnit_cpp;

TArtistTileDropTarget::TArtistTileDropTarget(TArtistBrowserFrame &Frame) : QObject(&Frame), FFrame(Frame)
{
  // Drag events of an item view arrive at its viewport, so the filter sits there and not on the
  // tree.
  FFrame.Tree()->viewport()->setAcceptDrops(true);
  FFrame.Tree()->viewport()->installEventFilter(this);
}

bool TArtistTileDropTarget::eventFilter(QObject *Watched, QEvent *Event)
{
  switch (Event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    auto *drag = static_cast<QDropEvent *>(Event);
    // Nothing is dropped while the toolbar is being customised, and an artist not onto the tiles.
    const TLumoraSession *session = TLumoraSession::GetSession();
    if ((session && session->CustomizingToolbar()) || drag->source() == FFrame.Tree()) {
      drag->ignore();
    } else {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    }
    // Returning true keeps the tree's own drag handling out; which tile lies under the pointer is
    // examined at the drop.
    return true;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(Event);
    // Empty space gives an invalid index and so a null node; group and album rows are turned away
    // as well.
    const TArtistNode *node = FFrame.Model()->Node(FFrame.Tree()->indexAt(drop->position().toPoint()));
    if (!node || node->Kind != TArtistNode::nkArtist) {
      drop->ignore();
      return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    Drop(drop->mimeData(), drop->source(), node->Index);
    return true;
  }
  default: return QObject::eventFilter(Watched, Event);
  }
}

bool TArtistTileDropTarget::Drop(const QMimeData *Data, const QObject *Source, int ArtistIndex)
{
  TArtistDBItem *artist = FFrame.ArtistView().Artist(ArtistIndex);
  if (!artist || !Data)
    return false;
  const TArtistBrowserFrame::TServices &services = FFrame.Services();
  if (services.IsTrackListDrag && Source && services.IsTrackListDrag(Source)) {
    if (services.SetArtistOfSelectedTracks)
      services.SetArtistOfSelectedTracks(artist->ArtistName);
    return true;
  }
  TEnumFormats formats(Data);
  const QImage bitmap = formats.GetAnyBitmap();
  if (!bitmap.isNull()) {
    const QString file = tileDropTempFile(QStringLiteral("bmp"));
    if (!bitmap.save(file, "BMP")) {
      FFrame.Inform(QStringLiteral("The dropped picture could not be saved to \"%1\".").arg(file));
      return false;
    }
    const bool stored = storePicture(file, ArtistIndex);
    // The bitmap can go at once, because storePicture works on a JPEG converted from it and stores
    // that file's path.
    QFile::remove(file);
    return stored;
  }
  QStringList files;
  GetDataObjectFileNames(Data, QStringLiteral("/"), files);
  QStringList pictures;
  for (const QString &file : files)
    if (TVXAClassHelper::IsPictureFile(file))
      pictures << file;
  // One picture for one artist: two files leave the artist as it is.
  if (pictures.size() != 1)
    return false;
  return storePicture(pictures.first(), ArtistIndex);
}

bool TArtistTileDropTarget::storePicture(const QString &File, int ArtistIndex)
{
  TArtistDBItem *artist = FFrame.ArtistView().Artist(ArtistIndex);
  if (!artist)
    return false;
  QString file = File;
  // A bmp suffix in upper or lower case leads to a conversion; other pictures are handed on under
  // their own path.
  if (QFileInfo(File).suffix().toLower() == QLatin1String("bmp")) {
    try {
      file = TVXAClassHelperGui::ConvertPictureToJPEG(File);
    } catch (const std::exception &Error) {
      FFrame.Inform(QString::fromUtf8(Error.what()));
      return false;
    }
  }
  // Overwrite is true, so an existing picture is replaced and prKept cannot come back. The failure
  // message names File as it was passed in, not the converted copy.
  const TArtistViewDataModule::TPictureResult result =
      FFrame.ArtistView().SetArtistPictureFromFile(file, artist->ArtistID, artist, true);
  if (result != TArtistViewDataModule::prStored) {
    FFrame.Inform(TArtistViewDataModule::PictureResultText(result, File));
    return false;
  }
  LogMessage(QStringLiteral("Artist picture of \"%1\" from \"%2\"").arg(artist->ArtistName, File), llInfo);
  FFrame.Commands().AfterPictureAdded();
  return true;
}
