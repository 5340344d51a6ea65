#pragma once

// Renders a now-playing document ("ear.xml" and the names that replace it) through one stylesheet
// of a now-playing template into an HTML page of the output folder.

#include <QString>

class TEARRenderClass
{
public:
  TEARRenderClass(const QString &XSLFile, const QString &Charset, const QString &OutputFolder);

  // The page is Prefix + a new GUID + ".html" in the output folder, starting with the charset
  // META line. False with ErrorText (naming the file and what is wrong) when the document or the
  // stylesheet could not be read or the page not written; PageFile is then empty.
  bool RenderFileToTempHTML(const QString &XmlFile, QString &PageFile, const QString &Prefix = QStringLiteral("ear_"),
                            QString *ErrorText = nullptr) const;

  // The same into the page file given.
  bool RenderFile(const QString &XmlFile, const QString &PageFile, QString *ErrorText = nullptr) const;

  const QString &XSLFile() const { return FXSLFile; }

private:
  QString FXSLFile;
  QString FCharset;
  QString FOutputFolder;
};
