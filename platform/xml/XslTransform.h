#pragma once

#include <QByteArray>
#include <QString>

// XSL transformations over libxslt. A stylesheet is loaded from its file, so that its imports
// resolve beside it; while it runs it may read files below its own folder only, and it has no
// network access and writes nothing.
namespace LumoraXml {

// True when Text is a well-formed XML document.
bool IsWellFormed(const QByteArray &Text, QString *Error = nullptr);

// Transforms the XML document Text with the stylesheet file; false with the parser's or
// processor's message in *Error on any failure.
bool TransformWithFile(const QByteArray &Text, const QString &StylesheetFile, QByteArray &Output,
                       QString *Error = nullptr);

} // namespace LumoraXml
