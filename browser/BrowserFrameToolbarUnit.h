#pragma once

#include <QList>
#include <QString>

class QAction;
class TLumoraBrowserViewFrame;

// The layout of the browser frame's tool bars and docks and the buttons of its command tool bar,
// kept below RegistryKey of the current user, and "Customize Main Toolbar...". The frame owns it.
class TBrowserFrameToolbar
{
public:
  explicit TBrowserFrameToolbar(TLumoraBrowserViewFrame &Frame);
  TBrowserFrameToolbar(const TBrowserFrameToolbar &) = delete;
  TBrowserFrameToolbar &operator=(const TBrowserFrameToolbar &) = delete;

  void LoadToolbarLayout();
  void SaveToolbarLayout();
  QString RegistryKey() const { return FRegistryKey; }
  void SetRegistryKey(const QString &Key) { FRegistryKey = Key; }
  // Stores the three bars' visibility, opens the customiser, then saves the layout and applies the
  // look and the visibility the customiser stored.
  void CustomizeToolbar();
  // Icon size and text display of the command tool bar from the settings.
  void ApplyToolbarLook();
  // What the customiser lists: the frame's commands and those of its menus.
  QList<QAction *> ToolbarCommands() const;
  // The program's own buttons of the command tool bar (a null entry: a separator), put before the
  // information browser's page commands unless the user's stored layout says where they go.
  void AddToolbarCommands(const QList<QAction *> &Commands);

private:
  void loadToolbarButtons();

  TLumoraBrowserViewFrame &FFrame;
  QString FRegistryKey;
  QList<QAction *> FProgramToolbarCommands;
};
