/*
 * Lets the user choose between an album's original picture and its thumbnail. One constructor
 * serves both uses, applying to files and saving to a folder, with only the captions differing.
 * The two static methods run the dialog modally and turn its outcome into a TChoice value through
 * Choice.
 */
#include "plugins/covers/SelectAlbumPictureFormUnit.h"

#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TSelectAlbumPictureForm::TSelectAlbumPictureForm(bool OriginalAvailable, bool ApplyToFiles, bool ToFolder,
                                                 QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("SelectAlbumPictureForm"))
{
  setWindowTitle(QStringLiteral("Select Picture"));
  TopHeaderPanel()->SetTitle(windowTitle());
  if (ApplyToFiles && !ToFolder)
    TopHeaderPanel()->SetExtraCaption(
        QStringLiteral("The selected picture will be applied to the selected files on the album"));
  auto *layout = new QVBoxLayout(this);
  // The large top margin keeps the widgets clear of the header panel, which is not part of this
  // layout.
  layout->setContentsMargins(8, 72, 8, 8);
  FOriginal = new QRadioButton(QStringLiteral("Use Original Picture"), this);
  FOriginal->setObjectName(QStringLiteral("OriginalRadioButton"));
  layout->addWidget(FOriginal);
  // Adds an indented explanation below the radio button before it and returns the label, so that
  // FLabel4 can be kept.
  const auto addText = [this, layout](const QString &Text) {
    auto *label = new QLabel(Text, this);
    label->setWordWrap(true);
    label->setContentsMargins(20, 0, 0, 0);
    layout->addWidget(label);
    return label;
  };
  addText(QStringLiteral(
      "Using the original requires that the original picture is available. Normally, the original picture will "
      "take more disc space than the thumbnailed picture but will be of better quality."));
  addText(QStringLiteral("If this option is disabled, the original picture cannot be located."));
  FThumbnail = new QRadioButton(QStringLiteral("Use Thumbnail"), this);
  FThumbnail->setObjectName(QStringLiteral("ThumbnailRadioButton"));
  layout->addWidget(FThumbnail);
  FLabel4 = addText(
      ToFolder
          ? QStringLiteral("The thumbnail from the Album Browser will saved to the folder. The size of this picture "
                           "is at most 128*128 pixels.")
          : QStringLiteral("The thumbnail from the Album Browser will be applied to the files. The size of this "
                           "picture is at most 128*128 pixels."));
  FLabel4->setObjectName(QStringLiteral("Label4"));
  layout->addStretch();
  // Without an original the thumbnail is preselected, so the dialog opens with a usable choice
  // either way.
  FOriginal->setEnabled(OriginalAvailable);
  (OriginalAvailable ? FOriginal : FThumbnail)->setChecked(true);
  layout->addWidget(BottomBevel());
  QDialogButtonBox *buttons = MakeAcceptRejectButtons(this);
  layout->addWidget(buttons);
  resize(440, 340);
  DialogCreated();
}

int TSelectAlbumPictureForm::Choice() const
{
  // The result is Rejected until the dialog is accepted, so closing the window counts as
  // cancelling too.
  if (result() != QDialog::Accepted)
    return pcCancelled;
  // A disabled original never counts, even if it was checked from code.
  return FOriginal->isChecked() && FOriginal->isEnabled() ? pcOriginal : pcThumbnail;
}

int TSelectAlbumPictureForm::Execute(bool OriginalAvailable, bool ApplyToFiles, QWidget *Parent)
{
  TSelectAlbumPictureForm form(OriginalAvailable, ApplyToFiles, false, Parent);
  form.exec();
  return form.Choice();
}

int TSelectAlbumPictureForm::ExecuteSaveToFolder(bool OriginalAvailable, QWidget *Parent)
{
  // With ApplyToFiles false the header gets no extra caption, and ToFolder selects the folder
  // wording for the thumbnail.
  TSelectAlbumPictureForm form(OriginalAvailable, false, true, Parent);
  form.exec();
  return form.Choice();
}
