/*
 * Edits the tags of one audio file in a side panel: LoadFile reads them into the controls and
 * ApplyChanges writes them back. A selection loads at once while the panel is visible; otherwise
 * it waits until the panel is shown or activated. Applying reads the file afresh, lays the
 * controls over its tags, saves pending tag files, updates the collection row, has the tags
 * written into the file and renames it last. LoadFile sets the current file, its row id and the
 * stored artist list, on which the later steps rely. One table ties each text box to its getter
 * and setter, so building, loading and applying run over the same boxes.
 */
#include "tageditor/quick/QuickEditFrameUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/VXATagWriteBackUnit.h"
#include "core/EventCodes.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/ChangeAnnouncementsUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/types/RowsByPlace.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/quick/QuickTagEditorCacheUnit.h"
#include "tags/TagLibrarySettings.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "ui/dialogs/FormSettingsUnit.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <stdexcept>
#include <string_view>

namespace QuickEditFrame {

using H = TVXAClassHelper;

// The text boxes: caption, the content list they offer, getter and setter, at their place.
struct TTextBox
{
  // A negative place means that the field has no box in this panel.
  int Place = -1;
  const char *Caption = "";
  const char *ContentId = "";
  // Both pointers may be null only in a row without a place; LoadFile and ApplyChanges call
  // through them untested.
  QString (TVXAAudioFile::*Get)() const = nullptr;
  void (TVXAAudioFile::*Set)(const QString &) = nullptr;
};

// The texts the track row derives have no facade property in the field table; their boxes read
// and write them through these.
struct TDerivedText
{
  const char *Id;
  QString (TVXAAudioFile::*Get)() const;
  void (TVXAAudioFile::*Set)(const QString &);
};
constexpr TDerivedText kDerivedTexts[] = {
    {"cn_artist", &TVXAAudioFile::GetArtist, &TVXAAudioFile::SetArtist},
    {"cn_comment", &TVXAAudioFile::GetComment, &TVXAAudioFile::SetComment},
};

// Runs while the compiler builds kFieldBoxes, so the search costs nothing at run time.
constexpr TDerivedText derivedText(std::string_view Id)
{
  for (const TDerivedText &each : kDerivedTexts)
    if (Id == each.Id)
      return each;
  // Reaching this throw in a constant expression stops the build. A field given a quick place but
  // no entry in kDerivedTexts is thus noticed at compile time.
  throw "a quick edit box of a field without a facade text";
}

// The field table is included with two row macros defined, and each of its rows becomes one
// TTextBox. A text row names its facade property, from which the getter and setter names are
// pasted together; the other kind looks them up by Id. The test for Quick < 0 comes first, so
// derivedText is not evaluated for a field without a box. ContentId stays empty when the box
// offers no list.
constexpr TTextBox kFieldBoxes[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, ...)                                                             \
  {Quick, Caption, QuickList ? Id : "", &TVXAAudioFile::Get##Property, &TVXAAudioFile::Set##Property},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, ...)                                                            \
  {Quick, Caption, QuickList ? Id : "", Quick < 0 ? nullptr : derivedText(Id).Get,                                     \
   Quick < 0 ? nullptr : derivedText(Id).Set},
#include "core/TrackFieldTable.def"
};

// The array's size is fixed here, so a quick place added to or taken from the field table needs
// this count changed with it.
constexpr int kTextBoxCount = 13;
constexpr std::array<TTextBox, kTextBoxCount> kTextBoxes = RowsByPlace<TTextBox, kTextBoxCount>(kFieldBoxes);

QSpinBox *yearEdit(QWidget *Parent)
{
  auto *spin = new QSpinBox(Parent);
  // The empty -1 is no year.
  spin->setRange(-1, 9999);
  // Qt shows the special text in place of the minimum, here -1. It is a blank and not an empty
  // string, because an empty one turns the feature off and "-1" would appear.
  spin->setSpecialValueText(QStringLiteral(" "));
  spin->setFixedWidth(64);
  return spin;
}

QSpinBox *numberEdit(QWidget *Parent)
{
  auto *spin = new QSpinBox(Parent);
  // Here 0 is the minimum and so the value shown blank; TVXATrackEx turns it into -1 when it is
  // read.
  spin->setRange(0, 9999);
  spin->setSpecialValueText(QStringLiteral(" "));
  spin->setFixedWidth(64);
  return spin;
}

// Replaces the year and keeps month and day: 1999 over 2004-05-12 gives 1999-05-12. The blank -1
// becomes year 0.
TTagDateTime yearDate(int Year, const TTagDateTime &Current)
{
  TTagDateTime date;
  date.Year = std::max(Year, 0);
  date.Month = Current.Month;
  date.Day = Current.Day;
  return date;
}

QAction *switchAction(QWidget *Owner, const char *Name, const QString &Caption, bool On)
{
  auto *action = new QAction(Caption, Owner);
  action->setObjectName(QLatin1String(Name));
  action->setCheckable(true);
  action->setChecked(On);
  return action;
}

} // namespace QuickEditFrame

using namespace QuickEditFrame;

// ============================================================================ change-tracking controls

TVXAComboBoxEx::TVXAComboBoxEx(QWidget *Parent) : QComboBox(Parent)
{
  setEditable(true);
  // Without this, pressing Enter would add the typed text to the drop-down list.
  setInsertPolicy(QComboBox::NoInsert);
}

void TVXAComboBoxEx::LoadText(const QString &Text)
{
  // The loaded text is recorded before the box changes, so a slot that runs on the change already
  // finds the new record.
  FLoaded = Text;
  setEditText(Text);
}

// Leaves FLoaded alone, unlike LoadText, so a text set by the program still differs from the
// loaded one, as typing would make it.
void TVXAComboBoxEx::ChangeText(const QString &Text) { setEditText(Text); }

void TVXAComboBoxExEx::LoadItemIndex(int Index)
{
  FLoaded = Index;
  setCurrentIndex(Index);
}

void TVXAEditEx::LoadText(const QString &Text)
{
  FLoaded = Text;
  setText(Text);
}

TVXATrackEx::TVXATrackEx(const QString &Caption1, const QString &Caption2, QWidget *Parent) : QWidget(Parent)
{
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FCurrent = numberEdit(this);
  FTotal = numberEdit(this);
  if (!Caption1.isEmpty()) {
    auto *first = new QLabel(Caption1, this);
    first->setBuddy(FCurrent);
    layout->addWidget(first);
  }
  layout->addWidget(FCurrent);
  layout->addWidget(new QLabel(Caption2, this));
  layout->addWidget(FTotal);
  layout->addStretch(1);
}

void TVXATrackEx::LoadCurrent(int Value)
{
  // Anything below 1 is recorded as -1, the value GetCurrent gives for a blank box. Loading 0
  // records -1, shows a blank and reads back as -1, so an untouched number equals its record.
  FLoadedCurrent = Value >= 1 ? Value : -1;
  FCurrent->setValue(std::max(Value, 0));
}

void TVXATrackEx::LoadTotal(int Value)
{
  FLoadedTotal = Value >= 1 ? Value : -1;
  FTotal->setValue(std::max(Value, 0));
}

// A blank box reads as -1, and ApplyChanges hands that on to the file object as it is.
int TVXATrackEx::GetCurrent() const { return FCurrent->value() >= 1 ? FCurrent->value() : -1; }
int TVXATrackEx::GetTotal() const { return FTotal->value() >= 1 ? FTotal->value() : -1; }

// ============================================================================ panel

TQuickEditFrame::TQuickEditFrame(TServices Services) : FServices(std::move(Services))
{
  setObjectName(QStringLiteral("QuickEditFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *client = new QWidget(scroll);
  auto *form = new QFormLayout(client);
  // Made before the loop, because the Artist row's button takes it as its default action.
  EditMultipleArtistsAction = new QAction(QStringLiteral("Edit Multiple Artists"), this);
  // The small button shows dots only.
  EditMultipleArtistsAction->setIconText(QStringLiteral("..."));
  EditMultipleArtistsAction->setObjectName(QStringLiteral("EditMultipleArtistsAction"));
  EditMultipleArtistsAction->setToolTip(QStringLiteral("Edit Multiple Artists"));
  connect(EditMultipleArtistsAction, &QAction::triggered, this, [this] { editMultipleArtists(); });
  for (const TTextBox &box : kTextBoxes) {
    auto *combo = new TVXAComboBoxEx(client);
    // The caption serves three times: as the label, in the object name ("QEArtist") and as the key
    // by which Box finds the combo. Captions must therefore be unique, and changing one changes
    // the lookup.
    combo->setObjectName(QStringLiteral("QE") + QLatin1String(box.Caption));
    if (QLatin1String(box.Caption) == QLatin1String("Artist")) {
      // The small button beside the artist box.
      auto *row = new QWidget(client);
      auto *line = new QHBoxLayout(row);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(2);
      line->addWidget(combo, 1);
      auto *button = new QToolButton(row);
      button->setObjectName(QStringLiteral("QEEditMultipleArtistsButton"));
      button->setToolButtonStyle(Qt::ToolButtonTextOnly);
      // The button takes its text, tooltip and enabled state from the action, so enableFields
      // needs to switch the action only.
      button->setDefaultAction(EditMultipleArtistsAction);
      line->addWidget(button);
      form->addRow(QLatin1String(box.Caption), row);
    } else {
      form->addRow(QLatin1String(box.Caption), combo);
    }
    FBoxes.append({QLatin1String(box.Caption), combo});
    // editingFinished comes on Enter and when the focus leaves, so the correction does not
    // interfere while a word is being typed.
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo] { comboLeft(combo); });
  }
  FRating = new TVXAComboBoxExEx(client);
  FRating->setObjectName(QStringLiteral("QERating"));
  const TRatingFields ratings;
  // Items are added in index order, because LoadFile and ApplyChanges use the item's index as the
  // rating value. The quality list below works the same way.
  for (int i = 0; i < ratings.Count(); ++i)
    FRating->addItem(ratings.GetText(i));
  form->addRow(QStringLiteral("Rating"), FRating);
  FQuality = new TVXAComboBoxExEx(client);
  FQuality->setObjectName(QStringLiteral("QEQuality"));
  const TQualityTypeFields qualities;
  for (int i = 0; i < qualities.Count(); ++i)
    FQuality->addItem(qualities.GetText(i));
  form->addRow(QStringLiteral("Quality"), FQuality);
  FRecordingYear = yearEdit(client);
  FRecordingYear->setObjectName(QStringLiteral("QERecordingYear"));
  form->addRow(QStringLiteral("Recording Year"), FRecordingYear);
  FReleaseYear = yearEdit(client);
  FReleaseYear->setObjectName(QStringLiteral("QEReleaseYear"));
  form->addRow(QStringLiteral("Release Year"), FReleaseYear);
  // The form's label names the pair; the spin edits follow one another.
  FTrack = new TVXATrackEx(QString(), QStringLiteral("of: "), client);
  form->addRow(QStringLiteral("&Track"), FTrack);
  FDisc = new TVXATrackEx(QString(), QStringLiteral("of: "), client);
  form->addRow(QStringLiteral("CD"), FDisc);
  FFileName = new TVXAEditEx(client);
  FFileName->setObjectName(QStringLiteral("QEFileName"));
  form->addRow(QStringLiteral("Filename"), FFileName);
  FPath = new QLabel(client);
  FPath->setObjectName(QStringLiteral("QEPath"));
  FPath->setMinimumWidth(40);
  form->addRow(QStringLiteral("Path"), FPath);
  scroll->setWidget(client);
  outer->addWidget(scroll, 1);

  TRegLumora &settings = FormSettings();
  auto *tools = new QToolBar(this);
  tools->setObjectName(QStringLiteral("QuickEditToolBar"));
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // This action is not among those enableFields switches, so a file can be loaded while the panel
  // is empty.
  LoadAction = tools->addAction(QStringLiteral("Load"));
  LoadAction->setObjectName(QStringLiteral("LoadFromIPAction"));
  LoadAction->setToolTip(QStringLiteral("Load the currently played file"));
  connect(LoadAction, &QAction::triggered, this, [this] {
    const QString file = FServices.PlayingFile ? FServices.PlayingFile() : QString();
    if (!file.isEmpty() && QFileInfo::exists(file))
      LoadFile(file, FServices.Collection ? FServices.Collection->GetDetailIdByFileName(file) : -1);
  });
  auto *switches = new QToolBar(this);
  switches->setObjectName(QStringLiteral("QuickEditSettingsBar"));
  switches->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The caption on a line of its own: the narrow side bar shows all four switches.
  auto *caption = new QLabel(QStringLiteral("Active Settings:"), this);
  caption->setContentsMargins(6, 2, 0, 0);
  outer->addWidget(caption);
  // The switches hold for this panel only.
  SaveID3v1Action = switchAction(this, "QESaveID3v1Action", QStringLiteral("ID3v1"), settings.GetSaveID31());
  SaveID3v1Action->setToolTip(QStringLiteral("Save ID3v1"));
  SaveLyrics3Action = switchAction(this, "QESaveLyrics3Action", QStringLiteral("Lyrics3"), settings.GetSaveL32());
  SaveLyrics3Action->setToolTip(QStringLiteral("Save Lyrics3 v2 tags"));
  AutoSortOrderAction =
      switchAction(this, "QEAutoSortOrderAction", QStringLiteral("Sort"), settings.GetAutoSetSortOrder());
  AutoSortOrderAction->setToolTip(QStringLiteral("Auto set Sort Order fields"));
  UseCapitalizerAction =
      switchAction(this, "QEUseCapitalizerAction", QStringLiteral("Correct"), settings.GetUseCapitalizer());
  UseCapitalizerAction->setToolTip(QStringLiteral("Use Auto Correction"));
  for (QAction *action : {SaveID3v1Action, SaveLyrics3Action, AutoSortOrderAction, UseCapitalizerAction})
    switches->addAction(action);
  outer->addWidget(switches);
  ApplyAction = tools->addAction(QStringLiteral("Apply"));
  ApplyAction->setObjectName(QStringLiteral("ApplyChangesAction"));
  connect(ApplyAction, &QAction::triggered, this, [this] { ApplyChanges(); });
  outer->addWidget(tools);
  // Has to come last: it touches every field and, through enableFields, the actions made above.
  ClearFields();
}

// Gives null for an unknown caption. The loops over kTextBoxes use the result untested, since the
// constructor made a box for each of their captions.
TVXAComboBoxEx *TQuickEditFrame::Box(const QString &Caption) const
{
  for (const auto &[caption, box] : FBoxes)
    if (caption == Caption)
      return box;
  return nullptr;
}

void TQuickEditFrame::enableFields(bool Enabled)
{
  // With several artists the box holds only their joined names, so it stays locked and the list is
  // changed through the dialog. FMultipleArtists must be up to date before this runs.
  for (const auto &[caption, box] : std::as_const(FBoxes))
    box->setEnabled(Enabled && !(caption == QLatin1String("Artist") && FMultipleArtists));
  for (QWidget *field :
       std::initializer_list<QWidget *>{FRating, FQuality, FRecordingYear, FReleaseYear, FTrack, FDisc, FFileName})
    field->setEnabled(Enabled);
  for (QAction *action : {ApplyAction, SaveID3v1Action, SaveLyrics3Action, AutoSortOrderAction, UseCapitalizerAction,
                          EditMultipleArtistsAction})
    action->setEnabled(Enabled);
}

void TQuickEditFrame::editMultipleArtists()
{
  TVXAComboBoxEx *box = Box(QStringLiteral("Artist"));
  if (!box || FCurrentFile.isEmpty())
    return;
  // The box shows the joined names of a list: the list itself is what the editor opens on.
  TMultipleArtists artists;
  artists.LoadFromString(box->currentText(), box->currentText(), FMultipleArtists ? FStoredArtists : QString());
  if (!TEditMultipleArtistsForm::Execute(artists, this))
    return;
  // Reached only when the dialog was accepted. Going back to one artist empties the stored list
  // and unlocks the box. Nothing is written to the file until ApplyChanges.
  FMultipleArtists = artists.IsMultiple();
  FStoredArtists = FMultipleArtists ? artists.GetStoredText() : QString();
  box->setEnabled(!FMultipleArtists);
  box->ChangeText(artists.GetDisplayText());
}

// Empties the tag controls and locks the panel; file name and path are left to LoadFile.
// FStoredArtists may keep an old list, which does no harm because it is read only while
// FMultipleArtists is set.
void TQuickEditFrame::ClearFields()
{
  FApplying = false;
  for (const auto &[caption, box] : std::as_const(FBoxes))
    box->LoadText(QString());
  FRating->LoadItemIndex(0);
  FQuality->LoadItemIndex(0);
  FRecordingYear->setValue(-1);
  FReleaseYear->setValue(-1);
  FTrack->LoadCurrent(0);
  FTrack->LoadTotal(0);
  FDisc->LoadCurrent(0);
  FDisc->LoadTotal(0);
  FMultipleArtists = false;
  enableFields(false);
}

void TQuickEditFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *)
{
  if (Code == BrowserEvent::evRefresh) {
    followMovedFile();
    return;
  }
  if (Code != BrowserEvent::evTrackSelectionChanged)
    return;
  const QString file = Value.toString();
  // A hidden panel reads no file and remembers just the latest selection: ten selections made
  // meanwhile cost one load when it is shown.
  if (!isVisible()) {
    FPending = true;
    FPendingFile = file;
    return;
  }
  LoadFile(file, FServices.Collection && !file.isEmpty() ? FServices.Collection->GetDetailIdByFileName(file) : -1);
}

void TQuickEditFrame::followMovedFile()
{
  if (FCurrentFile.isEmpty() || QFileInfo::exists(FCurrentFile))
    return;
  // Renamed or moved by another command: the track's row names the file now; a file that is gone
  // leaves the panel empty, so that nothing is written to a name that no longer exists.
  QString moved;
  // Row ids count from 1 here; -1 stands for a file the collection does not hold, which has no row
  // to ask.
  if (FServices.Collection && FDetailId > 0) {
    try {
      moved = QDir(FServices.Collection->GetTrackColumnText(FDetailId, QStringLiteral("path")))
                  .filePath(FServices.Collection->GetTrackColumnText(FDetailId, QStringLiteral("filename")));
    } catch (const std::exception &) {
      // A row that cannot be read is treated like a missing one, and the panel is emptied below.
      moved.clear();
    }
  }
  // isFile and not merely exists: an empty file name in the row would leave the folder itself,
  // which does exist.
  if (!moved.isEmpty() && QFileInfo(moved).isFile())
    LoadFile(moved, FDetailId);
  else
    LoadFile(QString(), -1);
}

void TQuickEditFrame::Activate()
{
  if (!FListsFilled) {
    // The lists are filled once, at the first activation, and not at each return to the panel.
    FListsFilled = true;
    if (FormSettings().GetUsePreviousData())
      for (const TTextBox &box : kTextBoxes)
        if (*box.ContentId) {
          QStringList values;
          GetContentCache().GetContent(QLatin1String(box.ContentId), values);
          TVXAComboBoxEx *combo = Box(QLatin1String(box.Caption));
          // Adding items to an empty combo box makes Qt select the first one, which would replace
          // the text of the loaded tag, and ApplyChanges would then write that value to the file.
          // The text is therefore kept and put back.
          const QString shown = combo->currentText();
          combo->addItems(values);
          combo->setEditText(shown);
        }
  }
  loadPending();
}

void TQuickEditFrame::showEvent(QShowEvent *Event)
{
  TLumoraAbstractBrowserSubViewFrame::showEvent(Event);
  loadPending();
}

// Called from both Activate and showEvent; whichever comes first does the load and the other finds
// nothing pending.
void TQuickEditFrame::loadPending()
{
  if (!FPending)
    return;
  // A flag apart from the name is needed because an empty name is a valid pending selection: it
  // clears the panel. The flag is reset before loading, so a nested call does not load again.
  FPending = false;
  const QString file = std::exchange(FPendingFile, QString());
  LoadFile(file, FServices.Collection && !file.isEmpty() ? FServices.Collection->GetDetailIdByFileName(file) : -1);
}

// Starts by clearing and locking the panel and unlocks it only at the very end. Each early return
// therefore leaves empty, disabled tag fields, and no values of the previous file remain that
// could be applied to this one.
void TQuickEditFrame::LoadFile(const QString &FileName, int DetailId)
{
  FCurrentFile = FileName;
  FDetailId = DetailId;
  ClearFields();
  const QFileInfo info(FileName);
  if (FileName.isEmpty() || !info.exists()) {
    FPath->clear();
    FFileName->LoadText(QString());
    return;
  }
  const QString folder = QDir::toNativeSeparators(info.absolutePath());
  FPath->setToolTip(folder);
  // Shortened in the middle for the width at this moment; the tooltip keeps the whole folder. The
  // floor of 160 pixels serves a label that has no useful width yet.
  FPath->setText(FPath->fontMetrics().elidedText(folder, Qt::ElideMiddle, std::max(FPath->width(), 160)));
  // Drops only the last suffix, "a.b.mp3" giving "a.b"; NewFileName puts the same suffix back.
  FFileName->LoadText(info.completeBaseName());
  TVXAAudioFile audio;
  if (!audio.LoadFromFile(FileName)) {
    LogMessage(QStringLiteral("Quick edit: %1 could not be read").arg(FileName), llWarning);
    // Name and path stay visible here, while the tag fields remain empty and disabled.
    return;
  }
  for (const TTextBox &box : kTextBoxes)
    Box(QLatin1String(box.Caption))->LoadText((audio.*box.Get)());
  // The inner clamp keeps the number in byte range before the cast, which would otherwise wrap 256
  // to 0. The outer one keeps the index within the items of the list.
  FRating->LoadItemIndex(std::clamp(H::ByteToRatingValue(static_cast<quint8>(std::clamp(audio.GetRating(), 0, 255))), 0,
                                    FRating->count() - 1));
  FQuality->LoadItemIndex(std::clamp(int(audio.GetQuality()), 0, FQuality->count() - 1));
  // The release year as the collection lists it: a file with one date only (its recording date)
  // shows that year here as in the track list.
  const int recorded = audio.GetRecordingYear().Year, released = audio.GetListedReleaseYear().Year;
  FRecordingYear->setValue(recorded >= 1 ? recorded : -1);
  FReleaseYear->setValue(released >= 1 ? released : -1);
  FTrack->LoadCurrent(audio.GetTrackNumber());
  FTrack->LoadTotal(audio.GetTrackCount());
  FDisc->LoadCurrent(audio.GetDiscNumber());
  FDisc->LoadTotal(audio.GetDiscCount());
  TMultipleArtists artists;
  // Comes after the loop above, whose plain artist text is replaced when the file names several
  // artists.
  artists.LoadFromString(audio.GetArtist(), audio.GetArtistSortOrder(), audio.GetMultipleArtists());
  FMultipleArtists = artists.IsMultiple();
  FStoredArtists = FMultipleArtists ? artists.GetStoredText() : QString();
  if (FMultipleArtists)
    Box(QStringLiteral("Artist"))->LoadText(artists.GetDisplayText());
  enableFields(true);
}

void TQuickEditFrame::comboLeft(TVXAComboBoxEx *Box)
{
  if (!UseCapitalizerAction->isChecked() || Box->currentText().isEmpty() || !L2Global())
    return;
  QString result;
  L2Global()->ApplyAutoCorrect(true, Box->currentText(), result, false);
  // Set only when the correction changed something, and with ChangeText, so the loaded text stays
  // on record. Setting the text does not emit editingFinished, so this does not call itself again.
  if (result != Box->currentText())
    Box->ChangeText(result);
}

// Builds the full target name from the edit box, with the folder and suffix of the current file:
// "live" for "/music/a.b.mp3" gives "/music/live.mp3". Characters not allowed in file names become
// "_", and a file without a suffix gets no dot.
QString TQuickEditFrame::NewFileName() const
{
  const QFileInfo info(FCurrentFile);
  const QString suffix = info.suffix();
  return LumoraPaths::WithSlash(info.absolutePath()) +
         H::ReplaceInvalidFileNameChars(FFileName->text(), QStringLiteral("_")) +
         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Returns false when nothing was saved, but also when the tags were saved and only the rename
// failed.
bool TQuickEditFrame::ApplyChanges()
{
  // Stops a second start while the first still runs, for instance from events handled while a
  // message box is open.
  if (FApplying || FCurrentFile.isEmpty())
    return false;
  FApplying = true;
  struct TDone
  {
    bool &Flag;
    // Resets the flag on every way out, including the early return after an error.
    ~TDone() { Flag = false; }
  } done{FApplying};
  // A copy, because renameFile changes FCurrentFile while the request and the messages below refer
  // to the name the work began with.
  const QString file = FCurrentFile;
  // One identifier for the three pending tag files, as the writer reads them.
  const QString base =
      (L2Global() ? L2Global()->GetTempFolder() : LumoraPaths::WithSlash(LumoraPaths::PrivateTempFolder())) +
      TL2Global::NewGUIDString();
  TTagWriteBackRequest request;
  request.FileName = file;
  request.ID3v2File = base + QStringLiteral(".ID32");
  try {
    GetQuickTagEditorCache().Add(file);
    // The file is read afresh and not rebuilt from the controls, so tag contents for which the
    // panel has no field are carried along.
    TVXAAudioFile audio;
    if (!audio.LoadFromFile(file))
      throw std::runtime_error("the file could not be read");
    // Both calls gather what the file already holds into ID3v2. They come before the setters, so
    // the panel's values are laid over the old ones and not the other way round.
    audio.FrameEditor().CopyAllPropertiesToID3v2();
    audio.MergeTagsIntoID3v2();
    for (const TTextBox &box : kTextBoxes)
      (audio.*box.Set)(Box(QLatin1String(box.Caption))->currentText());
    audio.SetMultipleArtists(FMultipleArtists ? FStoredArtists : QString());
    // A release year that only repeats the recording year the file was listed by is no date of its
    // own: it is not written, and the collection goes on listing the recording year.
    const bool ownRelease = !TVXAAudioFileHelper::DateIsEmpty(audio.GetReleaseYear());
    // Read before SetRecordingYear below, since the listed year can come from the recording date.
    // With 1998 as the only date both boxes show 1998: changing the recording year to 1997 still
    // writes no release year, while typing 2001 as the release year does.
    const int listedRelease = audio.GetListedReleaseYear().Year > 0 ? audio.GetListedReleaseYear().Year : -1;
    audio.SetRecordingYear(yearDate(FRecordingYear->value(), audio.GetRecordingYear()));
    if (ownRelease || FReleaseYear->value() != listedRelease)
      audio.SetReleaseYear(yearDate(FReleaseYear->value(), audio.GetReleaseYear()));
    audio.SetTrackNumber(FTrack->GetCurrent());
    audio.SetTrackCount(FTrack->GetTotal());
    audio.SetDiscNumber(FDisc->GetCurrent());
    audio.SetDiscCount(FDisc->GetTotal());
    // Turns the list index back into the tag's byte, the reverse of the conversion in LoadFile.
    audio.SetRating(H::RatingToByteValue(FRating->currentIndex()));
    audio.SetQuality(static_cast<quint8>(FQuality->currentIndex()));
    if (TagLibrarySettings().SaveTaggingTime()) {
      const QDateTime now = QDateTime::currentDateTime();
      audio.SetTaggingTime({now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                            now.time().minute(), now.time().second()});
    }
    // Follows the setters because the sort names are made from the artist, title and album just
    // set.
    if (AutoSortOrderAction->isChecked()) {
      const QString words = FormSettings().GetAutoSortWordList();
      audio.SetArtistSortOrder(H::MakeSortName(audio.GetArtist(), words));
      audio.SetTitleSortOrder(H::MakeSortName(audio.GetTitle(), words));
      audio.SetAlbumSortOrder(H::MakeSortName(audio.GetAlbum(), words));
    }
    audio.SetID3v2PaddedSize(TagLibrarySettings().PadSize());
    // Up to here only the object in memory has changed. The tags now go to a pending file of their
    // own, and the audio file is first written by ApplyTagsToFile.
    audio.TagImages().SaveID3v2TagToFile(request.ID3v2File);
    if (SaveID3v1Action->isChecked()) {
      // The name is entered in the request only when the switch is on; otherwise it stays empty.
      // It is set before saving, so the error handler also removes a file written only in part.
      request.ID3v1File = base + QStringLiteral(".ID31");
      audio.TagImages().SaveID3v1TagToFile(request.ID3v1File, false, false);
    }
    if (SaveLyrics3Action->isChecked()) {
      request.Lyrics3File = base + QStringLiteral(".L3");
      audio.TagImages().SaveLyrics3TagToFile(request.Lyrics3File);
    }
    if (FDetailId != -1 && FServices.Management) {
      // Reads the new values from the pending ID3v2 file, which must have been saved by now. The
      // date passed is the one the audio file has before the tags are written into it.
      FServices.Management->UpdateDetailFromTagFile(FDetailId, request.ID3v2File,
                                                    H::DateTimeToFileDate(QFileInfo(file).lastModified()));
      FServices.Management->UpdateArtistsAndGenres(false);
    }
    QString error;
    // A refusal becomes an exception, so all failures share the handler below. toStdString gives
    // UTF-8, which the handler reads back with fromUtf8, so accented file names survive in the
    // message.
    if (!TTagWriteBack::ApplyTagsToFile(request, &error))
      throw std::runtime_error(error.toStdString());
  } catch (const std::exception &Error) {
    // Removes what this attempt left in the temporary folder; the names of switched-off tags are
    // empty and skipped.
    for (const QString &pending : {request.ID3v2File, request.ID3v1File, request.Lyrics3File})
      if (!pending.isEmpty())
        QFile::remove(pending);
    const QString message =
        QStringLiteral("The tags of %1 could not be saved: %2").arg(file, QString::fromUtf8(Error.what()));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  // Names are compared exactly.
  bool ok = true;
  // The rename comes last, because the request names the file by its old name. If writing the tags
  // fails, this point is not reached and the file keeps its name.
  if (NewFileName() != file)
    ok = renameFile();
  // Under the name it has now, also when the rename was refused: the row and the tags are written.
  ChangeAnnouncements::FileChanged(FCurrentFile);
  // The hook is optional, like the others in FServices, and is tested before the call.
  if (FServices.FileChanged)
    FServices.FileChanged(FCurrentFile);
  return ok;
}

// Renames on disk first, then in the collection, then in the list. FCurrentFile changes only after
// the first two have succeeded, so after any failure it still holds the old name, which
// ApplyChanges then announces.
bool TQuickEditFrame::renameFile()
{
  const QString oldName = FCurrentFile;
  const QString newName = NewFileName();
  // Checked separately so that the user learns the reason; a failing move below can only report
  // that the rename did not work.
  if (QFileInfo::exists(newName)) {
    MessageDlg(QStringLiteral("A file with that name already exists."), mtInformation, mbOK);
    return false;
  }
  if (!LumoraFileOps::MoveNoReplace(oldName, newName)) {
    const QString message =
        QStringLiteral("%1 could not be renamed to %2.").arg(oldName, QFileInfo(newName).fileName());
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  try {
    // Without a collection the rename on disk is all there is to do.
    if (FServices.Collection)
      FServices.Collection->RenameFileInDatabase(oldName, newName);
  } catch (const std::exception &Error) {
    // The row still names the old file: the file takes its old name back.
    LumoraFileOps::MoveNoReplace(newName, oldName);
    const QString message = QStringLiteral("%1 was not renamed: the collection could not be updated (%2).")
                                .arg(oldName, QString::fromUtf8(Error.what()));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  if (FServices.RenameInList)
    FServices.RenameInList(oldName, newName);
  FCurrentFile = newName;
  // Loads the name the file really got, so a character replaced by "_" now shows in the box, and
  // the new name counts as the loaded one.
  FFileName->LoadText(QFileInfo(newName).completeBaseName());
  return true;
}
