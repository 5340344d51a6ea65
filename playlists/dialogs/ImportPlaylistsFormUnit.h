#pragma once

// Collects M3U and PLS files and turns each into a playlist of the collection, first adding to the
// library the files it does not hold.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStringList>

class QPushButton;
class QTreeWidget;
class TPLSDataModule;

class TImportPlaylistsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TImportPlaylistsForm(QWidget *Parent = nullptr);

  // False while another job runs (the user is told) or when the dialog was cancelled.
  static bool Execute(TPLSDataModule &Playlists, QWidget *Parent = nullptr);

  // Every file becomes a row.
  void AddFiles(const QStringList &Files);
  // The playlist files in Folder and all folders below it.
  void AddFolder(const QString &Folder);
  void RemoveSelected();
  QStringList FileNames() const;

  // that could not be read are named in Failed.
  static QList<int> ImportPlaylists(TPLSDataModule &Playlists, const QStringList &Files, QStringList *Failed = nullptr);
  // The file's name without its extension, at most 128 characters with the suffix that makes it
  // unique among the playlists.
  static QString PlaylistNameFor(TPLSDataModule &Playlists, const QString &FileName);

  QTreeWidget *List() const { return FList; }
  QPushButton *OkButton() const { return FOk; }

private:
  void chooseFiles();
  void chooseFolder();
  void changed();

  QTreeWidget *FList;
  QPushButton *FRemove;
  QPushButton *FOk;
};
