// The frame-level edits of a facade's tags. Every one edits the tags in memory; nothing reaches a
// file until a writer runs.
#include "audiofile/VXAAudioFileFrameEditorUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2PropertyGetterUnit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using H = TVXAAudioFileHelper;

// ---- Find-or-create steps

void TVXAAudioFileFrameEditor::SetTextFrame(const QString &Value, const QString &FrameId)
{
  // The cast gives null both when no frame has this id and when the frame found is of another
  // class. Either way a new text frame is added below.
  if (auto *frame = dynamic_cast<TVXAID3v2TextField *>(FFile.GetID3v2Iterator()->FindField(FrameId))) {
    frame->SetContent(Value);
    return;
  }
  auto *frame = new TVXAID3v2TextField(FrameId);
  frame->SetContent(Value);
  // The frame is handed to the tag and not deleted here.
  FFile.ID3v2Tag->AddFrame(frame);
}

void TVXAAudioFileFrameEditor::SetURLFrame(const QString &Value, const QString &FrameId)
{
  // Works like SetTextFrame, but for link frames, whose value is held in URL and not set through
  // SetContent.
  if (auto *frame = dynamic_cast<TVXAID3v2WebField *>(FFile.GetID3v2Iterator()->FindField(FrameId))) {
    frame->URL = Value;
    return;
  }
  auto *frame = new TVXAID3v2WebField(FrameId);
  frame->URL = Value;
  FFile.ID3v2Tag->AddFrame(frame);
}

// Description is the key: a frame found under it only has its content replaced, so repeated calls
// with one description don't pile up frames.
void TVXAAudioFileFrameEditor::SetUserText(const QString &Description, const QString &Value)
{
  TID3v2TagIterator *it = FFile.GetID3v2Iterator();
  if (TVXAID3v2TXXXWXXXField *frame = it->FindTXXX(Description)) {
    frame->Content = Value;
    return;
  }
  // The tag adds the new frame to its iterator's lists itself.
  FFile.ID3v2Tag->AddTXXXFrame(Description, Value);
}

// Zero stands for "no value" and is stored as the absence of the frame: 5 is written as the text
// "5", while 0 removes the frame.
void TVXAAudioFileFrameEditor::SetUserNumber(const QString &Description, int Number)
{
  if (Number == 0) {
    // The delete makes the iterator's lists again.
    FFile.ID3v2Tag->DeleteTXXX(Description);
    return;
  }
  SetUserText(Description, QString::number(Number));
}

void TVXAAudioFileFrameEditor::SetCommentByDescription(const QString &Description, const QString &Value)
{
  TID3v2TagIterator *it = FFile.GetID3v2Iterator();
  // Only the text of a comment that is found changes. "ENG" is given to new comments alone, so an
  // existing one keeps its language.
  if (TVXAID3v2CommentField *frame = it->FindComment(Description)) {
    frame->Content = Value;
    return;
  }
  FFile.ID3v2Tag->AddCommentFrame(Description, Value, QStringLiteral("ENG"));
}

// ---- Number pairs, counters and pictures

void TVXAAudioFileFrameEditor::SetNumberPairPart(const QString &FrameId, int Value, bool Count)
{
  if (auto *frame = dynamic_cast<TVXAID3v2TextField *>(FFile.GetID3v2Iterator()->FindField(FrameId))) {
    // The pair is split and joined again so that the half not being set survives. With Number 3
    // and Count 12 in the frame, setting the number to 5 gives the pair 5 and 12. A negative Value
    // is also written into an existing pair, where it marks that half as having no number.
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
  // A lone number is written plain, so 7 becomes "7". A lone count has to go through the pair's
  // text form, since by itself it would be read as the number.
  SetTextFrame(Count ? H::NumberPairToText(pair) : QString::number(Value), FrameId);
}

void TVXAAudioFileFrameEditor::SetPlayCounter(qint64 Count)
{
  // When the file has no ID3v2 tag yet, the ID3v1 values are copied into the one in memory first,
  // so that the tag which gains the counter also holds the title, artist and the rest.
  if (!FFile.GetExistingTags().ID3v2)
    CopyID3v1ToID3v2(true);
  FFile.ID3v2Tag->SetPlayCounter(Count);
}

// The old counters go first, and the rebuild drops them from the iterator's lists before the new
// one is set. The 0 is a real value here: it sets the counter, where -1 would add a play.
void TVXAAudioFileFrameEditor::ResetPlayCounter()
{
  FFile.ID3v2Tag->DeletePlayCounters();
  FFile.GetID3v2Iterator()->RebuildFrameLists();
  SetPlayCounter(0);
}

// Type and description together identify a picture. A match is overwritten in place, and anything
// else gets a new frame, so pictures of one type can coexist if their descriptions differ.
void TVXAAudioFileFrameEditor::SetID3v2Picture(quint8 PictureType, const QString &Description, const QString &MIMEType,
                                               const QByteArray &Data)
{
  TID3v2TagIterator *it = FFile.GetID3v2Iterator();
  TVXAID3v2AttachedPictureField *picture = nullptr;
  // A negative index means that no picture matches; index 0 is a valid hit.
  if (const int index = it->FindPicture(PictureType, Description); index >= 0)
    picture = it->GetPicture(index);
  if (!picture) {
    picture = new TVXAID3v2AttachedPictureField(QStringLiteral("APIC"));
    FFile.ID3v2Tag->AddFrame(picture);
  }
  picture->PictureType = PictureType;
  picture->Description = Description;
  picture->MIMEType = MIMEType;
  picture->Data = Data;
  // Done after the fields are filled in, so that the iterator's lists are made from the final type
  // and description, which the next FindPicture call searches by.
  it->RebuildFrameLists();
}

void TVXAAudioFileFrameEditor::SetID3v2PictureFromFile(quint8 PictureType, const QString &Description,
                                                       const QString &PictureFile)
{
  // A temporary frame that serves only as a loader. Its MIME type and data are passed on, while
  // type and description come from the arguments.
  TVXAID3v2AttachedPictureField loaded(QStringLiteral("APIC"));
  loaded.LoadFromFile(PictureFile);
  SetID3v2Picture(PictureType, Description, loaded.MIMEType, loaded.Data);
}

// ---- Deletions

void TVXAAudioFileFrameEditor::DeleteComments(bool OnlyNative)
{
  // OnlyNative limits just this first deletion; the user-text comments below go in either case.
  // One rebuild after both is enough, as nothing reads the iterator's lists in between.
  FFile.ID3v2Tag->DeleteComments(OnlyNative);
  FFile.ID3v2Tag->DeleteCommentTXXX();
  FFile.GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFileFrameEditor::DeleteID3v2Pictures()
{
  FFile.ID3v2Tag->DeletePictures();
  // The iterator's lists hand out pictures by index, so they must be made again before anyone asks
  // for one that has just been deleted.
  FFile.GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFileFrameEditor::DeleteAllUserTextFrames()
{
  FFile.ID3v2Tag->DeleteAllTXXX();
  FFile.GetID3v2Iterator()->RebuildFrameLists();
}

// Ends only because DeleteTXXX has the iterator's lists made again: FindTXXX searches those lists
// and would otherwise keep finding the deleted frame. Two frames with the same description take
// two rounds.
void TVXAAudioFileFrameEditor::DeleteUserText(const QString &Description)
{
  // The tag deletes one frame a call.
  while (FFile.GetID3v2Iterator()->FindTXXX(Description))
    FFile.ID3v2Tag->DeleteTXXX(Description);
}

void TVXAAudioFileFrameEditor::DeletePrivateFrames()
{
  FFile.ID3v2Tag->DeletePrivateFrames();
  FFile.GetID3v2Iterator()->RebuildFrameLists();
}

// The flags are independent of each other. The RIFF, MP4 and ASF tags are not covered; the RIFF
// one has its own ClearRIFFInfoTag.
void TVXAAudioFileFrameEditor::ClearTags(bool ID3v1, bool Lyrics3, bool APEv2, bool VorbisComment, bool ID3v2)
{
  if (ID3v1)
    FFile.ID3v1Tag->ClearFields();
  if (Lyrics3)
    FFile.Lyrics3Tag->ClearFields();
  if (APEv2)
    FFile.APEv2Tag->ClearFields();
  if (VorbisComment)
    FFile.VorbisCommentTag->ClearValues();
  if (ID3v2)
    FFile.ID3v2Tag->Clear();
}

void TVXAAudioFileFrameEditor::ClearID3v1Comment()
{
  FFile.ID3v1Tag->SetFieldText(QStringLiteral("Comment"), QString());
}
// A track of 0 counts as unset in FillID3v1FromProperties, which will then fill it again even
// without Overwrite.
void TVXAAudioFileFrameEditor::ClearID3v1Track() { FFile.ID3v1Tag->SetFieldValue(QStringLiteral("Track"), 0); }
void TVXAAudioFileFrameEditor::DeleteNumericRIFFFields() { FFile.WavTag->DeleteNumericFields(); }
void TVXAAudioFileFrameEditor::ClearRIFFInfoTag() { FFile.WavTag->ClearFields(); }

// ---- Copies between the tags

void TVXAAudioFileFrameEditor::CopyAllPropertiesToID3v2()
{
  // Each getter may be answered by any tag in the priority order of the file's type, and the
  // setter then stores that answer in the ID3v2 tag in memory. This is how values held only in
  // another tag get there. The list is written out by hand: a property added to the facade is not
  // copied until it has a line here.
  FFile.SetISRC(FFile.GetISRC());
  FFile.SetCatalogNumber(FFile.GetCatalogNumber());
  FFile.SetOriginalReleaseYear(FFile.GetOriginalReleaseYear());
  FFile.SetAlbum(FFile.GetAlbum());
  FFile.SetArtist(FFile.GetArtist());
  FFile.SetRecordingYear(FFile.GetRecordingYear());
  FFile.SetTitle(FFile.GetTitle());
  FFile.SetComment(FFile.GetComment());
  FFile.SetTrackNumber(FFile.GetTrackNumber());
  FFile.SetGenre(FFile.GetGenre());
  FFile.SetLyrics(FFile.GetLyrics());
  FFile.SetTrackCount(FFile.GetTrackCount());
  FFile.SetMultipleArtists(FFile.GetMultipleArtists());
  FFile.SetSubtitle(FFile.GetSubtitle());
  FFile.SetAlbumArtist(FFile.GetAlbumArtist());
  FFile.SetRemixer(FFile.GetRemixer());
  FFile.SetDiscNumber(FFile.GetDiscNumber());
  FFile.SetDiscCount(FFile.GetDiscCount());
  FFile.SetRating(FFile.GetRating());
  FFile.SetReleaseType(FFile.GetReleaseType());
  FFile.SetAlbumSortOrder(FFile.GetAlbumSortOrder());
  FFile.SetArtistSortOrder(FFile.GetArtistSortOrder());
  FFile.SetTitleSortOrder(FFile.GetTitleSortOrder());
  FFile.SetBandOrchestra(FFile.GetBandOrchestra());
  FFile.SetBiography(FFile.GetBiography());
  FFile.SetBPM(FFile.GetBPM());
  FFile.SetComposer(FFile.GetComposer());
  FFile.SetConductor(FFile.GetConductor());
  FFile.SetCopyright(FFile.GetCopyright());
  FFile.SetEncodedBy(FFile.GetEncodedBy());
  FFile.SetLyricist(FFile.GetLyricist());
  FFile.SetMood(FFile.GetMood());
  FFile.SetOriginalFilename(FFile.GetOriginalFilename());
  FFile.SetPreference(FFile.GetPreference());
  FFile.SetPublisher(FFile.GetPublisher());
  FFile.SetSituation(FFile.GetSituation());
  FFile.SetStudio(FFile.GetStudio());
  FFile.SetTempo(FFile.GetTempo());
  FFile.SetOriginalArtist(FFile.GetOriginalArtist());
  FFile.SetOriginalAlbum(FFile.GetOriginalAlbum());
  FFile.SetArtistURL(FFile.GetArtistURL());
  FFile.SetAudioFileURL(FFile.GetAudioFileURL());
  FFile.SetLanguage(FFile.GetLanguage());
  FFile.SetOriginalLyricist(FFile.GetOriginalLyricist());
  FFile.SetPartOfSeries(FFile.GetPartOfSeries());
  FFile.SetSubtracks(FFile.GetSubtracks());
  FFile.SetTaggingTime(FFile.GetTaggingTime());
  FFile.SetReleaseYear(FFile.GetReleaseYear());
  FFile.SetQuality(FFile.GetQuality());
  FFile.SetSetSubtitle(FFile.GetSetSubtitle());
  FFile.SetAlbumGUID(FFile.GetAlbumGUID());
  FFile.SetMedia(FFile.GetMedia());
  FFile.SetEncoderSettings(FFile.GetEncoderSettings());
  FFile.SetCommercialURL(FFile.GetCommercialURL());
  FFile.SetContentGroup(FFile.GetContentGroup());
  FFile.SetFileOwner(FFile.GetFileOwner());
  FFile.SetProducedNotice(FFile.GetProducedNotice());
  FFile.SetPublisherURL(FFile.GetPublisherURL());
  FFile.SetRadioStationURL(FFile.GetRadioStationURL());
  FFile.SetMusicianCredits(FFile.GetMusicianCredits());
  FFile.SetInvolvedPeople(FFile.GetInvolvedPeople());
  FFile.SetObscure(FFile.GetObscure());
  FFile.SetAlbumArtistSortOrder(FFile.GetAlbumArtistSortOrder());
  FFile.SetCustomField1(FFile.GetCustomField1());
  FFile.SetCustomField2(FFile.GetCustomField2());
  FFile.SetCustomField3(FFile.GetCustomField3());
  FFile.SetCustomField4(FFile.GetCustomField4());
  FFile.SetCustomField5(FFile.GetCustomField5());
}

void TVXAAudioFileFrameEditor::CopyID3v1ToID3v2(bool Overwrite)
{
  // Asks the ID3v2 tag alone. The facade's getters fall back to other tags, ID3v1 among them, so a
  // field missing from ID3v2 could look filled with the very value that is to be copied.
  TVXAAudioFileAbstractPropertyGetter &own = *FFile.ID3v2Tag->PropertyGetter;
  // Ties each ID3v1 field name to the facade setter that writes it and the getter that tells
  // whether ID3v2 already has it.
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
    const QString value = H::TrimText(FFile.ID3v1Tag->GetFieldText(QString::fromLatin1(text.Field)));
    // An empty ID3v1 text is never copied, even with Overwrite, so it can't wipe a value in the
    // ID3v2 tag.
    if (!value.isEmpty() && (Overwrite || (own.*text.Get)().isEmpty()))
      (FFile.*text.Set)(value);
  }
  const int year = FFile.ID3v1Tag->GetFieldValue(QStringLiteral("Year"));
  if (year >= 0 && (Overwrite || own.GetReleaseYear().Year <= 0)) {
    // Only the year is replaced in the date the facade gives, so a known month and day stay:
    // 2001-05-03 with an ID3v1 year of 1999 becomes 1999-05-03.
    TTagDateTime date = FFile.GetReleaseYear();
    date.Year = year;
    FFile.SetReleaseYear(date);
  }
  const int track = FFile.ID3v1Tag->GetFieldValue(QStringLiteral("Track"));
  // A negative track means none and is skipped. Without Overwrite, an ID3v2 track of 0 or less
  // counts as missing and is filled.
  if (track >= 0 && (Overwrite || own.GetTrackNumber() <= 0))
    FFile.SetTrackNumber(track);
}

// The reverse of CopyID3v1ToID3v2, with one difference: with Overwrite, an empty property is
// written too and blanks the ID3v1 field.
void TVXAAudioFileFrameEditor::FillID3v1FromProperties(bool Overwrite)
{
  // All five values are fetched before the first field is written, because some of them may come
  // from the ID3v1 tag itself.
  const std::pair<const char *, QString> texts[] = {
      {"Title", FFile.GetTitle()},     {"Artist", FFile.GetArtist()}, {"Album", FFile.GetAlbum()},
      {"Comment", FFile.GetComment()}, {"Genre", FFile.GetGenre()},
  };
  for (const auto &[field, value] : texts) {
    const QString key = QString::fromLatin1(field);
    if (Overwrite || H::TrimText(FFile.ID3v1Tag->GetFieldText(key)).isEmpty())
      FFile.ID3v1Tag->SetFieldText(key, value);
  }
  if (Overwrite || FFile.ID3v1Tag->GetFieldValue(QStringLiteral("Year")) <= 0)
    FFile.ID3v1Tag->SetFieldValue(QStringLiteral("Year"), FFile.GetReleaseYear().Year);
  if (Overwrite || FFile.ID3v1Tag->GetFieldValue(QStringLiteral("Track")) <= 0)
    FFile.ID3v1Tag->SetFieldValue(QStringLiteral("Track"), FFile.GetTrackNumber());
}

// Fills gaps only: a property that the facade can answer from any tag it asks is kept. A file that
// can't be opened changes nothing, and the caller is not told.
void TVXAAudioFileFrameEditor::MergeID3v1FromFile(const QString &TagFile)
{
  QFile file(TagFile);
  if (!file.open(QIODevice::ReadOnly))
    return;
  // An ID3v1 tag is 128 bytes long. They are read from the start of the file, so TagFile has to
  // begin with the tag, unlike an audio file, which carries it at the end.
  QByteArray bytes = file.read(128);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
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
  for (const auto &text : texts)
    if ((FFile.*text.Get)().isEmpty())
      (FFile.*text.Set)(tag.GetFieldText(QString::fromLatin1(text.Field)));
  // The year is taken only if the whole date is empty; a partly filled date is left as it is. The
  // new date has just its year set.
  if (H::DateIsEmpty(FFile.GetReleaseYear())) {
    TTagDateTime date;
    date.Year = tag.GetFieldValue(QStringLiteral("Year"));
    FFile.SetReleaseYear(date);
  }
  // Both -1 (none) and 0 count as no track number.
  if (FFile.GetTrackNumber() <= 0)
    FFile.SetTrackNumber(tag.GetFieldValue(QStringLiteral("Track")));
}

void TVXAAudioFileFrameEditor::CopyVorbisPicturesToID3v2()
{
  const TVorbisCommentTagIterator *it = FFile.GetVorbisCommentIterator();
  for (int i = 0; i < it->GetPictureCount(); ++i) {
    const TFLACPicture *picture = it->GetPicture(i);
    // Pictures with equal type and description fall into one frame, and the last one wins: two of
    // type 3 without a description leave only the second. The cast keeps the low byte of the type,
    // so 259 would become 3.
    SetID3v2Picture(quint8(picture->PictureType), picture->Description, picture->MimeType, picture->Data);
  }
}

void TVXAAudioFileFrameEditor::CopyASFPicturesToID3v2()
{
  const TWMATagIterator *it = FFile.GetASFIterator();
  for (int i = 0; i < it->GetPictureCount(); ++i) {
    // The ASF iterator already holds its pictures as ID3v2 frames, but only their values are
    // copied; the frame itself stays with the ASF tag. Duplicates merge as they do for the Vorbis
    // pictures.
    const TVXAID3v2AttachedPictureField *picture = it->GetPicture(i);
    SetID3v2Picture(picture->PictureType, picture->Description, picture->MIMEType, picture->Data);
  }
}

// ---- The Lyrics3v2 tag's picture links

QString TVXAAudioFileFrameEditor::GetLyrics3ImageText() const
{
  // "IMG" is held as its picture links, not as a text field.
  if (const auto *images =
          dynamic_cast<const TVXALyrics3v2ImageField *>(FFile.Lyrics3Tag->FindField(QStringLiteral("IMG"))))
    return images->ImageLinkText();
  // Reached when there is no "IMG" field or it is held as another kind of field.
  return FFile.Lyrics3Tag->GetFieldText(QStringLiteral("IMG"));
}
void TVXAAudioFileFrameEditor::SetLyrics3ImageText(const QString &Text)
{
  FFile.Lyrics3Tag->SetFieldText(QStringLiteral("IMG"), Text);
}
