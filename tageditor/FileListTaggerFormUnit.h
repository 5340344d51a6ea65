#pragma once

// "Tag Editor (Spreadsheet Mode)": one grid row per selected file. The caller adds the files,
// loads them, shows the window and, after OK, has the rows written back with ApplyTags.

#include "core/ToolFileListUnit.h"
#include "ui/DialogBaseFormUnit.h"

#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QLineEdit;
class QToolBar;
class TDataEnterFrame;

class TFileListTaggerForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // The help page F1 opens.
  static constexpr int HelpContext = 65;

  explicit TFileListTaggerForm(QWidget *Parent = nullptr);
  // Stores the window's place and state.
  ~TFileListTaggerForm() override;

  bool AddFile(const QString &FileName, qint32 DatabaseId);
  // Loads every file into its row; false, with the message shown, when one could not be read.
  bool LoadFiles();
  // Writes the rows into the files' pending tags and the collection. False when nothing was
  // applied (the message was shown).
  bool ApplyTags();

  TDataEnterFrame *Frame() const { return FFrame; }
  TToolFileList &Files() { return FFiles; }
  QDialogButtonBox *Buttons() const { return FButtons; }
  QLineEdit *FileNameBox() const { return FFileName; }
  // "Options" opens the options dialog at the tag editor's page.
  void SetOptionsWindow(std::function<bool(int Page)> Show);

  // The place "TESM Size" ("left|top|width|height|") gives on these screens: a part that is no
  // number takes its default; the rectangle is moved and shrunk onto the screen it overlaps
  // most. Nothing for an empty text.
  static std::optional<QRect> StoredPlace(const QString &Stored, const QList<QRect> &Screens);

  void done(int Result) override;

protected:
  void showEvent(QShowEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void DialogHook1() override;
  void DialogHook2() override;

private:
  void selectionChanged();
  void playFocused();

  TToolFileList FFiles;
  TDataEnterFrame *FFrame;
  QDialogButtonBox *FButtons;
  QLineEdit *FFileName;
  QToolBar *FTools;
  QAction *FOptionsAction;
  QAction *FDownloadAction;
  std::function<bool(int Page)> FShowOptions;
  bool FActivated = false;
  bool FPlaced = false;
};
