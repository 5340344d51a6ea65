#pragma once

#include "tageditor/fields/VXAListControlUnit.h"

#include <QImage>

class QMimeData;

// One picture of the list; every picture is a file on disk.
struct TPictureTagItem
{
  QImage Thumbnail; // at most 64 x 64
  QString Description;
  quint8 PictureType = 0;
  QString FileName;
  int Width = 0;
  int Height = 0;
};

// One picture on its way into a tag.
struct TAttachedPictureHelper
{
  quint8 PictureType = 0;
  QString Description;
  QString FileName;
};

// The attached pictures of a file: a thumbnail, description, type and size per picture, with a
// check box that carries the picture over to the next file.
class TVXAPictureList : public TVXAListControl
{
  Q_OBJECT

public:
  explicit TVXAPictureList(QWidget *Parent = nullptr);
  ~TVXAPictureList() override;

  // Unless a picture of this type has this description (letter case aside). False when nothing
  // was added; a file that cannot be read as a picture is reported.
  bool AddPicture(const QString &Description, const QString &FileName, quint8 PictureType);
  void AddPictureDialog();
  void EditPictureDialog();
  // Nothing while a ticked picture has the focus.
  void RemoveSelected();
  void SetFileOnly(bool Value) { FFileOnly = Value; }
  bool FileOnly() const { return FFileOnly; }
  // Unless the list is locked, only the ticked pictures stay.
  void DropUncheckedPictures();
  void TakeSnapshot()
  {
    FSnapshot = Content();
    UpdateStateColor();
  }
  QString GetDescriptions() const;
  // The picture files, one a line.
  QString Content() const;
  bool State() const override;
  TPictureTagItem *GetFocusedItem() const;
  TPictureTagItem *Item(int Row) const;
  TPictureTagItem *CurrentPicture() const;
  bool IsTicked(int Row) const;
  void SetTicked(int Row, bool Value);
  // A bitmap dropped (or pasted) with its file list; false when the data holds no bitmap.
  bool DropData(const QMimeData *Data);

  // The thumbnail size of a picture of Size.
  static QSize ThumbnailSize(QSize Size);

protected:
  bool listKey(QKeyEvent *Event) override;
  void listDoubleClick(QTreeWidgetItem *Item) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QTreeWidgetItem *appendNode(const QString &Description, const QString &FileName, quint8 PictureType);
  bool loadPictureFile(TPictureTagItem &Item, const QString &FileName);

  bool FFileOnly = false;
  QString FSnapshot;
  int FRememberedCount = 0;
};
