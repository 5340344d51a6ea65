/*
 * Gives browser sub views their common setup and provides a placeholder that shows a notice until
 * it receives real content. The base ties a view to browser events through its listener id, from
 * registerView until destruction. The placeholder passes activation, refreshes, settings and
 * deletion on to its content when that is itself a sub view.
 */
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/VXAStyleManagerClassUnit.h"

#include <QLabel>
#include <QVBoxLayout>

TLumoraAbstractBrowserSubViewFrame::~TLumoraAbstractBrowserSubViewFrame()
{
  // An empty id means that registerView never ran, so there is no listener to remove.
  if (!FListenerID.isEmpty())
    if (auto *events = TLumoraBrowserEventManager::Get())
      events->RemoveListener(FListenerID);
}

void TLumoraAbstractBrowserSubViewFrame::HandleEvent(quint8, const QVariant &, TLumoraEventObject *) {}

void TLumoraAbstractBrowserSubViewFrame::registerView(bool Register)
{
  // A second call would replace the id, and the destructor could then remove only the newer one.
  FListenerID = TL2Global::NewGUIDString();
  if (Register)
    if (auto *events = TLumoraBrowserEventManager::Get())
      events->AddListener(this);
  TVXAStyleManager::GetInstance().ApplyStyle(this, 0);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

TLumoraPlaceholderSubView::TLumoraPlaceholderSubView(const QString &ViewName, const QString &ClassName,
                                                     const QString &Caption)
    : FViewName(ViewName), FCaption(Caption)
{
  setObjectName(ClassName);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FHost = new QWidget(this);
  FHost->setObjectName(ViewName.simplified().remove(' ') + QStringLiteral("Host"));
  auto *hostLayout = new QVBoxLayout(FHost);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  FNotice = new QLabel(FHost);
  FNotice->setObjectName(QStringLiteral("PlaceholderNotice"));
  FNotice->setAlignment(Qt::AlignCenter);
  FNotice->setWordWrap(true);
  FNotice->setEnabled(false);
  hostLayout->addWidget(FNotice);
  layout->addWidget(FHost);
  // Comes last because it writes to FNotice, which must exist by now.
  SetCaption(Caption);
}

void TLumoraPlaceholderSubView::SetCaption(const QString &Caption)
{
  FCaption = Caption;
  // The label text is HTML, so the caption is escaped to show its special characters as typed.
  FNotice->setText(
      QStringLiteral("<b>%1</b><br>This view is not available in this version.").arg(Caption.toHtmlEscaped()));
}

void TLumoraPlaceholderSubView::SetContent(QWidget *Control)
{
  FNotice->hide();
  // A control that is no sub view is still shown, but FContentView is then null and later calls
  // are not passed on.
  FContentView = qobject_cast<TLumoraAbstractBrowserSubViewFrame *>(Control);
  Control->setParent(FHost);
  FHost->layout()->addWidget(Control);
  // Qt hides a widget when its parent changes, so it has to be shown again.
  Control->show();
}

void TLumoraPlaceholderSubView::Activate()
{
  // Without a content view the pending flag stays here until one is set. The OR keeps a refresh
  // the view was already waiting for.
  if (FContentView) {
    // A refresh while the view was hidden reaches the view itself.
    FContentView->RefreshPending = FContentView->RefreshPending || RefreshPending;
    RefreshPending = false;
    FContentView->Activate();
  }
}

void TLumoraPlaceholderSubView::RefreshFromFrame()
{
  if (FContentView) {
    // The frame's request to read the collection again is the view's, not its host's.
    FContentView->RefreshPending = FContentView->RefreshPending || RefreshPending;
    RefreshPending = false;
    FContentView->RefreshFromFrame();
  } else
    Activate();
}

void TLumoraPlaceholderSubView::Deactivate()
{
  TLumoraAbstractBrowserSubViewFrame::Deactivate();
  if (FContentView)
    FContentView->Deactivate();
}

void TLumoraPlaceholderSubView::UpdateSettings()
{
  if (FContentView)
    FContentView->UpdateSettings();
}

void TLumoraPlaceholderSubView::DeleteSelected()
{
  if (FContentView)
    FContentView->DeleteSelected();
}
