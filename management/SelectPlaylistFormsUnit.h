#pragma once

// "Select Playlist" and "Select Smart Playlist": the database playlists in their folders and the
// smart-playlist templates in theirs, each folder read when it is first opened. Either one
// playlist is chosen (OK follows the focus), or any number are checked and written as M3U or PLS
// files into a destination folder.

#include "database/DatabaseSqlHelpers.h"
#include "viewkit/query/QueryControllerUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TAdoConnection;

// The writers of the export: one playlist file of a query's tracks in their order, and one of a
// smart playlist's condition through its limiter. Kind 1 is M3U, 2 PLS. They raise
// std::exception when the file cannot be written.
struct TPlaylistExportWriters
{
  std::function<void(const TSqlCondition &Query, const QString &TargetFile, bool ExtendedInfo, bool RelativePaths,
                     int Kind)>
      ExportQueryToPlaylistFile;
  std::function<void(const TSqlCondition &Condition, const TQueryLimiter &Limiter, bool ExtendedInfo,
                     bool RelativePaths, int Kind, const QString &TargetFile)>
      ExportSmartPlaylistToFile;
};

// What the two pickers share: the tree, the export panel and the OK rule of each mode.
class TSelectPlaylistBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  enum TNodeKind { nkFolder = 0, nkPlaylist = 1 };
  enum TNodeRole { KindRole = Qt::UserRole, IdRole, LoadedRole, NameRole };

  QTreeWidget *VST;
  QWidget *ExportPanel;
  QLineEdit *ExportDestEdit;
  QPushButton *BrowseButton;
  QComboBox *TypeComboBox;
  QCheckBox *RelativePathCheckbox;
  QCheckBox *ExtendedInfoCheckBox;
  QPushButton *OKButton;
  QPushButton *CancelButton;

  bool ExportMode() const { return FExportMode; }
  // Export mode: check boxes on the playlists, the export panel, OK by the destination and the checks.
  void SetExportMode(const QString &Caption, const QString &Info, const QString &Extra);
  // The destination as "Browse..." sets it; the user may type one too.
  void SetDestination(const QString &Folder);
  // The destination folder as typed or browsed to, with a trailing delimiter.
  QString DestinationFolder() const;
  // ".m3u8" (".m3u" under a code page) or ".pls", and the kind 1 or 2 of the chosen type.
  QString Extension() const;
  int Kind() const;
  // The loaded, checked playlist nodes in tree order.
  QList<QTreeWidgetItem *> CheckedNodes() const;

protected:
  TSelectPlaylistBaseForm(QWidget *Parent, const QString &Name);
  // Makes a node below Parent (the top level for nullptr); folders can be opened before their
  // children are read.
  QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, TNodeKind Kind, const QString &Text);
  // Reads the children of a folder node (nullptr: the top level).
  virtual void LoadChildren(QTreeWidgetItem *Folder) = 0;
  void Populate();
  // Export mode: writes the checked playlists; the lines of the files that could not be written,
  // and the files written in Written.
  virtual QStringList ExportChecked(QStringList &Written) = 0;
  // Target written: into Written; else a line into Problems, as the playlist holds no tracks.
  static void NoteWritten(const QString &Name, const QString &Target, QStringList &Written, QStringList &Problems);

private:
  void expanded(QTreeWidgetItem *Node);
  void updateOKButton();
  void browse();
  void accept() override;

  bool FExportMode = false;
};

class TSelectPlaylistForm : public TSelectPlaylistBaseForm
{
  Q_OBJECT

public:
  TSelectPlaylistForm(TAdoConnection &Connection, QWidget *Parent = nullptr);

  // True on OK with the focused playlist's name and id; else false with the name emptied.
  static bool Choose(TAdoConnection &Connection, QString &Name, int &PlaylistID, QWidget *Parent = nullptr);
  // The checked playlists written into the chosen folder on OK.
  static void ExportPlaylists(TAdoConnection &Connection, const TPlaylistExportWriters &Writers,
                              QWidget *Parent = nullptr);

  TPlaylistExportWriters Writers;

protected:
  void LoadChildren(QTreeWidgetItem *Folder) override;
  QStringList ExportChecked(QStringList &Written) override;

private:
  TAdoConnection &FConnection;
};

class TSelectSMPForm : public TSelectPlaylistBaseForm
{
  Q_OBJECT

public:
  // RootFolder: the smart-playlist template folder; empty for the program's own.
  explicit TSelectSMPForm(QWidget *Parent = nullptr, const QString &RootFolder = QString());

  // True on OK with the focused template's file and its shown name; else false with both emptied.
  static bool Choose(QString &FileName, QString &Name, QWidget *Parent = nullptr);
  static void ExportSmartPlaylists(const TPlaylistExportWriters &Writers, QWidget *Parent = nullptr);

  // The root folder for nullptr; a folder's path ends with "/", a template's is its file name + "/".
  QString NodePath(const QTreeWidgetItem *Node) const;

  TPlaylistExportWriters Writers;

protected:
  void LoadChildren(QTreeWidgetItem *Folder) override;
  QStringList ExportChecked(QStringList &Written) override;

private:
  QString FRoot;
};
