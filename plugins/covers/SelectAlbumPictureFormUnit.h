#pragma once

// "Select Picture": whether an album's original picture file or the browser's thumbnail is applied
// to files or saved to a folder.

#include "ui/dialogs/DialogBaseFormUnit.h"

class QLabel;
class QRadioButton;

class TSelectAlbumPictureForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  enum TChoice { pcCancelled = 0, pcOriginal = 1, pcThumbnail = 2 };

  TSelectAlbumPictureForm(bool OriginalAvailable, bool ApplyToFiles, bool ToFolder, QWidget *Parent = nullptr);

  // 1 original picture, 2 thumbnail, 0 cancelled.
  static int Execute(bool OriginalAvailable, bool ApplyToFiles, QWidget *Parent = nullptr);
  // The same choice for saving the picture into a folder.
  static int ExecuteSaveToFolder(bool OriginalAvailable, QWidget *Parent = nullptr);

  int Choice() const;
  QRadioButton *OriginalButton() const { return FOriginal; }
  QRadioButton *ThumbnailButton() const { return FThumbnail; }
  QLabel *ThumbnailLabel() const { return FLabel4; }

private:
  QRadioButton *FOriginal;
  QRadioButton *FThumbnail;
  QLabel *FLabel4;
};
