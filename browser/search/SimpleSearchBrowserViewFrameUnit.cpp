/*
 * Builds a search form and turns its word, field, size and length choices into SQL conditions that
 * it sends out as browser events. Search asks BuildSearchClause for the track condition and, if
 * sub-tracks are wanted, BuildSubtrackSearchClause for a second one; an empty condition stops the
 * step concerned. Three sources compete for what is shown: an active query, marked by the visible
 * panel, a condition received with a find-more request, and the form itself. Activate and
 * Deactivate try them in that order, so code that starts one source must clear the others.
 */
#include "browser/search/SimpleSearchBrowserViewFrameUnit.h"

#include "core/EventCodes.h"
#include "viewkit/FindSameQueryUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/MessageBoxService.h"
#include "viewkit/query/QueryControllerUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int kEmptySearchWordMisc = 289;
constexpr int kNoSavedSearchesMisc = 290;
constexpr int kViewCaptionMisc = 122;
constexpr int kAdvancedSearchTemplateKind = 13;

// One row describes a field's radio button and the column it searches. The row's position is its
// TField value, so CheckedField's result indexes this table directly.
struct TFieldRow
{
  const char *Name;
  const char *Caption;
  const char *TrackColumn;    // LIKE or year column of the tracks; nullptr: built apart
  const char *SubtrackColumn; // the same of the sub-tracks; nullptr: none
  bool Year;
  int Kind; // the kind of a find-more request that checks this button
};

// In the order of TSimpleSearchBrowserViewFrame::TField.
constexpr TFieldRow kFields[] = {
    {"AllFieldsRadioButton", "All Fields", nullptr, nullptr, false, fsAllFields},
    {"AlbumRadioButton", "Album", "tblDetail.album", "tblSubtracks.album", false, fsAlbum},
    {"ArtistFieldRadioButton", "Artist", "tblDetail.artist", "tblSubtracks.artist", false, fsArtist},
    {"TitleFieldRadioButton", "Title", "tblDetail.title", "tblSubtracks.title", false, fsTitle},
    {"GenreFieldRadioButton", "Genre", "tblDetail.genre", "tblSubtracks.genre", false, fsGenre},
    {"FolderRadioButton", "Folder", "tblDetail.path", nullptr, false, fsFolder},
    {"RecYearRadioButton", "Recording Year", "tblDetail.recyear", nullptr, true, fsRecordingYear},
    {"RelYearRadioButton", "Release Year", "tblDetail.relyear", "tblSubtracks.relyear", true, fsReleaseYear},
    {"PublisherRadioButton", "Publisher", "tblDetail.publisher", nullptr, false, fsPublisher},
    {"SimiliarArtistRadioButton", "Similar Artists", nullptr, nullptr, false, fsSimilarArtists},
};
// Checks the number of rows but not their order, which has to be kept by hand when a field is
// added.
static_assert(std::size(kFields) == TSimpleSearchBrowserViewFrame::sfFieldCount);

// The text columns an all-fields search compares, tracks and sub-tracks, each in the place the
// track-field table gives it.
struct TSearchedColumn
{
  const char *Column;
  // Position in the respective search; a negative number leaves the column out of it.
  int Track, Subtrack;
};
// Both macros reduce a table line to its column and its two places, so text and other fields alike
// can take part.
constexpr TSearchedColumn kSearchedColumns[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...)                   \
  {Column, Search, SubSearch},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, ...)                      \
  {Column, Search, SubSearch},
#include "core/TrackFieldTable.def"
};

// Place selects the track or the sub-track position, so one function builds both lists. Columns
// come out ordered by place, not by table line: places 2, 0, 1 give the second line first.
template <int TSearchedColumn::*Place> constexpr auto searchedColumns()
{
  constexpr size_t count = size_t(std::count_if(std::begin(kSearchedColumns), std::end(kSearchedColumns),
                                                [](const TSearchedColumn &Row) { return Row.*Place >= 0; }));
  std::array<const char *, count> columns{};
  for (const TSearchedColumn &row : kSearchedColumns)
    if (row.*Place >= 0) {
      // With as many slots as accepted rows, refusing places out of range and places already taken
      // guarantees that no slot stays null. Places 0, 1, 3 fail because 3 is not below the count
      // of 3; places 0, 0, 1 fail on the second 0.
      if (size_t(row.*Place) >= count || columns[size_t(row.*Place)])
        throw "the searched columns' places are not 0 to n-1";
      columns[size_t(row.*Place)] = row.Column;
    }
  return columns;
}
// As constexpr variables these are computed during compilation, so a throw in searchedColumns
// becomes a build error rather than an exception at run time.
constexpr auto kAllTrackColumns = searchedColumns<&TSearchedColumn::Track>();
constexpr auto kAllSubtrackColumns = searchedColumns<&TSearchedColumn::Subtrack>();

// One row holds a size choice and a length choice that merely share an index. The fragments are
// complete SQL text starting with AND, to be appended to an existing condition; the empty ones of
// the first row add nothing.
struct TRangeRow
{
  const char *SizeName;
  const char *SizeCaption;
  const char *SizeFragment;
  const char *LengthName;
  const char *LengthCaption;
  const char *LengthFragment;
};

// Sizes are in bytes and lengths in seconds: 3145728 is 3 * 1024 * 1024, and 180 is 3 * 60.
// BETWEEN includes both ends while the outer ranges compare strictly, so a track of exactly 180 or
// 360 seconds counts as medium and no value falls into two ranges.
constexpr TRangeRow kRanges[] = {
    {"SizeIgnoreRadioButton", "Don't remember", "", "LengthIgnoreRadioButton", "Don't remember", ""},
    {"SizeSmallRadioButton", "Small (less than 3 MB)", " AND (tblDetail.filesize<3145728)", "LengthShortRadioButton",
     "Short (less than 3 minutes)", " AND (tblDetail.songlength<180)"},
    {"SizeMediumRadioButton", "Medium (between 3 and 6 MB)", " AND (tblDetail.filesize BETWEEN 3145728 AND 6291456)",
     "LengthMediumRadioButton", "Medium (between 3 and 6 minutes)", " AND (tblDetail.songlength BETWEEN 180 AND 360)"},
    {"SizeLargeRadioButton", "Large (more than 6 MB)", " AND (tblDetail.filesize>6291456)", "LengthLongRadioButton",
     "Long (more than 6 minutes)", " AND (tblDetail.songlength>360)"},
};
static_assert(std::size(kRanges) == TSimpleSearchBrowserViewFrame::rgRangeCount);

// Wraps the condition under its own type, which HandleEvent tests for to tell a request with a
// condition from a bare one.
QVariant ConditionValue(const TSqlCondition &Condition) { return QVariant::fromValue(Condition); }

// " 1999 " gives 1999; text that is not a whole number, such as "90s", gives -1, which is then
// bound as the year to compare with.
int YearOf(const QString &Word)
{
  bool ok = false;
  const int year = Word.trimmed().toInt(&ok);
  return ok ? year : -1;
}

// Fallback is read as Latin-1, so it must not contain characters outside that set.
QString MiscOr(int Index, const char *Fallback)
{
  const QString text = GetMiscString(Index);
  return text.isEmpty() ? QString::fromLatin1(Fallback) : text;
}

// One LIKE term per column, joined by OR, the pattern bound once per term.
TSqlCondition LikeTerms(const char *Table, const char *const *Columns, size_t Count, const QString &Pattern)
{
  QStringList terms;
  QVariantList values;
  for (size_t i = 0; i < Count; ++i) {
    // Table and column names cannot be bound as parameters and are written into the text; here
    // they come from compile-time tables. What the user typed goes in through the placeholder.
    terms << QStringLiteral("(%1.%2 LIKE ?)").arg(QLatin1String(Table), QLatin1String(Columns[i]));
    values << Pattern;
  }
  // The outer parentheses keep the OR list together when a range is appended, since AND binds
  // tighter than OR. Columns a and b of table t give "((t.a LIKE ?) OR (t.b LIKE ?))" with two
  // values.
  return TSqlCondition(QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")"), values);
}

} // namespace

TSimpleSearchBrowserViewFrame::TSimpleSearchBrowserViewFrame(TServices Services) : FServices(std::move(Services))
{
  setObjectName(QStringLiteral("SimpleSearchBrowserViewFrame"));
  buildForm();
}

TSimpleSearchBrowserViewFrame::~TSimpleSearchBrowserViewFrame() = default;

// Creates the widgets as children of the frame, which then deletes them through Qt's ownership.
// The field, size and length buttons must exist before the clause builders or CheckedField run,
// since those read them without a null check.
void TSimpleSearchBrowserViewFrame::buildForm()
{
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);

  FSearchPanel = new QWidget(scroll);
  FSearchPanel->setObjectName(QStringLiteral("SearchPanel"));
  FSearchPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  scroll->setWidget(FSearchPanel);
  auto *layout = new QVBoxLayout(FSearchPanel);

  auto *title = new QLabel(QStringLiteral("Select by all or any of the criteria below"), FSearchPanel);
  title->setObjectName(QStringLiteral("SearchLabelEllipsLabel"));
  title->setWordWrap(true);
  layout->addWidget(title);

  auto *wordLabel = new QLabel(QStringLiteral("&Search for:"), FSearchPanel);
  layout->addWidget(wordLabel);
  FSearchWordEdit = new QLineEdit(FSearchPanel);
  FSearchWordEdit->setObjectName(QStringLiteral("SearchWordEdit"));
  FSearchWordEdit->setClearButtonEnabled(true);
  // Lets eventFilter see the Return key in the edit.
  FSearchWordEdit->installEventFilter(this);
  wordLabel->setBuddy(FSearchWordEdit);
  layout->addWidget(FSearchWordEdit);

  const auto group = [&](const char *Name, const QString &Caption) {
    auto *box = new QGroupBox(Caption, FSearchPanel);
    box->setObjectName(QLatin1String(Name));
    layout->addWidget(box);
    return box;
  };
  // Radio buttons exclude one another within a parent widget, so separate boxes give field, size
  // and length independent choices.
  QGroupBox *fields = group("FieldsPanel", QStringLiteral("Search in the following fields:"));
  auto *fieldLayout = new QVBoxLayout(fields);
  // Button i stands for TField i, which ties this loop to the order of kFields.
  for (int i = 0; i < sfFieldCount; ++i) {
    FFieldButtons[i] = new QRadioButton(QLatin1String(kFields[i].Caption), fields);
    FFieldButtons[i]->setObjectName(QLatin1String(kFields[i].Name));
    fieldLayout->addWidget(FFieldButtons[i]);
  }
  FFieldButtons[sfAllFields]->setChecked(true);

  QGroupBox *sizes = group("SizeParentPanel", QStringLiteral("What size is it?"));
  auto *sizeLayout = new QVBoxLayout(sizes);
  QGroupBox *lengths = group("SizePanel", QStringLiteral("What length is it?"));
  auto *lengthLayout = new QVBoxLayout(lengths);
  for (int i = 0; i < rgRangeCount; ++i) {
    FSizeButtons[i] = new QRadioButton(QLatin1String(kRanges[i].SizeCaption), sizes);
    FSizeButtons[i]->setObjectName(QLatin1String(kRanges[i].SizeName));
    sizeLayout->addWidget(FSizeButtons[i]);
    FLengthButtons[i] = new QRadioButton(QLatin1String(kRanges[i].LengthCaption), lengths);
    FLengthButtons[i]->setObjectName(QLatin1String(kRanges[i].LengthName));
    lengthLayout->addWidget(FLengthButtons[i]);
  }
  FSizeButtons[rgIgnore]->setChecked(true);
  FLengthButtons[rgIgnore]->setChecked(true);

  FExactCheckBox = new QCheckBox(QStringLiteral("E&xact matches"), FSearchPanel);
  FExactCheckBox->setObjectName(QStringLiteral("ExactCheckBox"));
  layout->addWidget(FExactCheckBox);
  FSubtracksCheckBox = new QCheckBox(QStringLiteral("Search in s&ubtracks"), FSearchPanel);
  FSubtracksCheckBox->setObjectName(QStringLiteral("SubtracksCheckBox"));
  layout->addWidget(FSubtracksCheckBox);

  auto *buttons = new QHBoxLayout();
  FSearchButton = new QPushButton(QStringLiteral("Search"), FSearchPanel);
  FSearchButton->setObjectName(QStringLiteral("SearchButton"));
  FSearchButton->setDefault(true);
  connect(FSearchButton, &QPushButton::clicked, this, &TSimpleSearchBrowserViewFrame::Search);
  buttons->addWidget(FSearchButton);
  FAdvancedButton = new QPushButton(QStringLiteral("Advanced Search"), FSearchPanel);
  FAdvancedButton->setObjectName(QStringLiteral("AdvancedSearchButton"));
  connect(FAdvancedButton, &QPushButton::clicked, this, &TSimpleSearchBrowserViewFrame::advancedSearch);
  buttons->addWidget(FAdvancedButton);
  layout->addLayout(buttons);

  FSavedSearchMenu = new QMenu(this);
  FSavedSearchMenu->setObjectName(QStringLiteral("FilterTBXPopupMenu"));
  // The list is read anew each time the menu opens, so searches saved in the meantime appear. The
  // button and both context menus share this one menu.
  connect(FSavedSearchMenu, &QMenu::aboutToShow, this, &TSimpleSearchBrowserViewFrame::FillSavedSearchMenu);
  FSavedSearchButton = new QPushButton(QStringLiteral("Saved Searches"), FSearchPanel);
  FSavedSearchButton->setObjectName(QStringLiteral("SavedSearchesButton"));
  FSavedSearchButton->setMenu(FSavedSearchMenu);
  layout->addWidget(FSavedSearchButton);
  connect(FSearchPanel, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FSavedSearchMenu->popup(FSearchPanel->mapToGlobal(At)); });

  FActiveSearchPanel = new QFrame(FSearchPanel);
  FActiveSearchPanel->setObjectName(QStringLiteral("ActiveSearchPanel"));
  FActiveSearchPanel->setFrameShape(QFrame::StyledPanel);
  auto *activeLayout = new QVBoxLayout(FActiveSearchPanel);
  activeLayout->addWidget(new QLabel(QStringLiteral("Active Search"), FActiveSearchPanel));
  FActiveQueryMemo = new QPlainTextEdit(FActiveSearchPanel);
  FActiveQueryMemo->setObjectName(QStringLiteral("ActiveQueryInfoMemo"));
  FActiveQueryMemo->setReadOnly(true);
  FActiveQueryMemo->setPlainText(QStringLiteral("<No Search Active>"));
  FActiveQueryMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FActiveQueryMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FSavedSearchMenu->popup(FActiveQueryMemo->mapToGlobal(At)); });
  activeLayout->addWidget(FActiveQueryMemo);
  // The action service is optional, and names it does not know are skipped. The toolbar shows the
  // actions without owning them.
  if (FServices.ListAction) {
    auto *bar = new QToolBar(FActiveSearchPanel);
    for (const char *name : {"LoadQueryAction", "EditActiveQueryAction"})
      if (QAction *action = FServices.ListAction(QLatin1String(name)))
        bar->addAction(action);
    activeLayout->addWidget(bar);
  }
  // More than decoration: advancedSearch, Activate and Deactivate take this panel's visibility as
  // the sign that a query is active.
  FActiveSearchPanel->setVisible(false);
  layout->addWidget(FActiveSearchPanel);
  layout->addStretch(1);
}

QString TSimpleSearchBrowserViewFrame::GetViewCaption() const { return MiscOr(kViewCaptionMisc, "Search"); }

TSimpleSearchBrowserViewFrame::TField TSimpleSearchBrowserViewFrame::CheckedField() const
{
  for (int i = 0; i < sfFieldCount; ++i)
    if (FFieldButtons[i]->isChecked())
      return TField(i);
  return sfAllFields;
}

void TSimpleSearchBrowserViewFrame::SetCheckedField(TField Field) { FFieldButtons[Field]->setChecked(true); }

// The text is not trimmed, so a word made of blanks counts as entered.
bool TSimpleSearchBrowserViewFrame::IsSearchWordEmpty() const { return FSearchWordEdit->text().isEmpty(); }

// "love" becomes "%love%", which finds it anywhere in a column; with exact matches it stays
// "love".
QString TSimpleSearchBrowserViewFrame::MakeSearchPattern() const
{
  const QString word = FSearchWordEdit->text();
  return FExactCheckBox->isChecked() ? word : QStringLiteral("%") + word + QStringLiteral("%");
}

// The wildcards of the form keep their meaning inside the bound pattern.
QString TSimpleSearchBrowserViewFrame::pattern() const
{
  QString text = MakeSearchPattern();
  // Translates the form's wildcards before the engine's escaping: "lo*e?" entered without exact
  // matches becomes "%lo%e_%".
  text.replace(QLatin1Char('*'), QLatin1Char('%')).replace(QLatin1Char('?'), QLatin1Char('_'));
  return EngineLikePattern(text);
}

QString TSimpleSearchBrowserViewFrame::EngineLikePattern(const QString &Pattern)
{
  const int type = TLumoraSession::GetSession()->DatabaseType();
  // The order matters: the pattern is first escaped for LIKE, and backslashes are then handled on
  // that result, including those the first step may have added.
  return EscapeBackslashes(type, EscapeLikePattern(type, Pattern), true);
}

TSqlCondition TSimpleSearchBrowserViewFrame::BuildAllFieldsClause(const QString &Pattern)
{
  return LikeTerms("tblDetail", kAllTrackColumns.data(), kAllTrackColumns.size(), Pattern);
}

// Returns the track condition, or an empty one when there is nothing to search for, which Search
// takes as the signal to stop. An empty word is reported to the user here.
TSqlCondition TSimpleSearchBrowserViewFrame::BuildSearchClause()
{
  if (IsSearchWordEmpty()) {
    MessageDlg(MiscOr(kEmptySearchWordMisc, "Type the word to search for."), mtInformation, mbOK);
    return {};
  }
  const TField field = CheckedField();
  const TFieldRow &row = kFields[field];
  TSqlCondition condition;
  if (field == sfAllFields) {
    condition = BuildAllFieldsClause(pattern());
  } else if (field == sfSimilarArtists) {
    // Looks up the name exactly as typed, without wildcards. Without a collection the id counts as
    // -1, and a negative id ends the search without a message.
    const int artist = FServices.Collection ? FServices.Collection->GetArtistIdByName(FSearchWordEdit->text()) : -1;
    if (artist < 0)
      return {};
    condition = SimilarArtistsCondition(artist, FServices.Collection);
  } else if (row.Year) {
    // A year is compared for equality, so neither wildcards nor the exact-matches box affect it.
    condition = TSqlCondition(QStringLiteral("((%1 = ?))").arg(QLatin1String(row.TrackColumn)),
                              {YearOf(FSearchWordEdit->text())});
  } else {
    condition = TSqlCondition(QStringLiteral("((%1 LIKE ?))").arg(QLatin1String(row.TrackColumn)), {pattern()});
  }
  // Appends the checked size and then the checked length. A title search limited to medium length
  // reads "((tblDetail.title LIKE ?)) AND (tblDetail.songlength BETWEEN 180 AND 360)" with one
  // bound value.
  for (int i = 0; i < rgRangeCount; ++i)
    if (FSizeButtons[i]->isChecked())
      condition += TSqlCondition(QLatin1String(kRanges[i].SizeFragment));
  for (int i = 0; i < rgRangeCount; ++i)
    if (FLengthButtons[i]->isChecked())
      condition += TSqlCondition(QLatin1String(kRanges[i].LengthFragment));
  return condition;
}

// The sub-track counterpart of BuildSearchClause. It stays silent on an empty word and returns an
// empty condition for fields without a sub-track column, such as folder or publisher, so Search
// skips the second step.
TSqlCondition TSimpleSearchBrowserViewFrame::BuildSubtrackSearchClause() const
{
  if (IsSearchWordEmpty())
    return {};
  const TField field = CheckedField();
  const TFieldRow &row = kFields[field];
  TSqlCondition condition;
  if (field == sfAllFields)
    condition = LikeTerms("tblSubtracks", kAllSubtrackColumns.data(), kAllSubtrackColumns.size(), pattern());
  else if (!row.SubtrackColumn)
    return {};
  else if (row.Year)
    condition = TSqlCondition(QStringLiteral("((%1 = ?))").arg(QLatin1String(row.SubtrackColumn)),
                              {YearOf(FSearchWordEdit->text())});
  else
    condition = TSqlCondition(QStringLiteral("((%1 LIKE ?))").arg(QLatin1String(row.SubtrackColumn)), {pattern()});
  // Length limits sub-tracks as well; the size choice plays no part here.
  for (int i = 0; i < rgRangeCount; ++i)
    if (FLengthButtons[i]->isChecked())
      condition += TSqlCondition(QLatin1String(kRanges[i].LengthFragment));
  return condition;
}

void TSimpleSearchBrowserViewFrame::Search()
{
  // Dropped before the clause is built, so that a later Activate does not bring back an earlier
  // request in place of the form's search.
  FRequestCondition = TSqlCondition();
  const TSqlCondition condition = BuildSearchClause();
  if (condition.IsEmpty())
    return;
  // Reached when there is something to search for; an empty word therefore leaves the active query
  // and its panel as they were.
  FActiveQueryCondition.clear();
  FActiveSearchPanel->setVisible(false);
  FireBrowserEvent(BrowserEvent::evLoadCondition, ConditionValue(condition));
  // The tracks go out first and the sub-tracks follow as a separate event. Cancellation is asked
  // about in between, so stopping the first fill also prevents the second.
  if (FSubtracksCheckBox->isChecked() && L2Global() && L2Global()->HasBrowserContainer() &&
      !(FServices.LastFillCancelled && FServices.LastFillCancelled())) {
    const TSqlCondition subtracks = BuildSubtrackSearchClause();
    if (!subtracks.IsEmpty())
      FireBrowserEvent(BrowserEvent::evLoadWhere, ConditionValue(subtracks));
  }
  FSearchPanel->update();
}

void TSimpleSearchBrowserViewFrame::advancedSearch()
{
  if (!FServices.ListAction)
    return;
  // With a query active the button opens that query for editing, otherwise it starts the query
  // builder. An unknown or disabled action does nothing.
  QAction *action = FServices.ListAction(FActiveSearchPanel->isVisible() ? QStringLiteral("EditActiveQueryAction")
                                                                         : QStringLiteral("QueryBuilderAction"));
  if (action && action->isEnabled())
    action->trigger();
}

void TSimpleSearchBrowserViewFrame::FillSavedSearchMenu()
{
  FSavedSearchMenu->clear();
  QStringList captions, files;
  // Fills two parallel lists: the entry at position i of files belongs to the caption at position
  // i.
  TSaveWizardTemplateDialogForm::GetTemplateList(kAdvancedSearchTemplateKind, captions, files,
                                                 FServices.TemplateFolder ? FServices.TemplateFolder() : QString());
  if (captions.isEmpty()) {
    // The disabled entry keeps the menu from opening empty.
    FSavedSearchMenu->addAction(MiscOr(kNoSavedSearchesMisc, "(No saved searches)"))->setEnabled(false);
    return;
  }
  for (int i = 0; i < captions.size(); ++i) {
    QAction *item = FSavedSearchMenu->addAction(captions.at(i));
    // value() yields an empty string if files is the shorter list. The copy is captured by the
    // lambda below, because the list is gone by the time the entry is clicked.
    const QString file = files.value(i);
    item->setToolTip(file);
    connect(item, &QAction::triggered, this, [this, file] {
      // Qt does not support exceptions leaving a slot, so a failing search ends here in a message
      // that names its file.
      try {
        RunSavedSearch(file);
      } catch (const std::exception &error) {
        MessageDlg(file + QStringLiteral(": ") + QString::fromUtf8(error.what()), mtError, mbOK);
      }
    });
  }
}

void TSimpleSearchBrowserViewFrame::RunQueryFile(const QString &FileName)
{
  TQueryController controller;
  TQueryLimiter limiter;
  // Loading comes before the active query file is touched, so an exception from it leaves that
  // file as it was.
  controller.LoadFromFile(FileName, limiter);
  const QString active = L2Global() ? L2Global()->GetActiveQueryFile() : QString();
  // The comparison matters: if FileName were already the active file, removing the target would
  // delete the source of the copy.
  if (!active.isEmpty() && active != FileName) {
    // QFile::copy does not overwrite an existing file, so the old one has to go first.
    QFile::remove(active);
    if (!QFile::copy(FileName, active))
      throw std::runtime_error(QStringLiteral("the search cannot be copied to %1").arg(active).toStdString());
  }
  // Lives on the stack for the duration of the event. A receiver that needs the query later must
  // copy what it wants, as HandleEvent does with the text and the track condition.
  TExecQueryObject query;
  controller.GetWhereClause(query.TrackCondition);
  controller.GetQueryText(query.QueryText);
  controller.GetSubtrackWhereClause(query.SubtrackCondition);
  query.Limiter[0] = limiter.Kind;
  query.Limiter[1] = limiter.Value;
  query.Limiter[2] = limiter.SelectBy;
  FireBrowserEvent(BrowserEvent::evRunQuery, -1, &query);
}

// ============================================================================ events and life

void TSimpleSearchBrowserViewFrame::showRequest(int Kind, const QString &Value, const TSqlCondition &Condition)
{
  // A kind that matches no row leaves the checked field as it is.
  for (int i = 0; i < sfFieldCount; ++i)
    if (kFields[i].Kind == Kind)
      FFieldButtons[i]->setChecked(true);
  FSearchWordEdit->setText(Value);
  FActiveQueryCondition.clear();
  FActiveSearchPanel->setVisible(false);
  // Kept after the event so that Activate and Deactivate can load the same result again. An empty
  // condition clears the previous request and fires nothing.
  FRequestCondition = Condition;
  if (!Condition.IsEmpty())
    FireBrowserEvent(BrowserEvent::evLoadCondition, ConditionValue(Condition));
}

void TSimpleSearchBrowserViewFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  switch (Code) {
  case BrowserEvent::evFindMoreFromSame:
    // The cast gives nullptr for a missing sender or one of another type, and the event is then
    // ignored.
    if (const auto *request = dynamic_cast<const TFindMoreFromSameHelper *>(Sender)) {
      // The request carries the condition its sender means; a bare request searches with the form.
      if (Value.metaType() == QMetaType::fromType<TSqlCondition>())
        showRequest(request->Kind, request->Value, Value.value<TSqlCondition>());
      else {
        // The form has to be filled first, because Search reads the word and field from it. The
        // word is tested beforehand so that an empty request does not bring up the message box.
        showRequest(request->Kind, request->Value, {});
        if (!IsSearchWordEmpty())
          Search();
      }
    }
    break;
  case BrowserEvent::evRunQuery:
    if (const auto *query = dynamic_cast<const TExecQueryObject *>(Sender)) {
      FActiveSearchPanel->setVisible(true);
      FActiveQueryMemo->setPlainText(query->QueryText);
      // Copied because the sender may be gone after the event; Activate loads the query again from
      // it.
      FActiveQueryCondition = query->TrackCondition;
      FSearchPanel->update();
    }
    break;
  default: break;
  }
}

// Shows again what this view stands for. An active query comes first; after it a stored request,
// then the form's word, and with none of these the list is told to close. While the session
// reports a running search or an active find-more, the last three are skipped so as not to replace
// its result.
void TSimpleSearchBrowserViewFrame::Activate()
{
  TLumoraSession *session = TLumoraSession::GetSession();
  if (FActiveSearchPanel->isVisible() && !FActiveQueryCondition.isEmpty()) {
    FireBrowserEvent(BrowserEvent::evLoadCondition, FActiveQueryCondition);
  } else if (!session->SearchRunning() && !session->FindMoreActive()) {
    if (!FRequestCondition.IsEmpty())
      FireBrowserEvent(BrowserEvent::evLoadCondition, ConditionValue(FRequestCondition));
    else if (!IsSearchWordEmpty())
      Search();
    else
      FireBrowserEvent(BrowserEvent::evDatabaseClosed);
  }
}

// Follows the order of Activate, but a visible query panel triggers the edit action instead of
// loading the condition, and with nothing to show no event is fired.
void TSimpleSearchBrowserViewFrame::Deactivate()
{
  TLumoraAbstractBrowserSubViewFrame::Deactivate();
  if (FActiveSearchPanel->isVisible()) {
    if (FServices.ListAction)
      if (QAction *action = FServices.ListAction(QStringLiteral("EditActiveQueryAction"));
          action && action->isEnabled())
        action->trigger();
  } else if (!FRequestCondition.IsEmpty()) {
    FireBrowserEvent(BrowserEvent::evLoadCondition, ConditionValue(FRequestCondition));
  } else if (!IsSearchWordEmpty()) {
    Search();
  }
}

void TSimpleSearchBrowserViewFrame::UpdateSettings() { FSearchPanel->update(); }

bool TSimpleSearchBrowserViewFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // Handles the release of the key, for the main Return key as well as the keypad's Enter.
  if (Watched == FSearchWordEdit && Event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Focus leaves the edit before the click, which runs Search through the button's signal.
      // Returning true keeps the edit from seeing this key release.
      FSearchButton->setFocus();
      FSearchButton->click();
      return true;
    }
  }
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}
