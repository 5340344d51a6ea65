#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;
class TActionDataModule;
class TLumoraSession;

// The automation object: other programs of the same user drive the running application over the
// session bus, at /LumoraController under the name com.tessolvane.Lumorastudio (interface
// com.tessolvane.Lumorastudio.ILumoraController, resources/dbus/). Each method turns its arguments
// into an application event, a browser event or a run of one of the action module's actions; a
// failure inside a method becomes the call's error reply. Calls arrive on the main thread. The
// object keeps no state. An argument that names nothing the program has (an id that is not in
// the collection or no number, a file that is not there or not named in full) is refused with an
// InvalidArgs error reply and a journal line: no window opens for it. A call that opens a window
// (an editor, a wizard, the analyser) is answered before the window opens, and refused with a
// com.tessolvane.Lumorastudio.Error.WindowOpen error while another window holds the program's
// input, so that no call waits for a person.
class TLumoraController : public QObject, protected QDBusContext
{
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.tessolvane.Lumorastudio.ILumoraController")

public:
  static inline const QString kServiceName = QStringLiteral("com.tessolvane.Lumorastudio");
  static inline const QString kObjectPath = QStringLiteral("/LumoraController");
  // The section names of the information pages whose collapsed state the pages store.
  static const QStringList &CollapsiblePanelNames();

  TLumoraController(QWidget &MainWindow, TActionDataModule &Actions, QObject *Parent = nullptr);
  ~TLumoraController() override;

  // Puts the object on Bus and takes the service name (leaving the bus it was on); false
  // (journalled) when the bus refuses.
  bool Register(QDBusConnection Bus = QDBusConnection::sessionBus());

  // How pictures and folders are opened with the desktop's programs; tests record instead.
  using TOpener = std::function<bool(const QUrl &Url)>;
  static void SetOpener(TOpener Opener);

public slots:
  Q_SCRIPTABLE void ShowAlbumLink(const QString &AAlbumID);
  Q_SCRIPTABLE void ShowArtist(const QString &AArtist);
  Q_SCRIPTABLE void ShowGenre(const QString &AGenre);
  Q_SCRIPTABLE void ShowYear(const QString &AYear);
  Q_SCRIPTABLE void EditBiography(const QString &AArtist);
  Q_SCRIPTABLE void EditDiscography(const QString &AArtist);
  Q_SCRIPTABLE void ShowLabel(const QString &ALabel);
  Q_SCRIPTABLE void EditLabelProfile(const QString &ALabel);
  Q_SCRIPTABLE void EditGenreDefinition(const QString &AGenre);
  Q_SCRIPTABLE void EditRelations(const QString &AArtist);
  Q_SCRIPTABLE void ShowCountry(const QString &ACountry);
  Q_SCRIPTABLE QString Search(const QString &ASearchString, int ASearchType);
  Q_SCRIPTABLE void PlayAlbum(const QString &AAlbumID);
  Q_SCRIPTABLE void PlayItem(const QString &ADetailID);
  Q_SCRIPTABLE void PlayFileFromOffset(const QString &AFilename, int AOffset);
  Q_SCRIPTABLE void AddFilesWizard();
  Q_SCRIPTABLE void AddCDWizard();
  Q_SCRIPTABLE void RestoreLumora();
  Q_SCRIPTABLE void JumpToPath(const QString &APath);
  Q_SCRIPTABLE void PlaySubtrack(int ASubTrack, const QString &AFilename);
  Q_SCRIPTABLE void EditAlbumReview(int AAlbumID);
  Q_SCRIPTABLE void ShowGenreStyle(const QString &AStyle);
  Q_SCRIPTABLE void EditGenreStyleDefinition(const QString &AStyleID);
  Q_SCRIPTABLE void ShowGenreCategory(const QString &ACategoryID);
  Q_SCRIPTABLE void EditGenreCategoryDefinition(const QString &ACategoryID);
  Q_SCRIPTABLE void ShowPicture(const QString &AFilename);
  Q_SCRIPTABLE void PlaySubtrackItem(int ASubTrack, const QString &ADetailID);
  Q_SCRIPTABLE void ShowStatistics();
  Q_SCRIPTABLE void ShowGenreOverview();
  Q_SCRIPTABLE void ShowAllCountries();
  Q_SCRIPTABLE void ShowAllPublishers();
  Q_SCRIPTABLE void DownloadArtistInfo();
  Q_SCRIPTABLE void EditAlbumTagsTE(int AAlbumID);
  Q_SCRIPTABLE void EnqueueAlbum(const QString &AAlbumID);
  Q_SCRIPTABLE void EditAlbumTagsTESM(const QString &AAlbumID);
  Q_SCRIPTABLE void EnqueueFile(const QString &AFilename);
  Q_SCRIPTABLE void PlayFile(const QString &AFilename);
  Q_SCRIPTABLE void ExploreSourcePath(const QString &APath);
  Q_SCRIPTABLE void ExamineTags(const QString &AFilename);
  Q_SCRIPTABLE void TEEditFile(const QString &AFilename);
  Q_SCRIPTABLE void TESMEditFile(const QString &AFilename);
  Q_SCRIPTABLE void AnalyzeFile(const QString &AFilename);
  Q_SCRIPTABLE void ExploreAlbumFolder(int AAlbumID);
  Q_SCRIPTABLE void SetCollapsedState(const QString &AName, int AState);
  Q_SCRIPTABLE void EnqueueNext(const QString &AFilename);
  Q_SCRIPTABLE void EnqueueAlbumNext(const QString &AAlbumID);
  Q_SCRIPTABLE void EditArtistInfo(int AArtistID);
  Q_SCRIPTABLE void ShowTrack(int ATrackID);

private:
  // Runs a method's body; a failure becomes the error reply of the call.
  void guarded(const char *Method, const std::function<void()> &Body);
  void showInInformationBrowser(quint8 BrowserEvent, const QVariant &Value);
  void runAction(const char *Name);
  void unregister();
  using TNameSetter = void (TLumoraSession::*)(const QString &);
  // The editor of an action, opened after the answer with the session's name (and, 0 or 1, the
  // artist editor's page) set while it runs.
  void runWithActionName(const char *Method, TNameSetter Set, const QString &Name, const char *Action,
                         int RelationsPage = -1);
  void runWithActionId(const char *Method, const std::function<void()> &Set, const char *Action);
  // Refuses the call while a window of the program holds its input; otherwise runs Open once the
  // caller has its answer.
  void openLater(const char *Method, std::function<void()> Open);
  bool winampRefuses(const QString &Key);
  void playSubtrackOf(const QString &File, int SubTrack);

  QWidget &FMainWindow;
  TActionDataModule &FActions;
  // The bus the object is on, once registered.
  std::optional<QDBusConnection> FBus;
};
