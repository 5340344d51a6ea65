#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message box that opens with its default button, remembering the texts.
struct TBoxAnswerer
{
  QStringList Texts;
  QTimer Timer;
  TBoxAnswerer()
  {
    Timer.setInterval(10);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        Texts << box->text();
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
      }
    });
    Timer.start();
  }
};
