/*
 * Maps a type and name to a lower-cased resource path and loads the PNG there, throwing if it is
 * missing or unreadable.
 */
#include "ui/ProgramPicturesUnit.h"

#include <QFile>

#include <stdexcept>

QImage LoadProgramPicture(const QString &Type, const QString &Name)
{
  const QString path = QStringLiteral(":/lumora/pictures/%1/%2.png").arg(Type.toLower(), Name.toLower());
  QImage image;
  if (!QFile::exists(path) || !image.load(path))
    throw std::runtime_error(QStringLiteral("Resource %1 not found").arg(Name).toStdString());
  return image;
}
