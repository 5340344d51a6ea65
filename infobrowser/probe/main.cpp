// lumora-mibpage --db FILE [--all-lists] [--pictures FOLDER] KIND KEY
// Prints the XML of one information page of a collection database (kind 1: the artist page).

#include "database/DatabaseEnvironment.h"
#include "infobrowser/ArtistRenderClassUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption({QStringLiteral("db"), QStringLiteral("The collection database (a SQLite file)."), QStringLiteral("FILE")});
  parser.addOption({QStringLiteral("mysql-socket"), QStringLiteral("A MariaDB server's socket; --db names its database."),
                    QStringLiteral("SOCKET")});
  parser.addOption({QStringLiteral("all-lists"), QStringLiteral("Every list of the page, not only the settings' defaults.")});
  parser.addOption({QStringLiteral("pictures"), QStringLiteral("Where picture files go (default: the temporary folder)."),
                    QStringLiteral("FOLDER")});
  parser.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("The page kind (1 artist)."));
  parser.addPositionalArgument(QStringLiteral("key"), QStringLiteral("The page's key (an artist name)."));
  parser.process(app);
  const QStringList args = parser.positionalArguments();
  if (!parser.isSet(QStringLiteral("db")) || args.size() != 2) {
    std::fprintf(stderr, "usage: lumora-mibpage --db FILE [--all-lists] KIND KEY\n");
    return 2;
  }
  TAdoConnectionInfo info;
  if (parser.isSet(QStringLiteral("mysql-socket"))) {
    info.Engine = TAdoEngine::MySQL;
    info.HostName = parser.value(QStringLiteral("mysql-socket"));
    info.DatabaseName = parser.value(QStringLiteral("db"));
    info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
  } else {
    info.Engine = TAdoEngine::SQLite;
    info.FileName = parser.value(QStringLiteral("db"));
    if (!QFileInfo::exists(info.FileName)) {
      std::fprintf(stderr, "lumora-mibpage: %s: no such database file\n", qPrintable(info.FileName));
      return 1;
    }
  }
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(info);
  const QString pictures = parser.value(QStringLiteral("pictures")).isEmpty() ? QDir::tempPath() : parser.value(QStringLiteral("pictures"));
  try {
    QString xml;
    if (args.at(0) == QLatin1String("1")) {
      TArtistRenderClass renderer(QStringLiteral("ISO-8859-1"), nullptr, &session);
      if (parser.isSet(QStringLiteral("all-lists")))
        renderer.Lists = TArtistPageLists::All();
      renderer.SetPictureFolder(pictures);
      renderer.WriteArtistXML(args.at(1), QString(), xml);
    } else {
      std::fprintf(stderr, "lumora-mibpage: page kind %s is not known\n", qPrintable(args.at(0)));
      return 2;
    }
    const QByteArray bytes = xml.toLatin1() + "\r\n";
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "lumora-mibpage: %s: %s\n", qPrintable(info.Describe()), e.what());
    return 1;
  }
  return 0;
}
