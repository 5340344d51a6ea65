/*
 * Grabs key chords on the X root window over a connection of its own and hands each press to the
 * dispatcher as the id it was registered under. Register opens the connection, turns ids into key
 * codes and modifier masks, and sets up a socket notifier; from then on readEvents runs whenever
 * the connection has data. Unregister undoes all of this and also runs before each new
 * registration.
 */
#include "platform/hotkeys/X11HotKeys.h"

#include "platform/hotkeys/MediaKeys.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <xcb/xcb.h>

#include <cstdlib>

namespace x11hotkeys {

// Caps Lock and Num Lock must not stop a chord: each grab is made with and without them.
constexpr quint16 kNumLock = XCB_MOD_MASK_2;
constexpr quint16 kIgnored[] = {0, XCB_MOD_MASK_LOCK, kNumLock, XCB_MOD_MASK_LOCK | kNumLock};
// Applied to an event's state, this removes the lock and mouse button bits: Shift+Super with Num
// Lock on arrives as 0x51 and is compared as 0x41.
constexpr quint16 kChordMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

quint16 modifiersOf(int KeyId)
{
  // The flags sit above the low byte: 0xD31 gives 0xD, that is 8 + 4 + 1, so Super, Shift and Alt.
  const int flags = KeyId >> 8;
  quint16 mask = 0;
  if (flags & 1)
    mask |= XCB_MOD_MASK_1; // Alt
  if (flags & 2)
    mask |= XCB_MOD_MASK_CONTROL;
  if (flags & 4)
    mask |= XCB_MOD_MASK_SHIFT;
  if (flags & 8)
    mask |= XCB_MOD_MASK_4; // Super
  return mask;
}

// The X keysym of a key code: digits and letters are their own, the arrows are XK_Left.. XK_Down.
quint32 keySymOf(int KeyId)
{
  const int key = KeyId & 0xff;
  // Letters map to their lower-case keysym, 'A' (65) to 97, because that is the unshifted one.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return quint32(key >= 'A' ? key + 32 : key);
  if (key >= 0x25 && key <= 0x28)
    return quint32(0xff51 + key - 0x25);
  return 0;
}

// The key that carries the symbol, preferring the symbol's unshifted place.
xcb_keycode_t keyCodeOf(xcb_connection_t *Connection, quint32 KeySym)
{
  const xcb_setup_t *setup = xcb_get_setup(Connection);
  const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
      Connection, xcb_get_keyboard_mapping(Connection, xcb_keycode_t(first), quint8(count)), nullptr);
  if (!reply)
    return 0;
  const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
  const int perKey = reply->keysyms_per_keycode;
  xcb_keycode_t found = 0;
  // Columns form the outer loop, so every key's unshifted symbol is tried before any shifted one;
  // a digit that needs Shift on some layout is still found later. The table holds perKey symbols
  // for each key in turn.
  for (int column = 0; column < perKey && !found; ++column)
    for (int i = 0; i < count && !found; ++i)
      if (symbols[i * perKey + column] == KeySym)
        found = xcb_keycode_t(first + i);
  std::free(reply);
  return found;
}

} // namespace x11hotkeys

TX11HotKeys::TX11HotKeys(THotKeyDispatcher &Dispatcher, QObject *Parent) : QObject(Parent), FDispatcher(Dispatcher) {}

TX11HotKeys::~TX11HotKeys() { Unregister(); }

bool TX11HotKeys::Register(const QList<int> &KeyIds, const QString &Display)
{
  Unregister();
  FDisplay = Display;
  const QByteArray name = Display.toLocal8Bit();
  xcb_connection_t *connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
  // xcb_connect returns an object even on failure, and that too must be released with
  // xcb_disconnect.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  FConnection = connection;
  FRoot = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  for (int id : KeyIds) {
    const xcb_keycode_t code = x11hotkeys::keyCodeOf(connection, x11hotkeys::keySymOf(id));
    const quint16 modifiers = x11hotkeys::modifiersOf(id);
    bool grabbed = code != 0;
    for (quint16 extra : x11hotkeys::kIgnored) {
      if (!grabbed)
        break;
      // The checked call waits for the server's answer, so a chord held by another client shows up
      // here. One refusal among the four lock variants gives up the whole chord.
      const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, FRoot, quint16(modifiers | extra), code,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
      if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
        std::free(error);
        grabbed = false;
      }
    }
    if (grabbed) {
      FGrabs.append({code, modifiers, id});
    } else {
      // Releases the variants grabbed before the refusal, so no chord stays half taken.
      if (code)
        for (quint16 extra : x11hotkeys::kIgnored)
          xcb_ungrab_key(connection, code, FRoot, quint16(modifiers | extra));
      qWarning("Hot key %#x is not available: another program holds it, or the keyboard lacks the key", id);
    }
  }
  xcb_flush(connection);
  FNotifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TX11HotKeys::readEvents);
  // True means the display was reached; single chords may still have failed, and Grabbed() tells
  // which ones are held.
  return true;
}

void TX11HotKeys::Unregister()
{
  if (!FConnection)
    return;
  // The notifier goes first, as it watches a descriptor that xcb_disconnect closes.
  delete FNotifier;
  FNotifier = nullptr;
  for (const TGrab &grab : FGrabs)
    for (quint16 extra : x11hotkeys::kIgnored)
      xcb_ungrab_key(FConnection, grab.KeyCode, FRoot, quint16(grab.Modifiers | extra));
  FGrabs.clear();
  xcb_flush(FConnection);
  xcb_disconnect(FConnection);
  FConnection = nullptr;
}

QList<int> TX11HotKeys::Grabbed() const
{
  QList<int> ids;
  for (const TGrab &grab : FGrabs)
    ids << grab.KeyId;
  return ids;
}

void TX11HotKeys::readEvents()
{
  QList<int> pressed;
  while (xcb_generic_event_t *event = xcb_poll_for_event(FConnection)) {
    // The mask drops the top bit, which marks events sent by another client.
    if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
      const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
      for (const TGrab &grab : FGrabs)
        if (grab.KeyCode == key->detail && (key->state & x11hotkeys::kChordMask) == grab.Modifiers)
          pressed << grab.KeyId;
    }
    std::free(event);
  }
  // A closed socket stays readable, so the notifier would otherwise fire without end.
  if (xcb_connection_has_error(FConnection)) {
    // The display went away: nothing more arrives.
    FNotifier->setEnabled(false);
  }
  // Dispatched only after the loop, because a handler may call Unregister, which clears FGrabs and
  // closes the connection.
  for (int id : pressed)
    FDispatcher.Press(id);
}
