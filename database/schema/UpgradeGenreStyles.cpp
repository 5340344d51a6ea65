#include "database/schema/UpgradeGenreStyles.h"

#include "database/SQLHelperManagerUnit.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/MapListUnit.h"
#include "platform/AdoDataSet.h"

#include <QFile>
#include <QMutex>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

static void InitGenreStyleResources() { Q_INIT_RESOURCE(GenreStyles); }

namespace {

struct TXmlElement
{
  QString Name;
  QXmlStreamAttributes Attributes;
};

using TXmlElements = QList<QPair<int, TXmlElement>>;

// The elements below the root in document order. Each root child is listed as {-(its index) - 1,
// element}; each of its own children as {the root child's index, element}. False when the text
// does not parse.
bool ParseResourceElements(const QString &Resource, TXmlElements &Elements)
{
  InitGenreStyleResources();
  QFile file(QStringLiteral(":/DFD/") + Resource);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QXmlStreamReader xml(&file);
  int depth = 0;
  int child = -1;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      if (depth == 2)
        ++child;
      // Two-level resources hold their items below the root's children, the map directly below the root.
      Elements.append({depth == 2 ? -child - 1 : child, TXmlElement{xml.name().toString(), xml.attributes()}});
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  return !xml.hasError();
}

// The same, read once a process: the resources are built into the program, and every new
// collection takes them (a thousand elements, whose parsing and freeing cost more than their rows).
bool ReadResourceElements(const QString &Resource, TXmlElements &Elements)
{
  static QMutex mutex;
  static std::map<QString, std::optional<TXmlElements>> read;
  QMutexLocker lock(&mutex);
  auto known = read.find(Resource);
  if (known == read.end()) {
    TXmlElements elements;
    std::optional<TXmlElements> result;
    if (ParseResourceElements(Resource, elements))
      result = std::move(elements);
    known = read.emplace(Resource, std::move(result)).first;
  }
  if (!known->second)
    return false;
  Elements = *known->second;
  return true;
}

} // namespace

TUpgradeGenreStyles::TUpgradeGenreStyles(TAdoConnection &Connection, int DatabaseType)
    : FConnection(Connection), FDatabaseType(DatabaseType)
{}

// ---- genre styles -----------------------------------------------------------------------------

qint64 TUpgradeGenreStyles::InsertGenreStyle(const QString &Name, qint64 ParentId)
{
  return FConnection.InsertAndGetKey(
      QStringLiteral("INSERT INTO tblGenreStyles(genre_style_name, genre_style_parent_id) VALUES (?, ?);"),
      {Name, ParentId == -1 ? QVariant(QMetaType::fromType<int>()) : QVariant(ParentId)},
      QStringLiteral("tblGenreStyles"));
}

void TUpgradeGenreStyles::InsertGenreStyleMappings(const QList<QPair<QString, qint64>> &Rows)
{
  // A hundred rows a statement (200 parameters: well inside every server's limit), the same text
  // for every full batch.
  constexpr qsizetype kBatch = 100;
  for (qsizetype first = 0; first < Rows.size(); first += kBatch) {
    const qsizetype count = std::min(kBatch, Rows.size() - first);
    QString sql = QStringLiteral("INSERT INTO tblGenreStyleMap (genre_name, genre_style_id) VALUES (?, ?)");
    for (qsizetype i = 1; i < count; ++i)
      sql += QStringLiteral(", (?, ?)");
    QVariantList params;
    params.reserve(count * 2);
    for (qsizetype i = first; i < first + count; ++i)
      params << Rows.at(i).first << Rows.at(i).second;
    FConnection.Execute(sql, params);
  }
}

void TUpgradeGenreStyles::ImportDefaultGenreStyles()
{
  QList<QPair<int, TXmlElement>> elements;
  if (!ReadResourceElements(QStringLiteral("defaultstyles"), elements))
    return;
  TGenreStyleMapList categories;
  TGenreStyleMapList styles;
  for (const auto &[child, element] : elements) {
    if (child == 0) {
      const QString name = element.Attributes.value(QStringLiteral("name")).toString();
      categories.Add(static_cast<qint32>(InsertGenreStyle(name, -1)), name);
    }
  }
  for (const auto &[child, element] : elements) {
    if (child == 1) {
      const QString name = element.Attributes.value(QStringLiteral("name")).toString();
      const qint32 parent = categories.FindIdByName(element.Attributes.value(QStringLiteral("parent")).toString());
      styles.Add(static_cast<qint32>(InsertGenreStyle(name, parent)), name);
    }
  }
  QList<QPair<int, TXmlElement>> map;
  if (!ReadResourceElements(QStringLiteral("genrestylemap"), map))
    return;
  QList<QPair<QString, qint64>> rows;
  for (const auto &[child, element] : map) {
    if (child < 0 && element.Name == QLatin1String("item"))
      rows.append({element.Attributes.value(QStringLiteral("genre")).toString(),
                   styles.FindIdByName(element.Attributes.value(QStringLiteral("style")).toString())});
  }
  InsertGenreStyleMappings(rows);
}

void TUpgradeGenreStyles::LinkGenresToStyles()
{
  QString sql;
  TSQLHelperManager::GetLinkGenreStylesSQL(FDatabaseType, sql);
  if (!sql.isEmpty())
    FConnection.Execute(sql);
}
