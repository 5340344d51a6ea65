/*
 * Runs one row of a filter form: a field list, an operator list fitting the field's kind, and an
 * editor for the value. Choosing a field leads through fieldChanged to operatorChanged, and these
 * two decide which widgets of the row are shown. GetQueryField turns the row into a query field
 * object, GetCondition turns that into SQL, and SetQueryField puts such an object back into the
 * row. The lists of fields and operators are empty until Init has run, so it has to come before
 * any of these. Filling or choosing in code blocks the lists' signals, so the code that does it
 * calls the handlers itself.
 */
#include "browser/filters/VXAFilterControlUnit.h"

#include "core/text/L2ValueListsUnit.h"
#include "platform/xml/XmlDocument.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using TListGetter = QString (*)();

// One operator list: where its lines come from and whether it may be shortened. The table below is
// indexed by TOperatorList, so a new list needs a row at the same position here and in
// kOperatorNames.
struct TOperatorListRow
{
  // Returns all the lines in one string, which TQueryTextOptionValues::Lines splits. It is called
  // on each Init, not once at start-up.
  TListGetter Options;
  bool DropsFifth; // Init may remove its fifth entry
};

// In the order of TVXAFilterControl::TOperatorList.
const TOperatorListRow kOperatorLists[] = {
    {&TQueryTextOptionValues::GetTextOperators, false},
    {&TQueryTextOptionValues::GetValueOperators, true},
    {&TQueryTextOptionValues::GetFilterRatingOperators, true},
    {&TQueryTextOptionValues::GetFilterRatingOperators, true},
    {&TQueryTextOptionValues::GetFilterRatingOperators, true},
    {&TQueryTextOptionValues::GetFilterReleaseTypeOperators, false},
    {&TQueryTextOptionValues::GetFormatOperators, false},
    {&TQueryTextOptionValues::GetFilterTimeOperators, true},
    {&TQueryTextOptionValues::GetFilterSizeOperators, true},
};

// Object names of the operator boxes, read by the same index as kOperatorLists.
const char *const kOperatorNames[] = {"TextOperators",    "NumberOperators",     "RatingOperators",
                                      "QualityOperators", "PopularityOperators", "ReleaseTypeOperators",
                                      "FormatOperators",  "TimeOperators",       "SizeOperators"};

// Replaces the lines of a box and keeps the chosen position, not the chosen text. A position past
// the new end becomes no choice: with entry 5 chosen and four new lines the index ends at -1.
// Lines beyond the last picture get an empty icon, and surplus pictures are ignored.
void Fill(QComboBox *Box, const QStringList &Lines, const QList<QPixmap> &Images = {})
{
  const QSignalBlocker block(Box);
  // Has to be read before clear(), which drops the current index.
  const int index = Box->currentIndex();
  Box->clear();
  for (int i = 0; i < Lines.size(); ++i)
    Box->addItem(i < Images.size() ? QIcon(Images.at(i)) : QIcon(), Lines.at(i));
  if (!Images.isEmpty())
    Box->setIconSize(Images.first().size());
  // Also undoes Qt's own choice: adding the first item to an empty box makes it current, so a box
  // that had no choice is put back to -1 here.
  Box->setCurrentIndex(index < Box->count() ? index : -1);
}

// Sets the index without a signal; anything out of range, -1 included, clears the choice. Callers
// that need the row to follow must call fieldChanged or operatorChanged afterwards.
void Choose(QComboBox *Box, int Index)
{
  const QSignalBlocker block(Box);
  Box->setCurrentIndex(Index >= 0 && Index < Box->count() ? Index : -1);
}

// Without pictures the stars are written out.
QStringList RatingLines(bool WithImages)
{
  QStringList lines;
  // Eleven entries in steps of half a star, so the index counts half stars: entry 7 reads "3.5
  // stars". With pictures the lines are empty but still eleven, because Fill adds one item per
  // line, not per picture.
  for (int half = 0; half <= 10; ++half)
    lines << (WithImages ? QString() : QStringLiteral("%1 stars").arg(half / 2.0));
  return lines;
}

QStringList QualityLines()
{
  QStringList lines = TQueryTextOptionValues::Lines(TQualityTypeFields::GetListText());
  // An empty list has no first line to rename.
  if (!lines.isEmpty())
    lines[0] = QStringLiteral("Undefined Quality");
  return lines;
}

QComboBox *MakeList(QWidget *Parent, const char *Name)
{
  auto *box = new QComboBox(Parent);
  box->setObjectName(QLatin1String(Name));
  box->setEditable(false);
  return box;
}

} // namespace

TVXAFilterControl::TVXAFilterControl(QWidget *Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("VXAFilterControl"));
  resize(256, 47);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  FFieldList = MakeList(this, "FieldList");
  layout->addWidget(FFieldList);
  auto *row = new QHBoxLayout();
  row->setSpacing(4);
  layout->addLayout(row);
  for (int i = 0; i < olCount; ++i) {
    FOperators[i] = MakeList(this, kOperatorNames[i]);
    FOperators[i]->setFixedWidth(110);
    row->addWidget(FOperators[i]);
    const auto list = TOperatorList(i);
    // The list is captured by value, so each box reports its own position in FOperators.
    connect(FOperators[i], &QComboBox::currentIndexChanged, this, [this, list] { operatorChanged(list); });
  }
  FBoolean = MakeList(this, "BooleanList");
  FBoolean->setFixedWidth(110);
  row->addWidget(FBoolean);
  FText = new QLineEdit(this);
  FText->setObjectName(QStringLiteral("TextBox"));
  FNumber = new TVXASpinEditXP(this);
  FNumber->setObjectName(QStringLiteral("NumberBox"));
  FTime = new QLineEdit(this);
  FTime->setObjectName(QStringLiteral("TimeBox"));
  // The mask takes two digits each for three parts and shows unfilled places as 0, so an untouched
  // box displays 00:00:00.
  FTime->setInputMask(QStringLiteral("99:99:99;0"));
  FSize = new TVXASpinEditXP(this);
  FSize->setObjectName(QStringLiteral("SizeBox"));
  FUnit = MakeList(this, "UnitList");
  FUnit->setFixedWidth(49);
  for (int unit = 0; unit < 4; ++unit)
    FUnit->addItem(TQueryFieldHelper::GetUnitName(unit));
  // The second unit is the starting choice. Reset does not restore it, so a unit picked later
  // stays until it is changed or a size field is loaded.
  FUnit->setCurrentIndex(1);
  FUnit->installEventFilter(this);
  FRating = MakeList(this, "RatingPicker");
  FQuality = MakeList(this, "QualityPicker");
  FPopularity = MakeList(this, "PopularityPicker");
  FReleaseType = MakeList(this, "ReleaseTypePicker");
  FFormat = MakeList(this, "FormatList");
  for (QWidget *editor : std::initializer_list<QWidget *>{FText, FNumber, FTime, FSize, FRating, FQuality, FPopularity,
                                                          FReleaseType, FFormat})
    row->addWidget(editor, 1);
  row->addWidget(FUnit);
  FText->installEventFilter(this);
  connect(FFieldList, &QComboBox::currentIndexChanged, this, [this] {
    if (!FDestroying)
      fieldChanged();
  });
  // With no field chosen yet, the field list is the one widget of the row left to show.
  hideEditors();
}

// The child widgets are deleted by the QWidget base destructor, after the members of this class
// are gone. Cutting the connection first keeps a late signal of the field list from running
// fieldChanged on a half-destroyed object.
TVXAFilterControl::~TVXAFilterControl()
{
  FDestroying = true;
  FFieldList->disconnect(this);
}

// Fills the lists and resets the row, which also calls FOnChange. It may be called again, for
// instance to switch the fifth operator on or off, since each operator list is built anew from its
// source.
void TVXAFilterControl::Init(bool DropFifthOperator)
{
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  {
    const QSignalBlocker block(FFieldList);
    FFieldList->clear();
    // Entries keep the catalogue's order with the unlisted fields left out. SetQueryField relies
    // on this when it turns a filter position into an entry of this list.
    for (int i = 0; i < catalogue.Count(); ++i)
      if (catalogue.GetField(i).InFilterList)
        FFieldList->addItem(catalogue.GetField(i).Caption);
  }
  for (int i = 0; i < olCount; ++i) {
    QStringList lines = TQueryTextOptionValues::Lines(kOperatorLists[i].Options());
    // The fifth entry is the one at index 4, so a list of four lines or fewer is left whole.
    if (DropFifthOperator && kOperatorLists[i].DropsFifth && lines.size() > 4)
      lines.removeAt(4);
    Fill(FOperators[i], lines);
  }
  Fill(FBoolean, TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetBooleanChoices()));
  // Filled only when empty, here and for the next three pickers, so that pictures given to
  // SetImages before Init are not replaced by plain text.
  if (FRating->count() == 0)
    Fill(FRating, RatingLines(false));
  if (FQuality->count() == 0)
    Fill(FQuality, QualityLines());
  if (FPopularity->count() == 0)
    Fill(FPopularity, TQueryTextOptionValues::Lines(TObscureTypeFields::GetListText()));
  if (FReleaseType->count() == 0)
    Fill(FReleaseType, TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetReleaseTypes()));
  Fill(FFormat, TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetFormats()));
  Reset();
}

// Refills the pickers with icons while their chosen positions stay. An empty list of pictures
// leaves its picker as it is, so a caller can set just some of them.
void TVXAFilterControl::SetImages(const QList<QPixmap> &Rating, const QList<QPixmap> &Quality,
                                  const QList<QPixmap> &Popularity, const QList<QPixmap> &ReleaseType)
{
  if (!Rating.isEmpty())
    Fill(FRating, RatingLines(true), Rating);
  if (!Quality.isEmpty())
    Fill(FQuality, QualityLines(), Quality);
  if (!Popularity.isEmpty())
    Fill(FPopularity, TQueryTextOptionValues::Lines(TObscureTypeFields::GetListText()), Popularity);
  if (!ReleaseType.isEmpty())
    Fill(FReleaseType, TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetReleaseTypes()), ReleaseType);
}

// Goes back to the first field and, through fieldChanged, to its first operator. What was typed or
// picked in the value editors is kept.
void TVXAFilterControl::Reset()
{
  Choose(FFieldList, 0);
  // Called by hand because Choose blocks the signal that would have led here.
  fieldChanged();
}

// Looks the kind up by the caption shown, so captions have to be unique among the catalogue's
// fields. With no choice or an unknown caption the result is qfkNone, which makes fieldChanged
// hide the editors and GetQueryField return null.
int TVXAFilterControl::GetFieldType() const
{
  if (FFieldList->currentIndex() < 0)
    return qfkNone;
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  const int index = catalogue.IndexOfCaption(FFieldList->currentText());
  return index < 0 ? int(qfkNone) : int(catalogue.GetField(index).FieldType);
}

// Turns a position in an operator list into the code stored in a query field. Numbers, ratings,
// qualities and popularities have no entry for code 4: entries 0 to 3 stand for themselves, entry
// 4 gives 5 and entry 5 gives 6. Times and sizes know just 0 to 3, and anything else becomes 0.
// The remaining lists use the position itself.
int TVXAFilterControl::OperatorCode(TOperatorList List, int Entry)
{
  switch (List) {
  case olNumber: return Entry >= 0 && Entry <= 3 ? Entry : Entry == 4 ? 5 : Entry == 5 ? 6 : 0;
  case olRating:
  case olQuality:
  case olPopularity: return Entry >= 0 && Entry <= 3 ? Entry : Entry == 5 ? 6 : 5;
  case olTime:
  case olSize: return Entry >= 0 && Entry <= 3 ? Entry : 0;
  default: return Entry;
  }
}

// Codes that have no entry fall back to the first one in the number, rating, quality and
// popularity lists. A number code 6 goes to entry 5, which OperatorCode turns into 6 again, while
// code 4 ends at entry 0. The other lists pass the code on, and Choose clears the choice when it
// lies past the end.
int TVXAFilterControl::OperatorEntry(TOperatorList List, int Code)
{
  switch (List) {
  case olNumber:
    // The inverse of OperatorCode, so that a stored "is empty" shows as it was chosen.
    return Code >= 0 && Code <= 3 ? Code : Code == 5 ? 4 : Code == 6 ? 5 : 0;
  case olRating:
  case olQuality:
  case olPopularity: return Code >= 1 && Code <= 3 ? Code : Code == 5 ? 4 : Code == 6 ? 5 : 0;
  default: return Code;
  }
}

int TVXAFilterControl::chosenOperator(TOperatorList List) const
{
  return OperatorCode(List, FOperators[List]->currentIndex());
}

QWidget *TVXAFilterControl::valueEditor(TOperatorList List) const
{
  switch (List) {
  case olText: return FText;
  case olNumber: return FNumber;
  case olRating: return FRating;
  case olQuality: return FQuality;
  case olPopularity: return FPopularity;
  case olReleaseType: return FReleaseType;
  case olFormat: return FFormat;
  case olTime: return FTime;
  case olSize: return FSize;
  default: return nullptr;
  }
}

// Hiding the operator lists also switches operatorChanged off for them, since it ignores a hidden
// list.
void TVXAFilterControl::hideEditors()
{
  for (QComboBox *list : FOperators)
    list->hide();
  for (QWidget *editor : std::initializer_list<QWidget *>{FBoolean, FText, FNumber, FTime, FSize, FUnit, FRating,
                                                          FQuality, FPopularity, FReleaseType, FFormat})
    editor->hide();
}

// Rebuilds the row for the chosen field: hide everything, show the operator list of the field's
// kind at its first entry, then let operatorChanged show the editor.
void TVXAFilterControl::fieldChanged()
{
  const int type = GetFieldType();
  const auto showList = [this](TOperatorList List) {
    // Must come before operatorChanged, which returns at once for a list that is still hidden.
    FOperators[List]->show();
    if (List != olFormat)
      Choose(FOperators[List], 0);
    operatorChanged(List);
  };
  switch (type) {
  case qfkText:
    hideEditors();
    showList(olText);
    break;
  case qfkValue:
    hideEditors();
    showList(olNumber);
    // The quality is one digit up to 5.
    if (FFieldList->currentText() == QLatin1String("Quality")) {
      // The number editor is shared by all fields of this kind, so the other branch has to replace
      // these limits when a different field is chosen.
      FNumber->SetMaxLength(1);
      FNumber->SetMaxValue(5);
    } else {
      FNumber->SetMaxLength(0);
      FNumber->SetMaxValue(0);
    }
    break;
  case qfkBoolean:
    hideEditors();
    FBoolean->show();
    Choose(FBoolean, 0);
    break;
  case qfkTime:
    hideEditors();
    showList(olTime);
    break;
  case qfkSize:
    hideEditors();
    showList(olSize);
    break;
  case qfkRating:
    hideEditors();
    showList(olRating);
    break;
  case qfkRelType:
    hideEditors();
    showList(olReleaseType);
    break;
  case qfkQuality:
    hideEditors();
    showList(olQuality);
    break;
  case qfkObscure:
    hideEditors();
    showList(olPopularity);
    break;
  case qfkFormat:
    hideEditors();
    // The format row bypasses showList: its operator stays where it was instead of going to the
    // first entry, and the editor is shown whatever the operator is.
    FOperators[olFormat]->show();
    FFormat->show();
    break;
  case qfkNone: hideEditors(); break;
  default: break; // kinds without editors here (dates) leave the row as it is
  }
  // Reports a change of field, not of operator or value. During SetQueryField it runs before the
  // loaded operator and value are in place, so a callback that reads the row then gets the first
  // operator and the old value.
  if (FOnChange)
    FOnChange();
}

// Shows or hides the value editor to suit the operator. Codes not handled in a branch leave the
// editor as it was.
void TVXAFilterControl::operatorChanged(TOperatorList List)
{
  // isHidden tells whether this list itself was hidden. isVisible would also be false while the
  // window is not yet shown, and the row could then not be set up beforehand.
  if (FOperators[List]->isHidden())
    return;
  const int code = chosenOperator(List);
  QWidget *editor = valueEditor(List);
  switch (List) {
  case olText: editor->setVisible(code <= 5); break;
  case olNumber:
  case olRating:
  case olQuality:
  case olTime:
    // Codes up to 3 compare with a value. Codes 5 and 6 take none, so the editor goes;
    // chosenOperator never gives these codes for times.
    if (code <= 3)
      editor->show();
    else if (List != olTime && (code == 5 || code == 6))
      editor->hide();
    break;
  case olPopularity:
    if (code <= 3) {
      editor->show();
      // Gives the picker a choice when it first appears, since Fill leaves a new one at -1.
      if (FPopularity->currentIndex() < 0)
        Choose(FPopularity, 0);
    } else if (code == 5 || code == 6) {
      editor->hide();
    }
    break;
  case olReleaseType:
  case olFormat:
    if (code == 0 || code == 1)
      editor->show();
    break;
  case olSize:
    if (code <= 3) {
      FSize->show();
      FUnit->show();
    }
    break;
  default: break;
  }
}

// Gives an empty condition when the field has no editors here or the field object finds itself not
// valid, so a half-filled row adds no SQL.
TSqlCondition TVXAFilterControl::GetCondition() const
{
  const std::unique_ptr<TAbstractQueryField> field = GetQueryField();
  if (!field || !field->IsValid())
    return {};
  return TSqlCondition(field->SQL(TQueryDialect::Current()));
}

// Builds a new field object from the widgets, owned by the caller, or null for kinds without
// editors.
std::unique_ptr<TAbstractQueryField> TVXAFilterControl::GetQueryField() const
{
  const int type = GetFieldType();
  std::unique_ptr<TAbstractQueryField> field;
  // The row has one editor for the value, so Value1 is filled and Value2 keeps its default. The
  // parameter is auto because it serves several field classes.
  const auto twoValues = [](auto &F, int Op, int Value) {
    F.Op = quint8(Op);
    F.Value1 = Value;
  };
  switch (type) {
  case qfkText: {
    auto text = std::make_unique<TTextQueryField>();
    text->Op = quint8(chosenOperator(olText));
    text->Value = FText->text();
    field = std::move(text);
    break;
  }
  case qfkValue: {
    auto value = std::make_unique<TValueQueryField>();
    twoValues(*value, chosenOperator(olNumber), FNumber->Value());
    field = std::move(value);
    break;
  }
  case qfkBoolean: {
    auto flag = std::make_unique<TBooleanQueryField>();
    // A box without a choice has index -1, which as quint8 would become 255; qMax makes it the
    // first entry. The same guard is used for the other pickers below.
    flag->Op = quint8(qMax(0, FBoolean->currentIndex()));
    field = std::move(flag);
    break;
  }
  case qfkTime: {
    auto time = std::make_unique<TTimeQueryField>();
    time->Op = quint8(chosenOperator(olTime));
    // displayText keeps the zeros. With 0 as the mask's blank character, text() would drop them
    // and return ":3:25" for 00:03:25.
    time->Value1 = FTime->displayText();
    field = std::move(time);
    break;
  }
  case qfkSize: {
    auto size = std::make_unique<TSizeQueryField>();
    size->Op = quint8(chosenOperator(olSize));
    size->Value1 = FSize->Value();
    size->Unit = quint8(qMax(0, FUnit->currentIndex()));
    field = std::move(size);
    break;
  }
  case qfkRating: {
    auto rating = std::make_unique<TRatingQueryField>();
    twoValues(*rating, chosenOperator(olRating), qMax(0, FRating->currentIndex()));
    field = std::move(rating);
    break;
  }
  case qfkQuality: {
    auto quality = std::make_unique<TQualityQueryField>();
    twoValues(*quality, chosenOperator(olQuality), qMax(0, FQuality->currentIndex()));
    field = std::move(quality);
    break;
  }
  case qfkObscure: {
    auto popularity = std::make_unique<TObscureQueryField>();
    twoValues(*popularity, chosenOperator(olPopularity), qMax(0, FPopularity->currentIndex()));
    field = std::move(popularity);
    break;
  }
  case qfkRelType: {
    auto release = std::make_unique<TRelTypeQueryField>();
    twoValues(*release, chosenOperator(olReleaseType), qMax(0, FReleaseType->currentIndex()));
    field = std::move(release);
    break;
  }
  case qfkFormat: {
    auto format = std::make_unique<TFormatQueryField>();
    format->Op = quint8(qMax(0, chosenOperator(olFormat)));
    format->FormatIndex = qMax(0, FFormat->currentIndex());
    field = std::move(format);
    break;
  }
  // Leaves before the field name is set, as there is no object to set it on.
  default: return nullptr;
  }
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  const int index = catalogue.IndexOfCaption(FFieldList->currentText());
  // The field's own name is stored rather than the caption, and SetQueryField finds the entry by
  // that name.
  field->FieldName = index < 0 ? QString() : catalogue.GetField(index).FieldName;
  return field;
}

// Shows a stored condition. The field's name picks the entry and the widgets shown, while the
// class of the object decides which operator and value are filled, so the two have to agree.
void TVXAFilterControl::SetQueryField(const TAbstractQueryField &Field)
{
  // The position counts from 1 and the list from 0. A position of 0 gives -1, which clears the
  // choice, hides the editors and ends the method below.
  const int entry = GetQueryFieldDataController().GetFilterFieldPosition(Field.FieldName) - 1;
  Choose(FFieldList, entry);
  // Has to run before the operator is set, because it puts the operator list back to its first
  // entry.
  fieldChanged();
  if (entry < 0)
    return;
  const auto choose = [this](TOperatorList List, int Code) {
    // Query fields hold codes, not positions, so the code is translated first: a rating with code
    // 5 selects entry 4.
    Choose(FOperators[List], OperatorEntry(List, Code));
    operatorChanged(List);
  };
  if (const auto *text = dynamic_cast<const TTextQueryField *>(&Field)) {
    choose(olText, text->Op);
    FText->setText(text->Value);
  } else if (const auto *value = dynamic_cast<const TValueQueryField *>(&Field)) {
    choose(olNumber, value->Op);
    FNumber->SetValue(value->Value1);
  } else if (const auto *flag = dynamic_cast<const TBooleanQueryField *>(&Field)) {
    Choose(FBoolean, flag->Op);
  } else if (const auto *time = dynamic_cast<const TTimeQueryField *>(&Field)) {
    choose(olTime, time->Op);
    FTime->setText(time->Value1);
  } else if (const auto *size = dynamic_cast<const TSizeQueryField *>(&Field)) {
    choose(olSize, size->Op);
    FSize->SetValue(size->Value1);
    Choose(FUnit, size->Unit);
  } else if (const auto *rating = dynamic_cast<const TRatingQueryField *>(&Field)) {
    choose(olRating, rating->Op);
    Choose(FRating, rating->Value1);
  } else if (const auto *quality = dynamic_cast<const TQualityQueryField *>(&Field)) {
    choose(olQuality, quality->Op);
    Choose(FQuality, quality->Value1);
  } else if (const auto *popularity = dynamic_cast<const TObscureQueryField *>(&Field)) {
    choose(olPopularity, popularity->Op);
    Choose(FPopularity, popularity->Value1);
  } else if (const auto *release = dynamic_cast<const TRelTypeQueryField *>(&Field)) {
    choose(olReleaseType, release->Op);
    Choose(FReleaseType, release->Value1);
  } else if (const auto *format = dynamic_cast<const TFormatQueryField *>(&Field)) {
    choose(olFormat, format->Op);
    Choose(FFormat, format->FormatIndex);
  }
}

// Reads the first condition of a template into the row. A file that cannot be loaded or lacks the
// fourth child raises std::runtime_error before the row is touched. Init must have filled the
// field list, or the name is found but no entry can be chosen.
void TVXAFilterControl::LoadFromQueryFile(const QString &FileName)
{
  LumoraXml::TXmlDocument document;
  QString error;
  if (!document.LoadFromFile(FileName, &error))
    throw std::runtime_error(error.toStdString());
  const LumoraXml::TXmlElement root = document.Root();
  // The template's fourth child holds the conditions; the first of them is shown.
  const LumoraXml::TXmlElement fields = root.ChildElement(3);
  if (root.IsNull() || fields.IsNull())
    throw std::runtime_error(QStringLiteral("%1: the file is not a query template").arg(FileName).toStdString());
  const LumoraXml::TXmlElement row = fields.ChildElement(0);
  // A template without conditions is accepted and leaves the row as it was.
  if (row.IsNull())
    return;
  const int type = row.IntAttribute(QStringLiteral("type"), 0);
  const int argument = row.IntAttribute(QStringLiteral("argument"), 0);
  const auto number = [&row](const char *Name) { return row.IntAttribute(QLatin1String(Name), 0); };
  std::unique_ptr<TAbstractQueryField> field;
  // Takes over the new object, fills it and hands it to field. Value2 is read as well, though
  // SetQueryField shows just Value1.
  const auto twoValues = [&](auto Field) {
    Field->Op = quint8(argument);
    Field->Value1 = number("value1");
    Field->Value2 = number("value2");
    field = std::move(Field);
  };
  switch (type) {
  case qfkText: {
    auto text = std::make_unique<TTextQueryField>();
    text->Op = quint8(argument);
    text->Value = row.Attribute(QStringLiteral("value"));
    field = std::move(text);
    break;
  }
  case qfkValue: twoValues(std::make_unique<TValueQueryField>()); break;
  case qfkRating: twoValues(std::make_unique<TRatingQueryField>()); break;
  case qfkRelType: twoValues(std::make_unique<TRelTypeQueryField>()); break;
  case qfkQuality: twoValues(std::make_unique<TQualityQueryField>()); break;
  case qfkObscure: twoValues(std::make_unique<TObscureQueryField>()); break;
  case qfkBoolean: {
    auto flag = std::make_unique<TBooleanQueryField>();
    flag->Op = quint8(argument);
    field = std::move(flag);
    break;
  }
  case qfkTime: {
    auto time = std::make_unique<TTimeQueryField>();
    time->Op = quint8(argument);
    time->Value1 = row.Attribute(QStringLiteral("value1"));
    time->Value2 = row.Attribute(QStringLiteral("value2"));
    field = std::move(time);
    break;
  }
  case qfkSize: {
    auto size = std::make_unique<TSizeQueryField>();
    size->Op = quint8(argument);
    size->Value1 = number("value1");
    size->Value2 = number("value2");
    size->Unit = quint8(number("unit"));
    field = std::move(size);
    break;
  }
  case qfkFormat: {
    auto format = std::make_unique<TFormatQueryField>();
    format->Op = quint8(argument);
    format->FormatIndex = number("value1");
    field = std::move(format);
    break;
  }
  // Leaves the row unchanged, and returns before field is used while still null.
  default: return; // dates and other kinds have no editors here
  }
  field->FieldName = row.Attribute(QStringLiteral("name"));
  SetQueryField(*field);
}

// The index counts half stars, so 7 means 3.5; it is -1 when nothing is chosen.
int TVXAFilterControl::RatingIndex() const { return FRating->currentIndex(); }
// Moves the picker alone: the field, the operator and FOnChange are not involved, and an index out
// of range clears the choice.
void TVXAFilterControl::SetRatingIndex(int Index) { Choose(FRating, Index); }
int TVXAFilterControl::RelTypeIndex() const { return FReleaseType->currentIndex(); }
void TVXAFilterControl::SetRelTypeIndex(int Index) { Choose(FReleaseType, Index); }

// Calls FOnEnter when Return or Enter is released in the text box or the unit list, the two
// widgets this filter is installed on. The event is not swallowed; it goes on to the base class
// and then to the widget.
bool TVXAFilterControl::eventFilter(QObject *Watched, QEvent *Event)
{
  if ((Watched == FUnit || Watched == FText) && Event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FOnEnter)
      FOnEnter();
  }
  return QWidget::eventFilter(Watched, Event);
}
