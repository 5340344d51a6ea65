// The tag editor's field handlers (auto correction, sort orders, locks), the collection's extras
// and the tools and player commands of its toolbar.

#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "audiofile/PlayerGuardViewUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "tageditor/grid/TrackInfoPluginResultFormUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "platform/Paths.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAEdit.h"
#include "tageditor/fields/VXAFieldControlUnit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAImageComboUnit.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXATrack.h"
#include "tagtools/FN2TFrameUnit.h"
#include "tagtools/Lyrics3ToolUnit.h"
#include "tagtools/MPEGAnalyzeFormUnit.h"
#include "tageditor/SubtrackWizardDialogUnit.h"
#include "tagtools/TagExaminerFormUnit.h"
#include "ui/controls/FeCapPnl.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QPushButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace TagEditorDialogTools {

// The sort order fields and the fields they are made from.
const struct
{
  // Both SetAutoSortOrder and FillSortOrders walk this table, so a pair added here is served by
  // the live handlers and by the one-time fill alike. The codes are looked up in FFields when
  // needed, and a pair whose field is absent or is no combo is passed over.
  const char *Base, *Sort;
} kWizardSortOrderPairs[] = {{"TMART", "TARSO"}, {"TALB", "TASO"}, {"TITL", "TTSO"}, {"TALBART", "TAASO"}};

// Gives the combo inside a plain or an artist container, or null for any other kind of field. A
// null Field also gives null, because dynamic_cast passes null through, so callers can hand over
// the result of FFields.Find unchecked and test just the returned combo.
TVXACombo *comboOf(TAbstractContainer *Field)
{
  if (auto *combo = dynamic_cast<TComboBoxContainer *>(Field))
    return combo->Combo();
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(Field))
    return artist->Combo();
  return nullptr;
}

// Without a session the word list is empty, and sort names are then made without any listed words.
QString autoSortWords()
{
  return TLumoraSession::GetSession() ? TLumoraSession::GetSession()->AutoSortWordList() : QString();
}

// Null when there is no global object or its player is not a TPlayerGuardView; the play, pause and
// stop commands then do nothing.
TPlayerGuardView *player() { return L2Global() ? dynamic_cast<TPlayerGuardView *>(L2Global()->GetPlayer()) : nullptr; }

// The collection writes its pictures as ".jpg" files; the tag names a picture's type by its file
// name, so a picture of another format gets the name of what it holds.
QString pictureNamedByContent(const QString &File)
{
  const QByteArray format = QImageReader::imageFormat(File);
  const QString suffix = QFileInfo(File).suffix().toLower();
  // JPEG needs its own test because its format name "jpeg" differs from the usual suffix "jpg" and
  // would otherwise cause a rename. An empty format means Qt could not recognise the picture, and
  // the name is left alone.
  if (format.isEmpty() || format == "jpeg" || suffix == QString::fromLatin1(format))
    return File;
  // Just the last suffix is replaced: "te_a.b.jpg" holding PNG data becomes "te_a.b.png" in the
  // same folder.
  const QString named = QFileInfo(File).path() + QLatin1Char('/') + QFileInfo(File).completeBaseName() +
                        QLatin1Char('.') + QString::fromLatin1(format);
  // QFile::rename does not overwrite, so it fails if a file of the new name already exists. The
  // caller then gets the old name, which still points to an existing picture.
  return QFile::rename(File, named) ? named : File;
}

} // namespace TagEditorDialogTools

using namespace TagEditorDialogTools;

// Corrects the text of one field in place, reaching it through whichever control the field has:
// combo, genre or plain edit. Fields of other kinds are left as they are. The text is written back
// just when it is not empty and the correction changed it, so an already correct field is not
// touched.
void TTagEditorWizardDialog::DoCapitalize(TAbstractContainer *Field)
{
  if (!Field || !GetUseCapitalizer() || Field->IsLocked())
    return;
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(Field);
      artist && artist->Combo()->MultipleArtistsCurrent())
    return; // the display text of several artists is their editor's
  if (TVXACombo *combo = comboOf(Field)) {
    const QString text = combo->EditText();
    if (const QString corrected = CapitalizeFieldText(text, true); !text.isEmpty() && corrected != text)
      combo->SetEditText(corrected);
  } else if (auto *genre = dynamic_cast<TGenreContainer *>(Field)) {
    const QString text = genre->Genre()->GetGenreText();
    if (const QString corrected = CapitalizeFieldText(text, true); !text.isEmpty() && corrected != text)
      genre->Genre()->SetGenreText(corrected);
  } else if (auto *edit = qobject_cast<TVXAEdit *>(Field->Control)) {
    const QString text = edit->EditText();
    if (const QString corrected = CapitalizeFieldText(text, true); !text.isEmpty() && corrected != text)
      edit->SetEditText(corrected);
  }
}

// Applies the correction to the combo being typed in without waiting for its OnComboExit, for
// callers that need the final text while the focus is still inside. The focus normally sits on a
// child of the combo, hence isAncestorOf, which is false for the combo itself. Without a focus
// widget the loop ends at once.
void TTagEditorWizardDialog::CommitActiveCombo()
{
  QWidget *focus = QApplication::focusWidget();
  for (int i = 0; focus && i < FFields.Count(); ++i)
    if (TVXACombo *combo = comboOf(FFields.At(i)); combo && combo->isAncestorOf(focus))
      DoCapitalize(FFields.At(i));
}

// Connects the controls now held in FFields and on the tabs. The lambdas keep raw container
// pointers, so a container has to live as long as its control can still emit. Each call adds
// connections, so it belongs after the fields are built, once for each set of controls.
void TTagEditorWizardDialog::connectFieldHandlers()
{
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    if (TVXACombo *combo = comboOf(field))
      connect(combo, &TVXACombo::OnComboExit, this, [this, field] { DoCapitalize(field); });
    else if (auto *genre = dynamic_cast<TGenreContainer *>(field))
      connect(genre->Genre(), &TAbstractVXAGenre::OnEditExit, this, [this, field] { DoCapitalize(field); });
  }
  // Revert to stored offers itself once a field differs from the file.
  for (TTabParentControl &tab : FTabHosts)
    for (TVXAFieldControl *control : tab.Frame->findChildren<TVXAFieldControl *>())
      connect(control, &TVXAFieldControl::StateChanged, this, &TTagEditorWizardDialog::updateRevertButton);
  // The handles are dropped first, so SetAutoSortOrder starts with an empty list and connects the
  // present combos if the toggle is on.
  FSortOrderHandlers.clear();
  SetAutoSortOrder(FToggles[tgAutoSortOrder]->isChecked());
  // The detection range is chosen from the BPM buttons' menu.
  if (auto *bpm = dynamic_cast<TBPMContainerEx *>(FFields.Find(QStringLiteral("TBPM"))))
    for (QPushButton *button : {bpm->AutoButton, bpm->ManualButton})
      if (button) {
        // With this policy Qt builds the context menu from the button's own actions, so both
        // buttons share the same QAction objects and show the same tick.
        button->setContextMenuPolicy(Qt::ActionsContextMenu);
        button->addActions(FBPMRangeActions);
      }
}

// Stores the chosen range, ticks its menu entry and, if a file is on the page, applies it at once.
// The ticks are set again even when the same entry is clicked twice: the action group lets a click
// clear a ticked entry, and checkBPMRange puts the tick back.
void TTagEditorWizardDialog::SetBPMRange(int Range)
{
  if (L2Global())
    L2Global()->Settings().SetMinBPM(Range);
  checkBPMRange();
  if (FFiles.GetCount() > 0 && !FFinished && !FFiles.GetFileName(FPageIndex).isEmpty())
    CalculateBPM();
}

// Makes the ticks follow the stored setting, with 120 assumed when there is no global object.
// setChecked does not emit triggered, so this cannot run SetBPMRange again.
void TTagEditorWizardDialog::checkBPMRange()
{
  const int range = L2Global() ? L2Global()->Settings().GetMinBPM() : 120;
  for (QAction *action : FBPMRangeActions)
    action->setChecked(action->data().toInt() == range);
}

void TTagEditorWizardDialog::CountBPM()
{
  auto *field = dynamic_cast<TBPMContainerEx *>(FFields.Find(QStringLiteral("TBPM")));
  if (!field || !FBPMCounter || field->IsLocked() || !field->Control->isEnabled())
    return;
  QString counted;
  // Any result other than 1 leaves the field as it was.
  if (FBPMCounter(counted) != 1)
    return;
  // Text that is not a whole number turns into 0 and negative values are raised to 0: " 128 "
  // gives 128, "abc" gives 0 and "-5" gives 0.
  field->Spin()->SetValue(std::max(0, counted.trimmed().toInt()));
}

// Range 0 stands for manual counting and triggers that action; 50, 80 and 120 start the detection.
// Another stored value does nothing, so a new entry in the range menu of createTools has to be
// added to this test too.
void TTagEditorWizardDialog::CalculateBPM()
{
  const int range = L2Global() ? L2Global()->Settings().GetMinBPM() : 120;
  if (range == 0)
    FManualBPMAction->trigger();
  else if (range == 50 || range == 80 || range == 120)
    DetectBPM();
}

// Turns the live updating of sort orders on or off. The old connections are always removed first,
// so switching it on twice does not make a change run two handlers. Existing sort orders are not
// altered here; they follow at the next change of their base field.
void TTagEditorWizardDialog::SetAutoSortOrder(bool On)
{
  for (const QMetaObject::Connection &handler : FSortOrderHandlers)
    disconnect(handler);
  FSortOrderHandlers.clear();
  if (!On)
    return;
  for (const auto &pair : kWizardSortOrderPairs) {
    TVXACombo *base = comboOf(FFields.Find(QString::fromLatin1(pair.Base)));
    if (!base)
      continue;
    const QString sortCode = QString::fromLatin1(pair.Sort);
    // The connection is kept so that it can be cut later. The handler captures the base combo
    // itself but looks the sort field up on each change, so its lock is judged at that moment.
    FSortOrderHandlers.push_back(connect(base, &TVXACombo::OnComboChange, this, [this, base, sortCode] {
      // A file being shown brings its own sort orders.
      if (FLoading)
        return;
      TAbstractContainer *sort = FFields.Find(sortCode);
      TVXACombo *combo = comboOf(sort);
      if (!combo || sort->IsLocked())
        return;
      // Taken back to what the file holds, the sort order is the file's again.
      combo->SetEditText(base->State() ? TVXAClassHelper::MakeSortName(base->EditText(), autoSortWords())
                                       : combo->Reference());
    }));
  }
}

// Fills the sort orders right now from the texts on the page, whether or not the automatic mode is
// on. Unlike the handler in SetAutoSortOrder it also derives a name when the base field is
// unchanged from the file, and it leaves disabled combos alone.
void TTagEditorWizardDialog::FillSortOrders()
{
  for (const auto &pair : kWizardSortOrderPairs) {
    TVXACombo *base = comboOf(FFields.Find(QString::fromLatin1(pair.Base)));
    TAbstractContainer *sort = FFields.Find(QString::fromLatin1(pair.Sort));
    TVXACombo *combo = comboOf(sort);
    if (!base || !combo || sort->IsLocked() || !combo->isEnabled())
      continue;
    const QString name = TVXAClassHelper::MakeSortName(base->EditText(), autoSortWords());
    // An equal name is not written again, so the field is not set without need.
    if (combo->EditText() != name)
      combo->SetEditText(name);
  }
}

void TTagEditorWizardDialog::RefreshFieldStates()
{
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    // Until FFormatLoaded is set, all fields are disabled, whatever the format says.
    SetFieldEnabled(field, FFormatLoaded && IsFieldEnabledForFormat(field->Code, FFormat));
    // The month and day are kept by ID3v2 tags alone.
    if (auto *date = dynamic_cast<TSpinContainer *>(field); date && date->MonthDayEdit)
      date->MonthDayEdit->setEnabled(field->Control->isEnabled() && FFormat.ID3v2);
  }
}

// Works on the fields of the visible tab alone; those on other tabs keep their locks. Without a
// current tab nothing happens.
void TTagEditorWizardDialog::SetFieldsLocked(bool Locked)
{
  QWidget *tab = FTabs->currentWidget();
  for (int i = 0; tab && i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    auto *control = qobject_cast<TVXAFieldControl *>(field->Control);
    if (!control || !tab->isAncestorOf(control))
      continue;
    control->SetLocked(Locked);
    // Some fields have a second lock beside the main one: the month and day edit of a date and the
    // second part of a track number. They are set along with it, so that no half of such a field
    // stays open to changes.
    if (auto *date = dynamic_cast<TSpinContainer *>(field); date && date->MonthDayEdit)
      date->MonthDayEdit->SetLocked(Locked);
    if (auto *track = dynamic_cast<TTrackContainer *>(field))
      track->Track()->SetLocked2(Locked);
  }
}

// Takes a snapshot of the locks by field code. A field that is not on the page counts as unlocked.
TTagEditorWizardDialog::TLockedFields TTagEditorWizardDialog::GetLockedFields() const
{
  const auto locked = [this](const char *Code) {
    const TAbstractContainer *field = FFields.Find(QString::fromLatin1(Code));
    return field && field->IsLocked();
  };
  TLockedFields fields;
  fields.Comments = locked("TCOMM");
  fields.TrackNumber = locked("TRCK");
  fields.RecordingDate = locked("TRECY");
  fields.Title = locked("TITL");
  fields.TitleSortOrder = locked("TTSO");
  fields.Language = locked("TLAN");
  fields.Genre = locked("TGEN");
  fields.BPM = locked("TBPM");
  fields.Lyrics = locked("TLYRI");
  fields.Remixer = locked("TREM");
  fields.Subtitle = locked("TSUB");
  fields.Artist = locked("TMART");
  fields.Album = locked("TALB");
  fields.Publisher = locked("TPUB");
  return fields;
}

void TTagEditorWizardDialog::LoadDatabaseExtras()
{
  if (!FCollection || FFiles.GetCount() == 0)
    return;
  const QString file = FFiles.GetFileName(FPageIndex);
  if (file.isEmpty())
    return;
  auto *pictures = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC")));
  // Worked out once for both the artist's and the album's picture: the field has to exist, be
  // enabled and be unlocked.
  const bool addPictures = pictures && pictures->Control->isEnabled() && !pictures->IsLocked();
  const TAbstractContainer *artistField = FFields.Find(QStringLiteral("TMART"));
  const QString artist = artistField ? artistField->GetText().trimmed() : QString();
  // The lookups share one try block, so a failure in the artist part also skips the album part.
  // What was put on the page before the exception stays there.
  try {
    if (!artist.isEmpty()) {
      QString biography, picture;
      FCollection->ExtractArtistPictureAndBiography(artist, biography, QStringLiteral("te_"), picture);
      // The artist's page in the information database gives the address; looking an artist up
      // never adds one.
      if (TMIBDataModule *information = L2Global() ? L2Global()->GetMIBDataModule() : nullptr) {
        if (const int id = information->GetArtistID(artist, false); id > 0) {
          TArtistInfoType info;
          information->GetArtistInfo(id, info);
          // A biography from the information database replaces the collection's, but a blank one
          // does not, so the collection's text remains as the fallback.
          if (!info.Biography.trimmed().isEmpty())
            biography = info.Biography;
          if (auto *address = dynamic_cast<TWEBContainer *>(FFields.Find(QStringLiteral("WOAR")));
              address && !address->IsLocked() && address->Control->isEnabled() && address->GetText().isEmpty() &&
              !info.URL.trimmed().isEmpty())
            address->Edit()->SetEditText(info.URL.trimmed());
        }
      }
      // Fills an empty memo only, so a biography that came from the file's own tags is never
      // overwritten here. The address above follows the same rule.
      if (auto *memo = dynamic_cast<TMemoContainer *>(FFields.Find(QStringLiteral("TBIO")));
          memo && !memo->IsLocked() && memo->Control->isEnabled() && memo->Memo()->EditText().isEmpty() &&
          !biography.isEmpty())
        memo->Memo()->SetEditText(biography);
      // The existence test has to come first, because pictureNamedByContent opens the file and may
      // rename it. The name it returns is the one to use from then on.
      if (addPictures && !picture.isEmpty() && QFileInfo::exists(picture))
        pictures->Pictures()->AddPicture(artist, pictureNamedByContent(picture), 8);
    }
    if (const TAbstractContainer *album = FFields.Find(QStringLiteral("TALB")); album && addPictures) {
      // The file's own entry decides which album it is. Only when the collection has none for this
      // file, shown by -1, is the album searched by name and artist, and a blank album name is not
      // searched for.
      int id = FCollection->GetAlbumIdByFileName(file);
      if (id == -1 && !album->GetText().trimmed().isEmpty())
        id = FCollection->GetAlbumIdByNameAndArtist(album->GetText(), artist);
      QString picture;
      if (id != -1)
        FCollection->ExtractAlbumPicture(id, QStringLiteral("te_"), picture);
      if (!picture.isEmpty() && QFileInfo::exists(picture))
        pictures->Pictures()->AddPicture(album->GetText(), pictureNamedByContent(picture), 3);
    }
  } catch (const std::exception &Error) {
    // What the collection could not give is not on the page; the file is shown all the same.
    LogMessage(QStringLiteral("Tag editor: pictures and biography of %1 from the collection: %2")
                   .arg(file, QString::fromUtf8(Error.what())),
               llError);
  }
}

void TTagEditorWizardDialog::EditMultipleArtists()
{
  auto *field = dynamic_cast<TArtistComboBoxContainer *>(FFields.Find(QStringLiteral("TMART")));
  if (!field || !FArtistsEditor || !field->Control->isEnabled() || FFiles.GetCount() == 0 || FFinished)
    return;
  TVXAComboButton *combo = field->Combo();
  // One artist: the field's text is the one to start from.
  if (!FArtists.IsMultiple() || !combo->MultipleArtistsCurrent()) {
    FArtists.Clear();
    FArtists.AddArtist(QString(), combo->EditText().trimmed());
  }
  // A refused edit leaves the combo as it was, although FArtists may already have been started
  // afresh above.
  if (!FArtistsEditor(FArtists))
    return;
  const bool several = FArtists.IsMultiple();
  // This mark is what DoCapitalize tests before it corrects the field, so it has to match whether
  // the text shown is a joined display text or a single name.
  combo->SetMultipleArtistsCurrent(several);
  combo->SetEditText(several ? FArtists.GetDisplayText()
                             : (FArtists.GetCount() > 0 ? FArtists.GetItem(0).Name : QString()));
  combo->SetcEnabled(!several);
}

void TTagEditorWizardDialog::PlayCurrentFile()
{
  // Tracks on an audio CD are not handed to the player, nor is an empty name.
  const QString file = GetCurrentFileName();
  if (TPlayerGuardView *current = player(); current && !file.isEmpty() && !TVXAClassHelper::IsCDTrackFile(file))
    current->PlaySingleFile(file);
}

void TTagEditorWizardDialog::TogglePause()
{
  if (TPlayerGuardView *current = player())
    current->TogglePause();
}

void TTagEditorWizardDialog::StopPlaying()
{
  if (TPlayerGuardView *current = player())
    current->Stop();
}

// Searches all descendants by object name. Callers in this class use the result without a null
// test, so the names given in createTools are lookup keys: renaming one there means changing its
// users as well.
QAction *TTagEditorWizardDialog::ToolbarAction(const QString &Name) const { return findChild<QAction *>(Name); }

// Builds the toolbar's actions and menus. It has to run before createFN2TFrame, SetOptionsWindow,
// SetPlayerSkipActions and SetInformationLookups, which look up or extend what is made here, and
// the bar has to be inside the dialog for ToolbarAction to find its actions.
void TTagEditorWizardDialog::createTools(QToolBar *Bar)
{
  auto *settings = Bar->addAction(QStringLiteral("Settings"), this, &TTagEditorWizardDialog::ShowSettings);
  settings->setObjectName(QStringLiteral("InternalSettingsAction"));
  settings->setToolTip(QStringLiteral("Settings (the options window is not part of this program yet)"));
  // Stays disabled until SetOptionsWindow supplies a function to call.
  settings->setEnabled(false);
  auto *fn2t = Bar->addAction(QStringLiteral("FN2T"));
  fn2t->setObjectName(QStringLiteral("ToggleFN2TAction"));
  fn2t->setToolTip(QStringLiteral("Enable Filename To Tag"));
  fn2t->setCheckable(true);
  // The signal triggered comes from a click but not from setChecked, so createFN2TFrame and
  // HideFN2T can set the tick without running this handler.
  connect(fn2t, &QAction::triggered, this, &TTagEditorWizardDialog::ToggleFN2TActionExecute);

  auto *ranges = new QActionGroup(this);
  // Allows no entry to be ticked, which is the case when the stored value is none of the four
  // ranges.
  ranges->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const struct
  {
    const char *Name, *Caption;
    int Range;
  } bpmRanges[] = {{"actSetManual", "Manual BPM", 0},
                   {"actSetSlow", "Auto Detect Slow Song (60-120 BPM)", 50},
                   {"actSetMedium", "Auto Detect Medium Song (70-140 BPM)", 80},
                   {"actSetFast", "Auto Detect Fast Song (90-180 BPM)", 120}};
  for (const auto &range : bpmRanges) {
    auto *action = new QAction(QString::fromLatin1(range.Caption), this);
    action->setObjectName(QString::fromLatin1(range.Name));
    action->setCheckable(true);
    // The number is carried as the action's data: checkBPMRange compares it with the setting, and
    // afterLoad uses it to tell detection entries from the manual one.
    action->setData(range.Range);
    ranges->addAction(action);
    connect(action, &QAction::triggered, this, [this, value = range.Range] { SetBPMRange(value); });
    FBPMRangeActions << action;
    // Sets the manual entry apart from the three detection ranges. The separator goes into the
    // same list but carries no data, so it reads as 0 there and afterLoad passes over it.
    if (range.Range == 0) {
      auto *separator = new QAction(this);
      separator->setSeparator(true);
      FBPMRangeActions << separator;
    }
  }
  checkBPMRange();

  auto *toolsButton = new QToolButton(Bar);
  toolsButton->setObjectName(QStringLiteral("ToolsButton"));
  toolsButton->setText(QStringLiteral("Tools"));
  toolsButton->setPopupMode(QToolButton::InstantPopup);
  FToolsMenu = new QMenu(toolsButton);
  FToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
  toolsButton->setMenu(FToolsMenu);
  // Makes a menu entry with a name for ToolbarAction and connects it to Run. Passing nullptr
  // instead of a callable gives a disabled entry; if constexpr is needed because connect would not
  // compile with it.
  const auto add = [this](const char *Name, const char *Caption, auto Run) {
    QAction *action = FToolsMenu->addAction(QString::fromLatin1(Caption));
    action->setObjectName(QString::fromLatin1(Name));
    if constexpr (std::is_same_v<decltype(Run), std::nullptr_t>) {
      action->setEnabled(false);
      action->setToolTip(QStringLiteral("Not part of this program yet"));
    } else {
      connect(action, &QAction::triggered, this, Run);
    }
    return action;
  };
  add("actSubtrackEditor", "Edit Subtracks...", [this] {
    const QString file = GetCurrentFileName();
    if (file.isEmpty() || !QFileInfo::exists(file))
      return;
    // What the wizard saves waits as a subtrack job that this editor writes with the file's tags.
    TSubtrackWizardDialog wizard(this, false);
    wizard.LoadFile(file, true);
    wizard.exec();
  });
  add("Lyrics3EditorAction", "Lyrics3 v2 Editor", [this] {
    const QString file = GetCurrentFileName();
    if (file.isEmpty() || !TVXAClassHelper::IsMPEGFile(file) || !QFileInfo::exists(file))
      return;
    if (!TLyrics3ToolBaseForm::Execute(file, this))
      return;
    // The editor wrote the file: the page shows its lyrics, so that saving the page keeps them.
    TVXAAudioFile audio;
    // The file is read last in this test, so it is not opened when the field is missing or locked.
    if (auto *lyrics = FFields.Find(QStringLiteral("TLYRI")); lyrics && !lyrics->IsLocked() && audio.LoadFromFile(file))
      SetLyricsText(audio.GetLyrics());
  });
  add("actStartMPEGA", "MP3 Analyzer", [this] {
    const QString file = GetCurrentFileName();
    if (file.isEmpty() || !TVXAClassHelper::IsMPEGFile(file) || !QFileInfo::exists(file))
      return;
    TMPEGAnalyzeForm::ShowForFiles(file, this);
    // The analyzer keeps its finding in the file: the quality is shown from there.
    TVXAAudioFile audio;
    if (auto *quality = dynamic_cast<TImageComboBoxContainer *>(FFields.Find(QStringLiteral("TQUAL")));
        quality && !quality->IsLocked() && audio.LoadFromFile(file))
      quality->Combo()->SetItemIndex(audio.GetQuality());
  });
  add("TagExaminerAction", "Examine Tags...", [this] {
    if (const QString file = GetCurrentFileName(); !file.isEmpty() && QFileInfo::exists(file))
      TTagExaminerForm::Execute(file);
  });
  FToolsMenu->addSeparator();
  add("LockAllAction", "Lock all Controls", [this] { SetFieldsLocked(true); });
  add("LockNoneAction", "Unlock all Controls", [this] { SetFieldsLocked(false); });
  FToolsMenu->addSeparator();
  add("actPlay", "Play", [this] { PlayCurrentFile(); });
  add("actPause", "Pause", [this] { TogglePause(); });
  add("actStop", "Stop", [this] { StopPlaying(); });
  Bar->addWidget(toolsButton);
  Bar->addSeparator();
  auto *downloadButton = new QToolButton(Bar);
  downloadButton->setObjectName(QStringLiteral("DownloadButton"));
  downloadButton->setPopupMode(QToolButton::InstantPopup);
  FDownloadMenu = new QMenu(downloadButton);
  FDownloadMenu->setObjectName(QStringLiteral("DownloadMenu"));
  auto *download = new QAction(QStringLiteral("Download..."), this);
  download->setObjectName(QStringLiteral("DownloadAction"));
  download->setToolTip(QStringLiteral("Download information (no information plug-in is installed)"));
  download->setMenu(FDownloadMenu);
  download->setEnabled(false);
  downloadButton->setDefaultAction(download);
  // Unlike add above, this takes a pointer to a method of the dialog. The object names matter to
  // SetInformationLookups, which enables each entry on its own.
  const auto addLookup = [this](const char *Name, const char *Caption, void (TTagEditorWizardDialog::*Run)()) {
    QAction *action = FDownloadMenu->addAction(QString::fromLatin1(Caption), this, Run);
    action->setObjectName(QString::fromLatin1(Name));
  };
  addLookup("DownloadAlbumAction", "Album Information", &TTagEditorWizardDialog::DownloadAlbumInformation);
  addLookup("DownloadArtistAction", "Artist Information", &TTagEditorWizardDialog::DownloadArtistInformation);
  addLookup("DownloadLyricsAction", "Lyrics", &TTagEditorWizardDialog::DownloadLyrics);
  addLookup("DownloadTracksAction", "Track Information", &TTagEditorWizardDialog::DownloadTrackInformation);
  Bar->addWidget(downloadButton);
}

// Placed around the player commands, the menu reads rewind, play, pause, stop, forward: Rewind
// goes in before Play, and Forward is appended after Stop, which createTools adds last. Either may
// be null. The menu does not take ownership, so the caller's actions have to outlive their use.
void TTagEditorWizardDialog::SetPlayerSkipActions(QAction *Rewind, QAction *Forward)
{
  if (Rewind)
    FToolsMenu->insertAction(ToolbarAction(QStringLiteral("actPlay")), Rewind);
  if (Forward)
    FToolsMenu->addAction(Forward);
}

void TTagEditorWizardDialog::SetOptionsWindow(std::function<bool(int Page)> Show)
{
  FShowOptions = std::move(Show);
  QAction *settings = ToolbarAction(QStringLiteral("InternalSettingsAction"));
  // An empty function disables the action again, and showOptionsPage then returns without doing
  // anything.
  settings->setEnabled(bool(FShowOptions));
  settings->setToolTip(QStringLiteral("Settings"));
}

void TTagEditorWizardDialog::ShowSettings()
{
  // The tag editor's page of the options.
  showOptionsPage(21);
}

void TTagEditorWizardDialog::ShowFN2TSettings()
{
  // The filename-to-tag page of the options.
  showOptionsPage(10);
}

// Shows the options at one page and, if the window reports success, brings the editor in line with
// the new settings. With a false result nothing is loaded again.
void TTagEditorWizardDialog::showOptionsPage(int NodeId)
{
  if (!FShowOptions)
    return;
  // The editor's present choices are stored first, so that the options window and the LoadSettings
  // call below work with them and not with older values.
  SaveSettings();
  if (!FShowOptions(NodeId))
    return;
  LoadSettings();
  // LoadSettings may have changed the toggle, so the handlers are connected or cut to match it
  // before the fields are refreshed.
  SetAutoSortOrder(FToggles[tgAutoSortOrder]->isChecked());
  RefreshFieldStates();
  // The options dialog wrote the filename-to-tag lists itself.
  FFN2T->SetEnabledFlag(ToolbarAction(QStringLiteral("ToggleFN2TAction"))->isChecked());
  FFN2T->Reload(true);
}

// Creates the frame in its panel and restores how it was last shown. Without global settings it
// starts hidden and expanded. The tick, the panel, the caption and the frame's enabled flag all
// get the same value, the state that ToggleFN2TActionExecute and HideFN2T also keep in step.
void TTagEditorWizardDialog::createFN2TFrame()
{
  FFN2T = new TFN2TFrame(*this, this);
  FFN2T->EmbedInto(FFN2TPanel);
  TRegLumora *settings = L2Global() ? &L2Global()->Settings() : nullptr;
  const bool visible = settings && settings->GetFN2TVisible();
  const bool collapsed = settings && settings->GetFN2TCollapsed();
  ToolbarAction(QStringLiteral("ToggleFN2TAction"))->setChecked(visible);
  FFN2TPanel->setVisible(visible);
  FFN2T->CaptionPanel()->setVisible(visible);
  FFN2T->SetEnabledFlag(visible);
  FFN2T->CaptionPanel()->SetCollapsed(collapsed);
  // The panel has a fixed height and does not follow the caption's state by itself, so it is set
  // as well.
  SetFN2TCollapsed(collapsed);
}

// Runs the filename-to-tag step for the file now shown. Without a frame there is nothing to do.
void TTagEditorWizardDialog::applyFN2T()
{
  if (!FFN2T)
    return;
  const bool enabled = ToolbarAction(QStringLiteral("ToggleFN2TAction"))->isChecked();
  FFN2T->SetEnabledFlag(enabled);
  auto *track = dynamic_cast<TTrackContainer *>(FFields.Find(QStringLiteral("TRCK")));
  // Read before the frame runs, since that may replace the number. If the automatic numbering gave
  // 5 and the file name says 7, the 5 kept here is put back below. The -1 is never written,
  // because the restoring needs a track field.
  const int current = track ? track->GetCurrent() : -1, total = track ? track->GetTotal() : -1;
  if (FLoadFromFN2T)
    FFN2T->Apply();
  else
    FFN2T->NextFile();
  // The automatic numbering wins over the number in the file name.
  if (enabled && track && FToggles[tgAutoIncTrack]->isChecked()) {
    track->Track()->SetCurrentTrack(current);
    track->Track()->SetTotalTrack(total);
  }
}

void TTagEditorWizardDialog::ToggleFN2TActionExecute()
{
  // The click has already switched the tick, so this reads the new state, not the one to be left.
  const bool enabled = ToolbarAction(QStringLiteral("ToggleFN2TAction"))->isChecked();
  FFN2TPanel->setVisible(enabled);
  FFN2T->CaptionPanel()->setVisible(enabled);
  FFN2T->SetEnabledFlag(enabled);
  FFN2T->Reload(false);
}

// Does the work of switching off itself, because setChecked does not trigger the action's handler.
void TTagEditorWizardDialog::HideFN2T()
{
  ToolbarAction(QStringLiteral("ToggleFN2TAction"))->setChecked(false);
  FFN2T->CaptionPanel()->hide();
  FFN2TPanel->hide();
  FFN2T->SetEnabledFlag(false);
}

void TTagEditorWizardDialog::SetFN2TCollapsed(bool Collapsed) { FFN2TPanel->setFixedHeight(Collapsed ? 23 : 89); }

void TTagEditorWizardDialog::SetInformationLookups(TInformationLookups Lookups)
{
  FLookups = std::move(Lookups);
  QAction *download = ToolbarAction(QStringLiteral("DownloadAction"));
  // FLookups is tested, not the parameter, which is empty or undefined after the move. One
  // available lookup is enough to enable the button's menu; the entries below are then enabled one
  // by one.
  download->setEnabled(FLookups.Album || FLookups.Artist || FLookups.Lyrics || FLookups.Tracks);
  download->setToolTip(QStringLiteral("Download information"));
  ToolbarAction(QStringLiteral("DownloadAlbumAction"))->setEnabled(bool(FLookups.Album));
  ToolbarAction(QStringLiteral("DownloadArtistAction"))->setEnabled(bool(FLookups.Artist));
  ToolbarAction(QStringLiteral("DownloadLyricsAction"))->setEnabled(bool(FLookups.Lyrics));
  ToolbarAction(QStringLiteral("DownloadTracksAction"))->setEnabled(bool(FLookups.Tracks));
}

void TTagEditorWizardDialog::DownloadAlbumInformation()
{
  if (!FLookups.Album || FFinished || FFiles.GetCount() == 0)
    return;
  const QString file = FFiles.GetFileName(FPageIndex);
  // The album's id is -1 when there is no collection or no file name.
  const int album = FCollection && !file.isEmpty() ? FCollection->GetAlbumIdByFileName(file) : -1;
  QString picture;
  // The page is saved just when the lookup succeeded, and a failed save ends the command before
  // anything is added. The picture comes after that save, so it waits on the page for the next
  // one.
  if (!FLookups.Album(GetFieldText(QStringLiteral("TMART")), GetFieldText(QStringLiteral("TALB")), album, picture) ||
      !SaveCurrentPage())
    return;
  if (QFileInfo::exists(picture))
    AddAlbumPicture(picture);
}

void TTagEditorWizardDialog::DownloadArtistInformation()
{
  if (!FLookups.Artist || FFinished || FFiles.GetCount() == 0)
    return;
  QString picture, biography;
  if (!FLookups.Artist(GetFieldText(QStringLiteral("TMART")), picture, biography) || !SaveCurrentPage())
    return;
  // An empty path does not exist for QFileInfo, so a lookup that found a biography but no picture
  // is handled here as well.
  if (QFileInfo::exists(picture) && FFields.Find(QStringLiteral("TPIC")))
    AddArtistPicture(picture);
  if (!biography.trimmed().isEmpty())
    SetBiographyText(biography);
}

void TTagEditorWizardDialog::DownloadLyrics()
{
  if (!FLookups.Lyrics || FFinished || FFiles.GetCount() == 0)
    return;
  QString lyrics;
  if (!FLookups.Lyrics(GetFieldText(QStringLiteral("TMART")), GetFieldText(QStringLiteral("TITL")),
                       FFiles.GetDatabaseID(FPageIndex), lyrics) ||
      !SaveCurrentPage())
    return;
  // Lyrics made up of blanks alone are ignored, so they do not replace the text on the page.
  if (!lyrics.trimmed().isEmpty() && FFields.Find(QStringLiteral("TLYRI")))
    SetLyricsText(lyrics);
}

// Returns two texts joined by "|": the song lengths and the file names. Entry i of both belongs to
// file i, so each file has to add exactly one entry to each list, with "0" when its length cannot
// be found. For files of 215 seconds, unreadable, and missing with no collection, the lengths are
// "215|0|0".
TTrackInputInformation TTagEditorWizardDialog::TrackInput() const
{
  QStringList lengths, names;
  for (int i = 0; i < FFiles.GetCount(); ++i) {
    const QString file = FFiles.GetFileName(i);
    names << file;
    QString length;
    // The cache is asked first, then the file itself, and the collection when the file does not
    // exist. FInfoCache is indexed without a check, so it has to hold an item for every file in
    // FFiles. Each file not cached is opened, which takes time with long lists.
    if (const TInfoCacheItem &info = FInfoCache[size_t(i)]; info.Filled && info.Duration > 0) {
      length = QString::number(info.Duration);
    } else if (QFileInfo::exists(file)) {
      TVXAAudioFile audio;
      length = QString::number(audio.LoadFromFile(file) ? audio.GetStreamInfo().SongLength : 0);
    } else {
      length = FCollection && FFiles.GetDatabaseID(i) != -1 ? FCollection->GetSongLength(FFiles.GetDatabaseID(i))
                                                            : QStringLiteral("0");
    }
    lengths << length;
  }
  return {lengths.join(QLatin1Char('|')), names.join(QLatin1Char('|'))};
}

void TTagEditorWizardDialog::DownloadTrackInformation()
{
  if (!FLookups.Tracks || FFinished || FFiles.GetCount() == 0)
    return;
  QString result;
  if (!FLookups.Tracks(GetFieldText(QStringLiteral("TMART")), GetFieldText(QStringLiteral("TALB")), TrackInput(),
                       result) ||
      !SaveCurrentPage())
    return;
  // Settings are stored before the result form runs because they are loaded again after it. The
  // page was saved above for the same reason: LoadCurrentFile fills it anew, and unsaved edits
  // would be lost.
  SaveSettings();
  const TLockedFields locked = GetLockedFields();
  // The form takes the global TLockedFields, a different type from the dialog's nested one. The
  // values are matched by position, so a field added to the global type has to be inserted here at
  // the same place, or locks would silently apply to the wrong fields.
  const ::TLockedFields kept{locked.Comments,       locked.TrackNumber, locked.RecordingDate, locked.Title,
                             locked.TitleSortOrder, locked.Language,    locked.Genre,         locked.BPM,
                             locked.Lyrics,         locked.Remixer,     locked.Subtitle,      locked.Artist,
                             locked.Album,          locked.Publisher};
  // The form gets the dialog's own file list. If it is not accepted, the page stays as it was
  // saved.
  if (!TTrackInfoPluginResultForm::Execute(result, &FFiles, kept, this))
    return;
  adoptPendingTagFiles();
  LoadSettings();
  LoadCurrentFile(false, false);
}

QString TTagEditorWizardDialog::GetFieldText(const QString &Code) const
{
  const TAbstractContainer *field = FFields.Find(Code);
  return field ? field->GetText() : QString();
}

// The picture's description is a translated text, whereas LoadDatabaseExtras uses the album's name
// for it. Nothing happens when the page has no picture field or the format has it disabled.
void TTagEditorWizardDialog::AddAlbumPicture(const QString &FileName)
{
  if (auto *pictures = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC")));
      pictures && pictures->Control->isEnabled())
    pictures->Pictures()->AddPicture(
        TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Tag Editor"), 35), FileName, 3);
}

void TTagEditorWizardDialog::AddArtistPicture(const QString &FileName)
{
  if (auto *pictures = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC")));
      pictures && pictures->Control->isEnabled())
    pictures->Pictures()->AddPicture(
        TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Tag Editor"), 34), FileName, 7);
}

// An empty text is written too and clears the memo, so callers that want to keep the old one have
// to test first, as DownloadArtistInformation does.
void TTagEditorWizardDialog::SetBiographyText(const QString &Text)
{
  if (auto *memo = dynamic_cast<TMemoContainer *>(FFields.Find(QStringLiteral("TBIO"))))
    memo->Memo()->SetEditText(Text);
}

// An empty text is ignored here, so a file without lyrics does not clear the memo.
void TTagEditorWizardDialog::SetLyricsText(const QString &Text)
{
  if (auto *memo = dynamic_cast<TMemoContainer *>(FFields.Find(QStringLiteral("TLYRI"))); memo && !Text.isEmpty())
    memo->Memo()->SetEditText(Text);
}

// Numbers a file from the one shown before it, whose number and total are passed in. The toggle
// has to be on and the track number unlocked.
void TTagEditorWizardDialog::autoTrackNumber(int Index, int ShownNumber, int ShownTotal)
{
  auto *track = dynamic_cast<TTrackContainer *>(FFields.Find(QStringLiteral("TRCK")));
  if (!track || !FToggles[tgAutoIncTrack]->isChecked() || track->Track()->Locked1())
    return;
  if (Index == 0) {
    // The first file keeps its own number; without one the numbering starts at 1.
    if (track->GetCurrent() <= 0 && FFiles.GetCount() > 1)
      track->Track()->SetCurrentTrack(1);
  } else if (FDirection != 0 && ShownNumber > 0) {
    // Going forward from 4 gives 5 and going back gives 3; going back from 1 would give 0 and is
    // held at 1. With a direction of 0, or without a number on the earlier page, the file keeps
    // its own.
    track->Track()->SetCurrentTrack(std::max(1, ShownNumber + FDirection));
    // The total has its own lock, so the number can go on counting while a locked total stays.
    if (!track->Track()->Locked2())
      track->Track()->SetTotalTrack(ShownTotal);
  }
}

void TTagEditorWizardDialog::afterLoad(int Index)
{
  const QString file = FFiles.GetFileName(Index);
  // Detection reads MPEG audio only.
  for (QAction *action : FBPMRangeActions)
    if (action->data().toInt() > 0)
      action->setEnabled(TVXAClassHelper::IsMPEGFile(file) && QFileInfo::exists(file));
  if (FToggles[tgLoadDatabaseData]->isChecked())
    LoadDatabaseExtras();
  // The automatic detection runs just for MPEG files and when the page has a BPM field to take the
  // result.
  if (FToggles[tgAutoBPM]->isChecked() && TVXAClassHelper::IsMPEGFile(file) && FFields.Find(QStringLiteral("TBPM")))
    DetectBPM(true);
  // With FAll set playback is not started, so a run through the files does not begin to play each
  // of them.
  if (!FAll && FToggles[tgAutoPlay]->isChecked())
    PlayCurrentFile();
}
