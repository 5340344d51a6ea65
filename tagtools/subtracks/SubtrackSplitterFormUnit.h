#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QProgressBar;

// "Subtrack Splitter": picks an MP3 file with subtracks and a destination folder and splits the
// file into its subtracks.
class TSubtrackSplitterForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  explicit TSubtrackSplitterForm(QWidget *Parent = nullptr);
  ~TSubtrackSplitterForm() override;

  // Shows the window modally, with the file as source when it is an MPEG file.
  static void Execute(const QString &FileName, QWidget *Parent = nullptr);

  void SetSource(const QString &FileName);
  void SetDestination(const QString &Folder);
  // True when the split ran and succeeded.
  bool SplitFile();
  QString StatusText() const;

private:
  QLineEdit *FSource;
  QLineEdit *FDestination;
  QProgressBar *FProgress;
  QLabel *FStatus;
  QStringList FSplitFiles;
};
