// The album item's texts and its album XML for the summary view.

#include "AlbumBrowserFixture.h"

#include "TestEnvironment.h"
#include "core/seams/CoreSeams.h"
#include "platform/Locale.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace AlbumXMLTest_cpp {

// The installed language with every release-type name replaced, as a translation may name them.
class TReleaseTypeLanguage : public IL2TranslationEngine
{
public:
  // Keeps a reference to the wrapped language and does not own it, so that language must outlive
  // this object.
  TReleaseTypeLanguage(IL2TranslationEngine &Language, QString Name) : FLanguage(Language), FName(std::move(Name)) {}
  void LoadTranslation(const QString &Native, const QString &Language) override
  {
    FLanguage.LoadTranslation(Native, Language);
  }
  bool Loaded() const override { return FLanguage.Loaded(); }
  // The name can be asked for by index here or by position in GetCategoryItem. Both are replaced,
  // so the test does not depend on which one the caller uses; the count stays that of the wrapped
  // language.
  QString GetCategoryString(const QString &Category, int Index) const override
  {
    return Category == QLatin1String("Release Types") ? FName : FLanguage.GetCategoryString(Category, Index);
  }
  int GetCategoryCount(const QString &Category) const override { return FLanguage.GetCategoryCount(Category); }
  QString GetCategoryItem(const QString &Category, int Position) const override
  {
    return Category == QLatin1String("Release Types") ? FName : FLanguage.GetCategoryItem(Category, Position);
  }

private:
  IL2TranslationEngine &FLanguage;
  QString FName;
};

class AlbumXML : public AlbumBrowserFixture
{
protected:
  // Loads the albums anew so that rows just changed by SQL are seen, and returns a copy, which
  // stays valid when the view loads again. An unknown name fails the test and gives an empty item
  // instead of a null access.
  TDBAlbumItem Item(const QString &Name)
  {
    AlbumView.LoadAlbums({}, QString());
    const TDBAlbumItem *item = AlbumView.Album(AlbumView.IndexOfAlbum(AlbumOf(Name)));
    EXPECT_TRUE(item) << Name.toStdString();
    return item ? *item : TDBAlbumItem();
  }
  bool WellFormed(const QString &XML) { return XmlWellFormed(Folder + "/album.xml", XML); }
};

TEST_P(AlbumXML, TheAlbumXMLHoldsTheFieldsInOrderAndIsWellFormed)
{
  const int album = AlbumOf("Arrival");
  // The length is in seconds: 3725 is 62 minutes and 5 seconds, shown as "62:05" in the item's
  // text and as "01:02:05" in the XML. The path holds an apostrophe and a backslash, which need
  // escaping.
  Main->Execute("UPDATE tblAlbums SET TotalLength = 3725, TotalSize = 12, Releasetype = 2, AlbumPicturePath = ? WHERE "
                "Album_ID = ?",
                {QString("/pics/it's\\here.jpg"), album});
  // The review contains "]]>", which would end a CDATA section too early if it were written as it
  // is.
  Main->Execute("INSERT INTO tblAlbumReview (Album_id, AlbumReview) VALUES (?, ?)",
                {album, QString("Great ]]> & <b>bold</b>")});
  TDBAlbumItem item = Item("Arrival");
  EXPECT_EQ(item.GetFieldText(10).toStdString(), "62:05");
  EXPECT_EQ(item.GetCaption().toStdString(), "Arrival");
  EXPECT_TRUE(item.LendOutDateText.isEmpty());
  EXPECT_EQ(item.GetFieldText(6).toStdString(), "N/A");
  QString xml;
  item.GetAlbumXML("summary_", xml, AlbumView);
  EXPECT_TRUE(xml.endsWith("</album>\r\n"));
  QStringList order;
  // Collects the field names in document order, so a missing, extra or moved field changes the
  // joined text.
  static const QRegularExpression field(QStringLiteral("<field name=\"([a-z-]+)\""));
  for (auto match = field.globalMatch(xml); match.hasNext();)
    order << match.next().captured(1);
  EXPECT_EQ(order.join(",").toStdString(),
            "artist,items,size,length,picture,rating,release-type,release-type-text,total-cds,"
            "release-year,sort-order,subtitle,publisher,thumb-size,part-of-series,review");
  EXPECT_TRUE(xml.contains("<field name=\"length\" content=\"01:02:05\"/>"));
  EXPECT_TRUE(xml.contains("<field name=\"rating\" content=\"rating10\"/>"));
  EXPECT_TRUE(xml.contains("<field name=\"release-type\" content=\"rt2\"/>"));
  // Beyond the C++ escapes, the path it's\here.jpg is expected as it\'s\\here.jpg: a backslash is
  // put before the apostrophe and before the backslash.
  EXPECT_TRUE(xml.contains("<![CDATA[/pics/it\\'s\\\\here.jpg]]>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<genre name=\"Rock\"/>"));
  EXPECT_TRUE(xml.contains("<CDS>") && xml.contains("<Title>Dancing Queen</Title>"));
  // Not lent out: no loan date at all; no picture: no picture file.
  EXPECT_FALSE(xml.contains("lend-out-date"));
  EXPECT_FALSE(xml.contains("album-picture-filename"));
  EXPECT_TRUE(WellFormed(xml));
}

TEST_P(AlbumXML, ALentOutAlbumWithAPictureNamesItsLoanAndItsSummaryPicture)
{
  // Zero is the special case of both columns: the rating is written as "-1" and the release type
  // as a bare "0", without the "rt" seen with type 2.
  Main->Execute("UPDATE tblAlbums SET AvgRating = 0, Releasetype = 0 WHERE AlbumName = 'Live'");
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  picture.save(Folder + "/cover.png");
  ASSERT_TRUE(AlbumView.SetAlbumPictureFromFile(*Main, Folder + "/cover.png", AlbumOf("Live"), true));
  TDBAlbumItem item = Item("Live");
  // The loan date is stored as a number of days counted from 30 December 1899, here 40000.
  EXPECT_EQ(item.LendOutDateText.toStdString(),
            QDate(1899, 12, 30).addDays(40000).toString(LumoraLocale::ShortDateFormat()).toStdString());
  EXPECT_EQ(item.GetFieldText(6).toStdString(), (item.LendOutDateText + " (Kim)").toStdString());
  QString xml;
  item.GetAlbumXML("summary_", xml, AlbumView);
  EXPECT_TRUE(xml.contains("<field name=\"rating\" content=\"-1\"/>"));
  EXPECT_TRUE(xml.contains("<field name=\"release-type\" content=\"0\"/>"));
  EXPECT_TRUE(xml.contains("<field name=\"lend-out-to\" content=\"Kim\"/>"));
  EXPECT_TRUE(xml.contains("lend-out-date"));
  // Takes the path out of the XML, to check that the prefix given to GetAlbumXML begins the file
  // name and that the file was really written.
  static const QRegularExpression file(QStringLiteral("album-picture-filename\" content=\"([^\"]+)\""));
  const QString summary = file.match(xml).captured(1);
  EXPECT_TRUE(QFileInfo(summary).fileName().startsWith("summary_")) << summary.toStdString();
  EXPECT_TRUE(QFile::exists(summary));
  EXPECT_TRUE(WellFormed(xml));
}

TEST_P(AlbumXML, AReleaseTypeNameWithMarkupCharactersIsEncoded)
{
  Main->Execute("UPDATE tblAlbums SET Releasetype = 2 WHERE AlbumName = 'Arrival'");
  TDBAlbumItem item = Item("Arrival");
  // The services are global, so the installed set is kept and put back. This must happen before
  // the local language object is destroyed, and no ASSERT stands in between that could leave the
  // test early.
  const TL2UiServices installed = InstalledL2UiServices();
  TReleaseTypeLanguage language(L2TranslationEngine(), QStringLiteral("Live & <Demo> \"B\""));
  TL2UiServices services = installed;
  services.TranslationEngine = &language;
  InstallL2UiServices(services);
  QString xml;
  item.GetAlbumXML("summary_", xml, AlbumView);
  InstallL2UiServices(installed);
  // The name goes into an attribute, so the quotes are encoded too, along with "&", "<" and ">".
  EXPECT_TRUE(xml.contains("content=\"Live &amp; &lt;Demo&gt; &quot;B&quot;\"")) << xml.toStdString();
  EXPECT_TRUE(WellFormed(xml));
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumXML, ::testing::Values(TAdoEngine::SQLite));

} // namespace AlbumXMLTest_cpp
