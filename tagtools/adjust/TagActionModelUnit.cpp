/*
 * Holds an ordered list of tag actions, describes them in the user's language, stores them as XML
 * scripts and runs them over a list of files. Actions name their fields by code, and a code is a
 * position, counted from 1, in one of the two tables here; since scripts store these codes, the
 * order of the tables is part of the file format. Loading replaces the whole list. Running takes
 * the actions one after another and gathers their failures in one shared run object, which is
 * reported at the end.
 */
#include "tagtools/adjust/TagActionModelUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "tagtools/TagDeleteManagerUnit.h"
#include "tagtools/adjust/TagAdjustTasksUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

using F = TVXAAudioFile;

// An entry fills either the text pair or the date pair of member pointers and leaves the other
// null, so whoever uses an entry has to see which pair is set.
#define LUMORA_TEXT_FIELD(Name, Property)                                                                              \
  TTagFieldEntry { Name, &F::Get##Property, &F::Set##Property, nullptr, nullptr }
#define LUMORA_DATE_FIELD(Name, Property)                                                                              \
  TTagFieldEntry { Name, nullptr, nullptr, &F::Get##Property, &F::Set##Property }

// In code order from 1.
constexpr std::array<TTagFieldEntry, kTagFieldCount> kTagFields{{
    LUMORA_TEXT_FIELD("Artist", Artist),
    LUMORA_TEXT_FIELD("Title", Title),
    LUMORA_TEXT_FIELD("Subtitle", Subtitle),
    LUMORA_TEXT_FIELD("Album", Album),
    LUMORA_TEXT_FIELD("Album Subtitle", SetSubtitle),
    LUMORA_TEXT_FIELD("Remixer", Remixer),
    LUMORA_TEXT_FIELD("Genre", Genre),
    LUMORA_TEXT_FIELD("Media", Media),
    LUMORA_TEXT_FIELD("Lyricist", Lyricist),
    LUMORA_TEXT_FIELD("Original Artist", OriginalArtist),
    LUMORA_TEXT_FIELD("Original Album", OriginalAlbum),
    LUMORA_TEXT_FIELD("Original Lyricist", OriginalLyricist),
    LUMORA_TEXT_FIELD("Original File Name", OriginalFilename),
    LUMORA_TEXT_FIELD("Composer", Composer),
    LUMORA_TEXT_FIELD("Studio", Studio),
    LUMORA_TEXT_FIELD("Artist Sort Order", ArtistSortOrder),
    LUMORA_TEXT_FIELD("Title Sort Order", TitleSortOrder),
    LUMORA_TEXT_FIELD("Album Sort Order", AlbumSortOrder),
    LUMORA_TEXT_FIELD("Tempo", Tempo),
    LUMORA_TEXT_FIELD("Conductor", Conductor),
    LUMORA_TEXT_FIELD("Copyright", Copyright),
    LUMORA_TEXT_FIELD("Language", Language),
    LUMORA_TEXT_FIELD("Mood", Mood),
    LUMORA_TEXT_FIELD("Preference", Preference),
    LUMORA_TEXT_FIELD("Produced Notice", ProducedNotice),
    LUMORA_TEXT_FIELD("Artist URL", ArtistURL),
    LUMORA_TEXT_FIELD("Audio File URL", AudioFileURL),
    LUMORA_TEXT_FIELD("Commercial URL", CommercialURL),
    LUMORA_TEXT_FIELD("Publisher URL", PublisherURL),
    LUMORA_TEXT_FIELD("Radio Station URL", RadioStationURL),
    LUMORA_TEXT_FIELD("Encoded By", EncodedBy),
    LUMORA_TEXT_FIELD("File Owner", FileOwner),
    LUMORA_TEXT_FIELD("Part Of Series", PartOfSeries),
    LUMORA_TEXT_FIELD("Encoder Settings", EncoderSettings),
    LUMORA_TEXT_FIELD("Content Group", ContentGroup),
    LUMORA_TEXT_FIELD("Situation", Situation),
    LUMORA_TEXT_FIELD("Album Artist", AlbumArtist),
    LUMORA_TEXT_FIELD("Catalog Number", CatalogNumber),
    LUMORA_TEXT_FIELD("Comment", Comment),
    LUMORA_TEXT_FIELD("Publisher", Publisher),
    LUMORA_DATE_FIELD("Recording Year", RecordingYear),
    LUMORA_DATE_FIELD("Release Year", ReleaseYear),
    LUMORA_TEXT_FIELD("Band/Orchestra", BandOrchestra),
    LUMORA_TEXT_FIELD("ISRC", ISRC),
}};

#undef LUMORA_TEXT_FIELD
#undef LUMORA_DATE_FIELD

// Each track text names the field of the tag actions that reads and writes its property; a code
// is what saved actions store, so a field moves here only with the codes it keeps.
constexpr bool actionCodeReads(int Code, QString (F::*Get)() const, void (F::*Set)(const QString &))
{
  // Code 0 means that the track text has no tag action. Otherwise both the getter and the setter
  // must be those of the entry: code 1 is kTagFields[0], so it has to belong to Artist. A code
  // that lands on a date field fails, as its text pointers are null.
  return Code == 0 || (Code <= kTagFieldCount && kTagFields[std::size_t(Code - 1)].Get == Get &&
                       kTagFields[std::size_t(Code - 1)].Set == Set);
}
// Every row of the included table becomes one static_assert, so a moved or mistaken code stops the
// build. Only the id, the property and the action code of a row are used here.
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, ...)                                                            \
  static_assert(actionCodeReads(Action, &F::Get##Property, &F::Set##Property), Id " has another tag action code");
#include "core/TrackFieldTable.def"

// A removed date is a year of -1 with the other parts 0.
constexpr TTagDateTime kNoDate{-1, 0, 0, 0, 0, 0};

// The lambdas capture nothing, which lets them sit in a table built at compile time.
#define LUMORA_CLEAR_TEXT(Name, Property)                                                                              \
  TDeleteFieldEntry                                                                                                    \
  {                                                                                                                    \
    Name, [](F &File) { File.Set##Property(QString()); }                                                               \
  }
// The cleared value depends on the field: -1 for track and disc numbers and counts, 0 for rating,
// quality and release type.
#define LUMORA_CLEAR_NUMBER(Name, Property, Value)                                                                     \
  TDeleteFieldEntry                                                                                                    \
  {                                                                                                                    \
    Name, [](F &File) { File.Set##Property(Value); }                                                                   \
  }
#define LUMORA_CLEAR_DATE(Name, Property)                                                                              \
  TDeleteFieldEntry                                                                                                    \
  {                                                                                                                    \
    Name, [](F &File) { File.Set##Property(kNoDate); }                                                                 \
  }

// These codes are separate from those of kTagFields: Title is 1 and Artist 3 here, while there
// Artist is 1 and Title 2. "Nothing" does no work but holds its place; taking it out would move
// every later entry down by one and change what stored scripts delete.
constexpr std::array<TDeleteFieldEntry, kDeleteFieldCount> kDeleteFields{{
    LUMORA_CLEAR_TEXT("Title", Title),
    LUMORA_CLEAR_TEXT("Subtitle", Subtitle),
    LUMORA_CLEAR_TEXT("Artist", Artist),
    LUMORA_CLEAR_TEXT("Album Artist", AlbumArtist),
    LUMORA_CLEAR_TEXT("Album", Album),
    LUMORA_CLEAR_TEXT("Remixer", Remixer),
    LUMORA_CLEAR_DATE("Recording Date", RecordingYear),
    LUMORA_CLEAR_DATE("Original Release Date", OriginalReleaseYear),
    LUMORA_CLEAR_TEXT("Comment", Comment),
    LUMORA_CLEAR_NUMBER("Track Number", TrackNumber, -1),
    LUMORA_CLEAR_NUMBER("Track Count", TrackCount, -1),
    LUMORA_CLEAR_TEXT("Genre", Genre),
    LUMORA_CLEAR_TEXT("Lyrics", Lyrics),
    LUMORA_CLEAR_NUMBER("Disc Number", DiscNumber, -1),
    LUMORA_CLEAR_NUMBER("Disc Count", DiscCount, -1),
    LUMORA_CLEAR_NUMBER("Rating", Rating, 0),
    LUMORA_CLEAR_NUMBER("Quality", Quality, 0),
    LUMORA_CLEAR_NUMBER("Release Type", ReleaseType, 0),
    LUMORA_CLEAR_TEXT("Album Sort Order", AlbumSortOrder),
    LUMORA_CLEAR_TEXT("Artist Sort Order", ArtistSortOrder),
    LUMORA_CLEAR_TEXT("Title Sort Order", TitleSortOrder),
    LUMORA_CLEAR_TEXT("Band/Orchestra", BandOrchestra),
    LUMORA_CLEAR_TEXT("Biography", Biography),
    LUMORA_CLEAR_TEXT("BPM", BPM),
    LUMORA_CLEAR_TEXT("Composer", Composer),
    LUMORA_CLEAR_TEXT("Conductor", Conductor),
    LUMORA_CLEAR_TEXT("Encoded By", EncodedBy),
    LUMORA_CLEAR_TEXT("Copyright", Copyright),
    LUMORA_CLEAR_TEXT("Lyricist", Lyricist),
    LUMORA_CLEAR_TEXT("Mood", Mood),
    LUMORA_CLEAR_TEXT("Original File Name", OriginalFilename),
    LUMORA_CLEAR_TEXT("Preference", Preference),
    LUMORA_CLEAR_TEXT("Publisher", Publisher),
    LUMORA_CLEAR_TEXT("Situation", Situation),
    LUMORA_CLEAR_TEXT("Studio", Studio),
    LUMORA_CLEAR_TEXT("Tempo", Tempo),
    LUMORA_CLEAR_TEXT("Media", Media),
    LUMORA_CLEAR_TEXT("Encoder Settings", EncoderSettings),
    LUMORA_CLEAR_TEXT("Original Album", OriginalAlbum),
    LUMORA_CLEAR_TEXT("Original Artist", OriginalArtist),
    LUMORA_CLEAR_TEXT("Artist URL", ArtistURL),
    LUMORA_CLEAR_TEXT("Audio File URL", AudioFileURL),
    LUMORA_CLEAR_TEXT("Original Lyricist", OriginalLyricist),
    LUMORA_CLEAR_TEXT("Album Subtitle", SetSubtitle),
    LUMORA_CLEAR_TEXT("Language", Language),
    LUMORA_CLEAR_TEXT("Part Of Series", PartOfSeries),
    LUMORA_CLEAR_TEXT("Subtracks", Subtracks),
    LUMORA_CLEAR_DATE("Tagging Time", TaggingTime),
    LUMORA_CLEAR_DATE("Release Date", ReleaseYear),
    TDeleteFieldEntry{"All Comments", [](F &File) { File.FrameEditor().DeleteComments(true); }},
    TDeleteFieldEntry{"Nothing", [](F &) {}},
    LUMORA_CLEAR_TEXT("Catalog Number", CatalogNumber),
    LUMORA_CLEAR_TEXT("Content Group", ContentGroup),
    LUMORA_CLEAR_TEXT("Commercial URL", CommercialURL),
    LUMORA_CLEAR_TEXT("Radio Station URL", RadioStationURL),
    LUMORA_CLEAR_TEXT("Publisher URL", PublisherURL),
    LUMORA_CLEAR_TEXT("Involved People", InvolvedPeople),
    LUMORA_CLEAR_TEXT("Musician Credits", MusicianCredits),
    LUMORA_CLEAR_TEXT("File Owner", FileOwner),
    LUMORA_CLEAR_TEXT("Produced Notice", ProducedNotice),
    TDeleteFieldEntry{"All Pictures", [](F &File) { File.FrameEditor().DeleteID3v2Pictures(); }},
    LUMORA_CLEAR_TEXT("ISRC", ISRC),
    TDeleteFieldEntry{"All Private Frames", [](F &File) { File.FrameEditor().DeletePrivateFrames(); }},
}};

#undef LUMORA_CLEAR_TEXT
#undef LUMORA_CLEAR_NUMBER
#undef LUMORA_CLEAR_DATE

QString strings(int Index) { return TLumoraTranslationEngine::GetInstance().GetActionManagerString(Index); }

// The parameter elements of an action, in the order a script lists them.
enum TParam { pParam1, pParam2, pTagField1, pTagField2, pDeleteTagField, pDeleteType, pExecToolType };
// Indexed by TParam, so the names must stay in the order of the enum. They are also the element
// names in a script.
constexpr std::array<const char *, 7> kParamNames{"Param1",         "Param2",     "TagField1",   "TagField2",
                                                  "DeleteTagField", "DeleteType", "ExecToolType"};

// Null marks the two text parameters, and the callers use that to choose between number and text.
// The pointer leads into the given action and lives no longer than it.
quint8 *byteParam(TTagActionObject &Action, int Param)
{
  switch (Param) {
  case pTagField1: return &Action.TagField1;
  case pTagField2: return &Action.TagField2;
  case pDeleteTagField: return &Action.DeleteTagField;
  case pDeleteType: return &Action.DeleteType;
  case pExecToolType: return &Action.ExecToolType;
  default: return nullptr;
  }
}

// Only the low byte of a number is kept, as a byte field stores it.
quint8 lowByte(QStringView Text, const QString &What)
{
  bool ok = false;
  const qlonglong value = Text.trimmed().toLongLong(&ok);
  // Empty text, letters and numbers too large for 64 bits all end here; What names the attribute
  // or element in the message.
  if (!ok)
    throw EActionScriptError(QStringLiteral("The value \"%1\" of %2 is not a number.").arg(Text.toString(), What));
  // For example, 257 becomes 1 and -1 becomes 255.
  return quint8(quint64(value) & 0xFF);
}

} // namespace

// Code 0 and codes past the end give null, which callers must expect, since a script can carry any
// byte.
const TTagFieldEntry *TagFieldEntry(int Code)
{
  return Code >= 1 && Code <= kTagFieldCount ? &kTagFields[std::size_t(Code - 1)] : nullptr;
}

const TDeleteFieldEntry *DeleteFieldEntry(int Code)
{
  return Code >= 1 && Code <= kDeleteFieldCount ? &kDeleteFields[std::size_t(Code - 1)] : nullptr;
}

// ---- Caption lists

TTagActionCaptionList::TTagActionCaptionList(const char *Category, int CodeCount)
{
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  const QString category = QString::fromLatin1(Category);
  // Runs from 0 to CodeCount inclusive, so the list has one more entry than there are codes. The
  // strings count from 1: code 0 reads string 1, code 5 reads string 6.
  for (int code = 0; code <= CodeCount; ++code) {
    const QString text = engine.GetCategoryString(category, code + 1);
    // A missing text leaves an empty caption rather than no caption, because the position in the
    // list is the code.
    FCaptions << (text == QLatin1String(kTextNotFound) ? QString() : text);
  }
}

QString TTagActionCaptionList::GetText() const { return FCaptions.join(QStringLiteral("\r\n")); }

QString TTagActionCaptionList::GetCaption(int Code) const
{
  return Code >= 0 && Code < FCaptions.size() ? FCaptions.at(Code) : QString();
}

int TTagActionCaptionList::IndexOfCaption(const QString &Caption) const
{
  // The match is exact and case-sensitive; of two equal captions the lower code is found.
  const int index = int(FCaptions.indexOf(Caption));
  // An unknown caption gives code 0, for which the field tables have no entry.
  return index < 0 ? 0 : index;
}

// ---- One action

QString TTagActionClass::GetDescription() const
{
  // Each text is a translated pattern filled with field captions. A code without a caption leaves
  // its place empty instead of failing.
  switch (ActionType) {
  case tatAddModify: return Format(strings(1), {FTagFields.GetCaption(TagField1), Param1});
  case tatDeleteField: return Format(strings(2), {FDeleteFields.GetCaption(DeleteTagField)});
  case tatDeleteTag:
    // The range is checked because a script may hold any byte as the delete type; one outside it
    // gets an empty name.
    return Format(strings(9), {DeleteType >= tdtID3v1 && DeleteType <= tdtWMA ? strings(DeleteType + 2) : QString()});
  case tatDeleteAllTags: return strings(14);
  case tatCapitalize: return strings(15);
  case tatSwitch: return Format(strings(21), {FTagFields.GetCaption(TagField1), FTagFields.GetCaption(TagField2)});
  // For both copy directions, Param1 matters here only as empty or not empty, which picks the
  // wording.
  case tatCopyID3v2ToID3v1: return strings(Param1.isEmpty() ? 11 : 10);
  case tatCopyID3v1ToID3v2: return strings(Param1.isEmpty() ? 13 : 12);
  case tatCopyField: return Format(strings(22), {FTagFields.GetCaption(TagField1), FTagFields.GetCaption(TagField2)});
  // Types without a text of their own, tatNone among them, have an empty description.
  default: return {};
  }
}

// Writes all seven parameters whatever the action type, so unused ones appear with their current
// values.
void TTagActionClass::WriteXML(QStringList &Lines) const
{
  Lines << QStringLiteral("<Action type=\"%1\">").arg(ActionType);
  // byteParam needs an object it may hand out writable pointers into, and this method is const, so
  // it works on a copy.
  TTagActionObject self = *this;
  for (int param = pParam1; param <= pExecToolType; ++param) {
    const quint8 *byte = byteParam(self, param);
    const QString value =
        byte ? QString::number(*byte) : TVXAClassHelper::XMLEncode(param == pParam1 ? Param1 : Param2);
    // Both values go into one arg call, so a "%1" inside a user's text is not replaced in a second
    // round.
    Lines << QStringLiteral("  <%1 value=\"%2\"/>").arg(QLatin1String(kParamNames[std::size_t(param)]), value);
  }
  Lines << QStringLiteral("</Action>");
}

// ---- The list

void TL2ActionManager::AddAction(const TTagActionObject &Action)
{
  // An action of type tatNone is dropped silently, so the count need not grow after a call.
  if (Action.ActionType != tatNone)
    FActions.push_back(std::make_unique<TTagActionClass>(Action));
}

void TL2ActionManager::ReplaceAction(const TTagActionObject &Action, int Index)
{
  // Assigns just the data part, so the list entry stays the same object. A bad index makes at()
  // throw, but with tatNone the index is not looked at.
  if (Action.ActionType != tatNone)
    static_cast<TTagActionObject &>(*FActions.at(std::size_t(Index))) = Action;
}

// Index must be between 0 and GetCount() - 1; later actions move down by one.
void TL2ActionManager::DeleteAction(int Index) { FActions.erase(FActions.begin() + Index); }

// Swaps the owning pointers, not the actions. The first action and an index outside the list are
// left alone.
void TL2ActionManager::MoveUp(int Index)
{
  if (Index > 0 && Index < GetCount())
    std::swap(FActions[std::size_t(Index)], FActions[std::size_t(Index - 1)]);
}

// The test with Index + 1 makes the last action stay where it is.
void TL2ActionManager::MoveDown(int Index)
{
  if (Index >= 0 && Index + 1 < GetCount())
    std::swap(FActions[std::size_t(Index)], FActions[std::size_t(Index + 1)]);
}

// The name is encoded because it stands inside an attribute value. LoadFromText checks neither it
// nor the id, and finds the actions by their nesting alone.
QByteArray TL2ActionManager::ScriptText(const QString &Name) const
{
  QStringList lines{QStringLiteral("<?xml version=\"1.0\"?>"),
                    QStringLiteral("<template id=\"#Lumora2_action_file\" name=\"%1\" version=\"1.0\">")
                        .arg(TVXAClassHelper::XMLEncode(Name)),
                    QStringLiteral("<Actions>")};
  for (const auto &action : FActions)
    action->WriteXML(lines);
  lines << QStringLiteral("</Actions>") << QStringLiteral("</template>");
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

void TL2ActionManager::SaveToFile(const QString &FileName, const QString &Name) const
{
  // The whole text is built before the file is touched; a failed write reaches the caller as an
  // exception.
  if (!LumoraFileOps::ReplaceFileContents(FileName, ScriptText(Name)))
    throw EActionScriptError(QStringLiteral("The action script %1 could not be written.").arg(FileName));
}

void TL2ActionManager::LoadFromFile(const QString &FileName)
{
  // Cleared before opening, so a file that cannot be read leaves an empty list and raises no
  // exception.
  Clear();
  QFile file(FileName);
  if (file.open(QIODevice::ReadOnly))
    LoadFromText(file.readAll());
}

void TL2ActionManager::LoadFromText(const QByteArray &Text)
{
  Clear();
  {
    // A first pass reads the whole document just to find errors. Without it, a script broken
    // halfway would leave the actions before the break in the list; this way it gives an empty
    // one.
    QXmlStreamReader check(Text);
    while (!check.atEnd())
      check.readNext();
    if (check.hasError())
      return;
  }
  QXmlStreamReader xml(Text);
  // The root and the container are taken by place, not by name or id.
  if (!xml.readNextStartElement() || !xml.readNextStartElement())
    return;
  while (xml.readNextStartElement()) {
    const QXmlStreamAttributes attributes = xml.attributes();
    if (!attributes.hasAttribute(QLatin1String("type"))) {
      // The element must be skipped as a whole, or the next readNextStartElement would step into
      // its children instead of on to its neighbour.
      xml.skipCurrentElement();
      continue;
    }
    TTagActionObject action;
    {
      // A value that is not a number throws out of this method; the actions read before it stay in
      // the list.
      action.ActionType = lowByte(attributes.value(QLatin1String("type")), QStringLiteral("type"));
      while (xml.readNextStartElement()) {
        const QXmlStreamAttributes param = xml.attributes();
        const QString name = xml.name().toString();
        // Attributes and name are copied first, since skipping moves the reader past the element.
        xml.skipCurrentElement();
        if (!param.hasAttribute(QLatin1String("value")))
          continue;
        const QStringView value = param.value(QLatin1String("value"));
        // Parameters may come in any order and letter case. One that is absent keeps its default,
        // an unknown name is ignored, and of a repeated one the last value counts.
        for (int p = pParam1; p <= pExecToolType; ++p) {
          if (name.compare(QLatin1String(kParamNames[std::size_t(p)]), Qt::CaseInsensitive) != 0)
            continue;
          if (quint8 *byte = byteParam(action, p))
            *byte = lowByte(value, name);
          else
            (p == pParam1 ? action.Param1 : action.Param2) = value.toString();
        }
      }
    }
    // Added directly rather than through AddAction, so the test for tatNone does not apply to
    // loaded actions.
    FActions.push_back(std::make_unique<TTagActionClass>(action));
  }
}

QStringList TL2ActionManager::Execute(const QString &FileListText, TManagementDataModule *Management) const
{
  // "\r\n" is tried before "\n", and empty lines are dropped, so a trailing line break adds no
  // file.
  const QStringList files = FileListText.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
  // One run object serves all actions, so failures from each of them add up in it.
  TTagAdjustRun run;
  run.Management = Management;
  const int count = GetCount();
  {
    TNewProgressForm::ShowProgressForm(count, 2, false, {});
    // Declared after the form is shown, so the form is closed at the end of the block even if an
    // action throws, and before any failures are reported.
    struct TClose
    {
      ~TClose() { TNewProgressForm::CloseProgressForm(); }
    } close;
    // Actions form the outer loop: one is finished for all files before the next begins, so a
    // later action finds the changes of earlier ones. n counts from 1 for the display, hence n - 1
    // for the list.
    for (int n = 1; n <= count; ++n) {
      TNewProgressForm::UpdateProgressForm(QString(), n, count,
                                           Format(QStringLiteral("Executing action %d/%d"), {n, count}));
      TTagAdjustTask::Execute(files, *GetAction(n - 1), run);
    }
  }
  // A file that failed in several actions is reported once, with its first reason.
  QStringList failed, reasons;
  // FailedFiles and FailureReasons run in parallel, one reason at the same index as its file. If a
  // file fails in actions 1 and 3, the reason from action 1 is kept.
  for (int i = 0; i < run.FailedFiles.size(); ++i)
    if (!failed.contains(run.FailedFiles.at(i))) {
      failed << run.FailedFiles.at(i);
      reasons << run.FailureReasons.at(i);
    }
  TTagDeleteManager::ReportFailures(failed, reasons);
  return failed;
}

QByteArray BuiltinActionScriptText(const QString &Resource)
{
  // Resources linked in from a static library are not registered by themselves, so this does it,
  // once, on the first call.
  static const bool loaded = [] {
    Q_INIT_RESOURCE(ActionScripts);
    return true;
  }();
  Q_UNUSED(loaded);
  QFile file(QStringLiteral(":/actions/") + Resource);
  // An unknown name gives an empty array, which LoadFromText turns into an empty list.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
