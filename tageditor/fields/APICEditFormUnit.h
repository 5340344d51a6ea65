#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Attached Picture": a picture file, its description and its picture type.
class TAPICEditForm : public QDialog
{
  Q_OBJECT

public:
  explicit TAPICEditForm(QWidget *Parent = nullptr);

  QLineEdit *DescriptionEdit() const { return FDescriptionEdit; }
  QLineEdit *PictureEdit() const { return FPictureEdit; }
  QComboBox *PictureTypeComboBox() const { return FTypeCombo; }
  QPushButton *BrowseButton() const { return FBrowseButton; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  // Where "Browse" picks a file; by default the open-picture dialog.
  void SetFileChooser(std::function<QString(const QString &StartFolder)> Chooser) { FChooseFile = std::move(Chooser); }

  // ExistingDescriptions: one a line. The modal result; the outputs are filled only on OK (1).
  // With FileOnly only a file can be chosen (no description, no type).
  static int Execute(bool EditMode, const QString &ExistingDescriptions, quint8 &PictureType, QString &FileName,
                     QString &Description, bool FileOnly, QWidget *Parent = nullptr);

  // OK is possible exactly while the file exists and the description clashes with no other picture.
  void ChangeHandler();
  void DescriptionEditExit();
  void Prepare(bool EditMode, const QString &ExistingDescriptions, quint8 PictureType, const QString &FileName,
               const QString &Description, bool FileOnly);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void browse();

  QLineEdit *FDescriptionEdit;
  QLineEdit *FPictureEdit;
  QComboBox *FTypeCombo;
  QLabel *FDescriptionLabel;
  QLabel *FTypeLabel;
  QPushButton *FBrowseButton;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  QStringList FExisting;
  bool FEditMode = false;
  bool FFileOnly = false;
  QString FInitialDescription;
  std::function<QString(const QString &)> FChooseFile;
};
