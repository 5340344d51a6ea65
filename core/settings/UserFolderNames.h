#pragma once

#include <QString>

// The one spelling of each fixed folder of the program's own data. Linux file names are case
// sensitive, so every part of the program names these folders through these constants.
namespace LumoraFolders {

// Below the user's application-data folder.
inline const QString Data = QStringLiteral("Data");
inline const QString Templates = QStringLiteral("Templates");

// Below the installed data folder (the layout of resources/).
inline const QString InstalledData = QStringLiteral("data");
inline const QString InstalledTemplates = QStringLiteral("templates");
inline const QString Languages = QStringLiteral("languages");

// Below the templates folder.
inline const QString MiBSkins = QStringLiteral("MiB Skins");
inline const QString Subtracks = QStringLiteral("Subtracks");

} // namespace LumoraFolders
