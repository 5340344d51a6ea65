#pragma once

#include <QString>

class TRegLumora;

// The template folders below the template root: getter and folder name.
#define LUMORA_TEMPLATE_FOLDERS(X)                                                                                     \
  X(GetAlbumBrowserTemplateFolder, "Album Browser")                                                                    \
  X(GetSubtracksTemplateFolder, "Subtracks")                                                                           \
  X(GetTagEditorTemplateFolder, "Tag Editor")                                                                          \
  X(GetReportWizardTemplateFolder, "Report Wizard")                                                                    \
  X(GetSmartPlaylistsTemplateFolder, "Smart Playlists")                                                                \
  X(GetAdvancedSearchesTemplateFolder, "Advanced Searches")                                                            \
  X(GetColumnsTemplateFolder, "Columns")                                                                               \
  X(GetCustomItemsTemplateFolder, "Custom Items Wizard")                                                               \
  X(GetFileRenameTemplateFolder, "File Rename Wizard")                                                                 \
  X(GetDeviceSyncTemplateFolder, "Device Sync")                                                                        \
  X(GetAudioCDTemplateFolder, "Audio CD")                                                                              \
  X(GetTracksEditorTemplateFolder, "Tracks Editor")                                                                    \
  X(GetActionManagerTemplateFolder, "Action Manager")                                                                  \
  X(GetSummaryTemplateFolder, "Summary")                                                                               \
  X(GetNowPlayingTemplateFolder, "Now Playing")                                                                        \
  X(GetMIBSkinsTemplateFolder, "MiB Skins")                                                                            \
  X(GetMP3AnalyzerTemplateFolder, "MP3 Analyzer")                                                                      \
  X(GetFilenameToTagTemplateFolder, "Filename To Tag")

// The folders, temporary files and web addresses of the application object: the temporary
// folder the settings name (or the program's private one), the plug-in folder, the template
// folders below the user's template root, and the maker's addresses. The application object
// derives from it and hands it the settings when it has made them.
class TL2GlobalFolders
{
public:
  TL2GlobalFolders(const TL2GlobalFolders &) = delete;
  TL2GlobalFolders &operator=(const TL2GlobalFolders &) = delete;

  // ---- Folders and file names (ending with "/" unless said otherwise)
  QString GetTempFolder() const { return FTempFolder; }
  QString GetTempID3v2BackupFile() const;
  QString GetTempID3v1BackupFile() const;
  QString GetTempLyrics3BackupFile() const;
  QString GetTempFileName(const QString &Extension, const QString &Prefix) const;
  QString GetMIBEditTempFile() const;
  QString GetActiveQueryFile() const;
  static QString NewGUIDString();
  static QString GetDesktopFolder();
  static QString GetResourceFolder();
  QString GetPluginFolder() const { return FPluginFolder; }
  // The plug-ins come from the "plugins" folder beside the program; a test gives a folder of its
  // own before the main window loads them.
  void SetPluginFolder(const QString &Folder) { FPluginFolder = Folder; }
  QString GetTemplateRoot() const;
  QString GetActiveMIBSkinFolder() const;
#define LUMORA_DECLARE_TEMPLATE_FOLDER(Getter, Name) QString Getter() const;
  LUMORA_TEMPLATE_FOLDERS(LUMORA_DECLARE_TEMPLATE_FOLDER)
#undef LUMORA_DECLARE_TEMPLATE_FOLDER
  // Without a trailing "/".
  QString GetReportWizardResourcesFolder() const;
  // Deletes the program's temporary files: every file of its private temporary folder, and in a
  // folder the user chose only the files named as the program names them.
  void ClearTempFolder() const;
  void DeleteLyricsTempFiles() const;

  // ---- Web addresses
  static QString GetWebBaseURL();
  static QString GetHomePageURL();
  static QString GetDownloadURL();
  static QString GetHelpTOCURL();
  static QString GetHelpLanguagesURL();
  static QString GetUpdateServiceURL();
  static bool IsBrandedEdition();
  // The maker's report service (setting "Report Service" of Preferences) + Path.
  QString GetReportServiceURL(const QString &Path) const;

protected:
  TL2GlobalFolders() = default;
  ~TL2GlobalFolders() = default;
  // Takes the settings (which outlive this object) and makes the temporary folder they name.
  void SetUpTempFolder(TRegLumora &Settings);

private:
  QString templateFolder(const QString &Name) const;

  TRegLumora *FSettings = nullptr;
  QString FTempFolder;
  QString FPluginFolder;
};
