#include "shell/dialogs/options/CharacterReplacementFileUnit.h"

#include "platform/xml/XmlDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString EscapeCharacterReplacementText(const QString &Text)
{
  static const std::pair<QString, QString> steps[] = {
      {QStringLiteral("<"), QStringLiteral("&lt;")},    {QStringLiteral(">"), QStringLiteral("&gt;")},
      {QStringLiteral("&"), QStringLiteral("&amp;")},   {QStringLiteral("'"), QStringLiteral("&apos;")},
      {QStringLiteral("\""), QStringLiteral("&quot;")}, {QStringLiteral(" "), QStringLiteral("&#32;")},
      {QStringLiteral("@"), QStringLiteral("&#64;")},
  };
  QString result = Text;
  for (const auto &[from, to] : steps)
    result.replace(from, to);
  return result;
}

void SaveCharacterReplacements(const QString &FileName, const QStringList &Originals, const QStringList &Replacements)
{
  QStringList body;
  body << QStringLiteral("<template id=\"#lumora_character_replacements\" version=\"1.0\">")
       << QStringLiteral("<characters>");
  for (int i = 0; i < Originals.size(); ++i)
    body << QStringLiteral("<character original=\"%1\" replacement=\"%2\"/>")
                .arg(EscapeCharacterReplacementText(Originals.at(i)),
                     EscapeCharacterReplacementText(Replacements.value(i)));
  body << QStringLiteral("</characters>") << QStringLiteral("</template>");
  QString text = body.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  const QString encoding = LumoraXml::WritableEncoding(QStringLiteral("ISO-8859-1"), text);
  text.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg(encoding));
  const QByteArray bytes = LumoraXml::EncodeText(text, encoding);
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw ECharacterReplacementFile(
        QStringLiteral("The replacement characters could not be written to %1: %2").arg(FileName, file.errorString()));
}
