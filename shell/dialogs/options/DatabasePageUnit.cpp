#include "shell/dialogs/options/DatabasePageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <algorithm>
#include <array>

namespace DatabasePageUnit_cpp {

const std::vector<TOptionBinding> &databaseBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Check, "CompressDBCheckBox", CompressDatabase),
      LUMORA_OPTION(Check, "DBHousekeepCheckBox", HousekeepDatabase),
  };
  return table;
}

struct TDropDownTable
{
  const char *Caption, *Table;
};

struct TOfferedList
{
  TDropDownTable Entry;
  int Place;
};
constexpr TOfferedList kValueLists[] = {
#define LUMORA_TRACK_VALUE_LIST(Id, Single, Plural, Table, Sync, Shown, Place) {{Shown, Table}, Place},
#include "core/TrackFieldTable.def"
};

// The table names reach SQL only from this list: a blank entry, then the value lists of the
// track-field table in the places it gives them.
constexpr auto kTables = [] {
  constexpr size_t count = 1 + size_t(std::count_if(std::begin(kValueLists), std::end(kValueLists),
                                                    [](const TOfferedList &List) { return List.Place >= 0; }));
  std::array<TDropDownTable, count> tables{};
  tables[0] = {"", ""};
  for (const TOfferedList &list : kValueLists)
    if (list.Place >= 0) {
      if (list.Place == 0 || size_t(list.Place) >= count || tables[size_t(list.Place)].Table)
        throw "the offered value lists' places are not 1 to n";
      tables[size_t(list.Place)] = list.Entry;
    }
  return tables;
}();

} // namespace DatabasePageUnit_cpp

using namespace DatabasePageUnit_cpp;

const QStringList &TDatabasePage::TableNames()
{
  static const QStringList names = [] {
    QStringList list;
    for (const TDropDownTable &table : kTables)
      list << QString::fromLatin1(table.Table);
    return list;
  }();
  return names;
}

TDatabasePage::TDatabasePage(TOptionsDialogState &State, TRegLumora &Settings, TStandardDatabaseDataModule &System,
                             std::function<bool()> Synchronize, QWidget *Parent)
    : TBoundOptionsPage(State, 18, Parent, databaseBindings(), Settings), FSystem(System),
      FSynchronize(std::move(Synchronize))
{
  setObjectName(QStringLiteral("DatabaseTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *contents = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Database Contents ")));
  AddOptionsCheck(contents, "CompressDBCheckBox", QStringLiteral("Compress database on exit"));
  AddOptionsCheck(contents, "DBHousekeepCheckBox", QStringLiteral("Housekeep database on startup"));
  FBrowseMode.Buttons << AddOptionsRadio(contents, "DBOnlineCheckFilesRadioButton",
                                         QStringLiteral("Browse in online mode (Checking for existing files)"))
                      << AddOptionsRadio(contents, "DBOnlineNoCheckRadioButton",
                                         QStringLiteral("Browse in online Mode (Without checking for existing files)"))
                      << AddOptionsRadio(contents, "DBBrowseOfflineRadioButton",
                                         QStringLiteral("Browse in offline mode"));
  FBrowseMode.Values << 0 << 1 << 2;

  QBoxLayout *lists = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Tag Editors contents ")));
  AddOptionsNote(lists, QStringLiteral("Click synchronize to synchronize the contents that are used in the Tag "
                                       "Editor's dropdown lists with data from your active database."));
  auto *tableRow = new QHBoxLayout;
  tableRow->addWidget(new QLabel(QStringLiteral("Table")));
  FTables = new QComboBox;
  FTables->setObjectName(QStringLiteral("DBFieldEditComboBox"));
  for (const TDropDownTable &table : kTables)
    FTables->addItem(QString::fromLatin1(table.Caption));
  tableRow->addWidget(FTables, 1);
  lists->addLayout(tableRow);
  FContent = new QPlainTextEdit;
  FContent->setObjectName(QStringLiteral("DBContentMemo"));
  lists->addWidget(FContent, 1);
  auto *buttons = new QHBoxLayout;
  auto *apply = new QPushButton(QStringLiteral("Apply"));
  apply->setObjectName(QStringLiteral("ApplyToDBTableAction"));
  auto *sync = new QPushButton(QStringLiteral("Synchronize"));
  sync->setObjectName(QStringLiteral("SyncFromDetailAction"));
  sync->setEnabled(bool(FSynchronize));
  buttons->addWidget(apply);
  buttons->addWidget(sync);
  buttons->addStretch(1);
  lists->addLayout(buttons);
  connect(FTables, &QComboBox::currentIndexChanged, this, &TDatabasePage::ShowTable);
  connect(apply, &QPushButton::clicked, this, &TDatabasePage::ApplyToTable);
  connect(sync, &QPushButton::clicked, this, &TDatabasePage::SynchronizeTables);
}

void TDatabasePage::AfterLoad() { FBrowseMode.Check(Store().GetDBBrowseMode()); }

void TDatabasePage::AfterSave()
{
  if (const std::optional<int> mode = FBrowseMode.Checked())
    Store().SetDBBrowseMode(*mode);
}

void TDatabasePage::ShowTable()
{
  const int index = FTables->currentIndex();
  if (index <= 0)
    return;
  QStringList values;
  FSystem.GetValues(TableNames().at(index), values);
  FContent->setPlainText(values.join(QLatin1Char('\n')));
}

void TDatabasePage::ApplyToTable()
{
  const int index = FTables->currentIndex();
  if (index <= 0)
    return;
  // Each value once, in the letter case it is first written in.
  QStringList values;
  QSet<QString> inserted;
  for (const QString &line : FContent->toPlainText().split(QLatin1Char('\n'))) {
    const QString value = line.trimmed();
    if (value.isEmpty() || inserted.contains(value.toUpper()))
      continue;
    values << value;
    inserted.insert(value.toUpper());
  }
  // One transaction: a failure half way keeps the table as it was.
  FSystem.ReplaceValues(TableNames().at(index), values);
  // Whatever the memo held the table changed, so the drop-down lists are read again on OK.
  State().TablesChanged = true;
}

void TDatabasePage::SynchronizeTables()
{
  if (!FSynchronize)
    return;
  // Nothing in the dialog may act (OK and Cancel included) until the rebuild has ended.
  QWidget *dialog = window();
  dialog->setEnabled(false);
  try {
    FSynchronize();
  } catch (...) {
    dialog->setEnabled(true);
    throw;
  }
  dialog->setEnabled(true);
  State().TablesChanged = true;
  ShowTable();
}
