/*
 * Builds the XML of one track from database rows, as the track page or as the now-playing
 * document. Each section method opens its own data set, then appends escaped lines to the shared
 * list FLines, which Page() turns into the final text. WriteFields has to run first: it fills the
 * title, artist, genre, file name and album members that the root element and several later
 * sections read. For that reason the root element is inserted behind the header afterwards instead
 * of being written in turn. The static entry points create a renderer on the session for one call,
 * while the now-playing path also writes picture files and saves the document to disk.
 */
#include "infobrowser/pages/TrackRenderClassUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/types/RowsByPlace.h"
#include "database/collection/DataModuleLumora.h"
#include "infobrowser/nowplaying/ExternalDataExtractorUnit.h"
#include "infobrowser/pagedata/TrackPageSql.h"
#include "platform/AdoDataSet.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

#include <array>
#include <stdexcept>

namespace {

// The kind decides how a field's value is formed and whether an empty or zero value is left out.
// The table macros build these names by pasting "tf" before the table's word, so an enumerator
// can't be renamed here alone.
enum TTrackFieldKind {
  tfRating,
  tfPath,
  tfFile,
  tfArtist,
  tfText,     // when not empty
  tfPositive, // when above 0
  tfLength,
  tfSize,
  tfYesNo,
  tfFormat,
  tfObscure,
  tfQuality,
  tfDate,
  tfFileTime,
};

constexpr const char *kQBLF = "QueryBuilderListFields";

// One row of the page's field list. Name is the element's name attribute and, for the kinds that
// read a column by it, the column name too. Category and Index together look up the translated
// display text.
struct TTrackField
{
  int Place = -1;
  const char *Name = "";
  const char *Category = "";
  int Index = -1;
  TTrackFieldKind Kind = tfText;
};

// A field the page does not show.
constexpr TTrackFieldKind tfNone = tfText;

// The included table is expanded with both macros, and each of its entries becomes one row here.
// The macros take different arguments but give the same row, and their parameters must stay in the
// order of the table's columns; the closing "..." takes up whatever follows PageKind.
constexpr TTrackField kTableFields[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, ...)                      \
  {Page, PageName, kQBLF, PageCaption, tf##PageKind},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, ...)                     \
  {Page, PageName, kQBLF, PageCaption, tf##PageKind},
#include "core/TrackFieldTable.def"
};

// The values of the page that are no track field: the file's tags, encoding, format and pictures,
// when it was added to the collection, and the file's date.
constexpr TTrackField kOtherFields[] = {
    {14, "tags", "AFEDBEColumns", 47, tfText}, {19, "vbr_cbr", kQBLF, 18, tfYesNo},
    {28, "itemtype", kQBLF, 59, tfFormat},     {45, "pics", "Tag Editor Field Names", 15, tfPositive},
    {55, "AddedDate", kQBLF, 61, tfDate},      {59, "file_timestamp", kMiscStrings, 255, tfFileTime},
};

// The fields of the page, in the order written, with their display texts.
constexpr std::array<TTrackField, 60> kTrackFields = RowsByPlace<TTrackField, 60>(kOtherFields, kTableFields);

// Track 3 of 12 gives "3/12" and track 3 with total 0 gives "3". A number of 0 or less gives empty
// text even when the total is known.
QString TrackNumberText(int Value, int Total)
{
  if (Value <= 0)
    return QString();
  return Total < 1 ? QString::number(Value) : QStringLiteral("%1/%2").arg(Value).arg(Total);
}

QString TrackEsc(const QString &Text) { return TVXAClassHelper::XMLEncode(Text); }

// Folder and name as stored: a backslash in a Linux file name is part of the name.
QString JoinFile(const QVariant &Path, const QVariant &FileName)
{
  QString path = Path.toString();
  // The slash is added only where it is missing: "/music" and "a.mp3" give "/music/a.mp3". An
  // empty path leaves the bare file name, which a slash would turn into a file in the root folder.
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  return path + FileName.toString();
}

} // namespace

TTrackRenderClass::TTrackRenderClass(const QString &Charset, TAdoConnection *Connection,
                                     const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

QString TTrackRenderClass::SizeText(qint64 Bytes) { return TVXAClassHelper::FormatSize(Bytes, true); }

// Loads the row of Id, sets the members the other sections use, then writes one field element per
// row of kTrackFields. Without a row it writes an empty fields element and the members keep what
// they held, which on a new renderer is empty text and album id 0.
void TTrackRenderClass::WriteFields(int Id, bool CueMode)
{
  FLines << QStringLiteral("<fields>");
  TAdoDataSet data(Connection());
  TrackPageSql::OpenTrack(data, Id, StatementLog);
  // The first query tells whether Id is a sub-track: a parent id above 0 means the row is read
  // again through the sub-track query. The end-of-data test below covers whichever query ran last.
  if (!data.Eof() && data.FieldByName(QStringLiteral("Parent_Detail_ID")).toInt() > 0) {
    data.Close();
    TrackPageSql::OpenSubtrack(data, Id, StatementLog);
  }
  if (data.Eof()) {
    FLines << QStringLiteral("</fields>");
    return;
  }
  // Both helpers read the current row of data by column name. A null column comes out as empty
  // text or as 0, so the kinds below need no null test of their own unless 0 and null must differ,
  // as for dates.
  auto text = [&data](const char *Name) { return data.FieldByName(QLatin1String(Name)).toString(); };
  auto number = [&data](const char *Name) { return data.FieldByName(QLatin1String(Name)).toInt(); };
  FTitle = text("title");
  FArtist = text("artist");
  FGenre = text("genre");
  FTrackName = TVXAClassHelper::AppendBracketedAndParenthesized(FTitle, text("subtitle"), text("remix"));
  // In cue mode the row describes a part of a file, so the path, file name and album id come from
  // a separate query by the sub-track's id, in that column order.
  if (CueMode) {
    TAdoDataSet parent(Connection());
    TrackPageSql::OpenFileOfSubtrack(parent, Id, StatementLog);
    if (!parent.Eof()) {
      FFileName = JoinFile(parent.Field(0), parent.Field(1));
      FAlbumId = parent.Field(2).toInt();
    }
  } else {
    FFileName = JoinFile(data.FieldByName(QStringLiteral("path")), data.FieldByName(QStringLiteral("filename")));
    FAlbumId = number("album_id");
  }
  FAlbumText = TVXAClassHelper::AppendBracketed(text("album"), text("AlbumSubtitle"));
  FTrackText = TrackNumberText(number("current_track"), number("total_tracks"));
  FCdText = TrackNumberText(number("current_cd"), number("total_cds"));
  FHasParentId = !data.FieldByName(QStringLiteral("parent_detail_id")).isNull();

  const QFileInfo file(FFileName);
  for (const TTrackField &field : kTrackFields) {
    const QString name = QLatin1String(field.Name);
    const QString display =
        TrackEsc(L2TranslationEngine().GetCategoryString(QLatin1String(field.Category), field.Index));
    QString value;
    // Kinds that don't touch this flag (rating, length, size and yes/no) are written even when
    // their value is 0.
    bool write = true;
    switch (field.Kind) {
    case tfRating: value = QString::number(number(field.Name)); break;
    // In cue mode folder and name are cut from FFileName and written unconditionally:
    // "/music/a.flac" gives "/music/" here and "a.flac" in the file field.
    case tfPath:
      value = CueMode ? file.path() + QLatin1Char('/') : text(field.Name);
      write = CueMode || !value.isEmpty();
      break;
    case tfFile:
      value = CueMode ? file.fileName() : text(field.Name);
      write = CueMode || !value.isEmpty();
      break;
    // The artist element holds nested artist lines, so it is written here in full; the continue
    // goes on with the next field and skips the common write below.
    case tfArtist:
      FLines << QStringLiteral("<field name=\"artist\" displayname=\"%1\">%2").arg(display, TrackEsc(FArtist));
      TLumoraDataModule::AddTrackArtistsXml(Id, Connection(), FLines);
      FLines << QStringLiteral("</field>");
      continue;
    case tfText:
      value = text(field.Name);
      write = !value.isEmpty();
      break;
    case tfPositive:
      value = QString::number(number(field.Name));
      write = number(field.Name) > 0;
      break;
    case tfLength: value = TVXAClassHelper::FormatDuration(false, number(field.Name)); break;
    case tfSize: value = SizeText(data.FieldByName(name).toLongLong()); break;
    case tfYesNo: value = number(field.Name) != 0 ? QStringLiteral("yes") : QStringLiteral("no"); break;
    case tfFormat:
      value = TVXAClassHelper::GetAudioFormatName(FFileName);
      write = !value.isEmpty();
      break;
    // The mask keeps the low byte, so 258 is read as 2 and a negative number can't reach the
    // conversion.
    case tfObscure:
      value = TObscureTypeFields::GetObscureText(TVXAClassHelper::ByteToRating(quint8(number(field.Name) & 0xFF)));
      write = !value.isEmpty();
      break;
    case tfQuality:
      value = TQualityTypeFields::GetQualityText(number(field.Name), false);
      write = !value.isEmpty();
      break;
    // A null date is tested before the conversion, so it gives empty text and no field. Other
    // dates appear in the short format of the application's default locale.
    case tfDate: {
      const QVariant stored = data.FieldByName(name);
      value = stored.isNull() ? QString() : QLocale().toString(AdoValueToDateTime(stored), QLocale::ShortFormat);
      write = !value.isEmpty();
      break;
    }
    // The text comes back through the second argument. Whether the field is written depends on the
    // parent id alone: a row with one gets no file date.
    case tfFileTime:
      TVXAClassHelper::FileDateToText(number(field.Name), value);
      write = !FHasParentId;
      break;
    }
    // Only the album field carries a real id; the others get -1. The value is filled in last, so a
    // title holding text such as "%1" isn't taken for a placeholder.
    if (write)
      FLines << QStringLiteral("<field name=\"%1\" displayname=\"%2\" id=\"%3\">%4</field>")
                    .arg(name, display)
                    .arg(name == QLatin1String("album") ? number("album_id") : -1)
                    .arg(TrackEsc(value));
  }
  FLines << QStringLiteral("</fields>");
}

// Uses the members set by WriteFields. The available flag is read from the disk at this moment and
// needs a regular file, so a folder or an empty name counts as not available. DoubleBackslashes
// affects the filename attribute only; the now-playing document sets it, the track page doesn't.
QString TTrackRenderClass::RootElement(bool DoubleBackslashes) const
{
  return QStringLiteral("<track id=\"%1\" name=\"%2\" album=\"%3\" available=\"%4\" filename=\"%5\" album-id=\"%6\" "
                        "track=\"%7\" cd=\"%8\">")
      .arg(FDetailId)
      .arg(TrackEsc(FTrackName), TrackEsc(FAlbumText),
           TMIBHelper::FlagText(!FFileName.isEmpty() && QFileInfo(FFileName).isFile()),
           TVXAClassHelper::XMLEncode(FFileName, DoubleBackslashes))
      .arg(FAlbumId)
      .arg(TrackEsc(FTrackText), TrackEsc(FCdText));
}

// The description is an attribute and gets escaped, while the comment text goes into a CDATA
// section.
void TTrackRenderClass::WriteComments(int Id)
{
  FLines << QStringLiteral("<comments>");
  TAdoDataSet data(Connection());
  TrackPageSql::OpenComments(data, Id, StatementLog);
  for (; !data.Eof(); data.Next())
    FLines << QStringLiteral("<comment description=\"%1\">%2</comment>")
                  .arg(Esc(data.Field(0)), TMIBHelper::CData(data.Field(1).toString()));
  FLines << QStringLiteral("</comments>");
}

// Searches by the title and artist of the loaded track, not by its id, so WriteFields must have
// run.
void TTrackRenderClass::WriteAppearsOn()
{
  FLines << QStringLiteral("<appears-on>");
  TAdoDataSet data(Connection());
  TrackPageSql::OpenAppearances(data, FTitle, FArtist, StatementLog);
  for (; !data.Eof(); data.Next()) {
    // A null album id also reads as 0, so rows without an album are passed over here.
    if (data.Field(0).toInt() == 0)
      continue;
    FLines << QStringLiteral("<album id=\"%1\" name=\"%2\" release-type=\"%3\"/>")
                  .arg(data.Field(0).toInt())
                  .arg(TrackEsc(TVXAClassHelper::AppendBracketed(data.Field(1).toString(), data.Field(2).toString())))
                  .arg(data.Field(3).toInt());
  }
  FLines << QStringLiteral("</appears-on>");
}

// Finds the rows by FTitle alone and writes each artist name once. The first row with a name wins,
// and its track id in field 1 supplies the nested artists, so the query's row order decides which
// track they come from.
void TTrackRenderClass::WritePerformedBy()
{
  FLines << QStringLiteral("<performed-by>");
  TAdoDataSet data(Connection());
  TrackPageSql::OpenPerformers(data, FTitle, StatementLog);
  QSet<QString> written; // case-sensitive: "Kano" and "KANO" are two performers
  for (; !data.Eof(); data.Next()) {
    const QString artist = data.Field(0).toString();
    if (written.contains(artist))
      continue;
    written.insert(artist);
    FLines << QStringLiteral("<performer id=\"0\" name=\"%1\">").arg(TrackEsc(artist));
    TLumoraDataModule::AddTrackArtistsXml(data.Field(1).toInt(), Connection(), FLines);
    FLines << QStringLiteral("</performer>");
  }
  FLines << QStringLiteral("</performed-by>");
}

// Only the first row is used; a track without lyrics still gets the empty element.
void TTrackRenderClass::WriteLyrics(int Id)
{
  FLines << QStringLiteral("<lyrics>");
  TAdoDataSet data(Connection());
  TrackPageSql::OpenLyrics(data, Id, StatementLog);
  if (!data.Eof())
    FLines << QStringLiteral("<lyrics-content>%1</lyrics-content>")
                  .arg(TVXAClassHelper::XMLEncodeMultiline(data.Field(0).toString()));
  FLines << QStringLiteral("</lyrics>");
}

// Unlike the other lists, this one writes no element at all when there are no rows. The index
// attribute counts the rows from 0 in query order and is not a stored number.
void TTrackRenderClass::WriteSubtracks(int Id)
{
  TAdoDataSet data(Connection());
  TrackPageSql::OpenSubtracks(data, Id, StatementLog);
  if (data.Eof())
    return;
  FLines << QStringLiteral("<subtracks>");
  for (int index = 0; !data.Eof(); data.Next(), ++index) {
    FLines << QStringLiteral("<track id=\"%1\" title=\"%2\" length=\"%3\" rating=\"%4\" genre=\"%5\" index=\"%6\">")
                  .arg(data.Field(6).toInt())
                  .arg(TrackEsc(TVXAClassHelper::AppendBracketedAndParenthesized(
                           data.Field(0).toString(), data.Field(1).toString(), data.Field(2).toString())),
                       TrackEsc(TVXAClassHelper::FormatDuration(false, data.Field(3).toInt())))
                  .arg(data.Field(4).toInt())
                  .arg(TrackEsc(data.Field(5).toString()))
                  .arg(index);
    TLumoraDataModule::AddTrackArtistsXml(data.Field(6).toInt(), Connection(), FLines);
    FLines << QStringLiteral("</track>");
  }
  FLines << QStringLiteral("</subtracks>");
}

// Returns the name of the written file, or empty text when there is no picture. A failed write
// comes back from the helper as an empty name too, so it is turned into an exception to keep the
// two cases apart. The new GUID in each name lets artist and album pictures share a prefix without
// overwriting each other.
QString TTrackRenderClass::SavedPicture(const QByteArray &Picture, const QString &Prefix) const
{
  if (Picture.isEmpty())
    return QString();
  const QString file = TMIBHelper::WritePictureFile(
      FTempFolder, Prefix + TVXAClassHelper::NewGUIDString() + QStringLiteral(".jpg"), Picture);
  if (file.isEmpty())
    throw std::runtime_error(QStringLiteral("The picture could not be written into %1").arg(FTempFolder).toStdString());
  return file;
}

// TrackId is the file's track and SubtrackId the playing part, or -1. The artist is taken from the
// sub-track if there is one, the album picture from the file's track. With no artist row, the
// biography and artist picture stay empty but their elements are still written.
void TTrackRenderClass::WriteBiographyAndPictures(int TrackId, int SubtrackId, const QString &PicturePrefix)
{
  const QString artist = TrackPageSql::ArtistOf(Connection(), SubtrackId != -1 ? SubtrackId : TrackId, StatementLog);
  QString biography, artistPicture;
  {
    TAdoDataSet data(Connection());
    TrackPageSql::OpenArtistInformation(data, artist, StatementLog);
    if (!data.Eof()) {
      biography = data.Field(1).toString();
      artistPicture = SavedPicture(data.Field(0).toByteArray(), PicturePrefix);
    }
  }
  const QByteArray albumPicture = TrackPageSql::AlbumPictureOf(Connection(), TrackId, StatementLog);
  FLines << QStringLiteral("<biography>%1</biography>").arg(TMIBHelper::HtmlCData(biography));
  FLines << QStringLiteral("<pictures original-file=\"\" artist-picture=\"%1\">%2</pictures>")
                .arg(TrackEsc(artistPicture), TMIBHelper::CData(SavedPicture(albumPicture, PicturePrefix)));
}

void TTrackRenderClass::WriteTrackXML(int DetailId, QString &Xml)
{
  FLines.clear();
  FDetailId = DetailId;
  FLines << Header();
  WriteFields(DetailId, false);
  // Position 1 is directly behind the header and before the fields. The element can't be built
  // earlier because WriteFields supplies its values.
  FLines.insert(1, RootElement(false));
  WriteComments(DetailId);
  WriteAppearsOn();
  WritePerformedBy();
  WriteLyrics(DetailId);
  TExternalDataExtractor::WriteSuggestedTracks(Connection(), FGenre, DetailId, FLines);
  FLines << QStringLiteral("</track>");
  Xml = Page();
}

// DetailId stays the file's track throughout, while FDetailId becomes the playing sub-track when a
// cue point is given. Most sections use FDetailId; the pictures need both.
void TTrackRenderClass::WriteNowPlayingXML(int DetailId, int CueIndex, const QString &PicturePrefix,
                                           const QString &XmlFileName, const QString &ExternalXml, QString &Xml)
{
  FLines.clear();
  const bool cue = CueIndex != -1;
  FDetailId = DetailId;
  if (cue) {
    // CueIndex counts from 0 and the stored position from 1, so cue 0 asks for sub-track 1. If
    // none is found the id becomes -1, which WriteBiographyAndPictures takes as "no sub-track" and
    // then uses DetailId for the artist.
    const QVariant sub = TrackPageSql::SubtrackAt(Connection(), DetailId, CueIndex + 1, StatementLog);
    FDetailId = sub.isValid() ? sub.toInt() : -1;
  }
  FLines << Header();
  WriteFields(FDetailId, cue);
  FLines.insert(1, RootElement(true));
  TLumoraDataModule::AddTrackArtistsXml(FDetailId, Connection(), FLines);
  WriteComments(FDetailId);
  WriteLyrics(FDetailId);
  WriteBiographyAndPictures(DetailId, cue ? FDetailId : -1, PicturePrefix);
  WriteSubtracks(FDetailId);
  // The fragment goes in as it stands, without escaping, so the caller must hand in well-formed
  // XML.
  if (!ExternalXml.isEmpty())
    FLines << ExternalXml;
  FLines << QStringLiteral("</track>");
  QString text = Page();
  const QByteArray bytes = TMIBHelper::EncodeDeclared(text);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a reader
  // doesn't meet half a document and a failure leaves the earlier file in place. Xml is set only
  // after the commit has succeeded.
  QSaveFile file(XmlFileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw std::runtime_error(QStringLiteral("%1: the now-playing document could not be written (%2)")
                                 .arg(XmlFileName, file.errorString())
                                 .toStdString());
  Xml = text;
}

void TTrackRenderClass::RenderXML(const IDatabaseSession &Session, int DetailId, const QString &TempFolder,
                                  QString &Xml, const QString &Charset)
{
  TTrackRenderClass renderer(Charset, nullptr, &Session);
  renderer.SetTempFolder(TempFolder);
  renderer.WriteTrackXML(DetailId, Xml);
}

void TTrackRenderClass::RenderNowPlayingXML(const IDatabaseSession &Session, int DetailId, const QString &Charset,
                                            int CueIndex, const QString &PicturePrefix, const QString &TempFolder,
                                            const QString &XmlFileName, const QString &ExternalXml, QString &Xml)
{
  TTrackRenderClass renderer(Charset, nullptr, &Session);
  // The folder must be set before rendering, as SavedPicture writes the pictures into it.
  renderer.SetTempFolder(TempFolder);
  renderer.WriteNowPlayingXML(DetailId, CueIndex, PicturePrefix, XmlFileName, ExternalXml, Xml);
}
