// The artist filter panel: its picture and biography pairs, their order behind the base
// condition, and their state kept in the settings.

#include "MusicLibraryFixture.h"

#include "browser/artist/ArtistFilterFrameUnit.h"
#include "browser/artist/ArtistViewDataModuleUnit.h"
#include "browser/filters/VXADropDownTreeUnit.h"
#include "core/settings/RegLumoraUnit.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ArtistFilterTest_cpp {

// Drives the artist filter panel as a user would, ticking its picture and biography items and
// comparing the SQL text it builds. That condition then goes through the artist list to prove it
// picks the right rows. State is saved by one panel and read back by a fresh one, so it can only
// travel through the settings.
class ArtistFilter : public MusicLibraryFixture
{
protected:
  // The connection is handed over as a callback that captures the fixture, so a panel must not
  // outlive the test that made it.
  std::unique_ptr<TArtistFilterFrame> MakePanel()
  {
    auto panel = std::make_unique<TArtistFilterFrame>();
    panel->SetConnection([this] { return &*Main; });
    panel->LoadVolumes();
    return panel;
  }
};

TEST_P(ArtistFilter, ThePairsDecideAloneAndFollowTheBaseCondition)
{
  auto panel = MakePanel();
  EXPECT_TRUE(panel->GetFilterSQL().IsEmpty());
  panel->NoPicturesAction()->setChecked(true);
  EXPECT_EQ(panel->GetFilterSQL().Text().toStdString(), "(tblArtists.HasPicture is null)");
  // Ticking the opposite item does not clear the first one, and a full pair restricts nothing,
  // just like an empty pair.
  panel->PicturesAction()->setChecked(true);
  EXPECT_TRUE(panel->GetFilterSQL().IsEmpty()) << "both picture items: all artists";
  panel->NoPicturesAction()->setChecked(false);
  panel->BiographyAction()->setChecked(true);
  panel->TreeCombo()->SetCheckedVolumes(QString::number(VolumeId));
  const QString base = panel->TreeCombo()->GetVolumeFilterSQL();
  ASSERT_FALSE(base.isEmpty());
  EXPECT_EQ(panel->GetFilterSQL().Text(), base + " AND (tblArtists.HasPicture = 1) AND (tblArtists.HasBiography = 1)");
  // Passing true drops the picture pair and keeps the base and biography conditions.
  EXPECT_EQ(panel->GetFilterSQL(true).Text(), base + " AND (tblArtists.HasBiography = 1)");

  // The condition lists the right artists.
  panel->TreeCombo()->SetCheckedVolumes(QString());
  panel->PicturesAction()->setChecked(false);
  panel->BiographyAction()->setChecked(false);
  panel->NoPicturesAction()->setChecked(true);
  Main->Execute("UPDATE tblArtists SET HasPicture = 1 WHERE ArtistName = 'Beatles'");
  TArtistViewDataModule artists;
  artists.SetCollection(Lumora.get());
  // Beatles now has a picture, so of the three listed artists two remain.
  artists.LoadArtists(TArtistViewDataModule::ArtistLevelCondition(panel->GetFilterSQL()));
  EXPECT_EQ(artists.Count(), 2);
  EXPECT_EQ(artists.IndexOfArtistName("Beatles"), -1);
}

TEST_P(ArtistFilter, EveryClickAppliesAndTheStateComesBack)
{
  auto panel = MakePanel();
  int applied = 0;
  QObject::connect(panel->ApplyButton(), &QPushButton::clicked, [&applied] { ++applied; });
  for (QAction *item :
       {panel->PicturesAction(), panel->NoPicturesAction(), panel->BiographyAction(), panel->NoBiographyAction()})
    item->trigger();
  EXPECT_EQ(applied, 4);
  // All four items are ticked by now, so these two clicks untick theirs and leave 1, 0, 0, 1.
  panel->NoPicturesAction()->trigger();
  panel->BiographyAction()->trigger();
  panel->SaveFilter("ArtistBrowser.xml");
  EXPECT_EQ(panel->ConditionStates().toStdString(), "1\r\n0\r\n0\r\n1");

  auto again = MakePanel();
  again->RestoreFilter();
  EXPECT_EQ(again->ConditionStates().toStdString(), "1\r\n0\r\n0\r\n1");

  // Two stored lines: the picture pair comes back, the biography pair stays unchecked.
  L2Global()->Settings().WriteStringSetting(REG_ROOT + "DBE", "ArtistBrowser Picture Filter", "0\r\n1");
  auto third = MakePanel();
  third->RestoreFilter();
  EXPECT_EQ(third->ConditionStates().toStdString(), "0\r\n1\r\n0\r\n0");
}

// No name generator is given, so the tests carry the parameter's index as suffix.
INSTANTIATE_TEST_SUITE_P(Engines, ArtistFilter, ::testing::Values(TAdoEngine::SQLite));

} // namespace ArtistFilterTest_cpp
