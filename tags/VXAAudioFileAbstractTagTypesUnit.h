#pragma once

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

// The pieces every tag type is built from: the tag object, its fields, the iterator that walks
// them and the property getter that answers the program's tag properties from one tag type.

// A date and time as stored in a tag; -1 for a part the tag does not hold.
struct TTagDateTime
{
  int Year = -1;
  int Month = -1;
  int Day = -1;
  int Hour = -1;
  int Minute = -1;
  int Second = -1;

  bool operator==(const TTagDateTime &) const = default;
};

enum class TSeekOrigin { Beginning, Current, End };

class TVXAAbstractTagField
{
public:
  explicit TVXAAbstractTagField(const QString &AKey) : Key(AKey) {}
  virtual ~TVXAAbstractTagField() = default;
  TVXAAbstractTagField(const TVXAAbstractTagField &) = delete;
  TVXAAbstractTagField &operator=(const TVXAAbstractTagField &) = delete;

  virtual bool Exists() const = 0;
  virtual void Clear() = 0;
  virtual qint64 GetSize() const { return 0; }
  virtual void LoadFromStream(QIODevice &Stream) = 0;
  virtual void SaveToStream(QIODevice &Stream) = 0;
  virtual QString GetDebugText() const = 0;
  virtual QString GetXMLLine() const = 0;
  virtual QString ClassName() const = 0;

  QString Key;
  // Where the field's data began in the stream (recorded by the ID3v2 frames).
  qint64 Position = 0;
};

class TVXAAbstractTextField : public TVXAAbstractTagField
{
public:
  using TVXAAbstractTagField::TVXAAbstractTagField;
  bool Exists() const override { return !Text.isEmpty(); }
  void Clear() override { Text.clear(); }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  virtual void SetText(const QString &AText) { Text = AText; }

  QString Text;
};

class TVXAAbstractValueField : public TVXAAbstractTagField
{
public:
  using TVXAAbstractTagField::TVXAAbstractTagField;
  bool Exists() const override { return Value > 0; }
  void Clear() override { Value = -1; }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  void SetValue(int AValue) { Value = AValue; }
  // The text's decimal number, -1 when it holds none.
  void SetValueFromText(const QString &AText);

  int Value = -1;
};

using TTagFieldList = QList<TVXAAbstractTagField *>;

// Equal keys: full length, letter case ignored.
bool SameTagKey(const QString &A, const QString &B);
bool SameTagKey(const QString &A, QLatin1StringView B);

class TAbstractTagIterator
{
public:
  explicit TAbstractTagIterator(TTagFieldList *AFields) : Fields(AFields) {}
  virtual ~TAbstractTagIterator() = default;
  TAbstractTagIterator(const TAbstractTagIterator &) = delete;
  TAbstractTagIterator &operator=(const TAbstractTagIterator &) = delete;

  virtual bool HasNext() const { return Position + 1 < Count(); }
  virtual TVXAAbstractTagField *Next() { return Fields->at(++Position); }

  int Count() const { return int(Fields->size()); }
  void First() { Position = -1; }
  TVXAAbstractTagField *FindField(const QString &Name) const;
  TVXAAbstractTagField *FindField(QLatin1StringView Name) const;

  // A new iterator starts before the first field, so a walk without First() misses nothing.
  int Position = -1;
  TTagFieldList *Fields;
};

// clang-format off
// The program's 69 tag properties, in slot order: X(name, kind) with kind Text, Int or Date.
#define LUMORA_TAG_PROPERTIES(X)                                                                   \
  X(Artist, Text) X(Title, Text) X(ISRC, Text) X(Album, Text) X(Comment, Text) X(Genre, Text)      \
  X(Lyrics, Text) X(FeaturedArtist, Text) X(Subtitle, Text) X(AlbumArtist, Text) X(Remixer, Text)  \
  X(ArtistSortOrder, Text) X(AlbumSortOrder, Text) X(TitleSortOrder, Text) X(BandOrchestra, Text)  \
  X(Biography, Text) X(BPM, Text) X(Composer, Text) X(Conductor, Text) X(Copyright, Text)          \
  X(EncodedBy, Text) X(Lyricist, Text) X(Mood, Text) X(OriginalFilename, Text) X(Preference, Text) \
  X(Publisher, Text) X(Situation, Text) X(Studio, Text) X(Tempo, Text) X(OriginalAlbum, Text)      \
  X(OriginalArtist, Text) X(ArtistURL, Text) X(AudioFileURL, Text) X(OriginalLyricist, Text)       \
  X(Language, Text) X(PartOfSeries, Text) X(Subtracks, Text) X(TrackNumber, Int)                   \
  X(TrackCount, Int) X(DiscNumber, Int) X(DiscCount, Int) X(Rating, Int) X(Obscure, Int)           \
  X(ReleaseType, Int) X(Quality, Int) X(SetSubtitle, Text) X(AlbumGUID, Text) X(Media, Text)       \
  X(EncoderSettings, Text) X(AlbumArtistSortOrder, Text) X(CustomField1, Text)                     \
  X(CustomField2, Text) X(CustomField3, Text) X(CustomField4, Text) X(CustomField5, Text)          \
  X(ContentGroup, Text) X(CommercialURL, Text) X(RadioStationURL, Text) X(PublisherURL, Text)      \
  X(InvolvedPeople, Text) X(MusicianCredits, Text) X(FileOwner, Text) X(ProducedNotice, Text)      \
  X(CatalogNumber, Text) X(MultipleArtists, Text) X(OriginalReleaseYear, Date)                     \
  X(RecordingYear, Date) X(TaggingTime, Date) X(ReleaseYear, Date)

using TTagPropertyText = QString;
using TTagPropertyInt = int;
using TTagPropertyDate = TTagDateTime;

class TVXAAudioFileAbstractPropertyGetter
{
public:
  explicit TVXAAudioFileAbstractPropertyGetter(TAbstractTagIterator *AIterator) : Iterator(AIterator) {}
  virtual ~TVXAAudioFileAbstractPropertyGetter() = default;

#define LUMORA_DECLARE_GETTER(Name, Kind) virtual TTagProperty##Kind Get##Name() = 0;
  LUMORA_TAG_PROPERTIES(LUMORA_DECLARE_GETTER)
#undef LUMORA_DECLARE_GETTER
  // clang-format on

  TAbstractTagIterator *Iterator;
};

class TVXAAbstractTagClass
{
public:
  // OwnsFields: the list owns its fields (every type but ID3v1, whose fields are fixed members).
  explicit TVXAAbstractTagClass(bool OwnsFields = true) : FOwnsFields(OwnsFields) {}
  virtual ~TVXAAbstractTagClass();
  TVXAAbstractTagClass(const TVXAAbstractTagClass &) = delete;
  TVXAAbstractTagClass &operator=(const TVXAAbstractTagClass &) = delete;

  virtual QString GetVersionText() const = 0;
  virtual qint64 GetSize() const = 0;
  virtual void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset, TSeekOrigin Origin) = 0;
  virtual void SaveToStream(QIODevice &Stream) = 0;
  virtual int IndexOfField(const QString &Key) const;
  virtual TVXAAbstractTagField *FindField(const QString &Key) const;
  virtual QString GetFieldText(const QString &Key) const = 0;
  virtual int GetFieldValue(const QString &Key) const = 0;
  virtual bool IsEmpty() const = 0;

  TAbstractTagIterator *GetIterator() const { return Iterator.get(); }

  // Empties the field list (freeing the fields when the list owns them).
  void ClearFieldList();
  // Removes the field at Index from the list (freeing it when the list owns it).
  void DeleteField(int Index);

  bool Present = false;
  qint64 TagOffset = -1;
  std::unique_ptr<TVXAAudioFileAbstractPropertyGetter> PropertyGetter;
  TTagFieldList Fields;
  std::unique_ptr<TAbstractTagIterator> Iterator;

protected:
  bool FOwnsFields;
};

// Shared text forms of the tag library.
namespace TagText {
// Escapes &, <, >, " and ' for XML text and attribute values.
QString XMLEncode(const QString &Text);
// As XMLEncode, with every line break written as "<br/>".
QString XMLEncodeMultiline(const QString &Text);
QString BoolText(bool Value);
} // namespace TagText
