/*
 * Writes one artist as an XML document. GetArtistXML takes the list switches from the session,
 * sets the picture folder and calls WriteArtistXML, which clears the shared state and lets each
 * section append to FLines in a fixed order. The sections run their own statements, mostly by the
 * artist's name, and five of them depend on a switch in Lists. AddRelations also shares FRelated
 * between its two passes, to avoid showing a relation from both sides.
 */
#include "infobrowser/pages/ArtistRenderClassUnit.h"

#include "core/text/DateClass.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/DatabaseSqlHelpers.h"
#include "database/SQLHelperManagerUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/connection/DatabaseConnectionUnit.h"
#include "infobrowser/pagedata/PageSectionsSql.h"
#include "infobrowser/pagedata/ArtistPageSql.h"
#include "platform/AdoDataSet.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Esc(const QVariant &Value) { return TVXAClassHelper::XMLEncode(Value.toString()); }
// A null rating is read as byte 0, so the attribute always holds a number here.
int Rating(const QVariant &Value) { return TVXAClassHelper::ByteToRatingValue(quint8(Value.toInt() & 0xFF)); }

// Shown type of a relation stored on the other artist; 0 for relations that are not shown mirrored.
int MirroredType(int Type)
{
  // The direction turns with the point of view: when the other artist is stored as influenced by
  // this one, this page shows that artist as a follower. Similar stays similar, since it reads the
  // same from both sides.
  switch (Type) {
  case rtSimilar: return rtSimilar;
  case rtInfluencedBy: return rtFollowers;
  case rtFollowers: return rtInfluencedBy;
  case rtGroupMembers: return rtMemberOf;
  case rtMemberOf: return rtGroupMembers;
  default: return 0;
  }
}

} // namespace

TArtistPageLists TArtistPageLists::FromSession()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  // The switches fill the structure by position, so their order must follow its members. Two
  // swapped values would still compile and turn on the wrong lists.
  return {session->MIBArtistDiscographyList(), session->MIBArtistRemixList(), session->MIBArtistAppearencesList(),
          session->MIBArtistSecondaryArtistList(), session->MIBArtistRelatedArtistList()};
}

TArtistRenderClass::TArtistRenderClass(const QString &Charset, TAdoConnection *Connection,
                                       const IDatabaseSession *Session)
    : TAbstractRenderClass(Charset, Connection, Session)
{}

// Tells whether the name stands in the remix text as words of its own, set off by spaces or the
// end of the text. For the name "Ann", "Ann Remix" and "Mixed by Ann" match, "Annie Remix" does
// not. A text that is nothing but the name does not match either.
bool TArtistRenderClass::IsRemixOf(const QString &Remix, const QString &Name)
{
  if (Name.isEmpty())
    return false;
  const qsizetype at = Remix.indexOf(Name, 0, Qt::CaseInsensitive);
  if (at < 0)
    return false;
  const qsizetype end = at + Name.size();
  if (at == 0)
    return end < Remix.size() && Remix.at(end) == QLatin1Char(' ');
  // Here the match is past the first character, so the one before it exists. The test for the end
  // comes first to keep the index of the following character in range.
  return Remix.at(at - 1) == QLatin1Char(' ') && (end == Remix.size() || Remix.at(end) == QLatin1Char(' '));
}

QString TArtistRenderClass::FileAvailable(const QVariant &Path, const QVariant &FileName) const
{
  // Looks at the disk while the page is written, once for each row that asks, so long lists on a
  // slow drive take time.
  return QFileInfo::exists(QDir(Path.toString()).filePath(FileName.toString())) ? QStringLiteral("1")
                                                                                : QStringLiteral("0");
}

void TArtistRenderClass::AddGenres(const QString &Name)
{
  TAdoDataSet data(Connection());
  const TSqlCondition sql = ArtistPageSql::Genres(Name);
  Open(data, sql.Text(), sql.Values());
  // No rows means no Genres element at all. Rows with empty names only still give an empty
  // element.
  if (data.Eof())
    return;
  FLines << QStringLiteral("<Genres>");
  for (; !data.Eof(); data.Next())
    if (!data.Field(0).toString().isEmpty())
      FLines << QStringLiteral("<Genre name=\"%1\"/>").arg(Esc(data.Field(0)));
  FLines << QStringLiteral("</Genres>");
}

void TArtistRenderClass::AddActiveYears(const QString &Name)
{
  TAdoDataSet data(Connection());
  const TSqlCondition sql = PageSectionsSql::ArtistActiveYears(Name);
  Open(data, sql.Text(), sql.Values());
  // Reads a year, or the default when there is no row or the column is null. The defaults are
  // chosen to lose the comparison below: 99999 for the smallest year, -1 for the largest.
  const auto value = [&data](int Column, int Default) {
    return data.Eof() || data.Field(Column).isNull() ? Default : data.Field(Column).toInt();
  };
  // Columns 0 and 2 hold the candidates for the start, 1 and 3 those for the end. With null and
  // 1985 the start is min(99999, 1985) = 1985.
  const int start = TMIBHelper::MinInt(value(0, 99999), value(2, 99999));
  const int end = TMIBHelper::MaxInt(value(1, -1), value(3, -1));
  const auto text = [](int Year) {
    return Year == 0 || Year == -1 || Year == 99999 ? QString() : QString::number(Year);
  };
  // A single year is written as the start only: 1985 for both gives start="1985" and an empty end.
  // If no year is known, both defaults turn into empty text.
  FLines << QStringLiteral("<ActiveYears start=\"%1\" end=\"%2\"/>")
                .arg(text(start), start == end ? QString() : text(end));
}

void TArtistRenderClass::GetArtistInfo(const IDatabaseSession &Session, int ArtistID, const QString &Charset,
                                       TArtistInfoType &Info)
{
  // The renderer serves only to provide a connection for the session; no page is written.
  TArtistRenderClass renderer(Charset, nullptr, &Session);
  TMIBDataModule::ReadArtistInfo(renderer.Connection(), ArtistID, Info);
}

void TArtistRenderClass::AddArtistInfo(const QString &Name, const QString &Statistics)
{
  // Stays 0 when the name has no row, and is used again for the other names below.
  int artistId = 0;
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = ArtistPageSql::Details(Name);
    Open(data, sql.Text(), sql.Values());
    // Both branches open the ArtistInfo element, because labels, other names and the closing tag
    // follow in either case. An unknown artist gets an empty picture and biography, but no id,
    // years or statistics.
    if (data.Eof()) {
      FLines << QStringLiteral("<ArtistInfo country=\"\">") << QStringLiteral("<Picture location=\"\"/>")
             << QStringLiteral("<Biography>") + TMIBHelper::CData(QString()) + QStringLiteral("</Biography>");
    } else {
      artistId = data.Field(0).toInt();
      const TDateClass dates;
      QString picture;
      const QByteArray bytes = data.Field(3).toByteArray();
      // The file name carries the artist's id, so writing the page again uses the same name.
      // Without picture bytes the location stays empty.
      if (!data.Field(3).isNull() && !bytes.isEmpty())
        picture = TMIBHelper::WritePictureFile(FPictureFolder,
                                               QStringLiteral("mib_%1_artist_mib_pic.jpg").arg(artistId), bytes);
      QString biography = data.Field(1).toString();
      // Cuts white space at the end of the biography only. The test for empty comes first, since
      // an empty string has no last character.
      while (!biography.isEmpty() && biography.back().isSpace())
        biography.chop(1);
      FLines << QStringLiteral("<ArtistInfo country=\"%1\">").arg(Esc(data.Field(2)))
             << QStringLiteral("<ArtistID id=\"%1\"/>").arg(artistId)
             << QStringLiteral("<BornName name=\"%1\"/>").arg(Esc(data.Field(9)))
             << QStringLiteral("<ArtistWebPage url=\"%1\"/>").arg(Esc(data.Field(4)))
             << QStringLiteral(
                    "<ActiveArtistYears formedyear=\"%1\" formeddate=\"%2\" disbandedyear=\"%3\" disbandeddate=\"%4\" "
                    "isartist=\"%5\"/>")
                    .arg(TDateClass::VariantToText(data.Field(5)), Esc(dates.VariantToDayMonthText(data.Field(7))),
                         TDateClass::VariantToText(data.Field(6)), Esc(dates.VariantToDayMonthText(data.Field(8))))
                    .arg(data.Field(10).toInt())
             << QStringLiteral("<Picture location=\"%1\"/>").arg(TVXAClassHelper::XMLEncode(picture))
             << QStringLiteral("<Biography>") + TMIBHelper::HtmlCData(biography) + QStringLiteral("</Biography>")
             << QStringLiteral("<Statistics value=\"%1\"/>").arg(TVXAClassHelper::XMLEncode(Statistics));
    }
  }
  // The labels are found by name, not by id, so they are also looked up for an artist without a
  // details row.
  FLines << QStringLiteral("<Labels>");
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = ArtistPageSql::Labels(Name);
    Open(data, sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next())
      if (!data.Field(0).toString().isEmpty())
        FLines << QStringLiteral("  <Label name=\"%1\"/>").arg(Esc(data.Field(0)));
  }
  FLines << QStringLiteral("</Labels>");
  QString sql;
  TSQLHelperManager::GetRelatedArtistsSQL(DatabaseType(), artistId, sql);
  // The statement is built as text from the id; when none comes back, the step is skipped.
  if (!sql.isEmpty()) {
    TAdoDataSet data(Connection());
    Open(data, sql);
    // The Akas element is written only around at least one name, unlike Labels, which is written
    // even when empty.
    if (!data.Eof()) {
      FLines << QStringLiteral("<Akas>");
      // A name counts as available when column 3 is not null, whatever its value.
      for (; !data.Eof(); data.Next())
        FLines << QStringLiteral("<Aka name=\"%1\" available=\"%2\"/>")
                      .arg(Esc(data.Field(0)), TMIBHelper::FlagText(!data.Field(3).isNull()));
      FLines << QStringLiteral("</Akas>");
    }
  }
  FLines << QStringLiteral("</ArtistInfo>");
}

void TArtistRenderClass::AddDiscography(const QString &Name)
{
  // The element is written even when the artist has no albums, so its absence means the list is
  // switched off.
  FLines << QStringLiteral("<Discography>");
  TAdoDataSet data(Connection());
  const TSqlCondition sql = ArtistPageSql::Discography(Name);
  Open(data, sql.Text(), sql.Values());
  // In the Name line the id is filled in before the album name, so a percent sign and digit in the
  // name are not taken for a place marker.
  for (; !data.Eof(); data.Next())
    FLines
        << QStringLiteral("<DiscographyItem type=\"%1\">").arg(data.Field(3).toInt() & 0xFF)
        << QStringLiteral("  <Name dblink=\"%1\">%2</Name>").arg(data.Field(0).toInt()).arg(Esc(data.Field(1)))
        << QStringLiteral("  <Year>%1</Year>").arg(TMIBHelper::YearText(data.Field(2)))
        << QStringLiteral("  <Label>%1</Label>").arg(Esc(data.Field(4)))
        << QStringLiteral("  <AvailableLabel>%1</AvailableLabel>").arg(TMIBHelper::FlagText(data.Field(7).toInt() != 0))
        << QStringLiteral("  <TotalItems>%1</TotalItems>").arg(data.Field(5).toInt())
        << QStringLiteral("  <Rating>%1</Rating>").arg(Rating(data.Field(6))) << QStringLiteral("</DiscographyItem>");
  FLines << QStringLiteral("</Discography>");
}

void TArtistRenderClass::AddRemixes(const QString &Name)
{
  FLines << QStringLiteral("<Remixes>");
  TAdoDataSet data(Connection());
  const TSqlCondition sql = ArtistPageSql::Remixes(DatabaseType(), Name);
  Open(data, sql.Text(), sql.Values());
  for (; !data.Eof(); data.Next()) {
    // The statement's rows are only candidates; the word test on the remix text in column 12
    // decides which are written. For the name "Ann" it drops a row with "Annie Remix".
    if (!IsRemixOf(data.Field(12).toString(), Name))
      continue;
    FLines
        << QStringLiteral(
               "  <Remix album=\"%1\" dblink=\"%2\" year=\"%3\" label=\"%4\" rating=\"%5\" title=\"%6\" artist=\"%7\" "
               "artist-id=\"%8\" dbid=\"%9\" available=\"%10\" remix=\"%11\" subtrackid=\"%12\"/>")
               .arg(Esc(data.Field(0)))
               .arg(data.Field(1).toInt())
               .arg(TMIBHelper::YearText(data.Field(2)), Esc(data.Field(3)))
               .arg(Rating(data.Field(4)))
               .arg(Esc(data.Field(5)), Esc(data.Field(6)))
               .arg(data.Field(7).toInt())
               .arg(data.Field(8).toInt())
               .arg(FileAvailable(data.Field(9), data.Field(10)), Esc(data.Field(12)))
               .arg(data.Field(13).toInt());
  }
  FLines << QStringLiteral("</Remixes>");
}

void TArtistRenderClass::AddAppearances(const QString &Name, bool Secondary)
{
  // The tag names are part of the document as spelled here. The opening tag, the closing tag and
  // the outer element must change together, along with whatever reads the page.
  const QString element = Secondary ? QStringLiteral("Secondary") : QStringLiteral("Apperance");
  FLines << (Secondary ? QStringLiteral("<Secondaries>") : QStringLiteral("<Apperances>"));
  // Holds the finished opening tag of a row and the id whose artists go inside the element. The
  // rows are gathered first, so that the data set is gone before the artists are read with further
  // statements on the same connection.
  struct TRow
  {
    QString Head;
    int ArtistsOf;
  };
  QList<TRow> rows;
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = ArtistPageSql::Appearances(Name, Secondary);
    Open(data, sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next()) {
      // Column 9 equal to the name, in any case, means the artist was found on a sub-track. Title,
      // sub-track id and artists then come from columns 10, 11 and 12; otherwise the title is
      // column 5, the sub-track id 0 and the artists those of the track. The dbid is column 6
      // either way.
      const bool onSubtrack = data.Field(9).toString().compare(Name, Qt::CaseInsensitive) == 0;
      rows.append(
          {QStringLiteral(
               "  <%1 album=\"%2\" dblink=\"%3\" year=\"%4\" label=\"%5\" rating=\"%6\" title=\"%7\" dbid=\"%8\" "
               "available=\"%9\" subtrackid=\"%10\">")
               .arg(element, Esc(data.Field(0)))
               .arg(data.Field(1).toInt())
               .arg(TMIBHelper::YearText(data.Field(2)), Esc(data.Field(3)))
               .arg(Rating(data.Field(4)))
               .arg(Esc(onSubtrack ? data.Field(10) : data.Field(5)))
               .arg(data.Field(6).toInt())
               .arg(FileAvailable(data.Field(7), data.Field(8)))
               .arg(onSubtrack ? data.Field(11).toInt() : 0),
           onSubtrack ? data.Field(12).toInt() : data.Field(6).toInt()});
    }
  }
  for (const TRow &row : rows) {
    FLines << row.Head;
    // Adds the artists between the opening and closing tag of their row, so the three steps of
    // this loop must keep their order.
    TLumoraDataModule::AddTrackArtistsXml(row.ArtistsOf, Connection(), FLines);
    FLines << QStringLiteral("  </%1>").arg(element);
  }
  FLines << (Secondary ? QStringLiteral("</Secondaries>") : QStringLiteral("</Apperances>"));
}

void TArtistRenderClass::AddRelations(const QString &Name)
{
  FLines << QStringLiteral("<Relations>");
  // The type is handed in, not read from the row, because a mirrored relation is shown with
  // another type than the stored one.
  const auto relation = [this](const TAdoDataSet &Row, int Type) {
    FLines << QStringLiteral("  <Relation artist=\"%1\" artistid=\"%2\" type=\"%3\" available=\"%4\"/> ")
                  .arg(Esc(Row.Field(0)), Row.Field(2).toString())
                  .arg(Type)
                  .arg(TMIBHelper::FlagText(Row.Field(3).toInt() != 0));
  };
  {
    TAdoDataSet data(Connection());
    const TSqlCondition sql = ArtistPageSql::Relations(Name, false);
    Open(data, sql.Text(), sql.Values());
    for (; !data.Eof(); data.Next()) {
      const int type = data.Field(1).toInt();
      relation(data, type);
      // Remembers the artists already shown, by type, for the second pass. The test also keeps
      // types without a mirrored form from being used as an index into FRelated.
      if (MirroredType(type) != 0)
        FRelated[type] << data.Field(0).toString();
    }
  }
  TAdoDataSet data(Connection());
  const TSqlCondition sql = ArtistPageSql::Relations(Name, true);
  Open(data, sql.Text(), sql.Values());
  for (; !data.Eof(); data.Next()) {
    // Relations stored on the other artist are shown only if the first pass has not listed that
    // artist under the same type. If this artist stores B as rtFollowers and B stores this artist
    // as rtInfluencedBy, the mirrored type is rtFollowers and B appears once. This needs the first
    // pass to be complete.
    const int shown = MirroredType(data.Field(1).toInt());
    if (shown != 0 && !FRelated[shown].contains(data.Field(0).toString(), Qt::CaseInsensitive))
      relation(data, shown);
  }
  FLines << QStringLiteral("</Relations>");
}

void TArtistRenderClass::AddAlbumPictures(const QString &Name)
{
  TAdoDataSet data(Connection());
  const TSqlCondition sql = ArtistPageSql::AlbumPictures(DatabaseType(), Name);
  Open(data, sql.Text(), sql.Values());
  // Collected apart from the page, so that the Albumpictures element is written only when there is
  // something to put in it.
  QStringList lines;
  for (; !data.Eof(); data.Next()) {
    // Each picture goes to a file of its own, named by album id in the same pattern as on the
    // album page.
    const QString file = TMIBHelper::WritePictureFile(
        FPictureFolder, QStringLiteral("mib_%1_album_mib_pic.jpg").arg(data.Field(0).toInt()),
        data.Field(2).toByteArray());
    lines << QStringLiteral("<Albumpicture albumname=\"%1\" albumid=\"%2\" url=\"%3\">")
                 .arg(Esc(data.Field(1)), data.Field(0).toString(), TVXAClassHelper::XMLEncode(file))
          << QStringLiteral("</Albumpicture>");
  }
  if (lines.isEmpty())
    return;
  FLines << QStringLiteral("<Albumpictures>") << lines << QStringLiteral("</Albumpictures>");
}

void TArtistRenderClass::WriteArtistXML(const QString &ArtistName, const QString &Statistics, QString &Xml)
{
  FLines.clear();
  // Names left from an earlier artist would suppress relations in the second pass of AddRelations,
  // so these lists are emptied along with the lines.
  for (QStringList &list : FRelated)
    list.clear();
  FLines << Header() << QStringLiteral("<Artist name=\"%1\">").arg(TVXAClassHelper::XMLEncode(ArtistName));
  AddGenres(ArtistName);
  AddActiveYears(ArtistName);
  AddArtistInfo(ArtistName, Statistics);
  if (Lists.Discography)
    AddDiscography(ArtistName);
  // A name of one or two characters gets no Remixes element even when the list is switched on;
  // three characters are enough.
  if (Lists.Remixes && ArtistName.size() > 2)
    AddRemixes(ArtistName);
  if (Lists.Appearances)
    AddAppearances(ArtistName, false);
  if (Lists.Secondaries)
    AddAppearances(ArtistName, true);
  if (Lists.Relations)
    AddRelations(ArtistName);
  // Has no switch in Lists, so the pictures are looked up for every page.
  AddAlbumPictures(ArtistName);
  FLines << QStringLiteral("</Artist>");
  Xml = TMIBHelper::JoinLines(FLines);
}

void TArtistRenderClass::GetArtistXML(const IDatabaseSession &Session, const QString &ArtistName,
                                      const QString &PictureFolder, QString &Xml, const QString &Charset,
                                      const QString &Statistics)
{
  TArtistRenderClass renderer(Charset, nullptr, &Session);
  // The switches and the folder must be set before the page is written, since the sections read
  // them as they run. WriteArtistXML itself does not load the session's settings.
  renderer.Lists = TArtistPageLists::FromSession();
  renderer.SetPictureFolder(PictureFolder);
  renderer.WriteArtistXML(ArtistName, Statistics, Xml);
}
