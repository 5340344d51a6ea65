#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class TMultipleArtists;

// "Edit Multiple Artists": the artists of one track in a grid, each after the word that joins it
// to the one before ("feat.", "vs."); the first row is the main artist. OK stays disabled while a
// row has no artist, or a row after the first no joining word.
class TEditMultipleArtistsForm : public QDialog
{
  Q_OBJECT

public:
  explicit TEditMultipleArtistsForm(QWidget *Parent = nullptr);

  // True after OK: Artists then holds the rows (trimmed); after Cancel it is unchanged.
  static bool Execute(TMultipleArtists &Artists, QWidget *Parent = nullptr);

  void LoadArtists(const TMultipleArtists &Artists);
  void ApplyToArtists(TMultipleArtists &Artists) const;

  QTableWidget *Grid() const { return FGrid; }
  QPushButton *OKButton() const { return FOKButton; }
  // Appends an empty row.
  void AddRow();
  // The selected rows; nothing when the main artist's row alone is selected.
  void RemoveSelected();
  void MoveUp();
  void MoveDown();
  // Splits the main artist's name at its joining words into one row per artist.
  void ExtractArtists();
  bool IsRowValid(int Row) const;

private:
  void appendRow(const QString &Command, const QString &Artist);
  void moveRow(int From, int To);
  void updateState();

  QTableWidget *FGrid;
  QPushButton *FOKButton;
  QPushButton *FUpButton;
  QPushButton *FDownButton;
};
