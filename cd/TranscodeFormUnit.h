#pragma once

#include "core/files/ToolFileListUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TEncodeSettingsFrame;
class TEncodeWaitThread;
class TRegLumora;
class TTranscodeProgressForm;
struct TEncodeParams;
struct TEncodeProgress;

// "Convert To Format": converts chosen files to WAVE, MP3, FLAC or Ogg Vorbis with their tags,
// beside their sources or into one folder, and can add the new files to the library.
class TTranscodeForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // Adds the new files to the library, each to the volume whose root path holds it.
  using TAddToDatabase = std::function<void(const TToolFileList &NewFiles)>;

  explicit TTranscodeForm(QWidget *Parent = nullptr);
  // Stores the encoder panel's values, whichever button closed the dialog.
  ~TTranscodeForm() override;

  // Shows the dialog for FileList (full file names) and, on OK, converts them.
  static void Execute(const QStringList &FileList, QWidget *Parent = nullptr, const TAddToDatabase &AddToDatabase = {});

  // The steps of Execute.
  void LoadFiles(const QStringList &FileList);
  void StoreSettings() const;
  void RunConversion(const TAddToDatabase &AddToDatabase);

  // The custom folder edit is usable exactly while "Custom Folder" is selected.
  void FolderRadioHandler();
  // Whether OK may close the dialog: the tools can run, a custom folder exists, and the user
  // agreed to replace outputs that exist already.
  bool FormCloseQuery();
  // Browse for the custom folder.
  void Button3Click();

  const TToolFileList &Files() const { return FFileList; }
  // The job's error lines of the last conversion.
  const QStringList &Errors() const { return FErrors; }
  TTranscodeProgressForm *ProgressForm() const { return FProgressForm; }
  TEncodeParams MakeParams() const;

  TEncodeSettingsFrame *EncodeSettingsFrame;
  QRadioButton *SameFolderRadioButton;
  QRadioButton *UseCustomOutputFolderRadioButton;
  QLineEdit *CustomOutputFolderEdit;
  QPushButton *Button3;
  QCheckBox *AddToDBCheckBox;
  QPushButton *OKButton;
  QPushButton *CancelButton;

signals:
  // The progress window has shown a report of the job.
  void ProgressShown();

protected:
  void done(int Result) override;

private:
  void loadEncoderSettings(TRegLumora &Settings);
  void saveEncoderSettings(TRegLumora &Settings) const;
  void progressHandler(const TEncodeProgress &Progress);
  void endHandler();

  TToolFileList FFileList;
  std::unique_ptr<TEncodeWaitThread> FWaitThread;
  TTranscodeProgressForm *FProgressForm = nullptr;
  int FLastStage = 0;
  int FFileCount = 0;
  bool FReplaceExisting = false;
  QStringList FErrors;
};
