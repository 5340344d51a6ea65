#include "tageditor/fields/ComboContentManagerUnit.h"

#include "core/journal/LoggerUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "tageditor/fields/SyncComboThreadUnit.h"
#include "tags/GenreObjectUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QApplication>
#include <QCursor>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<TContentCache> gContentCache;

constexpr quint8 kLoadingWindowKind = 23;
const QLatin1String kLanguageField("cn_language");
const QLatin1String kAlbumArtistSortOrderField("cn_albumartistsortorder");
const QLatin1String kArtistSortOrderField("cn_artistsortorder");

QString NormalField(const QString &FieldId) { return FieldId.trimmed().toLower(); }

// The table of a field with a content table of its own; empty for the rest.
QString OwnTableOf(const QString &FieldId)
{
  const QString field = NormalField(FieldId);
  if (field == kLanguageField || field == kAlbumArtistSortOrderField)
    return QString();
  return TStandardDatabaseDataModule::TableOfField(field);
}

} // namespace

// ============================================================================ cache

TContentCache &GetContentCache()
{
  if (!gContentCache)
    gContentCache = std::make_unique<TContentCache>();
  return *gContentCache;
}

void FreeContentCache() { gContentCache.reset(); }

TContentCache::TContentCache(TStandardDatabaseDataModule *Module) : FModule(Module) { LoadAll(); }

TStandardDatabaseDataModule *TContentCache::module() const { return FModule ? FModule : GetStandardDataModule(); }

bool TContentCache::LessValue(const QString &A, const QString &B)
{
  return QString::compare(A, B, Qt::CaseInsensitive) < 0;
}

qsizetype TContentCache::FindValue(const QStringList &List, const QString &Value)
{
  const auto at = std::lower_bound(List.cbegin(), List.cend(), Value, LessValue);
  const qsizetype position = at - List.cbegin();
  if (at != List.cend() && QString::compare(*at, Value, Qt::CaseInsensitive) == 0)
    return position;
  return -position - 1;
}

void TContentCache::LoadAll()
{
  if (FLoaded)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TVoidProgressForm::ShowVoidProgressForm(kLoadingWindowKind);
  struct TDone
  {
    TContentCache *Cache;
    ~TDone()
    {
      TVoidProgressForm::CloseVoidProgressForm();
      QApplication::restoreOverrideCursor();
      Cache->FLoaded = true;
    }
  } done{this};
  FCurrentField.clear();
  FLists.clear();
  FLanguages.clear();
  TLANObject::GetLanguageNames(FLanguages);
  std::sort(FLanguages.begin(), FLanguages.end(), LessValue);
  TStandardDatabaseDataModule *system = module();
  if (!system || !system->Connected()) {
    LogMessage(QStringLiteral("The drop-down lists stay empty: the system database is not open"), llWarning);
    return;
  }
  for (const QString &table : TStandardDatabaseDataModule::ValueListTables()) {
    QStringList &list = FLists[table];
    system->GetValues(table, list);
    // The database orders by its own collation, which folds ASCII letters only.
    std::sort(list.begin(), list.end(), LessValue);
  }
}

void TContentCache::Reload()
{
  FLoaded = false;
  LoadAll();
}

QStringList *TContentCache::listOf(const QString &FieldId)
{
  const QString field = NormalField(FieldId);
  if (field == kLanguageField)
    return &FLanguages;
  const QString table = TStandardDatabaseDataModule::TableOfField(
      field == kAlbumArtistSortOrderField ? QString(kArtistSortOrderField) : field);
  if (table.isEmpty())
    return nullptr;
  return &FLists[table];
}

void TContentCache::GetContent(const QString &FieldId, QStringList &Strings)
{
  FCurrentField = NormalField(FieldId);
  if (const QStringList *list = listOf(FieldId))
    Strings = *list;
}

void TContentCache::AddContent(const QString &FieldId, const QString &Value)
{
  if (NormalField(FieldId) != FCurrentField)
    GetContent(FieldId, FWorkingList);
  if (Value.isEmpty())
    return;
  const qsizetype known = FindValue(FWorkingList, Value);
  if (known >= 0)
    return;
  FWorkingList.insert(-known - 1, Value);
  const QString table = OwnTableOf(FieldId);
  if (table.isEmpty())
    return;
  if (TStandardDatabaseDataModule *system = module(); system && system->Connected())
    system->AddValue(table, Value);
  QStringList &list = FLists[table];
  const qsizetype position = FindValue(list, Value);
  if (position < 0)
    list.insert(-position - 1, Value);
}

// ============================================================================ rebuild of one table

void TComboContentManager::SynchronizeTable(TStandardDatabaseDataModule &SystemDatabase, TAdoConnection &Collection,
                                            const QString &Table, const QString &DetailColumn)
{
  const auto &steps = ContentRebuildSteps();
  const bool known = std::any_of(steps.begin(), steps.end(), [&](const TContentRebuildStep &Step) {
    return Table == QLatin1String(Step.Table) && DetailColumn == QLatin1String(Step.Column);
  });
  if (!known)
    throw EAdoError(QStringLiteral("%1 is not rebuilt from %2").arg(Table, DetailColumn));

  QStringList values;
  QSet<QString> seen;
  TAdoDataSet rows(Collection);
  rows.Open(QStringLiteral("SELECT DISTINCT %1 FROM tblDetail").arg(DetailColumn));
  for (; !rows.Eof(); rows.Next()) {
    const QString value = rows.Field(0).toString().trimmed();
    if (value.isEmpty())
      continue;
    // Values that differ in letter case only are one row of the table.
    const QString key = value.toCaseFolded();
    if (seen.contains(key))
      continue;
    seen.insert(key);
    values << value;
  }
  rows.Close();

  TAdoTransaction transaction(SystemDatabase.Connection());
  SystemDatabase.Connection().Execute(QStringLiteral("DELETE FROM %1").arg(Table));
  for (const QString &value : values)
    SystemDatabase.AddValue(Table, value);
  transaction.Commit();
}
