#pragma once

// Removes whole tags from audio files and refreshes their library rows.

#include <QString>
#include <QStringList>

class TManagementDataModule;

// The six tags a deletion may name.
struct TTagDeleteChoices
{
  bool ID3v2 = false;
  bool APEv2 = false;
  bool WMA = false;
  bool Vorbis = false;
  bool Lyrics3 = false;
  bool ID3v1 = false;
  static TTagDeleteChoices All() { return {true, true, true, true, true, true}; }
  bool IsAll() const { return ID3v2 && APEv2 && WMA && Vorbis && Lyrics3 && ID3v1; }
};

class TVXAAudioFile;

// A file's tags saved into tag files of the private temporary folder (an empty name: that tag is
// not saved), removed again when this goes.
struct TSavedTagFiles
{
  TSavedTagFiles(TVXAAudioFile &File, const QString &ID3v2File, const QString &ID3v1File, const QString &Lyrics3File);
  ~TSavedTagFiles();
  TSavedTagFiles(const TSavedTagFiles &) = delete;
  TSavedTagFiles &operator=(const TSavedTagFiles &) = delete;
  QString ID3v2, ID3v1, Lyrics3;
};

class TTagDeleteManager
{
public:
  // Without a management module the library rows are left alone.
  explicit TTagDeleteManager(TManagementDataModule *Management) : FManagement(Management) {}

  // The selected files of a view: the missing ones are reported ("Misc Strings" 65, or 66 when
  // none is left) and left out. The files that could not be changed are reported at the end.
  static void DeleteTagsFromSelection(const QStringList &SelectedFiles, const TTagDeleteChoices &Choices,
                                      TManagementDataModule *Management);
  // Returns the files that could not be changed. With InProgressWindow the caller's progress
  // window is driven, neither shown nor closed.
  static QStringList DeleteTagsFromList(const QStringList &Files, const TTagDeleteChoices &Choices,
                                        bool InProgressWindow, bool NotifyBrowser, TManagementDataModule *Management);
  // Writes a file's own tags out to side files in the private temporary folder and back into the
  // file; the side files are deleted afterwards.
  static bool RewriteTags(const QString &FileName);
  // The same without the attached pictures of the ID3v2 tag; false when the file could not be read
  // or written.
  static bool RemovePictures(const QString &FileName);

  // Each false when the file was not changed.
  bool DeleteTagsFromFile(const QString &FileName, bool ID3v2, bool APEv2, bool Lyrics3, bool ID3v1);
  bool DeleteWMATags(const QString &FileName);
  bool DeleteVorbisComments(const QString &FileName);
  // The operation the choices name for this file, by its extension.
  bool DeleteFromFile(const QString &FileName, const TTagDeleteChoices &Choices);

  // The message of the files a run could not change; nothing for an empty list.
  static void ReportFailures(const QStringList &Files, const QStringList &Reasons);

private:
  static bool rewriteLoadedTags(TVXAAudioFile &File, const QString &FileName);
  void Refresh(const QString &FileName);
  void Finish(const QStringList &Files, bool NotifyBrowser);

  TManagementDataModule *FManagement;
  QStringList FFailures;
  QStringList FReasons;
};
