/*
 * Reads a report template into a tree of nodes and turns stored values into the text and file
 * links that a report shows. The constructor reads and parses the file at once, so a finished
 * object already has its tree, its counters and the answer to whether the template is linear.
 * SetOutputFile then decides where files go: with an output file, pictures and resources are
 * placed in folders beside it and linked relatively; without one, the resources and temp folders
 * are used directly. Undefined commands and loop fields are recorded while parsing goes on.
 */
#include "management/reports/ReportTemplateParserUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "tags/id3v2frames/VXAAudioFileID3v2FramesUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagIteratorUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <iterator>

namespace {

// A name's code is its place in the table plus 1, which leaves 0 for no loop field.
constexpr const char *kLoopFieldNames[] = {
#define LUMORA_REPORT_LOOP_NAME(Name) #Name,
    LUMORA_REPORT_LOOP_FIELDS(LUMORA_REPORT_LOOP_NAME)
#undef LUMORA_REPORT_LOOP_NAME
};
// This compares the counts only; the names must also stand in the order of their codes.
static_assert(std::size(kLoopFieldNames) == rlfCount - 1);

constexpr const char *kFieldTokenNames[] = {
#define LUMORA_REPORT_TOKEN_NAME(Name) #Name,
    LUMORA_REPORT_FIELD_TOKENS(LUMORA_REPORT_TOKEN_NAME)
#undef LUMORA_REPORT_TOKEN_NAME
};
static_assert(std::size(kFieldTokenNames) == rftCount - 1);

struct TCommandName
{
  const char *Name;
  quint8 Kind;
};
// The names are lowercase because tagName lowercases the text they are compared with. A kind of 0
// cannot be used here, since commandKind returns 0 for an unknown name.
constexpr TCommandName kCommands[] = {{"repeat_begin", rnkRepeatBegin},
                                      {"repeat_end", rnkRepeatEnd},
                                      {"if_begin", rnkIfBegin},
                                      {"else", rnkElse},
                                      {"if_end", rnkIfEnd},
                                      {"charset", rnkCharset}};

struct TFormatIcon
{
  const char *Extensions;
  const char *Icon;
};
// GetFormatIcon splits the extensions at single spaces and compares whole words, so each one needs
// its dot and lowercase letters.
constexpr TFormatIcon kFormatIcons[] = {{".mp3 .mp2", "mp3.gif"},
                                        {".ogg", "ogg16.gif"},
                                        {".flac .fla", "flac.gif"},
                                        {".mpc .mp+", "mpc16.gif"},
                                        {".wma", "wma16.gif"},
                                        {".ape", "monkey16.gif"},
                                        {".aac .m4a .mp4 .m4p .m4b", "m4a.gif"},
                                        {".cda", "cda.gif"},
                                        {".wav .wave", "wav.gif"}};

// The parser counts on these lengths: the brace stands 5 characters into the opening mark, the
// command starts after 6, and the closing mark takes 5. Without the space, "<!--{" does not open a
// command.
constexpr char kCommandOpen[] = "<!-- {";
constexpr char kCommandClose[] = "} -->";

// The comparison heeds letter case, so callers pass lowercase names. Codes are quint8, which
// limits a table to 255 names.
template <size_t N> quint8 codeOf(const char *const (&Names)[N], const QString &Name)
{
  for (size_t i = 0; i < N; ++i)
    if (Name == QLatin1String(Names[i]))
      return quint8(i + 1);
  return 0;
}

// The name of a tag: its text up to the first "(", trimmed and lowercased.
QString tagName(const QString &Text)
{
  const qsizetype open = Text.indexOf(QLatin1Char('('));
  return (open < 0 ? Text : Text.left(open)).trimmed().toLower();
}

quint8 commandKind(const QString &Name)
{
  for (const TCommandName &command : kCommands)
    if (Name == QLatin1String(command.Name))
      return command.Kind;
  return 0;
}

quint8 loopFieldCode(const QString &Name)
{
  // The loop over file names is written like its field token.
  if (Name == QLatin1String("file_name"))
    return rlf_filename;
  return codeOf(kLoopFieldNames, Name);
}

// The arguments between the first "(" and the last ")", at most three: text after a third comma
// belongs to the third. Nothing when there is no ")" after the "(" or nothing between them.
QStringList tagArguments(const QString &Text)
{
  // From "repeat_begin(Files, file_name, desc)" come "Files", "file_name" and "desc"; from
  // "(a,b,c,d)" come "a", "b" and "c,d".
  const qsizetype open = Text.indexOf(QLatin1Char('('));
  const qsizetype close = Text.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close <= open + 1)
    return {};
  QStringList parts = Text.mid(open + 1, close - open - 1).split(QLatin1Char(','));
  while (parts.size() > 3)
    parts[2] += QLatin1Char(',') + parts.takeAt(3);
  for (QString &part : parts)
    part = part.trimmed();
  return parts;
}

// The entry of Folder whose name matches Name, letter case aside; the exact spelling first.
QString findEntryIgnoringCase(const QString &Folder, const QString &Name)
{
  // The name is simply appended, so Folder must end with a slash.
  if (QFileInfo::exists(Folder + Name))
    return Name;
  const QStringList entries = QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString &entry : entries)
    if (entry.compare(Name, Qt::CaseInsensitive) == 0)
      return entry;
  return QString();
}

// The relative name as it is spelled below Folder ("tags/x.gif" finds "Tags/x.gif"), or empty.
QString resolveBelow(const QString &Folder, const QString &RelativeName)
{
  QString base = LumoraPaths::WithSlash(Folder);
  QStringList spelled;
  // Each part is looked up in the folder found for the part before it, so folder names may differ
  // in letter case too. One part without a match, or an empty part, makes the whole name fail.
  for (const QString &part : RelativeName.split(QLatin1Char('/'))) {
    const QString entry = findEntryIgnoringCase(base, part);
    if (entry.isEmpty())
      return QString();
    spelled << entry;
    base += entry + QLatin1Char('/');
  }
  return spelled.join(QLatin1Char('/'));
}

} // namespace

// ============================================================================ text

QStringList ReadReportTemplateLines(const QByteArray &Data)
{
  // A stateless decoder also reports a character cut off at the end of the data. One error
  // anywhere makes the whole file read as ANSI text, so the two encodings are not mixed within a
  // template.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(Data);
  if (utf8.hasError())
    text = AnsiCodec::ToUnicode(Data);
  // A byte order mark left here would become part of the first line.
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n'))
      continue;
    lines << text.mid(start, i - start);
    // CR and LF together are one line end; without this step, each such pair would add an empty
    // line.
    if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
      ++i;
    start = i + 1;
  }
  // Only text after the last line end makes a further line: "a\r\nb\n" gives "a" and "b", and
  // empty data gives no lines.
  if (start < text.size())
    lines << text.mid(start);
  return lines;
}

// ============================================================================ tree

TReportNode *TReportNode::Add(quint8 NodeKind)
{
  // The parent owns the node. The returned pointer stays good while siblings are added, because a
  // growing list moves the owning pointers and not the nodes.
  auto node = std::make_unique<TReportNode>();
  node->Kind = NodeKind;
  node->Parent = this;
  Children.push_back(std::move(node));
  return Children.back().get();
}

// ============================================================================ parser

TAbstractHTMLTemplateParser::TAbstractHTMLTemplateParser(const QString &TemplateFileName, QWidget *Host,
                                                         const TReportFolders &Folders)
    : FTemplateFileName(TemplateFileName), FFolders(Folders), FTree(std::make_unique<TReportNode>())
{
  Q_UNUSED(Host);
  // Folders given by the caller win; the application's folders fill in only those left empty.
  if (FFolders.Resources.isEmpty() && L2Global())
    FFolders.Resources = L2Global()->GetReportWizardResourcesFolder();
  if (FFolders.Temp.isEmpty() && L2Global())
    FFolders.Temp = L2Global()->GetTempFolder();
  FFolders.Resources = LumoraPaths::WithSlash(FFolders.Resources);
  FFolders.Temp = LumoraPaths::WithSlash(FFolders.Temp);
  QFile file(TemplateFileName);
  // The exception ends the construction, so no parser without a parsed template comes into being.
  if (!file.open(QIODevice::ReadOnly))
    throw EReportTemplateError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(TemplateFileName, file.errorString()).toStdString());
  parse(ReadReportTemplateLines(file.readAll()));
}

TAbstractHTMLTemplateParser::~TAbstractHTMLTemplateParser() = default;

// The reverse of codeOf: code 1 gives the first name, while 0 and codes past the end give an empty
// string instead of a null pointer.
const char *TAbstractHTMLTemplateParser::LoopFieldName(quint8 Code)
{
  return Code > 0 && Code < rlfCount ? kLoopFieldNames[Code - 1] : "";
}

const char *TAbstractHTMLTemplateParser::FieldTokenName(quint8 Code)
{
  return Code > 0 && Code < rftCount ? kFieldTokenNames[Code - 1] : "";
}

// Loops whose names differ only in letter case share one counter.
void TAbstractHTMLTemplateParser::addCounter(const QString &Name)
{
  if (!FindCounter(Name))
    FCounters.push_back({Name, 0, 0});
}

// A tag with only a name loops over tracks, ascending. An unknown loop field is recorded as an
// error and leaves rlfNone in the node. A third argument other than "desc" means ascending.
void TAbstractHTMLTemplateParser::parseArguments(TReportNode &Node, const QString &Text)
{
  const QStringList arguments = tagArguments(Text);
  Node.Name = arguments.value(0);
  Node.LoopField = rlf_track;
  Node.Ascending = true;
  if (arguments.size() >= 2 && !arguments.at(1).isEmpty()) {
    const QString field = arguments.at(1).toLower();
    Node.LoopField = loopFieldCode(field);
    if (Node.LoopField == rlfNone)
      addError(QStringLiteral("Undefined LoopField"), QStringLiteral("The LoopField #%1# is undefined").arg(field));
  }
  if (arguments.size() >= 3)
    Node.Ascending = arguments.at(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) != 0;
}

// Builds the tree in one pass. Here group is the node that receives children, and text is the node
// that collects plain lines. The entries of a text node are later joined with line breaks, so each
// entry must stand for one stretch of a line. Text that was scanned but belongs to no tag
// therefore waits in pending and is joined to what follows it, instead of becoming an entry of its
// own.
void TAbstractHTMLTemplateParser::parse(const QStringList &Lines)
{
  TReportNode *group = FTree.get();
  TReportNode *text = group->Add(rnkText);
  QString pending;
  int openRepeats = 0;
  const auto appendLine = [&](const QString &Line) { text->Lines << Line; };

  for (QString line : Lines) {
    if (line.isEmpty()) {
      appendLine(QString());
      continue;
    }
    while (!line.isEmpty()) {
      const qsizetype open = line.indexOf(QLatin1String(kCommandOpen));
      const qsizetype close = line.indexOf(QLatin1String(kCommandClose));
      const qsizetype brace = line.indexOf(QLatin1Char('{'));
      const qsizetype closeBrace = line.indexOf(QLatin1Char('}'));
      // The first brace of the remaining line must be the command's own. If a field token stands
      // before the command, the token is handled first and the command on a later turn.
      if (open >= 0 && close >= 0 && brace == open + 5) {
        const qsizetype from = open + 6;
        // A closing mark found before the opening one gives an empty name, which is treated as an
        // unknown command.
        const QString commandText = close >= from ? line.mid(from, close - from).trimmed() : QString();
        const QString name = tagName(commandText);
        const quint8 kind = commandKind(name);
        if (kind == 0) {
          addError(QStringLiteral("Undefined Command"), QStringLiteral("The Command #%1# is undefined").arg(name));
          // An unknown command stays in the report as written, and the scan goes on behind it.
          pending += line.left(close + 5);
          line = line.mid(close + 5);
          continue;
        }
        // The entry is added even when it is empty. If the command starts a line, the empty entry
        // carries the line break after the previous line.
        appendLine(pending + line.left(open));
        pending.clear();
        line = line.mid(close + 5);
        TReportNode *node = group->Add(kind);
        if (commandText.contains(QLatin1Char('(')))
          parseArguments(*node, commandText);
        TReportNode *next = group;
        // End commands leave no node in the tree. The new node has to be removed before anything
        // else is added, while it is still the last child.
        const auto removeNode = [group] { group->Children.pop_back(); };
        switch (kind) {
        case rnkRepeatBegin:
          addCounter(node->Name);
          ++openRepeats;
          next = node;
          break;
        case rnkRepeatEnd:
          removeNode();
          // An end without an open repeat is ignored and the current group stays open.
          if (openRepeats > 0) {
            --openRepeats;
            next = group->Parent ? group->Parent : group;
          }
          break;
        case rnkIfBegin:
        // An else becomes a child of the group it stands in, normally its if node, and takes the
        // nodes that follow.
        case rnkElse: next = node; break;
        case rnkIfEnd:
          removeNode();
          if (group->Parent) {
            // With an else open, the if node is one level up, so closing the pair climbs two
            // levels: from the else to the if, then to the if's parent.
            if (group->Kind == rnkElse)
              group = group->Parent;
            next = group->Parent ? group->Parent : group;
          }
          break;
        default: // charset stays as a leaf
          break;
        }
        group = next;
        text = group->Add(rnkText);
        // Keeps the line break behind a tag that ends its line. If the next line is "abc", the
        // node holds "" and "abc", which join to a break followed by "abc"; with "abc" alone the
        // break would be lost.
        if (line.isEmpty())
          appendLine(QString());
        continue;
      }
      // Without both braces the rest of the line is plain text, so a token cannot run over a line
      // end.
      if (brace < 0 || closeBrace < 0) {
        appendLine(pending + line);
        pending.clear();
        line.clear();
        continue;
      }
      // In "} {x}" the first closing brace stands before the opening one. The token is then empty,
      // the text up to that brace goes to pending, and the next turn finds "{x}".
      const QString token = closeBrace > brace ? line.mid(brace + 1, closeBrace - brace - 1).trimmed() : QString();
      const quint8 field = codeOf(kFieldTokenNames, tagName(token));
      // Braces around an unknown name are ordinary text, such as a style rule "{color:red}", and
      // pass through without an error.
      if (field == rftNone) {
        pending += line.left(closeBrace + 1);
        line = line.mid(closeBrace + 1);
        continue;
      }
      appendLine(pending + line.left(brace));
      pending.clear();
      line = line.mid(closeBrace + 1);
      // A field token is a text node with a FieldId and no lines; its first argument is kept in
      // Name.
      TReportNode *node = group->Add(rnkText);
      node->FieldId = field;
      if (token.contains(QLatin1Char('(')))
        node->Name = tagArguments(token).value(0);
      text = group->Add(rnkText);
      if (line.isEmpty())
        appendLine(QString());
    }
    // The line ended in text that was passed over, which now becomes one entry.
    if (!pending.isEmpty()) {
      appendLine(pending);
      pending.clear();
    }
  }
  // Nodes without entries were placed only to receive text. A node holding an empty string is
  // kept, because it can stand for a line break.
  removeEmptyTextNodes(*FTree);
  FIsLinear = computeLinear(*FTree);
}

void TAbstractHTMLTemplateParser::removeEmptyTextNodes(TReportNode &Node)
{
  auto &children = Node.Children;
  for (auto it = children.begin(); it != children.end();) {
    TReportNode &child = **it;
    if (child.Kind == rnkText && child.FieldId == rftNone && child.Lines.isEmpty()) {
      // erase gives the position of the next child, so the iterator must not be advanced here as
      // well.
      it = children.erase(it);
      continue;
    }
    removeEmptyTextNodes(child);
    ++it;
  }
}

// Linear means that no node has more than one repeat block among its direct children. A repeat
// nested in a repeat is linear; two repeats side by side under one node are not, since the first
// would use up the rows that the second needs.
bool TAbstractHTMLTemplateParser::computeLinear(const TReportNode &Node)
{
  int repeats = 0;
  for (const auto &child : Node.Children) {
    if (child->Kind == rnkRepeatBegin && ++repeats > 1)
      return false;
    if (child->IsGroup() && !computeLinear(*child))
      return false;
  }
  return true;
}

// ============================================================================ counters

TCounterItem *TAbstractHTMLTemplateParser::FindCounter(const QString &Name)
{
  // The result points into FCounters, so it must not be kept across a call of addCounter, which
  // can move the entries.
  for (TCounterItem &counter : FCounters)
    if (counter.Name.compare(Name, Qt::CaseInsensitive) == 0)
      return &counter;
  return nullptr;
}

qint32 TAbstractHTMLTemplateParser::GetCounterValue(const QString &Name)
{
  const TCounterItem *counter = FindCounter(Name);
  return counter ? counter->Count : 0;
}

qint32 TAbstractHTMLTemplateParser::GetCounterTotal(const QString &Name)
{
  const TCounterItem *counter = FindCounter(Name);
  return counter ? counter->Total : 0;
}

// ============================================================================ folders and files

void TAbstractHTMLTemplateParser::SetOutputFile(const QString &FileName)
{
  // The folders take the file name up to its first dot: "Rock.2.html" gives "Rock Images/" and
  // "Rock Resources/". Call this before rendering, because an empty FOutputFolder means that there
  // is no output file.
  const QFileInfo info(FileName);
  QString name = info.fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0)
    name.truncate(dot);
  const QString folder = LumoraPaths::WithSlash(info.absolutePath());
  FImagesFolder = folder + name + QStringLiteral(" Images/");
  FResourcesFolder = folder + name + QStringLiteral(" Resources/");
  FOutputFolder = folder;
  // Only the images folder is made here; GetResourcePath makes the resources folder when it first
  // copies a file.
  QDir().mkpath(FImagesFolder);
}

// Empty, "." and ".." parts are dropped, not resolved: "..\a//b" becomes "a/b", and "a/../b"
// becomes "a/b" too. The result has no leading slash and can be appended to a folder.
QString TAbstractHTMLTemplateParser::NameBelowFolder(const QString &Name)
{
  QStringList parts;
  for (const QString &part : QString(Name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'))) {
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
      continue;
    parts << part;
  }
  return parts.join(QLatin1Char('/'));
}

bool TAbstractHTMLTemplateParser::IsInsideFolder(const QString &Path, const QString &Folder)
{
  // The slash at the end keeps "/a/bc" from counting as inside "/a/b". The folder itself does not
  // count as inside either.
  const QString folder = LumoraPaths::WithSlash(QDir::cleanPath(QFileInfo(Folder).absoluteFilePath()));
  const QString path = QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
  return path.startsWith(folder) && path.size() > folder.size();
}

QString TAbstractHTMLTemplateParser::pictureFolder() const
{
  return FOutputFolder.isEmpty() ? FFolders.Temp : FImagesFolder;
}

// Files below the output folder get relative links, so the report can be moved together with its
// folders. Other paths stay whole.
QString TAbstractHTMLTemplateParser::reportPath(const QString &Path) const
{
  QString result = Path;
  if (!FOutputFolder.isEmpty() && result.startsWith(FOutputFolder))
    result = result.mid(FOutputFolder.size());
  return result.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString TAbstractHTMLTemplateParser::GetResourcePath(const QString &RelativeName)
{
  const QString name = NameBelowFolder(RelativeName);
  const QString spelled = name.isEmpty() ? QString() : resolveBelow(FFolders.Resources, name);
  const QString source = FFolders.Resources + (spelled.isEmpty() ? name : spelled);
  // Without an output file, or when the name does not lead to an existing file, the caller gets
  // the path in the resources folder and nothing is copied.
  if (FOutputFolder.isEmpty() || spelled.isEmpty() || !QFileInfo(source).isFile())
    return source;
  const QString target = FResourcesFolder + spelled;
  if (!IsInsideFolder(target, FResourcesFolder))
    return source;
  // A resource used many times in a report is copied once; a file already there is kept.
  if (!QFileInfo::exists(target)) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    LumoraFileOps::CopyNoReplace(source, target);
  }
  return reportPath(target);
}

// Every step that fails, from a missing file to a picture that cannot be saved, leads to the
// placeholder image at the end.
QString TAbstractHTMLTemplateParser::GetTagPicture(const QString &FileName, const QString &PictureType)
{
  const QString folder = pictureFolder();
  if (QFileInfo(FileName).isFile()) {
    TVXAAudioFile audio;
    if (audio.LoadFromFile(FileName)) {
      if (TID3v2TagIterator *tag = audio.GetID3v2Iterator()) {
        const int index = tag->FindPictureByType(GetPictureTypeIndex(PictureType));
        if (const TVXAID3v2AttachedPictureField *picture = index >= 0 ? tag->GetPicture(index) : nullptr) {
          QDir().mkpath(folder);
          QString saved;
          if (picture->SaveToFile(folder, index, false, QString(), saved)) {
            // The saved name comes back from SaveToFile, so it is checked before it is linked. A
            // file outside the picture folder is removed and the placeholder is used.
            if (IsInsideFolder(saved, folder))
              return reportPath(saved);
            QFile::remove(saved);
          }
        }
      }
    }
  }
  return GetResourcePath(QLatin1String(kNoAlbumImage));
}

// A missing file and one that cannot be loaded both give empty lyrics.
QString TAbstractHTMLTemplateParser::ReadLyrics(const QString &FileName) const
{
  if (!QFileInfo(FileName).isFile())
    return QString();
  TVXAAudioFile audio;
  if (!audio.LoadFromFile(FileName))
    return QString();
  return audio.GetLyrics();
}

// ============================================================================ value modes

QString TAbstractHTMLTemplateParser::FormatRating(const QString &Value, const QString &Mode)
{
  bool ok = false;
  const int stored = Value.trimmed().toInt(&ok);
  // Text that is not a number from 0 to 255 counts as 0, which also keeps the cast to quint8 from
  // wrapping. The result n counts half stars.
  const int n = ok && stored >= 0 && stored <= 255 ? TVXAClassHelper::ByteToRatingValue(quint8(stored)) : 0;
  if (Mode.isEmpty()) {
    // Half stars: "n.5" with the locale's decimal point.
    return n % 2 == 0 ? QString::number(n / 2) : QString::number(n / 2) + FDecimalPoint + QLatin1Char('5');
  }
  const QString mode = Mode.toLower();
  // The image and the caption are chosen by half stars, not by the stored byte: n = 7 takes
  // "Rating/rating7.gif" and entry 7 of the captions.
  const QString resource = QStringLiteral("Rating/rating%1.gif").arg(n);
  if (mode == QLatin1String("image"))
    return imageTag(GetResourcePath(resource));
  if (mode == QLatin1String("imagename"))
    return GetResourcePath(resource);
  if (mode == QLatin1String("description"))
    return n < FRatingFields.Count() ? FRatingFields.GetText(n) : QString();
  // An unknown mode falls back to the number: 7 gives 3.5 with FDecimalPoint, 8 gives 4.
  QString number = QString::number(n / 2.0);
  return number.replace(QLatin1Char('.'), FDecimalPoint);
}

namespace {

// A stored code and its caption; a value that is not a code of the list has none.
QString caption(const TValueList &List, const QString &Value)
{
  bool ok = false;
  const int code = Value.trimmed().toInt(&ok);
  return ok && code >= 0 && code < List.Count() ? List.GetText(code) : QString();
}

} // namespace

// The image name takes the value as stored, while the caption needs a whole number within the list
// and is empty otherwise. An empty or unknown mode returns the value unchanged.
QString TAbstractHTMLTemplateParser::FormatQuality(const QString &Value, const QString &Mode)
{
  const QString mode = Mode.toLower();
  const QString resource = QStringLiteral("Quality/quality%1.gif").arg(Value);
  if (mode == QLatin1String("image"))
    return imageTag(GetResourcePath(resource));
  if (mode == QLatin1String("imagename"))
    return GetResourcePath(resource);
  if (mode == QLatin1String("description"))
    return caption(FQualityFields, Value);
  return Value;
}

QString TAbstractHTMLTemplateParser::FormatReleaseType(const QString &Value, const QString &Mode)
{
  const QString mode = Mode.toLower();
  const QString resource = QStringLiteral("ReleaseType/rt%1.gif").arg(Value);
  if (mode == QLatin1String("image"))
    return imageTag(GetResourcePath(resource));
  if (mode == QLatin1String("imagename"))
    return GetResourcePath(resource);
  // A value outside the list of captions gives empty text here, not the stored value.
  if (mode == QLatin1String("description"))
    return caption(FReleaseTypeFields, Value);
  return Value;
}

QString TAbstractHTMLTemplateParser::GetFormatIcon(const QString &FileName)
{
  const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
  // A dot before the last slash belongs to a folder name, so "a.b/song" has no extension and no
  // icon.
  if (dot < 0 || dot < slash)
    return QString();
  const QString extension = FileName.mid(dot).toLower();
  // Whole words are compared, so ".mp" does not match ".mp3".
  for (const TFormatIcon &icon : kFormatIcons)
    if (QString::fromLatin1(icon.Extensions).split(QLatin1Char(' ')).contains(extension))
      return QString::fromLatin1(icon.Icon);
  return QString();
}

QString TAbstractHTMLTemplateParser::FormatFileType(const QString &FileName, const QString &Mode)
{
  const QString mode = Mode.toLower();
  const QString resource = QStringLiteral("Tags/") + GetFormatIcon(FileName);
  if (mode == QLatin1String("image"))
    return imageTag(GetResourcePath(resource));
  if (mode == QLatin1String("imagename"))
    return GetResourcePath(resource);
  // An empty or unknown mode gives the name of the audio format instead of an image.
  return TVXAClassHelper::GetAudioFormatName(FileName);
}

// Accepts a caption from the list or its number. Empty, unknown and out-of-range input falls back
// to the front cover, so the result can be used as a type without a further check.
int TAbstractHTMLTemplateParser::GetPictureTypeIndex(const QString &Text) const
{
  constexpr int kFrontCover = 3;
  int index = -1;
  for (int i = 0; i < FPictureTypes.Count(); ++i)
    if (FPictureTypes.GetText(i).compare(Text.trimmed(), Qt::CaseInsensitive) == 0) {
      index = i;
      break;
    }
  if (index < 0) {
    bool ok = false;
    index = Text.trimmed().toInt(&ok);
    // A failed conversion returns 0, which would otherwise be taken for the first picture type.
    if (!ok)
      index = -1;
  }
  return index < 0 || index >= FPictureTypes.Count() ? kFrontCover : index;
}
