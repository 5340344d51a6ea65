#pragma once

// Reports from a parsed template: the walk of the node tree against rows (repeated blocks as
// control-break loops over ordered rows, or as loops over sorted and filtered copies of the rows
// when the template has sibling loops), and the collection database's binding: the main query,
// the columns of the loop fields and tokens, the token values and the report file (in
// ReportDataSetParserCollection.cpp). The rows themselves are in ReportRowsUnit.

#include "management/reports/ReportRowsUnit.h"
#include "management/reports/ReportTemplateParserUnit.h"

#include <QHash>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QIODevice;
class TAdoConnection;

// The report file could not take the text (raised by writeOutput).
class EReportWriteError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

class TAbstractHTMLDataSetTemplateParser : public TAbstractHTMLTemplateParser
{
public:
  using TAbstractHTMLTemplateParser::TAbstractHTMLTemplateParser;

  // The text of a node's children (for a whole report, the root's); in file mode it is written to
  // the output as it is made and the result is empty.
  QString RenderChildren(const TReportNode &Node, std::vector<TLoopItem> *LoopItems, TReportRows &Rows);
  int PreviewRowCount() const { return FPreviewRowCount; }

  // The preview stops after this many rows.
  static constexpr int kPreviewRowLimit = 500;

protected:
  virtual QString GetFieldValue(const TReportNode &Node, TReportRows &Rows) = 0;
  virtual QString GetCommandText(const TReportNode &Node, TReportRows &Rows) = 0;
  virtual QString GetFieldColumn(quint8 FieldId) const = 0;
  virtual QString GetLoopColumn(quint8 LoopField) const = 0;
  virtual QString GetLoopOrderBy(quint8 LoopField, bool Ascending) const = 0;
  virtual QString GetLoopSort(quint8 LoopField, bool Ascending) const = 0;
  // The subtracks of the current track.
  virtual std::unique_ptr<TReportRows> OpenSubtracks(TReportRows &Track) = 0;
  // True for the tokens that a subtrack block reads from the subtrack's row.
  virtual bool IsSubtrackToken(quint8 FieldId) const = 0;

  void resetCounter(const QString &Name);
  // Writes to the open output; raises std::runtime_error when the file cannot take the text.
  void writeOutput(const QString &Text);

  QIODevice *FOutput = nullptr;

private:
  QString controlBreakLoop(const TReportNode &Node, std::vector<TLoopItem> &LoopItems, TReportRows &Rows);
  QString filteredLoop(const TReportNode &Node, TReportRows &Rows);
  QString subtrackLoop(const TReportNode &Node, TReportRows &Rows);
};

// The report of the collection database for one template.
class TMLWDBTemplateParser : public TAbstractHTMLDataSetTemplateParser
{
public:
  TMLWDBTemplateParser(const QString &TemplateFileName, TAdoConnection &Connection, QWidget *Host = nullptr,
                       const TReportFolders &Folders = {});

  // The report of the tracks that WhereClause (empty, or a whole "WHERE ..." clause) selects; in
  // preview mode Text is the report. Database errors pass to the caller.
  void RenderReport(const QString &WhereClause, QString &Text);
  // Writes the report into FileName, which gets the template's extension; the file is replaced only
  // when the report is complete. False, after telling the user, when it cannot be written.
  bool WriteReport(const QString &WhereClause, QString &Text, QString &FileName);
  QString GetOrderByClause() const;
  // The statement of the main query.
  QString MainQuery(const QString &WhereClause) const;
  // The statement of a preview: the main query's first rows, ties in the order the tracks were added.
  QString PreviewQuery(const QString &WhereClause) const;
  // The columns of the main query that the template's loops and tokens read.
  QStringList ColumnsRead() const;
  QString GetAlbumPicture(qint64 DetailId);

  static QString WithExtensionOf(const QString &FileName, const QString &TemplateFileName);
  static const char *const kWriteErrorMessage;

protected:
  QString GetFieldValue(const TReportNode &Node, TReportRows &Rows) override;
  QString GetCommandText(const TReportNode &Node, TReportRows &Rows) override;
  QString GetFieldColumn(quint8 FieldId) const override;
  QString GetLoopColumn(quint8 LoopField) const override;
  QString GetLoopOrderBy(quint8 LoopField, bool Ascending) const override;
  QString GetLoopSort(quint8 LoopField, bool Ascending) const override;
  std::unique_ptr<TReportRows> OpenSubtracks(TReportRows &Track) override;
  bool IsSubtrackToken(quint8 FieldId) const override;

private:
  QString queryOrderedBy(const QString &WhereClause, const QString &OrderBy) const;
  QString tagPictures(TReportRows &Rows);
  QString fileOf(TReportRows &Rows) const;

  TAdoConnection &FConnection;
  // Album pictures already saved during this report, by album id.
  QHash<qint64, QString> FAlbumPictures;
};
