#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFilenameToTagSubClass;

// The picture that tells whether a template fits: a green tick or a red cross.
QPixmap FN2TFitPixmap(bool Fits);

// "Multiple Templates Found": several templates fit a file name equally well; the user picks one
// by the values it reads, or types one of their own.
class TTemplateSelectionForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TTemplateSelectionForm(QWidget *Parent = nullptr);
  ~TTemplateSelectionForm() override;

  // The dialog's own matcher reads the caller's lists and matches as the caller does, so that the
  // values shown are those the chosen template will give.
  void Init(const TFilenameToTagSubClass &Caller);
  void AddTemplate(const QString &Template);
  // The name as the caller prepared it.
  void SetFilename(const QString &Name);
  void ShowValues();

  void OkBtnClick();
  void AbortBtnClick();
  void UserDefinedEditChange();
  void TemplatesListViewSelectItem();
  void TemplatesListViewDblClick(QTreeWidgetItem *Item);
  void actSaveTemplateExecute();

  // After OK: the list entry chosen (the first when none was selected).
  QString ChosenTemplate() const { return FChosen; }
  QLineEdit *FilenameEdit() const { return FFilename; }
  QLineEdit *UserDefinedEdit() const { return FUserDefined; }
  QTreeWidget *TemplatesListView() const { return FList; }
  QCheckBox *AlwaysUseTemplateCheck() const { return FAlwaysUse; }
  QPushButton *OkBtn() const { return FOk; }
  QPushButton *AbortBtn() const { return FAbort; }
  QPushButton *SaveTemplateButton() const { return FSave; }
  QLabel *GreenImage() const { return FGreen; }
  QLabel *RedImage() const { return FRed; }
  // The value shown for a field code of the form ("%art", "%tit", ...).
  QString ShownValue(const QString &Code) const;
  TFilenameToTagSubClass *Matcher() const { return FMatcher.get(); }

private:
  void updateButtons();

  std::unique_ptr<TFilenameToTagSubClass> FMatcher;
  QLineEdit *FFilename, *FUserDefined;
  QTreeWidget *FList;
  QLabel *FGreen, *FRed;
  QCheckBox *FAlwaysUse;
  QPushButton *FOk, *FAbort, *FSave;
  QList<QPair<QString, QLabel *>> FValues;
  QString FChosen;
};
