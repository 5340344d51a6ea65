// The information data module against real collection databases, checked with sqlite3 itself.

#include "InfoBrowserFixture.h"

#include "TestEnvironment.h"

namespace {

// Calls the data module's operations on artists, relations, countries, labels, albums, genres and
// play totals, and checks many of the stored rows by reading them back with SQL, so that a wrong
// write cannot be hidden by an equally wrong getter. Steps inside a test build on the rows left by
// earlier ones, so their order matters, above all around deletions. Operations that must be
// refused are expected to throw EMIBDataError, and several tests then check that the data stayed
// as it was.
class MIBDataModuleTest : public InfoBrowserFixture
{
protected:
  // Looks a name up without creating it and gives -1 when there is no such artist, so it can also
  // prove a deletion.
  int Id(const QString &Name) { return Mib->GetArtistID(Name, false); }
};

TEST_F(MIBDataModuleTest, ArtistsAndRelations)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  // Names match without regard to case: although creating is allowed, "xenon" gives the existing
  // id and no second artist.
  EXPECT_EQ(Mib->GetArtistID(QStringLiteral("xenon"), true), x);
  // A new artist takes its name as sort order and points to a country row with an empty name. The
  // join therefore finds a row, and the output ends in an empty field.
  EXPECT_EQ(
      Sqlite3(QStringLiteral("SELECT ArtistName, ArtistSortorder, CountryName FROM tblArtists JOIN tblCountries USING "
                             "(Country_ID) WHERE ArtistName='Xenon'")),
      "Xenon|Xenon|");
  Mib->AddRelation(x, QStringLiteral("Yttrium"), rtSimilar, rtSimilar);
  Mib->AddRelation(x, QStringLiteral("Yttrium"), rtSimilar, rtSimilar);
  const int y = Id(QStringLiteral("Yttrium"));
  ASSERT_GT(y, 0);
  // One relation is stored as two mirrored rows, one from each artist's side. Adding it twice must
  // still leave just this pair.
  EXPECT_EQ(
      Sqlite3(QStringLiteral("SELECT Artist_ID, RelatedArtist_ID, RelationType FROM tblArtistRelations ORDER BY 1")),
      QStringLiteral("%1|%2|1\n%2|%1|1").arg(x).arg(y));
  Mib->AddRelation(x, QStringLiteral("Yttrium"), rtInfluencedBy, rtFollowers);
  Mib->AddRelation(y, QStringLiteral("Zinc"), rtInfluencedBy, rtFollowers);
  Mib->AddRelation(x, QString(), rtSeeAlso, rtSeeAlso);
  // Two relations with two mirrored rows each make four; the call with an empty name contributes
  // nothing.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations WHERE RelationType IN (2, 3)")), 4);
  // Removes the pair between Xenon and Yttrium in both directions, while the pair between Yttrium
  // and Zinc has to survive.
  Mib->DeleteRelations(x, rtInfluencedBy, rtFollowers);
  EXPECT_EQ(Sqlite3(QStringLiteral(
                "SELECT a.ArtistName, r.RelationType, b.ArtistName FROM tblArtistRelations r JOIN tblArtists a ON "
                "a.Artist_ID=r.Artist_ID JOIN tblArtists b ON b.Artist_ID=r.RelatedArtist_ID WHERE "
                "RelationType IN (2, 3) ORDER BY 2")),
            "Yttrium|2|Zinc\nZinc|3|Yttrium");
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations WHERE RelationType=4")), 0);

  QString xml;
  Mib->GetMemberXML(x, xml);
  // An artist without members still gets the enclosing list element. The next call with the same
  // string replaces its content rather than appending to it.
  EXPECT_EQ(xml, "<member-list>\n</member-list>\n");
  Mib->AddRelation(x, QStringLiteral("M@ria"), rtGroupMembers, rtMemberOf);
  Mib->GetMemberXML(x, xml);
  // The at sign comes out as the character reference with code 64, so the name is not copied into
  // the XML as it stands.
  EXPECT_EQ(xml, QStringLiteral("<member-list>\n<member name=\"M&#64;ria\" id=\"%1\"/>\n</member-list>\n")
                     .arg(Id(QStringLiteral("M@ria"))));
  // The opposite direction needs no call of its own, because AddRelation already stored the
  // mirrored row with rtMemberOf.
  Mib->GetMemberOfXML(Id(QStringLiteral("M@ria")), xml);
  EXPECT_EQ(xml, QStringLiteral("<member-of-list>\n<member-of name=\"Xenon\" id=\"%1\"/>\n</member-of-list>\n").arg(x));
  Mib->AddAKA(x, QStringLiteral("Xe"));
  QString akas;
  Mib->GetAKAList(x, akas);
  EXPECT_EQ(akas, "Xe\n");

  // A reference to an artist by id, as page links give it.
  struct TCase
  {
    QString Text, Name;
  };
  // An id that finds no artist, 0 or x here, falls back to the text after the prefix; text without
  // the prefix is returned unchanged.
  for (const TCase &c :
       {TCase{QStringLiteral("id_%1").arg(y), QStringLiteral("Yttrium")},
        TCase{QStringLiteral("id_0"), QStringLiteral("0")}, TCase{QStringLiteral("id_x"), QStringLiteral("x")},
        TCase{QStringLiteral("Plain"), QStringLiteral("Plain")}})
    EXPECT_EQ(Mib->ResolveArtistReference(c.Text), c.Name) << c.Text.toStdString();

  // Deleting is refused while tracks name the artist; without tracks its relations go with it.
  const int detail = AddTrack(QStringLiteral("/m"), QStringLiteral("a.mp3"));
  Main->Execute(
      QStringLiteral(
          "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, 'Xenon', 1)"),
      {x, detail});
  EXPECT_THROW(Mib->DeleteArtist(x), EMIBDataError);
  // The refused deletion must not have removed relations first: Yttrium, M@ria and the other name
  // Xe are still there.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations WHERE Artist_ID=?"), {x}), 3);
  Mib->DeleteArtist(y);
  // The id is put into the text itself because this helper is given a plain statement without
  // bound values.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*) FROM tblArtistRelations WHERE ? IN (Artist_ID, RelatedArtist_ID)")
                        .replace('?', QString::number(y))),
            "0");
  EXPECT_EQ(Id(QStringLiteral("Yttrium")), -1);
}

TEST_F(MIBDataModuleTest, ArtistInfoRoundTrip)
{
  const int x = Mib->GetArtistID(QStringLiteral("Xenon"), true);
  TArtistInfoType info;
  Mib->GetArtistInfo(x, info);
  // A year of -1 stands for an unknown one and is stored as NULL, as the checks below show for
  // Disbanded and later for Formed.
  EXPECT_EQ(info.Formed, -1);
  EXPECT_EQ(info.Disbanded, -1);
  info.Country = QStringLiteral("Norway");
  info.Formed = 1990;
  // The date is text, so its leading zero survives.
  info.FormedDate = QStringLiteral("0704");
  info.Biography = QStringLiteral("<p>Bio</p>");
  info.IsArtist = true;
  Mib->SetArtistInfo(x, info);
  // HasBiography is not set by the caller; it follows from whether the biography has text, giving
  // 1 here and 0 after the clearing below.
  EXPECT_EQ(Sqlite3(QStringLiteral(
                "SELECT CountryName, Formed, FormedDate, IFNULL(Disbanded, 'NULL'), IsArtist, HasBiography FROM "
                "tblArtists JOIN tblCountries USING (Country_ID) WHERE ArtistName='Xenon'")),
            "Norway|1990|0704|NULL|1|1");
  info.Formed = -1;
  info.FormedDate.clear();
  info.Biography.clear();
  Mib->SetArtistInfo(x, info);
  EXPECT_EQ(Sqlite3(QStringLiteral(
                "SELECT IFNULL(Formed, 'NULL'), IFNULL(FormedDate, 'NULL'), HasBiography FROM tblArtists WHERE "
                "ArtistName='Xenon'")),
            "NULL|NULL|0");
  // A fresh record is filled here, so values left in info cannot pass for ones read from the
  // database.
  TArtistInfoType back;
  Mib->GetArtistInfo(x, back);
  EXPECT_EQ(back.Country, "Norway");
  EXPECT_TRUE(back.IsArtist);
  const int before = Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists"));
  EXPECT_THROW(Mib->SetArtistInfo(9999, info), EMIBDataError);
  // An unknown id must fail without adding an artist on the way.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), before);
}

TEST_F(MIBDataModuleTest, CountriesAndLabels)
{
  QString countries;
  Mib->GetArtistID(QStringLiteral("Xenon"), true);
  Mib->GetValueList(5, countries);
  // The single empty line is the country row with the empty name that came with the new artist.
  EXPECT_EQ(countries, "\n");
  const int norway = Mib->GetCountryID(QStringLiteral("Norway"));
  EXPECT_EQ(Mib->GetCountryID(QStringLiteral("norway")), norway);
  // The country with the empty name cannot be deleted, and by the next line no other country may
  // be renamed to an empty name.
  EXPECT_THROW(Mib->DeleteCountry(Mib->GetCountryID(QString())), EMIBDataError);
  EXPECT_THROW(Mib->RenameCountry(norway, QString()), EMIBDataError);
  Mib->RenameCountry(norway, QStringLiteral("Norge"));
  const int label = Mib->GetLabelID(QStringLiteral("Sonic"));
  Mib->SetLabelInfo(label, QStringLiteral("<p>Profile</p>"), QStringLiteral("Norge"),
                    QStringLiteral("http://sonic.example/"));
  EXPECT_EQ(Mib->GetLabelCountry(label), "Norge");
  EXPECT_EQ(Mib->GetLabelProfile(label), "<p>Profile</p>");
  EXPECT_EQ(Mib->GetLabelUrl(label), "http://sonic.example/");
  // The label took its country by the new name "Norge", which is the same row as norway, so that
  // row is in use and cannot be deleted.
  EXPECT_THROW(Mib->DeleteCountry(norway), EMIBDataError);
  // GetCountryID creates the missing country first, so there is a row to delete, and nothing
  // refers to it.
  Mib->DeleteCountry(Mib->GetCountryID(QStringLiteral("Unused")));
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*) FROM tblCountries WHERE CountryName='Unused'")), "0");
}

TEST_F(MIBDataModuleTest, AlbumsReviewsAndGenres)
{
  Mib->AddAlbum(QStringLiteral("Xenon"), 1999, QString(200, QLatin1Char('n')), QString(70, QLatin1Char('l')), 1, false,
                nullptr, QString(), false);
  // The name is cut from 200 to 128 characters and the label from 70 to 64. The next check finds
  // the cut label in tblLabels too, so both places hold the same text.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT length(AlbumName), length(AlbumLabel), Downloaded FROM tblAlbums")),
            "128|64|1");
  EXPECT_EQ(
      Sqlite3(QStringLiteral("SELECT COUNT(*) FROM tblLabels WHERE LabelName='%1'").arg(QString(64, QLatin1Char('l')))),
      "1");
  const int album = Value(QStringLiteral("SELECT Album_ID FROM tblAlbums")).toInt();
  const QByteArray picture("JPEG");
  Mib->UpdateAlbum(album, 2000, QStringLiteral("Named"), QStringLiteral("L"), 2, true, &picture,
                   QStringLiteral("/p.jpg"), true);
  // 4A504547 is the hexadecimal form of the four bytes "JPEG" passed in.
  EXPECT_EQ(Sqlite3(QStringLiteral(
                "SELECT AlbumName, ReleaseYear, Hidden, AlbumPicturePath, hex(AlbumPicture) FROM tblAlbums")),
            "Named|2000|1|/p.jpg|4A504547");
  // The last argument decides whether the picture is touched: with false the null picture and
  // empty path are ignored, with true, as in the next call, they clear both columns.
  Mib->UpdateAlbum(album, 2000, QStringLiteral("Named"), QStringLiteral("L"), 2, true, nullptr, QString(), false);
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums")), "/p.jpg");
  Mib->UpdateAlbum(album, 2000, QStringLiteral("Named"), QStringLiteral("L"), 2, true, nullptr, QString(), true);
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT AlbumPicturePath, IFNULL(AlbumPicture, 'NULL') FROM tblAlbums")), "|NULL");

  Mib->SetAlbumReview(album, QStringLiteral("First"), false);
  Mib->SetAlbumReview(album, QStringLiteral("Second"), false);
  // With false a review is stored only where none exists, so "Second" is dropped; with true
  // "Third" replaces the first one.
  EXPECT_EQ(Mib->GetAlbumReview(album), "First");
  Mib->SetAlbumReview(album, QStringLiteral("Third"), true);
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview")), "Third");

  const auto node = [](int Id, const QString &Name, quint8 Type) {
    TDiscographyItem item;
    item.AlbumId = Id;
    item.AlbumName = Name;
    item.Label = QStringLiteral("Sonic");
    item.ReleaseType = Type;
    return item;
  };
  const QList<TDiscographyItem> nodes = {node(1, QStringLiteral("Blue Album"), 1),
                                         node(2, QStringLiteral("Red Album"), 2)};
  TDiscographyItem found;
  EXPECT_TRUE(TMIBDataModule::FindAlbumNode(nodes, found, QStringLiteral("BLUE album"), 1, QStringLiteral("sonic")));
  EXPECT_EQ(found.AlbumId, 1);
  // Name and label are compared without regard to case, but the release type has to match: Red
  // Album has type 2 and is asked for with 1.
  EXPECT_FALSE(TMIBDataModule::FindAlbumNode(nodes, found, QStringLiteral("Red Album"), 1, QStringLiteral("Sonic")));

  AddTrack(QStringLiteral("/m"), QStringLiteral("t.mp3"), album);
  EXPECT_THROW(Mib->DeleteAlbum(album), EMIBDataError);
  Main->Execute(QStringLiteral("DELETE FROM tblDetail"));
  Mib->DeleteAlbum(album);
  // Joins the two counts as text, so "00" means that the review went together with the album.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblAlbums) || (SELECT COUNT(*) FROM tblAlbumReview)")),
            "00");

  // A category with two styles; genres on the category and on both styles.
  Main->Execute(QStringLiteral("DELETE FROM tblGenres"));
  // Both tables are emptied so that the full listings at the end hold only what is added here.
  Main->Execute(QStringLiteral("DELETE FROM tblGenreStyles"));
  const int category = Mib->Genres().AddGenreCategory(QStringLiteral("Electronic"));
  const int house = Mib->Genres().AddGenreStyle(category, QStringLiteral("House"));
  const int techno = Mib->Genres().AddGenreStyle(category, QStringLiteral("Techno"));
  const int other = Mib->Genres().AddGenreCategory(QStringLiteral("Other"));
  // Electro and Loose are assigned to a category's own id, which the same column accepts, because
  // categories and styles share tblGenreStyles.
  for (const auto &[genre, style] :
       {std::pair{QStringLiteral("Deep House"), house}, std::pair{QStringLiteral("Detroit"), techno},
        std::pair{QStringLiteral("Electro"), category}, std::pair{QStringLiteral("Loose"), other}})
    Main->Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id=? WHERE Genre_ID=?"),
                  {style, Mib->Genres().GetGenreID(genre)});
  QString style, parent;
  Mib->Genres().GetGenreStyleAndCategory(QStringLiteral("Deep House"), style, parent);
  EXPECT_EQ(style + QLatin1Char('/') + parent, "House/Electronic");
  Mib->Genres().GetGenreStyleAndCategory(QStringLiteral("Loose"), style, parent);
  // A genre attached directly to a category yields neither a style nor a category name.
  EXPECT_EQ(style + QLatin1Char('/') + parent, "/");
  Mib->Genres().DeleteGenreCategory(category);
  // Deleting the category also detaches the genres of its styles House and Techno; only Loose,
  // which belongs to the other category, keeps its link.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT GenreName, IFNULL(genre_style_id, 'NULL') FROM tblGenres ORDER BY 1")),
            QStringLiteral("Deep House|NULL\nDetroit|NULL\nElectro|NULL\nLoose|%1").arg(other));
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT genre_style_name FROM tblGenreStyles")), "Other");
}

TEST_F(MIBDataModuleTest, HistoryTotals)
{
  Seed();
  THistoryTotals totals;
  Mib->GetHistoryTotals(QString(), {}, totals);
  EXPECT_EQ(totals.Artists, 3);
  EXPECT_EQ(totals.Tracks, 3);
  EXPECT_EQ(totals.Plays, 4);
  // The condition becomes part of the query and its values are bound in order. The totals are
  // replaced, not added up: Kano has 2 of the 4 plays.
  Mib->GetHistoryTotals(QStringLiteral("tblDetail.artist=?"), {QStringLiteral("Kano")}, totals);
  EXPECT_EQ(totals.Plays, 2);
}

} // namespace
