/*
 * Tests how the tag editor's layout templates are read, written, upgraded and replaced. Small
 * helpers flatten the fields and tabs of a template into plain lists, so that a whole layout is
 * compared in one check. The upgrade cases write a template to a file, let
 * TDTETemplateManager::CheckTemplate work on it and load the file again to see what was really
 * saved. The last tests cover damaged and missing files and a folder that refuses to be written
 * to.
 */
#include "core/files/BuiltinTemplatesUnit.h"
#include "tageditor/templates/DTETemplateManagerUnit.h"
#include "tageditor/templates/DTETemplateUnit.h"

#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

// A plain copy of one field entry. The defaulted comparison covers all five values, so a
// difference in any of them fails a test.
struct TField
{
  QString Code;
  int Type;
  int Order;
  int InUse;
  int Tab;
  bool operator==(const TField &) const = default;
};

// GoogleTest finds this by argument type, which is why it shares the namespace of TField. Failure
// messages then show readable values instead of raw bytes.
void PrintTo(const TField &F, std::ostream *Out)
{
  *Out << F.Code.toStdString() << " type " << F.Type << " order " << F.Order << " in use " << F.InUse << " tab "
       << F.Tab;
}

// Keeps the order of the file, on which the checks by position rely.
QList<TField> Fields(TXMLDTETemplateType &Template)
{
  QList<TField> list;
  TXMLFieldsType fields = Template.Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    const TXMLFieldType f = fields.Field(i);
    list.append({f.ControlName(), f.Type(), f.Order(), f.InUse(), f.Tab()});
  }
  return list;
}

QStringList Codes(TXMLDTETemplateType &Template)
{
  QStringList codes;
  for (const TField &f : Fields(Template))
    codes << f.Code;
  return codes;
}

QList<QPair<int, QString>> Tabs(TXMLDTETemplateType &Template)
{
  QList<QPair<int, QString>> list;
  TXMLTabsType tabs = Template.Tabs();
  for (int i = 0; i < tabs.Count(); ++i)
    list.append({tabs.Tab(i).Id(), tabs.Tab(i).Name()});
  return list;
}

QByteArray Builtin() { return BuiltinTemplateText(QStringLiteral("DTE/dtetemplate")); }

QString Folder()
{
  return lumora::test::MakeTempDir(
      QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// Returns the exit code of xmllint. 0 means the file is well-formed according to a parser other
// than the program's own.
int Xmllint(const QString &File)
{
  return lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), File});
}

} // namespace

TEST(DTETemplate, TheBuiltInTemplateReadsAndWritesBackUnchanged)
{
  auto builtin = TXMLDTETemplateType::LoadFromText(Builtin());
  EXPECT_EQ(builtin->Description(), QStringLiteral("Tag Editor default template (2007)"));
  EXPECT_EQ(builtin->Id(), QLatin1String(kDTETemplateId));
  EXPECT_EQ(builtin->Version(), QStringLiteral("3.3"));
  const QList<QPair<int, QString>> tabs = Tabs(*builtin);
  const QList<QPair<int, QString>> expectedTabs = {{1, "Basic Information"},         {2, "Extended Information"},
                                                   {3, "Classification & Comments"}, {4, "Pictures & Lyrics"},
                                                   {5, "Sort Order & Original"},     {6, "Links"}};
  EXPECT_EQ(tabs, expectedTabs);
  const QList<TField> fields = Fields(*builtin);
  // Stops here on a wrong count, because the checks below read fixed positions.
  ASSERT_EQ(fields.size(), 61);
  EXPECT_EQ(fields.first(), (TField{"TMART", 18, 0, 1, 1}));
  // Order counts within a tab: TBPM has 15 on tab 1, and the next field, TBAND, starts again at 0
  // on tab 2.
  EXPECT_EQ(fields.at(15), (TField{"TBPM", 7, 15, 1, 1}));
  EXPECT_EQ(fields.at(16), (TField{"TBAND", 0, 0, 1, 2}));
  // A field that is not in use has InUse 0 and belongs to no tab, written as -1. Four of the 61
  // fields are in that state.
  EXPECT_EQ(fields.last(), (TField{"TMULTXXX", 19, 3, 0, -1}));
  EXPECT_EQ(std::count_if(fields.begin(), fields.end(), [](const TField &f) { return f.InUse == 1; }), 57);

  const QString file = Folder() + QStringLiteral("/copy.xml");
  builtin->Save(file, QStringLiteral("ISO-8859-1"));
  EXPECT_EQ(Xmllint(file), 0);
  const QByteArray text = lumora::test::ReadFile(file);
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << text.left(60).toStdString();
  // The ampersand is escaped once for the text itself and once more for the attribute, so &
  // becomes &amp; and then &amp;amp;. Reading has to undo both steps.
  EXPECT_TRUE(text.contains("name=\"Classification &amp;amp; Comments\""));
  auto reread = TXMLDTETemplateType::Load(file);
  EXPECT_EQ(Tabs(*reread), tabs);
  EXPECT_EQ(Fields(*reread), fields);
}

TEST(DTETemplate, TextsAreEscapedTwiceAndSurviveASaveAndALoad)
{
  const QString awkward = QStringLiteral("Rock & <Roll> \"live\" 'n' Motörhead");
  auto layout = TXMLDTETemplateType::New();
  layout->SetDescription(awkward);
  layout->SetId(QLatin1String(kDTETemplateId));
  TXMLTabType tab = layout->Tabs().Add();
  tab.SetName(awkward);
  // A field names its tab by this id and not by position: the only tab is the first one, yet the
  // field refers to 7.
  tab.SetId(7);
  // Type and Order are not set. After the reload they are expected as 0 and -1.
  TXMLFieldType field = layout->Fields().Add();
  field.SetControlName(QStringLiteral("TITL"));
  field.SetInUse(1);
  field.SetTab(7);
  const QString file = Folder() + QStringLiteral("/awkward.xml");
  layout->Save(file, QStringLiteral("ISO-8859-1"));
  EXPECT_EQ(Xmllint(file), 0);
  const QByteArray text = lumora::test::ReadFile(file);
  EXPECT_TRUE(text.contains("Rock &amp;amp; &amp;lt;Roll&amp;gt; &amp;quot;live&amp;quot;")) << text.toStdString();
  auto reread = TXMLDTETemplateType::Load(file);
  EXPECT_EQ(reread->Description(), awkward);
  EXPECT_EQ(Tabs(*reread), (QList<QPair<int, QString>>{{7, awkward}}));
  // Attributes a hand-edited file lacks.
  EXPECT_EQ(Fields(*reread), (QList<TField>{{"TITL", 0, -1, 1, 7}}));
}

TEST(DTETemplate, FilesWithADocumentTypeOrBeyondTheSizeLimitAreRefused)
{
  // The text is well-formed and short, so it is the document type alone that causes the refusal.
  EXPECT_THROW(
      TXMLDTETemplateType::LoadFromText("<!DOCTYPE DTETemplate [<!ENTITY e \"x\">]><DTETemplate description=\"&e;\"/>"),
      EDTETemplateError);
  const QString big = Folder() + QStringLiteral("/big.xml");
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<DTETemplate>");
  // Extends the file to one byte beyond the limit without writing all that data.
  file.resize(LumoraXml::TXmlDocument::kMaxFileSize + 1);
  file.close();
  // Caught by hand because the message counts too: it has to begin with the path of the refused
  // file.
  try {
    TXMLDTETemplateType::Load(big);
    ADD_FAILURE() << "a file beyond the limit was read";
  } catch (const EDTETemplateError &e) {
    EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(big));
  }
}

namespace {

// A null Version leaves the attribute out altogether, as in the NoVersion case. The two-argument
// arg replaces both places in one pass, so a percent sign inside the inserted fields would not be
// taken for a place marker.
QByteArray Template(const char *Version, const QString &Fields)
{
  const QString version = Version ? QStringLiteral(" version=\"%1\"").arg(QLatin1String(Version)) : QString();
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<DTETemplate description=\"Mine\" "
             "id=\"#l2dtetemplate\"%1>"
             "<tabs><tab name=\"One\" id=\"1\"/><tab name=\"Two\" id=\"2\"/></tabs><fields>%2</fields></DTETemplate>\n")
      .arg(version, Fields)
      .toUtf8();
}

QString Field(const char *Code, int Type, int Order, int InUse, int Tab)
{
  return QStringLiteral(
             "<field DisplayName=\"x\" ControlName=\"%1\" Type=\"%2\" Order=\"%3\" InUse=\"%4\" Tab=\"%5\"/>")
      .arg(QLatin1String(Code))
      .arg(Type)
      .arg(Order)
      .arg(InUse)
      .arg(Tab);
}

struct TUpgradeCase
{
  const char *Name;
  QByteArray Text;
  // False for version 3.3, which is current, and for 2.5, from which no upgrade starts. Such files
  // must stay untouched.
  bool Saved;
  std::function<void(TXMLDTETemplateType &)> Check;
};

// Chosen to meet the upgrade steps: TART is in use on tab 1, TRAT and TQUAL still have type 0, and
// the last four fields are not in use.
const QString kOldFields = Field("TART", 0, 0, 1, 1) + Field("TITL", 0, 1, 1, 1) + Field("TALB", 0, 0, 1, 2) +
                           Field("TENCD", 0, 0, 0, -1) + Field("TFEA", 0, 1, 0, -1) + Field("TRAT", 0, 2, 0, -1) +
                           Field("TQUAL", 0, 3, 0, -1);

class DTETemplateUpgrade : public ::testing::TestWithParam<TUpgradeCase>
{};

} // namespace

TEST_P(DTETemplateUpgrade, BringsTheTemplateToTheCurrentVersion)
{
  const TUpgradeCase &c = GetParam();
  const QString file = Folder() + QStringLiteral("/layout.xml");
  lumora::test::WriteFile(file, c.Text);
  // A date three days back makes any rewrite visible, even one that would store the same bytes.
  const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
  {
    QFile f(file);
    // ReadWrite opens the file without truncating it, and the time can only be set on an open
    // file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  TDTETemplateManager::CheckTemplate(file);
  if (!c.Saved) {
    EXPECT_EQ(lumora::test::ReadFile(file), c.Text);
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
  } else {
    EXPECT_EQ(Xmllint(file), 0);
  }
  auto layout = TXMLDTETemplateType::Load(file);
  c.Check(*layout);
  // A backup is made for unreadable files only, so neither an upgrade nor an untouched file may
  // leave one.
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".bak")));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DTETemplateUpgrade,
    ::testing::Values(
        TUpgradeCase{"NoVersion", Template(nullptr, kOldFields), true,
                     [](TXMLDTETemplateType &T) {
                       EXPECT_EQ(T.Version(), QStringLiteral("3.3"));
                       EXPECT_EQ(T.Description(), QStringLiteral("Mine"));
                       const QStringList codes = Codes(T);
                       // TART, TENCD and TFEA are gone. TMART stands behind the fields that remain
                       // in use, not at the old place of TART.
                       const QStringList expected = {
                           "TITL",    "TALB",    "TMART", "TRAT",  "TQUAL", "TOLY",  "TLAN",    "TFDT",    "TRTY",
                           "WOAR",    "WOAF",    "WCOM",  "WORS",  "WPUB",  "TIPL",  "TMCL",    "TPARTOF", "TIT1",
                           "TGENCOM", "TALBART", "TCAT",  "TISRC", "TOBS",  "TAASO", "TMULTXXX"};
                       EXPECT_EQ(codes, expected);
                       for (const TField &f : Fields(T)) {
                         // TRAT and TQUAL went in with type 0, so the upgrade also changes fields
                         // that are already there and not only those it adds.
                         if (f.Code == "TRTY" || f.Code == "TRAT" || f.Code == "TQUAL" || f.Code == "TOBS") {
                           EXPECT_EQ(f.Type, 16) << f.Code.toStdString();
                         }
                       }
                     }},
        TUpgradeCase{"From2_0", Template("2.0", kOldFields), true,
                     [](TXMLDTETemplateType &T) {
                       const QList<TField> fields = Fields(T);
                       ASSERT_GE(fields.size(), 8);
                       EXPECT_EQ(fields.at(0).Code, "TITL");
                       EXPECT_EQ(fields.at(1).Code, "TALB");
                       // TMART is in use on tab 1, where TART was, with order 2 behind TITL, which
                       // has 1. TENCD stays this time, unlike in the case without a version.
                       EXPECT_EQ(fields.at(2), (TField{"TMART", 18, 2, 1, 1}));
                       EXPECT_EQ(Codes(T).mid(3), (QStringList{"TENCD", "TRAT", "TQUAL", "TOBS", "TAASO", "TMULTXXX"}));
                       // Fields added by the upgrade start out unused, with order and tab at -1,
                       // so the visible layout does not change.
                       EXPECT_EQ(fields.at(6), (TField{"TOBS", 16, -1, 0, -1}));
                       EXPECT_EQ(fields.at(8), (TField{"TMULTXXX", 19, -1, 0, -1}));
                     }},
        TUpgradeCase{"From3_0WithTOBS", Template("3.0", Field("TOBS", 16, 0, 1, 2)), true,
                     [](TXMLDTETemplateType &T) {
                       // A TOBS that is already there is neither added a second time nor reset: it
                       // keeps its order, its tab and its place in use.
                       EXPECT_EQ(Codes(T), (QStringList{"TOBS", "TAASO", "TMULTXXX"}));
                       EXPECT_EQ(Fields(T).first(), (TField{"TOBS", 16, 0, 1, 2}));
                     }},
        TUpgradeCase{"Current", Template("3.3", Field("TITL", 0, 0, 1, 1)), false,
                     [](TXMLDTETemplateType &T) { EXPECT_EQ(Codes(T), QStringList{"TITL"}); }},
        TUpgradeCase{"OffTheChain", Template("2.5", Field("TART", 0, 0, 1, 1)), false,
                     [](TXMLDTETemplateType &T) { EXPECT_EQ(Codes(T), QStringList{"TART"}); }}),
    [](const ::testing::TestParamInfo<TUpgradeCase> &Info) { return std::string(Info.param.Name); });

TEST(DTETemplateManager, AnUnreadableFileIsKeptAsBackupAndReplacedByTheBuiltInTemplate)
{
  const QString folder = Folder();
  // One text is no XML at all, the other starts properly and breaks off. Both count as unreadable.
  for (const QByteArray &damaged : {QByteArray("this is no XML"), QByteArray("<DTETemplate><tabs>")}) {
    const QString file = folder + QStringLiteral("/damaged.xml");
    // Removes the backup of the previous round, so the one checked below was made in this round.
    QFile::remove(file + QStringLiteral(".bak"));
    lumora::test::WriteFile(file, damaged);
    TDTETemplateManager::CheckTemplate(file);
    EXPECT_EQ(lumora::test::ReadFile(file + QStringLiteral(".bak")), damaged);
    EXPECT_EQ(lumora::test::ReadFile(file), Builtin());
  }
  // With no file there is nothing to keep: the built-in template is written and no backup appears.
  const QString missing = folder + QStringLiteral("/missing.xml");
  TDTETemplateManager::CheckTemplate(missing);
  EXPECT_EQ(lumora::test::ReadFile(missing), Builtin());
  EXPECT_FALSE(QFileInfo::exists(missing + QStringLiteral(".bak")));
}

TEST(DTETemplateManager, AnUpgradeThatCannotBeSavedReachesTheCallerAndLeavesTheFile)
{
  const QString folder = Folder();
  const QString file = folder + QStringLiteral("/old.xml");
  // Version 3.2 is one that needs an upgrade, so CheckTemplate has to try to save.
  const QByteArray text = Template("3.2", Field("TITL", 0, 0, 1, 1));
  lumora::test::WriteFile(file, text);
  // Without write permission on the folder no file can be created or renamed in it, although
  // old.xml itself could still be opened for writing.
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  // The superuser writes anywhere, except into an immutable folder.
  const bool immutable = geteuid() == 0;
  // chattr runs for the superuser only. If it fails, the permissions are restored before the test
  // is skipped.
  if (immutable && lumora::test::RunProgram(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0) {
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    GTEST_SKIP() << "the folder cannot be made read-only for the superuser here";
  }
  // An expectation and not an assertion, so that the folder is made writable again even if nothing
  // was thrown.
  EXPECT_THROW(TDTETemplateManager::CheckTemplate(file), EDTETemplateError);
  // The flag has to go first, since an immutable folder also refuses a change of its permissions.
  if (immutable)
    lumora::test::RunProgram(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(lumora::test::ReadFile(file), text);
  // Only the old file may be listed: no backup and no partly written copy beside it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("old.xml")});
}
