#pragma once

// The enlarged picture the player panel pops up over a small album picture: a borderless white
// window with a grey frame. A double-click opens the picture's file; moving the mouse off closes it.

#include <QWidget>

class QLabel;

class TThumbnailHintImage : public QWidget
{
  Q_OBJECT

public:
  // The window deletes itself when it closes.
  explicit TThumbnailHintImage(QWidget *Parent = nullptr);

  // The file a double-click opens; a file that does not exist opens nothing and shows the arrow.
  void SetPictureFile(const QString &FileName);
  QString PictureFile() const { return FPictureFile; }
  bool OpensOnDoubleClick() const { return FOpens; }
  // The caller loads the picture into it, then places and shows the window.
  QLabel *Image1() const { return FImage; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void leaveEvent(QEvent *Event) override;
  void paintEvent(QPaintEvent *Event) override;

private:
  QLabel *FImage = nullptr;
  QString FPictureFile;
  bool FOpens = false;
};
