#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// XSL transformations over libxslt. A stylesheet is loaded from its file, so that its imports
// resolve beside it; while it runs it may read files below its own folder only, and it has no
// network access and writes nothing.
namespace LumoraXml {

// Makes libxml2 ready and makes every parse of the process refuse external entities and DTDs;
// each parse here calls it, and the program calls it once on the main thread before any worker.
void InitializeParser();

// True when Text is a well-formed XML document.
bool IsWellFormed(const QByteArray &Text, QString *Error = nullptr);

// Transforms the XML document Text with the stylesheet file; false with the parser's or
// processor's message in *Error on any failure.
bool TransformWithFile(const QByteArray &Text, const QString &StylesheetFile, QByteArray &Output,
                       QString *Error = nullptr);

// Why a parameterised transformation failed. Number, Line and Column are libxml2's (0 when the
// failure has none); FileNotFound is set when the stylesheet file is missing.
struct TXslError
{
  int Number = 0;
  QString Reason;
  int Line = 0;
  int Column = 0;
  bool FileNotFound = false;
  bool InputInvalid = false; // the XML document itself does not parse
  bool Stopped = false;
};

// Named string parameters: each value is passed as a string, never read as an XPath expression.
using TXslParameters = QList<QPair<QString, QString>>;

// As above, with parameters, the result decoded from the stylesheet's output encoding; Stop is
// asked between the steps and ends the transformation without output when it answers true.
bool TransformWithFile(const QByteArray &Text, const QString &StylesheetFile, const TXslParameters &Parameters,
                       QString &Output, TXslError &Error, const std::function<bool()> &Stop = {});

} // namespace LumoraXml
