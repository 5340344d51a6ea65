#pragma once

#include "core/seams/HookSetUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TAdoConnection;
class TVXAAudioFile;

// ---- Time stamps of lyrics lines ("[mm:ss]" in front of the text)

// The stamp around the caret (Column, 0-based) of Line: Open and Close are the 1-based positions
// of its "[" and "]", Stamp the five characters after the "[".
bool FindTimeStampAtCaret(const QString &Line, int Column, int *Open = nullptr, int *Close = nullptr,
                          QString *Stamp = nullptr);
bool LineHasBrackets(const QString &Line);
// Stamp behind the stamps that already lead the line.
QString InsertTimeStamp(const QString &Line, const QString &Stamp);
// The lines after adding Stamp to line Index: an empty line gets the stamp as a new last line.
QStringList AddTimeStampToLines(QStringList Lines, int Index, const QString &Stamp);
// The stamp at the caret overwritten by Stamp's inner characters, or removed; the line as it was
// when the caret stands at no stamp.
QString ReplaceTimeStampAtCaret(const QString &Line, int Column, const QString &Stamp);
QString RemoveTimeStampAtCaret(const QString &Line, int Column);
// The stamp a linked picture keeps for the text of the time-stamp edit ("00:00" keeps none).
QString LinkedImageStamp(const QString &MaskText);
// A picture path relative to the folder of BaseFile, and back.
QString RelativePicturePath(const QString &BaseFile, const QString &Picture);
QString AbsolutePicturePath(const QString &BaseFile, const QString &Picture);

// The player the editor stamps and plays with (the application's current one).
struct TLyrics3PlayerHooks
{
  std::function<QString()> PositionTimeStamp;
  std::function<void(const QString &FileName)> Play;
  std::function<void()> Pause;
  std::function<void()> Stop;
  // A track plays or is paused: there is a position to stamp.
  std::function<bool()> HasPosition;
  LUMORA_HOOKS(TLyrics3PlayerHooks, PositionTimeStamp, Play, Pause, Stop, HasPosition)
};
void InstallLyrics3PlayerHooks(const TLyrics3PlayerHooks &Hooks);

// "Download Lyrics": the lyrics plug-ins asked for a track (its file, and its database id when the
// editor knows it, else -1); the lyrics found, empty when none. Available says whether any plug-in
// can be asked.
struct TLyrics3LyricsQuery
{
  std::function<bool()> Available;
  std::function<QString(const QString &Artist, const QString &Title, const QString &Album, const QString &FileName,
                        int DetailID, QWidget *Parent)>
      Ask;
};
void InstallLyrics3LyricsQuery(const TLyrics3LyricsQuery &Query);

// A value with a lock: a locked value stays for the next file.
class TLyrics3LockedEdit : public QWidget
{
  Q_OBJECT

public:
  TLyrics3LockedEdit(const QString &Caption, QWidget *Parent);
  void LoadValue(const QString &Value);
  QString Value() const;
  bool Changed() const;
  QLineEdit *Edit() const { return FEdit; }
  QCheckBox *Lock() const { return FLock; }

private:
  QLineEdit *FEdit;
  QCheckBox *FLock;
  QString FLoaded;
};

// "Linked Picture": one picture of the Lyrics3v2 "IMG" field.
class TLinkedImageToolBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TLinkedImageToolBaseForm(const QString &BaseFile, QWidget *Parent = nullptr);
  void ChangeHandler();
  void SetRelative(bool Relative);
  // A chosen picture file, relative when "Use Relative Paths" is checked.
  void TakePicture(const QString &FileName);

  QLineEdit *ComboDescription;
  QLineEdit *maskeditTimeStamp;
  QLineEdit *editPicture;
  QCheckBox *RelativePathCheckBox;
  QPushButton *OKButton;

private:
  QString FBaseFile;
};

// "Lyrics3 v2.0 Tag Editor": the lyrics, the additional information, four extended track fields
// and the linked pictures of the Lyrics3v2 tag of MPEG files, one file after the other. Edits go
// to a backup tag file per audio file; closing with Yes writes them into the files.
class TLyrics3ToolBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // Command: where the rows of files with a database id are refreshed (none: they are not).
  explicit TLyrics3ToolBaseForm(TAdoConnection *Command = nullptr, QWidget *Parent = nullptr);
  ~TLyrics3ToolBaseForm() override;

  // One file name a line; false (and nothing shown) when no usable file is listed.
  static bool Execute(const QString &FileNames, QWidget *Parent = nullptr);

  bool AddFile(const QString &FileName, int DatabaseID);
  // After the files were added, before the dialog is shown; false without a usable file.
  bool PrepareFiles();
  bool HasChanges() const;
  // The files whose tags could not be written when the dialog closed.
  const QStringList &FailedFiles() const { return FFailed; }
  int CurrentIndex() const { return FIndex; }
  const TToolFileList &Files() const { return FFiles; }

  void Next();
  void Back();
  void Undo();
  void AddTimeStamp();
  void ReplaceTimeStamp();
  void RemoveTimeStamp();
  void UpdateTimeStampActions();
  void AddPicture();
  void EditPicture();
  void DeletePictures();
  void MovePicture(int Delta);
  // Replaces the lyrics by what the plug-ins found for the edits' artist, title and album.
  void DownloadLyrics();
  // Saves the current file's edits and asks (Yes writes, No drops the backups); false: stay open.
  bool CloseQuery();

  QPlainTextEdit *LyricsMemo;
  QPlainTextEdit *AddInfoMemo;
  TLyrics3LockedEdit *TitleVXAEdit, *ArtistVXAEdit, *AlbumVXAEdit, *AuthorVXAEdit;
  QTreeWidget *ImagesListView;
  QPushButton *BackButton, *NextButton, *ExitButton;
  QTabWidget *Pages;
  QAction *actAddTS, *actReplaceTS, *actDeleteTS, *DownloadLyricsAction, *actAddPicture, *actEditPicture,
      *actDeletePicture, *actUp, *actDown, *actUndo, *actPlay, *actPause, *actStop, *actUseCapitalizer, *actAutoPlay,
      *actAutoCopy;
  // The linked-picture dialog's work, for tests: runs on the dialog before it is shown modally.
  std::function<bool(TLinkedImageToolBaseForm &)> RunImageDialog;

protected:
  void done(int Result) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void loadFile();
  void saveToBackup();
  void storeEditors(TVXAAudioFile &File);
  bool isModified() const;
  void clearEditors();
  void updateHeader();
  void updatePictureActions();
  void addImageRow(const QString &File, const QString &Description, const QString &Stamp, int At = -1);
  bool runImageDialog(TLinkedImageToolBaseForm &Dialog);
  void writeFiles();
  void deleteOwnBackups();

  TAdoConnection *FCommand;
  TToolFileList FFiles;
  std::vector<bool> FChanged;
  int FIndex = 0;
  QString FCurrentFile, FLoadedLyrics, FLoadedInfo;
  QStringList FFailed;
  bool FClosing = false;
};
