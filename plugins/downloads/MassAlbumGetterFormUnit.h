#pragma once

// "Searching For Pictures": the single progress window of a picture download for many albums.
// Callers set the labels and the bar directly and poll Cancelled(); while the download runs the
// window asks the main window to bring it back whenever another window takes the focus.

#include "ui/dialogs/DialogBaseFormUnit.h"
#include "core/EventCodes.h"

#include <QPointer>

class QLabel;
class QProgressBar;

class TMassAlbumGetterForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // The application event by which the window asks to be shown again.
  static constexpr quint8 kLostActivationEvent = ApplicationEvent::evAlbumGetterDeactivated;

  // The window, made on the first call.
  static TMassAlbumGetterForm &Instance(QWidget *Parent = nullptr);
  // The window when one is open, else none.
  static TMassAlbumGetterForm *Current();
  // Shows the window again when it exists.
  static void ShowInstance();
  // Sets the cancel flag, closes and frees the window.
  static void Finish();

  QLabel *StatusLabel1 = nullptr;
  QLabel *StatusLabel2 = nullptr;
  QLabel *StatusLabel3 = nullptr;
  QProgressBar *ProgressBar = nullptr;

  bool Cancelled() const { return FCancelled; }
  // Repaints the three status labels and the bar at once.
  void Repaint();

protected:
  void reject() override;
  void changeEvent(QEvent *Event) override;

private:
  explicit TMassAlbumGetterForm(QWidget *Parent);
  bool FCancelled = false;
  static QPointer<TMassAlbumGetterForm> FInstance;
};
