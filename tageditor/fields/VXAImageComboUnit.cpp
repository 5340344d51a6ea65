/*
 * Presents a fixed choice as a combo whose items each carry a caption, an integer code and, if the
 * image list has one at that code, an icon. Callers may work by index or by code, but the
 * reference is kept as an index. FLoading separates the code's own changes of the selection from
 * those that must raise OnComboChange.
 */
#include "tageditor/fields/VXAImageComboUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>

#include <algorithm>

TVXAImageCombo::TVXAImageCombo(QWidget *Parent) : TVXAFieldControl(Parent, {true, true}, 22)
{
  FCombo = new QComboBox(this);
  AttachEditor(FCombo, 22);
  connect(FCombo, &QComboBox::currentIndexChanged, this, [this] {
    if (FLoading)
      return;
    FChanged = FCombo->currentIndex() != FReference;
    emit OnComboChange();
    UpdateStateColor();
  });
  UpdateStateColor();
}

bool TVXAImageCombo::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FCombo && Event->type() == QEvent::FocusOut)
    emit OnComboExit();
  return TVXAFieldControl::eventFilter(Watched, Event);
}

void TVXAImageCombo::SetImages(const QList<QPixmap> *Images)
{
  FImages = Images;
  for (int i = 0; i < FCombo->count(); ++i) {
    const int code = FCombo->itemData(i).toInt();
    // A code outside the image list gets an empty icon, which also clears an old one.
    FCombo->setItemIcon(i, FImages && code >= 0 && code < FImages->size() ? QIcon(FImages->at(code)) : QIcon());
  }
}

void TVXAImageCombo::AddCodeItem(const QString &Caption, int Code)
{
  // The first item added to an empty combo becomes current, which would otherwise be reported as a
  // change.
  FLoading = true;
  const QIcon icon = FImages && Code >= 0 && Code < FImages->size() ? QIcon(FImages->at(Code)) : QIcon();
  FCombo->addItem(icon, Caption, Code);
  FLoading = false;
}

int TVXAImageCombo::indexOfCode(int Code) const { return FCombo->findData(Code); }

void TVXAImageCombo::SelectCode(int Code)
{
  // An unknown code leaves the selection as it is.
  const int index = indexOfCode(Code);
  if (index >= 0)
    FCombo->setCurrentIndex(index);
}

int TVXAImageCombo::SelectedCode() const { return FCombo->currentIndex() < 0 ? -1 : FCombo->currentData().toInt(); }

int TVXAImageCombo::ItemIndex() const { return FCombo->currentIndex(); }
void TVXAImageCombo::SetItemIndex(int Value) { FCombo->setCurrentIndex(Value); }
int TVXAImageCombo::Count() const { return FCombo->count(); }

void TVXAImageCombo::LoadIndex(int Index, int ReferenceIndex)
{
  if (Locked()) {
    // The kept selection is meant for the newly loaded file, so it counts as changed even if its
    // index equals the reference.
    FChanged = true;
  } else {
    FLoading = true;
    FCombo->setCurrentIndex(Index);
    FLoading = false;
    FReference = ReferenceIndex;
    FChanged = false;
  }
  UpdateStateColor();
}

void TVXAImageCombo::LoadCode(int Code, int ReferenceCode)
{
  if (Locked()) {
    FChanged = true;
  } else {
    FLoading = true;
    SelectCode(Code);
    FLoading = false;
    // A reference code not in the list gives -1, which no selected item equals.
    FReference = indexOfCode(ReferenceCode);
    FChanged = false;
  }
  UpdateStateColor();
}

bool TVXAImageCombo::State() const { return FCombo->currentIndex() != FReference || FChanged; }

void TVXAImageCombo::PaintStateColor()
{
  // Asks the combo itself, so a disabled parent counts as disabled too.
  PaintFieldEditor(FCombo, ConditionColor(!FCombo->isEnabled(), Locked(), State()));
}

void TVXAImageCombo::SetcEnabled(bool Value)
{
  FEnabled = Value;
  FCheckBox->setEnabled(Value);
  FCombo->setEnabled(Value);
}

void TVXAImageCombo::UseDropDownList() { FCombo->setEditable(false); }

void TVXAImageCombo::SortItemsByText()
{
  struct Item
  {
    QString Caption;
    int Code;
  };
  QList<Item> items;
  for (int i = 0; i < FCombo->count(); ++i)
    items.append({FCombo->itemText(i), FCombo->itemData(i).toInt()});
  // Stable, so items with equal captions keep their order.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item &A, const Item &B) { return A.Caption.localeAwareCompare(B.Caption) < 0; });
  // Remembered by code, because sorting moves the indexes.
  const int selected = SelectedCode();
  FLoading = true;
  FCombo->clear();
  for (const Item &item : items)
    AddCodeItem(item.Caption, item.Code);
  // AddCodeItem ends by resetting FLoading, so it is set again before the selection is restored.
  FLoading = true;
  SelectCode(selected);
  FLoading = false;
}

void TVXAImageCombo::SetDropDownCount(int Count) { FCombo->setMaxVisibleItems(Count); }
