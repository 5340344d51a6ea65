// The information browser's history: moving back and forward, dropping what lies ahead, replays
// that add nothing, and the captions of its entries.

#include "InfoBrowserFixture.h"
#include "NativeTexts.h"

#include "core/app/L2GlobalUnit.h"
#include "infobrowser/view/MIBHistoryUnit.h"

namespace {

QStringList values(const TMIBHistory &History)
{
  QStringList result;
  for (int i = 0; i < History.Count(); ++i)
    result << History.Items(i).Value();
  return result;
}

TEST(MIBHistory, MovesBackAndForwardAndDropsWhatLiesAheadOfANewPage)
{
  TMIBHistory history;
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());
  EXPECT_EQ(history.Current(), nullptr);
  EXPECT_EQ(history.Index(), -1);
  // Moving in an empty history is allowed and leaves the index at -1.
  history.Back();
  history.Forward();
  EXPECT_EQ(history.Index(), -1);

  history.Add(1, "A", -1);
  history.Add(2, "B", -1);
  history.Add(7, "C", 255);
  EXPECT_EQ(history.Index(), 2);
  EXPECT_TRUE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());
  // From index 2 the first two steps reach 0 and the third stays there.
  history.Back();
  history.Back();
  history.Back();
  EXPECT_EQ(history.Index(), 0);
  EXPECT_FALSE(history.CanGoBack());
  history.Forward();
  EXPECT_EQ(history.Index(), 1);
  EXPECT_EQ(history.Current()->Value(), "B");

  // Back leads from B to A at index 0. Adding D then drops B and C, which lay ahead, and makes D
  // current at index 1.
  history.Back();
  history.Add(3, "D", -1);
  EXPECT_EQ(values(history), QStringList({"A", "D"}));
  EXPECT_EQ(history.Index(), 1);
  EXPECT_EQ(history.Current()->PageKind(), 3);

  // The flag swallows exactly one Add and clears itself, so the same page is added when it comes a
  // second time.
  history.SetReplaying(true);
  history.Add(4, "E", -1);
  EXPECT_EQ(values(history), QStringList({"A", "D"}));
  EXPECT_FALSE(history.Replaying());
  history.Add(4, "E", -1);
  EXPECT_EQ(values(history), QStringList({"A", "D", "E"}));

  history.Clear();
  EXPECT_EQ(history.Count(), 0);
  EXPECT_EQ(history.Current(), nullptr);
}

class MIBHistoryCaption : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before the database is touched.
    if (IsSkipped())
      return;
    Seed();
    TNativeTexts::Install();
    // The global object is made once and stays for later tests; only its data module changes with
    // each test. TearDown takes the module out again before the fixture goes, so no pointer to it
    // is left behind.
    if (!L2Global())
      CreateL2Global({});
    L2Global()->SetMIBDataModule(Mib.get());
  }
  void TearDown() override
  {
    if (L2Global())
      L2Global()->SetMIBDataModule(nullptr);
    InfoBrowserFixture::TearDown();
  }
  // Before is what the text holds on entry, which shows whether GetCaption writes to it at all.
  static QString caption(quint8 Kind, const QString &Value, const QString &Before = QString())
  {
    QString text = Before;
    TMIBHistoryItem(Kind, Value, -1).GetCaption(text);
    return text;
  }
};

TEST_F(MIBHistoryCaption, NamesTheArtistAlbumOrValueOfThePage)
{
  // Id and name come from the first album in the database, so no fixed id is assumed. The name is
  // everything after the first bar and stays whole even if it contains one.
  const QString album = Sqlite3("SELECT Album_ID || '|' || AlbumName FROM tblAlbums ORDER BY Album_ID LIMIT 1");
  const QString albumId = album.section('|', 0, 0);
  // The literal is split because the "e" would otherwise be read as part of the hex escape.
  EXPECT_EQ(caption(1, "id_4"), QString::fromUtf8("Artist: Ren\xc3\xa9"
                                                  "e"));
  EXPECT_EQ(caption(1, "Stefano"), "Artist: Stefano");
  EXPECT_EQ(caption(2, albumId), "Album: " + album.section('|', 1));
  // An album value that is no id leaves the name empty but keeps the label.
  EXPECT_EQ(caption(2, "x"), "Album: ");
  EXPECT_EQ(caption(11, "17"), "Genre style: 17");
  EXPECT_EQ(caption(3, "50% Rock"), "Genre: 50% Rock");
  EXPECT_EQ(caption(9, ""), "Start page");
  // This kind has no caption of its own, so the text passed in remains.
  EXPECT_EQ(caption(31, "", "kept"), "kept");
}

} // namespace
