#pragma once

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "audiofile/VXAAudioFileFrameEditorUnit.h"
#include "audiofile/VXAAudioFilePropertyReaderUnit.h"
#include "audiofile/VXAAudioFileSaverUnit.h"
#include "audiofile/VXAAudioFileTagImageWriterUnit.h"
#include "audiofile/VXAAudioFileWriterUnit.h"
#include "audiofile/base/VXAFileStreamUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QIODevice>
#include <QString>

#include <span>

#include <memory>
#include <optional>

// The readers and tags the facade holds: audiofile/VXAAudioFileFormatsUnit.h declares them all,
// for the code that reaches into them. Most users need the facade alone, and the formats' headers
// cost each of them more than the facade does.
class TID3v2TagIterator;
class TM4AFile;
class TM4ATag;
class TM4ATagIterator;
class TVorbisCommentTagIterator;
class TVXAAPEv2Tag;
class TVXAAudioFileASFTag;
class TVXAAudioFileFLACFile;
class TVXAAudioFileID3v2TagClass;
class TVXAAudioFileMonkeyFile;
class TVXAAudioFileMPCFile;
class TVXAAudioFileMPEGFile;
class TVXAAudioFileOGGVorbisFile;
class TVXAAudioFileUnknownFile;
class TVXAAudioFileVorbisCommentTag;
class TVXAAudioFileWMAFile;
class TVXAID3v1Tag;
class TVXALyrics3v2Tag;
class TVXAWAVFile;
class TVXAWavTag;
class TWMATagIterator;

// The code of a file's format, by which the facade, the lists and the tools branch.
enum TAudioFileType : quint8 {
  aftUnknown = 0,
  aftMPEG = 1,            // .MP3 .MP2
  aftOggVorbis = 2,       // .OGG
  aftFLAC = 3,            // .FLAC .FLA
  aftMusepack = 4,        // .MPC .MP+
  aftWMA = 5,             // .WMA
  aftMonkey = 6,          // .APE
  aftID3v2TagFile = 8,    // .ID32: an ID3v2 tag stored alone
  aftMP4 = 9,             // .M4A .MP4 .M4P .M4B
  aftLyrics3TagFile = 11, // .L3
  aftWAV = 13,            // .WAV .WAVE
};

// Which tag types a loaded file holds.
struct TTagPresence
{
  bool ID3v2 = false;
  bool ID3v1 = false;
  bool VorbisComment = false;
  bool APEv2 = false;
  bool Lyrics3 = false;
  bool WMA = false;
  bool M4A = false;
  bool RIFFInfo = false;
  bool operator==(const TTagPresence &) const = default;
};

// How LoadFromFile treats what an earlier load left in the facade.
enum class TLoadMode {
  // Every tag and reader starts empty: the facade describes the new file alone.
  Replace,
  // The tags of the earlier load stay, so that a tag file laid over an audio file answers first
  // and the audio file's own tags answer where the tag file is silent (what the savers build on).
  Overlay,
};

// clang-format off
// Facade properties by the kind of value the getter returns. Text properties are trimmed and
// take part in the Lyrics3v2 and ID3v1 fallbacks; custom fields use their own order, untrimmed.
#define LUMORA_FACADE_TEXT_PROPERTIES(X)                                                           \
  X(Artist) X(Title) X(ISRC) X(Album) X(Comment) X(Genre) X(Lyrics) X(Subtitle) X(AlbumArtist)      \
  X(Remixer) X(ArtistSortOrder) X(AlbumSortOrder) X(TitleSortOrder) X(BandOrchestra) X(Biography)  \
  X(BPM) X(Composer) X(Conductor) X(Copyright) X(EncodedBy) X(Lyricist) X(Mood)                    \
  X(OriginalFilename) X(Preference) X(Publisher) X(Situation) X(Studio) X(Tempo) X(OriginalAlbum)  \
  X(OriginalArtist) X(ArtistURL) X(AudioFileURL) X(OriginalLyricist) X(Language) X(PartOfSeries)   \
  X(Subtracks) X(SetSubtitle) X(AlbumGUID) X(Media) X(EncoderSettings) X(AlbumArtistSortOrder)     \
  X(ContentGroup) X(CommercialURL) X(RadioStationURL) X(PublisherURL) X(InvolvedPeople)            \
  X(MusicianCredits) X(FileOwner) X(ProducedNotice) X(CatalogNumber) X(MultipleArtists)
#define LUMORA_FACADE_CUSTOM_PROPERTIES(X)                                                         \
  X(CustomField1) X(CustomField2) X(CustomField3) X(CustomField4) X(CustomField5)
// -1 means none.
#define LUMORA_FACADE_NUMBER_PROPERTIES(X) X(TrackNumber) X(TrackCount) X(DiscNumber) X(DiscCount)
// 0 or less counts as none.
#define LUMORA_FACADE_RATING_PROPERTIES(X) X(Rating) X(Obscure)
#define LUMORA_FACADE_BYTE_PROPERTIES(X) X(ReleaseType) X(Quality)
#define LUMORA_FACADE_DATE_PROPERTIES(X)                                                           \
  X(OriginalReleaseYear) X(RecordingYear) X(TaggingTime) X(ReleaseYear)

// Setters that write a frame of the ID3v2 frame table (tags/id3v2frames/ID3v2FrameTable.def): a row
// whose property takes the frame's value as Value says becomes Text(Property, Id) for a text,
// Lines(Property, Id) for a list of values one a line, Url(Property, Id) for an address,
// Date(Property, Id) for a date. A consumer defines LUMORA_ID3V2_FRAME as LUMORA_FACADE_FRAME_SETTER
// and includes the table.
#define LUMORA_FACADE_FRAME_SETTER(Value, Property, Id, Text, Lines, Url, Date)                     \
  LUMORA_FACADE_FRAME_SETTER_##Value(Property, Id, Text, Lines, Url, Date)
#define LUMORA_FACADE_FRAME_SETTER_Plain(Property, Id, Text, Lines, Url, Date) Text(Property, Id)
#define LUMORA_FACADE_FRAME_SETTER_Converted(Property, Id, Text, Lines, Url, Date) Text(Property, Id)
#define LUMORA_FACADE_FRAME_SETTER_Lines(Property, Id, Text, Lines, Url, Date) Lines(Property, Id)
#define LUMORA_FACADE_FRAME_SETTER_Url(Property, Id, Text, Lines, Url, Date) Url(Property, Id)
#define LUMORA_FACADE_FRAME_SETTER_Date(Property, Id, Text, Lines, Url, Date) Date(Property, Id)
#define LUMORA_FACADE_FRAME_SETTER_ConvertedDate(Property, Id, Text, Lines, Url, Date) Date(Property, Id)
#define LUMORA_FACADE_FRAME_SETTER_None(Property, Id, Text, Lines, Url, Date)
// User-defined text frames: property and description.
#define LUMORA_FACADE_USER_TEXT_SETTERS(X)                                                         \
  X(Comment, "#Lumora Comment") X(MultipleArtists, "#Lumora Multiple Artists")                     \
  X(AlbumArtist, "#Lumora2 AlbumArtist")                                                           \
  X(AlbumArtistSortOrder, "#Lumora Album Artist Sort Order")                                       \
  X(PartOfSeries, "#Lumora2 PartOfSeries") X(Subtracks, "#Lumora2 MixTag")                         \
  X(AlbumGUID, "#Lumora AlbumID") X(CustomField1, "#Lumora Custom Field 1")                        \
  X(CustomField2, "#Lumora Custom Field 2") X(CustomField3, "#Lumora Custom Field 3")              \
  X(CustomField4, "#Lumora Custom Field 4") X(CustomField5, "#Lumora Custom Field 5")
// User-defined text frames holding a number; 0 deletes the frame.
#define LUMORA_FACADE_USER_NUMBER_SETTERS(X)                                                       \
  X(Obscure, "#Lumora Obscure") X(ReleaseType, "#Lumora2 ReleaseType")
// Comment frames: property and description.
#define LUMORA_FACADE_COMMENT_SETTERS(X)                                                           \
  X(Biography, "MusicMatch_Bio") X(Preference, "MusicMatch_Preference")                            \
  X(Situation, "MusicMatch_Situation") X(Tempo, "MusicMatch_Tempo")                                \
  X(CatalogNumber, "Catalog Number")

// The temporary tag files of one two-stage save; an empty name means that tag is not written.
struct TTemporaryTagFiles {
  QString ID3v2File;
  QString ID3v1File;
  QString Lyrics3File;
};

// The tags of one two-stage save held in memory, byte for byte as the temporary tag files would
// hold them (an empty ID3v2 image: the file shall have no ID3v2 tag); an unset one is not written,
// as a tag file that is not there.
struct TTagImages {
  std::optional<QByteArray> ID3v2;
  std::optional<QByteArray> ID3v1;
  std::optional<QByteArray> Lyrics3;
  // The ID3v2 tag was left in the facade that made these images (TTagWriteBackRequest::Loaded),
  // unmade: the writer of a FLAC, Ogg Vorbis or MP4 file takes its frames from there.
  bool ID3v2InFacade = false;
};

// One audio file with all its tags behind format-independent properties. Used by one thread at a
// time; every worker creates its own. The facade loads the file, answers and sets its properties,
// and saves it; the frame-level edits, the tag images, the writers and the savers of the formats
// are parts it owns, reached through their accessors. The property getters and setters made from
// the tables above (and from the ID3v2 frame table) are one generated list, counted apart from
// the facade's own methods.
class TVXAAudioFile
{
  friend class TVXAAudioFileTagImageWriter;
  friend class TVXAAudioFileWriter;

public:
  explicit TVXAAudioFile(bool PreferAPEv2 = false, bool DropUnsupportedID3v2Frames = false);
  ~TVXAAudioFile();
  TVXAAudioFile(const TVXAAudioFile &) = delete;
  TVXAAudioFile &operator=(const TVXAAudioFile &) = delete;

  // ---- Options
  void SetKeepID3v24Frames(bool Keep);
  // The next ID3v2 read skips its conversions.
  void SetRawID3v2Load();
  void SetID3v2PaddedSize(qint64 Size);
  // Every property is then answered by the MPEG priority (the ID3v2 tag first).
  void ForceMPEGFileType() { FileType = aftMPEG; }

  // ---- Loading and type
  // The code of a file name's extension (letter case ignored).
  static TAudioFileType FileTypeOfName(const QString &FileName);
  // As FileTypeOfName; an empty name means the facade's own FileName.
  TAudioFileType GetFileTypeFromExtension(const QString &FileName = QString()) const;
  // Raises EVXAAudioFile "File not found (%s)" when there is no such file; false when it exists
  // but cannot be opened for reading. Replace (the default) empties what an earlier load left.
  bool LoadFromFile(const QString &FileName, TLoadMode Mode = TLoadMode::Replace);
  // Lays an ID3v2 tag held in memory over what the facade loaded, as LoadFromFile(Overlay) of a
  // tag file with those bytes would; Name ends in ".ID32".
  void OverlayID3v2Image(const QByteArray &Image, const QString &Name);
  // The same with the bytes Writer's ID3v2 tag would write, without making them: Writer's tag
  // ReadsBackAsHeld (after its PrepareFramesForWrite). The pictures share Writer's images.
  void OverlayID3v2TagOf(const TVXAAudioFile &Writer, const QString &Name);
  // Takes the native tags of the FLAC or Ogg Vorbis file Loaded holds (its Vorbis comments and
  // ID3v1 tag) as LoadFromFile of that file would, from the bytes Loaded kept of them: for a saver
  // that must see the tags as the file holds them while Loaded DescribesFileOnDisk.
  void LoadNativeTagsOf(const TVXAAudioFile &Loaded);
  // True while the file the facade loaded is still the one on disk, as it was loaded, and the
  // facade's trailing tags are those of the file (none but an ID3v1 tag), so that a writer may
  // take the facade's layout instead of loading the file again.
  bool DescribesFileOnDisk() const;
  // The file a save of this facade may write into: the one LoadFromFile found, or the one the
  // facade's last save left (unknown when it loaded no file).
  const LumoraFileOps::TFileStamp &SavedStamp() const { return FSavedStamp; }
  void SetSavedStamp(const LumoraFileOps::TFileStamp &Stamp) { FSavedStamp = Stamp; }

  // ---- Stream information and tags
  // The reader that recognised the stream, else the unknown-file reader.
  TVXAAbstractFile &GetStreamInfo() const;
  bool IsUnknownFileValid() const;
  // The number of channels of the stream (the MPEG and WAV readers keep a channel-mode code).
  int GetChannelCount() const;
  TTagPresence GetExistingTags() const;
  void GetExistingTags(TTagPresence &Tags) const { Tags = GetExistingTags(); }
  // The byte stored per track in the library.
  quint8 GetTagFlags() const;

  bool UsesID3v2Tag() const { return FileType == aftMPEG || FileType == aftID3v2TagFile; }
  bool SupportsID3v1Tag() const;
  bool SupportsAPEv2Tag() const;
  bool SupportsLyrics3Tag() const { return FileType == aftMPEG || FileType == aftLyrics3TagFile; }

  qint64 GetID3v2TagSize() const;
  qint64 GetAPEv2TagSize() const;
  qint64 GetLyrics3TagSize() const;
  bool IsAPEv2HeaderMissing() const;

  TID3v2TagIterator *GetID3v2Iterator() const;
  TVorbisCommentTagIterator *GetVorbisCommentIterator() const;
  TWMATagIterator *GetASFIterator() const;
  TM4ATagIterator *GetM4AIterator() const;
  TAbstractTagIterator *GetWavIterator() const;
  TAbstractTagIterator *GetID3v1Iterator() const;
  TAbstractTagIterator *GetAPEv2Iterator() const;
  TAbstractTagIterator *GetLyrics3Iterator() const;

  // The audio data between the leading and the trailing tags of the loaded file.
  qint64 GetAudioStart() const { return FAudioStart; }
  qint64 GetAudioEnd() const { return FAudioEnd; }
  qint64 GetAudioSize() const { return GetAudioEnd() - GetAudioStart(); }
  // The length of the file the last LoadFromFile opened, as it found it; -1 when none was opened.
  qint64 GetLoadedFileSize() const { return FLoadedFileSize; }

  // ---- Property getters (the tag priority of the file's type)
#define LUMORA_FACADE_DECLARE_TEXT_GETTER(Name) QString Get##Name() const;
  LUMORA_FACADE_TEXT_PROPERTIES(LUMORA_FACADE_DECLARE_TEXT_GETTER)
  LUMORA_FACADE_CUSTOM_PROPERTIES(LUMORA_FACADE_DECLARE_TEXT_GETTER)
#undef LUMORA_FACADE_DECLARE_TEXT_GETTER
  // clang-format on
  // Many text properties at once, Texts[i] as the getter of Slots[i] returns it (a slot of
  // TPropertySlot, "tags/KeyedPropertyGetter.h", of one of the trimmed text properties above, not
  // a custom field): the tags to ask are found once for all of them.
  void GetTextProperties(std::span<const int> Slots, std::span<QString> Texts) const;
#define LUMORA_FACADE_DECLARE_INT_GETTER(Name) int Get##Name() const;
  LUMORA_FACADE_NUMBER_PROPERTIES(LUMORA_FACADE_DECLARE_INT_GETTER)
  LUMORA_FACADE_RATING_PROPERTIES(LUMORA_FACADE_DECLARE_INT_GETTER)
#undef LUMORA_FACADE_DECLARE_INT_GETTER
#define LUMORA_FACADE_DECLARE_BYTE_GETTER(Name) quint8 Get##Name() const;
  LUMORA_FACADE_BYTE_PROPERTIES(LUMORA_FACADE_DECLARE_BYTE_GETTER)
#undef LUMORA_FACADE_DECLARE_BYTE_GETTER
#define LUMORA_FACADE_DECLARE_DATE_GETTER(Name) TTagDateTime Get##Name() const;
  LUMORA_FACADE_DATE_PROPERTIES(LUMORA_FACADE_DECLARE_DATE_GETTER)
  // The year a collection lists as the release year: the release date, or, for the many files
  // that carry one date only (ID3v2 "TDRC", Vorbis "DATE", MP4 "©day"), the recording date.
  TTagDateTime GetListedReleaseYear() const;
#undef LUMORA_FACADE_DECLARE_DATE_GETTER
  TVXAFeaturedArtistRecord GetFeaturedArtist() const;

  QString GetAlbumSortOrderOrAlbum() const;
  QString GetArtistSortOrderOrArtist() const;
  QString GetTitleSortOrderOrTitle() const;
  QString GetAlbumArtistOrArtist() const;
  bool HasOriginalInfo() const;
  bool IsProtected() const;
  quint32 GetPlayCounter() const;
  bool HasNativeID3v2Comments() const;
  QString GetFirstNativeComment() const;
  QString GetID3v2VersionText() const;
  // The first artist picture of the ID3v2 tag (types 8, 7, 9, 10, 11, 12 in that order), -1 when
  // there is none.
  int FindArtistPictureIndex() const;
  // ReplayGain in dB; 0.0 when there is none or the text is no usable gain.
  double GetTrackReplayGain() const;
  double GetAlbumReplayGain() const;
  // The playback volume factor for the session's ReplayGain mode (1.0: unchanged).
  double GetReplayGainFactor() const;
  // The front cover (else the back cover, else a picture of type "other") saved into the
  // temporary folder; the file's name, or empty when none was saved. The caller deletes it. A
  // caller that saves many covers gives each its own Prefix, so that no name has to be probed.
  QString SaveCoverToTempFile(const QString &Prefix = QString()) const;
  // The number in decimal when greater than 0, else empty.
  static QString NumberText(int Number);

  // ---- Property setters: every one edits the in-memory ID3v2 tag only
#define LUMORA_FACADE_DECLARE_TEXT_SETTER(Name, Key) void Set##Name(const QString &Value);
#define LUMORA_FACADE_DECLARE_DATE_SETTER(Name, Key) void Set##Name(const TTagDateTime &Date);
#define LUMORA_ID3V2_FRAME(V22, V23, V24, Family, Flags, Property, Value)                                              \
  LUMORA_FACADE_FRAME_SETTER(Value, Property, V24, LUMORA_FACADE_DECLARE_TEXT_SETTER,                                  \
                             LUMORA_FACADE_DECLARE_TEXT_SETTER, LUMORA_FACADE_DECLARE_TEXT_SETTER,                     \
                             LUMORA_FACADE_DECLARE_DATE_SETTER)
#include "tags/id3v2frames/ID3v2FrameTable.def"
#undef LUMORA_FACADE_DECLARE_DATE_SETTER
  LUMORA_FACADE_USER_TEXT_SETTERS(LUMORA_FACADE_DECLARE_TEXT_SETTER)
  LUMORA_FACADE_COMMENT_SETTERS(LUMORA_FACADE_DECLARE_TEXT_SETTER)
#undef LUMORA_FACADE_DECLARE_TEXT_SETTER
#define LUMORA_FACADE_DECLARE_NUMBER_SETTER(Name, Key) void Set##Name(int Value);
  LUMORA_FACADE_USER_NUMBER_SETTERS(LUMORA_FACADE_DECLARE_NUMBER_SETTER)
#undef LUMORA_FACADE_DECLARE_NUMBER_SETTER

  // 1 "Poor copy" ... 5 "Excellent copy"; any other code stores the empty text.
  void SetQuality(quint8 Code);
  // 0 to 255, the POPM byte.
  void SetRating(int Rating);
  void SetLyrics(const QString &Text);
  // -1: no number.
  void SetTrackNumber(int Number);
  void SetTrackCount(int Count);
  void SetDiscNumber(int Number);
  void SetDiscCount(int Count);

  // ---- Two-stage saving
  // Makes the in-memory ID3v2 tag hold every property and picture of the loaded file, so that a
  // saver building the native tag from it loses nothing the setters did not change. MPEG files
  // and tag files only take over what their ID3v1 tag alone holds.
  void MergeTagsIntoID3v2();
  // Both stages for the loaded file: the temporary tag files, then the guarded write-back by
  // format. False (with the reason in Error) when the write failed; the file is then unchanged.
  bool SaveToFile(QString *Error = nullptr, bool WriteSubtracks = false, bool Interactive = false);

  // ---- The parts
  // The frame-level edits of the tags in memory: find-or-create steps, counters, pictures,
  // deletions and copies between the tags.
  TVXAAudioFileFrameEditor &FrameEditor() { return FFrameEditor; }
  // The first stage of a save: the tags as bytes, in memory or as temporary tag files.
  TVXAAudioFileTagImageWriter &TagImages() { return FTagImages; }
  // The second stage into MPEG, Musepack and Monkey's Audio files, and the removal of tags.
  TVXAAudioFileWriter &Writer() { return FWriter; }
  // The second stage into the formats whose native tag is built from an ID3v2 tag.
  TVXAAudioFileSaver &Saver() { return FSaver; }
  // The tag priority the getters ask by.
  const TVXAAudioFilePropertyReader &Properties() const { return FProperties; }

  // ---- State
  TAudioFileType FileType = aftUnknown;
  bool PreferAPEv2 = false;
  bool DropUnsupportedID3v2Frames = false;
  // The images of ID3v2 pictures are read from the file only when they are used (saved, shown,
  // copied): a reader of the tag values alone reads none of their bytes.
  bool SkipPictureData = false;
  bool WriteID3v24 = true;
  // The in-place writers clear and restore a read-only attribute.
  bool OverrideReadOnly = false;
  QString FileName;
  // Read access; other processes may read and write.
  quint16 FileMode = 0x40;

  std::unique_ptr<TVXAAudioFileFLACFile> FLACFile;
  std::unique_ptr<TVXAAudioFileMPEGFile> MPEGFile;
  std::unique_ptr<TVXAAudioFileMPCFile> MPCFile;
  std::unique_ptr<TVXAAudioFileOGGVorbisFile> OggFile;
  std::unique_ptr<TVXAAudioFileWMAFile> WMAFile;
  std::unique_ptr<TM4AFile> M4AFile;
  std::unique_ptr<TVXAAudioFileMonkeyFile> MonkeyFile;
  std::unique_ptr<TVXAAudioFileUnknownFile> UnknownFile;
  std::unique_ptr<TVXAWAVFile> WAVFile;

  std::unique_ptr<TVXAID3v1Tag> ID3v1Tag;
  std::unique_ptr<TVXAAudioFileID3v2TagClass> ID3v2Tag;
  std::unique_ptr<TVXAAPEv2Tag> APEv2Tag;
  std::unique_ptr<TVXALyrics3v2Tag> Lyrics3Tag;
  std::unique_ptr<TVXAAudioFileVorbisCommentTag> VorbisCommentTag;
  std::unique_ptr<TVXAAudioFileASFTag> ASFTag;
  std::unique_ptr<TM4ATag> M4ATag;
  std::unique_ptr<TVXAWavTag> WavTag;

private:
  void CreateReaders();
  void CreateTags();
  void ApplyID3v2Options();

  void NoteLoadedLayout(qint64 StreamSize);
  bool LoadFromDevice(QIODevice &Stream, const QString &FileName, TLoadMode Mode, bool Opened);

  bool FKeepV24Frames = false;
  bool FRawLoad = false;
  bool FExplicitPadding = false;
  bool FLoaded = false;
  // The layout of the file as it was loaded; writers rely on it even after a tag was saved.
  qint64 FAudioStart = 0;
  qint64 FAudioEnd = 0;
  qint64 FLoadedFileSize = -1;
  // The file as the last LoadFromFile found it (unknown after an overlay), and its trailing tags.
  TFileIdentity FLoadedIdentity;
  LumoraFileOps::TFileStamp FSavedStamp;
  TTagPresence FLoadedTags;
  // The 128 bytes of a FLAC file's ID3v1 tag as it was loaded (see LoadNativeTagsOf).
  QByteArray FLoadedID3v1;

  TVXAAudioFilePropertyReader FProperties{*this};
  TVXAAudioFileFrameEditor FFrameEditor{*this};
  TVXAAudioFileTagImageWriter FTagImages{*this};
  TVXAAudioFileWriter FWriter{*this};
  TVXAAudioFileSaver FSaver{*this};
};
