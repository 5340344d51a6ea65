/*
 * Reads an album-browser template from XML into a record, writes a record back out, and turns a
 * record into the ORDER BY text. Sort, grouping and active-field names from a file pass through
 * fixed lists before they reach the record, so the SQL text is built from the lists' own
 * spellings. Loading either takes over the whole file or falls back to the defaults, with
 * TBadTemplate as the internal signal that never leaves the loader. The manager is separate: it
 * scans a folder and keeps a caption and path for each file whose header carries the template id,
 * leaving the loading to its callers.
 */
#include "browser/album/AlbumBrowserTemplateUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/TemplateParserUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "platform/xml/XmlDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

namespace AlbumBrowserTemplateUnit_cpp {

// The lists of the album field translators, plus the two sort-order columns that the defaults
// and "Use Sort Order" put in place of the album and artist names.
const char *const kSortValues[] = {
    "tblAlbums.AlbumName",    "tblAlbums.AlbumArtist", "tblAlbums.AlbumSubtitle",  "tblAlbums.LendOutTo",
    "tblAlbums.PartOfSeries", "tblAlbums.AlbumLabel",  "tblAlbums.AvgRating",      "tblAlbums.ReleaseType",
    "tblAlbums.ReleaseYear",  "tblAlbums.TotalCDs",    "tblAlbums.TotalItems",     "tblAlbums.TotalLength",
    "tblAlbums.TotalSize",    "tblAlbums.AddedDate",   "tblAlbums.AlbumSortOrder", "tblAlbums.ArtistSortOrder"};
// Not each entry is a plain column: the library and volume entry is an SQL expression that goes
// into ORDER BY as it stands. An entry that is removed or respelled here makes templates holding
// the old text fall back to the defaults on load.
const char *const kGroupingValues[] = {"tblAlbums.AddedDate",
                                       "tblAlbums.AlbumName",
                                       "tblAlbums.AlbumArtist",
                                       "tblDetail.bitrate",
                                       "tblDetail.genre",
                                       "tblAlbums.LendOutTo",
                                       "tblLibraries.LibraryName + '/' + tblVolumes.VolumeName",
                                       "tblDetail.Path",
                                       "tblAlbums.PartOfSeries",
                                       "tblAlbums.AlbumLabel",
                                       "tblAlbums.Releasetype",
                                       "tblAlbums.ReleaseYear",
                                       "tblAlbums.TotalItems",
                                       "tblDetail.Artist",
                                       "tblAlbums.AlbumSortOrder",
                                       "tblAlbums.ArtistSortOrder"};
const char *const kActiveValues[] = {"tblAlbums.AlbumArtist",    "tblAlbums.AlbumName",  "tblAlbums.PartOfSeries",
                                     "tblAlbums.LendOutTo",      "tblAlbums.AlbumLabel", "tblAlbums.AlbumSortOrder",
                                     "tblAlbums.ArtistSortOrder"};

// Compares without regard to case but returns the list's own text, so "TBLALBUMS.ALBUMNAME" comes
// back as "tblAlbums.AlbumName". An empty Value matches no entry and also gives an empty result;
// callers that allow "no field" must therefore test for empty input first.
template <size_t N> QString checkedValue(const char *const (&List)[N], const QString &Value)
{
  for (const char *candidate : List)
    if (Value.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
      return QLatin1String(candidate);
  return QString();
}

// Raised inside the reader: the template falls back to the defaults.
struct TBadTemplate
{};

// An attribute that is present but empty passes and returns an empty string; only an absent
// element or attribute rejects the template. The null test comes first, so HasAttribute is asked
// only of an element that exists.
QString required(const LumoraXml::TXmlElement &Element, const char *Name)
{
  if (Element.IsNull() || !Element.HasAttribute(QLatin1String(Name)))
    throw TBadTemplate();
  return Element.Attribute(QLatin1String(Name));
}

// toInt gives 0 for text that is not a number, so "1", " 1 " and "-1" mean ascending, while "0",
// "" and "true" mean descending.
bool ascending(const QString &Text) { return Text.trimmed().toInt() != 0; }

} // namespace AlbumBrowserTemplateUnit_cpp

using namespace AlbumBrowserTemplateUnit_cpp;

QString TAlbumBrowserTemplate::CheckedSortValue(const QString &Value) { return checkedValue(kSortValues, Value); }
QString TAlbumBrowserTemplate::CheckedGroupingValue(const QString &Value)
{
  return checkedValue(kGroupingValues, Value);
}
QString TAlbumBrowserTemplate::CheckedActiveField(const QString &Value) { return checkedValue(kActiveValues, Value); }

// Grouping and Sort3 stay empty, so BuildOrderBy turns this record into "ORDER BY
// tblAlbums.AlbumSortOrder,tblAlbums.AlbumSubtitle DESC". FRecord starts out from this record, so
// a template that was never loaded is already usable.
TAlbumBrowserTemplateRecord TAlbumBrowserTemplate::Defaults()
{
  TAlbumBrowserTemplateRecord record;
  record.Sort1 = QStringLiteral("tblAlbums.AlbumSortOrder");
  record.Sort1Ascending = true;
  record.Sort2 = QStringLiteral("tblAlbums.AlbumSubtitle");
  record.Sort2Ascending = false;
  record.Sort3Ascending = false;
  record.GroupingAscending = false;
  record.VisualFields = {1, 3, 9, 10, 12, 8, 13, 6};
  record.ActiveField = QStringLiteral("tblAlbums.AlbumName");
  return record;
}

void TAlbumBrowserTemplate::SetDefaults() { FRecord = Defaults(); }

// Leaves other values, the empty one included, unchanged; "tblAlbums.AlbumArtist" becomes
// "tblAlbums.ArtistSortOrder".
QString TAlbumBrowserTemplate::MapToSortOrderField(const QString &Value)
{
  if (Value.compare(QLatin1String("tblAlbums.AlbumName"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("tblAlbums.AlbumSortorder");
  if (Value.compare(QLatin1String("tblAlbums.AlbumArtist"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("tblAlbums.ArtistSortOrder");
  return Value;
}

void TAlbumBrowserTemplate::LoadFromFile(const QString &File, bool Raw)
{
  LogMessage(QStringLiteral("LoadABTemplate"), llInfo);
  LogMessage(QStringLiteral("Filename: ") + File, llInfo);
  FileName = File;
  // Returning before the sort-order mapping loses nothing: the defaults hold neither the album
  // name nor the artist name in a sort or grouping field.
  if (File.isEmpty() || !QFileInfo::exists(File)) {
    LogMessage(QStringLiteral("DefaultInit"), llInfo);
    SetDefaults();
    return;
  }
  LumoraXml::TXmlDocument document;
  try {
    // A file that is not well-formed gives the defaults too: an empty template shows blank tiles.
    if (!document.LoadFromFile(File))
      throw TBadTemplate();
    const LumoraXml::TXmlElement root = document.Root();
    if (root.IsNull() || root.Attribute(QStringLiteral("id")) != QLatin1String(TemplateId))
      throw TBadTemplate();
    // Filled locally and copied to FRecord only after the last check, so a file that fails halfway
    // never leaves a mixture of its own values and older ones.
    TAlbumBrowserTemplateRecord record;
    Description = root.Attribute(QStringLiteral("description"));
    // The parts are found by position, not by element name: 0 grouping, 1 sort fields, 2 visual
    // fields, 3 active field. SaveToFile must keep writing them in this order.
    const LumoraXml::TXmlElement grouping = root.ChildElement(0);
    const QString groupingValue = required(grouping, "value");
    record.Grouping = groupingValue.isEmpty() ? QString() : CheckedGroupingValue(groupingValue);
    // An empty value is valid and means no grouping. A value that had text but came back empty is
    // not in the list and rejects the file; the sort and active fields below follow the same rule.
    if (!groupingValue.isEmpty() && record.Grouping.isEmpty())
      throw TBadTemplate();
    // Grouping is the one place where the direction may be missing, and it then counts as
    // ascending. The sort fields below must each state theirs.
    record.GroupingAscending = grouping.HasAttribute(QStringLiteral("ascending"))
                                   ? ascending(grouping.Attribute(QStringLiteral("ascending")))
                                   : true;
    const LumoraXml::TXmlElement sorts = root.ChildElement(1);
    // Three sort fields are needed; further ones are ignored. The eight visual fields below are
    // handled the same way.
    if (sorts.IsNull() || sorts.ChildElementCount() < 3)
      throw TBadTemplate();
    QString *sortValues[] = {&record.Sort1, &record.Sort2, &record.Sort3};
    bool *sortDirections[] = {&record.Sort1Ascending, &record.Sort2Ascending, &record.Sort3Ascending};
    for (int i = 0; i < 3; ++i) {
      const LumoraXml::TXmlElement sort = sorts.ChildElement(i);
      const QString value = required(sort, "value");
      *sortValues[i] = value.isEmpty() ? QString() : CheckedSortValue(value);
      if (!value.isEmpty() && sortValues[i]->isEmpty())
        throw TBadTemplate();
      *sortDirections[i] = ascending(required(sort, "ascending"));
    }
    const LumoraXml::TXmlElement visual = root.ChildElement(2);
    if (visual.IsNull() || visual.ChildElementCount() < 8)
      throw TBadTemplate();
    for (int i = 0; i < 8; ++i) {
      // A bad code does not reject the template: anything outside 0 to 14, and text that is not a
      // number, becomes 0. So "14" stays 14, while "15" and "abc" give 0. A missing value
      // attribute still rejects the file.
      const int code = required(visual.ChildElement(i), "value").trimmed().toInt();
      record.VisualFields[size_t(i)] = quint8(code >= 0 && code <= 14 ? code : 0);
    }
    const QString active = required(root.ChildElement(3), "value");
    record.ActiveField = active.isEmpty() ? QString() : CheckedActiveField(active);
    if (!active.isEmpty() && record.ActiveField.isEmpty())
      throw TBadTemplate();
    FRecord = record;
  } catch (const TBadTemplate &) {
    LogMessage(QStringLiteral("The album browser template \"%1\" is not usable; the defaults apply.").arg(File),
               llWarning);
    SetDefaults();
  }
  const TLumoraSession *session = TLumoraSession::GetSession();
  // Runs after a fallback to the defaults as well. The mapping changes only the record in memory,
  // so a record that is to be edited and saved again should be loaded with Raw set; otherwise the
  // mapped names would end up in the file.
  if (!Raw && session && session->UseSortOrder()) {
    FRecord.Sort1 = MapToSortOrderField(FRecord.Sort1);
    FRecord.Sort2 = MapToSortOrderField(FRecord.Sort2);
    FRecord.Sort3 = MapToSortOrderField(FRecord.Sort3);
    FRecord.Grouping = MapToSortOrderField(FRecord.Grouping);
  }
  LogMessage(QStringLiteral("LoadABTemplate"), llInfo);
}

void TAlbumBrowserTemplate::SaveToFile(const QString &File, const QString &Description,
                                       const TAlbumBrowserTemplateRecord &Record)
{
  const auto e = [](const QString &Text) { return TVXAClassHelper::XMLEncode(Text); };
  const auto flag = [](bool Value) { return Value ? 1 : 0; };
  const TLumoraSession *session = TLumoraSession::GetSession();
  const QString charSet = session && !session->CharSet().isEmpty() ? session->CharSet() : QStringLiteral("ISO-8859-1");
  QStringList body;
  // The two-argument arg() fills both places in one pass, so a description that itself contains
  // "%2" is written as it is and not expanded.
  body << QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"1\">")
              .arg(QLatin1String(TemplateId), e(Description))
       << QStringLiteral("<grouping value=\"%1\" ascending=\"%2\"/>")
              .arg(e(Record.Grouping))
              .arg(flag(Record.GroupingAscending))
       << QStringLiteral("<sort-fields>");
  const std::pair<const QString *, bool> sorts[] = {{&Record.Sort1, Record.Sort1Ascending},
                                                    {&Record.Sort2, Record.Sort2Ascending},
                                                    {&Record.Sort3, Record.Sort3Ascending}};
  for (const auto &[value, up] : sorts)
    body << QStringLiteral("<sort-field value=\"%1\" ascending=\"%2\"/>").arg(e(*value)).arg(flag(up));
  body << QStringLiteral("</sort-fields>") << QStringLiteral("<visual-fields>");
  for (quint8 code : Record.VisualFields)
    body << QStringLiteral("<visual-fields value=\"%1\"/>").arg(code);
  body << QStringLiteral("</visual-fields>")
       << QStringLiteral("<active-field value=\"%1\"/>").arg(e(Record.ActiveField)) << QStringLiteral("</template>");
  // The body is joined before the encoding is chosen because the choice depends on its characters.
  // The header is then built with that same encoding, which keeps the declaration and the bytes in
  // agreement.
  const QString text = body.join(QStringLiteral("\r\n"));
  // Text the character set cannot hold is written as UTF-8 and declared so.
  const QString encoding = LumoraXml::WritableEncoding(charSet, text);
  const QByteArray bytes =
      LumoraXml::EncodeText(TVXAClassHelper::GetXMLHeader(encoding) + QStringLiteral("\r\n") + text, encoding);
  // Creates missing parent folders first. The result is not tested here; the outcome of the write
  // below decides whether an exception is raised.
  QDir().mkpath(QFileInfo(File).absolutePath());
  if (!LumoraFileOps::ReplaceFileContents(File, bytes))
    throw std::runtime_error(QStringLiteral("The template \"%1\" could not be written.").arg(File).toStdString());
}

QString TAlbumBrowserTemplate::BuildOrderBy(const TAlbumBrowserTemplateRecord &Record)
{
  // Ascending needs no suffix because it is SQL's default direction.
  const auto directed = [](const QString &Value, bool Ascending) {
    return Value.isEmpty() || Ascending ? Value : Value + QStringLiteral(" DESC");
  };
  QStringList items;
  if (!Record.Grouping.isEmpty())
    items << directed(Record.Grouping, Record.GroupingAscending);
  if (!Record.Sort1.isEmpty() && Record.Sort1 != Record.Grouping)
    items << directed(Record.Sort1, Record.Sort1Ascending);
  if (!Record.Sort2.isEmpty() && Record.Sort2 != Record.Grouping && Record.Sort2 != Record.Sort1)
    items << directed(Record.Sort2, Record.Sort2Ascending);
  if (!Record.Sort3.isEmpty() && Record.Sort3 != Record.Grouping && Record.Sort3 != Record.Sort1 &&
      Record.Sort3 != Record.Sort2)
    items << directed(Record.Sort3, Record.Sort3Ascending);
  return items.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + items.join(QLatin1Char(','));
}

// Created on the first call and shared from then on; its list is empty until Refresh has run.
TAlbumBrowserTemplateManager &TAlbumBrowserTemplateManager::Instance()
{
  static TAlbumBrowserTemplateManager manager;
  return manager;
}

// The old list goes first, so an unknown folder leaves the manager empty instead of showing stale
// entries. References obtained from GetItem do not survive this call.
void TAlbumBrowserTemplateManager::Refresh(const QString &Folder)
{
  FItems.clear();
  const QString folder = !Folder.isEmpty() ? Folder
                         : L2Global()      ? L2Global()->GetAlbumBrowserTemplateFolder()
                                           : QString();
  if (folder.isEmpty())
    return;
  const QDir dir(folder);
  // Hidden and system files are listed too, and the entries come in file-name order, not in the
  // order of their captions.
  for (const QFileInfo &file :
       dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    QString description, version;
    // Other XML files in the folder are passed over silently when their header does not yield this
    // template id. The version is read but not used.
    if (!TTemplateParser::ReadTemplateHeader(file.absoluteFilePath(), QLatin1String(TAlbumBrowserTemplate::TemplateId),
                                             description, version))
      continue;
    // A template without a description is listed under its file name, for example "Rock.xml", so
    // no entry has a blank caption.
    const QString caption = TVXAClassHelper::XMLDecode(description);
    FItems.append({caption.isEmpty() ? file.fileName() : caption, file.absoluteFilePath()});
  }
}
