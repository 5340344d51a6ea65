/*
 * Leads through three pages that burn audio files to a blank CD: choosing files and a writer,
 * choosing mode and speed, then converting and writing. The files page holds the rows and the
 * scanned writers, and the form turns both pages' choices into one burn job at the moment the burn
 * starts. All pages work through the one burn engine the form holds, and a device must be opened
 * on it before its speeds are read or a disc is erased. Turning forward from page 0 to 1 opens the
 * device, and from 1 to 2 queues the burn. While that runs, a busy flag keeps the dialog from
 * closing.
 */
#include "cd/AudioCDWizardUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "cd/EraseDiscFormUnit.h"
#include "cd/TranscodeProgressFormUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/connection/DatabaseCommandHelperUnit.h"
#include "database/management/AudioCDSql.h"
#include "database/tagjobs/EncodeThreadUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <random>

namespace AudioCDWizardUnit_cpp {

// The "CDWriteWizard" texts.
enum : int {
  // The values are passed as they are to GetCDWriteWizardString, so they must match the numbering
  // of the translated texts. 22 and 35 are not used here.
  kNotErasable = 21,
  kFilesTitle = 23,
  kFilesInfo = 24,
  kOptionsTitle = 25,
  kOptionsInfo = 26,
  kProgressTitle = 27,
  kProgressInfo = 28,
  kBlankDisc = 29,
  kFreeWord = 30,
  kTotalTime = 31,
  kNoFiles = 32,
  kLogStart = 33,
  kLogFile = 34,
  kConvertCaption = 36,
  kConvertStatus = 37,
  kConvertTime = 38,
  kNotBlank = 39,
  kNotUsable = 40,
  kDoNotFit = 41,
  kNoBurner = 42,
};

// A second of audio as the gauge counts it.
constexpr qint64 kBytesPerSecond = 153354;

QString text(int Index) { return TLumoraTranslationEngine::GetInstance().GetCDWriteWizardString(Index); }

// Counts a megabyte as 1048576 bytes, so 73400320 bytes come out as 70.
QString megabytes(qint64 Bytes) { return Format(QStringLiteral("%f MB"), {double(Bytes) / 1048576.0}); }

// Builds the writer's entry in the combo box: drive letter (or the address when there is none),
// description and media type. The disc's state follows, if a disc is in: the blank word when all
// blocks are free, else the free space in megabytes.
QString deviceText(const TBurnerDevice &Device)
{
  QString caption =
      Format(QStringLiteral("(%s) %s %s"), {Device.DriveLetter.isEmpty() ? Device.Address : Device.DriveLetter,
                                            Device.Description, BurnMedia::MediaTypeText(Device.MediaType)});
  // A writer without a disc has nothing free; it is not blank.
  if (Device.MediaType == bmEmpty)
    return caption;
  if (Device.FreeBlocks == Device.TotalBlocks)
    return caption + QLatin1Char(' ') + text(kBlankDisc);
  return caption +
         Format(QStringLiteral(" (%s %s)"), {megabytes(Device.FreeBlocks * kDataBlockBytes), text(kFreeWord)});
}

// Equal block counts alone are not enough, since 0 free of 0 in total compares equal too; the disc
// must also be reported usable.
bool isBlank(const TBurnerDevice &Device) { return Device.DiscUsable && Device.FreeBlocks == Device.TotalBlocks; }

// What the rows share, else Other.
QString shared(const QList<TAudioCDWizardRow> &Rows, QString TAudioCDWizardRow::*Field, const QString &Other)
{
  // No rows give an empty string, not Other, so an empty list is never labelled with the fallback.
  if (Rows.isEmpty())
    return QString();
  const QString first = Rows.first().*Field;
  // The comparison is exact: "Queen" and "queen" count as different and give Other. Rows that all
  // have an empty field share the empty string, so that is returned and not Other.
  for (const TAudioCDWizardRow &row : Rows)
    if (row.*Field != first)
      return Other;
  return first;
}

QLabel *percentLabel(QWidget *Parent, const char *Name)
{
  auto *label = new QLabel(QStringLiteral("0 %"), Parent);
  label->setObjectName(QLatin1String(Name));
  // Keeps room for the text to grow from "0 %" towards "100 %" with less shifting of the bar
  // beside it.
  label->setMinimumWidth(48);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QProgressBar *bar(QWidget *Parent, const char *Name)
{
  auto *bar = new QProgressBar(Parent);
  bar->setObjectName(QLatin1String(Name));
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  return bar;
}

// When the icon theme lacks the named icon, fromTheme gives an empty one and the button shows its
// caption alone.
QPushButton *button(QWidget *Parent, const char *Name, const char *Caption, const char *Icon)
{
  auto *button = new QPushButton(QIcon::fromTheme(QLatin1String(Icon)), QString::fromLatin1(Caption), Parent);
  button->setObjectName(QLatin1String(Name));
  return button;
}

} // namespace AudioCDWizardUnit_cpp

using namespace AudioCDWizardUnit_cpp;

// ============================================================================ gauge

TAudioCDSizeGauge::TAudioCDSizeGauge(QWidget *Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("SizeGauge"));
  // A plain widget has no size hint of its own, so with the fixed vertical policy this minimum is
  // what gives the gauge its height in the layout.
  setMinimumHeight(22);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Takes the used share of the disc, where 1.0 is full. Negative values become 0; values above 1
// are kept here and cut when painting. update() only queues the repaint.
void TAudioCDSizeGauge::SetState(double Fraction, bool Problem)
{
  FFraction = qMax(0.0, Fraction);
  FProblem = Problem;
  update();
}

void TAudioCDSizeGauge::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
  // height. Without the -1 the right and bottom edges would fall outside the widget.
  const QRect disc = rect().adjusted(0, 0, -1, -1);
  painter.setPen(palette().color(QPalette::Mid));
  painter.setBrush(FProblem ? QColor(0xd0, 0x30, 0x30) : palette().color(QPalette::Base));
  painter.drawRect(disc);
  // A problem turns the whole box red, and no bar is drawn over it.
  if (FProblem)
    return;
  // The bar lies inside the outline. In a widget 201 pixels wide the box counts 200, so a fraction
  // of 0.25 gives 50 and a green bar of 49 pixels that starts after the left edge.
  const int width = int(disc.width() * qMin(FFraction, 1.0));
  if (width > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3c, 0x8d, 0x3c));
    painter.drawRect(QRect(disc.left() + 1, disc.top() + 1, width - 1, disc.height() - 1));
  }
}

// ============================================================================ files page

TAudioCDWizardFilesFrame::TAudioCDWizardFilesFrame(TAudioCDWizardForm *Wizard)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("AudioCDWizardFilesFrame")), FWizard(Wizard)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 4);
  auto *tools = new QHBoxLayout;
  AddFilesButton = button(this, "AddFilesButton", "Add Files...", "list-add");
  RemoveButton = button(this, "RemoveButton", "Remove", "list-remove");
  FillButton = button(this, "FillButton", "Fill CD", "media-playlist-shuffle");
  EraseButton = button(this, "EraseButton", "Erase Disc...", "edit-clear");
  for (QPushButton *item : {AddFilesButton, RemoveButton, FillButton, EraseButton})
    tools->addWidget(item);
  tools->addStretch(1);
  layout->addLayout(tools);

  FilesTree = new QTreeWidget(this);
  FilesTree->setObjectName(QStringLiteral("FilesTree"));
  FilesTree->setHeaderLabels(
      {QStringLiteral("Track"), QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("Song Length")});
  FilesTree->setRootIsDecorated(false);
  FilesTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The artist and title columns share the spare width, so the last column must not stretch as
  // well.
  FilesTree->header()->setStretchLastSection(false);
  FilesTree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  FilesTree->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  FilesTree->setColumnWidth(0, 50);
  FilesTree->setColumnWidth(3, 90);
  layout->addWidget(FilesTree, 1);

  auto *writer = new QHBoxLayout;
  writer->addWidget(new QLabel(QStringLiteral("Writer:"), this));
  DeviceComboBox = new QComboBox(this);
  DeviceComboBox->setObjectName(QStringLiteral("DeviceComboBox"));
  // Sizes the box by a minimum length instead of its longest entry, so a long device text does not
  // widen the dialog.
  DeviceComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  writer->addWidget(DeviceComboBox, 1);
  RefreshButton = button(this, "RefreshButton", "Refresh", "view-refresh");
  writer->addWidget(RefreshButton);
  layout->addLayout(writer);

  auto *space = new QHBoxLayout;
  space->addWidget(new QLabel(QStringLiteral("Space on the disc:"), this));
  SizeGauge = new TAudioCDSizeGauge(this);
  space->addWidget(SizeGauge, 1);
  layout->addLayout(space);
  auto *info = new QGridLayout;
  info->addWidget(new QLabel(QStringLiteral("Size (bytes):"), this), 0, 0);
  BurnSizeLabel = new QLabel(QStringLiteral("0"), this);
  BurnSizeLabel->setObjectName(QStringLiteral("BurnSizeLabel"));
  info->addWidget(BurnSizeLabel, 0, 1);
  TotalTimeLabel = new QLabel(this);
  TotalTimeLabel->setObjectName(QStringLiteral("TotalTimeLabel"));
  info->addWidget(TotalTimeLabel, 0, 2, Qt::AlignRight);
  CDInfoLabel = new QLabel(this);
  CDInfoLabel->setObjectName(QStringLiteral("CDInfoLabel"));
  CDInfoLabel->setWordWrap(true);
  QFont bold = CDInfoLabel->font();
  bold.setBold(true);
  CDInfoLabel->setFont(bold);
  info->addWidget(CDInfoLabel, 1, 0, 1, 3);
  info->setColumnStretch(1, 1);
  layout->addLayout(info);

  connect(AddFilesButton, &QPushButton::clicked, this, [this] { AddFilesActionExecute(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveActionExecute(); });
  connect(FillButton, &QPushButton::clicked, this, [this] { AddRandomActionExecute(); });
  connect(EraseButton, &QPushButton::clicked, this, [this] { EraseDiscActionExecute(); });
  connect(RefreshButton, &QPushButton::clicked, this, [this] { RefreshActionExecute(); });
  connect(FilesTree, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  connect(DeviceComboBox, &QComboBox::currentIndexChanged, this, [this] {
    // A long device path leaves no room for the disc's state: the whole text on hovering.
    DeviceComboBox->setToolTip(DeviceComboBox->currentText());
    UpdateSizeDisplay();
  });
  // Must come after the tree and the combo box exist, since it reads both. No writer is listed yet
  // and nothing is selected, so Remove and Fill CD start disabled.
  updateButtons();
  PageCreated();
}

// Runs on a change of selection and from UpdateSizeDisplay, so changes to the rows or the chosen
// writer reach the buttons too.
void TAudioCDWizardFilesFrame::updateButtons()
{
  RemoveButton->setEnabled(!FilesTree->selectedItems().isEmpty());
  // The disc in the chosen writer says how much fits, the collection what to fill it with.
  FillButton->setEnabled(SelectedDevice() && FWizard->Host().Collection);
}

void TAudioCDWizardFilesFrame::showEvent(QShowEvent *Event)
{
  TAbstractWizardPageFrame::showEvent(Event);
  // The writers are read once; "Refresh" reads them again.
  if (!FScanned)
    RefreshDevices();
}

void TAudioCDWizardFilesFrame::resizeEvent(QResizeEvent *Event)
{
  TAbstractWizardPageFrame::resizeEvent(Event);
  if (!FRows.isEmpty())
    UpdateSizeDisplay();
}

// An empty message from CheckPage means the page may be left; otherwise the text is handed back as
// the reason.
bool TAudioCDWizardFilesFrame::CanLeavePage(QString &ErrorText)
{
  ErrorText = CheckPage();
  return ErrorText.isEmpty();
}

// The first failing condition decides the message. The rows are checked before the writer, and the
// device pointer is tested before it is used.
QString TAudioCDWizardFilesFrame::CheckPage() const
{
  const TBurnerDevice *device = SelectedDevice();
  if (FRows.isEmpty())
    return text(kNoFiles);
  if (!device)
    return text(kNoBurner);
  if (!device->DiscUsable)
    return text(kNotUsable);
  // Demands an untouched, writable CD. A disc with 700 of 1000 blocks free fails the first
  // comparison, and a blank DVD the last.
  if (device->FreeBlocks != device->TotalBlocks || !BurnMedia::IsWritable(device->MediaType) ||
      BurnMedia::IsDVD(device->MediaType))
    return text(kNotBlank);
  return QString();
}

// The combo box and FDevices are filled in the same order, so the box's index is also the index in
// the list. The pointer leads into FDevices and is invalid once RefreshDevices has cleared it;
// fetch it anew instead of keeping it. Null when nothing is chosen.
const TBurnerDevice *TAudioCDWizardFilesFrame::SelectedDevice() const
{
  const int index = DeviceComboBox->currentIndex();
  return index >= 0 && index < FDevices.size() ? &FDevices.at(index) : nullptr;
}

int TAudioCDWizardFilesFrame::TotalSeconds() const
{
  int total = 0;
  for (const TAudioCDWizardRow &row : FRows)
    total += row.Length;
  return total;
}

// Appends to FRows and to the tree together. Both must keep the same order and length, because
// removal uses a tree index directly on FRows.
void TAudioCDWizardFilesFrame::addRow(const TAudioCDWizardRow &Row)
{
  FRows << Row;
  auto *item = new QTreeWidgetItem(FilesTree);
  item->setText(0, QString::number(Row.Number));
  item->setText(1, Row.Artist);
  item->setText(2, Row.Title);
  item->setText(3, TVXAClassHelper::FormatDuration(false, Row.Length));
  item->setToolTip(2, Row.FileName);
}

// Reads the tags and length of one file and appends it. A file that cannot be read, or has no
// valid stream, is logged and skipped with false. Duplicates are accepted: a file added twice
// becomes two tracks. For a missing title only the last suffix is cut from the name, so
// "My.Song.mp3" is listed as "My.Song".
bool TAudioCDWizardFilesFrame::AddFile(const QString &FileName)
{
  TVXAAudioFile file;
  if (!file.LoadFromFile(FileName) || !file.GetStreamInfo().Valid) {
    LogMessage(QStringLiteral("Burn Audio CD: %1 is no audio file the program reads").arg(FileName), llWarning);
    return false;
  }
  TAudioCDWizardRow row;
  row.Number = FRows.size() + 1;
  row.Artist = file.GetArtist();
  row.Title = file.GetTitle();
  // A file without a title is known by its name, on the disc as in the list.
  if (row.Title.isEmpty())
    row.Title = QFileInfo(FileName).completeBaseName();
  row.Album = file.GetAlbum();
  row.Length = file.GetStreamInfo().SongLength;
  row.FileName = FileName;
  row.Size = QFileInfo(FileName).size();
  addRow(row);
  UpdateSizeDisplay();
  return true;
}

// A cancelled dialog returns an empty list, so nothing happens. Files that AddFile refuses leave a
// line in the log but no message on the screen.
void TAudioCDWizardFilesFrame::AddFilesActionExecute()
{
  const QStringList files = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Add Files"), QString(), QStringLiteral("Music files (*.mp3 *.ogg *.wma);;All files (*)"));
  for (const QString &file : files)
    AddFile(file);
}

void TAudioCDWizardFilesFrame::RemoveActionExecute()
{
  // The indexes are gathered before anything is deleted, as deleting items changes the selection
  // being read.
  QList<int> rows;
  for (QTreeWidgetItem *item : FilesTree->selectedItems())
    rows << FilesTree->indexOfTopLevelItem(item);
  // Goes from the highest index down, because a removal shifts the rows after it. With rows 1 and
  // 3 selected, 3 goes first and 1 still points at the right row; the other way round, 3 would
  // already have become 2.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : std::as_const(rows))
    if (row >= 0 && row < FRows.size()) {
      FRows.removeAt(row);
      // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
      delete FilesTree->takeTopLevelItem(row);
    }
  UpdateSizeDisplay();
}

// Fills the rest of the disc with tracks picked at random from the collection. It needs a chosen
// writer for the capacity and a collection for the tracks, and does nothing without them.
void TAudioCDWizardFilesFrame::AddRandomActionExecute()
{
  const TBurnerDevice *device = SelectedDevice();
  const std::optional<TAdoConnectionInfo> &collection = FWizard->Host().Collection;
  if (!device || !collection)
    return;
  // Counted in whole seconds: a disc of 4440 seconds with 4000 already listed leaves 440. It can
  // be zero or negative for a full list, and then the loop below does not start.
  qint64 remaining = device->TotalBlocks / kBlocksPerSecond - TotalSeconds();
  const int before = int(FRows.size());
  try {
    const std::unique_ptr<TAdoConnection> connection = TDatabaseCommandHelper::CreateConnectionFromInfo(*collection);
    QList<qint32> candidates = AudioCDSql::TrackIdsOfBitrate(*connection, 128);
    std::mt19937 random(QRandomGenerator::global()->bounded(12345678u));
    // Every candidate is tried once, so the disc fills as far as the library allows.
    while (!candidates.isEmpty() && remaining > 0) {
      // The distribution includes both ends, hence size() - 1. The list must not be empty here,
      // which the loop condition sees to.
      const int pick = int(std::uniform_int_distribution<qsizetype>(0, candidates.size() - 1)(random));
      // Taking the id out of the list keeps it from being drawn again in this run and makes the
      // loop end, even when no track fits.
      const qint32 id = candidates.takeAt(pick);
      AudioCDSql::TDiscTrack track;
      if (!AudioCDSql::ReadDiscTrack(*connection, id, track))
        continue;
      const int length = track.SongLength;
      // A track must be shorter than what remains: with 200 seconds left, one of 200 is skipped
      // and one of 199 is taken. So at least one second is left over, and once started the loop
      // runs until the candidates are used up. Tracks of unknown or zero length are skipped too.
      if (length <= 0 || length >= remaining)
        continue;
      TAudioCDWizardRow row;
      row.Number = FRows.size() + 1;
      row.Artist = track.Artist;
      row.Title = track.Title;
      row.Album = track.Album;
      row.Length = length;
      row.FileName = QDir(track.Path).filePath(track.FileName);
      row.Size = track.FileSize;
      addRow(row);
      remaining -= length;
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Fill CD: %1").arg(QString::fromUtf8(Error.what())), llError);
    MessageDlg(QString::fromUtf8(Error.what()), mtError, mbOK);
    // Rows added before the exception stay in the list, so the size has to be brought up to date
    // on this way out as well.
    UpdateSizeDisplay();
    return;
  }
  UpdateSizeDisplay();
  // Compared with the count from before the loop, so the message appears only when not a single
  // track was added.
  if (FRows.size() == before)
    MessageDlg(QStringLiteral("No further track of the collection fits on the disc."), mtInformation, mbOK);
}

// The disc must be usable and rewritable. A missing writer, an unusable disc and a write-once disc
// all end in the same message. The device is opened on the engine before the erase dialog gets it.
void TAudioCDWizardFilesFrame::EraseDiscActionExecute()
{
  const TBurnerDevice *device = SelectedDevice();
  if (!device || !device->DiscUsable || !BurnMedia::IsRewritable(device->MediaType)) {
    MessageDlg(text(kNotErasable), mtError, mbOK);
    return;
  }
  try {
    FWizard->Engine().Open(*device);
  } catch (const EBurnEngine &Error) {
    MessageDlg(Error.Message(), mtError, mbOK);
    return;
  }
  TEraseDiscForm::Execute(FWizard->Engine(), FWizard);
}

// Only this explicit request reports that no writer was found; the scan at the first showing stays
// quiet about it.
void TAudioCDWizardFilesFrame::RefreshActionExecute()
{
  RefreshDevices();
  if (FDevices.isEmpty())
    MessageDlg(text(kNoBurner), mtInformation, mbOK);
}

void TAudioCDWizardFilesFrame::RefreshDevices()
{
  // Set before the scan, so a scan that fails is not repeated at the next showing; "Refresh" is
  // then the way to try again.
  FScanned = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // Cleared before the scan, so a failed scan leaves an empty list and not the writers of the
    // scan before. From here on, pointers from SelectedDevice are invalid.
    FDevices.clear();
    for (const TBurnerDevice &device : FWizard->Engine().ScanDevices())
      if (device.CanWrite)
        FDevices << device;
  } catch (const EBurnEngine &Error) {
    LogMessage(QStringLiteral("Burn Audio CD: %1").arg(Error.Message()), llError);
  }
  // Override cursors are stacked, so this must match the one set above, also after a caught engine
  // error.
  QApplication::restoreOverrideCursor();
  // Clearing and filling the box would run the change handler against a half-filled box. It stays
  // silent until the method ends, which is why the tooltip and the size are updated by hand below.
  const QSignalBlocker quiet(DeviceComboBox);
  DeviceComboBox->clear();
  for (const TBurnerDevice &device : std::as_const(FDevices))
    DeviceComboBox->addItem(QIcon::fromTheme(QStringLiteral("media-optical")), deviceText(device));
  // Goes back to the first writer, whichever was chosen before the refresh.
  DeviceComboBox->setCurrentIndex(FDevices.isEmpty() ? -1 : 0);
  DeviceComboBox->setToolTip(DeviceComboBox->currentText());
  UpdateSizeDisplay();
}

// Recomputes everything that depends on the rows or the chosen writer; call it after changing
// either. Without a writer only the size in bytes is shown.
void TAudioCDWizardFilesFrame::UpdateSizeDisplay()
{
  updateButtons();
  const TBurnerDevice *device = SelectedDevice();
  const qint64 seconds = TotalSeconds();
  // Multiplied in 64 bits, as more than 14003 seconds would overflow 32. For example, 200 seconds
  // are 30670800 bytes; on a disc of 613416000 bytes that is a fraction of 0.05, and the disc's
  // time below is shown as 4000 seconds.
  const qint64 burnBytes = seconds * kBytesPerSecond;
  BurnSizeLabel->setText(QString::number(burnBytes));
  if (!device) {
    SizeGauge->SetState(0, false);
    CDInfoLabel->clear();
    TotalTimeLabel->clear();
    return;
  }
  const qint64 discBytes = device->TotalBlocks * kDataBlockBytes;
  // A disc that reports no blocks gives 0 instead of a division by zero.
  const double fraction = discBytes > 0 ? double(burnBytes) / double(discBytes) : 0.0;
  if (BurnMedia::IsWritable(device->MediaType) && isBlank(*device)) {
    // Exactly full still fits; only more than the disc's size turns the gauge red.
    const bool tooMuch = fraction > 1.0;
    SizeGauge->SetState(fraction, tooMuch);
    CDInfoLabel->setText(tooMuch ? text(kDoNotFit) : QString());
  } else {
    // No disc, a disc already written to and one that cannot be written all end here, with the
    // gauge red whatever the fraction.
    SizeGauge->SetState(fraction, true);
    CDInfoLabel->setText(text(kNotUsable));
  }
  TotalTimeLabel->setText(
      Format(text(kTotalTime), {TVXAClassHelper::FormatDuration(true, seconds),
                                TVXAClassHelper::FormatDuration(true, discBytes / kBytesPerSecond)}));
}

// ============================================================================ options page

TAudioCDWizardOptionsFrame::TAudioCDWizardOptionsFrame(QWidget *Wizard)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("AudioCDWizardOptionsFrame"))
{
  auto *layout = new QGridLayout(this);
  layout->setContentsMargins(12, 10, 12, 8);
  layout->addWidget(new QLabel(QStringLiteral("Burning Mode:"), this), 0, 0);
  WriteModeComboBox = new QComboBox(this);
  WriteModeComboBox->setObjectName(QStringLiteral("WriteModeComboBox"));
  layout->addWidget(WriteModeComboBox, 0, 1);
  // Puts an explaining text in the second column of the given grid row. The row numbers are
  // assigned by hand: controls sit in 0, 3 and 5, notes in 1, 2, 4 and 6, so a new control means
  // renumbering.
  const auto note = [this, layout](int Row, const char *Text) {
    auto *label = new QLabel(QString::fromLatin1(Text), this);
    label->setWordWrap(true);
    layout->addWidget(label, Row, 1);
  };
  note(1, "Burning Mode is the way of burning data to the disc.");
  note(2, "Note: CD-Text infromation will be  burned only if Disc-At-Once raw P-W method is used.");
  TestModeCheckBox = new QCheckBox(QStringLiteral("Test mode (simulate burning)"), this);
  TestModeCheckBox->setObjectName(QStringLiteral("TestModeCheckBox"));
  layout->addWidget(TestModeCheckBox, 3, 1);
  note(4, "Test mode does everything as in normal burning process, but with the device laser turned off. It allows to "
          "test the Data CD/DVD compilation for errors.");
  layout->addWidget(new QLabel(QStringLiteral("Burning Speed:"), this), 5, 0);
  SpeedComboBox = new QComboBox(this);
  SpeedComboBox->setObjectName(QStringLiteral("SpeedComboBox"));
  layout->addWidget(SpeedComboBox, 5, 1);
  note(6, "The speeds are those the writer reports for the disc in it. A lower speed gives fewer read errors on older "
          "players.");
  layout->setColumnStretch(1, 1);
  // The empty row 7 takes the spare height and keeps the controls together at the top.
  layout->setRowStretch(7, 1);
  PageCreated();
}

// Offers what the opened writer can do with its disc. It runs again whenever the page is entered
// from the files page, so both boxes are cleared first and earlier choices are lost.
void TAudioCDWizardOptionsFrame::Fill(const TBurnerDevice &Device, const QList<TBurnSpeed> &Speeds)
{
  FSpeeds = Speeds;
  SpeedComboBox->clear();
  // The last speed is the default, unless an entry equals the writer's current speed: of three
  // entries with no current speed, index 2 is chosen. An empty list gives -1, which means no
  // selection.
  int selected = int(Speeds.size()) - 1;
  for (int i = 0; i < Speeds.size(); ++i) {
    SpeedComboBox->addItem(Speeds.at(i).StrSpeed);
    if (Device.CurrentSpeed > 0 && Speeds.at(i).SpeedInSize == Device.CurrentSpeed)
      selected = i;
  }
  SpeedComboBox->setCurrentIndex(selected);

  WriteModeComboBox->clear();
  const bool cd = !BurnMedia::IsDVD(Device.MediaType);
  // The order of this table is the order in the box, and its first offered mode is the fallback.
  // The first three are for CDs only; Track-At-Once depends on the writer alone.
  const struct
  {
    bool Offered;
    const char *Name;
    int Code;
  } modes[] = {
      {cd && Device.DiscAtOnceRawPW, "Disc-At-Once raw P-W", bwmDiscAtOnceRawPW},
      {cd && Device.DiscAtOncePQ, "Disc-At-Once PQ", bwmDiscAtOncePQ},
      {cd && Device.SessionAtOnce, "Session-At-Once", bwmSessionAtOnce},
      {Device.TrackAtOnce, "Track-At-Once", bwmTrackAtOnce},
  };
  for (const auto &mode : modes)
    if (mode.Offered)
      WriteModeComboBox->addItem(QString::fromLatin1(mode.Name), mode.Code);
  // The writer's last mode, by its audio or its data code.
  int last = -1;
  switch (Device.LastWriteMode) {
  case 2:
  case bwmDiscAtOncePQ: last = bwmDiscAtOncePQ; break;
  case 1:
  case bwmSessionAtOnce: last = bwmSessionAtOnce; break;
  case 0:
  case bwmTrackAtOnce: last = bwmTrackAtOnce; break;
  default: break;
  }
  // A last mode that is not offered, or not recognised above, gives -1 here and so the first
  // entry. With value 2, Disc-At-Once PQ is selected if it is in the box, otherwise whatever
  // stands first.
  const int index = WriteModeComboBox->findData(last);
  WriteModeComboBox->setCurrentIndex(index >= 0 ? index : 0);
  TestModeCheckBox->setEnabled(Device.TestWrite);
  // The test mode has to be ticked anew after each filling of the page, so it is never carried
  // over to another writer.
  TestModeCheckBox->setChecked(false);
}

// Returns the code stored with the entry, not its position, because modes that are not offered are
// left out of the box. -1 when no mode is offered.
int TAudioCDWizardOptionsFrame::SelectedWriteMode() const
{
  return WriteModeComboBox->currentIndex() >= 0 ? WriteModeComboBox->currentData().toInt() : -1;
}

// FSpeeds and the box share their order, so the index serves both. Without a selection an empty
// speed is returned.
TBurnSpeed TAudioCDWizardOptionsFrame::SelectedSpeed() const
{
  const int index = SpeedComboBox->currentIndex();
  return index >= 0 && index < FSpeeds.size() ? FSpeeds.at(index) : TBurnSpeed{};
}

// ============================================================================ progress page

TAudioCDWizardProgressFrame::TAudioCDWizardProgressFrame(TAudioCDWizardForm *Wizard)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("AudioCDWizardProgressFrame")), FWizard(Wizard)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 4);
  auto *bars = new QGridLayout;
  OverallProgressBar = bar(this, "OverallProgressBar");
  OverallLabel = percentLabel(this, "OverallLabel");
  CurrentProgressBar = bar(this, "CurrentProgressBar");
  CurrentLabel = percentLabel(this, "CurrentLabel");
  BufferProgressBar = bar(this, "BufferProgressBar");
  BufferLabel = percentLabel(this, "BufferLabel");
  const std::tuple<const char *, QProgressBar *, QLabel *> rows[] = {
      {"Overall progress:", OverallProgressBar, OverallLabel},
      {"Current track:", CurrentProgressBar, CurrentLabel},
      {"Buffer:", BufferProgressBar, BufferLabel},
  };
  int line = 0;
  for (const auto &[caption, progress, label] : rows) {
    bars->addWidget(new QLabel(QString::fromLatin1(caption), this), line, 0);
    bars->addWidget(progress, line, 1);
    bars->addWidget(label, line, 2);
    ++line;
  }
  bars->setColumnStretch(1, 1);
  layout->addLayout(bars);
  LogTree = new QTreeWidget(this);
  LogTree->setObjectName(QStringLiteral("LogTree"));
  LogTree->setHeaderLabels({QStringLiteral("Information"), QStringLiteral("Time")});
  LogTree->setRootIsDecorated(false);
  LogTree->header()->setStretchLastSection(false);
  LogTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  LogTree->setColumnWidth(1, 80);
  layout->addWidget(LogTree, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  SaveLogButton = new QPushButton(QStringLiteral("Save &Log ..."), this);
  SaveLogButton->setObjectName(QStringLiteral("btnSaveLog"));
  bottom->addWidget(SaveLogButton);
  layout->addLayout(bottom);
  connect(SaveLogButton, &QPushButton::clicked, this, [this] { btnSaveLogClick(); });
  PageCreated();
}

// Keeps the line twice: in FLog, from which SaveLog writes, and in the tree for the screen.
// Without a time the field stays empty, and the saved file fills it with blanks.
void TAudioCDWizardProgressFrame::AddLogLine(TBurnLogKind Kind, const QString &Text, bool WithTime)
{
  const TLogLine line{Kind, Text, WithTime ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) : QString()};
  FLog << line;
  static constexpr QStyle::StandardPixmap kIcons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                                      QStyle::SP_MessageBoxCritical};
  auto *item = new QTreeWidgetItem(LogTree, {line.Text, line.Time});
  // The kind picks the icon by its number, so the icon table must follow the order of
  // TBurnLogKind. The clamp keeps a number outside 0 to 2 from reading past the table.
  item->setIcon(0, style()->standardIcon(kIcons[std::clamp(int(Kind), 0, 2)]));
  LogTree->scrollToItem(item);
}

// The percentage given is that of the current track, so the overall count comes from watching it
// fall. With three files the overall bar starts at 1; reports of 50, 100 and then 3 move it to 2
// and its label to 67 %. The limit at the maximum keeps a further drop from counting too far.
void TAudioCDWizardProgressFrame::progress(int Percent)
{
  // A progress bar ignores values outside its range, so without the cut a report above 100 would
  // leave the old value standing.
  Percent = qMin(Percent, 100);
  // A drop means the next track has begun.
  if (Percent < CurrentProgressBar->value() && OverallProgressBar->value() < OverallProgressBar->maximum()) {
    OverallProgressBar->setValue(OverallProgressBar->value() + 1);
    OverallLabel->setText(
        Format(QStringLiteral("%d %%"), {qRound(double(OverallProgressBar->value()) / qMax(1, FFileCount) * 100)}));
  }
  // Set only after the comparison above, which needs the previous value.
  CurrentProgressBar->setValue(Percent);
  CurrentLabel->setText(QStringLiteral("%1 %").arg(Percent));
}

void TAudioCDWizardProgressFrame::buffer(int Percent)
{
  BufferProgressBar->setValue(qMin(Percent, 100));
  BufferLabel->setText(QStringLiteral("%1 %").arg(qMin(Percent, 100)));
}

// Turns the tracks that are not valid CD wave files into temporary wave files and puts their names
// into Job. TemporaryFiles receives all outputs, also when the result is false, so that the caller
// can remove them. True when nothing had to be converted or everything succeeded.
bool TAudioCDWizardProgressFrame::ConvertToWave(TBurnJob &Job, QStringList &TemporaryFiles)
{
  TEncodeParams params;
  params.Format = efWAV;
  params.TempTrackFiles = true;
  // Numbered by the track's position: "track002.wav" is the third track.
  TToolFileList &convert = params.FileList;
  // The track's position travels along as the item's id. If track 0 is already a CD wave and
  // tracks 1 and 2 are not, items 0 and 1 of the list carry the ids 1 and 2, and the outputs find
  // their way back through them.
  for (int i = 0; i < Job.Tracks.size(); ++i)
    if (!ReadCDWaveInfo(Job.Tracks.at(i).FileName).Valid)
      convert.AddFile(Job.Tracks.at(i).FileName, i, false);
  const int count = convert.GetCount();
  if (count == 0)
    return true;
  TTranscodeProgressForm form(FWizard);
  form.setWindowTitle(Format(text(kConvertCaption), {count}));
  form.ProgressBar1->setRange(0, count);
  // Declared after the form and therefore destroyed before it, as its events hold references to
  // the form.
  TEncodeWaitThread job(params);
  job.SetProgressEvent([&](const TEncodeProgress &Progress) {
    form.ProgressBar1->setValue(Progress.CurrentItem);
    form.Label2->setText(Format(text(kConvertStatus), {Progress.CurrentItem, count}));
    form.ProgressBar2->setValue(Progress.Percent);
    // Items are counted from 1 and the list from 0; a report outside 1 to count leaves the file
    // name as it is.
    if (Progress.CurrentItem >= 1 && Progress.CurrentItem <= count)
      form.Label5->setText(convert.GetFileName(Progress.CurrentItem - 1));
    form.Label4->setText(Format(text(kConvertTime), {Progress.PositionTime, Progress.TotalTime, Progress.Percent}));
  });
  // This ends form.exec() below, so the method waits there until the job reports that it is done.
  job.SetDoneEvent([&form] { form.accept(); });
  // Cancelling only asks the job to stop. The form stays open until the done event arrives, and
  // the button is disabled because one request is enough.
  connect(form.CancelButton, &QPushButton::clicked, &form, [&] {
    form.CancelButton->setEnabled(false);
    job.Abort();
  });
  job.Start();
  form.exec();
  const QStringList outputs = job.ItemOutputs;
  for (const QString &output : outputs)
    if (!output.isEmpty())
      TemporaryFiles << output;
  QStringList errors = job.Errors;
  // A cancelled run counts as failed, even if all outputs are there.
  if (job.Aborted())
    errors << QStringLiteral("The conversion was cancelled.");
  // Goes through the items and not the outputs, because the output list may be shorter after an
  // early end. A missing output adds a message only if there is no error yet, so a failure is
  // always explained but not reported twice.
  for (int i = 0; i < count; ++i) {
    const QString output = i < outputs.size() ? outputs.at(i) : QString();
    if (output.isEmpty()) {
      if (errors.isEmpty())
        errors << QStringLiteral("%1 could not be converted.").arg(convert.GetFileName(i));
      continue;
    }
    Job.Tracks[convert.GetDatabaseID(i)].FileName = output;
  }
  if (errors.isEmpty())
    return true;
  for (const QString &error : std::as_const(errors))
    AddLogLine(blkError, error);
  MessageDlg(errors.join(QLatin1Char('\n')), mtError, mbOK);
  return false;
}

// Converts, writes and logs, and returns true only when the engine has written without an error.
// Job is taken by value because the conversion replaces its file names. The wizard's buttons are
// locked for the whole time.
bool TAudioCDWizardProgressFrame::Burn(TBurnJob Job)
{
  IWizardMainForm *wizard = GetWizardMainForm();
  wizard->SetBackEnabled(false);
  wizard->SetNextEnabled(false);
  wizard->GetCancelButton()->setEnabled(false);
  SaveLogButton->setEnabled(false);
  FFileCount = int(Job.Tracks.size());
  // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
  OverallProgressBar->setRange(0, qMax(1, FFileCount));
  // The bar counts the track under way, not those finished, so it begins at 1.
  OverallProgressBar->setValue(1);
  CurrentProgressBar->setValue(0);
  BufferProgressBar->setValue(0);
  for (QLabel *label : {OverallLabel, CurrentLabel, BufferLabel})
    label->setText(QStringLiteral("0 %"));

  // Collected before the conversion, which overwrites the names in Job; the log then shows the
  // chosen files and not the temporary ones.
  const QStringList sources = [&Job] {
    QStringList files;
    for (const TBurnTrack &track : Job.Tracks)
      files << track.FileName;
    return files;
  }();
  QStringList temporary;
  bool written = false;
  // A write-once disc is not spent on a compilation whose conversion failed.
  if (ConvertToWave(Job, temporary)) {
    AddLogLine(blkInformation, text(kLogStart));
    for (const QString &file : sources)
      AddLogLine(blkInformation, QStringLiteral("     ") + Format(text(kLogFile) + QStringLiteral(" %s"), {file}));
    TBurnCallbacks callbacks;
    callbacks.Progress = [this](int Percent) { progress(Percent); };
    callbacks.Buffer = [this](int Percent) { buffer(Percent); };
    callbacks.Log = [this](TBurnLogKind Kind, const QString &Text) { AddLogLine(Kind, Text); };
    IBurnEngine &engine = FWizard->Engine();
    try {
      BurnOperation::Run([&engine, Job](const TBurnCallbacks &Reports) { engine.Write(Job, Reports); }, callbacks);
      // Reached only if Run ends without an exception. A simulated burn that ends this way counts
      // as written too.
      written = true;
    } catch (const EBurnEngine &Error) {
      AddLogLine(blkError, Error.Message());
      MessageDlg(Error.Message(), mtError, mbOK);
    }
  } else {
    AddLogLine(blkError, QStringLiteral("Nothing was written: the files could not all be converted."));
  }
  // The converted tracks are only needed for the burn.
  for (const QString &file : std::as_const(temporary))
    QFile::remove(file);
  // Reached after success and failure alike: the bars come to rest, the log can be saved and Next
  // is released, so a failed burn does not leave the wizard stuck.
  CurrentProgressBar->setValue(100);
  CurrentLabel->setText(QStringLiteral("100 %"));
  buffer(0);
  SaveLogButton->setEnabled(true);
  wizard->SetNextEnabled(true);
  wizard->UpdateNextCaption(true);
  return written;
}

// The quotes keep the letters of the fixed parts from being read as date fields. 5 March, 14:07
// gives "Log_0503_1407.txt"; two logs of the same minute get the same proposal.
QString TAudioCDWizardProgressFrame::LogFileName(const QDateTime &Moment)
{
  return Moment.toString(QStringLiteral("'Log_'ddMM'_'hhmm'.txt'"));
}

// The text goes to a temporary file that replaces the target only at commit, so an existing log
// survives a failure. Failed writes show up in commit's result. Lines without a time get eight
// blanks, the width of "14:07:09", so the texts line up.
bool TAudioCDWizardProgressFrame::SaveLog(const QString &FileName) const
{
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    return false;
  for (const TLogLine &line : FLog)
    file.write(((line.Time.isEmpty() ? QString(8, QLatin1Char(' ')) : line.Time) + QLatin1Char(' ') + line.Text +
                QLatin1Char('\n'))
                   .toUtf8());
  return file.commit();
}

// AskLogFileName, when set, takes the place of the file dialog. An empty name means cancelled:
// nothing is written and nothing is reported.
void TAudioCDWizardProgressFrame::btnSaveLogClick()
{
  const QString proposed = LogFileName(QDateTime::currentDateTime());
  const QString name = AskLogFileName ? AskLogFileName(proposed)
                                      : QFileDialog::getSaveFileName(this, QStringLiteral("Save Log"), proposed,
                                                                     QStringLiteral("Text files (*.txt)"));
  if (!name.isEmpty() && !SaveLog(name))
    MessageDlg(QStringLiteral("The log could not be written to %1.").arg(name), mtError, mbOK);
}

// ============================================================================ wizard

TAudioCDWizardForm::TAudioCDWizardForm(QWidget *Parent, TAudioCDWizardHost Host)
    : TAbstractWizardDialog(Parent, false, QStringLiteral("AudioCDWizardForm")), FHost(std::move(Host))
{
  setWindowTitle(QStringLiteral("Burn Audio CD Wizard"));
  resize(640, 520);
  // Set up before the pages, which reach the engine through the form. A host can supply its own;
  // otherwise the standard one is created.
  FEngine = FHost.CreateEngine ? FHost.CreateEngine() : CreateBurnEngine();
  FilesFrame = new TAudioCDWizardFilesFrame(this);
  OptionsFrame = new TAudioCDWizardOptionsFrame(this);
  ProgressFrame = new TAudioCDWizardProgressFrame(this);
  // The order of these calls gives the pages the numbers 0, 1 and 2 that ShowCurrentPage relies
  // on.
  AddPage(FilesFrame, text(kFilesTitle), text(kFilesInfo));
  AddPage(OptionsFrame, text(kOptionsTitle), text(kOptionsInfo));
  AddPage(ProgressFrame, text(kProgressTitle), text(kProgressInfo));
}

// Finish has already released the engine on the accepted way, so Release must bear a second call.
TAudioCDWizardForm::~TAudioCDWizardForm()
{
  if (FEngine)
    FEngine->Release(false);
}

// Lists the given files, leaving out unreadable ones, and runs the wizard modally. Acceptance
// alone is not enough for true, because the wizard can also be finished after a failed burn.
bool TAudioCDWizardForm::Execute(const TToolFileList &Files, TAudioCDWizardHost Host, QWidget *Parent)
{
  TAudioCDWizardForm wizard(Parent, std::move(Host));
  for (int i = 0; i < Files.GetCount(); ++i)
    wizard.FilesFrame->AddFile(Files.GetFileName(i));
  return wizard.exec() == QDialog::Accepted && wizard.Burned();
}

// Reads the pages as they stand now, so it has to be called after the options page was filled.
// Tracks keep the order of the list. Rows from different albums leave the disc title empty, while
// rows by different artists make the performer "Various Artists".
TBurnJob TAudioCDWizardForm::BurnJob() const
{
  TBurnJob job;
  const QList<TAudioCDWizardRow> &rows = FilesFrame->Rows();
  for (const TAudioCDWizardRow &row : rows)
    job.Tracks << TBurnTrack{row.FileName, row.Title, row.Artist};
  job.DiscTitle = shared(rows, &TAudioCDWizardRow::Album, QString());
  job.DiscPerformer = shared(rows, &TAudioCDWizardRow::Artist, QStringLiteral("Various Artists"));
  job.WriteMode = OptionsFrame->SelectedWriteMode();
  // A box left disabled for a writer without test writing never asks for a simulation.
  job.TestWrite = OptionsFrame->TestModeCheckBox->isEnabled() && OptionsFrame->TestModeCheckBox->isChecked();
  job.Speed = OptionsFrame->SelectedSpeed();
  return job;
}

// Starts the work that belongs to entering a page, but only when going forward and only from the
// page directly before.
void TAudioCDWizardForm::ShowCurrentPage()
{
  const int previous = FLastPage;
  const int page = GetPageIndex();
  // Recorded on the way back as well. Going 0, 1, 0, 1 thus sees page 0 as the previous one both
  // times, and the options are read anew for a writer that may have changed.
  FLastPage = page;
  TAbstractWizardDialog::ShowCurrentPage();
  if (!GoingForward())
    return;
  if (page == 1 && previous == 0)
    enterOptionsPage();
  else if (page == 2 && previous == 1) {
    // Nothing to press until the burn has ended; it starts once the page is on the screen.
    FBusy = true;
    SetBackEnabled(false);
    SetNextEnabled(false);
    GetCancelButton()->setEnabled(false);
    // The zero timer lets the event loop run first, and its tie to the form drops the call if the
    // form is gone by then. The busy flag is already set here, so the dialog cannot be closed in
    // the gap.
    QTimer::singleShot(0, this, [this] { startBurn(); });
  }
}

// The device has to be opened before its speeds can be asked for. If either step fails, the wizard
// returns to the files page, where another writer can be chosen.
void TAudioCDWizardForm::enterOptionsPage()
{
  const TBurnerDevice *device = FilesFrame->SelectedDevice();
  if (!device)
    return;
  try {
    FEngine->Open(*device);
    OptionsFrame->Fill(*device, FEngine->GetSpeedList());
  } catch (const EBurnEngine &Error) {
    MessageDlg(Error.Message(), mtError, mbOK);
    GotoPage(0);
  }
}

void TAudioCDWizardForm::startBurn()
{
  FBusy = true;
  FBurned = ProgressFrame->Burn(BurnJob());
  // Cleared once Burn has returned, as done refuses to close the dialog until then.
  FBusy = false;
  // Burn has released Next, and it stays the only one of the three buttons to go on with: the disc
  // has been dealt with, so there is nothing to return to or cancel.
  SetBackEnabled(false);
  GetCancelButton()->setEnabled(false);
  // Sent last, so that receivers find the result and the busy flag already settled.
  emit BurnEnded();
}

// Ends the wizard as accepted, whether the burn succeeded or not; Execute tells the two apart. The
// engine is released before the dialog closes.
void TAudioCDWizardForm::Finish()
{
  FEngine->Release(false);
  SetFinished(true);
  TAbstractWizardDialog::done(QDialog::Accepted);
}

// Escape and the window's close button end up here as well, so this one check covers them along
// with the buttons.
void TAudioCDWizardForm::done(int Result)
{
  // Nothing closes the wizard while a disc is being written.
  if (!FBusy)
    TAbstractWizardDialog::done(Result);
}
