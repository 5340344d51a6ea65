// The artist browser over the fixture collection: the focus that survives a refresh.

#include "MusicLibraryFixture.h"

#include "browser/artist/ArtistBrowserFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"

#include <QTreeView>

#include <gtest/gtest.h>

namespace ArtistBrowserViewTest_cpp {

class ArtistBrowserView : public MusicLibraryFixture
{
protected:
  void TearDown() override
  {
    delete Browser;
    MusicLibraryFixture::TearDown();
  }
  TArtistBrowserFrame &MakeBrowser()
  {
    Artists.SetCollection(Lumora.get());
    Browser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TArtistBrowserFrame>(true, TArtistBrowserFrame::TServices{Lumora.get(), &Artists});
    Browser->LoadArtistList();
    return *Browser;
  }
  QString Focused() const
  {
    const TArtistNode *node = Browser->Model()->Node(Browser->Tree()->currentIndex());
    return node ? Artists.Artist(node->Index)->ArtistName : QString();
  }
  void Focus(const QString &Name) { Browser->Tree()->setCurrentIndex(Browser->Model()->index(Artists.IndexOfArtistName(Name), 0)); }
  // Takes an artist off the list: its tracks become sub-tracks.
  void Hide(const QString &Name)
  {
    Main->Execute("UPDATE tblDetail SET Parent_Detail_ID = ? WHERE artist = ?", {Ids[0], Name});
  }
  TArtistViewDataModule Artists;
  TArtistBrowserFrame *Browser = nullptr;
};

TEST_P(ArtistBrowserView, ARefreshFocusesTheNextArtistElseThePreviousOneEvenTheFirst)
{
  MakeBrowser();
  ASSERT_EQ(Artists.Count(), 3); // ABBA, Beatles, The Cure
  Focus("Beatles");
  Hide("Beatles");
  Browser->LoadArtistList();
  EXPECT_EQ(Focused().toStdString(), "The Cure") << "the one that followed";
  Hide("The Cure");
  Browser->LoadArtistList();
  EXPECT_EQ(Focused().toStdString(), "ABBA") << "the one before it, the first artist";
}

INSTANTIATE_TEST_SUITE_P(Engines, ArtistBrowserView, ::testing::Values(TAdoEngine::SQLite));

} // namespace ArtistBrowserViewTest_cpp
