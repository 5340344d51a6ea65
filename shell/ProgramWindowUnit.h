#pragma once

class TActionDataModule;
class TInternalPlayerFrame;
class TMprisMediaKeys;

// What the program's services (the player host, the remote control) reach of the main window they
// serve; the main window answers it, and each part is nullptr while the window has none.
class IProgramWindow
{
public:
  virtual ~IProgramWindow() = default;

  virtual TInternalPlayerFrame *PlayerPanel() const = 0;
  virtual TActionDataModule *ActionDataModule() const = 0;
  virtual TMprisMediaKeys *MediaKeys() const = 0;
};
