#pragma once

#include <QtGlobal>

class TLumoraMainForm;
struct TMetaDataCacheResult;

// The built-in player's strip below the browser, with the services it asks of the program, and the
// application events it follows. The window owns it and makes the strip after the frame's views.
class TMainWindowPlayerStrip
{
public:
  explicit TMainWindowPlayerStrip(TLumoraMainForm &Form) : FForm(Form) {}
  TMainWindowPlayerStrip(const TMainWindowPlayerStrip &) = delete;
  TMainWindowPlayerStrip &operator=(const TMainWindowPlayerStrip &) = delete;

  void CreatePlayerPanel();
  void HookStreamTitle();
  // The player's application events that the strip follows.
  void PlayerPanelEvent(quint8 Code);

private:
  // The metadata of a new track is read: the strip shows it.
  void metaDataReady(const TMetaDataCacheResult &Result);

  TLumoraMainForm &FForm;
};
