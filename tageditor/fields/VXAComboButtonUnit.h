#pragma once

#include "tageditor/fields/VXACombo.h"

#include <QPixmap>
#include <QPointer>

class QAction;

// The main-artist field: a combo with completion and a button that opens the multiple-artists
// editor. A file's artists changing between one and several counts as a change of the field.
class TVXAComboButton : public TVXACombo
{
  Q_OBJECT

public:
  explicit TVXAComboButton(QWidget *Parent = nullptr);

  void LoadValue(const QString &Value, const QString &Reference) { LoadText(Value, Reference); }
  void SetMultipleArtistsLoaded(bool Value) { FMultipleArtistsLoaded = Value; }
  bool MultipleArtistsLoaded() const { return FMultipleArtistsLoaded; }
  bool MultipleArtistsCurrent() const { return FMultipleArtistsCurrent; }
  void SetMultipleArtistsCurrent(bool Value) { FMultipleArtistsCurrent = Value; }
  bool GetState() const override;
  // The combo follows; the check box and the button stay enabled.
  void SetcEnabled(bool Value) override;

  // With an action the button runs it instead of raising OnButtonClick.
  void SetAction(QAction *Action);
  QAction *Action() const { return FAction; }
  void SetImageList(const QList<QPixmap> *List) { SetButtonImages(List); }

signals:
  void OnButtonClick();

protected:
  bool comboDisabled() const override;

private:
  QPointer<QAction> FAction;
  QMetaObject::Connection FButtonConnection;
  bool FMultipleArtistsLoaded = false;
  bool FMultipleArtistsCurrent = false;
};
