#pragma once

#include <QByteArray>
#include <QString>

// The templates built into the program ("CCD/customcd", "CCF/customfile", "SWT/subtracks", ...),
// with lines ending in CR LF as the program writes them. Raises std::runtime_error for a name
// that is not built in.
QByteArray BuiltinTemplateText(const QString &Resource);
