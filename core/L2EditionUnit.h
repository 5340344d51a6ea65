#pragma once

#include <QString>

// The string resources of this edition of the program.
namespace L2Edition {

inline const QString ProductTitle = QStringLiteral("Lumora 2007");
inline const QString ProductSubtitle = QStringLiteral("Music Manager");
inline const QString WebBaseURL = QStringLiteral("https://www.lumora.tessolvane.example/");
inline const QString WebQuerySuffix = QStringLiteral("?ref=l2app");
// Above 0 in a branded edition.
inline const QString EditionNumber = QStringLiteral("0");

} // namespace L2Edition
