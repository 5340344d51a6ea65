#pragma once

#include "ui/translation/RTTranslationManagerUnit.h"

#include <QString>

class QObject;

// Getter name and category name of every category the program addresses by index. The getter of
// "FRW Strings" is not listed: it reads the native file only.
#define LUMORA_TRANSLATION_CATEGORIES(X)                                                                               \
  X(GetMIBString, "MIB")                                                                                               \
  X(GetMiscString, "Misc Strings")                                                                                     \
  X(GetAudioBrowserString, "AudioBrowser")                                                                             \
  X(GetAlbumViewString, "AlbumView")                                                                                   \
  X(GetPlaylistDetailsString, "PlaylistDetails")                                                                       \
  X(GetDBViewsString, "DBViews")                                                                                       \
  X(GetIPLString, "IPL")                                                                                               \
  X(GetAudioCDString, "AudioCD")                                                                                       \
  X(GetSubtrackEditorString, "SubtrackEditor")                                                                         \
  X(GetMPEGAString, "MPEGA")                                                                                           \
  X(GetProgressFormString, "ProgressForm")                                                                             \
  X(GetAFEDBEColumnsString, "AFEDBEColumns")                                                                           \
  X(GetTagEditorFieldNameString, "Tag Editor Field Names")                                                             \
  X(GetAddToDBWizardString, "AddToDBWizard")                                                                           \
  X(GetTagEditorString, "Tag Editor")                                                                                  \
  X(GetReleaseTypesString, "Release Types")                                                                            \
  X(GetMonthsString, "Months")                                                                                         \
  X(GetFRWDialogString, "FRW Dialog Strings")                                                                          \
  X(GetStartupString, "Startup")                                                                                       \
  X(GetCustomViewString, "Custom View")                                                                                \
  X(GetSettingsDialogString, "SettingsDialog")                                                                         \
  X(GetCDWriteWizardString, "CDWriteWizard")                                                                           \
  X(GetWordReplacerString, "WordReplacer")                                                                             \
  X(GetNowPlayingString, "NowPlaying")                                                                                 \
  X(GetObscureString, "Obscure")                                                                                       \
  X(GetReportWizardString, "ReportWizard")                                                                             \
  X(GetFormatsString, "Formats")                                                                                       \
  X(GetPlaylistBrowserString, "PlaylistBrowser")                                                                       \
  X(GetChartString, "Chart")                                                                                           \
  X(GetAlbumVisualFieldsString, "AlbumVisualFields")                                                                   \
  X(GetAlbumActiveFieldsString, "AlbumActiveFields")                                                                   \
  X(GetAlbumViewSortFieldsString, "AlbumViewSortFields")                                                               \
  X(GetAlbumViewGroupFieldsString, "AlbumViewGroupFields")                                                             \
  X(GetQueryBuilderListFieldsString, "QueryBuilderListFields")                                                         \
  X(GetQueryBuilderString, "QueryBuilder")                                                                             \
  X(GetTagEditorSpreadSheetString, "TagEditorSpreadSheet")                                                             \
  X(GetActionManagerOptionsString, "ActionManagerOptions")                                                             \
  X(GetActionManagerString, "ActionManagerStrings")                                                                    \
  X(GetActionManagerTagFieldsString, "ActionManagerTagFields")                                                         \
  X(GetActionDMString, "ActionDM")                                                                                     \
  X(GetActionManagerDeleteTagFieldsString, "ActionManagerDeleteTagFields")                                             \
  X(GetRSBString, "RSB")                                                                                               \
  X(GetAlbumBrowserNamesString, "AlbumBrowserNames")                                                                   \
  X(GetDeviceSyncString, "DeviceSync")

inline constexpr const char *kFRWStringsCategory = "FRW Strings";
inline constexpr const char *kTextNotFound = "<not found>";

// Every caption, hint, list item, column title and message of the program comes from two language
// files held here: the built-in "native.xml" and the user's chosen language, consulted first.
// Windows and frames translate themselves by their objectName when they are created.
class TLumoraTranslationEngine
{
public:
  TLumoraTranslationEngine() = default;
  TLumoraTranslationEngine(const TLumoraTranslationEngine &) = delete;
  TLumoraTranslationEngine &operator=(const TLumoraTranslationEngine &) = delete;

  // The one engine of the process, created empty on first use.
  static TLumoraTranslationEngine &GetInstance();

  // Loads the native file (ETranslationError "File not found: %s" when it is missing) and, when
  // LanguageFile names an existing file, that file. A language file that cannot be read is logged
  // and left out: every lookup then falls back to the native file.
  void LoadTranslation(const QString &NativeFile, const QString &LanguageFile);
  bool Loaded() const { return FLoaded; }

  // Translates a window or frame by the section named as its objectName: its own caption and hint,
  // then the entries of its named children, action entries first.
  void TranslateForm(QObject *Component) const;
  // The children of Control by the named section; Control's own caption and hint stay.
  void TranslateFrame(QObject *Control, const QString &SectionName) const;

  // The text with that index; the native file fills in what the language file's category lacks;
  // "<not found>" when neither has it.
  QString GetCategoryString(const QString &Category, int Index) const;
  // Number of texts of the category (language file, else native file); -1 when neither has it.
  int GetCategoryCount(const QString &Category) const;
  // The text at a position from 0 of that category; empty when there is none.
  QString GetCategoryItem(const QString &Category, int Position) const;
  // Position of the first text equal to Text by the user's locale without regard to case, or -1.
  int IndexOfCategoryText(const QString &Category, const QString &Text) const;
  // One property value of one entry of a section; property names compare exactly. Empty when missing.
  QString GetComponentProperty(const QString &SectionName, const QString &ComponentName,
                               const QString &PropertyName) const;

#define LUMORA_DECLARE_CATEGORY_GETTER(getter, category)                                                               \
  QString getter(int Index) const { return GetCategoryString(QStringLiteral(category), Index); }
  LUMORA_TRANSLATION_CATEGORIES(LUMORA_DECLARE_CATEGORY_GETTER)
#undef LUMORA_DECLARE_CATEGORY_GETTER

  // The file rename wizard's strings always come from the native file.
  QString GetFRWString(int Index) const;

  const TRTTranslationManager &NativeManager() const { return FNative; }
  const TRTTranslationManager &LanguageManager() const { return FLanguage; }

private:
  const TRTForm *FindSection(const QString &SectionName) const;
  const TRTStringCategory *FindCategory(const QString &Category) const;

  // What a loaded file was on disk: a file that is unchanged at the next load is not read again.
  struct TFileStamp
  {
    QString Path;
    qint64 Size = -1;
    qint64 Modified = 0;
    qint64 Changed = 0;
    bool operator==(const TFileStamp &) const = default;
  };
  static TFileStamp StampOf(const QString &FileName);

  TRTTranslationManager FNative;
  TRTTranslationManager FLanguage;
  TFileStamp FNativeStamp;
  TFileStamp FLanguageStamp;
  bool FLoaded = false;
};
