/*
 * Gathers the tags and stream facts of one audio file behind a single object and writes edited
 * tags back. A load picks the format from the extension of the file name, reads a leading ID3v2
 * tag where the format uses one, lets the matching reader parse the stream, and then walks the
 * tags at the file's end. Getters draw on the tags the format uses, whereas the property setters
 * edit only the in-memory ID3v2 tag. MergeTagsIntoID3v2 brings what the other tags hold into that
 * one. SaveToFile then hands the tags to the write-back stage.
 */
#include "audiofile/VXAAudioFileUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFilePropertySources.h"
#include "audiofile/base/VXAFileStreamUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "tags/TagLibrarySettings.h"
#include "tags/asf/WMASupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cmath>

using H = TVXAAudioFileHelper;

TVXAAudioFile::TVXAAudioFile(bool APreferAPEv2, bool ADropUnsupportedID3v2Frames)
    : PreferAPEv2(APreferAPEv2), DropUnsupportedID3v2Frames(ADropUnsupportedID3v2Frames)
{
  // The write options have to be settled before CreateTags, because ApplyID3v2Options reads
  // WriteID3v24 and FKeepV24Frames while it sets up the new ID3v2 tag.
  const ITagLibrarySettings &settings = TagLibrarySettings();
  WriteID3v24 = !(settings.TrueID3v23() || settings.CompatibleMode());
  FKeepV24Frames = settings.CompatibleMode();
  OverrideReadOnly = settings.OverrideReadonly();
  CreateReaders();
  CreateTags();
}

TVXAAudioFile::~TVXAAudioFile() = default;

// Replacing the readers is also how a used facade forgets the previous stream: each new object
// starts without parsed data. A reference obtained from GetStreamInfo dangles once this has run.
void TVXAAudioFile::CreateReaders()
{
  FLACFile = std::make_unique<TVXAAudioFileFLACFile>();
  MPEGFile = std::make_unique<TVXAAudioFileMPEGFile>();
  MPCFile = std::make_unique<TVXAAudioFileMPCFile>();
  OggFile = std::make_unique<TVXAAudioFileOGGVorbisFile>();
  WMAFile = std::make_unique<TVXAAudioFileWMAFile>();
  M4AFile = std::make_unique<TM4AFile>();
  MonkeyFile = std::make_unique<TVXAAudioFileMonkeyFile>();
  UnknownFile = std::make_unique<TVXAAudioFileUnknownFile>();
  WAVFile = std::make_unique<TVXAWAVFile>();
}

// Discards every tag object and, with it, unsaved edits and the options set on the old ID3v2 tag.
// That is why the options are applied again at the end.
void TVXAAudioFile::CreateTags()
{
  ID3v1Tag = std::make_unique<TVXAID3v1Tag>();
  ID3v2Tag = std::make_unique<TVXAAudioFileID3v2TagClass>();
  APEv2Tag = std::make_unique<TVXAAPEv2Tag>();
  Lyrics3Tag = std::make_unique<TVXALyrics3v2Tag>();
  VorbisCommentTag = std::make_unique<TVXAAudioFileVorbisCommentTag>();
  ASFTag = std::make_unique<TVXAAudioFileASFTag>();
  M4ATag = std::make_unique<TM4ATag>();
  WavTag = std::make_unique<TVXAWavTag>();
  ApplyID3v2Options();
}

// Rebuilds the whole option set from the library settings and the facade's own flags. Choices made
// by callers survive a change of tag object only because they are also kept in fields such as
// FKeepV24Frames and FRawLoad.
void TVXAAudioFile::ApplyID3v2Options()
{
  const ITagLibrarySettings &settings = TagLibrarySettings();
  TID3v2Options options = id3DropEqualSortOrders;
  if (WriteID3v24)
    options |= id3WriteV24;
  if (settings.CompatibleMode())
    options |= id3CompatibleMode;
  if (FKeepV24Frames)
    options |= id3KeepV24Frames;
  if (settings.SaveMMJBRating())
    options |= id3SaveMusicMatchRating;
  if (FRawLoad)
    options |= id3RawLoad;
  // This assignment replaces the set instead of adding to it, so a flag put on the tag directly,
  // without a field behind it, is lost here.
  ID3v2Tag->Options = options;
  if (settings.PadSize() > 0)
    ID3v2Tag->SetPaddedSize(settings.PadSize());
}

void TVXAAudioFile::SetKeepID3v24Frames(bool Keep)
{
  // The field serves tags created later, the option bit the tag that exists now; both have to
  // change together.
  FKeepV24Frames = Keep;
  if (Keep)
    ID3v2Tag->Options |= id3KeepV24Frames;
  else
    ID3v2Tag->Options &= ~id3KeepV24Frames;
}

void TVXAAudioFile::SetRawID3v2Load()
{
  // Works on the next read of the ID3v2 tag, so it has to be called before the load. The field
  // carries the choice over to tags that a later load creates.
  FRawLoad = true;
  ID3v2Tag->Options |= id3RawLoad;
}

void TVXAAudioFile::SetID3v2PaddedSize(qint64 Size)
{
  FExplicitPadding = true;
  ID3v2Tag->SetPaddedSize(Size);
}

// ---- Loading

TAudioFileType TVXAAudioFile::FileTypeOfName(const QString &FileName)
{
  // The extension runs from the last "." behind the last folder separator.
  const qsizetype separator = std::max({FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')),
                                        FileName.lastIndexOf(QLatin1Char(':'))});
  const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
  // A dot in a folder name does not count: in "C:\a.b\song" the last dot is at 4 and the last
  // separator at 6, so the type is unknown. A name with neither gives -1 for both and ends here
  // too.
  if (dot < 0 || dot < separator)
    return aftUnknown;
  // The dot stays part of the text and the case is folded, so "x.mp3" is looked up as ".MP3". New
  // table entries need the dot and capital letters to match.
  const QString ext = FileName.mid(dot).toUpper();
  static const struct
  {
    const char *Extension;
    TAudioFileType Type;
  } table[] = {
      {".MP3", aftMPEG},   {".MP2", aftMPEG},          {".OGG", aftOggVorbis},     {".FLAC", aftFLAC},
      {".FLA", aftFLAC},   {".MPC", aftMusepack},      {".MP+", aftMusepack},      {".WMA", aftWMA},
      {".APE", aftMonkey}, {".ID32", aftID3v2TagFile}, {".M4A", aftMP4},           {".MP4", aftMP4},
      {".M4P", aftMP4},    {".M4B", aftMP4},           {".L3", aftLyrics3TagFile}, {".WAV", aftWAV},
      {".WAVE", aftWAV},
  };
  for (const auto &entry : table)
    if (ext == QLatin1String(entry.Extension))
      return entry.Type;
  return aftUnknown;
}

TAudioFileType TVXAAudioFile::GetFileTypeFromExtension(const QString &AFileName) const
{
  // An empty argument asks about the file this facade was last given.
  return FileTypeOfName(AFileName.isEmpty() ? FileName : AFileName);
}

// Returns false when the file exists but can't be opened; the facade then still takes on the name
// and type. A missing path or a directory throws before any state has changed.
bool TVXAAudioFile::LoadFromFile(const QString &AFileName, TLoadMode Mode)
{
  TVXAFileStream stream;
  const bool opened = stream.OpenFile(AFileName);
  // errno still has to be the one left by OpenFile, so no other call may come between the open and
  // this test.
  if ((!opened && (errno == ENOENT || errno == ENOTDIR)) || stream.IsDirectory())
    throw EVXAAudioFile(QStringLiteral("File not found (%1)").arg(AFileName));
  // Only a replacing load ties the facade to a file. After an overlay the identity is blank, which
  // makes DescribesFileOnDisk answer false.
  FLoadedIdentity = opened && Mode == TLoadMode::Replace ? stream.Identity() : TFileIdentity{};
  FLoadedFileSize = opened ? stream.size() : -1;
  // An overlay leaves the earlier stamp alone, so a later SaveToFile still expects the file state
  // seen by the last replacing load or recorded by a save.
  if (Mode == TLoadMode::Replace)
    FSavedStamp = opened ? stream.Stamp() : LumoraFileOps::TFileStamp{};
  const bool loaded = LoadFromDevice(stream, AFileName, Mode, opened);
  // Keeps the tags found at load time, so that DescribesFileOnDisk can compare them with the tags
  // present later.
  FLoadedTags = GetExistingTags();
  return loaded;
}

void TVXAAudioFile::OverlayID3v2Image(const QByteArray &Image, const QString &Name)
{
  // QBuffer works on a byte array it can modify, hence the copy of the const argument. The buffer
  // only points to that copy, so both have to live until the load is done.
  QByteArray bytes = Image;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  FLoadedIdentity = {};
  LoadFromDevice(buffer, Name, TLoadMode::Overlay, true);
}

void TVXAAudioFile::OverlayID3v2TagOf(const TVXAAudioFile &Writer, const QString &Name)
{
  // What a read of a buffer without a tag leaves, then the frames the tag's bytes would hold.
  OverlayID3v2Image(QByteArray(), Name);
  // The step before has already reloaded this facade's own ID3v2 tag from nothing, so Writer has
  // to be a different facade.
  ID3v2Tag->LoadAsWrittenBy(*Writer.ID3v2Tag, Name);
}

// Builds the tags from bytes that the other facade kept while loading, without opening the file
// again. FLAC and Ogg Vorbis are the types with content to carry over; for the rest only the name
// and type are taken and the tags stay empty.
void TVXAAudioFile::LoadNativeTagsOf(const TVXAAudioFile &Loaded)
{
  FileName = Loaded.FileName;
  FileType = Loaded.FileType;
  if (FLoaded) {
    CreateReaders();
    CreateTags();
  }
  FLoaded = true;
  FLoadedIdentity = {};
  if (FileType == aftFLAC) {
    FLACFile->Valid = Loaded.FLACFile->Valid;
    if (Loaded.FLACFile->CommentPosition != -1) {
      VorbisCommentTag->SetFLACMode(true);
      // A FLAC comment block holds the same data as an Ogg Vorbis comment packet but lacks its
      // header of 7 bytes: the type byte 3 and the word "vorbis". Putting that in front lets one
      // packet parser serve both formats.
      VorbisCommentTag->LoadFromCommentPacket(QByteArray("\x03vorbis", 7) + Loaded.FLACFile->CommentBlock);
      VorbisCommentTag->Present = true;
    }
    if (Loaded.ID3v1Tag->Present) {
      // FLoadedID3v1 holds the raw 128 bytes that LoadFromDevice put aside for FLAC files that end
      // in an ID3v1 tag.
      QByteArray bytes = Loaded.FLoadedID3v1;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      ID3v1Tag->LoadFromStream(buffer);
    }
  } else if (FileType == aftOggVorbis) {
    OggFile->Valid = Loaded.OggFile->Valid;
    if (Loaded.OggFile->CommentPosition != -1 && !Loaded.OggFile->CommentPacket.isEmpty()) {
      VorbisCommentTag->LoadFromCommentPacket(Loaded.OggFile->CommentPacket);
      VorbisCommentTag->Present = true;
    }
  }
  // Has to come last, since GetExistingTags reads the Present flags set above.
  FLoadedTags = GetExistingTags();
}

bool TVXAAudioFile::DescribesFileOnDisk() const
{
  // True only while the facade still matches the file it was loaded from. An APEv2 or Lyrics3 tag,
  // now or at load time, rules that out, as does an ID3v1 tag that came or went since. The
  // identity of the file is looked up last, so the cheaper tests can spare that work.
  const TTagPresence now = GetExistingTags();
  return FLoadedIdentity.Known() && !now.APEv2 && !now.Lyrics3 && !FLoadedTags.APEv2 && !FLoadedTags.Lyrics3 &&
         now.ID3v1 == FLoadedTags.ID3v1 && TFileIdentity::Of(FileName) == FLoadedIdentity;
}

// The shared path of file and buffer loads. Steps depend on earlier ones: the ID3v2 size tells
// some readers where to start, and the bitrates and the layout need the sizes and offsets of all
// tags. Returns false only when the stream wasn't opened.
bool TVXAAudioFile::LoadFromDevice(QIODevice &stream, const QString &AFileName, TLoadMode Mode, bool opened)
{
  FileName = AFileName;
  FileType = FileTypeOfName(AFileName);

  // A new facade starts empty; a used one is emptied for the new file.
  if (FLoaded)
    CreateReaders();
  // Replace gives a used facade new tag objects. Overlay keeps the existing ones, and with them
  // what this load doesn't read again.
  if (Mode == TLoadMode::Replace) {
    if (FLoaded)
      CreateTags();
  } else {
    // Further down these flags are only ever raised, when the format's own tag is found. Without
    // the reset, a flag from an earlier load would survive an overlay that finds none.
    VorbisCommentTag->Present = false;
    M4ATag->Present = false;
    WavTag->Present = false;
  }

  FLoaded = true;
  // By now the name and type are set and the readers are fresh, so a file that could not be opened
  // leaves no stream data of its predecessor behind.
  if (!opened)
    return false;

  // This tag comes first because the MPEG and Monkey readers below take its size as the place
  // where their data starts.
  if (UsesID3v2Tag() || FileType == aftMonkey) {
    ID3v2Tag->DropUnsupportedFrames = DropUnsupportedID3v2Frames;
    // Pictures left unread are read later from the file itself: a tag held in a buffer (a save's
    // new tag, not yet the file's) is read whole.
    auto *file = dynamic_cast<TVXAFileStream *>(&stream);
    ID3v2Tag->SkipPictureData = SkipPictureData && file;
    if (file)
      file->SetFillsGaps(!SkipPictureData);
    ID3v2Tag->LoadFromStream(stream, AFileName, 0, TSeekOrigin::Beginning);
    if (file)
      file->SetFillsGaps(true);
  } else if (Mode == TLoadMode::Replace || ID3v2Tag->Present) {
    // A leading ID3v2 tag of these formats is skipped, never read.
    ID3v2Tag->Clear();
  }

  // Where the audio data begins behind a leading ID3v2 tag the facade does not read.
  const auto offsetBehindID3v2 = [&stream]() -> qint64 {
    // Detect is used for its size alone and no frames are parsed. Without a tag the answer is 0,
    // so the reader starts at the beginning of the stream. The call moves the stream position,
    // which is why the offset is passed on explicitly.
    qint64 size = 0;
    stream.seek(0);
    return TVXAAudioFileID3v2TagClass::Detect(stream, size) ? size : 0;
  };

  // Says whether UnknownFile gets a turn when the format's own reader is missing or finds nothing
  // valid.
  bool tryUnknown = true;
  TVXAAbstractFile *reader = nullptr;
  switch (FileType) {
  case aftMPEG:
    MPEGFile->LoadFromStream(stream, AFileName, ID3v2Tag->GetSize());
    reader = MPEGFile.get();
    break;
  case aftOggVorbis: {
    OggFile->LoadFromStream(stream, AFileName, offsetBehindID3v2());
    reader = OggFile.get();
    // Both conditions are needed: -1 means that no comment was found, and an empty packet would
    // give the parser nothing to work on. LoadNativeTagsOf applies the same test.
    if (OggFile->CommentPosition != -1 && !OggFile->CommentPacket.isEmpty()) {
      VorbisCommentTag->LoadFromCommentPacket(OggFile->CommentPacket);
      OggFile->Encoder = VorbisCommentTag->Vendor;
      VorbisCommentTag->Present = true;
    }
    break;
  }
  case aftFLAC: {
    FLACFile->LoadFromStream(stream, AFileName, offsetBehindID3v2());
    reader = FLACFile.get();
    if (FLACFile->CommentPosition != -1) {
      // FLAC mode has to be on before the read, because the block at this position has no packet
      // header in front of it.
      VorbisCommentTag->SetFLACMode(true);
      VorbisCommentTag->LoadFromStream(stream, AFileName, FLACFile->CommentPosition);
      FLACFile->Encoder = VorbisCommentTag->Vendor;
      VorbisCommentTag->Present = true;
      if (!FLACFile->PictureBlockPositions.isEmpty())
        VorbisCommentTag->LoadPictures(stream, FLACFile->PictureBlockPositions, FLACFile->PictureBlockLengths);
    }
    break;
  }
  case aftMusepack:
    MPCFile->LoadFromStream(stream, AFileName, offsetBehindID3v2());
    reader = MPCFile.get();
    break;
  case aftWMA:
    // With WMA support off, reader stays null and the file goes to UnknownFile below.
    if (WMASupport::Enabled()) {
      WMAFile->LoadFromStream(stream, AFileName, 0);
      reader = WMAFile.get();
      ASFTag->LoadFromAttributes(WMAFile->Attributes);
    }
    break;
  case aftMonkey:
    MonkeyFile->LoadFromStream(stream, AFileName, ID3v2Tag->GetSize());
    reader = MonkeyFile.get();
    break;
  case aftMP4:
    M4AFile->LoadFromStream(stream, AFileName, 0);
    reader = M4AFile.get();
    if (TM4AAtom *meta = M4AFile->FindMetaAtom()) {
      // An atom opens with 4 bytes of size and 4 bytes of type, so the content starts 8 bytes in:
      // an atom at 1000 is read from 1008.
      M4ATag->LoadFromStream(stream, AFileName, meta->Position + 8);
      M4ATag->Present = true;
    } else {
      // Without a meta atom there is no tag to read, and the file isn't handed to UnknownFile
      // either, even if M4AFile is not valid.
      tryUnknown = false;
    }
    break;
  case aftWAV:
    WAVFile->LoadFromStream(stream, AFileName, 0);
    reader = WAVFile.get();
    // Position 0 stands for no info list. Where there is one, its size has to be set before the
    // tag is read.
    if (WAVFile->InfoPosition != 0) {
      WavTag->SetListSize(WAVFile->InfoSize);
      WavTag->LoadFromStream(stream, AFileName, WAVFile->InfoPosition, TSeekOrigin::Beginning);
      WavTag->Present = true;
    } else {
      WavTag->ClearFields();
    }
    break;
  // Unknown extensions and the bare tag files (.ID32, .L3) have no audio reader, and UnknownFile
  // isn't tried for them.
  default: tryUnknown = false; break;
  }
  if (FileType == aftWMA && !reader)
    tryUnknown = true;
  if (tryUnknown && (!reader || !reader->Valid))
    UnknownFile->LoadFromStream(stream, AFileName, 0);

  // Counts the bytes already claimed at the end of the file, since the trailing tags are stacked
  // and read from the back. With an ID3v1 tag (128 bytes) and a Lyrics3 tag of 500 bytes, the
  // APEv2 tag is sought at 628 bytes before the end. Changing the order of the three reads would
  // make the later ones look in the wrong place.
  qint64 trailing = 0;
  FLoadedID3v1.clear();
  if (SupportsID3v1Tag()) {
    ID3v1Tag->LoadFromStream(stream);
    trailing = ID3v1Tag->Present ? 128 : 0;
    // LoadNativeTagsOf rebuilds the ID3v1 tag of a FLAC file from these bytes; other types don't
    // need them.
    if (ID3v1Tag->Present && FileType == aftFLAC && stream.seek(ID3v1Tag->TagOffset))
      FLoadedID3v1 = stream.read(128);
  }
  if (SupportsLyrics3Tag()) {
    Lyrics3Tag->LoadFromStream(stream, AFileName, -trailing, TSeekOrigin::End);
    if (Lyrics3Tag->Present)
      trailing += Lyrics3Tag->GetSize();
  }
  if (SupportsAPEv2Tag())
    APEv2Tag->LoadFromStream(stream, AFileName, -trailing, TSeekOrigin::End);

  // These two formats work out their bitrate with the sizes of the tags, so the call has to wait
  // until all of them have been read.
  if (FileType == aftMusepack)
    MPCFile->UpdateBitrate(ID3v2Tag->GetSize(), APEv2Tag->GetSize(), ID3v1Tag->GetSize());
  else if (FileType == aftMonkey)
    MonkeyFile->CalculateBitrate(ID3v2Tag->GetSize(), APEv2Tag->GetSize(), ID3v1Tag->GetSize());
  NoteLoadedLayout(stream.size());
  return true;
}

// ---- Stream information and tags

TVXAAbstractFile &TVXAAudioFile::GetStreamInfo() const
{
  // Returns the first reader that found valid data. A load runs just the reader of its own format
  // on fresh objects, so the others have nothing to offer. UnknownFile is the answer when none is
  // valid, so callers always get an object, but it stays usable only until the readers are
  // replaced.
  TVXAAbstractFile *const readers[] = {MonkeyFile.get(), M4AFile.get(), WAVFile.get(),  FLACFile.get(),
                                       OggFile.get(),    MPCFile.get(), MPEGFile.get(), WMAFile.get()};
  for (TVXAAbstractFile *reader : readers)
    if (reader->Valid)
      return *reader;
  return *UnknownFile;
}

int TVXAAudioFile::GetChannelCount() const
{
  // Channels isn't a plain count in each format. For MPEG it is the channel mode of the frame
  // header, where 3 is mono and the other modes carry two channels. The WAV reader's value is one
  // below the count, so 1 there means stereo.
  const TVXAAbstractFile &stream = GetStreamInfo();
  if (&stream == MPEGFile.get())
    return stream.Channels == 3 ? 1 : 2;
  if (&stream == WAVFile.get())
    return stream.Channels + 1;
  return stream.Channels;
}

TTagPresence TVXAAudioFile::GetExistingTags() const
{
  TTagPresence tags;
  tags.ID3v2 = ID3v2Tag->Present;
  tags.ID3v1 = ID3v1Tag->Present;
  tags.APEv2 = APEv2Tag->Present;
  tags.Lyrics3 = Lyrics3Tag->Present;
  tags.VorbisComment = (FileType == aftOggVorbis || FileType == aftFLAC) && VorbisCommentTag->Present;
  // For these three formats the flag says that the reader accepted the file, not that the tag has
  // any fields. The flags above tell whether the tag itself was found.
  tags.WMA = WMAFile->Valid;
  tags.M4A = M4AFile->Valid;
  tags.RIFFInfo = WAVFile->Valid;
  return tags;
}

// The meaning of a bit depends on the file type. An MP3 with ID3v1 and APEv2 gives 1 + 8 = 9, and
// one with ID3v1 alone gives 1. A FLAC file with ID3v1 alone gives 2, because there bit 1 stands
// for the Vorbis comment fields.
quint8 TVXAAudioFile::GetTagFlags() const
{
  switch (FileType) {
  case aftOggVorbis:
  case aftFLAC: return quint8((VorbisCommentTag->Fields.isEmpty() ? 0 : 1) + (ID3v1Tag->Present ? 2 : 0));
  case aftWMA: return WMAFile->HasAttributes() ? 1 : 0;
  case aftMP4: return M4ATag->IsEmpty() ? 0 : 1;
  default:
    return quint8((ID3v1Tag->Present ? 1 : 0) + (ID3v2Tag->Present ? 2 : 0) + (Lyrics3Tag->Present ? 4 : 0) +
                  (APEv2Tag->Present ? 8 : 0));
  }
}

// Decides whether a load looks for an ID3v1 tag at the end of the stream. FLAC is included here
// but not in SupportsAPEv2Tag.
bool TVXAAudioFile::SupportsID3v1Tag() const
{
  return FileType == aftMPEG || FileType == aftFLAC || FileType == aftMusepack || FileType == aftMonkey;
}

bool TVXAAudioFile::SupportsAPEv2Tag() const
{
  return FileType == aftMPEG || FileType == aftMusepack || FileType == aftMonkey;
}

void TVXAAudioFile::NoteLoadedLayout(qint64 StreamSize)
{
  // Records where the audio lies between the tags. In a file of 5000 bytes with 1000 bytes of
  // ID3v2, an APEv2 tag at 4500 and an ID3v1 tag at 4872, the audio runs from 1000 to 4500: the
  // trailing tag that begins first sets the end. Without trailing tags it runs to the end of the
  // stream.
  FAudioStart = ID3v2Tag->Present ? ID3v2Tag->GetSize() : 0;
  qint64 end = -1;
  for (const TVXAAbstractTagClass *tag : {static_cast<const TVXAAbstractTagClass *>(ID3v1Tag.get()),
                                          static_cast<const TVXAAbstractTagClass *>(APEv2Tag.get()),
                                          static_cast<const TVXAAbstractTagClass *>(Lyrics3Tag.get())})
    if (tag->Present && tag->TagOffset >= 0 && (end < 0 || tag->TagOffset < end))
      end = tag->TagOffset;
  // The clamp keeps the end from falling before the start when the tags report sizes or offsets
  // that overlap, so the length can't become negative.
  FAudioEnd = std::max(FAudioStart, end >= 0 ? end : StreamSize);
}

// ---- Property getters

using namespace FacadeSources;

void TVXAAudioFile::GetTextProperties(std::span<const int> Slots, std::span<QString> Texts) const
{
  FProperties.GetTextProperties(Slots, Texts);
}

// The getters are generated from lists of property names. An entry Album would become GetAlbum(),
// answering with TextProperty(psAlbum), so each name in a list needs a source constant with the ps
// prefix. The macros that follow work alike for other kinds of value.
#define LUMORA_FACADE_TEXT_GETTER(Name)                                                                                \
  QString TVXAAudioFile::Get##Name() const { return FProperties.TextProperty(ps##Name); }
LUMORA_FACADE_TEXT_PROPERTIES(LUMORA_FACADE_TEXT_GETTER)
#undef LUMORA_FACADE_TEXT_GETTER
#define LUMORA_FACADE_CUSTOM_GETTER(Name)                                                                              \
  QString TVXAAudioFile::Get##Name() const { return FProperties.CustomProperty(ps##Name); }
LUMORA_FACADE_CUSTOM_PROPERTIES(LUMORA_FACADE_CUSTOM_GETTER)
#undef LUMORA_FACADE_CUSTOM_GETTER
#define LUMORA_FACADE_NUMBER_GETTER(Name)                                                                              \
  int TVXAAudioFile::Get##Name() const { return FProperties.NumberProperty(ps##Name); }
LUMORA_FACADE_NUMBER_PROPERTIES(LUMORA_FACADE_NUMBER_GETTER)
#undef LUMORA_FACADE_NUMBER_GETTER
#define LUMORA_FACADE_RATING_GETTER(Name)                                                                              \
  int TVXAAudioFile::Get##Name() const { return FProperties.RatingProperty(ps##Name); }
LUMORA_FACADE_RATING_PROPERTIES(LUMORA_FACADE_RATING_GETTER)
#undef LUMORA_FACADE_RATING_GETTER

quint8 TVXAAudioFile::GetQuality() const { return quint8(std::min(FProperties.ByteProperty(psQuality), 255)); }

quint8 TVXAAudioFile::GetReleaseType() const
{
  // A code is valid up to the number of captions in the translation category. With 10 captions, 10
  // is returned as it is and 11 becomes 0. A negative count means the category gave no number, and
  // the built-in count is used.
  const int code = FProperties.ByteProperty(psReleaseType);
  int captions = L2TranslationEngine().GetCategoryCount(QStringLiteral("Release Types"));
  if (captions < 0)
    captions = KnownReleaseTypeCount;
  return code > captions ? 0 : quint8(std::min(code, 255));
}

// The dates the tags answer as they hold them (the release year has an ID3v1 fallback of its own).
#define LUMORA_FACADE_PLAIN_DATE_PROPERTIES(X) X(OriginalReleaseYear) X(RecordingYear) X(TaggingTime)
#define LUMORA_FACADE_DATE_GETTER(Name)                                                                                \
  TTagDateTime TVXAAudioFile::Get##Name() const { return FProperties.DateProperty(ps##Name); }
LUMORA_FACADE_PLAIN_DATE_PROPERTIES(LUMORA_FACADE_DATE_GETTER)
#undef LUMORA_FACADE_DATE_GETTER
#undef LUMORA_FACADE_PLAIN_DATE_PROPERTIES

TTagDateTime TVXAAudioFile::GetListedReleaseYear() const
{
  // GetReleaseYear already falls back to ID3v1, so an ID3v1 year takes precedence over the
  // recording year here.
  const TTagDateTime released = GetReleaseYear();
  return H::DateIsEmpty(released) ? GetRecordingYear() : released;
}

TTagDateTime TVXAAudioFile::GetReleaseYear() const
{
  const TTagDateTime date = FProperties.DateProperty(psReleaseYear);
  if (!H::DateIsEmpty(date))
    return date;
  // The ID3v1 year is a number: no year or one of four digits is taken as it is instead of written
  // out and read back; any other number is read as the text it makes.
  const int value = ID3v1Tag->GetFieldValue(QStringLiteral("Year"));
  // For example, 1987 goes straight into Year, 87 is parsed as the text "87", and a negative value
  // leaves the date empty.
  TTagDateTime year;
  if (value >= 1000 && value <= 9999)
    year.Year = value;
  else if (value >= 0)
    year = H::TextToDate(QString::number(value));
  return year;
}

TVXAFeaturedArtistRecord TVXAAudioFile::GetFeaturedArtist() const
{
  // Walks the tags in the order that the file type and the APEv2 preference give, and the first
  // one with a value wins. Lyrics3 and ID3v1 are passed over. If none has a value, the caller gets
  // the record that splitting an empty text yields.
  for (TSource source : TextOrder(FileType, PreferAPEv2)) {
    if (source == srcLyrics3 || source == srcID3v1)
      continue;
    const QString value = ReadText(Getter(*this, source), psFeaturedArtist);
    if (!value.isEmpty())
      return H::SplitFeaturedArtist(H::TrimText(value));
  }
  return H::SplitFeaturedArtist(QString());
}

static QString FirstNonEmpty(const QString &Preferred, const QString &Fallback)
{
  return Preferred.isEmpty() ? Fallback : Preferred;
}

// A property, else the one that stands in for it where it is empty.
#define LUMORA_FACADE_FALLBACK_PROPERTIES(X)                                                                           \
  X(AlbumSortOrder, Album) X(ArtistSortOrder, Artist) X(TitleSortOrder, Title) X(AlbumArtist, Artist)
// Pastes both names together: the first pair becomes GetAlbumSortOrderOrAlbum(). Both getters run
// each time, even when the preferred one has a value.
#define LUMORA_FACADE_FALLBACK_GETTER(Name, Fallback)                                                                  \
  QString TVXAAudioFile::Get##Name##Or##Fallback() const { return FirstNonEmpty(Get##Name(), Get##Fallback()); }
LUMORA_FACADE_FALLBACK_PROPERTIES(LUMORA_FACADE_FALLBACK_GETTER)
#undef LUMORA_FACADE_FALLBACK_GETTER
#undef LUMORA_FACADE_FALLBACK_PROPERTIES

bool TVXAAudioFile::HasOriginalInfo() const
{
  return !GetOriginalAlbum().isEmpty() || !GetOriginalArtist().isEmpty() || !GetOriginalLyricist().isEmpty() ||
         GetOriginalReleaseYear().Year > 0;
}

bool TVXAAudioFile::IsProtected() const { return FileType == aftWMA && ASFTag->IsProtected(); }

quint32 TVXAAudioFile::GetPlayCounter() const
{
  // Limits the counter before narrowing it: 4294967296 is reported as 4294967295, whereas a bare
  // cast would wrap it to 0.
  return quint32(std::min<quint64>(ID3v2Tag->GetPlayCounter(), 0xFFFFFFFFu));
}

bool TVXAAudioFile::HasNativeID3v2Comments() const { return GetID3v2Iterator()->GetNativeCommentCount() > 0; }

QString TVXAAudioFile::GetFirstNativeComment() const
{
  for (TVXAAbstractTagField *field : ID3v2Tag->Fields)
    if (auto *comment = dynamic_cast<TVXAID3v2CommentField *>(field); comment && comment->IsNative())
      return comment->Content;
  return QString();
}

QString TVXAAudioFile::GetID3v2VersionText() const { return ID3v2Tag->GetVersionText(); }

int TVXAAudioFile::FindArtistPictureIndex() const
{
  const TID3v2TagIterator *it = GetID3v2Iterator();
  // Only pictures in the ID3v2 tag are considered, and the result is an index for that tag's
  // iterator. The types are tried in order of preference: the performer (8) before the lead artist
  // (7), then conductor, band, composer and lyricist.
  if (it->GetPictureCount() == 0)
    return -1;
  for (int type : {8, 7, 9, 10, 11, 12})
    if (const int index = it->FindPictureByType(type); index >= 0)
      return index;
  return -1;
}

// The gain of a ReplayGain text ("-6.50 dB"); nullopt when it holds no number.
static std::optional<double> ParseGain(QString Text)
{
  Text.remove(QStringLiteral(" dB"), Qt::CaseInsensitive);
  Text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = Text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

static double GainOf(const QString &Text)
{
  if (Text.isEmpty())
    return 0.0;
  // Garbage and impossible gains mean no adjustment at all, never a guessed one.
  const std::optional<double> gain = ParseGain(Text);
  if (!gain || *gain > 100.0)
    return 0.0;
  return *gain;
}

double TVXAAudioFile::GetTrackReplayGain() const
{
  return GainOf(FProperties.ReplayGainText(QStringLiteral("REPLAYGAIN_TRACK_GAIN")));
}
double TVXAAudioFile::GetAlbumReplayGain() const
{
  return GainOf(FProperties.ReplayGainText(QStringLiteral("REPLAYGAIN_ALBUM_GAIN")));
}

double TVXAAudioFile::GetReplayGainFactor() const
{
  // Mode 1 uses the track gain and mode 2 the album gain; any other mode leaves the volume
  // unchanged with a factor of 1.
  const int mode = TagLibrarySettings().ReplayGainMode();
  if (mode != 1 && mode != 2)
    return 1.0;
  const QString text = FProperties.ReplayGainText(mode == 1 ? QStringLiteral("REPLAYGAIN_TRACK_GAIN")
                                                            : QStringLiteral("REPLAYGAIN_ALBUM_GAIN"));
  if (text.isEmpty())
    return 1.0;
  // Text without a number becomes a gain of 0 here, which the next test turns into the neutral
  // factor.
  const double gain = ParseGain(text).value_or(0.0);
  if (gain > 100.0 || gain == 0.0)
    return 1.0;
  // Turns decibels into an amplitude factor: -6 dB gives 10^(-0.3), about 0.5, and +20 dB gives
  // 10.
  const double factor = std::pow(10.0, gain / 20.0);
  return std::isfinite(factor) ? factor : 1.0;
}

QString TVXAAudioFile::SaveCoverToTempFile(const QString &Prefix) const
{
  // Writes one cover into the temporary folder and returns the name that SaveToFile reports in
  // saved. An empty string means that there was no suitable picture or that writing it failed.
  const QString folder = H::GetTempFolder();
  QString saved;
  const TAudioFileType kind = FileTypeOfName(FileName);
  if (kind == aftMP4) {
    // MP4 covers have no picture type to choose by, so the first one is taken.
    const TM4ATagIterator *it = GetM4AIterator();
    if (it->GetPictureCount() > 0 && it->GetPicture(0)->SaveToFile(folder, true, saved, Prefix))
      return saved;
    return QString();
  }
  // The choice of picture is the same for the other formats, only the lookup differs, so that is
  // passed in. Front cover (3) is preferred to back cover (4), and that to a picture of no
  // particular kind (0). With none of them the result is -1, even if the tag holds pictures of
  // other types.
  const auto choose = [](auto &&IndexOfType) {
    for (int type : {3, 4, 0})
      if (const int index = IndexOfType(type); index >= 0)
        return index;
    return -1;
  };
  if (kind == aftFLAC) {
    const TVorbisCommentTagIterator *it = GetVorbisCommentIterator();
    const int index = choose([it](int Type) { return it->FindPictureByType(Type); });
    if (index >= 0 && it->GetPicture(index)->SaveToFile(folder, 0, saved, Prefix, false, true))
      return saved;
    return QString();
  }
  if (kind == aftWMA) {
    const TWMATagIterator *it = GetASFIterator();
    const int index = choose([it](int Type) { return it->IndexOfPictureType(Type); });
    if (index >= 0 && it->GetPicture(index)->SaveToFile(folder, 0, false, Prefix, saved))
      return saved;
    return QString();
  }
  // Every type not handled above is served from the ID3v2 tag.
  const TID3v2TagIterator *it = GetID3v2Iterator();
  const int index = choose([it](int Type) { return it->FindPictureByType(Type); });
  if (index >= 0 && it->GetPicture(index)->SaveToFile(folder, 0, false, Prefix, saved))
    return saved;
  return QString();
}

QString TVXAAudioFile::NumberText(int Number) { return Number > 0 ? QString::number(Number) : QString(); }

bool TVXAAudioFile::IsUnknownFileValid() const { return UnknownFile->Valid; }

qint64 TVXAAudioFile::GetID3v2TagSize() const { return ID3v2Tag->GetSize(); }

qint64 TVXAAudioFile::GetAPEv2TagSize() const { return APEv2Tag->GetSize(); }

qint64 TVXAAudioFile::GetLyrics3TagSize() const { return Lyrics3Tag->GetSize(); }

bool TVXAAudioFile::IsAPEv2HeaderMissing() const { return APEv2Tag->HeaderMissing; }

// The iterators here come from tag objects that a replacing load on a used facade destroys, so a
// caller has to fetch them again after each load.
TID3v2TagIterator *TVXAAudioFile::GetID3v2Iterator() const { return ID3v2Tag->GetID3v2Iterator(); }

TVorbisCommentTagIterator *TVXAAudioFile::GetVorbisCommentIterator() const
{
  return VorbisCommentTag->CommentIterator();
}

TWMATagIterator *TVXAAudioFile::GetASFIterator() const { return ASFTag->WMAIterator(); }

TM4ATagIterator *TVXAAudioFile::GetM4AIterator() const { return M4ATag->M4AIterator(); }

TAbstractTagIterator *TVXAAudioFile::GetWavIterator() const { return WavTag->GetIterator(); }

TAbstractTagIterator *TVXAAudioFile::GetID3v1Iterator() const { return ID3v1Tag->GetIterator(); }

TAbstractTagIterator *TVXAAudioFile::GetAPEv2Iterator() const { return APEv2Tag->GetIterator(); }

TAbstractTagIterator *TVXAAudioFile::GetLyrics3Iterator() const { return Lyrics3Tag->GetIterator(); }

// ---- Property setters: every one edits the in-memory ID3v2 tag

#define LUMORA_FACADE_TEXT_SETTER(Name, Key)                                                                           \
  void TVXAAudioFile::Set##Name(const QString &Value) { FFrameEditor.SetTextFrame(Value, QStringLiteral(Key)); }

// Lists arrive with one item per line and go into the frame separated by null characters, as
// ID3v2.4 does for multiple values: "Rock\r\nPop" becomes Rock, a null, Pop. A line feed alone is
// not treated as a separator.
#define LUMORA_FACADE_LIST_SETTER(Name, Key)                                                                           \
  void TVXAAudioFile::Set##Name(const QString &Value)                                                                  \
  {                                                                                                                    \
    QString items = Value;                                                                                             \
    items.replace(QStringLiteral("\r\n"), QString(QChar(0)));                                                          \
    FFrameEditor.SetTextFrame(items, QStringLiteral(Key));                                                             \
  }

#define LUMORA_FACADE_URL_SETTER(Name, Key)                                                                            \
  void TVXAAudioFile::Set##Name(const QString &Value) { FFrameEditor.SetURLFrame(Value, QStringLiteral(Key)); }
#define LUMORA_FACADE_DATE_SETTER(Name, Key)                                                                           \
  void TVXAAudioFile::Set##Name(const TTagDateTime &Date)                                                              \
  {                                                                                                                    \
    FFrameEditor.SetTextFrame(H::DateToISOText(Date), QStringLiteral(Key));                                            \
  }
#define LUMORA_ID3V2_FRAME(V22, V23, V24, Family, Flags, Property, Value)                                              \
  LUMORA_FACADE_FRAME_SETTER(Value, Property, V24, LUMORA_FACADE_TEXT_SETTER, LUMORA_FACADE_LIST_SETTER,               \
                             LUMORA_FACADE_URL_SETTER, LUMORA_FACADE_DATE_SETTER)
#include "tags/id3v2frames/ID3v2FrameTable.def"
#undef LUMORA_FACADE_TEXT_SETTER
#undef LUMORA_FACADE_LIST_SETTER
#undef LUMORA_FACADE_URL_SETTER
#undef LUMORA_FACADE_DATE_SETTER

// SetUserText takes the key first and the value second, the reverse of SetTextFrame. Both are
// strings, so swapped arguments would compile without complaint.
#define LUMORA_FACADE_USER_TEXT_SETTER(Name, Key)                                                                      \
  void TVXAAudioFile::Set##Name(const QString &Value) { FFrameEditor.SetUserText(QStringLiteral(Key), Value); }
LUMORA_FACADE_USER_TEXT_SETTERS(LUMORA_FACADE_USER_TEXT_SETTER)
#undef LUMORA_FACADE_USER_TEXT_SETTER

#define LUMORA_FACADE_USER_NUMBER_SETTER(Name, Key)                                                                    \
  void TVXAAudioFile::Set##Name(int Value) { FFrameEditor.SetUserNumber(QStringLiteral(Key), Value); }
LUMORA_FACADE_USER_NUMBER_SETTERS(LUMORA_FACADE_USER_NUMBER_SETTER)
#undef LUMORA_FACADE_USER_NUMBER_SETTER

#define LUMORA_FACADE_COMMENT_SETTER(Name, Key)                                                                        \
  void TVXAAudioFile::Set##Name(const QString &Value)                                                                  \
  {                                                                                                                    \
    FFrameEditor.SetCommentByDescription(QStringLiteral(Key), Value);                                                  \
  }
LUMORA_FACADE_COMMENT_SETTERS(LUMORA_FACADE_COMMENT_SETTER)
#undef LUMORA_FACADE_COMMENT_SETTER

void TVXAAudioFile::SetQuality(quint8 Code)
{
  static const char *const texts[] = {"Poor copy", "Fair copy", "Good copy", "Very good copy", "Excellent copy"};
  // The codes start at 1 and the array at 0, so code 4 picks texts[3], "Very good copy". Code 0
  // and anything above 5 store an empty text.
  const QString text = Code >= 1 && Code <= 5 ? QString::fromLatin1(texts[Code - 1]) : QString();
  FFrameEditor.SetCommentByDescription(QStringLiteral("Songs-DB_Preference"), text);
}

void TVXAAudioFile::SetRating(int Rating)
{
  // Clamping comes before the cast: 300 becomes 255, where the cast alone would give 44.
  const quint8 byte = quint8(std::clamp(Rating, 0, 255));
  TID3v2TagIterator *it = GetID3v2Iterator();
  if (TVXAID3v2POPMField *popm = it->GetPOPM(0))
    popm->Rating = byte;
  else
    ID3v2Tag->AddPOPMFrame(byte);
  // The rating now lives in the POPM frame, so ratings kept in TXXX frames are dropped to keep an
  // older value from contradicting it.
  ID3v2Tag->DeleteRatingTXXX();
  // Frames may have been added or deleted above, so the iterator's lists have to be rebuilt before
  // FindComment searches them.
  it->RebuildFrameLists();
  // Clearing the rating also has to empty this comment, or it would go on holding the old
  // preference. The frame itself stays in the tag.
  if (Rating == 0)
    if (TVXAID3v2CommentField *preference = it->FindComment(QStringLiteral("MusicMatch_Preference")))
      preference->Content.clear();
}

void TVXAAudioFile::SetLyrics(const QString &Text)
{
  TID3v2TagIterator *it = GetID3v2Iterator();
  // An existing frame keeps its language and description and only gets the new text. No frame is
  // added on this path, so the iterator's lists remain correct.
  if (TVXAID3v2USLTField *lyrics = it->GetUSLT(0)) {
    lyrics->Content = Text;
    return;
  }
  auto *lyrics = new TVXAID3v2USLTField(QStringLiteral("USLT"));
  lyrics->Language = QStringLiteral("ENG");
  lyrics->Description = QStringLiteral("Unsynchronized Lyrics");
  lyrics->Content = Text;
  // The tag takes the new frame from here on; nothing in this method deletes it.
  ID3v2Tag->AddFrame(lyrics);
  // Without the rebuild, GetUSLT(0) would not see the new frame, and the next call would add a
  // second one.
  it->RebuildFrameLists();
}

// The parts of the number pairs: property, frame, and whether it is the count.
#define LUMORA_FACADE_NUMBER_PAIR_SETTERS(X)                                                                           \
  X(TrackNumber, "TRCK", false) X(TrackCount, "TRCK", true) X(DiscNumber, "TPOS", false) X(DiscCount, "TPOS", true)
// Number and count share one frame, as in "3/12", so each setter changes just its own half; Count
// tells the editor which one.
#define LUMORA_FACADE_NUMBER_PAIR_SETTER(Name, Key, Count)                                                             \
  void TVXAAudioFile::Set##Name(int Value) { FFrameEditor.SetNumberPairPart(QStringLiteral(Key), Value, Count); }
LUMORA_FACADE_NUMBER_PAIR_SETTERS(LUMORA_FACADE_NUMBER_PAIR_SETTER)
#undef LUMORA_FACADE_NUMBER_PAIR_SETTER
#undef LUMORA_FACADE_NUMBER_PAIR_SETTERS

// ---- Saving

void TVXAAudioFile::MergeTagsIntoID3v2()
{
  // Formats that use ID3v2 already have their properties in that tag, so at most the ID3v1 values
  // are added and the method is done. Everything below is for formats with tags of their own.
  if (UsesID3v2Tag()) {
    // The ID3v1 tag written with the new ID3v2 tag is built from it: what only ID3v1 held moves
    // over first.
    if (ID3v1Tag->Present)
      FFrameEditor.CopyID3v1ToID3v2(false);
    return;
  }
  // Copies the properties through the facade's view of the native tags. Pictures aren't part of
  // that, so each format with pictures has a step of its own below.
  FFrameEditor.CopyAllPropertiesToID3v2();
  if (FileType == aftFLAC)
    FFrameEditor.CopyVorbisPicturesToID3v2();
  else if (FileType == aftWMA)
    FFrameEditor.CopyASFPicturesToID3v2();
  else if (FileType == aftMP4) {
    // Covers carry no type or description in MP4; a description of its own per cover keeps each
    // one from replacing the one before.
    int index = 0;
    for (const TPictureDataAtom *picture : GetM4AIterator()->Pictures) {
      const QString mime = picture->DataClass == 13   ? QStringLiteral("image/jpeg")
                           : picture->DataClass == 14 ? QStringLiteral("image/png")
                           : picture->DataClass == 27 ? QStringLiteral("image/bmp")
                                                      : QStringLiteral("application/octet-stream");
      // Each cover goes in as type 3, front cover. The first gets an empty description, the second
      // "2" and the third "3".
      FFrameEditor.SetID3v2Picture(3, index == 0 ? QString() : QString::number(index + 1), mime, picture->PictureData);
      ++index;
    }
  }
}

// Works in two stages: the tags are first turned into images or temporary files, then
// ApplyTagsToFile puts them into the audio file. Returns false when either stage fails; a failure
// in the first one ends the method before the second has started.
bool TVXAAudioFile::SaveToFile(QString *Error, bool WriteSubtracks, bool Interactive)
{
  TTagWriteBackRequest request;
  request.FileName = FileName;
  request.OverrideReadOnly = OverrideReadOnly;
  request.WriteSubtracks = WriteSubtracks;
  request.Interactive = Interactive;
  // Expected carries the file state known from the last load or save. Written points back to the
  // same field so that the writer can record the new state, which the next save will then expect.
  request.Expected = FSavedStamp;
  request.Written = &FSavedStamp;
  // Both stages run now: where the writer takes them, the tags stay in memory, and the writer
  // takes this facade's layout of the file it loaded.
  TTemporaryTagFiles files;
  // Declared outside the try block because the request only points to it: the images have to live
  // until ApplyTagsToFile returns.
  TTagImages images;
  try {
    // Only one of the two routes fills its result. After the in-memory route files is still as
    // constructed, so the assignments further down pass on no temporary files.
    if (TTagWriteBack::TakesTagImages(FileName)) {
      images = FTagImages.SaveTagImages(true);
      request.Images = &images;
      request.Loaded = this;
    } else {
      files = FTagImages.SaveTemporaryTagFiles();
    }
  } catch (const std::exception &E) {
    if (Error)
      *Error = QString::fromUtf8(E.what());
    return false;
  }
  request.ID3v2File = files.ID3v2File;
  request.ID3v1File = files.ID3v1File;
  request.Lyrics3File = files.Lyrics3File;
  // The temporary files are removed here only when the write failed; after a success this method
  // leaves them alone.
  const bool ok = TTagWriteBack::ApplyTagsToFile(request, Error);
  if (!ok)
    TVXAAudioFileTagImageWriter::RemoveTemporaryTagFiles(files);
  return ok;
}
