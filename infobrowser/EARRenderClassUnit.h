#pragma once

// Renders a now-playing or summary document through one stylesheet of a template into an HTML page
// of the output folder. The stylesheet gets the template's folder, the collapsed or expanded state
// of the page's sections (Preferences "state_" + section, stored by the pages through the checked
// SetCollapsedState of window.external) and the style's colours.

#include <QList>
#include <QPair>
#include <QString>

class TEARRenderClass
{
public:
  using TParameters = QList<QPair<QString, QString>>;

  // Parameters: what AddParameters passes; by default read now (settings and style).
  TEARRenderClass(const QString &XSLFile, const QString &Charset, const QString &OutputFolder);
  TEARRenderClass(const QString &XSLFile, const QString &Charset, const QString &OutputFolder, TParameters Parameters);

  // The page is Prefix (empty: "ear_") + a new braced GUID + ".html" in the output folder,
  // starting with the charset META line. False with ErrorText (naming the file and what is wrong)
  // when the document or the stylesheet could not be loaded or the page not written; PageFile is
  // then empty.
  bool RenderFileToTempHTML(const QString &XmlFile, QString &PageFile, const QString &Prefix = QStringLiteral("ear_"),
                            QString *ErrorText = nullptr) const;
  // The same into the page file given.
  bool RenderFile(const QString &XmlFile, const QString &PageFile, QString *ErrorText = nullptr) const;
  // An XML text instead of a file; an empty text is the document "<noalbum></noalbum>".
  bool RenderTextToFile(const QString &XmlText, const QString &PageFile, QString *ErrorText = nullptr) const;

  // The error of the last document that could not be loaded, as HTML; a later load that works
  // leaves it as it is.
  const QString &ErrorText() const { return FErrorText; }
  const QString &XSLFile() const { return FXSLFile; }
  // The stylesheet's folder, ending with "/".
  const QString &TemplatePath() const { return FTemplatePath; }

  // template_path, template_path_escaped, the eighteen section states, the style's parameters.
  const TParameters &Parameters() const { return FParameters; }
  static TParameters CurrentParameters(const QString &TemplatePath);
  static void AddStyleParameters(TParameters &Parameters);
  // Backslashes doubled and "'" written "\'", for the stylesheets' script texts.
  static QString EscapeTemplatePath(const QString &Path);

  // The text of a document that could not be loaded. Number 0x800C0006 (a missing file) adds how
  // to set it right.
  static QString LoadErrorText(const QString &Document, int Number, const QString &Reason, int Line, int Column,
                               const QString &Caption);
  static constexpr int kFileNotFoundError = int(0x800C0006);

private:
  bool render(const QByteArray &Document, const QString &DocumentName, const QString &Caption, const QString &PageFile,
              QString *ErrorText) const;

  QString FXSLFile;
  QString FCharset;
  QString FOutputFolder;
  QString FTemplatePath;
  TParameters FParameters;
  mutable QString FErrorText;
};
