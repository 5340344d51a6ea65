// The collection rows of a file's sub-tracks carry the texts a sub-track keeps, each in the column
// of its track field.

#include "ManagementFixture.h"

#include "core/SubtrackUnit.h"

namespace {

class SubtrackRowsTest : public ManagementEngineFixture
{};

// The tblDetail column of each sub-track text ("" where the row has none).
struct TTextColumn
{
  // The stringized member. It has to equal the Name in kSubtrackTexts, since the expected value is
  // rebuilt from it.
  const char *Name;
  const char *Column;
};

// Both row macros pass on just the column and the Sub argument, so the two kinds of table rows end
// in one list. They have to be defined before the include that expands them.
constexpr TTextColumn kTextColumns[] = {
#define TEXT_COLUMN(Column, Member) {#Member, Column},
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,       \
                          BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, Sub)                               \
  LUMORA_SUBTRACK_TEXT(TEXT_COLUMN, Column, Sub)
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, FileProperty, Sub)                \
  LUMORA_SUBTRACK_TEXT(TEXT_COLUMN, Column, Sub)
#include "core/TrackFieldTable.def"
#undef TEXT_COLUMN
};

} // namespace

TEST_P(SubtrackRowsTest, EachTextOfASubtrackGoesIntoItsFieldsColumn)
{
  const int parent = AddTrack(QStringLiteral("/m/mix"), QStringLiteral("mix.mp3"));
  QString text = QStringLiteral("<m><t>");
  // A text named X holds "the X", so a value that lands in another field's column is noticed.
  for (const TSubtrackText &t : kSubtrackTexts)
    text += QStringLiteral("<%1>the %1</%1>").arg(QLatin1String(t.Name));
  Module->InsertSubtrackRows(parent, text + QStringLiteral("</t></m>"));
  // One t element must give one row. The lookups below rely on it, as they select by parent alone.
  ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Parent_Detail_ID=?"), {parent}), 1);
  // Guards the loop below: a text without an entry in the column table would otherwise just go
  // unchecked.
  ASSERT_EQ(std::size(kTextColumns), std::size(kSubtrackTexts));
  for (const TTextColumn &c : kTextColumns) {
    if (!*c.Column)
      continue; // the studio: the row has no column for it
    // A column name can't be a bound parameter, so it is put into the statement as text, while the
    // parent is bound.
    EXPECT_EQ(Value(QStringLiteral("SELECT %1 FROM tblDetail WHERE Parent_Detail_ID=?").arg(QLatin1String(c.Column)),
                    {parent})
                  .toString(),
              QStringLiteral("the ") + QLatin1String(c.Name))
        << c.Name;
  }
}

// A TEST_P body runs only when its suite is instantiated, here for the fixture's engines.
LUMORA_INSTANTIATE_ENGINES(SubtrackRowsTest);
