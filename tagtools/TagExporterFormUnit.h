#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStringList>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TLumoraDataModule;
class TManagementDataModule;

// "Export/Import Tags": the whole tags of each source file are copied onto the destination file in
// the same position of the other list (an old MP3 onto its re-encoded copy, say).
class TTagExporterForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // Without modules the library rows are left alone.
  TTagExporterForm(TManagementDataModule *Management, TLumoraDataModule *Collection, QWidget *Parent = nullptr);
  // InitialFiles: the selected files of the active view (nothing for the information browser).
  static void Execute(const QStringList &InitialFiles, TManagementDataModule *Management, TLumoraDataModule *Collection,
                      QWidget *Parent = nullptr);

  void AddSelectedFiles(const QStringList &Files);
  // A source row and its empty destination row.
  void AddSourceFile(const QString &FileName);
  // Fills the destination rows one after the other from the first selected one.
  void AddDestinationFiles(const QStringList &Files);
  void SetDestinationFile(int Row, const QString &FileName);
  void DeleteSelectedSources();
  void ClearSelectedDestinations();
  void MoveRow(QTreeWidget *List, int Delta);
  void UpdateActions();
  // Copies the tags pair by pair; the destinations that were written.
  QStringList ExportTags();

  QTreeWidget *VST() const { return FSources; }
  QTreeWidget *VSTDestination() const { return FDestinations; }
  QString SourceFile(int Row) const;
  QString DestinationFile(int Row) const;
  QAction *Action(const QString &Name) const;

private:
  QTreeWidgetItem *addRow(QTreeWidget *List, const QString &FileName, int Pair);
  void setRowFile(QTreeWidgetItem *Item, const QString &FileName);
  void browseDestination(QTreeWidgetItem *Item);
  void addDestinationButton(QTreeWidgetItem *Item);
  void repaintRows(QTreeWidget *List);
  bool exportPair(const QString &Source, const QString &Destination);

  TManagementDataModule *FManagement;
  TLumoraDataModule *FCollection;
  QTreeWidget *FSources, *FDestinations;
  bool FScrolling = false;
};
