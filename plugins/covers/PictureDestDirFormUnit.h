#pragma once

// "Select Destination Folder": the folder attached pictures are extracted into.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TPictureDestDirForm : public QDialog
{
  Q_OBJECT

public:
  explicit TPictureDestDirForm(QWidget *Parent = nullptr);

  // The chosen folder with a trailing "/" on OK, else empty.
  static QString Execute(QWidget *Parent = nullptr);

  QLineEdit *DestinationEdit() const { return FEdit; }
  QPushButton *OkButton() const { return FOk; }
  QString Folder() const;

private:
  QLineEdit *FEdit = nullptr;
  QPushButton *FOk = nullptr;
};
