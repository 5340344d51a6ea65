/*
 * Loads a built-in template from the program's Qt resources and evens out its line ends.
 */
#include "core/BuiltinTemplatesUnit.h"

#include <QFile>

#include <stdexcept>

static void initBuiltinTemplates() { Q_INIT_RESOURCE(BuiltinTemplates); }

QByteArray BuiltinTemplateText(const QString &Resource)
{
  initBuiltinTemplates();
  QFile source(QStringLiteral(":/builtin/") + Resource);
  if (!source.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Built-in template %1 not found").arg(Resource).toStdString());
  QByteArray data = source.readAll();
  // CR LF becomes LF first, so no line ends in CR CR LF.
  data.replace("\r\n", "\n").replace('\n', "\r\n");
  return data;
}
