/*
 * Shows the dialogs in which the user picks a cover source, confirms a lookup and follows a long
 * search, and installs them as callbacks of the album commands. The two question dialogs are
 * modal, live on the stack and hand back a plain value. Lookups go through RunQuery, which calls
 * the host's functions and fills the caller's result. The progress window is modeless and single:
 * a static guarded pointer holds it, and the callbacks find it through that pointer each time.
 * Cancelling only raises a flag, so the running search has to poll it and then close the window.
 */
#include "plugins/AlbumPictureFormsUnit.h"

#include "browser/album/AlbumOperationsUnit.h"
#include "plugins/PluginControllerUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ============================================================================ Select Picture

TSelectAlbumPictureForm::TSelectAlbumPictureForm(bool AllowOriginal, bool ApplyToFiles, bool ToFolder, QWidget *Parent)
  : QDialog(Parent)
{
  setWindowTitle(QStringLiteral("Select Picture"));
  auto *layout = new QVBoxLayout(this);
  QString question;
  // ToFolder is tested first, so it decides the wording whatever ApplyToFiles says.
  if (ToFolder)
    question = QStringLiteral("Which picture should be saved into the album folder?");
  else if (ApplyToFiles)
    question = QStringLiteral("Which picture of each checked album should be saved to the tags of its files?");
  else
    question = QStringLiteral("Which picture should be saved to the tags of the album's files?");
  layout->addWidget(new QLabel(question, this));
  FOriginal = new QRadioButton(QStringLiteral("The original picture file (full size)"), this);
  FThumbnail = new QRadioButton(QStringLiteral("The thumbnail stored in the database"), this);
  // The button that is preset is one the user may choose, so OK has a valid answer from the start.
  // The two buttons exclude each other because they share a parent.
  FOriginal->setEnabled(AllowOriginal);
  (AllowOriginal ? FOriginal : FThumbnail)->setChecked(true);
  layout->addWidget(FOriginal);
  layout->addWidget(FThumbnail);
  if (!AllowOriginal)
    layout->addWidget(new QLabel(QStringLiteral("The original picture file no longer exists."), this));
  if (ApplyToFiles && AllowOriginal)
    layout->addWidget(new QLabel(QStringLiteral("Albums whose original picture file is missing are left out."), this));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

int TSelectAlbumPictureForm::Choice() const
{
  // result() is Rejected until the dialog is accepted, so a form that was never run answers
  // pcCancelled as well.
  if (result() != QDialog::Accepted)
    return pcCancelled;
  // A disabled radio button can still be checked from code, hence the second test: the original is
  // answered only where it was allowed.
  return FOriginal->isChecked() && FOriginal->isEnabled() ? pcOriginal : pcThumbnail;
}

int TSelectAlbumPictureForm::Execute(bool AllowOriginal, bool ApplyToFiles, QWidget *Parent)
{
  TSelectAlbumPictureForm form(AllowOriginal, ApplyToFiles, false, Parent);
  form.exec();
  return form.Choice();
}

// Despite the name the original is offered too when AllowOriginal is true, so the caller has to
// handle pcOriginal here as well.
int TSelectAlbumPictureForm::ExecuteThumbnailOnly(bool AllowOriginal, QWidget *Parent)
{
  TSelectAlbumPictureForm form(AllowOriginal, false, true, Parent);
  form.exec();
  return form.Choice();
}

// ============================================================================ Download Information

TPluginQueryHost TPluginQueryHost::Of(TPluginController &Plugins)
{
  // Both functions keep a reference to Plugins, so the controller must outlive this host and its
  // copies, including those captured by the album command callbacks.
  TPluginQueryHost host;
  host.PluginCount = [&Plugins] { return Plugins.GetPluginCount(); };
  host.QueryAlbum = [&Plugins](const QString &Artist, const QString &Album, int AlbumID, TAlbumInformationResult &Result) {
    Plugins.QueryAlbumInformation(Artist, Album, AlbumID, Result);
  };
  return host;
}

TPluginQueryExForm::TPluginQueryExForm(const TAllowed &Allowed, int PluginCount, const QString &Artist, const QString &Album,
                                       QWidget *Parent)
  : QDialog(Parent)
{
  setWindowTitle(QStringLiteral("Download Information"));
  auto *layout = new QVBoxLayout(this);
  // Both fields are created as children of the dialog in either case. One that gets no place in a
  // layout would still appear in the dialog's corner, so it is hidden below. They only display:
  // the query runs with the caller's own artist and album.
  auto *artist = new QLineEdit(Artist, this);
  auto *album = new QLineEdit(Album, this);
  artist->setReadOnly(true);
  album->setReadOnly(true);
  if (Artist.isEmpty() && Album.isEmpty()) {
    // A run over many albums: each is asked about with its own artist and name.
    artist->hide();
    album->hide();
    layout->addWidget(new QLabel(QStringLiteral("Every checked album is looked up with its own artist and name."), this));
  } else {
    auto *subject = new QFormLayout;
    subject->addRow(QStringLiteral("Artist:"), artist);
    if (!Album.isEmpty())
      subject->addRow(QStringLiteral("Album:"), album);
    else
      album->hide();
    layout->addLayout(subject);
  }
  auto *box = new QGroupBox(QStringLiteral("Download"), this);
  auto *kinds = new QVBoxLayout(box);
  FKinds = new QButtonGroup(this);
  // The rows stand in display order, and each carries its own kind number, so a button's id does
  // not follow its position: artist comes first with id 2, album second with id 1.
  const struct
  {
    int Kind;
    const char *Caption;
    bool Allowed;
  } rows[] = {{qkArtist, "Artist information", Allowed.ArtistInformation},
              {qkAlbum, "Album information (picture and review)", Allowed.AlbumInformation},
              {qkLyrics, "Lyrics", Allowed.Lyrics},
              {qkTracks, "Track information (files)", Allowed.TrackInformation},
              {qkAudioCD, "Track information (audio CD)", Allowed.AudioCD}};
  for (const auto &row : rows) {
    auto *button = new QRadioButton(QLatin1String(row.Caption), box);
    button->setEnabled(row.Allowed);
    // The kind is given as the id because Kind() hands checkedId() straight back; without one the
    // group would assign negative numbers of its own.
    FKinds->addButton(button, row.Kind);
    kinds->addWidget(button);
    // The group has no checked button until the first allowed row, so later rows leave that choice
    // alone. With AlbumOnly the artist row is passed over, the album row is checked and Kind()
    // gives 1.
    if (row.Allowed && !FKinds->checkedButton())
      button->setChecked(true);
  }
  layout->addWidget(box);
  if (PluginCount == 0)
    layout->addWidget(new QLabel(QStringLiteral("No information plug-in is installed: nothing can be downloaded."), this));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOk = buttons->button(QDialogButtonBox::Ok);
  // With no kind allowed nothing is checked, and OK stays disabled even when plug-ins exist.
  // Setting this once is enough, since a checked button of an exclusive group can be replaced but
  // not cleared by the user.
  FOk->setEnabled(PluginCount > 0 && FKinds->checkedButton());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Gives -1 when no button is checked.
int TPluginQueryExForm::Kind() const { return FKinds->checkedId(); }

// Null for a number that has no button.
QRadioButton *TPluginQueryExForm::KindButton(int Kind) const { return qobject_cast<QRadioButton *>(FKinds->button(Kind)); }

bool TPluginQueryExForm::RunQuery(const TPluginQueryHost &Host, int Kind, const QString &Artist, int AlbumID, const QString &Album,
                                  bool Silent, TAlbumInformationResult &Result)
{
  // Cleared before the checks, so that a false return leaves nothing of an earlier lookup in
  // Result.
  Result = {};
  // Calling an empty std::function throws, so both are tested before PluginCount is called.
  if (Kind != qkAlbum || !Host.QueryAlbum || !Host.PluginCount || Host.PluginCount() == 0)
    return false;
  if (!Silent)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  // Override cursors are stacked, so the one set above needs exactly one restore on either way
  // out. Without the catch an exception from the host would leave the busy cursor on for the whole
  // application.
  try {
    Host.QueryAlbum(Artist, Album, AlbumID, Result);
  } catch (...) {
    if (!Silent)
      QApplication::restoreOverrideCursor();
    throw;
  }
  if (!Silent)
    QApplication::restoreOverrideCursor();
  // True says that the host was asked, not that it found something; the callers look into Result
  // for that.
  return true;
}

bool TPluginQueryExForm::ExecuteQuery(const TPluginQueryHost &Host, const TAllowed &Allowed, const QString &Artist, int AlbumID,
                                      const QString &Album, TAlbumInformationResult &Result, QWidget *Parent)
{
  // A host without a PluginCount function counts as having no plug-ins: the dialog then shows its
  // note and OK is disabled.
  TPluginQueryExForm form(Allowed, Host.PluginCount ? Host.PluginCount() : 0, Artist, Album, Parent);
  // After a cancel Result keeps what the caller had in it, because RunQuery, which clears it, is
  // not reached.
  if (form.exec() != QDialog::Accepted)
    return false;
  return RunQuery(Host, form.Kind(), Artist, AlbumID, Album, false, Result);
}

bool TPluginQueryExForm::ExecuteOptions(const TPluginQueryHost &Host, const TAllowed &Allowed, QWidget *Parent)
{
  // The two empty texts make the constructor show the wording for many albums in place of the
  // artist and album fields. The chosen kind is not handed back, only the consent.
  TPluginQueryExForm form(Allowed, Host.PluginCount ? Host.PluginCount() : 0, QString(), QString(), Parent);
  return form.exec() == QDialog::Accepted;
}

// ============================================================================ Searching For Pictures

QPointer<TMassAlbumGetterForm> TMassAlbumGetterForm::FInstance;

TMassAlbumGetterForm::TMassAlbumGetterForm(QWidget *Parent) : QDialog(Parent)
{
  setWindowTitle(QStringLiteral("Searching For Pictures"));
  // A close request must leave the form alive, since the search may still be writing to it;
  // CloseAndFree is what frees it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto *layout = new QVBoxLayout(this);
  StatusLabel1 = new QLabel(this);
  StatusLabel2 = new QLabel(this);
  StatusLabel3 = new QLabel(this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setMinimumWidth(320);
  // The casts give the braced list one element type, without which the loop would not compile.
  for (QWidget *widget : {static_cast<QWidget *>(StatusLabel1), static_cast<QWidget *>(StatusLabel2),
                          static_cast<QWidget *>(StatusLabel3), static_cast<QWidget *>(ProgressBar)})
    layout->addWidget(widget);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { FCancelled = true; });
  layout->addWidget(buttons);
}

// Parent counts only when the window is created; later calls return the existing one. Its cancel
// flag is not reset here, so a new search needs the previous window freed first, or it starts out
// cancelled.
TMassAlbumGetterForm &TMassAlbumGetterForm::Instance(QWidget *Parent)
{
  if (!FInstance)
    FInstance = new TMassAlbumGetterForm(Parent);
  return *FInstance;
}

// The guarded pointer turns null by itself when the form is destroyed along with its parent, so
// this does not return a dangling pointer.
TMassAlbumGetterForm *TMassAlbumGetterForm::Current() { return FInstance.data(); }

void TMassAlbumGetterForm::CloseAndFree()
{
  // Makes a second call harmless, also after the parent has already destroyed the form.
  if (!FInstance)
    return;
  TMassAlbumGetterForm *form = FInstance.data();
  form->FCancelled = true;
  // close() ends in the overridden reject(), which only sets the flag and hides nothing; it is the
  // delete below that takes the window off the screen.
  form->close();
  // Cleared before the delete, so Current() already answers none while the form is being
  // destroyed.
  FInstance = nullptr;
  delete form;
}

void TMassAlbumGetterForm::RepaintStatus()
{
  // repaint() draws immediately, where update() would wait for the event loop. It handles no
  // input, so a click on Cancel is noticed only once events are processed.
  for (QWidget *widget : {static_cast<QWidget *>(StatusLabel1), static_cast<QWidget *>(StatusLabel2),
                          static_cast<QWidget *>(StatusLabel3), static_cast<QWidget *>(ProgressBar)})
    widget->repaint();
}

// Escape and the window's close button cancel as the Cancel button does; the walk closes it.
void TMassAlbumGetterForm::reject() { FCancelled = true; }

// ============================================================================ the album commands

void UsePluginWindowsForAlbumCommands(TAlbumCommandServices &Services, const TPluginQueryHost &Host)
{
  // The pointer is copied here, so DialogParent must be set before this call; a later change does
  // not reach the callbacks. The widget has to live as long as they may be called.
  QWidget *parent = Services.DialogParent;
  Services.ChoosePicture = [parent](bool OriginalAllowed, bool ForAll, bool ToFolder) {
    // ForAll matters only for saving to tags; the folder question has a single wording.
    return ToFolder ? TSelectAlbumPictureForm::ExecuteThumbnailOnly(OriginalAllowed, parent)
                    : TSelectAlbumPictureForm::Execute(OriginalAllowed, ForAll, parent);
  };
  // Three answers: no value when the lookup could not be run, false when it ran and brought
  // neither picture nor review, true when it brought at least one of them. It runs silently,
  // without dialog or busy cursor.
  Services.DownloadAlbumInformation = [Host](const QString &Artist, int AlbumID, const QString &Album) -> std::optional<bool> {
    TAlbumInformationResult result;
    if (!TPluginQueryExForm::RunQuery(Host, TPluginQueryExForm::qkAlbum, Artist, AlbumID, Album, true, result))
      return std::nullopt;
    return !result.PictureFile.isEmpty() || !result.Review.isEmpty();
  };
  Services.AskAlbumInformation = [Host, parent](const QString &Artist, int AlbumID, const QString &Album) -> std::optional<bool> {
    TAlbumInformationResult result;
    // Here a cancelled dialog gives no value as well, so the caller cannot tell it from a lookup
    // that could not run.
    if (!TPluginQueryExForm::ExecuteQuery(Host, TPluginQueryExForm::TAllowed::AlbumOnly(), Artist, AlbumID, Album, result, parent))
      return std::nullopt;
    return !result.PictureFile.isEmpty() || !result.Review.isEmpty();
  };
  Services.ConfirmCoverSearch = [Host, parent] {
    return TPluginQueryExForm::ExecuteOptions(Host, TPluginQueryExForm::TAllowed::AlbumOnly(), parent);
  };
  Services.OpenCoverSearch = [parent](int Count) {
    TMassAlbumGetterForm &form = TMassAlbumGetterForm::Instance(parent);
    // A Count of 0 makes minimum and maximum equal at 0, which Qt shows as a busy bar without a
    // percentage.
    form.ProgressBar->setRange(0, Count);
    form.ProgressBar->setValue(0);
    // show() and not exec(): control has to return to the caller, which runs the search and drives
    // the window through the functions below.
    form.show();
    TAlbumCommandServices::TCoverSearchWindow window;
    // The window is looked up on each call and not captured, because it may have been freed in the
    // meantime; the update is then dropped.
    window.Show = [](const QString &Status, const QString &Found, const QString &Missing, int Position) {
      if (TMassAlbumGetterForm *current = TMassAlbumGetterForm::Current()) {
        current->StatusLabel1->setText(Status);
        current->StatusLabel2->setText(Found);
        current->StatusLabel3->setText(Missing);
        current->ProgressBar->setValue(Position);
        current->RepaintStatus();
      }
    };
    // A window that is gone counts as cancelled, so a search that polls this also ends when the
    // parent has destroyed the form.
    window.Cancelled = [] { return !TMassAlbumGetterForm::Current() || TMassAlbumGetterForm::Current()->Cancelled(); };
    window.Close = [] { TMassAlbumGetterForm::CloseAndFree(); };
    return window;
  };
}
