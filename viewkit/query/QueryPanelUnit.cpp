/*
 * Creates the controls for all kinds of query field once, stacks them at fixed positions in one
 * row and shows just the set that fits the chosen field and operator. Choosing a field runs
 * fieldChanged, which hides the old set and, for kinds whose value controls depend on the
 * operator, goes on to operatorChanged. GetField turns the row into a query field object and
 * SetField loads one back, mostly by list index, so the option lists and the field catalogue must
 * keep their order. Helpers that change a box block its signals, so their callers run the
 * follow-up step themselves. InitLists has to come before SetField, because it fills the boxes.
 */
#include "viewkit/query/QueryPanelUnit.h"

#include "core/text/L2ValueListsUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Right edge of the add button: 648 + 25 = 673.
constexpr int kFullWidth = 673;
// Right edge of the text value edit: 280 + 265 = 545.
constexpr int kNarrowWidth = 545;

// Replaces the entries without firing currentIndexChanged, so a refill does not run fieldChanged
// or operatorChanged on a half-filled box. A box that gets at least one entry ends up on index 0,
// because a non-editable QComboBox selects the first item added to it.
void fill(QComboBox *Box, const QString &Options)
{
  const QSignalBlocker block(Box);
  Box->clear();
  Box->addItems(TQueryTextOptionValues::Lines(Options));
}

// Rebuilds the entries but keeps the selected index, so images can arrive after a choice was made.
// A box that was empty has index -1, and restoring that leaves it with no selection instead of the
// first entry. With fewer images than texts, the remaining entries get an empty icon.
void fillWithImages(QComboBox *Box, const QStringList &Texts, const QList<QPixmap> &Images)
{
  const QSignalBlocker block(Box);
  const int index = Box->currentIndex();
  Box->clear();
  for (int i = 0; i < Texts.size(); ++i)
    Box->addItem(i < Images.size() ? QIcon(Images.at(i)) : QIcon(), Texts.at(i));
  // The first image sets the icon size for the whole box, so the images of one list should share
  // one size.
  if (!Images.isEmpty())
    Box->setIconSize(Images.first().size());
  Box->setCurrentIndex(index);
}

// Leaves the control hidden: many controls share the same positions, and fieldChanged and
// operatorChanged decide which of them appear.
void place(QWidget *Control, int Left, int Width, int Height = 22)
{
  Control->setGeometry(Left, 1, Width, Height);
  Control->hide();
}

// Selects an entry silently; an index outside the list clears the selection. With 5 entries, 4 is
// selected, while 5 or 255 gives -1. Callers must update dependent controls themselves, as no
// signal goes out.
void choose(QComboBox *Box, int Index)
{
  const QSignalBlocker block(Box);
  Box->setCurrentIndex(Index >= 0 && Index < Box->count() ? Index : -1);
}

// Eleven entries, indexes 0 to 10; GetField stores the selected index itself as the rating value.
QStringList ratingTexts() { return QStringList(11, QString()); }

// Entry 0 gets a fixed caption in place of the listed one; the check keeps an empty list from
// being indexed.
QStringList qualityTexts()
{
  QStringList texts = TQueryTextOptionValues::Lines(TQualityTypeFields::GetListText());
  if (!texts.isEmpty())
    texts[0] = QStringLiteral("Undefined Quality");
  return texts;
}

QStringList obscureTexts() { return TQueryTextOptionValues::Lines(TObscureTypeFields::GetListText()); }

QStringList releaseTypeTexts() { return TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetReleaseTypes()); }

QLineEdit *makeTimeEdit(QWidget *Parent, int Left)
{
  auto *edit = new QLineEdit(Parent);
  // The mask demands digits and uses 0 as its blank character, so a cleared position shows as 0.
  // This is also why GetField reads displayText() and not text().
  edit->setInputMask(QStringLiteral("99:99:99;0"));
  edit->setText(QStringLiteral("000000"));
  place(edit, Left, 89);
  return edit;
}

} // namespace

QComboBox *TQueryPanel::makeBox(int Left, int Width)
{
  auto *box = new QComboBox(this);
  box->setEditable(false);
  place(box, Left, Width);
  return box;
}

TQueryPanel::TQueryPanel(QWidget *Parent) : QFrame(Parent)
{
  setFrameShape(QFrame::NoFrame);
  resize(kFullWidth, 24);

  FFieldBox = makeBox(0, 121);
  FFieldBox->setObjectName(QStringLiteral("FieldComboBox"));
  FTextOp = makeBox(128, 145);
  FTextValue = new QLineEdit(this);
  place(FTextValue, 280, 265);
  FNumberOp = makeBox(128, 145);
  // The limits are symmetric around zero and leave out the lowest 32-bit integer.
  const auto spin = [this](int Left) {
    auto *edit = new TVXASpinEditXP(this);
    edit->SetMinValue(-2147483647);
    edit->SetMaxValue(2147483647);
    place(edit, Left, 89);
    return edit;
  };
  FNumber1 = spin(280);
  FNumber2 = spin(400);
  FRatingOp = makeBox(128, 145);
  FRating1 = makeBox(280, 105);
  FRating2 = makeBox(416, 105);
  FQualityOp = makeBox(128, 145);
  FQuality1 = makeBox(280, 105);
  FQuality2 = makeBox(416, 105);
  FObscureOp = makeBox(128, 145);
  FObscure1 = makeBox(280, 105);
  FObscure2 = makeBox(416, 105);
  FDateOp = makeBox(128, 145);
  const auto dateEdit = [this](int Left) {
    auto *edit = new QDateEdit(QDate::currentDate(), this);
    edit->setCalendarPopup(true);
    place(edit, Left, 105);
    return edit;
  };
  FDate1 = dateEdit(280);
  FDate2 = dateEdit(416);
  FWeekday = makeBox(280, 105);
  FHourFrom = makeBox(280, 105);
  FHourTo = makeBox(416, 105);
  FPeriodComparison = makeBox(280, 105);
  FPeriod = makeBox(393, 105);
  FRelTypeOp = makeBox(128, 145);
  FRelType = makeBox(280, 150);
  FFormatOp = makeBox(128, 145);
  FFormat = makeBox(280, 150);
  FBoolean = makeBox(128, 145);
  FTimeOp = makeBox(128, 145);
  FTime1 = makeTimeEdit(this, 280);
  FTime2 = makeTimeEdit(this, 400);
  FSizeOp = makeBox(128, 145);
  FSize1 = spin(280);
  FSize2 = spin(400);
  FSizeUnit = makeBox(376, 49);
  // GetField stores the index in this list as the unit, so the order must stay as it is. The list
  // is filled here and not in InitLists; index 1, Kb, is the starting choice.
  FSizeUnit->addItems({QStringLiteral("B"), QStringLiteral("Kb"), QStringLiteral("MB"), QStringLiteral("GB")});
  FSizeUnit->setCurrentIndex(1);
  const auto range = [this](int Left) {
    auto *label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    place(label, Left, 9);
    return label;
  };
  FNumberRange = range(376);
  FTimeRange = range(376);
  FSizeRange = range(376);
  FRatingRange = range(392);
  FQualityRange = range(392);
  FObscureRange = range(392);
  FDateRange = range(392);
  FRowOperator = makeBox(553, 64);
  FRowOperator->setObjectName(QStringLiteral("RowOperatorComboBox"));
  FRemoveButton = new QPushButton(QStringLiteral("-"), this);
  FRemoveButton->setGeometry(623, 1, 25, 21);
  FAddButton = new QPushButton(QStringLiteral("+"), this);
  FAddButton->setGeometry(648, 1, 25, 21);

  // These two have to be shown explicitly, since place() hid them; InitLists later sets the row up
  // for the first field of the catalogue.
  FFieldBox->show();
  FTextOp->show();

  connect(FFieldBox, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(); });
  // The boolean box is left out because no other control depends on its choice. Each handler
  // captures its own kind, so operatorChanged knows which set to arrange.
  for (int kind : {int(qfkText), int(qfkValue), int(qfkRating), int(qfkQuality), int(qfkObscure), int(qfkDate),
                   int(qfkRelType), int(qfkFormat), int(qfkTime), int(qfkSize)})
    connect(OperatorBoxOf(kind), &QComboBox::currentIndexChanged, this, [this, kind] { operatorChanged(kind); });
  // Mirrors the user's choice into the value GetField reads. A cleared box counts as 0, and
  // changes made through choose() do not arrive here.
  connect(FRelType, &QComboBox::currentIndexChanged, this, [this](int Index) { FReleaseTypeIndex = qMax(0, Index); });
  connect(FAddButton, &QPushButton::clicked, this, [this] {
    if (!FDestroying)
      emit AddButtonClick();
  });
  connect(FRemoveButton, &QPushButton::clicked, this, [this] {
    if (!FDestroying)
      emit RemoveButtonClick();
  });
}

TQueryPanel::~TQueryPanel()
{
  FDestroying = true;
  // The child widgets are deleted by the base class destructor, when FChangeHandler is already
  // gone. Cutting the connection first keeps a late index change from running fieldChanged on a
  // half-destroyed panel.
  disconnect(FFieldBox, nullptr, this, nullptr);
}

// For a boolean field the value box doubles as the operator box, since its choice is stored as Op.
// Parentheses and unknown kinds have no box and give nullptr, so callers that may meet them must
// check.
QComboBox *TQueryPanel::OperatorBoxOf(int Kind) const
{
  switch (Kind) {
  case qfkText: return FTextOp;
  case qfkValue: return FNumberOp;
  case qfkRating: return FRatingOp;
  case qfkQuality: return FQualityOp;
  case qfkObscure: return FObscureOp;
  case qfkDate: return FDateOp;
  case qfkRelType: return FRelTypeOp;
  case qfkFormat: return FFormatOp;
  case qfkBoolean: return FBoolean;
  case qfkTime: return FTimeOp;
  case qfkSize: return FSizeOp;
  default: return nullptr;
  }
}

// Can run again, for example to reload the texts, but it resets the row: the field returns to the
// first entry, the filled operator boxes to theirs, and the row operator to no selection. Box
// entries are added in catalogue order, because GetFieldKind and GetField use the box index as a
// catalogue index.
void TQueryPanel::InitLists()
{
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  {
    const QSignalBlocker block(FFieldBox);
    FFieldBox->clear();
    for (int i = 0; i < catalogue.Count(); ++i)
      FFieldBox->addItem(catalogue.GetField(i).Caption);
  }
  fill(FTextOp, TQueryTextOptionValues::GetTextOperators());
  fill(FNumberOp, TQueryTextOptionValues::GetValueOperators());
  fill(FRatingOp, TQueryTextOptionValues::GetRatingOperators());
  fill(FQualityOp, TQueryTextOptionValues::GetRatingOperators());
  fill(FObscureOp, TQueryTextOptionValues::GetRatingOperators());
  fill(FDateOp, TQueryTextOptionValues::GetDateOperators());
  fill(FWeekday, TQueryTextOptionValues::GetWeekdays());
  fill(FHourFrom, TQueryTextOptionValues::GetHourStarts());
  fill(FHourTo, TQueryTextOptionValues::GetHourEnds());
  fill(FPeriodComparison, TQueryTextOptionValues::GetDateComparisons());
  fill(FPeriod, TQueryTextOptionValues::GetDatePeriods());
  fill(FRelTypeOp, TQueryTextOptionValues::GetReleaseTypeOperators());
  fill(FFormatOp, TQueryTextOptionValues::GetFormatOperators());
  fill(FFormat, TQueryTextOptionValues::GetFormats());
  fill(FBoolean, TQueryTextOptionValues::GetBooleanChoices());
  fill(FTimeOp, TQueryTextOptionValues::GetTimeOperators());
  fill(FSizeOp, TQueryTextOptionValues::GetSizeOperators());
  fill(FRowOperator, TQueryTextOptionValues::GetCombineOperators());
  // No selection marks a row operator nobody has chosen yet; SetOperatorVisible picks the first
  // entry when the box is first shown.
  choose(FRowOperator, -1);
  const QString separator = TQueryTextOptionValues::GetRangeSeparator();
  for (QLabel *label : {FNumberRange, FTimeRange, FSizeRange, FRatingRange, FQualityRange, FObscureRange, FDateRange})
    label->setText(separator);
  // Filled just once, so a second call keeps the rating images already set. The quality, obscure
  // and release type boxes below are refilled without images, so their image setters must be
  // called after InitLists.
  if (FRating1->count() == 0) {
    fillWithImages(FRating1, ratingTexts(), {});
    fillWithImages(FRating2, ratingTexts(), {});
  }
  fillWithImages(FQuality1, qualityTexts(), {});
  fillWithImages(FQuality2, qualityTexts(), {});
  fillWithImages(FObscure1, obscureTexts(), {});
  fillWithImages(FObscure2, obscureTexts(), {});
  fillWithImages(FRelType, releaseTypeTexts(), {});
  choose(FFieldBox, 0);
  // choose() blocked the signal, so the controls for the first field are arranged by this direct
  // call.
  fieldChanged();
}

void TQueryPanel::SetRatingImages(const QList<QPixmap> &Images)
{
  fillWithImages(FRating1, ratingTexts(), Images);
  fillWithImages(FRating2, ratingTexts(), Images);
}

void TQueryPanel::SetQualityImages(const QList<QPixmap> &Images)
{
  fillWithImages(FQuality1, qualityTexts(), Images);
  fillWithImages(FQuality2, qualityTexts(), Images);
}

void TQueryPanel::SetObscureImages(const QList<QPixmap> &Images)
{
  fillWithImages(FObscure1, obscureTexts(), Images);
  fillWithImages(FObscure2, obscureTexts(), Images);
}

void TQueryPanel::SetReleaseTypeImages(const QList<QPixmap> &Images)
{
  fillWithImages(FRelType, releaseTypeTexts(), Images);
}

void TQueryPanel::SetShowButtons(bool Value)
{
  FShowButtons = Value;
  FRemoveButton->setVisible(Value);
  FAddButton->setVisible(Value);
  resize(Value ? kFullWidth : kNarrowWidth, height());
}

// Parentheses are recognised by their caption before the catalogue is asked. An empty box or an
// index beyond the catalogue gives qfkNone, which fieldChanged takes as a sign to leave the
// controls alone.
int TQueryPanel::GetFieldKind() const
{
  const QString caption = FFieldBox->currentText();
  if (caption == QLatin1String("("))
    return qfkOpenPara;
  if (caption == QLatin1String(")"))
    return qfkClosePara;
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  const int index = FFieldBox->currentIndex();
  if (index < 0 || index >= catalogue.Count())
    return qfkNone;
  return catalogue.GetField(index).FieldType;
}

// A new value or operator control must be added to this list, or it stays visible over the
// controls of the next field. The row operator is not in it; fieldChanged hides that one
// separately.
void TQueryPanel::hideValueControls()
{
  for (QWidget *control : std::initializer_list<QWidget *>{
           FTextOp,      FTextValue,    FNumberOp,     FNumber1,   FNumber2,   FRatingOp, FRating1,
           FRating2,     FQualityOp,    FQuality1,     FQuality2,  FObscureOp, FObscure1, FObscure2,
           FDateOp,      FDate1,        FDate2,        FWeekday,   FHourFrom,  FHourTo,   FPeriodComparison,
           FPeriod,      FRelTypeOp,    FRelType,      FFormatOp,  FFormat,    FBoolean,  FTimeOp,
           FTime1,       FTime2,        FSizeOp,       FSize1,     FSize2,     FSizeUnit, FNumberRange,
           FRatingRange, FQualityRange, FObscureRange, FDateRange, FTimeRange, FSizeRange})
    control->hide();
}

void TQueryPanel::moveRowOperator(int Left) { FRowOperator->move(Left, FRowOperator->y()); }

// Hides the row operator too, so the owner has to call SetOperatorVisible(true) again after a
// change of field, including the one made by SetField.
void TQueryPanel::fieldChanged()
{
  const int kind = GetFieldKind();
  if (kind != qfkNone) {
    hideValueControls();
    FRowOperator->hide();
    switch (kind) {
    case qfkBoolean:
      FBoolean->show();
      moveRowOperator(280);
      break;
    // Keeps the format operator last chosen, unlike the default branch, which goes back to the
    // first operator.
    case qfkFormat:
      FFormatOp->show();
      FFormat->show();
      operatorChanged(kind);
      break;
    case qfkOpenPara:
    case qfkClosePara: break;
    // Kinds that land here need a box in OperatorBoxOf, as the pointer is used unchecked.
    // Selecting index 0 is silent, hence the direct call to operatorChanged.
    default: {
      QComboBox *box = OperatorBoxOf(kind);
      box->show();
      choose(box, 0);
      operatorChanged(kind);
      break;
    }
    }
  }
  // Runs for qfkNone as well, and during InitLists and SetField. Changes of operator or value do
  // not reach the handler.
  if (FChangeHandler)
    FChangeHandler();
}

// Compares raw positions in the operator lists, so reordering those lists in
// TQueryTextOptionValues means changing the numbers here. The row operator is moved to sit just
// right of the last visible control.
void TQueryPanel::operatorChanged(int Kind)
{
  QComboBox *box = OperatorBoxOf(Kind);
  const int op = box ? box->currentIndex() : -1;
  const auto show = [](std::initializer_list<QWidget *> Controls, bool Visible) {
    for (QWidget *control : Controls)
      control->setVisible(Visible);
  };
  switch (Kind) {
  case qfkText:
    FTextValue->setVisible(op >= 0 && op <= 5);
    // Operators 6 and 7 take no value, so the row operator moves into the free place at 280.
    // Otherwise it follows the edit: 280 + 265 + 8 = 553.
    moveRowOperator(op == 6 || op == 7 ? 280 : 553);
    break;
  case qfkValue:
  case qfkTime: {
    QWidget *first = Kind == qfkValue ? static_cast<QWidget *>(FNumber1) : FTime1;
    QWidget *second = Kind == qfkValue ? static_cast<QWidget *>(FNumber2) : FTime2;
    QWidget *range = Kind == qfkValue ? FNumberRange : FTimeRange;
    // Operators 5 and 6 need no number; the time operators have no such case. Index 4 is the
    // range, which shows both edits.
    const bool none = Kind == qfkValue && (op == 5 || op == 6);
    show({first}, !none);
    show({range, second}, op == 4);
    // One edit ends at 280 + 89 = 369, so the row operator goes to 377; with a range the second
    // ends at 400 + 89 = 489, which gives 497.
    moveRowOperator(none ? 280 : (op == 4 ? 497 : 377));
    break;
  }
  case qfkRating:
  case qfkQuality:
  case qfkObscure: {
    QComboBox *first = Kind == qfkRating ? FRating1 : (Kind == qfkQuality ? FQuality1 : FObscure1);
    QComboBox *second = Kind == qfkRating ? FRating2 : (Kind == qfkQuality ? FQuality2 : FObscure2);
    QLabel *range = Kind == qfkRating ? FRatingRange : (Kind == qfkQuality ? FQualityRange : FObscureRange);
    const bool none = op == 5 || op == 6;
    show({first}, !none);
    show({range, second}, op == 4);
    moveRowOperator(none ? 280 : (op == 4 ? 529 : 393));
    // The obscure boxes start without a selection, because fillWithImages restores -1. The box
    // that has just come into use gets entry 0, while an earlier choice is kept.
    if (Kind == qfkObscure && !none) {
      QComboBox *target = op == 4 ? second : first;
      if (target->currentIndex() < 0)
        choose(target, 0);
    }
    break;
  }
  case qfkSize:
    show({FSize1, FSizeUnit}, true);
    show({FSizeRange, FSize2}, op == 4);
    // The unit box and the range label share position 376. For a range the unit moves behind the
    // second number, to 400 + 89 + 7 = 496, and the row operator to 496 + 49 + 8 = 553.
    FSizeUnit->move(op == 4 ? 496 : 376, FSizeUnit->y());
    moveRowOperator(op == 4 ? 553 : 433);
    break;
  // Operators 0 to 4 compare with a date, 4 being a range; 5 and 6 take no value, 7 uses the
  // weekday, 8 an hour range and 9 a period with its comparison.
  case qfkDate:
    show({FDate1}, op >= 0 && op <= 4);
    show({FDateRange}, op == 4 || op == 8);
    show({FDate2}, op == 4);
    show({FWeekday}, op == 7);
    show({FHourFrom, FHourTo}, op == 8);
    show({FPeriodComparison, FPeriod}, op == 9);
    moveRowOperator(op == 5 || op == 6 ? 280 : (op == 4 || op == 8 ? 529 : (op == 9 ? 506 : 393)));
    break;
  case qfkRelType:
    FRelType->show();
    moveRowOperator(434);
    break;
  case qfkFormat: moveRowOperator(438); break;
  default: break;
  }
}

// Reads hidden controls too, so a second value is filled in even when the operator is not a range;
// it counts only together with operator 4. Gives nullptr when CreateQueryField makes no object for
// the kind. The casts below rely on that factory returning the class that belongs to the kind.
std::unique_ptr<TAbstractQueryField> TQueryPanel::GetField() const
{
  const int kind = GetFieldKind();
  std::unique_ptr<TAbstractQueryField> field = CreateQueryField(quint8(kind));
  if (!field)
    return nullptr;
  QComboBox *opBox = OperatorBoxOf(kind);
  // With no box or no selection, -1 becomes 255 in a quint8. When such a field is loaded again,
  // choose() finds 255 outside the list and clears the selection.
  const quint8 op = quint8(opBox ? opBox->currentIndex() : -1);
  switch (kind) {
  case qfkText: {
    auto &f = static_cast<TTextQueryField &>(*field);
    f.Op = op;
    f.Value = FTextValue->text();
    break;
  }
  case qfkValue: {
    auto &f = static_cast<TValueQueryField &>(*field);
    f.Op = op;
    f.Value1 = FNumber1->Value();
    f.Value2 = FNumber2->Value();
    break;
  }
  case qfkBoolean: static_cast<TBooleanQueryField &>(*field).Op = op; break;
  case qfkDate: {
    auto &f = static_cast<TDateQueryField &>(*field);
    f.Op = op;
    f.Value1 = TDateQueryField::DayNumber(FDate1->date());
    f.Value2 = TDateQueryField::DayNumber(FDate2->date());
    f.Weekday = FWeekday->currentIndex();
    f.HourFrom = FHourFrom->currentIndex();
    f.HourTo = FHourTo->currentIndex();
    f.Period = FPeriod->currentIndex();
    f.PeriodComparison = FPeriodComparison->currentIndex();
    break;
  }
  case qfkTime: {
    auto &f = static_cast<TTimeQueryField &>(*field);
    f.Op = op;
    // With 0 as the mask's blank character, text() would drop the zeros and turn 10:05:00 into
    // 1:5:, while displayText() keeps what is seen.
    f.Value1 = FTime1->displayText();
    f.Value2 = FTime2->displayText();
    break;
  }
  case qfkSize: {
    auto &f = static_cast<TSizeQueryField &>(*field);
    f.Op = op;
    f.Value1 = FSize1->Value();
    f.Value2 = FSize2->Value();
    f.Unit = quint8(qMax(0, FSizeUnit->currentIndex()));
    break;
  }
  case qfkRating:
  case qfkQuality:
  case qfkObscure: {
    QComboBox *first = kind == qfkRating ? FRating1 : (kind == qfkQuality ? FQuality1 : FObscure1);
    QComboBox *second = kind == qfkRating ? FRating2 : (kind == qfkQuality ? FQuality2 : FObscure2);
    const auto set = [&](auto &f) {
      f.Op = op;
      f.Value1 = first->currentIndex();
      f.Value2 = second->currentIndex();
    };
    if (kind == qfkRating)
      set(static_cast<TRatingQueryField &>(*field));
    else if (kind == qfkQuality)
      set(static_cast<TQualityQueryField &>(*field));
    else
      set(static_cast<TObscureQueryField &>(*field));
    break;
  }
  case qfkRelType: {
    auto &f = static_cast<TRelTypeQueryField &>(*field);
    f.Op = op;
    // Taken from the stored index and not from the box, which may have no selection; the stored
    // value is then still 0.
    f.Value1 = FReleaseTypeIndex;
    break;
  }
  case qfkFormat: {
    auto &f = static_cast<TFormatQueryField &>(*field);
    f.Op = op;
    f.FormatIndex = FFormat->currentIndex();
    break;
  }
  default: break;
  }
  field->Operator = GetOperator();
  const TQueryFieldDataController &catalogue = GetQueryFieldDataController();
  const int index = FFieldBox->currentIndex();
  // The name, not the index, identifies the field in the result, and SetField looks the row up by
  // it.
  field->FieldName = index >= 0 && index < catalogue.Count() ? catalogue.GetField(index).FieldName : QString();
  return field;
}

// The order matters: the field comes first, as fieldChanged resets the operator, then the
// operator, then the values. The change handler already runs inside fieldChanged, before the new
// operator and values are in place. Field.Kind must match the real class of Field, because the
// casts depend on it.
void TQueryPanel::SetField(const TAbstractQueryField &Field)
{
  choose(FFieldBox, GetQueryFieldDataController().IndexOfFieldName(Field.FieldName));
  fieldChanged();
  // The match is on the exact text, including case; a text not in the list clears the row
  // operator.
  choose(FRowOperator, FRowOperator->findText(Field.Operator, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  const int kind = Field.Kind;
  const auto setOp = [&](int Op) {
    if (QComboBox *box = OperatorBoxOf(kind)) {
      choose(box, Op);
      operatorChanged(kind);
    }
  };
  switch (kind) {
  case qfkText: {
    const auto &f = static_cast<const TTextQueryField &>(Field);
    setOp(f.Op);
    FTextValue->setText(f.Value);
    break;
  }
  case qfkValue: {
    const auto &f = static_cast<const TValueQueryField &>(Field);
    setOp(f.Op);
    FNumber1->SetValue(f.Value1);
    FNumber2->SetValue(f.Value2);
    break;
  }
  case qfkRating:
  case qfkQuality:
  case qfkObscure: {
    QComboBox *first = kind == qfkRating ? FRating1 : (kind == qfkQuality ? FQuality1 : FObscure1);
    QComboBox *second = kind == qfkRating ? FRating2 : (kind == qfkQuality ? FQuality2 : FObscure2);
    const auto put = [&](const auto &f) {
      // Has to precede the values: operatorChanged may put an empty obscure box on entry 0, and
      // the stored values must have the last word.
      setOp(f.Op);
      choose(first, f.Value1);
      choose(second, f.Value2);
    };
    if (kind == qfkRating)
      put(static_cast<const TRatingQueryField &>(Field));
    else if (kind == qfkQuality)
      put(static_cast<const TQualityQueryField &>(Field));
    else
      put(static_cast<const TObscureQueryField &>(Field));
    break;
  }
  case qfkDate: {
    const auto &f = static_cast<const TDateQueryField &>(Field);
    setOp(f.Op);
    FDate1->setDate(TDateQueryField::DateOfDay(f.Value1));
    FDate2->setDate(TDateQueryField::DateOfDay(f.Value2));
    choose(FWeekday, f.Weekday);
    choose(FHourFrom, f.HourFrom);
    choose(FHourTo, f.HourTo);
    choose(FPeriod, f.Period);
    choose(FPeriodComparison, f.PeriodComparison);
    break;
  }
  case qfkRelType: {
    const auto &f = static_cast<const TRelTypeQueryField &>(Field);
    setOp(f.Op);
    choose(FRelType, f.Value1);
    // choose() sends no signal, so the index GetField returns has to be set here as well.
    FReleaseTypeIndex = f.Value1;
    break;
  }
  case qfkBoolean: choose(FBoolean, static_cast<const TBooleanQueryField &>(Field).Op); break;
  case qfkTime: {
    const auto &f = static_cast<const TTimeQueryField &>(Field);
    setOp(f.Op);
    FTime1->setText(f.Value1);
    FTime2->setText(f.Value2);
    break;
  }
  case qfkSize: {
    const auto &f = static_cast<const TSizeQueryField &>(Field);
    setOp(f.Op);
    FSize1->SetValue(f.Value1);
    FSize2->SetValue(f.Value2);
    choose(FSizeUnit, f.Unit);
    break;
  }
  case qfkFormat: {
    const auto &f = static_cast<const TFormatQueryField &>(Field);
    setOp(f.Op);
    choose(FFormat, f.FormatIndex);
    break;
  }
  default: break;
  }
}

QString TQueryPanel::GetOperator() const { return FRowOperator->currentText(); }

// Showing the box for the first time selects entry 0, so GetOperator then returns a real operator.
// Hiding it keeps the selection, which GetOperator still reports.
void TQueryPanel::SetOperatorVisible(bool Visible)
{
  FRowOperator->setVisible(Visible);
  if (Visible && FRowOperator->currentIndex() < 0)
    choose(FRowOperator, 0);
}
