/*
 * Lets the user choose what to ask the plug-ins and runs the query. TPluginQueryHost::Of() wraps
 * the plug-in controller in function objects, and the dialog and RunQuery() reach the plug-ins
 * through these alone. The dialog derives its state from the checked kind in refreshForKind(), and
 * accept() relies on the plug-in label written there. ExecuteQuery() shows the dialog, stores the
 * options and then calls RunQuery(), which fills the one result member that belongs to the kind.
 * The last function connects the album commands to these windows and to the mass download's
 * progress window.
 */
#include "plugins/downloads/PluginQueryExFormUnit.h"

#include "browser/album/AlbumOperationsUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "plugins/downloads/AdvancedPluginOptionsFormUnit.h"
#include "plugins/downloads/MassAlbumGetterFormUnit.h"
#include "plugins/host/PluginControllerUnit.h"
#include "plugins/covers/SelectAlbumPictureFormUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ============================================================================ the host

int TPluginQueryHost::IndexOfFileName(const QString &Name) const
{
  // Every string contains the empty string, so without this check an empty name would match the
  // first plug-in.
  if (Name.isEmpty())
    return -1;
  const QList<TEntry> plugins = Loaded();
  for (int i = 0; i < plugins.size(); ++i)
    if (plugins[i].FileName.contains(Name, Qt::CaseInsensitive))
      return i;
  return -1;
}

// The function objects hold a reference to Plugins, so the controller must outlive the returned
// host and every copy of it.
TPluginQueryHost TPluginQueryHost::Of(TPluginController &Plugins)
{
  TPluginQueryHost host;
  host.Folder = Plugins.PluginFolder();
  host.Plugins = [&Plugins] {
    QList<TEntry> entries;
    // A slot may hold no plug-in and is then skipped, so positions in the returned list can differ
    // from the controller's own indexes. That is why Configure looks a plug-in up by file name and
    // not by position.
    for (int i = 0; i < Plugins.GetPluginCount(); ++i)
      if (TAbstractPlugin *plugin = Plugins.GetPlugin(i))
        entries.append({plugin->GetName(), plugin->FileName(), plugin->Properties()});
    return entries;
  };
  host.Configure = [&Plugins](const QString &FileName) {
    for (int i = 0; i < Plugins.GetPluginCount(); ++i)
      if (TAbstractPlugin *plugin = Plugins.GetPlugin(i); plugin && plugin->FileName() == FileName) {
        plugin->ConfigureSucceeded();
        return;
      }
  };
  host.QueryAlbum = [&Plugins](const QString &Artist, const QString &Album, int AlbumID,
                               TAlbumInformationResult &Result) {
    Plugins.QueryAlbumInformation(Artist, Album, AlbumID, Result);
  };
  host.QueryArtist = [&Plugins](const QString &SearchArtist, const QString &Artist, TArtistInformationResult &Result) {
    Plugins.QueryArtistInformation(SearchArtist, Artist, Result);
  };
  host.QueryLyrics = [&Plugins](const QString &Artist, const QString &Title, int DetailID,
                                TLyricsInformationResult &Result) {
    Plugins.QueryLyrics(Artist, Title, DetailID, Result);
  };
  host.QueryTracks = [&Plugins](const QString &Artist, const QString &Album, const TTrackInputInformation &Input,
                                TTrackInformationResult &Result) {
    Plugins.QueryTrackInformation(Artist, Album, Input, Result);
  };
  host.QueryAudioCD = [&Plugins](TAudioCDResult &Result) { Plugins.QueryAudioCD(Result); };
  return host;
}

// ============================================================================ kinds and settings

bool TPluginAllowedKinds::Allows(int Kind) const
{
  switch (Kind) {
  case qkAlbum: return AlbumInformation;
  case qkArtist: return ArtistInformation;
  case qkLyrics: return Lyrics;
  case qkTracks: return TrackInformation;
  case qkAudioCD: return AudioCD;
  default: return false;
  }
}

// An unknown kind or qkNone leaves every flag false, and the dialog then opens with no kind
// checked.
TPluginAllowedKinds TPluginAllowedKinds::Only(int Kind)
{
  TPluginAllowedKinds allowed;
  allowed.AlbumInformation = Kind == qkAlbum;
  allowed.ArtistInformation = Kind == qkArtist;
  allowed.Lyrics = Kind == qkLyrics;
  allowed.TrackInformation = Kind == qkTracks;
  allowed.AudioCD = Kind == qkAudioCD;
  return allowed;
}

// Without the global object, or for an unknown kind, the list is empty. The dialog treats that
// like a kind with no plug-ins selected and refuses OK.
QString PluginListSetting(int Kind)
{
  TL2Global *global = L2Global();
  if (!global)
    return {};
  TRegLumora &settings = global->Settings();
  switch (Kind) {
  case qkAlbum: return settings.GetPluginsAlbumInformation();
  case qkArtist: return settings.GetPluginsArtistInformation();
  case qkLyrics: return settings.GetPluginsLyricsInformation();
  case qkTracks: return settings.GetPluginsTrackInformation();
  case qkAudioCD: return settings.GetPluginsAudioCDInformation();
  default: return {};
  }
}

void SetPluginListSetting(int Kind, const QString &Value)
{
  TL2Global *global = L2Global();
  // Without the global object the value is dropped silently.
  if (!global)
    return;
  TRegLumora &settings = global->Settings();
  switch (Kind) {
  case qkAlbum: settings.SetPluginsAlbumInformation(Value); break;
  case qkArtist: settings.SetPluginsArtistInformation(Value); break;
  case qkLyrics: settings.SetPluginsLyricsInformation(Value); break;
  case qkTracks: settings.SetPluginsTrackInformation(Value); break;
  case qkAudioCD: settings.SetPluginsAudioCDInformation(Value); break;
  default: break;
  }
}

namespace PluginQueryExFormUnit_cpp {

// The display names of the kind's listed plug-ins that are loaded from the host's folder, joined
// with ", "; empty when none is.
QString listedPluginNames(const TPluginQueryHost &Host, int Kind)
{
  // The index found below comes from a second Loaded() call inside IndexOfFileName(), so
  // Host.Plugins must return the same plug-ins in the same order both times.
  const QList<TPluginQueryHost::TEntry> plugins = Host.Loaded();
  QStringList names;
  // A setting of "a.so;b.so;" splits into "a.so", "b.so" and an empty piece after the last
  // semicolon, which is skipped.
  for (const QString &entry : PluginListSetting(Kind).split(QLatin1Char(';'))) {
    if (entry.trimmed().isEmpty())
      continue;
    // The folder in front ties the match to plug-ins of that folder. An entry whose plug-in is not
    // loaded gives -1 and is left out, so a list that names only absent plug-ins counts as empty.
    const int index = Host.IndexOfFileName(Host.Folder + entry.trimmed());
    if (index >= 0)
      names << plugins[index].Name;
  }
  QString text = names.join(QStringLiteral(", ")).trimmed();
  // A last plug-in with an empty display name leaves a separator behind: "X" and "" join to "X, ",
  // trimming gives "X,", and this removes the comma.
  if (text.endsWith(QLatin1Char(',')))
    text.chop(1);
  return text;
}

} // namespace PluginQueryExFormUnit_cpp

using namespace PluginQueryExFormUnit_cpp;

// ============================================================================ the dialog

TPluginQueryExForm::TPluginQueryExForm(const TPluginQueryHost &Host, const TPluginAllowedKinds &Allowed,
                                       const TPluginQueryInput &Input, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("PluginQueryExForm")), FHost(Host), FInput(Input)
{
  setWindowTitle(QStringLiteral("Download Information"));
  TopHeaderPanel()->SetTitle(windowTitle());
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);

  auto *edits = new QGridLayout;
  FArtistLabel = new QLabel(QStringLiteral("&Artist:"), this);
  FAlbumLabel = new QLabel(QStringLiteral("A&lbum:"), this);
  FTitleLabel = new QLabel(QStringLiteral("&Title:"), this);
  FArtistEdit = new QLineEdit(Input.Artist, this);
  FAlbumEdit = new QLineEdit(Input.Album, this);
  FTitleEdit = new QLineEdit(Input.Title, this);
  FArtistEdit->setObjectName(QStringLiteral("ArtistEdit"));
  FAlbumEdit->setObjectName(QStringLiteral("AlbumEdit"));
  FTitleEdit->setObjectName(QStringLiteral("TitleEdit"));
  int row = 0;
  for (auto [label, edit] :
       {std::pair{FArtistLabel, FArtistEdit}, std::pair{FAlbumLabel, FAlbumEdit}, std::pair{FTitleLabel, FTitleEdit}}) {
    // The buddy makes the label's Alt key move the focus to its edit.
    label->setBuddy(edit);
    edits->addWidget(label, row, 0);
    edits->addWidget(edit, row++, 1);
  }
  layout->addLayout(edits);

  auto *kindsBox = new QGroupBox(QStringLiteral(" Selected Download Information "), this);
  auto *kinds = new QVBoxLayout(kindsBox);
  FKinds = new QButtonGroup(this);
  const std::pair<int, const char *> rows[] = {{qkAlbum, "Album Information"},
                                               {qkArtist, "Artist Information"},
                                               {qkLyrics, "Lyrics"},
                                               {qkTracks, "Track Information (Files)"},
                                               {qkAudioCD, "Track Information (Audio CD)"}};
  for (const auto &[kind, caption] : rows) {
    auto *button = new QRadioButton(QLatin1String(caption), kindsBox);
    button->setEnabled(Allowed.Allows(kind));
    // The button's id in the group is the kind itself, which lets Kind() return checkedId() and
    // KindButton() look a button up by kind.
    FKinds->addButton(button, kind);
    kinds->addWidget(button);
  }
  layout->addWidget(kindsBox);

  FVerbose = new QCheckBox(QStringLiteral("Show multiple matches"), this);
  FOverwrite = new QCheckBox(QStringLiteral("Overwrite existing information "), this);
  FVerbose->setObjectName(QStringLiteral("VerboseModeCheckBox"));
  FOverwrite->setObjectName(QStringLiteral("OverwriteCheckBox"));
  // Without the global object both boxes start unchecked.
  if (TL2Global *global = L2Global()) {
    FVerbose->setChecked(global->Settings().GetPluginsVerbose());
    FOverwrite->setChecked(global->Settings().GetPluginsOverwriteMode());
  }
  layout->addWidget(FVerbose);
  layout->addWidget(FOverwrite);

  auto *detailsBox = new QGroupBox(QStringLiteral(" Download Details "), this);
  auto *details = new QGridLayout(detailsBox);
  FDetailsLabel = new QLabel(detailsBox);
  FDetailsLabel->setObjectName(QStringLiteral("DownloadDetailsLabel"));
  FPluginsLabel = new QLabel(detailsBox);
  FPluginsLabel->setObjectName(QStringLiteral("PluginsLabel"));
  FPluginsLabel->setWordWrap(true);
  FEmptyLabel = new QLabel(QStringLiteral("<No Plugins Selected> "), detailsBox);
  // Plain text keeps the angle brackets visible; automatic detection could take the text for a
  // markup tag.
  FEmptyLabel->setTextFormat(Qt::PlainText);
  FInfoEmptyLabel = new QLabel(QStringLiteral("Select plugins by clicking the Advanced button."), detailsBox);
  FAdvanced = new QPushButton(QStringLiteral("Advanced..."), detailsBox);
  FAdvanced->setObjectName(QStringLiteral("AdvancedButton"));
  details->addWidget(FDetailsLabel, 0, 0, 4, 1, Qt::AlignTop);
  details->addWidget(new QLabel(QStringLiteral("Selected plugins:"), detailsBox), 0, 1);
  details->addWidget(FPluginsLabel, 1, 1);
  details->addWidget(FEmptyLabel, 2, 1);
  details->addWidget(FInfoEmptyLabel, 3, 1);
  details->addWidget(FAdvanced, 4, 1, Qt::AlignRight);
  details->setColumnStretch(1, 1);
  layout->addWidget(detailsBox);
  connect(FAdvanced, &QPushButton::clicked, this, [this] {
    // OK there has already stored a new plug-in list or new details, so the labels are read again
    // from the settings.
    if (TAdvancedPluginOptionsForm::Execute(FHost, Kind(), this))
      refreshForKind();
  });

  layout->addWidget(BottomBevel());
  QDialogButtonBox *buttons = MakeAcceptRejectButtons(this);
  FOk = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);

  // idClicked reports clicks by the user but not setChecked(), hence the explicit refreshForKind()
  // after the first kind is checked below.
  connect(FKinds, &QButtonGroup::idClicked, this, [this](int) { refreshForKind(); });
  // The first allowed kind in this order is checked. With artist and tracks allowed, the dialog
  // opens on artist.
  for (int kind : {qkAlbum, qkArtist, qkLyrics, qkTracks, qkAudioCD})
    if (Allowed.Allows(kind)) {
      FKinds->button(kind)->setChecked(true);
      break;
    }
  // Needs all edits, labels and the Advanced button to exist, so it has to stay after their
  // creation.
  refreshForKind();
  resize(470, 520);
  DialogCreated();
}

// checkedId() is -1 when no button is checked, which becomes qkNone here.
int TPluginQueryExForm::Kind() const { return FKinds->checkedId() > 0 ? FKinds->checkedId() : int(qkNone); }

QRadioButton *TPluginQueryExForm::KindButton(int Kind) const
{
  return qobject_cast<QRadioButton *>(FKinds->button(Kind));
}

// Brings the edits, details and plug-in names in line with the checked kind and the stored
// settings. It must run after each change to the kind, the settings or FTextsOff, because accept()
// judges by the label set here. For lyrics, for example, artist and title are enabled and album is
// not; for an audio CD all three are off.
void TPluginQueryExForm::refreshForKind()
{
  const int kind = Kind();
  const bool artist = kind == qkAlbum || kind == qkArtist || kind == qkLyrics || kind == qkTracks;
  const bool album = kind == qkAlbum || kind == qkTracks;
  const bool title = kind == qkLyrics;
  for (auto [label, edit, on] :
       {std::tuple{FArtistLabel, FArtistEdit, artist}, std::tuple{FAlbumLabel, FAlbumEdit, album},
        std::tuple{FTitleLabel, FTitleEdit, title}}) {
    label->setEnabled(on && !FTextsOff);
    edit->setEnabled(on && !FTextsOff);
  }
  switch (kind) {
  case qkAlbum:
    FDetailsLabel->setText(TPluginTypesHelper::AlbumDetailsText(TPluginTypesHelper::GetAlbumDetails()));
    break;
  case qkArtist:
    FDetailsLabel->setText(TPluginTypesHelper::ArtistDetailsText(TPluginTypesHelper::GetArtistDetails()));
    break;
  case qkLyrics: FDetailsLabel->setText(GetMiscString(227)); break;
  case qkTracks: FDetailsLabel->setText(GetMiscString(228)); break;
  case qkAudioCD: FDetailsLabel->setText(GetMiscString(229)); break;
  default: FDetailsLabel->clear();
  }
  FPluginsLabel->setText(listedPluginNames(FHost, kind));
  const bool empty = FPluginsLabel->text().isEmpty();
  FEmptyLabel->setVisible(empty);
  FInfoEmptyLabel->setVisible(empty);
  FAdvanced->setEnabled(kind != qkNone);
}

void TPluginQueryExForm::accept()
{
  // Covers three cases at once: no kind checked, an empty plug-in list, and a list whose plug-ins
  // are not loaded. The dialog stays open after the message.
  if (FPluginsLabel->text().isEmpty()) {
    MessageDlg(GetMiscString(364), mtError, mbOK);
    return;
  }
  QDialog::accept();
}

void TPluginQueryExForm::StoreOptions() const
{
  if (TL2Global *global = L2Global()) {
    global->Settings().SetPluginsOverwriteMode(FOverwrite->isChecked());
    global->Settings().SetPluginsVerbose(FVerbose->isChecked());
  }
}

bool TPluginQueryExForm::ExecuteQuery(const TPluginQueryHost &Host, const TPluginAllowedKinds &Allowed,
                                      const TPluginQueryInput &Input, TPluginQueryResults &Results, QWidget *Parent)
{
  // Cleared before the dialog opens, so a cancelled call leaves no results from an earlier query.
  Results = {};
  TPluginQueryExForm form(Host, Allowed, Input, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  // Stored before the query starts, so that whatever reads these settings while it runs finds the
  // new choice.
  form.StoreOptions();
  // The copy keeps the caller's IDs and track input; only album and title are replaced by the
  // edited texts. The edited artist travels separately as SearchArtist, so the caller's own artist
  // name stays available to the artist query.
  TPluginQueryInput asked = Input;
  asked.Album = form.FAlbumEdit->text();
  asked.Title = form.FTitleEdit->text();
  RunQuery(Host, Input.Artist, form.FArtistEdit->text(), asked, form.Kind(), Results, false);
  // True means that OK was pressed, not that something was found; callers have to look into
  // Results.
  return true;
}

bool TPluginQueryExForm::ExecuteOne(TPluginController &Plugins, int Kind, const TPluginQueryInput &Input,
                                    TPluginQueryResults &Results, QWidget *Parent)
{
  // The temporary host lives until ExecuteQuery() returns, which outlasts the dialog that refers
  // to it.
  return ExecuteQuery(TPluginQueryHost::Of(Plugins), TPluginAllowedKinds::Only(Kind), Input, Results,
                      Parent ? Parent : QApplication::activeWindow());
}

bool TPluginQueryExForm::ExecuteOptions(const TPluginQueryHost &Host, const TPluginAllowedKinds &Allowed,
                                        QWidget *Parent)
{
  TPluginQueryExForm form(Host, Allowed, {}, Parent);
  // The constructor has already refreshed with the flag off, so the refresh must be repeated to
  // disable the edits.
  form.FTextsOff = true;
  form.refreshForKind();
  if (form.exec() != QDialog::Accepted)
    return false;
  form.StoreOptions();
  return true;
}

// Artist matters for the artist query alone; the other kinds that take an artist get SearchArtist,
// and Input.Artist is not read. Both are plain strings, so swapped arguments would compile
// unnoticed.
void TPluginQueryExForm::RunQuery(const TPluginQueryHost &Host, const QString &Artist, const QString &SearchArtist,
                                  const TPluginQueryInput &Input, int Kind, TPluginQueryResults &Results, bool Quiet)
{
  Results = {};
  Results.ChosenKind = Kind;
  // Counts pieces, not separators: 98 bars give 99 lengths and pass, 99 bars give 100 and are
  // refused. The message appears even when Quiet is set. ChosenKind is already filled in by then,
  // and the return comes before the cursor changes, so there is nothing to undo.
  if (Kind == qkTracks && Input.TrackInput.TrackLengths.split(QLatin1Char('|')).size() >= 100) {
    MessageDlg(GetMiscString(341), mtInformation, mbOK);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!Quiet)
    TVoidProgressForm::ShowVoidProgressForm(1);
  // Undoes the cursor and the busy window however the function is left, also by an exception.
  // Override cursors are stacked in Qt, so each one set needs exactly one restore. Quiet is a
  // member because a local struct cannot use the function's parameters.
  struct TRestore
  {
    bool Quiet;
    ~TRestore()
    {
      if (!Quiet)
        TVoidProgressForm::CloseVoidProgressForm();
      QApplication::restoreOverrideCursor();
    }
  } restore{Quiet};
  switch (Kind) {
  case qkAlbum:
    // A host may leave a function unset; the result then stays empty, just as when nothing was
    // found.
    if (Host.QueryAlbum)
      Host.QueryAlbum(SearchArtist, Input.Album, Input.AlbumID, Results.Album);
    break;
  case qkArtist:
    if (Host.QueryArtist)
      Host.QueryArtist(SearchArtist, Artist, Results.Artist);
    break;
  case qkLyrics:
    if (Host.QueryLyrics)
      Host.QueryLyrics(SearchArtist, Input.Title, Input.DetailID, Results.Lyrics);
    break;
  case qkTracks:
    if (Host.QueryTracks)
      Host.QueryTracks(SearchArtist, Input.Album, Input.TrackInput, Results.Track);
    break;
  case qkAudioCD:
    if (Host.QueryAudioCD)
      Host.QueryAudioCD(Results.AudioCD);
    break;
  default: break;
  }
}

// ============================================================================ the album commands

void UsePluginWindowsForAlbumCommands(TAlbumCommandServices &Services, const TPluginQueryHost &Host)
{
  // Read once here, so DialogParent must be set before this call, and the widget must outlive the
  // services that captured it.
  QWidget *parent = Services.DialogParent;
  Services.ChoosePicture = [parent](bool OriginalAllowed, bool ForAll, bool ToFolder) {
    // Saving to a folder has no variant for all albums, so ForAll is ignored there.
    return ToFolder ? TSelectAlbumPictureForm::ExecuteSaveToFolder(OriginalAllowed, parent)
                    : TSelectAlbumPictureForm::Execute(OriginalAllowed, ForAll, parent);
  };
  // A picture or a review counts as success; an answer that fills only other fields counts as not
  // found.
  const auto found = [](const TPluginQueryResults &Results) {
    return !Results.Album.PictureFile.isEmpty() || !Results.Album.Review.isEmpty();
  };
  // Host is captured by copy, so the caller's object may go away; the controller behind it may
  // not. The result has three states: nullopt when no plug-in is loaded, false when the query
  // found nothing, true when it did.
  Services.DownloadAlbumInformation = [Host, found](const QString &Artist, int AlbumID,
                                                    const QString &Album) -> std::optional<bool> {
    if (Host.Loaded().isEmpty())
      return std::nullopt;
    TPluginQueryInput input;
    input.Artist = Artist;
    input.Album = Album;
    input.AlbumID = AlbumID;
    TPluginQueryResults results;
    // No dialog has changed the artist, so it serves as both the caller's artist and the search
    // text. Quiet leaves out the busy window, but the wait cursor is still set.
    TPluginQueryExForm::RunQuery(Host, Artist, Artist, input, qkAlbum, results, true);
    return found(results);
  };
  Services.AskAlbumInformation = [Host, parent, found](const QString &Artist, int AlbumID,
                                                       const QString &Album) -> std::optional<bool> {
    TPluginQueryInput input;
    input.Artist = Artist;
    input.Album = Album;
    input.AlbumID = AlbumID;
    TPluginQueryResults results;
    // Here nullopt means that the user cancelled, unlike in DownloadAlbumInformation above.
    if (!TPluginQueryExForm::ExecuteQuery(Host, TPluginAllowedKinds::Only(qkAlbum), input, results, parent))
      return std::nullopt;
    return found(results);
  };
  Services.ConfirmCoverSearch = [Host, parent] {
    return TPluginQueryExForm::ExecuteOptions(Host, TPluginAllowedKinds::Only(qkAlbum), parent);
  };
  Services.OpenCoverSearch = [parent](int Count) {
    TMassAlbumGetterForm &form = TMassAlbumGetterForm::Instance(parent);
    // Show passes Position straight to the bar, so it should run from 0 to Count. A Count of 0
    // makes Qt show a busy bar without an end.
    form.ProgressBar->setRange(0, Count);
    form.ProgressBar->setValue(0);
    form.show();
    TAlbumCommandServices::TCoverSearchWindow window;
    window.Show = [](const QString &Status, const QString &Found, const QString &Missing, int Position) {
      // Looks the window up on each call and does not capture the form, because it may have been
      // freed in the meantime; the update is then skipped.
      if (TMassAlbumGetterForm *current = TMassAlbumGetterForm::Current()) {
        current->StatusLabel1->setText(Status);
        current->StatusLabel2->setText(Found);
        current->StatusLabel3->setText(Missing);
        current->ProgressBar->setValue(Position);
        current->Repaint();
      }
    };
    // A window that no longer exists counts as cancelled, so a loop that polls this also stops
    // when the parent has deleted the window.
    window.Cancelled = [] { return !TMassAlbumGetterForm::Current() || TMassAlbumGetterForm::Current()->Cancelled(); };
    window.Close = [] { TMassAlbumGetterForm::Finish(); };
    return window;
  };
}
