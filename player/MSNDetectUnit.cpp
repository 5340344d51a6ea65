#include "player/MSNDetectUnit.h"

void TMSNDetect::GetMessengerPath(QString &Path) { Path.clear(); }

bool TMSNDetect::IsMessenger8OrNewer()
{
  QString path;
  GetMessengerPath(path);
  return !path.isEmpty();
}
