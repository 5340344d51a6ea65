/*
 * Lets the user pick up to three sort columns with a direction each. The constructor fills the
 * boxes from the container's sort levels or, without a container, from the settings; Save
 * translates the shown captions back to column ids and stores them. Both go through a table of
 * member pointers picked by FMode, so one loop serves the file browser's keys and the database
 * list's alike. Execute ties this together: it shows the form modally and calls Save only after
 * OK, so Cancel leaves the settings untouched.
 */
#include "browser/dialogs/FileListSortFormUnit.h"

#include "viewkit/ColumnTranslatorUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The settings of one sort key per mode.
struct TSortKeySettings
{
  // Pointers to TRegLumora members, called as (settings->*stored.Column)(); the initialisers below
  // must keep this order of getters first, then setters.
  QString (TRegLumora::*Column)();
  bool (TRegLumora::*Ascending)();
  void (TRegLumora::*SetColumn)(const QString &);
  void (TRegLumora::*SetAscending)(bool);
};

const TSortKeySettings kFileBrowserKeys[3] = {
    {&TRegLumora::GetSortAFE1, &TRegLumora::GetAscAFE1, &TRegLumora::SetSortAFE1, &TRegLumora::SetAscAFE1},
    {&TRegLumora::GetSortAFE2, &TRegLumora::GetAscAFE2, &TRegLumora::SetSortAFE2, &TRegLumora::SetAscAFE2},
    {&TRegLumora::GetSortAFE3, &TRegLumora::GetAscAFE3, &TRegLumora::SetSortAFE3, &TRegLumora::SetAscAFE3},
};
const TSortKeySettings kDatabaseKeys[3] = {
    {&TRegLumora::GetSort1, &TRegLumora::GetAsc1, &TRegLumora::SetSort1, &TRegLumora::SetAsc1},
    {&TRegLumora::GetSort2, &TRegLumora::GetAsc2, &TRegLumora::SetSort2, &TRegLumora::SetAsc2},
    {&TRegLumora::GetSort3, &TRegLumora::GetAsc3, &TRegLumora::SetSort3, &TRegLumora::SetAsc3},
};

// Key is 0 to 2 and is not checked. Mode 1 picks the file browser table, any other value the
// database one: mode 2 with key 0 gives GetSort1 and its companions.
const TSortKeySettings &sortKeySettings(int Mode, int Key)
{
  return Mode == 1 ? kFileBrowserKeys[Key] : kDatabaseKeys[Key];
}

// Own stays empty when the global object exists, since its settings are shared and must not be
// deleted here. Otherwise Own holds the new object, so the returned pointer is valid only as long
// as the caller keeps Own.
TRegLumora *sortFormSettings(std::unique_ptr<TRegLumora> &Own)
{
  if (L2Global())
    return &L2Global()->Settings();
  Own = std::make_unique<TRegLumora>();
  return Own.get();
}

} // namespace

TFileListSortForm::TFileListSortForm(const TVXAContainer *Container, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("FileListSortForm")),
      FMode(TLumoraSession::GetSession()->FileBrowserActive() ? 1 : 2)
{
  setWindowTitle(QStringLiteral("Track List Sorting"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Track List Sorting"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Define the sorting you would like to use in the Track List"));
  resize(470, 290);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 72, 8, 8);
  auto *group = new QGroupBox(QStringLiteral(" Sort "), this);
  group->setObjectName(QStringLiteral("SortGroupBox"));
  auto *grid = new QGridLayout(group);

  // The captions sorted once, then the empty entry on top; the lists do not keep sorting.
  const TColumnTranslator translator(FMode);
  QStringList captions = translator.Captions();
  std::sort(captions.begin(), captions.end(),
            [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  // Prepended after sorting, so the empty entry is surely at index 0, the index the loading loop
  // below selects for a key without a column.
  captions.prepend(QString());
  const char *const labels[3] = {"Sort By:", "Then By:", "Then By:"};
  for (int key = 0; key < 3; ++key) {
    grid->addWidget(new QLabel(QString::fromLatin1(labels[key]), group), key, 0);
    FSort[key] = new QComboBox(group);
    FSort[key]->setObjectName(QStringLiteral("Sort%1ComboBox").arg(key + 1));
    FSort[key]->setEditable(false);
    FSort[key]->addItems(captions);
    FSort[key]->setMinimumWidth(200);
    grid->addWidget(FSort[key], key, 1);
    FAscending[key] = new QRadioButton(QStringLiteral("Ascending"), group);
    FAscending[key]->setObjectName(QStringLiteral("Asc%1RadioButton").arg(key + 1));
    FDescending[key] = new QRadioButton(QStringLiteral("Descending"), group);
    FDescending[key]->setObjectName(QStringLiteral("Desc%1RadioButton").arg(key + 1));
    // All six radio buttons share one parent and would exclude each other across the rows; a
    // button group per key limits the exclusion to its own pair.
    auto *pair = new QButtonGroup(this);
    pair->addButton(FAscending[key]);
    pair->addButton(FDescending[key]);
    // Ascending is the starting state, so the loading loop only has to act on a descending key.
    FAscending[key]->setChecked(true);
    grid->addWidget(FAscending[key], key, 2);
    grid->addWidget(FDescending[key], key, 3);
  }
  outer->addWidget(group);
  outer->addStretch();
  outer->addSpacing(10);
  outer->addLayout(MakeOKCancelRow(this, FOK, FCancel));

  std::unique_ptr<TRegLumora> own;
  TRegLumora *settings = sortFormSettings(own);
  for (int key = 0; key < 3; ++key) {
    TColumnSortItem item;
    if (Container) {
      item = Container->SortLevel(key);
    } else {
      const TSortKeySettings &stored = sortKeySettings(FMode, key);
      // The braces follow the member order of TColumnSortItem: direction first, then column id.
      // The bool becomes 1 or 0, and 0 means descending below.
      item = {quint8((settings->*stored.Ascending)()), (settings->*stored.Column)()};
    }
    const QString caption = translator.GetCaption(item.ColumnId);
    // An unknown column shows no selection rather than the empty entry.
    FSort[key]->setCurrentIndex(caption.isEmpty() ? (item.ColumnId.isEmpty() ? 0 : -1) : FSort[key]->findText(caption));
    if (item.Ascending == 0)
      FDescending[key]->setChecked(true);
  }
  DialogCreated();
}

void TFileListSortForm::Save() const
{
  // Built for the same FMode as in the constructor, because the captions in the boxes came from
  // that translator and must map back to its ids.
  const TColumnTranslator translator(FMode);
  std::unique_ptr<TRegLumora> own;
  TRegLumora *settings = sortFormSettings(own);
  for (int key = 0; key < 3; ++key) {
    // Empty for the top entry and also when nothing is selected; both store an empty column id.
    const QString caption = FSort[key]->currentText();
    const TSortKeySettings &stored = sortKeySettings(FMode, key);
    (settings->*stored.SetColumn)(caption.isEmpty() ? QString() : translator.GetColumnId(caption));
    (settings->*stored.SetAscending)(FAscending[key]->isChecked());
  }
}

bool TFileListSortForm::Execute(const TVXAContainer *Container, QWidget *Parent)
{
  TFileListSortForm form(Container, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.Save();
  return true;
}
