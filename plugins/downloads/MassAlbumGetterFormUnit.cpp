/*
 * Keeps a single progress window that a long download fills from outside and polls for
 * cancellation. Instance() creates it, the caller writes to its public labels and bar and calls
 * Repaint(), and Finish() frees it. Cancel, Escape and the close button all end in one flag,
 * FCancelled, which nothing here sets back, so a new run needs Finish() before the next
 * Instance(). The same flag also stops the window from asking to be shown again.
 */
#include "plugins/downloads/MassAlbumGetterFormUnit.h"

#include "core/events/LumoraEventManagersUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Becomes null by itself when the parent widget deletes the window, so Current() does not return a
// dangling pointer.
QPointer<TMassAlbumGetterForm> TMassAlbumGetterForm::FInstance;

TMassAlbumGetterForm::TMassAlbumGetterForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("MassAlbumGetterForm"))
{
  setWindowTitle(QStringLiteral("Searching For Pictures"));
  TopHeaderPanel()->SetTitle(windowTitle());
  // Closing must not free the window, because Finish() still uses its pointer after close() and
  // deletes it itself.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  StatusLabel1 = new QLabel(this);
  StatusLabel1->setObjectName(QStringLiteral("StatusLabel1"));
  layout->addWidget(StatusLabel1);
  auto *counters = new QGridLayout;
  StatusLabel2 = new QLabel(this);
  StatusLabel2->setObjectName(QStringLiteral("StatusLabel2"));
  StatusLabel3 = new QLabel(this);
  StatusLabel3->setObjectName(QStringLiteral("StatusLabel3"));
  counters->addWidget(new QLabel(QStringLiteral("Found pictures:"), this), 0, 0);
  counters->addWidget(StatusLabel2, 0, 1);
  counters->addWidget(new QLabel(QStringLiteral("Missing pictures:"), this), 1, 0);
  counters->addWidget(StatusLabel3, 1, 1);
  counters->setColumnStretch(1, 1);
  layout->addLayout(counters);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setMinimumWidth(320);
  layout->addWidget(ProgressBar);
  layout->addStretch();
  layout->addWidget(BottomBevel());
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { FCancelled = true; });
  layout->addWidget(buttons);
  resize(400, 260);
  DialogCreated();
}

TMassAlbumGetterForm &TMassAlbumGetterForm::Instance(QWidget *Parent)
{
  // Parent counts only when the window is created; with an existing window it is ignored.
  if (!FInstance)
    FInstance = new TMassAlbumGetterForm(Parent);
  return *FInstance;
}

TMassAlbumGetterForm *TMassAlbumGetterForm::Current() { return FInstance.data(); }

void TMassAlbumGetterForm::ShowInstance()
{
  if (FInstance && !FInstance->FCancelled) {
    FInstance->show();
    FInstance->raise();
    FInstance->activateWindow();
  }
}

void TMassAlbumGetterForm::Finish()
{
  if (!FInstance)
    return;
  TMassAlbumGetterForm *form = FInstance.data();
  // Set before close(), so that losing the focus while closing makes changeEvent() return early.
  form->FCancelled = true;
  form->close();
  FInstance = nullptr;
  delete form;
}

void TMassAlbumGetterForm::Repaint()
{
  // repaint() draws at once, while update() would wait for an event loop that a busy download may
  // not reach.
  for (QWidget *widget : {static_cast<QWidget *>(StatusLabel1), static_cast<QWidget *>(StatusLabel2),
                          static_cast<QWidget *>(StatusLabel3), static_cast<QWidget *>(ProgressBar)})
    widget->repaint();
}

// Escape and the window's close button cancel as the Cancel button does; the download closes it.
void TMassAlbumGetterForm::reject() { FCancelled = true; }

void TMassAlbumGetterForm::changeEvent(QEvent *Event)
{
  TDialogBaseForm::changeEvent(Event);
  // Only a click on the window below brings it back; a question or message that opens above it
  // keeps the front.
  if (Event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible() || FCancelled)
    return;
  QWidget *below = parentWidget() ? parentWidget()->window() : nullptr;
  // With a parent, focus going to its window sends the event, but focus going to a dialog or
  // another program does not; without a parent, any loss of focus sends it.
  if (!below || QApplication::activeWindow() == below)
    NotifyLumoraEvent<TLumoraApplicationEventManager>(kLostActivationEvent, -1, nullptr);
}
