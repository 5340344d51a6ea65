/*
 * Shows the auto-enqueue settings for editing and writes them back in Save. The mode, 1 to 8, is
 * held by the checked radio button alone, and radioHandler shows the options panel that panelOf
 * picks for it. The constructor has to create the panels before it calls SetMode, since checking
 * another button runs radioHandler at once. Execute calls Save only after OK, so Cancel leaves the
 * settings and the filter file alone. The filter of mode 4 is kept in two forms: a query file that
 * this dialog loads again, and SQL text in the settings.
 */
#include "playlists/dialogs/PlaylistAutoEnqueueFormUnit.h"

#include "browser/filters/VXADropDownTreeUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "playlists/dialogs/PlaylistDialogPartsUnit.h"
#include "viewkit/query/QueryControllerUnit.h"
#include "viewkit/query/QueryFieldClassesUnit.h"
#include "playlists/dialogs/RandomSongSelectionFormUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace PlaylistAutoEnqueueFormUnit_cpp {

enum : int { kMissingQueryText = 256, kQueryTemplateKind = 8 };

QLabel *noteLabel(const QString &Text, QWidget *Parent)
{
  auto *label = new QLabel(Text, Parent);
  label->setWordWrap(true);
  return label;
}

} // namespace PlaylistAutoEnqueueFormUnit_cpp

using namespace PlaylistAutoEnqueueFormUnit_cpp;

TPlaylistAutoEnqueueForm::TPlaylistAutoEnqueueForm(TRegLumora &Settings, TLumoraSession &Session,
                                                   TAdoConnection *Connection, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("PlaylistAutoEnqueueForm")), FSettings(Settings), FSession(Session)
{
  setWindowTitle(QStringLiteral("Auto Enqueue"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Auto Enqueue"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("Configure what the Active Playlist should do when the last track has been played."));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 8);
  // The position in this table fixes the mode: entry i is mode i + 1, as in ModeButton and the
  // stored setting. "Add random tracks" at index 3 is thus mode 4. Reordering the entries would
  // change what stored modes mean; the order on screen is set separately below.
  const struct
  {
    const char *Name, *Caption;
  } modes[] = {
      {"StopRadioButton", "Stop"},
      {"RepeatRadioButton", "Repeat"},
      {"AddRandomAlbumRadioButton", "Add random album"},
      {"AddRandomTrackRadioButton", "Add random tracks"},
      {"AddSameArtistRadioButton", "Add random track from same artist"},
      {"AddSameGenreRadioButto", "Add random track from same genre"},
      {"AddSameYearRadioButton", "Add random track from same release year"},
      {"AddFromQueryRadioButton", "Add tracks from Smart Playlist"},
  };
  // Shown in the order the user reads them: the random-tracks rule after the three "same" rules.
  for (size_t i = 0; i < FButtons.size(); ++i) {
    FButtons[i] = new QRadioButton(QLatin1String(modes[i].Caption), this);
    FButtons[i]->setObjectName(QLatin1String(modes[i].Name));
    connect(FButtons[i], &QRadioButton::clicked, this, [this] { radioHandler(); });
    // A check set from code, as SetMode does, emits toggled but not clicked, so both are
    // connected. The button that loses its check is ignored here, as the newly checked one reports
    // the change.
    connect(FButtons[i], &QRadioButton::toggled, this, [this](bool Checked) {
      if (Checked)
        radioHandler();
    });
  }
  for (const int mode : {1, 2, 3, 5, 6, 7, 4, 8})
    layout->addWidget(ModeButton(mode));
  // The panels do not exist yet, so radioHandler must not run now; it would use a panel pointer
  // that has not been set. Checking one button here also means that the group starts with a
  // choice.
  FButtons[0]->blockSignals(true);
  FButtons[0]->setChecked(true);
  FButtons[0]->blockSignals(false);

  auto *options = new QGroupBox(QStringLiteral(" Options - used when automatic adding of tracks are enabled "), this);
  auto *optionsLayout = new QVBoxLayout(options);
  auto *countRow = new QHBoxLayout;
  FCount = MakeCountEdit(options, QStringLiteral("MaxTracksVXASpinEditXP"), 1, 9999, 1);
  countRow->addWidget(new QLabel(QStringLiteral("Automatically maintain at least"), options));
  countRow->addWidget(FCount);
  countRow->addWidget(new QLabel(QStringLiteral("upcoming tracks in Active Playlist."), options));
  countRow->addStretch(1);
  optionsLayout->addLayout(countRow);
  auto *retainRow = new QHBoxLayout;
  FRetain = new QComboBox(options);
  FRetain->setObjectName(QStringLiteral("RetainTracksComboBox"));
  // The setting stores the index in this list, not the number shown: index 4 means 5 tracks and
  // index 9 means "All". Inserting an entry would shift the meaning of values already stored.
  FRetain->addItems({"0", "1", "2", "3", "5", "10", "25", "50", "100", "All"});
  retainRow->addWidget(new QLabel(QStringLiteral("Automatically retain at most"), options));
  retainRow->addWidget(FRetain);
  retainRow->addWidget(new QLabel(QStringLiteral("previous tracks in Active Playlist."), options));
  retainRow->addStretch(1);
  optionsLayout->addLayout(retainRow);

  FNoOptions = new QWidget(options);
  FNoOptions->setObjectName(QStringLiteral("NoOptionsPanel"));
  (new QVBoxLayout(FNoOptions))
      ->addWidget(noteLabel(QStringLiteral("There are no options available for the selected mode."), FNoOptions));

  FTracks = new QWidget(options);
  FTracks->setObjectName(QStringLiteral("TracksPanel"));
  auto *tracksLayout = new QVBoxLayout(FTracks);
  auto *ratingRow = new QHBoxLayout;
  FRating = MakeRatingComboBox(FTracks);
  ratingRow->addWidget(new QLabel(QStringLiteral("At least"), FTracks));
  ratingRow->addWidget(FRating);
  ratingRow->addWidget(new QLabel(QStringLiteral("stars."), FTracks));
  ratingRow->addStretch(1);
  tracksLayout->addLayout(ratingRow);
  tracksLayout->addWidget(noteLabel(
      QStringLiteral(
          "Enter the maximum number of random tracks that will be added in the edit control above. Please note that "
          "the number of enqueued tracks is dependent on the number of matches in your database."),
      FTracks));

  FRandomTracks = new QWidget(options);
  FRandomTracks->setObjectName(QStringLiteral("RandomTracksPanel"));
  auto *randomLayout = new QGridLayout(FRandomTracks);
  FVolumes = MakeVolumeChooser(FRandomTracks, Connection);
  randomLayout->addWidget(new QLabel(QStringLiteral("Lib./Volume:"), FRandomTracks), 0, 0);
  randomLayout->addWidget(FVolumes, 0, 1);
  FFilter = new TVXAFilterControl(FRandomTracks);
  FFilter->setObjectName(QStringLiteral("VXAFilterControl"));
  FFilter->Init(true);
  randomLayout->addWidget(new QLabel(QStringLiteral("Filter"), FRandomTracks), 1, 0);
  randomLayout->addWidget(FFilter, 1, 1);
  randomLayout->addWidget(
      noteLabel(QStringLiteral(
                    "Please note that adding one random track from a large database may take a while to complete."),
                FRandomTracks),
      2, 0, 1, 2);
  randomLayout->setColumnStretch(1, 1);

  FFromQuery = new QWidget(options);
  FFromQuery->setObjectName(QStringLiteral("FromQueryPanel"));
  auto *queryLayout = new QGridLayout(FFromQuery);
  FSelectedQuery = new QLabel(QStringLiteral("<No Smart Playlist Selected>"), FFromQuery);
  FSelectedQuery->setObjectName(QStringLiteral("SelectedQueryLabel"));
  auto *load = new QPushButton(QStringLiteral("Load..."), FFromQuery);
  load->setObjectName(QStringLiteral("LoadQueryAction"));
  queryLayout->addWidget(new QLabel(QStringLiteral("Selected Smart Playlist:"), FFromQuery), 0, 0);
  queryLayout->addWidget(FSelectedQuery, 0, 1);
  queryLayout->addWidget(load, 0, 2);
  queryLayout->addWidget(
      noteLabel(QStringLiteral("Select a Smart Playlist by clicking the Browse... button. The Smart Playlist "
                               "will be used to enqueue tracks to the Active Playlist."),
                FFromQuery),
      1, 0, 1, 3);
  queryLayout->setColumnStretch(1, 1);
  // The choice changes just the label and FQueryFile; the settings keep the old file until Save.
  connect(load, &QPushButton::clicked, this, [this] {
    QString file, description;
    const QString folder = L2Global() ? L2Global()->GetSmartPlaylistsTemplateFolder() : QString();
    if (TSaveWizardTemplateDialogForm::ExecuteLoad(kQueryTemplateKind, file, folder, description) == 1)
      SetSelectedQuery(file);
  });
  // The panels share one place in the layout. All start hidden, and hidden widgets take up no
  // room, so the one shown by radioHandler fills it.
  for (QWidget *panel : {FNoOptions, FTracks, FRandomTracks, FFromQuery}) {
    panel->hide();
    optionsLayout->addWidget(panel);
  }
  optionsLayout->addStretch(1);
  layout->addWidget(options, 1);

  AddOkCancelRow(*this, *layout);

  // Loading: the stored mode first (a stored 0 reads as "Stop"), then the options.
  int mode = FSettings.GetAutoEnqueueMode();
  // This check is needed besides the clamp in SetMode, which would turn a stored 9 into mode 8
  // instead of "Stop".
  if (mode < 1 || mode > 8)
    mode = 1;
  SetMode(mode);
  // Keeps a stored index within the list: 12 becomes 9, "All", and -3 becomes 0.
  FRetain->setCurrentIndex(qBound(0, FSettings.GetAutoEnqueueRetainTracks(), FRetain->count() - 1));
  FCount->SetValue(FSettings.GetAutoEnqueueNumTracks());
  const int rating = FSettings.GetAutoEnqueueMinimumRating();
  // The index counts half stars, so 7 is 3.5 stars. Any value outside 0 to 10 leaves the box
  // without a selection, and Save then stores -1.
  FRating->setCurrentIndex(rating >= 0 && rating <= 10 ? rating : -1);
  SetSelectedQuery(FSettings.GetAutoEnqueueFilename());
  FVolumes->SetCheckedVolumes(FSettings.GetAutoEnqueueFilterVolumes());
  // Read whatever the mode is, so that an earlier filter is there again when the user switches to
  // mode 4.
  if (QFileInfo::exists(FilterFileName())) {
    try {
      FFilter->LoadFromQueryFile(FilterFileName());
    } catch (...) {
      // A damaged filter file leaves the filter empty; saving writes a sound one.
    }
  }
  resize(620, 620);
  DialogCreated();
}

QString TPlaylistAutoEnqueueForm::FilterFileName()
{
  return QDir(TRegLumora::GetUserDataFolder()).filePath(QStringLiteral("autoenqueue.xml"));
}

// The three "same" modes share one panel, and with it one rating box. Modes 1 to 3 have nothing to
// set beyond the two counts above the panels.
QWidget *TPlaylistAutoEnqueueForm::panelOf(int Mode) const
{
  switch (Mode) {
  case 4: return FRandomTracks;
  case 5:
  case 6:
  case 7: return FTracks;
  case 8: return FFromQuery;
  default: return FNoOptions;
  }
}

// A click that changes the mode gets here twice, through toggled and through clicked. That does no
// harm: the second run hides and shows the same panel.
void TPlaylistAutoEnqueueForm::radioHandler()
{
  if (FShown)
    FShown->hide();
  FShown = panelOf(Mode());
  FShown->show();
}

// Radio buttons with the same parent exclude one another, so at most one is checked and the order
// of the search does not affect the answer.
int TPlaylistAutoEnqueueForm::Mode() const
{
  for (const int mode : {1, 2, 3, 5, 6, 7, 4, 8})
    if (ModeButton(mode)->isChecked())
      return mode;
  return 1;
}

// ModeButton looks up index Mode - 1 with at(), which throws outside the array. The clamp prevents
// that: 0 selects mode 1 and 12 selects mode 8.
void TPlaylistAutoEnqueueForm::SetMode(int Mode) { ModeButton(qBound(1, Mode, 8))->setChecked(true); }

// isHidden tells whether the panel itself was hidden, so the answer is also right before the
// dialog appears on screen, when isVisible would still be false.
QWidget *TPlaylistAutoEnqueueForm::ShownPanel() const { return FShown && !FShown->isHidden() ? FShown : nullptr; }

// The path is kept even if the file is missing; just the label tells the user so. Save then writes
// the same path back, and the choice works again once the file returns.
void TPlaylistAutoEnqueueForm::SetSelectedQuery(const QString &FileName)
{
  FQueryFile = FileName;
  if (FileName.isEmpty())
    FSelectedQuery->setText(QStringLiteral("<No Smart Playlist Selected>"));
  else if (QFileInfo::exists(FileName))
    FSelectedQuery->setText(TSaveWizardTemplateDialogForm::GetTemplateDescription(FileName));
  else
    FSelectedQuery->setText(GetMiscString(kMissingQueryText));
}

// The counts, rating, volumes and query file are stored for every mode, including those that do
// not show them. The mode also goes to the session, so that the running program and the stored
// settings agree.
void TPlaylistAutoEnqueueForm::Save()
{
  const int mode = Mode();
  FSettings.SetAutoEnqueueMode(mode);
  FSession.SetAutoEnqueueMode(mode);
  FSettings.SetAutoEnqueueNumTracks(FCount->Value());
  FSettings.SetAutoEnqueueMinimumRating(FRating->currentIndex());
  FSettings.SetAutoEnqueueFilterVolumes(FVolumes->GetCheckedVolumes());
  FSettings.SetAutoEnqueueFilename(FQueryFile);
  FSettings.SetAutoEnqueueRetainTracks(FRetain->currentIndex());
  // The other modes leave the filter file and its SQL as they were, even if the filter was edited
  // before the mode was switched.
  if (mode != 4)
    return;
  std::unique_ptr<TAbstractQueryField> field = FFilter->GetQueryField();
  QString row;
  // The XML has to be taken first, because the SQL step further down takes over the field.
  if (field)
    field->GetXML(row);
  // No field or no XML means no filter. File and SQL are cleared together, or the next opening
  // would show a filter that is no longer in the settings.
  if (row.isEmpty()) {
    QFile::remove(FilterFileName());
    FSettings.SetAutoEnqueueSQLRandomTrack(QString());
    return;
  }
  // Creates the user's data folder if it is missing, so that the file has somewhere to go.
  QDir().mkpath(QFileInfo(FilterFileName()).path());
  TQueryController().SaveAutoStoredQuery(FilterFileName(), QStringLiteral("Auto Enqueue Filter"), row);
  QString sql;
  TQueryController::GetFieldSQL(std::move(field), sql);
  FSettings.SetAutoEnqueueSQLRandomTrack(sql);
}

// Without the global object there are no settings to edit, so no dialog opens. The form keeps
// references to the settings and the session, and both must outlive it.
void TPlaylistAutoEnqueueForm::Execute(TAdoConnection *Connection, QWidget *Parent)
{
  if (!L2Global())
    return;
  TPlaylistAutoEnqueueForm form(L2Global()->Settings(), L2Global()->Session(), Connection, Parent);
  if (form.exec() == QDialog::Accepted)
    form.Save();
}
