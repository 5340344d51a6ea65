/*
 * Builds a filter bar and turns what the user does in it into browser events. Enter in the filter
 * control and the Apply button take the same path: the control's current condition is read and
 * sent out. Reset clears the control and then reports it, unless silent reset is on. The caption
 * panel's collapse and close buttons are passed on as events too. The choice itself lives in the
 * filter control, so the bar keeps no copy of the condition.
 */
#include "browser/filters/QuickFilterFrameUnit.h"

#include "core/EventCodes.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "viewkit/query/QuerySqlDialectUnit.h"
#include "ui/controls/FeCapPnl.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TQuickFilterFrame::TQuickFilterFrame(QWidget *Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("QuickFilterFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FCaptionPanel = new TFECustomCaptionPanel(this);
  FCaptionPanel->setObjectName(QStringLiteral("QuickSearchFECaptionPanel"));
  FCaptionPanel->SetCaption(QStringLiteral("Track Filter"));
  FCaptionPanel->SetCollapseButtonVisible(true);
  outer->addWidget(FCaptionPanel);

  auto *grid = new QGridLayout(FCaptionPanel);
  // The grid lies on the caption panel itself, so its top margin leaves room for the caption above
  // the first row.
  grid->setContentsMargins(6, FCaptionPanel->CaptionHeight() + 4, 6, 4);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  grid->addWidget(new QLabel(QStringLiteral("Filter"), FCaptionPanel), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Arguments"), FCaptionPanel), 1, 0, Qt::AlignTop);
  FFilterControl = new TVXAFilterControl(FCaptionPanel);
  grid->addWidget(FFilterControl, 0, 1, 2, 1);
  FApplyButton = new QPushButton(QStringLiteral("Apply"), FCaptionPanel);
  FApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  grid->addWidget(FApplyButton, 0, 2);
  FResetButton = new QPushButton(QStringLiteral("Reset"), FCaptionPanel);
  FResetButton->setObjectName(QStringLiteral("ResetButton"));
  grid->addWidget(FResetButton, 1, 2);
  grid->setColumnStretch(1, 1);

  FFilterControl->Init(true);
  if (const TResourceDataModule *resources = ResourceDataModule())
    FFilterControl->SetImages(resources->RatingPngImageList, resources->QualityPngImageList,
                              resources->PopularityPngImageList, resources->ReleaseTypePngImageList);
  FFilterControl->SetOnEnter([this] { Apply(); });
  connect(FApplyButton, &QPushButton::clicked, this, &TQuickFilterFrame::Apply);
  connect(FResetButton, &QPushButton::clicked, this, &TQuickFilterFrame::Reset);
  connect(FCaptionPanel, &TFECustomCaptionPanel::CollapseBtnClick, this,
          [this] { FireBrowserEvent(BrowserEvent::evQuickFilterCollapsed, FCaptionPanel->Collapsed()); });
  connect(FCaptionPanel, &TFECustomCaptionPanel::BtnClick, this,
          [] { FireBrowserEvent(BrowserEvent::evQuickFilterClosed, -1); });
}

TQuickFilterFrame::~TQuickFilterFrame() { setParent(nullptr); }

void TQuickFilterFrame::SetHostPanel(QWidget *Panel)
{
  // Giving a widget a new parent hides it, which is why show() ends this method.
  setParent(Panel);
  // A vertical layout already in the panel is reused, and the bar goes below what it holds.
  auto *layout = qobject_cast<QVBoxLayout *>(Panel->layout());
  if (!layout) {
    layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(this);
  move(0, 0);
  show();
}

TSqlCondition TQuickFilterFrame::Condition() const { return FFilterControl->GetCondition(); }

// The condition is read at this moment; an empty one is sent as well.
void TQuickFilterFrame::Apply() { FireBrowserEvent(BrowserEvent::evQuickFilter, QVariant::fromValue(Condition())); }

void TQuickFilterFrame::Reset()
{
  // Cleared before the event goes out, so a listener that asks for the condition gets that of the
  // cleared control.
  FFilterControl->Reset();
  if (!FSilentReset)
    FireBrowserEvent(BrowserEvent::evQuickFilterOff, -1);
}
