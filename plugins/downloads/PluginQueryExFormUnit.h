#pragma once

// "Download Information": every information download through the plug-ins starts here. The user
// confirms or edits the search texts, picks one of the kinds the caller allows, sets the overwrite
// and multiple-match options and sees which plug-ins will be asked; the query then runs through
// the plug-in host.

#include "plugins/host/AbstractPluginUnit.h"
#include "plugins/PluginTypesHelperUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QString>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPluginController;
struct TAlbumCommandServices;

// The plug-in host as the download windows ask it; a test may put a stand-in in its place.
struct TPluginQueryHost
{
  struct TEntry
  {
    QString Name;
    QString FileName; // full path
    TLumoraGeneralPluginImplEx Properties;
  };

  QString Folder; // ends with "/"
  std::function<QList<TEntry>()> Plugins;
  std::function<void(const QString &FileName)> Configure;
  std::function<void(const QString &Artist, const QString &Album, int AlbumID, TAlbumInformationResult &Result)>
      QueryAlbum;
  std::function<void(const QString &SearchArtist, const QString &Artist, TArtistInformationResult &Result)> QueryArtist;
  std::function<void(const QString &Artist, const QString &Title, int DetailID, TLyricsInformationResult &Result)>
      QueryLyrics;
  std::function<void(const QString &Artist, const QString &Album, const TTrackInputInformation &Input,
                     TTrackInformationResult &Result)>
      QueryTracks;
  std::function<void(TAudioCDResult &Result)> QueryAudioCD;

  QList<TEntry> Loaded() const { return Plugins ? Plugins() : QList<TEntry>(); }
  // The first loaded plug-in whose full file name contains Name, ignoring case; -1 for none.
  int IndexOfFileName(const QString &Name) const;

  static TPluginQueryHost Of(TPluginController &Plugins);
};

// The query kinds.
enum TPluginQueryKind { qkNone = 0, qkAlbum = 1, qkArtist = 2, qkLyrics = 3, qkTracks = 4, qkAudioCD = 5 };

// The kinds a caller allows, in this order.
struct TPluginAllowedKinds
{
  bool ArtistInformation = false, AlbumInformation = false, Lyrics = false, TrackInformation = false, AudioCD = false;
  bool Allows(int Kind) const;
  static TPluginAllowedKinds Only(int Kind);
};

// What a query is about.
struct TPluginQueryInput
{
  QString Artist, Album, Title;
  int AlbumID = -1;
  int DetailID = -1;
  TTrackInputInformation TrackInput;
};

struct TPluginQueryResults
{
  TAlbumInformationResult Album;
  TArtistInformationResult Artist;
  TLyricsInformationResult Lyrics;
  TTrackInformationResult Track;
  TAudioCDResult AudioCD;
  int ChosenKind = qkNone;
};

// The plug-ins list setting of a kind ("a.so;b.so;") and its setter.
QString PluginListSetting(int Kind);
void SetPluginListSetting(int Kind, const QString &Value);

class TPluginQueryExForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TPluginQueryExForm(const TPluginQueryHost &Host, const TPluginAllowedKinds &Allowed, const TPluginQueryInput &Input,
                     QWidget *Parent = nullptr);

  // True when the user pressed OK; the query has then run and Results.ChosenKind is the kind.
  static bool ExecuteQuery(const TPluginQueryHost &Host, const TPluginAllowedKinds &Allowed,
                           const TPluginQueryInput &Input, TPluginQueryResults &Results, QWidget *Parent = nullptr);
  // The dialog with the search texts off, to confirm the kind and options before a mass
  // download; the options are stored on OK.
  static bool ExecuteOptions(const TPluginQueryHost &Host, const TPluginAllowedKinds &Allowed,
                             QWidget *Parent = nullptr);
  // One query without the dialog. Artist is the caller's artist, SearchArtist the text searched
  // for. Quiet shows no busy window.
  static void RunQuery(const TPluginQueryHost &Host, const QString &Artist, const QString &SearchArtist,
                       const TPluginQueryInput &Input, int Kind, TPluginQueryResults &Results, bool Quiet);

  // "Download Information" for one kind over the program's plug-in host; false when cancelled.
  static bool ExecuteOne(TPluginController &Plugins, int Kind, const TPluginQueryInput &Input,
                         TPluginQueryResults &Results, QWidget *Parent = nullptr);

  int Kind() const;
  QRadioButton *KindButton(int Kind) const;
  QLineEdit *ArtistEdit() const { return FArtistEdit; }
  QLineEdit *AlbumEdit() const { return FAlbumEdit; }
  QLineEdit *TitleEdit() const { return FTitleEdit; }
  QLabel *PluginsLabel() const { return FPluginsLabel; }
  QLabel *DownloadDetailsLabel() const { return FDetailsLabel; }
  QLabel *EmptyLabel() const { return FEmptyLabel; }
  QPushButton *OkButton() const { return FOk; }
  QPushButton *AdvancedButton() const { return FAdvanced; }
  // Stores the two check boxes into the settings.
  void StoreOptions() const;

  void accept() override;

private:
  void refreshForKind();

  const TPluginQueryHost &FHost;
  TPluginQueryInput FInput;
  bool FTextsOff = false; // the options before a mass download
  QLineEdit *FArtistEdit, *FAlbumEdit, *FTitleEdit;
  QLabel *FArtistLabel, *FAlbumLabel, *FTitleLabel;
  QButtonGroup *FKinds;
  QCheckBox *FVerbose, *FOverwrite;
  QLabel *FDetailsLabel, *FPluginsLabel, *FEmptyLabel, *FInfoEmptyLabel;
  QPushButton *FAdvanced, *FOk = nullptr;
};

// The album commands ask the plug-ins through these windows.
void UsePluginWindowsForAlbumCommands(TAlbumCommandServices &Services, const TPluginQueryHost &Host);
