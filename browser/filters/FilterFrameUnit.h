#pragma once

#include "database/DatabaseSqlHelpers.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TAdoConnection;
class TFECustomCaptionPanel;
class TVXADropDownTree;
class TVXAFilterControl;

// The filter panel of the browsers: a library/volume choice with one condition (simple mode), or a
// query from the query editor (advanced mode). It gives its view the condition to apply, keeps the
// last filter in a filter file and the settings, and shows what the filter does in the status bar.
// Apply and Reset have no handlers here: the hosting view binds them to its own commands.
class TFilterFrame : public QWidget
{
  Q_OBJECT

public:
  // The query editor on a filter query: false when cancelled. LoadFile: the editor starts from
  // FileName (editing the query there); on OK the query is saved to FileName.
  using TEditQuery =
      std::function<bool(QString &Condition, QString &QueryText, bool LoadFile, const QString &FileName)>;

  explicit TFilterFrame(QWidget *Parent = nullptr);
  ~TFilterFrame() override;

  virtual QString GetFilterDescription() const;
  virtual void SetCollapsed(bool Value);
  virtual void ModeChanged() {}
  // The condition the view adds to its queries; the description goes to the status bar.
  virtual TSqlCondition GetFilterSQL() const;
  virtual void ResetFilter();
  // Writes the filter file (or deletes it without a condition) in the user data folder and
  // stores the library, volume and ticked volumes in the settings.
  virtual void SaveFilter(const QString &FileName);

  // The database the drop-down reads its libraries from; unset or null: nothing loaded.
  void SetConnection(std::function<TAdoConnection *()> Connection) { FConnection = std::move(Connection); }
  void SetEditQuery(TEditQuery Edit) { FEditQuery = std::move(Edit); }
  // The folder of the advanced-search templates of the popup menu; empty: the settings' one.
  void SetTemplateFolder(const QString &Folder) { FTemplateFolder = Folder; }

  void LoadVolumes();
  void ReloadVolumes(bool ResetSelection);
  // The library events a browser's filter panel answers: 80 (the database was replaced: nothing
  // stays selected), 81, 82 and 89 to 92 (a library or volume was removed, added or changed: the
  // selection stays) and 96 (database management finished: reset, then saved to FilterFile).
  // False for any other code.
  bool HandleLibraryEvent(quint8 Code, const QString &FilterFile);
  void StoreSelection();
  void RestoreSelection();
  void RestoreMediaLibraryFilter();
  void ReadFilterFile(const QString &FileName);
  void WriteFilterFile(const QString &FileName);

  bool AdvancedMode() const { return FAdvanced; }
  void SetAdvancedMode(bool Value);
  QString QueryFileName() const { return FQueryFileName; }
  QString AdvancedCondition() const { return FAdvancedCondition; }
  void LoadAdvancedTemplate(const QString &FileName);
  // Rebuilds the popup menu as it is shown.
  void FillPopupMenu();

  void AdvancedModeActionExecute();
  void NewQueryActionExecute();
  void EditQueryActionExecute();
  void SimpleModeActionExecute();

  TFECustomCaptionPanel *CaptionPanel() const { return FCaptionPanel; }
  TVXADropDownTree *TreeCombo() const { return FTreeCombo; }
  TVXAFilterControl *FilterControl() const { return FFilterControl; }
  QPushButton *ApplyButton() const { return FApplyButton; }
  QPushButton *ResetButton() const { return FResetButton; }
  QPushButton *AdvancedButton() const { return FAdvancedButton; }
  QPlainTextEdit *QueryMemo() const { return FQueryMemo; }
  QMenu *PopupMenu() const { return FPopupMenu; }
  QAction *AdvancedModeAction() const { return FAdvancedModeAction; }
  QAction *SimpleModeAction() const { return FSimpleModeAction; }
  QAction *NewQueryAction() const { return FNewQueryAction; }
  QAction *EditQueryAction() const { return FEditQueryAction; }
  bool Collapsed() const { return FCollapsed; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void showDescription() const;
  TAdoConnection *connection() const { return FConnection ? FConnection() : nullptr; }
  // The library and volume that RestoreSelection selects.
  void setSelectionIds(int LibraryId, int VolumeId)
  {
    FLibraryId = LibraryId;
    FVolumeId = VolumeId;
  }
  int selectedLibraryId() const { return FLibraryId; }
  int selectedVolumeId() const { return FVolumeId; }

private:
  // Runs the query editor on a new temporary query; Apply is clicked when Apply is set.
  void newQuery(bool Apply);
  void takeQuery(const QString &Condition, const QString &Text, bool Apply);
  void bindAdvancedButton();

  TFECustomCaptionPanel *FCaptionPanel;
  TVXADropDownTree *FTreeCombo;
  TVXAFilterControl *FFilterControl;
  QPushButton *FApplyButton;
  QPushButton *FResetButton;
  QPushButton *FAdvancedButton;
  QPlainTextEdit *FQueryMemo;
  QLabel *FArgumentsLabel;
  QMenu *FPopupMenu;
  QAction *FAdvancedModeAction;
  QAction *FSimpleModeAction;
  QAction *FNewQueryAction;
  QAction *FEditQueryAction;

  std::function<TAdoConnection *()> FConnection;
  TEditQuery FEditQuery;
  QString FTemplateFolder;
  bool FAdvanced = false;
  QString FQueryFileName;
  QString FAdvancedCondition;
  QString FAdvancedDescription;
  int FLibraryId = -1;
  int FVolumeId = -1;
  int FRelTypeIndex = -1;
  int FRatingIndex = -1;
  bool FCollapsed = false;
};
