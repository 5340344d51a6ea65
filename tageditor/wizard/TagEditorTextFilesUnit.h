#pragma once

#include <QString>

#include <functional>

class TTagEditorWizardDialog;

// The biography and the lyrics of the tag editor's page: loaded from and saved as text files, and
// the lyrics' time stamps.
class TTagEditorTextFiles
{
public:
  explicit TTagEditorTextFiles(TTagEditorWizardDialog &Dialog);

  // Lyrics and biography text files: Load replaces the field's text with the file's lines (UTF-8,
  // else Windows-1252; any line ends), Save writes the text as UTF-8 with CR LF after every line.
  void LoadTextFile(const QString &Code);
  void SaveTextFile(const QString &Code);
  // The name Save proposes: artist " - " title ("Unknown Artist", "Unknown Title" without the
  // field).
  QString GetDefaultTextFileName() const;
  // The player's position stamp ("[01:23]") goes into the lyrics line of the caret, behind the
  // stamps that lead it; Delete takes out the stamp around the caret.
  void AddTimeStamp();
  void DeleteTimeStamp();
  static QString InsertTimeStamp(const QString &Line, const QString &Stamp);
  // The stamp around column X of Line: from its "[" to its "]" (0-based, inclusive); false when
  // there is none.
  static bool FindTimeStampAtCaret(const QString &Line, int X, int &Start, int &End);
  // Where the time stamps come from (the player's position); without one Add does nothing.
  void SetTimeStampSource(std::function<QString()> Source) { FTimeStamp = std::move(Source); }
  // Where Load asks for a file; by default the desktop's open dialog.
  using TOpenFileChooser = std::function<QString(const QString &Filter)>;
  void SetOpenFileChooser(TOpenFileChooser Chooser) { FChooseOpenFile = std::move(Chooser); }

private:
  TTagEditorWizardDialog &FDialog;
  std::function<QString()> FTimeStamp;
  TOpenFileChooser FChooseOpenFile;
};
