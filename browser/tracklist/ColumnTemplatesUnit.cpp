/*
 * Keeps the column layout of list views in XML templates: it reads and writes the files, brings
 * old ones up to date, and moves layouts between a template and a tree's header.
 * TXMLColumnsTemplateType wraps the document, and its indexes count column elements only.
 * TColumnTemplateManager loads a file, runs the version steps, then completes the standard
 * columns. The tree functions depend on order: the model gets its columns before the header is
 * sized, and saving writes visible columns before hidden ones. Loading and saving report failure
 * by throwing EColumnTemplateError.
 */
#include "browser/tracklist/ColumnTemplatesUnit.h"

#include "viewkit/ColumnTranslatorUnit.h"
#include "browser/tracklist/TrackListModelUnit.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "platform/FileOps.h"
#include "ui/trees/VXADragVirtualStringTree.h"
#include "ui/trees/VXATreeHelperUnit.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QTreeView>

#include <iterator>

using LumoraXml::TXmlElement;

namespace {

const QString kColumnTag = QStringLiteral("column");
const QString kRootTag = QStringLiteral("ColumnsTemplate");

} // namespace

// Blanks around the number are allowed, but an empty or fractional value throws: " 70 " gives 70,
// while "70.5" is an error that names the column and the attribute. Callers decide whether that is
// fatal; LoadTreeColumnsFromTemplate gives up over a width but not over a visibility.
int TXMLColumnType::integer(const QString &Attribute) const
{
  bool ok = false;
  const int value = FElement.Attribute(Attribute).trimmed().toInt(&ok);
  if (!ok)
    throw EColumnTemplateError(QStringLiteral("The column \"%1\" has no whole number as its %2 (\"%3\")")
                                   .arg(Name(), Attribute, FElement.Attribute(Attribute))
                                   .toStdString());
  return value;
}

TXMLColumnsTemplateType::TXMLColumnsTemplateType() { FDocument.CreateNew(kRootTag); }

// Walks the root's children on each call, so a loop over Count() and Column() would walk them
// again for every column; Columns() does it in one go.
QList<TXmlElement> TXMLColumnsTemplateType::columns() const
{
  QList<TXmlElement> result;
  for (const TXmlElement &child : root().ChildElements())
    if (child.Name() == kColumnTag)
      result << child;
  return result;
}

int TXMLColumnsTemplateType::Count() const { return int(columns().size()); }

// An index out of range gives a column around a null element, as value() returns a default one,
// instead of failing.
TXMLColumnType TXMLColumnsTemplateType::Column(int Index) const { return TXMLColumnType(columns().value(Index)); }

QList<TXMLColumnType> TXMLColumnsTemplateType::Columns() const
{
  QList<TXMLColumnType> result;
  for (const TXmlElement &element : columns())
    result << TXMLColumnType(element);
  return result;
}

int TXMLColumnsTemplateType::IndexOf(const QString &Name) const
{
  // One walk over the columns: a template is completed and upgraded column by column.
  const QList<TXmlElement> list = columns();
  for (int i = 0; i < list.size(); ++i)
    if (TXMLColumnType(list[i]).Name().compare(Name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

TXMLColumnType TXMLColumnsTemplateType::Add() { return TXMLColumnType(root().AppendChild(kColumnTag)); }

// An index below 0 inserts at the front, one at or past the end appends.
TXMLColumnType TXMLColumnsTemplateType::Insert(int Index)
{
  const QList<TXmlElement> list = columns();
  if (Index >= list.size())
    return Add();
  // Positions count columns only; the element's place among all children is what the tree needs.
  const QList<TXmlElement> children = root().ChildElements();
  // The wrappers are made anew on each walk, so an element is recognised by its node pointer. If
  // the root holds one other child, then columns A and B, Index 1 makes this B's node and the loop
  // stops at child position 2, between A and B.
  const _xmlNode *before = list.at(std::max(Index, 0)).Node();
  int at = 0;
  while (at < children.size() && children.at(at).Node() != before)
    ++at;
  return TXMLColumnType(root().InsertChild(at, kColumnTag));
}

void TXMLColumnsTemplateType::Delete(int Index)
{
  TXmlElement element = columns().value(Index);
  if (!element.IsNull())
    element.Remove();
}

void TXMLColumnsTemplateType::Save(const QString &FileName) const
{
  // The whole text is rendered first, because WritableEncoding needs it to settle the encoding,
  // with ISO-8859-1 as the one asked for.
  const QString text = QString::fromUtf8(FDocument.ToText(QStringLiteral("UTF-8")));
  const QString encoding = LumoraXml::WritableEncoding(QStringLiteral("ISO-8859-1"), text);
  QString error;
  if (!FDocument.SaveToFile(FileName, encoding, &error))
    throw EColumnTemplateError(error.toStdString());
}

// A file that parses but has another root is refused as well, with the name compared exactly. The
// unique_ptr releases the half-filled template when an exception leaves.
std::unique_ptr<TXMLColumnsTemplateType> LoadColumnsTemplate(const QString &FileName)
{
  auto result = std::make_unique<TXMLColumnsTemplateType>();
  QString error;
  if (!result->Document().LoadFromFile(FileName, &error))
    throw EColumnTemplateError(error.toStdString());
  if (result->Document().Root().Name() != kRootTag)
    throw EColumnTemplateError(
        QStringLiteral("%1: the root element is not \"%2\"").arg(FileName, kRootTag).toStdString());
  return result;
}

std::unique_ptr<TXMLColumnsTemplateType> NewColumnsTemplate() { return std::make_unique<TXMLColumnsTemplateType>(); }

// An unknown kind gives an empty string, and the save functions then write no id.
QString ColumnsTemplateKindId(int Kind)
{
  switch (Kind) {
  case 1: return QStringLiteral("#l2_columns_afe");
  case 2: return QStringLiteral("#l2_columns_dbe");
  case 3: return QStringLiteral("#l2_columns_palomir");
  default: return QString();
  }
}

// ============================================================================ upgrade

namespace {

enum TApplies : quint8 { apAll, apFile, apDatabase, apNotPlaylist };

// One column to add or remove. Label, Width and Visible matter only for an addition; removals
// leave them null or 0. From and To drive kSteps and stay empty in kCompletion.
struct TChange
{
  const char *From;
  const char *To;
  TApplies Applies;
  bool Add; // else remove
  const char *Name;
  const char *Label;
  int Width;
  int Visible;
};

// Consecutive rows with one "from" form one step.
constexpr TChange kSteps[] = {
    {"", "1.1", apAll, true, "cn_releasetype", "Release Type", 70, 1},
    {"", "1.1", apFile, true, "cn_albumid", "Album ID", 70, 1},
    {"1.1", "1.2", apAll, true, "cn_quality", "Quality", 70, 1},
    // "Encoding Time" beside cn_enctype is how exchanged files have it; later steps rely on it.
    {"1.2", "1.3", apFile, true, "cn_tagtime", "Tagging Time", 70, 1},
    {"1.2", "1.3", apFile, true, "cn_enctype", "Encoding Time", 70, 1},
    {"1.3", "1.4", apNotPlaylist, true, "cn_partofseries", "Part Of Series", 100, 1},
    {"1.4", "1.5", apNotPlaylist, true, "cn_albumartist", "Album Artist", 100, 1},
    {"1.4", "1.5", apNotPlaylist, true, "cn_albumsortorder", "Album Sort Order", 100, 1},
    {"1.4", "1.5", apNotPlaylist, true, "cn_artistsortorder", "Artist Sort Order", 100, 1},
    {"1.4", "1.5", apNotPlaylist, true, "cn_titlesortorder", "Title Sort Order", 100, 1},
    {"1.5", "1.6", apNotPlaylist, true, "cn_isCover", "Is Cover", 70, 1},
    {"1.6", "1.7", apFile, true, "cn_IndexedInDatabase", "Indexed In Database", 70, 1},
    {"1.7", "1.8", apNotPlaylist, true, "cn_Grouping", "Grouping", 70, 1},
    {"1.7", "1.8", apNotPlaylist, true, "cn_CatalogID", "Catalog Number", 70, 1},
    {"1.8", "1.9", apNotPlaylist, true, "cn_ISRC", "ISRC", 90, 1},
    {"1.9", "2.0", apDatabase, false, "cn_encoder", nullptr, 0, 0},
    {"2.0", "2.1", apFile, false, "cn_enctime", nullptr, 0, 0},
    {"2.1", "2.2", apDatabase, true, "cn_LastPlayed", "Last Played", 90, 1},
    {"2.1", "2.2", apDatabase, true, "cn_playcounter", "Play Counter", 90, 1},
    {"2.2", "2.3", apFile, false, "cn_IndexedInDatabase", nullptr, 0, 0},
    {"2.3", "2.4", apAll, false, "cn_artistsortorder", nullptr, 0, 0},
    {"2.3", "2.4", apAll, false, "cn_albumsortorder", nullptr, 0, 0},
    {"2.3", "2.4", apAll, false, "cn_titlesortorder", nullptr, 0, 0},
    {"2.4", "2.5", apFile, false, "cn_mixedcd", nullptr, 0, 0},
    {"2.4", "2.5", apFile, false, "cn_albumid", nullptr, 0, 0},
    {"2.4", "2.5", apFile, false, "cn_IndexedInDatabase", nullptr, 0, 0},
    {"2.4", "2.5", apFile, false, "cn_indexedInDatabase", nullptr, 0, 0},
    {"2.4", "2.5", apDatabase, false, "cn_channels", nullptr, 0, 0},
    {"2.5", "3.0", apDatabase, false, "cn_featuredartist", nullptr, 0, 0},
    {"3.0", "3.1", apDatabase, true, "cn_file_owner", "FileOwner", 150, 0},
    {"3.1", "3.2", apDatabase, true, "cn_obscure", "Obscure", 100, 0},
    {"3.2", "3.3", apDatabase, true, "cn_LastPlayed", "Last Played", 90, 1},
    {"3.2", "3.3", apDatabase, true, "cn_playcounter", "Play Counter", 90, 1},
    {"3.3", "3.4", apDatabase, true, "cn_addeddate", "Added Date", 90, 0},
    {"3.4", "3.5", apAll, true, "cn_trackgain", "Track Gain", 90, 0},
    {"3.4", "3.5", apAll, true, "cn_albumgain", "Album Gain", 90, 0},
};

// The completion: "ensure" rows add a hidden column of width 150 when none of that name exists.
constexpr TChange kCompletion[] = {
    {"", "", apAll, false, "cn_artistsortorder", nullptr, 0, 0},
    {"", "", apAll, false, "cn_albumsortorder", nullptr, 0, 0},
    {"", "", apAll, false, "cn_titlesortorder", nullptr, 0, 0},
    {"", "", apAll, false, "cn_Played", nullptr, 0, 0},
    {"", "", apAll, true, "cn_path", "Path", 150, 0},
    {"", "", apAll, true, "cn_filename", "Filename", 150, 0},
    {"", "", apAll, true, "cn_artist", "Artist", 150, 0},
    {"", "", apAll, true, "cn_album", "Album", 150, 0},
    {"", "", apAll, true, "cn_title", "Title", 150, 0},
    {"", "", apAll, true, "cn_genre", "Genre", 150, 0},
    {"", "", apAll, true, "cn_recyear", "Rec. Year", 150, 0},
    {"", "", apAll, true, "cn_comment", "Comment", 150, 0},
    {"", "", apAll, true, "cn_bandorch", "Band_Orchestra", 150, 0},
    {"", "", apAll, true, "cn_bitrate", "Bitrate", 150, 0},
    {"", "", apAll, true, "cn_bpm", "BPM", 150, 0},
    {"", "", apAll, true, "cn_cd", "CD", 150, 0},
    {"", "", apDatabase, false, "cn_channels", nullptr, 0, 0},
    {"", "", apFile, true, "cn_channels", "Channels", 150, 0},
    {"", "", apFile, false, "cn_IndexedInDatabase", nullptr, 0, 0},
    {"", "", apFile, false, "cn_indexedInDatabase", nullptr, 0, 0},
    {"", "", apAll, true, "cn_composer", "Composer", 150, 0},
    {"", "", apAll, true, "cn_conductor", "Conductor", 150, 0},
    {"", "", apAll, true, "cn_copyright", "Copyright", 150, 0},
    {"", "", apAll, true, "cn_enctype", "EncType", 150, 0},
    {"", "", apAll, true, "cn_encodedby", "Encoded By", 150, 0},
    {"", "", apFile, true, "cn_encoder", "Encoder", 150, 0},
    {"", "", apAll, false, "cn_featuredartist", nullptr, 0, 0},
    {"", "", apAll, true, "cn_filedate", "FileDate", 150, 0},
    {"", "", apAll, true, "cn_format", "Format", 150, 0},
    {"", "", apAll, true, "cn_frequency", "Frequency", 150, 0},
    {"", "", apAll, true, "cn_language", "Language", 150, 0},
    {"", "", apAll, true, "cn_length", "Length", 150, 0},
    {"", "", apAll, true, "cn_lyricist", "Lyricist", 150, 0},
    {"", "", apAll, true, "cn_media", "Media", 150, 0},
    {"", "", apAll, true, "cn_mood", "Mood", 150, 0},
    {"", "", apAll, true, "cn_orgartist", "OrgArtist", 150, 0},
    {"", "", apAll, true, "cn_orglyricist", "OrgLyricist", 150, 0},
    {"", "", apAll, true, "cn_orgtitle", "OrgTitle", 150, 0},
    {"", "", apAll, true, "cn_orgyear", "OrgYear", 150, 0},
    {"", "", apAll, true, "cn_numpics", "Pics", 150, 0},
    {"", "", apAll, true, "cn_preference", "Preference", 150, 0},
    {"", "", apAll, true, "cn_produced", "Produced", 150, 0},
    {"", "", apAll, true, "cn_publisher", "Publisher", 150, 0},
    {"", "", apAll, true, "cn_rating", "Rating", 150, 0},
    {"", "", apAll, true, "cn_relyear", "RelYear", 150, 0},
    {"", "", apAll, true, "cn_remix", "Remix", 150, 0},
    {"", "", apAll, true, "cn_albumsubtitle", "SetSubtitle", 150, 0},
    {"", "", apAll, true, "cn_situation", "Situation", 150, 0},
    {"", "", apAll, true, "cn_size", "Size", 150, 0},
    {"", "", apAll, true, "cn_softwaresettings", "SoftwareSettings", 150, 0},
    {"", "", apAll, true, "cn_subtitle", "Subtitle", 150, 0},
    {"", "", apAll, true, "cn_tags", "Tags", 150, 0},
    {"", "", apAll, true, "cn_tempo", "Tempo", 150, 0},
    {"", "", apFile, true, "cn_studio", "Studio", 150, 0},
    {"", "", apDatabase, true, "cn_volume", "Volume", 150, 0},
    {"", "", apDatabase, true, "cn_library", "Library", 150, 0},
    {"", "", apAll, true, "cn_releasetype", "RelType", 150, 0},
    {"", "", apDatabase, false, "TagTime", nullptr, 0, 0},
    {"", "", apDatabase, false, "OrgFilename", nullptr, 0, 0},
    {"", "", apFile, true, "cn_tagtime", "TagTime", 150, 0},
    {"", "", apFile, true, "cn_file_owner", "FileOwner", 150, 0},
    {"", "", apFile, false, "OrgFilename", nullptr, 0, 0},
    {"", "", apFile, false, "Org. Filename", nullptr, 0, 0},
    {"", "", apAll, true, "cn_quality", "Quality", 150, 0},
    {"", "", apAll, true, "cn_partofseries", "Series", 150, 0},
    {"", "", apAll, true, "cn_albumartist", "AlbumArtist", 150, 0},
};

// Ids are compared exactly. A template without an id gets the apAll and apNotPlaylist changes, but
// neither the file nor the database ones.
bool AppliesTo(TApplies Applies, const QString &Id)
{
  switch (Applies) {
  case apAll: return true;
  case apFile: return Id == QLatin1String("#l2_columns_afe");
  case apDatabase: return Id == QLatin1String("#l2_columns_dbe");
  case apNotPlaylist: return Id != QLatin1String("#l2_columns_pls");
  }
  return false;
}

} // namespace

// A file that cannot be loaded is overwritten with a built-in template and loaded again; the
// second load has no handler, so a failure there reaches the caller. The built-in text is chosen
// by file name: one that does not contain filebrowser.xml, in whatever letter case, gets the album
// browser's columns.
TColumnTemplateManager::TColumnTemplateManager(const QString &FileName) : FFileName(FileName)
{
  try {
    FTemplate = LoadColumnsTemplate(FileName);
  } catch (const EColumnTemplateError &) {
    // A missing or damaged file starts again from the built-in template of its view.
    const QString builtin = FileName.toLower().contains(QLatin1String("filebrowser.xml"))
                                ? QStringLiteral("DBE/FileBrowserColumns")
                                : QStringLiteral("DBE/AlbumBrowserColumns");
    if (!LumoraFileOps::ReplaceFileContents(FileName, BuiltinTemplateText(builtin)))
      throw EColumnTemplateError(QStringLiteral("%1: the file could not be written").arg(FileName).toStdString());
    FTemplate = LoadColumnsTemplate(FileName);
  }
}

// The steps run first, since they add some columns visible and with a width of their own; the
// completion then adds only what is still missing. So cn_releasetype from the step to 1.1 stays
// visible at width 70 instead of coming in hidden at 150.
void TColumnTemplateManager::UpgradeFile(const QString &FileName)
{
  TColumnTemplateManager manager(FileName);
  manager.runSteps();
  manager.CompleteStandardColumns();
  // A file that is up to date is not written again at every start.
  if (manager.FChanged)
    manager.FTemplate->Save(FileName);
}

void TColumnTemplateManager::runSteps()
{
  for (size_t first = 0; first < std::size(kSteps);) {
    size_t end = first;
    // Rows of one step must stay together in the table: the version moves on after the first run
    // of them, so a later run with the same From would be skipped.
    while (end < std::size(kSteps) && qstrcmp(kSteps[end].From, kSteps[first].From) == 0)
      ++end;
    if (FTemplate->Version() == QLatin1String(kSteps[first].From)) {
      const QString id = FTemplate->Id();
      for (size_t i = first; i < end; ++i) {
        const TChange &change = kSteps[i];
        if (!AppliesTo(change.Applies, id))
          continue;
        if (change.Add)
          AddColumn(QString::fromLatin1(change.Label), QString::fromLatin1(change.Name), change.Width, change.Visible);
        else
          RemoveColumn(QString::fromLatin1(change.Name));
      }
      // The version advances even when no change of the group applied to this id; otherwise the
      // following groups would not match.
      FTemplate->SetVersion(QString::fromLatin1(kSteps[first].To));
      // Saved after each step, so a failure in a later one leaves a file marked with the last
      // version it reached. FChanged then reports only what comes after.
      FTemplate->Save(FFileName);
      FChanged = false;
    }
    first = end;
  }
}

void TColumnTemplateManager::CompleteStandardColumns()
{
  const QString id = FTemplate->Id();
  // The names the template holds, read once: it has about a hundred columns, and each is checked
  // against every standard one at each start.
  QSet<QString> present;
  // The keys are case-folded to agree with IndexOf, which ignores letter case.
  for (const TXMLColumnType &column : FTemplate->Columns())
    present.insert(column.Name().toCaseFolded());
  for (const TChange &change : kCompletion) {
    if (!AppliesTo(change.Applies, id))
      continue;
    const QString name = QString::fromLatin1(change.Name);
    const QString key = name.toCaseFolded();
    if (change.Add) {
      if (present.contains(key))
        continue;
      AddColumn(QString::fromLatin1(change.Label), name, change.Width, change.Visible);
      present.insert(key);
    } else if (present.contains(key)) {
      RemoveColumn(name);
      // RemoveColumn takes out the first match only. Of two cn_Played columns one remains, and so
      // must its key, or the set would no longer match the template.
      if (!ColumnExists(name))
        present.remove(key);
    }
  }
}

bool TColumnTemplateManager::ColumnExists(const QString &Name) const { return FTemplate->IndexOf(Name) >= 0; }

void TColumnTemplateManager::AddColumn(const QString &Label, const QString &Name, int Width, int Visible)
{
  // A column already there keeps its own label, width and visibility, so repeating an addition
  // changes nothing.
  if (ColumnExists(Name))
    return;
  TXMLColumnType column = FTemplate->Add();
  column.SetName(Name);
  column.SetDisplayName(Label);
  column.SetWidth(Width);
  column.SetVisible(Visible);
  FChanged = true;
}

void TColumnTemplateManager::RemoveColumn(const QString &Name)
{
  const int index = FTemplate->IndexOf(Name);
  // Removing a missing column is no change: FChanged stays as it is and causes no save.
  if (index < 0)
    return;
  FTemplate->Delete(index);
  FChanged = true;
}

// ============================================================================ list headers

namespace {

// Bulk header work without repaints; also undone when the work fails.
class TUpdateBracket
{
public:
  // The earlier state is remembered rather than taken to be on, so a caller that had updates off
  // keeps them off.
  explicit TUpdateBracket(QTreeView *Tree) : FTree(Tree), FEnabled(Tree->updatesEnabled())
  {
    FTree->setUpdatesEnabled(false);
  }
  ~TUpdateBracket() { FTree->setUpdatesEnabled(FEnabled); }
  // A copy would restore the updates too early, when the first of the two is destroyed.
  TUpdateBracket(const TUpdateBracket &) = delete;
  TUpdateBracket &operator=(const TUpdateBracket &) = delete;

private:
  QTreeView *FTree;
  bool FEnabled;
};

// A hidden section has no size of its own in the header.
int SectionWidth(const QAbstractItemModel *Model, const QHeaderView *Header, int Section)
{
  if (!Header->isSectionHidden(Section))
    return Header->sectionSize(Section);
  // For a hidden section the model's kColumnWidthRole value is used, and the header's default size
  // when the model has none.
  const QVariant kept = Model->headerData(Section, Qt::Horizontal, kColumnWidthRole);
  return kept.isValid() ? kept.toInt() : Header->defaultSectionSize();
}

QString ColumnIdAt(const QAbstractItemModel *Model, int Section)
{
  return Model->headerData(Section, Qt::Horizontal, kColumnIdRole).toString();
}

// Columns left out of saved templates: cn_mix is added by the loader itself, cn_Played is dropped
// by the completion, and a column without an id could not be found again by name.
bool IsSkippedId(const QString &Id)
{
  return Id.isEmpty() || Id.compare(QLatin1String("cn_mix"), Qt::CaseInsensitive) == 0 ||
         Id.compare(QLatin1String("cn_Played"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The template is read in full before SetColumns, so a bad one leaves the list's old columns in
// place. By then ColumnMenu has been emptied, and Description may already hold the new text.
void LoadTreeColumnsFromTemplate(QTreeView *Tree, const QString &FileName, QMenu *ColumnMenu, QString &Description,
                                 bool IsDatabaseList)
{
  auto *model = qobject_cast<TTrackListModel *>(Tree->model());
  if (!model)
    throw EColumnTemplateError("the list has no track-list model");
  if (ColumnMenu)
    ColumnMenu->clear();
  TUpdateBracket bracket(Tree);
  const TColumnTranslator translator(IsDatabaseList ? 2 : 1);
  const std::unique_ptr<TXMLColumnsTemplateType> source = LoadColumnsTemplate(FileName);
  Description = source->Description();

  struct TLayout
  {
    int Width;
    bool Hidden;
  };
  QList<TTrackListColumn> columns;
  QList<TLayout> layout;
  // Section 0 is made here, not read from the template. columns and layout grow together, so the
  // same index in both means the same header section.
  columns.append({QStringLiteral("cn_mix"), QString(), ccUnknown, Qt::AlignLeft | Qt::AlignVCenter, false, false, 22});
  layout.append({22, false});
  for (const TXMLColumnType &item : source->Columns()) {
    TTrackListColumn column;
    column.Id = item.Name();
    column.Caption = translator.GetCaption(column.Id);
    int width = 0;
    // A column without a readable width makes the template unusable, so the error goes on to the
    // caller with the file name added.
    try {
      width = item.Width();
    } catch (const EColumnTemplateError &error) {
      throw EColumnTemplateError(
          QStringLiteral("%1: %2").arg(FileName, QString::fromStdString(error.what())).toStdString());
    }
    bool hidden = false;
    try {
      // Only 1 means shown; 0, 2 or another number hides the column.
      hidden = item.Visible() != 1;
    } catch (const EColumnTemplateError &) {
      // An unreadable "visible" leaves the column shown.
    }
    const quint8 kind = TVXATreeHelper::GetColumnKind(column.Id);
    const TColumnCode code = ColumnCodeOf(column.Id);
    if (kind == ckNumber || kind == ckLength || code == ccTrack)
      column.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Rating and tags columns get 84 and 112 whatever width the template gives, and the user
    // cannot resize them.
    if (code == ccRating || code == ccTags) {
      width = code == ccRating ? 84 : 112;
      column.Resizable = false;
    }
    column.Width = width;
    columns << column;
    layout.append({width, hidden});
  }
  model->SetColumns(columns);
  QHeaderView *header = Tree->header();
  // Set before the resizing, as the header holds its sections to the minimum size.
  header->setMinimumSectionSize(8);
  for (int section = 0; section < columns.size(); ++section) {
    // Sized before hiding, so the header has the width at hand when the menu shows the column.
    header->resizeSection(section, layout.at(section).Width);
    header->setSectionHidden(section, layout.at(section).Hidden);
    header->setSectionResizeMode(section,
                                 columns.at(section).Resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Section 0 gets no menu entry, so it cannot be hidden from there. A column without a caption
    // is listed by its id.
    if (ColumnMenu && section > 0) {
      QAction *action = ColumnMenu->addAction(columns.at(section).Caption.isEmpty() ? columns.at(section).Id
                                                                                    : columns.at(section).Caption);
      action->setCheckable(true);
      // Set before the connect, so the first check mark does not run the lambda.
      action->setChecked(!layout.at(section).Hidden);
      QObject::connect(action, &QAction::toggled, header,
                       [header, section](bool Shown) { header->setSectionHidden(section, !Shown); });
    }
  }
}

void SaveTreeColumnsToTemplate(QTreeView *Tree, const QString &FileName, int Kind, const QString &Description)
{
  const QAbstractItemModel *model = Tree->model();
  const QHeaderView *header = Tree->header();
  auto target = NewColumnsTemplate();
  if (const QString id = ColumnsTemplateKindId(Kind); !id.isEmpty())
    target->SetId(id);
  target->SetDescription(Description);
  // A later upgrade of the saved file starts from this version.
  target->SetVersion(QString::fromLatin1(TColumnTemplateManager::kCurrentVersion));
  const int count = model ? model->columnCount() : 0;
  const auto fill = [&](TXMLColumnType Column, int Section, int Visible) {
    Column.SetName(ColumnIdAt(model, Section));
    Column.SetDisplayName(model->headerData(Section, Qt::Horizontal, Qt::DisplayRole).toString());
    Column.SetWidth(SectionWidth(model, header, Section));
    Column.SetVisible(Visible);
  };
  // Visible columns go first, in the order on screen, which logicalIndex turns into section
  // numbers. The loader builds its sections in file order, so an order the user made by dragging
  // comes back on load.
  for (int visual = 0; visual < count; ++visual) {
    const int section = header->logicalIndex(visual);
    if (header->isSectionHidden(section) || IsSkippedId(ColumnIdAt(model, section)))
      continue;
    fill(target->Add(), section, 1);
  }
  for (int section = 0; section < count; ++section) {
    if (!header->isSectionHidden(section) || IsSkippedId(ColumnIdAt(model, section)))
      continue;
    // Hidden columns are slipped in at their section number, held to the end of the list. With
    // visible A and C written and section 1 hidden, Insert(1) puts the hidden one between A and C.
    fill(target->Insert(std::min(section, target->Count())), section, 0);
  }
  target->Save(FileName);
}

// Uses the same two passes as SaveTreeColumnsToTemplate, but a column is identified by a number in
// its id attribute instead of a name, and no version is set.
void SaveDragListColumnsToTemplate(QTreeView *Tree, const QString &FileName, int Kind, const QString &Description)
{
  if (FileName.isEmpty())
    return;
  const QAbstractItemModel *model = Tree->model();
  const QHeaderView *header = Tree->header();
  auto target = NewColumnsTemplate();
  if (const QString id = ColumnsTemplateKindId(Kind); !id.isEmpty())
    target->SetId(id);
  target->SetDescription(Description);
  const int count = model ? model->columnCount() : 0;
  const auto tagOf = [&](int Section) {
    // A section without a tag in the model goes by its own number.
    const QVariant tag = model->headerData(Section, Qt::Horizontal, kColumnTagRole);
    return tag.isValid() ? tag.toInt() : Section;
  };
  const auto fill = [&](TXMLColumnType Column, int Section, int Visible) {
    Column.SetWidth(SectionWidth(model, header, Section));
    Column.SetVisible(Visible);
    Column.Element().SetAttribute(QStringLiteral("id"), tagOf(Section));
  };
  for (int visual = 0; visual < count; ++visual) {
    const int section = header->logicalIndex(visual);
    // Tag 9999 keeps a column out of the file; the second loop makes the same test, so it is left
    // out whether shown or hidden.
    if (!header->isSectionHidden(section) && tagOf(section) != 9999)
      fill(target->Add(), section, 1);
  }
  for (int section = 0; section < count; ++section)
    if (header->isSectionHidden(section) && tagOf(section) != 9999)
      fill(target->Insert(std::min(section, target->Count())), section, 0);
  target->Save(FileName);
}

void InstallDragListColumnSaver() { TVXADragVirtualStringTree::SetColumnTemplateSaver(&SaveDragListColumnsToTemplate); }
