#pragma once

#include <QImage>
#include <QString>

// The program's built-in pictures by resource type and name ("DLG" "SETTINGS", "PRG"
// "IDI_PRG_CACHE"); names compare without regard to case. Throws std::runtime_error when the
// program has no such picture.
QImage LoadProgramPicture(const QString &Type, const QString &Name);
