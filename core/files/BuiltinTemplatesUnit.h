#pragma once

#include <QByteArray>
#include <QString>

// The templates built into the program ("CCD/customcd", "CCF/customfile", "SWT/subtracks", ...),
// with lines ending in CR LF as the program writes them. Raises std::runtime_error for a name
// that is not built in.
QByteArray BuiltinTemplateText(const QString &Resource);

// Puts the sample report templates into TemplatesFolder and the pictures and style files they use
// into ResourcesFolder; files that are there already stay as they are.
void CopyBuiltinReportWizardFiles(const QString &TemplatesFolder, const QString &ResourcesFolder);
