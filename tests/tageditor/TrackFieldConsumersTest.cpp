#include "audiofile/VXAAudioFileUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "tageditor/fields/SyncComboThreadUnit.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "tageditor/templates/FieldNameTranslatorUnit.h"
#include "tageditor/wizard/TagEditorFieldValuesUnit.h"
#include "tagtools/filename/FN2TFrameUnit.h"
#include "tagtools/FRWTemplateUnit.h"
#include "tagtools/adjust/TagActionModelUnit.h"

#include "SampleAudioFiles.h"
#include "TrackFieldRows.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

namespace {

using lumora::test::kTrackPageFields;
using lumora::test::kValueLists;
using lumora::test::TTrackPageRow;
using lumora::test::TValueListRow;
using TFieldRow = lumora::test::TTrackFieldRow;
constexpr const auto &kFields = lumora::test::kTrackFields;

const TFieldRow *fieldOf(const QString &Id)
{
  for (const TFieldRow &row : kFields)
    if (Id == QLatin1String(row.Id))
      return &row;
  return nullptr;
}

// The track texts with the facade property the track row is written from.
struct TTextRow
{
  const char *Id, *TagCode, *Placeholder;
  int Action;
  QString (TVXAAudioFile::*Get)() const;
  void (TVXAAudioFile::*Set)(const QString &);
};
const TTextRow kTexts[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, ...)                                                            \
  {Id, TagCode, Placeholder, Action, &TVXAAudioFile::Get##Property, &TVXAAudioFile::Set##Property},
#include "core/TrackFieldTable.def"
};

// Check gets an untagged mp3 loaded afresh for every track text that has the column Member, and
// a value of the text's own.
template <typename TCheck> void forEachTextOnAFile(const char *TTextRow::*Member, TCheck Check)
{
  QString mp3, flac;
  MakeMp3AndFlac(lumora::test::MakeTempDir(QStringLiteral("track-field-texts")), mp3, flac);
  for (const TTextRow &row : kTexts) {
    if (!*(row.*Member))
      continue;
    SCOPED_TRACE(row.Id);
    TVXAAudioFile audio;
    ASSERT_TRUE(audio.LoadFromFile(mp3));
    Check(row, audio, mp3, QStringLiteral("value of ") + QLatin1String(row.Id));
  }
}

// Every field with a filename-to-tag code is offered in the full codes menu of the template
// editors, which keeps its own order and captions.
TEST(TrackFieldConsumers, EveryFieldCodeIsOfferedInTheCodesMenu)
{
  std::unique_ptr<QMenu> menu(CreateFN2TCodesMenu(nullptr, true));
  QStringList offered;
  for (const QAction *action : menu->actions())
    offered << action->data().toString();
  for (const TFieldRow &row : kFields) {
    if (*row.Code) {
      EXPECT_TRUE(offered.contains(QLatin1String(row.Code)))
          << row.Id << ": " << row.Code << " is not in the codes menu";
    }
  }
}

// Each value list is the drop-down list of a field, and the rebuild from the collection reads it
// from that field's column under the field's caption.
TEST(TrackFieldConsumers, EveryValueListIsItsFieldsDropDownAndRebuiltFromItsColumn)
{
  std::map<int, const TValueListRow *> bySync;
  for (const TValueListRow &list : kValueLists) {
    SCOPED_TRACE(list.Id);
    EXPECT_EQ(TStandardDatabaseDataModule::TableOfField(QLatin1String(list.Id)), QLatin1String(list.Table));
    EXPECT_TRUE(TStandardDatabaseDataModule::ValueListTables().contains(QLatin1String(list.Table)));
    if (list.Sync < 0)
      continue;
    EXPECT_TRUE(bySync.emplace(list.Sync, &list).second) << "two lists share rebuild step " << list.Sync;
    const TFieldRow *field = fieldOf(QLatin1String(list.Id));
    ASSERT_NE(field, nullptr) << "a rebuilt list names no field";
    ASSERT_LT(list.Sync, kContentRebuildStepCount);
    const TContentRebuildStep &step = ContentRebuildSteps()[size_t(list.Sync)];
    EXPECT_STREQ(step.Table, list.Table);
    EXPECT_STREQ(step.Column, field->Column);
    EXPECT_EQ(QLatin1String(step.Text), QStringLiteral("Synchronizing ") + QLatin1String(field->Caption));
  }
  EXPECT_EQ(int(bySync.size()), kContentRebuildStepCount) << "a rebuild step without a value list";
}

// Filename-to-tag hands every code's value to the tag editor's field of the same track field; the
// pairs are those the tag editor has always been handed (the original file name has no column).
TEST(TrackFieldConsumers, EveryFieldCodeIsHandedToItsTagEditorField)
{
  for (const TFieldRow &row : kFields)
    if (*row.Code) {
      EXPECT_STRNE(row.TagCode, "") << row.Id << ": filename-to-tag reads " << row.Code << " for no tag editor field";
      EXPECT_EQ(FN2THandOverField(QLatin1String(row.Code)), QLatin1String(row.TagCode)) << row.Id;
    }
  const std::map<QString, QString> handedOver = {
      {"%art", "TMART"}, {"%alb", "TALB"},    {"%aar", "TALBART"}, {"%tit", "TITL"},    {"%sti", "TSUB"},
      {"%rmx", "TREM"},  {"%com", "TGENCOM"}, {"%cmp", "TCOM"},    {"%lyr", "TLYR"},    {"%gen", "TGEN"},
      {"%mod", "TMOO"},  {"%sit", "TSIT"},    {"%lan", "TLAN"},    {"%tem", "TEMP"},    {"%pre", "TPREF"},
      {"%stu", "TSTU"},  {"%bor", "TBAND"},   {"%con", "TCONDU"},  {"%pos", "TPARTOF"}, {"%med", "TMED"},
      {"%cat", "TCAT"},  {"%pro", "TPRO"},    {"%pub", "TPUB"},    {"%cop", "TCOP"},    {"%gro", "TIT1"},
      {"%enc", "TENC"},  {"%sse", "TSST"},    {"%fow", "TOWN"},    {"%oar", "TOAR"},    {"%oti", "TOALB"},
      {"%oyr", "TORGY"}, {"%olr", "TOLY"},    {"%ofn", "TOFN"},    {"%isr", "TISRC"},   {"%ctr", "TRCK"},
      {"%ttr", "TRCK"},  {"%ccd", "TCD"},     {"%tcd", "TCD"},     {"%rly", "TRELY"},   {"%rcy", "TRECY"},
      {"%bpm", "TBPM"},  {"%ast", "TALBS"},
  };
  std::unique_ptr<QMenu> menu(CreateFN2TCodesMenu(nullptr, true));
  for (const QAction *action : menu->actions()) {
    const QString code = action->data().toString();
    if (code.startsWith(QLatin1Char('%'))) {
      const auto pair = handedOver.find(code);
      EXPECT_EQ(FN2THandOverField(code), pair == handedOver.end() ? QString() : pair->second) << qPrintable(code);
    }
  }
}

// The tag editor reads and writes each track text it has a field for through the property the
// collection's row is written from, under each of the field's codes.
TEST(TrackFieldConsumers, EveryTrackTextOfTheTagEditorIsTheFacadesProperty)
{
  forEachTextOnAFile(&TTextRow::TagCode,
                     [](const TTextRow &Row, TVXAAudioFile &Audio, const QString &, const QString &Value) {
                       TagEditorDialog::applyValue(Audio, QLatin1String(Row.TagCode), Value);
                       EXPECT_EQ((Audio.*Row.Get)(), Value);
                       EXPECT_EQ(TagEditorDialog::storedValue(Audio, QLatin1String(Row.TagCode)), Value);
                     });
  // Each code has an editor on the page; the layout templates name the field by its first code.
  const TTEFieldNameTranslator names;
  for (const TFieldRow &row : kFields) {
    for (const char *code : {row.TagCode, row.TagCode2}) {
      if (*code) {
        EXPECT_TRUE(TagEditorDialog::isEditableCode(QLatin1String(code)))
            << row.Id << ": the tag editor has no field " << code;
      }
    }
    if (*row.TagCode) {
      EXPECT_TRUE(names.GetTagSupport(QLatin1String(row.TagCode)).ID3v2)
          << row.Id << ": the layout templates know no " << row.TagCode;
    }
  }
}

// A rename template names each track text by its placeholder and gets the file's value of it.
TEST(TrackFieldConsumers, EveryTrackTextIsFilledIntoItsRenamePlaceholder)
{
  forEachTextOnAFile(&TTextRow::Placeholder,
                     [](const TTextRow &Row, TVXAAudioFile &Audio, const QString &File, const QString &Value) {
                       (Audio.*Row.Set)(Value);
                       TParseObject parse;
                       // The album artist may come from the collection instead; it knows the same one here.
                       parse.AlbumArtistOfFile = [&Value](const QString &) { return Value; };
                       parse.SetFieldValues(Audio, File, 1);
                       EXPECT_EQ(parse.Parser().GetFieldText(QLatin1String(Row.Placeholder)), Value) << Row.Placeholder;
                     });
}

// The tag actions offer each track text they can write under the code the row names, and the row
// names none where they offer no field reading its property.
TEST(TrackFieldConsumers, EveryTrackTextHasItsTagActionCode)
{
  for (const TTextRow &row : kTexts) {
    int offered = 0;
    for (int code = 1; code <= kTagFieldCount; ++code)
      if (const TTagFieldEntry *entry = TagFieldEntry(code); entry && entry->Get == row.Get)
        offered = code;
    EXPECT_EQ(row.Action, offered) << row.Id;
  }
  std::map<int, const char *> owners;
  for (const TFieldRow &row : kFields)
    if (row.Action) {
      EXPECT_NE(TagFieldEntry(row.Action), nullptr) << row.Id;
      EXPECT_TRUE(owners.emplace(row.Action, row.Id).second)
          << row.Id << " and " << owners[row.Action] << " share " << row.Action;
    }
}

// Every field a rename template can name holds its own value in the template parser.
TEST(TrackFieldConsumers, EveryFieldPlaceholderIsOneOfTheRenameTemplates)
{
  TFRWParserObject parser;
  std::map<QString, const char *> owners;
  for (const TFieldRow &row : kFields) {
    if (!*row.Placeholder)
      continue;
    const QString placeholder = QLatin1String(row.Placeholder);
    EXPECT_TRUE(owners.emplace(placeholder, row.Id).second)
        << row.Id << " and " << owners[placeholder] << " share " << row.Placeholder;
    const QString value = QStringLiteral("value of ") + QLatin1String(row.Id);
    parser.SetFieldValue(placeholder, value);
    EXPECT_EQ(parser.GetFieldText(placeholder), value)
        << row.Id << ": the rename templates know no " << row.Placeholder;
  }
}

// The quick edit frame shows a text box for each field the table gives a box, in the table's
// order under the grid editor's caption, and nothing else among its text boxes; each box shows
// the file's value of its field, and a box that offers a list offers a list the system database
// keeps.
TEST(TrackFieldConsumers, EveryQuickEditBoxIsItsFieldsBox)
{
  std::map<int, const TTrackPageRow *> byPlace;
  for (const TTrackPageRow &row : kTrackPageFields)
    if (row.Quick >= 0) {
      EXPECT_TRUE(byPlace.emplace(row.Quick, &row).second) << row.Id << " shares box " << row.Quick;
      if (row.QuickList) {
        const auto list =
            std::find_if(std::begin(kValueLists), std::end(kValueLists),
                         [&row](const TValueListRow &Each) { return std::string_view(Each.Id) == row.Id; });
        EXPECT_NE(list, std::end(kValueLists)) << row.Id << ": the box offers a list that is not kept";
      }
    } else {
      EXPECT_FALSE(row.QuickList) << row.Id << ": a list for no box";
    }
  TQuickEditFrame panel(TQuickEditFrame::TServices{nullptr, nullptr, {}, {}, {}});
  const QFormLayout *form = panel.Box(QStringLiteral("Title"))->parentWidget()->findChild<QFormLayout *>();
  ASSERT_NE(form, nullptr);
  QStringList shown;
  for (int i = 0; i < form->rowCount(); ++i)
    if (const QLayoutItem *label = form->itemAt(i, QFormLayout::LabelRole))
      if (const auto *text = qobject_cast<const QLabel *>(label->widget()); text && panel.Box(text->text()))
        shown << text->text();
  QStringList expected;
  for (const auto &[place, row] : byPlace)
    expected << QLatin1String(row->Caption);
  EXPECT_EQ(shown, expected);

  QString mp3, flac;
  MakeMp3AndFlac(lumora::test::MakeTempDir(QStringLiteral("quick-edit-fields")), mp3, flac);
  for (const TTextRow &text : kTexts) {
    const auto row = std::find_if(std::begin(kTrackPageFields), std::end(kTrackPageFields),
                                  [&text](const TTrackPageRow &Each) { return std::string_view(Each.Id) == text.Id; });
    if (row == std::end(kTrackPageFields) || row->Quick < 0)
      continue;
    SCOPED_TRACE(text.Id);
    const QString value = QStringLiteral("value of ") + QLatin1String(text.Id);
    TVXAAudioFile audio;
    ASSERT_TRUE(audio.LoadFromFile(mp3));
    (audio.*text.Set)(value);
    ASSERT_TRUE(audio.SaveToFile());
    panel.LoadFile(mp3, -1);
    EXPECT_EQ(panel.Box(QLatin1String(row->Caption))->currentText(), value);
  }
}

} // namespace
