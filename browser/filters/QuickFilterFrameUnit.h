#pragma once

#include "database/DatabaseSqlHelpers.h"

#include <QWidget>

class QPushButton;
class TFECustomCaptionPanel;
class TVXAFilterControl;

// The "Track Filter" bar above the track lists: one condition with Apply and Reset. It talks to
// the views through browser events only: 116 collapsed, 117 closed, 118 the condition, 119 reset.
class TQuickFilterFrame : public QWidget
{
  Q_OBJECT

public:
  explicit TQuickFilterFrame(QWidget *Parent = nullptr);
  ~TQuickFilterFrame() override;

  // Docks the bar into the panel, filling it.
  void SetHostPanel(QWidget *Panel);
  // While set, Reset clears the control and tells nobody.
  void SetSilentReset(bool Value) { FSilentReset = Value; }
  // The condition of the control's choice; empty when the choice gives none.
  TSqlCondition Condition() const;

  void Apply();
  void Reset();

  TVXAFilterControl *FilterControl() const { return FFilterControl; }
  TFECustomCaptionPanel *CaptionPanel() const { return FCaptionPanel; }
  QPushButton *ApplyButton() const { return FApplyButton; }
  QPushButton *ResetButton() const { return FResetButton; }

private:
  TFECustomCaptionPanel *FCaptionPanel;
  TVXAFilterControl *FFilterControl;
  QPushButton *FApplyButton;
  QPushButton *FResetButton;
  bool FSilentReset = false;
};
