/*
 * Drives the form that moves a volume's tracks from one folder to another, through its setters and
 * Apply and without showing it. The fixture gives the volume a single root, Source, and creates
 * Destination on disk. The tests then add tracks, set both folders, apply, and read paths, volumes
 * and roots back from the database. Which volume receives the tracks depends on whether a root
 * already covers the destination.
 */
#include "ManagementUiFixture.h"

#include "core/events/LumoraEventManagersUnit.h"
#include "management/collection/RemapPathFormUnit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TCodeRecorder : public ILumoraEventListener
{
public:
  QString GetListenerName() const override { return QStringLiteral("codes"); }
  // Keeps the codes in order of arrival, so a test can check how many events came as well as
  // which.
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override { Codes << Code; }
  QList<int> Codes;
};

class RemapPathTest : public ManagementUiFixture
{
protected:
  void SetUp() override
  {
    // The base comes first: it provides the database and the VolumeId used below.
    ManagementUiFixture::SetUp();
    TLumoraBrowserEventManager::Create();
    TLumoraBrowserEventManager::Get()->AddListener(&Recorder);
    ASSERT_TRUE(Scratch.isValid());
    Source = Scratch.path() + QStringLiteral("/music");
    Destination = Scratch.path() + QStringLiteral("/mnt/music");
    ASSERT_TRUE(QDir().mkpath(Destination));
    // Roots the base fixture may have made would affect which volume covers a folder; after this
    // Source is the only one.
    Lumora->DBEConnection().Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
    Lumora->AddVolumePath(VolumeId, Source);
  }
  void TearDown() override
  {
    // The event manager goes before the base is taken down, and while Recorder, a member, still
    // exists.
    TLumoraBrowserEventManager::Free();
    ManagementUiFixture::TearDown();
  }
  QString PathOf(const QString &Name)
  {
    return Value(QStringLiteral("SELECT path FROM tblDetail WHERE filename = ?"), {Name}).toString();
  }
  // Count returns the first value of the query as a number, here an ID and not a count.
  int VolumeOf(const QString &Name)
  {
    return Count(QStringLiteral("SELECT Volume_ID FROM tblDetail WHERE filename = ?"), {Name});
  }

  QTemporaryDir Scratch;
  QString Source, Destination;
  TCodeRecorder Recorder;
};

} // namespace

TEST_F(RemapPathTest, OkWaitsForASourceAndADestinationThatExists)
{
  TRemapPathForm form(*Lumora);
  EXPECT_FALSE(form.OkButton()->isEnabled());
  form.SetDestination(Destination);
  EXPECT_FALSE(form.OkButton()->isEnabled()) << "no source";
  form.SetSource(Source + QLatin1Char('/'));
  EXPECT_EQ(form.SourceEdit()->text(), Source) << "shown without the closing slash";
  EXPECT_TRUE(form.OkButton()->isEnabled());
  const QString status = form.StatusLabel()->text();
  // This folder is never created, so OK must be disabled again although a source is set.
  form.SetDestination(Scratch.path() + QStringLiteral("/gone"));
  EXPECT_FALSE(form.OkButton()->isEnabled());
  EXPECT_EQ(form.StatusLabel()->text(), status) << "the status keeps its last text";
}

TEST_F(RemapPathTest, OnlyTheLeadingFolderMovesInExactCaseAndTheTracksTakeTheTargetVolume)
{
  const QString upper = Scratch.path() + QStringLiteral("/Music/Rock");
  // The sibling "/music2/x" begins with the same letters as the source but is another folder. The
  // repeat row holds the source path twice, and only the leading one may change.
  const struct
  {
    const char *Name;
    QString Stored, Expected;
  } rows[] = {
      {"rock.mp3", Source + "/Rock", Destination + "/Rock"},
      {"top.mp3", Source, Destination},
      {"sibling.mp3", Source + "2/x", Source + "2/x"},
      {"case.mp3", upper, upper},
      {"repeat.mp3", Source + "/x" + Source + "/y", Destination + "/x" + Source + "/y"},
  };
  for (const auto &row : rows)
    AddTrackOn(VolumeId, row.Stored, QString::fromLatin1(row.Name));
  TRemapPathForm form(*Lumora);
  form.SetSource(Source);
  form.SetDestination(Destination);
  ASSERT_TRUE(form.OkButton()->isEnabled());
  EXPECT_EQ(form.TargetVolume(), VolumeId) << "no volume covers the destination: the source's volume";
  form.Apply();
  for (const auto &row : rows)
    EXPECT_EQ(PathOf(QString::fromLatin1(row.Name)), row.Expected) << row.Name;
  EXPECT_EQ(VolumeOfRoot(Destination), VolumeId);
  // One event for the whole remap, not one per track.
  EXPECT_EQ(Recorder.Codes, QList<int>{83});
}

TEST_F(RemapPathTest, ADestinationAnotherVolumeCoversTakesTheTracksIntoThatVolume)
{
  const int other = Lumora->AddVolume(LibraryId, QStringLiteral("Mounted"), 1);
  Lumora->AddVolumePath(other, Destination);
  AddTrackOn(VolumeId, Source + "/Jazz", QStringLiteral("jazz.mp3"));
  // Lies on the source's volume but outside the source folder, so neither its path nor its volume
  // may change.
  AddTrackOn(VolumeId, Scratch.path() + "/elsewhere", QStringLiteral("stay.mp3"));
  TRemapPathForm form(*Lumora);
  form.SetSource(Source);
  form.SetDestination(Destination);
  EXPECT_EQ(form.TargetVolume(), other);
  EXPECT_TRUE(form.OkButton()->isEnabled());
  form.Apply();
  EXPECT_EQ(PathOf(QStringLiteral("jazz.mp3")), Destination + "/Jazz");
  EXPECT_EQ(VolumeOf(QStringLiteral("jazz.mp3")), other);
  EXPECT_EQ(VolumeOf(QStringLiteral("stay.mp3")), VolumeId);
  EXPECT_EQ(VolumeOfRoot(Destination), other);
}

TEST_F(RemapPathTest, ADestinationBelowARootOfAVolumeJoinsThatVolumeUnderTheRootItHas)
{
  const int other = Lumora->AddVolume(LibraryId, QStringLiteral("Mounted"), 1);
  // The parent of Destination, so the volume covers the destination without having it as a root.
  const QString mount = Scratch.path() + QStringLiteral("/mnt");
  Lumora->AddVolumePath(other, mount);
  AddTrackOn(VolumeId, Source + "/Jazz", QStringLiteral("jazz.mp3"));
  TRemapPathForm form(*Lumora);
  form.SetSource(Source);
  form.SetDestination(Destination);
  EXPECT_EQ(form.TargetVolume(), other);
  form.Apply();
  EXPECT_EQ(PathOf(QStringLiteral("jazz.mp3")), Destination + "/Jazz");
  EXPECT_EQ(VolumeOf(QStringLiteral("jazz.mp3")), other);
  // The root that covers the destination already holds the tracks: no second, nested root.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblVolumePaths WHERE volume_id = ?"), {other}), 1);
  EXPECT_EQ(VolumeOfRoot(mount), other);
}
