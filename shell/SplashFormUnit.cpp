#include "shell/SplashFormUnit.h"

#include "core/L2EditionUnit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

TSplashForm::TSplashForm(QWidget *Owner) : QWidget(Owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("SplashForm"));
  auto *layout = new QVBoxLayout(this);
  auto *title = new QLabel(QStringLiteral("<h1>%1</h1>%2").arg(L2Edition::ProductTitle, L2Edition::ProductSubtitle), this);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  FStatus = new QLabel(this);
  layout->addWidget(FStatus);
  resize(420, 240);
}

void TSplashForm::SetStatusText(const QString &Text)
{
  FStatus->setText(Text);
  QCoreApplication::processEvents();
}

void TSplashForm::FadeIn(bool NoFade)
{
  for (int alpha = NoFade ? 254 : 0; alpha < 255; alpha += 4) {
    setWindowOpacity(alpha / 255.0);
    QThread::msleep(2);
    QCoreApplication::processEvents();
  }
  setWindowOpacity(1.0);
}
