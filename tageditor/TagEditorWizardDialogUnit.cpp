/*
 * Runs a dialog that steps through a list of audio files and lets the user edit the tags of each
 * on a page built from an XML layout. loadPage turns the tag into one text per field code, shows
 * it as the reference for changes and lays values saved earlier over it. SaveCurrentPage collects
 * changed and locked fields into FPending, and writePendingTags puts them into pending tag files
 * beside the audio file, which is not written here. Finish carries the pending tags into the
 * collection in one transaction, while reject deletes them. Actions and toggles have to exist
 * before BuildFromTemplate runs, because the controls and the first page load use them.
 */
#include "tageditor/TagEditorWizardDialogUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "tageditor/AutoTrackNumberFormUnit.h"
#include "tagtools/FN2TFrameUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "tagtools/BPMCounterToolBaseFormUnit.h"
#include "tageditor/DTETemplateUnit.h"
#include "tageditor/DTETemplateManagerUnit.h"
#include "tageditor/TagEditorAdjustTemplateFormUnit.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "platform/FileOps.h"
#include "tageditor/FieldNameTranslatorUnit.h"
#include "tageditor/TagApplyGuardsUnit.h"
#include "tags/TagLibrarySettings.h"
#include "tags/id3v2/VXAAudioFileID3v2FramesUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagIteratorUnit.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "tageditor/VXAButtonEditUnit.h"
#include "tageditor/VXACombo.h"
#include "tageditor/VXACommentUnit.h"
#include "tageditor/VXAGenre.h"
#include "tageditor/VXAMemoUnit.h"
#include "tageditor/VXAPictureListUnit.h"
#include "tageditor/VXAComboButtonUnit.h"
#include "tageditor/VXAIPLEditUnit.h"
#include "tageditor/VXAImageComboUnit.h"
#include "tageditor/VXATXXXListUnit.h"
#include "tageditor/IPLMCLEditFormUnit.h"
#include "audiofile/mp3tools/BPMDetectUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "platform/Paths.h"
#include "tageditor/VXASpeedButtonMaskEdit.h"
#include "tageditor/VXASpeedButtonSpin.h"
#include "tageditor/VXATrack.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/JobListUnit.h"
#include "ui/look/ProgramPicturesUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/progress/JobListUnit.h"
#include "audiofile/AbstractPlayerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QSaveFile>
#include <QStringDecoder>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QShortcut>
#include <QKeySequence>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <cmath>

namespace TagEditorDialog {

using TGetter = QString (TVXAAudioFile::*)() const;
using TSetter = void (TVXAAudioFile::*)(const QString &);

// Ties a field code to a getter and setter of TVXAAudioFile as member pointers, so storedValue and
// applyValue handle plain text fields without a branch for each. The call needs an object:
// (Audio.*access->Get)().
struct TFieldAccess
{
  const char *Code;
  TGetter Get;
  TSetter Set;
};

// Builds both member pointers from one property name, so a row cannot read one property and write
// another. A row works only for a property whose getter returns a QString and whose setter takes
// one; numbers and dates have tables of their own below.
#define LUMORA_TE_FIELD(Code, Name) {Code, &TVXAAudioFile::Get##Name, &TVXAAudioFile::Set##Name}
// The text fields of the layout templates and the facade properties they read and write.
const TFieldAccess kFieldAccess[] = {
  LUMORA_TE_FIELD("TMART", Artist),
  LUMORA_TE_FIELD("TART", Artist),
  LUMORA_TE_FIELD("TITL", Title),
  LUMORA_TE_FIELD("TALB", Album),
  LUMORA_TE_FIELD("TGEN", Genre),
  LUMORA_TE_FIELD("TISRC", ISRC),
  LUMORA_TE_FIELD("TSUB", Subtitle),
  LUMORA_TE_FIELD("TREM", Remixer),
  LUMORA_TE_FIELD("TASO", AlbumSortOrder),
  LUMORA_TE_FIELD("TARSO", ArtistSortOrder),
  LUMORA_TE_FIELD("TTSO", TitleSortOrder),
  LUMORA_TE_FIELD("TAASO", AlbumArtistSortOrder),
  LUMORA_TE_FIELD("TBAND", BandOrchestra),
  LUMORA_TE_FIELD("TALBS", SetSubtitle),
  LUMORA_TE_FIELD("TMED", Media),
  LUMORA_TE_FIELD("TSST", EncoderSettings),
  LUMORA_TE_FIELD("TPRO", ProducedNotice),
  LUMORA_TE_FIELD("TCOM", Composer),
  LUMORA_TE_FIELD("TCONDU", Conductor),
  LUMORA_TE_FIELD("TCOP", Copyright),
  LUMORA_TE_FIELD("TENC", EncodedBy),
  LUMORA_TE_FIELD("TLYR", Lyricist),
  LUMORA_TE_FIELD("TMOO", Mood),
  LUMORA_TE_FIELD("TPUB", Publisher),
  LUMORA_TE_FIELD("TSTU", Studio),
  LUMORA_TE_FIELD("TLAN", Language),
  LUMORA_TE_FIELD("TIT1", ContentGroup),
  LUMORA_TE_FIELD("TALBART", AlbumArtist),
  LUMORA_TE_FIELD("TPARTOF", PartOfSeries),
  LUMORA_TE_FIELD("TPREF", Preference),
  LUMORA_TE_FIELD("TSIT", Situation),
  LUMORA_TE_FIELD("TEMP", Tempo),
  LUMORA_TE_FIELD("TCAT", CatalogNumber),
  LUMORA_TE_FIELD("TLYRI", Lyrics),
  LUMORA_TE_FIELD("TBIO", Biography),
  LUMORA_TE_FIELD("TGENCOM", Comment),
  LUMORA_TE_FIELD("TOAR", OriginalArtist),
  LUMORA_TE_FIELD("TOALB", OriginalAlbum),
  LUMORA_TE_FIELD("TOLY", OriginalLyricist),
  LUMORA_TE_FIELD("TOFN", OriginalFilename),
  LUMORA_TE_FIELD("TOWN", FileOwner),
  LUMORA_TE_FIELD("TBPM", BPM),
  LUMORA_TE_FIELD("TIPL", InvolvedPeople),
  LUMORA_TE_FIELD("TMCL", MusicianCredits),
  LUMORA_TE_FIELD("WOAR", ArtistURL),
  LUMORA_TE_FIELD("WOAF", AudioFileURL),
  LUMORA_TE_FIELD("WCOM", CommercialURL),
  LUMORA_TE_FIELD("WPUB", PublisherURL),
  LUMORA_TE_FIELD("WORS", RadioStationURL),
};
#undef LUMORA_TE_FIELD

// Linear search with an exact, case-sensitive match. Null means the code is no plain text field,
// and callers then go on to the number and date tables.
const TFieldAccess *accessOf(const QString &Code)
{
  for (const TFieldAccess &access : kFieldAccess)
    if (Code == QLatin1String(access.Code))
      return &access;
  return nullptr;
}

// A number and its total: the value the page keeps is "current/total", -1 for an empty part.
struct TNumberAccess
{
  // The two halves are read and written separately, but the page keeps them as one value under one
  // code. A change to the total therefore saves the current number along with it.
  const char *Code;
  int (TVXAAudioFile::*GetCurrent)() const;
  int (TVXAAudioFile::*GetTotal)() const;
  void (TVXAAudioFile::*SetCurrent)(int);
  void (TVXAAudioFile::*SetTotal)(int);
};

const TNumberAccess kNumberAccess[] = {
  {"TRCK", &TVXAAudioFile::GetTrackNumber, &TVXAAudioFile::GetTrackCount, &TVXAAudioFile::SetTrackNumber, &TVXAAudioFile::SetTrackCount},
  {"TCD", &TVXAAudioFile::GetDiscNumber, &TVXAAudioFile::GetDiscCount, &TVXAAudioFile::SetDiscNumber, &TVXAAudioFile::SetDiscCount},
};

// A date: the value the page keeps is "year/month/day", -1 for an empty year, "00" for no month
// or day.
struct TDateAccess
{
  const char *Code;
  TTagDateTime (TVXAAudioFile::*Get)() const;
  void (TVXAAudioFile::*Set)(const TTagDateTime &);
};

const TDateAccess kDateAccess[] = {
  {"TRECY", &TVXAAudioFile::GetRecordingYear, &TVXAAudioFile::SetRecordingYear},
  {"TRELY", &TVXAAudioFile::GetReleaseYear, &TVXAAudioFile::SetReleaseYear},
  {"TORGY", &TVXAAudioFile::GetOriginalReleaseYear, &TVXAAudioFile::SetOriginalReleaseYear},
};

// Works for a table of any length whose rows have a Code member; the array length is deduced from
// the argument. Like accessOf it returns a pointer into the static table, or null for a code the
// table lacks.
template <typename T, size_t N> const T *findAccess(const T (&Table)[N], const QString &Code)
{
  for (const T &access : Table)
    if (Code == QLatin1String(access.Code))
      return &access;
  return nullptr;
}

// Pads so that equal dates give equal texts: 7 becomes "07", while 0 and -1 both become "00".
// partNumber turns "00" back into -1.
QString twoDigits(int Number) { return Number > 0 ? QString::asprintf("%02d", Number) : QStringLiteral("00"); }

// Track 3 without a total gives "3/-1" and a file with no numbers gives "-1/-1". Zero and negative
// parts are folded into -1, so two ways of saying "none" do not compare as a change.
QString numberPair(int Current, int Total) { return QStringLiteral("%1/%2").arg(Current > 0 ? Current : -1).arg(Total > 0 ? Total : -1); }

// The parts of a kept value; missing parts read as empty.
QStringList valueParts(const QString &Value, int Count)
{
  // Guarantees at least Count entries, so callers may use at(0) to at(Count - 1) without a check:
  // "5" with Count 2 gives "5" and an empty text. Surplus parts stay in the list.
  QStringList parts = Value.split(QLatin1Char('/'));
  while (parts.size() < Count)
    parts << QString();
  return parts;
}

// Reads a part back as a positive number or -1: "07" gives 7, while "00", "-1", an empty text and
// "x" all give -1. Callers need no separate test for malformed input.
int partNumber(const QString &Part)
{
  bool ok = false;
  const int number = Part.toInt(&ok);
  return ok && number > 0 ? number : -1;
}

// Comment rows as the page keeps them: description and text split by a unit separator, rows by a
// record separator (neither is typed into a tag).
const QChar kCommentPart(0x1f), kCommentRow(0x1e);

// A row with empty description and empty text still becomes one separator character, so it
// survives the SkipEmptyParts in commentRowsOf. An empty result therefore means that there are no
// rows at all.
QString commentRows(const QList<QPair<QString, QString>> &Rows)
{
  QStringList rows;
  for (const auto &row : Rows)
    rows << row.first + kCommentPart + row.second;
  return rows.join(kCommentRow);
}

QList<QPair<QString, QString>> commentRowsOf(const QString &Value)
{
  QList<QPair<QString, QString>> rows;
  for (const QString &row : Value.split(kCommentRow, Qt::SkipEmptyParts)) {
    // The row is cut at the first separator, so a further one stays in the text. A row without a
    // separator is taken as text with an empty description rather than dropped.
    const qsizetype split = row.indexOf(kCommentPart);
    rows.append({split < 0 ? QString() : row.left(split), split < 0 ? row : row.mid(split + 1)});
  }
  return rows;
}

bool isCommentCode(const QString &Code) { return Code == QLatin1String("TCOMM"); }

bool isPictureCode(const QString &Code) { return Code == QLatin1String("TPIC"); }

bool isUserTextCode(const QString &Code) { return Code == QLatin1String("TMULTXXX"); }

bool isFileInfoCode(const QString &Code) { return Code == QLatin1String("TFDT"); }

// The coded fields and the position of their value in the field's list: the rating and the
// popularity as levels 0 to 10 of their stored bytes, the quality and the release type as codes.
bool isCodedCode(const QString &Code)
{
  // These four share the image combo control and are kept as plain integers in text form. The
  // codes have to be tested here before codedValue or applyCodedValue is called, as both treat
  // what they do not recognise as the release type.
  return Code == QLatin1String("TRAT") || Code == QLatin1String("TOBS") || Code == QLatin1String("TQUAL") ||
         Code == QLatin1String("TRTY");
}

// The clamp comes before the narrowing to quint8; without it a stored 256 would wrap to 0 and show
// as no rating. The last return stands for TRTY, so other codes must not reach this method.
int codedValue(const TVXAAudioFile &Audio, const QString &Code)
{
  if (Code == QLatin1String("TRAT"))
    return TVXAClassHelper::ByteToRatingValue(quint8(std::clamp(Audio.GetRating(), 0, 255)));
  if (Code == QLatin1String("TOBS"))
    return TVXAClassHelper::ByteToRatingValue(quint8(std::clamp(Audio.GetObscure(), 0, 255)));
  if (Code == QLatin1String("TQUAL"))
    return Audio.GetQuality();
  return Audio.GetReleaseType();
}

// The counterpart of codedValue. Rating and popularity go from level back to byte, and a negative
// quality or release type is stored as 0 instead of wrapping to a large number.
void applyCodedValue(TVXAAudioFile &Audio, const QString &Code, int Value)
{
  if (Code == QLatin1String("TRAT"))
    Audio.SetRating(TVXAClassHelper::RatingToByteValue(Value));
  else if (Code == QLatin1String("TOBS"))
    Audio.SetObscure(TVXAClassHelper::RatingToByteValue(Value));
  else if (Code == QLatin1String("TQUAL"))
    Audio.SetQuality(quint8(std::clamp(Value, 0, 255)));
  else
    Audio.SetReleaseType(std::max(0, Value));
}

// The user's own user-defined texts; the program's frames are fields of their own.
QString userTextRows(const TVXAAudioFile &Audio)
{
  // Frames whose description belongs to the program are left out here, and applyValue leaves them
  // alone as well. Showing them without that second rule, or the reverse, would let an edit of the
  // list delete them. A file without an ID3v2 iterator gives no rows.
  QList<QPair<QString, QString>> rows;
  if (const TID3v2TagIterator *tag = Audio.GetID3v2Iterator())
    for (int i = 0; i < tag->GetTXXXCount(); ++i)
      if (const TVXAID3v2TXXXWXXXField *frame = tag->GetTXXX(i);
          frame && !TVXAAudioFileHelper::IsOwnTXXXDescription(frame->Description))
        rows.append({frame->Description, frame->Content});
  return commentRows(rows);
}

// Picture rows as the page keeps them: type, description and file name split like the comments.
struct TPictureRow
{
  quint8 Type = 0;
  QString Description, FileName;
};

// Only the path of the image is kept, not its bytes, so the named file has to exist until
// applyValue has read it into a tag. A front cover is kept as "3", its description and its path
// with the unit separator between them.
QString pictureRows(const QList<TPictureRow> &Rows)
{
  QStringList rows;
  for (const TPictureRow &row : Rows)
    rows << QString::number(row.Type) + kCommentPart + row.Description + kCommentPart + row.FileName;
  return rows.join(kCommentRow);
}

// A row must split into exactly three parts, otherwise it is skipped. Descriptions and file names
// may therefore contain neither of the two separators.
QList<TPictureRow> pictureRowsOf(const QString &Value)
{
  QList<TPictureRow> rows;
  for (const QString &row : Value.split(kCommentRow, Qt::SkipEmptyParts)) {
    const QStringList parts = row.split(kCommentPart);
    if (parts.size() == 3)
      rows.append({quint8(parts.at(0).toUInt()), parts.at(1), parts.at(2)});
  }
  return rows;
}

// The formats whose tags keep pictures.
bool keepsPictures(const QString &FileName)
{
  // The format is judged by the file's name, not its content. loadPage uses the answer both to
  // enable the picture actions and to decide whether storedPictures is called, so a format added
  // here also has to be readable there.
  const TAudioFileType kind = TVXAAudioFile::FileTypeOfName(FileName);
  return kind == aftMPEG || kind == aftFLAC || kind == aftWMA || kind == aftMP4;
}

// Shows the rows in the list: the file's own as the reference, then the pictures ticked on the
// file before (carried into this one, so they count as a change), then a saved list instead.
void showPictures(TPictureContainer *Field, const QString &Stored, const std::optional<QString> &Pending)
{
  // The ticked rows are copied before anything is filled in, because filling starts by clearing
  // the list and the items would be gone.
  TVXAPictureList *list = Field->Pictures();
  QList<TPictureRow> carried;
  for (int i = 0; i < list->RowCount(); ++i)
    if (list->IsTicked(i))
      carried.append({list->Item(i)->PictureType, list->Item(i)->Description, list->Item(i)->FileName});
  const auto fill = [list](const QList<TPictureRow> &Rows) {
    list->Tree()->clear();
    for (const TPictureRow &row : Rows)
      list->AddPicture(row.Description, row.FileName, row.Type);
  };
  fill(pictureRowsOf(Stored));
  // Measured after the load: a file's own pictures are no change.
  list->TakeSnapshot();
  // A list saved for this file wins over pictures carried from the previous one. The saved list
  // was complete when it was kept, so adding the carried pictures again would double them.
  if (Pending) {
    fill(pictureRowsOf(*Pending));
  } else {
    // The tick is set again on the row just added, which is the last one, so the picture travels
    // on to the next file too. When AddPicture refuses a row nothing is ticked; otherwise the tick
    // would land on one of the file's own pictures.
    for (const TPictureRow &row : carried)
      if (list->AddPicture(row.Description, row.FileName, row.Type))
        list->SetTicked(list->RowCount() - 1, true);
  }
  list->SelectFirst();
  list->UpdateStateColor();
}

// The front cover first, the others in list order.
QList<TPictureRow> frontCoverFirst(QList<TPictureRow> Rows)
{
  // Moves just the first row of type 3 and then stops: types 4, 0, 3, 3 become 3, 4, 0, 3. The
  // list is taken by value, so the caller's order does not change.
  for (qsizetype i = 0; i < Rows.size(); ++i)
    if (Rows.at(i).Type == 3) {
      Rows.move(i, 0);
      break;
    }
  return Rows;
}

// The file's value of a field as the page keeps it.
// Where the page keeps the stored list of several artists beside the artist field's value.
const QString kArtistsCode = QStringLiteral("TMART+Artists");

// Gives the same text form that fieldValue produces from a control, so the two can be compared as
// strings. Codes it does not know, among them pictures and the file information panel, give an
// empty text; pictures come from storedPictures instead.
QString storedValue(const TVXAAudioFile &Audio, const QString &Code)
{
  if (isCommentCode(Code)) {
    // The user's own comment frames; those other programs keep their values in are fields of
    // their own.
    QList<QPair<QString, QString>> rows;
    // The iterator is used without a null check, so the test for an ID3v2 tag has to stay in front
    // of it. Non-native comments are skipped here and shown by the fields that own them.
    if (Audio.UsesID3v2Tag())
      for (int i = 0; i < Audio.GetID3v2Iterator()->GetCommentCount(); ++i)
        if (const TVXAID3v2CommentField *comment = Audio.GetID3v2Iterator()->GetComment(i); comment && comment->IsNative())
          rows.append({comment->Description, comment->Content});
    return commentRows(rows);
  }
  if (isUserTextCode(Code))
    return userTextRows(Audio);
  if (isCodedCode(Code))
    return QString::number(codedValue(Audio, Code));
  if (const TFieldAccess *access = accessOf(Code))
    return (Audio.*access->Get)();
  if (const TNumberAccess *access = findAccess(kNumberAccess, Code))
    return numberPair((Audio.*access->GetCurrent)(), (Audio.*access->GetTotal)());
  if (const TDateAccess *access = findAccess(kDateAccess, Code)) {
    // A date with year 1999 and month 3 but no day reads as "1999/03/00", and one without anything
    // as "-1/00/00".
    const TTagDateTime date = (Audio.*access->Get)();
    return QStringLiteral("%1/%2/%3").arg(date.Year > 0 ? date.Year : -1).arg(twoDigits(date.Month), twoDigits(date.Day));
  }
  return {};
}

// What the field shows, as the page keeps it.
QString fieldValue(const TAbstractContainer *Field)
{
  // The control's class decides the text form, tested from the special kinds to the general ones.
  // The BPM test stands before the one for spin fields, so a BPM box that is also a spin container
  // gives a plain number and not a date.
  if (auto *comments = dynamic_cast<const TCommentContainer *>(Field)) {
    QList<QPair<QString, QString>> rows;
    for (bool more = comments->Comments()->First(); more; more = comments->Comments()->Next())
      rows.append({comments->Comments()->CurrentDescription(), comments->Comments()->CurrentText()});
    return commentRows(rows);
  }
  if (auto *pictures = dynamic_cast<const TPictureContainer *>(Field)) {
    QList<TPictureRow> rows;
    for (int i = 0; i < pictures->Pictures()->RowCount(); ++i) {
      const TPictureTagItem *item = pictures->Pictures()->Item(i);
      rows.append({item->PictureType, item->Description, item->FileName});
    }
    return pictureRows(rows);
  }
  if (auto *texts = dynamic_cast<const TTXXXMultiContainer *>(Field)) {
    QList<QPair<QString, QString>> rows;
    for (bool more = texts->Texts()->First(); more; more = texts->Texts()->Next())
      rows.append({texts->Texts()->CurrentDescription(), texts->Texts()->CurrentText()});
    return commentRows(rows);
  }
  // The release type is kept by its code because the position in the list says nothing about it,
  // the other three by position. codedValue follows the same split; if the two disagreed, an
  // untouched field would be saved as another value.
  if (auto *coded = dynamic_cast<const TImageComboBoxContainer *>(Field))
    return QString::number(Field->Code == QLatin1String("TRTY") ? coded->GetSelectedCode() : coded->GetItemIndex());
  if (auto *mask = dynamic_cast<const TMaskEditContainer *>(Field))
    return mask->Edit()->EditText();
  if (dynamic_cast<const TBPMContainerEx *>(Field))
    return Field->GetText();
  if (auto *track = dynamic_cast<const TTrackContainer *>(Field))
    return numberPair(track->GetCurrent(), track->GetTotal());
  if (auto *date = dynamic_cast<const TSpinContainer *>(Field)) {
    // A year of 0 in the spin box means no year and is kept as -1. Blank month or day texts
    // convert to 0 and become "00", so 1999 with month "3" and no day gives "1999/03/00", the same
    // text storedValue builds.
    const int year = date->Spin()->Value();
    const QString month = date->GetMonth().trimmed(), day = date->GetDay().trimmed();
    return QStringLiteral("%1/%2/%3").arg(year > 0 ? year : -1).arg(twoDigits(month.toInt()), twoDigits(day.toInt()));
  }
  return Field->GetText();
}

// Writes a kept value into the file's tag.
void applyValue(TVXAAudioFile &Audio, const QString &Code, const QString &Value)
{
  if (isCommentCode(Code)) {
    // The list replaces the user's comment frames; the other programs' comment frames stay, and
    // the file's comment (what the collection shows) becomes the first row's text.
    const QList<QPair<QString, QString>> rows = commentRowsOf(Value);
    // Deleting first is what makes a removed row disappear from the tag; setting rows by
    // description alone would only add or overwrite. With no rows left the file's comment is
    // cleared too.
    Audio.DeleteComments(true);
    for (const auto &row : rows)
      Audio.SetCommentByDescription(row.first, row.second);
    Audio.SetComment(rows.isEmpty() ? QString() : rows.first().second);
    return;
  }
  if (isUserTextCode(Code)) {
    // The list replaces the user's own frames; the program's frames stay.
    if (const TID3v2TagIterator *tag = Audio.GetID3v2Iterator()) {
      // Descriptions are collected in a pass of their own, because deleting a frame while walking
      // the tag by index would shift the frames behind it and skip some.
      QStringList foreign;
      for (int i = 0; i < tag->GetTXXXCount(); ++i)
        if (const TVXAID3v2TXXXWXXXField *frame = tag->GetTXXX(i);
            frame && !TVXAAudioFileHelper::IsOwnTXXXDescription(frame->Description))
          foreign << frame->Description;
      for (const QString &description : foreign)
        Audio.DeleteUserText(description);
    }
    // A row the user gave one of the program's own descriptions is passed over, so the list cannot
    // overwrite a frame that it does not show.
    for (const auto &row : commentRowsOf(Value))
      if (!TVXAAudioFileHelper::IsOwnTXXXDescription(row.first))
        Audio.SetUserText(row.first, row.second);
    return;
  }
  if (isCodedCode(Code)) {
    applyCodedValue(Audio, Code, Value.toInt());
    return;
  }
  // An empty text here means one artist: SaveCurrentPage stores it whenever the artist field is
  // saved without several artists, which clears a list the file had before.
  if (Code == kArtistsCode) {
    Audio.SetMultipleArtists(Value);
    return;
  }
  if (isPictureCode(Code)) {
    // The list is what the tag holds, in its order with the front cover first.
    Audio.DeleteID3v2Pictures();
    // Each image is read from the path in its row, so the folder storedPictures made has to
    // outlive this call. Reordering is done on the copy written to the tag and does not show on
    // the page.
    for (const TPictureRow &row : frontCoverFirst(pictureRowsOf(Value)))
      Audio.SetID3v2PictureFromFile(row.Type, row.Description, row.FileName);
    return;
  }
  if (const TFieldAccess *access = accessOf(Code)) {
    (Audio.*access->Set)(Value);
  } else if (const TNumberAccess *access = findAccess(kNumberAccess, Code)) {
    // "3/-1" sets the number to 3 and the total to -1. Both setters run each time, so an emptied
    // part removes the old number from the tag.
    const QStringList parts = valueParts(Value, 2);
    (Audio.*access->SetCurrent)(partNumber(parts.at(0)));
    (Audio.*access->SetTotal)(partNumber(parts.at(1)));
  } else if (const TDateAccess *access = findAccess(kDateAccess, Code)) {
    const QStringList parts = valueParts(Value, 3);
    TTagDateTime date;
    date.Year = partNumber(parts.at(0));
    // A month or day without a year means nothing.
    if (date.Year > 0) {
      // The day depends on the month in the same way as the month on the year: "2004/00/15" is
      // written as the year 2004 alone, and "2004/05/15" in full.
      date.Month = partNumber(parts.at(1));
      date.Day = date.Month > 0 ? partNumber(parts.at(2)) : -1;
    }
    (Audio.*access->Set)(date);
  }
}

// Parts must have three entries, which valueParts(…, 3) guarantees. As reference, the year is
// loaded as shown value and reference at once; otherwise only the shown value changes, so the
// field reports a difference from the file. Both show a missing year as 0, and a date control
// without a month and day box is allowed.
void showDate(TSpinContainer *Date, const QStringList &Parts, bool AsReference)
{
  const int year = partNumber(Parts.at(0));
  const QString monthDay = Parts.at(1) + LocaleDateSeparator() + Parts.at(2);
  if (AsReference) {
    Date->Spin()->LoadValue(std::max(0, year), std::max(0, year));
    if (Date->MonthDayEdit) {
      // The file's own month and day are what later edits are measured against.
      Date->MonthDayEdit->LoadValue(monthDay);
      Date->MonthDayEdit->ResetState();
    }
  } else {
    Date->Spin()->SetValue(std::max(0, year));
    if (Date->MonthDayEdit)
      Date->MonthDayEdit->SetEditMaskText(monthDay);
  }
}

QString text(int Index) { return TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Tag Editor"), Index); }

// The program's layout template, repaired and brought up to date by the template manager; without
// one the built-in template is written as "dtegenerated.xml" and becomes the one in use.
std::unique_ptr<TXMLDTETemplateType> loadLayoutTemplate()
{
  // Any standard exception on the way, from an unwritable folder to a damaged template, is logged
  // and ends at the built-in text below. The editor can therefore open without a usable template
  // file, and also without L2Global.
  try {
    if (L2Global()) {
      QString file = L2Global()->Settings().GetDynamicLastTemplate();
      if (!QFileInfo::exists(file)) {
        file = L2Global()->GetTagEditorTemplateFolder() + QStringLiteral("dtegenerated.xml");
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!LumoraFileOps::ReplaceFileContents(file, BuiltinTemplateText(QStringLiteral("DTE/dtetemplate"))))
          throw std::runtime_error(QStringLiteral("%1 could not be written").arg(file).toStdString());
        // The setting is changed only after the file was written. A failed write throws before
        // this point and leaves the old setting in place, so the next start tries again.
        L2Global()->Settings().SetDynamicLastTemplate(file);
      }
      TDTETemplateManager::CheckTemplate(file);
      return TXMLDTETemplateType::Load(file);
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor template: ") + QString::fromUtf8(Error.what()), llWarning);
  }
  return TXMLDTETemplateType::LoadFromText(BuiltinTemplateText(QStringLiteral("DTE/dtetemplate")));
}

// The file's value, as the reference the field measures changes against.
void showComments(TCommentContainer *Comments, const QString &Value, bool AsReference)
{
  // With AsReference false the rows replace the shown ones but MarkLoaded is not called, so the
  // list is still measured against the file's rows. This needs showStored to have run for the same
  // file first.
  TVXAComment *list = Comments->Comments();
  list->Clear();
  if (AsReference)
    list->BeginLoad();
  for (const auto &row : commentRowsOf(Value))
    list->AddComment(row.first, row.second);
  if (AsReference)
    list->MarkLoaded();
  list->UpdateStateColor();
}

void showUserTexts(TTXXXMultiContainer *Texts, const QString &Value, bool AsReference)
{
  // Uses the same row format as the comments, so commentRowsOf splits both. MarkLoaded follows the
  // last AddItem; called earlier, the file's own rows would count as added by the user.
  TVXATXXXList *list = Texts->Texts();
  list->Clear();
  for (const auto &row : commentRowsOf(Value))
    list->AddItem(row.first, row.second);
  if (AsReference)
    list->MarkLoaded();
  list->SelectFirst();
  list->UpdateStateColor();
}

// Sets the shown value and the reference together, so a field just loaded counts as unmodified. It
// has to cover each control class that fieldValue reads, apart from pictures and the file panel,
// which loadPage handles itself. The final branch takes the remaining combo fields, including the
// artist.
void showStored(TAbstractContainer *Field, const QString &Stored)
{
  if (auto *comments = dynamic_cast<TCommentContainer *>(Field)) {
    showComments(comments, Stored, true);
    return;
  }
  if (auto *texts = dynamic_cast<TTXXXMultiContainer *>(Field)) {
    showUserTexts(texts, Stored, true);
    return;
  }
  if (auto *coded = dynamic_cast<TImageComboBoxContainer *>(Field)) {
    if (Field->Code == QLatin1String("TRTY"))
      coded->Combo()->LoadCode(Stored.toInt(), Stored.toInt());
    else
      coded->Combo()->LoadIndex(Stored.toInt(), Stored.toInt());
    return;
  }
  if (auto *bpm = dynamic_cast<TBPMContainerEx *>(Field)) {
    bpm->Spin()->LoadValue(Stored.toInt(), Stored.toInt());
    return;
  }
  if (auto *mask = dynamic_cast<TMaskEditContainer *>(Field)) {
    mask->Edit()->LoadValue(Stored);
    mask->Edit()->ResetState();
    return;
  }
  if (auto *web = dynamic_cast<TWEBContainer *>(Field)) {
    web->Edit()->LoadValue(Stored, Stored);
  } else if (auto *memo = dynamic_cast<TMemoContainer *>(Field)) {
    memo->Memo()->LoadValue(Stored, Stored);
  } else if (auto *genre = dynamic_cast<TGenreContainer *>(Field)) {
    genre->Genre()->LoadValue(Stored, Stored);
    genre->Genre()->UpdateStateColor();
  } else if (auto *track = dynamic_cast<TTrackContainer *>(Field)) {
    // The references are set first and the shown pair second. showPending uses LoadPair alone,
    // which leaves the file's numbers as what the field is compared with.
    const QStringList parts = valueParts(Stored, 2);
    track->Track()->LoadReferences(partNumber(parts.at(0)), partNumber(parts.at(1)));
    track->Track()->LoadPair(partNumber(parts.at(0)), partNumber(parts.at(1)));
  } else if (auto *date = dynamic_cast<TSpinContainer *>(Field)) {
    showDate(date, valueParts(Stored, 3), true);
  } else {
    LoadComboFieldValue(Field, Stored, false, Stored);
  }
}

// A value saved for the file earlier; it shows as changed against the file.
void showPending(TAbstractContainer *Field, const QString &Value)
{
  // Changes only what is shown and leaves the reference as showStored set it. SaveCurrentPage
  // relies on that: a pending value has to report as modified, or saving the page again would
  // remove it from FPending.
  if (auto *comments = dynamic_cast<TCommentContainer *>(Field)) {
    showComments(comments, Value, false);
    return;
  }
  if (auto *texts = dynamic_cast<TTXXXMultiContainer *>(Field)) {
    showUserTexts(texts, Value, false);
    return;
  }
  if (auto *coded = dynamic_cast<TImageComboBoxContainer *>(Field)) {
    if (Field->Code == QLatin1String("TRTY"))
      coded->Combo()->SelectCode(Value.toInt());
    else
      coded->Combo()->SetItemIndex(Value.toInt());
    return;
  }
  if (auto *bpm = dynamic_cast<TBPMContainerEx *>(Field)) {
    bpm->Spin()->SetValue(Value.toInt());
    return;
  }
  if (auto *mask = dynamic_cast<TMaskEditContainer *>(Field)) {
    mask->Edit()->SetEditMaskText(Value);
    return;
  }
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(Field)) {
    artist->Combo()->SetEditText(Value);
    return;
  }
  if (auto *web = dynamic_cast<TWEBContainer *>(Field)) {
    web->Edit()->SetEditText(Value);
  } else if (auto *memo = dynamic_cast<TMemoContainer *>(Field)) {
    memo->Memo()->SetEditText(Value);
  } else if (auto *combo = dynamic_cast<TComboBoxContainer *>(Field)) {
    combo->Combo()->SetEditText(Value);
  } else if (auto *genre = dynamic_cast<TGenreContainer *>(Field)) {
    genre->Genre()->SetGenreText(Value);
  } else if (auto *track = dynamic_cast<TTrackContainer *>(Field)) {
    const QStringList parts = valueParts(Value, 2);
    track->Track()->LoadPair(partNumber(parts.at(0)), partNumber(parts.at(1)));
  } else if (auto *date = dynamic_cast<TSpinContainer *>(Field)) {
    showDate(date, valueParts(Value, 3), false);
  }
}

// Several artists show as one text that only their editor changes; whether there are several is
// taken from each file, so that a visit changes nothing.
void showArtists(TArtistComboBoxContainer *Artist, const TVXAAudioFile *Audio, TMultipleArtists &artists)
{
  // The list object is the dialog's FArtists and always describes the file on the page, so it is
  // emptied even when no file could be read. A null Audio thus gives a single, editable artist
  // field.
  artists.Clear();
  if (Audio)
    artists.LoadFromString(Audio->GetArtist(), Audio->GetArtistSortOrder(), Audio->GetMultipleArtists());
  const bool several = artists.IsMultiple();
  // Loaded and current state are set to the same value, so the field starts without a difference.
  // Text entry is switched off while there are several, since typing into the joined text could
  // not be split back into artists with their own sort names.
  Artist->Combo()->SetMultipleArtistsLoaded(several);
  Artist->Combo()->SetMultipleArtistsCurrent(several);
  if (several)
    LoadComboFieldValue(Artist, artists.GetDisplayText(), false, artists.GetDisplayText());
  Artist->Combo()->SetcEnabled(!several);
}

// A sort order the page has no field for follows its base field when that was changed ("The
// Beatles" sorts as "Beatles, The"); one the user did not touch keeps what the file says.
void deriveMissingSortOrders(TVXAAudioFile &Audio, const TFieldList &Fields, const QMap<QString, QString> &Values)
{
  // All three conditions have to hold: the page lacks the sort field, it has the base field, and
  // the base was saved. If the sort field is on the page, its own value has already been applied
  // and must not be replaced. Without a session the word list is empty.
  const struct
  {
    const char *Base, *Sort;
    void (TVXAAudioFile::*Set)(const QString &);
  } pairs[] = {
    {"TMART", "TARSO", &TVXAAudioFile::SetArtistSortOrder},
    {"TALB", "TASO", &TVXAAudioFile::SetAlbumSortOrder},
    {"TITL", "TTSO", &TVXAAudioFile::SetTitleSortOrder},
    {"TALBART", "TAASO", &TVXAAudioFile::SetAlbumArtistSortOrder},
  };
  const QString words = TLumoraSession::GetSession() ? TLumoraSession::GetSession()->AutoSortWordList() : QString();
  for (const auto &pair : pairs) {
    const QString base = QString::fromLatin1(pair.Base);
    if (!Fields.Find(QString::fromLatin1(pair.Sort)) && Fields.Find(base) && Values.contains(base))
      (Audio.*pair.Set)(TVXAClassHelper::MakeSortName(Values.value(base), words));
  }
}

// The tags a file of the format keeps, as the header names them.
QString tagKindsText(quint8 FormatCode)
{
  // For MPEG files the APEv2 switch changes the wording, as FormatFlagsOf changes the flags. A
  // format without an entry gives an empty text.
  const bool ape = TLumoraSession::GetSession() && TLumoraSession::GetSession()->UseAPE2();
  switch (FormatCode) {
  case aftMPEG: return ape ? QStringLiteral("ID3v1 and APEv2") : QStringLiteral("ID3v1, ID3v2 and Lyrics3v2");
  case aftOggVorbis:
  case aftFLAC: return QStringLiteral("Vorbis Comments");
  case aftMusepack:
  case aftMonkey: return QStringLiteral("ID3v1 and APEv2");
  case aftWMA: return QStringLiteral("WMA/ASF");
  case aftMP4: return QStringLiteral("QuickTime");
  default: return QString();
  }
}

// The pictures of a coded field's items.
const QList<QPixmap> *codedImages(const QString &Code)
{
  // Returns a pointer into the shared resource module, which keeps ownership; callers must not
  // delete it. Null means there is no module or the code has no pictures.
  const TResourceDataModule *resources = ResourceDataModule();
  if (!resources)
    return nullptr;
  if (Code == QLatin1String("TRTY"))
    return &resources->ReleaseTypePngImageList;
  if (Code == QLatin1String("TRAT"))
    return &resources->RatingPngImageList;
  if (Code == QLatin1String("TQUAL"))
    return &resources->QualityPngImageList;
  if (Code == QLatin1String("TOBS"))
    return &resources->PopularityPngImageList;
  return nullptr;
}

// The rows of the file information panel: length, size, bitrate, folder, file name, next file,
// tagging time.
void showFileInfo(TStaticContainer *Info, const QString &FileName, const TVXAAudioFile *Audio, const QString &NextFile)
{
  // The positions are fixed: 0 length, 1 size, 2 bitrate, 3 next file, 4 tagging time. Without a
  // readable file only the next file is filled in here; the others are set to empty texts, so
  // nothing of the previous file stays visible.
  QStringList values(5);
  if (Audio) {
    const TVXAAbstractFile &stream = Audio->GetStreamInfo();
    values[0] = TVXAAbstractFile::DurationText(stream.SongLength);
    values[1] = TVXAClassHelper::FormatSize(QFileInfo(FileName).size(), true);
    values[2] = stream.Bitrate > 0 ? QString::number(stream.Bitrate) : QString();
    const TTagDateTime tagged = Audio->GetTaggingTime();
    values[4] = tagged.Year > 0 ? TVXAAudioFileHelper::DateToText(tagged, true) : QString();
  }
  values[3] = QFileInfo(NextFile).fileName();
  for (int i = 0; i < 5; ++i)
    if (QLabel *label = Info->ValueLabels[i]) {
      label->setText(values.at(i));
      label->setToolTip(values.at(i));
    }
  const QFileInfo file(FileName);
  // The tooltip carries the whole text where the box is too narrow, and the cursor is put at the
  // start so that a long path shows its beginning rather than its end.
  for (auto [edit, text] : {std::pair{Info->FolderEdit, QDir::toNativeSeparators(file.absolutePath())}, std::pair{Info->FileNameEdit, file.fileName()}})
    if (edit) {
      edit->setText(FileName.isEmpty() ? QString() : text);
      edit->setToolTip(edit->text());
      edit->setCursorPosition(0);
    }
}

struct TTemplateField
{
  // A plain copy of what the template says about one field, so controls are created after the XML
  // was read. TabPosition is an index into FTabHosts, not the tab's own Id.
  QString DisplayName, Code;
  int Type, Order, TabPosition;
};

} // namespace TagEditorDialog

using namespace TagEditorDialog;

bool TTagEditorWizardDialog::IsOpenableURL(const QString &Text)
{
  // A tag comes from a file from anywhere: only web and mail addresses are opened, never a
  // program or a local file.
  const QUrl url(Text.trimmed(), QUrl::StrictMode);
  // The scheme is lowered before comparing, so "HTTPS" passes. A web address also needs a host and
  // a mail address a recipient; a text without a scheme, such as a bare host name, or one starting
  // with "file:" is refused.
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) ||
                           (scheme == QLatin1String("mailto") && !url.path().isEmpty()));
}

// Trims and parses exactly as the check does, so the address opened is the one that was checked.
// False means refused or not opened.
bool TTagEditorWizardDialog::OpenURLFieldTarget(const QString &Text)
{
  if (!IsOpenableURL(Text))
    return false;
  return QDesktopServices::openUrl(QUrl(Text.trimmed(), QUrl::StrictMode));
}

// BuildFromTemplate gives a control only to codes accepted here. A new kind of field needs an
// entry here, a branch for its control and matching branches in storedValue, fieldValue,
// showStored, showPending and applyValue.
bool TTagEditorWizardDialog::IsEditableCode(const QString &Code)
{
  return accessOf(Code) || findAccess(kNumberAccess, Code) || findAccess(kDateAccess, Code) || isCommentCode(Code) ||
         isPictureCode(Code) || isUserTextCode(Code) || isCodedCode(Code) || isFileInfoCode(Code);
}

// The three per-file vectors get one slot for each file and are indexed by page, so the list must
// not grow while the dialog is open. The clamp to 0 keeps a negative count from turning into a
// huge size_t.
TTagEditorWizardDialog::TTagEditorWizardDialog(TToolFileList &Files, TManagementDataModule *Management,
                                               TAlbumDetailUpdateDataModule *AlbumUpdate, QWidget *Parent)
  : QDialog(Parent), FFiles(Files), FManagement(Management), FAlbumUpdate(AlbumUpdate),
    FPending(size_t(std::max(0, Files.GetCount()))), FStoredPictures(size_t(std::max(0, Files.GetCount()))),
    FInfoCache(size_t(std::max(0, Files.GetCount())))
{
  setObjectName(QStringLiteral("TagEditorWizardDialog"));
  setWindowTitle(QStringLiteral("Tag Editor"));
  resize(656, 584);
  // The bottom toolbar fits whole from this width on.
  setMinimumSize(704, 400);
  auto *layout = new QVBoxLayout(this);
  FHeader = new QLabel(this);
  FHeader->setObjectName(QStringLiteral("HeaderLabel"));
  QFont bold = FHeader->font();
  bold.setBold(true);
  FHeader->setFont(bold);
  FInfo = new QLabel(this);
  FInfo->setObjectName(QStringLiteral("InfoLabel"));
  FInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *header = new QHBoxLayout;
  auto *headerTexts = new QVBoxLayout;
  headerTexts->addWidget(FHeader);
  headerTexts->addWidget(FInfo);
  header->addLayout(headerTexts, 1);
  auto *picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("HeaderImage"));
  try {
    picture->setPixmap(QPixmap::fromImage(LoadProgramPicture(QStringLiteral("DLG"), QStringLiteral("tageditor"))));
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Load Resource Error: ") + QString::fromUtf8(Error.what()), llWarning);
  }
  header->addWidget(picture, 0, Qt::AlignRight | Qt::AlignTop);
  layout->addLayout(header);
  // F1: the tag editor's page of the help.
  setProperty("HelpContext", HelpContext);
  auto *help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [] { QDesktopServices::openUrl(HelpPage(HelpContext)); });
  FTabBar = new QTabBar(this);
  FTabBar->setObjectName(QStringLiteral("TemplateTabBar"));
  FTabBar->setExpanding(false);
  layout->addWidget(FTabBar);
  FTabs = new QStackedWidget(this);
  FTabs->setObjectName(QStringLiteral("TemplateTabs"));
  layout->addWidget(FTabs, 1);
  // Tab bar, stacked pages and FTabHosts share one index. BuildFromTemplate adds to all three in
  // the same loop, which keeps tab i over page i.
  connect(FTabBar, &QTabBar::currentChanged, FTabs, &QStackedWidget::setCurrentIndex);
  FFN2TPanel = new QWidget(this);
  FFN2TPanel->setObjectName(QStringLiteral("FN2TPanel"));
  layout->addWidget(FFN2TPanel);

  auto *buttons = new QHBoxLayout;
  FBackButton = new QPushButton(QStringLiteral("< &Back"), this);
  FBackButton->setObjectName(QStringLiteral("BackButton"));
  FNextButton = new QPushButton(QStringLiteral("&Next >"), this);
  FNextButton->setObjectName(QStringLiteral("NextButton"));
  FNextButton->setDefault(true);
  FAllButton = new QPushButton(QStringLiteral("&All >>"), this);
  FAllButton->setObjectName(QStringLiteral("AllButton"));
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FRevertButton = new QPushButton(QStringLiteral("&Revert to stored"), this);
  FRevertButton->setObjectName(QStringLiteral("RevertButton"));
  buttons->addWidget(FRevertButton);
  buttons->addStretch(1);
  buttons->addWidget(FBackButton);
  buttons->addWidget(FNextButton);
  buttons->addWidget(FAllButton);
  buttons->addSpacing(12);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  // Creates the toggles and reads their settings, so it has to come before the FToggles test below
  // and before the first page is loaded.
  createToolbar(layout);
  connect(FBackButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::PreviousPage);
  connect(FNextButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::NextPage);
  connect(FAllButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::AllPages);
  connect(FCancelButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::reject);
  connect(FRevertButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::RevertToStored);

  // The field controls take these actions as their buttons, so the actions are created before
  // BuildFromTemplate. They belong to the dialog, not to a page, and are used again when the
  // layout is rebuilt.
  createActions();
  createFN2TFrame();
  applyStoredBounds();
  // With "Auto play files" the file playing now is played again once the dialog closed.
  if (FToggles[tgAutoPlay]->isChecked() && L2Global())
    if (auto *player = dynamic_cast<TPlayerGuardView *>(L2Global()->GetPlayer()))
      FPreviousTrack = player->GetFileName();
  std::unique_ptr<TXMLDTETemplateType> layoutTemplate = loadLayoutTemplate();
  BuildFromTemplate(*layoutTemplate);
  // Set as the last step of construction and taken back in the destructor, so the session's flag
  // spans the life of the dialog rather than the time it is visible.
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetTagEditorOpen(true);
}

TTagEditorWizardDialog::~TTagEditorWizardDialog()
{
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetTagEditorOpen(false);
}

// Tears down the old page and builds the new one, then loads the current file into it. Typed
// values live only in the controls, so callers rebuilding an open dialog have to run
// SaveCurrentPage first; loadPage then shows the values from FPending. The containers are cleared
// before their controls are deleted, so none is left pointing at a dead widget.
void TTagEditorWizardDialog::BuildFromTemplate(TXMLDTETemplateType &Template)
{
  // The old controls go with their tabs.
  FFields.Clear();
  FTabHosts.clear();
  while (FTabBar->count() > 0)
    FTabBar->removeTab(0);
  // removeWidget takes a page out of the stack without deleting it, hence the delete of its own.
  // The loop ends when widget(0) returns null for an empty stack.
  while (QWidget *old = FTabs->widget(0)) {
    FTabs->removeWidget(old);
    delete old;
  }
  TXMLTabsType tabs = Template.Tabs();
  QList<int> tabIds;
  for (int i = 0; i < tabs.Count(); ++i) {
    TXMLTabType tab = tabs.Tab(i);
    // Ids are collected in tab order, so a field's tab Id can be turned into a position later.
    // With Ids 4, 7, 9 a field on tab 7 goes to position 1.
    tabIds << tab.Id();
    auto *host = new QScrollArea(FTabs);
    host->setObjectName(QString::asprintf("EmbedFrame%.2d", i));
    host->setWidgetResizable(true);
    host->setFrameShape(QFrame::NoFrame);
    auto *frame = new QWidget;
    frame->setObjectName(QString::asprintf("EmbedFrame%.2dFrame", i));
    host->setWidget(frame);
    // The frame's resize events reach eventFilter, which widens the rows; without this they would
    // keep the width they were created with.
    frame->installEventFilter(this);
    FTabs->addWidget(host);
    // A single "&" in a tab text would be taken as a shortcut mark, so it is doubled: "R&B" is
    // passed as "R&&B" and shows as "R&B".
    FTabBar->addTab(QLatin1Char(' ') + QString(tab.Name()).replace(QLatin1Char('&'), QStringLiteral("&&")) + QLatin1Char(' '));
    // The 8 is the top of the first row. Each created control moves this position down, so rows
    // stack in the order they are created.
    FTabHosts.push_back({host, frame, 8});
  }
  if (FTabHosts.empty())
    return;
  std::vector<TTemplateField> fields;
  const TTEFieldNameTranslator names;
  TXMLFieldsType list = Template.Fields();
  for (int i = 0; i < list.Count(); ++i) {
    TXMLFieldType field = list.Field(i);
    if (field.InUse() == 0)
      continue;
    // A field naming an unknown tab lands on the first.
    const int position = std::max(0, int(tabIds.indexOf(field.Tab())));
    // Captions are the field names of the language in use, whatever language wrote the file;
    // the rows follow the file's order (its Order numbers are not read).
    const QString caption = names.GetDisplayName(field.ControlName());
    // A field the translator does not know keeps the caption from the template, so it still has a
    // label.
    const bool named = !caption.isEmpty() && caption != QLatin1String(kTextNotFound);
    fields.push_back({named ? caption : field.DisplayName(), field.ControlName(), field.Type(), field.Order(), position});
  }
  // The stack may not have its final width yet, so at least 400 is assumed: a width of 640 gives
  // rows of 622, a width of 300 gives 382. Later resizes go through eventFilter.
  const int width = std::max(400, FTabs->width()) - 18;
  for (const TTemplateField &field : fields) {
    // Until their own controls exist, fields of the other kinds with a text property of the file
    // are edited as text rows; the rest wait for their controls.
    if (!IsEditableCode(field.Code))
      continue;
    // The first matching test wins, so special codes have to stand before the general types. User
    // texts and file information with a type other than their own are skipped instead of falling
    // through to a text row. Type 16 with a code that is not coded becomes an ordinary combo row,
    // and a type without a branch gets no control.
    TTabParentControl &tab = FTabHosts[size_t(field.TabPosition)];
    // The comments are always a list, whatever type the template gives them.
    if (isCommentCode(field.Code))
      CreateCommentListControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 7)
      CreateBPMControl(FFields, this, tab, width, field.DisplayName, field.Code, FManualBPMAction, FAutoBPMAction);
    else if (field.Type == 18)
      CreateArtistComboControl(FFields, this, tab, width, field.DisplayName, field.Code, FEditMultipleArtistsAction);
    else if (field.Type == 14)
      CreatePeopleListControl(FFields, this, tab, width, field.DisplayName, field.Code,
                              [this, code = field.Code] { EditPeopleList(code); });
    else if (field.Type == 16 && isCodedCode(field.Code))
      CreateImageComboControl(FFields, this, tab, width, field.DisplayName, field.Code, codedImages(field.Code));
    else if (field.Type == 19 && isUserTextCode(field.Code))
      CreateUserTextListControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 12 && isFileInfoCode(field.Code))
      CreateFileInfoControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (isUserTextCode(field.Code) || isFileInfoCode(field.Code))
      continue;
    else if (field.Type == 2)
      CreateMaskEditControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 8)
      CreatePictureListControl(FFields, this, tab, width, field.DisplayName, field.Code,
                               {FPictureActions[0], FPictureActions[1], FPictureActions[2], FPictureActions[3]},
                               {FPictureActions[0], FPictureActions[1], FPictureActions[2], FPictureActions[3], FPictureActions[4]});
    else if (field.Type == 13)
      CreateURLControl(FFields, this, tab, width, field.DisplayName, field.Code, [](const QString &Text) { OpenURLFieldTarget(Text); });
    else if (field.Type == 11 && field.Code == QLatin1String("TBIO"))
      CreateMemoControl(FFields, this, tab, width, field.DisplayName, field.Code, {FTextActions[0], FTextActions[1]});
    else if (field.Type == 11)
      CreateMemoControl(FFields, this, tab, width, field.DisplayName, field.Code,
                        {FTextActions[2], FTextActions[3], FTextActions[4], FTextActions[5]});
    else if (field.Type == 3)
      CreateTrackControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 9)
      CreateDateControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 10)
      CreateGenreControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 0 || field.Type == 1 || field.Type == 16)
      CreateComboControl(FFields, this, tab, width, field.DisplayName, field.Code);
  }
  // The rows are placed by hand, not by a layout, so the scroll area learns the needed height only
  // from this minimum. Without it the lower rows could not be scrolled to.
  for (TTabParentControl &tab : FTabHosts)
    tab.Frame->setMinimumHeight(tab.NextTop + 8);
  connectFieldHandlers();
  FTabBar->setCurrentIndex(0);
  // FPageIndex survives a rebuild, so a changed layout shows the same file again. The clamp keeps
  // it inside the list.
  if (FFiles.GetCount() > 0)
    loadPage(std::clamp(FPageIndex, 0, FFiles.GetCount() - 1));
}

// Looks through the fields of the resized frame only and adjusts their widths; tops and heights
// stay. The event is passed on to QDialog in each case, so nothing is swallowed here.
bool TTagEditorWizardDialog::eventFilter(QObject *Watched, QEvent *Event)
{
  // Anchored rows widen with their tab.
  if (Event->type() == QEvent::Resize)
    if (auto *frame = qobject_cast<QWidget *>(Watched))
      for (int i = 0; i < FFields.Count(); ++i)
        if (QWidget *control = FFields.At(i)->Control; control && control->parentWidget() == frame) {
          // Numbers and dates keep their width.
          const quint8 kind = FFields.At(i)->Kind;
          if (kind == 2 || kind == 4 || kind == 6)
            continue;
          // The information panel has to be dealt with and left here, because the static_cast
          // further down assumes a TVXAFieldControl. Its value boxes run to 8 pixels before the
          // panel's right edge.
          if (auto *info = dynamic_cast<TStaticContainer *>(FFields.At(i))) {
            control->resize(std::max(300, frame->width() - 149), control->height());
            for (QWidget *value : std::initializer_list<QWidget *>{info->FolderEdit, info->FileNameEdit, info->ValueLabels[0],
                                                                     info->ValueLabels[1], info->ValueLabels[2],
                                                                     info->ValueLabels[3], info->ValueLabels[4]})
              if (value)
                value->resize(control->width() - value->x() - 8, value->height());
            continue;
          }
          // The cast is unchecked. A new kind of field whose control does not derive from
          // TVXAFieldControl needs its own branch above this line.
          auto *row = static_cast<TVXAFieldControl *>(control);
          const int w = std::max(300, frame->width() - 16);
          row->resize(w, row->height());
          if (auto *genre = dynamic_cast<TAbstractVXAGenre *>(row)) {
            genre->AdjustComboWidth();
            continue;
          }
          if (dynamic_cast<TVXAMemo *>(row) || dynamic_cast<TVXAListControl *>(row))
            continue;
          // The button is placed from the right and the edit takes what is left. In a frame of 700
          // the row is 684 wide; with a button of 24 and an edit starting at 140, the button goes
          // to 658 and the edit becomes 514 wide.
          if (row->Button()) {
            row->SetButtonLeft(w - row->ButtonWidth() - 2);
            row->SetEditWidth(row->ButtonLeft() - row->EditLeft() - 4);
          } else {
            row->SetEditWidth(w - row->EditLeft() - 2);
          }
        }
  return QDialog::eventFilter(Watched, Event);
}

QString TTagEditorWizardDialog::titleOf(int Index) const
{
  // The index counts from 0 and the title from 1, so a nameless first file is called "Untitled
  // Track 1".
  const QString name = QFileInfo(FFiles.GetFileName(Index)).fileName();
  return name.trimmed().isEmpty() ? QStringLiteral("Untitled Track %1").arg(Index + 1) : name;
}

QUrl TTagEditorWizardDialog::HelpPage(int Context)
{
  // The help shipped with the program: the context's page, else its contents; without it the
  // online contents.
  const QString help = TL2Global::GetResourceFolder() + QStringLiteral("help/");
  // The first existing file is taken, so a missing page for the context still opens the contents
  // of the local help.
  for (const QString &page : {help + QStringLiteral("%1.html").arg(Context), help + QStringLiteral("index.html")})
    if (QFileInfo::exists(page))
      return QUrl::fromLocalFile(page);
  return QUrl(TL2Global::GetHelpTOCURL());
}

QString TTagEditorWizardDialog::HeaderText() const { return FHeader->text(); }

bool TTagEditorWizardDialog::HasLockedField() const
{
  for (int i = 0; i < FFields.Count(); ++i)
    if (FFields.At(i)->IsLocked())
      return true;
  return false;
}

QString TTagEditorWizardDialog::storedPictures(int Index, TVXAAudioFile &Audio)
{
  // Pictures are saved to disk once per file and the row text is kept. Later visits get the same
  // file names, so the reference stays the same and the list does not appear changed. An empty
  // text is a valid kept result: the optional tells "no pictures" from "not read yet".
  std::optional<QString> &kept = FStoredPictures[size_t(Index)];
  if (kept)
    return *kept;
  // Created at the first file that needs it. A QTemporaryDir deletes its folder when destroyed, so
  // the paths in the rows hold only as long as the dialog. If the folder cannot be made, each
  // picture is logged and skipped.
  if (!FPictureFolder) {
    FPictureFolder = std::make_unique<QTemporaryDir>(LumoraPaths::PrivateTempFolder() + QStringLiteral("te_XXXXXX"));
    if (!FPictureFolder->isValid())
      LogMessage(QStringLiteral("Tag editor: no folder for the pictures of the files: ") + FPictureFolder->errorString(), llError);
  }
  // The other formats' pictures come into the ID3v2 tag with their types and descriptions.
  Audio.MergeTagsIntoID3v2();
  const bool coversOnly = TVXAAudioFile::FileTypeOfName(Audio.FileName) == aftMP4;
  QList<TPictureRow> rows;
  const TID3v2TagIterator *tag = Audio.GetID3v2Iterator();
  // The index goes into SaveToFile and, counted from 1, into the log. A picture that fails is
  // passed over and the rest still appear.
  for (int i = 0; tag && i < tag->GetPictureCount(); ++i) {
    const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(i);
    QString saved;
    if (!picture || !picture->Exists() || !FPictureFolder->isValid() ||
        !picture->SaveToFile(FPictureFolder->path(), i, true, QStringLiteral("te_"), saved)) {
      LogMessage(QStringLiteral("Tag editor: picture %1 of %2 could not be saved").arg(i + 1).arg(Audio.FileName), llWarning);
      continue;
    }
    // A damaged picture is named in the log rather than in a box at every visit.
    QImageReader reader(saved);
    // The content decides the format, so a PNG saved with a JPEG extension still opens. The image
    // is decoded in full, because reading the header alone would not reveal damaged data.
    reader.setDecideFormatFromContent(true);
    if (reader.read().isNull()) {
      LogMessage(QStringLiteral("Tag editor: picture %1 of %2 cannot be shown: %3").arg(i + 1).arg(Audio.FileName, reader.errorString()),
                 llWarning);
      QFile::remove(saved);
      continue;
    }
    // An MP4 cover has no type.
    rows.append({coversOnly ? quint8(0) : picture->PictureType, picture->Description, saved});
  }
  kept = pictureRows(rows);
  return *kept;
}

void TTagEditorWizardDialog::createActions()
{
  // The order matters: BuildFromTemplate takes entries 0 and 1 for the biography and 2 to 5 for
  // the lyrics by position. The table is local, but connect copies each function, so the actions
  // do not depend on it later.
  const struct
  {
    const char *Name, *Caption, *Hint;
    std::function<void()> Run;
  } textActions[] = {
    {"actLoadBIO", "Load...", "Load the biography from a text file", [this] { LoadTextFile(QStringLiteral("TBIO")); }},
    {"actSaveBIO", "&Save...", "Save the biography as a text file", [this] { SaveTextFile(QStringLiteral("TBIO")); }},
    {"actLoadLyrics", "Load...", "Load the lyrics from a text file", [this] { LoadTextFile(QStringLiteral("TLYRI")); }},
    {"actSaveLyrics", "Save...", "Save the lyrics as a text file", [this] { SaveTextFile(QStringLiteral("TLYRI")); }},
    {"actAddTimeStamp", "Add", "Add a time stamp of the playing position to the line", [this] { AddTimeStamp(); }},
    {"actDeleteTimeStamp", "Remove", "Remove the time stamp at the cursor", [this] { DeleteTimeStamp(); }},
  };
  for (int i = 0; i < 6; ++i) {
    FTextActions[i] = new QAction(QString::fromLatin1(textActions[i].Caption), this);
    FTextActions[i]->setToolTip(QString::fromLatin1(textActions[i].Hint));
    FTextActions[i]->setObjectName(QString::fromLatin1(textActions[i].Name));
    connect(FTextActions[i], &QAction::triggered, this, textActions[i].Run);
  }

  FAutoBPMAction = new QAction(QStringLiteral("Auto BPM"), this);
  FAutoBPMAction->setObjectName(QStringLiteral("actAutoBPM"));
  connect(FAutoBPMAction, &QAction::triggered, this, &TTagEditorWizardDialog::DetectBPM);
  FManualBPMAction = new QAction(QStringLiteral("Manual BPM"), this);
  FManualBPMAction->setObjectName(QStringLiteral("actBPMCounter"));
  connect(FManualBPMAction, &QAction::triggered, this, &TTagEditorWizardDialog::CountBPM);
  // Kept as a replaceable function rather than called directly, as are the artists editor and the
  // file choosers, so another caller can supply the answer without opening a window.
  FBPMCounter = [this](QString &BPM) { return TBPMCounterToolBaseForm::Execute(BPM, this); };
  FEditMultipleArtistsAction = new QAction(QStringLiteral("Edit Multiple Artists"), this);
  FEditMultipleArtistsAction->setObjectName(QStringLiteral("EditMultipleArtistsAction"));
  FEditMultipleArtistsAction->setToolTip(QStringLiteral("Edit Multiple Artists"));
  connect(FEditMultipleArtistsAction, &QAction::triggered, this, &TTagEditorWizardDialog::EditMultipleArtists);
  FArtistsEditor = [this](TMultipleArtists &Artists) { return TEditMultipleArtistsForm::Execute(Artists, this); };

  // An entry without its own method is handled by the picture list. The first three rows therefore
  // have to line up with listCommands, which is read with the same index.
  const struct
  {
    const char *Name, *Caption;
    void (TTagEditorWizardDialog::*Run)();
  } actions[] = {
    {"AddPictureAction", "Add...", nullptr},
    {"EditPictureAction", "Edit...", nullptr},
    {"RemovePictureAction", "Remove", nullptr},
    {"ExtractPictureAction", "Extract...", &TTagEditorWizardDialog::ExtractPicture},
    {"EditPictureInAssociatedApplicationAction", "Edit in associated application",
     &TTagEditorWizardDialog::EditPictureInAssociatedApplication},
  };
  void (TVXAPictureList::*listCommands[])() = {&TVXAPictureList::AddPictureDialog, &TVXAPictureList::EditPictureDialog,
                                               &TVXAPictureList::RemoveSelected};
  for (int i = 0; i < 5; ++i) {
    auto *action = new QAction(QString::fromLatin1(actions[i].Caption), this);
    action->setObjectName(QString::fromLatin1(actions[i].Name));
    FPictureActions[i] = action;
    if (actions[i].Run) {
      connect(action, &QAction::triggered, this, actions[i].Run);
    } else {
      const auto command = listCommands[i];
      // The field is looked up when the action runs, not when it is connected. A rebuilt layout
      // deletes the old picture list, and a stored pointer would then be stale; a layout without
      // pictures does nothing.
      connect(action, &QAction::triggered, this, [this, command] {
        if (auto *field = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC"))))
          (field->Pictures()->*command)();
      });
    }
  }
}

void TTagEditorWizardDialog::DetectBPM()
{
  auto *field = dynamic_cast<TBPMContainerEx *>(FFields.Find(QStringLiteral("TBPM")));
  const QString file = FFiles.GetCount() > 0 ? FFiles.GetFileName(FPageIndex) : QString();
  if (!field || file.isEmpty() || !QFileInfo::exists(file))
    return;
  const int range = L2Global() ? L2Global()->Settings().GetMinBPM() : 120;
  // The detection reads the whole file: the busy window says so.
  TVoidProgressForm::ShowVoidProgressForm(27);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  double tempo = 0;
  // The leading "::" selects the free function; without it the name would find this method.
  // Exceptions stop here, so the wait cursor and the busy window are taken away again whatever
  // happens.
  try {
    tempo = ::DetectBPM(file, range);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor: the BPM of %1 could not be detected: %2").arg(file, QString::fromUtf8(Error.what())), llError);
  }
  QApplication::restoreOverrideCursor();
  TVoidProgressForm::CloseVoidProgressForm();
  // A tempo of 0 means nothing was found and leaves the field as it was. Otherwise it is rounded
  // to the nearest whole number: 127.6 becomes 128.
  if (tempo > 0)
    field->Spin()->SetValue(int(std::lround(tempo)));
}

void TTagEditorWizardDialog::EditPeopleList(const QString &Code)
{
  auto *field = dynamic_cast<TIPLContainer *>(FFields.Find(Code));
  if (!field || !field->Control->isEnabled())
    return;
  // The form gets the current text by reference and changes it. Only a result of 1 is written
  // back, so closing the form otherwise leaves the field untouched. Involved people and musician
  // credits share this method and differ just in the form that is opened.
  QString text = field->GetText();
  const int result = Code == QLatin1String("TIPL") ? TIPLMCLEditForm::ExecuteInvolvedPeople(text)
                                                   : TIPLMCLEditForm::ExecuteMusicianCredits(text);
  if (result == 1)
    field->People()->SetEditText(text);
}


namespace TagEditorDialog {

const char kTextFileFilter[] = "Text Files (*.txt);;All Files (*)";

QString textFieldName(const QString &Code) { return Code == QLatin1String("TBIO") ? QStringLiteral("Biography") : QStringLiteral("Lyrics"); }

// A text file's lines: UTF-8 when the bytes are valid UTF-8, else Windows-1252; CR LF, LF and CR
// all end a line.
QStringList readTextFileLines(const QByteArray &Bytes)
{
  // Stateless, so a character cut off at the end of the file counts as an error rather than
  // waiting for more bytes. One invalid sequence anywhere sends the whole file through the second
  // decoder; the encodings are not mixed within a file.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(Bytes);
  if (utf8.hasError()) {
    QStringDecoder ansi("windows-1252");
    text = ansi.isValid() ? ansi.decode(Bytes) : QString::fromLatin1(Bytes);
  }
  if (text.startsWith(QChar(0xfeff)))
    text.remove(0, 1);
  // The pair has to go first. Replacing single CRs before it would turn each CR LF into two line
  // ends and double the lines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Only one empty piece at the end is dropped, the one that a closing line break creates: "a",
  // break, "b", break gives two lines. A blank last line before that break is kept, and an empty
  // file gives no lines.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// A memo's lines as a text file has them: a line break after the last line makes no line of its own.
QStringList memoLines(const TVXAMemo *Memo, bool *EndsWithBreak = nullptr)
{
  // "a", "b", "" becomes "a", "b" and reports a closing break; a memo holding a single empty line
  // becomes no lines and reports none. The flag is worked out before the removal and handed to
  // setMemoLines, which puts the break back.
  QStringList lines = Memo->Lines();
  const bool ends = lines.size() > 1 && lines.last().isEmpty();
  if (ends || (lines.size() == 1 && lines.first().isEmpty()))
    lines.removeLast();
  if (EndsWithBreak)
    *EndsWithBreak = ends;
  return lines;
}

void setMemoLines(TVXAMemo *Memo, QStringList Lines, bool EndsWithBreak)
{
  if (EndsWithBreak)
    Lines << QString();
  Memo->SetLines(Lines);
}

} // namespace TagEditorDialog

void TTagEditorWizardDialog::LoadTextFile(const QString &Code)
{
  auto *field = dynamic_cast<TMemoContainer *>(FFields.Find(Code));
  if (!field || !field->Control->isEnabled())
    return;
  const QString filter = QString::fromLatin1(kTextFileFilter);
  const QString chosen = FChooseOpenFile ? FChooseOpenFile(filter)
                                         : QFileDialog::getOpenFileName(this, QStringLiteral("Load ") + textFieldName(Code),
                                                                        QFileInfo(FFiles.GetFileName(FPageIndex)).absolutePath(), filter);
  if (chosen.isEmpty())
    return;
  QFile file(chosen);
  if (!file.open(QIODevice::ReadOnly)) {
    MessageDlg(QStringLiteral("%1 could not be read: %2").arg(chosen, file.errorString()), mtError, mbOK);
    return;
  }
  // Every line is ended with CR LF whatever the file used. The text goes in as an edit, not as a
  // reference, so the field counts as changed; an empty file empties the field.
  QString text;
  for (const QString &line : readTextFileLines(file.readAll()))
    text += line + QStringLiteral("\r\n");
  field->Memo()->SetEditText(text);
}

QString TTagEditorWizardDialog::GetDefaultTextFileName() const
{
  // Taken from what the page shows, including text not saved yet. The "Unknown" words stand in
  // only when the layout lacks the field; an empty artist field gives a name starting with " - ".
  const TAbstractContainer *artist = FFields.Find(QStringLiteral("TMART"));
  const TAbstractContainer *title = FFields.Find(QStringLiteral("TITL"));
  return QStringLiteral("%1 - %2").arg(artist ? artist->GetText() : QStringLiteral("Unknown Artist"),
                                       title ? title->GetText() : QStringLiteral("Unknown Title"));
}

void TTagEditorWizardDialog::SaveTextFile(const QString &Code)
{
  // Unlike loading, this does not ask whether the field is enabled, since saving changes nothing
  // on the page.
  auto *field = dynamic_cast<TMemoContainer *>(FFields.Find(Code));
  if (!field)
    return;
  // A name never names a folder.
  const QString name = GetDefaultTextFileName().replace(QLatin1Char('/'), QLatin1Char('_'));
  const QString proposed = QFileInfo(FFiles.GetFileName(FPageIndex)).absolutePath() + QLatin1Char('/') + name + QStringLiteral(".txt");
  const QString filter = QString::fromLatin1(kTextFileFilter);
  const QString chosen = FChooseSaveFile ? FChooseSaveFile(proposed, filter)
                                         : QFileDialog::getSaveFileName(this, QStringLiteral("Save ") + textFieldName(Code), proposed, filter);
  if (chosen.isEmpty())
    return;
  QByteArray bytes;
  for (const QString &line : memoLines(field->Memo()))
    bytes += line.toUtf8() + "\r\n";
  // QSaveFile writes beside the target and replaces it at commit. If opening, writing or
  // committing fails, a file already there keeps its old content.
  QSaveFile file(chosen);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    LogMessage(QStringLiteral("Tag editor: %1 could not be written: %2").arg(chosen, file.errorString()), llError);
    MessageDlg(QStringLiteral("Error saving %1 (wrong filename?)").arg(textFieldName(Code)), mtInformation, mbOK);
  }
}

QString TTagEditorWizardDialog::InsertTimeStamp(const QString &Line, const QString &Stamp)
{
  // Moves everything up to the last closed bracket into the prefix, then adds the stamp.
  // "[a][b]la" with "[c]" goes "[a]", then "[a][b]", and ends as "[a][b][c]la". Each turn removes
  // at least one "]", so the loop ends.
  QString prefix, rest = Line;
  while (rest.contains(QLatin1Char('[')) && rest.contains(QLatin1Char(']'))) {
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    prefix += rest.left(close + 1);
    rest.remove(0, close + 1);
  }
  return prefix + Stamp + rest;
}

bool TTagEditorWizardDialog::FindTimeStampAtCaret(const QString &Line, int X, int &Start, int &End)
{
  // On success Start and End are the 0-based, inclusive places of the two brackets. In "[00:12]la"
  // with the caret at 3, the search goes back from position 4 to 1 and sets Start 0, then forward
  // from 3 to 7 and sets End 6. The limits on both sides keep a distant stamp in the line from
  // being found.
  if (Line.isEmpty())
    return false;
  // 1-based positions: the "[" at X + 1 down to X - 5, the "]" at X up to X + 6.
  Start = End = -1;
  for (int position = X + 1; position >= std::max(1, X - 5); --position)
    if (position <= Line.size() && Line.at(position - 1) == QLatin1Char('[')) {
      Start = position - 1;
      break;
    }
  if (Start < 0)
    return false;
  // The end is capped at the line's length, as at() must not be called beyond it. With no "]" in
  // reach End stays -1, and the comparison below makes the result false.
  for (int position = std::max(1, X); position <= std::min(int(Line.size()), X + 6); ++position)
    if (Line.at(position - 1) == QLatin1Char(']')) {
      End = position - 1;
      break;
    }
  return End >= Start;
}

void TTagEditorWizardDialog::AddTimeStamp()
{
  auto *field = dynamic_cast<TMemoContainer *>(FFields.Find(QStringLiteral("TLYRI")));
  const QString stamp = FTimeStamp ? FTimeStamp() : QString();
  if (!field || !field->Control->isEnabled() || stamp.isEmpty())
    return;
  // The closing break is remembered and restored, so adding a stamp does not change how the text
  // ends. With text under the caret, existing stamps are followed by the new one and a line
  // without stamps gets it in front. Without text there, the stamp becomes a new last line.
  bool endsWithBreak = false;
  QStringList lines = memoLines(field->Memo(), &endsWithBreak);
  const int y = field->Memo()->GetCaretPos().y();
  const QString line = y >= 0 && y < lines.size() ? lines.at(y) : QString();
  if (line.isEmpty())
    lines.append(stamp);
  else if (line.contains(QLatin1Char('[')) && line.contains(QLatin1Char(']')))
    lines[y] = InsertTimeStamp(line, stamp);
  else
    lines[y] = stamp + line;
  setMemoLines(field->Memo(), lines, endsWithBreak);
}

void TTagEditorWizardDialog::DeleteTimeStamp()
{
  auto *field = dynamic_cast<TMemoContainer *>(FFields.Find(QStringLiteral("TLYRI")));
  if (!field || !field->Control->isEnabled())
    return;
  bool endsWithBreak = false;
  QStringList lines = memoLines(field->Memo(), &endsWithBreak);
  const QPoint caret = field->Memo()->GetCaretPos();
  if (caret.y() < 0 || caret.y() >= lines.size())
    return;
  int start = 0, end = 0;
  if (!FindTimeStampAtCaret(lines.at(caret.y()), caret.x(), start, end))
    return;
  // Both positions are inclusive, hence the + 1: Start 0 and End 6 remove seven characters.
  lines[caret.y()].remove(start, end - start + 1);
  setMemoLines(field->Memo(), lines, endsWithBreak);
}

void TTagEditorWizardDialog::ExtractPicture()
{
  auto *field = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC")));
  const TPictureTagItem *picture = field ? field->Pictures()->GetFocusedItem() : nullptr;
  if (!picture)
    return;
  // The extension comes from the picture's own file and serves for the proposed name and the
  // filter. A picture described as "Live/1999" with a jpg file is proposed as "Live_1999.jpg" in
  // the folder of the audio file.
  const QString extension = QFileInfo(picture->FileName).suffix().remove(QLatin1Char('.'));
  QString name = picture->Description.isEmpty() ? QStringLiteral("Untitled") : picture->Description;
  // A description names a file, never a folder.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  const QString folder = QFileInfo(FFiles.GetFileName(FPageIndex)).absolutePath();
  const QString proposed = folder + QLatin1Char('/') + name + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
  const QString filter = QStringLiteral("%1 files (*.%1)").arg(extension);
  QString chosen = FChooseSaveFile ? FChooseSaveFile(proposed, filter)
                                   : QFileDialog::getSaveFileName(this, QStringLiteral("Extract Picture"), proposed, filter);
  if (chosen.isEmpty())
    return;
  if (QFileInfo(chosen).suffix().isEmpty() && !extension.isEmpty())
    chosen += QLatin1Char('.') + extension;
  // Needed because the next step deletes the target: choosing the source itself would destroy the
  // picture before it could be copied.
  if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(picture->FileName).absoluteFilePath())
    return;
  // QFile::copy does not overwrite an existing file, so the target is removed first.
  QFile::remove(chosen);
  QFile source(picture->FileName);
  if (!source.copy(chosen))
    MessageDlg(QStringLiteral("The picture could not be saved as %1: %2").arg(chosen, source.errorString()), mtError, mbOK);
}

void TTagEditorWizardDialog::EditPictureInAssociatedApplication()
{
  auto *field = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC")));
  const TPictureTagItem *picture = field ? field->Pictures()->GetFocusedItem() : nullptr;
  if (!picture)
    return;
  // Once a configured program is found to be an executable file, the method ends here whether or
  // not it started. The desktop's default application is used only when no such program is set or
  // it cannot be run.
  if (L2Global() && L2Global()->Settings().GetUseExtPicApp()) {
    const QString program = L2Global()->Settings().GetExtPicApp();
    // The file is one argument of its own: no shell sees its name.
    if (QFileInfo(program).isExecutable() && QFileInfo(program).isFile()) {
      if (!QProcess::startDetached(program, {picture->FileName}))
        LogMessage(QStringLiteral("Tag editor: %1 could not be started").arg(program), llError);
      return;
    }
  }
  // Checked by content before the desktop gets the file, so data that is no readable image is not
  // handed to whatever application its extension names.
  QImageReader reader(picture->FileName);
  reader.setDecideFormatFromContent(true);
  if (reader.canRead())
    QDesktopServices::openUrl(QUrl::fromLocalFile(picture->FileName));
}

TTagEditorWizardDialog::TFormatFlags TTagEditorWizardDialog::FormatFlagsOf(const QString &FileName, bool UseAPE2)
{
  // Says which tag kinds a file of this name can hold; the file itself is not opened. An empty
  // name or a CD track gets the Database flag alone, and an unknown format gets no flag at all,
  // which disables its fields.
  TFormatFlags flags;
  if (FileName.isEmpty() || TVXAClassHelper::IsCDTrackFile(FileName)) {
    // An item the collection alone describes.
    flags.Database = true;
    return flags;
  }
  const TAudioFileType kind = TVXAAudioFile::FileTypeOfName(FileName);
  const bool mpeg = kind == aftMPEG;
  flags.MPEGOrMusepack = mpeg || kind == aftMusepack;
  flags.ID3v2 = mpeg;
  flags.Lyrics3 = mpeg;
  flags.VorbisComments = kind == aftOggVorbis || kind == aftFLAC;
  flags.FLAC = kind == aftFLAC;
  flags.WMA = kind == aftWMA;
  flags.APEv2 = kind == aftMusepack || kind == aftMonkey;
  flags.MP4 = kind == aftMP4;
  flags.WAV = kind == aftWAV;
  // With APEv2 chosen, an MPEG file trades its ID3v2 flag for the APEv2 one but keeps those for
  // ID3v1 and Lyrics3v2. writePendingTags passes false for UseAPE2 because it asks only about
  // those last two.
  if (mpeg && UseAPE2) {
    flags.ID3v2 = false;
    flags.APEv2 = true;
  }
  return flags;
}

bool TTagEditorWizardDialog::IsFieldEnabledForFormat(const QString &Code, const TFormatFlags &Flags)
{
  // One supporting tag kind is enough: a field is enabled when any tag that the file can hold has
  // room for it. The translator is static and is thus built once for all calls.
  static const TTEFieldNameTranslator translator;
  const TTEFieldTagSupport s = translator.GetTagSupport(Code);
  return (s.ID3v1 && Flags.MPEGOrMusepack) || (s.ID3v2 && Flags.ID3v2) || (s.Lyrics3v2 && Flags.Lyrics3) ||
         (s.VorbisComments && Flags.VorbisComments) || (s.WAVE && Flags.WAV) || (s.WMA && Flags.WMA) ||
         (s.APEv2 && Flags.APEv2) || (s.MP4 && Flags.MP4) || (s.Database && Flags.Database) ||
         // A FLAC keeps pictures in blocks of its own.
         (Code == QLatin1String("TPIC") && Flags.FLAC);
}

void TTagEditorWizardDialog::SetFieldEnabled(TAbstractContainer *Field, bool Enabled)
{
  Field->Control->setEnabled(Enabled);
  if (auto *web = dynamic_cast<TWEBContainer *>(Field); web && !dynamic_cast<TIPLContainer *>(Field))
    // Writable again after a file that kept no addresses.
    web->Edit()->MakeReadOnly(!Enabled);
  // The two buttons also follow their actions, so enabling the field does not bring back a button
  // whose action is off.
  if (auto *bpm = dynamic_cast<TBPMContainerEx *>(Field))
    for (QPushButton *button : {bpm->AutoButton, bpm->ManualButton})
      if (button)
        button->setEnabled(Enabled && (button == bpm->AutoButton ? FAutoBPMAction : FManualBPMAction)->isEnabled());
  // Points at the container's own array of buttons, and count has to match the length of that
  // array. Unused places are null and skipped. Buttons are switched here because they are held
  // beside the field's control.
  TVXABitBtn *const *buttons = nullptr;
  int count = 0;
  if (auto *pictures = dynamic_cast<TPictureContainer *>(Field))
    buttons = pictures->Buttons, count = 5;
  else if (auto *memo = dynamic_cast<TMemoContainer *>(Field))
    buttons = memo->Buttons, count = 5;
  else if (auto *comments = dynamic_cast<TCommentContainer *>(Field))
    buttons = comments->Buttons, count = 3;
  else if (auto *texts = dynamic_cast<TTXXXMultiContainer *>(Field))
    buttons = texts->Buttons, count = 5;
  for (int i = 0; i < count; ++i)
    if (buttons[i])
      buttons[i]->setEnabled(Enabled);
}

bool TTagEditorWizardDialog::isOffline(int Index) const
{
  // Offline covers a file marked as missing, a CD track and a session set to offline mode. The
  // pages then read from and write to the collection's row instead of the file.
  const TLumoraSession *session = TLumoraSession::GetSession();
  return !FFiles.GetItem(Index).Exists || TVXAClassHelper::IsCDTrackFile(FFiles.GetFileName(Index)) ||
         (session && session->OfflineMode());
}

bool TTagEditorWizardDialog::GetUseCapitalizer() const { return FToggles[tgUseCapitalizer]->isChecked(); }

bool TTagEditorWizardDialog::GetSaveID3v1() const { return FToggles[tgSaveID31]->isChecked(); }

bool TTagEditorWizardDialog::GetSaveLyrics3() const { return FToggles[tgSaveLyrics3]->isChecked(); }

namespace TagEditorDialog {

// The toolbar's check items in their order, with their settings and their values without settings.
struct TToggleItem
{
  // Default is what the toggle shows when there are no settings; with settings, LoadSettings
  // replaces it through Get, and SaveSettings writes the state back through Set.
  const char *Caption;
  const char *Name;
  bool (TRegLumora::*Get)();
  void (TRegLumora::*Set)(bool);
  bool Default;
};

// The position of a row is the tg value used to index FToggles, so a new toggle needs the same
// place here and in the enumeration.
const TToggleItem kToggleItems[TTagEditorWizardDialog::tgCount] = {
  {"Save ID3v1 tag", "actSaveID31", &TRegLumora::GetSaveID31, &TRegLumora::SetSaveID31, true},
  {"Save Lyrics3v2 tag", "actSaveLyrics3", &TRegLumora::GetSaveL32, &TRegLumora::SetSaveL32, false},
  {"Auto increase/decrease track number", "actAutoIncTrack", &TRegLumora::GetAutoIncTrack, &TRegLumora::SetAutoIncTrack,
   false},
  {"Auto assign total track number", "actAutoSetTotalTracks", &TRegLumora::GetAutoTotalTrack,
   &TRegLumora::SetAutoTotalTrack, false},
  {"Auto assign sort order", "actAutoSortOrder", &TRegLumora::GetAutoSetSortOrder, &TRegLumora::SetAutoSetSortOrder,
   true},
  {"Auto play files", "actAutoPlay", &TRegLumora::GetDynamicAutoPlay, &TRegLumora::SetDynamicAutoPlay, false},
  {"Auto calculate BPM (For MP3 files)", "actAutoBPM", &TRegLumora::GetAutoBPMActive, &TRegLumora::SetAutoBPMActive,
   false},
  // Without settings (a page built on its own) no auto correction is made.
  {"Capitalizer", "actUseCapitalizer", &TRegLumora::GetUseCapitalizer, &TRegLumora::SetUseCapitalizer, false},
  {"Load images and biography from Database", "actLoadDatabaseData", &TRegLumora::GetLoadDatabaseData,
   &TRegLumora::SetLoadDatabaseData, false},
  {"Auto Assign Original Filename", "actGetOriginalFileName", &TRegLumora::GetGetOrgFilename,
   &TRegLumora::SetGetOrgFilename, true},
};

} // namespace TagEditorDialog

void TTagEditorWizardDialog::createToolbar(QLayout *Layout)
{
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("BottomToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto *templatesButton = new QToolButton(bar);
  templatesButton->setObjectName(QStringLiteral("TemplatesButton"));
  templatesButton->setText(QStringLiteral("Templates"));
  templatesButton->setPopupMode(QToolButton::InstantPopup);
  FTemplatesMenu = new QMenu(templatesButton);
  // Each template shows its file as its hint.
  FTemplatesMenu->setToolTipsVisible(true);
  templatesButton->setMenu(FTemplatesMenu);
  bar->addWidget(templatesButton);
  bar->addSeparator();
  auto *numbering = bar->addAction(QStringLiteral("Auto Track Numbering"), this, &TTagEditorWizardDialog::AutoTrackNumbering);
  numbering->setObjectName(QStringLiteral("AutoTrackAction"));
  bar->addSeparator();
  createTools(bar);
  bar->addWidget(new QLabel(QStringLiteral("Active Settings:  "), bar));
  // The toggles sit in one drop-down so that the row fits the window.
  auto *settingsButton = new QToolButton(bar);
  settingsButton->setObjectName(QStringLiteral("ActiveSettingsButton"));
  settingsButton->setText(QStringLiteral("Toggles"));
  settingsButton->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(settingsButton);
  for (int i = 0; i < tgCount; ++i) {
    auto *action = new QAction(QString::fromLatin1(kToggleItems[i].Caption), this);
    action->setObjectName(QString::fromLatin1(kToggleItems[i].Name));
    action->setCheckable(true);
    action->setChecked(kToggleItems[i].Default);
    FToggles[i] = action;
    // The action is added to the dialog as well as to the menu, so its shortcut works while the
    // menu is closed. The toggle for the original filename stays out of the menu but keeps its
    // setting.
    addAction(action);
    if (i != tgGetOriginalFileName)
      menu->addAction(action);
  }
  // Switched on, the total of the track row becomes the number of files at once.
  connect(FToggles[tgAutoSetTotalTracks], &QAction::triggered, this, [this](bool Checked) {
    if (auto *track = dynamic_cast<TTrackContainer *>(FFields.Find(QStringLiteral("TRCK"))); track && Checked)
      track->Track()->SetTotalTrack(FFiles.GetCount());
  });
  connect(FToggles[tgSaveID31], &QAction::triggered, this, &TTagEditorWizardDialog::RefreshFieldStates);
  connect(FToggles[tgAutoSortOrder], &QAction::triggered, this, [this](bool Checked) {
    if (Checked)
      FillSortOrders();
    SetAutoSortOrder(Checked);
  });
  FToggles[tgUseCapitalizer]->setToolTip(QStringLiteral("Use Auto Correction"));
  FToggles[tgUseCapitalizer]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  settingsButton->setMenu(menu);
  bar->addWidget(settingsButton);
  Layout->addWidget(bar);
  // Runs after the handlers are connected. They listen to triggered, which setChecked does not
  // emit, so loading the settings fills no totals or sort orders.
  LoadSettings();
  FillTemplatesMenu();
}

void TTagEditorWizardDialog::LoadSettings()
{
  // Without settings the defaults given at creation stay. The loop relies on FToggles having the
  // same order as the table.
  if (!L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  int index = 0;
  for (const TToggleItem &item : kToggleItems)
    FToggles[index++]->setChecked((settings.*item.Get)());
}

void TTagEditorWizardDialog::SaveSettings() const
{
  // Called from done, so toggles and window position are kept whether the dialog was accepted or
  // cancelled.
  if (!L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  int index = 0;
  for (const TToggleItem &item : kToggleItems) {
    const bool checked = FToggles[index++]->isChecked();
    (settings.*item.Set)(checked);
  }
  settings.SetDynamicWidth(width());
  settings.SetDynamicHeight(height());
  settings.SetDynamicLeft(x());
  settings.SetDynamicTop(y());
  if (FFN2T)
    FFN2T->SaveSettings();
}

void TTagEditorWizardDialog::applyStoredBounds()
{
  if (!L2Global())
    return;
  // Cuts the window to the space right of and below its position: at left 1000 with a width of
  // 1200 on a 1920 wide screen, the width becomes 920. The minimum size is applied last and wins
  // over that cut.
  TRegLumora &settings = L2Global()->Settings();
  const QRect desktop = GetDesktopGeometry().PrimaryScreen;
  // The reads of a missing position centre the window and store that position.
  const int left = std::max(0, int(settings.GetDynamicLeft()));
  const int top = std::max(0, int(settings.GetDynamicTop()));
  int width = settings.GetDynamicWidth();
  int height = settings.GetDynamicHeight();
  if (left + width > desktop.width())
    width = desktop.width() - left;
  if (top + height > desktop.height())
    height = desktop.height() - top;
  move(left, top);
  resize(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
}

void TTagEditorWizardDialog::FillTemplatesMenu()
{
  // Can be called again at any time: clear removes the old entries and the list is read anew,
  // which EditTemplate relies on after templates were added or renamed.
  FTemplatesMenu->clear();
  QAction *edit = FTemplatesMenu->addAction(QStringLiteral("Edit Template"), this, &TTagEditorWizardDialog::EditTemplate);
  edit->setObjectName(QStringLiteral("AdjustTemplateAction"));
  FTemplatesMenu->addSeparator();
  if (!L2Global())
    return;
  QStringList captions, files;
  TSaveWizardTemplateDialogForm::GetTemplateList(5, captions, files);
  for (int i = 0; i < captions.size(); ++i) {
    QAction *item = FTemplatesMenu->addAction(captions.at(i));
    item->setToolTip(files.value(i));
    // Copied into the handler, because the lists are gone when the menu is used. value(i) gives an
    // empty text instead of failing should there be fewer files than captions.
    const QString file = files.value(i);
    connect(item, &QAction::triggered, this, [this, file] { ChooseTemplate(file); });
  }
}

void TTagEditorWizardDialog::ChooseTemplate(const QString &FileName)
{
  // The page is saved before anything changes; if that fails, the old layout stays and the typed
  // values are still visible. The setting has to be written before the rebuild, which reads the
  // template's name from it.
  if (FFinished || !SaveCurrentPage())
    return;
  if (L2Global())
    L2Global()->Settings().SetDynamicLastTemplate(FileName);
  rebuildKeepingLocks();
}

void TTagEditorWizardDialog::EditTemplate()
{
  if (FFinished)
    return;
  const int tab = FTabBar->currentIndex();
  if (!TTagEditorAdjustTemplateForm::Execute(tab, this))
    return;
  // The menu is refreshed even when the save below fails, since the templates themselves may
  // already have changed. The tab that was open is selected again if the new layout has that many
  // tabs.
  FillTemplatesMenu();
  if (!SaveCurrentPage())
    return;
  rebuildKeepingLocks();
  if (tab >= 0 && tab < FTabBar->count())
    FTabBar->setCurrentIndex(tab);
}

void TTagEditorWizardDialog::rebuildKeepingLocks()
{
  // The saved page holds the locked values; the new layout shows them and keeps their locks
  // where it has the field.
  struct TLock
  {
    // Kind is remembered because a new template may give the same code another control, for which
    // the old lock flags would have no meaning. Track fields and dates have a second lock of their
    // own.
    QString Code;
    quint8 Kind;
    bool Main, Total, MonthDay;
  };
  std::vector<TLock> locks;
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    auto *control = dynamic_cast<TVXAFieldControl *>(field->Control);
    if (!control || !field->IsLocked())
      continue;
    auto *track = dynamic_cast<TTrackContainer *>(field);
    auto *date = dynamic_cast<TSpinContainer *>(field);
    locks.push_back({field->Code, field->Kind, control->Locked(), track && track->Track()->Locked2(),
                     date && date->MonthDayEdit && date->MonthDayEdit->Locked()});
  }
  std::unique_ptr<TXMLDTETemplateType> layoutTemplate = loadLayoutTemplate();
  BuildFromTemplate(*layoutTemplate);
  // Locks are set only after BuildFromTemplate has loaded the page. loadPage skips locked fields,
  // so locking earlier would leave the new controls empty instead of showing the saved values.
  for (const TLock &lock : locks) {
    TAbstractContainer *field = FFields.Find(lock.Code);
    auto *control = field ? dynamic_cast<TVXAFieldControl *>(field->Control) : nullptr;
    if (!control || field->Kind != lock.Kind)
      continue;
    control->SetLocked(lock.Main);
    if (auto *track = dynamic_cast<TTrackContainer *>(field))
      track->Track()->SetLocked2(lock.Total);
    if (auto *date = dynamic_cast<TSpinContainer *>(field); date && date->MonthDayEdit)
      date->MonthDayEdit->SetLocked(lock.MonthDay);
  }
}

void TTagEditorWizardDialog::done(int Result)
{
  // QDialog sends accept and reject both through done, so this one place catches each way of
  // closing.
  SaveSettings();
  QDialog::done(Result);
}

QString TTagEditorWizardDialog::GetNextFileName() const
{
  // For the last file this returns a translated text, not a path, so the result is meant for
  // display and must not be opened as a file.
  const int next = FPageIndex + 1;
  return next < FFiles.GetCount() ? FFiles.GetFileName(next) : text(1);
}

QString TTagEditorWizardDialog::GetCurrentFileName() const
{
  const int index = GetCurrentIndex();
  return index >= 0 && index < FFiles.GetCount() ? FFiles.GetFileName(index) : QString();
}

void TTagEditorWizardDialog::LoadCurrentFile(bool Revert, bool FromFN2T)
{
  if (FFiles.GetCount() == 0 || FFinished)
    return;
  // The flag is up only during this load, so the code that runs inside it can tell a reload asked
  // for by the file name panel from a page change. It has to be lowered again before the next
  // load.
  FLoadFromFN2T = FromFN2T;
  if (Revert)
    RevertToStored();
  else
    loadPage(FPageIndex);
  FLoadFromFN2T = false;
}

TInfoCacheItem *TTagEditorWizardDialog::GetInfoCacheItem(int Index)
{
  // Null for an index outside the list. The pointer leads into the dialog's own vector, so callers
  // must not delete it or keep it longer than the dialog.
  return Index >= 0 && size_t(Index) < FInfoCache.size() ? &FInfoCache[size_t(Index)] : nullptr;
}

namespace TagEditorDialog {

// The parsed text of a field the page has and that is not locked; Overwrite: also when the field
// shows a text already.
// The colour of a value taken from the file name.
constexpr TColor clParsedValue = 0xFFEFDF;

template <typename T> T *unlockedField(const TFieldList &Fields, const QString &Code, const QString &Value)
{
  // Gathers the conditions shared by the setters below: the layout has the field with the expected
  // class, there is a value and the user has not locked it. Null means "leave the page alone".
  auto *field = dynamic_cast<T *>(Fields.Find(Code));
  return field && !Value.isEmpty() && !field->IsLocked() ? field : nullptr;
}

} // namespace TagEditorDialog

// Takes one parsed value into a text or genre field. Without Overwrite only an empty field is
// filled, so a tag the file already has is not replaced. The value passes through the same
// correction as typed text, depending on the capitalizer toggle.
void TTagEditorWizardDialog::SetComboFieldValue(const QString &Value, const QString &Code, bool Overwrite, const QString &Token)
{
  Q_UNUSED(Token);
  TAbstractContainer *field = FFields.Find(Code);
  if (!field || Value.isEmpty() || field->IsLocked() || (!Overwrite && !field->GetText().isEmpty()))
    return;
  const QString text = CapitalizeFieldText(Value, GetUseCapitalizer());
  if (auto *genre = dynamic_cast<TGenreContainer *>(field))
    genre->Genre()->SetGenreText(text);
  else if (auto *combo = dynamic_cast<TComboBoxContainer *>(field)) {
    combo->Combo()->SetEditText(text);
    if (combo->Combo()->State())
      combo->Combo()->SetControlColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetComboButtonFieldValue(const QString &Value, const QString &Code, bool Overwrite, const QString &Token)
{
  Q_UNUSED(Token);
  auto *field = unlockedField<TArtistComboBoxContainer>(FFields, Code, Value);
  if (field && (Overwrite || field->GetText().isEmpty())) {
    field->Combo()->SetEditText(CapitalizeFieldText(Value, GetUseCapitalizer()));
    if (field->Combo()->State())
      field->Combo()->SetControlColor(clParsedValue);
  }
}

// Number and total are locked separately, so a locked total does not keep the number from being
// set. A value such as "3a" is ignored, while "07" sets 7.
void TTagEditorWizardDialog::SetTrackFieldValue(const QString &Value, const QString &Code, bool CurrentPart, const QString &Token)
{
  Q_UNUSED(Token);
  auto *field = dynamic_cast<TTrackContainer *>(FFields.Find(Code));
  const QString trimmed = Value.trimmed();
  if (!field || trimmed.isEmpty() || (CurrentPart ? field->Track()->Locked1() : field->Track()->Locked2()))
    return;
  bool ok = false;
  const int number = trimmed.toInt(&ok);
  if (!ok)
    return;
  if (CurrentPart) {
    field->Track()->SetCurrentTrack(number);
    field->Track()->SetCurrentColor(clParsedValue);
  } else {
    field->Track()->SetTotalTrack(number);
    field->Track()->SetTotalColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetYearFieldValue(const QString &Value, const QString &Code, const QString &Token)
{
  Q_UNUSED(Token);
  bool ok = false;
  const int year = Value.trimmed().toInt(&ok);
  // The check on Kind keeps a year from going into another control that is also a spin container.
  if (auto *field = unlockedField<TSpinContainer>(FFields, Code, Value); field && ok && field->Kind == 2) {
    field->Spin()->SetValue(year);
    field->Spin()->SetControlColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetMaskFieldValue(const QString &Value, const QString &Code, const QString &Token)
{
  Q_UNUSED(Token);
  if (auto *field = unlockedField<TMaskEditContainer>(FFields, Code, Value)) {
    field->Edit()->SetEditMaskText(Value);
    field->Edit()->SetControlColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetSpinFieldValue(const QString &Value, const QString &Code, const QString &Token)
{
  Q_UNUSED(Token);
  if (auto *field = unlockedField<TSpinContainer>(FFields, Code, Value)) {
    // A value that is no number converts to 0, and a negative one is raised to 0; both are still
    // put into the field.
    field->Spin()->SetValue(std::max(0, Value.trimmed().toInt()));
    field->Spin()->SetControlColor(clParsedValue);
  }
}

// Shows one file, in a fixed order: read the tags, set which fields are enabled, show stored and
// then pending values, load the pictures, and last fill in automatic values. FPageIndex is set
// first because the helpers called on the way read it.
void TTagEditorWizardDialog::loadPage(int Index)
{
  FPageIndex = Index;
  // The base fields' changes while a file is shown do not make its sort orders.
  FLoading = true;
  // The previous page's numbers are read now, before the fields are overwritten, since automatic
  // numbering continues from them. Without a track field both are -1.
  const auto *trackField = dynamic_cast<TTrackContainer *>(FFields.Find(QStringLiteral("TRCK")));
  const int shownNumber = trackField ? trackField->GetCurrent() : -1, shownTotal = trackField ? trackField->GetTotal() : -1;
  const QString file = FFiles.GetFileName(Index);
  FHeader->setText(text(4).arg(Index + 1).arg(FFiles.GetCount()));
  FInfo->setToolTip(file);
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetLastTagEditorFile(file);
  TVXAAudioFile audio;
  bool loaded = false;
  const bool offline = isOffline(Index);
  // Not shown during a run over all files, where the box would come up for each one, nor for CD
  // tracks, which are never available as files.
  if (offline && !FAll && !TVXAClassHelper::IsCDTrackFile(file))
    DSAMessageDlgEx(text(31), mtWarning, mbOK, 0, QString(), QStringLiteral("Tag Editor Offline"), mrOk);
  try {
    if (offline) {
      // What the collection knows of the file stands in for its tags.
      if (FManagement && FFiles.GetDatabaseID(Index) != -1) {
        // The row is written out as a tag file and read back, so the rest of the method deals with
        // one kind of source. The name is unique and the file is deleted right after loading.
        const QString tagFile = LumoraPaths::PrivateTempFolder() + TVXAClassHelper::NewGUIDString() + QStringLiteral(".ID32");
        FManagement->WriteDatabaseTagFile(tagFile, FFiles.GetDatabaseID(Index), true, QString());
        loaded = audio.LoadFromFile(tagFile);
        QFile::remove(tagFile);
      }
    } else {
      loaded = !file.isEmpty() && QFileInfo::exists(file) && audio.LoadFromFile(file);
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor: reading %1: %2").arg(file, QString::fromUtf8(Error.what())), llError);
  }
  TInfoCacheItem &info = FInfoCache[size_t(Index)];
  // Filled at the first visit and kept, even when the file could not be read; the header then
  // leaves out the format. A later visit does not refresh the values.
  if (!info.Filled) {
    if (loaded) {
      const TVXAAbstractFile &stream = audio.GetStreamInfo();
      info.Duration = stream.SongLength;
      info.FileSize = QFileInfo(file).size();
      info.Bitrate = stream.Bitrate;
      const TTagDateTime tagged = audio.GetTaggingTime();
      info.TaggingTime = tagged.Year > 0 ? TVXAAudioFileHelper::DateToText(tagged, true) : QString();
      info.FormatCode = TVXAAudioFile::FileTypeOfName(file);
      info.FormatText = QStringLiteral("Format: %1, Tags: %2").arg(stream.GetFormatName(), tagKindsText(info.FormatCode));
    }
    info.NextFile = GetNextFileName();
    info.Filled = true;
  }
  FInfo->setText(text(9).arg(titleOf(Index)) + (info.FormatText.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(info.FormatText)));
  const QMap<QString, QString> &pending = FPending[size_t(Index)];
  // What a file that cannot be read shows: empty fields.
  const TVXAAudioFile unreadable;
  const bool pictures = loaded && !offline && keepsPictures(file);
  for (QAction *action : FPictureActions)
    action->setEnabled(pictures);
  // The offline case replaces the flags: Database decides, and just FLAC and APEv2 are carried
  // over from the format. A missing MP3 thus enables the fields the collection knows, not all that
  // ID3v2 could hold.
  TFormatFlags flags = FormatFlagsOf(file, TLumoraSession::GetSession() && TLumoraSession::GetSession()->UseAPE2());
  if (offline) {
    // Edited in the collection alone.
    TFormatFlags database;
    database.Database = true;
    database.FLAC = flags.FLAC;
    database.APEv2 = flags.APEv2;
    flags = database;
  }
  // Set before RefreshFieldStates, as they describe the file whose fields are about to be enabled.
  // The loop below reads the enabled state of the controls, so the refresh has to come first.
  FFormat = flags;
  FFormatLoaded = loaded;
  // Subtracks live in a tag that can hold a text of the program's own.
  if (QAction *subtracks = ToolbarAction(QStringLiteral("actSubtrackEditor")))
    subtracks->setEnabled(loaded && !offline && (flags.ID3v2 || flags.VorbisComments || flags.APEv2 || flags.MP4));
  if (QAction *lyrics3 = ToolbarAction(QStringLiteral("Lyrics3EditorAction")))
    lyrics3->setEnabled(loaded && !offline && flags.Lyrics3);
  RefreshFieldStates();
  TPictureContainer *pictureField = nullptr;
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    if (auto *list = dynamic_cast<TPictureContainer *>(field)) {
      // Read last: reading the pictures merges the file's tags.
      pictureField = list;
      continue;
    }
    if (auto *info = dynamic_cast<TStaticContainer *>(field)) {
      showFileInfo(info, file, loaded ? &audio : nullptr, Index + 1 < FFiles.GetCount() ? FFiles.GetFileName(Index + 1) : QString());
      continue;
    }
    // A file that could not be read gives the values of an empty object, so the page does not keep
    // those of the file before.
    const QString stored = storedValue(loaded ? audio : unreadable, field->Code);
    if (auto *comments = dynamic_cast<TCommentContainer *>(field))
      comments->Comments()->SetAllowAdd(field->Control->isEnabled());
    // A locked field keeps its value for every file.
    if (field->IsLocked())
      continue;
    // The order counts: the stored value sets the reference, the artists may replace the shown
    // text, and the pending value goes over both. In reverse, the file's value would hide the
    // user's earlier edit.
    showStored(field, stored);
    if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(field))
      showArtists(artist, loaded ? &audio : nullptr, FArtists);
    if (pending.contains(field->Code))
      showPending(field, pending.value(field->Code));
    // Artists edited for the file before.
    if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(field); artist && pending.contains(kArtistsCode)) {
      // The list is rebuilt from the saved text, and only the current state is changed. The loaded
      // state still says what the file has, so turning one artist into several stays visible as a
      // change.
      FArtists.LoadFromString(pending.value(field->Code), QString(), pending.value(kArtistsCode));
      artist->Combo()->SetMultipleArtistsCurrent(FArtists.IsMultiple());
      artist->Combo()->SetcEnabled(!FArtists.IsMultiple());
    }
  }
  // A locked list keeps its pictures for every file.
  if (pictureField && !pictureField->IsLocked()) {
    pictureField->Pictures()->SetFileOnly(TVXAAudioFile::FileTypeOfName(file) == aftMP4);
    // A format without pictures, an offline file or an unreadable one gives an empty reference
    // list, and nothing is extracted.
    const QString stored = pictures ? storedPictures(Index, audio) : QString();
    const auto saved = pending.constFind(pictureField->Code);
    showPictures(pictureField, stored, saved == pending.cend() ? std::nullopt : std::optional<QString>(*saved));
  }
  // A number already saved for this file stays, so going back and forth does not count again.
  if (!pending.contains(QStringLiteral("TRCK")))
    autoTrackNumber(Index, shownNumber, shownTotal);
  // "Auto Assign Original Filename": a file without one shows its own name, written when the file
  // is written.
  FAutoOriginalName = false;
  // (What was kept for it before is that name again.)
  if (auto *original = dynamic_cast<TComboBoxContainer *>(FFields.Find(QStringLiteral("TOFN")));
      original && FToggles[tgGetOriginalFileName]->isChecked() && !original->IsLocked() && original->Control->isEnabled() &&
      !file.isEmpty() && original->Combo()->Reference().isEmpty()) {
    // The name is loaded as value and reference at once, so it does not count as a change of its
    // own. The flag lets SaveCurrentPage add it when something else in the file was changed;
    // looking at a file alone does not cause it to be written.
    const QString name = QFileInfo(file).fileName();
    if (original->GetText().isEmpty() || original->GetText() == name) {
      LoadComboFieldValue(original, name, false, name);
      FAutoOriginalName = true;
    }
  }
  // Cleared before the file name panel and the automatic steps run, because what they put into the
  // fields counts as an edit, not as loading.
  FLoading = false;
  applyFN2T();
  updateButtons();
  afterLoad(Index);
}

void TTagEditorWizardDialog::updateButtons()
{
  // The last page turns Next into Finish, matching the test in NextPage. With one file the All
  // button is hidden, and on the last page it is disabled.
  const bool last = FPageIndex >= FFiles.GetCount() - 1;
  FBackButton->setEnabled(FPageIndex > 0);
  FNextButton->setText(last ? QStringLiteral("Finish") : QStringLiteral("&Next >"));
  FAllButton->setVisible(FFiles.GetCount() > 1);
  FAllButton->setEnabled(!last);
}

void TTagEditorWizardDialog::removePendingFiles(int Index)
{
  // Files that do not exist are no problem: QFile::remove then just returns false. After this the
  // file has no pending tag, so callers also clear its processed mark.
  for (const QString &name : {FFiles.GetID3v2BackupFile(Index), FFiles.GetID3v1BackupFile(Index), FFiles.GetLyrics3BackupFile(Index)})
    QFile::remove(name);
}

// Returns false only when writing the pending tag failed; callers then stay on the page. True also
// covers the cases with no files and nothing changed.
bool TTagEditorWizardDialog::SaveCurrentPage()
{
  if (FFiles.GetCount() == 0)
    return true;
  // A text typed last is corrected before it is kept.
  CommitActiveCombo();
  const int index = FPageIndex;
  QMap<QString, QString> values = FPending[size_t(index)];
  bool changed = false;
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    // Disabled fields are passed over, so a value saved for one earlier stays in the map and is
    // neither renewed nor dropped.
    if (!field->Control->isEnabled())
      continue;
    // A locked field is saved for each visited file even if it equals the stored value, and so
    // marks the file as processed. This is how a locked value reaches all files.
    if (field->IsModified() || field->IsLocked()) {
      values.insert(field->Code, fieldValue(field));
      changed = true;
    } else if (values.contains(field->Code)) {
      // Changed back to what the file holds.
      values.remove(field->Code);
      changed = true;
    }
  }
  // The artists go with the artist field: several as their stored list, one as none.
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(FFields.Find(QStringLiteral("TMART"))); artist && values.contains(artist->Code))
    values.insert(kArtistsCode, artist->Combo()->MultipleArtistsCurrent() && FArtists.IsMultiple() ? FArtists.GetStoredText() : QString());
  else
    values.remove(kArtistsCode);
  // The automatic name only goes along with other values; on its own it would turn each visited
  // file into a changed one. A name the user typed is already in the map and is kept.
  if (FAutoOriginalName && !values.isEmpty() && !values.contains(QStringLiteral("TOFN")))
    if (const TAbstractContainer *original = FFields.Find(QStringLiteral("TOFN")); original && !original->GetText().isEmpty())
      values.insert(original->Code, original->GetText());
  if (!changed)
    return true;
  if (values.isEmpty()) {
    // Every change was taken back: the file is left as it is.
    removePendingFiles(index);
    FFiles.SetProcessed(index, false);
    FPending[size_t(index)].clear();
    return true;
  }
  return writePendingTags(index, values);
}

// Builds the complete tag a file should end up with and writes it to the pending files; the audio
// file is only read. On success FPending and the processed mark are updated together, on failure
// both are cleared.
bool TTagEditorWizardDialog::writePendingTags(int Index, const QMap<QString, QString> &Values)
{
  const int index = Index;
  const QMap<QString, QString> &values = Values;
  const QString file = FFiles.GetFileName(index);
  try {
    TVXAAudioFile audio;
    if (isOffline(index)) {
      // The pending tag is built from the collection's row.
      if (!FManagement || FFiles.GetDatabaseID(index) == -1)
        throw std::runtime_error("the file is not available and the collection does not list it");
      QFile::remove(FManagement->LoadDatabaseTagsIntoFile(audio, FFiles.GetDatabaseID(index), true));
    } else if (!audio.LoadFromFile(file)) {
      throw std::runtime_error("the file could not be read");
    }
    // The pending tag holds every property of the file, so that the writer loses nothing.
    audio.CopyAllPropertiesToID3v2();
    audio.MergeTagsIntoID3v2();
    // QMap runs through the keys in sorted order, so "TMART" is written before "TMART+Artists" and
    // the list of several artists is set after the artist text.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      applyValue(audio, it.key(), it.value());
    // Comes after the loop, so the sort order is written for the new base value and is not
    // overwritten by an earlier step.
    if (L2Global() && L2Global()->Settings().GetAutoSetSortOrder())
      deriveMissingSortOrders(audio, FFields, values);
    // A strict version 2.3 tag keeps the tagging time it has; otherwise it is now or none.
    if (!TagLibrarySettings().TrueID3v23()) {
      TTagDateTime tagged;
      if (TagLibrarySettings().SaveTaggingTime()) {
        const QDateTime now = QDateTime::currentDateTime();
        tagged = {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                  now.time().second()};
      }
      audio.SetTaggingTime(tagged);
    }
    // A subtrack list edited for the file (a job waiting for its tags) goes into the pending tag.
    if (const int job = GetJobList().IndexOfJob(jkSubtrack, file); job >= 0) {
      // The job's Info names a file that holds the edited subtracks. If it cannot be read the
      // whole save fails, instead of writing a tag without them.
      TVXAAudioFile subtracks;
      if (!subtracks.LoadFromFile(GetJobList().GetItem(job).Info))
        throw std::runtime_error("the edited subtracks could not be read");
      audio.SetSubtracks(subtracks.GetSubtracks());
    }
    audio.SetID3v2PaddedSize(TagLibrarySettings().PadSize());
    audio.SaveID3v2TagToFile(FFiles.GetID3v2BackupFile(index));
    // For ID3v1 and Lyrics3v2 a pending file is written or a leftover one removed. The removal
    // matters when a toggle is switched off between two visits: a file from the first would
    // otherwise remain and be applied.
    const TTagPresence tags = audio.GetExistingTags();
    // A tag the file has is kept in step with the others; the toggles add the ones it lacks.
    const TFormatFlags formats = FormatFlagsOf(file, false);
    if (tags.ID3v1 || (GetSaveID3v1() && formats.MPEGOrMusepack))
      audio.SaveID3v1TagToFile(FFiles.GetID3v1BackupFile(index), false, false);
    else
      QFile::remove(FFiles.GetID3v1BackupFile(index));
    if (tags.Lyrics3 || (GetSaveLyrics3() && formats.Lyrics3))
      audio.SaveLyrics3TagToFile(FFiles.GetLyrics3BackupFile(index));
    else
      QFile::remove(FFiles.GetLyrics3BackupFile(index));
  } catch (const std::exception &Error) {
    // Nothing half written is handed on: the item stays unprocessed.
    removePendingFiles(index);
    FFiles.SetProcessed(index, false);
    // The typed values are still in the controls, and the false result keeps the page open, so the
    // user can try again.
    FPending[size_t(index)].clear();
    const QString message = QStringLiteral("The tags of %1 could not be saved: %2").arg(file, QString::fromUtf8(Error.what()));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  // The whole map replaces the earlier one. Callers therefore start from a copy of FPending and
  // add to it, or values saved before would be lost.
  FPending[size_t(index)] = values;
  // Marked only once the pending tag files are written.
  FFiles.SetProcessed(index, true);
  return true;
}

void TTagEditorWizardDialog::adoptPendingTagFiles()
{
  // Takes over pending tags written by something other than SaveCurrentPage. Each is compared with
  // the file, and just the differences go into FPending, where the page shows them as changes. A
  // failure concerns one file and is logged, then the next one is tried.
  for (int index = 0; index < FFiles.GetCount(); ++index) {
    const QString tagFile = FFiles.GetID3v2BackupFile(index);
    if (!QFileInfo::exists(tagFile))
      continue;
    const QString file = FFiles.GetFileName(index);
    try {
      TVXAAudioFile pending, stored;
      if (!pending.LoadFromFile(tagFile))
        throw std::runtime_error("its pending tag could not be read");
      // An offline file is compared with its row in the collection. Without a row the reference
      // stays empty, so each value present in the pending tag counts as a difference.
      if (isOffline(index)) {
        if (FManagement && FFiles.GetDatabaseID(index) != -1)
          QFile::remove(FManagement->LoadDatabaseTagsIntoFile(stored, FFiles.GetDatabaseID(index), true));
      } else if (!stored.LoadFromFile(file)) {
        throw std::runtime_error("the file could not be read");
      }
      QMap<QString, QString> &values = FPending[size_t(index)];
      for (int i = 0; i < FFields.Count(); ++i) {
        const TAbstractContainer *field = FFields.At(i);
        if (dynamic_cast<const TPictureContainer *>(field) || dynamic_cast<const TStaticContainer *>(field))
          continue;
        // Both sides go through storedValue, so the texts can be compared directly: a missing
        // track number is "-1/-1" on both sides and adds nothing.
        const QString value = storedValue(pending, field->Code);
        if (value != storedValue(stored, field->Code))
          values.insert(field->Code, value);
      }
      // The pending tag file holds the accepted values; the file is written at Finish.
      FFiles.SetProcessed(index, true);
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("Tag editor: the retrieved tracks of %1: %2").arg(file, QString::fromUtf8(Error.what())), llError);
    }
  }
}

void TTagEditorWizardDialog::NumberTracks(int StartNumber, bool WithTotal)
{
  if (!FFields.Find(QStringLiteral("TRCK")))
    return;
  // The page shown keeps what was typed first.
  if (!SaveCurrentPage())
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < FFiles.GetCount(); ++i) {
    // Starts from the values saved earlier, because writePendingTags replaces the map. Three files
    // from 5 with totals get "5/3", "6/3" and "7/3"; without totals the first gets "5/-1".
    QMap<QString, QString> values = FPending[size_t(i)];
    values.insert(QStringLiteral("TRCK"), numberPair(StartNumber + i, WithTotal ? FFiles.GetCount() : -1));
    // A file that cannot be written is named and the others are numbered still.
    writePendingTags(i, values);
  }
  QApplication::restoreOverrideCursor();
  // Shows the new number, which by now is a pending value of the current file.
  loadPage(FPageIndex);
}

void TTagEditorWizardDialog::AutoTrackNumbering()
{
  int start = 1;
  bool withTotal = false;
  if (TAutoTrackNumberForm::Execute(start, withTotal, L2Global() ? &L2Global()->Settings() : nullptr) == 1)
    NumberTracks(start, withTotal);
}

void TTagEditorWizardDialog::RevertToStored()
{
  if (FFiles.GetCount() == 0)
    return;
  // The pending values have to be gone before the page is loaded, as loadPage would show them
  // again over the file's own.
  removePendingFiles(FPageIndex);
  FFiles.SetProcessed(FPageIndex, false);
  FPending[size_t(FPageIndex)].clear();
  // Locked values are the user's choice for every file: they stay.
  loadPage(FPageIndex);
}

void TTagEditorWizardDialog::NextPage()
{
  if (FFiles.GetCount() == 0) {
    reject();
    return;
  }
  // On the last page the button finishes. If Finish fails the dialog stays open on this page, with
  // the pending tags still in place.
  if (FPageIndex >= FFiles.GetCount() - 1) {
    if (Finish())
      accept();
    return;
  }
  // Shown once in the life of the dialog, and not during a run over all files, where AllPages asks
  // its own question beforehand.
  if (!FAll && !FLockNoticeShown && HasLockedField()) {
    FLockNoticeShown = true;
    DSAMessageDlgEx(text(40), mtInformation, mbOK, 0, QString(), QStringLiteral("Tag Editor Locked Fields"), mrOk);
  }
  if (!SaveCurrentPage())
    return;
  // The direction is set only around the load, so that a reload of the same page sees 0 and is not
  // mistaken for a step.
  FDirection = 1;
  loadPage(FPageIndex + 1);
  FDirection = 0;
}

void TTagEditorWizardDialog::PreviousPage()
{
  if (FPageIndex == 0 || !SaveCurrentPage())
    return;
  FDirection = -1;
  loadPage(FPageIndex - 1);
  FDirection = 0;
}

void TTagEditorWizardDialog::AllPages()
{
  // The automatic track numbers and totals and the locked values go into every file that is left:
  // asked first.
  if (FToggles[tgAutoIncTrack]->isChecked() &&
      DSAMessageDlgEx(text(32), mtConfirmation, mbYes | mbNo, 0, QString(), QStringLiteral("Tag Editor AutoIncTrack"),
                      mrYes) != mrYes)
    return;
  if (FToggles[tgAutoSetTotalTracks]->isChecked() &&
      DSAMessageDlgEx(text(33), mtConfirmation, mbYes | mbNo, 0, QString(),
                      QStringLiteral("Tag Editor AutoSetTotalTracks"), mrYes) != mrYes)
    return;
  if (HasLockedField() && DSAMessageDlgEx(text(39), mtConfirmation, mbYes | mbNo, 0, QString(),
                                          QStringLiteral("Tag Editor All Locked Control"), mrYes) != mrYes)
    return;
  // Switches off the notices that would otherwise stop the run at single files. It is lowered at
  // the end whether or not the run got through.
  FAll = true;
  while (FPageIndex < FFiles.GetCount() - 1) {
    // NextPage leaves the index alone when a page could not be saved. Without this comparison the
    // loop would try the same file forever. The run then stops on that page, and the step after
    // the loop does not finish unless it is the last one.
    const int before = FPageIndex;
    NextPage();
    if (FPageIndex == before)
      break;
  }
  // At the last file: finished as with its Finish button.
  if (FPageIndex == FFiles.GetCount() - 1)
    NextPage();
  FAll = false;
}

void TTagEditorWizardDialog::updateAlbumPicture(int Index)
{
  const QString file = FFiles.GetFileName(Index);
  const int id = FFiles.GetDatabaseID(Index);
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (!FSetAlbumPicture || !FManagement || (session && session->OfflineMode()) || id == -1 || !QFileInfo::exists(file))
    return;
  // HasAlbumPicture also fills in the album's number. An album that already has a picture keeps
  // it, and a track without an album is skipped, so only an album lacking a picture gets one.
  int album = -1;
  if (FManagement->HasAlbumPicture(id, album) || album <= 0)
    return;
  // The audio file is written after Finish: its pictures are the ones of the pending tag.
  TVXAAudioFile pending;
  if (!pending.LoadFromFile(FFiles.GetID3v2BackupFile(Index)))
    return;
  const TID3v2TagIterator *tag = pending.GetID3v2Iterator();
  if (!tag || tag->GetPictureCount() == 0)
    return;
  // Type 3 is tried first, then 4, then 0, each over all pictures; the first hit wins. Types 0, 4,
  // 8 choose the second picture, as there is no front cover and 4 comes before 0. If none of the
  // three occurs, the first picture is used.
  int chosen = -1;
  for (const quint8 type : {quint8(3), quint8(4), quint8(0)}) {
    for (int i = 0; chosen == -1 && i < tag->GetPictureCount(); ++i)
      if (const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(i); picture && picture->Exists() && picture->PictureType == type)
        chosen = i;
    if (chosen != -1)
      break;
  }
  if (chosen == -1)
    chosen = 0;
  const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(chosen);
  // Kept with the program's temporary files: the album's picture path names it.
  QString saved;
  if (!picture || !picture->Exists() ||
      !picture->SaveToFile(LumoraPaths::PrivateTempFolder(), chosen, true, QStringLiteral("album_%1_").arg(album), saved)) {
    LogMessage(QStringLiteral("Tag editor: the album picture of %1 could not be saved").arg(file), llWarning);
    return;
  }
  FSetAlbumPicture(FManagement->Connection(), saved, album);
}

bool TTagEditorWizardDialog::Finish()
{
  if (!SaveCurrentPage())
    return false;
  // The page shown is saved before this list is made, so a change on the last page is included.
  // With no processed file or no collection the block is skipped and the dialog counts as finished
  // at once.
  QStringList processed;
  for (int i = 0; i < FFiles.GetCount(); ++i)
    if (FFiles.GetProcessed(i))
      processed << FFiles.GetFileName(i);
  if (FManagement && !processed.isEmpty()) {
    // A subtrack change set left for an edited file would be written over the tags edited here.
    TJobList &jobs = GetJobList();
    for (const QString &file : std::as_const(processed))
      while (jobs.IndexOfJob(jkSubtrack, file) >= 0)
        jobs.RemoveJob(jkSubtrack, file);
    // No idle or timer job starts database work inside the transaction, and no file is written
    // while its rows are rewritten: the writer waits between two files.
    TLumoraSession *session = TLumoraSession::GetSession();
    TTagApplySession applying;
    TTagWriterPause pause(FSuspendWriter, FResumeWriter, session && session->ApplyingTags());
    TAdoConnection &connection = FManagement->Connection();
    TTagApplyProgress progress(this, int(processed.size()));
    try {
      // All rows are changed in one transaction: either the collection takes over the edits of
      // every processed file, or an exception rolls all of them back.
      connection.BeginTrans();
      for (int i = 0; i < FFiles.GetCount(); ++i) {
        if (!FFiles.GetProcessed(i))
          continue;
        const QString file = FFiles.GetFileName(i);
        TNewProgressForm::StepProgressForm(file);
        if (!isOffline(i)) {
          // The pending tag holds the whole tag: the writer replaces the file's fields with it
          // rather than laying it over them.
          FFiles.SetKeepExistingFields(i, false);
          // Every row of the file, wherever the collection lists it; a row that fails is logged
          // and the others are updated.
          QString error;
          FManagement->UpdateFileDetailsFromTagFile(file, FFiles.GetID3v2BackupFile(i), true, false, error);
        } else if (FFiles.GetDatabaseID(i) != -1) {
          // An offline file is updated by its row number, since there is no file whose entries
          // could be looked up. An offline file without a row is passed over.
          FManagement->UpdateDetailFromTagFile(FFiles.GetDatabaseID(i), FFiles.GetID3v2BackupFile(i),
                                               TVXAClassHelper::DateTimeToFileDate(QFileInfo(file).lastModified()));
        }
      }
      connection.CommitTrans();
      // Ended after the commit, so the writer does not resume while the changes could still be
      // undone.
      pause.End();
    } catch (const std::exception &Error) {
      // BeginTrans itself may have thrown, in which case there is nothing to roll back. The pause,
      // the progress window and the apply state are ended before the message box, so none of them
      // stays active while it waits for the user.
      if (connection.InTransaction())
        connection.RollbackTrans();
      pause.End();
      progress.Close();
      applying.End();
      const QString message = QStringLiteral("The collection could not be updated: %1").arg(QString::fromUtf8(Error.what()));
      LogMessage(message, llError);
      MessageDlg(message, mtError, mbOK);
      return false;
    }
    // The edits are committed by now. An error here is logged and does not keep the dialog open,
    // because Finish could not take the edits back anyway.
    try {
      FManagement->UpdateArtistsAndGenres(false);
      // Every file of the list, so that the album views show the regrouped albums.
      QStringList names;
      for (int i = 0; i < FFiles.GetCount(); ++i)
        names << FFiles.GetFileName(i);
      if (FAlbumUpdate)
        FRegroupResult = FAlbumUpdate->RegroupAlbums(names, true);
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("Tag editor: regrouping albums: ") + QString::fromUtf8(Error.what()), llError);
    }
    // After the regrouping: a track whose album was changed gives its picture to its new album.
    for (int i = 0; i < FFiles.GetCount(); ++i)
      if (FFiles.GetProcessed(i)) {
        // Each file has its own try block, so one picture that cannot be used does not stop the
        // others.
        try {
          updateAlbumPicture(i);
        } catch (const std::exception &Error) {
          LogMessage(QStringLiteral("Tag editor: the album picture of %1: %2").arg(FFiles.GetFileName(i), QString::fromUtf8(Error.what())),
                     llError);
        }
      }
    applying.End();
  }
  // From now on the pending files belong to the step that writes the audio files. reject leaves
  // them in place once this is set, and the template commands do nothing.
  FFinished = true;
  return true;
}

bool TTagEditorWizardDialog::HasChanges() const
{
  for (int i = 0; i < FFiles.GetCount(); ++i)
    if (FFiles.GetProcessed(i))
      return true;
  return false;
}

void TTagEditorWizardDialog::reject()
{
  // Asks only when there is something to lose: at least one processed file and no completed
  // Finish. Any answer but yes keeps the dialog open.
  bool anyProcessed = false;
  for (int i = 0; i < FFiles.GetCount(); ++i)
    anyProcessed = anyProcessed || FFiles.GetProcessed(i);
  if (!FFinished && anyProcessed &&
      DSAMessageDlgEx(text(29), mtConfirmation, mbYes | mbNo, 0, QString(), QStringLiteral("Tag Editor Close"), mrYes) != mrYes)
    return;
  // Pending files and marks are removed together, so a cancelled dialog leaves nothing behind that
  // a later step would write into the audio files.
  if (!FFinished)
    for (int i = 0; i < FFiles.GetCount(); ++i)
      if (FFiles.GetProcessed(i)) {
        removePendingFiles(i);
        FFiles.SetProcessed(i, false);
      }
  QDialog::reject();
}
