#pragma once

// "Advanced Download Options": for one kind of query, which plug-ins are asked and in which order,
// and which details of album and artist answers are applied.

#include "ui/dialogs/DialogBaseFormUnit.h"

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;
struct TPluginQueryHost;

class TAdvancedPluginOptionsForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TAdvancedPluginOptionsForm(const TPluginQueryHost &Host, int Kind, QWidget *Parent = nullptr);

  // True when closed with OK; the settings are then stored.
  static bool Execute(const TPluginQueryHost &Host, int Kind, QWidget *Parent = nullptr);

  QTreeWidget *PluginTree() const { return FPlugins; }
  QTreeWidget *DetailTree() const { return FDetails; }
  QAction *MoveUpAction() const { return FMoveUp; }
  QAction *MoveDownAction() const { return FMoveDown; }
  QAction *PluginOptionsAction() const { return FOptions; }
  // Writes the checked plug-ins and details into the kind's settings.
  void Store() const;

private:
  void fill();
  void updateActions();
  void move(int Step);

  const TPluginQueryHost &FHost;
  int FKind;
  QTreeWidget *FPlugins;
  QTreeWidget *FDetails;
  QLabel *FDetailsLabel;
  QAction *FMoveUp, *FMoveDown, *FOptions;
};
