#pragma once

#include <QtGlobal>

class TCustomBrowserViewFrame;
class TFilterFrame;

// The "Music Library Filter" panel above the music-library tree: what it narrows the tree by
// (the frame's filter condition), where the condition is kept ("MediaLibrary.xml") and when the
// panel shows. The frame owns it.
class TMusicLibraryFilterPanel
{
public:
  // Makes the panel below the frame's toolbar and connects its buttons to the frame's actions.
  explicit TMusicLibraryFilterPanel(TCustomBrowserViewFrame &Frame);
  TMusicLibraryFilterPanel(const TMusicLibraryFilterPanel &) = delete;
  TMusicLibraryFilterPanel &operator=(const TMusicLibraryFilterPanel &) = delete;

  TFilterFrame *Frame() const { return FFilterFrame; }
  // Reads the stored filter into the panel and the panel's visibility from the settings.
  void Restore();
  // Takes the panel's condition, rebuilds the tree under it and saves it to "MediaLibrary.xml".
  void Apply();
  void Reset();
  // The browser events that reset, reload, show or hide the panel.
  void HandleEvent(quint8 Code);

private:
  TCustomBrowserViewFrame &FFrame;
  TFilterFrame *FFilterFrame = nullptr;
};
