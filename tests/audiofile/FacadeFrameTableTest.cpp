/*
 * Holds the facade's named properties against the ID3v2 frame table, so that a property and its
 * frame cannot drift apart. The table's .def file is expanded into a map from property name to a
 * setter and getter pair, and the test then walks the frame kinds that name a property. For such a
 * kind it writes a sample through the setter, looks up the frame by the kind's key and reads the
 * value back. A last count compares the map with the kinds walked.
 */
#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "tags/id3v2frames/ID3v2FrameTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace FacadeFrameTableTest_cpp {

namespace {

struct TProperty
{
  std::function<void(TVXAAudioFile &, const QString &)> Set;
  std::function<QString(const TVXAAudioFile &)> Get;
};

// The facade's text properties by name, for the rows of the frame table that name one.
const std::map<QString, TProperty> &Properties()
{
  // Three of the four setter macros handed on are the same text macro, so dates alone are
  // converted. A name that came up twice would keep its first entry here, as a map drops later
  // duplicates, and the count at the end of the test would then differ.
  static const std::map<QString, TProperty> M = {
#define LUMORA_TABLE_SETTER(Name, Id)                                                                                  \
  {QStringLiteral(#Name),                                                                                              \
   {[](TVXAAudioFile &F, const QString &V) { F.Set##Name(V); },                                                        \
    [](const TVXAAudioFile &F) { return F.Get##Name(); }}},
// Dates go both ways as their ISO text.
#define LUMORA_TABLE_DATE_SETTER(Name, Id)                                                                             \
  {QStringLiteral(#Name),                                                                                              \
   {[](TVXAAudioFile &F, const QString &V) { F.Set##Name(TVXAAudioFileHelper::TextToDate(V)); },                       \
    [](const TVXAAudioFile &F) { return TVXAAudioFileHelper::DateToISOText(F.Get##Name()); }}},
#define LUMORA_ID3V2_FRAME(V22, V23, V24, Family, Flags, Property, Value)                                              \
  LUMORA_FACADE_FRAME_SETTER(Value, Property, V24, LUMORA_TABLE_SETTER, LUMORA_TABLE_SETTER, LUMORA_TABLE_SETTER,      \
                             LUMORA_TABLE_DATE_SETTER)
#include "tags/id3v2frames/ID3v2FrameTable.def"
#undef LUMORA_TABLE_SETTER
#undef LUMORA_TABLE_DATE_SETTER
  };
  return M;
}

// A value each row's frame keeps as it is.
QString SampleOf(const TID3v2FrameKind &K)
{
  if (K.Family == TID3v2FrameFamily::Url)
    return QStringLiteral("http://example.org/p");
  if (K.Key() == QLatin1String("TBPM"))
    return QStringLiteral("120"); // a number, which the tempo frame keeps
  if (K.Key().startsWith(QLatin1String("TD")))
    return QStringLiteral("2004-03-07");
  return QStringLiteral("Sample"); // not a number, which the genre frame would take for a reference
}

} // namespace

TEST(FacadeFrameTable, EveryPropertyOfAFrameWritesThatFrameAndReadsItBack)
{
  int Rows = 0;
  for (const TID3v2FrameKind &K : ID3v2Frames::All()) {
    if (K.Property == QLatin1String("None"))
      continue;
    ++Rows;
    const QString Key(K.Key());
    SCOPED_TRACE(Key.toStdString());
    const auto P = Properties().find(K.Property);
    ASSERT_NE(P, Properties().end());
    const bool Url = K.Family == TID3v2FrameFamily::Url;
    const QString Sample = SampleOf(K);
    TVXAAudioFile File;
    // Nothing is loaded, so the type is set by hand; with an unknown type the title getter, for
    // one, comes back empty.
    File.FileType = aftMPEG;
    P->second.Set(File, Sample);
    TVXAID3v2BaseTagField *Frame = File.ID3v2Tag->FindFrame(Key);
    ASSERT_NE(Frame, nullptr) << "the setter writes another frame";
    // Together the two checks ask for exactly one of the two classes: a Url kind must be a web
    // field and no text field, and the other way round for the rest.
    EXPECT_EQ(Url, dynamic_cast<TVXAID3v2WebField *>(Frame) != nullptr);
    EXPECT_EQ(!Url, dynamic_cast<TVXAID3v2TextField *>(Frame) != nullptr);
    EXPECT_EQ(P->second.Get(File), Sample);
  }
  EXPECT_EQ(int(Properties().size()), Rows);
}

} // namespace FacadeFrameTableTest_cpp
