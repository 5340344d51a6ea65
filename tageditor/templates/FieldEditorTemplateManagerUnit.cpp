/*
 * Keeps the grid's column templates usable and turns them into lists of TGridColumn. LoadTemplate
 * is the main path: EnsureTemplate puts the kind's default in place of a file with the wrong root
 * id, UpgradeTemplate rewrites an older version, and ReadColumns then parses the result.
 * SaveColumns and the upgrade share writeTemplate, so the files they write have one form. The
 * class keeps no state between calls; what links them is the file on disk, and trouble with
 * writing it is logged or returned, not thrown. Captions and header pictures are looked up by
 * column id in fixed tables.
 */
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"

#include "core/files/BuiltinTemplatesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <optional>

namespace {

// One row of the caption table; both pointers refer to string literals, so rows need no cleanup.
struct TColumnCaption
{
  const char *FieldId;
  const char *Caption;
};

// The field table is included with both of its row macros defined to keep just the id and the
// caption, so a field added there gets its caption here without a second list.
constexpr TColumnCaption kCaptions[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...) {Id, Caption},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, ...) {Id, Caption},
#include "core/TrackFieldTable.def"
};

// The id of the root element, or nothing when the file holds no readable document.
std::optional<QString> RootIdOf(QXmlStreamReader &Xml)
{
  // Returns on the first start element, so the body runs at most once. A root without an id gives
  // an empty string, which differs from nothing: nothing means that no root could be read.
  while (Xml.readNextStartElement())
    return Xml.attributes().value(QLatin1String("id")).toString();
  return std::nullopt;
}

std::optional<QString> RootId(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  QXmlStreamReader xml(&file);
  return RootIdOf(xml);
}

// The first start element is the root and is stepped over; its children are read as columns in
// file order. Parsing ends quietly at the root's end or at an XML error, with the columns read so
// far.
QList<TGridColumn> ReadColumns(QXmlStreamReader &Xml)
{
  QList<TGridColumn> columns;
  if (!Xml.readNextStartElement())
    return columns;
  while (Xml.readNextStartElement()) {
    const QXmlStreamAttributes attributes = Xml.attributes();
    TGridColumn column;
    column.FieldId = attributes.value(QLatin1String("name")).toString();
    bool ok = false;
    column.Width = attributes.value(QLatin1String("width")).toInt(&ok);
    if (!ok)
      column.Width = 50;
    column.Shown = attributes.value(QLatin1String("visible")) == QLatin1String("1");
    columns << column;
    // Moves to the end of this column, so that elements nested in it are not taken for further
    // columns.
    Xml.skipCurrentElement();
  }
  return columns;
}

} // namespace

// Spreadsheet and CD rip share one id, so each accepts the other's file. A kind not listed gets
// the general id, for which DefaultResource has no built-in template.
QString TFieldEditorTemplateManager::GetTemplateId(quint8 Kind)
{
  switch (Kind) {
  case gtkCustomItems: return QStringLiteral("#lumora_custom_items");
  case gtkAudioCDItems: return QStringLiteral("#lumora_audio_cd_items");
  case gtkSpreadsheet:
  case gtkCDRip: return QStringLiteral("#lumora_tesm");
  case gtkSubtracks: return QStringLiteral("#lumora_subtracks");
  default: return QStringLiteral("#lumora_fg");
  }
}

QString TFieldEditorTemplateManager::DefaultResource(quint8 Kind)
{
  switch (Kind) {
  case gtkCustomItems:
  case gtkAudioCDItems: return QStringLiteral("CCD/customcd");
  case gtkSpreadsheet:
  case gtkCDRip: return QStringLiteral("CCF/customfile");
  case gtkSubtracks: return QStringLiteral("SWT/subtracks");
  default: return QString();
  }
}

void TFieldEditorTemplateManager::EnsureTemplate(const QString &FileName, quint8 Kind)
{
  // Just the root is looked at here; a file with the right id is kept whatever its columns are.
  const std::optional<QString> id = RootId(FileName);
  const QString wanted = GetTemplateId(Kind);
  if (id && *id == wanted)
    return;
  const QString resource = DefaultResource(Kind);
  // Without a default there is nothing to put in its place, so the file stays as it is, even with
  // another id.
  if (resource.isEmpty())
    return;
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  // The user's column set that could not be read stays beside the default.
  if (QFileInfo::exists(FileName)) {
    const QString backup = FileName + QStringLiteral(".bak");
    // QFile::copy does not overwrite, so the backup of an earlier replacement has to go first.
    QFile::remove(backup);
    if (!QFile::copy(FileName, backup))
      LogMessage(QStringLiteral("The column template \"%1\" could not be kept as \"%2\".").arg(FileName, backup),
                 llError);
  }
  // The default of another kind (custom items share the audio-CD columns) carries this kind's id,
  // so that the next load takes it as it is.
  QByteArray text = BuiltinTemplateText(resource);
  QXmlStreamReader xml(text);
  // For example, if the shared resource carries the audio-CD id and Kind is gtkCustomItems, that
  // id attribute is replaced by "#lumora_custom_items". Otherwise the id test above would fail on
  // every load and replace the user's columns each time.
  if (const std::optional<QString> own = RootIdOf(xml); own && *own != wanted)
    text.replace(QStringLiteral("id=\"%1\"").arg(*own).toUtf8(), QStringLiteral("id=\"%1\"").arg(wanted).toUtf8());
  if (!LumoraFileOps::ReplaceFileContents(FileName, text))
    LogMessage(QStringLiteral("The column template \"%1\" could not be written.").arg(FileName), llError);
}

void TFieldEditorTemplateManager::UpgradeTemplate(const QString &FileName, quint8 Kind)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QByteArray bytes = file.readAll();
  file.close();
  QXmlStreamReader root(bytes);
  if (!root.readNextStartElement())
    return;
  const QXmlStreamAttributes attributes = root.attributes();
  // Each step feeds the next; "2.3", no version or an unknown one is left alone.
  static const QStringList steps = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2.1"),
                                    QStringLiteral("2.2")};
  // The index in steps is the first upgrade to run: "2.1" gives 2, so the steps for "1" and "2"
  // are passed over. An unlisted version gives -1.
  qsizetype step = steps.indexOf(attributes.value(QLatin1String("version")).toString());
  if (step < 0)
    return;
  QString id = attributes.value(QLatin1String("id")).toString();
  const QString description = attributes.value(QLatin1String("description")).toString();
  QXmlStreamReader xml(bytes);
  QList<TGridColumn> columns = ReadColumns(xml);
  // A column is missing when the file's text does not name it at all.
  const QString text = QString::fromUtf8(bytes);
  // The search runs over the original text of the file, so a column that is present but hidden
  // counts as named and is not added twice. New columns go to the end with Shown false, leaving
  // the visible grid as it was.
  const auto addHidden = [&](const char *FieldId, int Width) {
    if (!text.contains(QLatin1String(FieldId)))
      columns.append({QLatin1String(FieldId), Width, false});
  };
  const QString subtracks = L2Global() ? QDir::cleanPath(L2Global()->GetSubtracksTemplateFolder()) : QString();
  // Both paths are cleaned before the comparison, so a trailing slash or a doubled separator in
  // the configured folder does not matter.
  const bool inSubtracks = !subtracks.isEmpty() && QDir::cleanPath(QFileInfo(FileName).absolutePath()) == subtracks;
  // There is no early exit: a version "1" file runs cases 0 to 3 in turn and is then written once
  // as "2.3", which the lookup above no longer finds.
  for (; step < steps.size(); ++step) {
    switch (step) {
    case 0:
      columns.removeIf([](const TGridColumn &Column) { return Column.FieldId == QLatin1String("cn_featuredartist"); });
      addHidden("cn_recyear", 217);
      break;
    case 1: addHidden("cn_obscure", 100); break;
    case 2:
      // Templates in the subtracks folder do not get this column.
      if (!inSubtracks)
        addHidden("cn_albumartistsortorder", 150);
      break;
    default:
      if (id == QLatin1String("#lumora_fg"))
        id = GetTemplateId(Kind);
      break;
    }
  }
  if (!writeTemplate(FileName, id, description, columns))
    LogMessage(QStringLiteral("The column template \"%1\" could not be upgraded.").arg(FileName), llError);
}

// The order matters: the upgrade relies on a file of the right kind being there, and the file is
// opened again afterwards because either step may have rewritten it.
QList<TGridColumn> TFieldEditorTemplateManager::LoadTemplate(const QString &FileName, quint8 Kind)
{
  EnsureTemplate(FileName, Kind);
  UpgradeTemplate(FileName, Kind);
  QFile file(FileName);
  if (file.open(QIODevice::ReadOnly)) {
    QXmlStreamReader xml(&file);
    return ReadColumns(xml);
  }
  // A template that cannot be written still gives the grid the kind's columns.
  const QString resource = DefaultResource(Kind);
  if (resource.isEmpty())
    return {};
  QXmlStreamReader xml(BuiltinTemplateText(resource));
  return ReadColumns(xml);
}

// The id comes from Kind and the description is fixed, so a description the file had before is
// replaced.
bool TFieldEditorTemplateManager::SaveColumns(const QString &FileName, const QList<TGridColumn> &Columns, quint8 Kind)
{
  return writeTemplate(FileName, GetTemplateId(Kind), QStringLiteral("Default Template"), Columns);
}

bool TFieldEditorTemplateManager::writeTemplate(const QString &FileName, const QString &Id, const QString &Description,
                                                const QList<TGridColumn> &Columns)
{
  const auto attribute = [](const QString &Text) { return TVXAClassHelper::XMLEncode(Text); };
  QString text = TVXAClassHelper::GetXMLHeader(QStringLiteral("UTF-8")) + QStringLiteral("\r\n");
  // The two-argument form of arg fills both places in one pass, so a "%1" inside a description is
  // not taken for a placeholder.
  text += QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"2.3\">\r\n")
              .arg(attribute(Id), attribute(Description));
  for (const TGridColumn &column : Columns)
    text += QStringLiteral("<column name=\"%1\" displayname=\"%2\" width=\"%3\" visible=\"%4\"/>\r\n")
                .arg(attribute(column.FieldId), attribute(ColumnCaption(column.FieldId)), QString::number(column.Width),
                     column.Shown ? QStringLiteral("1") : QStringLiteral("0"));
  text += QStringLiteral("</template>\r\n");
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  return LumoraFileOps::ReplaceFileContents(FileName, text.toUtf8());
}

namespace FieldEditorTemplateManager {

// Pairs a column id with an index into the header picture list; an index may serve more than one
// id, as 12 does for "cn_bpm" and "cn_length".
struct TColumnIcon
{
  const char *FieldId;
  int Image;
};

constexpr TColumnIcon kColumnIcons[] = {
    {"cn_artist", 0},       {"cn_album", 1},         {"cn_genre", 2},      {"cn_path", 3},      {"cn_relyear", 4},
    {"cn_rating", 5},       {"cn_releasetype", 6},   {"cn_filename", 7},   {"cn_mood", 8},      {"cn_situation", 9},
    {"cn_quality", 10},     {"cn_partofseries", 11}, {"cn_bpm", 12},       {"cn_length", 12},   {"cn_title", 13},
    {"cn_cd", 14},          {"cn_library", 15},      {"cn_volume", 16},    {"cn_comment", 17},  {"cn_recyear", 18},
    {"cn_numpics", 19},     {"cn_obscure", 20},      {"cn_currentcd", 21}, {"cn_totalcds", 22}, {"cn_currenttrack", 23},
    {"cn_totaltracks", 24},
};

} // namespace FieldEditorTemplateManager

// Ids match here without regard to case, unlike in ColumnCaption, which compares exactly.
int TFieldEditorTemplateManager::ColumnIconIndex(const QString &FieldId)
{
  for (const auto &icon : FieldEditorTemplateManager::kColumnIcons)
    if (FieldId.compare(QLatin1String(icon.FieldId), Qt::CaseInsensitive) == 0)
      return icon.Image;
  return -1;
}

QPixmap TFieldEditorTemplateManager::ColumnIcon(const QString &FieldId)
{
  const int image = ColumnIconIndex(FieldId);
  const TResourceDataModule *resources = ResourceDataModule();
  // The picture list may be absent or shorter than the table expects; both give a null pixmap, as
  // an unknown id does.
  if (image < 0 || !resources || image >= resources->HeaderPngImageList.size())
    return {};
  return resources->HeaderPngImageList.at(image);
}

QString TFieldEditorTemplateManager::ColumnCaption(const QString &FieldId)
{
  // A row with an empty caption is passed over, so a later row with the same id can still supply
  // one.
  for (const TColumnCaption &row : kCaptions)
    if (*row.Caption != '\0' && FieldId == QLatin1String(row.FieldId))
      return QString::fromLatin1(row.Caption);
  return QString();
}
