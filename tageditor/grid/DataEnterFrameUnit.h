#pragma once

// The grid tag editor: one row per item (a custom item, an audio-CD track, a file), one column per
// tag field, the columns taken from a column template. Hosts embed it, choose its usage mode and
// hand its rows on: into the collection as new items, or into tags.

#include "core/types/L2DataTypesUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "tageditor/grid/DataEnterDelegateUnit.h"
#include "tageditor/grid/DataEnterModelUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TDataEnterFrameFiles;
class TDataEnterFrameLoaders;
class TDataEnterFrameTools;
class TToolFileList;
class TVirtualButtonTree;

enum TDataEnterMode : quint8 {
  demAudioCDItems = 1,
  demCustomItems = 2,
  demFiles = 3,
  demSubtracks = 4,
  demCDRip = 5,
};

// The fields a tag editor keeps from the file when it writes in keep mode: 0 comment list,
// 1 track number, 2 recording date, 3 title, 4 title sort order, 5 language, 6 genre, 7 BPM,
// 8 lyrics, 9 remixer, 10 subtitle, 11 artist, 12 album, 13 publisher.
using TLockedFields = std::array<bool, 14>;

class QToolBar;
class QToolButton;

// For the windows around a grid: the panel below it in the style's panel colour, and a split
// button (the action, with the others in its menu).
QWidget *MakeGridHostPanel(QWidget *Parent);
QToolButton *AddGridSplitButton(QToolBar *Bar, QAction *Main, const QList<QAction *> &Others);

class TDataEnterFrame : public QWidget
{
  Q_OBJECT

public:
  explicit TDataEnterFrame(QWidget *Parent = nullptr);
  // Writes the columns back into their template, so widths, order and shown flags survive.
  ~TDataEnterFrame() override;

  // ---- Set-up by the host
  void LoadColumnTemplate(const QString &FileName, quint8 Kind);
  void SaveColumnTemplate();
  void SetUsageMode(quint8 Mode);
  quint8 UsageMode() const { return FMode; }
  // The host's Cancel button: Escape inside a cell editor cancels the edit, not the host.
  void SetCancelButton(QPushButton *Button) { FCancelButton = Button; }
  // Ends a cell edit in progress; the edited value is kept.
  void EndCellEdit();

  // ---- Cells by field id ("cn_artist"); a field without column has no cell
  int IndexOfColumn(const QString &FieldId) const;
  QString GetCellText(const QString &FieldId, int Row) const;
  // -1 when the column does not exist.
  int GetCellInteger(const QString &FieldId, int Row) const;
  // An empty text or a number below 1 stores nothing; with OnlyShown a hidden column neither.
  bool SetCellText(const QString &FieldId, const QString &Text, bool OnlyShown, int Row);
  bool SetCellInteger(const QString &FieldId, int Value, bool OnlyShown, int Row);
  int RowCount() const;

  // ---- Row queries
  // The average of the rated rows, rounded to half stars; 0 without rated rows.
  quint8 GetAverageRating() const;
  // Whether a row's artist differs from the first artist met (an empty one before it is not met).
  bool HasDifferentArtists() const;
  // The attached file list's name of the focused row, else the row's path and file name cells.
  QString GetFocusedFileName() const;
  int GetFocusedIndex() const { return focusedRow(); }

  // ---- Rows and tools
  void AddTrack();
  void RemoveSelectedTracks();
  const QList<int> &RemovedIds() const { return FRemovedIds; }
  void ApplyFocusedValue(bool Down);
  void AutoTrack(bool Down);
  // The grid as a text table: one line per row (CR LF), the values TAB-separated in column order.
  // Choice 1 the focused column, 2 the first selected row, 3 everything.
  QString TextTable(int Choice) const;
  void CopyToExcel(int Choice);
  // Pastes a text table from the clipboard: from the first row and column, or from the first
  // selected row and the focused column.
  void PasteTable(bool FromStart);

  // The artist cell of a row with several artists carries a button that opens their editor;
  // after OK the cell shows the list's display form.
  bool HasArtistsButton(const QModelIndex &Index) const;
  void EditMultipleArtists(int Row);

  // "Auto-Fit Columns": every shown column takes the width of its contents and caption.
  void AutoFitColumns();
  // "Customize...": the column chooser on the grid's template; after OK the columns are rebuilt
  // and every row keeps its cells by field id.
  void CustomizeColumns();

  // The undo snapshot: a copy of every cell of every row, put back as it was by Undo.
  void TakeSnapshot();
  void Undo();
  bool HasSnapshot() const { return FSnapshot.has_value(); }

  // ---- Files: row i belongs to item i of the attached list (not owned)
  void SetFileList(TToolFileList *Files) { FFileList = Files; }
  TToolFileList *FileList() const { return FFileList; }
  // Fired when the focused row changes.
  void SetOnSelectionChange(std::function<void()> Handler) { FOnSelectionChange = std::move(Handler); }
  // The rows' texts go into the drop-down lists of their fields (when the session uses previous
  // data); the destructor calls it.
  void RememberTexts();

  // The hint the empty grid shows (a caption and a line of text).
  QLabel *EmptyHint() const { return FEmptyHint; }

  // ---- Parts the hosts use by name
  // Rows from files and into files, tags and the collection.
  TDataEnterFrameFiles &Files() const { return *FFiles; }
  // Rows from plug-in results, audio CDs, subtracks, cue sheets and lists of file names.
  TDataEnterFrameLoaders &Loaders() const { return *FLoaders; }
  // The cell tools: clipboard, extract, "Calculate BPM", filename-to-tag, the capitalizer.
  TDataEnterFrameTools &Tools() const { return *FTools; }
  TVirtualButtonTree *Grid() const { return FGrid; }
  TDataEnterModel *Model() const { return FModel; }
  TDataEnterDelegate *Delegate() const { return FDelegate; }
  QAction *AddTrackAction;
  QAction *RemoveTrackAction;
  QAction *ApplyAction;
  QAction *ApplyDownAction;
  QAction *AutoTrackAction;
  QAction *AutoTrackDownAction;
  QAction *CopyToExcelAction;
  QAction *PasteFromClipboardAction;
  QAction *GetBPMAction;
  QAction *AutoSortOrderAction;
  QAction *SaveID3v1Action;
  QAction *SaveLyrics3Action;
  QAction *UndoAction;
  QAction *CustomizeAction;
  QAction *AutoFitAction;
  QAction *SelectAllAction;
  QAction *SelectNoneAction;
  QAction *CopyAction;
  QAction *PasteAction;
  QAction *CutAction;
  QAction *UseCapitalizerAction;
  QAction *ExtractRemixAction;
  QAction *ExtractSubtitleAction;
  QAction *ExtractArtistTitleAction;
  QAction *ExtractArtistTitleSlashAction;
  QAction *ExtractTitleArtistAction;
  QAction *ExtractTitleArtistSlashAction;
  QAction *ExtractArtistsAction;
  // The subtrack editor on the focused row's file.
  QAction *SubtrackEditorAction;
  QMenu *FN2TTBXSubmenuItem;
  // Its two entries.
  QAction *FN2TAction;
  QAction *FN2TVerboseAction;

public slots:
  void AddTrackActionExecute();
  void RemoveTrackActionExecute();
  void ApplyActionExecute();
  void ApplyDownActionExecute();
  void AutoTrackActionExecute();
  void AutoTrackDownActionExecute();
  void CopyToExcelActionExecute();
  void PasteFromClipboardActionExecute();
  void UndoActionExecute();
  void FN2TActionExecute();
  void FN2TVerboseActionExecute();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  bool event(QEvent *Event) override;

private:
  friend class TDataEnterFrameFiles;
  friend class TDataEnterFrameLoaders;
  friend class TDataEnterFrameTools;
  QAction *makeAction(const char *Name, const QString &Caption, const QKeySequence &Shortcut = {});
  void focusChanged();
  void updateCellActions();
  void cellEdited(int Row, int Column);
  QList<int> selectedRows() const;
  int focusedRow() const;
  int focusedColumn() const;
  // Rows a tool acts on: with two or more selected rows those; otherwise all rows, or with Down
  // the focused row and every row below it.
  QList<int> targetRows(bool Down) const;
  void setSortOrderOf(int Row, int Column, const QString &Text);
  QString valueText(int Row, int Column) const;
  void pasteValue(int Row, int Column, const QString &Value);
  // While a cell editor is open the editor takes Copy, Paste, Cut and Undo keys.
  void liftShortcuts(bool Lifted);
  void editorOpened(QWidget *Editor);
  void editorClosed();
  // Ends the edit and moves: 0 stays, 1 the row below, 2 the row above.
  void endEditAndMove(int Move);
  void updateEmptyHint();
  // In mode 3: whether the row's file format cannot hold the column's field.
  bool isFormatLocked(int Row, int Column) const;

  TDataEnterModel *FModel;
  TDataEnterDelegate *FDelegate;
  TVirtualButtonTree *FGrid;
  QMenu *FContextMenu;
  quint8 FMode = 0;
  QString FTemplateFile;
  quint8 FTemplateKind = 0;
  QPushButton *FCancelButton = nullptr;
  QList<int> FRemovedIds;
  std::optional<QList<QList<QVariant>>> FSnapshot;
  QList<QPair<QAction *, QKeySequence>> FLiftedShortcuts;
  QLabel *FEmptyHint = nullptr;
  TToolFileList *FFileList = nullptr;
  // Destroyed after the tools.
  std::unique_ptr<TDataEnterFrameLoaders> FLoaders;
  std::unique_ptr<TDataEnterFrameFiles> FFiles;
  std::function<void()> FOnSelectionChange;
  std::unique_ptr<TDataEnterFrameTools> FTools;
};
