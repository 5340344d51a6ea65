/*
 * Shows a window that analyses a list of MPEG files, rates each one, and offers repairs, reports
 * and file commands for the rows. FNodes holds the data and FTree shows it: entry r of the one
 * always has to describe row r of the other, so code that adds, removes or sorts changes both.
 * AddFile fills the list, AnalyzeFiles runs a worker thread over it and copies the results back,
 * and FocusChanged then drives the summary, the enabled actions, the chart and the HTML report for
 * the focused row. Repairs change the file, call ReanalyzeRow to refresh its node, and call
 * FocusChanged to show the new state. Playing, copying, moving and the options dialog come from
 * the installed services, which may be absent.
 */
#include "tagtools/MPEGAnalyzeFormUnit.h"

#include "audiofile/mp3tools/MP3AnalyzeThreadUnit.h"
#include "audiofile/mp3tools/MPEGReportProducerUnit.h"
#include "audiofile/mp3tools/VBRFixUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/app/LumoraEventWatchUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/tagjobs/TagUpdateManagerUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tagtools/TagDeleteManagerUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shared by ReportHTMLFile, which names its temporary pages with it, and done, which deletes by
// it. If the two used different prefixes, the pages would pile up in the temp folder.
const QString kReportPrefix = QStringLiteral("mp3a_");

QString MPEGA(int Index) { return TLumoraTranslationEngine::GetInstance().GetMPEGAString(Index); }

// A TColor keeps red in its lowest byte and blue in the third, the reverse of the usual RRGGBB
// order. For example 13434828 is 0xCCFFCC, giving 204, 255, 204, while 10092543 is 0x99FFFF,
// giving red 255, green 255, blue 153.
QColor FromTColor(int Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

QString TempFolder()
{
  // Falls back to the private temp folder both without a global object and when that object names
  // no folder. The result ends in a slash, so callers append a file name directly.
  const QString folder = L2Global() ? L2Global()->GetTempFolder() : QString();
  return LumoraPaths::WithSlash(folder.isEmpty() ? LumoraPaths::PrivateTempFolder() : folder);
}

QString AnalyzerTemplateFolder()
{
  if (L2Global())
    return L2Global()->GetMP3AnalyzerTemplateFolder();
  return LumoraPaths::UserDataFolder() + QStringLiteral("Templates/MP3 Analyzer/");
}

bool OverrideReadonly() { return L2Global() && L2Global()->Session().OverrideReadonly(); }

TMPEGAnalyzeServices &analyzerServices()
{
  // Built on first use, so the set can be installed at any time during start-up without depending
  // on the order in which other statics are built. The registration is declared second and is
  // therefore destroyed before the set it refers to.
  static TMPEGAnalyzeServices installed;
  static THookSetRegistration announced{QStringLiteral("TMPEGAnalyzeServices"), installed};
  return installed;
}

TManagementDataModule *analyzerManagement()
{
  // Null when no provider is installed; a provider may itself return null.
  return analyzerServices().Management ? analyzerServices().Management() : nullptr;
}

// Files cannot move while the adding job lists them: "ActionDM" text 4 says so.
bool analyzerRefusesMove()
{
  if (!L2Global() || !L2Global()->Session().AddingFiles())
    return false;
  MessageDlg(TLumoraTranslationEngine::GetInstance().GetActionDMString(4), mtInformation, mbOK);
  return true;
}

// "%s(backup)%s": the folder, then the name; a backup already there is kept.
bool APEv2BackupCopy(const QString &FileName)
{
  const QFileInfo info(FileName);
  const QString backup = LumoraPaths::WithSlash(info.absolutePath()) + QStringLiteral("(backup)") + info.fileName();
  // An existing backup counts as success, so the first copy survives and a later removal is not
  // refused on its account. For /music/a.mp3 the copy is /music/(backup)a.mp3.
  return QFileInfo::exists(backup) || QFile::copy(FileName, backup);
}

} // namespace

// ============================================================================ bridge

bool TMPEGAReportBridge::PlayFileFromOffset(const QString &FileName, double Seconds)
{
  // The arguments come from the report page, so they are checked here: NaN, infinity, negative
  // offsets, empty names and anything that is not an existing file are refused before the player
  // is reached.
  if (!std::isfinite(Seconds) || Seconds < 0 || FileName.isEmpty() || !QFileInfo(FileName).isFile())
    return false;
  // While a report is recorded, the page can play just the file it describes. Both sides are made
  // absolute first, so a relative and an absolute spelling of one path compare equal.
  if (!FReportedFile.isEmpty() && QFileInfo(FileName).absoluteFilePath() != QFileInfo(FReportedFile).absoluteFilePath())
    return false;
  if (!FPlayer)
    return false;
  FPlayer(QFileInfo(FileName).absoluteFilePath(), Seconds);
  return true;
}

// ============================================================================ chart

void TMPEGBitrateChart::SetDistribution(const TBitrateItem &Distribution, const QString &Title)
{
  // Keeps its own copy, so the chart does not depend on the form's list of distributions, which is
  // cleared and extended later. An empty distribution leaves just the title on the chart.
  FDistribution = Distribution;
  FTitle = Title;
  update();
}

void TMPEGBitrateChart::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  p.setPen(palette().text().color());
  const QRect titleRect(4, 4, width() - 8, fontMetrics().height());
  p.drawText(titleRect, Qt::AlignHCenter, FTitle);
  const QList<TNumberItem> &items = FDistribution.Items;
  if (items.isEmpty())
    return;
  // Starting at 1 keeps the division below valid when every count is 0; all bars then have height
  // 0.
  qint32 highest = 1;
  for (const TNumberItem &item : items)
    highest = qMax(highest, item.Count);
  const int legend = fontMetrics().height() + 4;
  const QRect area(8, titleRect.bottom() + 8, width() - 16, height() - titleRect.bottom() - 16 - legend);
  const double slot = double(area.width()) / items.size();
  for (int i = 0; i < items.size(); ++i) {
    // Bars are scaled to the largest count, not to the total. With counts 50 and 100 and an area
    // 200 pixels high, the bars are 100 and 200 pixels high.
    const int h = int(double(items[i].Count) / highest * area.height());
    // Each bar takes the middle 70% of its slot, with 15% left free on both sides, while the
    // number below it is centred in the whole slot.
    const QRect bar(int(area.left() + i * slot + slot * 0.15), area.bottom() - h, int(slot * 0.7), h);
    p.fillRect(bar, QColor(0x33, 0x66, 0xCC));
    p.drawText(QRect(int(area.left() + i * slot), area.bottom() + 2, int(slot), legend), Qt::AlignHCenter,
               QString::number(items[i].Number));
  }
}

// ============================================================================ window

TMPEGAnalyzeForm::TMPEGAnalyzeForm(QWidget *Parent) : TDialogBaseForm(Parent, QStringLiteral("MPEGAnalyzeForm"))
{
  setWindowTitle(QStringLiteral("MP3 Analyzer"));
  FBridge = new TMPEGAReportBridge(this);
  // The controls and the bridge have to exist before anything adds rows, and the colours have to
  // be read before FillRow uses them.
  BuildControls();
  ReadColors();
  if (const QScreen *screen = this->screen()) {
    const QRect work = screen->availableGeometry();
    setGeometry(work.left() + 20, work.top() + 20, work.width() - 30, work.height() - 50);
  }
  DialogCreated();
}

TMPEGAnalyzeForm::~TMPEGAnalyzeForm()
{
  // FRunning is set just while AnalyzeFiles sits in its progress dialog. The thread writes into
  // lists owned by that call and this form, so it has to end before the members go.
  if (FRunning) {
    FRunning->Stop();
    FRunning->wait();
  }
}

void TMPEGAnalyzeForm::BuildControls()
{
  auto *layout = new QVBoxLayout(this);
  auto *splitter = new QSplitter(this);
  FTree = new QTreeWidget(splitter);
  FTree->setObjectName(QStringLiteral("MPEGTree"));
  FTree->setRootIsDecorated(false);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setHeaderLabels({QString(), QStringLiteral("File"), QStringLiteral("Sync Errors"), QStringLiteral("Bad VBR"),
                          QStringLiteral("Leading Data"), QStringLiteral("Incomplete"), QStringLiteral("Bad Picture"),
                          QStringLiteral("Damaged APEv2"), QStringLiteral("Audio Size")});
  FTree->header()->setSectionsClickable(true);
  connect(FTree->header(), &QHeaderView::sectionClicked, this, &TMPEGAnalyzeForm::SortByColumn);
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { FocusChanged(); });

  FPages = new QTabWidget(splitter);
  FPages->setFixedWidth(360);
  auto *summary = new QWidget(FPages);
  auto *summaryLayout = new QVBoxLayout(summary);
  FSummaryFile = new QLabel(summary);
  FSummaryQuality = new QLabel(summary);
  FSummarySyncs = new QLabel(summary);
  FSummaryXing = new QLabel(summary);
  for (QLabel *label : {FSummaryFile, FSummaryQuality, FSummarySyncs, FSummaryXing})
    summaryLayout->addWidget(label);
  // The loop variable is a reference to the pointer, so the labels made here land in FCounts
  // itself; AnalyzeFiles later fills them with the number of files per quality.
  for (QLabel *&count : FCounts) {
    count = new QLabel(summary);
    summaryLayout->addWidget(count);
  }
  FHintPanel = new QLabel(QStringLiteral("Recommended Tasks"), summary);
  FHintPanel->setVisible(false);
  summaryLayout->addWidget(FHintPanel);
  FCreateBackup = new QCheckBox(QStringLiteral("Create Backup Files"), summary);
  // The box is set before its toggled signal is connected, so opening the window does not write
  // the setting back. Without settings, backups are on.
  FCreateBackup->setChecked(L2Global() ? L2Global()->Settings().GetMPEGACreateBackupFiles() : true);
  connect(FCreateBackup, &QCheckBox::toggled, this, [](bool On) {
    if (L2Global())
      L2Global()->Settings().SetMPEGACreateBackupFiles(On);
  });
  summaryLayout->addWidget(FCreateBackup);
  summaryLayout->addStretch();
  FPages->addTab(summary, QStringLiteral("Summary"));

  // The report page reaches the program through its bridge alone; it has no window.external.
  FReport = new TLumoraHtmlView(FPages);
  FReport->setObjectName(QStringLiteral("ReportView"));
  FReport->setContextMenuPolicy(Qt::NoContextMenu);
  // Has to be the folder ReportHTMLFile writes to, as the view is handed pages from there.
  FReport->SetPageFolder(TempFolder());
  FReport->SetTemplateFolders({AnalyzerTemplateFolder()});
  FReport->AddChannelObject(QStringLiteral("lumoraBridge"), FBridge);
  FPages->addTab(FReport, QStringLiteral("Report"));
  FChart = new TMPEGBitrateChart(FPages);
  FPages->addTab(FChart, QStringLiteral("Bitrate"));
  layout->addWidget(splitter, 1);

  // The repairs on one row, the reports, file commands and the player on the other.
  auto *repairs = new QHBoxLayout;
  auto *buttons = new QHBoxLayout;
  QHBoxLayout *line = repairs;
  // Makes an action and its push button as a pair. The button merely triggers the action and
  // copies its enabled state on each change, so the rest of the code switches the action alone.
  // "actSave" names the action and "actSaveButton" the button. The variable line is captured by
  // reference: assigning it further down sends the later buttons to the second row.
  auto makeAction = [&](const QString &Name, const QString &Caption, auto Slot) {
    auto *action = new QAction(Caption, this);
    action->setObjectName(Name);
    connect(action, &QAction::triggered, this, Slot);
    auto *button = new QPushButton(Caption, this);
    button->setObjectName(Name + QStringLiteral("Button"));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    line->addWidget(button);
    addAction(action);
    return action;
  };
  actRemoveStartBytes =
      makeAction("actRemoveStartBytes", "Remove Leading Bytes", [this] { RemoveLeadingBytes(SelectedRows()); });
  actVBRFix = makeAction("actVBRFix", "Correct VBR Header", [this] { FixVBRHeaders(SelectedRows()); });
  actRemoveAPICTags =
      makeAction("actRemoveAPICTags", "Remove Attached Pictures", [this] { RemoveAttachedPictures(FocusedRow()); });
  TaskDeleteAPETagAction =
      makeAction("TaskDeleteAPETagAction", "Remove APEv2 Tag", [this] { RemoveAPEv2Tag(FocusedRow()); });
  actApplyQualityToFile = makeAction("actApplyQualityToFile", "Apply Quality Result to Tags",
                                     [this] { ApplyQualityToFiles(SelectedRows()); });
  actApplyToTags =
      makeAction("actApplyToTags", "Apply Quality Result to Tags (All Files)", [this] { ApplyQualityToAllFiles(); });
  repairs->addStretch();
  line = buttons;
  actSave = makeAction("actSave", "Save Report...", [this] {
    const int row = FocusedRow();
    if (row < 0)
      return;
    // Suggests the audio file's full name with ".html" added, so the report lands beside the file
    // unless another place is chosen.
    const QString file = QFileDialog::getSaveFileName(this, QString(), FNodes[size_t(row)].FileName + ".html");
    if (!file.isEmpty())
      SaveReport(row, file);
  });
  actSaveAll = makeAction("actSaveAll", "Save All Reports...", [this] {
    const QString folder = QFileDialog::getExistingDirectory(this);
    if (!folder.isEmpty())
      SaveAllReports(folder);
  });
  SaveAllRedToFileAction = makeAction("SaveAllRedToFileAction", "Save bad files to Text File...", [this] {
    const QString file = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.txt"));
    if (!file.isEmpty())
      SaveBadFilesToTextFile(file);
  });
  CopyAction = makeAction("CopyAction", "Copy Selected", [this] {
    if (const QList<int> rows = SelectedRows(); !rows.isEmpty())
      if (const QString folder = QFileDialog::getExistingDirectory(this); !folder.isEmpty())
        CopyFiles(rows, folder);
  });
  MoveSelectedAction = makeAction("MoveSelectedAction", "Move Selected Files", [this] {
    // Asked before the folder dialog, so nobody picks a folder for a move that will not take
    // place.
    if (analyzerRefusesMove())
      return;
    if (const QList<int> rows = SelectedRows(); !rows.isEmpty())
      if (const QString folder = QFileDialog::getExistingDirectory(this); !folder.isEmpty())
        MoveFiles(rows, folder);
  });
  actDelete = makeAction("actDelete", "Delete", [this] { DeleteFiles(SelectedRows()); });
  // Enabled by the focused row, yet it runs the ordinary delete: that acts on all selected rows
  // and asks for confirmation first.
  TaskDeleteFileAction = makeAction("TaskDeleteFileAction", "Remove File", [this] { actDelete->trigger(); });
  PlayAction = makeAction("PlayAction", "Play", [this] {
    if (const int row = FocusedRow(); row >= 0 && Services().Play)
      Services().Play(FNodes[size_t(row)].FileName, 0);
  });
  PauseAction = makeAction("PauseAction", "Pause", [] {
    if (Services().Pause)
      Services().Pause();
  });
  StopAction = makeAction("StopAction", "Stop", [] {
    if (Services().Stop)
      Services().Stop();
  });
  actSettings = makeAction("actSettings", "Options...", [this] {
    // A false result from the options dialog leaves the rows as they are. Otherwise the colours
    // may have changed, and as each row stores its own brush, every row has to be filled again.
    if (!Services().ShowOptions || !Services().ShowOptions(25))
      return;
    ReadColors();
    for (int r = 0; r < int(FNodes.size()); ++r)
      FillRow(r);
  });
  // Has no button of its own; the Cancel button of the progress dialog triggers it. The flag is
  // what makes AnalyzeFiles drop the results, while Stop makes the thread end early.
  StopScanThreadAction = new QAction(QStringLiteral("Cancel"), this);
  StopScanThreadAction->setObjectName(QStringLiteral("StopScanThreadAction"));
  connect(StopScanThreadAction, &QAction::triggered, this, [this] {
    FCancelled = true;
    if (FRunning)
      FRunning->Stop();
  });
  buttons->addStretch();
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  layout->addLayout(repairs);
  layout->addLayout(buttons);
  // These depend on what the analysis found, so they stay off until FocusChanged meets an analysed
  // row.
  for (QAction *a :
       {actRemoveStartBytes, actVBRFix, actRemoveAPICTags, TaskDeleteAPETagAction, actSave, TaskDeleteFileAction})
    a->setEnabled(false);
  const TMPEGAnalyzeServices &services = Services();
  // Play takes the focused file: greyed while no row is focused.
  const auto followFocus = [this] { PlayAction->setEnabled(bool(Services().Play) && FocusedRow() >= 0); };
  connect(FTree, &QTreeWidget::currentItemChanged, this, followFocus);
  // The model's signals are followed as well because removeRows blocks those of the tree; without
  // them Play would keep its old state after rows were deleted.
  connect(FTree->model(), &QAbstractItemModel::rowsInserted, this, followFocus);
  connect(FTree->model(), &QAbstractItemModel::rowsRemoved, this, followFocus);
  followFocus();
  // Pause and Stop act on a track that plays or stands paused.
  const auto followPlayer = [this] {
    const bool active = Services().HasPosition && Services().HasPosition();
    PauseAction->setEnabled(bool(Services().Pause) && active);
    StopAction->setEnabled(bool(Services().Stop) && active);
  };
  WatchPlayer(this, followPlayer);
  followPlayer();
  // Read once, like the bridge's player below: a service installed after the window was built
  // reaches neither. The other actions ask Services() again whenever their state is updated.
  actSettings->setEnabled(bool(services.ShowOptions));
  // Copy and move take the selected files.
  const auto followSelection = [this] {
    const bool selected = !FTree->selectedItems().isEmpty();
    CopyAction->setEnabled(bool(Services().CopyFiles) && selected);
    MoveSelectedAction->setEnabled(bool(Services().MoveFiles) && selected);
  };
  connect(FTree, &QTreeWidget::itemSelectionChanged, this, followSelection);
  followSelection();
  if (services.Play)
    FBridge->SetPlayer(services.Play);
}

void TMPEGAnalyzeForm::ReadColors()
{
  // Indexed by Quality, 1 for good to 4 for bad; entry 0 stays an invalid colour for files without
  // a rating.
  FColors[0] = QColor();
  if (L2Global()) {
    TRegLumora &s = L2Global()->Settings();
    FColors[1] = FromTColor(s.GetMPEGAGoodColor());
    FColors[2] = FromTColor(s.GetMPEGAMediumColor());
    FColors[3] = FromTColor(s.GetMPEGAPoorColor());
    FColors[4] = FromTColor(s.GetMPEGABadColor());
  } else {
    FColors[1] = FromTColor(13434828);
    FColors[2] = FromTColor(10092543);
    FColors[3] = FromTColor(10079487);
    FColors[4] = FromTColor(13408767);
  }
}

const TMPEGNode &TMPEGAnalyzeForm::Node(int Row) const { return FNodes.at(size_t(Row)); }

QColor TMPEGAnalyzeForm::RowColor(int Row) const
{
  const QTreeWidgetItem *item = FTree->topLevelItem(Row);
  // FillRow gives unrated rows an empty brush, whose style is NoBrush. The invalid colour returned
  // here tells such a row apart from one painted black.
  if (!item || item->background(1).style() == Qt::NoBrush)
    return QColor();
  return item->background(1).color();
}

bool TMPEGAnalyzeForm::AddFile(const QString &FileName)
{
  if (!QFileInfo(FileName).isFile() || !TVXAClassHelper::IsMPEGFile(FileName))
    return false;
  TMPEGNode node;
  // Stored as an absolute path, so later repairs and moves do not depend on the current folder. A
  // path added twice gets two rows, as nothing looks for duplicates.
  node.FileName = QFileInfo(FileName).absoluteFilePath();
  // The node goes in before its row is filled, because FillRow reads FNodes at the same index.
  FNodes.push_back(node);
  FTree->addTopLevelItem(new QTreeWidgetItem);
  FillRow(int(FNodes.size()) - 1);
  UpdateCaption();
  return true;
}

void TMPEGAnalyzeForm::FillRow(int Row)
{
  const TMPEGNode &n = FNodes[size_t(Row)];
  QTreeWidgetItem *item = FTree->topLevelItem(Row);
  const QString yes = MPEGA(7), no = MPEGA(8);
  auto flag = [&](bool On) { return On ? yes : no; };
  // The rating cell stays blank for 0, the value of a file that has no rating.
  item->setText(0, n.Quality ? QString::number(n.Quality) : QString());
  item->setText(1, QFileInfo(n.FileName).fileName());
  item->setText(2, QString::number(n.SyncErrors));
  item->setText(3, flag(n.BadVBR));
  item->setText(4, flag(n.BadLeadingData));
  item->setText(5, flag(n.Incomplete));
  item->setText(6, flag(n.BadPicture));
  item->setText(7, flag(n.DamagedAPEv2));
  item->setText(8, TVXAClassHelper::FormatSize(n.AudioSize, true));
  // Unrated rows get an empty brush explicitly, which also wipes a colour left from an earlier
  // fill.
  for (int c = 0; c < FTree->columnCount(); ++c)
    item->setBackground(c, n.Quality >= 1 && n.Quality <= 4 ? QBrush(FColors[n.Quality]) : QBrush());
}

void TMPEGAnalyzeForm::RebuildRows()
{
  FTree->clear();
  for (size_t i = 0; i < FNodes.size(); ++i) {
    FTree->addTopLevelItem(new QTreeWidgetItem);
    FillRow(int(i));
  }
}

// Runs the analysis on a worker thread while a modal progress dialog keeps the window responsive.
// Results go to local lists first and reach the nodes after the thread has ended, so a cancelled
// run leaves the ratings in the rows unchanged.
void TMPEGAnalyzeForm::AnalyzeFiles()
{
  FDistributions.clear();
  FCancelled = false;
  QStringList files;
  // The thread gets its own list of names in row order; the results are matched to the nodes by
  // position.
  for (const TMPEGNode &n : FNodes)
    files << n.FileName;
  FStartTime = QDateTime::currentDateTime();
  QList<TMPEGAnalyzeItem> items;
  TMP3AnalyzeWaitThread wait(files, &items, &FDistributions);
  FRunning = &wait;
  TSmallProgressForm progress(this);
  progress.setWindowTitle(MPEGA(30));
  progress.ProgressBar()->setRange(0, int(files.size()));
  connect(progress.CancelButton(), &QPushButton::clicked, StopScanThreadAction, &QAction::trigger);
  // The progress dialog is the context object, so these handlers run in its thread and may touch
  // widgets although the signal is emitted for work done elsewhere.
  connect(&wait, &TMP3AnalyzeWaitThread::Progress, &progress, [&progress](int Number, int Total, const QString &File) {
    progress.SetProgress(Number, Total, Format(MPEGA(29), {Number, Total}));
    progress.FilenameLabel()->setText(File);
  });
  // If the thread ends before exec starts, this call waits in the event queue and still closes the
  // dialog.
  connect(&wait, &QThread::finished, &progress, [this, &progress] {
    FFinishTime = QDateTime::currentDateTime();
    progress.accept();
  });
  wait.start();
  progress.exec();
  // The dialog can be closed before the thread is done. Waiting here keeps the local thread object
  // and the lists it fills alive until then, and makes the reads below free of races.
  wait.wait();
  FRunning = nullptr;
  if (FCancelled)
    return;
  // Assigns just the TMPEGAnalyzeItem part of each node, so whatever TMPEGNode adds to it is kept.
  // The double bound covers a result list shorter than the file list.
  for (int i = 0; i < items.size() && size_t(i) < FNodes.size(); ++i)
    static_cast<TMPEGAnalyzeItem &>(FNodes[size_t(i)]) = items[i];
  RebuildRows();
  int counts[5] = {};
  // Slot 0 collects unrated files and values above 4, and is not shown. Qualities 1 to 4 go to
  // labels 0 to 3 with texts 19 to 22.
  for (const TMPEGNode &n : FNodes)
    ++counts[n.Quality <= 4 ? n.Quality : 0];
  for (int q = 1; q <= 4; ++q)
    FCounts[q - 1]->setText(Format(MPEGA(18 + q), {counts[q]}));
  if (!FNodes.empty())
    FocusRow(0);
  UpdateCaption();
  MessageDlg(MPEGA(23) + QStringLiteral("\r") + Format(MPEGA(24), {int(FNodes.size())}), mtInformation, mbOK);
}

void TMPEGAnalyzeForm::UpdateCaption()
{
  // Until both times are set, the caption shows a duration of 0 seconds.
  const qint64 elapsed = FStartTime.isValid() && FFinishTime.isValid() ? FStartTime.secsTo(FFinishTime) : 0;
  setWindowTitle(QStringLiteral("MP3 Analyzer - ") +
                 Format(MPEGA(18), {int(FNodes.size()), TVXAClassHelper::FormatDuration(true, elapsed)}));
}

QList<int> TMPEGAnalyzeForm::SelectedRows() const
{
  QList<int> rows;
  for (QTreeWidgetItem *item : FTree->selectedItems())
    rows << FTree->indexOfTopLevelItem(item);
  // Qt promises no row order for the selected items; sorting makes the commands work from top to
  // bottom.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TMPEGAnalyzeForm::FocusedRow() const
{
  // The focused row is the tree's current item, which need not be selected. The result is -1
  // without one, so callers test it before indexing FNodes.
  return FTree->currentItem() ? FTree->indexOfTopLevelItem(FTree->currentItem()) : -1;
}

void TMPEGAnalyzeForm::FocusRow(int Row)
{
  if (QTreeWidgetItem *item = FTree->topLevelItem(Row)) {
    FTree->setCurrentItem(item);
    item->setSelected(true);
  }
  // Called even though setCurrentItem may already have done so: nothing is signalled when the row
  // was current before, and the state of actRemoveStartBytes depends on the selection made just
  // above.
  FocusChanged();
}

QString TMPEGAnalyzeForm::ReportHTMLFile(int Row, QString *Error)
{
  // A new name for each call, so a page on display is never overwritten by the next one. The files
  // stay until done removes them. An empty result means that no report was produced, with the
  // reason in Error.
  const QString file = TempFolder() + kReportPrefix + TVXAClassHelper::NewGUIDString() + QStringLiteral(".html");
  return TMPEGReportProducer(AnalyzerTemplateFolder()).Produce(FNodes[size_t(Row)].AnalysisXML, file, Error);
}

void TMPEGAnalyzeForm::FocusChanged()
{
  const int row = FocusedRow();
  // Without a focused, rated row everything stays as it was, including the summary, the chart and
  // the states of the actions.
  if (row < 0 || FNodes[size_t(row)].Quality == 0)
    return;
  const TMPEGNode &n = FNodes[size_t(row)];
  FSummaryFile->setText(n.FileName);
  // Qualities 1 to 4 use texts 2 to 5.
  FSummaryQuality->setText(MPEGA(n.Quality + 1));
  FSummarySyncs->setText(Format(MPEGA(25), {n.SyncErrors}));
  // A header problem wins over the plain VBR text, so a damaged VBR file is reported as damaged
  // and not just as VBR.
  FSummaryXing->setText(n.BrokenXing || n.BadVBR ? MPEGA(26) : n.VBR ? MPEGA(27) : MPEGA(28));

  // Has to be set before the leading-bytes action and the hint panel, which both read its enabled
  // state. The header is to be corrected first: while that is pending, removing leading bytes
  // stays off.
  actVBRFix->setEnabled(n.BadVBR || n.BrokenXing);
  TaskDeleteFileAction->setEnabled(n.NullFile);
  actRemoveStartBytes->setEnabled(n.BadLeadingData && !actVBRFix->isEnabled() && !n.NullFile &&
                                  !FTree->selectedItems().isEmpty());
  actSave->setEnabled(true);
  TaskDeleteAPETagAction->setEnabled(n.DamagedAPEv2);
  actRemoveAPICTags->setEnabled(n.BadPicture);
  FHintPanel->setVisible(n.DamagedAPEv2 || n.BadLeadingData || actVBRFix->isEnabled() || n.BadPicture);

  // An index outside the list gives an empty distribution, so the chart shows its title without
  // bars.
  const TBitrateItem distribution =
      n.BitrateDistributionIndex >= 0 && n.BitrateDistributionIndex < FDistributions.size()
          ? FDistributions[n.BitrateDistributionIndex]
          : TBitrateItem();
  FChart->SetDistribution(distribution, Format(MPEGA(9), {n.CalculatedBitrate}));

  QString error;
  const QString html = ReportHTMLFile(row, &error);
  // By now the summary, actions and chart already describe the new row; the report view alone
  // keeps its former page.
  if (html.isEmpty()) {
    LogMessage(QStringLiteral("MP3 report: ") + error);
    MessageDlg(MPEGA(12) + n.FileName, mtError, mbOK);
    return;
  }
  // Set before the page is shown, so that a play request from the new page is compared with the
  // new file and not with the previous one.
  FBridge->SetReportedFile(n.FileName);
  FReport->ShowPage(html);
}

void TMPEGAnalyzeForm::ReanalyzeRow(int Row)
{
  TMPEGNode &n = FNodes[size_t(Row)];
  TMPEGCheckerObject checker;
  TBitrateItem distribution;
  QString quality;
  // If the file cannot be analysed, the node and its row keep their old values and the reason goes
  // to the log.
  try {
    checker.Analyze(n.FileName, &distribution, quality, false);
  } catch (const EVXAAudioFile &e) {
    LogMessage(e.Message());
    return;
  }
  // The new distribution is appended, never put in place of the old one, so the indexes held by
  // other rows stay valid. With 10 entries the node gets index 10, which exists after the append
  // on the next line.
  TMP3AnalyzeThread::FillItem(checker, distribution, int(FDistributions.size()), n);
  FDistributions.append(distribution);
  FillRow(Row);
}

void TMPEGAnalyzeForm::FixVBRHeaders(const QList<int> &Rows)
{
  // Each file is handled by itself: a failed repair is reported and the next one follows. A
  // read-only file that may not be overridden ends the whole run, as the same setting applies to
  // the remaining files.
  for (int row : Rows) {
    const QString file = FNodes[size_t(row)].FileName;
    const bool readOnly = TVXAClassHelper::IsReadOnlyFile(file);
    if (readOnly && !OverrideReadonly()) {
      MessageDlg(MPEGA(32), mtError, mbOK);
      break;
    }
    if (readOnly)
      LumoraFileOps::SetAttribute(file, LumoraFileOps::TFileAttribute::ReadOnly, false);
    QString error;
    // A broken header is replaced where it stands, while a file whose header is otherwise wrong
    // gets a new one written.
    const bool ok = FNodes[size_t(row)].BrokenXing
                        ? TVBRFix::ReplaceBrokenHeader(file, FCreateBackup->isChecked(), &error)
                        : TVBRFix::WriteNewHeader(file, FCreateBackup->isChecked(), &error);
    // Restored before the result is looked at, so a failed repair leaves the file read-only as
    // well.
    if (readOnly)
      LumoraFileOps::SetAttribute(file, LumoraFileOps::TFileAttribute::ReadOnly, true);
    if (!ok) {
      MessageDlg(error + QStringLiteral("\r") + file, mtError, mbOK);
      continue;
    }
    ReanalyzeRow(row);
    // The success message is kept for single files; a longer run would otherwise stop after each
    // one.
    if (Rows.size() == 1)
      MessageDlg(MPEGA(14), mtInformation, mbOK);
  }
  // ReanalyzeRow refreshes the node and the row; this brings the summary, the actions and the
  // report in line with the repaired file.
  FocusChanged();
  FTree->viewport()->update();
}

void TMPEGAnalyzeForm::RemoveLeadingBytes(const QList<int> &Rows)
{
  for (int row : Rows) {
    const TMPEGNode &n = FNodes[size_t(row)];
    // The selection may mix files of all kinds, so each row is tested again here. Rows with a bad
    // VBR header are passed over, as that has to be corrected first.
    if (!n.BadLeadingData || n.BadVBR)
      continue;
    try {
      TMPEGCheckerObject().RemoveLeadingBytes(n.FileName, FCreateBackup->isChecked());
    } catch (const EVXAAudioFile &e) {
      MessageDlg(MPEGA(31) + QStringLiteral("\r") + e.Message(), mtError, mbOK);
      continue;
    }
    ReanalyzeRow(row);
  }
  FocusChanged();
}

bool TMPEGAnalyzeForm::SaveReport(int Row, const QString &FileName)
{
  QString error;
  const QString produced =
      TMPEGReportProducer(AnalyzerTemplateFolder()).Produce(FNodes[size_t(Row)].AnalysisXML, FileName, &error);
  // The producer can report a problem and still deliver a file: the text is logged in either case,
  // but an empty result alone counts as failure.
  if (!error.isEmpty())
    LogMessage(QStringLiteral("MP3 report: ") + error);
  if (produced.isEmpty())
    MessageDlg(MPEGA(12) + FNodes[size_t(Row)].FileName, mtError, mbOK);
  return !produced.isEmpty();
}

int TMPEGAnalyzeForm::SaveAllReports(const QString &Folder)
{
  // Counts the reports written. A failed one shows its message and the loop goes on, so the result
  // can be lower than the number of rows. "song.mp3" is saved as "song.mp3.html".
  int saved = 0;
  for (size_t i = 0; i < FNodes.size(); ++i)
    if (SaveReport(int(i), QDir(Folder).filePath(QFileInfo(FNodes[i].FileName).fileName() + QStringLiteral(".html"))))
      ++saved;
  return saved;
}

bool TMPEGAnalyzeForm::SaveBadFilesToTextFile(const QString &FileName)
{
  QStringList bad;
  for (const TMPEGNode &n : FNodes)
    if (n.Quality == 4)
      bad << n.FileName;
  // One path per line in UTF-8, each ended by CR LF, the last one too. Without bad files the text
  // file is still written, but empty.
  return LumoraFileOps::ReplaceFileContents(FileName,
                                            bad.isEmpty() ? QByteArray() : (bad.join("\r\n") + "\r\n").toUtf8());
}

void TMPEGAnalyzeForm::DeleteFiles(const QList<int> &Rows)
{
  if (Rows.isEmpty() || MessageDlg(MPEGA(16), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  QList<int> deleted;
  // The files are removed from disk for good, not put in a recycle bin. One that cannot be removed
  // keeps its row.
  for (int row : Rows)
    if (QFile::remove(FNodes[size_t(row)].FileName))
      deleted << row;
  removeRows(deleted);
}

void TMPEGAnalyzeForm::removeRows(QList<int> Rows)
{
  std::sort(Rows.begin(), Rows.end());
  {
    // The focus moves while rows go: it is followed once the rows and the tree agree again.
    const QSignalBlocker quiet(FTree);
    // Goes from the highest row down, so the indexes still to come stay right: for 1 and 3, taking
    // 3 first leaves row 1 where it was. Each row may be listed once, since a repeated index would
    // hit the row that moved into its place.
    for (auto it = Rows.rbegin(); it != Rows.rend(); ++it) {
      delete FTree->takeTopLevelItem(*it);
      FNodes.erase(FNodes.begin() + *it);
    }
  }
  UpdateCaption();
  if (!Rows.isEmpty())
    FocusChanged();
}

bool TMPEGAnalyzeForm::RemoveAttachedPictures(int Row)
{
  if (Row < 0 || size_t(Row) >= FNodes.size())
    return false;
  const QString file = FNodes[size_t(Row)].FileName;
  bool done = false;
  try {
    // An exception and a false result end in the same message below; the exception's text goes to
    // the log.
    done = TTagDeleteManager::RemovePictures(file);
  } catch (const EVXAAudioFile &e) {
    LogMessage(e.Message());
  }
  if (!done) {
    MessageDlg(
        QStringLiteral("The attached pictures of %1 could not be removed: the file cannot be read or written now.")
            .arg(file),
        mtError, mbOK);
    return false;
  }
  FTagsChanged = true;
  ReanalyzeRow(Row);
  FocusChanged();
  return true;
}

bool TMPEGAnalyzeForm::RemoveAPEv2Tag(int Row)
{
  if (Row < 0 || size_t(Row) >= FNodes.size())
    return false;
  const QString file = FNodes[size_t(Row)].FileName;
  // The backup comes before the removal, and without one the file is not touched. An existing
  // backup is enough.
  if (FCreateBackup->isChecked() && !APEv2BackupCopy(file)) {
    MessageDlg(QStringLiteral("No backup copy of %1 could be made: its APEv2 tag was left in place.").arg(file),
               mtError, mbOK);
    return false;
  }
  TTagDeleteChoices choices;
  choices.APEv2 = true;
  // The call returns a list, and an empty one is taken as success.
  const bool done = TTagDeleteManager::DeleteTagsFromList({file}, choices, false, true, analyzerManagement()).isEmpty();
  // Once set, the flag stays set: a later failure does not undo the fact that tags were changed
  // earlier.
  FTagsChanged = FTagsChanged || done;
  // The row says again what the file now holds.
  ReanalyzeRow(Row);
  FocusChanged();
  return done;
}

int TMPEGAnalyzeForm::TagQuality(int Code)
{
  // Turns the analysis code, where 1 is best, into the tag's scale, where 5 is best: 1, 2, 3 and 4
  // become 5, 3, 2 and 1, so 4 is never given. Codes outside 0 to 4 become 0, like an unrated
  // file.
  static const int values[] = {0, 5, 3, 2, 1};
  return Code >= 0 && Code <= 4 ? values[Code] : 0;
}

bool TMPEGAnalyzeForm::ApplyQualityToFiles(const QList<int> &Rows)
{
  if (Rows.isEmpty())
    return false;
  TSmallProgressForm progress(this);
  progress.ProgressBar()->setRange(0, int(Rows.size()));
  if (Rows.size() > 1)
    progress.show();
  bool all = true;
  int done = 0;
  TChangeBatch batch;
  for (int row : Rows) {
    const TMPEGNode &n = FNodes[size_t(row)];
    progress.SetProgress(++done, int(Rows.size()), n.FileName);
    // The call stands to the left of "&& all" on purpose: the other way round, the first failure
    // would skip the writing for all remaining files.
    all = TTagUpdateManager::SetValueForFile(n.FileName, TagQuality(n.Quality), tvkQuality, true, false) && all;
  }
  FTagsChanged = true;
  return all;
}

bool TMPEGAnalyzeForm::ApplyQualityToAllFiles()
{
  QStringList files;
  QList<int> values;
  for (const TMPEGNode &n : FNodes) {
    files << n.FileName;
    values << TagQuality(n.Quality);
  }
  if (files.isEmpty())
    return false;
  FTagsChanged = true;
  // Names and values run in parallel, one pair per node in row order. Unrated files are included
  // with the value 0.
  return TTagUpdateManager::SetQualityForFiles(files, values);
}

void TMPEGAnalyzeForm::CopyFiles(const QList<int> &Rows, const QString &Folder)
{
  QStringList files;
  for (int row : Rows)
    files << FNodes[size_t(row)].FileName;
  if (!files.isEmpty() && Services().CopyFiles)
    Services().CopyFiles(files, Folder);
}

void TMPEGAnalyzeForm::MoveFiles(const QList<int> &Rows, const QString &Folder)
{
  if (!Services().MoveFiles)
    return;
  QStringList files;
  for (int row : Rows)
    files << FNodes[size_t(row)].FileName;
  if (files.isEmpty())
    return;
  Services().MoveFiles(files, Folder);
  // A file that could not move keeps its row.
  QList<int> moved;
  // Whether a file moved is judged by its absence from the old place once the service returns, not
  // by a result of the call.
  for (int row : Rows)
    if (!QFileInfo::exists(FNodes[size_t(row)].FileName))
      moved << row;
  removeRows(moved);
}

QAction *TMPEGAnalyzeForm::FindAction(const QString &Name) const { return findChild<QAction *>(Name); }

void TMPEGAnalyzeForm::InstallServices(TMPEGAnalyzeServices Value) { analyzerServices() = std::move(Value); }

const TMPEGAnalyzeServices &TMPEGAnalyzeForm::Services() { return analyzerServices(); }

void TMPEGAnalyzeForm::SortByColumn(int Column)
{
  // A second click on the same column turns the order round; another column starts ascending.
  FSortAscending = Column == FSortColumn ? !FSortAscending : true;
  FSortColumn = Column;
  auto key = [Column](const TMPEGNode &n) -> qint64 {
    switch (Column) {
    case 0: return n.Quality;
    case 2: return n.SyncErrors;
    case 3: return n.BadVBR;
    case 4: return n.BadLeadingData;
    case 5: return n.Incomplete;
    case 6: return n.BadPicture;
    case 7: return n.DamagedAPEv2;
    case 8: return n.AudioSize;
    default: return 0;
    }
  };
  // The nodes are sorted, not the tree items, and the rows are then rebuilt from them. A stable
  // sort keeps the former order among equals: sorting by file and then by sync errors leaves files
  // with the same error count ordered by name.
  std::stable_sort(FNodes.begin(), FNodes.end(), [&](const TMPEGNode &a, const TMPEGNode &b) {
    const int order =
        Column == 1 ? QString::localeAwareCompare(QFileInfo(a.FileName).fileName(), QFileInfo(b.FileName).fileName())
                    : TVXAClassHelper::CompareIntegers(key(a), key(b));
    // Equal entries give false in both directions, which the sort requires; simply negating the
    // ascending test would break that rule.
    return FSortAscending ? order < 0 : order > 0;
  });
  RebuildRows();
  // Marks the sorted column in grey. It has to follow RebuildRows, because FillRow sets the
  // background of every column.
  for (int r = 0; r < FTree->topLevelItemCount(); ++r)
    FTree->topLevelItem(r)->setData(Column, Qt::BackgroundRole, QColor(0xEF, 0xEF, 0xEF));
}

void TMPEGAnalyzeForm::done(int Result)
{
  // Runs however the dialog is closed by a result, and clears the report pages made while rows
  // were focused. Every file in the temp folder that starts with the prefix goes, so nothing meant
  // to last may be named that way.
  const QDir temp(TempFolder());
  for (const QString &name : temp.entryList({kReportPrefix + QStringLiteral("*")}, QDir::Files))
    QFile::remove(temp.filePath(name));
  TDialogBaseForm::done(Result);
}

bool TMPEGAnalyzeForm::ShowForFiles(const QString &Files, QWidget *Parent)
{
  TMPEGAnalyzeForm form(Parent);
  // One file name per line; trimming also removes the CR of CR LF line ends. Names that AddFile
  // refuses are passed over silently.
  for (const QString &file : Files.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    form.AddFile(file.trimmed());
  // The analysis runs before the window itself is shown, so its progress dialog and closing
  // message come first. After a cancelled run the window still opens, with unrated rows.
  form.AnalyzeFiles();
  form.exec();
  return false;
}
