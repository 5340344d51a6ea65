/*
 * Builds a modal window for one album and fills it once, during construction, from two queries on
 * the caller's connection: a summary row for the labels and picture, then the tracks for the list.
 * The picture comes from a given file or from bytes stored in the database, which are first
 * written to a temporary file. That file belongs to the window and is removed by the destructor.
 * The two static functions create the window on the stack and return when the user closes it.
 */
#include "browser/album/ViewAlbumContentsFormUnit.h"

#include "browser/album/AlbumBrowserHelperUnit.h"
#include "browser/album/AlbumViewDataModuleUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ViewAlbumContentsForm {

// Text of blanks alone counts as missing; other text is returned unchanged, with its outer blanks.
QString OrNotAvailable(const QString &Text) { return Text.trimmed().isEmpty() ? QStringLiteral("N/A") : Text; }

} // namespace ViewAlbumContentsForm

TViewAlbumContentsForm::TViewAlbumContentsForm(TAdoConnection &Connection, int AlbumId, QWidget *Parent,
                                               const QString &PictureFile)
    : TDialogBaseForm(Parent, QStringLiteral("ViewAlbumContentsForm"))
{
  setWindowTitle(QStringLiteral("View Album Contents"));
  TopHeaderPanel()->SetTitle(QStringLiteral("View Album Contents"));
  setMinimumSize(420, 360);
  resize(640, 480);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);
  auto *top = new QHBoxLayout;
  FPicture = new QLabel(this);
  FPicture->setObjectName(QStringLiteral("DBImage"));
  // The fixed size must be set before load(), because showPicture() scales to the label's size.
  FPicture->setFixedSize(128, 128);
  FPicture->setAlignment(Qt::AlignCenter);
  FPicture->setFrameShape(QFrame::StyledPanel);
  top->addWidget(FPicture, 0, Qt::AlignTop);
  auto *fields = new QFormLayout;
  // Makes a label owned by the window, adds it as a captioned row and returns it, so load() can
  // fill it later. The text can be selected with the mouse for copying.
  const auto field = [&](const char *Caption, const char *Name) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(Name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fields->addRow(QLatin1String(Caption), label);
    return label;
  };
  FAlbum = field("Album:", "AlbumLabel");
  FArtist = field("Artist:", "ArtistLabel");
  FLength = field("Time:", "LengthLabel");
  FFiles = field("Tracks:", "FilesLabel");
  FSubtitle = field("Subtitle:", "SubtitleLabel");
  FYear = field("Year:", "YearLabel");
  FDiscs = field("Discs:", "DiscsLabel");
  top->addLayout(fields, 1);
  layout->addLayout(top);
  FTracks = new QTreeWidget(this);
  FTracks->setObjectName(QStringLiteral("VST"));
  FTracks->setHeaderLabels(
      {QStringLiteral("Filename"), QStringLiteral("Track"), QStringLiteral("Artist"), QStringLiteral("Title")});
  FTracks->setRootIsDecorated(false);
  FTracks->header()->resizeSection(0, 260);
  FTracks->header()->resizeSection(1, 50);
  layout->addWidget(FTracks, 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // Runs after the widgets exist, since it writes straight into the labels and the tree.
  load(Connection, AlbumId, PictureFile);
  DialogCreated();
}

TViewAlbumContentsForm::~TViewAlbumContentsForm()
{
  // Only a file written by showPicture() is recorded here, so a picture file passed in by the
  // caller is left on disk.
  if (!FTemporaryFile.isEmpty())
    QFile::remove(FTemporaryFile);
}

void TViewAlbumContentsForm::showPicture(const QByteArray &Stored, bool StoredIsNull, const QString &PictureFile)
{
  QString file = PictureFile;
  // A given file wins over the stored bytes. The temporary folder comes from the global object, so
  // without that object the stored picture is passed over.
  if (file.isEmpty() && !StoredIsNull && L2Global()) {
    // The stored thumbnail goes through a file of the program's private temporary folder.
    QSaveFile out(L2Global()->GetTempFolder() + QStringLiteral("~act.jpg"));
    // QSaveFile puts the file in place only on commit, so a failed or short write leaves no
    // partial picture, and both file names are set only when all three steps succeed.
    if (out.open(QIODevice::WriteOnly) && out.write(Stored) == Stored.size() && out.commit()) {
      file = out.fileName();
      FTemporaryFile = file;
    }
  }
  QPixmap picture;
  // Bytes that are no readable picture end in the empty album, with FShownFile left empty; the
  // temporary file is still removed later.
  if (!file.isEmpty() && picture.load(file)) {
    FShownFile = file;
    // Pictures are only ever scaled down, keeping their proportions: 600 x 300 becomes 128 x 64,
    // while 100 x 100 stays as it is.
    FPicture->setPixmap(picture.width() > FPicture->width() || picture.height() > FPicture->height()
                            ? picture.scaled(FPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : picture);
  } else {
    FPicture->setPixmap(QPixmap::fromImage(TAlbumTilePictures::Load(128).EmptyAlbumLarge));
  }
}

void TViewAlbumContentsForm::load(TAdoConnection &Connection, int AlbumId, const QString &PictureFile)
{
  using namespace ViewAlbumContentsForm;
  {
    // The inner block ends this data set before the track query opens on the same connection.
    TAdoDataSet album(Connection);
    TAlbumViewDataModule::OpenAlbumSummary(album, AlbumId);
    // Without a summary row the labels and picture are left unset, and the tracks are still
    // queried.
    if (!album.Eof()) {
      // Fields are read by position, so the numbers here must follow the column order of
      // OpenAlbumSummary(); the stored picture is column 3, between the length and the number of
      // files.
      FAlbum->setText(OrNotAvailable(album.Field(0).toString()));
      FArtist->setText(OrNotAvailable(album.Field(1).toString()));
      FLength->setText(TVXAClassHelper::FormatDuration(true, album.Field(2).toLongLong()));
      FFiles->setText(OrNotAvailable(album.Field(4).toString()));
      FSubtitle->setText(OrNotAvailable(album.Field(5).toString()));
      const QString year = album.Field(6).toString();
      // -1 and 0 stand for no year.
      FYear->setText(year == QLatin1String("-1") || year == QLatin1String("0") ? QString() : OrNotAvailable(year));
      FDiscs->setText(OrNotAvailable(album.Field(7).toString()));
      showPicture(album.Field(3).toByteArray(), album.Field(3).isNull(), PictureFile);
    }
  }
  TAdoDataSet tracks(Connection);
  TAlbumViewDataModule::OpenAlbumTracks(tracks, AlbumId);
  QList<QTreeWidgetItem *> rows;
  for (; !tracks.Eof(); tracks.Next()) {
    const QString track = tracks.Field(2).toString();
    // Columns 0 and 1 are joined with a slash to form the file name, and a track number of -1 is
    // shown as blank. The positions depend on the column order of OpenAlbumTracks().
    auto *row = new QTreeWidgetItem({tracks.Field(0).toString() + QLatin1Char('/') + tracks.Field(1).toString(),
                                     track == QLatin1String("-1") ? QString() : track, tracks.Field(3).toString(),
                                     tracks.Field(4).toString()});
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    rows << row;
  }
  // Adding the rows in one call spares the tree an insertion per track; it owns the items from
  // here on.
  FTracks->addTopLevelItems(rows);
}

void TViewAlbumContentsForm::ShowAlbumContents(const QString &PictureFile, int AlbumId, TAdoConnection &Main,
                                               QWidget *Parent)
{
  TViewAlbumContentsForm form(Main, AlbumId, Parent, PictureFile);
  // Blocks until the window closes; the form is then destroyed, which also removes its temporary
  // file.
  form.exec();
}

void TViewAlbumContentsForm::ShowAlbumContentsOf(int AlbumId, TAdoConnection &Connection, QWidget *Parent)
{
  // No picture file is passed, so the default empty name leads showPicture() to the stored
  // picture.
  TViewAlbumContentsForm form(Connection, AlbumId, Parent);
  form.exec();
}
