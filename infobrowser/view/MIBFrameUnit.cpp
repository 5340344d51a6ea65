/*
 * Builds the search, quick link and chart controls in code and turns what the user picks into
 * browser events. The text, the checked field and the exact box become a release year or a search
 * request; the two chart boxes and the date become a page kind and a day number. Constant tables
 * supply names, captions, masks and page kinds and are indexed by the field enum or by a box's
 * position, so their order must match the enum and the boxes. The form must be built before the
 * chart group and the colours are set, because both steps use its controls.
 */
#include "infobrowser/view/MIBFrameUnit.h"

#include "core/EventCodes.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "infobrowser/view/MIBHistoryUnit.h"
#include "platform/AdoConnection.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/controls/VXAGradientPanelUnit.h"
#include "ui/look/XPThemeColorsUnit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace MIBFrame {

// The browser events the frame sends; the page view answers them.
using namespace LumoraEvent;

// One row for each search field, indexed by TSearchField. The masks are single bits, except that
// 255 for "All" sets all eight, one more than the seven fields use (1 to 64 add up to 127).
struct TFieldInfo
{
  const char *Name;
  const char *Caption;
  int Mask;
};
// In the order the search looks at them.
constexpr TFieldInfo kFields[TMIBFrame::sfFieldCount] = {
    {"ArtistRadioButton", "Artist", 1},      {"AlbumRadioButton", "Album", 2},
    {"GenreRadioButton", "Genre", 4},        {"LabelRadioButton", "Publisher", 8},
    {"YearRadioButton", "Release Year", 16}, {"CountryRadioButton", "Country", 32},
    {"TrackRadioButton", "Title", 64},       {"AllRadioButton", "All", 255},
};

// Each row yields an action and a link label; the label's object name is the action's name with
// "Label" added.
struct TQuickLinkInfo
{
  const char *Name;
  const char *Caption;
  LumoraEvent::TEventCode Event;
};
constexpr TQuickLinkInfo kQuickLinks[] = {
    {"ViewStatisticsAction", "View Statistics", beShowStatistics},
    {"GenresOverviewAction", "Genres Overview", beShowGenreOverview},
    {"CountriesOverviewAction", "Countries Overview", beShowAllCountries},
    {"PublishersOverviewAction", "Publishers Overview", beShowAllPublishers},
};

// A text's position is its row in kChartPageKinds, and chartKindChanged takes the first four as
// needing no date. Inserting or moving an entry means changing both.
const char *const kChartKinds[] = {
    "Rolling 3 months charts", "Rolling 6 months charts", "Rolling yearly charts", "Overall charts", "Daily charts",
    "Weekly charts",           "Monthly charts",          "Yearly charts"};
// The position is the column in kChartPageKinds.
const char *const kChartItems[] = {"Artists", "Albums", "Tracks"};
// The page kind of each chart choice (first box) and item (second box).
constexpr int kChartPageKinds[8][3] = {{15, 19, 23}, {16, 20, 24}, {17, 21, 25}, {18, 22, 26},
                                       {27, 28, 29}, {30, 31, 32}, {33, 34, 35}, {36, 37, 38}};

// The field of the search bar's kinds; -1 keeps the choice.
int fieldOfFindKind(int Kind)
{
  // The request's kinds are a numbering of their own, not the enum's: 5 gives sfGenre, whose value
  // is 2. No kind leads to sfTitle.
  switch (Kind) {
  case 1: return TMIBFrame::sfArtist;
  case 2: return TMIBFrame::sfAlbum;
  case 5: return TMIBFrame::sfGenre;
  case 7: return TMIBFrame::sfReleaseYear;
  case 8: return TMIBFrame::sfPublisher;
  case 9: return TMIBFrame::sfAll;
  case 11: return TMIBFrame::sfCountry;
  default: return -1;
  }
}

// Layout is an output: it returns the panel's layout with the bold title already in it, and the
// caller appends its controls below. Name also serves as the selector in the style sheet that
// UpdateSettings builds, so it has to be a valid, distinct object name.
QFrame *makePanel(QWidget *Parent, const char *Name, const QString &Caption, QVBoxLayout *&Layout)
{
  auto *panel = new QFrame(Parent);
  panel->setObjectName(QLatin1String(Name));
  panel->setFrameShape(QFrame::StyledPanel);
  Layout = new QVBoxLayout(panel);
  auto *title = new QLabel(Caption, panel);
  title->setObjectName(QLatin1String(Name) + QStringLiteral("Caption"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  Layout->addWidget(title);
  return panel;
}

} // namespace MIBFrame

using namespace MIBFrame;

// Field must be below sfFieldCount, which is the size of the table and not a row in it.
int TMIBFrame::FieldMask(TSearchField Field) { return kFields[Field].Mask; }

TMIBFrame::TMIBFrame()
{
  setObjectName(QStringLiteral("MIBFrame"));
  buildForm();
  // The charts panel stays hidden; its commands work for whoever shows it.
  FChartsPanel->hide();
  FChartType = 1;
  FDateTimePicker1->setDate(QDate::currentDate());
  // The box's signal is connected after the box is filled, so the initial choice, index 0, never
  // reached this slot. The direct call brings the group and the date picker in line with it.
  chartKindChanged(0);
  UpdateSettings();
}

TMIBFrame::~TMIBFrame() = default;

void TMIBFrame::buildForm()
{
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  FHeader = new TVXAGradientPanel(this);
  FHeader->setObjectName(QStringLiteral("GradientPanel"));
  FHeader->SetCaption(QStringLiteral("Select by the criteria below"));
  FHeader->setMinimumHeight(QFontMetrics(font()).height() + 10);
  outer->addWidget(FHeader);

  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll, 1);
  auto *body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("MIBFrameBody"));
  scroll->setWidget(body);
  auto *layout = new QVBoxLayout(body);

  QVBoxLayout *search = nullptr;
  FSearchPanel = makePanel(body, "SearchPanel", QStringLiteral("Search"), search);
  layout->addWidget(FSearchPanel);
  auto *textLabel = new QLabel(QStringLiteral("&Search for:"), FSearchPanel);
  search->addWidget(textLabel);
  FTextEdit = new QLineEdit(FSearchPanel);
  FTextEdit->setObjectName(QStringLiteral("TextEdit"));
  FTextEdit->setClearButtonEnabled(true);
  // Lets eventFilter see the box's key releases, so that Enter starts the search.
  FTextEdit->installEventFilter(this);
  textLabel->setBuddy(FTextEdit);
  search->addWidget(FTextEdit);
  search->addWidget(new QLabel(QStringLiteral("Search in the following fields:"), FSearchPanel));
  auto *fields = new QGridLayout();
  for (int i = 0; i < sfFieldCount; ++i) {
    // The buttons share one parent, which makes them exclusive: checking one unchecks the others.
    // They fill two columns row by row, so index 5 (Country) lands in row 2, column 1.
    FFieldButtons[i] = new QRadioButton(QLatin1String(kFields[i].Caption), FSearchPanel);
    FFieldButtons[i]->setObjectName(QLatin1String(kFields[i].Name));
    fields->addWidget(FFieldButtons[i], i / 2, i % 2);
  }
  FFieldButtons[sfArtist]->setChecked(true);
  search->addLayout(fields);
  FExactCheckBox = new QCheckBox(QStringLiteral("E&xact matches"), FSearchPanel);
  FExactCheckBox->setObjectName(QStringLiteral("ExactCheckBox"));
  search->addWidget(FExactCheckBox);
  auto *searchAction = new QAction(QStringLiteral("Search"), this);
  searchAction->setObjectName(QStringLiteral("SearchAction"));
  connect(searchAction, &QAction::triggered, this, &TMIBFrame::SearchActionExecute);
  addAction(searchAction);
  FSearchButton = new QPushButton(searchAction->text(), FSearchPanel);
  FSearchButton->setObjectName(QStringLiteral("SearchButton"));
  // The button goes through the action, so a click, the Enter key and a trigger of the action all
  // end in SearchActionExecute.
  connect(FSearchButton, &QPushButton::clicked, searchAction, &QAction::trigger);
  search->addWidget(FSearchButton, 0, Qt::AlignRight);

  QVBoxLayout *links = nullptr;
  FQuickLinksPanel = makePanel(body, "QuickLinksPanel", QStringLiteral("Quick Links"), links);
  layout->addWidget(FQuickLinksPanel);
  for (const TQuickLinkInfo &info : kQuickLinks) {
    auto *action = new QAction(QLatin1String(info.Caption), this);
    action->setObjectName(QLatin1String(info.Name));
    // Copied for the lambda, which runs long after this loop has ended.
    const LumoraEvent::TEventCode code = info.Event;
    connect(action, &QAction::triggered, this, [code] { FireBrowserEvent(code, QVariant()); });
    addAction(action);
    FQuickLinks << action;
    // The caption is escaped because the label shows rich text. The "#" target is a placeholder:
    // activating the link triggers the action and opens no address.
    auto *label =
        new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(action->text().toHtmlEscaped()), FQuickLinksPanel);
    label->setObjectName(QLatin1String(info.Name) + QStringLiteral("Label"));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label, &QLabel::linkActivated, action, &QAction::trigger);
    links->addWidget(label);
  }

  QVBoxLayout *charts = nullptr;
  FChartsPanel = makePanel(body, "ChartsVXAXPPanel", QStringLiteral("Charts"), charts);
  layout->addWidget(FChartsPanel);
  FComboBox1 = new QComboBox(FChartsPanel);
  FComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  for (const char *kind : kChartKinds)
    FComboBox1->addItem(QLatin1String(kind));
  charts->addWidget(FComboBox1);
  FDateTimePicker1 = new QDateEdit(FChartsPanel);
  FDateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  FDateTimePicker1->setCalendarPopup(true);
  auto *calendar = new QCalendarWidget(FDateTimePicker1);
  calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  calendar->setGridVisible(true);
  // Wide enough for the week numbers beside the seven days.
  calendar->setMinimumWidth(calendar->sizeHint().width() +
                            QFontMetrics(calendar->font()).horizontalAdvance(QStringLiteral("00 ")));
  FDateTimePicker1->setCalendarWidget(calendar);
  charts->addWidget(FDateTimePicker1);
  auto *row = new QHBoxLayout();
  FForLabel = new QLabel(QStringLiteral("for"), FChartsPanel);
  FForLabel->setObjectName(QStringLiteral("ForLabel"));
  row->addWidget(FForLabel);
  FComboBox2 = new QComboBox(FChartsPanel);
  FComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  for (const char *item : kChartItems)
    FComboBox2->addItem(QLatin1String(item));
  row->addWidget(FComboBox2, 1);
  charts->addLayout(row);
  FButton1 = new QPushButton(QStringLiteral("Show"), FChartsPanel);
  FButton1->setObjectName(QStringLiteral("Button1"));
  connect(FButton1, &QPushButton::clicked, this, &TMIBFrame::ShowChartExecute);
  charts->addWidget(FButton1, 0, Qt::AlignRight);
  // Connected last, because the slot uses the date picker, which does not exist yet while the
  // first box is being filled.
  connect(FComboBox1, &QComboBox::currentIndexChanged, this, &TMIBFrame::chartKindChanged);
  layout->addStretch(1);
}

QString TMIBFrame::GetViewCaption() const { return GetMiscString(157); }

void TMIBFrame::UpdateSettings()
{
  const TLumoraStyleManager &styles = GetLumoraStyleManager();
  FHeader->SetBeginColor(styles.HeaderColor);
  FHeader->SetEndColor(styles.HeaderEndColor);
  const QString frame = ColorToHtml(styles.FrameColor);
  const QString interior = ColorToHtml(styles.LightRowColor);
  for (QFrame *panel : {FSearchPanel, FQuickLinksPanel, FChartsPanel}) {
    // The name selector keeps the border on the panel itself. QLabel derives from QFrame, so a
    // plain QFrame rule would draw a border around every label too.
    const QString sheet =
        QStringLiteral("QFrame#%1 { border: 1px solid %2; background: %3; } QLabel, QCheckBox, QRadioButton "
                       "{ background: %3; }")
            .arg(panel->objectName(), frame, interior);
    // A style sheet set again restyles the panel and all its controls: the settings are applied at
    // each change of the theme and of the colours, most often unchanged for this view.
    if (panel->styleSheet() != sheet)
      panel->setStyleSheet(sheet);
  }
}

// Compares the whole name, case included; an unknown name gives nullptr.
QAction *TMIBFrame::QuickLink(const QString &Name) const
{
  for (QAction *action : FQuickLinks)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

int TMIBFrame::DayNumber(const QDate &Date)
{
  // Taken at midnight, so the result is a whole day: 1 January 1900 gives 2.
  return int(std::floor(DateTimeToDayNumber(QDateTime(Date, QTime(0, 0)))));
}

void TMIBFrame::SearchActionExecute()
{
  const QString text = FTextEdit->text();
  // Counts the text as typed, so spaces count and an empty box asks too. Only an explicit No stops
  // the search.
  if (text.size() <= 2 &&
      DSAMessageDlgEx(
          QStringLiteral("Searching for short expressions when using large \rdatabase can take a while to complete.\r\r"
                         "Would you like to continue?"),
          mtConfirmation, TMsgDlgButtons(mbYes | mbNo), 0, QString(), QStringLiteral("MIB Short Search"),
          mrYes) == mrNo)
    return;
  int field = -1;
  for (int i = 0; i < sfFieldCount && field < 0; ++i)
    if (FFieldButtons[i]->isChecked())
      field = i;
  if (field < 0)
    return;
  // A positive whole number opens the year's page directly, so "1999" sends beShowYear. "199x",
  // "0" or "-5" fall through to the ordinary search with mask 16.
  if (field == sfReleaseYear) {
    bool isNumber = false;
    const qlonglong year = text.trimmed().toLongLong(&isNumber);
    if (!text.isEmpty() && isNumber && year > 0) {
      FireBrowserEvent(beShowYear, text);
      return;
    }
  }
  const bool exact = FExactCheckBox->isChecked();
  // Without the exact box, "love" in Artist becomes "%love%" with mask 1, and an empty text
  // becomes "%%", the pattern the page view uses to list all countries or publishers. With the box
  // checked the text goes out unchanged.
  TMIBSearchHelper request(exact ? text : QStringLiteral("%") + text + QStringLiteral("%"), kFields[field].Mask, exact);
  // The request travels as the event's sender argument while the value stays empty. It is a local
  // object and ends with this method.
  FireBrowserEvent(beShowSearch, QVariant(), &request);
}

int TMIBFrame::ChartPageKind() const
{
  // An empty choice has index -1, which the clamp turns into the first row or column. "Weekly
  // charts" (5) with "Albums" (1) gives page kind 31.
  const int kind = std::clamp(FComboBox1->currentIndex(), 0, 7);
  const int item = std::clamp(FComboBox2->currentIndex(), 0, 2);
  return kChartPageKinds[kind][item];
}

void TMIBFrame::ShowChartExecute()
{
  // The page kinds reach 38 at most, so they fit the quint8. The day number is sent for the
  // rolling and overall charts as well, though their picker is hidden.
  TMIBRenderHelper request(quint8(ChartPageKind()), DayNumber(FDateTimePicker1->date()));
  FireBrowserEvent(beShowChart, QVariant(), &request);
}

void TMIBFrame::chartKindChanged(int Index)
{
  // The rolling and overall charts need no date: the date's row is hidden and the rest moves up.
  FChartType = Index <= 3 ? 1 : Index - 2;
  FDateTimePicker1->setVisible(FChartType != 1);
}

void TMIBFrame::FindMoreFromSame(const TFindMoreFromSameHelper *Request)
{
  if (!Request)
    return;
  const int field = fieldOfFindKind(Request->Kind);
  if (field >= 0)
    FFieldButtons[field]->setChecked(true);
  // Cleared so that the value is searched as a part of the field, between wildcards.
  FExactCheckBox->setChecked(false);
  FTextEdit->setText(Request->Value);
  // The search reads the controls, so field, box and text must be set before it. A value of one or
  // two characters therefore asks the user first, and kind 7 with "1999" opens the year's page.
  SearchActionExecute();
}

bool TMIBFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // Key_Enter is the keypad's key. Returning true keeps the release from the line edit; all other
  // events go on to the base class.
  if (Watched == FTextEdit && Event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FSearchButton->click();
      return true;
    }
  }
  return TLumoraAbstractBrowserSubViewFrame::eventFilter(Watched, Event);
}
