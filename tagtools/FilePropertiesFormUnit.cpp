/*
 * Shows a dialog with the properties of one audio file or folder, filled from the file system, the
 * file's own stream and tags, and the music collection. Execute builds the form on the stack and
 * runs it modally; the constructor creates the widgets and then calls LoadFile, which sends
 * folders to loadFolder and fills the value labels by object name. For a file that no longer
 * exists but has a library row, the stream values stored in the collection take the place of those
 * read from disk. The embedded frame looks the file up in the collection and lists its playlists
 * and categories, and the id it finds there also serves the later collection queries. The stored
 * file name is what the read-only box and the Explore action work on afterwards.
 */
#include "tagtools/FilePropertiesFormUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "coregui/VXAClassHelperGuiUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The overview's value labels: caption and object name, in the order shown.
constexpr std::array<std::pair<const char *, const char *>, 16> kOverviewLabels{{
    {"Song length:", "SongLengthLabel"},
    {"Bitrate:", "BitrateLabel"},
    {"Frequency:", "FRequencyLabel"},
    {"File size:", "FilesizeLabel"},
    {"VBR:", "VBRLabel"},
    {"Format:", "FormatLabel"},
    {"Track gain:", "TrackGainLabel"},
    {"Album gain:", "AlbumGaniLabel"},
    {"Created:", "CreatedLabel"},
    {"Modified:", "ModifiedLabel"},
    {"Accessed:", "AccessedLabel"},
    {"Available:", "AvailableLabel"},
    {"Exists in database:", "ExistsInDBLabel"},
    {"Play counter:", "PlaycounterLabel"},
    {"Last played:", "LastPlayedLabel"},
    {"Tags:", "TagsImage"},
}};

// The tags image: one 16-pixel place per tag in the order of the tag presence, each with a short
// name of its tag.
constexpr std::array<const char *, 8> kTagMarks{"v2", "v1", "VC", "APE", "L3", "WMA", "M4A", "RIFF"};

QString yesNo(bool Value) { return Value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Hours are not split off, so minutes can pass 59: 3725 seconds give 3725 / 60 = 62 and 3725 % 60
// = 5, shown as "62:05".
QString lengthText(qint64 Seconds) { return Format(QStringLiteral("%.2d:%.2d"), {Seconds / 60, Seconds % 60}); }

// An invalid time gives "-"; QFileInfo returns one for the birth time when the file system does
// not record it.
QString timeText(const QDateTime &Time)
{
  return Time.isValid() ? QLocale().toString(Time.toLocalTime(), QLocale::ShortFormat) : QStringLiteral("-");
}

// Each tag keeps its own place whether or not the others are there, so an absent tag leaves a
// transparent gap. With only ID3v1 and APEv2 present, boxes are drawn at x = 16 and x = 48.
QPixmap tagsImage(const TTagPresence &Tags)
{
  // These entries and kTagMarks are read with the same index, so both must keep the same order and
  // length; the pixmap width of 128 is 8 places of 16 pixels and has to grow with them.
  const std::array<bool, 8> present{Tags.ID3v2,   Tags.ID3v1, Tags.VorbisComment, Tags.APEv2,
                                    Tags.Lyrics3, Tags.WMA,   Tags.M4A,           Tags.RIFFInfo};
  QPixmap image(128, 16);
  // A new QPixmap has undefined content, so it must be filled before anything is painted on it.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPixelSize(7);
  font.setBold(true);
  painter.setFont(font);
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (!present[i])
      continue;
    // The box is 15 pixels wide in a 16-pixel place, which leaves a one-pixel gap between
    // neighbouring marks.
    const QRect place(int(i) * 16, 0, 15, 15);
    painter.fillRect(place, QColor(0x3a, 0x5f, 0x8f));
    painter.setPen(Qt::white);
    painter.drawText(place, Qt::AlignCenter, QString::fromLatin1(kTagMarks[i]));
  }
  return image;
}

} // namespace

// ---- Lists with a message

TFilePropertiesList::TFilePropertiesList(const QString &Caption, const QString &Text, QWidget *Parent)
    : QTreeWidget(Parent), FCaption(Caption), FText(Text)
{
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// The base class paints first, then the caption and text are drawn over the empty area when the
// list has no rows. The image is made anew at the current viewport size on each such paint, so it
// follows resizing.
void TFilePropertiesList::paintEvent(QPaintEvent *Event)
{
  QTreeWidget::paintEvent(Event);
  if (topLevelItemCount() > 0)
    return;
  // The contents of a scroll area are painted on its viewport; a painter opened on the widget
  // itself would not work here.
  QPainter painter(viewport());
  painter.drawImage(
      0, 0, TVXAClassHelperGui::MakeTreeMessageImage(viewport()->size(), font(), FCaption, FText, QString(), 20));
}

TFilePropertiesFrame::TFilePropertiesFrame(QWidget *Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("FilePropertiesFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("This file exists in the following playlists"), this));
  FPlaylists = new TFilePropertiesList(QStringLiteral("Not included in any Playlists"),
                                       QStringLiteral("This file is not included in any Playlists"), this);
  FPlaylists->setObjectName(QStringLiteral("VST"));
  FPlaylists->setHeaderLabels({QStringLiteral("Playlist"), QStringLiteral("Folder")});
  FPlaylists->header()->resizeSection(0, 210);
  layout->addWidget(FPlaylists);
  layout->addWidget(new QLabel(QStringLiteral("This file exists in the following categories"), this));
  FCategories = new TFilePropertiesList(QStringLiteral("Not included in any Categories"),
                                        QStringLiteral("This file is not included in any Categories"), this);
  FCategories->setObjectName(QStringLiteral("VSTCat"));
  FCategories->setHeaderLabels({QStringLiteral("Category")});
  layout->addWidget(FCategories);
}

// Returns whether the file has a library row, not whether a list got entries: a known file in no
// playlist or category still gives true. DetailId is set on every path, to -1 when the file is
// unknown.
bool TFilePropertiesFrame::LoadFile(const QString &FileName, TLumoraDataModule *Collection, int &DetailId)
{
  // Both lists are emptied before the lookup, so an early return leaves no rows of an earlier file
  // behind and the empty-list messages appear.
  FPlaylists->clear();
  FCategories->clear();
  // A null Collection counts as "not in the library" and is not dereferenced, because the -1
  // chosen here ends the method below.
  DetailId = Collection ? Collection->GetDetailIdByFileName(FileName) : -1;
  if (DetailId == -1)
    return false;
  for (const auto &[name, folder] : Collection->GetPlaylistsOfTrack(DetailId)) {
    auto *row = new QTreeWidgetItem({name, folder});
    row->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    // The tree widget takes ownership of the row, so it is freed by clear() or with the list.
    FPlaylists->addTopLevelItem(row);
  }
  for (const QString &category : Collection->GetCategoriesOfTrack(DetailId))
    FCategories->addTopLevelItem(new QTreeWidgetItem({category}));
  return true;
}

// ---- The dialog

TFilePropertiesForm::TFilePropertiesForm(const QString &FileName, TLumoraDataModule *Collection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("FilePropertiesForm")), FCollection(Collection)
{
  setWindowTitle(QStringLiteral("Properties"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Properties"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("The selected file's properties are displayed below"));
  // The pages and the OK button are placed by fixed coordinates, which holds only while the size
  // cannot change. Both end at x = 548 (12 + 536 and 473 + 75), and the pages end at y = 592,
  // above the button at 604.
  setFixedSize(560, 640);
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl1"));
  FPages->setGeometry(12, 72, 536, 520);
  auto *overview = new QWidget(FPages);
  overview->setObjectName(QStringLiteral("OverviewTabSheet"));
  auto *grid = new QGridLayout(overview);
  grid->addWidget(new QLabel(QStringLiteral("File Path:")), 0, 0);
  FPath = new QLineEdit;
  FPath->setObjectName(QStringLiteral("PathEdit"));
  FPath->setReadOnly(true);
  grid->addWidget(FPath, 0, 1, 1, 3);
  auto *explore = new QPushButton(QStringLiteral("Explore..."));
  explore->setObjectName(QStringLiteral("ExploreButton"));
  grid->addWidget(explore, 0, 4);
  FExplore = new QAction(QStringLiteral("Explore..."), this);
  FExplore->setObjectName(QStringLiteral("ExplorePathAction"));
  connect(explore, &QPushButton::clicked, FExplore, &QAction::trigger);
  // A plain button does not follow an action's state by itself, so the button copies it on each
  // change; LoadFile then only has to enable or disable the action.
  connect(FExplore, &QAction::changed, explore, [this, explore] { explore->setEnabled(FExplore->isEnabled()); });
  connect(FExplore, &QAction::triggered, this, [this] { ExplorePathActionExecute(); });
  grid->addWidget(new QLabel(QStringLiteral("File Name:")), 1, 0);
  FName = new QLineEdit;
  FName->setObjectName(QStringLiteral("FilenameEdit"));
  FName->setReadOnly(true);
  grid->addWidget(FName, 1, 1, 1, 4);
  // The captions fill two blocks of eight rows, starting below the path and name rows. Index 10
  // ("Accessed:") gives row 2 + 10 % 8 = 4 and column 2, with its value in column 3 spanning two
  // columns. Rows 2 to 9 are used up this way, so more than 16 entries would need a new layout.
  for (std::size_t i = 0; i < kOverviewLabels.size(); ++i) {
    const int row = 2 + int(i % 8);
    const int column = i < 8 ? 0 : 2;
    grid->addWidget(new QLabel(QString::fromLatin1(kOverviewLabels[i].first)), row, column);
    auto *value = new QLabel(QStringLiteral("-"));
    value->setObjectName(QString::fromLatin1(kOverviewLabels[i].second));
    grid->addWidget(value, row, column + 1, 1, column == 2 ? 2 : 1);
  }
  // This label carries a pixmap instead of text, so the "-" that the loop gave it is removed.
  FTagsImage = Value("TagsImage");
  FTagsImage->setText(QString());
  FReadOnly = new QCheckBox(QStringLiteral("Read-only"));
  FReadOnly->setObjectName(QStringLiteral("ROCheckBox"));
  grid->addWidget(FReadOnly, 10, 0, 1, 2);
  FHidden = new QCheckBox(QStringLiteral("Hidden"));
  FHidden->setObjectName(QStringLiteral("HiddenCheckBox"));
  // Linux has no hidden attribute: the box tells whether the name starts with a dot, and renaming
  // the file here would move it away from its library row.
  FHidden->setEnabled(false);
  grid->addWidget(FHidden, 10, 2, 1, 2);
  // The signal is clicked and not toggled on purpose of the loading code: setChecked in LoadFile
  // and loadFolder emits toggled but not clicked, so showing a file's state never writes the
  // attribute back.
  connect(FReadOnly, &QCheckBox::clicked, this, [this] { ROCheckBoxClick(); });
  FFrame = new TFilePropertiesFrame;
  grid->addWidget(FFrame, 11, 0, 1, 5);
  grid->setRowStretch(11, 1);
  FPages->addTab(overview, QStringLiteral("Overview"));
  FExaminer = new TTagExaminerFrame;
  FExaminer->setObjectName(QStringLiteral("AudioAndTagTabSheet"));
  FPages->addTab(FExaminer, QStringLiteral("Detailed File && Tag Information"));
  // Sends the user back to the overview if the details page becomes current while the file is
  // missing, in addition to the tab being disabled. Setting index 0 fires this handler again, but
  // the Index test ends it there.
  connect(FPages, &QTabWidget::currentChanged, this, [this](int Index) {
    if (FFileMissing && Index != 0)
      FPages->setCurrentIndex(0);
  });
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  ok->setGeometry(473, 604, 75, 25);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Loading must come after all widgets exist, since it reaches the labels through findChild and
  // uses the frame, examiner, boxes and action directly.
  LoadFile(FileName);
  DialogCreated();
}

// The search goes through all nested children, so it finds labels inside the tab page. The result
// is null for an unknown name.
QLabel *TFilePropertiesForm::Value(const char *Name) const { return findChild<QLabel *>(QString::fromLatin1(Name)); }

// Name must be one of the object names in kOverviewLabels, because the label found is used without
// a null check.
void TFilePropertiesForm::SetValue(const char *Name, const QString &Text) { Value(Name)->setText(Text); }

// Unlike SetValue this accepts any name and gives an empty string when no such label exists.
QString TFilePropertiesForm::LabelText(const QString &Name) const
{
  const QLabel *label = findChild<QLabel *>(Name);
  return label ? label->text() : QString();
}

void TFilePropertiesForm::loadFolder(const QFileInfo &Info)
{
  // A folder has no stream, tags, plays or playlists: its place, times and write protection.
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("The selected folder's properties are displayed below"));
  // For the root folder both calls give "/", and appending a slash would show "//". Any other
  // folder is split like a file: "/music/rock" shows "/music/" as the path and "rock" as the name.
  FPath->setText(Info.absolutePath() == Info.absoluteFilePath() ? Info.absoluteFilePath()
                                                                : Info.absolutePath() + QLatin1Char('/'));
  FName->setText(Info.fileName());
  FFileMissing = false;
  FPages->setTabEnabled(1, false);
  FFrame->hide();
  FExplore->setEnabled(true);
  FReadOnly->setEnabled(true);
  // Every value label is reset first and the few that apply to a folder are set afterwards. The
  // tags label is skipped because setText would put a dash where the image belongs.
  for (const auto &[caption, name] : kOverviewLabels)
    if (QLabel *label = Value(name); label && label != FTagsImage)
      label->setText(QStringLiteral("-"));
  SetValue("AvailableLabel", yesNo(true));
  SetValue("FormatLabel", QStringLiteral("Folder"));
  SetValue("CreatedLabel", timeText(Info.birthTime()));
  SetValue("ModifiedLabel", timeText(Info.lastModified()));
  SetValue("AccessedLabel", timeText(Info.lastRead()));
  FReadOnly->setChecked(LumoraFileOps::HasAttribute(Info.absoluteFilePath(), LumoraFileOps::TFileAttribute::ReadOnly));
  FHidden->setChecked(Info.fileName().startsWith(QLatin1Char('.')));
}

// Fills the dialog from disk when the file exists, otherwise from the collection's stored stream
// data if there is a library row. The play counter and last played labels depend only on the
// library row, so a missing file still shows them.
void TFilePropertiesForm::LoadFile(const QString &FileName)
{
  // Stored before the folder branch because the read-only box and the Explore action use it for
  // folders as well.
  FFileName = FileName;
  const QFileInfo info(FileName);
  if (info.isDir()) {
    loadFolder(info);
    return;
  }
  int id = -1;
  // The frame fills id as a side effect, so this call has to precede the collection queries below
  // that take it.
  const bool inLibrary = FFrame->LoadFile(FileName, FCollection, id);
  SetValue("ExistsInDBLabel", yesNo(inLibrary));
  FPath->setText(info.absolutePath() + QLatin1Char('/'));
  FName->setText(info.fileName());
  FFileMissing = !info.exists();
  FPages->setTabEnabled(1, !FFileMissing);
  FExplore->setEnabled(!FFileMissing);
  FReadOnly->setEnabled(!FFileMissing);
  SetValue("AvailableLabel", yesNo(!FFileMissing));
  if (!FFileMissing) {
    FExaminer->LoadFile(FileName);
    SetValue("CreatedLabel", timeText(info.birthTime()));
    SetValue("ModifiedLabel", timeText(info.lastModified()));
    SetValue("AccessedLabel", timeText(info.lastRead()));
    FReadOnly->setChecked(LumoraFileOps::HasAttribute(FileName, LumoraFileOps::TFileAttribute::ReadOnly));
    FHidden->setChecked(info.fileName().startsWith(QLatin1Char('.')));
    TVXAAudioFile file;
    file.LoadFromFile(FileName);
    // This is a reference obtained from file, so the stream values are read while that object is
    // still in scope.
    const TVXAAbstractFile &stream = file.GetStreamInfo();
    SetValue("SongLengthLabel", lengthText(stream.SongLength));
    SetValue("BitrateLabel", Format(QStringLiteral("%d kbps"), {stream.Bitrate}));
    SetValue("FRequencyLabel", Format(QStringLiteral("%d Hz"), {stream.Frequency}));
    SetValue("FilesizeLabel", TVXAClassHelper::FormatSize(info.size(), true));
    SetValue("VBRLabel", yesNo(stream.IsVBR()));
    SetValue("FormatLabel", stream.GetFormatName());
    SetValue("TrackGainLabel", Format(QStringLiteral("%g dB"), {file.GetTrackReplayGain()}));
    SetValue("AlbumGaniLabel", Format(QStringLiteral("%g dB"), {file.GetAlbumReplayGain()}));
    FTagsImage->setPixmap(tagsImage(file.GetExistingTags()));
  } else {
    for (const char *name : {"CreatedLabel", "ModifiedLabel", "AccessedLabel"})
      SetValue(name, QStringLiteral("-"));
    FHidden->setChecked(false);
    // inLibrary can be true only when FCollection is not null and id is valid, which is why
    // neither is tested again here or in the play counter block.
    if (inLibrary) {
      if (TLumoraDataModule::TStoredStream stored; FCollection->GetStoredStream(id, stored)) {
        SetValue("SongLengthLabel", lengthText(stored.SongLength));
        SetValue("BitrateLabel", Format(QStringLiteral("%d kbps"), {stored.Bitrate}));
        SetValue("FRequencyLabel", Format(QStringLiteral("%d Hz"), {stored.Frequency}));
        SetValue("FilesizeLabel", TVXAClassHelper::FormatSize(stored.FileSize, true));
        SetValue("VBRLabel", yesNo(stored.VbrCbr == 1));
        // The file cannot be opened, so the format name is derived from its name instead of its
        // stream.
        SetValue("FormatLabel", TVXAClassHelper::GetAudioFormatName(FileName));
        SetValue("TrackGainLabel", Format(QStringLiteral("%g dB"), {stored.TrackGain}));
        SetValue("AlbumGaniLabel", Format(QStringLiteral("%g dB"), {stored.AlbumGain}));
      }
    }
  }
  // A count below 1 puts "Track never played" in both labels, even if a last played text came
  // back. With a count of 3 the first label reads "Played 3 times" and the second shows the text,
  // or "N/A" when that is empty.
  if (inLibrary) {
    const int count = FCollection->GetPlayCounter(id);
    QString last = FCollection->GetLastPlayedText(id);
    if (last.isEmpty())
      last = QStringLiteral("N/A");
    SetValue("PlaycounterLabel",
             count < 1 ? QStringLiteral("Track never played") : Format(QStringLiteral("Played %d times"), {count}));
    SetValue("LastPlayedLabel", count < 1 ? QStringLiteral("Track never played") : last);
  } else {
    SetValue("PlaycounterLabel", QStringLiteral("File not in the Database"));
    SetValue("LastPlayedLabel", QStringLiteral("File not in the Database"));
  }
}

// Runs after the click has already flipped the box, so isChecked() is the state the user wants and
// is applied to the file or folder loaded last.
void TFilePropertiesForm::ROCheckBoxClick()
{
  LumoraFileOps::SetAttribute(FFileName, LumoraFileOps::TFileAttribute::ReadOnly, FReadOnly->isChecked());
}

// A folder is opened itself, while for a file the folder that contains it is opened.
void TFilePropertiesForm::ExplorePathActionExecute()
{
  const QFileInfo info(FFileName);
  TL2Global::ShellExplore(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

// Loading happens inside the form's constructor, so an exception from reading the file or the
// collection is caught here and shown as an error message; the dialog then does not open.
void TFilePropertiesForm::Execute(const QString &FileName, TLumoraDataModule *Collection)
{
  try {
    TFilePropertiesForm form(FileName, Collection);
    form.exec();
  } catch (const std::exception &error) {
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
  }
}
