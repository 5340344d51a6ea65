// The filter-condition control and the quick filter bar: operator codes, query-field objects in
// and out, template files and the browser events of the bar.

#include "core/EventCodes.h"
#include "browser/filters/QuickFilterFrameUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "viewkit/query/QueryFieldDataControllerUnit.h"
#include "viewkit/query/QuerySqlDialectUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXASpinEx.h"

#include "TestEnvironment.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Codes and Values grow together, one entry per event, so equal positions belong to the same event
// until a test clears just one of the lists.
class TEvents : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("filter-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    Codes << Code;
    Values << Value;
  }
  QList<int> Codes;
  QVariantList Values;
};

class FilterControl : public ::testing::Test
{
protected:
  // The native texts and database type 1 are in place before Init runs, and the event manager
  // exists before the listener is added to it. Control is constructed earlier, as a member, so
  // whatever depends on these steps has to wait for Init.
  void SetUp() override
  {
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    TLumoraSession::GetSession()->SetDatabaseType(1);
    TLumoraBrowserEventManager::Create();
    TLumoraBrowserEventManager::Get()->AddListener(&Events);
    Control.Init(true);
  }
  // Runs while Events is still alive, so the manager goes before the listener it was given. The
  // database type goes back to 0 because the session outlives the test.
  void TearDown() override
  {
    TLumoraBrowserEventManager::Free();
    TLumoraSession::GetSession()->SetDatabaseType(0);
  }
  // The controller's position is one higher than the index in the combo box, so position 3 selects
  // index 2. A position of 0 would give -1, which a combo box takes as no choice.
  void ChooseField(const QString &FieldName)
  {
    Control.FieldList()->setCurrentIndex(GetQueryFieldDataController().GetFilterFieldPosition(FieldName) - 1);
  }

  TEvents Events;
  TVXAFilterControl Control;
};

// Entries are indexes in a drop-down, codes are what a condition stores. In the number and rating
// rows entry 4 skips to code 5 and entry 5 to code 6; reading back reverses this, so code 5 shows
// entry 4 again.
TEST_F(FilterControl, OperatorEntriesMapToTheStoredCodesAndBack)
{
  using C = TVXAFilterControl;
  const struct
  {
    C::TOperatorList List;
    // Entry -1 stands for nothing chosen. It does not give the same code everywhere: the number
    // list falls back to 0, the rating list to 5.
    int Entry, Code;
  } forward[] = {
      {C::olText, 0, 0},    {C::olText, 7, 7},   {C::olNumber, 3, 3}, {C::olNumber, 4, 5},      {C::olNumber, 5, 6},
      {C::olNumber, -1, 0}, {C::olRating, 2, 2}, {C::olRating, 4, 5}, {C::olRating, 5, 6},      {C::olRating, -1, 5},
      {C::olQuality, 4, 5}, {C::olTime, 4, 0},   {C::olSize, 2, 2},   {C::olReleaseType, 1, 1},
  };
  for (const auto &c : forward)
    EXPECT_EQ(C::OperatorCode(c.List, c.Entry), c.Code) << c.List << " " << c.Entry;
  // A rating stored with 5 shows the fifth entry, one with 4 the first.
  EXPECT_EQ(C::OperatorEntry(C::olRating, 5), 4);
  EXPECT_EQ(C::OperatorEntry(C::olRating, 4), 0);
  EXPECT_EQ(C::OperatorEntry(C::olPopularity, 6), 5);
  EXPECT_EQ(C::OperatorEntry(C::olNumber, 5), 4);

  // The fifth entry ("between") is gone from the number list: its last entry stores "is not empty".
  const QComboBox *numbers = Control.OperatorList(C::olNumber);
  EXPECT_EQ(numbers->count(), TQueryTextOptionValues::Lines(TQueryTextOptionValues::GetValueOperators()).size() - 1);
  EXPECT_EQ(C::OperatorCode(C::olNumber, numbers->count() - 1), 6);
}

// Each case chooses the field, fills its editors through Set and takes out a query field. The
// emptied control is then given that same object; if a second one taken out writes the same SQL
// and XML, nothing those texts show was lost on the way.
TEST_F(FilterControl, EveryEditorKindRoundTripsThroughAQueryField)
{
  const struct
  {
    const char *FieldName;
    std::function<void(TVXAFilterControl &)> Set;
    quint8 Kind;
  } cases[] = {
      {"tblDetail.artist",
       [](TVXAFilterControl &C) {
         C.OperatorList(TVXAFilterControl::olText)->setCurrentIndex(4);
         C.TextBox()->setText("Beat");
       },
       qfkText},
      {"tblDetail.recyear",
       [](TVXAFilterControl &C) {
         C.OperatorList(TVXAFilterControl::olNumber)->setCurrentIndex(2);
         C.NumberBox()->SetValue(1990);
       },
       qfkValue},
      {"tblDetail.vbr_cbr", [](TVXAFilterControl &C) { C.BooleanList()->setCurrentIndex(1); }, qfkBoolean},
      {"tblDetail.songlength",
       [](TVXAFilterControl &C) {
         C.OperatorList(TVXAFilterControl::olTime)->setCurrentIndex(2);
         C.TimeBox()->setText("000330");
       },
       qfkTime},
      {"tblDetail.filesize",
       [](TVXAFilterControl &C) {
         C.OperatorList(TVXAFilterControl::olSize)->setCurrentIndex(3);
         C.SizeBox()->SetValue(6);
         C.UnitList()->setCurrentIndex(2);
       },
       qfkSize},
      {"tblDetail.rating",
       [](TVXAFilterControl &C) {
         C.OperatorList(TVXAFilterControl::olRating)->setCurrentIndex(2);
         C.RatingPicker()->setCurrentIndex(8);
       },
       qfkRating},
      {"tblDetail.quality",
       [](TVXAFilterControl &C) {
         C.OperatorList(TVXAFilterControl::olQuality)->setCurrentIndex(1);
         C.QualityPicker()->setCurrentIndex(3);
       },
       qfkQuality},
      {"tblDetail.releasetype",
       [](TVXAFilterControl &C) {
         C.OperatorList(TVXAFilterControl::olReleaseType)->setCurrentIndex(1);
         C.ReleaseTypePicker()->setCurrentIndex(2);
       },
       qfkRelType},
  };
  for (const auto &c : cases) {
    ChooseField(QLatin1String(c.FieldName));
    ASSERT_EQ(Control.GetFieldType(), c.Kind) << c.FieldName;
    c.Set(Control);
    const std::unique_ptr<TAbstractQueryField> field = Control.GetQueryField();
    ASSERT_TRUE(field) << c.FieldName;
    EXPECT_EQ(field->FieldName, QLatin1String(c.FieldName));
    QString sql, xml;
    field->GetSQL(sql);
    field->GetXML(xml);
    // Without the reset the editors would still hold the first values, and the comparison would
    // pass even if SetQueryField did nothing.
    Control.Reset();
    EXPECT_EQ(Control.GetQueryField(), nullptr) << "the first entry of the field list is empty";
    Control.SetQueryField(*field);
    const std::unique_ptr<TAbstractQueryField> again = Control.GetQueryField();
    ASSERT_TRUE(again) << c.FieldName;
    QString sqlAgain, xmlAgain;
    again->GetSQL(sqlAgain);
    again->GetXML(xmlAgain);
    EXPECT_EQ(sqlAgain, sql) << c.FieldName;
    EXPECT_EQ(xmlAgain, xml) << c.FieldName;
  }
}

TEST_F(FilterControl, AFieldThatIsNotOfferedLeavesNoChoiceAndEveryEditorHidden)
{
  TTextQueryField unknown;
  unknown.FieldName = QStringLiteral("tblDetail.nosuchcolumn");
  unknown.Value = QStringLiteral("x");
  Control.SetQueryField(unknown);
  EXPECT_EQ(Control.FieldList()->currentIndex(), -1);
  EXPECT_EQ(Control.GetQueryField(), nullptr);
  // The control is not shown in this test, so isVisible would be false whatever the lists do;
  // isHidden tells their own state. Running up to olCount takes in a list added before it.
  for (int list = 0; list < TVXAFilterControl::olCount; ++list)
    EXPECT_TRUE(Control.OperatorList(TVXAFilterControl::TOperatorList(list))->isHidden());
  EXPECT_TRUE(Control.TextBox()->isHidden());
}

TEST_F(FilterControl, TheFirstConditionOfATemplateLoadsPositionally)
{
  QTemporaryDir folder;
  // Returns the path after the local QFile has been closed by its destructor, so the control reads
  // a finished file. EXPECT is used because an ASSERT would return without a value from a lambda
  // that has to give one.
  const auto write = [&](const char *Name, const QByteArray &Text) {
    QFile file(folder.filePath(QLatin1String(Name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Text);
    return file.fileName();
  };
  const QString rating = write(
      "rating.xml",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
      "<template id=\"#Lumora2_dbq\" description=\"(Auto)Filter\" version=\"1\">\r\n"
      "  <helptext content=\"AutoStored Query\"/>\r\n"
      "  <combine value=\"0\"/>\r\n"
      "  <subtracks value=\"0\"/>\r\n"
      "  <fields>\r\n"
      "    <field type=\"7\" name=\"tblDetail.rating\" argument=\"2\" value1=\"8\" value2=\"0\" operator=\"AND\"/>\r\n"
      "  </fields>\r\n\r\n</template>\r\n");
  // The field line is translated attribute by attribute: argument 2 becomes entry 2 of the rating
  // operators, and value1 8 becomes rating index 8.
  Control.LoadFromQueryFile(rating);
  EXPECT_EQ(Control.GetFieldType(), qfkRating);
  EXPECT_EQ(Control.RatingIndex(), 8);
  EXPECT_EQ(Control.OperatorList(TVXAFilterControl::olRating)->currentIndex(), 2);

  // A date condition leaves the control as it was; a file without the template's parts fails.
  const QString date =
      write("date.xml", "<template><helptext/><combine/><subtracks/><fields>"
                        "<field type=\"4\" name=\"tblHistory.PlayedDate\" argument=\"0\"/></fields></template>");
  Control.LoadFromQueryFile(date);
  EXPECT_EQ(Control.GetFieldType(), qfkRating);
  // Stops after helptext, so combine, subtracks and fields are absent. The date file had all of
  // them, if bare, and did not throw.
  const QString broken = write("broken.xml", "<template><helptext/></template>");
  EXPECT_THROW(Control.LoadFromQueryFile(broken), std::runtime_error);
}

TEST_F(FilterControl, TheQuickFilterSendsItsConditionAndResetsSilentlyWhenAsked)
{
  // The frame has a filter control of its own, apart from the fixture's. As a local it is created
  // after the event manager and destroyed before TearDown frees it.
  TQuickFilterFrame frame;
  frame.FilterControl()->FieldList()->setCurrentIndex(
      GetQueryFieldDataController().GetFilterFieldPosition("tblDetail.rating") - 1);
  frame.FilterControl()->OperatorList(TVXAFilterControl::olRating)->setCurrentIndex(2);
  frame.FilterControl()->RatingPicker()->setCurrentIndex(8);
  frame.ApplyButton()->click();
  // Comparing the whole list also shows that choosing the field, operator and rating sent nothing:
  // the one event came from the click.
  ASSERT_EQ(Events.Codes, QList<int>{BrowserEvent::evQuickFilter});
  const TSqlCondition condition = Events.Values.first().value<TSqlCondition>();
  EXPECT_TRUE(condition.Text().contains("tblDetail.rating >=")) << condition.Text().toStdString();

  frame.ResetButton()->click();
  EXPECT_EQ(Events.Codes.last(), BrowserEvent::evQuickFilterOff);
  EXPECT_EQ(frame.FilterControl()->GetQueryField(), nullptr);
  frame.SetSilentReset(true);
  // Only Codes is emptied. Values keeps its earlier entries, so the last check reads its end and
  // not its start.
  Events.Codes.clear();
  frame.Reset();
  EXPECT_TRUE(Events.Codes.isEmpty());
  // Nothing chosen: an empty condition.
  frame.Apply();
  EXPECT_TRUE(Events.Values.last().value<TSqlCondition>().IsEmpty());
}

} // namespace
