/*
 * Applies the common look to one control, or to a form and everything inside it. ApplyStyle stores
 * the header mode, runs styleOne on each object, and finishes forms derived from TDialogBaseForm
 * with the dialog touches. Colours are resolved when they are set, so a later palette change needs
 * another call.
 */
#include "ui/look/VXAStyleManagerClassUnit.h"

#include "ui/look/LumoraStyleManagerUnit.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QWidget>

TVXAStyleManager &TVXAStyleManager::GetInstance()
{
  static TVXAStyleManager instance;
  return instance;
}

TVXAStyleManager &GetVXAStyleManager() { return TVXAStyleManager::GetInstance(); }

// The mode is stored in the shared instance before the null test, because styleOne reads it from
// there.
void TVXAStyleManager::ApplyStyle(QObject *Component, quint8 HeaderMode)
{
  FHeaderMode = HeaderMode;
  if (!Component)
    return;
  QWidget *widget = qobject_cast<QWidget *>(Component);
  // A form or a frame: a top-level window or a widget that others are placed on.
  if (widget && (widget->isWindow() || !widget->children().isEmpty())) {
    // The search is recursive, so nested panels need no call of their own.
    for (QObject *child : widget->findChildren<QObject *>())
      styleOne(child);
    styleOne(widget);
    if (widget->inherits("TDialogBaseForm"))
      applyDialogTouches(widget);
  } else {
    styleOne(Component);
  }
}

void TVXAStyleManager::styleOne(QObject *Component)
{
  // The toolbar label (ui/controls/VXATBXLabelUnit.h) stands above the look, which knows it by
  // its class name.
  if (auto *label = Component->inherits("TVXATBXLabel") ? qobject_cast<QWidget *>(Component) : nullptr) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ToQColor(GetLumoraStyleManager().ItemTextColor));
    label->setPalette(pal);
  } else if (auto *tree = qobject_cast<QTreeView *>(Component)) {
    if (FHeaderMode == 1)
      tree->header()->show();
    else if (FHeaderMode == 2)
      tree->header()->hide();
  }
}

// Parts are found by object name, and a form that lacks one simply goes without that touch.
void TVXAStyleManager::applyDialogTouches(QWidget *Form)
{
  if (auto *title = Form->findChild<QWidget *>(QStringLiteral("TitleLabel"))) {
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
  }
  if (auto *top = Form->findChild<QWidget *>(QStringLiteral("TopPanel"))) {
    // Without this a child widget shows its parent's background and the Window colour set below
    // would not appear.
    top->setAutoFillBackground(true);
    QPalette pal = top->palette();
    pal.setColor(QPalette::Window, ToQColor(clWindow));
    top->setPalette(pal);
  }
  // Placed 8 pixels from the right edge at the form's present width: a 32 wide picture in a 400
  // wide form goes to x = 360.
  if (auto *image = Form->findChild<QWidget *>(QStringLiteral("DialogImage")))
    image->move(Form->width() - image->width() - 8, image->y());
  QPalette pal = Form->palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  Form->setPalette(pal);
}
