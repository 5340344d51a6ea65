/*
 * Reads and writes a whole Vorbis comment list, as an Ogg comment packet or in the bare form FLAC
 * uses. Three loaders, from a stream, from a packet in memory and through libvorbis, fill the same
 * field list and rename known foreign keys. That list holds texts and pictures together, while the
 * iterator keeps a second list pointing at the pictures. Saving writes the comments that have
 * text; pictures are written by a call of their own. Two rating fields, the program's own and
 * RATING, are kept in step whenever the own one is set.
 */
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"

#include "tags/LittleEndianStream.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/vorbis/OggCommentRewriter.h"
#include "tags/vorbis/StrCommentsUnit.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentPropertyGetterUnit.h"
#include "tags/vorbis/VorbisCommentKeys.h"

#include <QFile>

#include <vorbis/codec.h>

#include <algorithm>

TVXAAudioFileVorbisCommentTag::TVXAAudioFileVorbisCommentTag()
{
  // The iterator works on this tag's own field list, and the getter is built over the iterator, so
  // the iterator has to exist first.
  Iterator = std::make_unique<TVorbisCommentTagIterator>(&Fields);
  PropertyGetter = std::make_unique<TVXAAudioFileVorbisCommentPropertyGetter>(Iterator.get());
}

qint64 TVXAAudioFileVorbisCommentTag::GetSize() const
{
  // The 8 is the vendor length and the comment count, 4 bytes each. Vendor abc with the single
  // comment TITLE=Abc gives 3 + 8 + 13 = 24. Pictures fail the cast below and are not counted, nor
  // are the seven bytes that open an Ogg packet.
  qint64 size = TVXAAudioFileHelper::WideToUTF8(Vendor).size() + 8;
  for (TVXAAbstractTagField *field : Fields)
    if (auto *comment = dynamic_cast<TVXAVorbisCommentField *>(field); comment && comment->Exists())
      size += comment->GetVorbisSize();
  return size;
}

void TVXAAudioFileVorbisCommentTag::Clear()
{
  // The iterator's list points at pictures in Fields, so it is emptied before the fields go.
  // Vendor and counts are not touched here; the loaders reset them.
  CommentIterator()->ClearPictures();
  ClearFieldList();
}

void TVXAAudioFileVorbisCommentTag::LoadFromStream(QIODevice &Stream, const QString &, qint64 Offset, TSeekOrigin)
{
  Clear();
  Vendor.clear();
  VendorLength = 0;
  CommentCount = 0;
  // If the offset cannot be reached, the tag stays empty instead of being read from wherever the
  // stream stands.
  if (!Stream.seek(Offset)) {
    EndPosition = Stream.pos();
    return;
  }
  VendorLength = qint32(LittleEndian::ReadU32(Stream));
  // A length of 2^31 or more is negative here and reads no vendor; one that is merely too large is
  // cut to the bytes left.
  if (VendorLength > 0)
    Vendor = TVXAAudioFileHelper::UTF8ToWide(
        TVXAAudioFileHelper::ReadBytes(Stream, qMin<qint64>(VendorLength, TVXAAudioFileHelper::Remaining(Stream))));
  CommentCount = qint32(LittleEndian::ReadU32(Stream));
  // Every comment takes at least its 4-byte length, so the bytes left bound the count.
  for (quint32 i = 0; i < quint32(CommentCount) && TVXAAudioFileHelper::Remaining(Stream) >= 4; ++i) {
    auto field = std::make_unique<TVXAVorbisCommentField>(QString());
    field->LoadFromStream(Stream);
    // Covers comments without "=", with nothing before it, or with a length that does not fit.
    // They are dropped, so CommentCount, the number stated in the file, can exceed the number of
    // fields.
    if (field->Key.isEmpty())
      continue;
    NormalizeFieldKey(*field);
    Fields.append(field.release());
  }
  // Runs after the loop because the own rating may stand behind RATING in the list, and it must
  // win when both are there.
  CopyRatingToOwnRating();
  EndPosition = Stream.pos();
}

void TVXAAudioFileVorbisCommentTag::LoadFromCommentPacket(const QByteArray &Packet)
{
  // Read in place, by the rules of the stream reader above (a short read takes what is left and
  // gives 0): no copy of each comment, of which a cover picture makes most of the packet.
  Clear();
  Vendor.clear();
  VendorLength = 0;
  CommentCount = 0;
  // Skips the packet type byte and the word "vorbis", the seven bytes that SaveToStream writes
  // outside FLAC mode. Their content is not checked.
  constexpr qsizetype kListStart = 7;
  if (Packet.size() < kListStart) {
    EndPosition = 0;
    return;
  }
  const QByteArrayView bytes(Packet);
  qsizetype at = kListStart;
  const auto readU32 = [&](quint32 &Value) {
    const qsizetype n = qMin<qsizetype>(4, bytes.size() - at);
    // With two bytes left, the value becomes 0 and the position moves to the end, so the reads
    // that follow find nothing more.
    Value = n == 4 ? LittleEndian::ToU32(bytes.data() + at) : 0;
    at += n;
    return n == 4;
  };
  quint32 value = 0;
  readU32(value);
  VendorLength = qint32(value);
  if (VendorLength > 0) {
    // The cut keeps sliced() within the packet, which it requires.
    const qsizetype n = qMin<qsizetype>(VendorLength, bytes.size() - at);
    Vendor = QString::fromUtf8(bytes.sliced(at, n));
    at += n;
  }
  readU32(value);
  CommentCount = qint32(value);
  for (quint32 i = 0; i < quint32(CommentCount) && bytes.size() - at >= 4; ++i) {
    auto field = std::make_unique<TVXAVorbisCommentField>(QString());
    readU32(value);
    field->DeclaredLength = qint32(value);
    // The position already stands behind the length and is not moved further, so the next comment
    // is tried from there, as in the stream reader.
    if (field->DeclaredLength < 0 || field->DeclaredLength > bytes.size() - at)
      continue;
    field->LoadFromBytes(bytes.sliced(at, field->DeclaredLength));
    at += field->DeclaredLength;
    if (field->Key.isEmpty())
      continue;
    NormalizeFieldKey(*field);
    Fields.append(field.release());
  }
  CopyRatingToOwnRating();
  // An offset within the packet here, whereas LoadFromStream stores a position in the stream.
  EndPosition = at;
}

void TVXAAudioFileVorbisCommentTag::SaveToStream(QIODevice &Stream)
{
  if (!FLACMode) {
    Stream.write("\x03vorbis", 7);
    // The encoder's vendor string is kept: it is how players tell which encoder made the file.
    if (Vendor.isEmpty())
      Vendor = OggVendor;
  }
  // Collected before anything is counted, because the number of comments precedes them in the
  // output and must leave out the empty ones. Only this list is reordered below; Fields keeps its
  // order.
  QList<TVXAVorbisCommentField *> comments;
  for (TVXAAbstractTagField *field : Fields)
    if (auto *comment = dynamic_cast<TVXAVorbisCommentField *>(field); comment && comment->Exists())
      comments.append(comment);
  // In an Ogg stream the pictures go behind the texts (each key keeps the order of its values): a
  // later change of a text then lies near the start of its page, in the sector of the page's
  // checksum, and is written where it stands instead of into a copy of the whole file.
  if (!FLACMode)
    std::stable_partition(comments.begin(), comments.end(), [](const TVXAVorbisCommentField *Comment) {
      return Comment->Key.compare(QLatin1String("METADATA_BLOCK_PICTURE"), Qt::CaseInsensitive) != 0 &&
             Comment->Key.compare(QLatin1String("COVERART"), Qt::CaseInsensitive) != 0;
    });
  const QByteArray vendor = TVXAAudioFileHelper::WideToUTF8(Vendor);
  LittleEndian::WriteU32(Stream, quint32(vendor.size()));
  Stream.write(vendor);
  LittleEndian::WriteU32(Stream, quint32(comments.size()));
  for (TVXAVorbisCommentField *comment : comments)
    comment->SaveToStream(Stream);
}

QString TVXAAudioFileVorbisCommentTag::GetFieldText(const QString &Key) const
{
  // Goes from the end, so the last of several equal keys answers: ARTIST=A followed by ARTIST=B
  // gives B. Comparing the lengths first spares most fields the cast and the key comparison.
  for (qsizetype i = Fields.size() - 1; i >= 0; --i)
    if (Fields[i]->Key.size() != Key.size())
      continue;
    else if (auto *comment = dynamic_cast<TVXAVorbisCommentField *>(Fields[i]);
             comment && SameTagKey(comment->Key, Key))
      return comment->Text;
  return QString();
}

void TVXAAudioFileVorbisCommentTag::SetFieldText(const QString &Key, const QString &Value)
{
  SetFieldTextAmong(Key, Value, Fields.size());
}

void TVXAAudioFileVorbisCommentTag::SetFieldTextAmong(const QString &Key, const QString &Value, qsizetype Among)
{
  TVXAAbstractTagField *found = nullptr;
  // Only the first Among fields are searched. A match behind them is ignored and a new field is
  // appended, which lets a caller add a further value for a key that exists already.
  for (qsizetype i = 0, end = std::min(Among, Fields.size()); i < end && !found; ++i)
    if (SameTagKey(Fields[i]->Key, Key))
      found = Fields[i];
  if (!found) {
    auto *field = new TVXAVorbisCommentField(Key);
    field->Text = Value;
    Fields.append(field);
  } else if (auto *comment = dynamic_cast<TVXAVorbisCommentField *>(found)) {
    comment->Text = Value;
  }
  // Setting the own rating updates RATING through SetFieldText again. That inner call ends here
  // only because its key differs from the own rating's key.
  if (Key == QLatin1String(VorbisCommentKeys::Key(psRating)))
    CopyOwnRatingToRating();
}

void TVXAAudioFileVorbisCommentTag::ClearValues()
{
  // The fields keep their keys and places. Empty ones are skipped by GetSize and SaveToStream, and
  // a later SetFieldText fills them where they stand. Pictures keep their data.
  for (TVXAAbstractTagField *field : Fields)
    if (auto *comment = dynamic_cast<TVXAVorbisCommentField *>(field))
      comment->Text.clear();
}

void TVXAAudioFileVorbisCommentTag::SetFLACMode(bool Value)
{
  // Replaces any vendor read before, so the order of this call and loading decides which one is
  // kept. Switching the mode off does not bring the earlier vendor back.
  if (Value)
    Vendor = FLACVendor;
  FLACMode = Value;
}

void TVXAAudioFileVorbisCommentTag::NormalizeFieldKey(TVXAVorbisCommentField &Field) const
{
  // Older and other programs' names of the properties' fields.
  static const std::pair<const char *, const char *> aliases[] = {
      {"ORGANIZATION", VorbisCommentKeys::Key(psPublisher)},
      {"L2_BAND_ORCH", VorbisCommentKeys::Key(psBandOrchestra)},
      {"L2_ISRC", VorbisCommentKeys::Key(psISRC)},
      {VorbisCommentKeys::Key(psMood), VorbisCommentKeys::LoadedMoodKey},
      {"L2_CATALOG_NUMBER", VorbisCommentKeys::Key(psCatalogNumber)},
      {"L2_MEDIA", VorbisCommentKeys::Key(psMedia)},
      {"L2_ENCODEDBY", VorbisCommentKeys::Key(psEncodedBy)},
      {"L2_SOFTWARE_SETTINGS", VorbisCommentKeys::Key(psEncoderSettings)},
      {"L2_COMP", VorbisCommentKeys::Key(psComposer)},
      {"L2_LYRICIST", VorbisCommentKeys::Key(psLyricist)},
      {"L2_SUBTITLE", VorbisCommentKeys::Key(psSubtitle)},
      {"L2_CONDUCTOR", VorbisCommentKeys::Key(psConductor)},
      {"L2_CD", VorbisCommentKeys::Key(psDiscNumber)},
      {"L2_BPM", VorbisCommentKeys::Key(psBPM)},
      {"L2_LYRICS", VorbisCommentKeys::Key(psLyrics)}};
  // Every alias begins with "O" or "L": the common keys are passed at the first letter.
  if (!Field.Key.startsWith(QLatin1Char('O')) && !Field.Key.startsWith(QLatin1Char('L')))
    return;
  // The comparison is exact, so a lower-case "organization" keeps its name. Returning after the
  // first match keeps a new name from being renamed again by a later row.
  for (const auto &[from, to] : aliases)
    if (Field.Key == QLatin1String(from)) {
      Field.Key = QLatin1String(to);
      return;
    }
}

void TVXAAudioFileVorbisCommentTag::CopyRatingToOwnRating()
{
  auto *rating = dynamic_cast<TVXAVorbisCommentField *>(FindField(QStringLiteral("RATING")));
  if (!rating || FindField(QLatin1String(VorbisCommentKeys::Key(psRating))))
    return;
  // One star is 51 on the byte scale: RATING 4 becomes 204, and 5 becomes 255. SetFieldText then
  // derives RATING from the result, and 204 / 51 gives the same 4.
  const int n = TVXAAudioFileHelper::StrToIntDef(rating->Text, 0) * 51;
  SetFieldText(QLatin1String(VorbisCommentKeys::Key(psRating)), n > 0 ? QString::number(n) : QString());
}

void TVXAAudioFileVorbisCommentTag::CopyOwnRatingToRating()
{
  auto *own = dynamic_cast<TVXAVorbisCommentField *>(FindField(QLatin1String(VorbisCommentKeys::Key(psRating))));
  if (!own)
    return;
  // Whole-number division rounds down: 255 gives 5, 128 gives 2, and anything below 51 gives 0,
  // which empties RATING so that it is not saved.
  const int n = TVXAAudioFileHelper::StrToIntDef(own->Text, 0) / 51;
  SetFieldText(QStringLiteral("RATING"), n > 0 ? QString::number(n) : QString());
}

// Every Ogg page begins with these four bytes, so a search for page starts could stop inside such
// a comment. The vendor text is not examined.
bool TVXAAudioFileVorbisCommentTag::HasPageMarkerField() const
{
  // Looked for only when asked: the decoded text keeps the four ASCII bytes wherever the raw value
  // held them, and scanning every cover picture at each load cost a tenth of reading the file.
  for (TVXAAbstractTagField *field : Fields)
    if (auto *comment = dynamic_cast<TVXAVorbisCommentField *>(field);
        comment && (comment->Key.contains(QLatin1String("OggS")) || comment->Text.contains(QLatin1String("OggS"))))
      return true;
  return false;
}

void TVXAAudioFileVorbisCommentTag::LoadThroughVcedit(const QString &FileName)
{
  QFile file(FileName);
  // This and the next early return come before Clear(), so a file that cannot be opened or parsed
  // leaves the tag as it was.
  if (!file.open(QIODevice::ReadOnly))
    return;
  OggCommentRewriter::THeaderPackets headers;
  if (!OggCommentRewriter::ReadHeaderPackets(file, OggCommentRewriter::LeadingID3v2Size(file), headers))
    return;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_info_init(&info);
  vorbis_comment_init(&comment);
  bool ok = true;
  // The order matters: libvorbis accepts the comment header only after the identification header
  // has filled the info structure.
  const QByteArray *packets[2] = {&headers.Identification, &headers.Comment};
  for (int i = 0; i < 2 && ok; ++i) {
    ogg_packet packet{};
    // The packet structure wants a non-const pointer; the header bytes are borrowed and have to
    // outlive the call.
    packet.packet = reinterpret_cast<unsigned char *>(const_cast<char *>(packets[i]->constData()));
    packet.bytes = long(packets[i]->size());
    // The identification header is accepted only when flagged as the beginning of the stream.
    packet.b_o_s = i == 0;
    packet.packetno = i;
    ok = vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
  }
  if (ok) {
    Clear();
    Vendor = TVXAAudioFileHelper::UTF8ToWide(QByteArray(comment.vendor ? comment.vendor : ""));
    for (const TStrComment &pair : TStrComments::CreateFrom(comment, 1)) {
      auto *field = new TVXAVorbisCommentField(QString());
      field->SetKeyValue(pair.Name, pair.Value);
      NormalizeFieldKey(*field);
      Fields.append(field);
    }
    // Counts the fields made here, not the number stated in the packet as the other loaders do.
    CommentCount = qint32(Fields.size());
  }
  // Reached on success and on failure alike, since a failed header can leave memory allocated. A
  // return added after the init calls would have to release both structures too.
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

void TVXAAudioFileVorbisCommentTag::LoadPictures(QIODevice &Stream, const QList<qint64> &Positions,
                                                 const QList<qint64> &Lengths)
{
  for (qsizetype i = 0; i < Positions.size(); ++i) {
    auto picture = std::make_unique<TFLACPicture>();
    // A missing length becomes -1, which bounds the block by the end of the stream alone. A block
    // that does not fit is skipped and the others still load.
    if (!picture->LoadFromFileStream(Stream, Positions[i], Lengths.value(i, -1)))
      continue;
    // Both lists refer to the same object. The pointer goes to the iterator before release(),
    // after which the unique_ptr would be null.
    CommentIterator()->AddPicture(picture.get());
    Fields.append(picture.release());
  }
}

TFLACPicture *TVXAAudioFileVorbisCommentTag::AddPicture(int PictureType, const QString &MimeType,
                                                        const QString &Description, const QByteArray &Data)
{
  auto *picture = new TFLACPicture();
  picture->Assign(PictureType, MimeType, Description, Data);
  Fields.append(picture);
  CommentIterator()->AddPicture(picture);
  // The picture belongs to the tag's field list; the returned pointer is for filling in details
  // and must not be deleted by the caller.
  return picture;
}

void TVXAAudioFileVorbisCommentTag::SavePictures(QIODevice &Stream)
{
  // Each picture becomes a complete metadata block with its header, in the iterator's order. None
  // is flagged as the last block, so the caller has to see to that flag.
  for (TFLACPicture *picture : CommentIterator()->Pictures)
    picture->SaveToStream(Stream);
}
