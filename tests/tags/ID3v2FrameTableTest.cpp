/*
 * Runs the rows of the frame table through reading, writing, id conversion and the property
 * getter. A sample chosen by the row's family is wrapped in a tag, loaded raw and turned into one
 * comparable text by Value; the tag is then saved as 2.3 and 2.4 and read again. Each saved image
 * also goes to a file, and one Python run at the end lets Mutagen read them all. The checks made
 * in memory come first, so they count even where Mutagen is not installed.
 */
#include "ID3v2TestSupport.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/id3v2frames/ID3v2FrameFactory.h"
#include "tags/id3v2frames/ID3v2FrameTable.h"
#include "tags/id3v2/VXAAudioFileID3v2PropertyGetterUnit.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace ID3v2FrameTableTest_cpp {

// Every row of the frame table is read and written in each version it has an id in, by the
// class its family names, and reads back the same here and in mutagen.

namespace {

using F = TID3v2FrameFamily;
using namespace ID3v2FrameFlag;

// DataV22 is left empty where version 2.2 stores the same bytes, and the reading test then falls
// back to Data.
struct TFamilySample
{
  const char *ClassName;
  QByteArray Data;    // a frame's data as 2.3 and 2.4 store it
  QByteArray DataV22; // as 2.2 stores it, where that differs
};

// Long enough for the reader to keep the picture, and without the signature of an image format, so
// the declared type is what is compared.
QByteArray ImageBytes() { return QByteArray(100, '\x5a'); }

const std::map<TID3v2FrameFamily, TFamilySample> &Samples()
{
  // Samples with zero bytes inside need an explicit length: "\0Desc\0Value" is 1 + 4 + 1 + 5 = 11.
  // The picture differs in 2.2, which has a three-letter format without a terminator in place of
  // the MIME type: 1 + 3 + 1 + 4 + 1 = 10 bytes before the image, against 17. The literals are
  // split before "Desc" and "2004" so that the escapes end where they should.
  static const std::map<TID3v2FrameFamily, TFamilySample> M = {
      // A year: the date frames hold a time stamp, and a number reads the same in every text frame.
      {F::Text,
       {"TVXAID3v2TextField",
        QByteArray("\0"
                   "2004",
                   5),
        {}}},
      {F::Url, {"TVXAID3v2WebField", "http://example.org/a", {}}},
      {F::UserText, {"TVXAID3v2TXXXWXXXField", QByteArray("\0Desc\0Value", 11), {}}},
      {F::UserUrl, {"TVXAID3v2TXXXWXXXField", QByteArray("\0Desc\0http://example.org/b", 26), {}}},
      {F::Comment, {"TVXAID3v2CommentField", QByteArray("\0engDesc\0Comment text", 21), {}}},
      {F::Lyrics, {"TVXAID3v2USLTField", QByteArray("\0engDesc\0Some words", 19), {}}},
      {F::Picture,
       {"TVXAID3v2AttachedPictureField",
        QByteArray("\0image/png\0\x03"
                   "Desc\0",
                   17) +
            ImageBytes(),
        QByteArray("\0PNG\x03"
                   "Desc\0",
                   10) +
            ImageBytes()}},
      {F::Popularimeter, {"TVXAID3v2POPMField", QByteArray("a@b.c\0\xcc\0\0\0\x05", 11), {}}},
      {F::PlayCounter, {"TVXAID3v2PCNTField", QByteArray("\0\0\0\x07", 4), {}}},
      {F::Binary, {"TVXAID3v2UndefinedField", "\x01\x02\x03\x04\x05", {}}},
      {F::Unparsed, {"TVXAID3v2UndefinedField", "\x01\x02\x03\x04\x05", {}}},
  };
  return M;
}

// What a frame holds, in one text: the same for a frame read from any version.
QString Value(const TVXAAbstractTagField *Frame)
{
  // The layouts here must match the strings that the Python script builds, since both are compared
  // as text. A null Frame fails every cast and ends at the last return.
  if (auto *T = dynamic_cast<const TVXAID3v2TextField *>(Frame))
    return T->Content;
  if (auto *W = dynamic_cast<const TVXAID3v2WebField *>(Frame))
    return W->URL;
  // User texts and user links share this class, so both come out as description=content.
  if (auto *U = dynamic_cast<const TVXAID3v2TXXXWXXXField *>(Frame))
    return U->Description + '=' + U->Content;
  if (auto *C = dynamic_cast<const TVXAID3v2CommentField *>(Frame))
    return C->Description + '=' + C->Content;
  if (auto *L = dynamic_cast<const TVXAID3v2USLTField *>(Frame))
    return L->Description + '=' + L->Content;
  // The size stands for the image here; its bytes are not compared.
  if (auto *P = dynamic_cast<const TVXAID3v2AttachedPictureField *>(Frame))
    return QStringLiteral("%1 %2 %3 %4").arg(P->MIMEType).arg(P->PictureType).arg(P->Description).arg(P->Data.size());
  // The play counter is left out, on the Python side as well.
  if (auto *R = dynamic_cast<const TVXAID3v2POPMField *>(Frame))
    return R->EMail + '=' + QString::number(R->Rating);
  if (auto *N = dynamic_cast<const TVXAID3v2PCNTField *>(Frame))
    return QString::number(N->Counter);
  // Hex keeps unprintable bytes comparable: the sample gives "0102030405".
  if (auto *B = dynamic_cast<const TVXAID3v2UndefinedField *>(Frame))
    return QString::fromLatin1(B->Data.toHex());
  return QStringLiteral("<unknown class>");
}

// A 2.2 frame has a three-letter id and a three-byte big-endian size, and no flags. A length of
// 300 is written 00 01 2C.
QByteArray FrameV22(QLatin1StringView Id, const QByteArray &Data)
{
  const quint32 N = quint32(Data.size());
  const char Size[3] = {char(N >> 16), char(N >> 8), char(N)};
  return Id.toString().toLatin1() + QByteArray(Size, 3) + Data;
}

// The frame a tag holding only Bytes reads into, nullptr (and a failure) for none. A version 2.2
// compilation flag brings the release type's user text with it.
TVXAID3v2BaseTagField *OnlyFrame(TVXAAudioFileID3v2TagClass &Tag, const QByteArray &Bytes, bool WithReleaseType = false)
{
  // The raw load keeps the reader's later conversions from changing the sample. The returned frame
  // belongs to Tag, so it is valid as long as Tag lives and is not loaded again.
  id3test::Load(Tag, Bytes, id3RawLoad);
  EXPECT_EQ(Tag.Fields.size(), WithReleaseType ? 2 : 1);
  return Tag.Fields.isEmpty() ? nullptr : static_cast<TVXAID3v2BaseTagField *>(Tag.Fields.first());
}

// One saved file and what it should hold, kept until all files are written. Id is the id under
// which the frame stands in that file, which can differ from the row's key. Kind points to the
// table row itself.
struct TWritten
{
  QString What;
  QString File;
  QString Id;
  const TID3v2FrameKind *Kind;
  QString Value;
};

const char *const KPython = "/usr/bin/python3";

bool HaveMutagen()
{
  // The file check comes first, so no process is started where there is no interpreter.
  return QFile::exists(KPython) && lumora::test::RunProgram(KPython, {"-c", "import mutagen"}) == 0;
}

// Mutagen's frames of each file, in one run for all of them: {file: [frame, ...]}.
QJsonObject MutagenFrames(const QStringList &Files)
{
  // With translate=False Mutagen leaves the frames under the ids they were written with; otherwise
  // it would turn 2.3 frames into their 2.4 forms and the look-up by id would miss them. The raw
  // literal passes \x00 on unchanged for Python to interpret, so pairs are joined with zeros just
  // as the frames hold them.
  const char *Script = R"(
import json, sys
from mutagen import id3
out = {}
for path in sys.argv[1:]:
    frames = []
    for f in id3.ID3(path, translate=False).values():
        d = {"id": f.FrameID}
        if isinstance(f, (id3.TXXX, id3.WXXX)):
            d["value"] = f.desc + "=" + (f.url if isinstance(f, id3.WXXX) else str(f.text[0]))
        elif isinstance(f, id3.UrlFrame):
            d["value"] = f.url
        elif isinstance(f, id3.COMM):
            d["value"] = f.desc + "=" + str(f.text[0])
        elif isinstance(f, id3.USLT):
            d["value"] = f.desc + "=" + f.text
        elif isinstance(f, id3.PairedTextFrame):
            d["value"] = "\x00".join("\x00".join(p) for p in f.people)
        elif isinstance(f, id3.TextFrame):
            d["value"] = "\x00".join(str(t) for t in f.text)
        elif isinstance(f, id3.APIC):
            d["value"] = "%s %d %s %d" % (f.mime, f.type, f.desc, len(f.data))
        elif isinstance(f, id3.POPM):
            d["value"] = "%s=%d" % (f.email, f.rating)
        elif isinstance(f, id3.PCNT):
            d["value"] = str(f.count)
        frames.append(d)
    # Frames mutagen has no class for stay as their bytes: their id alone.
    for raw in id3.ID3(path, translate=False).unknown_frames:
        frames.append({"id": raw[:4].decode("latin-1")})
    out[path] = frames
print(json.dumps(out))
)";
  // Arguments after the -c script arrive in sys.argv[1:], which is where the script takes its
  // paths from.
  QByteArray Out, Err;
  EXPECT_EQ(lumora::test::RunProgram(KPython, QStringList{"-c", Script} + Files, &Out, &Err), 0) << Err.constData();
  // Output that is not JSON gives an empty object, so each file then shows up as having no frames.
  return QJsonDocument::fromJson(Out).object();
}

} // namespace

TEST(ID3v2FrameTable, EveryIdIsOneRowsAndSpelledAsItsVersionSpellsIds)
{
  // Capitals and digits are accepted, in exactly the given length.
  const auto Spelled = [](QLatin1StringView Id, qsizetype Length) {
    if (Id.size() != Length)
      return false;
    for (const char C : Id)
      if (!((C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')))
        return false;
    return true;
  };
  // The sets live across the whole loop, so a duplicate is reported at the second row that uses
  // it, under that row's trace.
  QSet<QString> V22, Later, Keys, Properties;
  for (const TID3v2FrameKind &K : ID3v2Frames::All()) {
    SCOPED_TRACE(QString(K.Key()).toStdString());
    EXPECT_FALSE(K.V23.isEmpty() && K.V24.isEmpty()) << "a row needs an id of the later versions";
    // The reading test fetches the sample with at(), which throws for a family that has none.
    EXPECT_TRUE(Samples().contains(K.Family));
    if (!K.V22.isEmpty()) {
      EXPECT_TRUE(Spelled(K.V22, 3));
      EXPECT_FALSE(V22.contains(K.V22)) << "two rows for one version 2.2 id";
      V22.insert(K.V22);
    }
    for (QLatin1StringView Id : {K.V23, K.V24}) {
      if (Id.isEmpty() || (Id == K.V23 && K.V23 == K.V24))
        continue;
      EXPECT_TRUE(Spelled(Id, 4));
      EXPECT_FALSE(Later.contains(Id)) << "two rows for one id";
      Later.insert(Id);
    }
    EXPECT_FALSE(Keys.contains(K.Key()));
    Keys.insert(K.Key());
    // "None" marks a row without a property, so many rows may carry it and it stays out of the
    // set.
    if (K.Property != QLatin1String("None")) {
      EXPECT_FALSE(Properties.contains(K.Property)) << "two frames for one property";
      Properties.insert(K.Property);
    }
  }
}

// Expected results come from the row's own fields, so a new row is covered without a change here.
TEST(ID3v2FrameTable, ConversionsBetweenVersionsFollowTheRows)
{
  for (const TID3v2FrameKind &K : ID3v2Frames::All()) {
    const QString Key(K.Key());
    SCOPED_TRACE(Key.toStdString());
    if (!K.V22.isEmpty()) {
      EXPECT_EQ(TID3v2TagHelper::V22ToV24Id(K.V22), Key);
      // Compares addresses: the look-up must return the row in the table, not an equal copy.
      EXPECT_EQ(ID3v2Frames::FindV22(K.V22), &K);
    }
    EXPECT_EQ(ID3v2Frames::FindKey(Key), &K);
    // A row without a 2.3 id keeps its key, so the conversion hands unknown ids back unchanged.
    EXPECT_EQ(ID3v2Frames::V23Id(Key), K.V23.isEmpty() ? Key : QString(K.V23));
    // Rows marked V22Only are left out because the look-ups for the later versions do not know
    // them, which is checked just below.
    if (!K.V23.isEmpty() && !K.Has(V22Only)) {
      EXPECT_EQ(ID3v2Frames::Find(K.V23), &K);
      EXPECT_EQ(ID3v2Frames::V24Id(K.V23), Key);
    }
    if (K.Has(V22Only)) {
      EXPECT_EQ(ID3v2Frames::Find(Key), nullptr) << "a version 2.2 frame alone is unknown in the later versions";
    }
    // The lists that other code asks by id.
    EXPECT_EQ(TID3v2TagHelper::IsDroppableFrame(Key), K.Has(Droppable) && !K.Has(V22Only));
    EXPECT_EQ(TID3v2TagHelper::IsWebFrame(Key), K.Family == F::Url);
    // Being of the text family is not enough: the row must also be read as itself and have a 2.4
    // id.
    EXPECT_EQ(TID3v2TagHelper::IsTextFrame(Key), K.Family == F::Text && K.ReadAsItself() && !K.V24.isEmpty());
    EXPECT_EQ(TID3v2TagHelper::IsKnownFrameId(Key), K.Has(Known));
    // Also asked with an empty id for rows that 2.2 lacks, and the answer must then be no.
    EXPECT_EQ(TID3v2TagHelper::IsV22TextFrame(K.V22), !K.V22.isEmpty() && K.Family == F::Text);
  }
  EXPECT_EQ(ID3v2Frames::Find("ABCD"), nullptr);
  EXPECT_EQ(ID3v2Frames::Find("tit2"), nullptr) << "ids are stored in capitals";
}

// For each row and version: build a frame, read it, save it in both later versions, read that
// again, and leave a file for Mutagen.
TEST(ID3v2FrameTable, EveryRowReadsAndWritesInEachOfItsVersions)
{
  const QString Dir = lumora::test::MakeTempDir("frametable");
  std::vector<TWritten> Written;
  // Begins with an MPEG audio frame sync, so the tag in the file is followed by something that
  // looks like audio.
  const QByteArray Audio = QByteArray::fromHex("fffb9000") + QByteArray(400, 0);
  for (const TID3v2FrameKind &K : ID3v2Frames::All()) {
    const TFamilySample &S = Samples().at(K.Family);
    const QString Key(K.Key());
    // The factory makes the family's class.
    EXPECT_EQ(ID3v2FrameFactory::Create(K)->ClassName(), QLatin1String(S.ClassName)) << Key.toStdString();
    struct
    {
      int Version;
      QLatin1StringView Id;
    } Versions[] = {{2, K.V22}, {3, K.V23}, {4, K.V24}};
    for (const auto &V : Versions) {
      // Frames the reader joins into others have cases of their own.
      if (V.Id.isEmpty() || (V.Version > 2 && !K.ReadAsItself()))
        continue;
      const QString What = QStringLiteral("%1 in version 2.%2").arg(V.Id).arg(V.Version);
      SCOPED_TRACE(What.toStdString());
      // Role and name: the pair lists hold their values in pairs.
      const QByteArray Data = K.Has(ValuePairs)                        ? QByteArray("\0guitar\0Jane", 12)
                              : V.Version == 2 && !S.DataV22.isEmpty() ? S.DataV22
                                                                       : S.Data;
      const QByteArray Frame = V.Version == 2 ? FrameV22(V.Id, Data) : id3test::Frame(V.Id.data(), Data, V.Version);
      TVXAAudioFileID3v2TagClass Tag;
      // The 64 bytes of padding make the reader stop at zeros after the frame and not at the end
      // of the tag. A 2.2 compilation flag yields two frames, of which the first is checked.
      TVXAID3v2BaseTagField *Read =
          OnlyFrame(Tag, id3test::Tag(Frame, V.Version, 64), V.Version == 2 && K.Has(Compilation));
      // OnlyFrame has already reported the failure, so the loop just goes on with the next
      // version.
      if (!Read)
        continue;
      // In memory a frame carries the row's key, whichever version it was read from.
      EXPECT_EQ(Read->Key, Key);
      EXPECT_EQ(Read->ClassName(), QLatin1String(S.ClassName));
      const QString Held = Value(Read);
      // Two empty texts would compare equal later on, so an empty value has to fail here.
      EXPECT_FALSE(Held.isEmpty());

      // Written as 2.3 and as 2.4: under the id of that version, read back the same.
      for (const bool V24 : {false, true}) {
        // A new tag is loaded for each version written, because saving can change the frames in
        // memory: a 2.3 save renames the year frame, for one.
        TVXAAudioFileID3v2TagClass Out;
        id3test::Load(Out, id3test::Tag(Frame, V.Version, 64), id3RawLoad);
        Out.Options = V24 ? id3WriteV24 : 0;
        const QByteArray Bytes = id3test::Save(Out);
        const QString WrittenId = V24 ? Key : ID3v2Frames::V23Id(Key);
        // The tag header takes ten bytes, so the id of the first frame stands at bytes 10 to 13.
        EXPECT_EQ(Bytes.mid(10, 4), WrittenId.toLatin1());
        TVXAAudioFileID3v2TagClass Back;
        if (!K.ReadAsItself()) {
          // Version 2.2 frames the later versions' reader joins into others (a date's day with
          // no year), or keeps as unknown frames (other writers' 2.2 sort orders): as written.
        } else if (TVXAID3v2BaseTagField *Again = OnlyFrame(Back, Bytes, V.Version == 2 && K.Has(Compilation))) {
          EXPECT_EQ(Again->Key, Key);
          EXPECT_EQ(Value(Again), Held);
        }
        // Key, version read and version written together keep the names apart: TIT2 read from 2.2
        // and written as 2.4 is TIT2_2_v24.mp3.
        const QString File = QStringLiteral("%1/%2_%3_v2%4.mp3").arg(Dir, Key).arg(V.Version).arg(V24 ? 4 : 3);
        // The file is closed when Out2 leaves scope at the end of this pass, so its data is on
        // disk before Python opens it.
        QFile Out2(File);
        ASSERT_TRUE(Out2.open(QIODevice::WriteOnly));
        Out2.write(Bytes + Audio);
        Written.push_back({What + (V24 ? " written as 2.4" : " written as 2.3"), File, WrittenId, &K, Held});
      }
    }
  }

  if (!HaveMutagen())
    GTEST_SKIP() << "python3-mutagen not installed";
  QStringList Files;
  for (const TWritten &W : Written)
    Files << W.File;
  // Starting Python once for all files avoids paying for its start and the import for each one.
  const QJsonObject Peer = MutagenFrames(Files);
  for (const TWritten &W : Written) {
    SCOPED_TRACE(W.What.toStdString());
    const QJsonArray Frames = Peer[W.File].toArray();
    // Frames kept as bytes hold no data of their layout: mutagen may well refuse them.
    if (W.Kind->Family == F::Binary || W.Kind->Family == F::Unparsed)
      continue;
    // Stays empty when no frame has the wanted id, which the check below reports.
    QJsonObject Frame;
    for (const QJsonValue &V : Frames)
      if (V.toObject().value("id").toString() == W.Id)
        Frame = V.toObject();
    EXPECT_FALSE(Frame.isEmpty()) << "mutagen reads no " << W.Id.toStdString() << " frame";
    // Frames that the script has no value for are compared by id alone.
    if (Frame.contains("value")) {
      EXPECT_EQ(Frame.value("value").toString(), W.Value);
    }
  }
}

// Loads one frame per row that names a property and asks that property for it.
TEST(ID3v2FrameTable, PropertiesReadTheirFrames)
{
  TVXAAudioFileID3v2TagClass Tag;
  // The second macro argument selects the helper by token pasting. Int properties expand to
  // nothing, so a row naming one would fail the look-up below. The lambdas hold Tag by reference
  // and fetch the getter when called, so the map can be built before a frame is loaded.
  const std::map<QString, std::function<QString()>> Getters = {
#define LUMORA_TABLE_GETTER(Name, Kind) LUMORA_TABLE_GETTER_##Kind(Name)
#define LUMORA_TABLE_GETTER_Text(Name) {QStringLiteral(#Name), [&Tag] { return Tag.PropertyGetter->Get##Name(); }},
#define LUMORA_TABLE_GETTER_Int(Name)
#define LUMORA_TABLE_GETTER_Date(Name)                                                                                 \
  {QStringLiteral(#Name), [&Tag] { return TVXAAudioFileHelper::DateToISOText(Tag.PropertyGetter->Get##Name()); }},
      LUMORA_TAG_PROPERTIES(LUMORA_TABLE_GETTER)
#undef LUMORA_TABLE_GETTER
#undef LUMORA_TABLE_GETTER_Text
#undef LUMORA_TABLE_GETTER_Int
#undef LUMORA_TABLE_GETTER_Date
  };
  // The table is included a second time with another macro, to get at the Value column as text.
  const std::map<QString, QString> ValueOf = {
#define LUMORA_ID3V2_FRAME(V22, V23, V24, Family, Flags, Property, Value) {QStringLiteral(V24), QStringLiteral(#Value)},
#include "tags/id3v2frames/ID3v2FrameTable.def"
  };
  for (const TID3v2FrameKind &K : ID3v2Frames::All()) {
    if (K.Property == QLatin1String("None"))
      continue;
    SCOPED_TRACE(QString(K.Key()).toStdString());
    const auto Getter = Getters.find(K.Property);
    // Must be an ASSERT, since Getter is dereferenced further down.
    ASSERT_NE(Getter, Getters.end()) << "no text or date property of that name";
    const bool Url = K.Family == F::Url;
    // A number, which the tempo frame keeps; a date for the dates; else not a number, which the
    // genre frame would take for a reference.
    const QByteArray Sample = Url                                       ? "http://example.org/p"
                              : K.Key() == QLatin1String("TBPM")        ? "120"
                              : K.Key().startsWith(QLatin1String("TD")) ? "2004-03-07"
                                                                        : "Sample";
    // The same Tag serves every row because the lambdas refer to it, so each load has to replace
    // the frame of the row before.
    id3test::Load(
        Tag, id3test::Tag(Url ? id3test::Frame(K.V24.data(), Sample, 4) : id3test::Text(K.V24.data(), Sample, 4), 4));
    const QString Value = ValueOf.at(K.Key());
    // These kinds return the sample as it was: 2004-03-07 is parsed into a date and printed back
    // alike. The other kinds convert their text, so the check is that something comes back.
    if (Value == QLatin1String("Plain") || Value == QLatin1String("Url") || Value.endsWith(QLatin1String("Date")))
      EXPECT_EQ(Getter->second(), QString::fromLatin1(Sample));
    else
      EXPECT_FALSE(Getter->second().isEmpty()) << "the property does not read the frame";
  }
}

} // namespace ID3v2FrameTableTest_cpp
