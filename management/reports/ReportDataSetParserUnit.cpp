/*
 * Turns the node tree of a template and a source of rows into report text. RenderChildren walks
 * the children of one node and hands each repeat block to one of three loops; two of them call it
 * again for their bodies, while the subtrack loop renders its children itself. All of them move
 * the same rows, so where a loop leaves the row position matters to its caller. In file mode the
 * text goes out piece by piece, and the order of the writes is the order of the report.
 */
#include "management/reports/ReportDataSetParserUnit.h"

#include <algorithm>
#include <memory>
#include <vector>

void TAbstractHTMLDataSetTemplateParser::resetCounter(const QString &Name)
{
  if (TCounterItem *counter = FindCounter(Name)) {
    counter->Count = 0;
    counter->Total = 0;
  }
}

void TAbstractHTMLDataSetTemplateParser::writeOutput(const QString &Text)
{
  if (!FOutput || Text.isEmpty())
    return;
  const QByteArray data = Text.toUtf8();
  // A short write counts as a failure too, so a report is not cut off unnoticed.
  if (FOutput->write(data) != data.size())
    throw EReportWriteError(FOutput->errorString().toStdString());
}

QString TAbstractHTMLDataSetTemplateParser::RenderChildren(const TReportNode &Node, std::vector<TLoopItem> *LoopItems,
                                                           TReportRows &Rows)
{
  const bool fileMode = !FPreviewMode && FOutput;
  QString text;
  for (const auto &child : Node.Children) {
    if (child->IsGroup()) {
      // The group may write to the output itself, so the text before it has to go out first;
      // otherwise it would land behind the group's text.
      if (fileMode) {
        writeOutput(text);
        text.clear();
      }
      if (child->Kind != rnkRepeatBegin) {
        text += RenderChildren(*child, LoopItems, Rows);
      } else if (child->LoopField == rlf_sub_tracks) {
        text += subtrackLoop(*child, Rows);
      } else if (IsLinear()) {
        std::vector<TLoopItem> none;
        text += controlBreakLoop(*child, LoopItems ? *LoopItems : none, Rows);
      } else {
        text += filteredLoop(*child, Rows);
      }
    } else if (child->Kind != rnkText) {
      text += GetCommandText(*child, Rows);
    } else if (child->FieldId != rftNone) {
      text += GetFieldValue(*child, Rows);
    } else if (child->Lines.size() == 1) {
      text += child->Lines.front();
    } else {
      text += child->Lines.join(QStringLiteral("\r\n"));
    }
  }
  if (fileMode) {
    writeOutput(text);
    return QString();
  }
  return text;
}

// Needs rows ordered by the enclosing loops' columns and then by this one. With the rows A/x, A/y,
// B/z, the inner loop renders x and y, stops on B because the outer value changed, and steps back
// to A/y. The outer loop's Next then lands on B/z, its next group.
QString TAbstractHTMLDataSetTemplateParser::controlBreakLoop(const TReportNode &Node, std::vector<TLoopItem> &LoopItems,
                                                             TReportRows &Rows)
{
  const QString column = GetLoopColumn(Node.LoopField);
  if (column.isEmpty())
    return RenderChildren(Node, &LoopItems, Rows);
  const TReportColumns &columns = Rows.Columns();
  const int index = columns.Find(column);
  LoopItems.push_back({column, Rows.Text(index)});
  const size_t level = LoopItems.size() - 1;
  std::vector<int> enclosing;
  for (size_t i = 0; i < level; ++i)
    enclosing.push_back(columns.Find(LoopItems[i].ColumnName));
  resetCounter(Node.Name);
  std::optional<QString> previous;
  QString text;
  const auto inGroup = [&] {
    for (size_t i = 0; i < level; ++i)
      if (Rows.Text(enclosing[i]) != LoopItems[i].Value)
        return false;
    return true;
  };
  while (!Rows.Eof() && inGroup()) {
    const QString value = Rows.Text(index);
    // Nested loops compare the rows with this value to find the end of the group, so it is set
    // before the children are rendered.
    LoopItems[level].Value = value;
    if (!previous || value != *previous) {
      if (TCounterItem *counter = FindCounter(Node.Name))
        ++counter->Count;
      text += RenderChildren(Node, &LoopItems, Rows);
    }
    Rows.Next();
    if (FPreviewMode)
      ++FPreviewRowCount;
    previous = value;
  }
  Rows.Prior();
  // The enclosing loop makes this step again and counts it then.
  if (FPreviewMode)
    --FPreviewRowCount;
  if (TCounterItem *counter = FindCounter(Node.Name))
    counter->Total = counter->Count;
  LoopItems.pop_back();
  return text;
}

// Sorts the rows and renders the body where the value differs, letter case aside, from the row
// before. The rows are left at their end; a sibling loop can still start over because Sort returns
// to the first row.
QString TAbstractHTMLDataSetTemplateParser::filteredLoop(const TReportNode &Node, TReportRows &Rows)
{
  const QString column = GetLoopColumn(Node.LoopField);
  if (column.isEmpty())
    return RenderChildren(Node, nullptr, Rows);
  auto *set = dynamic_cast<TReportRowSet *>(&Rows);
  if (!set)
    throw std::logic_error("A template with sibling loops needs rows that can be sorted");
  std::unique_ptr<TReportRowSet> clone = set->Clone();
  set->Sort(GetLoopSort(Node.LoopField, Node.Ascending));
  const bool grouping = Node.LoopField != rlf_track;
  const int index = set->Columns().Find(column);
  resetCounter(Node.Name);
  std::optional<QString> previous;
  QString text;
  while (!set->Eof()) {
    const QString value = set->Text(index);
    const QString upper = value.toUpper();
    if (!previous || upper != *previous) {
      if (TCounterItem *counter = FindCounter(Node.Name))
        ++counter->Count;
      if (grouping) {
        // The enclosing loops' filters stay in force: inside artist A, album x is filtered by both
        // values, so an album x of another artist stays out.
        std::vector<TReportRowSet::TFilterItem> filter = set->Filter();
        filter.push_back({index, value});
        clone->SetFilter(std::move(filter));
        text += RenderChildren(Node, nullptr, *clone);
      } else {
        text += RenderChildren(Node, nullptr, *set);
      }
      previous = upper;
    }
    set->Next();
  }
  if (TCounterItem *counter = FindCounter(Node.Name))
    counter->Total = counter->Count;
  return text;
}

QString TAbstractHTMLDataSetTemplateParser::subtrackLoop(const TReportNode &Node, TReportRows &Rows)
{
  // An empty, zero or negative value means that no subtracks are opened and the block gives no
  // text.
  if (ReportInteger(Rows.Text("mixmaster")) <= 0)
    return QString();
  resetCounter(Node.Name);
  std::unique_ptr<TReportRows> subtracks = OpenSubtracks(Rows);
  QString text;
  for (; !subtracks->Eof(); subtracks->Next()) {
    if (TCounterItem *counter = FindCounter(Node.Name))
      ++counter->Count;
    for (const auto &child : Node.Children) {
      // One block can mix two rows: subtrack tokens read the subtrack's row, the others the
      // track's.
      if (child->Kind == rnkText && child->FieldId != rftNone)
        text += GetFieldValue(*child, IsSubtrackToken(child->FieldId) ? *subtracks : Rows);
      else if (child->Kind == rnkText)
        text += child->Lines.join(QStringLiteral("\r\n"));
      else
        text += GetCommandText(*child, Rows);
    }
  }
  if (TCounterItem *counter = FindCounter(Node.Name))
    counter->Total = counter->Count;
  return text;
}
