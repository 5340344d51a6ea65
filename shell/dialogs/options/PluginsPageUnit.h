#pragma once

#include "plugins/host/AbstractPluginUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"

#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

// The loaded information plug-ins as the Plug-ins page sees them.
class IOptionsPlugins
{
public:
  virtual ~IOptionsPlugins() = default;
  virtual int Count() const = 0;
  virtual TLumoraGeneralPluginImplEx Properties(int Index) const = 0;
  virtual void Configure(int Index) = 0;
  // Scans the plug-in folder again.
  virtual void Refresh() = 0;
};

// The information plug-ins: their names, versions and what each offers.
class TPluginsPage : public TOptionsPage
{
public:
  TPluginsPage(TOptionsDialogState &State, std::shared_ptr<IOptionsPlugins> Plugins, QWidget *Parent = nullptr);
  void LoadSettings() override;
  void SaveSettings() override {}

  QTreeWidget *List() const { return FList; }
  void FillList();
  void ConfigureSelected();

  // Opens the program's download page (http and https only).
  std::function<void(const QUrl &Url)> OpenUrl;

private:
  void selectionChanged();

  std::shared_ptr<IOptionsPlugins> FPlugins;
  QTreeWidget *FList;
  QPushButton *FConfigure;
  QLabel *FCapabilities[5];
};
