/*
 * Turns one request for an information page into an HTML file, or for a search with a single hit
 * into the key of that hit. Render looks the kind number up in a constant table, lets the entry's
 * function fill the page XML from the data module, and passes that XML to Transform with the
 * entry's stylesheet. Transform runs the stylesheet and saves the output under a fresh name in the
 * temporary folder. The stop flag is the state shared between threads: Cancel sets it, and the
 * worker reads it between its steps and during the transformation. A stopped render ends without
 * an error text, so an empty result is not by itself a failure.
 */
#include "infobrowser/pages/MIBRenderWorkerThreadUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "infobrowser/pages/MIBPageRendererUnit.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <iterator>

namespace {

// Both macros turn a chart list entry into a lambda that calls the renderer method called Name.
// The lambdas capture nothing, so they convert to plain function pointers and can stand in
// constexpr arrays.
#define LUMORA_PAGE_DAYS_ENTRY(Name, Class, Days)                                                                      \
  [](TMIBDataModule &M, const QString &, int, const QString &, QString &Xml) { TMIBPageRenderer(M).Name(Xml); },
#define LUMORA_PAGE_PERIOD_ENTRY(Name, Class, Period)                                                                  \
  [](TMIBDataModule &M, const QString &, int Second, const QString &, QString &Xml) {                                  \
    TMIBPageRenderer(M).Name(Second, Xml);                                                                             \
  },

using TRenderEntry = void (*)(TMIBDataModule &, const QString &, int, const QString &, QString &);
// The position in the chart list decides which kind gets an entry: kind minus 15 here, kind minus
// 27 for the period charts. Kind 31 therefore takes kPeriodEntries[4]. Reordering or inserting in
// either list shifts the charts behind the page numbers.
constexpr TRenderEntry kDaysEntries[] = {LUMORA_MIB_DAYS_CHARTS(LUMORA_PAGE_DAYS_ENTRY)};
constexpr TRenderEntry kPeriodEntries[] = {LUMORA_MIB_PERIOD_CHARTS(LUMORA_PAGE_PERIOD_ENTRY)};
#undef LUMORA_PAGE_DAYS_ENTRY
#undef LUMORA_PAGE_PERIOD_ENTRY

// The period charts by page kind: 27 day artists, 28 day albums, 29 day tracks, 30 week artists, ...
constexpr const char *kPeriodSheets[] = {"weekartistchart.xsl", "weekalbumchart.xsl", "weektrackchart.xsl"};
// Days charts come in runs of four per sheet, while period charts change sheet with each kind.
// Kind 23 gives (23 - 15) / 4 = 2, the track sheet; kind 31 gives (31 - 27) % 3 = 1, the week
// album sheet.
constexpr const char *kDaysSheets[] = {"artistchart.xsl", "albumchart.xsl", "trackchart.xsl"};

// Entries are found by their number and not by their position, so the gap at 8 does no harm. All
// the functions share one signature and ignore the arguments their page has no use for.
constexpr TMIBPageKind kPageKinds[] = {
    {1, "artist.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int, const QString &S, QString &X) {
       TMIBPageRenderer(M).RenderArtistPage(V, S, X);
     }},
    {2, "album.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int, const QString &, QString &X) {
       TMIBPageRenderer(M).RenderAlbumPage(V, X);
     }},
    {3, "genre.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int, const QString &S, QString &X) {
       TMIBPageRenderer(M).RenderGenrePage(V, S, X);
     }},
    {4, "year.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int, const QString &, QString &X) {
       TMIBPageRenderer(M).RenderYearPage(V, X);
     }},
    {5, "label.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int, const QString &S, QString &X) {
       TMIBPageRenderer(M).RenderLabelPage(V, S, X);
     }},
    {6, "country.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int, const QString &, QString &X) {
       TMIBPageRenderer(M).RenderCountryPage(V, X);
     }},
    {7, "search.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int N, const QString &, QString &X) {
       // The search takes the number argument along with the value, although its key is pkValue.
       TMIBPageRenderer(M).RenderSearchPage(V, N, X);
     }},
    {9, "start.xsl", pkNone,
     [](TMIBDataModule &M, const QString &, int, const QString &, QString &X) {
       TMIBPageRenderer(M).RenderStartPage(X);
     }},
    {10, "statistics.xsl", pkNone,
     [](TMIBDataModule &M, const QString &, int, const QString &, QString &X) {
       TMIBPageRenderer(M).RenderStatisticsPage(X);
     }},
    {11, "genrestyle.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int, const QString &S, QString &X) {
       TMIBPageRenderer(M).RenderGenreStylePage(V, S, X);
     }},
    {12, "genrecategory.xsl", pkValue,
     [](TMIBDataModule &M, const QString &V, int, const QString &S, QString &X) {
       TMIBPageRenderer(M).RenderGenreCategoryPage(V, S, X);
     }},
    {13, "genreoverview.xsl", pkNone,
     [](TMIBDataModule &M, const QString &, int, const QString &, QString &X) {
       TMIBPageRenderer(M).RenderGenreOverviewPage(X);
     }},
    {14, "track.xsl", pkSecond,
     [](TMIBDataModule &M, const QString &, int N, const QString &, QString &X) {
       // A track is identified by the number argument; the value string is ignored.
       TMIBPageRenderer(M).RenderTrackPage(N, X);
     }},
    {15, kDaysSheets[0], pkNone, kDaysEntries[0]},
    {16, kDaysSheets[0], pkNone, kDaysEntries[1]},
    {17, kDaysSheets[0], pkNone, kDaysEntries[2]},
    {18, kDaysSheets[0], pkNone, kDaysEntries[3]},
    {19, kDaysSheets[1], pkNone, kDaysEntries[4]},
    {20, kDaysSheets[1], pkNone, kDaysEntries[5]},
    {21, kDaysSheets[1], pkNone, kDaysEntries[6]},
    {22, kDaysSheets[1], pkNone, kDaysEntries[7]},
    {23, kDaysSheets[2], pkNone, kDaysEntries[8]},
    {24, kDaysSheets[2], pkNone, kDaysEntries[9]},
    {25, kDaysSheets[2], pkNone, kDaysEntries[10]},
    {26, kDaysSheets[2], pkNone, kDaysEntries[11]},
    {27, kPeriodSheets[0], pkSecond, kPeriodEntries[0]},
    {28, kPeriodSheets[1], pkSecond, kPeriodEntries[1]},
    {29, kPeriodSheets[2], pkSecond, kPeriodEntries[2]},
    {30, kPeriodSheets[0], pkSecond, kPeriodEntries[3]},
    {31, kPeriodSheets[1], pkSecond, kPeriodEntries[4]},
    {32, kPeriodSheets[2], pkSecond, kPeriodEntries[5]},
    {33, kPeriodSheets[0], pkSecond, kPeriodEntries[6]},
    {34, kPeriodSheets[1], pkSecond, kPeriodEntries[7]},
    {35, kPeriodSheets[2], pkSecond, kPeriodEntries[8]},
    {36, kPeriodSheets[0], pkSecond, kPeriodEntries[9]},
    {37, kPeriodSheets[1], pkSecond, kPeriodEntries[10]},
    {38, kPeriodSheets[2], pkSecond, kPeriodEntries[11]},
};

QString HtmlText(const QString &Text) { return Text.toHtmlEscaped(); }

} // namespace

// Gathers everything from the program's global objects into a plain copy, so that the worker
// thread need not touch those objects while it renders.
TMIBRenderSettings TMIBRenderSettings::FromProgram(const QList<QPair<QString, QString>> &ThemeParameters)
{
  TMIBRenderSettings settings;
  TL2Global *global = L2Global();
  settings.SkinFolder = global->GetActiveMIBSkinFolder();
  settings.TempFolder = global->GetTempFolder();
  settings.Charset = TLumoraSession::GetSession()->CharSet();
  // The assignment above has replaced the member's default, so an empty session charset needs the
  // fallback again; otherwise the page would declare no charset at all.
  if (settings.Charset.isEmpty())
    settings.Charset = QStringLiteral("ISO-8859-1");
  settings.LinkUnavailable = global->Settings().GetLinkUnavailable();
  settings.ShowStatistics = global->Settings().GetShowStatistics();
  settings.ThemeParameters = ThemeParameters;
  return settings;
}

// Settings and strings are copied, but the data module is held by reference and must outlive the
// worker.
TMIBRenderWorkerThread::TMIBRenderWorkerThread(TMIBDataModule &Module, const TMIBRenderSettings &Settings, int PageKind,
                                               const QString &Statistics, int Second, const QString &Value,
                                               QObject *Parent)
    : QThread(Parent), FModule(Module), FSettings(Settings), FPageKind(PageKind), FStatistics(Statistics),
      FSecond(Second), FValue(Value)
{
  // Rendered is emitted on the worker's thread, and a queued connection can carry the result only
  // if its type is known to the meta-object system.
  qRegisterMetaType<TMIBRenderResult>();
  // A function-local static is initialised once, even with concurrent callers, so the parser is
  // set up by the first worker constructed and before that worker can start.
  static const bool parserReady = (LumoraXml::InitializeParser(), true);
  Q_UNUSED(parserReady);
  // A started worker has to live on the heap, because it is deleted after its thread ends. Without
  // start() there is no finished signal, and whoever calls Render directly keeps ownership.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

// Removes just the connections of Rendered; the one from finished to deleteLater stays, so a
// cancelled worker still cleans itself up. A data module call already in progress runs to its end
// before the flag is seen.
void TMIBRenderWorkerThread::Cancel()
{
  disconnect(this, &TMIBRenderWorkerThread::Rendered, nullptr, nullptr);
  FStop.store(true);
}

// The returned pointer refers to the constant table: it stays valid for the whole run of the
// program and is not to be deleted.
const TMIBPageKind *TMIBRenderWorkerThread::FindPageKind(int Kind)
{
  for (const TMIBPageKind &kind : kPageKinds)
    if (kind.Kind == Kind)
      return &kind;
  return nullptr;
}

// The three fixed parameters come first and the theme's values are appended in the order given,
// with no check for repeated names.
LumoraXml::TXslParameters TMIBRenderWorkerThread::SkinParameters(const TMIBRenderSettings &Settings)
{
  LumoraXml::TXslParameters parameters = {
      {QStringLiteral("template_path"), Settings.SkinFolder},
      {QStringLiteral("link_unavail_items"), TMIBHelper::FlagText(Settings.LinkUnavailable)},
      {QStringLiteral("show_statistics"), TMIBHelper::FlagText(Settings.ShowStatistics)},
  };
  parameters << Settings.ThemeParameters;
  return parameters;
}

// Document is a stylesheet path or a text such as "page 7", and Caption ends up as the message
// line. The result is shown as HTML, so the inserted strings are escaped while the tags of the
// template stay.
QString TMIBRenderWorkerThread::LoadErrorText(const QString &Document, const LumoraXml::TXslError &Error,
                                              const QString &Caption)
{
  QString text =
      QStringLiteral(
          "Error loading XML document.\r\n\r\n<b>Document:</b> %1\r\n<b>Error number:</b> %2\r\n<b>Reason:</b> "
          "%3\r\n<b>Line:</b> %4\r\n<b>Column:</b> %5\r\n<b>Message:</b> %6")
          .arg(HtmlText(Document))
          .arg(Error.Number)
          .arg(HtmlText(Error.Reason))
          .arg(Error.Line)
          .arg(Error.Column)
          .arg(HtmlText(Caption));
  if (Error.FileNotFound)
    text += QStringLiteral(
        "\r\n\r\n<b>Possible solution</b>\r\nCheck that you have a valid template and or language file set in the "
        "preferences.");
  return text;
}

// Walks the XML once, counting the nodes below the root and those below its first child; exactly
// one of each makes a single hit. For <R><G><Artist id="12"/></G></R> groups and hits both end at
// 1, HitValue becomes "id_12" and the result is 1. HitValue is written only when a kind other than
// 7 is returned.
int TMIBRenderWorkerThread::SingleHit(const QString &Xml, QString &HitValue)
{
  if (Xml.trimmed().isEmpty())
    return 7;
  QXmlStreamReader reader(Xml);
  int depth = 0;
  int groups = 0; // child nodes of the document element
  int hits = 0;   // child nodes of its first child
  QString hitName;
  QXmlStreamAttributes hitAttributes;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::StartElement:
      ++depth;
      // Depth 2 is a group and depth 3 a hit. Hits are counted in the first group alone, since a
      // second group already rules out a single hit. The increment stands last in the condition,
      // so it runs only for such a node, and just the first one leaves its name and attributes.
      if (depth == 2)
        ++groups;
      else if (depth == 3 && groups == 1 && ++hits == 1) {
        hitName = reader.name().toString();
        hitAttributes = reader.attributes();
      }
      break;
    case QXmlStreamReader::EndElement: --depth; break;
    case QXmlStreamReader::Characters:
      // Text counts as a node like an element does, but the whitespace used for indentation must
      // not, or an indented document would never have a single hit.
      if (!reader.isWhitespace()) {
        if (depth == 1)
          ++groups;
        else if (depth == 2 && groups == 1)
          ++hits;
      }
      break;
    default: break;
    }
  }
  // Malformed or truncated XML also ends the loop, and its counts cannot be relied on, so it falls
  // back to the search page.
  if (reader.hasError() || groups != 1 || hits != 1)
    return 7;
  struct THit
  {
    const char *Name;
    int Kind;
    const char *Attribute;
    const char *Prefix;
  };
  // Maps an element name to its page kind and to the attribute holding the key. The "id_" prefix
  // lets Render tell an artist's number from an artist's name when the hit is requested as page
  // kind 1.
  static constexpr THit kHits[] = {{"Artist", 1, "id", "id_"},
                                   {"Album", 2, "id", ""},
                                   {"Genre", 3, "name", ""},
                                   {"Label", 5, "name", ""},
                                   {"Country", 6, "name", ""}};
  for (const THit &hit : kHits)
    if (hitName == QLatin1String(hit.Name)) {
      HitValue = QLatin1String(hit.Prefix) + hitAttributes.value(QLatin1String(hit.Attribute)).toString();
      return hit.Kind;
    }
  return 7;
}

// Returns true with ResultFile set once the page is on disk. On false, ErrorText tells a failure
// from a stop, which leaves it empty.
bool TMIBRenderWorkerThread::Transform(const QString &Xml, const char *Stylesheet, TMIBRenderResult &Result)
{
  QString xml = Xml;
  const QByteArray input = TMIBHelper::EncodeDeclared(xml);
  if (BeforeTransform)
    BeforeTransform();
  // The names are simply joined, which is why SkinFolder has to end with "/".
  const QString sheet = FSettings.SkinFolder + QLatin1String(Stylesheet);
  QString output;
  LumoraXml::TXslError error;
  if (!LumoraXml::TransformWithFile(input, sheet, SkinParameters(FSettings), output, error,
                                    [this] { return FStop.load(); })) {
    // A stop requested during the transformation is no error. Otherwise InputInvalid decides which
    // document is blamed: the page XML, named by its kind, or the stylesheet, named by its path.
    if (!error.Stopped)
      Result.ErrorText = error.InputInvalid ? LoadErrorText(QStringLiteral("page %1").arg(FPageKind), error,
                                                            QStringLiteral("XML Document"))
                                            : LoadErrorText(sheet, error, QStringLiteral("XSLT Document"));
    return false;
  }
  if (FStop.load())
    return false;
  QString html = QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=%1\"/>\r\n")
                     .arg(FSettings.Charset) +
                 output;
  const QByteArray bytes = TMIBHelper::EncodeDeclared(html);
  // The GUID gives each render a name of its own, so parallel workers do not overwrite each
  // other's pages.
  const QString file =
      FSettings.TempFolder + QStringLiteral("mib_") + TVXAClassHelper::NewGUIDString() + QStringLiteral(".html");
  QSaveFile out(file);
  // QSaveFile puts the file under its final name only in commit, so a failed open, a short write
  // or a stop leaves no partial page there. The flag is read last before the commit.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || FStop.load() || !out.commit()) {
    if (!FStop.load())
      Result.ErrorText =
          QStringLiteral("The page could not be written to %1: %2").arg(HtmlText(file), HtmlText(out.errorString()));
    return false;
  }
  Result.ResultFile = file;
  return true;
}

// Errors come back inside the result and not as a return code; an unknown kind gives a result with
// all fields at their defaults.
TMIBRenderResult TMIBRenderWorkerThread::Render()
{
  TMIBRenderResult result;
  const TMIBPageKind *kind = FindPageKind(FPageKind);
  if (!kind)
    return result;
  try {
    QString xml;
    // An artist may be asked for by name or as "id_" plus a number: "id_12" looks up artist 12,
    // while "id_x" does not parse and looks up -1. The resolved name is also returned in
    // ArtistName.
    if (FPageKind == 1) {
      QString name = FValue;
      if (FValue.startsWith(QLatin1String("id_"))) {
        bool ok = false;
        const int id = FValue.mid(3).toInt(&ok);
        name = FModule.GetArtistName(ok ? id : -1);
      }
      result.ArtistName = name;
      kind->Render(FModule, name, FSecond, FStatistics, xml);
    } else {
      kind->Render(FModule, FValue, FSecond, FStatistics, xml);
    }
    if (FStop.load())
      return result;
    if (FPageKind == 7) {
      // With a single hit no page is written: the caller gets the kind and key, for example 1 and
      // "id_12", and can request that page instead.
      result.HitKind = SingleHit(xml, result.HitValue);
      if (result.HitKind != 7)
        return result;
      result.HitValue.clear();
    }
    Transform(xml, kind->Stylesheet, result);
  } catch (const std::exception &e) {
    // An exception must not leave run(), as that would end the program. It becomes an error text,
    // and the file name is cleared so that a result never carries both.
    result.ResultFile.clear();
    result.ErrorText = QStringLiteral("The page could not be made: %1").arg(HtmlText(QString::fromUtf8(e.what())));
  }
  return result;
}

void TMIBRenderWorkerThread::run()
{
  // The flag is read once more because Cancel may come after the last check inside Render.
  const TMIBRenderResult result = Render();
  if (!FStop.load())
    emit Rendered(result);
}
