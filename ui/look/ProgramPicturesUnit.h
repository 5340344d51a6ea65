#pragma once

#include <QImage>
#include <QString>

// The program's built-in pictures by resource type and name ("DLG" "SETTINGS", "PRG"
// "IDI_PRG_CACHE"); names compare without regard to case. The dialog headers' "DLG" pictures
// are 32 x 32, the progress windows' "PRG" pictures 40 x 40, both with a transparent
// background. Throws std::runtime_error when the program has no such picture.
QImage LoadProgramPicture(const QString &Type, const QString &Name);
int ProgramPictureSize(const QString &Type);
