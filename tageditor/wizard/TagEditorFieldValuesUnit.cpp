#include "tageditor/wizard/TagEditorFieldValuesUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "tageditor/wizard/DTEControlCreatorUnit.h"
#include "tageditor/wizard/FieldContainersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "tageditor/fields/VXACommentUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAImageComboUnit.h"
#include "tageditor/fields/VXATXXXListUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <cmath>

namespace TagEditorDialog {

using TGetter = QString (TVXAAudioFile::*)() const;
using TSetter = void (TVXAAudioFile::*)(const QString &);

struct TFieldAccess
{
  const char *Code;
  TGetter Get;
  TSetter Set;
};

#define LUMORA_TE_FIELD(Code, Name)                                                                                    \
  {                                                                                                                    \
    Code, &TVXAAudioFile::Get##Name, &TVXAAudioFile::Set##Name                                                         \
  }
// The text fields of the layout templates and the facade properties they read and write: the
// track texts the tag editor has a field for, and the texts the collection derives or keeps no
// column for.
const TFieldAccess kFieldAccess[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, ...)          \
  LUMORA_TE_FIELD(TagCode, Property),
#include "core/TrackFieldTable.def"
    LUMORA_TE_FIELD("TMART", Artist),
    LUMORA_TE_FIELD("TART", Artist),
    LUMORA_TE_FIELD("TASO", AlbumSortOrder),
    LUMORA_TE_FIELD("TARSO", ArtistSortOrder),
    LUMORA_TE_FIELD("TTSO", TitleSortOrder),
    LUMORA_TE_FIELD("TGENCOM", Comment),
    LUMORA_TE_FIELD("TBPM", BPM),
    LUMORA_TE_FIELD("TLYRI", Lyrics),
    LUMORA_TE_FIELD("TBIO", Biography),
    LUMORA_TE_FIELD("TOFN", OriginalFilename),
    LUMORA_TE_FIELD("TIPL", InvolvedPeople),
    LUMORA_TE_FIELD("TMCL", MusicianCredits),
    LUMORA_TE_FIELD("WOAR", ArtistURL),
    LUMORA_TE_FIELD("WOAF", AudioFileURL),
    LUMORA_TE_FIELD("WCOM", CommercialURL),
    LUMORA_TE_FIELD("WPUB", PublisherURL),
    LUMORA_TE_FIELD("WORS", RadioStationURL),
};
#undef LUMORA_TE_FIELD

const TFieldAccess *accessOf(const QString &Code)
{
  for (const TFieldAccess &access : kFieldAccess)
    if (*access.Code && Code == QLatin1String(access.Code))
      return &access;
  return nullptr;
}

// A number and its total: the value the page keeps is "current/total", -1 for an empty part.
struct TNumberAccess
{
  const char *Code;
  int (TVXAAudioFile::*GetCurrent)() const;
  int (TVXAAudioFile::*GetTotal)() const;
  void (TVXAAudioFile::*SetCurrent)(int);
  void (TVXAAudioFile::*SetTotal)(int);
};

const TNumberAccess kNumberAccess[] = {
    {"TRCK", &TVXAAudioFile::GetTrackNumber, &TVXAAudioFile::GetTrackCount, &TVXAAudioFile::SetTrackNumber,
     &TVXAAudioFile::SetTrackCount},
    {"TCD", &TVXAAudioFile::GetDiscNumber, &TVXAAudioFile::GetDiscCount, &TVXAAudioFile::SetDiscNumber,
     &TVXAAudioFile::SetDiscCount},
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
    // The release year as the collection lists it: a file with one date only (its recording
    // date) shows that date here as in the track list; only a change writes a release date.
    {"TRELY", &TVXAAudioFile::GetListedReleaseYear, &TVXAAudioFile::SetReleaseYear},
    {"TORGY", &TVXAAudioFile::GetOriginalReleaseYear, &TVXAAudioFile::SetOriginalReleaseYear},
};

template <typename T, size_t N> const T *findAccess(const T (&Table)[N], const QString &Code)
{
  for (const T &access : Table)
    if (Code == QLatin1String(access.Code))
      return &access;
  return nullptr;
}

QString twoDigits(int Number) { return Number > 0 ? QString::asprintf("%02d", Number) : QStringLiteral("00"); }

QString numberPair(int Current, int Total)
{
  return QStringLiteral("%1/%2").arg(Current > 0 ? Current : -1).arg(Total > 0 ? Total : -1);
}

// The parts of a kept value; missing parts read as empty.
QStringList valueParts(const QString &Value, int Count)
{
  QStringList parts = Value.split(QLatin1Char('/'));
  while (parts.size() < Count)
    parts << QString();
  return parts;
}

int partNumber(const QString &Part)
{
  bool ok = false;
  const int number = Part.toInt(&ok);
  return ok && number > 0 ? number : -1;
}

// Comment rows as the page keeps them: description and text split by a unit separator, rows by a
// record separator (neither is typed into a tag).
const QChar kCommentPart(0x1f), kCommentRow(0x1e);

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
  return Code == QLatin1String("TRAT") || Code == QLatin1String("TOBS") || Code == QLatin1String("TQUAL") ||
         Code == QLatin1String("TRTY");
}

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
  QList<QPair<QString, QString>> rows;
  if (const TID3v2TagIterator *tag = Audio.GetID3v2Iterator())
    for (int i = 0; i < tag->GetTXXXCount(); ++i)
      if (const TVXAID3v2TXXXWXXXField *frame = tag->GetTXXX(i);
          frame && !TVXAAudioFileHelper::IsOwnTXXXDescription(frame->Description))
        rows.append({frame->Description, frame->Content});
  return commentRows(rows);
}

// Picture rows as the page keeps them: type, description and file name split like the comments.

QString pictureRows(const QList<TPictureRow> &Rows)
{
  QStringList rows;
  for (const TPictureRow &row : Rows)
    rows << QString::number(row.Type) + kCommentPart + row.Description + kCommentPart + row.FileName;
  return rows.join(kCommentRow);
}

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
  const TAudioFileType kind = TVXAAudioFile::FileTypeOfName(FileName);
  return kind == aftMPEG || kind == aftFLAC || kind == aftWMA || kind == aftMP4;
}

// Shows the rows in the list: the file's own as the reference, then the pictures ticked on the
// file before (carried into this one, so they count as a change), then a saved list instead.
void showPictures(TPictureContainer *Field, const QString &Stored, const std::optional<QString> &Pending)
{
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
  if (Pending) {
    fill(pictureRowsOf(*Pending));
  } else {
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

QString storedValue(const TVXAAudioFile &Audio, const QString &Code)
{
  if (isCommentCode(Code)) {
    // The user's own comment frames; those other programs keep their values in are fields of
    // their own.
    QList<QPair<QString, QString>> rows;
    if (Audio.UsesID3v2Tag())
      for (int i = 0; i < Audio.GetID3v2Iterator()->GetCommentCount(); ++i)
        if (const TVXAID3v2CommentField *comment = Audio.GetID3v2Iterator()->GetComment(i);
            comment && comment->IsNative())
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
    const TTagDateTime date = (Audio.*access->Get)();
    return QStringLiteral("%1/%2/%3")
        .arg(date.Year > 0 ? date.Year : -1)
        .arg(twoDigits(date.Month), twoDigits(date.Day));
  }
  return {};
}

// What the field shows, as the page keeps it.
QString fieldValue(const TAbstractContainer *Field)
{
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
  if (auto *coded = dynamic_cast<const TImageComboBoxContainer *>(Field))
    return QString::number(Field->Code == QLatin1String("TRTY") ? coded->GetSelectedCode() : coded->GetItemIndex());
  if (auto *mask = dynamic_cast<const TMaskEditContainer *>(Field))
    return mask->Edit()->EditText();
  if (dynamic_cast<const TBPMContainerEx *>(Field))
    return Field->GetText();
  if (auto *track = dynamic_cast<const TTrackContainer *>(Field))
    return numberPair(track->GetCurrent(), track->GetTotal());
  if (auto *date = dynamic_cast<const TSpinContainer *>(Field)) {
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
    Audio.FrameEditor().DeleteComments(true);
    for (const auto &row : rows)
      Audio.FrameEditor().SetCommentByDescription(row.first, row.second);
    Audio.SetComment(rows.isEmpty() ? QString() : rows.first().second);
    return;
  }
  if (isUserTextCode(Code)) {
    // The list replaces the user's own frames; the program's frames stay.
    if (const TID3v2TagIterator *tag = Audio.GetID3v2Iterator()) {
      QStringList foreign;
      for (int i = 0; i < tag->GetTXXXCount(); ++i)
        if (const TVXAID3v2TXXXWXXXField *frame = tag->GetTXXX(i);
            frame && !TVXAAudioFileHelper::IsOwnTXXXDescription(frame->Description))
          foreign << frame->Description;
      for (const QString &description : foreign)
        Audio.FrameEditor().DeleteUserText(description);
    }
    for (const auto &row : commentRowsOf(Value))
      if (!TVXAAudioFileHelper::IsOwnTXXXDescription(row.first))
        Audio.FrameEditor().SetUserText(row.first, row.second);
    return;
  }
  if (isCodedCode(Code)) {
    applyCodedValue(Audio, Code, Value.toInt());
    return;
  }
  if (Code == kArtistsCode) {
    Audio.SetMultipleArtists(Value);
    return;
  }
  if (isPictureCode(Code)) {
    // The list is what the tag holds, in its order with the front cover first.
    Audio.FrameEditor().DeleteID3v2Pictures();
    for (const TPictureRow &row : frontCoverFirst(pictureRowsOf(Value)))
      Audio.FrameEditor().SetID3v2PictureFromFile(row.Type, row.Description, row.FileName);
    return;
  }
  if (const TFieldAccess *access = accessOf(Code)) {
    (Audio.*access->Set)(Value);
  } else if (const TNumberAccess *access = findAccess(kNumberAccess, Code)) {
    const QStringList parts = valueParts(Value, 2);
    (Audio.*access->SetCurrent)(partNumber(parts.at(0)));
    (Audio.*access->SetTotal)(partNumber(parts.at(1)));
  } else if (const TDateAccess *access = findAccess(kDateAccess, Code)) {
    const QStringList parts = valueParts(Value, 3);
    TTagDateTime date;
    date.Year = partNumber(parts.at(0));
    // A month or day without a year means nothing.
    if (date.Year > 0) {
      date.Month = partNumber(parts.at(1));
      date.Day = date.Month > 0 ? partNumber(parts.at(2)) : -1;
    }
    (Audio.*access->Set)(date);
  }
}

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
// The file's value, as the reference the field measures changes against.
void showComments(TCommentContainer *Comments, const QString &Value, bool AsReference)
{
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
  TVXATXXXList *list = Texts->Texts();
  list->Clear();
  for (const auto &row : commentRowsOf(Value))
    list->AddItem(row.first, row.second);
  if (AsReference)
    list->MarkLoaded();
  list->SelectFirst();
  list->UpdateStateColor();
}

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
  artists.Clear();
  if (Audio)
    artists.LoadFromString(Audio->GetArtist(), Audio->GetArtistSortOrder(), Audio->GetMultipleArtists());
  const bool several = artists.IsMultiple();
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

// The tags the loaded file holds, as the header names them ("ID3v2.4", "ID3v1 and ID3v2.3"), or
// "none": a kind the format could keep but the file does not is not named.
QString tagKindsText(const TVXAAudioFile &Audio)
{
  const TTagPresence present = Audio.GetExistingTags();
  const quint8 type = Audio.GetFileTypeFromExtension();
  QStringList kinds;
  if (present.ID3v1)
    kinds << QStringLiteral("ID3v1");
  if (present.ID3v2)
    kinds << QStringLiteral("ID3v2.") + Audio.GetID3v2VersionText().section(QLatin1Char('.'), 0, 0);
  if (present.APEv2)
    kinds << QStringLiteral("APEv2");
  if (present.Lyrics3)
    kinds << QStringLiteral("Lyrics3v2");
  if (present.VorbisComment)
    kinds << QStringLiteral("Vorbis Comments");
  if (type == aftWMA && present.WMA)
    kinds << QStringLiteral("WMA/ASF");
  if (type == aftMP4 && present.M4A)
    kinds << QStringLiteral("QuickTime");
  if (type == aftWAV && present.RIFFInfo)
    kinds << QStringLiteral("RIFF INFO");
  if (kinds.isEmpty())
    return QStringLiteral("none");
  const QString last = kinds.takeLast();
  return kinds.isEmpty() ? last : kinds.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The pictures of a coded field's items.
const QList<QPixmap> *codedImages(const QString &Code)
{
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
  for (auto [edit, text] : {std::pair{Info->FolderEdit, QDir::toNativeSeparators(file.absolutePath())},
                            std::pair{Info->FileNameEdit, file.fileName()}})
    if (edit) {
      edit->setText(FileName.isEmpty() ? QString() : text);
      edit->setToolTip(edit->text());
      edit->setCursorPosition(0);
    }
}
bool isEditableCode(const QString &Code)
{
  return accessOf(Code) || findAccess(kNumberAccess, Code) || findAccess(kDateAccess, Code) || isCommentCode(Code) ||
         isPictureCode(Code) || isUserTextCode(Code) || isCodedCode(Code) || isFileInfoCode(Code);
}

QString text(int Index)
{
  return TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Tag Editor"), Index);
}

} // namespace TagEditorDialog
