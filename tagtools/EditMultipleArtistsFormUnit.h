#pragma once

#include "core/seams/HookSetUnit.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QPushButton;
class QTableWidget;
class TMultipleArtists;

// The drop-down values the in-place editor offers and remembers: "cn_artist_functions" for the
// joining words, "cn_artist" for the names (the program's content cache).
struct TArtistValueHooks
{
  std::function<QStringList(const QString &FieldId)> Values;
  std::function<void(const QString &FieldId, const QString &Value)> AddValue;
  LUMORA_HOOKS(TArtistValueHooks, Values, AddValue)
};
void InstallArtistValueHooks(const TArtistValueHooks &Hooks);

// "Edit Multiple Artists": the artists of one track in a grid, each after the word that joins it
// to the one before ("feat.", "vs."); the first row is the main artist. OK stays disabled while a
// row has no artist, or a row after the first no joining word.
class TEditMultipleArtistsForm : public QDialog
{
  Q_OBJECT

public:
  explicit TEditMultipleArtistsForm(QWidget *Parent = nullptr);
  // Every complete row, also after Cancel, goes into the drop-down values.
  ~TEditMultipleArtistsForm() override;

  // True after OK: Artists then holds the rows (trimmed); after Cancel it is unchanged.
  static bool Execute(TMultipleArtists &Artists, QWidget *Parent = nullptr);

  void LoadArtists(const TMultipleArtists &Artists);
  void ApplyToArtists(TMultipleArtists &Artists) const;

  QTableWidget *Grid() const { return FGrid; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  // The open in-place editor, or nullptr.
  QComboBox *Editor() const;
  bool IsEditing() const { return Editor() != nullptr; }
  // Appends an empty row.
  void AddRow();
  // The selected rows; nothing when the main artist's row alone is selected.
  void RemoveSelected();
  void MoveUp();
  void MoveDown();
  // Splits the main artist's name at its joining words into one row per artist.
  void ExtractArtists();
  void CopyCell();
  void CutCell();
  void PasteCells();
  bool IsRowValid(int Row) const;
  // Starts editing the focused cell; Text, when given, replaces the editor's text.
  bool StartEdit(const QString *Text = nullptr);
  // Ends the edit in progress, keeping its text; Move 1 goes to the next row, 2 to the previous.
  void EndEdit(int Move = 0);
  void CancelEdit();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void closeEvent(QCloseEvent *Event) override;
  void done(int Result) override;

private:
  friend class TArtistCellDelegate;
  void appendRow(const QString &Command, const QString &Artist);
  void moveRow(int From, int To);
  void updateState();
  void editingChanged(bool Editing);

  QTableWidget *FGrid;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  QAction *FUpAction, *FDownAction, *FCopyAction, *FPasteAction, *FCutAction;
  class TArtistCellDelegate *FDelegate;
};
