#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class THotKeyDispatcher;
struct xcb_connection_t;

// The program's global chords on an X11 display: each key id (the modifier flags Alt 1, Shift 4,
// Win 8 times 256 plus the key's code, '1'..'9' or the arrows 0x25..0x28) is grabbed on the root
// window, so that the chord reaches the program whichever window has the focus, and its presses go
// to the dispatcher. The grabs live on a connection of their own; Wayland has no counterpart.
class TX11HotKeys : public QObject
{
  Q_OBJECT
public:
  explicit TX11HotKeys(THotKeyDispatcher &Dispatcher, QObject *Parent = nullptr);
  ~TX11HotKeys() override;

  // Connects to Display ($DISPLAY when empty) and grabs the chords; false when no display
  // answers. A chord another program holds, or a key the keyboard lacks, is left out and logged.
  bool Register(const QList<int> &KeyIds, const QString &Display = QString());
  void Unregister();
  // The display of the last registration (empty: $DISPLAY, or none yet).
  QString Display() const { return FDisplay; }
  // The chords that are grabbed now.
  QList<int> Grabbed() const;

private:
  void readEvents();

  struct TGrab
  {
    quint8 KeyCode;
    quint16 Modifiers;
    int KeyId;
  };
  THotKeyDispatcher &FDispatcher;
  xcb_connection_t *FConnection = nullptr;
  quint32 FRoot = 0;
  QSocketNotifier *FNotifier = nullptr;
  QList<TGrab> FGrabs;
  QString FDisplay;
};
