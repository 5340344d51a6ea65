/*
 * Reads rename templates from XML, saves them as version 2.5, and turns a template plus the values
 * of one audio file into a file name and a relative folder path. Loading and saving work on the
 * Template of TFRW_TemplateHandling; naming goes through TParseObject, which keeps the values and
 * options of the fields in its TFRWParserObject. Call PrepareFor first, because it decides which
 * costly values are fetched, then SetFieldValues for each file, then BuildFileName and
 * BuildFolderPath. These join prefix, placeholder and suffix, replace the placeholders by values,
 * apply the user's character replacements and finally remove what a file name may not hold.
 */
#include "tagtools/FRWTemplateUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/DateClass.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/FileOps.h"
#include "tagtools/TagToolTextHelpersUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

namespace {

constexpr char kTemplateId[] = "#Lumora2_rename_template";
constexpr char kReplacementsId[] = "#lumora_character_replacements";
constexpr char kCRLF[] = "\r\n";

// The placeholders in the order the parser applies them: the placeholder, the "FRW Strings" index
// of its display name (0: the literal), and whether it is one of the numbers that are padded and
// count "0" and "00" as absent.
struct TPlaceholderInfo
{
  const char *Placeholder;
  int TextIndex;
  const char *Literal;
  bool Numeric;
};
// Rows are addressed by position through TPlaceholderSlot, so a new row needs its enumerator at
// the same place. FIELD_RATING_TEXT stands here twice to give it a second display name, "Rating";
// lookups by placeholder stop at the first of the two, which therefore holds the value and the
// options for both.
constexpr std::array<TPlaceholderInfo, 67> kPlaceholders = {{
    {"FIELD_REMIX", 33, nullptr, false},
    {"FIELD_BITRATE", 1, nullptr, false},
    {"FIELD_BAND_ORCHESTRA", 2, nullptr, false},
    {"FIELD_ENCODING_TYPE", 3, nullptr, false},
    {"FIELD_FILENAME", 4, nullptr, false},
    {"FIELD_PATH", 5, nullptr, false},
    {"FIELD_FREQUENCY", 6, nullptr, false},
    {"FIELD_SONG_LENGTH", 7, nullptr, false},
    {"FIELD_ARTIST_MAIN", 8, nullptr, false},
    {"FIELD_ARTIST_SORT_ORDER", 9, nullptr, false},
    {"FIELD_TITLE_MAIN", 11, nullptr, false},
    {"FIELD_TITLE_SORT_ORDER", 12, nullptr, false},
    {"FIELD_SUBTITLE", 13, nullptr, false},
    {"FIELD_LYRICIST", 14, nullptr, false},
    {"FIELD_COMPOSER", 15, nullptr, false},
    {"FIELD_COMMENT", 16, nullptr, false},
    {"FIELD_COPYRIGHT", 17, nullptr, false},
    {"FIELD_PUBLISHER", 18, nullptr, false},
    {"FIELD_ORIGINAL_TITLE", 19, nullptr, false},
    {"FIELD_ORIGINAL_ARTIST", 20, nullptr, false},
    {"FIELD_ORIGINAL_LYRICIST", 21, nullptr, false},
    {"FIELD_ORIGINAL_RECORDING_YEAR", 22, nullptr, false},
    {"FIELD_ALBUM_MAIN", 23, nullptr, false},
    {"FIELD_ALBUM_SORT_ORDER", 24, nullptr, false},
    {"FIELD_ALBUM_SUBTITLE", 25, nullptr, false},
    {"FIELD_MEDIA", 26, nullptr, false},
    {"FIELD_CURRENT_TRACK", 27, nullptr, true},
    {"FIELD_TOTAL_TRACKS", 28, nullptr, true},
    {"FIELD_CURRENT_CD", 30, nullptr, true},
    {"FIELD_TOTAL_CDS", 31, nullptr, true},
    {"FIELD_LANGUAGE", 34, nullptr, false},
    {"FIELD_GENRE", 35, nullptr, false},
    {"FIELD_MOOD", 36, nullptr, false},
    {"FIELD_PRODUCED_NOTE", 37, nullptr, false},
    {"FIELD_RECORDING_YEAR", 38, nullptr, false},
    {"FIELD_RELEASE_YEAR", 39, nullptr, false},
    {"FIELD_BPM", 40, nullptr, false},
    {"FIELD_TEMPO", 41, nullptr, false},
    {"FIELD_SITUATION", 42, nullptr, false},
    {"FIELD_PREFERENCE", 43, nullptr, false},
    {"FIELD_ENCODED_BY", 44, nullptr, false},
    {"FIELD_SOFTWARE_SETTINGS", 45, nullptr, false},
    {"FIELD_RATING_TEXT", 46, nullptr, false},
    {"FIELD_PART_OF_SERIES", 48, nullptr, false},
    {"FIELD_ALBUM_ARTIST", 49, nullptr, false},
    {"FIELD_ITERATOR", 50, nullptr, true},
    {"FIELD_RELEASE_TYPE", 52, nullptr, false},
    {"FIELD_QUALITY_TEXT", 53, nullptr, false},
    {"FIELD_QUALITY_VALUE", 54, nullptr, false},
    {"FIELD_RATING_VALUE", 55, nullptr, false},
    {"FIELD_CONDUCTOR", 56, nullptr, false},
    {"FIELD_ORIGINAL_FILENAME", 57, nullptr, false},
    {"FIELD_FILE_OWNER", 58, nullptr, false},
    {"FIELD_STUDIO", 59, nullptr, false},
    {"FIELD_CATALOG_NUMBER", 60, nullptr, false},
    {"FIELD_ISRC", 61, nullptr, false},
    {"FIELD_ENCODER", 62, nullptr, false},
    {"FIELD_CHANNELS", 63, nullptr, false},
    {"FIELD_FORMAT", 64, nullptr, false},
    {"FIELD_GROUPING", 65, nullptr, false},
    {"FIELD_FILE_DATE", 66, nullptr, false},
    {"FIELD_FILE_SIZE", 67, nullptr, false},
    {"FIELD_OPTIMAL_ALBUM_ARTIST", 68, nullptr, false},
    {"FIELD_ALB_ART_SO", 69, nullptr, false},
    {"FIELD_TRACK", 0, "Track", false},
    {"FIELD_FEATURED_ARTIST", 0, "Featured Artist", false},
    {"FIELD_RATING_TEXT", 0, "Rating", false},
}};

// Positions in kPlaceholders of the values SetFieldValues fills.
enum TPlaceholderSlot {
  psRemix,
  psBitrate,
  psBand,
  psEncodingType,
  psFileName,
  psPath,
  psFrequency,
  psSongLength,
  psArtist,
  psArtistSort,
  psTitle,
  psTitleSort,
  psSubtitle,
  psLyricist,
  psComposer,
  psComment,
  psCopyright,
  psPublisher,
  psOriginalTitle,
  psOriginalArtist,
  psOriginalLyricist,
  psOriginalYear,
  psAlbum,
  psAlbumSort,
  psAlbumSubtitle,
  psMedia,
  psTrack,
  psTotalTracks,
  psDisc,
  psTotalDiscs,
  psLanguage,
  psGenre,
  psMood,
  psProducedNote,
  psRecordingYear,
  psReleaseYear,
  psBPM,
  psTempo,
  psSituation,
  psPreference,
  psEncodedBy,
  psSoftwareSettings,
  psRatingText,
  psPartOfSeries,
  psAlbumArtist,
  psIterator,
  psReleaseType,
  psQualityText,
  psQualityValue,
  psRatingValue,
  psConductor,
  psOriginalFileName,
  psFileOwner,
  psStudio,
  psCatalogNumber,
  psISRC,
  psEncoder,
  psChannels,
  psFormat,
  psGrouping,
  psFileDate,
  psFileSize,
  psOptimalAlbumArtist,
  psAlbumArtistSort,
  psTrackPlain,
  psFeaturedArtist,
  psRatingSecond,
};
// This compares the last position only: a row added without its enumerator stops the build, but
// two rows swapped in one of the lists still compile and would put values under the wrong
// placeholder.
static_assert(psRatingSecond == kPlaceholders.size() - 1);

// The placeholders of the track texts and the facade properties that fill them.
struct TTrackText
{
  const char *Placeholder;
  QString (TVXAAudioFile::*Get)() const;
};
// One row for each LUMORA_TRACK_TEXT entry of the table, even where its placeholder is an empty
// string; SetFieldValues skips those. It reads the first character to find out, so a placeholder
// must never be a null pointer.
constexpr TTrackText kTrackTexts[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, ...)                                                                            \
  {Placeholder, &TVXAAudioFile::Get##Property},
#include "core/TrackFieldTable.def"
};

const QString kFieldPrefix = QStringLiteral("FIELD_");

QString yearText(const TTagDateTime &Date) { return TVXAAudioFile::NumberText(Date.Year); }

// Channel-mode names by the format's table.
QString channelModeName(quint8 FileType, int Code)
{
  // The same code means different things by format: 1 is "Joint Stereo" for MPEG, "Stereo" for Ogg
  // Vorbis and "Mono" for the rest. A negative code or one past the end of the list gives
  // "Unknown".
  static const QStringList mpeg = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
  static const QStringList ogg = {"Unknown", "Stereo", "Joint Stereo"};
  static const QStringList other = {"Unknown", "Mono", "Stereo"};
  const QStringList &names = FileType == aftMPEG ? mpeg : FileType == aftOggVorbis ? ogg : other;
  return Code >= 0 && Code < names.size() ? names.at(Code) : QStringLiteral("Unknown");
}

// A missing attribute is an error and throws, while one that is present but empty is returned as
// empty text. Callers rely on this to tell a damaged template from a blank prefix or suffix.
QString attribute(const TFRWXmlElement &Element, const char *Name)
{
  const QString name = QLatin1String(Name);
  if (!Element.Attributes.hasAttribute(name))
    throw EFRWTemplate(QStringLiteral("The element \"%1\" of the template has no attribute \"%2\"")
                           .arg(Element.Name, name)
                           .toStdString());
  return Element.Attributes.value(name).toString();
}

// Spaces around the number are accepted; an empty text, a fraction or a value beyond 32 bits
// throws.
qint32 intAttribute(const TFRWXmlElement &Element, const char *Name)
{
  bool ok = false;
  const qint32 value = attribute(Element, Name).trimmed().toInt(&ok);
  if (!ok)
    throw EFRWTemplate(QStringLiteral("The attribute \"%1\" of the element \"%2\" is not a whole number")
                           .arg(QLatin1String(Name), Element.Name)
                           .toStdString());
  return value;
}

// Fields of one pattern up to the first one without a name. File fields take their name from
// "description" where it is given; folder levels use "name" only.
TFRW_NodeInfo readFields(const TFRWXmlElement &Pattern, bool FileField, const char *PaddingAttribute, int FixedPadding,
                         bool PadFlag)
{
  TFRW_NodeInfo fields;
  for (const TFRWXmlElement &child : Pattern.Children) {
    if (fields.size() >= kFRWMaxFields)
      break;
    TFRW_Field field;
    // A "description" that is present but empty still wins over "name", so it gives an empty name
    // and ends the list below.
    field.Name = FileField && child.Attributes.hasAttribute(QStringLiteral("description"))
                     ? child.Attributes.value(QStringLiteral("description")).toString()
                     : attribute(child, "name");
    field.Prefix = attribute(child, "prefix");
    field.Suffix = attribute(child, "suffix");
    field.EmptyText = attribute(child, "emptytext");
    field.LimitLength = intAttribute(child, "limitlength");
    // Without a padding attribute, as in version 1.0, the same FixedPadding goes to all fields of
    // the pattern.
    field.PaddingLength = PaddingAttribute ? intAttribute(child, PaddingAttribute) : FixedPadding;
    // Pad is set for versions 1.0 and 2.0 alone, whose callers pass PadFlag as true. The parser's
    // output pads by PaddingLength and not by this flag.
    field.Pad = PadFlag && (PaddingAttribute ? field.PaddingLength != 0 : FixedPadding == 1);
    // The test comes after all attributes are read, so even the nameless field that ends the list
    // must carry them, or the read throws.
    if (field.Name.isEmpty())
      break;
    fields.append(field);
  }
  return fields;
}

// Levels are taken in document order until one has no usable field; later levels are then ignored
// even if they have some. The limit counts the levels already in Template, which is why the
// merging readers pass an empty one.
void readLevels(TFRW_Template &Template, const TFRWXmlElement &DirFields, const char *PaddingAttribute,
                int FixedPadding, bool PadFlag)
{
  for (const TFRWXmlElement &level : DirFields.Children) {
    if (Template.DirFields.size() >= kFRWMaxLevels)
      break;
    const TFRW_NodeInfo fields = readFields(level, false, PaddingAttribute, FixedPadding, PadFlag);
    if (fields.isEmpty())
      break;
    Template.DirFields.append(fields);
  }
}

// The options of versions 2.0 and 2.5: only the mode and the destination count.
void readModeAndDestination(TFRW_Template &Template, const QString &Name, const QString &Value)
{
  // The numbers 1 and 2 are swapped between file and memory: "1" in the file is RenameMode 2 and
  // "2" is RenameMode 1. FileBytes swaps them back, so both places must change together. Any other
  // value leaves the mode as it was.
  if (Name == QLatin1String("rename_mode")) {
    if (Value == QLatin1String("0"))
      Template.RenameMode = 0;
    else if (Value == QLatin1String("1"))
      Template.RenameMode = 2;
    else if (Value == QLatin1String("2"))
      Template.RenameMode = 1;
  } else if (Name == QLatin1String("destination_dir")) {
    Template.DestinationDir = TFRW_TemplateHandling::ExpandRootFolderToken(Value);
  }
}

// All six texts go into one arg call, which fills the markers in a single pass. With chained calls
// a prefix such as "%3" would itself be taken for a marker and replaced.
QString fieldLine(const TFRW_Field &Field)
{
  const auto enc = [](const QString &Text) { return TVXAClassHelper::XMLEncode(Text); };
  return QStringLiteral("<field name=\"%1\" prefix=\"%2\" suffix=\"%3\" emptytext=\"%4\" limitlength=\"%5\" "
                        "paddinglength=\"%6\"/>")
      .arg(enc(Field.Name), enc(Field.Prefix), enc(Field.Suffix), enc(Field.EmptyText),
           enc(QString::number(Field.LimitLength)), enc(QString::number(Field.PaddingLength)));
}

// Empty when there is no global object. Callers must test for that, since QDir takes an empty path
// as the current directory.
QString renameTemplateFolder()
{
  TL2Global *global = L2Global();
  return global ? global->GetFileRenameTemplateFolder() : QString();
}

} // namespace

// ---- XML elements

const TFRWXmlElement *TFRWXmlElement::FindFirst(const QString &ElementName) const
{
  // The search includes the element itself and goes depth first, so the first match in document
  // order wins at whatever depth. The pointer leads into this tree and is valid only while the
  // tree lives and its Children stay unchanged.
  if (Name == ElementName)
    return this;
  for (const TFRWXmlElement &child : Children)
    if (const TFRWXmlElement *found = child.FindFirst(ElementName))
      return found;
  return nullptr;
}

TFRWXmlElement TFRWXmlElement::ReadFile(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFRWTemplate(QStringLiteral("The file %1 cannot be read").arg(FileName).toStdString());
  QXmlStreamReader reader(&file);
  // Holds the elements that are open at this point of the file, outermost first. An element moves
  // into its parent's Children when its end tag is read, by which time its own children are
  // complete. Text between tags is not kept.
  std::vector<TFRWXmlElement> stack;
  TFRWXmlElement root;
  bool haveRoot = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::DTD:
      // A document type declaration is where a file can define entities of its own. With it
      // refused, only the predefined ones and character references get expanded.
      throw EFRWTemplate(QStringLiteral("The file %1 holds a document type declaration").arg(FileName).toStdString());
    case QXmlStreamReader::StartElement: {
      TFRWXmlElement element;
      element.Name = reader.name().toString();
      element.Attributes = reader.attributes();
      stack.push_back(std::move(element));
      break;
    }
    case QXmlStreamReader::EndElement: {
      TFRWXmlElement done = std::move(stack.back());
      stack.pop_back();
      if (stack.empty()) {
        root = std::move(done);
        haveRoot = true;
      } else {
        stack.back().Children.push_back(std::move(done));
      }
      break;
    }
    default: break;
    }
  }
  // The loop also ends on a parse error, perhaps after the root was already complete, for example
  // with stray text behind it. So the error is tested as well as the missing root, and no partial
  // tree is returned.
  if (reader.hasError() || !haveRoot)
    throw EFRWTemplate(QStringLiteral("The file %1 is not a well-formed XML file: %2")
                           .arg(FileName, reader.errorString())
                           .toStdString());
  return root;
}

// ---- Templates

QString TFRW_TemplateHandling::ExpandRootFolderToken(const QString &Text)
{
  // The token counts only when it is the whole text, in any letter case: "%lmm_root%" becomes the
  // music folder, while "%LMM_ROOT%/Jazz" comes back unchanged. A template that is loaded and
  // saved again therefore holds the folder itself and not the token.
  if (Text.compare(QLatin1String("%LMM_ROOT%"), Qt::CaseInsensitive) == 0)
    return TVXAClassHelper::GetDefaultMusicFolder();
  return Text;
}

void TFRW_TemplateHandling::LoadFromFile(const QString &FileName)
{
  // A missing file is no error and leaves the current template as it is. Once the file exists the
  // old template is cleared before reading, so an exception below does not bring it back.
  if (!QFileInfo::exists(FileName))
    return;
  Clear();
  const TFRWXmlElement root = TFRWXmlElement::ReadFile(FileName);
  if (root.Attributes.value(QStringLiteral("id")) != QLatin1String(kTemplateId))
    throw EFRWTemplate("Invalid Template ID");
  Template.Name = UnescapeXMLAttribute(attribute(root, "name"));
  // Without a version the layout of the fields is unknown, so only the name is taken over.
  if (!root.Attributes.hasAttribute(QStringLiteral("version")))
    return;
  Template.Version = root.Attributes.value(QStringLiteral("version")).toString();
  const TFRWXmlElement *options = root.FindFirst(QStringLiteral("options"));
  const TFRWXmlElement *fileFields = root.FindFirst(QStringLiteral("filefields"));
  const TFRWXmlElement *dirFields = root.FindFirst(QStringLiteral("dirfields"));

  if (Template.Version == QLatin1String("1.0")) {
    // Version 1.0 has one padding switch for the whole template. It is collected here and passed
    // on after the loop, so "pad_numbers" may stand anywhere among the options. With 1, track "7"
    // later comes out as "07".
    int pad = 0;
    if (options) {
      for (const TFRWXmlElement &option : options->Children) {
        const QString name = attribute(option, "name");
        const QString value = attribute(option, "value");
        if (name == QLatin1String("pad_numbers")) {
          pad = value != QLatin1String("0") ? 1 : 0;
        } else if (name == QLatin1String("use_folders")) {
          Template.UseFolders = value != QLatin1String("0");
        } else if (name == QLatin1String("copy_method")) {
          // Value "1" becomes mode 2 or 0 depending on UseFolders, so "use_folders" takes part in
          // the choice only if it stands before "copy_method" in the file.
          if (value == QLatin1String("0"))
            Template.RenameMode = 1;
          else if (value == QLatin1String("1"))
            Template.RenameMode = Template.UseFolders ? 2 : 0;
        } else {
          readModeAndDestination(Template, name, value);
        }
      }
    }
    if (fileFields)
      Template.FileFields = readFields(*fileFields, true, nullptr, pad, true);
    if (dirFields)
      ReadDirFields(*dirFields, pad);
    return;
  }
  const bool v20 = Template.Version == QLatin1String("2.0");
  // A version that is not known here raises no error: the template keeps its name and version but
  // gets no fields, levels or options from the file.
  if (!v20 && Template.Version != QLatin1String("2.5"))
    return;
  // Both attributes fill PaddingLength. A 2.0 field with padzero "1" thus gets length 1 and is
  // saved in the 2.5 form as paddinglength "1" with the same effect.
  const char *padding = v20 ? "padzero" : "paddinglength";
  if (fileFields)
    Template.FileFields = readFields(*fileFields, true, padding, 0, v20);
  if (dirFields)
    readLevels(Template, *dirFields, padding, 0, v20);
  if (options)
    for (const TFRWXmlElement &option : options->Children)
      readModeAndDestination(Template, attribute(option, "name"), attribute(option, "value"));
}

// Reads the levels into an empty template first, so a throw for a bad attribute leaves Template
// untouched and the level limit counts the levels of this node alone.
void TFRW_TemplateHandling::ReadDirFields(const TFRWXmlElement &Node, int Padding)
{
  TFRW_Template read;
  readLevels(read, Node, nullptr, Padding, true);
  mergeDirFields(read);
}

void TFRW_TemplateHandling::ReadDirFieldsWithPadding(const TFRWXmlElement &Node)
{
  TFRW_Template read;
  readLevels(read, Node, "paddinglength", 0, false);
  mergeDirFields(read);
}

void TFRW_TemplateHandling::mergeDirFields(const TFRW_Template &Read)
{
  // Levels are replaced by position and the surplus is appended; existing levels beyond those read
  // stay. With three levels present and two read, the first two are replaced and the third
  // remains.
  for (qsizetype i = 0; i < Read.DirFields.size(); ++i) {
    if (i < Template.DirFields.size())
      Template.DirFields[i] = Read.DirFields.at(i);
    else
      Template.DirFields.append(Read.DirFields.at(i));
  }
}

// SkipLevel counts from 0 and leaves out that one level without changing the template. A number
// that is no level, such as -1, leaves out none.
QStringList TFRW_TemplateHandling::dirFieldLines(int SkipLevel) const
{
  QStringList lines{QStringLiteral("<dirfields>")};
  for (qsizetype level = 0; level < Template.DirFields.size(); ++level) {
    if (level == SkipLevel)
      continue;
    lines << QStringLiteral("<dir>");
    for (const TFRW_Field &field : Template.DirFields.at(level))
      lines << fieldLine(field);
    lines << QStringLiteral("</dir>");
  }
  lines << QStringLiteral("</dirfields>");
  return lines;
}

void TFRW_TemplateHandling::GetDirFieldsXML(int SkipLevel, QString &Text) const
{
  Text = dirFieldLines(SkipLevel).join(QLatin1String(kCRLF)) + QLatin1String(kCRLF);
}

QByteArray TFRW_TemplateHandling::FileBytes(int SkipLevel) const
{
  const QString name = EscapeXMLAttribute(Template.Name);
  const QString destination = EscapeXMLAttribute(Template.DestinationDir);
  // The file says ISO-8859-1 as it always has; a name or destination beyond Latin-1 is written
  // as UTF-8 and declared so, instead of losing its characters.
  const auto fitsLatin1 = [](const QString &Text) {
    return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
  };
  // The same flag chooses the declared encoding and the conversion of the bytes at the end. The
  // two must agree, or a reader would decode the file wrongly.
  const bool latin1 = fitsLatin1(name) && fitsLatin1(destination);
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
               .arg(latin1 ? QStringLiteral("ISO-8859-1") : QStringLiteral("UTF-8"))
        << QStringLiteral("<template id=\"%1\" name=\"%2\" version=\"%3\">")
               .arg(QLatin1String(kTemplateId), name, QStringLiteral("2.5"))
        << QStringLiteral("<filefields>");
  for (const TFRW_Field &field : Template.FileFields)
    lines << fieldLine(field);
  lines << QStringLiteral("</filefields>");
  lines << dirFieldLines(SkipLevel);
  // The reverse of the swap in readModeAndDestination; modes other than 1 and 2 are written as
  // "0".
  const QString mode = Template.RenameMode == 1   ? QStringLiteral("2")
                       : Template.RenameMode == 2 ? QStringLiteral("1")
                                                  : QStringLiteral("0");
  lines << QStringLiteral("<options>")
        << QStringLiteral("<option name=\"%1\" value=\"%2\"/>").arg(QStringLiteral("destination_dir"), destination)
        << QStringLiteral("<option name=\"%1\" value=\"%2\"/>").arg(QStringLiteral("rename_mode"), mode)
        << QStringLiteral("</options>") << QStringLiteral("</template>");
  const QString text = lines.join(QLatin1String(kCRLF)) + QLatin1String(kCRLF);
  return latin1 ? text.toLatin1() : text.toUtf8();
}

bool TFRW_TemplateHandling::SaveToFile(const QString &FileName, int SkipLevel, QString *Error) const
{
  // Only the last part of FileName is used: a folder in it is dropped and the file goes into the
  // rename template folder. The test for the ending is case-sensitive, so "My Names" becomes "My
  // Names.xml".
  QString name = QFileInfo(FileName).fileName();
  if (!name.endsWith(QLatin1String(".xml")))
    name += QStringLiteral(".xml");
  const QString folder = renameTemplateFolder();
  const QString target = QDir(folder).absoluteFilePath(name);
  // The empty folder is tested first, because target would then point into the current directory.
  // The folder is created if needed before the file is written. Error is set on failure only, so a
  // caller must go by the return value.
  if (folder.isEmpty() || !QDir().mkpath(folder) || !LumoraFileOps::ReplaceFileContents(target, FileBytes(SkipLevel))) {
    if (Error)
      *Error = QStringLiteral("The template %1 could not be written").arg(target);
    return false;
  }
  return true;
}

// ---- Parser

TFRWParserObject::TFRWParserObject()
{
  // Display names come from the translation, and templates store fields by display name. A field
  // is therefore found only if its stored name equals the present text for that placeholder.
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  FFields.reserve(kPlaceholders.size());
  for (const TPlaceholderInfo &info : kPlaceholders) {
    AddField(info.Literal ? QString::fromLatin1(info.Literal) : engine.GetFRWString(info.TextIndex),
             QString::fromLatin1(info.Placeholder));
    FFields.back().TextIndex = info.TextIndex;
  }
}

// New fields go to the end, which keeps the positions of the built-in ones equal to
// TPlaceholderSlot. ApplyFields looks for placeholders only where "FIELD_" stands, so one with
// another beginning would never be replaced.
void TFRWParserObject::AddField(const QString &DisplayName, const QString &Placeholder)
{
  TFRWField field;
  field.DisplayName = DisplayName;
  field.Placeholder = Placeholder;
  FFields.push_back(field);
}

// LimitLength and PaddingLength stay from the previous file; the Build methods set them again for
// each field they use before any text is put out.
void TFRWParserObject::ResetValues()
{
  for (TFRWField &field : FFields) {
    field.Value.clear();
    field.EmptyText.clear();
  }
}

// The match is exact and case-sensitive, unlike the one in ApplyFields, and the first of several
// equal placeholders is returned.
int TFRWParserObject::indexOf(const QString &Placeholder) const
{
  for (std::size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i].Placeholder == Placeholder)
      return int(i);
  return -1;
}

void TFRWParserObject::SetFieldValue(const QString &Placeholder, const QString &Value)
{
  if (const int i = indexOf(Placeholder); i >= 0)
    FFields[std::size_t(i)].Value = Value;
}

// The options belong to the placeholder and not to the template's field, so a later call for the
// same placeholder replaces the earlier ones. An unknown or empty placeholder is ignored.
void TFRWParserObject::SetFieldOptions(const QString &Placeholder, qint32 LimitLength, const QString &EmptyText,
                                       qint32 PaddingLength)
{
  if (const int i = indexOf(Placeholder); i >= 0) {
    TFRWField &field = FFields[std::size_t(i)];
    field.LimitLength = LimitLength;
    field.EmptyText = EmptyText;
    field.PaddingLength = PaddingLength;
  }
}

// An unknown name gives an empty string, on which the Build methods leave the field out together
// with its prefix and suffix.
QString TFRWParserObject::GetPlaceholder(const QString &DisplayName) const
{
  for (const TFRWField &field : FFields)
    if (field.DisplayName == DisplayName)
      return field.Placeholder;
  return {};
}

QString TFRWParserObject::GetDisplayName(const QString &Placeholder) const
{
  const int i = indexOf(Placeholder);
  return i < 0 ? QString() : FFields[std::size_t(i)].DisplayName;
}

// The value without limit or padding, or the field's EmptyText when there is no value.
QString TFRWParserObject::GetFieldText(const QString &Placeholder) const
{
  const int i = indexOf(Placeholder);
  if (i < 0)
    return {};
  const TFRWField &field = FFields[std::size_t(i)];
  return field.Value.isEmpty() ? field.EmptyText : field.Value;
}

bool TFRWParserObject::IsNumericField(const QString &Placeholder) const
{
  for (const TPlaceholderInfo &info : kPlaceholders)
    if (Placeholder == QLatin1String(info.Placeholder))
      return info.Numeric;
  return false;
}

bool TFRWParserObject::IsFieldPresent(const QString &Placeholder) const
{
  // EmptyText counts as presence, so SetFieldOptions must run before this test. For the four track
  // and disc numbers "0" and "00" mean that nothing is known: a track "0" is left out with its
  // prefix and suffix. The iterator is not among them.
  const QString text = GetFieldText(Placeholder);
  if (Placeholder == QLatin1String("FIELD_CURRENT_TRACK") || Placeholder == QLatin1String("FIELD_TOTAL_TRACKS") ||
      Placeholder == QLatin1String("FIELD_CURRENT_CD") || Placeholder == QLatin1String("FIELD_TOTAL_CDS"))
    return !text.isEmpty() && text != QLatin1String("0") && text != QLatin1String("00");
  return !text.isEmpty();
}

QString TFRWParserObject::output(const TFRWField &Field) const
{
  // The replacement for an empty value is put out as it stands, neither cut nor padded.
  if (Field.Value.isEmpty())
    return Field.EmptyText;
  QString text = Field.Value;
  if (Field.LimitLength != 0 && Field.LimitLength < text.size())
    text.truncate(Field.LimitLength);
  // Zeros are added until the text is one character longer than PaddingLength: with 1, "7" becomes
  // "07" and "12" stays; with 2, "7" becomes "007" and "12" becomes "012". Whether to pad is
  // decided by the length of the full value, but the zeros go before the text already cut by
  // LimitLength.
  if (Field.PaddingLength != 0 && IsNumericField(Field.Placeholder) && Field.PaddingLength >= Field.Value.size())
    while (text.size() <= Field.PaddingLength)
      text.prepend(QLatin1Char('0'));
  return text;
}

QString TFRWParserObject::ApplyFields(const QString &Text) const
{
  QString result;
  result.reserve(Text.size() + 32);
  qsizetype i = 0;
  while (i < Text.size()) {
    // Testing the common prefix first spares a search through all fields at each character. Letter
    // case is ignored, so "field_title_main" is replaced too.
    if (QStringView(Text).mid(i, kFieldPrefix.size()).compare(kFieldPrefix, Qt::CaseInsensitive) == 0) {
      // The longest placeholder that stands here; the first entry of that placeholder answers.
      const TFRWField *match = nullptr;
      for (const TFRWField &field : FFields) {
        if ((!match || field.Placeholder.size() > match->Placeholder.size()) &&
            QStringView(Text).mid(i, field.Placeholder.size()).compare(field.Placeholder, Qt::CaseInsensitive) == 0)
          match = &field;
      }
      if (match) {
        // The value goes straight to the result and the scan continues behind the placeholder. A
        // title that itself contains "FIELD_COMMENT" therefore stays as it is.
        result += output(*match);
        i += match->Placeholder.size();
        continue;
      }
    }
    // Text that begins like a placeholder but matches none is copied character by character.
    result += Text.at(i);
    ++i;
  }
  return result;
}

// ---- Parse object

TParseObject::TParseObject()
{
  if (TL2Global *global = L2Global())
    FAlbumArtistFromDatabase = global->Settings().GetReadAlbumArtistFromDatabase();
  // The order of day, month and year is read once here, so that SetFieldValues need not build a
  // TDateClass for each file.
  FDateOrder = TDateClass().Order;
}

// The lists are cleared before the folder is known, so without a folder no old replacements stay
// in force.
void TParseObject::LoadCharacterReplacements()
{
  const QString folder = renameTemplateFolder();
  FromTexts.clear();
  ToTexts.clear();
  if (!folder.isEmpty())
    LoadCharacterReplacements(QDir(folder).absoluteFilePath(QStringLiteral("CharacterReplacement.xml")));
}

void TParseObject::LoadCharacterReplacements(const QString &FileName)
{
  FromTexts.clear();
  ToTexts.clear();
  if (!QFileInfo::exists(FileName))
    return;
  TFRWXmlElement root;
  try {
    root = TFRWXmlElement::ReadFile(FileName);
  } catch (const EFRWTemplate &) {
    // An unreadable or malformed file counts like a missing one: naming goes on without
    // replacements.
    return;
  }
  if (root.Attributes.value(QStringLiteral("id")) != QLatin1String(kReplacementsId) ||
      root.Attributes.value(QStringLiteral("version")) != QLatin1String("1.0"))
    return;
  const TFRWXmlElement *characters = root.FindFirst(QStringLiteral("characters"));
  if (!characters)
    return;
  // The pairs are collected locally and stored only after the last entry. An entry without one of
  // its two attributes throws and leaves the member lists empty, never with half of the pairs.
  QStringList from, to;
  for (const TFRWXmlElement &entry : characters->Children) {
    from << UnescapeXMLAttribute(attribute(entry, "original"));
    to << UnescapeXMLAttribute(attribute(entry, "replacement"));
  }
  FromTexts = from;
  ToTexts = to;
}

// Must run before SetFieldValues whenever the template changes, since the flags set here decide
// whether the album artist is looked up and the file date read. Prefixes and suffixes are searched
// as well, because ApplyFields also replaces placeholders typed there.
void TParseObject::PrepareFor(const TFRW_Template &Template)
{
  QStringList used;
  const auto add = [&](const TFRW_NodeInfo &Fields) {
    for (const TFRW_Field &field : Fields)
      used << FParser.GetPlaceholder(field.Name) << field.Prefix << field.Suffix;
  };
  add(Template.FileFields);
  for (const TFRW_NodeInfo &level : Template.DirFields)
    add(level);
  const QString text = used.join(QLatin1Char(' '));
  // Two tests are needed, as FIELD_OPTIMAL_ALBUM_ARTIST does not contain the text
  // FIELD_ALBUM_ARTIST.
  FNeedsAlbumArtist = text.contains(QLatin1String("FIELD_ALBUM_ARTIST"), Qt::CaseInsensitive) ||
                      text.contains(QLatin1String("FIELD_OPTIMAL_ALBUM_ARTIST"), Qt::CaseInsensitive);
  FNeedsFileDate = text.contains(QLatin1String("FIELD_FILE_DATE"), Qt::CaseInsensitive);
}

void TParseObject::SetFieldValues(const TVXAAudioFile &File, const QString &FileName, int Iterator)
{
  // Clears the values of the previous file, so a value that is not set below cannot carry over.
  // The track texts are filled first and the slots after them, so where both fill the same
  // placeholder the slot's value stands.
  FParser.ResetValues();
  const TVXAAbstractFile &stream = File.GetStreamInfo();
  const auto set = [this](TPlaceholderSlot Slot, const QString &Value) { FParser.SetValueAt(Slot, Value); };
  // The track texts as the file's tag holds them; the numbers, years, sorted names and what the
  // stream or the collection tells follow.
  for (const TTrackText &text : kTrackTexts)
    if (*text.Placeholder)
      FParser.SetFieldValue(QLatin1String(text.Placeholder), (File.*text.Get)());
  set(psBitrate, QString::number(stream.Bitrate));
  set(psEncodingType, stream.IsVBR() ? QStringLiteral("VBR") : QStringLiteral("CBR"));
  set(psFileName, QFileInfo(FileName).completeBaseName());
  set(psFrequency, QString::number(stream.Frequency));
  set(psSongLength, FormatSongLength(stream.SongLength, false));
  set(psArtist, File.GetArtist());
  set(psArtistSort, File.GetArtistSortOrderOrArtist());
  set(psTitleSort, File.GetTitleSortOrderOrTitle());
  set(psComment, File.GetComment());
  set(psOriginalYear, yearText(File.GetOriginalReleaseYear()));
  set(psAlbumSort, File.GetAlbumSortOrderOrAlbum());
  set(psTrack, TVXAAudioFile::NumberText(File.GetTrackNumber()));
  set(psTotalTracks, TVXAAudioFile::NumberText(File.GetTrackCount()));
  set(psDisc, TVXAAudioFile::NumberText(File.GetDiscNumber()));
  set(psTotalDiscs, TVXAAudioFile::NumberText(File.GetDiscCount()));
  set(psRecordingYear, yearText(File.GetRecordingYear()));
  set(psReleaseYear, yearText(File.GetReleaseYear()));
  set(psBPM, File.GetBPM());
  // The clamp comes before the narrowing to a byte; otherwise 256 would wrap round to 0. The
  // result counts in half steps: 7 is shown further down as 3.5, with the decimal sign of the
  // default locale.
  const int rating = TVXAClassHelper::ByteToRatingValue(quint8(std::clamp(File.GetRating(), 0, 255)));
  set(psRatingText, rating < FRatings.Count() ? FRatings.GetText(rating) : QString());
  set(psIterator, TVXAAudioFile::NumberText(Iterator));
  // A type beyond the end of the list gives an empty text instead of reading past it.
  const int releaseType = File.GetReleaseType();
  set(psReleaseType, releaseType < FReleaseTypes.Count() ? FReleaseTypes.GetText(releaseType) : QString());
  set(psQualityText, TQualityTypeFields::GetQualityText(File.GetQuality(), true));
  set(psRatingValue, QLocale().toString(rating / 2.0, 'g', 15));
  set(psOriginalFileName, File.GetOriginalFilename());
  set(psEncoder, stream.Encoder);
  set(psChannels, channelModeName(File.GetFileTypeFromExtension(FileName), stream.Channels));
  set(psFormat, stream.GetFormatName());
  // Saves asking the file system for each file when no field shows the date; the value then stays
  // empty.
  if (FNeedsFileDate)
    set(psFileDate, FormatFileDate(FileName, FDateOrder));
  set(psFileSize, QString::number(stream.Size));
  // With this setting both album artist placeholders get the text from AlbumArtistOfFile, and the
  // tag is not used as a fallback. The text is empty if no function is set or PrepareFor found
  // neither placeholder in the template.
  if (FAlbumArtistFromDatabase) {
    const QString albumArtist = AlbumArtistOfFile && FNeedsAlbumArtist ? AlbumArtistOfFile(FileName) : QString();
    set(psAlbumArtist, albumArtist);
    set(psOptimalAlbumArtist, albumArtist);
  } else {
    set(psAlbumArtist, File.GetAlbumArtist());
    set(psOptimalAlbumArtist, File.GetAlbumArtistOrArtist());
  }
  set(psTrackPlain, TVXAAudioFile::NumberText(File.GetTrackNumber()));
}

QString TParseObject::ReplaceCharacters(const QString &Text) const
{
  QString result = Text;
  // Replacements run one after another on the same text, so their order counts: with "a" to "b"
  // followed by "b" to "c", an "a" ends as "c". An empty original is skipped, because Qt would
  // insert the replacement between all characters.
  for (qsizetype i = 0; i < FromTexts.size() && i < ToTexts.size(); ++i)
    if (!FromTexts.at(i).isEmpty())
      result.replace(FromTexts.at(i), ToTexts.at(i), Qt::CaseInsensitive);
  return result;
}

// Control characters are dropped and the nine reserved characters become "_". As this includes the
// slashes, an artist "AC/DC" gives "AC_DC" and not two folder levels.
QString TParseObject::SafeNameText(const QString &Text)
{
  QString result;
  result.reserve(Text.size());
  for (const QChar c : Text) {
    if (c.unicode() < 32)
      continue;
    result += QStringView(u"\\/:*?\"<>|").contains(c) ? QChar(u'_') : c;
  }
  return result;
}

QString TParseObject::Substitute(const QString &Text) const
{
  // The order matters: the user's replacements see the original characters, so a rule for ":"
  // works before it would become "_", and reserved characters that a replacement brings in are
  // still caught at the end.
  return SafeNameText(ReplaceCharacters(FParser.ApplyFields(Text)));
}

QString TParseObject::TrimTrailingDots(const QString &Text)
{
  QString result = Text;
  while (result.endsWith(QLatin1Char('.')))
    result.chop(1);
  return result.trimmed();
}

QString TParseObject::BuildFileName(const TFRW_Template &Template)
{
  if (Template.FileFields.isEmpty())
    return {};
  QString text;
  for (const TFRW_Field &field : Template.FileFields) {
    const QString placeholder = FParser.GetPlaceholder(field.Name);
    FParser.SetFieldOptions(placeholder, field.LimitLength, field.EmptyText, field.PaddingLength);
    if (!placeholder.isEmpty() && FParser.IsFieldPresent(placeholder))
      text += field.Prefix + placeholder + field.Suffix;
  }
  // Trimming happens while the values are still placeholders, so it removes spaces that the outer
  // prefix and suffix bring, but not those inside a value. All fields are replaced in one go here.
  return Substitute(text.trimmed());
}

QString TParseObject::BuildFolderPath(const TFRW_Template &Template)
{
  QString path;
  for (const TFRW_NodeInfo &level : Template.DirFields) {
    QString text;
    for (const TFRW_Field &field : level) {
      const QString placeholder = FParser.GetPlaceholder(field.Name);
      FParser.SetFieldOptions(placeholder, field.LimitLength, field.EmptyText, field.PaddingLength);
      // Each field is replaced at once, so the options set just above apply even if a later field
      // uses the same placeholder with others.
      if (!placeholder.isEmpty() && FParser.IsFieldPresent(placeholder))
        text += Substitute(field.Prefix + placeholder + field.Suffix);
    }
    // Trimming the dots also refuses the levels "." and "..".
    text = TrimTrailingDots(text);
    // A level that comes out empty is left out and its successor moves up, so no double slash
    // arises. Levels "Rock" and "1999" give "Rock/1999/"; without any level the path is empty.
    if (!text.isEmpty())
      path += text + QLatin1Char('/');
  }
  return path;
}

// ---- Formats

QString FormatSongLength(int Seconds, bool WithHours)
{
  // A colon is reserved in file names and SafeNameText would make it "_"; with the dot a length of
  // "3:45" reads "3.45".
  return SecondsToTimeString(Seconds, WithHours).replace(QLatin1Char(':'), QLatin1Char('.'));
}

QString FormatFileDate(const QString &FileName) { return FormatFileDate(FileName, TDateClass().Order); }

QString FormatFileDate(const QString &FileName, const QString &DateOrder)
{
  // A file that does not exist has no valid time, which gives an empty text.
  const QDateTime time = QFileInfo(FileName).lastModified();
  if (!time.isValid())
    return {};
  QString order;
  // Puts a hyphen between the letters of the order: "DMY" becomes "D-M-Y", which the replacements
  // below turn into, say, "31-12-2024". The inserted digits contain no letters, so one replacement
  // cannot disturb the next.
  for (const QChar letter : DateOrder) {
    if (!order.isEmpty())
      order += QLatin1Char('-');
    order += letter;
  }
  const QDate date = time.date();
  const auto pad = [](int Value, int Width) { return QStringLiteral("%1").arg(Value, Width, 10, QLatin1Char('0')); };
  order.replace(QLatin1Char('Y'), pad(date.year(), 4));
  order.replace(QLatin1Char('M'), pad(date.month(), 2));
  order.replace(QLatin1Char('D'), pad(date.day(), 2));
  const QTime clock = time.time();
  // The colons stay in the text returned here; in a built name Substitute replaces them, by "_"
  // unless the user has a rule for ":".
  return order + QStringLiteral(" %1:%2:%3").arg(pad(clock.hour(), 2), pad(clock.minute(), 2), pad(clock.second(), 2));
}
