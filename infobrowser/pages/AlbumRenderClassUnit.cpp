/*
 * Writes one album as an XML document, collected line by line and joined at the end. GetAlbumXML
 * builds a renderer over a session and hands the parsed id to WriteAlbumXML, which writes the
 * album with its picture, the facts and the review. It then passes its own line list to
 * WriteTrackListXML, which is static and needs only a connection. That method reads the tracks
 * once, then writes discs, tracks and genres from the list in memory.
 */
#include "infobrowser/pages/AlbumRenderClassUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "infobrowser/pagedata/AlbumPageSql.h"
#include "platform/AdoDataSet.h"

namespace {

// An unknown disc (none or -1) is written empty in a track's cd attribute.
QString DiscText(const QVariant &Disc)
{
  // A stored 2 stays "2" and a stored 0 stays "0"; only null, empty and -1 become empty.
  return Disc.isNull() || Disc.toString().isEmpty() || Disc.toInt() == -1 ? QString() : Disc.toString();
}

// A null rating gives empty text, which keeps "not rated" apart from a stored 0. Only the lowest
// byte of the number is converted.
QString RatingText(const QVariant &Rating)
{
  return Rating.isNull() ? QString()
                         : QString::number(TVXAClassHelper::ByteToRatingValue(quint8(Rating.toInt() & 0xFF)));
}

} // namespace

TAlbumRenderClass::TAlbumRenderClass(const QString &Charset, TAdoConnection *Connection,
                                     const IDatabaseSession *Session)
    : TMIBPageRenderClass(Charset, Connection, Session)
{}

void TAlbumRenderClass::WriteTrackListXML(int AlbumId, QStringList &Lines, TAdoConnection &Connection)
{
  // The rows are filled by position, so the order of these fields must match the columns that
  // AlbumPageSql::Tracks selects. A field moved here without its column puts values under the
  // wrong name without a compile error.
  struct TTrack
  {
    QVariant Disc, Path, FileName, Number, Artist, Title, Subtitle, Remix, Length, Genre, Release, Recording, Publisher,
        Rating, Id, Mix, DiscSubtitle;
  };
  // The rows are kept because they are walked twice, for the discs and for the tracks. The inner
  // block ends the data set before further statements run on the same connection.
  QList<TTrack> tracks;
  {
    TAdoDataSet data(Connection);
    const TSqlCondition sql = AlbumPageSql::Tracks(AlbumId);
    data.Open(sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next())
      tracks.append({data.Field(0), data.Field(1), data.Field(2), data.Field(3), data.Field(4), data.Field(5),
                     data.Field(6), data.Field(7), data.Field(8), data.Field(9), data.Field(10), data.Field(11),
                     data.Field(12), data.Field(13), data.Field(14), data.Field(15), data.Field(16)});
  }
  // Each disc once, in the order met; an unknown disc is disc 1.
  Lines << QStringLiteral("<CDS>");
  QStringList discs;
  for (const TTrack &track : tracks) {
    const QString disc = DiscText(track.Disc).isEmpty() ? QStringLiteral("1") : DiscText(track.Disc);
    if (discs.contains(disc))
      continue;
    discs << disc;
    Lines << QStringLiteral("  <CD value=\"%1\" subtitle=\"%2\"/>").arg(Esc(disc), Esc(track.DiscSubtitle));
  }
  Lines << QStringLiteral("</CDS>");

  QStringList genres;
  // Writes one Track element for a file or a sub-track and notes its genre the first time it is
  // met, so the genre list is complete only after the last track.
  const auto block = [&](const TTrack &Track, const QString &Number, const QVariant &Disc, bool Subtrack) {
    const QString genre = Track.Genre.toString();
    if (!genres.contains(genre))
      genres << genre;
    Lines << QStringLiteral("<Track value=\"%1\" cd=\"%2\">").arg(Esc(Number), Esc(DiscText(Disc)))
          << QStringLiteral("  <DBID value=\"%1\"/>").arg(Track.Id.toLongLong())
          << QStringLiteral("  <Filename value=\"%1\"/>").arg(Esc(TrackFile(Track.Path, Track.FileName)))
          << QStringLiteral("  <Available value=\"%1\"/>")
                 .arg(TMIBHelper::FlagText(TrackExists(Track.Path, Track.FileName)))
          << QStringLiteral("  <Artist value=\"%1\"/>").arg(Esc(Track.Artist))
          << QStringLiteral("  <Title value=\"%1\"/>")
                 .arg(Esc(TVXAClassHelper::AppendBracketedAndParenthesized(
                     Track.Title.toString(), Track.Subtitle.toString(), Track.Remix.toString())))
          << QStringLiteral("  <Songlength value=\"%1\"/>").arg(TMIBHelper::DurationText(Track.Length))
          << QStringLiteral("  <Genre value=\"%1\"/>").arg(Esc(genre))
          << QStringLiteral("  <ReleaseYear value=\"%1\"/>").arg(TMIBHelper::YearText(Track.Release))
          << QStringLiteral("  <RecordingYear value=\"%1\"/>").arg(TMIBHelper::YearText(Track.Recording))
          << QStringLiteral("  <Publisher value=\"%1\"/>").arg(Esc(Track.Publisher))
          << QStringLiteral("  <Rating value=\"%1\"/>").arg(RatingText(Track.Rating))
          << QStringLiteral("  <isSubtrack value=\"%1\"/>").arg(Subtrack ? 1 : 0)
          << QStringLiteral("  <HasSubtracks value=\"%1\"/>").arg(Subtrack ? 0 : Track.Mix.toInt());
    // The artists belong inside the Track element, so this call stays before the closing tag.
    TLumoraDataModule::AddTrackArtistsXml(Track.Id.toInt(), Connection, Lines);
    Lines << QStringLiteral("</Track>");
  };

  Lines << QStringLiteral("<Tracks>");
  // Counts files only, sub-tracks do not move it. It stands in for a number that is null, 0 or -1:
  // stored numbers 1, null, 3 come out as 1, 2, 3.
  int position = 0;
  for (const TTrack &track : tracks) {
    ++position;
    const int number = track.Number.isNull() ? 0 : track.Number.toInt();
    block(track, number == 0 || number == -1 ? QString::number(position) : track.Number.toString(), track.Disc, false);
    if (track.Mix.toInt() != 1)
      continue;
    TAdoDataSet data(Connection);
    const TSqlCondition sql = AlbumPageSql::Subtracks(track.Id);
    data.Open(sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next()) {
      // Starts from a copy of the file's row, so path, file name, recording year and publisher
      // carry over where the sub-track has no column of its own. Mix is copied too, which is why
      // the block writes HasSubtracks as 0 for sub-tracks.
      TTrack sub = track;
      sub.Artist = data.Field(1);
      sub.Title = data.Field(2);
      sub.Subtitle = data.Field(3);
      sub.Remix = data.Field(4);
      sub.Length = data.Field(5);
      sub.Genre = data.Field(6);
      sub.Release = data.Field(7);
      sub.Rating = data.Field(8);
      sub.Id = data.Field(9);
      block(sub, data.Field(0).toString(), track.Disc, true);
    }
  }
  Lines << QStringLiteral("</Tracks>");
  // Every track adds its genre, even an empty one, so this holds only for an album without tracks.
  if (genres.isEmpty())
    return;
  Lines << QStringLiteral("<Genres>");
  for (const QString &genre : genres)
    Lines << QStringLiteral("<Genre value=\"%1\">").arg(TVXAClassHelper::XMLEncode(genre))
          << QStringLiteral("</Genre>");
  Lines << QStringLiteral("</Genres>");
}

void TAlbumRenderClass::WriteAlbumXML(int AlbumId, QString &Xml)
{
  // Lets one renderer write several albums without carrying over lines of the last.
  FLines.clear();
  FLines << Header();
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = AlbumPageSql::Album(AlbumId);
    Open(data, sql.Text(), sql.Values());
    QString picture;
    // The picture is written to a file and the XML names that file; album 12 gets
    // mib_12_album_mib_pic.jpg. Without a row or picture bytes the name stays empty.
    if (!data.Eof() && !Cell(data, 3).toByteArray().isEmpty())
      picture = TMIBHelper::WritePictureFile(FTempFolder, QStringLiteral("mib_%1_album_mib_pic.jpg").arg(AlbumId),
                                             Cell(data, 3).toByteArray());
    // Written even when no album was found, because the closing tag below is written in every
    // case. The id is filled in first and the three texts in one step, so a "%3" within an album
    // name is not replaced.
    FLines << QStringLiteral("<Album id=\"%1\" name=\"%2\" artist=\"%3\" availableartist=\"%4\">")
                  .arg(AlbumId)
                  .arg(Esc(Cell(data, 0)), Esc(Cell(data, 1)),
                       TMIBHelper::FlagText(!data.Eof() && Cell(data, 2).toInt() != 0))
           << QStringLiteral("<Picture filename=\"%1\">").arg(Esc(picture))
           << QStringLiteral("  <OriginalLocation value=\"%1\"/>").arg(Esc(Cell(data, 4)))
           << QStringLiteral("</Picture>");
  }
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = AlbumPageSql::Facts(AlbumId);
    Open(data, sql.Text(), sql.Values());
    // Without a row these elements are left out rather than written empty.
    if (!data.Eof())
      FLines << QStringLiteral("  <ReleaseYear value=\"%1\"/>").arg(TMIBHelper::YearText(data.Field(0)))
             << QStringLiteral("  <Publisher value=\"%1\"/>").arg(Esc(data.Field(1)))
             << QStringLiteral("  <Totallength value=\"%1\"/>").arg(TMIBHelper::DurationText(data.Field(2)))
             << QStringLiteral("  <Rating value=\"%1\"/>").arg(RatingText(data.Field(3)))
             << QStringLiteral("  <CatalogNumber value=\"%1\"/>").arg(Esc(data.Field(5)))
             << QStringLiteral("  <Releasetype value=\"%1\"/>").arg(data.Field(4).toInt());
  }
  const TSqlCondition review = AlbumPageSql::Review(AlbumId);
  FLines << QStringLiteral("<Review>") + TMIBHelper::HtmlCData(Scalar(review.Text(), review.Values()).toString()) +
                QStringLiteral("</Review>");
  WriteTrackListXML(AlbumId, FLines, Connection());
  FLines << QStringLiteral("</Album>");
  Xml = Page();
}

void TAlbumRenderClass::GetAlbumXML(const IDatabaseSession &Session, const QString &AlbumIdText,
                                    const QString &PictureFolder, QString &Xml, const QString &Charset)
{
  bool ok = false;
  // The flag tells a failed conversion, which also yields 0, from a real 0. " 42 " is read as 42,
  // while an empty text becomes -1.
  const int id = AlbumIdText.trimmed().toInt(&ok);
  TAlbumRenderClass renderer(Charset, nullptr, &Session);
  renderer.SetPictureFolder(PictureFolder);
  renderer.WriteAlbumXML(ok ? id : -1, Xml);
}
