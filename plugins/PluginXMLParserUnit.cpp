/*
 * Turns the XML text of a plug-in answer into one artist with its relations, albums and tracks.
 * The constructor loads the document and Parse() walks it from the first usable artist element
 * downwards, handing each part to its own function. Fields are dispatched by their "name"
 * attribute: the tables take those that are stored as they stand or as plain numbers, and the
 * else-if chains take those that need a check or a conversion. Unknown names are passed over, so
 * fields that are absent keep the defaults of the item classes.
 */
#include "plugins/PluginXMLParserUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"

using LumoraXml::TXmlElement;

namespace {

// Blanks around the number are accepted but other text is not: " 12 " gives 12, while "12 min" and
// an empty text give Default.
int ToInt(const QString &Text, int Default)
{
  bool ok = false;
  const int value = Text.trimmed().toInt(&ok);
  return ok ? value : Default;
}

// Long texts (biography, review, lyrics, comment) come as element text or CDATA.
QString LongText(const TXmlElement &Element)
{
  QString text = Element.Text().trimmed();
  text.remove(QLatin1Char('\t'));
  // Line ends are first brought down to \n and only then to \r\n; replacing \n at once would turn
  // an existing \r\n into \r\r\n. "a\r\nb\nc" ends as "a\r\nb\r\nc".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The children's element names are not looked at, only their "content". Target is added to, not
// replaced, so a list that occurs twice adds up, duplicates included.
void AddContents(const TXmlElement &List, QStringList &Target)
{
  for (const TXmlElement &child : List.ChildElements()) {
    const QString content = child.Attribute(QStringLiteral("content"));
    if (!content.isEmpty())
      Target.append(content);
  }
}

// The first xmldata element anywhere in the document that has an artist child.
TXmlElement FindArtist(const TXmlElement &Element)
{
  if (Element.IsNull())
    return {};
  if (Element.Name() == QLatin1String("xmldata")) {
    const TXmlElement artist = Element.FirstChildElement(QStringLiteral("artist"));
    if (!artist.IsNull())
      return artist;
  }
  // An xmldata element without an artist child does not end the search: its children are searched
  // depth first like those of other elements.
  for (const TXmlElement &child : Element.ChildElements()) {
    const TXmlElement found = FindArtist(child);
    if (!found.IsNull())
      return found;
  }
  return {};
}

// The fields that are taken as they stand, by their "name" attribute.
template <typename Item, typename Value> struct TFieldOf
{
  const char *Name;
  Value Item::*Member;
};

// Finds the member that belongs to an attribute name and returns its address inside Target, or
// nullptr so that the caller can try its special cases. Value is deduced from the table, so one
// function serves texts and numbers. The comparison is exact, including case, and the pointer is
// good only as long as Target lives.
template <typename Item, typename Value, size_t N>
Value *Field(const TFieldOf<Item, Value> (&Table)[N], Item &Target, const QString &Name)
{
  for (const auto &field : Table)
    if (Name == QLatin1String(field.Name))
      return &(Target.*field.Member);
  return nullptr;
}

const TFieldOf<TArtistItem, QString> kArtistTexts[] = {{"sort-name", &TArtistItem::SortName},
                                                       {"formed-date", &TArtistItem::FormedDate},
                                                       {"disbanded-date", &TArtistItem::DisbandedDate},
                                                       {"born-name", &TArtistItem::BornName},
                                                       {"home-country", &TArtistItem::HomeCountry}};
const TFieldOf<TArtistItem, int> kArtistNumbers[] = {{"formed-year", &TArtistItem::FormedYear},
                                                     {"disbanded-year", &TArtistItem::DisbandedYear}};
const TFieldOf<TAlbumItem, QString> kAlbumTexts[] = {
    {"artist", &TAlbumItem::Artist},      {"cd-drive", &TAlbumItem::CdDrive},
    {"sort-name", &TAlbumItem::SortName}, {"release-date", &TAlbumItem::ReleaseDate},
    {"label", &TAlbumItem::Label},        {"catalog-number", &TAlbumItem::CatalogNumber},
    {"composer", &TAlbumItem::Composer}};
// "release-type" is not in this table because its fallback is 0, whereas parseAlbum() gives the
// numbers found here -1.
const TFieldOf<TAlbumItem, int> kAlbumNumbers[] = {{"current-cd", &TAlbumItem::CurrentCd},
                                                   {"total-cds", &TAlbumItem::TotalCds},
                                                   {"release-year", &TAlbumItem::ReleaseYear}};
// A hit in this table ends the else-if chain in parseTracks(), so names that need conversion, such
// as "composer" or "length", must stay out of it.
const TFieldOf<TTrackItem, QString> kTrackTexts[] = {
    {"title", &TTrackItem::Title},       {"sort-name", &TTrackItem::SortName},
    {"language", &TTrackItem::Language}, {"genre", &TTrackItem::Genre},
    {"bpm", &TTrackItem::Bpm},           {"remix", &TTrackItem::Remix},
    {"subtitle", &TTrackItem::Subtitle}, {"artist", &TTrackItem::Artist},
    {"media", &TTrackItem::Media}};

} // namespace

TTrackItem *TAlbumItem::Track(int Index) const
{
  return Index >= 0 && Index < TrackCount() ? Tracks[size_t(Index)].get() : nullptr;
}

// Only loads the text; the tree stays empty until Parse() is called. The capitalizer setting is
// read once here and handed to the tracks, and it stays off without a global object.
TPluginXMLParser::TPluginXMLParser(const QString &XmlText)
{
  FDocument.LoadFromUnicode(XmlText);
  if (TL2Global *global = L2Global())
    FUseCapitalizer = global->Settings().GetUseCapitalizer();
}

TAlbumItem *TPluginXMLParser::Album(int Index) const
{
  return Index >= 0 && Index < AlbumCount() ? FAlbums[size_t(Index)].get() : nullptr;
}

TRelationItem *TPluginXMLParser::Relation(int Index) const
{
  return Index >= 0 && Index < RelationCount() ? FRelations[size_t(Index)].get() : nullptr;
}

void TPluginXMLParser::Parse()
{
  const TXmlElement artist = FindArtist(FDocument.Root());
  if (artist.IsNull())
    return;
  FArtist.Name = artist.Attribute(QStringLiteral("name"));
  FArtist.IsGroup = artist.Attribute(QStringLiteral("is-group")) == QLatin1String("1");
  // The information is taken only when artistinfo is the artist's first child element. In a later
  // position it is ignored and HasInformation stays false.
  const TXmlElement first = artist.ChildElement(0);
  if (!first.IsNull() && first.Name() == QLatin1String("artistinfo")) {
    FArtist.HasInformation = true;
    parseArtistInfo(first);
  }
  parseRelations(artist.FirstChildElement(QStringLiteral("relations")));
  // These "akas" stand directly under the artist and become relations with a type. Those inside
  // artistinfo are plain names and go to Aliases.
  parseRelations(artist.FirstChildElement(QStringLiteral("akas")));
  const TXmlElement albums = artist.FirstChildElement(QStringLiteral("albums"));
  if (!albums.IsNull())
    for (const TXmlElement &album : albums.ChildElements())
      parseAlbum(album);
}

// The two lists are recognised by element name and handled before the test for a "name" attribute,
// which they need not have. The other fields count by that attribute. A year that is no number
// becomes -1, and a picture that fails IsPictureFile() is stored as an empty text.
void TPluginXMLParser::parseArtistInfo(const TXmlElement &Info)
{
  for (const TXmlElement &child : Info.ChildElements()) {
    const QString element = child.Name();
    if (element == QLatin1String("urls")) {
      AddContents(child, FArtist.Urls);
      continue;
    }
    if (element == QLatin1String("akas")) {
      AddContents(child, FArtist.Aliases);
      continue;
    }
    if (!child.HasAttribute(QStringLiteral("name")))
      continue;
    const QString name = child.Attribute(QStringLiteral("name"));
    const QString content = child.Attribute(QStringLiteral("content"));
    if (QString *text = Field(kArtistTexts, FArtist, name))
      *text = content;
    else if (int *number = Field(kArtistNumbers, FArtist, name))
      *number = ToInt(content, -1);
    else if (name == QLatin1String("artist-picture-file"))
      FArtist.PictureFile = TVXAClassHelper::IsPictureFile(content) ? content : QString();
    else if (name == QLatin1String("biography"))
      FArtist.Biography = LongText(child);
  }
}

void TPluginXMLParser::parseRelations(const TXmlElement &List)
{
  if (List.IsNull())
    return;
  for (const TXmlElement &child : List.ChildElements()) {
    auto item = std::make_unique<TRelationItem>();
    item->Name = child.Attribute(QStringLiteral("name"));
    const int type = ToInt(child.Attribute(QStringLiteral("type")), 0);
    // The range is tested before the cast because quint8 would wrap: 300 would become 44. Here it
    // becomes 0, and an entry with type 0 or without a name is dropped.
    item->RelationType = type >= 0 && type <= 255 ? quint8(type) : 0;
    if (!item->Name.isEmpty() && item->RelationType != 0)
      FRelations.push_back(std::move(item));
  }
}

// Collects one album from its "tracks" and "albuminfo" parts, which may come in either order. The
// album is kept even if it has no name, no fields or no tracks, so an index in FAlbums matches the
// place in the document.
void TPluginXMLParser::parseAlbum(const TXmlElement &Element)
{
  auto album = std::make_unique<TAlbumItem>();
  album->Name = Element.Attribute(QStringLiteral("name"));
  for (const TXmlElement &part : Element.ChildElements()) {
    if (part.Name() == QLatin1String("tracks")) {
      parseTracks(*album, part);
      continue;
    }
    if (part.Name() != QLatin1String("albuminfo"))
      continue;
    for (const TXmlElement &field : part.ChildElements()) {
      if (!field.HasAttribute(QStringLiteral("name")))
        continue;
      const QString name = field.Attribute(QStringLiteral("name"));
      const QString content = field.Attribute(QStringLiteral("content"));
      if (QString *text = Field(kAlbumTexts, *album, name))
        *text = content;
      else if (int *number = Field(kAlbumNumbers, *album, name))
        *number = ToInt(content, -1);
      else if (name == QLatin1String("release-type"))
        album->ReleaseType = ToInt(content, 0);
      else if (name == QLatin1String("album-picture-file"))
        album->PictureFile = TVXAClassHelper::IsPictureFile(content) ? content : QString();
      else if (name == QLatin1String("styles"))
        AddContents(field, album->Styles);
      else if (name == QLatin1String("moods"))
        AddContents(field, album->Moods);
      else if (name == QLatin1String("album-review"))
        album->Review = LongText(field);
    }
  }
  FAlbums.push_back(std::move(album));
}

void TPluginXMLParser::parseTracks(TAlbumItem &Album, const TXmlElement &Tracks)
{
  int position = 0;
  for (const TXmlElement &element : Tracks.ChildElements()) {
    auto track = std::make_unique<TTrackItem>(FUseCapitalizer);
    ++position;
    // Position counts from 1 and stands in only when the attribute is absent: the third track
    // without "number" gets 3, while an unreadable "number" gives 0.
    track->Number = element.HasAttribute(QStringLiteral("number"))
                        ? ToInt(element.Attribute(QStringLiteral("number")), 0)
                        : position;
    for (const TXmlElement &field : element.ChildElements()) {
      if (!field.HasAttribute(QStringLiteral("name")))
        continue;
      const QString name = field.Attribute(QStringLiteral("name"));
      QString value = field.Attribute(QStringLiteral("content"));
      // The correction works on the "content" value before the field is known, so it meets numbers
      // as well as titles. Lyrics and comment are read from the element's own text and are not
      // touched by it.
      if (track->UseCapitalizer() && L2Global())
        L2Global()->ApplyAutoCorrect(true, value, value, false);
      if (QString *text = Field(kTrackTexts, *track, name))
        *text = value;
      else if (name == QLatin1String("recordingyear"))
        track->RecordingYear = ToInt(value, -1);
      else if (name == QLatin1String("disc"))
        track->Disc = ToInt(value, -1);
      else if (name == QLatin1String("length"))
        track->Length = ToInt(value, 0);
      else if (name == QLatin1String("composer"))
        track->Composer = TVXAClassHelper::XMLDecode(value);
      else if (name == QLatin1String("lyrics"))
        track->Lyrics = LongText(field);
      else if (name == QLatin1String("comment"))
        track->Comment = LongText(field);
    }
    Album.Tracks.push_back(std::move(track));
  }
}
