#include "tags/id3v2/VXAAudioFileID3v2TagUnit.h"

#include "tags/TagLibrarySettings.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/id3v2frames/ID3v2FrameFactory.h"
#include "tags/id3v2frames/ID3v2FrameTable.h"
#include "tags/id3v2/VXAAudioFileID3v2PropertyGetterUnit.h"

#include <QBuffer>
#include <QRegularExpression>

#include <typeinfo>

using H = TVXAAudioFileHelper;

namespace {

const QString KLumoraMM = QStringLiteral("Lumora Music Manager");

// Every frame is compared with dozens of ids: the length is known at compile time.
template <qsizetype N> bool IdIs(const QString &Id, const char (&S)[N]) { return Id == QLatin1StringView(S, N - 1); }

// Frame ids are stored in capitals: four bytes of frame data that only spell one in other letters
// ("user@example.org" in a POPM frame) are data, not the next frame's header.
bool IsStoredFrameId(const QString &Text)
{
  if (Text.size() != 4)
    return false;
  char Bytes[4];
  for (int i = 0; i < 4; ++i)
    Bytes[i] = char(Text[i].unicode() <= 0x7F ? Text[i].unicode() : 0);
  return TID3v2TagHelper::IsStoredFrameId(Bytes);
}

// Thrown while a tag is read without its images when it has to be read whole after all.
struct TWholeTagNeeded
{};

// The bytes of a picture frame read ahead of its image: its text encoding, MIME type, picture
// type and description nearly always fit.
constexpr qint64 KPictureHead = 512;

} // namespace

TVXAAudioFileID3v2TagClass::TVXAAudioFileID3v2TagClass() : TVXAAbstractTagClass(true)
{
  Iterator = std::make_unique<TID3v2TagIterator>(&Fields);
  PropertyGetter = std::make_unique<TVXAAudioFileID3v2PropertyGetter>(GetID3v2Iterator());
}

TVXAAudioFileID3v2TagClass::~TVXAAudioFileID3v2TagClass()
{
  GetID3v2Iterator()->ClearLists();
  ClearFieldList();
}

QString TVXAAudioFileID3v2TagClass::GetVersionText() const
{
  return QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionRevision);
}

QString TVXAAudioFileID3v2TagClass::GetFieldText(const QString &Key) const
{
  if (auto *T = dynamic_cast<TVXAID3v2TextField *>(FindField(Key)))
    return T->Content;
  return {};
}

bool TVXAAudioFileID3v2TagClass::Detect(QIODevice &Stream, qint64 &TotalSize)
{
  TInternalID3v2TagHeader Hd;
  Hd.Read(Stream);
  TotalSize = Hd.IsValid() ? Hd.Size + 10 : 0;
  return Hd.IsValid();
}

TVXAID3v2BaseTagField *TVXAAudioFileID3v2TagClass::FindFrame(const QString &Id) const
{
  for (TVXAAbstractTagField *F : Fields)
    if (F->Key == Id)
      return static_cast<TVXAID3v2BaseTagField *>(F);
  return nullptr;
}

qint64 TVXAAudioFileID3v2TagClass::GetFramesSize()
{
  qint64 S = 0;
  for (TVXAAbstractTagField *F : Fields)
    S += static_cast<TVXAID3v2BaseTagField *>(F)->GetFrameSize(Options);
  return S;
}

void TVXAAudioFileID3v2TagClass::Clear()
{
  GetID3v2Iterator()->ClearLists();
  ClearFieldList();
  Present = false;
}

void TVXAAudioFileID3v2TagClass::LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset,
                                                TSeekOrigin Origin)
{
  const qint64 Base = Origin == TSeekOrigin::Beginning ? 0
                      : Origin == TSeekOrigin::Current ? Stream.pos()
                                                       : Stream.size();
  const qint64 Start = std::clamp<qint64>(Base + Offset, 0, Stream.size());
  if (SkipPictureData && !FileName.isEmpty()) {
    try {
      LoadTag(Stream, FileName, Start, true);
      return;
    } catch (const TWholeTagNeeded &) {
      // A tag whose pictures cannot be told apart from the rest without reading them is read whole.
    }
  }
  LoadTag(Stream, FileName, Start, false);
}

void TVXAAudioFileID3v2TagClass::LoadTag(QIODevice &Stream, const QString &FileName, qint64 Start, bool WithoutImages)
{
  Stream.seek(Start);
  FUnreadImages.clear();
  FLoadedFile = FileName;
  FTagStart = Start;
  Header = TInternalID3v2TagHeader();
  Header.Read(Stream);
  VersionMajor = Header.MajorVersion;
  VersionRevision = Header.Revision;
  Clear();
  auto *It = GetID3v2Iterator();
  It->ConvertedV23Frames = false;
  Present = Header.IsValid();
  if (!Present)
    return;
  if (VersionMajor == 4)
    Options |= id3V24Sizes;
  else
    Options &= ~id3V24Sizes;

  // The frames are read from a copy of the tag alone, so that no frame reaches past the tag.
  // Read straight behind the ten header bytes: one allocation for the whole tag, cover included.
  const qint64 Want = std::min(Header.Size, H::Remaining(Stream));
  QByteArray TagBytes;
  const auto *memory = qobject_cast<const QBuffer *>(&Stream);
  // Whole-tag unsynchronisation and an extended header move the frames: those tags are read whole.
  if (WithoutImages && VersionMajor >= 3 && !Header.Unsynchronisation && !Header.ExtendedHeader) {
    TagBytes = QByteArray(10 + std::max<qint64>(0, Want), '\0');
    TagBytes.truncate(10 + ReadWithoutImages(Stream, TagBytes));
  } else if (memory && Start == 0 && Want > 0 && Stream.pos() == 10 && memory->data().size() == 10 + Want) {
    // A tag that a buffer holds whole (one made for a save) is read where it lies, not copied: the
    // frames are read from the tenth byte on, so its header bytes stand where the copy's zeros do.
    TagBytes = memory->data();
    Stream.seek(10 + Want);
  } else {
    TagBytes = QByteArray(10 + std::max<qint64>(0, Want), '\0');
    const qint64 Got = Want > 0 ? Stream.read(TagBytes.data() + 10, Want) : 0;
    TagBytes.truncate(10 + std::max<qint64>(0, Got));
  }
  if (Header.Unsynchronisation && VersionMajor < 4)
    TagBytes = TagBytes.left(10) + ID3v2Deunsynchronise(TagBytes.mid(10));
  QBuffer Buf(&TagBytes);
  Buf.open(QIODevice::ReadOnly);
  Buf.seek(10);
  if (Header.ExtendedHeader && VersionMajor >= 3)
    TInternalID3v2ExtendedHeader::Skip(Buf, VersionMajor);
  try {
    if (VersionMajor == 2)
      ReadFramesV22(Buf, TagBytes.size());
    else
      ReadFramesV23(Buf, TagBytes.size());
  } catch (const std::exception &E) {
    It->RebuildFrameLists();
    throw EVXAAudioFile(
        QStringLiteral(
            "Unable to decode tags for the file: \r%1\r\rOriginal error message: %2\rOriginal error class: %3")
            .arg(FileName, QString::fromUtf8(E.what()), QString::fromLatin1(typeid(E).name())));
  }
  KeepReadConventions();
}

void TVXAAudioFileID3v2TagClass::KeepReadConventions()
{
  if (!(Options & id3RawLoad)) {
    MergeFeaturedArtist();
    RatingFromTXXX();
    RatingFromMusicMatchPreference();
    NormalizeRating();
    SplitTrackDisc();
  }
}

// Reads the frames behind the tag header into TagBytes (the same places as a whole read), all
// but the images of plain picture frames, whose heads alone are read (FUnreadImages). Anything
// the frame reader would treat in a way of its own (padding, damage, frames of other players,
// flags that change a frame's bytes) ends the walk: the rest of the tag is read as it stands.
// Returns the number of bytes behind the header that the tag holds.
qint64 TVXAAudioFileID3v2TagClass::ReadWithoutImages(QIODevice &Stream, QByteArray &TagBytes)
{
  const qint64 End = TagBytes.size();
  const qint64 First = Stream.pos() - 10; // where TagBytes starts in the stream
  qint64 Known = 10;                      // the bytes read up to here
  const auto readAt = [&](qint64 From, qint64 Length) {
    Stream.seek(First + From);
    const qint64 got = std::max<qint64>(0, Stream.read(TagBytes.data() + From, Length));
    Known = From + got;
    return got == Length;
  };
  qint64 At = 10;
  while (At + 10 <= End) {
    if (!readAt(At, 10))
      return Known - 10;
    QBuffer headerBytes;
    headerBytes.setData(TagBytes.constData() + At, 10);
    headerBytes.open(QIODevice::ReadOnly);
    TID3v2FrameHeader Hd;
    Hd.Read(headerBytes, Options, VersionMajor);
    const qint64 DataStart = At + 10;
    const bool ordinary = IsStoredFrameId(Hd.Id) && !IsStoredFrameId(Hd.SizeText) && Hd.Size > 2 &&
                          DataStart + Hd.Size <= End && !IdIs(Hd.Id, "NORM") && !IdIs(Hd.Id, "WOAR") &&
                          !IdIs(Hd.Id, "MP3e");
    if (!ordinary)
      break;
    const bool plainPicture = IdIs(Hd.Id, "APIC") && Hd.Size > KPictureHead + 64 && !Hd.Compressed && !Hd.Encrypted &&
                              !Hd.Grouped && !Hd.Unsynchronised && !Hd.DataLengthIndicator;
    const qint64 length = plainPicture ? KPictureHead : Hd.Size;
    if (!readAt(DataStart, length))
      return Known - 10;
    // A frame whose data begins with a frame id is read as an empty frame followed by that one.
    if (TID3v2TagHelper::IsStoredFrameId(TagBytes.constData() + DataStart))
      break;
    if (plainPicture)
      FUnreadImages.emplace(DataStart, KPictureHead);
    At = DataStart + Hd.Size;
  }
  if (At < End)
    readAt(At, End - At);
  return Known - 10;
}

// One frame of a version 2.3/2.4 tag as the reader meets it: where it lies in the tag's bytes.
struct TVXAAudioFileID3v2TagClass::TFrameRead
{
  QIODevice &Buf;
  const TID3v2FrameHeader &Hd;
  qint64 HeaderStart, DataStart, End;

  void SkipData() const { Buf.seek(std::min(End, DataStart + Hd.Size)); }
};

// The parts of a version 2.3 date, joined once the tag is read.
struct TVXAAudioFileID3v2TagClass::TV23Date
{
  QString DDMM, HHMM;
  TVXAID3v2TextField *Year = nullptr;
};

void TVXAAudioFileID3v2TagClass::ReadFramesV23(QIODevice &Buf, qint64 End)
{
  auto *It = GetID3v2Iterator();
  It->SetConvertedV23Frames(false);
  bool Stop = false;
  TV23Date Date;

  // Every step below moves forward from HeaderStart, so damaged tags cannot make the reader loop.
  while (Buf.pos() < End && !Stop) {
    const qint64 HeaderStart = Buf.pos();
    if (End - HeaderStart < 10)
      break; // no room for a frame: padding or junk
    TID3v2FrameHeader Hd;
    Hd.Read(Buf, Options, VersionMajor);
    qint64 DataStart = Buf.pos();
    auto SkipData = [&] { Buf.seek(std::min(End, DataStart + Hd.Size)); };

    if (IdIs(Hd.Id, "WOAR") && Hd.Size == 1) {
      Buf.seek(std::min(End, Buf.pos() + 1));
      continue;
    }
    if (IdIs(Hd.Id, "NORM")) {
      // MusicMatch's normalisation block: fixed length, followed by a comment with a short id.
      Buf.seek(std::min(End, Buf.pos() + 86));
      Hd.Read(Buf, Options, VersionMajor);
      DataStart = Buf.pos();
      if (Hd.Id == QLatin1String("COM "))
        Hd.Id = QStringLiteral("COMM");
    }
    if ((Hd.Id == QLatin1String("\0\0MP", 4) && Hd.SizeText == QLatin1String("3ext")) ||
        Hd.Id == QLatin1String("\0MP3", 4) || IdIs(Hd.Id, "MP3e")) {
      Buf.seek(End);
      break;
    }
    if (Hd.Id.isEmpty() || Hd.Id.at(0).unicode() == 0) {
      Buf.seek(std::min(End, HeaderStart + 1));
      break;
    }
    if (H::TrimText(Hd.Id).size() < 4) {
      Buf.seek(End);
      break;
    }
    if (IdIs(Hd.Id, "COMM") && Hd.Size == 2 && End - DataStart >= 12) {
      Buf.seek(std::min(End, DataStart + 2));
      TID3v2FrameHeader Probe;
      Probe.Read(Buf, Options, VersionMajor);
      if (TID3v2TagHelper::IsReadFrameId(Probe.Id)) {
        Buf.seek(Buf.pos() - 10);
        Hd.Read(Buf, Options, VersionMajor);
        DataStart = Buf.pos();
      } else {
        Buf.seek(DataStart);
      }
    }
    if (IsStoredFrameId(Hd.SizeText)) {
      // The previous frame's size was 4 bytes short: its last bytes were read as this id.
      Buf.seek(std::max(HeaderStart + 4, DataStart - 6));
      continue;
    }
    char Next[4];
    if (Hd.Size > 0 && Buf.peek(Next, 4) == 4 && TID3v2TagHelper::IsStoredFrameId(Next)) {
      continue; // an empty frame followed directly by the next header
    }
    if (Hd.Compressed || Hd.Encrypted) {
      SkipData();
      continue;
    }
    if (DropUnsupportedFrames && TID3v2TagHelper::IsDroppableFrame(Hd.Id)) {
      SkipData();
      continue;
    }

    TFrameRead R{Buf, Hd, HeaderStart, DataStart, End};
    const TID3v2FrameKind *Kind = ID3v2Frames::Find(Hd.Id);
    if (Kind)
      ReadFrameV23(R, *Kind, Date);
    else if (TID3v2TagHelper::IsExperimentalFrame(Hd.Id))
      Fields << Load(R, new TVXAID3v2UndefinedField(Hd, QString()));
    else if (Hd.IsEmpty())
      Stop = true;
    else
      ReadUnknownFrame(R);
  }

  if (Date.Year && Date.Year->Content.size() == 4) {
    static const QRegularExpression Four(QStringLiteral("^\\d{4}$"));
    if (Four.match(Date.DDMM).hasMatch()) {
      Date.Year->Content += QStringLiteral("-%1-%2").arg(Date.DDMM.mid(2, 2), Date.DDMM.left(2));
      if (Four.match(Date.HHMM).hasMatch())
        Date.Year->Content += QStringLiteral("T%1:%2").arg(Date.HHMM.left(2), Date.HHMM.mid(2, 2));
    }
  }
  SituationToComment();
}

QByteArray TVXAAudioFileID3v2TagClass::Payload(const TFrameRead &R) const
{
  // The frame's data, bounded by the tag, with the per-frame flags of version 2.4 undone.
  const TID3v2FrameHeader &Hd = R.Hd;
  QByteArray D = H::ReadBytes(R.Buf, std::min(Hd.Size, R.End - R.DataStart));
  qsizetype Skip = 0;
  if (Hd.Grouped)
    Skip += 1;
  if (Hd.DataLengthIndicator)
    Skip += 4;
  if (Skip)
    D = D.mid(Skip);
  if (VersionMajor >= 4 && (Hd.Unsynchronised || Header.Unsynchronisation))
    D = ID3v2Deunsynchronise(D);
  R.SkipData();
  return D;
}

TVXAID3v2BaseTagField *TVXAAudioFileID3v2TagClass::Load(const TFrameRead &R, TVXAID3v2BaseTagField *F) const
{
  F->Position = R.DataStart;
  F->ReadData(Payload(R));
  F->Size = R.Hd.Size;
  return F;
}

void TVXAAudioFileID3v2TagClass::ReadUnknownFrame(const TFrameRead &R)
{
  // Kept as its bytes, unless its size shows it to be no frame at all.
  if (R.Hd.Size <= 0x20000)
    Fields << Load(R, new TVXAID3v2UndefinedField(R.Hd, QString()));
  else
    R.Buf.seek(std::max(R.HeaderStart, R.DataStart - 10) + 1); // a false header: go on one byte past its start
}

void TVXAAudioFileID3v2TagClass::ReadFrameV23(const TFrameRead &R, const TID3v2FrameKind &Kind, TV23Date &Date)
{
  auto *It = GetID3v2Iterator();
  const TID3v2FrameHeader &Hd = R.Hd;
  // Most frames are read by the class the factory makes for them, and that is all.
  auto LoadAsItself = [&] {
    auto Frame = ID3v2FrameFactory::Create(Kind);
    Load(R, Frame.get());
    It->AddFrame(Frame.get());
    Fields << Frame.release();
  };
  using F = TID3v2FrameFamily;
  switch (Kind.Family) {
  case F::Text:
    if (Kind.Has(ID3v2FrameFlag::DatePart)) {
      // Day and time of a version 2.3 date: joined into the recording date once the tag is read.
      TVXAID3v2TextField T(Hd, QString());
      Load(R, &T);
      (Kind.Key() == QLatin1String("TDAT") ? Date.DDMM : Date.HHMM) = T.Content;
    } else if (Kind.Has(ID3v2FrameFlag::FeaturedArtist)) {
      if (!It->FindTXXX(QStringLiteral("#Lumora Featured Artist"))) {
        TVXAID3v2TextField T(Hd, QString());
        Load(R, &T);
        AddTXXXFrame(QStringLiteral("#Lumora Featured Artist"), T.Content);
      } else {
        R.SkipData();
      }
    } else if (Hd.Id != Kind.Key()) {
      // A version 2.3 frame that 2.4 spells otherwise is held under the 2.4 id, unless the tag
      // holds that frame as well.
      It->SetConvertedV23Frames(true);
      const QString V24(Kind.Key());
      if (FindField(V24)) {
        R.SkipData();
      } else {
        auto *T = new TVXAID3v2TextField(Hd, V24);
        Fields << Load(R, T);
        if (V24 == QLatin1String("TDRC"))
          Date.Year = T;
      }
    } else {
      LoadAsItself();
    }
    break;
  case F::Picture: ReadPictureFrame(R); break;
  case F::Comment: {
    auto C = ID3v2FrameFactory::Create(Kind);
    Load(R, C.get());
    if (C->Exists()) {
      It->AddFrame(C.get());
      Fields << C.release();
    }
    break;
  }
  case F::UserText: ReadUserTextFrame(R); break;
  case F::Unparsed: ReadUnknownFrame(R); break;
  case F::Url:
  case F::UserUrl:
  case F::Lyrics:
  case F::Popularimeter:
  case F::PlayCounter:
  case F::Binary: LoadAsItself(); break;
  }
}

void TVXAAudioFileID3v2TagClass::ReadPictureFrame(const TFrameRead &R)
{
  const TID3v2FrameHeader &Hd = R.Hd;
  if (Hd.Size <= 32) {
    R.SkipData();
    return;
  }
  auto *P = new TVXAID3v2AttachedPictureField(Hd, QString());
  // The picture takes over the frame's bytes instead of copying the image out of them.
  P->Position = R.DataStart;
  if (const auto unread = FUnreadImages.find(R.DataStart); unread != FUnreadImages.end()) {
    const qint64 head = unread->second;
    bool repaired = false;
    P->TakeData(R.Buf.read(head), &repaired);
    R.SkipData();
    // The head must hold the picture's description and the start of its image, as it stands.
    if (repaired || P->Data.isEmpty()) {
      delete P;
      throw TWholeTagNeeded();
    }
    P->SetUnreadImage(FLoadedFile, FTagStart + R.DataStart + head, Hd.Size - head);
  } else {
    P->TakeData(Payload(R));
  }
  P->Size = Hd.Size;
  if (P->Exists()) {
    Fields << P;
    GetID3v2Iterator()->AddFrame(P);
  } else {
    delete P;
  }
}

void TVXAAudioFileID3v2TagClass::ReadUserTextFrame(const TFrameRead &R)
{
  auto *It = GetID3v2Iterator();
  auto *U = new TVXAID3v2TXXXWXXXField(R.Hd, QString());
  Load(R, U);
  const QString &D = U->Description;
  if (D == QLatin1String("#Lumora2 Rating")) {
    U->Description = QStringLiteral("#Lumora Rating");
    U->Content = H::RatingTextToByteText(U->Content);
  } else if (D == QLatin1String("SITUATION") || D == QLatin1String("MOOD") || D == QLatin1String("TEMPO")) {
    const QString Desc = D == QLatin1String("SITUATION") ? QStringLiteral("MusicMatch_Situation")
                         : D == QLatin1String("MOOD")    ? QStringLiteral("MusicMatch_Mood")
                                                         : QStringLiteral("MusicMatch_Tempo");
    if (!It->FindComment(Desc)) {
      AddCommentFrame(Desc, U->Content);
      delete U;
      return;
    }
  }
  Fields << U;
  It->AddTXXX(U);
}

void TVXAAudioFileID3v2TagClass::ReadFramesV22(QIODevice &Buf, qint64 End)
{
  auto *It = GetID3v2Iterator();
  while (Buf.pos() + 6 <= End) {
    TID3v22FrameHeader Hd;
    Hd.Read(Buf);
    const qint64 DataStart = Buf.pos();
    if (Hd.Id.isEmpty() || Hd.Id.at(0).unicode() == 0)
      break; // padding
    auto Payload = [&]() {
      QByteArray D = H::ReadBytes(Buf, std::min(Hd.Size, End - DataStart));
      Buf.seek(std::min(End, DataStart + Hd.Size));
      return D;
    };
    auto Load = [&](TVXAID3v2BaseTagField *F) {
      F->Position = DataStart;
      F->ReadData(Payload());
      F->Size = Hd.Size;
      return F;
    };
    const TID3v2FrameKind *Kind = ID3v2Frames::FindV22(Hd.Id);
    if (!Kind) {
      Payload();
      continue;
    }
    auto Frame = ID3v2FrameFactory::Create(*Kind);
    if (Kind->Family == TID3v2FrameFamily::Picture) {
      auto *P = static_cast<TVXAID3v2AttachedPictureField *>(Frame.get());
      P->Position = DataStart;
      P->ReadDataV22(Payload());
      P->Size = Hd.Size;
    } else {
      Load(Frame.get());
    }
    It->AddFrame(Frame.get());
    Fields << Frame.release();
    if (Kind->Has(ID3v2FrameFlag::Compilation)) {
      // The compilation flag stays a frame of its own beside the release type it implies.
      if (auto *R = It->FindTXXX(QStringLiteral("#Lumora2 ReleaseType")))
        R->Content = QStringLiteral("3");
      else
        AddTXXXFrame(QStringLiteral("#Lumora2 ReleaseType"), QStringLiteral("8"));
    }
  }
  SituationToComment();
}

void TVXAAudioFileID3v2TagClass::OrderPictures()
{
  auto *It = GetID3v2Iterator();
  if (It->Pictures.isEmpty())
    return;
  // The iterator's list holds the pictures in the order of the frames, made again after each move.
  auto MoveToFirstPicture = [&](int Type) {
    for (TVXAID3v2AttachedPictureField *P : std::as_const(It->Pictures))
      if (P->PictureType == Type) {
        const qsizetype From = Fields.indexOf(P);
        const qsizetype To = Fields.indexOf(It->Pictures.first());
        if (From >= 0 && To >= 0 && From != To) {
          Fields.move(From, To);
          It->RebuildFrameLists();
        }
        return;
      }
  };
  It->RebuildFrameLists();
  MoveToFirstPicture(0);
  MoveToFirstPicture(3);
}

void TVXAAudioFileID3v2TagClass::PrepareFramesForWrite()
{
  if (Options & id3SaveMusicMatchRating)
    WriteMusicMatchRating();
  if (Options & id3DropEqualSortOrders)
    ClearEqualSortOrders();
  WriteCompilationFlag();
  if (!(Options & id3KeepV24Frames) && !(Options & id3WriteV24)) {
    for (TVXAAbstractTagField *F : Fields)
      if (const TID3v2FrameKind *K = ID3v2Frames::FindKey(F->Key); K && K->Has(ID3v2FrameFlag::RenamedForV23))
        F->Key = QString(K->V23);
  }
  if (!Fields.isEmpty())
    OrderPictures();
}

namespace {

// Tags of up to 16 MB: neither the tag's size nor a frame's comes near what its header can hold,
// and the reader cannot take the bytes of a frame's size for a frame id.
constexpr qsizetype KReadBackLimit = qsizetype(1) << 24;

// A text that a frame writes in ISO-8859-1 as one value and that its reader decodes as it stands.
bool ReadsBackAsLatin1(const QString &Text)
{
  if (Text.size() >= KReadBackLimit)
    return false;
  // Characters 1 to 255, in one pass the compiler does eight or sixteen at a step: a long text
  // costs less than a copy of it.
  const ushort *const Chars = Text.utf16();
  ushort Outside = 0;
  for (qsizetype i = 0; i < Text.size(); ++i)
    Outside |= ushort(Chars[i] - 1) >= 0xFF ? 1 : 0;
  return Outside == 0;
}

// The reader's own conversions of a picture: the repair of junk before a short MIME type, picture
// types beyond 20, and the MIME type of an image that is not of the type it names.
bool PictureReadsBackAsHeld(const TVXAID3v2AttachedPictureField &P)
{
  if (P.HasUnreadImage() || P.PictureType > 20 || P.MIMEType.size() <= 5 || P.MIMEType != P.MIMEType.trimmed() ||
      !ReadsBackAsLatin1(P.MIMEType) || !ReadsBackAsLatin1(P.Description))
    return false;
  const QString Ext = P.GetExtension();
  if (Ext == QLatin1String("jpg"))
    return !P.Data.startsWith("BM") && !P.Data.startsWith("GIF");
  if (Ext == QLatin1String("bmp"))
    return P.Data.mid(6, 4) != "JFIF";
  return true;
}

} // namespace

bool TVXAAudioFileID3v2TagClass::ReadsBackAsHeld() const
{
  // Version 2.3 writes split dates and join values; the compatible mode writes tempos otherwise.
  if (!(Options & id3WriteV24) || (Options & id3CompatibleMode))
    return false;
  qsizetype Bytes = 0;
  for (const TVXAAbstractTagField *F : Fields) {
    if (!F || !F->Exists())
      continue;
    const std::type_info &Type = typeid(*F);
    if (Type == typeid(TVXAID3v2TextField)) {
      const auto *T = static_cast<const TVXAID3v2TextField *>(F);
      Bytes += T->Content.size();
      const TID3v2FrameKind *Kind = ID3v2Frames::Find(T->Key);
      // A frame held under another id than its own, or one the reader joins, splits or converts.
      if (!Kind || Kind->Family != TID3v2FrameFamily::Text || T->Key != Kind->Key() || !Kind->ReadAsItself() ||
          T->WriteKey(Options & ~id3V24Sizes) != T->Key || T->Key == QLatin1String("TBPM") ||
          !ReadsBackAsLatin1(T->Content))
        return false;
    } else if (Type == typeid(TVXAID3v2TXXXWXXXField)) {
      const auto *U = static_cast<const TVXAID3v2TXXXWXXXField *>(F);
      Bytes += U->Description.size() + U->Content.size();
      if (U->Key != QLatin1String("TXXX") || !ReadsBackAsLatin1(U->Description) || !ReadsBackAsLatin1(U->Content))
        return false;
      // The user texts the reader renames or turns into comments.
      const QString D = H::TrimText(U->Description);
      if (D == QLatin1String("#Lumora2 Rating") || D == QLatin1String("SITUATION") || D == QLatin1String("MOOD") ||
          D == QLatin1String("TEMPO"))
        return false;
    } else if (Type == typeid(TVXAID3v2AttachedPictureField)) {
      const auto *P = static_cast<const TVXAID3v2AttachedPictureField *>(F);
      Bytes += P->Data.size();
      if (P->Key != QLatin1String("APIC") || !PictureReadsBackAsHeld(*P))
        return false;
    } else {
      return false;
    }
    // Each frame's header and the texts around its value.
    Bytes += 1024;
    if (Bytes >= KReadBackLimit)
      return false;
  }
  return true;
}

void TVXAAudioFileID3v2TagClass::LoadAsWrittenBy(const TVXAAudioFileID3v2TagClass &Writer, const QString &FileName)
{
  // As LoadTag starts a read of a version 2.4 tag in memory.
  FUnreadImages.clear();
  FLoadedFile = FileName;
  FTagStart = 0;
  Header = TInternalID3v2TagHeader();
  Clear();
  auto *It = GetID3v2Iterator();
  It->ConvertedV23Frames = false;
  // Where each frame's data lies in the written tag: behind the tag's header and its own.
  qint64 At = 10;
  const auto place = [&At](TVXAID3v2BaseTagField &F, qint64 DataSize) {
    F.Position = At + 10;
    F.Size = DataSize;
    At += 10 + DataSize;
  };
  for (const TVXAAbstractTagField *Field : Writer.Fields) {
    if (!Field || !Field->Exists())
      continue;
    const std::type_info &Type = typeid(*Field);
    if (Type == typeid(TVXAID3v2TextField)) {
      const auto *From = static_cast<const TVXAID3v2TextField *>(Field);
      auto *T = new TVXAID3v2TextField(From->Key);
      T->Encoding = id3Latin1;
      T->Content = H::TrimText(From->Content);
      place(*T, 1 + From->Content.size());
      Fields << T;
    } else if (Type == typeid(TVXAID3v2TXXXWXXXField)) {
      const auto *From = static_cast<const TVXAID3v2TXXXWXXXField *>(Field);
      auto *U = new TVXAID3v2TXXXWXXXField(From->Key);
      U->Encoding = id3Latin1;
      U->Description = H::TrimText(From->Description);
      U->Content = H::TrimText(From->Content);
      place(*U, 1 + From->Description.size() + 1 + From->Content.size());
      Fields << U;
      It->AddTXXX(U);
    } else if (Type == typeid(TVXAID3v2AttachedPictureField)) {
      const auto *From = static_cast<const TVXAID3v2AttachedPictureField *>(Field);
      auto *P = new TVXAID3v2AttachedPictureField(From->Key);
      P->Encoding = id3Latin1;
      P->MIMEType = From->MIMEType;
      P->PictureType = From->PictureType;
      P->Description = H::TrimText(From->Description);
      P->Data = From->Data;
      place(*P, 1 + From->MIMEType.size() + 2 + From->Description.size() + 1 + From->Data.size());
      Fields << P;
      It->AddFrame(P);
    }
  }
  // A tag of no frames is not written at all.
  Present = !Fields.isEmpty();
  if (!Present)
    return;
  VersionMajor = 4;
  VersionRevision = 0;
  Options |= id3V24Sizes;
  It->SetConvertedV23Frames(false);
  SituationToComment();
  KeepReadConventions();
}

void TVXAAudioFileID3v2TagClass::SaveToStream(QIODevice &Stream)
{
  PrepareFramesForWrite();
  const bool V24 = Options & id3WriteV24;
  OnlyHeaderWritten = false;
  if (Fields.isEmpty())
    return;
  const qint64 Start = Stream.pos();
  Header.PrepareForWrite(0, Options);
  Header.Write(Stream);
  const TID3v2Options WriteOptions = Options & ~id3V24Sizes;
  for (TVXAAbstractTagField *Field : Fields) {
    auto *F = static_cast<TVXAID3v2BaseTagField *>(Field);
    if (!F->Exists())
      continue;
    if (auto *L = dynamic_cast<TVXAID3v2USLTField *>(F))
      L->CompleteForWrite();
    F->SaveToStream(Stream, WriteOptions);
    if (!V24 && F->WriteKey(WriteOptions) == QLatin1String("TYER")) {
      // Version 2.3 keeps the year alone in "TYER"; day and time have frames of their own.
      const TTagDateTime D = H::TextToDate(static_cast<TVXAID3v2TextField *>(F)->Content);
      if (D.Month > 0 && D.Day > 0) {
        TVXAID3v2TextField Dat(QStringLiteral("TDAT"));
        Dat.Content = H::FormatPaddedNumber(D.Day, 2) + H::FormatPaddedNumber(D.Month, 2);
        Dat.SaveToStream(Stream, WriteOptions);
        if (D.Hour >= 0 && D.Minute >= 0) {
          TVXAID3v2TextField Tim(QStringLiteral("TIME"));
          Tim.Content = H::FormatPaddedNumber(D.Hour, 2) + H::FormatPaddedNumber(D.Minute, 2);
          Tim.SaveToStream(Stream, WriteOptions);
        }
      }
    }
  }
  const qint64 Written = Stream.pos() - Start - 10;
  OnlyHeaderWritten = Written == 0;
  if (!OnlyHeaderWritten) {
    if (Written < PaddedSize) {
      Stream.write(QByteArray(PaddedSize - Written, '\0'));
      Header.SetSize(PaddedSize);
    } else {
      Header.SetSize(Written);
    }
    Header.Found = true;
    Stream.seek(Start);
    Header.Write(Stream);
  }
  Stream.seek(Stream.size());
}

quint64 TVXAAudioFileID3v2TagClass::GetPlayCounter() const
{
  auto *P = dynamic_cast<TVXAID3v2PCNTField *>(FindFrame(QStringLiteral("PCNT")));
  return (P && P->Exists()) ? P->Counter : 0;
}

void TVXAAudioFileID3v2TagClass::SetPlayCounter(qint64 Value)
{
  auto *P = dynamic_cast<TVXAID3v2PCNTField *>(FindFrame(QStringLiteral("PCNT")));
  if (!P || !P->Exists()) {
    auto *N = new TVXAID3v2PCNTField(QStringLiteral("PCNT"));
    N->Counter = Value == -1 ? 1 : quint64(std::max<qint64>(Value, 0));
    Fields << N;
  } else {
    P->Counter = Value == -1 ? P->Counter + 1 : quint64(std::max<qint64>(Value, 0));
  }
}

void TVXAAudioFileID3v2TagClass::DeleteWhere(const std::function<bool(TVXAAbstractTagField *)> &Match)
{
  for (int i = int(Fields.size()) - 1; i >= 0; --i)
    if (Match(Fields[i]))
      DeleteField(i);
}

void TVXAAudioFileID3v2TagClass::DeleteComments(bool OnlyNative)
{
  DeleteWhere([OnlyNative](TVXAAbstractTagField *F) {
    auto *C = dynamic_cast<TVXAID3v2CommentField *>(F);
    return C && (!OnlyNative || C->IsNative());
  });
  GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFileID3v2TagClass::DeletePlayCounters()
{
  DeleteWhere([](TVXAAbstractTagField *F) { return F->Key == QLatin1String("PCNT"); });
  GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFileID3v2TagClass::DeletePictures()
{
  DeleteWhere([](TVXAAbstractTagField *F) { return dynamic_cast<TVXAID3v2AttachedPictureField *>(F) != nullptr; });
  GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFileID3v2TagClass::DeletePrivateFrames()
{
  DeleteWhere([](TVXAAbstractTagField *F) { return F->Key == QLatin1String("PRIV"); });
  GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFileID3v2TagClass::DeleteAllTXXX()
{
  DeleteWhere([](TVXAAbstractTagField *F) { return F->Key == QLatin1String("TXXX"); });
  GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFileID3v2TagClass::DeleteTXXX(const QString &Description)
{
  // The class is final: its own type tells a frame of it without a cast's walk of the classes.
  for (int i = 0; i < Fields.size(); ++i) {
    const TVXAAbstractTagField *F = Fields[i];
    if (F && typeid(*F) == typeid(TVXAID3v2TXXXWXXXField))
      if (const auto *U = static_cast<const TVXAID3v2TXXXWXXXField *>(F);
          U->Key == QLatin1String("TXXX") && U->Description == Description) {
        DeleteField(i);
        break;
      }
  }
  GetID3v2Iterator()->RebuildFrameLists();
}

void TVXAAudioFileID3v2TagClass::DeleteCommentTXXX() { DeleteTXXX(QStringLiteral("#Lumora Comment")); }

void TVXAAudioFileID3v2TagClass::DeleteRatingTXXX() { DeleteTXXX(QStringLiteral("#Lumora Rating")); }

TVXAID3v2TextField *TVXAAudioFileID3v2TagClass::SetTextFrame(const QString &Id, const QString &Text)
{
  auto *T = dynamic_cast<TVXAID3v2TextField *>(FindFrame(Id));
  if (!T) {
    T = new TVXAID3v2TextField(Id);
    Fields << T;
  }
  T->Content = Text;
  return T;
}

TVXAID3v2TXXXWXXXField *TVXAAudioFileID3v2TagClass::AddTXXXFrame(const QString &Description, const QString &Content)
{
  auto *U = new TVXAID3v2TXXXWXXXField(QStringLiteral("TXXX"));
  U->Description = Description;
  U->Content = Content;
  Fields << U;
  GetID3v2Iterator()->AddTXXX(U);
  return U;
}

TVXAID3v2CommentField *TVXAAudioFileID3v2TagClass::AddCommentFrame(const QString &Description, const QString &Content,
                                                                   const QString &Language)
{
  auto *C = new TVXAID3v2CommentField(QStringLiteral("COMM"));
  C->Language = Language;
  C->Description = Description;
  C->Content = Content;
  Fields << C;
  GetID3v2Iterator()->AddComment(C);
  return C;
}

TVXAID3v2POPMField *TVXAAudioFileID3v2TagClass::AddPOPMFrame(quint8 Rating)
{
  auto *P = new TVXAID3v2POPMField(QStringLiteral("POPM"));
  P->EMail = KLumoraMM;
  P->Rating = Rating;
  Fields << P;
  GetID3v2Iterator()->RebuildFrameLists();
  return P;
}

// ---- conventions

void TVXAAudioFileID3v2TagClass::SituationToComment()
{
  auto *It = GetID3v2Iterator();
  if (auto *S = It->FindTXXX(QStringLiteral("SITUATION"));
      S && !It->FindComment(QStringLiteral("MusicMatch_Situation")))
    AddCommentFrame(QStringLiteral("MusicMatch_Situation"), S->Content);
}

void TVXAAudioFileID3v2TagClass::MergeFeaturedArtist()
{
  auto *It = GetID3v2Iterator();
  auto *Feat = It->FindTXXX(QStringLiteral("#Lumora Featured Artist"));
  if (!Feat || It->FindTXXX(QStringLiteral("#Lumora Multiple Artists")))
    return;
  auto *Artist = dynamic_cast<TVXAID3v2TextField *>(FindFrame(QStringLiteral("TPE1")));
  const QString Content = (Artist && Artist->Exists())
                              ? QLatin1Char('|') + Artist->Content + QLatin1Char('|') + Feat->Content
                              : Feat->Content;
  AddTXXXFrame(QStringLiteral("#Lumora Multiple Artists"), Content);
  DeleteTXXX(QStringLiteral("#Lumora Featured Artist"));
}

void TVXAAudioFileID3v2TagClass::RatingFromTXXX()
{
  auto *It = GetID3v2Iterator();
  auto *R = It->FindTXXX(QStringLiteral("#Lumora Rating"));
  if (!R)
    return;
  if (It->GetPOPMCount() == 0) {
    AddPOPMFrame(quint8(H::StrToIntDef(R->Content, 0) & 0xFF));
  } else {
    bool Ok = false;
    const int V = R->Content.trimmed().toInt(&Ok);
    if (Ok)
      It->GetPOPM(0)->Rating = quint8(V & 0xFF);
  }
}

void TVXAAudioFileID3v2TagClass::RatingFromMusicMatchPreference()
{
  auto *It = GetID3v2Iterator();
  if (It->GetPOPMCount() > 0)
    return;
  if (auto *C = It->FindComment(QStringLiteral("MusicMatch_Preference"))) {
    const int R = RatingWordToByte(C->Content);
    if (R != 0)
      AddPOPMFrame(quint8(R));
  }
}

int TVXAAudioFileID3v2TagClass::NearestRatingStep(int Rating)
{
  static const int Steps[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  int Best = 0;
  for (int S : Steps)
    if (std::abs(S - Rating) <= std::abs(Best - Rating))
      Best = S;
  return Best;
}

void TVXAAudioFileID3v2TagClass::NormalizeRating()
{
  auto *It = GetID3v2Iterator();
  if (It->GetPOPMCount() == 0)
    return;
  It->GetPOPM(0)->Rating = quint8(NearestRatingStep(It->GetPOPM(0)->Rating));
}

void TVXAAudioFileID3v2TagClass::SplitTrackDisc()
{
  auto *T = dynamic_cast<TVXAID3v2TextField *>(FindFrame(QStringLiteral("TRCK")));
  if (!T || !T->Exists() || !T->Content.contains(QLatin1Char('-')))
    return;
  const qsizetype Dash = T->Content.indexOf(QLatin1Char('-'));
  const int Disc = H::StrToIntDef(T->Content.left(Dash), -1);
  T->Content = T->Content.mid(Dash + 1);
  if (!FindFrame(QStringLiteral("TPOS")) && Disc > 0)
    SetTextFrame(QStringLiteral("TPOS"), QString::number(Disc));
}

int TVXAAudioFileID3v2TagClass::RatingWordToByte(const QString &Word)
{
  static const std::pair<const char *, int> Words[] = {{"EXCELLENT", 255}, {"VERY GOOD", 204}, {"GOOD", 153},
                                                       {"FAIR", 102},      {"POOR", 51},       {"BAD TASTE", 25}};
  const QString U = Word.trimmed().toUpper();
  for (const auto &[W, R] : Words)
    if (U == QLatin1String(W))
      return R;
  return 0;
}

QString TVXAAudioFileID3v2TagClass::RatingToWord(int Rating)
{
  // The inverse of RatingWordToByte on its steps, so that a rating survives a write and a read.
  switch (Rating) {
  case 255: return QStringLiteral("EXCELLENT");
  case 204:
  case 229: return QStringLiteral("VERY GOOD");
  case 153:
  case 178: return QStringLiteral("GOOD");
  case 102:
  case 127: return QStringLiteral("FAIR");
  case 51:
  case 76: return QStringLiteral("POOR");
  case 25: return QStringLiteral("BAD TASTE");
  default: return {};
  }
}

void TVXAAudioFileID3v2TagClass::WriteMusicMatchRating()
{
  auto *It = GetID3v2Iterator();
  if (It->GetPOPMCount() == 0)
    return;
  const QString Word = RatingToWord(It->GetPOPM(0)->Rating);
  if (auto *C = It->FindComment(QStringLiteral("MusicMatch_Preference"))) {
    C->Content = Word;
  } else {
    AddCommentFrame(QStringLiteral("MusicMatch_Preference"), Word, QStringLiteral("XXX"));
    It->RebuildFrameLists();
  }
}

void TVXAAudioFileID3v2TagClass::ClearEqualSortOrders()
{
  static const char *const Pairs[][2] = {{"TSOA", "TALB"}, {"TSOP", "TPE1"}, {"TSOT", "TIT2"}};
  for (const auto &P : Pairs) {
    auto *S = dynamic_cast<TVXAID3v2TextField *>(FindFrame(QString::fromLatin1(P[0])));
    if (S && S->Exists() && S->Content.compare(GetFieldText(QString::fromLatin1(P[1])), Qt::CaseInsensitive) == 0)
      S->Content.clear();
  }
}

void TVXAAudioFileID3v2TagClass::WriteCompilationFlag()
{
  if (!TagLibrarySettings().WriteITunesTags())
    return;
  auto *R = GetID3v2Iterator()->FindTXXX(QStringLiteral("#Lumora2 ReleaseType"));
  const int Type = R ? (H::StrToIntDef(R->Content, 0) & 0xFF) : 0;
  if (Type == 5 || Type == 6 || Type == 8) {
    SetTextFrame(QStringLiteral("TCMP"), QStringLiteral("1"));
  } else {
    const int I = IndexOfField(QStringLiteral("TCMP"));
    if (I >= 0)
      DeleteField(I);
  }
}

void TVXAAudioFileID3v2TagClass::ClearMusicMatchPreference()
{
  if (auto *C = GetID3v2Iterator()->FindComment(QStringLiteral("MusicMatch_Preference")))
    C->Content.clear();
}
