/*
 * Builds the frame that dialogs share: a header panel on top and a sunken line above the button
 * area, both refitted whenever the window changes size. Styling and translation run once, through
 * DialogCreated, which a descendant calls when its controls exist and which the show event calls
 * otherwise. Key presses that reach the dialog itself are turned into two hooks for descendants to
 * override.
 */
#include "ui/dialogs/DialogBaseFormUnit.h"

#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/look/VXAStyleManagerClassUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

int DialogClipboardKey(const QKeyEvent *Event)
{
  // Compares the whole modifier set: Ctrl+Shift+C gives 1, while Ctrl+C or Ctrl+Alt+Shift+C gives
  // 0.
  if (Event->modifiers() != (Qt::ControlModifier | Qt::ShiftModifier))
    return 0;
  return Event->key() == Qt::Key_C ? 1 : Event->key() == Qt::Key_V ? 2 : 0;
}

TDialogBaseForm::TDialogBaseForm(QWidget *Parent, const QString &Name) : QDialog(Parent)
{
  setObjectName(Name);
  setWindowTitle(QStringLiteral("DialogBaseForm"));
  resize(400, 307);
  FTopHeaderPanel = new TVXAHeaderPanel(this);
  FTopHeaderPanel->setGeometry(0, 0, width(), 64);
  FTopHeaderPanel->SetNoBottomLine(false);
  FTopHeaderPanel->SetGradientLine(true);
  FTopHeaderPanel->SetBottomLineColor(clGray);
  FTopHeaderPanel->SetGradientWidth(350);
  FTopHeaderPanel->SetGradientStartColor(0xAAAAAA);
  FTopHeaderPanel->SetGradientEndColor(clWhite);
  FBottomBevel = new QFrame(this);
  FBottomBevel->setObjectName(QStringLiteral("BottomBevel"));
  FBottomBevel->setFrameShape(QFrame::HLine);
  FBottomBevel->setFrameShadow(QFrame::Sunken);
  // Matches resizeEvent at the initial 400 by 307: 307 - 41 = 266 and 400 - 15 = 385.
  FBottomBevel->setGeometry(8, 266, 385, 2);
}

void TDialogBaseForm::DialogCreated()
{
  // Controls added after the first call are not styled or translated by a later one.
  if (FCreated)
    return;
  FCreated = true;
  GetVXAStyleManager().ApplyStyle(this, 0);
  const TLumoraStyleManager &styles = GetLumoraStyleManager();
  FTopHeaderPanel->SetGradientStartColor(styles.HeaderColor);
  FTopHeaderPanel->SetGradientEndColor(styles.HeaderEndColor);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

void TDialogBaseForm::showEvent(QShowEvent *Event)
{
  // Comes before the width test, since translation can change the header texts being measured.
  DialogCreated();
  // A dialog narrower than its header's texts would cut them off at the right edge.
  if (const int needed = FTopHeaderPanel->NeededWidth(); width() < needed) {
    const QScreen *shownOn = screen();
    resize(shownOn ? std::min(needed, shownOn->availableGeometry().width()) : needed, height());
  }
  QDialog::showEvent(Event);
}

void TDialogBaseForm::resizeEvent(QResizeEvent *Event)
{
  QDialog::resizeEvent(Event);
  FTopHeaderPanel->resize(width(), FTopHeaderPanel->height());
  // Anchored left, right and bottom.
  FBottomBevel->setGeometry(8, height() - 41, width() - 15, 2);
}

void TDialogBaseForm::keyPressEvent(QKeyEvent *Event)
{
  if (const int command = DialogClipboardKey(Event)) {
    command == 1 ? DialogHook1() : DialogHook2();
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}
