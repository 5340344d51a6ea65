// lumora-mibpage --db FILE [--all-lists] [--pictures FOLDER] [--flags N] [--seed N] [--html [--skin FOLDER]] KIND KEY
// Prints the XML of one information page of a collection database: 1 artist, 2 album (key: the
// album id), 3 genre, 4 year, 5 label, 6 country (key: the country name), 7 search (key: the
// pattern, --flags the kinds), 9 start, 10 statistics, 11 genre style and 12 genre category (key:
// the id), 13 genre overview, 14 track (key: the detail id), 15-26 the charts of the last 90, 180,
// 360 days and all time, 27-38 the charts of the day, week, month and year of a day number (key);
// the pages without a key take any. With --html the page worker renders the page with the skin
// (default: the installed default skin) into the folder of --pictures and prints the file's name.

#include "database/DatabaseEnvironment.h"
#include "infobrowser/pages/AlbumRenderClassUnit.h"
#include "infobrowser/pages/ArtistRenderClassUnit.h"
#include "infobrowser/pages/CountryRenderClassUnit.h"
#include "infobrowser/pages/GenreCategoryRenderUnit.h"
#include "infobrowser/pages/GenreOverviewRenderUnit.h"
#include "infobrowser/pages/GenreRenderClassUnit.h"
#include "infobrowser/pages/GenreStyleRenderClassUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "infobrowser/pages/MIBRenderWorkerThreadUnit.h"
#include "infobrowser/pages/PublisherRenderClassUnit.h"
#include "infobrowser/pages/SearchRenderClassUnit.h"
#include "infobrowser/pages/StartRenderClassUnit.h"
#include "infobrowser/pages/StatisticsRenderUnit.h"
#include "infobrowser/pages/YearRenderClassUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/Paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Parses the options, describes the database connection, then renders the one page asked for.
// Messages go to the error stream, so standard output carries only the page or the result line.
// The exit code is 0 on success, 1 for a missing database file or a failed render, and 2 for wrong
// arguments or an unknown page kind.
int main(int argc, char *argv[])
{
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption(
      {QStringLiteral("db"), QStringLiteral("The collection database (a SQLite file)."), QStringLiteral("FILE")});
  parser.addOption({QStringLiteral("mysql-socket"),
                    QStringLiteral("A MariaDB server's socket; --db names its database."), QStringLiteral("SOCKET")});
  parser.addOption(
      {QStringLiteral("all-lists"), QStringLiteral("Every list of the page, not only the settings' defaults.")});
  parser.addOption({QStringLiteral("pictures"),
                    QStringLiteral("Where picture files go (default: the temporary folder)."),
                    QStringLiteral("FOLDER")});
  parser.addOption({QStringLiteral("flags"), QStringLiteral("The search page's kinds (default 255)."),
                    QStringLiteral("N"), QStringLiteral("255")});
  parser.addOption({QStringLiteral("seed"), QStringLiteral("Makes the random picks repeatable."), QStringLiteral("N")});
  parser.addOption({QStringLiteral("sort-names"), QStringLiteral("The search page reads sort names.")});
  parser.addOption({QStringLiteral("html"), QStringLiteral("Renders the page into an HTML file and prints its name.")});
  parser.addOption({QStringLiteral("skin"), QStringLiteral("The skin folder of --html."), QStringLiteral("FOLDER")});
  parser.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("The page kind (1-7, 9-38)."));
  parser.addPositionalArgument(QStringLiteral("key"), QStringLiteral("The page's key."));
  // On --help or an unknown option this call prints its text and ends the program itself.
  parser.process(app);
  const QStringList args = parser.positionalArguments();
  // Exactly two positional arguments are needed, so a page without a key still takes a dummy one,
  // as in "10 x".
  if (!parser.isSet(QStringLiteral("db")) || args.size() != 2) {
    std::fprintf(stderr, "lumora-mibpage: --db, a page kind and a key are needed (usage: lumora-mibpage --db FILE "
                         "[options] KIND KEY)\n");
    return 2;
  }
  TAdoConnectionInfo info;
  // With a socket given, the host name field carries the socket's path and --db is a database
  // name, so no file is looked for.
  if (parser.isSet(QStringLiteral("mysql-socket"))) {
    info.Engine = TAdoEngine::MySQL;
    info.HostName = parser.value(QStringLiteral("mysql-socket"));
    info.DatabaseName = parser.value(QStringLiteral("db"));
    info.UserName = qEnvironmentVariable("LUMORA_TEST_MYSQL_USER", QStringLiteral("root"));
  } else {
    info.Engine = TAdoEngine::SQLite;
    info.FileName = parser.value(QStringLiteral("db"));
    // SQLite by default creates a missing file when it opens it, so a mistyped name would
    // otherwise show up as an empty collection.
    if (!QFileInfo::exists(info.FileName)) {
      std::fprintf(stderr, "lumora-mibpage: %s: no such database file\n", qPrintable(info.FileName));
      return 1;
    }
  }
  TMemoryDatabaseSession session;
  session.SetConnectionInfo(info);
  // An empty folder value counts as not given.
  const QString pictures =
      parser.value(QStringLiteral("pictures")).isEmpty() ? QDir::tempPath() : parser.value(QStringLiteral("pictures"));
  try {
    QString xml;
    const QString charset = QStringLiteral("ISO-8859-1");
    const QString key = args.at(1);
    bool isId = false;
    // A key such as "Rock" leaves isId false, and the calls below that take an id then get -1. The
    // key's text is handed on in either case.
    const qint64 id = key.toLongLong(&isId);
    // Seeding comes before any page is built, so that the picks of the whole run repeat. A seed
    // that is not a number counts as 0.
    if (parser.isSet(QStringLiteral("seed")))
      TAbstractRenderClass::SeedRandom(parser.value(QStringLiteral("seed")).toUInt());
    // Declared before the module that receives it, so it is destroyed after it. The name hides the
    // function's own only inside this block.
    TAdoConnection main(info);
    TMIBDataModuleHooks hooks;
    // absolutePath() gives no closing slash for an ordinary folder, so one is added; the skin
    // folder below is treated the same way.
    hooks.TempFolder = QDir(pictures).absolutePath() + QLatin1Char('/');
    hooks.Charset = charset;
    TMIBDataModule module(main, session, hooks);
    const int kind = args.at(0).toInt();
    if (parser.isSet(QStringLiteral("html"))) {
      TMIBRenderSettings settings;
      settings.TempFolder = hooks.TempFolder;
      settings.Charset = charset;
      settings.SkinFolder = parser.isSet(QStringLiteral("skin"))
                                ? QDir(parser.value(QStringLiteral("skin"))).absolutePath() + QLatin1Char('/')
                                : LumoraPaths::InstalledDataFolder() + QStringLiteral("templates/MiB Skins/Default/");
      TMIBRenderWorkerThread *worker =
          new TMIBRenderWorkerThread(module, settings, kind, QString(), isId ? int(id) : -1, key);
      // Render() is called directly and runs to its end here. The result is held by value, so it
      // stays usable after the worker is deleted.
      const TMIBRenderResult result = worker->Render();
      delete worker;
      if (!result.ErrorText.isEmpty()) {
        std::fprintf(stderr, "lumora-mibpage: %s\n", qPrintable(result.ErrorText));
        return 1;
      }
      // An empty file name is not an error at this point: the hit's kind and value are printed in
      // its place.
      if (result.ResultFile.isEmpty())
        std::printf("%d %s\n", result.HitKind, qPrintable(result.HitValue));
      else
        std::printf("%s\n", qPrintable(result.ResultFile));
      return 0;
    }
    // Kinds without a case of their own, such as 14 or 27, are looked up in the worker's page
    // table by the default branch. A kind that is not a number reads as 0 and ends up there too.
    switch (kind) {
    // The renderer is created here instead of through a static call because its lists have to be
    // chosen before WriteArtistXML runs. --all-lists has an effect on this kind only.
    case 1: {
      TArtistRenderClass renderer(charset, nullptr, &session);
      if (parser.isSet(QStringLiteral("all-lists")))
        renderer.Lists = TArtistPageLists::All();
      renderer.SetPictureFolder(pictures);
      renderer.WriteArtistXML(key, QString(), xml);
      break;
    }
    case 2: TAlbumRenderClass::GetAlbumXML(session, key, pictures, xml, charset); break;
    case 3: TGenreRenderClass::RenderXML(session, key, pictures, xml, charset, QString()); break;
    case 4: TYearRenderClass::RenderXML(session, key, pictures, xml, charset); break;
    case 5: TPublisherRenderClass::RenderXML(session, key, pictures, xml, charset, QString()); break;
    case 6: {
      // The country's id, as the information data module finds it.
      qint64 country = -1;
      {
        TAdoConnection connection(session.GetConnectionInfo());
        TAdoDataSet data(connection);
        data.Open(QStringLiteral("SELECT Country_ID FROM tblCountries WHERE CountryName=? ORDER BY Country_ID"), {key});
        if (!data.Eof())
          country = data.Field(0).toLongLong();
      }
      TCountryRenderClass::RenderXML(session, key, pictures, xml, charset, country);
      break;
    }
    // The sort-name switch must be set before WriteXML runs. A --flags value that is not a number
    // reads as 0, not as the default 255.
    case 7: {
      TSearchRenderClass renderer(charset, nullptr, &session);
      renderer.UseSortOrder = parser.isSet(QStringLiteral("sort-names"));
      renderer.WriteXML(key, parser.value(QStringLiteral("flags")).toInt(), xml);
      break;
    }
    case 9: TStartRenderClass::RenderXML(session, pictures, charset, xml); break;
    case 10: TStatisticsRenderClass::RenderXML(session, pictures, charset, xml); break;
    case 11: TGenreStyleRenderClass::RenderXML(session, key, pictures, xml, charset, QString(), isId ? id : -1); break;
    case 12:
      TGenreCategoryRenderClass::RenderXML(session, key, pictures, xml, charset, QString(), isId ? id : -1);
      break;
    case 13: TGenreOverviewRenderClass::RenderXML(session, charset, xml); break;
    default:
      // These pages are rendered through the module and not from the session directly. A null
      // entry means the kind is unknown and leads to exit code 2.
      if (const TMIBPageKind *page = TMIBRenderWorkerThread::FindPageKind(kind)) {
        page->Render(module, key, isId ? int(id) : -1, QString(), xml);
        break;
      }
      std::fprintf(stderr, "lumora-mibpage: page kind %s is not known (1-7, 9-38)\n", qPrintable(args.at(0)));
      return 2;
    }
    // The text is turned into bytes first and written with an explicit length, so the encoded page
    // goes out byte for byte as far as the stream allows, with one line end added.
    const QByteArray bytes = TMIBHelper::EncodeDeclared(xml) + "\r\n";
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  } catch (const std::exception &e) {
    // Standard exceptions from connecting, querying or rendering end here. info is declared
    // outside the try block so that the message can name the database.
    std::fprintf(stderr, "lumora-mibpage: %s: %s\n", qPrintable(info.Describe()), e.what());
    return 1;
  }
  return 0;
}
