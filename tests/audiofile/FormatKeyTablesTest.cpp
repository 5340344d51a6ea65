// Every row of each format's key table, walked: the facade's save writes the property under the
// row's key (python3-mutagen, or ffprobe for RIFF INFO, finds it there with the value), and the
// format's own property getter reads it back from the saved file.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"
#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "tags/TagLibrarySettings.h"
#include "tags/ape/APEv2Keys.h"
#include "tags/asf/ASFKeys.h"
#include "tags/m4a/M4AKeys.h"
#include "tags/riff/RIFFInfoKeys.h"
#include "tags/vorbis/VorbisCommentKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace FormatKeyTablesTest_cpp {

using namespace FacadeTest;
using H = TVXAAudioFileHelper;

namespace {

// Saves stamp the tagging time, so that its row is written too.
struct TStampingSettings : ITagLibrarySettings
{
  bool SaveTaggingTime() const override { return true; }
};

const char *const kSlotNames[] = {
#define LUMORA_SLOT_NAME(Name, Kind) #Name,
    LUMORA_TAG_PROPERTIES(LUMORA_SLOT_NAME)
#undef LUMORA_SLOT_NAME
};

QString AsText(const QString &Text) { return Text; }
QString AsText(int Number) { return QString::number(Number); }
QString AsText(const TTagDateTime &Date) { return H::DateToISOText(Date); }

// A property as a format's getter answers it, as text.
QString GetterText(TVXAAudioFileAbstractPropertyGetter &Getter, int Slot)
{
  int at = 0;
#define LUMORA_SLOT_TEXT(Name, Kind)                                                                                   \
  if (Slot == at++)                                                                                                    \
    return AsText(Getter.Get##Name());
  LUMORA_TAG_PROPERTIES(LUMORA_SLOT_TEXT)
#undef LUMORA_SLOT_TEXT
  return QString();
}

// The value each property is given, as the getters answer it; texts name their slot, so that a
// value under a wrong key shows whose it is.
QString ValueOf(int Slot)
{
  switch (Slot) {
  case psBPM: return QStringLiteral("120");
  case psTrackNumber: return QStringLiteral("3");
  case psTrackCount: return QStringLiteral("9");
  case psDiscNumber: return QStringLiteral("2");
  case psDiscCount: return QStringLiteral("4");
  case psRating: return QStringLiteral("153");
  case psObscure: return QStringLiteral("2");
  case psReleaseType: return QStringLiteral("3");
  case psQuality: return QStringLiteral("4");
  case psOriginalReleaseYear: return QStringLiteral("1971");
  case psRecordingYear: return QStringLiteral("1999-05-06");
  case psTaggingTime: return QStringLiteral("2020-01-02");
  case psReleaseYear: return QStringLiteral("2001");
  default: return QStringLiteral("v%1 %2").arg(Slot).arg(QLatin1String(kSlotNames[Slot]));
  }
}

bool IsTextValue(int Slot) { return ValueOf(Slot).startsWith(QLatin1Char('v')); }

// The value as the saves write it and the getters read it: the featured artists with their
// separator.
QString SavedValueOf(int Slot)
{
  return Slot == psFeaturedArtist ? H::JoinFeaturedArtist(H::SplitFeaturedArtist(ValueOf(Slot))) : ValueOf(Slot);
}

void SetEveryProperty(TVXAAudioFile &F)
{
  auto text = [](TPropertySlot Slot) { return ValueOf(Slot); };
  auto number = [](TPropertySlot Slot) { return ValueOf(Slot).toInt(); };
  auto date = [](TPropertySlot Slot) { return H::TextToDate(ValueOf(Slot)); };
#define LUMORA_SET_TEXT(Name) F.Set##Name(text(ps##Name));
  LUMORA_FACADE_TEXT_PROPERTIES(LUMORA_SET_TEXT)
  LUMORA_FACADE_CUSTOM_PROPERTIES(LUMORA_SET_TEXT)
#undef LUMORA_SET_TEXT
  // The featured artists have no setter of their own: they are the ID3v2 frame the saves read.
  F.FrameEditor().SetTextFrame(text(psFeaturedArtist), QStringLiteral("TFEA"));
#define LUMORA_SET_NUMBER(Name) F.Set##Name(number(ps##Name));
  LUMORA_FACADE_NUMBER_PROPERTIES(LUMORA_SET_NUMBER)
  LUMORA_FACADE_RATING_PROPERTIES(LUMORA_SET_NUMBER)
  LUMORA_SET_NUMBER(ReleaseType)
#undef LUMORA_SET_NUMBER
  F.SetQuality(quint8(number(psQuality)));
#define LUMORA_SET_DATE(Name) F.Set##Name(date(ps##Name));
  LUMORA_FACADE_DATE_PROPERTIES(LUMORA_SET_DATE)
#undef LUMORA_SET_DATE
}

// Each key of the file's own tag with its first value as text, as the peer reads it.
// For RIFF INFO, Named receives what ffprobe gives, with the names of the ids it knows.
QJsonObject PeerKeys(const QString &FileName, bool RIFFInfo, QJsonObject *Named = nullptr)
{
  const char *mutagen = R"(
import json, sys, mutagen
from mutagen.apev2 import APEv2
f = mutagen.File(sys.argv[1])
tags = f.tags if f is not None and f.tags is not None else APEv2(sys.argv[1])
def text(v):
    if isinstance(v, list):
        v = v[0] if v else ''
    if isinstance(v, tuple):
        return '/'.join(str(x) for x in v)
    return str(getattr(v, 'value', v))
keys = {k: text(tags[k]) for k in tags.keys()}
# MP4 numbers of 16 bits without a data type mutagen keeps unparsed, under their names.
keys.update({k: repr(v) for k, v in getattr(tags, '_failed_atoms', {}).items()})
print(json.dumps(keys))
)";
  QByteArray out, err;
  const int rc =
      RIFFInfo ? lumora::test::RunProgram(QStringLiteral("ffprobe"),
                                          {QStringLiteral("-v"), QStringLiteral("error"),
                                           QStringLiteral("-show_entries"), QStringLiteral("format_tags"),
                                           QStringLiteral("-of"), QStringLiteral("json"), FileName},
                                          &out, &err)
               : lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                          {QStringLiteral("-c"), QString::fromLatin1(mutagen), FileName}, &out, &err);
  EXPECT_EQ(rc, 0) << err.constData();
  const QJsonObject all = QJsonDocument::fromJson(out).object();
  if (!RIFFInfo)
    return all;
  QJsonObject tags = all.value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
  if (Named)
    *Named = tags;
  // ffmpeg gives the INFO ids it knows names of its own.
  static const std::pair<const char *, const char *> renamed[] = {
      {"artist", "IART"},   {"comment", "ICMT"}, {"copyright", "ICOP"}, {"date", "ICRD"},    {"genre", "IGNR"},
      {"language", "ILNG"}, {"title", "INAM"},   {"album", "IPRD"},     {"encoder", "ISFT"}, {"encoded_by", "ITCH"}};
  for (const auto &[name, id] : renamed)
    if (tags.contains(QLatin1String(name)))
      tags.insert(QLatin1String(id), tags.take(QLatin1String(name)));
  return tags;
}

struct TKeyRow
{
  int Slot;
  QString Key; // empty where the format holds no such property
  bool Saved;  // the save writes it
};

template <typename TRows, typename TKey> std::vector<TKeyRow> RowsOf(const TRows &Rows, TKey Key)
{
  std::vector<TKeyRow> rows;
  for (const auto &row : Rows)
    rows.push_back({int(row.Slot), Key(row), true});
  return rows;
}

struct TFormat
{
  const char *Fixture;
  std::function<TVXAAbstractTagClass *(TVXAAudioFile &)> Tag;
  std::vector<TKeyRow> Rows;
  Qt::CaseSensitivity KeyCase = Qt::CaseSensitive;
  bool RIFFInfo = false;
};

std::vector<TFormat> Formats()
{
  auto latin = [](const auto &Row) { return Row.Key ? QString::fromLatin1(Row.Key) : QString(); };
  std::vector<TKeyRow> riff;
  for (const RIFFInfoKeys::TRow &row : RIFFInfoKeys::Rows)
    riff.push_back({int(row.Slot), latin(row), row.Save == RIFFInfoKeys::Saved});
  const auto vorbis = RowsOf(VorbisCommentKeys::Rows, latin);
  return {
      {"save.mpc", [](TVXAAudioFile &F) -> TVXAAbstractTagClass * { return F.APEv2Tag.get(); },
       RowsOf(APEv2Keys::Rows, latin)},
      {"tagged.wma", [](TVXAAudioFile &F) -> TVXAAbstractTagClass * { return F.ASFTag.get(); },
       RowsOf(ASFKeys::Rows, latin)},
      {"tagged.m4a", [](TVXAAudioFile &F) -> TVXAAbstractTagClass * { return F.M4ATag.get(); },
       RowsOf(M4AKeys::Rows,
              [](const M4AKeys::TRow &Row) { return Row.Atom ? QString::fromUtf16(Row.Atom) : QString(); })},
      // The Vorbis comment's names are read in any letter case (mutagen gives them in small letters).
      {"tagged.ogg", [](TVXAAudioFile &F) -> TVXAAbstractTagClass * { return F.VorbisCommentTag.get(); }, vorbis,
       Qt::CaseInsensitive},
      {"tagged.flac", [](TVXAAudioFile &F) -> TVXAAbstractTagClass * { return F.VorbisCommentTag.get(); }, vorbis,
       Qt::CaseInsensitive},
      {"tagged.wav", [](TVXAAudioFile &F) -> TVXAAbstractTagClass * { return F.WavTag.get(); }, riff, Qt::CaseSensitive,
       true},
  };
}

QString PeerValue(const QJsonObject &Keys, const QString &Key, Qt::CaseSensitivity Case)
{
  for (auto it = Keys.begin(); it != Keys.end(); ++it)
    if (it.key().compare(Key, Case) == 0)
      return it.value().toString();
  return QString();
}

} // namespace

TEST(FormatKeyTables, EveryRowIsSavedUnderItsKeyAndReadBackByTheFormatsGetter)
{
  TStampingSettings settings;
  InstallTagLibrarySettings(&settings);
  for (const TFormat &format : Formats()) {
    SCOPED_TRACE(format.Fixture);
    const QString copy = CopyOfFixture(QString::fromLatin1(format.Fixture));
    {
      TVXAAudioFile file;
      ASSERT_TRUE(file.LoadFromFile(copy));
      file.MergeTagsIntoID3v2();
      SetEveryProperty(file);
      QString error;
      ASSERT_TRUE(file.SaveToFile(&error, /*WriteSubtracks=*/true)) << qPrintable(error);
    }
    QJsonObject named;
    const QJsonObject peer = PeerKeys(copy, format.RIFFInfo, &named);
    // The common properties mean to the peer what they mean to the program: a key misspelt in a
    // table is still read back by the program, but not by the peer.
    if (!format.RIFFInfo)
      named = Mutagen({copy}).value(copy).toObject();
    for (const auto &[name, slot] : {std::pair{"title", psTitle}, std::pair{"artist", psArtist},
                                     std::pair{"album", psAlbum}, std::pair{"genre", psGenre}})
      EXPECT_EQ(named.value(QLatin1String(name)).toString().toStdString(), ValueOf(slot).toStdString()) << name;
    TVXAAudioFile saved;
    ASSERT_TRUE(saved.LoadFromFile(copy));
    TVXAAbstractTagClass *tag = format.Tag(saved);
    ASSERT_TRUE(tag && tag->PropertyGetter);
    for (const TKeyRow &row : format.Rows) {
      if (row.Key.isEmpty())
        continue;
      SCOPED_TRACE(kSlotNames[row.Slot]);
      const QString stored = PeerValue(peer, row.Key, format.KeyCase);
      if (!row.Saved) {
        EXPECT_TRUE(stored.isEmpty()) << qPrintable(row.Key) << " is only read, yet saved";
        continue;
      }
      EXPECT_EQ(GetterText(*tag->PropertyGetter, row.Slot).toStdString(), SavedValueOf(row.Slot).toStdString())
          << qPrintable(row.Key);
      if (IsTextValue(row.Slot))
        EXPECT_EQ(stored.toStdString(), SavedValueOf(row.Slot).toStdString()) << qPrintable(row.Key);
      else
        EXPECT_FALSE(stored.isEmpty()) << qPrintable(row.Key);
    }
  }
  InstallTagLibrarySettings(nullptr);
}

} // namespace FormatKeyTablesTest_cpp
