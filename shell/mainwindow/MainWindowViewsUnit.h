#pragma once

#include <QString>

struct TAlbumCommandServices;
class TLumoraAbstractBrowserSubViewFrame;
class TLumoraMainForm;
class TLumoraPlaceholderSubView;
class TSqlCondition;
class TToolFileList;

// The browser frame's views as the main window makes them: each view with the services it asks of
// the program, kept in the window's view pointers. The window owns it and builds the views through
// it once, when the frame is there.
class TMainWindowViews
{
public:
  explicit TMainWindowViews(TLumoraMainForm &Form) : FForm(Form) {}
  TMainWindowViews(const TMainWindowViews &) = delete;
  TMainWindowViews &operator=(const TMainWindowViews &) = delete;

  // The frame's views, made in the order the frame asks for them.
  void CreateViews();
  TLumoraAbstractBrowserSubViewFrame *CreateDatabaseList();
  TLumoraAbstractBrowserSubViewFrame *CreateThumbnailBrowser();
  TLumoraAbstractBrowserSubViewFrame *CreateFileBrowser();
  TLumoraAbstractBrowserSubViewFrame *CreateMusicLibrary();
  TLumoraAbstractBrowserSubViewFrame *CreateAlbumBrowser();
  TLumoraAbstractBrowserSubViewFrame *CreateArtistBrowser();
  TLumoraAbstractBrowserSubViewFrame *CreateSimpleSearch();
  TLumoraAbstractBrowserSubViewFrame *CreateMIBFrame();
  TLumoraAbstractBrowserSubViewFrame *CreateEARFrame();
  TLumoraAbstractBrowserSubViewFrame *CreateQuickEdit();
  TLumoraAbstractBrowserSubViewFrame *CreateSummary();
  TLumoraAbstractBrowserSubViewFrame *CreateInformationBrowser();
  TLumoraAbstractBrowserSubViewFrame *CreatePlaylistBrowser();
  TLumoraAbstractBrowserSubViewFrame *CreateQueueView(TLumoraPlaceholderSubView &Host);

  // The artist editor for the artist browser and the information browser; true when saved.
  bool EditArtistInfo(int ArtistID, const QString &ArtistName, int Page);

private:
  // What the album browser and the thumbnail browser's album commands share of the program.
  void fillAlbumCommandServices(TAlbumCommandServices &Services);
  // A file tool of the views ("TagEditor", "TagEditorSm", "FileRenameWizard", "MP3Analyzer",
  // "TagExaminer") on the files; other names run nothing.
  void runFileTool(const QString &Tool, TToolFileList &Files);
  // A music-library node's command on the tracks of its statement: the playlist export or a file
  // tool ("TagEditor", "SpreadsheetTagEditor", "FileRenameWizard", "AnalyzeFiles").
  void runOnStatement(const QString &Command, const TSqlCondition &Statement);
  // The picture into the front cover of the album's files' tags (-1: of the selected tracks).
  void applyFrontCover(const QString &PictureFile, int AlbumID);

  TLumoraMainForm &FForm;
};
