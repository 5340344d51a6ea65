#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QMimeData;

// The formats a drop or the clipboard carries, by their MIME names.
inline const QString CF_HDROP = QStringLiteral("text/uri-list");
inline const QString CF_DIB = QStringLiteral("image/bmp");
inline const QString CF_BITMAP = QStringLiteral("application/x-qt-image");
// Names under which a dragged link arrives: the Mozilla form ("url\ntitle") and Qt's name for
// the Windows "UniformResourceLocator" format.
inline const QString CFSTR_MOZURL = QStringLiteral("text/x-moz-url");
inline const QString CFSTR_URL = QStringLiteral("application/x-qt-windows-mime;value=\"UniformResourceLocator\"");

// Walks the formats of a drop or paste and fetches the data of one of them.
class TEnumFormats
{
public:
  explicit TEnumFormats(const QMimeData *DataObject = nullptr);

  void SetDataObject(const QMimeData *DataObject);
  bool Reset();
  bool Next();
  // The current format, valid after a successful Next or HasFormat.
  QString CurrentFormat() const;
  bool HasFormat(const QString &Format);
  // The data of the current format; empty when no format is current.
  QByteArray GetData() const;

  // The format at a position of the offer, or "unknown format (%d)".
  QString FormatName(int Format) const;
  QString TextOfFormat(const QString &Format);
  // Local files named by a URI list, in the order of the drop.
  QStringList FilesOfFormat(const QString &Format);
  bool HasFiles() { return HasFormat(CF_HDROP) && !GetFiles().isEmpty(); }
  QStringList GetFiles() { return FilesOfFormat(CF_HDROP); }

  bool HasURL();
  QString GetURL() const;

  bool HasDIB() { return HasFormat(CF_DIB); }
  bool HasBitmap();
  QImage GetDIBBitmap();
  QImage GetBitmap() const;
  // The bitmap of the drop, else its device-independent bitmap; null when it carries neither.
  QImage GetAnyBitmap();

private:
  QPointer<const QMimeData> FDataObject;
  QStringList FFormats;
  int FStep = 0;
  bool FValid = false;
  QString FURLFormat;
};

int DragFileCount(const QMimeData *Drop);
// The full local path of the file at Index (no length limit), empty when there is none.
QString DragFileName(const QMimeData *Drop, int Index);

// The dropped files of a data object in drop order, replacing List; relative entries are taken
// below DefaultFolder. A data object without a file list leaves List unchanged.
void GetDataObjectFileNames(const QMimeData *DataObject, const QString &DefaultFolder, QStringList &List);

// A data object carrying files as a URI list.
QMimeData *MakeFileDropData(const QStringList &Files);

// A device-independent bitmap (header, palette, pixels) as a loadable BMP stream with a
// complete file header.
QByteArray DIBToBitmapStream(const QByteArray &Dib);
