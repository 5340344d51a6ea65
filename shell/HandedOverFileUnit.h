#pragma once

#include <QString>

// A path handed over by another program names an existing regular file, not a link to one
// elsewhere, a folder or a device.
bool IsHandedOverFile(const QString &File);
