#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

#include <QStringList>

class QComboBox;
class QCompleter;

// A combo-box field with the lock check box; auto-completion is off while a value is loaded.
class TVXACombo : public TVXAFieldControl
{
  Q_OBJECT

public:
  explicit TVXACombo(QWidget *Parent = nullptr);

  QComboBox *Combo() const { return FCombo; }
  QString EditText() const;
  // The text the shown one is measured against (what the file holds).
  QString Reference() const { return FReference; }
  // The text; the changed mark becomes whether it differs from the remembered text.
  void SetEditText(const QString &Text);
  int ItemIndex() const;
  void SetItemIndex(int Value);
  QStringList Items() const;
  void SetItems(const QStringList &Value);
  void SetSorted(bool Value);
  void SetMaxLength(int Value);
  void SetDropDownListStyle();
  void SetDropDownCount(int Count);
  QString CheckCaption() const { return ChkCaption(); }
  void SetCheckCaption(const QString &Value) { SetChkCaption(Value); }
  int CheckWidth() const { return ChkWidth(); }
  void SetCheckWidth(int Value) { SetChkWidth(Value); }

  // Locked: the value stays and counts as changed.
  void LoadItemIndex(int Index);
  // With NoLoadedText the remembered text is empty, so that any text counts as changed.
  void LoadText(const QString &Text, const QString &LoadedText, bool NoLoadedText = false);
  bool State() const override { return GetState(); }
  virtual bool GetState() const;
  void UpdateColor() { UpdateStateColor(); }
  void PaintStateColor() override;
  void SetcEnabled(bool Value) override;

signals:
  void OnComboChange();
  void OnComboExit();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  virtual void comboChange();
  virtual bool comboDisabled() const;
  // Sets the text without the change handling and without completion.
  void loadText(const QString &Text);

  QComboBox *FCombo;
  QString FReference;
  bool FChanged = false;
  bool FLoading = false;
  bool FSorted = false;
};
