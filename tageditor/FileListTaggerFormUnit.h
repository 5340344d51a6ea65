#pragma once

// "Tag Editor (Spreadsheet Mode)": one grid row per selected file. The caller adds the files,
// loads them, shows the window and, after OK, has the rows written back with ApplyTags.

#include "core/files/ToolFileListUnit.h"
#include "plugins/PluginTypesHelperUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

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

  // "Download": the information plug-ins' track information for the grid's files (kind 4) and
  // for the disc in the drive (kind 5), each giving the plug-in's result document, empty when
  // none answered. Without one its item is disabled; "Download Plugins..." of the same menu
  // is always there.
  struct TDownloadLookups
  {
    std::function<QString(const QString &Artist, const QString &Album, const TTrackInputInformation &Input)> Tracks;
    std::function<QString()> AudioCD;
  };
  void SetDownloadLookups(TDownloadLookups Lookups);
  // What a track-information query is asked with: the album artist (else the artist) and the
  // album of the focused row (the first row when none is focused), and the names and lengths
  // of every file, or of the selected rows' files when two or more are selected.
  void DownloadQuery(QString &Artist, QString &Album, TTrackInputInformation &Input) const;
  // Asks the plug-ins (kind 4 or 5) and loads a result into the rows, which keep their count.
  // False when nothing was loaded.
  bool Download(int Kind);
  // "Download Plugins...": the plug-in download page of the program's web site, opened by the
  // desktop. False when it could not be handed over.
  static bool OpenPluginDownloadPage();
  // Track information is asked for fewer files than this at a time.
  static constexpr int MaxDownloadTracks = 100;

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
  void fitColumns();
  void selectionChanged();
  void playFocused();

  TToolFileList FFiles;
  TDataEnterFrame *FFrame;
  QDialogButtonBox *FButtons;
  QLineEdit *FFileName;
  QAction *FPlayAction = nullptr;
  QToolBar *FTools;
  QAction *FOptionsAction;
  QAction *FDownloadAction;
  std::function<bool(int Page)> FShowOptions;
  TDownloadLookups FLookups;
  QAction *FDownloadTracksAction;
  QAction *FDownloadCDAction;
  QAction *FGetPluginsAction;
  bool FActivated = false;
  bool FPlaced = false;
};
