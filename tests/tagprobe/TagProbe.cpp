// lumora-tagprobe FILE [--set NAME=VALUE ...] [--save]
#include "audiofile/VXAAudioFileUnit.h"
#include "platform/CommandLine.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using H = TVXAAudioFileHelper;
using TSetter = std::function<void(TVXAAudioFile &, const QString &)>;

// A default QJsonValue is null, so an empty date prints as null and not as an empty text.
QJsonValue DateValue(const TTagDateTime &D)
{
  return H::DateIsEmpty(D) ? QJsonValue() : QJsonValue(H::DateToISOText(D));
}

// The property lists are macros that apply the macro passed to them to each of their names. An
// entry X becomes o.insert("X", F.GetX()), so a property added to a list appears in the output
// without a change here. Insertion order has no effect on the output, since QJsonObject sorts its
// keys.
QJsonObject Properties(const TVXAAudioFile &F)
{
  QJsonObject o;
// clang-format off
#define LUMORA_PROBE_TEXT(Name) o.insert(QStringLiteral(#Name), F.Get##Name());
  LUMORA_FACADE_TEXT_PROPERTIES(LUMORA_PROBE_TEXT)
  LUMORA_FACADE_CUSTOM_PROPERTIES(LUMORA_PROBE_TEXT)
#undef LUMORA_PROBE_TEXT
#define LUMORA_PROBE_NUMBER(Name) o.insert(QStringLiteral(#Name), int(F.Get##Name()));
  LUMORA_FACADE_NUMBER_PROPERTIES(LUMORA_PROBE_NUMBER)
  LUMORA_FACADE_RATING_PROPERTIES(LUMORA_PROBE_NUMBER)
  LUMORA_FACADE_BYTE_PROPERTIES(LUMORA_PROBE_NUMBER)
#undef LUMORA_PROBE_NUMBER
#define LUMORA_PROBE_DATE(Name) o.insert(QStringLiteral(#Name), DateValue(F.Get##Name()));
  LUMORA_FACADE_DATE_PROPERTIES(LUMORA_PROBE_DATE)
#undef LUMORA_PROBE_DATE
  const TVXAFeaturedArtistRecord featured = F.GetFeaturedArtist();
  // Without artists the value is an empty text, and JoinFeaturedArtist is not called.
  o.insert(QStringLiteral("FeaturedArtist"), featured.Artists.isEmpty() ? QString() : H::JoinFeaturedArtist(featured));
  o.insert(QStringLiteral("PlayCounter"), qint64(F.GetPlayCounter()));
  o.insert(QStringLiteral("TrackReplayGain"), F.GetTrackReplayGain());
  o.insert(QStringLiteral("AlbumReplayGain"), F.GetAlbumReplayGain());
  o.insert(QStringLiteral("ID3v2VersionText"), F.GetID3v2VersionText());
  return o;
}


// Describes the object as it is in memory, so properties changed by --set show here even if
// nothing was saved. The enumeration and flag values are printed as plain integers.
QJsonObject Describe(const TVXAAudioFile &F)
{
  QJsonObject o;
  o.insert(QStringLiteral("FileType"), int(F.FileType));
  const TTagPresence t = F.GetExistingTags();
  o.insert(QStringLiteral("ExistingTags"), QJsonObject{{QStringLiteral("ID3v2"), t.ID3v2},
                                                       {QStringLiteral("ID3v1"), t.ID3v1},
                                                       {QStringLiteral("VorbisComment"), t.VorbisComment},
                                                       {QStringLiteral("APEv2"), t.APEv2},
                                                       {QStringLiteral("Lyrics3"), t.Lyrics3},
                                                       {QStringLiteral("WMA"), t.WMA},
                                                       {QStringLiteral("M4A"), t.M4A},
                                                       {QStringLiteral("RIFFInfo"), t.RIFFInfo}});
  o.insert(QStringLiteral("TagFlags"), int(F.GetTagFlags()));
  const TVXAAbstractFile &s = F.GetStreamInfo();
  o.insert(QStringLiteral("StreamInfo"), QJsonObject{{QStringLiteral("Valid"), s.Valid},
                                                     {QStringLiteral("Format"), s.Format},
                                                     {QStringLiteral("Encoder"), s.Encoder},
                                                     {QStringLiteral("Bitrate"), s.Bitrate},
                                                     {QStringLiteral("SongLength"), s.SongLength},
                                                     {QStringLiteral("Frequency"), s.Frequency},
                                                     {QStringLiteral("Channels"), int(s.Channels)},
                                                     {QStringLiteral("ChannelCount"), F.GetChannelCount()},
                                                     {QStringLiteral("Size"), s.Size}});
  o.insert(QStringLiteral("Properties"), Properties(F));
  return o;
}

// Maps each name accepted by --set to a function that converts the text and calls the matching
// setter. The functions capture nothing and get the file as an argument. Assigning a name twice
// replaces the earlier entry, so the entries written out below win over generated ones with the
// same name.
std::map<QString, TSetter> Setters()
{
  std::map<QString, TSetter> m;
// Key is there only because the tables pass two arguments; the entry is made from Name alone.
#define LUMORA_PROBE_TEXT_SETTER(Name, Key) \
  m[QStringLiteral(#Name)] = [](TVXAAudioFile &F, const QString &V) { F.Set##Name(V); };
// The included table is a list of LUMORA_ID3V2_FRAME lines, so this macro must be defined before
// the #include. Each line then turns into a setter entry, or into nothing, as its Value decides.
#define LUMORA_ID3V2_FRAME(V22, V23, V24, Family, Flags, Property, Value)                                            \
  LUMORA_FACADE_FRAME_SETTER(Value, Property, V24, LUMORA_PROBE_TEXT_SETTER, LUMORA_PROBE_TEXT_SETTER,             \
                             LUMORA_PROBE_TEXT_SETTER, LUMORA_PROBE_NO_SETTER)
// Expands to nothing, so such frames get no entry and --set reports their names as unknown. It may
// stand after the macro that names it, because it is looked up only when the table is expanded.
#define LUMORA_PROBE_NO_SETTER(Name, Key)
#include "tags/id3v2frames/ID3v2FrameTable.def"
  LUMORA_FACADE_USER_TEXT_SETTERS(LUMORA_PROBE_TEXT_SETTER)
  LUMORA_FACADE_COMMENT_SETTERS(LUMORA_PROBE_TEXT_SETTER)
  m[QStringLiteral("Lyrics")] = [](TVXAAudioFile &F, const QString &V) { F.SetLyrics(V); };
#undef LUMORA_PROBE_TEXT_SETTER
// toInt() gives 0 for text that is no number, so Rating=abc sets the rating to 0. Quality is also
// narrowed to a byte: 300 would become 44.
#define LUMORA_PROBE_INT_SETTER(Name) \
  m[QStringLiteral(#Name)] = [](TVXAAudioFile &F, const QString &V) { F.Set##Name(V.toInt()); };
  LUMORA_PROBE_INT_SETTER(Obscure) LUMORA_PROBE_INT_SETTER(ReleaseType) LUMORA_PROBE_INT_SETTER(Rating)
  LUMORA_PROBE_INT_SETTER(TrackNumber) LUMORA_PROBE_INT_SETTER(TrackCount) LUMORA_PROBE_INT_SETTER(DiscNumber)
  LUMORA_PROBE_INT_SETTER(DiscCount)
#undef LUMORA_PROBE_INT_SETTER
      // clang-format on
      m[QStringLiteral("Quality")] = [](TVXAAudioFile &F, const QString &V) { F.SetQuality(quint8(V.toInt())); };
  m[QStringLiteral("PlayCounter")] = [](TVXAAudioFile &F, const QString &V) {
    F.FrameEditor().SetPlayCounter(V.toInt());
  };
// Dates go through TextToDate, the counterpart of the DateToISOText used for printing.
#define LUMORA_PROBE_DATE_SETTER(Name)                                                                                 \
  m[QStringLiteral(#Name)] = [](TVXAAudioFile &F, const QString &V) { F.Set##Name(H::TextToDate(V)); };
  LUMORA_FACADE_DATE_PROPERTIES(LUMORA_PROBE_DATE_SETTER)
#undef LUMORA_PROBE_DATE_SETTER
  // The front cover from a picture file.
  m[QStringLiteral("ID3v2PictureFromFile")] = [](TVXAAudioFile &F, const QString &V) {
    F.FrameEditor().SetID3v2PictureFromFile(3, QString(), V);
  };
  return m;
}

// Returns the exit status, so a caller can report and leave in one statement. The message goes to
// stderr, which leaves stdout to the JSON.
int Fail(const QString &Text)
{
  std::fprintf(stderr, "lumora-tagprobe: %s\n", qPrintable(Text));
  return 2;
}

} // namespace

// Loads the file, applies the --set switches, saves if asked and prints the result. Any failure on
// the way returns before the JSON is printed, so stdout holds either the whole description or
// nothing.
int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const TProgramUsage usage{
      QStringLiteral("lumora-tagprobe"),
      QStringLiteral("lumora-tagprobe FILE [--set NAME=VALUE ...] [--save]\n"
                     "Prints what the audio-file facade reads from FILE as JSON; --set changes a\n"
                     "property, --save writes the changes. Exit status: 0 read, 2 failed or usage."),
      {QStringLiteral("--save")},
      {QStringLiteral("--set")},
      1,
      1};
  TProgramArguments arguments;
  // A returned status means the program is to end at once with it; otherwise arguments is filled
  // and the usage has made sure of one FILE.
  if (const std::optional<int> status = TakeProgramArguments(app.arguments().mid(1), usage, arguments))
    return *status;
  const QString fileName = arguments.Arguments.first();
  try {
    TVXAAudioFile file;
    if (!file.LoadFromFile(fileName))
      return Fail(QStringLiteral("cannot open %1").arg(fileName));
    const std::map<QString, TSetter> setters = Setters();
    const bool save = arguments.Has(QStringLiteral("--save"));
    // Tags are merged into ID3v2 once, ahead of the first change. The flag keeps further --set
    // switches and --save from merging again over values already set.
    bool merged = false;
    for (const auto &[name, assignment] : arguments.Switches) {
      if (name != QLatin1String("--set"))
        continue;
      // Only the first equals sign separates, so Title=a=b sets the title to "a=b", and Title=
      // sets an empty text.
      const qsizetype eq = assignment.indexOf(QLatin1Char('='));
      const auto setter = setters.find(assignment.left(eq));
      // Without an equals sign eq is -1 and left(-1) returns the whole text, which could be a
      // valid name; hence the separate test for eq < 0. Leaving here comes before saving, so
      // assignments already applied do not reach the file.
      if (eq < 0 || setter == setters.end())
        return Fail(QStringLiteral("unknown property in %1").arg(assignment));
      if (!merged) {
        file.MergeTagsIntoID3v2();
        merged = true;
      }
      setter->second(file, assignment.mid(eq + 1));
    }
    if (save) {
      // --save without --set merges as well, so it is not a plain rewrite of the file.
      if (!merged)
        file.MergeTagsIntoID3v2();
      QString error;
      if (!file.SaveToFile(&error))
        return Fail(QStringLiteral("saving failed: %1").arg(error));
      // Read again, so the JSON shows what the saved file gives back and not what was set in
      // memory.
      file.LoadFromFile(fileName);
    }
    std::fputs(QJsonDocument(Describe(file)).toJson(QJsonDocument::Indented).constData(), stdout);
  } catch (const std::exception &E) {
    // Exceptions end in the same exit status 2 as the other failures.
    return Fail(QString::fromUtf8(E.what()));
  }
  return 0;
}
