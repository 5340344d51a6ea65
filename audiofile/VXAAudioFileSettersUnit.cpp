// The property setters of the facade and the copies between its tags. Every setter edits the
// in-memory ID3v2 tag; nothing reaches a file until a writer runs.
#include "audiofile/VXAAudioFileUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2PropertyGetterUnit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using H = TVXAAudioFileHelper;

// ---- Find-or-create steps

void TVXAAudioFile::SetTextFrame(const QString &Value, const QString &FrameId)
{
  // The cast turns down a frame of another class under the same id, so such a frame counts as not
  // found and a new text frame is added. An empty Value deletes nothing: the frame stays, with
  // empty content.
  if (auto *frame = dynamic_cast<TVXAID3v2TextField *>(GetID3v2Iterator()->FindField(FrameId))) {
    frame->SetContent(Value);
    return;
  }
  auto *frame = new TVXAID3v2TextField(FrameId);
  frame->SetContent(Value);
  ID3v2Tag->AddFrame(frame);
}

// Works as SetTextFrame does, but fills the URL of a web frame. The cast matters here too: only a
// TVXAID3v2WebField has the URL member written below.
void TVXAAudioFile::SetURLFrame(const QString &Value, const QString &FrameId)
{
  if (auto *frame = dynamic_cast<TVXAID3v2WebField *>(GetID3v2Iterator()->FindField(FrameId))) {
    frame->URL = Value;
    return;
  }
  auto *frame = new TVXAID3v2WebField(FrameId);
  frame->URL = Value;
  ID3v2Tag->AddFrame(frame);
}

// TXXX frames share one frame id, so the description is what tells them apart. An empty Value
// leaves an empty frame behind; DeleteUserText is the way to remove one.
void TVXAAudioFile::SetUserText(const QString &Description, const QString &Value)
{
  TID3v2TagIterator *it = GetID3v2Iterator();
  if (TVXAID3v2TXXXWXXXField *frame = it->FindTXXX(Description)) {
    frame->Content = Value;
    return;
  }
  // The tag adds the new frame to its iterator's lists itself.
  ID3v2Tag->AddTXXXFrame(Description, Value);
}

void TVXAAudioFile::SetUserNumber(const QString &Description, int Number)
{
  // Zero stands for "no value" and is held as an absent frame, never as the text "0". Other
  // numbers are stored as decimal text, so 7 becomes "7".
  if (Number == 0) {
    // The delete makes the iterator's lists again.
    ID3v2Tag->DeleteTXXX(Description);
    return;
  }
  SetUserText(Description, QString::number(Number));
}

// Finds the comment by description alone. A frame that exists keeps its language; only a new one
// gets "ENG".
void TVXAAudioFile::SetCommentByDescription(const QString &Description, const QString &Value)
{
  TID3v2TagIterator *it = GetID3v2Iterator();
  if (TVXAID3v2CommentField *frame = it->FindComment(Description)) {
    frame->Content = Value;
    return;
  }
  ID3v2Tag->AddCommentFrame(Description, Value, QStringLiteral("ENG"));
}

// ---- Setters from the tables

#define LUMORA_FACADE_TEXT_SETTER(Name, Key)                                                                           \
  void TVXAAudioFile::Set##Name(const QString &Value) { SetTextFrame(Value, QStringLiteral(Key)); }

// For properties that hold several values in one text: "Rock\r\nPop" is stored with a null
// character between Rock and Pop, the separator ID3v2.4 uses within a text frame. A lone "\n" is
// not a separator here and stays in the value.
#define LUMORA_FACADE_LIST_SETTER(Name, Key)                                                                           \
  void TVXAAudioFile::Set##Name(const QString &Value)                                                                  \
  {                                                                                                                    \
    QString items = Value;                                                                                             \
    items.replace(QStringLiteral("\r\n"), QString(QChar(0)));                                                          \
    SetTextFrame(items, QStringLiteral(Key));                                                                          \
  }

#define LUMORA_FACADE_URL_SETTER(Name, Key)                                                                            \
  void TVXAAudioFile::Set##Name(const QString &Value) { SetURLFrame(Value, QStringLiteral(Key)); }
#define LUMORA_FACADE_DATE_SETTER(Name, Key)                                                                           \
  void TVXAAudioFile::Set##Name(const TTagDateTime &Date) { SetTextFrame(H::DateToISOText(Date), QStringLiteral(Key)); }
// Including the frame table with this definition turns its rows into setters. The Value column
// selects among the four setter macros above, which therefore have to be defined before the
// include. The key passed on is the V24 id, so these setters look up and create frames under their
// ID3v2.4 names; the V22 and V23 ids are not used.
#define LUMORA_ID3V2_FRAME(V22, V23, V24, Family, Flags, Property, Value)                                              \
  LUMORA_FACADE_FRAME_SETTER(Value, Property, V24, LUMORA_FACADE_TEXT_SETTER, LUMORA_FACADE_LIST_SETTER,               \
                             LUMORA_FACADE_URL_SETTER, LUMORA_FACADE_DATE_SETTER)
#include "tags/id3v2frames/ID3v2FrameTable.def"
#undef LUMORA_FACADE_TEXT_SETTER
#undef LUMORA_FACADE_LIST_SETTER
#undef LUMORA_FACADE_URL_SETTER
#undef LUMORA_FACADE_DATE_SETTER

// The list macros below take a setter macro as their argument and apply it to name and key pairs,
// so the class gets one setter for each pair and the work stays in SetUserText, SetUserNumber and
// SetCommentByDescription.
#define LUMORA_FACADE_USER_TEXT_SETTER(Name, Key)                                                                      \
  void TVXAAudioFile::Set##Name(const QString &Value) { SetUserText(QStringLiteral(Key), Value); }
LUMORA_FACADE_USER_TEXT_SETTERS(LUMORA_FACADE_USER_TEXT_SETTER)
#undef LUMORA_FACADE_USER_TEXT_SETTER

#define LUMORA_FACADE_USER_NUMBER_SETTER(Name, Key)                                                                    \
  void TVXAAudioFile::Set##Name(int Value) { SetUserNumber(QStringLiteral(Key), Value); }
LUMORA_FACADE_USER_NUMBER_SETTERS(LUMORA_FACADE_USER_NUMBER_SETTER)
#undef LUMORA_FACADE_USER_NUMBER_SETTER

#define LUMORA_FACADE_COMMENT_SETTER(Name, Key)                                                                        \
  void TVXAAudioFile::Set##Name(const QString &Value) { SetCommentByDescription(QStringLiteral(Key), Value); }
LUMORA_FACADE_COMMENT_SETTERS(LUMORA_FACADE_COMMENT_SETTER)
#undef LUMORA_FACADE_COMMENT_SETTER

// ---- Special setters

void TVXAAudioFile::SetQuality(quint8 Code)
{
  static const char *const texts[] = {"Poor copy", "Fair copy", "Good copy", "Very good copy", "Excellent copy"};
  // Codes count from 1 and the array from 0: code 3 reads texts[2], "Good copy". The range test
  // also guards the array, as code 0 or 6 would index outside it; such codes give an empty text.
  const QString text = Code >= 1 && Code <= 5 ? QString::fromLatin1(texts[Code - 1]) : QString();
  SetCommentByDescription(QStringLiteral("Songs-DB_Preference"), text);
}

void TVXAAudioFile::SetRating(int Rating)
{
  // Clamped before the narrowing, because a bare quint8(300) would wrap to 44, while this gives
  // 255.
  const quint8 byte = quint8(std::clamp(Rating, 0, 255));
  TID3v2TagIterator *it = GetID3v2Iterator();
  if (TVXAID3v2POPMField *popm = it->GetPOPM(0))
    popm->Rating = byte;
  else
    ID3v2Tag->AddPOPMFrame(byte);
  // The POPM frame now holds the rating, so ratings kept in user text frames are removed, or they
  // could contradict it. The lists are made again before FindComment below searches them.
  ID3v2Tag->DeleteRatingTXXX();
  it->RebuildFrameLists();
  if (Rating == 0)
    if (TVXAID3v2CommentField *preference = it->FindComment(QStringLiteral("MusicMatch_Preference")))
      preference->Content.clear();
}

void TVXAAudioFile::SetLyrics(const QString &Text)
{
  TID3v2TagIterator *it = GetID3v2Iterator();
  // Only the first USLT frame is edited, whatever its language or description; further ones stay
  // as they are.
  if (TVXAID3v2USLTField *lyrics = it->GetUSLT(0)) {
    lyrics->Content = Text;
    return;
  }
  auto *lyrics = new TVXAID3v2USLTField(QStringLiteral("USLT"));
  lyrics->Language = QStringLiteral("ENG");
  lyrics->Description = QStringLiteral("Unsynchronized Lyrics");
  lyrics->Content = Text;
  ID3v2Tag->AddFrame(lyrics);
  // With the lists made again, the next call finds this frame through GetUSLT(0) instead of adding
  // a second one.
  it->RebuildFrameLists();
}

void TVXAAudioFile::SetNumberPairPart(const QString &FrameId, int Value, bool Count)
{
  // Number and count share one frame, so the half that is not being set has to be read first and
  // written back. With 3 of 12 stored, SetTrackNumber(5) splits the text into 3 and 12, replaces
  // the 3 and stores 5 of 12.
  if (auto *frame = dynamic_cast<TVXAID3v2TextField *>(GetID3v2Iterator()->FindField(FrameId))) {
    TTagNumberPair pair = H::SplitNumberPair(frame->Content);
    (Count ? pair.Count : pair.Number) = Value;
    frame->SetContent(H::NumberPairToText(pair));
    return;
  }
  // "No number" creates nothing: a frame holding "-1" would go into the file.
  if (Value < 0)
    return;
  TTagNumberPair pair;
  (Count ? pair.Count : pair.Number) = Value;
  // A number alone is written plainly, 5 as "5". A count alone needs the pair form, as a bare
  // number would be read back as the track or disc number.
  SetTextFrame(Count ? H::NumberPairToText(pair) : QString::number(Value), FrameId);
}

void TVXAAudioFile::SetTrackNumber(int Number) { SetNumberPairPart(QStringLiteral("TRCK"), Number, false); }
void TVXAAudioFile::SetTrackCount(int Count) { SetNumberPairPart(QStringLiteral("TRCK"), Count, true); }
void TVXAAudioFile::SetDiscNumber(int Number) { SetNumberPairPart(QStringLiteral("TPOS"), Number, false); }
void TVXAAudioFile::SetDiscCount(int Count) { SetNumberPairPart(QStringLiteral("TPOS"), Count, true); }

void TVXAAudioFile::SetPlayCounter(qint64 Count)
{
  // Without an ID3v2 tag the counter would be the first thing put into one, so the ID3v1 texts,
  // year and track are brought over beforehand.
  if (!GetExistingTags().ID3v2)
    CopyID3v1ToID3v2(true);
  ID3v2Tag->SetPlayCounter(Count);
}

void TVXAAudioFile::ResetPlayCounter()
{
  // The old counters go first and the lists are made again, so that SetPlayCounter does not work
  // with lists that still name removed frames.
  ID3v2Tag->DeletePlayCounters();
  GetID3v2Iterator()->RebuildFrameLists();
  SetPlayCounter(0);
}

void TVXAAudioFile::SetID3v2Picture(quint8 PictureType, const QString &Description, const QString &MIMEType,
                                    const QByteArray &Data)
{
  // Type and description together are the key of a picture: the same pair replaces the picture,
  // another pair adds one. MergeTagsIntoID3v2 relies on this when it gives MP4 covers of type 3
  // the descriptions "", "2", "3" and so on.
  TID3v2TagIterator *it = GetID3v2Iterator();
  TVXAID3v2AttachedPictureField *picture = nullptr;
  if (const int index = it->FindPicture(PictureType, Description); index >= 0)
    picture = it->GetPicture(index);
  if (!picture) {
    picture = new TVXAID3v2AttachedPictureField(QStringLiteral("APIC"));
    ID3v2Tag->AddFrame(picture);
  }
  picture->PictureType = PictureType;
  picture->Description = Description;
  picture->MIMEType = MIMEType;
  picture->Data = Data;
  // Runs after the fields are filled, for a new picture and an edited one alike, so the lists are
  // made from the final type and description.
  it->RebuildFrameLists();
}

void TVXAAudioFile::SetID3v2PictureFromFile(quint8 PictureType, const QString &Description, const QString &PictureFile)
{
  // A scratch frame that never joins the tag: it only loads the file and supplies the MIME type
  // and data. Type and description come from the caller.
  TVXAID3v2AttachedPictureField loaded(QStringLiteral("APIC"));
  loaded.LoadFromFile(PictureFile);
  SetID3v2Picture(PictureType, Description, loaded.MIMEType, loaded.Data);
}

// ---- Deletions

void TVXAAudioFile::DeleteComments(bool OnlyNative)
{
  // OnlyNative reaches only this first delete; the comments held in TXXX frames go with either
  // value.
  ID3v2Tag->DeleteComments(OnlyNative);
  ID3v2Tag->DeleteCommentTXXX();
  // The iterator hands out pointers to frames from its lists, so after a delete they have to be
  // made again before anything searches them. The other deletions below follow the same order.
  GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFile::DeleteID3v2Pictures()
{
  ID3v2Tag->DeletePictures();
  GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFile::DeleteAllUserTextFrames()
{
  ID3v2Tag->DeleteAllTXXX();
  GetID3v2Iterator()->RebuildFrameLists();
}

// Removes every frame with this description: with two of them the loop body runs twice and the
// third search ends it. It ends only because DeleteTXXX also refreshes the lists that FindTXXX
// searches.
void TVXAAudioFile::DeleteUserText(const QString &Description)
{
  // The tag deletes one frame a call.
  while (GetID3v2Iterator()->FindTXXX(Description))
    ID3v2Tag->DeleteTXXX(Description);
}

void TVXAAudioFile::DeletePrivateFrames()
{
  ID3v2Tag->DeletePrivateFrames();
  GetID3v2Iterator()->RebuildFrameLists();
}

// Empties the chosen tags in memory, each flag on its own. The RIFF tag has no flag here;
// ClearRIFFInfoTag clears it.
void TVXAAudioFile::ClearTags(bool ID3v1, bool Lyrics3, bool APEv2, bool VorbisComment, bool ID3v2)
{
  if (ID3v1)
    ID3v1Tag->ClearFields();
  if (Lyrics3)
    Lyrics3Tag->ClearFields();
  if (APEv2)
    APEv2Tag->ClearFields();
  if (VorbisComment)
    VorbisCommentTag->ClearValues();
  if (ID3v2)
    ID3v2Tag->Clear();
}

void TVXAAudioFile::ClearID3v1Comment() { ID3v1Tag->SetFieldText(QStringLiteral("Comment"), QString()); }
void TVXAAudioFile::ClearID3v1Track() { ID3v1Tag->SetFieldValue(QStringLiteral("Track"), 0); }
void TVXAAudioFile::DeleteNumericRIFFFields() { WavTag->DeleteNumericFields(); }
void TVXAAudioFile::ClearRIFFInfoTag() { WavTag->ClearFields(); }

// ---- Copies between the tags

void TVXAAudioFile::CopyAllPropertiesToID3v2()
{
  // Reads each property through the facade and writes it into the ID3v2 tag without testing for
  // empty values, so empty texts are set as well. MergeTagsIntoID3v2 runs this for files that do
  // not use an ID3v2 tag, and a property without a line here does not reach the new tag that way.
  // Pictures are copied separately.
  SetISRC(GetISRC());
  SetCatalogNumber(GetCatalogNumber());
  SetOriginalReleaseYear(GetOriginalReleaseYear());
  SetAlbum(GetAlbum());
  SetArtist(GetArtist());
  SetRecordingYear(GetRecordingYear());
  SetTitle(GetTitle());
  SetComment(GetComment());
  SetTrackNumber(GetTrackNumber());
  SetGenre(GetGenre());
  SetLyrics(GetLyrics());
  // Joins the TRCK frame that SetTrackNumber may have made above; SetNumberPairPart keeps the
  // number already there.
  SetTrackCount(GetTrackCount());
  SetMultipleArtists(GetMultipleArtists());
  SetSubtitle(GetSubtitle());
  SetAlbumArtist(GetAlbumArtist());
  SetRemixer(GetRemixer());
  SetDiscNumber(GetDiscNumber());
  SetDiscCount(GetDiscCount());
  SetRating(GetRating());
  SetReleaseType(GetReleaseType());
  SetAlbumSortOrder(GetAlbumSortOrder());
  SetArtistSortOrder(GetArtistSortOrder());
  SetTitleSortOrder(GetTitleSortOrder());
  SetBandOrchestra(GetBandOrchestra());
  SetBiography(GetBiography());
  SetBPM(GetBPM());
  SetComposer(GetComposer());
  SetConductor(GetConductor());
  SetCopyright(GetCopyright());
  SetEncodedBy(GetEncodedBy());
  SetLyricist(GetLyricist());
  SetMood(GetMood());
  SetOriginalFilename(GetOriginalFilename());
  SetPreference(GetPreference());
  SetPublisher(GetPublisher());
  SetSituation(GetSituation());
  SetStudio(GetStudio());
  SetTempo(GetTempo());
  SetOriginalArtist(GetOriginalArtist());
  SetOriginalAlbum(GetOriginalAlbum());
  SetArtistURL(GetArtistURL());
  SetAudioFileURL(GetAudioFileURL());
  SetLanguage(GetLanguage());
  SetOriginalLyricist(GetOriginalLyricist());
  SetPartOfSeries(GetPartOfSeries());
  SetSubtracks(GetSubtracks());
  SetTaggingTime(GetTaggingTime());
  SetReleaseYear(GetReleaseYear());
  SetQuality(GetQuality());
  SetSetSubtitle(GetSetSubtitle());
  SetAlbumGUID(GetAlbumGUID());
  SetMedia(GetMedia());
  SetEncoderSettings(GetEncoderSettings());
  SetCommercialURL(GetCommercialURL());
  SetContentGroup(GetContentGroup());
  SetFileOwner(GetFileOwner());
  SetProducedNotice(GetProducedNotice());
  SetPublisherURL(GetPublisherURL());
  SetRadioStationURL(GetRadioStationURL());
  SetMusicianCredits(GetMusicianCredits());
  SetInvolvedPeople(GetInvolvedPeople());
  SetObscure(GetObscure());
  SetAlbumArtistSortOrder(GetAlbumArtistSortOrder());
  SetCustomField1(GetCustomField1());
  SetCustomField2(GetCustomField2());
  SetCustomField3(GetCustomField3());
  SetCustomField4(GetCustomField4());
  SetCustomField5(GetCustomField5());
}

void TVXAAudioFile::CopyID3v1ToID3v2(bool Overwrite)
{
  // Whether a value is missing is asked of the ID3v2 tag's own getter, not of the facade, so the
  // answer concerns that tag alone.
  TVXAAudioFileAbstractPropertyGetter &own = *ID3v2Tag->PropertyGetter;
  const struct
  {
    const char *Field;
    void (TVXAAudioFile::*Set)(const QString &);
    QString (TVXAAudioFileAbstractPropertyGetter::*Get)();
  } texts[] = {
      {"Title", &TVXAAudioFile::SetTitle, &TVXAAudioFileAbstractPropertyGetter::GetTitle},
      {"Artist", &TVXAAudioFile::SetArtist, &TVXAAudioFileAbstractPropertyGetter::GetArtist},
      {"Album", &TVXAAudioFile::SetAlbum, &TVXAAudioFileAbstractPropertyGetter::GetAlbum},
      {"Comment", &TVXAAudioFile::SetComment, &TVXAAudioFileAbstractPropertyGetter::GetComment},
      {"Genre", &TVXAAudioFile::SetGenre, &TVXAAudioFileAbstractPropertyGetter::GetGenre},
  };
  for (const auto &text : texts) {
    // Trimmed first, so a field of nothing but blanks counts as empty and cannot replace a real
    // value, even with Overwrite.
    const QString value = H::TrimText(ID3v1Tag->GetFieldText(QString::fromLatin1(text.Field)));
    if (!value.isEmpty() && (Overwrite || (own.*text.Get)().isEmpty()))
      (this->*text.Set)(value);
  }
  const int year = ID3v1Tag->GetFieldValue(QStringLiteral("Year"));
  if (year >= 0 && (Overwrite || own.GetReleaseYear().Year <= 0)) {
    // Starts from the present date so that only the year changes: with Overwrite, 1999 laid over
    // 12 May 2001 gives 12 May 1999. A negative ID3v1 year means none and is skipped.
    TTagDateTime date = GetReleaseYear();
    date.Year = year;
    SetReleaseYear(date);
  }
  const int track = ID3v1Tag->GetFieldValue(QStringLiteral("Track"));
  if (track >= 0 && (Overwrite || own.GetTrackNumber() <= 0))
    SetTrackNumber(track);
}

void TVXAAudioFile::FillID3v1FromProperties(bool Overwrite)
{
  // The opposite direction to CopyID3v1ToID3v2. All five values are fetched before the first field
  // is written, so writing one cannot influence the others. With Overwrite an empty property
  // empties its ID3v1 field.
  const std::pair<const char *, QString> texts[] = {
      {"Title", GetTitle()},     {"Artist", GetArtist()}, {"Album", GetAlbum()},
      {"Comment", GetComment()}, {"Genre", GetGenre()},
  };
  for (const auto &[field, value] : texts) {
    const QString key = QString::fromLatin1(field);
    if (Overwrite || H::TrimText(ID3v1Tag->GetFieldText(key)).isEmpty())
      ID3v1Tag->SetFieldText(key, value);
  }
  // For year and track, zero and negative values both count as unset and are filled even without
  // Overwrite.
  if (Overwrite || ID3v1Tag->GetFieldValue(QStringLiteral("Year")) <= 0)
    ID3v1Tag->SetFieldValue(QStringLiteral("Year"), GetReleaseYear().Year);
  if (Overwrite || ID3v1Tag->GetFieldValue(QStringLiteral("Track")) <= 0)
    ID3v1Tag->SetFieldValue(QStringLiteral("Track"), GetTrackNumber());
}

void TVXAAudioFile::MergeID3v1FromFile(const QString &TagFile)
{
  QFile file(TagFile);
  // A tag file that cannot be opened is passed over without an error, and the facade keeps its
  // values.
  if (!file.open(QIODevice::ReadOnly))
    return;
  // An ID3v1 tag is 128 bytes long. They are read from the start of the file, so it has to be a
  // bare tag file; in an audio file the tag sits at the end.
  QByteArray bytes = file.read(128);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // Loaded into a local tag, so the facade's own ID3v1Tag is not touched; values move over only
  // through the setters below.
  TVXAID3v1Tag tag;
  tag.LoadFromStream(buffer);
  const struct
  {
    const char *Field;
    QString (TVXAAudioFile::*Get)() const;
    void (TVXAAudioFile::*Set)(const QString &);
  } texts[] = {
      {"Artist", &TVXAAudioFile::GetArtist, &TVXAAudioFile::SetArtist},
      {"Title", &TVXAAudioFile::GetTitle, &TVXAAudioFile::SetTitle},
      {"Album", &TVXAAudioFile::GetAlbum, &TVXAAudioFile::SetAlbum},
      {"Comment", &TVXAAudioFile::GetComment, &TVXAAudioFile::SetComment},
      {"Genre", &TVXAAudioFile::GetGenre, &TVXAAudioFile::SetGenre},
  };
  // Unlike CopyID3v1ToID3v2, this asks the facade's getters, so a property that already has a
  // value there keeps it.
  for (const auto &text : texts)
    if ((this->*text.Get)().isEmpty())
      (this->*text.Set)(tag.GetFieldText(QString::fromLatin1(text.Field)));
  // The date is taken only when the whole release date is empty, and then it carries just the
  // year.
  if (H::DateIsEmpty(GetReleaseYear())) {
    TTagDateTime date;
    date.Year = tag.GetFieldValue(QStringLiteral("Year"));
    SetReleaseYear(date);
  }
  if (GetTrackNumber() <= 0)
    SetTrackNumber(tag.GetFieldValue(QStringLiteral("Track")));
}

void TVXAAudioFile::CopyVorbisPicturesToID3v2()
{
  const TVorbisCommentTagIterator *it = GetVorbisCommentIterator();
  for (int i = 0; i < it->GetPictureCount(); ++i) {
    // FLAC numbers its picture types as ID3v2's APIC frame does, so the type passes over
    // unchanged. Two pictures with the same type and description end as one, the later replacing
    // the earlier.
    const TFLACPicture *picture = it->GetPicture(i);
    SetID3v2Picture(quint8(picture->PictureType), picture->Description, picture->MimeType, picture->Data);
  }
}

void TVXAAudioFile::CopyASFPicturesToID3v2()
{
  const TWMATagIterator *it = GetASFIterator();
  for (int i = 0; i < it->GetPictureCount(); ++i) {
    // The iterator already presents these pictures as ID3v2 picture frames, yet only their values
    // are passed on: SetID3v2Picture fills a frame belonging to the ID3v2 tag, so the two tags
    // never share one object.
    const TVXAID3v2AttachedPictureField *picture = it->GetPicture(i);
    SetID3v2Picture(picture->PictureType, picture->Description, picture->MIMEType, picture->Data);
  }
}
