#pragma once

#include <QString>

// Finds an instant messenger that takes the album picture as its display picture. No messenger on
// this desktop offers that, so there is never one to find: the now-playing text and picture reach
// chat programs and desktop widgets through the program's MPRIS service instead.
class TMSNDetect
{
public:
  // The messenger's program file; empty.
  static void GetMessengerPath(QString &Path);
  // Whether the messenger can take a display picture; false.
  static bool IsMessenger8OrNewer();
};
