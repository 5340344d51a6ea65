#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message box that opens with its default button (or with Answer, when the box has
// it), remembering the texts.
struct TBoxAnswerer
{
  QStringList Texts;
  QMessageBox::StandardButton Answer = QMessageBox::NoButton;
  QTimer Timer;
  TBoxAnswerer()
  {
    Timer.setInterval(10);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        Texts << box->text();
        if (QAbstractButton *chosen = Answer != QMessageBox::NoButton ? box->button(Answer) : nullptr)
          chosen->click();
        else
          box->defaultButton() ? box->defaultButton()->click() : box->accept();
      }
    });
    Timer.start();
  }
};
