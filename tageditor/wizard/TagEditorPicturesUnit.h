#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;
class TTagEditorWizardDialog;
class TVXAAudioFile;

// The pictures of the tag editor's files: read once per item into a folder of their own, and the
// picture field's Extract and Edit in associated application commands.
class TTagEditorPictures
{
public:
  TTagEditorPictures(TTagEditorWizardDialog &Dialog, int FileCount);
  ~TTagEditorPictures();

  // The file's pictures as the page keeps them, saved once per item into the picture folder.
  QString StoredPictures(int Index, TVXAAudioFile &Audio);
  // Copies the focused picture's file to a name the user picks (the description, else
  // "Untitled", with the picture file's extension).
  void ExtractPicture();
  // Opens the focused picture's file in the picture program of the settings ("Use ExtPicApp",
  // "ExtPicApp"), started with the file as its one argument, else with the desktop's handler for
  // its type (only a file whose content is a picture).
  void EditPictureInAssociatedApplication();

private:
  TTagEditorWizardDialog &FDialog;
  // The pictures read from the files, kept while the dialog is open (the pending tags hold their
  // data, so the folder goes with the dialog).
  std::unique_ptr<QTemporaryDir> FPictureFolder;
  std::vector<std::optional<QString>> FStoredPictures;
};
