#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

#include <QPixmap>

class QComboBox;

// A drop-down list of coded values with pictures (rating, release type, quality, obscure). Each
// item keeps its code beside its caption, so that sorting by caption keeps the codes.
class TVXAImageCombo : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXAImageCombo(QWidget *Parent = nullptr);

  QComboBox *Combo() const { return FCombo; }
  // The picture of an item is the entry of its code.
  void SetImages(const QList<QPixmap> *Images);
  const QList<QPixmap> *Images() const { return FImages; }
  void AddCodeItem(const QString &Caption, int Code);
  // A code no item has leaves the selection as it was.
  void SelectCode(int Code);
  // -1 while no item is selected.
  int SelectedCode() const;
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int Count() const;

  // Locked: the selection stays and counts as changed.
  void LoadIndex(int Index, int ReferenceIndex);
  // For lists sorted by caption: selects by code and measures against the item of ReferenceCode.
  void LoadCode(int Code, int ReferenceCode);
  bool State() const override;
  void PaintStateColor() override;
  void SetcEnabled(bool Value) override;

  void UseDropDownList();
  void SortItemsByText();
  void SetDropDownCount(int Count);
  QString CheckCaption() const { return ChkCaption(); }
  void SetCheckCaption(const QString &Value) { SetChkCaption(Value); }
  int CheckWidth() const { return ChkWidth(); }
  void SetCheckWidth(int Value) { SetChkWidth(Value); }

signals:
  void OnComboChange();
  void OnComboExit();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  int indexOfCode(int Code) const;

  QComboBox *FCombo;
  const QList<QPixmap> *FImages = nullptr;
  int FReference = -1;
  bool FChanged = false;
  bool FLoading = false;
};
