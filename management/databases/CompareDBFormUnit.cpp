/*
 * Compares the albums of the active database with those of a second one and lists one side,
 * marking the albums the other side lacks. Choosing a database leads to SetOtherDatabase, which
 * has loadAlbumLists read both sides into memory, and then to RadioHandler, which matches them by
 * name and artist and gives the model the rows to show. Changing a filter or the direction repeats
 * only that last step, without reading the album lists again. The model keeps a pointer into the
 * lists, so it must be reset before they change or go away. Thumbnails, album view and file copy
 * use album ids, which mean something only in the database of the listed side.
 */
#include "management/databases/CompareDBFormUnit.h"

#include "browser/album/AlbumBrowserHelperUnit.h"
#include "browser/album/CoverManagerDataModuleUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "management/databases/ServerDatabaseFormsUnit.h"
#include "browser/album/ViewAlbumContentsFormUnit.h"
#include "database/management/ManagementDialogSql.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSet>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace CompareDBFormUnit_cpp {
// Shown for a choice that fails the first check and for one whose albums cannot be read.
const QString kNoValidDatabase = QStringLiteral("No valid database selected");

// The key albums are matched by: name and artist, ignoring letter case.
QString matchKey(const TCompareAlbumItem &Album)
{
  // The unit separator keeps the two parts apart: without it "Ab" by "C" and "A" by "bC" would
  // give the same key.
  return Album.AlbumName.toCaseFolded() + QChar(0x1F) + Album.AlbumArtist.toCaseFolded();
}

// One album a cell: the picture at the left, from 100 pixels on its name and artist in bold and
// four lines of details, the release type at the bottom right and a mark per disc along the top.
class TCompareAlbumDelegate : public QStyledItemDelegate
{
public:
  // The model and the thumbnails are held by reference, so both must exist for as long as the view
  // paints. Size 96 is also the tile size set on the thumbnail module.
  TCompareAlbumDelegate(const TCompareAlbumModel &Model, TCoverManagerDataModule &Thumbnails, QObject *Parent)
      : QStyledItemDelegate(Parent), FModel(Model), FThumbnails(Thumbnails), FPictures(TAlbumTilePictures::Load(96))
  {}

  // The same height for each row is what lets the view use uniform item sizes. It fits the 96
  // pixel picture with its margin of 2 and five text lines, which end at 4 + 5 * 18 = 94.
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {400, 100}; }

  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    const TCompareAlbumItem *album = FModel.Album(Index.row());
    // An index without an album behind it paints nothing.
    if (!album)
      return;
    const QRect cell = Option.rect;
    const bool selected = Option.state & QStyle::State_Selected;
    // The model answers this role with the matched flag of the row.
    const bool matched = Index.data(Qt::UserRole).toBool();
    Painter->save();
    // Selection wins over the match colour, so a selected unmatched album shows the highlight and
    // not the light red.
    Painter->fillRect(cell, selected  ? Option.palette.highlight()
                            : matched ? Option.palette.base()
                                      : QBrush(QColor(0xFF, 0xEF, 0xEF)));
    // The album's own picture once the loader has read it; the empty album until then or without one.
    const TCoverManagerDataModule::TItem *thumbnail = FThumbnails.GetThumbnail(album->AlbumId);
    const bool pictured = thumbnail && !thumbnail->Failed && !thumbnail->Picture.isNull();
    Painter->drawImage(QPoint(cell.left() + 2, cell.top() + 2), pictured ? thumbnail->Picture : FPictures.EmptyAlbum);
    Painter->setPen(selected ? Option.palette.color(QPalette::HighlightedText) : Option.palette.color(QPalette::Text));
    const int left = cell.left() + 100;
    // The 40 pixels at the right stay free for the release type picture. In a cell 400 wide that
    // starts at 0, right() is 399 and the text gets 399 - 40 - 100 = 259 pixels. A very narrow
    // cell gives 0 instead of a negative width.
    const int width = std::max(0, cell.right() - 40 - left);
    QFont bold = Option.font;
    bold.setBold(true);
    const QStringList lines = {QStringLiteral("%1 - %2").arg(album->AlbumName, album->AlbumArtist),
                               QStringLiteral("Release Year: %1").arg(album->ReleaseYear),
                               QStringLiteral("Publisher: %1").arg(album->Publisher),
                               QStringLiteral("Total Tracks: %1").arg(album->TotalItems),
                               QStringLiteral("Length: %1").arg(album->LengthText)};
    for (int i = 0; i < lines.size(); ++i) {
      Painter->setFont(i == 0 ? bold : Option.font);
      const QFontMetrics metrics(Painter->font());
      Painter->drawText(QRect(left, cell.top() + 4 + 18 * i, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                        metrics.elidedText(lines[i], Qt::ElideRight, width));
    }
    // The type is an unsigned byte taken from the database; a value beyond the picture list draws
    // no picture.
    if (album->ReleaseType < FPictures.ReleaseTypes.size())
      Painter->drawPixmap(cell.right() - 20, cell.bottom() - 20, FPictures.ReleaseTypes[album->ReleaseType]);
    // The marks run from right to left, 9 pixels apart: disc 0 at right - 38, disc 2 at right -
    // 56. At most 20 are drawn, so a large disc count cannot run across the whole cell. The size
    // check covers the use of picture 2.
    if (FPictures.SmallRatings.size() > 2)
      for (int disc = 0; disc < std::min(album->TotalCDs, 20); ++disc)
        Painter->drawPixmap(cell.right() - 38 - 9 * disc, cell.top(), FPictures.SmallRatings[2]);
    Painter->restore();
  }

private:
  const TCompareAlbumModel &FModel;
  TCoverManagerDataModule &FThumbnails;
  TAlbumTilePictures FPictures;
};

} // namespace CompareDBFormUnit_cpp

using namespace CompareDBFormUnit_cpp;

// ============================================================================ the list model

void TCompareAlbumModel::Reset(const std::vector<TCompareAlbumItem> *Albums, std::vector<TNode> Nodes)
{
  // Albums is not copied. The caller owns the vector and must keep it unchanged until the next
  // Reset; a null pointer with no nodes empties the view. Both members change between begin and
  // end, so the view does not see new rows with the old list.
  beginResetModel();
  FAlbums = Albums;
  FNodes = std::move(Nodes);
  endResetModel();
}

// A flat list: a valid parent is an album, and albums have no rows below them.
int TCompareAlbumModel::rowCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : int(FNodes.size()); }

const TCompareAlbumItem *TCompareAlbumModel::Album(int Row) const
{
  // Also the test for "no album focused": an invalid index has row -1 and gives null here.
  if (!FAlbums || Row < 0 || Row >= int(FNodes.size()))
    return nullptr;
  // A row is a position among the shown albums, and the node leads to the place in the full list.
  // With unmatched albums hidden and only album 2 matched, row 0 leads to element 2.
  return &(*FAlbums)[size_t(FNodes[size_t(Row)].Index)];
}

QVariant TCompareAlbumModel::data(const QModelIndex &Index, int Role) const
{
  const TCompareAlbumItem *album = Album(Index.row());
  if (!album)
    return {};
  switch (Role) {
  case Qt::DisplayRole:
    return QStringLiteral("%1 - %2\nRelease Year: %3\nPublisher: %4\nTotal Tracks: %5\nLength: %6")
        .arg(album->AlbumName, album->AlbumArtist)
        .arg(album->ReleaseYear)
        .arg(album->Publisher)
        .arg(album->TotalItems)
        .arg(album->LengthText);
  case Qt::BackgroundRole:
    // Albums the other database lacks stand out in a light red.
    return FNodes[size_t(Index.row())].Matched ? QVariant() : QVariant(QColor(0xFF, 0xEF, 0xEF));
  // The delegate reads this to choose the cell's background.
  case Qt::UserRole: return FNodes[size_t(Index.row())].Matched;
  default: return {};
  }
}

// ============================================================================ the dialog

TCompareDBForm::TCompareDBForm(const TAdoConnectionInfo &Active, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("CompareDBForm")), FActiveInfo(Active)
{
  setWindowTitle(QStringLiteral("Compare Databases"));
  TopHeaderPanel()->SetTitle(windowTitle());
  setSizeGripEnabled(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  layout->addWidget(
      new QLabel(QStringLiteral("Select which database you would like to compare the active database with"), this));
  auto *choices = new QGridLayout;
  FFileRadio = new QRadioButton(QStringLiteral("Database File"), this);
  FMSSQLRadio = new QRadioButton(QStringLiteral("MS SQL Database"), this);
  FMySQLRadio = new QRadioButton(QStringLiteral("MySQL Database"), this);
  const auto pathLabel = [this](const char *Text) {
    auto *label = new TEllipsLabel(this);
    label->SetEllipsType(etPathEllips);
    label->setMinimumWidth(120);
    // The label's own width wish is ignored, so a long path is shortened with an ellipsis and does
    // not widen the dialog.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setText(QLatin1String(Text));
    return label;
  };
  FFileLabel = pathLabel("<No database selected>");
  FMSSQLLabel = pathLabel("<No Database selected>");
  FMySQLLabel = pathLabel("<No Database selected>");
  int row = 0;
  // One grid row for each kind of database. The chooser is stored as a std::function because the
  // lambdas have different types and the loop needs a single one.
  for (auto [radio, label, choose] :
       {std::tuple{FFileRadio, FFileLabel, std::function<void()>([this] { chooseFile(); })},
        std::tuple{FMSSQLRadio, FMSSQLLabel, std::function<void()>([this] { chooseServer(false); })},
        std::tuple{FMySQLRadio, FMySQLLabel, std::function<void()>([this] { chooseServer(true); })}}) {
    // The captions begin with an angle bracket and names can hold anything, so the label must not
    // guess whether it is given markup.
    label->setTextFormat(Qt::PlainText);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    connect(browse, &QPushButton::clicked, this, choose);
    // Without a valid second database there is nothing to compare, and the click does no more than
    // move the radio mark.
    connect(radio, &QRadioButton::clicked, this, [this] {
      if (FValid)
        RadioHandler();
    });
    choices->addWidget(radio, row, 0);
    choices->addWidget(label, row, 1);
    choices->addWidget(browse, row++, 2);
  }
  choices->setColumnStretch(1, 1);
  layout->addLayout(choices);
  auto *toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FShowMatched = toolbar->addAction(QStringLiteral("Show matched albums"));
  FShowMatched->setToolTip(QStringLiteral("Show albums that exist in both databases"));
  FShowUnmatched = toolbar->addAction(QStringLiteral("Show unmatched albums"));
  FShowUnmatched->setToolTip(
      QStringLiteral("Show albums that exist in the listed database but not in the other database"));
  FSourceVsTarget = toolbar->addAction(QStringLiteral("Compare Source vs. Target"));
  FSourceVsTarget->setToolTip(
      QStringLiteral("Checked: the active database's albums against the other's; else the other way round"));
  // The commands on the focused album on a bar of their own, so that the window's width shows them.
  auto *albumBar = new QToolBar(this);
  albumBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FCopy = albumBar->addAction(QStringLiteral("Copy..."));
  FCopy->setToolTip(QStringLiteral("Copy the album files"));
  FViewAlbum = albumBar->addAction(QStringLiteral("View Album..."));
  for (QAction *action : {FShowMatched, FShowUnmatched, FSourceVsTarget}) {
    action->setCheckable(true);
    action->setChecked(true);
    // triggered comes only from the user, not from setChecked, so starting out checked does not
    // run a comparison while the dialog is still being built.
    connect(action, &QAction::triggered, this, [this] { RadioHandler(); });
  }
  connect(FViewAlbum, &QAction::triggered, this, [this] { ViewAlbumActionExecute(); });
  connect(FCopy, &QAction::triggered, this, [this] {
    // Checked before the folder is asked for, so the user is not sent through a chooser for
    // nothing.
    if (!FModel->Album(FView->currentIndex().row()))
      return;
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Copy the album files to"));
    // False means that no file was found. Copies that fail are reported inside CopyAlbumFilesTo,
    // which then still returns true, so the user sees one message and not two.
    if (!folder.isEmpty() && !CopyAlbumFilesTo(folder))
      MessageDlg(QStringLiteral("None of the album's files exists, so there is nothing to copy."), mtError, mbOK);
  });
  auto *bars = new QHBoxLayout;
  bars->addWidget(toolbar);
  bars->addStretch();
  bars->addWidget(albumBar);
  layout->addLayout(bars);
  FModel = new TCompareAlbumModel(this);
  FView = new QListView(this);
  FView->setObjectName(QStringLiteral("VDT"));
  FView->setModel(FModel);
  FThumbnails = std::make_unique<TCoverManagerDataModule>();
  FThumbnails->SetTileSize(96);
  // Thumbnails arrive after the cells were first painted. The repaint makes the delegate ask again
  // and replace the empty album picture. The callback uses the view, which is why the destructor
  // removes it.
  FThumbnails->SetOnThumbnailLoaded([this] { FView->viewport()->update(); });
  FView->setItemDelegate(new TCompareAlbumDelegate(*FModel, *FThumbnails, FView));
  FView->setUniformItemSizes(true);
  FView->setAlternatingRowColors(false);
  FView->setSpacing(2);
  connect(FView, &QListView::doubleClicked, this, [this] { ViewAlbumActionExecute(); });
  // Copy and View Album act on the focused album.
  const auto updateAlbumCommands = [this] {
    const bool album = FModel->Album(FView->currentIndex().row()) != nullptr;
    FCopy->setEnabled(album);
    FViewAlbum->setEnabled(album);
  };
  connect(FView->selectionModel(), &QItemSelectionModel::currentChanged, this, updateAlbumCommands);
  // A model reset clears the focused row without a currentChanged signal, so the buttons must
  // follow the reset as well, or they would stay enabled over an empty list.
  connect(FModel, &QAbstractItemModel::modelReset, this, updateAlbumCommands);
  updateAlbumCommands();
  layout->addWidget(FView, 1);
  layout->addWidget(BottomBevel());
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);

  TLumoraSession *session = TLumoraSession::GetSession();
  // The picture size is shared by the session, so the old one is kept here and put back in the
  // destructor.
  if (session) {
    FSavedPicSize = session->PicSize();
    session->SetPicSize(96);
    session->SetCompareDBFormOpen(true);
  }
  resize(760, 560);
  DialogCreated();
}

TCompareDBForm::~TCompareDBForm()
{
  // Loading stops and the callback goes first, so that no late thumbnail reaches a view being torn
  // down. The model then lets go of the album lists: they are members and are destroyed before the
  // child widgets, which the base class deletes.
  FThumbnails->StopThumbnailLoad();
  FThumbnails->SetOnThumbnailLoaded({});
  FModel->Reset(nullptr, {});
  if (TLumoraSession *session = TLumoraSession::GetSession()) {
    session->SetCompareDBFormOpen(false);
    session->SetPicSize(FSavedPicSize);
  }
}

void TCompareDBForm::ShowCompareDatabases(const TAdoConnectionInfo &Active, QWidget *Parent)
{
  // The form's destructor restores the session's state as soon as the dialog is closed.
  TCompareDBForm form(Active, Parent);
  form.exec();
}

void TCompareDBForm::chooseFile()
{
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open a music database"), QString(),
                                                    QStringLiteral("Music databases (*.sqlite *.db);;All files (*)"));
  if (file.isEmpty())
    return;
  TAdoConnectionInfo info;
  info.Engine = TAdoEngine::SQLite;
  info.FileName = file;
  // Comparing and copying album files need only reads from the second database.
  info.ReadOnly = true;
  SetOtherDatabase(info);
}

void TCompareDBForm::chooseServer(bool MySQL)
{
  TServerDatabaseChoice choice;
  const int result =
      MySQL ? TOpenMySQLDatabaseForm::Execute({}, choice, this) : TOpenMSDEDatabaseForm::Execute({}, choice, this);
  // 1 is the accepted result; otherwise the current comparison stays as it is.
  if (result != 1)
    return;
  TAdoConnectionInfo info;
  info.Engine = MySQL ? TAdoEngine::MySQL : TAdoEngine::SqlServer;
  info.HostName = choice.Server;
  // The port is passed on for MySQL only; for SQL Server it stays 0.
  info.Port = MySQL ? choice.Port : 0;
  info.DatabaseName = choice.DatabaseName;
  info.UserName = choice.User;
  info.Password = choice.Password;
  info.ReadOnly = true;
  SetOtherDatabase(info);
}

bool TCompareDBForm::SetOtherDatabase(const TAdoConnectionInfo &Other)
{
  FOtherInfo = Other;
  const bool file = Other.Engine == TAdoEngine::SQLite;
  if (file || Other.Engine == TAdoEngine::MySQL || Other.Engine == TAdoEngine::SqlServer) {
    QRadioButton *radio = file ? FFileRadio : Other.Engine == TAdoEngine::MySQL ? FMySQLRadio : FMSSQLRadio;
    QLabel *label = file ? FFileLabel : Other.Engine == TAdoEngine::MySQL ? FMySQLLabel : FMSSQLLabel;
    // setChecked does not emit clicked, so the radio's handler does not run here, before the new
    // lists are read. RadioHandler is called below once they are.
    radio->setChecked(true);
    label->setText(file ? Other.FileName : Other.DatabaseName);
  }
  // A first check without opening anything: a file must exist, a server needs a host and a
  // database name. Whether the database can be read shows only in loadAlbumLists, which the short
  // circuit below skips when this check fails.
  switch (Other.Engine) {
  case TAdoEngine::SQLite: FValid = !Other.FileName.isEmpty() && QFileInfo(Other.FileName).isFile(); break;
  case TAdoEngine::MySQL:
  case TAdoEngine::SqlServer: FValid = !Other.HostName.isEmpty() && !Other.DatabaseName.isEmpty(); break;
  default: FValid = false;
  }
  if (!FValid || !loadAlbumLists()) {
    FValid = false;
    MessageDlg(kNoValidDatabase, mtError, mbOK);
    return false;
  }
  // The model was emptied while loading and gets its rows here, by the current filter and
  // direction.
  RadioHandler();
  return true;
}

bool TCompareDBForm::loadAlbumLists()
{
  // Must come before the lists are cleared, since the model points into one of them.
  FModel->Reset(nullptr, {});
  FSource.clear();
  FTarget.clear();
  // Replacing the objects ends the life of the earlier ones, so a reference from listedConnection
  // must not be kept across a new choice of database.
  FConnection1 = std::make_unique<TAdoConnection>(FActiveInfo);
  FConnection2 = std::make_unique<TAdoConnection>(FOtherInfo);
  const auto read = [](TAdoConnection &Connection, std::vector<TCompareAlbumItem> &Albums) {
    for (const ManagementDialogSql::TCompareAlbumRow &row : ManagementDialogSql::CompareAlbums(Connection)) {
      TCompareAlbumItem album;
      album.AlbumName = row.Name;
      album.AlbumArtist = row.Artist;
      album.AlbumId = row.Id;
      album.Publisher = row.Label;
      album.TotalItems = row.TotalItems;
      album.LengthText = TVXAClassHelper::FormatDuration(false, row.TotalLength);
      album.ReleaseType = quint8(row.ReleaseType);
      // A missing year is stored as -1, which keeps it apart from a year of 0 in the database.
      album.ReleaseYear = row.ReleaseYear.isNull() ? -1 : row.ReleaseYear.toInt();
      album.TotalCDs = row.TotalCDs;
      Albums.push_back(std::move(album));
    }
  };
  try {
    read(*FConnection1, FSource);
    read(*FConnection2, FTarget);
  } catch (const EAdoError &Error) {
    LogMessage(QStringLiteral("CompareDB: %1: %2").arg(FOtherInfo.Describe(), Error.Message()), llError);
    // Both lists go, even if only the second read failed: comparing with a partly read side would
    // mark albums as missing that are there.
    FSource.clear();
    FTarget.clear();
    FConnection1->Close();
    FConnection2->Close();
    return false;
  }
  // Closed but not destroyed: listedConnection hands out these same objects later.
  FConnection1->Close();
  FConnection2->Close();
  return true;
}

void TCompareDBForm::RadioHandler()
{
  const bool sourceListed = FSourceVsTarget->isChecked();
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetCompareDBFormOpen(!sourceListed);
  // The thumbnails are the listed side's: the cache is emptied and reads that side's database.
  FThumbnails->UseSecondDatabase(sourceListed ? FActiveInfo : FOtherInfo);
  // References, not copies: the model keeps the address of the listed side, which has to be the
  // member itself and not a local.
  const std::vector<TCompareAlbumItem> &listed = sourceListed ? FSource : FTarget;
  const std::vector<TCompareAlbumItem> &other = sourceListed ? FTarget : FSource;
  // A set makes each lookup independent of the size of the other side. Duplicates there collapse
  // into one key, and two listed albums with the same key both count as matched.
  QSet<QString> keys;
  keys.reserve(qsizetype(other.size()));
  for (const TCompareAlbumItem &album : other)
    keys.insert(matchKey(album));
  std::vector<TCompareAlbumModel::TNode> nodes;
  // The counts cover the whole listed side, including albums the filters hide. With 10 albums, 7
  // of them matched, and matched ones hidden, the list has 3 rows while the counts are 7 and 3.
  FMatched = FUnmatched = 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    const bool matched = keys.contains(matchKey(listed[i]));
    (matched ? FMatched : FUnmatched)++;
    // Each album is tested against the switch of its own group, so with both switches off the list
    // is empty.
    if (matched ? FShowMatched->isChecked() : FShowUnmatched->isChecked())
      nodes.push_back({int(i), matched});
  }
  // Done after the thumbnails were switched to the listed side: the repaint that follows asks for
  // pictures by album id, and the same id can belong to a different album in the other database.
  FModel->Reset(&listed, std::move(nodes));
}

// The connection that fits the ids in the list. Both objects normally exist since loadAlbumLists;
// the form owns them and the caller only borrows.
TAdoConnection &TCompareDBForm::listedConnection()
{
  if (!FConnection1)
    FConnection1 = std::make_unique<TAdoConnection>(FActiveInfo);
  if (!FConnection2)
    FConnection2 = std::make_unique<TAdoConnection>(FOtherInfo);
  return FSourceVsTarget->isChecked() ? *FConnection1 : *FConnection2;
}

void TCompareDBForm::ViewAlbumActionExecute()
{
  const TCompareAlbumItem *album = FModel->Album(FView->currentIndex().row());
  if (!album)
    return;
  TViewAlbumContentsForm::ShowAlbumContentsOf(album->AlbumId, listedConnection(), this);
}

QString TCompareDBForm::FreeCopyName(const QString &Folder, const QString &FileName)
{
  // The first free name is found by counting up. If "a.mp3" is taken, it tries "Copy of a.mp3",
  // then "Copy (2) of a.mp3", then "Copy (3) of a.mp3".
  const QDir dir(Folder);
  if (!QFileInfo::exists(dir.filePath(FileName)))
    return FileName;
  for (int n = 1;; ++n) {
    const QString name =
        n == 1 ? QStringLiteral("Copy of %1").arg(FileName) : QStringLiteral("Copy (%1) of %2").arg(n).arg(FileName);
    if (!QFileInfo::exists(dir.filePath(name)))
      return name;
  }
}

// True means that at least one of the focused album's files was found on disk, not that every copy
// succeeded.
bool TCompareDBForm::CopyAlbumFilesTo(const QString &Folder)
{
  const TCompareAlbumItem *album = FModel->Album(FView->currentIndex().row());
  if (!album)
    return false;
  QStringList files;
  {
    for (auto [path, fileName] : ManagementDialogSql::AlbumFiles(listedConnection(), album->AlbumId)) {
      // The stored folder may or may not end with a slash; the name is appended directly, so one
      // is ensured.
      if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
      const QString file = path + fileName;
      // Files that are not on disk are left out here. The total in the message below counts only
      // those found: 12 stored, 10 found and 1 failed gives "1 of the album's 10 files".
      if (QFileInfo(file).isFile())
        files << file;
    }
  }
  if (files.isEmpty())
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QStringList failed;
  for (const QString &file : files) {
    // The free name is looked up right before each copy, so files copied earlier in this loop
    // count as taken. Two discs that both hold "01.mp3" end up as "01.mp3" and "Copy of 01.mp3".
    const QString target = QDir(Folder).filePath(FreeCopyName(Folder, QFileInfo(file).fileName()));
    // QFile::copy does not overwrite an existing target. A failure is noted and the loop goes on
    // with the remaining files.
    if (!QFile::copy(file, target)) {
      LogMessage(QStringLiteral("CopyError: %1 -> %2").arg(file, target), llError);
      failed << file;
    }
  }
  // Before the message, which would otherwise appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  // No desktop copy tells the user of a failure here: the dialog does.
  if (!failed.isEmpty())
    MessageDlg(QStringLiteral("%1 of the album's %2 files could not be copied to %3:\n%4")
                   .arg(failed.size())
                   .arg(files.size())
                   .arg(Folder, failed.join(QLatin1Char('\n'))),
               mtError, mbOK);
  return true;
}
