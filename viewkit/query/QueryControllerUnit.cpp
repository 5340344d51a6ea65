/*
 * Holds the conditions of a query, turns them into a where clause or readable text, and reads and
 * writes them as XML templates. With a scroller widget each condition is an editable TQueryPanel
 * in FRows; without one they are plain field objects in FFields. conditions() hides that
 * difference, so rendering and saving work from one list of pointers in both modes. In visual mode
 * a change to the rows is followed by layoutRows, which numbers and places them, updates which
 * operators are visible and checks the parentheses. Owners learn of the outcome through
 * OnValidate, OnRowAdded and OnRowRemoved.
 */
#include "viewkit/query/QueryControllerUnit.h"

#include "core/text/FormatUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "viewkit/query/QueryPanelUnit.h"

#include <QFile>
#include <QPushButton>
#include <QXmlStreamReader>

namespace {

// A template element: what the reader keeps of the document.
struct TXmlElement
{
  // Text between elements is not kept; templates carry their data in attributes.
  QString Name;
  QXmlStreamAttributes Attributes;
  std::vector<TXmlElement> Children;

  bool Has(const char *Attribute) const { return Attributes.hasAttribute(QLatin1String(Attribute)); }
  QString Value(const char *Attribute) const { return Attributes.value(QLatin1String(Attribute)).toString(); }
  // A missing attribute is an error that ends the load, and the message names the row and the
  // attribute.
  QString Required(const char *Attribute) const
  {
    if (!Has(Attribute))
      throw EQueryTemplateError(QStringLiteral("The template row <%1> has no attribute \"%2\".")
                                    .arg(Name, QLatin1String(Attribute))
                                    .toStdString());
    return Value(Attribute);
  }
  // Throws if the attribute is missing, but text that is not a number reads as 0, as toInt does.
  int Number(const char *Attribute) const { return Required(Attribute).toInt(); }
  // Missing is returned only when the attribute is absent; one that is present but not a number
  // still gives 0.
  int Optional(const char *Attribute, int Missing) const { return Has(Attribute) ? Value(Attribute).toInt() : Missing; }
};

// Templates are files users share: a document type declaration (and with it every entity it could
// declare) makes the file unreadable, and nothing outside the file is ever fetched.
bool readDocument(const QString &FileName, TXmlElement &Root)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QXmlStreamReader reader(&file);
  // The path from the root to the element being read. The pointers lead into the Children vectors,
  // which may move their contents as they grow. That is no problem here: only the innermost open
  // element gains children, and earlier siblings that could move have already been closed and
  // popped.
  std::vector<TXmlElement *> open;
  bool seenRoot = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::DTD: return false;
    case QXmlStreamReader::StartElement: {
      TXmlElement element{reader.name().toString(), reader.attributes(), {}};
      if (open.empty()) {
        if (seenRoot)
          return false;
        seenRoot = true;
        Root = std::move(element);
        open.push_back(&Root);
      } else {
        open.back()->Children.push_back(std::move(element));
        open.push_back(&open.back()->Children.back());
      }
      break;
    }
    case QXmlStreamReader::EndElement: open.pop_back(); break;
    default: break;
    }
  }
  // Root may be partly filled when the result is false, so callers must not use it then.
  return seenRoot && !reader.hasError();
}

// A template because these field types have members of the same names; one body serves all five
// without needing a common base for them.
template <typename Field> void readTwoValues(Field &F, const TXmlElement &Row, quint8 Op)
{
  F.Op = Op;
  F.Value1 = Row.Number("value1");
  F.Value2 = Row.Number("value2");
}

// A condition from a template row; nullptr for a row of an unknown kind or on a field the
// catalogue does not know (its name would otherwise become a column of the SQL).
std::unique_ptr<TAbstractQueryField> readRow(const TXmlElement &Row, int Combine)
{
  // Throws when the type is missing, whereas an unknown type yields nullptr. LoadFromFile treats
  // these differently: the first aborts the load, the second does not.
  const int kind = Row.Required("type").toInt();
  std::unique_ptr<TAbstractQueryField> field = CreateQueryField(quint8(kind));
  if (!field)
    return nullptr;
  // A row without an operator of its own takes the one derived from the template's combine value.
  field->Operator = Row.Has("operator") ? Row.Value("operator") : TQueryController::CombineToOperator(Combine);
  // Parentheses have neither name nor argument and are not in the catalogue, so they return before
  // any of that is required.
  if (kind == qfkOpenPara || kind == qfkClosePara) {
    field->FieldName = kind == qfkOpenPara ? QStringLiteral("(") : QStringLiteral(")");
    return field;
  }
  field->FieldName = Row.Required("name");
  const quint8 op = quint8(Row.Number("argument"));
  // The casts rely on CreateQueryField returning the class that belongs to the kind.
  switch (kind) {
  case qfkText: {
    auto &f = static_cast<TTextQueryField &>(*field);
    f.Op = op;
    f.Value = Row.Required("value");
    break;
  }
  case qfkValue: readTwoValues(static_cast<TValueQueryField &>(*field), Row, op); break;
  case qfkRating: readTwoValues(static_cast<TRatingQueryField &>(*field), Row, op); break;
  case qfkRelType: readTwoValues(static_cast<TRelTypeQueryField &>(*field), Row, op); break;
  case qfkQuality: readTwoValues(static_cast<TQualityQueryField &>(*field), Row, op); break;
  case qfkObscure: readTwoValues(static_cast<TObscureQueryField &>(*field), Row, op); break;
  case qfkBoolean: static_cast<TBooleanQueryField &>(*field).Op = op; break;
  case qfkDate: {
    auto &f = static_cast<TDateQueryField &>(*field);
    f.Op = op;
    f.Value1 = Row.Number("value1");
    f.Value2 = Row.Number("value2");
    // -1 marks a part the template does not give, which keeps it apart from a stored 0.
    f.Weekday = Row.Optional("value3", -1);
    f.HourFrom = Row.Optional("value4", -1);
    f.HourTo = Row.Optional("value5", -1);
    f.Period = Row.Optional("value6", -1);
    f.PeriodComparison = Row.Optional("special-arg", -1);
    break;
  }
  case qfkTime: {
    auto &f = static_cast<TTimeQueryField &>(*field);
    f.Op = op;
    f.Value1 = Row.Required("value1");
    f.Value2 = Row.Required("value2");
    break;
  }
  case qfkSize: {
    auto &f = static_cast<TSizeQueryField &>(*field);
    f.Op = op;
    f.Value1 = Row.Number("value1");
    f.Value2 = Row.Number("value2");
    f.Unit = quint8(Row.Number("unit"));
    break;
  }
  case qfkFormat: {
    auto &f = static_cast<TFormatQueryField &>(*field);
    f.Op = op;
    f.FormatIndex = Row.Number("value1");
    break;
  }
  default: break;
  }
  // Checked after the attributes were read, so a row that lacks a required attribute throws even
  // if its field is unknown.
  if (GetQueryFieldDataController().IndexOfFieldName(field->FieldName) < 0)
    return nullptr;
  return field;
}

} // namespace

// Whether a scroller is passed decides the mode for the controller's whole life. A visual query
// starts with three rows; OnValidate cannot be set yet, so an owner has to call UpdateOperators
// afterwards to hear the first check.
TQueryController::TQueryController(QWidget *ScrollerFrame, const QList<QPixmap> &ObscureImages,
                                   const QList<QPixmap> &QualityImages, const QList<QPixmap> &RatingImages,
                                   const QList<QPixmap> &ReleaseTypeImages)
    : FObscureImages(ObscureImages), FQualityImages(QualityImages), FRatingImages(RatingImages),
      FReleaseTypeImages(ReleaseTypeImages), FScrollerFrame(ScrollerFrame), FVisual(ScrollerFrame != nullptr)
{
  // Removing a row waits 50 ms. The request comes from a signal of the row itself, and deleting
  // the row at once would destroy the sender in the middle of its own signal.
  FDeleteTimer.setInterval(50);
  FDeleteTimer.setSingleShot(true);
  connect(&FDeleteTimer, &QTimer::timeout, this, &TQueryController::removePendingRow);
  if (FVisual) {
    AddRow(-1);
    AddRow(0);
    AddRow(1);
    layoutRows();
  }
}

// Rows are also children of the scroller widget, so the controller must be destroyed before that
// widget; otherwise FRows would point to rows that are already gone.
TQueryController::~TQueryController()
{
  FDeleteTimer.stop();
  clearRows();
}

// Empties both forms of the query. It does not cancel a pending removal, so callers stop the timer
// first.
void TQueryController::clearRows()
{
  for (TQueryPanel *row : FRows)
    delete row;
  FRows.clear();
  FFields.clear();
}

// ---- Rendering

TQueryController::TRendered TQueryController::conditions() const
{
  // Owned keeps the objects that the panels create for this call, and Rows points to them or to
  // FFields. The pointers are therefore good only while the result lives and the query is
  // unchanged. A row without a field stays in as a null pointer, so positions match the rows.
  TRendered rendered;
  if (FVisual) {
    for (TQueryPanel *row : FRows) {
      rendered.Owned.push_back(row->GetField());
      rendered.Rows.push_back(rendered.Owned.back().get());
    }
  } else {
    for (const auto &field : FFields)
      rendered.Rows.push_back(field.get());
  }
  return rendered;
}

// Only rows that render take part: an operator is written only when a rendered row follows that
// is not a closing parenthesis, so no operator is ever left without a condition behind it.
QString TQueryController::join(const TRendered &Rendered, const std::vector<QString> &Pieces, const QString &Before,
                               const QString &After) const
{
  // Pieces must run parallel to Rendered.Rows. With the rows "(", a with AND, ")" with OR, and b,
  // the result is "(a) OR b" when Before and After are spaces: nothing follows "(", the AND is
  // dropped before ")", and the OR stays.
  QString result;
  const size_t count = Pieces.size();
  for (size_t i = 0; i < count; ++i) {
    if (Pieces[i].isEmpty())
      continue;
    result += Pieces[i];
    // Never null here: a row without a field has an empty piece and was skipped above.
    const TAbstractQueryField *row = Rendered.Rows[i];
    if (row->Kind == qfkOpenPara)
      continue;
    // Skips rows that render to nothing. If the middle one of three conditions is empty, the first
    // one's operator links it to the third, and the middle one's operator is lost.
    size_t next = i + 1;
    while (next < count && Pieces[next].isEmpty())
      ++next;
    if (next < count && Rendered.Rows[next]->Kind != qfkClosePara && !row->Operator.isEmpty())
      result += Before + row->Operator + After;
  }
  return result;
}

// A row that gives no SQL still adds an empty piece, because join needs one piece per row.
QString TQueryController::WhereClause(const TQueryDialect &Dialect, bool Subtracks) const
{
  const TRendered rendered = conditions();
  std::vector<QString> pieces;
  for (const TAbstractQueryField *row : rendered.Rows) {
    QString piece;
    if (row) {
      const bool parenthesis = row->Kind == qfkOpenPara || row->Kind == qfkClosePara;
      // For sub-tracks, a visual query drops conditions on fields that sub-tracks do not have,
      // while parentheses stay. A query without panels leaves that matter to the field's own SQL.
      if (Subtracks && FVisual && !parenthesis && !TQueryFieldHelper::IsSubtrackField(row->FieldName))
        piece.clear();
      else
        piece = row->SQL(Dialect, Subtracks);
    }
    pieces.push_back(piece);
  }
  return join(rendered, pieces, {}, {});
}

// The same joining as for SQL, but with captions and with spaces around the operators. SaveToFile
// stores this text as the template's help text.
void TQueryController::GetQueryText(QString &Text) const
{
  const TRendered rendered = conditions();
  std::vector<QString> pieces;
  for (const TAbstractQueryField *row : rendered.Rows)
    pieces.push_back(row ? row->Caption() : QString());
  Text = join(rendered, pieces, QStringLiteral(" "), QStringLiteral(" "));
}

// Takes the field over and destroys it on return. A null field leaves Text as it was.
void TQueryController::GetFieldSQL(std::unique_ptr<TAbstractQueryField> Field, QString &Text)
{
  if (Field)
    Field->GetSQL(Text);
}

void TQueryController::GetFieldCaption(std::unique_ptr<TAbstractQueryField> Field, QString &Text)
{
  if (Field)
    Field->GetCaption(Text);
}

// ---- Template files

QStringList TQueryController::templateLines(const QString &Id, const QString &Description,
                                            const QString &HelpText) const
{
  // The order counts: LoadFromFile finds combine, subtracks and fields by position (1, 2 and 3),
  // not by name. The fields element is left open, so each caller adds its rows and then closes
  // both fields and template. Passing both strings to one arg call keeps a "%1" typed into a
  // description from being replaced.
  return {QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
          QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"1\">")
              .arg(Id, TVXAClassHelper::XMLEncode(Description)),
          QStringLiteral("<helptext content=\"%1\"/>").arg(TVXAClassHelper::XMLEncode(HelpText)),
          QStringLiteral("<combine value=\"0\"/>"),
          QStringLiteral("<subtracks value=\"%1\"/>").arg(FSubtracks ? QStringLiteral("-1") : QStringLiteral("0")),
          QStringLiteral("<fields>")};
}

namespace {

void writeLines(const QString &FileName, const QStringList &Lines)
{
  // XMLEncode leaves only ASCII in the lines, so the declared ISO-8859-1 holds.
  const QByteArray data = (Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
  // A failed write is reported as an exception, so a save that returns has written the file.
  if (!LumoraFileOps::ReplaceFileContents(FileName, data))
    throw std::runtime_error(QStringLiteral("Cannot create file \"%1\".").arg(FileName).toStdString());
}

} // namespace

// Works from the current rows, so in visual mode it writes what the panels hold at this moment.
// Parentheses are not checked here; that is left to the caller.
void TQueryController::SaveToFile(const QString &FileName, const QString &Description, bool IsSmartPlaylist,
                                  const TQueryLimiter &Limiter) const
{
  QString help;
  GetQueryText(help);
  QStringList lines = templateLines(
      QLatin1String(IsSmartPlaylist ? kSmartPlaylistTemplateId : kAdvancedSearchTemplateId), Description, help);
  const TRendered rendered = conditions();
  for (const TAbstractQueryField *row : rendered.Rows) {
    QString xml;
    if (row)
      row->GetXML(xml);
    // Rows that produce no XML are left out, so the file may hold fewer rows than the editor
    // shows.
    if (!xml.isEmpty())
      lines << xml;
  }
  // The limiter has to be the fifth element, right after fields, because that is where loading
  // looks for it.
  lines << QStringLiteral("</fields>") << QString()
        << QStringLiteral("<limiter type=\"%1\" value=\"%2\" select-by=\"%3\" use=\"%4\"/>")
               .arg(Limiter.Kind)
               .arg(Limiter.Value)
               .arg(Limiter.SelectBy)
               .arg(Limiter.Use ? 1 : 0)
        << QStringLiteral("</template>");
  writeLines(FileName, lines);
}

// Row is inserted as it stands, so it must be finished XML with its values already encoded. No
// limiter is written, and loading such a file gives kind 0, value 0 and an unused limiter.
void TQueryController::SaveAutoStoredQuery(const QString &FileName, const QString &Description,
                                           const QString &Row) const
{
  QStringList lines =
      templateLines(QLatin1String(kSmartPlaylistTemplateId), Description, QStringLiteral("AutoStored Query"));
  if (!Row.isEmpty())
    lines << Row;
  lines << QStringLiteral("</fields>") << QString() << QStringLiteral("</template>");
  writeLines(FileName, lines);
}

// An unreadable file leaves the rows, the description and Limiter untouched, though FFileName
// already names it. Once the document has been read the old rows are dropped, so an exception
// after that point leaves the controller without them.
void TQueryController::LoadFromFile(const QString &FileName, TQueryLimiter &Limiter)
{
  FFileName = FileName;
  TXmlElement root;
  if (!readDocument(FileName, root))
    return;
  // A pending removal refers to a row by its index. Left running, it would remove the row that
  // takes that index in the new query.
  FDeleteTimer.stop();
  FPendingDeleteRow = -1;
  clearRows();
  if (root.Has("description"))
    FDescription = root.Value("description");
  const auto &children = root.Children;
  // A template that stops before the combine element is an error in the editor; without panels it
  // simply gives a query with no conditions.
  if (children.size() < 2) {
    if (FVisual)
      throw EQueryTemplateError("The template has no combine element.");
    return;
  }
  const int combine = children[1].Value("value").toInt();
  if (children.size() < 4)
    throw EQueryTemplateError("The template has no sub-track switch or no fields.");
  // Anything other than "0" switches sub-tracks on, which fits the "-1" that saving writes.
  FSubtracks = children[2].Value("value") != QLatin1String("0");
  const TXmlElement &rows = children[3];
  for (const TXmlElement &element : rows.Children) {
    std::unique_ptr<TAbstractQueryField> field = readRow(element, combine);
    if (!FVisual) {
      if (field)
        FFields.push_back(std::move(field));
      continue;
    }
    // readRow returns nullptr for two reasons, and creating a field from the type alone tells them
    // apart. If that works, the kind is known but the field is not, and the row is skipped. If
    // not, the kind is unknown and a row with its default content is shown in its place.
    if (!field && CreateQueryField(quint8(element.Value("type").toInt())))
      continue; // a field the catalogue does not know
    TQueryPanel *row = AddRow(-1);
    layoutRows();
    if (field)
      row->SetField(*field);
  }
  // A template without rows still gets one text row, so the user has something to edit.
  if (FVisual && rows.Children.empty()) {
    TTextQueryField empty;
    empty.Operator = CombineToOperator(combine);
    AddRow(-1)->SetField(empty);
  }
  if (FVisual)
    layoutRows();
  // These are the values for a template without a limiter. SelectBy is not reset and keeps what
  // the caller passed in.
  Limiter.Kind = 0;
  Limiter.Value = 0;
  Limiter.Use = false;
  if (children.size() > 4 && children[4].Name == QLatin1String("limiter")) {
    const TXmlElement &limiter = children[4];
    Limiter.Kind = quint8(limiter.Number("type"));
    Limiter.Value = limiter.Number("value");
    Limiter.Use = limiter.Number("use") == 1;
    Limiter.SelectBy = quint8(limiter.Number("select-by"));
  }
}

// ---- Visual rows

TQueryPanel *TQueryController::AddRow(int Index)
{
  // Needs the scroller, so it is for visual queries. A negative Index, or one not below the count,
  // appends; any other inserts before the row now at that place. Following rows are not moved, so
  // callers finish with layoutRows.
  const int count = RowCount();
  FScrollerFrame->setFixedHeight(24 * (count + 1));
  auto *row = new TQueryPanel();
  row->hide();
  row->SetObscureImages(FObscureImages);
  row->SetQualityImages(FQualityImages);
  row->SetRatingImages(FRatingImages);
  row->SetReleaseTypeImages(FReleaseTypeImages);
  row->setParent(FScrollerFrame);
  row->setGeometry(8, Index < 0 ? 0 : 24 * Index, row->width(), 24);
  // The handler looks the row up by pointer because its index changes as others are added or
  // removed. A click on row 1 inserts the new one at 2.
  connect(row, &TQueryPanel::AddButtonClick, this, [this, row] {
    const auto it = std::find(FRows.begin(), FRows.end(), row);
    if (it == FRows.end())
      return;
    AddRow(int(it - FRows.begin()) + 1);
    layoutRows();
    if (OnRowAdded)
      OnRowAdded(this);
  });
  connect(row, &TQueryPanel::RemoveButtonClick, this, [this, row] {
    const auto it = std::find(FRows.begin(), FRows.end(), row);
    if (it == FRows.end())
      return;
    // Only notes the row and starts the timer; removePendingRow does the work once the signal has
    // ended.
    FPendingDeleteRow = int(it - FRows.begin());
    FDeleteTimer.start();
  });
  row->SetChangeHandler([this] { UpdateOperators(); });
  // The row was hidden while it was set up and given its parent, so it has to be shown explicitly.
  row->show();
  row->InitLists();
  if (Index < 0 || Index >= count)
    FRows.push_back(row);
  else
    FRows.insert(FRows.begin() + Index, row);
  return row;
}

void TQueryController::removePendingRow()
{
  FDeleteTimer.stop();
  if (FPendingDeleteRow < 0 || FPendingDeleteRow >= RowCount())
    return;
  TQueryPanel *row = FRows[size_t(FPendingDeleteRow)];
  // Taken out of the list before it is deleted, so nothing that walks FRows can meet a dead
  // pointer.
  FRows.erase(FRows.begin() + FPendingDeleteRow);
  delete row;
  FPendingDeleteRow = -1;
  layoutRows();
  // Fired after the layout, so an owner that asks for RowCount gets the new number.
  if (OnRowRemoved)
    OnRowRemoved(this);
}

// Brings positions, tags, tab order, remove buttons and the height of the area in line with FRows.
// It must follow every change to the list.
void TQueryController::layoutRows()
{
  QWidget *previous = nullptr;
  for (size_t i = 0; i < FRows.size(); ++i) {
    TQueryPanel *row = FRows[i];
    row->move(8, int(24 * i));
    row->setProperty("tag", int(i));
    if (previous)
      QWidget::setTabOrder(previous, row);
    previous = row;
  }
  // The last remaining row cannot be removed, so the editor always keeps one to work with.
  if (!FRows.empty())
    FRows.front()->RemoveButton()->setEnabled(FRows.size() > 1);
  // A row that was alone had its button disabled; when another is inserted above it, this enables
  // it again.
  for (size_t i = 1; i < FRows.size(); ++i)
    FRows[i]->RemoveButton()->setEnabled(true);
  FScrollerFrame->setFixedHeight(24 * RowCount());
  UpdateOperators();
}

// Shows an operator where join would write one, judging by neighbouring rows. For "(", a, ")", b
// the first two are hidden and the third is shown; the last row is not touched. If the following
// row has no field, the operator stays as it was.
void TQueryController::UpdateOperators()
{
  if (!FVisual)
    return;
  if (RowCount() >= 2) {
    for (int i = 0; i + 1 < RowCount(); ++i) {
      const auto current = FRows[size_t(i)]->GetField();
      const auto next = FRows[size_t(i) + 1]->GetField();
      if (!current || current->Kind == qfkOpenPara)
        FRows[size_t(i)]->SetOperatorVisible(false);
      else if (!next)
        continue;
      else
        FRows[size_t(i)]->SetOperatorVisible(next->Kind != qfkClosePara);
    }
  }
  // A lone parenthesis row is a fault too, so the check runs whatever the number of rows.
  checkParentheses();
}

// Counts up for "(" and down for ")". A total of zero is not enough: ")" followed by "(" is caught
// at the first row, where the depth falls to -1, and reported as row 1. A "(" that is never closed
// leaves a depth above 0 and gets the general message.
void TQueryController::checkParentheses()
{
  int depth = 0;
  QString message;
  for (int i = 0; i < RowCount(); ++i) {
    const int kind = FRows[size_t(i)]->GetFieldKind();
    if (kind == qfkOpenPara)
      ++depth;
    else if (kind == qfkClosePara)
      --depth;
    if (depth < 0) {
      message = Format(QueryBuilderString(21), {i + 1});
      break;
    }
  }
  if (message.isEmpty() && depth != 0)
    message = QueryBuilderString(22);
  // OnValidate is called after each check, with an empty message when all is well, so an owner can
  // take back an earlier error.
  FHasError = !message.isEmpty();
  if (OnValidate)
    OnValidate(message);
}
