// The information browser's start frame offscreen: what each search and chart choice sends to the
// page view through the browser events, the question before a short search, and the browser
// window's search bar.

#include "EventRecorder.h"

#include "core/types/L2DataTypesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "infobrowser/view/MIBFrameUnit.h"
#include "infobrowser/view/MIBHistoryUnit.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace MIBFrameTest_cpp {

namespace {

using lumora::test::TRecording;

// Each test gets its own browser event manager, an offscreen frame and a recorder bound to that
// manager. No page view takes part: the tests act on the frame's controls and then check the
// codes, values and senders that were recorded.
class MIBFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The manager has to exist before the frame and the recorder that work with it. The recorder
    // comes last, so whatever the frame sends while it is being built is not in the record.
    TLumoraBrowserEventManager::Create();
    Frame.reset(TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TMIBFrame>(false));
    Frame->resize(260, 520);
    Recorder = std::make_unique<TRecording<TLumoraBrowserEventManager>>();
  }
  void TearDown() override
  {
    // The reverse of SetUp: recorder and frame are gone before the manager is freed, so neither of
    // them outlives it.
    Recorder.reset();
    Frame.reset();
    TLumoraBrowserEventManager::Free();
  }

  // Answers the question that the next short search asks.
  static void AnswerShortSearch(QMessageBox::StandardButton Button, QString *Asked = nullptr)
  {
    // The question is modal and blocks the caller in its own event loop, so the answer must be
    // queued before the search starts. The zero timer then fires inside that loop, when the box is
    // the active modal widget. Asked is written at that moment, so it must still be alive during
    // the search.
    QTimer::singleShot(0, [Asked, Button] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      // This ASSERT leaves only the lambda: the test is marked as failed, but the code that queued
      // the answer runs on.
      ASSERT_NE(box, nullptr);
      // The text is read before the click, because the click closes the box.
      if (Asked)
        *Asked = box->text();
      box->button(Button)->click();
    });
  }
  // Types the text and presses Enter in the search box, as a user does; a short text is searched
  // for when the question allows it.
  void Search(TMIBFrame::TSearchField Field, const QString &Text, bool Exact = false)
  {
    // One or two characters bring up the question, so a Yes is queued first. The "0" in the
    // release year cases is such a text, "Abc" is not. A test that has queued its own answer sets
    // FAnswerSet, or two answers would be waiting for one box.
    if (Text.size() <= 2 && !FAnswerSet)
      AnswerShortSearch(QMessageBox::Yes);
    // The flag holds for a single search; the next short one gets the automatic Yes again.
    FAnswerSet = false;
    Frame->FieldButton(Field)->setChecked(true);
    Frame->ExactCheckBox()->setChecked(Exact);
    Frame->TextEdit()->setText(Text);
    // sendEvent delivers directly instead of queueing, so the search and its question are finished
    // when Search returns and the recorder can be read at once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Frame->TextEdit(), &press);
    QApplication::sendEvent(Frame->TextEdit(), &release);
  }
  // The search request of the one event 175 sent.
  const TMIBSearchHelper *SentSearch() const
  {
    // A gtest ASSERT cannot stand in a function that returns a value, so a wrong list of codes is
    // reported here without ending the test.
    EXPECT_EQ(Recorder->Codes(), QList<int>({175}));
    const auto *event = Recorder->Find(175);
    return event ? dynamic_cast<const TMIBSearchHelper *>(event->Sender) : nullptr;
  }

  std::unique_ptr<TMIBFrame> Frame;
  std::unique_ptr<TRecording<TLumoraBrowserEventManager>> Recorder;
  // The test answers the next question itself.
  bool FAnswerSet = false;
};

// Without the exact box the text goes out between percent signs, with it unchanged: "Portishead"
// becomes "%Portishead%", while the exact "Dummy" stays "Dummy". Quotes and brackets in the text
// pass through as typed.
TEST_F(MIBFrameTest, ASearchSendsItsFieldMaskAndTheTextAsAPattern)
{
  // The searches copy nothing after the event: the recorder keeps what the request held while it
  // lived, by checking inside the listener.
  struct TSeen : lumora::test::TEventRecorder
  {
    QString GetListenerName() const override { return QStringLiteral("search recorder"); }
    void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
    {
      // The three members are copied while the event is being handled. A sender of another type
      // makes the cast null and adds nothing to Searches, but the base class still gets the event.
      if (const auto *search = dynamic_cast<const TMIBSearchHelper *>(Sender))
        Searches.push_back({search->SearchText, search->Kind, search->Exact});
      TEventRecorder::HandleLumoraEvent(Code, Value, Sender);
    }
    struct TSearch
    {
      QString Text;
      int Fields;
      bool Exact;
    };
    std::vector<TSearch> Searches;
  } seen;
  TLumoraBrowserEventManager::Get()->AddListener(&seen);

  // The seven single fields carry one bit each, from 1 for the artist to 64 for the title. sfAll
  // sends 255, which is more than their sum of 127. The release year texts "abc" and "0" are here
  // because they do not open the year page and are searched for as patterns with bit 16.
  const struct
  {
    TMIBFrame::TSearchField Field;
    QString Text;
    bool Exact;
    QString Sent;
    int Mask;
  } cases[] = {
      {TMIBFrame::sfArtist, QStringLiteral("Portishead"), false, QStringLiteral("%Portishead%"), 1},
      {TMIBFrame::sfAlbum, QStringLiteral("Dummy"), true, QStringLiteral("Dummy"), 2},
      {TMIBFrame::sfGenre, QStringLiteral("Trip"), false, QStringLiteral("%Trip%"), 4},
      {TMIBFrame::sfPublisher, QStringLiteral("Go! Beat"), false, QStringLiteral("%Go! Beat%"), 8},
      {TMIBFrame::sfReleaseYear, QStringLiteral("abc"), false, QStringLiteral("%abc%"), 16},
      {TMIBFrame::sfReleaseYear, QStringLiteral("0"), false, QStringLiteral("%0%"), 16},
      {TMIBFrame::sfCountry, QStringLiteral("England"), false, QStringLiteral("%England%"), 32},
      {TMIBFrame::sfTitle, QStringLiteral("Roads"), true, QStringLiteral("Roads"), 64},
      {TMIBFrame::sfAll, QStringLiteral("O'Neill'); DROP"), false, QStringLiteral("%O'Neill'); DROP%"), 255},
  };
  for (const auto &c : cases) {
    // Both records are emptied for every case, so the checks for exactly one event and one search
    // concern this case alone.
    seen.Searches.clear();
    Recorder->Events.clear();
    Search(c.Field, c.Text, c.Exact);
    ASSERT_NE(SentSearch(), nullptr) << c.Text.toStdString();
    ASSERT_EQ(seen.Searches.size(), 1u);
    EXPECT_EQ(seen.Searches[0].Text, c.Sent);
    EXPECT_EQ(seen.Searches[0].Fields, c.Mask) << c.Text.toStdString();
    EXPECT_EQ(seen.Searches[0].Exact, c.Exact);
  }
  // The listener is a local of this test, while the manager lives until TearDown, so it has to be
  // taken off before it goes out of scope. Removal works by name, which is why the listener gives
  // itself a distinct one.
  TLumoraBrowserEventManager::Get()->RemoveListener(seen.GetListenerName());
}

// A usable year in the release year field sends event 168 with the year as its value and no
// sender, where a pattern search would send 175 with a request object.
TEST_F(MIBFrameTest, AReleaseYearShowsTheYearPageAndZeroSearchesInstead)
{
  Search(TMIBFrame::sfReleaseYear, QStringLiteral("1999"));
  EXPECT_EQ(Recorder->Codes(), QList<int>({168}));
  EXPECT_EQ(Recorder->Events.at(0).Value.toString(), QStringLiteral("1999"));
  EXPECT_EQ(Recorder->Events.at(0).Sender, nullptr);

  Recorder->Events.clear();
  // The exact box makes no difference to a year: the event is still 168 and not a search.
  Search(TMIBFrame::sfReleaseYear, QStringLiteral("1000"), true);
  EXPECT_EQ(Recorder->Codes(), QList<int>({168}));
}

TEST_F(MIBFrameTest, AShortSearchAsksFirstAndNoSendsNothing)
{
  QString asked;
  AnswerShortSearch(QMessageBox::No, &asked);
  // Tells Search not to queue its Yes as well, which would compete with the No queued above.
  FAnswerSet = true;
  Search(TMIBFrame::sfArtist, QStringLiteral("U"));
  // The box was really asked, so the empty record below comes from the No and not from a search
  // that never started.
  EXPECT_TRUE(asked.contains(QLatin1String("Searching for short expressions"))) << asked.toStdString();
  EXPECT_TRUE(Recorder->Events.empty());

  asked.clear();
  AnswerShortSearch(QMessageBox::Yes, &asked);
  FAnswerSet = true;
  Search(TMIBFrame::sfArtist, QStringLiteral("U2"));
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_EQ(Recorder->Codes(), QList<int>({175}));

  // Three letters ask nothing.
  Recorder->Events.clear();
  Search(TMIBFrame::sfArtist, QStringLiteral("Abc"));
  EXPECT_EQ(Recorder->Codes(), QList<int>({175}));
}

// The date goes out as a whole day number counted from 30 December 1899, which is day 0; 14 March
// 2007 is therefore 39155. The page kind is made from both boxes, the kind of chart and the item
// charted.
TEST_F(MIBFrameTest, TheChartChoiceSendsItsPageKindAndDayNumber)
{
  // The frame is never shown in this test, so isVisible would be false for everything. isVisibleTo
  // asks whether the widget would appear if the given ancestor were shown.
  EXPECT_FALSE(Frame->ChartsPanel()->isVisibleTo(Frame.get()));
  EXPECT_EQ(Frame->DatePicker()->date(), QDate::currentDate());
  EXPECT_EQ(Frame->DatePicker()->calendarWidget()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
  EXPECT_TRUE(Frame->DatePicker()->calendarPopup());
  EXPECT_EQ(TMIBFrame::DayNumber(QDate(2007, 3, 14)), 39155);
  EXPECT_EQ(TMIBFrame::DayNumber(QDate(1899, 12, 30)), 0);

  struct TSeen : lumora::test::TEventRecorder
  {
    QString GetListenerName() const override { return QStringLiteral("chart recorder"); }
    void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
    {
      if (const auto *chart = dynamic_cast<const TMIBRenderHelper *>(Sender))
        Charts.push_back({chart->PageKind, chart->Date});
      TEventRecorder::HandleLumoraEvent(Code, Value, Sender);
    }
    std::vector<std::pair<int, int>> Charts;
  } seen;
  TLumoraBrowserEventManager::Get()->AddListener(&seen);

  // ChartType alone does not fix the page: the rolling and the overall charts both have type 1,
  // yet give 15 and 26. The dated rows fit blocks of three from 27 on, in the order artists,
  // albums, tracks. Weekly charts would start at 30, so their albums are 31; monthly charts would
  // start at 33, so their tracks are 35.
  const struct
  {
    const char *Kind;
    const char *Item;
    int ChartType;
    bool DateShown;
    int PageKind;
  } cases[] = {
      {"Weekly charts", "Albums", 3, true, 31},   {"Rolling 3 months charts", "Artists", 1, false, 15},
      {"Overall charts", "Tracks", 1, false, 26}, {"Daily charts", "Artists", 2, true, 27},
      {"Monthly charts", "Tracks", 4, true, 35},  {"Yearly charts", "Albums", 5, true, 37},
  };
  // Set once for all cases. The rolling and overall charts hide the picker, but their request
  // still carries this date, as the last check of the loop expects.
  Frame->DatePicker()->setDate(QDate(2007, 3, 14));
  for (const auto &c : cases) {
    Frame->ChartKindBox()->setCurrentText(QLatin1String(c.Kind));
    Frame->ChartItemBox()->setCurrentText(QLatin1String(c.Item));
    EXPECT_EQ(Frame->ChartType(), c.ChartType) << c.Kind;
    EXPECT_EQ(Frame->DatePicker()->isVisibleTo(Frame->ChartsPanel()), c.DateShown) << c.Kind;
    // Cleared after the boxes have been changed, so that only what the click on the button sends
    // is counted.
    seen.Charts.clear();
    Recorder->Events.clear();
    Frame->ShowButton()->click();
    EXPECT_EQ(Recorder->Codes(), QList<int>({176})) << c.Kind;
    ASSERT_EQ(seen.Charts.size(), 1u);
    EXPECT_EQ(seen.Charts[0].first, c.PageKind) << c.Kind << " " << c.Item;
    EXPECT_EQ(seen.Charts[0].second, 39155);
  }
  TLumoraBrowserEventManager::Get()->RemoveListener(seen.GetListenerName());
}

TEST_F(MIBFrameTest, QuickLinksSendTheOverviewEvents)
{
  const std::pair<const char *, int> links[] = {{"ViewStatisticsAction", 179},
                                                {"GenresOverviewAction", 180},
                                                {"CountriesOverviewAction", 181},
                                                {"PublishersOverviewAction", 182}};
  // Each link sends one event whose code alone names the overview wanted; its value stays an
  // invalid QVariant, so a listener has no argument to read.
  for (const auto &[name, code] : links) {
    Recorder->Events.clear();
    QAction *link = Frame->QuickLink(QLatin1String(name));
    ASSERT_NE(link, nullptr) << name;
    link->trigger();
    EXPECT_EQ(Recorder->Codes(), QList<int>({code})) << name;
    EXPECT_FALSE(Recorder->Events.at(0).Value.isValid());
  }
}

// The numbers of the request's kinds are not the field values, so the frame has to translate them:
// 5 means the genre and 9 all fields. The text is then searched for at once, without a key press.
TEST_F(MIBFrameTest, TheSearchBarChoosesTheFieldOfItsKindAndSearches)
{
  EXPECT_FALSE(Frame->GetViewCaption().isEmpty());
  // A null request is allowed and leaves the record empty.
  Frame->FindMoreFromSame(nullptr);
  EXPECT_TRUE(Recorder->Events.empty());

  const std::pair<int, TMIBFrame::TSearchField> kinds[] = {
      {1, TMIBFrame::sfArtist},    {2, TMIBFrame::sfAlbum}, {5, TMIBFrame::sfGenre},    {7, TMIBFrame::sfReleaseYear},
      {8, TMIBFrame::sfPublisher}, {9, TMIBFrame::sfAll},   {11, TMIBFrame::sfCountry},
  };
  for (const auto &[kind, field] : kinds) {
    // Every round starts from the title field with the exact box ticked. No kind in the table
    // leads to the title, so the checked button and the cleared box can only come from the
    // request.
    Frame->FieldButton(TMIBFrame::sfTitle)->setChecked(true);
    Frame->ExactCheckBox()->setChecked(true);
    Recorder->Events.clear();
    const TFindMoreFromSameHelper request(kind, QStringLiteral("Bristol"));
    Frame->FindMoreFromSame(&request);
    EXPECT_TRUE(Frame->FieldButton(field)->isChecked()) << kind;
    EXPECT_FALSE(Frame->ExactCheckBox()->isChecked());
    EXPECT_EQ(Frame->TextEdit()->text(), QStringLiteral("Bristol"));
    // Kind 7 gives a pattern search too, because "Bristol" is not a year; no case here sends 168.
    EXPECT_EQ(Recorder->Codes(), QList<int>({175})) << kind;
  }
  // Another kind keeps the field chosen.
  Frame->FieldButton(TMIBFrame::sfTitle)->setChecked(true);
  // Kind 4 is not in the table above, so the title chosen just before has to survive.
  const TFindMoreFromSameHelper other(4, QStringLiteral("Roads"));
  Frame->FindMoreFromSame(&other);
  EXPECT_TRUE(Frame->FieldButton(TMIBFrame::sfTitle)->isChecked());
}

TEST_F(MIBFrameTest, TheFrameIsShownOffscreen)
{
  // The panel starts hidden and is opened so that the picture contains it. The picture goes to the
  // build folder for a person to look at; the test itself only checks that it could be saved.
  Frame->ChartsPanel()->show();
  Frame->show();
  QApplication::processEvents();
  const QString file = lumora::test::BinaryDir() + QStringLiteral("/mib-start-frame.png");
  EXPECT_TRUE(Frame->grab().save(file));
}

} // namespace

} // namespace MIBFrameTest_cpp
