#pragma once

#include <QDialog>
#include <QObject>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

enum TExtendedControlType { ectNewFolder, ectFilterCombo };

// The caption for a language code out of "code=value" pairs: the code's own, else "Default",
// else the first entry's, empty for an empty list.
QString ChooseFolderDialogCaption(const QStringList &Captions, const QString &LanguageCode);
// The system language as the four hexadecimal digits the caption lists are keyed by.
QString FolderDialogLanguageCode();

// The window of the folder dialog: a tree of folders below the home folder, "/" and the mounted
// volumes, a "New folder" button or a file-type list, and an optional sub-folder check box.
class TVXAFolderDialogForm : public QDialog
{
  Q_OBJECT

public:
  TVXAFolderDialogForm(QWidget *Parent, const QString &Title, const QString &NewFolderCaption);
  // The text shown before the chosen folder below the tree.
  void SetLabelCaption(const QString &Caption);

  QString CurrentSelection() const { return FSelection; }
  bool SelectFolder(const QString &Folder);
  // Creates Name below the current selection and selects it; false when it cannot be made.
  bool CreateNewFolder(const QString &Name);
  QPushButton *NewFolderButton() const { return FNewFolderButton; }
  QComboBox *FilterCombo() const { return FFilterCombo; }
  QCheckBox *RecurseBox() const { return FRecurseBox; }
  QPushButton *OkButton() const { return FOkButton; }
  void ShowFilterCombo(const QStringList &Filters, int Index);
  void ShowRecurseBox(bool Checked);
  void SetNewFolderVisible(bool Visible);
  void SetNewFolderEnabled(bool Enabled)
  {
    FNewFolderEnabled = Enabled;
    updateButtons();
  }

private:
  void selectionChanged();
  void askNewFolder();
  void updateButtons();

  QFileSystemModel *FModel = nullptr;
  QTreeView *FTree = nullptr;
  QComboBox *FPlaces = nullptr;
  QLabel *FStatus = nullptr;
  QPushButton *FNewFolderButton = nullptr;
  QPushButton *FOkButton = nullptr;
  QComboBox *FFilterCombo = nullptr;
  QCheckBox *FRecurseBox = nullptr;
  QString FSelection;
  QString FLabelCaption;
  QString FNewFolderCaption;
  bool FNewFolderEnabled = true;
};

// Lets the user choose a folder; Folder is the start and, after Execute returns true, the choice.
class TVXAFolderDialog : public QObject
{
  Q_OBJECT

public:
  explicit TVXAFolderDialog(QObject *Owner = nullptr);

  QString Folder() const { return FFolder; }
  void SetFolder(const QString &Value) { FFolder = Value; }
  bool NewFolderVisible() const { return FNewFolderVisible; }
  void SetNewFolderVisible(bool Value) { FNewFolderVisible = Value; }
  bool NewFolderEnabled() const { return FNewFolderEnabled; }
  void SetNewFolderEnabled(bool Value) { FNewFolderEnabled = Value; }
  TExtendedControlType ExtendedControlType() const { return FExtendedControlType; }
  void SetExtendedControlType(TExtendedControlType Value) { FExtendedControlType = Value; }
  bool RecurseVisible() const { return FRecurseVisible; }
  void SetRecurseVisible(bool Value) { FRecurseVisible = Value; }
  bool Recurse() const { return FRecurse; }
  void SetRecurse(bool Value) { FRecurse = Value; }
  QStringList Filters() const { return FFilters; }
  void SetFilters(const QStringList &Value) { FFilters = Value; }
  QStringList FiltersExt() const { return FFiltersExt; }
  void SetFiltersExt(const QStringList &Value) { FFiltersExt = Value; }
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  // FiltersExt[FilterIndex], empty outside the list.
  QString Filter() const;
  QStringList LabelCaptions() const { return FLabelCaptions; }
  void SetLabelCaptions(const QStringList &Value) { FLabelCaptions = Value; }
  QStringList NewFolderCaptions() const { return FNewFolderCaptions; }
  void SetNewFolderCaptions(const QStringList &Value) { FNewFolderCaptions = Value; }
  static QString Version() { return QStringLiteral("3.00.00.00"); }

  bool Execute(QWidget *Parent = nullptr);

signals:
  void Initialized(TVXAFolderDialogForm *Dialog);
  void SelectionChanged(TVXAFolderDialogForm *Dialog, const QString &Folder);

private:
  QString FFolder;
  QString FLastSelected;
  bool FNewFolderVisible = true;
  bool FNewFolderEnabled = true;
  TExtendedControlType FExtendedControlType = ectNewFolder;
  bool FRecurseVisible = false;
  bool FRecurse = true;
  QStringList FFilters;
  QStringList FFiltersExt;
  int FFilterIndex = 0;
  QStringList FLabelCaptions;
  QStringList FNewFolderCaptions;
};
