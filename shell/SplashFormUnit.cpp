#include "shell/SplashFormUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/journal/VersionInfoUnit.h"
#include "platform/FileOps.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QThread>

namespace SplashFormUnit_cpp {

constexpr int kWidth = 400;
constexpr int kStripTop = 7;
constexpr int kStripHeight = 112;

// A picture built into the program, drawn once into Drawn. While it cannot be read, a plain
// stand-in, which is not kept: the picture's reader may be there at a later call.
QImage builtinPicture(const QString &Resource, QImage &Drawn)
{
  if (Drawn.isNull())
    Drawn = QImage(Resource).convertToFormat(QImage::Format_RGB32);
  if (!Drawn.isNull())
    return Drawn;
  // Without the picture's reader the window still has its size and the strip its rows.
  QImage standIn(kWidth, 240, QImage::Format_RGB32);
  standIn.fill(QColor(0x3f, 0x79, 0xb5));
  return standIn;
}

} // namespace SplashFormUnit_cpp

using namespace SplashFormUnit_cpp;

TSplashForm *TSplashForm::FInstance = nullptr;

QImage TSplashForm::SplashPicture()
{
  static QImage drawn;
  return builtinPicture(QStringLiteral(":/splash/splash.svg"), drawn);
}

QImage TSplashForm::PartnerPicture()
{
  static QImage drawn;
  return builtinPicture(QStringLiteral(":/splash/partner.svg"), drawn);
}

TSplashForm::TSplashForm(QWidget *Owner) : QWidget(Owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
  LogMessage(QStringLiteral("CreateSplash"), llBegin);
  setObjectName(QStringLiteral("SplashForm"));
  setWindowTitle(QStringLiteral("SplashForm"));
  const QImage splash = SplashPicture();
  setFixedSize(splash.size());
  SplashImage = new QLabel(this);
  SplashImage->setObjectName(QStringLiteral("SplashImage"));
  SplashImage->setPixmap(QPixmap::fromImage(splash));
  SplashImage->setGeometry(0, 0, splash.width(), splash.height());
  orrixImage = new QLabel(this);
  orrixImage->setObjectName(QStringLiteral("orrixImage"));
  const QImage partner = PartnerPicture();
  orrixImage->setPixmap(QPixmap::fromImage(partner));
  orrixImage->setGeometry(0, 0, partner.width(), partner.height());
  orrixImage->hide();

  // The colour value 0x795438: red 56, green 84, blue 121.
  const QString style = QStringLiteral("color: rgb(56, 84, 121); font-size: 8pt;");
  const int bottom = splash.height();
  const auto line = [this, &style](const char *Name, int Top) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(Name));
    label->setStyleSheet(style);
    label->setGeometry(26, Top, 260, 14);
    return label;
  };
  StatusLabel = line("StatusLabel", bottom - 48);
  Label1 = line("Label1", bottom - 34);
  Label2 = line("Label2", bottom - 20);
  BuildLabel = new QLabel(GetAppVersionWithBuild(), this);
  BuildLabel->setObjectName(QStringLiteral("BuildLabel"));
  BuildLabel->setStyleSheet(style);
  BuildLabel->setAlignment(Qt::AlignRight);
  BuildLabel->setGeometry(splash.width() - 190, bottom - 20, 180, 14);

  if (TRegLumora::ReadBuildType() == 3) {
    orrixImage->show();
    SplashImage->hide();
  }
  // The about box's strip always comes from the splash picture.
  const QString folder = TRegLumora::GetUserDataFolder();
  LumoraFileOps::MakePrivatePath(folder);
  const QString strip = QDir(folder).filePath(QStringLiteral("spl.dat"));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // Written again only when the picture changed: each replacement waits for the disk.
  const auto unchanged = [&strip](const QByteArray &Bytes) {
    QFile current(strip);
    return current.open(QIODevice::ReadOnly) && current.size() == Bytes.size() && current.readAll() == Bytes;
  };
  if (!buffer.open(QIODevice::WriteOnly) || !splash.copy(0, kStripTop, kWidth, kStripHeight).save(&buffer, "BMP") ||
      (!unchanged(bytes) && !LumoraFileOps::ReplaceFileContents(strip, bytes)))
    LogMessage(QStringLiteral("The splash picture strip could not be written: ") + strip, llError);
  FInstance = this;
  LogMessage(QStringLiteral("CreateSplash"), llEnd);
}

TSplashForm::~TSplashForm()
{
  if (FInstance == this)
    FInstance = nullptr;
}

void TSplashForm::SetStatusText(const QString &Text)
{
  Label2->setText(Label1->text());
  Label1->setText(StatusLabel->text());
  StatusLabel->setText(Text);
  // The three lines are drawn at once, in one pass over their part of the window.
  repaint(StatusLabel->geometry() | Label1->geometry() | Label2->geometry());
  QCoreApplication::processEvents();
}

void TSplashForm::FadeIn(bool NoFade)
{
  FFadeSteps.clear();
  for (int alpha = NoFade ? 254 : 0; alpha < 255; alpha += 4) {
    FFadeSteps << alpha;
    setWindowOpacity(alpha / 255.0);
    QThread::msleep(2);
    QCoreApplication::processEvents();
  }
  FFadeSteps << 255;
  setWindowOpacity(1.0);
}
