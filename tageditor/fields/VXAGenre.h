#pragma once

#include "tageditor/fields/VXAFieldControlUnit.h"

#include <QStringList>

class QComboBox;

// The genre field as the field container and the page see it.
class TAbstractVXAGenre : public TVXAFieldControl
{
  Q_OBJECT

public:
  using TVXAFieldControl::TVXAFieldControl;

  virtual QStringList ComboItems() const = 0;
  virtual void SetComboItems(const QStringList &Items) = 0;
  virtual QString GetGenreText() const = 0;
  virtual void SetGenreText(const QString &Text) = 0;
  virtual void LoadValue(const QString &Value, const QString &Reference) = 0;
  virtual void AdjustComboWidth() = 0;

signals:
  void OnEditExit();
};

// A sorted combo box labelled "&Genre".
class TVXASimpleGenre : public TAbstractVXAGenre
{
  Q_OBJECT

public:
  explicit TVXASimpleGenre(QWidget *Parent = nullptr);

  QComboBox *Combo() const { return FCombo; }
  void ClearCaption() { SetPanelCaption({}); }
  QStringList ComboItems() const override;
  void SetComboItems(const QStringList &Items) override;
  QString GetGenreText() const override;
  void SetGenreText(const QString &Text) override;
  // Locked: nothing changes.
  void LoadValue(const QString &Value, const QString &Reference) override;
  // The combo fills the panel from left 118.
  void AdjustComboWidth() override;
  bool State() const override;
  // The check box stays enabled.
  void SetcEnabled(bool Value) override;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QComboBox *FCombo;
  QString FReference;
  bool FLoading = false;
};
