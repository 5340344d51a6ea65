#pragma once

#include <QString>

class TDataEnterFrame;

// The grid's cell tools: single cells through the clipboard, clearing, the extract actions that
// split a cell's text into other columns, "Calculate BPM" and filename-to-tag. The frame owns them
// and keeps the rows; they act on its focused column and selected rows.
class TDataEnterFrameTools
{
public:
  // Builds the tools' actions on the frame (found there by name) and connects them.
  explicit TDataEnterFrameTools(TDataEnterFrame &Frame);
  TDataEnterFrameTools(const TDataEnterFrameTools &) = delete;
  TDataEnterFrameTools &operator=(const TDataEnterFrameTools &) = delete;

  // ---- Single cells through the clipboard: the focused column of the focused row (Copy, Cut), or
  // of every selected row (Paste)
  void CopyCell();
  void CutCell();
  void PasteCell();
  // Delete: the focused column's cell of every selected row is emptied.
  void ClearSelectedCells();
  // Splits the focused column's text of every selected row at the first Separator: artist before
  // and title after it, or the other way round with TitleFirst.
  void ExtractArtistTitle(const QString &Separator, bool TitleFirst);
  // Moves the first complete bracketed part ("(...)", else "[...]") of the focused column's text
  // into TargetId; a second run takes the next one.
  void ExtractBracketedPart(const QString &TargetId);
  // The focused column's text of each selected row split into its artists: more than one become
  // the row's artist list, shown joined in the cell.
  void ExtractMultipleArtists();

  // "Calculate BPM": the tempo of the file of every selected row (or of the focused one) into
  // its BPM cell; a file whose tempo is not found leaves its cell. Cancel stops after the file
  // being read, which keeps its cell.
  void CalculateBPM();
  // "Filename to Tag": the values the file name of every selected row (of every row when none is
  // selected) holds go into its cells by the filename-to-tag templates; empty values and a name
  // that fits no template leave the cells. Verbose lets the user choose among templates that fit
  // equally well.
  void FilenameToTag(bool Verbose);

  // Text as the capitalizer leaves it when "Use Capitalizer/Word Replacer" is on.
  QString CorrectedText(const QString &Text) const;

private:
  // The file whose tempo "Calculate BPM" finds for a row: the attached list's in mode 3, else the
  // row's path and file name cells.
  QString bpmFileOf(int Row) const;

  TDataEnterFrame &FFrame;
  // While filename-to-tag fills the rows, texts pass the autocorrect with its replace-first rule.
  bool FFN2TRunning = false;
};
