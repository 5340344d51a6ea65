#pragma once

#include <QtGlobal>

class QObject;
class QWidget;

// Gives a window, frame or control the program's common look after it is created. Fonts follow
// the desktop's; what remains are the dialog touches, the themed label colour and the header
// visibility of trees.
class TVXAStyleManager
{
public:
  static TVXAStyleManager &GetInstance();

  // HeaderMode: 0 leaves tree headers as they are, 1 shows them, 2 hides them.
  void ApplyStyle(QObject *Component, quint8 HeaderMode);

private:
  void styleOne(QObject *Component);
  void applyDialogTouches(QWidget *Form);

  quint8 FHeaderMode = 0;
};

TVXAStyleManager &GetVXAStyleManager();
