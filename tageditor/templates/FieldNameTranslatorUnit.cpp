/*
 * Builds the list of tag editor fields with their names and the tag kinds that can hold them. The
 * constructor walks a fixed table once: each row's code is joined with a name and with nine flags
 * expanded from a pattern, and AddField appends the result to FItems. Lookups by code then search
 * that list from the start and return copies of what they find.
 */
#include "tageditor/templates/FieldNameTranslatorUnit.h"

#include "ui/translation/LumoraTranslationEngineUnit.h"

namespace {

using P = TTESupportPattern;

// A field's code and the pattern that stands for its nine flags. The position in the table matters
// too, since FillFields derives the name from it.
struct TFieldRow
{
  const char *Code;
  P Pattern;
};

// In list order: row N of the first 62 takes text N of "Tag Editor Field Names".
constexpr std::array<TFieldRow, TTEFieldNameTranslator::kFieldCount> kFields = {{
    {"TMART", P::S1},   {"TFEA", P::S3},     {"TITL", P::S1},   {"TSUB", P::S3},    {"TALB", P::S1},
    {"TALBS", P::S3},   {"TREM", P::S3},     {"TGEN", P::S2},   {"TRCK", P::S2},    {"TCD", P::S3},
    {"TRAT", P::S3},    {"TRECY", P::S2},    {"TRELY", P::S3},  {"TRTY", P::S3},    {"TPIC", P::S7},
    {"TFDT", P::S1},    {"TASO", P::S3},     {"TARSO", P::S3},  {"TBAND", P::S3},   {"TBIO", P::S5},
    {"TBPM", P::S3},    {"TCOMM", P::S8},    {"TCOM", P::S3},   {"TCONDU", P::S3},  {"TCOP", P::S3},
    {"TENC", P::S3},    {"TOWN", P::S4},     {"TLYR", P::S3},   {"TMED", P::S3},    {"TMOO", P::S3},
    {"TOFN", P::S4},    {"TORGY", P::S3},    {"TPREF", P::S3},  {"TPRO", P::S3},    {"TPUB", P::S3},
    {"TSIT", P::S3},    {"TSST", P::S3},     {"TSTU", P::S4},   {"TEMP", P::S3},    {"TTSO", P::S3},
    {"TOAR", P::S3},    {"TOALB", P::S3},    {"WOAR", P::S4},   {"WOAF", P::S4},    {"WCOM", P::S4},
    {"WPUB", P::S4},    {"WORS", P::S4},     {"TOLY", P::S4},   {"TLAN", P::S6},    {"TLYRI", P::S5},
    {"TQUAL", P::S3},   {"TIPL", P::S4},     {"TMCL", P::S4},   {"TPARTOF", P::S3}, {"TIT1", P::S3},
    {"TGENCOM", P::S1}, {"TALBART", P::S3},  {"TCAT", P::S3},   {"TISRC", P::S3},   {"TOBS", P::S3},
    {"TAASO", P::S3},   {"TMULTXXX", P::S9}, {"TCUST1", P::S3}, {"TCUST2", P::S3},  {"TCUST3", P::S3},
    {"TCUST4", P::S3},  {"TCUST5", P::S3},
}};

// The nine flags of each pattern, in record order.
constexpr std::array<std::array<bool, 9>, 9> kPatterns = {{
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // S1
    {1, 1, 1, 1, 0, 1, 1, 1, 1}, // S2
    {0, 1, 1, 1, 0, 1, 1, 1, 1}, // S3
    {0, 1, 1, 1, 0, 1, 0, 1, 1}, // S4
    {0, 1, 1, 1, 1, 1, 0, 1, 1}, // S5
    {0, 1, 1, 1, 0, 0, 1, 1, 1}, // S6
    {0, 1, 1, 0, 0, 1, 0, 1, 0}, // S7
    {0, 1, 0, 0, 0, 0, 1, 0, 0}, // S8
    {0, 1, 0, 0, 0, 0, 0, 0, 0}, // S9
}};

} // namespace

// Patterns count from 1 and the rows from 0, so S7 reads row 6: ID3v2, Vorbis comments, WMA and
// MP4 are set for "TPIC", the rest not. A value outside the enumeration makes at() throw.
TTEFieldTagSupport TagSupportOfPattern(TTESupportPattern Pattern)
{
  const auto &b = kPatterns.at(static_cast<size_t>(Pattern) - 1);
  // The braces fill the record by position, so the order of its members and the columns of
  // kPatterns must change together.
  return {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]};
}

TTEFieldNameTranslator::TTEFieldNameTranslator() { FillFields(); }

void TTEFieldNameTranslator::FillFields()
{
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  FItems.reserve(kFields.size());
  int row = 0;
  for (const TFieldRow &field : kFields) {
    ++row;
    // Rows count from 1 like the texts: row 62 takes text 62, while row 63, "TCUST1", becomes
    // "Custom 1" (63 - 62). Inserting a row among the first 62 shifts the names of those after it.
    const QString name = row <= kTranslatedFieldCount ? engine.GetTagEditorFieldNameString(row)
                                                      : QStringLiteral("Custom %1").arg(row - kTranslatedFieldCount);
    const TTEFieldTagSupport s = TagSupportOfPattern(field.Pattern);
    AddField(QLatin1String(field.Code), name, s.ID3v1, s.ID3v2, s.VorbisComments, s.APEv2, s.Lyrics3v2, s.WMA,
             s.Database, s.MP4, s.WAVE);
  }
}

// Appends without looking for the code; of two entries with one code, find returns the earlier.
void TTEFieldNameTranslator::AddField(const QString &Code, const QString &DisplayName, bool ID3v1, bool ID3v2,
                                      bool VorbisComments, bool APEv2, bool Lyrics3v2, bool WMA, bool Database,
                                      bool MP4, bool WAVE)
{
  FItems.push_back({Code, DisplayName, {ID3v1, ID3v2, VorbisComments, APEv2, Lyrics3v2, WMA, Database, MP4, WAVE}});
}

// The pointer goes into FItems, and a later AddField may move the items, so it is used at once and
// not kept.
const TTEFieldItem *TTEFieldNameTranslator::find(const QString &Code) const
{
  for (const TTEFieldItem &item : FItems)
    if (item.Code == Code)
      return &item;
  return nullptr;
}

QString TTEFieldNameTranslator::GetDisplayName(const QString &Code) const
{
  const TTEFieldItem *item = find(Code);
  return item ? item->DisplayName : QString();
}

TTEFieldTagSupport TTEFieldNameTranslator::GetTagSupport(const QString &Code) const
{
  const TTEFieldItem *item = find(Code);
  // The empty record has all flags false, so an unknown code reads as supported nowhere.
  return item ? item->Support : TTEFieldTagSupport{};
}
