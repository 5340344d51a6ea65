#pragma once

#include <QString>

// The string resources of this edition of the program.
namespace L2Edition {

inline const QString ProductTitle = QStringLiteral("Lumora 2007");
inline const QString ProductSubtitle = QStringLiteral("Music Manager");
inline const QString WebBaseURL = QStringLiteral("https://www.lumora.tessolvane.example/");
inline const QString WebQuerySuffix = QStringLiteral("?ref=l2app");
// The version text of the about box's caption.
inline const QString VersionText = QStringLiteral("Standard Edition");
// What a partner build (build type 3) calls itself and where it points.
inline const QString PartnerProductTitle = QStringLiteral("Lumora 2007 Partner Edition");
inline const QString PartnerWebBaseURL = QStringLiteral("https://partner.lumora.tessolvane.example/");
// Above 0 in a branded edition.
inline const QString EditionNumber = QStringLiteral("0");

} // namespace L2Edition
