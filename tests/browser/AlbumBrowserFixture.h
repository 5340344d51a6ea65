/*
 * Adds albums to the library fixture, fixes the settings the list depends on, and opens an album
 * browser whose content can be read back as text. SetUp prepares data and settings only; the album
 * list is loaded in MakeBrowser, so rows written after that call need another load to show. A
 * recorder listens to the browser events from SetUp on, and TakeLoads returns and forgets the
 * track list conditions, so a check sees only what was sent since the last call. The browser works
 * on the fixture's AlbumView and collection and is therefore deleted before they go.
 */
#pragma once

// The album browser over the music-library fixture collection (both engines), with albums added
// for the natural order, a find, an album without tracks and a lent-out album.

#include "MusicLibraryFixture.h"

#include "browser/album/AlbumBrowserFrameUnit.h"
#include "browser/album/AlbumFilterFrameUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "browser/album/DBAlbumItemUnit.h"

#include <QAction>
#include <QApplication>

// Every browser event with its value as text.
class TAlbumEvents : public ILumoraEventListener
{
public:
  // The manager removes a listener by this name, so it must differ from the names of other
  // listeners registered at the same time.
  QString GetListenerName() const override { return QStringLiteral("album-events"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    Codes << Code;
    // The value of event 127 may be a condition object or plain text. A string is kept as it is,
    // even if it could be converted into a condition.
    if (Code == 127)
      Loads << (Value.canConvert<TSqlCondition>() && Value.typeId() != QMetaType::QString
                    ? Value.value<TSqlCondition>().Text()
                    : Value.toString());
  }
  QList<int> Codes;
  QStringList Loads;
};

class AlbumBrowserFixture : public MusicLibraryFixture
{
protected:
  void SetUp() override
  {
    MusicLibraryFixture::SetUp();
    // A skip inside the base SetUp returns from that method only. Without this check the code
    // below would run on a collection that was not set up.
    if (IsSkipped())
      return;
    const QDateTime june(QDate(2003, 6, 15), QTime(12, 0));
    const TTrack more[] = {
        {"/music/Blue", "deep.mp3", "Coral Reef", "Deep BLUE Sea", "Wave", "Ambient", 0, 1, 2, 2001, june},
        {"/music/Numbers", "a2.mp3", "Nova Sky", "Album 2", "Two", "Pop", 0, 1, 8, 2002, june},
        {"/music/Numbers", "a10.mp3", "Nova Sky", "Album 10", "Ten", "Pop", 0, 1, 8, 2002, june},
    };
    for (const TTrack &track : more)
      Ids << AddFixtureTrack(track, VolumeId);
    Insert("INSERT INTO tblAlbums (AlbumName, AlbumArtist, TotalItems) VALUES ('Empty Shell', 'Nobody', 0)", {},
           "tblAlbums");
    // Counts the real tracks of each album, so "Empty Shell" stays at 0. The sort text becomes the
    // plain album name, which tests then change for single albums.
    Main->Execute("UPDATE tblAlbums SET TotalItems = (SELECT COUNT(*) FROM tblDetail WHERE tblDetail.Album_ID = "
                  "tblAlbums.Album_ID), "
                  "AlbumSortorder = AlbumName");
    Main->Execute("UPDATE tblAlbums SET AvgRating = 255, AddedDate = ? WHERE AlbumName = 'Arrival'",
                  {QDateTime(QDate(2004, 2, 1), QTime(9, 0))});
    Main->Execute("UPDATE tblAlbums SET AddedDate = ? WHERE AlbumName <> 'Arrival'",
                  {QDateTime(QDate(2003, 11, 20), QTime(18, 0))});
    // Must follow the update before it, which also covers "Help" and would overwrite this date.
    Main->Execute("UPDATE tblAlbums SET AddedDate = ? WHERE AlbumName = 'Help'",
                  {QDateTime(QDate(2010, 1, 5), QTime(8, 0))});
    // The loan date is a count of days from 30 December 1899, so 40000 is 6 July 2009.
    Main->Execute("UPDATE tblAlbums SET LendOutDate = 40000, LendOutTo = 'Kim' WHERE AlbumName = 'Live'");
    // Fixed values for sorting, template and filters keep settings from elsewhere from changing
    // which albums are listed or in what order.
    Settings().SetAlbumBrowserUseXPSorting(2);
    Settings().SetUseXPSorting(2);
    Settings().SetActiveAlbumBrowserTemplate(QString());
    Settings().SetAVRTPicturesFilter(QString());
    Settings().SetAVRatingFilter(QString());
    Settings().SetUseABFilterOnFilelists(true);
    Settings().SetPicSize(96);
    TLumoraSession::GetSession()->SetAlbumBrowserUseXPSorting(true);
    AlbumView.SetCollection(Lumora.get());
    TLumoraBrowserEventManager::Get()->AddListener(&Recorder);
  }
  void TearDown() override
  {
    // The browser holds pointers to AlbumView and the collection, so it goes first. The recorder
    // is a member and must be off the manager's list before the fixture is destroyed.
    delete Browser;
    Browser = nullptr;
    if (TLumoraBrowserEventManager::Get())
      TLumoraBrowserEventManager::Get()->RemoveListener(Recorder.GetListenerName());
    MusicLibraryFixture::TearDown();
  }
  static TRegLumora &Settings() { return L2Global()->Settings(); }

  int AlbumOf(const QString &Name)
  {
    return Value("SELECT Album_ID FROM tblAlbums WHERE AlbumName = ?", {Name}).toInt();
  }
  TAlbumBrowserViewFrame &MakeBrowser()
  {
    TAlbumBrowserViewFrame::TServices services;
    services.Collection = Lumora.get();
    services.AlbumView = &AlbumView;
    // FindText is read when the find runs, so a test may set it after MakeBrowser.
    services.AskFind = [this](bool, QString &Text, bool &FromStart, bool &Forward) {
      Text = FindText;
      FromStart = true;
      Forward = true;
      return true;
    };
    Browser = TLumoraAbstractBrowserSubViewFrame::CreateAndRegister<TAlbumBrowserViewFrame>(true, services);
    Browser->resize(420, 700);
    Browser->ListLoader().LoadAlbumList();
    return *Browser;
  }
  // The album names of the tree: a flat tree's albums, or "header: album, album" per group.
  QString Tree() const
  {
    // Two albums under the caption "Pop" give "Pop (2): Album 2, Album 10", and the parts are
    // joined with " | ". Only one level below a header is read.
    QStringList lines;
    for (const auto &root : Browser->Model()->Roots()) {
      if (root->Kind == TAlbumNode::nkAlbum) {
        lines << AlbumView.Album(root->AlbumIndex)->AlbumName;
        continue;
      }
      QStringList names;
      for (const auto &child : root->Children)
        names << AlbumView.Album(child->AlbumIndex)->AlbumName;
      lines << TAlbumBrowserHelper::GroupCaption(root->Caption) + QStringLiteral(" (%1): ").arg(root->Children.size()) +
                   names.join(", ");
    }
    return lines.join(" | ");
  }
  std::string TreeText() const { return Tree().toStdString(); }
  QStringList ListedNames() const
  {
    QStringList names;
    for (int i = 0; i < AlbumView.Count(); ++i)
      names << AlbumView.Album(i)->AlbumName;
    return names;
  }
  void Group(const QString &Grouping, bool Ascending = true)
  {
    // Starts from the default template and changes the grouping alone. Applying the file is
    // followed by a new load, so the tree shows the groups when this returns.
    TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplate::Defaults();
    record.Grouping = Grouping;
    record.GroupingAscending = Ascending;
    const QString file = Folder + QStringLiteral("/group.xml");
    TAlbumBrowserTemplate::SaveToFile(file, QStringLiteral("Group"), record);
    Browser->ApplyTemplate(file);
    Browser->ListLoader().LoadAlbumList();
  }
  // The condition texts of the browser events 127 sent so far, and forgets them.
  QStringList TakeLoads()
  {
    QStringList loads = Recorder.Loads;
    Recorder.Loads.clear();
    return loads;
  }

  TAlbumViewDataModule AlbumView;
  TAlbumBrowserViewFrame *Browser = nullptr;
  QString FindText;
  TAlbumEvents Recorder;
};
