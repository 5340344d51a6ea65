#pragma once

#include "browser/album/AlbumBrowserTemplateUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>

class QComboBox;
class QRadioButton;
class QTabWidget;

// "Album Sorting and Grouping": edits, loads and saves the album-browser templates.
class TAlbumBrowserSortForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // The shared template dialog for album-browser templates: Saving, in/out file name and
  // description; false when cancelled. Unset: "Load..." and "Save..." do nothing.
  using TTemplateDialog = std::function<bool(bool Saving, QString &FileName, QString &Description)>;
  static void SetTemplateDialog(TTemplateDialog Dialog);

  explicit TAlbumBrowserSortForm(QWidget *Parent = nullptr);

  // Runs the dialog on the active template; true after OK (the template is then saved and active).
  static bool Execute(QWidget *Parent = nullptr);

  void LoadTemplate(const QString &FileName);
  void SaveTemplate(const QString &FileName, const QString &Description);
  void ShowRecord(const TAlbumBrowserTemplateRecord &Record);
  TAlbumBrowserTemplateRecord SelectedRecord() const;
  void LoadTemplateActionExecute();
  void SaveTemplateActionExecute();
  // OK: the template is written and becomes the active one.
  void Confirm();

  QString FileName() const { return FFileName; }
  QString Description() const { return FDescription; }
  QComboBox *GroupingComboBox() const { return FGrouping; }
  QComboBox *SortComboBox(int Index) const { return FSorts[Index]; }
  QComboBox *FieldComboBox(int Index) const { return FFields[Index]; }
  QComboBox *ActiveFieldComboBox() const { return FActive; }
  QRadioButton *AscendingButton(int Index) const { return FAscending[Index]; } // 0 grouping, 1..3 sorts
  QTabWidget *Pages() const { return FPages; }

private:
  QString FFileName;
  QString FDescription;
  // The values the lists showed when the template was loaded.
  QString FShownGrouping;
  QString FShownSorts[3];
  QTabWidget *FPages;
  QComboBox *FGrouping;
  QComboBox *FSorts[3];
  QComboBox *FFields[8];
  QComboBox *FActive;
  QRadioButton *FAscending[4];
  QRadioButton *FDescending[4];
};
