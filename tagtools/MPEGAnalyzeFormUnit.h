#pragma once

#include "audiofile/mp3tools/MPEGCheckerUnit.h"
#include "core/seams/HookSetUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QBoxLayout;
class QCheckBox;
class TManagementDataModule;
class QLabel;
class QTabWidget;
class TLumoraHtmlView;
class QTreeWidget;
class TMP3AnalyzeWaitThread;

// The one object the report page may call: it plays an existing file from an offset and offers
// nothing else.
class TMPEGAReportBridge : public QObject
{
  Q_OBJECT
public:
  using TPlayer = std::function<void(const QString &FileName, double Seconds)>;
  explicit TMPEGAReportBridge(QObject *Parent = nullptr) : QObject(Parent) {}
  void SetPlayer(TPlayer Player) { FPlayer = std::move(Player); }
  // When set, the one file the page may play (the file the report is about).
  void SetReportedFile(const QString &FileName) { FReportedFile = FileName; }

  // False, and nothing played, for a file that does not exist, a negative or invalid offset, or
  // without a player.
  Q_INVOKABLE bool PlayFileFromOffset(const QString &FileName, double Seconds);

private:
  TPlayer FPlayer;
  QString FReportedFile;
};

// The bit rate distribution of the focused file as bars: one per bit rate, its height the frame count.
class TMPEGBitrateChart : public QWidget
{
  Q_OBJECT
public:
  explicit TMPEGBitrateChart(QWidget *Parent = nullptr) : QWidget(Parent) {}
  void SetDistribution(const TBitrateItem &Distribution, const QString &Title);
  const TBitrateItem &Distribution() const { return FDistribution; }

protected:
  void paintEvent(QPaintEvent *Event) override;

private:
  TBitrateItem FDistribution;
  QString FTitle;
};

// What the analyzer asks of the program: the current player, the options dialog, the file
// commands of the main window and the library rows its tag repairs refresh. Installed once by the
// program; an empty one leaves its command disabled.
struct TMPEGAnalyzeServices
{
  // Plays a file by itself from an offset in seconds (0: from its start).
  std::function<void(const QString &FileName, double Seconds)> Play;
  std::function<void()> Pause, Stop;
  // A track plays or stands paused: there is something to pause or stop.
  std::function<bool()> HasPosition;
  // The options dialog on a page; true when confirmed.
  std::function<bool(int Page)> ShowOptions;
  // The main window's copy and move of files into a folder (a move keeps the library rows in step).
  std::function<void(const QStringList &Files, const QString &Folder)> CopyFiles, MoveFiles;
  // Where the tag repairs refresh the rows of the files; none leaves the rows alone.
  std::function<TManagementDataModule *()> Management;
  LUMORA_HOOKS(TMPEGAnalyzeServices, Play, Pause, Stop, HasPosition, ShowOptions, CopyFiles, MoveFiles, Management)
};

// "MP3 Analyzer": analyses a list of MP3 files in the background, one row per file coloured by
// its quality, with a summary, the HTML report and a bit rate chart of the focused file, and the
// repairs of the selected files.
class TMPEGAnalyzeForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  explicit TMPEGAnalyzeForm(QWidget *Parent = nullptr);
  ~TMPEGAnalyzeForm() override;

  // Adds a row when the file exists and is an MPEG file.
  bool AddFile(const QString &FileName);
  void AnalyzeFiles();
  int GetFileCount() const { return int(FNodes.size()); }
  // Files: one name a line. Always answers false, as the callers expect.
  static bool ShowForFiles(const QString &Files, QWidget *Parent = nullptr);
  static void InstallServices(TMPEGAnalyzeServices Value);
  static const TMPEGAnalyzeServices &Services();

  bool Cancelled() const { return FCancelled; }
  bool TagsChanged() const { return FTagsChanged; }

  const TMPEGNode &Node(int Row) const;
  QColor RowColor(int Row) const;
  QTreeWidget *Tree() const { return FTree; }
  TLumoraHtmlView *ReportView() const { return FReport; }
  TMPEGBitrateChart *Chart() const { return FChart; }
  TMPEGAReportBridge *Bridge() const { return FBridge; }
  QAction *VBRFixAction() const { return actVBRFix; }
  QAction *RemoveLeadingBytesAction() const { return actRemoveStartBytes; }

  // The work behind the actions, for the rows given (or the selected ones).
  void FixVBRHeaders(const QList<int> &Rows);
  void RemoveLeadingBytes(const QList<int> &Rows);
  bool SaveReport(int Row, const QString &FileName);
  int SaveAllReports(const QString &Folder);
  bool SaveBadFilesToTextFile(const QString &FileName);
  void DeleteFiles(const QList<int> &Rows);
  void FocusRow(int Row);
  bool RemoveAttachedPictures(int Row);
  // A backup copy first when "Create Backup Files" is checked.
  bool RemoveAPEv2Tag(int Row);
  // The quality result into the tags of the files of Rows, or of all rows.
  bool ApplyQualityToFiles(const QList<int> &Rows);
  bool ApplyQualityToAllFiles();
  void CopyFiles(const QList<int> &Rows, const QString &Folder);
  // The rows of the files that left their place go.
  void MoveFiles(const QList<int> &Rows, const QString &Folder);
  QAction *FindAction(const QString &Name) const;
  // The tag value of a quality code: 1 (good) is 5 stars, 4 (bad) 1.
  static int TagQuality(int Code);

protected:
  // Closing removes the report pages written into the temporary folder.
  void done(int Result) override;

private:
  void BuildControls();
  void ReadColors();
  void FillRow(int Row);
  void RebuildRows();
  void ReanalyzeRow(int Row);
  void FocusChanged();
  void UpdateCaption();
  void removeRows(QList<int> Rows);
  void SortByColumn(int Column);
  QList<int> SelectedRows() const;
  int FocusedRow() const;
  QString ReportHTMLFile(int Row, QString *Error = nullptr);

  std::vector<TMPEGNode> FNodes;
  QList<TBitrateItem> FDistributions;
  QColor FColors[5];
  QDateTime FStartTime, FFinishTime;
  bool FCancelled = false;
  bool FTagsChanged = false;
  int FSortColumn = -1;
  bool FSortAscending = true;
  TMP3AnalyzeWaitThread *FRunning = nullptr;

  QTreeWidget *FTree;
  QTabWidget *FPages;
  QLabel *FSummaryFile, *FSummaryQuality, *FSummarySyncs, *FSummaryXing;
  QLabel *FCounts[4];
  QLabel *FHintPanel;
  TLumoraHtmlView *FReport;
  TMPEGBitrateChart *FChart;
  QCheckBox *FCreateBackup;
  TMPEGAReportBridge *FBridge;
  QAction *actRemoveStartBytes, *actVBRFix, *actRemoveAPICTags, *TaskDeleteAPETagAction, *actApplyQualityToFile,
      *actApplyToTags, *actSave, *actSaveAll, *SaveAllRedToFileAction, *CopyAction, *MoveSelectedAction, *actDelete,
      *TaskDeleteFileAction, *PlayAction, *PauseAction, *StopAction, *actSettings, *StopScanThreadAction;
};
